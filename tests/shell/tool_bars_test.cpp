// The tool bars of the running program: their layouts per edition, the tool tips,
// clicks on the buttons with the coordinate bar and options menu they bring, the
// button states, the coordinate fields and the Input box of the drawing tools.
#include <gtest/gtest.h>

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/zoom_ruler.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/project_queries.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/file_references.h"
#include "platform/input_simulation.h"
#include "platform/interface_language.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/printing.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "platform/tool_bar_controls.h"
#include "platform/dialog_item_tips.h"
#include "platform/tool_tips.h"
#include "session/command_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/button_sketches.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/view_transform_dialog.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/view_menu.h"
#include "teaching/system_equations_views.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/view_input.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> barEntries(WindowRef bar) {
    std::vector<int16_t> entries;
    for (int32_t i = 0; i < getToolBarEntryCount(bar); ++i) entries.push_back(getToolBarEntryCommand(bar, i));
    return entries;
}

std::vector<int16_t> range(int16_t first, int16_t last) {
    std::vector<int16_t> r;
    for (int16_t n = first; n <= last; ++n) r.push_back(n);
    return r;
}

std::vector<int16_t> joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string tipOf(int16_t button) {
    char text[256];
    WindowRef bar = toolBarWindowOfButton(button);
    return bar && requestToolTipText(bar, button, text, sizeof text) ? std::string(text) : std::string();
}

std::string barText(int16_t id) {
    char text[64] = "";
    getBarItemText(toolBarWindow, id, text, sizeof text);
    return text;
}

std::string pictureText(int16_t id) {
    char text[64] = "";
    getBarPictureText(toolBarWindow, id, text, sizeof text);
    return text;
}

// A user's click on a tool button, then the program's loop.
void clickButton(int16_t button, int32_t dx = -1) {
    PixelRect r = toolButtonRect(button);
    int32_t x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
    simulateClick(toolBarWindowOfButton(button), x, (r.top + r.bottom) / 2);
    pumpFor(80);
}

class EditionBars : public testing::Test {
protected:
    void start(const char* variant) {
        setenv("QUADRIVEL_VARIANT", variant, 1);
        AnsweredMessageBoxes boxes;
        ClosedStartupProjectDialog closed;   // the greenhouse start asks for a new project
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        pumpFor(100);
    }
    void SetUp() override { REQUIRE_WINDOW_SYSTEM(); }
    void TearDown() override {
        interfaceLanguage = 0;
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
    }
};

}  // namespace

TEST_F(EditionBars, TheStandardEditionHasOneVerticalBarWithItsButtonsPadsAndTips) {
    start("0");
    ASSERT_NE(toolBarWindow, nullptr);
    PixelRect r;
    getWindowRect(toolBarWindow, &r);
    EXPECT_EQ(r.right - r.left, 88);
    EXPECT_EQ(barEntries(toolBarWindow),
              joined({range(1, 9), {0}, range(10, 18), {0}, range(19, 27), {0}, range(28, 34), {36, 37}}));
    // Button 35 keeps its record but has no place on the bar; 34 starts a row at the left edge.
    EXPECT_FALSE(hasToolBarButton(toolBarWindow, 35));
    EXPECT_EQ(toolButtonRect(34).left, 0);
    PixelRect pad;
    getWindowRect(trackballPad, &pad);
    EXPECT_EQ(getParentWindow(trackballPad), toolBarWindow);
    EXPECT_EQ(pad.top - r.top, 282);
    getWindowRect(zoomDialPad, &pad);
    EXPECT_EQ(pad.top - r.top, 362);
    EXPECT_EQ(pad.bottom - pad.top, 28);

    struct TipCase {
        int16_t language, button;
        const char* text;
    };
    for (const TipCase& c : std::vector<TipCase>{{0, 1, "Straight Line"},
                                                {0, 34, "Zoom in/out"},
                                                {0, 13, "Select region boundary"},
                                                {3, 1, "画直线"},
                                                {3, 34, "放大 缩小/放大"},
                                                {3, 37, "移动到屏幕中心"},
                                                {2, 10, "Select node"},
                                                {1, 1, ""}}) {
        interfaceLanguage = c.language;
        EXPECT_EQ(tipOf(c.button), c.text) << "language " << c.language << ", button " << c.button;
    }
    interfaceLanguage = 0;
    saveScreenshot(mainFrameWindow, "tool-bar-standard-edition");
}

TEST_F(EditionBars, ThePreAndPostProcessorHasThreeBarsAndAFloatingPaletteWithThePads) {
    start("6");
    ASSERT_NE(toolBarWindow, nullptr);
    ASSERT_NE(gridButtonBar, nullptr);
    ASSERT_NE(viewButtonBar, nullptr);
    EXPECT_EQ(toolButtonCount, 59);
    EXPECT_EQ(barEntries(toolBarWindow),
              joined({range(57, 59), {0, 0, 0, 0}, range(1, 9), {0}, range(10, 15), {0}, range(19, 27), {0}}));
    EXPECT_EQ(getParentWindow(gridButtonBar), toolBarWindow);
    EXPECT_EQ(barEntries(gridButtonBar), range(28, 33));
    EXPECT_EQ(barEntries(viewButtonBar), joined({range(34, 37), {0}, range(40, 56)}));
    for (int16_t b : {16, 17, 18, 38, 39}) EXPECT_EQ(toolBarWindowOfButton(b), nullptr) << b;
    ASSERT_NE(toolPaletteWindow, nullptr);
    EXPECT_EQ(getParentWindow(trackballPad), toolPaletteWindow);
    EXPECT_EQ(tipOf(34), "Zoom out");
    EXPECT_EQ(tipOf(49), "Diagonal view(1,1,1)");
    EXPECT_EQ(tipOf(58), "Open");
    // New and Open are usable before any model is open.
    EXPECT_TRUE(isToolBarButtonEnabled(toolBarWindow, 57));
    EXPECT_FALSE(isToolBarButtonEnabled(toolBarWindow, 1));
    saveScreenshot(mainFrameWindow, "tool-bar-pre-and-post-processor");
}

TEST_F(EditionBars, TheGreenhouseEditionShowsOnlyThePaletteWithItsPads) {
    start("-3");
    EXPECT_EQ(toolBarWindow, nullptr);
    ASSERT_NE(toolPaletteWindow, nullptr);
    EXPECT_EQ(getParentWindow(trackballPad), toolPaletteWindow);
    EXPECT_EQ(getParentWindow(zoomDialPad), toolPaletteWindow);
}

// ---------------------------------------------------------------------------

