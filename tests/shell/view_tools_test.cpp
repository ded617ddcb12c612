// What the user does in the view and its menus with the selection tools: window
// drags, the View menu's toggles and numbers, number steps with the arrow keys,
// the analysis menus of the model, the object list view and its reservation
// lists, and the dialogs whose owners are not there yet.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "graphics/views/camera_view.h"
#include "graphics/views/drawing_grid.h"
#include "attributes/windows/assignment_panels.h"
#include "graphics/views/hover_feedback.h"
#include "geometry/geometry_kernel.h"
#include "geometry/usage_marks.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_list_panel.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/cursors.h"
#include "platform/input_simulation.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "platform/rubber_bands.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/custom_views.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_catalogue.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/object_list_window.h"
#include "shell/object_numbers.h"
#include "shell/pointer_polling.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "shell/view_menu.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/view_input.h"
#include "tests/support/user_input.h"
#include "tests/support/file_size_limit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ViewTools : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ViewFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openGlOn = 0;
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    void TearDown() override {
        analysisSettings = saved_;
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
    static void chooseTool(int16_t tool) {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)tool, 0);
        pumpFor(40);
    }
    AnalysisSettings saved_ = analysisSettings;
};

// The readable text of the View menu's numbers item, whichever it shows now.
std::string numbersItemText() {
    char text[64] = "";
    getMenuEntryText(menuUnderBarEntry(mainFrameWindow, "View"), 11, text, sizeof text);
    return readableMenuText(text);
}

// Answers the next modal dialog with the button of that number.
uint16_t answerButton = itemCancel;
void pressAnswer(WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, answerButton)); }

}  // namespace

TEST_F(ViewTools, WindowDragsMakeRectanglesOnlyFromSixPixelsAndTellTheirDirection) {
    chooseTool(toolSelectNode);
    // The band is drawn and taken off again: the picture is as it was.
    Picture before = windowPicture(currentViewWindow);
    dragInView({{8, 8}, {20, 20}, {30, 26}});
    EXPECT_EQ(rubberBandDirection, windowModeInside);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());
    dragInView({{300, 300}, {303, 303}, {305, 305}});
    EXPECT_EQ(rubberBandDirection, windowModeNone);
    dragInView({{300, 300}, {303, 300}, {306, 300}});
    EXPECT_EQ(rubberBandDirection, windowModeInside);
    EXPECT_EQ(selectionRect.bottom - selectionRect.top, 0);
    EXPECT_EQ(selectionRect.right - selectionRect.left, 6);
    dragInView({{340, 330}, {320, 310}, {300, 300}});
    EXPECT_EQ(rubberBandDirection, windowModeCrossing);
    PixelRect upward = selectionRect;
    dragInView({{300, 300}, {320, 310}, {340, 330}});
    EXPECT_EQ(rubberBandDirection, windowModeInside);
    EXPECT_EQ(selectionRect.left, upward.left);
    EXPECT_EQ(selectionRect.top, upward.top);
    EXPECT_EQ(selectionRect.right, upward.right);
    EXPECT_EQ(selectionRect.bottom, upward.bottom);
}

TEST_F(ViewTools, ShutInvisibleNodeCancelledStaysOff) {
    answerButton = itemCancel;
    setModalDialogObserver(pressAnswer);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Shut Invisible Node"));
    pumpFor(80);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(DisplayFlags[flagShutInvisibleNodes], 0);
    EXPECT_EQ(menuItemState(mainFrameWindow, "View", "Shut Invisible Node") & menuEntryChecked, 0);

    answerButton = itemOk;
    setModalDialogObserver(pressAnswer);
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Shut Invisible Node"));
    pumpFor(80);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(DisplayFlags[flagShutInvisibleNodes], 1);
    clearShutInvisibleNodes();
}

TEST_F(ViewTools, MismatchingVolumeSurfacesAreToldAndOutlined) {
    ASSERT_GE(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* face = modelTables.surfaceMeshTable[0];
    ASSERT_GT(face->nodeCount, 1);
    // A volume of the first surface, holding that surface's nodes.
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->surfaceCount = 1;
    volume->surfaces = allocateArray<SurfaceMesh*>(2);
    volume->surfaces[0] = face;
    volume->nodeCount = face->nodeCount;
    volume->nodes = allocateArray<Node*>(face->nodeCount);
    for (int32_t n = 0; n < face->nodeCount; ++n) volume->nodes[n] = face->nodes[n];
    volume->visible = volume->shown = 1;
    appendVolumeMesh(volume);
    Picture before = windowPicture(currentViewWindow);

    struct Step {
        const char* name;
        void (*change)(VolumeMesh* volume);
        const char* notice;
        bool outlined;
    };
    for (const Step& step : std::vector<Step>{
             {"matching", [](VolumeMesh*) {}, "Mismatching volume surfaces not found.", false},
             // The volume's node list lacks the surface's last node.
             {"node missing", [](VolumeMesh* v) { --v->nodeCount; }, "Mismatching volume surfaces are hilited.", true},
             {"surface missing",
              [](VolumeMesh* v) {
                  v->surfaces[1] = nullptr;
                  v->surfaceCount = 2;
              },
              "Null volume surface exist", false},
         }) {
        step.change(volume);
        redrawGraphicView(0, true, true);
        pumpFor(40);
        AnsweredMessageBoxes boxes;
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Show Mismatching Volume Surface")) << step.name;
        pumpFor(60);
        ASSERT_EQ(boxes.boxes().size(), 1u) << step.name;
        EXPECT_EQ(boxes.boxes()[0].text, step.notice) << step.name;
        Picture after = windowPicture(currentViewWindow);
        EXPECT_EQ(after.pixels() != before.pixels(), step.outlined) << step.name;
        if (step.outlined) saveScreenshot(mainFrameWindow, "mismatching-volume-surface");
    }
    volume->surfaceCount = 1;
}

namespace {

// View > Hide Objects > the item at the position, as the user chooses it.
void chooseHideObjectsItem(int32_t position) {
    MenuRef view = menuUnderBarEntry(mainFrameWindow, "View");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, findSubmenuPosition(getWindowMenu(mainFrameWindow), view)));
    pumpFor(100);
    MenuRef hide = getBoundSubmenu(menuHideObjects);
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(chooseMenuEntry(hide, position - 1)) << position;
    pumpFor(100);
}

}  // namespace

