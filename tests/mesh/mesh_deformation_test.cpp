// Deformation of meshes by prescribed node motions: the conditions of the panel (assign,
// clear, check), the rings of constraint levels and the spreading of the motion by
// weighted neighbour averaging, on small meshes whose answers are known in closed form.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "model/analysis_kind.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_deformation.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "tests/support/report_recorder.h"
#include "tests/mesh/mapped_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

class MeshDeformation : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        for (int d = 0; d < 3; ++d) setMode(d, deformRelease, 0.0);
    }
    void TearDown() override {
        prepareModelForDeformation(false);
        for (BoundarySet* s : ownSets) delete s;
        MappedModel::TearDown();
    }
    // The rectangle (0, 0)-(w, h) in nu x nv 4-node quadrilaterals.
    SurfaceMesh* patch(double w, double h, int nu, int nv) {
        pick(rectangle(w, h, nu, nv));
        EXPECT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        return lastSurface();
    }
    static Node* nodeAt(double x, double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::hypot(n->coordinates[0] - x, n->coordinates[1] - y) < 1e-9) return n;
        }
        return nullptr;
    }
    static bool onOutline(const Node* n, double w, double h) {
        const double x = n->coordinates[0], y = n->coordinates[1];
        return x == 0 || y == 0 || x == w || y == h;
    }
    static void setMode(int d, int16_t mode, double value) {
        meshDeformationState().settings.modes[d] = mode;
        meshDeformationState().settings.values[d] = value;
    }
    static void selectOnly(Node* node) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->selected = 0;
        node->selected = 1;
    }
    static void selectAllCurves() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 1;
    }
    BoundarySet* fixedSupport() {
        auto* s = new BoundarySet();
        std::memset(s, 0, sizeof *s);
        ownSets.push_back(s);
        return s;
    }
    std::vector<BoundarySet*> ownSets;
};

TEST(DeformationIterations, DefaultCountGrowsWithTheSquareRootOfTheNodeCount) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 100}, {399, 100}, {400, 200}, {2500, 500}, {10000, 1000},
                                                 {99999, 3000}};
    for (auto [nodes, count] : cases) EXPECT_EQ(computeDefaultDeformationIterations(nodes), count) << nodes;
}

TEST(DeformationIterations, WeightsFallByTheEighthRootOfTheRing) {
    EXPECT_DOUBLE_EQ(deformationWeight(0), 1.0);
    EXPECT_NEAR(deformationWeight(1), 1.0 / std::pow(2.0, 0.125), 1e-15);
    EXPECT_NEAR(deformationWeight(127), 1.0 / std::pow(128.0, 0.125), 1e-15);
}

// The outline of a 2 x 2 patch moved by (0.5, -0.25) as the curves' condition: every node of
// it moves by exactly that, and the middle node, whose eight neighbours are all held, by
// their weighted mean, the same.
TEST_F(MeshDeformation, AnOutlineMovedByADistanceCarriesTheMiddleNodeAlong) {
    patch(4, 2, 2, 2);
    prepareModelForDeformation(true);
    setMode(0, deformMoveBy, 0.5);
    setMode(1, deformMoveBy, -0.25);
    setMode(2, deformRelease, 0.0);
    selectAllCurves();
    assignDeformationCondition(deformPickCurves);
    std::vector<std::array<double, 3>> before;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        before.push_back({x[0], x[1], x[2]});
    }
    deformMeshByIteration(computeDefaultDeformationIterations(modelTables.nodeCount));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        EXPECT_EQ(x[0], before[(size_t)i][0] + 0.5) << i;
        EXPECT_EQ(x[1], before[(size_t)i][1] - 0.25) << i;
        EXPECT_EQ(x[2], before[(size_t)i][2]) << i;
    }
}

