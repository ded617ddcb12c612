// Carving of surface meshes: a flat 4 x 4 plate cut by curves in its plane (a line across
// it into strips of 1.3 x 4 and 2.7 x 4, a closed square into the square and the ring round
// it) and by a sphere through it (the disc inside the circle where they meet and the ring
// round it): the parts' areas add up to the plate's 16, the cut line lies on the curve or on
// the circle, and the tools leave nothing of their own in the model. The refusals change
// nothing.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "attributes/records/loads.h"
#include "mesh/mesh_carving.h"
#include "mesh/mesh_refinement.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/mesh/tetra_cube.h"
#include "mesh/icosphere.h"
#include "session/selection_state.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MeshCarving : public EmptyModel, protected TetraBox {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.modelClass = modelVolume;
        resetMeshCarving();
    }
    void TearDown() override {
        resetMeshCarving();
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        EmptyModel::TearDown();
    }
    // The plate [0, 4] x [0, 4] at z = 0 of n x n squares.
    static SurfaceMesh* plate(int n) {
        std::vector<Node*> grid;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double at[3] = {4.0 * i / n, 4.0 * j / n, 0};
                grid.push_back(addNodeAt(at));
            }
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i;
                nodes.insert(nodes.end(), {grid[(size_t)a], grid[(size_t)a + 1], grid[(size_t)(a + n + 2)], grid[(size_t)(a + n + 1)]});
                sizes.push_back(4);
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    }
    static double areaOf(const SurfaceMesh* m) {
        double sum = 0;
        for (int32_t e = 0; e < m->elementCount; ++e) {
            const Element* t = m->elements[e];
            double twice = 0;
            for (int k = 0; k < t->nodeCount; ++k) {
                const double* p = t->nodes[k]->coordinates;
                const double* q = t->nodes[(k + 1) % t->nodeCount]->coordinates;
                twice += p[0] * q[1] - q[0] * p[1];
            }
            sum += std::fabs(twice) / 2;
        }
        return sum;
    }
    static std::vector<double> areasOfSurfaces() {
        std::vector<double> areas;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) areas.push_back(areaOf(modelTables.surfaceMeshTable[m]));
        std::sort(areas.begin(), areas.end());
        return areas;
    }
    // The nodes that two surface meshes share: the cut line's.
    static std::vector<const Node*> sharedNodes() {
        std::vector<const Node*> shared;
        std::set<const Node*> seen;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            for (int32_t i = 0; i < s->nodeCount; ++i)
                if (!seen.insert(s->nodes[i]).second) shared.push_back(s->nodes[i]);
        }
        return shared;
    }
    static void chooseTargets(std::initializer_list<SurfaceMesh*> targets) {
        MeshCarvingState& c = meshCarvingState();
        c.targetCount = 0;
        for (SurfaceMesh* t : targets) c.carvingSurfaces[c.targetCount++] = t;
    }
    static std::set<const SurfaceMesh*> boundSurfaces() {
        std::set<const SurfaceMesh*> bound;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            bound.insert(modelTables.volumeMeshTable[v]->surfaces,
                         modelTables.volumeMeshTable[v]->surfaces + modelTables.volumeMeshTable[v]->surfaceCount);
        return bound;
    }
    static double spatialArea(const SurfaceMesh* m) {
        double sum = 0;
        for (int32_t e = 0; e < m->elementCount; ++e) {
            const double* a = m->elements[e]->nodes[0]->coordinates;
            const double* b = m->elements[e]->nodes[1]->coordinates;
            const double* c = m->elements[e]->nodes[2]->coordinates;
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            sum += std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]) / 2;
        }
        return sum;
    }
    // A flat tool of m x m squares, each in two triangles, over [lo, hi]^2 in the plane
    // x = at (axis 0), y = at (1) or z = at (2).
    static SurfaceMesh* flatTool(int axis, double at, double lo, double hi, int m) {
        std::vector<Node*> grid;
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= m; ++i) {
                double x[3];
                x[axis] = at, x[(axis + 1) % 3] = lo + (hi - lo) * i / m, x[(axis + 2) % 3] = lo + (hi - lo) * j / m;
                grid.push_back(addNodeAt(x));
            }
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                const size_t a = (size_t)(j * (m + 1) + i);
                nodes.insert(nodes.end(), {grid[a], grid[a + 1], grid[a + (size_t)m + 2], grid[a], grid[a + (size_t)m + 2], grid[a + (size_t)m + 1]});
                sizes.insert(sizes.end(), {3, 3});
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    }
    // The closed surface of the box [lo, hi], each face of m x m squares in two triangles.
    static SurfaceMesh* boxTool(const std::array<double, 3>& lo, const std::array<double, 3>& hi, int m) {
        std::map<std::array<long long, 3>, Node*> at;
        auto node = [&](const std::array<double, 3>& x) {
            Node*& n = at[{std::llround(x[0] * 1e9), std::llround(x[1] * 1e9), std::llround(x[2] * 1e9)}];
            if (!n) n = addNodeAt(x.data());
            return n;
        };
        std::vector<Node*> nodes;
        std::vector<int8_t> sizes;
        for (int axis = 0; axis < 3; ++axis)
            for (int end = 0; end < 2; ++end) {
                const int a = (axis + 1) % 3, b = (axis + 2) % 3;
                auto corner = [&](int i, int j) {
                    std::array<double, 3> x;
                    x[(size_t)axis] = end ? hi[(size_t)axis] : lo[(size_t)axis];
                    x[(size_t)a] = lo[(size_t)a] + (hi[(size_t)a] - lo[(size_t)a]) * i / m;
                    x[(size_t)b] = lo[(size_t)b] + (hi[(size_t)b] - lo[(size_t)b]) * j / m;
                    return node(x);
                };
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < m; ++j) {
                        Node* q[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
                        if (end) nodes.insert(nodes.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                        else nodes.insert(nodes.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
                        sizes.insert(sizes.end(), {3, 3});
                    }
            }
        return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    }
    // Every side of the volume's bounding triangles, each surface turned to face out of the
    // volume (by the tetrahedron under its first triangle), runs once each way: the boundary
    // is closed and every surface consistently oriented.
    static void expectOutwardAndConsistent(const VolumeMesh* v) {
        std::map<std::array<const Node*, 3>, const Element*> holder;
        auto key = [](const Node* a, const Node* b, const Node* c) {
            std::array<const Node*, 3> k{a, b, c};
            std::sort(k.begin(), k.end());
            return k;
        };
        for (int32_t e = 0; e < v->elementCount; ++e)
            for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}})
                holder[key(v->elements[e]->nodes[f[0]], v->elements[e]->nodes[f[1]], v->elements[e]->nodes[f[2]])] = v->elements[e];
        std::map<std::pair<const Node*, const Node*>, int> directed;
        for (int16_t s = 0; s < v->surfaceCount; ++s) {
            const SurfaceMesh* surface = v->surfaces[s];
            ASSERT_GT(surface->elementCount, 0);
            const Element* tri = surface->elements[0];
            const Element* under = holder[key(tri->nodes[0], tri->nodes[1], tri->nodes[2])];
            ASSERT_NE(under, nullptr);
            const double *a = tri->nodes[0]->coordinates, *b = tri->nodes[1]->coordinates, *c = tri->nodes[2]->coordinates;
            double u[3], w[3], into = 0;
            for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], w[k] = c[k] - a[k];
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 3; ++i) into += n[i] * (under->nodes[k]->coordinates[i] - a[i]) / 4;
            const bool flip = into > 0;
            for (int32_t e = 0; e < surface->elementCount; ++e)
                for (int k = 0; k < 3; ++k) {
                    const Node* p = surface->elements[e]->nodes[k];
                    const Node* q = surface->elements[e]->nodes[(k + 1) % 3];
                    ++directed[flip ? std::make_pair(q, p) : std::make_pair(p, q)];
                }
        }
        for (const auto& [side, count] : directed) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(directed.count({side.second, side.first}), 1u);
        }
    }
};

