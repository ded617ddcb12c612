// Angles, frames, mapping, distances and the outline tests of the plane-region mesher.
// Region coordinates are the first two coordinates in RegionFrame; the third is the
// distance from its plane.
#include "mesh/region_geometry.h"

#include "geometry/dense_linear_algebra.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/primitive_working_plane.h"
#include "geometry/surface_primitives.h"
#include "geometry/segment_intersections.h"
#include "geometry/vector_math.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>

// Moves region nodes between model space and a two-coordinate region space, and measures, tests
// and joins polygons there. With currentSurfacePrimitive set, the coordinates are surface
// parameters; without it they come from regionOrigin and RegionFrame. Both mappings overwrite the
// nodes in place, so this shared state has to stay the same from the mapping in to the mapping
// back. The frame fit and frame search return their result to the caller and do not touch
// RegionFrame. periodicDistanceMode affects only torus distances: 0 takes parameter differences as
// they are, 1 shortens u across the seam, and 2 shortens u and v.
int16_t periodicDistanceMode = 0;

namespace {

// Compared with a cross product of arms that are not normalised, so the angle it stands for
// shrinks as the arms get longer.
constexpr double orientationTolerance = 1e-12;
// Half width of the band around the vertical line through a tested point; polygon nodes inside the
// band count as lying on that line.
constexpr double alignmentTolerance = 1e-6;
constexpr double flatnessTolerance = 0.001;
// A side whose projection is shorter than this makes a frame unusable, since the side is then seen
// almost end on.
constexpr double shortSideLength = 1e-6;

// The side value is the negated cross product of the arms o-p and o-q: positive when q lies
// clockwise from p about o, zero when the arms are parallel.
struct AngleParts {
    double cosine, side;
};

AngleParts measureAngle(const double* p, const double* o, const double* q) {
    double a[2] = {p[0] - o[0], p[1] - o[1]}, b[2] = {q[0] - o[0], q[1] - o[1]};
    double lengths = computeGuardedSquareRoot(a[0] * a[0] + a[1] * a[1]) *
                     computeGuardedSquareRoot(b[0] * b[0] + b[1] * b[1]);
    // An arm of zero length counts as pointing the same way as the other. Its side value is 0 too,
    // so the clockwise angle becomes two pi and the signed turn minus pi.
    double cosine = lengths > 0 ? (a[0] * b[0] + a[1] * b[1]) / lengths : 1.0;
    return {cosine, a[1] * b[0] - a[0] * b[1]};
}

// Replaces the frame by rotation times frame. The product is built in a local array because each
// new row needs all three old rows.
void rotateFrame(const double rotation[3][3], double frame[3][3]) {
    double result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            result[i][k] = rotation[i][0] * frame[0][k] + rotation[i][1] * frame[1][k] + rotation[i][2] * frame[2][k];
    std::copy(&result[0][0], &result[0][0] + 9, &frame[0][0]);
}

// The rows of a frame are its axes, so each output is the component of p along one axis. The
// output must not be the input array, as p is read again after out[0] is written.
void toFrame(const double frame[3][3], const double* p, double* out) {
    for (int r = 0; r < 3; ++r) out[r] = frame[r][0] * p[0] + frame[r][1] * p[1] + frame[r][2] * p[2];
}

// Keeps the order of the input, so the result can itself be walked as a closed outline.
std::vector<RegionNode*> markedNodes(RegionNode* const* nodes, int32_t count) {
    std::vector<RegionNode*> marked;
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i]->junctionMark) marked.push_back(nodes[i]);
    return marked;
}

// Axis of the smallest extent; true when it is below 1e-6 of the largest.
bool findFlatAxis(const std::vector<RegionNode*>& nodes, int* axis) {
    double low[3] = {searchNone, searchNone, searchNone}, high[3] = {-searchNone, -searchNone, -searchNone};
    for (RegionNode* n : nodes)
        for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], n->coordinates[k]), high[k] = std::max(high[k], n->coordinates[k]);
    int smallest = 0;
    double largest = 0;
    for (int k = 0; k < 3; ++k) {
        // On a tie the lower axis stays. If all nodes coincide, every extent is 0 and the strict
        // test below gives false.
        if (high[k] - low[k] < high[smallest] - low[smallest]) smallest = k;
        largest = std::max(largest, high[k] - low[k]);
    }
    *axis = smallest;
    return high[smallest] - low[smallest] < 1e-6 * largest;
}

