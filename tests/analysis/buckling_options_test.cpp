// The options of a buckling run: the number of modes checked against the free
// equations at O.K., the matrix kind and the solver, Cancel, and the model file that
// keeps them. Reached from the Solve menu while the buckling switch is on; the model is
// a continuum, whose buckling run is refused with its notice.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/drivers/solve_command.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// O.K. that the dialog refuses: it stays open, so the click is taken at once.
void refusedOk(WindowRef dialog) {
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpOneMessage();
}

class BucklingOptions : public InRunningFrame<SolvedModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        bucklingAnalysisActive = 0;
        resetBucklingOptions();
        analysisSetup.solverKind = solverSkyline;
        InRunningFrame<SolvedModel>::TearDown();
    }
    void solveFromTheMenu() {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    }
};

// The pulled square: eight nodes of one quadratic element, the three of the held side
// fixed both ways, so ten free equations. Too few and too many modes are refused at
// O.K.; ten, the consistent matrix and the sparse solver are taken; Cancel of a later
// opening puts them back; a save and a reopening keep them.
TEST_F(BucklingOptions, TheModesAreCheckedAgainstTheFreeEquationsAndKeptWithTheModel) {
    buildPulledSquare();
    bucklingAnalysisActive = 1;
    saveModel();
    setModalDialogObserver(answerDialog);
    AnsweredMessageBoxes boxes(answerOk);
    int opened = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != bucklingOptions) return;
        ++opened;
        EXPECT_EQ(textOf(dialog, itemHeadline), "Buckling Analysis Options");
        EXPECT_EQ(textOf(dialog, bucklingModes), "10");
        EXPECT_TRUE(isChecked(dialog, bucklingLumped));
        EXPECT_TRUE(isChecked(dialog, optionSkyline));
        type(dialog, bucklingModes, "0");
        refusedOk(dialog);
        type(dialog, bucklingModes, "11");
        refusedOk(dialog);
        type(dialog, bucklingModes, "10");
        click(dialog, bucklingConsistent);
        EXPECT_FALSE(isChecked(dialog, bucklingLumped));
        click(dialog, optionSparse);
        saveScreenshot(dialog, "buckling-options");
        click(dialog, itemOk);
    };
    solveFromTheMenu();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(boxTexts(boxes), (std::vector<std::string>{
                                   "The number of buckling modes should be greater than 0!",
                                   "The number of buckling modes should be less than or equal to free d.o.f.: 10!",
                                   "This analysis is not available in this version of the program yet."}));
    EXPECT_FALSE(isSolutionAvailable());
    EXPECT_EQ(analysisSetup.bucklingTrialModes, 10);
    EXPECT_EQ(dynamicSettings.massKind, consistentMass);
    EXPECT_EQ(analysisSetup.solverKind, solverSparse);

    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != bucklingOptions) return;
        ++opened;
        EXPECT_EQ(textOf(dialog, bucklingModes), "10");
        EXPECT_TRUE(isChecked(dialog, bucklingConsistent));
        EXPECT_TRUE(isChecked(dialog, optionSparse));
        type(dialog, bucklingModes, "4");
        click(dialog, bucklingLumped);
        click(dialog, optionSkyline);
        click(dialog, itemCancel);
    };
    solveFromTheMenu();
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(analysisSetup.bucklingTrialModes, 10);
    EXPECT_EQ(dynamicSettings.massKind, consistentMass);
    EXPECT_EQ(analysisSetup.solverKind, solverSparse);

    analysisSetup.bucklingTrialModes = 7;
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    resetBucklingOptions();
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(analysisSetup.bucklingTrialModes, 7);
}

}  // namespace
