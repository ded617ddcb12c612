// Row fitting and length transitions of the quadrilateral paver. The fitting works on
// places alone, before the row is built and checked; the transitions split
// quadrilaterals already made, on points of their own sides, so the front keeps its shape.
#include "mesh/paving_row_fitting.h"

#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = std::array<double, 2>;
constexpr double pi = 3.14159265358979323846;

// Nearly straight or convex: a row over it grows.
constexpr double wedgeStretchAngle = 2.7925;
// Past this the corner is the row's own, not a wedge's.
constexpr double largestWedgeAngle = 3.578;
// About 200 degrees: a corner may bend up to 20 degrees outward past straight before it ends the
// stretch a tuck draws on.
constexpr double tuckStretchAngle = 3.4907;

double distance(const Point& a, const Point& b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }
// wa is the weight of a, not the way from a: mix(a, 0.6, b) lies 0.6 of the way from b to a.
Point mix(const Point& a, double wa, const Point& b) { return {wa * a[0] + (1 - wa) * b[0], wa * a[1] + (1 - wa) * b[1]}; }

// A negative index becomes a huge one here, so the -1 that a tuck leaves in rowA and rowB has to
// be tested before it is used.
size_t at(int32_t i) { return static_cast<size_t>(i); }
int32_t nodeCount(const RowFitting& f) { return static_cast<int32_t>(f.front.size()); }
// An open run has one edge fewer than nodes, a closed run as many. The arrays held per edge are
// sized by this count, wedge and tucked by the node count.
int32_t edgeCount(const RowFitting& f) { return static_cast<int32_t>(f.density.size()); }
int32_t endNode(const RowFitting& f, int32_t e) { return (e + 1) % nodeCount(f); }

// Positive where the row segment has outgrown its size, negative where it has shrunk. It reads the
// stored segment, so measureSegments must have run for that edge.
double excess(const RowFitting& f, int32_t e) { return f.segment[at(e)] - f.density[at(e)]; }

// Refreshes the listed edges only. An edge whose row points a tuck took measures 0. allotted
// starts equal to the segment, so an edge given nothing extra later still counts with its own
// length when makeTuck sums up.
void measureSegments(RowFitting* f, const std::vector<int32_t>& edges) {
    for (int32_t e : edges) {
        double l = f->rowA[at(e)] >= 0 && f->rowB[at(e)] >= 0 ? distance(f->points[at(f->rowA[at(e)])], f->points[at(f->rowB[at(e)])]) : 0;
        f->segment[at(e)] = f->allotted[at(e)] = l;
    }
}

// The edge direction turned a quarter to the left: (0,0) to (2,0) gives (0,1). It points inward
// only where the front runs with the open region on its left. An edge without length gives a zero
// normal, on which placeRowNodeAtDensity leaves its point alone.
void inwardNormalOf(const RowFitting& f, int32_t e, double* n) {
    const Point& a = f.front[at(e)];
    const Point& b = f.front[at(endNode(f, e))];
    double l = distance(a, b);
    n[0] = l > 0 ? -(b[1] - a[1]) / l : 0, n[1] = l > 0 ? (b[0] - a[0]) / l : 0;
}

// The angle at b on the left of the path a-b-c, in radians from 0 up to 2 pi. Straight on gives
// pi; (0,0), (1,0), (1,1) turns left by pi/2 and gives pi/2; a right turn of the same size gives 3
// pi/2.
double frontAngleAt(const Point& a, const Point& b, const Point& c) {
    double t1 = std::atan2(b[1] - a[1], b[0] - a[0]);
    double t2 = std::atan2(c[1] - b[1], c[0] - b[0]);
    // Each atan2 lies within -pi to pi, so their difference can reach nearly 2 pi either way; it
    // is brought back to one turn before it is taken from pi.
    double turn = t2 - t1;
    while (turn <= -pi) turn += 2 * pi;
    while (turn > pi) turn -= 2 * pi;
    return pi - turn;
}

