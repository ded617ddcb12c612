// Browsing stored result steps. A thick elastic cylinder under a bore pressure is
// solved from the Solve menu in four load increments, each kept; increments are then
// picked through the nonlinear-step choices of the menu dispatcher and their number
// dialog, and a contour is drawn on the scale of all steps. The browse range and the
// not-converged flag are tables.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/window_system.h"
#include "platform/product_variants.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/result_overlay_masks.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/multi_step_graph.h"
#include "results/multi_step_view.h"
#include "results/nodal_value_window.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/unit_system.h"
#include "tests/graphics/view_fixture.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/printing.h"
#include "platform/drawing_targets.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, nu = 0.3, p = 10.0, a = 1.0, b = 2.0;

// Lame, plane strain: the bore's radial displacement under the full pressure.
double lameBore() { return (1 + nu) * p * a / (E * (b * b - a * a)) * ((1 - 2 * nu) * a * a + b * b); }

// What the test types into the dialogs it meets.
std::vector<std::string> typedNumbers;
std::string contourItem = "Normal Stress X";

void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions) {
        clickDialogButton(getDialogItem(dialog, 24));   // keep every increment
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else if (number == 851) {
        if (typedNumbers.empty()) clickDialogButton(getDialogItem(dialog, itemCancel));
        for (const std::string& text : typedNumbers) {
            setControlText(dialog, 3, text.c_str());
            clickDialogButton(getDialogItem(dialog, itemOk));
            pumpFor(20);   // the refusal's notice comes and goes before the next number
        }
        typedNumbers.clear();
    } else if (number == 650) {
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (contourItem == text) {
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16),
                            (intptr_t)items);
            }
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    } else {
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

class ElasticIncrements : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 20;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;   // the options dialog ticks it
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        useKind(elementAxisymmetric);
        PropertySet* set = material(elementAxisymmetric, E, nu);
        set->materialModel = materialLinearElastic;
        ring = quadraticMesh(set, a, b, 0.0, 0.1, 12, 1);
        BoundarySet* ends = support(2);
        for (Node* n : ring.row(0)) n->boundarySet = ends;
        for (Node* n : ring.row(2)) n->boundarySet = ends;
        load(loadUniform, loadNormalToCurve, -p, loadObjectCurves, {edge(ring.column(0), 3)});
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    QuadraticMesh ring;
};

class BrowsingSteps : public InRunningFrame<ElasticIncrements> {
protected:
    void SetUp() override {
        InRunningFrame<ElasticIncrements>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialogs);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 4);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        MultiStepOptions.consistentScale = 0;
        InRunningFrame<ElasticIncrements>::TearDown();
    }
    // The nonlinear-step menu keeps no items of its own; its choices arrive through the
    // dispatcher with the 1-based item.
    static void chooseStep(int16_t item) {
        dispatchMenuCommand(menuIncrementSelection, item, 0);
        pumpFor(30);
    }
    double bore() const { return nodeValues(resultNodalValues, ring.at(0, 1), 2)[0]; }
};

TEST_F(BrowsingSteps, TheStepChoicesAndTheNumberDialogLoadTheChosenIncrement) {
    // After the run the last increment is shown, at the full load.
    EXPECT_EQ(CurrentResultStep.loadIncrement, 3);
    chooseStep(4);   // the first increment, listed last
    EXPECT_EQ(CurrentResultStep.loadIncrement, 0);
    EXPECT_EQ(CurrentResultStep.loadedRecord, 0);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 0.25, 1e-12);
    // Each kept increment holds the change of its quarter of the load.
    EXPECT_NEAR(bore(), 0.25 * lameBore(), 0.01 * 0.25 * lameBore());

    // The number dialog refuses 9 of 4 steps, then takes 2.
    AnsweredMessageBoxes boxes(answerOk);
    typedNumbers = {"9", "2"};
    chooseStep(21);   // asks for the number
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number is out of range!");
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 0.5, 1e-12);
    // Item 1 is the last stored increment.
    chooseStep(1);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 3);
    EXPECT_NEAR(CurrentResultStep.loadFactor, 1.0, 1e-12);
    EXPECT_EQ(CurrentResultStep.notConverged, 0);
    typedNumbers = {"2"};
    chooseStep(21);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);

    // Cancel leaves the step.
    chooseStep(21);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);
    saveScreenshot(mainFrameWindow, "result-steps-chosen-increment");
}

TEST_F(BrowsingSteps, AConsistentScaleSpansTheExtremesOfEveryStep) {
    chooseStep(4);   // the first increment
    ASSERT_EQ(CurrentResultStep.loadIncrement, 0);
    updateMenuStates();
    {
        // Curve and section plots come after a contour, and never on a planar model.
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Curve Plot..."));
        pumpFor(30);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        ASSERT_EQ(DisplayMode, displayContours);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Section Plot..."));
        pumpFor(30);
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].text, "Do \"Contour...\" command before curve plotting!");
        EXPECT_EQ(boxes.boxes()[1].text, "This function is not applicable to this planar model!");
    }
    double ownMin = ContourLevels.valueMin, ownMax = ContourLevels.valueMax;
    // The bore carries the radial stress -p times the load factor.
    EXPECT_NEAR(ownMin, -0.25 * p, 0.05 * 0.25 * p);

    MultiStepOptions.consistentScale = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    // Stresses are totals, so the last increment holds the extremes: four times the first's.
    EXPECT_NEAR(ContourLevels.valueMin, 4 * ownMin, 1e-6 * p);
    EXPECT_NEAR(ContourLevels.valueMax, 4 * ownMax, 1e-6 * p);
    EXPECT_NEAR(ContourLevels.levels[0], ContourLevels.valueMin, 1e-12 * p);
    // The shown values are still the first increment's.
    EXPECT_EQ(CurrentResultStep.loadIncrement, 0);
    double shownMin = 1e30;
    for (int32_t i = 0; i < contourValueCount; ++i) shownMin = std::min(shownMin, contourValues[i]);
    EXPECT_NEAR(shownMin, ownMin, 1e-12 * p);
    saveScreenshot(mainFrameWindow, "result-steps-consistent-scale");
}

// The window of Postpro > "Multi-step View": its list, its arrows and a typed number walk
// the increments, and the contour follows each with the increment's own values.
class MultiStepWindow : public BrowsingSteps {
protected:
    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(multiStepViewWindow, item, buffer);
        return buffer;
    }
    // One arrow of the up-down control beside the step number, as a click on it.
    static void clickArrow(bool up) {
        WindowRef spin = getDialogItem(multiStepViewWindow, 5);
        PixelRect r;
        getClientRect(spin, &r);
        int32_t y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4;
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, y));
        pumpFor(200);
    }
    static void typeStepNumber(const char* number) {
        replaceDialogFieldText(multiStepViewWindow, 3, number);
        PixelRect r;
        getDialogItemScreenRect(multiStepViewWindow, 3, &r);
        pressKeyInField(r, vkReturn);
        pumpFor(200);
    }
    static double shownMinimum() {
        double lo = 1e30;
        for (int32_t i = 0; i < contourValueCount; ++i) lo = std::min(lo, contourValues[i]);
        return lo;
    }
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        BrowsingSteps::TearDown();
    }
};

