// Embedded bar construction: the bar's axis is cut at the edges of surface hosts or
// the faces of volume hosts, in bar-local coordinates (x along the bar from its first
// node); the pieces are sorted, their gaps closed between hosts that share a side,
// and each piece's ends located in its host.
// A surface host of a three-dimensional model is cut in its own plane, which must hold
// the bar's axis: a bar that only pierces it has no length inside it.
// LEAST: quadratic volume hosts are cut at their corner planes.
#include "attributes/records/embedded_bars.h"

#include "analysis/drivers/analysis_progress.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/element_faces.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/cursors.h"
#include "platform/memory_blocks.h"
#include "platform/progress_panel.h"
#include "platform/window_wrappers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// The table owns its records: appendEmbeddedBarRecord adds them and discardAllEmbeddedBars frees
// them. Growing the table may move it, so don't keep a copy of this pointer across an append.
EmbeddedBarRecord** embeddedBars = nullptr;
int32_t embeddedBarCount = 0;
// Starts at 1 because nothing is built yet; buildAllEmbeddedBars clears it and
// discardAllEmbeddedBars sets it again.
uint8_t embeddedBarsStale = 1;

namespace {

// Natural-coordinate slack of the inside tests, and the rounding of crossing values.
constexpr double insideSlack = 1e-5, mergeFraction = 1e-4, pieceTolerance = 1e-6;

// A stretch of the bar inside one host, given as distances from the bar's first node.
struct HostSegment {
    double start, end;
    Element* host;
};

// Rigid frame of the bar. The origin holds the negated projections of the first node on the axes,
// so that node gets local coordinates 0, 0, 0. For a bar along x from (2, 0, 0), origin[0] is -2
// and the model point (5, 0, 0) has local x 3.
struct BarFrame {
    double origin[3], axes[3][3];
    double local(const double* x, int axis) const {
        return origin[axis] + axes[axis][0] * x[0] + axes[axis][1] * x[1] + axes[axis][2] * x[2];
    }
    // The model point at distance s along the bar.
    void point(double s, double out[3]) const {
        // Inverts local() for y = z = 0 by using the transposed axes, which holds only while they
        // are orthonormal. In the example above, s = 3 gives (3 + 2) along x, which is 5 again.
        for (int i = 0; i < 3; ++i) out[i] = (s - origin[0]) * axes[0][i] - origin[1] * axes[1][i] - origin[2] * axes[2][i];
    }
};

bool isVolumeHost(const Element* element) { return isSolidShapeCode(element->shapeCode); }

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The plane of a surface element in a three-dimensional model: its first corner, two
// in-plane unit axes (u along its first side) and the unit normal (Newell's, round its
// nodes), and its size; false when the element has no area.
struct HostPlane {
    double corner[3], u[3], v[3], normal[3], size;
};
bool hostPlaneOf(const Element* element, HostPlane* plane) {
    // The nodes go round the element, corners and mid-sides in turn.
    int16_t corners = element->nodeCount;
    if (corners < 3) return false;
    double normal[3] = {0, 0, 0}, size = 0.0;
    for (int16_t k = 0; k < corners; ++k) {
        const double* a = element->nodes[k]->coordinates;
        const double* b = element->nodes[(k + 1) % corners]->coordinates;
        // Each side adds its share, so no single corner decides the direction and a slightly
        // warped element still gets a mean normal. The summed vector is twice the area long.
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        double side[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        size = std::fmax(size, std::sqrt(dot(side, side)));
    }
    double length = std::sqrt(dot(normal, normal));
    const double* first = element->nodes[0]->coordinates;
    const double* second = element->nodes[1]->coordinates;
    double u[3] = {second[0] - first[0], second[1] - first[1], second[2] - first[2]};
    double side = std::sqrt(dot(u, u));
    // The area is compared with the square of the longest side, which makes the test independent
    // of the model's length unit: with a longest side of 2, the limit is 4e-12.
    if (length <= 1e-12 * size * size || side <= 0.0) return false;
    for (int i = 0; i < 3; ++i) {
        plane->corner[i] = first[i];
        plane->normal[i] = normal[i] / length;
        plane->u[i] = u[i] / side;
    }
    const double *m = plane->normal, *a = plane->u;
    // Normal cross u, which completes a right-handed set of unit axes.
    plane->v[0] = m[1] * a[2] - m[2] * a[1];
    plane->v[1] = m[2] * a[0] - m[0] * a[2];
    plane->v[2] = m[0] * a[1] - m[1] * a[0];
    plane->size = size;
    return true;
}

// Surface elements of three-dimensional models lie in planes of their own.
bool isSpatialSurfaceHost(const Element* element) {
    return !isVolumeHost(element) && analysisSettings.analysisDimension == 3;
}

// The point's coordinates in the host's own plane; false when it lies off that plane.
bool inHostPlane(const HostPlane& plane, const double* x, double out[2]) {
    double d[3] = {x[0] - plane.corner[0], x[1] - plane.corner[1], x[2] - plane.corner[2]};
    // The allowed distance grows with the element: 1e-5 of its longest side, so 2e-5 for a side of
    // 2.
    if (std::fabs(dot(d, plane.normal)) > insideSlack * plane.size) return false;
    out[0] = dot(d, plane.u);
    out[1] = dot(d, plane.v);
    return true;
}

// Solves x(natural) = point by Newton steps over the element's model coordinates (a
// surface element of a three-dimensional model over its coordinates in its own plane).
bool locate(const Element* element, const double modelPoint[3], double natural[3]) {
    // Success does not mean the point lies in the element: for a point outside, the natural
    // coordinates merely leave their range, and insideNatural has to judge them. Every surface
    // host uses the plane stress shape functions, since only its geometry matters here.
    bool volume = isVolumeHost(element);
    int16_t type = volume ? elementSolid : elementPlaneStress;
    int16_t n = element->nodeCount, dim = volume ? 3 : 2;
    std::vector<std::array<double, 3>> nodes((size_t)n);
    double point[3] = {modelPoint[0], modelPoint[1], modelPoint[2]};
    for (int16_t k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) nodes[(size_t)k][(size_t)i] = element->nodes[k]->coordinates[i];
    // After this branch both the point and the nodes are in plane coordinates, so the
    // two-dimensional solution below also serves tilted elements. Converting only one of them
    // would mix two systems.
    if (isSpatialSurfaceHost(element)) {
        HostPlane plane;
        if (!hostPlaneOf(element, &plane) || !inHostPlane(plane, modelPoint, point)) return false;
        for (int16_t k = 0; k < n; ++k) {
            double flat[2];
            // Quadratic sides off the plane are not flat hosts.
            if (!inHostPlane(plane, element->nodes[k]->coordinates, flat)) return false;
            nodes[(size_t)k] = {flat[0], flat[1], 0.0};
        }
    }
    // The iteration starts inside or on the element. A node count of 6 is a triangle for a surface
    // but a wedge for a volume, which is why the kind of host is tested along with the count.
    bool simplex = volume ? (n == 4 || n == 10) : (n == 3 || n == 6);
    double xi[3] = {simplex ? 0.25 : 0.0, simplex ? 0.25 : 0.0, simplex ? 0.25 : 0.0};
    if (!volume && simplex) xi[0] = xi[1] = 1.0 / 3.0, xi[2] = 0.0;
    if (!volume) xi[2] = 0.0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        ShapeFunctionRecord record;
        if (!evaluateShapeFunctionsByType(type, n, xi, 0, &record)) return false;
        double r[3] = {0, 0, 0}, J[3][3] = {};
        for (int16_t k = 0; k < n; ++k)
            for (int i = 0; i < dim; ++i) {
                r[i] += record.entries[k][0] * nodes[(size_t)k][(size_t)i];
                // J[i][j] is the derivative of model coordinate i by natural coordinate j.
                for (int j = 0; j < dim; ++j) J[i][j] += record.entries[k][1 + j] * nodes[(size_t)k][(size_t)i];
            }
        // From here r is the remaining distance from the current position to the target.
        for (int i = 0; i < dim; ++i) r[i] = point[i] - r[i];
        double delta[3] = {0, 0, 0};
        if (dim == 2) {
            double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
            // A singular Jacobian, as in a collapsed element, ends the search before the division.
            if (det == 0.0) return false;
            delta[0] = (J[1][1] * r[0] - J[0][1] * r[1]) / det;
            delta[1] = (J[0][0] * r[1] - J[1][0] * r[0]) / det;
        } else {
            double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                         J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
            if (det == 0.0) return false;
            // Cramer's rule: column c of the Jacobian is replaced by the remaining distance, and
            // the ratio of the determinants is the step in that coordinate.
            for (int c = 0; c < 3; ++c) {
                double M[3][3];
                std::memcpy(M, J, sizeof M);
                for (int i = 0; i < 3; ++i) M[i][c] = r[i];
                delta[c] = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                            M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                            M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) /
                           det;
            }
        }
        double step = 0.0;
        for (int i = 0; i < dim; ++i) xi[i] += delta[i], step = std::fmax(step, std::fabs(delta[i]));
        // For linear triangles and tetrahedra the mapping is linear, so the first step lands on
        // the answer up to rounding; distorted quadrilaterals and bricks need more.
        if (step < 1e-13) break;
    }
    for (int i = 0; i < 3; ++i) natural[i] = xi[i];
    return std::isfinite(xi[0]) && std::isfinite(xi[1]) && std::isfinite(xi[2]);
}