TEST_F(MeshCarving, ALineAcrossAPlateCutsItIntoTwoStripsAlongTheLine) {
    SurfaceMesh* target = plate(4);
    Curve* cut = regionmodel::line(1.3, -1, 1.3, 5, 1);
    meshCarvingState().carvingMode = carveSurfaceByCurve;
    chooseTargets({target});
    meshCarvingState().carvingCurves[0] = cut;
    meshCarvingState().toolCount = 1;
    const int32_t curvesBefore = modelTables.curveCount;
    ReportRecorder recorder;
    ASSERT_TRUE(carveSurfaceMeshesByCurves()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    const std::vector<double> areas = areasOfSurfaces();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_NEAR(areas[0], 1.3 * 4, 1e-12);
    EXPECT_NEAR(areas[1], 2.7 * 4, 1e-12);
    const std::vector<const Node*> line = sharedNodes();
    EXPECT_GE(line.size(), 5u);
    for (const Node* n : line) {
        EXPECT_NEAR(n->coordinates[0], 1.3, 1e-12);
        EXPECT_EQ(n->coordinates[2], 0);
    }
    // The tool strip is gone, its nodes with it; the curve stays, the cut line is a new one.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[2], 0);
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 1);
    EXPECT_EQ(meshCarvingState().targetCount, 0);
    EXPECT_EQ(meshCarvingState().toolCount, 0);
}

