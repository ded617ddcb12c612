// Recursive subdivision of a closed cell: corners peeled, small cells finished.
#include "mesh/recursive_subdivision.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "geometry/vector_math.h"
#include "mesh/loop_span.h"
#include "mesh/volume_quality.h"
#include "model/model_records.h"
#include "model/model_tables.h"

namespace {

using EdgeKey = std::pair<const Node*, const Node*>;
EdgeKey keyOf(const Node* a, const Node* b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }
struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        return std::hash<const Node*>()(k.first) * 0x9e3779b97f4a7c15ull ^ std::hash<const Node*>()(k.second);
    }
};

void difference(const Node* a, const Node* b, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = a->coordinates[i] - b->coordinates[i];
}
double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void normalOf(const CellTriangle& t, double* n) {
    double u[3], v[3];
    difference(t.nodes[1], t.nodes[0], u);
    difference(t.nodes[2], t.nodes[0], v);
    n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
    double l = length(n);
    if (l > 0)
        for (int i = 0; i < 3; ++i) n[i] /= l;
}

// Far from flat: a flat tetrahedron on four surface nodes has no volume to fill.
bool isSolid(const Node* a, const Node* b, const Node* c, const Node* d) {
    double u[3], v[3], w[3], longest = 0;
    difference(b, a, u);
    difference(c, a, v);
    difference(d, a, w);
    const Node* n[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            double e[3];
            difference(n[i], n[j], e);
            longest = std::max(longest, length(e));
        }
    double volume = (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6;
    return std::fabs(volume) > 1e-6 * longest * longest * longest;
}

// No other node of the cell inside the tetrahedron or on its border.
bool holdsNoOtherNode(const std::vector<CellTriangle>& cell, Node* const t[4]) {
    auto volume = [](const double* a, const double* b, const double* c, const double* d) {
        double u[3], v[3], w[3];
        for (int i = 0; i < 3; ++i) u[i] = b[i] - a[i], v[i] = c[i] - a[i], w[i] = d[i] - a[i];
        return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
    };
    const double* p[4] = {t[0]->coordinates, t[1]->coordinates, t[2]->coordinates, t[3]->coordinates};
    const double whole = volume(p[0], p[1], p[2], p[3]);
    const double sign = whole < 0 ? -1 : 1;
    const double tolerance = 1e-9 * std::fabs(whole);
    for (const CellTriangle& f : cell)
        for (const Node* n : f.nodes) {
            if (n == t[0] || n == t[1] || n == t[2] || n == t[3]) continue;
            const double* q = n->coordinates;
            if (sign * volume(q, p[1], p[2], p[3]) >= -tolerance && sign * volume(p[0], q, p[2], p[3]) >= -tolerance &&
                sign * volume(p[0], p[1], q, p[3]) >= -tolerance && sign * volume(p[0], p[1], p[2], q) >= -tolerance)
                return false;
        }
    return true;
}

Element* tetrahedron(Node* a, Node* b, Node* c, Node* d) {
    Element* e = createElementRecord(4, 3);
    e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c, e->nodes[3] = d;
    return e;
}

// Each edge of the cell met by exactly two of its faces.
bool isCellClosed(const std::vector<CellTriangle>& cell) {
    std::map<EdgeKey, int> uses;
    for (const CellTriangle& t : cell)
        for (int k = 0; k < 3; ++k) ++uses[keyOf(t.nodes[k], t.nodes[(k + 1) % 3])];
    for (const auto& [edge, count] : uses)
        if (count != 2) return false;
    return true;
}

// The vertex order of one run (nodes the cuts make come last, in the order made) and its
// count of cuts tried.
struct SubdivisionRun {
    std::unordered_map<const Node*, size_t> rank;
    size_t nextRank = 0;
    int32_t cutAttempts = 0;
    int16_t smoothingLevel = 3;   // of the cut surfaces' inner nodes
};

// The nodes a failed attempt added leave the node table again, and the vertex order:
// a later node at the same address is a new vertex.
void dropNodesFrom(int32_t count, SubdivisionRun& run) {
    for (int32_t i = count; i < modelTables.nodeCount; ++i) {
        run.rank.erase(modelTables.nodeTable[i]);
        freeNodeRecord(modelTables.nodeTable[i]);
        modelTables.nodeTable[i] = nullptr;
    }
    if (modelTables.nodeCount > count) modelTables.nodeCount = count;
}

bool fillCell(std::vector<CellTriangle> cell, SubdivisionRun& run, std::vector<Element*>* out, int depth);

// Cuts tried in one run: a cell that no loop finishes would otherwise try every loop at
// every level.
constexpr int32_t cutAttemptLimit = 20000;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}
void unit(double* v) {
    double l = length(v);
    if (l > 0)
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Whether the open segment p-q passes through the triangle a, b, c (its inside, not its border).
bool segmentPiercesTriangle(const double* p, const double* q, const double* a, const double* b, const double* c) {
    double e1[3], e2[3], d[3], h[3], s[3], qv[3];
    for (int i = 0; i < 3; ++i) e1[i] = b[i] - a[i], e2[i] = c[i] - a[i], d[i] = q[i] - p[i];
    cross(d, e2, h);
    double det = dot(e1, h);
    if (std::fabs(det) < 1e-14 * (length(e1) * length(e2) * length(d) + 1e-300)) return false;
    for (int i = 0; i < 3; ++i) s[i] = p[i] - a[i];
    double u = dot(s, h) / det;
    if (u < 1e-9 || u > 1 - 1e-9) return false;
    cross(s, e1, qv);
    double v = dot(d, qv) / det;
    if (v < 1e-9 || u + v > 1 - 1e-9) return false;
    double t = dot(e2, qv) / det;
    return t > 1e-9 && t < 1 - 1e-9;
}

struct CellEdges {
    std::unordered_map<EdgeKey, std::vector<size_t>, EdgeKeyHash> faces;   // the two faces of each edge
    std::unordered_map<const Node*, std::vector<Node*>> ring;
    // Section normals met so far, each for the walk from the key's first node to its second.
    mutable std::unordered_map<EdgeKey, std::array<double, 3>, EdgeKeyHash> sections;
};

CellEdges edgesOf(const std::vector<CellTriangle>& cell) {
    CellEdges e;
    for (size_t f = 0; f < cell.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            Node* a = cell[f].nodes[k];
            Node* b = cell[f].nodes[(k + 1) % 3];
            e.faces[keyOf(a, b)].push_back(f);
            auto& ra = e.ring[a];
            if (std::find(ra.begin(), ra.end(), b) == ra.end()) ra.push_back(b);
            auto& rb = e.ring[b];
            if (std::find(rb.begin(), rb.end(), a) == rb.end()) rb.push_back(a);
        }
    return e;
}

// The plane of an edge and the surface normal there, as its normal, for the walk from a to b.
// Loops are traced from every edge of the cell, so each edge's normal is worked out once.
void sectionNormal(const std::vector<CellTriangle>& cell, const CellEdges& e, Node* a, Node* b, double* s) {
    const EdgeKey key = keyOf(a, b);
    auto [found, fresh] = e.sections.try_emplace(key);
    if (fresh) {
        Node* from = const_cast<Node*>(key.first);
        Node* to = const_cast<Node*>(key.second);
        double d[3], m[3] = {};
        difference(to, from, d);
        unit(d);
        for (size_t f : e.faces.at(key)) {
            double n[3];
            normalOf(cell[f], n);
            for (int i = 0; i < 3; ++i) m[i] += n[i];
        }
        unit(m);
        cross(d, m, found->second.data());
        unit(found->second.data());
    }
    const double sign = a == key.first ? 1 : -1;
    for (int i = 0; i < 3; ++i) s[i] = sign * found->second[(size_t)i];
}

bool shareFace(const CellEdges& e, Node* a, Node* b, Node* c, Node* d) {
    for (size_t f : e.faces.at(keyOf(a, b)))
        for (size_t g : e.faces.at(keyOf(c, d)))
            if (f == g) return true;
    return false;
}

// A closed chain of cell edges from a through b back to a, as near one plane as the walk
// allows, choosing at each node the edge whose section plane turns least.
bool traceLoop(const std::vector<CellTriangle>& cell, const CellEdges& e, Node* a, Node* b, std::vector<Node*>* loop) {
    std::unordered_set<EdgeKey, EdgeKeyHash> used{keyOf(a, b)};
    loop->assign({a, b});
    std::function<bool(Node*, Node*)> extend = [&](Node* q, Node* p) -> bool {
        if (loop->size() > 200) return false;
        double s[3];
        sectionNormal(cell, e, q, p, s);
        std::vector<std::pair<double, Node*>> next;
        for (Node* c : e.ring.at(p)) {
            if (c == q || used.count(keyOf(p, c)) || shareFace(e, q, p, p, c)) continue;
            bool closes = c == a;
            if (!closes && std::find(loop->begin(), loop->end(), c) != loop->end()) continue;
            if (closes && (loop->size() < 3 || shareFace(e, p, c, a, b))) continue;
            double t[3];
            sectionNormal(cell, e, p, c, t);
            next.push_back({-dot(s, t), c});
        }
        std::sort(next.begin(), next.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t i = 0; i < next.size() && i < 3; ++i) {
            Node* c = next[i].second;
            used.insert(keyOf(p, c));
            if (c == a) return true;
            loop->push_back(c);
            if (extend(p, c)) return true;
            loop->pop_back();
        }
        return false;
    };
    return extend(a, b);
}

// The faces on one side of the loops: reached from the first face at the first loop's
// first edge without crossing a loop edge.
std::vector<bool> sideOfLoops(const std::vector<CellTriangle>& cell, const CellEdges& e, const std::vector<const std::vector<Node*>*>& loops) {
    std::unordered_set<EdgeKey, EdgeKeyHash> cut;
    for (const std::vector<Node*>* loop : loops)
        for (size_t i = 0; i < loop->size(); ++i) cut.insert(keyOf((*loop)[i], (*loop)[(i + 1) % loop->size()]));
    const std::vector<Node*>& first = *loops[0];
    std::vector<bool> side(cell.size(), false);
    std::vector<size_t> stack{e.faces.at(keyOf(first[0], first[1]))[0]};
    side[stack[0]] = true;
    while (!stack.empty()) {
        size_t f = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; ++k) {
            EdgeKey key = keyOf(cell[f].nodes[k], cell[f].nodes[(k + 1) % 3]);
            if (cut.count(key)) continue;
            for (size_t g : e.faces.at(key))
                if (!side[g]) side[g] = true, stack.push_back(g);
        }
    }
    return side;
}
std::vector<bool> sideOfLoop(const std::vector<CellTriangle>& cell, const CellEdges& e, const std::vector<Node*>& loop) {
    return sideOfLoops(cell, e, {&loop});
}

