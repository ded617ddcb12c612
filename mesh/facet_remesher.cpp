// The surface remesher. The front is a set of directed edges, the unmeshed part on the
// left of each seen from the surface's normal; a triangle on an edge takes away the edges
// it closes and adds the ones it opens, so the front needs no loop links to go wrong.
// Each step takes the shortest edge and the best third node for it: a new one in front
// of the edge, projected onto the old facets, or a front node already there.
#include "mesh/facet_remesher.h"

#include "geometry/curve_chains.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_improvement.h"
#include "mesh/region_mesh_records.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// Replaces a region of a surface mesh with new triangles or quadrilaterals grown inward from its
// curves. remeshSurfaceRegion drives the work: it seeds the front from the curves, advances it
// until it is empty, improves the cells and only then writes to the surface. The helpers read the
// front, the search radius and the flat switch from this one shared run, so only one remesh can be
// under way at a time. The run owns its working nodes; the front, triangles and quads merely point
// at them. Densities must be spread over the facet vertices before a new node asks for one.
SurfaceRemeshRun theRun;

using Vec = std::array<double, 3>;

Vec sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as zero instead of being divided by its length. A facet without area
// therefore gets a zero normal and a zero determinant, and the searches pass over it.
Vec unit(const Vec& a) {
    double l = length(a);
    return l > 0 ? Vec{a[0] / l, a[1] / l, a[2] / l} : Vec{0, 0, 0};
}

// The patch under the point (its index) and the point on it; -1 when none.
int32_t findPatch(const double* point, const std::vector<ProjectionPatch>& patches, double* result) {
    // The radius is the largest box side among the patches, set at the start of a remesh; the box
    // test widens each patch by it.
    const double radius = theRun.patchSearchRadius;
    int32_t best = -1;
    double bestDistance = 1e29, bestWeights[3] = {0, 0, 0};
    // Three passes, each run only if the one before found nothing: near patches with tight limits,
    // near patches with the point allowed slightly outside, then the whole list with those looser
    // limits. A point just off the rim thus still finds its facet, while a clean hit is preferred.
    for (int pass = 0; pass < 3 && best < 0; ++pass) {
        double determinantLimit = pass == 0 ? 1e-15 : 1e-6, weightLimit = pass == 0 ? -1e-15 : -1e-4;
        for (size_t i = 0; i < patches.size(); ++i) {
            const ProjectionPatch& p = patches[i];
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && p.boxMin[k] <= point[k] + radius && p.boxMax[k] >= point[k] - radius;
            if (pass < 2 && !near) continue;
            double local[3];
            // The rotation has no translation, so in this frame a patch's three vertices share one
            // z, and the point's distance from the plane is a plain difference of z.
            for (int r = 0; r < 3; ++r) local[r] = p.rotation[r][0] * point[0] + p.rotation[r][1] * point[1] + p.rotation[r][2] * point[2];
            const double(*v)[3] = p.local;
            double d = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]);
            if (std::fabs(d) <= determinantLimit) continue;
            // Barycentric weights from 2-D determinants. With local vertices (0,0), (1,0), (0,1)
            // and the point at (0.25, 0.25), d is 1, w1 and w2 are 0.25 and w0 is 0.5.
            double w1 = ((local[0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (local[1] - v[0][1])) / d;
            double w2 = ((v[1][0] - v[0][0]) * (local[1] - v[0][1]) - (local[0] - v[0][0]) * (v[1][1] - v[0][1])) / d;
            double w0 = 1 - w1 - w2;
            if (w0 < weightLimit || w1 < weightLimit || w2 < weightLimit) continue;
            double distance = std::fabs(local[2] - v[0][2]);
            // Where sheets lie over each other several patches can hold the point; the one nearest
            // along its own normal wins, and the first in the list on a tie.
            if (distance < bestDistance) bestDistance = distance, best = static_cast<int32_t>(i), bestWeights[0] = w0, bestWeights[1] = w1, bestWeights[2] = w2;
        }
    }
    // The weights are applied to the vertices in space, which puts the result exactly on the
    // facet's plane. Without a patch the result stays unwritten.
    if (best >= 0)
        for (int k = 0; k < 3; ++k) {
            const ProjectionPatch& p = patches[static_cast<size_t>(best)];
            result[k] = bestWeights[0] * p.vertices[0][k] + bestWeights[1] * p.vertices[1][k] + bestWeights[2] * p.vertices[2][k];
        }
    return best;
}

// The third row of the rotation is the unit normal; its sense follows the vertex order given to
// makeProjectionPatch.
Vec patchNormal(const ProjectionPatch& p) { return {p.rotation[2][0], p.rotation[2][1], p.rotation[2][2]}; }

// The point on the surface and the surface's normal there; false off every facet.
bool placeOnSurface(const double* point, const std::vector<ProjectionPatch>& patches, double* result, Vec* normal) {
    if (patches.empty()) return false;
    // On a flat region the point is taken as already on the surface, and the first patch's normal
    // serves for all of it.
    if (theRun.skipPatchProjection) {
        for (int k = 0; k < 3; ++k) result[k] = point[k];
        *normal = patchNormal(patches.front());
        return true;
    }
    int32_t i = findPatch(point, patches, result);
    if (i < 0) return false;
    *normal = patchNormal(patches[static_cast<size_t>(i)]);
    return true;
}