TEST_F(MeshCarving, AClosedSquareCutsAPlateIntoTheSquareAndTheRingRoundIt) {
    SurfaceMesh* target = plate(4);
    Curve* sides[4] = {regionmodel::line(1.1, 1.1, 2.9, 1.1, 1), regionmodel::line(2.9, 1.1, 2.9, 2.9, 1),
                       regionmodel::line(2.9, 2.9, 1.1, 2.9, 1), regionmodel::line(1.1, 2.9, 1.1, 1.1, 1)};
    meshCarvingState().carvingMode = carveSurfaceByCurve;
    chooseTargets({target});
    for (int k = 0; k < 4; ++k) meshCarvingState().carvingCurves[k] = sides[k];
    meshCarvingState().toolCount = 4;
    ReportRecorder recorder;
    ASSERT_TRUE(carveSurfaceMeshesByCurves()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    const std::vector<double> areas = areasOfSurfaces();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_NEAR(areas[0], 1.8 * 1.8, 1e-12);
    EXPECT_NEAR(areas[1], 16 - 1.8 * 1.8, 1e-12);
    for (const Node* n : sharedNodes()) {
        const double x = n->coordinates[0], y = n->coordinates[1];
        EXPECT_NEAR(std::fmin(std::fmin(std::fabs(x - 1.1), std::fabs(x - 2.9)), std::fmin(std::fabs(y - 1.1), std::fabs(y - 2.9))), 0, 1e-12);
    }
}

// A sphere of radius 1.5 round (2, 2, 0.5) meets the plate on the circle of radius
// sqrt(1.5^2 - 0.5^2) = sqrt 2 round (2, 2): the disc and the ring, their areas adding up
// to 16; the cut line's nodes lie on the circle.
TEST_F(MeshCarving, ASphereThroughAPlateCutsOutTheDiscInsideTheCircleWhereTheyMeet) {
    SurfaceMesh* target = plate(8);
    SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
    sphere->kind = primitiveSphere;
    sphere->firstPoint = createModelPointRecord();
    sphere->firstPoint->coordinates[0] = sphere->firstPoint->coordinates[1] = 2;
    sphere->firstPoint->coordinates[2] = 0.5;
    sphere->axis[2] = 1;
    sphere->radius1 = 1.5;
    appendSurfacePrimitive(sphere);
    meshCarvingState().carvingMode = carveSurfaceByPrimitive;
    chooseTargets({target});
    meshCarvingState().carvingPrimitives[0] = sphere;
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    ASSERT_TRUE(carveSurfaceMeshesByPrimitives()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    const std::vector<double> areas = areasOfSurfaces();
    EXPECT_NEAR(areas[0] + areas[1], 16, 1e-12);
    // The disc is inscribed in the circle: less than 2 pi, by no more than its chords cut off.
    EXPECT_LT(areas[0], 2 * M_PI);
    EXPECT_GT(areas[0], 0.97 * 2 * M_PI);
    const std::vector<const Node*> line = sharedNodes();
    EXPECT_GE(line.size(), 8u);
    for (const Node* n : line) {
        EXPECT_NEAR(std::hypot(n->coordinates[0] - 2, n->coordinates[1] - 2), std::sqrt(2.0), 1e-9);
        EXPECT_EQ(n->coordinates[2], 0);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[2], 0);
}

// The unit cube of tetrahedra carved by the sphere of radius 0.7 round its corner (1, 1, 1):
// two closed pieces whose volumes add up to the cube's 1 (1e-10); the piece in the ball has
// every boundary node on the sphere or on a face of the cube (1e-9), and holds at most the
// ball's eighth, pi 0.7^3 / 6, and at least the eighth of the ball its facets keep inside. A sphere that misses the cube's
// boundary is refused with the notice, the cube left as it was.
TEST_F(MeshCarving, ACubeCarvedByASphereRoundItsCornerGivesTwoPiecesAddingUpToIt) {
    for (bool crossing : {true, false}) {
        SCOPED_TRACE(crossing ? "crossing" : "inside");
        TearDown();
        SetUp();
        VolumeMesh* cube = build({0, 0, 0}, 1, 4);
        SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
        sphere->kind = primitiveSphere;
        sphere->firstPoint = createModelPointRecord();
        for (int k = 0; k < 3; ++k) sphere->firstPoint->coordinates[k] = crossing ? 1 : 0.5;
        sphere->axis[2] = 1;
        sphere->radius1 = crossing ? 0.7 : 0.3;
        appendSurfacePrimitive(sphere);
        meshCarvingState().carvingMode = carveVolumeByPrimitive;
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().carvingPrimitives[0] = sphere;
        meshCarvingState().toolCount = 1;
        ReportRecorder recorder;
        if (!crossing) {
            EXPECT_FALSE(carveVolumeMeshesByPrimitives());
            ASSERT_EQ(recorder.notices().size(), 1u);
            EXPECT_EQ(recorder.notices().front(), "The selected meshes and surface do not intersect.");
            ASSERT_EQ(modelTables.volumeMeshCount, 1);
            EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
            continue;
        }
        ASSERT_TRUE(carveVolumeMeshesByPrimitives()) << (recorder.notices().empty() ? "" : recorder.notices().front());
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        double total = 0;
        const VolumeMesh* inBall = nullptr;
        for (int32_t v = 0; v < 2; ++v) {
            const VolumeMesh* piece = modelTables.volumeMeshTable[v];
            const double volume = tetrahedraVolume(piece);
            expectClosedVolume(piece, volume, 1e-10);
            total += volume;
            if (!inBall || volume < tetrahedraVolume(inBall)) inBall = piece;
        }
        EXPECT_NEAR(total, 1, 1e-10);
        double worst = 0;
        for (int16_t s = 0; s < inBall->surfaceCount; ++s)
            for (int32_t i = 0; i < inBall->surfaces[s]->nodeCount; ++i) {
                const double* x = inBall->surfaces[s]->nodes[i]->coordinates;
                double off = std::fabs(std::hypot(x[0] - 1, x[1] - 1, x[2] - 1) - 0.7);
                for (int k = 0; k < 3; ++k) off = std::fmin(off, std::fabs(x[k] - 1));
                worst = std::fmax(worst, off);
            }
        EXPECT_LE(worst, 1e-9);
        // Its triangles on the sphere, of circumradius at most rho, keep the ball of radius
        // sqrt(0.7^2 - rho^2) inside them: the piece holds at least that ball's eighth.
        double rho = 0;
        for (int16_t s = 0; s < inBall->surfaceCount; ++s)
            for (int32_t e = 0; e < inBall->surfaces[s]->elementCount; ++e) {
                const Element* t = inBall->surfaces[s]->elements[e];
                bool onSphere = true;
                for (int k = 0; k < 3; ++k) {
                    const double* x = t->nodes[k]->coordinates;
                    onSphere = onSphere && std::fabs(std::hypot(x[0] - 1, x[1] - 1, x[2] - 1) - 0.7) <= 1e-9;
                }
                if (!onSphere) continue;
                const double* p = t->nodes[0]->coordinates;
                const double* q = t->nodes[1]->coordinates;
                const double* w = t->nodes[2]->coordinates;
                const double a = std::hypot(q[0] - w[0], q[1] - w[1], q[2] - w[2]), b = std::hypot(p[0] - w[0], p[1] - w[1], p[2] - w[2]),
                             c = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                const double twiceArea = std::sqrt(std::fmax(0.0, (a + b + c) * (-a + b + c) * (a - b + c) * (a + b - c))) / 2;
                rho = std::fmax(rho, a * b * c / (2 * twiceArea));
            }
        const double eighth = M_PI * 0.7 * 0.7 * 0.7 / 6;
        ASSERT_LT(rho, 0.7);
        const double inner = eighth * std::pow(1 - rho * rho / (0.7 * 0.7), 1.5);
        EXPECT_LE(tetrahedraVolume(inBall), eighth + 1e-12);
        EXPECT_GE(tetrahedraVolume(inBall), inner);
        std::printf("in the ball %.6f in [%.6f, %.6f]\n", tetrahedraVolume(inBall), inner, eighth);
        EXPECT_EQ(meshCarvingState().targetCount, 0);
    }
}

// The unit cube of tetrahedra carved by a closed surface mesh drawn without a primitive,
// the 320-triangle sphere of radius 0.7 round (0.95, 1.02, 0.97), by the cube's corner: two closed pieces
// adding up to the cube's 1 (1e-10), the boundary nodes of the piece in the ball on the
// sphere (the quadric through the tool's nodes) or on a face of the cube (1e-9), at most
// a quarter of the ball; "Delete Carving Surface" takes the tool's pieces outside the cube away.
TEST_F(MeshCarving, ACubeCarvedByAClosedSurfaceCrossingItGivesTwoPiecesAddingUpToIt) {
    VolumeMesh* cube = build({0, 0, 0}, 1, 4);
    const SphereFacets unit = unitIcosphere(2);
    std::vector<Node*> points, corners;
    for (const auto& x : unit.points) {
        const double at[3] = {0.95 + 0.7 * x[0], 1.02 + 0.7 * x[1], 0.97 + 0.7 * x[2]};
        points.push_back(addNodeAt(at));
    }
    std::vector<int8_t> sizes;
    for (const auto& t : unit.triangles) {
        for (int k : t) corners.push_back(points[(size_t)k]);
        sizes.push_back(3);
    }
    SurfaceMesh* tool = makeSurfaceMeshOfElements(corners.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    ASSERT_NE(tool, nullptr);
    meshCarvingState().carvingMode = carveVolumeBySurface;
    meshCarvingState().carvingVolumes[0] = cube;
    meshCarvingState().targetCount = 1;
    meshCarvingState().carvingSurfaces[0] = tool;
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    ASSERT_TRUE(carveVolumeMeshesBySurfaces()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    double total = 0;
    const VolumeMesh* inBall = nullptr;
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* piece = modelTables.volumeMeshTable[v];
        const double volume = tetrahedraVolume(piece);
        expectClosedVolume(piece, volume, 1e-10);
        total += volume;
        if (!inBall || volume < tetrahedraVolume(inBall)) inBall = piece;
    }
    EXPECT_NEAR(total, 1, 1e-10);
    double worst = 0;
    for (int16_t s = 0; s < inBall->surfaceCount; ++s)
        for (int32_t i = 0; i < inBall->surfaces[s]->nodeCount; ++i) {
            const double* x = inBall->surfaces[s]->nodes[i]->coordinates;
            double off = std::fabs(std::hypot(x[0] - 0.95, x[1] - 1.02, x[2] - 0.97) - 0.7);
            for (int k = 0; k < 3; ++k) off = std::fmin(off, std::fabs(x[k] - 1));
            worst = std::fmax(worst, off);
        }
    EXPECT_LE(worst, 1e-9);
    EXPECT_LE(tetrahedraVolume(inBall), 4 * M_PI * 0.7 * 0.7 * 0.7 / 3 / 4);
    const std::set<const SurfaceMesh*> bound = boundSurfaces();
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        EXPECT_NE(modelTables.surfaceMeshTable[m], tool);
        EXPECT_TRUE(bound.count(modelTables.surfaceMeshTable[m]));
    }
}

// The unit cube of tetrahedra carved by an open plane mesh, the 2 x 2 square at x = 0.5 of
// 3 x 3 squares reaching half a unit past the cube: two closed halves of 1/2 each (1e-10)
// on either side of the plane, sharing the unit square of the tool inside the cube, every
// bounding surface consistently oriented and facing out. "Delete Carving Surface" on, the
// tool's pieces outside the cube go; off, they stay as surface meshes, the tool's 4 in all.
// The cube of 3 cells has no node on the plane, that of 2 cells has a layer of them; a tool
// of 4 x 4 squares has its own nodes on the cube's there, rows of its sides on the cube's.
TEST_F(MeshCarving, ACubeCarvedByAPlaneMeshGivesTwoClosedHalves) {
    struct Case {
        int cells, squares;
    };
    for (const Case c : {Case{3, 3}, Case{2, 3}, Case{2, 4}})
        for (bool dropOutside : {true, false}) {
            const int cells = c.cells;
            SCOPED_TRACE(std::to_string(cells) + " cells, " + std::to_string(c.squares) + (dropOutside ? " squares, dropping" : " squares, keeping"));
            TearDown();
            SetUp();
            VolumeMesh* cube = build({0, 0, 0}, 1, cells);
            SurfaceMesh* tool = flatTool(0, 0.5, -0.5, 1.5, c.squares);
            ASSERT_NE(tool, nullptr);
            meshCarvingState().carvingMode = carveVolumeBySurface;
            meshCarvingState().deleteCarvingSurface = dropOutside ? 1 : 0;
            meshCarvingState().carvingVolumes[0] = cube;
            meshCarvingState().targetCount = 1;
            meshCarvingState().carvingSurfaces[0] = tool;
            meshCarvingState().toolCount = 1;
            ReportRecorder recorder;
            ASSERT_TRUE(carveVolumeMeshesBySurfaces()) << (recorder.notices().empty() ? "" : recorder.notices().front());
            EXPECT_TRUE(recorder.notices().empty());
            ASSERT_EQ(modelTables.volumeMeshCount, 2);
            std::map<const SurfaceMesh*, int> uses;
            for (int32_t v = 0; v < 2; ++v) {
                const VolumeMesh* half = modelTables.volumeMeshTable[v];
                expectClosedVolume(half, 0.5, 1e-10);
                expectOutwardAndConsistent(half);
                double low = 1e300, high = -1e300;
                for (int32_t i = 0; i < half->nodeCount; ++i)
                    low = std::fmin(low, half->nodes[i]->coordinates[0]), high = std::fmax(high, half->nodes[i]->coordinates[0]);
                EXPECT_TRUE(std::fabs(low - 0.5) <= 1e-12 || std::fabs(high - 0.5) <= 1e-12) << low << " " << high;
                for (int16_t s = 0; s < half->surfaceCount; ++s) ++uses[half->surfaces[s]];
            }
            double shared = 0, loose = 0;
            for (const auto& [surface, count] : uses)
                if (count == 2) shared += spatialArea(surface);
            for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
                if (!uses.count(modelTables.surfaceMeshTable[m])) loose += spatialArea(modelTables.surfaceMeshTable[m]);
            EXPECT_NEAR(shared, 1, 1e-12);
            EXPECT_NEAR(loose, dropOutside ? 0 : 3, 1e-12);
            EXPECT_EQ(meshCarvingState().targetCount, 0);
        }
}

// The unit cube carved at once by the plane meshes x = 0.5 and y = 0.5, which cross inside
// it: four quarters of 1/4 each (1e-10), closed and consistently oriented. The line where the
// tools cross is a chain of element sides that all four quarters share, of length 1 on
// x = y = 0.5 (1e-12); each quarter is bounded by two tool pieces of area 1/2. With 3 cells
// no cube node lies on the planes; with 2 cells a layer of them does, and a row on the line.
TEST_F(MeshCarving, ACubeCarvedByTwoCrossingPlaneMeshesGivesFourQuarters) {
    for (int cells : {3, 2}) {
        SCOPED_TRACE(std::to_string(cells) + " cells");
        TearDown();
        SetUp();
        VolumeMesh* cube = build({0, 0, 0}, 1, cells);
        SurfaceMesh* first = flatTool(0, 0.5, -0.5, 1.5, 3);
        SurfaceMesh* second = flatTool(1, 0.5, -0.5, 1.5, 3);
        ASSERT_TRUE(first && second);
        meshCarvingState().carvingMode = carveVolumeBySurface;
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().carvingSurfaces[0] = first;
        meshCarvingState().carvingSurfaces[1] = second;
        meshCarvingState().toolCount = 2;
        ReportRecorder recorder;
        ASSERT_TRUE(carveVolumeMeshesBySurfaces()) << (recorder.notices().empty() ? "" : recorder.notices().front());
        EXPECT_TRUE(recorder.notices().empty());
        ASSERT_EQ(modelTables.volumeMeshCount, 4);
        std::map<std::pair<const Node*, const Node*>, int> quartersOfSide;
        std::map<const SurfaceMesh*, int> uses;
        for (int32_t v = 0; v < 4; ++v) {
            const VolumeMesh* quarter = modelTables.volumeMeshTable[v];
            expectClosedVolume(quarter, 0.25, 1e-10);
            expectOutwardAndConsistent(quarter);
            std::set<std::pair<const Node*, const Node*>> sides;
            for (int16_t s = 0; s < quarter->surfaceCount; ++s) {
                ++uses[quarter->surfaces[s]];
                const SurfaceMesh* surface = quarter->surfaces[s];
                for (int32_t e = 0; e < surface->elementCount; ++e)
                    for (int k = 0; k < 3; ++k) {
                        const Node* a = surface->elements[e]->nodes[k];
                        const Node* b = surface->elements[e]->nodes[(k + 1) % 3];
                        sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
                    }
            }
            for (const auto& side : sides) ++quartersOfSide[side];
        }
        double crossing = 0;
        for (const auto& [side, count] : quartersOfSide) {
            if (count != 4) continue;
            const double *a = side.first->coordinates, *b = side.second->coordinates;
            for (const double* x : {a, b}) {
                EXPECT_NEAR(x[0], 0.5, 1e-12);
                EXPECT_NEAR(x[1], 0.5, 1e-12);
            }
            crossing += std::fabs(b[2] - a[2]);
        }
        EXPECT_NEAR(crossing, 1, 1e-12);
        double shared = 0;
        for (const auto& [surface, count] : uses)
            if (count == 2) shared += spatialArea(surface);
        EXPECT_NEAR(shared, 2, 1e-12);
    }
}

// The unit cube of 4 x 4 x 4 cells carved by the closed surface of a box (faces of 2 x 2
// squares) through its top face: the box inside the cube and the cube less it, closed and
// consistently oriented, of the volumes the boxes give (1e-10). In general position, with
// the box's sides in the cube's grid planes, with a row of the box's element sides
// lying in the cube's top face, and with that row on the cube's own element sides, through
// its nodes (the pieces meet at the cube's nodes there).
TEST_F(MeshCarving, ACubeCarvedByABoxGivesTheBoxInsideItAndTheCubeLessTheBox) {
    struct Box {
        const char* name;
        std::array<double, 3> lo, hi;
    };
    const Box boxes[] = {{"general", {0.3, 0.2, 0.45}, {0.7, 0.6, 1.3}},
                         {"sides on the grid", {0.25, 0.25, 0.45}, {0.75, 0.75, 1.3}},
                         {"a row of sides in the face", {0.3, 0.2, 0.5}, {0.7, 0.6, 1.5}},
                         {"sides through the cube's nodes", {0.25, 0.25, 0.5}, {0.75, 0.75, 1.5}}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        TearDown();
        SetUp();
        VolumeMesh* cube = build({0, 0, 0}, 1, 4);
        SurfaceMesh* tool = boxTool(box.lo, box.hi, 2);
        ASSERT_NE(tool, nullptr);
        meshCarvingState().carvingMode = carveVolumeBySurface;
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().carvingSurfaces[0] = tool;
        meshCarvingState().toolCount = 1;
        ReportRecorder recorder;
        ASSERT_TRUE(carveVolumeMeshesBySurfaces()) << (recorder.notices().empty() ? "" : recorder.notices().front());
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        const double inside = (box.hi[0] - box.lo[0]) * (box.hi[1] - box.lo[1]) * (1 - box.lo[2]);
        std::vector<double> volumes;
        for (int32_t v = 0; v < 2; ++v) {
            const VolumeMesh* piece = modelTables.volumeMeshTable[v];
            volumes.push_back(tetrahedraVolume(piece));
            expectClosedVolume(piece, volumes.back(), 1e-10);
            expectOutwardAndConsistent(piece);
        }
        std::sort(volumes.begin(), volumes.end());
        EXPECT_NEAR(volumes[0], inside, 1e-10);
        EXPECT_NEAR(volumes[1], 1 - inside, 1e-10);
    }
}

// The unit cube of tetrahedra carved in mode 4 by a cylinder of radius 0.3 along z through
// its middle, reaching past both faces: the core and the cube less it, closed and adding up
// to 1 (1e-10); the core's nodes off the faces z = 0 and 1 on the cylinder (1e-9), its
// volume between the cylinder of the circle its widest chord leaves inside and pi 0.3^2.
// None of the primitive's triangles stays outside the cube.
TEST_F(MeshCarving, ACubeCarvedByACylinderGivesItsCoreAndTheRest) {
    VolumeMesh* cube = build({0, 0, 0}, 1, 4);
    SurfacePrimitive* cylinder = createSurfacePrimitiveRecord();
    cylinder->kind = primitiveCylinder;
    cylinder->firstPoint = createModelPointRecord();
    cylinder->firstPoint->coordinates[0] = cylinder->firstPoint->coordinates[1] = 0.5;
    cylinder->firstPoint->coordinates[2] = -0.5;
    cylinder->axis[2] = 1;
    cylinder->radius1 = cylinder->radius2 = 0.3;
    cylinder->height = 2;
    appendSurfacePrimitive(cylinder);
    meshCarvingState().carvingMode = carveVolumeByPrimitive;
    meshCarvingState().carvingVolumes[0] = cube;
    meshCarvingState().targetCount = 1;
    meshCarvingState().carvingPrimitives[0] = cylinder;
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    ASSERT_TRUE(carveVolumeMeshesByPrimitives()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    double total = 0;
    const VolumeMesh* core = nullptr;
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* piece = modelTables.volumeMeshTable[v];
        const double volume = tetrahedraVolume(piece);
        expectClosedVolume(piece, volume, 1e-10);
        expectOutwardAndConsistent(piece);
        total += volume;
        if (!core || volume < tetrahedraVolume(core)) core = piece;
    }
    EXPECT_NEAR(total, 1, 1e-10);
    double worst = 0, widest = 0;
    for (int16_t s = 0; s < core->surfaceCount; ++s) {
        const SurfaceMesh* surface = core->surfaces[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* t = surface->elements[e];
            bool side = true;
            for (int k = 0; k < 3; ++k) {
                const double* x = t->nodes[k]->coordinates;
                const double off = std::fabs(std::hypot(x[0] - 0.5, x[1] - 0.5) - 0.3);
                if (std::fmin(std::fabs(x[2]), std::fabs(x[2] - 1)) > 1e-12) worst = std::fmax(worst, off);
                side = side && off <= 1e-9;
            }
            if (!side) continue;
            for (int k = 0; k < 3; ++k) {
                const double* p = t->nodes[k]->coordinates;
                const double* q = t->nodes[(k + 1) % 3]->coordinates;
                widest = std::fmax(widest, std::hypot(p[0] - q[0], p[1] - q[1]));
            }
        }
    }
    EXPECT_LE(worst, 1e-9);
    ASSERT_LT(widest, 0.6);
    const double inner = M_PI * (0.09 - widest * widest / 4);
    EXPECT_GE(tetrahedraVolume(core), inner);
    EXPECT_LE(tetrahedraVolume(core), M_PI * 0.09 + 1e-12);
    std::printf("core %.6f in [%.6f, %.6f]\n", tetrahedraVolume(core), inner, M_PI * 0.09);
    const std::set<const SurfaceMesh*> bound = boundSurfaces();
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) EXPECT_TRUE(bound.count(modelTables.surfaceMeshTable[m]));
    EXPECT_EQ(meshCarvingState().targetCount, 0);
}

// A closed tool centred on the cube's corner has vertices and sides in the cube's face
// planes: when the pieces cannot be meshed the carving says so and leaves the cube as it was.
TEST_F(MeshCarving, ACarvingThatCannotBeMeshedAgainSaysSoAndLeavesTheCube) {
    VolumeMesh* cube = build({0, 0, 0}, 1, 4);
    const SphereFacets unit = unitIcosphere(2);
    std::vector<Node*> points, corners;
    for (const auto& x : unit.points) {
        const double at[3] = {1 + 0.7 * x[0], 1 + 0.7 * x[1], 1 + 0.7 * x[2]};
        points.push_back(addNodeAt(at));
    }
    std::vector<int8_t> sizes;
    for (const auto& t : unit.triangles) {
        for (int k : t) corners.push_back(points[(size_t)k]);
        sizes.push_back(3);
    }
    SurfaceMesh* tool = makeSurfaceMeshOfElements(corners.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    ASSERT_NE(tool, nullptr);
    meshCarvingState().carvingMode = carveVolumeBySurface;
    meshCarvingState().carvingVolumes[0] = cube;
    meshCarvingState().targetCount = 1;
    meshCarvingState().carvingSurfaces[0] = tool;
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    EXPECT_FALSE(carveVolumeMeshesBySurfaces());
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Tetrahedronization failed."});
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
    EXPECT_NEAR(tetrahedraVolume(cube), 1, 1e-12);
}

// Loads on the cube, its volume and one of its inner nodes, and loads on what the carving
// leaves alone, a far plate and the cube's corner node. Refused for a tool of
// quadrilaterals, nothing is asked and every load stays; answered No, nothing changes;
// answered Yes, the cube is carved, the loads on the cube and its inner node go and the others
// stay on their objects.
TEST_F(MeshCarving, LoadsOnTheCarvedCubeGoOnlyWhenTheUserAgreesAndTheOthersStay) {
    for (const char* answer : {"refused", "no", "yes"}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        const std::string how = answer;
        VolumeMesh* cube = build({0, 0, 0}, 1, 3);
        SurfaceMesh* far = plate(1);
        for (int32_t i = 0; i < far->nodeCount; ++i) far->nodes[i]->coordinates[2] = -3;
        Node *inner = nullptr, *corner = nullptr;
        for (int32_t i = 0; i < cube->nodeCount; ++i) {
            const double* x = cube->nodes[i]->coordinates;
            if (std::fabs(x[0] - 1.0 / 3) + std::fabs(x[1] - 1.0 / 3) + std::fabs(x[2] - 1.0 / 3) < 1e-12) inner = cube->nodes[i];
            if (std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]) < 1e-12) corner = cube->nodes[i];
        }
        ASSERT_TRUE(inner && corner);
        struct Placed {
            int16_t kind;
            void* object;
            bool goes;
        };
        const Placed placed[] = {{loadObjectVolumes, cube, true},
                                 {loadObjectNodes, inner, true},
                                 {loadObjectSurfaces, far, false},
                                 {loadObjectNodes, corner, false}};
        std::vector<LoadSet*> sets;
        for (const Placed& p : placed) {
            LoadSet* set = appendLoadSet();
            set->objectKind = p.kind;
            set->loadKind = p.kind == loadObjectNodes ? loadNodalForce : loadUniform;
            appendLoadSetObject(set, p.object);
            sets.push_back(set);
        }
        SurfaceMesh* tool = flatTool(0, 0.5, -0.5, 1.5, 3);
        if (how == "refused") tool = plate(1);
        meshCarvingState().carvingMode = carveVolumeBySurface;
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().carvingSurfaces[0] = tool;
        meshCarvingState().toolCount = 1;
        ReportRecorder recorder;
        recorder.answerQuestions(how == "yes");
        EXPECT_EQ(carveVolumeMeshesBySurfaces(), how == "yes");
        EXPECT_EQ(recorder.texts(RecordedReport::question).size(), how == "refused" ? 0u : 1u);
        ASSERT_EQ(modelTables.volumeMeshCount, how == "yes" ? 2 : 1);
        for (size_t k = 0; k < sets.size(); ++k) {
            const bool gone = how == "yes" && placed[k].goes;
            ASSERT_EQ(sets[k]->objectCount, gone ? 0 : 1) << k;
            if (!gone) EXPECT_EQ(sets[k]->objects[0], placed[k].object) << k;
        }
        if (how == "yes") {
            EXPECT_NEAR(tetrahedraVolume(modelTables.volumeMeshTable[0]) + tetrahedraVolume(modelTables.volumeMeshTable[1]), 1, 1e-10);
            EXPECT_TRUE(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, corner) !=
                        modelTables.nodeTable + modelTables.nodeCount);
        } else {
            EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
        }
        clearLoadSets();
    }
}

