// A consolidating column of two stages solved from the Solve menu, the "Seepage-Stress
// Coupled Analysis Options" answered with constant steps for every stage: stage 1 carries
// q1 until drained, stage 2 adds q2 on the same top. Drained top, impervious base, held
// sideways, E = 1000, Poisson's ratio 0 (M = E), k = 0.01, gamma_w = 10: cv = 1, so Tv
// is the time since the stage began.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/stage_run_table.h"
#include "model/result_area_writer.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/memory_blocks.h"
#include "platform/window_system.h"
#include "results/multi_step_view.h"
#include "results/clip_section_diagram.h"
#include "results/clipping_plane.h"
#include "graphics/rendering/render_switches.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "shell/menu_table.h"
#include "results/contours_animation.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/analysis/step_table_script.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double modulus = 1000.0, permeability = 0.01, fluidWeight = 10.0, height = 1.0, q1 = 10.0, q2 = 6.0;
constexpr int cells = 40, stepsPerStage = 40;

class StagedConsolidation : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        analysisSettings.staged = 0;
        analysisSettings.transient = 0;
        squareTimeOption = 0;
        analysisSettings.coupled = 0;
        coupledRun = 0;
        unitWeightOfFluid = 9.8;
        InRunningFrame<FieldModel>::TearDown();
    }

    // The column's halves as two meshes under their weight, the mid-height drained like the
    // top; stage 1 holds both, stage 2 the lower half only.
    void stageTheUpperHalfsRemoval() {
        std::vector<Element*> lowerHalf(g.elements.begin(), g.elements.begin() + cells / 2),
            upperHalf(g.elements.begin() + cells / 2, g.elements.end());
        SurfaceMesh* lower = g.mesh;
        releaseBlock(lower->elements);
        releaseBlock(lower->nodes);
        fillMesh(lower, lowerHalf);
        SurfaceMesh* upper = surfaceOf(upperHalf);
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {lower, upper})->stageIndex = 0;
        FieldConditionSet* drained = g.node(0, 2 * cells)->fieldSetC;
        ASSERT_NE(drained, nullptr);
        for (int i = 0; i < 3; ++i)
            if (Node* n = g.node(i, cells)) n->fieldSetC = drained;
        for (int16_t k = 0; k < 2; ++k) {
            Stage* s = stageTables.stageTable[k];
            std::vector<SurfaceMesh*> meshes = k == 0 ? std::vector<SurfaceMesh*>{lower, upper} : std::vector<SurfaceMesh*>{lower};
            ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
            for (size_t m = 0; m < meshes.size(); ++m) s->surfaceMeshes[m] = meshes[m];
            s->surfaceMeshCount = (int32_t)meshes.size();
            s->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
    }

    Grid g;
    int32_t topIndex = -1, baseIndex = -1;
    void buildColumn() {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        g = consolidationColumn(cells, 0.1, height, modulus, permeability, fluidWeight, q1);
        LoadSet* first = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
        first->stageIndex = 0;
        Curve* top = static_cast<Curve*>(first->objects[0]);
        LoadSet* second = load(loadUniform, loadDirectionY, -q2, loadObjectCurves, {top});
        second->stageIndex = 1;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = g.mesh;
            s->surfaceMeshCount = 1;
            ensureStageCurveCapacity(s, 1);
            s->curves[0] = top;
            s->curveCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        takeColumnNodeIndices();
        setVariableStepProcessing(false);
        saveModel();
    }

    // The table places of the column's top and base, kept in topIndex and baseIndex, and
    // of its middle, returned.
    int32_t takeColumnNodeIndices() {
        int32_t midIndex = -1;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            if (modelTables.nodeTable[k] == g.node(0, 2 * cells)) topIndex = k;
            if (modelTables.nodeTable[k] == g.node(0, 0)) baseIndex = k;
            if (modelTables.nodeTable[k] == g.node(0, cells)) midIndex = k;
        }
        return midIndex;
    }

    const char* outputInterval = "1";   // every how many time steps results are stored

    // Solve, 832 answered: 40 steps a stage from dt0 = 0.001 growing by 1.2, each stored;
    // one session, or the session from "From" (counted from 1).
    void chooseSolve(const char* from = nullptr, std::vector<std::string>* notices = nullptr) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [from, interval = outputInterval](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, stagedSeepageStressOptions);
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, std::to_string(stepsPerStage).c_str());
            type(dialog, fieldInitialStep, "0.001");
            type(dialog, fieldIncrementFactor, "1.2");
            type(dialog, coupledCouplingInterval, interval);
            if (from) {
                click(dialog, sequentialMultipleSessions);
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, from));
                type(dialog, fieldEndStep, "2");
            }
            saveScreenshot(dialog, from ? "staged-consolidation-second-session" : "staged-consolidation-run");
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions}));
        for (const RecordedBox& box : boxes.boxes()) {
            if (notices) notices->push_back(box.text);
            else ADD_FAILURE() << "unexpected box: " << box.text;
        }
    }

    // Solve, 832 answered as above, as a first session that ends with stage 1.
    void solveFirstStageOnly() {
        setModalDialogObserver(answerDialog);
        openedDialogs.clear();
        dialogScript = [interval = outputInterval](WindowRef dialog, uint16_t) {
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, std::to_string(stepsPerStage).c_str());
            type(dialog, fieldInitialStep, "0.001");
            type(dialog, fieldIncrementFactor, "1.2");
            type(dialog, coupledCouplingInterval, interval);
            click(dialog, sequentialMultipleSessions);
            type(dialog, fieldEndStep, "1");
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_TRUE(boxes.boxes().empty());
    }

    // Settlement of the top and excess pore pressure of the base at stored step k.
    std::pair<double, double> topAndBase(int32_t k) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadStoredStagedStep(k)) << k;
        // By table position: a model opened again has nodes of its own.
        double settlement = -nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 3)[1];
        double pressure = std::fabs(nodeValues(resultNodalValues, modelTables.nodeTable[baseIndex], 3)[2]);
        return {settlement, pressure};
    }

    // Settlement of the top at each stored step, and that step's time, stage by stage.
    std::vector<std::pair<double, double>> settlementsAndTimes() {
        std::vector<std::pair<double, double>> run;
        const FlatStagedSteps steps = flatStagedSteps();
        AnsweredMessageBoxes boxes(answerOk);
        for (int32_t k = 0; k < steps.count; ++k) {
            EXPECT_TRUE(loadStoredStagedStep(k)) << k;
            run.emplace_back(-nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 3)[1], steps.stepValues[k]);
        }
        return run;
    }
};

// Stage 1 drains under q1 to q1 H / M; stage 2's load meets an undrained column (the base
// pressure q2 at its first step), its settlement from the end of stage 1 follows Terzaghi's
// degree of consolidation for q2 alone, and ends at (q1 + q2) H / M.
TEST_F(StagedConsolidation, TheSecondStagesLoadConsolidatesFromTheFirstStagesEnd) {
    buildColumn();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    for (int32_t k = 0; k < list.count; ++k) EXPECT_EQ(list.stepNumbers[k], k / stepsPerStage) << k;
    const double end1 = q1 * height / modulus, rise2 = q2 * height / modulus;
    auto [settled1, drained1] = topAndBase(stepsPerStage - 1);
    EXPECT_NEAR(settled1, end1, 0.005 * end1);
    EXPECT_LT(drained1, 0.005 * q1);
    const double stageStart = list.stepValues[stepsPerStage - 1];
    auto [justLoaded, undrained] = topAndBase(stepsPerStage);
    EXPECT_NEAR(undrained, q2, 0.01 * q2);
    EXPECT_NEAR(list.stepValues[stepsPerStage] - stageStart, 0.001, 1e-12);
    // Two times of the second stage near Tv = 0.2 and 0.5.
    for (double wanted : {0.2, 0.5}) {
        int32_t best = stepsPerStage;
        for (int32_t k = stepsPerStage; k < list.count; ++k)
            if (std::fabs(list.stepValues[k] - stageStart - wanted) < std::fabs(list.stepValues[best] - stageStart - wanted))
                best = k;
        double Tv = list.stepValues[best] - stageStart;
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        EXPECT_NEAR((topAndBase(best).first - settled1) / rise2, degreeOfConsolidation(Tv), 0.01);
    }
    EXPECT_GT(list.stepValues[list.count - 1] - stageStart, 5.0);
    EXPECT_NEAR(topAndBase(list.count - 1).first, end1 + rise2, 0.005 * (end1 + rise2));
    EXPECT_LT(justLoaded - settled1, 0.05 * rise2);
}

