// Staged seepage and heat runs solved from the Solve menu in the running frame, the options
// dialog answered. A column one element wide along y: its lower layer (k1, height L1) is
// the first stage, the upper layer (k2, height L2) joins in the second. The base holds h1
// throughout; the top of the lower layer holds h0 in the first stage only, the top of the
// upper layer h0 in both (its nodes lie outside the first stage). Four-node elements hold
// the piecewise linear field exactly. The top takes a flow in the first stage, where it lies
// outside the stage.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/options/step_table_dialogs.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "model/stage_run_table.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "results/result_windows.h"
#include "shell/menu_states.h"
#include "shell/rainfall_window.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "attributes/windows/field_condition_window.h"
#include "graphics/views/views.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double width = 0.5;

class StagedField : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        setVariableStepProcessing(false);
        squareTimeOption = 0;
        analysisSettings.staged = 0;
        analysisSettings.transient = 0;
        leaveCurrentCommand(commandNone);
        freeWaterTableData();
        clearRainfallDefinition(liveRainfall);
        InRunningFrame<FieldModel>::TearDown();
    }

    // Rows j = 0..cells1 + cells2 (from the base) of two nodes each; the layers' meshes, and the lines of
    // the base, the layers' interface and the top.
    std::vector<Node*> left, right;
    SurfaceMesh *lower = nullptr, *upper = nullptr;
    Curve *base = nullptr, *middle = nullptr, *top = nullptr;
    int cells1 = 0, cells2 = 0;

    void buildColumn(int16_t type, double k1, double k2, double L1, double L2, int n1, int n2, double capacity = 0.0) {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        useFieldKind(type);
        cells1 = n1;
        cells2 = n2;
        // Numbered from the top: the nodes outside the first stage come first in the tables.
        left.assign((size_t)(n1 + n2 + 1), nullptr);
        right.assign((size_t)(n1 + n2 + 1), nullptr);
        for (int j = n1 + n2; j >= 0; --j) {
            double y = j <= n1 ? L1 * j / n1 : L1 + L2 * (j - n1) / n2;
            left[(size_t)j] = node(0.0, y);
            right[(size_t)j] = node(width, y);
        }
        PropertySet* a = fieldMaterial(type, k1, capacity);
        PropertySet* b = fieldMaterial(type, k2, capacity);
        std::vector<Element*> below, above;
        for (int j = 0; j < n1 + n2; ++j)
            (j < n1 ? below : above)
                .push_back(elementOf({left[j], right[j], right[j + 1], left[j + 1]}, j < n1 ? a : b, 2));
        lower = surfaceOf(below);
        upper = surfaceOf(above);
        base = edge({left[0], right[0]});
        middle = edge({left[n1], right[n1]});
        top = edge({left[n1 + n2], right[n1 + n2]});
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            std::vector<SurfaceMesh*> meshes = k == 0 ? std::vector<SurfaceMesh*>{lower} : std::vector<SurfaceMesh*>{lower, upper};
            ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
            for (size_t m = 0; m < meshes.size(); ++m) s->surfaceMeshes[m] = meshes[m];
            s->surfaceMeshCount = (int32_t)meshes.size();
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        for (Curve* c : {base, middle, top})
            c->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
    }

    // The line's set in each stage; the first stage's is the live one.
    static void conditions(Curve* curve, FieldConditionSet* first, FieldConditionSet* second) {
        curve->stageFieldSetsA[0] = first;
        curve->stageFieldSetsA[1] = second;
        curve->fieldSetA = first;
    }

    // Solve > Solve with the options dialog answered by O.K.; with per-stage time steps the
    // "Variable step processing" table is opened and confirmed with the stages' rows.
    void chooseSolve(const char* shot, bool perStageSteps = false) {
        std::vector<std::string> boxes = solveAnswering([shot, perStageSteps](WindowRef dialog, uint16_t number) {
            if (number == stageTimeStepTableDialog) {
                saveScreenshot(dialog, (std::string(shot) + "-steps").c_str());
                click(dialog, itemOk);
                return;
            }
            if (perStageSteps) click(dialog, variableTimeStepItem);
            saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        });
        for (const std::string& box : boxes) ADD_FAILURE() << "unexpected box: " << box;
    }
    // The texts of the boxes the run showed.
    std::vector<std::string> solveAnswering(std::function<void(WindowRef, uint16_t)> script) {
        saveModel();
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = std::move(script);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        return boxTexts(boxes);
    }

    double stored(int32_t step, const Node* n) {
        EXPECT_TRUE(loadStoredStagedStep(step)) << step;
        return value(n);
    }
    double y(int j) const { return left[j]->coordinates[1]; }
};

struct SeriesCase {
    const char* name;
    int16_t type, kind, flux;
    uint16_t options;
};

class StagedFieldSeries : public StagedField, public testing::WithParamInterface<SeriesCase> {};

