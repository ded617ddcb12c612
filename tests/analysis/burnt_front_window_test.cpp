// A destructive transient heat run that moves its burning boundary, as the user starts
// it: a strip of five elements at 0 whose left end a fire holds at 600, "Destructive" on
// with mesh reshaping, the durable temperature 499 and the sustaining time 10, solved from
// the Solve menu over steps 0 to 3 of 1. Step 0 is the cold start; after each later step
// the isotherm of 499 crosses the first element (near x = 101 / 600 after step 1) and the
// fire's side moves a tenth of the way there, by the sustaining time's share. The stored
// steps are walked in the Multi-step View, each shown where its nodes stood; the model is
// that of the start again after the run and after the view closes.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "results/multi_step_graph.h"
#include "results/contours_animation.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "platform/menu_primitives.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <array>
#include <string>
#include <vector>

namespace {

int32_t wantedStep = 0;

class BurntFrontInFrame : public InRunningFrame<FieldModel> {
protected:
    // A 5 x 1 strip of heat elements burning by temperature (durable to 499) from its left
    // side held at `fire`, the rest starting at 0, run for `steps` stored steps of 1.
    static constexpr int16_t keptOption = -1;
    struct Burning {
        int16_t mode, thirdOption;  // keptOption leaves the third option as it stands
        double conductivity, sustaining, fire;
        int32_t steps;
    };
    Grid burningStrip(const Burning& b) {
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = b.mode;
        if (b.thirdOption != keptOption) m.destructiveThirdOption = b.thirdOption;
        m.destructiveCriterion = burnByTemperature;
        PropertySet* set = fieldMaterial(elementPlaneHeat, b.conductivity, 1.0);
        set->parameters.durableTemperature[0] = 499.0;
        set->parameters.sustainingTime[0] = b.sustaining;
        Grid g = grid(set, 5, 1, 0.0, 5.0, 0.0, 1.0);
        edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, b.fire));
        g.mesh->fieldSetB = appendFieldConditionSet(1, heatTemperature, 0.0);
        initialTimeStep = 1.0;
        timeIncrementFactor = 1.0;
        timeStepCount = b.steps;
        outputStepInterval = 1;
        return g;
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        analysisSettings.destructive = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(BurntFrontInFrame, SolveMovesTheFiresSideTowardTheIsothermAndEachStepShowsItsOwnMesh) {
    Grid g = burningStrip({destructionByReshaping, keptOption, 1e-4, 10.0, 600.0, 4});
    std::vector<double> start;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        start.insert(start.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
    auto atStart = [&start] {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < 3; ++k)
                if (modelTables.nodeTable[i]->coordinates[k] != start[(size_t)i * 3 + k]) return false;
        return true;
    };
    openSavedModelInView();
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 4);
    EXPECT_TRUE(atStart());
    for (const Element* e : g.elements) EXPECT_EQ(e->destroyed, 0);

    updateMenuStates();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 11));   // "Multi-step View"
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    const Node *bottom = g.node(0, 0), *top = g.node(0, 2), *next = g.node(2, 0), *far = g.node(10, 0);
    // The side's place at the next step, by the rule, from this step's: the isotherm of 499
    // crosses the bottom edge of the first element where the line from 600 at the side to
    // the next node's value passes it, and the side moves a tenth of the way there.
    double expected = 0.0;
    for (const char* entry : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry));
        const int32_t record = entry[0] - '1';
        wantedStep = record;
        ASSERT_TRUE(pumpUntil([] { return CurrentResultStep.transientStep == wantedStep; }, 2000));
        const double x = bottom->coordinates[0];
        // Step 0 is the cold start: nothing burns; step 1 is solved on the start's mesh.
        EXPECT_NEAR(x, expected, 1e-9);
        EXPECT_NEAR(top->coordinates[0], x, 1e-9);
        EXPECT_EQ(far->coordinates[0], 5.0);
        if (record == 0) continue;
        // The fire's value stays with the side it holds.
        ASSERT_NEAR(value(bottom), 600.0, 1e-9);
        const double T = value(next), xn = next->coordinates[0];
        ASSERT_LT(T, 499.0);
        const double crossing = x + (600.0 - 499.0) / (600.0 - T) * (xn - x);
        expected = x + 0.1 * (crossing - x);
        if (record == 1) EXPECT_NEAR(crossing, 101.0 / 600.0, 1e-3);   // the next node still near 0
    }
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "burnt-front-last-step");
    closeStepBrowser(0);
    EXPECT_TRUE(atStart());
}

