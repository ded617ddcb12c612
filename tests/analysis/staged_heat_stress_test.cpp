// Staged heat-stress runs solved with "Coupled Solve" from the Solve menu in the running
// frame, the run's options answered O.K. A plane stress steel strip 2 x 0.5 (E = 2e5,
// Poisson's ratio 0.3, expansion 1.2e-5, reference temperature 20) is held in both stages
// at a temperature along both ends: 60 in stage 1, 30 in stage 2, so the strip is uniformly
// at it. Each stage loads the structure by the temperature's change since the stage
// before: held at both ends the strip carries -E a (T - 20) at the end of every stage, free
// it stretches by a (T - 20) along x and y, without stress.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/drivers/coupled_drivers.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_coupled.h"
#include "attributes/records/coupled_property_tables.h"
#include "model/model_file_commands.h"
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
#include "tests/support/user_input.h"

#include <vector>

namespace {

constexpr double modulus = 2.0e5, poisson = 0.3, expansion = 1.2e-5, reference = 20.0;
constexpr double stageTemperature[2] = {60.0, 30.0};

class StagedHeatStress : public InRunningFrame<FieldModel> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSettings.staged = 0;
        analysisSettings.coupled = 0;
        analysisSettings.transient = 0;
        coupledRun = 0;
        referenceTemperature = 0.0;
        InRunningFrame<FieldModel>::TearDown();
    }

    Grid g;

    // The strip of the file comment in two stages, both holding its mesh; held along x at
    // both ends, or free but for the corner pin and a roller at the left end's top.
    void buildStrip(bool heldEnds) {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        analysisSettings.coupled = 1;
        analysisSettings.structuralKind = elementPlaneStress;
        analysisSettings.fieldKind = elementPlaneHeat;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        PropertySet* steel = material(elementPlaneStress, modulus, poisson, 0.5);
        steel->parameters.thermalExpansion[0] = steel->parameters.thermalExpansion[1] = expansion;
        PropertySet* heat = createSecondFieldPropertySet(elementPlaneHeat, 1);
        heat->choiceFlag = 1;
        for (int v = 0; v < 2; ++v) {
            heat->parameters.conductivityX[v] = heat->parameters.conductivityY[v] = 1.0;
            heat->parameters.specificHeat[v] = heat->parameters.unitWeight[v] = 1.0;
        }
        g = grid(steel, 4, 1, 0.0, 2.0, 0.0, 0.5);
        for (Element* e : g.elements) e->secondFieldPropertySet = heat;
        if (heldEnds) {
            BoundarySet* ends = support(1);
            for (Node* n : g.side(3)) n->boundarySet = ends;
            for (Node* n : g.side(1)) n->boundarySet = ends;
        } else {
            g.node(0, 2)->boundarySet = support(1);
        }
        g.node(0, 0)->boundarySet = support(3);
        std::vector<Curve*> ends = {edge(g.side(1)), edge(g.side(3))};
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = g.mesh;
            s->surfaceMeshCount = 1;
            s->curveCount = 0;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        // The stages' temperatures after the stores above, which would copy the live set.
        for (Curve* end : ends) {
            end->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
            for (int16_t k = 0; k < stageTables.stageCount; ++k)
                end->stageFieldSetsA[k] = appendFieldConditionSet(0, heatTemperature, stageTemperature[k]);
            end->fieldSetA = end->stageFieldSetsA[0];
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        referenceTemperature = reference;
        coupledRun = 1;
    }

    // Solve > Coupled Solve ("Auto Solve" without a view) by clicks, the run's options answered O.K.
    void coupledSolveFromMenu(const char* shot) {
        openedDialogs.clear();
        dialogScript = [shot](WindowRef dialog, uint16_t) {
            if (shot) saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
        setModalDialogObserver(answerDialog);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        // With no view open the entry is named for a model without coupling.
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState != 1; }, 20000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        dialogScript = nullptr;
    }
};

