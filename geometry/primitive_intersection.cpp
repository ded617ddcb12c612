// The crossing lines of two surface primitives, found without solving the surface
// equations: both parameter squares are quartered together, pairs of pieces whose sampled
// boxes miss each other are dropped, and the finest pieces are four flat triangles about
// their centre, whose edges are cut with the other piece's triangles. The points become
// segments, the segments chains, the chains polyline curves.
#include "geometry/primitive_intersection.h"

#include "geometry/curve_chain_points.h"
#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "geometry/point_in_shape.h"
#include "geometry/primitive_maps.h"
#include "geometry/segment_intersections.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// Scales the merge distance in computePrimitiveMergeDistance, so a smaller value lets fewer
// crossing points fall together.
double primitiveIntersectionPrecision = 0.01;
// Number of times a parameter square is halved: 7 gives 128 steps along each parameter.
// intersectSurfacePrimitives holds its own copy to 0..12, so the largest grid index is 4096, which
// fits the int16_t fields of the keys.
int16_t primitiveSubdivisionLevels = 7;

namespace {

// A rectangle of one primitive's parameter square and its place in the quartering. At level L it
// is 1/2^L wide and ua = iu/2^L, so level 2 with iu = 3 covers u from 0.75 to 1.
struct PrimitivePatch {
    const SurfacePrimitive* primitive;
    double ua, ub, va, vb;
    // Filled by fillLeafPoints on the finest pieces; the larger pieces are judged by their boxes
    // and leave it unset.
    double points[5][3];   // corners (ua,va) (ub,va) (ub,vb) (ua,vb), then the centre
    int16_t level, iu, iv;
};

// Names an edge by grid numbers of the finest level instead of coordinates, so two neighbouring
// pieces give the same key for the side they share. For a spoke, fixed and start hold the piece's
// iu and iv, and end the negated edge number.
struct EdgeKey {
    int16_t direction;   // 0 along u, 1 along v, 2 a spoke to the centre
    int16_t fixed, start, end;
};

// One point of the crossing line. The piece and triangle say what was hit, the key which edge of
// the other primitive hit it. The links further down are unused until the segments are strung into
// chains. Work::points owns the points; segments and chains refer to them by address.
struct CrossingPoint {
    const SurfacePrimitive* primitive;
    int16_t level, iu, iv;
    EdgeKey key;
    // The number of segments that end here, counted in buildCrossingChains. A chain runs on
    // through a point with 2 and stops at one with 1 or -1.
    int16_t useCount;   // -1: a copy made where chains branch
    int16_t triangle;
    double xyz[3];
    CrossingPoint* next;
    CrossingPoint* chainEnd;   // on a chain head; the head itself on a closed chain
};

// Two segments are neighbours when they hold the same point address; equal coordinates alone do
// not connect them.
struct CrossingSegment {
    CrossingPoint* first;
    CrossingPoint* second;
    // Set once the segment belongs to the chain now growing; such segments are erased when that
    // chain is complete.
    bool used;
};

// The state of one run. It lives on the stack of intersectSurfacePrimitives, and the functions
// here reach it through the work pointer, so one run is possible at a time and work has to be set
// before any of them is called.
struct Work {
    const SurfacePrimitive* primitives[2];
    double origin[2][3];
    double frame[2][3][3];
    // 2 to the power of levels, which is also the number of the last grid line in each direction.
    int32_t gridSize;
    int16_t levels;
    // How far apart two boxes may lie on an axis before the pair is dropped.
    double boxSlack;
    double mergeDistance;
    // Held by unique_ptr so that a point keeps its address while the vector grows; segments and
    // chains store those addresses.
    std::vector<std::unique_ptr<CrossingPoint>> points;
    std::vector<CrossingSegment> segments;
    // The head of each chain. Joining and closing may put another point in as head, so the entry
    // is rewritten in place.
    std::vector<CrossingPoint*> chains;
};
Work* work = nullptr;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist3(const double* a, const double* b) {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot3(d, d));
}
// The unit vector from one point to the other. When they coincide the result is false and out
// holds the undivided difference, so the result has to be tested before out is used.
bool unitFrom(const double* from, const double* to, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = to[k] - from[k];
    double n = std::sqrt(dot3(out, out));
    if (n < 1e-300) return false;
    for (int k = 0; k < 3; ++k) out[k] /= n;
    return true;
}

// Uses the origin and frame read once at the start of the run. A primitive other than the first is
// taken to be the second.
void mapPoint(const SurfacePrimitive* primitive, double u, double v, double* out) {
    int i = primitive == work->primitives[0] ? 0 : 1;
    mapSurfacePrimitivePoint(primitive, u, v, work->origin[i], work->frame[i], out);
}

// The middle of two parameters on a circle of length 1, taken the short way round. For 0.85 and
// 0.05 the difference exceeds 0.5, so 0.85 becomes -0.15, the mean is -0.05 and the result 0.95. A
// plain mean would give 0.45, on the far side.
double averagePeriodicParameters(double a, double b) {
    if (a - b > 0.5) a -= 1;
    else if (a - b < -0.5) b -= 1;
    double m = (a + b) * 0.5;
    if (m < 0) m += 1;
    else if (m > 1) m -= 1;
    return m;
}

// The box of sampled points on the piece. A pair dropped on its boxes is never looked at again,
// nor are its quarters, so the large pieces are sampled most densely.
void computePatchBox(const PrimitivePatch& patch, double* low, double* high) {
    // Starts inside out, so that the first sample sets both limits.
    for (int k = 0; k < 3; ++k) low[k] = 1e29, high[k] = -1e29;
    auto take = [&](double u, double v) {
        double x[3];
        mapPoint(patch.primitive, u, v, x);
        for (int k = 0; k < 3; ++k) low[k] = std::fmin(low[k], x[k]), high[k] = std::fmax(high[k], x[k]);
    };
    // The four corners bound a flat piece, so no inner samples are needed.
    if (patch.primitive->kind == primitiveFlatPlane) {
        for (double u : {patch.ua, patch.ub})
            for (double v : {patch.va, patch.vb}) take(u, v);
        return;
    }
    // Steps per side: 64 at level 0 means 65 x 65 samples. A smaller piece bends less and gets
    // fewer, yet the spacing never grows past 1/32 of the parameter range: level 3 has 4 steps
    // over a width of 1/8.
    const int n = patch.level == 0 ? 64 : patch.level == 1 ? 16 : patch.level == 2 ? 8 : 4;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            double s = (double)i / n, t = (double)j / n;
            take((1 - s) * patch.ua + s * patch.ub, (1 - t) * patch.va + t * patch.vb);
        }
}

// The low bit of the quarter picks the upper half in u, the next bit the upper half in v. Quarter
// 1 of the level 1 piece with iu = 1, u from 0.5 to 1, is the level 2 piece with iu = 3, u from
// 0.75 to 1.
PrimitivePatch makePatchQuarter(const PrimitivePatch& patch, int quarter) {
    PrimitivePatch q = patch;
    q.level = (int16_t)(patch.level + 1);
    const double um = (patch.ua + patch.ub) * 0.5, vm = (patch.va + patch.vb) * 0.5;
    const bool upperU = quarter == 1 || quarter == 3, upperV = quarter >= 2;
    q.ua = upperU ? um : patch.ua;
    q.ub = upperU ? patch.ub : um;
    q.va = upperV ? vm : patch.va;
    q.vb = upperV ? patch.vb : vm;
    q.iu = (int16_t)(2 * patch.iu + (upperU ? 1 : 0));
    q.iv = (int16_t)(2 * patch.iv + (upperV ? 1 : 0));
    return q;
}

