// The Curve Info window as a user reaches it: a double click on a curve with the curve
// tool opens it, later picks show their curve, and its fields rename and renumber it.
// The mesh windows' method texts are checked as a table.
#include <gtest/gtest.h>

#include "geometry/curve_drawing_tools.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/object_list_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

namespace {

void clickNear(double x, double y) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1);
}

std::string itemText(int16_t item) {
    char text[256] = "";
    getDialogItemText(curveInfoWindow, item, text);
    return text;
}

bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(curveInfoWindow, item)); }

class CurveInfo : public GridPicksView {};

}  // namespace

TEST_F(CurveInfo, ADoubleClickedCurveIsShownRenamedAndRenumbered) {
    clickToolBarButton(toolStraightLine);
    for (double y : {0.0, 2.0, 4.0}) {
        clickNear(0, y);
        clickNear(4, y);
    }
    ASSERT_EQ(modelTables.curveCount, 3);
    Curve* first = modelTables.curveTable[0];
    Curve* middle = modelTables.curveTable[1];
    Curve* last = modelTables.curveTable[2];

    clickToolBarButton(toolSelectCurve);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    // A single click selects without opening the window.
    clickNear(2, 2);
    EXPECT_EQ(curveInfoWindow, nullptr);
    PixelPoint at = pixelOfModelPoint(2, 2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y - 1));
    ASSERT_TRUE(pumpUntil([] { return curveInfoWindow != nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], curveInfoCommand);
    EXPECT_EQ(infoWindowState.currentCurve, middle);
    EXPECT_EQ(itemText(1), "2");
    EXPECT_EQ(itemText(2), "Type = Straight Line");
    EXPECT_EQ(itemText(3), "");
    EXPECT_EQ(itemText(4), "0");
    EXPECT_TRUE(enabled(1));
    EXPECT_TRUE(enabled(3));
    saveWindowImage(curveInfoWindow, testArtifactPath("curve-info.png").c_str());

    // Division 4 at even weights puts the nodes L/4 apart; weights 1 and 3 grade them so
    // that each interval is 3^(1/3) times the one before and the last 3 times the first.
    ASSERT_TRUE(enabled(4));
    ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 4, "4"));
    pumpFor(50);
    ASSERT_EQ(middle->lineElementCount, 4);
    ASSERT_EQ(middle->nodeCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(middle->nodes[i]->coordinates[0], i * 1.0, 1e-9);
        EXPECT_NEAR(middle->nodes[i]->coordinates[1], 2.0, 1e-12);
    }
    ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 6, "3"));
    pumpFor(50);
    EXPECT_EQ(middle->weights[1], 3.0);
    ASSERT_EQ(middle->nodeCount, 5);
    const double q = std::cbrt(3.0), a = 4.0 * (q - 1) / (q * q * q * q - 1);
    double x = 0, step = a;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(middle->nodes[i]->coordinates[0], x, 1e-9) << i;
        x += step;
        step *= q;
    }
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 5, "9e-7"));
        pumpFor(50);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Invalid weight value. This should be greater than 0");
        EXPECT_EQ(middle->weights[0], 1.0);
        ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 4, "-1"));
        pumpFor(50);
        EXPECT_EQ(boxes.boxes().back().text, "Invalid curve division.");
        EXPECT_EQ(itemText(4), "4");
        EXPECT_EQ(middle->lineElementCount, 4);
    }
    // 0 takes the division away.
    ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 4, "0"));
    pumpFor(50);
    EXPECT_EQ(middle->lineElementCount, 0);
    EXPECT_EQ(infoWindowState.shownDivision, 0);

    // While it is open, a pick shows the picked curve.
    clickNear(2, 4);
    ASSERT_TRUE(pumpUntil([] { return infoWindowState.currentCurve == modelTables.curveTable[2]; }, 3000));
    EXPECT_EQ(itemText(1), "3");

    // A name of 63 characters is taken as it is; a 64th is refused and the 63 are kept.
    const std::string name63(63, 'a');
    ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 3, name63.c_str()));
    pumpFor(50);
    EXPECT_EQ(std::string(last->name), name63);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 3, (name63 + "b").c_str()));
        pumpFor(50);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "The name should not exceed 64 characters.");
    }
    EXPECT_EQ(std::string(last->name), name63);
    EXPECT_EQ(itemText(3), name63);

    // Number 1 moves the curve to the front; the others keep their order behind it.
    ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 1, "1"));
    pumpFor(50);
    ASSERT_EQ(modelTables.curveTable[0], last);
    EXPECT_EQ(modelTables.curveTable[1], first);
    EXPECT_EQ(modelTables.curveTable[2], middle);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(modelTables.curveTable[i]->index, i);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(replaceDialogFieldText(curveInfoWindow, 1, "4"));
        pumpFor(50);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, "Invalid curve number!");
    }
    EXPECT_EQ(modelTables.curveTable[0], last);
    EXPECT_EQ(itemText(1), "1");

    // Another tool closes the window.
    clickToolBarButton(toolSelectNode);
    EXPECT_EQ(curveInfoWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

TEST(MeshMethodTexts, EachGeneratorCodeNamesItsMethod) {
    struct Case {
        int16_t code;
        const char* text;
    } cases[] = {{-221, "Method = 2 Edges"},         {-225, "Method = Revolusion"},
                 {-230, "Method = Revolution"},      {-235, "Method = Twisting"},
                 {-2401, "Method = Bounded Extrusion"}, {-242, "Method = Bounded Extrusion"},
                 {902, "Method = Interface Volume"}, {-248, "Method = Unknown"},
                 {0, "Method = Unknown"}};
    for (const Case& c : cases) EXPECT_STREQ(formatMeshMethodText(c.code), c.text) << c.code;
}

TEST(CurveTypeTexts, TheSplinesNameTheirDegreeAndAChainIsLinked) {
    struct Case {
        int16_t kind;
        int8_t degree;
        bool chained;
        const char* text;
    } cases[] = {{1, 0, false, "Type = Straight Line"},
                 {32, 1, false, "Type = B-Spline Curve"},
                 {32, 0, false, "Type = B-Spline Curve (2nd degree)"},
                 {34, 3, false, "Type = NURBS Curve (3rd degree)"},
                 {33, 3, false, "Type = Bezier Curve"},
                 {1, 0, true, "Type = Linked Curves"},
                 {99, 0, false, ""}};
    for (const Case& c : cases) {
        Curve curve{}, next{};
        curve.kind = c.kind;
        curve.degree = c.degree;
        curve.next = c.chained ? &next : nullptr;
        char text[96];
        EXPECT_STREQ(formatCurveTypeText(&curve, text, sizeof text), c.text) << c.kind;
    }
}

namespace {

class SurfaceInfo : public ViewFixture {
protected:
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void TearDown() override {
        openGlOn = 1;
        ViewFixture::TearDown();
    }
    // The window pixel of the centroid of a surface's nodes.
    static PixelPoint centreOf(const SurfaceMesh* s) {
        double c[3] = {0, 0, 0};
        for (int32_t i = 0; i < s->nodeCount; ++i)
            for (int k = 0; k < 3; ++k) c[k] += s->nodes[i]->coordinates[k] / s->nodeCount;
        int32_t w[2];
        projectPointToWindow(c, w);
        return PixelPoint{w[0], w[1]};
    }
    static std::string text(int16_t item) {
        char buffer[256] = "";
        getDialogItemText(surfaceInfoWindow, item, buffer);
        return buffer;
    }
};

}  // namespace

TEST_F(SurfaceInfo, ADoubleClickedSurfaceShowsItsCountsAndTakesAName) {
    openGlOn = 0;
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    SurfaceMesh* second = modelTables.surfaceMeshTable[1];
    clickToolBarButton(toolSelectSurfaceMesh);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    PixelPoint at = centreOf(second);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return surfaceInfoWindow != nullptr; }, 3000));
    EXPECT_EQ(infoWindowState.currentSurface, second);
    EXPECT_EQ(text(1), "2");
    EXPECT_EQ(text(2), formatMeshMethodText(second->commandCode));
    EXPECT_EQ(text(3), "Number of Elements = " + std::to_string(second->elementCount));
    EXPECT_EQ(text(4), "Number of Nodes    = " + std::to_string(second->nodeCount));
    EXPECT_EQ(text(5), "Number of Curves   = " + std::to_string(second->curveCount));
    EXPECT_GT(second->elementCount, 0);
    saveWindowImage(surfaceInfoWindow, testArtifactPath("surface-info.png").c_str());
    // Neither surface lies in a volume: "Deleted by volume deletion" stays grey.
    EXPECT_TRUE(isWindowEnabled(getDialogItem(surfaceInfoWindow, 6)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(surfaceInfoWindow, 8)));
    ASSERT_TRUE(replaceDialogFieldText(surfaceInfoWindow, 6, "Upper block"));
    pumpFor(50);
    EXPECT_STREQ(second->name, "Upper block");
    // The hiding box flips the surface's switch.
    uint8_t hideable = second->hideable;
    activateWindowForInput(surfaceInfoWindow);
    // On the box itself: the row is wider than its label.
    ASSERT_TRUE(simulateClick(getDialogItem(surfaceInfoWindow, 7), 6, 6));
    pumpFor(80);
    EXPECT_NE(second->hideable, hideable);
    EXPECT_EQ(isCheckBoxChecked(surfaceInfoWindow, 7), second->hideable == 0);
}

