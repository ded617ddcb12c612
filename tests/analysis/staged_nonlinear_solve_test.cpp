// Elasto-plastic stages from the Solve menu, "Sequential Nonlinear Analysis Options"
// answered. The column: plane-stress strips side by side over x in [0, 1], height 2,
// under a cap so stiff (1e5 E) that their tops move together; E = 1000, Poisson's ratio
// 0, so each strip is in uniaxial stress at the strain e = -u(2) / 2 they share. The
// middle half ("left" below: the weak part) is Mohr-Coulomb with phi = 0 and c = 1: it
// yields at a stress of 2c and then carries c of the load; the outer half stays elastic
// (or yields at cs when given). Below P = 2c: s = P, u(y) = P y / E. Above it the outer
// half takes P - c: s = 2 (P - c), u(y) = 2 (P - c) y / E, of which (u - 2c y / E) is
// the weak part's plastic shortening.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/analysis/sequential_session_choice.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, c = 1.0, L = 2.0;
// Elastic: the cap's own give, a part in 1e4. Yielding: the cap and the outer strips
// hold back the weak part's sideways plastic flow, which the uniaxial closed form
// leaves free; that costs about half a percent.
constexpr double rel = 2e-4, plasticRel = 1e-2;
// Two runs along the same load increments, iterated to 1e-4 %: a part in 1e5.
constexpr double sameRel = 1e-5;

bool variableSteps = false;
// A session ending at stage "to", started at "From" when given (both counted from 1).
const char* sessionTo = nullptr;
const char* sessionFrom = nullptr;
uint16_t optionsSeen = 0, tableSeen = 0;
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number == stageIterationTableDialog) {
        tableSeen = number;
        clickDialogButton(getDialogItem(dialog, itemOk));
        return;
    }
    if (number != sequentialNonlinearOptions) return;
    optionsSeen = number;
    if (variableSteps) {
        clickDialogButton(getDialogItem(dialog, variableIterationItem));
        pumpOneMessage();
    }
    chooseSequentialSession(dialog, sessionTo, sessionFrom);
}