TEST_F(ViewTools, HideObjectsHidesOnlyWhatHidingWasEnabledForAndNoneShowsAllAgain) {
    ASSERT_GE(modelTables.curveCount, 3);
    ASSERT_GE(modelTables.surfaceMeshCount, 1);
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    chooseTool(toolSelectSurfaceMesh);
    ASSERT_EQ(pickState.highlightKind, highlightSurfaceMeshes);
    auto visible = [](int32_t c) { return modelTables.curveTable[c]->displayFlags[5]; };

    Picture whole = windowPicture(currentViewWindow);
    // Without "Enable Hiding" the selected surface stays.
    surface->selected = 1;
    chooseHideObjectsItem(2);
    EXPECT_EQ(surface->visible, 1);
    chooseHideObjectsItem(13);
    EXPECT_EQ(surface->hideable, 1);
    chooseHideObjectsItem(2);
    EXPECT_EQ(surface->visible, 0);
    EXPECT_EQ(surface->selected, 0);
    // Its boundary curves are left for the picture; the picture lost the surface's mesh.
    EXPECT_NE(windowPicture(currentViewWindow).pixels(), whole.pixels());
    saveScreenshot(mainFrameWindow, "hide-selected-surface");

    // Reverse shows what is hidden and hides the other hideable ones: the surface comes back.
    chooseHideObjectsItem(4);
    EXPECT_EQ(surface->visible, 1);

    // Curves: the unselected hideable one goes, the selected ones stay.
    chooseTool(toolSelectCurve);
    int32_t free = -1;
    markCurvesInUse();
    for (int32_t c = 0; c < modelTables.curveCount && free < 0; ++c)
        if (!modelTables.curveTable[c]->inUse) free = c;
    ASSERT_GE(free, 0) << "the drawing has a curve that bounds no surface";
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 1;
    chooseHideObjectsItem(13);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = c == free ? 0 : 1;
    chooseHideObjectsItem(3);
    EXPECT_EQ(visible(free), 0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (c != free) {
            EXPECT_EQ(visible(c), 1) << c;
        }

    // None shows everything again.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selected = 0;
    chooseHideObjectsItem(1);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(visible(c), 1) << c;
    EXPECT_EQ(surface->visible, 1);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), whole.pixels());
}

TEST_F(ViewTools, TheExceptViewsLeaveOnlyTheAssignedElementsOfTheirKindAndASecondChoiceShowsAll) {
    ASSERT_GE(modelTables.surfaceMeshCount, 1);
    auto assignedCurve = [](const Curve* curve) {
        for (const Curve* s = curve; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (getPropertySetOfObject(s->lineElements[e])) return true;
        return false;
    };
    auto assignedSurface = [](const SurfaceMesh* surface) {
        return surface->elementCount > 0 && getPropertySetOfObject(surface->elements[0]) != nullptr;
    };
    MenuRef hide = getBoundSubmenu(menuHideObjects);
    // "Except Line Elements": surfaces go, and the curves without assigned elements.
    chooseHideObjectsItem(9);
    EXPECT_NE(getMenuEntryState(hide, 8) & menuEntryChecked, 0);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) EXPECT_EQ(modelTables.surfaceMeshTable[s]->visible, 0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        EXPECT_EQ(modelTables.curveTable[c]->displayFlags[5], assignedCurve(modelTables.curveTable[c]) ? 1 : 0) << c;
    saveScreenshot(mainFrameWindow, "except-line-elements");
    chooseHideObjectsItem(9);
    EXPECT_EQ(getMenuEntryState(hide, 8) & menuEntryChecked, 0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->displayFlags[5], 1) << c;
    // "Except Surface Elements": every curve goes, and the surfaces without a property set.
    chooseHideObjectsItem(11);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->displayFlags[5], 0) << c;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->visible, assignedSurface(modelTables.surfaceMeshTable[s]) ? 1 : 0);
    chooseHideObjectsItem(11);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) EXPECT_EQ(modelTables.surfaceMeshTable[s]->visible, 1);
}

TEST_F(ViewTools, CursorAidsGoOffAboveOneHundredThousandElementsAndComeBackBelow) {
    ASSERT_GT(modelTables.surfaceMeshCount, 0);
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    int32_t elements = mesh->elementCount;
    EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Show Object Tip", true));
    pumpFor(50);
    ASSERT_EQ(markObjectUnderCursor, 1);
    ASSERT_EQ(showObjectTip, 1);
    struct Step {
        int32_t total;
        bool suspend;
        uint8_t aidsOn;
    };
    int32_t others = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) others += modelTables.surfaceMeshTable[s]->elementCount;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) others += modelTables.volumeMeshTable[v]->elementCount;
    others -= elements;
    for (const Step& step : {Step{100000, true, 1}, Step{100001, true, 0}, Step{100000, false, 0},
                             Step{99999, false, 1}}) {
        mesh->elementCount = step.total - others;
        suspendCursorAidsForLargeModels(step.suspend);
        EXPECT_EQ(markObjectUnderCursor, step.aidsOn) << step.total;
        EXPECT_EQ(showObjectTip, step.aidsOn) << step.total;
    }
    mesh->elementCount = elements;
    EXPECT_NE(menuItemState(mainFrameWindow, "View", "Mark Object Under Cursor") & menuEntryChecked, 0);
}

// ---------------------------------------------------------------------------
// Hover feedback

namespace {

PixelPoint pixelOfNode(const Node* node) {
    int32_t w[2];
    projectPointToWindow(node->coordinates, w);
    return PixelPoint{w[0], w[1]};
}

// A node well inside the view that the node pick finds, with no other node within 15 pixels.
Node* loneNodeInView() {
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        PixelPoint p = pixelOfNode(modelTables.nodeTable[i]);
        if (p.x < 30 || p.y < 30 || p.x > client.right - 120 || p.y > client.bottom - 60) continue;
        bool alone = true;
        for (int32_t j = 0; j < modelTables.nodeCount && alone; ++j) {
            PixelPoint q = pixelOfNode(modelTables.nodeTable[j]);
            alone = j == i || std::abs(q.x - p.x) + std::abs(q.y - p.y) > 15;
        }
        if (alone && pickNodeAtPoint(p) == modelTables.nodeTable[i]) return modelTables.nodeTable[i];
    }
    return nullptr;
}

std::string valueFieldText() {
    char text[32] = "";
    getBarItemText(coordinateBarWindow(), firstValueField, text, sizeof text);
    return text;
}

}  // namespace

TEST(ObjectTips, NameTheObjectByToolFromOneWithTheElementsPropertySet) {
    struct Case {
        int16_t tool;
        int32_t index, number;
        const char* name;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{toolSelectNode, 0, -1, nullptr, "N 1", nullptr},
                          Case{toolSelectCurve, 4, -1, "Arc", "C 5:Arc", nullptr},
                          Case{toolBaseCurvePick, 4, -1, "", "C 5", nullptr},
                          Case{toolSelectSurface, 2, -1, nullptr, "P 3", nullptr},
                          Case{toolSelectRegionBoundary, 0, -1, nullptr, "Right-button click", "to generate mesh"},
                          Case{toolSelectSurfaceMesh, 1, -1, "Slab", "S 2:Slab", nullptr},
                          Case{toolSelectVolumeMesh, 6, -1, nullptr, "V 7", nullptr},
                          Case{toolSelectLineElement, 0, -1, nullptr, "CE 1", "Unassigned"},
                          Case{toolSelectSurfaceElement, 9, 2, nullptr, "SE 10", "(3)"},
                          Case{toolSelectVolumeElement, 0, 0, nullptr, "VE 1", "(1)"}}) {
        char lines[2][64] = {};
        int32_t count = objectTipLines(c.tool, c.index, c.number, c.name, lines);
        ASSERT_EQ(count, c.second ? 2 : 1) << c.tool;
        EXPECT_STREQ(lines[0], c.first) << c.tool;
        if (c.second) {
            EXPECT_STREQ(lines[1], c.second) << c.tool;
        }
    }
    char lines[2][64] = {};
    EXPECT_EQ(objectTipLines(toolZoomIn, 0, 0, nullptr, lines), 0);
}