void setAxisFrame(int axis, double frame[3][3]) {
    double normal[3] = {0, 0, 0};
    normal[axis] = 1;
    // With z as normal the identity keeps the first two model axes as the region axes, unturned.
    if (axis == 2) {
        double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        std::copy(&identity[0][0], &identity[0][0] + 9, &frame[0][0]);
    } else {
        buildFrameAlongZAxis(normal, frame);
    }
}

}  // namespace

// Result in (0, 2 pi]. For p = (1, 0) and o at the origin, q = (0, -1) has side 1 and gives pi/2,
// while q = (0, 1) has side -1 and gives 3 pi/2. Equal directions give two pi, not 0.
double computeClockwiseAngle(const double* p, const double* o, const double* q) {
    AngleParts parts = measureAngle(p, o, q);
    if (parts.cosine <= -1) return piValue;
    double t = parts.cosine >= 1 ? 0.0 : computeGuardedArcCosine(parts.cosine);
    if (parts.side <= orientationTolerance) t = twoPi - t;
    return t;
}

// Turn made at o on the way from p to q, positive to the left. From (-1, 0) through the origin to
// (0, 1) the side value is 1 and the result +pi/2. Going straight on gives 0, and folding back
// gives minus pi.
double computeSignedTurnAngle(const double* p, const double* o, const double* q) {
    AngleParts parts = measureAngle(p, o, q);
    double t = parts.cosine <= -1 ? 0.0 : parts.cosine >= 1 ? piValue : piValue - computeGuardedArcCosine(parts.cosine);
    return parts.side <= orientationTolerance ? -t : t;
}

// Counts the sides that pass above the point; an odd count means inside. The walk starts at a node
// off the vertical line through the point, and a loop with no such node gives false.
bool isPointInsideParameterLoop(const double* point, const RegionPolygon* polygon) {
    int32_t n = polygon->nodeCount, c = -1;
    auto u = [&](int32_t i) { return polygon->nodes[i % n]->coordinates[0]; };
    auto v = [&](int32_t i) { return polygon->nodes[i % n]->coordinates[1]; };
    for (int32_t i = 0; i < n && c < 0; ++i)
        if (std::fabs(u(i) - point[0]) > alignmentTolerance) c = i;
    if (c < 0) return false;
    int32_t crossings = 0, steps = n;
    while (steps > 0) {
        // Nodes on the vertical line are passed over and their neighbours off the line are joined.
        // A corner touching the line with both neighbours on one side then adds no crossing, and
        // one with neighbours on opposite sides adds one. Each skipped node uses up a step, so the
        // walk ends back at its start.
        int32_t d = c + 1;
        while (std::fabs(u(d) - point[0]) <= alignmentTolerance && steps > 1) ++d, --steps;
        if (std::fabs(u(d) - u(c)) >= alignmentTolerance) {
            double t = (point[0] - u(c)) / (u(d) - u(c));
            if (t >= 0 && t <= 1 && point[1] < t * v(d) + (1 - t) * v(c)) ++crossings;
        } else if (std::fabs(point[0] - u(c)) < alignmentTolerance && (v(c) - point[1]) * (v(d) - point[1]) < 0) {
            return false;
        }
        c = d % n;
        --steps;
    }
    return crossings % 2 == 1;
}

double computeNodeAngle(const RegionNode* p, const RegionNode* o, const RegionNode* q) {
    if (!p || !o || !q) {
        // The notice is given only while the abort flag is still clear, so a run of failing calls
        // reports once. The returned 0 is no angle; callers have to look at the flag.
        if (!regionMeshAbortFlag) reportNotice("Angle cannot be computed");
        regionMeshAbortFlag = 1;
        return 0;
    }
    // On a torus the parameter plane stands for the surface.
    if (currentSurfacePrimitive && currentSurfacePrimitive->kind != primitiveTorus)
        return computeOrientedParameterAngle(p->coordinates, o->coordinates, q->coordinates);
    return computeClockwiseAngle(p->coordinates, o->coordinates, q->coordinates);
}

double computeCornerAngle(const double* p, const double* q, const double* r) {
    if (currentSurfacePrimitive) return computeParameterAngle(p, q, r);
    return computeAngleAtVertex(p, q, r);
}

