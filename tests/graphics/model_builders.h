// Model records made by hand for the drawing fixtures and the view tests: an element
// over given nodes, and a surface mesh over given elements with its nodes and edges.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <array>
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
    VolumeMesh* volume = createVolumeMeshRecord();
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
    volume->elementCount = (int32_t)bricks.size();
    volume->elements = allocateArray<Element*>(bricks.size());
    for (size_t i = 0; i < bricks.size(); ++i) volume->elements[i] = bricks[i];
    volume->surfaceCount = (int16_t)sides.size();
    volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
    for (size_t i = 0; i < sides.size(); ++i) volume->surfaces[i] = sides[i];
    std::vector<Node*> nodes;
    for (auto& layer : layers)
        for (Node* n : layer) nodes.push_back(n);
    volume->nodeCount = (int32_t)nodes.size();
    volume->nodes = allocateArray<Node*>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) volume->nodes[i] = nodes[i];
    appendVolumeMesh(volume);
    return volume;
}
