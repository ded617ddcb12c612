// The triangle front mesher. Every triangle is checked against the front before it is
// made: counter-clockwise, no front edge across its new sides and no front node inside,
// so the front always bounds the unmeshed region exactly. A new node that would come too
// close to the front takes the front node there instead, which splits a loop or joins two.
#include "mesh/tria_paver.h"

#include "mesh/quad_paver.h"
#include "mesh/region_mesh_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr double pi = 3.14159265358979323846;
// A new node closer to a front node than this share of the size takes that node.
constexpr double snapRatio = 0.5;
// Relative tolerance of the orientation tests.
constexpr double orientationTolerance = 1e-12;

TriangleFrontRun theRun;

const double* at(const RegionNode* n) { return n->coordinates; }

double orient(const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double planeDistance(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

double regionAngle(const TriaFrontEdge* e) {
    // The tip of an interior line: the region lies all round it.
    if (e->start == e->next->end) return 2 * pi;
    return computeFrontAngle(at(e->start), at(e->end), at(e->next->end));
}

void updateEdge(TriaFrontEdge* e) {
    e->length = planeDistance(at(e->start), at(e->end));
    e->size = 0.5 * (e->start->targetSpacing + e->end->targetSpacing);
}

void updateAngle(TriaFrontEdge* e) { e->angle = regionAngle(e); }

void refresh(TriaFrontEdge* e) {
    updateEdge(e);
    updateAngle(e);
    updateAngle(e->previous);
}

void gridInsert(TriaFrontEdge* e);

TriaFrontEdge* makeEdge(RegionNode* a, RegionNode* b) {
    auto* e = new TriaFrontEdge{};
    e->start = a, e->end = b;
    theRun.ownedEdges.push_back(e);
    theRun.frontEdges.push_back(e);
    updateEdge(e);
    return e;
}

void link(TriaFrontEdge* from, TriaFrontEdge* to) {
    from->next = to;
    to->previous = from;
}

// The grid of front edges: every edge in each cell its box touches; entries of deleted
// or moved edges stay until the next rebuild and are told apart by the geometry tests.
void cellOf(double x, double y, int32_t* i, int32_t* j) {
    *i = std::clamp(static_cast<int32_t>(std::floor((x - theRun.gridOrigin[0]) / theRun.gridCell)), 0, theRun.gridColumns - 1);
    *j = std::clamp(static_cast<int32_t>(std::floor((y - theRun.gridOrigin[1]) / theRun.gridCell)), 0, theRun.gridRows - 1);
}

void gridInsert(TriaFrontEdge* e) {
    if (theRun.gridColumns == 0) return;
    int32_t i0, j0, i1, j1;
    cellOf(std::min(at(e->start)[0], at(e->end)[0]), std::min(at(e->start)[1], at(e->end)[1]), &i0, &j0);
    cellOf(std::max(at(e->start)[0], at(e->end)[0]), std::max(at(e->start)[1], at(e->end)[1]), &i1, &j1);
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) theRun.gridCells[static_cast<size_t>(j * theRun.gridColumns + i)].push_back(e);
}

void rebuildGrid() {
    TriangleFrontRun& run = theRun;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300}, sizes = 0;
    for (TriaFrontEdge* e : run.frontEdges) {
        for (const RegionNode* n : {e->start, e->end})
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], at(n)[k]), hi[k] = std::max(hi[k], at(n)[k]);
        sizes += e->length;
    }
    if (run.frontEdges.empty()) {
        run.gridColumns = run.gridRows = 0;
        run.gridCells.clear();
        return;
    }
    double cell = std::max(sizes / static_cast<double>(run.frontEdges.size()), 1e-12);
    // No more than about a million cells, however fine the front.
    while ((hi[0] - lo[0]) / cell * (hi[1] - lo[1]) / cell > 1e6) cell *= 2;
    run.gridOrigin[0] = lo[0], run.gridOrigin[1] = lo[1], run.gridCell = cell;
    run.gridColumns = static_cast<int32_t>((hi[0] - lo[0]) / cell) + 1;
    run.gridRows = static_cast<int32_t>((hi[1] - lo[1]) / cell) + 1;
    run.gridCells.assign(static_cast<size_t>(run.gridColumns) * static_cast<size_t>(run.gridRows), {});
    for (TriaFrontEdge* e : run.frontEdges) gridInsert(e);
}

// Calls f for every live front edge whose cells meet the box, once each; stops when f says so.
template <typename F> bool anyEdgeNear(double x0, double y0, double x1, double y1, F f) {
    TriangleFrontRun& run = theRun;
    if (run.gridColumns == 0) return false;
    int32_t stamp = ++run.stampCounter;
    int32_t i0, j0, i1, j1;
    cellOf(x0, y0, &i0, &j0);
    cellOf(x1, y1, &i1, &j1);
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i)
            for (TriaFrontEdge* e : run.gridCells[static_cast<size_t>(j * run.gridColumns + i)]) {
                if (e->deleted || e->stamp == stamp) continue;
                e->stamp = stamp;
                if (f(e)) return true;
            }
    return false;
}

// The closed segments p-q and r-s meet (collinear overlaps included).
bool segmentsMeet(const double* p, const double* q, const double* r, const double* s) {
    double scale = planeDistance(p, q) * planeDistance(r, s) * orientationTolerance;
    double d1 = orient(p, q, r), d2 = orient(p, q, s), d3 = orient(r, s, p), d4 = orient(r, s, q);
    if ((d1 > scale && d2 > scale) || (d1 < -scale && d2 < -scale)) return false;
    if ((d3 > scale && d4 > scale) || (d3 < -scale && d4 < -scale)) return false;
    if (std::fabs(d1) <= scale && std::fabs(d2) <= scale) {
        double dx = q[0] - p[0], dy = q[1] - p[1], l2 = dx * dx + dy * dy;
        double tr = ((r[0] - p[0]) * dx + (r[1] - p[1]) * dy) / l2, ts = ((s[0] - p[0]) * dx + (s[1] - p[1]) * dy) / l2;
        return std::max(tr, ts) >= 0 && std::min(tr, ts) <= 1;
    }
    return true;
}

// A front edge other than those at a or b meets the segment a-b.
bool segmentHitsFront(const RegionNode* a, const RegionNode* b) {
    const double* p = at(a);
    const double* q = at(b);
    return anyEdgeNear(std::min(p[0], q[0]), std::min(p[1], q[1]), std::max(p[0], q[0]), std::max(p[1], q[1]), [&](TriaFrontEdge* e) {
        if (e->start == a || e->start == b || e->end == a || e->end == b) return false;
        return segmentsMeet(p, q, at(e->start), at(e->end));
    });
}

// A front node other than a, b, c lies in the triangle or on its sides.
bool frontNodeInTriangle(const RegionNode* a, const RegionNode* b, const RegionNode* c) {
    const double* p = at(a);
    const double* q = at(b);
    const double* r = at(c);
    double twice = orient(p, q, r);
    double lo[2] = {std::min({p[0], q[0], r[0]}), std::min({p[1], q[1], r[1]})};
    double hi[2] = {std::max({p[0], q[0], r[0]}), std::max({p[1], q[1], r[1]})};
    return anyEdgeNear(lo[0], lo[1], hi[0], hi[1], [&](TriaFrontEdge* e) {
        for (const RegionNode* n : {e->start, e->end}) {
            if (n == a || n == b || n == c) continue;
            const double* x = at(n);
            double tol = -orientationTolerance * std::fabs(twice);
            if (orient(p, q, x) >= tol * 1e3 && orient(q, r, x) >= tol * 1e3 && orient(r, p, x) >= tol * 1e3) return true;
        }
        return false;
    });
}

