// A unit cube of n x n x n 8-node bricks made through the model tables, in horizontal
// volume meshes of whole brick layers (bands), bottom first: the staged benchmarks' model.
#pragma once

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <vector>

struct BrickCubeInBands {
    int n = 0;
    std::vector<Node*> nodes;          // i fastest, then j, then k
    std::vector<VolumeMesh*> bands;    // bottom first
    Node* at(int i, int j, int k) const { return nodes[((size_t)k * (n + 1) + j) * (n + 1) + i]; }
};

// Every brick takes `soil`, and `flow` as its second field's set when one is given.
inline BrickCubeInBands addBrickCubeInBands(int n, int bandCount, PropertySet* soil, PropertySet* flow = nullptr) {
    BrickCubeInBands cube;
    cube.n = n;
    const double h = 1.0 / n;
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                double point[3] = {i * h, j * h, k * h};
                cube.nodes.push_back(addNodeAt(point));
            }
    auto at = [&](int i, int j, int k) { return cube.at(i, j, k); };
    for (int b = 0; b < bandCount; ++b) {
        const int k0 = n * b / bandCount, k1 = n * (b + 1) / bandCount;
        std::vector<Element*> bricks;
        std::vector<Node*> own;
        for (int k = k0; k < k1; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    Element* brick = createElementRecord(8, 3);
                    Node* corner[8] = {at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
                                       at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                    for (int c = 0; c < 8; ++c) brick->nodes[c] = corner[c];
                    brick->propertySet = soil;
                    if (flow) brick->secondFieldPropertySet = flow;
                    bricks.push_back(brick);
                }
        for (int k = k0; k <= k1; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) own.push_back(at(i, j, k));
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = (int32_t)bricks.size();
        volume->elements = allocateArray<Element*>(volume->elementCount);
        for (size_t e = 0; e < bricks.size(); ++e) volume->elements[e] = bricks[e];
        volume->nodeCount = (int32_t)own.size();
        volume->nodes = allocateArray<Node*>(volume->nodeCount);
        for (size_t m = 0; m < own.size(); ++m) volume->nodes[m] = own[m];
        appendVolumeMesh(volume);
        cube.bands.push_back(volume);
    }
    return cube;
}
