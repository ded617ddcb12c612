// Staged seepage-stress runs solved with "Coupled Solve" ("Auto Solve" of a model without
// coupling) from the Solve menu in the running
// frame, the "Seepage-Stress Coupled Analysis Options" answered. A column of 8-node plane
// strain cells (E = M = 1000, Poisson's ratio 0, unit weight 20 with no saturated value, so
// a wet point weighs 10 in the effective-stress run), held sideways and fixed at its base,
// loaded by its weight in stage 1. Its seepage sets hold the head of the base, h1 = 4 in
// stage 1 and h2 = 7 in stage 2, with impervious sides and top: the water stands still at
// the head, with no seepage force, and the soil below it is buoyant.
// Raising the water table by dh lightens the band between the two levels by gamma_w per
// volume: every point below h1 loses gamma_w dh of effective vertical stress, a point of the
// band gamma_w (h2 - y); the column heaves by (gamma_w dh h1 + gamma_w dh^2 / 2) / M.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_consolidation.h"
#include "analysis/options/step_table_dialogs.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_run_table.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "results/result_windows.h"
#include "shell/menu_states.h"
#include "tests/analysis/field_models.h"
#include "tests/analysis/options_dialog_script.h"
#include "tests/analysis/step_table_script.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double modulus = 1000.0, gammaW = 10.0, unitWeight = 20.0, height = 10.0, h1 = 4.0, h2 = 7.0;
constexpr int cells = 10;

// Effective vertical stress (tension positive) at y with the water standing at head h.
double verticalStress(double y, double h) {
    double wet = std::max(0.0, std::min(h, height) - y), dry = height - std::max(y, h);
    return -((unitWeight - gammaW) * wet + unitWeight * std::max(dry, 0.0));
}

// The change stage 2 brings at y, and the top's heave.
double stressChange(double y) { return verticalStress(y, h2) - verticalStress(y, h1); }
constexpr double heave = (gammaW * (h2 - h1) * h1 + gammaW * (h2 - h1) * (h2 - h1) / 2) / modulus;