// The row points next to the wedge close up on it: each to 0.6 of the way from its
// neighbour along the row to the wedge's old place. Those further out stay: drawn in
// too, they would lengthen the segments beyond.
void moveRowNodesTowardWedge(RowFitting* f, const std::vector<int32_t>& edges, const Point& saved, int32_t c) {
    // Edge c must already hold a new point of its own at its end. While both edges of the pair
    // still share one point, left and right would be the same and the second move would overwrite
    // the first.
    int32_t left = f->rowB[at(edges[at(c)])];
    Point& l = f->points[at(left)];
    Point before = f->points[at(f->rowA[at(edges[at(c)])])];
    l = mix(saved, 0.6, before);
    int32_t right = f->rowA[at(edges[at(c + 1)])];
    Point& r = f->points[at(right)];
    Point after = f->points[at(f->rowB[at(edges[at(c + 1)])])];
    r = mix(saved, 0.6, after);
}

// Both ends are included. A pair at the very start asks for 0 to -1 and gets an empty list, which
// fitRowRun accepts as done.
std::vector<int32_t> slice(const std::vector<int32_t>& edges, int32_t first, int32_t last) {
    if (first > last) return {};
    return std::vector<int32_t>(edges.begin() + first, edges.begin() + last + 1);
}

// The point at the given length along the polyline, else false.
bool pointAlong(const std::vector<Point>& line, double length, Point* p) {
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        double l = distance(line[k], line[k + 1]);
        // The small allowance catches a sum that rounding has carried just past the line's end;
        // the clamp then keeps the point on the last piece.
        if (length <= l + 1e-12) {
            double t = l > 0 ? std::clamp(length / l, 0.0, 1.0) : 0;
            *p = mix(line[k + 1], t, line[k]);
            return true;
        }
        length -= l;
    }
    return false;
}

// Takes the pair c, c + 1 out of the row and lets the edges of v to w spread over the room it
// leaves, then joins the pair's outer points. New places are gathered first and written only when
// all are found, so a false return leaves the row points as they were, with only allotted changed.
bool makeTuck(RowFitting* f, const std::vector<int32_t>& edges, int32_t c, int32_t v, int32_t w) {
    const int32_t count = static_cast<int32_t>(edges.size());
    distributeRowLength(f, edges, c, v, w);
    // The old row, forwards from the run's start and backwards from its end.
    std::vector<Point> forwards{f->points[at(f->rowA[at(edges[0])])]};
    // The line runs on over both edges of the pair, as the widened edges before it reach into the
    // pair's own length.
    for (int32_t k = 0; k <= c + 1; ++k) forwards.push_back(f->points[at(f->rowB[at(edges[at(k)])])]);
    std::vector<Point> backwards{f->points[at(f->rowB[at(edges[at(count - 1)])])]};
    for (int32_t k = count - 1; k >= c; --k) backwards.push_back(f->points[at(f->rowA[at(edges[at(k)])])]);
    std::vector<std::pair<int32_t, Point>> moved;
    double sum = 0;
    for (int32_t k = 0; k < c; ++k) {
        // The sum starts at the run's first edge, though points before v stay: those edges have
        // allotted equal to segment, so the sum arrives at the old place of v's start.
        sum += f->allotted[at(edges[at(k)])];
        if (k < v) continue;
        Point p;
        if (!pointAlong(forwards, sum, &p)) return false;
        int32_t e = edges[at(k)];
        double n[2];
        inwardNormalOf(*f, e, n);
        // The place found along the old row gives only the direction from the front node; the
        // distance is then set so that the offset from this edge is its wanted size.
        moved.emplace_back(f->rowB[at(e)], placeRowNodeAtDensity(f->front[at(endNode(*f, e))], p, n, f->density[at(e)]));
    }
    sum = 0;
    // The same from the other end: here the edge's start point moves, and it belongs to front node
    // e rather than to the edge's end node.
    for (int32_t k = count - 1; k > c + 1; --k) {
        sum += f->allotted[at(edges[at(k)])];
        if (k > w) continue;
        Point p;
        if (!pointAlong(backwards, sum, &p)) return false;
        int32_t e = edges[at(k)];
        double n[2];
        inwardNormalOf(*f, e, n);
        moved.emplace_back(f->rowA[at(e)], placeRowNodeAtDensity(f->front[at(e)], p, n, f->density[at(e)]));
    }
    for (const auto& [id, p] : moved) f->points[at(id)] = p;
    // X at the pair's start merges into Y at its end, each weighted by the edges holding it.
    int32_t ec = edges[at(c)], ed = edges[at(c + 1)];
    int32_t x = f->rowA[at(ec)], y = f->rowB[at(ed)];
    int32_t nx = 0, ny = 0;
    // The whole run is counted, not just the listed edges. With two edges on each point the merged
    // one lies halfway; neither count can be 0, as the pair itself holds X and Y.
    for (int32_t e = 0; e < edgeCount(*f); ++e) {
        nx += (f->rowA[at(e)] == x) + (f->rowB[at(e)] == x);
        ny += (f->rowA[at(e)] == y) + (f->rowB[at(e)] == y);
    }
    const Point px = f->points[at(x)];
    Point& py = f->points[at(y)];
    py = {(nx * px[0] + ny * py[0]) / (nx + ny), (nx * px[1] + ny * py[1]) / (nx + ny)};
    // X stays in points without an edge, since removing it would shift the indices that rowA, rowB
    // and wedge hold.
    for (int32_t e = 0; e < edgeCount(*f); ++e) {
        if (f->rowA[at(e)] == x) f->rowA[at(e)] = y;
        if (f->rowB[at(e)] == x) f->rowB[at(e)] = y;
    }
    // The point between the two edges is given up. Front edges ec and ed now close in one
    // quadrilateral, with the merged point as its fourth corner, and the node between them carries
    // the mark.
    f->rowB[at(ec)] = f->rowA[at(ed)] = -1;
    f->tucked[at(endNode(*f, ec))] = 1;
    ++f->tuckCount;
    return true;
}

}  // namespace

