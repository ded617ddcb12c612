// Working plane of the surface mesher on primitives.
#include "geometry/primitive_working_plane.h"

#include "geometry/geometry_kinds.h"
#include "geometry/point_in_shape.h"
#include "geometry/primitive_maps.h"
#include "geometry/segment_intersections.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/face_triangles.h"
#include "graphics/rendering/render_faces.h"
#include "model/model_records.h"

#include <cmath>

// Adds or removes a single period, so only inputs from -1 to 2 are sure to land in 0..1: 1.3 gives
// 0.3, but 2.5 gives 1.5. Exactly 0 and 1 are kept as they are, which leaves the two sides of a
// seam distinct.
double wrapOnce(double value) {
    if (value < 0.0) return value + 1.0;
    if (value > 1.0) return value - 1.0;
    return value;
}

namespace {

// Builds an orthonormal frame whose first row is the centre's direction and multiplies its
// transpose by b. Applied through rotateSphereParameters, the result carries the centre onto b[0],
// so the caller picks the destination by the first row of b.
void sphereRotation(const double* centre, const double b[3][3], double rotation[3][3]) {
    double d[3];
    sphereParametersToDirection(centre, d);
    int k = 0;
    double smallest = searchNone;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(d[i]) < smallest) smallest = std::fabs(d[i]), k = i;
    // The axis least aligned with d is used, because a cross product with a nearly parallel axis
    // would have almost no length to normalise.
    double e[3] = {0, 0, 0}, a[3][3];
    e[k] = 1.0;
    for (int i = 0; i < 3; ++i) a[0][i] = d[i];
    computeUnitCrossProduct(d, e, a[2]);
    computeUnitCrossProduct(a[2], d, a[1]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            rotation[i][j] = 0.0;
            for (int q = 0; q < 3; ++q) rotation[i][j] += a[q][i] * b[q][j];
        }
}

// Cone data: the slant distances of the rims from the apex.
struct Cone {
    bool cylinder;
    double l1, l2;
};

Cone coneOf(const SurfacePrimitive* p) {
    double r1 = p->radius1, r2 = p->radius2, h = p->height;
    double larger = std::fmax(r1, r2);
    // Radii within 0.1% of each other count as a cylinder, since r2 - r1 divides below and the
    // apex would run off towards infinity. This branch also takes two zero radii.
    if (larger <= 0.0 || std::fabs(r2 - r1) / larger < 0.001) return {true, 0.0, 0.0};
    // Signed axial distances from the apex to each rim. With r1 = 3, r2 = 6 and h = 4 they are 4
    // and 8, giving slant distances of 5 and 10.
    double a1 = h * r1 / (r2 - r1), a2 = h * r2 / (r2 - r1);
    return {false, computeGuardedSquareRoot(a1 * a1 + r1 * r1), computeGuardedSquareRoot(a2 * a2 + r2 * r2)};
}

// The spread of one parameter over the element's nodes once shifted by the node's.
bool spreadsOverHalf(const Element* element, int component, double shift) {
    double high = -searchNone, low = searchNone;
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double value = wrapOnce(element->nodes[k]->coordinates[component] + shift);
        high = std::fmax(high, value), low = std::fmin(low, value);
    }
    return high - low > 0.5;
}

}  // namespace

