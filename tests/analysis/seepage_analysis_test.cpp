// Confined and unconfined seepage solved by the solve command: uniform flow between
// two heads, the head under an impervious base on a deep layer, and the free surface
// through a rectangular dam against Dupuit's discharge and parabola.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_driver.h"
#include "tests/analysis/field_models.h"
#include "tests/support/report_recorder.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_solver.h"
#include "model/model_file_layout.h"
#include "model/work_lists.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double permeability = 1e-3;

class SeepageAnalysis : public FieldModel {
protected:
    void SetUp() override {
        FieldModel::SetUp();
        useFieldKind(elementPlaneSeepage);
        verticalAxis = 1;
    }
};

TEST_F(SeepageAnalysis, LayerBetweenTwoHeadsHasAUniformGradient) {
    const double L = 4.0, h1 = 12.0, h2 = 9.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 8, 3, 0.0, L, 0.0, 1.5);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, h1));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, h2));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (Node* n : g.at) {
        if (!n) continue;
        EXPECT_NEAR(value(n), h1 + (h2 - h1) * n->coordinates[0] / L, 1e-10);
    }
    std::vector<double> vx = component(resultFluxes, 0), vy = component(resultFluxes, 1);
    std::vector<double> direction = component(resultFluxDirections, 0);
    ASSERT_FALSE(vx.empty());
    for (size_t k = 0; k < vx.size(); ++k) {
        EXPECT_NEAR(vx[k], permeability * (h1 - h2) / L, 1e-10);
        EXPECT_NEAR(vy[k], 0.0, 1e-10);
        EXPECT_NEAR(direction[2 * k], 1.0, 1e-12);
        EXPECT_NEAR(direction[2 * k + 1], 0.0, 1e-12);
    }
}

TEST_F(SeepageAnalysis, HeadUnderAnImperviousBaseFollowsTheArcCosine) {
    // A base of width 2b on a layer 10b deep and 20b wide; head H upstream, 0 downstream.
    const double b = 2.0, H = 10.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 80, 40, -20 * b, 20 * b, -10 * b, 0.0);
    std::vector<Node*> top = g.side(2), upstream, downstream;
    for (Node* n : top) {
        if (n->coordinates[0] <= -b + 1e-9) upstream.push_back(n);
        if (n->coordinates[0] >= b - 1e-9) downstream.push_back(n);
    }
    edgeWith(upstream, appendFieldConditionSet(0, seepageConfinedHead, H));
    edgeWith(downstream, appendFieldConditionSet(0, seepageConfinedHead, 0.0));
    // The sparse road takes the positive definite matrix by Cholesky.
    for (int32_t kind : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(kind);
        sparseSolverParameters[kitOutputCholeskyFactor] = -1;
        solve(kind);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (kind == solverSparse) EXPECT_EQ(sparseSolverParameters[kitOutputCholeskyFactor], 1);
        for (Node* n : top) {
            double x = n->coordinates[0];
            if (std::fabs(x) > b) continue;
            EXPECT_NEAR(value(n), H / M_PI * std::acos(x / b), 0.02 * H) << "x = " << x;
        }
    }
}