TEST_F(MultiStepWindow, TheListArrowsAndTypedNumbersWalkTheIncrementsAndTheContourFollows) {
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    // The last increment carries the full bore pressure.
    EXPECT_NEAR(shownMinimum(), -p, 0.05 * p);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindow, nullptr);
    WindowRef window = multiStepViewWindow;
    EXPECT_EQ(text(9), "of 4 steps");
    EXPECT_EQ(text(3), "4");
    EXPECT_EQ(text(17).rfind("Time=", 0), 0u) << text(17);
    WindowRef list = getDialogItem(window, 4);
    ASSERT_EQ(getControlStringCount(list), 4);
    EXPECT_EQ(getControlSelection(list), 3);

    // Each row: what the user does, then the increment shown, its load factor, the number
    // in the field and the notice said (none when empty). Stresses are totals, so the
    // bore's radial stress is -p times the load factor.
    AnsweredMessageBoxes boxes(answerOk);
    struct Row {
        const char* action;
        int16_t increment;
        double factor;
        const char* field;
        const char* notice;
    } rows[] = {
        {"list 1", 0, 0.25, "1", ""},
        {"up", 1, 0.5, "2", ""},
        {"up", 2, 0.75, "3", ""},
        {"down", 1, 0.5, "2", ""},
        {"type 9", 3, 1.0, "4", "Time step should not exceed the total number of time steps(4)!"},
        {"type 0", 0, 0.25, "1", "Time step should be greater than 0!"},
        {"type 3", 2, 0.75, "3", ""},
        {"down", 1, 0.5, "2", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        size_t said = boxes.boxes().size();
        std::string action = row.action;
        if (action == "list 1") {
            ASSERT_TRUE(chooseComboEntryByKeys(window, 4, "1"));
        }
        else if (action == "up" || action == "down") clickArrow(action == "up");
        else typeStepNumber(action.substr(5).c_str());
        pumpFor(100);
        EXPECT_EQ(CurrentResultStep.loadIncrement, row.increment);
        EXPECT_NEAR(CurrentResultStep.loadFactor, row.factor, 1e-12);
        EXPECT_EQ(text(3), row.field);
        EXPECT_EQ(getControlSelection(list), row.increment);
        ASSERT_EQ(DisplayMode, displayContours);
        EXPECT_NEAR(shownMinimum(), -row.factor * p, 0.05 * row.factor * p);
        EXPECT_NEAR(ContourLevels.valueMin, shownMinimum(), 1e-12 * p);
        if (row.notice[0]) {
            ASSERT_EQ(boxes.boxes().size(), said + 1);
            EXPECT_EQ(boxes.boxes().back().text, row.notice);
        } else {
            EXPECT_EQ(boxes.boxes().size(), said);
        }
    }
    saveScreenshot(mainFrameWindow, "multi-step-view-second-increment");
    saveScreenshot(window, "multi-step-view-window");

    // Without instant update the step is read but the contour waits; ticked again, the
    // contour catches up.
    ASSERT_TRUE(clickDialogItem(window, 8));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.instantUpdate, 0);
    clickArrow(true);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 2);
    EXPECT_NEAR(shownMinimum(), -0.5 * p, 0.05 * 0.5 * p);
    ASSERT_TRUE(clickDialogItem(window, 8));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.instantUpdate, 1);
    EXPECT_NEAR(shownMinimum(), -0.75 * p, 0.05 * 0.75 * p);

    // A stored increment the file cannot give back leaves the shown one current, its
    // number in the field and its contour.
    ResultStepList& increments = resultArea.resultStepCatalogue[nonlinearStepList];
    int32_t offset = increments.offsets[3];
    increments.offsets[3] = 1 << 30;
    clickArrow(true);
    increments.offsets[3] = offset;
    EXPECT_EQ(CurrentResultStep.loadIncrement, 2);
    EXPECT_EQ(CurrentResultStep.loadedRecord, 2);
    EXPECT_EQ(text(3), "3");
    EXPECT_EQ(getControlSelection(list), 2);
    EXPECT_NEAR(shownMinimum(), -0.75 * p, 0.05 * 0.75 * p);
    EXPECT_EQ(boxes.boxes().size(), 2u);

    // "Consistent Scale": the levels span every increment, the last one's full load, while
    // the values stay the third's; off again, the levels are the third's own.
    ASSERT_TRUE(clickDialogItem(window, 7));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.consistentScale, 1);
    EXPECT_NEAR(ContourLevels.valueMin, shownMinimum() / 0.75, 1e-6 * p);
    EXPECT_NEAR(shownMinimum(), -0.75 * p, 0.05 * 0.75 * p);
    ASSERT_TRUE(clickDialogItem(window, 7));
    pumpFor(100);
    EXPECT_EQ(MultiStepOptions.consistentScale, 0);
    EXPECT_NEAR(ContourLevels.valueMin, shownMinimum(), 1e-12 * p);

    // Chosen again, the item raises the open window; Escape closes it.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    EXPECT_EQ(multiStepViewWindow, window);
    ASSERT_TRUE(simulateKeyIn(window, vkEscape));
    pumpFor(100);
    EXPECT_EQ(multiStepViewWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

// The graph layout: the bore node picked in the view is plotted over the load factors,
// each increment at the radial stress -p x its factor; a press on a plotted point shows
// that increment; "Text" lists the plotted values; the refusals leave "Text" greyed.
// File > "Print" while the "Multi-step View" window runs prints what the window shows:
// its dark pixels are dark on the page where the 4 % corner and the page's scale put
// them, within 2 pixels.
// File > "Print" of the contour display prints the screen image: the page's colours,
// where the 4 % corner and the page's scale put the view's pixels, are the view's own.
TEST_F(MultiStepWindow, PrintingTheContourDisplayPrintsTheScreenImage) {
    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayContours);
    BitmapRef shown = getSelectedBitmap(ViewCanvas.dc);
    ASSERT_NE(shown, nullptr);
    const int32_t w = getBitmapWidth(shown), h = getBitmapHeight(shown), stride = getBitmapStride(shown);
    uint8_t* bits = copyBitmapBits(shown);
    // Coloured pixels of the bands whose 5 x 5 neighbourhood is of one colour.
    struct Place {
        int32_t x, y;
        int r, g, b;
    };
    std::vector<Place> places;
    for (int32_t y = 3; y < h - 3; y += 5)
        for (int32_t x = 3; x < w - 3; x += 5) {
            const uint8_t* p = bits + (size_t)y * stride + (size_t)x * 4;
            if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 80) continue;
            bool even = true;
            for (int32_t dy = -2; dy <= 2 && even; ++dy)
                for (int32_t dx = -2; dx <= 2 && even; ++dx)
                    even = std::memcmp(p, bits + (size_t)(y + dy) * stride + (size_t)(x + dx) * 4, 3) == 0;
            if (even) places.push_back({x, y, p[2], p[1], p[0]});
        }
    freeBitmapBits(bits);
    ASSERT_GE(places.size(), 5u) << "the view shows coloured bands";
    std::string pdf = testArtifactPath("contour-display-printed.pdf");
    ASSERT_TRUE(printToPdfFromMenu(pdf));
    PrintedPage page = rasterisePdfPage(pdf, 100);
    ASSERT_GT(page.width, 0);
    double scale = printerPageScale(page.width, page.height, w, h);
    size_t step = std::max<size_t>(1, places.size() / 40);
    for (size_t i = 0; i < places.size(); i += step) {
        const Place& q = places[i];
        int32_t x = (int32_t)(page.width * 0.04 + (q.x + 0.5) * scale);
        int32_t y = (int32_t)(page.height * 0.04 + (q.y + 0.5) * scale);
        EXPECT_TRUE(page.anyNear(x, y, 2, [&q](int r, int g, int b) {
            return std::abs(r - q.r) < 40 && std::abs(g - q.g) < 40 && std::abs(b - q.b) < 40;
        })) << q.x << "," << q.y << " at " << x << "," << y;
    }
}