// row needs one point per front node, in the same order; density needs one entry per edge, so one
// fewer than the nodes for an open run. At first edge e holds the row points of its own two nodes,
// and wedges and tucks later change only these indices.
RowFitting makeRowFitting(const std::vector<Point>& front, const std::vector<Point>& row, const std::vector<double>& density, bool closed) {
    RowFitting f;
    f.front = front, f.points = row, f.density = density;
    f.closed = closed ? 1 : 0;
    const int32_t n = static_cast<int32_t>(front.size());
    const int32_t c = static_cast<int32_t>(density.size());
    for (int32_t e = 0; e < c; ++e) {
        f.rowA.push_back(e), f.rowB.push_back((e + 1) % n);
        // The angle at an open run's last node is not the run's: no wedge or tuck goes there.
        bool inside = closed || e + 2 < n;
        f.angle.push_back(inside ? frontAngleAt(front[at(e)], front[at((e + 1) % n)], front[at((e + 2) % n)]) : 0);
    }
    f.segment.assign(at(c), 0), f.allotted.assign(at(c), 0);
    f.wedge.assign(at(n), -1), f.tucked.assign(at(n), 0);
    return f;
}

// The list must not be empty, as its size is a divisor. With 8 edges and index 6 the shift is 2
// and entry 6 lands at 4; with index 1 the shift is -3, taken as 5, and entry 1 lands at 4 too.
int32_t rotateEdgeRun(std::vector<int32_t>* edges, bool closed, int32_t index) {
    if (!closed) return -1;
    const int32_t count = static_cast<int32_t>(edges->size());
    int32_t shift = index - count / 2;
    shift = ((shift % count) + count) % count;
    std::rotate(edges->begin(), edges->begin() + shift, edges->end());
    return count / 2;
}

// The result names the first edge of a pair. Edges 2 to 5 give 3, and the pair 3, 4 is centred.
// Edges 2 to 6 have edge 4 in the middle: the pair is 3, 4 when edges 2 to 4 together have more
// excess than 5 and 6, else 4, 5.
int32_t chooseRunSplitIndex(const RowFitting& fitting, const std::vector<int32_t>& edges, int32_t first, int32_t last) {
    int32_t m = (first + last) / 2;
    if ((first + last) % 2 != 0) return m;
    double before = 0, after = 0;
    for (int32_t k = first; k <= m; ++k) before += excess(fitting, edges[at(k)]);
    for (int32_t k = m + 1; k <= last; ++k) after += excess(fitting, edges[at(k)]);
    return before > after ? m - 1 : m;
}

