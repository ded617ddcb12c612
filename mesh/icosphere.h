// The icosahedron split into four triangles a side `level` times, every point on the unit
// sphere: the closed curved surface of the volume carving by spheres, and of the volume
// meshing benches and tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

struct SphereFacets {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;   // outward
};

inline SphereFacets unitIcosphere(int level) {
    const double t = (1 + std::sqrt(5.0)) / 2;
    SphereFacets s{{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                    {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}},
                   {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6},
                    {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10},
                    {8, 6, 7}, {9, 8, 1}}};
    auto onSphere = [](std::array<double, 3> x) {
        const double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        return std::array<double, 3>{x[0] / r, x[1] / r, x[2] / r};
    };
    for (auto& x : s.points) x = onSphere(x);
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = middle.find(key);
            if (found != middle.end()) return found->second;
            const auto& p = s.points[(size_t)a];
            const auto& q = s.points[(size_t)b];
            s.points.push_back(onSphere({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2}));
            return middle[key] = (int)s.points.size() - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& tri : s.triangles) {
            const int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            finer.push_back({tri[0], ab, ca});
            finer.push_back({tri[1], bc, ab});
            finer.push_back({tri[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        s.triangles = finer;
    }
    return s;
}