class StagedCoupled : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        setVariableStepProcessing(false);
        analysisSettings.staged = 0;
        analysisSettings.transient = 0;
        analysisSettings.coupled = 0;
        analysisSettings.effectiveStressAnalysis = 0;
        coupledRun = 0;
        unitWeightOfFluid = 9.8;
        InRunningFrame<FieldModel>::TearDown();
    }

    Grid g;
    PropertySet* flow = nullptr;
    int32_t topIndex = -1, bandIndex = -1, middleIndex = -1;

    // The column of the file comment; storage > 0 makes the seepage transient. Its upper half
    // (y 5 to 10) in both stages, in stage 1 only or in stage 2 only; the stages' heads as given.
    enum UpperHalf { heldThroughout, removedInStageTwo, addedInStageTwo };
    // A third head gives the column a third stage under it.
    void buildColumn(double storage, double first = h1, double second = h2, UpperHalf upperHalf = heldThroughout,
                     double third = -1.0) {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        if (third >= 0.0) ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        analysisSettings.coupled = 1;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.transient = storage > 0.0 ? 1 : 0;
        resolveAnalysisKind();
        analysisSettings.gravityDirection = 1;
        analysisSettings.effectiveStressAnalysis = 1;
        verticalAxis = 1;
        zeroHeadReferenceLevel = 0.0;
        unitWeightOfFluid = fluidUnitWeight = gammaW;
        PropertySet* soil = material(elementPlaneStrain, modulus, 0.0);
        soil->parameters.unitWeight[0] = unitWeight;
        soil->dryValuesPresent = 0;
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            // c = k / Ss = 1.
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 0.01;
            flow->parameters.thickness[v] = 1.0;
            flow->parameters.specificStorage[v] = storage;
        }
        g = grid(soil, 1, cells, 0.0, 1.0, 0.0, height, 8);
        for (Element* e : g.elements) e->secondFieldPropertySet = flow;
        this->flow = flow;
        for (Node* n : g.at)
            if (n) n->boundarySet = support(n->coordinates[1] < 1e-9 ? 3 : 1);
        std::vector<SurfaceMesh*> meshes = {g.mesh};
        if (upperHalf != heldThroughout) {
            std::vector<Element*> lowerHalf(g.elements.begin(), g.elements.begin() + cells / 2),
                upperHalf(g.elements.begin() + cells / 2, g.elements.end());
            releaseBlock(g.mesh->elements);
            releaseBlock(g.mesh->nodes);
            fillMesh(g.mesh, lowerHalf);
            meshes.push_back(surfaceOf(upperHalf));
        }
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, std::vector<void*>(meshes.begin(), meshes.end()))
            ->stageIndex = 0;
        Curve* base = edge(g.side(0));
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            bool lowerOnly = (k == 1 && upperHalf == removedInStageTwo) || (k == 0 && upperHalf == addedInStageTwo);
            int32_t held = lowerOnly ? 1 : (int32_t)meshes.size();
            ensureStageSurfaceMeshCapacity(s, held);
            for (int32_t m = 0; m < held; ++m) s->surfaceMeshes[m] = meshes[(size_t)m];
            s->surfaceMeshCount = held;
            s->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        base->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
        base->stageFieldSetsA[0] = appendFieldConditionSet(0, seepageConfinedHead, first);
        base->stageFieldSetsA[1] = appendFieldConditionSet(0, seepageConfinedHead, second);
        if (third >= 0.0) base->stageFieldSetsA[2] = appendFieldConditionSet(0, seepageConfinedHead, third);
        base->fieldSetA = base->stageFieldSetsA[0];
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            if (modelTables.nodeTable[k] == g.node(0, 2 * cells)) topIndex = k;
            if (modelTables.nodeTable[k] == g.node(0, 2 * (int)h1)) bandIndex = k;
            if (modelTables.nodeTable[k] == g.node(0, cells)) middleIndex = k;
        }
        setVariableStepProcessing(false);
        saveModel();
    }

    // Coupled Solve, 832 answered: 30 steps a stage from dt0 = 0.1 growing by 1.3, each
    // coupled; one session, a first one ending with stage 1, or the one from "From".
    void chooseCoupledSolve(const char* from = nullptr, bool firstOnly = false, const char* shot = nullptr,
                            std::vector<std::string>* notices = nullptr, const char* to = nullptr) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [from, firstOnly, shot, to](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, stagedSeepageStressOptions);
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, "30");
            type(dialog, fieldInitialStep, "0.1");
            type(dialog, fieldIncrementFactor, "1.3");
            type(dialog, coupledCouplingInterval, "1");
            if (from || firstOnly) click(dialog, sequentialMultipleSessions);
            if (from) { EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, from)); }
            if (from || firstOnly) type(dialog, fieldEndStep, to ? to : firstOnly ? "1" : "2");
            if (shot) saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        // The entry is named for the coupled model once the menu is set for a shown one.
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

    // The stored step's vertical displacement of a node (by table position) and its
    // element-node vertical stresses with their heights.
    struct Step {
        double top, band, middle;
        std::vector<double> syy, y;
    };
    Step stored(int32_t k) {
        AnsweredMessageBoxes boxes(answerOk);
        Step step{};
        EXPECT_TRUE(loadStoredStagedStep(k)) << k;
        step.top = nodeValues(resultNodalValues, modelTables.nodeTable[topIndex], 2)[1];
        step.band = nodeValues(resultNodalValues, modelTables.nodeTable[bandIndex], 2)[1];
        step.middle = nodeValues(resultNodalValues, modelTables.nodeTable[middleIndex], 2)[1];
        step.syy = component(resultStresses, 1);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            for (int32_t n = 0; n < modelTables.elementTable[e]->nodeCount; ++n)
                step.y.push_back(modelTables.elementTable[e]->nodes[n]->coordinates[1]);
        return step;
    }

    // Stage 1 at h1; what stage 2 adds against the closed forms, within the relative tolerance.
    void expectStagesAgainstClosedForms(const Step& one, const Step& two, double tolerance) {
        ASSERT_EQ(one.syy.size(), one.y.size());
        ASSERT_EQ(two.syy.size(), one.y.size());
        const double scale = unitWeight * height;
        for (size_t k = 0; k < one.y.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "y = " << one.y[k]);
            EXPECT_NEAR(one.syy[k], verticalStress(one.y[k], h1), tolerance * scale);
            EXPECT_NEAR(two.syy[k] - one.syy[k], stressChange(one.y[k]), tolerance * scale);
        }
        EXPECT_NEAR(two.top - one.top, heave, tolerance * 10 * heave);
        EXPECT_NEAR(two.band - one.band, gammaW * (h2 - h1) * h1 / modulus, tolerance * 10 * heave);
    }
};

