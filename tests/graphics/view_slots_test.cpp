// The secondary and aerial views and the saved view against matrices worked out by
// hand, and the boxes of the displayed and the selected objects on a small model.
#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_slots.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_view_marks.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"
#include "shell/fresh_model.h"
#include "teaching/adaptive_process.h"

namespace {

// A quarter turn about Z: the model's x axis points down the screen's vertical.
constexpr double quarterTurn[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};

// The functions under test work on global records, so the fixture copies those before each test
// and puts them back afterwards. The adaptive process window pointer and the model tables are not
// among the copies: a test that changes them resets them itself.
class ViewSlots : public testing::Test {
protected:
    void SetUp() override {
        main = ViewState;
        secondary = secondaryViewState;
        aerial = aerialViewState;
        saved = savedView;
        count = analysisSetup.CoordinateCount;
        target = OutputTarget;
        scale = printScale;
        analysisSetup.CoordinateCount = 3;
        OutputTarget = outputToCanvas;
        ViewState.perspectiveOn = 0;
    }
    void TearDown() override {
        ViewState = main;
        secondaryViewState = secondary;
        aerialViewState = aerial;
        savedView = saved;
        analysisSetup.CoordinateCount = count;
        OutputTarget = target;
        printScale = scale;
    }
    static void copy(const double from[3][3], double to[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) to[i][j] = from[i][j];
    }
    static void expectMatrix(const double got[3][3], const double expected[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(got[i][j], expected[i][j]) << i << j;
    }

    ViewStateRecord main;
    SecondaryViewRecord secondary;
    AerialViewRecord aerial;
    SavedViewRecord saved;
    int16_t count;
    int16_t target;
    double scale;
};

TEST_F(ViewSlots, TheSecondaryViewScalesTurnsAndProjectsByItsOwnFields) {
    copy(quarterTurn, secondaryViewState.orientation);
    secondaryViewState.scale = 3;
    updateSecondaryViewMatrix();
    // Each element is the orientation times the scale 3, with the second column negated because
    // window y grows downward: [0][1] is 1 x 3 x -1 = -3, [1][0] is -1 x 3 = -3. Points multiply
    // from the left as rows, so row 0 is where one unit along model x lands.
    const double scaled[3][3] = {{0, -3, 0}, {-3, 0, 0}, {0, 0, 3}};
    expectMatrix(secondaryViewState.view, scaled);
    secondaryOrientationFromScaledView();
    expectMatrix(secondaryViewState.orientation, quarterTurn);

    // (2, 1, 0) about (1, 1, 0) is one unit along x: (0, -3) plus the pan, truncated.
    const double origin[3] = {1, 1, 0}, p[3] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) secondaryViewState.origin[k] = origin[k];
    secondaryViewState.pan[0] = 100.7;
    secondaryViewState.pan[1] = 50.2;
    // Emptied first, so that the one projected point becomes both the minimum and the maximum.
    resetSecondaryProjectedBounds();
    int32_t w[2];
    projectPointToSecondaryWindow(p, w);
    EXPECT_EQ(w[0], 100);
    EXPECT_EQ(w[1], 47);
    EXPECT_EQ(secondaryProjectedBounds.minX, 100);
    EXPECT_EQ(secondaryProjectedBounds.maxY, 47);
    double s[3];
    projectPointToSecondaryScreen(p, s);
    EXPECT_NEAR(s[0], 100.7, 1e-12);
    EXPECT_NEAR(s[1], 47.2, 1e-12);
    EXPECT_EQ(s[2], 0);