// A rectangular dam of length L and height 1.2 h1 on an impervious base.
class DamSeepage : public SeepageAnalysis {
protected:
    static constexpr double L = 10.0, h1 = 6.0, h2 = 1.0, height = 7.2;
    Grid dam;
    void build(int16_t criterion) {
        dam = grid(fieldMaterial(elementPlaneSeepage, permeability), 40, 36, 0.0, L, 0.0, height);
        edgeWith(dam.side(3), appendFieldConditionSet(0, seepageOpenHead, h1));
        edgeWith(dam.side(1), appendFieldConditionSet(0, seepageOpenHead, h2));
        openHeadCriterion = criterion;
        seepageIterationLimit = 200;
        convergenceTolerance = 1.0;
        openHeadIncrement = 0.5;
    }
    // The horizontal velocity integrated over the column of nodes at x.
    double dischargeAt(int column) {
        std::vector<double> vx = component(resultFluxes, 0);
        double q = 0.0;
        for (int j = 0; j < 2 * dam.ny; j += 2) {
            Node* a = dam.node(column, j);
            Node* c = dam.node(column, j + 2);
            double va = nodalValue(vx, a), vc = nodalValue(vx, c);
            q += 0.5 * (va + vc) * (c->coordinates[1] - a->coordinates[1]);
        }
        return q;
    }
    // The horizontal velocity at the centres of one column of cells, times their height.
    double dischargeThroughCells(int ex) {
        std::vector<double> vx = component(resultFluxes, 0);
        double q = 0.0, dy = height / dam.ny;
        for (int ey = 0; ey < dam.ny; ++ey) {
            size_t first = (size_t)(ey * dam.nx + ex) * 4;
            q += 0.25 * (vx[first] + vx[first + 1] + vx[first + 2] + vx[first + 3]) * dy;
        }
        return q;
    }
    // The value of an element-node block at a node: its first slot.
    double nodalValue(const std::vector<double>& values, const Node* node) {
        int32_t slot = 0;
        for (Element* e : dam.elements)
            for (int k = 0; k < e->nodeCount; ++k, ++slot)
                if (e->nodes[k] == node) return values[slot];
        return 0.0;
    }
    // Where the pressure head of the column changes sign.
    double phreaticHeight(int column) {
        for (int j = 0; j < 2 * dam.ny; j += 2) {
            Node* a = dam.node(column, j);
            Node* c = dam.node(column, j + 2);
            double pa = value(a) - a->coordinates[1], pc = value(c) - c->coordinates[1];
            if (pa >= 0.0 && pc < 0.0)
                return a->coordinates[1] + pa / (pa - pc) * (c->coordinates[1] - a->coordinates[1]);
        }
        return height;
    }
};

TEST_F(DamSeepage, DischargeIsDupuitsAndTheFreeSurfaceLiesAboveHisParabola) {
    for (int16_t criterion : {0, 1}) {
        SCOPED_TRACE(criterion);
        clearModelTables();
        clearFieldConditionTables();
        build(criterion);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(seepagePassLimitReached, 0) << recorder.logText();
        double expected = permeability * (h1 * h1 - h2 * h2) / (2 * L);
        for (int column : {20, 40, 60}) EXPECT_NEAR(dischargeAt(column), expected, 0.02 * expected) << column;
        for (int column = 8; column < 2 * dam.nx; column += 8) {
            double x = dam.node(column, 0)->coordinates[0];
            double dupuit = std::sqrt(h1 * h1 - (h1 * h1 - h2 * h2) * x / L);
            EXPECT_GT(phreaticHeight(column), dupuit - 0.05) << "x = " << x;
        }
        // The downstream face above the tail water is a seepage face: head = elevation.
        Node* face = dam.node(2 * dam.nx, 12);
        ASSERT_GT(face->coordinates[1], h2);
        EXPECT_NEAR(value(face), face->coordinates[1], 1e-9);
    }
}

// Two passes cannot find the free surface "by pressure": the step keeps its last pass,
// and the log, the status line and the run's end all say so; a transient run marks the
// stored step in its status word.
TEST_F(DamSeepage, PassLimitReachedIsReportedNotAcceptedSilently) {
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient);
        clearModelTables();
        clearFieldConditionTables();
        build(1);
        seepageIterationLimit = 2;
        if (transient) {
            analysisSettings.transient = 1;
            timeStepCount = 2;
            initialTimeStep = 1.0;
            timeIncrementFactor = 1.0;
        }
        ReportRecorder recorder;
        solve();
        analysisSettings.transient = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(seepagePassLimitReached, 1);
        const char* said = "Seepage step 1 did not converge in 2 passes";
        EXPECT_NE(recorder.logText().find(said), std::string::npos) << recorder.logText();
        std::vector<std::string> lines = recorder.texts(RecordedReport::progressText);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& t) { return t.find(said) != std::string::npos; }));
        EXPECT_EQ(std::string(solverRunStatus.solutionProgressContext.shortfall).rfind(said, 0), 0u);
        if (!transient) continue;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_GE(list.position, 1);
        for (int32_t k = 0; k < list.position; ++k) EXPECT_TRUE(isStepMarkedNotConverged(list.stepFlags[k])) << k;
    }
}

