// Extrusion up to a bound. Every point of the seed is carried along its direction to the
// nearest hit on the bounding meshes' facet triangles (seen along the direction, in a
// plane square to it), or to the coordinate plane; the layers between seed and cap are
// those of the extrusion.
#include "mesh/bound_extrusion.h"

#include "geometry/curve_display_points.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/curve_tangents.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "geometry/point_in_shape.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/defining_line.h"
#include "mesh/extrusion_generators.h"
#include "mesh/mapped_grid_nodes.h"
#include "mesh/sweep_generators.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "model/work_lists.h"
#include "platform/reporting.h"
#include "session/selection_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Finds where seed points meet a bound and builds meshes up to it, surfaces into layered volumes
// and curves into a surface. The setBounding functions fill shared lists of borrowed pointers, and
// the two extrude functions empty the lists they use before returning, so bounds must be set again
// before each run. For surfaces, projectOntoBound answers point by point, with meshes taking
// precedence over primitives and primitives over the plane. Curves take another way: each source
// point looks for the bounding curve at its own level along a sweep axis.
bool extrudingToPlane = false;
// Index 0 to 2 of the coordinate that is constant on the plane; it subscripts both points and
// directions.
int16_t boundingPlaneAxis = 2;
double boundingPlaneElevation = 0.0;
uint8_t deleteBoundingMesh = 1;
// Read by the search on primitives, where a line can cross one closed shape twice: nonzero takes
// the crossing farthest from the seed point, zero the nearest.
uint8_t boundingSideFar = 0;

