// Plane geometry of the automatic region mesher: the angles at nodes, the projection frame
// of a region, the mapping of nodes into it and back, distances, the region polygon
// record with its side lengths and spacings, and the inside, wedge and crossing tests.
#pragma once

#include <cstdint>

struct RegionNode;
struct RegionPolygon;
struct SurfacePrimitive;

// How a torus distance treats its periodic parameters: 0 neither, 1 u, 2 u and v.
extern int16_t periodicDistanceMode;

// Angle swept clockwise at O from O->P to O->Q, in (0, 2 pi]; equal directions give 2 pi.
double computeClockwiseAngle(const double* p, const double* o, const double* q);
// Turning angle of the path P -> O -> Q in [-pi, pi], positive for a left turn.
double computeSignedTurnAngle(const double* p, const double* o, const double* q);
// Crossing count of the ray in +v from the point; a point on a vertical side is outside.
bool isPointInsideParameterLoop(const double* point, const RegionPolygon* polygon);

// computeClockwiseAngle of three nodes, on the current primitive's surface but for a
// torus; a missing node stops the run with a notice.
double computeNodeAngle(const RegionNode* p, const RegionNode* o, const RegionNode* q);
// The plain angle at P between the directions to Q and R, in [0, pi], on the current
// primitive's surface when there is one.
double computeCornerAngle(const double* p, const double* q, const double* r);

// The frame: rows x axis, y axis, unit normal, of the nodes with junctionMark set.
void fitRegionFrame(RegionNode* const* nodes, int32_t count, double frame[3][3]);
void searchRegionFrame(RegionNode* const* nodes, int32_t count, double frame[3][3]);
bool isOutlineSimpleInFrame(RegionNode* const* nodes, int32_t count, const double frame[3][3]);

// Into RegionFrame about regionOrigin (false when a node lies more than 0.001 off the
// plane), or to (u, v, 0) on the current surface primitive.
bool mapNodesToRegionCoordinates(RegionNode* const* nodes, int32_t count);
void mapNodesToModelCoordinates(RegionNode* const* nodes, int32_t first, int32_t end);
// On the current surface primitive, plane without one.
double computeNodeDistance(const RegionNode* a, const RegionNode* b);
// Between two points in region coordinates: along the primitive's surface, across its
// seams, or the plane distance without a primitive.
double computeParameterDistance(const double* p, const double* q, const SurfacePrimitive* primitive);

RegionPolygon* createRegionPolygon(int32_t count);
void destroyRegionPolygon(RegionPolygon* polygon);
// A polygon of new nodes at the places of the entries, with their spacings, each naming
// its entry's node as its source; the copy keeps the kind.
RegionPolygon* duplicateRegionPolygon(const RegionPolygon* polygon);
void computeSideLengths(RegionPolygon* polygon);
// targetSpacing = factor x (side before + side after).
void computeNodeSpacing(RegionPolygon* polygon, double factor);
int32_t wrapPolygonIndex(int32_t count, int32_t index);

bool isPointInsidePlanePolygon(const double* point, const RegionPolygon* polygon);
// The node lies inside the polygon's angle at the position.
bool isPointInNodeWedge(const RegionPolygon* polygon, int32_t position, const RegionNode* node);
// No side other than those at A or B crosses the segment A-B.
bool isSegmentClearOfPolygon(const RegionPolygon* polygon, const RegionNode* a, const RegionNode* b);
// One polygon running once round both, along a bridge of new nodes and back.
RegionPolygon* joinPolygonsByBridge(const RegionPolygon* outer, const RegionPolygon* inner, int32_t a, int32_t b);