double areaOf(const CellTriangle& t) {
    double u[3], v[3], n[3];
    difference(t.nodes[1], t.nodes[0], u);
    difference(t.nodes[2], t.nodes[0], v);
    cross(u, v, n);
    return length(n) / 2;
}

// Triangles spanning the loop: with inner nodes, refined to the loop's spacing and
// smoothed at the run's level; without, its ears only, so that no node is added. None
// when the loop folds over in its mean plane.
bool spanLoop(const std::vector<Node*>& loop, bool withInnerNodes, int16_t smoothing, std::vector<CellTriangle>* span) {
    std::vector<const double*> at;
    for (const Node* n : loop) at.push_back(n->coordinates);
    LoopSpan made;
    if (!meshLoopSpan(at, withInnerNodes, smoothing, &made)) return false;
    std::vector<Node*> nodes(loop.begin(), loop.end());
    for (const auto& p : made.inner) nodes.push_back(addNodeAt(p.data()));
    for (const auto& t : made.triangles) span->push_back({{nodes[(size_t)t[0]], nodes[(size_t)t[1]], nodes[(size_t)t[2]]}});
    return true;
}

// The other span: a fan from a new node at the loop's centre, when every fan triangle
// turns the same way as the loop and none is nearly flat.
bool fanLoop(const std::vector<Node*>& loop, std::vector<CellTriangle>* span) {
    const size_t n = loop.size();
    if (n < 4) return false;
    double c[3] = {}, normal[3] = {};
    for (Node* p : loop)
        for (int i = 0; i < 3; ++i) c[i] += p->coordinates[i] / (double)n;
    for (size_t i = 0; i < n; ++i) {
        const double* p = loop[i]->coordinates;
        const double* q = loop[(i + 1) % n]->coordinates;
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]), normal[1] += (p[2] - q[2]) * (p[0] + q[0]), normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    unit(normal);
    for (size_t i = 0; i < n; ++i) {
        double u[3], v[3], m[3];
        for (int k = 0; k < 3; ++k) u[k] = loop[i]->coordinates[k] - c[k], v[k] = loop[(i + 1) % n]->coordinates[k] - c[k];
        cross(u, v, m);
        if (dot(m, normal) <= 0.05 * length(u) * length(v)) return false;
    }
    Node* centre = addNodeAt(c);
    for (size_t i = 0; i < n; ++i) span->push_back({{loop[i], loop[(i + 1) % n], centre}});
    return true;
}