// The triangle lies in the unmeshed region: counter-clockwise, its sides other than
// front edges clear of the front, and no front node in it.
bool isTriangleClear(const RegionNode* a, const RegionNode* b, const RegionNode* c, bool abIsFront, bool bcIsFront, bool caIsFront) {
    double ab = planeDistance(at(a), at(b)), bc = planeDistance(at(b), at(c)), ca = planeDistance(at(c), at(a));
    double longest = std::max({ab, bc, ca});
    if (!(orient(at(a), at(b), at(c)) > 1e-9 * longest * longest)) return false;
    if (!abIsFront && segmentHitsFront(a, b)) return false;
    if (!bcIsFront && segmentHitsFront(b, c)) return false;
    if (!caIsFront && segmentHitsFront(c, a)) return false;
    return !frontNodeInTriangle(a, b, c);
}

RegionElement* addTriangle(RegionNode* a, RegionNode* b, RegionNode* c) {
    RegionElement* t = createRegionElement(3);
    t->nodes[0] = a, t->nodes[1] = b, t->nodes[2] = c;
    theRun.triangles.push_back(t);
    theRun.frontChanged = 1;
    return t;
}

RegionNode* makeNode(const double* p) {
    double xyz[3] = {p[0], p[1], 0};
    RegionNode* n = createRegionNode(xyz);
    n->fixedMark = 0;
    n->targetSpacing = triangleFrontSizeAt(xyz);
    theRun.madeNodes.push_back(n);
    return n;
}

void dropLastNode(RegionNode* n) {
    if (!theRun.madeNodes.empty() && theRun.madeNodes.back() == n) theRun.madeNodes.pop_back();
}

// Closes the corner at the end of e: the triangle (e start, e end, next end); e then
// runs to the next edge's end.
bool closeCorner(TriaFrontEdge* e) {
    TriaFrontEdge* n = e->next;
    if (e->start == n->end || n->deleted || e->deleted) return false;
    if (!isTriangleClear(e->start, e->end, n->end, true, true, false)) return false;
    addTriangle(e->start, e->end, n->end);
    e->end = n->end;
    link(e, n->next);
    n->deleted = 1;
    refresh(e);
    gridInsert(e);
    return true;
}

// The occurrence of node q on the front whose region wedge holds the directions to a and b.
TriaFrontEdge* wedgeAt(const RegionNode* q, const RegionNode* a, const RegionNode* b) {
    TriaFrontEdge* found = nullptr;
    const double* o = at(q);
    anyEdgeNear(o[0], o[1], o[0], o[1], [&](TriaFrontEdge* x) {
        if (x->end != q) return false;
        const double* c = at(x->next->end);
        double ux = c[0] - o[0], uy = c[1] - o[1];
        for (const RegionNode* d : {a, b}) {
            double dx = at(d)[0] - o[0], dy = at(d)[1] - o[1];
            double phi = std::atan2(ux * dy - uy * dx, ux * dx + uy * dy);
            if (phi < 0) phi += 2 * pi;
            if (!(phi > 0 && phi < x->angle)) return false;
        }
        found = x;
        return true;
    });
    return found;
}

// The triangle on e with a front node q as its apex: e runs to q and on along q's front,
// and a new edge runs from q to e's end; the loop splits at q, or two loops join there.
bool attachToFrontNode(TriaFrontEdge* e, RegionNode* q) {
    if (q == e->start || q == e->end) return false;
    if (q == e->next->end) return closeCorner(e);
    if (q == e->previous->start) return closeCorner(e->previous);
    TriaFrontEdge* x = wedgeAt(q, e->start, e->end);
    if (!x || !isTriangleClear(e->start, e->end, q, true, false, false)) return false;
    TriaFrontEdge* afterE = e->next;
    TriaFrontEdge* afterX = x->next;
    addTriangle(e->start, e->end, q);
    TriaFrontEdge* r = makeEdge(q, e->end);
    e->end = q;
    link(e, afterX);
    link(x, r);
    link(r, afterE);
    updateEdge(e);
    for (TriaFrontEdge* f : {e, x, r}) updateAngle(f);
    updateAngle(e->previous);
    gridInsert(e);
    gridInsert(r);
    return true;
}

// The front node nearest to p within the radius, a and b aside.
RegionNode* nearestFrontNode(const double* p, double radius, const RegionNode* a, const RegionNode* b, double* distance) {
    RegionNode* best = nullptr;
    double bestDistance = radius;
    anyEdgeNear(p[0] - radius, p[1] - radius, p[0] + radius, p[1] + radius, [&](TriaFrontEdge* e) {
        RegionNode* n = e->end;
        if (n != a && n != b) {
            double d = planeDistance(p, at(n));
            if (d < bestDistance) bestDistance = d, best = n;
        }
        return false;
    });
    if (distance) *distance = bestDistance;
    return best;
}