void distributeRowLength(RowFitting* f, const std::vector<int32_t>& edges, int32_t index, int32_t first, int32_t last) {
    // Each of the two edges at the split hands its length out along its own side, nearest first.
    auto spread = [&](int32_t from, int32_t start, int32_t step, int32_t end) {
        // For a spare length of 0.7 and sizes of 1, a neighbour of 0.8 takes 0.2, the next one of
        // 0.6 takes 0.4, and 0.1 is left over. Edges already at their size are passed over, and
        // segment itself is not changed.
        double spare = f->segment[at(edges[at(from)])];
        for (int32_t k = start; (step < 0 ? k >= end : k <= end) && spare >= 1e-5; k += step) {
            int32_t e = edges[at(k)];
            double d = f->density[at(e)] - f->segment[at(e)];
            if (d <= 0) continue;
            double taken = std::min(d, spare);
            f->allotted[at(e)] = f->segment[at(e)] + taken;
            spare -= taken;
        }
    };
    spread(index, index - 1, -1, first);
    spread(index + 1, index + 2, 1, last);
}

Point placeRowNodeAtDensity(const Point& p, const Point& t, const double* inwardNormal, double density) {
    double l = distance(p, t);
    // The row point lies on the front node, so there is no direction to follow.
    if (l <= 0) return t;
    double u[2] = {(t[0] - p[0]) / l, (t[1] - p[1]) / l};
    double along = u[0] * inwardNormal[0] + u[1] * inwardNormal[1];
    // Nearly along the front the offset cannot be reached: the point stays.
    if (along < 0.1) return t;
    // With p at (0,0), t at (1,1), normal (0,1) and size 0.5, along is 0.707 and s is 0.707, which
    // gives (0.5, 0.5): the offset from the edge is 0.5, the slanted distance longer.
    double s = density / along;
    return {p[0] + s * u[0], p[1] + s * u[1]};
}

