// The user's road to the embedded frames: in the running frame, a cantilever with a
// frame embedded along its middle line, built in the tables and saved, is solved by
// choosing Solve from the Solve menu; the tip deflection lies between the host's and
// that of the beam whose E I adds the frame's.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "tests/support/user_input.h"

#include "analysis/solvers/solver_status.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_groups.h"
#include "platform/menus.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/embedded_frame_models.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdlib>

namespace {

class EmbeddedFrameSolveMenu : public InRunningFrame<EmbeddedFrameModel> {};

TEST_F(EmbeddedFrameSolveMenu, ChoosingSolveSolvesACantileverWithAnEmbeddedFrame) {
    Node* tip = buildCantilever(5, true);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    double expected = beamTipDeflection(hostBendingStiffness() + (frameModulus - cantileverModulus) * frameInertia);
    double w = nodeValues(resultNodalValues, tip, 2)[1];
    EXPECT_GT(w, expected);
    EXPECT_LT(w, beamTipDeflection(hostBendingStiffness()));
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("embedded-frame-solved-from-menu.png").c_str()));
}

// Solve > Solve, as the user chooses it; the run's boxes answered O.K.
void solveByMenu() {
    AnsweredMessageBoxes boxes(answerOk);
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
}

Node* nodeAt(const double* point) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (std::fabs(n->coordinates[0] - point[0]) < 1e-9 && std::fabs(n->coordinates[1] - point[1]) < 1e-9) return n;
    }
    return nullptr;
}

// Closed and opened again from the File menu, the model keeps its embedded frame: it
// solves to the same tip deflection, still stiffer than the host alone.
TEST_F(EmbeddedFrameSolveMenu, TheEmbeddedFrameSurvivesCloseAndOpen) {
    Node* tip = buildCantilever(5, true);
    const double point[2] = {tip->coordinates[0], tip->coordinates[1]};
    openSavedModelInView();
    solveByMenu();
    double before = nodeValues(resultNodalValues, tip, 2)[1];
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    {
        FileDialogTyping typing(path());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_NE(currentViewWindow, nullptr);
    Node* reopened = nodeAt(point);
    ASSERT_NE(reopened, nullptr);
    solveByMenu();
    double after = nodeValues(resultNodalValues, reopened, 2)[1];
    EXPECT_NEAR(after, before, 1e-9 * std::fabs(before));
    EXPECT_LT(after, beamTipDeflection(hostBendingStiffness()));
    saveScreenshot(mainFrameWindow, "embedded-frame-reopened-and-solved");
}

}  // namespace