// Held at both ends: each stage's end carries the stress of its temperature over the
// reference, stage 2 taking back three quarters of stage 1's; nothing across the strip.
// Free: every node moves by a (T - 20) times its coordinates, and no point is stressed.
TEST_F(StagedHeatStress, EachStageTakesItsTemperatureChangeAsThermalStrain) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held ends" : "free strip");
        TearDown();
        SetUp();
        buildStrip(held);
        saveModel();
        ASSERT_TRUE(canRunCoupledStagedAnalysis());
        coupledSolveFromMenu(held ? "staged-heat-stress-options" : nullptr);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 2);
        // The run ends in the structural pass.
        EXPECT_EQ(analysisSettings.coupledPass, structuralPass);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "stage " << k + 1);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadStoredStagedStep(k));
            double rise = stageTemperature[k] - reference, scale = modulus * expansion * 40.0;
            std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1),
                                sxy = component(resultStresses, 2);
            ASSERT_FALSE(sx.empty());
            for (size_t p = 0; p < sx.size(); ++p) {
                EXPECT_NEAR(sx[p], held ? -modulus * expansion * rise : 0.0, 1e-6 * scale);
                EXPECT_NEAR(sy[p], 0.0, 1e-6 * scale);
                EXPECT_NEAR(sxy[p], 0.0, 1e-6 * scale);
            }
            for (Node* n : g.at) {
                if (!n) continue;
                std::vector<double> u = nodeValues(resultNodalValues, n, 2);
                double along = held ? 0.0 : expansion * rise * n->coordinates[0];
                // Held along x, the strip takes the Poisson share of the blocked stretch across.
                double across = expansion * rise * (held ? 1.0 + poisson : 1.0) * n->coordinates[1];
                EXPECT_NEAR(u[0], along, 1e-9 * expansion * 40.0);
                EXPECT_NEAR(u[1], across, 1e-9 * expansion * 40.0);
            }
        }
        if (held) saveScreenshot(mainFrameWindow, "staged-heat-stress-held");
    }
}

// Elasto-plastic stages of a von Mises steel, the strip held at both ends (E a 40 = 96):
// far from yield each stage's end carries -E a (T - 20) as the linear stages do; with a
// yield stress of 60 stage 1 stops at -60 and stage 2's cooling by 30 unloads it
// elastically by E a 30 = 72, to +12.
TEST_F(StagedHeatStress, ElastoPlasticStagesYieldUnderTheFirstRiseAndUnloadElasticallyUnderTheCooling) {
    struct Case {
        const char* name;
        double yield, stress[2];
    } cases[] = {
        {"far from yield", 1e6, {-modulus * expansion * 40.0, -modulus * expansion * 10.0}},
        {"past yield", 60.0, {-60.0, -60.0 + modulus * expansion * 30.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildStrip(true);
        makeSkeletonVonMises(g, c.yield);
        analysisSettings.stiffnessUpdate = stiffnessEachIteration;
        // Converged to the 1e-6 checked: the default 0.1 % leaves the yielded points that
        // much off their yield stress.
        analysisSettings.convergenceTolerance = 1e-5;
        analysisSettings.loadIncrementCount = 8;
        saveModel();
        coupledSolveFromMenu(nullptr);
        analysisSettings.materialNonlinear = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(flatStagedSteps().count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "stage " << k + 1);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadStoredStagedStep(k));
            std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
            ASSERT_FALSE(sx.empty());
            const double scale = modulus * expansion * 40.0;
            for (double v : sx) EXPECT_NEAR(v, c.stress[k], 1e-5 * scale);
            for (double v : sy) EXPECT_NEAR(v, 0.0, 1e-5 * scale);
        }
    }
}

// Transient stages of 30 time steps from 0.1 growing by 1.2 (about 118 in all; the strip's
// diffusion time L^2 / kappa is 4), every step coupled. Without initial conditions stage 1's
// first step is the steady state of its ends at 60, which it keeps: -E a 40 = -96. Stage
// 2's ends at 30 cool the strip from them inward: at its first step, t = 0.1, the cooled
// layers (about 2 sqrt(t) deep at each end) have taken some but not half of the change
// +72 the stage ends with, at -E a 10 = -24.
TEST_F(StagedHeatStress, TransientStagesCoupleEachStepFromTheStagesStart) {
    buildStrip(true);
    analysisSettings.transient = 1;
    resolveAnalysisKind();
    timeStepCount = 30;
    initialTimeStep = 0.1;
    timeIncrementFactor = 1.2;
    outputStepInterval = 1;
    saveModel();
    ASSERT_TRUE(canRunCoupledStagedAnalysis());
    coupledSolveFromMenu("staged-heat-stress-transient-options");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const FlatStagedSteps list = flatStagedSteps();
    ASSERT_EQ(list.count, 60);
    auto meanStress = [](int32_t k) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadStoredStagedStep(k)) << k;
        std::vector<double> sx = component(resultStresses, 0);
        double sum = 0.0;
        for (double v : sx) sum += v;
        return sx.empty() ? 0.0 : sum / (double)sx.size();
    };
    const double scale = modulus * expansion * 40.0, change = modulus * expansion * 30.0;
    EXPECT_NEAR(meanStress(0), -scale, 1e-6 * scale);
    EXPECT_NEAR(meanStress(29), -scale, 1e-6 * scale);
    double first = meanStress(30) + scale;
    EXPECT_GT(first, 0.05 * change);
    EXPECT_LT(first, 0.5 * change);
    EXPECT_NEAR(meanStress(59), -modulus * expansion * 10.0, 1e-3 * scale);
}

}  // namespace
