// The layer palette of the tool bar as a user works it: the "Model Layer" box opens it,
// "New" adds a layer that new curves go to, the rows pick the current layer and switch a
// layer shown, dimmed or hidden, and the view draws only what the layers let through.
#include <gtest/gtest.h>

#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/model_layers.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "shell/layer_palette.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <filesystem>
#include <string>

namespace {

ColorRef curveColour = 0;

void clickPaletteButton(int16_t command) {
    PixelRect r;
    ASSERT_TRUE(getToolBarButtonRect(layerPaletteButtons, command, &r));
    simulateClick(layerPaletteButtons, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(80);
}

void clickWindow(WindowRef window) {
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(isWindowVisible(window));
    simulateClick(window, 5, 5);
    pumpFor(80);
}

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
}

// Points of the segment's middle part (its ends share points with other curves) that
// have a pixel of the curves' colour next to them; the grid lines under them are grey.
int32_t inkAlongIn(const Picture& picture, ColorRef colour, double x0, double y0, double x1, double y1) {
    int32_t ink = 0;
    for (int i = 2; i <= 8; ++i) {
        double t = i / 10.0;
        PixelPoint p = pixelOfModelPoint(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
        ink += picture.near(p.x, p.y, 1, colour);
    }
    return ink;
}
// The ink of the curve through the point: drivers may put a line exactly on a pixel
// boundary to either side, so the pixel itself may be background.
ColorRef inkNear(const Picture& picture, PixelPoint p) {
    const ColorRef background = picture.at(p.x, p.y - 8);
    for (int32_t dy : {0, 1, -1})
        for (int32_t dx : {0, 1, -1})
            if (picture.at(p.x + dx, p.y + dy) != background) return picture.at(p.x + dx, p.y + dy);
    return picture.at(p.x, p.y);
}
int32_t inkAlong(const Picture& picture, double x0, double y0, double x1, double y1) {
    return inkAlongIn(picture, curveColour, x0, y0, x1, y1);
}

class LayerPalette : public GridPicksView {};

}  // namespace

TEST_F(LayerPalette, NewCurvesGoToTheCurrentLayerAndAHiddenLayerIsNotDrawn) {
    ASSERT_NE(layerSwitchBox, nullptr);
    EXPECT_FALSE(isWindowVisible(layerPaletteWindow));
    EXPECT_FALSE(isWindowVisible(hideDimmedBox));

    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    Curve* base = modelTables.curveTable[0];
    EXPECT_EQ(base->layer, objectLayerTable[0]);

    // The box opens the palette with the base layer's row alone.
    clickWindow(layerSwitchBox);
    EXPECT_EQ(layerState.layersShown, 1);
    EXPECT_TRUE(isWindowVisible(layerPaletteWindow));
    EXPECT_TRUE(isWindowVisible(hideDimmedBox));
    EXPECT_TRUE(isWindowVisible(layerPaletteItem(layerCommandNumber)));
    EXPECT_FALSE(isWindowVisible(layerPaletteItem(layerCommandNumber + 1)));

    clickPaletteButton(layerCommandNew);
    ASSERT_EQ(objectLayerCount, 2);
    ObjectLayer* second = objectLayerTable[1];
    EXPECT_EQ(layerState.currentLayer, second);
    EXPECT_TRUE(isWindowVisible(layerPaletteItem(layerCommandShown + 1)));

    // Still the line tool: a second click on its button would open its options.
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    int32_t before = modelTables.curveCount;
    clickNear(0, 2);
    clickNear(4, 2);
    ASSERT_GT(modelTables.curveCount, before);
    for (int32_t i = before; i < modelTables.curveCount; ++i) EXPECT_EQ(modelTables.curveTable[i]->layer, second);
    EXPECT_EQ(base->layer, objectLayerTable[0]);

    Picture shown = capture("layer-palette-both-shown");
    PixelPoint middle = pixelOfModelPoint(2, 0);
    curveColour = inkNear(shown, middle);
    EXPECT_EQ(inkAlong(shown, 0, 0, 4, 0), 7);
    EXPECT_EQ(inkAlong(shown, 0, 2, 4, 2), 7);
    EXPECT_EQ(inkAlong(shown, 0, 1, 4, 1), 0);   // a grid line is not taken for a curve
    EXPECT_GT(inkAlong(shown, 0, 0, 4, 0), 0);
    EXPECT_GT(inkAlong(shown, 0, 2, 4, 2), 0);

    clickWindow(layerPaletteItem(layerCommandShown + 1));
    EXPECT_EQ(second->state, layerHidden);
    Picture hidden = capture("layer-palette-second-hidden");
    EXPECT_EQ(inkAlong(hidden, 0, 2, 4, 2), 0);
    EXPECT_GT(inkAlong(hidden, 0, 0, 4, 0), 0);

    // Dimmed layers are drawn in the dimmed pen (the next test) until "Hide Dimmed" is ticked.
    clickWindow(layerPaletteItem(layerCommandDimmed + 1));
    EXPECT_EQ(second->state, layerDimmed);
    EXPECT_EQ(inkAlong(capture("layer-palette-second-dimmed"), 0, 2, 4, 2), 0);
    clickWindow(hideDimmedBox);
    EXPECT_EQ(layerState.hideDimmed, 1);
    saveWindowImage(toolBarWindow, testArtifactPath("layer-palette-bar").c_str());
    EXPECT_EQ(inkAlong(capture("layer-palette-dimmed-hidden"), 0, 2, 4, 2), 0);

    // The marker of row 1 makes the base layer current; the base layer's own switch
    // hides its line.
    clickWindow(layerPaletteItem(layerCommandMarker));
    EXPECT_EQ(layerState.currentLayer, objectLayerTable[0]);
    clickWindow(layerPaletteItem(layerCommandShown));
    EXPECT_EQ(inkAlong(capture("layer-palette-base-hidden"), 0, 0, 4, 0), 0);

    // The palette closed, the layers no longer filter the view.
    clickWindow(layerSwitchBox);
    EXPECT_FALSE(isWindowVisible(layerPaletteWindow));
    Picture off = capture("layer-palette-off");
    EXPECT_GT(inkAlong(off, 0, 0, 4, 0), 0);
    EXPECT_GT(inkAlong(off, 0, 2, 4, 2), 0);
}

// The model file keeps the layers' states and each curve's layer: a hidden layer saved
// with Save As is hidden again after Open, once the palette is switched on.
TEST_F(LayerPalette, SavedLayersComeBackWithTheirStatesAndCurves) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    clickWindow(layerSwitchBox);
    clickPaletteButton(layerCommandNew);
    clickPaletteButton(layerCommandNew);
    ASSERT_EQ(objectLayerCount, 3);
    clickWindow(layerPaletteItem(layerCommandNumber + 1));   // layer 2 current
    ASSERT_EQ(layerState.currentLayer, objectLayerTable[1]);
    clickNear(0, 2);
    clickNear(4, 2);
    ASSERT_EQ(modelTables.curveCount, 2);
    clickWindow(layerPaletteItem(layerCommandShown + 1));    // hidden
    clickWindow(layerPaletteItem(layerCommandDimmed + 2));   // layer 3 dimmed
    ASSERT_EQ(objectLayerTable[1]->state, layerHidden);