class ToolButtonsInView : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "0", 1);
        coordinateBar.coordinateModeRelative = 0;
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // A press on the current tool's button opens its options: start from another tool.
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectCurve, 0);
        pumpFor(30);
    }
    void TearDown() override {
        analysisSettings = saved_;
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
    AnalysisSettings saved_ = analysisSettings;
};

TEST_F(ToolButtonsInView, AClickMakesTheToolCurrentPressedAndShownInTheCoordinateBar) {
    int16_t dims = getModelDimension();
    const char* geometryLabel = "X\nY\nZ";
    struct Case {
        int16_t button;
        const char* caption;
        const char* label;
        int16_t fields;
    };
    std::vector<Case> cases = {
        {1, "Coordinates", geometryLabel, dims},  {2, "Coordinates", geometryLabel, dims},
        {6, "Coordinates", geometryLabel, dims},  {9, "Coordinates", geometryLabel, dims},
        {10, "Node No.", "No", 1},                 {11, "Curve No.", "No", 1},
        {12, "Primitive No.", "No", 1},            {13, "Curve Bound No", "No", 1},
        {14, "Surface No.", "No", 1},              {16, "Element No.", "No", 2},
        {17, "Element No.", "No", 2},
        {19, "Coordinates", geometryLabel, dims},  {20, "Coordinates", geometryLabel, dims},
        {22, "Move Distance", "X\nY\nZ", dims},    {23, "Object Angle", "\xce\xb8x\n\xce\xb8y\n\xce\xb8z", dims},
        {24, "Object Scale", "rx\nry\nrz", dims},  {25, "Para Plane", "X", 1},
        {26, "Cross Point", "X\nY\nZ", dims},      {28, "Grid Origin", geometryLabel, dims},
        {29, "Grid Origin", geometryLabel, dims},
    };
    AnsweredMessageBoxes boxes;
    for (const Case& c : cases) {
        // The mesh tools start only on a selected mesh, the one the surface tool left.
        if (c.button == toolMoveMesh) {
            ASSERT_GT(modelTables.surfaceMeshCount, 0);
            modelTables.surfaceMeshTable[0]->previousSelected = 1;
        }
        clickButton(c.button);
        EXPECT_EQ(toolState[wordCurrentTool], c.button);
        EXPECT_TRUE(isToolBarButtonChecked(toolBarWindow, c.button)) << c.button;
        EXPECT_EQ(pictureText(captionControl), c.caption) << c.button;
        EXPECT_EQ(pictureText(labelControl), c.label) << c.button;
        // The caption is drawn whole ("Curve Bound No" once lost its first and last letters).
        int32_t pictureWidth = 0;
        int32_t captionWidth = getBarPictureTextWidth(toolBarWindow, captionControl, &pictureWidth);
        EXPECT_LE(captionWidth, pictureWidth - 2) << c.caption;
        EXPECT_EQ(coordinateBar.coordinateFieldCount, c.fields) << c.button;
        for (int16_t f = 0; f < 3; ++f)
            EXPECT_EQ(isBarItemShown(toolBarWindow, (int16_t)(firstValueField + f)), f < c.fields) << c.button;
    }
    // The clipping plane without its value field; then the codes whose buttons this model
    // greys or that no button carries: the pads' tools, the pierce line, the base-curve and
    // plane-point picks, and a drawing tool in relative mode.
    clickButton(27);
    EXPECT_EQ(coordinateBar.coordinateFieldCount, 0);
    struct Shown {
        int16_t code;
        const char* caption;
        const char* label;
        int16_t fields;
        uint8_t relative;
    };
    for (const Shown& c : std::vector<Shown>{{toolSelectVolumeMesh, "Volume No.", "No", 1, 0},
                                             {toolSelectVolumeElement, "Element No.", "No", 2, 0},
                                             {toolMarkContour, "Contour Level", "f", 1, 0},
                                             {toolBaseCurvePick, "Curve No.", "No", 1, 0},
                                             {toolPlanePointPick, "Coordinates", geometryLabel, dims, 0},
                                             {toolTrackball, "Rotation Angle", "\xce\xb8x\n\xce\xb8y\n\xce\xb8z", dims, 0},
                                             {toolZoomDial, "Zoom Factor", "f", 1, 0},
                                             {pierceLineCommand, "Pierce Line", "r1\nr2", 2, 0},
                                             {toolStraightLine, "Coordinates", "\xce\x94X\n\xce\x94Y\n\xce\x94Z", dims, 1}}) {
        coordinateBar.coordinateModeRelative = c.relative;
        showToolInCoordinateBar(c.code);
        EXPECT_EQ(pictureText(captionControl), c.caption) << c.code;
        EXPECT_EQ(pictureText(labelControl), c.label) << c.code;
        EXPECT_EQ(coordinateBar.coordinateFieldCount, c.fields) << c.code;
    }
    coordinateBar.coordinateModeRelative = 0;
    EXPECT_TRUE(boxes.boxes().empty());
    saveScreenshot(mainFrameWindow, "tool-bar-parallel-planes");
}

// Alt-clicks on the zoom pad switch the zoom-window tool on and back to the tool that
// was current before it; a plain click only grabs the ruler and changes no tool.
// A pointer resting on a tool button brings its tip while the tool tips are on, and none
// while they are off.
TEST_F(ToolButtonsInView, AButtonTipShowsOnlyWhileTheToolTipsAreOn) {
    const PixelRect r = toolButtonRect(11);
    WindowRef bar = toolBarWindowOfButton(11);
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // Tips come only in the active window, as they do for a user.
    auto restOn = [&] {
        activateWindowForInput(bar);
        simulateMouseMove(bar, x - 3, y);
        simulateMouseMove(bar, x, y);
    };
    auto leave = [&] {
        simulateMouseMove(bar, r.right + 200, y);
        updateToolTipForWindow(bar, -1);
        pumpProgramUntil([] { return !isToolTipShown(); }, 3000);
    };
    ASSERT_TRUE(tipsEnabledFor(bar));
    // Another test on the shared display may take the activation away meanwhile: rest
    // on the button again until the tip comes.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        restOn();
        shown = pumpProgramUntil([] { return isToolTipShown(); }, 3000);
    }
    ASSERT_TRUE(shown);
    saveScreenshot(toolBarWindow, "tool-tip-shown");
    leave();
    toolTipsEnabled = 0;
    EXPECT_FALSE(tipsEnabledFor(bar));
    restOn();
    // The tip above came within Qt's hover delay; three seconds bring none now.
    pumpProgramFor(3000);
    EXPECT_FALSE(isToolTipShown());
    toolTipsEnabled = 1;
    leave();
}