// Stage 1: the lower layer alone between h1 and h0, a linear field with the flux
// k1 (h1 - h0) / L1 and no value at the upper layer's nodes, though a flow set on the top
// covers some of them. Stage 2: both layers in series, q = (h1 - h0) / (L1 / k1 + L2 / k2), the interface
// at h1 - q L1 / k1. A steady run takes no time steps.
TEST_P(StagedFieldSeries, EachStageSolvesItsOwnLayersUnderItsOwnConditions) {
    const SeriesCase& c = GetParam();
    const double k1 = 2e-3, k2 = 5e-4, L1 = 2.0, L2 = 1.5, h1 = 14.0, h0 = 9.0;
    {
        buildColumn(c.type, k1, k2, L1, L2, 4, 3);
        stageTables.stageTable[1]->startTime = 30.0;
        timeStepCount = 0;
        FieldConditionSet* bottom = appendFieldConditionSet(0, c.kind, h1);
        FieldConditionSet* head = appendFieldConditionSet(0, c.kind, h0);
        conditions(base, bottom, bottom);
        conditions(middle, head, nullptr);
        conditions(top, appendFieldConditionSet(0, c.flux, 0.7), head);
        ReportRecorder recorder;
        chooseSolve((std::string("staged-") + c.name + "-series").c_str());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{c.options}));
        EXPECT_TRUE(recorder.notices().empty());
        std::vector<std::string> progress = recorder.texts(RecordedReport::progressText);
        for (const char* text : {"Processing stage 1 of 2.", "Processing stage 2 of 2."})
            EXPECT_NE(std::find(progress.begin(), progress.end(), text), progress.end()) << text;

        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 2);
        EXPECT_EQ(list.stepNumbers[0], 0);
        EXPECT_EQ(list.stepNumbers[1], 1);
        EXPECT_EQ(list.stepValues[1], 30.0);

        for (int j = 0; j <= cells1 + cells2; ++j) {
            SCOPED_TRACE(j);
            double wanted = j <= cells1 ? h1 + (h0 - h1) * y(j) / L1 : 0.0;
            EXPECT_NEAR(stored(0, left[j]), wanted, 1e-10);
            EXPECT_NEAR(value(right[j]), wanted, 1e-10);
        }
        std::vector<double> vy = component(resultFluxes, 1);
        ASSERT_FALSE(vy.empty());
        int32_t carrying = 0;
        for (double v : vy)
            if (v != 0.0) {
                ++carrying;
                EXPECT_NEAR(v, k1 * (h1 - h0) / L1, 1e-10);
            }
        EXPECT_GT(carrying, 0);

        const double q = (h1 - h0) / (L1 / k1 + L2 / k2), interface = h1 - q * L1 / k1;
        for (int j = 0; j <= cells1 + cells2; ++j) {
            SCOPED_TRACE(j);
            double wanted = j <= cells1 ? h1 + (interface - h1) * y(j) / L1
                                        : interface + (h0 - interface) * (y(j) - L1) / L2;
            EXPECT_NEAR(stored(1, left[j]), wanted, 1e-10);
        }
        EXPECT_NEAR(stored(1, left[cells1]), interface, 1e-10);
        vy = component(resultFluxes, 1);
        ASSERT_FALSE(vy.empty());
        for (double v : vy) EXPECT_NEAR(v, q, 1e-10);
        EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath((std::string("staged-") + c.name + "-solved.png").c_str()).c_str()));

        // The model opened again reads each stage's values by node as the run left them.
        std::vector<int32_t> at;
        std::vector<double> first, second;
        for (int j = 0; j <= cells1 + cells2; ++j) {
            at.push_back((int32_t)(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, left[j]) -
                                   modelTables.nodeTable));
            first.push_back(stored(0, left[j]));
            second.push_back(stored(1, left[j]));
        }
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        for (int j = 0; j <= cells1 + cells2; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(stored(0, modelTables.nodeTable[at[j]]), first[j]);
            EXPECT_EQ(stored(1, modelTables.nodeTable[at[j]]), second[j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HeatAndSeepage, StagedFieldSeries,
                         testing::Values(SeriesCase{"seepage", elementPlaneSeepage, seepageConfinedHead, seepageFlux,
                                                    sequentialTransientOptions},
                                         SeriesCase{"heat", elementPlaneHeat, heatTemperature, heatFlux, staticOptions}),
                         [](const testing::TestParamInfo<SeriesCase>& info) { return std::string(info.param.name); });

// A temperature assigned to the layers' interface while stage 2 is current holds in that
// stage only: stage 1, its lower layer held at h1 by the base alone, stands uniform at h1
// without flux; stage 2 gives the conduction line from h1 to h0 with flux k1 (h1 - h0) / L1
// in the lower layer, and the upper layer, free at its top, stands at h0.
TEST_F(StagedField, AConditionAssignedInTheSecondStageActsFromThatStageOn) {
    const double k1 = 2e-3, k2 = 5e-4, L1 = 2.0, L2 = 1.5, h1 = 14.0, h0 = 9.0;
    buildColumn(elementPlaneHeat, k1, k2, L1, L2, 4, 3);
    timeStepCount = 0;
    FieldConditionSet* bottom = appendFieldConditionSet(0, heatTemperature, h1);
    conditions(base, bottom, bottom);
    // The interface picked and given the set with stage 2 current, as the window's Assign does.
    stageTables.currentStageIndex = 1;
    stageTables.currentStage = stageTables.stageTable[1];
    applyStageActivation(1);
    currentFieldSet = appendFieldConditionSet(0, heatTemperature, h0);
    pickState.highlightKind = highlightCurves;
    middle->selected = 1;
    assignFieldSetToSelection();
    ASSERT_NE(middle->stageFieldSetsA, nullptr);
    EXPECT_EQ(middle->stageFieldSetsA[0], nullptr);
    EXPECT_EQ(middle->stageFieldSetsA[1], currentFieldSet);
    applyStageActivation(0);
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    applyStageActivation(1);
    EXPECT_EQ(middle->fieldSetA, nullptr);

    chooseSolve("staged-interface-condition");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int j = 0; j <= cells1; ++j) EXPECT_NEAR(stored(0, left[j]), h1, 1e-10) << j;
    for (double v : component(resultFluxes, 1)) EXPECT_NEAR(v, 0.0, 1e-10);
    for (int j = 0; j <= cells1 + cells2; ++j) {
        SCOPED_TRACE(j);
        double wanted = j <= cells1 ? h1 + (h0 - h1) * y(j) / L1 : h0;
        EXPECT_NEAR(stored(1, left[j]), wanted, 1e-10);
        EXPECT_NEAR(value(right[j]), wanted, 1e-10);
    }
    std::vector<double> vy = component(resultFluxes, 1);
    ASSERT_FALSE(vy.empty());
    int32_t carrying = 0;
    for (double v : vy)
        if (std::fabs(v) > 1e-12) {
            ++carrying;
            EXPECT_NEAR(v, k1 * (h1 - h0) / L1, 1e-10);
        }
    EXPECT_GT(carrying, 0);
    currentFieldSet = nullptr;
}

// Seepage: the base's head rises from h1 to h2 in stage 2 while the interface holds h0 in
// both; the lower layer carries k (h - h0) / L1 in each stage, the upper one (impervious
// top, in stage 2 only) stands still at h0.
TEST_F(StagedField, RaisingTheUpstreamHeadGivesEachStageItsOwnDarcyFlux) {
    const double k = 2e-3, L1 = 2.0, L2 = 1.5, h1 = 14.0, h2 = 17.5, h0 = 9.0;
    buildColumn(elementPlaneSeepage, k, k, L1, L2, 4, 3);
    timeStepCount = 0;
    conditions(base, appendFieldConditionSet(0, seepageConfinedHead, h1),
               appendFieldConditionSet(0, seepageConfinedHead, h2));
    FieldConditionSet* held = appendFieldConditionSet(0, seepageConfinedHead, h0);
    conditions(middle, held, held);
    chooseSolve("staged-seepage-raised-head");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double heads[2] = {h1, h2};
    for (int32_t stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage + 1);
        for (int j = 0; j <= cells1 + cells2; ++j) {
            double wanted = j <= cells1 ? heads[stage] + (h0 - heads[stage]) * y(j) / L1 : (stage == 0 ? 0.0 : h0);
            EXPECT_NEAR(stored(stage, left[j]), wanted, 1e-8 * h2) << j;
        }
        std::vector<double> vy = component(resultFluxes, 1);
        ASSERT_FALSE(vy.empty());
        int32_t carrying = 0;
        for (double v : vy)
            if (std::fabs(v) > 1e-12) {
                ++carrying;
                EXPECT_NEAR(v, k * (heads[stage] - h0) / L1, 1e-8 * k * (h2 - h0) / L1);
            }
        // The lower layer's element nodes, four a cell.
        EXPECT_EQ(carrying, 4 * cells1);
    }
}