    const std::string path = testSettingsFolder() + "/layers.mtr";
    std::filesystem::remove(path);
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    ASSERT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(objectLayerCount, 1);
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return currentViewWindow != nullptr; }, 5000);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(objectLayerCount, 3);
    EXPECT_EQ(objectLayerTable[0]->state, layerShown);
    EXPECT_EQ(objectLayerTable[1]->state, layerHidden);
    EXPECT_EQ(objectLayerTable[2]->state, layerDimmed);
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];
    EXPECT_EQ(first->layer, objectLayerTable[0]);
    EXPECT_EQ(second->layer, objectLayerTable[1]);
    // The layer display starts off, as in every model opened.
    EXPECT_EQ(layerState.layersShown, 0);
    EXPECT_FALSE(isWindowVisible(layerPaletteWindow));
    clickWindow(layerSwitchBox);
    EXPECT_TRUE(isWindowVisible(layerPaletteItem(layerCommandShown + 2)));
    EXPECT_FALSE(isWindowVisible(layerPaletteItem(layerCommandShown + 3)));
    Picture picture = capture("layer-palette-reopened");
    PixelPoint middle = pixelOfModelPoint(2, 0);
    curveColour = inkNear(picture, middle);
    EXPECT_EQ(inkAlong(picture, 0, 0, 4, 0), 7);
    EXPECT_EQ(inkAlong(picture, 0, 2, 4, 2), 0);
}