TEST_F(ToolButtonsInView, AltClicksOnTheZoomPadSwitchTheZoomToolOnAndBack) {
    auto clickPad = [](uint32_t modifiers) {
        PixelRect pad;
        getClientRect(zoomDialPad, &pad);
        simulateClick(zoomDialPad, (pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2, simulatedLeft, modifiers);
        pumpFor(80);
    };
    clickButton(10);
    ASSERT_EQ(toolState[wordCurrentTool], 10);
    clickPad(simulatedAlt);
    EXPECT_EQ(toolState[wordCurrentTool], toolZoomDial);
    EXPECT_EQ(pictureText(captionControl), "Zoom Factor");
    clickPad(simulatedAlt);
    EXPECT_EQ(toolState[wordCurrentTool], 10);
    EXPECT_EQ(pictureText(captionControl), "Node No.");
    double zoom = ViewState.zoom;
    clickPad(0);
    EXPECT_EQ(toolState[wordCurrentTool], 10);
    EXPECT_EQ(ViewState.zoom, zoom) << "a click that does not move leaves the zoom";
    EXPECT_EQ(windowPicture(zoomDialPad).at(1, 20), rgbColor(255, 255, 255));
    clickPad(simulatedAlt);
    ASSERT_EQ(toolState[wordCurrentTool], toolZoomDial);
    pumpFor(50);
    EXPECT_NE(windowPicture(zoomDialPad).at(1, 20), rgbColor(255, 255, 255)) << "the current tool frames the ruler";
    clickPad(0);
    EXPECT_EQ(toolState[wordCurrentTool], toolZoomDial) << "a plain click never switches back";
}

// The ruler's scale: tick k of the table at (k - 18) * 17 pixels, in-between positions
// linear in the zoom and kept to the resolution of their step.
TEST(ZoomRuler, PositionsAndZoomsFollowTheTicks) {
    struct Case {
        int16_t position;
        double zoom;
    };
    const Case toZoom[] = {
        {0, 1.0}, {17, 1.5}, {-17, 0.666667},
        {8, 1.23},          // 1 + 8 * 0.5 / 17 = 1.2353, kept to hundredths
        {-8, 0.84},         // 1 - 8 * 0.333333 / 17 = 0.8431
        {306, 1024.0}, {400, 1024.0}, {-306, 0.00097656}, {-500, 0.00097656},
        {289, 512.0}, {297, 752.0},   // 512 + 8 * 512 / 17 = 752.9, whole numbers on the last step
    };
    for (const Case& c : toZoom) EXPECT_NEAR(zoomFromRulerPosition(c.position), c.zoom, 1e-12) << c.position;
    const Case toPosition[] = {
        {0, 1.0}, {17, 1.5}, {-17, 0.666667}, {295, 700.0},   // 289 + trunc(17 * 188 / 512)
        {306, 1024.0}, {306, 5000.0}, {-323, 0.0001}, {8, 1.25},
    };
    for (const Case& c : toPosition) EXPECT_EQ(rulerPositionFromZoom(c.zoom), c.position) << c.zoom;
    for (int16_t k = 0; k < zoomRulerTickCount - 1; ++k)
        EXPECT_EQ(rulerPositionFromZoom(zoomRulerTable[k]), (k - 18) * 17) << k;
}

// A press on the zoom pad grabs the ruler: dragged left the ruler moves left and the
// zoom grows tick by tick, the picture keeping its pan; dragged far right it stops at
// the smallest zoom; the tool stays what it was.
TEST_F(ToolButtonsInView, DraggingTheZoomPadsRulerZoomsTheView) {
    clickButton(10);
    ASSERT_EQ(toolState[wordCurrentTool], 10);
    ViewState.zoom = 1.0;
    applyZoomFactor();
    redrawGraphicView(-1, true, false);
    pumpFor(50);
    PixelRect pad;
    getClientRect(zoomDialPad, &pad);
    int32_t y = (pad.top + pad.bottom) / 2, x = pad.left + 60;
    auto drag = [&](std::vector<int32_t> xs, int32_t from = -1) {
        simulateMousePress(zoomDialPad, from < 0 ? x : from, y);
        for (int32_t to : xs) simulateMouseMove(zoomDialPad, to, y, simulatedLeft);
        simulateMouseRelease(zoomDialPad, xs.back(), y);
        pumpFor(150);
    };
    double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    double origin[3], before[3];
    for (int k = 0; k < 3; ++k) origin[k] = ViewState.viewOrigin[k];
    projectPointToScreen(origin, before, 2);
    drag({x - 5, x - 12, x - 17});
    EXPECT_DOUBLE_EQ(ViewState.zoom, 1.5);
    EXPECT_DOUBLE_EQ(ViewState.mainScale, 1.5 * ViewState.baseScale);
    EXPECT_EQ(ViewState.panOffset[0], pan[0]);
    EXPECT_EQ(ViewState.panOffset[1], pan[1]);
    double after[3];
    projectPointToScreen(origin, after, 2);
    EXPECT_NEAR(after[0], before[0], 1e-9) << "the view origin keeps its pixel";
    EXPECT_NEAR(after[1], before[1], 1e-9);
    EXPECT_EQ(toolState[wordCurrentTool], 10);
    EXPECT_EQ(pictureText(captionControl), "Zoom Factor");
    saveScreenshot(mainFrameWindow, "zoom-ruler-dragged");
    // The pad shows the ruler slid by one tick: the short tick of 1.5 under the marker
    // (x 42), the long tick of 1 seventeen pixels to its left.
    pumpFor(50);
    Picture shown = windowPicture(zoomDialPad);
    const ColorRef white = rgbColor(255, 255, 255);
    EXPECT_NE(shown.at(42, 7), white);
    EXPECT_EQ(shown.at(42, 11), white);
    EXPECT_NE(shown.at(25, 11), white);
    EXPECT_EQ(shown.at(33, 7), white) << "no tick between two";
    // Two more ticks: from 1.5 over 2 to 3.
    drag({x - 20, x - 34});
    EXPECT_DOUBLE_EQ(ViewState.zoom, 3.0);
    // Across the pad to the right again and again: the ruler ends at its first tick.
    for (int n = 0; n < 6; ++n) drag({pad.left + 30, pad.right - 2}, pad.left + 1);
    EXPECT_DOUBLE_EQ(ViewState.zoom, zoomRulerTable[0]);
    // Moves beyond the pad's ends leave the ruler where it is.
    drag({pad.right + 40, pad.right + 200}, pad.left + 1);
    EXPECT_DOUBLE_EQ(ViewState.zoom, zoomRulerTable[0]);

    // Another zoom command slides the ruler too: after Fit the ticks stand where the
    // fitted zoom puts them.
    clickButton(36);
    pumpFor(80);
    ASSERT_GT(ViewState.zoom, 0.01);
    int32_t position = rulerPositionFromZoom(ViewState.zoom);
    Picture fitted = windowPicture(zoomDialPad);
    saveWindowImage(zoomDialPad, testArtifactPath("zoom-ruler-fitted.png").c_str());
    int32_t ticks = 0;
    for (int32_t k = 0; k < zoomRulerTickCount; ++k) {
        int32_t at = 42 + (k - 18) * 17 - position;
        if (at < 2 || at > 81) continue;
        ++ticks;
        EXPECT_NE(fitted.at(at, 7), white) << k;
        if (at + 8 < pad.right - 2) {
            EXPECT_EQ(fitted.at(at + 8, 7), white) << k;
        }
    }
    EXPECT_GE(ticks, 4);
}

TEST_F(ToolButtonsInView, ASecondClickOpensTheToolOptionsWithTheirCommandNumbers) {
    clickButton(2);
    ASSERT_EQ(toolState[wordCurrentTool], toolCircle);
    clickButton(2);
    pumpUntil([] { return getShownPopupMenu() != nullptr; }, 3000);   // a loaded machine opens it late
    MenuRef menu = getShownPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, toolOptionsMenu);
    ASSERT_EQ(getMenuEntryCount(menu), 10);
    char text[64];
    getMenuEntryText(menu, 4, text, sizeof text);
    EXPECT_STREQ(text, "Center && Angle Arc");
    EXPECT_EQ(getMenuEntryCommand(menu, 4), 10004);
    EXPECT_EQ(getMenuEntryState(menu, 5) & menuEntrySeparator, menuEntrySeparator);
    EXPECT_EQ(getMenuEntryCommand(menu, 6), 10006);
    saveWindowImageWithMenus(mainFrameWindow, testArtifactPath("tool-options-circle.png").c_str());
    closeMenusWithEscape();

    clickButton(10);
    clickButton(10);
    menu = getShownPopupMenu();
    ASSERT_NE(menu, nullptr);
    getMenuEntryText(menu, 0, text, sizeof text);
    EXPECT_STREQ(text, "Show Node Number");
    EXPECT_EQ(getMenuEntryCommand(menu, 0), numberDisplayCommand);
    closeMenusWithEscape();
}

