// Freeform frame sections: the closed loops of (z, y) points a property set keeps for a
// user-drawn section (even nesting depth bounds material, odd a hole), the point-in-material
// test and the section constants integrated exactly over the loops' edges.
#pragma once

#include <cstdint>

struct PropertySet;

constexpr int16_t sectionModeFreeform = 2;   // PropertySet::sectionMode of a freeform section
constexpr int16_t sectionModeStandard = 1;   // a catalogue section of the standard library
constexpr int16_t freeformLoopLimit = 20;

// The set's loops: outlineCount loops, outlineSizes[k] points each, all points one after
// another in outlinePoints (z, y pairs), the depth of each loop in outlineFlags. The set
// owns them; the previous loops are released. The stored centroid is computed again.
void setFreeformSectionLoops(PropertySet* set, int16_t loopCount, const int16_t* pointCounts, const double* points,
                             const uint8_t* depths);
void releaseFreeformSectionLoops(PropertySet* set);
// The points of loop k (pairs), null past the last loop.
const double* freeformLoopPoints(const PropertySet* set, int16_t loop);
// A section of the set's own loops (section mode 2 with at least one loop).
bool hasFreeformSection(const PropertySet* set);
// True when the point (z, y, in the loops' frame) lies in material: the smallest loop
// holding it decides, by its depth.
bool isPointInFreeformSection(const PropertySet* set, const double point[2]);

// A curve of a section outline as the model file keeps it: its display points (z, y
// pairs; a straight line its two ends, a polyline its control points) and the numbers of
// its first and last point, which say where it joins the others.
struct FreeformSectionCurve {
    int16_t firstPoint, lastPoint;
    int32_t pointCount;
    const double* points;
};
// The set's loops rebuilt from its curves: chained end to end, a loop closed when it
// comes back to its first point (else by a straight edge), moved so that the lowest
// corner is (0, 0), ordered by size, depths and windings found. False when the curves
// give no loop; the set then holds none. Past freeformLoopLimit loops the rest are left
// out and *tooManyLoops, when given, says so.
bool rebuildFreeformSection(PropertySet* set, const FreeformSectionCurve* curves, int16_t count,
                            bool* tooManyLoops = nullptr);
// True when two of the set's loops cross or touch, or a loop crosses or touches itself
// away from its neighbouring edges: such loops bound no sound section.
bool freeformLoopsCross(const PropertySet* set);

// The constants of the loops, about the centroidal axes: Iz of (y - ybar)^2, Iy of (z - zbar)^2.
// Zz and Zy divide by the farthest edge of the loops' box from the centroid; Sz and Sy
// are the first moments about the lines that halve the area (horizontal, vertical).
struct FreeformSectionConstants {
    double area, centroid[2], inertiaZ, inertiaY, torsionConstant, perimeter;
    double elasticModulusZ, elasticModulusY, plasticModulusZ, plasticModulusY;
};
FreeformSectionConstants computeOutlineProperties(const PropertySet* set);
// The area of the loops where coordinate axis (0 z, 1 y) is at least c.
double areaBeyondLine(const PropertySet* set, int16_t axis, double c);
// The first moments of area about the line where coordinate axis equals c, of the part
// beyond it and the part before it, added.
double plasticMomentAboutLine(const PropertySet* set, int16_t axis, double c);