    // Perspective divides by 1 - depth x 0.001 whatever the main view's factor: 500 pixels
    // toward the viewer double the picture.
    ViewState.perspectiveOn = 1;
    ViewState.perspectiveFactor = 0.01;
    // One unit along x and 500 / 3 along z give (0, -3, 500) at scale 3. The divisor 1 - 500 x
    // 0.001 = 0.5 doubles all of it, depth included. With the main view's factor 0.01 the divisor
    // would be -4 and v[1] 0.75.
    const double near[3] = {2, 1, 500.0 / 3};
    double v[3];
    transformToSecondaryView(near, v);
    EXPECT_NEAR(v[1], -6, 1e-9);
    EXPECT_NEAR(v[2], 1000, 1e-9);

    // Printing multiplies the matrix by the print scale and leaves the bounds alone.
    ViewState.perspectiveOn = 0;
    OutputTarget = outputToPrinter;
    printScale = 2;
    updateSecondaryViewMatrix();
    EXPECT_DOUBLE_EQ(secondaryViewState.view[1][0], -6);
    resetSecondaryProjectedBounds();
    projectPointToSecondaryWindow(p, w);
    // 50.2 - 6 = 44.2, truncated: the pan is not multiplied by the print scale.
    EXPECT_EQ(w[1], 44);
    // The largest 32-bit integer is the empty minimum left by the reset, so the printed point did
    // not enter the bounds.
    EXPECT_EQ(secondaryProjectedBounds.minX, 2147483647);
}

TEST_F(ViewSlots, TheAerialViewFollowsTheMainOrientationAndTurnsItBack) {
    copy(quarterTurn, ViewState.orientation);
    aerialViewState.scale = 0.5;
    updateAerialViewMatrix();
    const double scaled[3][3] = {{0, -0.5, 0}, {-0.5, 0, 0}, {0, 0, 0.5}};
    expectMatrix(aerialViewState.view, scaled);
    // (4, 2, 0) about the origin: 4 (0, -0.5) + 2 (-0.5, 0) = (-1, -2), plus the pan (10, 10).
    for (int k = 0; k < 3; ++k) aerialViewState.origin[k] = 0;
    aerialViewState.pan[0] = aerialViewState.pan[1] = 10;
    ProjectedBounds before = projectedBounds;
    const double p[3] = {4, 2, 0};
    int32_t w[2];
    projectPointToAerialWindow(p, w);
    EXPECT_EQ(w[0], 9);
    EXPECT_EQ(w[1], 8);
    EXPECT_EQ(projectedBounds.minX, before.minX);

    // The aerial view turned by hand turns the main view.
    const double a[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    setAerialViewFromProduct(a, quarterTurn);
    // The second argument times the first, with neither scale nor sign change. The unequal
    // diagonal tells the order: the first times the second would put 1 at [0][1] and -2 at [1][0].
    const double product[3][3] = {{0, 2, 0}, {-1, 0, 0}, {0, 0, 3}};
    expectMatrix(aerialViewState.view, product);
    double kept[9];
    saveAerialViewMatrix(kept);
    // Overwrites the product, so that the next check passes only if the restore really brings it
    // back.
    updateAerialViewMatrix();
    restoreAerialViewMatrix(kept);
    expectMatrix(aerialViewState.view, product);
    // The matrix must be rebuilt while the main orientation still is the quarter turn. The
    // identity then wipes that orientation, and only the aerial matrix can give it back.
    updateAerialViewMatrix();
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    copy(identity, ViewState.orientation);
    orientationFromAerialView();
    expectMatrix(ViewState.orientation, quarterTurn);
}

TEST_F(ViewSlots, TheSavedViewKeepsAnglesAndZoomAndHandsTheTurnToTheSecondaryView) {
    const double angles[3] = {10, 20, 30};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.zoom = 2.5;
    ViewState.mainScale = 7;
    saveViewForSecondary();
    EXPECT_EQ(secondaryViewState.scale, 7);
    expectMatrix(secondaryViewState.orientation, ViewState.orientation);
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = 0;
    ViewState.zoom = 1;
    restoreSavedView();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ViewState.viewAngles[k], angles[k]);
    EXPECT_EQ(ViewState.zoom, 2.5);
    double v[3];
    const double x[3] = {1, 0, 0};
    // A unit vector along x gives row 0 of the orientation: a pure turn, without the scale 7 and
    // without the negated vertical.
    rotateToSecondaryView(x, v, 3);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(v[k], ViewState.orientation[0][k]);
}

TEST_F(ViewSlots, WhileTheAdaptiveProcessWindowIsOpenTheZoomScalesTheSecondaryView) {
    // zoom 2.5 at base scale 4: 10 pixels per unit, for one view or the other.
    ViewState.zoom = 2.5;
    ViewState.baseScale = 4;
    ViewState.mainScale = 7;
    secondaryViewState.scale = 3;
    ASSERT_EQ(adaptiveProcessWindow, nullptr);
    EXPECT_FALSE(isTeachingViewActive());
    applyZoomFactor();
    EXPECT_DOUBLE_EQ(ViewState.mainScale, 10);
    EXPECT_DOUBLE_EQ(secondaryViewState.scale, 3);
    EXPECT_DOUBLE_EQ(ViewState.previousZoom, 2.5);

    // Only whether the window exists is read.
    int standIn = 0;
    adaptiveProcessWindow = reinterpret_cast<WindowRef>(&standIn);
    EXPECT_TRUE(isTeachingViewActive());
    ViewState.zoom = 0.5;
    applyZoomFactor();
    // Cleared straight after the call, since it points at a local variable and the fixture does
    // not put it back.
    adaptiveProcessWindow = nullptr;
    // 0.5 x 4 = 2 now lands in the secondary view, and the main scale keeps the 10 from before.
    // The previous zoom follows in both cases.
    EXPECT_DOUBLE_EQ(secondaryViewState.scale, 2);
    EXPECT_DOUBLE_EQ(ViewState.mainScale, 10);
    EXPECT_DOUBLE_EQ(ViewState.previousZoom, 0.5);
}

TEST_F(ViewSlots, BoxesOfTheDisplayedAndOfTheSelectedObjects) {
    startFreshModel();
    auto curve = [](double x0, double y0, double z0, double x1, double y1, double z1) {
        double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
        Curve* c = createLineCurveBetween(addNodeAt(a), addNodeAt(b));
        appendCurve(c);
        return c;
    };
    Curve* shown = curve(0, 0, 0, 2, 0, 0);
    Curve* hidden = curve(5, 5, 1, 6, 7, 1);
    setCurveShown(hidden, false);
    computeAerialExtents();
    EXPECT_EQ(aerialViewState.extents[0][0], 0);
    // The hidden curve would have stretched the box to x = 6 and y = 7. The origin is the box's
    // centre, (0 + 2) / 2 = 1.
    EXPECT_EQ(aerialViewState.extents[1][0], 2);
    EXPECT_EQ(aerialViewState.extents[1][1], 0);
    EXPECT_EQ(aerialViewState.origin[0], 1);

    // Nothing selected: the box stays empty and its centre is 0.
    computeSelectionExtents();
    EXPECT_EQ(modelExtents[0][0], 1e29);
    EXPECT_EQ(modelExtents[1][0], -1e29);
    EXPECT_EQ(selectionCentre[0], 0);
    // Hidden objects count while they are selected.
    hidden->selected = 1;
    computeSelectionExtents();
    // Midpoints of the hidden curve alone: (5 + 6) / 2, (5 + 7) / 2 and (1 + 1) / 2. Had the
    // unselected curve counted, x would be (0 + 6) / 2 = 3.
    EXPECT_EQ(selectionCentre[0], 5.5);
    EXPECT_EQ(selectionCentre[1], 6);
    EXPECT_EQ(selectionCentre[2], 1);
    EXPECT_EQ(shown->selected, 0);
    // Starts the model afresh for the tests that follow, as TearDown restores only records and
    // settings.
    startFreshModel();
}

}  // namespace