// Results stored every third time step: stage 1 keeps time steps 1, 4, ..., 40. In the
// Multi-step View the field of the step within the stage takes a time-step number: the
// stored step at or before it is shown, and the top's settlement is Terzaghi's U(Tv) q1 H
// / M at that step's time; numbers past the stage's last step or below 1 are refused.
TEST_F(StagedConsolidation, TheStageStepFieldShowsTheStoredStepAtOrBeforeTheTypedTimeStep) {
    buildColumn();
    outputInterval = "3";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList* sub = findStageSubSteps(0);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->position, 14);
    for (int32_t t = 0; t < sub->position; ++t) EXPECT_EQ(sub->stepNumbers[t], 3 * t);

    enableMenusForModel(true);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    ASSERT_EQ(StepBrowseRange.position, 0);
    const double end1 = q1 * height / modulus;
    struct Case {
        const char* typed;
        int16_t step;          // the stored step shown
        const char* field;     // what the field holds then
        const char* notice;
    } cases[] = {
        {"27", 8, "27", nullptr},   // time step 27 lies between the stored 25 and 28
        {"40", 13, "40", nullptr},
        {"41", 13, "40", "Time step should not exceed the total number of time steps(40)!"},
        {"0", 0, "1", "Time step should be greater than 0!"},
        {"19", 6, "19", nullptr},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The number is taken on Return.
        ASSERT_TRUE(replaceDialogFieldText(multiStepViewWindow, 13, c.typed));
        PixelRect field;
        getDialogItemScreenRect(multiStepViewWindow, 13, &field);
        pressKeyInField(field, vkReturn);
        pumpFor(200);
        std::vector<std::string> notices;
        for (size_t k = seen; k < boxes.boxes().size(); ++k) notices.push_back(boxes.boxes()[k].text);
        seen = boxes.boxes().size();
        EXPECT_EQ(notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        EXPECT_EQ(CurrentResultStep.stageStep, c.step);
        EXPECT_EQ(textOf(multiStepViewWindow, 13), c.field);
        char time[48];
        std::snprintf(time, sizeof time, "Time=%g", sub->stepValues[c.step]);
        EXPECT_EQ(textOf(multiStepViewWindow, 17), time);
        const double Tv = sub->stepValues[c.step];
        const double settlement = -nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 3)[1];
        EXPECT_NEAR(settlement / end1, degreeOfConsolidation(Tv), 0.01) << "Tv = " << Tv;
    }

    // The list offers the two stages; in stage 2 time step 26 shows its stored 25, where
    // q2 has consolidated by U(Tv) from the end of stage 1.
    WindowRef stageList = getDialogItem(multiStepViewWindow, 4);
    ASSERT_EQ(getControlStringCount(stageList), 2);
    char entry[128];
    getControlString(stageList, 1, entry, sizeof entry);
    ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry));
    pumpFor(100);
    ASSERT_EQ(StepBrowseRange.position, 1);
    EXPECT_EQ(CurrentResultStep.stage, 1);
    EXPECT_EQ(textOf(multiStepViewWindow, 3), "2");
    const ResultStepList* second = findStageSubSteps(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->position, 14);
    ASSERT_TRUE(replaceDialogFieldText(multiStepViewWindow, 13, "26"));
    PixelRect field;
    getDialogItemScreenRect(multiStepViewWindow, 13, &field);
    pressKeyInField(field, vkReturn);
    pumpFor(200);
    EXPECT_EQ(CurrentResultStep.stage, 1);
    EXPECT_EQ(CurrentResultStep.stageStep, 8);
    const double Tv = second->stepValues[8] - sub->stepValues[sub->position - 1];
    const double rise2 = q2 * height / modulus;
    const double settlement = -nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 3)[1];
    EXPECT_NEAR((settlement - end1) / rise2, degreeOfConsolidation(Tv), 0.01) << "Tv = " << Tv;
    for (const RecordedBox& box : std::vector<RecordedBox>(boxes.boxes().begin() + (long)seen, boxes.boxes().end()))
        ADD_FAILURE() << "unexpected box: " << box.text;
    saveScreenshot(multiStepViewWindow, "staged-consolidation-stage-step-field");
}

// Results every third of 40 time steps: each stage plans the time steps 0, 3, ..., 36
// and 39, and the stage catalogue read back from the file holds one entry per stage.
constexpr int32_t plannedPerStage = 14;

// The stage catalogue as the model file holds it: an entry per stage naming its first
// stored step, under it the planned time steps, all committed, each at its own place.
// The top settles by Terzaghi's U(Tv) q1 H / M in stage 1, and from its end by U(Tv)
// q2 H / M in stage 2 (Tv the time since the stage began, cv = 1).
void expectStagesKeptWithTheirSteps(int32_t stages) {
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(list.count, stages);
    ASSERT_EQ(list.position, stages);
    ASSERT_NE(list.nested, nullptr);
    std::vector<int32_t> places;
    for (int32_t s = 0; s < stages; ++s) {
        SCOPED_TRACE(testing::Message() << "stage " << s + 1);
        const ResultStepList& sub = list.nested[s];
        EXPECT_EQ(list.stepNumbers[s], s);
        ASSERT_EQ(sub.count, plannedPerStage);
        EXPECT_EQ(sub.position, plannedPerStage);
        for (int32_t k = 0; k < plannedPerStage; ++k) {
            EXPECT_EQ(sub.stepNumbers[k], k == plannedPerStage - 1 ? stepsPerStage - 1 : 3 * k) << k;
            EXPECT_GT(sub.offsets[k], 0) << k;
            places.push_back(sub.offsets[k]);
        }
        EXPECT_EQ(list.offsets[s], sub.offsets[0]);
        EXPECT_EQ(list.stepValues[s], sub.stepValues[0]);
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end()) << "two steps at one place";
}

void expectTerzaghiSettlements(const std::vector<std::pair<double, double>>& run) {
    ASSERT_EQ(run.size(), (size_t)(2 * plannedPerStage));
    const double end1 = q1 * height / modulus, rise2 = q2 * height / modulus;
    const double t1 = run[plannedPerStage - 1].second, settled1 = run[plannedPerStage - 1].first;
    for (size_t k = 0; k < run.size(); ++k) {
        const bool first = k < (size_t)plannedPerStage;
        const double Tv = first ? run[k].second : run[k].second - t1;
        const double U = first ? run[k].first / end1 : (run[k].first - settled1) / rise2;
        EXPECT_NEAR(U, degreeOfConsolidation(Tv), 0.01) << "step " << k << ", Tv = " << Tv;
    }
}

// The catalogue index the run's end record keeps: magic, version, node and element
// counts and the two stage ids come before it.
int32_t storedCatalogueIndex(const std::string& file) {
    const int32_t record = stageTables.stageRunTable.entries[stageTables.stageRunTable.stageRunCount - 1].recordOffset;
    int32_t index = -1;
    FILE* f = fopen(file.c_str(), "rb");
    if (!f) return -1;
    if (record <= 0 || fseek(f, record + 20, SEEK_SET) != 0 || fread(&index, 4, 1, f) != 1) index = -1;
    fclose(f);
    return index;
}

// The catalogue as builds before this one wrote it: every stored step an entry under its
// stage's number, the stage's own list at its first entry; written over the file's own.
void writeEarlierCatalogueForm(const std::string& file) {
    ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    const FlatStagedSteps steps = flatStagedSteps();
    ResultStepList earlier = {};
    resizeResultStepList(&earlier, steps.count);
    earlier.nested = allocateArray<ResultStepList>(steps.count);
    for (int32_t k = 0; k < steps.count; ++k) {
        earlier.offsets[k] = steps.offsets[(size_t)k];
        earlier.stepNumbers[k] = steps.stepNumbers[(size_t)k];
        earlier.stepValues[k] = steps.stepValues[(size_t)k];
        earlier.factors[k] = 1.0;
        if (steps.subSteps[(size_t)k] == 0) copyResultStepList(&list.nested[steps.stepNumbers[(size_t)k]], &earlier.nested[k]);
    }
    earlier.position = steps.count;
    std::swap(list, earlier);
    FILE* f = fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(writeResultArea(f));
    fclose(f);
    std::swap(list, earlier);
    resizeResultStepList(&earlier, 0);
}

// Solved from the Solve menu with results every third step, the model opened again: each
// stage keeps its planned steps and their committed count, and the steps settle as
// Terzaghi's degree of consolidation says.
TEST_F(StagedConsolidation, EachStageKeepsItsPlannedStepsAndTheirCommittedCountInTheFile) {
    buildColumn();
    outputInterval = "3";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(2));
    EXPECT_EQ(storedCatalogueIndex(path()), 2) << "the end record counts the stages committed";
    expectTerzaghiSettlements(settlementsAndTimes());
    // The Multi-step View lists the two stages, each with its 14 stored steps.
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(getControlStringCount(getDialogItem(multiStepViewWindow, 4)), 2);
    EXPECT_EQ(StepBrowseRange.positionCount, 2 * plannedPerStage);
    saveScreenshot(multiStepViewWindow, "staged-consolidation-stage-catalogue");
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
}

// A session of stage 1 keeps one committed stage and says so in its end record; the model
// opened again and a session from stage 2 go on from stage 1's last step, time and values
// as the whole run has them.
TEST_F(StagedConsolidation, ASessionFromStageTwoContinuesFromTheFirstStagesLastStep) {
    buildColumn();
    outputInterval = "3";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::pair<double, double>> whole = settlementsAndTimes();

    ASSERT_NO_FATAL_FAILURE(solveFirstStageOnly());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(1));
    EXPECT_EQ(storedCatalogueIndex(path()), 1);

    chooseSolve("2");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(2));
    const std::vector<std::pair<double, double>> run = settlementsAndTimes();
    ASSERT_EQ(run.size(), whole.size());
    for (size_t k = 0; k < run.size(); ++k) {
        EXPECT_NEAR(run[k].second, whole[k].second, 1e-12) << k;
        EXPECT_NEAR(run[k].first, whole[k].first, 1e-12) << k;
    }
    expectTerzaghiSettlements(run);
}