// Rain of intensity q on the top from stage 2, assigned in the Rainfall window with stage 2
// current. Stage 1: the lower layer under its base head h1 with no inflow stands
// hydrostatic, h1 throughout. Stage 2: the whole column carries q downwards, the head
// rising from h1 by q y / k1 in the lower layer and q / k2 a length in the upper one.
TEST_F(StagedField, RainFromTheSecondStageEntersTheTopOfTheColumnThere) {
    const double k1 = 2e-3, k2 = 5e-4, L1 = 2.0, L2 = 1.5, h1 = 14.0, q = 1e-4;
    buildColumn(elementPlaneSeepage, k1, k2, L1, L2, 4, 3);
    timeStepCount = 0;
    FieldConditionSet* bottom = appendFieldConditionSet(0, seepageConfinedHead, h1);
    conditions(base, bottom, bottom);
    stageTables.currentStageIndex = 1;
    stageTables.currentStage = stageTables.stageTable[1];
    applyStageActivation(1);
    startRainfallTool();
    WindowRef rainfall = rainfallWindowState().window;
    ASSERT_NE(rainfall, nullptr);
    // The intensity curve has no editor: one point, held at q.
    liveRainfall.pairs = static_cast<double(*)[2]>(allocateZeroedBlock(1, sizeof(double[2])));
    liveRainfall.pairCount = 1;
    liveRainfall.pairs[0][1] = q;
    top->selected = 1;
    updateRainfallButtons();
    ASSERT_TRUE(clickDialogItem(rainfall, rainfallAssign));
    ASSERT_TRUE(pumpUntil([] { return waterTable.waterTableData.rainfallOn != 0; }, 5000));
    saveScreenshot(mainFrameWindow, "staged-rainfall-assigned");
    ASSERT_EQ(waterTable.waterTableData.rainfallCount, 2);
    EXPECT_EQ(waterTable.waterTableData.rainfalls[0].curveCount, 0);
    ASSERT_EQ(waterTable.waterTableData.rainfalls[1].curveCount, 1);
    top->selected = 0;
    leaveCurrentCommand(commandNone);
    applyStageActivation(0);
    stageTables.currentStageIndex = 0;
    stageTables.currentStage = stageTables.stageTable[0];
    applyStageActivation(1);

    chooseSolve("staged-seepage-rainfall");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double tolerance = 1e-8 * h1;
    for (int j = 0; j <= cells1 + cells2; ++j) EXPECT_NEAR(stored(0, left[j]), j <= cells1 ? h1 : 0.0, tolerance) << j;
    for (double v : component(resultFluxes, 1)) EXPECT_NEAR(v, 0.0, 1e-8 * q);
    for (int j = 0; j <= cells1 + cells2; ++j) {
        double wanted = j <= cells1 ? h1 + q * y(j) / k1 : h1 + q * L1 / k1 + q * (y(j) - L1) / k2;
        EXPECT_NEAR(stored(1, left[j]), wanted, tolerance) << j;
        EXPECT_NEAR(value(right[j]), wanted, tolerance) << j;
    }
    std::vector<double> vy = component(resultFluxes, 1);
    ASSERT_EQ(vy.size(), (size_t)(4 * (cells1 + cells2)));
    for (double v : vy) EXPECT_NEAR(v, -q, 1e-8 * q);
}

// u = h - h1 after the base steps from h0 to h1 under an impervious top:
// u(y, t) = (h0 - h1) sum 2 / M sin(M y / L) exp(-M^2 c t / L^2), M = (2m + 1) pi / 2.
double diffusionSeries(double y, double t, double L, double c) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 / M * std::sin(M * y / L) * std::exp(-M * M * c * t / (L * L));
    }
    return sum;
}

struct TransientCase {
    const char* name;
    int16_t type, kind;
    std::vector<uint16_t> dialogs;   // the options, and the step table when its choice is offered
};

class StagedFieldTransient : public StagedField, public testing::WithParamInterface<TransientCase> {};

// A transient column of one layer (no upper layer in either stage's use): the first stage
// holds h0 at the base, so the column stands at h0; the second stage's base holds h1 and
// its time steps start from the first stage's field, which follows the diffusion series
// with c = k / (storage or capacity). Each stage takes its own row of time steps.
TEST_P(StagedFieldTransient, ATransientStageStepsFromTheFieldTheStageBeforeLeft) {
    const TransientCase& param = GetParam();
    const double k = 1e-2, storage = 1e-2, L = 1.0, h0 = 3.0, h1 = 8.0;
    const int cells = 20, steps = 100;
    buildColumn(param.type, k, k, L, 1.0, cells, 1, storage);
    analysisSettings.transient = 1;
    timeStepCount = 0;
    Stage* first = stageTables.stageTable[0];
    Stage* second = stageTables.stageTable[1];
    ensureStageSurfaceMeshCapacity(second, 1);
    second->surfaceMeshCount = 1;
    setStageStepCount(first, 2);
    first->outputInterval = 1;
    first->initialTimeStep = 0.5;
    first->timeStepFactor = 1.0;
    setStageStepCount(second, steps);
    second->outputInterval = 1;
    second->initialTimeStep = 0.001;
    second->timeStepFactor = 1.05;
    conditions(base, appendFieldConditionSet(0, param.kind, h0), appendFieldConditionSet(0, param.kind, h1));
    bool offered = param.dialogs.size() > 1;
    // Where the options offer no choice of per-stage steps, the model's choice stands.
    if (!offered) setVariableStepProcessing(true);
    chooseSolve((std::string("staged-transient-") + param.name).c_str(), offered);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(openedDialogs, param.dialogs);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 + steps);
    for (int32_t s = 0; s < list.count; ++s) EXPECT_EQ(list.stepNumbers[s], s < 2 ? 0 : 1) << s;
    // The first stage's first step is the steady start and spends no time.
    EXPECT_NEAR(list.stepValues[0], 0.0, 1e-12);
    EXPECT_NEAR(list.stepValues[1], 0.5, 1e-12);
    for (int j = 0; j <= cells; ++j) EXPECT_NEAR(stored(1, left[j]), h0, 1e-9) << j;
    EXPECT_EQ(stored(1, left[cells + 1]), 0.0);

    const double c = k / storage, stageStart = list.stepValues[1];
    EXPECT_NEAR(list.stepValues[2] - stageStart, 0.001, 1e-12);
    for (double wanted : {0.1, 0.4}) {
        int32_t best = 2;
        for (int32_t s = 2; s < list.count; ++s)
            if (std::fabs(list.stepValues[s] - stageStart - wanted) < std::fabs(list.stepValues[best] - stageStart - wanted))
                best = s;
        double t = list.stepValues[best] - stageStart;
        SCOPED_TRACE(testing::Message() << "t = " << t);
        for (int j : {cells / 2, cells}) {
            double u = (stored(best, left[j]) - h1) / (h0 - h1);
            EXPECT_NEAR(u, diffusionSeries(y(j), t, L, c), 0.01) << j;
        }
    }
    // By the stage's end the column stands at h1.
    EXPECT_NEAR(stored(list.count - 1, left[cells]), h1, 0.01 * (h1 - h0));

    // Each stage also lists its own steps: time-step index, offset, time and code, all
    // committed; and so does the model opened again, whose last step reads as before.
    auto expectSubSteps = [&](const FlatStagedSteps& flat) {
        const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
        EXPECT_EQ(stages.count, 2);
        EXPECT_EQ(stages.position, 2);
        int32_t at = 0;
        for (int16_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "stage " << s);
            const ResultStepList* sub = findStageSubSteps(s);
            ASSERT_NE(sub, nullptr);
            int32_t n = s == 0 ? 2 : steps;
            ASSERT_EQ(sub->count, n);
            EXPECT_EQ(sub->position, n);
            EXPECT_EQ(stages.offsets[s], sub->offsets[0]);
            for (int32_t t = 0; t < n; ++t, ++at) {
                EXPECT_EQ(sub->stepNumbers[t], t);
                EXPECT_EQ(sub->offsets[t], flat.offsets[at]);
                EXPECT_EQ(sub->stepValues[t], flat.stepValues[at]);
                EXPECT_EQ(sub->stepFlags[t], 0);
            }
        }
        EXPECT_EQ(at, flat.count);
    };
    expectSubSteps(list);
    int32_t top = (int32_t)(std::find(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, left[cells]) -
                            modelTables.nodeTable);
    // The first step's results lie right behind the lists, which grew during the run.
    std::vector<int32_t> probes = {0, 2, list.count / 2, list.count - 1};
    std::vector<double> before;
    for (int32_t k : probes) before.push_back(stored(k, left[cells]));
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    const FlatStagedSteps reopened = flatStagedSteps();
    ASSERT_EQ(reopened.count, 2 + steps);
    EXPECT_EQ(reopened.stepNumbers, list.stepNumbers);
    expectSubSteps(list);
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(stored(probes[i], modelTables.nodeTable[top]), before[i]) << probes[i];
}

