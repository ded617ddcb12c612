// The steady seepage-stress coupled run: the seepage pass solves the heads with the
// field property sets, the structural pass takes the pore pressures and loads the soil
// skeleton by the seepage forces. A layer between two heads has the uniform gradient
// i = (h1 - h2) / L: its skeleton is pushed downstream by gamma_w i V in all, its pore
// pressure is gamma_w (h - y) at every element node; a failed seepage pass ends the run.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/result_groups.h"
#include "tests/analysis/field_models.h"
#include "results/result_windows.h"
#include "analysis/drivers/solve_command.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/view_input.h"
#include "platform/dialog_items.h"
#include "platform/modeless_dialogs.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/solvers/solver_status.h"
#include "model/work_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double L = 4.0, H = 1.5, h1 = 12.0, h2 = 9.0, permeability = 1e-3, gammaW = 10.0;

double head(double x) { return h1 + (h2 - h1) * x / L; }

class CoupledSeepageStress : public FieldModel {
protected:
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        coupledRun = 0;
        waterLevel = WaterLevel{};
        verticalAxis = 1;
        zeroHeadReferenceLevel = 0.0;
        unitWeightOfFluid = 9.8;
        FieldModel::TearDown();
    }
    // The layer (8 x 3 cells of 8 nodes unless told) on a fixed base, both property sets,
    // its ends held at the two heads.
    Grid layer(int nx = 8, int ny = 3, double length = L, double height = H, int nodes = 8, double storage = 0.0,
               double left = h1, double right = h2) {
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        verticalAxis = 1;
        zeroHeadReferenceLevel = 0.0;
        unitWeightOfFluid = fluidUnitWeight = gammaW;
        PropertySet* soil = material(elementPlaneStrain, 1.0e4, 0.3);
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = permeability;
            flow->parameters.thickness[v] = 1.0;
            flow->parameters.specificStorage[v] = storage;
        }
        Grid g = grid(soil, nx, ny, 0.0, length, 0.0, height, nodes);
        for (Element* e : g.elements) e->secondFieldPropertySet = flow;
        edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, left));
        edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, right));
        BoundarySet* fixed = support(3);
        for (Node* n : g.side(0)) n->boundarySet = fixed;
        coupledRun = 1;
        return g;
    }
public:
    // The stored values of a node in the current session, for the free helpers below.
    static std::vector<double> storedValues(int32_t group, const Node* node, int count) {
        return nodeValues(group, node, count);
    }

protected:
    // Sum of the base reactions, per direction.
    static std::vector<double> baseReactions(const Grid& g) {
        std::vector<double> all = component(resultReactions, 0), total(2, 0.0);
        for (const Node* n : g.side(0))
            for (int d = 0; d < 2; ++d) total[d] += all[(size_t)n->firstDof + d];
        return total;
    }
};

TEST_F(CoupledSeepageStress, UniformGradientPushesTheSkeletonByUnitWeightTimesGradientTimesVolume) {
    Grid g = layer();
    // A water level drawn for the structural loads does not replace the seepage pass's
    // pore pressures.
    analysisSettings.gravityDirection = 1;
    waterLevel.defined = 1;
    waterLevel.kind = waterLevelConstant;
    waterLevel.level = 100.0;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    // The run ends in the structural pass, whose results it stores.
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    std::vector<double> reactions = baseReactions(g);
    ASSERT_EQ(reactions.size(), 2u);
    // The base takes back the push less what the consistent loads put on its own nodes:
    // a uniform body force gives the 8-node cell's corners -1/12 and its mid-sides 1/3,
    // so a side holds 1/6 of its cell's load; the base row carries 1/3 of the push.
    const double push = gammaW * (h1 - h2) / L * L * H;
    // Reactions are stored in single precision.
    EXPECT_NEAR(reactions[0], -push * (1.0 - 1.0 / 3.0 / 6.0), 1e-6 * push);
    EXPECT_NEAR(reactions[1], 0.0, 1e-6 * push);
    // The top moves downstream; nothing is loaded across the flow.
    std::vector<double> u = nodeValues(resultNodalValues, g.node(8, 6), 2);
    EXPECT_GT(u[0], 0.0);
    // The pore pressures of the seepage pass at every element node, no excess.
    std::vector<double> total = component(resultPorePressures, 0), excess = component(resultPorePressures, 1);
    ASSERT_FALSE(total.empty());
    int32_t slot = 0;
    for (Element* e : g.elements)
        for (int k = 0; k < e->nodeCount; ++k, ++slot) {
            const double* p = e->nodes[k]->coordinates;
            EXPECT_NEAR(total[(size_t)slot], gammaW * (head(p[0]) - p[1]), 1e-9 * gammaW * h1) << p[0] << ", " << p[1];
            EXPECT_EQ(excess[(size_t)slot], 0.0);
        }
    // The elements keep no pore pressures for later runs.
    for (Element* e : g.elements) EXPECT_EQ(e->nodalPorePressures, nullptr);
}