// The key of side 0..3 or spoke 4..7. Sides are scaled to the finest grid so that keys from
// different levels can be compared: with 7 levels, a level 5 piece at iu = 3 has s = 4 and its
// side along u runs from 12 to 16. Side 1 of a piece and side 3 of its right-hand neighbour come
// out the same.
EdgeKey computePatchEdgeKey(const PrimitivePatch& patch, int edge) {
    const int32_t s = 1 << std::max(0, work->levels - patch.level);
    const int32_t iu = patch.iu * s, iv = patch.iv * s, iu1 = (patch.iu + 1) * s, iv1 = (patch.iv + 1) * s;
    EdgeKey key{};
    switch (edge) {
    case 0: key = {0, (int16_t)iv, (int16_t)iu, (int16_t)iu1}; break;
    case 1: key = {1, (int16_t)iu1, (int16_t)iv, (int16_t)iv1}; break;
    case 2: key = {0, (int16_t)iv1, (int16_t)iu, (int16_t)iu1}; break;
    case 3: key = {1, (int16_t)iu, (int16_t)iv, (int16_t)iv1}; break;
    default: key = {2, (int16_t)iu, (int16_t)iv, (int16_t)-edge}; break;
    }
    // Where the parameter wraps, the last grid line is the first.
    if (key.direction < 2 && key.fixed == work->gridSize) {
        const int16_t kind = patch.primitive->kind;
        // The sphere closes in v, the cylinder in u and the torus in both. Without this the two
        // sides of the seam would have different keys, and an edge lying on it would be cut twice
        // as if it were two edges.
        if ((kind == primitiveSphere && key.direction == 0) || (kind == primitiveCylinder && key.direction == 1) ||
            kind == primitiveTorus)
            key.fixed = 0;
    }
    return key;
}

// Looks through all points of the run and returns the nearest one strictly closer than the
// distance, or null. With a distance of 0 nothing qualifies, so no points are merged.
CrossingPoint* findNearestCrossingPoint(const double* x, double distance) {
    CrossingPoint* best = nullptr;
    double nearest = distance;
    for (auto& p : work->points) {
        double d = dist3(p->xyz, x);
        if (d < nearest) nearest = d, best = p.get();
    }
    return best;
}

// The new point starts with all its other fields zero or null. Without a primitive it cannot match
// the key search in intersectPatchEdgeWithTriangle, which is what the branch copies rely on.
CrossingPoint* newCrossingPoint(const double* x) {
    auto point = std::make_unique<CrossingPoint>();
    for (int k = 0; k < 3; ++k) point->xyz[k] = x[k];
    work->points.push_back(std::move(point));
    return work->points.back().get();
}

// Crossings closer than the merge distance become one point, which lets segments of neighbouring
// pieces share an address and chain up. A point found this way keeps the piece and key it was
// first made with.
CrossingPoint* findOrCreatePatchPoint(const PrimitivePatch& p, const double* x, const EdgeKey& key) {
    if (CrossingPoint* near = findNearestCrossingPoint(x, work->mergeDistance)) return near;
    CrossingPoint* point = newCrossingPoint(x);
    point->primitive = p.primitive;
    point->level = p.level, point->iu = p.iu, point->iv = p.iv;
    point->key = key;
    return point;
}

// Compares the stretches of two edges on the same grid line. Touching is not overlapping: 0..4 and
// 4..8 give 4 - 4 = 0 and are different edges, while 0..8 and 2..4 give 4 and overlap.
bool rangesOverlap(const EdgeKey& a, const EdgeKey& b) {
    const EdgeKey& later = a.end >= b.end ? a : b;
    return std::min(a.end, b.end) - later.start > 0;
}

// Indices into PrimitivePatch::points: the four sides in order, then the four spokes from the
// corners to the centre. The edge numbers must stay in step with the cases of computePatchEdgeKey.
const int edgeEnds[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};

// Edge e of Q against triangle t of P; the point where it passes through, or null.
CrossingPoint* intersectPatchEdgeWithTriangle(const PrimitivePatch& p, const PrimitivePatch& q, int t, int e) {
    const double* e0 = q.points[edgeEnds[e][0]];
    const double* e1 = q.points[edgeEnds[e][1]];
    const EdgeKey key = computePatchEdgeKey(q, e);
    // An edge shared by two pieces of Q meets the same triangle once for each of them. Handing
    // back the known point gives both segments the same address and saves the calculation.
    for (auto& known : work->points) {
        const CrossingPoint& c = *known;
        if (c.primitive == p.primitive && c.level == p.level && c.iu == p.iu && c.iv == p.iv && c.triangle == t &&
            c.key.direction == key.direction && c.key.fixed == key.fixed && rangesOverlap(c.key, key))
            return known.get();
    }
    // Triangle t lies between the centre and the side from corner t to the next corner; the
    // remainder brings triangle 3 back to corner 0.
    const double* corner[3] = {p.points[4], p.points[t], p.points[(t + 1) % 4]};
    if (!isTriangleWellShaped(corner[0], corner[1], corner[2])) return nullptr;
    double u[3], v[3], n[3];
    for (int k = 0; k < 3; ++k) u[k] = corner[1][k] - corner[0][k], v[k] = corner[2][k] - corner[0][k];
    computeUnitCrossProduct(u, v, n);
    double h0[3], h1[3];
    for (int k = 0; k < 3; ++k) h0[k] = e0[k] - corner[0][k], h1[k] = e1[k] - corner[0][k];
    // Both ends are equally far from the triangle's plane, so the edge is parallel to it or has no
    // length, and there is no single crossing.
    if (std::fabs(dot3(h0, n) - dot3(h1, n)) < 1e-15) return nullptr;
    // In a frame whose third axis runs along the edge, the edge is one point in the plane.
    double axes[3][3];
    if (!unitFrom(e0, e1, axes[2])) return nullptr;
    // Starts from the coordinate axis least in line with the edge, because the cross product with
    // a nearly parallel axis would lose its direction. For an edge along (0.9, 0.1, 0.42) that is
    // y.
    int m = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(axes[2][k]) < std::fabs(axes[2][m])) m = k;
    double pick[3] = {0, 0, 0};
    pick[m] = 1;
    computeUnitCrossProduct(axes[2], pick, axes[0]);
    computeUnitCrossProduct(axes[2], axes[0], axes[1]);
    auto local = [&](const double* x, double* out) {
        for (int r = 0; r < 3; ++r) out[r] = dot3(axes[r], x);
    };
    double a[3], b[3], c[3], s0[3], s1[3], w[3];
    local(corner[0], a), local(corner[1], b), local(corner[2], c), local(e0, s0), local(e1, s1);
    // The weights of the triangle's corners at the spot where the edge's line passes. They are
    // found in the plane across the edge, where both edge ends project to the same spot, so one
    // end is enough.
    if (!computeBarycentricCoordinates(a, b, c, s0, w)) return nullptr;
    // The weights give the height along the edge at which its line meets the triangle. It counts
    // when it lies between the two ends or within 1e-6 of one. With ends at 2 and 5, a height of 4
    // gives (4 - 2) * (4 - 5) = -2 and passes; 6 gives 4 and is refused.
    const double z = w[0] * a[2] + w[1] * b[2] + w[2] * c[2];
    if (!(std::fabs(z - s0[2]) <= 1e-6 || std::fabs(z - s1[2]) <= 1e-6 || (z - s0[2]) * (z - s1[2]) <= 0)) return nullptr;
    double hit[3];
    // The same weights on the original corners turn the hit back into model coordinates.
    for (int k = 0; k < 3; ++k) hit[k] = w[0] * corner[0][k] + w[1] * corner[1][k] + w[2] * corner[2][k];
    CrossingPoint* point = findOrCreatePatchPoint(p, hit, key);
    point->triangle = (int16_t)t;
    return point;
}

void recordCrossingSegment(CrossingPoint* p, CrossingPoint* q) { work->segments.push_back({p, q, false}); }