// Simplex coordinates must not be negative and must not sum to more than 1; the others run from -1
// to 1. Because of the slack, a point on a side shared by two elements counts as inside both, and
// finishRecord later removes the overlap this causes.
bool insideNatural(const Element* element, const double xi[3]) {
    int16_t n = element->nodeCount;
    auto within = [](double v) { return v >= -1.0 - insideSlack && v <= 1.0 + insideSlack; };
    if (isVolumeHost(element)) {
        if (n == 4 || n == 10)
            return xi[0] >= -insideSlack && xi[1] >= -insideSlack && xi[2] >= -insideSlack &&
                   1 - xi[0] - xi[1] - xi[2] >= -insideSlack;
        if (n == 6 || n == 15)
            return within(xi[2]) && xi[0] >= -insideSlack && xi[1] >= -insideSlack && 1 - xi[0] - xi[1] >= -insideSlack;
        if (n == 8 || n == 20) return within(xi[0]) && within(xi[1]) && within(xi[2]);
        return false;
    }
    if (n == 3 || n == 6) return xi[0] >= -insideSlack && xi[1] >= -insideSlack && 1 - xi[0] - xi[1] >= -insideSlack;
    if (n == 4 || n == 8) return within(xi[0]) && within(xi[1]);
    return false;
}