// An initial field that cannot be solved (initial conditions of a flow alone) ends the run
// before its first step with "Improperly defined initial condition(s)." and no results; the
// model is left as it was, so without that set the same model then solves.
TEST_F(StagedField, AnInitialFieldThatCannotBeSolvedRefusesTheRun) {
    buildColumn(elementPlaneSeepage, 1e-2, 1e-2, 1.0, 1.0, 4, 1, 1e-2);
    analysisSettings.transient = 1;
    timeStepCount = 3;
    initialTimeStep = 0.1;
    timeIncrementFactor = 1.0;
    FieldConditionSet* head = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
    conditions(base, head, head);
    middle->fieldSetB = appendFieldConditionSet(1, seepageFlux, 0.1);
    {
        ReportRecorder recorder;
        chooseSolve("staged-initial-refused");
        EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
        EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Improperly defined initial condition(s)."}));
    }
    EXPECT_EQ(flatStagedSteps().count, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->destroyed, 0) << e;
    middle->fieldSetB = nullptr;
    modelFileState.modelModifiedFlag = 1;
    chooseSolve("staged-initial-mended");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 6);
    // The first stage, under the base head alone, stands at it.
    for (int j = 0; j <= cells1; ++j) EXPECT_NEAR(stored(2, left[j]), 2.0, 1e-9) << j;
}

class StagedConstantSteps : public StagedField, public testing::WithParamInterface<bool> {};

// The staged seepage options set every stage's time steps from their constant controls:
// "Number of time steps" n, "Initial time step size" dt0, "Output interval" and "Time
// Increment Factor" 1 (0 is refused first). Both stages of a one-layer column (c = k /
// storage = 1, L = 1) take them; the first stands at h0, the second's base steps to h1.
// Step k of the second stage ends (k + 1) dt0 after the stage began, or ((k + 1) dt0)^2
// with "Square time option"; the first stage's step 0 is its steady start, so its step k
// lies at k dt0 (square time: ((k + 1) dt0)^2 less the start's dt0^2). The column's
// mean excess head gives the degree of consolidation, 1 - U(c t / L^2) by Terzaghi.
TEST_P(StagedConstantSteps, EveryStageStepsByTheDialogsConstantSettings) {
    const bool square = GetParam();
    const double k = 1e-2, storage = 1e-2, h0 = 3.0, h1 = 8.0, dt0 = square ? 0.02 : 0.005;
    const int cells = 20, steps = 40;
    buildColumn(elementPlaneSeepage, k, k, 1.0, 1.0, cells, 1, storage);
    Stage* second = stageTables.stageTable[1];
    ensureStageSurfaceMeshCapacity(second, 1);
    second->surfaceMeshCount = 1;
    analysisSettings.transient = 1;
    // What the dialog opens with, and the per-stage tables it starts on.
    timeStepCount = 5;
    initialTimeStep = 9.0;
    outputStepInterval = 3;
    timeIncrementFactor = 1.5;
    squareTimeOption = 0;
    setVariableStepProcessing(true);
    conditions(base, appendFieldConditionSet(0, seepageConfinedHead, h0), appendFieldConditionSet(0, seepageConfinedHead, h1));
    bool greyedWithTables = false, openedOnTables = false;
    std::vector<std::string> notices = solveAnswering([&](WindowRef dialog, uint16_t number) {
        if (number != sequentialTransientOptions) return;
        openedOnTables = isChecked(dialog, variableTimeStepItem) && textOf(dialog, stagedStepCountItem) == "5";
        greyedWithTables = !isEnabled(dialog, stagedStepCountItem) && !isEnabled(dialog, stagedInitialStepItem) &&
                           !isEnabled(dialog, stagedOutputIntervalItem);
        click(dialog, constantTimeStepItem);
        if (square) click(dialog, stagedSquareTimeItem);
        EXPECT_EQ(isChecked(dialog, stagedSquareTimeItem), square);
        EXPECT_EQ(squareTimeOption, square ? 1 : 0);
        type(dialog, stagedStepCountItem, std::to_string(steps).c_str());
        type(dialog, stagedInitialStepItem, square ? "0.02" : "0.005");
        type(dialog, stagedOutputIntervalItem, "1");
        type(dialog, stagedIncrementFactorItem, "0");
        EXPECT_EQ(textOf(dialog, stagedIncrementFactorItem), "1.5");
        type(dialog, stagedIncrementFactorItem, "1");
        EXPECT_TRUE(isEnabled(dialog, stagedStepCountItem));
        saveScreenshot(dialog, square ? "staged-constant-steps-square" : "staged-constant-steps");
        click(dialog, itemOk);
    });
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(openedOnTables);
    EXPECT_TRUE(greyedWithTables);
    EXPECT_EQ(notices, (std::vector<std::string>{"The time increment factor should be greater than 0!"}));
    EXPECT_FALSE(isVariableStepProcessing());
    EXPECT_EQ(squareTimeOption, square ? 1 : 0);
    for (int16_t s = 0; s < 2; ++s) {
        EXPECT_EQ(stageTables.stageTable[s]->stepCount, steps) << s;
        EXPECT_EQ(stageTables.stageTable[s]->outputInterval, 1) << s;
        EXPECT_EQ(stageTables.stageTable[s]->initialTimeStep, dt0) << s;
        EXPECT_EQ(stageTables.stageTable[s]->timeStepFactor, 1.0) << s;
    }
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * steps);
    for (int32_t j = 0; j < steps; ++j) {
        double a = square ? (j + 1) * dt0 * (j + 1) * dt0 - dt0 * dt0 : j * dt0;
        EXPECT_NEAR(list.stepValues[j], a, 1e-12) << j;
    }
    const double stageStart = list.stepValues[steps - 1];
    for (int32_t j = 0; j < steps; ++j) {
        double t = square ? (j + 1) * dt0 * (j + 1) * dt0 : (j + 1) * dt0;
        EXPECT_NEAR(list.stepValues[steps + j] - stageStart, t, 1e-12) << j;
    }
    for (int32_t j : {steps / 2 - 1, steps - 1}) {
        double t = list.stepValues[steps + j] - stageStart, mean = 0.0;
        for (int i = 0; i < cells; ++i)
            mean += 0.5 * (stored(steps + j, left[i]) + stored(steps + j, left[i + 1]) - 2 * h1) / (h0 - h1) / cells;
        EXPECT_NEAR(1.0 - mean, degreeOfConsolidation(t), 0.01) << "t = " << t;
    }
}