// The coordinate tip: two numbers for a flat model seen square on (within 1 degree, also
// just short of a full turn), three once it is turned further or the model is solid; none
// for the marks of a missing value.
TEST(CoordinateTips, AFlatModelSeenSquareShowsTwoNumbersElseThree) {
    const double point[3] = {1.5, -0.25, 1e-07};
    struct Case {
        int16_t dimension;
        double angleX, angleY;
        const char* text;
    } const cases[] = {
        {2, 0, 0, "1.5,-0.25"},          {2, 1, -1, "1.5,-0.25"},         {2, 359.5, 0, "1.5,-0.25"},
        {2, 1.5, 0, "1.5,-0.25,1e-07"},  {2, 0, -30, "1.5,-0.25,1e-07"}, {3, 0, 0, "1.5,-0.25,1e-07"},
    };
    for (const Case& c : cases) {
        char text[64] = "";
        const double angles[3] = {c.angleX, c.angleY, 0};
        ASSERT_TRUE(formatCoordinateTipText(text, point, c.dimension, angles)) << c.text;
        EXPECT_STREQ(text, c.text) << c.dimension << " " << c.angleX << " " << c.angleY;
    }
    const double angles[3] = {0, 0, 0};
    char text[64] = "";
    const double missing[3] = {1, 2e10, 0};
    EXPECT_FALSE(formatCoordinateTipText(text, missing, 2, angles));
    const double deepOnly[3] = {1, 2, 1e99};   // a flat model has no third coordinate to test
    EXPECT_TRUE(formatCoordinateTipText(text, deepOnly, 2, angles));
    EXPECT_FALSE(formatCoordinateTipText(text, deepOnly, 3, angles));
}

TEST_F(ViewTools, HoverOverANodeMarksNumbersAndTipsItAndLeavesNothingBehind) {
    chooseTool(toolSelectNode);
    Node* node = loneNodeInView();
    ASSERT_NE(node, nullptr);
    static Node* target;
    target = node;
    const PixelPoint at = pixelOfNode(node), empty{4, 4};
    const ColorRef hoverPen = rgbColor(159, 0, 159);
    loadCursors();

    // With the aids off the pointer turns to the finger over the node and nothing is drawn.
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", false));
    ASSERT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Show Object Tip", false));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(40);
    Picture before = windowPicture(currentViewWindow);
    std::string field = valueFieldText();
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    EXPECT_TRUE(pumpProgramUntil([] { return getShownCursor() == CursorSet[cursorFinger]; }, 3000));
    EXPECT_EQ(hoveredNode, nullptr);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());

    EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Show Object Tip", true));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(60);
    before = windowPicture(currentViewWindow);

    // The marker is drawn by XOR in the purple hover pen, the number (from 1) stands in
    // the coordinate bar and the tip on its yellow box says "N" and the number.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredNode == target; }, 3000));
    Picture marked = windowPicture(currentViewWindow);
    EXPECT_EQ(marked.at(at.x - 2, at.y), before.at(at.x - 2, at.y) ^ hoverPen);
    EXPECT_EQ(valueFieldText(), std::to_string(node->index + 1));
    EXPECT_EQ(currentToolHoverNumber(), node->index + 1);
    ASSERT_GT(objectTipRect.left, -900);
    EXPECT_EQ(objectTipRect.left, at.x + 5);
    EXPECT_EQ(objectTipRect.top, at.y + 10);
    EXPECT_EQ(marked.at(objectTipRect.right - 2, objectTipRect.bottom - 2), rgbColor(255, 255, 191));
    saveScreenshot(mainFrameWindow, "hover-node-tip");

    // A move within the node draws nothing more; off every object all of it goes.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x + 1, at.y));
    pumpFor(40);
    EXPECT_EQ(hoveredNode, node);
    EXPECT_EQ(windowPicture(currentViewWindow).at(at.x - 2, at.y), marked.at(at.x - 2, at.y));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredNode == nullptr; }, 3000));
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());
    EXPECT_LT(objectTipRect.left, -900);
    EXPECT_EQ(valueFieldText(), field);

    // A selected node is not marked.
    node->selected = 1;
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    pumpFor(60);
    EXPECT_EQ(hoveredNode, nullptr);
    node->selected = 0;
}

// The greenhouse view tool's rectangles: the outline of the one under the pointer goes on
// the window by XOR in the red pen, never into the view's image; the same rectangle again
// draws nothing, another moves the outline, none puts the picture back to the byte. A
// paint draws it again; a presentation of the image forgets it, so that the next change
// leaves no outline behind; and it first takes the object tip off.
TEST_F(ViewTools, TheViewToolsRectangleUnderThePointerIsOutlinedInRedAndLeavesNothingBehind) {
    ASSERT_TRUE(selectTool(toolGreenhouseNeutral));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 4, 4));
    pumpFor(60);
    const Picture before = windowPicture(currentViewWindow), image = Picture::of(ViewCanvas.dc);
    const ColorRef red = stockPenColor(penRed1);
    const PixelRect first{40, 30, 90, 60}, second{50, 70, 120, 95};
    // The outline's pixels: right and bottom lie outside the rectangle.
    auto expectOutline = [&](const Picture& now, const PixelRect& r, const char* when) {
        SCOPED_TRACE(when);
        const PixelPoint on[] = {{r.left, r.top},          {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                 {r.left, r.bottom - 1},   {(r.left + r.right) / 2, r.top},
                                 {r.left, (r.top + r.bottom) / 2}};
        for (PixelPoint q : on) EXPECT_EQ(now.at(q.x, q.y), before.at(q.x, q.y) ^ red) << q.x << "," << q.y;
        const PixelPoint off[] = {{r.left + 1, r.top + 1}, {r.right, r.top}, {r.left, r.bottom}, {r.left - 1, r.top}};
        for (PixelPoint q : off) EXPECT_EQ(now.at(q.x, q.y), before.at(q.x, q.y)) << q.x << "," << q.y;
    };

    updateRectangleHoverHighlight(&first);
    const Picture lit = windowPicture(currentViewWindow);
    expectOutline(lit, first, "first");
    EXPECT_EQ(Picture::of(ViewCanvas.dc).pixels(), image.pixels()) << "the view's image holds no outline";
    saveScreenshot(mainFrameWindow, "hover-rectangle");
    updateRectangleHoverHighlight(&first);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), lit.pixels());

    updateRectangleHoverHighlight(&second);
    expectOutline(windowPicture(currentViewWindow), second, "second");
    EXPECT_EQ(windowPicture(currentViewWindow).at(first.left, first.top), before.at(first.left, first.top));
    updateRectangleHoverHighlight(nullptr);
    EXPECT_LT(hoveredRectangle().left, -900);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());

    // A paint by the window system shows the image again, and the outline over it.
    updateRectangleHoverHighlight(&first);
    invalidateWindow(currentViewWindow, true);
    pumpFor(80);
    expectOutline(windowPicture(currentViewWindow), first, "repainted");
    updateRectangleHoverHighlight(nullptr);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());

    // A presentation wipes the outline off the window: it is forgotten, not drawn back on.
    updateRectangleHoverHighlight(&first);
    ASSERT_TRUE(presentMainViewImage());
    EXPECT_LT(hoveredRectangle().left, -900);
    updateRectangleHoverHighlight(nullptr);
    updateRectangleHoverHighlight(&second);
    updateRectangleHoverHighlight(nullptr);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());

    // The object tip goes before the outline is drawn.
    const char* line = "N 1";
    objectTipRect = drawTipBox(currentViewWindow, PixelPoint{150, 40}, &line, 1);
    ASSERT_GT(objectTipRect.left, -900);
    updateRectangleHoverHighlight(&first);
    EXPECT_LT(objectTipRect.left, -900);
    updateRectangleHoverHighlight(nullptr);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());
}