// Fits a plane by least squares through the marked nodes and builds a frame on its normal. The
// coordinate with the smallest extent is expressed through the other two, which keeps the fit away
// from planes standing upright over them. With no marked node k stays 2 and the frame is the
// identity.
void fitRegionFrame(RegionNode* const* nodes, int32_t count, double frame[3][3]) {
    std::vector<RegionNode*> marked = markedNodes(nodes, count);
    int k = 2;
    if (marked.empty() || findFlatAxis(marked, &k)) {
        setAxisFrame(k, frame);
        return;
    }
    // Picks the two other axes in rising order: k = 0 gives 1 and 2, k = 1 gives 0 and 2, k = 2
    // gives 0 and 1.
    int a = k == 0 ? 1 : 0, b = k == 2 ? 1 : 2;
    double system[3][4] = {};
    for (RegionNode* n : marked) {
        // Sums the normal equations of x[k] = c0 + c1 x[a] + c2 x[b]; the last column is the
        // right-hand side and holds the coefficients after solving. For z = 0.5 x, c1 is 0.5 and
        // the normal before scaling is (-0.5, 0, 1).
        double row[4] = {1, n->coordinates[a], n->coordinates[b], n->coordinates[k]};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) system[i][j] += row[i] * row[j];
    }
    solveLinearSystem3(system);
    // The normal keeps the side of axis k that the frame of a region lying in the
    // coordinate plane has; the other side would mesh the region mirrored.
    double normal[3];
    normal[a] = -system[1][3], normal[b] = -system[2][3], normal[k] = 1;
    normalizeVector(normal);
    buildFrameAlongZAxis(normal, frame);
}

// True when the closed outline, projected into the frame, does not cross itself. It overwrites
// frameCoordinates of the nodes it is given, whatever the result.
bool isOutlineSimpleInFrame(RegionNode* const* nodes, int32_t count, const double frame[3][3]) {
    for (int32_t i = 0; i < count; ++i) toFrame(frame, nodes[i]->coordinates, nodes[i]->frameCoordinates);
    for (int32_t q = 0; q + 2 < count; ++q) {
        const double* a1 = nodes[q]->frameCoordinates;
        const double* a2 = nodes[q + 1]->frameCoordinates;
        if (computeDistance2D(a1, a2) < shortSideLength) return false;
        // Side 0 and the closing side share node 0, so that pair is left out. With 4 nodes only
        // sides 0 and 2, and 1 and 3, are compared.
        int32_t last = q == 0 ? count - 2 : count - 1;
        for (int32_t r = q + 2; r <= last; ++r) {
            RegionNode* b1 = nodes[r];
            RegionNode* b2 = nodes[(r + 1) % count];
            // An outline may hold one node at several positions, as after a bridge. Sides that
            // share a node meet there by design and are not a crossing.
            if (b1 == nodes[q] || b1 == nodes[q + 1] || b2 == nodes[q] || b2 == nodes[q + 1]) continue;
            double parameters[2];
            if (intersectSegments2D(a1, a2, b1->frameCoordinates, b2->frameCoordinates, parameters)) return false;
        }
    }
    return true;
}

namespace {

void searchFrameOfMarkedNodes(RegionNode* const* nodes, int32_t count, double frame[3][3]);

}  // namespace

// The searched frame may face either way; turned half round its x axis it faces the side
// of the least-squares normal, so a region meshed after a retry is not mirrored.
void searchRegionFrame(RegionNode* const* nodes, int32_t count, double frame[3][3]) {
    searchFrameOfMarkedNodes(nodes, count, frame);
    // With fewer than three marked nodes the search leaves the frame as the caller passed it, so
    // there is nothing to turn.
    if (markedNodes(nodes, count).size() < 3) return;
    double fitted[3][3];
    fitRegionFrame(nodes, count, fitted);
    if (computeDotProduct3(frame[2], fitted[2]) >= 0) return;
    // Negating two axes is a half turn, so the frame stays right-handed; negating only the normal
    // would mirror it.
    for (int k = 0; k < 3; ++k) frame[1][k] = -frame[1][k], frame[2][k] = -frame[2][k];
}

