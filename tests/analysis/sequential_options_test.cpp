// The options of runs that process stages or load combinations in sequence: the range
// of stages, the output saving and the nonlinear controls, refused entries and Cancel.
// Reached from the Solve menu for a nonlinear load combination run, and through the
// options dialog of a staged model.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/load_combinations.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::function<void(WindowRef, uint16_t)> script;
void answer(WindowRef dialog, uint16_t number) {
    if (script) script(dialog, number);
}
void click(WindowRef dialog, int16_t item) {
    clickDialogButton(getDialogItem(dialog, item));
    if (item != itemOk && item != itemCancel) pumpOneMessage();
}
void type(WindowRef dialog, int16_t item, const char* text) { setItemWindowText(getDialogItem(dialog, item), text); }
// O.K. that the dialog refuses: it stays open, so the click is taken at once.
void refusedOk(WindowRef dialog) {
    clickDialogButton(getDialogItem(dialog, itemOk));
    pumpOneMessage();
}
std::string textOf(WindowRef dialog, int16_t item) {
    char text[128] = {};
    getItemWindowText(getDialogItem(dialog, item), text, sizeof text);
    return text;
}
bool checked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }
bool visible(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }

class SequentialOptions : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        saved = analysisSettings;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        script = nullptr;
        clearLoadCombinations();
        attributeSetTables.loadCombinationsOn = 0;
        analysisSettings = saved;
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        InRunningFrame<SolvedModel>::TearDown();
    }
    AnalysisSettings saved;
};

