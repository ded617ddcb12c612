// The surface remesher. The front is a set of directed edges, the unmeshed part on the
// left of each seen from the surface's normal; a triangle on an edge takes away the edges
// it closes and adds the ones it opens, so the front needs no loop links to go wrong.
// Each step takes the shortest edge and the best third node for it: a new one in front
// of the edge, projected onto the old facets, or a front node already there.
#include "mesh/facet_remesher.h"

#include "geometry/vector_math.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

SurfaceRemeshRun theRun;

using Vec = std::array<double, 3>;

Vec sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec unit(const Vec& a) {
    double l = length(a);
    return l > 0 ? Vec{a[0] / l, a[1] / l, a[2] / l} : Vec{0, 0, 0};
}

// The patch under the point (its index) and the point on it; -1 when none.
int32_t findPatch(const double* point, const std::vector<ProjectionPatch>& patches, double* result) {
    const double radius = theRun.patchSearchRadius;
    int32_t best = -1;
    double bestDistance = 1e29, bestWeights[3] = {0, 0, 0};
    for (int pass = 0; pass < 3 && best < 0; ++pass) {
        double determinantLimit = pass == 0 ? 1e-15 : 1e-6, weightLimit = pass == 0 ? -1e-15 : -1e-4;
        for (size_t i = 0; i < patches.size(); ++i) {
            const ProjectionPatch& p = patches[i];
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && p.boxMin[k] <= point[k] + radius && p.boxMax[k] >= point[k] - radius;
            if (pass < 2 && !near) continue;
            double local[3];
            for (int r = 0; r < 3; ++r) local[r] = p.rotation[r][0] * point[0] + p.rotation[r][1] * point[1] + p.rotation[r][2] * point[2];
            const double(*v)[3] = p.local;
            double d = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]);
            if (std::fabs(d) <= determinantLimit) continue;
            double w1 = ((local[0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (local[1] - v[0][1])) / d;
            double w2 = ((v[1][0] - v[0][0]) * (local[1] - v[0][1]) - (local[0] - v[0][0]) * (v[1][1] - v[0][1])) / d;
            double w0 = 1 - w1 - w2;
            if (w0 < weightLimit || w1 < weightLimit || w2 < weightLimit) continue;
            double distance = std::fabs(local[2] - v[0][2]);
            if (distance < bestDistance) bestDistance = distance, best = static_cast<int32_t>(i), bestWeights[0] = w0, bestWeights[1] = w1, bestWeights[2] = w2;
        }
    }
    if (best >= 0)
        for (int k = 0; k < 3; ++k) {
            const ProjectionPatch& p = patches[static_cast<size_t>(best)];
            result[k] = bestWeights[0] * p.vertices[0][k] + bestWeights[1] * p.vertices[1][k] + bestWeights[2] * p.vertices[2][k];
        }
    return best;
}

Vec patchNormal(const ProjectionPatch& p) { return {p.rotation[2][0], p.rotation[2][1], p.rotation[2][2]}; }

