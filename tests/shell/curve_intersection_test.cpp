// Edit > Intersect on curves drawn on the XY grid: the picked curves are cut where they
// cross (or get point objects there), divided ones are refused, and Edit > Undo gives
// the curves back.
#include <gtest/gtest.h>

#include "attributes/records/field_conditions.h"
#include "geometry/curve_chain_points.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_intersection.h"
#include "geometry/division_settings.h"
#include "geometry/divide_menu.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/drawing_grid.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "model/stage_table.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "platform/tool_bar_controls.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

void clickAt(double x, double y, uint32_t modifiers = 0) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x + 2, p.y - 1, modifiers);
}
void pickAt(double x, double y, uint32_t modifiers = 0) {
    PixelPoint p = pixelOfModelPoint(x, y);
    clickInView(p.x, p.y, modifiers);
}

bool isDialogItemEnabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }

int32_t selectedCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) n += modelTables.curveTable[i]->selected ? 1 : 0;
    return n;
}

// Curves with an end within 1e-9 of (x, y, 0).
int countEndsAt(double x, double y) {
    int n = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        for (const ModelPoint* e : c->endPoints)
            if (e && std::hypot(e->coordinates[0] - x, e->coordinates[1] - y) < 1e-9 && std::fabs(e->coordinates[2]) < 1e-9)
                ++n;
    }
    return n;
}

class CurveIntersection : public GridPicksView {
protected:
    void TearDown() override {
        IntersectionSettings.pointOnly = 0;
        IntersectionSettings.enforced = 0;
        GridPicksView::TearDown();
    }
    static void drawLine(double x0, double y0, double x1, double y1) {
        if (toolState[wordCurrentTool] != toolStraightLine) clickToolBarButton(toolStraightLine);
        clickAt(x0, y0);
        clickAt(x1, y1);
    }
    // Edit > Intersect, then the curves picked at the points (the first plainly, the
    // others with Shift), then the panel's "Intersect".
    // The panel's check boxes are ticked as given.
    static void intersectPickedAt(const std::vector<std::array<double, 2>>& at, bool pointOnly = false,
                                  bool enforced = false) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
        ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectCurve);
        for (size_t i = 0; i < at.size(); ++i) {
            pickAt(at[i][0], at[i][1], i ? (uint32_t)simulatedShift : 0u);
            static int32_t want;
            want = (int32_t)i + 1;
            ASSERT_TRUE(pumpProgramUntil([] { return selectedCount() == want; }, 5000)) << i;
        }
        EXPECT_TRUE(isDialogItemEnabled(intersectionPanel, 1));
        for (auto [item, on] : {std::pair<int16_t, bool>{5, enforced}, {6, pointOnly}})
            if (isCheckBoxChecked(intersectionPanel, item) != on) {
                ASSERT_TRUE(clickDialogItem(intersectionPanel, item));
                pumpFor(30);
            }
        ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
        pumpFor(80);
    }
};

TEST_F(CurveIntersection, TwoCrossingLinesBecomeFourMeetingAtTheCrossingAndUndoGivesThemBack) {
    drawLine(0, 0, 4, 4);
    drawLine(0, 4, 4, 0);
    ASSERT_EQ(modelTables.curveCount, 2);
    Curve* first = modelTables.curveTable[0];
    Curve* second = modelTables.curveTable[1];
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    EXPECT_FALSE(isDialogItemEnabled(intersectionPanel, 1)) << "nothing picked yet";
    intersectPickedAt({{{1, 1}}, {{3, 1}}});
    if (HasFatalFailure()) return;

    ASSERT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(countEndsAt(2, 2), 4);
    std::set<const ModelPoint*> crossing;
    std::set<int32_t> ancestors;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        EXPECT_EQ(c->kind, curveStraightLine);
        for (const ModelPoint* e : c->endPoints)
            if (std::hypot(e->coordinates[0] - 2, e->coordinates[1] - 2) < 1e-9) crossing.insert(e);
        ASSERT_NE(c->splitFrom, 0) << i;
        ancestors.insert(findFirstSplitAncestor(c));
    }
    EXPECT_EQ(crossing.size(), 1u) << "the four pieces share one point";
    EXPECT_EQ(ancestors.size(), 2u) << "each pair of pieces leads back to its own line";
    saveScreenshot(mainFrameWindow, "intersect-two-lines");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 2; }, 5000));
    EXPECT_EQ(modelTables.curveTable[0], first);
    EXPECT_EQ(modelTables.curveTable[1], second);
    EXPECT_EQ(countEndsAt(2, 2), 0);
}