// The corners run round the piece, as edgeEnds and the triangle numbering expect. The centre is
// mapped from the middle parameters, so it lies on the surface and not on the flat quadrilateral
// of the corners. For a piece spanning the whole range 0..1 the periodic mean is 0, so the centre
// falls on corner 0 and triangles 1 and 2 alone cover the piece.
void fillLeafPoints(PrimitivePatch& patch) {
    mapPoint(patch.primitive, patch.ua, patch.va, patch.points[0]);
    mapPoint(patch.primitive, patch.ub, patch.va, patch.points[1]);
    mapPoint(patch.primitive, patch.ub, patch.vb, patch.points[2]);
    mapPoint(patch.primitive, patch.ua, patch.vb, patch.points[3]);
    mapPoint(patch.primitive, averagePeriodicParameters(patch.ua, patch.ub),
             averagePeriodicParameters(patch.va, patch.vb), patch.points[4]);
}

// At most one segment per pair of finest pieces: between its two farthest points.
bool intersectLeafPatches(PrimitivePatch a, PrimitivePatch b) {
    fillLeafPoints(a);
    fillLeafPoints(b);
    std::vector<CrossingPoint*> found;
    // The crossing line may leave through an edge of either piece, so each takes a turn at giving
    // the edges and the triangles: 2 x 4 x 8 = 64 tests for a pair.
    for (int pass = 0; pass < 2; ++pass) {
        const PrimitivePatch& p = pass == 0 ? a : b;
        const PrimitivePatch& q = pass == 0 ? b : a;
        for (int t = 0; t < 4; ++t)
            for (int e = 0; e < 8; ++e)
                if (CrossingPoint* x = intersectPatchEdgeWithTriangle(p, q, t, e)) found.push_back(x);
    }
    if (found.size() < 2) return false;
    // The two entries can be the same point, reached through two edges. Such a segment is recorded
    // here and taken out at the start of buildCrossingChains.
    if (found.size() == 2) {
        recordCrossingSegment(found[0], found[1]);
        return true;
    }
    // More than two hits come from edges that meet at corners or at the centre. The points are
    // taken as lying along one line, so the farthest two stand for all of them.
    double farthest = 0;
    size_t bi = 0, bj = 0;
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = i + 1; j < found.size(); ++j) {
            double d = dist3(found[i]->xyz, found[j]->xyz);
            if (d > farthest) farthest = d, bi = i, bj = j;
        }
    // All the hits are at one place, so the pieces merely touch and give no segment.
    if (farthest <= 0) return false;
    recordCrossingSegment(found[bi], found[bj]);
    return true;
}

// Returns true when at least one segment was recorded below this pair. Recursion ends when boxes
// part or when the finest pieces have been cut.
bool searchPatchPair(const PrimitivePatch& a, const PrimitivePatch& b) {
    double lowA[3], highA[3], lowB[3], highB[3];
    computePatchBox(a, lowA, highA);
    computePatchBox(b, lowB, highB);
    for (int k = 0; k < 3; ++k)
        if (lowA[k] > highB[k] + work->boxSlack || highA[k] < lowB[k] - work->boxSlack) return false;
    if (a.primitive->kind == primitiveFlatPlane || a.level >= work->levels) return intersectLeafPatches(a, b);
    bool any = false;
    if (b.primitive->kind == primitiveFlatPlane) {
        // The call stands before any on purpose: the other way round, the first success would skip
        // the remaining quarters.
        for (int i = 0; i < 4; ++i) any = searchPatchPair(makePatchQuarter(a, i), b) || any;
        return any;
    }
    PrimitivePatch qa[4], qb[4];
    for (int i = 0; i < 4; ++i) qa[i] = makePatchQuarter(a, i), qb[i] = makePatchQuarter(b, i);
    // Each quarter of one against each of the other, up to 16 pairs. Both are quartered in step,
    // so here the two levels are equal and testing the level of a is enough.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) any = searchPatchPair(qa[i], qb[j]) || any;
    return any;
}

// --- Chains ---

CrossingPoint* copyCrossingPoint(const CrossingPoint* point) {
    // The copy takes the position alone; its mark of -1 makes a chain stop there.
    CrossingPoint* copy = newCrossingPoint(point->xyz);
    copy->useCount = -1;
    return copy;
}

// Takes a point used by more than two segments apart, so that a chain never has to choose a way.
// The given segment keeps the original and each other segment gets its own copy. With three
// segments at the point this leaves the original and two copies, all at the same position.
void splitBranchPoint(size_t segment, int end) {
    CrossingPoint* point = end == 0 ? work->segments[segment].first : work->segments[segment].second;
    point->useCount = -1;
    for (size_t i = 0; i < work->segments.size(); ++i) {
        if (i == segment) continue;
        CrossingSegment& s = work->segments[i];
        if (s.first == point) s.first = copyCrossingPoint(point);
        if (s.second == point) s.second = copyCrossingPoint(point);
    }
}

// A closed chain's last point links back to the head and the links never reach null, so a walk
// along it has to stop on the address of the head.
bool isClosedChain(const CrossingPoint* head) { return head->chainEnd == head; }

// For a chain A-B-C this is B. A chain of one point gives the head itself, from which no direction
// can be taken.
CrossingPoint* pointBeforeEnd(CrossingPoint* head) {
    CrossingPoint* before = head;
    for (CrossingPoint* p = head; p && p != head->chainEnd; p = p->next) before = p;
    return before;
}

// Tells whether two chain ends run in line and whether they overlap. fp is 1 for the end of p and
// 0 for its head; fq is 1 for the head of q and 0 for its end. The result is 0 when no direction
// exists or the directions differ too much, -1 when p already reaches past the reference point on
// q, and 1 when a gap remains.
int16_t compareChainEndDirections(CrossingPoint* p, CrossingPoint* q, int fp, int fq) {
    double dp[3], dq[3];
    const double* atP;
    // dp points out of the chain p at the chosen end, so a larger product with dp means farther
    // ahead.
    if (fp == 1) {
        atP = p->chainEnd->xyz;
        if (!unitFrom(pointBeforeEnd(p)->xyz, atP, dp)) return 0;
    } else {
        atP = p->xyz;
        if (!p->next || !unitFrom(p->next->xyz, atP, dp)) return 0;
    }
    const double* reference;
    if (fq == 1) {
        reference = q->xyz;
        if (!q->next || !unitFrom(q->xyz, q->next->xyz, dq)) return 0;
    } else {
        CrossingPoint* before = pointBeforeEnd(q);
        reference = before->xyz;
        if (!unitFrom(before->xyz, q->chainEnd->xyz, dq)) return 0;
    }
    // 0.95 is the cosine of about 18 degrees. The absolute value lets the chains run either way.
    if (std::fabs(dot3(dp, dq)) <= 0.95) return 0;
    // If p ends at x = 10 heading along +x, a reference at 9.9 gives -1 for an overlap and one at
    // 10.2 gives 1 for a gap.
    return dot3(atP, dp) >= dot3(reference, dp) ? -1 : 1;
}

// Returns the new head, which the caller has to store in place of the old one. chainEnd is kept on
// the head alone and therefore moves to the other end. A closed chain comes back as it was.
CrossingPoint* reverseCrossingChain(CrossingPoint* head) {
    if (isClosedChain(head)) return head;
    CrossingPoint* end = head->chainEnd;
    CrossingPoint* previous = nullptr;
    for (CrossingPoint* p = head; p;) {
        CrossingPoint* next = p == end ? nullptr : p->next;
        p->next = previous;
        previous = p;
        p = next;
    }
    end->chainEnd = head;
    head->chainEnd = nullptr;
    return end;
}

// If S begins with the very point F ends on, that point is skipped, because linking it to itself
// would make an endless walk. The end of S is now recorded on F.
CrossingPoint* appendCrossingChain(CrossingPoint* f, CrossingPoint* s) {
    CrossingPoint* end = f->chainEnd;
    end->next = s == end ? s->next : s;
    f->chainEnd = s->chainEnd;
    return f;
}