// No front edge away from a and b comes within the distance of p.
bool isClearOfFrontEdges(const double* p, double clearance, const RegionNode* a, const RegionNode* b) {
    return !anyEdgeNear(p[0] - clearance, p[1] - clearance, p[0] + clearance, p[1] + clearance, [&](TriaFrontEdge* e) {
        if (e->start == a || e->start == b || e->end == a || e->end == b) return false;
        const double* s = at(e->start);
        const double* t = at(e->end);
        double dx = t[0] - s[0], dy = t[1] - s[1], l2 = dx * dx + dy * dy;
        double u = l2 > 0 ? std::clamp(((p[0] - s[0]) * dx + (p[1] - s[1]) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(p[0] - s[0] - u * dx, p[1] - s[1] - u * dy) < clearance;
    });
}

// A new node in front of every edge whose both ends are flat enough, or the front node
// the new node would crowd.
void insertFrontCandidateNodes() {
    TriangleFrontRun& run = theRun;
    for (TriaFrontEdge* e : run.frontEdges) e->endAngle = e->angle, e->startAngle = e->previous->angle, e->processed = 0;
    std::vector<TriaFrontEdge*> edges = run.frontEdges;
    for (size_t i = edges.size(); i-- > 0;) {
        TriaFrontEdge* e = edges[i];
        if (e->deleted || e->start == e->next->end) continue;
        if (!(e->startAngle > triaFlatAngle && e->endAngle > triaFlatAngle)) continue;
        if (countFrontLoopEdges(e) <= 6) continue;
        double apex[2];
        computeTriangleApex(e, apex);
        double s = 0.5 * (planeDistance(apex, at(e->start)) + planeDistance(apex, at(e->end)));
        RegionNode* q = nearestFrontNode(apex, snapRatio * s * run.growFactor, e->start, e->end, nullptr);
        if (q && attachToFrontNode(e, q)) continue;
        if (q) continue;
        if (!isClearOfFrontEdges(apex, 0.4 * s * run.shrinkFactor, e->start, e->end)) continue;
        RegionNode* p = makeNode(apex);
        if (!isTriangleClear(e->start, e->end, p, true, false, false)) {
            dropLastNode(p);
            continue;
        }
        addTriangle(e->start, e->end, p);
        TriaFrontEdge* r = makeEdge(p, e->end);
        link(r, e->next);
        link(e, r);
        e->end = p;
        updateEdge(e);
        updateAngle(e->previous), updateAngle(e), updateAngle(r);
        gridInsert(e);
        gridInsert(r);
    }
}

// The corner at the end of e closed by two triangles over a new node in the middle of
// the side one triangle would leave.
bool splitLongCorner(TriaFrontEdge* e) {
    TriaFrontEdge* n = e->next;
    if (e->start == n->end || n->deleted || e->deleted) return false;
    const double* a = at(e->start);
    const double* c = at(n->end);
    double middle[3] = {0.5 * (a[0] + c[0]), 0.5 * (a[1] + c[1]), 0};
    double s = triangleFrontSizeAt(middle);
    if (nearestFrontNode(middle, snapRatio * s, e->start, n->end, nullptr)) return false;
    RegionNode* m = makeNode(middle);
    if (!isTriangleClear(e->start, e->end, m, true, false, false) || !isTriangleClear(e->end, n->end, m, true, false, false) ||
        segmentHitsFront(e->end, m)) {
        dropLastNode(m);
        return false;
    }
    addTriangle(e->start, e->end, m);
    addTriangle(e->end, n->end, m);
    ++theRun.cycleSplitNodes;
    e->end = m;
    n->start = m;
    updateEdge(e), updateEdge(n);
    updateAngle(e->previous), updateAngle(e), updateAngle(n);
    gridInsert(e), gridInsert(n);
    return true;
}

// One triangle over every corner sharper than the right angle, the sharpest first.
void closeSmallFrontAngles() {
    TriangleFrontRun& run = theRun;
    double limit = triaRightAngle * run.growFactor;
    std::vector<TriaFrontEdge*> sharp;
    for (TriaFrontEdge* e : run.frontEdges) {
        e->processed = e->splitMark = 0;
        if (!e->deleted && e->angle < limit && e->start != e->next->end) sharp.push_back(e);
    }
    // A front growing outward, round a hole, spreads its rows: one triangle per corner
    // would leave ever longer sides. Along every loop the closing sides' excess over the
    // size is summed, and a corner whose side is long gets a node once the sum passes half
    // a size, so the new nodes come a few at a time along the loop, not a row at once.
    for (TriaFrontEdge* first : run.frontEdges) {
        if (first->processed || first->deleted) continue;
        double excess = 0;
        TriaFrontEdge* x = first;
        do {
            x->processed = 1;
            TriaFrontEdge* n = x->next;
            if (x->angle < limit && x->start != n->end) {
                const double* a = at(x->start);
                const double* c = at(n->end);
                double middle[3] = {0.5 * (a[0] + c[0]), 0.5 * (a[1] + c[1]), 0};
                double ratio = planeDistance(a, c) / triangleFrontSizeAt(middle);
                excess = std::max(0.0, excess + ratio - 1);
                if ((excess >= 0.5 && ratio > triaSplitSideRatio) || ratio > triaLongSideRatio) x->splitMark = 1, excess -= 1;
            }
            x = n;
        } while (x != first);
    }
    std::stable_sort(sharp.begin(), sharp.end(), [](const TriaFrontEdge* a, const TriaFrontEdge* b) { return a->angle < b->angle; });
    for (TriaFrontEdge* e : sharp)
        if (!e->deleted && e->angle < limit && e->start != e->next->end && countFrontLoopEdges(e) > 3 && !(e->splitMark && splitLongCorner(e)))
            closeCorner(e);
    removeDeletedFrontEdges();
}

// A node and two triangles over every corner between the right angle and 135 degrees.
void splitWideFrontAngles() {
    TriangleFrontRun& run = theRun;
    for (TriaFrontEdge* e : run.frontEdges) e->processed = 0;
    std::vector<TriaFrontEdge*> edges = run.frontEdges;
    for (TriaFrontEdge* e : edges) {
        TriaFrontEdge* n = e->next;
        if (e->deleted || e->processed || n->processed || e->start == n->end) continue;
        if (!(e->angle > triaRightAngle * run.growFactor && e->angle < triaWideAngle)) continue;
        if (countFrontLoopEdges(e) <= 6) continue;
        double p[2];
        computeWideAngleNode(e->start, e->end, n->end, e->angle, p);
        double s = 0.5 * (e->start->targetSpacing + n->end->targetSpacing);
        if (nearestFrontNode(p, snapRatio * s * run.shrinkFactor, e->end, nullptr, nullptr)) continue;
        if (!isClearOfFrontEdges(p, 0.4 * s * run.shrinkFactor, e->end, nullptr)) continue;
        RegionNode* node = makeNode(p);
        if (!isTriangleClear(e->start, e->end, node, true, false, false) || !isTriangleClear(e->end, n->end, node, true, false, false) ||
            segmentHitsFront(e->end, node)) {
            dropLastNode(node);
            continue;
        }
        addTriangle(e->start, e->end, node);
        addTriangle(e->end, n->end, node);
        e->end = node;
        n->start = node;
        updateEdge(e), updateEdge(n);
        updateAngle(e->previous), updateAngle(e), updateAngle(n);
        gridInsert(e), gridInsert(n);
        e->processed = n->processed = 1;
    }
}

// An interior line's tip left with nothing on either side: the edge out and back goes.
void zipFrontSpikes() {
    for (TriaFrontEdge* e : theRun.frontEdges) {
        TriaFrontEdge* n = e->next;
        if (e->deleted || n->deleted || n == e || e->start != n->end || n->next == e) continue;
        if (e->angle > 1e-9 && e->angle < 2 * pi - 1e-9) continue;
        if (e->angle > pi) continue;
        e->deleted = n->deleted = 1;
        link(e->previous, n->next);
        updateAngle(e->previous);
        theRun.frontChanged = 1;
    }
    removeDeletedFrontEdges();
}

// After a cycle without change: the edges take the nearest front node they may reach,
// which splits a loop in two or joins two loops.
void splitStalledFrontLoops() {
    TriangleFrontRun& run = theRun;
    std::vector<TriaFrontEdge*> edges = run.frontEdges;
    for (TriaFrontEdge* e : edges) {
        if (e->deleted || e->start == e->next->end) continue;
        double mid[2] = {0.5 * (at(e->start)[0] + at(e->end)[0]), 0.5 * (at(e->start)[1] + at(e->end)[1])};
        double reach = triaReachRatio * std::max(e->size, e->length) * run.growFactor;
        // Every front node within reach, nearest first, until one admits the triangle.
        std::vector<std::pair<double, RegionNode*>> near;
        anyEdgeNear(mid[0] - reach, mid[1] - reach, mid[0] + reach, mid[1] + reach, [&](TriaFrontEdge* x) {
            double d = planeDistance(mid, at(x->end));
            if (d < reach && x->end != e->start && x->end != e->end) near.emplace_back(d, x->end);
            return false;
        });
        std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [d, q] : near)
            if (orient(at(e->start), at(e->end), at(q)) > 0 && attachToFrontNode(e, q)) break;
    }
    removeDeletedFrontEdges();
}

// Interior angles of a polygon of nodes.
std::vector<double> polygonAngles(RegionNode* const* nodes, int32_t n) {
    std::vector<double> angles(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        angles[static_cast<size_t>(i)] = computeFrontAngle(at(nodes[(i + n - 1) % n]), at(nodes[i]), at(nodes[(i + 1) % n]));
    return angles;
}

struct PolygonFill {
    std::vector<std::array<RegionNode*, 3>> triangles;
    RegionNode* centre = nullptr;
};

void fillQuadrilateral(RegionNode* const* v, PolygonFill* f) {
    if (planeDistance(at(v[0]), at(v[2])) >= planeDistance(at(v[1]), at(v[3]))) {
        f->triangles.push_back({v[0], v[1], v[3]});
        f->triangles.push_back({v[1], v[2], v[3]});
    } else {
        f->triangles.push_back({v[0], v[1], v[2]});
        f->triangles.push_back({v[0], v[2], v[3]});
    }
}

// The widest corner d, the node c across from it nearest its bisector, and whether the
// diagonal d-c is long for the size at its middle (then the middle is new and the
// polygon is fanned round it).
struct Diagonal {
    int32_t d = 0, c = 0;
    bool longOne = false;
};

Diagonal findDiagonal(RegionNode* const* v, int32_t n, const std::vector<double>& angles) {
    Diagonal g;
    double widest = -1e29;
    for (int32_t i = 0; i < n; ++i)
        if (angles[static_cast<size_t>(i)] > widest) widest = angles[static_cast<size_t>(i)], g.d = i;
    const double* o = at(v[g.d]);
    const double* after = at(v[(g.d + 1) % n]);
    const double* before = at(v[(g.d + n - 1) % n]);
    double u1[2] = {after[0] - o[0], after[1] - o[1]}, u2[2] = {before[0] - o[0], before[1] - o[1]};
    double l1 = std::hypot(u1[0], u1[1]), l2 = std::hypot(u2[0], u2[1]);
    double f[2] = {u1[0] / l1 + u2[0] / l2, u1[1] / l1 + u2[1] / l2};
    double lf = std::hypot(f[0], f[1]);
    if (lf < 1e-29) f[0] = -u2[1] / l2, f[1] = u2[0] / l2, lf = 1;
    // A straight corner: the perpendicular on the polygon's side (the region lies left of the sides).
    f[0] /= lf, f[1] /= lf;
    double bestDistance = 1e29;
    for (int32_t k = 2; k <= n - 2; ++k) {
        int32_t i = (g.d + k) % n;
        double dx = at(v[i])[0] - o[0], dy = at(v[i])[1] - o[1];
        double distance = std::fabs(dx * f[1] - dy * f[0]);
        if (distance < bestDistance) bestDistance = distance, g.c = i;
    }
    double middle[3] = {0.5 * (o[0] + at(v[g.c])[0]), 0.5 * (o[1] + at(v[g.c])[1]), 0};
    g.longOne = planeDistance(o, at(v[g.c])) >= 1.5 * triangleFrontSizeAt(middle);
    return g;
}

void fan(RegionNode* const* v, int32_t n, const Diagonal& g, PolygonFill* f) {
    double middle[3] = {0.5 * (at(v[g.d])[0] + at(v[g.c])[0]), 0.5 * (at(v[g.d])[1] + at(v[g.c])[1]), 0};
    f->centre = createRegionNode(middle);
    for (int32_t h = 0; h < n; ++h) f->triangles.push_back({f->centre, v[h], v[(h + 1) % n]});
}

void fillPentagon(RegionNode* const* v, PolygonFill* f);

int32_t sharpestCorner(const std::vector<double>& angles, double* smallest) {
    int32_t e = 0;
    *smallest = 1e29;
    for (size_t i = 0; i < angles.size(); ++i)
        if (angles[i] < *smallest) *smallest = angles[i], e = static_cast<int32_t>(i);
    return e;
}

void fillPentagon(RegionNode* const* v, PolygonFill* f) {
    auto node = [&](int32_t i) { return v[((i % 5) + 5) % 5]; };
    std::vector<double> angles = polygonAngles(v, 5);
    double smallest;
    int32_t e = sharpestCorner(angles, &smallest);
    if (smallest < 1.309) {
        f->triangles.push_back({node(e), node(e + 1), node(e + 4)});
        RegionNode* rest[4] = {node(e + 1), node(e + 2), node(e + 3), node(e + 4)};
        fillQuadrilateral(rest, f);
        return;
    }
    Diagonal g = findDiagonal(v, 5, angles);
    if (g.longOne) return fan(v, 5, g, f);
    int32_t d = g.d, u = ((g.c - g.d) % 5 + 5) % 5;
    if (u == 2) {
        f->triangles.push_back({node(d), node(d + 1), node(d + 2)});
        RegionNode* rest[4] = {node(d), node(d + 2), node(d + 3), node(d + 4)};
        fillQuadrilateral(rest, f);
    } else {
        f->triangles.push_back({node(d), node(d + 3), node(d + 4)});
        RegionNode* rest[4] = {node(d), node(d + 1), node(d + 2), node(d + 3)};
        fillQuadrilateral(rest, f);
    }
}

void fillHexagon(RegionNode* const* v, PolygonFill* f) {
    auto node = [&](int32_t i) { return v[((i % 6) + 6) % 6]; };
    std::vector<double> angles = polygonAngles(v, 6);
    double smallest;
    int32_t e = sharpestCorner(angles, &smallest);
    if (smallest < 1.309) {
        f->triangles.push_back({node(e), node(e + 1), node(e + 5)});
        RegionNode* rest[5] = {node(e + 1), node(e + 2), node(e + 3), node(e + 4), node(e + 5)};
        fillPentagon(rest, f);
        return;
    }
    Diagonal g = findDiagonal(v, 6, angles);
    int32_t d = g.d, u = ((g.c - g.d) % 6 + 6) % 6;
    if (u == 3) {
        if (g.longOne) return fan(v, 6, g, f);
        RegionNode* first[4] = {node(d), node(d + 1), node(d + 2), node(d + 3)};
        RegionNode* second[4] = {node(d), node(d + 3), node(d + 4), node(d + 5)};
        fillQuadrilateral(first, f);
        fillQuadrilateral(second, f);
    } else if (u == 2) {
        f->triangles.push_back({node(d), node(d + 1), node(d + 2)});
        RegionNode* rest[5] = {node(d), node(d + 2), node(d + 3), node(d + 4), node(d + 5)};
        fillPentagon(rest, f);
    } else {
        f->triangles.push_back({node(d), node(d + 4), node(d + 5)});
        RegionNode* rest[5] = {node(d), node(d + 1), node(d + 2), node(d + 3), node(d + 4)};
        fillPentagon(rest, f);
    }
}

// The loop's nodes from the edge's start, or empty when the loop is longer than six.
std::vector<RegionNode*> loopNodes(TriaFrontEdge* e) {
    std::vector<RegionNode*> nodes;
    TriaFrontEdge* x = e;
    do {
        nodes.push_back(x->start);
        x = x->next;
    } while (x != e && nodes.size() <= 6);
    if (x != e) nodes.clear();
    return nodes;
}

// No other front node lies inside the small loop (a hole it would cover).
bool loopEnclosesNoFrontNode(const std::vector<RegionNode*>& nodes) {
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (RegionNode* n : nodes)
        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], at(n)[k]), hi[k] = std::max(hi[k], at(n)[k]);
    return !anyEdgeNear(lo[0], lo[1], hi[0], hi[1], [&](TriaFrontEdge* e) {
        if (std::find(nodes.begin(), nodes.end(), e->start) != nodes.end()) return false;
        const double* p = at(e->start);
        bool inside = false;
        for (size_t i = 0, j = nodes.size() - 1; i < nodes.size(); j = i++) {
            const double* a = at(nodes[i]);
            const double* b = at(nodes[j]);
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
        }
        return inside;
    });
}