// Makes at most one wedge or tuck per call, then fits the edges left and right of that pair as
// runs of their own; these are shorter, so the recursion ends. A tuck is looked for only when no
// wedge was made. The list is a copy because a closed run gets rotated.
bool fitRowRun(RowFitting* f, std::vector<int32_t> edges) {
    const int32_t c = static_cast<int32_t>(edges.size());
    if (c <= 1) return true;
    // Only the list of all edges wraps round. The pieces left after a wedge or tuck have two ends,
    // even when the run is a closed loop.
    const bool closed = f->closed && c == edgeCount(*f);
    measureSegments(f, edges);

    // Wedge: the pair that has grown most, within the nearly straight stretch about it.
    int32_t best = 0;
    for (int32_t i = 1; i + 1 < c; ++i)
        if (excess(*f, edges[at(i)]) + excess(*f, edges[at(i + 1)]) > excess(*f, edges[at(best)]) + excess(*f, edges[at(best + 1)])) best = i;
    if (closed) {
        // With the chosen pair in the middle, the walks below can spread both ways without
        // wrapping. The minimum keeps a second edge after it: with 2 edges the middle is 1 and the
        // pair starts at 0.
        int32_t middle = rotateEdgeRun(&edges, true, best);
        best = std::min(middle, c - 2);
    }
    // The angle at the node between listed edges k and k + 1, so the corner of pair k.
    auto angleOf = [&](int32_t k) { return f->angle[at(edges[at(k)])]; };
    int32_t v = best, w = best + 1;
    if (angleOf(best) >= wedgeStretchAngle) {
        while (v > 0 && angleOf(v - 1) >= wedgeStretchAngle) --v;
        while (w + 1 < c && angleOf(w) >= wedgeStretchAngle) ++w;
        double largest = -1e300, smallest = 1e300;
        int32_t pick = -1;
        // Only pairs with both edges grown count. When the least of their sums is within a tenth
        // of the largest, as 0.95 against 1.0, no place stands out and the middle of the stretch
        // is taken.
        for (int32_t k = v; k < w; ++k) {
            double a = excess(*f, edges[at(k)]), b = excess(*f, edges[at(k + 1)]);
            if (a <= 0 || b <= 0 || angleOf(k) < wedgeStretchAngle) continue;
            smallest = std::min(smallest, a + b);
            if (a + b > largest) largest = a + b, pick = k;
        }
        if (pick >= 0 && smallest > 0.9 * largest) pick = std::clamp(chooseRunSplitIndex(*f, edges, v, w), v, w - 1);
        // Tested again because the middle may be a pair the loop passed over.
        if (pick >= 0 && angleOf(pick) >= wedgeStretchAngle && angleOf(pick) < largestWedgeAngle) {
            int32_t k = pick;
            // With sizes 1 and 1, segments of 1.5 and 1.4 give 0.9 against a bound of 0.8 and get
            // a wedge; 1.3 and 1.3 give 0.6 and do not.
            double e = excess(*f, edges[at(k)]) + excess(*f, edges[at(k + 1)]);
            double s = f->density[at(edges[at(k)])] + f->density[at(edges[at(k + 1)])];
            // Only a pair grown by 0.4 of its size: a wedge adds two front edges, and one
            // over a smaller growth leaves the row finer than the size asks.
            if (e > 0.4 * s) {
                int32_t ec = edges[at(k)];
                // A copy, not a reference: the push_back below may move the array.
                Point saved = f->points[at(f->rowB[at(ec)])];
                // The old point stays as the wedge's middle; the edge's end becomes a new one.
                f->points.push_back(saved);
                f->rowB[at(ec)] = static_cast<int32_t>(f->points.size()) - 1;
                moveRowNodesTowardWedge(f, edges, saved, k);
                // By now the pair's two points have been drawn aside, so the wedge's middle gets
                // an entry of its own at the saved place.
                f->points.push_back(saved);
                f->wedge[at(endNode(*f, ec))] = static_cast<int32_t>(f->points.size()) - 1;
                ++f->wedgeCount;
                return fitRowRun(f, slice(edges, 0, k - 1)) && fitRowRun(f, slice(edges, k + 2, c - 1));
            }
        }
    }

    // Tuck: the pair that has shrunk most, once a row was laid, with room about it.
    if (!f->tucksAllowed || c <= 3) return true;
    measureSegments(f, edges);
    best = -1;
    // The pair keeps off the run's first and last edges, so there is an edge on both sides to take
    // up its length.
    for (int32_t i = 1; i + 2 < c; ++i) {
        double sum = excess(*f, edges[at(i)]) + excess(*f, edges[at(i + 1)]);
        if (sum < 0 && (best < 0 || sum < excess(*f, edges[at(best)]) + excess(*f, edges[at(best + 1)]))) best = i;
    }
    if (best < 0) return true;
    if (closed) {
        int32_t middle = rotateEdgeRun(&edges, true, best);
        best = std::clamp(middle, 1, c - 3);
    }
    auto shrunk = [&](int32_t k) { return excess(*f, edges[at(k)]) < 0; };
    // The sum may be negative with one edge grown, and the clamp may have shifted the pair, so
    // both edges are tested singly.
    if (!shrunk(best) || !shrunk(best + 1)) return true;
    v = best, w = best + 1;
    while (v > 0 && shrunk(v - 1) && angleOf(v - 1) <= tuckStretchAngle) --v;
    while (w + 1 < c && shrunk(w + 1) && angleOf(w) <= tuckStretchAngle) ++w;
    double deficit = 0;
    for (int32_t k = v; k <= w; ++k) deficit -= excess(*f, edges[at(k)]);
    // Segments of 0.7 with size 1 lack 0.3 each: two of them lack 0.6, under the bound of 0.84,
    // and no tuck is made; a third such edge in the stretch brings the lack to 0.9 and one is.
    if (w - v < 1 || deficit < 0.6 * (f->segment[at(edges[at(best)])] + f->segment[at(edges[at(best + 1)])])) return true;
    // The tuck goes to the sharpest corner of the stretch, or its middle when all are alike.
    int32_t pick = -1;
    double sharpest = 1e300, bluntest = -1e300;
    for (int32_t k = std::max(v, 1); k < w && k + 2 < c; ++k) {
        if (angleOf(k) < sharpest) sharpest = angleOf(k), pick = k;
        bluntest = std::max(bluntest, angleOf(k));
    }
    if (pick < 0) return true;
    if (sharpest > 0.9 * bluntest) pick = std::clamp(chooseRunSplitIndex(*f, edges, v, w), std::max(v, 1), std::min(w - 1, c - 3));
    // Wedges and tucks made before this one stay in the fitting on failure, which is why the whole
    // of it has to be dropped.
    if (!makeTuck(f, edges, pick, v, w)) return false;
    return fitRowRun(f, slice(edges, 0, pick - 1)) && fitRowRun(f, slice(edges, pick + 2, c - 1));
}