// Every node's stored values of the group in the current session.
std::vector<double> storedNodeValues(int32_t group, int count) {
    std::vector<double> all;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        std::vector<double> v = CoupledSeepageStress::storedValues(group, modelTables.nodeTable[i], count);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

// The steady run stores both parts: the seepage session shows the heads, linear between the
// held ends by Darcy, the structural one the skeleton's displacements; saved in the
// seepage session and opened again, each session's stored values are as before.
TEST_F(CoupledSeepageStress, BothPartsOfTheSteadyRunComeBackFromTheFile) {
    layer();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    ASSERT_FALSE(displacements.empty());
    {
        ReportRecorder recorder;
        ASSERT_TRUE(switchSession(fieldPass));
        EXPECT_TRUE(recorder.notices().empty());
    }
    ASSERT_TRUE(isSolutionAvailable());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        std::vector<double> h = storedValues(resultFieldValues, n, 1);
        ASSERT_EQ(h.size(), 1u);
        EXPECT_NEAR(h[0], head(n->coordinates[0]), 1e-9 * h1) << i;
    }
    const std::vector<double> heads = storedNodeValues(resultFieldValues, 1);
    saveModel();
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), heads);
    ASSERT_TRUE(switchSession(structuralPass));
    EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
    ASSERT_TRUE(switchSession(fieldPass));
    EXPECT_EQ(storedNodeValues(resultFieldValues, 1), heads);
}

class CoupledSeepageStressInFrame : public InRunningFrame<CoupledSeepageStress> {
protected:
    // File > Switch Session > the item, by clicks, until the session is the one asked
    // for; the texts of the boxes it showed.
    static std::vector<std::string> chooseSession(const char* item) {
        static int16_t wanted;
        wanted = std::strcmp(item, "Structure") == 0 ? structuralPass : fieldPass;
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_NE(openMenuByClick(mainFrameWindow, "File"), nullptr);
        MenuRef sessions = getBoundSubmenu(menuSwitchSession);
        EXPECT_TRUE(clickMenuItem(menuUnderBarEntry(mainFrameWindow, "File"), "Switch Session"));
        EXPECT_TRUE(waitForShownPopup(sessions));
        EXPECT_TRUE(clickMenuItem(sessions, item));
        EXPECT_TRUE(pumpProgramUntil([] { return analysisSettings.coupledPass == wanted; }, 5000));
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    static void expectDarcyHeads() {
        ASSERT_TRUE(isSolutionAvailable());
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            std::vector<double> h = storedValues(resultFieldValues, n, 1);
            ASSERT_EQ(h.size(), 1u);
            EXPECT_NEAR(h[0], head(n->coordinates[0]), 1e-9 * h1) << i;
        }
    }
};

