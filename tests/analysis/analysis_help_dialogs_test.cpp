// The "?" buttons of the analysis options: each opens its help dialog with its headline
// and a picture that shows something, hides the dialog it was opened from meanwhile and
// closes on "Close". From the Solve menu for the nonlinear options; the square time
// option and the time-step table of staged seepage through the options dialog; the coupling
// interval of staged consolidation from the Solve menu.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_help_dialogs.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/options/solve_menu_commands.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/options/step_table_dialogs.h"
#include "model/element_type_codes.h"
#include "model/stage_table.h"
#include "platform/dialog_bridge.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Dark pixels in the picture item: the sketch was drawn and reached the dialog.
int32_t darkPixels(WindowRef dialog) {
    WindowRef picture = getDialogItem(dialog, helpPictureItem);
    int32_t dark = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            uint32_t colour;
            if (readPicturePixel(picture, x, y, &colour) && (colour & 0xff) < 80 && ((colour >> 8) & 0xff) < 80) ++dark;
        }
    return dark;
}

struct SeenHelp {
    uint16_t number;
    std::string headline;
    int32_t dark;
    bool ownerVisible;
};

class AnalysisHelp : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        saved = analysisSettings;
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings = saved;
        fieldAnalysis = 0;
        InRunningFrame<SolvedModel>::TearDown();
    }
    // Reads a help dialog as it opens, keeps a picture of it and closes it.
    void readHelp(WindowRef dialog, uint16_t number, WindowRef owner) {
        SeenHelp seen{number, "", darkPixels(dialog), owner && isWindowVisible(owner)};
        if (getDialogItem(dialog, itemHeadline)) seen.headline = textOf(dialog, itemHeadline);
        EXPECT_EQ(textOf(dialog, itemOk), "Close");
        saveScreenshot(dialog, ("analysis-help-" + std::to_string(number)).c_str());
        seenHelp.push_back(seen);
        click(dialog, itemOk);
    }
    static bool isHelp(uint16_t number) { return getAnalysisHelpPicture(number) != 0; }
    AnalysisSettings saved;
    std::vector<SeenHelp> seenHelp;
};

TEST_F(AnalysisHelp, NonlinearOptionsQuestionMarksOpenTheirPicturesFromTheSolveMenu) {
    buildPulledSquare();
    analysisSettings.materialNonlinear = 1;
    saveModel();
    WindowRef options = nullptr;
    std::vector<bool> backAfterHelp;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (isHelp(number)) return readHelp(dialog, number, options);
        ASSERT_EQ(number, elastoPlasticOptions);
        options = dialog;
        for (int16_t item : {34, 35, 47}) {
            click(dialog, item);
            backAfterHelp.push_back(isWindowVisible(dialog));
        }
        saveScreenshot(dialog, "analysis-help-options-after");
        click(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveSolve - 1));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{elastoPlasticOptions, helpKeepStresses,
                                                    helpKeepIntermediateResults, helpSafetyFactors}));
    ASSERT_EQ(seenHelp.size(), 3u);
    const char* headlines[] = {"Keeping Stresses at Integration Points", "Keeping Results of Intermediate Steps",
                               "Safety and Failure Factors"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(seenHelp[k].number);
        EXPECT_EQ(seenHelp[k].headline, headlines[k]);
        EXPECT_GT(seenHelp[k].dark, 50);
        EXPECT_FALSE(seenHelp[k].ownerVisible);
    }
    EXPECT_EQ(backAfterHelp, std::vector<bool>(3, true));
}

