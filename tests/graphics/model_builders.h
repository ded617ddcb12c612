// Model records made by hand for the drawing fixtures and the view tests: an element
// over given nodes, and a surface mesh over given elements with its nodes and edges.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

struct PropertySet;

inline Element* elementOver(std::initializer_list<Node*> nodes, PropertySet* set, int32_t dimension) {
    Element* e = createElementRecord((int32_t)nodes.size(), dimension);
    int i = 0;
    for (Node* n : nodes) e->nodes[i++] = n;
    e->propertySet = set;
    return e;
}

// The surface mesh of the elements, appended to the table; an edge shared by two
// elements is listed once.
inline SurfaceMesh* surfaceOver(const std::vector<Element*>& elements) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    std::vector<Node*> nodes;
    std::vector<std::pair<Node*, Node*>> edges;
    for (Element* e : elements)
        for (int i = 0; i < e->nodeCount; ++i) {
            Node* a = e->nodes[i];
            Node* b = e->nodes[(i + 1) % e->nodeCount];
            bool seen = false;
            for (Node* n : nodes) seen = seen || n == a;
            if (!seen) nodes.push_back(a);
            bool shared = false;
            for (auto& edge : edges) shared = shared || (edge.first == b && edge.second == a);
            if (!shared) edges.push_back({a, b});
        }
    surface->elementCount = (int32_t)elements.size();
    surface->elements = allocateArray<Element*>(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) surface->elements[i] = elements[i];
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) surface->nodes[i] = nodes[i];
    surface->edgeCount = (int32_t)edges.size();
    surface->edges = allocateArray<SurfaceEdge*>(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) surface->edges[i] = createSurfaceEdgeRecord(edges[i].first, edges[i].second);
    appendSurfaceMesh(surface);
    return surface;
}

// A volume mesh of the bricks, bounded by the sides, over the nodes, added to the model.
inline VolumeMesh* volumeOver(const std::vector<Element*>& bricks, const std::vector<SurfaceMesh*>& sides,
                              const std::vector<Node*>& nodes) {
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = (int32_t)bricks.size();
    volume->elements = allocateArray<Element*>(bricks.size());
    std::copy(bricks.begin(), bricks.end(), volume->elements);
    volume->surfaceCount = (int16_t)sides.size();
    volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
    std::copy(sides.begin(), sides.end(), volume->surfaces);
    volume->nodeCount = (int32_t)nodes.size();
    volume->nodes = allocateArray<Node*>(nodes.size());
    std::copy(nodes.begin(), nodes.end(), volume->nodes);
    appendVolumeMesh(volume);
    return volume;
}

// A volume mesh of `count` unit bricks along x from the corner, with its six outer sides
// as surface meshes of quadrilaterals turned outward; `joined`, it takes over the nodes
// already at its corners, so that blocks side by side share their element faces.
inline VolumeMesh* brickBlock(const double corner[3], int count, PropertySet* solid, PropertySet* face,
                              bool joined = false) {
    std::vector<std::array<Node*, 4>> layers;   // per x station: (y0z0, y1z0, y1z1, y0z1)
    for (int i = 0; i <= count; ++i) {
        std::array<Node*, 4> layer;
        const double yz[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            double p[3] = {corner[0] + i, corner[1] + yz[k][0], corner[2] + yz[k][1]};
            layer[k] = joined ? addNodeMergedAt(p) : addNodeAt(p);
        }
        layers.push_back(layer);
    }
    std::vector<Element*> bricks;
    std::vector<Element*> bottom, top, front, back;
    for (int i = 0; i < count; ++i) {
        auto& a = layers[i];
        auto& b = layers[i + 1];
        bricks.push_back(elementOver({a[0], b[0], b[1], a[1], a[3], b[3], b[2], a[2]}, solid, 3));
        bottom.push_back(elementOver({a[0], a[1], b[1], b[0]}, face, 2));
        top.push_back(elementOver({a[3], b[3], b[2], a[2]}, face, 2));
        front.push_back(elementOver({a[0], b[0], b[3], a[3]}, face, 2));
        back.push_back(elementOver({a[1], a[2], b[2], b[1]}, face, 2));
    }
    auto& l = layers.front();
    auto& r = layers.back();
    std::vector<SurfaceMesh*> sides = {surfaceOver(bottom), surfaceOver(top), surfaceOver(front), surfaceOver(back),
                                       surfaceOver({elementOver({l[0], l[3], l[2], l[1]}, face, 2)}),
                                       surfaceOver({elementOver({r[0], r[1], r[2], r[3]}, face, 2)})};
    std::vector<Node*> nodes;
    for (auto& layer : layers)
        for (Node* n : layer) nodes.push_back(n);
    return volumeOver(bricks, sides, nodes);
}