// Mesh elimination with "Boundary reshaping": the strip conducts, so the fire of 1000 burns
// elements whose coolest node passes 499; each stored step is shown with the elements that
// stood and where the nodes stood: the side left standing beside the burnt ones has moved
// into its element, toward the isotherm, and no further than the element's far side.
TEST_F(BurntFrontInFrame, EliminationWithBoundaryReshapingShowsEachStepsSideMovedIntoItsElement) {
    Grid g = burningStrip({destructionByElimination, 1, 1.0, 10.0, 1000.0, 7});
    openSavedModelInView();
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int burnt = 0;
    for (const Element* e : g.elements) burnt += e->destroyed ? 1 : 0;
    ASSERT_GE(burnt, 1);
    for (int i = 0; i <= 10; i += 2) EXPECT_EQ(g.node(i, 0)->coordinates[0], i / 2.0) << "after the run";

    updateMenuStates();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 11));   // "Multi-step View"
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    int movedSteps = 0;
    for (int32_t record = 0; record < 7; ++record) {
        SCOPED_TRACE(record);
        const std::string entry = std::to_string(record + 1);
        ASSERT_TRUE(chooseComboEntryByKeys(multiStepViewWindow, 4, entry.c_str()));
        wantedStep = record;
        ASSERT_TRUE(pumpUntil([] { return CurrentResultStep.transientStep == wantedStep; }, 2000));
        int first = 0;
        while (first < 5 && g.elements[(size_t)first]->destroyed) ++first;
        if (first == 0 || first == 5) continue;
        // The side of the first standing element: moved right, not past its far side (its
        // two nodes each to their own nearest isotherm point).
        for (int j : {0, 2}) {
            const double x = g.node(2 * first, j)->coordinates[0];
            EXPECT_GE(x, first) << j;
            EXPECT_LT(x, first + 1.0) << j;
            if (j == 0 && x > first) ++movedSteps;
        }
    }
    EXPECT_GE(movedSteps, 1);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "burnt-front-eliminated-and-reshaped");
    closeStepBrowser(0);
    for (int i = 0; i <= 10; i += 2) EXPECT_EQ(g.node(i, 0)->coordinates[0], i / 2.0) << "after the view";
}


// What the main view image showed as a step's isotherm was drawn during the run.
struct IsothermSeen {
    const DestructionDrawingHooks* shown = nullptr;
    int32_t drawings = 0, points = 0, redPoints = 0;
    bool screenshot = false;
    // The loop nodes' marks: the small circle, 7 pixels across, red on its four sides.
    int32_t loopDrawings = 0, loopNodes = 0, ringedNodes = 0;
};
IsothermSeen isothermSeen;

bool redNear(int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            uint16_t r = 0, g = 0, b = 0;
            splitColorRef(getPixelColor(ViewCanvas.dc, x + dx, y + dy), &r, &g, &b);
            if (r > 150 && g + 60 < r && b + 60 < r) return true;
        }
    return false;
}