TEST_F(MultiStepWindow, PrintingPutsWhatTheWindowShowsOnThePage) {
    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(200);
    ASSERT_NE(multiStepViewWindow, nullptr);
    EXPECT_EQ(printedWindowMisses(multiStepViewWindow, testArtifactPath("multi-step-view-printed.pdf")),
              std::vector<std::string>{});
}

TEST_F(MultiStepWindow, TheGraphPlotsThePickedBoreNodeOverTheLoadFactorsAndTextListsIt) {
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    WindowRef window = multiStepViewWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text(12), "multiStep.txt");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 11)));
    PixelRect modelLayout;
    getClientRect(window, &modelLayout);

    // Shown, the graph takes 320 pixels more and asks for the scale of all steps, then a node.
    ASSERT_TRUE(clickDialogItem(window, 10));
    pumpFor(200);
    PixelRect graphLayout;
    getClientRect(window, &graphLayout);
    EXPECT_EQ(graphLayout.bottom - modelLayout.bottom, 320);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_EQ(multiStepViewWindow, window);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 11)));
    ASSERT_TRUE(clickDialogItem(window, 7));   // Consistent Scale
    pumpFor(200);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 11))) << "no node picked yet";

    Node* boreNode = ring.at(0, 1);
    int32_t at[2];
    projectPointToWindow(boreNode->coordinates, at);
    clickInView(at[0], at[1]);
    pumpFor(300);
    ASSERT_EQ(historyRecordCount, 1);
    int32_t boreIndex = historyRecordNode(0);
    ASSERT_EQ(modelTables.nodeTable[boreIndex], boreNode);
    EXPECT_EQ(text(12), std::to_string(boreIndex + 1) + ".txt");
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window, 11)));
    // Elastic totals: each increment carries its quarter more of the full bore pressure.
    const double factors[] = {0.25, 0.5, 0.75, 1.0};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(historyValue(i, 0), -p * factors[i], 0.05 * p * factors[i]) << i;
        EXPECT_NEAR(historyValue(i, 0) / historyValue(3, 0), factors[i], 1e-9) << i;
    }
    // The shown increment stays the last, with its own contour.
    EXPECT_EQ(CurrentResultStep.loadIncrement, 3);
    EXPECT_NEAR(shownMinimum(), -p, 0.05 * p);

    // The points lie at the load factor along the plot and at the value on its rounded scale.
    HistoryValueScale scale;
    const char* refusal = nullptr;
    ASSERT_TRUE(computeHistoryValueScale(historyValue(0, 0), historyValue(3, 0), &scale, &refusal));
    WindowRef canvas = getDialogItem(window, 30);
    PixelRect area;
    getClientRect(canvas, &area);
    int32_t total = scale.positive + scale.negative;
    double perDivision = (double)(area.bottom - 55) / total;
    std::string shot = saveScreenshot(window, "multi-step-graph");
    DcRef dc = getWindowDc(canvas);
    for (int32_t i = 0; i < 4; ++i) {
        int32_t x = 60 + (int32_t)std::lround(factors[i] * (area.right - 80));
        int32_t y = (int32_t)std::lround(30 + scale.positive * perDivision - historyValue(i, 0) / scale.step * perDivision);
        PixelPoint plotted = historyPoint(i, 0);
        EXPECT_LE(std::abs(plotted.x - x), 1) << i;
        EXPECT_LE(std::abs(plotted.y - y), 1) << i;
        bool red = false, blue = false;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                ColorRef c = getPixelColor(dc, x + dx, y + dy);
                red = red || c == rgbColor(255, 0, 0);
                blue = blue || c == rgbColor(0, 0, 255);
            }
        // The last increment, shown when the window opened, is the marked point.
        EXPECT_TRUE(i == 3 ? blue : red) << i << " " << shot;
    }
    releaseDc(dc);

    // "Vertical scale" stands the graph up: the load factor rises from the plot's bottom and
    // the values run to the right of the zero line.
    ASSERT_TRUE(clickDialogItem(window, 20));
    pumpFor(200);
    EXPECT_EQ(MultiStepOptions.verticalScale, 1);
    {
        double across = (double)(area.right - 80) / total;
        double zero = 60 + std::lround(total * across) - scale.positive * across;
        for (int32_t i = 0; i < 4; ++i) {
            PixelPoint plotted = historyPoint(i, 0);
            int32_t y = 30 + (area.bottom - 55) - (int32_t)std::lround(factors[i] * (area.bottom - 55));
            EXPECT_LE(std::abs(plotted.y - y), 1) << i;
            EXPECT_LE(std::abs(plotted.x - (int32_t)std::lround(zero + historyValue(i, 0) / scale.step * across)), 1) << i;
        }
    }
    saveScreenshot(window, "multi-step-graph-vertical");
    ASSERT_TRUE(clickDialogItem(window, 20));
    pumpFor(200);
    EXPECT_EQ(MultiStepOptions.verticalScale, 0);
    // "Reversed scale" turns the value axis over: the zero line counts from the bottom.
    ASSERT_TRUE(clickDialogItem(window, 21));
    pumpFor(200);
    EXPECT_EQ(MultiStepOptions.reversedScale, 1);
    {
        double bottom = 30 + std::lround(total * perDivision);
        for (int32_t i = 0; i < 4; ++i) {
            double y = bottom - scale.positive * perDivision + historyValue(i, 0) / scale.step * perDivision;
            EXPECT_LE(std::abs(historyPoint(i, 0).y - (int32_t)std::lround(y)), 1) << i;
        }
    }
    ASSERT_TRUE(clickDialogItem(window, 21));
    pumpFor(200);
    EXPECT_EQ(MultiStepOptions.reversedScale, 0);

    // A press on the second increment's point shows that increment.
    PixelRect canvasInWindow;
    getDialogItemClientRect(window, 30, &canvasInWindow);
    PixelPoint second = historyPoint(1, 0);
    ASSERT_TRUE(simulateClick(window, canvasInWindow.left + second.x, canvasInWindow.top + second.y));
    pumpFor(300);
    EXPECT_EQ(CurrentResultStep.loadIncrement, 1);
    EXPECT_EQ(text(3), "2");
    EXPECT_EQ(MultiStepOptions.graphMarkedStep, 1);
    EXPECT_NEAR(shownMinimum(), -0.5 * p, 0.05 * 0.5 * p);

    // "Text" lists every increment's value as plotted.
    std::string listing = std::to_string(boreIndex + 1) + ".txt";
    std::remove(listing.c_str());
    ASSERT_TRUE(clickDialogItem(window, 11));
    pumpFor(100);
    FILE* file = std::fopen(listing.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::string written;
    char line[256];
    while (std::fgets(line, sizeof line, file)) written += line;
    std::fclose(file);
    std::string expected = "    ****    Normal Stress X(Node " + std::to_string(boreIndex + 1) +
                           ")    ***\n     step         value\n  ----------   ----------\n\n";
    for (int32_t i = 0; i < 4; ++i) {
        std::snprintf(line, sizeof line, "%10d   %10.4g\n", (int)(i + 1), historyValue(i, 0));
        expected += line;
    }
    EXPECT_EQ(written, expected);

    // A second node taken with Shift: two curves, "multiSel.txt", one column per node. The
    // node at r = 1.5 carries Lame's radial stress there, times each factor.
    Node* inner = ring.at(12, 1);
    projectPointToWindow(inner->coordinates, at);
    clickInView(at[0], at[1], simulatedShift);
    pumpFor(300);
    ASSERT_EQ(historyRecordCount, 2);
    EXPECT_EQ(text(12), "multiSel.txt");
    const double r = std::hypot(inner->coordinates[0], inner->coordinates[1]);
    const double radial = p * a * a / (b * b - a * a) * (1 - b * b / (r * r));
    int32_t innerRecord = historyRecordNode(0) == boreIndex ? 1 : 0;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(historyValue(i, innerRecord), radial * factors[i], 0.05 * std::fabs(radial) * factors[i]) << i;
    std::remove("multiSel.txt");
    ASSERT_TRUE(clickDialogItem(window, 11));
    pumpFor(100);
    file = std::fopen("multiSel.txt", "r");
    ASSERT_NE(file, nullptr);
    written.clear();
    while (std::fgets(line, sizeof line, file)) written += line;
    std::fclose(file);
    expected = "    ****    Normal Stress X\n\n\n\n     step      ";
    for (int32_t k = 0; k < 2; ++k) {
        std::snprintf(line, sizeof line, "  Node %-6d", (int)(historyRecordNode(k) + 1));
        expected += line;
    }
    expected += "\n  ----------   ----------   ----------\n\n";
    for (int32_t i = 0; i < 4; ++i) {
        std::snprintf(line, sizeof line, "%10d   %10.4g   %10.4g\n", (int)(i + 1), historyValue(i, 0), historyValue(i, 1));
        expected += line;
    }
    EXPECT_EQ(written, expected);

    // Without the scale of all steps the graph refuses and "Text" greys.
    ASSERT_TRUE(clickDialogItem(window, 7));
    pumpFor(200);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 11)));
    // Hidden again, the window takes its model layout back.
    ASSERT_TRUE(clickDialogItem(window, 10));
    pumpFor(200);
    getClientRect(window, &graphLayout);
    EXPECT_EQ(graphLayout.bottom, modelLayout.bottom);
}