// Listing every edge is what lets fitRowRun treat a closed run as a loop.
bool fitRowSegments(RowFitting* fitting) {
    std::vector<int32_t> edges(static_cast<size_t>(edgeCount(*fitting)));
    for (size_t e = 0; e < edges.size(); ++e) edges[e] = static_cast<int32_t>(e);
    return fitRowRun(fitting, edges);
}

// ---- Length transitions ----

namespace {

Point placeOf(const RegionNode* n) { return {n->coordinates[0], n->coordinates[1]}; }

// Positive for corners in counterclockwise order: the unit square gives 2, and -2 when listed the
// other way round.
double twiceArea(const std::array<Point, 4>& q) {
    double s = 0;
    for (size_t k = 0; k < 4; ++k) s += q[k][0] * q[(k + 1) % 4][1] - q[(k + 1) % 4][0] * q[k][1];
    return s;
}

// Expects counterclockwise corners; a clockwise quadrilateral fails whatever its shape. Three
// corners in a line fail too, as the turn must be more than 0.
bool convex(const std::array<Point, 4>& q) {
    for (size_t k = 0; k < 4; ++k) {
        const Point& a = q[k];
        const Point& b = q[(k + 1) % 4];
        const Point& c = q[(k + 2) % 4];
        if ((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) <= 0) return false;
    }
    return true;
}

// The quadrilateral made from firstElement on with the side a-b in either direction.
RegionElement* elementWithSide(const RegionNode* a, const RegionNode* b, size_t firstElement) {
    for (size_t i = firstElement; i < regionMeshLists.elements.size(); ++i) {
        RegionElement* e = regionMeshLists.elements[i];
        if (e->nodeCount != 4) continue;
        for (int k = 0; k < 4; ++k) {
            const RegionNode* p = e->nodes[k];
            const RegionNode* q = e->nodes[(k + 1) % 4];
            if ((p == a && q == b) || (p == b && q == a)) return e;
        }
    }
    return nullptr;
}

int cornerOf(const RegionElement* e, const RegionNode* n) {
    for (int k = 0; k < 4; ++k)
        if (e->nodes[k] == n) return k;
    return -1;
}

RegionNode* addNodeAt(const Point& p) {
    double xyz[3] = {p[0], p[1], 0};
    RegionNode* node = addRegionNode(xyz);
    if (!pavingRun().sizeGrid.values.empty()) assignNodeMeshSize(pavingRun().sizeGrid, node);
    return node;
}

// Taken from a two-node loop, so that a single edge is set up by the same routine as a whole
// front; only the row is added here.
FrontEdge edgeBetween(RegionNode* a, RegionNode* b, int32_t row) {
    FrontLoop one = makeFrontLoop({a, b});
    FrontEdge e = one.edges.front();
    e.row = row;
    return e;
}

}  // namespace