// Where the bar's axis crosses a triangle (bar-local points): 0 none, 1 inside, -1 on
// an edge; x receives the crossing.
constexpr int axisMissesTriangle = 0, axisCrossesInside = 1, axisCrossesEdge = -1;
// In bar-local coordinates the axis is the line y = z = 0, so the triangle is projected on the y-z
// plane and the origin is located in it. The same weights then interpolate x along the bar.
int intersectAxisWithTriangle(const double P[3][3], double L, double* x) {
    // Cheap rejection: a triangle wholly on one side of the axis in y or z cannot be crossed.
    for (int c = 1; c < 3; ++c) {
        double low = std::min({P[0][c], P[1][c], P[2][c]}), high = std::max({P[0][c], P[1][c], P[2][c]});
        double widen = 1e-9 * (high - low);
        if (low - widen > 0.0 || high + widen < 0.0) return 0;
    }
    double y1 = P[1][1] - P[0][1], z1 = P[1][2] - P[0][2], y2 = P[2][1] - P[0][1], z2 = P[2][2] - P[0][2];
    double twiceArea = y1 * z2 - y2 * z1;
    // A triangle seen edge-on from the bar projects to almost no area; it has no single crossing
    // point, and the division below would fail.
    if (std::fabs(twiceArea) <= 1e-6) return 0;
    // Area coordinates of the origin of the y-z plane.
    double a1 = ((-P[0][1]) * z2 - y2 * (-P[0][2])) / twiceArea;
    // Corners at (-1, -1), (2, -1) and (-1, 2) give a twice-area of 9 and weights of 3/9 each, so
    // the crossing is inside.
    double a2 = (y1 * (-P[0][2]) - (-P[0][1]) * z1) / twiceArea;
    double a0 = 1.0 - a1 - a2;
    int code = 0;
    // Weights within 1e-4 of zero count as an edge hit. The caller needs the difference, because
    // an edge may belong to two triangles of one face.
    if (a0 >= 1e-4 && a1 >= 1e-4 && a2 >= 1e-4) code = 1;
    else if (a0 >= -1e-4 && a1 >= -1e-4 && a2 >= -1e-4) code = -1;
    if (code == 0) return 0;
    *x = a0 * P[0][0] + a1 * P[1][0] + a2 * P[2][0];
    // Crossings before the first node or beyond the last one are dropped; both ends themselves
    // count.
    return *x >= 0.0 && *x <= L ? code : 0;
}