// The scale panel of the window: the trackbar doubles the deformed shape's factor, the step
// combo multiplies it, "Reset Scale" brings back the automatic scale; the bore node moves
// by R x factor x its radial displacement, the thick cylinder's closed form. The graph of
// the deformed shape plots that displacement over the increments.
TEST_F(MultiStepWindow, TheScalePanelControlsMagnifyTheDeformedShape) {
    updateMenuStates();
    DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
    Node* boreNode = ring.at(0, 1);
    const double x0 = boreNode->coordinates[0];
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                          menuHandleById(menuDeformedShape), "Display"));
    pumpFor(100);
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    WindowRef window = multiStepViewWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(CurrentResultStep.loadIncrement, 3);
    const double R = DisplayScaleFactors.automaticDeformationScale;
    // Each kept increment holds the displacement of its quarter of the load.
    const double u = nodeValues(resultNodalValues, boreNode, 2)[0];
    EXPECT_NEAR(u, 0.25 * lameBore(), 0.01 * 0.25 * lameBore());
    WindowRef trackbar = getDialogItem(window, 1);
    EXPECT_EQ(getTrackbarPosition(trackbar), 6000);
    WindowRef combo = getDialogItem(window, 18);
    EXPECT_EQ(getControlSelection(combo), 7);   // "1"
    EXPECT_NEAR(boreNode->coordinates[0], x0 + R * u, 1e-12);

    struct Row {
        const char* action;
        double factor;
    } rows[] = {{"trackbar 7000", 2.0}, {"step 4", 8.0}, {"reset", 1.0}, {"step 1 / 2", 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        std::string action = row.action;
        if (action == "trackbar 7000") {
            setTrackbarPosition(trackbar, 7000);
            sendMessage(window, msgHorizontalScroll, scrollThumbTrack, (intptr_t)trackbar);
        } else if (action == "reset") {
            ASSERT_TRUE(clickDialogItem(window, 19));
        } else {
            ASSERT_TRUE(chooseComboEntryByKeys(window, 18, action.substr(5).c_str()));
        }
        pumpFor(200);
        EXPECT_NEAR(getDistortionFactor(), R * row.factor, 1e-12 * R);
        EXPECT_NEAR(boreNode->coordinates[0], x0 + R * row.factor * u, 1e-12);
        EXPECT_EQ(DisplayMode, displayDeformedShape);
    }
    EXPECT_EQ(getTrackbarPosition(trackbar), 6000);
    saveScreenshot(mainFrameWindow, "multi-step-scale-panel");

    // With the deformed shape the graph plots the displacement of the picked bore node:
    // each increment's quarter of Lame's bore displacement.
    ASSERT_TRUE(clickDialogItem(window, 10));
    pumpFor(200);
    ASSERT_TRUE(clickDialogItem(window, 7));   // Consistent Scale
    pumpFor(200);
    int32_t at[2];
    projectPointToWindow(boreNode->coordinates, at);
    clickInView(at[0], at[1]);
    pumpFor(300);
    ASSERT_EQ(historyRecordCount, 1);
    EXPECT_EQ(modelTables.nodeTable[historyRecordNode(0)], boreNode);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(historyValue(i, 0), 0.25 * lameBore(), 0.01 * 0.25 * lameBore()) << i;
    EXPECT_TRUE(isWindowEnabled(getDialogItem(window, 11)));
    EXPECT_EQ(DisplayMode, displayDeformedShape);
    EXPECT_NEAR(boreNode->coordinates[0], x0 + R * 0.5 * u, 1e-12) << "the shape stays at its factor";
    saveScreenshot(window, "multi-step-graph-displacement");
    ASSERT_TRUE(simulateKeyIn(window, vkEscape));
    pumpFor(100);
    EXPECT_EQ(multiStepViewWindow, nullptr);
    EXPECT_EQ(boreNode->coordinates[0], x0);
}