// The foot of the perpendicular is clamped to the segment. For p (3,4,0) and the segment (0,0,0)
// to (2,0,0), t is 6/4, cut to 1, so the distance runs to the end (2,0,0) and is about 4.12. A
// segment of no length counts as its point a.
double distanceToSegment(const double* p, const double* a, const double* b) {
    Vec ab = sub(b, a), ap = sub(p, a);
    double l2 = dot(ab, ab);
    double t = l2 > 0 ? std::clamp(dot(ap, ab) / l2, 0.0, 1.0) : 0.0;
    Vec d{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return length(d);
}

// A flat view of an edge's surroundings: t runs along the edge and w into the unmeshed side. The
// part of a point along the normal is dropped, so crossings are judged as seen from above.
struct Frame {
    Vec origin, t, w;
    std::array<double, 2> of(const double* p) const {
        Vec d = sub(p, origin.data());
        return {dot(d, t), dot(d, w)};
    }
};

// Only a true crossing counts: each segment must have the other's ends strictly on opposite sides.
// For (0,0)-(2,2) against (0,2)-(2,0) the signs are 4, -4 and -4, 4, so they cross. Segments that
// merely touch at an end, or lie along one line, do not.
bool properCross(const std::array<double, 2>& p, const std::array<double, 2>& q, const std::array<double, 2>& r, const std::array<double, 2>& s) {
    auto o = [](const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    };
    double d1 = o(p, q, r), d2 = o(p, q, s), d3 = o(r, s, p), d4 = o(r, s, q);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The other front edge lies near the edge, on the same side of the surface: its middle in
// the box from 2 D behind to 2 D past the edge, D back to 3 D in front and D off the
// surface (D the edge's density), and its normal not against the edge's.
bool isNearEdge(const RemeshEdge& e, const RemeshEdge& g) {
    Vec n{e.normal[0], e.normal[1], e.normal[2]}, gn{g.normal[0], g.normal[1], g.normal[2]};
    if (dot(n, gn) < 0) return false;
    Vec t = unit(sub(e.b->coordinates, e.a->coordinates));
    Vec w = cross(n, t);
    double l = length(sub(e.b->coordinates, e.a->coordinates));
    // The box scales with the mean density but never with less than the edge's own length. With a
    // mean density of 1 and a length of 2, d is 2: the other middle may lie from -6 to 6 along the
    // edge, from -2 to 6 across it and 2 off the surface.
    double d = std::max(0.5 * (e.a->density + e.b->density), l);
    double middle[3], gm[3];
    for (int k = 0; k < 3; ++k)
        middle[k] = 0.5 * (e.a->coordinates[k] + e.b->coordinates[k]), gm[k] = 0.5 * (g.a->coordinates[k] + g.b->coordinates[k]);
    Vec r = sub(gm, middle);
    double x = dot(r, t), y = dot(r, w), z = dot(r, n);
    return x >= -2 * d - l && x <= 2 * d + l && y >= -d && y <= 3 * d && std::fabs(z) <= d;
}

// Direction matters: a to b and b to a are different edges, with the unmeshed part on opposite
// sides. Nodes are compared by pointer, so one model node must have just one working node. The
// index holds only until the front next changes.
int32_t findEdge(const RemeshNode* a, const RemeshNode* b) {
    for (size_t i = 0; i < theRun.front.size(); ++i)
        if (theRun.front[i].a == a && theRun.front[i].b == b) return static_cast<int32_t>(i);
    return -1;
}

// 1 when the triangle on the edge with the third node keeps clear of the front, less as
// front nodes come near its new sides, -1 when a new side crosses the front.
double compatibility(const RemeshEdge& e, const RemeshNode* p, const double* place) {
    Vec t = unit(sub(e.b->coordinates, e.a->coordinates));
    Vec n{e.normal[0], e.normal[1], e.normal[2]};
    Frame f{{0.5 * (e.a->coordinates[0] + e.b->coordinates[0]), 0.5 * (e.a->coordinates[1] + e.b->coordinates[1]),
             0.5 * (e.a->coordinates[2] + e.b->coordinates[2])},
            t, cross(n, t)};
    double l = length(sub(e.b->coordinates, e.a->coordinates));
    double nearest = 1e29;
    struct Side {
        const RemeshNode* from;
        const double* to;
        bool open;
    };
    // A new side is open unless the front already holds the edge that it would close, p to a or b
    // to p. A closed side lies on the front itself, so testing it for crossings or nearness would
    // punish the very triangles that shut gaps. A null p means a new node, whose sides are both
    // open.
    Side sides[2] = {{e.a, place, !p || findEdge(p, e.a) < 0}, {e.b, place, !p || findEdge(e.b, p) < 0}};
    for (const Side& side : sides) {
        if (!side.open) continue;
        auto s0 = f.of(side.from->coordinates), s1 = f.of(side.to);
        for (const RemeshEdge& g : theRun.front) {
            if (&g == &e || !isNearEdge(e, g)) continue;
            // Edges that share a node with the new side meet it there by design and are left out
            // of the crossing test.
            if (g.a == side.from || g.b == side.from || (p && (g.a == p || g.b == p))) continue;
            if (properCross(s0, s1, f.of(g.a->coordinates), f.of(g.b->coordinates))) return -1;
        }
        for (const RemeshEdge& g : theRun.front)
            for (const RemeshNode* q : {g.a, g.b})
                if (isNearEdge(e, g) && q != e.a && q != e.b && q != p) nearest = std::min(nearest, distanceToSegment(q->coordinates, side.from->coordinates, side.to));
    }
    // Clearance is measured against the edge's length: with a length of 2 and the closest front
    // node 0.5 from a new side the value is 0.25. With no open side, or no node near, it is 1.
    return std::min(1.0, nearest / l);
}

// A new place's distance to the other front edges over their lengths, at most 1.
double proximity(const RemeshEdge& e, const double* place) {
    double least = 1;
    for (const RemeshEdge& g : theRun.front) {
        if (&g == &e || !isNearEdge(e, g)) continue;
        // Each distance is compared with the length of the front edge it is measured to, so short
        // edges tolerate closer places than long ones do.
        least = std::min(least, distanceToSegment(place, g.a->coordinates, g.b->coordinates) / length(sub(g.b->coordinates, g.a->coordinates)));
    }
    return least;
}

// Appends the edge with the surface's normal under its middle, but only when that agrees with the
// fallback. Near a fold or a second sheet the projection may land on a facet facing the other way,
// and taking its normal would turn the unmeshed side over. The mid node starts out null; callers
// that have one set it on the last front entry.
void addFrontEdge(RemeshNode* a, RemeshNode* b, const std::vector<ProjectionPatch>& patches, const Vec& fallback) {
    RemeshEdge g{a, b, nullptr, {fallback[0], fallback[1], fallback[2]}};
    double middle[3] = {0.5 * (a->coordinates[0] + b->coordinates[0]), 0.5 * (a->coordinates[1] + b->coordinates[1]),
                        0.5 * (a->coordinates[2] + b->coordinates[2])};
    double on[3];
    Vec normal;
    if (placeOnSurface(middle, patches, on, &normal) && dot(normal, fallback) > 0)
        g.normal[0] = normal[0], g.normal[1] = normal[1], g.normal[2] = normal[2];
    theRun.front.push_back(g);
}

// The nodes belong to the run and are deleted here, so the lists pointing at them are emptied too.
// Model nodes are not touched, and the counters, switches and facet vertex densities stay as they
// were.
void releaseRun() {
    for (RemeshNode* n : theRun.nodes) delete n;
    theRun.nodes.clear();
    theRun.front.clear();
    theRun.triangles.clear();
    theRun.quads.clear();
}

// Ends a remesh and gives false, so that callers can return its result directly. A null notice
// fails without a message. It is called only before the commit, when the surface still has its old
// elements and nodes.
bool failRun(const char* notice) {
    if (notice) reportNotice(notice);
    releaseRun();
    return false;
}

// Pairs of a curve's nodes as element sides: (Ni, Ni+1), or (Ni, Ni+2) round the mid node Ni+1.
struct Pair {
    Node* a;
    Node* middle;
    Node* b;
};
// Takes one or two segments at a time. Five nodes at order 2 give (N0, N1, N2) and (N2, N3, N4),
// the middle entry being the mid node. A leftover segment is dropped by the loop's limit, which is
// why remeshSurfaceRegion first refuses quadratic curves with an even number of nodes.
std::vector<Pair> sidesOf(const Curve* curve, int16_t order) {
    std::vector<Node*> n = collectCurveChainNodes(curve);
    std::vector<Pair> pairs;
    size_t step = order == 1 ? 1 : 2;
    for (size_t i = 0; i + step < n.size(); i += step) pairs.push_back({n[i], step == 2 ? n[i + 1] : nullptr, n[i + step]});
    return pairs;
}

// Elements of 6 or 8 nodes have their corners at the even places, so the step skips the mid nodes.
// The first three corners decide the normal, also for a quadrilateral.
Vec elementNormal(const Element* e) {
    int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
    Vec u = sub(e->nodes[step]->coordinates, e->nodes[0]->coordinates), v = sub(e->nodes[2 * step]->coordinates, e->nodes[0]->coordinates);
    return unit(cross(u, v));
}

// The mean of all the element's nodes, mid nodes included; it serves to tell on which side of a
// border side the element lies.
Vec centroid(const Element* e) {
    Vec c{0, 0, 0};
    for (int k = 0; k < e->nodeCount; ++k)
        for (int j = 0; j < 3; ++j) c[static_cast<size_t>(j)] += e->nodes[k]->coordinates[j] / e->nodeCount;
    return c;
}

// The angle the front turns through from an edge of tangent t1 to the next of tangent t2,
// measured over the unmeshed side: pi on a straight front, less at a convex corner.
double turningAngle(const Vec& t1, const Vec& t2, const Vec& n) {
    double c = std::acos(std::clamp(dot(t1, t2), -1.0, 1.0));
    return dot(cross(t1, t2), n) > 0 ? piValue - c : piValue + c;
}

// An edge's local frame at its middle: x along it, y into the unmeshed side, z off the surface.
struct EdgeFrame {
    Vec middle, t, w, n;
    double length;
    Vec of(const double* p) const {
        Vec d = sub(p, middle.data());
        return {dot(d, t), dot(d, w), dot(d, n)};
    }
};
// The normal crossed with the edge's direction points to the left of the edge, which is the
// unmeshed side. A positive y in this frame therefore means in front of the edge.
EdgeFrame frameOf(const RemeshEdge& e) {
    EdgeFrame f;
    Vec d = sub(e.b->coordinates, e.a->coordinates);
    f.length = length(d);
    f.t = unit(d);
    f.n = {e.normal[0], e.normal[1], e.normal[2]};
    f.w = cross(f.n, f.t);
    for (int k = 0; k < 3; ++k) f.middle[static_cast<size_t>(k)] = 0.5 * (e.a->coordinates[k] + e.b->coordinates[k]);
    return f;
}

// Two-sided seeds put both directions of a side in the front. The opposite edge coincides with
// this one and would otherwise count as an obstacle at distance zero or as its sharpest neighbour.
bool runsBackAlong(const RemeshEdge& e, const RemeshEdge& o) { return o.a == e.b && o.b == e.a; }

// The distance from the edge to the nearest front edge facing it across the unmeshed
// side, 1e29 when none faces it.
double facingDistance(const RemeshEdge& e) {
    EdgeFrame f = frameOf(e);
    double h = 0.5 * f.length, best = 1e29;
    for (const RemeshEdge& o : theRun.front) {
        if (o.a == e.a || o.b == e.b || runsBackAlong(e, o)) continue;
        Vec on{o.normal[0], o.normal[1], o.normal[2]};
        if (dot(f.n, on) < 0) continue;
        Vec ot = unit(sub(o.b->coordinates, o.a->coordinates));
        // A neighbour at an open corner, wider than 108 degrees, continues the front rather than
        // facing the edge. At a sharper corner it does limit how far a new node may go.
        if (o.a == e.b && turningAngle(f.t, ot, f.n) > 0.6 * piValue) continue;
        if (o.b == e.a && turningAngle(ot, f.t, f.n) > 0.6 * piValue) continue;
        Vec p0 = f.of(o.a->coordinates), p1 = f.of(o.b->coordinates);
        // Only edges that reach into the strip over the edge's own width, lie at least partly in
        // front of it and come within one edge length of its plane can face it.
        if ((p0[0] <= -h && p1[0] <= -h) || (p0[0] >= h && p1[0] >= h)) continue;
        if (p0[1] <= 0 && p1[1] <= 0) continue;
        if ((p0[2] < -f.length && p1[2] < -f.length) || (p0[2] > f.length && p1[2] > f.length)) continue;
        double d = p0[0] - p1[0], s = 1e29;
        // When the other edge crosses the middle line x = 0, r tells where, and the distance is
        // its y there. An edge running almost along the middle line has no usable crossing and
        // goes to the test of its ends.
        double r = std::fabs(d) > 1e-5 ? p0[0] / d : -1;
        if (r >= 0 && r <= 1) s = (1 - r) * p0[1] + r * p1[1];
        else
            for (const auto& [node, p] : {std::make_pair(o.a, p0), std::make_pair(o.b, p1)}) {
                if (node == e.a || node == e.b || p[0] == 0 || p[0] <= -h || p[0] >= h) continue;
                // An end off the middle line counts as farther away the nearer it is to the
                // strip's rim. With h = 1, an end at x 0.25 and y 1 has the factor 0.5 and counts
                // as 2; at x 0.5 the factor stops at 0.1 and it counts as 10.
                double factor = std::max(0.1, p[0] < 0 ? 1 + 2 * p[0] / h : 1 - 2 * p[0] / h);
                if (p[1] / factor > 0) s = std::min(s, p[1] / factor);
            }
        if (s >= 1e-5) best = std::min(best, s);
    }
    return best;
}

// The old surface's height over the point (0, y) of the edge's frame; false off every facet.
bool surfaceHeightAt(const EdgeFrame& f, double y, const std::vector<ProjectionPatch>& patches, double* height) {
    bool found = false;
    for (const ProjectionPatch& p : patches) {
        Vec v[3];
        for (int i = 0; i < 3; ++i) v[i] = f.of(p.vertices[i]);
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (const Vec& q : v)
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], q[static_cast<size_t>(k)]), hi[k] = std::max(hi[k], q[static_cast<size_t>(k)]);
        if (0 < lo[0] - 1e-5 || 0 > hi[0] + 1e-5 || y < lo[1] - 1e-5 || y > hi[1] + 1e-5) continue;
        double d = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]);
        // A facet standing upright in this frame has no area in the projection and cannot give a
        // height.
        if (d == 0) continue;
        double w1 = ((0 - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (y - v[0][1])) / d;
        double w2 = ((v[1][0] - v[0][0]) * (y - v[0][1]) - (0 - v[0][0]) * (v[1][1] - v[0][1])) / d;
        double w0 = 1 - w1 - w2;
        // The weights may fall just short of zero, so that a point on the seam between two facets
        // is not missed by both.
        if (w0 <= -0.01 || w1 <= -0.01 || w2 <= -0.01) continue;
        double z = w0 * v[0][2] + w1 * v[1][2] + w2 * v[2][2];
        if (!found || std::fabs(z) < std::fabs(*height)) *height = z;
        found = true;
    }
    return found;
}

