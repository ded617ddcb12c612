// Edit > Intersect on two surface primitives: the panel's "Surface Primitive" kind picks
// primitives, and the line where two surfaces cross becomes a polyline curve that cuts
// the outlines it ends on and joins both primitives' curve lists.
#include <gtest/gtest.h>

#include "geometry/curve_chain_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_intersection.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/tool_bar_controls.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Point = std::array<double, 3>;

class PrimitiveIntersection : public GridPicksView {
protected:
    void TearDown() override {
        IntersectionSettings.objectKind = 1;
        primitiveSettings.sphereRadius = 1;
        currentSurfacePrimitive = nullptr;
        GridPicksView::TearDown();
    }
    // The primitive of the kind made from the picked points, as its tool makes it.
    static SurfacePrimitive* make(int16_t kind, std::initializer_list<Point> points) {
        ensurePickCapacity((int32_t)points.size());
        int i = 0;
        for (const Point& p : points) DrawingTool.pickedPoints[i++] = findOrAddPoint(p.data());
        DrawingTool.pickCount = (int16_t)i;
        primitiveShapeKind = kind;
        createSurfacePrimitiveFromPicks();
        DrawingTool.pickCount = 0;
        return modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
    }
    // The plane x - z = 1.1 over y from -1 to 5: it crosses z = 0 on the line x = 1.1.
    static SurfacePrimitive* makeSlantedPlane() {
        return make(primitiveFlatPlane, {{0.1, -1, -1}, {0.1, 5, -1}, {2.1, 5, 1}});
    }
};

bool inList(const SurfacePrimitive* p, const Curve* c) {
    for (int16_t i = 0; i < p->boundaryCurveCount; ++i)
        if (p->boundaryCurves[i] == c) return true;
    return false;
}

std::vector<Curve*> listOf(const SurfacePrimitive* p) {
    return std::vector<Curve*>(p->boundaryCurves, p->boundaryCurves + p->boundaryCurveCount);
}

std::vector<Curve*> curvesOfKind(int16_t kind) {
    std::vector<Curve*> found;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->kind == kind) found.push_back(modelTables.curveTable[i]);
    return found;
}

int endsAt(const Point& x) {
    int n = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        for (const ModelPoint* e : modelTables.curveTable[i]->endPoints)
            if (e && std::hypot(e->coordinates[0] - x[0], e->coordinates[1] - x[1], e->coordinates[2] - x[2]) < 1e-9) ++n;
    return n;
}


// The crossing runs from (1.1, 0, 0) to (1.1, 4, 0) on the patch's edges y = 0 and y = 4,
// which are cut there; the plane's outline lies off the patch and stays whole.
void expectCrossingOfSquareAndSlantedPlane(const SurfacePrimitive* square, const SurfacePrimitive* plane) {
    std::vector<const Curve*> crossing;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (inList(square, modelTables.curveTable[i]) && inList(plane, modelTables.curveTable[i]))
            crossing.push_back(modelTables.curveTable[i]);
    ASSERT_EQ(crossing.size(), 1u) << "one curve on both";
    const Curve* c = crossing[0];
    EXPECT_EQ(c->kind, curveSegmented);
    const double* s = c->endPoints[0]->coordinates;
    const double* e = c->endPoints[1]->coordinates;
    EXPECT_NEAR(s[0], 1.1, 1e-12);
    EXPECT_NEAR(e[0], 1.1, 1e-12);
    EXPECT_NEAR(std::fmin(s[1], e[1]), 0, 1e-12);
    EXPECT_NEAR(std::fmax(s[1], e[1]), 4, 1e-12);
    for (int32_t k = 0; k < c->controlPointCount; ++k) {
        EXPECT_NEAR(c->controlPoints[k][0], 1.1, 1e-12) << k;
        EXPECT_NEAR(c->controlPoints[k][2], 0, 1e-12) << k;
    }
    EXPECT_EQ(modelTables.curveCount, 11) << "4 + 4 outlines, 2 of them cut in two, and the crossing";
    EXPECT_EQ(endsAt({1.1, 0, 0}), 3);
    EXPECT_EQ(endsAt({1.1, 4, 0}), 3);
    EXPECT_EQ(square->boundaryCurveCount, 7);
    EXPECT_EQ(plane->boundaryCurveCount, 5);
    for (const SurfacePrimitive* p : {square, plane}) {
        EXPECT_TRUE(inList(p, c));
        EXPECT_EQ(p->boundaryCurves[p->boundaryCurveCount - 1], c) << "the outlines come first";
        for (int16_t i = 0; i + 1 < p->boundaryCurveCount; ++i) {
            EXPECT_EQ(p->boundaryCurves[i]->attachedElementCount, -1) << i;
            bool live = false;
            for (int32_t k = 0; k < modelTables.curveCount; ++k) live = live || modelTables.curveTable[k] == p->boundaryCurves[i];
            EXPECT_TRUE(live) << i;
        }
    }
}

