// "Text Output Items" of the line-element, heat and seepage kinds: the boxes each opens
// with, ticked and greyed by the results the model stores, the step selection of staged
// models, and the commands; then, as the user reaches them, File > Export... with the
// text type, where Cancel in the dialog writes no file.
#include <gtest/gtest.h>

#include "analysis/solvers/solver_status.h"
#include "exchange/report_choices_by_kind.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/result_reports.h"
#include "results/step_ranges.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

bool isDialogItemEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
bool isDialogItemVisible(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }

void useKinds(int16_t structural, int16_t field) {
    analysisSettings.structuralKind = structural;
    analysisSettings.fieldKind = field;
    resolveAnalysisKind();
}

// Each box of the dialog: ticked, greyed.
struct BoxState {
    bool ticked, greyed;
    bool operator==(const BoxState& o) const { return ticked == o.ticked && greyed == o.greyed; }
};
std::map<int16_t, BoxState> boxesOf(WindowRef dialog, std::initializer_list<int16_t> boxes) {
    std::map<int16_t, BoxState> out;
    for (int16_t b : boxes) out[b] = {isCheckBoxChecked(dialog, b), !isDialogItemEnabled(dialog, b)};
    return out;
}

class ReportItemDialogs : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        ReportOptions = ReportOptionsRecord{};
        savedArea = resultArea;
        savedState = analysisSetup.solutionState;
    }
    void TearDown() override {
        if (dialog) destroyWindow(dialog);
        resultArea = savedArea;
        analysisSetup.solutionState = savedState;
        ReportOptions = ReportOptionsRecord{};
        EmptyModel::TearDown();
    }
    WindowRef open(uint16_t number) {
        dialog = createDialogFromTemplate(number, nullptr, nullptr);
        if (dialog) showWindow(dialog, showNormal);
        return dialog;
    }
    // A solved model whose result area stores only the groups given.
    static void storeOnly(std::initializer_list<int16_t> groups) {
        analysisSetup.solutionState = statusSolved;
        for (int64_t& at : resultArea.resultDirectory) at = 0;
        int32_t at = 4000;
        for (int16_t g : groups) resultArea.resultDirectory[g] = at += 100;
    }
    WindowRef dialog = nullptr;
    ResultArea savedArea;
    int16_t savedState = 0;
};

TEST_F(ReportItemDialogs, TheLineDialogTicksEveryResultBeforeASolutionAndGreysMotionOutsideDynamics) {
    REQUIRE_WINDOW_SYSTEM();
    useKinds(elementFrame2d, kindNone);
    ASSERT_NE(open(lineReportItemsDialog), nullptr);
    EXPECT_EQ(boxesOf(dialog, {lineReactionsBox, lineDisplacementsBox, lineMemberForcesBox, lineVelocitiesBox,
                               lineAccelerationsBox, reportInputDataBox, reportSelectedObjectsBox}),
              (std::map<int16_t, BoxState>{{lineReactionsBox, {true, false}},
                                           {lineDisplacementsBox, {true, false}},
                                           {lineMemberForcesBox, {true, false}},
                                           {lineVelocitiesBox, {true, true}},
                                           {lineAccelerationsBox, {true, true}},
                                           {reportInputDataBox, {true, false}},
                                           {reportSelectedObjectsBox, {false, false}}}));
    // Neither staged, dynamic nor a combination: no step selection.
    EXPECT_FALSE(isDialogItemVisible(dialog, reportSelectedStepsBox));
    EXPECT_FALSE(isDialogItemVisible(dialog, reportStepRangeButton));
    EXPECT_EQ(ReportOptions.reportStepSelection.mode, 0);
}