TEST_F(DamSeepage, ARunThatConvergesLeavesNoShortfallAndItsSectionsAgree) {
    build(1);
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(seepagePassLimitReached, 0) << recorder.logText();
    EXPECT_STREQ(solverRunStatus.solutionProgressContext.shortfall, "");
    double expected = permeability * (h1 * h1 - h2 * h2) / (2 * L);
    // The recovered velocities at the cell centres, where the nodal extrapolation across
    // the phreatic line does not reach.
    double q[3] = {dischargeThroughCells(10), dischargeThroughCells(20), dischargeThroughCells(30)};
    for (double section : q) EXPECT_NEAR(section, expected, 0.03 * expected);
    EXPECT_LT(*std::max_element(q, q + 3) - *std::min_element(q, q + 3), 0.01 * expected);
}

TEST_F(SeepageAnalysis, StillWaterGivesEveryPointTheUnitWeightTimesItsDepth) {
    fluidUnitWeight = 9.81;
    const double level = 5.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 3, 4, 0.0, 3.0, 0.0, 4.0);
    FieldConditionSet* water = appendFieldConditionSet(0, seepageConfinedHead, level);
    edgeWith(g.side(3), water);
    edgeWith(g.side(1), water);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> p = component(resultSeepagePorePressures, 0);
    ASSERT_FALSE(p.empty());
    int32_t slot = 0;
    for (Element* e : g.elements)
        for (int k = 0; k < e->nodeCount; ++k, ++slot)
            EXPECT_NEAR(p[slot], 9.81 * (level - e->nodes[k]->coordinates[1]), 1e-9);
}

TEST_F(SeepageAnalysis, PorePressureIsTheUnitWeightTimesTheDepthBelowTheHead) {
    fluidUnitWeight = 9.81;
    zeroHeadReferenceLevel = 0.0;
    Node n{};
    n.coordinates[1] = 2.5;
    EXPECT_NEAR(computePorePressureFromHead(&n, 6.0), 9.81 * 3.5, 1e-12);
    zeroHeadReferenceLevel = 1.0;
    EXPECT_NEAR(computePorePressureFromHead(&n, 6.0), 9.81 * 4.5, 1e-12);
}

TEST_F(SeepageAnalysis, ImportedPorePressuresOfTheWrongCountAreRefused) {
    analysisSettings.transient = 1;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability, 1e-4), 2, 2, 0.0, 2.0, 0.0, 2.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 3.0));
    timeStepCount = 3;
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    initialPorePressuresImported = 1;
    const double values[5] = {1, 2, 3, 4, 5};
    setImportedPorePressures(values, 5);
    ReportRecorder recorder;
    solve();
    initialPorePressuresImported = 0;
    setImportedPorePressures(nullptr, 0);
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    std::vector<std::string> notices = recorder.notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Miss matching imported porepressure data"), notices.end());
}

// An initial set held by one element of a surface or volume mesh counts like one held by
// the mesh; a first-table set or an empty initial set held by an element does not.
TEST_F(SeepageAnalysis, AnInitialSetHeldByOneElementIsAnInitialCondition) {
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 2, 1, 0.0, 2.0, 0.0, 1.0);
    brickColumn(fieldMaterial(elementVolumeSeepage, permeability), 1, 1.0);
    Element* plane = g.elements[1];
    Element* brick = modelTables.volumeMeshTable[0]->elements[1];
    FieldConditionSet* initial = appendFieldConditionSet(1, seepageConfinedHead, 3.0);
    FieldConditionSet* empty = appendFieldConditionSet(1, 0, 0.0);
    FieldConditionSet* boundary = appendFieldConditionSet(0, seepageConfinedHead, 3.0);
    struct Case {
        const char* what;
        Element* element;
        FieldConditionSet* Element::*slot;
        FieldConditionSet* set;
        bool initialState;
    } cases[] = {{"surface element, initial set", plane, &Element::fieldSetB, initial, true},
                 {"volume element, initial set", brick, &Element::fieldSetB, initial, true},
                 {"surface element, empty initial set", plane, &Element::fieldSetB, empty, false},
                 {"surface element, boundary set", plane, &Element::fieldSetA, boundary, false}};
    EXPECT_FALSE(hasInitialFieldConditions());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.element->*c.slot = c.set;
        EXPECT_EQ(hasInitialFieldConditions(), c.initialState);
        c.element->*c.slot = nullptr;
    }
}