// The place aimed at for a trial distance x: 1.25 x in front of the edge's middle, nearer
// when a front edge on the surface crosses the way within 2 x; on the facets.
bool idealPlace(const RemeshEdge& e, double x, const std::vector<ProjectionPatch>& patches, double* result, Vec* normal) {
    EdgeFrame f = frameOf(e);
    // The place lies at 0.625 of the reach, which gives 1.25 x on an open way. With x = 1 and a
    // front edge crossing at y = 1.2 the reach falls to 1.2 and the place to 0.75, leaving room
    // before that edge.
    double reach = 2 * x, halfWidth = 0.3 * f.length;
    if (!theRun.skipPatchProjection)
        for (const RemeshEdge& o : theRun.front) {
            if (runsBackAlong(e, o)) continue;
            Vec pa = f.of(o.a->coordinates), pb = f.of(o.b->coordinates);
            if ((pa[0] < -halfWidth && pb[0] < -halfWidth) || (pa[0] > halfWidth && pb[0] > halfWidth)) continue;
            if ((pa[1] < 0 && pb[1] < 0) || (pa[1] > 2 * x && pb[1] > 2 * x)) continue;
            double y, z;
            if (std::fabs(pb[0] - pa[0]) >= 1e-6) {
                // The line through the other edge is followed to x = 0. For an edge that runs
                // along the way, the lower end is the first thing met.
                double t = -pa[0] / (pb[0] - pa[0]);
                y = (1 - t) * pa[1] + t * pb[1], z = (1 - t) * pa[2] + t * pb[2];
            } else {
                const Vec& lower = pa[1] < pb[1] ? pa : pb;
                y = lower[1], z = lower[2];
            }
            double height = 0;
            // The crossing counts only if it lies on the surface here, within a tenth of x. A
            // front edge on another sheet above or below is no obstacle and must not pull the
            // place back.
            if (y >= 0 && y <= 2 * x && surfaceHeightAt(f, y, patches, &height) && std::fabs(height - z) <= 0.1 * x) reach = std::min(reach, y);
        }
    double place[3];
    for (int k = 0; k < 3; ++k) place[k] = f.middle[static_cast<size_t>(k)] + 0.625 * reach * f.w[static_cast<size_t>(k)];
    return placeOnSurface(place, patches, result, normal);
}

// The distances an edge tries its new node at: from the smaller of its length and density
// up to its target size, kept within 0.6 of the distance to the front facing it.
std::vector<double> trialDistances(double length, double density, double facing, double target) {
    double m = std::min(length, density), top = std::min(0.6 * facing, target);
    if (top / m < 1.1) return {top};
    int n = std::min(10, static_cast<int>((top - m) / (0.5 * m) + 1));
    std::vector<double> x;
    for (int k = 0; k < n; ++k) x.push_back(m + k * (top - m) / n);
    return x;
}

// The facets' distinct vertices get densities: a curve node's at the vertex nearest to it
// (held), the others the nearest curve node's at first, then the facets' mean, round after
// round (sums kept over the rounds) until no density moves by 5 % of the largest.
void spreadPatchVertexDensities(const std::vector<ProjectionPatch>& patches, const std::vector<RemeshNode*>& boundary) {
    std::vector<PatchVertex>& vertices = theRun.patchVertices;
    vertices.clear();
    // Facets are joined through vertices of equal coordinates, compared exactly. Corners that
    // differ in the last digit stay separate vertices, and densities do not pass between them
    // directly.
    std::map<std::array<double, 3>, int32_t> index;
    std::vector<std::array<int32_t, 3>> corners;
    for (const ProjectionPatch& p : patches) {
        std::array<int32_t, 3> c{};
        for (int i = 0; i < 3; ++i) {
            std::array<double, 3> at{p.vertices[i][0], p.vertices[i][1], p.vertices[i][2]};
            auto [it, added] = index.emplace(at, static_cast<int32_t>(vertices.size()));
            if (added) vertices.push_back({{at[0], at[1], at[2]}, 0, 0});
            c[static_cast<size_t>(i)] = it->second;
        }
        corners.push_back(c);
    }
    // With no curve nodes the vertices stay listed with density 0, as there is nothing to spread.
    if (vertices.empty() || boundary.empty()) return;
    auto nearest = [&](const double* p) {
        size_t best = 0;
        double bestDistance = 1e300;
        for (size_t i = 0; i < vertices.size(); ++i) {
            Vec d = sub(vertices[i].coordinates, p);
            if (dot(d, d) < bestDistance) bestDistance = dot(d, d), best = i;
        }
        return best;
    };
    for (const RemeshNode* n : boundary) {
        // If several curve nodes have the same nearest vertex, the last one decides its density.
        // Held vertices keep their value through the rounds below and feed it to their neighbours.
        PatchVertex& v = vertices[nearest(n->coordinates)];
        v.density = n->density, v.fixed = 1;
    }
    double largest = 0;
    for (const RemeshNode* n : boundary) largest = std::max(largest, std::fabs(n->density));
    for (PatchVertex& v : vertices) {
        if (v.fixed) continue;
        const RemeshNode* closest = boundary.front();
        for (const RemeshNode* n : boundary)
            if (dot(sub(n->coordinates, v.coordinates), sub(n->coordinates, v.coordinates)) <
                dot(sub(closest->coordinates, v.coordinates), sub(closest->coordinates, v.coordinates)))
                closest = n;
        v.density = closest->density;
    }
    // The sums and counts run on from round to round, so each density is the mean over all rounds
    // so far. That damps the changes, and the loop settles without swinging to and fro.
    std::vector<double> sums(vertices.size(), 0), previous(vertices.size(), 0);
    std::vector<int32_t> counts(vertices.size(), 0);
    // Bounded: with every density 0 no change is ever small enough.
    for (int round = 0; round < 10000; ++round) {
        for (const auto& c : corners) {
            double b = vertices[static_cast<size_t>(c[0])].density + vertices[static_cast<size_t>(c[1])].density + vertices[static_cast<size_t>(c[2])].density;
            for (int32_t i : c)
                if (!vertices[static_cast<size_t>(i)].fixed) sums[static_cast<size_t>(i)] += b * 0.3333333333333, ++counts[static_cast<size_t>(i)];
        }
        double change = 0;
        for (size_t i = 0; i < vertices.size(); ++i) {
            if (vertices[i].fixed) continue;
            // The count cannot be zero: each vertex came from a facet corner, so each free one
            // received at least one share in the first round.
            vertices[i].density = sums[i] / counts[i];
            // The previous densities start at zero, so the first round measures the full densities
            // as change and does not pass for settled.
            change = std::max(change, std::fabs(vertices[i].density - previous[i]));
            previous[i] = vertices[i].density;
        }
        if (change < 0.05 * largest) break;
    }
}

// The density of the facet vertex nearest to the place.
double nearestVertexDensity(const double* p) {
    const PatchVertex* best = nullptr;
    double bestDistance = 1e300;
    for (const PatchVertex& v : theRun.patchVertices) {
        Vec d = sub(v.coordinates, p);
        if (dot(d, d) < bestDistance) bestDistance = dot(d, d), best = &v;
    }
    return best ? best->density : 1;
}

