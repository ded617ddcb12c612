// The quadrilateral paver. Each node of a loop is, by the region's angle there, a row end
// (below 135 degrees: one quadrilateral closes the corner and the row goes round it), a
// row side (one new node a size inwards on the bisector) or a row corner (up to 315
// degrees: three new nodes and a quadrilateral in the corner). Every row is built aside
// and checked whole before a node of it is made, so a refused row leaves nothing behind.
#include "mesh/quad_paver.h"

#include "mesh/paving_row_fitting.h"

#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "mesh/region_subdivision.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

namespace {

constexpr double pi = 3.14159265358979323846;
// Each stretch layFrontRow tries runs layRowOn over the whole loop again, and its clearance checks
// compare loop nodes with loop sides pair by pair, so a loop longer than this gets no
// stretch-by-stretch attempts.
constexpr size_t partialRowLoopLimit = 400;
using Point = std::array<double, 2>;

// One shared run holds the front loops, the size grid, the switches and the counters, and nearly
// every step below reads or changes it directly. Two regions can therefore not be paved at once,
// and a step that replaces run.loops leaves references into the old vector dangling.
PavingRun thePavingRun;

// Positive when b points to the left of a: (1,0) and (0,1) give 1, the other way round -1. The
// turn, side and area tests below all rest on this sign.
double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The inward normal is the tangent turned a quarter to the left, so the region must lie to the
// left of the edge: outer loops run counter-clockwise and holes clockwise. From (0,0) to (2,0) the
// tangent is (1,0) and the normal (0,1). The density is not touched, so the caller sets it.
void fillEdge(FrontEdge* edge) {
    const double* a = edge->nodeA->coordinates;
    const double* b = edge->nodeB->coordinates;
    double dx = b[0] - a[0], dy = b[1] - a[1];
    edge->length = std::hypot(dx, dy);
    // An edge of no length gets a zero tangent and a zero normal instead of a division by zero.
    double s = edge->length > 0 ? 1 / edge->length : 0;
    edge->tangent[0] = dx * s, edge->tangent[1] = dy * s;
    edge->inwardNormal[0] = -edge->tangent[1], edge->inwardNormal[1] = edge->tangent[0];
}

// The shoelace sum: a unit square walked counter-clockwise gives 2, walked clockwise -2. layRowOn
// uses the size to balance areas and the sign to see whether a loop has turned inside out.
double twiceSignedArea(const std::vector<Point>& polygon) {
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice;
}

// Proper crossing of segments p-q and r-s (touching at an end does not count).
bool segmentsCross(const Point& p, const Point& q, const Point& r, const Point& s) {
    // d1 and d2 tell on which side of p-q the points r and s lie, d3 and d4 on which side of r-s
    // the points p and q lie. Both pairs need strictly opposite signs: for (0,0)-(2,2) and
    // (0,2)-(2,0) they are 4, -4, -4 and 4, a crossing. A zero, from a shared end or segments on
    // one line, means none, so neighbouring sides of a loop do not trip the test.
    double d1 = cross(q[0] - p[0], q[1] - p[1], r[0] - p[0], r[1] - p[1]);
    double d2 = cross(q[0] - p[0], q[1] - p[1], s[0] - p[0], s[1] - p[1]);
    double d3 = cross(s[0] - r[0], s[1] - r[1], p[0] - r[0], p[1] - r[1]);
    double d4 = cross(s[0] - r[0], s[1] - r[1], q[0] - r[0], q[1] - r[1]);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double pointSegmentDistance(const Point& p, const Point& a, const Point& b) {
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double l2 = dx * dx + dy * dy;
    // The foot of the perpendicular is held to the segment: for p (5,4) and the segment
    // (0,0)-(2,0), t comes out as 2.5, is cut to 1, and the distance is taken to the end (2,0),
    // which gives 5. A segment of no length is measured from its start.
    double t = l2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// Strictly inside the counter-clockwise convex quadrilateral.
bool insideConvexQuad(const Point& p, const std::array<Point, 4>& quad) {
    for (int k = 0; k < 4; ++k) {
        const Point& a = quad[k];
        const Point& b = quad[(k + 1) % 4];
        // The small margin puts a point lying on a side outside, so a node that merely touches a
        // quadrilateral is not taken to be in it. A clockwise quadrilateral holds no point by this
        // test, which is why the corner order of the quadrilaterals handed in matters.
        if (cross(b[0] - a[0], b[1] - a[1], p[0] - a[0], p[1] - a[1]) <= 1e-12) return false;
    }
    return true;
}

Point pointOf(const RegionNode* n) { return {n->coordinates[0], n->coordinates[1]}; }

// A corner of a row quadrilateral: a node of the loop (0 and up) or a point of the row
// (-1 and down).
using Corner = int32_t;
// Shifting by one keeps point 0 apart from loop node 0: ids 0, 1, 2 become -1, -2, -3. The same
// formula, -c - 1, leads back to the id.
Corner rowPoint(int32_t id) { return -id - 1; }

// The row while it is still only a proposal. layRowOn fills it with places and corner numbers,
// tests them, and turns them into nodes and elements after the last test, so a refusal at any
// point needs no clean-up.
struct RowPlan {
    std::vector<Point> points;      // the new nodes' places
    std::vector<int32_t> parent;    // points merged into one
    std::vector<std::array<Corner, 4>> quads;
    std::vector<Corner> newLoop;
    // Holds positions in quads, not corners. The position must be entered just before the
    // quadrilateral is pushed, while quads.size() is still the index it will get; these
    // quadrilaterals are let off the shape rating but not the turn test.
    std::set<size_t> fitted;        // the quadrilaterals of wedges and tucks

    // points and parent grow together, since an id indexes both. A new point is its own parent,
    // which is how find recognises the end of its walk. The plain id is returned, and the caller
    // turns it into a corner with rowPoint.
    int32_t add(const Point& p) {
        points.push_back(p);
        parent.push_back(static_cast<int32_t>(parent.size()));
        return static_cast<int32_t>(points.size()) - 1;
    }
    int32_t find(int32_t id) {
        while (parent[static_cast<size_t>(id)] != id) id = parent[static_cast<size_t>(id)];
        return id;
    }
    // The root of a survives and moves halfway to the root of b, whose own place stays behind
    // unused in points. The halving goes by pairs, so the order counts: places 0 and 2 merge to 1,
    // and a further merge with 4 gives 2.5, not the mean 2.
    void merge(int32_t a, int32_t b) {
        a = find(a), b = find(b);
        if (a == b) return;
        Point& pa = points[static_cast<size_t>(a)];
        const Point& pb = points[static_cast<size_t>(b)];
        pa = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2};
        parent[static_cast<size_t>(b)] = a;
    }
    // Loop nodes pass through, row points become the point they were merged into. Corners have to
    // go through here before their places are read, because a merged-away point still holds its
    // old place.
    Corner resolve(Corner c) { return c >= 0 ? c : rowPoint(find(-c - 1)); }
};

enum class NodeKind { end, side, corner };

}  // namespace

PavingRun& pavingRun() { return thePavingRun; }

namespace {

// A filling of a small loop: quadrilaterals over the loop's nodes (0 and up) and new
// points (-1 and down), made only when every one is convex.
struct Filling {
    // Point k is named -k - 1 in quads, the same numbering as in a row plan. Nothing here is in
    // the mesh until commitFilling accepts it.
    std::vector<Point> points;
    std::vector<std::array<int32_t, 4>> quads;
};

Point placeIn(const Filling& f, RegionNode* const* nodes, int32_t c) {
    return c >= 0 ? pointOf(nodes[c]) : f.points[static_cast<size_t>(-c - 1)];
}

// Tests all the quadrilaterals before it makes the first node, so false means that the mesh lists
// are as they were. The template functions rely on this: after a refusal they simply clear their
// filling and try the next pattern, without cutting anything back.
bool commitFilling(const Filling& f, RegionNode* const* nodes) {
    for (const auto& quad : f.quads)
        for (int k = 0; k < 4; ++k) {
            Point a = placeIn(f, nodes, quad[static_cast<size_t>(k)]), b = placeIn(f, nodes, quad[static_cast<size_t>((k + 1) % 4)]),
                  c = placeIn(f, nodes, quad[static_cast<size_t>((k + 2) % 4)]);
            // Four strict left turns are enough to prove a quadrilateral convex and free of
            // self-crossings: each turn is under 180 degrees, their sum must be a multiple of 360,
            // and so it can only be 360. A straight corner or two corners on one place give zero
            // and are refused too.
            if (cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) <= 0) return false;
        }
    std::vector<RegionNode*> made;
    // Nodes are made in the order of f.points, so made[-c - 1] below is the node of corner c.
    for (const Point& p : f.points) {
        double xyz[3] = {p[0], p[1], 0};
        made.push_back(addRegionNode(xyz));
        // With a size grid the new node gets its size at once, because makeFrontLoop takes edge
        // densities from the nodes' sizes. Without a grid the node stays as addRegionNode made it,
        // and densities come from edge lengths.
        if (!thePavingRun.sizeGrid.values.empty()) assignNodeMeshSize(thePavingRun.sizeGrid, made.back());
    }
    for (const auto& quad : f.quads) {
        RegionElement* element = createRegionElement(4);
        for (int k = 0; k < 4; ++k) {
            int32_t c = quad[static_cast<size_t>(k)];
            element->nodes[k] = c >= 0 ? nodes[c] : made[static_cast<size_t>(-c - 1)];
        }
        appendRegionElement(element);
    }
    return true;
}

// Places the four corners and rates them with computeQuadShapeQuality. The guard first gives 0 to
// a quadrilateral with a corner that can no longer be improved: one whose own node and both
// neighbours are fixed.
double qualityOf(const Filling& f, RegionNode* const* nodes, const std::array<int32_t, 4>& quad, bool guarded) {
    Point p[4];
    for (int k = 0; k < 4; ++k) p[k] = placeIn(f, nodes, quad[static_cast<size_t>(k)]);
    if (guarded)
        for (int k = 0; k < 4; ++k) {
            int32_t a = quad[static_cast<size_t>(k)], b = quad[static_cast<size_t>((k + 1) % 4)], c = quad[static_cast<size_t>((k + 2) % 4)];
            // A corner with a new point or a free node among its three is passed over, since
            // smoothing may still open or close it.
            if (a < 0 || b < 0 || c < 0 || !nodes[a]->fixedMark || !nodes[b]->fixedMark || !nodes[c]->fixedMark) continue;
            double d1[2] = {p[(k + 1) % 4][0] - p[k][0], p[(k + 1) % 4][1] - p[k][1]};
            double d2[2] = {p[(k + 2) % 4][0] - p[(k + 1) % 4][0], p[(k + 2) % 4][1] - p[(k + 1) % 4][1]};
            double l1 = std::hypot(d1[0], d1[1]), l2 = std::hypot(d2[0], d2[1]);
            // The cosine limit of 0.936 lies near 20.6 degrees, so a fixed corner sharper than
            // that, or within as much of being straight, fails. At 170 degrees the two sides are
            // 10 degrees apart in direction, the cosine is about 0.985, and the rating is 0.
            if (l1 > 0 && l2 > 0 && std::fabs((d1[0] * d2[0] + d1[1] * d2[1]) / (l1 * l2)) > 0.936) return 0;
        }
    const double* corners[4] = {p[0].data(), p[1].data(), p[2].data(), p[3].data()};
    return computeQuadShapeQuality(corners);
}

}  // namespace

// No new points are involved, so an empty filling serves and the corners are simply the four
// nodes. Zero can mean a collapsed shape as well as a bad corner between fixed nodes; fillOctagon
// drops such cuts in either case.
double computeGuardedQuadQuality(RegionNode* const nodes[4]) {
    Filling none;
    return qualityOf(none, nodes, {0, 1, 2, 3}, true);
}

// Compares one segment of the chord from positions[1] to positions[4] with the mean of the four
// sides that meet its ends. The result runs from 0 to 1: with sides of length 1, a chord of 2
// rates 0.5 as one segment and 1 when it is split in two.
double rateChordSubdivision(RegionNode* const* nodes, const int32_t positions[6], int32_t segments) {
    auto gap = [&](int32_t a, int32_t b) {
        const double* p = nodes[positions[a]]->coordinates;
        const double* q = nodes[positions[b]]->coordinates;
        return std::hypot(q[0] - p[0], q[1] - p[1]);
    };
    const double sides = 0.25 * (gap(1, 2) + gap(0, 1) + gap(3, 4) + gap(4, 5));
    const double chord = gap(1, 4) / std::max(segments, 1);
    // Written as "not greater than zero" so that a NaN length is turned away along with zero,
    // before the division.
    if (!(sides > 0) || !(chord > 0)) return 0;
    return chord > sides ? sides / chord : chord / sides;
}

// start is the node where two sides in a row begin, and h counts on from it, so H1 is the node
// between them and the fan spreads from there. True means that five quadrilaterals and three nodes
// were added, false that nothing was.
bool fillHexagonWithFiveQuads(RegionNode* const n[6], int32_t start) {
    auto h = [start](int32_t i) { return (((start + i) % 6) + 6) % 6; };
    // At the midpoints of the diagonals two of the quadrilaterals would have a straight
    // corner; each new node goes instead to the mean of its side neighbours in the fan,
    // solved at once: K1 = (2 H1 + H3 + 3 H4 + H5) / 7, K0 = (H1 + H3 + K1) / 3,
    // K2 = (H1 + H5 + K1) / 3.
    Filling f;
    auto c = [&](int32_t i, int32_t axis) { return n[h(i)]->coordinates[axis]; };
    Point k0, k1, k2;
    // Each axis is solved alone. With H1 at 0 and H3, H4, H5 at 7, K1 is (0 + 7 + 21 + 7) / 7 = 5
    // and K0 and K2 are (0 + 7 + 5) / 3 = 4; K1 is then indeed the mean of K0, K2 and H4, (4 + 4 +
    // 7) / 3 = 5.
    for (int32_t axis = 0; axis < 2; ++axis) {
        k1[static_cast<size_t>(axis)] = (2 * c(1, axis) + c(3, axis) + 3 * c(4, axis) + c(5, axis)) / 7;
        k0[static_cast<size_t>(axis)] = (c(1, axis) + c(3, axis) + k1[static_cast<size_t>(axis)]) / 3;
        k2[static_cast<size_t>(axis)] = (c(1, axis) + c(5, axis) + k1[static_cast<size_t>(axis)]) / 3;
    }
    f.points = {k0, k1, k2};
    // -1, -2, -3: the new nodes towards H3, H4 and H5.
    f.quads = {{h(0), h(1), -3, h(5)}, {h(1), -1, -2, -3}, {h(1), h(2), h(3), -1}, {h(3), h(4), -2, -1}, {h(4), h(5), -3, -2}};
    return commitFilling(f, n);
}

// Goes through patterns from the most regular to the most general and stops at the first that
// commits. Each attempt is all or nothing, so false leaves the mesh lists unchanged. The six nodes
// must run counter-clockwise round the area to fill.
bool fillHexagon(RegionNode* const n[6]) {
    auto at = [](int32_t i) { return ((i % 6) + 6) % 6; };
    Point p[6];
    double angle[6];
    bool anyFixed = false;
    for (int32_t i = 0; i < 6; ++i) p[i] = pointOf(n[i]), anyFixed = anyFixed || n[i]->fixedMark;
    for (int32_t i = 0; i < 6; ++i) angle[i] = computeFrontAngle(n[at(i - 1)]->coordinates, n[i]->coordinates, n[at(i + 1)]->coordinates);
    auto length = [&](int32_t a, int32_t b) { return std::hypot(p[at(b)][0] - p[at(a)][0], p[at(b)][1] - p[at(a)][1]); };
    auto mean = [&](std::initializer_list<std::pair<int32_t, double>> terms) {
        Point m = {0, 0};
        for (auto [i, w] : terms) m[0] += w * p[at(i)][0], m[1] += w * p[at(i)][1];
        return m;
    };
    Filling f;
    // Negative corners are new points and pass as they are, the others are wrapped into 0 to 5, so
    // a pattern can be written from any start: with i = 4, corner i + 3 becomes 1.
    auto quad = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        auto wrap = [&](int32_t x) { return x < 0 ? x : at(x); };
        f.quads.push_back({wrap(a), wrap(b), wrap(c), wrap(d)});
    };
    constexpr double flat = 2.5132741228718345;   // 144 degrees
    // Free nodes only: the shortest main diagonal.
    if (!anyFixed) {
        // The main diagonals are 0-3, 1-4 and 2-5, so three starts cover them, and the lowest
        // start wins a tie. If the shortest one folds a quadrilateral, the patterns below are
        // tried with a cleared filling.
        int32_t best = 0;
        for (int32_t i = 1; i < 3; ++i)
            if (length(i, i + 3) < length(best, best + 3)) best = i;
        quad(best, best + 1, best + 2, best + 3), quad(best, best + 3, best + 4, best + 5);
        if (commitFilling(f, n)) return true;
        f = Filling{};
    }
    // Between 80 and 100 degrees.
    auto squareish = [&](int32_t i) { return angle[at(i)] > 1.3962 && angle[at(i)] < 1.7453; };
    // A rectangle with a node in the middle of two opposite sides.
    for (int32_t i = 0; i < 6; ++i)
        if (squareish(i) && squareish(i + 2) && squareish(i + 3) && squareish(i + 5)) {
            // Corners at i, i + 2, i + 3 and i + 5 leave i + 1 and i + 4 as the side middles, and
            // joining those gives two quadrilaterals. The first orientation that matches is the
            // only one tried.
            quad(i, i + 1, i + 4, i + 5), quad(i + 1, i + 2, i + 3, i + 4);
            if (commitFilling(f, n)) return true;
            f = Filling{};
            break;
        }
    // Two sides in a row over half the perimeter: a fan from the node between them.
    {
        double perimeter = 0, longest = -1;
        int32_t k = 0;
        for (int32_t i = 0; i < 6; ++i) {
            perimeter += length(i, i + 1);
            // With sides 3, 3, 1, 1, 1, 1 the perimeter is 10 and the first pair measures 6, over
            // half, so the fan starts at node 0. Such a hexagon is close to a long flat triangle,
            // where a single diagonal would leave thin quadrilaterals.
            double pair = length(i, i + 1) + length(i + 1, i + 2);
            if (pair > longest) longest = pair, k = i;
        }
        if (longest > 0.5 * perimeter && fillHexagonWithFiveQuads(n, k)) return true;
    }
    // A triangle with a node in the middle of each side. (Two flat corners side by side are
    // left to the splits below: their midpoint nodes would lie on the quadrilaterals' sides.)
    for (int32_t i = 0; i < 6; ++i) {
        // Either sign is enough: corners under 72 degrees at every second node, or the nodes
        // between them above 144 degrees. In both cases i, i + 2 and i + 4 are the triangle's
        // corners.
        bool sharp = angle[at(i)] < 1.2566370614359172 && angle[at(i + 2)] < 1.2566370614359172 && angle[at(i + 4)] < 1.2566370614359172;
        bool flatMiddles = angle[at(i + 1)] > flat && angle[at(i + 3)] > flat && angle[at(i + 5)] > flat;
        if (sharp || flatMiddles) {
            // The new node is the mean of the three side middles and is joined to each of them, so
            // each corner of the triangle gets one quadrilateral.
            f.points.push_back(mean({{i + 1, 1.0 / 3}, {i + 3, 1.0 / 3}, {i + 5, 1.0 / 3}}));
            quad(i, i + 1, -1, i + 5), quad(i + 1, i + 2, i + 3, -1), quad(i + 3, i + 4, i + 5, -1);
            if (commitFilling(f, n)) return true;
            f = Filling{};
            break;
        }
    }
    // The best of the two-quadrilateral and the centre-node splits.
    double best = 0;
    Filling chosen;
    for (int32_t i = 0; i < 6; ++i) {
        double d[2] = {p[at(i + 3)][0] - p[i][0], p[at(i + 3)][1] - p[i][1]};
        double dp[2] = {p[at(i + 5)][0] - p[i][0], p[at(i + 5)][1] - p[i][1]};
        double dn[2] = {p[at(i + 1)][0] - p[i][0], p[at(i + 1)][1] - p[i][1]};
        // A diagonal leaves node i into the hexagon when the neighbours before and after i lie on
        // opposite sides of it, which makes the two cross products agree in sign. If both
        // neighbours lie on one side, the diagonal runs outside the corner and is skipped.
        if (cross(dp[0], dp[1], d[0], d[1]) * cross(d[0], d[1], dn[0], dn[1]) < 0) continue;
        Filling two;
        two.quads = {{i, at(i + 1), at(i + 2), at(i + 3)}, {at(i + 3), at(i + 4), at(i + 5), i}};
        // A split is worth its worst quadrilateral. The guard is on here because no new node comes
        // in that could ease a bad corner between fixed nodes.
        double q = std::min(qualityOf(two, n, two.quads[0], true), qualityOf(two, n, two.quads[1], true));
        if (q > best) best = q, chosen = two;
    }
    Point centre = mean({{0, 1.0 / 6}, {1, 1.0 / 6}, {2, 1.0 / 6}, {3, 1.0 / 6}, {4, 1.0 / 6}, {5, 1.0 / 6}});
    for (int32_t i = 0; i < 6; ++i) {
        Filling three;
        three.points = {centre};
        // The centre is joined to every second node from i on. These ratings compete with the
        // diagonal splits for the same best value, so the centre is used when its worst
        // quadrilateral beats theirs.
        for (int32_t k = 0; k < 3; ++k) three.quads.push_back({at(i + 2 * k), at(i + 2 * k + 1), at(i + 2 * k + 2), -1});
        double q = 1e300;
        for (const auto& qd : three.quads) q = std::min(q, qualityOf(three, n, qd, false));
        if (q > best) best = q, chosen = three;
    }
    // A rating above zero does not prove a shape convex, as the rating works with absolute values.
    // commitFilling still makes the turn test and may refuse the choice.
    if (!chosen.quads.empty()) return commitFilling(chosen, n);
    return false;
}

// The product of three factors, each 1 at best: how square the corners are, how evenly the area
// lies round the centre, and the shortest side over the longest. A square gives 1, a 2 by 1
// rectangle 0.5 from its sides alone. Areas and cosines are absolute, so a folded or clockwise
// shape is not recognised here and needs a separate turn test.
double computeQuadShapeQuality(const double* const corners[4]) {
    double centre[2] = {0, 0};
    for (int k = 0; k < 4; ++k) centre[0] += 0.25 * corners[k][0], centre[1] += 0.25 * corners[k][1];
    double longest = 0, shortest = 1e300, unit[4][2];
    bool degenerate = false;
    for (int k = 0; k < 4; ++k) {
        const double* a = corners[k];
        const double* b = corners[(k + 1) % 4];
        double l = std::hypot(b[0] - a[0], b[1] - a[1]);
        longest = std::max(longest, l), shortest = std::min(shortest, l);
        // Without a direction for this side no corner can be rated, so one side this short makes
        // the whole quadrilateral 0.
        if (l <= 1e-6) {
            degenerate = true;
            continue;
        }
        unit[k][0] = (b[0] - a[0]) / l, unit[k][1] = (b[1] - a[1]) / l;
    }
    if (degenerate) return 0;
    double sum = 0, largest = 0, areaSum = 0, areaLeast = 1e300;
    for (int k = 0; k < 4; ++k) {
        double c = std::fabs(unit[k][0] * unit[(k + 1) % 4][0] + unit[k][1] * unit[(k + 1) % 4][1]);
        sum += c, largest = std::max(largest, c);
        const double* a = corners[k];
        const double* b = corners[(k + 1) % 4];
        double area = 0.5 * std::fabs(cross(a[0] - centre[0], a[1] - centre[1], b[0] - centre[0], b[1] - centre[1]));
        areaSum += area, areaLeast = std::min(areaLeast, area);
    }
    // The sum lowers the factor for every slanted corner, the largest cosine once more for the
    // worst. In a rhombus with corners of 60 and 120 degrees all four cosines are 0.5, and the
    // factor is (4 - 2) * 0.5 * 0.25 = 0.25.
    double angleFactor = (4.0 - sum) * (1.0 - largest) * 0.25;
    // Compares the smallest of the four triangles round the centre with their mean, so 1 means
    // equal triangles. An area close to nothing gives 0 instead of a division by it.
    double areaFactor = areaSum <= 1e-6 ? 0 : 4.0 * areaLeast / areaSum;
    return angleFactor * areaFactor * (shortest / longest);
}

