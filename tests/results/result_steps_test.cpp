// Browsing stored result steps. A thick elastic cylinder under a bore pressure is
// solved from the Solve menu in four load increments, each kept; increments are then
// picked through the nonlinear-step choices of the menu dispatcher and their number
// dialog, and a contour is drawn on the scale of all steps. The browse range and the
// not-converged flag are tables.
#include <gtest/gtest.h>

#include "analysis/analysis_options.h"
#include "analysis/solve_command.h"
#include "analysis/solver_status.h"
#include "attributes/element_types.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "graphics/render_switches.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, nu = 0.3, p = 10.0, a = 1.0, b = 2.0;

// Lame, plane strain: the bore's radial displacement under the full pressure.
double lameBore() { return (1 + nu) * p * a / (E * (b * b - a * a)) * ((1 - 2 * nu) * a * a + b * b); }

// What the test types into the dialogs it meets.
std::vector<std::string> typedNumbers;
std::string contourItem = "Normal Stress X";

void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions) {
        clickDialogButton(getDialogItem(dialog, 24));   // keep every increment
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else if (number == 851) {
        if (typedNumbers.empty()) clickDialogButton(getDialogItem(dialog, itemCancel));
        for (const std::string& text : typedNumbers) {
            setControlText(dialog, 3, text.c_str());
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(20);   // the refusal's notice comes and goes before the next number
        }
        typedNumbers.clear();
    } else if (number == 650) {
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (contourItem == text) {
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16),
                            (intptr_t)items);
            }
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else {
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

class ElasticIncrements : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 20;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;   // the options dialog ticks it
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        useKind(elementAxisymmetric);
        PropertySet* set = material(elementAxisymmetric, E, nu);
        set->materialModel = materialLinearElastic;
        ring = quadraticMesh(set, a, b, 0.0, 0.1, 12, 1);
        BoundarySet* ends = support(2);
        for (Node* n : ring.row(0)) n->boundarySet = ends;
        for (Node* n : ring.row(2)) n->boundarySet = ends;
        load(loadUniform, loadNormalToCurve, -p, loadObjectCurves, {edge(ring.column(0), 3)});
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    QuadraticMesh ring;
};

class BrowsingSteps : public InRunningFrame<ElasticIncrements> {
protected:
    void SetUp() override {
        InRunningFrame<ElasticIncrements>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialogs);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        ASSERT_EQ(solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 4);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        MultiStepOptions.consistentScale = 0;
        InRunningFrame<ElasticIncrements>::TearDown();
    }
    // The nonlinear-step menu keeps no items of its own; its choices arrive through the
    // dispatcher with the 1-based item.
    static void chooseStep(int16_t item) {
        dispatchMenuCommand(menuIncrementSelection, item, 0);
        pumpFor(30);
    }
    double bore() const { return nodeValues(resultNodalValues, ring.at(0, 1), 2)[0]; }
};

TEST_F(BrowsingSteps, TheStepChoicesAndTheNumberDialogLoadTheChosenIncrement) {
    // After the run the last increment is shown, at the full load.
    EXPECT_EQ(CurrentResultStep.loadIncrement, 3);
    chooseStep(4);   // the first increment, listed last
    EXPECT_EQ(CurrentResultStep.loadIncrement, 0);
    EXPECT_EQ(CurrentResultStep.loadedRecord, 0);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 0.25, 1e-12);
    // Each kept increment holds the change of its quarter of the load.
    EXPECT_NEAR(bore(), 0.25 * lameBore(), 0.01 * 0.25 * lameBore());

    // The number dialog refuses 9 of 4 steps, then takes 2.
    AnsweredMessageBoxes boxes(answerOk);
    typedNumbers = {"9", "2"};
    chooseStep(21);   // asks for the number
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number is out of range!");
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 0.5, 1e-12);
    // Item 1 is the last stored increment.
    chooseStep(1);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 3);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 1.0, 1e-12);
    EXPECT_EQ(CurrentResultStep.notConverged, 0);
    typedNumbers = {"2"};
    chooseStep(21);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);

    // Cancel leaves the step.
    chooseStep(21);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);
    saveScreenshot(mainFrameWindow, "result-steps-chosen-increment");
}