// A linear skeleton, and one of von Mises far from yielding solved in load increments.
TEST_F(StagedCoupled, RaisingTheWaterTableLightensTheBandAndTheColumnHeaves) {
    for (bool plastic : {false, true}) {
        SCOPED_TRACE(plastic ? "elasto-plastic" : "linear");
        TearDown();
        SetUp();
        buildColumn(0.0);
        if (plastic) {
            makeSkeletonVonMises(g, 1e6);
            // The option defaults leave the effective-stress run off.
            analysisSettings.effectiveStressAnalysis = 1;
            saveModel();
        }
        chooseCoupledSolve(nullptr, false, plastic ? "staged-coupled-steady-plastic" : "staged-coupled-steady");
        analysisSettings.materialNonlinear = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 2);
        EXPECT_EQ(list.stepNumbers[0], 0);
        EXPECT_EQ(list.stepNumbers[1], 1);
        // The run ends in the structural pass, with the structural tables in place.
        EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
        Step one = stored(0), two = stored(1);
        // Settled under the weight: each point by the stress below it over M.
        EXPECT_LT(one.top, 0.0);
        // Stresses are stored in single precision; the increments balance to the tolerance.
        expectStagesAgainstClosedForms(one, two, plastic ? 1e-5 : 1e-7);
    }
}

// The same column with storage: stage 2's raised base head diffuses up the column (c = 1,
// H = 10: steady by t ~ 2 H^2 / c). Each coupling step solves the change from the stage's
// start: the first, at t = 0.1, has felt the rise over a few tenths of the base only, and
// the steps end where the steady stage does. Stage 1 starts and stays at its steady state.
TEST_F(StagedCoupled, ATransientStageApproachesTheSteadyOne) {
    // Lumped, each 8-node cell's capacity is shared equally by its nodes: row sums would put
    // negative capacity on the corners and a negative pivot in the time steps.
    for (uint8_t consistent : {1, 0}) {
        SCOPED_TRACE(consistent ? "consistent capacity" : "lumped capacity");
        TearDown();
        SetUp();
        buildColumn(0.01);
        consistentCapacity = consistent;
        saveModel();
        chooseCoupledSolve(nullptr, false, consistent ? nullptr : "staged-coupled-transient-lumped");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 60);
        for (int32_t k = 0; k < list.count; ++k) EXPECT_EQ(list.stepNumbers[k], k / 30) << k;
        // Each stage's list of its coupling steps: every time step, by its index there.
        for (int16_t s = 0; s < 2; ++s) {
            const ResultStepList* sub = findStageSubSteps(s);
            ASSERT_NE(sub, nullptr) << s;
            ASSERT_EQ(sub->count, 30) << s;
            EXPECT_EQ(sub->position, 30) << s;
            for (int32_t t = 0; t < 30; ++t) {
                EXPECT_EQ(sub->stepNumbers[t], t) << s;
                EXPECT_EQ(sub->offsets[t], list.offsets[30 * s + t]) << s << " " << t;
                EXPECT_EQ(sub->stepFlags[t], list.stepFlags[30 * s + t]) << s << " " << t;
            }
        }
        EXPECT_NEAR(list.stepValues[30] - list.stepValues[29], 0.1, 1e-12);
        EXPECT_GT(list.stepValues[59] - list.stepValues[29], 8 * height * height);
        Step one = stored(29), first = stored(30), two = stored(59);
        // Still at the base's head through stage 1: its first and last steps agree.
        EXPECT_NEAR(stored(0).top, one.top, 1e-9 * heave);
        // The top heaves by the pressure change's integral over M: at t = 0.1 a diffusion
        // front of depth ~ 2 sqrt(c t) ~ 0.6 holds at most its 30 there.
        EXPECT_GT(first.top - one.top, 0.0);
        EXPECT_LT(first.top - one.top, 30.0 * 0.6 / modulus);
        // Closing in on the steady state: nearer at the end than halfway through the stage.
        EXPECT_LT(std::fabs(two.top - one.top - heave), std::fabs(stored(45).top - one.top - heave));
        expectStagesAgainstClosedForms(one, two, 1e-3);
    }
}