// A double click on a row of the Object List View opens the Curve Info window with its
// curve; while the window is open, a row's single click shows that row's curve.
TEST_F(CurveInfo, TheObjectListsRowsOpenAndFillTheWindow) {
    clickToolBarButton(toolStraightLine);
    for (double y : {0.0, 2.0}) {
        clickNear(0, y);
        clickNear(4, y);
    }
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Object List View"));
    ASSERT_TRUE(pumpUntil([] { return objectListWindow != nullptr; }, 3000));
    clickToolBarButton(toolSelectCurve);   // the list follows the tool's kind
    WindowRef list = getDialogItem(objectListWindow, objectListBoxItem);
    ASSERT_EQ(getControlStringCount(list), 2);
    auto rowEvent = [&](int32_t row, int16_t notification) {
        setControlSelection(list, row);
        sendMessage(objectListWindow, msgCommand, (uintptr_t)objectListBoxItem | ((uintptr_t)notification << 16),
                    (intptr_t)list);
        pumpFor(40);
    };
    rowEvent(1, notifySelectionChange);
    EXPECT_EQ(curveInfoWindow, nullptr);
    rowEvent(1, notifyDoubleClick);
    ASSERT_NE(curveInfoWindow, nullptr);
    EXPECT_EQ(infoWindowState.currentCurve, modelTables.curveTable[1]);
    EXPECT_EQ(itemText(1), "2");
    rowEvent(0, notifySelectionChange);
    EXPECT_EQ(infoWindowState.currentCurve, modelTables.curveTable[0]);
    EXPECT_EQ(itemText(1), "1");
}