// Triangles of the faces of the volume hosts (node positions within the element). The
// quadratic faces list corners and mid-sides in turn: their corners span the face, which
// is flat for straight-sided elements.
void volumeFaceTriangles(int16_t n, std::vector<std::array<int16_t, 3>>* triangles, std::vector<int>* faceOf) {
    bool quadratic = n == 10 || n == 15 || n == 20;
    if (n != 4 && n != 6 && n != 8 && !quadratic) return;
    for (int16_t face = 0; face < elementFaceCount(n); ++face) {
        const int8_t* f = elementFaceNodes(n, face);
        int8_t corners[elementFaceNodeLimit];
        int count = 0;
        // Stepping by two over a quadratic face keeps its corners and leaves out the mid-side
        // nodes.
        for (int k = 0; k < elementFaceNodeLimit && f[k] >= 0; k += quadratic ? 2 : 1) corners[count++] = f[k];
        // A fan from the first corner: four corners give 0-1-2 and 0-2-3, which share the diagonal
        // 0-2.
        for (int k = 2; k < count; ++k) {
            triangles->push_back({corners[0], corners[k - 1], corners[k]});
            faceOf->push_back(face);
        }
    }
}

// Gathers every distance at which the bar may enter or leave the host, clips the sorted list to
// the bar, and keeps the intervals whose middle lies inside. Crossings may be repeated or
// superfluous at first; merging and the middle test sort them out.
void collectHostSegments(Element* host, const BarFrame& frame, double L, std::vector<HostSegment>* segments) {
    std::vector<double> crossings;
    double origin[3], end[3], natural[3];
    frame.point(0.0, origin);
    frame.point(L, end);
    // A bar end inside the host crosses no side there, so it is added as a boundary itself.
    if (isPointInsideElement(host, origin, natural)) crossings.push_back(0.0);
    if (isPointInsideElement(host, end, natural)) crossings.push_back(L);
    int16_t n = host->nodeCount;
    auto localOf = [&](int16_t k, double out[3]) {
        for (int a = 0; a < 3; ++a) out[a] = frame.local(host->nodes[k]->coordinates, a);
    };
    if (isVolumeHost(host)) {
        std::vector<std::array<int16_t, 3>> triangles;
        std::vector<int> faceOf;
        volumeFaceTriangles(n, &triangles, &faceOf);
        int skipFace = -1;
        for (size_t t = 0; t < triangles.size(); ++t) {
            // After an edge hit the rest of that face is skipped, since a hit on its diagonal
            // would be found again by the next triangle. One remembered face is enough because the
            // triangles of a face follow each other.
            if (faceOf[t] == skipFace) continue;
            double P[3][3], x;
            for (int v = 0; v < 3; ++v) localOf(triangles[t][v], P[v]);
            int code = intersectAxisWithTriangle(P, L, &x);
            if (code != 0) crossings.push_back(x);
            if (code == axisCrossesEdge) skipFace = faceOf[t];
        }
    } else {
        // Across the bar in the host's plane: bar-local y in plane models; in space the
        // direction normal x bar, once the host's plane is found to hold the bar's axis.
        double across[3] = {0.0, 1.0, 0.0};
        if (isSpatialSurfaceHost(host)) {
            HostPlane plane;
            if (!hostPlaneOf(host, &plane)) return;
            double normal[3], toStart[3];
            // The host's normal in bar-local axes; its first component tells how far the bar tilts
            // out of the plane.
            for (int a = 0; a < 3; ++a) normal[a] = dot(frame.axes[a], plane.normal);
            for (int a = 0; a < 3; ++a) toStart[a] = origin[a] - plane.corner[a];
            double lateral = std::hypot(normal[1], normal[2]);
            // The bar must run parallel to the plane and also start on it; either test alone would
            // accept a bar that pierces the plane or one that runs beside it. Once passed, the
            // normal is almost wholly lateral, so the divisions below are by nearly 1.
            if (std::fabs(normal[0]) > insideSlack || std::fabs(dot(toStart, plane.normal)) > insideSlack * plane.size)
                return;
            across[1] = normal[2] / lateral;
            across[2] = -normal[1] / lateral;
        }
        auto flatOf = [&](int16_t k, double out[3]) {
            double local[3];
            localOf(k, local);
            out[0] = local[0];
            out[1] = across[1] * local[1] + across[2] * local[2];
        };
        // Walks round the sides from node to node. A quadratic side is taken as two straight
        // halves, because its mid-side node stands between its corners in the list.
        for (int16_t k = 0; k < n; ++k) {
            double a[3], b[3];
            flatOf(k, a);
            flatOf((int16_t)((k + 1) % n), b);
            if ((a[0] < 0 && b[0] < 0) || (a[0] > L && b[0] > L) || (a[1] < -insideSlack && b[1] < -insideSlack) ||
                (a[1] > insideSlack && b[1] > insideSlack))
                continue;
            double dy = b[1] - a[1];
            if (std::fabs(dy) >= insideSlack) {
                // Where the side passes y = 0: from (1, -1) to (3, 1) this gives 1 + 1 * 2 / 2 =
                // 2. The value may lie beyond the bar's ends and is clipped below.
                crossings.push_back(a[0] - a[1] * (b[0] - a[0]) / dy);
            } else {
                // The side runs along the bar, so it gives both ends of the common stretch: a side
                // from -2 to 3 on a bar of length 10 adds 0 and 3.
                crossings.push_back(std::max(std::min(a[0], b[0]), 0.0));
                crossings.push_back(std::min(std::max(a[0], b[0]), L));
            }
        }
    }
    // A single crossing only touches the host and bounds no length.
    if (crossings.size() < 2) return;
    std::sort(crossings.begin(), crossings.end());
    // Of the crossings at or before the start only the last is kept, and it is moved to 0: -3, -1
    // and 4 become 0 and 4. The far end is treated in the same way.
    if (crossings.front() < 0.0) {
        if (crossings.back() <= 0.0) return;
        while (crossings.size() > 1 && crossings[1] <= 0.0) crossings.erase(crossings.begin());
        crossings.front() = 0.0;
    }
    if (crossings.back() > L) {
        if (crossings.front() >= L) return;
        while (crossings.size() > 1 && crossings[crossings.size() - 2] >= L) crossings.pop_back();
        crossings.back() = L;
    }
    // Crossings closer than 1e-4 of the bar length are one point found twice, for instance by two
    // faces at their common edge. On a bar of length 10 that is 0.001.
    std::vector<double> merged;
    for (double v : crossings)
        if (merged.empty() || v - merged.back() >= mergeFraction * L) merged.push_back(v);
    // Two neighbouring crossings can also enclose a stretch outside the host, as with a concave
    // quadrilateral, so the middle of each interval decides.
    for (size_t k = 0; k + 1 < merged.size(); ++k) {
        double middle[3];
        frame.point(0.5 * (merged[k] + merged[k + 1]), middle);
        if (isPointInsideElement(host, middle, natural)) segments->push_back({merged[k], merged[k + 1], host});
    }
}

