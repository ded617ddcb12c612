// The surface of a unit cube split into 12 d^2 outward triangles, and that surface as
// the one picked surface mesh of a fresh model: the closed surface the volume mesh
// benchmarks fill.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"

#define TETLIBRARY
#include <tetgen.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct CubeSurface {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;   // outward
};

inline CubeSurface cubeSurface(int d) {
    CubeSurface cube;
    std::map<std::array<int, 3>, int> index;
    auto point = [&](std::array<int, 3> g) {
        auto found = index.find(g);
        if (found != index.end()) return found->second;
        index[g] = (int)cube.points.size();
        cube.points.push_back({(double)g[0] / d, (double)g[1] / d, (double)g[2] / d});
        return (int)cube.points.size() - 1;
    };
    // Fixed axis, side, and axes u, v with u x v outward.
    const int faces[6][4] = {{0, 0, 2, 1}, {0, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 2, 0}, {2, 0, 1, 0}, {2, 1, 0, 1}};
    for (const auto& f : faces)
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) {
                auto at = [&](int du, int dv) {
                    std::array<int, 3> g{};
                    g[f[0]] = f[1] * d, g[f[2]] = i + du, g[f[3]] = j + dv;
                    return point(g);
                };
                cube.triangles.push_back({at(0, 0), at(1, 0), at(1, 1)});
                cube.triangles.push_back({at(0, 0), at(1, 1), at(0, 1)});
            }
    return cube;
}

// The closed surface as a surface mesh of the model, one edge record a side.
inline SurfaceMesh* addSurfaceMesh(const CubeSurface& shape) {
    std::vector<Node*> nodes;
    for (const auto& p : shape.points) nodes.push_back(addNodeAt(p.data()));
    SurfaceMesh* surface = createSurfaceMeshRecord();
    surface->elementCount = (int32_t)shape.triangles.size();
    surface->elements = allocateArray<Element*>(surface->elementCount);
    std::set<std::pair<int, int>> edges;
    for (size_t t = 0; t < shape.triangles.size(); ++t) {
        Element* e = createElementRecord(3, 2);
        for (int k = 0; k < 3; ++k) {
            e->nodes[k] = nodes[(size_t)shape.triangles[t][(size_t)k]];
            int a = shape.triangles[t][(size_t)k], b = shape.triangles[t][(size_t)(k + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        surface->elements[t] = e;
    }
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>(surface->nodeCount);
    for (size_t i = 0; i < nodes.size(); ++i) surface->nodes[i] = nodes[i];
    surface->edgeCount = (int32_t)edges.size();
    surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
    int32_t i = 0;
    for (const auto& edge : edges)
        surface->edges[i++] = createSurfaceEdgeRecord(nodes[(size_t)edge.first], nodes[(size_t)edge.second]);
    appendSurfaceMesh(surface);
    return surface;
}

// The cube's surface as one picked surface mesh of a fresh model.
inline void pickCubeSurface(const CubeSurface& cube) {
    startFreshModel();
    SurfaceMesh* surface = addSurfaceMesh(cube);
    ensurePickedSurfaceListCapacity(0);
    selectionState.pickedSurfaceList[0] = surface;
    selectionState.pickedSurfaceCount = 1;
}

// The surface as a bare generator input: its points and one triangle facet each.
inline void fillGeneratorInput(const CubeSurface& cube, tetgenio& in) {
    in.firstnumber = 0;
    in.numberofpoints = (int)cube.points.size();
    in.pointlist = new REAL[cube.points.size() * 3];
    in.pointmarkerlist = new int[cube.points.size()]();
    for (size_t i = 0; i < cube.points.size(); ++i)
        for (int k = 0; k < 3; ++k) in.pointlist[3 * i + (size_t)k] = cube.points[i][(size_t)k];
    in.numberoffacets = (int)cube.triangles.size();
    in.facetlist = new tetgenio::facet[cube.triangles.size()];
    in.facetmarkerlist = new int[cube.triangles.size()];
    for (size_t j = 0; j < cube.triangles.size(); ++j) {
        tetgenio::facet& f = in.facetlist[j];
        f.numberofpolygons = 1;
        f.polygonlist = new tetgenio::polygon[1];
        f.holelist = nullptr;
        f.numberofholes = 0;
        f.polygonlist[0].numberofvertices = 3;
        f.polygonlist[0].vertexlist = new int[3];
        for (int k = 0; k < 3; ++k) f.polygonlist[0].vertexlist[k] = cube.triangles[j][(size_t)k];
        in.facetmarkerlist[j] = (int)j;
    }
}