namespace {

std::vector<SurfaceMesh*> bounds;
std::vector<const SurfacePrimitive*> boundPrimitives;
std::vector<Curve*> boundCurves;
// Tells whether the latest surface extrusion removed a bounding mesh; reset at the start of each
// run.
bool deletedBounds = false;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void unit(double* v) {
    double l = std::sqrt(dot(v, v));
    // A vector of almost no length becomes zero instead of being divided by zero, so callers can
    // get a zero vector back.
    for (int k = 0; k < 3; k++) v[k] = l < 1e-29 ? 0 : v[k] / l;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// u and v square to d and to each other, from the axis along which d is smallest.
void buildProjectionFrame(const double* d, double u[3], double v[3]) {
    // Crossing with the axis of the smallest component keeps the product away from zero, as that
    // axis is far from parallel to d. For d = (0, 0, 1) the tie goes to x, which gives v = (0, 1,
    // 0) and u = (1, 0, 0).
    int least = 0;
    double smallest = 1e29;
    for (int k = 0; k < 3; k++)
        if (std::fabs(d[k]) < smallest) smallest = std::fabs(d[k]), least = k;
    double e[3] = {0, 0, 0};
    e[least] = 1;
    cross(d, e, v);
    unit(v);
    cross(v, d, u);
    unit(u);
}

// Flattens the facets onto the plane of u and v, where the projection line is the single point q,
// and looks for the triangles that hold q. Direction d serves only to build that plane and need
// not have unit length. Distance has no sign, so a facet behind the point counts like one ahead of
// it. out is written only on a hit.
bool projectOntoBoundingSurfaces(const double* x, const double* d, double* out) {
    double u[3], v[3];
    buildProjectionFrame(d, u, v);
    const double q[2] = {dot(x, u), dot(x, v)};
    double best = 1e29;
    bool hit = false;
    for (const SurfaceMesh* s : bounds)
        for (int32_t e = 0; e < s->elementCount; e++) {
            const Element* el = s->elements[e];
            for (int32_t t = 0; t < el->triangleCount; t++) {
                const SeedPoint* const* corner = el->triangles + 3 * t;
                // A triangle with an unset corner has no shape to test and is passed over.
                if (!corner[0] || !corner[1] || !corner[2]) continue;
                double p[3][2];
                for (int c = 0; c < 3; c++) p[c][0] = dot(corner[c]->coordinates, u), p[c][1] = dot(corner[c]->coordinates, v);
                double l[3];
                if (!computeTriangleAreaCoordinates(p[0], p[1], p[2], q, l)) continue;
                double X[3], r[3];
                for (int k = 0; k < 3; k++) {
                    // The weights found in the plane also hold in space, which recovers the depth.
                    // Weights 0.25, 0.25 and 0.5 on corners at heights 4, 8 and 6 put the hit at 1
                    // + 2 + 3 = 6.
                    X[k] = l[0] * corner[0]->coordinates[k] + l[1] * corner[1]->coordinates[k] + l[2] * corner[2]->coordinates[k];
                    r[k] = X[k] - x[k];
                }
                double distance = std::sqrt(dot(r, r));
                if (distance < best) {
                    best = distance;
                    for (int k = 0; k < 3; k++) out[k] = X[k];
                    hit = true;
                }
            }
        }
    return hit;
}

// A bounding primitive seen from one seed point: its origin and axes in the frame (u, v, d)
// relative to the point, so that the projection line is the local z axis.
struct LocalPrimitive {
    const SurfacePrimitive* primitive;
    double origin[3];
    // frame[h] is the primitive's own axis h, with its components along u, v and the direction;
    // index 2 is therefore the part along the direction.
    double frame[3][3];
    // Kept in model coordinates, unlike the other members, for the flat plane, whose normal is
    // formed straight from its control points.
    double d[3];
};

void localSurfacePoint(const LocalPrimitive& l, double u, double v, double* out) {
    mapSurfacePrimitivePoint(l.primitive, u, v, l.origin, l.frame, out);
}

// The component along d of the primitive's unit normal at (u, v).
double primitiveFacingValue(const LocalPrimitive& l, double u, double v) {
    const SurfacePrimitive* p = l.primitive;
    double n[3] = {0, 0, 0};
    switch (p->kind) {
    case primitiveSphere: {
        // u runs from one pole to the other and v once around: u = 0.5, v = 0 gives the normal (1,
        // 0, 0), and u = 1 gives the pole (0, 0, 1).
        double theta = (u - 0.5) * piValue, phi = 2 * piValue * v;
        n[0] = std::cos(theta) * std::cos(phi), n[1] = std::cos(theta) * std::sin(phi), n[2] = std::sin(theta);
        break;
    }
    case primitiveCylinder: {
        // L is the slant length of the wall, which tilts the normal when the radii differ. Radii 5
        // and 2 with height 4 give L = 5 and, at u = 0, the normal (0.8, 0, 0.6). Without any wall
        // the result is 0, which the classification accepts as facing either way.
        double L = std::sqrt((p->radius1 - p->radius2) * (p->radius1 - p->radius2) + p->height * p->height);
        if (L < 1e-29) return 0;
        double phi = 2 * piValue * u;
        n[0] = std::cos(phi) * p->height / L, n[1] = std::sin(phi) * p->height / L, n[2] = (p->radius1 - p->radius2) / L;
        break;
    }
    case primitiveTorus: {
        // alpha turns around the tube and beta around the torus axis.
        double alpha = 2 * piValue * u, beta = 2 * piValue * v;
        n[0] = std::cos(alpha) * std::cos(beta), n[1] = std::cos(alpha) * std::sin(beta), n[2] = std::sin(alpha);
        break;
    }
    case primitiveFlatPlane: {
        if (p->controlPointCount < 3) return 0;
        double a[3], b[3];
        for (int k = 0; k < 3; k++)
            a[k] = p->controlPoints[1][k] - p->controlPoints[0][k], b[k] = p->controlPoints[2][k] - p->controlPoints[1][k];
        unit(a);
        unit(b);
        cross(a, b, n);
        unit(n);
        // Along the extrusion direction: the plane's facing is the same wherever it lies.
        return dot(n, l.d);
    }
    default: {
        if (!isFreeFormPatchKind(p->kind)) return 0;
        // A free-form patch gets its normal from differences over a small step to both sides.
        // Clamping makes the difference one-sided at the patch edge instead of leaving the range 0
        // to 1. The sampled points are already in the local frame, so n[2] is the answer and the
        // turn at the end is not needed.
        const double h = 0.001;
        auto clamp01 = [](double t) { return std::clamp(t, 0.0, 1.0); };
        double su0[3], su1[3], sv0[3], sv1[3], du[3], dv[3];
        localSurfacePoint(l, clamp01(u - h), v, su0);
        localSurfacePoint(l, clamp01(u + h), v, su1);
        localSurfacePoint(l, u, clamp01(v - h), sv0);
        localSurfacePoint(l, u, clamp01(v + h), sv1);
        for (int k = 0; k < 3; k++) du[k] = su1[k] - su0[k], dv[k] = sv1[k] - sv0[k];
        cross(du, dv, n);
        unit(n);
        return n[2];
    }
    }
    // Turned from the primitive's own axes into the local frame.
    return n[0] * l.frame[0][2] + n[1] * l.frame[1][2] + n[2] * l.frame[2][2];
}

// 1 when the patch's four corners all face one way along d, else 2.
int classifyPrimitivePatchFacing(const LocalPrimitive& l, double a, double b, double c, double d) {
    const double corners[4][2] = {{a, c}, {b, c}, {b, d}, {a, d}};
    int far = 0, near = 0;
    for (const auto& corner : corners) {
        double value = primitiveFacingValue(l, corner[0], corner[1]);
        if (value <= 1e-4) far++;
        if (value >= -1e-4) near++;
    }
    return far == 4 || near == 4 ? 1 : 2;
}

// Depth is measured from the seed point without regard to sign. best must therefore hold an
// absolute value too, after a start value that lets the first hit win.
bool isBetterDepth(double z, double best) { return boundingSideFar ? std::fabs(z) > best : std::fabs(z) < best; }

// Where the local z axis meets the patch u in [a, b], v in [c, d]: halved into quadrants
// until a small patch's two triangles hold the axis; the quadrants' hits are weighed by
// the bounding side.
bool intersectPrimitivePatch(const LocalPrimitive& l, double a, double b, double c, double d, double* hit) {
    int facing = classifyPrimitivePatchFacing(l, a, b, c, d);
    // A patch that turns over as seen along the line is halved further, since two flat triangles
    // fit it badly near its outline. From width 1 the limit 0.05 is reached after 5 halvings
    // (1/32) and 0.005 after 8 (1/256). Both ranges start at 0 to 1 and are halved together, so
    // testing u alone is enough.
    if ((facing == 1 && b - a < 0.05) || (facing == 2 && b - a < 0.005)) {
        double P[4][3];
        localSurfacePoint(l, a, c, P[0]);
        localSurfacePoint(l, b, c, P[1]);
        localSurfacePoint(l, b, d, P[2]);
        localSurfacePoint(l, a, d, P[3]);
        // The seed point is the origin of the local frame, so the line passes through (0, 0) of
        // the first two coordinates.
        const double axis[2] = {0, 0};
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : triangles) {
            double w[3];
            if (!computeBarycentricCoordinatesLoose(P[t[0]], P[t[1]], P[t[2]], axis, w)) continue;
            for (int k = 0; k < 3; k++) hit[k] = w[0] * P[t[0]][k] + w[1] * P[t[1]][k] + w[2] * P[t[2]][k];
            return true;
        }
        return false;
    }
    // Samples a 5 by 5 grid for a box around the patch, to drop it early. The corners would not
    // do: on a whole sphere the four of them lie at the poles, and on a whole torus they coincide.
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int i = 0; i <= 4; i++)
        for (int j = 0; j <= 4; j++) {
            double q[3];
            localSurfacePoint(l, (1 - i / 4.0) * a + (i / 4.0) * b, (1 - j / 4.0) * c + (j / 4.0) * d, q);
            for (int k = 0; k < 2; k++) low[k] = std::min(low[k], q[k]), high[k] = std::max(high[k], q[k]);
        }
    // The axis passes beside the patch. A margin keeps a line through a point where the
    // patch closes up (a sphere's pole, sampled a rounding error off the axis) from missing it.
    double margin = 1e-9 * std::max(high[0] - low[0], high[1] - low[1]);
    if (low[0] > margin || high[0] < -margin || low[1] > margin || high[1] < -margin) return false;
    double mu = 0.5 * (a + b), mv = 0.5 * (c + d);
    // Every quadrant is searched, even after a hit, because the line may cross the patch more than
    // once and the bounding side decides between the crossings.
    const double quadrants[4][4] = {{a, mu, c, mv}, {mu, b, c, mv}, {mu, b, mv, d}, {a, mu, mv, d}};
    double best = boundingSideFar ? -1e29 : 1e29;
    bool any = false;
    for (const auto& q : quadrants) {
        double h[3];
        if (!intersectPrimitivePatch(l, q[0], q[1], q[2], q[3], h) || !isBetterDepth(h[2], best)) continue;
        best = std::fabs(h[2]);
        for (int k = 0; k < 3; k++) hit[k] = h[k];
        any = true;
    }
    return any;
}

