// Geometric-nonlinear stages from the Solve menu, "Sequential Nonlinear Analysis Options"
// answered: a plane-stress cantilever L = 10, depth 0.1, nu = 0, EI = 1000, clamped at
// x = 0, each stage adding a downward tip load at mid-depth. The stages go on from the
// shape the stages before left, so they end where one run of the total load does.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/analysis_options.h"
#include "analysis/nonlinear_static_driver.h"
#include "analysis/sequential_analysis_options.h"
#include "analysis/solver_status.h"
#include "attributes/element_types.h"
#include "attributes/loads.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/analysis/sequential_session_choice.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double L = 10.0, depth = 0.1, EI = 1000.0;

// A session ending at stage "to", started at "From" when given (both counted from 1).
const char* sessionTo = nullptr;
const char* sessionFrom = nullptr;
uint16_t optionsSeen = 0;
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialNonlinearOptions) return;
    optionsSeen = number;
    chooseSequentialSession(dialog, sessionTo, sessionFrom);
}

class StagedGeometricSolveMenu : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        analysisSettings.geometricNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 100;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        increments(5);
        sessionTo = sessionFrom = nullptr;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSettings.geometricNonlinear = 0;
        InRunningFrame<SolvedModel>::TearDown();
    }
    static void increments(int16_t count) {
        analysisSettings.loadIncrementCount = count;
        setUniformLoadSteps(count);
    }

    // stageLoads: k of the tip load k EI / L^2 each stage adds; staged off, one run of their sum.
    QuadraticMesh beam;
    void buildCantilever(const std::vector<double>& stageLoads, bool staged, bool clearFirst = false) {
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementPlaneStress);
        for (size_t k = 0; staged && k < stageLoads.size(); ++k) {
            ASSERT_TRUE(createStage());
        }
        const double E = EI * 12.0 / (depth * depth * depth);
        PropertySet* set = material(elementPlaneStress, E, 0.0);
        beam = quadraticMesh(set, 0.0, L, -0.5 * depth, 0.5 * depth, 40, 1);
        BoundarySet* clamp = support(3);
        for (Node* n : beam.column(0)) n->boundarySet = clamp;
        SurfaceMesh* all = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        for (int16_t k = 0; k < stageCount && staged; ++k) {
            Stage* s = stageTable[k];
            s->clearDisplacements = k == 0 && clearFirst ? 1 : 0;
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = all;
            s->surfaceMeshCount = 1;
            currentStageIndex = k;
            currentStage = s;
            applyStageActivation(0);
        }
        double total = 0.0;
        for (size_t k = 0; k < stageLoads.size(); ++k) {
            total += stageLoads[k];
            if (staged)
                load(loadNodalForce, loadDirectionY, -stageLoads[k] * EI / (L * L), loadObjectNodes, {tip()})
                    ->stageIndex = (int16_t)k;
        }
        if (!staged) load(loadNodalForce, loadDirectionY, -total * EI / (L * L), loadObjectNodes, {tip()});
        saveModel();
    }
    Node* tip() const { return beam.at(2 * beam.nx, 1); }
    int32_t tipIndex() const {
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == tip()) return k;
        return -1;
    }

    void chooseSolve(std::vector<std::string>* notices) {
        optionsSeen = 0;
        setModalDialogObserver(answerOptions);
        AnsweredMessageBoxes boxes(answerOk);
        solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 40 && solutionState == 1; ++turn) pumpOneMessage();
        setModalDialogObserver(nullptr);
        EXPECT_EQ(optionsSeen, sequentialNonlinearOptions);
        for (const RecordedBox& box : boxes.boxes()) notices->push_back(box.text);
    }
    // The tip's (ux, uy) over L in the stored stage (counted from 0), by node index,
    // which outlives the model being opened again.
    std::vector<double> tipOfStage(int32_t stage, int32_t node) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage)) << stage;
        std::vector<double> u = nodeValues(resultNodalValues, modelTables.nodeTable[node], 2);
        return {u[0] / L, u[1] / L};
    }
};

