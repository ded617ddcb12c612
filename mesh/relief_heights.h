// Elevations of a terrain mesh made flat in the plan frame: boundary nodes between the
// contour crossings along their boundary curve, contour nodes at their level, every
// other node by repeated averaging over the element sides; the stations of the nodes
// along a contour; and the moves between model axes and the plan frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct RegionElement;
struct RegionNode;

// Where a contour crosses a boundary curve: the arc length along the curve and its level.
struct BoundaryCrossing {
    double position;
    double level;
};
// The nearest crossings ahead and behind a boundary node (1e29: none).
struct BoundaryCrossingRecord {
    double ahead = 1e29, behind = 1e29;
    double levelAhead = 0, levelBehind = 0;
};
constexpr double noCrossingDistance = 1e29;

// For a node at the position along its curve: the nearest crossing at or after it is
// ahead, one before it behind; of equal distances the first listed stays. Positions do
// not wrap round a closed curve.
BoundaryCrossingRecord measureBoundaryCrossings(double position, const std::vector<BoundaryCrossing>& crossings);
// The elevation between the two crossings (t = ahead / (ahead + behind)); false, and the
// node free, without a crossing on both sides.
bool interpolateBoundaryElevation(const BoundaryCrossingRecord& record, double* elevation);

// The elevations in each node's third coordinate: nodes with fixed set keep theirs, the
// others take half the mean of their element-side neighbours' over as many passes as there
// are elements (each pass from the elevations of the one before).
void spreadTerrainElevations(RegionElement* const* elements, int32_t count, const std::vector<RegionNode*>& nodes,
                             const std::vector<uint8_t>& fixed);

// The elevation of the j-th of k records along a side between corners at a and b (a
// record with its own node takes the node's).
double sideRecordElevation(double a, double b, int32_t j, int32_t k);

// The arc-length stations of a contour's nodes: steps of the size at each station's
// point while below the length, the count adjusted to the element type (quadrilaterals on a
// closed line an even side count, quadratic ones a multiple of 4; other quadratic
// elements an even count), then stretched so that the last falls on the end. At most 500; tooMany set past it.
std::vector<double> placeContourStations(const std::vector<std::array<double, 2>>& points, double (*sizeAt)(const double* point),
                                         int16_t order, bool quadrilaterals, bool* tooMany);
constexpr int32_t largestContourStationCount = 500;

// A point's coordinates moved from the model axes into the plan frame (the elevation axis
// last) and back.
void dropElevationAxis(double* point, int16_t elevationAxis);
void restoreElevationAxis(double* point, int16_t elevationAxis);