// v = unit(a x b), turned to the side of the reference r.
void orientAgainstReference(const double* a, const double* b, const double* r, double* v) {
    cross(a, b, v);
    unit(v);
    if (dot(v, r) <= 0)
        for (int i = 0; i < 3; ++i) v[i] = -v[i];
}

// The angle from u to w turning about the axis t, in [0, 2 pi).
double angleAbout(const double* t, const double* u, const double* w) {
    double c[3];
    cross(u, w, c);
    const double a = computeGuardedArcCosine(dot(u, w));
    return dot(t, c) > 0 ? a : 2 * piValue - a;
}

// Whether the span leaves its loop into the cell: each loop edge that is an edge of two
// cell faces votes by the direction from it into the first span triangle on it, against
// the faces' normals where they meet at an angle, or by the angle it makes with them
// about the edge where they are nearly flat or folded. A ray from a point of the span can
// graze a cell edge or pass through a corner, and miscount; the vote looks at no ray.
bool spanLeavesLoopInward(const CellEdges& e, const std::vector<CellTriangle>& cell, const std::vector<CellTriangle>& span,
                          const std::vector<Node*>& loop) {
    int inside = 0, outside = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        Node* a = loop[i];
        Node* b = loop[(i + 1) % loop.size()];
        const CellTriangle* into = nullptr;
        const Node* r = nullptr;
        for (const CellTriangle& x : span) {
            for (int k = 0; k < 3 && !into; ++k)
                if ((x.nodes[k] == a && x.nodes[(k + 1) % 3] == b) || (x.nodes[k] == b && x.nodes[(k + 1) % 3] == a))
                    into = &x, r = x.nodes[(k + 2) % 3];
            if (into) break;
        }
        const auto faces = e.faces.find(keyOf(a, b));
        if (!into || faces == e.faces.end() || faces->second.size() != 2) continue;
        double t[3], m[3], toR[3], n[3], ev[3];
        difference(b, a, t);
        unit(t);
        for (int k = 0; k < 3; ++k) m[k] = (a->coordinates[k] + b->coordinates[k]) / 2, toR[k] = r->coordinates[k] - m[k];
        normalOf(*into, n);
        orientAgainstReference(n, t, toR, ev);
        double normals[2][3], g[2][3];
        for (int f = 0; f < 2; ++f) {
            const CellTriangle& face = cell[faces->second[(size_t)f]];
            const Node* corner = nullptr;
            for (const Node* c : face.nodes)
                if (c != a && c != b) corner = c;
            double toCorner[3];
            for (int k = 0; k < 3; ++k) toCorner[k] = corner->coordinates[k] - m[k];
            normalOf(face, normals[f]);
            orientAgainstReference(normals[f], t, toCorner, g[f]);
        }
        if (std::fabs(dot(g[0], g[1])) < 0.99) {
            double sum[3];
            for (int k = 0; k < 3; ++k) sum[k] = normals[0][k] + normals[1][k];
            ++(dot(sum, ev) > 0 ? outside : inside);
            continue;
        }
        double turn[3];
        cross(normals[0], g[0], turn);
        if (dot(t, turn) < 0)
            for (double& x : t) x = -x;
        ++(angleAbout(t, g[0], ev) < angleAbout(t, g[0], g[1]) ? inside : outside);
    }
    return inside > outside;
}

