// A block of 2 x 2 x 2 unit cubes as host elements for embedded bars: bricks of 8 or 20
// nodes, or tetrahedra of 10 nodes (six to a cube, one for each order of the axes walked
// from its low corner to its high one, so their faces lie on the planes x - y, y - z and
// x - z integral). Nodes come from the caller, which merges those at one place.
#pragma once

#include "model/model_records.h"

#include <functional>
#include <vector>

namespace embedded_bar_blocks {

using NodeAt = std::function<Node*(const double*)>;

// Natural positions of the brick nodes, corners and mid-sides in the element's order.
inline const double brick20[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1}, {-1, 0, -1},
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},   {-1, 1, 0},
    {-1, -1, 1},  {0, -1, 1},  {1, -1, 1},  {1, 0, 1},  {1, 1, 1},  {0, 1, 1},  {-1, 1, 1},  {-1, 0, 1}};
inline const double brick8[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

inline Element* solidOf(const std::vector<Node*>& nodes) {
    Element* e = createElementRecord((int32_t)nodes.size(), 3);
    for (size_t k = 0; k < nodes.size(); ++k) e->nodes[k] = nodes[k];
    return e;
}

// n is 8 or 20.
inline std::vector<Element*> bricks(int n, const NodeAt& at) {
    const double (*positions)[3] = n == 20 ? brick20 : brick8;
    std::vector<Element*> elements;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                std::vector<Node*> nodes;
                for (int m = 0; m < n; ++m) {
                    double p[3] = {i + 0.5 * (positions[m][0] + 1), j + 0.5 * (positions[m][1] + 1),
                                   k + 0.5 * (positions[m][2] + 1)};
                    nodes.push_back(at(p));
                }
                elements.push_back(solidOf(nodes));
            }
    return elements;
}

// Each of 10 nodes: corners A, B, C, D with mid-sides between.
inline std::vector<Element*> tetrahedra(const NodeAt& at) {
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<Element*> elements;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (const auto& order : orders) {
                    double v[4][3] = {{(double)i, (double)j, (double)k}};
                    for (int s = 1; s < 4; ++s) {
                        for (int c = 0; c < 3; ++c) v[s][c] = v[s - 1][c];
                        v[s][order[s - 1]] += 1.0;
                    }
                    // Corners A, B, C and D of the element are v1, v2, v3 and v0.
                    const double *A = v[1], *B = v[2], *C = v[3], *D = v[0];
                    auto mid = [&at](const double* a, const double* b) {
                        double p[3];
                        for (int c = 0; c < 3; ++c) p[c] = 0.5 * (a[c] + b[c]);
                        return at(p);
                    };
                    elements.push_back(solidOf({at(A), mid(A, B), at(B), mid(B, C), at(C), mid(C, A), mid(A, D),
                                                mid(B, D), mid(C, D), at(D)}));
                }
    return elements;
}

}  // namespace embedded_bar_blocks