// The normal of the facet that holds the segment and lies on its left.
bool facetNormalOnTheLeft(const double* a, const double* b, const std::vector<ProjectionPatch>& patches, Vec* normal) {
    Vec t = unit(sub(b, a));
    double scale = length(sub(b, a));
    for (const ProjectionPatch& p : patches) {
        bool holds = true;
        for (const double* q : {a, b}) {
            double local[3];
            for (int r = 0; r < 3; ++r) local[r] = p.rotation[r][0] * q[0] + p.rotation[r][1] * q[1] + p.rotation[r][2] * q[2];
            const double(*v)[3] = p.local;
            double d = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]);
            if (d == 0) {
                holds = false;
                break;
            }
            double w1 = ((local[0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (local[1] - v[0][1])) / d;
            double w2 = ((v[1][0] - v[0][0]) * (local[1] - v[0][1]) - (local[0] - v[0][0]) * (v[1][1] - v[0][1])) / d;
            holds = holds && std::fabs(local[2] - v[0][2]) <= 1e-9 * scale && w1 >= -1e-9 && w2 >= -1e-9 && 1 - w1 - w2 >= -1e-9;
        }
        if (!holds) continue;
        Vec n = patchNormal(p);
        double centre[3];
        // The facet's centre seen from the segment's middle. Its sign along the left direction
        // separates the two facets that share the side.
        for (int k = 0; k < 3; ++k) centre[k] = (p.vertices[0][k] + p.vertices[1][k] + p.vertices[2][k]) / 3 - 0.5 * (a[k] + b[k]);
        if (dot(cross(n, t), Vec{centre[0], centre[1], centre[2]}) > 0) {
            *normal = n;
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives access to the shared run itself, not a copy. Once remeshSurfaceRegion has returned, the
// lists of nodes and cells are empty, while the step count can still be read; the count of new
// nodes is updated only by a run that reaches the commit.
SurfaceRemeshRun& surfaceRemeshRun() { return theRun; }

// Builds the facet's own frame: first axis from a to b, third along the normal, second across
// both. Coordinates, local vertices and box are copied, so a patch remains usable after its
// owner's facets are freed. A facet whose corners lie on one line gets a zero normal, and its zero
// determinant makes the searches skip it.
ProjectionPatch makeProjectionPatch(const double* a, const double* b, const double* c, Element* owner) {
    ProjectionPatch p{};
    const double* v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) p.vertices[i][k] = v[i][k];
    Vec u = unit(sub(b, a));
    Vec n = unit(cross(sub(b, a), sub(c, a)));
    Vec w = cross(n, u);
    for (int k = 0; k < 3; ++k) p.rotation[0][k] = u[static_cast<size_t>(k)], p.rotation[1][k] = w[static_cast<size_t>(k)], p.rotation[2][k] = n[static_cast<size_t>(k)];
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 3; ++r) p.local[i][r] = p.rotation[r][0] * v[i][0] + p.rotation[r][1] * v[i][1] + p.rotation[r][2] * v[i][2];
    for (int k = 0; k < 3; ++k) {
        p.boxMin[k] = std::min({a[k], b[k], c[k]});
        p.boxMax[k] = std::max({a[k], b[k], c[k]});
    }
    p.owner = owner;
    return p;
}

// Unlike placeOnSurface, an empty patch list is no failure here: the point is copied and accepted.
// When patches exist but none takes the point, the result stays unwritten.
bool projectPointOntoPatches(const double* point, double* result, const std::vector<ProjectionPatch>& patches) {
    if (theRun.skipPatchProjection || patches.empty()) {
        for (int k = 0; k < 3; ++k) result[k] = point[k];
        return true;
    }
    return findPatch(point, patches, result) >= 0;
}

// Improves the triangles by exchanging the shared diagonal of two neighbours whenever the worse of
// the pair gets better. The fixed sides must be stored with the lower pointer first, as the side
// table is; sides seeded from curves are passed there so that the mesh keeps following them.
bool swapRemeshDiagonals(std::vector<std::array<RemeshNode*, 3>>& triangles,
                         const std::set<std::pair<const RemeshNode*, const RemeshNode*>>& fixedSides) {
    auto normalOf = [](const RemeshNode* a, const RemeshNode* b, const RemeshNode* c) {
        return unit(cross(sub(b->coordinates, a->coordinates), sub(c->coordinates, a->coordinates)));
    };
    auto quality = [](const RemeshNode* a, const RemeshNode* b, const RemeshNode* c, const Vec& n) {
        return computeTriangleQuality(a->coordinates, b->coordinates, c->coordinates, n.data());
    };
    bool swapped = false;
    // The side table is rebuilt in each sweep because swaps make its entries stale. Sweeps end
    // when one changes nothing, or after a hundred.
    for (int sweep = 0; sweep < 100; ++sweep) {
        std::map<std::pair<const RemeshNode*, const RemeshNode*>, std::vector<std::pair<size_t, int>>> sides;
        for (size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const RemeshNode* p = triangles[t][static_cast<size_t>(k)];
                const RemeshNode* q = triangles[t][static_cast<size_t>((k + 1) % 3)];
                sides[p < q ? std::make_pair(p, q) : std::make_pair(q, p)].push_back({t, k});
            }
        std::set<size_t> touched;
        for (const auto& [side, users] : sides) {
            // A side with one user is a border, and one with three or more has no single pair to
            // swap across.
            if (users.size() != 2 || fixedSides.count(side)) continue;
            auto [t1, k1] = users[0];
            auto [t2, k2] = users[1];
            // A triangle changed in this sweep no longer has the sides recorded for it and waits
            // for the next one.
            if (touched.count(t1) || touched.count(t2)) continue;
            // t1 = (a, b, c), t2 = (b, a, d): the new diagonal runs c - d.
            RemeshNode* a = triangles[t1][static_cast<size_t>(k1)];
            RemeshNode* b = triangles[t1][static_cast<size_t>((k1 + 1) % 3)];
            RemeshNode* c = triangles[t1][static_cast<size_t>((k1 + 2) % 3)];
            RemeshNode* d = triangles[t2][static_cast<size_t>((k2 + 2) % 3)];
            // The second triangle must run the shared side the other way, or the two face opposite
            // ways. A side c - d that already exists rules out the swap, since it would get
            // further triangles on it.
            if (triangles[t2][static_cast<size_t>(k2)] != b || c == d || sides.count(c < d ? std::pair<const RemeshNode*, const RemeshNode*>(c, d) : std::pair<const RemeshNode*, const RemeshNode*>(d, c))) continue;
            Vec n1 = normalOf(a, b, c), n2 = normalOf(b, a, d);
            Vec n = unit({n1[0] + n2[0], n1[1] + n2[1], n1[2] + n2[2]});
            double before = std::min(quality(a, b, c, n), quality(b, a, d, n));
            double after = std::min(quality(a, d, c, n), quality(d, b, c, n));
            // The gain must exceed a small margin, or rounding could swap a pair back and forth.
            // Take a (0,0), b (4,0), c (2,1), d (2,-1): the worse quality rises from 4/26, about
            // 0.15, to 4/14, about 0.29, so the pair is swapped. A result of zero or less would be
            // a folded triangle.
            if (after <= before + 1e-12 || after <= 0) continue;
            triangles[t1] = {a, d, c};
            triangles[t2] = {d, b, c};
            touched.insert(t1), touched.insert(t2);
            swapped = true;
        }
        if (touched.empty()) break;
    }
    return swapped;
}

// Lists the neighbour pairs that form an acceptable quadrilateral, then picks pairs so that no
// triangle is used twice. The quadrilaterals are returned, and the list passed in shrinks to the
// triangles left over. Pairs across a fixed side are not joined.
std::vector<std::array<RemeshNode*, 4>> combineRemeshTriangles(std::vector<std::array<RemeshNode*, 3>>& triangles,
                                                               const std::set<std::pair<const RemeshNode*, const RemeshNode*>>& fixedSides) {
    using Key = std::pair<const RemeshNode*, const RemeshNode*>;
    std::map<Key, std::vector<std::pair<size_t, int>>> sides;
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const RemeshNode* p = triangles[t][static_cast<size_t>(k)];
            const RemeshNode* q = triangles[t][static_cast<size_t>((k + 1) % 3)];
            sides[p < q ? Key(p, q) : Key(q, p)].push_back({t, k});
        }
    // Each pair with its quadrilateral and that one's worst corner, off a right angle.
    struct Candidate {
        double worst;
        size_t first, second;
        std::array<RemeshNode*, 4> quad;
    };
    std::vector<Candidate> candidates;
    for (const auto& [side, users] : sides) {
        if (users.size() != 2 || fixedSides.count(side)) continue;
        auto [t1, k1] = users[0];
        auto [t2, k2] = users[1];
        RemeshNode* a = triangles[t1][static_cast<size_t>(k1)];
        RemeshNode* b = triangles[t1][static_cast<size_t>((k1 + 1) % 3)];
        RemeshNode* c = triangles[t1][static_cast<size_t>((k1 + 2) % 3)];
        RemeshNode* d = triangles[t2][static_cast<size_t>((k2 + 2) % 3)];
        if (triangles[t2][static_cast<size_t>(k2)] != b) continue;
        // Going a, d, b, c keeps the winding of both triangles; the shared side a - b becomes the
        // diagonal inside.
        std::array<RemeshNode*, 4> quad{a, d, b, c};
        Vec n1 = unit(cross(sub(b->coordinates, a->coordinates), sub(c->coordinates, a->coordinates)));
        Vec n2 = unit(cross(sub(a->coordinates, b->coordinates), sub(d->coordinates, b->coordinates)));
        Vec n = unit({n1[0] + n2[0], n1[1] + n2[1], n1[2] + n2[2]});
        double worst = 0;
        bool convex = true;
        for (size_t k = 0; k < 4; ++k) {
            const RemeshNode* before = quad[(k + 3) % 4];
            const RemeshNode* after = quad[(k + 1) % 4];
            Vec u = unit(sub(after->coordinates, quad[k]->coordinates)), v = unit(sub(before->coordinates, quad[k]->coordinates));
            // Each corner must turn left about the mean normal. The angle from acos alone cannot
            // show a dent, as it never exceeds 180 degrees.
            convex = convex && dot(cross(u, v), n) > 0;
            worst = std::max(worst, std::fabs(std::acos(std::clamp(dot(u, v), -1.0, 1.0)) - 0.5 * piValue));
        }
        // Corners between 30 and 150 degrees.
        if (convex && worst <= piValue / 3 + 1e-9) candidates.push_back({worst, t1, t2, quad});
    }
    // The triangle with the fewest partners left goes first, so that few stay alone; it
    // takes its best-shaped partner.
    std::vector<std::vector<size_t>> of(triangles.size());
    for (size_t i = 0; i < candidates.size(); ++i) of[candidates[i].first].push_back(i), of[candidates[i].second].push_back(i);
    std::vector<uint8_t> paired(triangles.size(), 0);
    // A candidate is open while neither of its triangles is taken, so the partner counts drop as
    // pairs are made.
    auto open = [&](size_t i) { return !paired[candidates[i].first] && !paired[candidates[i].second]; };
    std::vector<std::array<RemeshNode*, 4>> quads;
    for (;;) {
        // A triangle has at most three partners, so 4 is above any count. In a strip of four
        // triangles the two ends have one partner each: the first takes the second and the third
        // is left for the fourth. Starting with the middle pair would leave both ends alone.
        size_t chosen = triangles.size(), fewest = 4;
        for (size_t t = 0; t < triangles.size(); ++t) {
            if (paired[t]) continue;
            size_t left = static_cast<size_t>(std::count_if(of[t].begin(), of[t].end(), open));
            if (left > 0 && left < fewest) fewest = left, chosen = t;
        }
        if (chosen == triangles.size()) break;
        size_t best = candidates.size();
        for (size_t i : of[chosen])
            if (open(i) && (best == candidates.size() || candidates[i].worst < candidates[best].worst)) best = i;
        // The chosen triangle had at least one open candidate, so a best one was found.
        paired[candidates[best].first] = paired[candidates[best].second] = 1;
        quads.push_back(candidates[best].quad);
    }
    std::vector<std::array<RemeshNode*, 3>> left;
    for (size_t t = 0; t < triangles.size(); ++t)
        if (!paired[t]) left.push_back(triangles[t]);
    triangles.swap(left);
    return quads;
}