// F's end meets S's head: one chain, or with a branch copy at the meeting, two.
// True when S was taken into F.
bool joinChains(CrossingPoint* f, CrossingPoint*& s, int16_t r) {
    CrossingPoint* end = f->chainEnd;
    // A branch point ends F, so both chains stay. S gets its own copy of that point as its new
    // head, replacing its first point when the two overlap and standing before it when there is a
    // gap.
    if (end->useCount == -1) {
        CrossingPoint* head = copyCrossingPoint(end);
        head->next = r <= 0 && s->next ? s->next : s;
        head->chainEnd = s->chainEnd;
        s = head;
        return false;
    }
    // The branch point is on S. F is brought to it instead: an overlapping end is moved onto it,
    // and across a gap a copy is added as the new end.
    if (s->useCount == -1) {
        if (r <= 0) {
            for (int k = 0; k < 3; ++k) end->xyz[k] = s->xyz[k];
        } else {
            CrossingPoint* copy = copyCrossingPoint(s);
            end->next = copy;
            copy->next = nullptr;
            f->chainEnd = copy;
        }
        return false;
    }
    // Where the chains overlap, the two meeting points become one in the middle. If F ends at 10
    // and S starts at 9.9, the end moves to 9.95 and the first point of S is dropped, so the line
    // does not double back. With a gap both points stay and a straight step connects them.
    if (r == -1 && s->next) {
        for (int k = 0; k < 3; ++k) end->xyz[k] = (end->xyz[k] + s->xyz[k]) * 0.5;
        CrossingPoint* second = s->next;
        second->chainEnd = s->chainEnd;
        s = second;
    }
    appendCrossingChain(f, s);
    return true;
}

// Links open chains whose ends are near and in line. Each pair is tried end to head, end to end,
// head to head and head to end, and a chain is reversed where needed so that joinChains sees an
// end meeting a head.
void joinOpenChains(double joinDistance) {
    auto& chains = work->chains;
    auto near = [&](const CrossingPoint* a, const CrossingPoint* b) { return isSamePoint(a->xyz, b->xyz, joinDistance); };
    for (size_t l = 0; l < chains.size(); ++l) {
        if (isClosedChain(chains[l])) continue;
        bool restart = false;
        // Runs downwards, so that erasing chain m does not move the ones still to be tried.
        for (size_t m = chains.size() - 1; m > l && !restart; --m) {
            if (isClosedChain(chains[m])) continue;
            CrossingPoint *a = chains[l], *b = chains[m];
            int16_t r = 0;
            bool lFirst = true;
            // The ends already lie the right way round, so there is nothing to turn.
            if (near(a->chainEnd, b) && (r = compareChainEndDirections(a, b, 1, 1)) != 0) {
            } else if (near(a->chainEnd, b->chainEnd) && (r = compareChainEndDirections(a, b, 1, 0)) != 0) {
                chains[m] = b = reverseCrossingChain(b);
            } else if (near(a, b) && (r = compareChainEndDirections(a, b, 0, 1)) != 0) {
                chains[l] = a = reverseCrossingChain(a);
            } else if (near(a, b->chainEnd) && (r = compareChainEndDirections(b, a, 1, 1)) != 0) {
                lFirst = false;
            } else {
                continue;
            }
            if (lFirst) {
                if (joinChains(chains[l], chains[m], r)) chains.erase(chains.begin() + (long)m);
            } else if (joinChains(chains[m], chains[l], r)) {
                chains.erase(chains.begin() + (long)l);
                restart = true;   // the chain now at l's place is looked at next
            }
        }
        // At l = 0 the decrement wraps and the loop's increment brings it back to 0, so the same
        // place is examined again.
        if (restart) --l;
    }
}

// Turns the loose segments into chains: it removes empty, repeated and very short segments, takes
// branch points apart, grows chains from shared points and finally links chains across small gaps.
// The order matters, since the use counts are right only after the segments have been thinned out.
void buildCrossingChains(double shortLength, double joinDistance, bool isolatedSegmentIsChain) {
    auto& segments = work->segments;
    if (segments.empty()) return;
    purgeDiscardedCurves();
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const CrossingSegment& s) { return s.first == s.second; }),
                   segments.end());
    // Two segments with the same ends, in either order, are one stretch found twice. Left in, they
    // would raise the use counts and look like a branch or a tiny loop.
    for (size_t i = segments.size(); i-- > 0;) {
        for (size_t j = 0; j < i; ++j) {
            const CrossingSegment &s = segments[i], &t = segments[j];
            if ((s.first == t.first && s.second == t.second) || (s.first == t.second && s.second == t.first)) {
                segments.erase(segments.begin() + (long)i);
                break;
            }
        }
    }
    // A very short segment is taken out, its neighbours meeting at one of its ends.
    for (size_t i = segments.size(); i-- > 0;) {
        if (i >= segments.size()) continue;
        // Moves all other uses of one end over to the other end. With A-B, a short B-C and C-D,
        // the first becomes A-C and the chain stays whole. If nothing else uses the first end, the
        // second is moved instead; a short segment with no neighbours stays.
        CrossingPoint *a = segments[i].first, *b = segments[i].second;
        if (dist3(a->xyz, b->xyz) >= shortLength) continue;
        bool redirected = false;
        for (size_t j = 0; j < segments.size(); ++j) {
            if (j == i) continue;
            if (segments[j].first == a) segments[j].first = b, redirected = true;
            if (segments[j].second == a) segments[j].second = b, redirected = true;
        }
        if (!redirected)
            for (size_t j = 0; j < segments.size(); ++j) {
                if (j == i) continue;
                if (segments[j].first == b) segments[j].first = a, redirected = true;
                if (segments[j].second == b) segments[j].second = a, redirected = true;
            }
        if (redirected) segments.erase(segments.begin() + (long)i);
    }
    // A segment whose ends came together carries nothing.
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const CrossingSegment& s) { return s.first == s.second; }),
                   segments.end());
    // All counts are cleared before any is raised, because a point appears in several segments.
    for (auto& s : segments) s.first->useCount = s.second->useCount = 0;
    for (auto& s : segments) ++s.first->useCount, ++s.second->useCount;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].first->useCount > 2) splitBranchPoint(i, 0);
        if (segments[i].second->useCount > 2) splitBranchPoint(i, 1);
    }
    // Each round grows one chain from the first remaining segment. The seed is marked used even
    // when no chain is made of it, so every round removes at least one segment and the loop ends.
    while (!segments.empty()) {
        for (auto& s : segments) s.used = false;
        CrossingSegment& seed = segments[0];
        seed.used = true;
        CrossingPoint *head = nullptr, *end = nullptr;
        // Starts at an end where the chain goes on. If neither end has exactly two uses the
        // segment stands alone, and isolatedSegmentIsChain decides whether it is kept.
        if (seed.first->useCount == 2) head = seed.first, end = seed.second;
        else if (seed.second->useCount == 2) head = seed.second, end = seed.first;
        else if (isolatedSegmentIsChain) head = seed.first, end = seed.second;
        if (head) {
            head->next = end;
            end->next = nullptr;
            head->chainEnd = end;
            // The segments are in no order along the line, so the list is gone through again until
            // a pass adds nothing.
            for (bool added = true; added;) {
                added = false;
                for (auto& s : segments) {
                    if (s.used) continue;
                    // Growing at the head puts the new point in front, so chainEnd has to be
                    // carried over to it. When the new point is the present end, head and end
                    // become the same and the loop is closed.
                    if (head->useCount == 2 && (s.first == head || s.second == head)) {
                        CrossingPoint* other = s.first == head ? s.second : s.first;
                        other->next = head;
                        other->chainEnd = head->chainEnd;
                        head = other;
                    } else if (end->useCount == 2 && (s.first == end || s.second == end)) {
                        CrossingPoint* other = s.first == end ? s.second : s.first;
                        end->next = other;
                        // When the loop comes round to the head, the link leaving the head must
                        // survive; clearing it would lose the whole chain.
                        if (other != head) other->next = nullptr;
                        end = other;
                        head->chainEnd = end;
                    } else {
                        continue;
                    }
                    s.used = added = true;
                    if (head->chainEnd == head) break;   // the loop closed
                }
                if (head->chainEnd == head) break;
            }
            work->chains.push_back(head);
        }
        segments.erase(std::remove_if(segments.begin(), segments.end(), [](const CrossingSegment& s) { return s.used; }),
                       segments.end());
    }
    joinOpenChains(joinDistance);
}