// The program's own marks are drawn, then the image is read where each segment's middle
// projects: the isotherm lies there in red until the next redraw replaces it.
void drawAndLookAtIsotherm(const DestructionPictures& pictures) {
    isothermSeen.shown->isotherm(pictures);
    ++isothermSeen.drawings;
    for (const IsothermPolyline& line : pictures.polylines)
        for (size_t k = 0; k + 1 < line.points.size(); ++k) {
            double middle[3];
            for (int c = 0; c < 3; ++c)
                middle[c] = 0.5 * (line.points[k]->coordinates[c] + line.points[k + 1]->coordinates[c]);
            int32_t w[2];
            projectPointToWindow(middle, w);
            ++isothermSeen.points;
            isothermSeen.redPoints += redNear(w[0], w[1]) ? 1 : 0;
        }
    if (!isothermSeen.screenshot && !pictures.polylines.empty()) {
        isothermSeen.screenshot = true;
        saveScreenshot(mainFrameWindow, "burnt-front-isotherm-drawn");
    }
}

void drawAndLookAtLoopNodes(const DestructionPictures& pictures) {
    isothermSeen.shown->loopNodes(pictures);
    ++isothermSeen.loopDrawings;
    for (const BoundaryLoop& loop : pictures.loops)
        for (const Node* n : loop.nodes) {
            int32_t w[2];
            projectPointToWindow(n->coordinates, w);
            ++isothermSeen.loopNodes;
            const bool ringed = redNear(w[0] - 3, w[1]) && redNear(w[0] + 4, w[1]) && redNear(w[0], w[1] - 3) &&
                                redNear(w[0], w[1] + 4);
            isothermSeen.ringedNodes += ringed ? 1 : 0;
        }
}

TEST_F(BurntFrontInFrame, ASolvedReshapingStepDrawsItsIsothermInRedWhereItLies) {
    Grid g = burningStrip({destructionByReshaping, keptOption, 1e-4, 10.0, 600.0, 3});
    openSavedModelInView();
    isothermSeen = IsothermSeen{};
    isothermSeen.shown = destructionDrawingHooks();
    ASSERT_NE(isothermSeen.shown, nullptr) << "the program installs its marks at start-up";
    DestructionDrawingHooks looking = *isothermSeen.shown;
    looking.isotherm = drawAndLookAtIsotherm;
    looking.loopNodes = drawAndLookAtLoopNodes;
    installDestructionDrawingHooks(&looking);
    solveFromTheSolveMenu();
    installDestructionDrawingHooks(isothermSeen.shown);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_GE(isothermSeen.drawings, 1);
    ASSERT_GE(isothermSeen.points, 1);
    EXPECT_EQ(isothermSeen.redPoints, isothermSeen.points);
    // Each loop node is ringed in red before it moves.
    EXPECT_GE(isothermSeen.loopDrawings, 1);
    ASSERT_GE(isothermSeen.loopNodes, 2);
    EXPECT_EQ(isothermSeen.ringedNodes, isothermSeen.loopNodes);
}

// Under elimination with "Boundary reshaping" the image is cleared after the front moved
// and shows the standing elements' outlines and the boundary loops in blue, each loop
// node on its line. No redraw follows: the picture still stands when the next step begins.
struct FrontSeen {
    const DestructionDrawingHooks* shown = nullptr;
    int32_t drawings = 0, loopNodes = 0, blueLoopNodes = 0;
    std::vector<std::array<int32_t, 2>> lastLoopPixels;
    int32_t nextSteps = 0, keptLoopNodes = 0, blueKeptLoopNodes = 0;
};
FrontSeen frontSeen;

bool blueNear(int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            uint16_t r = 0, g = 0, b = 0;
            splitColorRef(getPixelColor(ViewCanvas.dc, x + dx, y + dy), &r, &g, &b);
            if (b > 150 && r + 60 < b && g + 60 < b) return true;
        }
    return false;
}

void drawAndLookAtFront(const DestructionPictures& pictures) {
    frontSeen.shown->frontProgress(pictures);
    ++frontSeen.drawings;
    frontSeen.lastLoopPixels.clear();
    for (const BoundaryLoop& loop : pictures.loops)
        for (const Node* n : loop.nodes) {
            double p[3] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
            int32_t w[2];
            projectPointToWindow(p, w);
            ++frontSeen.loopNodes;
            frontSeen.blueLoopNodes += blueNear(w[0], w[1]) ? 1 : 0;
            frontSeen.lastLoopPixels.push_back({w[0], w[1]});
        }
    if (frontSeen.drawings == 2) saveScreenshot(mainFrameWindow, "burnt-front-eliminated-progress-drawn");
}

