// The regions the curves on a surface primitive bound, found in its parameter square:
// the region a click on the primitive falls in, the regions that run all the way round a
// cylinder or torus and the band two of them bound, and the list of curve loops the
// primitive mesher takes for "Inside", "Outside" or "All".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Curve;
struct SurfacePrimitive;

struct PrimitiveRegion {
    std::vector<Curve*> curves;                  // one closed loop, in loop order
    std::vector<uint8_t> reversed;               // each curve walked from its end point
    std::vector<std::array<double, 3>> points;   // the loop's display points
    std::vector<std::array<double, 2>> parameters;
    uint8_t selected;
    uint8_t state;   // 0 ordinary, 1 wrapping or lower band boundary, 2 upper, 3 examined, 4 inside the band
    bool edge;       // holds an edge curve of the primitive
    bool branched;   // a face of curves joined at a point of three or more ends
    bool wrapping;   // runs once round the primitive, whatever the band selection left in state
    bool userCurve;  // holds a curve the user picked as a boundary (curve mode)
    // On a sphere of loops alone, the region a click picks: the loops round it, and on
    // which side of each it lies (1 the loop's left); its curves are theirs.
    std::vector<const PrimitiveRegion*> bounds;
    std::vector<uint8_t> boundSides;
};

struct PrimitiveMeshLoop {
    int16_t side;                // handed to the mesher as its part code
    std::vector<Curve*> curves;
};

extern std::vector<PrimitiveRegion*> primitiveRegionList;   // edge regions first
extern PrimitiveRegion* pickedPrimitiveRegion;
extern bool wrappingRegionFound;
extern int wrapDirection;   // 0 u, 1 v
extern std::vector<PrimitiveMeshLoop> primitiveMeshLoops;

// Every node and display point of the curve on the primitive's surface, to a millionth of
// the primitive's size.
bool liesOnPrimitive(const Curve* curve, SurfacePrimitive* primitive);
// The primitive's own edge curves, then every other divided or undivided model curve on it.
std::vector<Curve*> curvesOnPrimitive(SurfacePrimitive* primitive);
// Each curve end that lies on another of the curves away from that curve's ends cuts it
// there (undivided curves only; edges of primitives are left whole), so that the regions
// about the point close; the cuts are one recorded change. The curves are gathered again
// after a cut. True when any was cut.
bool splitCurvesAtTouchingEnds(SurfacePrimitive* primitive, std::vector<Curve*>& curves);

// The regions of the curves, wrapping ones marked, edge regions moved to the front, and
// the region of pickedPrimitiveParameter picked (withPick), else the band about it selected.
void setUpPrimitiveRegions(SurfacePrimitive* primitive, const std::vector<Curve*>& curves, bool withPick);
// The loop list of the region mode for the part to mesh (1 Inside, 2 Outside, 3 All).
void collectPrimitiveMeshLoops(int16_t part);
// The loop list of the curve mode: the regions of every curve on the primitive, those
// holding one of the user's boundary curves inside, the others outside. False, the list
// left empty, when only edge regions hold the user's curves.
bool collectPrimitiveMeshLoopsFromCurves(SurfacePrimitive* primitive, const std::vector<Curve*>& userCurves, int16_t part);
void freePrimitiveRegions();

// The four-ray test of a closed parameter polygon: true inside.
bool testPointByFourRays(const std::vector<std::array<double, 2>>& polygon, const double* point);
// The point and the four points 0.001 off it diagonally inside the region's boundary,
// its periodic parameters unwrapped about the point.
bool isParameterPointInRegion(const PrimitiveRegion* region, const double* point);
// The other parameter where the region's boundary crosses value x of the wrap parameter;
// -1 when none does.
double regionBoundaryLevelAt(const PrimitiveRegion* region, double x);
void selectBandRegions();
// The bands the edge and wrapping loops part the primitive into along the other parameter,
// at the wrap value of the pick, from the lowest up: their two loops, the other loops
// inside each, and whether the pick lies in it.
struct PrimitiveBand {
    const PrimitiveRegion* lower;
    const PrimitiveRegion* upper;
    std::vector<const PrimitiveRegion*> holes;
    bool picked;
};
std::vector<PrimitiveBand> primitiveBandsAboutThePick();
