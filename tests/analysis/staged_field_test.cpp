// Staged seepage and heat runs solved from the Solve menu in the running frame, the options
// dialog answered. A column one element wide along y: its lower layer (k1, height L1) is
// the first stage, the upper layer (k2, height L2) joins in the second. The base holds h1
// throughout; the top of the lower layer holds h0 in the first stage only, the top of the
// upper layer h0 in both (its nodes lie outside the first stage). Four-node elements hold
// the piecewise linear field exactly. The top takes a flow in the first stage, where it lies
// outside the stage.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/analysis_options.h"
#include "analysis/solver_status.h"
#include "analysis/staged_consolidation.h"
#include "analysis/step_table_dialogs.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "model/work_lists.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "results/result_windows.h"
#include "shell/menu_states.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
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
        for (int16_t k = 0; k < stageCount; ++k) {
            Stage* s = stageTable[k];
            std::vector<SurfaceMesh*> meshes = k == 0 ? std::vector<SurfaceMesh*>{lower} : std::vector<SurfaceMesh*>{lower, upper};
            ensureStageSurfaceMeshCapacity(s, (int32_t)meshes.size());
            for (size_t m = 0; m < meshes.size(); ++m) s->surfaceMeshes[m] = meshes[m];
            s->surfaceMeshCount = (int32_t)meshes.size();
            currentStageIndex = k;
            currentStage = s;
            applyStageActivation(0);
        }
        for (Curve* c : {base, middle, top}) c->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageCount);
        currentStageIndex = 0;
        currentStage = stageTable[0];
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
        solutionState = 1;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20 && solutionState == 1; ++turn) pumpOneMessage();
        return boxTexts(boxes);
    }

    double stored(int32_t step, const Node* n) {
        EXPECT_TRUE(loadResultStep(stageStepList, step)) << step;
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
        stageTable[1]->startTime = 30.0;
        timeStepCount = 0;
        FieldConditionSet* bottom = appendFieldConditionSet(0, c.kind, h1);
        FieldConditionSet* head = appendFieldConditionSet(0, c.kind, h0);
        conditions(base, bottom, bottom);
        conditions(middle, head, nullptr);
        conditions(top, appendFieldConditionSet(0, c.flux, 0.7), head);
        ReportRecorder recorder;
        chooseSolve((std::string("staged-") + c.name + "-series").c_str());
        ASSERT_EQ(solutionState, statusSolved);
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{c.options}));
        EXPECT_TRUE(recorder.notices().empty());
        std::vector<std::string> progress = recorder.texts(RecordedReport::progressText);
        for (const char* text : {"Processing stage 1 of 2.", "Processing stage 2 of 2."})
            EXPECT_NE(std::find(progress.begin(), progress.end(), text), progress.end()) << text;

        const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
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
    Stage* first = stageTable[0];
    Stage* second = stageTable[1];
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
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_EQ(openedDialogs, param.dialogs);
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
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
    auto expectSubSteps = [&](const ResultStepList& flat) {
        int32_t at = 0;
        for (int16_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "stage " << s);
            const ResultStepList* sub = findStageSubSteps(s);
            ASSERT_NE(sub, nullptr);
            int32_t n = s == 0 ? 2 : steps;
            ASSERT_EQ(sub->count, n);
            EXPECT_EQ(sub->position, n);
            for (int32_t t = 0; t < n; ++t, ++at) {
                EXPECT_EQ(sub->stepNumbers[t], t);
                EXPECT_EQ(sub->offsets[t], flat.offsets[at]);
                EXPECT_EQ(sub->stepValues[t], flat.stepValues[at]);
                EXPECT_EQ(sub->increments[t], flat.increments[at]);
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
    const ResultStepList& reopened = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(reopened.count, 2 + steps);
    for (int32_t s = 0; s < reopened.count; ++s) EXPECT_EQ(reopened.stepNumbers[s], s < 2 ? 0 : 1) << s;
    expectSubSteps(reopened);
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
        EXPECT_EQ(solutionState, statusRunRefused);
        EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Improperly defined initial condition(s)."}));
    }
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->destroyed, 0) << e;
    middle->fieldSetB = nullptr;
    modelModifiedFlag = 1;
    chooseSolve("staged-initial-mended");
    ASSERT_EQ(solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 6);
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
    Stage* second = stageTable[1];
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
    ASSERT_EQ(solutionState, statusSolved);
    EXPECT_TRUE(openedOnTables);
    EXPECT_TRUE(greyedWithTables);
    EXPECT_EQ(notices, (std::vector<std::string>{"The time increment factor should be greater than 0!"}));
    EXPECT_FALSE(isVariableStepProcessing());
    EXPECT_EQ(squareTimeOption, square ? 1 : 0);
    for (int16_t s = 0; s < 2; ++s) {
        EXPECT_EQ(stageTable[s]->stepCount, steps) << s;
        EXPECT_EQ(stageTable[s]->outputInterval, 1) << s;
        EXPECT_EQ(stageTable[s]->initialTimeStep, dt0) << s;
        EXPECT_EQ(stageTable[s]->timeStepFactor, 1.0) << s;
    }
    const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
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
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 0);
}

INSTANTIATE_TEST_SUITE_P(RootAndPlainTime, StagedConstantSteps, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "square" : "plain"); });

INSTANTIATE_TEST_SUITE_P(HeatAndSeepage, StagedFieldTransient,
                         testing::Values(TransientCase{"seepage", elementPlaneSeepage, seepageConfinedHead,
                                                       {sequentialTransientOptions, stageTimeStepTableDialog}},
                                         TransientCase{"heat", elementPlaneHeat, heatTemperature, {transientHeatOptions}}),
                         [](const testing::TestParamInfo<TransientCase>& info) { return std::string(info.param.name); });

}  // namespace