TEST_F(ToolButtonsInView, ZoomInOutZoomsOutLeftOfFifteenPixelsAndInRightOfThem) {
    double before = ViewState.zoom;
    clickButton(34, 5);
    EXPECT_LT(ViewState.zoom, before);
    before = ViewState.zoom;
    clickButton(34, 20);
    EXPECT_GT(ViewState.zoom, before);
}

TEST_F(ToolButtonsInView, ButtonStatesFollowTheViewTheModelAndTheOpenWindows) {
    PropertySet set{};
    PropertySet* savedSet = currentPropertySet;
    struct Case {
        const char* name;
        void (*arrange)(PropertySet*);
        std::vector<int16_t> enabled, disabled;
    };
    std::vector<Case> cases = {
        {"no view", [](PropertySet*) { currentViewWindow = nullptr; }, {}, range(1, 39)},
        {"line-element model", [](PropertySet*) { analysisSettings.modelClass = modelLineElements; },
         {1, 10, 11, 16, 28}, {6, 7, 8, 9, 12, 13, 14, 15, 18, 20, 22, 27}},
        {"2-D model", [](PropertySet*) { analysisSettings.analysisDimension = 2; }, {10, 14, 16, 17}, {15, 18}},
        {"frame property window",
         [](PropertySet* s) {
             s->elementType = 6;
             currentPropertySet = s;
             elementPropertyWindow = activePanel = trackballPad;
         },
         {11, 16}, {1, 10, 12, 13, 14, 15, 17, 18, 22}},
        {"plane property window",
         [](PropertySet* s) {
             s->elementType = 0;
             currentPropertySet = s;
             elementPropertyWindow = activePanel = trackballPad;
         },
         {14}, {10, 11, 12, 13, 15, 18}},
        {"teaching window open", [](PropertySet*) { systemEquationsView = trackballPad; }, {10, 16, 17},
         {1, 9, 11, 14, 30}},
    };
    WindowRef view = currentViewWindow;
    AnalysisSettings settings = analysisSettings;
    // The current tool's button is pressed whatever the rules say: no tool here.
    int16_t tool = toolState[wordCurrentTool];
    toolState[wordCurrentTool] = toolNone;
    for (const Case& c : cases) {
        c.arrange(&set);
        updateToolButtonStates();
        for (int16_t b : c.enabled) EXPECT_EQ(toolButtonBarState(b), barEnabled) << c.name << ", button " << b;
        for (int16_t b : c.disabled) {
            EXPECT_EQ(toolButtonBarState(b), barDisabled) << c.name << ", button " << b;
            if (toolBarWindowOfButton(b)) { EXPECT_FALSE(isToolBarButtonEnabled(toolBarWindow, b)) << c.name << b; }
        }
        currentViewWindow = view;
        analysisSettings = settings;
        elementPropertyWindow = activePanel = nullptr;
        systemEquationsView = nullptr;
        currentPropertySet = savedSet;
    }
    toolState[wordCurrentTool] = tool;
    updateToolButtonStates();
}

namespace {

// The sketch area of a button as the bar shows it: inside the picture's bevel.
struct ButtonPicture {
    std::vector<uint32_t> pixels;   // 0xRRGGBB, row by row
    uint32_t face = 0;              // the picture's face, read on its bevel's inner corner row
    std::vector<bool> ink() const {
        std::vector<bool> mask;
        for (uint32_t p : pixels) mask.push_back(p != face);
        return mask;
    }
    int32_t count(bool (*test)(uint32_t)) const {
        int32_t n = 0;
        for (uint32_t p : pixels) n += test(p);
        return n;
    }
};

uint32_t channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }
bool darkInk(uint32_t rgb) { return channel(rgb, 0) < 64 && channel(rgb, 8) < 64 && channel(rgb, 16) < 64; }
bool whiteInk(uint32_t rgb) { return (rgb & 0xFFFFFF) == 0xFFFFFF; }
bool greyInk(uint32_t rgb) {
    uint32_t r = channel(rgb, 16);
    return r > 120 && r < 200 && channel(rgb, 8) == r && channel(rgb, 0) == r;
}