// The next step's first mark: the last picture's loops are looked for before it draws.
void lookAtFrontBeforeTheNextStep(const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans) {
    if (!frontSeen.lastLoopPixels.empty()) {
        ++frontSeen.nextSteps;
        for (const auto& w : frontSeen.lastLoopPixels) {
            ++frontSeen.keptLoopNodes;
            frontSeen.blueKeptLoopNodes += blueNear(w[0], w[1]) ? 1 : 0;
        }
        frontSeen.lastLoopPixels.clear();
    }
    frontSeen.shown->exposedEdges(sides, orphans);
}

TEST_F(BurntFrontInFrame, AnEliminatingStepWithReshapingDrawsItsLoopsInBlueAfterTheFrontMoved) {
    Grid g = burningStrip({destructionByElimination, 1, 1.0, 10.0, 1000.0, 4});
    openSavedModelInView();
    frontSeen = FrontSeen{};
    frontSeen.shown = destructionDrawingHooks();
    ASSERT_NE(frontSeen.shown, nullptr);
    DestructionDrawingHooks looking = *frontSeen.shown;
    looking.frontProgress = drawAndLookAtFront;
    looking.exposedEdges = lookAtFrontBeforeTheNextStep;
    installDestructionDrawingHooks(&looking);
    solveFromTheSolveMenu();
    installDestructionDrawingHooks(frontSeen.shown);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_GE(frontSeen.drawings, 1);
    ASSERT_GE(frontSeen.loopNodes, 4);
    EXPECT_EQ(frontSeen.blueLoopNodes, frontSeen.loopNodes);
    ASSERT_GE(frontSeen.nextSteps, 1);
    EXPECT_EQ(frontSeen.blueKeptLoopNodes, frontSeen.keptLoopNodes) << "the step's picture stands until the next step";
}

// Under elimination, before each step's loads, the convection sides of the step before
// are drawn in red and the nodes only burnt elements use in blue, where they project.
struct EdgesSeen {
    const DestructionDrawingHooks* shown = nullptr;
    int32_t drawings = 0, sides = 0, redSides = 0, orphans = 0, blueOrphans = 0;
};
EdgesSeen edgesSeen;

void drawAndLookAtEdges(const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans) {
    edgesSeen.shown->exposedEdges(sides, orphans);
    ++edgesSeen.drawings;
    for (const auto& side : sides) {
        double middle[3];
        for (int c = 0; c < 3; ++c) middle[c] = 0.5 * (side[0]->coordinates[c] + side[1]->coordinates[c]);
        int32_t w[2];
        projectPointToWindow(middle, w);
        ++edgesSeen.sides;
        edgesSeen.redSides += redNear(w[0], w[1]) ? 1 : 0;
    }
    for (const Node* n : orphans) {
        double p[3] = {n->coordinates[0], n->coordinates[1], n->coordinates[2]};
        int32_t w[2];
        projectPointToWindow(p, w);
        // The hollow square's outline runs a pixel or two from its centre.
        bool blue = false;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) blue = blue || blueNear(w[0] + dx, w[1] + dy);
        ++edgesSeen.orphans;
        edgesSeen.blueOrphans += blue ? 1 : 0;
    }
    if (!orphans.empty() && edgesSeen.orphans == (int32_t)orphans.size())
        saveScreenshot(mainFrameWindow, "burnt-front-exposed-edges-drawn");
}