// The point of one primitive midway between two points in parameters, so it follows the surface
// instead of the chord. The current primitive, origin and frame are shared state that is switched
// for the parameter search and put back before returning.
void computeParameterMidpoint(int which, const double* p, const double* q, double* out) {
    const SurfacePrimitive* primitive = work->primitives[which];
    SurfacePrimitive* savedPrimitive = currentSurfacePrimitive;
    double savedOrigin[3], savedFrame[3][3];
    copyCoordinates(currentPrimitiveOrigin, savedOrigin);
    for (int r = 0; r < 3; ++r) copyCoordinates(currentPrimitiveFrame[r], savedFrame[r]);
    setCurrentSurfacePrimitive(const_cast<SurfacePrimitive*>(primitive));
    double pp[2], qq[2];
    findSurfacePrimitiveParameters(primitive, p, pp);
    findSurfacePrimitiveParameters(primitive, q, qq);
    mapPoint(primitive, averagePeriodicParameters(pp[0], qq[0]), averagePeriodicParameters(pp[1], qq[1]), out);
    currentSurfacePrimitive = savedPrimitive;
    copyCoordinates(savedOrigin, currentPrimitiveOrigin);
    for (int r = 0; r < 3; ++r) copyCoordinates(savedFrame[r], currentPrimitiveFrame[r]);
}

// The mean of the middle points on both surfaces. It uses the primitives of the run, so work must
// still be set.
void computeMidpointOnPrimitives(const double* p, const double* q, double* out) {
    double onA[3], onB[3];
    computeParameterMidpoint(0, p, q, onA);
    computeParameterMidpoint(1, p, q, onB);
    for (int k = 0; k < 3; ++k) out[k] = (onA[k] + onB[k]) * 0.5;
}

// For open chains; a closed one gives 0, since its head is its own chainEnd.
double chainLength(CrossingPoint* head) {
    double length = 0;
    for (CrossingPoint* p = head; p != head->chainEnd && p->next; p = p->next) length += dist3(p->xyz, p->next->xyz);
    return length;
}

// Closes chains whose two ends nearly meet. The head is taken by reference, so a change of head
// goes straight into the list.
void closeCrossingLoops(double joinDistance) {
    for (CrossingPoint*& head : work->chains) {
        if (isClosedChain(head)) continue;
        CrossingPoint* end = head->chainEnd;
        if (!isSamePoint(head->xyz, end->xyz, joinDistance)) continue;
        int16_t r = compareChainEndDirections(head, head, 0, 0);
        // The ends must run in line and the chain be more than five times as long as its gap. With
        // a gap of 0.2 a chain of length 1 stays open, which keeps a short, nearly straight piece
        // from being bent into a loop.
        if (r == 0 || chainLength(head) <= 5 * dist3(head->xyz, end->xyz)) continue;
        // The ends overlap: the end moves to the middle and the old head is left out, so the loop
        // does not step backwards. At least three points are needed for that.
        if (r == -1 && head->next && head->next != end) {
            double m[3];
            computeMidpointOnPrimitives(end->xyz, head->xyz, m);
            copyCoordinates(m, end->xyz);
            head = head->next;
        }
        end->next = head;
        head->chainEnd = head;
    }
}

// --- Curves ---

double polylineLength(const Curve* c) {
    double length = 0;
    for (int32_t i = 0; i + 1 < c->controlPointCount; ++i) length += dist3(c->controlPoints[i], c->controlPoints[i + 1]);
    return length;
}

// Copies the chain into a new model curve. The coordinates are copied because the crossing points
// are freed at the end of the run. A closed chain repeats its first point, so a loop of 10 points
// gives 11 control points.
void createCurveFromChain(CrossingPoint* head) {
    std::vector<const double*> chain;
    const bool closed = isClosedChain(head);
    for (CrossingPoint* p = head;;) {
        chain.push_back(p->xyz);
        if (!closed && p == head->chainEnd) break;
        p = p->next;
        if (!p) break;
        if (closed && p == head) {
            chain.push_back(head->xyz);
            break;
        }
    }
    // Too few points for a line, or more than a curve can hold: no curve is made.
    if (chain.size() < 2 || (int32_t)chain.size() > controlPointLimit) return;
    Curve* curve = createCurveRecord();
    curve->kind = curveSegmented;
    resizeCurveControlPoints(curve, (int32_t)chain.size());
    for (size_t i = 0; i < chain.size(); ++i) copyCoordinates(chain[i], curve->controlPoints[i]);
    double first[3], last[3];
    copyCoordinates(chain.front(), first);
    copyCoordinates(chain.back(), last);
    curve->endPoints[0] = findOrAddPoint(first);
    // A closed curve has the same point record at both ends; mergeIntersectionCurves tells closed
    // from open by comparing these two addresses.
    curve->endPoints[1] = closed ? curve->endPoints[0] : findOrAddPoint(last);
    appendCurve(curve);
}

// Closes the gap by moving the later curves down, which keeps their order. The callers rely on the
// new curves staying together from one index to the end of the table.
void removeCurveAt(int32_t index) {
    Curve* curve = modelTables.curveTable[index];
    for (int32_t i = index; i + 1 < modelTables.curveCount; ++i) modelTables.curveTable[i] = modelTables.curveTable[i + 1];
    modelTables.curveTable[--modelTables.curveCount] = nullptr;
    destroyCurve(curve);
}

void reversePolylineCurve(Curve* c) {
    std::swap(c->endPoints[0], c->endPoints[1]);
    std::reverse(c->controlPoints, c->controlPoints + c->controlPointCount);
}

// Joins the end of A to the start of B, after reversing those flagged, with one extra point
// halfway across the gap: 3 and 4 control points give 8. B is left without points and the caller
// removes it from the table.
void joinPolylineCurves(Curve* a, bool ra, Curve* b, bool rb) {
    if (ra) reversePolylineCurve(a);
    if (rb) reversePolylineCurve(b);
    std::vector<std::array<double, 3>> points;
    for (int32_t i = 0; i < a->controlPointCount; ++i)
        points.push_back({a->controlPoints[i][0], a->controlPoints[i][1], a->controlPoints[i][2]});
    const double* p = a->controlPoints[a->controlPointCount - 1];
    const double* q = b->controlPoints[0];
    points.push_back({(p[0] + q[0]) * 0.5, (p[1] + q[1]) * 0.5, (p[2] + q[2]) * 0.5});
    for (int32_t i = 0; i < b->controlPointCount; ++i)
        points.push_back({b->controlPoints[i][0], b->controlPoints[i][1], b->controlPoints[i][2]});
    resizeCurveControlPoints(a, (int32_t)points.size());
    for (size_t i = 0; i < points.size(); ++i) copyCoordinates(points[i].data(), a->controlPoints[i]);
    a->endPoints[1] = b->endPoints[1];
    resizeCurveControlPoints(b, 0);
}

// The direction of the end segment leaving the curve's start (end 0) or its end (end 1).
bool endDirection(const Curve* c, int end, double* out) {
    // Both directions point into the curve, so two curves that continue each other have opposite
    // ones. The caller compares the absolute value of their product. The curve needs at least two
    // points.
    const int32_t n = c->controlPointCount;
    return end == 0 ? unitFrom(c->controlPoints[0], c->controlPoints[1], out)
                    : unitFrom(c->controlPoints[n - 1], c->controlPoints[n - 2], out);
}

// Ten times the mean segment length: 4 points over a length of 3 give 10.
double computePolylineCurveTolerance(const Curve* c) {
    return c->controlPointCount > 1 ? 10 * polylineLength(c) / (c->controlPointCount - 1) : 0;
}