// A file whose catalogue has the earlier form (an entry per stored step) opens with the
// stages regrouped: the same steps, the same values; its session of stage 1, whose end
// record counted stored steps, is continued from stage 2 as the whole run.
TEST_F(StagedConsolidation, AnEarlierFormCatalogueIsRegroupedOnReadingAndContinued) {
    buildColumn();
    outputInterval = "3";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::pair<double, double>> whole = settlementsAndTimes();
    const FlatStagedSteps stored = flatStagedSteps();
    ASSERT_NO_FATAL_FAILURE(writeEarlierCatalogueForm(path()));
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(2));
    const FlatStagedSteps regrouped = flatStagedSteps();
    EXPECT_EQ(regrouped.offsets, stored.offsets);
    EXPECT_EQ(regrouped.timeSteps, stored.timeSteps);
    EXPECT_EQ(regrouped.stepValues, stored.stepValues);
    EXPECT_EQ(settlementsAndTimes(), whole);

    ASSERT_NO_FATAL_FAILURE(solveFirstStageOnly());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(writeEarlierCatalogueForm(path()));
    {
        // The end record of such a session counted the steps stored.
        const int32_t record =
            stageTables.stageRunTable.entries[stageTables.stageRunTable.stageRunCount - 1].recordOffset;
        FILE* f = fopen(path().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const int32_t steps = plannedPerStage;
        ASSERT_EQ(fseek(f, record + 20, SEEK_SET), 0);
        ASSERT_EQ(fwrite(&steps, 4, 1, f), 1u);
        fclose(f);
    }
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(1));
    chooseSolve("2");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::pair<double, double>> run = settlementsAndTimes();
    ASSERT_EQ(run.size(), whole.size());
    for (size_t k = 0; k < run.size(); ++k) {
        EXPECT_NEAR(run[k].second, whole[k].second, 1e-12) << k;
        EXPECT_NEAR(run[k].first, whole[k].first, 1e-12) << k;
    }
}

// "Staged Model Export" answered for a range of stages, as a staged model with its
// solved data.
const char* exportFrom = "1";
bool exportAnswered = false;
void answerStageRangeExport(WindowRef dialog, uint16_t number) {
    if (number != 161) return;
    EXPECT_TRUE(isCheckBoxChecked(dialog, 19));
    EXPECT_TRUE(isCheckBoxChecked(dialog, 20));
    typeIntoDialogItem(dialog, 16, exportFrom);
    typeIntoDialogItem(dialog, 18, "2");
    exportAnswered = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The table place of the node at these coordinates in the model open now.
int32_t nodeIndexAt(const double (&at)[3]) {
    for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
        const double* c = modelTables.nodeTable[k]->coordinates;
        if (std::fabs(c[0] - at[0]) < 1e-12 && std::fabs(c[1] - at[1]) < 1e-12 && std::fabs(c[2] - at[2]) < 1e-12) return k;
    }
    return -1;
}

// File > Export... of stages 1 to 2, and of stage 2 alone, with their solved data: the
// exported staged model opens solved, each stage with its 14 stored steps, and every step
// shows the settlement the run stored for it (Terzaghi's, checked on the whole range).
TEST_F(StagedConsolidation, AStageRangeExportCarriesEveryStoredStepOfItsStages) {
    buildColumn();
    outputInterval = "3";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::vector<std::pair<double, double>> whole = settlementsAndTimes();
    double top[3];
    std::copy(modelTables.nodeTable[topIndex]->coordinates, modelTables.nodeTable[topIndex]->coordinates + 3, top);
    for (const char* from : {"1", "2"}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        const std::string exported = folder + "/range-from-" + from + ".mtr";
        exportFrom = from;
        exportAnswered = false;
        {
            AnsweredMessageBoxes boxes(answerOk);
            setModalDialogObserver(answerStageRangeExport);
            FileDialogTyping typing(exported);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
            pumpProgramUntil([] { return exportAnswered; }, 20000);
            pumpProgramUntil([] { return false; }, 300);
            EXPECT_TRUE(typing.typed());
            setModalDialogObserver(nullptr);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_TRUE(exportAnswered);
        ASSERT_TRUE(openModelFile(exported.c_str()));
        enableMenusForModel(true);
        const int32_t stages = from[0] == '1' ? 2 : 1;
        ASSERT_EQ(stageTables.stageCount, stages);
        ASSERT_NO_FATAL_FAILURE(expectStagesKeptWithTheirSteps(stages));
        topIndex = nodeIndexAt(top);
        ASSERT_GE(topIndex, 0);
        const std::vector<std::pair<double, double>> run = settlementsAndTimes();
        ASSERT_EQ(run.size(), (size_t)(stages * plannedPerStage));
        const size_t skipped = whole.size() - run.size();
        for (size_t k = 0; k < run.size(); ++k) EXPECT_EQ(run[k].first, whole[k + skipped].first) << k;
        if (stages == 2) expectTerzaghiSettlements(run);
    }
    saveScreenshot(mainFrameWindow, "staged-consolidation-range-export");
}

// A first session of stage 1, then the model opened again and a session from stage 2:
// the second stage starts from the values and loads stored at the first's end and equals
// the whole run step by step. A stored end of another model is refused.
TEST_F(StagedConsolidation, ASecondSessionFromStageTwoEqualsTheWholeRun) {
    buildColumn();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const int32_t total = 2 * stepsPerStage;
    std::vector<std::pair<double, double>> whole;
    std::vector<double> times;
    for (int32_t k = 0; k < total; ++k) {
        whole.push_back(topAndBase(k));
        times.push_back(flatStagedSteps().stepValues[k]);
    }

    ASSERT_NO_FATAL_FAILURE(solveFirstStageOnly());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, stepsPerStage);

    // The stored end's count of values made another model's: the session is refused
    // before any step runs, and runs once mended.
    int32_t record = stageTables.stageRunTable.entries[0].recordOffset;
    ASSERT_GT(record, 0);
    const long countAt = record + 24;   // magic, version, node and element counts, stage ids, catalogue index
    int32_t kept = 0;
    auto writeCount = [&](int32_t value, bool keep) {
        FILE* file = fopen(path().c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fseek(file, countAt, SEEK_SET), 0);
        if (keep) {
            ASSERT_EQ(fread(&kept, 4, 1, file), 1u);
        }
        ASSERT_EQ(fseek(file, countAt, SEEK_SET), 0);
        ASSERT_EQ(fwrite(&value, 4, 1, file), 1u);
        fclose(file);
    };
    writeCount(3, true);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    std::vector<std::string> notices;
    chooseSolve("2", &notices);
    EXPECT_EQ(notices, (std::vector<std::string>{"Improper output in the last processing."}));
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    EXPECT_EQ(flatStagedSteps().count, stepsPerStage);

    writeCount(kept, false);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    chooseSolve("2");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, total);
    for (int32_t k = 0; k < total; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12);
        auto [settlement, pressure] = topAndBase(k);
        EXPECT_NEAR(settlement, whole[k].first, 1e-12);
        EXPECT_NEAR(pressure, whole[k].second, 1e-9);
    }
    // Each stage lists its time steps: stage 1's as the first session stored them, read
    // back from the file, stage 2's from this session.
    for (int16_t stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        const ResultStepList* sub = findStageSubSteps(stage);
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(sub->count, stepsPerStage);
        EXPECT_EQ(sub->position, stepsPerStage);
        for (int32_t t = 0; t < stepsPerStage; ++t) {
            int32_t k = stage * stepsPerStage + t;
            EXPECT_EQ(sub->stepNumbers[t], t);
            EXPECT_EQ(sub->offsets[t], list.offsets[k]);
            EXPECT_EQ(sub->stepValues[t], list.stepValues[k]);
        }
    }
}