class StagedNonlinearSolveMenu : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
        variableSteps = false;
        sessionTo = sessionFrom = nullptr;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        setVariableStepIteration(false);
        analysisSettings.materialNonlinear = 0;
        InRunningFrame<SolvedModel>::TearDown();
    }

    static PropertySet* mohrCoulomb(double cohesion, double modulus) {
        PropertySet* set = material(elementPlaneStress, modulus, 0.0);
        set->materialModel = materialMohrCoulomb;
        for (int k = 0; k < 2; ++k) {
            set->parameters.yieldStress[k] = cohesion;
            set->parameters.frictionAngle[k] = 0.0;
            set->parameters.tensileStrength[k] = 1e20;
            set->parameters.hardening[k] = 0.0;
        }
        return set;
    }

    QuadraticMesh m;
    // stages: the loads each stage adds on the cap's top (total downward force). With
    // onCurve the last stage's load lies on the cap's top edge, a curve only that stage
    // holds: it enters when the curve first does, in any session.
    void buildColumn(const std::vector<double>& stageLoads, double strongCohesion = 1e6, bool onCurve = false) {
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        for (size_t k = 0; k < stageLoads.size(); ++k) ASSERT_TRUE(createStage());
        for (int16_t k = 0; k < stageTables.stageCount; ++k) stageTables.stageTable[k]->clearDisplacements = 0;
        PropertySet* weak = mohrCoulomb(c, E);
        PropertySet* strong = mohrCoulomb(strongCohesion, E);
        PropertySet* cap = mohrCoulomb(1e9, 1e5 * E);
        // Four strips of a quarter, the weak ones in the middle so that the column does
        // not bend; rows at y = 0, 1, 2 and the cap to 2.5.
        m = mappedQuadraticMesh(weak, 4, 3, [](int i, int j) {
            return std::array<double, 2>{0.25 * i / 2, j <= 4 ? 0.5 * j : 2.0 + 0.25 * (j - 4)};
        });
        for (size_t k = 0; k < m.elements.size(); ++k) {
            size_t ex = k % 4;
            if (k >= 8) {
                m.elements[k]->propertySet = cap;
            } else if (ex == 0 || ex == 3) {
                m.elements[k]->propertySet = strong;
            }
        }
        SurfaceMesh* all = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        BoundarySet* base = support(2);
        for (Node* n : m.row(0)) n->boundarySet = base;
        // Held sideways at the middle, so that the strips spread freely either way.
        m.at(4, 0)->boundarySet = support(3);
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = all;
            s->surfaceMeshCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        // Each element's top edge takes a quarter: corners 1/6, middle 4/6 of it.
        size_t nodal = onCurve ? stageLoads.size() - 1 : stageLoads.size();
        if (onCurve) {
            Curve* top = edge(m.row(6), 3);
            load(loadUniform, loadDirectionY, -stageLoads.back(), loadObjectCurves, {top});
            for (int16_t k = 0; k < stageTables.stageCount; ++k) stageTables.stageTable[k]->curveCount = 0;
            Stage* last = stageTables.stageTable[stageTables.stageCount - 1];
            ensureStageCurveCapacity(last, 1);
            last->curves[0] = top;
            last->curveCount = 1;
        }
        for (size_t k = 0; k < nodal; ++k) {
            double P = stageLoads[k];
            if (P == 0.0) continue;
            std::vector<Node*> top = m.row(6);
            for (int i = 0; i <= 8; ++i) {
                double weight = i % 2 == 1 ? P / 6 : i == 0 || i == 8 ? P / 24 : P / 12; load(loadNodalForce, loadDirectionY, -weight, loadObjectNodes, {top[i]})->stageIndex = (int16_t)k;
            }
        }
        saveModel();
    }

    void chooseSolve(std::vector<std::string>* notices) {
        optionsSeen = tableSeen = 0;
        setModalDialogObserver(answerOptions);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        setModalDialogObserver(nullptr);
        EXPECT_EQ(optionsSeen, sequentialNonlinearOptions);
        for (const RecordedBox& box : boxes.boxes()) notices->push_back(box.text);
    }

    int32_t indexOf(const Node* n) {
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == n) return k;
        return -1;
    }
    double uy(int32_t stage, const Node* n) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage)) << stage;
        return nodeValues(resultNodalValues, modelTables.nodeTable[indexOf(n)], 2)[1];
    }
    // Point stresses syy of stored stage k: left strip, right strip.
    std::vector<double> strip(int32_t stage, bool left) {
        EXPECT_TRUE(loadResultStep(stageStepList, stage));
        std::vector<double> all = component(resultPointStresses, 1), out;
        size_t per = modelTables.elementCount > 0 ? all.size() / modelTables.elementCount : 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            double x = 0, y = 0;
            for (int k = 0; k < element->nodeCount; ++k) {
                x += element->nodes[k]->coordinates[0] / element->nodeCount;
                y += element->nodes[k]->coordinates[1] / element->nodeCount;
            }
            if (y > L || (x > 0.25 && x < 0.75) != left) continue;
            out.insert(out.end(), all.begin() + e * per, all.begin() + (e + 1) * per);
        }
        return out;
    }
    // The column's displacements at its edges, stage k; by node index, which outlives
    // the model being opened again.
    std::vector<int32_t> edges;
    std::vector<double> edgeDisplacements(int32_t stage) {
        if (edges.empty())
            for (int j = 0; j <= 4; ++j)
                for (int i : {0, 8}) edges.push_back(indexOf(m.at(i, j)));
        std::vector<double> out;
        for (int32_t n : edges) out.push_back(uy(stage, modelTables.nodeTable[n]));
        return out;
    }
};

// Stage 1 (P1 = 1.5) stays elastic: u = P1 y / E and s = P1 in both strips; stage 2
// adds 1.5: the left strip holds 2c, the right 2 (P - c), u = 2 (P - c) y / E. The
// run is coded: stage 1 elastic, stage 2 yielded, each at load factor 1.
TEST_F(StagedNonlinearSolveMenu, AnElasticStageThenAYieldingStage) {
    const double P1 = 1.5, P2 = 1.5, P = P1 + P2;
    buildColumn({P1, P2});
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.stepFlags[0], 0);
    EXPECT_EQ(list.stepFlags[1], 1);
    EXPECT_DOUBLE_EQ(list.factors[1], 1.0);
    for (int j = 0; j <= 4; ++j) {
        double y = 0.5 * j;
        for (int i : {0, 8}) {
            EXPECT_NEAR(uy(0, m.at(i, j)), -P1 * y / E, rel * P1 * L / E) << i << " " << j;
            double u = uy(1, m.at(i, j));
            EXPECT_NEAR(u, -2.0 * (P - c) * y / E, plasticRel * 2.0 * (P - c) * L / E) << i << " " << j;
            // The plastic part: what the weak part shortened beyond its elastic 2c y / E.
            EXPECT_NEAR(-u - 2.0 * c * y / E, (2.0 * (P - c) - 2.0 * c) * y / E, plasticRel * 2.0 * (P - c) * L / E);
        }
    }
    // Point by point the held-back flow spreads the yielded stresses by a percent or two;
    // each part's mean is the force it carries over its half.
    for (bool left : {true, false}) {
        std::vector<double> s1 = strip(0, left), s2 = strip(1, left);
        ASSERT_FALSE(s1.empty());
        for (double v : s1) EXPECT_NEAR(v, -P1, rel * P);
        double mean = 0.0;
        for (double v : s2) mean += v / (double)s2.size();
        EXPECT_NEAR(mean, left ? -2.0 * c : -2.0 * (P - c), plasticRel * 2.0 * (P - c)) << left;
    }
    saveScreenshot(mainFrameWindow, "staged-nonlinear-column-solved");
}

