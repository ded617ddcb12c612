// The drawing feedback: the part of a rubber line in front of the eye in perspective
// views, and which shapes show from how many picks.
#include <gtest/gtest.h>

#include "geometry/curve_construction.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/view_projection.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

namespace {

// View coordinates: the eye looks down -z, so a negative depth lies in front of it.
TEST(CurveDrawingFeedback, RubberLinesStopAtTheEyePlane) {
    struct Case {
        const char* name;
        double p[3], q[3];
        bool drawn;
        double from[3], to[3];
    } cases[] = {
        {"both in front at one depth", {0, 0, -5}, {4, 2, -5}, true, {0, 0, -5}, {4, 2, -5}},
        {"front to behind", {0, 0, -2}, {4, 0, 2}, true, {0, 0, -2}, {2, 0, 0}},
        {"behind to front: starts at the visible end", {4, 0, 2}, {0, 0, -2}, true, {0, 0, -2}, {2, 0, 0}},
        {"front to behind, uneven", {0, 0, -1}, {0, 6, 2}, true, {0, 0, -1}, {0, 2, 0}},
        {"both behind", {0, 0, 1}, {3, 0, 4}, false, {}, {}},
        {"on the eye plane counts as behind", {0, 0, 0}, {1, 0, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double from[3], to[3];
        ASSERT_EQ(clipSegmentAtEyePlane(c.p, c.q, from, to), c.drawn);
        if (!c.drawn) continue;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(from[k], c.from[k], 1e-12);
            EXPECT_NEAR(to[k], c.to[k], 1e-12);
        }
    }
}

// The eye coordinates of the perspective view agree with its window projection for
// points in front of the eye, and put the points beyond it behind the eye plane.
TEST(CurveDrawingFeedback, EyeCoordinatesFollowThePerspectiveView) {
    ViewStateRecord saved = ViewState;
    ViewState.perspectiveOn = 1;
    ViewState.perspectiveFactor = 0.01;   // the eye 100 units toward the viewer
    ViewState.panOffset[0] = ViewState.panOffset[1] = 300;
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    const double angles[3] = {30, 20, 10};
    for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = 0;
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.mainScale = 2;
    updateScaledViewMatrix();
    const double points[3][3] = {{1, 2, 3}, {-4, 0.5, 7}, {10, -3, -20}};
    for (const auto& p : points) {
        double eye[3];
        projectPointToEyeCoordinates(p, eye);
        ASSERT_LT(eye[2], 0.0);
        int32_t window[2];
        projectPointToWindow(p, window);
        PixelPoint pixel = eyeToWindowPixel(eye);
        EXPECT_NEAR(pixel.x, window[0], 1);
        EXPECT_NEAR(pixel.y, window[1], 1);
    }
    const double beyond[3] = {0, 0, 80};   // further toward the viewer than the eye
    double eye[3];
    projectPointToEyeCoordinates(beyond, eye);
    EXPECT_GT(eye[2], 0.0);
    ViewState = saved;
}

class DrawingFeedbackShapes : public EmptyModel {};

// A centre-radius circle shows from its first pick; a line needs two distinct picks and
// is hidden again when a pick is dropped.
TEST_F(DrawingFeedbackShapes, ACentreRadiusCircleShowsFromItsFirstPick) {
    ModelPoint* a = separatePoint(1, 1);
    ModelPoint* b = separatePoint(3, 1);
    startDrawingTool(curveCentreRadiusCircle, 2);
    addDrawingPick(a);
    ASSERT_EQ(DrawingTool.pickCount, 1);
    drawCurveToolFeedback(1, 1, true, true);
    EXPECT_EQ(DrawingTool.scratchCurve->kind, curveCentreRadiusCircle);

    startDrawingTool(curveStraightLine, 2);
    addDrawingPick(a);
    drawCurveToolFeedback(1, 1, true, true);
    EXPECT_EQ(DrawingTool.scratchCurve->kind, -1);
    DrawingTool.pickedPoints[1] = b;
    DrawingTool.pickCount = 2;
    drawCurveToolFeedback(2, 2, true, true);
    EXPECT_EQ(DrawingTool.scratchCurve->kind, curveStraightLine);
    DrawingTool.pickCount = 1;
    drawCurveToolFeedback(1, 1, true, true);
    EXPECT_EQ(DrawingTool.scratchCurve->kind, -1);
}

}  // namespace