// Finds the node that closes a corner o between its neighbours a and b: the fourth point of the
// parallelogram, slid towards one neighbour until it meets the bisector at o. For o (0,0), a
// (2,0), b (0,1) the parallelogram point is (2,1); it slides halfway to b and ends at (1,1).
// Neither a nor b may lie on o, because both distances divide.
void computeCornerNodePosition(const double* o, const double* a, const double* b, double* p) {
    double q[2] = {a[0] + b[0] - o[0], a[1] + b[1] - o[1]};
    double la = std::hypot(a[0] - o[0], a[1] - o[1]), lb = std::hypot(b[0] - o[0], b[1] - o[1]);
    double m[2] = {(a[0] - o[0]) / la + (b[0] - o[0]) / lb, (a[1] - o[1]) / la + (b[1] - o[1]) / lb};
    double lm = std::hypot(m[0], m[1]);
    p[0] = q[0], p[1] = q[1];
    // Neighbours in exactly opposite directions give no bisector, and the parallelogram point
    // stays as the answer.
    if (lm <= 0) return;
    // k: the normal of the bisector line in the plane.
    double k[2] = {-m[1] / lm, m[0] / lm};
    double dA = k[0] * (a[0] - o[0]) + k[1] * (a[1] - o[1]);
    double dB = k[0] * (b[0] - o[0]) + k[1] * (b[1] - o[1]);
    double dP = k[0] * (q[0] - o[0]) + k[1] * (q[1] - o[1]);
    double toward[2] = {b[0], b[1]};
    double t = 0;
    // dA, dB and dP are signed distances from the bisector. The point has to move to the other
    // side, so if it lies on a's side it slides towards b, otherwise towards a. In the example
    // above dP is -0.707 and dB 0.707, so t is 0.707 / 1.414 = 0.5.
    if (dA * dP >= 0) {
        if (dP != dB) t = std::fabs(dP) / std::fabs(dP - dB);
    } else {
        toward[0] = a[0], toward[1] = a[1];
        if (dP != dA) t = std::fabs(dP) / std::fabs(dP - dA);
    }
    p[0] = (1 - t) * q[0] + t * toward[0];
    p[1] = (1 - t) * q[1] + t * toward[1];
}

// The angle at b inside the region, from the side going out to c counter-clockwise round to the
// side coming in from a. With a (0,1), b (0,0) and c (1,0) it is 90 degrees; with a and c
// exchanged it is 270. The order of the arguments is therefore the walking order of the loop, and
// reflex corners come out above 180.
double computeFrontAngle(const double* a, const double* b, const double* c) {
    double ux = c[0] - b[0], uy = c[1] - b[1], vx = a[0] - b[0], vy = a[1] - b[1];
    double angle = std::atan2(cross(ux, uy, vx, vy), ux * vx + uy * vy);
    return angle < 0 ? angle + 2 * pi : angle;
}

// Takes the regular patterns first, then a split into two hexagons, then a corner cut off with a
// hexagon left over. The last two build in steps, so they cut the mesh lists back themselves when
// a later step fails, and false leaves nothing behind.
bool fillOctagon(RegionNode* const n[8]) {
    auto at = [](int32_t i) { return ((i % 8) + 8) % 8; };
    double angle[8];
    for (int32_t i = 0; i < 8; ++i) angle[i] = computeFrontAngle(n[at(i - 1)]->coordinates, n[i]->coordinates, n[at(i + 1)]->coordinates);
    auto squareish = [&](int32_t i) { return angle[at(i)] > 1.3962 && angle[at(i)] < 1.7453; };
    auto point = [&](int32_t i) { return pointOf(n[at(i)]); };
    // A square with a node in the middle of each side: four round the centre.
    for (int32_t i = 0; i < 2; ++i)
        if (squareish(i) && squareish(i + 2) && squareish(i + 4) && squareish(i + 6)) {
            Filling f;
            Point c = {0, 0};
            // The odd offsets from i are the side middles, and the centre is their mean. Two
            // starts are enough, since the corners sit either at the even or at the odd positions.
            for (int32_t k = 1; k < 8; k += 2) c[0] += 0.25 * point(i + k)[0], c[1] += 0.25 * point(i + k)[1];
            f.points = {c};
            f.quads = {{at(i), at(i + 1), -1, at(i + 7)}, {at(i + 1), at(i + 2), at(i + 3), -1},
                       {at(i + 3), at(i + 4), at(i + 5), -1}, {at(i + 5), at(i + 6), at(i + 7), -1}};
            if (commitFilling(f, n)) return true;
            break;
        }
    // A strip one wide and three long.
    for (int32_t i = 0; i < 4; ++i)
        if (squareish(i) && squareish(i + 3) && squareish(i + 4) && squareish(i + 7)) {
            Filling f;
            // Corners at i, i + 3, i + 4 and i + 7 make the two long sides i to i + 3 and i + 4 to
            // i + 7. Joining i + 1 to i + 6 and i + 2 to i + 5 gives three quadrilaterals and no
            // new node.
            f.quads = {{at(i), at(i + 1), at(i + 6), at(i + 7)}, {at(i + 1), at(i + 2), at(i + 5), at(i + 6)},
                       {at(i + 2), at(i + 3), at(i + 4), at(i + 5)}};
            if (commitFilling(f, n)) return true;
            break;
        }
    // A bay: the midpoint of N2 and N6 and two hexagons, taken back whole if either folds.
    for (int32_t i = 0; i < 8; ++i) {
        bool open = true;
        // These five corners must be wider than about 52 degrees. The first start that passes is
        // tried, and whether it succeeds or not no other start follows.
        for (int32_t k : {1, 2, 3, 5, 7}) open = open && angle[at(i + k)] > 0.9;
        if (!open) continue;
        // The lengths of both lists are noted because the middle node is made before either
        // hexagon is filled, and the first hexagon may already be in the mesh when the second
        // fails.
        size_t elements = regionMeshLists.elements.size(), nodes = regionMeshLists.nodeTable.size();
        Point m = {0.5 * (point(i + 2)[0] + point(i + 6)[0]), 0.5 * (point(i + 2)[1] + point(i + 6)[1])};
        double xyz[3] = {m[0], m[1], 0};
        RegionNode* middle = addRegionNode(xyz);
        // Both hexagons name the same middle node between N2 and N6, so the cut through it has the
        // same two sides on each side, and the meshes match along it.
        RegionNode* first[6] = {n[at(i + 6)], n[at(i + 7)], n[at(i)], n[at(i + 1)], n[at(i + 2)], middle};
        RegionNode* second[6] = {n[at(i + 2)], n[at(i + 3)], n[at(i + 4)], n[at(i + 5)], n[at(i + 6)], middle};
        if (fillHexagon(first) && fillHexagon(second)) return true;
        regionMeshLists.elements.resize(elements);
        regionMeshLists.nodeTable.resize(nodes);
        break;
    }
    // One corner quadrilateral cut off, the best by its shape and how its cut matches the
    // sides beside it, and the hexagon left.
    std::vector<std::pair<double, int32_t>> cuts;
    for (int32_t i = 0; i < 8; ++i) {
        RegionNode* const quad[4] = {n[at(i)], n[at(i + 1)], n[at(i + 2)], n[at(i + 3)]};
        // The cut runs from node i to node i + 3. These are positions 1 and 4 of the six, as
        // rateChordSubdivision expects, with one neighbour before and one after.
        const int32_t positions[6] = {at(i - 1), at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4)};
        double score = computeGuardedQuadQuality(quad) * rateChordSubdivision(n, positions, 1);
        // The score is stored negative so that an ascending sort brings the best cut first. Cuts
        // rated 0 are left out and never tried.
        if (score > 0) cuts.push_back({-score, i});
    }
    std::stable_sort(cuts.begin(), cuts.end());
    for (const auto& [score, i] : cuts) {
        size_t elements = regionMeshLists.elements.size(), nodes = regionMeshLists.nodeTable.size();
        Filling one;
        one.quads = {{at(i), at(i + 1), at(i + 2), at(i + 3)}};
        // The six nodes from i + 3 on round to i. The side that closes this hexagon, from i back
        // to i + 3, is the cut, walked the opposite way from the quadrilateral.
        RegionNode* rest[6] = {n[at(i + 3)], n[at(i + 4)], n[at(i + 5)], n[at(i + 6)], n[at(i + 7)], n[at(i)]};
        if (commitFilling(one, n) && fillHexagon(rest)) return true;
        // The corner quadrilateral may be in the list although the hexagon failed, so the next cut
        // has to start from the noted lengths.
        regionMeshLists.elements.resize(elements);
        regionMeshLists.nodeTable.resize(nodes);
    }
    return false;
}

// Counts of 4, 6 and 8 have templates, and every other count is answered false with nothing added.
// A loop of four is accepted exactly when it is a convex quadrilateral walked counter-clockwise.
bool fillSmallFrontLoop(RegionNode* const* nodes, int32_t count) {
    if (count == 4) {
        Filling one;
        one.quads = {{0, 1, 2, 3}};
        return commitFilling(one, nodes);
    }
    if (count == 6) return fillHexagon(nodes);
    if (count == 8) return fillOctagon(nodes);
    return false;
}

namespace {

double distanceBetween(const RegionNode* a, const RegionNode* b);
bool turnsLeft(const std::array<RegionNode*, 4>& q);
RegionNode* addFrontNode(const Point& p, double fallback);
Point along(const Point& p, const Point& q, double t);

// Counts how often a ray to the right of p crosses the loop; an odd count is inside, whichever way
// the loop runs.
bool insidePolygon(const Point& p, const std::vector<RegionNode*>& loop) {
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const double* a = loop[i]->coordinates;
        const double* b = loop[j]->coordinates;
        // The comparison of heights is strict on one side only, so a ray through a node counts its
        // two sides once in total. It also skips level sides, which keeps the division away from
        // zero.
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
    }
    return inside;
}

// Closes the loop with a template or cuts it along its best chord and does the same with both
// pieces. Elements and chord nodes are made as it goes and stay when a later piece fails.
// cutLoopIntoClosablePieces therefore has to wrap it with marks and cut the lists back.
bool cutIntoPieces(const std::vector<RegionNode*>& loop) {
    const int32_t n = static_cast<int32_t>(loop.size());
    if (n <= 8 && fillSmallFrontLoop(loop.data(), n)) return true;
    // Quadrilaterals alone can fill a loop only when its number of sides is even, so each cut must
    // leave two even pieces. Above 22 nodes the search over all pairs is not attempted.
    if (n < 4 || n > 22 || n % 2) return false;
    auto at = [&](int32_t k) { return loop[static_cast<size_t>(((k % n) + n) % n)]; };
    std::vector<double> side(static_cast<size_t>(n));
    double perimeter = 0;
    for (int32_t k = 0; k < n; ++k) perimeter += side[static_cast<size_t>(k)] = distanceBetween(at(k), at(k + 1));
    auto sideAt = [&](int32_t k) { return side[static_cast<size_t>(((k % n) + n) % n)]; };
    double best = 1e29;
    int32_t bi = -1, bj = -1, segments = 0;
    for (int32_t i = 0; i <= n - 3; ++i)
        for (int32_t j = i + 2; j <= n - 1; ++j) {
            // The first and last nodes are neighbours, so a chord between them would be a side of
            // the loop.
            if (i == 0 && j == n - 1) continue;
            const int32_t k = j - i;
            double arc = 0;
            for (int32_t q = i; q < j; ++q) arc += sideAt(q);
            // A chord is judged by its length against the shorter way round between its ends, so a
            // short chord across a long bay wins over one that cuts off a small corner.
            double m = std::min(arc, perimeter - arc);
            double hi = 0.5 * (sideAt(i - 1) + sideAt(i)), hj = 0.5 * (sideAt(j - 1) + sideAt(j));
            double d = distanceBetween(at(i), at(j));
            double r1 = d / (0.5 * (hi + hj)), r2 = d / std::min(hi, hj);
            // k sides of the loop and the chord's segments make up one piece, so the segment count
            // has the parity of k. For sides of length 1, a chord of length 1 with k = 3 takes one
            // segment and closes a piece of 4; a chord of length 2 with k = 4 takes two and closes
            // one of 6. Zero stands for ends too close for any segment, and such a pair is passed
            // over.
            int32_t cut = r1 > 1.6 || r2 > 2.4 ? (k % 2 ? 3 : 2) : r1 > 0.8 || r2 > 1.8 ? (k % 2 ? 1 : 2) : (k % 2 ? 1 : 0);
            if (cut == 0 || !(d / m < best)) continue;
            // The cut must run inside the loop: through no side, its midpoint within.
            Point a = pointOf(at(i)), b = pointOf(at(j));
            // The midpoint test turns away a chord that runs outside through a bay of the loop.
            // The crossing test alone would miss that, as such a chord need not cross any side.
            bool clear = insidePolygon({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}, loop);
            for (int32_t q = 0; clear && q < n; ++q) {
                // Sides that start or end at one of the chord's ends touch it by nature and are
                // left out of the crossing test.
                if (q == i || q + 1 == i || q == j || q + 1 == j || (q == n - 1 && (i == 0 || j == 0))) continue;
                clear = !segmentsCross(a, b, pointOf(at(q)), pointOf(at(q + 1)));
            }
            if (clear) best = d / m, bi = i, bj = j, segments = cut;
        }
    if (bi < 0) return false;
    double hi = 0.5 * (sideAt(bi - 1) + sideAt(bi)), hj = 0.5 * (sideAt(bj - 1) + sideAt(bj));
    // The node sits nearer the end with the shorter sides: with hi = 1 and hj = 3, t is 0.25, a
    // quarter of the way from the first end. The spacing so changes gradually along the cut.
    double t = hi / (hi + hj);
    std::vector<RegionNode*> cut;   // from the Ni end
    auto addAt = [&](double s) {
        Point p = along(pointOf(at(bi)), pointOf(at(bj)), s);
        cut.push_back(addFrontNode(p, 0.5 * (hi + hj)));
    };
    if (segments == 2) addAt(t);
    // For equal ends t is 0.5 and the nodes fall at about one third and two thirds. With unequal
    // ends both thirds shift towards the finer one.
    if (segments == 3) addAt(t * 0.6666), addAt(1 - (1 - t) * 0.6666);
    std::vector<RegionNode*> first, second;
    for (int32_t q = bi; q <= bj; ++q) first.push_back(at(q));
    // The first piece walks from one chord end to the other along the loop and comes back over the
    // chord's nodes in reverse; the second takes them forwards. Both pieces then run in the loop's
    // own direction, which the templates need.
    first.insert(first.end(), cut.rbegin(), cut.rend());
    for (int32_t q = bj; q <= bi + n; ++q) second.push_back(at(q));
    second.insert(second.end(), cut.begin(), cut.end());
    if (!cutIntoPieces(first)) return false;
    return second.size() < loop.size() && cutIntoPieces(second);
}

}  // namespace

// Puts marks round cutIntoPieces, which leaves its work behind on failure. After a success every
// new element is looked at once more, and a single triangle or fold drops the whole filling, so
// true means a complete set of convex quadrilaterals and false an unchanged mesh.
bool cutLoopIntoClosablePieces(RegionNode* const* nodes, int32_t count) {
    if (count < 4 || count > 22 || count % 2) return false;
    const size_t elementMark = regionMeshLists.elements.size(), nodeMark = regionMeshLists.nodeTable.size();
    std::vector<RegionNode*> loop(nodes, nodes + count);
    bool filled = cutIntoPieces(loop) && !regionMeshAbortFlag;
    for (size_t i = elementMark; filled && i < regionMeshLists.elements.size(); ++i) {
        const RegionElement* e = regionMeshLists.elements[i];
        filled = e->nodeCount == 4 && turnsLeft({e->nodes[0], e->nodes[1], e->nodes[2], e->nodes[3]});
    }
    if (!filled) regionMeshLists.elements.resize(elementMark), regionMeshLists.nodeTable.resize(nodeMark);
    return filled;
}

// Tries the templates, then the cutting into pieces, then the general subdivision, each leaving
// nothing behind when it fails. The loop must have an even count of at least four nodes.
bool fillFrontLoop(RegionNode* const* nodes, int32_t count) {
    if (count < 4 || count % 2) return false;
    if (count <= 8 && fillSmallFrontLoop(nodes, count)) return true;
    if (cutLoopIntoClosablePieces(nodes, count)) return true;
    auto& elements = regionMeshLists.elements;
    auto& table = regionMeshLists.nodeTable;
    const size_t elementCount = elements.size(), nodeCount = table.size();
    // The polygon is a temporary copy of the loop for the subdivision. It is destroyed straight
    // after the call, before the result is judged, so no path out of here keeps it.
    RegionPolygon* polygon = createRegionPolygon(count);
    polygon->kind = polygonClosed;
    std::copy(nodes, nodes + count, polygon->nodes.begin());
    computeSideLengths(polygon);
    computeNodeSpacing(polygon, 0.5);
    bool filled = subdivideRegionPolygon(polygon) && !regionMeshAbortFlag;
    destroyRegionPolygon(polygon);
    // The subdivision may leave triangles or a folded quadrilateral in a loop this small.
    for (size_t i = elementCount; filled && i < elements.size(); ++i) {
        const RegionElement* e = elements[i];
        if (e->nodeCount != 4) filled = false;
        for (int32_t k = 0; filled && k < 4; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % 4]->coordinates;
            const double* c = e->nodes[(k + 2) % 4]->coordinates;
            filled = cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) > 0;
        }
    }
    // Elements and nodes made by the subdivision stand at the ends of the two lists, so cutting
    // both back to their old lengths removes them and nothing else.
    if (!filled) elements.resize(elementCount), table.resize(nodeCount);
    return filled;
}

// Edge i starts at nodes[i], and the last edge leads back to the first node. Much of the code
// below uses one index for a node and for the edge that leaves it, so this pairing must be kept.
// The row number and the settled mark are not carried over; remakeLoop does that.
FrontLoop makeFrontLoop(const std::vector<RegionNode*>& nodes) {
    FrontLoop loop;
    size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
        FrontEdge edge{};
        edge.nodeA = nodes[i], edge.nodeB = nodes[(i + 1) % n];
        fillEdge(&edge);
        loop.edges.push_back(edge);
    }
    const bool sized = !thePavingRun.sizeGrid.values.empty();
    // The density is the edge length the front aims for here, not the one it has. With a size grid
    // it is the mean of the two nodes' sizes, without one the length of the edge itself.
    for (FrontEdge& edge : loop.edges)
        edge.density = sized ? 0.5 * (edge.nodeA->targetSpacing + edge.nodeB->targetSpacing) : edge.length;
    return loop;
}

// The reverse of makeFrontLoop: node k is the start of edge k. The list is a copy, so it goes
// stale when the loop is rebuilt and has to be fetched again.
std::vector<RegionNode*> frontLoopNodes(const FrontLoop& loop) {
    std::vector<RegionNode*> nodes;
    for (const FrontEdge& edge : loop.edges) nodes.push_back(edge.nodeA);
    return nodes;
}