std::vector<ButtonPicture> barPictures(const std::vector<int16_t>& buttons, WindowRef bar = nullptr) {
    std::vector<ButtonPicture> pictures;
    if (!bar) bar = toolBarWindow;
    BitmapRef image = copyWindowImage(bar);
    if (!image) return pictures;
    int32_t width = getBitmapWidth(image), height = getBitmapHeight(image), stride = getBitmapStride(image);
    std::vector<uint8_t> bytes((size_t)stride * height);
    readBitmapPixels(image, bytes.data(), (int32_t)bytes.size());
    deleteGdiObject(image);
    auto at = [&](int32_t x, int32_t y) -> uint32_t {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
        const uint8_t* p = &bytes[(size_t)y * stride + x * 4];
        return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    };
    for (int16_t button : buttons) {
        ButtonPicture picture;
        PixelRect r{};
        getToolBarButtonRect(bar, button, &r);
        int32_t left = r.left + (toolButtonWidth - toolPictureWidth) / 2 + 1;
        int32_t top = r.top + (toolButtonHeight - toolPictureHeight) / 2 + 1;
        for (int32_t y = 0; y < toolSketchHeight; ++y)
            for (int32_t x = 0; x < toolSketchWidth; ++x) picture.pixels.push_back(at(left + x, top + y));
        // The face is the colour most of the area shows.
        std::map<uint32_t, int32_t> tally;
        for (uint32_t p : picture.pixels) ++tally[p];
        for (const auto& [colour, n] : tally)
            if (n > tally[picture.face]) picture.face = colour;
        pictures.push_back(picture);
    }
    return pictures;
}

}  // namespace

// Each button of the bar shows a picture of its own, black on the face when usable,
// white on a darker face when pressed, grey when greyed; the tips are the tools' names.
TEST_F(ToolButtonsInView, EveryButtonShowsItsOwnPictureGreyedWhenDisabledAndKeepsItsTip) {
    std::vector<int16_t> buttons = joined({range(1, 34), {36, 37}});
    const char* const tips[] = {
        "Straight Line", "Circle", "Ellipse", "Curve", "Rectangle", "Surface", "Sphere", "Cylinder", "Torus",
        "Select node", "Select curve", "Select surface", "Select region boundary", "Select surface mesh",
        "Select volume mesh", "Select line element", "Select surface element", "Select volume element",
        "Reshape curve", "Reshape surface", "Mark contour", "Move mesh", "Rotate mesh", "Resize mesh",
        "Parallel planes", "Orthogonal planes", "Clipping plane", "Move grid plane", "Resize grid plane",
        "3D cursor", "XY plane on/off", "YZ plane on/off", "ZX plane on/off", "Zoom in/out", "Fit to window",
        "Move to center"};
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(tipOf(buttons[i]), tips[i]) << "button " << buttons[i];

    // Every tool usable, none current: plain pictures, then the current tool's pressed.
    WindowRef shown = currentViewWindow;
    int16_t tool = toolState[wordCurrentTool];
    toolState[wordCurrentTool] = toolNone;
    updateToolButtonStates();
    std::vector<ButtonPicture> plain = barPictures(buttons);
    ASSERT_EQ(plain.size(), buttons.size());
    std::vector<bool> usable;
    for (int16_t b : buttons) usable.push_back(toolButtonImage(b) == imageNormal);
    const uint32_t face = plain[0].face;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!usable[i]) continue;
        EXPECT_EQ(plain[i].face, face) << "button " << buttons[i];
        EXPECT_GE(plain[i].count(darkInk), 8) << "button " << buttons[i] << " shows no picture";
        // Its own drawing, not a text: the black of a fresh copy of the sketch.
        BitmapRef fresh = drawSketchBitmap(toolSketchWidth, toolSketchHeight, mainToolButtonSketch(buttons[i]));
        ASSERT_NE(fresh, nullptr);
        int32_t stride = getBitmapStride(fresh);
        std::vector<uint8_t> bytes((size_t)stride * toolSketchHeight);
        readBitmapPixels(fresh, bytes.data(), (int32_t)bytes.size());
        deleteGdiObject(fresh);
        std::vector<bool> drawn, shownInk;
        for (int32_t y = 0; y < toolSketchHeight; ++y)
            for (int32_t x = 0; x < toolSketchWidth; ++x) {
                const uint8_t* p = &bytes[(size_t)y * stride + x * 4];
                drawn.push_back(p[0] + p[1] + p[2] < 3 * 128);
                shownInk.push_back(darkInk(plain[i].pixels[(size_t)y * toolSketchWidth + x]));
            }
        EXPECT_EQ(shownInk, drawn) << "button " << buttons[i];
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_NE(plain[i].ink(), plain[j].ink()) << "buttons " << buttons[i] << " and " << buttons[j];
    saveScreenshot(toolBarWindow, "tool-bar-pictures");

    toolState[wordCurrentTool] = tool;
    updateToolButtonStates();
    ASSERT_EQ(toolButtonImage(11), imagePressed);
    ButtonPicture pressed = barPictures({11})[0];
    EXPECT_NE(pressed.face, face);
    EXPECT_EQ(pressed.count(darkInk), 0);
    EXPECT_GE(pressed.count(whiteInk), 8);
    EXPECT_EQ(pressed.ink(), plain[10].ink()) << "the pressed picture is the same drawing";

    // No view: every button greyed, its drawing kept in grey with no black left.
    currentViewWindow = nullptr;
    updateToolButtonStates();
    std::vector<ButtonPicture> greyed = barPictures(buttons);
    saveScreenshot(toolBarWindow, "tool-bar-pictures-greyed");
    for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_EQ(toolButtonImage(buttons[i]), imageGreyed) << "button " << buttons[i];
        EXPECT_EQ(greyed[i].count(darkInk), 0) << "button " << buttons[i];
        EXPECT_GE(greyed[i].count(greyInk), 8) << "button " << buttons[i];
        std::vector<bool> ink = plain[i].ink(), grey;
        for (uint32_t p : greyed[i].pixels) grey.push_back(greyInk(p));
        for (size_t k = 0; k < ink.size(); ++k)
            if (ink[k] && usable[i]) EXPECT_TRUE(grey[k]) << "button " << buttons[i] << " pixel " << k;
    }
    currentViewWindow = shown;
    updateToolButtonStates();
}

// The pre- and post-processor's view bar and top bar: the view presets and the file
// buttons show pictures of their own too.
TEST_F(EditionBars, ThePreAndPostProcessorsViewAndFileButtonsShowPicturesOfTheirOwn) {
    start("6");
    ASSERT_NE(viewButtonBar, nullptr);
    std::vector<int16_t> views = joined({range(34, 37), range(40, 56)}), files = range(57, 59);
    std::vector<ButtonPicture> pictures = barPictures(views, viewButtonBar), top = barPictures(files);
    ASSERT_EQ(pictures.size(), views.size());
    ASSERT_EQ(top.size(), files.size());
    pictures.insert(pictures.end(), top.begin(), top.end());
    views.insert(views.end(), files.begin(), files.end());
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_GE(pictures[i].count([](uint32_t p) { return darkInk(p) || greyInk(p); }), 8) << "button " << views[i];
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i].ink(), pictures[j].ink()) << "buttons " << views[i] << " and " << views[j];
    }
    EXPECT_EQ(tipOf(49), "Diagonal view(1,1,1)");
    EXPECT_EQ(tipOf(44), "Flipped Bottom view");
    EXPECT_EQ(tipOf(58), "Open");
    saveScreenshot(viewButtonBar, "view-bar-pictures");
}

