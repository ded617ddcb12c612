// The Multi-step View's graph of a staged frame while its member diagram is shown: each
// picked node's history is the end value of the chosen member component on the member
// that ends there, stage by stage, or the node's displacement for the displacement
// components; components that vary over a section are refused.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/loads.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "graphics/views/view_projection.h"
#include "results/deformed_shape.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <vector>

namespace {

void acceptStagedOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialOptions && number != sequentialNonlinearOptions) return;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// A cantilever of length L along x, fixed at its base, pulled along its axis at the tip
// by P in stage 1 and by Q more in stage 2: the member carries P, then P + Q, and the
// tip moves by N L / (E A).
class StagedMemberHistory : public InRunningFrame<FrameModel> {
protected:
    static constexpr double E = 2.0e5, A = 0.01, I = 2.5e-4, L = 3.0, P = 4.0, Q = 6.0;
    Node* base = nullptr;
    Node* tip = nullptr;
    Element* member = nullptr;

    void TearDown() override {
        currentMemberComponent = componentAxialForce;
        MultiStepOptions.consistentScale = 0;
        setModalDialogObserver(nullptr);
        InRunningFrame<FrameModel>::TearDown();
    }

    void buildAndSolve() {
        analysisSettings.staged = 1;
        useKind(elementFrame2d);
        base = node(0, 0);
        tip = node(L, 0);
        Curve* beam = members({base, tip}, section(E, A, I));
        member = memberOf(beam);
        base->boundarySet = support(7);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {tip})->stageIndex = 0;
        load(loadNodalForce, loadDirectionX, Q, loadObjectNodes, {tip})->stageIndex = 1;
        for (int k = 0; k < 2; ++k) ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageCurveCapacity(s, 1);
            s->curves[0] = beam;
            s->curveCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        openSavedModelInView();
        if (HasFatalFailure()) return;
        saveModel();
        setModalDialogObserver(acceptStagedOptions);
        AnsweredMessageBoxes boxes(answerYes);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    }

    // The plane frame's diagram menu, entry k.
    static void chooseDiagramEntry(int32_t k) {
        ASSERT_TRUE(chooseBarMenuEntry(614, k));
    }

    // Graph redrawn by a tick of "Consistent Scale" off and on.
    static void redraw(WindowRef window) {
        for (int turn = 0; turn < 2; ++turn) {
            ASSERT_TRUE(clickDialogItem(window, 7));
            pumpFor(150);
        }
        ASSERT_EQ(MultiStepOptions.consistentScale, 1);
    }
};

TEST_F(StagedMemberHistory, TheGraphOfTheDiagramIsTheMembersEndValueAtThePickedNodeStageByStage) {
    ASSERT_NO_FATAL_FAILURE(buildAndSolve());
    chooseDiagramEntry(0);   // "Axial Force Diagram"
    ASSERT_TRUE(isMemberDiagramSelected());
    if (!multiStepViewWindow) {
        char entry[64] = "";
        getMenuEntryText(getMenuById(614), 7, entry, sizeof entry);
        ASSERT_STREQ(entry, "Multi-step View");
        chooseDiagramEntry(7);
    }
    WindowRef window = multiStepViewWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickDialogItem(window, 10));   // the graph
    pumpFor(200);
    ASSERT_EQ(MultiStepOptions.multiStepGraphShown, 1);
    ASSERT_TRUE(clickDialogItem(window, 7));   // "Consistent Scale"
    pumpFor(200);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    int32_t at[2];
    projectPointToWindow(tip->coordinates, at);
    clickInView(at[0], at[1]);
    pumpFor(300);
    ASSERT_EQ(historyRecordCount, 1);
    ASSERT_EQ(modelTables.nodeTable[historyRecordNode(0)], tip);

    // The stored end forces of each stage at the tip's end, then its displacement along x.
    std::vector<double> stored, moved;
    for (int32_t k = 0; k < 2; ++k) {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, k));
        ASSERT_TRUE(readLineElementResults());
        stored.push_back(ends(member)[6]);
        ASSERT_TRUE(takeLoadedStepDisplacements());
        double u[3];
        getNodeDisplacement(tip->index, u);
        moved.push_back(u[0]);
    }
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, CurrentResultStep.stage));
    }
    const double forces[2] = {P, P + Q};
    struct Case {
        int16_t component;
        bool valid;
    } cases[] = {{componentAxialForce, true}, {componentAxialStress, true}, {componentDisplacementX, true},
                 {componentDisplacementNorm, true}, {componentBendingStress, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        currentMemberComponent = c.component;
        ASSERT_NO_FATAL_FAILURE(redraw(window));
        EXPECT_EQ(isWindowEnabled(getDialogItem(window, 11)), c.valid) << "the Text button follows a drawn graph";
        if (!c.valid) continue;
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const double value = historyValue(k, 0);
            switch (c.component) {
            case componentAxialForce:
                EXPECT_NEAR(value, stored[(size_t)k], 1e-12 * forces[k]);
                EXPECT_NEAR(std::fabs(value), forces[k], 1e-9 * forces[k]);
                break;
            case componentAxialStress:
                EXPECT_NEAR(value, stored[(size_t)k] / A, 1e-12 * forces[k] / A);
                break;
            default:
                EXPECT_NEAR(value, std::fabs(moved[(size_t)k]), 1e-15);
                EXPECT_NEAR(value, forces[k] * L / (E * A), 1e-9 * forces[k] * L / (E * A));
            }
        }
    }
    currentMemberComponent = componentAxialForce;
    ASSERT_NO_FATAL_FAILURE(redraw(window));
    saveScreenshot(window, "staged-member-force-history");
    // The shown stage keeps its own member forces for the diagram.
    loadMemberForcesForStep();
    EXPECT_NEAR(std::fabs(ends(member)[6]), forces[CurrentResultStep.stage], 1e-9 * (P + Q));
}

}   // namespace