// A nonlinear run over three load combinations: the dialog opens from the Solve menu
// with all three in one session; a range beyond the last combination, no stages in a
// file and a negative iteration count are refused with their notices; stopping before
// the last combination switches to multiple sessions; Cancel puts every setting back;
// O.K. commits the range and the increments typed.
TEST_F(SequentialOptions, ACombinationRunsRangeIsCheckedAndCancelPutsItBack) {
    buildPulledSquare();
    analysisSettings.materialNonlinear = 1;
    analysisSettings.iterationsPerStep = 12;
    analysisSettings.loadIncrementCount = 4;
    clearLoadCombinations();
    for (int k = 0; k < 3; ++k) ASSERT_NE(addLoadCombination(), nullptr);
    attributeSetTables.loadCombinationsOn = 1;
    saveModel();
    setModalDialogObserver(answer);
    analysisSetup.sequentialProcessing.continuation = 1;
    analysisSetup.sequentialProcessing.endStage = 1;
    analysisSetup.sequentialProcessing.outputMode = outputNewFile;

    std::vector<std::string> notices;
    int opened = 0;
    AnsweredMessageBoxes boxes(answerOk);
    script = [&](WindowRef dialog, uint16_t number) {
        if (number != nonlinearCombinationOptions) return;
        ++opened;
        EXPECT_EQ(textOf(dialog, itemHeadline), "Nonlinear Load Combination Analysis Options");
        EXPECT_EQ(textOf(dialog, sequentialEndStage), "3");
        EXPECT_TRUE(checked(dialog, sequentialSingleSession));
        EXPECT_TRUE(checked(dialog, sequentialAppendOutput));
        EXPECT_EQ(textOf(dialog, 18), "12");

        click(dialog, sequentialMultipleSessions);
        type(dialog, sequentialEndStage, "4");
        refusedOk(dialog);
        type(dialog, sequentialEndStage, "2");
        EXPECT_TRUE(checked(dialog, sequentialMultipleSessions));
        type(dialog, sequentialStagesPerFile, "0");
        EXPECT_TRUE(checked(dialog, sequentialMultipleFiles));
        refusedOk(dialog);
        type(dialog, 18, "-1");
        EXPECT_EQ(textOf(dialog, 18), "12");
        type(dialog, 17, "9");
        saveScreenshot(dialog, "sequential-options-combinations");
        for (const auto& box : boxes.boxes()) notices.push_back(box.text);
        click(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"The ending stage number is out of range!",
                                                 "The number of stages in a file should be greater than 0!",
                                                 "The number of iterations should be greater than 0!"}));
    // As before the dialog, whose opening starts from a single session of all three.
    EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 1);
    EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 1);
    EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputNewFile);
    EXPECT_EQ(analysisSetup.sequentialProcessing.stagesPerFile, 1);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 4);
    EXPECT_EQ(analysisSettings.iterationsPerStep, 12);

    // Again, accepted: the second combination onward is left for a later session.
    script = [&](WindowRef dialog, uint16_t number) {
        if (number != nonlinearCombinationOptions) return;
        ++opened;
        type(dialog, sequentialEndStage, "2");
        type(dialog, sequentialStagesPerFile, "2");
        click(dialog, sequentialNewFile);
        type(dialog, 17, "9");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    ASSERT_EQ(opened, 2);
    auto expectChosen = [] {
        EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 1);
        EXPECT_EQ(analysisSetup.sequentialProcessing.startStage, 0);
        EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 1);
        EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputNewFile);
        EXPECT_EQ(analysisSetup.sequentialProcessing.stagesPerFile, 2);
    };
    expectChosen();
    EXPECT_EQ(analysisSettings.loadIncrementCount, 9);

    // The model file keeps the range and the saving; the dialog opens with the kept
    // stages per file.
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    analysisSetup.sequentialProcessing = SequentialProcessing{};
    ASSERT_TRUE(readModelFile(path().c_str()));
    expectChosen();
    script = [&](WindowRef dialog, uint16_t number) {
        if (number != nonlinearCombinationOptions) return;
        ++opened;
        EXPECT_EQ(textOf(dialog, sequentialStagesPerFile), "2");
        click(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    ASSERT_EQ(opened, 3);
    expectChosen();
}

// A staged model of five stages, linear and nonlinear: "to" 5 in multiple sessions
// passes, "to" 6 is refused; a single session processes every stage. Variable step
// iteration puts the per-stage table in place of the increments and iterations.
TEST_F(SequentialOptions, AStagedModelsEndingStageStaysWithinItsStages) {
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(createStage());
    struct Case {
        const char* name;
        int16_t nonlinear;
        uint16_t options;
        const char* headline;
    } cases[] = {
        {"linear", 0, sequentialOptions, "Sequential Analysis Options"},
        {"nonlinear", 1, sequentialNonlinearOptions, "Sequential Nonlinear Analysis Options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSettings = saved;
        analysisSettings.staged = 1;
        analysisSettings.materialNonlinear = c.nonlinear;
        setVariableStepIteration(false);
        std::vector<std::string> notices;
        AnsweredMessageBoxes boxes(answerOk);
        script = [&](WindowRef dialog, uint16_t number) {
            if (number == stageIterationTableDialog) {
                click(dialog, itemCancel);
                return;
            }
            if (number != c.options) return;
            EXPECT_EQ(textOf(dialog, itemHeadline), c.headline);
            EXPECT_EQ(textOf(dialog, sequentialEndStage), "5");
            click(dialog, sequentialMultipleSessions);
            type(dialog, sequentialEndStage, "6");
            refusedOk(dialog);
            type(dialog, sequentialEndStage, "5");
            if (c.nonlinear) {
                EXPECT_TRUE(visible(dialog, 17));
                click(dialog, variableIterationItem);
                EXPECT_FALSE(visible(dialog, 17));
                EXPECT_FALSE(visible(dialog, sequentialIterationsLabel));
                click(dialog, constantIterationItem);
                EXPECT_TRUE(visible(dialog, 18));
            }
            saveScreenshot(dialog, (std::string("sequential-options-staged-") + c.name).c_str());
            for (const auto& box : boxes.boxes()) notices.push_back(box.text);
            click(dialog, itemOk);
        };
        setModalDialogObserver(answer);
        ASSERT_TRUE(showAnalysisOptionsDialog());
        EXPECT_EQ(notices, std::vector<std::string>{"The ending stage number is out of range!"});
        EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 1);
        EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 4);

        script = [&](WindowRef dialog, uint16_t number) {
            if (number == c.options) click(dialog, itemOk);
        };
        ASSERT_TRUE(showAnalysisOptionsDialog());
        EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 0);
        EXPECT_EQ(analysisSetup.sequentialProcessing.startStage, 0);
        EXPECT_EQ(analysisSetup.sequentialProcessing.endStage, 4);
    }
    analysisSettings.staged = 0;
}