TEST_F(AnalysisHelp, TimeSteppingHelpOfTheSquareTimeOptionAndTheStagedStepTable) {
    struct Case {
        const char* name;
        bool staged;
        uint16_t options;
        int16_t question;
        uint16_t help;
    } cases[] = {
        {"transient heat, square time", false, transientHeatOptions, fieldSquareTimeHelp, helpSquareTime},
        {"staged transient seepage, step table", true, sequentialTransientOptions, stepTableHelp, helpStagedTimeSteps},
    };
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(createStage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSettings = saved;
        fieldAnalysis = 1;
        int16_t kind = c.staged ? elementPlaneSeepage : elementPlaneHeat;
        analysisSettings.analysisFamily = getAnalysisFamilyOfKind(kind);
        analysisSettings.activeAnalysisKind = analysisSettings.fieldKind = kind;
        analysisSettings.transient = 1;
        analysisSettings.staged = c.staged ? 1 : 0;
        setVariableStepProcessing(false);
        openedDialogs.clear();
        seenHelp.clear();
        WindowRef asking = nullptr;
        bool backAfterHelp = false;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (isHelp(number)) return readHelp(dialog, number, asking);
            if (number == c.options && c.staged) {
                click(dialog, variableTimeStepItem);
                click(dialog, itemCancel);
                return;
            }
            asking = dialog;
            saveScreenshot(dialog, ("analysis-help-asked-from-" + std::to_string(number)).c_str());
            if (!c.staged) {
                // The disabled "Optimize element numbers." box (a skyline run has no element
                // order to optimize) still shows its caption in grey text: right of the
                // indicator, darker than the grey face, lighter than black.
                int32_t width = 0;
                std::vector<uint8_t> levels =
                    dialogItemGreyLevels(dialog, optionOptimizeElements, "disabled-optimize-elements", &width);
                EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, optionOptimizeElements)));
                int darkest = 255;
                for (size_t i = 0; i < levels.size(); ++i)
                    if ((int32_t)(i % (size_t)width) >= 20) darkest = std::min(darkest, (int)levels[i]);
                EXPECT_LE(darkest, 144);
                EXPECT_GE(darkest, 96);
            }
            click(dialog, c.question);
            backAfterHelp = isWindowVisible(dialog);
            click(dialog, itemCancel);
        };
        EXPECT_FALSE(showAnalysisOptionsDialog());
        std::vector<uint16_t> expected{c.options};
        if (c.staged) expected.push_back(stageTimeStepTableDialog);
        expected.push_back(c.help);
        EXPECT_EQ(openedDialogs, expected);
        ASSERT_EQ(seenHelp.size(), 1u);
        EXPECT_EQ(seenHelp[0].headline, "");
        EXPECT_GT(seenHelp[0].dark, 50);
        EXPECT_FALSE(seenHelp[0].ownerVisible);
        EXPECT_TRUE(backAfterHelp);
    }
}

// A staged consolidation model from the Solve menu: the staged seepage-stress options
// show "to" as the stage count; the "?" beside "Coupling & output interval" shows picture
// 203 while the options are hidden; "Variable step processing" opens the staged
// time-step table and hides the constant step controls; Cancel leaves the constant steps
// as they were. Opened again, the constant steps typed are given to every stage at
// O.K., and the staged run goes on with them.
TEST_F(AnalysisHelp, StagedConsolidationOptionsShowTheCouplingIntervalHelpFromTheSolveMenu) {
    buildPulledSquare();
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    analysisSettings.staged = 1;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(createStage());
    setVariableStepProcessing(false);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    WindowRef options = nullptr;
    std::string headline, through;
    bool constantShown = false, backAfterHelp = false, tableHidesConstant = false;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (isHelp(number)) return readHelp(dialog, number, options);
        if (number == stageTimeStepTableDialog) return click(dialog, itemCancel);
        ASSERT_EQ(number, stagedSeepageStressOptions);
        options = dialog;
        headline = textOf(dialog, itemHeadline);
        through = textOf(dialog, fieldEndStep);
        constantShown = isWindowVisible(getDialogItem(dialog, coupledStepCount));
        saveScreenshot(dialog, "staged-consolidation-options");
        click(dialog, coupledCouplingIntervalHelp);
        backAfterHelp = isWindowVisible(dialog);
        click(dialog, coupledVariableSteps);
        tableHidesConstant = !isWindowVisible(getDialogItem(dialog, coupledStepCount)) &&
                             !isWindowVisible(getDialogItem(dialog, coupledCouplingIntervalHelp)) &&
                             getButtonCheckState(getDialogItem(dialog, coupledVariableSteps)) == 1;
        click(dialog, itemCancel);
    };
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions, helpCouplingInterval,
                                                    stageTimeStepTableDialog}));
    EXPECT_EQ(headline, "Seepage-Stress Coupled Analysis Options");
    EXPECT_EQ(through, "3");
    EXPECT_TRUE(constantShown);
    ASSERT_EQ(seenHelp.size(), 1u);
    EXPECT_EQ(seenHelp[0].number, helpCouplingInterval);
    EXPECT_GT(seenHelp[0].dark, 50);
    EXPECT_FALSE(seenHelp[0].ownerVisible);
    EXPECT_TRUE(backAfterHelp);
    EXPECT_TRUE(tableHidesConstant);
    EXPECT_FALSE(isVariableStepProcessing());
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_TRUE(boxes.boxes().empty());

    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, stagedSeepageStressOptions);
        type(dialog, coupledStepCount, "7");
        type(dialog, coupledCouplingInterval, "2");
        type(dialog, fieldInitialStep, "0.5");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stageTables.stageTable[k]->stepCount, 7);
        EXPECT_EQ(stageTables.stageTable[k]->outputInterval, 2);
        EXPECT_EQ(stageTables.stageTable[k]->initialTimeStep, 0.5);
    }
    // The staged consolidation runs with them.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
}