// Nothing added or removed between the stages: two stages end where one stage of the
// total load does along the same increments of load: 10 + 10 constant increments
// against 20, or 5 + 5 from the per-stage table against 10.
TEST_F(StagedNonlinearSolveMenu, TwoStagesEqualOneStageOfTheTotalLoad) {
    const double P1 = 1.5, P2 = 1.5;
    for (bool variable : {false, true}) {
        SCOPED_TRACE(variable);
        TearDown();
        SetUp();
        edges.clear();
        analysisSettings.loadIncrementCount = variable ? 10 : 20;
        setUniformLoadSteps(analysisSettings.loadIncrementCount);
        analysisSettings.convergenceTolerance = 1e-4;
        buildColumn({P1 + P2});
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> one = edgeDisplacements(0);
        std::vector<double> left = strip(0, true), right = strip(0, false);

        TearDown();
        edges.clear();
        SetUp();
        analysisSettings.convergenceTolerance = 1e-4;
        buildColumn({P1, P2});
        if (variable) {
            for (int16_t k = 0; k < 2; ++k) {
                stageTables.stageTable[k]->nonlinearOptions[0] = 5;
                stageTables.stageTable[k]->nonlinearOptions[1] = 60;
            }
            saveModel();
        }
        variableSteps = variable;
        notices.clear();
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (variable) {
            EXPECT_EQ(tableSeen, stageIterationTableDialog);
        }
        std::vector<double> two = edgeDisplacements(1);
        ASSERT_EQ(two.size(), one.size());
        for (size_t k = 0; k < one.size(); ++k) EXPECT_NEAR(two[k], one[k], sameRel * std::fabs(one.back())) << k;
        std::vector<double> l2 = strip(1, true), r2 = strip(1, false);
        ASSERT_EQ(l2.size(), left.size());
        for (size_t k = 0; k < left.size(); ++k) {
            EXPECT_NEAR(l2[k], left[k], sameRel * 4.0);
            EXPECT_NEAR(r2[k], right[k], sameRel * 4.0);
        }
        // The settings the per-stage table stood in for are back.
        EXPECT_EQ(analysisSettings.loadIncrementCount, 10);
    }
}

// Sessions: stage 1 alone, then the model opened again and stage 2 from the stored end
// of stage 1: the yielding stage starts from the stresses stage 1 left, as in one run.
TEST_F(StagedNonlinearSolveMenu, ASecondSessionGoesOnFromTheStoredPointStates) {
    analysisSettings.convergenceTolerance = 1e-4;
    buildColumn({1.5, 1.5}, 1e6, true);
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> whole = edgeDisplacements(1);
    std::vector<double> weak = strip(1, true);

    sessionTo = "1";
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    sessionTo = sessionFrom = "2";
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(notices.empty()) << notices.front();
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    std::vector<double> second = edgeDisplacements(1);
    for (size_t k = 0; k < whole.size(); ++k) EXPECT_NEAR(second[k], whole[k], 1e-12) << k;
    std::vector<double> weak2 = strip(1, true);
    ASSERT_EQ(weak2.size(), weak.size());
    for (size_t k = 0; k < weak.size(); ++k) EXPECT_NEAR(weak2[k], weak[k], 1e-9) << k;
}