// Nodes are compared by address, so coincident but separate nodes do not make two elements
// neighbours.
int32_t sharedNodeCount(const Element* a, const Element* b) {
    int32_t count = 0;
    for (int32_t i = 0; i < a->nodeCount; ++i)
        for (int32_t j = 0; j < b->nodeCount; ++j)
            if (a->nodes[i] == b->nodes[j]) {
                ++count;
                break;
            }
    return count;
}

// The number of common nodes from which two hosts count as sharing a side or face. Linear volumes
// need 3, as a common edge has only 2; quadratic volumes need 4, as a common edge already has 3.
int32_t gapThreshold(const Element* host) {
    int32_t n = host->nodeCount;
    if (isVolumeHost(host)) return n == 4 || n == 6 || n == 8 ? 3 : 4;
    return n == 3 || n == 4 ? 2 : 3;
}

}  // namespace

// n pieces have n + 1 boundaries, so boundary values get n + 1 entries and piece values n. The
// curve and the bar element are only referenced, and freeEmbeddedBarRecord leaves them alone.
EmbeddedBarRecord* allocateEmbeddedBarRecord(int16_t n, Curve* curve, Element* bar) {
    EmbeddedBarRecord* r = allocateArray<EmbeddedBarRecord>(1);
    r->pieceCount = n;
    r->boundaries = allocateArray<double>(n + 1);
    for (int k = 0; k < embeddedBarResultArrays; ++k) r->resultArrays[k] = allocateArray<double>(n + 1);
    // Entries of the last result array start at 1 instead of 0.
    for (int j = 0; j <= n; ++j) r->resultArrays[embeddedBarResultArrays - 1][j] = 1.0;
    r->pieceNaturalCoordinates = static_cast<double(*)[2][3]>(allocateZeroedBlock(n, (int32_t)sizeof(double[2][3])));
    r->hosts = allocateArray<Element*>(n);
    r->boundaryFlags = allocateArray<uint8_t>(n + 1);
    r->componentForces = allocateArray<double>((n + 1) * embeddedFrameComponents);
    r->startChords = static_cast<double(*)[3]>(allocateZeroedBlock(n, (int32_t)sizeof(double[3])));
    r->curve = curve;
    r->barElement = bar;
    return r;
}

