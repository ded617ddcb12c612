// The redraw entry point chooses the renderer by kind, render style, display mode,
// the kept-picture options, layers and OpenGL; the Render menu sets what it reads; the
// smoothing groups and the depth cue follow their settings.
#include <gtest/gtest.h>

#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Sends redraws and Render menu commands through the running program and checks by name which
// renderer was reached. The redraw reports each choice to redrawRouteObserver, here recordRoute,
// which appends it to routes; a test clears the list, causes a redraw and looks at the front
// entry. The Smoothing tests further down work without the menu: they build small meshes in an
// empty model and call the grouping and depth cue functions directly. Both fixtures reset the
// global switches they touch in TearDown, as later tests start from them.
std::vector<std::string> routes;
void recordRoute(const char* renderer) { routes.push_back(renderer); }

// Runs on the drawing fixture with the route observer in place. The helpers at the end read the
// Render menu's own entries, so the checks cover what the user sees and not just the variables.
class RedrawDispatch : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Set only once the view is up, so redraws made while it starts are not recorded, and not
        // at all if the start failed or was skipped.
        redrawRouteObserver = recordRoute;
    }
    void TearDown() override {
        // Removed before the base class closes the view, so no redraw on the way down is recorded.
        redrawRouteObserver = nullptr;
        // The whole record is written back, not single fields, so a test may switch off any
        // kept-picture option without restoring it.
        DisplayOptions = DisplayOptionsRecord{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};
        renderStyle = styleWireframe;
        depthCuedOn = translucentOn = layerFilterOn = 0;
        ViewFixture::TearDown();
    }
    // The first renderer the redraw chose. A view change comes after the view's snapshot is
    // taken, as the pan, the zoom and the turn take it; without one it draws in full.
    static std::string firstRoute(int16_t kind, bool rebuild) {
        // Taken before the list is cleared, so anything the snapshot might record does not count
        // as the redraw's choice.
        if (kind == 2 || kind == 3) snapshotMainViewImage(false);
        routes.clear();
        redrawGraphicView(kind, false, rebuild);
        // A redraw may report more than one renderer; the first is the choice made at the entry.
        // An empty answer means none was reported and fails the comparison with a readable
        // message.
        return routes.empty() ? "" : routes.front();
    }
    // Positions count from 1 down the menu and the entries from 0. They do not follow the command
    // numbers: command 405 is position 5, but 411 is position 12 and 420 is position 23.
    static int32_t renderItemState(int16_t position) { return getMenuEntryState(menuHandles.render, position - 1); }
    static bool isChecked(int16_t position) { return (renderItemState(position) & menuEntryChecked) != 0; }
    // Either of the two states makes the item unavailable, so both are accepted.
    static bool isGreyed(int16_t position) {
        return (renderItemState(position) & (menuEntryGrayed | menuEntryDisabled)) != 0;
    }
};