namespace {

// The difference between the last two steers layFrontRow: a refused stretch is followed by the
// next one, while noStretch says that the loop has no stretch of that number and ends the search.
enum class RowAnswer { laid, refused, noStretch };

// One row over the whole loop (stretch -1), or over the stretch-th run of the loop from
// one row end to the next, the rest of the loop staying as it is.
RowAnswer layRowOn(FrontLoop* loop, const std::vector<FrontLoop>& others, int32_t stretch, bool fit) {
    // Runs in fixed stages: sort the nodes by angle, place the row points, fit them to the size if
    // asked, plan the quadrilaterals and the new loop, test everything on places, then make nodes
    // and elements. Every refusal comes before the last stage, so it leaves the loop and the mesh
    // as they were.
    std::vector<RegionNode*> nodes = frontLoopNodes(*loop);
    const int32_t m = static_cast<int32_t>(nodes.size());
    auto at = [m](int32_t i) { return static_cast<size_t>(((i % m) + m) % m); };
    std::vector<Point> place(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) place[static_cast<size_t>(i)] = pointOf(nodes[static_cast<size_t>(i)]);
    std::vector<double> angle(static_cast<size_t>(m)), size(static_cast<size_t>(m));
    std::vector<NodeKind> kind(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        size_t s = at(i);
        angle[s] = computeFrontAngle(nodes[at(i - 1)]->coordinates, nodes[s]->coordinates, nodes[at(i + 1)]->coordinates);
        // A node's step inwards is the mean density of the edges on both sides of it, so the row
        // height changes gradually where the size does.
        size[s] = 0.5 * (loop->edges[at(i - 1)].density + loop->edges[s].density);
        kind[s] = angle[s] < 3 * pi / 4 ? NodeKind::end : angle[s] < 5 * pi / 4 ? NodeKind::side : NodeKind::corner;
    }
    // Two ends side by side would claim the edge between them twice: the wider one becomes a side.
    for (bool changed = true; changed;) {
        // With 90 and 100 degrees side by side, the node of 100 becomes a side. Each change leaves
        // one end fewer, so the passes stop.
        changed = false;
        for (int32_t i = 0; i < m; ++i)
            if (kind[at(i)] == NodeKind::end && kind[at(i + 1)] == NodeKind::end) {
                kind[angle[at(i)] > angle[at(i + 1)] ? at(i) : at(i + 1)] = NodeKind::side;
                changed = true;
            }
    }
    // Without a stretch every node takes part. With one, active marks the nodes from one end to
    // the next, both included, and the others go into the new loop as they are.
    std::vector<uint8_t> active(static_cast<size_t>(m), 1);
    if (stretch >= 0) {
        std::vector<int32_t> ends;
        for (int32_t i = 0; i < m; ++i)
            if (kind[at(i)] == NodeKind::end) ends.push_back(i);
        // A single end has no second end to run to, so it offers no stretch. The same answer tells
        // the caller that the numbers have run out.
        if (ends.size() < 2 || static_cast<size_t>(stretch) >= ends.size()) return RowAnswer::noStretch;
        std::fill(active.begin(), active.end(), 0);
        // The stretch after the last end wraps round to the first one. With ends at nodes 2, 7 and
        // 11, stretch 2 runs from 11 over the loop's start to 2.
        int32_t from = ends[static_cast<size_t>(stretch)], to = ends[(static_cast<size_t>(stretch) + 1) % ends.size()];
        for (int32_t i = from;; ++i) {
            active[at(i)] = 1;
            if (at(i) == static_cast<size_t>(to)) break;
        }
    }
    auto on = [&](int32_t i) { return active[at(i)] != 0; };
    // A reversal is left to the closing.
    for (int32_t i = 0; i < m; ++i)
        if (on(i) && angle[at(i)] >= 7 * pi / 4) return RowAnswer::refused;
    // Where each row node would go: an end's on the closing corner, a side's on its bisector.
    std::vector<Point> endPlace(static_cast<size_t>(m)), sidePlace(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        if (kind[at(i)] != NodeKind::end || !on(i)) continue;
        double p[3] = {0, 0, 0};
        computeCornerNodePosition(nodes[at(i)]->coordinates, nodes[at(i - 1)]->coordinates, nodes[at(i + 1)]->coordinates, p);
        endPlace[at(i)] = {p[0], p[1]};
    }
    // Turning the outgoing tangent left by half the corner angle gives the bisector. Dividing the
    // size by the sine of that half keeps the point a full size off both edges: at 180 degrees it
    // goes out by one size, at 270 by about 1.41. The floor of 0.5 holds the reach to twice the
    // size at very wide corners.
    auto bisectorPoint = [&](int32_t i) {
        size_t s = at(i);
        const FrontEdge& out = loop->edges[s];
        double half = angle[s] / 2;
        double bis[2] = {out.tangent[0] * std::cos(half) - out.tangent[1] * std::sin(half),
                         out.tangent[0] * std::sin(half) + out.tangent[1] * std::cos(half)};
        double reach = size[s] / std::max(std::sin(half), 0.5);
        return Point{place[s][0] + reach * bis[0], place[s][1] + reach * bis[1]};
    };
    auto isEnd = [&](int32_t i) { return kind[at(i)] == NodeKind::end && on(i); };
    auto isSide = [&](int32_t i) { return kind[at(i)] == NodeKind::side && on(i); };
    for (int32_t i = 0; i < m; ++i) {
        if (!isSide(i)) continue;
        // A side beside an end shares that end's closing point, because the end's quadrilateral
        // already reaches there. Between two ends the point is the middle of both, the same place
        // plan.merge produces later.
        bool before = isEnd(i - 1), after = isEnd(i + 1);
        const Point& a = endPlace[at(i - 1)];
        const Point& b = endPlace[at(i + 1)];
        sidePlace[at(i)] = before && after ? Point{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2} : before ? a : after ? b : bisectorPoint(i);
    }
    // The row fitted to the size over each run of sides: wedges where it has grown, tucks
    // where it has shrunk. A wedge node is laid as a corner; a tuck node as an end.
    std::vector<uint8_t> tucked(static_cast<size_t>(m), 0), wedged(static_cast<size_t>(m), 0);
    std::vector<std::array<Point, 3>> wedgePlaces(static_cast<size_t>(m));
    int32_t wedges = 0, tucks = 0;
    if (fit) {
        // The largest row number on the loop tells how far it is from the boundary. At 0 the front
        // still is the boundary, and tucks are not allowed.
        int32_t rowNumber = 0;
        for (const FrontEdge& edge : loop->edges) rowNumber = std::max(rowNumber, edge.row);
        bool allSides = true;
        for (int32_t i = 0; i < m; ++i) allSides = allSides && isSide(i);
        // Fits one run of count edges. An open run has one node more than it has edges, while a
        // closed run, the whole loop, has as many of each; with count 4 that is five places or
        // four. The result goes back into the per-node arrays, and nothing is planned yet.
        auto fitFrom = [&](int32_t start, int32_t count, bool closed) {
            std::vector<Point> front, row;
            std::vector<double> density;
            for (int32_t k = 0; k <= count - (closed ? 1 : 0); ++k)
                front.push_back(place[at(start + k)]), row.push_back(sidePlace[at(start + k)]);
            for (int32_t k = 0; k < count; ++k) density.push_back(loop->edges[at(start + k)].density);
            RowFitting f = makeRowFitting(front, row, density, closed);
            f.tucksAllowed = rowNumber >= 1 ? 1 : 0;
            if (!fitRowSegments(&f)) return false;
            // The end nodes of an open run keep the places found above, since what lies beyond
            // them decides those. In a closed run every node lies between two edges of the run, so
            // none is skipped.
            for (int32_t k = closed ? 0 : 1; k < count; ++k) {
                size_t s = at(start + k), in = static_cast<size_t>((k + count - 1) % count), out = static_cast<size_t>(k);
                size_t node = static_cast<size_t>(k);
                // A tucked node later closes as an end on the point stored here. A wedge stores
                // three points in the order in which the new loop passes them. Any other node just
                // moves to its fitted place.
                if (f.tucked[node]) {
                    tucked[s] = 1;
                    endPlace[s] = f.points[static_cast<size_t>(f.rowA[in])];
                } else if (f.wedge[node] >= 0) {
                    wedged[s] = 1;
                    wedgePlaces[s] = {f.points[static_cast<size_t>(f.rowB[in])], f.points[static_cast<size_t>(f.wedge[node])],
                                      f.points[static_cast<size_t>(f.rowA[out])]};
                } else if (f.rowA[out] >= 0) {
                    sidePlace[s] = f.points[static_cast<size_t>(f.rowA[out])];
                }
            }
            wedges += f.wedgeCount, tucks += f.tuckCount;
            return true;
        };
        if (allSides) {
            if (!fitFrom(0, m, true)) return RowAnswer::refused;
        } else {
            for (int32_t i = 0; i < m; ++i) {
                if (!isSide(i) || isSide(i - 1)) continue;
                int32_t count = 0;
                while (count < m && isSide(i + count + 1)) ++count;
                // A run of fewer than two edges has no node between its ends that fitting could
                // move. One failed run refuses the fitted row as a whole, and layFrontRow then
                // asks for the plain one.
                if (count >= 2 && !fitFrom(i, count, false)) return RowAnswer::refused;
            }
        }
        // The kinds change after all runs have been fitted, not during it, because isSide finds
        // the runs by reading them.
        for (int32_t i = 0; i < m; ++i)
            if (tucked[at(i)]) kind[at(i)] = NodeKind::end;
    }
    RowPlan plan;
    // Ends get their points before the other nodes are planned, as the neighbours on both sides
    // need the ids.
    std::vector<int32_t> endPoint(static_cast<size_t>(m), -1);
    for (int32_t i = 0; i < m; ++i)
        if (isEnd(i)) endPoint[at(i)] = plan.add(endPlace[at(i)]);
    // For each node, the corners the new loop passes in its place, in loop order: none for an end,
    // one for a side or a node outside the stretch, three for a corner or a wedge.
    std::vector<std::vector<Corner>> row(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        size_t s = at(i);
        if (!on(i)) {
            row[s] = {i};
            continue;
        }
        if (kind[s] == NodeKind::end) continue;
        const FrontEdge& in = loop->edges[at(i - 1)];
        const FrontEdge& out = loop->edges[s];
        bool endBefore = kind[at(i - 1)] == NodeKind::end && on(i - 1), endAfter = kind[at(i + 1)] == NodeKind::end && on(i + 1);
        Point diagonal = bisectorPoint(i);
        if (wedged[s]) {
            int32_t first = plan.add(wedgePlaces[s][0]), middle = plan.add(wedgePlaces[s][1]), last = plan.add(wedgePlaces[s][2]);
            row[s] = {rowPoint(first), rowPoint(middle), rowPoint(last)};
            plan.fitted.insert(plan.quads.size());
            // The order node, last, middle, first is counter-clockwise. Where the loop comes in
            // eastwards at (0,0) and turns south, first is (0,1), last (1,0) and middle (1,1),
            // which gives (0,0), (1,0), (1,1), (0,1).
            plan.quads.push_back({i, rowPoint(last), rowPoint(middle), rowPoint(first)});
            continue;
        }
        if (kind[s] == NodeKind::side) {
            int32_t id;
            // Both ends closed towards this node, so their two points become one, halfway between
            // them. Without the merge the new loop would have a short extra edge here and a gap
            // between the two quadrilaterals.
            if (endBefore && endAfter) {
                id = endPoint[at(i - 1)];
                plan.merge(id, endPoint[at(i + 1)]);
            } else if (endBefore) {
                id = endPoint[at(i - 1)];
            } else if (endAfter) {
                id = endPoint[at(i + 1)];
            } else {
                id = plan.add(fit ? sidePlace[s] : diagonal);
            }
            row[s] = {rowPoint(id)};
            continue;
        }
        // A row corner puts one point straight off each of its two edges and one on the bisector.
        // Beside an end, the outer point is that end's closing point, so that no second point is
        // made for the same place.
        int32_t first = endBefore ? endPoint[at(i - 1)]
                                  : plan.add({place[s][0] + size[s] * in.inwardNormal[0], place[s][1] + size[s] * in.inwardNormal[1]});
        int32_t middle = plan.add(diagonal);
        int32_t last = endAfter ? endPoint[at(i + 1)]
                                : plan.add({place[s][0] + size[s] * out.inwardNormal[0], place[s][1] + size[s] * out.inwardNormal[1]});
        row[s] = {rowPoint(first), rowPoint(middle), rowPoint(last)};
        // The quadrilateral between the three points and the corner node itself; the strips along
        // the two edges are added in the next loop.
        plan.quads.push_back({i, rowPoint(last), rowPoint(middle), rowPoint(first)});
    }
    for (int32_t i = 0; i < m; ++i) {
        size_t s = at(i), next = at(i + 1);
        if (!on(i)) continue;
        if (kind[s] == NodeKind::end) {
            if (tucked[s]) plan.fitted.insert(plan.quads.size());
            // An end takes both of its edges: previous node, node, next node, closing point.
            plan.quads.push_back({static_cast<Corner>(at(i - 1)), i, static_cast<Corner>(next), rowPoint(endPoint[s])});
            continue;
        }
        // An edge that leads to an end is covered by that end's quadrilateral, and an edge whose
        // far node is outside the stretch gets none.
        if (kind[next] == NodeKind::end || !on(i + 1)) continue;
        // The strip quadrilateral of one edge. A corner's last point belongs to its outgoing edge
        // and its first to the incoming one, hence back() here and front() at the next node.
        plan.quads.push_back({i, static_cast<Corner>(next), row[next].front(), row[s].back()});
    }
    for (int32_t i = 0; i < m; ++i)
        for (Corner c : row[at(i)]) {
            Corner r = plan.resolve(c);
            // The nodes on both sides of an end name the same closing point, so the repeat is
            // dropped. The line after the loop does the same across the start of the list.
            if (plan.newLoop.empty() || plan.newLoop.back() != r) plan.newLoop.push_back(r);
        }
    while (plan.newLoop.size() > 1 && plan.newLoop.front() == plan.newLoop.back()) plan.newLoop.pop_back();

    // The checks, on the places alone.
    auto placeOf = [&](Corner c) { return c >= 0 ? place[static_cast<size_t>(c)] : plan.points[static_cast<size_t>(-c - 1)]; };
    std::vector<std::array<Point, 4>> quadPlaces;
    double twiceQuads = 0;
    for (auto& quad : plan.quads) {
        std::array<Point, 4> q;
        for (int k = 0; k < 4; ++k) quad[static_cast<size_t>(k)] = plan.resolve(quad[static_cast<size_t>(k)]), q[static_cast<size_t>(k)] = placeOf(quad[static_cast<size_t>(k)]);
        // Merges can make two corners of a quadrilateral the same point, which leaves a triangle
        // at best, so the row is refused.
        for (int k = 0; k < 4; ++k)
            for (int j = k + 1; j < 4; ++j)
                if (quad[static_cast<size_t>(k)] == quad[static_cast<size_t>(j)]) return RowAnswer::refused;
        for (int k = 0; k < 4; ++k) {
            const Point& a = q[static_cast<size_t>(k)];
            const Point& b = q[static_cast<size_t>((k + 1) % 4)];
            const Point& c = q[static_cast<size_t>((k + 2) % 4)];
            if (cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) <= 0) return RowAnswer::refused;
        }
        const double* corners[4] = {q[0].data(), q[1].data(), q[2].data(), q[3].data()};
        // A wedge or tuck starts out flat at its front node; the smoothing evens it.
        if (!plan.fitted.count(static_cast<size_t>(&quad - plan.quads.data())) &&
            computeQuadShapeQuality(corners) < thePavingRun.minimumRowQuality)
            return RowAnswer::refused;
        twiceQuads += twiceSignedArea({q[0], q[1], q[2], q[3]});
        quadPlaces.push_back(q);
    }
    // What is left of the loop may be a single point, where all the quadrilaterals met; the loop
    // is then finished. Two points would leave one edge run to and fro, and that is refused.
    std::vector<Point> fresh;
    for (Corner c : plan.newLoop) fresh.push_back(placeOf(c));
    const size_t n = fresh.size();
    if (n == 2) return RowAnswer::refused;
    {
        // A node passed twice means that the new front touches itself. The later steps would take
        // it for one loop where there are two.
        std::vector<Corner> sorted = plan.newLoop;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return RowAnswer::refused;
    }
    // The quadrilaterals and the new loop must add up to the old area. A square of side 4 with a
    // row of height 1 gives, doubled, 32 = 24 + 8. Overlaps or gaps that each single quadrilateral
    // hides show up as a difference here.
    double twiceOld = twiceSignedArea(place);
    double twiceNew = n >= 3 ? twiceSignedArea(fresh) : 0;
    if (std::fabs(twiceOld - twiceQuads - twiceNew) > 1e-9 * std::fabs(twiceOld)) return RowAnswer::refused;
    // A row higher than the space left can push the new loop through itself and out the other
    // side, which shows as a change in direction.
    if (n >= 3 && (twiceNew > 0) != (twiceOld > 0)) return RowAnswer::refused;
    // The smallest step among the nodes taking part sets the scale of the distance limits below,
    // so they suit the finest part of the row.
    double least = 1e300;
    for (int32_t i = 0; i < m; ++i)
        if (on(i)) least = std::min(least, size[at(i)]);
    // The new loop runs clear of itself.
    for (size_t i = 0; i < n && n >= 3; ++i)
        for (size_t j = 0; j < n; ++j) {
            size_t j1 = (j + 1) % n;
            if (j == i || j1 == i) continue;
            // What the row leaves as it was is not the row's to answer for.
            if (plan.newLoop[i] >= 0 && plan.newLoop[(i + 1) % n] >= 0 && plan.newLoop[j] >= 0 && plan.newLoop[j1] >= 0) continue;
            if (segmentsCross(fresh[i], fresh[(i + 1) % n], fresh[j], fresh[j1])) return RowAnswer::refused;
            // Not a neighbour's edge either: a node must stand off the loop's other sides.
            if (j == (i + 1) % n || j1 == (i + n - 1) % n) continue;
            if (plan.newLoop[i] >= 0 && plan.newLoop[j] >= 0 && plan.newLoop[j1] >= 0) continue;
            // Not crossing is not enough: a node closer than 0.4 steps to another side would leave
            // a gap too thin for the next row.
            if (pointSegmentDistance(fresh[i], fresh[j], fresh[j1]) < 0.4 * least) return RowAnswer::refused;
        }
    // The old loop's other nodes stay out of the row's quadrilaterals.
    for (size_t e = 0; e < plan.quads.size(); ++e)
        for (int32_t i = 0; i < m; ++i) {
            const auto& quad = plan.quads[e];
            if (std::find(quad.begin(), quad.end(), i) != quad.end()) continue;
            if (insideConvexQuad(place[static_cast<size_t>(i)], quadPlaces[e])) return RowAnswer::refused;
        }
    // And the other loops stay clear of the row.
    for (const FrontLoop& other : others)
        for (const FrontEdge& edge : other.edges) {
            // The three tests catch different cases: a node of the other loop lying in the row, an
            // edge passing through it with both nodes outside, and a new node that comes within
            // half a step without touching.
            Point a = pointOf(edge.nodeA), b = pointOf(edge.nodeB);
            for (const auto& q : quadPlaces) {
                if (insideConvexQuad(a, q)) return RowAnswer::refused;
                for (int k = 0; k < 4; ++k)
                    if (segmentsCross(q[static_cast<size_t>(k)], q[static_cast<size_t>((k + 1) % 4)], a, b)) return RowAnswer::refused;
            }
            for (size_t k = 0; k < n; ++k)
                if (plan.newLoop[k] < 0 && pointSegmentDistance(fresh[k], a, b) < 0.5 * least) return RowAnswer::refused;
        }

    // Kept: the nodes, the quadrilaterals and the new loop.
    std::vector<RegionNode*> made(plan.points.size(), nullptr);
    // Makes the node of a point the first time it is asked for and returns the same one
    // afterwards, so neighbouring quadrilaterals share it. Points that were merged away are never
    // asked for and get no node.
    auto nodeOf = [&](Corner c) -> RegionNode* {
        if (c >= 0) return nodes[static_cast<size_t>(c)];
        RegionNode*& node = made[static_cast<size_t>(-c - 1)];
        if (!node) {
            const Point& p = plan.points[static_cast<size_t>(-c - 1)];
            double xyz[3] = {p[0], p[1], 0};
            node = addRegionNode(xyz);
            if (!thePavingRun.sizeGrid.values.empty()) assignNodeMeshSize(thePavingRun.sizeGrid, node);
        }
        return node;
    };
    for (const auto& quad : plan.quads) {
        RegionElement* element = createRegionElement(4);
        for (int k = 0; k < 4; ++k) element->nodes[k] = nodeOf(quad[static_cast<size_t>(k)]);
        appendRegionElement(element);
        ++thePavingRun.rowQuadCount;
    }
    // A wedge's two row ends are squared by the front smoothing; its middle node stays for now.
    for (int32_t i = 0; i < m; ++i) {
        // squareCorner makes smoothFrontNodes treat the two outer nodes with
        // squareNodeBetweenTwoElements. rowNew makes it pass over the middle node, and the mark is
        // cleared at the end of that smoothing.
        const size_t s = at(i);
        if (!on(i) || !wedged[s] || row[s].size() != 3) continue;
        RegionNode* first = nodeOf(plan.resolve(row[s][0]));
        RegionNode* middle = nodeOf(plan.resolve(row[s][1]));
        RegionNode* last = nodeOf(plan.resolve(row[s][2]));
        first->squareCorner = last->squareCorner = 1;
        first->wedgeNode = middle;
        middle->rowNew = 1;
    }
    int32_t rowNumber = 0;
    // One above the highest number on the loop. It goes on every edge of the new loop, also on
    // those a partial row left where they were.
    for (const FrontEdge& edge : loop->edges) rowNumber = std::max(rowNumber, edge.row + 1);
    // If fewer than three nodes remain, this stays without edges, and a loop without edges counts
    // as closed everywhere below.
    FrontLoop next;
    if (n >= 3) {
        std::vector<RegionNode*> ring;
        for (Corner c : plan.newLoop) ring.push_back(nodeOf(c));
        next = makeFrontLoop(ring);
        for (FrontEdge& edge : next.edges) edge.row = rowNumber;
    }
    *loop = next;
    // Counted here and not during the fitting, since a fitted row may still have been refused in
    // between.
    thePavingRun.wedgesMade += wedges, thePavingRun.tucksMade += tucks;
    return RowAnswer::laid;
}

}  // namespace

// others must hold the remaining loops as they are now, without this one, because a row is checked
// against them. False means that no row of any kind fits, and paveWithSizeGrid then marks the loop
// settled.
bool layFrontRow(FrontLoop* loop, const std::vector<FrontLoop>& others) {
    // Loops this small are closed whole.
    if (loop->edges.size() < 8) return false;
    // A fitted row first; where it is refused, the row as the front lies.
    if (thePavingRun.rowFitting && layRowOn(loop, others, -1, true) == RowAnswer::laid) return true;
    if (layRowOn(loop, others, -1, false) == RowAnswer::laid) return true;
    // Where the whole row cannot go, a row from one row end to the next still may; a long
    // loop is left to the closing rather than tried stretch by stretch.
    if (loop->edges.size() > partialRowLoopLimit) return false;
    // A refused stretch leaves the loop untouched, so the ends and their numbers stay the same
    // from one call to the next, and counting up visits each stretch once.
    for (int32_t stretch = 0;; ++stretch) {
        RowAnswer answer = layRowOn(loop, others, stretch, false);
        if (answer == RowAnswer::laid) return true;
        if (answer == RowAnswer::noStretch) return false;
    }
}


namespace {

double distanceBetween(const RegionNode* a, const RegionNode* b) {
    return std::hypot(a->coordinates[0] - b->coordinates[0], a->coordinates[1] - b->coordinates[1]);
}

int32_t cornerIndex(const RegionElement* e, const RegionNode* n) {
    for (int32_t k = 0; k < e->nodeCount; ++k)
        if (e->nodes[k] == n) return k;
    return -1;
}

// Every corner of the four-node element turns left.
bool turnsLeftAtEveryCorner(const RegionElement* e) {
    for (int k = 0; k < 4; ++k) {
        const double* a = e->nodes[k]->coordinates;
        const double* b = e->nodes[(k + 1) % 4]->coordinates;
        const double* c = e->nodes[(k + 2) % 4]->coordinates;
        if (cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) <= 0) return false;
    }
    return true;
}

// Every four-node element using one of the nodes stays convex.
bool quadsAroundStayConvex(const std::vector<RegionNode*>& around) {
    // Goes through the whole element list, since nodes do not know their elements. It is meant to
    // be called after a trial move, and the caller puts the places back on false. Elements without
    // four nodes are not judged.
    for (const RegionElement* e : regionMeshLists.elements) {
        if (e->nodeCount != 4) continue;
        bool touches = false;
        for (RegionNode* n : around) touches = touches || cornerIndex(e, n) >= 0;
        if (touches && !turnsLeftAtEveryCorner(e)) return false;
    }
    return true;
}

// What a corner closure may change, to put back when a quadrilateral would fold.
struct ClosureSnapshot {
    // Keeps the element list, the corners of each element and the places of the given nodes. It
    // does not hold the counters, so collapseSharpCorner saves rowQuadCount itself.
    std::vector<RegionElement*> elements;
    std::vector<std::array<RegionNode*, 4>> corners;
    std::vector<std::pair<RegionNode*, std::array<double, 3>>> places;
    // Has to be built before the first change, and moving must name each node whose coordinates
    // will change; other nodes are not put back.
    explicit ClosureSnapshot(const std::vector<RegionNode*>& moving) : elements(regionMeshLists.elements) {
        for (const RegionElement* e : elements) corners.push_back({e->nodes[0], e->nodes[1], e->nodes[2], e->nodes[3]});
        for (RegionNode* n : moving) places.push_back({n, {n->coordinates[0], n->coordinates[1], n->coordinates[2]}});
    }
    void restore() const {
        // The list goes back first, which also returns the elements erased since. They were taken
        // off the list without being destroyed, so their pointers still hold.
        regionMeshLists.elements = elements;
        for (size_t i = 0; i < elements.size(); ++i)
            for (int k = 0; k < 4; ++k) elements[i]->nodes[k] = corners[i][static_cast<size_t>(k)];
        for (const auto& [n, p] : places) std::copy(p.begin(), p.end(), n->coordinates);
    }
};