// A run without the options dialog (a silent solve) starts an unset reference level of
// zero head, as a new model has it, at the lowest node, as the dialog would; a level set
// stays.
TEST_F(SeepageAnalysis, ASilentRunStartsAnUnsetReferenceLevelAtTheLowestNode) {
    grid(fieldMaterial(elementPlaneSeepage, permeability), 2, 1, 0.0, 2.0, -1.5, 0.5);
    const uint8_t keptSilent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 1;
    zeroHeadReferenceLevel = -1e29;
    EXPECT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(zeroHeadReferenceLevel, -1.5);
    zeroHeadReferenceLevel = 0.25;
    EXPECT_TRUE(showAnalysisOptionsDialog());
    EXPECT_EQ(zeroHeadReferenceLevel, 0.25);
    solveState.silentSolveFlag = keptSilent;
}

// Step 0 without initial conditions is steady; the later steps keep it when nothing changes.
TEST_F(SeepageAnalysis, TransientRunWithConstantHeadsStaysSteady) {
    analysisSettings.transient = 1;
    const double L = 4.0, h1 = 5.0, h2 = 3.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability, 1e-3), 8, 2, 0.0, L, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, h1));
    edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, h2));
    timeStepCount = 4;
    initialTimeStep = 10.0;
    timeIncrementFactor = 1.5;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 4);
    EXPECT_NEAR(list.stepValues[3], 10.0 * 1.5 + 10.0 * 2.25 + 10.0 * 3.375, 1e-9);
    ASSERT_TRUE(selectTransientStep(3));
    for (Node* n : g.at) {
        if (!n) continue;
        EXPECT_NEAR(value(n), h1 + (h2 - h1) * n->coordinates[0] / L, 1e-9);
    }
}

}  // namespace

namespace {

// A water table drawn over the left 3 m of a 4 m wide, 2 m deep mesh at y = 1.5 (then
// falling to 1.0): nodes on or below take its height as head, those above keep 0, and
// those beyond its extent take the state of their elements' marked nodes.
TEST_F(SeepageAnalysis, DrawnWaterTableGivesTheInitialHeads) {
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 8, 8, 0.0, 4.0, 0.0, 2.0);
    Node* a = node(0.0, 1.5);
    Node* b = node(2.0, 1.5);
    Node* c = node(3.0, 1.0);
    Curve* table = edge({a, b, c});
    table->fieldSetB = appendFieldConditionSet(1, seepageWaterTable, 0.0);
    collectAnalysisElements();
    assignNodeDofCounts();
    allocateNodeHistoryRecords();
    ASSERT_TRUE(initializeWaterTableHeads());
    struct Case {
        int i, j;          // grid position: x = 0.25 i, y = 0.125 j
        double head;
    } cases[] = {{0, 0, 1.5}, {0, 12, 1.5}, {0, 16, 0.0},   // x = 0: below, on and above the table
                 {8, 0, 1.5}, {8, 12, 1.5}, {8, 14, 0.0},   // x = 2, its vertex
                 {12, 4, 1.0}, {12, 8, 1.0}, {12, 10, 0.0}, // x = 3, its end: at the height counts as below
                 {10, 8, 1.25}, {10, 10, 1.25}, {10, 12, 0.0}};  // x = 2.5, the falling part at 1.25
    for (const Case& k : cases) {
        Node* n = g.node(k.i, k.j);
        SCOPED_TRACE(testing::Message() << "x = " << n->coordinates[0] << ", y = " << n->coordinates[1]);
        EXPECT_NEAR(getNodeFieldHistory(n)->previous, k.head, 1e-12);
    }
    // x = 4 lies beyond the table: its nodes follow their elements' marked neighbours.
    EXPECT_EQ(getNodeFieldHistory(g.node(16, 16))->previous, 0.0);
    EXPECT_EQ(getNodeFieldHistory(g.node(16, 0))->previous, 1.0);
    freeNodeHistoryRecords();
    freeNodeDofTables();
}