// A quadratic unit cube ("Make Quadratic") carved on its corners by the plane mesh x = 0.5
// (mode 3) and by a cylinder of radius 0.3 along z (mode 4): the pieces' corner volumes add
// up to 1 (1e-10), the plane's halves 1/2 each; every tetrahedron and bounding triangle is
// quadratic with each mid-side node at the middle of its edge (1e-12), one node to an edge
// over all the pieces, and each triangle's mid-side nodes those of the tetrahedra's edges.
TEST_F(MeshCarving, AQuadraticCubeIsCarvedOnItsCornersAndStaysQuadratic) {
    static const int corners[4] = {0, 2, 4, 9};
    static const int tetraMids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    for (int tool : {0, 1, 2}) {
        const bool byCylinder = tool == 1, quadraticTool = tool == 2;
        SCOPED_TRACE(byCylinder ? "cylinder" : quadraticTool ? "quadratic plane" : "plane");
        TearDown();
        SetUp();
        VolumeMesh* cube = build({0, 0, 0}, 1, byCylinder ? 4 : 3);
        SurfaceMesh* plane = quadraticTool ? flatTool(0, 0.5, -0.5, 1.5, 3) : nullptr;
        makeAllElementsQuadratic();
        if (plane) ASSERT_EQ(plane->elements[0]->nodeCount, 6);
        ASSERT_EQ(cube->elements[0]->nodeCount, 10);
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().toolCount = 1;
        if (byCylinder) {
            SurfacePrimitive* cylinder = createSurfacePrimitiveRecord();
            cylinder->kind = primitiveCylinder;
            cylinder->firstPoint = createModelPointRecord();
            cylinder->firstPoint->coordinates[0] = cylinder->firstPoint->coordinates[1] = 0.5;
            cylinder->firstPoint->coordinates[2] = -0.5;
            cylinder->axis[2] = 1;
            cylinder->radius1 = cylinder->radius2 = 0.3;
            cylinder->height = 2;
            appendSurfacePrimitive(cylinder);
            meshCarvingState().carvingMode = carveVolumeByPrimitive;
            meshCarvingState().carvingPrimitives[0] = cylinder;
        } else {
            meshCarvingState().carvingMode = carveVolumeBySurface;
            meshCarvingState().carvingSurfaces[0] = plane ? plane : flatTool(0, 0.5, -0.5, 1.5, 3);
            meshCarvingState().deleteCarvingSurface = quadraticTool ? 0 : meshCarvingState().deleteCarvingSurface;
        }
        ReportRecorder recorder;
        ASSERT_TRUE(byCylinder ? carveVolumeMeshesByPrimitives() : carveVolumeMeshesBySurfaces())
            << (recorder.notices().empty() ? "" : recorder.notices().front());
        ASSERT_EQ(modelTables.volumeMeshCount, 2);
        std::map<std::pair<const Node*, const Node*>, const Node*> midOf;
        double total = 0, worst = 0;
        auto sameMid = [&](const Node* a, const Node* b, const Node* mid) {
            const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            const auto placed = midOf.emplace(key, mid);
            EXPECT_EQ(placed.first->second, mid);
            for (int i = 0; i < 3; ++i) worst = std::fmax(worst, std::fabs(mid->coordinates[i] - 0.5 * (a->coordinates[i] + b->coordinates[i])));
        };
        for (int32_t v = 0; v < 2; ++v) {
            const VolumeMesh* piece = modelTables.volumeMeshTable[v];
            double volume = 0;
            for (int32_t e = 0; e < piece->elementCount; ++e) {
                const Element* t = piece->elements[e];
                ASSERT_EQ(t->nodeCount, 10);
                const double *p = t->nodes[corners[0]]->coordinates, *q = t->nodes[corners[1]]->coordinates,
                             *r = t->nodes[corners[2]]->coordinates, *w = t->nodes[corners[3]]->coordinates;
                double u[3], x[3], y[3];
                for (int i = 0; i < 3; ++i) u[i] = q[i] - p[i], x[i] = r[i] - p[i], y[i] = w[i] - p[i];
                volume += std::fabs(u[0] * (x[1] * y[2] - x[2] * y[1]) - u[1] * (x[0] * y[2] - x[2] * y[0]) + u[2] * (x[0] * y[1] - x[1] * y[0])) / 6;
                for (const auto& m : tetraMids) sameMid(t->nodes[m[1]], t->nodes[m[2]], t->nodes[m[0]]);
            }
            if (!byCylinder) EXPECT_NEAR(volume, 0.5, 1e-10);
            total += volume;
        }
        for (int32_t v = 0; v < 2; ++v)
            for (int16_t s = 0; s < modelTables.volumeMeshTable[v]->surfaceCount; ++s) {
                const SurfaceMesh* surface = modelTables.volumeMeshTable[v]->surfaces[s];
                for (int32_t e = 0; e < surface->elementCount; ++e) {
                    const Element* t = surface->elements[e];
                    ASSERT_EQ(t->nodeCount, 6);
                    for (const auto& m : triangleMids) sameMid(t->nodes[m[1]], t->nodes[m[2]], t->nodes[m[0]]);
                }
            }
        EXPECT_NEAR(total, 1, 1e-10);
        EXPECT_LE(worst, 1e-12);
        if (!quadraticTool) continue;
        // The tool's pieces, those outside the cube kept, quadratic with their mid-side nodes
        // at the middles; all of them together the tool's area of 4 (1e-12).
        double toolArea = 0;
        const std::set<const SurfaceMesh*> bound = boundSurfaces();
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            bool onPlane = true;
            for (int32_t i = 0; i < s->nodeCount; ++i) onPlane = onPlane && std::fabs(s->nodes[i]->coordinates[0] - 0.5) < 1e-12;
            if (!onPlane) continue;
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* t = s->elements[e];
                ASSERT_EQ(t->nodeCount, 6);
                for (const auto& m : triangleMids) sameMid(t->nodes[m[1]], t->nodes[m[2]], t->nodes[m[0]]);
                const double *a = t->nodes[0]->coordinates, *b = t->nodes[2]->coordinates, *c = t->nodes[4]->coordinates;
                toolArea += std::fabs((b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1])) / 2;
            }
        }
        EXPECT_NEAR(toolArea, 4, 1e-12);
        EXPECT_LE(worst, 1e-12);
    }
}