bool projectOntoBoundingPrimitives(const double* x, const double* direction, double* out) {
    double d[3] = {direction[0], direction[1], direction[2]}, u[3], v[3];
    // The result is put together from components along u, v and d, which works only if d has unit
    // length like the other two.
    unit(d);
    buildProjectionFrame(d, u, v);
    const double xl[3] = {dot(x, u), dot(x, v), dot(x, d)};
    double best = boundingSideFar ? -1e29 : 1e29, found[3] = {0, 0, 0};
    bool any = false;
    for (const SurfacePrimitive* p : boundPrimitives) {
        LocalPrimitive l;
        l.primitive = p;
        double origin[3], frame[3][3];
        getSurfacePrimitiveOrigin(p, origin);
        getSurfacePrimitiveFrame(p, frame);
        // Subtracting the seed point moves the line onto the local z axis, which the patch search
        // relies on.
        l.origin[0] = dot(origin, u) - xl[0], l.origin[1] = dot(origin, v) - xl[1], l.origin[2] = dot(origin, d) - xl[2];
        for (int h = 0; h < 3; h++) l.frame[h][0] = dot(frame[h], u), l.frame[h][1] = dot(frame[h], v), l.frame[h][2] = dot(frame[h], d);
        for (int k = 0; k < 3; k++) l.d[k] = d[k];
        double hit[3];
        if (!intersectPrimitivePatch(l, 0, 1, 0, 1, hit) || !isBetterDepth(hit[2], best)) continue;
        best = std::fabs(hit[2]);
        for (int k = 0; k < 3; k++) found[k] = hit[k];
        any = true;
    }
    if (!any) return false;
    // Adds the seed point back and returns to model axes. For d = (0, 0, 1), a point (2, 1, 3) and
    // a local hit (0, 0, 7), the result is (2, 1, 10).
    for (int k = 0; k < 3; k++) out[k] = (found[0] + xl[0]) * u[k] + (found[1] + xl[1]) * v[k] + (found[2] + xl[2]) * d[k];
    return true;
}