// Each outline node moved to its image under x' = A x + b, one Assign a node: the middle
// node lands on the image of the centre, the mean of its eight symmetric neighbours'.
TEST_F(MeshDeformation, OutlineNodesMovedToAnAffineImageTakeTheMiddleToItsImage) {
    patch(4, 2, 2, 2);
    prepareModelForDeformation(true);
    auto image = [](const double* x, double* out) {
        out[0] = 1.2 * x[0] + 0.3 * x[1] + 0.7;
        out[1] = -0.2 * x[0] + 0.9 * x[1] - 1.1;
    };
    Node* middle = nodeAt(2, 1);
    ASSERT_NE(middle, nullptr);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n == middle) continue;
        double to[2];
        image(n->coordinates, to);
        setMode(0, deformMoveTo, to[0]);
        setMode(1, deformMoveTo, to[1]);
        selectOnly(n);
        assignDeformationCondition(deformPickNodes);
    }
    EXPECT_EQ(meshDeformationState().settings.conditions.size(), 8u);
    const double centre[2] = {2, 1};
    double expected[2];
    image(centre, expected);
    deformMeshByIteration(100);
    EXPECT_NEAR(middle->coordinates[0], expected[0], 1e-14);
    EXPECT_NEAR(middle->coordinates[1], expected[1], 1e-14);
}

// A node with a fixed support of its own is held by it: the outline moves, it stays; after
// Clear All it is free again and follows.
TEST_F(MeshDeformation, ANodesOwnSupportHoldsItUntilClearAll) {
    patch(4, 2, 2, 2);
    Node* middle = nodeAt(2, 1);
    ASSERT_NE(middle, nullptr);
    middle->boundarySet = fixedSupport();
    prepareModelForDeformation(true);
    EXPECT_EQ(deformationConditionOf(middle), middle->boundarySet);
    setMode(0, deformMoveBy, 0.5);
    setMode(1, deformFix, 0.0);
    selectAllCurves();
    assignDeformationCondition(deformPickCurves);
    deformMeshByIteration(100);
    EXPECT_EQ(middle->coordinates[0], 2.0);
    EXPECT_EQ(middle->coordinates[1], 1.0);
    EXPECT_NE(nodeAt(4.5, 2), nullptr);

    clearAllDeformationConditions();
    EXPECT_EQ(deformationConditionOf(middle), nullptr);
    assignDeformationCondition(deformPickCurves);
    deformMeshByIteration(100);
    EXPECT_EQ(middle->coordinates[0], 2.5);
    EXPECT_EQ(middle->coordinates[1], 1.0);
}

// One corner node of a 4 x 4 patch moved by 1 in X, all else free: the levels count the
// rings of shared elements round it (the Chebyshev distance on the grid), and the whole mesh
// follows it nearly all the way in X, not at all in Y.
TEST_F(MeshDeformation, OneMovedNodeDrawsTheWholeMeshAlongRingByRing) {
    patch(4, 4, 4, 4);
    prepareModelForDeformation(true);
    Node* corner = nodeAt(0, 0);
    ASSERT_NE(corner, nullptr);
    setMode(0, deformMoveBy, 1.0);
    setMode(1, deformRelease, 0.0);
    selectOnly(corner);
    assignDeformationCondition(deformPickNodes);
    std::vector<std::vector<int32_t>> neighbours((size_t)modelTables.nodeCount);
    std::vector<std::array<double, 2>> at;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        at.push_back({x[0], x[1]});
        for (int32_t j = 0; j < modelTables.nodeCount; ++j) {
            const double* y = modelTables.nodeTable[j]->coordinates;
            if (i != j && std::fabs(x[0] - y[0]) < 1.5 && std::fabs(x[1] - y[1]) < 1.5) neighbours[(size_t)i].push_back(j);
        }
    }
    const auto levels = computeConstraintLevels(neighbours);
    ASSERT_EQ(levels.size(), (size_t)deformationDimension());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        EXPECT_EQ(levels[0][(size_t)i], (uint8_t)std::max(at[(size_t)i][0], at[(size_t)i][1])) << i;
        for (size_t d = 1; d < levels.size(); ++d) EXPECT_EQ(levels[d][(size_t)i], 127) << i;
    }
    deformMeshByIteration(1000);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* x = modelTables.nodeTable[i]->coordinates;
        EXPECT_NEAR(x[0], at[(size_t)i][0] + 1.0, 1e-5) << i;
        EXPECT_EQ(x[1], at[(size_t)i][1]) << i;
    }
}