// A quadratic ball of radius 1 (its boundary mid-side nodes on the sphere) carved by the
// plane x = 0.3: the new boundary edges of the target's pieces take their mid-side nodes on
// the sphere (the one quadric through the boundary's nodes) and those along the cut on the
// circle where the plane meets it, to 1e-9, where the straight middles of the cut's edges
// miss the sphere by the sagitta, over 1e-4 here. The cut's nodes go onto the sphere too,
// so the pieces' corner volumes add up to between the faceted ball's and 4 pi / 3.
TEST_F(MeshCarving, AQuadraticBallCarvedByAPlaneKeepsItsNewMidSideNodesOnTheSphere) {
    static const int corners[4] = {0, 2, 4, 9};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    const SphereFacets unit = unitIcosphere(2);
    std::vector<Node*> points;
    for (const auto& x : unit.points) points.push_back(addNodeAt(x.data()));
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (const auto& t : unit.triangles) {
        nodes.insert(nodes.end(), {points[(size_t)t[0]], points[(size_t)t[1]], points[(size_t)t[2]]});
        sizes.push_back(3);
    }
    SurfaceMesh* shell = makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
    ensurePickedSurfaceListCapacity(0);
    selectionState.pickedSurfaceList[0] = shell;
    selectionState.pickedSurfaceCount = 1;
    sizeVariation = mediumElementSize;
    ASSERT_EQ(meshVolumeWithGenerator(), 1);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    VolumeMesh* ball = modelTables.volumeMeshTable[0];
    auto cornerVolume = [](const Element* t) {
        const double *p = t->nodes[corners[0]]->coordinates, *q = t->nodes[corners[1]]->coordinates, *r = t->nodes[corners[2]]->coordinates,
                     *w = t->nodes[corners[3]]->coordinates;
        double u[3], x[3], y[3];
        for (int i = 0; i < 3; ++i) u[i] = q[i] - p[i], x[i] = r[i] - p[i], y[i] = w[i] - p[i];
        return std::fabs(u[0] * (x[1] * y[2] - x[2] * y[1]) - u[1] * (x[0] * y[2] - x[2] * y[0]) + u[2] * (x[0] * y[1] - x[1] * y[0])) / 6;
    };
    makeAllElementsQuadratic();
    double whole = 0;
    for (int32_t e = 0; e < ball->elementCount; ++e) whole += cornerVolume(ball->elements[e]);
    auto radius = [](const double* x) { return std::hypot(x[0], x[1], x[2]); };
    std::set<const Node*> ownMids;
    for (int16_t s = 0; s < ball->surfaceCount; ++s)
        for (int32_t e = 0; e < ball->surfaces[s]->elementCount; ++e) {
            Element* t = ball->surfaces[s]->elements[e];
            ASSERT_EQ(t->nodeCount, 6);
            for (const auto& m : triangleMids) {
                Node* mid = t->nodes[m[0]];
                if (!ownMids.insert(mid).second) continue;
                const double r = radius(mid->coordinates);
                for (int i = 0; i < 3; ++i) mid->coordinates[i] /= r;
            }
        }
    meshCarvingState().carvingMode = carveVolumeBySurface;
    meshCarvingState().carvingVolumes[0] = ball;
    meshCarvingState().targetCount = 1;
    meshCarvingState().carvingSurfaces[0] = flatTool(0, 0.3, -1.5, 1.5, 3);
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    ASSERT_TRUE(carveVolumeMeshesBySurfaces()) << (recorder.notices().empty() ? "" : recorder.notices().front());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    double total = 0, worstOff = 0, worstCut = 0, worstStraight = 0;
    int onCut = 0;
    for (int32_t v = 0; v < 2; ++v) {
        const VolumeMesh* piece = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < piece->elementCount; ++e) {
            ASSERT_EQ(piece->elements[e]->nodeCount, 10);
            total += cornerVolume(piece->elements[e]);
        }
        for (int16_t s = 0; s < piece->surfaceCount; ++s) {
            const SurfaceMesh* surface = piece->surfaces[s];
            bool flat = true;
            for (int32_t i = 0; i < surface->nodeCount; ++i) flat = flat && std::fabs(surface->nodes[i]->coordinates[0] - 0.3) < 1e-12;
            if (flat) continue;   // a piece of the plane
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                const Element* t = surface->elements[e];
                ASSERT_EQ(t->nodeCount, 6);
                for (const auto& m : triangleMids) {
                    const double *a = t->nodes[m[1]]->coordinates, *b = t->nodes[m[2]]->coordinates, *mid = t->nodes[m[0]]->coordinates;
                    worstOff = std::fmax(worstOff, std::fabs(radius(mid) - 1));
                    if (std::fabs(a[0] - 0.3) > 1e-9 || std::fabs(b[0] - 0.3) > 1e-9) continue;
                    ++onCut;
                    const double straight[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
                    worstStraight = std::fmax(worstStraight, std::fabs(radius(straight) - 1));
                    worstCut = std::fmax(worstCut, std::fabs(mid[0] - 0.3));
                }
            }
        }
    }
    EXPECT_GT(total, whole);
    EXPECT_LT(total, 4 * M_PI / 3);
    EXPECT_GT(onCut, 0);
    EXPECT_LE(worstOff, 1e-9);
    EXPECT_LE(worstCut, 1e-9);
    EXPECT_GT(worstStraight, 1e-4);
}