// Solved by Solve > Coupled Solve, the layer between two held heads keeps both parts: the
// seepage session shows the heads linear between them (Darcy), Structure the skeleton's
// displacements. Saved by Save As in the seepage session, closed and opened by clicks,
// each session shows the same values without a solve, switched either way.
TEST_F(CoupledSeepageStressInFrame, BothSessionsShowTheirValuesFromTheFileAfterSaveAsCloseAndOpen) {
    layer();
    openSavedModelInView();
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Coupled Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000);
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSettings.coupledPass, structuralPass);
    const std::vector<double> displacements = storedNodeValues(resultNodalValues, 2);
    ASSERT_FALSE(displacements.empty());
    EXPECT_TRUE(chooseSession("Seepage").empty());
    ASSERT_EQ(analysisSettings.coupledPass, fieldPass);
    expectDarcyHeads();
    const std::vector<double> heads = storedNodeValues(resultFieldValues, 1);
    saveScreenshot(mainFrameWindow, "seepage-stress-seepage-session");

    static std::string saved;
    saved = folder + "/seepage-session.mtr";
    {
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return std::filesystem::exists(saved); }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    {
        FileDialogTyping typing(saved);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 20000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        if (analysisSettings.coupledPass == fieldPass) {
            expectDarcyHeads();
            EXPECT_EQ(storedNodeValues(resultFieldValues, 1), heads);
        } else {
            EXPECT_TRUE(isSolutionAvailable());
            EXPECT_EQ(storedNodeValues(resultNodalValues, 2), displacements);
        }
        EXPECT_TRUE(chooseSession(analysisSettings.coupledPass == fieldPass ? "Structure" : "Seepage").empty());
    }
    saveScreenshot(mainFrameWindow, "seepage-stress-structure-session-after-reopen");
}

// Still water at level hw over the layer's base (no flow, no seepage force), the soil of unit
// weight 20 under its own weight. With the effective-stress option a wet point weighs its
// saturated unit weight less the fluid's (22 - 10 = 12, or 20 - 10 without a saturated
// value); above the water it keeps 20. Each of the three rows holds a third of the volume;
// the base takes back all but the sixth of the bottom row's weight on its own nodes.
TEST_F(CoupledSeepageStress, EffectiveStressRunsWeighTheWetSoilByItsBuoyantUnitWeight) {
    struct Case {
        const char* name;
        uint8_t effectiveStress;
        double level;
        bool saturatedGiven;
        double rowWeights[3];   // bottom to top
    };
    const Case cases[] = {
        {"option off", 0, 12.0, true, {20, 20, 20}},
        {"all wet", 1, 12.0, true, {12, 12, 12}},
        {"water at two thirds of the height", 1, 1.0, true, {12, 12, 20}},
        {"no saturated unit weight", 1, 12.0, false, {10, 10, 10}},
        {"all dry", 1, -1.0, true, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        // A new model: the last case's results are not its own.
        resetAllSolutionStates();
        Grid g = layer(8, 3, L, H, 8, 0.0, c.level, c.level);
        PropertySet* soil = g.elements[0]->propertySet;
        soil->parameters.unitWeight[0] = 20.0;
        soil->parameters.unitWeight[1] = 22.0;
        soil->dryValuesPresent = c.saturatedGiven ? 1 : 0;
        analysisSettings.gravityDirection = 1;
        analysisSettings.effectiveStressAnalysis = c.effectiveStress;
        load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {g.mesh});
        solve();
        analysisSettings.effectiveStressAnalysis = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const double row = L * H / 3;
        double weight = 0.0;
        for (double w : c.rowWeights) weight += w * row;
        std::vector<double> reactions = baseReactions(g);
        ASSERT_EQ(reactions.size(), 2u);
        const double expected = weight - c.rowWeights[0] * row / 6.0;
        EXPECT_NEAR(reactions[1], expected, 1e-6 * expected);   // stored in single precision
        EXPECT_NEAR(reactions[0], 0.0, 1e-6 * expected);
    }
}

