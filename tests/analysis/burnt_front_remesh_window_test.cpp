// A destructive heat run that meshes again what each burning step leaves, as the user starts
// it: the ring a = 1 to b = 4 with its hole on fire at 1000 and its rim at 0, "Destructive" on
// with adaptive mesh regeneration, durable temperature 500, no sustaining time, solved from
// the Solve menu in steps so long that each reaches its steady state. Step 1 burns the ring
// inside the isotherm of 500 (r = 2); step 2 is solved on the ring from there, with the fire
// on its new inner side, and burns to r = 4 (2 / 4)^(1/2); each stored step is shown on
// the mesh it was solved on, and the start's mesh is back after the run and the view.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "mesh/burnt_front_remesh.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "platform/menus.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/burnt_annulus.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <set>
#include <string>
#include <vector>

namespace {

int32_t wantedStep = 0;

class BurntRemeshInFrame : public InRunningFrame<FieldModel> {
protected:
    // The ring with the regeneration choice given, opened in the view and solved from the
    // Solve menu in steps long enough to reach the steady state.
    BurntAnnulus solveRing(int16_t choice, double sustaining, int32_t steps) {
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = destructionByRegeneration;
        m.destructiveChoice = choice;
        m.destructiveCriterion = burnByTemperature;
        m.destructiveStepOption = burnAtCentroid;
        PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0, 1e-6);
        set->parameters.durableTemperature[0] = 500.0;
        set->parameters.sustainingTime[0] = sustaining;
        BurntAnnulus ring = buildBurntAnnulus(set);
        EXPECT_NE(ring.mesh, nullptr);
        initialTimeStep = 1e6;
        timeIncrementFactor = 1.0;
        timeStepCount = steps;
        outputStepInterval = 1;
        openSavedModelInView();
        solveFromTheSolveMenu();
        return ring;
    }
    // Shows stored step record in the Multi-step View.
    void showRecord(int32_t record) {
        const std::string entry = std::to_string(record + 1);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry.c_str()));
        wantedStep = record;
        ASSERT_TRUE(pumpUntil([] { return CurrentResultStep.transientStep == wantedStep; }, 2000));
    }
    void openStepBrowser() {
        updateMenuStates();
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 11));   // "Multi-step View"
        ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        analysisSettings.destructive = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
};

double innerRadius() {
    double inner = 1e9;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) inner = std::min(inner, radiusOf(modelTables.nodeTable[i]));
    return inner;
}

TEST_F(BurntRemeshInFrame, EachBurningStepIsSolvedOnTheRingOutsideTheLastIsothermWithTheFireMovedThere) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    analysisSettings.destructive = 1;
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    m.destructiveMode = destructionByRegeneration;
    m.destructiveChoice = packRegenerationChoice(true, false);
    m.destructiveCriterion = burnByTemperature;
    m.destructiveStepOption = burnAtCentroid;
    PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0, 1e-6);
    set->parameters.durableTemperature[0] = 500.0;
    set->parameters.sustainingTime[0] = 0.0;
    BurntAnnulus ring = buildBurntAnnulus(set);
    ASSERT_NE(ring.mesh, nullptr);
    initialTimeStep = 1e6;
    timeIncrementFactor = 1.0;
    timeStepCount = 4;
    outputStepInterval = 1;
    const int32_t startNodes = modelTables.nodeCount;
    openSavedModelInView();
    const Node* firstNode = modelTables.nodeTable[0];
    const SurfaceMesh* startMesh = modelTables.surfaceMeshTable[0];
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 4);
    // After the run the model is the start's.
    EXPECT_EQ(modelTables.nodeCount, startNodes);
    EXPECT_EQ(modelTables.nodeTable[0], firstNode);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], startMesh);
    saveScreenshot(mainFrameWindow, "burnt-front-remesh-after-run");

    updateMenuStates();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 11));   // "Multi-step View"
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    // The inner radius each stored step was solved on: the start's a = 1 for steps 0 and 1,
    // then each burning step's isotherm, r' = b (r / b)^(500 / 1000) of the steady ring.
    double expected = BurntAnnulus::a;
    for (int32_t record = 0; record < 4; ++record) {
        SCOPED_TRACE(record);
        const std::string entry = std::to_string(record + 1);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry.c_str()));
        wantedStep = record;
        ASSERT_TRUE(pumpUntil([] { return CurrentResultStep.transientStep == wantedStep; }, 2000));
        const double inner = innerRadius();
        if (record >= 2) expected = BurntAnnulus::b * std::sqrt(expected / BurntAnnulus::b);
        EXPECT_NEAR(inner, expected, 0.03 * expected);
        if (record >= 2) {
            for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->nodeCount, 3);
            // The fire holds the new inner side, the rim stays at 0.
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const Node* n = modelTables.nodeTable[i];
                if (radiusOf(n) < inner + 1e-9) EXPECT_NEAR(value(n), 1000.0, 1e-6);
                if (radiusOf(n) > BurntAnnulus::b - 1e-9) EXPECT_NEAR(value(n), 0.0, 1e-6);
            }
            // The steady ring on its own inner radius, at the nodes half way out, within 4 % of
            // the fire (the inner side is a polygon through points on the old mesh's edges).
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const Node* n = modelTables.nodeTable[i];
                const double r = radiusOf(n);
                if (std::fabs(r - 0.5 * (inner + BurntAnnulus::b)) < 0.2) EXPECT_NEAR(value(n), steadyRingValue(r, inner), 40.0);
            }
        }
        expected = record >= 1 ? inner : expected;
        pumpFor(50);
        saveScreenshot(mainFrameWindow, ("burnt-front-remesh-step-" + entry).c_str());
    }
    closeStepBrowser(0);
    EXPECT_EQ(modelTables.nodeCount, startNodes);
    EXPECT_EQ(modelTables.nodeTable[0], firstNode);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], startMesh);
}