TEST_F(ToolButtonsInView, ASelectionToolTheOpenWindowCannotUseIsRefused) {
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    LoadSet load{};
    load.loadKind = 0;
    LoadSet* savedLoad = attributeSetTables.currentLoadSet;
    attributeSetTables.currentLoadSet = &load;
    loadConditionPanel = activePanel = trackballPad;
    updateToolButtonStates();
    AnsweredMessageBoxes boxes;
    clickButton(14);
    loadConditionPanel = activePanel = nullptr;
    attributeSetTables.currentLoadSet = savedLoad;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Wrong object selection command!");
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_FALSE(isToolBarButtonChecked(toolBarWindow, 14));
}

TEST_F(ToolButtonsInView, ASingleZeroShowsEmptyAndReturnInTheSecondFieldAppliesIndexOne) {
    clickButton(10);
    EXPECT_EQ(barText(firstValueField), "");
    coordinateBar.coordinateSingleValue[0] = 5;
    writeCoordinateValues();
    EXPECT_EQ(barText(firstValueField), "5");
    coordinateBar.coordinateSingleValue[0] = 0;
    writeCoordinateValues();
    EXPECT_EQ(barText(firstValueField), "");

    clickButton(16);
    activateWindowForInput(mainFrameWindow);
    PixelRect field;
    ASSERT_TRUE(getBarItemRect(toolBarWindow, firstValueField + 1, &field));
    simulateClick(toolBarWindow, (field.left + field.right) / 2, (field.top + field.bottom) / 2);
    pumpFor(30);
    simulateTypedText("3");
    AnsweredMessageBoxes boxes;
    simulateKey(vkReturn);
    pumpFor(80);
    EXPECT_EQ(typedFieldIndex, 1);
    EXPECT_EQ(coordinateBar.coordinateSingleValue[1], 3);
}

// The box opens with its corner at the pointer, with a field per model dimension.
TEST_F(ToolButtonsInView, ARightClickOpensTheInputBoxWhoseTabGoesRoundTheFields) {
    for (int16_t dims : {(int16_t)3, (int16_t)2}) {
        SCOPED_TRACE(dims);
        analysisSettings.analysisDimension = dims;
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectCurve, 0);
        pumpFor(30);
        clickButton(1);
        ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
        uint8_t mode = coordinateBar.coordinateModeRelative;
        const PixelPoint at{200 + 40 * (3 - dims), 150};
        dragInView({at}, simulatedRight);
        ASSERT_NE(coordinateInputBox, nullptr);
        PixelRect view, box;
        getClientRectOnScreen(currentViewWindow, &view);
        readWindowRect(&box, coordinateInputBox);
        EXPECT_EQ(box.left, view.left + at.x);
        EXPECT_EQ(box.top, view.top + at.y);
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(isWindowVisible(getDialogItem(coordinateInputBox, firstInputField + i)), i < dims) << i;
        saveScreenshot(coordinateInputBox, dims == 3 ? "coordinate-input-box" : "coordinate-input-box-2d");

        activateWindowForInput(coordinateInputBox);
        focusDialogItem(coordinateInputBox, firstInputField);
        pumpFor(30);
        std::vector<int16_t> visited;
        for (int i = 0; i < dims + 1; ++i) {
            simulateKey(vkTab);
            pumpFor(30);
            visited.push_back(getFocusedDialogItem(coordinateInputBox));
        }
        std::vector<int16_t> expected;
        for (int i = 1; i <= dims + 1; ++i) expected.push_back((int16_t)(firstInputField + i % dims));
        EXPECT_EQ(visited, expected);

        clickDialogButton(getDialogItem(coordinateInputBox, inputLabelItem));
        pumpFor(100);
        EXPECT_NE(coordinateBar.coordinateModeRelative, mode);
        closeCoordinateInputBox();
        EXPECT_EQ(coordinateBar.coordinateModeRelative, mode);
        EXPECT_EQ(coordinateInputBox, nullptr);
    }
}

TEST_F(ToolButtonsInView, AnotherToolClosesTheInputBoxAndBringsBackItsMode) {
    clickButton(1);
    uint8_t mode = coordinateBar.coordinateModeRelative;
    dragInView({PixelPoint{200, 150}}, simulatedRight);
    ASSERT_NE(coordinateInputBox, nullptr);
    clickDialogButton(getDialogItem(coordinateInputBox, inputLabelItem));
    pumpFor(100);
    ASSERT_NE(coordinateBar.coordinateModeRelative, mode);
    clickButton(2);
    EXPECT_EQ(toolState[wordCurrentTool], toolCircle);
    EXPECT_EQ(coordinateInputBox, nullptr);
    EXPECT_EQ(coordinateBar.coordinateModeRelative, mode);
}

namespace {

double presetToward[3];
// The view's axis toward the viewer lies within 0.1 degree of the wanted direction.
bool viewLooksAlongPreset() {
    double cosine = 0;
    for (int j = 0; j < 3; ++j) cosine += ViewState.orientation[j][2] * presetToward[j];
    return cosine > std::cos(0.1 * M_PI / 180);
}

}  // namespace

