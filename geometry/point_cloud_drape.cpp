#include "geometry/point_cloud_drape.h"

#include "geometry/element_normals.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

ScatteredPointList& scatteredPoints() {
    static ScatteredPointList list;
    return list;
}

namespace {

bool parseReal(const std::string& word, double* out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool parseCount(const std::string& word, long* out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno == ERANGE) return false;
    *out = v;
    return true;
}

// A work vertex of the draping: a node of the meshes, or the centre of an 8-node element.
struct Vertex {
    Node* node = nullptr;
    double at[3] = {0, 0, 0};   // working coordinates: the height axis last
    bool hasHeight = false;
    std::vector<int32_t> neighbours;
};

struct Face {
    int32_t v[3];
    double box[4];   // min x, min y, max x, max y
};

// Area coordinates of p in the triangle a, b, c in x-y; false for a degenerate triangle.
bool areaCoordinates(const double* a, const double* b, const double* c, const double* p, double w[3]) {
    const double d = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (d == 0) return false;
    w[1] = ((p[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p[1] - a[1])) / d;
    w[2] = ((b[0] - a[0]) * (p[1] - a[1]) - (p[0] - a[0]) * (b[1] - a[1])) / d;
    w[0] = 1 - w[1] - w[2];
    return true;
}

constexpr double insideTolerance = -1e-15;

}  // namespace

bool readScatteredPointFile(const char* path, int16_t coordinateCount, std::string* refusal) {
    auto refuse = [&](const char* why) {
        if (refusal) *refusal = why;
        return false;
    };
    std::ifstream file(path ? path : "");
    if (!file) return refuse("The data point file cannot be opened.");
    std::string word;
    long count = 0;
    if (!(file >> word) || !parseCount(word, &count)) return refuse("The data point file does not start with the number of points.");
    if (count < 1 || count > scatteredPointLimit) return refuse("The number of data points is out of range.");
    const int dims = coordinateCount == 2 ? 2 : 3;
    std::vector<ScatteredPoint> read((size_t)count);
    for (long i = 0; i < count; ++i) {
        read[(size_t)i].coordinates[2] = 0;
        for (int k = 0; k < dims; ++k) {
            if (!(file >> word)) return refuse("The data point file ends before its last point.");
            if (!parseReal(word, &read[(size_t)i].coordinates[k])) return refuse("A value of the data point file is not a number.");
        }
    }
    scatteredPoints().points = std::move(read);
    return true;
}

bool drapeSurfaceMeshesOnPoints(SurfaceMesh* const* meshes, int32_t count) {
    std::vector<ScatteredPoint> points = std::move(scatteredPoints().points);
    scatteredPoints().points.clear();
    if (points.empty()) {
        reportNotice("No point data");
        return false;
    }
    std::vector<Vertex> vertices;
    std::unordered_map<Node*, int32_t> at;
    auto vertexOf = [&](Node* n) {
        auto found = at.find(n);
        if (found != at.end()) return found->second;
        Vertex v;
        v.node = n;
        std::copy(n->coordinates, n->coordinates + 3, v.at);
        vertices.push_back(v);
        return at[n] = (int32_t)vertices.size() - 1;
    };
    std::vector<Face> faces;
    auto face = [&](int32_t a, int32_t b, int32_t c) { faces.push_back(Face{{a, b, c}, {0, 0, 0, 0}}); };
    for (int32_t m = 0; m < count; ++m)
        for (int32_t e = 0; meshes[m] && e < meshes[m]->elementCount; ++e) {
            const Element* el = meshes[m]->elements[e];
            std::vector<int32_t> v;
            for (int32_t k = 0; k < el->nodeCount; ++k) v.push_back(vertexOf(el->nodes[k]));
            switch (el->nodeCount) {
            case 3: face(v[0], v[1], v[2]); break;
            case 4: face(v[0], v[1], v[2]), face(v[0], v[2], v[3]); break;
            case 6: face(v[0], v[1], v[5]), face(v[1], v[2], v[3]), face(v[3], v[4], v[5]), face(v[1], v[3], v[5]); break;
            case 8: {
                Vertex centre;
                for (int32_t k = 0; k < 8; ++k)
                    for (int a = 0; a < 3; ++a) centre.at[a] += el->nodes[k]->coordinates[a] / 8;
                vertices.push_back(centre);
                const int32_t c = (int32_t)vertices.size() - 1;
                for (int32_t k = 0; k < 8; ++k) face(c, v[(size_t)k], v[(size_t)((k + 1) % 8)]);
                break;
            }
            default: break;
            }
        }
    if (faces.empty()) return false;
    // The height axis: the one of least spread, the first on a tie.
    int axis = 2;
    double least = 1e29;
    for (int a = 0; a < 3; ++a) {
        double lo = 1e300, hi = -1e300;
        for (const Vertex& v : vertices) lo = std::min(lo, v.at[a]), hi = std::max(hi, v.at[a]);
        if (hi - lo < least) least = hi - lo, axis = a;
    }
    if (axis != 2) {
        for (Vertex& v : vertices) std::swap(v.at[axis], v.at[2]);
        for (ScatteredPoint& p : points) std::swap(p.coordinates[axis], p.coordinates[2]);
    }
    for (Face& f : faces) {
        f.box[0] = f.box[1] = 1e300, f.box[2] = f.box[3] = -1e300;
        for (int32_t v : f.v) {
            f.box[0] = std::min(f.box[0], vertices[(size_t)v].at[0]), f.box[1] = std::min(f.box[1], vertices[(size_t)v].at[1]);
            f.box[2] = std::max(f.box[2], vertices[(size_t)v].at[0]), f.box[3] = std::max(f.box[3], vertices[(size_t)v].at[1]);
        }
    }
    // Each point in the first face that holds it; the points of the faces around each vertex.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> gathered(vertices.size());   // (point, face)
    for (size_t p = 0; p < points.size(); ++p) {
        const double* q = points[p].coordinates;
        for (size_t f = 0; f < faces.size(); ++f) {
            const Face& fc = faces[f];
            if (q[0] < fc.box[0] || q[0] > fc.box[2] || q[1] < fc.box[1] || q[1] > fc.box[3]) continue;
            double w[3];
            if (!areaCoordinates(vertices[(size_t)fc.v[0]].at, vertices[(size_t)fc.v[1]].at, vertices[(size_t)fc.v[2]].at, q, w))
                continue;
            if (w[0] < insideTolerance || w[1] < insideTolerance || w[2] < insideTolerance) continue;
            for (int32_t v : fc.v) gathered[(size_t)v].push_back({(int32_t)p, (int32_t)f});
            break;
        }
    }
    std::vector<double> height(vertices.size(), 0.0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        std::vector<std::pair<int32_t, int32_t>>& g = gathered[i];
        const double* n = vertices[i].at;
        if (g.empty()) continue;
        const double* p0 = points[(size_t)g[0].first].coordinates;
        if (g.size() == 1) {
            height[i] = p0[2];
        } else if (g.size() == 2) {
            const double* p1 = points[(size_t)g[1].first].coordinates;
            const double plan2 = (p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]);
            const double L = std::sqrt(plan2 + (p1[2] - p0[2]) * (p1[2] - p0[2]));
            // The parameter along the points' plan, so that a node on one of them takes its
            // height; the coincidence test over all three coordinates.
            if (L < 1e-6 || plan2 <= 0) {
                height[i] = (p0[2] + p1[2]) / 2;
            } else {
                const double t = ((n[0] - p0[0]) * (p1[0] - p0[0]) + (n[1] - p0[1]) * (p1[1] - p0[1])) / plan2;
                height[i] = t < 0 ? p0[2] : t > 1 ? p1[2] : (1 - t) * p0[2] + t * p1[2];
            }
        } else {
            auto distance = [&](const std::pair<int32_t, int32_t>& e) {
                const double* q = points[(size_t)e.first].coordinates;
                return std::hypot(q[0] - n[0], q[1] - n[1]);
            };
            std::stable_sort(g.begin(), g.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
            bool oneFace = std::all_of(g.begin(), g.end(), [&](const auto& e) { return e.second == g[0].second; });
            const double* nearest = points[(size_t)g[0].first].coordinates;
            height[i] = nearest[2];
            bool found = false;
            for (size_t a = 1; !oneFace && !found && a < g.size(); ++a)
                for (size_t b = a + 1; !found && b < g.size(); ++b) {
                    const double* pa = points[(size_t)g[a].first].coordinates;
                    const double* pb = points[(size_t)g[b].first].coordinates;
                    double w[3];
                    if (!areaCoordinates(nearest, pa, pb, n, w)) continue;
                    if (w[0] < insideTolerance || w[1] < insideTolerance || w[2] < insideTolerance) continue;
                    height[i] = w[0] * nearest[2] + w[1] * pa[2] + w[2] * pb[2];
                    found = true;
                }
        }
        vertices[i].hasHeight = true;
    }
    // Nodes without a height: the mean of the other corners of their faces, 1000 sweeps.
    for (const Face& f : faces)
        for (int a = 0; a < 3; ++a) {
            Vertex& v = vertices[(size_t)f.v[a]];
            if (v.hasHeight) continue;
            v.neighbours.push_back(f.v[(a + 1) % 3]);
            v.neighbours.push_back(f.v[(a + 2) % 3]);
        }
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].hasHeight) height[i] = vertices[i].at[2];
    for (int sweep = 0; sweep < 1000; ++sweep)
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = vertices[i];
            if (v.hasHeight || v.neighbours.empty()) continue;
            double sum = 0;
            for (int32_t k : v.neighbours) sum += height[(size_t)k];
            height[i] = sum / (double)v.neighbours.size();
        }
    for (int32_t m = 0; m < count; ++m) assignFacetPointNaturalCoordinates(meshes[m]);
    for (size_t i = 0; i < vertices.size(); ++i)
        if (vertices[i].node) vertices[i].node->coordinates[axis] = height[i];
    followDrapedNodes(meshes, count);
    return true;
}