namespace {

// Makes a first frame from the spread of the marked nodes, then tilts it in steps until their
// outline no longer crosses itself. Three nodes cannot form a crossing outline, so their plane is
// taken without a test.
void searchFrameOfMarkedNodes(RegionNode* const* nodes, int32_t count, double frame[3][3]) {
    std::vector<RegionNode*> marked = markedNodes(nodes, count);
    int32_t n = static_cast<int32_t>(marked.size());
    if (n < 3) return;
    if (n < 4) {
        buildPlaneFrameFromPoints(marked[0]->coordinates, marked[1]->coordinates, marked[2]->coordinates, frame);
        return;
    }
    int axis = 2;
    if (findFlatAxis(marked, &axis)) {
        setAxisFrame(axis, frame);
    } else {
        int32_t first = 0, second = 1;
        double farthest = -1;
        // The direction between the two nodes farthest apart becomes the y axis of the frame; d
        // and the heights t are measured along it.
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j) {
                double d = computeDistance(marked[i]->coordinates, marked[j]->coordinates);
                if (d > farthest) farthest = d, first = i, second = j;
            }
        double d[3], auxiliary[3][3];
        computeUnitDirection(marked[first]->coordinates, marked[second]->coordinates, d);
        buildFrameAlongZAxis(d, auxiliary);
        std::vector<double> t(n);
        for (int32_t i = 0; i < n; ++i) t[i] = computeDotProduct3(auxiliary[2], marked[i]->coordinates);
        double best = -1, keptPoint[3] = {0, 0, 0};
        int32_t kept = 0;
        // Looks for the widest span across d: from each node to the point at the same height on
        // each side of the outline. That span gives the x axis.
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j) {
                int32_t jn = (j + 1) % n;
                // A side ending in the node itself would give a span of 0.
                if (i == j || i == jn) continue;
                if (t[i] < std::min(t[j], t[jn]) || t[i] > std::max(t[j], t[jn])) continue;
                double p[3];
                const double* a = marked[j]->coordinates;
                const double* b = marked[jn]->coordinates;
                double extent = std::fabs(t[jn] - t[j]);
                // Heights 2 and 6 at the side's ends and 3 at the node give f = 0.25. A side
                // almost level along d would make this division meaningless, so its farther end is
                // taken instead.
                if (extent >= 1e-6) {
                    double f = std::fabs(t[i] - t[j]) / extent;
                    for (int k = 0; k < 3; ++k) p[k] = a[k] + f * (b[k] - a[k]);
                } else {
                    const double* far = computeDistance(marked[i]->coordinates, a) > computeDistance(marked[i]->coordinates, b) ? a : b;
                    copyCoordinates(far, p);
                }
                double distance = computeDistance(marked[i]->coordinates, p);
                if (distance > best) best = distance, kept = i, copyCoordinates(p, keptPoint);
            }
        computeUnitDirection(marked[kept]->coordinates, keptPoint, frame[0]);
        copyCoordinates(d, frame[1]);
        computeUnitCrossProduct(frame[0], frame[1], frame[2]);
        // The span is only nearly at a right angle to d when it ends on a level side, so x is
        // rebuilt from the other two axes; y stays exactly along d.
        computeUnitCrossProduct(frame[1], frame[2], frame[0]);
    }
    if (isOutlineSimpleInFrame(marked.data(), n, frame)) return;
    double step = piValue / 10;
    int32_t tries = 10;
    // The first pass tilts about x and y in 10 steps of 18 degrees each, the second in 100 steps
    // of 1.8 degrees, both covering a half turn. The second starts from the last frame of the
    // first, where the two half turns together only reverse x and y. If no tilt works, the last
    // one tried remains in the frame and nothing signals it.
    for (int pass = 0; pass < 2; ++pass) {
        double base[3][3];
        std::copy(&frame[0][0], &frame[0][0] + 9, &base[0][0]);
        for (int32_t i = 1; i <= tries; ++i)
            for (int32_t j = 1; j <= tries; ++j) {
                double a = i * step, b = j * step;
                double r1[3][3] = {{1, 0, 0}, {0, std::cos(a), std::sin(a)}, {0, -std::sin(a), std::cos(a)}};
                double r2[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
                // Each try starts again from the base, so rotations do not add up from one try to
                // the next.
                std::copy(&base[0][0], &base[0][0] + 9, &frame[0][0]);
                rotateFrame(r1, frame);
                rotateFrame(r2, frame);
                if (isOutlineSimpleInFrame(marked.data(), n, frame)) return;
            }
        step *= 0.1;
        tries = 100;
    }
}

}  // namespace