// The line y = 1 crosses the arc through (1,0), (2,3), (5,0) (centre (3,1), radius √5)
// at (3 ± √5, 1): both are cut in three.
TEST_F(CurveIntersection, ALineAcrossAThreePointArcCutsBothAtTheTwoPointsOnTheCircle) {
    ASSERT_TRUE(chooseToolOptionByClicks(toolCircle, "Three Point Arc"));
    clickAt(1, 0);
    clickAt(2, 3);
    clickAt(5, 0);
    ASSERT_EQ(modelTables.curveCount, 1);
    drawLine(0, 1, 6, 1);
    ASSERT_EQ(modelTables.curveCount, 2);
    intersectPickedAt({{{0.3, 1}}, {{3, 1 + std::sqrt(5.0)}}});
    if (HasFatalFailure()) return;

    ASSERT_EQ(IntersectionPointList.count, 2);
    ASSERT_EQ(modelTables.curveCount, 6);
    const double r = std::sqrt(5.0);
    for (double x : {3 - r, 3 + r}) EXPECT_EQ(countEndsAt(x, 1), 4) << x;
    int arcs = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!isArcOrCircleKind(c->kind)) continue;
        ++arcs;
        EXPECT_NEAR(c->geometryValues[curveFirstRadius], r, 1e-12);
    }
    EXPECT_EQ(arcs, 3);
}

TEST_F(CurveIntersection, ADividedLineIsRefusedWhileTheOtherIsCutAndPointOnlyCutsNothing) {
    drawLine(0, 0, 4, 4);
    drawLine(0, 4, 4, 0);
    Curve* divided = modelTables.curveTable[0];
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Divide", "Divide"));
    ASSERT_TRUE(pumpProgramUntil([] { return curveDivisionWindow != nullptr; }, 5000));
    pickAt(1, 1);
    ASSERT_TRUE(pumpProgramUntil([] { return selectedCount() == 1; }, 5000));
    replaceDialogFieldText(curveDivisionWindow, 9, "4");
    pumpFor(30);
    ASSERT_TRUE(clickDialogItem(curveDivisionWindow, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveTable[0]->nodeCount == 5; }, 5000));
    closeCurveDivisionWindow();

    {
        MessageBoxClick ok("OK");
        intersectPickedAt({{{1, 1}}, {{3, 1}}});
        if (HasFatalFailure()) return;
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "Divided curve(s) could not be split!");
    }
    ASSERT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(modelTables.curveTable[0] == divided || modelTables.curveTable[2] == divided, true);
    EXPECT_EQ(divided->nodeCount, 5);
    EXPECT_EQ(countEndsAt(2, 2), 2) << "only the undivided line is cut";

}

TEST_F(CurveIntersection, GetPointOnlyPutsAPointObjectAtTheCrossingAndCutsNothing) {
    drawLine(0, 0, 4, 4);
    drawLine(0, 4, 4, 0);
    intersectPickedAt({{{1, 1}}, {{3, 1}}}, true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(IntersectionSettings.pointOnly, 1);
    ASSERT_EQ(modelTables.curveCount, 3);
    const Curve* point = modelTables.curveTable[2];
    EXPECT_EQ(point->kind, curvePoint);
    EXPECT_NEAR(point->endPoints[0]->coordinates[0], 2, 1e-12);
    EXPECT_NEAR(point->endPoints[0]->coordinates[1], 2, 1e-12);
    EXPECT_EQ(countEndsAt(2, 2), 2) << "the point object's own two ends, the lines are whole";
}

// Enforced: a line and one stopping 1 short of it meet at the middle of the gap, (2, 0.5):
// the first is cut there, the second, whose end was nearest, leans over to it.
TEST_F(CurveIntersection, EnforcedBringsTwoCurvesThatDoNotMeetTogetherAtTheMiddleOfTheirGap) {
    drawLine(0, 0, 4, 0);
    drawLine(2, 1, 2, 3);
    drawLine(0, 5, 4, 5);
    {
        MessageBoxClick ok("OK");
        intersectPickedAt({{{1, 0}}, {{2, 2}}, {{1, 5}}}, false, true);
        if (HasFatalFailure()) return;
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_EQ(ok.text(), "Select just 2 curves for forced intersection.");
    }
    ASSERT_EQ(modelTables.curveCount, 3);

    intersectPickedAt({{{1, 0}}, {{2, 2}}}, false, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(countEndsAt(2, 0.5), 3);
    EXPECT_EQ(countEndsAt(0, 0), 1);
    EXPECT_EQ(countEndsAt(4, 0), 1);
    EXPECT_EQ(countEndsAt(2, 3), 1);
    EXPECT_EQ(countEndsAt(2, 1), 0);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) EXPECT_EQ(modelTables.curveTable[i]->kind, curveStraightLine);
    saveScreenshot(mainFrameWindow, "intersect-enforced");

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return countEndsAt(2, 1) == 1; }, 5000));
    EXPECT_EQ(modelTables.curveCount, 3);
    EXPECT_EQ(countEndsAt(2, 0.5), 0);
}