// Cancel after changing the constant steps and the square time option keeps the settings
// the dialog opened with and runs nothing.
TEST_F(StagedField, CancelKeepsTheConstantStepsAndSquareTime) {
    buildColumn(elementPlaneSeepage, 1e-2, 1e-2, 1.0, 1.0, 4, 1, 1e-2);
    analysisSettings.transient = 1;
    timeStepCount = 5;
    initialTimeStep = 0.1;
    timeIncrementFactor = 1.0;
    squareTimeOption = 0;
    std::vector<std::string> boxes = solveAnswering([](WindowRef dialog, uint16_t number) {
        if (number != sequentialTransientOptions) return;
        click(dialog, stagedSquareTimeItem);
        type(dialog, stagedStepCountItem, "30");
        type(dialog, stagedInitialStepItem, "2");
        type(dialog, stagedIncrementFactorItem, "1.2");
        EXPECT_EQ(squareTimeOption, 1);
        click(dialog, itemCancel);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(openedDialogs, std::vector<uint16_t>{sequentialTransientOptions});
    EXPECT_EQ(squareTimeOption, 0);
    EXPECT_EQ(timeStepCount, 5);
    EXPECT_EQ(initialTimeStep, 0.1);
    EXPECT_EQ(timeIncrementFactor, 1.0);
    EXPECT_EQ(flatStagedSteps().count, 0);
}

// The one-layer column of the constant-step tests stepping n steps of dt0 in each stage:
// the first stands at h0, the second's base steps to h1 (c = k / storage = 1, L = 1).
class StagedSeepageOptions : public StagedField {
protected:
    // A value typed into a field, what the field shows after it and the notice it brings
    // ("" when taken).
    struct TypedEntry {
        int16_t item;
        const char* typed;
        const char* shown;
        const char* notice;
    };
    static std::vector<std::string> noticesOf(const std::vector<TypedEntry>& entries) {
        std::vector<std::string> notices;
        for (const TypedEntry& e : entries)
            if (*e.notice) notices.push_back(e.notice);
        return notices;
    }
    static void typeEach(WindowRef dialog, const std::vector<TypedEntry>& entries) {
        for (const TypedEntry& e : entries) {
            type(dialog, e.item, e.typed);
            EXPECT_EQ(textOf(dialog, e.item), e.shown) << e.typed;
        }
    }
    static constexpr double h0 = 3.0, h1 = 8.0;
    static constexpr int cells = 20;
    // The seepage settings the dialog edits, put back after each test.
    double keptLevel = zeroHeadReferenceLevel, keptWeight = fluidUnitWeight, keptTolerance = convergenceTolerance,
           keptOpenHead = openHeadIncrement, keptGravity = gravitationalAcceleration;
    int16_t keptIterations = seepageIterationLimit, keptCriterion = openHeadCriterion, keptAxis = verticalAxis;
    uint8_t keptSteady = initializeBySteadyState, keptVelocityHead = considerVelocityHead;
    void TearDown() override {
        zeroHeadReferenceLevel = keptLevel;
        fluidUnitWeight = keptWeight;
        convergenceTolerance = keptTolerance;
        openHeadIncrement = keptOpenHead;
        gravitationalAcceleration = keptGravity;
        seepageIterationLimit = keptIterations;
        openHeadCriterion = keptCriterion;
        verticalAxis = keptAxis;
        initializeBySteadyState = keptSteady;
        considerVelocityHead = keptVelocityHead;
        stageTables.stageRunTable.stageRunCount = 0;
        for (StageRunEntry& e : stageTables.stageRunTable.entries) clearStageRunEntry(&e);
        analysisSetup.sequentialProcessing = SequentialProcessing{};
        StagedField::TearDown();
    }
    // The column's field: seepage by default, heat where a test says so.
    int16_t columnType = elementPlaneSeepage, columnKind = seepageConfinedHead;
    uint16_t optionsNumber = sequentialTransientOptions;
    void useHeat(uint16_t options = transientHeatOptions) {
        columnType = elementPlaneHeat;
        columnKind = heatTemperature;
        optionsNumber = options;
    }
    void transientColumn(int16_t steps, double dt0) {
        buildColumn(columnType, 1e-2, 1e-2, 1.0, 1.0, cells, 1, 1e-2);
        Stage* second = stageTables.stageTable[1];
        ensureStageSurfaceMeshCapacity(second, 1);
        second->surfaceMeshCount = 1;
        analysisSettings.transient = 1;
        timeStepCount = steps;
        initialTimeStep = dt0;
        outputStepInterval = 1;
        timeIncrementFactor = 1.0;
        conditions(base, appendFieldConditionSet(0, columnKind, h0), appendFieldConditionSet(0, columnKind, h1));
    }
    // Solve > Solve on the model as it stands, stored runs with it: the script answers the
    // options dialog (on constant steps, where a run steps in time) before O.K.; the texts
    // of the boxes shown.
    std::vector<std::string> solveStaged(const std::function<void(WindowRef)>& script) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != optionsNumber) return;
            // The heat templates' steps are constant: 23 is their output interval.
            if (number == sequentialTransientOptions) click(dialog, constantTimeStepItem);
            script(dialog);
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        return boxTexts(boxes);
    }
    // 1 - the column's mean excess head over h1 at a step of the second stage.
    double degreeAt(int32_t step) {
        double mean = 0.0;
        for (int i = 0; i < cells; ++i)
            mean += 0.5 * (stored(step, left[i]) + stored(step, left[i + 1]) - 2 * h1) / (h0 - h1) / cells;
        return 1.0 - mean;
    }
    static std::vector<std::string> fromEntries(WindowRef dialog) {
        std::vector<std::string> entries;
        WindowRef combo = getDialogItem(dialog, fieldStartStep);
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            char text[32] = {};
            getControlString(combo, i, text, sizeof text);
            entries.push_back(text);
        }
        return entries;
    }
};

