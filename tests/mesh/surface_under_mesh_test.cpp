// The smooth surface under a surface mesh drawn without a primitive: the one quadric
// through its nodes (sphere, ellipsoid, cylinder), onto which a point is put exactly;
// none where the nodes leave the quadric open (two rings of a tube), where the mesh is
// meant as its facets (a prism of eight sides) or where no quadric holds them (a torus).
#include <gtest/gtest.h>

#include "mesh/surface_under_mesh.h"
#include "model/model_records.h"
#include "tests/mesh/cut_cube.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

struct UnderCase {
    const char* name;
    // The mesh: a grid of nu x nv over [0, 1] x [0, 1] mapped into space, closed in u when
    // asked; or, with level >= 0, an icosphere mapped point by point.
    std::function<Point(double, double)> grid;
    int nu, nv;
    bool closedInU;
    int level;
    std::function<Point(const Point&)> sphereMap;
    // The closed-form surface: zero on it; none when no surface should be found.
    std::function<double(const Point&)> residual;
};
void PrintTo(const UnderCase& c, std::ostream* out) { *out << c.name; }

class SurfaceUnderMesh_ : public EmptyModel, public TetraBuilder, public testing::WithParamInterface<UnderCase> {
protected:
    SurfaceMesh* meshOf(const UnderCase& c) {
        std::vector<Element*> triangles;
        if (c.level >= 0) {
            const SphereFacets unit = unitIcosphere(c.level);
            std::vector<Node*> nodes;
            for (const auto& x : unit.points) {
                const Point p = c.sphereMap({x[0], x[1], x[2]});
                nodes.push_back(point(p[0], p[1], p[2]));
            }
            for (const auto& t : unit.triangles) triangles.push_back(triangle(nodes[(size_t)t[0]], nodes[(size_t)t[1]], nodes[(size_t)t[2]]));
            return triangulatedSurface(triangles);
        }
        const int columns = c.closedInU ? c.nu : c.nu + 1;
        std::vector<Node*> grid;
        for (int j = 0; j <= c.nv; ++j)
            for (int i = 0; i < columns; ++i) {
                const Point p = c.grid((double)i / c.nu, (double)j / c.nv);
                grid.push_back(point(p[0], p[1], p[2]));
            }
        auto at = [&](int i, int j) { return grid[(size_t)(j * columns + i % columns)]; };
        for (int j = 0; j < c.nv; ++j)
            for (int i = 0; i < c.nu; ++i) {
                triangles.push_back(triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
                triangles.push_back(triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
            }
        return triangulatedSurface(triangles);
    }
};

TEST_P(SurfaceUnderMesh_, TheOneQuadricThroughTheNodesIsFoundAndPointsGoOntoIt) {
    const UnderCase& c = GetParam();
    const SurfaceUnderMesh under = findSurfaceUnderMesh(meshOf(c));
    if (!c.residual) {
        EXPECT_FALSE(under.known());
        return;
    }
    ASSERT_TRUE(under.isQuadric);
    EXPECT_TRUE(under.isCurved());
    // Points off the surface by up to a tenth of its size land on it.
    const Point probes[] = {{0.3, -0.2, 0.9}, {1.1, 0.4, 0.2}, {-0.5, 0.9, 0.1}, {0.2, 0.3, 0.6}};
    for (const Point& probe : probes) {
        Point on = probe;
        placeOnSurfaceUnderMesh(on.data(), under);
        EXPECT_NEAR(c.residual(on), 0, 1e-12) << probe[0] << " " << probe[1] << " " << probe[2];
    }
}

const double tau = 2 * M_PI;

INSTANTIATE_TEST_SUITE_P(
    Meshes, SurfaceUnderMesh_,
    testing::Values(
        UnderCase{"SphereOfRadiusTwo", nullptr, 0, 0, false, 2,
                  [](const Point& x) { return Point{1 + 2 * x[0], -1 + 2 * x[1], 0.5 + 2 * x[2]}; },
                  [](const Point& p) { return std::hypot(p[0] - 1, p[1] + 1, p[2] - 0.5) - 2; }},
        UnderCase{"Ellipsoid", nullptr, 0, 0, false, 2, [](const Point& x) { return Point{2 * x[0], x[1], 0.5 * x[2]}; },
                  [](const Point& p) { return p[0] * p[0] / 4 + p[1] * p[1] + 4 * p[2] * p[2] - 1; }},
        UnderCase{"TubeOfThreeRings", [](double u, double v) { return Point{std::cos(tau * u), std::sin(tau * u), 2 * v}; }, 24, 2,
                  true, -1, nullptr, [](const Point& p) { return std::hypot(p[0], p[1]) - 1; }},
        UnderCase{"TubeOfTwoRings", [](double u, double v) { return Point{std::cos(tau * u), std::sin(tau * u), 2 * v}; }, 24, 1,
                  true, -1, nullptr, nullptr},
        UnderCase{"PrismOfEightSides", [](double u, double v) { return Point{std::cos(tau * u), std::sin(tau * u), 2 * v}; }, 8, 4,
                  true, -1, nullptr, nullptr},
        UnderCase{"Torus",
                  [](double u, double v) {
                      return Point{(2 + 0.5 * std::cos(tau * v)) * std::cos(tau * u), (2 + 0.5 * std::cos(tau * v)) * std::sin(tau * u),
                                   0.5 * std::sin(tau * v)};
                  },
                  32, 12, true, -1, nullptr, nullptr}),
    [](const testing::TestParamInfo<UnderCase>& info) { return std::string(info.param.name); });

}  // namespace
