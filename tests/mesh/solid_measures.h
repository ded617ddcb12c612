// Measures of solid elements for the volume generators' tests: det J at the natural
// integration points, element volumes by the rules, and the corner faces of each family.
#pragma once

#include "analysis/elements/shape_functions.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <array>
#include <cmath>
#include <vector>

namespace solid_measures {

using Point = std::array<double, 3>;

// Natural integration points of each solid family.
inline std::vector<Point> integrationPoints(int nodeCount) {
    const double g = 1 / std::sqrt(3.0), a = 0.5854101966249685, b = 0.1381966011250105;
    std::vector<Point> points;
    if (nodeCount == 8 || nodeCount == 20) {
        for (double s : {-g, g})
            for (double t : {-g, g})
                for (double u : {-g, g}) points.push_back({s, t, u});
    } else if (nodeCount == 6 || nodeCount == 15) {
        for (double u : {-g, g})
            for (Point p : {Point{2.0 / 3, 1.0 / 6, 0}, Point{1.0 / 6, 2.0 / 3, 0}, Point{1.0 / 6, 1.0 / 6, 0}})
                points.push_back({p[0], p[1], u});
    } else {
        points = {{a, b, b}, {b, a, b}, {b, b, a}, {b, b, b}};
    }
    return points;
}

// det J at a natural point, with the weight of the volume integral: the volume is the sum of det J w.
inline double jacobianAt(const Element* e, const Point& p) {
    ShapeFunctionRecord record{};
    evaluateShapeFunctionsByType(elementSolid, e->nodeCount, p.data(), 0, &record);
    double J[3][3] = {};
    for (int i = 0; i < e->nodeCount; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) J[r][c] += record.entries[i][1 + r] * e->nodes[i]->coordinates[c];
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

// Volume of one element by its rule: the rules integrate these straight-edged shapes exactly.
inline double volumeOf(const Element* e) {
    std::vector<Point> points = integrationPoints(e->nodeCount);
    double weight = e->nodeCount == 8 || e->nodeCount == 20 ? 1.0 : e->nodeCount == 6 || e->nodeCount == 15 ? 0.5 / 3 : 1.0 / 24;
    double v = 0;
    for (const Point& p : points) v += jacobianAt(e, p) * weight;
    return std::fabs(v);
}

// Faces of the corner nodes of a solid: counted over the mesh, each interior face twice.
inline std::vector<std::vector<int>> cornerFaces(int nodeCount) {
    switch (nodeCount) {
    case 4: return {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    case 10: return {{0, 2, 4}, {0, 2, 9}, {2, 4, 9}, {0, 4, 9}};
    case 6: return {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    case 8: return {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    case 15: return {{0, 2, 4}, {9, 11, 13}, {0, 2, 11, 9}, {2, 4, 13, 11}, {4, 0, 9, 13}};
    default: return {{0, 2, 4, 6}, {12, 14, 16, 18}, {0, 2, 14, 12}, {2, 4, 16, 14}, {4, 6, 18, 16}, {6, 0, 12, 18}};
    }
}

}  // namespace solid_measures