// From the menu: the panel's kind chosen from its list, the two primitives picked in the
// view, then "Intersect". The plane stands first in the table and is passed second.
TEST_F(PrimitiveIntersection, TheCrossingOfAPatchAndAPlaneCutsThePatchOutlineAtItsEnds) {
    SurfacePrimitive* plane = makeSlantedPlane();
    SurfacePrimitive* square = make(primitiveBezierPatch, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) modelTables.surfacePrimitiveTable[i]->selected = 0;
    ASSERT_EQ(modelTables.curveCount, 8);
    const std::vector<Curve*> curvesBefore(modelTables.curveTable, modelTables.curveTable + 8);
    const std::vector<Curve*> planeList = listOf(plane), squareList = listOf(square);
    redrawGraphicView(0, true, true);
    pumpFor(50);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    ASSERT_TRUE(chooseComboEntryByKeys(intersectionPanel, 2, "Surface Primitive"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurface; }, 5000));
    EXPECT_EQ(IntersectionSettings.objectKind, 3);
    EXPECT_FALSE(isWindowVisible(getDialogItem(intersectionPanel, 5)));
    EXPECT_TRUE(isWindowVisible(getDialogItem(intersectionPanel, 8)));
    char text[dialogTextCapacity] = {};
    getDialogItemText(intersectionPanel, 4, text);
    EXPECT_EQ(std::string(text), "0.01");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(intersectionPanel, 1)));

    PixelPoint onPlane = pixelOfModelPoint(1.5, 4.6), onSquare = pixelOfModelPoint(3.5, 2);
    static SurfacePrimitive *first, *second;
    first = plane, second = square;
    clickInView(onPlane.x, onPlane.y);
    ASSERT_TRUE(pumpProgramUntil([] { return first->selected == 1; }, 5000));
    clickInView(onSquare.x, onSquare.y, simulatedShift);
    ASSERT_TRUE(pumpProgramUntil([] { return first->selected == 1 && second->selected == 1; }, 5000));
    ASSERT_TRUE(pumpProgramUntil([] { return isWindowEnabled(getDialogItem(intersectionPanel, 1)); }, 5000));
    ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount > 8; }, 20000));
    pumpFor(80);

    expectCrossingOfSquareAndSlantedPlane(square, plane);
    EXPECT_EQ(toolState[wordLastCommand], -210);
    saveScreenshot(mainFrameWindow, "intersect-patch-and-plane");

    // Edit > Undo takes the whole intersection back, curves and both lists; Redo makes it again.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 8; }, 5000));
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + 8), curvesBefore);
    EXPECT_EQ(listOf(plane), planeList);
    EXPECT_EQ(listOf(square), squareList);
    EXPECT_EQ(endsAt({1.1, 0, 0}), 0);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "intersect-patch-and-plane-undone");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Redo"));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount == 11; }, 5000));
    expectCrossingOfSquareAndSlantedPlane(square, plane);

    // The curve pick tool from the tool bar turns the panel to curves.
    clickToolBarButton(toolSelectCurve);
    ASSERT_TRUE(pumpProgramUntil([] { return IntersectionSettings.objectKind == 1; }, 5000));
    ASSERT_NE(intersectionPanel, nullptr);
    EXPECT_EQ(getControlSelection(getDialogItem(intersectionPanel, 2)), 0);
    EXPECT_TRUE(isWindowVisible(getDialogItem(intersectionPanel, 5)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(intersectionPanel, 8)));
}

