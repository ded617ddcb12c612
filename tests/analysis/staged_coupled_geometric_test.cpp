// Staged seepage-stress runs with "Geometric nonlinear" on, solved with "Coupled Solve"
// from the Solve menu in the running frame, the "Seepage-Stress Coupled Analysis Options"
// answered. A plane strain bar L = 2, depth 0.5 (E = 1000, Poisson's ratio 0, weightless),
// held along x at its left end, takes at its right end a pull P1 = 0.05 EA in stage 1 and
// P2 = 0.1 EA more in stage 2. The water stands still at the head of the left end, so the
// field loads nothing. Followed on the displaced shape with Green's strain and S = E E, a
// dead pull P stretches the bar uniformly by the root of lambda (lambda^2 - 1) / 2 = P / EA,
// with no stretch across (nu = 0): the tip moves by (lambda - 1) L; solved linearly, by PL/EA.
#include <gtest/gtest.h>

#include "tests/support/staged_steps.h"
#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_coupled.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/loads.h"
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

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double modulus = 1000.0, length = 2.0, depth = 0.5, EA = modulus * depth;
constexpr double pulls[2] = {0.05 * EA, 0.1 * EA};

// The stretch of a dead pull P on the bar followed on its displaced shape.
double stretchOf(double P) {
    double lambda = 1.0 + P / EA;
    for (int k = 0; k < 50; ++k) lambda -= (lambda * (lambda * lambda - 1.0) / 2.0 - P / EA) / ((3.0 * lambda * lambda - 1.0) / 2.0);
    return lambda;
}

class StagedCoupledGeometric : public InRunningFrame<FieldModel> {
protected:
    // The typed error limit outlives the model: no fresh model resets it.
    double keptTolerance = 0.0, keptSettingsTolerance = 0.0;
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        keptTolerance = convergenceTolerance;
        keptSettingsTolerance = analysisSettings.convergenceTolerance;
    }
    void TearDown() override {
        convergenceTolerance = keptTolerance;
        analysisSettings.convergenceTolerance = keptSettingsTolerance;
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        analysisSettings.staged = 0;
        analysisSettings.transient = 0;
        analysisSettings.coupled = 0;
        analysisSettings.geometricNonlinear = 0;
        coupledRun = 0;
        unitWeightOfFluid = 9.8;
        InRunningFrame<FieldModel>::TearDown();
    }

    Grid g;

    // The bar of the file comment in two stages; storage > 0 makes the seepage transient.
    void buildBar(bool geometric, double storage) {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        analysisSettings.coupled = 1;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.transient = storage > 0.0 ? 1 : 0;
        resolveAnalysisKind();
        analysisSettings.geometricNonlinear = geometric ? 1 : 0;
        initAnalysisOptionDefaults();
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.effectiveStressAnalysis = 0;
        verticalAxis = 1;
        zeroHeadReferenceLevel = 0.0;
        unitWeightOfFluid = fluidUnitWeight = 10.0;
        PropertySet* bar = material(elementPlaneStrain, modulus, 0.0);
        bar->parameters.unitWeight[0] = 0.0;
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = 0.01;
            flow->parameters.thickness[v] = 1.0;
            flow->parameters.specificStorage[v] = storage;
        }
        g = grid(bar, 4, 1, 0.0, length, 0.0, depth);
        for (Element* e : g.elements) e->secondFieldPropertySet = flow;
        for (Node* n : g.side(3)) n->boundarySet = support(1);
        g.node(0, 0)->boundarySet = support(3);
        for (int16_t k = 0; k < 2; ++k) {
            std::vector<void*> end;
            for (Node* n : g.side(1)) end.push_back(n);
            load(loadNodalForce, loadDirectionX, pulls[k] / (double)end.size(), loadObjectNodes, end)->stageIndex = k;
        }
        Curve* left = edge(g.side(3));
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
        left->stageFieldSetsA = allocateArray<FieldConditionSet*>(stageTables.stageCount);
        for (int16_t k = 0; k < stageTables.stageCount; ++k)
            left->stageFieldSetsA[k] = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
        left->fieldSetA = left->stageFieldSetsA[0];
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        coupledRun = 1;
        saveModel();
    }

    // Coupled Solve, the options typed: 5 load increments of up to 50 Newton iterations
    // (the stiffness updated each one) to 1e-10; three time steps a stage, each coupled.
    // A session ending with stage 1 (firstOnly) or one from stage "from" to 2.
    void chooseCoupledSolve(const char* shot, std::vector<std::string>* notices, const char* from = nullptr,
                            bool firstOnly = false) {
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
        dialogScript = [shot, from, firstOnly](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, stagedSeepageStressOptions);
            type(dialog, coupledIncrements, "5");
            type(dialog, coupledStructuralIterations, "50");
            type(dialog, coupledTolerance, "1e-10");
            click(dialog, coupledIterationStiffness);
            click(dialog, coupledConstantSteps);
            type(dialog, coupledStepCount, "3");
            type(dialog, fieldInitialStep, "0.1");
            type(dialog, fieldIncrementFactor, "1.0");
            type(dialog, coupledCouplingInterval, "1");
            if (from || firstOnly) click(dialog, sequentialMultipleSessions);
            if (from) {
                EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, from));
            }
            if (from || firstOnly) type(dialog, fieldEndStep, firstOnly ? "1" : "2");
            if (shot) saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        MenuRef solve = openMenuByClick(mainFrameWindow, "Solve");
        ASSERT_NE(solve, nullptr);
        ASSERT_TRUE(clickMenuItem(solve, "Coupled Solve") || clickMenuItem(solve, "Auto Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState != 1; }, 20000);
        EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{stagedSeepageStressOptions}));
        for (const RecordedBox& box : boxes.boxes()) notices->push_back(box.text);
    }
};