// Two Assigns on one node: the second wins, one Clear brings back the first, a second Clear
// changes nothing. Check over nodes moved by different distances shows Move by with its
// value left mixed; over one node it stores the node's value.
TEST_F(MeshDeformation, ClearUndoesTheLastAssignOnlyAndCheckSummarisesTheSelection) {
    patch(4, 2, 2, 2);
    prepareModelForDeformation(true);
    Node* a = nodeAt(0, 0);
    Node* b = nodeAt(4, 0);
    ASSERT_TRUE(a && b);
    setMode(0, deformMoveBy, 0.5);
    selectOnly(a);
    assignDeformationCondition(deformPickNodes);
    BoundarySet* first = deformationConditionOf(a);
    setMode(0, deformMoveBy, 0.7);
    assignDeformationCondition(deformPickNodes);
    EXPECT_EQ(deformationConditionOf(a)->dofValue[0], 0.7);
    undoLastDeformationAssignment();
    EXPECT_EQ(deformationConditionOf(a), first);
    EXPECT_EQ(meshDeformationState().settings.conditions.size(), 1u);
    undoLastDeformationAssignment();
    EXPECT_EQ(deformationConditionOf(a), first);
    EXPECT_EQ(meshDeformationState().settings.conditions.size(), 1u);

    setMode(0, deformMoveBy, 0.7);
    selectOnly(b);
    assignDeformationCondition(deformPickNodes);
    a->selected = 1;
    setMode(0, deformRelease, 3.0);
    setMode(1, deformFix, 4.0);
    checkDeformationConditions(deformPickNodes);
    const DeformationSettings& s = meshDeformationState().settings;
    EXPECT_EQ(s.modes[0], deformMoveBy);
    EXPECT_EQ(s.values[0], 3.0);
    EXPECT_EQ(s.modes[1], deformRelease);
    EXPECT_EQ(s.values[1], 0.0);
    selectOnly(b);
    checkDeformationConditions(deformPickNodes);
    EXPECT_EQ(s.values[0], 0.7);
}

}  // namespace

namespace {

// "By FE analysis": a uniform linear elastic medium with the boundary nodes moved to their
// images under x' = A x + b takes every inside node to its image (a linear field solves the
// unloaded problem exactly); with A the identity, the rigid translation b. The inside nodes
// are pushed off the regular grid first, so that the answer is not the grid's symmetry.
class DeformationByAnalysis : public MeshDeformation {
protected:
    void TearDown() override {
        analysisSettings.modelClass = classBefore;
        MeshDeformation::TearDown();
    }
    int16_t classBefore = analysisSettings.modelClass;
};

TEST_F(DeformationByAnalysis, BoundaryMovedAffinelyMovesEveryInsideNodeAffinely) {
    struct Case {
        const char* name;
        bool solid;
        double A[3][3];
        double b[3];
    };
    const Case cases[] = {
        {"plane, translation", false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, -0.25, 0}},
        {"plane, affine", false, {{1.2, 0.3, 0}, {-0.2, 0.9, 0}, {0, 0, 1}}, {0.7, -1.1, 0}},
        {"solid, translation", true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, -0.25, 0.125}},
        {"solid, affine", true, {{1.1, 0.2, -0.1}, {0.05, 0.9, 0.3}, {-0.2, 0.1, 1.25}}, {0.3, -0.4, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        prepareModelForDeformation(false);
        const double size[3] = {c.solid ? 2.0 : 4.0, c.solid ? 1.0 : 2.0, c.solid ? 3.0 : 0.0};
        if (c.solid) {
            analysisSettings.modelClass = modelVolume;
            pick(box(4));
            ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
        } else {
            analysisSettings.modelClass = modelPlane;
            patch(size[0], size[1], 4, 3);
        }
        const int dimension = c.solid ? 3 : 2;
        auto onBoundary = [&](const Node* n) {
            for (int k = 0; k < dimension; ++k)
                if (std::fabs(n->coordinates[k]) < 1e-12 || std::fabs(n->coordinates[k] - size[k]) < 1e-12) return true;
            return false;
        };
        int32_t inside = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (onBoundary(n)) continue;
            ++inside;
            for (int k = 0; k < dimension; ++k) n->coordinates[k] += 0.06 * std::sin(1.7 * i + 2.3 * k);
        }
        ASSERT_EQ(inside, c.solid ? 27 : 6);
        auto image = [&](const double* x, double* out) {
            for (int r = 0; r < 3; ++r) {
                out[r] = c.b[r];
                for (int k = 0; k < 3; ++k) out[r] += c.A[r][k] * x[k];
            }
        };
        std::vector<std::array<double, 3>> expected((size_t)modelTables.nodeCount);
        prepareModelForDeformation(true);
        meshDeformationState().settings.method = 1;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            image(n->coordinates, expected[(size_t)i].data());
            if (!onBoundary(n)) continue;
            for (int k = 0; k < 3; ++k) setMode(k, k < dimension ? deformMoveTo : deformRelease, expected[(size_t)i][(size_t)k]);
            selectOnly(n);
            assignDeformationCondition(deformPickNodes);
        }
        ASSERT_TRUE(deformMeshByAnalysis());
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < dimension; ++k)
                EXPECT_NEAR(modelTables.nodeTable[i]->coordinates[k], expected[(size_t)i][(size_t)k], 1e-10) << i << " " << k;
        EXPECT_EQ(modelTables.elementCount, 0);
    }
}

