// Model records made by hand for the drawing fixtures and the view tests: an element
// over given nodes, and a surface mesh over given elements with its nodes and edges.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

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