TEST_F(RedrawDispatch, KindModeOptionsLayersAndOpenGlChooseTheRenderer) {
    // One row holds all the redraw reads. With kind 0 the style decides, with 2 and 3 the display
    // mode and OpenGL; -1 repeats the current picture and 10 enters the one in the mode.
    // Neighbouring rows often differ in one value: the shaded style gives "renderShadedView" when
    // kept and "redrawModelView" when not.
    struct Row {
        const char* name;
        int16_t kind, style, mode;
        bool openGl, layers, depthCue, shadedKept, rebuild;
        const char* renderer;
    } rows[] = {
        {"model by style: wireframe", 0, styleWireframe, 1, true, false, false, true, true, "redrawModelView"},
        {"depth cued wireframe", 0, styleWireframe, 1, false, false, true, true, true, "redrawDepthCuedModel"},
        {"shaded style", 0, styleShaded, 1, true, false, false, true, true, "renderShadedView"},
        {"shaded style not kept", 0, styleShaded, 1, true, false, false, false, true, "redrawModelView"},
        {"translucent style", 0, styleTranslucent, 1, true, false, false, true, true, "renderShadedView"},
        {"hidden lines through OpenGL", 0, styleHiddenRemoved, 1, true, false, false, true, true,
         "renderModelWithOpenGl(1)"},
        {"hidden lines with layers", 0, styleHiddenRemoved, 1, true, true, false, true, true, "redrawModelHiddenLine"},
        {"hidden lines without OpenGL", 0, styleHiddenRemoved, 1, false, false, false, true, true,
         "redrawModelHiddenLine"},
        {"hidden with back", 0, styleHiddenWithBack, 1, true, false, false, true, true, "renderModelWithOpenGl(0)"},
        {"outline without OpenGL", 0, styleOutline, 1, false, false, false, true, true, "redrawModelFacePass"},
        {"broken mesh", 0, styleBrokenMesh, 1, true, false, false, true, true, "redrawBrokenMeshView"},
        {"view change, shaded, OpenGL", 2, styleWireframe, 2, true, false, false, true, false, "renderViewWithOpenGl"},
        {"view change, shaded, no OpenGL", 3, styleWireframe, 2, false, false, false, true, false,
         "redrawResultViewFromSnapshot"},
        {"view change, wireframe", 2, styleWireframe, 1, true, false, false, true, false, "redrawModelView"},
        // The pictures OpenGL does not draw stretch their image in either engine.
        {"view change, mode 5, OpenGL", 2, styleWireframe, 5, true, false, false, true, false,
         "redrawResultViewFromSnapshot"},
        {"view change, iso-surfaces, OpenGL", 3, styleWireframe, 7, true, false, false, true, false,
         "redrawResultViewFromSnapshot"},
        {"view change, vectors, OpenGL", 2, styleWireframe, 10, true, false, false, true, false,
         "redrawResultViewFromSnapshot"},
        {"view change, broken mesh, OpenGL", 2, styleBrokenMesh, 12, true, false, false, true, false,
         "redrawResultViewFromSnapshot"},
        {"view change, outline, OpenGL", 2, styleOutline, 11, true, false, false, true, false, "renderViewWithOpenGl"},
        {"current shaded, rebuilt", -1, styleShaded, 2, true, false, false, true, true, "renderShadedView"},
        {"current shaded, kept", -1, styleShaded, 2, true, false, false, true, false, "rerenderShadedView"},
        {"current hidden by style", -1, styleHiddenRemoved, 6, true, false, false, true, false,
         "renderModelWithOpenGl(1)"},
        {"current hidden, back style", -1, styleHiddenWithBack, 6, true, false, false, true, false,
         "renderModelWithOpenGl(0)"},
        {"entered outline", 10, styleWireframe, 11, true, false, false, true, true, "renderModelWithOpenGl(4)"},
        {"entered shaded without the option", 10, styleWireframe, 2, true, false, false, false, true,
         "redrawModelView"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Style, mode and OpenGL are set by every row before its redraw. The rows end with OpenGL
        // on, the state in which the other tests expect to find it.
        renderStyle = r.style;
        DisplayMode = r.mode;
        openGlOn = r.openGl;
        layerFilterOn = r.layers;
        depthCuedOn = r.depthCue;
        DisplayOptions.shadedImageKept = r.shadedKept;
        // A mismatch does not end the loop, so one run shows every row that went wrong, each under
        // its name.
        EXPECT_EQ(firstRoute(r.kind, r.rebuild), r.renderer);
        // Put back after each row, so that these switches are at their usual values when the loop
        // ends as well.
        layerFilterOn = depthCuedOn = 0;
        DisplayOptions.shadedImageKept = 1;
    }
}

TEST_F(RedrawDispatch, LargeModelsRedrawFromTheSnapshotWhileTheViewTurns) {
    DisplayMode = 9;
    // Adds nodes up to exactly 10000, the count at which the snapshot is used. Their x follows the
    // node count, 5.0 for the node added at 5000, so no two of the added ones coincide.
    while (modelTables.nodeCount < 10000) {
        double at[3] = {modelTables.nodeCount * 1e-3, 20, 0};
        addNodeAt(at);
    }
    EXPECT_EQ(firstRoute(2, false), "redrawResultViewFromSnapshot");
    Node* last = modelTables.nodeTable[modelTables.nodeCount - 1];
    // Lowers the count to 9999 without touching the node itself, which puts the model just under
    // the limit; the count is raised again below so the node is not lost to the table.
    modelTables.nodeCount--;
    // Set again so that both redraws start from the same mode and differ in the node count alone.
    DisplayMode = 9;
    EXPECT_EQ(firstRoute(2, false), "redrawModelView");
    modelTables.nodeCount++;
    (void)last;
}

TEST_F(RedrawDispatch, TheTranslucentImageLeavesTheContouringAlgorithmAsItFoundIt) {
    // A value other than the 0 written at the end, so that a redraw which cleared the word would
    // be noticed.
    toolState[wordPreviewOption] = 2;
    renderStyle = styleTranslucent;
    redrawGraphicView(0, false, true);
    EXPECT_EQ(toolState[wordPreviewOption], 2);
    toolState[wordPreviewOption] = 0;
}

// The printing command owns the page the pass draws on: the pass neither clears nor
// copies, and the view image stays as it was.
TEST_F(RedrawDispatch, PrintingDrawsOnThePageAndLeavesTheViewImage) {
    // A full redraw first, so the picture kept for comparison is fresh and a later difference can
    // only come from the passes onto the page.
    redrawGraphicView(0, true, true);
    Picture before = Picture::of(ViewCanvas.dc);
    // Both targets other than the canvas are tried; the cast gives the list a single element type.
    for (int16_t target : {outputToPrinter, (int16_t)2}) {
        OffscreenImage page = {nullptr, nullptr, nullptr};
        // The page is as large as the view picture. The corners are inclusive, hence width and
        // height less one.
        ASSERT_TRUE(createOffscreenImage(&page, nullptr, 0, 0, before.width() - 1, before.height() - 1));
        setCurrentDrawingDc(page.dc);
        // The target is switched for the one redraw only and is back on the canvas before anything
        // is checked.
        OutputTarget = target;
        redrawGraphicView(0, true, true);
        OutputTarget = outputToCanvas;
        EXPECT_EQ(Picture::of(ViewCanvas.dc).pixels(), before.pixels()) << target;
        // An unchanged view would also result from a pass that drew nothing, so the page has to
        // show something that is not white.
        EXPECT_GT(Picture::of(page.dc).pixelsFarFrom(Picture(), rgbColor(255, 255, 255)), 0) << target;
        deleteOffscreenImage(&page);
    }
}

// The style is what later redraws go by, the display mode what is shown now. A kept picture
// changes both; one that is not kept changes the mode alone.
TEST_F(RedrawDispatch, RenderStylesSetTheirChecksUnlessTheirPictureIsNotKept) {
    sendMessage(mainFrameWindow, msgCommand, 405, 0);   // Shaded Image
    EXPECT_EQ(renderStyle, styleShaded);
    EXPECT_EQ(DisplayMode, displayShaded);
    EXPECT_TRUE(isChecked(5));
    EXPECT_FALSE(isChecked(1));
    sendMessage(mainFrameWindow, msgCommand, 401, 0);   // Wireframe
    EXPECT_EQ(renderStyle, styleWireframe);
    EXPECT_EQ(DisplayMode, displayWireframe);
    EXPECT_TRUE(isChecked(1));
    EXPECT_FALSE(isChecked(5));

    // Not kept: the picture is drawn once, the style and the checks stay.
    DisplayOptions.shadedImageKept = 0;
    sendMessage(mainFrameWindow, msgCommand, 405, 0);
    EXPECT_EQ(DisplayMode, displayShaded);
    EXPECT_EQ(renderStyle, styleWireframe);
    EXPECT_TRUE(isChecked(1));
    // The shaded picture is on screen, but the style is still wireframe, so the next redraw by
    // style goes back to the plain model.
    routes.clear();
    redrawGraphicView(0, false, true);
    EXPECT_EQ(routes.front(), "redrawModelView");
}

// "Shadow" turns the software renderer's shadows on and off with its check mark; the
// picture's style stays as it was.
TEST_F(RedrawDispatch, ShadowTurnsOnAndOffWithItsCheckMark) {
    AnsweredMessageBoxes boxes;
    const uint8_t kept = shadowShown;
    // Starts from off whatever the setting was, so the first command must turn the shadows on and
    // the second off.
    shadowShown = 0;
    sendMessage(mainFrameWindow, msgCommand, 412, 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(shadowShown, 1);
    EXPECT_TRUE(isChecked(13));
    sendMessage(mainFrameWindow, msgCommand, 412, 0);
    EXPECT_EQ(shadowShown, 0);
    EXPECT_FALSE(isChecked(13));
    EXPECT_EQ(renderStyle, styleWireframe);
    EXPECT_EQ(DisplayMode, displayWireframe);
    shadowShown = kept;
}

TEST_F(RedrawDispatch, OpenGlOffOffersTheDepthCueAndTheSoftwareShadedImage) {
    AnsweredMessageBoxes boxes;
    // With OpenGL on, the depth cue is not offered; this is the state the test starts from and
    // returns to.
    EXPECT_TRUE(isGreyed(12));
    sendMessage(mainFrameWindow, msgCommand, 420, 0);   // Use OpenGL: off
    EXPECT_EQ(openGlOn, 0);
    EXPECT_FALSE(isChecked(23));
    EXPECT_FALSE(isGreyed(12));
    EXPECT_FALSE(isGreyed(13)) << "the shadows are the software renderer's";
    routes.clear();
    sendMessage(mainFrameWindow, msgCommand, 405, 0);   // Shaded Image, by the software renderer
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(renderStyle, styleShaded);
    EXPECT_EQ(DisplayMode, displayShaded);
    sendMessage(mainFrameWindow, msgCommand, 401, 0);   // Wireframe

    // Cleared so that the front entry belongs to the depth cue command and not to the wireframe
    // redraw before it.
    routes.clear();
    sendMessage(mainFrameWindow, msgCommand, 411, 0);   // Depth Cued
    EXPECT_EQ(depthCuedOn, 1);
    EXPECT_TRUE(isChecked(12));
    // Stops here if nothing was recorded, since front() on an empty vector is undefined.
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes.front(), "redrawDepthCuedModel");
    Picture cued = capture("depth-cued-wireframe.png");
    EXPECT_GT(cued.pixelsFarFrom(Picture(), rgbColor(255, 255, 255)), 0);

    // Not kept: one depth-cued picture and the item unchecked again.
    sendMessage(mainFrameWindow, msgCommand, 411, 0);
    DisplayOptions.depthCuedImageKept = 0;
    routes.clear();
    sendMessage(mainFrameWindow, msgCommand, 411, 0);
    EXPECT_EQ(routes.front(), "redrawDepthCuedModel");
    EXPECT_EQ(depthCuedOn, 0);
    EXPECT_FALSE(isChecked(12));
    // TearDown does not touch openGlOn, so the test turns it back on itself.
    sendMessage(mainFrameWindow, msgCommand, 420, 0);   // Use OpenGL: on again
    EXPECT_EQ(openGlOn, 1);
    EXPECT_TRUE(isGreyed(12));
}

TEST_F(RedrawDispatch, TheShadingOptionsTakeEffectAtOnceAndCancelKeepsThem) {
    // Static, so that the observer, a lambda without captures, can read them; they are set anew
    // before each opening.
    static int16_t pressed;
    static int16_t ending;
    // The ending button comes last because it closes the dialog. The choices before it are the
    // same in both runs except for the first.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != shadingOptionsDialog) return;
        clickDialogButton(getDialogItem(dialog, pressed));
        clickDialogButton(getDialogItem(dialog, 13));    // Bright gray
        clickDialogButton(getDialogItem(dialog, 18));    // 15 degrees
        clickDialogButton(getDialogItem(dialog, ending));
    });
    // Starts from 0 so that the click on Bright gray shows as a change to 1.
    shadingGray = 0;
    pressed = 5;    // Mesh image in white color
    ending = 2;     // Cancel
    sendMessage(mainFrameWindow, msgCommand, 406, 0);
    // The three choices hold although the dialog was cancelled: they are stored as the buttons are
    // pressed, and Cancel only leaves out the drawing.
    EXPECT_EQ(toolState[wordRenderKind], 2);
    EXPECT_EQ(shadingGray, 1);
    EXPECT_EQ(smoothingAngleChoice, 1);
    EXPECT_EQ(renderStyle, styleWireframe);   // cancelled: nothing drawn
    pressed = 11;   // Outline image in brighter color
    ending = 1;     // O.K.
    sendMessage(mainFrameWindow, msgCommand, 406, 0);
    EXPECT_EQ(toolState[wordRenderKind], 7);
    // O.K. goes on to draw, which makes the shaded image the current style and mode.
    EXPECT_EQ(renderStyle, styleShaded);
    EXPECT_EQ(DisplayMode, displayShaded);
    setModalDialogObserver(nullptr);
    toolState[wordRenderKind] = 5;
    smoothingAngleChoice = 0;
}

