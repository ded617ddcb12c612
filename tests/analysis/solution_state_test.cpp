// The solution state around edits: asking before results are erased, telling when
// they will be, and forgetting them only once the edit goes on.
#include <gtest/gtest.h>

#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "analysis/drivers/solve_command.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "shell/analysis_menus.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

// Checks what confirmDiscardResults, warnResultsDiscarded and discardPendingResults show, return
// and leave behind in the shared analysis globals. The fixture installs pressButton as the modal
// dialog observer, so a question raised inside a tested call is answered there and the call can
// return. A test picks the answer through buttonToPress and afterwards reads askedTemplate and
// askedAction; a template of 0 means that no question came. The passing notice does not go through
// the observer, so it is recognised by its window instead.
uint16_t askedTemplate = 0;
int32_t buttonToPress = 1;
std::string askedAction;

// Item 4 is read before the click, because the click can end the dialog and take its text away.
void pressButton(WindowRef dialog, uint16_t number) {
    askedTemplate = number;
    char text[256];
    getDialogItemText(dialog, 4, text);
    askedAction = text;
    clickDialogButton(getDialogItem(dialog, buttonToPress));
}

class SolutionState : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setModalDialogObserver(pressButton);
        askedTemplate = 0;
        // Left set by an earlier test, this flag would suppress the questions expected below.
        solveState.silentSolveFlag = 0;
        keepResultsWhileReshaping = 0;
        analysisSettings.coupled = 0;
        modelFileState.modelModifiedFlag = 0;
        resultsDiscardPending = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        closePassingNotice();
        solveState.silentSolveFlag = 0;
        analysisSettings.coupled = 0;
        resetAllSolutionStates();
    }
};

TEST_F(SolutionState, AnEditOfASolvedModelAsksOrTellsAndThenForgetsTheResults) {
    // States 2 and 3 lead to a prompt and drop to 1 once the edit goes on, while a No leaves 3 as
    // it was.
    struct Case {
        const char* name;
        int16_t state;
        uint8_t ask;
        int32_t press;
        bool goesOn;
        uint16_t shown;       // question 397, notice 396, or nothing
        int16_t stateAfter;
    } cases[] = {
        {"no results: nothing shown", 1, 1, 1, true, 0, 1},
        {"asked, answered No", 3, 1, 2, false, 397, 3},
        {"asked, answered Yes", 3, 1, 1, true, 397, 1},
        {"results read with the model, told", 2, 0, 1, true, 396, 1},
        {"a failed run has nothing to erase", 5, 1, 1, true, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSetup.solutionState = c.state;
        confirmResultDiscardOnGeometry = c.ask;
        buttonToPress = c.press;
        askedTemplate = 0;
        modelFileState.modelModifiedFlag = 0;
        // The fourth row opens a notice; if it stayed open, the fifth row would read 396 instead
        // of 0.
        closePassingNotice();
        EXPECT_EQ(confirmDiscardResults(1, "Move nodes", 0), c.goesOn);
        uint16_t shown = askedTemplate ? askedTemplate : (passingNoticeWindow ? 396 : 0);
        EXPECT_EQ(shown, c.shown);
        if (c.shown == 397) {
            EXPECT_EQ(askedAction, "Action : Move nodes");
        }
        EXPECT_EQ(analysisSetup.solutionState, c.stateAfter);
        // Only a real discard marks the model as modified: 3 to 1 expects 1, 5 to 5 expects 0.
        EXPECT_EQ(modelFileState.modelModifiedFlag, c.stateAfter != c.state ? 1 : 0);
        EXPECT_EQ(resultsDiscardPending, 0);
    }
}

TEST_F(SolutionState, SilentResolvesAskNothingAndKeepTheStateOnlyWhileReshaping) {
    solveState.silentSolveFlag = 1;
    // Any non-zero stamp will do: it outlives the first call together with state 3 and falls to 0
    // with the state in the second.
    scratchFileStamp = 1234;
    keepResultsWhileReshaping = 1;
    analysisSetup.solutionState = 3;
    EXPECT_TRUE(confirmDiscardResults(0, "Reshape", 0));
    EXPECT_EQ(analysisSetup.solutionState, 3);
    EXPECT_EQ(scratchFileStamp, 1234);
    keepResultsWhileReshaping = 0;
    EXPECT_TRUE(confirmDiscardResults(0, "Reshape", 0));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(scratchFileStamp, 0);
    EXPECT_EQ(askedTemplate, 0);
}

TEST_F(SolutionState, TheFieldSideOfACoupledProjectHasItsOwnState) {
    analysisSettings.coupled = 1;
    analysisSetup.solutionState = 3;
    // The third argument picks the side: with 1 the call goes by this state, and the 3 in
    // solutionState must raise no question.
    analysisSetup.coupledSolutionState = 1;
    // No field solution: nothing to ask about on that side.
    EXPECT_TRUE(confirmDiscardResults(0, "Heat source", 1));
    EXPECT_EQ(askedTemplate, 0);
    analysisSetup.coupledSolutionState = 3;
    confirmResultDiscardOnAttributes = 1;
    buttonToPress = 1;
    EXPECT_TRUE(confirmDiscardResults(0, "Heat source", 1));
    EXPECT_EQ(askedTemplate, 397);
    EXPECT_EQ(analysisSetup.coupledSolutionState, 1);
    EXPECT_EQ(analysisSetup.solutionState, 3);
    // SetUp does not reset this switch, so the test puts it back itself.
    confirmResultDiscardOnAttributes = 0;
}

TEST_F(SolutionState, AWarnedChangeDiscardsWhenTheCallerIsDone) {
    analysisSetup.solutionState = 3;
    warnResultsDiscarded("Delete curves", 0);
    EXPECT_NE(passingNoticeWindow, nullptr);
    EXPECT_EQ(resultsDiscardPending, 1);
    // The results are still there while the caller finishes its change; the pending flag carries
    // the discard over to discardPendingResults.
    EXPECT_EQ(analysisSetup.solutionState, 3);
    discardPendingResults(0);
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(resultsDiscardPending, 0);
    // Closed so that a window found below could only come from the second warning.
    closePassingNotice();
    // Without results nothing is told and nothing is pending.
    warnResultsDiscarded("Delete curves", 0);
    EXPECT_EQ(passingNoticeWindow, nullptr);
    EXPECT_EQ(resultsDiscardPending, 0);
}

}  // namespace