// What a run has left to process, by the kind of run and its start when it continues;
// the coupled dialog takes it as the stages of a result file.
TEST_F(SequentialOptions, RemainingStepsAreWhatTheRunHasLeftToProcess) {
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(createStage());
    int16_t steps = timeStepCount, lastDynamicStep = dynamicSettings.lastStep;
    timeStepCount = 20;
    dynamicSettings.lastStep = 9;
    struct Case {
        const char* name;
        void (*set)(AnalysisSettings&);
        uint8_t continuation;
        int16_t firstStage;
        int32_t remaining;
    } cases[] = {
        {"staged, all stages", [](AnalysisSettings& s) { s.staged = 1; }, 0, 3, 5},
        {"staged, continuing from stage 3", [](AnalysisSettings& s) { s.staged = 1; }, 1, 2, 3},
        {"staged, continuing past the last stage", [](AnalysisSettings& s) { s.staged = 1; }, 1, 7, 1},
        {"dynamic", [](AnalysisSettings& s) { s.dynamic = 1; }, 0, 0, 10},
        {"dynamic, continuing from step 4", [](AnalysisSettings& s) { s.dynamic = 1; }, 1, 3, 7},
        {"transient", [](AnalysisSettings& s) { s.transient = 1; }, 0, 0, 20},
        {"consolidation",
         [](AnalysisSettings& s) { s.geotechnical = 1, s.geotechnicalMode = geotechnicalConsolidation; }, 1, 5, 15},
        {"nonlinear combinations",
         [](AnalysisSettings& s) {
             s.materialNonlinear = 1, attributeSetTables.loadCombinationsOn = 1,
             attributeSetTables.loadCombinationCount = 3;
         },
         0, 0, 3},
        {"one static run", [](AnalysisSettings&) {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSettings = saved;
        attributeSetTables.loadCombinationsOn = 0;
        attributeSetTables.loadCombinationCount = 0;
        c.set(analysisSettings);
        analysisSetup.sequentialProcessing.continuation = c.continuation;
        analysisSetup.sequentialProcessing.startStage = c.firstStage;
        EXPECT_EQ(countRemainingSteps(), c.remaining);
    }
    attributeSetTables.loadCombinationsOn = 0;
    attributeSetTables.loadCombinationCount = 0;
    analysisSetup.sequentialProcessing = SequentialProcessing{};

    // A heat-stress coupled run of 20 steps: its dialog makes one file of all 20.
    analysisSettings = saved;
    analysisSettings.coupled = 1;
    analysisSettings.fieldKind = elementPlaneHeat;
    analysisSettings.transient = 1;
    coupledRun = 1;
    int opened = 0;
    script = [&](WindowRef dialog, uint16_t number) {
        if (number != heatStressOptions) return;
        ++opened;
        EXPECT_EQ(analysisSetup.sequentialProcessing.stagesPerFile, 20);
        click(dialog, itemCancel);
    };
    setModalDialogObserver(answer);
    EXPECT_FALSE(showAnalysisOptionsDialog());
    EXPECT_EQ(opened, 1);
    coupledRun = 0;
    timeStepCount = steps;
    dynamicSettings.lastStep = lastDynamicStep;
}

}  // namespace