TEST_F(BrowsingSteps, AConsistentScaleSpansTheExtremesOfEveryStep) {
    chooseStep(4);   // the first increment
    ASSERT_EQ(CurrentResultStep.loadIncrement, 0);
    updateMenuStates();
    {
        // Curve and section plots come after a contour, and never on a planar model.
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Curve Plot..."));
        pumpFor(30);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Section Plot..."));
        pumpFor(30);
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].text, "Do \"Contour...\" command before curve plotting!");
        EXPECT_EQ(boxes.boxes()[1].text, "This function is not applicable to this planar model!");
    }
    double ownMin = ContourLevels.valueMin, ownMax = ContourLevels.valueMax;
    // The bore carries the radial stress -p times the load factor.
    EXPECT_NEAR(ownMin, -0.25 * p, 0.05 * 0.25 * p);

    MultiStepOptions.consistentScale = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    // Stresses are totals, so the last increment holds the extremes: four times the first's.
    EXPECT_NEAR(ContourLevels.valueMin, 4 * ownMin, 1e-6 * p);
    EXPECT_NEAR(ContourLevels.valueMax, 4 * ownMax, 1e-6 * p);
    EXPECT_NEAR(ContourLevels.levels[0], ContourLevels.valueMin, 1e-12 * p);
    // The shown values are still the first increment's.
    EXPECT_EQ(CurrentResultStep.loadIncrement, 0);
    double shownMin = 1e30;
    for (int32_t i = 0; i < contourValueCount; ++i) shownMin = std::min(shownMin, contourValues[i]);
    EXPECT_NEAR(shownMin, ownMin, 1e-12 * p);
    saveScreenshot(mainFrameWindow, "result-steps-consistent-scale");
}

