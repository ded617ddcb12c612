// The user's road to the embedded frames: in the running frame, a cantilever with a
// frame embedded along its middle line, built in the tables and saved, is solved by
// choosing Solve from the Solve menu; the tip deflection lies between the host's and
// that of the beam whose E I adds the frame's.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "tests/support/user_input.h"

#include "analysis/solver_status.h"
#include "model/result_groups.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/embedded_frame_models.h"
#include "tests/support/test_support.h"

#include <cstdlib>

namespace {

class EmbeddedFrameSolveMenu : public InRunningFrame<EmbeddedFrameModel> {};

TEST_F(EmbeddedFrameSolveMenu, ChoosingSolveSolvesACantileverWithAnEmbeddedFrame) {
    Node* tip = buildCantilever(5, true);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20 && solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    double expected = beamTipDeflection(hostBendingStiffness() + (frameModulus - cantileverModulus) * frameInertia);
    double w = nodeValues(resultNodalValues, tip, 2)[1];
    EXPECT_GT(w, expected);
    EXPECT_LT(w, beamTipDeflection(hostBendingStiffness()));
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("embedded-frame-solved-from-menu.png").c_str()));
}

}  // namespace