// The host list is freed but not the elements in it, which belong to the mesh.
void freeEmbeddedBarRecord(EmbeddedBarRecord* r) {
    if (!r) return;
    freeBlock(r->boundaries);
    for (int k = 0; k < embeddedBarResultArrays; ++k) freeBlock(r->resultArrays[k]);
    freeBlock(r->pieceNaturalCoordinates);
    freeBlock(r->hosts);
    freeBlock(r->boundaryFlags);
    freeBlock(r->componentForces);
    freeBlock(r->startChords);
    freeBlock(r);
}

// The table takes over the record, so the caller must not free it afterwards.
void appendEmbeddedBarRecord(EmbeddedBarRecord* record) {
    embeddedBars = reallocateArray<EmbeddedBarRecord*>(embeddedBars, embeddedBarCount + 1);
    embeddedBars[embeddedBarCount++] = record;
}

namespace {

// Expects the segments sorted by start, because only neighbours in the list are compared. They
// come by value, since their ends are adjusted here.
void finishRecord(Curve* curve, Element* bar, const BarFrame& frame, double L, std::vector<HostSegment> s) {
    for (size_t k = 1; k < s.size(); ++k) {
        HostSegment &a = s[k - 1], &b = s[k];
        // An overlap goes to the earlier segment. A bar along a common side is found in both
        // hosts, say 0 to 5 twice; the second then starts at 5, has no length and is removed
        // below. A gap is closed only between hosts with enough common nodes; others leave a free
        // piece.
        if (a.end > b.start + pieceTolerance) b.start = a.end;
        else if (b.start > a.end + pieceTolerance && sharedNodeCount(a.host, b.host) >= gapThreshold(a.host)) b.start = a.end;
    }
    // Going backwards keeps the remaining indices valid while entries are erased.
    for (size_t k = s.size(); k-- > 0;)
        if (s[k].end - s[k].start < pieceTolerance) s.erase(s.begin() + (long)k);
    if (s.empty()) return;
    // Pieces: the segments, and the free stretches before, between and after them.
    struct Piece {
        double start;
        Element* host;
    };
    std::vector<Piece> pieces;
    // Ends within tolerance of the bar's ends are moved onto them, so that no sliver of a free
    // piece appears there.
    if (s.front().start > pieceTolerance) pieces.push_back({0.0, nullptr});
    else s.front().start = 0.0;
    if (s.back().end >= L - pieceTolerance) s.back().end = L;
    // A piece stores only its start, as it ends where the next begins. Segments 2 to 5 and 5 to 8
    // on a length of 10 give pieces at 0 (free), 2, 5 and 8 (free), with boundaries 0, 2, 5, 8,
    // 10.
    for (size_t k = 0; k < s.size(); ++k) {
        pieces.push_back({s[k].start, s[k].host});
        double next = k + 1 < s.size() ? s[k + 1].start : L;
        if (next > s[k].end + pieceTolerance) pieces.push_back({s[k].end, nullptr});
    }
    int16_t n = (int16_t)pieces.size();
    EmbeddedBarRecord* record = allocateEmbeddedBarRecord(n, curve, bar);
    for (int16_t k = 0; k < n; ++k) {
        record->boundaries[k] = pieces[k].start;
        record->hosts[k] = pieces[k].host;
    }
    record->boundaries[n] = L;
    std::memcpy(record->frameOrigin, frame.origin, sizeof frame.origin);
    std::memcpy(record->frameAxes, frame.axes, sizeof frame.axes);
    for (int16_t k = 0; k < n; ++k) {
        // Free pieces have no host to locate their ends in; their natural coordinates stay zero
        // from the allocation.
        if (!record->hosts[k]) continue;
        for (int e = 0; e < 2; ++e) {
            double point[3];
            frame.point(record->boundaries[k + e], point);
            locate(record->hosts[k], point, record->pieceNaturalCoordinates[k][e]);
        }
    }
    appendEmbeddedBarRecord(record);
}

template <typename Visit>
void forEachEmbeddedElement(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements ? segment->lineElements[e] : nullptr;
                // The visitor receives the head of the curve chain, not the segment that holds the
                // element, so records of one chain share the same curve.
                if (element && isEmbeddedProperty(element, 0)) visit(modelTables.curveTable[c], element);
            }
}

}  // namespace