// The corner c between the sides f-c (the longer, halved at n) and c-o: the element with
// f next to c keeps n in c's place and a new quadrilateral takes c. False, unchanged,
// without such an element or when a quadrilateral would fold.
bool splitElementAtSharpCorner(RegionNode* f, RegionNode* c, RegionNode* o, RegionNode** made) {
    auto& elements = regionMeshLists.elements;
    RegionElement* behind = nullptr;
    int32_t at = -1;
    bool fBefore = false;
    for (RegionElement* e : elements) {
        if (e->nodeCount != 4) continue;
        int32_t k = cornerIndex(e, c);
        if (k < 0) continue;
        // f is a neighbour of c in the element either before or after it, depending on which side
        // of the front corner is the longer. fBefore remembers which, and the corner orders below
        // follow from it.
        if (e->nodes[(k + 3) % 4] == f || e->nodes[(k + 1) % 4] == f) {
            behind = e, at = k, fBefore = e->nodes[(k + 3) % 4] == f;
            break;
        }
    }
    if (!behind) return false;
    RegionNode* other = behind->nodes[fBefore ? (at + 1) % 4 : (at + 3) % 4];
    const double* cc = c->coordinates;
    // Both quadrilaterals must turn left at every corner (so lie behind the front) before anything is made.
    Point mid = {0.5 * (f->coordinates[0] + cc[0]), 0.5 * (f->coordinates[1] + cc[1])};
    std::array<Point, 4> kept, fresh;
    for (int k = 0; k < 4; ++k) kept[static_cast<size_t>(k)] = k == at ? mid : pointOf(behind->nodes[k]);
    // The order depends on fBefore so that the new quadrilateral runs counter-clockwise. Take c
    // (0,0), f (4,0), o (1,0.8) and the element f, c, (0,-1), (4,-1): mid is (2,0), the old
    // element keeps (4,0), (2,0), (0,-1), (4,-1), and the new one is (2,0), (1,0.8), (0,0),
    // (0,-1).
    fresh = {mid, pointOf(fBefore ? o : other), pointOf(c), pointOf(fBefore ? other : o)};
    for (const auto* q : {&kept, &fresh})
        for (size_t k = 0; k < 4; ++k) {
            const Point& u = (*q)[k];
            const Point& v = (*q)[(k + 1) % 4];
            const Point& w = (*q)[(k + 2) % 4];
            if (cross(v[0] - u[0], v[1] - u[1], w[0] - v[0], w[1] - v[1]) <= 0) return false;
        }
    // A boundary node cannot be smoothed: its corner split in two must stay fair on both sides.
    if (other->fixedMark)
        for (const auto* q : {&kept, &fresh})
            for (size_t k = 0; k < 4; ++k) {
                const Point& v = (*q)[k];
                // The two arrays hold places and not nodes, so the corner of the other node is
                // found by its position.
                if (v != pointOf(other)) continue;
                const Point& u = (*q)[(k + 3) % 4];
                const Point& w = (*q)[(k + 1) % 4];
                double corner = std::atan2(std::fabs(cross(u[0] - v[0], u[1] - v[1], w[0] - v[0], w[1] - v[1])),
                                           (u[0] - v[0]) * (w[0] - v[0]) + (u[1] - v[1]) * (w[1] - v[1]));
                // The limit is about 50 degrees, measured separately in each of the two
                // quadrilaterals that now share the corner.
                if (corner < 0.873) return false;
            }
    double xyz[3] = {mid[0], mid[1], 0};
    RegionNode* n = addRegionNode(xyz);
    n->targetSpacing = 0.5 * (f->targetSpacing + c->targetSpacing);
    if (!thePavingRun.sizeGrid.values.empty()) assignNodeMeshSize(thePavingRun.sizeGrid, n);
    // smoothFrontNodes leaves nodes with this mark alone.
    n->cornerInserted = 1;
    // The first change to an existing element, made after the last test that could refuse. c now
    // belongs to the new quadrilateral, and the front passes over n in its place.
    behind->nodes[at] = n;
    RegionElement* quad = createRegionElement(4);
    quad->nodes[0] = n, quad->nodes[1] = fBefore ? o : other, quad->nodes[2] = c, quad->nodes[3] = fBefore ? other : o;
    appendRegionElement(quad);
    *made = n;
    ++thePavingRun.rowQuadCount;
    return true;
}

// Drops the elements that name a node twice.
void removeDegenerateElements() {
    auto& elements = regionMeshLists.elements;
    // Runs from the back, so that an erased element does not shift those still to be looked at.
    // Merging two nodes is what leaves such elements, so the merging steps call this afterwards.
    for (size_t i = elements.size(); i-- > 0;) {
        RegionElement* e = elements[i];
        bool twice = false;
        for (int32_t k = 0; k < e->nodeCount && !twice; ++k)
            for (int32_t j = k + 1; j < e->nodeCount; ++j) twice = twice || e->nodes[k] == e->nodes[j];
        if (twice) {
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
            --thePavingRun.rowQuadCount;
        }
    }
}

// Merges the corner's neighbours p and r: the fixed one is kept, else p; a free kept node
// goes to their midpoint. False, unchanged, when both are fixed or a quadrilateral would fold.
bool collapseSharpCorner(RegionNode* p, RegionNode* s, RegionNode* r, FrontLoop* loop, RegionNode** kept, RegionNode** dropped) {
    if (p->fixedMark && r->fixedMark) return false;
    RegionNode* keep = r->fixedMark ? r : p;
    RegionNode* drop = keep == r ? p : r;
    // Only the kept node moves; the dropped one keeps its coordinates and merely disappears from
    // the elements, so its place need not be saved.
    ClosureSnapshot snapshot({keep});
    const int32_t quadsBefore = thePavingRun.rowQuadCount;
    if (!keep->fixedMark) {
        keep->coordinates[0] = 0.5 * (p->coordinates[0] + r->coordinates[0]);
        keep->coordinates[1] = 0.5 * (p->coordinates[1] + r->coordinates[1]);
    }
    auto& elements = regionMeshLists.elements;
    for (RegionElement* e : elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == drop) e->nodes[k] = keep;
    // The two elements at the corner: where they now share three nodes, one of them goes.
    RegionElement* pair[2] = {nullptr, nullptr};
    for (RegionElement* e : elements) {
        if (e->nodeCount != 4 || cornerIndex(e, keep) < 0 || cornerIndex(e, s) < 0) continue;
        (pair[0] ? pair[1] : pair[0]) = e;
        if (pair[1]) break;
    }
    // After the merge the two elements at s may be keep, s, t, u and keep, v, t, s, sharing the
    // two sides that meet at s. Putting u in the place of s turns the second into keep, v, t, u,
    // which covers both, and the first is erased. s is then no longer in either.
    if (pair[1]) {
        int shared = 0;
        RegionNode* outside = nullptr;
        for (int k = 0; k < 4; ++k) {
            if (cornerIndex(pair[1], pair[0]->nodes[k]) >= 0) ++shared;
            else outside = pair[0]->nodes[k];
        }
        if (shared == 3 && outside) {
            pair[1]->nodes[cornerIndex(pair[1], s)] = outside;
            elements.erase(std::find(elements.begin(), elements.end(), pair[0]));
            --thePavingRun.rowQuadCount;
        }
    }
    removeDegenerateElements();
    // Both nodes are tested, since s can still be a corner of elements when the two at the corner
    // were not joined into one.
    bool sound = quadsAroundStayConvex({keep, s});
    // The front may not run through the merged node's quadrilaterals either.
    if (sound)
        for (const FrontEdge& edge : loop->edges) {
            // Edges at the corner or at the dropped node are about to leave the front, so they do
            // not count against the merge.
            if (edge.nodeA == s || edge.nodeB == s || edge.nodeA == drop || edge.nodeB == drop) continue;
            for (const RegionElement* e : elements) {
                if (e->nodeCount != 4 || cornerIndex(e, keep) < 0) continue;
                std::array<Point, 4> q = {pointOf(e->nodes[0]), pointOf(e->nodes[1]), pointOf(e->nodes[2]), pointOf(e->nodes[3])};
                if (cornerIndex(e, edge.nodeA) < 0 && insideConvexQuad(pointOf(edge.nodeA), q)) sound = false;
            }
        }
    // The snapshot undoes elements, corners and place, and the counter is set back beside it, as
    // erasing elements has lowered it.
    if (!sound) {
        snapshot.restore();
        thePavingRun.rowQuadCount = quadsBefore;
        return false;
    }
    keep->targetSpacing = 0.5 * (p->targetSpacing + r->targetSpacing);
    *kept = keep, *dropped = drop;
    return true;
}

}  // namespace

// Works through the loop until a pass changes nothing. A corner under the limit, 45 degrees if
// strict and about 50 otherwise, is split when one side is much longer than the other, else its
// neighbours are merged. A split exchanges one node and a merge takes out two, so an even loop
// stays even. It stops at five nodes. Returns the number of corners closed.
int32_t closeSharpFrontCorners(FrontLoop* loop, bool strict) {
    const double threshold = strict ? 0.785398 : 0.873;
    std::vector<RegionNode*> nodes = frontLoopNodes(*loop);
    int32_t row = 0;
    for (const FrontEdge& edge : loop->edges) row = std::max(row, edge.row);
    int32_t closed = 0;
    for (bool changed = true; changed && nodes.size() > 5;) {
        changed = false;
        for (size_t i = 0; i < nodes.size() && nodes.size() > 5; ++i) {
            const size_t m = nodes.size();
            RegionNode* p = nodes[(i + m - 1) % m];
            RegionNode* s = nodes[i];
            RegionNode* r = nodes[(i + 1) % m];
            if (computeFrontAngle(p->coordinates, s->coordinates, r->coordinates) >= threshold) continue;
            double la = distanceBetween(p, s), lb = distanceBetween(s, r);
            RegionNode* made = nullptr;
            bool split = false;
            // The longer side is halved, and it must not be a side between two fixed nodes,
            // because that would put a new node on the boundary.
            if (la > 1.8 * lb && !(p->fixedMark && s->fixedMark))
                split = splitElementAtSharpCorner(p, s, r, &made);
            else if (lb > 1.8 * la && !(s->fixedMark && r->fixedMark))
                split = splitElementAtSharpCorner(r, s, p, &made);
            if (split) {
                nodes[i] = made;
                changed = true;
                ++closed;
                continue;
            }
            // With sides of 1.9 and 1 a split is tried first, and if it is refused the merge still
            // gets its turn. Beyond a ratio of 2 a merge would drag a node too far, so the corner
            // stays.
            if (lb > 2.0 * la || la > 2.0 * lb) continue;
            RegionNode *kept = nullptr, *dropped = nullptr;
            if (!collapseSharpCorner(p, s, r, loop, &kept, &dropped)) continue;
            // The corner and the dropped neighbour leave the loop; the other loops follow the merge.
            nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](RegionNode* n) { return n == s || n == dropped; }), nodes.end());
            // The dropped node may also lie on another loop where two loops touch. Those edges are
            // changed in place, and their lengths and normals are not worked out again here.
            for (FrontLoop& other : thePavingRun.loops)
                if (&other != loop)
                    for (FrontEdge& edge : other.edges) {
                        if (edge.nodeA == dropped) edge.nodeA = kept;
                        if (edge.nodeB == dropped) edge.nodeB = kept;
                    }
            *loop = makeFrontLoop(nodes);
            for (FrontEdge& edge : loop->edges) edge.row = row;
            changed = true;
            ++closed;
            // The list has become shorter, so the positions of this pass no longer fit. The outer
            // loop starts again from the front.
            break;
        }
    }
    if (closed) {
        // makeFrontLoop returns a loop with fresh marks, so the settled mark is carried over by
        // hand. Whether the closing should set the loop going again is left to the caller.
        uint8_t settled = loop->settled;
        *loop = makeFrontLoop(nodes);
        for (FrontEdge& edge : loop->edges) edge.row = row;
        loop->settled = settled;
    }
    thePavingRun.sharpCornersClosed += closed;
    return closed;
}


// Asks whether a quadrilateral over a, the edge after it and f may be closed by the chord from a's
// start to f's end. It looks for other front edges in the area cut off and in a strip beyond the
// chord, and false means that something is in the way or the shape is too stretched.
bool isQuadRegionClear(const FrontEdge& a, const FrontEdge& f, const std::vector<FrontLoop>& loops) {
    const double shorter = std::min(a.length, f.length), longer = std::max(a.length, f.length);
    const double* origin = a.nodeA->coordinates;
    const double* far = f.nodeB->coordinates;
    const double span = std::hypot(far[0] - origin[0], far[1] - origin[1]);
    // Both must hold for a refusal: one side over three times the other, and a chord over three
    // times the shorter side.
    if (longer > 3 * shorter && span > 3 * shorter) return false;
    if (!(span > 0)) return false;
    // x along the chord from a's start to f's end, y to its left (into the region left over).
    const double ux = (far[0] - origin[0]) / span, uy = (far[1] - origin[1]) / span;
    auto frame = [&](const RegionNode* n, double* x, double* y) {
        double dx = n->coordinates[0] - origin[0], dy = n->coordinates[1] - origin[1];
        *x = dx * ux + dy * uy, *y = -dx * uy + dy * ux;
    };
    double x, yA, yF;
    // Only the heights are wanted; x is overwritten and not used. The two corners normally lie to
    // the right of the chord, so these heights are negative and the lower one bounds the area on
    // that side.
    frame(a.nodeB, &x, &yA), frame(f.nodeA, &x, &yF);
    const double lowest = std::min(yA, yF), size = 0.5 * (a.density + f.density);
    const RegionNode* own[4] = {a.nodeA, a.nodeB, f.nodeA, f.nodeB};
    auto isOwn = [&](const RegionNode* n) { return std::find(own, own + 4, n) != own + 4; };
    for (const FrontLoop& loop : loops)
        for (const FrontEdge& edge : loop.edges) {
            if (isOwn(edge.nodeA) || isOwn(edge.nodeB)) continue;
            double x0, y0, x1, y1;
            frame(edge.nodeA, &x0, &y0), frame(edge.nodeB, &x1, &y1);
            // A quick way out for edges wholly to one side of the box from 0 to span along the
            // chord and from lowest to size across it.
            if ((x0 < 0 && x1 < 0) || (x0 > span && x1 > span) || (y0 < lowest && y1 < lowest) || (y0 > size && y1 > size)) continue;
            // A node blocks the chord even when it lies up to half a size beyond it, since the
            // next front would have no room there.
            for (auto [px, py] : {std::pair{x0, y0}, std::pair{x1, y1}})
                if (px > 0 && px < span && py > lowest && py < 0.5 * size) return false;
            // An edge can cross the chord with both ends outside the box. Heights -1 and 3 give r
            // = 0.25, and with x from 0 to 4 the crossing is at 1. Edges almost level with the
            // chord are skipped, as the division would tell nothing.
            if (y0 * y1 < 0 && std::fabs(y1 - y0) >= 1e-5) {
                double r = -y0 / (y1 - y0), cx = x0 + r * (x1 - x0);
                if (cx > 0 && cx < span) return false;
            }
        }
    return true;
}

// A quadrilateral that is sharp at two opposite free nodes has almost no width, and its other two
// nodes lie close together. Those two are returned for the caller to merge; on false neither
// pointer is written.
bool findCollapsedQuadDiagonal(const RegionElement* quad, RegionNode** a, RegionNode** b) {
    if (quad->nodeCount != 4) return false;
    constexpr double sliver = 0.2618;   // 15 degrees
    auto angleAt = [quad](int32_t i) {
        return computeCornerAngle(quad->nodes[i]->coordinates, quad->nodes[(i + 3) % 4]->coordinates, quad->nodes[(i + 1) % 4]->coordinates);
    };
    for (int32_t i = 0; i < 4; ++i) {
        const RegionNode* opposite = quad->nodes[(i + 2) % 4];
        if (quad->nodes[i]->fixedMark || opposite->fixedMark) continue;
        if (angleAt(i) <= sliver && angleAt((i + 2) % 4) < sliver) {
            *a = quad->nodes[(i + 1) % 4], *b = quad->nodes[(i + 3) % 4];
            return true;
        }
    }
    return false;
}

namespace {

bool turnsLeft(const std::array<RegionNode*, 4>& q) {
    for (int k = 0; k < 4; ++k) {
        const double* a = q[static_cast<size_t>(k)]->coordinates;
        const double* b = q[static_cast<size_t>((k + 1) % 4)]->coordinates;
        const double* c = q[static_cast<size_t>((k + 2) % 4)]->coordinates;
        if (cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) <= 0) return false;
    }
    return true;
}

// Counts the element in localQuadCount at once, for closeAtEdge, which is not run through
// walkFrontLoops.
void appendLocalQuad(const std::array<RegionNode*, 4>& q) {
    RegionElement* quad = createRegionElement(4);
    for (int k = 0; k < 4; ++k) quad->nodes[k] = q[static_cast<size_t>(k)];
    appendRegionElement(quad);
    ++thePavingRun.localQuadCount;
}

// Every reference to dropped, in the elements and on the loops, becomes kept.
void replaceMeshNode(RegionNode* dropped, RegionNode* kept) {
    // Changes references and nothing else: the dropped node stays in the node table, edge lengths
    // are not renewed, and elements or loops may now name the kept node twice. The callers clear
    // that up with removeDegenerateElements and a rebuilt loop.
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == dropped) e->nodes[k] = kept;
    for (FrontLoop& loop : thePavingRun.loops)
        for (FrontEdge& edge : loop.edges) {
            if (edge.nodeA == dropped) edge.nodeA = kept;
            if (edge.nodeB == dropped) edge.nodeB = kept;
        }
}

// The loop again from its nodes, keeping its row and its settled mark.
void remakeLoop(FrontLoop* loop, const std::vector<RegionNode*>& nodes) {
    int32_t row = 0;
    // All edges of the new loop get the highest row number of the old one, as single edges cannot
    // be matched between the two lists.
    for (const FrontEdge& edge : loop->edges) row = std::max(row, edge.row);
    uint8_t settled = loop->settled;
    *loop = makeFrontLoop(nodes);
    for (FrontEdge& edge : loop->edges) edge.row = row;
    loop->settled = settled;
}

// The seam or the notch closure at the edge from node i; true when the loop changed.
bool closeAtEdge(FrontLoop* loop, const std::vector<RegionNode*>& nodes, size_t i) {
    // Offsets count from node i. The caller makes sure of more than six edges, so the five nodes
    // looked at are different positions of the loop.
    const size_t m = nodes.size();
    auto at = [&](size_t k) { return nodes[(i + k) % m]; };
    const FrontEdge& a = loop->edges[i];
    const FrontEdge& b = loop->edges[(i + 1) % m];
    const FrontEdge& f = loop->edges[(i + 2) % m];
    const FrontEdge& last = loop->edges[(i + 3) % m];
    // A seam: the start and the node four edges on close enough to be one.
    RegionNode* start = at(0);
    RegionNode* fourth = at(4);
    // The gap must be under 0.3 of the finer of the two edge sizes. Two fixed nodes cannot become
    // one, as neither may move or vanish.
    if (distanceBetween(start, fourth) < 0.3 * std::min(a.density, last.density) && !(start->fixedMark && fourth->fixedMark)) {
        RegionNode* kept = fourth->fixedMark ? fourth : start;
        RegionNode* dropped = kept == start ? fourth : start;
        // The kept node is moved on trial so that the turn test sees the final shape, and its old
        // place is needed to go back.
        double place[2] = {kept->coordinates[0], kept->coordinates[1]};
        if (!kept->fixedMark)
            for (int c = 0; c < 2; ++c) kept->coordinates[c] = 0.5 * (start->coordinates[c] + fourth->coordinates[c]);
        std::array<RegionNode*, 4> quad = {kept, at(1), at(2), at(3)};
        if (turnsLeft(quad)) {
            replaceMeshNode(dropped, kept);
            appendLocalQuad(quad);
            removeDegenerateElements();
            std::vector<RegionNode*> rest;
            for (size_t k = 0; k < m; ++k) {
                size_t offset = (k + m - i) % m;
                // Offset 0 stays as the merged node and the next four leave, so the loop is
                // shorter by four and keeps its parity: 12 nodes become 8.
                if (offset >= 1 && offset <= 4) continue;
                rest.push_back(offset == 0 ? kept : nodes[k]);
            }
            kept->targetSpacing = 0.5 * (start->targetSpacing + fourth->targetSpacing);
            remakeLoop(loop, rest);
            return true;
        }
        kept->coordinates[0] = place[0], kept->coordinates[1] = place[1];
    }
    // A notch: two corners in a row that one quadrilateral closes.
    const double e = computeFrontAngle(at(0)->coordinates, at(1)->coordinates, at(2)->coordinates);
    const double h = computeFrontAngle(at(1)->coordinates, at(2)->coordinates, at(3)->coordinates);
    const double across = distanceBetween(at(0), at(3));
    // The quadrilateral is made when the opening is shorter than the middle edge, or when both
    // corners are over 30 degrees. In either case each corner must be under 150 degrees and the
    // two together under 200, otherwise the closing side would spread too far.
    const bool narrow = across < b.length || (e > 0.5236 && h > 0.5236);
    if (!narrow || e >= 2.618 || h >= 2.618 || e + h >= 3.4907) return false;
    std::array<RegionNode*, 4> quad = {at(0), at(1), at(2), at(3)};
    if (!turnsLeft(quad) || !isQuadRegionClear(a, f, thePavingRun.loops)) return false;
    appendLocalQuad(quad);
    std::vector<RegionNode*> rest;
    for (size_t k = 0; k < m; ++k) {
        size_t offset = (k + m - i) % m;
        // The two corner nodes leave the loop, and the chord from node 0 to node 3 becomes its new
        // edge.
        if (offset != 1 && offset != 2) rest.push_back(nodes[k]);
    }
    remakeLoop(loop, rest);
    return true;
}

// A new free node at p, its size from the run's grid (else the fallback).
RegionNode* addFrontNode(const Point& p, double fallback) {
    double xyz[3] = {p[0], p[1], 0};
    RegionNode* node = addRegionNode(xyz);
    node->fixedMark = 0;
    if (!thePavingRun.sizeGrid.values.empty()) assignNodeMeshSize(thePavingRun.sizeGrid, node);
    else node->targetSpacing = fallback;
    return node;
}

// Unlike appendLocalQuad this counts nothing. walkFrontLoops adds up what its operations made from
// the growth of the element list, so counting here would count twice.
void appendQuad(const std::array<RegionNode*, 4>& q) {
    RegionElement* quad = createRegionElement(4);
    for (int k = 0; k < 4; ++k) quad->nodes[k] = q[static_cast<size_t>(k)];
    appendRegionElement(quad);
}

// The elements made since the marks are kept when every one is a convex quadrilateral
// that no front edge crosses and no other front node lies in; else they and the nodes
// made go again.
bool keepLocalElements(size_t elementMark, size_t nodeMark) {
    // Compares the new elements with the front as it was before the change, so it has to be called
    // before the loop is spliced. Front edges that are sides of a new quadrilateral only touch it
    // and pass. If no element was made the answer is false as well.
    auto& elements = regionMeshLists.elements;
    bool kept = elements.size() > elementMark;
    for (size_t i = elementMark; kept && i < elements.size(); ++i) {
        const RegionElement* e = elements[i];
        if (e->nodeCount != 4) {
            kept = false;
            break;
        }
        std::array<RegionNode*, 4> q = {e->nodes[0], e->nodes[1], e->nodes[2], e->nodes[3]};
        if (!turnsLeft(q)) {
            kept = false;
            break;
        }
        std::array<Point, 4> corners = {pointOf(q[0]), pointOf(q[1]), pointOf(q[2]), pointOf(q[3])};
        for (const FrontLoop& loop : thePavingRun.loops) {
            for (const FrontEdge& edge : loop.edges) {
                Point a = pointOf(edge.nodeA), b = pointOf(edge.nodeB);
                if (std::find(q.begin(), q.end(), edge.nodeA) == q.end() && insideConvexQuad(a, corners)) kept = false;
                for (int k = 0; kept && k < 4; ++k)
                    if (segmentsCross(a, b, corners[static_cast<size_t>(k)], corners[static_cast<size_t>((k + 1) % 4)])) kept = false;
                if (!kept) break;
            }
            if (!kept) break;
        }
    }
    // Cutting to the marks is right only while nothing else has been appended since they were
    // taken.
    if (!kept) elements.resize(elementMark), regionMeshLists.nodeTable.resize(nodeMark);
    return kept;
}