// Steady and transient seepage, followed on the displaced shape or solved linearly. Each
// stored step holds the bar's total: stage 2 goes on from the shape stage 1 left, and every
// coupling step of a transient stage from the stage's start, so all of a stage's steps end
// at the stretch of the pull reached.
TEST_F(StagedCoupledGeometric, EachStageStretchesTheBarToItsTotalPull) {
    struct Case {
        const char* name;
        bool geometric;
        double storage;
        int32_t stepsPerStage;
        const char* shot;
    } cases[] = {
        {"linear, steady", false, 0.0, 1, nullptr},
        {"geometric, steady", true, 0.0, 1, "staged-coupled-geometric-options"},
        {"geometric, transient", true, 0.01, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        buildBar(c.geometric, c.storage);
        ASSERT_TRUE(canRunCoupledStagedAnalysis());
        std::vector<std::string> notices;
        chooseCoupledSolve(c.shot, &notices);
        for (const std::string& text : notices) ADD_FAILURE() << "unexpected box: " << text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const FlatStagedSteps list = flatStagedSteps();
        ASSERT_EQ(list.count, 2 * c.stepsPerStage);
        double pull = 0.0;
        for (int32_t s = 0; s < 2; ++s) {
            pull += pulls[s];
            double tip = c.geometric ? (stretchOf(pull) - 1.0) * length : pull * length / EA;
            for (int32_t t = 0; t < c.stepsPerStage; ++t) {
                SCOPED_TRACE(testing::Message() << "stage " << s + 1 << " step " << t);
                int32_t k = s * c.stepsPerStage + t;
                EXPECT_EQ(list.stepNumbers[k], s);
                EXPECT_EQ(list.stepFlags[k], 0);
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(loadStoredStagedStep(k));
                for (Node* n : g.at) {
                    if (!n) continue;
                    std::vector<double> u = nodeValues(resultNodalValues, n, 2);
                    EXPECT_NEAR(u[0], tip * n->coordinates[0] / length, 1e-10 * tip);
                    EXPECT_NEAR(u[1], 0.0, 1e-10 * tip);
                }
            }
        }
        // The nodes are back at their initial coordinates.
        EXPECT_EQ(g.node(2 * 4, 0)->coordinates[0], length);
        if (c.geometric && c.storage == 0.0) saveScreenshot(mainFrameWindow, "staged-coupled-geometric-solved");
    }
}

// A first session ending with stage 1, the model opened again, and a second from stage 2:
// stage 2 goes on from the shape the stored stage 1 left, to the stretch of both pulls.
TEST_F(StagedCoupledGeometric, ASecondSessionGoesOnFromTheStoredShape) {
    buildBar(true, 0.0);
    std::vector<int32_t> nodes;
    for (Node* n : g.at)
        for (int32_t k = 0; n && k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == n) nodes.push_back(k);
    std::vector<std::string> notices;
    chooseCoupledSolve(nullptr, &notices, nullptr, true);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 1);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    chooseCoupledSolve("staged-coupled-geometric-second-session", &notices, "2");
    for (const std::string& text : notices) ADD_FAILURE() << "unexpected box: " << text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(flatStagedSteps().count, 2);
    const double tips[2] = {(stretchOf(pulls[0]) - 1.0) * length, (stretchOf(pulls[0] + pulls[1]) - 1.0) * length};
    for (int32_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(testing::Message() << "stage " << s + 1);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadStoredStagedStep(s));
        for (int32_t k : nodes) {
            const Node* n = modelTables.nodeTable[k];
            std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], tips[s] * n->coordinates[0] / length, 1e-10 * tips[s]);
        }
    }
}

}  // namespace