// The staged consolidation options count the result files of "Save to multiple files"
// rounded up: 195 stages at 2 a file need 98 files, one past the 97 a run may add, and
// O.K. is refused with its notice (97 if the count were cut down); ending at stage 194
// the session needs 97 and is taken, its stages given the constant steps typed.
TEST_F(AnalysisHelp, StagedConsolidationOptionsRoundTheResultFileCountUp) {
    buildPulledSquare();
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    analysisSettings.staged = 1;
    for (int k = 0; k < 195; ++k) ASSERT_TRUE(createStage()) << k;
    ASSERT_EQ(stageTables.stageCount, 195);
    setVariableStepProcessing(false);
    const int16_t lastStageSteps = stageTables.stageTable[194]->stepCount;
    ASSERT_NE(lastStageSteps, 4);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    std::string through;
    std::vector<std::string> afterFirstOk;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        ASSERT_EQ(number, stagedSeepageStressOptions);
        through = textOf(dialog, fieldEndStep);
        click(dialog, sequentialMultipleFiles);
        type(dialog, sequentialStagesPerFile, "2");
        type(dialog, coupledStepCount, "4");
        click(dialog, itemOk);
        pumpOneMessage();   // the refused O.K. and its notice
        for (const auto& box : boxes.boxes()) afterFirstOk.push_back(box.text);
        saveScreenshot(dialog, "staged-consolidation-result-files-refused");
        type(dialog, fieldEndStep, "194");
        click(dialog, itemOk);
    };
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions}));
    EXPECT_EQ(through, "195");
    EXPECT_EQ(afterFirstOk, (std::vector<std::string>{"Too many files for output data!"}));
    EXPECT_EQ(analysisSetup.sequentialProcessing.startStage, 0);
    EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 193);
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stageTables.stageTable[k]->stepCount, k < 194 ? 4 : lastStageSteps);
    }
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
}

// Every help dialog has its picture, and nothing else draws one.
TEST(AnalysisHelpPictures, EachHelpDialogHasAPictureOfItsOwn) {
    for (uint16_t help : {helpStagedTimeSteps, helpCouplingInterval, helpSquareTime, helpKeepStresses,
                          helpKeepIntermediateResults, helpSafetyFactors}) {
        SCOPED_TRACE(help);
        ASSERT_NE(findDialogTemplate(help), nullptr);
        BitmapRef picture = drawAnalysisHelpPicture(getAnalysisHelpPicture(help));
        ASSERT_NE(picture, nullptr);
        deleteGdiObject(picture);
    }
    EXPECT_EQ(drawAnalysisHelpPicture(3204), nullptr);
    EXPECT_EQ(getAnalysisHelpPicture(820), 0);
}

}  // namespace