// Three primitives clicked in the view in an order other than the table's: the command
// takes them in click order; a Shift-click off and on again moves one to the end, and the
// two left after another Shift-click are intersected.
TEST_F(PrimitiveIntersection, PickedPrimitivesAreTakenInTheOrderOfTheirClicks) {
    SurfacePrimitive* square = make(primitiveBezierPatch, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    SurfacePrimitive* plane = makeSlantedPlane();
    SurfacePrimitive* small = make(primitiveBezierPatch, {{2.5, 4.5, 0}, {3.5, 4.5, 0}, {3.5, 5.5, 0}});
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) modelTables.surfacePrimitiveTable[i]->selected = 0;
    redrawGraphicView(0, true, true);
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Intersect"));
    ASSERT_TRUE(pumpProgramUntil([] { return intersectionPanel != nullptr; }, 5000));
    ASSERT_TRUE(chooseComboEntryByKeys(intersectionPanel, 2, "Surface Primitive"));
    ASSERT_TRUE(pumpProgramUntil([] { return toolState[wordCurrentTool] == toolSelectSurface; }, 5000));

    static SurfacePrimitive* clicked;
    const PixelPoint onSquare = pixelOfModelPoint(3.5, 2), onPlane = pixelOfModelPoint(1.5, 4.6),
                     onSmall = pixelOfModelPoint(3, 5);
    auto click = [](PixelPoint at, SurfacePrimitive* p, bool shift, uint8_t selected) {
        clicked = p;
        static uint8_t want;
        want = selected;
        clickInView(at.x, at.y, shift ? (uint32_t)simulatedShift : 0u);
        return pumpProgramUntil([] { return clicked->selected == want; }, 5000);
    };
    auto picked = [] {
        collectSelectedPrimitives();
        return std::vector<SurfacePrimitive*>(selectionState.pickedPrimitiveList,
                                              selectionState.pickedPrimitiveList + selectionState.pickedPrimitiveCount);
    };
    ASSERT_TRUE(click(onSmall, small, false, 1));
    ASSERT_TRUE(click(onSquare, square, true, 1));
    ASSERT_TRUE(click(onPlane, plane, true, 1));
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "intersect-three-primitives-picked");
    EXPECT_EQ(picked(), (std::vector<SurfacePrimitive*>{small, square, plane}));
    // Off and on again: the square is now the last one clicked.
    ASSERT_TRUE(click(onSquare, square, true, 0));
    ASSERT_TRUE(click(onSquare, square, true, 1));
    EXPECT_EQ(picked(), (std::vector<SurfacePrimitive*>{small, plane, square}));
    // Three are not intersected; with the small patch off, the plane and the square are.
    static int32_t curves;
    curves = modelTables.curveCount;
    ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
    pumpFor(100);
    EXPECT_EQ(modelTables.curveCount, curves);
    ASSERT_TRUE(click(onSmall, small, true, 0));
    EXPECT_EQ(picked(), (std::vector<SurfacePrimitive*>{plane, square}));
    ASSERT_TRUE(pumpProgramUntil([] { return isWindowEnabled(getDialogItem(intersectionPanel, 1)); }, 5000));
    ASSERT_TRUE(clickDialogItem(intersectionPanel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount > curves; }, 20000));
    EXPECT_EQ(modelTables.curveCount, curves + 3) << "the crossing and the two cut outline pieces";
}