// The rounded value scale of the graph and the stride of its step labels.
TEST(MultiStepGraphScale, TheValueScaleRoundsTheLargerSideAndTheLabelsThinOut) {
    struct Row {
        double maximum, minimum, step;
        int32_t positive, negative;
    } rows[] = {
        {7.3, -0.5, 1.0, 8, 1},     {1.3, 0.2, 0.25, 6, 0},   {1.0, 0.0, 0.25, 4, 0},
        {4.7, 0.0, 0.5, 10, 0},     {7.0, 1.0, 1.0, 7, 0},    {0.03, 0.0, 0.005, 6, 0},
        {-2.5, -10.0, 1.0, 0, 10},  {0.5, -12.0, 2.5, 1, 5},  {3.2, -3.0, 0.5, 7, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maximum);
        HistoryValueScale scale{};
        const char* refusal = nullptr;
        ASSERT_TRUE(computeHistoryValueScale(row.maximum, row.minimum, &scale, &refusal));
        EXPECT_NEAR(scale.step, row.step, 1e-12 * row.step);
        EXPECT_EQ(scale.positive, row.positive);
        EXPECT_EQ(scale.negative, row.negative);
    }
    HistoryValueScale scale{};
    const char* refusal = nullptr;
    EXPECT_FALSE(computeHistoryValueScale(1e-36, -1e-36, &scale, &refusal));
    EXPECT_STREQ(refusal, "Zero values for this node.");
    EXPECT_FALSE(computeHistoryValueScale(2e35, 0.0, &scale, &refusal));
    EXPECT_STREQ(refusal, "Invalid multi-step data for this node.");
    const int32_t strides[][2] = {{240, 40}, {1000, 100}, {15, 2}, {10, 1}, {25, 4}, {35, 5}};
    for (const auto& s : strides) EXPECT_EQ(historyStepLabelStride(s[0]), s[1]) << s[0];
}

// The not-converged flag follows the load factor of the last completed increment only.
TEST_F(BrowsingSteps, OnlyAShortLastIncrementIsNotConverged) {
    ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
    struct Row {
        int32_t record;
        double factor;
        uint8_t notConverged;
    } rows[] = {{3, 0.9999, 0}, {3, 0.99989, 1}, {2, 0.5, 0}, {3, 1.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.factor);
        double kept = list.factors[row.record];
        list.factors[row.record] = row.factor;
        ASSERT_TRUE(loadIncrementResults(row.record));
        EXPECT_EQ(CurrentResultStep.notConverged, row.notConverged);
        EXPECT_EQ(CurrentResultStep.loadFactor, row.factor);
        list.factors[row.record] = kept;
    }
    // A record the file does not hold is refused and the loaded one stays.
    int32_t offset = list.offsets[1];
    list.offsets[1] = 1 << 30;
    EXPECT_FALSE(loadIncrementResults(1));
    EXPECT_EQ(CurrentResultStep.loadedRecord, 3);
    list.offsets[1] = offset;
}

class StepRanges : public ::testing::Test {
protected:
    void TearDown() override {
        for (ResultStepList& list : resultArea.resultStepCatalogue) {
            list.nested = nullptr;
            resizeResultStepList(&list, 0);
        }
        resetStepBrowseRange();
        productVariant = 0;
    }
};

TEST_F(StepRanges, RequestedRangesAreClampedToTheStoredRecords) {
    ResultStepList& increments = resultArea.resultStepCatalogue[nonlinearStepList];
    resizeResultStepList(&increments, 10);
    increments.position = 8;   // completed
    struct Row {
        uint8_t all;
        int32_t first, end, wantFirst, wantEnd;
    } rows[] = {
        {1, -1, -1, 0, 8},   // all: the completed increments
        {0, 5, 3, 5, 6},     // first after end: the single record
        {0, 2, 40, 2, 10},   // beyond the stored records: every stored one
        {0, -3, 4, 0, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        StepBrowseRange.browseAll = row.all;
        StepBrowseRange.requestedFirst = row.first;
        StepBrowseRange.requestedEnd = row.end;
        setStepBrowseRange(browseMaterialIncrements);
        EXPECT_EQ(StepBrowseRange.first, row.wantFirst);
        EXPECT_EQ(StepBrowseRange.end, row.wantEnd);
        EXPECT_EQ(StepBrowseRange.positionCount, row.wantEnd - row.wantFirst);
    }
}

TEST_F(StepRanges, StagesWithStepsFlattenTheirPositions) {
    ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    resizeResultStepList(&stages, 3);
    stages.position = 3;
    ResultStepList steps[3] = {};
    int32_t counts[3] = {3, 0, 4};
    for (int i = 0; i < 3; ++i) {
        steps[i].position = counts[i];
        stages.stepNumbers[i] = i;
    }
    stages.nested = steps;
    setStepBrowseRange(browseStageSteps);
    EXPECT_EQ(StepBrowseRange.end, 3);
    EXPECT_EQ(StepBrowseRange.positionCount, 7);
    EXPECT_EQ(std::vector<int32_t>(StepBrowseRange.stageFirstPosition, StepBrowseRange.stageFirstPosition + 3),
              (std::vector<int32_t>{0, 3, 3}));
}

// A run that stores each of its stages' steps as an entry under the stage's number keeps
// the stage's list at its first entry: two stages of two steps each browse as two stages.
TEST_F(StepRanges, StagesStoredStepByStepAreBrowsedByStage) {
    ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    resizeResultStepList(&stages, 4);
    stages.position = 4;
    ResultStepList steps[4] = {};
    const int32_t stageOf[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) stages.stepNumbers[i] = stageOf[i];
    steps[0].position = steps[2].position = 2;
    stages.nested = steps;
    setStepBrowseRange(browseStageSteps);
    EXPECT_EQ(StepBrowseRange.first, 0);
    EXPECT_EQ(StepBrowseRange.end, 2);
    EXPECT_EQ(StepBrowseRange.positionCount, 4);
    EXPECT_EQ(std::vector<int32_t>(StepBrowseRange.stageFirstPosition, StepBrowseRange.stageFirstPosition + 2),
              (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(stageCatalogueEntry(1), 2);
    EXPECT_EQ(stageStepsOf(1), &steps[2]);
    EXPECT_EQ(stageCatalogueEntry(2), -1);
    EXPECT_EQ(stageStepsOf(2), nullptr);
}

TEST_F(StepRanges, TheGeotechnicalVariantShowsStoredNumbersUnchanged) {
    ResultStepList& transient = resultArea.resultStepCatalogue[transientStepList];
    resizeResultStepList(&transient, 2);
    transient.stepNumbers[0] = 0;
    transient.stepNumbers[1] = 5;
    productVariant = 0;
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 0), 1);
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 1), 6);
    EXPECT_EQ(shownStepNumber(browseMaterialIncrements, 2), 3);
    productVariant = 3;
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 0), 0);
    EXPECT_EQ(shownStepNumber(browseTransientSteps, 1), 5);
}

}  // namespace