// Works on the joint Q between edges P-Q and Q-R. N1 and N2 are put on these two sides, the
// quadrilaterals behind are rebuilt round them, and the front then runs P, N1, Q, N2, R. Every
// refusal comes before the first node is made, so false leaves mesh and loop untouched.
bool makeLengthTransition(FrontLoop* loop, size_t edge, bool forward, size_t firstElement) {
    std::vector<FrontEdge>& edges = loop->edges;
    const size_t n = edges.size();
    // Going backward, Q is the given edge's start: edge 0 of 6 pairs edge 5 with edge 0.
    size_t first = forward ? edge : (edge + n - 1) % n;   // the edge ending at Q
    size_t second = (first + 1) % n;                       // the edge starting at Q
    // This looks at the edge across Q from the given one, not at the given edge.
    if (edges[forward ? second : first].transitionDone) return false;
    if (edges[first].row == 0 || edges[second].row == 0) return false;
    RegionNode* p = edges[first].nodeA;
    RegionNode* q = edges[first].nodeB;
    RegionNode* r = edges[second].nodeB;
    // A side with both ends fixed must not get a node between them.
    if (p->fixedMark && q->fixedMark) return false;
    if (q->fixedMark && r->fixedMark) return false;
    RegionElement* e1 = elementWithSide(p, q, firstElement);
    RegionElement* e2 = elementWithSide(q, r, firstElement);
    if (!e1 || !e2) return false;
    RegionNode* shared = nullptr;
    // Two different quadrilaterals must meet in a second node besides Q, which becomes the corner
    // opposite Q in the new one.
    if (e1 != e2) {
        for (int k = 0; k < 4; ++k)
            if (e1->nodes[k] != q && cornerOf(e2, e1->nodes[k]) >= 0) shared = e1->nodes[k];
        if (!shared) return false;
    }
    const Point pq = placeOf(q), pp = placeOf(p), pr = placeOf(r);
    // Each new node lies 0.4 of the way from Q to the far end, so a side of length 1 becomes 0.4
    // next to Q and 0.6 beyond.
    const Point n1 = {0.6 * pq[0] + 0.4 * pp[0], 0.6 * pq[1] + 0.4 * pp[1]};
    const Point n2 = {0.6 * pq[0] + 0.4 * pr[0], 0.6 * pq[1] + 0.4 * pr[1]};
    // The new shapes, on places, checked before a node is made.
    std::vector<std::array<Point, 4>> shapes;
    Point m{};
    RegionNode* x = nullptr;
    auto replaced = [&](const RegionElement* e, const RegionNode* from, const Point& to, const RegionNode* from2, const Point& to2) {
        std::array<Point, 4> s;
        for (int k = 0; k < 4; ++k)
            s[static_cast<size_t>(k)] = e->nodes[k] == from ? to : e->nodes[k] == from2 ? to2 : placeOf(e->nodes[k]);
        return s;
    };
    // One quadrilateral P, Q, R, X has both sides. With M halfway between Q and X it becomes
    // three: P, N1, M, X, then N1, M, N2, Q, then M, N2, R, X.
    if (e1 == e2) {
        for (int k = 0; k < 4; ++k)
            if (e1->nodes[k] != p && e1->nodes[k] != q && e1->nodes[k] != r) x = e1->nodes[k];
        if (!x) return false;
        const Point px = placeOf(x);
        m = {(pq[0] + px[0]) / 2, (pq[1] + px[1]) / 2};
        shapes.push_back(replaced(e1, q, n1, r, m));
        shapes.push_back({n1, m, n2, pq});
        shapes.push_back({m, n2, pr, px});
    } else {
        // Each old quadrilateral trades Q for its own new node, and the gap this opens between
        // them is filled by N1, shared, N2, Q.
        shapes.push_back(replaced(e1, q, n1, nullptr, {}));
        shapes.push_back(replaced(e2, q, n2, nullptr, {}));
        shapes.push_back({n1, placeOf(shared), n2, pq});
    }
    std::vector<bool> reversed;
    for (auto& s : shapes) {
        // Turned counterclockwise first, as convex needs it. The flag is kept so that quad can
        // turn the real nodes the same way; its node order must therefore match the shape's.
        bool back = twiceArea(s) < 0;
        if (back) std::reverse(s.begin(), s.end());
        if (!convex(s)) return false;
        reversed.push_back(back);
    }
    RegionNode* node1 = addNodeAt(n1);
    RegionNode* node2 = addNodeAt(n2);
    node1->cornerInserted = node2->cornerInserted = q->cornerInserted = 1;
    auto quad = [&](std::array<RegionNode*, 4> nodes, bool back) {
        if (back) std::reverse(nodes.begin(), nodes.end());
        RegionElement* e = createRegionElement(4);
        for (int k = 0; k < 4; ++k) e->nodes[k] = nodes[static_cast<size_t>(k)];
        appendRegionElement(e);
    };
    if (e1 == e2) {
        RegionNode* middle = addNodeAt(m);
        // The old element is changed in place and keeps its position in the list; only the
        // additional quadrilaterals are appended.
        e1->nodes[cornerOf(e1, q)] = node1;
        e1->nodes[cornerOf(e1, r)] = middle;
        quad({node1, middle, node2, q}, reversed[1]);
        quad({middle, node2, r, x}, reversed[2]);
    } else {
        e1->nodes[cornerOf(e1, q)] = node1;
        e2->nodes[cornerOf(e2, q)] = node2;
        quad({node1, shared, node2, q}, reversed[2]);
    }
    const int32_t row1 = edges[first].row, row2 = edges[second].row;
    FrontEdge a = edgeBetween(p, node1, row1), b = edgeBetween(node1, q, row1);
    FrontEdge c = edgeBetween(q, node2, row2), d = edgeBetween(node2, r, row2);
    // visited keeps the pass under way from choosing these edges again; transitionDone also holds
    // in later passes, as balanceFrontEdgeLengths clears only visited.
    for (FrontEdge* made : {&a, &b, &c, &d}) made->visited = made->transitionDone = 1;
    edges[first] = a, edges[second] = d;
    // When Q is the loop's first node, P-Q is the last edge, so the two middle edges go at the end
    // of the list; otherwise they go just before Q-R. Either way the order stays a, b, c, d round
    // the loop.
    if (second == 0) {
        edges.push_back(b), edges.push_back(c);
    } else {
        edges.insert(edges.begin() + static_cast<long>(second), {b, c});
    }
    return true;
}