// The span lies inside the cell: it leaves its loop into the cell, its inner edges pass
// through no face and no cell edge passes through it.
bool isSpanInside(const std::vector<CellTriangle>& cell, const std::vector<CellTriangle>& span, const std::vector<Node*>& loop) {
    if (!spanLeavesLoopInward(edgesOf(cell), cell, span, loop)) return false;
    std::set<const Node*> onLoop(loop.begin(), loop.end());
    for (const CellTriangle& t : span) {
        for (int k = 0; k < 3; ++k) {
            Node* a = t.nodes[k];
            Node* b = t.nodes[(k + 1) % 3];
            if (onLoop.count(a) && onLoop.count(b)) continue;
            for (const CellTriangle& f : cell)
                if (segmentPiercesTriangle(a->coordinates, b->coordinates, f.nodes[0]->coordinates, f.nodes[1]->coordinates,
                                           f.nodes[2]->coordinates))
                    return false;
        }
        for (const CellTriangle& f : cell)
            for (int k = 0; k < 3; ++k)
                if (segmentPiercesTriangle(f.nodes[k]->coordinates, f.nodes[(k + 1) % 3]->coordinates, t.nodes[0]->coordinates,
                                           t.nodes[1]->coordinates, t.nodes[2]->coordinates))
                    return false;
    }
    return true;
}

// No inner edge of one span passes through a triangle of the other.
bool spansApart(const std::vector<CellTriangle>& s, const std::vector<Node*>& sLoop, const std::vector<CellTriangle>& t) {
    std::set<const Node*> onLoop(sLoop.begin(), sLoop.end());
    for (const CellTriangle& x : s)
        for (int k = 0; k < 3; ++k) {
            Node* a = x.nodes[k];
            Node* b = x.nodes[(k + 1) % 3];
            if (onLoop.count(a) && onLoop.count(b)) continue;
            for (const CellTriangle& y : t)
                if (segmentPiercesTriangle(a->coordinates, b->coordinates, y.nodes[0]->coordinates, y.nodes[1]->coordinates,
                                           y.nodes[2]->coordinates))
                    return false;
        }
    return true;
}

// The cell's V - E + F: 2 for a ball, 0 for a block with one hole through it.
long long eulerCharacteristic(const std::vector<CellTriangle>& cell) {
    std::set<const Node*> vertices;
    std::set<EdgeKey> edges;
    for (const CellTriangle& t : cell)
        for (int k = 0; k < 3; ++k) vertices.insert(t.nodes[k]), edges.insert(keyOf(t.nodes[k], t.nodes[(k + 1) % 3]));
    return (long long)vertices.size() - (long long)edges.size() + (long long)cell.size();
}