namespace {

class FactorCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        kept = analysisSettings;
        keptReduction = strengthReductionFactor;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
    }
    void TearDown() override {
        analysisSettings = kept;
        strengthReductionFactor = keptReduction;
        CurrentResultStep.notConverged = 0;
        CurrentResultStep.loadFactor = 1.0;
    }
    AnalysisSettings kept;
    double keptReduction = 1.0;
};

TEST_F(FactorCaptions, TheFactorFollowsTheSearchAndTheStepsConvergence) {
    struct Row {
        uint8_t nonlinear, method, safety, failure, notConverged;
        double factor;
        const char* text;   // empty: none written
        bool red;
    } rows[] = {
        {0, 1, 1, 0, 0, 0.5, "", false},
        {1, 0, 1, 0, 0, 1.25, "(SAFETY FACTOR=1.250)", true},
        {1, 0, 1, 0, 0, 0.8, "", false},
        {1, 0, 0, 1, 0, 0.8, "(SAFETY FACTOR=0.800)", true},
        {1, 0, 0, 1, 0, 1.2, "", false},
        {1, 1, 1, 0, 0, 0.5, "(LOAD FACTOR=0.500)", false},
        {1, 1, 0, 0, 0, 0.5, "", false},
        {1, 1, 0, 1, 1, 0.85, "(FAILURE FACTOR=0.850)", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        analysisSettings.materialNonlinear = row.nonlinear;
        analysisSettings.factorMethod = row.method;
        analysisSettings.safetyFactorAnalysis = row.safety;
        analysisSettings.failureFactorAnalysis = row.failure;
        CurrentResultStep.notConverged = row.notConverged;
        CurrentResultStep.loadFactor = row.factor;
        strengthReductionFactor = row.factor;
        char text[64];
        bool red = false;
        EXPECT_EQ(formatFactorCaption(text, sizeof text, &red), row.text[0] != 0);
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(red, row.red);
    }
}

}  // namespace

// The Nodal Value window opened over a stepped run brings the Multi-step View with it; a
// step chosen there refreshes the window: the bore's radial stress drawn at the bore node
// is -p times each increment's load factor, its stored displacement the increment's own.
TEST_F(MultiStepWindow, TheNodalValueWindowFollowsTheStepChosenInTheMultiStepView) {
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Display Nodal Value"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr && multiStepViewWindow != nullptr; }, 3000));
    auto label = [](int16_t k) {
        char buffer[128] = {};
        getDialogItemText(nodalValueWindow, (int16_t)(nodalFirstValueLabel + k), buffer);
        return std::string(buffer);
    };
    const Node* boreNode = ring.at(0, 1);
    int32_t number = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i] == boreNode) number = i + 1;
    ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(number).c_str()));
    pumpFor(50);
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    auto chooseMode = [combo](int32_t entry) {
        setControlSelection(combo, entry);
        sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)combo);
        pumpFor(30);
    };
    chooseMode(3);   // the contour value
    auto value = [](const std::string& text) { return std::atof(text.c_str() + text.find("= ") + 2); };
    EXPECT_EQ(label(0).rfind("f = ", 0), 0u) << label(0);
    EXPECT_NEAR(value(label(0)), -p, 0.05 * p) << "the last increment, at the full load";
    const struct {
        const char* action;
        int16_t increment;
        double factor;
    } rows[] = {{"list 1", 0, 0.25}, {"up", 1, 0.5}, {"up", 2, 0.75}, {"down", 1, 0.5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        if (std::string(row.action) == "list 1") {
            WindowRef list = getDialogItem(multiStepViewWindow, 4);
            setControlSelection(list, 0);
            sendMessage(multiStepViewWindow, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16),
                        (intptr_t)list);
            pumpFor(50);
        } else {
            clickArrow(std::string(row.action) == "up");
        }
        ASSERT_EQ(CurrentResultStep.loadIncrement, row.increment);
        EXPECT_NEAR(value(label(0)), -p * row.factor, 0.05 * p * row.factor);
    }
    // The displacements of the shown increment, as stored.
    chooseMode(1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "u = %g", nodeValues(resultNodalValues, boreNode, 2)[0]);
    EXPECT_EQ(label(0), expected);
    EXPECT_NEAR(value(label(0)), 0.25 * lameBore(), 0.01 * 0.25 * lameBore());
    saveScreenshot(nodalValueWindow, "nodal-value-multi-step");

    // The typed node is the one marked: the graph plots the window's chosen component of
    // it over the increments, the radial one each increment's quarter of Lame's, the
    // axial one nothing.
    ASSERT_TRUE(clickDialogItem(multiStepViewWindow, 10));   // Graph
    pumpFor(200);
    if (!MultiStepOptions.consistentScale) {
        ASSERT_TRUE(clickDialogItem(multiStepViewWindow, 7));   // Consistent Scale
        pumpFor(200);
    }
    ASSERT_EQ(historyRecordCount, 1);
    ASSERT_EQ(modelTables.nodeTable[historyRecordNode(0)], boreNode);
    ASSERT_TRUE(clickDialogItem(nodalValueWindow, nodalFirstRadio));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueComponent == 0; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(historyValue(i, 0), 0.25 * lameBore(), 0.01 * 0.25 * lameBore()) << i;
    ASSERT_TRUE(clickDialogItem(nodalValueWindow, nodalFirstRadio + 1));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueComponent == 1; }, 3000));
    pumpFor(100);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(historyValue(i, 0), 0.0, 1e-6 * lameBore()) << i;
    saveScreenshot(multiStepViewWindow, "multi-step-graph-of-nodal-value");
    closeNodalValueWindow(0);
}

namespace {

// The cylinder's increments with the yield factors stored, as an elasto-plastic run keeps them.
class YieldFactorIncrements : public ElasticIncrements {
protected:
    void SetUp() override {
        ElasticIncrements::SetUp();
        modelFileState.analysisOptionFlags[outputYieldFactor] = 1;
    }
};

std::function<void(WindowRef, uint16_t)> plasticScript;
void answerPlasticDialogs(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions || !plasticScript) {
        answerDialogs(dialog, number);
        return;
    }
    plasticScript(dialog, number);
}