bool projectOntoCoordinatePlane(const double* x, const double* d, double* out) {
    double b = d[boundingPlaneAxis];
    // A direction almost parallel to the plane has no usable crossing, and dividing by b would
    // throw the point far away.
    if (std::fabs(b) < 1e-5) return false;
    // t is in lengths of d, so d need not be a unit vector. From 4 to elevation 10 with a
    // component of 0.5, t is 12; a plane behind the point gives a negative t.
    double t = (boundingPlaneElevation - x[boundingPlaneAxis]) / b;
    for (int k = 0; k < 3; k++) out[k] = x[k] + t * d[k];
    return true;
}

// The axis along which each source point looks for its target: its tangent for Normal,
// else the coordinate the chain spreads along most (the next one when that is the
// extrusion axis), for a defining line turned square to the line in their plane.
std::vector<std::array<double, 3>> boundingCurveSweepAxes(const CurveNodeChain* chain, Curve* const* curves,
                                                          int32_t count) {
    std::vector<std::array<double, 3>> axes((size_t)chain->pointCount);
    if (extrusionDirectionKind == extrudeAlongNormal) {
        // Must run before the loop, which reads the tangents from the division points.
        computeDivisionPointTangents(curves, count);
        for (int32_t i = 0; i < chain->pointCount; i++) {
            for (int k = 0; k < 3; k++) axes[(size_t)i][k] = chain->points[i]->tangent[k];
            unit(axes[(size_t)i].data());
        }
        return axes;
    }
    // Holds the largest share of each coordinate over the chain's segments. Segments along (0.6,
    // 0.8, 0) and (1, 0, 0) give (1, 0.8, 0), so x becomes main and y second.
    double m[3] = {0, 0, 0};
    for (int32_t i = 0; i + 1 < chain->nodeCount; i++) {
        double d[3];
        for (int k = 0; k < 3; k++) d[k] = chain->nodes[i + 1]->coordinates[k] - chain->nodes[i]->coordinates[k];
        unit(d);
        for (int k = 0; k < 3; k++) m[k] = std::max(m[k], std::fabs(d[k]));
    }
    int main = 0;
    double best = -1.0;
    for (int k = 0; k < 3; k++)
        if (m[k] > best) best = m[k], main = k;
    int second = -1;
    best = -1.0;
    for (int k = 0; k < 3; k++)
        if (k != main && m[k] > best) best = m[k], second = k;
    double D[3] = {0, 0, 0};
    if (extrusionDirectionKind >= extrudeAlongX && extrusionDirectionKind <= extrudeAlongZ) {
        // With main x and second y, extruding along X looks along y, while extruding along Z looks
        // along x. The extrusion axis itself would not do, as it is the coordinate that the
        // extrusion changes.
        D[main == extrusionDirectionKind - extrudeAlongX ? second : main] = 1;
    } else {
        double g[3];
        for (int k = 0; k < 3; k++) g[k] = extrusionDirectionPoints[1][k] - extrusionDirectionPoints[0][k];
        unit(g);
        D[main] = 1;
        // Within about 8 degrees of the line the main axis is nearly parallel to it and the cross
        // product below would almost vanish, so the second axis steps in.
        if (std::fabs(dot(D, g)) > 0.99) D[main] = 0, D[second] = 1;
        double t[3];
        cross(D, g, t);
        unit(t);
        // t is square to the plane of D and the line, so t x g lies in that plane and is square to
        // the line. With D = (1, 0, 0) and g = (0.6, 0.8, 0) it gives (-0.8, 0.6, 0). The sign
        // does not matter, since the search compares source and target along the same axis.
        cross(t, g, D);
        unit(D);
    }
    for (auto& a : axes) a = {D[0], D[1], D[2]};
    return axes;
}