// True when an end of A has, as its nearest control point on B, one that is not an end of B.
// Curves that meet end to end therefore do not count as touching.
bool curveEndTouchesCurve(const Curve* a, const Curve* b) {
    const double tolerance = computePolylineCurveTolerance(a);
    for (int32_t end : {0, a->controlPointCount - 1}) {
        double best = tolerance;
        int32_t at = -1;
        for (int32_t j = 0; j < b->controlPointCount; ++j) {
            double d = dist3(a->controlPoints[end], b->controlPoints[j]);
            if (d < best) best = d, at = j;
        }
        if (at > 0 && at < b->controlPointCount - 1) return true;
    }
    return false;
}

// Works on the curves from the given index on, and leaves older curves as they are. It joins
// curves that continue each other, closes loops and then removes stubs, measuring nearness by the
// mean segment length.
void mergeIntersectionCurves(int32_t first) {
    double totalLength = 0;
    int32_t totalSegments = 0;
    for (int32_t i = first; i < modelTables.curveCount; ++i) {
        totalLength += polylineLength(modelTables.curveTable[i]);
        totalSegments += modelTables.curveTable[i]->controlPointCount - 1;
    }
    // With fewer than 30 segments in all nothing is joined, closed or removed. This also keeps the
    // division below away from zero.
    if (totalSegments < 30) return;
    const double joinDistance = 5 * totalLength / totalSegments;
    // A join shortens the table and gives A a new end, so the search starts over. Each join
    // removes one curve, so it comes to an end.
    for (bool joined = true; joined;) {
        joined = false;
        for (int32_t i = first; i + 1 < modelTables.curveCount && !joined; ++i) {
            Curve* a = modelTables.curveTable[i];
            if (a->endPoints[0] == a->endPoints[1]) continue;
            double da[2][3];
            if (!endDirection(a, 0, da[0]) || !endDirection(a, 1, da[1])) continue;
            double best = 1e29;
            int32_t bestJ = -1, endA = 0, endB = 0;
            for (int32_t j = i + 1; j < modelTables.curveCount; ++j) {
                Curve* b = modelTables.curveTable[j];
                if (b->endPoints[0] == b->endPoints[1]) continue;
                for (int ea = 0; ea < 2; ++ea)
                    for (int eb = 0; eb < 2; ++eb) {
                        double db[3];
                        if (!endDirection(b, eb, db)) continue;
                        double d = dist3(a->endPoints[ea]->coordinates, b->endPoints[eb]->coordinates);
                        // Keeps the nearest end that also runs in line with this end of A, within
                        // about 18 degrees either way.
                        if (d < best && std::fabs(dot3(da[ea], db)) > 0.95) best = d, bestJ = j, endA = ea, endB = eb;
                    }
            }
            if (bestJ < 0 || best >= joinDistance) continue;
            Curve* b = modelTables.curveTable[bestJ];
            if (a->controlPointCount + b->controlPointCount + 1 > controlPointLimit) continue;
            // A has to finish at the join and B to start there, so A is reversed when its start
            // was chosen and B when its end was.
            joinPolylineCurves(a, endA == 0, b, endB == 1);
            removeCurveAt(bestJ);
            joined = true;
        }
    }
    for (int32_t i = first; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (c->endPoints[0] == c->endPoints[1]) continue;
        const double* s = c->endPoints[0]->coordinates;
        const double* e = c->endPoints[1]->coordinates;
        // The same rule as for chains: the gap must be small, and the curve more than five times
        // as long as it.
        if (!isSamePoint(s, e, joinDistance) || polylineLength(c) <= 5 * dist3(s, e)) continue;
        // The middle point is added at both the start and the end, hence two more.
        if (c->controlPointCount + 2 > controlPointLimit) continue;
        double m[3];
        computeMidpointOnPrimitives(s, e, m);
        std::vector<std::array<double, 3>> points{{m[0], m[1], m[2]}};
        for (int32_t k = 0; k < c->controlPointCount; ++k)
            points.push_back({c->controlPoints[k][0], c->controlPoints[k][1], c->controlPoints[k][2]});
        points.push_back({m[0], m[1], m[2]});
        resizeCurveControlPoints(c, (int32_t)points.size());
        for (size_t k = 0; k < points.size(); ++k) copyCoordinates(points[k].data(), c->controlPoints[k]);
        copyCoordinates(m, c->endPoints[0]->coordinates);
        c->endPoints[1] = c->endPoints[0];
    }
    // Short stubs that end inside another new curve go.
    for (int32_t i = modelTables.curveCount - 1; i >= first; --i) {
        Curve* c = modelTables.curveTable[i];
        if (c->controlPointCount >= 5) continue;
        for (int32_t j = first; j < modelTables.curveCount; ++j)
            if (j != i && curveEndTouchesCurve(c, modelTables.curveTable[j])) {
                removeCurveAt(i);
                break;
            }
    }
}

// --- The primitives' curve lists ---

struct ListEntry {
    int32_t serial;
    int8_t outline;   // -1 on the edges made with the primitive
    uint8_t edgeMark;
};

// Has to be called before the cutting, while the list still refers to the uncut curves.
std::vector<ListEntry> listEntriesOf(SurfacePrimitive* primitive) {
    std::vector<ListEntry> entries;
    for (int16_t i = 0; i < primitive->boundaryCurveCount; ++i) {
        Curve* c = primitive->boundaryCurves[i];
        if (c) entries.push_back({ensureSplitSerial(c), c->attachedElementCount, c->primitiveEdgeMark});
    }
    return entries;
}

// The list keeps its live curves and takes the pieces cut from the others, outlines first.
void updatePrimitiveCurveList(SurfacePrimitive* primitive, const std::vector<ListEntry>& entries) {
    // Live curves keep their place in the order; a serial that finds nothing belongs to a curve
    // that was cut, and its pieces are collected next.
    std::vector<Curve*> kept, pieces;
    for (const ListEntry& e : entries)
        if (Curve* live = findCurveBySplitSerial(e.serial)) kept.push_back(live);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (std::find(kept.begin(), kept.end(), c) != kept.end()) continue;
        for (const ListEntry& e : entries)
            if (descendsFromSplitSerial(c, e.serial)) {
                // A piece takes over the outline value and the edge mark of the curve it came
                // from.
                c->attachedElementCount = e.outline;
                c->primitiveEdgeMark = e.edgeMark;
                c->onPrimitive = 1;
                pieces.push_back(c);
                break;
            }
    }
    kept.insert(kept.end(), pieces.begin(), pieces.end());
    // Each curve that is not an outline changes places with the next outline behind it, until no
    // outline follows a curve of another sort.
    for (size_t j = 0; j + 1 < kept.size(); ++j) {
        if (kept[j]->attachedElementCount == -1) continue;
        for (size_t k = j + 1; k < kept.size(); ++k)
            if (kept[k]->attachedElementCount == -1) {
                std::swap(kept[j], kept[k]);
                break;
            }
    }
    // Asks for at least one entry, so that an empty list still has an array.
    Curve** list = allocateArray<Curve*>((int32_t)std::max<size_t>(1, kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) list[i] = kept[i];
    replaceArrayRecorded(reinterpret_cast<void**>(&primitive->boundaryCurves), list);
    setRecorded(primitive->boundaryCurveCount, (int16_t)kept.size());
}

// Adds the curves from the given index to the end of the table behind the ones already listed.
// Both primitives list the same curves.
void appendToCurveList(SurfacePrimitive* primitive, int32_t first) {
    const int32_t added = modelTables.curveCount - first;
    if (added <= 0) return;
    const int32_t n = primitive->boundaryCurveCount;
    Curve** grown = allocateArray<Curve*>(n + added);
    for (int32_t i = 0; i < n; ++i) grown[i] = primitive->boundaryCurves[i];
    for (int32_t i = 0; i < added; ++i) {
        grown[n + i] = modelTables.curveTable[first + i];
        grown[n + i]->onPrimitive = 1;
    }
    replaceArrayRecorded(reinterpret_cast<void**>(&primitive->boundaryCurves), grown);
    setRecorded(primitive->boundaryCurveCount, (int16_t)(n + added));
}