TEST_F(ReportItemDialogs, AfterASolveOnlyTheStoredGroupsAreOfferedInEachDialog) {
    REQUIRE_WINDOW_SYSTEM();
    const struct {
        const char* name;
        int16_t structural, field;
        uint16_t dialog;
        std::vector<int16_t> stored;
        std::map<int16_t, BoxState> boxes;
    } cases[] = {
        {"frame without member forces", elementFrame2d, kindNone, lineReportItemsDialog,
         {resultReactions, resultNodalValues},
         {{lineReactionsBox, {true, false}}, {lineDisplacementsBox, {true, false}}, {lineMemberForcesBox, {false, true}}}},
        {"heat with temperatures and flux", kindNone, elementPlaneHeat, heatReportItemsDialog,
         {resultFieldValues, resultFluxes},
         {{fieldValueBox, {true, false}}, {fieldFluxBox, {true, false}}, {fieldFluxNormBox, {false, true}},
          {fieldFluxDirectionBox, {false, true}}, {fieldGradientBox, {false, true}}, {fieldGradientNormBox, {false, true}}}},
        {"seepage with heads, gradients and pore pressures", kindNone, elementPlaneSeepage, seepageReportItemsDialog,
         {resultFieldValues, resultGradients, resultGradientNorm, resultSeepagePorePressures},
         {{fieldValueBox, {true, false}}, {fieldFluxBox, {false, true}}, {fieldGradientBox, {true, false}},
          {fieldGradientNormBox, {true, false}}, {fieldPorePressureBox, {true, false}}, {fieldSettlementBox, {false, true}}}},
        // The continuum dialog sets its own defaults over a truss or frame run too: input data,
        // reactions, displacements, member forces where stored; stresses, velocities and
        // selected objects only off.
        {"truss in the continuum dialog", elementTruss2d, kindNone, 142,
         {resultReactions, resultNodalValues, resultLineElements},
         {{3, {true, false}}, {4, {true, false}}, {5, {true, false}}, {27, {true, false}}, {8, {false, true}},
          {6, {false, true}}, {19, {false, false}}}},
        {"frame without member forces in the continuum dialog", elementFrame3d, kindNone, 142, {resultReactions},
         {{4, {true, false}}, {5, {false, true}}, {27, {false, true}}, {8, {false, true}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useKinds(c.structural, c.field);
        // Whatever the switches held before.
        ReportOptions.reportNormalStresses = ReportOptions.reportMemberForces = ReportOptions.reportDisplacements = 1;
        ReportOptions.reportSelectedObjectsOnly = 1;
        storeOnly({});
        for (int16_t g : c.stored) resultArea.resultDirectory[g] = 5000 + g;
        ASSERT_NE(open(c.dialog), nullptr);
        std::map<int16_t, BoxState> seen;
        for (const auto& [box, state] : c.boxes) seen[box] = boxesOf(dialog, {box})[box];
        EXPECT_EQ(seen, c.boxes);
        destroyWindow(dialog);
        dialog = nullptr;
    }
    // The heat dialog has no pore pressure or settlement box.
    ASSERT_NE(open(heatReportItemsDialog), nullptr);
    EXPECT_EQ(getDialogItem(dialog, fieldPorePressureBox), nullptr);
    EXPECT_EQ(getDialogItem(dialog, fieldSettlementBox), nullptr);
}

// A staged model with its second stage current: the report starts as that one stage.
TEST_F(ReportItemDialogs, AStagedModelOpensOnItsCurrentStageAsTheSelectedStep) {
    REQUIRE_WINDOW_SYSTEM();
    useKinds(elementFrame2d, kindNone);
    analysisSettings.staged = 1;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(createStage());
    stageTables.currentStage = stageTables.stageTable[1];
    stageTables.currentStageIndex = 1;
    ASSERT_NE(open(lineReportItemsDialog), nullptr);
    EXPECT_TRUE(isDialogItemVisible(dialog, reportSelectedStepsBox));
    EXPECT_TRUE(isCheckBoxChecked(dialog, reportSelectedStepsBox));
    EXPECT_EQ(ReportOptions.reportStepSelection.mode, 1);
    EXPECT_EQ(ReportOptions.reportStepSelection.oneStep, 1);
    EXPECT_EQ(reportItemDialogState().selectedSteps, 1);
    // No stage current: every step.
    destroyWindow(dialog);
    stageTables.currentStage = nullptr;
    ASSERT_NE(open(lineReportItemsDialog), nullptr);
    EXPECT_FALSE(isCheckBoxChecked(dialog, reportSelectedStepsBox));
    EXPECT_EQ(ReportOptions.reportStepSelection.mode, 0);
}

TEST_F(ReportItemDialogs, BoxesToggleTheirSwitchesAndTheEndsAnswerOneAndMinusOne) {
    REQUIRE_WINDOW_SYSTEM();
    useKinds(kindNone, elementPlaneSeepage);
    storeOnly({resultFieldValues, resultSettlement});
    ASSERT_NE(open(seepageReportItemsDialog), nullptr);
    const struct {
        int16_t box;
        uint8_t ReportOptionsRecord::*field;
        uint8_t after;
    } toggles[] = {{fieldValueBox, &ReportOptionsRecord::reportTemperatureOrHead, 0},
                   {fieldSettlementBox, &ReportOptionsRecord::reportSettlement, 0},
                   {reportNoHeadingBox, &ReportOptionsRecord::reportNoHeading, 1},
                   {reportSelectedObjectsBox, &ReportOptionsRecord::reportSelectedObjectsOnly, 1},
                   {reportInputDataBox, &ReportOptionsRecord::reportInputData, 0}};
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.box);
        EXPECT_EQ(onFieldResultOptionsCommand(dialog, t.box), 0);
        EXPECT_EQ(ReportOptions.*t.field, t.after);
        EXPECT_EQ(isCheckBoxChecked(dialog, t.box), t.after != 0);
    }
    // Cancel keeps what was toggled; the caller then writes nothing.
    EXPECT_EQ(onFieldResultOptionsCommand(dialog, itemCancel), -1);
    EXPECT_EQ(ReportOptions.reportNoHeading, 1);
    EXPECT_EQ(onFieldResultOptionsCommand(dialog, itemOk), 1);
}

// The continuum dialog (142) has the step boxes too: greyed outside staged, dynamic and
// combination runs; in a staged model offered, the report starting on the current stage,
// or over every stage when none is current.
TEST_F(ReportItemDialogs, TheContinuumDialogOffersTheStepBoxesOnlyWhereStepsAreStored) {
    REQUIRE_WINDOW_SYSTEM();
    useKinds(elementPlaneStress, kindNone);
    constexpr uint16_t continuumDialog = 142;
    ASSERT_NE(open(continuumDialog), nullptr);
    EXPECT_TRUE(isDialogItemVisible(dialog, reportSelectedStepsBox));
    EXPECT_FALSE(isDialogItemEnabled(dialog, reportSelectedStepsBox));
    EXPECT_FALSE(isDialogItemEnabled(dialog, reportStepRangeButton));
    destroyWindow(dialog);
    analysisSettings.staged = 1;
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(createStage());
    stageTables.currentStage = stageTables.stageTable[1];
    stageTables.currentStageIndex = 1;
    ASSERT_NE(open(continuumDialog), nullptr);
    EXPECT_TRUE(isDialogItemEnabled(dialog, reportSelectedStepsBox));
    EXPECT_TRUE(isDialogItemEnabled(dialog, reportStepRangeButton));
    EXPECT_TRUE(isCheckBoxChecked(dialog, reportSelectedStepsBox));
    EXPECT_EQ(ReportOptions.reportStepSelection.mode, 1);
    EXPECT_EQ(ReportOptions.reportStepSelection.oneStep, 1);
    destroyWindow(dialog);
    stageTables.currentStage = nullptr;
    ASSERT_NE(open(continuumDialog), nullptr);
    EXPECT_FALSE(isCheckBoxChecked(dialog, reportSelectedStepsBox));
    EXPECT_EQ(ReportOptions.reportStepSelection.mode, 0);
}

// As the user reaches them: File > Export..., the type "Text files {*.txt}", a name typed;
// the dialog of the model's kind opens with its defaults and Cancel leaves no file. The
// staged model of two surfaces is taken as a frame, a heat and a seepage model in turn.
struct Opened {
    uint16_t number = 0;
    std::map<int16_t, BoxState> boxes;
    bool stepsShown = true;
};
Opened opened;
std::initializer_list<int16_t> watchedBoxes;

void cancelReportItems(WindowRef dialog, uint16_t number) {
    if (number < lineReportItemsDialog || number > seepageReportItemsDialog) return;
    pumpProgramFor(20);
    opened.number = number;
    opened.boxes = boxesOf(dialog, watchedBoxes);
    opened.stepsShown = isDialogItemVisible(dialog, reportSelectedStepsBox);
    saveScreenshot(dialog, ("text-output-items-" + std::to_string(number)).c_str());
    pressDialogItem(dialog, itemCancel);
}

class ReportItemDialogsWindow : public ViewFixture {
protected:
    // File > Export... is offered for a staged model.
    const char* startedModel() const override { return "two-surfaces-staged.mtr"; }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ViewFixture::TearDown();
    }
};