bool commitFill(const PolygonFill& f) {
    for (const auto& t : f.triangles) {
        double ab = planeDistance(at(t[0]), at(t[1])), bc = planeDistance(at(t[1]), at(t[2])), ca = planeDistance(at(t[2]), at(t[0]));
        double longest = std::max({ab, bc, ca});
        if (!(orient(at(t[0]), at(t[1]), at(t[2])) > 1e-9 * longest * longest)) return false;
    }
    if (f.centre) {
        f.centre->fixedMark = 0;
        f.centre->targetSpacing = triangleFrontSizeAt(f.centre->coordinates);
        theRun.madeNodes.push_back(f.centre);
    }
    for (const auto& t : f.triangles) addTriangle(t[0], t[1], t[2]);
    return true;
}

double sizeAtIdw(const double* p) {
    // Equal boundary sizes give that size everywhere, without the sum.
    if (theRun.uniformSize > 0) return theRun.uniformSize;
    if (!theRun.sizeGrid.values.empty()) return interpolateMeshSize(theRun.sizeGrid, p);
    double weights = 0, sum = 0;
    for (const RegionNode* n : theRun.sizeNodes) {
        double d2 = (n->coordinates[0] - p[0]) * (n->coordinates[0] - p[0]) + (n->coordinates[1] - p[1]) * (n->coordinates[1] - p[1]);
        if (d2 <= 0) return n->targetSpacing;
        double w = 1 / d2;
        weights += w, sum += w * n->targetSpacing;
    }
    return weights > 0 ? sum / weights : 1;
}

}  // namespace

TriangleFrontRun& triangleFrontRun() { return theRun; }

double triangleFrontSizeAt(const double* point) { return sizeAtIdw(point); }