namespace {

// Each nodeless point of an element's groups with the element that placed it: the first
// element, in mesh order, that lists it.
template <typename Visit>
void forEachNodelessFacetPoint(SurfaceMesh* mesh, Visit visit) {
    std::unordered_set<const SeedPoint*> seen;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        Element* el = mesh->elements[e];
        if (!el || el->triangleCount <= 0) continue;
        const int16_t n = (int16_t)el->nodeCount;
        if (n != 3 && n != 4 && n != 6 && n != 8) continue;
        for (int32_t k = 0; k < 3 * el->triangleCount; ++k) {
            SeedPoint* p = el->triangles[k];
            if (p && !p->node && seen.insert(p).second) visit(el, p);
        }
    }
}

int32_t nodeIndexIn(const Element* el, const Node* node) {
    for (int32_t i = 0; i < el->nodeCount; ++i)
        if (el->nodes[i] == node) return i;
    return -1;
}

// The seeds of one run along a boundary chain: from the node-bearing seed at `start` of
// `segment` to the next seed with a node, on into the next segments (a next segment's
// first seed is skipped when it repeats the last one). False when the chain ends first.
bool collectRun(Curve* segment, int16_t start, std::vector<SeedPoint*>* run) {
    run->assign(1, segment->seedPoints[start]);
    Curve* s = segment;
    int32_t k = start + 1;
    for (;;) {
        if (k >= s->seedPointCount) {
            SeedPoint* last = s->seedPoints[s->seedPointCount - 1];
            s = s->next;
            while (s && s->seedPointCount < 1) s = s->next;
            if (!s) return false;
            SeedPoint* first = s->seedPoints[0];
            k = first == last || (first->node && first->node == last->node) ? 1 : 0;
            continue;
        }
        run->push_back(s->seedPoints[k++]);
        if (run->back()->node) return true;
    }
}

}  // namespace