// The nodes above drawn water tables, on a 6 x 2 mesh of nodes every 0.5: the first
// table in curve order that covers a node decides (A at y = 1 over 0 <= x <= 2 before B
// at y = 0.5 over 1 <= x <= 4); a node at a table's height lies on it, not above; a
// vertical table (x = 5) and one shorter than 1e-6 across (x = 4.5) cover no node; a
// curve chained to a table (y = 1.2 over 5.5 <= x <= 6) is part of it.
TEST_F(SeepageAnalysis, NodesAboveADrawnWaterTableAreMarkedByTheFirstTableThatCoversThem) {
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 12, 4, 0.0, 6.0, 0.0, 2.0);
    FieldConditionSet* table = appendFieldConditionSet(1, seepageWaterTable, 0.0);
    Curve* a = edge({node(0.0, 1.0), node(2.0, 1.0)});
    Curve* b = edge({node(1.0, 0.5), node(4.0, 0.5)});
    Curve* vertical = edge({node(5.0, 1.5), node(5.0, 0.2)});
    Curve* narrow = edge({node(4.5, 1.0), node(4.5 + 5e-7, 1.0)});
    for (Curve* c : {a, b, vertical, narrow}) c->fieldSetB = table;
    // A chained segment belongs to its head curve, not to the curve table.
    Curve* chained = edge({node(5.5, 1.2), node(6.0, 1.2)});
    ASSERT_EQ(modelTables.curveTable[modelTables.curveCount - 1], chained);
    modelTables.curveTable[--modelTables.curveCount] = nullptr;
    vertical->next = chained;
    collectAnalysisElements();
    assignNodeDofCounts();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    std::vector<int16_t> marks((size_t)modelTables.nodeCount, -7);
    markNodesAboveWaterTable(marks.data());
    auto expected = [](double x, double y) -> int16_t {
        if (x <= 2.0) return y > 1.0 ? 1 : 0;
        if (x <= 4.0) return y > 0.5 ? 1 : 0;
        if (x >= 5.5) return y > 1.2 ? 1 : 0;
        return 0;
    };
    int above = 0;
    for (Node* n : g.at) {
        if (!n) continue;
        SCOPED_TRACE(testing::Message() << "x = " << n->coordinates[0] << ", y = " << n->coordinates[1]);
        EXPECT_EQ(marks[(size_t)n->index], expected(n->coordinates[0], n->coordinates[1]));
        above += marks[(size_t)n->index];
    }
    EXPECT_EQ(above, 5 * 2 + 4 * 3 + 2 * 2);
    // Without a water-table set no curve answers; a boundary set of the same kind code
    // (an open flux) is no water table.
    for (Curve* c : {a, b, vertical, narrow}) c->fieldSetB = nullptr;
    a->fieldSetA = appendFieldConditionSet(0, seepageOpenFlux, 0.0);
    markNodesAboveWaterTable(marks.data());
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 0), (long)marks.size());
    // The same marks reach the nodes' own mark.
    a->fieldSetA = nullptr;
    a->fieldSetB = table;
    markNodesAboveWaterTable(marks.data());
    markNodesAboveInitialWaterTable();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(modelTables.nodeTable[i]->nodeMark, marks[(size_t)i]);
    EXPECT_GT(std::count(marks.begin(), marks.end(), 1), 0);
    freeNodeDofTables();
}

// A volume model, Z up: a block 2 x 1 x 2 of eight-node bricks (nodes every 1 in x and y,
// every 0.5 in z) under an inclined water-table surface z = 1 + 0.25 x. Nodes on or
// below it take its height over their plan position as head, those above keep 0.
TEST_F(SeepageAnalysis, DrawnWaterTableSurfaceGivesTheInitialHeadsOfAVolumeModel) {
    useFieldKind(elementVolumeSeepage);
    const int16_t savedAxis = verticalAxis;
    verticalAxis = 2;
    zeroHeadReferenceLevel = 0.0;
    PropertySet* soil = fieldMaterial(elementVolumeSeepage, permeability);
    std::vector<Node*> at = brickColumn(soil, 4, 0.5);
    auto index = [](int i, int j, int k) { return (size_t)((k * 2 + j) * 3 + i); };
    SurfaceMesh* table = surfaceOf(
        {elementOf({node(0.0, 0.0, 1.0), node(2.0, 0.0, 1.5), node(2.0, 1.0, 1.5), node(0.0, 1.0, 1.0)}, nullptr, 2)});
    table->fieldSetB = appendFieldConditionSet(1, seepageWaterTable, 0.0);
    collectAnalysisElements();
    assignNodeDofCounts();
    allocateNodeHistoryRecords();
    ASSERT_TRUE(initializeWaterTableHeads());
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 4; ++k) {
                const Node* n = at[index(i, j, k)];
                double z = 1.0 + 0.25 * i;
                bool below = 0.5 * k <= z + 1e-12;
                SCOPED_TRACE(testing::Message() << "x = " << i << ", y = " << j << ", z = " << 0.5 * k);
                EXPECT_NEAR(getNodeFieldHistory(n)->previous, below ? z : 0.0, 1e-12);
                EXPECT_EQ(locateNodeAgainstWaterTableSurface(n, table), below ? -1 : 1);
            }
    // The same nodes marked: 1 above the surface, 0 on or below it.
    std::vector<int16_t> marks((size_t)modelTables.nodeCount, -7);
    markNodesAboveWaterTable(marks.data());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->dofCount <= 0) continue;
        EXPECT_EQ(marks[(size_t)i], n->coordinates[2] > 1.0 + 0.25 * n->coordinates[0] + 1e-12 ? 1 : 0) << i;
    }
    // Outside the table's plan, or without a water-table set, a surface answers nothing.
    EXPECT_EQ(locateNodeAgainstWaterTableSurface(node(3.0, 0.5, 0.0), table), 0);
    table->fieldSetB = nullptr;
    EXPECT_EQ(locateNodeAgainstWaterTableSurface(at[0], table), 0);
    EXPECT_FALSE(initializeWaterTableHeads());
    freeNodeHistoryRecords();
    freeNodeDofTables();
    verticalAxis = savedAxis;
}