// The refusals of mode 3 before anything changes and a tool clear of the cube: the notice,
// the cube alone in the volume table with its volume of 1 (1e-12), the surface meshes as
// many as before.
TEST_F(MeshCarving, RefusedVolumeCarvingsLeaveTheCubeAsItWas) {
    struct Refusal {
        const char* name;
        const char* notice;
    };
    const Refusal refusals[] = {
        {"a tool of quadrilaterals", "Surface mesh(s) with quadrilateral elements cannot be used as carving tool."},
        {"a face of the cube as the tool", "Mesh carving cannot be applied to the selected volumes which contains the carving tools."},
        {"a tool clear of the cube", "The selected meshes and surface do not intersect."}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        const std::string name = r.name;
        VolumeMesh* cube = build({0, 0, 0}, 1, 2);
        SurfaceMesh* tool = name == "a tool of quadrilaterals"         ? plate(1)
                            : name == "a face of the cube as the tool" ? cube->surfaces[0]
                                                                        : flatTool(0, 2.5, -0.5, 1.5, 2);
        if (name == "a tool of quadrilaterals")
            for (int32_t i = 0; i < tool->nodeCount; ++i) tool->nodes[i]->coordinates[2] = 0.5, tool->nodes[i]->coordinates[0] -= 1.5;
        meshCarvingState().carvingMode = carveVolumeBySurface;
        meshCarvingState().carvingVolumes[0] = cube;
        meshCarvingState().targetCount = 1;
        meshCarvingState().carvingSurfaces[0] = tool;
        meshCarvingState().toolCount = 1;
        const int32_t surfaces = modelTables.surfaceMeshCount;
        ReportRecorder recorder;
        EXPECT_FALSE(carveVolumeMeshesBySurfaces());
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{r.notice});
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
        EXPECT_NEAR(tetrahedraVolume(cube), 1, 1e-12);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
    }
}