class PlasticZoneControls : public InRunningFrame<YieldFactorIncrements> {
protected:
    void SetUp() override {
        InRunningFrame<YieldFactorIncrements>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerPlasticDialogs);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    void TearDown() override {
        plasticScript = nullptr;
        setModalDialogObserver(nullptr);
        InRunningFrame<YieldFactorIncrements>::TearDown();
    }
    static bool enabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
    static bool visible(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }
};

}  // namespace

// "Contour Display" of an elasto-plastic run offers "Indicate Plastic Zone" (on, as the
// user left it) with "More Options", the "Plastic Zone Representation" dialog: its
// dimming ratio takes 0 to 100 and refuses what lies outside with a notice, and Cancel
// gives back the dithering, brightness and ratio but keeps the zone's definition. Not a
// seepage run, so no water-level dimming; not a plane object, so the boundary surfaces
// are contoured and their radios closed.
TEST_F(PlasticZoneControls, TheContourDialogOffersThePlasticZoneAndItsRepresentationDialog) {
    ASSERT_TRUE(storedResultsHavePlasticState());
    static std::vector<std::string> notices;
    static AnsweredMessageBoxes* boxes;
    AnsweredMessageBoxes answered(answerOk);
    boxes = &answered;
    // Each opening of 649: what is typed, then the radios clicked, then O.K. or Cancel.
    struct Opening {
        std::vector<std::pair<const char*, bool>> typed;   // text, refused
        std::vector<int16_t> radios;
        bool ok;
    };
    static std::vector<Opening> openings;
    static int opened;
    openings = {
        {{{"100.5", true}, {"-0.5", true}, {"0", false}, {"100", false}, {"35", false}}, {3, 7, 9}, false},
        {{{"25", false}}, {4}, true},
    };
    opened = 0;
    static bool displayChecked;
    displayChecked = false;
    plasticScript = [](WindowRef dialog, uint16_t number) {
        if (number == 649) {
            ASSERT_LT(opened, (int)openings.size());
            const Opening& o = openings[(size_t)opened++];
            if (opened == 1) {
                EXPECT_TRUE(isCheckBoxChecked(dialog, 5));   // coarse dithering
                EXPECT_TRUE(isCheckBoxChecked(dialog, 6));   // darker
                EXPECT_TRUE(isCheckBoxChecked(dialog, 11));  // yield factor and plastic strain
                char text[64] = {};
                getDialogItemText(dialog, 8, text);
                EXPECT_STREQ(text, "60");
                saveScreenshot(dialog, "plastic-zone-representation-dialog");
            }
            for (const auto& [text, refused] : o.typed) {
                SCOPED_TRACE(text);
                size_t said = boxes->boxes().size();
                setControlText(dialog, 8, text);
                pumpFor(20);
                EXPECT_EQ(boxes->boxes().size(), said + (refused ? 1 : 0));
                if (refused && boxes->boxes().size() > said) {
                    EXPECT_EQ(boxes->boxes().back().text, "The dimming rate should be between 0 and 100."); }
                if (!refused) { EXPECT_EQ(ContourSettings.plasticZoneDimPercent, std::atof(text)); }
            }
            for (int16_t radio : o.radios) clickDialogButton(getDialogItem(dialog, radio));
            clickDialogButton(getDialogItem(dialog, o.ok ? itemOk : itemCancel));
            return;
        }
        if (number != 650) {
            clickDialogButton(getDialogItem(dialog, itemOk));
            return;
        }
        displayChecked = true;
        EXPECT_TRUE(enabled(dialog, 44));
        EXPECT_TRUE(isCheckBoxChecked(dialog, 44));
        EXPECT_TRUE(visible(dialog, 45));
        EXPECT_FALSE(enabled(dialog, 40));
        EXPECT_FALSE(visible(dialog, 41));
        EXPECT_TRUE(isCheckBoxChecked(dialog, 23));
        for (int16_t radio = 23; radio <= 28; ++radio) EXPECT_FALSE(enabled(dialog, radio)) << radio;
        saveScreenshot(dialog, "contour-display-plastic-zone-row");
        clickDialogButton(getDialogItem(dialog, 45));   // More Options: Cancel
        pumpFor(50);
        EXPECT_EQ(ContourSettings.plasticZoneDithering, 2);
        EXPECT_EQ(ContourSettings.plasticZoneBrightness, 0);
        EXPECT_EQ(ContourSettings.plasticZoneDimPercent, 60.0);
        EXPECT_EQ(ContourSettings.plasticZoneDefinition, 0);
        clickDialogButton(getDialogItem(dialog, 45));   // More Options: O.K.
        pumpFor(50);
        EXPECT_EQ(ContourSettings.plasticZoneDithering, 1);
        EXPECT_EQ(ContourSettings.plasticZoneDimPercent, 25.0);
        // Unticked, the zone and the user's choice go off and the button goes.
        clickDialogButton(getDialogItem(dialog, 44));
        pumpFor(20);
        EXPECT_EQ(ContourSettings.indicatePlasticZone, 0);
        EXPECT_EQ(ContourSettings.plasticZoneWanted, 0);
        EXPECT_FALSE(visible(dialog, 45));
        clickDialogButton(getDialogItem(dialog, 44));
        pumpFor(20);
        EXPECT_TRUE(visible(dialog, 45));
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    EXPECT_TRUE(displayChecked);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(ContourSettings.indicatePlasticZone, 1);
    EXPECT_EQ(ContourSettings.plasticZoneWanted, 1);
    EXPECT_EQ(ContourSettings.boundaryRendering, 4);
    EXPECT_EQ(ContourSettings.dimAboveWaterLevel, 0);
}

// Each increment's block keeps the extremes of its values: the range read from there is
// that of the values themselves, bit for bit, negated and swapped under "Reverse Sign";
// an item computed from the stored ones (a principal stress) keeps none, so the
// consistent scale reads its values.
TEST_F(BrowsingSteps, EachStepsStoredExtremesAreThoseOfItsValues) {
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(30);
    ASSERT_EQ(DisplayMode, displayContours);
    int16_t stored = ContourSettings.currentItem, derived = 0;
    for (int16_t i = 1; i <= resultItemCatalogue.resultItemCount; ++i)
        if (resultItemCatalogue.items[i].evaluationCode != evaluateStoredComponent && !derived) derived = i;
    ASSERT_EQ(resultItemAt(stored)->evaluationCode, evaluateStoredComponent);
    ASSERT_NE(derived, 0);
    for (int16_t item : {4, 3, 2, 1}) {
        chooseStep(item);
        SCOPED_TRACE(CurrentResultStep.loadIncrement);
        int32_t count = 0;
        ContourSettings.currentItem = stored;
        ASSERT_TRUE(computeContourItemValues(&count, false));
        computeContourValueRange(count);
        double lo = ContourLevels.valueMin, hi = ContourLevels.valueMax;
        ContourLevels.valueMin = ContourLevels.valueMax = 0;
        ASSERT_TRUE(loadStoredItemRange(1));
        EXPECT_EQ(ContourLevels.valueMin, lo);
        EXPECT_EQ(ContourLevels.valueMax, hi);
        ContourSettings.reverseSign = 1;
        ASSERT_TRUE(loadStoredItemRange(1));
        ContourSettings.reverseSign = 0;
        EXPECT_EQ(ContourLevels.valueMin, -hi);
        EXPECT_EQ(ContourLevels.valueMax, -lo);
        EXPECT_FALSE(loadStoredItemRange(2));
        ContourSettings.currentItem = derived;
        EXPECT_FALSE(loadStoredItemRange(1));
        ContourSettings.currentItem = stored;
    }
}

// With "Indicate Plastic Zone" on, the legend has the "Elastic"/"Plastic" sample below it:
// a box of the middle band's colour, one band high, from 3.7 label heights below the
// lowest band, marked below its falling diagonal with the zone's tint (darker, 60 %: each
// channel times 0.6) on the pixels of the coarse dithering (x / 2 + y / 2 odd). Unticked,
// the sample goes.
TEST_F(PlasticZoneControls, TheLegendShowsTheElasticAndPlasticSampleWhileTheZoneIsIndicated) {
    const uint8_t keptUnits = currentUnitSystem.unitsOn;
    currentUnitSystem.unitsOn = 0;
    static bool indicate;
    plasticScript = [](WindowRef dialog, uint16_t number) {
        if (number == 650 && isCheckBoxChecked(dialog, 44) != indicate) clickDialogButton(getDialogItem(dialog, 44));
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        indicate = on;
        updateMenuStates();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        ASSERT_EQ(ContourSettings.indicatePlasticZone, on ? 1 : 0);
        ASSERT_EQ(ContourSettings.plasticZoneDithering, 2);
        ASSERT_EQ(ContourSettings.plasticZoneBrightness, 0);
        ASSERT_EQ(ContourSettings.plasticZoneDimPercent, 60.0);
        std::string shot = saveScreenshot(mainFrameWindow, on ? "plastic-zone-legend-sample" : "plastic-zone-legend-no-sample");
        Picture picture = Picture::of(ViewCanvas.dc);
        const ContourScaleFrameRecord& f = ContourScaleFrame;
        const int16_t n = ContourSettings.bandCount;
        const int32_t h = labelCharHeight, band = scaleBandRects[0].bottom - scaleBandRects[0].top;
        const int32_t top = scaleBandRects[n - 1].bottom + 3 * h + (7 * h) / 10, bottom = top + band;
        // The middle band's colour as the legend shows it.
        ColorRef middle = picture.at(f.barLeft + 5, scaleBandRects[n - (n + 1) / 2].top + 2);
        ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
        auto darker = [](ColorRef c) {
            int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
            return colorRefFromRgbWords((int)(0.6 * r), (int)(0.6 * g), (int)(0.6 * b));
        };
        int32_t marked = 0, plain = 0, wrong = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = f.barLeft; x < f.barRight; ++x) {
                double t = (double)(x - f.barLeft) / (f.barRight - f.barLeft);
                double line = (0.7 * top + 0.3 * bottom) * (1 - t) + (0.3 * top + 0.7 * bottom) * t;
                // A pixel's side of the diagonal is read only a pixel or more off it.
                if (std::fabs(y - line) < 1.0) continue;
                bool mark = y > line && (x / 2 + y / 2) % 2 != 0;
                ColorRef expected = !on ? background : mark ? darker(middle) : middle;
                ColorRef c = picture.at(x, y);
                if (std::abs((int)(c & 0xff) - (int)(expected & 0xff)) > 1 ||
                    std::abs((int)(c >> 8 & 0xff) - (int)(expected >> 8 & 0xff)) > 1 ||
                    std::abs((int)(c >> 16 & 0xff) - (int)(expected >> 16 & 0xff)) > 1)
                    ++wrong;
                else (mark ? marked : plain) += 1;
            }
        EXPECT_EQ(wrong, 0) << shot;
        if (on) { EXPECT_GT(marked, 20) << shot; }
        if (on) { EXPECT_GT(plain, 20) << shot; }
        EXPECT_NE(middle, darker(middle));
    }
    currentUnitSystem.unitsOn = keptUnits;
}