// The loop with the count nodes from offset first after node i (offsets cyclic) replaced
// by the given ones.
void spliceLoop(FrontLoop* loop, const std::vector<RegionNode*>& nodes, size_t i, size_t first, size_t count,
                const std::vector<RegionNode*>& replacement) {
    // In a loop of 8 with i = 6, first 1 and count 2, nodes 7 and 0 leave and the replacement goes
    // in where 7 stood. The start of the list can thus lie in the middle of the part replaced.
    const size_t m = nodes.size();
    std::vector<RegionNode*> rest;
    for (size_t k = 0; k < m; ++k) {
        size_t offset = (k + m - i) % m;
        size_t into = (offset + m - first) % m;
        if (into == 0) rest.insert(rest.end(), replacement.begin(), replacement.end());
        if (into >= count) rest.push_back(nodes[k]);
    }
    remakeLoop(loop, rest);
}

// kept means that the loop changed but has as many nodes as before, shrunk that it has fewer.
// walkFrontLoops steps on after the first and tries the same position again after the second.
enum class LocalChange { none, kept, shrunk };

// Reads nodes and edges by their offset from i, negative offsets included. It refers to the
// caller's list and loop and copies neither, so it must not be used once the loop has been
// spliced.
struct LocalView {
    const std::vector<RegionNode*>& nodes;
    const FrontLoop& loop;
    size_t i;
    RegionNode* at(long k) const {
        long m = static_cast<long>(nodes.size());
        return nodes[static_cast<size_t>(((static_cast<long>(i) + k) % m + m) % m)];
    }
    const FrontEdge& edge(long k) const {
        long m = static_cast<long>(nodes.size());
        return loop.edges[static_cast<size_t>(((static_cast<long>(i) + k) % m + m) % m)];
    }
    // The front angle at the end of the edge from offset k - 1.
    double angle(long k) const { return computeFrontAngle(at(k - 1)->coordinates, at(k)->coordinates, at(k + 1)->coordinates); }
    Point point(long k) const { return pointOf(at(k)); }
};

Point along(const Point& p, const Point& q, double t) { return {(1 - t) * p[0] + t * q[0], (1 - t) * p[1] + t * q[1]}; }

// Two directions that cancel out give no bisector, and the first one is returned instead.
Point unitSum(const double* u, const double* v) {
    double x = u[0] + v[0], y = u[1] + v[1], l = std::hypot(x, y);
    return l > 0 ? Point{x / l, y / l} : Point{u[0], u[1]};
}

// Two sharp corners in a row, at A's end and B's end: one quadrilateral over a narrow gap,
// one with a new node on the chord over a wider one, and over a wide one a row of two new
// nodes and the hexagon between the old and the new path.
LocalChange closeCornerPairAtEdge(FrontLoop* loop, const std::vector<RegionNode*>& nodes, size_t i) {
    LocalView v{nodes, *loop, i};
    const FrontEdge &a = v.edge(0), &c = v.edge(-1), &f = v.edge(2), &last = v.edge(3);
    const double e = v.angle(1), h = v.angle(2);
    if (!(e < 2.0944 && h < 2.0944) || !isQuadRegionClear(a, f, thePavingRun.loops)) return LocalChange::none;
    // The size aimed for is the mean of both edges but at most twice either, so one coarse edge
    // does not decide alone. The gap in units of it picks the closing: at size 1, a gap of 1.2
    // takes one quadrilateral, 2 takes one with a new node, 3 the row of two nodes.
    const double size = std::min({0.5 * (a.density + f.density), 2 * a.density, 2 * f.density});
    const Point a0 = v.point(0), a3 = v.point(3);
    const double span = std::hypot(a3[0] - a0[0], a3[1] - a0[1]), ratio = span / size;
    const size_t elementMark = regionMeshLists.elements.size(), nodeMark = regionMeshLists.nodeTable.size();
    if (ratio < 1.4) {
        appendQuad({v.at(0), v.at(1), v.at(2), v.at(3)});
        if (!keepLocalElements(elementMark, nodeMark)) return LocalChange::none;
        spliceLoop(loop, nodes, i, 1, 2, {});
        return LocalChange::shrunk;
    }
    if (span < 2.5 * size) {
        const double k = e > h ? 1 - 1 / ratio : 1 / ratio;
        RegionNode* made = addFrontNode(along(a0, a3, k), size);
        if (e >= h) appendQuad({v.at(1), v.at(2), v.at(3), made});
        else appendQuad({v.at(0), v.at(1), v.at(2), made});
        if (!keepLocalElements(elementMark, nodeMark)) return LocalChange::none;
        spliceLoop(loop, nodes, i, e >= h ? 2 : 1, 1, {made});
        return LocalChange::kept;
    }
    // A transition: new nodes a third of the way in from each end.
    const Point x = v.angle(0) >= 2.967 ? Point{a.inwardNormal[0], a.inwardNormal[1]} : unitSum(a.inwardNormal, c.inwardNormal);
    // x and z are the directions into the region at the two ends of the gap. Where the front runs
    // on almost straight, from 170 degrees up, the edge's own normal serves, otherwise the
    // bisector of the normals on both sides.
    const Point z = v.angle(3) >= 2.967 ? Point{f.inwardNormal[0], f.inwardNormal[1]} : unitSum(f.inwardNormal, last.inwardNormal);
    const double turn = cross(x[0], x[1], z[0], z[1]);
    Point p0 = along(a0, a3, 2.0 / 3), p1 = along(a0, a3, 1.0 / 3);
    // The two thirds of the chord set above stay in use when the directions are nearly parallel or
    // nearly at right angles to each other.
    if (std::fabs(x[0] * z[0] + x[1] * z[1]) >= 0.1 && std::fabs(turn) > 1e-12) {
        // In the plane, c1 is the unit normal of the plane (its sign that of X x Z) and
        // c2 = c1 x X lies across X.
        const double sign = turn > 0 ? 1 : -1;
        const Point c2 = {-sign * x[1], sign * x[0]};
        const double g = (a0[0] - a3[0]) * c2[0] + (a0[1] - a3[1]) * c2[1];
        const double hz = z[0] * c2[0] + z[1] * c2[1];
        const double reach = std::fabs(g * hz);
        const Point q = {a3[0] + reach * z[0], a3[1] + reach * z[1]};
        const double d1 = std::hypot(q[0] - a0[0], q[1] - a0[1]), d2 = std::hypot(q[0] - a3[0], q[1] - a3[1]);
        // The path from one end over q to the other is divided into three equal parts, so that the
        // new row has even edges. j is the length of one part.
        const double j = (d1 + d2) / 3;
        auto from = [](const Point& o, const Point& u, double t) { return Point{o[0] + t * u[0], o[1] + t * u[1]}; };
        // p0 belongs to the end at node 3 and p1 to the end at node 0. With legs of 4 and 2, j is
        // 2 and each leg takes one node. If a leg is shorter than j, both nodes go on the other,
        // at j and 2j.
        if (d2 >= j && d1 >= j) p0 = from(a3, z, j), p1 = from(a0, x, j);
        else if (d2 >= j) p0 = from(a3, z, j), p1 = from(a3, z, 2 * j);
        else p0 = from(a0, x, 2 * j), p1 = from(a0, x, j);
    }
    RegionNode* q0 = addFrontNode(p0, size);
    RegionNode* q1 = addFrontNode(p1, size);
    RegionNode* const patch[6] = {v.at(0), v.at(1), v.at(2), v.at(3), q0, q1};
    if (!fillHexagon(patch)) {
        // A failed hexagon leaves no element behind, so only the two nodes have to go.
        regionMeshLists.nodeTable.resize(nodeMark);
        return LocalChange::none;
    }
    if (!keepLocalElements(elementMark, nodeMark)) return LocalChange::none;
    // The patch runs round from node 3 over q0 to q1, while the loop goes from node 0 to node 3
    // and so meets q1 first.
    spliceLoop(loop, nodes, i, 1, 2, {q1, q0});
    return LocalChange::kept;
}

// Two corners about a flat one (a wedge) close in two quadrilaterals round a new node
// between A's start and I's end.
LocalChange closeWedgeAtEdge(FrontLoop* loop, const std::vector<RegionNode*>& nodes, size_t i) {
    LocalView v{nodes, *loop, i};
    const double e = v.angle(1), h = v.angle(2), hf = v.angle(3), l = v.angle(4), g = v.angle(0);
    const FrontEdge &a = v.edge(0), &b = v.edge(1), &f = v.edge(2), &last = v.edge(3);
    const Point a0 = v.point(0), a4 = v.point(4);
    // In degrees: under 150 at both corners, between 160 and 200 at the flat node, under 400 for
    // the three together, and over 170 at the nodes on either side. The last condition makes sure
    // that the closing line continues the front without a new corner.
    if (!(e < 2.618 && h > 2.7925 && h < 3.4907 && e + h + hf < 6.9813 && hf < 2.618 && l > 2.967 && g > 2.967)) return LocalChange::none;
    if (!(std::hypot(a4[0] - a0[0], a4[1] - a0[1]) < 1.2 * (b.density + f.density))) return LocalChange::none;
    // The new node lies nearer the finer end: densities of 1 and 3 put it a quarter of the way
    // from node 0.
    const double k = a.density / (a.density + last.density);
    const size_t elementMark = regionMeshLists.elements.size(), nodeMark = regionMeshLists.nodeTable.size();
    RegionNode* made = addFrontNode(along(a0, a4, k), 0.5 * (a.density + last.density));
    appendQuad({v.at(0), v.at(1), v.at(2), made});
    appendQuad({made, v.at(2), v.at(3), v.at(4)});
    if (!keepLocalElements(elementMark, nodeMark)) return LocalChange::none;
    // Three nodes are replaced by one, so the loop loses two and stays even.
    spliceLoop(loop, nodes, i, 1, 3, {made});
    return LocalChange::shrunk;
}

// A corner under 60 degrees whose node and neighbours are fixed: cut off with one
// quadrilateral, or, with the next neighbours fixed too, by the hexagon over the corner
// closed at their midpoint.
LocalChange cutFixedCornerAtEdge(FrontLoop* loop, const std::vector<RegionNode*>& nodes, size_t i) {
    LocalView v{nodes, *loop, i};
    // The patch below uses five nodes in a row, and the loop needs at least one more for something
    // to be left.
    if (nodes.size() < 6) return LocalChange::none;
    if (!(v.angle(1) < 1.0472 && v.angle(0) < 3.1459 && v.angle(2) < 3.1459)) return LocalChange::none;
    if (!v.at(0)->fixedMark || !v.at(1)->fixedMark || !v.at(2)->fixedMark) return LocalChange::none;
    const size_t elementMark = regionMeshLists.elements.size(), nodeMark = regionMeshLists.nodeTable.size();
    const double size = 0.5 * (v.edge(0).density + v.edge(1).density);
    if (v.at(-1)->fixedMark && v.at(3)->fixedMark) {
        RegionNode* made = addFrontNode(along(v.point(-1), v.point(3), 0.5), size);
        RegionNode* const patch[6] = {v.at(-1), v.at(0), v.at(1), v.at(2), v.at(3), made};
        if (fillHexagon(patch) && keepLocalElements(elementMark, nodeMark)) {
            // The corner and both its neighbours leave, and the new node stands in for all three.
            spliceLoop(loop, nodes, i, 0, 3, {made});
            return LocalChange::shrunk;
        }
        // Needed when the hexagon itself failed, as the new node is then still in the table. After
        // a refusal by keepLocalElements the lists are already this short and nothing happens.
        regionMeshLists.elements.resize(elementMark), regionMeshLists.nodeTable.resize(nodeMark);
        return LocalChange::none;
    }
    // The midpoint of A's start and B's end would leave the quadrilateral a straight
    // corner there: the node closing the corner goes on its bisector instead.
    double p[3] = {0, 0, 0};
    computeCornerNodePosition(v.at(1)->coordinates, v.at(0)->coordinates, v.at(2)->coordinates, p);
    RegionNode* made = addFrontNode({p[0], p[1]}, size);
    appendQuad({v.at(0), v.at(1), v.at(2), made});
    if (!keepLocalElements(elementMark, nodeMark)) return LocalChange::none;
    // The corner node is exchanged for the new one, so the loop keeps its length and the corner
    // moves inwards.
    spliceLoop(loop, nodes, i, 1, 1, {made});
    return LocalChange::kept;
}

// One walk of a pass round every loop of more than six edges; the walk ends when the
// loop drops to six unless the pass goes on regardless.
void walkFrontLoops(LocalChange (*operation)(FrontLoop*, const std::vector<RegionNode*>&, size_t), bool sizeChecked,
                    int32_t* done) {
    PavingRun& run = thePavingRun;
    for (size_t l = 0; l < run.loops.size(); ++l) {
        // The reference stays good because the operations rebuild the loop in place and neither
        // add nor remove loops. An operation that did so would leave it dangling.
        FrontLoop& loop = run.loops[l];
        if (loop.edges.size() <= 6) continue;
        std::vector<RegionNode*> nodes = frontLoopNodes(loop);
        // A change that keeps the loop's length does not bring the walk nearer its end, so the
        // steps are limited: a loop of 10 nodes gets at most 38.
        size_t steps = 3 * nodes.size() + 8;
        for (size_t i = 0; i < loop.edges.size() && steps-- > 0;) {
            if (sizeChecked && loop.edges.size() <= 6) break;
            const size_t before = regionMeshLists.elements.size();
            LocalChange change = operation(&loop, nodes, i);
            if (change == LocalChange::none) {
                ++i;
                continue;
            }
            run.localQuadCount += static_cast<int32_t>(regionMeshLists.elements.size() - before);
            ++*done;
            // A changed front may have room for a row again, so the loop is taken up in the next
            // round.
            loop.settled = 0;
            nodes = frontLoopNodes(loop);
            // After a shorter loop the same position holds new neighbours and is tried again.
            if (change == LocalChange::kept) ++i;
        }
    }
}

}  // namespace

// Returns how many local quadrilaterals were added on balance, with those collapsed again taken
// off. A positive result makes paveWithSizeGrid go on for another round.
int32_t applyFrontLocalOperations() {
    PavingRun& run = thePavingRun;
    auto& elements = regionMeshLists.elements;
    const size_t firstElement = elements.size();
    const int32_t before = run.localQuadCount;
    for (FrontLoop& loop : run.loops) {
        // Each change takes edges off the loop, so the walk ends.
        std::vector<RegionNode*> nodes = frontLoopNodes(loop);
        // A closing at i leaves new nodes behind it, so the position is tried again; i moves on
        // when nothing could be closed.
        for (size_t i = 0; loop.edges.size() > 6 && i < loop.edges.size();) {
            if (closeAtEdge(&loop, nodes, i)) loop.settled = 0, nodes = frontLoopNodes(loop);
            else ++i;
        }
    }
    walkFrontLoops(closeCornerPairAtEdge, true, &run.cornerPairsClosed);
    walkFrontLoops(closeWedgeAtEdge, true, &run.wedgesClosed);
    walkFrontLoops(cutFixedCornerAtEdge, false, &run.fixedCornersCut);
    // The quadrilaterals made here that came out as slivers collapse across their long diagonal.
    for (size_t i = elements.size(); i-- > firstElement;) {
        RegionNode *p = nullptr, *q = nullptr;
        if (!findCollapsedQuadDiagonal(elements[i], &p, &q) || (p->fixedMark && q->fixedMark)) continue;
        // After the exchange p is the one to go, and it is free because a pair of two fixed nodes
        // was passed over before.
        if (p->fixedMark) std::swap(p, q);
        // q survives: the fixed one stays where it is.
        if (!q->fixedMark)
            for (int c = 0; c < 2; ++c) q->coordinates[c] = 0.5 * (p->coordinates[c] + q->coordinates[c]);
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
        --run.localQuadCount;
        replaceMeshNode(p, q);
        removeDegenerateElements();
        for (FrontLoop& loop : run.loops) {
            std::vector<RegionNode*> nodes = frontLoopNodes(loop);
            // If the merged nodes were neighbours on a loop, the kept one now stands there twice
            // in a row, which would be an edge of no length. The repeat can also lie across the
            // end of the list.
            auto twice = std::unique(nodes.begin(), nodes.end());
            bool changed = twice != nodes.end();
            nodes.erase(twice, nodes.end());
            if (nodes.size() > 1 && nodes.front() == nodes.back()) nodes.pop_back(), changed = true;
            if (changed) remakeLoop(&loop, nodes);
        }
    }
    return run.localQuadCount - before;
}


// The front edge runs with the open region on its left and the element on its right. The element,
// itself counter-clockwise, therefore has the same side from nodeB to nodeA. Null is returned
// where no element lies behind, as on the untouched boundary.
RegionElement* findElementBehindEdge(const FrontEdge& edge) {
    for (RegionElement* e : regionMeshLists.elements)
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] == edge.nodeB && e->nodes[(k + 1) % e->nodeCount] == edge.nodeA) return e;
    return nullptr;
}

namespace {

using DirectedSide = std::pair<RegionNode*, RegionNode*>;

// Positive for an outer loop and negative for a hole. Takes the places straight from the nodes.
double loopTwiceArea(const std::vector<RegionNode*>& nodes) {
    double twice = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double* a = nodes[i]->coordinates;
        const double* b = nodes[(i + 1) % nodes.size()]->coordinates;
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice;
}

// A loop that encloses nothing, its nodes on one line (a free node merged onto a straight
// side leaves one): no element can close it, so no cut may leave it.
bool isFlatLoop(const std::vector<RegionNode*>& nodes) {
    double squares = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        double d = distanceBetween(nodes[i], nodes[(i + 1) % nodes.size()]);
        squares += d * d;
    }
    // Measured against the squared side lengths, the limit does not depend on the scale of the
    // model. A square of side 1 has a doubled area of 2 against a limit of 0.000004.
    return std::fabs(loopTwiceArea(nodes)) <= 1e-6 * squares;
}

// The loops through a set of directed edges, each chained on by the sharpest left turn;
// back-and-forth pairs at a free node are cut out and what closes on itself goes. False
// when an edge has no way on.
bool chainFrontLoops(const std::vector<DirectedSide>& sides, std::vector<std::vector<RegionNode*>>* loops) {
    // Several sides can start at one node where loops touch, so the map keeps them all and the
    // turn decides between them.
    std::unordered_multimap<const RegionNode*, size_t> from;
    for (size_t i = 0; i < sides.size(); ++i) from.insert({sides[i].first, i});
    std::vector<uint8_t> used(sides.size(), 0);
    for (size_t s = 0; s < sides.size(); ++s) {
        if (used[s]) continue;
        std::vector<DirectedSide> chain{sides[s]};
        used[s] = 1;
        while (chain.back().second != chain.front().first) {
            RegionNode* at = chain.back().second;
            size_t best = sides.size();
            double sharpest = 1e300;
            auto [first, last] = from.equal_range(at);
            for (auto it = first; it != last; ++it) {
                if (used[it->second]) continue;
                // The smallest inside angle follows the boundary of the nearest piece of open
                // region. At a touching node this yields two loops side by side instead of one
                // that crosses over.
                double turn = computeFrontAngle(chain.back().first->coordinates, at->coordinates, sides[it->second].second->coordinates);
                if (turn < sharpest) sharpest = turn, best = it->second;
            }
            // The loops already chained stay in the output, so the caller has to ignore them on
            // false.
            if (best == sides.size()) return false;
            used[best] = 1;
            chain.push_back(sides[best]);
        }
        for (bool cut = true; cut && chain.size() > 2;) {
            cut = false;
            for (size_t k = 0; k < chain.size(); ++k) {
                const DirectedSide& x = chain[k];
                const DirectedSide& y = chain[(k + 1) % chain.size()];
                // Two sides that go from a node and straight back to it enclose nothing. They stay
                // when the node is fixed.
                if (x.first != y.second || x.first->fixedMark) continue;
                size_t second = (k + 1) % chain.size();
                // The later position is erased first, so the earlier one still points at the right
                // side.
                chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(std::max(k, second)));
                chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(std::min(k, second)));
                cut = true;
                break;
            }
        }
        // A rest of fewer than three sides has no inside and is not passed on.
        if (chain.size() < 3) continue;
        std::vector<RegionNode*> nodes;
        for (const DirectedSide& side : chain) nodes.push_back(side.first);
        loops->push_back(nodes);
    }
    return true;
}

// The quadrilaterals taken back together: the front gains their sides it did not run
// along and loses those it did. Nothing changes when a side lies on an interior line, the
// front does not chain into loops again, or more than one loop would be an outer one.
bool takeBackElements(const std::vector<RegionElement*>& taken) {
    // Works on copies of the front until all tests are passed. At least one of the elements must
    // lie behind a front edge, because the rebuilt loops are put where the first touched loop
    // stood.
    PavingRun& run = thePavingRun;
    std::vector<DirectedSide> sides;
    // owner runs in step with sides and names the loop of each, so the two must be erased from
    // together.
    std::vector<size_t> owner;
    for (size_t l = 0; l < run.loops.size(); ++l)
        for (const FrontEdge& edge : run.loops[l].edges) sides.push_back({edge.nodeA, edge.nodeB}), owner.push_back(l);
    std::vector<uint8_t> touched(run.loops.size(), 0);
    std::vector<DirectedSide> added;
    for (const RegionElement* e : taken)
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            RegionNode* a = e->nodes[k];
            RegionNode* b = e->nodes[(k + 1) % e->nodeCount];
            if (a->fixedMark == 2 && b->fixedMark == 2) return false;
            // A front edge along this element runs the opposite way, from b to a. Removing the
            // element opens its area, so that edge goes, and the element's other sides join the
            // front in their own direction, which has the opened area on the left.
            auto on = std::find(sides.begin(), sides.end(), DirectedSide{b, a});
            if (on != sides.end()) {
                size_t i = static_cast<size_t>(on - sides.begin());
                touched[owner[i]] = 1;
                sides.erase(on), owner.erase(owner.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // A side between two elements taken together would be added both ways, so the
                // second time removes the first.
                auto back = std::find(added.begin(), added.end(), DirectedSide{b, a});
                if (back != added.end()) added.erase(back);
                else added.push_back({a, b});
            }
        }
    std::vector<DirectedSide> rebuilt;
    // Loops that no element touched are left out of the chaining, which keeps their edges, rows
    // and marks as they are.
    for (size_t i = 0; i < sides.size(); ++i)
        if (touched[owner[i]]) rebuilt.push_back(sides[i]);
    rebuilt.insert(rebuilt.end(), added.begin(), added.end());
    std::vector<std::vector<RegionNode*>> chained;
    if (!chainFrontLoops(rebuilt, &chained)) return false;
    // The loops left as they were keep their places; the rebuilt ones take the first place
    // one of them had, so the outer loop stays first.
    std::vector<FrontLoop> loops;
    int32_t outer = 0;
    bool placed = false;
    for (size_t l = 0; l < run.loops.size(); ++l) {
        if (!touched[l]) {
            loops.push_back(run.loops[l]);
            outer += loopTwiceArea(frontLoopNodes(run.loops[l])) > 0;
            continue;
        }
        if (placed) continue;
        placed = true;
        for (const auto& nodes : chained) {
            loops.push_back(makeFrontLoop(nodes));
            outer += loopTwiceArea(nodes) > 0;
        }
    }
    if (outer > 1) return false;
    // The first change to the run, after the last possible refusal. The nodes of the elements
    // taken stay in the node table.
    run.loops = std::move(loops);
    auto& elements = regionMeshLists.elements;
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [&](RegionElement* e) { return std::find(taken.begin(), taken.end(), e) != taken.end(); }),
                   elements.end());
    return true;
}