// The seepage settings of the staged seepage options: each entry typed is taken, or
// refused with its notice and the kept value shown again; O.K. keeps them for the run,
// Cancel puts back what the dialog opened with. The reference level unset opens at the
// lowest node along the vertical axis; g opens only in a transient run with "Consider
// velocity head" ticked, and the time steps are greyed in a steady one.
TEST_F(StagedSeepageOptions, TheSeepageSettingsAreTakenOrRefusedAndCancelPutsThemBack) {
    const std::vector<TypedEntry> entries = {
        {fieldReferenceLevel, "-2.5", "-2.5", ""},
        {fieldUnitWeight, "10", "10", ""},
        {fieldSeepageIterations, "-1", "30", "The number of iterations should be greater than 0!"},
        {fieldSeepageIterations, "20000", "10000", "The number of iterations should be less than or equal to 10000!"},
        {fieldSeepageIterations, "40", "40", ""},
        {fieldTolerance, "150", "0.1", "The allowable convergence error should be between 0 and 100%!"},
        {fieldTolerance, "0.5", "0.5", ""},
        {fieldOpenHeadIncrement, "0", "1", "The open head increment should be greater than 0!"},
        {fieldOpenHeadIncrement, "0.25", "0.25", ""},
        {fieldGravity, "-9.8", "9.81", "The gravitational acceleration should be greater than 0!"},
        {fieldGravity, "9.8", "9.8", ""},
    };
    transientColumn(4, 0.01);
    zeroHeadReferenceLevel = -1e29;
    fluidUnitWeight = 9.81;
    seepageIterationLimit = 30;
    convergenceTolerance = 0.1;
    openHeadIncrement = 1.0;
    gravitationalAcceleration = 9.81;
    openHeadCriterion = 0;
    verticalAxis = 1;
    initializeBySteadyState = 0;
    considerVelocityHead = 0;
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "O.K." : "Cancel");
        std::vector<std::string> wanted = noticesOf(entries);
        std::vector<std::string> boxes = solveAnswering([&](WindowRef dialog, uint16_t number) {
            if (number != sequentialTransientOptions) return;
            EXPECT_EQ(textOf(dialog, itemHeadline), "Sequential Transient Analysis Options");
            EXPECT_EQ(textOf(dialog, fieldReferenceLevel), "0");
            EXPECT_TRUE(isChecked(dialog, fieldAxisY));
            EXPECT_TRUE(isChecked(dialog, fieldByElevation));
            for (int16_t item : {fieldByElevation, fieldByPressure, fieldUnitWeight, fieldSeepageIterations})
                EXPECT_TRUE(isEnabled(dialog, item)) << item;
            EXPECT_FALSE(isEnabled(dialog, fieldGravity));
            click(dialog, fieldVelocityHead);
            EXPECT_TRUE(isEnabled(dialog, fieldGravity));
            EXPECT_TRUE(isEnabled(dialog, stagedStepCountItem));
            typeEach(dialog, entries);
            click(dialog, fieldInitializeSteady);
            click(dialog, fieldByPressure);
            EXPECT_FALSE(isChecked(dialog, fieldByElevation));
            click(dialog, fieldAxisX);
            click(dialog, fieldAxisZ);
            EXPECT_TRUE(isChecked(dialog, fieldAxisZ));
            EXPECT_FALSE(isChecked(dialog, fieldAxisX));
            EXPECT_FALSE(isChecked(dialog, fieldAxisY));
            click(dialog, fieldMultipleSessions);
            click(dialog, sequentialNewFile);
            saveScreenshot(dialog, confirm ? "staged-seepage-settings-ok" : "staged-seepage-settings-cancel");
            click(dialog, confirm ? itemOk : itemCancel);
        });
        EXPECT_EQ(boxes, wanted);
        EXPECT_EQ(flatStagedSteps().count, confirm ? 2 * 4 : 0);
        if (confirm) { EXPECT_EQ(analysisSetup.solutionState, statusSolved); }
        EXPECT_EQ(zeroHeadReferenceLevel, confirm ? -2.5 : -1e29);
        EXPECT_EQ(fluidUnitWeight, confirm ? 10.0 : 9.81);
        EXPECT_EQ(seepageIterationLimit, confirm ? 40 : 30);
        EXPECT_EQ(convergenceTolerance, confirm ? 0.5 : 0.1);
        EXPECT_EQ(openHeadIncrement, confirm ? 0.25 : 1.0);
        EXPECT_EQ(gravitationalAcceleration, confirm ? 9.8 : 9.81);
        EXPECT_EQ(openHeadCriterion, confirm ? 1 : 0);
        EXPECT_EQ(verticalAxis, confirm ? 2 : 1);
        EXPECT_EQ(initializeBySteadyState, confirm ? 1 : 0);
        EXPECT_EQ(considerVelocityHead, confirm ? 1 : 0);
        EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, confirm ? 1 : 0);
        EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, confirm ? outputNewFile : outputAppend);
    }

    // In a steady run g stays greyed with the box ticked, and so do the time steps; the
    // model holds no stored run to go on from.
    stageTables.stageRunTable.stageRunCount = 0;
    clearStageRunEntry(&stageTables.stageRunTable.entries[0]);
    analysisSettings.transient = 0;
    considerVelocityHead = 0;
    std::vector<std::string> boxes = solveAnswering([&](WindowRef dialog, uint16_t number) {
        if (number != sequentialTransientOptions) return;
        click(dialog, fieldVelocityHead);
        EXPECT_TRUE(isChecked(dialog, fieldVelocityHead));
        EXPECT_FALSE(isEnabled(dialog, fieldGravity));
        EXPECT_FALSE(isEnabled(dialog, stagedGravityLabel));
        for (int16_t item : {editTimeStepItem, variableTimeStepItem, constantTimeStepItem, stagedStepCountItem,
                             stagedInitialStepItem, stagedOutputIntervalItem, stagedIncrementFactorItem})
            EXPECT_FALSE(isEnabled(dialog, item)) << item;
        EXPECT_TRUE(isEnabled(dialog, fieldMultipleSessions));
        saveScreenshot(dialog, "staged-seepage-settings-steady");
        click(dialog, itemCancel);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(considerVelocityHead, 0);
}

// The session checks and later sessions hold alike for the staged seepage template and
// the transient heat template of a staged heat run.
class StagedSessions : public StagedSeepageOptions, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StagedSeepageOptions::SetUp();
        if (GetParam()) useHeat();
    }
    std::string shot(const char* what) const {
        return std::string(GetParam() ? "staged-heat-" : "staged-seepage-") + what;
    }
};

// O.K. checks the session before any stage runs, and a refusal keeps the dialog open
// with the model as it was. A first session ran stage 1 alone ("to" 1), so "From" offers
// 2; the stored runs are then that run and copies of it after it, in files of their own
// as a case asks. Refused: an end before the chosen start, 99 restart points, no stages in a file,
// and result files of the range (one a stage here, two stages) that would bring the
// stored ones to 98, checked even when the results are appended. One file fewer passes.
TEST_P(StagedSessions, OKRefusesASessionOutOfRangeOrWithTooManyFiles) {
    struct Case {
        const char* name;
        int16_t ownFiles, copies;   // stored runs after the first session's, in own files or not
        std::function<void(WindowRef)> script;
        const char* notice;   // nullptr: O.K. passes and the stages run
    };
    const Case cases[] = {
        {"end before start", 0, 0,
         [](WindowRef dialog) {
             EXPECT_EQ(fromEntries(dialog), (std::vector<std::string>{"1", "2"}));
             EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, "2"));
             EXPECT_TRUE(isChecked(dialog, fieldMultipleSessions));
             type(dialog, fieldEndStep, "1");
         },
         "The ending stage number should be greater than or equal to the starting stage number!"},
        {"restart points", 0, 97, [](WindowRef) {}, "The processing has been splitted into too many files!"},
        {"no stages a file", 0, 0, [](WindowRef dialog) { type(dialog, sequentialStagesPerFile, "0"); },
         "The number of stages in a file should be greater than 0!"},
        {"files appended", 96, 0,
         [](WindowRef dialog) {
             type(dialog, sequentialStagesPerFile, "1");
             click(dialog, sequentialAppendOutput);
             EXPECT_TRUE(isChecked(dialog, sequentialAppendOutput));
         },
         "Too many files for output data!"},
        {"files on their own", 96, 0,
         [](WindowRef dialog) {
             click(dialog, sequentialAppendOutput);
             type(dialog, sequentialStagesPerFile, "3");
             type(dialog, sequentialStagesPerFile, "1");
             EXPECT_TRUE(isChecked(dialog, sequentialMultipleFiles));
         },
         "Too many files for output data!"},
        {"one file fewer", 95, 0, [](WindowRef dialog) { type(dialog, sequentialStagesPerFile, "1"); }, nullptr},
    };
    transientColumn(3, 0.01);
    saveModel();
    // "to" before the last stage leaves the rest to a later session.
    EXPECT_EQ(solveStaged([](WindowRef dialog) {
                  type(dialog, fieldEndStep, "1");
                  EXPECT_TRUE(isChecked(dialog, fieldMultipleSessions));
                  EXPECT_FALSE(isChecked(dialog, fieldSingleSession));
              }),
              std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(stageTables.stageRunTable.entries[0].lastStage, 0);
    EXPECT_EQ(flatStagedSteps().count, 3);
    const StageRunEntry first = stageTables.stageRunTable.entries[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first session's run, then the copies; the last copy's file holds its end
        // record as the model file does, so that the run goes on from it.
        int16_t n = (int16_t)(1 + c.ownFiles + c.copies);
        for (int16_t i = 0; i < n; ++i) {
            stageTables.stageRunTable.entries[i] = first;
            stageTables.stageRunTable.entries[i].ownFile = i >= 1 && i <= c.ownFiles ? 1 : 0;
        }
        stageTables.stageRunTable.entries[n - 1].ownFile = n > 1 ? 1 : 0;
        stageTables.stageRunTable.stageRunCount = n;
        if (n > 1) {
            char copy[1400];
            makeStageResultFilePath(n - 1, copy, sizeof copy);
            std::filesystem::copy_file(modelFilePath, copy, std::filesystem::copy_options::overwrite_existing);
        }
        int32_t count = flatStagedSteps().count;
        bool refused = false;
        std::vector<std::string> boxes = solveStaged([&](WindowRef dialog) {
            c.script(dialog);
            if (!c.notice) return;
            click(dialog, itemOk);
            pumpOneMessage();   // the refused O.K. and its notice
            refused = isWindowVisible(dialog);
            saveScreenshot(dialog, (shot("refused-") + c.name).c_str());
            click(dialog, itemCancel);
        });
        EXPECT_EQ(boxes, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        if (c.notice) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(flatStagedSteps().count, count);
            EXPECT_EQ(stageTables.stageRunTable.stageRunCount, n);
        } else {
            EXPECT_EQ(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(flatStagedSteps().count, 2 * 3);
        }
    }
}

// A staged seepage or heat run saved to multiple files, one a stage, keeps each stage's
// results and end record in a file of its own; the second stage's mean head or
// temperature moves to the base's value by the slab series' degree U(c t / L^2), Terzaghi's. A second session from stage 2, chosen in "From" and saved to a new
// file, runs that stage alone and gives the same steps as the whole run.
TEST_P(StagedSessions, ARunSavedAFileAStageGoesOnFromStageTwoAsTheWholeRun) {
    const int16_t steps = 40;
    const double dt0 = 0.005;
    transientColumn(steps, dt0);
    saveModel();
    EXPECT_EQ(solveStaged([this](WindowRef dialog) {
                  click(dialog, sequentialMultipleFiles);
                  type(dialog, sequentialStagesPerFile, "1");
                  saveScreenshot(dialog, shot("file-a-stage").c_str());
              }),
              std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, outputMultipleFiles);
    const StageRunTable& t = stageTables.stageRunTable;
    ASSERT_EQ(t.stageRunCount, 2);
    for (int16_t n = 0; n < 2; ++n) {
        EXPECT_EQ(t.entries[n].ownFile, 1) << n;
        EXPECT_EQ(t.entries[n].firstStage, n) << n;
        EXPECT_EQ(t.entries[n].lastStage, n) << n;
        EXPECT_GT(t.entries[n].recordOffset, 0) << n;
    }
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * steps);
    std::vector<double> times, heads;
    for (int32_t s = steps; s < 2 * steps; ++s) {
        times.push_back(list.stepValues[s]);
        for (int j = 0; j <= cells; ++j) heads.push_back(stored(s, left[j]));
    }
    const double stageStart = list.stepValues[steps - 1];
    for (int32_t j : {steps / 2 - 1, steps - 1}) {
        double t = list.stepValues[steps + j] - stageStart;
        EXPECT_NEAR(t, (j + 1) * dt0, 1e-12);
        EXPECT_NEAR(degreeAt(steps + j), degreeOfConsolidation(t), 0.01) << "t = " << t;
    }

    std::vector<std::string> offered;
    EXPECT_EQ(solveStaged([&](WindowRef dialog) {
                  offered = fromEntries(dialog);
                  // One session starts again at the first stage.
                  EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, "2"));
                  click(dialog, fieldSingleSession);
                  // The switch's notice reaches the dialog when the loop gets to it.
                  static WindowRef shown;
                  shown = dialog;
                  pumpUntil([] { return getControlSelection(getDialogItem(shown, fieldStartStep)) == 0; }, 3000);
                  EXPECT_EQ(getControlSelection(getDialogItem(dialog, fieldStartStep)), 0);
                  EXPECT_EQ(analysisSetup.sequentialProcessing.continuation, 0);
                  EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, "2"));
                  EXPECT_TRUE(isChecked(dialog, fieldMultipleSessions));
                  click(dialog, sequentialNewFile);
                  saveScreenshot(dialog, shot("from-stage-two").c_str());
              }),
              std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(analysisSetup.sequentialProcessing.startStage, 1);
    EXPECT_EQ(t.entries[1].firstStage, 1);
    EXPECT_EQ(t.entries[1].lastStage, 1);
    ASSERT_EQ(list.count, 2 * steps);
    size_t at = 0;
    for (int32_t s = steps; s < 2 * steps; ++s) {
        EXPECT_NEAR(list.stepValues[s], times[(size_t)(s - steps)], 1e-12) << s;
        for (int j = 0; j <= cells; ++j, ++at) EXPECT_NEAR(stored(s, left[j]), heads[at], 1e-10) << s << " " << j;
    }
}