// A volume mesh of `count` straight-sided 20-node unit bricks along x from the corner (mid-
// side nodes halfway), with its six outer sides as surface meshes of 8-node quadrilaterals
// turned outward, each starting at a corner.
inline VolumeMesh* quadraticBrickBlock(const double corner[3], int count, PropertySet* solid, PropertySet* face) {
    // Nodes on the half-unit lattice where at most one index is odd.
    std::vector<Node*> nodes;
    std::vector<std::array<int, 3>> at;
    auto node = [&](int i, int j, int k) {
        for (size_t n = 0; n < at.size(); ++n)
            if (at[n] == std::array<int, 3>{i, j, k}) return nodes[n];
        double p[3] = {corner[0] + 0.5 * i, corner[1] + 0.5 * j, corner[2] + 0.5 * k};
        nodes.push_back(addNodeAt(p));
        at.push_back({i, j, k});
        return nodes.back();
    };
    // A ring of eight around a square of two half units: corners and mid-sides in turn.
    const int ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::vector<Element*> bricks, bottom, top, front, back;
    for (int b = 0; b < count; ++b) {
        const int x = 2 * b;
        std::vector<Node*> n;
        for (auto& r : ring) n.push_back(node(x + r[0], r[1], 0));
        for (int c = 0; c < 8; c += 2) n.push_back(node(x + ring[c][0], ring[c][1], 1));
        for (auto& r : ring) n.push_back(node(x + r[0], r[1], 2));
        Element* e = createElementRecord(20, 3);
        std::copy(n.begin(), n.end(), e->nodes);
        e->propertySet = solid;
        bricks.push_back(e);
    }
    // A side through the lattice point o spanned by half-unit steps s and t, s x t outward.
    auto side = [&](std::array<int, 3> o, std::array<int, 3> s, std::array<int, 3> t) {
        Element* e = createElementRecord(8, 2);
        for (int c = 0; c < 8; ++c)
            e->nodes[c] = node(o[0] + ring[c][0] * s[0] + ring[c][1] * t[0], o[1] + ring[c][0] * s[1] + ring[c][1] * t[1],
                               o[2] + ring[c][0] * s[2] + ring[c][1] * t[2]);
        e->propertySet = face;
        return e;
    };
    for (int b = 0; b < count; ++b) {
        const int x = 2 * b;
        bottom.push_back(side({x, 0, 0}, {0, 1, 0}, {1, 0, 0}));
        top.push_back(side({x, 0, 2}, {1, 0, 0}, {0, 1, 0}));
        front.push_back(side({x, 0, 0}, {1, 0, 0}, {0, 0, 1}));
        back.push_back(side({x, 2, 0}, {0, 0, 1}, {1, 0, 0}));
    }
    std::vector<SurfaceMesh*> sides = {surfaceOver(bottom), surfaceOver(top), surfaceOver(front), surfaceOver(back),
                                       surfaceOver({side({0, 0, 0}, {0, 0, 1}, {0, 1, 0})}),
                                       surfaceOver({side({2 * count, 0, 0}, {0, 1, 0}, {0, 0, 1})})};
    return volumeOver(bricks, sides, nodes);
}