// A staged model of two stages refuses Edit > Intersect with its notice and leaves the
// two crossing lines whole; with one stage left the same pick cuts them at (2, 2).
TEST_F(CurveIntersection, AModelOfSeveralStagesRefusesTheIntersectionAndOfOneStageCutsTheLines) {
    drawLine(0, 0, 4, 4);
    drawLine(0, 4, 4, 0);
    ASSERT_EQ(modelTables.curveCount, 2);
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    ASSERT_EQ(stageTables.stageCount, 2);
    IntersectionPointList.count = 0;
    {
        MessageBoxClick ok("OK");
        intersectPickedAt({{{1, 1}}, {{3, 1}}});
        if (HasFatalFailure()) return;
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(ok.answered());
        EXPECT_EQ(ok.text(), "Curve intersection is not allowed for a model with multiple stages.");
    }
    EXPECT_EQ(modelTables.curveCount, 2);
    EXPECT_EQ(IntersectionPointList.count, 0) << "no crossing is looked for";
    EXPECT_EQ(countEndsAt(2, 2), 0);

    removeStageAt(1);
    ASSERT_EQ(stageTables.stageCount, 1);
    intersectPickedAt({{{1, 1}}, {{3, 1}}});
    if (HasFatalFailure()) return;
    EXPECT_EQ(modelTables.curveCount, 4);
    EXPECT_EQ(countEndsAt(2, 2), 4);
    clearStageTable();
    analysisSettings.staged = 0;
}

// New curves drawn after two old ones are cut where they cross each other only:
// y = 0.75 x and y = 3 - 0.5 x meet at (2.4, 1.8), worked out by hand; the old line
// x = 2 that both run across stays whole, and the crossing finder along display points
// sees the old line meet the new one at (2, 1.5) and miss the short old line.
TEST_F(CurveIntersection, NewCurvesAreCutAtTheirCrossingsAndTheOldOnesStayWhole) {
    drawLine(2, 0, 2, 4);
    drawLine(0, 4, 1, 4);
    drawLine(0, 0, 4, 3);
    drawLine(0, 3, 4, 1);
    ASSERT_EQ(modelTables.curveCount, 4);
    Curve* upright = modelTables.curveTable[0];
    Curve* shortLine = modelTables.curveTable[1];
    Curve* rising = modelTables.curveTable[2];

    IntersectionPointList.count = 0;
    EXPECT_TRUE(curvesCrossAnywhere(upright, rising));
    ASSERT_EQ(IntersectionPointList.count, 1);
    EXPECT_NEAR(IntersectionPointList.points[0][0], 2, 1e-9);
    EXPECT_NEAR(IntersectionPointList.points[0][1], 1.5, 1e-9);
    EXPECT_FALSE(curvesCrossAnywhere(upright, shortLine));
    EXPECT_EQ(IntersectionPointList.count, 1);

    EXPECT_TRUE(splitNewCurvesAtCrossings(2));
    ASSERT_EQ(IntersectionPointList.count, 1);
    EXPECT_NEAR(IntersectionPointList.points[0][0], 2.4, 1e-9);
    EXPECT_NEAR(IntersectionPointList.points[0][1], 1.8, 1e-9);
    ASSERT_EQ(modelTables.curveCount, 6);
    EXPECT_EQ(modelTables.curveTable[0], upright);
    EXPECT_EQ(modelTables.curveTable[1], shortLine);
    EXPECT_EQ(countEndsAt(2.4, 1.8), 4);
    EXPECT_EQ(countEndsAt(2, 1.5), 0) << "the old line is not cut";
    EXPECT_EQ(countEndsAt(2, 2), 0);
    // Cut once, the new curves have no crossing left but their shared end.
    EXPECT_FALSE(splitNewCurvesAtCrossings(2));
    EXPECT_EQ(modelTables.curveCount, 6);
}

// An old curve of two nodes and no line elements (the mesh edge of a field model, where
// its temperatures are set) stays in the table with its set when new curves are cut.
TEST_F(CurveIntersection, AMeshEdgeWithoutLineElementsOutlastsTheCutOfNewCurves) {
    Curve* edge = createCurveRecord();
    edge->kind = curveStraightLine;
    edge->nodeCount = 2;
    edge->nodes = allocateArray<Node*>(2);
    for (int k = 0; k < 2; ++k) {
        const double at[3] = {0, (double)k, 0};
        edge->nodes[k] = addNodeAt(at);
    }
    FieldConditionSet* held = appendFieldConditionSet(0, heatTemperature, 80.0);
    edge->fieldSetA = held;
    appendCurve(edge);
    drawLine(1, 0, 3, 2);
    drawLine(1, 2, 3, 0);
    ASSERT_EQ(modelTables.curveCount, 3);

    EXPECT_TRUE(splitNewCurvesAtCrossings(1));
    ASSERT_EQ(modelTables.curveCount, 5);
    EXPECT_EQ(countEndsAt(2, 1), 4);
    EXPECT_EQ(modelTables.curveTable[0], edge);
    EXPECT_EQ(edge->nodeCount, 2);
    EXPECT_EQ(edge->fieldSetA, held);
}

}  // namespace
