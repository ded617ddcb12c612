// Closed triangulated surfaces for the volume meshing tests: boxes of six faces with
// shared edge curves (3- or 6-node triangles, outward or inward), surfaces read from
// tests/data, the volume a set of triangles encloses and the faces of tetrahedra.
#pragma once

#include "bench/icosphere.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/selection_state.h"
#include "tests/graphics/model_builders.h"

#include <algorithm>
#include <cmath>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// One surface mesh of the given triangles (corner numbers into nodes); every pair of
// consecutive element nodes is one edge record.
inline SurfaceMesh* triangulatedSurface(const std::vector<Element*>& elements) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    std::vector<Node*> nodes;
    std::set<Node*> listed;
    for (Element* e : elements)
        for (int k = 0; k < e->nodeCount; ++k)
            if (listed.insert(e->nodes[k]).second) nodes.push_back(e->nodes[k]);
    surface->elementCount = (int32_t)elements.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::copy(elements.begin(), elements.end(), surface->elements);
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(surface->nodeCount);
    std::copy(nodes.begin(), nodes.end(), surface->nodes);
    appendSurfaceMesh(surface);
    std::vector<std::pair<Node*, Node*>> edges;
    std::set<std::pair<Node*, Node*>> seen;
    for (Element* e : elements)
        for (int k = 0; k < e->nodeCount; ++k) {
            Node* a = e->nodes[k];
            Node* b = e->nodes[(k + 1) % e->nodeCount];
            if (seen.insert({std::min(a, b), std::max(a, b)}).second) edges.push_back({a, b});
        }
    surface->edgeCount = (int32_t)edges.size();
    surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
    for (size_t i = 0; i < edges.size(); ++i) surface->edges[i] = createSurfaceEdgeRecord(edges[i].first, edges[i].second);
    return surface;
}

// Makes the surfaces the picked surface list, in the given order.
inline void pickSurfaces(const std::vector<SurfaceMesh*>& surfaces) {
    selectionState.pickedSurfaceCount = 0;
    for (SurfaceMesh* s : surfaces) {
        ensurePickedSurfaceListCapacity(selectionState.pickedSurfaceCount);
        s->selected = 1;
        selectionState.pickedSurfaceList[selectionState.pickedSurfaceCount++] = s;
    }
}

// A curve through the nodes, its segments line elements of perSegment nodes.
inline Curve* chainCurve(const std::vector<Node*>& nodes, int perSegment) {
    Curve* curve = createCurveRecord();
    curve->kind = 1;
    curve->nodeCount = (int16_t)nodes.size();
    curve->nodes = allocateArray<Node*>(curve->nodeCount);
    std::copy(nodes.begin(), nodes.end(), curve->nodes);
    int segments = ((int)nodes.size() - 1) / (perSegment - 1);
    curve->lineElementCount = (int16_t)segments;
    curve->lineElements = allocateArray<Element*>(segments);
    for (int s = 0; s < segments; ++s) {
        Element* e = createElementRecord(perSegment, 1);
        for (int k = 0; k < perSegment; ++k) e->nodes[k] = nodes[(size_t)(s * (perSegment - 1) + k)];
        curve->lineElements[s] = e;
    }
    appendCurve(curve);
    return curve;
}

// The six faces of the box [origin, origin + side]^3, each divided into divisions^2
// squares of two triangles; faces share nodes and their edge curves.
class BoxBuilder {
public:
    BoxBuilder(double side, const std::array<double, 3>& origin, int divisions, bool quadratic, bool inward)
        : side_(side), origin_(origin), d_(divisions), quadratic_(quadratic), inward_(inward) {}

    std::vector<SurfaceMesh*> build(int leaveOutFace = -1) {
        // Per face: fixed axis, its value (0 or d) and the axes u, v with u x v outward.
        const int faces[6][4] = {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 2, 0}, {2, 0, 1, 0}, {2, 1, 0, 1}};
        std::vector<SurfaceMesh*> surfaces;
        for (int f = 0; f < 6; ++f) {
            if (f == leaveOutFace) continue;
            int axis = faces[f][0], at = faces[f][1] * d_, u = faces[f][2], v = faces[f][3];
            std::vector<Element*> elements;
            for (int i = 0; i < d_; ++i)
                for (int j = 0; j < d_; ++j) {
                    auto p = [&](int du, int dv) {
                        std::array<int, 3> g{};
                        g[axis] = at, g[u] = i + du, g[v] = j + dv;
                        return g;
                    };
                    elements.push_back(triangle(p(0, 0), p(1, 0), p(1, 1)));
                    elements.push_back(triangle(p(0, 0), p(1, 1), p(0, 1)));
                }
            SurfaceMesh* surface = triangulatedSurface(elements);
            attachBoundaryCurves(surface, axis, at);
            surfaces.push_back(surface);
        }
        return surfaces;
    }
    Node* gridNode(const std::array<int, 3>& g) {
        auto found = nodes_.find(g);
        if (found != nodes_.end()) return found->second;
        Node* n = newNode(position(g));
        nodes_[g] = n;
        return n;
    }