// Stage 1 holds the lower half of the column under q1 on its top; stage 2 adds the upper
// half with q2 on the top. The base is drained throughout, the top once it is there, so
// each stage drains over a path of H / 2. The upper half's own nodes start from zero and
// its elements strain from the displacements the lower half had then: the top settles by
// Terzaghi's U(Tv) q2 H / M alone (Tv = cv t / (H / 2)^2) and the mid-height ends at
// (q1 + q2) (H / 2) / M.
TEST_F(StagedConsolidation, AnAddedLayerStrainsFromTheDisplacementsItMeets) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    stageTables.stageTable[0]->clearDisplacements = 0;
    g = consolidationColumn(cells, 0.1, height, modulus, permeability, fluidWeight, q2);
    LoadSet* onTop = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
    onTop->stageIndex = 1;
    Curve* top = static_cast<Curve*>(onTop->objects[0]);
    std::vector<Node*> middle = {g.node(0, cells), g.node(2, cells)};
    Curve* mid = edge(middle);
    load(loadUniform, loadDirectionY, -q1, loadObjectCurves, {mid})->stageIndex = 0;
    // The column's mesh keeps its lower half; the upper half is a mesh of its own.
    std::vector<Element*> lowerHalf(g.elements.begin(), g.elements.begin() + cells / 2),
        upperHalf(g.elements.begin() + cells / 2, g.elements.end());
    SurfaceMesh* lower = g.mesh;
    releaseBlock(lower->elements);
    releaseBlock(lower->nodes);
    fillMesh(lower, lowerHalf);
    SurfaceMesh* upper = surfaceOf(upperHalf);
    FieldConditionSet* drained = g.node(0, 2 * cells)->fieldSetC;
    ASSERT_NE(drained, nullptr);
    for (Node* n : g.side(0)) n->fieldSetC = drained;
    for (int16_t k = 0; k < 2; ++k) {
        Stage* s = stageTables.stageTable[k];
        std::vector<SurfaceMesh*> meshes = k == 0 ? std::vector<SurfaceMesh*>{lower} : std::vector<SurfaceMesh*>{lower, upper};
        std::vector<Curve*> curves = k == 0 ? std::vector<Curve*>{mid} : std::vector<Curve*>{mid, top};
        ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
        for (size_t m = 0; m < meshes.size(); ++m) s->surfaceMeshes[m] = meshes[m];
        s->surfaceMeshCount = (int32_t)meshes.size();
        ensureStageCurveCapacity(s, (int32_t)curves.size());
        for (size_t c = 0; c < curves.size(); ++c) s->curves[c] = curves[c];
        s->curveCount = (int32_t)curves.size();
        stageTables.currentStageIndex = k;
        stageTables.currentStage = s;
        applyStageActivation(0);
    }
    int32_t midIndex = takeColumnNodeIndices();
    setVariableStepProcessing(false);
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    auto midSettlement = [&](int32_t k) {
        EXPECT_TRUE(loadStoredStagedStep(k));
        return -nodeValues(resultNodalValues, modelTables.nodeTable[midIndex], 3)[1];
    };
    auto midPressure = [&](int32_t k) {
        EXPECT_TRUE(loadStoredStagedStep(k));
        return std::fabs(nodeValues(resultNodalValues, modelTables.nodeTable[midIndex], 3)[2]);
    };
    const double half = height / 2, stage1 = q1 * half / modulus;
    EXPECT_NEAR(midSettlement(stepsPerStage - 1), stage1, 0.005 * stage1);
    EXPECT_EQ(topAndBase(stepsPerStage - 1).first, 0.0);
    // Mid-height is farthest from both drained ends.
    EXPECT_NEAR(midPressure(stepsPerStage), q2, 0.01 * q2);
    const double stageStart = list.stepValues[stepsPerStage - 1], full = q2 * height / modulus;
    for (double wanted : {0.2 * half * half, 0.5 * half * half}) {
        int32_t best = stepsPerStage;
        for (int32_t k = stepsPerStage; k < list.count; ++k)
            if (std::fabs(list.stepValues[k] - stageStart - wanted) < std::fabs(list.stepValues[best] - stageStart - wanted))
                best = k;
        double Tv = (list.stepValues[best] - stageStart) / (half * half);
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        EXPECT_NEAR(topAndBase(best).first / full, degreeOfConsolidation(Tv), 0.01);
    }
    EXPECT_NEAR(topAndBase(list.count - 1).first, full, 0.005 * full);
    EXPECT_NEAR(midSettlement(list.count - 1), stage1 + q2 * half / modulus, 0.005 * (stage1 + q2 * half / modulus));
}

// The two stages on a column of ten unit hexahedra along X, drained at x = 0: stage 1
// carries q1, stage 2 adds q2. Its permeability makes cv t / H^2 = t, as in the plane column.
class StagedBrickConsolidation : public StagedConsolidation {
protected:
    static constexpr int layers = 11;
    void buildBrickColumn() {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        std::vector<LoadSet*> loads;
        VolumeMesh* column =
            consolidationBrickColumn(layers, modulus, permeability * layers * layers, fluidWeight, q1, &loads);
        loads[0]->stageIndex = 0;
        LoadSet* second = load(loadNodalForce, loadDirectionX, q2 / 4, loadObjectNodes, {});
        for (int32_t k = 0; k < loads[0]->objectCount; ++k) appendLoadSetObject(second, loads[0]->objects[k]);
        second->stageIndex = 1;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageVolumeMeshCapacity(s, 1);
            s->volumeMeshes[0] = column;
            s->volumeMeshCount = 1;
            s->surfaceMeshCount = s->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        setVariableStepProcessing(false);
        saveModel();
    }
    // The table places of the nodes at the node layer nearest mid-depth, x = 5.
    static std::vector<int32_t> midDepthNodes() {
        std::vector<int32_t> middle;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k]->coordinates[0] == layers / 2) middle.push_back(k);
        return middle;
    }
};

// Terzaghi's excess pore pressure at depth d below the drained top of a layer H high, a
// time factor Tv after a sudden load q: sum of 2 q / M sin(M d / H) exp(-M^2 Tv).
double terzaghiPorePressure(double q, double depthRatio, double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        const double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 * q / M * std::sin(M * depthRatio) * std::exp(-M * M * Tv);
    }
    return sum;
}

// The same two stages on a column of hexahedra: at the nodes 5 below the top the excess
// pore pressure of every stored sub-step of stage 2 is Terzaghi's for q2 at the time
// factor since the stage began (stage 1 has drained by then), within 3 % of q2 once
// Tv >= 0.02, and a stage's sub-steps are stored as such.
TEST_F(StagedBrickConsolidation, AColumnOfHexahedraConsolidatesInEachStageAsTerzaghiSays) {
    buildBrickColumn();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList* sub1 = findStageSubSteps(0);
    const ResultStepList* sub2 = findStageSubSteps(1);
    ASSERT_NE(sub1, nullptr);
    ASSERT_NE(sub2, nullptr);
    ASSERT_EQ(sub2->position, stepsPerStage);
    const std::vector<int32_t> middle = midDepthNodes();
    ASSERT_EQ(middle.size(), 4u);
    const double stageStart = sub1->stepValues[sub1->position - 1];
    int32_t checked = 0;
    AnsweredMessageBoxes boxes(answerOk);
    for (int32_t t = 0; t < sub2->position; ++t) {
        const double Tv = sub2->stepValues[t] - stageStart;
        if (Tv < 0.02) continue;
        ASSERT_TRUE(loadStoredStagedStep(stepsPerStage + t)) << t;
        for (int32_t k : middle)
            EXPECT_NEAR(nodeValues(resultNodalValues, modelTables.nodeTable[k], 4)[3], -terzaghiPorePressure(q2, (double)(layers / 2) / layers, Tv),
                        0.015 * q2)
                << "Tv = " << Tv;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The column of eleven layers solved, the Multi-step View on stage 2, "Displacement X"
// contoured, the clipping plane "Normal to X" at the middle of its box (x = H / 2, inside
// the sixth layer) and its section diagram open: each click on the upper arrow of the
// stage's step spin refreshes the diagram, every point of the cut's outline then carrying
// that sub-step's displacement at mid-depth: the mean of the stored values of the layer's
// end nodes (1e-9), and Terzaghi's ((q1 + q2) H / 2 - sum of 2 q2 H / M^2 cos(M / 2)
// exp(-M^2 Tv)) / E within 1 % of q2 H / 2E.
TEST_F(StagedBrickConsolidation, SteppingAStagesSubStepsRefreshesTheSectionDiagram) {
    buildBrickColumn();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    enableMenusForModel(true);

    dialogScript = [](WindowRef dialog, uint16_t number) {
        if (number != 650) return click(dialog, itemOk);   // 650: "Contour Display"
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::strcmp(text, "Displacement X") != 0) continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
        click(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    MultiStepOptions.instantUpdate = 1;
    char entry[128];
    getControlString(getDialogItem(multiStepViewWindow, 4), 1, entry, sizeof entry);
    ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry));
    pumpFor(100);
    ASSERT_EQ(CurrentResultStep.stage, 1);
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    pumpFor(30);
    ASSERT_NEAR(ClippingPlane.point[0], layers / 2.0, 1e-9);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    saveScreenshot(mainFrameWindow, "brick-column-contour");
    ASSERT_EQ(DisplayMode, displayContours);

    initSectionDiagramSettings();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Section Plot..."));
    pumpFor(30);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_NE(sectionDiagramWindow, nullptr);
    ASSERT_NE(multiStepViewWindow, nullptr);

    const ResultStepList* sub1 = findStageSubSteps(0);
    const ResultStepList* sub2 = findStageSubSteps(1);
    ASSERT_NE(sub2, nullptr);
    const double stageStart = sub1->stepValues[sub1->position - 1];
    WindowRef spin = getDialogItem(multiStepViewWindow, 14);
    PixelRect r;
    getClientRect(spin, &r);
    static int16_t wanted;
    for (int16_t t = 1; t <= 12; ++t) {
        SCOPED_TRACE(t);
        wanted = t;
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, r.top + (r.bottom - r.top) / 4));
        ASSERT_TRUE(pumpUntil([] { return CurrentResultStep.stageStep == wanted; }, 5000));
        pumpFor(30);
        double mean = 0.0;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            const double x = modelTables.nodeTable[k]->coordinates[0];
            if (x == layers / 2 || x == layers / 2 + 1)
                mean += nodeValues(resultNodalValues, modelTables.nodeTable[k], 4)[0] / 8;
        }
        const double Tv = sub2->stepValues[t] - stageStart;
        double closed = (q1 + q2) * layers / 2;
        for (int m = 0; m < 200; ++m) {
            const double M = (2 * m + 1) * M_PI / 2;
            closed -= 2 * q2 * layers / (M * M) * std::cos(M / 2) * std::exp(-M * M * Tv);
        }
        closed /= modulus;
        // Points merged away (the middle of two collinear segments) are left unused.
        int32_t used = 0;
        for (int32_t i = 0; i < sectionDiagramPointCount(); ++i) {
            const SectionDiagramPoint& p = sectionDiagramPoints()[i];
            if (p.useCount == 0) continue;
            ++used;
            EXPECT_NEAR(p.value, mean, 1e-9 * mean) << i;
            EXPECT_NEAR(p.value, closed, 0.01 * q2 * layers / (2 * modulus)) << "Tv = " << Tv;
        }
        EXPECT_GE(used, 4);
        if (t == 6) saveScreenshot(sectionDiagramWindow, "brick-column-section-diagram-sub-step");
    }
}

}  // namespace