// The point on the surface and the surface's normal there; false off every facet.
bool placeOnSurface(const double* point, const std::vector<ProjectionPatch>& patches, double* result, Vec* normal) {
    if (patches.empty()) return false;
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

// The density at a place: the boundary nodes' weighted by inverse square distance.
double densityAt(const double* p, const std::vector<RemeshNode*>& boundary) {
    double weights = 0, sum = 0;
    for (const RemeshNode* n : boundary) {
        Vec d = sub(n->coordinates, p);
        double d2 = dot(d, d);
        if (d2 <= 0) return n->density;
        weights += 1 / d2, sum += n->density / d2;
    }
    return weights > 0 ? sum / weights : 1;
}

double distanceToSegment(const double* p, const double* a, const double* b) {
    Vec ab = sub(b, a), ap = sub(p, a);
    double l2 = dot(ab, ab);
    double t = l2 > 0 ? std::clamp(dot(ap, ab) / l2, 0.0, 1.0) : 0.0;
    Vec d{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return length(d);
}

struct Frame {
    Vec origin, t, w;
    std::array<double, 2> of(const double* p) const {
        Vec d = sub(p, origin.data());
        return {dot(d, t), dot(d, w)};
    }
};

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
    double d = std::max(0.5 * (e.a->density + e.b->density), l);
    double middle[3], gm[3];
    for (int k = 0; k < 3; ++k)
        middle[k] = 0.5 * (e.a->coordinates[k] + e.b->coordinates[k]), gm[k] = 0.5 * (g.a->coordinates[k] + g.b->coordinates[k]);
    Vec r = sub(gm, middle);
    double x = dot(r, t), y = dot(r, w), z = dot(r, n);
    return x >= -2 * d - l && x <= 2 * d + l && y >= -d && y <= 3 * d && std::fabs(z) <= d;
}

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
    Side sides[2] = {{e.a, place, !p || findEdge(p, e.a) < 0}, {e.b, place, !p || findEdge(e.b, p) < 0}};
    for (const Side& side : sides) {
        if (!side.open) continue;
        auto s0 = f.of(side.from->coordinates), s1 = f.of(side.to);
        for (const RemeshEdge& g : theRun.front) {
            if (&g == &e || !isNearEdge(e, g)) continue;
            if (g.a == side.from || g.b == side.from || (p && (g.a == p || g.b == p))) continue;
            if (properCross(s0, s1, f.of(g.a->coordinates), f.of(g.b->coordinates))) return -1;
        }
        for (const RemeshEdge& g : theRun.front)
            for (const RemeshNode* q : {g.a, g.b})
                if (isNearEdge(e, g) && q != e.a && q != e.b && q != p) nearest = std::min(nearest, distanceToSegment(q->coordinates, side.from->coordinates, side.to));
    }
    return std::min(1.0, nearest / l);
}

// A new place's distance to the other front edges over their lengths, at most 1.
double proximity(const RemeshEdge& e, const double* place) {
    double least = 1;
    for (const RemeshEdge& g : theRun.front) {
        if (&g == &e || !isNearEdge(e, g)) continue;
        least = std::min(least, distanceToSegment(place, g.a->coordinates, g.b->coordinates) / length(sub(g.b->coordinates, g.a->coordinates)));
    }
    return least;
}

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

void releaseRun() {
    for (RemeshNode* n : theRun.nodes) delete n;
    theRun.nodes.clear();
    theRun.front.clear();
    theRun.triangles.clear();
}

bool failRun(const char* notice) {
    if (notice) reportNotice(notice);
    releaseRun();
    return false;
}

std::vector<Node*> chainNodes(const Curve* curve) {
    std::vector<Node*> nodes;
    for (const Curve* c = curve; c; c = c->next)
        for (int16_t k = 0; k < c->nodeCount; ++k)
            if (nodes.empty() || nodes.back() != c->nodes[k]) nodes.push_back(c->nodes[k]);
    return nodes;
}

// Pairs of a curve's nodes as element sides: (Ni, Ni+1), or (Ni, Ni+2) round the mid node Ni+1.
struct Pair {
    Node* a;
    Node* middle;
    Node* b;
};
std::vector<Pair> sidesOf(const Curve* curve, int16_t order) {
    std::vector<Node*> n = chainNodes(curve);
    std::vector<Pair> pairs;
    size_t step = order == 1 ? 1 : 2;
    for (size_t i = 0; i + step < n.size(); i += step) pairs.push_back({n[i], step == 2 ? n[i + 1] : nullptr, n[i + step]});
    return pairs;
}

Vec elementNormal(const Element* e) {
    int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
    Vec u = sub(e->nodes[step]->coordinates, e->nodes[0]->coordinates), v = sub(e->nodes[2 * step]->coordinates, e->nodes[0]->coordinates);
    return unit(cross(u, v));
}

Vec centroid(const Element* e) {
    Vec c{0, 0, 0};
    for (int k = 0; k < e->nodeCount; ++k)
        for (int j = 0; j < 3; ++j) c[static_cast<size_t>(j)] += e->nodes[k]->coordinates[j] / e->nodeCount;
    return c;
}

}  // namespace