// A spot of the window's own face, clear of its items ({-1, -1} when there is none).
static PixelPoint bareFaceOf(WindowRef window) {
    PixelRect client;
    getClientRect(window, &client);
    for (int32_t y = client.bottom - 3; y > client.top; y -= 2)
        for (int32_t x = client.left + 2; x < client.right - 2; x += 2)
            if (!findDialogItemAt(window, x, y)) return PixelPoint{x, y};
    return PixelPoint{-1, -1};
}

// Moves the window so that its client point stands on the screen point.
static bool placeFaceOver(WindowRef window, PixelPoint face, PixelPoint screen) {
    PixelRect outer, inner;
    readWindowRect(&outer, window);
    getClientRectOnScreen(window, &inner);
    setWindowPosition(window, screen.x - face.x - (inner.left - outer.left), screen.y - face.y - (inner.top - outer.top));
    pumpFor(60);
    PixelRect moved;
    getClientRectOnScreen(window, &moved);
    return moved.left + face.x == screen.x && moved.top + face.y == screen.y;
}

// An attribute window floats over the view: the pointer on it hovers nothing in the
// view, the marks it left go and the cursor is the arrow.
TEST_F(ViewTools, ThePointerOnAnAttributeWindowLeavesTheViewsHoverBehind) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Boundary Condition (Structure)"));
    pumpFor(100);
    ASSERT_NE(boundaryConditionPanel, nullptr);
    EXPECT_TRUE(isAttributeWindow(boundaryConditionPanel));
    EXPECT_FALSE(isAttributeWindow(mainFrameWindow));
    EXPECT_EQ(isAttributeToolWindowCurrent(), activePanel == boundaryConditionPanel);
    chooseTool(toolSelectNode);
    Node* node = loneNodeInView();
    ASSERT_NE(node, nullptr);
    static Node* target;
    target = node;
    const PixelPoint at = pixelOfNode(node), empty{4, 4};
    loadCursors();
    EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
    pumpFor(60);
    ASSERT_TRUE(markObjectUnderCursor);
    // The window stands aside of the node first.
    PixelRect view, panel;
    getClientRectOnScreen(currentViewWindow, &view);
    readWindowRect(&panel, boundaryConditionPanel);
    setWindowPosition(boundaryConditionPanel, view.left + at.x + 60, view.top + at.y - 20);
    pumpFor(60);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
    pumpFor(60);
    Picture before = windowPicture(currentViewWindow);

    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpProgramUntil([] { return hoveredNode == target; }, 3000));
    EXPECT_NE(windowPicture(currentViewWindow).pixels(), before.pixels());

    // On the window's face beside its items: the mark goes, the arrow shows.
    const PixelPoint face = bareFaceOf(boundaryConditionPanel);
    ASSERT_GE(face.x, 0) << "no bare spot on the window";
    ASSERT_TRUE(simulateMouseMove(boundaryConditionPanel, face.x, face.y));
    EXPECT_TRUE(pumpProgramUntil([] { return hoveredNode == nullptr; }, 3000));
    EXPECT_EQ(hoverTipShown, 0);
    EXPECT_EQ(windowPicture(currentViewWindow).pixels(), before.pixels());
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);

    // Over the node itself the window hides it: nothing under the window is hovered.
    ASSERT_TRUE(placeFaceOver(boundaryConditionPanel, face, PixelPoint{view.left + at.x, view.top + at.y}));
    ASSERT_TRUE(simulateMouseMove(boundaryConditionPanel, face.x, face.y));
    pumpFor(100);
    EXPECT_EQ(hoveredNode, nullptr);
    saveScreenshot(mainFrameWindow, "hover-attribute-window-over-the-node");
}

// Any other tool window over the view hides the objects beneath it just as well: with
// its bare face over a hovered node, the mark goes and the arrow shows.
TEST_F(ViewTools, AToolWindowOverTheViewHoversNothingBeneathIt) {
    struct Case {
        const char* menu;
        const char* item;
        WindowRef* window;
    };
    const Case cases[] = {
        {"View", "Camera View", &cameraViewWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        chooseTool(toolSelectNode);
        Node* node = loneNodeInView();
        ASSERT_NE(node, nullptr);
        loadCursors();
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, 4, 4));
        pumpFor(40);
        EXPECT_TRUE(setMenuItemCheckByClicks(mainFrameWindow, "View", "Mark Object Under Cursor", true));
        pumpFor(60);
        ASSERT_TRUE(markObjectUnderCursor);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, c.menu, c.item));
        pumpFor(100);
        WindowRef window = *c.window;
        ASSERT_NE(window, nullptr);
        chooseTool(toolSelectNode);
        static Node* target;
        target = node;
        const PixelPoint at = pixelOfNode(node), empty{4, 4};
        PixelRect view;
        getClientRectOnScreen(currentViewWindow, &view);
        const PixelPoint face = bareFaceOf(window);
        ASSERT_GE(face.x, 0) << "no bare spot on the window";
        // Aside of the node first: the node is hovered from the view.
        ASSERT_TRUE(placeFaceOver(window, face, PixelPoint{view.left + at.x + face.x + 80, view.top + at.y}));
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
        pumpFor(60);
        Picture before = windowPicture(currentViewWindow);
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
        ASSERT_TRUE(pumpProgramUntil([] { return hoveredNode == target; }, 3000));

        // Then the window's face over the node: the move on it takes the mark away.
        // (The first move into a window only enters it.)
        ASSERT_TRUE(placeFaceOver(window, face, PixelPoint{view.left + at.x, view.top + at.y}));
        for (int32_t dx : {1, 0}) {
            ASSERT_TRUE(simulateMouseMove(window, face.x + dx, face.y));
            pumpFor(60);
        }
        EXPECT_TRUE(pumpProgramUntil([] { return hoveredNode == nullptr; }, 3000));
        EXPECT_EQ(hoverTipShown, 0);
        EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
        saveScreenshot(mainFrameWindow, "hover-tool-window-over-the-node");
        // Back on the view beside the window the node is hovered again.
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, empty.x, empty.y));
        pumpFor(60);
        EXPECT_EQ(windowPicture(currentViewWindow).at(at.x - 2, at.y), before.at(at.x - 2, at.y));
    }
}