// The steady run and the coupled consolidation run alike.
TEST_F(CoupledSeepageStress, FailedSeepagePassEndsTheRunWithItsStatus) {
    for (bool consolidation : {false, true}) {
        SCOPED_TRACE(consolidation ? "consolidation" : "steady");
        TearDown();
        SetUp();
        Grid g = layer();
        if (consolidation) {
            analysisSettings.geotechnical = 1;
            analysisSettings.geotechnicalMode = geotechnicalConsolidation;
            g.elements[0]->propertySet->drainageFlag = 1;
            timeStepCount = 3;
            initialTimeStep = 0.1;
        }
        // Without permeability the seepage matrix is singular.
        for (int v = 0; v < 2; ++v) {
            attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityX[v] = 0.0;
            attributeSetTables.secondFieldPropertySetTable[0]->parameters.conductivityY[v] = 0.0;
        }
        AnsweredMessageBoxes boxes(answerOk);
        solve();
        analysisSettings.geotechnical = 0;
        analysisSettings.geotechnicalMode = geotechnicalNormal;
        for (const RecordedBox& box : boxes.boxes())
            EXPECT_NE(box.text, "This analysis is not available in this version of the program yet.");
        EXPECT_NE(analysisSetup.coupledSolutionState, statusSolved);
        EXPECT_EQ(analysisSetup.solutionState, analysisSetup.coupledSolutionState);
        EXPECT_TRUE(component(resultReactions, 0).empty()) << "no structural pass on heads never found";
        EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 0);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    }
}

// The layer at h2 throughout (its initial state) whose upstream end is raised to h1 at
// time 0, c = k / Ss = 1: h = h2 + dh (1 - x / L) - dh sum 2 / (n pi) sin(n pi x / L)
// exp(-n^2 pi^2 c t / L^2). The pore pressures stored with each structural step follow it
// within 2 % of dh; the seepage forces total gamma_w dh H at every time, since the
// gradient integrates to the difference of the end heads.
TEST_F(CoupledSeepageStress, TransientRunStoresTheSkeletonStateAtEveryOutputStep) {
    const double dh = h1 - h2, dt = 0.1;
    Grid g = layer(16, 2, L, 1.0, 4, permeability);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
    analysisSettings.transient = 1;
    timeStepCount = 30;
    initialTimeStep = dt;
    timeIncrementFactor = 1.0;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 30);
    auto series = [&](double x, double t) {
        double sum = 0.0;
        for (int n = 1; n < 400; ++n)
            sum += 2.0 / (n * M_PI) * std::sin(n * M_PI * x / L) * std::exp(-n * n * M_PI * M_PI * t / (L * L));
        return h2 + dh * (1.0 - x / L) - dh * sum;
    };
    for (int32_t k : {9, 19, 29}) {
        double t = list.stepValues[k];
        SCOPED_TRACE(testing::Message() << "t = " << t);
        EXPECT_NEAR(t, (k + 1) * dt, 1e-12);
        ASSERT_TRUE(selectTransientStep(k));
        std::vector<double> total = component(resultPorePressures, 0);
        ASSERT_FALSE(total.empty());
        int32_t slot = 0;
        for (Element* e : g.elements)
            for (int j = 0; j < e->nodeCount; ++j, ++slot) {
                const double* p = e->nodes[j]->coordinates;
                EXPECT_NEAR(total[(size_t)slot], gammaW * (series(p[0], t) - p[1]), 0.02 * gammaW * dh) << "x = " << p[0];
            }
        // Bilinear cells put half the bottom row's load, a quarter of the push, on the base nodes.
        std::vector<double> reactions = baseReactions(g);
        EXPECT_NEAR(reactions[0], -0.75 * gammaW * dh * 1.0, 1e-6 * gammaW * dh);
        EXPECT_NEAR(reactions[1], 0.0, 1e-6 * gammaW * dh);
    }
    EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
}