// A cube of n x n x n unit bricks from the corner, with its six outer sides as surface
// meshes of quadrilaterals turned outward: with n = 3 the middle brick touches none of them.
inline VolumeMesh* brickCube(const double corner[3], int n, PropertySet* solid, PropertySet* face) {
    std::vector<Node*> nodes((size_t)(n + 1) * (n + 1) * (n + 1));
    auto node = [&](int i, int j, int k) -> Node*& { return nodes[((size_t)k * (n + 1) + j) * (n + 1) + i]; };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                double p[3] = {corner[0] + i, corner[1] + j, corner[2] + k};
                node(i, j, k) = addNodeAt(p);
            }
    std::vector<Element*> bricks;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                bricks.push_back(elementOver({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                                              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                                              node(i, j + 1, k + 1)},
                                             solid, 3));
    // The side where axis a is at level `at`, its quadrilaterals turned toward `outward`.
    auto side = [&](int a, int at, bool outward) {
        std::vector<Element*> quads;
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (int v = 0; v < n; ++v)
            for (int u = 0; u < n; ++u) {
                int q[4][3] = {};
                const int uv[4][2] = {{u, v}, {u + 1, v}, {u + 1, v + 1}, {u, v + 1}};
                for (int m = 0; m < 4; ++m) q[m][a] = at, q[m][b] = uv[m][0], q[m][c] = uv[m][1];
                if (!outward) std::swap(q[1], q[3]);
                quads.push_back(elementOver({node(q[0][0], q[0][1], q[0][2]), node(q[1][0], q[1][1], q[1][2]),
                                             node(q[2][0], q[2][1], q[2][2]), node(q[3][0], q[3][1], q[3][2])},
                                            face, 2));
            }
        return surfaceOver(quads);
    };
    std::vector<SurfaceMesh*> sides;
    for (int a = 0; a < 3; ++a) {
        sides.push_back(side(a, 0, false));
        sides.push_back(side(a, n, true));
    }
    return volumeOver(bricks, sides, nodes);
}

// A ring of `count` bricks about the z axis between the radii, one unit high, as one volume
// mesh: its outer, top and bottom sides turned outward and its inner side numbered inward,
// toward the bricks, as a mesher may leave it. Gives the corner points of its outer rim.
inline std::vector<std::array<double, 3>> brickRing(int count, double inner, double outer, PropertySet* solid,
                                                   PropertySet* face) {
    std::vector<std::array<Node*, 4>> spokes;   // per angle: (inner z0, outer z0, outer z1, inner z1)
    std::vector<std::array<double, 3>> rim;
    for (int i = 0; i < count; ++i) {
        double t = 2 * M_PI * i / count, c = std::cos(t), s = std::sin(t);
        std::array<Node*, 4> spoke;
        const double rz[4][2] = {{inner, 0}, {outer, 0}, {outer, 1}, {inner, 1}};
        for (int k = 0; k < 4; ++k) {
            double p[3] = {rz[k][0] * c, rz[k][0] * s, rz[k][1]};
            spoke[k] = addNodeAt(p);
        }
        spokes.push_back(spoke);
        rim.push_back({outer * c, outer * s, 0});
        rim.push_back({outer * c, outer * s, 1});
    }
    std::vector<Element*> bricks, outerSide, innerSide, top, bottom;
    for (int i = 0; i < count; ++i) {
        auto& a = spokes[i];
        auto& b = spokes[(i + 1) % count];
        bricks.push_back(elementOver({a[0], a[1], b[1], b[0], a[3], a[2], b[2], b[3]}, solid, 3));
        outerSide.push_back(elementOver({a[1], b[1], b[2], a[2]}, face, 2));
        innerSide.push_back(elementOver({a[0], b[0], b[3], a[3]}, face, 2));
        top.push_back(elementOver({a[3], a[2], b[2], b[3]}, face, 2));
        bottom.push_back(elementOver({a[0], b[0], b[1], a[1]}, face, 2));
    }
    std::vector<SurfaceMesh*> sides = {surfaceOver(outerSide), surfaceOver(innerSide), surfaceOver(top),
                                       surfaceOver(bottom)};
    std::vector<Node*> nodes;
    for (const auto& spoke : spokes) nodes.insert(nodes.end(), spoke.begin(), spoke.end());
    volumeOver(bricks, sides, nodes);
    return rim;
}