private:
    static Node* newNode(const std::array<double, 3>& at) { return addNodeAt(at.data()); }
    std::array<double, 3> position(const std::array<int, 3>& g) const {
        std::array<double, 3> at{};
        for (int k = 0; k < 3; ++k) at[(size_t)k] = origin_[(size_t)k] + side_ * g[(size_t)k] / (2.0 * d_);
        return at;
    }
    // Grid coordinates are kept doubled so mid-side nodes have integer keys.
    Node* node(std::array<int, 3> g) {
        for (int& c : g) c *= 2;
        return gridNode(g);
    }
    Node* midNode(std::array<int, 3> a, std::array<int, 3> b) {
        std::array<int, 3> g{};
        for (int k = 0; k < 3; ++k) g[(size_t)k] = a[(size_t)k] + b[(size_t)k];
        return gridNode(g);
    }
    Element* triangle(std::array<int, 3> a, std::array<int, 3> b, std::array<int, 3> c) {
        if (inward_) std::swap(b, c);
        if (!quadratic_) return elementOver({node(a), node(b), node(c)}, nullptr, 2);
        return elementOver({node(a), midNode(a, b), node(b), midNode(b, c), node(c), midNode(c, a)},
                                           nullptr, 2);
    }
    // The four box edges around the face, one curve each, shared with the neighbouring face.
    void attachBoundaryCurves(SurfaceMesh* surface, int axis, int at) {
        std::vector<Curve*> curves;
        for (int other = 0; other < 3; ++other) {
            if (other == axis) continue;
            int along = 3 - axis - other;
            for (int end : {0, d_}) {
                std::tuple<int, int, int, int> key{std::min(axis, other), axis < other ? at : end,
                                                   std::max(axis, other), axis < other ? end : at};
                Curve*& curve = curves_[key];
                if (!curve) {
                    std::vector<Node*> chain;
                    for (int s = 0; s <= 2 * d_; ++s) {
                        std::array<int, 3> g{};
                        g[(size_t)axis] = 2 * at, g[(size_t)other] = 2 * end, g[(size_t)along] = s;
                        if (!quadratic_ && s % 2) continue;
                        chain.push_back(gridNode(g));
                    }
                    curve = chainCurve(chain, quadratic_ ? 3 : 2);
                }
                curves.push_back(curve);
            }
        }
        surface->curveCount = (int16_t)curves.size();
        surface->curves = allocateArray<Curve*>(surface->curveCount);
        for (size_t i = 0; i < curves.size(); ++i) surface->curves[i] = curves[i];
    }

    double side_;
    std::array<double, 3> origin_;
    int d_;
    bool quadratic_, inward_;
    std::map<std::array<int, 3>, Node*> nodes_;
    std::map<std::tuple<int, int, int, int>, Curve*> curves_;
};

// The icosahedron split once, its points on the unit sphere: 80 triangles.
inline void icosphereTriangles(std::vector<std::array<double, 3>>* points, std::vector<std::array<int, 3>>* triangles) {
    SphereFacets s = unitIcosphere(1);
    *points = s.points;
    *triangles = s.triangles;
}

