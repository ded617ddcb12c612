// The in-situ stress field at the integration points of soil elements: the weight of the
// ground above each point (by the columns of elements above it or by the region
// boundaries its vertical line crosses), a stress table by level, or stresses imported
// from another model, as the in-situ settings choose.
#pragma once

#include <cstdint>

struct Element;
struct LibraryElement;

// A stretch of soil on the vertical line above a point: heights measured upwards from it.
struct OverburdenSegment {
    double bottom, top;
    const Element* element;
};

// The weight of the soil above the point by the elements of the point's type that the
// vertical line crosses; factor as the " G=" value (0: each element's body force).
double computeOverburdenStressAtPoint(const double* point, int16_t axis, int16_t elementType, double factor);
// The same by the boundaries of the regions (surface or volume meshes) the line crosses.
double computeSurfaceOverburdenStressAtPoint(const Element* element, const double* point, int16_t axis,
                                             int16_t elementType, double factor);
// The sum of unit weight times length over the segments collected last, overlaps
// merged and the column cut at its first open gap.
double integrateOverburdenStress(double factor);
// The table's values at a level, linear between rows and beyond its ends.
void interpolateInSituStressTable(double* out, double level, int16_t columns);

// The two Cam-clay state values a stress table may carry after its stresses.
struct InSituCamClayValues {
    bool hasVoidRatio, hasPreconsolidation;
    double voidRatio;
    double preconsolidation;   // compressive, positive
};

// The in-situ stress at point p of a prepared element, by the model's in-situ method,
// written over (or added to, or left in) stress; returns the point's parameter column.
// With "Variables for CamClay" a table's state values at the point go into camClay.
int16_t computeInSituPointStress(LibraryElement* element, int16_t p, double* stress,
                                 InSituCamClayValues* camClay = nullptr);
// A dynamic run solves for the response to its dynamic loads alone: the stress tables
// and imported in-situ stresses are added to the first count components of the
// element's point rows (pointValueStride a point) so that it reports total stresses.
// False, rows untouched, for static runs, destroyed elements, elements without a set
// in the current stage, and the other in-situ methods.
bool addInitialStressAtPoints(LibraryElement* view, int16_t count, int16_t points, double* rows);