// The transient layer raised from h2 to h1 upstream, c = k / Ss = 1, run to t = 10, where
// the series' first term is below 0.005 dh: the seepage session's heads at the last step
// are Darcy's linear ones within 0.01 dh. Saved
// in either session and opened again, each session's steps hold the same values, in
// either order of switching.
TEST_F(CoupledSeepageStress, BothPartsOfTheTransientRunComeBackFromTheFile) {
    const double dh = h1 - h2;
    Grid g = layer(16, 2, L, 1.0, 4, permeability);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
    analysisSettings.transient = 1;
    timeStepCount = 20;
    initialTimeStep = 0.5;
    timeIncrementFactor = 1.0;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
    // Every node's stored values of the group at each transient step of the session.
    auto storedSteps = [this](int32_t group, int count) {
        std::vector<std::vector<double>> steps;
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            EXPECT_TRUE(selectTransientStep(k)) << k;
            steps.push_back(storedNodeValues(group, count));
        }
        return steps;
    };
    const std::vector<std::vector<double>> displacements = storedSteps(resultNodalValues, 2);
    ASSERT_EQ(displacements.size(), 20u);
    ASSERT_TRUE(switchSession(fieldPass));
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 20);
    ASSERT_NEAR(list.stepValues[19], 10.0, 1e-12);
    ASSERT_TRUE(selectTransientStep(19));
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(storedValues(resultFieldValues, n, 1)[0], head(n->coordinates[0]), 0.01 * dh) << i;
    }
    const std::vector<std::vector<double>> heads = storedSteps(resultFieldValues, 1);

    for (int16_t savedIn : {fieldPass, structuralPass}) {
        SCOPED_TRACE(savedIn);
        if (analysisSettings.coupledPass != savedIn) ASSERT_TRUE(switchSession(savedIn));
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(analysisSettings.coupledPass, savedIn);
        for (int turn = 0; turn < 3; ++turn) {
            EXPECT_TRUE(isSolutionAvailable()) << turn;
            if (analysisSettings.coupledPass == fieldPass) {
                EXPECT_EQ(storedSteps(resultFieldValues, 1), heads) << turn;
            } else {
                EXPECT_EQ(storedSteps(resultNodalValues, 2), displacements) << turn;
            }
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
    }
}