void assignFacetPointNaturalCoordinates(SurfaceMesh* mesh) {
    if (!mesh) return;
    forEachNodelessFacetPoint(mesh, [](Element* el, SeedPoint* p) {
        double st[2];
        if (findSurfaceElementNaturalPoint(el, p->coordinates, st))
            p->workValues[0] = st[0], p->workValues[1] = st[1];
        else
            p->workValues[0] = p->workValues[1] = std::nan("");
    });
}

void followDrapedNodes(SurfaceMesh* const* meshes, int32_t count) {
    for (int32_t m = 0; m < count; ++m) {
        SurfaceMesh* mesh = meshes[m];
        if (!mesh) continue;
        for (int32_t i = 0; i < mesh->facetPointCount; ++i) {
            SeedPoint* p = mesh->facetPoints[i];
            if (p && p->node) std::copy(p->node->coordinates, p->node->coordinates + 3, p->coordinates);
        }
        // Points without a node go where their element's shape functions put them now; one
        // the inverse map could not place stays.
        forEachNodelessFacetPoint(mesh, [](Element* el, SeedPoint* p) {
            if (std::isfinite(p->workValues[0]) && std::isfinite(p->workValues[1]))
                placeSurfaceElementPoint(el, p->workValues[0], p->workValues[1], p->coordinates);
        });
        std::unordered_map<const Node*, std::vector<const Element*>> around;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (const Element* el = mesh->elements[e])
                for (int32_t i = 0; i < el->nodeCount; ++i) around[el->nodes[i]].push_back(el);
        // The element side from node a to node b: the first element holding both.
        auto placeAlongSide = [&](const Node* a, const Node* b, double f, double* out) {
            if (auto found = around.find(a); found != around.end())
                for (const Element* el : found->second) {
                    const int32_t ia = nodeIndexIn(el, a), ib = nodeIndexIn(el, b);
                    double pa[2], pb[2];
                    if (ib < 0 || !findSurfaceElementNodeNaturalPoint(el, ia, pa) || !findSurfaceElementNodeNaturalPoint(el, ib, pb))
                        continue;
                    placeSurfaceElementPoint(el, (1 - f) * pa[0] + f * pb[0], (1 - f) * pa[1] + f * pb[1], out);
                    return;
                }
            for (int k = 0; k < 3; ++k) out[k] = (1 - f) * a->coordinates[k] + f * b->coordinates[k];
        };
        for (int16_t c = 0; c < mesh->curveCount; ++c)
            for (Curve* s = mesh->curves[c]; s; s = s->next) {
                if (s->seedPointCount < 2) continue;
                for (int16_t k = 0; k < s->seedPointCount; ++k)
                    if (SeedPoint* p = s->seedPoints[k]; p->node)
                        std::copy(p->node->coordinates, p->node->coordinates + 3, p->coordinates);
                // The seeds between two nodes take the places of the element side between them.
                bool complete = true;
                std::vector<SeedPoint*> run;
                for (int16_t k = 0; complete && k + 1 < s->seedPointCount; ++k) {
                    if (!s->seedPoints[k]->node) continue;
                    if (!collectRun(s, k, &run)) {
                        complete = false;
                        break;
                    }
                    const size_t steps = run.size() - 1;
                    for (size_t l = 1; l < steps; ++l)
                        placeAlongSide(run.front()->node, run.back()->node, (double)l / (double)steps, run[l]->coordinates);
                }
                if (!complete) {
                    reportNotice("Proper curve edge snd cannot be determined.");
                    continue;
                }
                resizeCurveControlPoints(s, s->seedPointCount);
                for (int16_t k = 0; k < s->seedPointCount; ++k)
                    std::copy(s->seedPoints[k]->coordinates, s->seedPoints[k]->coordinates + 3, s->controlPoints[k]);
                s->kind = curveSegmented;
                if (s->endPoints[0]) std::copy(s->controlPoints[0], s->controlPoints[0] + 3, s->endPoints[0]->coordinates);
                if (s->endPoints[1])
                    std::copy(s->controlPoints[s->seedPointCount - 1], s->controlPoints[s->seedPointCount - 1] + 3,
                              s->endPoints[1]->coordinates);
            }
    }
}
