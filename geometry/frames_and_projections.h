// Orthonormal frames, the shared working plane, projections into plane coordinates,
// normals, corner angles and signed areas. A frame is nine doubles, three rows of
// three, each row one unit axis. Degenerate input yields what the vector fallbacks give.
#pragma once

#include <cstdint>

struct Element;
struct Node;

// The one shared working plane: x axis, y axis, unit normal. Every call of the two
// setters replaces it; readers set it themselves right before use.
extern double PlaneFrame[3][3];

void setPlaneFrameFromPoints(const double* p, const double* q, const double* r);
void setPlaneFrameFromNormal(const double* p, const double* q, const double* normal);
void buildPlaneFrameFromPoints(const double* p, const double* q, const double* r, double frame[3][3]);

// Frames whose given row is the unit vector u.
void buildFrameAlongXAxis(const double* u, double frame[3][3]);
void buildFrameAlongYAxis(const double* u, double frame[3][3]);
void buildFrameAlongZAxis(const double* u, double frame[3][3]);

// Rotation records of a direction; the ninth value is the horizontal length.
void buildDirectionRotation(const double* from, const double* to, double record[3][3]);
void buildDirectionRotationFromVector(const double* v, double record[3][3]);
// plane 0, 1 or 2: the coordinate plane that holds the second row.
void buildFrameFromTwoPoints(const double* from, const double* to, double frame[3][3], int16_t plane);
bool buildAxisAlignedFrame(const double* u, double frame[3][3]);
void orthonormalizeFrame(double frame[3][3]);

void projectPointToFrame2D(const double frame[3][3], const double* point, double* planeCoordinates);
void computePlaneNormal(const double* p, const double* q, const double* r, double* normal);
// Returns the length of the summed corner normals before normalising.
double computeQuadrilateralNormal(const double points[4][3], double* normal);
double computeAngleAtVertex(const double* p, const double* q, const double* r);
// The same with directions taken as zero below a length of 1e-15.
double computeAngleAtVertexLoose(const double* p, const double* q, const double* r);
// Interior angles (radians) of a closed polygon of n points, at most 20; returns n.
constexpr int32_t maxPolygonCorners = 20;
int32_t computePolygonInteriorAngles(const double points[][3], double* angles, int32_t n);
int32_t computeNodePolygonAngles(Node* const* nodes, double* angles, int32_t n);

double computeSignedTriangleArea2D(const double* a, const double* b, const double* c);
// Area of a triangle in space; leaves PlaneFrame set to the triangle's plane.
double computeTriangleArea(const double* a, const double* b, const double* c);
// Signed plan area of a 3-, 4-, 6- or 8-node plane element; negative when clockwise.
double computeElementArea(const Element* element);