// Boxes of items in square cells, so a point or a segment meets only the items near it.
struct BoxCells {
    // The constructor files each box under every cell it touches, and near returns the numbers of
    // the boxes in the cells a query meets. That is a first selection, so callers still make the
    // exact test.
    double origin[2] = {0, 0}, cell = 1;
    int32_t columns = 1, rows = 1;
    std::vector<std::vector<size_t>> items;

    BoxCells(const std::vector<std::array<double, 4>>& boxes) {
        double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300}, area = 0;
        for (const auto& b : boxes) {
            low[0] = std::min(low[0], b[0]), low[1] = std::min(low[1], b[1]);
            high[0] = std::max(high[0], b[2]), high[1] = std::max(high[1], b[3]);
            area += (b[2] - b[0]) * (b[3] - b[1]);
        }
        if (boxes.empty()) return;
        origin[0] = low[0], origin[1] = low[1];
        double span = std::max(high[0] - low[0], high[1] - low[1]);
        // The cell is as large as the average box: 100 boxes of 1 by 1 give a cell of 1. Level or
        // upright segments have boxes without area, so a thousandth of the span is the least,
        // which also holds the grid to about a thousand cells each way. The last value avoids a
        // zero when everything lies on one point.
        cell = std::max({std::sqrt(area / static_cast<double>(boxes.size())), span / 1000, 1e-12});
        columns = static_cast<int32_t>((high[0] - low[0]) / cell) + 1, rows = static_cast<int32_t>((high[1] - low[1]) / cell) + 1;
        items.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        for (size_t i = 0; i < boxes.size(); ++i) {
            int32_t c0, r0, c1, r1;
            locate(boxes[i][0], boxes[i][1], &c0, &r0), locate(boxes[i][2], boxes[i][3], &c1, &r1);
            for (int32_t c = c0; c <= c1; ++c)
                for (int32_t r = r0; r <= r1; ++r) items[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r)].push_back(i);
        }
    }
    // A place outside the grid is put in the nearest border cell, so a query from there can return
    // boxes that are not near it, but no index runs out of range.
    void locate(double x, double y, int32_t* c, int32_t* r) const {
        *c = std::clamp(static_cast<int32_t>((x - origin[0]) / cell), 0, columns - 1);
        *r = std::clamp(static_cast<int32_t>((y - origin[1]) / cell), 0, rows - 1);
    }
    // The items whose cells the box touches, each once.
    std::vector<size_t> near(double x0, double y0, double x1, double y1) const {
        std::vector<size_t> found;
        if (items.empty()) return found;
        int32_t c0, r0, c1, r1;
        locate(std::min(x0, x1), std::min(y0, y1), &c0, &r0), locate(std::max(x0, x1), std::max(y0, y1), &c1, &r1);
        for (int32_t c = c0; c <= c1; ++c)
            for (int32_t r = r0; r <= r1; ++r) {
                const auto& cellItems = items[static_cast<size_t>(c) * static_cast<size_t>(rows) + static_cast<size_t>(r)];
                found.insert(found.end(), cellItems.begin(), cellItems.end());
            }
        // A box in several cells is found several times. After sorting the numbers are unique and
        // ascending, so the first match is the same as in a plain scan.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
};

// Low x, low y, high x, high y, the order BoxCells reads.
std::array<double, 4> boxOf(const RegionNode* const* nodes, int32_t count) {
    std::array<double, 4> box = {1e300, 1e300, -1e300, -1e300};
    for (int32_t k = 0; k < count; ++k) {
        const double* p = nodes[k]->coordinates;
        box[0] = std::min(box[0], p[0]), box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]), box[3] = std::max(box[3], p[1]);
    }
    return box;
}

// Another quadrilateral holding the free node strictly inside (of those near it, when the
// cells are given).
const RegionElement* elementHolding(const RegionNode* node, const BoxCells* cells = nullptr) {
    // Fixed nodes are answered with null at once, so the search is about free nodes that ran into
    // the mesh. If cells are given they must have been built from the present element list, since
    // the numbers they return are used as positions in it.
    if (node->fixedMark) return nullptr;
    const Point p = pointOf(node);
    auto& elements = regionMeshLists.elements;
    auto holds = [&](const RegionElement* e) {
        if (e->nodeCount != 4 || std::find(e->nodes, e->nodes + 4, node) != e->nodes + 4) return false;
        std::array<Point, 4> quad = {pointOf(e->nodes[0]), pointOf(e->nodes[1]), pointOf(e->nodes[2]), pointOf(e->nodes[3])};
        return insideConvexQuad(p, quad);
    };
    if (!cells) {
        for (const RegionElement* e : elements)
            if (holds(e)) return e;
        return nullptr;
    }
    for (size_t i : cells->near(p[0], p[1], p[0], p[1]))
        if (holds(elements[i])) return elements[i];
    return nullptr;
}

// Needs a proper crossing. Front edges that lie on the original boundary or end on it are not
// reported.
bool crossesInitialBoundary(const FrontEdge& edge, const BoxCells& cells, const std::vector<DirectedSide>& segments) {
    const Point a = pointOf(edge.nodeA), b = pointOf(edge.nodeB);
    for (size_t i : cells.near(a[0], a[1], b[0], b[1]))
        if (segmentsCross(a, b, pointOf(segments[i].first), pointOf(segments[i].second))) return true;
    return false;
}

}  // namespace

bool removeElementBehindEdge(const FrontEdge& edge, bool forced) {
    RegionElement* behind = findElementBehindEdge(edge);
    // Without force the element goes only when the edge's end node lies inside another
    // quadrilateral.
    if (!behind || (!forced && !elementHolding(edge.nodeB))) return false;
    return takeBackElements({behind});
}

int32_t repairFrontOverlaps() {
    PavingRun& run = thePavingRun;
    int32_t taken = 0;
    // The loops the run started with, not the present front, which has moved away from them.
    std::vector<DirectedSide> segments;
    std::vector<std::array<double, 4>> segmentBoxes;
    for (const auto& loop : run.boundary)
        for (size_t i = 0; i < loop.size(); ++i) {
            segments.push_back({loop[i], loop[(i + 1) % loop.size()]});
            RegionNode* const ends[2] = {segments.back().first, segments.back().second};
            segmentBoxes.push_back(boxOf(ends, 2));
        }
    const BoxCells boundaryCells(segmentBoxes);
    // Each round takes elements out of the list, so the rounds end.
    while (!regionMeshLists.elements.empty()) {
        // The boxes are built anew in each round, because elements taken out shift the positions
        // the cells refer to.
        std::vector<std::array<double, 4>> elementBoxes;
        for (const RegionElement* e : regionMeshLists.elements) elementBoxes.push_back(boxOf(e->nodes, e->nodeCount));
        const BoxCells elementCells(elementBoxes);
        // The elements behind the front, by their sides.
        std::unordered_map<const RegionNode*, std::vector<std::pair<const RegionNode*, RegionElement*>>> sides;
        // Each side is filed under its start node with its end node and element, so the element
        // behind a front edge is found without going through the whole list.
        for (RegionElement* e : regionMeshLists.elements)
            for (int32_t k = 0; k < e->nodeCount; ++k) sides[e->nodes[k]].push_back({e->nodes[(k + 1) % e->nodeCount], e});
        auto behind = [&](const FrontEdge& edge) -> RegionElement* {
            auto found = sides.find(edge.nodeB);
            if (found == sides.end()) return nullptr;
            for (const auto& [to, e] : found->second)
                if (to == edge.nodeA) return e;
            return nullptr;
        };
        // The elements are collected first and taken back afterwards, as takeBackElements replaces
        // run.loops, which the loops below are walking.
        std::vector<RegionElement*> forced, held;
        bool inside = false;
        for (const FrontLoop& loop : run.loops)
            for (const FrontEdge& edge : loop.edges) {
                RegionElement* e = behind(edge);
                if (!e) continue;
                if (crossesInitialBoundary(edge, boundaryCells, segments) && std::find(forced.begin(), forced.end(), e) == forced.end())
                    forced.push_back(e);
                if (elementHolding(edge.nodeB, &elementCells)) {
                    inside = true;
                    if (std::find(held.begin(), held.end(), e) == held.end()) held.push_back(e);
                }
            }
        if (!inside && forced.empty()) break;
        bool removed = false;
        for (RegionElement* e : forced)
            if (takeBackElements({e})) ++taken, removed = true;
        for (RegionElement* e : held)
            if (std::find(forced.begin(), forced.end(), e) == forced.end() &&
                std::find(regionMeshLists.elements.begin(), regionMeshLists.elements.end(), e) != regionMeshLists.elements.end() &&
                takeBackElements({e}))
                ++taken, removed = true;
        // If nothing could be taken back, the next round would find the same elements again, so
        // the repair ends here.
        if (!removed) break;
    }
    run.overlapsRepaired += taken;
    return taken;
}

namespace {

// Two nodes of one loop facing each other across a neck, and how good a cut between them is.
struct NeckCandidate {
    // Positions in the loop as it was searched. After a cut they no longer apply, and
    // splitLoopsAtNarrowPassages searches again.
    size_t e, f;     // the edges starting at the two nodes
    double score;
};

Point unitSumOf(const double* u, const double* v) {
    // Opposite directions give the zero vector here and not the first direction, so every product
    // with it is 0.
    double x = u[0] + v[0], y = u[1] + v[1];
    double l = std::hypot(x, y);
    return l > 0 ? Point{x / l, y / l} : Point{0, 0};
}

bool segmentCrossesFront(const RegionNode* a, const RegionNode* b) {
    const Point p = pointOf(a), q = pointOf(b);
    for (const FrontLoop& loop : thePavingRun.loops)
        for (const FrontEdge& g : loop.edges) {
            // Edges that start or end at one of the two nodes meet the segment there and are not
            // counted.
            if (g.nodeA == a || g.nodeA == b || g.nodeB == a || g.nodeB == b) continue;
            if (segmentsCross(p, q, pointOf(g.nodeA), pointOf(g.nodeB))) return true;
        }
    return false;
}

// Asked before a bridge is laid: a bridge along an existing edge would put the same two nodes next
// to each other once more.
bool frontEdgeJoins(const RegionNode* a, const RegionNode* b) {
    for (const FrontLoop& loop : thePavingRun.loops)
        for (const FrontEdge& g : loop.edges)
            if ((g.nodeA == a && g.nodeB == b) || (g.nodeA == b && g.nodeB == a)) return true;
    return false;
}

std::vector<NeckCandidate> findNeckCandidates(const FrontLoop& loop, std::map<const RegionNode*, int32_t>* useCount, bool* counted) {
    std::vector<NeckCandidate> found;
    const std::vector<FrontEdge>& edges = loop.edges;
    const size_t m = edges.size();
    // Both pieces need at least four edges, so a shorter loop has no cut to offer.
    if (m < 8) return found;
    auto at = [&](size_t i, size_t k) -> const FrontEdge& { return edges[(i + k) % m]; };
    auto before = [&](size_t i, size_t k) -> const FrontEdge& { return edges[(i + m - k % m) % m]; };
    // A free node of one element is a convex corner of the meshed part: the arc on its side counts half.
    // Counted only once a pair comes near enough to need it.
    auto single = [&](const RegionNode* n) {
        if (!*counted) {
            for (const RegionElement* el : regionMeshLists.elements)
                for (int32_t k = 0; k < el->nodeCount; ++k) ++(*useCount)[el->nodes[k]];
            *counted = true;
        }
        auto it = useCount->find(n);
        return !n->fixedMark && it != useCount->end() && it->second == 1;
    };
    double perimeter = 0;
    for (const FrontEdge& edge : edges) perimeter += edge.length;
    for (size_t e = 0; e < m; ++e) {
        const FrontEdge& E = edges[e];
        const double mid[2] = {0.5 * (E.nodeA->coordinates[0] + E.nodeB->coordinates[0]), 0.5 * (E.nodeA->coordinates[1] + E.nodeB->coordinates[1])};
        // The height of a node over the line of E on its open side. F must lie wholly on that
        // side, otherwise the two edges do not look at each other across open region.
        auto yOf = [&](const RegionNode* n) {
            return (n->coordinates[0] - mid[0]) * E.inwardNormal[0] + (n->coordinates[1] - mid[1]) * E.inwardNormal[1];
        };
        const FrontEdge& P = before(e, 1);
        const Point bE = unitSumOf(P.tangent, E.tangent);
        const double pMid[2] = {0.5 * (P.nodeA->coordinates[0] + P.nodeB->coordinates[0]), 0.5 * (P.nodeA->coordinates[1] + P.nodeB->coordinates[1])};
        // s is the way along the loop from the node of E to that of F. It starts with the three
        // edges before k = 3 and is extended at the bottom of the loop, outside the conditions, so
        // that it stays right when a pair is skipped.
        double s = E.length + at(e, 1).length + at(e, 2).length;
        for (size_t k = 3; k + 3 <= m; ++k) {
            const FrontEdge& F = at(e, k);
            const size_t f = (e + k) % m;
            const double dx = F.nodeA->coordinates[0] - E.nodeA->coordinates[0], dy = F.nodeA->coordinates[1] - E.nodeA->coordinates[1];
            const double d = std::hypot(dx, dy);
            if (k > 3 && m - k > 3 && d > 0 && d < 1.2 * (E.density + F.density) && yOf(F.nodeA) >= 0 && yOf(F.nodeB) >= 0 &&
                F.nodeA != E.nodeB && F.nodeB != E.nodeA) {
                const double fMid[2] = {0.5 * (F.nodeA->coordinates[0] + F.nodeB->coordinates[0]), 0.5 * (F.nodeA->coordinates[1] + F.nodeB->coordinates[1])};
                const bool facing = P.inwardNormal[0] * (fMid[0] - pMid[0]) + P.inwardNormal[1] * (fMid[1] - pMid[1]) >= 0;
                const Point bF = unitSumOf(before(f, 1).tangent, F.tangent);
                // bE and bF are the walking directions at the two nodes. Across a neck the loop
                // goes up one side and down the other, so their product must not be positive.
                const bool opposite = facing && bF[0] * bE[0] + bF[1] * bE[1] <= 0;
                const bool flagA = opposite && (single(before(e, 1).nodeA) || single(before(e, 2).nodeA) || single(F.nodeB) || single(at(f, 1).nodeB));
                const bool flagB = opposite && (single(E.nodeB) || single(at(e, 1).nodeB) || single(before(f, 1).nodeA) || single(before(f, 2).nodeA));
                if (opposite && !(flagA && flagB)) {
                    double a1 = s, a2 = perimeter - s;
                    // Halving an arc makes the limit below stricter. If both sides have such a
                    // corner the pair has been dropped already.
                    if (flagA) a2 *= 0.5;
                    else if (flagB) a1 *= 0.5;
                    {
                        const double ux = dx / d, uy = dy / d;
                        const double cE = ux * bE[0] + uy * bE[1], cF = ux * bF[0] + uy * bF[1];
                        // A cut straight across both directions scores its plain length, and a
                        // slanting one more, up to a bounded factor. A length of 2 against a
                        // shorter arc of 10 gives 0.2 and is accepted; with the arc halved to 5 it
                        // is 0.4 and is not. The two scans of the whole front come last, as they
                        // cost the most.
                        const double score = d / (std::max(1 - cE * cE, 1e-6) * std::max(1 - cF * cF, 1e-6));
                        if (score / std::min(a1, a2) < 0.3 &&
                            !segmentCrossesFront(E.nodeA, F.nodeA) && !frontEdgeJoins(E.nodeA, F.nodeA))
                            found.push_back({e, f, score});
                    }
                }
            }
            s += F.length;
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const NeckCandidate& a, const NeckCandidate& b) { return a.score < b.score; });
    return found;
}

// Loop l becomes the nodes `first` and a new loop the nodes `second`. Each piece keeps
// the last row of the loop; both may take rows again.
void splitLoopInTwo(size_t l, const std::vector<RegionNode*>& first, const std::vector<RegionNode*>& second) {
    PavingRun& run = thePavingRun;
    // The copy is taken before the loop is remade, so both pieces start from the same row. The
    // push at the end can move the loops in memory, and references to them are not valid after
    // this call.
    FrontLoop piece = run.loops[l];
    remakeLoop(&run.loops[l], first);
    remakeLoop(&piece, second);
    run.loops[l].settled = piece.settled = 0;
    run.loops.push_back(piece);
}

// Carries out one cut of the loop at index l; false, unchanged, when the cut is not made.
bool cutLoopAtNeck(size_t l, const NeckCandidate& c) {
    PavingRun& run = thePavingRun;
    FrontLoop& loop = run.loops[l];
    std::vector<RegionNode*> nodes = frontLoopNodes(loop);
    const size_t m = nodes.size();
    const FrontEdge A = loop.edges[c.e], B = loop.edges[c.f];
    // The parity of k decides the kind of cut, as both pieces must have an even number of nodes.
    // In a loop of 12 with k = 5, a plain bridge gives 6 and 8. With k = 4, merging gives 4 and 8,
    // and a bridge with a middle node 6 and 10.
    const size_t k = (c.f + m - c.e) % m;   // edges from A's node on to B's
    RegionNode* a = A.nodeA;
    RegionNode* b = B.nodeA;
    const double d = distanceBetween(a, b);
    // The two pieces from A's node round to B's, and from B's round to A's.
    std::vector<RegionNode*> first, second;
    // Each piece holds both nodes of the cut, one as its first and one as its last. The edge that
    // closes the piece is the bridge, run one way in the first and the other way in the second.
    for (size_t i = 0; i <= k; ++i) first.push_back(nodes[(c.e + i) % m]);
    for (size_t i = 0; i <= m - k; ++i) second.push_back(nodes[(c.f + i) % m]);
    if (k % 2 == 0 && d < 0.5 * (A.length + B.length)) {
        if (a->fixedMark && b->fixedMark) return false;
        RegionNode* kept = a->fixedMark || !b->fixedMark ? a : b;
        RegionNode* dropped = kept == a ? b : a;
        const std::array<double, 3> was = {kept->coordinates[0], kept->coordinates[1], kept->coordinates[2]};
        // The kept node moves to the middle only if both are free; a fixed one stays where it is
        // and the other comes to it.
        if (!a->fixedMark && !b->fixedMark)
            for (int q = 0; q < 3; ++q) kept->coordinates[q] = 0.5 * (a->coordinates[q] + b->coordinates[q]);
        if (!quadsAroundStayConvex({kept})) {
            std::copy(was.begin(), was.end(), kept->coordinates);
            return false;
        }
        // The last node of each piece is the other end of the cut. Once the two are one it would
        // stand twice, so it is left out.
        first.pop_back(), second.pop_back();
        for (RegionNode*& n : first) n = n == dropped ? kept : n;
        for (RegionNode*& n : second) n = n == dropped ? kept : n;
        if (isFlatLoop(first) || isFlatLoop(second)) {
            std::copy(was.begin(), was.end(), kept->coordinates);
            return false;
        }
        // The mesh and the other loops change after the last refusal, so before this only the
        // place of the kept node had to be put back.
        replaceMeshNode(dropped, kept);
    } else if (isFlatLoop(first) || isFlatLoop(second)) {
        return false;
    } else if (k % 2 == 0) {
        // The middle node divides the bridge in proportion to the two densities and lies nearer
        // the finer side.
        const double t = A.density / (A.density + B.density);
        RegionNode* middle = addFrontNode(along(pointOf(a), pointOf(b), t), 0.5 * (A.density + B.density));
        first.push_back(middle), second.push_back(middle);
    } else if (d >= 0.8 * (A.density + B.density)) {
        return false;
    }
    splitLoopInTwo(l, first, second);
    return true;
}

}  // namespace

int32_t splitLoopsAtNarrowPassages() {
    PavingRun& run = thePavingRun;
    std::map<const RegionNode*, int32_t> useCount;
    bool counted = false;
    int32_t cuts = 0;
    // New pieces are pushed to the end of run.loops, so this loop reaches them too. After each cut
    // the same loop is searched again from scratch.
    for (size_t l = 0; l < run.loops.size(); ++l)
        for (bool cut = true; cut;) {
            cut = false;
            std::vector<NeckCandidate> candidates = findNeckCandidates(run.loops[l], &useCount, &counted);
            for (const NeckCandidate& c : candidates)
                if (cutLoopAtNeck(l, c)) {
                    ++cuts;
                    cut = true;
                    break;
                }
        }
    run.necksSplit += cuts;
    return cuts;
}

namespace {

// Splits loop l between its nodes p and q: the two merged (q free and dropped, p kept and
// moved to their midpoint when free), or joined by a bridge run both ways. False,
// unchanged, when the merge would fold a quadrilateral or the bridge cross the front.
bool splitLoopBetween(size_t l, size_t p, size_t q, bool merge) {
    // p and q are positions in the loop, and q must be a free node when merging, since it is the
    // one dropped. The choice of p decides the parity of the two pieces, and that is made in
    // splitFoldedLoops.
    PavingRun& run = thePavingRun;
    FrontLoop& loop = run.loops[l];
    std::vector<RegionNode*> nodes = frontLoopNodes(loop);
    const size_t m = nodes.size();
    const size_t k = (q + m - p) % m;
    RegionNode* a = nodes[p];
    RegionNode* b = nodes[q];
    std::vector<RegionNode*> first, second;
    for (size_t i = 0; i <= k; ++i) first.push_back(nodes[(p + i) % m]);
    for (size_t i = 0; i <= m - k; ++i) second.push_back(nodes[(q + i) % m]);
    if (merge) {
        const std::array<double, 3> was = {a->coordinates[0], a->coordinates[1], a->coordinates[2]};
        // A fixed node stays and b comes to it. The turn test then covers the elements of both,
        // although b itself has not moved and is not yet replaced.
        if (!a->fixedMark)
            for (int c = 0; c < 3; ++c) a->coordinates[c] = 0.5 * (a->coordinates[c] + b->coordinates[c]);
        if (!quadsAroundStayConvex({a, b})) {
            std::copy(was.begin(), was.end(), a->coordinates);
            return false;
        }
        first.pop_back(), second.pop_back();
        second.front() = a;
        if (isFlatLoop(first) || isFlatLoop(second)) {
            std::copy(was.begin(), was.end(), a->coordinates);
            return false;
        }
        replaceMeshNode(b, a);
    } else if (segmentCrossesFront(a, b) || frontEdgeJoins(a, b) || isFlatLoop(first) || isFlatLoop(second)) {
        return false;
    }
    splitLoopInTwo(l, first, second);
    return true;
}

}  // namespace