// The solve borrows nothing it does not give back: the element table, each element's
// property set, each node's own support and the model's solver.
TEST_F(DeformationByAnalysis, TheModelsOwnTablesSupportsAndSolverStay) {
    analysisSettings.modelClass = modelPlane;
    SurfaceMesh* mesh = patch(4, 2, 2, 2);
    Node* middle = nodeAt(2, 1);
    ASSERT_NE(middle, nullptr);
    BoundarySet* own = fixedSupport();
    own->dofFree[0] = own->dofFree[1] = own->dofFree[2] = 1;
    middle->boundarySet = own;
    std::vector<Element*> table(mesh->elements, mesh->elements + mesh->elementCount);
    modelTables.elementTable = table.data();
    modelTables.elementCount = (int32_t)table.size();
    analysisSetup.solverKind = solverFrontal;
    const AnalysisSettings settings = analysisSettings;
    prepareModelForDeformation(true);
    setMode(0, deformMoveBy, 0.5);
    setMode(1, deformMoveBy, -0.25);
    selectAllCurves();
    assignDeformationCondition(deformPickCurves);
    ASSERT_TRUE(deformMeshByAnalysis());
    EXPECT_NEAR(middle->coordinates[0], 2.5, 1e-10);
    EXPECT_NEAR(middle->coordinates[1], 0.75, 1e-10);
    EXPECT_EQ(modelTables.elementTable, table.data());
    EXPECT_EQ(modelTables.elementCount, 4);
    for (int32_t e = 0; e < mesh->elementCount; ++e) EXPECT_EQ(mesh->elements[e]->propertySet, nullptr);
    EXPECT_EQ(middle->boundarySet, own);
    EXPECT_EQ(analysisSetup.solverKind, solverFrontal);
    EXPECT_EQ(analysisSettings.activeAnalysisKind, settings.activeAnalysisKind);
    EXPECT_EQ(analysisSettings.structuralKind, settings.structuralKind);
    modelTables.elementTable = nullptr;
    modelTables.elementCount = 0;
    analysisSetup.solverKind = solverSkyline;
}