// Two flat planes are one piece each and meet in one segment: that is their crossing.
TEST_F(PrimitiveIntersection, TwoFlatPlanesMeetInTheStraightCurveOfTheirLine) {
    SurfacePrimitive* square = make(primitiveFlatPlane, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    SurfacePrimitive* slanted = makeSlantedPlane();
    EXPECT_TRUE(intersectSurfacePrimitives(square, slanted));
    expectCrossingOfSquareAndSlantedPlane(square, slanted);
}

// A sphere of radius 2 about the origin and the plane z = 1 meet in the circle of radius
// sqrt(3): one closed curve on both. The flat pieces of the sphere, with corners on it
// less than pi / 128 apart, lie at most 2 (1 - cos(pi / 128)) inside it along its normal,
// which leans 30 degrees from the plane there.
TEST_F(PrimitiveIntersection, ASphereAndAPlaneMeetInOneClosedCurveOnTheirCircle) {
    primitiveSettings.sphereRadius = 2;
    SurfacePrimitive* sphere = make(primitiveSphere, {{0, 0, 0}});
    SurfacePrimitive* cut = make(primitiveFlatPlane, {{-3, -3, 1}, {3, -3, 1}, {3, 3, 1}});
    const int32_t before = modelTables.curveCount;
    EXPECT_TRUE(intersectSurfacePrimitives(sphere, cut));
    const auto circles = curvesOfKind(curveSegmented);
    ASSERT_EQ(circles.size(), 1u);
    const Curve* c = circles[0];
    EXPECT_EQ(modelTables.curveCount, before + 1);
    EXPECT_EQ(c->endPoints[0], c->endPoints[1]);
    const int32_t n = c->controlPointCount;
    ASSERT_GT(n, 100);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c->controlPoints[0][k], c->controlPoints[n - 1][k]);
    const double sag = 2 * (1 - std::cos(M_PI / 128)) / std::cos(M_PI / 6);
    for (int32_t k = 0; k < n; ++k) {
        EXPECT_NEAR(c->controlPoints[k][2], 1, 1e-12) << k;
        const double r = std::hypot(c->controlPoints[k][0], c->controlPoints[k][1]);
        EXPECT_LE(r, std::sqrt(3.0) + 1e-9) << k;
        EXPECT_GE(r, std::sqrt(3.0) - sag) << k;
    }
    EXPECT_TRUE(inList(sphere, c));
    EXPECT_TRUE(inList(cut, c));
}

TEST_F(PrimitiveIntersection, PrimitivesThatDoNotMeetGetTheNoticeAndNoCurve) {
    SurfacePrimitive* square = make(primitiveBezierPatch, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    SurfacePrimitive* above = make(primitiveFlatPlane, {{0, 0, 2}, {4, 0, 2}, {4, 4, 2}});
    const int32_t before = modelTables.curveCount;
    MessageBoxClick ok("OK");
    EXPECT_FALSE(intersectSurfacePrimitives(square, above));
    pumpProgramUntil([] { return false; }, 300);
    EXPECT_TRUE(ok.answered());
    EXPECT_EQ(ok.text(), "The selected primitive surfaces do not intersect with each other.");
    EXPECT_EQ(modelTables.curveCount, before);
    EXPECT_EQ(square->boundaryCurveCount, 4);
    EXPECT_EQ(above->boundaryCurveCount, 4);
}

}  // namespace

namespace {

// A one-segment polyline through the points; closed ones end on their first point.
Curve* makePolyline(const std::vector<Point>& points, bool closed) {
    Curve* c = createCurveRecord();
    c->kind = curveSegmented;
    resizeCurveControlPoints(c, (int32_t)points.size());
    for (size_t i = 0; i < points.size(); ++i) copyCoordinates(points[i].data(), c->controlPoints[i]);
    c->endPoints[0] = findOrAddPoint(c->controlPoints[0]);
    c->endPoints[1] = closed ? c->endPoints[0] : findOrAddPoint(c->controlPoints[points.size() - 1]);
    appendCurve(c);
    return c;
}

double lengthOf(const Curve* c) {
    double length = 0;
    for (int32_t i = 0; i + 1 < c->controlPointCount; ++i)
        length += std::hypot(c->controlPoints[i + 1][0] - c->controlPoints[i][0],
                             c->controlPoints[i + 1][1] - c->controlPoints[i][1],
                             c->controlPoints[i + 1][2] - c->controlPoints[i][2]);
    return length;
}

struct PolylineCrossingCase {
    const char* name;
    std::vector<Point> a, b;
    bool aClosed;
    std::vector<Point> crossings;   // by hand
    int piecesOfA, piecesOfB;       // 1: left whole
};

}  // namespace