// Lends the run's nodes and cells to the 2-D mesher, has it clean up the quadrilaterals, and reads
// the outcome back into the run. Nodes that did not survive are deleted, so pointers to them taken
// before the call may be dead afterwards. Without quadrilaterals nothing is done.
void adjustQuadBoundaryNodes(const std::vector<RemeshNode*>& boundaryNodes) {
    SurfaceRemeshRun& run = theRun;
    if (run.quads.empty()) return;
    // The 2-D mesher's valence clean-up works on its own lists: the run's cells are lent
    // to them, and whatever those held is put back after.
    RegionMeshLists saved;
    // The swap leaves the mesher's global lists empty for the loan. Whether they held anything
    // before decides at the end if the mesher's records may be released.
    std::swap(saved, regionMeshLists);
    const bool noRegionRun = saved.nodeTable.empty() && saved.elements.empty();
    SurfacePrimitive* primitive = currentSurfacePrimitive;
    currentSurfacePrimitive = nullptr;      // angles in space, not in a primitive's parameters
    std::unordered_map<const RemeshNode*, RegionNode*> lent;
    // The way back to working nodes goes through this table; it is filled with the nodes lent
    // here.
    std::unordered_map<const RegionNode*, RemeshNode*> back;
    for (RemeshNode* r : run.nodes) {
        RegionNode* n = addRegionNode(r->coordinates);
        lent[r] = n, back[n] = r;
        regionMeshLists.usedNodes.push_back(n);
    }
    auto lend = [&](RemeshNode* const* corners, int32_t count) {
        RegionElement* e = createRegionElement(count);
        for (int32_t k = 0; k < count; ++k) e->nodes[k] = lent[corners[k]];
        appendRegionElement(e);
    };
    for (const auto& t : run.triangles) lend(t.data(), 3);
    for (const auto& q : run.quads) lend(q.data(), 4);
    // The edges are built from the lent elements, so this has to follow the lending and come
    // before the clean-up.
    buildMeshEdges(regionMeshLists.elements.data(), 0, static_cast<int32_t>(regionMeshLists.elements.size()));
    // The curve nodes are handed to the clean-up as a list of their own, limited to those that are
    // in the run.
    std::vector<RegionNode*> kept;
    for (RemeshNode* b : boundaryNodes)
        if (lent.count(b)) kept.push_back(lent[b]);
    cleanUpQuadValences(kept.data(), static_cast<int32_t>(kept.size()));
    run.triangles.clear();
    run.quads.clear();
    for (const RegionElement* e : regionMeshLists.elements) {
        if (e->nodeCount == 3) run.triangles.push_back({back[e->nodes[0]], back[e->nodes[1]], back[e->nodes[2]]});
        else run.quads.push_back({back[e->nodes[0]], back[e->nodes[1]], back[e->nodes[2]], back[e->nodes[3]]});
    }
    // A node two opposite corners merged into sits at their midpoint; removed nodes go.
    std::unordered_set<const RemeshNode*> left;
    for (const RegionNode* n : regionMeshLists.usedNodes) {
        RemeshNode* r = back[n];
        left.insert(r);
        std::copy(n->coordinates, n->coordinates + 3, r->coordinates);
    }
    std::vector<RemeshNode*> nodes;
    // Filtering keeps the order of the nodes. The curve nodes come first in the run, and the later
    // smoothing finds the free ones by their index.
    for (RemeshNode* r : run.nodes) {
        if (left.count(r)) nodes.push_back(r);
        else delete r;
    }
    run.nodes.swap(nodes);
    // The primitive and the lists go back before any release, so that a region run in progress
    // finds its own data again.
    currentSurfacePrimitive = primitive;
    std::swap(saved, regionMeshLists);
    if (noRegionRun) releaseRegionMeshRecords();
}

// The mean of the two segments beside a node, doubled for quadratic elements, whose sides span two
// segments. Segments of 1 and 3 give 2 at order 1 and 4 at order 2.
double boundaryNodeDensity(double segmentBefore, double segmentAfter, int16_t order) {
    double factor = order == 1 ? 1 : 2;
    return factor * (segmentBefore + segmentAfter) / 2;
}

// Twice the signed area over the sum of the squared sides, for a unit normal. The equilateral
// triangle scores highest, about 0.289, and a right one with sides 3, 4, 5 gets 12/50 = 0.24. Zero
// means no area, and negative means p lies on the wrong side of a to b, so callers test the sign
// as well as the size.
double computeTriangleQuality(const double* a, const double* b, const double* p, const double* normal) {
    Vec ab = sub(a, b), bp = sub(b, p), pa = sub(p, a);
    Vec n{normal[0], normal[1], normal[2]};
    return dot(cross(ab, bp), n) / (dot(ab, ab) + dot(bp, bp) + dot(pa, pa));
}

// Zero for an equilateral triangle and growing as it departs from one. The angles between
// successive sides are compared with 120 degrees. In a right triangle with equal legs they are 90,
// 135 and 135, off by 60 degrees or 1.047 in all; times the side ratio 1.414 that gives about
// 1.48.
double computeTriangleDistortion(const double* p1, const double* p2, const double* p3) {
    Vec d[3] = {sub(p1, p2), sub(p2, p3), sub(p3, p1)};
    double l[3] = {length(d[0]), length(d[1]), length(d[2])};
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        Vec u = unit(d[k]), v = unit(d[(k + 1) % 3]);
        sum += std::fabs(2.094395102 - std::acos(std::clamp(dot(u, v), -1.0, 1.0)));
    }
    return std::max({l[0], l[1], l[2]}) / std::min({l[0], l[1], l[2]}) * sum;
}

// Searches all front nodes level with or in front of the edge's middle, with no limit on distance,
// for when the nearer search chose none. Taken in order of falling quality, the first one that
// beats the measure passed in is returned and the measure raised; otherwise both stay as they
// were. A node whose sides cross the front scores negative and cannot win against a measure of
// zero or more.
RemeshNode* chooseFallbackNode(const RemeshEdge& e, double density, double* bestMeasure) {
    EdgeFrame f = frameOf(e);
    std::vector<std::pair<double, RemeshNode*>> candidates;
    std::unordered_set<RemeshNode*> listed;
    for (const RemeshEdge& g : theRun.front)
        for (RemeshNode* q : {g.a, g.b})
            if (q != e.a && q != e.b && listed.insert(q).second && dot(sub(q->coordinates, f.middle.data()), f.w) >= 0)
                candidates.push_back({computeTriangleQuality(e.a->coordinates, e.b->coordinates, q->coordinates, e.normal), q});
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [q, node] : candidates) {
        if (q <= 0) break;
        double d = length(sub(node->coordinates, f.middle.data()));
        // A node at half or at twice the wanted density from the middle has its score halved; one
        // at exactly that distance keeps it.
        double r = std::min(d, density) / std::max(d, density);
        double measure = compatibility(e, node, node->coordinates) * q * r;
        if (measure > *bestMeasure) {
            *bestMeasure = measure;
            return node;
        }
    }
    return nullptr;
}