// ---- Smoothing groups and depth cue

class Smoothing : public EmptyModel {
protected:
    void TearDown() override {
        smoothAcrossSurfaces = 1;
        smoothingAngleChoice = 0;
        depthCuedOn = 0;
        antiAliasMagnification = 1;
        EmptyModel::TearDown();
    }
    // Two unit squares sharing the edge x = 0; the second turned by the angle about it.
    // flip reverses the second square's node order.
    void twoSurfacesAt(double degrees, bool flip) {
        PropertySet* set = propertySet(0);
        double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        Node* a = node(0, 0, 0);
        Node* b = node(0, 1, 0);
        Node* p = node(-1, 1, 0);
        Node* q = node(-1, 0, 0);
        Node* r = node(c, 1, s);
        Node* t = node(c, 0, s);
        surfaceWith({element({a, b, p, q}, set)});
        surfaceWith({flip ? element({a, b, r, t}, set) : element({a, t, r, b}, set)});
    }
    // Each surface has a single element, so that element's group stands for the surface.
    int16_t groupOf(int32_t surface) { return modelTables.surfaceMeshTable[surface]->elements[0]->smoothingGroup; }
};

TEST_F(Smoothing, SurfacesMeetingAtTwelveDegreesMergeAtFifteenNotTen) {
    analysisSetup.CoordinateCount = 3;
    twoSurfacesAt(12, false);
    // Choices 0, 1 and 2 allow 10, 15 and 20 degrees. The cosine of 12 degrees, 0.978, lies below
    // that of 10, 0.985, and above that of 15, 0.966, so the surfaces join from choice 1 on; with
    // smoothing across surfaces off they stay apart even at 20.
    const struct {
        uint8_t on;
        int16_t choice;
        bool merged;
    } rows[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 2, false}};
    for (const auto& r : rows) {
        smoothAcrossSurfaces = r.on;
        smoothingAngleChoice = r.choice;
        groupSurfacesForSmoothShading();
        EXPECT_EQ(groupOf(0), 0);
        // Joined surfaces share group 0; a surface that stays apart gets the next number, 1.
        EXPECT_EQ(groupOf(1), r.merged ? 0 : 1) << (int)r.on << "/" << r.choice;
    }
    // The last row left choice 2, whose cosine is held to five places. It is returned although
    // smoothing across surfaces is off in that row.
    EXPECT_DOUBLE_EQ(getSmoothingAngleCosine(), 0.93969);
}