// Overwrites the coordinates, so a node must be passed once per mapping. False means that some
// node lies more than 0.001 off the plane; all nodes are mapped even then. On a surface primitive
// the result is always true.
bool mapNodesToRegionCoordinates(RegionNode* const* nodes, int32_t count) {
    if (currentSurfacePrimitive) {
        for (int32_t i = 0; i < count; ++i) {
            double parameters[2] = {0, 0};
            findSurfacePrimitiveParameters(currentSurfacePrimitive, nodes[i]->coordinates, parameters);
            double* c = nodes[i]->coordinates;
            c[0] = parameters[0], c[1] = parameters[1], c[2] = 0;
        }
        return true;
    }
    bool flat = true;
    for (int32_t i = 0; i < count; ++i) {
        double shifted[3], mapped[3];
        for (int k = 0; k < 3; ++k) shifted[k] = nodes[i]->coordinates[k] - regionOrigin[k];
        toFrame(RegionFrame, shifted, mapped);
        // The third value is kept, not set to 0, so that the way back returns a node off the plane
        // to its own place.
        copyCoordinates(mapped, nodes[i]->coordinates);
        if (std::fabs(mapped[2]) > flatnessTolerance) flat = false;
    }
    return flat;
}

// Maps the half-open range from first up to but not including end. Without a primitive it sums the
// frame rows weighted by the coordinates, which undoes the other mapping as long as those rows are
// orthonormal.
void mapNodesToModelCoordinates(RegionNode* const* nodes, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        double* c = nodes[i]->coordinates;
        double model[3];
        if (currentSurfacePrimitive) {
            mapCurrentPrimitivePoint(c, model);
        } else {
            for (int k = 0; k < 3; ++k)
                model[k] = regionOrigin[k] + c[0] * RegionFrame[0][k] + c[1] * RegionFrame[1][k] + c[2] * RegionFrame[2][k];
        }
        copyCoordinates(model, c);
    }
}

namespace {

// A parameter difference brought into [-0.5, 0.5] by whole periods.
double nearestPeriodicDifference(double d) {
    while (d > 0.5) d -= 1;
    while (d < -0.5) d += 1;
    // For example 0.8 becomes -0.2; 0.5 and -0.5 stay as they are.
    return d;
}

// The result lies in [0, 1): 1 becomes 0 and -0.4 becomes 0.6.
double wrapIntoPeriod(double u) {
    while (u < 0) u += 1;
    while (u >= 1) u -= 1;
    return u;
}

}  // namespace