// The transient column with each stage's time steps typed into "Variable step
// processing"'s table: stage 1 6 steps from 0.5 growing by 1.5, coupled at every second
// and the last; stage 2 40 steps from 0.1 growing by 1.25, coupled at every eighth and the
// last. The stored steps are the coupling steps, at the table's cumulative times (the
// run's first step, the initial steady state, spends none), and the run ends on the
// steady stage's closed forms.
TEST_F(StagedCoupled, EachStageCouplesAtTheStepsItsTableGives) {
    buildColumn(0.01);
    openedDialogs.clear();
    setModalDialogObserver(answerDialog);
    const StepTableCells typedRows = {{"1", "6", "2", "0.500000", "1.500000"}, {"2", "40", "8", "0.100000", "1.250000"}};
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == stageTimeStepTableDialog) {
            ASSERT_TRUE(typeStepTableRows(dialog, {{"6", "2", "0.5", "1.5"}, {"40", "8", "0.1", "1.25"}}));
            EXPECT_EQ(waitForStepTableCells(dialog, typedRows), typedRows);
            saveScreenshot(dialog, "staged-coupled-step-table");
            click(dialog, itemOk);
            return;
        }
        ASSERT_EQ(number, stagedSeepageStressOptions);
        click(dialog, coupledVariableSteps);
        for (int turn = 0; turn < 50 && openedDialogs.size() < 2; ++turn) pumpOneMessage();
        click(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    analysisSetup.solutionState = 1;
    MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
    ASSERT_NE(solve, nullptr);
    ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
    for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions, stageTimeStepTableDialog}));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    struct Row {
        int steps, every;
        double dt0, factor;
    } rows[2] = {{6, 2, 0.5, 1.5}, {40, 8, 0.1, 1.25}};
    std::vector<int16_t> stages;
    std::vector<double> times;
    double t = 0.0;
    for (int16_t s = 0; s < 2; ++s)
        for (int k = 0; k < rows[s].steps; ++k) {
            if (s > 0 || k > 0) t += rows[s].dt0 * std::pow(rows[s].factor, k);
            if (k % rows[s].every == 0 || k == rows[s].steps - 1) {
                stages.push_back(s);
                times.push_back(t);
            }
        }
    ASSERT_EQ(times.size(), 4u + 6u);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, (int32_t)times.size());
    for (int32_t k = 0; k < list.count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.stepNumbers[k], stages[k]);
        EXPECT_NEAR(list.stepValues[k], times[k], 1e-12 * std::max(times[k], 1.0));
    }
    expectStagesAgainstClosedForms(stored(3), stored(list.count - 1), 1e-3);
}