// Excavation in an elasto-plastic stage: a column of two blocks of one wide (strong
// enough to stay elastic) stands under its own weight gamma = 6 in stage 1; stage 2
// removes the upper block. The forces it released leave the lower block as if it stood
// alone: u = -gamma (y - y^2 / 2) / E, as in the linear run.
TEST_F(StagedNonlinearSolveMenu, RemovingABlockInAPlasticStageReleasesItsWeight) {
    const double gamma = 6.0;
    analysisSettings.convergenceTolerance = 1e-4;
    analysisSettings.staged = 1;
    useKind(elementPlaneStress);
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    for (int16_t k = 0; k < stageTables.stageCount; ++k) stageTables.stageTable[k]->clearDisplacements = 0;
    PropertySet* set = mohrCoulomb(1e6, E);
    for (int k = 0; k < 2; ++k) set->parameters.unitWeight[k] = gamma;
    std::vector<Node*> grid;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 2; ++i) grid.push_back(i == 1 && j % 2 == 1 ? nullptr : node(0.5 * i, 0.25 * j));
    auto at = [&](int i, int j) { return grid[(size_t)j * 3 + i]; };
    std::vector<Element*> blocks[2];
    for (int e = 0; e < 4; ++e) {
        int j = 2 * e;
        blocks[e / 2].push_back(elementOf({at(0, j), at(1, j), at(2, j), at(2, j + 1), at(2, j + 2), at(1, j + 2),
                                           at(0, j + 2), at(0, j + 1)},
                                          set, 2));
    }
    SurfaceMesh* lower = surfaceOf(blocks[0]);
    SurfaceMesh* upper = surfaceOf(blocks[1]);
    BoundarySet* base = support(3);
    for (int i = 0; i <= 2; ++i) at(i, 0)->boundarySet = base;
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        stageTables.currentStageIndex = k;
        stageTables.currentStage = stageTables.stageTable[k];
        applyStageActivation(0);
    }
    std::vector<SurfaceMesh*> held[2] = {{lower, upper}, {lower}};
    for (int16_t k = 0; k < 2; ++k) {
        ensureStageSurfaceMeshCapacity(stageTables.stageTable[k], 2);
        for (size_t n = 0; n < held[k].size(); ++n) stageTables.stageTable[k]->surfaceMeshes[n] = held[k][n];
        stageTables.stageTable[k]->surfaceMeshCount = (int32_t)held[k].size();
    }
    load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {lower, upper})->stageIndex = 0;
    saveModel();
    std::vector<int32_t> column;
    for (int j = 0; j <= 8; ++j) column.push_back(indexOf(at(0, j)));
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double scale = gamma * 2.0 / E;
    for (int j = 0; j <= 8; ++j) {
        double y = 0.25 * j;
        EXPECT_NEAR(uy(0, modelTables.nodeTable[column[j]]), -gamma * (2.0 * y - y * y / 2.0) / E, 1e-5 * scale) << j;
        if (j <= 4) {
            EXPECT_NEAR(uy(1, modelTables.nodeTable[column[j]]), -gamma * (y - y * y / 2.0) / E, 1e-5 * scale) << j;
        }
    }
}

// A support the second stage frees lets go of what it carried, the forces of an
// elasto-plastic stage's points standing for the reactions. The column of two blocks
// (strong enough to stay elastic) held at its base and, in stage 1 only, at its top
// carries P = 4 at mid-height: u(1) = -P / 2E. Freed at the top, the lower half carries
// it all: u = -P min(y, 1) / E, as in the linear run.
TEST_F(StagedNonlinearSolveMenu, AFreedSupportReleasesTheForceItCarried) {
    const double P = 4.0;
    analysisSettings.convergenceTolerance = 1e-4;
    analysisSettings.staged = 1;
    useKind(elementPlaneStress);
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    for (int16_t k = 0; k < stageTables.stageCount; ++k) stageTables.stageTable[k]->clearDisplacements = 0;
    PropertySet* set = mohrCoulomb(1e6, E);
    std::vector<Node*> grid;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 2; ++i) grid.push_back(i == 1 && j % 2 == 1 ? nullptr : node(0.5 * i, 0.25 * j));
    auto at = [&](int i, int j) { return grid[(size_t)j * 3 + i]; };
    std::vector<Element*> elements;
    for (int e = 0; e < 4; ++e) {
        int j = 2 * e;
        elements.push_back(elementOf({at(0, j), at(1, j), at(2, j), at(2, j + 1), at(2, j + 2), at(1, j + 2),
                                      at(0, j + 2), at(0, j + 1)},
                                     set, 2));
    }
    SurfaceMesh* all = surfaceOf(elements);
    BoundarySet* base = support(3);
    for (int i = 0; i <= 2; ++i) at(i, 0)->boundarySet = base;
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        stageTables.currentStageIndex = k;
        stageTables.currentStage = stageTables.stageTable[k];
        applyStageActivation(0);
        ensureStageSurfaceMeshCapacity(stageTables.stageTable[k], 1);
        stageTables.stageTable[k]->surfaceMeshes[0] = all;
        stageTables.stageTable[k]->surfaceMeshCount = 1;
    }
    BoundarySet* held = support(2);
    for (int i = 0; i <= 2; ++i) {
        Node* top = at(i, 8);
        top->boundarySet = nullptr;
        top->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
        top->stageBoundarySets[0] = held;
    }
    double weights[3] = {P / 6.0, 4.0 * P / 6.0, P / 6.0};
    for (int i = 0; i <= 2; ++i) load(loadNodalForce, loadDirectionY, -weights[i], loadObjectNodes, {at(i, 4)})->stageIndex = 0;
    saveModel();
    std::vector<int32_t> column;
    for (int j = 0; j <= 8; ++j) column.push_back(indexOf(at(0, j)));
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int j = 0; j <= 8; ++j) {
        double y = 0.25 * j;
        EXPECT_NEAR(uy(0, modelTables.nodeTable[column[j]]), -P * std::min(y, 2.0 - y) / (2.0 * E), 1e-5 * P / E) << j;
        EXPECT_NEAR(uy(1, modelTables.nodeTable[column[j]]), -P * std::min(y, 1.0) / E, 1e-5 * P / E) << j;
    }
}