// Remeshes the region and swaps the new cells into the surface. False means that the surface's
// lists are unchanged, since failures are found before the commit begins; an empty region is a
// success with nothing done. The phases depend on their order: densities before seeding, seeding
// before the front advances, and improvement before any model node is made.
bool remeshSurfaceRegion(SurfaceMesh* surface, const RemeshRequest& request) {
    if (request.regionElements.empty()) return true;
    SurfaceRemeshRun& run = theRun;
    // Drops whatever an earlier run may have left in the shared state.
    releaseRun();
    run.skipPatchProjection = request.isFlat;
    run.patchSearchRadius = 0;
    for (const ProjectionPatch& p : request.patches)
        for (int k = 0; k < 3; ++k) run.patchSearchRadius = std::max(run.patchSearchRadius, p.boxMax[k] - p.boxMin[k]);
    const int16_t order = autoMeshElementOrder == 1 ? 1 : 2;
    // The curves' nodes with their densities from the curves' segments.
    std::unordered_map<Node*, RemeshNode*> known;
    std::unordered_map<RemeshNode*, std::pair<double, int32_t>> lengths;
    auto nodeOf = [&](Node* n) {
        RemeshNode*& r = known[n];
        if (!r) {
            r = new RemeshNode{{n->coordinates[0], n->coordinates[1], n->coordinates[2]}, 0, n};
            run.nodes.push_back(r);
        }
        return r;
    };
    // Outline, inner and edge curves alike shape the densities and lend their mid nodes later.
    std::vector<const Curve*> curves(request.boundaryCurves.begin(), request.boundaryCurves.end());
    curves.insert(curves.end(), request.innerCurves.begin(), request.innerCurves.end());
    curves.insert(curves.end(), request.edgeCurves.begin(), request.edgeCurves.end());
    // A quadratic side spans two segments: a curve of an odd count would leave its last one unseeded.
    for (const Curve* c : curves)
        if (order == 2 && collectCurveChainNodes(c).size() % 2 == 0)
            return failRun("In order to generate quadratic elements, each edge should be divided into even number of segments.");
    for (const Curve* c : curves) {
        std::vector<Node*> n = collectCurveChainNodes(c);
        for (size_t i = 1; i < n.size(); ++i) {
            // Each segment counts for both its ends. A node between segments of 1 and 3 gets the
            // density 2, or 4 for quadratic elements; where several curves meet, the mean covers
            // all the segments there.
            double l = length(sub(n[i]->coordinates, n[i - 1]->coordinates)) * (order == 1 ? 1 : 2);
            for (Node* m : {n[i - 1], n[i]}) {
                auto& s = lengths[nodeOf(m)];
                s.first += l, ++s.second;
            }
        }
    }
    // At this point the run holds just the curves' nodes, so this copy is the list of nodes that
    // must stay where they are.
    std::vector<RemeshNode*> boundary = run.nodes;
    for (RemeshNode* r : boundary) r->density = lengths[r].first / std::max(1, lengths[r].second);
    spreadPatchVertexDensities(request.patches, boundary);
    // The region's border: element sides no other region element has.
    std::map<std::pair<const Node*, const Node*>, int> sideUses;
    auto key = [](const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (const Element* e : request.regionElements) {
        int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
        // The key ignores direction because two neighbours run their common side opposite ways.
        // The step passes over mid nodes in elements of 6 or 8 nodes.
        for (int k = 0; k < e->nodeCount; k += step) ++sideUses[key(e->nodes[k], e->nodes[(k + step) % e->nodeCount])];
    }
    struct Border {
        const Node* a;
        const Node* b;
        const Element* owner;
    };
    std::vector<Border> borders;
    for (const Element* e : request.regionElements) {
        int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
        for (int k = 0; k < e->nodeCount; k += step)
            if (sideUses[key(e->nodes[k], e->nodes[(k + step) % e->nodeCount])] == 1) borders.push_back({e->nodes[k], e->nodes[(k + step) % e->nodeCount], e});
    }
    // An inner curve keeps its first run of sides off the outline; one left without a
    // side leaves the run.
    std::set<std::pair<const Node*, const Node*>> outlineSides;
    for (const Curve* c : request.boundaryCurves)
        for (const Pair& s : sidesOf(c, order)) outlineSides.insert(key(s.a, s.b));
    struct Seeded {
        const Curve* curve;
        std::vector<Pair> sides;
        bool followsBoundary;
    };
    std::vector<Seeded> inner, outline;
    for (const Curve* c : request.innerCurves) {
        std::vector<Pair> all = sidesOf(c, order), kept;
        size_t i = 0;
        while (i < all.size() && outlineSides.count(key(all[i].a, all[i].b))) ++i;
        for (; i < all.size() && !outlineSides.count(key(all[i].a, all[i].b)); ++i) kept.push_back(all[i]);
        if (!kept.empty()) inner.push_back({c, kept, false});
    }
    for (const Curve* c : request.boundaryCurves) outline.push_back({c, sidesOf(c, order), false});
    // An inner curve with an outline curve's ends and end directions takes its place.
    auto nodesOf = [](const std::vector<Pair>& sides) {
        std::vector<const Node*> n;
        for (const Pair& s : sides) {
            n.push_back(s.a);
            if (s.middle) n.push_back(s.middle);
        }
        if (!sides.empty()) n.push_back(sides.back().b);
        return n;
    };
    auto direction = [](const Node* from, const Node* to) { return unit(sub(to->coordinates, from->coordinates)); };
    // Counts down because entries are erased on the way.
    for (size_t b = outline.size(); b-- > 0;) {
        std::vector<const Node*> o = nodesOf(outline[b].sides);
        if (o.size() < 2) continue;
        for (Seeded& s : inner) {
            std::vector<const Node*> n = nodesOf(s.sides);
            // The inner curve may run the other way round; it is turned so that the ends can be
            // compared place by place.
            if (n.front() == o.back() && n.back() == o.front()) std::reverse(n.begin(), n.end());
            if (n.front() != o.front() || n.back() != o.back()) continue;
            size_t ni = n.size(), oi = o.size();
            // The directions at both ends must agree within about 11 degrees, in either sense.
            // Curves that merely share their ends but leave them differently both stay in the
            // front.
            if (std::fabs(dot(direction(n[0], n[1]), direction(o[0], o[1]))) <= 0.98 ||
                std::fabs(dot(direction(n[ni - 1], n[ni - 2]), direction(o[oi - 1], o[oi - 2]))) <= 0.98)
                continue;
            s.followsBoundary = true;
            outline.erase(outline.begin() + static_cast<long>(b));
            break;
        }
    }
    // One-sided seeds are turned toward the old elements beside the nearest border side,
    // the whole run one way: a side whose nearest border side belongs to a thin piece or
    // lies across a fold would turn alone and break the front. Each side votes by how
    // clearly its old element lies on one side.
    auto seedOneSided = [&](const std::vector<Pair>& sides) {
        std::vector<Vec> normals;
        double vote = 0;
        for (const Pair& s : sides) {
            double middle[3];
            for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (s.a->coordinates[k] + s.b->coordinates[k]);
            const Border* nearest = nullptr;
            double best = 1e300;
            for (const Border& b : borders) {
                double d = distanceToSegment(middle, b.a->coordinates, b.b->coordinates);
                if (d < best) best = d, nearest = &b;
            }
            if (!nearest) return false;
            Vec n = elementNormal(nearest->owner);
            Vec sideMiddle{0.5 * (nearest->a->coordinates[0] + nearest->b->coordinates[0]), 0.5 * (nearest->a->coordinates[1] + nearest->b->coordinates[1]),
                           0.5 * (nearest->a->coordinates[2] + nearest->b->coordinates[2])};
            Vec toward = unit(sub(centroid(nearest->owner).data(), sideMiddle.data()));
            Vec inward = cross(n, unit(sub(s.b->coordinates, s.a->coordinates)));
            // Each term lies between -1 and 1. Votes of 0.9, 0.8 and -0.3 add up to 1.1 or more
            // only if the last is weaker, here to 1.4, so the run keeps its direction and the
            // doubtful side follows the others.
            vote += dot(inward, toward);
            normals.push_back(n);
        }
        for (size_t i = 0; i < sides.size(); ++i) {
            RemeshNode* a = nodeOf(sides[i].a);
            RemeshNode* b = nodeOf(sides[i].b);
            if (vote < 0) std::swap(a, b);
            addFrontEdge(a, b, request.patches, normals[i]);
            run.front.back().middle = sides[i].middle ? nodeOf(sides[i].middle) : nullptr;
        }
        return true;
    };
    // Two-sided seeds take the surface's normal under their middle or, along old facet
    // sides, the normal of the facet on their left.
    auto seedTwoSided = [&](const std::vector<Pair>& sides, bool alongFacets) {
        for (const Pair& s : sides) {
            Vec n = elementNormal(request.regionElements.front());
            for (int way = 0; way < 2; ++way) {
                RemeshNode* a = nodeOf(way == 0 ? s.a : s.b);
                RemeshNode* b = nodeOf(way == 0 ? s.b : s.a);
                double middle[3], on[3];
                for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (a->coordinates[k] + b->coordinates[k]);
                Vec normal;
                if (alongFacets && facetNormalOnTheLeft(a->coordinates, b->coordinates, request.patches, &normal)) {
                    RemeshEdge g{a, b, nullptr, {normal[0], normal[1], normal[2]}};
                    run.front.push_back(g);
                } else {
                    if (placeOnSurface(middle, request.patches, on, &normal)) n = normal;
                    addFrontEdge(a, b, request.patches, n);
                }
                run.front.back().middle = s.middle ? nodeOf(s.middle) : nullptr;
            }
        }
    };
    for (const Seeded& s : inner) {
        const Curve* twin = s.curve->twinCurve;
        // A curve standing in for an outline, or whose twin belongs to another surface mesh, is
        // meshed on one side only.
        if (s.followsBoundary || (twin && twin->ownerSurfaceMesh && twin->ownerSurfaceMesh != surface)) {
            if (!seedOneSided(s.sides)) return failRun(nullptr);
        } else
            seedTwoSided(s.sides, false);
    }
    for (const Curve* c : request.edgeCurves) seedTwoSided(sidesOf(c, order), true);
    for (const Seeded& s : outline)
        if (!seedOneSided(s.sides)) return failRun(nullptr);
    // A region without a front would be emptied.
    if (run.front.empty()) return failRun(nullptr);
    // Nodes before this index come from curves; smoothing moves only those behind it.
    size_t oldNodeCount = run.nodes.size();
    // Noted now because the advancing front uses these edges up, and they are needed later as
    // sides that must not be swapped or merged away.
    std::vector<std::pair<const RemeshNode*, const RemeshNode*>> seededSides;
    for (const RemeshEdge& g : run.front) seededSides.push_back({g.a, g.b});
    // Advance until the front is used up; a front that stops shrinking fails the run.
    size_t smallest = run.front.size();
    // A front of 20 edges may go 130 steps without reaching a new smallest size. Some slack is
    // needed because a triangle with a new node makes the front one edge longer.
    int32_t sinceSmaller = 0, patience = 4 * static_cast<int32_t>(run.front.size()) + 50;
    run.steps = 0;
    while (!run.front.empty()) {
        ++run.steps;
        if (run.front.size() < smallest) smallest = run.front.size(), sinceSmaller = 0;
        else if (++sinceSmaller > patience) return failRun("The remeshing front does not close.");
        size_t shortest = 0;
        for (size_t i = 1; i < run.front.size(); ++i)
            if (length(sub(run.front[i].b->coordinates, run.front[i].a->coordinates)) <
                length(sub(run.front[shortest].b->coordinates, run.front[shortest].a->coordinates)))
                shortest = i;
        // Taken as a copy and removed from the front at once: the changes below would invalidate a
        // reference, and the edge must not count as an obstacle to its own triangle.
        RemeshEdge e = run.front[shortest];
        run.front.erase(run.front.begin() + static_cast<long>(shortest));
        EdgeFrame f = frameOf(e);
        Vec n = f.n;
        double l = f.length;
        double density = 0.5 * (e.a->density + e.b->density);
        // The size aimed at follows the edge's length but keeps within 40 percent of the density.
        // With a density of 1, an edge of length 2 aims at 1.4.
        double h = std::clamp(l, 0.6 * density, 1.4 * density);
        const double* middle = f.middle.data();
        RemeshNode* best = nullptr;
        double bestMeasure = 0, bestPlace[3] = {0, 0, 0};
        bool existingChosen = false;
        // New nodes in front of the edge at the trial distances, on the surface.
        double ideal[3];
        // The tip of an equilateral triangle of side h is the starting guess. Each trial place
        // found on the surface replaces it, so the last one becomes a centre for the front node
        // search.
        for (int k = 0; k < 3; ++k) ideal[k] = middle[k] + 0.866 * h * f.w[static_cast<size_t>(k)];
        for (double x : trialDistances(l, density, facingDistance(e), h)) {
            double place[3];
            Vec normal;
            if (!idealPlace(e, x, request.patches, place, &normal)) continue;
            std::copy(place, place + 3, ideal);
            double q = computeTriangleQuality(e.a->coordinates, e.b->coordinates, place, e.normal);
            // The clearance factor is at most 1, so a quality that does not beat the best measure
            // cannot win, and the costly front tests are skipped.
            if (q <= bestMeasure) continue;
            double c = compatibility(e, nullptr, place);
            if (c <= 0) continue;
            // New places alone are also held off the other front edges; an existing front node
            // lies on such edges and would always score zero.
            c = std::min(c, proximity(e, place));
            if (c * q > bestMeasure) bestMeasure = c * q, std::copy(place, place + 3, bestPlace), best = nullptr;
        }
        // Front nodes: the far ends of the neighbours at sharp turns, then those near the
        // edge, the reach doubling until one is good enough.
        std::unordered_set<RemeshNode*> seen{e.a, e.b};
        // A node is marked as seen even when rejected, so the widening passes below do not score
        // it again.
        auto evaluate = [&](RemeshNode* q) {
            seen.insert(q);
            double quality = computeTriangleQuality(e.a->coordinates, e.b->coordinates, q->coordinates, e.normal);
            if (quality <= bestMeasure) return;
            double c = compatibility(e, q, q->coordinates);
            if (c > 0 && quality * c > bestMeasure) bestMeasure = quality * c, best = q, existingChosen = true;
        };
        // These point into the front and are used up before it changes. Several edges may start or
        // end at one node, and the one with the sharpest turn bounds the gap beside this edge.
        const RemeshEdge* next = nullptr;
        const RemeshEdge* before = nullptr;
        double nextAngle = 1e29;
        for (const RemeshEdge& g : run.front) {
            Vec gt = unit(sub(g.b->coordinates, g.a->coordinates));
            if (g.a == e.b && !runsBackAlong(e, g) && turningAngle(f.t, gt, n) < nextAngle) next = &g, nextAngle = turningAngle(f.t, gt, n);
            if (g.b == e.a && !runsBackAlong(e, g) && (!before || turningAngle(gt, f.t, n) < turningAngle(unit(sub(before->b->coordinates, before->a->coordinates)), f.t, n)))
                before = &g;
        }
        if (next && nextAngle < 0.6 * piValue && !seen.count(next->b)) evaluate(next->b);
        if (before && turningAngle(unit(sub(before->b->coordinates, before->a->coordinates)), f.t, n) < 0.6 * piValue && !seen.count(before->a)) evaluate(before->a);
        std::vector<RemeshNode*> frontNodes;
        {
            std::unordered_set<RemeshNode*> listed;
            for (const RemeshEdge& g : run.front)
                for (RemeshNode* q : {g.a, g.b})
                    if (listed.insert(q).second) frontNodes.push_back(q);
        }
        double reach = h;
        // The reach runs through h, 2h, 4h and 8h. The first pass always happens, so front nodes
        // nearby get their chance even against a good new place; a measure above 0.1, about a
        // third of the best possible, ends the search.
        for (int pass = 0; pass < 4; ++pass) {
            for (RemeshNode* q : frontNodes) {
                if (seen.count(q)) continue;
                Vec p = f.of(q->coordinates);
                if (p[0] < -2 * density || p[0] > 2 * density + l || p[1] < 0 || p[1] > 3 * density || std::fabs(p[2]) > density) continue;
                if (length(sub(q->coordinates, ideal)) > reach && length(sub(q->coordinates, e.a->coordinates)) > reach &&
                    length(sub(q->coordinates, e.b->coordinates)) > reach && length(sub(q->coordinates, middle)) > reach)
                    continue;
                evaluate(q);
            }
            if (bestMeasure > 0.1) break;
            reach *= 2;
        }
        if (!existingChosen)
            if (RemeshNode* fallback = chooseFallbackNode(e, density, &bestMeasure)) best = fallback;
        if (bestMeasure <= 0) return failRun("Compatible front node cannot be determined.");
        // No front node chosen means that the new place won. The node has no model node yet; that
        // follows at the commit.
        if (!best) {
            best = new RemeshNode{{bestPlace[0], bestPlace[1], bestPlace[2]}, nearestVertexDensity(bestPlace), nullptr};
            run.nodes.push_back(best);
        }
        run.triangles.push_back({e.a, e.b, best});
        // The triangle runs best to a. If the front holds that edge, both are closed by it;
        // otherwise a to best joins the front, with the unmeshed part on its left. A step thus
        // shortens the front by three or one, or lengthens it by one.
        int32_t back = findEdge(best, e.a);
        if (back >= 0) run.front.erase(run.front.begin() + back);
        else addFrontEdge(e.a, best, request.patches, n);
        // Looked up afresh, because the change just made may have shifted the indices.
        back = findEdge(e.b, best);
        if (back >= 0) run.front.erase(run.front.begin() + back);
        else addFrontEdge(best, e.b, request.patches, n);
    }
    // The mesh improved: smoothed, its diagonals swapped where that shapes it better, then
    // smoothed ten times more, as the level of smoothing asks.
    std::set<std::pair<const RemeshNode*, const RemeshNode*>> fixedSides;
    for (const auto& [a, b] : seededSides) fixedSides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    // Quadrilaterals, when asked for, from pairs of the triangles; the rest stay triangles.
    std::vector<std::array<RemeshNode*, 4>>& quads = run.quads;
    auto cellsOf = [&]() {
        std::vector<std::vector<RemeshNode*>> cells;
        for (const auto& t : run.triangles) cells.push_back({t.begin(), t.end()});
        for (const auto& q : quads) cells.push_back({q.begin(), q.end()});
        return cells;
    };
    // Moves each free node to the mean of the other corners of its cells, projected onto the
    // surface. A neighbour shared by two cells counts twice. Moves take effect at once and are
    // seen by the next node. The cells are gathered anew on each call, as swapping and pairing
    // change them in between.
    auto smoothPasses = [&](int passes) {
        std::vector<std::vector<RemeshNode*>> cells = cellsOf();
        std::unordered_map<RemeshNode*, std::vector<size_t>> at;
        for (size_t t = 0; t < cells.size(); ++t)
            for (RemeshNode* m : cells[t]) at[m].push_back(t);
        for (int pass = 0; pass < passes; ++pass)
            for (size_t i = oldNodeCount; i < run.nodes.size(); ++i) {
                RemeshNode* m = run.nodes[i];
                double mean[3] = {0, 0, 0};
                int count = 0;
                for (size_t t : at[m])
                    for (RemeshNode* q : cells[t])
                        if (q != m)
                            for (int k = 0; k < 3; ++k) mean[k] += q->coordinates[k], count += k == 0;
                if (count == 0) continue;
                for (double& x : mean) x /= count;
                double placed[3];
                Vec normal;
                // A node whose mean falls off the facets stays where it is for this pass.
                if (!placeOnSurface(mean, request.patches, placed, &normal)) continue;
                double old[3] = {m->coordinates[0], m->coordinates[1], m->coordinates[2]};
                std::copy(placed, placed + 3, m->coordinates);
                // Every corner of the cells round it still turns the right way.
                bool fair = true;
                // The move is undone if a corner of a surrounding cell would become flat or turn
                // over, judged by the normal at the new place.
                for (size_t t : at[m]) {
                    const std::vector<RemeshNode*>& c = cells[t];
                    size_t n = c.size();
                    for (size_t k = 0; k < n && fair; ++k)
                        fair = computeTriangleQuality(c[(k + n - 1) % n]->coordinates, c[k]->coordinates, c[(k + 1) % n]->coordinates, normal.data()) > 0;
                }
                if (!fair) std::copy(old, old + 3, m->coordinates);
            }
    };
    if (smoothingLevel >= 2) smoothPasses(1);
    // The second call runs only if the first changed something.
    if (smoothingLevel >= 3 && swapRemeshDiagonals(run.triangles, fixedSides)) swapRemeshDiagonals(run.triangles, fixedSides);
    // Pairing comes after the swaps, which work on triangles only.
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        quads = combineRemeshTriangles(run.triangles, fixedSides);
        adjustQuadBoundaryNodes(boundary);
    }
    smoothPasses(10);
    // The commit: new nodes and elements in place of the old ones.
    std::unordered_map<RemeshNode*, Node*> made;
    // Curve nodes keep the model node they came from, so the new mesh stays joined to whatever
    // else uses it. Others get one when a cell first needs it, so working nodes in no cell never
    // reach the model.
    auto modelOf = [&](RemeshNode* r) {
        if (r->model) return r->model;
        Node*& m = made[r];
        if (!m) m = addNodeAt(r->coordinates);
        return m;
    };
    // Both cells beside a side look it up here and so share its mid node.
    std::map<std::pair<const RemeshNode*, const RemeshNode*>, Node*> middles;
    auto sideKey = [](const RemeshNode* a, const RemeshNode* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    std::vector<Element*> fresh;
    std::vector<Node*> newNodes;
    for (const std::vector<RemeshNode*>& cell : cellsOf()) {
        const int corners = static_cast<int>(cell.size());
        Element* element = createElementRecord(order * corners, 2);
        for (int k = 0; k < corners; ++k) {
            // Corners take the even places in quadratic elements and mid nodes the odd ones: a
            // triangle has its corners at 0, 2, 4 and its mid nodes at 1, 3, 5.
            element->nodes[order == 1 ? k : 2 * k] = modelOf(cell[static_cast<size_t>(k)]);
            if (order == 1) continue;
            RemeshNode* a = cell[static_cast<size_t>(k)];
            RemeshNode* b = cell[static_cast<size_t>((k + 1) % corners)];
            Node*& middle = middles[sideKey(a, b)];
            if (!middle) {
                // A side along a curve takes the curve's own mid node, whichever way the curve
                // runs. A second node there would leave the element unattached to the curve.
                for (const Curve* c : curves)
                    for (const Pair& s : sidesOf(c, order))
                        if ((s.a == a->model && s.b == b->model) || (s.a == b->model && s.b == a->model)) middle = s.middle;
            }
            if (!middle) {
                double m[3], on[3];
                for (int j = 0; j < 3; ++j) m[j] = 0.5 * (a->coordinates[j] + b->coordinates[j]);
                Vec normal;
                // The mid node goes onto the old facets, or to the straight middle when no facet
                // takes it.
                middle = addNodeAt(placeOnSurface(m, request.patches, on, &normal) ? on : m);
                newNodes.push_back(middle);
            }
            element->nodes[2 * k + 1] = middle;
        }
        fresh.push_back(element);
    }
    for (const auto& [r, m] : made) newNodes.push_back(m);
    // The new elements' facets lie on the old ones; those of a side along a curve on the
    // curve's own points. The old elements' facets go with them.
    if (ElementOrder > 1) {
        std::vector<Curve*> along(request.boundaryCurves);
        along.insert(along.end(), request.innerCurves.begin(), request.innerCurves.end());
        along.insert(along.end(), request.edgeCurves.begin(), request.edgeCurves.end());
        // It captures nothing and gets the patches back through the untyped pointer stored beside
        // it. A point that finds no facet stays where it was.
        auto onOldFacets = [](double* p, const void* patches) {
            double on[3];
            if (projectPointOntoPatches(p, on, *static_cast<const std::vector<ProjectionPatch>*>(patches))) std::copy(on, on + 3, p);
        };
        FacetSurface oldSurface{onOldFacets, &request.patches, along.data(), static_cast<int32_t>(along.size())};
        buildGeneratedElementFacets(fresh.data(), static_cast<int32_t>(fresh.size()), oldSurface);
    }
    for (Element* e : request.regionElements)
        if (e->triangleCount > 0) {
            freeBlock(e->triangles);
            e->triangles = nullptr;
            e->triangleCount = 0;
        }
    // Elements outside the region keep their order, with the new ones behind them.
    std::unordered_set<const Element*> old(request.regionElements.begin(), request.regionElements.end());
    std::vector<Element*> kept;
    for (int32_t i = 0; i < surface->elementCount; ++i)
        if (!old.count(surface->elements[i])) kept.push_back(surface->elements[i]);
    kept.insert(kept.end(), fresh.begin(), fresh.end());
    surface->elements = reallocateArray(surface->elements, static_cast<int32_t>(kept.size()));
    std::copy(kept.begin(), kept.end(), surface->elements);
    surface->elementCount = static_cast<int32_t>(kept.size());
    // Nodes that no remaining element uses leave the surface's list.
    std::unordered_set<const Node*> used;
    for (Element* e : kept)
        for (int k = 0; k < e->nodeCount; ++k) used.insert(e->nodes[k]);
    std::vector<Node*> nodes;
    for (int32_t i = 0; i < surface->nodeCount; ++i)
        if (used.count(surface->nodes[i])) nodes.push_back(surface->nodes[i]);
    nodes.insert(nodes.end(), newNodes.begin(), newNodes.end());
    surface->nodes = reallocateArray(surface->nodes, static_cast<int32_t>(nodes.size()));
    std::copy(nodes.begin(), nodes.end(), surface->nodes);
    surface->nodeCount = static_cast<int32_t>(nodes.size());
    // The edge records follow the elements: a side kept keeps its record, a new side gets
    // one, and one no element has any more goes (with the last surface that holds it).
    std::map<std::pair<const Node*, const Node*>, SurfaceEdge*> recorded;
    for (int32_t i = 0; surface->edges && i < surface->edgeCount; ++i)
        if (SurfaceEdge* edge = surface->edges[i]) recorded.emplace(key(edge->nodes[0], edge->nodes[1]), edge);
    std::vector<SurfaceEdge*> edges;
    std::set<std::pair<const Node*, const Node*>> listedSides;
    for (Element* e : kept) {
        int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
        for (int k = 0; k < e->nodeCount; k += step) {
            Node* a = e->nodes[k];
            Node* b = e->nodes[(k + step) % e->nodeCount];
            // Two elements meet at an inner side, which must be listed only once.
            if (!listedSides.insert(key(a, b)).second) continue;
            auto found = recorded.find(key(a, b));
            if (found != recorded.end()) {
                edges.push_back(found->second);
                // Taking out the records found leaves just those that no element uses any more for
                // the loop below.
                recorded.erase(found);
            } else {
                edges.push_back(createSurfaceEdgeRecord(a, b));
            }
        }
    }
    // Another surface may still hold the record, so it is freed only when its last holder lets go.
    for (auto& [side, edge] : recorded)
        if (--edge->holders <= 0) freeBlock(edge);
    // Frees the array of pointers only; the records carried over live on in the new array.
    freeBlock(surface->edges);
    surface->edges = allocateArray<SurfaceEdge*>(static_cast<int32_t>(edges.size()));
    std::copy(edges.begin(), edges.end(), surface->edges);
    surface->edgeCount = static_cast<int32_t>(edges.size());
    collectSurfaceMeshElementTriples(surface);
    // Release leaves this count alone, so it can be read after the run.
    run.newNodeCount = static_cast<int32_t>(newNodes.size());
    releaseRun();
    return true;
}