// The "Text" listing of stages that keep their steps: one row per kept step, numbered by
// its stage and its step within the stage; several records in one block of columns.
class StageStepListing : public EmptyModel {
protected:
    void TearDown() override {
        ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
        stages.nested = nullptr;
        resizeResultStepList(&stages, 0);
        freeHistoryTables();
        resetStepBrowseRange();
        analysisSettings.staged = 0;
        EmptyModel::TearDown();
    }
};

TEST_F(StageStepListing, RowsNumberEachStagesStepsFromOne) {
    analysisSettings.staged = 1;
    ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    resizeResultStepList(&stages, 2);
    stages.position = 2;
    ResultStepList steps[2] = {};
    steps[0].position = 2;
    steps[1].position = 3;
    for (int i = 0; i < 2; ++i) stages.stepNumbers[i] = i;
    stages.nested = steps;
    ASSERT_EQ(currentStepBrowseKind(), browseStageSteps);
    setStepBrowseRange(browseStageSteps);
    ASSERT_EQ(StepBrowseRange.positionCount, 5);
    Node* nodes[3] = {node(0, 0), node(1, 0), node(2, 0)};
    const int32_t stageOf[5] = {1, 1, 2, 2, 2}, stepOf[5] = {1, 2, 1, 2, 3};
    std::snprintf(historyFileName, sizeof historyFileName, "%s", testArtifactPath("stage-step-listing.txt").c_str());
    for (int32_t records : {1, 3}) {
        SCOPED_TRACE(records);
        for (int32_t r = 0; r < 3; ++r) nodes[r]->selected = r < records ? 1 : 0;
        allocateHistoryTables(StepBrowseRange.positionCount + 1);
        ASSERT_EQ(historyRecordCount, records);
        for (int32_t i = 0; i < 5; ++i)
            for (int32_t r = 0; r < records; ++r) setHistoryValue(i, r, 10.0 * r + i + 0.5);
        ASSERT_TRUE(writeMultiStepListing());
        std::ifstream in(historyFileName);
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        std::string expected;
        char line[256];
        if (records == 1) {
            expected = "    stage         step        value\n  ----------   ----------   ----------\n\n";
        } else {
            expected = "\n\n    stage         step    ";
            for (Node* n : nodes) {
                std::snprintf(line, sizeof line, "  Node %-6d", (int)(n->index + 1));
                expected += line;
            }
            expected += "\n  ----------   ----------   ----------   ----------   ----------\n\n";
        }
        for (int32_t i = 0; i < 5; ++i) {
            std::snprintf(line, sizeof line, "%10d   %10d", stageOf[i], stepOf[i]);
            expected += line;
            for (int32_t r = 0; r < records; ++r) {
                std::snprintf(line, sizeof line, "   %10.4g", 10.0 * r + i + 0.5);
                expected += line;
            }
            expected += "\n";
        }
        ASSERT_GE(text.size(), expected.size());
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    }
}
