// The working plane of the surface mesher on a primitive: a recentring transform built
// around one node, the maps between parameters and working-plane coordinates, the
// development of cylinders, cones and tori, and the tests the mesher asks near that node.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfacePrimitive;

// Sphere: a rotation; cylinder or cone: a shift of u; torus: shifts of u and v.
struct RecentringTransform {
    double rotation[3][3];
    double shiftU, shiftV;
};

// A parameter brought back once into [0, 1]: one period added below 0 or taken off above 1.
double wrapOnce(double value);
// Moves (uc, vc) to the middle of the working plane, half a period from every seam.
void buildRecentringTransform(const SurfacePrimitive* primitive, const double* centre, RecentringTransform* transform);
// The sphere rotation that moves (uc, vc) to the pole u = 1.
void buildPoleTransform(const double* centre, double rotation[3][3]);
void toWorkingPlane(const SurfacePrimitive* primitive, const RecentringTransform* transform, const double* parameters,
                    double* out);
void fromWorkingPlane(const SurfacePrimitive* primitive, const RecentringTransform* transform, const double* pair,
                      double* parameters);
// Sphere parameters through the rotation M (r = M^T d) and back (r = M d).
void rotateSphereParameters(const double rotation[3][3], const double* parameters, double* out);
void unrotateSphereParameters(const double rotation[3][3], const double* parameters, double* out);
// The development of a cylinder (a rectangle) or a cone (an annular sector), and back.
void developCylinderParameters(const SurfacePrimitive* primitive, double u, double v, double* out);
void undevelopCylinderPoint(const SurfacePrimitive* primitive, const double* pair, double* parameters);
void developTorusParameters(const SurfacePrimitive* primitive, double u, double v, double* out);
void undevelopTorusPoint(const SurfacePrimitive* primitive, const double* pair, double* parameters);

// On the kind of the current primitive; nodes carry their parameters in their
// coordinates and their working-plane position in their current coordinates.
bool isElementWithinHalfPeriod(const Node* node, const Element* element);
bool isNodeInsideElementOnPrimitive(const Node* node, const Element* element);
bool doesSegmentCrossElementOnPrimitive(const Node* node, const Node* other, const Element* element);