// The view bar of the pre- and post-processor turns the view of a new model to each
// preset view its buttons name: along an axis, or along a cube diagonal.
TEST_F(EditionBars, TheViewBarsPresetButtonsTurnTheViewAlongTheirAxisOrDiagonal) {
    start("6");
    ASSERT_NE(viewButtonBar, nullptr);
    // Open and New work before there is a view: Open brings up the file dialog.
    static int openDialogs = 0;
    openDialogs = 0;
    setFileDialogResponder([](bool save, const char*, FileDialogAnswer* answer) {
        if (!save) ++openDialogs;
        answer->accept = false;
    });
    clickButton(58);
    EXPECT_TRUE(pumpUntil([] { return openDialogs == 1; }, 10000)) << "Open showed no file dialog";
    setFileDialogResponder(nullptr);
    EXPECT_EQ(currentViewWindow, nullptr);
    // A cancelled Open leaves New usable.
    EXPECT_TRUE(isToolBarButtonEnabled(toolBarWindow, 57));
    clickButton(57);
    ASSERT_TRUE(pumpUntil([] { return currentViewWindow != nullptr; }, 10000)) << "New made no view";
    const double d = 1 / std::sqrt(3.0);
    const double toward[17][3] = {
        {0, 0, 1},   {0, 0, -1},  {0, 1, 0},   {0, -1, 0},   {0, 1, 0},  {-1, 0, 0},  {1, 0, 0},
        {1, 0, 0},   {-1, 0, 0},  {d, d, d},   {d, d, -d},   {d, -d, d}, {d, -d, -d}, {-d, d, d},
        {-d, d, -d}, {-d, -d, d}, {-d, -d, -d},
    };
    PixelRect frame;
    getClientRectOnScreen(mainFrameWindow, &frame);
    // From the front, so that every button turns the view somewhere else first.
    for (int16_t button = 40; button <= 56; ++button) {
        SCOPED_TRACE(button);
        const double* want = toward[button - 40];
        // A view that already looks that way is first turned to the other side.
        for (int k = 0; k < 3; ++k) presetToward[k] = want[k];
        if (viewLooksAlongPreset()) {
            clickButton(button == 40 ? 41 : 40);
            ASSERT_FALSE(viewLooksAlongPreset());
        }
        PixelRect r = toolButtonRect(button);
        PixelRect onScreen;
        getWindowRect(viewButtonBar, &onScreen);
        ASSERT_LT(onScreen.top + r.bottom, frame.bottom) << "the button lies below the frame";
        ASSERT_TRUE(simulateClick(viewButtonBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        EXPECT_TRUE(pumpUntil(viewLooksAlongPreset, 5000));
        if (button == 49) saveScreenshot(mainFrameWindow, "view-bar-diagonal-111");
    }
}

// ---------------------------------------------------------------------------

namespace {

// The greenhouse edition with a model in its view; the palette starts withdrawn.
class GreenhousePalette : public ViewFixture {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        boxes = std::make_unique<AnsweredMessageBoxes>();
        {
            ClosedStartupProjectDialog closed;
            ViewFixture::SetUp();
        }
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(isGreenhouseVariant());
        const std::string path = modelPath("drawing.mtr");
        ASSERT_TRUE(readModelFile(path.c_str()));
        prepareShellForOpenedModel(path.c_str(), "drawing.mtr");
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(100);
    }
    void TearDown() override {
        trackballWindowSwitch = 0;
        ViewFixture::TearDown();
        boxes.reset();
        unsetenv("QUADRIVEL_VARIANT");
    }
    static void chooseVirtualTrackball() {
        bool korean = greenhouseKoreanTexts != 0;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "보기" : "View",
                                           korean ? "가상 트랙볼" : "Virtual Trackball"));
        pumpFor(100);
    }
    std::unique_ptr<AnsweredMessageBoxes> boxes;
};

}  // namespace

// View > "Virtual Trackball" shows the palette with both pads beside the frame, its
// bottom 23 pixels above the frame's (its right edge on the screen's when the frame
// reaches it) and checks the item; a drag on its zoom pad zooms the view by the ruler's
// ticks; choosing the item again withdraws the palette.
TEST_F(GreenhousePalette, VirtualTrackballShowsThePaletteBesideTheFrameAndWithdrawsIt) {
    ASSERT_NE(toolPaletteWindow, nullptr);
    EXPECT_FALSE(isWindowVisible(toolPaletteWindow));
    chooseVirtualTrackball();
    ASSERT_TRUE(isWindowVisible(toolPaletteWindow));
    EXPECT_TRUE(getMenuEntryState(menuHandles.view, 9) & menuEntryChecked);
    PixelRect frame, palette, screen;
    getWindowRect(mainFrameWindow, &frame);
    getWindowRect(toolPaletteWindow, &palette);
    getDisplayWorkArea(&screen);
    const int32_t width = palette.right - palette.left;
    const int32_t left = frame.right + width > screen.right ? screen.right - width : frame.right;
    EXPECT_EQ(palette.left, left);
    EXPECT_EQ(palette.bottom, frame.bottom - 23);
    EXPECT_TRUE(isWindowVisible(trackballPad));
    EXPECT_TRUE(isWindowVisible(zoomDialPad));
    saveScreenshot(mainFrameWindow, "greenhouse-trackball-palette");
    // The palette stands outside the frame: its own picture, cube over ruler.
    saveWindowImage(toolPaletteWindow, testArtifactPath("greenhouse-trackball-palette-pads.png").c_str());

    // From zoom 1, one tick (17 pixels) to the left is the ruler's next mark, 1.5.
    ViewState.zoom = 1.0;
    applyZoomFactor();
    redrawGraphicView(-1, true, false);
    pumpFor(50);
    PixelRect pad;
    getClientRect(zoomDialPad, &pad);
    const int32_t y = (pad.top + pad.bottom) / 2, x = pad.left + 60;
    simulateMousePress(zoomDialPad, x, y);
    for (int32_t to : {x - 5, x - 12, x - 17}) simulateMouseMove(zoomDialPad, to, y, simulatedLeft);
    simulateMouseRelease(zoomDialPad, x - 17, y);
    pumpFor(150);
    EXPECT_DOUBLE_EQ(ViewState.zoom, 1.5);

    chooseVirtualTrackball();
    EXPECT_FALSE(isWindowVisible(toolPaletteWindow));
    EXPECT_FALSE(getMenuEntryState(menuHandles.view, 9) & menuEntryChecked);
    // A moved frame leaves a withdrawn palette withdrawn.
    setWindowPosition(mainFrameWindow, frame.left + 10, frame.top);
    pumpFor(100);
    EXPECT_FALSE(isWindowVisible(toolPaletteWindow));
}