// A plate bounded by its four sides as curves: a line across it from y = -1 to 5 is cut
// where it crosses them into parts of 1, 4 and 1, which stand in the model in its place,
// and only the part on the plate carves it (strips of 5.2 and 10.8, parted by a cut line of 4). With 99 carving curves
// (98 of them clear of the plate) the first cut is refused with the notice, and the curves
// and the plate stay as they were.
TEST_F(MeshCarving, ACarvingCurveIsCutWhereItCrossesTheTargetsBoundary) {
    for (int clear : {0, 98}) {
        SCOPED_TRACE(clear);
        TearDown();
        SetUp();
        SurfaceMesh* target = plate(4);
        const Curve* sides[4] = {regionmodel::line(0, 0, 4, 0, 1), regionmodel::line(4, 0, 4, 4, 1), regionmodel::line(4, 4, 0, 4, 1),
                                 regionmodel::line(0, 4, 0, 0, 1)};
        target->curves = static_cast<Curve**>(std::calloc(4, sizeof(Curve*)));
        for (int k = 0; k < 4; ++k) target->curves[k] = const_cast<Curve*>(sides[k]);
        target->curveCount = 4;
        meshCarvingState().carvingMode = carveSurfaceByCurve;
        chooseTargets({target});
        for (int k = 0; k < clear; ++k) meshCarvingState().carvingCurves[k] = regionmodel::line(10, k, 11, k, 1);
        Curve* across = regionmodel::line(1.3, -1, 1.3, 5, 1);
        meshCarvingState().carvingCurves[clear] = across;
        meshCarvingState().toolCount = (int16_t)(clear + 1);
        const int32_t curves = modelTables.curveCount, elements = target->elementCount;
        ReportRecorder recorder;
        if (clear > 0) {
            EXPECT_FALSE(carveSurfaceMeshesByCurves());
            EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The number of carving curves exceeds the allowable limit."});
            EXPECT_EQ(modelTables.curveCount, curves);
            EXPECT_EQ(std::count(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, across), 1);
            EXPECT_EQ(meshCarvingState().toolCount, clear + 1);
            ASSERT_EQ(modelTables.surfaceMeshCount, 1);
            EXPECT_EQ(target->elementCount, elements);
            target->curveCount = 0;
            continue;
        }
        ASSERT_TRUE(carveSurfaceMeshesByCurves()) << (recorder.notices().empty() ? "" : recorder.notices().front());
        std::vector<double> lengths;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            const Curve* curve = modelTables.curveTable[c];
            const double* a = curve->endPoints[0]->coordinates;
            const double* b = curve->endPoints[1]->coordinates;
            if (std::fabs(a[0] - 1.3) < 1e-12 && std::fabs(b[0] - 1.3) < 1e-12) lengths.push_back(std::fabs(b[1] - a[1]));
        }
        // The three parts, and the cut line between the strips.
        std::sort(lengths.begin(), lengths.end());
        ASSERT_EQ(lengths.size(), 4u);
        EXPECT_NEAR(lengths[0], 1, 1e-12);
        EXPECT_NEAR(lengths[1], 1, 1e-12);
        EXPECT_NEAR(lengths[2], 4, 1e-12);
        EXPECT_NEAR(lengths[3], 4, 1e-12);
        const std::vector<double> areas = areasOfSurfaces();
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_NEAR(areas[0], 5.2, 1e-12);
        EXPECT_NEAR(areas[1], 10.8, 1e-12);
    }
}