// Two stages each adding k = PL^2/EI: small loads move the tip by the linear
// w = PL^3/3EI, stage by stage, and draw it in by the shortening of the bent line,
// (1/2) integral of w'^2 = k^2 L / 15; large ones follow the elastica (Bisshopp and Drucker,
// "Large deflection of cantilever beams", Q. Appl. Math. 3, 1945: PL^2/EI = 1 moves the
// tip 0.3017 L down and 0.0564 L inwards, 2 moves it 0.4935 L and 0.1606 L). The
// second stage ends where one run of the total load along the same load factors does.
// With "Clear displacements" on at stage 1 (which then stores none), stage 2 shows only
// its own displacement but still goes on from the bent shape: added to stage 1's of the
// run before, it reaches the elastica of the total load.
TEST_F(StagedGeometricSolveMenu, StagesAddingTipLoadEndAsOneRunOfTheTotalLoad) {
    struct Case {
        double k;                      // each stage's PL^2/EI
        double down[2], inwards[2];    // the tip over L after stages 1 and 2
        double rel;                    // against the closed form
        bool clearFirst;
    } cases[] = {
        {0.01, {0.01 / 3, 0.02 / 3}, {0.01 * 0.01 / 15, 0.02 * 0.02 / 15}, 1e-2, false},
        {1.0, {0.3017, 0.4935}, {0.0564, 0.1606}, 2e-2, false},
        {1.0, {0.3017, 0.4935}, {0.0564, 0.1606}, 2e-2, true},
    };
    std::vector<double> firstStage;   // stage 1's tip of the case before, not cleared
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << (c.clearFirst ? " cleared" : ""));
        TearDown();
        SetUp();
        increments(10);
        buildCantilever({c.k, c.k}, false);
        {
            AnsweredMessageBoxes boxes(answerOk);
            solve();
        }
        ASSERT_EQ(solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed);
        std::vector<double> one = nodeValues(resultNodalValues, tip(), 2);

        TearDown();
        SetUp();
        increments(5);
        buildCantilever({c.k, c.k}, true, c.clearFirst);
        int32_t node = tipIndex();
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(solutionState, statusSolved);
        for (const std::string& text : notices) ADD_FAILURE() << text;
        const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
        ASSERT_EQ(list.count, 2);
        std::vector<double> reached[2] = {tipOfStage(0, node), tipOfStage(1, node)};
        if (c.clearFirst) {
            ASSERT_EQ(firstStage.size(), 2u);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(reached[0][i], 0.0);
                reached[0][i] = firstStage[i];
                reached[1][i] += firstStage[i];
            }
        }
        firstStage = reached[0];
        for (int32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(list.stepFlags[s], 0) << s;
            const std::vector<double>& u = reached[s];
            EXPECT_NEAR(-u[1], c.down[s], c.rel * c.down[s]) << s;
            EXPECT_NEAR(-u[0], c.inwards[s], c.rel * c.inwards[s]) << s;
        }
        const std::vector<double>& two = reached[1];
        EXPECT_NEAR(two[0] * L, one[0], 1e-4 * std::fabs(one[1]));
        EXPECT_NEAR(two[1] * L, one[1], 1e-4 * std::fabs(one[1]));
        // The nodes are back at their initial coordinates.
        EXPECT_EQ(modelTables.nodeTable[node]->coordinates[0], L);
        EXPECT_EQ(modelTables.nodeTable[node]->coordinates[1], 0.0);
    }
    saveScreenshot(mainFrameWindow, "staged-geometric-cantilever-solved");
}

// Sessions: stage 1 alone, then the model opened again and stage 2 from the stored end
// of stage 1: the second stage goes on from the shape stage 1 left, as in one run, also
// when stage 1 clears the displacements it shows.
TEST_F(StagedGeometricSolveMenu, ASecondSessionGoesOnFromTheStoredShape) {
    for (bool clearFirst : {false, true}) {
        SCOPED_TRACE(clearFirst);
        TearDown();
        SetUp();
        buildCantilever({1.0, 1.0}, true, clearFirst);
        int32_t node = tipIndex();
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(solutionState, statusSolved);
        std::vector<double> whole = tipOfStage(1, node);

        sessionTo = "1";
        chooseSolve(&notices);
        ASSERT_EQ(solutionState, statusSolved);
        EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        sessionTo = sessionFrom = "2";
        chooseSolve(&notices);
        ASSERT_EQ(solutionState, statusSolved);
        for (const std::string& text : notices) ADD_FAILURE() << text;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        std::vector<double> second = tipOfStage(1, node);
        EXPECT_NEAR(second[0], whole[0], 1e-9);
        EXPECT_NEAR(second[1], whole[1], 1e-9);
        notices.clear();
    }
}

// A block the second stage adds would be strained by the shape it joins: the run is
// refused before any stage is solved.
TEST_F(StagedGeometricSolveMenu, AnElementJoiningALaterStageIsRefused) {
    buildCantilever({1.0, 1.0}, true);
    SurfaceMesh* first = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    QuadraticMesh block = quadraticMesh(beam.elements[0]->propertySet, L + 1.0, L + 2.0, 0.0, 1.0, 1, 1);
    for (Node* n : block.column(0)) n->boundarySet = support(3);
    SurfaceMesh* added = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    Stage* second = stageTable[1];
    ensureStageSurfaceMeshCapacity(second, 2);
    second->surfaceMeshes[0] = first;
    second->surfaceMeshes[1] = added;
    second->surfaceMeshCount = 2;
    currentStageIndex = 1;
    currentStage = second;
    applyStageActivation(0);
    saveModel();
    std::vector<std::string> notices;
    chooseSolve(&notices);
    EXPECT_EQ(solutionState, statusRunRefused);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "This analysis is not available in this version of the program yet.");
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 0);
}

}  // namespace