TEST_F(ViewTools, DeleteAndBackspaceInTheViewClearTheSelectionAsEditClearDoes) {
    chooseTool(toolSelectSurfaceMesh);
    AnsweredMessageBoxes boxes;
    static std::vector<std::pair<int16_t, int16_t>> dispatched;
    dispatched.clear();
    menuDispatchObserver = [](int16_t menu, int16_t position) { dispatched.emplace_back(menu, position); };
    activateWindowForInput(currentViewWindow);
    // Typed into a field of the coordinate bar the keys edit the field only.
    focusBarItem(coordinateBarWindow(), firstValueField);
    pumpFor(40);
    simulateKey(vkDelete);
    pumpFor(60);
    EXPECT_TRUE(dispatched.empty());
    for (uint16_t key : {vkDelete, vkBackspace}) {
        setFocusWindow(currentViewWindow);
        pumpFor(40);
        dispatched.clear();
        simulateKey(key);
        pumpFor(60);
        ASSERT_EQ(dispatched.size(), 1u) << key;
        EXPECT_EQ(dispatched[0].first, menuEdit);
        EXPECT_EQ(dispatched[0].second, 7);
    }
    menuDispatchObserver = nullptr;
}

TEST_F(ViewTools, NumbersNeedASelectionToolAndTheArrowKeysStepRound) {
    chooseTool(toolTrackball);
    ASSERT_EQ(toolState[wordCurrentTool], toolTrackball);
    AnsweredMessageBoxes boxes;
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", numbersItemText().c_str()));
    pumpFor(50);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Press one of the selection tools first!");
    EXPECT_EQ(numbersShown, 0);

    chooseTool(toolSelectNode);
    // Node numbers are blue; nothing else in the picture is.
    auto blueLabelPixels = [](const Picture& picture) { return picture.countOfHue(2); };
    int32_t blueBefore = blueLabelPixels(windowPicture(currentViewWindow));
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", numbersItemText().c_str()));
    pumpFor(50);
    EXPECT_EQ(numbersShown, 1);
    EXPECT_EQ(numbersItemText(), "Hide Number");
    saveScreenshot(mainFrameWindow, "node-numbers");
    // The numbers stay through the paint after the menu closes and through a redraw.
    EXPECT_GT(blueLabelPixels(windowPicture(currentViewWindow)), blueBefore);
    redrawGraphicView(-1, false, true);
    pumpFor(50);
    EXPECT_GT(blueLabelPixels(windowPicture(currentViewWindow)), blueBefore);

    int32_t last = modelTables.nodeCount;
    ASSERT_GT(last, 2);
    currentObjectNumber[0] = last;
    lastStepDirection = 1;
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    simulateKey(vkRight);
    pumpFor(50);
    EXPECT_EQ(currentObjectNumber[0], 1);
    EXPECT_EQ(modelTables.nodeTable[0]->selected, 1);
    simulateKey(vkLeft);
    pumpFor(50);
    EXPECT_EQ(currentObjectNumber[0], last);
    EXPECT_EQ(modelTables.nodeTable[last - 1]->selected, 1);
    EXPECT_EQ(modelTables.nodeTable[0]->selected, 0);
    EXPECT_TRUE(boxes.boxes().size() == 1u);
}

TEST(NumberLabels, StandLeftOfTheirPointByTheirDigitClass) {
    struct Case {
        int32_t number, shift;
    };
    for (const Case& c : {Case{8, 3}, Case{9, 6}, Case{98, 6}, Case{99, 9}, Case{9999, 15}})
        EXPECT_EQ(numberLabelShift(c.number), c.shift) << c.number;
}

TEST_F(ViewTools, TheAnalysisKindPutsItsPostProcessingOrDiagramMenuIntoTheBar) {
    struct Case {
        int16_t kind, family;
        int16_t postMenu, diagramMenu;
    };
    for (const Case& c : {Case{1, analysisStructural, 610, 0}, Case{6, analysisStructural, 0, 613},
                          Case{7, analysisStructural, 0, 613}, Case{8, analysisStructural, 0, 614},
                          Case{9, analysisStructural, 0, 615}, Case{52, analysisSeepage, 612, 0}}) {
        analysisSettings.activeAnalysisKind = c.kind;
        analysisSettings.analysisFamily = c.family;
        installAnalysisMenus();
        EXPECT_EQ(currentPostMenuId, c.postMenu) << c.kind;
        EXPECT_EQ(currentDiagramMenuId, c.diagramMenu) << c.kind;
        int16_t shown = c.postMenu ? c.postMenu : c.diagramMenu;
        EXPECT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), getMenuById(shown)), 0) << c.kind;
        for (int16_t other : {610, 611, 612, 613, 614, 615})
            if (other != shown) {
                EXPECT_LT(findSubmenuPosition(getWindowMenu(mainFrameWindow), getMenuById(other)), 0) << c.kind;
            }
    }
}

TEST(DiagramMenus, FollowTheElementTypesOfSolidModelsWithLineElements) {
    struct Case {
        int16_t state;
        bool geotechnical;
        int16_t dimension;
        bool slip;
        int16_t menu;
    };
    for (const Case& c : {Case{9, true, 2, false, 614}, Case{9, true, 3, false, 615}, Case{7, true, 3, false, 613},
                          Case{18, false, 3, false, 613}, Case{8, false, 3, false, 614},
                          Case{19, false, 2, false, 614}, Case{34, false, 3, false, 615},
                          Case{22, false, 3, false, 619}, Case{6, false, 3, true, 616}, Case{8, false, 2, true, 617},
                          Case{9, false, 3, true, 618}, Case{-1, false, 3, false, 0}}) {
        EXPECT_EQ(diagramMenuForState(c.state, c.geotechnical, c.dimension, c.slip), c.menu) << c.state;
    }
}

TEST(DialogCatalogue, EveryRowHasItsProcedureOwnerAndHeadline) {
    struct Case {
        uint16_t templateNumber;
        const char* headline;
        const char* procedure;
        uint8_t owner;
        const char* pattern;
    };
    for (const Case& c : {Case{160, "Project Setup", "projectSetupDialogProc", ownerFrame, "A+H"},
                          Case{830, "Analysis Options", "analysisOptionsDialogProc", ownerView, "A"},
                          Case{614, "Mesh or Outline Overlay", "overlayDialogProc", ownerContourDisplay, "B"},
                          Case{1528, "Section Properties", "sectionPropertiesDialogProc", ownerFrame, "S+H"},
                          Case{853, "Dynamic Mode Selection", "dynamicModeDialogProc", ownerFrame, "V"},
                          Case{650, "Contour Display", "contourDisplayDialogProc", ownerView, "B+H (cleared)"},
                          Case{142, "Text Output Items", "continuumOutputItemsDialogProc", ownerView, "B"},
                          Case{167, "Append Solved Data", "appendSolvedDataDialogProc", ownerFrame, "Z"}}) {
        const DialogCatalogueRow* row = findDialogCatalogueRow(c.templateNumber);
        ASSERT_NE(row, nullptr) << c.templateNumber;
        EXPECT_STREQ(row->headline, c.headline);
        EXPECT_STREQ(row->procedure, c.procedure);
        EXPECT_EQ(row->owner, c.owner);
        EXPECT_STREQ(row->pattern, c.pattern);
    }
    EXPECT_EQ(findDialogCatalogueRow(999), nullptr);
    for (int32_t i = 0; i < dialogCatalogueRowCount(); ++i) {
        const DialogCatalogueRow* row = dialogCatalogueRow(i);
        EXPECT_TRUE(row->headline && *row->headline && row->procedure && row->ownerFolder) << i;
        EXPECT_EQ(findDialogCatalogueRow(row->templates[0]), row) << row->procedure;
    }
}