int32_t splitFoldedLoops() {
    PavingRun& run = thePavingRun;
    int32_t splits = 0;
    // A pair that could not be split is remembered and passed over from then on, so each round
    // either splits a loop or rules out one more pair.
    std::set<std::pair<const RegionNode*, const RegionNode*>> refused;
    for (bool again = true; again;) {
        again = false;
        double best = 1e29;
        size_t bestLoop = 0, bestP = 0, bestQ = 0, bestOther = 0;
        double bestDensity = 0;
        for (size_t l = 0; l < run.loops.size(); ++l) {
            const std::vector<FrontEdge>& edges = run.loops[l].edges;
            const size_t m = edges.size();
            if (m < 10) continue;
            for (size_t e = 0; e < m; ++e) {
                const FrontEdge& E = edges[e];
                const double* a = E.nodeA->coordinates;
                const double* b = E.nodeB->coordinates;
                const double lowX = std::min(a[0], b[0]) - E.density, highX = std::max(a[0], b[0]) + E.density;
                const double lowY = std::min(a[1], b[1]) - E.density, highY = std::max(a[1], b[1]) + E.density;
                const double height = 0.2 * E.density;
                // Starts five edges on and runs round to E itself. Nodes closer along the loop are
                // near E because they are its neighbours, not because the loop folds there.
                for (size_t c = 1, g = (e + 5) % m; g != e; ++c, g = (g + 1) % m) {
                    const FrontEdge& G = edges[g];
                    const double* gb = G.nodeB->coordinates;
                    const double* ga = G.nodeA->coordinates;
                    auto outside = [&](const double* x) { return x[0] < lowX || x[0] > highX || x[1] < lowY || x[1] > highY; };
                    if (outside(gb) && (c != 1 || outside(ga))) continue;
                    const FrontEdge& beforeG = edges[(g + m - 1) % m];
                    const FrontEdge& afterG = edges[(g + 1) % m];
                    auto near = [&](const RegionNode* n) { return n == beforeG.nodeA || n == G.nodeA || n == G.nodeB || n == afterG.nodeB; };
                    if (near(E.nodeA) || near(E.nodeB)) continue;
                    // In a fold the two parts of the front face each other, so normals that point
                    // the same way rule the pair out.
                    if (E.inwardNormal[0] * G.inwardNormal[0] + E.inwardNormal[1] * G.inwardNormal[1] > 0) continue;
                    // G's end node, and its start as well on the first edge, so each node is seen once.
                    for (int which = 1; which >= (c == 1 ? 0 : 1); --which) {
                        const RegionNode* node = which ? G.nodeB : G.nodeA;
                        const double* x = node->coordinates;
                        if (node->fixedMark || x[0] < lowX || x[0] > highX || x[1] < lowY || x[1] > highY) continue;
                        // u is the place along E and v the height over it. The node must lie above
                        // the edge itself, at most 0.2 of its size away, with a small allowance
                        // for nodes lying on it or just behind.
                        const double u = (x[0] - a[0]) * E.tangent[0] + (x[1] - a[1]) * E.tangent[1];
                        const double v = (x[0] - a[0]) * E.inwardNormal[0] + (x[1] - a[1]) * E.inwardNormal[1];
                        if (u < 0 || u > E.length || v < -1e-6 || v > height || std::fabs(v) >= best) continue;
                        // The end of E that leaves both pieces of a merge even.
                        const size_t end = which ? (c % 2 == 0 ? 1 : 0) : (c % 2 == 0 ? 0 : 1);
                        const size_t p = (e + end) % m, q = which ? (g + 1) % m : g;
                        if (refused.count({edges[p].nodeA, node})) continue;
                        // The positions are noted and not acted on, because the closest fold over
                        // all loops goes first and a split changes the positions.
                        best = std::fabs(v), bestLoop = l, bestP = p, bestQ = q, bestDensity = E.density;
                        bestOther = (e + 1 - end) % m;
                    }
                }
            }
        }
        if (best >= 1e29) break;
        const RegionNode* p = run.loops[bestLoop].edges[bestP].nodeA;
        const RegionNode* q = run.loops[bestLoop].edges[bestQ].nodeA;
        // A bridge goes from E's other end, so that its two pieces are even too.
        if ((best < 0.9 * bestDensity && splitLoopBetween(bestLoop, bestP, bestQ, true)) || splitLoopBetween(bestLoop, bestOther, bestQ, false)) {
            ++splits;
        } else {
            refused.insert({p, q});
        }
        again = true;
    }
    run.foldsSplit += splits;
    return splits;
}

namespace {

struct LoopJoin {
    size_t loop = 0, edge = 0;    // E
    size_t otherLoop = 0;         // Q's loop
    const RegionNode* node = nullptr;  // Q
    int32_t end = 0;              // of E: 0 its start, 1 its end
    // score ranks the candidates. y is the height over E and decides later between merging and a
    // bridge, as a node beyond E's ends can be far from it and yet low.
    double score = 1e29, y = 0;
};

// The front nodes a join may reach, filed in square cells of the largest edge size: each
// with its loop, the largest size of its edges whose ends lie on two front edges only, and
// its place in loop and edge order (ties go to the first, as a plain scan would find them).
struct JoinCandidates {
    struct Entry {
        size_t loop;
        const RegionNode* node;
        double density;
        size_t order;
    };
    double cell = 1;
    std::unordered_map<int64_t, std::vector<Entry>> cells;
    std::vector<std::vector<uint8_t>> linked;   // two loops sharing a node
    // If two cells ever came to the same key they would merely share a list. The search compares
    // each entry's place with its box again, so nothing wrong comes of it.
    static int64_t keyOfCell(int64_t ix, int64_t iy) { return ix * 1000003 + iy; }
    // Rounds down and does not cut off the fraction, so that cells have the same width on both
    // sides of zero.
    int64_t keyOf(double x, double y) const {
        return keyOfCell(static_cast<int64_t>(std::floor(x / cell)), static_cast<int64_t>(std::floor(y / cell)));
    }
};

JoinCandidates fileJoinCandidates(const std::map<const RegionNode*, int32_t>& uses) {
    PavingRun& run = thePavingRun;
    JoinCandidates c;
    double largest = 0;
    for (const FrontLoop& loop : run.loops)
        for (const FrontEdge& edge : loop.edges) largest = std::max(largest, edge.density);
    // The search looks one edge size beyond an edge, so with cells of the largest size it has few
    // to visit.
    c.cell = largest > 0 ? largest : 1;
    std::unordered_map<const RegionNode*, std::pair<int64_t, size_t>> filed;   // node: cell, entry
    size_t order = 0;
    std::unordered_map<const RegionNode*, std::vector<size_t>> loopsOf;
    for (size_t o = 0; o < run.loops.size(); ++o)
        for (const FrontEdge& g : run.loops[o].edges) {
            std::vector<size_t>& in = loopsOf[g.nodeA];
            // Loops come in order, so comparing with the last entry is enough to list each loop
            // once per node.
            if (in.empty() || in.back() != o) in.push_back(o);
            // A plain node of the front is the end of two edges. A higher count means that the
            // front touches itself there, and a join through such a node would be ambiguous.
            if (uses.at(g.nodeA) > 2 || uses.at(g.nodeB) > 2) continue;
            for (const RegionNode* q : {g.nodeA, g.nodeB}) {
                ++order;
                auto f = filed.find(q);
                // A node met again keeps its first loop and order, and takes the larger of the
                // edge sizes.
                if (f != filed.end()) {
                    JoinCandidates::Entry& entry = c.cells[f->second.first][f->second.second];
                    entry.density = std::max(entry.density, g.density);
                    continue;
                }
                const int64_t key = c.keyOf(q->coordinates[0], q->coordinates[1]);
                std::vector<JoinCandidates::Entry>& list = c.cells[key];
                filed[q] = {key, list.size()};
                list.push_back({o, q, g.density, order});
            }
        }
    c.linked.assign(run.loops.size(), std::vector<uint8_t>(run.loops.size(), 0));
    for (const auto& [node, in] : loopsOf)
        for (size_t a : in)
            for (size_t b : in) c.linked[a][b] = 1;
    return c;
}

// The node of another loop (one sharing no node with E's) nearest in front of edge e of
// loop l and within its own edge's size: over E it scores its height, beyond E's ends its
// distance to that end, provided it lies in front of the neighbouring edge too.
void findNearestNodeOfOtherLoop(size_t l, size_t e, const JoinCandidates& candidates, LoopJoin* best) {
    PavingRun& run = thePavingRun;
    const FrontLoop& loop = run.loops[l];
    const size_t m = loop.edges.size();
    const FrontEdge& E = loop.edges[e];
    const double* a = E.nodeA->coordinates;
    const double* b = E.nodeB->coordinates;
    const double lowX = std::min(a[0], b[0]) - E.density, highX = std::max(a[0], b[0]) + E.density;
    const double lowY = std::min(a[1], b[1]) - E.density, highY = std::max(a[1], b[1]) + E.density;
    // The largest value stands for "no candidate found in this call". The score the caller passes
    // in has to be beaten outright, while ties between candidates found here go by their order.
    size_t bestOrder = SIZE_MAX;
    const int64_t x0 = static_cast<int64_t>(std::floor(lowX / candidates.cell)), x1 = static_cast<int64_t>(std::floor(highX / candidates.cell));
    const int64_t y0 = static_cast<int64_t>(std::floor(lowY / candidates.cell)), y1 = static_cast<int64_t>(std::floor(highY / candidates.cell));
    for (int64_t ix = x0; ix <= x1; ++ix)
        for (int64_t iy = y0; iy <= y1; ++iy) {
            auto found = candidates.cells.find(JoinCandidates::keyOfCell(ix, iy));
            if (found == candidates.cells.end()) continue;
            for (const JoinCandidates::Entry& entry : found->second) {
                const size_t o = entry.loop;
                if (o == l || candidates.linked[l][o]) continue;
                const double* x = entry.node->coordinates;
                if (x[0] < lowX || x[0] > highX || x[1] < lowY || x[1] > highY) continue;
                const double u = (x[0] - a[0]) * E.tangent[0] + (x[1] - a[1]) * E.tangent[1];
                const double v = (x[0] - a[0]) * E.inwardNormal[0] + (x[1] - a[1]) * E.inwardNormal[1];
                // Behind the edge lies the meshed side, so nodes there are no use for a join.
                if (v < 0) continue;
                double score;
                int32_t end;
                // Over the edge the height is the score, and the nearer end of E becomes the
                // joining node.
                if (u >= 0 && u <= E.length) {
                    score = v;
                    end = std::hypot(x[0] - b[0], x[1] - b[1]) <= std::hypot(x[0] - a[0], x[1] - a[1]) ? 1 : 0;
                } else {
                    // Beyond an end of E the node must also lie in front of the next edge on that
                    // side, otherwise the line to it would run through the meshed part at a
                    // corner.
                    const FrontEdge& side = u > E.length ? loop.edges[(e + 1) % m] : loop.edges[(e + m - 1) % m];
                    const double* o2 = u > E.length ? b : a;
                    if ((x[0] - o2[0]) * side.inwardNormal[0] + (x[1] - o2[1]) * side.inwardNormal[1] < 0) continue;
                    end = u > E.length ? 1 : 0;
                    score = std::hypot(x[0] - o2[0], x[1] - o2[1]);
                }
                if (!(score < entry.density)) continue;
                if (score < best->score || (best->node && score == best->score && bestOrder != SIZE_MAX && entry.order < bestOrder)) {
                    *best = {l, e, o, entry.node, end, score, v};
                    bestOrder = entry.order;
                }
            }
        }
}

// Loop l's node p and loop o's node q made one: q dropped and p kept (at their midpoint
// when both are free), or p dropped when q is fixed; never two fixed nodes. The loops
// become one through the kept node. False, unchanged, when a quadrilateral would fold.
bool mergeFrontNodes(size_t l, RegionNode* p, size_t o, RegionNode* q) {
    // Both loops are turned so that they start at their joining node, then set one after the
    // other. The kept node appears twice in the result, and the loop passes through it two times:
    // loops of 8 and 6 nodes make one of 14.
    PavingRun& run = thePavingRun;
    if (p->fixedMark && q->fixedMark) return false;
    RegionNode* kept = q->fixedMark ? q : p;
    RegionNode* dropped = kept == p ? q : p;
    const std::array<double, 3> was = {kept->coordinates[0], kept->coordinates[1], kept->coordinates[2]};
    if (!kept->fixedMark)
        for (int c = 0; c < 3; ++c) kept->coordinates[c] = 0.5 * (p->coordinates[c] + q->coordinates[c]);
    if (!quadsAroundStayConvex({kept, dropped})) {
        std::copy(was.begin(), was.end(), kept->coordinates);
        return false;
    }
    std::vector<RegionNode*> first = frontLoopNodes(run.loops[l]), second = frontLoopNodes(run.loops[o]);
    std::rotate(first.begin(), std::find(first.begin(), first.end(), p), first.end());
    std::rotate(second.begin(), std::find(second.begin(), second.end(), q), second.end());
    std::vector<RegionNode*> joined = second;
    joined.insert(joined.end(), first.begin(), first.end());
    for (RegionNode*& n : joined)
        if (n == dropped) n = kept;
    replaceMeshNode(dropped, kept);
    remakeLoop(&run.loops[l], joined);
    run.loops[l].settled = 0;
    // Erased last, since the positions of the loops behind it shift and l may be one of them.
    run.loops.erase(run.loops.begin() + static_cast<long>(o));
    return true;
}

// The two loops joined by a bridge from p to q run both ways. False, unchanged, when the
// bridge would cross the front.
bool bridgeFrontLoops(size_t l, RegionNode* p, size_t o, RegionNode* q) {
    PavingRun& run = thePavingRun;
    if (segmentCrossesFront(p, q) || frontEdgeJoins(p, q)) return false;
    std::vector<RegionNode*> first = frontLoopNodes(run.loops[l]), second = frontLoopNodes(run.loops[o]);
    std::rotate(first.begin(), std::find(first.begin(), first.end(), p), first.end());
    std::rotate(second.begin(), std::find(second.begin(), second.end(), q), second.end());
    // The order is q round to q, then p round to p. The bridge appears once from q to p and once
    // as the closing edge from p to q. Loops of 8 and 6 give 16 nodes, so the parity is kept.
    std::vector<RegionNode*> joined = second;
    joined.push_back(q);
    joined.insert(joined.end(), first.begin(), first.end());
    joined.push_back(p);
    remakeLoop(&run.loops[l], joined);
    run.loops[l].settled = 0;
    run.loops.erase(run.loops.begin() + static_cast<long>(o));
    return true;
}

}  // namespace

int32_t joinFrontLoops() {
    PavingRun& run = thePavingRun;
    int32_t joins = 0;
    std::set<std::pair<const RegionNode*, const RegionNode*>> refused;
    // Once a single loop with edges is left, the flag is set and later calls return at once.
    while (!run.loopsJoined) {
        size_t live = 0;
        for (const FrontLoop& loop : run.loops) live += !loop.edges.empty();
        if (live <= 1) {
            run.loopsJoined = 1;
            break;
        }
        // Counted again after each join, because the loops, and with them the edges at each node,
        // have changed.
        std::map<const RegionNode*, int32_t> uses;
        for (const FrontLoop& loop : run.loops)
            for (const FrontEdge& edge : loop.edges) ++uses[edge.nodeA], ++uses[edge.nodeB];
        const JoinCandidates candidates = fileJoinCandidates(uses);
        LoopJoin best;
        for (size_t l = 0; l < run.loops.size(); ++l)
            for (size_t e = 0; e < run.loops[l].edges.size(); ++e) {
                LoopJoin found;
                // Each edge starts with the best score so far, so it reports a node only when that
                // is closer. For a tie the earlier edge keeps its place.
                found.score = best.score;
                findNearestNodeOfOtherLoop(l, e, candidates, &found);
                if (!found.node) continue;
                const FrontEdge& E = run.loops[l].edges[e];
                // A refused pair is left out, and each refusal adds to the set, so the same
                // failing join does not come up again.
                if (!refused.count({found.end ? E.nodeB : E.nodeA, found.node})) best = found;
            }
        if (!best.node) break;
        const FrontEdge& E = run.loops[best.loop].edges[best.edge];
        RegionNode* p = best.end ? E.nodeB : E.nodeA;
        RegionNode* q = const_cast<RegionNode*>(best.node);
        // A node low over the edge, under half its size, is merged with the edge's end. If it lies
        // higher or the merge would fold a quadrilateral, the loops are joined by a bridge.
        const bool merged = best.y < 0.5 * E.density && mergeFrontNodes(best.loop, p, best.otherLoop, q);
        if (merged || bridgeFrontLoops(best.loop, p, best.otherLoop, q)) {
            ++joins;
        } else {
            refused.insert({p, q});
        }
    }
    run.loopsJoinedCount += joins;
    return joins;
}

int32_t layTransitionRows(FrontLoop* loop) {
    // Looks for a run of fine edges between two square corners whose side edges are twice as long,
    // and lays seven quadrilaterals on every four edges, so that two rows further in the spacing
    // has doubled. Returns the number of such units made, or 0 with the loop unchanged.
    const std::vector<RegionNode*> nodes = frontLoopNodes(*loop);
    const int32_t m = static_cast<int32_t>(nodes.size());
    if (m < 12) return 0;
    auto at = [&](int32_t i) { return nodes[static_cast<size_t>(((i % m) + m) % m)]; };
    auto angleAt = [&](int32_t i) { return computeFrontAngle(at(i - 1)->coordinates, at(i)->coordinates, at(i + 1)->coordinates); };
    auto length = [&](int32_t i) { return distanceBetween(at(i), at(i + 1)); };
    auto straight = [&](int32_t i) { return std::fabs(angleAt(i) - pi) < 0.05; };
    auto square = [&](int32_t i) { return std::fabs(angleAt(i) - pi / 2) < 0.35; };
    for (int32_t a = 0; a < m; ++a) {
        if (!square(a)) continue;
        int32_t k = 0;
        while (k + 1 < m && straight(a + k + 1)) ++k;
        ++k;  // the edges from a to the next corner
        const int32_t b = a + k;
        // The pattern is four edges wide, so the run must divide by four. The loop needs the two
        // edges on each side as well and something beyond them.
        if (k % 4 || k + 6 > m || !square(b)) continue;
        const double fine = distanceBetween(at(a), at(b)) / k;
        bool even = true;
        // Edges may differ from the mean of the run by a tenth, and those on the sides from twice
        // the mean by 15 percent. Less even places would bend the pattern out of shape.
        for (int32_t i = a; i < b; ++i) even = even && std::fabs(length(i) - fine) < 0.1 * fine;
        // The sides at both ends: two edges each of about twice the run's spacing, the
        // first straight on.
        for (int32_t i : {a - 2, a - 1, b, b + 1}) even = even && std::fabs(length(i) - 2 * fine) < 0.15 * 2 * fine;
        if (!even || !straight(a - 1) || !straight(b + 1)) continue;
        const Point midA = pointOf(at(a - 1)), midB = pointOf(at(b + 1));
        const Point topA = pointOf(at(a - 2)), topB = pointOf(at(b + 2));
        // Both rows are divided in the same k steps as the run, so place i of a row lies over node
        // a + i of the run, and the rows follow the two sides when these are not quite parallel.
        auto middle = [&](int32_t i) { return along(midA, midB, static_cast<double>(i) / k); };
        auto top = [&](int32_t i) { return along(topA, topB, static_cast<double>(i) / k); };
        const size_t elementMark = regionMeshLists.elements.size(), nodeMark = regionMeshLists.nodeTable.size();
        const double size = 2 * fine;
        // Where the rows reach the far side of the loop its own nodes are taken.
        auto nodeAt = [&](const Point& p) {
            // Looks at the nodes outside the pattern, from b + 3 round to a - 3. A quarter of the
            // fine spacing is close enough to be the same place.
            for (int32_t i = b + 3; i <= a - 3 + m; ++i)
                if (std::hypot(at(i)->coordinates[0] - p[0], at(i)->coordinates[1] - p[1]) < 0.25 * fine) return at(i);
            return addFrontNode(p, size);
        };
        std::vector<RegionNode*> tops = {at(a - 2)};
        RegionNode* left = at(a - 1);
        for (int32_t u = 0; u < k / 4; ++u) {
            const int32_t f = a + 4 * u;
            RegionNode* p = nodeAt(middle(4 * u + 1));
            RegionNode* q = nodeAt(middle(4 * u + 3));
            // For a run on y = 0 with spacing 1, the middle row lies at y = 2 and the top at 4. p
            // and q are at (1,2) and (3,2), c at (2,1.25), and t1 and t2 at (2,4) and (4,4).
            // Setting c below the middle row keeps the corners at p and q from being straight.
            RegionNode* c = addFrontNode(along(pointOf(at(f + 2)), middle(4 * u + 2), 0.625), size);
            RegionNode* right = u + 1 == k / 4 ? at(b + 1) : nodeAt(middle(4 * u + 4));
            RegionNode* t1 = nodeAt(top(4 * u + 2));
            RegionNode* t2 = u + 1 == k / 4 ? at(b + 2) : nodeAt(top(4 * u + 4));
            RegionNode* t0 = tops.back();
            appendQuad({at(f), at(f + 1), p, left});
            appendQuad({at(f + 1), at(f + 2), c, p});
            appendQuad({at(f + 2), at(f + 3), q, c});
            appendQuad({at(f + 3), at(f + 4), right, q});
            appendQuad({left, p, t1, t0});
            appendQuad({p, c, q, t1});
            appendQuad({q, right, t2, t1});
            tops.push_back(t1);
            tops.push_back(t2);
            // The right side of this unit is the left side of the next, so neighbouring units
            // share their nodes.
            left = right;
        }
        if (!keepLocalElements(elementMark, nodeMark)) continue;
        // The loop goes over the new row: the run, its corners and the sides' first nodes
        // leave it.
        std::vector<RegionNode*> rest = tops;
        // tops already runs from a - 2 to b + 2, the direction of the loop, so the remaining nodes
        // simply follow.
        for (int32_t i = b + 3; i <= a - 3 + m; ++i) rest.push_back(at(i));
        // A far side taken over doubles back on itself: those edges go both ways and leave.
        for (bool cut = true; cut && rest.size() > 2;) {
            cut = false;
            for (size_t i = 0; i < rest.size() && rest.size() > 2; ++i)
                if (rest[(i + rest.size() - 1) % rest.size()] == rest[(i + 1) % rest.size()]) {
                    const size_t j = (i + 1) % rest.size();
                    // The later position goes first, so that the earlier one stays right.
                    rest.erase(rest.begin() + static_cast<long>(std::max(i, j)));
                    rest.erase(rest.begin() + static_cast<long>(std::min(i, j)));
                    cut = true;
                }
        }
        // Where the grading's outer row meets a side that runs in at a slant, it leaves a
        // sharp corner and a sliver no row can fill: the grading is not made.
        bool sharp = false;
        for (size_t i = 0; i < rest.size() && rest.size() > 2; ++i)
            if (std::find(tops.begin(), tops.end(), rest[i]) != tops.end() &&
                computeFrontAngle(rest[(i + rest.size() - 1) % rest.size()]->coordinates, rest[i]->coordinates,
                                  rest[(i + 1) % rest.size()]->coordinates) < pi / 3)
                sharp = true;
        if (sharp) {
            // The loop itself has not been changed yet, so cutting back the lists is all that is
            // needed before the next run is tried.
            regionMeshLists.elements.resize(elementMark), regionMeshLists.nodeTable.resize(nodeMark);
            continue;
        }
        thePavingRun.transitionUnitsMade += k / 4;
        // The smoothing would pull the middle row off the places that keep its shapes.
        for (size_t e = elementMark; e < regionMeshLists.elements.size(); ++e)
            for (int32_t c = 0; c < 4; ++c)
                if (!regionMeshLists.elements[e]->nodes[c]->fixedMark) regionMeshLists.elements[e]->nodes[c]->placedMark = 1;
        // Nothing is left to fill: the two rows have used up the loop.
        if (rest.size() <= 2) {
            loop->edges.clear();
            loop->settled = 1;
            return k / 4;
        }
        remakeLoop(loop, rest);
        // The new front can have another run of this kind, so the search starts again on it and
        // the units are added up.
        return k / 4 + layTransitionRows(loop);
    }
    return 0;
}