TEST_F(Smoothing, AReversedNeighbourStillMerges) {
    analysisSetup.CoordinateCount = 3;
    twoSurfacesAt(12, true);
    // At 15 degrees the 12 degree pair joins when unflipped, so this tests the node order alone:
    // opposite normals must count as the same slope.
    smoothingAngleChoice = 1;
    groupSurfacesForSmoothShading();
    EXPECT_EQ(groupOf(1), 0);
}

TEST_F(Smoothing, TheDepthCueRunsFromNothingNearestToSevenTenthsFarthest) {
    PropertySet* set = propertySet(0);
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0)};
    SurfaceMesh* surface = surfaceWith({element({n[0], n[1], n[2], n[3]}, set)});
    // Two opposite edges touch all four corners, so the four depths set below can all be reached
    // through the edges.
    surface->edgeCount = 2;
    surface->edges = allocateArray<SurfaceEdge*>(2);
    surface->edges[0] = createSurfaceEdgeRecord(n[0], n[1]);
    surface->edges[1] = createSurfaceEdgeRecord(n[2], n[3]);
    depthCuedOn = 1;
    updateDepthCueRange(false);
    // All corners are at one depth, so the range is zero; the factor must then be 0 and not the
    // result of a division by zero.
    EXPECT_EQ(depthCueRange.difference, 0);
    EXPECT_EQ(computeDepthCueFactor(5), 0);
    const double depths[4] = {-40, -10, 20, 35};
    for (int i = 0; i < 4; ++i) n[i]->screenCoordinates[2] = depths[i];
    // The range is kept between calls, so it has to be computed again once the depths have
    // changed.
    updateDepthCueRange(false);
    EXPECT_DOUBLE_EQ(computeDepthCueFactor(35), 0.0);
    EXPECT_DOUBLE_EQ(computeDepthCueFactor(-40), 0.7);
    // The nearest depth is 35 and the farthest -40, a range of 75. Depth -2.5 lies 37.5 behind the
    // nearest, half the range, which gives half of 0.7.
    EXPECT_DOUBLE_EQ(computeDepthCueFactor(-2.5), 0.35);
    // Anti-aliased frames are drawn four times larger: their depths are divided back.
    antiAliasMagnification = 4;
    // 140 divided by 4 is 35, the nearest depth, hence 0.
    EXPECT_DOUBLE_EQ(computeDepthCueFactor(140), 0.0);
    depthCuedOn = 0;
    // With the cue off the factor is 0 at any depth; at this magnification -40 stands for -10,
    // which would give 0.42 if it were on.
    EXPECT_EQ(computeDepthCueFactor(-40), 0);
}

}  // namespace