// The point of the bounding curves nearest x with the same coordinate along D.
bool findBoundingCurveTarget(const double* x, const double* D, double* target) {
    // s is the level of the source point along D; the search keeps the nearest place where the
    // bounding polylines have that level.
    double s = dot(D, x), best = 1e29, f = 0, last = 0;
    bool found = false, first = true;
    double F[3] = {0, 0, 0}, L[3] = {0, 0, 0};
    for (const Curve* head : boundCurves)
        for (const Curve* segment = head; segment; segment = segment->next) {
            // Fills one shared buffer that the next segment overwrites, which is why the first and
            // last points are copied to F and L.
            tessellateCurve(segment);
            const double(*P)[3] = CurvePointBuffer.points;
            int32_t n = CurvePointBuffer.pointCount;
            if (n < 1) continue;
            if (first) {
                for (int k = 0; k < 3; k++) F[k] = P[0][k];
                f = dot(D, P[0]);
                first = false;
            }
            for (int32_t k = 1; k < n; k++) {
                double a = dot(D, P[k - 1]), b = dot(D, P[k]), c[3];
                bool candidate = false;
                if (std::fabs(b - a) >= 1e-6) {
                    // Finds where the piece passes level s: ends at 2 and 6 with s = 3 give t =
                    // 0.25, a quarter of the way along.
                    double t = (s - a) / (b - a);
                    if (t >= 0 && t <= 1) {
                        for (int j = 0; j < 3; j++) c[j] = (1 - t) * P[k - 1][j] + t * P[k][j];
                        candidate = true;
                    }
                } else if (std::fabs(s - a) < 1e-6) {
                    for (int j = 0; j < 3; j++) c[j] = P[k][j];
                    candidate = true;
                }
                if (candidate) {
                    double r[3] = {c[0] - x[0], c[1] - x[1], c[2] - x[2]};
                    double d = std::sqrt(dot(r, r));
                    if (d < best) best = d, found = true, target[0] = c[0], target[1] = c[1], target[2] = c[2];
                }
            }
            for (int k = 0; k < 3; k++) L[k] = P[n - 1][k];
            last = dot(D, P[n - 1]);
        }
    if (found) return true;
    // A source point lying just outside the range of the curves, by rounding, still gets their
    // first or last point, within a wider tolerance of 1e-4.
    if (!first && std::fabs(s - f) <= 1e-4) {
        for (int k = 0; k < 3; k++) target[k] = F[k];
        return true;
    }
    if (!first && std::fabs(s - last) <= 1e-4) {
        for (int k = 0; k < 3; k++) target[k] = L[k];
        return true;
    }
    return false;
}

