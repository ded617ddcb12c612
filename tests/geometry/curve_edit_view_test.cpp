// The curve commands in the program's view: the drawing fixture opened as a user opens
// it, a new curve across it picked at its pixels through the kernel's picking walk, then
// Clear, Undo and Redo from the Edit menu; the view's picture loses the curve, gets it
// back and loses it again. A curve that bounds a mesh is refused with its notice.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/geometry_menus.h"
#include "geometry/screen_picking.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "session/tool_state.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/graphics/view_fixture.h"

namespace {

// Command words of the Edit menu items.
constexpr int32_t editUndoPosition = 201, editRedoPosition = 202, editClearPosition = 206;

class CurveEditView : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    static void edit(int32_t command) {
        sendMessage(mainFrameWindow, msgCommand, command, 0);
        pumpFor(50);
    }
    // The foreground at the pixels of the middle part of the curve's display points.
    static int32_t curvePixelsDrawn(const Curve* curve, const Picture& picture, ColorRef foreground) {
        tessellateCurve(curve);
        int32_t a[2], b[2], drawn = 0;
        projectPointToWindow(CurvePointBuffer.points[0], a);
        projectPointToWindow(CurvePointBuffer.points[CurvePointBuffer.pointCount - 1], b);
        for (int k = 3; k <= 7; ++k) {
            int32_t x = a[0] + (b[0] - a[0]) * k / 10, y = a[1] + (b[1] - a[1]) * k / 10;
            drawn += picture.near(x, y, 1, foreground);
        }
        return drawn;
    }
};

TEST_F(CurveEditView, ClearUndoAndRedoChangeTheViewsPicture) {
    AnsweredMessageBoxes boxes;
    const ColorRef black = rgbColor(0, 0, 0);
    // A new straight curve across an empty band of the model.
    Curve* added = standaloneLine(separatePoint(1, 4.5), separatePoint(7, 4.5));
    int32_t before = modelTables.curveCount;
    redrawGraphicView(0, true, true);
    Picture shown = capture("curve-edit-shown.png");
    ASSERT_EQ(curvePixelsDrawn(added, shown, black), 5);

    // Picking: the pointer two pixels off the curve's middle picks it within six pixels
    // (the box of the segment is widened by half the limit).
    tessellateCurve(added);
    double middle[3] = {4, 4.5, 0};
    projectPointToWindow(middle, pickState.pointer);
    pickState.pointer[1] += 2;
    pickState.pickLimit = 6;
    pickNearestCurveSegment();
    ASSERT_EQ(pickState.pickLimit, 2);
    selectTool(toolSelectCurve);
    added->selected = 1;

    edit(editClearPosition);
    ASSERT_EQ(modelTables.curveCount, before - 1);
    Picture cleared = capture("curve-edit-cleared.png");
    EXPECT_EQ(curvePixelsDrawn(added, cleared, black), 0);
    edit(editUndoPosition);
    ASSERT_EQ(modelTables.curveCount, before);
    EXPECT_EQ(curvePixelsDrawn(added, capture("curve-edit-undone.png"), black), 5);
    edit(editRedoPosition);
    EXPECT_EQ(modelTables.curveCount, before - 1);
    EXPECT_EQ(curvePixelsDrawn(added, capture("curve-edit-redone.png"), black), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CurveEditView, ACurveBoundingTheMeshIsRefusedWithItsNotice) {
    AnsweredMessageBoxes boxes;
    ASSERT_GT(modelTables.surfaceMeshCount, 0);
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    Curve* boundary = surface->curveCount > 0 ? surface->curves[0] : nullptr;
    if (!boundary) {
        // The fixture's mesh lists no curves: a new curve along its bottom edge bounds it.
        boundary = standaloneLine(separatePoint(0, 0), separatePoint(4, 0));
        surface->curves = reallocateArray(surface->curves, 1);
        surface->curves[0] = boundary;
        surface->curveCount = 1;
    }
    int32_t before = modelTables.curveCount;
    selectTool(toolSelectCurve);
    boundary->selected = 1;
    edit(editClearPosition);
    EXPECT_EQ(modelTables.curveCount, before);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Meshed curve(s) could not be deleted.");
}

}  // namespace