bool isPointInsideElement(const Element* element, const double point[3], double natural[3]) {
    // The order matters: insideNatural reads the coordinates that locate writes, and is skipped
    // when locate fails.
    return locate(element, point, natural) && insideNatural(element, natural);
}

// Treats the bar as straight between its first and last node, whatever lies between them. A bar
// that meets no host gets no record.
void buildEmbeddedBar(Curve* curve, Element* bar) {
    if (!bar || bar->nodeCount < 2) return;
    BarFrame frame;
    const double* first = bar->nodes[0]->coordinates;
    computeDefaultLineElementAxes(first, bar->nodes[bar->nodeCount - 1]->coordinates, frame.axes);
    for (int a = 0; a < 3; ++a)
        frame.origin[a] = -(frame.axes[a][0] * first[0] + frame.axes[a][1] * first[1] + frame.axes[a][2] * first[2]);
    double L = frame.local(bar->nodes[bar->nodeCount - 1]->coordinates, 0);
    if (L <= 0.0) return;
    bool solidModel = analysisSettings.activeAnalysisKind == elementSolid;
    int dimension = solidModel || analysisSettings.analysisDimension == 3 ? 3 : 2;
    std::vector<HostSegment> segments;
    auto candidate = [&](Element* host) {
        if (!host || host->nodeCount < 3) return;
        bool reaches = false;
        // A host wholly on one side of the axis is passed over before any cutting. Plane models
        // test local y only; the small widening keeps hosts that have a side exactly on the axis.
        for (int c = 1; c < dimension; ++c) {
            double low = 1e300, high = -1e300;
            for (int32_t k = 0; k < host->nodeCount; ++k) {
                double v = frame.local(host->nodes[k]->coordinates, c);
                low = std::min(low, v), high = std::max(high, v);
            }
            double widen = 1e-9 * (high - low);
            if (low - widen > 0.0 || high + widen < 0.0) return;
        }
        for (int32_t k = 0; k < host->nodeCount && !reaches; ++k) {
            double x = frame.local(host->nodes[k]->coordinates, 0);
            reaches = x >= 0.0 && x <= L;
        }
        if (reaches) collectHostSegments(host, frame, L, &segments);
    };
    if (solidModel) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* mesh = modelTables.volumeMeshTable[v];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) candidate(mesh->elements[e]);
        }
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) candidate(mesh->elements[e]);
        }
    }
    // Hosts are visited in mesh order, but finishRecord needs them in order along the bar.
    std::sort(segments.begin(), segments.end(), [](const HostSegment& a, const HostSegment& b) { return a.start < b.start; });
    if (!segments.empty()) finishRecord(curve, bar, frame, L, segments);
}