void computeTriangleApex(const TriaFrontEdge* edge, double* apex) {
    const double* a = at(edge->start);
    const double* b = at(edge->end);
    double c[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
    double l = planeDistance(a, b);
    double n[2] = {-(b[1] - a[1]) / l, (b[0] - a[0]) / l};
    double s1 = triaApexHeight * triangleFrontSizeAt(c);
    double p1[2] = {c[0] + 0.3 * s1 * n[0], c[1] + 0.3 * s1 * n[1]};
    double s2 = triaApexHeight * triangleFrontSizeAt(p1);
    double p2[2] = {c[0] + 0.3 * s2 * n[0], c[1] + 0.3 * s2 * n[1]};
    double s3 = std::min(triaApexHeight * triangleFrontSizeAt(p2), 1.5 * s1);
    apex[0] = c[0] + s3 * n[0], apex[1] = c[1] + s3 * n[1];
}

void computeWideAngleNode(const RegionNode* a, const RegionNode* b, const RegionNode* c, double angle, double* p) {
    double s = 0.5 * (a->targetSpacing + c->targetSpacing);
    double u1[2] = {at(a)[0] - at(b)[0], at(a)[1] - at(b)[1]}, u2[2] = {at(c)[0] - at(b)[0], at(c)[1] - at(b)[1]};
    double l1 = std::hypot(u1[0], u1[1]), l2 = std::hypot(u2[0], u2[1]);
    double w[2] = {u1[0] / l1 + u2[0] / l2, u1[1] / l1 + u2[1] / l2};
    double lw = std::hypot(w[0], w[1]);
    double h = std::cos(angle * 0.5) * s * 2.0;
    p[0] = at(b)[0] + h * w[0] / lw, p[1] = at(b)[1] + h * w[1] / lw;
}

int32_t countFrontLoopEdges(const TriaFrontEdge* edge) {
    int32_t count = 0;
    const TriaFrontEdge* x = edge;
    do {
        ++count;
        x = x->next;
    } while (x != edge && count < 1000000);
    return count;
}

int32_t removeDeletedFrontEdges() {
    std::vector<TriaFrontEdge*>& edges = theRun.frontEdges;
    edges.erase(std::remove_if(edges.begin(), edges.end(), [](const TriaFrontEdge* e) { return e->deleted != 0; }), edges.end());
    return static_cast<int32_t>(edges.size());
}

bool fillSmallPolygon(RegionNode* const* nodes, int32_t count) {
    PolygonFill f;
    switch (count) {
    case 2: return true;
    case 3: f.triangles.push_back({nodes[0], nodes[1], nodes[2]}); break;
    case 4: fillQuadrilateral(nodes, &f); break;
    case 5: fillPentagon(nodes, &f); break;
    case 6: fillHexagon(nodes, &f); break;
    default: return false;
    }
    return commitFill(f);
}

bool fillClosableFrontLoops() {
    TriangleFrontRun& run = theRun;
    if (run.frontEdges.empty()) return true;
    for (TriaFrontEdge* e : run.frontEdges) e->processed = 0;
    bool filled = false;
    for (TriaFrontEdge* e : run.frontEdges) {
        if (e->processed || e->deleted) continue;
        std::vector<RegionNode*> nodes = loopNodes(e);
        if (nodes.empty()) {
            TriaFrontEdge* x = e;
            do x->processed = 1, x = x->next;
            while (x != e);
            continue;
        }
        bool closed = nodes.size() == 2;
        if (!closed && loopEnclosesNoFrontNode(nodes)) closed = fillSmallPolygon(nodes.data(), static_cast<int32_t>(nodes.size()));
        TriaFrontEdge* x = e;
        do {
            x->processed = 1;
            if (closed) x->deleted = 1;
            x = x->next;
        } while (x != e);
        filled = filled || closed;
    }
    if (filled) {
        run.frontChanged = 1;
        removeDeletedFrontEdges();
    }
    return run.frontEdges.empty();
}

void advanceTriangleFront() {
    rebuildGrid();
    insertFrontCandidateNodes();
    closeSmallFrontAngles();
    splitWideFrontAngles();
    removeDeletedFrontEdges();
    zipFrontSpikes();
    closeSmallFrontAngles();
    if (!theRun.frontChanged) splitStalledFrontLoops();
}

void releaseTriangleFront() {
    TriangleFrontRun& run = theRun;
    for (TriaFrontEdge* e : run.ownedEdges) delete e;
    run.ownedEdges.clear();
    run.frontEdges.clear();
    run.triangles.clear();
    run.madeNodes.clear();
    run.sizeNodes.clear();
    run.uniformSize = 0;
    freeMeshSizeGrid(&run.sizeGrid);
    run.gridCells.clear();
    run.gridColumns = run.gridRows = 0;
}

bool runTriangleFrontCycles(const std::vector<std::vector<RegionNode*>>& loops) {
    TriangleFrontRun& run = theRun;
    releaseTriangleFront();
    run.frontChanged = run.frontRelaxed = run.cycleLimitReached = 0;
    run.growFactor = run.shrinkFactor = 1;
    run.cycles = run.growingCycles = 0;
    // The fixed mark counts the front edges ending at a node; every node's size is the
    // mean length of its edges.
    for (const auto& loop : loops)
        for (RegionNode* n : loop) n->fixedMark = 0, n->targetSpacing = 0, n->workCount = 0;
    size_t total = 0;
    for (const auto& loop : loops) {
        if (loop.size() < 2) continue;
        TriaFrontEdge* first = nullptr;
        TriaFrontEdge* last = nullptr;
        for (size_t i = 0; i < loop.size(); ++i) {
            TriaFrontEdge* e = makeEdge(loop[i], loop[(i + 1) % loop.size()]);
            if (!(e->length >= smallestFrontDensity)) {
                reportNotice("Improperly assigned mesh density");
                releaseTriangleFront();
                return false;
            }
            if (first) link(last, e);
            else first = e;
            last = e;
            ++e->end->fixedMark;
            e->start->targetSpacing += 0.5 * e->length, e->end->targetSpacing += 0.5 * e->length;
            ++e->start->workCount, ++e->end->workCount;
        }
        link(last, first);
        total += loop.size();
    }
    for (TriaFrontEdge* e : run.frontEdges) {
        for (RegionNode* n : {e->start, e->end})
            if (n->workCount > 0) {
                n->targetSpacing = 2 * n->targetSpacing / n->workCount;
                n->workCount = -n->workCount;
                run.sizeNodes.push_back(n);
            }
    }
    for (RegionNode* n : run.sizeNodes) n->workCount = 0;
    run.uniformSize = 0;
    if (!run.sizeNodes.empty()) {
        auto [least, most] = std::minmax_element(run.sizeNodes.begin(), run.sizeNodes.end(),
                                                 [](const RegionNode* a, const RegionNode* b) { return a->targetSpacing < b->targetSpacing; });
        if ((*most)->targetSpacing - (*least)->targetSpacing <= 1e-12 * (*most)->targetSpacing) run.uniformSize = (*most)->targetSpacing;
    }
    if (run.useSizeGrid && run.uniformSize == 0) {
        // The grid gives the boundary nodes the same mean lengths; it keeps the counts clear.
        buildMeshSizeGrid(&run.sizeGrid, loops, true, 1);
        for (RegionNode* n : run.sizeNodes) n->workCount = 0;
    }
    for (TriaFrontEdge* e : run.frontEdges) updateEdge(e);
    for (TriaFrontEdge* e : run.frontEdges) updateAngle(e);
    int32_t cycleLimit = run.cycleLimit > 0 ? run.cycleLimit : 100 + 4 * static_cast<int32_t>(total);
    size_t previousCount = run.frontEdges.size();
    for (;;) {
        run.frontChanged = 0;
        run.cycleSplitNodes = 0;
        advanceTriangleFront();
        bool empty = fillClosableFrontLoops();
        if (empty) break;
        if (!run.frontChanged) {
            run.growFactor *= 1.1, run.shrinkFactor /= 1.1;
            run.frontRelaxed = 1;
        }
        // The nodes put into a widening front keep its spacing; they are not a stall.
        run.growingCycles = run.frontEdges.size() > previousCount + static_cast<size_t>(run.cycleSplitNodes) ? run.growingCycles + 1 : 0;
        previousCount = run.frontEdges.size();
        if (run.growingCycles >= run.growingCycleLimit) return false;
        if (++run.cycles >= cycleLimit) {
            run.cycleLimitReached = 1;
            reportNotice("The triangle front did not close.");
            return false;
        }
    }
    improveTriangleMesh();
    return true;
}

bool meshRegionWithTriangles(const std::vector<std::vector<RegionNode*>>& loops) {
    bool closed = runTriangleFrontCycles(loops);
    TriangleFrontRun& run = theRun;
    if (closed) {
        for (RegionElement* t : run.triangles) appendRegionElement(t);
        for (RegionNode* n : run.madeNodes) {
            regionMeshLists.nodeTable.push_back(n);
            n->tableIndex = static_cast<int32_t>(regionMeshLists.nodeTable.size()) - 1;
        }
    }
    releaseTriangleFront();
    return closed;
}

// The improvement of the run's triangles. Nodes with fixedMark set never move or go; a
// smoothing move or a swap that would turn a triangle over is not made.
namespace {

using Incidence = std::unordered_map<RegionNode*, std::vector<RegionElement*>>;

Incidence buildIncidence() {
    Incidence at;
    for (RegionElement* t : theRun.triangles)
        for (int k = 0; k < 3; ++k) at[t->nodes[k]].push_back(t);
    return at;
}

bool isPositive(const RegionElement* t) {
    const double* a = at(t->nodes[0]);
    const double* b = at(t->nodes[1]);
    const double* c = at(t->nodes[2]);
    double ab = planeDistance(a, b), bc = planeDistance(b, c), ca = planeDistance(c, a);
    double longest = std::max({ab, bc, ca});
    return orient(a, b, c) > 1e-9 * longest * longest;
}

bool isFree(const RegionNode* n) { return n->fixedMark == 0; }

// The triangle turned so that the node comes last: (a, b, n).
void ringPair(const RegionElement* t, const RegionNode* n, RegionNode** a, RegionNode** b) {
    int k = t->nodes[0] == n ? 0 : t->nodes[1] == n ? 1 : 2;
    *a = t->nodes[(k + 1) % 3], *b = t->nodes[(k + 2) % 3];
}

// The nodes round n in counter-clockwise order, from the border when n lies on it;
// empty when its triangles do not form one fan.
std::vector<RegionNode*> orderedRing(const RegionNode* n, const std::vector<RegionElement*>& fanTriangles, bool* closed) {
    std::unordered_map<RegionNode*, RegionNode*> next, previous;
    for (const RegionElement* t : fanTriangles) {
        RegionNode *a, *b;
        ringPair(t, n, &a, &b);
        if (next.count(a)) return {};
        next[a] = b, previous[b] = a;
    }
    RegionNode* start;
    RegionNode* second;
    ringPair(fanTriangles.front(), n, &start, &second);
    for (const auto& [a, b] : next)
        if (!previous.count(a)) start = a;
    *closed = previous.count(start) != 0;
    std::vector<RegionNode*> ring{start};
    for (RegionNode* x = start; next.count(x);) {
        x = next[x];
        if (x == start) break;
        ring.push_back(x);
        if (ring.size() > fanTriangles.size() + 1) return {};
    }
    if (ring.size() != fanTriangles.size() + (*closed ? 0 : 1)) return {};
    return ring;
}

double angleAt(const double* o, const double* p, const double* q) {
    double ux = p[0] - o[0], uy = p[1] - o[1], vx = q[0] - o[0], vy = q[1] - o[1];
    double c = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::clamp(c, -1.0, 1.0));
}

void purgeTrianglesAndNodes(const std::vector<RegionElement*>& gone, const std::vector<RegionNode*>& removed) {
    TriangleFrontRun& run = theRun;
    for (RegionElement* t : gone) t->replacedMark = 1;
    run.triangles.erase(std::remove_if(run.triangles.begin(), run.triangles.end(), [](const RegionElement* t) { return t->replacedMark != 0; }),
                        run.triangles.end());
    for (RegionNode* n : removed) n->deletedMark = 1;
    run.madeNodes.erase(std::remove_if(run.madeNodes.begin(), run.madeNodes.end(), [](const RegionNode* n) { return n->deletedMark != 0; }),
                        run.madeNodes.end());
}

bool setTriangle(RegionElement* t, RegionNode* a, RegionNode* b, RegionNode* c) {
    t->nodes[0] = a, t->nodes[1] = b, t->nodes[2] = c;
    return isPositive(t);
}

// Removes the free node of 3 or 4 triangles: one triangle over its ring, or two split by
// the ring's shorter diagonal (R1-R3 on a tie). False when that would turn one over.
bool removeLowValenceNode(RegionNode* p, std::vector<RegionElement*>& fanTriangles, std::vector<RegionElement*>* gone) {
    bool closed = false;
    std::vector<RegionNode*> r = orderedRing(p, fanTriangles, &closed);
    size_t v = fanTriangles.size();
    if (!closed || r.size() != v) return false;
    RegionElement* t1 = fanTriangles[0];
    RegionElement* t2 = fanTriangles[1];
    RegionNode* keep1[3] = {t1->nodes[0], t1->nodes[1], t1->nodes[2]};
    RegionNode* keep2[3] = {t2->nodes[0], t2->nodes[1], t2->nodes[2]};
    auto undo = [&]() {
        setTriangle(t1, keep1[0], keep1[1], keep1[2]);
        setTriangle(t2, keep2[0], keep2[1], keep2[2]);
    };
    if (v == 3) {
        if (!setTriangle(t1, r[0], r[1], r[2])) return undo(), false;
        gone->push_back(fanTriangles[1]), gone->push_back(fanTriangles[2]);
        return true;
    }
    bool shortFirst = planeDistance(at(r[1]), at(r[3])) <= planeDistance(at(r[0]), at(r[2]));
    for (int attempt = 0; attempt < 2; ++attempt, shortFirst = !shortFirst) {
        bool ok = shortFirst ? setTriangle(t1, r[0], r[1], r[3]) && setTriangle(t2, r[1], r[2], r[3])
                             : setTriangle(t1, r[0], r[1], r[2]) && setTriangle(t2, r[0], r[2], r[3]);
        if (ok) {
            gone->push_back(fanTriangles[2]), gone->push_back(fanTriangles[3]);
            return true;
        }
    }
    undo();
    return false;
}

// The edge N-R(i+1) between Fi and Fi+1 swapped: Fi = (N, Ri, Ri+2), Fi+1 = (Ri, Ri+1, Ri+2).
bool swapFanPair(RegionElement* fi, RegionElement* fj, RegionNode* n, RegionNode* ri, RegionNode* r1, RegionNode* r2) {
    RegionNode* keepI[3] = {fi->nodes[0], fi->nodes[1], fi->nodes[2]};
    RegionNode* keepJ[3] = {fj->nodes[0], fj->nodes[1], fj->nodes[2]};
    if (setTriangle(fi, n, ri, r2) && setTriangle(fj, ri, r1, r2)) return true;
    setTriangle(fi, keepI[0], keepI[1], keepI[2]);
    setTriangle(fj, keepJ[0], keepJ[1], keepJ[2]);
    return false;
}

}  // namespace