// A steady staged run goes on from a stage as a transient one does: the two layers in
// series of the steady test, stage 1 alone in a first session ("to" 1), then stage 2
// from "From" 2; the second stage's heads are those of the layers in series, the first
// stage's stay as the first session left them.
TEST_F(StagedSeepageOptions, ASteadyRunGoesOnFromStageTwoInASecondSession) {
    const double k1 = 2e-3, k2 = 5e-4, L1 = 2.0, L2 = 1.5, top = 14.0, bottom = 9.0;
    buildColumn(elementPlaneSeepage, k1, k2, L1, L2, 4, 3);
    stageTables.stageTable[1]->startTime = 30.0;
    FieldConditionSet* base1 = appendFieldConditionSet(0, seepageConfinedHead, top);
    FieldConditionSet* head = appendFieldConditionSet(0, seepageConfinedHead, bottom);
    conditions(base, base1, base1);
    conditions(middle, head, nullptr);
    conditions(this->top, nullptr, head);
    saveModel();
    EXPECT_EQ(solveStaged([](WindowRef dialog) { type(dialog, fieldEndStep, "1"); }), std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 1);
    std::vector<double> first;
    for (int j = 0; j <= cells1; ++j) first.push_back(stored(0, left[j]));
    EXPECT_EQ(solveStaged([](WindowRef dialog) {
                  EXPECT_TRUE(chooseComboEntryByKeys(dialog, fieldStartStep, "2"));
                  saveScreenshot(dialog, "staged-seepage-steady-from-stage-two");
              }),
              std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    EXPECT_EQ(flatStagedSteps().stepNumbers[1], 1);
    for (int j = 0; j <= cells1; ++j) EXPECT_EQ(stored(0, left[j]), first[(size_t)j]) << j;
    const double q = (top - bottom) / (L1 / k1 + L2 / k2), interface = top - q * L1 / k1;
    for (int j = 0; j <= cells1 + cells2; ++j) {
        double wanted = j <= cells1 ? top + (interface - top) * y(j) / L1
                                    : interface + (bottom - interface) * (y(j) - L1) / L2;
        EXPECT_NEAR(stored(1, left[j]), wanted, 1e-10) << j;
    }
}

// The two layers of the steady test with an "Open Head" base above the whole column and
// one pass a step typed in the dialog: one pass cannot show that the heads settled, so
// both stages are stored with the not-converged mark and the log names the first.
TEST_F(StagedSeepageOptions, StagesOutOfPassesAreStoredMarked) {
    buildColumn(elementPlaneSeepage, 2e-3, 5e-4, 2.0, 1.5, 4, 3);
    stageTables.stageTable[1]->startTime = 30.0;
    FieldConditionSet* base1 = appendFieldConditionSet(0, seepageOpenHead, 14.0);
    FieldConditionSet* head = appendFieldConditionSet(0, seepageConfinedHead, 9.0);
    conditions(base, base1, base1);
    conditions(middle, head, nullptr);
    conditions(this->top, nullptr, head);
    saveModel();
    ReportRecorder recorder;
    EXPECT_EQ(solveStaged([](WindowRef dialog) { type(dialog, fieldSeepageIterations, "1"); }), std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(seepageIterationLimit, 1);
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(list.count, 2);
    for (int32_t k = 0; k < list.count; ++k) EXPECT_TRUE(isStepMarkedNotConverged(list.stepFlags[k])) << k;
    EXPECT_NE(recorder.logText().find("did not converge in 1 pass ("), std::string::npos) << recorder.logText();
}

// A staged transient heat run opens the transient heat template, here the nonlinear one:
// "to" counts the stages, "From" offers the first, and each entry is taken or refused
// with its notice and the kept value shown again. O.K. gives every stage of the session
// the initial step, factor and output interval ("Save one for every" 3 of 4 steps keeps
// steps 1 and 4 of each stage) and keeps the iterations; Cancel puts back what the
// dialog opened with and runs nothing.
class StagedHeatOptions : public StagedSeepageOptions {
protected:
    int16_t keptHeatIterations = heatIterationLimit;
    void TearDown() override {
        heatIterationLimit = keptHeatIterations;
        analysisSettings.heatNonlinear = 0;
        StagedSeepageOptions::TearDown();
    }
};

TEST_F(StagedHeatOptions, TheStepsAndIterationsAreTakenOrRefusedAndCancelPutsThemBack) {
    const std::vector<TypedEntry> entries = {
        {fieldIncrementFactor, "0", "1", "The time increment factor should be greater than 0!"},
        {fieldIncrementFactor, "1.1", "1.1", ""},
        {fieldInitialStep, "0.02", "0.02", ""},
        {fieldSaveInterval, "-1", "1", "The number of interval steps should be greater than 0!"},
        {fieldSaveInterval, "3", "3", ""},
        {fieldHeatIterations, "-1", "30", "The number of iterations should be greater than 0!"},
        {fieldHeatIterations, "20000", "10000", "The number of iterations should be less than or equal to 10000!"},
        {fieldHeatIterations, "20", "20", ""},
        {fieldHeatTolerance, "150", "0.1", "The allowable convergence error should be between 0 and 100%!"},
        {fieldHeatTolerance, "0.5", "0.5", ""},
    };
    useHeat(nonlinearTransientHeatOptions);
    analysisSettings.heatNonlinear = 1;
    transientColumn(4, 0.01);
    heatIterationLimit = 30;
    convergenceTolerance = 0.1;
    squareTimeOption = 0;
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "O.K." : "Cancel");
        std::vector<std::string> wanted = noticesOf(entries);
        std::vector<std::string> boxes = solveAnswering([&](WindowRef dialog, uint16_t number) {
            if (number != nonlinearTransientHeatOptions) return;
            EXPECT_EQ(textOf(dialog, itemHeadline), "Nonlinear Transient Heat Analysis");
            EXPECT_EQ(textOf(dialog, fieldEndStep), "2");
            EXPECT_EQ(fromEntries(dialog), std::vector<std::string>{"1"});
            EXPECT_TRUE(isChecked(dialog, fieldSingleSession));
            EXPECT_TRUE(isChecked(dialog, sequentialAppendOutput));
            EXPECT_EQ(textOf(dialog, fieldInitialStep), "0.01");
            EXPECT_EQ(textOf(dialog, fieldIncrementFactor), "1");
            EXPECT_EQ(textOf(dialog, fieldHeatIterations), "30");
            EXPECT_EQ(textOf(dialog, fieldHeatTolerance), "0.1");
            EXPECT_FALSE(isChecked(dialog, fieldSquareTime));
            EXPECT_FALSE(isChecked(dialog, fieldSaveEvery));
            EXPECT_FALSE(isEnabled(dialog, fieldSaveInterval));
            for (int16_t item : std::initializer_list<int16_t>{fieldInitialStep, fieldIncrementFactor, fieldSquareTime, fieldSaveEvery,
                                 fieldMultipleSessions, sequentialMultipleFiles})
                EXPECT_TRUE(isEnabled(dialog, item)) << item;
            click(dialog, fieldSaveEvery);
            EXPECT_TRUE(isEnabled(dialog, fieldSaveInterval));
            typeEach(dialog, entries);
            click(dialog, fieldSquareTime);
            EXPECT_EQ(squareTimeOption, 1);
            click(dialog, sequentialNewFile);
            saveScreenshot(dialog, confirm ? "staged-heat-options-ok" : "staged-heat-options-cancel");
            click(dialog, confirm ? itemOk : itemCancel);
        });
        EXPECT_EQ(boxes, wanted);
        EXPECT_EQ(openedDialogs, std::vector<uint16_t>{nonlinearTransientHeatOptions});
        EXPECT_EQ(flatStagedSteps().count, confirm ? 2 * 2 : 0);
        if (confirm) { EXPECT_EQ(analysisSetup.solutionState, statusSolved); }
        EXPECT_EQ(timeIncrementFactor, confirm ? 1.1 : 1.0);
        EXPECT_EQ(initialTimeStep, confirm ? 0.02 : 0.01);
        EXPECT_EQ(outputStepInterval, confirm ? 3 : 1);
        EXPECT_EQ(squareTimeOption, confirm ? 1 : 0);
        EXPECT_EQ(heatIterationLimit, confirm ? 20 : 30);
        EXPECT_EQ(convergenceTolerance, confirm ? 0.5 : 0.1);
        EXPECT_EQ(analysisSetup.sequentialProcessing.outputMode, confirm ? outputNewFile : outputAppend);
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            const Stage* stage = stageTables.stageTable[k];
            EXPECT_EQ(stage->stepCount, confirm ? 4 : 0) << k;
            if (!confirm) continue;
            EXPECT_EQ(stage->outputInterval, 3) << k;
            EXPECT_EQ(stage->initialTimeStep, 0.02) << k;
            EXPECT_EQ(stage->timeStepFactor, 1.1) << k;
        }
    }
}