namespace {

Point unitOf(double x, double y) {
    double l = std::hypot(x, y);
    return l > 0 ? Point{x / l, y / l} : Point{0, 0};
}

// The corners following n in e: a, b (opposite) and c.
void cornersAfter(const RegionElement* e, const RegionNode* n, Point* a, Point* b, Point* c) {
    // n must be a corner of the element and the element must have four nodes. b is the corner
    // opposite n, and a and c are its neighbours.
    int32_t k = cornerIndex(e, n);
    *a = pointOf(e->nodes[(k + 1) % 4]), *b = pointOf(e->nodes[(k + 2) % 4]), *c = pointOf(e->nodes[(k + 3) % 4]);
}

// The mean of the corners that make each quadrilateral of the row square on its diagonal.
Point relocateNodeOfOneElement(const RegionNode* n, const std::vector<RegionElement*>& around, size_t firstElement,
                               const std::unordered_map<const RegionElement*, size_t>& position) {
    Point sum{0, 0};
    int32_t count = 0;
    for (const RegionElement* e : around) {
        // Elements from before the current row do not count, so the node follows the shape of the
        // new row alone.
        if (position.at(e) < firstElement) continue;
        Point a, b, c;
        cornersAfter(e, n, &a, &b, &c);
        Point ua = unitOf(a[0] - b[0], a[1] - b[1]), uc = unitOf(c[0] - b[0], c[1] - b[1]);
        Point dir = unitOf(ua[0] + uc[0], ua[1] + uc[1]);
        double h = 0.5 * std::hypot(c[0] - a[0], c[1] - a[1]);
        // Puts the node half the diagonal's length from its middle, away from b, which makes a
        // right angle there. For a (2,0), b (0,0) and c (0,2) the middle is (1,1), half the
        // diagonal 1.41, and the node goes to (2,2).
        sum[0] += 0.5 * (a[0] + c[0]) + h * dir[0], sum[1] += 0.5 * (a[1] + c[1]) + h * dir[1];
        ++count;
    }
    return count ? Point{sum[0] / count, sum[1] / count} : pointOf(n);
}

// About the node C the two quadrilaterals share: n keeps its distance to C, turned to the
// mean of the two parallelogram points.
Point relocateNodeBetweenTwoElements(const RegionNode* n, const RegionElement* e1, const RegionElement* e2) {
    const RegionNode* shared = nullptr;
    for (int k = 0; k < 4 && !shared; ++k)
        if (e1->nodes[k] != n && cornerIndex(e2, e1->nodes[k]) >= 0) shared = e1->nodes[k];
    // Two quadrilaterals that meet at the node alone give no point to turn about, so the node
    // stays.
    if (!shared) return pointOf(n);
    const Point pc = pointOf(shared), pn = pointOf(n);
    double d = std::hypot(pn[0] - pc[0], pn[1] - pc[1]);
    Point t{0, 0};
    for (const RegionElement* e : {e1, e2}) {
        Point a, b, c;
        cornersAfter(e, n, &a, &b, &c);
        // a + c - b completes a parallelogram in each quadrilateral. With the shared node at
        // (0,0), n at (0.2,1), and the others at (-1,0), (-1,1), (1,0) and (1,1), both give (0,1).
        // n keeps its distance of about 1.02 and moves to (0,1.02).
        t[0] += 0.5 * (a[0] + c[0] - b[0]), t[1] += 0.5 * (a[1] + c[1] - b[1]);
    }
    double vx = t[0] - pc[0], vy = t[1] - pc[1], v = std::hypot(vx, vy);
    if (v <= 1e-15) return pn;
    return {pc[0] + d * vx / v, pc[1] + d * vy / v};
}

// n keeps its distance to the shared node C and stands square to the line through the
// two quadrilaterals' far corners b1, C, b2.
Point squareNodeBetweenTwoElements(const RegionNode* n, const RegionElement* e1, const RegionElement* e2) {
    Point a1, b1, c1, a2, b2, c2;
    cornersAfter(e1, n, &a1, &b1, &c1);
    cornersAfter(e2, n, &a2, &b2, &c2);
    const int32_t k1 = cornerIndex(e1, n), k2 = cornerIndex(e2, n);
    const RegionNode* na1 = e1->nodes[(k1 + 1) % 4];
    const RegionNode* nc1 = e1->nodes[(k1 + 3) % 4];
    const RegionNode* na2 = e2->nodes[(k2 + 1) % 4];
    const RegionNode* nc2 = e2->nodes[(k2 + 3) % 4];
    Point c;
    double sign;
    // The shared node can be the neighbour before or after n in either element. sign tells whether
    // the two elements list it on opposite sides of n, as two counter-clockwise neighbours do, and
    // turns the vectors of the second accordingly.
    if (na1 == nc2) c = a1, sign = 1;
    else if (na1 == na2) c = a1, sign = -1;
    else if (nc1 == na2) c = c1, sign = 1;
    else c = c1, sign = -1;
    const Point pn = pointOf(n);
    double d = std::hypot(pn[0] - c[0], pn[1] - c[1]);
    Point d1{c[0] - b1[0], c[1] - b1[1]}, d2{pn[0] - c[0], pn[1] - c[1]};
    Point d3 = sign < 0 ? Point{pn[0] - c[0], pn[1] - c[1]} : Point{c[0] - pn[0], c[1] - pn[1]};
    Point d4 = sign < 0 ? Point{c[0] - b2[0], c[1] - b2[1]} : Point{b2[0] - c[0], b2[1] - c[1]};
    // In the plane both cross products lie along the normal: only their signs count.
    auto side = [](const Point& u, const Point& v) {
        double z = cross(u[0], u[1], v[0], v[1]);
        return z > 0 ? 1.0 : z < 0 ? -1.0 : 0.0;
    };
    // The two elements vote on the side on which n stands. If they disagree the sum is 0 and the
    // node is left alone.
    double nz = side(d1, d2) + side(d3, d4);
    if (nz == 0) return pn;
    nz = nz > 0 ? 1 : -1;
    Point u1 = unitOf(d1[0], d1[1]), u4 = unitOf(d4[0], d4[1]);
    Point w = unitOf(u1[0] + u4[0], u1[1] + u4[1]);
    // The mean direction of the line through the far corners, turned a quarter towards the side of
    // n. With the places from the example above the line runs along (1,0), and n again ends at
    // (0,1.02).
    Point along = unitOf(-nz * w[1], nz * w[0]);
    if (along[0] == 0 && along[1] == 0) return pn;
    return {c[0] + d * along[0], c[1] + d * along[1]};
}

}  // namespace

int32_t smoothFrontNodes(size_t firstElement) {
    PavingRun& run = thePavingRun;
    // Counts the front edges that end at each node. Nodes with more than two, where the front
    // touches itself, are not moved.
    std::unordered_map<const RegionNode*, int32_t> frontEdges;
    for (const FrontLoop& loop : run.loops)
        for (const FrontEdge& edge : loop.edges) ++frontEdges[edge.nodeA], ++frontEdges[edge.nodeB];
    std::unordered_map<const RegionElement*, size_t> position;
    std::unordered_map<const RegionNode*, std::vector<RegionElement*>> around;
    for (size_t i = 0; i < regionMeshLists.elements.size(); ++i) {
        RegionElement* e = regionMeshLists.elements[i];
        // The position in the list tells the elements of the current row, from firstElement on,
        // from older ones.
        position[e] = i;
        for (int k = 0; k < e->nodeCount; ++k) around[e->nodes[k]].push_back(e);
    }
    // The movable nodes in table order, with the quadrilaterals they lie in.
    std::vector<RegionNode*> one, two;
    for (RegionNode* n : regionMeshLists.nodeTable) {
        auto f = frontEdges.find(n);
        if (f == frontEdges.end() || f->second > 2 || n->rowNew || n->cornerInserted || n->fixedMark || n->placedMark) continue;
        const std::vector<RegionElement*>& es = around[n];
        // The formulas need four corners, so a node next to any other element is not moved. Nodes
        // in three or more quadrilaterals are not taken up either.
        bool quads = std::all_of(es.begin(), es.end(), [](const RegionElement* e) { return e->nodeCount == 4; });
        if (!quads) continue;
        if (es.size() == 1) one.push_back(n);
        if (es.size() == 2) two.push_back(n);
    }
    std::set<RegionNode*> moved;
    auto sweep = [&](const std::vector<RegionNode*>& nodes, bool reverse, bool single) {
        // The new places are all worked out before any node moves, so no node reacts to a move of
        // the same sweep. Walking in reverse changes just the order in which folding moves are
        // taken back.
        std::vector<std::pair<RegionNode*, Point>> to;
        for (size_t j = 0; j < nodes.size(); ++j) {
            RegionNode* n = nodes[reverse ? nodes.size() - 1 - j : j];
            const std::vector<RegionElement*>& es = around[n];
            Point p = single ? relocateNodeOfOneElement(n, es, firstElement, position)
                             : n->squareCorner ? squareNodeBetweenTwoElements(n, es[0], es[1])
                                               : relocateNodeBetweenTwoElements(n, es[0], es[1]);
            to.push_back({n, p});
        }
        std::vector<std::pair<RegionNode*, Point>> from;
        for (auto& [n, p] : to) {
            from.push_back({n, pointOf(n)});
            n->coordinates[0] = p[0], n->coordinates[1] = p[1];
        }
        // A move that folds a quadrilateral goes back, with the others of that quadrilateral.
        for (bool undone = true; undone;) {
            undone = false;
            for (auto& [n, p] : from) {
                // A node that is back at its old place is skipped, so each pass that changes
                // something leaves fewer moved nodes, and the undoing ends.
                if (n->coordinates[0] == p[0] && n->coordinates[1] == p[1]) continue;
                bool convex = std::all_of(around[n].begin(), around[n].end(), turnsLeftAtEveryCorner);
                if (convex) continue;
                n->coordinates[0] = p[0], n->coordinates[1] = p[1];
                undone = true;
            }
        }
        for (auto& [n, p] : from)
            if (n->coordinates[0] != p[0] || n->coordinates[1] != p[1]) moved.insert(n);
    };
    for (int round = 0; round < 2; ++round) {
        sweep(one, false, true), sweep(one, true, true);
        sweep(two, false, false), sweep(two, true, false);
    }
    for (FrontLoop& loop : run.loops)
        for (FrontEdge& edge : loop.edges) {
            // Lengths, tangents and normals are worked out again, because moved nodes have made
            // them stale. The densities stay as they were.
            fillEdge(&edge);
            edge.visited = 0;
            edge.nodeA->rowNew = edge.nodeB->rowNew = 0;
        }
    run.frontNodesSmoothed += static_cast<int32_t>(moved.size());
    return static_cast<int32_t>(moved.size());
}

// Fills the loops that have come down to a few edges and returns how many front edges are still
// open. A loop of two edges runs to and fro between its nodes and is dropped without an element.
int32_t closeFrontLoops() {
    PavingRun& run = thePavingRun;
    auto inside = [](const Point& p, const std::vector<RegionNode*>& polygon) {
        bool in = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const double* a = polygon[i]->coordinates;
            const double* b = polygon[j]->coordinates;
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
        }
        return in;
    };
    int32_t left = 0;
    for (FrontLoop& loop : run.loops) {
        const size_t n = loop.edges.size();
        left += static_cast<int32_t>(n);
        if (n == 0 || n > 10 || n % 2) continue;
        std::vector<RegionNode*> nodes = frontLoopNodes(loop);
        if (n > 2) {
            double sum = 0;
            for (size_t k = 0; k < n; ++k)
                sum += computeFrontAngle(nodes[(k + n - 1) % n]->coordinates, nodes[k]->coordinates, nodes[(k + 1) % n]->coordinates);
            // The inside angles of an outer loop add up to n - 2 half turns, those of a hole to n
            // + 2. For n = 4 that is 360 against 1080 degrees, and the limit of 540 lies between,
            // so a small hole is not filled as if it were open region.
            if (sum > (static_cast<double>(n) - 1) * pi) continue;
            // An outer loop come down to a few edges may still hold a hole.
            bool holds = false;
            // One node of each other loop is tested, which is enough as long as the loops do not
            // cross.
            for (const FrontLoop& other : run.loops)
                if (&other != &loop && !other.edges.empty()) holds = holds || inside(pointOf(other.edges[0].nodeA), nodes);
            if (holds) continue;
            if (!fillSmallFrontLoop(nodes.data(), static_cast<int32_t>(n))) continue;
        }
        loop.edges.clear();
        loop.settled = 1;
        ++run.loopsClosed;
        left -= static_cast<int32_t>(n);
    }
    return left;
}

namespace {

bool paveWithSizeGrid(const std::vector<std::vector<RegionNode*>>& loops);
bool closeRemainingLoops(const std::vector<std::vector<RegionNode*>>& loops);

}  // namespace

bool paveRegionLoops(const std::vector<std::vector<RegionNode*>>& loops) {
    // An empty grid is how the code tells that there are no assigned sizes. Freeing it before the
    // run keeps old sizes out, and freeing it again afterwards covers both success and failure.
    freeMeshSizeGrid(&thePavingRun.sizeGrid);
    bool paved = paveWithSizeGrid(loops);
    freeMeshSizeGrid(&thePavingRun.sizeGrid);
    return paved;
}

namespace {

bool paveWithSizeGrid(const std::vector<std::vector<RegionNode*>>& loops) {
    PavingRun& run = thePavingRun;
    run.loops.clear();
    run.rowCount = run.rowQuadCount = run.closedQuadCount = 0;
    run.densityRefused = 0;
    run.sharpCornersClosed = 0;
    run.cornerPatchesRemeshed = 0;
    run.valencePairsRepaired = 0;
    run.localQuadCount = 0;
    run.cornerPairsClosed = run.wedgesClosed = run.fixedCornersCut = 0;
    run.overlapsRepaired = 0;
    run.loopsClosed = 0;
    run.wedgesMade = run.tucksMade = run.lengthTransitions = 0;
    run.necksSplit = 0;
    run.foldsSplit = 0;
    run.strictCornersClosed = 0;
    run.loopsJoined = 0;
    run.loopsJoinedCount = 0;
    run.transitionUnitsMade = 0;
    run.rowStartElement = 0;
    run.frontNodesSmoothed = 0;
    // Kept beside the front for the whole run, since repairFrontOverlaps needs the original
    // boundary after the front has moved.
    run.boundary = loops;
    // No grid exists yet, so these loops have their edge lengths as densities. The size check
    // below is made on those.
    for (const auto& nodes : loops) run.loops.push_back(makeFrontLoop(nodes));
    // From here on the given nodes count as boundary: the steps above neither move them nor merge
    // them away.
    for (const auto& nodes : loops)
        for (RegionNode* node : nodes) node->fixedMark = 1;
    // A size this small would lay rows without end: the run fails, the model stays.
    for (const FrontLoop& loop : run.loops)
        for (const FrontEdge& edge : loop.edges)
            if (!(edge.density >= smallestFrontDensity)) {
                reportNotice("Improperly assigned mesh density");
                run.densityRefused = 1;
                run.loops.clear();
                return false;
            }
    // The sizes inside follow the boundary's spacing, spread by the grid.
    if (buildMeshSizeGrid(&run.sizeGrid, loops, true, 1)) {
        // The loops are made a second time so that their densities come from the sizes now
        // assigned to the nodes.
        run.loops.clear();
        for (const auto& nodes : loops) run.loops.push_back(makeFrontLoop(nodes));
    }
    // Sides of half their neighbours' spacing are graded before the first rows.
    if (run.transitionRows)
        for (FrontLoop& loop : run.loops) layTransitionRows(&loop);
    // One round closes what it can, cuts necks and folds, gives each loop that is not settled one
    // row, then repairs and smooths. It goes on as long as a row, a local closing or a repair got
    // somewhere. The row limit is looked at between rounds, so a round with several loops may go
    // past it.
    for (bool advanced = true, firstRound = true; advanced && run.rowCount < run.rowLimit; firstRound = false) {
        advanced = false;
        // Corners the repairs of the last cycle left sharp go before the next rows; necks are cut.
        if (!firstRound)
            for (FrontLoop& loop : run.loops)
                if (!loop.edges.empty()) {
                    const int32_t closed = closeSharpFrontCorners(&loop, true);
                    run.strictCornersClosed += closed;
                    if (closed > 0) loop.settled = 0;
                }
        // Small loops are closed before the cuts and again after each one, because a cut often
        // leaves a piece that a template can fill at once.
        closeFrontLoops();
        if (run.joinLoopsDuringRows && joinFrontLoops() > 0) closeFrontLoops();
        if (splitFoldedLoops() > 0) closeFrontLoops();
        if (splitLoopsAtNarrowPassages() > 0) closeFrontLoops();
        for (size_t l = 0; l < run.loops.size(); ++l) {
            FrontLoop& loop = run.loops[l];
            if (loop.settled || loop.edges.empty()) continue;
            // Copied anew for each loop, as the loops before it have just been given a row in this
            // same round.
            std::vector<FrontLoop> others;
            for (size_t o = 0; o < run.loops.size(); ++o)
                if (o != l) others.push_back(run.loops[o]);
            const size_t rowStart = regionMeshLists.elements.size();
            if (layFrontRow(&loop, others)) {
                ++run.rowCount;
                advanced = true;
                if (run.rowFitting) run.lengthTransitions += balanceFrontEdgeLengths(&loop, rowStart);
                closeSharpFrontCorners(&loop, false);
            } else {
                // The loop is skipped in later rounds until a cut, a join or a local closing
                // changes it and clears the mark.
                loop.settled = 1;
            }
        }
        closeFrontLoops();
        // Seams and notches the rows left close at once, and may let a settled loop go on.
        if (applyFrontLocalOperations() > 0) advanced = true;
        // Where the front has run into the quadrilaterals behind it, they are taken back.
        if (repairFrontOverlaps() > 0) advanced = true;
        closeFrontLoops();
        if (run.frontSmoothing) smoothFrontNodes(run.rowStartElement);
        // Set after the smoothing, so the next smoothing counts as new what the next round makes,
        // whichever of its steps made it.
        run.rowStartElement = regionMeshLists.elements.size();
    }
    // What the rows left is closed by the subdivision, each outer loop with the holes it
    // holds bridged to it (a loop cut at a neck leaves several outer loops).
    std::vector<std::vector<RegionNode*>> outers, holes;
    for (const FrontLoop& loop : run.loops) {
        if (loop.edges.empty()) continue;
        std::vector<RegionNode*> nodes = frontLoopNodes(loop);
        (loopTwiceArea(nodes) > 0 ? outers : holes).push_back(nodes);
    }
    std::vector<std::vector<std::vector<RegionNode*>>> groups;
    for (const auto& outer : outers) groups.push_back({outer});
    for (const auto& hole : holes) {
        // A hole goes to an outer loop that holds its first node, or to the first one if none
        // does.
        size_t g = 0;
        for (size_t k = 0; k < outers.size(); ++k)
            if (insidePolygon(pointOf(hole.front()), outers[k])) g = k;
        // Without any outer loop the holes form one group among themselves, so they still reach
        // closeRemainingLoops.
        if (groups.empty()) groups.push_back({});
        groups[g].push_back(hole);
    }
    run.closedQuadCount = 0;
    for (const auto& group : groups)
        if (!closeRemainingLoops(group)) return false;
    return true;
}

bool closeRemainingLoops(const std::vector<std::vector<RegionNode*>>& loops) {
    // Joins the loops of a group into one polygon by bridges and fills that. The outer loop comes
    // first in the group, and the others are joined to it one after the other.
    PavingRun& run = thePavingRun;
    // A loop round no area takes no element; the subdivision would lay a flat one.
    for (const std::vector<RegionNode*>& nodes : loops)
        if (isFlatLoop(nodes)) return false;
    std::vector<RegionPolygon*> polygons;
    for (const std::vector<RegionNode*>& nodes : loops) {
        RegionPolygon* polygon = createRegionPolygon(static_cast<int32_t>(nodes.size()));
        polygon->kind = polygonClosed;
        std::copy(nodes.begin(), nodes.end(), polygon->nodes.begin());
        computeSideLengths(polygon);
        computeNodeSpacing(polygon, 0.5);
        polygons.push_back(polygon);
    }
    // The polygons belong to this function, so every way out after this point has to call release
    // or their memory is lost.
    auto release = [&]() {
        for (RegionPolygon* p : polygons) destroyRegionPolygon(p);
        polygons.clear();
    };
    // Taken before the bridges are made. A joined polygon walks each bridge twice, and the
    // templates are meant for a plain loop, so they are used only when there was one from the
    // start.
    const size_t remaining = polygons.size();
    while (polygons.size() >= 2) {
        double best = 1e300;
        size_t pj = 1;
        int32_t a = 0, b = 0;
        for (size_t j = 1; j < polygons.size(); ++j)
            for (int32_t x = 0; x < polygons[0]->nodeCount; ++x)
                for (int32_t y = 0; y < polygons[j]->nodeCount; ++y) {
                    // Compares each node of the first polygon with each node of the others and
                    // keeps the closest pair, so the bridge is as short as possible and the holes
                    // near the outer loop go first.
                    double d = computeParameterDistance(polygons[0]->nodes[static_cast<size_t>(x)]->coordinates,
                                                        polygons[j]->nodes[static_cast<size_t>(y)]->coordinates, nullptr);
                    if (d < best) best = d, pj = j, a = x, b = y;
                }
        RegionPolygon* joined = joinPolygonsByBridge(polygons[0], polygons[pj], a, b);
        if (!joined || regionMeshAbortFlag) {
            if (joined) destroyRegionPolygon(joined);
            release();
            return false;
        }
        computeSideLengths(joined);
        computeNodeSpacing(joined, 0.5);
        // The joined polygon takes the place of the two it was made from. The hole is destroyed
        // and erased, and position 0 is overwritten, so nothing is released twice.
        destroyRegionPolygon(polygons[pj]);
        destroyRegionPolygon(polygons[0]);
        polygons.erase(polygons.begin() + static_cast<long>(pj));
        polygons[0] = joined;
    }
    if (polygons.empty()) return true;
    size_t before = regionMeshLists.elements.size();
    // A last loop of four or six nodes is closed by its template.
    RegionPolygon* last = polygons.front();
    bool closedByTemplate = false;
    if (remaining == 1 && last->nodeCount == 4) {
        Filling one;
        one.quads = {{0, 1, 2, 3}};
        closedByTemplate = commitFilling(one, last->nodes.data());
    } else if (remaining == 1 && last->nodeCount == 6) {
        closedByTemplate = fillHexagon(last->nodes.data());
    } else if (remaining == 1 && last->nodeCount == 8) {
        closedByTemplate = fillOctagon(last->nodes.data());
    }
    if (closedByTemplate) {
        run.closedQuadCount += static_cast<int32_t>(regionMeshLists.elements.size() - before);
        release();
        return true;
    }
    // Whatever no template could take goes to the general subdivision. The count is raised even if
    // it fails, as the elements it made are in the list.
    bool closed = subdivideRegionPolygon(polygons.front());
    run.closedQuadCount += static_cast<int32_t>(regionMeshLists.elements.size() - before);
    release();
    return closed && !regionMeshAbortFlag;
}

}  // namespace