void smoothTriangleMesh() {
    TriangleFrontRun& run = theRun;
    if (run.triangles.empty()) return;
    double lo[3] = {1e29, 1e29, 1e29}, hi[3] = {-1e29, -1e29, -1e29};
    for (const RegionElement* t : run.triangles)
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], t->nodes[k]->coordinates[c]), hi[c] = std::max(hi[c], t->nodes[k]->coordinates[c]);
    double extent = 0;
    for (int c = 0; c < 3; ++c) extent = std::max(extent, hi[c] - lo[c]);
    double tolerance = extent * 0.0005;
    Incidence incidence = buildIncidence();
    std::vector<RegionNode*> order;
    for (RegionElement* t : run.triangles)
        for (int k = 0; k < 3; ++k)
            if (isFree(t->nodes[k]) && t->nodes[k]->workCount != 1) t->nodes[k]->workCount = 1, order.push_back(t->nodes[k]);
    for (RegionNode* n : order) n->workCount = 0;
    for (size_t k = 1;; ++k) {
        double largest = 0;
        for (RegionNode* n : order) {
            const std::vector<RegionElement*>& mine = incidence[n];
            double sum[2] = {0, 0};
            for (const RegionElement* t : mine)
                for (int j = 0; j < 3; ++j) sum[0] += t->nodes[j]->coordinates[0], sum[1] += t->nodes[j]->coordinates[1];
            double target[2] = {sum[0] / (3.0 * mine.size()), sum[1] / (3.0 * mine.size())};
            double old[2] = {n->coordinates[0], n->coordinates[1]};
            n->coordinates[0] = target[0], n->coordinates[1] = target[1];
            if (!std::all_of(mine.begin(), mine.end(), isPositive)) {
                n->coordinates[0] = old[0], n->coordinates[1] = old[1];
                continue;
            }
            largest = std::max({largest, std::fabs(target[0] - old[0]), std::fabs(target[1] - old[1])});
        }
        if (!(largest > tolerance) || k >= run.triangles.size()) break;
    }
}

