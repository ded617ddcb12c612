// Edit > "Element Orientation" > "Local x" and "Local y" with the curve tool, on lines drawn
// with the line tool, which have no line elements: one arrow at the middle of each line, the
// x arrow along it; with a line picked only its own.
#include <gtest/gtest.h>

#include "geometry/geometry_menus.h"
#include "graphics/rendering/element_marks.h"
#include "model/model_records.h"
#include "graphics/views/view_projection.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/input_simulation.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>

namespace {

void clickNear(double x, double y, uint32_t modifiers = 0) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x, p.y, modifiers);
}

bool chooseOrientationItem(const char* item) {
    return chooseSubmenuItemByClicks(mainFrameWindow, "Edit", "Element Orientation",
                                     menuHandleById(menuElementOrientation), item);
}

// Red within a pixel of the point 20 pixels from the model point (x, y) along the screen
// image of the model direction (dx, dy).
bool redAlong(double x, double y, double dx, double dy) {
    double a[3] = {x, y, 0}, b[3] = {x + dx, y + dy, 0}, sa[3], sb[3];
    projectPointToScreen(a, sa, 2);
    projectPointToScreen(b, sb, 2);
    const double length = std::hypot(sb[0] - sa[0], sb[1] - sa[1]);
    const double px = sa[0] + 20 * (sb[0] - sa[0]) / length, py = sa[1] + 20 * (sb[1] - sa[1]) / length;
    DcRef dc = getWindowDc(currentViewWindow);
    bool red = false;
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            uint16_t r, g, bl;
            splitColorRef(getPixelColor(dc, (int32_t)std::lround(px) + ox, (int32_t)std::lround(py) + oy), &r, &g, &bl);
            red = red || (r > 200 && g < 60 && bl < 60);
        }
    releaseDc(dc);
    return red;
}

class CurveAxisArrowsInFrame : public GridPicksView {};

TEST_F(CurveAxisArrowsInFrame, ALineWithoutElementsShowsOneArrowAtItsMiddle) {
    clickToolBarButton(toolStraightLine);
    clickNear(0, 0), clickNear(6, 0);
    clickNear(0, 2), clickNear(0, 8);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_EQ(modelTables.curveTable[0]->lineElementCount, 0);
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolSelectCurve; }, 3000));

    ASSERT_TRUE(chooseOrientationItem("Local x"));
    ASSERT_TRUE(pumpUntil([] { return surfaceOrientationShown().arrowsDrawn == 2; }, 3000));
    EXPECT_EQ(elementOrientationDisplay, overlayLineAxisX);
    // From (3, 0) along +x and from (0, 5) along +y.
    EXPECT_TRUE(pumpUntil([] { return redAlong(3, 0, 1, 0) && redAlong(0, 5, 0, 1); }, 3000));
    saveScreenshot(mainFrameWindow, "line-local-x-arrows");

    clickNear(0, 4);
    ASSERT_TRUE(pumpUntil([] { return modelTables.curveTable[1]->selected == 1; }, 3000));
    ASSERT_TRUE(chooseOrientationItem("Local y"));
    ASSERT_TRUE(pumpUntil([] { return surfaceOrientationShown().arrowsDrawn == 1; }, 3000));
    EXPECT_EQ(elementOrientationDisplay, overlayLineAxisX + 1);
}

}  // namespace