// The same layer run in sessions whose steps go to stage result files: kept in a file of
// its own from the start, or steps 1 to 10 in the model's stored run continued from step
// 11 (its steps then move to a stage file). Each session lists the whole run's 20 steps
// with its values, the seepage session's last heads Darcy's within 0.01 dh; saved in the
// seepage session and opened again, each session's steps hold the same values, in either
// order of switching.
TEST_F(CoupledSeepageStress, RunsKeptInStageFilesOrContinuedStoreBothParts) {
    const double dh = h1 - h2;
    struct Case {
        const char* what;
        int16_t firstMode, secondMode;   // secondMode 0: one session of all 20 steps
    };
    const Case cases[] = {{"kept in a stage result file", outputNewFile, 0},
                          {"continued in the stored run", outputAppend, outputAppend}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g = layer(16, 2, L, 1.0, 4, permeability);
        g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
        analysisSettings.transient = 1;
        timeStepCount = 20;
        initialTimeStep = 0.5;
        timeIncrementFactor = 1.0;
        // Every stored step of the session, read from the file that holds it.
        auto storedSteps = [](int32_t group, int count) {
            std::vector<std::vector<double>> steps;
            const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
            for (int32_t k = 0; k < std::clamp(list.position, 0, list.count); ++k) {
                EXPECT_TRUE(loadResultStep(transientStepList, k)) << k;
                steps.push_back(storedNodeValues(group, count));
            }
            return steps;
        };
        auto expectWhole = [](const std::vector<std::vector<double>>& steps,
                              const std::vector<std::vector<double>>& whole, double scale) {
            ASSERT_EQ(steps.size(), whole.size());
            for (size_t k = 0; k < steps.size(); ++k)
                for (size_t i = 0; i < steps[k].size() && i < whole[k].size(); ++i)
                    EXPECT_NEAR(steps[k][i], whole[k][i], 1e-9 * scale) << k << " " << i;
        };
        solve();
        ASSERT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        const std::vector<std::vector<double>> wholeDisplacements = storedSteps(resultNodalValues, 2);
        ASSERT_EQ(wholeDisplacements.size(), 20u);
        double largest = 0.0;
        for (const auto& step : wholeDisplacements)
            for (double u : step) largest = std::max(largest, std::fabs(u));
        ASSERT_GT(largest, 0.0);
        ASSERT_TRUE(switchSession(fieldPass));
        const std::vector<std::vector<double>> wholeHeads = storedSteps(resultFieldValues, 1);
        ASSERT_TRUE(switchSession(structuralPass));

        SequentialProcessing& q = analysisSetup.sequentialProcessing;
        auto runSession = [&q](int16_t first, int16_t last, int16_t mode) {
            q.continuation = 1;
            q.startStage = first;
            q.endStage = last;
            q.outputMode = mode;
            timeStepCount = (int16_t)(last + 1);
            coupledRun = 1;
            runSolveCommand();
        };
        runSession(0, c.secondMode ? 9 : 19, c.firstMode);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (c.secondMode) {
            runSession(10, 19, c.secondMode);
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        }
        EXPECT_TRUE(std::filesystem::exists(folder + "/model.f0"));
        const std::vector<std::vector<double>> displacements = storedSteps(resultNodalValues, 2);
        expectWhole(displacements, wholeDisplacements, largest);
        ASSERT_TRUE(switchSession(fieldPass));
        const std::vector<std::vector<double>> heads = storedSteps(resultFieldValues, 1);
        expectWhole(heads, wholeHeads, dh);
        ASSERT_TRUE(loadResultStep(transientStepList, 19));
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            EXPECT_NEAR(storedValues(resultFieldValues, n, 1)[0], head(n->coordinates[0]), 0.01 * dh) << i;
        }
        saveModel();
        ASSERT_TRUE(openModelFile(path().c_str()));
        EXPECT_EQ(analysisSettings.coupledPass, fieldPass);
        for (int turn = 0; turn < 4; ++turn) {
            EXPECT_TRUE(isSolutionAvailable()) << turn;
            if (analysisSettings.coupledPass == fieldPass) EXPECT_EQ(storedSteps(resultFieldValues, 1), heads) << turn;
            else EXPECT_EQ(storedSteps(resultNodalValues, 2), displacements) << turn;
            ASSERT_TRUE(switchSession(analysisSettings.coupledPass == fieldPass ? structuralPass : fieldPass));
        }
        q = SequentialProcessing{};
        TearDown();
        SetUp();
    }
}

// An unconfined block 10 long and 7.2 high between heads 6 and 1 on open-head ends,
// with two passes a step: the coupled run goes on, but each stored step carries the
// not-converged mark of its seepage pass and the run's end names the first one.
TEST_F(CoupledSeepageStress, AStepWhoseSeepagePassRanOutOfPassesIsStoredMarked) {
    layer(20, 18, 10.0, 7.2, 4, 0.0, 6.0, 1.0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (FieldConditionSet* set = modelTables.curveTable[c]->fieldSetA) set->kind = seepageOpenHead;
    openHeadCriterion = 1;
    openHeadIncrement = 0.5;
    convergenceTolerance = 1.0;
    seepageIterationLimit = 2;
    analysisSettings.transient = 1;
    timeStepCount = 2;
    initialTimeStep = 1.0;
    timeIncrementFactor = 1.0;
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, 2);
    for (int32_t k = 0; k < list.count; ++k) EXPECT_TRUE(isStepMarkedNotConverged(list.stepFlags[k])) << k;
    EXPECT_EQ(std::string(solverRunStatus.solutionProgressContext.shortfall).rfind("Seepage step 1 did not converge in 2 passes", 0), 0u)
        << recorder.logText();
}