// View > "Full Screen Mode": the view fills the screen, the palette is withdrawn and
// the trackball item unchecked; chosen again the frame, the view and the palette come
// back where they were.
TEST_F(GreenhousePalette, FullScreenWithdrawsThePaletteAndBringsItBack) {
    chooseVirtualTrackball();
    ASSERT_TRUE(isWindowVisible(toolPaletteWindow));
    PixelRect frame, view, palette;
    getWindowRect(mainFrameWindow, &frame);
    getWindowRect(currentViewWindow, &view);
    getWindowRect(toolPaletteWindow, &palette);
    const bool korean = greenhouseKoreanTexts != 0;
    const char* menu = korean ? "보기" : "View";
    const char* item = korean ? "전체 화면 모드" : "Full Screen Mode";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item));
    pumpFor(150);
    EXPECT_EQ(greenhouseFullScreen, 1);
    EXPECT_TRUE(getMenuEntryState(menuHandles.view, 10) & menuEntryChecked);
    EXPECT_FALSE(getMenuEntryState(menuHandles.view, 9) & menuEntryChecked);
    EXPECT_FALSE(isWindowVisible(toolPaletteWindow));
    EXPECT_EQ(trackballWindowSwitch, 0);
    PixelRect full;
    getWindowRect(currentViewWindow, &full);
    EXPECT_EQ(full.right - full.left, toolState[wordScreenWidth]);
    EXPECT_EQ(full.bottom - full.top, toolState[wordScreenHeight]);
    saveScreenshot(mainFrameWindow, "greenhouse-full-screen");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, menu, item));
    pumpFor(150);
    EXPECT_EQ(greenhouseFullScreen, 0);
    EXPECT_FALSE(getMenuEntryState(menuHandles.view, 10) & menuEntryChecked);
    EXPECT_EQ(trackballWindowSwitch, 1);
    ASSERT_TRUE(isWindowVisible(toolPaletteWindow));
    PixelRect frameAfter, viewAfter, paletteAfter;
    getWindowRect(mainFrameWindow, &frameAfter);
    getWindowRect(currentViewWindow, &viewAfter);
    getWindowRect(toolPaletteWindow, &paletteAfter);
    for (auto [a, b] : {std::pair{frame, frameAfter}, std::pair{view, viewAfter}, std::pair{palette, paletteAfter}}) {
        EXPECT_EQ(b.left, a.left);
        EXPECT_EQ(b.top, a.top);
        EXPECT_EQ(b.right, a.right);
        EXPECT_EQ(b.bottom, a.bottom);
    }
}

namespace {

struct TransformCase {
    const char* name;
    const char* angles[3];
    const char* scale;
    double toward[3];   // the view's axis toward the viewer afterwards
    double zoom;
};
TransformCase transformCase;
struct TransformSeen {
    int opened = 0;
    PixelRect dialog{}, frame{};
    std::string title, apply, close, shownScale;
    bool openAfterApply = false;
    double zoomAfterApply = 0, towardAfterApply[3] = {};
};
TransformSeen transformSeen;

std::string dialogText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// Types the case's angles and scale, presses "Apply", reads the view, then "Close".
void answerViewTransform(WindowRef dialog, uint16_t number) {
    if (number != viewTransformTemplate) return;
    TransformSeen& seen = transformSeen;
    ++seen.opened;
    getWindowRect(dialog, &seen.dialog);
    getWindowRect(mainFrameWindow, &seen.frame);
    char title[256] = {};
    getWindowTitle(dialog, title, (int32_t)sizeof title);
    seen.title = title;
    seen.apply = dialogText(dialog, 1), seen.close = dialogText(dialog, 2);
    seen.shownScale = dialogText(dialog, 10);
    for (int16_t k = 0; k < 3; ++k) EXPECT_TRUE(typeIntoDialogItem(dialog, (int16_t)(7 + k), transformCase.angles[k]));
    EXPECT_TRUE(typeIntoDialogItem(dialog, 10, transformCase.scale));
    EXPECT_TRUE(pressDialogItem(dialog, 1));
    pumpFor(100);
    seen.openAfterApply = isWindowVisible(dialog);
    seen.zoomAfterApply = ViewState.mainScale / ViewState.baseScale;
    for (int j = 0; j < 3; ++j) seen.towardAfterApply[j] = ViewState.orientation[j][2];
    if (seen.opened == 1 && transformCase.zoom > 1) {
        saveScreenshot(mainFrameWindow, "greenhouse-view-transform");
        saveScreenshot(dialog, "greenhouse-view-transform-dialog");
    }
    EXPECT_TRUE(pressDialogItem(dialog, 2));
}

}  // namespace

// A right press on either pad of the greenhouse palette opens "View Transform." at the
// frame's bottom right, 23 pixels in; the typed angles turn the view on "Apply" (the
// diagonal and axis views by their closed-form directions) and the typed scale zooms it;
// a scale that is no number or not above zero leaves the zoom; "Close" ends the dialog.
TEST_F(GreenhousePalette, ARightPressOnAPadTransformsTheViewByTypedAnglesAndScale) {
    chooseVirtualTrackball();
    ASSERT_TRUE(isWindowVisible(toolPaletteWindow));
    const double d = 1 / std::sqrt(3.0);
    const TransformCase cases[] = {
        {"diagonal (1,1,1) at twice the size", {"45", "324.7", "330"}, "2", {d, d, d}, 2.0},
        {"from above, zoom kept for a scale of 0", {"90", "0", "0"}, "0", {0, 1, 0}, 1.0},
        // A scale that is no number is refused by Apply itself (the dialog tests show it).
        {"from the side, zoom kept for a blank scale", {"0", "90", "0"}, " ", {-1, 0, 0}, 1.0},
    };
    const bool korean = greenhouseKoreanTexts != 0;
    int pad = 0;
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        transformCase = c;
        transformSeen = TransformSeen{};
        ViewState.zoom = 1.0;
        applyZoomFactor();
        setModalDialogObserver(answerViewTransform);
        WindowRef on = pad++ % 2 ? zoomDialPad : trackballPad;
        PixelRect r;
        getClientRect(on, &r);
        simulateMousePress(on, (r.left + r.right) / 2, (r.top + r.bottom) / 2, simulatedRight);
        simulateMouseRelease(on, (r.left + r.right) / 2, (r.top + r.bottom) / 2, simulatedRight);
        pumpUntil([] { return transformSeen.opened > 0; }, 5000);
        pumpFor(100);
        setModalDialogObserver(nullptr);
        const TransformSeen& seen = transformSeen;
        ASSERT_EQ(seen.opened, 1);
        EXPECT_EQ(seen.dialog.right, seen.frame.right - 23);
        EXPECT_EQ(seen.dialog.bottom, seen.frame.bottom - 23);
        EXPECT_EQ(seen.title, korean ? "시계 변환" : "View Transform.");
        EXPECT_EQ(seen.apply, korean ? "적용" : "Apply");
        EXPECT_EQ(seen.close, korean ? "종료" : "Close");
        EXPECT_EQ(seen.shownScale, "1");
        EXPECT_TRUE(seen.openAfterApply) << "Apply keeps the dialog";
        EXPECT_DOUBLE_EQ(seen.zoomAfterApply, c.zoom);
        double cosine = 0;
        for (int j = 0; j < 3; ++j) cosine += seen.towardAfterApply[j] * c.toward[j];
        EXPECT_GT(cosine, std::cos(0.1 * M_PI / 180)) << "the view looks along the case's direction";
    }
}