namespace {

// Stage 1 holds both halves of the column under their weight (gamma = 20) until drained;
// stage 2 removes the upper half. The mid-height is drained throughout, the base is
// impervious. The lower half is unloaded by gamma H / 2 at once: its base pressure turns
// from +gamma H (the first loading) to -gamma H / 2, and its top heaves by
// (gamma H / 2) (H / 2) / M once drained again.
TEST_F(StagedConsolidation, RemovingTheUpperHalfUnloadsTheLowerOne) {
    constexpr double unitWeight = 20.0;
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    stageTables.stageTable[0]->clearDisplacements = 0;
    g = consolidationColumn(cells, 0.1, height, modulus, permeability, fluidWeight, 0.0);
    g.elements[0]->propertySet->parameters.unitWeight[0] = unitWeight;
    ASSERT_NO_FATAL_FAILURE(stageTheUpperHalfsRemoval());
    int32_t midIndex = -1;
    for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
        if (modelTables.nodeTable[k] == g.node(0, 0)) baseIndex = k;
        if (modelTables.nodeTable[k] == g.node(0, cells)) midIndex = k;
    }
    setVariableStepProcessing(false);
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2 * stepsPerStage);
    // Vertical displacement of the mid-height and pore pressure of the base.
    auto midAndBase = [&](int32_t k) {
        EXPECT_TRUE(loadStoredStagedStep(k)) << k;
        return std::make_pair(nodeValues(resultNodalValues, modelTables.nodeTable[midIndex], 3)[1],
                              nodeValues(resultNodalValues, modelTables.nodeTable[baseIndex], 3)[2]);
    };
    const double half = height / 2, unloading = unitWeight * half;
    // Drained under the whole weight: the lower half carries gamma (H / 2 + z) over its depth z.
    const double settled = (unloading * half + unitWeight * half * half / 2) / modulus;
    // The first loading tells the sign of a compression's excess pressure.
    const double compression = midAndBase(0).second > 0 ? 1.0 : -1.0;
    auto [endOfFirst, drainedFirst] = midAndBase(stepsPerStage - 1);
    EXPECT_NEAR(-endOfFirst, settled, 0.005 * settled);
    EXPECT_LT(std::fabs(drainedFirst), 0.005 * unloading);
    auto [justRemoved, suction] = midAndBase(stepsPerStage);
    EXPECT_NEAR(suction, -unloading * compression, 0.01 * unloading);
    const double heave = unloading * half / modulus;
    // The swelling follows Terzaghi's degree of consolidation over the path H / 2.
    const FlatStagedSteps list = flatStagedSteps();
    const double stageStart = list.stepValues[stepsPerStage - 1];
    for (double wanted : {0.2 * half * half, 0.5 * half * half}) {
        int32_t best = stepsPerStage;
        for (int32_t k = stepsPerStage; k < list.count; ++k)
            if (std::fabs(list.stepValues[k] - stageStart - wanted) < std::fabs(list.stepValues[best] - stageStart - wanted))
                best = k;
        double Tv = (list.stepValues[best] - stageStart) / (half * half);
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        EXPECT_NEAR((midAndBase(best).first - endOfFirst) / heave, degreeOfConsolidation(Tv), 0.01);
    }
    auto [endOfSecond, drainedSecond] = midAndBase(2 * stepsPerStage - 1);
    EXPECT_NEAR(endOfSecond - endOfFirst, heave, 0.005 * heave);
    EXPECT_LT(std::fabs(drainedSecond), 0.005 * unloading);
    EXPECT_LT(std::fabs(justRemoved - endOfFirst), 0.1 * heave);

    // A session of stage 1, then one from stage 2: the removal is taken up the same way.
    ASSERT_NO_FATAL_FAILURE(solveFirstStageOnly());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    chooseSolve("2");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2 * stepsPerStage);
    for (int32_t k : {stepsPerStage, 2 * stepsPerStage - 1}) {
        SCOPED_TRACE(k);
        auto [mid, base] = midAndBase(k);
        EXPECT_NEAR(mid, k == stepsPerStage ? justRemoved : endOfSecond, 1e-12);
        EXPECT_NEAR(base, k == stepsPerStage ? suction : drainedSecond, 1e-9);
    }
}

}  // namespace

namespace {

// Stage 1 props the column at mid-height (held in y as well there) under q1, on the top
// or on the prop's own line; stage 2 frees the prop. In total values the freed nodes
// simply go free under the same loads, their own load included: the end is the column
// without the prop, the part below it settling by q1 (H / 2) / M, the top by q1 H / M
// when loaded there, else following the mid-height. The lower half, unloaded while
// propped, meets q1 undrained: its base pressure is q1 right after the release. A
// session from stage 2 after one of stage 1 equals the whole run.
TEST_F(StagedConsolidation, AFreedPropPassesTheLoadToTheGroundBelow) {
    for (bool onProp : {false, true}) {
        SCOPED_TRACE(onProp ? "load on the prop" : "load on the top");
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        g = consolidationColumn(cells, 0.1, height, modulus, permeability, fluidWeight, onProp ? 0.0 : q1);
        LoadSet* onTop = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
        onTop->stageIndex = 0;
        Curve* loaded = static_cast<Curve*>(onTop->objects[0]);
        if (onProp) {
            std::vector<Node*> middle = {g.node(0, cells), g.node(2, cells)};
            loaded = edge(middle);
            load(loadUniform, loadDirectionY, -q1, loadObjectCurves, {loaded})->stageIndex = 0;
        }
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = g.mesh;
            s->surfaceMeshCount = 1;
            ensureStageCurveCapacity(s, 1);
            s->curves[0] = loaded;
            s->curveCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        // The prop is stage 1's alone; stage 2, the current one, holds the nodes sideways.
        BoundarySet* prop = support(3);
        BoundarySet* sideways = g.node(0, cells)->boundarySet;
        for (int i = 0; i < 3; ++i)
            if (Node* n = g.node(i, cells)) {
                n->boundarySet = sideways;
                if (!n->stageBoundarySets) n->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
                n->stageBoundarySets[0] = prop;
                n->stageBoundarySets[1] = sideways;
            }
        int32_t midIndex = takeColumnNodeIndices();
        setVariableStepProcessing(false);
        saveModel();
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 2 * stepsPerStage);
        auto midSettlement = [&](int32_t k) {
            EXPECT_TRUE(loadStoredStagedStep(k));
            return -nodeValues(resultNodalValues, modelTables.nodeTable[midIndex], 3)[1];
        };
        const double half = height / 2, below = q1 * half / modulus, above = onProp ? 0.0 : below;
        // Propped: only a loaded upper half settles, the lower one carries nothing.
        auto [propped, unloadedBase] = topAndBase(stepsPerStage - 1);
        EXPECT_NEAR(propped, above, 0.005 * below);
        EXPECT_NEAR(midSettlement(stepsPerStage - 1), 0.0, 1e-12);
        EXPECT_LT(unloadedBase, 0.005 * q1);
        // Right after the release the lower half takes q1 undrained: pressure, not settlement.
        auto [released, undrained] = topAndBase(stepsPerStage);
        EXPECT_NEAR(undrained, q1, 0.01 * q1);
        EXPECT_LT(midSettlement(stepsPerStage), 0.05 * below);
        EXPECT_LT(released - propped, 0.05 * below);
        auto [settled, drained] = topAndBase(list.count - 1);
        EXPECT_NEAR(midSettlement(list.count - 1), below, 0.005 * below);
        EXPECT_NEAR(settled, below + above, 0.005 * (below + above));
        EXPECT_LT(drained, 0.005 * q1);
        std::vector<std::pair<double, double>> run;
        std::vector<double> mids;
        for (int32_t k = 0; k < list.count; ++k) {
            run.push_back(topAndBase(k));
            mids.push_back(midSettlement(k));
        }

        ASSERT_NO_FATAL_FAILURE(solveFirstStageOnly());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        chooseSolve("2");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, 2 * stepsPerStage);
        for (int32_t k = stepsPerStage; k < 2 * stepsPerStage; ++k) {
            SCOPED_TRACE(k);
            auto [settlement, pressure] = topAndBase(k);
            EXPECT_NEAR(settlement, run[k].first, 1e-12);
            EXPECT_NEAR(pressure, run[k].second, 1e-9);
            EXPECT_NEAR(midSettlement(k), mids[k], 1e-12);
        }
    }
}