namespace {

// A model whose surface meshes list the curves around them.
class CurveKeptOnSurfaceDeletion : public SurfaceInfo {
protected:
    const char* startedModel() const override { return "dam.mtr"; }
};

// The first curve around one surface mesh and no other.
Curve* curveAroundOneSurface() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < surface->curveCount; ++c) {
            Curve* curve = surface->curves[c];
            int32_t users = 0;
            for (int32_t n = 0; n < modelTables.surfaceMeshCount; ++n)
                for (int16_t d = 0; d < modelTables.surfaceMeshTable[n]->curveCount; ++d)
                    users += modelTables.surfaceMeshTable[n]->curves[d] == curve;
            if (users == 1 && curve->endPoints[0] && curve->endPoints[1]) return curve;
        }
    }
    return nullptr;
}

}  // namespace

// "Deleted by surface deletion" of a curve around a surface mesh shows and flips the curve's
// standalone mark, under which the surface deletion leaves the curve.
TEST_F(CurveKeptOnSurfaceDeletion, TheBoxOfACurveAroundASurfaceFlipsItsStandaloneMark) {
    openGlOn = 0;
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    static Curve* kept;
    kept = curveAroundOneSurface();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->standalone, 0);

    clickToolBarButton(toolSelectCurve);
    double middle[3];
    for (int k = 0; k < 3; ++k)
        middle[k] = 0.5 * (kept->endPoints[0]->coordinates[k] + kept->endPoints[1]->coordinates[k]);
    int32_t w[2];
    projectPointToWindow(middle, w);
    clickInView(w[0], w[1] - 1);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, w[0], w[1] - 1));
    ASSERT_TRUE(pumpUntil([] { return curveInfoWindow && infoWindowState.currentCurve == kept; }, 3000));
    // The curve bounds a mesh: the box is checked and may be changed, the division not.
    EXPECT_TRUE(isCheckBoxChecked(curveInfoWindow, 8));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(curveInfoWindow, 8)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(curveInfoWindow, 4)));
    activateWindowForInput(curveInfoWindow);
    ASSERT_TRUE(simulateClick(getDialogItem(curveInfoWindow, 8), 6, 6));
    ASSERT_TRUE(pumpUntil([] { return kept->standalone != 0; }, 3000));
    EXPECT_FALSE(isCheckBoxChecked(curveInfoWindow, 8));
    saveWindowImage(curveInfoWindow, testArtifactPath("curve-info-kept-on-surface-deletion.png").c_str());

    // Clicked again: checked, the curve goes with its surface again.
    ASSERT_TRUE(simulateClick(getDialogItem(curveInfoWindow, 8), 6, 6));
    ASSERT_TRUE(pumpUntil([] { return kept->standalone == 0; }, 3000));
    EXPECT_TRUE(isCheckBoxChecked(curveInfoWindow, 8));
    EXPECT_EQ(infoWindowState.infoChanged, 1);
}
