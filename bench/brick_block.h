// Volume models written straight into the model tables for the rendering benchmarks: a
// block of bricks and the surfaces over its sides.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

// A surface over grid quadrilaterals: its elements, nodes and edges, each listed once.
inline SurfaceMesh* surfaceOf(const std::vector<std::array<Node*, 4>>& quads) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    std::map<Node*, int> seen;
    std::map<std::pair<Node*, Node*>, int> edges;
    std::vector<Node*> nodes;
    std::vector<SurfaceEdge*> edgeRecords;
    surface->elementCount = (int32_t)quads.size();
    surface->elements = allocateArray<Element*>((int32_t)quads.size());
    for (size_t q = 0; q < quads.size(); ++q) {
        Element* e = createElementRecord(4, 2);
        for (int k = 0; k < 4; ++k) {
            Node* a = quads[q][k];
            Node* b = quads[q][(k + 1) % 4];
            e->nodes[k] = a;
            if (seen.emplace(a, 1).second) nodes.push_back(a);
            auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            if (edges.emplace(key, 1).second) edgeRecords.push_back(createSurfaceEdgeRecord(a, b));
        }
        surface->elements[q] = e;
    }
    surface->nodeCount = (int32_t)nodes.size();
    surface->nodes = allocateArray<Node*>((int32_t)nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) surface->nodes[i] = nodes[i];
    surface->edgeCount = (int32_t)edgeRecords.size();
    surface->edges = allocateArray<SurfaceEdge*>((int32_t)edgeRecords.size());
    for (size_t i = 0; i < edgeRecords.size(); ++i) surface->edges[i] = edgeRecords[i];
    appendSurfaceMesh(surface);
    return surface;
}

// A block of nx x ny x nz 8-node bricks at unit spacing from the origin, one volume mesh
// with its six sides as surfaces, each side's node order turned outward.
inline void buildBrickBlock(int nx, int ny, int nz) {
    std::vector<Node*> grid((size_t)(nx + 1) * (ny + 1) * (nz + 1));
    auto at = [&](int i, int j, int k) -> Node*& { return grid[((size_t)k * (ny + 1) + j) * (nx + 1) + i]; };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                double p[3] = {(double)i, (double)j, (double)k};
                at(i, j, k) = addNodeAt(p);
            }
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = nx * ny * nz;
    volume->elements = allocateArray<Element*>(volume->elementCount);
    int32_t e = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                Element* brick = createElementRecord(8, 3);
                Node* corners[8] = {at(i, j, k),         at(i + 1, j, k),         at(i + 1, j + 1, k),
                                    at(i, j + 1, k),     at(i, j, k + 1),         at(i + 1, j, k + 1),
                                    at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                for (int c = 0; c < 8; ++c) brick->nodes[c] = corners[c];
                volume->elements[e++] = brick;
            }
    // The six sides, each node order turned outward.
    std::vector<std::array<Node*, 4>> sides[6];
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            sides[0].push_back({at(i, j, 0), at(i, j + 1, 0), at(i + 1, j + 1, 0), at(i + 1, j, 0)});
            sides[1].push_back({at(i, j, nz), at(i + 1, j, nz), at(i + 1, j + 1, nz), at(i, j + 1, nz)});
        }
    for (int k = 0; k < nz; ++k) {
        for (int i = 0; i < nx; ++i) {
            sides[2].push_back({at(i, 0, k), at(i + 1, 0, k), at(i + 1, 0, k + 1), at(i, 0, k + 1)});
            sides[3].push_back({at(i, ny, k), at(i, ny, k + 1), at(i + 1, ny, k + 1), at(i + 1, ny, k)});
        }
        for (int j = 0; j < ny; ++j) {
            sides[4].push_back({at(0, j, k), at(0, j, k + 1), at(0, j + 1, k + 1), at(0, j + 1, k)});
            sides[5].push_back({at(nx, j, k), at(nx, j + 1, k), at(nx, j + 1, k + 1), at(nx, j, k + 1)});
        }
    }
    volume->surfaceCount = 6;
    volume->surfaces = allocateArray<SurfaceMesh*>(6);
    for (int s = 0; s < 6; ++s) volume->surfaces[s] = surfaceOf(sides[s]);
    volume->nodeCount = (int32_t)grid.size();
    volume->nodes = allocateArray<Node*>(volume->nodeCount);
    for (size_t i = 0; i < grid.size(); ++i) volume->nodes[i] = grid[i];
    appendVolumeMesh(volume);
}