// No corner can go: the cell is cut along the best loop that separates it and whose
// span lies inside, and both parts are filled; a failed part undoes the cut and the next
// loop is tried. A block with one hole through it is cut along two loops at once, each
// round its wall and neither separating it alone: the two parts are balls.
bool cutCell(const std::vector<CellTriangle>& cell, SubdivisionRun& run, std::vector<Element*>* out, int depth) {
    if (depth >= 100 || ++run.cutAttempts > cutAttemptLimit) return false;
    const CellEdges e = edgesOf(cell);
    const bool holed = eulerCharacteristic(cell) <= 0;
    double total = 0;
    for (const CellTriangle& t : cell) total += areaOf(t);
    struct Candidate {
        double score;
        std::vector<const std::vector<Node*>*> loops;
        std::vector<bool> side;
    };
    std::vector<Candidate> candidates;
    std::vector<std::vector<Node*>> loops;   // every loop found, in order
    std::vector<double> perimeters;
    std::vector<bool> separates;
    std::set<std::vector<const Node*>> seen;
    // Start edges in the cell's face order, each walked from its first end as a face
    // first names it: the same cell gives the same loops whatever the node addresses.
    std::vector<std::pair<Node*, Node*>> starts;
    std::set<EdgeKey> started;
    for (const CellTriangle& t : cell)
        for (int k = 0; k < 3; ++k)
            if (started.insert(keyOf(t.nodes[k], t.nodes[(k + 1) % 3])).second) starts.push_back({t.nodes[k], t.nodes[(k + 1) % 3]});
    for (const auto& [a, b] : starts) {
        std::vector<Node*> loop;
        if (!traceLoop(cell, e, a, b, &loop)) continue;
        std::vector<const Node*> sorted(loop.begin(), loop.end());
        std::sort(sorted.begin(), sorted.end());
        if (!seen.insert(sorted).second) continue;
        double perimeter = 0;
        for (size_t i = 0; i < loop.size(); ++i) {
            double d[3];
            difference(loop[(i + 1) % loop.size()], loop[i], d);
            perimeter += length(d);
        }
        std::vector<bool> side = sideOfLoop(cell, e, loop);
        loops.push_back(std::move(loop));
        perimeters.push_back(perimeter);
        separates.push_back(std::count(side.begin(), side.end(), true) < (std::ptrdiff_t)cell.size());
    }
    auto scoreOf = [&](const std::vector<bool>& side, double perimeter) {
        double area = 0;
        for (size_t f = 0; f < cell.size(); ++f)
            if (side[f]) area += areaOf(cell[f]);
        return std::min(area, total - area) / perimeter;
    };
    if (holed) {
        // Pairs of node-disjoint loops, neither separating alone, that separate together
        // with each loop between the two parts.
        for (size_t i = 0; i < loops.size(); ++i) {
            if (separates[i]) continue;
            std::set<const Node*> nodesOfI(loops[i].begin(), loops[i].end());
            for (size_t j = i + 1; j < loops.size(); ++j) {
                if (separates[j]) continue;
                bool disjoint = true;
                for (const Node* n : loops[j]) disjoint = disjoint && !nodesOfI.count(n);
                if (!disjoint) continue;
                std::vector<bool> side = sideOfLoops(cell, e, {&loops[i], &loops[j]});
                if (std::count(side.begin(), side.end(), true) == (std::ptrdiff_t)cell.size()) continue;
                bool between = true;
                for (const std::vector<Node*>* l : {&loops[i], &loops[j]}) {
                    const std::vector<size_t>& at = e.faces.at(keyOf((*l)[0], (*l)[1]));
                    between = between && at.size() == 2 && side[at[0]] != side[at[1]];
                }
                if (between) candidates.push_back({scoreOf(side, perimeters[i] + perimeters[j]), {&loops[i], &loops[j]}, side});
            }
        }
    }
    for (size_t i = 0; i < loops.size(); ++i)
        if (separates[i]) {
            std::vector<bool> side = sideOfLoop(cell, e, loops[i]);
            candidates.push_back({scoreOf(side, perimeters[i]), {&loops[i]}, side});
        }
    // The pairs first in a holed cell: a single loop there leaves a holed part.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        if (x.loops.size() != y.loops.size()) return x.loops.size() > y.loops.size();
        return x.score > y.score;
    });
    const size_t made = out->size();
    const int32_t nodesAtStart = modelTables.nodeCount;
    // The spans with inner nodes first; then the ears alone and the fan.
    for (int way = 0; way < 3; ++way)
    for (const Candidate& c : candidates) {
        // Each loop spanned inside the cell, the spans clear of each other.
        std::vector<std::vector<CellTriangle>> spans(c.loops.size());
        bool spanned = true;
        for (size_t l = 0; l < c.loops.size() && spanned; ++l) {
            const std::vector<Node*>& loop = *c.loops[l];
            spanned = (way < 2 ? spanLoop(loop, way == 0, run.smoothingLevel, &spans[l]) : fanLoop(loop, &spans[l])) &&
                      isSpanInside(cell, spans[l], loop);
        }
        if (spanned && c.loops.size() == 2)
            spanned = spansApart(spans[0], *c.loops[0], spans[1]) && spansApart(spans[1], *c.loops[1], spans[0]);
        if (spanned) {
            // Side A keeps the cell's faces that the flood reached; the span faces turn
            // each loop's edges against them.
            std::vector<CellTriangle> a, b;
            for (size_t f = 0; f < cell.size(); ++f) (c.side[f] ? a : b).push_back(cell[f]);
            const size_t cellFacesOfA = a.size();
            for (size_t l = 0; l < c.loops.size(); ++l) {
                const Node* p = (*c.loops[l])[0];
                const Node* q = (*c.loops[l])[1];
                bool againstA = false;
                for (size_t f = 0; f < cellFacesOfA; ++f)
                    for (int k = 0; k < 3; ++k)
                        if (a[f].nodes[k] == p && a[f].nodes[(k + 1) % 3] == q) againstA = true;
                // The span turns with the loop, so it runs p to q; side A needs it q to p
                // when A runs p to q.
                for (CellTriangle t : spans[l]) {
                    CellTriangle r = t;
                    std::swap(r.nodes[1], r.nodes[2]);
                    a.push_back(againstA ? r : t);
                    b.push_back(againstA ? t : r);
                }
            }
            if (fillCell(a, run, out, depth + 1) && fillCell(b, run, out, depth + 1)) return true;
        }
        for (size_t i = made; i < out->size(); ++i) destroyElementRecord((*out)[i]);
        out->resize(made);
        dropNodesFrom(nodesAtStart, run);
    }
    return false;
}

