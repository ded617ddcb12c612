// A fresh model with divided curves picked for the mapped meshers: straight lines and
// arcs between points, divided with weights, and the picked list in a given order.
#pragma once

#include "geometry/curve_display_points.h"
#include "geometry/division_settings.h"
#include "geometry/geometry_kinds.h"
#include "mesh/curve_division.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/element_shapes.h"
#include "model/work_lists.h"
#include "session/selection_state.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace mapped_test {

inline Curve* line(std::initializer_list<double> from, std::initializer_list<double> to) {
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    int k = 0;
    for (double v : from) a[k++] = v;
    k = 0;
    for (double v : to) b[k++] = v;
    return appendStraightLine(a, b);
}
// The arc about the centre in the XY plane from start through the sweep (counter-clockwise for a positive sweep).
inline Curve* arc(const double* centre, const double* start, double sweep) {
    double r = std::hypot(start[0] - centre[0], start[1] - centre[1]);
    double a0 = std::atan2(start[1] - centre[1], start[0] - centre[0]);
    double end[3] = {centre[0] + r * std::cos(a0 + sweep), centre[1] + r * std::sin(a0 + sweep), 0};
    Curve* c = createCurveRecord();
    c->kind = curveClockwiseArc;
    c->endPoints[0] = findOrAddPoint(start);
    c->endPoints[1] = findOrAddPoint(end);
    resizeCurveControlPoints(c, 1);
    for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = centre[k];
    c->geometry[curvePlaneNormal][2] = 1;
    c->geometryValues[curveFirstRadius] = r;
    c->geometryValues[curveSweepAngle] = sweep;
    appendCurve(c);
    return c;
}
inline Curve* divided(Curve* c, int n, double w1 = 1, double w2 = 1) {
    EXPECT_TRUE(divideCurveChain(c, n, w2 / w1));
    setCurveChainDivision(c, w1, w2);
    return c;
}
inline void pick(const std::vector<Curve*>& curves) {
    selectionState.pickedCurveCount = 0;
    for (Curve* c : curves) {
        ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
        selectionState.pickedCurveList[selectionState.pickedCurveCount++] = c;
    }
    selectionState.pickedCurveSavedCount = selectionState.pickedCurveCount;
}

// The facets of a triangle with corners a, b, c on a plane lattice of step h from origin:
// n x n lattice triangles of area h^2/2 inside it, turning as a, b, c do, that fill it.
inline void expectLatticeFacets(const Element* e, const double* a, const double* b, const double* c, int n, double h,
                                const double* origin) {
    auto cross = [](const double* p, const double* q, const double* r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]);
    };
    double whole = cross(a, b, c), sign = whole > 0 ? 1.0 : -1.0, covered = 0;
    ASSERT_EQ(e->triangleCount, n * n);
    for (int t = 0; t < e->triangleCount; ++t) {
        const double* p[3];
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(e->triangles[3 * t + k], nullptr) << t;
            p[k] = e->triangles[3 * t + k]->coordinates;
            for (int d = 0; d < 2; ++d) {
                double steps = (p[k][d] - origin[d]) / h;
                EXPECT_NEAR(steps, std::round(steps), 1e-9) << t << " " << k;
            }
        }
        EXPECT_NEAR(cross(p[0], p[1], p[2]), sign * h * h, 1e-9) << t;
        covered += std::fabs(cross(p[0], p[1], p[2])) / 2;
        double centre[3] = {(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3, 0};
        EXPECT_GE(cross(a, b, centre) * sign, 0) << t;
        EXPECT_GE(cross(b, c, centre) * sign, 0) << t;
        EXPECT_GE(cross(c, a, centre) * sign, 0) << t;
    }
    EXPECT_NEAR(covered, std::fabs(whole) / 2, 1e-9);
}

}  // namespace mapped_test

class MappedModel : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        setDivisionDefaults();
        initMeshPanelSettings();
        ElementOrder = 1;
        identifyExistingNodes = 0;
        observeFirstCurveSelection = 0;
    }
    void TearDown() override {
        ElementOrder = 1;
        selectionState.pickedCurveCount = 0;
        EmptyModel::TearDown();
    }
    static Curve* line(std::initializer_list<double> from, std::initializer_list<double> to) {
        return mapped_test::line(from, to);
    }
    static Curve* arc(const double* centre, const double* start, double sweep) { return mapped_test::arc(centre, start, sweep); }
    static Curve* divided(Curve* c, int n, double w1 = 1, double w2 = 1) { return mapped_test::divided(c, n, w1, w2); }
    static void pick(const std::vector<Curve*>& curves) { mapped_test::pick(curves); }
    static SurfaceMesh* lastSurface() {
        return modelTables.surfaceMeshCount ? modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1] : nullptr;
    }
    static VolumeMesh* lastVolume() {
        return modelTables.volumeMeshCount ? modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1] : nullptr;
    }
    // A rectangle of four divided lines from (0, 0) to (w, h), picked counter-clockwise.
    static std::vector<Curve*> rectangle(double w, double h, int nu, int nv) {
        return {divided(line({0, 0}, {w, 0}), nu), divided(line({w, 0}, {w, h}), nv),
                divided(line({w, h}, {0, h}), nu), divided(line({0, h}, {0, 0}), nv)};
    }
    // Divided straight edges between the corners, picked in the order given.
    static std::vector<Curve*> edges(const std::vector<std::array<double, 3>>& corners,
                                     const std::vector<std::pair<int, int>>& pairs, int n) {
        std::vector<Curve*> curves;
        for (auto [a, b] : pairs) {
            const std::array<double, 3>&p = corners[(size_t)a], &q = corners[(size_t)b];
            curves.push_back(divided(line({p[0], p[1], p[2]}, {q[0], q[1], q[2]}), n));
        }
        return curves;
    }
    // The edges of the box 2 x 1 x 3 at the origin, n divisions each.
    static std::vector<Curve*> box(int n) {
        std::vector<std::array<double, 3>> c = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                                {0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}};
        return edges(c, {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6}, {7, 6}, {4, 7}, {0, 4}, {1, 5}, {6, 2}, {3, 7}}, n);
    }
    // Runs a volume generator as the panel's Generate does.
    static bool run(bool (*generator)(), int16_t shape) {
        meshWorkLists.elementShapeCode = shape;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        firstNewVolumeIndex = modelTables.volumeMeshCount;
        bool ok = generator();
        if (!ok) {
            discardMeshWorkLists();
            removeEmptySurfaceMeshes();
            removeEmptyVolumeMeshes();
        }
        return ok;
    }
    // Runs a surface generator as the panel's Generate does.
    static bool generate(bool (*generator)(bool), int16_t shape) {
        meshWorkLists.elementShapeCode = shape;
        firstNewSurfaceIndex = modelTables.surfaceMeshCount;
        bool ok = generator(true);
        if (!ok) {
            discardMeshWorkLists();
            removeEmptySurfaceMeshes();
        }
        return ok;
    }
};