// The not-converged flag follows the load factor of the last completed increment only.
TEST_F(BrowsingSteps, OnlyAShortLastIncrementIsNotConverged) {
    ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
    struct Row {
        int32_t record;
        double factor;
        uint8_t notConverged;
    } rows[] = {{3, 0.9999, 0}, {3, 0.99989, 1}, {2, 0.5, 0}, {3, 1.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        double kept = list.factors[row.record];
        list.factors[row.record] = row.factor;
        ASSERT_TRUE(loadIncrementResults(row.record));
        EXPECT_EQ(CurrentResultStep.notConverged, row.notConverged);
        EXPECT_EQ(CurrentResultStep.loadFactor, row.factor);
        list.factors[row.record] = kept;
    }
    // A record the file does not hold is refused and the loaded one stays.
    int32_t offset = list.offsets[1];
    list.offsets[1] = 1 << 30;
    EXPECT_FALSE(loadIncrementResults(1));
    EXPECT_EQ(CurrentResultStep.loadedRecord, 3);
    list.offsets[1] = offset;
}

class StepRanges : public ::testing::Test {
protected:
    void TearDown() override {
        for (ResultStepList& list : resultArea.resultStepCatalogue) {
            list.nested = nullptr;
            resizeResultStepList(&list, 0);
        }
        resetStepBrowseRange();
        productVariant = 0;
    }
};

TEST_F(StepRanges, RequestedRangesAreClampedToTheStoredRecords) {
    ResultStepList& increments = resultArea.resultStepCatalogue[nonlinearStepList];
    resizeResultStepList(&increments, 10);
    increments.position = 8;   // completed
    struct Row {
        uint8_t all;
        int32_t first, end, wantFirst, wantEnd;
    } rows[] = {
        {1, -1, -1, 0, 8},   // all: the completed increments
        {0, 5, 3, 5, 6},     // first after end: the single record
        {0, 2, 40, 2, 10},   // beyond the stored records: every stored one
        {0, -3, 4, 0, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        StepBrowseRange.browseAll = row.all;
        StepBrowseRange.requestedFirst = row.first;
        StepBrowseRange.requestedEnd = row.end;
        setStepBrowseRange(browseMaterialIncrements);
        EXPECT_EQ(StepBrowseRange.first, row.wantFirst);
        EXPECT_EQ(StepBrowseRange.end, row.wantEnd);
        EXPECT_EQ(StepBrowseRange.positionCount, row.wantEnd - row.wantFirst);
    }
}

TEST_F(StepRanges, StagesWithStepsFlattenTheirPositions) {
    ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    resizeResultStepList(&stages, 3);
    stages.position = 3;
    ResultStepList steps[3] = {};
    int32_t counts[3] = {3, 0, 4};
    for (int i = 0; i < 3; ++i) steps[i].position = counts[i];
    stages.nested = steps;
    setStepBrowseRange(browseStageSteps);
    EXPECT_EQ(StepBrowseRange.positionCount, 7);
    EXPECT_EQ(std::vector<int32_t>(StepBrowseRange.stageFirstPosition, StepBrowseRange.stageFirstPosition + 3),
              (std::vector<int32_t>{0, 3, 3}));
}

TEST_F(StepRanges, TheGeotechnicalVariantShowsStoredNumbersUnchanged) {
    ResultStepList& transient = resultArea.resultStepCatalogue[transientStepList];
    resizeResultStepList(&transient, 2);
    transient.stepNumbers[0] = 0;
    transient.stepNumbers[1] = 5;
    productVariant = 0;
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 0), 1);
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 1), 6);
    EXPECT_EQ(shownStepNumber(browseMaterialIncrements, 2), 3);
    productVariant = 3;
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 0), 0);
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 1), 5);
}

}  // namespace

namespace {

class FactorCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        kept = analysisSettings;
        keptReduction = strengthReductionFactor;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
    }
    void TearDown() override {
        analysisSettings = kept;
        strengthReductionFactor = keptReduction;
        CurrentResultStep.notConverged = 0;
        CurrentResultStep.loadFactor = 1.0;
    }
    AnalysisSettings kept;
    double keptReduction = 1.0;
};

TEST_F(FactorCaptions, TheFactorFollowsTheSearchAndTheStepsConvergence) {
    struct Row {
        uint8_t nonlinear, method, safety, failure, notConverged;
        double factor;
        const char* text;   // empty: none written
        bool red;
    } rows[] = {
        {0, 1, 1, 0, 0, 0.5, "", false},
        {1, 0, 1, 0, 0, 1.25, "(SAFETY FACTOR=1.250)", true},
        {1, 0, 1, 0, 0, 0.8, "", false},
        {1, 0, 0, 1, 0, 0.8, "(SAFETY FACTOR=0.800)", true},
        {1, 0, 0, 1, 0, 1.2, "", false},
        {1, 1, 1, 0, 0, 0.5, "(LOAD FACTOR=0.500)", false},
        {1, 1, 0, 0, 0, 0.5, "", false},
        {1, 1, 0, 1, 1, 0.85, "(FAILURE FACTOR=0.850)", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        analysisSettings.materialNonlinear = row.nonlinear;
        analysisSettings.factorMethod = row.method;
        analysisSettings.safetyFactorAnalysis = row.safety;
        analysisSettings.failureFactorAnalysis = row.failure;
        CurrentResultStep.notConverged = row.notConverged;
        CurrentResultStep.loadFactor = row.factor;
        strengthReductionFactor = row.factor;
        char text[64];
        bool red = false;
        EXPECT_EQ(formatFactorCaption(text, sizeof text, &red), row.text[0] != 0);
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(red, row.red);
    }
}

}  // namespace