// Two polylines are cut where their segments cross, not only at their control points: the
// pieces of each meet in one point at the crossing and add up to the curve's length.
TEST_F(PrimitiveIntersection, TwoPolylinesAreCutWhereTheirSegmentsCross) {
    const PolylineCrossingCase cases[] = {
        // y = x - 2 meets x = 3 inside a segment of each.
        {"inside segments", {{0, 0, 0}, {2, 0, 0}, {4, 2, 0}}, {{3, -1, 0}, {3, 3, 0}}, false, {{3, 1, 0}}, 2, 2},
        // Both pass through (2, 2), a control point of each.
        {"at control points", {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, {{2, 0, 0}, {2, 2, 0}, {2, 4, 0}}, false, {{2, 2, 0}}, 2, 2},
        // b ends on a: a is cut, b stays whole.
        {"end on the other", {{0, 0, 0}, {2, 0, 0}, {4, 2, 0}}, {{1, -1, 0}, {1, 0, 0}}, false, {{1, 0, 0}}, 2, 1},
        // The square loop is crossed by x = 2 at (2, 0) and (2, 4).
        {"closed loop", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}, {{2, -1, 0}, {2, 5, 0}}, true,
         {{2, 0, 0}, {2, 4, 0}}, 2, 3},
        // Skew in space: (1, 1, 0) on a, b passing 1 above it.
        {"apart", {{0, 0, 0}, {2, 2, 0}}, {{0, 2, 1}, {2, 0, 1}}, false, {}, 1, 1},
    };
    for (const PolylineCrossingCase& k : cases) {
        const int32_t before = modelTables.curveCount;
        Curve* a = makePolyline(k.a, k.aClosed);
        Curve* b = makePolyline(k.b, false);
        const double lengthA = lengthOf(a), lengthB = lengthOf(b);
        // Traced by their serials: a curve that leaves the table is freed.
        const int32_t serialA = ensureSplitSerial(a), serialB = ensureSplitSerial(b);
        const bool crossed = intersectPolylineCurves(a, b);
        EXPECT_EQ(crossed, !k.crossings.empty()) << k.name;
        EXPECT_EQ(findCurveBySplitSerial(serialA) != nullptr, k.piecesOfA == 1) << k.name;
        EXPECT_EQ(findCurveBySplitSerial(serialB) != nullptr, k.piecesOfB == 1) << k.name;
        EXPECT_EQ(modelTables.curveCount, before + k.piecesOfA + k.piecesOfB) << k.name;
        for (auto [serial, pieces, length] : {std::tuple<int32_t, int, double>{serialA, k.piecesOfA, lengthA},
                                              {serialB, k.piecesOfB, lengthB}}) {
            if (pieces == 1) continue;
            int made = 0;
            double sum = 0;
            for (int32_t i = before; i < modelTables.curveCount; ++i) {
                const Curve* c = modelTables.curveTable[i];
                if (!descendsFromSplitSerial(c, serial)) continue;
                ++made;
                sum += lengthOf(c);
                for (int32_t e = 0; e < 2; ++e) {
                    const double* x = e ? c->controlPoints[c->controlPointCount - 1] : c->controlPoints[0];
                    for (int m = 0; m < 3; ++m) EXPECT_EQ(c->endPoints[e]->coordinates[m], x[m]) << k.name;
                }
            }
            EXPECT_EQ(made, pieces) << k.name;
            EXPECT_NEAR(sum, length, 1e-12) << k.name;
        }
        // Every cut piece ends at a crossing or at an end of its curve, and the crossing is one point.
        for (const Point& x : k.crossings) {
            const ModelPoint* shared = nullptr;
            int ends = 0;
            for (int32_t i = before; i < modelTables.curveCount; ++i)
                for (const ModelPoint* e : modelTables.curveTable[i]->endPoints)
                    if (std::hypot(e->coordinates[0] - x[0], e->coordinates[1] - x[1], e->coordinates[2] - x[2]) < 1e-12) {
                        if (shared) {
                            EXPECT_EQ(e, shared) << k.name;
                        }
                        shared = e;
                        ++ends;
                    }
            EXPECT_GE(ends, k.piecesOfB == 1 ? 3 : 4) << k.name;
        }
    }
}