// ---------------------------------------------------------------------------
// The object list view

TEST(ObjectListRows, TakeTheirWidthFromTheWholeListAndMarkReservations) {
    struct Case {
        int32_t total, number;
        bool reserved;
        const char* text;
    };
    for (const Case& c : {Case{9, 0, false, " 1 : a"}, Case{10, 0, false, "  1 : a"}, Case{10, 9, false, " 10 : a"},
                          Case{10, 9, true, "+10 : a"}, Case{999, 4, true, "+  5 : a"},
                          Case{10000, 4, false, " 5 : a"}}) {
        char text[64];
        formatObjectListLine(c.total, c.number, "a", c.reserved, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.total << " " << c.number;
    }
}

TEST_F(ViewTools, TheObjectListReservesCurvesAndItsListFileReservesThemAgain) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Object List View"));
    pumpFor(80);
    ASSERT_NE(objectListWindow, nullptr);
    chooseTool(toolSelectCurve);
    ASSERT_NE(objectListWindow, nullptr);
    ASSERT_GE(modelTables.curveCount, 2);
    WindowRef list = getDialogItem(objectListWindow, objectListBoxItem);
    ASSERT_EQ(getControlStringCount(list), modelTables.curveCount);

    // A row click selects its curve; Reserve Selection marks it with "+".
    setControlSelection(list, 1);
    sendMessage(objectListWindow, msgCommand, (uintptr_t)objectListBoxItem | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)list);
    pumpFor(40);
    EXPECT_EQ(modelTables.curveTable[1]->selected, 1);
    clickDialogButton(getDialogItem(objectListWindow, reserveItem));
    pumpFor(60);
    char row[96];
    getControlString(list, 1, row, sizeof row);
    EXPECT_EQ(row[0], '+');
    EXPECT_EQ(modelTables.curveTable[1]->reserved, 1);
    saveScreenshot(objectListWindow, "object-list-view");

    std::string path = testSettingsFolder() + "/reserved.txt";
    ASSERT_TRUE(writeReservationList(path.c_str()));
    char expected[64];
    snprintf(expected, sizeof expected, "%8d\n%8d%8d\n%8d", 46, 1, 1, 2);
    EXPECT_EQ(readWholeFile(path), expected);

    // Cleared, then read back through "Read reservation list" and its Open dialog, from a
    // folder that is not the current one: the same curve is reserved again.
    modelTables.curveTable[1]->reserved = 0;
    AnsweredMessageBoxes boxes;
    static std::string chosen;
    chosen = path;
    std::string openFilters;
    static std::string* seenFilters;
    seenFilters = &openFilters;
    setFileDialogResponder([](bool save, const char* filters, FileDialogAnswer* answer) {
        *seenFilters = filters;
        answer->accept = !save;
        answer->path = chosen.c_str();
        answer->filterIndex = 1;
    });
    clickDialogButton(getDialogItem(objectListWindow, readListItem));
    pumpFor(60);
    setFileDialogResponder(nullptr);
    EXPECT_NE(openFilters.find("Object list files"), std::string::npos);
    EXPECT_EQ(modelTables.curveTable[1]->reserved, 1);
    EXPECT_EQ(modelTables.curveTable[0]->reserved, 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);

    // A file of another type is refused with its message; a truncated one changes nothing.
    std::string wrong = testSettingsFolder() + "/wrong.txt";
    FILE* f = fopen(wrong.c_str(), "w");
    fprintf(f, "%8d\n%8d%8d\n%8d", 45, 1, 1, 1);
    fclose(f);
    EXPECT_FALSE(readReservationListFile(wrong.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Not an object list file. The file type code should be 46 instead of 45.");
    std::string truncated = testSettingsFolder() + "/truncated.txt";
    f = fopen(truncated.c_str(), "w");
    fprintf(f, "%8d\n%8d%8d\n%8d", 46, 1, 3, 1);
    fclose(f);
    EXPECT_FALSE(readReservationListFile(truncated.c_str()));
    EXPECT_EQ(modelTables.curveTable[0]->reserved, 0);
    EXPECT_EQ(modelTables.curveTable[1]->reserved, 1);

    // A tool that does not use the list closes it.
    chooseTool(toolSelectRegionBoundary);
    EXPECT_EQ(objectListWindow, nullptr);
}

namespace {
std::vector<std::string> entryTexts(MenuRef menu) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < getMenuEntryCount(menu); ++i) {
        char text[64] = "";
        getMenuEntryText(menu, i, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}
}  // namespace

// Edit > "Element Orientation" offers what the current pick tool orients: the local
// axes and direction of curves and line or volume elements, the normal and tangents of
// surfaces; the swap of local axes and the hand of volumes always follow. A chosen item
// is the one shown (its own name in the notice of the not yet built commands, the
// selection it needs for the built ones).
TEST_F(ViewTools, TheElementOrientationItemsFollowTheCurrentPickTool) {
    const std::vector<std::string> curves = {"Local x", "Local y", "Local z", "", "Reverse Direction", "Conform",
                                             "", "Local x to y", "Local y to x", "", "Right Hand Volume",
                                             "Left Hand Volume"};
    const std::vector<std::string> surfaces = {"Surface Normal", "Tangent: Local x", "Tangent: Local y", "",
                                               "Reverse Normal", "Conform Normal", "", "Local x to y",
                                               "Local y to x", "", "Right Hand Volume", "Left Hand Volume"};
    const struct {
        int16_t tool;
        const std::vector<std::string>* items;
        const char *chosen, *notice;
    } cases[] = {
        {toolSelectCurve, &curves, "Reverse Direction", "The command \"Reverse Direction\""},
        // Built: with no surface mesh selected it asks for one.
        {toolSelectSurfaceMesh, &surfaces, "Reverse Normal", "Select the surfaces to revert their normal directions."},
        {toolSelectSurfaceElement, &surfaces, "Tangent: Local y", "Select the surfaces to show their tangent directions."},
        {toolSelectNode, &surfaces, "Surface Normal", "The command \"Surface Normal\""},
        {toolSelectLineElement, &curves, "Conform", "The command \"Conform\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_TRUE(chooseToolByClick(c.tool));
        EXPECT_EQ(entryTexts(menuHandleById(menuElementOrientation)), *c.items);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                              menuHandleById(menuElementOrientation), c.chosen));
        pumpFor(40);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text.rfind(c.notice, 0), 0u) << boxes.boxes()[0].text;
    }
}