// Each stage's time steps typed row by row into "Variable step processing"'s table, whose
// empty rows open with the constant settings typed before: stage 1 30 steps from 0.002
// growing by 1.25, each stored; stage 2 30 steps from 0.001 growing by 1.3, every fourth
// and the last stored. The stored times are the table's
// cumulative sums, each stage's settlement follows Terzaghi's U(Tv) for its own load
// (Tv = the time since the stage began), and the table comes back from the saved file,
// shown again by "Edit", and the run from it gives the same steps. Cancel of the options
// after the table's O.K. runs nothing and leaves the stages as they were.
TEST_F(StagedConsolidation, PerStageTimeStepsTypedInTheTableAreStoredReopenedAndRun) {
    struct Row {
        int16_t steps, every;
        double dt0, factor;
        const char* typed[4];
    };
    const Row table[2] = {{30, 1, 0.002, 1.25, {"30", "1", "0.002", "1.25"}},
                          {30, 4, 0.001, 1.3, {"30", "4", "0.001", "1.3"}}};
    buildColumn();
    auto choose = [](const char* item, const std::string& file) {
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    };
    modelFileState.modelModifiedFlag = 0;
    choose("Open...", path());
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(stageTables.stageCount, 2);

    const StepTableCells typedRows = {{"1", "30", "1", "0.002000", "1.250000"},
                                                             {"2", "30", "4", "0.001000", "1.300000"}};
    // Typed and run, typed and the options cancelled, or the kept table shown and run.
    auto solve = [&](bool typing, bool cancel = false) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        StepTableCells reshown;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number == stageTimeStepTableDialog) {
                for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
                if (!typing) {
                    reshown = stepTableCellsShown(dialog);
                    click(dialog, itemCancel);
                    return;
                }
                // Empty stages open with the constant settings typed before.
                EXPECT_EQ(stepTableCellsShown(dialog), (StepTableCells{{"1", "12", "2", "0.050000", "1.100000"},
                                                                       {"2", "12", "2", "0.050000", "1.100000"}}));
                ASSERT_TRUE(typeStepTableRows(dialog, {{table[0].typed, table[0].typed + 4},
                                                       {table[1].typed, table[1].typed + 4}}));
                EXPECT_EQ(waitForStepTableCells(dialog, typedRows), typedRows);
                saveScreenshot(dialog, "staged-consolidation-step-table");
                click(dialog, itemOk);
                return;
            }
            ASSERT_EQ(number, stagedSeepageStressOptions);
            EXPECT_EQ(isChecked(dialog, coupledVariableSteps), !typing);
            if (typing) {
                const std::pair<int16_t, const char*> constants[] = {{coupledStepCount, "12"},
                                                                     {coupledCouplingInterval, "2"},
                                                                     {fieldInitialStep, "0.05"},
                                                                     {fieldIncrementFactor, "1.1"}};
                for (auto [item, text] : constants) {
                    ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
                    for (int turn = 0; turn < 50 && textOf(dialog, item) != text; ++turn) pumpOneMessage();
                }
                for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
            }
            click(dialog, typing ? coupledVariableSteps : coupledEditSteps);
            // The typed entries queue before the click: the table opens once the dialog gets to it.
            for (int turn = 0; turn < 50 && openedDialogs.size() < 2; ++turn) pumpOneMessage();
            // The constant settings step aside while the stages' own are in use.
            EXPECT_TRUE(isChecked(dialog, coupledVariableSteps));
            EXPECT_TRUE(isEnabled(dialog, coupledEditSteps));
            EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, coupledStepCount)));
            EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, fieldIncrementFactor)));
            saveScreenshot(dialog, "staged-consolidation-variable-steps");
            click(dialog, cancel ? itemCancel : itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions, stageTimeStepTableDialog}));
        if (!typing) {
            EXPECT_EQ(reshown, typedRows);
        }
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    };
    auto stagesHoldTheTable = [&] {
        EXPECT_TRUE(isVariableStepProcessing());
        for (int16_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(stageTables.stageTable[k]->stepCount, table[k].steps);
            EXPECT_EQ(stageTables.stageTable[k]->outputInterval, table[k].every);
            EXPECT_EQ(stageTables.stageTable[k]->initialTimeStep, table[k].dt0);
            EXPECT_EQ(stageTables.stageTable[k]->timeStepFactor, table[k].factor);
        }
    };

    // Cancel of the options runs nothing and gives the stages back as they were.
    ASSERT_NO_FATAL_FAILURE(solve(true, true));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_FALSE(isVariableStepProcessing());
    for (int16_t k = 0; k < 2; ++k) {
        EXPECT_EQ(stageTables.stageTable[k]->stepCount, 0);
        EXPECT_EQ(stageTables.stageTable[k]->initialTimeStep, 0.0);
        EXPECT_EQ(stageTables.stageTable[k]->timeStepFactor, 0.0);
    }

    ASSERT_NO_FATAL_FAILURE(solve(true));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    stagesHoldTheTable();
    // The stored steps and their times from the table alone.
    std::vector<int16_t> stages;
    std::vector<double> times, stageStarts;
    double t = 0.0;
    for (int16_t s = 0; s < 2; ++s) {
        stageStarts.push_back(t);
        const Row& r = table[s];
        for (int k = 0; k < r.steps; ++k) {
            t += r.dt0 * std::pow(r.factor, k);
            if (k % r.every == 0 || k == r.steps - 1) {
                stages.push_back(s);
                times.push_back(t);
            }
        }
    }
    ASSERT_EQ(times.size(), 30u + 9u);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, (int32_t)times.size());
    std::vector<std::pair<double, double>> run;
    const double loads[2] = {q1, q2};
    int checked = 0;
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.stepNumbers[k], stages[k]);
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12 * times[k]);
        run.push_back(topAndBase(k));
        int16_t s = stages[k];
        double Tv = times[k] - stageStarts[s];
        double before = s == 0 ? 0.0 : q1 * height / modulus;
        if (Tv < 0.05 || Tv > 1.5) continue;
        SCOPED_TRACE(testing::Message() << "stage " << s + 1 << ", Tv = " << Tv);
        EXPECT_NEAR((run.back().first - before) / (loads[s] * height / modulus), degreeOfConsolidation(Tv), 0.01);
        ++checked;
    }
    EXPECT_GE(checked, 12);
    EXPECT_NEAR(run.back().first, (q1 + q2) * height / modulus, 0.005 * (q1 + q2) * height / modulus);

    // Saved, closed and opened again: the stages keep their table and the switch.
    const std::string copy = folder + "/staged-column-copy.mtr";
    modelFileState.modelModifiedFlag = 1;
    choose("Save As...", copy);
    ASSERT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    setVariableStepProcessing(false);
    choose("Open...", copy);
    ASSERT_NE(currentViewWindow, nullptr);
    ASSERT_EQ(stageTables.stageCount, 2);
    stagesHoldTheTable();
    ASSERT_NO_FATAL_FAILURE(solve(false));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(list.count, (int32_t)times.size());
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12 * times[k]);
        auto [settlement, pressure] = topAndBase(k);
        EXPECT_NEAR(settlement, run[k].first, 1e-12);
        EXPECT_NEAR(pressure, run[k].second, 1e-9);
    }
    saveScreenshot(mainFrameWindow, "staged-consolidation-table-reopened-and-solved");
}

// "Square time option" checked with constant steps, then each stage's steps typed into
// "Variable step processing"'s table: the option stays in force behind the table, so the
// k-th step of a stage ends at ((k + 1) dt0)^2 after the stage began, dt0 being the
// stage's own initial step. Stage 1 (q1) runs 30 steps of 0.04, stage 2 (q2 added) 24 of
// 0.05, every third stored. Stage 1 is not drained when stage 2 starts, so the settlement
// is the sum of Terzaghi's (q1 U(t) + q2 U(t - t1)) H / M.
TEST_F(StagedConsolidation, SquareTimeStepsEachStageByItsOwnTableInRootTime) {
    struct Row {
        int16_t steps, every;
        double dt0;
        const char* typed[4];
    };
    const Row table[2] = {{30, 1, 0.04, {"30", "1", "0.04", "1"}}, {24, 3, 0.05, {"24", "3", "0.05", "1"}}};
    buildColumn();
    ASSERT_EQ(squareTimeOption, 0);
    openedDialogs.clear();
    setModalDialogObserver(answerDialog);
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == stageTimeStepTableDialog) {
            ASSERT_TRUE(typeStepTableRows(dialog, {{table[0].typed, table[0].typed + 4},
                                                   {table[1].typed, table[1].typed + 4}}));
            const StepTableCells typed = {{"1", "30", "1", "0.040000", "1.000000"},
                                          {"2", "24", "3", "0.050000", "1.000000"}};
            EXPECT_EQ(waitForStepTableCells(dialog, typed), typed);
            click(dialog, itemOk);
            return;
        }
        ASSERT_EQ(number, stagedSeepageStressOptions);
        click(dialog, coupledConstantSteps);
        ASSERT_TRUE(isWindowVisible(getDialogItem(dialog, coupledSquareTime)));
        click(dialog, coupledSquareTime);
        for (int turn = 0; turn < 50 && !isChecked(dialog, coupledSquareTime); ++turn) pumpOneMessage();
        EXPECT_TRUE(isChecked(dialog, coupledSquareTime));
        saveScreenshot(dialog, "staged-consolidation-square-time");
        click(dialog, coupledVariableSteps);
        for (int turn = 0; turn < 50 && openedDialogs.size() < 2; ++turn) pumpOneMessage();
        // The option steps aside with the other constant controls, still checked.
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, coupledSquareTime)));
        EXPECT_TRUE(isChecked(dialog, coupledSquareTime));
        click(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    analysisSetup.solutionState = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions, stageTimeStepTableDialog}));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(squareTimeOption, 1);

    std::vector<int16_t> stages;
    std::vector<double> times;
    double stageStart[2] = {0.0, 0.0};
    for (int16_t s = 0; s < 2; ++s) {
        const Row& r = table[s];
        for (int k = 0; k < r.steps; ++k) {
            if (k % r.every != 0 && k != r.steps - 1) continue;
            stages.push_back(s);
            times.push_back(stageStart[s] + (k + 1) * r.dt0 * (k + 1) * r.dt0);
        }
        if (s == 0) stageStart[1] = (r.steps * r.dt0) * (r.steps * r.dt0);
    }
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, (int32_t)times.size());
    const double unit = height / modulus;
    int checked = 0;
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.stepNumbers[k], stages[k]);
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12 * times[k]);
        double t = times[k], since = t - stageStart[stages[k]];
        if (since < 0.05) continue;
        double expected = q1 * degreeOfConsolidation(t) + (stages[k] == 1 ? q2 * degreeOfConsolidation(since) : 0.0);
        SCOPED_TRACE(testing::Message() << "stage " << stages[k] + 1 << ", t = " << t);
        EXPECT_NEAR(topAndBase(k).first / unit, expected, 0.01 * q1);
        ++checked;
    }
    EXPECT_GE(checked, 30);
    saveScreenshot(mainFrameWindow, "staged-consolidation-square-time-solved");
}