bool removeLowValenceNodes() {
    TriangleFrontRun& run = theRun;
    bool removedAny = false;
    for (;;) {
        Incidence incidence = buildIncidence();
        std::vector<RegionElement*> gone;
        std::vector<RegionNode*> removed;
        for (RegionNode* n : run.madeNodes) {
            auto found = incidence.find(n);
            if (found == incidence.end() || !isFree(n)) continue;
            std::vector<RegionElement*>& fanTriangles = found->second;
            if (fanTriangles.size() < 3 || fanTriangles.size() > 4) continue;
            // One removal per neighbourhood and pass: its triangles must all be untouched.
            if (std::any_of(fanTriangles.begin(), fanTriangles.end(), [](const RegionElement* t) { return t->lockedMark != 0; })) continue;
            if (!removeLowValenceNode(n, fanTriangles, &gone)) continue;
            for (RegionElement* t : fanTriangles) t->lockedMark = 1;
            removed.push_back(n);
        }
        for (RegionElement* t : run.triangles) t->lockedMark = 0;
        if (removed.empty()) return removedAny;
        purgeTrianglesAndNodes(gone, removed);
        removedAny = true;
    }
}

bool reduceHighValenceNodes() {
    TriangleFrontRun& run = theRun;
    bool swappedAny = false;
    Incidence incidence = buildIncidence();
    auto valence = [&](RegionNode* n) { return static_cast<int32_t>(incidence[n].size()); };
    // In the order the triangles first name them.
    std::vector<RegionNode*> candidates;
    for (RegionElement* t : run.triangles)
        for (int k = 0; k < 3; ++k) {
            RegionNode* n = t->nodes[k];
            size_t v = incidence[n].size();
            if (((!isFree(n) && v > 3) || v > 6) && std::find(candidates.begin(), candidates.end(), n) == candidates.end())
                candidates.push_back(n);
        }
    for (RegionNode* n : candidates) {
        std::vector<RegionElement*>& fanTriangles = incidence[n];
        int32_t m = valence(n);
        bool closed = false;
        std::vector<RegionNode*> r = orderedRing(n, fanTriangles, &closed);
        if (r.empty()) continue;
        double sumAngles = 0;
        for (const RegionElement* t : fanTriangles) {
            RegionNode *a, *b;
            ringPair(t, n, &a, &b);
            sumAngles += angleAt(at(n), at(a), at(b));
        }
        int32_t target = isFree(n) || m < 4 ? 7 : static_cast<int32_t>((sumAngles + 0.5) / 0.785398);
        if (target >= m) continue;
        // The fan in ring order, Fi = (N, Ri, Ri+1).
        auto ringNode = [&](size_t i) { return r[i % r.size()]; };
        std::vector<RegionElement*> fanOf(static_cast<size_t>(m));
        for (RegionElement* t : fanTriangles) {
            RegionNode *a, *b;
            ringPair(t, n, &a, &b);
            size_t i = static_cast<size_t>(std::find(r.begin(), r.end(), a) - r.begin());
            fanOf[i] = t;
        }
        std::vector<std::pair<double, size_t>> pairs;
        size_t pairCount = closed ? static_cast<size_t>(m) : static_cast<size_t>(m - 1);
        for (size_t i = 0; i < pairCount; ++i) {
            RegionNode* ri = ringNode(i);
            RegionNode* r1 = ringNode(i + 1);
            RegionNode* r2 = ringNode(i + 2);
            double s = angleAt(at(n), at(ri), at(r1)) + angleAt(at(n), at(r1), at(r2));
            if (!isFree(r1) || valence(ri) > 6 || valence(r2) > 6 || valence(r1) < 6) s = 1e29;
            pairs.emplace_back(s, i);
        }
        std::stable_sort(pairs.begin(), pairs.end());
        std::vector<size_t> taken;
        for (const auto& [s, i] : pairs) {
            if (static_cast<int32_t>(taken.size()) >= m - target) break;
            if (s > pi) break;
            bool apart = std::all_of(taken.begin(), taken.end(), [&](size_t j) {
                size_t d = i > j ? i - j : j - i;
                return d >= 2 && !(closed && d == static_cast<size_t>(m) - 1);
            });
            if (apart) taken.push_back(i);
        }
        bool swapped = false;
        for (size_t i : taken) {
            RegionElement* fi = fanOf[i];
            RegionElement* fj = fanOf[(i + 1) % static_cast<size_t>(m)];
            if (swapFanPair(fi, fj, n, ringNode(i), ringNode(i + 1), ringNode(i + 2))) swapped = true;
        }
        if (swapped) {
            swappedAny = true;
            incidence = buildIncidence();
        }
    }
    return swappedAny;
}