// The right strip yields at cs = 2: the column carries at most c + cs = 3. Stage 2 adds
// 4 and fails past 1.5 + 4 f = 3, f = 0.375: it is stored, coded failed, at the factor
// of its last increment carried, 0.3; stage 3 is not run, and the model is as before.
TEST_F(StagedNonlinearSolveMenu, AFailingStageEndsTheRunAndTheModelIsRestored) {
    buildColumn({1.5, 4.0, 0.5}, 2.0);
    collectAnalysisElements();
    struct Fields {
        std::vector<const void*> links;
        std::vector<double> values;
    };
    auto fields = [] {
        Fields f;
        f.values = {(double)modelTables.nodeCount, (double)modelTables.elementCount,
                    (double)stageTables.currentStageIndex};
        f.links.push_back(stageTables.currentStage);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            f.links.push_back(n);
            f.links.push_back(n->boundarySet);
            f.values.insert(f.values.end(), n->coordinates, n->coordinates + 3);
        }
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* el = modelTables.elementTable[e];
            f.links.push_back(el);
            f.links.push_back(el->propertySet);
            f.values.push_back(el->destroyed);
        }
        for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l)
            for (int32_t k = 0; k < attributeSetTables.loadSetTable[l]->objectCount; ++k)
                f.values.push_back(attributeSetTables.loadSetTable[l]->objectAppliedFlags[k]);
        f.values.push_back(analysisSettings.loadIncrementCount);
        f.values.push_back(analysisSettings.iterationsPerStep);
        return f;
    };
    Fields before = fields();
    std::vector<std::string> notices;
    chooseSolve(&notices);
    Fields after = fields();
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(notices.at(0), "The applied load exceeds the resisting capacity!");
    EXPECT_TRUE(incrementFailed);
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.stepFlags[0], 0);
    EXPECT_EQ(list.stepFlags[1], 2);
    EXPECT_NEAR(list.factors[1], 0.3, 1e-12);
    // What stage 1 left stands: its results as an elastic stage.
    EXPECT_NEAR(uy(0, m.at(0, 4)), -1.5 * L / E, rel * 1.5 * L / E);
    saveScreenshot(mainFrameWindow, "staged-nonlinear-failed-stage");
}

// Stage 1 (P = 3) yields; stage 2 adds and removes nothing. Its increments have no
// load of their own, only the roundoff of the balance stage 1 left: it must end at once
// where stage 1 ended, yielded and at load factor 1, without the capacity notice.
TEST_F(StagedNonlinearSolveMenu, AStageThatChangesNothingEndsWithTheStateOfTheStageBefore) {
    const double P = 3.0;
    buildColumn({P, 0.0});
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_FALSE(incrementFailed);
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.stepFlags[0], 1);
    EXPECT_EQ(list.stepFlags[1], 1);
    EXPECT_DOUBLE_EQ(list.factors[1], 1.0);
    for (int j = 0; j <= 4; ++j) {
        double y = 0.5 * j;
        for (int i : {0, 8}) {
            double u1 = uy(0, m.at(i, j));
            EXPECT_NEAR(u1, -2.0 * (P - c) * y / E, plasticRel * 2.0 * (P - c) * L / E) << i << " " << j;
            EXPECT_NEAR(uy(1, m.at(i, j)), u1, 1e-9 * P * L / E) << i << " " << j;
        }
    }
    for (bool left : {true, false}) {
        std::vector<double> s1 = strip(0, left), s2 = strip(1, left);
        ASSERT_EQ(s2.size(), s1.size());
        for (size_t k = 0; k < s1.size(); ++k) EXPECT_NEAR(s2[k], s1[k], 1e-9 * P) << left << " " << k;
    }
}

}  // namespace
