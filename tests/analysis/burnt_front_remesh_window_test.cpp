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
#include "analysis/drivers/isotherm_tracing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "mesh/burnt_front_remesh.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "platform/menus.h"
#include "platform/window_system.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/burnt_annulus.h"
#include "tests/analysis/burnt_slab.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <array>
#include <cmath>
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
        if (graphicItemBeforeSolving) {
            EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", graphicItemBeforeSolving));
            pumpFor(50);
            modeChosen = DisplayMode;
        }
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
    // A rendering chosen from the Graphic menu once the ring is in the view; none keeps the wireframe.
    const char* graphicItemBeforeSolving = nullptr;
    static inline int16_t modeChosen = 0;
    void TearDown() override {
        redrawRouteObserver = nullptr;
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

// What the main view image showed while partial remeshing drew its zone and isotherms.
struct ZoneMarksSeen {
    const DestructionDrawingHooks* shown = nullptr;
    int32_t seams = 0, greenSeams = 0;
    std::vector<int32_t> circleSamples, circleHits, insideGrey, outsideGrey;
};
ZoneMarksSeen zoneSeen;

bool pixelNear(int32_t x, int32_t y, bool (*is)(uint16_t, uint16_t, uint16_t)) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            uint16_t r = 0, g = 0, b = 0;
            splitColorRef(getPixelColor(ViewCanvas.dc, x + dx, y + dy), &r, &g, &b);
            if (is(r, g, b)) return true;
        }
    return false;
}
bool isGreen(uint16_t r, uint16_t g, uint16_t b) { return g > 100 && r + 60 < g && b + 60 < g; }
bool isGrey(uint16_t r, uint16_t g, uint16_t b) {
    return r > 90 && r < 170 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
bool onCanvas(const int32_t w[2]) {
    return getPixelColor(ViewCanvas.dc, w[0] - 2, w[1] - 2) != invalidColor && getPixelColor(ViewCanvas.dc, w[0] + 2, w[1] + 2) != invalidColor;
}

void lookAtZoneBoundary(const std::vector<std::array<const Node*, 2>>& seams, const std::vector<std::array<const Node*, 2>>& cold) {
    zoneSeen.shown->zoneBoundary(seams, cold);
    for (const auto& side : seams) {
        double middle[3];
        for (int c = 0; c < 3; ++c) middle[c] = 0.5 * (side[0]->coordinates[c] + side[1]->coordinates[c]);
        int32_t w[2];
        projectPointToWindow(middle, w);
        if (!onCanvas(w)) continue;
        ++zoneSeen.seams;
        zoneSeen.greenSeams += pixelNear(w[0], w[1], isGreen) ? 1 : 0;
    }
}

// Whether grey lies along the ray at angle t between the radii given.
bool greyBetween(double t, double from, double to) {
    for (double r = from; r <= to; r += 0.01) {
        double p[3] = {r * std::cos(t), r * std::sin(t), 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        if (onCanvas(w) && pixelNear(w[0], w[1], isGrey)) return true;
    }
    return false;
}

// The steady ring burns inside T = 500: from the bore a = 1 the isotherm is r = sqrt(a b) = 2,
// from the bore 2 it is sqrt(2 4) = 2.83. Each is looked for along 16 rays, within 5 %.
void lookAtZoneIsotherms(const DestructionPictures& pictures) {
    zoneSeen.shown->zoneIsotherms(pictures);
    const size_t turn = zoneSeen.circleSamples.size();
    if (turn >= 2) return;
    const double radius = turn == 0 ? 2.0 : std::sqrt(2.0 * BurntAnnulus::b);
    int32_t samples = 0, hits = 0, inside = 0, outside = 0;
    for (int k = 0; k < 16; ++k) {
        const double t = (k + 0.5) * M_PI / 8;
        double p[3] = {radius * std::cos(t), radius * std::sin(t), 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        if (!onCanvas(w)) continue;
        ++samples;
        hits += greyBetween(t, 0.95 * radius, 1.05 * radius) ? 1 : 0;
        inside += greyBetween(t, 0.7 * radius, 0.8 * radius) ? 1 : 0;
        outside += greyBetween(t, 1.2 * radius, 1.3 * radius) ? 1 : 0;
    }
    zoneSeen.circleSamples.push_back(samples);
    zoneSeen.circleHits.push_back(hits);
    zoneSeen.insideGrey.push_back(inside);
    zoneSeen.outsideGrey.push_back(outside);
    if (turn == 0) saveScreenshot(mainFrameWindow, "burnt-zone-isotherm-drawn");
}

// Partial remeshing, as it works, draws the zone's seam with the elements that stay in green
// and the isotherm it meshes to as a grey circle where the steady ring puts it.
TEST_F(BurntRemeshInFrame, PartialRemeshingDrawsTheZoneSeamAndItsIsothermCircleWhereTheRingPutsIt) {
    ASSERT_TRUE(showsRemeshingProgress());
    zoneSeen = ZoneMarksSeen{};
    zoneSeen.shown = destructionDrawingHooks();
    ASSERT_NE(zoneSeen.shown, nullptr) << "the program installs its marks at start-up";
    ASSERT_NE(zoneSeen.shown->zoneBoundary, nullptr);
    ASSERT_NE(zoneSeen.shown->zoneIsotherms, nullptr);
    DestructionDrawingHooks looking = *zoneSeen.shown;
    looking.zoneBoundary = lookAtZoneBoundary;
    looking.zoneIsotherms = lookAtZoneIsotherms;
    installDestructionDrawingHooks(&looking);
    solveRing(packRegenerationChoice(false, false), 0.0, 3);
    installDestructionDrawingHooks(zoneSeen.shown);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GE(zoneSeen.seams, 8);
    EXPECT_EQ(zoneSeen.greenSeams, zoneSeen.seams);
    ASSERT_EQ(zoneSeen.circleSamples.size(), 2u);
    for (size_t turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_GE(zoneSeen.circleSamples[turn], 12);
        EXPECT_EQ(zoneSeen.circleHits[turn], zoneSeen.circleSamples[turn]);
        EXPECT_EQ(zoneSeen.insideGrey[turn], 0);
        EXPECT_EQ(zoneSeen.outsideGrey[turn], 0);
    }
}

// The blue passes of partial remeshing, seen on the first turn: before meshing every curve
// handed to the mesher, the seam too, in wide blue; then, over the new mesh the full redraw
// showed, the new isotherm curve alone.
struct CurveMarksSeen {
    const DestructionDrawingHooks* shown = nullptr;
    std::vector<std::array<double, 3>> seamMiddles;
    int32_t newCalls = 0, pickedCalls = 0, pickedBeforeNew = 0;
    int32_t newSamples = 0, newHits = 0, newInside = 0, newOutside = 0, seamsAfterRedraw = 0, blueSeamsAfterRedraw = 0;
    int32_t pickedSamples = 0, pickedHits = 0, seams = 0, blueSeams = 0;
    // Through the run: the display mode at each new curve, and the renderers the redraws chose.
    std::vector<int16_t> modesAtNewCurves;
    std::vector<std::string> routes;
    bool marksBegun = false;
};
CurveMarksSeen curveSeen;

bool isBlue(uint16_t r, uint16_t g, uint16_t b) { return b > 150 && r + 80 < b && g + 80 < b; }

bool blueBetween(double t, double from, double to) {
    for (double r = from; r <= to; r += 0.01) {
        double p[3] = {r * std::cos(t), r * std::sin(t), 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        if (onCanvas(w) && pixelNear(w[0], w[1], isBlue)) return true;
    }
    return false;
}

// Along 16 rays: how many reach the canvas at r = 2 and how many of those find blue within 5 %.
void blueOnTheFirstIsotherm(int32_t* samples, int32_t* hits, int32_t* inside, int32_t* outside) {
    const double radius = 2.0;
    for (int k = 0; k < 16; ++k) {
        const double t = (k + 0.5) * M_PI / 8;
        double p[3] = {radius * std::cos(t), radius * std::sin(t), 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        if (!onCanvas(w)) continue;
        ++*samples;
        *hits += blueBetween(t, 0.95 * radius, 1.05 * radius) ? 1 : 0;
        if (inside) *inside += blueBetween(t, 0.7 * radius, 0.8 * radius) ? 1 : 0;
        if (outside) *outside += blueBetween(t, 1.2 * radius, 1.3 * radius) ? 1 : 0;
    }
}

// The main view image as the pass left it (the window shows it only once events run again).
void saveCanvasImage(const char* name) {
    int32_t width = 0, height = 0;
    while (width < 4096 && getPixelColor(ViewCanvas.dc, width, 0) != invalidColor) ++width;
    while (height < 4096 && getPixelColor(ViewCanvas.dc, 0, height) != invalidColor) ++height;
    std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint16_t r = 0, g = 0, b = 0;
            splitColorRef(getPixelColor(ViewCanvas.dc, x, y), &r, &g, &b);
            uint8_t* at = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
            at[0] = (uint8_t)r, at[1] = (uint8_t)g, at[2] = (uint8_t)b;
        }
    EXPECT_TRUE(width > 0 && height > 0 &&
                saveRgbImageAsPng(rgb.data(), width, height, testArtifactPath((std::string(name) + ".png").c_str()).c_str()));
}

// The run's options dialog draws the plain model as it closes: the first mark puts back
// the display chosen before the run, as if it had stood through the dialog.
int16_t displayToKeep = 0;

void noteSeams(const std::vector<std::array<const Node*, 2>>& seams, const std::vector<std::array<const Node*, 2>>& cold) {
    if (displayToKeep && curveSeen.newCalls == 0) DisplayMode = displayToKeep;
    curveSeen.marksBegun = true;
    curveSeen.shown->zoneBoundary(seams, cold);
    if (curveSeen.newCalls > 0) return;
    curveSeen.seamMiddles.clear();
    for (const auto& side : seams) {
        std::array<double, 3> middle;
        for (int c = 0; c < 3; ++c) middle[c] = 0.5 * (side[0]->coordinates[c] + side[1]->coordinates[c]);
        curveSeen.seamMiddles.push_back(middle);
    }
}

// How many seam middles reach the canvas, and how many of those are blue.
void blueOnTheSeam(int32_t* seams, int32_t* blue) {
    for (const auto& middle : curveSeen.seamMiddles) {
        int32_t w[2];
        double p[3] = {middle[0], middle[1], middle[2]};
        projectPointToWindow(p, w);
        if (!onCanvas(w)) continue;
        ++*seams;
        *blue += pixelNear(w[0], w[1], isBlue) ? 1 : 0;
    }
}

void lookAtNewCurves(const std::vector<std::vector<const Node*>>& curves) {
    curveSeen.modesAtNewCurves.push_back(DisplayMode);
    if (curveSeen.newCalls++ == 0) {
        curveSeen.pickedBeforeNew = curveSeen.pickedCalls;
        blueOnTheSeam(&curveSeen.seamsAfterRedraw, &curveSeen.blueSeamsAfterRedraw);
    }
    curveSeen.shown->newCurves(curves);
    if (curveSeen.newCalls > 1) return;
    blueOnTheFirstIsotherm(&curveSeen.newSamples, &curveSeen.newHits, &curveSeen.newInside, &curveSeen.newOutside);
    saveCanvasImage("burnt-zone-new-curve-over-the-new-mesh");
}

void lookAtPickedCurves(const std::vector<std::vector<const Node*>>& curves) {
    curveSeen.shown->pickedCurves(curves);
    if (curveSeen.pickedCalls++ > 0) return;
    blueOnTheFirstIsotherm(&curveSeen.pickedSamples, &curveSeen.pickedHits, nullptr, nullptr);
    blueOnTheSeam(&curveSeen.seams, &curveSeen.blueSeams);
    saveCanvasImage("burnt-zone-picked-curves-drawn");
}

void noteRoute(const char* renderer) {
    if (curveSeen.marksBegun) curveSeen.routes.emplace_back(renderer);
}

class BurntRemeshMarksInFrame : public BurntRemeshInFrame {
protected:
    void watchTheBluePasses() {
        ASSERT_TRUE(showsRemeshingProgress());
        curveSeen = CurveMarksSeen{};
        curveSeen.shown = destructionDrawingHooks();
        ASSERT_NE(curveSeen.shown, nullptr) << "the program installs its marks at start-up";
        ASSERT_NE(curveSeen.shown->newCurves, nullptr);
        ASSERT_NE(curveSeen.shown->pickedCurves, nullptr);
        looking = *curveSeen.shown;
        looking.zoneBoundary = noteSeams;
        looking.newCurves = lookAtNewCurves;
        looking.pickedCurves = lookAtPickedCurves;
        installDestructionDrawingHooks(&looking);
    }
    void TearDown() override {
        if (curveSeen.shown) installDestructionDrawingHooks(curveSeen.shown);
        BurntRemeshInFrame::TearDown();
    }
    DestructionDrawingHooks looking{};
};

// Partial remeshing draws, before meshing, the curves it meshes within in wide blue: the
// circle r = 2 the steady ring burns to and the seam with the elements that stay. Then the
// view is drawn again over the new mesh (the seam no longer blue) and the new isotherm curve
// alone is drawn on it in blue, on that circle and nowhere off it.
TEST_F(BurntRemeshMarksInFrame, PartialRemeshingDrawsEveryCurveItMeshesWithinInBlueThenTheNewIsothermCurveOverTheNewMesh) {
    watchTheBluePasses();
    solveRing(packRegenerationChoice(false, false), 0.0, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GE(curveSeen.pickedCalls, 1);
    ASSERT_GE(curveSeen.newCalls, 1);
    EXPECT_EQ(curveSeen.pickedBeforeNew, 1) << "the curves meshed within are drawn before the new curve";
    ASSERT_GE(curveSeen.pickedSamples, 12);
    EXPECT_EQ(curveSeen.pickedHits, curveSeen.pickedSamples);
    ASSERT_GE(curveSeen.seams, 8);
    EXPECT_EQ(curveSeen.blueSeams, curveSeen.seams);
    ASSERT_GE(curveSeen.seamsAfterRedraw, 8);
    EXPECT_EQ(curveSeen.blueSeamsAfterRedraw, 0) << "the full redraw replaced the wide blue seam";
    ASSERT_GE(curveSeen.newSamples, 12);
    EXPECT_EQ(curveSeen.newHits, curveSeen.newSamples);
    EXPECT_EQ(curveSeen.newInside, 0);
    EXPECT_EQ(curveSeen.newOutside, 0);
}

// The redraws of a burning run keep the display shown: with "Hidden Removed" from the
// Graphic menu, partial remeshing draws each new mesh hidden-line and the display mode stays
// hidden-line through the run; none falls back to the plain wireframe.
TEST_F(BurntRemeshMarksInFrame, PartialRemeshingRedrawsEachNewMeshInTheDisplayShown) {
    watchTheBluePasses();
    graphicItemBeforeSolving = "Hidden Removed";
    modeChosen = 0;
    displayToKeep = displayHiddenLines;
    redrawRouteObserver = noteRoute;
    solveRing(packRegenerationChoice(false, false), 0.0, 4);
    redrawRouteObserver = nullptr;
    displayToKeep = 0;
    ASSERT_EQ(modeChosen, displayHiddenLines);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GE(curveSeen.newCalls, 2);
    for (int16_t mode : curveSeen.modesAtNewCurves) EXPECT_EQ(mode, displayHiddenLines);
    // Hidden-line by the window system or through OpenGL, as the view draws.
    const auto hidden = std::count_if(curveSeen.routes.begin(), curveSeen.routes.end(), [](const std::string& r) {
        return r == "redrawModelHiddenLine" || r == "renderModelWithOpenGl(1)";
    });
    EXPECT_GE(hidden, curveSeen.newCalls) << "one hidden-line redraw at least for each new mesh";
    EXPECT_EQ(std::count(curveSeen.routes.begin(), curveSeen.routes.end(), std::string("redrawModelView")), 0);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "burnt-zone-remesh-hidden-removed");
}

// A strip burning from its fire end, solved from the Solve menu with either remeshing: its
// isotherm of 450 ends on the insulated top and bottom. Each step's steady field is
// T = 1000 (8 - x) / (8 - x0) on the strip left from x0, so the steps are solved from
// x0 = 0, 0, then 8 (1 - 0.45) = 4.4 and 4.4 + 3.6 (1 - 0.45) = 6.38, each with the fire on
// its new left end and the field linear there (the sides hold nothing).
class BurntSlabRemeshInFrame : public BurntRemeshInFrame, public ::testing::WithParamInterface<bool> {};

double leftEnd() {
    double left = 1e9;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) left = std::min(left, modelTables.nodeTable[i]->coordinates[0]);
    return left;
}

TEST_P(BurntSlabRemeshInFrame, EachBurningStepIsSolvedOnTheStripRightOfTheLastIsotherm) {
    useFieldKind(elementPlaneHeat);
    analysisSettings.transient = 1;
    analysisSettings.destructive = 1;
    ModelSummarySettings& m = modelFileState.modelSummarySettings;
    m.destructiveMode = destructionByRegeneration;
    m.destructiveChoice = packRegenerationChoice(GetParam(), false);
    m.destructiveCriterion = burnByTemperature;
    m.destructiveStepOption = burnAtCentroid;
    PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0, 1e-6);
    set->parameters.durableTemperature[0] = 450.0;
    set->parameters.sustainingTime[0] = 0.0;
    BurntSlab slab = buildBurntSlab(set);
    ASSERT_NE(slab.mesh, nullptr);
    initialTimeStep = 1e6;
    timeIncrementFactor = 1.0;
    timeStepCount = 4;
    outputStepInterval = 1;
    const int32_t startNodes = modelTables.nodeCount;
    openSavedModelInView();
    const SurfaceMesh* startMesh = modelTables.surfaceMeshTable[0];
    solveFromTheSolveMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 4);
    EXPECT_EQ(modelTables.nodeCount, startNodes);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], startMesh);
    openStepBrowser();
    const double expected[4] = {0.0, 0.0, 4.4, 4.4 + 3.6 * 0.55};
    const std::string kind = GetParam() ? "overall" : "partial";
    for (int32_t record = 0; record < 4; ++record) {
        SCOPED_TRACE(record);
        showRecord(record);
        const double left = leftEnd();
        EXPECT_NEAR(left, expected[record], 1e-6);
        double area = 0.0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (element->nodeCount < 3) continue;
            const double *p = element->nodes[0]->coordinates, *q = element->nodes[1]->coordinates, *r = element->nodes[2]->coordinates;
            area += 0.5 * std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]));
        }
        EXPECT_NEAR(area, (BurntSlab::length - expected[record]) * BurntSlab::height, 1e-6);
        if (record >= 2)
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const Node* n = modelTables.nodeTable[i];
                EXPECT_NEAR(value(n), 1000.0 * (BurntSlab::length - n->coordinates[0]) / (BurntSlab::length - left), 1e-6) << i;
            }
        pumpFor(50);
        saveScreenshot(mainFrameWindow, ("burnt-strip-" + kind + "-remesh-step-" + std::to_string(record + 1)).c_str());
    }
    closeStepBrowser(0);
    EXPECT_EQ(modelTables.nodeCount, startNodes);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], startMesh);
}

INSTANTIATE_TEST_SUITE_P(OverallAndPartial, BurntSlabRemeshInFrame, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Overall") : std::string("Partial"); });

}  // namespace