// Every kind in one solve: a plane patch with a free curve beside it (plane strain and
// 2-D frames), and a brick box with a free tilted patch and a free curve beside it (solids,
// shells and 3-D frames); also staged. The outlines, the box's faces and the curves' ends go
// to their images under x' = A x + b: every node, those only the curves or the free patch
// use too, lands on its image (a straight member pinned to a solid or plane patch stretched
// and turned, a flat patch mapped affinely: both exact for the element fields).
TEST_F(DeformationByAnalysis, EveryKindMovesInOneSolveStagedOrNot) {
    struct Case {
        const char* name;
        bool solid, staged;
    };
    const Case cases[] = {{"plane", false, false}, {"plane, staged", false, true},
                          {"solid", true, false}, {"solid, staged", true, true}};
    const double A[3][3] = {{1.1, 0.2, -0.1}, {0.05, 0.9, 0.3}, {-0.2, 0.1, 1.25}}, b[3] = {0.3, -0.4, 0.6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        prepareModelForDeformation(false);
        std::vector<Node*> held;
        std::vector<Curve*> freeCurves;
        if (c.solid) {
            analysisSettings.modelClass = modelVolume;
            pick(box(2));
            ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
            const double size[3] = {2, 1, 3};
            for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                for (int k = 0; k < 3; ++k)
                    if (std::fabs(modelTables.nodeTable[i]->coordinates[k]) < 1e-12 ||
                        std::fabs(modelTables.nodeTable[i]->coordinates[k] - size[k]) < 1e-12)
                        held.push_back(modelTables.nodeTable[i]);
            pick(edges({{{3, 0, 0}}, {{5, 0, 0}}, {{5, 1, 0.5}}, {{3, 1, 0.5}}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 3));
            ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
            freeCurves.push_back(divided(line({2, 1, 3}, {2.5, 2, 4}), 3));
            freeCurves.push_back(divided(line({0, 0, 0}, {-1, -2, -0.5}), 4));
        } else {
            analysisSettings.modelClass = modelPlane;
            patch(4, 2, 4, 3);
            freeCurves.push_back(divided(line({4, 2}, {6, 3}), 3));
        }
        // The outlines of the surface meshes.
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
            for (int16_t k = 0; k < modelTables.surfaceMeshTable[m]->curveCount; ++k)
                for (Curve* seg = modelTables.surfaceMeshTable[m]->curves[k]; seg; seg = seg->next)
                    for (int16_t n = 0; n < seg->nodeCount; ++n) held.push_back(seg->nodes[n]);
        for (Curve* curve : freeCurves) {
            ASSERT_GE(curve->nodeCount, 4);
            held.push_back(curve->nodes[0]);
            held.push_back(curve->nodes[curve->nodeCount - 1]);
        }
        if (c.staged) {
            analysisSettings.staged = 1;
            ASSERT_TRUE(createStage());
            ASSERT_TRUE(createStage());
        }
        const AnalysisSettings settings = analysisSettings;
        const int dimension = c.solid ? 3 : 2;
        auto image = [&](const double* x, double* out) {
            for (int r = 0; r < 3; ++r) {
                out[r] = r < dimension ? b[r] : x[r];
                for (int k = 0; k < dimension; ++k) out[r] += (r < dimension ? A[r][k] : 0.0) * x[k];
            }
        };
        std::vector<std::array<double, 3>> expected((size_t)modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            image(modelTables.nodeTable[i]->coordinates, expected[(size_t)i].data());
        prepareModelForDeformation(true);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (std::find(held.begin(), held.end(), n) == held.end()) continue;
            for (int k = 0; k < 3; ++k) setMode(k, k < dimension ? deformMoveTo : deformRelease, expected[(size_t)i][(size_t)k]);
            selectOnly(n);
            assignDeformationCondition(deformPickNodes);
        }
        ReportRecorder recorder;
        ASSERT_TRUE(deformMeshByAnalysis());
        EXPECT_TRUE(recorder.notices().empty());
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(modelTables.nodeTable[i]->coordinates[k], expected[(size_t)i][(size_t)k], 1e-10) << i << " " << k;
        EXPECT_EQ(analysisSettings.staged, settings.staged);
        EXPECT_EQ(analysisSettings.structuralKind, settings.structuralKind);
        analysisSettings.staged = 0;
        clearStageTable();
    }
}

// A bent run of members pinned only at nodes along one line (its two ends) could turn
// about that line without moving a pin. With the pins under a small rigid motion
// u = w x X + t (w across the line, which the pins then fix), the run moves with them as
// one body and does not turn about the line: every node at X + u, the corner too.
TEST_F(DeformationByAnalysis, ABentRunPinnedAlongOneLineMovesWithItsPins) {
    struct Case {
        const char* name;
        double w[3], t[3];
    };
    // The pins' line runs along (1, 1, 0) and (1, 1, 1) in the two layouts below.
    const Case cases[] = {{"translation", {0, 0, 0}, {0.5, -0.25, 0.3}},
                          {"turn about z", {0, 0, 0.01}, {0.2, 0.1, -0.3}},
                          {"turn in the plane of the line", {0.01, -0.01, 0}, {0, 0, 0}}};
    struct Layout {
        const char* name;
        std::array<double, 3> start, corner, end;
    };
    const Layout layouts[] = {{"in a plane", {0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
                              {"along a tilted line", {0, 0, 0}, {2, 0, 0}, {2, 2, 2}}};
    for (const Layout& layout : layouts)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.name) + ", " + c.name);
            clearModelTables();
            prepareModelForDeformation(false);
            analysisSettings.modelClass = modelVolume;
            const auto& [a, m, e] = std::tie(layout.start, layout.corner, layout.end);
            Curve* first = divided(line({a[0], a[1], a[2]}, {m[0], m[1], m[2]}), 4);
            Curve* second = divided(line({m[0], m[1], m[2]}, {e[0], e[1], e[2]}), 4);
            ASSERT_EQ(first->nodes[first->nodeCount - 1], second->nodes[0]);
            // Along the line from start to end the turn is not seen by the pins: w is across it.
            double d[3], wd = 0, dd = 0;
            for (int k = 0; k < 3; ++k) d[k] = e[k] - a[k], wd += c.w[k] * d[k], dd += d[k] * d[k];
            double w[3];
            for (int k = 0; k < 3; ++k) w[k] = c.w[k] - wd / dd * d[k];
            auto image = [&](const double* x, double* out) {
                out[0] = x[0] + c.t[0] + w[1] * x[2] - w[2] * x[1];
                out[1] = x[1] + c.t[1] + w[2] * x[0] - w[0] * x[2];
                out[2] = x[2] + c.t[2] + w[0] * x[1] - w[1] * x[0];
            };
            std::vector<std::array<double, 3>> expected((size_t)modelTables.nodeCount);
            for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                image(modelTables.nodeTable[i]->coordinates, expected[(size_t)i].data());
            prepareModelForDeformation(true);
            for (Node* pin : {first->nodes[0], second->nodes[second->nodeCount - 1]}) {
                for (int k = 0; k < 3; ++k) setMode(k, deformMoveTo, expected[(size_t)pin->index][(size_t)k]);
                selectOnly(pin);
                assignDeformationCondition(deformPickNodes);
            }
            ReportRecorder recorder;
            ASSERT_TRUE(deformMeshByAnalysis());
            EXPECT_TRUE(recorder.notices().empty());
            for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(modelTables.nodeTable[i]->coordinates[k], expected[(size_t)i][(size_t)k], 1e-10)
                        << i << " " << k;
        }
}

// With no element, or no node held, there is nothing to solve: a notice says so and
// nothing moves.
TEST_F(DeformationByAnalysis, NothingToSolveSaysSo) {
    analysisSettings.modelClass = modelPlane;
    {
        prepareModelForDeformation(true);
        ReportRecorder recorder;
        EXPECT_FALSE(deformMeshByAnalysis());
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], "The mesh could not be deformed: there are no elements to deform.");
    }
    patch(4, 2, 2, 2);
    std::vector<std::array<double, 3>> before;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        before.push_back({modelTables.nodeTable[i]->coordinates[0], modelTables.nodeTable[i]->coordinates[1], 0.0});
    prepareModelForDeformation(true);
    selectAllCurves();
    assignDeformationCondition(deformPickCurves);   // every direction released
    ReportRecorder recorder;
    EXPECT_FALSE(deformMeshByAnalysis());
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "The mesh could not be deformed: no node is fixed or moved.");
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        EXPECT_EQ(modelTables.nodeTable[i]->coordinates[0], before[(size_t)i][0]);
        EXPECT_EQ(modelTables.nodeTable[i]->coordinates[1], before[(size_t)i][1]);
    }
}

}  // namespace