// "Save reservation list" writes the list whole before it takes the chosen file's place:
// a write that fails on the way (here the file size limit, as a full disk would) leaves
// the file of the earlier save as it was and no half list beside it.
TEST_F(ViewTools, AReservationListThatCannotBeWrittenWholeLeavesTheChosenFileAsItWas) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Object List View"));
    pumpFor(80);
    chooseTool(toolSelectCurve);
    ASSERT_NE(objectListWindow, nullptr);
    ASSERT_GE(modelTables.curveCount, 2);
    static std::string chosen;
    chosen = testSettingsFolder() + "/kept-reservations.txt";
    remove(chosen.c_str());
    // The limit comes with the second save's answer and stays until its refusal is seen:
    // taken for the whole test, it would hold back the program's other writes too.
    static bool limitWrites;
    static std::unique_ptr<FileSizeLimit> limit;
    setFileDialogResponder([](bool save, const char*, FileDialogAnswer* answer) {
        answer->accept = save;
        answer->path = chosen.c_str();
        answer->filterIndex = 1;
        if (limitWrites && !limit) limit = std::make_unique<FileSizeLimit>(16);
    });
    // The second save replaces the first one's file: Yes to the question.
    AnsweredMessageBoxes boxes(answerYes);
    static AnsweredMessageBoxes* answered;
    answered = &boxes;

    modelTables.curveTable[1]->reserved = 1;
    limitWrites = false;
    clickDialogButton(getDialogItem(objectListWindow, saveListItem));
    pumpFor(60);
    char earlier[64];
    snprintf(earlier, sizeof earlier, "%8d\n%8d%8d\n%8d", 46, 1, 1, 2);
    EXPECT_EQ(readWholeFile(chosen), earlier);
    EXPECT_TRUE(boxes.boxes().empty());

    modelTables.curveTable[0]->reserved = 1;
    limitWrites = true;
    clickDialogButton(getDialogItem(objectListWindow, saveListItem));
    pumpUntil([] { return answered->boxes().size() >= 2; }, 5000);
    EXPECT_NE(limit, nullptr) << "the file was chosen";
    limit.reset();
    limitWrites = false;
    setFileDialogResponder(nullptr);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(boxes.boxes()[0].text.find("already exists"), std::string::npos);
    EXPECT_EQ(boxes.boxes()[1].text, "The object list file could not be written.");
    EXPECT_EQ(readWholeFile(chosen), earlier);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(chosen).parent_path()))
        EXPECT_FALSE(entry.path().filename().string().rfind("objects", 0) == 0 && entry.path().extension() == ".lst")
            << "a half list is left beside it: " << entry.path();
}

TEST(TransitionFrames, TurnTheShortWayAndMoveZoomAndPansInProportion) {
    struct Case {
        double from, to, t, angle;
    };
    // 350 to 10 turns through 20 degrees, not 340.
    const Case cases[] = {{350, 10, 0, 350}, {350, 10, 0.5, 360}, {350, 10, 0.25, 355},
                          {10, 350, 0.5, 0},  {30, 90, 0.5, 60},  {30, 90, 1, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.t);
        StoredView first = {}, second = {};
        first.angles[1] = c.from;
        second.angles[1] = c.to;
        first.zoom = 1;
        second.zoom = 3;
        first.pans[0] = 100;
        second.pans[0] = 200;
        second.pans[1] = -40;
        StoredView frame = transitionFrameView(first, second, c.t);
        // The same direction, whichever turn of 360 the angle is written in.
        EXPECT_NEAR(std::fmod(frame.angles[1] + 720, 360), std::fmod(c.angle, 360), 1e-9);
        EXPECT_DOUBLE_EQ(frame.angles[0], 0);
        EXPECT_DOUBLE_EQ(frame.zoom, 1 + 2 * c.t);
        EXPECT_DOUBLE_EQ(frame.pans[0], 100 + 100 * c.t);
        EXPECT_DOUBLE_EQ(frame.pans[1], -40 * c.t);
        // The orientation is the rotation about Y by the frame's angle (the view's
        // degree factor has eight decimals).
        const double a = c.angle * M_PI / 180;
        EXPECT_NEAR(std::fabs(frame.orientation[0][0]), std::fabs(std::cos(a)), 1e-6);
        EXPECT_NEAR(std::fabs(frame.orientation[0][2]), std::fabs(std::sin(a)), 1e-6);
        EXPECT_NEAR(frame.orientation[1][1], 1, 1e-6);
    }
}

namespace {
std::vector<double> frameZooms;
// "View Transition Frames" answered: 4 and 10000 refused at O.K., 5 taken.
std::vector<std::string> refusedCounts;
void answerFrameCount(WindowRef dialog, uint16_t number) {
    if (number != transitionFramesTemplate) return;
    char shown[32] = "";
    getDialogItemText(dialog, 3, shown);
    refusedCounts.push_back(shown);
    for (const char* typed : {"4", "10000", "5"}) {
        replaceDialogFieldText(dialog, 3, typed);
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(40);
    }
}
void recordFrame(int16_t, bool, bool) { frameZooms.push_back(ViewState.zoom); }
void chooseCustomView(const char* submenu, int16_t id, const char* item) {
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", submenu, menuHandleById(id), item));
    pumpFor(50);
}
}  // namespace

namespace {
// The View menu's custom-view item (position 6) as the menu shows it after opening.
std::string customViewItemText(int32_t* state) {
    MenuRef view = openMenuByClick(mainFrameWindow, "View");
    char text[64] = "";
    getMenuEntryText(view, 5, text, sizeof text);
    *state = getMenuEntryState(view, 5);
    closeMenusWithEscape();
    pumpFor(30);
    return readableMenuText(text);
}
}  // namespace

// With Alt held as the View menu opens, its custom-view item deletes a stored view: greyed
// while none is stored; with views 1 and 3 stored only their rows are offered, and
// choosing 1 forgets it. Without Alt the item stores again, and Get Custom View offers 3 only.
TEST_F(ViewTools, WithAltHeldTheCustomViewItemDeletesAStoredView) {
    int32_t state = 0;
    holdAlt(true);
    EXPECT_EQ(customViewItemText(&state), "Delete Custom View");
    EXPECT_TRUE(state & menuEntryGrayed);
    holdAlt(false);
    EXPECT_EQ(customViewItemText(&state), "Set Custom View");
    EXPECT_FALSE(state & menuEntryGrayed);

    chooseCustomView("Set Custom View", menuSetCustomView, "1");
    chooseCustomView("Set Custom View", menuSetCustomView, "3");
    ASSERT_TRUE(isCustomViewSlotUsed(1));
    ASSERT_TRUE(isCustomViewSlotUsed(3));
    holdAlt(true);
    chooseCustomView("Delete Custom View", menuSetCustomView, "1");
    holdAlt(false);
    MenuRef setViews = menuHandleById(menuSetCustomView);
    EXPECT_FALSE(isCustomViewSlotUsed(1));
    EXPECT_TRUE(isCustomViewSlotUsed(3));
    EXPECT_FALSE(getMenuEntryState(setViews, 0) & menuEntryChecked);
    EXPECT_TRUE(getMenuEntryState(setViews, 2) & menuEntryChecked);
    // While deleting, the unused rows were greyed.
    EXPECT_TRUE(getMenuEntryState(setViews, 1) & menuEntryGrayed);
    EXPECT_FALSE(getMenuEntryState(setViews, 2) & menuEntryGrayed);

    EXPECT_EQ(customViewItemText(&state), "Set Custom View");
    MenuRef getViews = menuHandleById(menuGetCustomView);
    // "Initial" and "Last Saved" come first; the slots follow from position 3.
    EXPECT_TRUE(getMenuEntryState(getViews, 2) & menuEntryGrayed);
    EXPECT_FALSE(getMenuEntryState(getViews, 4) & menuEntryGrayed);
    EXPECT_FALSE(getMenuEntryState(setViews, 1) & menuEntryGrayed);
    saveScreenshot(mainFrameWindow, "custom-view-deleted");
}