int32_t balanceFrontEdgeLengths(FrontLoop* loop, size_t firstElement) {
    for (FrontEdge& e : loop->edges) e.visited = 0;
    int32_t made = 0;
    for (size_t j = 0; j < loop->edges.size(); ++j) {
        const size_t n = loop->edges.size();
        if (n < 4) break;
        // These references end when a transition inserts edges, so after the call the loop is read
        // afresh.
        const FrontEdge& r = loop->edges[(j + n - 1) % n];
        const FrontEdge& s = loop->edges[j];
        const FrontEdge& next = loop->edges[(j + 1) % n];
        double angle = computeFrontAngle(s.nodeA->coordinates, s.nodeB->coordinates, next.nodeB->coordinates);
        bool done = false;
        // Below 60 degrees the two edges of the corner are compared with each other. Otherwise
        // edge j is taken as the floor of a gap, and the edges on either side of it are compared,
        // provided their normals point against each other by more than 120 degrees.
        if (angle >= pi / 3) {
            double facing = r.inwardNormal[0] * next.inwardNormal[0] + r.inwardNormal[1] * next.inwardNormal[1];
            if (angle < 2.967 && facing < -0.5) {
                if (r.length < 0.5 * next.length && !next.visited)
                    done = makeLengthTransition(loop, (j + 1) % n, true, firstElement);
                else if (r.length > 2 * next.length && !r.visited)
                    done = makeLengthTransition(loop, j, false, firstElement);
            }
        } else if (s.length < 0.5 * next.length && !next.visited) {
            done = makeLengthTransition(loop, (j + 1) % n, true, firstElement);
        } else if (s.length > 2 * next.length && !s.visited) {
            done = makeLengthTransition(loop, (j + 1) % n, false, firstElement);
        }
        // A transition lengthens the loop by two, so one further edge is skipped; that step can
        // pass the end, hence the test before the mark is set.
        if (done) ++made, ++j;
        if (j < loop->edges.size()) loop->edges[j].visited = 1;
    }
    return made;
}