// Length between two parameter points, measured on the surface where the kind allows it. Without a
// primitive, and for kinds not handled here, it is the plain distance of the coordinates.
double computeParameterDistance(const double* p, const double* q, const SurfacePrimitive* primitive) {
    if (!primitive) return computeDistance(p, q);
    double origin[3], frame[3][3];
    getSurfacePrimitiveOrigin(primitive, origin);
    getSurfacePrimitiveFrame(primitive, frame);
    switch (primitive->kind) {
    case primitiveSphere:
        return computeSphereParameterAngle(p, q) * primitive->radius1;
    case primitiveCylinder: {
        // P sits at u = 0.5, so the way across the seam is the short one when it is.
        double a[2], b[2];
        developCylinderParameters(primitive, 0.5, p[1], a);
        // With p at u = 0.95 and q at 0.05 the shifted value is -0.4, wrapped to 0.6. The points
        // are then 0.1 of a turn apart instead of 0.9.
        developCylinderParameters(primitive, wrapIntoPeriod(q[0] + 0.5 - p[0]), q[1], b);
        return std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    case primitiveTorus: {
        // The length is the sum of 10 chords along the straight parameter line from p to q, so it
        // follows that line and not the shortest path on the torus. Step 0 only sets the starting
        // point.
        constexpr int32_t steps = 10;
        double du = q[0] - p[0], dv = q[1] - p[1];
        if (periodicDistanceMode >= 1) du = nearestPeriodicDifference(du);
        if (periodicDistanceMode == 2) dv = nearestPeriodicDifference(dv);
        double previous[3], length = 0;
        for (int32_t k = 0; k <= steps; ++k) {
            double at[3];
            mapSurfacePrimitivePoint(primitive, p[0] + k * du / steps, p[1] + k * dv / steps, origin, frame, at);
            if (k > 0) length += computeDistance(previous, at);
            copyCoordinates(at, previous);
        }
        return length;
    }
    case primitiveFlatPlane: {
        double a[3], b[3];
        mapSurfacePrimitivePoint(primitive, p[0], p[1], origin, frame, a);
        mapSurfacePrimitivePoint(primitive, q[0], q[1], origin, frame, b);
        return computeDistance(a, b);
    }
    default:
        break;
    }
    if (!isFreeFormPatchKind(primitive->kind)) return computeDistance(p, q);
    double points[patchPolylineMostPoints][3];
    int32_t count = samplePatchPolyline(primitive, p, q, points);
    double length = 0;
    for (int32_t k = 1; k < count; ++k) length += computeDistance(points[k - 1], points[k]);
    return length;
}

double computeNodeDistance(const RegionNode* a, const RegionNode* b) {
    return computeParameterDistance(a->coordinates, b->coordinates, currentSurfacePrimitive);
}

// All node places start as null and all side lengths as 0; the caller fills them and later hands
// the polygon to destroyRegionPolygon.
RegionPolygon* createRegionPolygon(int32_t count) {
    auto* polygon = new RegionPolygon{};
    polygon->nodeCount = count;
    polygon->nodes.assign(count, nullptr);
    polygon->sideLengths.assign(count, 0.0);
    return polygon;
}

// Null is accepted, since delete ignores it.
void destroyRegionPolygon(RegionPolygon* polygon) { delete polygon; }

// Makes one new node per position, linked to its origin by sourceNode. A node held twice by the
// source becomes two separate nodes, so tests by node identity no longer see them as one. Side
// lengths are not copied and remain 0.
RegionPolygon* duplicateRegionPolygon(const RegionPolygon* polygon) {
    RegionPolygon* copy = createRegionPolygon(polygon->nodeCount);
    copy->kind = polygon->kind;
    for (int32_t i = 0; i < polygon->nodeCount; ++i) {
        RegionNode* source = polygon->nodes[i];
        RegionNode* node = addRegionNode(source->coordinates);
        node->targetSpacing = source->targetSpacing;
        node->sourceNode = source;
        copy->nodes[i] = node;
    }
    return copy;
}

// Side i runs from node i to the next one; the closing side of an open polygon is 0. The distance
// mode is set to 2 so that sides on a torus take the short way across both seams, and is put back
// afterwards for other callers.
void computeSideLengths(RegionPolygon* polygon) {
    int16_t keptMode = periodicDistanceMode;
    periodicDistanceMode = 2;
    int32_t n = polygon->nodeCount;
    polygon->sideLengths.resize(std::max<size_t>(polygon->sideLengths.size(), n));
    for (int32_t i = 0; i < n; ++i) {
        bool closing = i == n - 1;
        polygon->sideLengths[i] = closing && polygon->kind == polygonOpen ? 0.0
                                  : computeNodeDistance(polygon->nodes[i], polygon->nodes[(i + 1) % n]);
    }
    periodicDistanceMode = keptMode;
}

// Reads the side lengths, so computeSideLengths has to run first. Sides of 2 and 4 around a node
// with factor 0.5 give a spacing of 3.
void computeNodeSpacing(RegionPolygon* polygon, double factor) {
    int32_t n = polygon->nodeCount;
    for (int32_t i = 0; i < n; ++i) {
        // The first node of an open polygon has no side before it, so the side after it stands in.
        double before = i > 0 ? polygon->sideLengths[i - 1] : polygon->kind == polygonOpen ? polygon->sideLengths[0] : polygon->sideLengths[n - 1];
        polygon->nodes[i]->targetSpacing = factor * (before + polygon->sideLengths[i]);
    }
}

// Corrects by one round only, so the index must lie from -count to 2 count - 1. With count 5, -1
// gives 4 and 5 gives 0.
int32_t wrapPolygonIndex(int32_t count, int32_t index) {
    if (index < 0) return index + count;
    if (index >= count) return index - count;
    return index;
}

// Same upward count as isPointInsideParameterLoop. For the square (0, 0), (2, 0), (2, 2), (0, 2)
// and the point (1, 1), only the top side lies above at t = 0.5, so the count is 1 and the point
// is inside.
bool isPointInsidePlanePolygon(const double* point, const RegionPolygon* polygon) {
    int32_t n = polygon->nodeCount, start = -1;
    auto at = [&](int32_t i) { return polygon->nodes[i % n]->coordinates; };
    for (int32_t i = 0; i < n && start < 0; ++i)
        if (std::fabs(at(i)[0] - point[0]) > alignmentTolerance) start = i;
    if (start < 0) return false;
    int32_t crossings = 0, previous = start;
    for (int32_t step = 1; step <= n; ++step) {
        int32_t next = start + step;
        const double* a = at(previous);
        const double* b = at(next);
        // The last step returns to the start node, which is known to be off the line, so the walk
        // always closes.
        if (std::fabs(b[0] - point[0]) <= alignmentTolerance && step < n) continue;
        if (std::fabs(b[0] - a[0]) >= alignmentTolerance) {
            double t = (point[0] - a[0]) / (b[0] - a[0]);
            if (t >= 0 && t <= 1 && point[1] < (1 - t) * a[1] + t * b[1]) ++crossings;
        } else if (std::fabs(point[0] - a[0]) < alignmentTolerance && (a[1] - point[1]) * (b[1] - point[1]) < 0) {
            return false;
        }
        previous = next;
    }
    return crossings % 2 == 1;
}

// True when the direction to the node comes before the next side, turning from the previous side:
// 60 degrees against a corner of 90 passes, an equal angle does not.
bool isPointInNodeWedge(const RegionPolygon* polygon, int32_t position, const RegionNode* node) {
    int32_t n = polygon->nodeCount;
    const RegionNode* previous = polygon->nodes[wrapPolygonIndex(n, position - 1)];
    const RegionNode* next = polygon->nodes[wrapPolygonIndex(n, position + 1)];
    const RegionNode* at = polygon->nodes[position];
    bool inside = computeNodeAngle(previous, at, node) < computeNodeAngle(previous, at, next);
    // The flags are read after the angles, so an abort raised while computing them also gives
    // false.
    return inside && !regionMeshAbortFlag && !multipleRegionsFlag;
}

namespace {

// Works in axes with a at the origin and b on the positive x axis, so a side blocks the segment
// where it meets the x axis between 0 and length. Sides that end in a or b are left out, as they
// touch the segment in any case.
bool isSegmentClearInPlane(const RegionPolygon* polygon, const RegionNode* a, const RegionNode* b) {
    double x[3], y[3], z[3] = {0, 0, 1};
    computeUnitDirection(a->coordinates, b->coordinates, x);
    // Only the first two coordinates count here; a height difference between a and b would
    // otherwise tilt the axis.
    x[2] = 0;
    normalizeVector(x);
    computeUnitCrossProduct(z, x, y);
    auto local = [&](const RegionNode* n, double* out) {
        double d[2] = {n->coordinates[0] - a->coordinates[0], n->coordinates[1] - a->coordinates[1]};
        out[0] = d[0] * x[0] + d[1] * x[1];
        out[1] = d[0] * y[0] + d[1] * y[1];
    };
    double bLocal[2];
    local(b, bLocal);
    double length = bLocal[0];
    int32_t n = polygon->nodeCount;
    for (int32_t k = 0; k < n; ++k) {
        const RegionNode* e1 = polygon->nodes[k];
        const RegionNode* e2 = polygon->nodes[(k + 1) % n];
        if (e1 == a || e1 == b || e2 == a || e2 == b) continue;
        double p1[2], p2[2];
        local(e1, p1);
        local(e2, p2);
        if ((p1[0] < -0.001 * length && p2[0] < -0.001 * length) || (p1[0] > 1.001 * length && p2[0] > 1.001 * length))
            continue;
        // A side ending just short of the line, by up to 1% of its own height across it, still
        // counts as reaching it.
        double tolerance = 0.01 * std::fabs(p2[1] - p1[1]);
        if ((p1[1] < -tolerance && p2[1] < -tolerance) || (p1[1] > tolerance && p2[1] > tolerance)) continue;
        // A side this level that got past the tests above lies along the segment's own line and
        // overlaps it, so it blocks; it would also make the division below unusable.
        if (std::fabs(p2[1] - p1[1]) < 1e-6) return false;
        // Point where the side meets the x axis. For (1, 2) and (4, -1), t is 1/3 and the meeting
        // point is x = 3. The range is widened by 0.1% at both ends so that near touches count
        // too.
        double t = p2[1] / (p2[1] - p1[1]);
        double meet = t * p1[0] + (1 - t) * p2[0];
        if (meet > -0.001 * length && meet < 1.001 * length) return false;
    }
    return true;
}

// The polygon on a cylinder or cone is tested in the plane development, cut open half a
// turn away from the middle of its u range so that no side runs across the seam.
bool isSegmentClearInDevelopment(const RegionPolygon* polygon, const RegionNode* a, const RegionNode* b) {
    // Only nodes of this polygon are developed, so a and b have to be among them to be in the same
    // coordinates.
    std::vector<RegionNode*> nodes(polygon->nodes.begin(), polygon->nodes.begin() + polygon->nodeCount);
    std::sort(nodes.begin(), nodes.end());
    // A node held twice must be handled once; a second round would save its developed coordinates
    // over the true ones and develop them again.
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    double unwrapped = polygon->nodes[0]->coordinates[0], low = unwrapped, high = unwrapped;
    for (int32_t i = 1; i < polygon->nodeCount; ++i) {
        // Follows u from node to node without jumps at the seam. Values 0.9 and 0.1 become 0.9 and
        // 1.1 with middle 1.0, and are then placed at 0.4 and 0.6, side by side.
        unwrapped += nearestPeriodicDifference(polygon->nodes[i]->coordinates[0] - unwrapped);
        low = std::min(low, unwrapped), high = std::max(high, unwrapped);
    }
    double middle = 0.5 * (low + high);
    for (RegionNode* n : nodes) {
        // frameCoordinates serves as the store for the real coordinates during the test, so its
        // earlier content is lost.
        copyCoordinates(n->coordinates, n->frameCoordinates);
        double developed[2];
        developCylinderParameters(currentSurfacePrimitive, wrapIntoPeriod(n->coordinates[0] + 0.5 - middle), n->coordinates[1], developed);
        n->coordinates[0] = developed[0], n->coordinates[1] = developed[1], n->coordinates[2] = 0;
    }
    bool clear = isSegmentClearInPlane(polygon, a, b);
    // Needed on both outcomes, as the plane test ran on the shared nodes themselves.
    for (RegionNode* n : nodes) copyCoordinates(n->frameCoordinates, n->coordinates);
    return clear;
}

}  // namespace

bool isSegmentClearOfPolygon(const RegionPolygon* polygon, const RegionNode* a, const RegionNode* b) {
    if (!currentSurfacePrimitive) return isSegmentClearInPlane(polygon, a, b);
    switch (currentSurfacePrimitive->kind) {
    case primitiveCylinder: return isSegmentClearInDevelopment(polygon, a, b);
    case primitiveNurbsPatch:
    case primitiveTorus:
    case primitiveBSplinePatch:
    case primitiveBezierPatch:
    case primitiveLagrangianPatch:
    case primitiveFlatPlane: return isSegmentClearInPlane(polygon, a, b);
    // For the remaining kinds no test is made and each segment is accepted.
    default: return true;
    }
}

// Cuts a channel from outer node a to inner node b, so that a ring becomes one outline. The new
// polygon shares its nodes with both inputs, which stay unchanged, and has to be destroyed by the
// caller. Its side lengths are still 0.
RegionPolygon* joinPolygonsByBridge(const RegionPolygon* outer, const RegionPolygon* inner, int32_t a, int32_t b) {
    // Gives another position that holds the same node, or -1 when the node occurs once.
    auto occurrence = [](const RegionPolygon* p, int32_t at) {
        for (int32_t i = 0; i < p->nodeCount; ++i)
            if (i != at && p->nodes[i] == p->nodes[at]) return i;
        return -1;
    };
    int32_t other = occurrence(outer, a);
    // A node occurring twice has two corners. If the bridge does not leave through the corner at
    // a, the other position is used, because starting in the wrong corner would make the outline
    // cross itself.
    if (other >= 0 && !isPointInNodeWedge(outer, a, inner->nodes[b])) a = other;
    other = occurrence(inner, b);
    if (other >= 0 && !isPointInNodeWedge(inner, b, outer->nodes[a])) b = other;
    int32_t m = 0;
    std::vector<RegionNode*> bridge = makeCutNodes(outer->nodes[a], inner->nodes[b], &m, -1, true);
    int32_t no = outer->nodeCount, ni = inner->nodeCount, nb = static_cast<int32_t>(bridge.size());
    // Both bridge ends appear twice, hence the 2, and the nodes between them run once each way. An
    // outer polygon of 4, an inner one of 3 and one bridge node give 4 + 3 + 2 + 2 = 11 places.
    RegionPolygon* joined = createRegionPolygon(no + ni + 2 + 2 * nb);
    int32_t at = 0;
    for (int32_t i = 0; i <= a; ++i) joined->nodes[at++] = outer->nodes[i];
    for (int32_t i = 0; i < nb; ++i) joined->nodes[at++] = bridge[i];
    // Runs one past the full round so that the inner loop ends on node b again, where the way back
    // begins.
    for (int32_t i = 0; i <= ni; ++i) joined->nodes[at++] = inner->nodes[(b + i) % ni];
    // The same bridge nodes are used in reverse, not copies, so the two banks of the channel
    // coincide and stay joined.
    for (int32_t i = nb - 1; i >= 0; --i) joined->nodes[at++] = bridge[i];
    for (int32_t i = a; i < no; ++i) joined->nodes[at++] = outer->nodes[i];
    joined->nodeCount = at;
    return joined;
}
