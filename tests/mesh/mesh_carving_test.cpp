// Carving of surface meshes: a flat 4 x 4 plate cut by curves in its plane (a line across
// it into strips of 1.3 x 4 and 2.7 x 4, a closed square into the square and the ring round
// it) and by a sphere through it (the disc inside the circle where they meet and the ring
// round it): the parts' areas add up to the plate's 16, the cut line lies on the curve or on
// the circle, and the tools leave nothing of their own in the model. The refusals change
// nothing.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "mesh/mesh_carving.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/mesh/tetra_cube.h"
#include "mesh/icosphere.h"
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
// a quarter of the ball; "Delete Carving Surface" takes the tool away. An open tool surface is
// not carved by yet: the cube stays.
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
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) EXPECT_NE(modelTables.surfaceMeshTable[m], tool);
    // Open: one face of the box alone.
    TearDown();
    SetUp();
    cube = build({0, 0, 0}, 1, 2);
    std::vector<Node*> face = {[] { const double x[3] = {0.5, -0.5, -0.5}; return addNodeAt(x); }(),
                               [] { const double x[3] = {0.5, 1.5, -0.5}; return addNodeAt(x); }(),
                               [] { const double x[3] = {0.5, 1.5, 1.5}; return addNodeAt(x); }(),
                               [] { const double x[3] = {0.5, -0.5, 1.5}; return addNodeAt(x); }()};
    const int8_t quad[1] = {4};
    meshCarvingState().carvingVolumes[0] = cube;
    meshCarvingState().targetCount = 1;
    meshCarvingState().carvingSurfaces[0] = makeSurfaceMeshOfElements(face.data(), quad, 1, nullptr, nullptr, 0);
    meshCarvingState().toolCount = 1;
    EXPECT_FALSE(carveVolumeMeshesBySurfaces());
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
}

// A closed tool centred on the cube's corner has vertices on the cube's face planes: when the
// cut cannot be meshed again along them the carving says so and leaves the cube as it was.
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
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"The remeshing front does not close."});
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], cube);
    EXPECT_NEAR(tetrahedraVolume(cube), 1, 1e-12);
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