// The refusals: a curve that bounds the target, a target tilted against the coordinate
// planes, a curve off the target's plane, a curve outside the plate; the plate stays.
TEST_F(MeshCarving, RefusedCarvingsLeaveThePlateAsItWas) {
    struct Refusal {
        const char* name;
        const char* notice;   // none: refused without one
    };
    const Refusal refusals[] = {{"a boundary curve", "Carving curve should not be a part of carving object surface."},
                                {"a tilted plate", nullptr},
                                {"a curve off the plane", nullptr},
                                {"a curve outside", "The selected surface meshes do not intersect."}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        SurfaceMesh* target = plate(2);
        Curve* curve = regionmodel::line(1.3, -1, 1.3, 5, 1);
        const std::string name = r.name;
        if (name == "a boundary curve") {
            target->curves = static_cast<Curve**>(std::calloc(1, sizeof(Curve*)));
            target->curves[0] = curve;
            target->curveCount = 1;
        }
        if (name == "a tilted plate")
            for (int32_t i = 0; i < target->nodeCount; ++i) target->nodes[i]->coordinates[2] = 0.1 * target->nodes[i]->coordinates[0];
        if (name == "a curve off the plane") {
            const double a[3] = {1.3, -1, 0.2}, b[3] = {1.3, 5, 0.2};
            curve = regionmodel::lineBetween(a, b, 1);
        }
        if (name == "a curve outside") curve = regionmodel::line(5, -1, 5, 5, 1);
        meshCarvingState().carvingMode = carveSurfaceByCurve;
        chooseTargets({target});
        meshCarvingState().carvingCurves[0] = curve;
        meshCarvingState().toolCount = 1;
        const int32_t nodes = modelTables.nodeCount, elements = target->elementCount;
        ReportRecorder recorder;
        EXPECT_FALSE(carveSurfaceMeshesByCurves());
        if (r.notice) {
            ASSERT_EQ(recorder.notices().size(), 1u);
            EXPECT_EQ(recorder.notices().front(), r.notice);
        } else {
            EXPECT_TRUE(recorder.notices().empty());
        }
        ASSERT_EQ(modelTables.surfaceMeshCount, 1);
        EXPECT_EQ(modelTables.surfaceMeshTable[0], target);
        EXPECT_EQ(target->elementCount, elements);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        if (name == "a boundary curve") target->curveCount = 0;
    }
    // A model of two stages refuses before anything.
    TearDown();
    SetUp();
    SurfaceMesh* target = plate(2);
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    meshCarvingState().carvingMode = carveSurfaceByCurve;
    chooseTargets({target});
    meshCarvingState().carvingCurves[0] = regionmodel::line(1.3, -1, 1.3, 5, 1);
    meshCarvingState().toolCount = 1;
    ReportRecorder recorder;
    EXPECT_FALSE(carveSurfaceMeshesByCurves());
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices().front(), "Mesh carving is not allowed for a model with multiple stages.");
    analysisSettings.staged = 0;
}

}  // namespace