// Terzaghi's degree of consolidation of a drained-top column whose first excess pressure
// grows linearly from 0 at the top to its most at the impervious base, as a uniform body
// force suddenly applied leaves it: 1 - sum 4 (-1)^m / M^3 exp(-M^2 Tv).
double triangularDegreeOfConsolidation(double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 4.0 * (m % 2 ? -1.0 : 1.0) / (M * M * M) * std::exp(-M * M * Tv);
    }
    return 1.0 - sum;
}

// The column coupled with seepage for "Coupled Solve": the field's top head is 0 and its
// base head h1 in stage 1 and h2 in stage 2, a steady upward flow whose seepage force
// gamma_w h / H per volume lifts the column as a uniform body force.
class StagedCoupledConsolidation : public StagedConsolidation {
protected:
    static constexpr double h1 = 0.5, h2 = 1.0;
    // The drained heave of base head h: b H^2 / (2 M) with b = gamma_w h / H, over H / M.
    static double lift(double h) { return fluidWeight * h / height * height * height / 2; }

    void buildCoupledColumn() {
        buildColumn();
        coupleWithSeepage(g, permeability);
        analysisSettings.coupled = 1;
        fluidUnitWeight = fluidWeight;
        verticalAxis = 1;
        zeroHeadReferenceLevel = 0.0;
        Curve* top = static_cast<Curve*>(attributeSetTables.loadSetTable[0]->objects[0]);
        top->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, 0.0);
        Curve* base = edge(g.side(0));
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageCurveCapacity(s, 2);
            s->curves[1] = base;
            s->curveCount = 2;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        // The stages' own sets, after the activation above kept the shared ones.
        base->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
        base->stageFieldSetsA[0] = appendFieldConditionSet(0, seepageConfinedHead, h1);
        base->stageFieldSetsA[1] = appendFieldConditionSet(0, seepageConfinedHead, h2);
        base->fieldSetA = base->stageFieldSetsA[0];
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        saveModel();
    }

    static constexpr double fieldSpeed = 0.1, skeletonPermeability = 1.0;
    // The field with storage, c = k / Ss = fieldSpeed, under a skeleton of cv = 100.
    void makeFieldTransient() {
        PropertySet* soil = g.elements[0]->propertySet;
        PropertySet* flow = g.elements[0]->secondFieldPropertySet;
        ASSERT_NE(flow, nullptr);
        for (int v = 0; v < 2; ++v) {
            soil->parameters.conductivityX[v] = soil->parameters.conductivityY[v] = skeletonPermeability;
            flow->parameters.specificStorage[v] = permeability / fieldSpeed;
        }
        analysisSettings.transient = 1;
        saveModel();
    }

    // Coupled Solve, 832 answered with the steps of chooseSolve; one session, a first one
    // ending with stage 1, or the one from stage 2.
    void chooseCoupledSolve(bool firstOnly = false, bool fromSecond = false, std::vector<std::string>* notices = nullptr) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [=](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, stagedSeepageStressOptions);
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, std::to_string(stepsPerStage).c_str());
            type(dialog, fieldInitialStep, "0.001");
            type(dialog, fieldIncrementFactor, "1.2");
            type(dialog, coupledCouplingInterval, "1");
            if (firstOnly || fromSecond) click(dialog, sequentialMultipleSessions);
            if (fromSecond) { EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, "2")); }
            if (firstOnly || fromSecond) type(dialog, fieldEndStep, firstOnly ? "1" : "2");
            if (!firstOnly && !fromSecond) saveScreenshot(dialog, "staged-coupled-consolidation-run");
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions}));
        for (const RecordedBox& box : boxes.boxes()) {
            if (notices) notices->push_back(box.text);
            else ADD_FAILURE() << "unexpected box: " << box.text;
        }
    }

    void expectSecondSessionEqualsWholeRun(bool transient);
    void expectRemovalUnloadsTheLowerHalf(bool transient);
};

// Each stage consolidates under its own load and the change of its flow: stage 1 settles by
// q1 H / M U(Tv) less the lift of h1 by U_tri(Tv); stage 2 adds, from its start, q2 H / M
// U(Tv) less the further lift of h2 - h1, while stage 1's load and flow go on working.
TEST_F(StagedCoupledConsolidation, EachStageConsolidatesUnderItsLoadAndTheChangeOfItsFlow) {
    buildCoupledColumn();
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);

    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    const double unit = height / modulus, t1 = list.stepValues[stepsPerStage - 1];
    int checked[2] = {0, 0};
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        int16_t s = (int16_t)(k / stepsPerStage);
        EXPECT_EQ(list.stepNumbers[k], s);
        double t = list.stepValues[k], since = s == 0 ? t : t - t1;
        if (since < 0.05 || since > 1.5) continue;
        double expected = q1 * degreeOfConsolidation(t) - lift(h1) * triangularDegreeOfConsolidation(t);
        if (s == 1)
            expected += q2 * degreeOfConsolidation(since) - (lift(h2) - lift(h1)) * triangularDegreeOfConsolidation(since);
        SCOPED_TRACE(testing::Message() << "stage " << s + 1 << ", Tv = " << since);
        EXPECT_NEAR(topAndBase(k).first / unit, expected, 0.01 * q1);
        ++checked[s];
    }
    EXPECT_GE(checked[0], 8);
    EXPECT_GE(checked[1], 8);
    // Drained at the end: (q1 + q2) H / M less the heave of the last flow.
    EXPECT_NEAR(topAndBase(list.count - 1).first / unit, q1 + q2 - lift(h2), 0.005 * (q1 + q2));
    saveScreenshot(mainFrameWindow, "staged-coupled-consolidation-solved");
}

// Stage 1: the whole column under its weight (gamma = 20) and an upward flow from the base
// head h to 0 at the top, b = gamma_w h / H per volume, drained at the top and mid-height;
// stage 2 removes the upper half and holds the mid-height at the head h / 2 it had, so the
// lower half's flow stays as it was. The lower half is unloaded by the upper half's weight
// less its seepage force, (gamma - b) H / 2: the base pressure drops by that at once and the
// mid-height heaves by (gamma - b) (H / 2)^2 / M once drained, by Terzaghi's U over H / 2.
// A field with storage gives the same: its flow never changes, and the removed half leaves
// with the forces its last step put on the total.
TEST_F(StagedCoupledConsolidation, RemovingTheUpperHalfTakesItsSeepageForceAwayWithItsWeight) {
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient field" : "steady field");
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(expectRemovalUnloadsTheLowerHalf(transient));
    }
}

