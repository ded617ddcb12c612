// The set of parallel section planes: up to 20 planes normal to one axis, each kept as
// its ratio of the model's extent along that axis, and how they are spread.
#pragma once

#include <cstdint>

constexpr int16_t parallelPlaneRoom = 20;

struct ParallelPlaneSet {
    int16_t planeAxis;                         // 0 x, 1 y, 2 z
    int16_t planeCount;                        // 1 to parallelPlaneRoom
    int16_t planeAllocation;                   // spreading rule 0, 1 or 2
    double planeRatios[parallelPlaneRoom];     // ascending, 0 ... 1 once sorted
    int16_t currentPlane;                      // the plane being dragged or edited
    double currentRatio, currentCoordinate;
    int16_t planeOrder[parallelPlaneRoom];     // each sorted plane's index before the last sort
};
extern ParallelPlaneSet ParallelPlanes;
// Set once the parallel-plane tool has been entered since the model was cleared: the
// contour display offers the planes as its object only then.
extern uint8_t parallelPlanesDefined;

// Positions shown and typed as model coordinates, not ratios.
bool planesByCoordinates();
void setPlanesByCoordinates(bool on);

// Rule 0: the middles of n equal slices; 1: n + 1 equal gaps; 2: both ends and between
// (one plane at 0). The current plane becomes the first.
void allocateParallelPlanes();
// Sorted ascending and clamped to 0 ... 1; the plane being edited stays the current one.
void sortParallelPlanes();
// The defaults of a new or opened model: five planes normal to x by rule 0, by coordinates.
void resetParallelPlanes();
// The ratio clamped to 0 ... 1, as a coordinate along the axis within the model's extent.
double ratioToPlaneCoordinate(double ratio);
// The coordinate clamped to the extent, as a ratio; the ratio stays as it was when the
// extent has no length along the axis.
void planeCoordinateToRatio(double coordinate, double* ratio);
// The plane's coordinate or its ratio, "%.4f", a magnitude below 1e-6 written as 0.
void formatPlanePosition(int16_t index, char* text, int32_t capacity);
// The four corners of the plane at that coordinate over the model's extent, round the
// rectangle as (min, min), (min, max), (max, max), (max, min) of the two other axes.
void getPlaneCorners(double coordinate, double corners[4][3]);
// True while the parallel planes are the contour's object in a solid model.
bool parallelPlanesCutContour();