// "Partial remeshing" from the Solve menu: each burning step meshes again only the zone by
// the bore, so the rim's elements, away from it, are solved in every step on the start's
// nodes: every start node beyond r = 3.3 stands in each stored step where it stood.
TEST_F(BurntRemeshInFrame, PartialRemeshingSolvesEachStepWithTheRimOnTheStartsNodes) {
    solveRing(packRegenerationChoice(false, false), 0.0, 4);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 4);
    std::set<std::pair<double, double>> rim;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (radiusOf(n) > 3.3) rim.insert({n->coordinates[0], n->coordinates[1]});
    }
    ASSERT_GT(rim.size(), 32u);
    openStepBrowser();
    double expected = BurntAnnulus::a;
    for (int32_t record = 0; record < 4; ++record) {
        SCOPED_TRACE(record);
        showRecord(record);
        const double inner = innerRadius();
        if (record >= 2) expected = BurntAnnulus::b * std::sqrt(expected / BurntAnnulus::b);
        EXPECT_NEAR(inner, expected, 0.03 * expected);
        std::set<std::pair<double, double>> shown;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (radiusOf(modelTables.nodeTable[i]) > 3.3) shown.insert({modelTables.nodeTable[i]->coordinates[0], modelTables.nodeTable[i]->coordinates[1]});
        EXPECT_EQ(shown, rim);
        expected = record >= 1 ? inner : expected;
        pumpFor(50);
        saveScreenshot(mainFrameWindow, ("burnt-zone-remesh-step-" + std::to_string(record + 1)).c_str());
    }
    closeStepBrowser(0);
}

// "Partial remeshing and reshaping" from the Solve menu, sustaining time 10 steps: step 1
// only reshapes (nothing moves: the start's nodes are all held), step 2 burns to r = 2 and
// meshes the zone again; step 3, solved there, reshapes: the bore moves a tenth of the way
// to the isotherm r = sqrt(2 4) = 2.83, so step 4 is solved on r = 2.083.
TEST_F(BurntRemeshInFrame, PartialRemeshingWithReshapingMovesTheBoreATenthOfTheWayInTheOddSteps) {
    solveRing(packRegenerationChoice(false, true), 1e7, 5);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 5);
    openStepBrowser();
    const double radii[] = {1.0, 1.0, 1.0, 2.0, 2.0 + 0.1 * (2 * std::sqrt(2.0) - 2.0)};
    for (int32_t record = 0; record < 5; ++record) {
        SCOPED_TRACE(record);
        showRecord(record);
        EXPECT_NEAR(innerRadius(), radii[record], record < 3 ? 1e-9 : 0.02);
        pumpFor(50);
        saveScreenshot(mainFrameWindow, ("burnt-zone-reshape-step-" + std::to_string(record + 1)).c_str());
    }
    closeStepBrowser(0);
}

}  // namespace