TEST_F(ReportItemDialogsWindow, ExportAsTextOpensTheKindsDialogAndCancelWritesNoFile) {
    const struct {
        const char* name;
        int16_t structural, field;
        uint16_t dialog;
        std::initializer_list<int16_t> boxes;
        std::map<int16_t, BoxState> expected;
    } cases[] = {
        {"frame", elementFrame2d, kindNone, lineReportItemsDialog,
         {lineReactionsBox, lineDisplacementsBox, lineMemberForcesBox, lineVelocitiesBox},
         {{lineReactionsBox, {true, false}}, {lineDisplacementsBox, {true, false}}, {lineMemberForcesBox, {true, false}},
          {lineVelocitiesBox, {true, true}}}},
        {"heat", kindNone, elementPlaneHeat, heatReportItemsDialog, {reportInputDataBox, fieldValueBox, fieldFluxBox},
         {{reportInputDataBox, {true, false}}, {fieldValueBox, {false, true}}, {fieldFluxBox, {false, true}}}},
        {"seepage", kindNone, elementPlaneSeepage, seepageReportItemsDialog,
         {reportInputDataBox, fieldValueBox, fieldPorePressureBox},
         {{reportInputDataBox, {true, false}}, {fieldValueBox, {false, true}}, {fieldPorePressureBox, {false, true}}}},
    };
    setModalDialogObserver(cancelReportItems);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useKinds(c.structural, c.field);
        analysisSetup.solutionState = 0;
        opened = Opened{};
        watchedBoxes = c.boxes;
        const std::string target = testSettingsFolder() + "/report-" + c.name + ".txt";
        std::filesystem::remove(target);
        {
            AnsweredMessageBoxes boxes(answerOk);
            FileDialogTypeChoice type(2);
            FileDialogTyping typing(target);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
            const bool seen = pumpProgramUntil([] { return opened.number != 0; }, 15000);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
            ASSERT_TRUE(seen);
            EXPECT_TRUE(type.chosen());
            EXPECT_TRUE(typing.typed());
        }
        pumpProgramFor(100);
        EXPECT_EQ(opened.number, c.dialog);
        EXPECT_EQ(opened.boxes, c.expected);
        // The model is staged: the line dialog offers the steps, the field ones only for
        // transient runs.
        EXPECT_EQ(opened.stepsShown, c.dialog == lineReportItemsDialog);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// File > Save As Text > Input & Output asks with the dialog of the analysis kind, as
// Export's text type does: 141 for a frame, 143 for heat, 144 for seepage, 142 for a
// plane stress continuum; each opens on its input data, and Cancel leaves no file.
TEST_F(ReportItemDialogsWindow, SaveAsTextAsksWithTheDialogOfTheAnalysisKind) {
    constexpr uint16_t continuumDialog = 142;
    constexpr int16_t continuumInputDataBox = 3;
    const struct {
        const char* name;
        int16_t structural, field;
        uint16_t dialog;
        int16_t inputDataBox;
    } cases[] = {
        {"frame", elementFrame2d, kindNone, lineReportItemsDialog, reportInputDataBox},
        {"heat", kindNone, elementPlaneHeat, heatReportItemsDialog, reportInputDataBox},
        {"seepage", kindNone, elementPlaneSeepage, seepageReportItemsDialog, reportInputDataBox},
        {"plane stress", elementPlaneStress, kindNone, continuumDialog, continuumInputDataBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useKinds(c.structural, c.field);
        analysisSetup.solutionState = 0;
        ReportOptions = ReportOptionsRecord{};
        opened = Opened{};
        watchedBoxes = {c.inputDataBox};
        const std::string target = testSettingsFolder() + "/saved-report-" + c.name + ".txt";
        std::filesystem::remove(target);
        std::vector<std::string> shown;
        const std::string text = saveAsTextFromMenu(target, cancelReportItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        EXPECT_EQ(opened.number, c.dialog);
        EXPECT_EQ(opened.boxes[c.inputDataBox], (BoxState{true, false}));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// Cancel in the continuum "Text Output Items" writes no file, and the switches keep what
// the user toggled there, as in the other kinds' dialogs: the next opening shows "No
// heading" and "One file for each step" so, while "Selected objects only" starts off again.
struct ChoiceRound {
    std::vector<int16_t> ticked, cleared;
    int16_t end;
};
ChoiceRound choiceRound;
struct ChoicesSeen {
    bool seen = false, noHeading = false, selectedObjects = false, oneFilePerStep = false;
};
ChoicesSeen choicesSeen;
constexpr int16_t continuumNoHeadingBox = 18, continuumSelectedObjectsBox = 19;

void toggleChoices(WindowRef dialog, uint16_t number) {
    if (number != 142) return;
    pumpProgramFor(20);
    choicesSeen = {true, isCheckBoxChecked(dialog, continuumNoHeadingBox),
                   isCheckBoxChecked(dialog, continuumSelectedObjectsBox),
                   isCheckBoxChecked(dialog, reportOneFilePerStepBox)};
    saveScreenshot(dialog, "text-output-items-142-choices");
    answerTextOutputItems(dialog, choiceRound.ticked, choiceRound.cleared, choiceRound.end);
}

TEST_F(ReportItemDialogsWindow, CancelInTheContinuumItemsWritesNoFileAndKeepsWhatWasToggled) {
    useKinds(elementPlaneStress, kindNone);
    ASSERT_TRUE(analysisSettings.staged);
    analysisSetup.solutionState = 0;
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    const uint8_t oneFileBefore = multiStepSelection().singleFileForAllSteps;
    // The box shows one file for each step, stored inverted.
    const bool oneFileShown = oneFileBefore == 0;
    auto target = [](int round) {
        const std::string path = testSettingsFolder() + "/report-choices-" + std::to_string(round) + ".txt";
        std::filesystem::remove(path);
        return path;
    };
    std::vector<std::string> shown;

    choiceRound = {{continuumNoHeadingBox, continuumSelectedObjectsBox}, {}, itemCancel};
    (oneFileShown ? choiceRound.cleared : choiceRound.ticked).push_back(reportOneFilePerStepBox);
    choicesSeen = {};
    EXPECT_TRUE(saveAsTextFromMenu(target(1), toggleChoices, &shown).empty());
    for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
    ASSERT_TRUE(choicesSeen.seen);
    EXPECT_FALSE(choicesSeen.noHeading);
    EXPECT_FALSE(choicesSeen.selectedObjects);
    EXPECT_EQ(choicesSeen.oneFilePerStep, oneFileShown);
    EXPECT_EQ(ReportOptions.reportNoHeading, 1);
    EXPECT_EQ(ReportOptions.reportSelectedObjectsOnly, 1);
    EXPECT_NE(multiStepSelection().singleFileForAllSteps, oneFileBefore);
    EXPECT_FALSE(std::filesystem::exists(testSettingsFolder() + "/report-choices-1.txt"));

    // Opened again, the boxes show what was toggled before Cancel, but for the selected
    // objects, which each opening turns off.
    choiceRound = {{}, {}, itemCancel};
    choicesSeen = {};
    EXPECT_TRUE(saveAsTextFromMenu(target(2), toggleChoices, &shown).empty());
    ASSERT_TRUE(choicesSeen.seen);
    EXPECT_TRUE(choicesSeen.noHeading);
    EXPECT_FALSE(choicesSeen.selectedObjects);
    EXPECT_EQ(choicesSeen.oneFilePerStep, !oneFileShown);
    EXPECT_FALSE(std::filesystem::exists(testSettingsFolder() + "/report-choices-2.txt"));
    multiStepSelection().singleFileForAllSteps = oneFileBefore;
    ReportOptions = ReportOptionsRecord{};
}

// "More" and "Selected step(s)" of dialog 141 hand the choice to "Multi-step Selection"
// and show what it took: "All steps" clears the box, "Current step" ticks it again.
struct StepRound {
    int16_t press, radio;
    bool ticked;
    int16_t mode;
};
std::vector<StepRound> stepRounds;
struct StepSeen {
    bool ticked;
    int16_t mode;
    bool rangeDialogShown;
};
std::vector<StepSeen> stepSeen;
bool rangeShown = false;
int16_t rangeRadio = 0;
uint16_t stepsDialog = 0;

void answerStepDialogs(WindowRef dialog, uint16_t number) {
    if (number == 855) {
        rangeShown = true;
        pressDialogItem(dialog, rangeRadio);
        saveScreenshot(dialog, "text-output-items-step-selection");
        pressDialogItem(dialog, itemOk);
        return;
    }
    if (number != lineReportItemsDialog) return;
    stepsDialog = number;
    for (const StepRound& r : stepRounds) {
        rangeShown = false;
        rangeRadio = r.radio;
        pressDialogItem(dialog, r.press);
        pumpProgramUntil([] { return rangeShown; }, 10000);
        stepSeen.push_back({isCheckBoxChecked(dialog, reportSelectedStepsBox), ReportOptions.reportStepSelection.mode,
                            rangeShown});
    }
    pressDialogItem(dialog, itemCancel);
}

TEST_F(ReportItemDialogsWindow, TheStepButtonsTakeTheChoiceOfMultiStepSelection) {
    useKinds(elementFrame2d, kindNone);
    ASSERT_TRUE(analysisSettings.staged);
    constexpr int16_t allStepsRadio = 3, currentStepRadio = 4;
    stepRounds = {{reportStepRangeButton, allStepsRadio, false, 0}, {reportSelectedStepsBox, currentStepRadio, true, 1}};
    stepSeen.clear();
    stepsDialog = 0;
    setModalDialogObserver(answerStepDialogs);
    const std::string target = testSettingsFolder() + "/report-steps.txt";
    std::filesystem::remove(target);
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTypeChoice type(2);
        FileDialogTyping typing(target);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
        ASSERT_TRUE(pumpProgramUntil([] { return stepSeen.size() == stepRounds.size(); }, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    pumpProgramFor(100);
    EXPECT_EQ(stepsDialog, lineReportItemsDialog);
    for (size_t i = 0; i < stepRounds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(stepSeen[i].rangeDialogShown);
        EXPECT_EQ(stepSeen[i].ticked, stepRounds[i].ticked);
        EXPECT_EQ(stepSeen[i].mode, stepRounds[i].mode);
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