SurfaceRemeshRun& surfaceRemeshRun() { return theRun; }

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

bool projectPointOntoPatches(const double* point, double* result, const std::vector<ProjectionPatch>& patches) {
    if (theRun.skipPatchProjection || patches.empty()) {
        for (int k = 0; k < 3; ++k) result[k] = point[k];
        return true;
    }
    return findPatch(point, patches, result) >= 0;
}

double boundaryNodeDensity(double segmentBefore, double segmentAfter, int16_t order) {
    double factor = order == 1 ? 1 : 2;
    return factor * (segmentBefore + segmentAfter) / 2;
}

double computeTriangleQuality(const double* a, const double* b, const double* p, const double* normal) {
    Vec ab = sub(a, b), bp = sub(b, p), pa = sub(p, a);
    Vec n{normal[0], normal[1], normal[2]};
    return dot(cross(ab, bp), n) / (dot(ab, ab) + dot(bp, bp) + dot(pa, pa));
}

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

bool remeshSurfaceRegion(SurfaceMesh* surface, const RemeshRequest& request) {
    if (request.regionElements.empty()) return true;
    SurfaceRemeshRun& run = theRun;
    releaseRun();
    run.skipPatchProjection = request.isFlat;
    run.patchSearchRadius = 0;
    for (const ProjectionPatch& p : request.patches)
        for (int k = 0; k < 3; ++k) run.patchSearchRadius = std::max(run.patchSearchRadius, p.boxMax[k] - p.boxMin[k]);
    const int16_t order = autoMeshElementOrder == 1 ? 1 : 2;
    // The front's old nodes with their densities from the curves' segments.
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
    std::vector<const Curve*> curves(request.boundaryCurves.begin(), request.boundaryCurves.end());
    curves.insert(curves.end(), request.innerCurves.begin(), request.innerCurves.end());
    for (const Curve* c : curves) {
        std::vector<Node*> n = chainNodes(c);
        for (size_t i = 1; i < n.size(); ++i) {
            double l = length(sub(n[i]->coordinates, n[i - 1]->coordinates)) * (order == 1 ? 1 : 2);
            for (Node* m : {n[i - 1], n[i]}) {
                auto& s = lengths[nodeOf(m)];
                s.first += l, ++s.second;
            }
        }
    }
    std::vector<RemeshNode*> boundary = run.nodes;
    for (RemeshNode* r : boundary) r->density = lengths[r].first / std::max(1, lengths[r].second);
    // The region's border: element sides no other region element has.
    std::map<std::pair<const Node*, const Node*>, int> sideUses;
    auto key = [](const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (const Element* e : request.regionElements) {
        int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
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
    // Seeds: the outline one-sided, turned toward the old elements; the inner curves both ways.
    for (const Curve* c : request.boundaryCurves)
        for (const Pair& s : sidesOf(c, order)) {
            double middle[3];
            for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (s.a->coordinates[k] + s.b->coordinates[k]);
            const Border* nearest = nullptr;
            double best = 1e300;
            for (const Border& b : borders) {
                double d = distanceToSegment(middle, b.a->coordinates, b.b->coordinates);
                if (d < best) best = d, nearest = &b;
            }
            if (!nearest) return failRun(nullptr);
            Vec n = elementNormal(nearest->owner);
            Vec sideMiddle{0.5 * (nearest->a->coordinates[0] + nearest->b->coordinates[0]), 0.5 * (nearest->a->coordinates[1] + nearest->b->coordinates[1]),
                           0.5 * (nearest->a->coordinates[2] + nearest->b->coordinates[2])};
            Vec toward = sub(centroid(nearest->owner).data(), sideMiddle.data());
            RemeshNode* a = nodeOf(s.a);
            RemeshNode* b = nodeOf(s.b);
            Vec inward = cross(n, unit(sub(b->coordinates, a->coordinates)));
            if (dot(inward, toward) < 0) std::swap(a, b);
            addFrontEdge(a, b, request.patches, n);
            run.front.back().middle = s.middle ? nodeOf(s.middle) : nullptr;
        }
    for (const Curve* c : request.innerCurves)
        for (const Pair& s : sidesOf(c, order)) {
            Vec n = elementNormal(request.regionElements.front());
            for (int way = 0; way < 2; ++way) {
                RemeshNode* a = nodeOf(way == 0 ? s.a : s.b);
                RemeshNode* b = nodeOf(way == 0 ? s.b : s.a);
                double middle[3], on[3];
                for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (a->coordinates[k] + b->coordinates[k]);
                Vec normal;
                if (placeOnSurface(middle, request.patches, on, &normal)) n = normal;
                addFrontEdge(a, b, request.patches, n);
                run.front.back().middle = s.middle ? nodeOf(s.middle) : nullptr;
            }
        }
    size_t oldNodeCount = run.nodes.size();
    // Advance until the front is used up; a front that stops shrinking fails the run.
    size_t smallest = run.front.size();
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
        RemeshEdge e = run.front[shortest];
        run.front.erase(run.front.begin() + static_cast<long>(shortest));
        Vec t = unit(sub(e.b->coordinates, e.a->coordinates));
        Vec n{e.normal[0], e.normal[1], e.normal[2]};
        Vec w = cross(n, t);
        double l = length(sub(e.b->coordinates, e.a->coordinates));
        double density = 0.5 * (e.a->density + e.b->density);
        double h = std::clamp(l, 0.6 * density, 1.4 * density);
        double middle[3];
        for (int k = 0; k < 3; ++k) middle[k] = 0.5 * (e.a->coordinates[k] + e.b->coordinates[k]);
        RemeshNode* best = nullptr;
        double bestMeasure = 0, bestPlace[3] = {0, 0, 0};
        Vec bestNormal = n;
        // A new node in front of the edge, on the surface.
        double ideal[3], onSurface[3];
        for (int k = 0; k < 3; ++k) ideal[k] = middle[k] + 0.866 * h * w[static_cast<size_t>(k)];
        Vec idealNormal;
        bool idealPlaced = placeOnSurface(ideal, request.patches, onSurface, &idealNormal);
        if (idealPlaced) {
            double q = computeTriangleQuality(e.a->coordinates, e.b->coordinates, onSurface, e.normal);
            double c = q > 0 ? std::min(compatibility(e, nullptr, onSurface), proximity(e, onSurface)) : -1;
            if (q > 0 && c > 0) bestMeasure = q * c, std::copy(onSurface, onSurface + 3, bestPlace), bestNormal = idealNormal;
        }
        // Front nodes near the edge.
        std::unordered_set<RemeshNode*> seen{e.a, e.b};
        for (const RemeshEdge& g : run.front)
            for (RemeshNode* q : {g.a, g.b}) {
                if (!seen.insert(q).second) continue;
                if (length(sub(q->coordinates, middle)) > 2 * h && length(sub(q->coordinates, ideal)) > 2 * h) continue;
                double quality = computeTriangleQuality(e.a->coordinates, e.b->coordinates, q->coordinates, e.normal);
                if (quality <= 0) continue;
                double c = compatibility(e, q, q->coordinates);
                if (c > 0 && quality * c > bestMeasure) bestMeasure = quality * c, best = q;
            }
        if (bestMeasure <= 0) return failRun("Compatible front node cannot be determined.");
        if (!best) {
            best = new RemeshNode{{bestPlace[0], bestPlace[1], bestPlace[2]}, densityAt(bestPlace, boundary), nullptr};
            run.nodes.push_back(best);
        }
        run.triangles.push_back({e.a, e.b, best});
        int32_t back = findEdge(best, e.a);
        if (back >= 0) run.front.erase(run.front.begin() + back);
        else addFrontEdge(e.a, best, request.patches, n);
        back = findEdge(e.b, best);
        if (back >= 0) run.front.erase(run.front.begin() + back);
        else addFrontEdge(best, e.b, request.patches, n);
    }
    // The new nodes smoothed over their neighbours and put back on the facets, where no
    // triangle turns over.
    std::unordered_map<RemeshNode*, std::vector<size_t>> at;
    for (size_t t = 0; t < run.triangles.size(); ++t)
        for (RemeshNode* m : run.triangles[t]) at[m].push_back(t);
    for (int pass = 0; pass < 5; ++pass)
        for (size_t i = oldNodeCount; i < run.nodes.size(); ++i) {
            RemeshNode* m = run.nodes[i];
            double mean[3] = {0, 0, 0};
            int count = 0;
            for (size_t t : at[m])
                for (RemeshNode* q : run.triangles[t])
                    if (q != m)
                        for (int k = 0; k < 3; ++k) mean[k] += q->coordinates[k], count += k == 0;
            if (count == 0) continue;
            for (double& x : mean) x /= count;
            double placed[3];
            Vec normal;
            if (!placeOnSurface(mean, request.patches, placed, &normal)) continue;
            double old[3] = {m->coordinates[0], m->coordinates[1], m->coordinates[2]};
            std::copy(placed, placed + 3, m->coordinates);
            bool fair = true;
            for (size_t t : at[m]) {
                const auto& tri = run.triangles[t];
                fair = fair && computeTriangleQuality(tri[0]->coordinates, tri[1]->coordinates, tri[2]->coordinates, normal.data()) > 0;
            }
            if (!fair) std::copy(old, old + 3, m->coordinates);
        }
    // The commit: new nodes and elements in place of the old ones.
    std::unordered_map<RemeshNode*, Node*> made;
    auto modelOf = [&](RemeshNode* r) {
        if (r->model) return r->model;
        Node*& m = made[r];
        if (!m) m = addNodeAt(r->coordinates);
        return m;
    };
    std::map<std::pair<const RemeshNode*, const RemeshNode*>, Node*> middles;
    auto sideKey = [](const RemeshNode* a, const RemeshNode* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    std::vector<Element*> fresh;
    std::vector<Node*> newNodes;
    for (const auto& tri : run.triangles) {
        Element* element = createElementRecord(order == 1 ? 3 : 6, 2);
        for (int k = 0; k < 3; ++k) {
            element->nodes[order == 1 ? k : 2 * k] = modelOf(tri[static_cast<size_t>(k)]);
            if (order == 1) continue;
            RemeshNode* a = tri[static_cast<size_t>(k)];
            RemeshNode* b = tri[static_cast<size_t>((k + 1) % 3)];
            Node*& middle = middles[sideKey(a, b)];
            if (!middle) {
                for (const Curve* c : curves)
                    for (const Pair& s : sidesOf(c, order))
                        if ((s.a == a->model && s.b == b->model) || (s.a == b->model && s.b == a->model)) middle = s.middle;
            }
            if (!middle) {
                double m[3], on[3];
                for (int j = 0; j < 3; ++j) m[j] = 0.5 * (a->coordinates[j] + b->coordinates[j]);
                Vec normal;
                middle = addNodeAt(placeOnSurface(m, request.patches, on, &normal) ? on : m);
                newNodes.push_back(middle);
            }
            element->nodes[2 * k + 1] = middle;
        }
        fresh.push_back(element);
    }
    for (const auto& [r, m] : made) newNodes.push_back(m);
    std::unordered_set<const Element*> old(request.regionElements.begin(), request.regionElements.end());
    std::vector<Element*> kept;
    for (int32_t i = 0; i < surface->elementCount; ++i)
        if (!old.count(surface->elements[i])) kept.push_back(surface->elements[i]);
    kept.insert(kept.end(), fresh.begin(), fresh.end());
    surface->elements = reallocateArray(surface->elements, static_cast<int32_t>(kept.size()));
    std::copy(kept.begin(), kept.end(), surface->elements);
    surface->elementCount = static_cast<int32_t>(kept.size());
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
    run.newNodeCount = static_cast<int32_t>(newNodes.size());
    releaseRun();
    return true;
}