// A first session of stage 1, then the model opened again and a session from stage 2: it
// starts from the structure and the field stored at stage 1's end and equals the whole run.
TEST_F(StagedCoupled, ASecondSessionFromStageTwoEqualsTheWholeRun) {
    for (double storage : {0.0, 0.01}) {
        SCOPED_TRACE(storage > 0.0 ? "transient" : "steady");
        TearDown();
        SetUp();
        buildColumn(storage);
        chooseCoupledSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const int32_t total = flatStagedSteps().count;
        std::vector<Step> whole;
        std::vector<double> times;
        for (int32_t k = 0; k < total; ++k) {
            whole.push_back(stored(k));
            times.push_back(flatStagedSteps().stepValues[k]);
        }
        chooseCoupledSolve(nullptr, true);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, total / 2);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        chooseCoupledSolve("2");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, total);
        for (int32_t k = total / 2; k < total; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(flatStagedSteps().stepValues[k], times[k], 1e-12);
            Step step = stored(k);
            EXPECT_NEAR(step.top, whole[k].top, 1e-12);
            ASSERT_EQ(step.syy.size(), whole[k].syy.size());
            for (size_t i = 0; i < step.syy.size(); ++i) EXPECT_NEAR(step.syy[i], whole[k].syy[i], 1e-9) << i;
        }
    }
}

// Three stages, the head rising to h2 and falling to 5: a first session of stages 1 and 2,
// the model opened again and a session from stage 3 from the state stored at stage 2's end
// ends as the uninterrupted run.
TEST_F(StagedCoupled, ASessionFromStageThreeEqualsTheUninterruptedRun) {
    for (double storage : {0.0, 0.01}) {
        SCOPED_TRACE(storage > 0.0 ? "transient" : "steady");
        TearDown();
        SetUp();
        buildColumn(storage, h1, h2, heldThroughout, 5.0);
        ASSERT_EQ(stageTables.stageCount, 3);
        chooseCoupledSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const int32_t total = flatStagedSteps().count;
        ASSERT_EQ(total % 3, 0);
        std::vector<Step> whole;
        for (int32_t k = 0; k < total; ++k) whole.push_back(stored(k));
        // The third stage lowers the water: the column settles back.
        EXPECT_LT(whole[(size_t)total - 1].top, whole[(size_t)(2 * total / 3 - 1)].top);
        chooseCoupledSolve(nullptr, true, nullptr, nullptr, "2");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, 2 * total / 3);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        chooseCoupledSolve("3", false, storage > 0.0 ? "staged-coupled-session-from-three" : nullptr, nullptr, "3");
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, total);
        for (int32_t k = 2 * total / 3; k < total; ++k) {
            SCOPED_TRACE(k);
            Step step = stored(k);
            EXPECT_NEAR(step.top, whole[(size_t)k].top, 1e-10 * std::fabs(whole[(size_t)k].top));
            EXPECT_NEAR(step.band, whole[(size_t)k].band, 1e-10 * std::fabs(whole[(size_t)k].top));
            ASSERT_EQ(step.syy.size(), whole[(size_t)k].syy.size());
            for (size_t i = 0; i < step.syy.size(); ++i)
                EXPECT_NEAR(step.syy[i], whole[(size_t)k].syy[i], 1e-10 * unitWeight * height) << i;
        }
    }
}