// A dimmed layer's curves come out in the dimmed pen (silver on a light background, dark
// grey on a dark one) under the shown layers' curves in the foreground colour, in the
// window-system drawing and in the OpenGL wireframe alike.
TEST_F(LayerPalette, ADimmedLayerIsDrawnInTheDimmedPenAndComesBackWhenShown) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    clickWindow(layerSwitchBox);
    clickPaletteButton(layerCommandNew);
    clickNear(0, 2);
    clickNear(4, 2);
    ASSERT_EQ(modelTables.curveCount, 2);
    // The grid's lines are silver too: off, so that only the curves carry that colour.
    clickToolBarButton(31);
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    ObjectLayer* second = objectLayerTable[1];
    const ColorRef dim = isLightBackground() ? rgbColor(191, 191, 191) : rgbColor(63, 63, 63);

    for (bool openGl : {false, true}) {
        SCOPED_TRACE(openGl ? "OpenGL" : "window system");
        const std::string tag = openGl ? "-opengl" : "";
        if (openGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
            if (!isOpenGlDrawing()) GTEST_SKIP() << "no OpenGL on this display";
        }
        redrawGraphicView(0, false, true);
        pumpFor(50);
        Picture shown = capture("layer-dim-shown" + tag);
        PixelPoint middle = pixelOfModelPoint(2, 0);
        curveColour = inkNear(shown, middle);
        ASSERT_NE(curveColour, dim);
        EXPECT_EQ(inkAlong(shown, 0, 2, 4, 2), 7);
        EXPECT_EQ(inkAlongIn(shown, dim, 0, 2, 4, 2), 0);

        clickWindow(layerPaletteItem(layerCommandDimmed + 1));
        ASSERT_EQ(second->state, layerDimmed);
        Picture dimmed = capture("layer-dim-dimmed" + tag);
        EXPECT_EQ(inkAlongIn(dimmed, dim, 0, 2, 4, 2), 7);
        EXPECT_EQ(inkAlong(dimmed, 0, 2, 4, 2), 0);
        EXPECT_EQ(inkAlong(dimmed, 0, 0, 4, 0), 7);              // the base layer as before
        EXPECT_EQ(inkAlongIn(dimmed, dim, 0, 0, 4, 0), 0);

        clickWindow(hideDimmedBox);
        ASSERT_EQ(layerState.hideDimmed, 1);
        Picture gone = capture("layer-dim-hide-dimmed" + tag);
        EXPECT_EQ(inkAlongIn(gone, dim, 0, 2, 4, 2), 0);
        EXPECT_EQ(inkAlong(gone, 0, 2, 4, 2), 0);
        EXPECT_EQ(inkAlong(gone, 0, 0, 4, 0), 7);
        clickWindow(hideDimmedBox);
        ASSERT_EQ(layerState.hideDimmed, 0);

        // Dimmed again becomes hidden, and the shown mark brings the normal pen back.
        clickWindow(layerPaletteItem(layerCommandDimmed + 1));
        clickWindow(layerPaletteItem(layerCommandShown + 1));
        ASSERT_EQ(second->state, layerShown);
        Picture back = capture("layer-dim-back" + tag);
        EXPECT_EQ(inkAlong(back, 0, 2, 4, 2), 7);
        EXPECT_EQ(inkAlongIn(back, dim, 0, 2, 4, 2), 0);
        EXPECT_EQ(layerState.layerPassMode, 2);

        if (openGl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(30);
        }
    }
}

// "Hidden Removed" draws each layer pass with its own faces: the dimmed layer's line in the
// dimmed pen, the shown layer's in the foreground colour, and "Hide Dimmed" drops it.
TEST_F(LayerPalette, HiddenLinesDrawADimmedLayerInTheDimmedPen) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0);
    clickNear(4, 0);
    clickWindow(layerSwitchBox);
    clickPaletteButton(layerCommandNew);
    clickNear(0, 2);
    clickNear(4, 2);
    ASSERT_EQ(modelTables.curveCount, 2);
    clickToolBarButton(31);   // the silver grid off
    ASSERT_EQ(gridPlanes.planeShown[0], 0);
    const ColorRef dim = isLightBackground() ? rgbColor(191, 191, 191) : rgbColor(63, 63, 63);
    clickWindow(layerPaletteItem(layerCommandDimmed + 1));
    ASSERT_EQ(objectLayerTable[1]->state, layerDimmed);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    Picture hidden = capture("layer-dim-hidden-lines");
    PixelPoint middle = pixelOfModelPoint(2, 0);
    curveColour = inkNear(hidden, middle);
    ASSERT_NE(curveColour, dim);
    EXPECT_EQ(inkAlong(hidden, 0, 0, 4, 0), 7);
    EXPECT_EQ(inkAlongIn(hidden, dim, 0, 2, 4, 2), 7);
    EXPECT_EQ(inkAlong(hidden, 0, 2, 4, 2), 0);

    clickWindow(hideDimmedBox);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    Picture gone = capture("layer-dim-hidden-lines-hide-dimmed");
    EXPECT_EQ(inkAlongIn(gone, dim, 0, 2, 4, 2), 0);
    EXPECT_EQ(inkAlong(gone, 0, 0, 4, 0), 7);
}