// The square time option ticked in the transient heat template of a staged heat run
// steps each stage in root time: step k of the second stage ends ((k + 1) dt0)^2 after the
// stage began (the first stage's step 0 being its steady start), and the slab's mean
// temperature follows the series' degree U(c t / L^2) there as in plain time.
TEST_F(StagedHeatOptions, SquareTimeStepsEachStageInRootTime) {
    const int16_t steps = 40;
    const double dt0 = 0.02;
    useHeat();
    transientColumn(steps, 0.005);
    saveModel();
    EXPECT_EQ(solveStaged([](WindowRef dialog) {
                  type(dialog, fieldInitialStep, "0.02");
                  click(dialog, fieldSquareTime);
                  EXPECT_TRUE(isChecked(dialog, fieldSquareTime));
                  saveScreenshot(dialog, "staged-heat-square-time");
              }),
              std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(openedDialogs, std::vector<uint16_t>{transientHeatOptions});
    EXPECT_EQ(squareTimeOption, 1);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 2 * steps);
    for (int32_t j = 0; j < steps; ++j)
        EXPECT_NEAR(list.stepValues[j], (j + 1) * dt0 * (j + 1) * dt0 - dt0 * dt0, 1e-12) << j;
    const double stageStart = list.stepValues[steps - 1];
    for (int32_t j = 0; j < steps; ++j)
        EXPECT_NEAR(list.stepValues[steps + j] - stageStart, (j + 1) * dt0 * (j + 1) * dt0, 1e-12) << j;
    for (int32_t j : {steps / 4 - 1, steps / 2 - 1}) {
        double t = list.stepValues[steps + j] - stageStart;
        EXPECT_NEAR(degreeAt(steps + j), degreeOfConsolidation(t), 0.01) << "t = " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(SeepageAndHeat, StagedSessions, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "heat" : "seepage"); });

INSTANTIATE_TEST_SUITE_P(RootAndPlainTime, StagedConstantSteps, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "square" : "plain"); });

INSTANTIATE_TEST_SUITE_P(HeatAndSeepage, StagedFieldTransient,
                         testing::Values(TransientCase{"seepage", elementPlaneSeepage, seepageConfinedHead,
                                                       {sequentialTransientOptions, stageTimeStepTableDialog}},
                                         TransientCase{"heat", elementPlaneHeat, heatTemperature, {transientHeatOptions}}),
                         [](const testing::TestParamInfo<TransientCase>& info) { return std::string(info.param.name); });

}  // namespace