// The staged controls of the options: a transient field steps by constant settings with
// "Edit" greyed; "to" short of the last stage and a later "From" go to several sessions,
// the latter appending to the stored run. A steady field takes no time steps: their radios,
// "Edit" and the square time option are greyed and the constant settings hidden.
TEST_F(StagedCoupled, TheStagedControlsFollowTheFieldAndTheSession) {
    struct Seen {
        bool constantChecked = false, editOn = true, stepsShown = false, singleFirst = false, severalAfterTo = false,
             singleAgain = false, severalAfterFrom = false, appendOn = false, fromStart = false;
    };
    auto open = [this](std::function<void(WindowRef)> look) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [look](WindowRef dialog, uint16_t number) {
            if (number != stagedSeepageStressOptions) return;
            look(dialog);
            click(dialog, itemCancel);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions}));
    };

    buildColumn(0.01);
    chooseCoupledSolve(nullptr, true);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    Seen seen;
    open([&seen](WindowRef dialog) {
        click(dialog, coupledConstantSteps);
        seen.constantChecked = isChecked(dialog, coupledConstantSteps);
        seen.editOn = isEnabled(dialog, coupledEditSteps);
        seen.stepsShown = isWindowVisible(getDialogItem(dialog, coupledStepCount)) && isEnabled(dialog, coupledStepCount);
        seen.singleFirst = isChecked(dialog, sequentialSingleSession);
        type(dialog, fieldEndStep, "1");
        seen.severalAfterTo = isChecked(dialog, sequentialMultipleSessions);
        click(dialog, sequentialSingleSession);
        seen.singleAgain = isChecked(dialog, sequentialSingleSession) && !isChecked(dialog, sequentialMultipleSessions);
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, "2"));
        seen.severalAfterFrom = isChecked(dialog, sequentialMultipleSessions);
        seen.appendOn = isEnabled(dialog, sequentialAppendOutput);
        seen.fromStart = analysisSetup.sequentialProcessing.startStage == 1;
        saveScreenshot(dialog, "staged-coupled-controls-transient");
    });
    EXPECT_TRUE(seen.constantChecked);
    EXPECT_FALSE(seen.editOn);
    EXPECT_TRUE(seen.stepsShown);
    EXPECT_TRUE(seen.singleFirst);
    EXPECT_TRUE(seen.severalAfterTo);
    EXPECT_TRUE(seen.singleAgain);
    EXPECT_TRUE(seen.severalAfterFrom);
    EXPECT_TRUE(seen.appendOn);
    EXPECT_TRUE(seen.fromStart);

    TearDown();
    SetUp();
    buildColumn(0.0);
    std::vector<int16_t> greyed, shown;
    open([&](WindowRef dialog) {
        for (int16_t item : {(int16_t)coupledVariableSteps, (int16_t)coupledConstantSteps, (int16_t)coupledEditSteps,
                             (int16_t)coupledSquareTime, (int16_t)coupledSquareTimeHelp})
            if (isEnabled(dialog, item)) greyed.push_back(item);
        for (int16_t item : {(int16_t)coupledStepCount, (int16_t)fieldInitialStep, (int16_t)fieldIncrementFactor,
                             (int16_t)coupledCouplingInterval})
            if (isWindowVisible(getDialogItem(dialog, item))) shown.push_back(item);
        saveScreenshot(dialog, "staged-coupled-controls-steady");
    });
    EXPECT_EQ(greyed, std::vector<int16_t>{}) << "items left enabled";
    EXPECT_EQ(shown, std::vector<int16_t>{}) << "items left shown";
}

// Without permeability the seepage matrix is singular: the first stage's field fails, the
// run ends with its status and no structural pass, the structural tables back in place;
// mended, the model solves as it should.
TEST_F(StagedCoupled, AFieldThatCannotBeSolvedEndsTheRunWithItsStatus) {
    for (double storage : {0.0, 0.01}) {
        SCOPED_TRACE(storage > 0.0 ? "transient" : "steady");
        TearDown();
        SetUp();
        buildColumn(storage);
        for (int v = 0; v < 2; ++v) flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 0.0;
        saveModel();
        std::vector<std::string> notices;
        chooseCoupledSolve(nullptr, false, nullptr, &notices);
        EXPECT_FALSE(notices.empty());
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_NE(analysisSetup.solutionState, 1);
        EXPECT_EQ(analysisSetup.coupledSolutionState, analysisSetup.solutionState);
        EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
        EXPECT_EQ(g.elements[0]->secondFieldPropertySet, flow);
        for (const Element* e : g.elements) EXPECT_EQ(e->nodalPorePressures, nullptr);

        for (int v = 0; v < 2; ++v) flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 0.01;
        saveModel();
        chooseCoupledSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const int32_t last = flatStagedSteps().count - 1;
        ASSERT_GT(last, 0);
        EXPECT_NEAR(stored(last).top - stored(last / 2).top, heave, 1e-3 * heave);
    }
}