// A starting flux prescribes no head, so the starting state of the transient run cannot
// be solved: the run ends without steps and says why, once.
TEST_F(CoupledSeepageStress, AStartingStateThatCannotBeSolvedIsReported) {
    Grid g = layer(16, 2, L, 1.0, 4, permeability);
    g.mesh->fieldSetB = appendFieldConditionSet(1, seepageFlux, 0.0);
    analysisSettings.transient = 1;
    timeStepCount = 3;
    initialTimeStep = 0.1;
    timeIncrementFactor = 1.0;
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder reports;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
    std::vector<std::string> shown = reports.notices();
    for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
    ASSERT_EQ(shown.size(), (size_t)1);
    EXPECT_EQ(shown[0], "Improperly defined initial condition(s).");
    EXPECT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 0);
}

// The layer's skeleton elasto-plastic (von Mises, plane strain): the seepage force
// b = gamma_w i pushes it along its rough base, which slides when the base shear b H
// reaches the shear strength k = sy / sqrt 3 (the sliding mechanism bounds the
// collapse load factor by k / (b H) from above). A skeleton twice that strong stays
// elastic and moves as the elastic one; one half as strong carries the push up to that
// factor and no further, and says so.
TEST_F(CoupledSeepageStress, ElastoPlasticSkeletonCarriesThePushUpToItsSlidingStrength) {
    const double baseShear = gammaW * (h1 - h2) / L * H;
    double elastic = 0.0;
    {
        Grid g = layer();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        elastic = nodeValues(resultNodalValues, g.node(8, 6), 2)[0];
        ASSERT_GT(elastic, 0.0);
    }
    struct Case {
        double strength;   // k / (b H)
        bool carried;
    } cases[] = {{2.0, true}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k / (b H) = " << c.strength);
        TearDown();
        SetUp();
        Grid g = layer();
        makeSkeletonVonMises(g, c.strength * baseShear * std::sqrt(3.0));
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
        ReportRecorder recorder;
        AnsweredMessageBoxes boxes(answerOk);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        EXPECT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
        std::vector<std::string> notices = recorder.notices();
        bool refused = std::find(notices.begin(), notices.end(), "The applied load exceeds the resisting capacity!") !=
                       notices.end();
        if (c.carried) {
            EXPECT_FALSE(refused);
            EXPECT_EQ(incrementFailed, 0);
            EXPECT_EQ(lastConvergedIncrement, 9);
            EXPECT_NEAR(nodeValues(resultNodalValues, g.node(8, 6), 2)[0], elastic, 1e-3 * elastic);
        } else {
            EXPECT_TRUE(refused);
            EXPECT_EQ(incrementFailed, 1);
            // Increments of 0.1: the last one carried is the one at or just below k / (b H).
            EXPECT_LE(reachedLoadFactor, c.strength + 1e-9);
            EXPECT_GE(reachedLoadFactor, c.strength - 0.1 - 1e-9);
        }
        for (Element* e : g.elements) EXPECT_EQ(e->nodalPorePressures, nullptr);
    }
}

// A plastic skeleton with no load increment is not solved, steady or in time: the run
// ends with its notice and status 5 rather than pass an unsolved step for a solution.
TEST_F(CoupledSeepageStress, APlasticSkeletonWithoutLoadIncrementsEndsTheRun) {
    for (bool transient : {false, true}) {
        SCOPED_TRACE(transient ? "transient" : "steady");
        TearDown();
        SetUp();
        Grid g = layer(16, 2, L, 1.0, 4, permeability);
        if (transient) {
            g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
            analysisSettings.transient = 1;
            timeStepCount = 3;
            initialTimeStep = 0.1;
        }
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 0;
        g.elements[0]->propertySet->materialModel = materialVonMises;
        ReportRecorder recorder;
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusRunRefused);
        std::vector<std::string> notices = recorder.notices();
        EXPECT_NE(std::find(notices.begin(), notices.end(), "The number of load increments should be greater than 0!"),
                  notices.end());
    }
}