TEST_F(BurntFrontInFrame, AnEliminatingStepDrawsTheConvectionSidesOfTheStepBeforeAndTheOrphanedNodes) {
    Grid g = burningStrip({destructionByElimination, 0, 1.0, 0.0, 1000.0, 5});
    edgeWith(g.side(2), appendFieldConditionSet(0, heatConvection, 2.0, 20.0));
    openSavedModelInView();
    edgesSeen = EdgesSeen{};
    edgesSeen.shown = destructionDrawingHooks();
    ASSERT_NE(edgesSeen.shown, nullptr);
    ASSERT_NE(edgesSeen.shown->exposedEdges, nullptr) << "the program installs its marks at start-up";
    DestructionDrawingHooks looking = *edgesSeen.shown;
    looking.exposedEdges = drawAndLookAtEdges;
    installDestructionDrawingHooks(&looking);
    solveFromTheSolveMenu();
    installDestructionDrawingHooks(edgesSeen.shown);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int burnt = 0;
    for (const Element* e : g.elements) burnt += e->destroyed ? 1 : 0;
    ASSERT_GE(burnt, 1);
    // The initial step and every later one ask; the first has no step before it.
    EXPECT_EQ(edgesSeen.drawings, 5);
    ASSERT_GE(edgesSeen.sides, 1);
    EXPECT_EQ(edgesSeen.redSides, edgesSeen.sides);
    ASSERT_GE(edgesSeen.orphans, 1);
    EXPECT_EQ(edgesSeen.blueOrphans, edgesSeen.orphans);
}

// The Multi-step View's graph of a burning run: the left end's node, which only the first
// element uses, keeps the fire's 1000 while the element stands and has nothing, 0, at the
// steps after it burnt; the far end stands throughout.
TEST_F(BurntFrontInFrame, TheMultiStepGraphGivesANodeOnlyBurntElementsUseZeroOnceTheyAreGone) {
    Grid g = burningStrip({destructionByElimination, 0, 1.0, 0.0, 1000.0, 5});
    openSavedModelInView();
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const int32_t steps = resultArea.resultStepCatalogue[transientStepList].count;
    ASSERT_GE(steps, 3);

    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(50);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(DisplayMode, displayContours);
    updateMenuStates();
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 11));   // "Multi-step View"
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    WindowRef window = multiStepViewWindow;
    ASSERT_TRUE(clickDialogItem(window, 10));   // the graph
    pumpFor(200);
    ASSERT_TRUE(clickDialogItem(window, 7));    // Consistent Scale
    pumpFor(200);
    Node *left = g.node(0, 0), *right = g.node(10, 0);
    left->selected = right->selected = 1;
    // Off and on again: the graph is drawn for the two nodes.
    ASSERT_TRUE(clickDialogItem(window, 7));
    pumpFor(100);
    ASSERT_TRUE(clickDialogItem(window, 7));
    pumpFor(300);
    ASSERT_EQ(historyRecordCount, 2);
    EXPECT_STREQ(contourItemName, "Temperature");
    int32_t leftRecord = modelTables.nodeTable[historyRecordNode(0)] == left ? 0 : 1;
    ASSERT_EQ(modelTables.nodeTable[historyRecordNode(leftRecord)], left);
    saveScreenshot(window, "burnt-multi-step-graph");

    // Whether the first element stood at each step, as the run stored it.
    std::vector<int> gone;
    for (int32_t s = 0; s < steps; ++s) {
        ASSERT_TRUE(loadTransientStepResults(s));
        gone.push_back(g.elements[0]->destroyed ? 1 : 0);
    }
    loadTransientStepResults(CurrentResultStep.transientStep);
    ASSERT_NE(std::count(gone.begin(), gone.end(), 1), 0);
    ASSERT_NE(std::count(gone.begin(), gone.end(), 0), 0);
    for (int32_t s = 0; s < steps; ++s) {
        SCOPED_TRACE(s);
        // Step 0 is the cold start.
        if (gone[(size_t)s] || s == 0) EXPECT_EQ(historyValue(s, leftRecord), 0.0);
        else EXPECT_NEAR(historyValue(s, leftRecord), 1000.0, 1e-6);
        if (s > 0) EXPECT_GT(historyValue(s, 1 - leftRecord), 0.0);
    }
    closeStepBrowser(0);
}

}  // namespace