void StagedCoupledConsolidation::expectRemovalUnloadsTheLowerHalf(bool transient) {
    constexpr double unitWeight = 20.0, h = 1.0;
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    stageTables.stageTable[0]->clearDisplacements = 0;
    g = consolidationColumn(cells, 0.1, height, modulus, permeability, fluidWeight, 0.0);
    g.elements[0]->propertySet->parameters.unitWeight[0] = unitWeight;
    PropertySet* flow = coupleWithSeepage(g, permeability);
    if (transient) {
        for (int v = 0; v < 2; ++v) flow->parameters.specificStorage[v] = permeability / fieldSpeed;
        analysisSettings.transient = 1;
    }
    analysisSettings.coupled = 1;
    fluidUnitWeight = fluidWeight;
    verticalAxis = 1;
    zeroHeadReferenceLevel = 0.0;
    ASSERT_NO_FATAL_FAILURE(stageTheUpperHalfsRemoval());
    // The field's heads, stage by stage: top, mid-height and base.
    auto heads = [&](Curve* curve, FieldConditionSet* first, FieldConditionSet* second) {
        curve->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
        curve->stageFieldSetsA[0] = first;
        curve->stageFieldSetsA[1] = second;
        curve->fieldSetA = first;
    };
    heads(edge(g.side(2)), appendFieldConditionSet(0, seepageConfinedHead, 0.0), nullptr);
    std::vector<Node*> middle;
    for (int i = 0; i < 3; ++i)
        if (Node* n = g.node(i, cells)) middle.push_back(n);
    heads(edge(middle), nullptr,
          appendFieldConditionSet(0, seepageConfinedHead, h / 2));
    FieldConditionSet* bottom = appendFieldConditionSet(0, seepageConfinedHead, h);
    heads(edge(g.side(0)), bottom, bottom);
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    const int32_t midIndex = takeColumnNodeIndices();
    setVariableStepProcessing(false);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(chooseCoupledSolve());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    auto midAndBase = [&](int32_t k) {
        EXPECT_TRUE(loadStoredStagedStep(k)) << k;
        return std::make_pair(nodeValues(resultNodalValues, modelTables.nodeTable[midIndex], 3)[1],
                              nodeValues(resultNodalValues, modelTables.nodeTable[baseIndex], 3)[2]);
    };
    const double half = height / 2, b = fluidWeight * h / height, unloading = (unitWeight - b) * half;
    const double compression = midAndBase(0).second > 0 ? 1.0 : -1.0;
    auto [endOfFirst, drainedFirst] = midAndBase(stepsPerStage - 1);
    EXPECT_LT(std::fabs(drainedFirst), 0.005 * unloading);
    auto [justRemoved, suction] = midAndBase(stepsPerStage);
    EXPECT_NEAR(suction, -unloading * compression, 0.01 * unloading);
    const double heave = unloading * half / modulus, stageStart = list.stepValues[stepsPerStage - 1];
    int checked = 0;
    for (int32_t k = stepsPerStage; k < list.count; ++k) {
        double Tv = (list.stepValues[k] - stageStart) / (half * half);
        if (Tv < 0.1 || Tv > 1.0) continue;
        SCOPED_TRACE(testing::Message() << "Tv = " << Tv);
        EXPECT_NEAR((midAndBase(k).first - endOfFirst) / heave, degreeOfConsolidation(Tv), 0.02);
        ++checked;
    }
    EXPECT_GE(checked, 5);
    EXPECT_NEAR(midAndBase(list.count - 1).first - endOfFirst, heave, 0.005 * heave);
    EXPECT_LT(std::fabs(justRemoved - endOfFirst), 0.1 * heave);
}


// The field's mean head over the column after its base head is raised by a unit from a
// steady flow, the top held: 1/2 - sum over odd n of 4 / (n pi)^2 exp(-(n pi)^2 T), with
// T = c t / H^2; the drained skeleton heaves by gamma_w H / M times the mean head.
double meanHeadRise(double T) {
    double sum = 0.0;
    for (int n = 1; n < 400; n += 2) sum += 4.0 / (n * n * M_PI * M_PI) * std::exp(-n * n * M_PI * M_PI * T);
    return 0.5 - sum;
}

// The flow's field with storage (c = k / Ss = 0.1) under a skeleton a hundred times quicker
// (cv = 100): each step the skeleton, drained within the step's time, takes the seepage
// forces the field has then. Stage 1 starts from the steady field of h1 and settles to
// (q1 - lift(h1)) H / M; stage 2's raised base head spreads up the column, the top heaving
// with the mean head, while q2 settles at once.
TEST_F(StagedCoupledConsolidation, ATransientFieldLiftsTheSkeletonByItsMeanHeadStepByStep) {
    buildCoupledColumn();
    ASSERT_NO_FATAL_FAILURE(makeFieldTransient());
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);

    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    for (int32_t k = 0; k < list.count; ++k) EXPECT_EQ(list.stepNumbers[k], k / stepsPerStage) << k;
    const double unit = height / modulus, t1 = list.stepValues[stepsPerStage - 1];
    const double endOfFirst = topAndBase(stepsPerStage - 1).first / unit;
    EXPECT_NEAR(endOfFirst, q1 - lift(h1), 0.005 * q1);
    const double rise = fluidWeight * height * (h2 - h1);
    int checked = 0;
    for (int32_t k = stepsPerStage; k < list.count; ++k) {
        double since = list.stepValues[k] - t1, T = fieldSpeed * since / (height * height);
        if (T < 0.02) continue;
        SCOPED_TRACE(testing::Message() << "T = " << T);
        double heave = q2 - (topAndBase(k).first / unit - endOfFirst);
        EXPECT_NEAR(heave / rise, meanHeadRise(T), 0.01);
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_NEAR(topAndBase(list.count - 1).first / unit, q1 + q2 - lift(h2), 0.005 * q1);
    saveScreenshot(mainFrameWindow, "staged-coupled-consolidation-transient-solved");
}

// As above, but the field starts from the initial head 0 given to the column (Assign's
// initial condition) rather than from the steady state of h1: stage 1's heads rise from 0,
// h = h1 ((1 - z/H) - sum 2 / (n pi) sin(n pi z / H) exp(-(n pi)^2 T)), so the drained
// skeleton heaves by gamma_w H / M times h1 meanHeadRise(T) from the first steps on, and
// ends at (q1 + q2 - lift(h2)) H / M as before. Started from the steady state the heave
// would be lift(h1) at once.
TEST_F(StagedCoupledConsolidation, ATransientFieldStartsFromTheGivenInitialHeads) {
    buildCoupledColumn();
    ASSERT_NO_FATAL_FAILURE(makeFieldTransient());
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, 0.0);
    saveModel();
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);

    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * stepsPerStage);
    const double unit = height / modulus, rise = fluidWeight * height * h1;
    int checked = 0;
    for (int32_t k = 0; k < stepsPerStage; ++k) {
        double T = fieldSpeed * list.stepValues[k] / (height * height);
        if (T < 0.02) continue;
        SCOPED_TRACE(testing::Message() << "T = " << T);
        double heave = q1 - topAndBase(k).first / unit;
        EXPECT_NEAR(heave / rise, meanHeadRise(T), 0.01);
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_NEAR(topAndBase(stepsPerStage - 1).first / unit, q1 - lift(h1), 0.005 * q1);
    EXPECT_NEAR(topAndBase(list.count - 1).first / unit, q1 + q2 - lift(h2), 0.005 * q1);
    saveScreenshot(mainFrameWindow, "staged-coupled-consolidation-initial-heads-solved");
}

// Without permeability the field's matrix is singular (the transient run's first step is
// the steady state of its heads): the run ends with the field's status, stores no step and
// leaves the structural tables in place and no pore pressures in the elements; mended, the
// column ends drained under its loads and last flow.
TEST_F(StagedCoupledConsolidation, AFieldThatCannotBeSolvedEndsTheRunWithItsStatus) {
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient field" : "steady field");
        TearDown();
        SetUp();
        buildCoupledColumn();
        if (transient) { ASSERT_NO_FATAL_FAILURE(makeFieldTransient()); }
        PropertySet* flow = g.elements[0]->secondFieldPropertySet;
        for (int v = 0; v < 2; ++v) flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 0.0;
        saveModel();
        std::vector<std::string> notices;
        chooseCoupledSolve(false, false, &notices);
        EXPECT_FALSE(notices.empty());
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_NE(analysisSetup.solutionState, 1);
        EXPECT_EQ(analysisSetup.coupledSolutionState, analysisSetup.solutionState);
        EXPECT_EQ(flatStagedSteps().count, 0);
        EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
        EXPECT_EQ(g.elements[0]->secondFieldPropertySet, flow);
        for (const Element* e : g.elements) EXPECT_EQ(e->nodalPorePressures, nullptr);

        for (int v = 0; v < 2; ++v) flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = permeability;
        saveModel();
        chooseCoupledSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const int32_t last = flatStagedSteps().count - 1;
        ASSERT_EQ(last, 2 * stepsPerStage - 1);
        EXPECT_NEAR(topAndBase(last).first / (height / modulus), q1 + q2 - lift(h2), 0.005 * q1);
    }
}

// A first session of stage 1, the file opened again and a session from stage 2: stage 2
// takes only the change of the flow since stage 1, as in the whole run, step by step; a
// transient field goes on from the heads the first session ended with.
TEST_F(StagedCoupledConsolidation, ASecondSessionFromStageTwoEqualsTheWholeRun) {
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient field" : "steady field");
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(expectSecondSessionEqualsWholeRun(transient));
    }
}

void StagedCoupledConsolidation::expectSecondSessionEqualsWholeRun(bool transient) {
    buildCoupledColumn();
    if (transient) { ASSERT_NO_FATAL_FAILURE(makeFieldTransient()); }
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const int32_t total = 2 * stepsPerStage;
    std::vector<std::pair<double, double>> whole;
    for (int32_t k = 0; k < total; ++k) whole.push_back(topAndBase(k));

    ASSERT_NO_FATAL_FAILURE(chooseCoupledSolve(true));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, stepsPerStage);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    ASSERT_NO_FATAL_FAILURE(chooseCoupledSolve(false, true));
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, total);
    for (int32_t k = 0; k < total; ++k) {
        SCOPED_TRACE(k);
        auto [settlement, pressure] = topAndBase(k);
        EXPECT_NEAR(settlement, whole[k].first, 1e-12);
        EXPECT_NEAR(pressure, whole[k].second, 1e-9);
    }
}

}  // namespace