// Views stored under Set Custom View come back from Get Custom View; Esc in the view
// plays the 25 frames from view 1 to view 2 and ends on view 2 exactly.
TEST_F(ViewTools, CustomViewsComeBackAndEscPlaysTheTransitionFromOneToTwo) {
    AnsweredMessageBoxes boxes;
    chooseCustomView("Get Custom View", menuGetCustomView, "Transition from 1 to 2");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Set view 1 and 2 before creating the transition frames.");

    const StoredView first = takeCurrentView();
    chooseCustomView("Set Custom View", menuSetCustomView, "1");
    EXPECT_TRUE(getMenuEntryState(menuHandleById(menuSetCustomView), 0) & menuEntryChecked);
    chooseCustomView("Get Custom View", menuGetCustomView, "Transition from 1 to 2");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "View 2 has not been set.");

    for (int turn = 0; turn < 2; ++turn) turnWheelInView(150, 120, 120);
    pumpFor(50);
    const StoredView second = takeCurrentView();
    ASSERT_NE(second.zoom, first.zoom);
    chooseCustomView("Set Custom View", menuSetCustomView, "2");
    turnWheelInView(300, 250, -120);
    pumpFor(50);
    chooseCustomView("Get Custom View", menuGetCustomView, "1");
    EXPECT_EQ(ViewState.zoom, first.zoom);
    EXPECT_EQ(ViewState.panOffset[0], first.pans[0]);
    EXPECT_EQ(ViewState.panOffset[1], first.pans[1]);
    saveScreenshot(mainFrameWindow, "custom-view-1");

    frameZooms.clear();
    redrawWrapper = recordFrame;
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(40);
    simulateKey(vkEscape);
    pumpFor(100);
    redrawWrapper = nullptr;
    ASSERT_EQ(frameZooms.size(), (size_t)defaultTransitionFrameCount + 1);
    for (int k = 0; k < defaultTransitionFrameCount; ++k)
        EXPECT_NEAR(frameZooms[k], first.zoom + (second.zoom - first.zoom) * k / defaultTransitionFrameCount,
                    1e-12 * second.zoom)
            << k;
    EXPECT_EQ(ViewState.zoom, second.zoom);
    EXPECT_EQ(ViewState.panOffset[0], second.pans[0]);
    EXPECT_EQ(ViewState.panOffset[1], second.pans[1]);
    EXPECT_EQ(boxes.boxes().size(), 2u);
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "custom-view-transition-end");

    // Five frames typed into "Number of trans frames...": the next transition has five.
    refusedCounts.clear();
    setModalDialogObserver(answerFrameCount);
    chooseCustomView("Get Custom View", menuGetCustomView, "Number of trans frames...");
    setModalDialogObserver(nullptr);
    ASSERT_EQ(refusedCounts.size(), 1u);
    EXPECT_EQ(refusedCounts[0], "25");
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[2].text, "The number of frames is too small.");
    EXPECT_EQ(boxes.boxes()[3].text, "The number of frames is too large.");
    EXPECT_EQ(transitionFrameCount, 5);
    chooseCustomView("Get Custom View", menuGetCustomView, "1");
    frameZooms.clear();
    redrawWrapper = recordFrame;
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(40);
    simulateKey(vkEscape);
    pumpFor(100);
    redrawWrapper = nullptr;
    transitionFrameCount = defaultTransitionFrameCount;
    EXPECT_EQ(frameZooms.size(), 6u);
    EXPECT_EQ(ViewState.zoom, second.zoom);
}

// Get Preset View turns the view so that its axis toward the viewer is the one each
// item names: the model axes for the plain views, the cube diagonals (within 0.1 degree,
// the angles being kept to tenths) for the eight corner views; the model centre stays
// where it was on the screen.
TEST_F(ViewTools, PresetViewsLookAlongTheAxisOrDiagonalTheirItemNames) {
    ASSERT_EQ(analysisSetup.CoordinateCount, 3);
    const double d = 1 / std::sqrt(3.0);
    struct Case {
        const char* item;
        double toward[3];
    };
    const Case cases[] = {
        {"Top", {0, 1, 0}},           {"Front", {0, 0, 1}},           {"Back", {0, 0, -1}},
        {"Bottom", {0, -1, 0}},       {"Flipped Bottom", {0, 1, 0}},  {"Left", {-1, 0, 0}},
        {"Right", {1, 0, 0}},         {"Overturned Left", {1, 0, 0}}, {"Overturned Right", {-1, 0, 0}},
        {"(1,1,1)", {d, d, d}},       {"(1,1,-1)", {d, d, -d}},       {"(1,-1,1)", {d, -d, d}},
        {"(1,-1,-1)", {d, -d, -d}},   {"(-1,1,1)", {-d, d, d}},       {"(-1,1,-1)", {-d, d, -d}},
        {"(-1,-1,1)", {-d, -d, d}},   {"(-1,-1,-1)", {-d, -d, -d}},
    };
    auto centreOnScreen = [](int32_t out[2]) {
        double centre[3];
        for (int k = 0; k < 3; ++k) centre[k] = coordinatesCentred ? 0.0 : ViewState.viewOrigin[k];
        projectPointToWindow(centre, out);
    };
    int32_t centre[2];
    centreOnScreen(centre);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        chooseCustomView("Get Preset View", menuPresetView, c.item);
        double cosine = 0;
        for (int j = 0; j < 3; ++j) cosine += ViewState.orientation[j][2] * c.toward[j];
        EXPECT_GT(cosine, std::cos(0.1 * M_PI / 180));
        // The orientation stays a rotation.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double dot = 0;
                for (int j = 0; j < 3; ++j) dot += ViewState.orientation[j][a] * ViewState.orientation[j][b];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
            }
        int32_t now[2];
        centreOnScreen(now);
        EXPECT_NEAR(now[0], centre[0], 1);
        EXPECT_NEAR(now[1], centre[1], 1);
        if (c.item == cases[9].item) saveScreenshot(mainFrameWindow, "preset-view-111");
    }
}

// F12 writes the view to a numbered BMP file beside the model without asking or
// dispatching a menu item, and turns the grid subdivision on as F2 to F11 do.
TEST_F(ViewTools, F12WritesTheViewToANumberedBmpFile) {
    AnsweredMessageBoxes boxes;
    static std::vector<std::pair<int16_t, int16_t>> dispatched;
    dispatched.clear();
    menuDispatchObserver = [](int16_t menu, int16_t position) { dispatched.emplace_back(menu, position); };
    activateWindowForInput(currentViewWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(40);
    simulateKey(vkF12);
    pumpFor(60);
    menuDispatchObserver = nullptr;
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(subdivisionOn, 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "drawing1.BMP"));
}