// The applied flags of every load set go to their spare copy and come back; a set whose
// targets changed in between keeps its own.
TEST_F(CoupledSeepageStress, LoadSetFlagsComeBackFromTheirSpareCopy) {
    Grid g = layer(2, 1);
    LoadSet* a = appendLoadSet();
    LoadSet* b = appendLoadSet();
    for (Node* n : g.side(2)) appendLoadSetObject(a, n);
    appendLoadSetObject(b, g.side(0)[0]);
    ASSERT_GE(a->objectCount, 2);
    a->objectAppliedFlags[0] = 1;
    copyLoadSetFlags(true);
    a->objectAppliedFlags[0] = 0;
    a->objectAppliedFlags[1] = 1;
    b->objectAppliedFlags[0] = 1;
    appendLoadSetObject(b, g.side(0)[1]);
    copyLoadSetFlags(false);
    EXPECT_EQ(a->objectAppliedFlags[0], 1);
    EXPECT_EQ(a->objectAppliedFlags[1], 0);
    EXPECT_EQ(b->objectAppliedFlags[0], 1) << "the set's targets changed: its flags stay";
}

// A coupled run whose structural settings are elasto-plastic is not solved as a linear
// one, whichever session is current when Coupled Solve is chosen.
TEST_F(CoupledSeepageStress, PlasticSkeletonIsNotSolvedAsALinearOneFromTheFieldSession) {
    Grid g = layer();
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.loadIncrementCount = 4;
    setUniformLoadSteps(4);
    PropertySet* soil = g.elements[0]->propertySet;
    soil->materialModel = materialVonMises;
    for (int v = 0; v < 2; ++v) soil->parameters.yieldStress[v] = soil->parameters.tensileStrength[v] = 1e20;
    ASSERT_TRUE(switchSession(fieldPass));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The increments of the elasto-plastic road were stored, not one linear step.
    EXPECT_GT(resultArea.resultStepCatalogue[nonlinearStepList].count, 0);
}

// A transient run with an elasto-plastic skeleton solves every output step in load
// increments from an unstrained start and stores it as that time step. The first steps
// gather the gradient at the upstream end. Fifty times as strong as the steady push asks,
// the skeleton never yields: at every step it sits where the elastic one of the same run
// does (whose base takes back the closed-form push). Twice as strong, it yields under the
// gathered gradient of the first step and moves beyond the elastic one there, while the
// later steps, each from an unstrained start, are elastic again.
TEST_F(CoupledSeepageStress, TransientRunTakesTheSeepageForcesOnAPlasticSkeletonAtEveryOutputStep) {
    const double dh = h1 - h2, dt = 0.1, height = 1.0;
    auto transientLayer = [&]() {
        Grid g = layer(16, 2, L, height, 4, permeability);
        g.mesh->fieldSetB = appendFieldConditionSet(1, seepageConfinedHead, h2);
        analysisSettings.transient = 1;
        timeStepCount = 6;
        initialTimeStep = dt;
        timeIncrementFactor = 2.0;
        return g;
    };
    std::vector<double> elastic;
    {
        Grid g = transientLayer();
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t k = 0; k < 6; ++k) {
            ASSERT_TRUE(selectTransientStep(k));
            elastic.push_back(nodeValues(resultNodalValues, g.node(16, 4), 2)[0]);
        }
    }
    const double tolerance = 1e-3 * std::fabs(elastic[5]);
    for (double strength : {50.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "strength " << strength << " times the steady push");
        TearDown();
        SetUp();
        Grid g = transientLayer();
        makeSkeletonVonMises(g, strength * gammaW * dh / L * height * std::sqrt(3.0));
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.coupledSolutionState, statusSolved);
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, 6);
        double time = 0.0;
        for (int32_t k = 0; k < 6; ++k) {
            time += dt * std::pow(2.0, k);
            SCOPED_TRACE(testing::Message() << "t = " << list.stepValues[k]);
            EXPECT_NEAR(list.stepValues[k], time, 1e-12);
            ASSERT_TRUE(selectTransientStep(k));
            double u = nodeValues(resultNodalValues, g.node(16, 4), 2)[0];
            if (strength < 10.0 && k == 0) {
                EXPECT_GT(u, 1.005 * elastic[0]);
            }
            else EXPECT_NEAR(u, elastic[(size_t)k], tolerance);
        }
    }
}

}  // namespace