void openEmbeddedBarProgress(int32_t total) {
    if (!progressDisplayOption) return;
    openProgressPanelWithTotal(total, "Embedded Bar Construction");
    if (!isProgressPanelOpen()) return;
    // The build cannot be stopped halfway: its records would be half made.
    hideWindow(getDialogItemWindow(progressPanel.window, progressStopItem));
    setProgressPanelText("Building embedded bar data...");
}

void closeEmbeddedBarProgress() {
    if (isProgressPanelOpen()) closeProgressPanel();
}

// Leaves existing records as they are and only clears the flag; a real rebuild has to discard them
// first.
void buildAllEmbeddedBars() {
    if (isLineElementModel() || embeddedBarCount > 0) {
        embeddedBarsStale = 0;
        return;
    }
    int32_t count = 0;
    // A first pass counts the bars, since the choice between panel and wait cursor and the panel's
    // total depend on it.
    forEachEmbeddedElement([&count](Curve*, Element*) { ++count; });
    if (count > 0) {
        bool panel = count >= embeddedBarProgressThreshold;
        // The panel advances once per ten records: 250 bars give a total of 26, and 40 finished
        // records stand at position 4.
        if (panel) openEmbeddedBarProgress(count / 10 + 1);
        else showWaitCursor();
        forEachEmbeddedElement([panel](Curve* curve, Element* element) {
            buildEmbeddedBar(curve, element);
            if (panel && embeddedBarCount % 10 == 0) setProgressPosition(embeddedBarCount / 10);
        });
        if (panel) closeEmbeddedBarProgress();
        else showArrowCursor();
    }
    embeddedBarsStale = 0;
}

// The count must return to 0 along with the table, since buildAllEmbeddedBars builds nothing while
// it is positive.
void discardAllEmbeddedBars() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) freeEmbeddedBarRecord(embeddedBars[k]);
    embeddedBars = static_cast<EmbeddedBarRecord**>(releaseBlock(embeddedBars));
    embeddedBarCount = 0;
    embeddedBarsStale = 1;
}

void rebuildAllEmbeddedBars() {
    discardAllEmbeddedBars();
    buildAllEmbeddedBars();
}

// No bar is matched to a particular mesh: a single embedded element anywhere rebuilds all records,
// and without one nothing is touched.
void rebuildEmbeddedBarsOfChangedMeshes() {
    bool any = false;
    forEachEmbeddedElement([&any](Curve*, Element*) { any = true; });
    if (any) rebuildAllEmbeddedBars();
}

void discardEmbeddedBarsTouchingElement(const Element* element) {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        bool touches = r->barElement == element;
        for (int16_t p = 0; p < r->pieceCount && !touches; ++p) touches = r->hosts[p] == element;
        // One affected bar discards all records and marks them stale. The loop has to end here,
        // because the table it walks through has just been released.
        if (touches) return discardAllEmbeddedBars();
    }
}