// The outer faces of unit cubes at the given cells of one layer, each square as two
// outward triangles.
inline void voxelLayerTriangles(const std::vector<std::array<int, 2>>& cells, std::vector<std::array<double, 3>>* points,
                                std::vector<std::array<int, 3>>* triangles) {
    std::map<std::array<int, 3>, int> index;
    auto point = [&](int x, int y, int z) {
        auto [at, fresh] = index.emplace(std::array<int, 3>{x, y, z}, (int)points->size());
        if (fresh) points->push_back({(double)x, (double)y, (double)z});
        return at->second;
    };
    std::set<std::array<int, 2>> filled(cells.begin(), cells.end());
    for (const auto& [x, y] : cells) {
        // Corners of each face counter-clockwise seen from outside.
        std::vector<std::array<std::array<int, 3>, 4>> faces;
        faces.push_back({{{x, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 1, y, 0}}});
        faces.push_back({{{x, y, 1}, {x + 1, y, 1}, {x + 1, y + 1, 1}, {x, y + 1, 1}}});
        if (!filled.count({x - 1, y})) faces.push_back({{{x, y, 0}, {x, y, 1}, {x, y + 1, 1}, {x, y + 1, 0}}});
        if (!filled.count({x + 1, y})) faces.push_back({{{x + 1, y, 0}, {x + 1, y + 1, 0}, {x + 1, y + 1, 1}, {x + 1, y, 1}}});
        if (!filled.count({x, y - 1})) faces.push_back({{{x, y, 0}, {x + 1, y, 0}, {x + 1, y, 1}, {x, y, 1}}});
        if (!filled.count({x, y + 1})) faces.push_back({{{x, y + 1, 0}, {x, y + 1, 1}, {x + 1, y + 1, 1}, {x + 1, y + 1, 0}}});
        for (const auto& q : faces) {
            int n[4];
            for (int k = 0; k < 4; ++k) n[k] = point(q[(size_t)k][0], q[(size_t)k][1], q[(size_t)k][2]);
            triangles->push_back({n[0], n[1], n[2]}), triangles->push_back({n[0], n[2], n[3]});
        }
    }
}

// The cells of a row of holes through a layer: 2 holes + 1 cells long, 3 wide, a hole
// at every odd cell of the middle row.
inline std::vector<std::array<int, 2>> holedRowCells(int holes) {
    std::vector<std::array<int, 2>> cells;
    for (int x = 0; x <= 2 * holes; ++x)
        for (int y = 0; y < 3; ++y)
            if (!(y == 1 && x % 2 == 1)) cells.push_back({x, y});
    return cells;
}

// A closed surface from tests/data: "a n r", points, triangles (corner numbers from 0).
struct StoredSurface {
    double side = 0, radius = 0;
    int sides = 0;
    SurfaceMesh* surface = nullptr;
};

inline StoredSurface readStoredSurface(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') text << line << '\n';
    StoredSurface stored;
    text >> stored.side >> stored.sides >> stored.radius;
    int pointCount = 0, triangleCount = 0;
    text >> pointCount;
    std::vector<Node*> nodes;
    for (int i = 0; i < pointCount; ++i) {
        double at[3];
        text >> at[0] >> at[1] >> at[2];
        nodes.push_back(addNodeAt(at));
    }
    text >> triangleCount;
    std::vector<Element*> elements;
    for (int t = 0; t < triangleCount; ++t) {
        int a, b, c;
        text >> a >> b >> c;
        elements.push_back(elementOver({nodes[(size_t)a], nodes[(size_t)b], nodes[(size_t)c]}, nullptr, 2));
    }
    stored.surface = triangulatedSurface(elements);
    return stored;
}

// The volume the corner triangles enclose (divergence theorem), positive for outward triangles.
inline double enclosedVolume(const std::vector<SurfaceMesh*>& surfaces) {
    double volume = 0;
    for (const SurfaceMesh* s : surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* t = s->elements[e];
            int step = t->nodeCount == 6 ? 2 : 1;
            const double* a = t->nodes[0]->coordinates;
            const double* b = t->nodes[step]->coordinates;
            const double* c = t->nodes[2 * step]->coordinates;
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
        }
    return volume;
}

inline double signedTetraVolume(const Element* t) {
    const double* p[4];
    for (int k = 0; k < 4; ++k) p[k] = t->nodes[k]->coordinates;
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) u[k] = p[1][k] - p[0][k], v[k] = p[2][k] - p[0][k], w[k] = p[3][k] - p[0][k];
    return (w[0] * (u[1] * v[2] - u[2] * v[1]) - w[1] * (u[0] * v[2] - u[2] * v[0]) + w[2] * (u[0] * v[1] - u[1] * v[0])) / 6.0;
}

using FaceKey = std::array<const Node*, 3>;
inline FaceKey faceKey(const Node* a, const Node* b, const Node* c) {
    FaceKey key{a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}