// Context handed through createCurveThroughPoints to fillImagePoint; targets[i] belongs to
// source->points[i], and the struct must outlive that call.
struct ImageChain {
    const CurveNodeChain* source;
    const std::vector<std::array<double, 3>>* targets;
    GridNodeFinder* finder;
};

void fillImagePoint(int32_t i, SeedPoint* out, void* context) {
    const ImageChain& c = *static_cast<const ImageChain*>(context);
    copyChainPoint(c.source->points[i], out);
    for (int k = 0; k < 3; k++) out->coordinates[k] = (*c.targets)[(size_t)i][k];
    // Only points at multiples of the element order carry nodes: at order 2, points 0, 2 and 4 get
    // one and points 1 and 3 get null. The finder is asked with the target coordinates, so these
    // have to be set first.
    out->node = i % (ElementOrder < 1 ? 1 : ElementOrder) == 0 ? c.finder->take(out->coordinates) : nullptr;
}

}  // namespace

void setBoundingCurves(Curve* const* curves, int32_t count) { boundCurves.assign(curves, curves + count); }

// Builds an image of the source chain on the bounding curve, adds it to the picks and lets the
// two-edge generator fill the space between. The picks and the element order are changed on the
// way and restored on success and failure alike, once past the check for empty input.
bool extrudeCurvesToBoundingCurve() {
    std::vector<Curve*> sources(selectionState.pickedCurveList,
                                selectionState.pickedCurveList + selectionState.pickedCurveCount);
    if (sources.empty() || boundCurves.empty()) {
        boundCurves.clear();
        return false;
    }
    int16_t kept = ElementOrder;
    if (ElementOrder < 1) ElementOrder = 1;
    CurveNodeChain* chain = buildCurveNodeChain(selectionState.pickedCurveList, selectionState.pickedCurveCount);
    bool ok = chain->pointCount >= 2 && checkEvenDivisionForShape(chain->nodeCount - 1);
    if (ok) {
        setExtrusionDirections(false);
        std::vector<std::array<double, 3>> axes =
            boundingCurveSweepAxes(chain, selectionState.pickedCurveList, selectionState.pickedCurveCount);
        std::vector<std::array<double, 3>> targets((size_t)chain->pointCount);
        // Stops at the first point without a target. All targets are found before the image curve
        // is created, so poor coverage adds no curve to the model.
        for (int32_t i = 0; i < chain->pointCount && ok; i++)
            ok = findBoundingCurveTarget(chain->points[i]->coordinates, axes[(size_t)i].data(), targets[(size_t)i].data());
        if (!ok) reportNotice("Insufficient coverage of the bounding curve.");
        if (ok) {
            GridNodeFinder finder;
            ImageChain image = {chain, &targets, &finder};
            Curve* far = createCurveThroughPoints(chain->pointCount, fillImagePoint, &image);
            ok = far != nullptr;
            if (!ok) reportNotice("Improper setting for mesh extrusion.");
            if (ok) {
                appendCurve(far);
                if (!isLineElementModel()) setCurveChainDivision(far, curveDivision.weightFirst, curveDivision.weightSecond);
                // generateTwoEdgeSurface takes no arguments and works on the picks, so the image
                // goes in as one more curve after the sources.
                ensurePickedCurveListCapacity(selectionState.pickedCurveCount + 1);
                selectionState.pickedCurveList[selectionState.pickedCurveCount++] = far;
                ok = generateTwoEdgeSurface();
                meshGeneratorCode = 1;
            }
        }
    }
    destroyCurveNodeChain(chain);
    ElementOrder = kept;
    ensurePickedCurveListCapacity((int32_t)sources.size());
    std::copy(sources.begin(), sources.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = (int16_t)sources.size();
    boundCurves.clear();
    mergeDuplicateCurves();
    clearCurveMarks();
    return ok;
}

void setBoundingSurfaces(SurfaceMesh* const* surfaces, int32_t count) { bounds.assign(surfaces, surfaces + count); }

int32_t boundingSurfaceCount() { return (int32_t)bounds.size(); }

bool computeTriangleAreaCoordinates(const double* A, const double* B, const double* C, const double* q, double l[3]) {
    double det = (A[0] - C[0]) * (B[1] - C[1]) - (A[1] - C[1]) * (B[0] - C[0]);
    // det is twice the signed area, so a triangle seen edge-on, or a tiny one, is refused before
    // the division; l is then left unset. For A (0, 0), B (4, 0), C (0, 4) and q (1, 1), det is 16
    // and the weights are 0.5, 0.25 and 0.25.
    if (std::fabs(det) <= 1e-6) return false;
    l[0] = ((q[0] - C[0]) * (B[1] - C[1]) - (q[1] - C[1]) * (B[0] - C[0])) / det;
    l[1] = ((A[0] - C[0]) * (q[1] - C[1]) - (A[1] - C[1]) * (q[0] - C[0])) / det;
    l[2] = 1 - l[0] - l[1];
    // The small negative allowance lets a point on an edge shared by two triangles be found
    // despite rounding.
    return l[0] >= -1e-5 && l[1] >= -1e-5 && l[2] >= -1e-5;
}

void setBoundingPrimitives(SurfacePrimitive* const* primitives, int32_t count) {
    boundPrimitives.assign(primitives, primitives + count);
}

// The first kind of bound that is set decides alone: a miss on the meshes does not go on to the
// primitives or the plane.
bool projectOntoBound(const double* x, const double* d, double* out) {
    if (!bounds.empty()) return projectOntoBoundingSurfaces(x, d, out);
    if (!boundPrimitives.empty()) return projectOntoBoundingPrimitives(x, d, out);
    return extrudingToPlane && projectOntoCoordinatePlane(x, d, out);
}

bool boundingMeshesWereDeleted() { return deletedBounds; }

bool extrudeSurfacesToBound() {
    deletedBounds = false;
    if (selectionState.pickedSurfaceCount < 1 || (!extrudingToPlane && bounds.empty() && boundPrimitives.empty())) {
        reportNotice("No seed or bounding surfaces are selected!");
        bounds.clear();
        boundPrimitives.clear();
        return false;
    }
    // A bound that is also a seed would be met at once.
    for (int32_t i = 0; i < selectionState.pickedSurfaceCount; i++)
        for (size_t b = 0; b < bounds.size(); b++)
            if (bounds[b] == selectionState.pickedSurfaceList[i]) bounds.erase(bounds.begin() + (long)b--);
    // The seeds are checked before the generator code and directions are set, so a refusal here
    // builds nothing.
    bool ok = checkSeedSurfaceElements() && checkEvenDivisionForCompatibleMesh();
    if (ok) {
        meshGeneratorCode = 33;
        setExtrusionDirections(true);
        // The bounds are not passed as arguments, so the lists must stay filled until this
        // returns.
        ok = buildLayeredVolumesForSelection();
        if (!ok) reportNotice("The bounding primitive cannot cover the extrusion range!");
    }
    if (ok && deleteBoundingMesh && !extrudingToPlane) {
        // Faces of volumes stay (a bound the cap coincides with is the new volume's face):
        // only surfaces of their own go.
        markSurfacesInVolumes();
        // The inVolume marks were renewed after the build, so they take in the faces of the new
        // volumes as well.
        for (SurfaceMesh* b : bounds)
            for (int32_t i = modelTables.surfaceMeshCount - 1; i >= 0; i--)
                if (modelTables.surfaceMeshTable[i] == b && !b->inVolume) {
                    // Deletion goes by table index, which is why the table is searched for the
                    // pointer; the loop ends there because b must not be used again.
                    deleteSurfaceMeshAt(i);
                    deletedBounds = true;
                    break;
                }
        // Stage lists may still name the deleted meshes, so they are cleaned up once after the
        // whole loop.
        purgeDeletedSurfaceMeshesFromStages();
    }
    // Some of these pointers may now belong to deleted meshes; emptying the lists keeps a later
    // projection from reaching them.
    bounds.clear();
    boundPrimitives.clear();
    return ok;
}