// A length typical of the primitive, for scaling the merge distance: the diagonal of the box round
// the control points, or the governing radius or height. Kinds without such a measure give 0.
double primitiveSize(const SurfacePrimitive* p) {
    if (isControlNetKind(p->kind)) {
        double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
        for (int16_t i = 0; i < p->controlPointCount; ++i)
            for (int k = 0; k < 3; ++k)
                low[k] = std::fmin(low[k], p->controlPoints[i][k]), high[k] = std::fmax(high[k], p->controlPoints[i][k]);
        return p->controlPointCount > 0 ? dist3(low, high) : 0;
    }
    switch (p->kind) {
    case primitiveSphere: return p->radius1;
    case primitiveCylinder: return std::fmax(std::fmax(p->radius1, p->radius2), p->height);
    case primitiveTorus: return p->radius2;
    default: return 0;
    }
}

}  // namespace

// Either primitive may be null; the larger size counts. A size of 100 with precision 0.01 and 7
// levels gives 100 * 0.01 / 128 * 0.1, about 0.00078, well below the width of a finest piece.
double computePrimitiveMergeDistance(const SurfacePrimitive* a, const SurfacePrimitive* b) {
    double size = a ? primitiveSize(a) : 0;
    if (b) size = std::fmax(size, primitiveSize(b));
    return size * primitiveIntersectionPrecision / std::ldexp(1.0, primitiveSubdivisionLevels) * 0.1;
}

// Finds the crossing, makes curves of it, adds them to both primitives and cuts them against the
// outlines. Returns true when at least one curve was made. Null or the same primitive twice is
// refused before anything changes.
bool intersectSurfacePrimitives(SurfacePrimitive* a, SurfacePrimitive* b) {
    if (!a || !b || a == b) return false;
    Work state;
    // Points to a local, so each way out below has to set it back to null.
    work = &state;
    state.primitives[0] = a;
    state.primitives[1] = b;
    state.levels = (int16_t)std::clamp<int>(primitiveSubdivisionLevels, 0, 12);
    state.gridSize = 1 << state.levels;
    state.boxSlack = primitivePrecision;
    state.mergeDistance = computePrimitiveMergeDistance(a, b);
    for (int i = 0; i < 2; ++i) {
        getSurfacePrimitiveOrigin(state.primitives[i], state.origin[i]);
        getSurfacePrimitiveFrame(state.primitives[i], state.frame[i]);
    }
    showWaitCursor();
    PrimitivePatch top[2];
    // Both start as the whole parameter square at level 0.
    for (int i = 0; i < 2; ++i) top[i] = {state.primitives[i], 0, 1, 0, 1, {}, 0, 0, 0};
    searchPatchPair(top[0], top[1]);
    // Leaves before the change record is opened, so a miss adds nothing to undo.
    if (state.segments.empty()) {
        showArrowCursor();
        work = nullptr;
        showNotice("The selected primitive surfaces do not intersect with each other.");
        return false;
    }
    // One change from the first new curve to the last list entry: Edit > Undo takes it all back.
    beginModelChangeRecord();
    // Curves from this index on are the new ones; merging, listing and selecting below all rest on
    // that.
    const int32_t first = modelTables.curveCount;
    const double d = state.mergeDistance;
    // Two flat planes meet in one segment, elsewhere a lone segment is a stray.
    buildCrossingChains(d, 1000 * d, a->kind == primitiveFlatPlane && b->kind == primitiveFlatPlane);
    closeCrossingLoops(1000 * d);
    for (CrossingPoint* head : state.chains) createCurveFromChain(head);
    mergeIntersectionCurves(first);
    const bool made = modelTables.curveCount > first;

    if (made) {
        setLastCommand(commandIntersect);
        modelFileState.modelModifiedFlag = 1;
        for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) modelTables.surfacePrimitiveTable[i]->selected = 0;
        for (int32_t i = 0; i < first; ++i) modelTables.curveTable[i]->selected = 0;
        // Must come before the curves are listed, so that the lists take the pieces.
        splitNewCurvesAtCrossings(first);
        appendToCurveList(a, first);
        appendToCurveList(b, first);
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = i >= first ? 1 : 0;
        // The edges made with the primitives are selected too, so that they are cut where the new
        // curves meet them.
        for (SurfacePrimitive* p : {a, b})
            for (int16_t i = 0; i < p->boundaryCurveCount; ++i)
                if (p->boundaryCurves[i]->attachedElementCount == -1) p->boundaryCurves[i]->selected = 1;
        collectSelectedCurves();
        // Clears older links, so that a descendant found afterwards comes from this cut.
        for (int32_t i = 0; i < selectionState.pickedCurveCount; ++i) selectionState.pickedCurveList[i]->splitFrom = 0;
        const std::vector<ListEntry> entriesA = listEntriesOf(a), entriesB = listEntriesOf(b);
        const double savedTolerance = GeometryTolerance.absolute;
        const uint8_t savedPointOnly = IntersectionSettings.pointOnly;
        // The new curves are polylines and miss the true edges slightly, so the cut uses five
        // times the tolerance. Both settings are shared and are put back right after it.
        GeometryTolerance.absolute *= 5;
        IntersectionSettings.pointOnly = 0;   // the curves are cut, never marked with points
        if (selectionState.pickedCurveCount >= 2) intersectSelectedCurves(true);
        GeometryTolerance.absolute = savedTolerance;
        IntersectionSettings.pointOnly = savedPointOnly;
        updatePrimitiveCurveList(a, entriesA);
        updatePrimitiveCurveList(b, entriesB);
    }
    endModelChangeRecord();
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    showArrowCursor();
    work = nullptr;
    return made;
}