TEST_F(SeepageAnalysis, SeepageForcesOfAUniformGradientTotalUnitWeightTimesGradientTimesVolume) {
    Grid g = grid(fieldMaterial(elementPlaneSeepage, permeability), 3, 2, 0.0, 3.0, 0.0, 2.0);
    fluidUnitWeight = 10.0;
    const double gradient[2] = {0.3, -0.2};
    for (Element* e : g.elements) addElementSeepageForces(e, gradient, fluidUnitWeight);
    double total[2] = {0.0, 0.0};
    for (Node* n : g.at) {
        if (!n) continue;
        for (int c = 0; c < 2; ++c) total[c] += n->loadSlots[c];
    }
    const double volume = 3.0 * 2.0;
    EXPECT_NEAR(total[0], -10.0 * 0.3 * volume, 1e-10);
    EXPECT_NEAR(total[1], 10.0 * 0.2 * volume, 1e-10);
}

// The velocity head of a node is |v|^2 / 2g with v = k grad h; a linear head field has
// the same gradient in every element, so each node carries k^2 |i|^2 / 2g exactly.
TEST_F(SeepageAnalysis, VelocityHeadIsTheDarcyVelocitySquaredOverTwoG) {
    const double k = 0.5;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, k), 3, 2, 0.0, 3.0, 0.0, 2.0, 8);
    collectAnalysisElements();
    assignNodeDofCounts();
    buildSolveModelView();
    allocateNodeHistoryRecords();
    gravitationalAcceleration = 9.81;
    struct Case {
        double ix, iy;
        uint8_t considered;
        double expected;      // k^2 |i|^2 / 2g, 0 with the option off
        bool notice;
    } cases[] = {{0.3, -0.4, 1, k * k * 0.25 / (2 * 9.81), false},
                 {0.3, -0.4, 0, 0.0, false},
                 {2000.0, 0.0, 1, k * k * 4e6 / (2 * 9.81), true}};   // over 1e4: kept, but noticed
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "i = (" << c.ix << ", " << c.iy << "), option " << (int)c.considered);
        considerVelocityHead = c.considered;
        for (Node* n : g.at) {
            if (n) getNodeFieldHistory(n)->current = 5.0 + c.ix * n->coordinates[0] + c.iy * n->coordinates[1];
        }
        ReportRecorder recorder;
        for (Node* n : {g.node(0, 0), g.node(3, 2), g.node(6, 4), g.node(1, 0)})
            EXPECT_NEAR(computeNodeVelocityHead(n), c.expected, 1e-10 * (1 + c.expected));
        EXPECT_EQ(!recorder.notices().empty(), c.notice);
        if (c.notice) {
            EXPECT_EQ(recorder.notices()[0], "Invalid flux computed");
        }
    }
    considerVelocityHead = 0;
    freeNodeHistoryRecords();
    releaseSolveModelView();
    freeNodeDofTables();
}

}  // namespace