void swapObtuseTriangleDiagonals() {
    TriangleFrontRun& run = theRun;
    auto key = [](const RegionNode* a, const RegionNode* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    std::map<std::pair<const RegionNode*, const RegionNode*>, std::vector<RegionElement*>> sides;
    for (RegionElement* t : run.triangles) {
        t->takenMark = 0;
        for (int k = 0; k < 3; ++k) sides[key(t->nodes[k], t->nodes[(k + 1) % 3])].push_back(t);
    }
    for (RegionElement* t : run.triangles) {
        if (t->takenMark) continue;
        double largest = 0;
        int a = 0;
        for (int k = 0; k < 3; ++k) {
            double angle = angleAt(at(t->nodes[k]), at(t->nodes[(k + 1) % 3]), at(t->nodes[(k + 2) % 3]));
            if (angle > largest) largest = angle, a = k;
        }
        if (!(largest > triaWideCornerLimit)) continue;
        RegionNode* na = t->nodes[a];
        RegionNode* nc = t->nodes[(a + 1) % 3];
        RegionNode* nb = t->nodes[(a + 2) % 3];
        RegionElement* u = nullptr;
        for (RegionElement* x : sides[key(nb, nc)])
            if (x != t && !x->takenMark) {
                int hits = 0;
                for (int k = 0; k < 3; ++k) hits += x->nodes[k] == nb || x->nodes[k] == nc;
                if (hits == 2) u = x;
            }
        if (!u) continue;
        RegionNode* s = nullptr;
        for (int k = 0; k < 3; ++k)
            if (u->nodes[k] != nb && u->nodes[k] != nc) s = u->nodes[k];
        if (!(angleAt(at(nb), at(s), at(na)) < largest && angleAt(at(nc), at(s), at(na)) < largest)) continue;
        RegionNode* keepT[3] = {t->nodes[0], t->nodes[1], t->nodes[2]};
        RegionNode* keepU[3] = {u->nodes[0], u->nodes[1], u->nodes[2]};
        // T (A, C, B) becomes (A, S, B); U (C, B, S) becomes (C, A, S).
        if (setTriangle(t, na, s, nb) && setTriangle(u, nc, na, s)) {
            t->takenMark = u->takenMark = 1;
            sides[key(na, s)].push_back(t);
            sides[key(na, s)].push_back(u);
            sides[key(s, nb)].push_back(t);
            sides[key(nc, na)].push_back(u);
            continue;
        }
        setTriangle(t, keepT[0], keepT[1], keepT[2]);
        setTriangle(u, keepU[0], keepU[1], keepU[2]);
    }
    for (RegionElement* t : run.triangles) t->takenMark = 0;
}

namespace {

double smallestAngle(const double* a, const double* b, const double* c) {
    return std::min({angleAt(a, b, c), angleAt(b, c, a), angleAt(c, a, b)});
}

// The cosine of the triangle's smallest angle: it grows as that angle shrinks, without arc cosines.
double smallestAngleCosine(const double* a, const double* b, const double* c) {
    double ab[2] = {b[0] - a[0], b[1] - a[1]}, bc[2] = {c[0] - b[0], c[1] - b[1]}, ca[2] = {a[0] - c[0], a[1] - c[1]};
    double lab = std::hypot(ab[0], ab[1]), lbc = std::hypot(bc[0], bc[1]), lca = std::hypot(ca[0], ca[1]);
    double atA = -(ab[0] * ca[0] + ab[1] * ca[1]) / (lab * lca);
    double atB = -(ab[0] * bc[0] + ab[1] * bc[1]) / (lab * lbc);
    double atC = -(bc[0] * ca[0] + bc[1] * ca[1]) / (lbc * lca);
    return std::max({atA, atB, atC});
}

}  // namespace

int32_t swapTowardRegularValences() {
    TriangleFrontRun& run = theRun;
    struct Side {
        const RegionNode* low;
        const RegionNode* high;
        RegionElement* triangle;
        int32_t corner;   // the corner across the side
    };
    // Each node's triangle count and the count its angle holds at 60 degrees a triangle
    // (6 inside, 3 on a straight border).
    struct Valence {
        int32_t count = 0;
        double angle = 0;
        uint8_t inside = 1;
        int32_t excess() const { return count - (inside ? 6 : std::max(1, static_cast<int32_t>(std::lround(angle / (pi / 3))))); }
    };
    // Smaller gains are left: they only trade one angle for another.
    constexpr double worthwhile = 1e-3;
    // A swap toward regular valences may give up this share of the smallest angle at most.
    constexpr double keptShare = 0.7;
    int32_t total = 0;
    std::vector<Side> sides;
    std::unordered_map<const RegionNode*, Valence> valences;
    valences.reserve(run.triangles.size());
    auto valenceOf = [&](const RegionNode* n) -> Valence& { return valences[n]; };
    for (int pass = 0; pass < 4; ++pass) {
        sides.clear();
        for (auto& entry : valences) entry.second = Valence{};
        for (RegionElement* t : run.triangles) {
            t->takenMark = 0;
            for (int k = 0; k < 3; ++k) {
                const RegionNode* a = t->nodes[(k + 1) % 3];
                const RegionNode* b = t->nodes[(k + 2) % 3];
                sides.push_back({std::min(a, b), std::max(a, b), t, k});
                Valence& v = valenceOf(t->nodes[k]);
                ++v.count;
                // Free nodes lie inside: six triangles whatever their angles.
                v.inside = isFree(t->nodes[k]);
                if (!v.inside) v.angle += angleAt(at(t->nodes[k]), at(a), at(b));
            }
        }
        std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
            return x.low != y.low ? std::less<const RegionNode*>()(x.low, y.low) : std::less<const RegionNode*>()(x.high, y.high);
        });
        int32_t swaps = 0;
        for (size_t i = 0; i + 1 < sides.size(); ++i) {
            const Side& x = sides[i];
            const Side& y = sides[i + 1];
            if (x.low != y.low || x.high != y.high) continue;
            ++i;
            RegionElement* t = x.triangle;
            RegionElement* u = y.triangle;
            if (t->takenMark || u->takenMark || (!isFree(x.low) && !isFree(x.high))) continue;
            // T = (A, B, C) with the side B-C; U holds C-B and S across it.
            RegionNode* na = t->nodes[x.corner];
            RegionNode* nb = t->nodes[(x.corner + 1) % 3];
            RegionNode* nc = t->nodes[(x.corner + 2) % 3];
            RegionNode* ns = u->nodes[y.corner];
            // The change of the sum of squared valence excesses: A and S gain a triangle, B and C lose one.
            Valence& va = valenceOf(na);
            Valence& vb = valenceOf(nb);
            Valence& vc = valenceOf(nc);
            Valence& vs = valenceOf(ns);
            int32_t change = 2 * (va.excess() + vs.excess() - vb.excess() - vc.excess()) + 4;
            if (change > 0) continue;
            if (orient(at(na), at(nb), at(ns)) <= 0 || orient(at(na), at(ns), at(nc)) <= 0) continue;
            double before = std::max(smallestAngleCosine(at(na), at(nb), at(nc)), smallestAngleCosine(at(ns), at(nc), at(nb)));
            double after = std::max(smallestAngleCosine(at(na), at(nb), at(ns)), smallestAngleCosine(at(na), at(ns), at(nc)));
            bool better = change < 0 ? std::acos(std::min(after, 1.0)) >= keptShare * std::acos(std::min(before, 1.0))
                                     : std::acos(std::min(after, 1.0)) > std::acos(std::min(before, 1.0)) + worthwhile;
            if (!better) continue;
            RegionNode* keepT[3] = {t->nodes[0], t->nodes[1], t->nodes[2]};
            RegionNode* keepU[3] = {u->nodes[0], u->nodes[1], u->nodes[2]};
            if (setTriangle(t, na, nb, ns) && setTriangle(u, na, ns, nc)) {
                t->takenMark = u->takenMark = 1;
                ++va.count, ++vs.count, --vb.count, --vc.count;
                ++swaps;
                continue;
            }
            setTriangle(t, keepT[0], keepT[1], keepT[2]);
            setTriangle(u, keepU[0], keepU[1], keepU[2]);
        }
        for (RegionElement* t : run.triangles) t->takenMark = 0;
        total += swaps;
        if (swaps == 0) break;
    }
    return total;
}

void smoothTowardEquilateral(int32_t rounds) {
    TriangleFrontRun& run = theRun;
    Incidence incidence = buildIncidence();
    // The triangles' own order, so the result does not hang on the map's.
    std::vector<std::pair<RegionNode*, const std::vector<RegionElement*>*>> order;
    std::unordered_set<const RegionNode*> seen;
    for (RegionElement* t : run.triangles)
        for (int k = 0; k < 3; ++k)
            if (isFree(t->nodes[k]) && seen.insert(t->nodes[k]).second) order.emplace_back(t->nodes[k], &incidence[t->nodes[k]]);
    // The cosine of the smallest angle round the node, above 1 when a triangle turns over.
    auto fanWorst = [](RegionNode* n, const std::vector<RegionElement*>& fan) {
        double worst = -1;
        for (const RegionElement* t : fan) {
            if (!isPositive(t)) return 2.0;
            RegionNode *a, *b;
            ringPair(t, n, &a, &b);
            worst = std::max(worst, smallestAngleCosine(at(a), at(b), at(n)));
        }
        return worst;
    };
    constexpr double halfRootThree = 0.8660254037844386;
    for (int32_t round = 0; round < rounds; ++round) {
        for (auto& [n, fan] : order) {
            double sum[2] = {0, 0};
            for (const RegionElement* t : *fan) {
                RegionNode *a, *b;
                ringPair(t, n, &a, &b);
                const double* p = at(a);
                const double* q = at(b);
                // (a, b, n) is counter-clockwise: the apex lies left of a to b.
                sum[0] += 0.5 * (p[0] + q[0]) - halfRootThree * (q[1] - p[1]);
                sum[1] += 0.5 * (p[1] + q[1]) + halfRootThree * (q[0] - p[0]);
            }
            double before = fanWorst(n, *fan);
            double old[2] = {n->coordinates[0], n->coordinates[1]};
            n->coordinates[0] = sum[0] / static_cast<double>(fan->size());
            n->coordinates[1] = sum[1] / static_cast<double>(fan->size());
            if (!(fanWorst(n, *fan) <= before)) n->coordinates[0] = old[0], n->coordinates[1] = old[1];
        }
    }
}

void improveTriangleMesh() {
    int32_t passes = 0;
    for (;;) {
        while (removeLowValenceNodes()) smoothTriangleMesh();
        bool anySwap = false, swapped = false;
        do {
            swapped = reduceHighValenceNodes();
            anySwap = anySwap || swapped;
            smoothTriangleMesh();
            ++passes;
        } while (swapped && passes < 5);
        if (!anySwap || passes > 4) break;
        ++passes;
        smoothTriangleMesh();
    }
    swapObtuseTriangleDiagonals();
    swapTowardRegularValences();
    smoothTowardEquilateral(4);
}