bool fillCell(std::vector<CellTriangle> cell, SubdivisionRun& run, std::vector<Element*>* out, int depth) {
    const size_t made = out->size();
    const int32_t nodesAtStart = modelTables.nodeCount;
    auto fail = [&] {
        for (size_t i = made; i < out->size(); ++i) destroyElementRecord((*out)[i]);
        out->resize(made);
        dropNodesFrom(nodesAtStart, run);
        return false;
    };
    for (;;) {
        if (!isCellClosed(cell)) return fail();
        // The active vertices in model order, with their neighbours in the cell.
        std::map<size_t, Node*> ordered;
        std::unordered_map<const Node*, std::vector<Node*>> around;
        for (const CellTriangle& t : cell)
            for (int k = 0; k < 3; ++k) {
                Node* a = t.nodes[k];
                Node* b = t.nodes[(k + 1) % 3];
                // Nodes a cut made come after the surface's, in the order they were made.
                auto found = run.rank.find(a);
                if (found == run.rank.end()) found = run.rank.emplace(a, run.nextRank++).first;
                ordered.emplace(found->second, a);
                for (auto [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
                    auto& ring = around[p];
                    if (std::find(ring.begin(), ring.end(), q) == ring.end()) ring.push_back(q);
                }
            }
        std::vector<Node*> vertices;
        for (const auto& [r, n] : ordered) vertices.push_back(n);
        if (cell.size() <= 4) {
            if (vertices.size() != 4 || !isSolid(vertices[0], vertices[1], vertices[2], vertices[3])) return fail();
            out->push_back(tetrahedron(vertices[0], vertices[1], vertices[2], vertices[3]));
            return true;
        }
        if (cell.size() == 6 && vertices.size() == 5) {
            std::vector<Node*> apexes, equator;
            for (Node* v : vertices) (around[v].size() == 3 ? apexes : equator).push_back(v);
            // Two tetrahedra on the equator when the apexes stand on its two sides; apexes on
            // one side would give two overlapping tetrahedra.
            auto side = [&](const Node* apex) {
                double u[3], v[3], w[3], n[3];
                difference(equator[1], equator[0], u);
                difference(equator[2], equator[0], v);
                difference(apex, equator[0], w);
                cross(u, v, n);
                return dot(n, w);
            };
            if (apexes.size() == 2 && equator.size() == 3 && side(apexes[0]) * side(apexes[1]) < 0) {
                for (Node* apex : apexes)
                    if (!isSolid(apex, equator[0], equator[1], equator[2])) return fail();
                for (Node* apex : apexes) out->push_back(tetrahedron(apex, equator[0], equator[1], equator[2]));
                return true;
            }
        }
        // A corner of three faces that bulges out of the cell, its face angles below 3/2 pi.
        Node* corner = nullptr;
        for (size_t i = vertices.size(); i-- > 0 && !corner;) {
            Node* v = vertices[i];
            const std::vector<Node*>& ring = around[v];
            if (ring.size() != 3) continue;
            double c[3] = {}, u[3], normal[3] = {};
            for (const Node* n : ring)
                for (int k = 0; k < 3; ++k) c[k] += n->coordinates[k] / 3;
            for (int k = 0; k < 3; ++k) u[k] = c[k] - v->coordinates[k];
            double ul = length(u);
            for (const CellTriangle& t : cell)
                if (t.nodes[0] == v || t.nodes[1] == v || t.nodes[2] == v) {
                    normalOf(t, normal);
                    break;
                }
            // Strictly convex: a corner whose neighbours lie in one plane with it would give
            // a flat tetrahedron.
            if (ul <= 0 || (u[0] * normal[0] + u[1] * normal[1] + u[2] * normal[2]) / ul > -1e-9) continue;
            double angles = 0;
            for (int k = 0; k < 3; ++k) {
                double a[3], b[3];
                difference(ring[(size_t)k], v, a);
                difference(ring[(size_t)(k + 1) % 3], v, b);
                angles += computeGuardedArcCosine((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (length(a) * length(b)));
            }
            // The cap that closes the cell where the corner was must lie inside it: in a
            // bent cell a corner's tetrahedron can reach across another part of it.
            if (angles < 1.5 * piValue && isSolid(ring[0], ring[1], ring[2], v) &&
                isSpanInside(cell, {CellTriangle{{ring[0], ring[1], ring[2]}}}, ring)) {
                Node* const t[4] = {ring[0], ring[1], ring[2], v};
                if (holdsNoOtherNode(cell, t)) corner = v;
            }
        }
        if (!corner) return cutCell(cell, run, out, depth) || fail();
        const std::vector<Node*> ring = around[corner];
        out->push_back(tetrahedron(ring[0], ring[1], ring[2], corner));
        std::vector<CellTriangle> rest;
        for (const CellTriangle& t : cell)
            if (t.nodes[0] != corner && t.nodes[1] != corner && t.nodes[2] != corner) rest.push_back(t);
        if (rest.size() <= 1) return true;
        // The new face closes the cell where the corner was; its normal points at the corner.
        CellTriangle cap{{ring[0], ring[1], ring[2]}};
        double n[3], toCorner[3];
        normalOf(cap, n);
        for (int k = 0; k < 3; ++k)
            toCorner[k] = corner->coordinates[k] - (ring[0]->coordinates[k] + ring[1]->coordinates[k] + ring[2]->coordinates[k]) / 3;
        if (n[0] * toCorner[0] + n[1] * toCorner[1] + n[2] * toCorner[2] < 0) std::swap(cap.nodes[1], cap.nodes[2]);
        rest.push_back(cap);
        cell.swap(rest);
    }
}

}  // namespace

bool isSpanInsideCell(const std::vector<CellTriangle>& cell, const std::vector<CellTriangle>& span, const std::vector<Node*>& loop) {
    return isSpanInside(cell, span, loop);
}

bool subdivideCell(std::vector<CellTriangle> cell, const std::vector<Node*>& vertexOrder, std::vector<Element*>* tetrahedra,
                   int16_t smoothingLevel) {
    SubdivisionRun run;
    run.smoothingLevel = smoothingLevel;
    for (size_t i = 0; i < vertexOrder.size(); ++i) run.rank.emplace(vertexOrder[i], i);
    run.nextRank = vertexOrder.size();
    // A closed surface has an even V - E + F of 2 at most: 2 less for each hole.
    const long long chi = eulerCharacteristic(cell);
    if (chi > 2 || chi % 2 != 0) return false;
    return fillCell(std::move(cell), run, tetrahedra, 0);
}

namespace {

double sixTimesVolume(Node* const n[4]) {
    double u[3], v[3], w[3], c[3];
    difference(n[1], n[0], u);
    difference(n[2], n[0], v);
    difference(n[3], n[0], w);
    cross(u, v, c);
    return dot(c, w);
}

// Closest distance between the segments p0-p1 and q0-q1.
double segmentDistance(const double* p0, const double* p1, const double* q0, const double* q1) {
    double d1[3], d2[3], r[3];
    for (int i = 0; i < 3; ++i) d1[i] = p1[i] - p0[i], d2[i] = q1[i] - q0[i], r[i] = p0[i] - q0[i];
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
    const double denominator = a * e - b * b;
    double s = denominator > 1e-300 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
    double t = e > 1e-300 ? (b * s + f) / e : 0.0;
    if (t < 0) t = 0, s = a > 1e-300 ? std::clamp(-c / a, 0.0, 1.0) : 0.0;
    else if (t > 1) t = 1, s = a > 1e-300 ? std::clamp((b - c) / a, 0.0, 1.0) : 0.0;
    double gap[3];
    for (int i = 0; i < 3; ++i) gap[i] = p0[i] + s * d1[i] - q0[i] - t * d2[i];
    return length(gap);
}

bool holds(const Element* e, const Node* n) {
    for (int k = 0; k < 4; ++k)
        if (e->nodes[k] == n) return true;
    return false;
}

double absoluteShape(Node* const n[4]) {
    double volume = 0;
    return std::fabs(computeShapeRatioOfNodes(n, 4, &volume));
}

}  // namespace

int32_t removeSurfaceSlivers(const std::vector<CellTriangle>& surface, std::vector<Element*>* tetrahedra) {
    constexpr double sliverShape = 0.05;
    std::set<EdgeKey> surfaceEdges;
    std::set<const Node*> surfaceNodes;
    for (const CellTriangle& t : surface)
        for (int k = 0; k < 3; ++k) surfaceNodes.insert(t.nodes[k]), surfaceEdges.insert(keyOf(t.nodes[k], t.nodes[(k + 1) % 3]));
    std::vector<Element*>& list = *tetrahedra;
    // 0 untouched, 1 made or changed here, -1 to go.
    std::vector<int> state(list.size(), 0);
    int32_t removed = 0;
    for (size_t i = list.size(); i-- > 0;) {
        Element* sliver = list[i];
        if (state[i] != 0 || absoluteShape(sliver->nodes) > sliverShape) continue;
        bool onSurface = true;
        for (int k = 0; k < 4; ++k) onSurface = onSurface && surfaceNodes.count(sliver->nodes[k]);
        if (!onSurface) continue;
        // The two opposite edges passing closest to each other; strictly closer wins.
        static const int pairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
        double closest = 1e29;
        const int* best = pairings[0];
        for (const auto& p : pairings) {
            Node* const* n = sliver->nodes;
            double d = segmentDistance(n[p[0]]->coordinates, n[p[1]]->coordinates, n[p[2]]->coordinates, n[p[3]]->coordinates);
            if (d < closest) closest = d, best = p;
        }
        Node* a = nullptr;
        Node* b = nullptr;
        for (int half = 0; half < 2 && !a; ++half) {
            Node* p = sliver->nodes[best[2 * half]];
            Node* q = sliver->nodes[best[2 * half + 1]];
            if (!surfaceEdges.count(keyOf(p, q))) a = p, b = q;
        }
        if (!a) continue;
        // The other tetrahedra round the edge and their nodes.
        std::vector<size_t> ring;
        std::vector<Node*> around;
        for (size_t j = 0; j < list.size(); ++j) {
            if (j == i || state[j] < 0 || !holds(list[j], a) || !holds(list[j], b)) continue;
            ring.push_back(j);
            for (int k = 0; k < 4; ++k)
                if (std::find(around.begin(), around.end(), list[j]->nodes[k]) == around.end()) around.push_back(list[j]->nodes[k]);
        }
        if (ring.empty()) continue;
        double before = std::fabs(sixTimesVolume(sliver->nodes));
        for (size_t j : ring) before += std::fabs(sixTimesVolume(list[j]->nodes));
        // The new tetrahedra must fill the old ones' volume, none flat.
        auto sound = [&](const std::vector<std::array<Node*, 4>>& made) {
            double after = 0;
            for (const auto& t : made) {
                if (absoluteShape(t.data()) <= absoluteShape(sliver->nodes)) return false;
                after += std::fabs(sixTimesVolume(t.data()));
            }
            return std::fabs(after - before) <= 1e-9 * before;
        };
        if (ring.size() == 2 && around.size() == 5) {
            // The edge flip: each neighbour takes the five nodes without one end of the edge.
            std::vector<std::array<Node*, 4>> made;
            for (Node* dropped : {a, b}) {
                std::array<Node*, 4> t{};
                size_t k = 0;
                for (Node* n : around)
                    if (n != dropped) t[k++] = n;
                made.push_back(t);
            }
            if (!sound(made)) continue;
            for (size_t m = 0; m < 2; ++m) {
                std::copy(made[m].begin(), made[m].end(), list[ring[m]]->nodes);
                state[ring[m]] = 1;
            }
            state[i] = -1;
            ++removed;
            continue;
        }
        // The split: every tetrahedron round the edge, the sliver too, in two at a new node.
        double at[3] = {};
        for (Node* n : around)
            for (int k = 0; k < 3; ++k) at[k] += n->coordinates[k] / (double)around.size();
        Node* middle = addNodeAt(at);
        std::vector<std::array<Node*, 4>> made;
        ring.push_back(i);
        for (size_t j : ring)
            for (Node* replaced : {a, b}) {
                std::array<Node*, 4> t;
                for (int k = 0; k < 4; ++k) t[(size_t)k] = list[j]->nodes[k] == replaced ? middle : list[j]->nodes[k];
                made.push_back(t);
            }
        if (!sound(made)) {
            modelTables.nodeTable[--modelTables.nodeCount] = nullptr;
            freeNodeRecord(middle);
            continue;
        }
        for (size_t m = 0; m < ring.size(); ++m) {
            const size_t j = ring[m];
            std::copy(made[2 * m + 1].begin(), made[2 * m + 1].end(), list[j]->nodes);
            state[j] = 1;
            list.push_back(tetrahedron(made[2 * m][0], made[2 * m][1], made[2 * m][2], made[2 * m][3]));
            state.push_back(1);
        }
        ++removed;
    }
    size_t kept = 0;
    for (size_t j = 0; j < list.size(); ++j) {
        if (state[j] < 0) destroyElementRecord(list[j]);
        else list[kept++] = list[j];
    }
    list.resize(kept);
    return removed;
}