namespace {

bool isPolylineKind(int16_t kind) { return kind == curveSegmented || kind == curvePolyline; }

// Needs more than two control points, so a single straight segment is never closed. Ends count as
// one when they share a point record or lie within the tolerance.
bool isClosedPolyline(const Curve* c) {
    const int32_t n = c->controlPointCount;
    return n > 2 && (c->endPoints[0] == c->endPoints[1] ||
                     isSamePoint(c->controlPoints[0], c->controlPoints[n - 1], GeometryTolerance.absolute));
}


using Coordinates = std::array<double, 3>;

std::vector<Coordinates> controlPointsOf(const Curve* c) {
    std::vector<Coordinates> points((size_t)c->controlPointCount);
    for (int32_t i = 0; i < c->controlPointCount; ++i) copyCoordinates(c->controlPoints[i], points[(size_t)i].data());
    return points;
}

// A crossing on one curve: its segment, the parameter along it and the point.
struct PolylineCut {
    // Segment i runs from control point i to i + 1.
    int32_t segment;
    double along;
    // Both curves get the same coordinates here, so their pieces meet exactly.
    Coordinates at;
};

bool cutOrder(const PolylineCut& x, const PolylineCut& y) {
    return x.segment != y.segment ? x.segment < y.segment : x.along < y.along;
}

// The curve's control points with the crossings put in, a crossing within the tolerance of
// a control point taking its place; the positions of the cuts, the ends of an open curve
// left out. The curve itself is not changed.
std::vector<int32_t> insertPolylineCuts(const Curve* c, std::vector<PolylineCut> cuts, bool closed,
                                        std::vector<Coordinates>& out) {
    const double tolerance = GeometryTolerance.absolute;
    std::vector<Coordinates> points = controlPointsOf(c);
    // Also the number of the closing point of a closed curve.
    const int32_t last = (int32_t)points.size() - 1;
    std::vector<bool> cutAtPoint(points.size(), false);
    std::vector<PolylineCut> inner;
    for (const PolylineCut& cut : cuts) {
        int32_t at = -1;
        // The start of the segment is tried first, then its end, so a crossing near both goes to
        // the start.
        if (isSamePoint(points[(size_t)cut.segment].data(), cut.at.data(), tolerance)) at = cut.segment;
        else if (isSamePoint(points[(size_t)cut.segment + 1].data(), cut.at.data(), tolerance)) at = cut.segment + 1;
        if (at < 0) {
            inner.push_back(cut);
            continue;
        }
        // At an end an open curve stays whole; a closed one is cut at its closing point.
        if (closed && at == last) at = 0;
        if (!closed && (at == 0 || at == last)) continue;
        // The control point moves onto the crossing, where the other curve is cut as well.
        points[(size_t)at] = cut.at;
        // The first and last points of a closed curve are the same place and have to move
        // together.
        if (closed && at == 0) points[(size_t)last] = cut.at;
        cutAtPoint[(size_t)at] = true;
    }
    std::sort(inner.begin(), inner.end(), cutOrder);
    out.clear();
    std::vector<int32_t> positions;
    size_t next = 0;
    // Positions count in the lengthened list. With points P0 to P3 and a crossing X on segment 1,
    // the list becomes P0 P1 X P2 P3 and the position is 2. The walk goes forwards, so the
    // positions come out sorted.
    for (int32_t i = 0; i <= last; ++i) {
        if (cutAtPoint[(size_t)i]) positions.push_back((int32_t)out.size());
        out.push_back(points[(size_t)i]);
        for (; next < inner.size() && inner[next].segment == i; ++next) {
            positions.push_back((int32_t)out.size());
            out.push_back(inner[next].at);
        }
    }
    return positions;
}

// The pieces of the curve, as its points give them, between the positions (sorted, no
// repeats); each takes the curve's kind and layer and a link back to it.
int32_t splitPolylinePointsAt(Curve* curve, const std::vector<Coordinates>& points, const std::vector<int32_t>& cuts,
                              bool closed) {
    const int32_t count = (int32_t)points.size();
    // A closed curve is not cut where it already closes.
    if (cuts.empty() || (closed && cuts.size() == 1 && cuts[0] == 0)) return 0;
    std::vector<std::vector<Coordinates>> pieces;
    // Copies the points from one cut to the next, both included. With 6 points, the last repeating
    // the first, and cuts at 2 and 4, the stretch from 4 to 2 takes 4, 0, 1, 2. The repeated point
    // is left out, or it would appear twice. A single cut at 3 gives the whole loop, starting and
    // ending at 3.
    auto stretch = [&](int32_t from, int32_t to) {
        std::vector<Coordinates> piece;
        if (to <= from) {
            // Through the end of a closed curve, whose last point repeats its first.
            for (int32_t i = from; i < count - 1; ++i) piece.push_back(points[(size_t)i]);
            for (int32_t i = 0; i <= to; ++i) piece.push_back(points[(size_t)i]);
        } else {
            for (int32_t i = from; i <= to; ++i) piece.push_back(points[(size_t)i]);
        }
        pieces.push_back(piece);
    };
    // A closed curve gives as many pieces as cuts, the first running through the old closing
    // point. An open one gives one piece more than it has cuts.
    if (closed) {
        stretch(cuts.back(), cuts.front());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) stretch(cuts[k], cuts[k + 1]);
    } else {
        stretch(0, cuts.front());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) stretch(cuts[k], cuts[k + 1]);
        stretch(cuts.back(), count - 1);
    }
    const int32_t link = ensureSplitSerial(curve);
    // An open curve's first piece starts at the curve's own end point; a closed one starts at the
    // last cut, which needs a point record of its own.
    ModelPoint* start = curve->endPoints[0];
    if (closed) {
        double at[3];
        copyCoordinates(pieces.front().front().data(), at);
        start = findOrAddPoint(at);
    }
    ModelPoint* const closing = start;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<Coordinates>& piece = pieces[k];
        Curve* made = createCurveRecord();
        made->kind = curve->kind;
        made->layer = curve->layer;
        made->splitFrom = link;
        resizeCurveControlPoints(made, (int32_t)piece.size());
        for (size_t i = 0; i < piece.size(); ++i) copyCoordinates(piece[i].data(), made->controlPoints[i]);
        // Each piece starts on the point record where the one before it ended, so neighbours stay
        // connected.
        made->endPoints[0] = start;
        if (k + 1 == pieces.size()) {
            // The last piece ends on an existing record: the start of the first piece on a closed
            // curve, the old end on an open one.
            made->endPoints[1] = closed ? closing : curve->endPoints[1];
        } else {
            double at[3];
            copyCoordinates(piece.back().data(), at);
            made->endPoints[1] = findOrAddPoint(at);
        }
        setRecorded(made->endPoints[1]->inUse, (int32_t)1);
        start = made->endPoints[1];
        appendCurve(made);
    }
    // The curve itself is still in the table; retiring it is left to the caller.
    return (int32_t)pieces.size();
}

}  // namespace

// Cuts at given control points. On an open curve the ends are ignored; on a closed one the last
// point counts as the first, so 5, 0, 3, 3 on 6 points become 0 and 3. Returns the number of
// pieces, 0 when nothing was cut.
int32_t splitPolylineCurveAt(Curve* curve, const int32_t* positions, int32_t n, bool closed) {
    const int32_t count = curve->controlPointCount;
    std::vector<int32_t> cuts;
    for (int32_t k = 0; k < n; ++k)
        if (positions[k] >= 0 && positions[k] < count && (closed || (positions[k] > 0 && positions[k] < count - 1)))
            cuts.push_back(closed && positions[k] == count - 1 ? 0 : positions[k]);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return splitPolylinePointsAt(curve, controlPointsOf(curve), cuts, closed);
}

// Cuts two polylines where they come within the tolerance of each other, testing each segment of
// one against each of the other. Returns true when at least one curve was replaced by its pieces.
bool intersectPolylineCurves(Curve* a, Curve* b) {
    if (!a || !b || a == b || a->next || b->next || !isPolylineKind(a->kind) || !isPolylineKind(b->kind)) return false;
    if (a->controlPointCount < 2 || b->controlPointCount < 2) return false;
    const double tolerance = GeometryTolerance.absolute;
    std::vector<PolylineCut> onA, onB;
    std::vector<Coordinates> found;
    for (int32_t i = 0; i + 1 < a->controlPointCount; ++i)
        for (int32_t j = 0; j + 1 < b->controlPointCount; ++j) {
            double pa[3], pb[3], ta, tb;
            const double gap = computeClosestPointsOfSegments(a->controlPoints[i], a->controlPoints[i + 1],
                                                              b->controlPoints[j], b->controlPoints[j + 1], pa, pb, &ta, &tb);
            if (gap > tolerance) continue;
            // Halfway between the two closest points, so neither curve is favoured.
            Coordinates x = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2};
            // Two segments meeting at a shared control point give the crossing once.
            bool again = false;
            for (const Coordinates& y : found) again = again || isSamePoint(x.data(), y.data(), tolerance);
            if (again) continue;
            found.push_back(x);
            onA.push_back({i, ta, x});
            onB.push_back({j, tb, x});
        }
    if (found.empty()) return false;
    bool cut = false;
    // A divided curve keeps its nodes where they are.
    for (auto [curve, cuts] : {std::pair<Curve*, std::vector<PolylineCut>*>{a, &onA}, {b, &onB}}) {
        if (countCurveChainNodes(curve) > 2) continue;
        const bool closed = isClosedPolyline(curve);
        std::vector<Coordinates> points;
        const std::vector<int32_t> positions = insertPolylineCuts(curve, *cuts, closed, points);
        // A curve is retired only once it has pieces to replace it. An open curve met at its own
        // end gives none and stays whole, while the other may still be cut.
        if (splitPolylinePointsAt(curve, points, positions, closed) > 0) {
            retireCurve(curve);
            cut = true;
        }
    }
    return cut;
}