// Sets only the members that the primitive's kind uses; the others keep what the caller had in
// them.
void buildRecentringTransform(const SurfacePrimitive* p, const double* centre, RecentringTransform* t) {
    static const double equator[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    switch (p->kind) {
    case primitiveSphere: sphereRotation(centre, equator, t->rotation); break;
    case primitiveCylinder: t->shiftU = 0.5 - centre[0]; break;
    case primitiveTorus:
        t->shiftU = 0.5 - centre[0];
        t->shiftV = 0.5 - centre[1];
        break;
    default: break;
    }
}

void buildPoleTransform(const double* centre, double rotation[3][3]) {
    static const double pole[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    sphereRotation(centre, pole, rotation);
}

// Multiplies by the transpose of m. unrotateSphereParameters multiplies by m itself, which undoes
// this because m is a rotation.
void rotateSphereParameters(const double m[3][3], const double* parameters, double* out) {
    double d[3], r[3];
    sphereParametersToDirection(parameters, d);
    for (int j = 0; j < 3; ++j) r[j] = m[0][j] * d[0] + m[1][j] * d[1] + m[2][j] * d[2];
    sphereDirectionToParameters(r, out);
}

void unrotateSphereParameters(const double m[3][3], const double* parameters, double* out) {
    double d[3], r[3];
    sphereParametersToDirection(parameters, d);
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
    sphereDirectionToParameters(r, out);
}

void developCylinderParameters(const SurfacePrimitive* p, double u, double v, double* out) {
    Cone cone = coneOf(p);
    if (cone.cylinder) {
        out[0] = u * p->radius1 * piValue * 2.0;
        out[1] = v * p->height;
        return;
    }
    // The sector angle is chosen so that the arc at distance l1 is as long as the first rim. For
    // radii 3 and 6 and height 4 the full turn opens to 1.2 pi, always less than a whole circle,
    // so the development does not overlap itself.
    double theta = cone.l1 > 0.0 ? (p->radius1 / cone.l1) * piValue * 2.0 * u : 0.0;
    double rho = (1.0 - v) * cone.l1 + v * cone.l2;
    out[0] = std::sin(theta) * rho;
    out[1] = std::cos(theta) * rho;
    // On a narrowing cone rho falls as v grows, which would reverse the orientation of the plane.
    // The mirror restores it, and undevelopCylinderPoint must negate its cosine to match.
    if (p->radius1 > p->radius2) out[1] = -out[1];
}

void undevelopCylinderPoint(const SurfacePrimitive* p, const double* pair, double* parameters) {
    Cone cone = coneOf(p);
    if (cone.cylinder) {
        double circumference = p->radius1 * piValue * 2.0;
        parameters[0] = circumference != 0.0 ? pair[0] / circumference : 0.0;
        parameters[1] = p->height != 0.0 ? pair[1] / p->height : 0.0;
        return;
    }
    double rho = std::sqrt(pair[0] * pair[0] + pair[1] * pair[1]);
    double c = rho > 0.0 ? pair[1] / rho : 1.0;
    if (p->radius1 > p->radius2) c = -c;
    double phi = computeGuardedArcCosine(c);
    // The arc cosine covers only half a turn, so the sign of the first coordinate selects the
    // other half.
    if (pair[0] < 0.0) phi = twoPi - phi;
    double sector = cone.l1 > 0.0 ? (p->radius1 / cone.l1) * piValue * 2.0 : 0.0;
    // Continuing the cone of radii 3 and 6, u = 0.25 and v = 0.5 develop to angle 0.3 pi and
    // distance 7.5. Here 0.3 pi / 1.2 pi gives back 0.25, and (7.5 - 5) / 5 gives 0.5.
    parameters[0] = sector != 0.0 ? phi / sector : 0.0;
    parameters[1] = cone.l2 != cone.l1 ? (rho - cone.l1) / (cone.l2 - cone.l1) : 0.0;
}

// Both directions leave out the factor 2 pi, so the proportions between them are unaffected. The
// cylinder needs that factor because its other coordinate is a true height.
void developTorusParameters(const SurfacePrimitive* p, double u, double v, double* out) {
    out[0] = u * p->radius1;
    out[1] = v * p->radius2;
}

void undevelopTorusPoint(const SurfacePrimitive* p, const double* pair, double* parameters) {
    parameters[0] = p->radius1 != 0.0 ? pair[0] / p->radius1 : 0.0;
    parameters[1] = p->radius2 != 0.0 ? pair[1] / p->radius2 : 0.0;
}

void toWorkingPlane(const SurfacePrimitive* p, const RecentringTransform* t, const double* parameters, double* out) {
    switch (p->kind) {
    case primitiveSphere: rotateSphereParameters(t->rotation, parameters, out); break;
    case primitiveCylinder: {
        // The shift must come before the development, so that the cut lies half a turn from the
        // centre. With the centre at 0.9 the shift is -0.4, and u = 0.1 becomes 0.7.
        double u = wrapOnce(parameters[0] + t->shiftU);
        clampToUnitInterval(&u);
        developCylinderParameters(p, u, parameters[1], out);
        break;
    }
    case primitiveTorus: {
        double u = wrapOnce(parameters[0] + t->shiftU), v = wrapOnce(parameters[1] + t->shiftV);
        clampToUnitInterval(&u), clampToUnitInterval(&v);
        developTorusParameters(p, u, v, out);
        break;
    }
    default: out[0] = parameters[0], out[1] = parameters[1]; break;
    }
}

// Takes the steps of toWorkingPlane in reverse, and needs the same transform. Points beyond the
// rim of a cylinder are pulled back to it by the clamp, so they do not return to the same pair.
void fromWorkingPlane(const SurfacePrimitive* p, const RecentringTransform* t, const double* pair, double* parameters) {
    switch (p->kind) {
    case primitiveSphere: unrotateSphereParameters(t->rotation, pair, parameters); break;
    case primitiveCylinder:
        undevelopCylinderPoint(p, pair, parameters);
        parameters[0] = wrapOnce(parameters[0] - t->shiftU);
        clampToUnitInterval(&parameters[0]), clampToUnitInterval(&parameters[1]);
        break;
    case primitiveTorus:
        undevelopTorusPoint(p, pair, parameters);
        parameters[0] = wrapOnce(parameters[0] - t->shiftU);
        parameters[1] = wrapOnce(parameters[1] - t->shiftV);
        clampToUnitInterval(&parameters[0]), clampToUnitInterval(&parameters[1]);
        break;
    default: parameters[0] = pair[0], parameters[1] = pair[1]; break;
    }
}

// Without a current primitive every element passes. A sphere is judged on the working coordinates
// already stored in the nodes, the cylinder and torus on the surface parameters, recentred on the
// given node.
bool isElementWithinHalfPeriod(const Node* node, const Element* element) {
    if (!currentSurfacePrimitive) return true;
    switch (currentSurfacePrimitive->kind) {
    case primitiveSphere:
        for (int c = 0; c < 2; ++c) {
            double high = -searchNone, low = searchNone;
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                double value = element->nodes[k]->screenCoordinates[c];
                high = std::fmax(high, value), low = std::fmin(low, value);
            }
            if (high - low > 0.5) return false;
        }
        return true;
    case primitiveCylinder: return !spreadsOverHalf(element, 0, 0.5 - node->coordinates[0]);
    case primitiveTorus:
        return !spreadsOverHalf(element, 0, 0.5 - node->coordinates[0]) &&
               !spreadsOverHalf(element, 1, 0.5 - node->coordinates[1]);
    default: return true;
    }
}

bool isNodeInsideElementOnPrimitive(const Node* node, const Element* element) {
    // An element cut by the seam would be stretched across the plane and appear to cover points
    // far from it, so it is rejected before the triangles are tried.
    if (!isElementWithinHalfPeriod(node, element)) return false;
    int8_t triangles[8][3];
    int16_t count = getElementFaceTriangles(element, triangles);
    double centre[3] = {0, 0, 0};
    computeElementFaceCentre(element, centre);
    // Triangle index 8 stands for the computed face centre rather than a node.
    auto corner = [&](int32_t index) { return index == 8 ? centre : element->nodes[index]->screenCoordinates; };
    double w[3];
    for (int16_t t = 0; t < count; ++t)
        if (computeBarycentricCoordinates(corner(triangles[t][0]), corner(triangles[t][1]), corner(triangles[t][2]),
                                          node->screenCoordinates, w))
            return true;
    return false;
}

bool doesSegmentCrossElementOnPrimitive(const Node* node, const Node* other, const Element* element) {
    // A missing second node means no segment, and is tested before anything is read from it.
    if (!other || !isElementWithinHalfPeriod(node, element)) return false;
    int32_t n = element->nodeCount;
    for (int32_t j = 0; j < n; ++j) {
        double parameters[2];
        if (intersectSegments2D(node->screenCoordinates, other->screenCoordinates, element->nodes[j]->screenCoordinates,
                                element->nodes[(j + 1) % n]->screenCoordinates, parameters))
            return true;
    }
    return false;
}