// The water at 7 in both stages; stage 2 removes the upper half (y 5 to 10), wet up to 7.
// The lower half loses what the removed part weighed on it, wet below 7 and dry above:
// (gamma - gamma_w) 2 + gamma 3 = 80 more effective vertical stress everywhere, and its top
// heaves by 80 (H / 2) / M. The removed part's buoyancy leaves with it: a release of its
// stresses less its weight alone unloads the ground by what the buoyancy put on the
// shared nodes too (81.7 here).
TEST_F(StagedCoupled, RemovingAWetUpperHalfUnloadsTheGroundByItsBuoyantWeight) {
    buildColumn(0.0, 7.0, 7.0, removedInStageTwo);
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    const double removed = (unitWeight - gammaW) * 2.0 + unitWeight * 3.0;
    Step one = stored(0), two = stored(1);
    ASSERT_EQ(two.syy.size(), one.syy.size());
    for (size_t k = 0; k < one.y.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "y = " << one.y[k]);
        EXPECT_NEAR(one.syy[k], verticalStress(one.y[k], 7.0), 1e-7 * unitWeight * height);
        // The lower half's cells come first.
        if (k < one.y.size() / 2) { EXPECT_NEAR(two.syy[k] - one.syy[k], removed, 1e-6 * removed); }
    }
    EXPECT_NEAR(two.middle - one.middle, removed * (height / 2) / modulus, 1e-6 * removed * height / modulus);
}

// The water at 7 in both stages; the upper half joins in stage 2, wet up to 7. Its own
// elements take their whole buoyancy (they carried none before) and the lower half their
// buoyant weight: 80 less effective vertical stress.
TEST_F(StagedCoupled, AnAddedWetUpperHalfLoadsTheGroundByItsBuoyantWeight) {
    buildColumn(0.0, 7.0, 7.0, addedInStageTwo);
    chooseCoupledSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    const double added = (unitWeight - gammaW) * 2.0 + unitWeight * 3.0;
    Step one = stored(0), two = stored(1);
    ASSERT_EQ(two.syy.size(), one.syy.size());
    for (size_t k = 0; k < one.y.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "y = " << one.y[k]);
        // The lower half's cells come first; the upper half's start from nothing.
        if (k < one.y.size() / 2) {
            double alone = verticalStress(one.y[k], 7.0) - verticalStress(height / 2, 7.0);
            EXPECT_NEAR(one.syy[k], alone, 1e-7 * unitWeight * height);
            EXPECT_NEAR(two.syy[k] - one.syy[k], -added, 1e-6 * added);
        } else {
            EXPECT_NEAR(two.syy[k], verticalStress(one.y[k], 7.0), 1e-7 * unitWeight * height);
        }
    }
    EXPECT_NEAR(two.middle - one.middle, -added * (height / 2) / modulus, 1e-6 * added * height / modulus);
}

}  // namespace

namespace {

// An elasto-plastic skeleton under the same water in both stages: stage 2 changes
// nothing, so it ends where stage 1 did, without the capacity notice.
TEST_F(StagedCoupled, AnElastoPlasticStageThatChangesNothingKeepsTheStateOfTheStageBefore) {
    buildColumn(0.0, h1, h1);
    makeSkeletonVonMises(g, 1e6);
    analysisSettings.effectiveStressAnalysis = 1;
    saveModel();
    std::vector<std::string> notices;
    chooseCoupledSolve(nullptr, false, "staged-coupled-plastic-unchanged-stage", &notices);
    analysisSettings.materialNonlinear = 0;
    EXPECT_TRUE(notices.empty()) << notices.front();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    Step one = stored(0), two = stored(1);
    ASSERT_EQ(two.syy.size(), one.syy.size());
    for (size_t k = 0; k < one.y.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "y = " << one.y[k]);
        EXPECT_NEAR(one.syy[k], verticalStress(one.y[k], h1), 1e-5 * unitWeight * height);
        EXPECT_NEAR(two.syy[k], one.syy[k], 1e-9 * unitWeight * height);
    }
    EXPECT_NEAR(two.top, one.top, 1e-9 * std::fabs(one.top));
}

}  // namespace
