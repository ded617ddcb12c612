// Spheres and flat planes in the real view of a new model: the fit takes their whole
// picture, the software picture shows the sphere's silhouette and the front halves of
// its great circles and the plane's parallelogram, the window passes measure and touch
// them, and Edit > Select All in the primitive tool paints them light blue with black
// outlines until the selection is cleared. Expected places are computed here from the
// closed forms: a ball of radius r shows as a disc of radius r times the scale.
#include <gtest/gtest.h>

#include "geometry/curve_drawing_feedback.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/views/primitive_picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/window_system.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/tool_bars.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The clamped cubic knots of 6 control points, 0 0 0 0 1/3 2/3 1 1 1 1: the span holding x
// and the four basis values there, against the recursive definition worked in fractions.
TEST(BsplineSpanBasis, ClampedCubicSpansAndValuesMatchTheRecursiveDefinition) {
    const double knots[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    struct Case {
        double x;
        int32_t span;
        double values[4];
    };
    const Case cases[] = {
        {1.0 / 6, 3, {1.0 / 8, 19.0 / 32, 25.0 / 96, 1.0 / 48}},
        {1.0 / 3, 4, {1.0 / 4, 7.0 / 12, 1.0 / 6, 0}},  // on an inner knot: the span it starts
        {0.5, 4, {1.0 / 32, 15.0 / 32, 15.0 / 32, 1.0 / 32}},
        {1.0, 5, {0, 0, 0, 1}},  // the end: the last span, its last function 1
        {0.0, 3, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int32_t span = findBsplineKnotSpan(10, 3, c.x, knots);
        EXPECT_EQ(span, c.span) << c.x;
        double n[4];
        computeBsplineSpanBasis(3, span, c.x, knots, n);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(n[k], c.values[k], 1e-14) << c.x << " " << k;
    }
}

constexpr double pi = 3.141592653589793;
constexpr int16_t editUndo = 201, editRedo = 202;
const ColorRef silver = rgbColor(191, 191, 191), lightBlue = rgbColor(159, 159, 255), black = rgbColor(0, 0, 0);

struct ScreenPoint {
    double x, y, depth;
};

ScreenPoint screenOf(const double p[3]) {
    double s[3];
    projectPointToScreen(p, s, 3);
    return ScreenPoint{s[0], s[1], s[2]};
}

class PrimitivePictures : public NewModelView {
protected:
    static SurfacePrimitive* make(int16_t kind, const std::vector<std::array<double, 3>>& picks) {
        ensurePickCapacity((int32_t)picks.size());
        for (size_t i = 0; i < picks.size(); ++i) DrawingTool.pickedPoints[i] = findOrAddPoint(picks[i].data());
        DrawingTool.pickCount = (int16_t)picks.size();
        primitiveShapeKind = kind;
        createSurfacePrimitiveFromPicks();
        DrawingTool.pickCount = 0;
        return modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount - 1];
    }
    static SurfacePrimitive* sphere(double x, double y, double z, double r) {
        sphereMode = sphereByRadius;
        primitiveSettings.sphereRadius = r;
        return make(primitiveSphere, {{x, y, z}});
    }
    static void turn(double a, double b, double c) {
        const double angles[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
    }
    static void fitByTheToolBar() {
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolZoomToFit, 0);
        pumpFor(50);
    }
    static PixelRect content() {
        PixelRect r;
        getWindowContentRect(&r, currentViewWindow);
        return r;
    }
    // Model points of the great circle about axis k, in the order of the circle.
    static std::vector<std::array<double, 3>> greatCircle(const SurfacePrimitive* s, int k, int steps) {
        std::vector<std::array<double, 3>> out;
        const double* c = s->firstPoint->coordinates;
        int u = (k + 1) % 3, v = (k + 2) % 3;
        for (int i = 0; i < steps; ++i) {
            double t = 2 * pi * i / steps;
            std::array<double, 3> p = {c[0], c[1], c[2]};
            p[(size_t)u] += s->radius1 * std::cos(t);
            p[(size_t)v] += s->radius1 * std::sin(t);
            out.push_back(p);
        }
        return out;
    }
    // Places of the sphere's picture: the silhouette (radius r mainScale about the centre's
    // pixel) and the great-circle points clearly in front of or behind the centre.
    struct SpherePlaces {
        std::vector<ScreenPoint> silhouette, front, behind;
    };
    static SpherePlaces placesOf(const SurfacePrimitive* s) {
        SpherePlaces out;
        ScreenPoint c = screenOf(s->firstPoint->coordinates);
        const double radius = s->radius1 * ViewState.mainScale;
        for (int i = 0; i < 360; ++i)
            out.silhouette.push_back({c.x + radius * std::cos(i * pi / 180), c.y + radius * std::sin(i * pi / 180), 0});
        for (int k = 0; k < 3; ++k)
            for (const auto& p : greatCircle(s, k, 720)) {
                ScreenPoint q = screenOf(p.data());
                double d = q.depth - c.depth;
                if (d > 0.1 * radius) out.front.push_back(q);
                if (d < -0.1 * radius) out.behind.push_back(q);
            }
        return out;
    }
    static bool within(const std::vector<ScreenPoint>& points, double x, double y, double distance) {
        for (const ScreenPoint& p : points)
            if (std::hypot(p.x - x, p.y - y) <= distance) return true;
        return false;
    }
    // Every place of the list has the colour within a pixel (one in a hundred may miss by rounding).
    static int32_t missing(const Picture& picture, const std::vector<ScreenPoint>& places, ColorRef colour) {
        int32_t missed = 0;
        for (const ScreenPoint& p : places) missed += !picture.near((int32_t)p.x, (int32_t)p.y, 1, colour);
        return missed;
    }
    static void expectSpherePicture(const Picture& picture, const SurfacePrimitive* ball) {
        const ColorRef background = picture.at(2, 2);
        const SpherePlaces places = placesOf(ball);
        int32_t silhouetteMissed = 0;
        for (const ScreenPoint& p : places.silhouette) {
            bool inked = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inked = inked || picture.at((int32_t)p.x + dx, (int32_t)p.y + dy) != background;
            silhouetteMissed += !inked;
        }
        EXPECT_EQ(silhouetteMissed, 0);
        ASSERT_GT(places.front.size(), 600u);
        EXPECT_LE(missing(picture, places.front, silver), (int32_t)places.front.size() / 100);
        int32_t backInked = 0, backChecked = 0;
        for (const ScreenPoint& p : places.behind) {
            if (within(places.front, p.x, p.y, 4) || within(places.silhouette, p.x, p.y, 4)) continue;
            ++backChecked;
            backInked += picture.near((int32_t)p.x, (int32_t)p.y, 1, silver);
        }
        EXPECT_GT(backChecked, 200);
        EXPECT_EQ(backInked, 0);
    }
};

}  // namespace

// A lone sphere has one model point: without its picture the fit had nothing to span.
TEST_F(PrimitivePictures, FitSpansTheWholeDiscOfALoneSphere) {
    SurfacePrimitive* ball = sphere(100, 50, 0, 800);
    const double views[][3] = {{0, 0, 0}, {30, 20, 10}};
    for (const auto& angles : views) {
        SCOPED_TRACE(angles[0]);
        turn(angles[0], angles[1], angles[2]);
        ViewState.zoom *= 0.25;
        applyZoomFactor();
        ViewState.panOffset[0] += 77;
        updateScaledViewMatrix();
        fitByTheToolBar();
        const PixelRect r = content();
        const double w = r.right - r.left, h = r.bottom - r.top;
        // The disc spans 2 r mainScale both ways, so the shorter side limits.
        EXPECT_NEAR(2 * 800 * ViewState.mainScale, 0.9 * std::min(w, h), 1e-9);
        ScreenPoint centre = screenOf(ball->firstPoint->coordinates);
        EXPECT_NEAR(centre.x, (r.left + r.right) / 2.0, 1e-9);
        EXPECT_NEAR(centre.y, (r.top + r.bottom) / 2.0, 1e-9);
    }
    capture("primitive-fit-sphere.png");
}

// Corners (-1000, 0), (0, 1000), (1000, 0) and the fourth (0, -1000): a square standing
// on its corner, 2000 by 2000 model units.
TEST_F(PrimitivePictures, FitTakesTheFourthCornerOfAFlatPlane) {
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{-1000, 0, 0}, {0, 1000, 0}, {1000, 0, 0}});
    ViewState.zoom *= 0.25;
    applyZoomFactor();
    updateScaledViewMatrix();
    fitByTheToolBar();
    const PixelRect r = content();
    const double fourth[3] = {0, -1000, 0};
    ScreenPoint top = screenOf(plane->controlPoints[1]), bottom = screenOf(fourth);
    EXPECT_NEAR(std::fabs(bottom.y - top.y), 0.9 * std::min(r.right - r.left, r.bottom - r.top), 1e-9);
    EXPECT_NEAR((top.y + bottom.y) / 2, (r.top + r.bottom) / 2.0, 1e-9);
    EXPECT_NEAR((top.x + bottom.x) / 2, (r.left + r.right) / 2.0, 1e-9);
}

// Turned, so that each great circle shows a front half (silver) and a hidden back half;
// the silhouette is drawn in the foreground pen. The same picture without and with OpenGL.
TEST_F(PrimitivePictures, ASphereShowsItsSilhouetteAndTheFrontHalvesOfItsGreatCircles) {
    SurfacePrimitive* ball = sphere(0, 0, 0, 5);
    turn(30, 20, 10);
    fitByTheToolBar();
    ASSERT_GT(ball->radius1 * ViewState.mainScale, 100);
    for (const char* picture : {"software", "OpenGL"}) {
        SCOPED_TRACE(picture);
        if (std::string(picture) == "OpenGL") {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(50);
            if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
        }
        redrawGraphicView(-1, true, true);
        pumpFor(50);
        expectSpherePicture(capture(std::string("primitive-sphere-") + picture + ".png"), ball);
    }
}

// The window passes of the line routine: the extents are the silhouette's box, and a box
// touches the sphere only where a drawn line runs.
TEST_F(PrimitivePictures, TheExtentsOfASphereAreItsSilhouetteAndABoxTouchesOnlyItsLines) {
    SurfacePrimitive* ball = sphere(0, 0, 0, 5);
    fitByTheToolBar();
    ScreenPoint c = screenOf(ball->firstPoint->coordinates);
    const double radius = 5 * ViewState.mainScale;
    measureSurfacePrimitiveExtents(ball);
    EXPECT_NEAR(passWindowBox.left, c.x - radius, 1.5);
    EXPECT_NEAR(passWindowBox.right, c.x + radius, 1.5);
    EXPECT_NEAR(passWindowBox.top, c.y - radius, 1.5);
    EXPECT_NEAR(passWindowBox.bottom, c.y + radius, 1.5);
    // Seen along z the front great circles are the two diameters through the centre.
    struct Box {
        const char* name;
        double dx, dy;  // centre of a 10-pixel box, in radii from the centre
        bool touches;
    };
    const Box boxes[] = {{"outside", 1.3, 0.0, false},  {"on the silhouette", 0.0, 1.0, true},
                         {"in a quadrant", 0.4, 0.4, false}, {"on the horizontal diameter", -0.5, 0.0, true}};
    for (const Box& b : boxes) {
        int32_t x = (int32_t)(c.x + b.dx * radius), y = (int32_t)(c.y + b.dy * radius);
        passWindowBox = PixelRect{x - 5, y - 5, x + 5, y + 5};
        EXPECT_EQ(testSurfacePrimitiveInBox(ball), b.touches) << b.name;
    }
    const int32_t topY = (int32_t)(c.y + radius);
    passWindowBox = PixelRect{(int32_t)c.x - 5, topY - 5, (int32_t)c.x + 5, topY + 5};
    primitiveSurfacesHidden = 1;
    EXPECT_FALSE(testSurfacePrimitiveInBox(ball)) << "hidden primitives touch nothing";
    primitiveSurfacesHidden = 0;
}

// Edit > Select All in the primitive tool: the plane's parallelogram (its fourth corner
// computed), the sphere's disc and the side view of a cylinder (a 3 by 6 rectangle)
// light blue, their outlines over it; choosing another
// tool clears the selection and the picture comes back.
TEST_F(PrimitivePictures, SelectAllPaintsPrimitivesLightBlueUntilTheSelectionIsCleared) {
    SurfacePrimitive* ball = sphere(0, 0, 0, 3);
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{5, -3, 0}, {9, -3, 0}, {11, 3, 0}});
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1.5;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{-8, -3, 0}, {-8, 3, 0}});
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    const Picture before = windowPicture(currentViewWindow);
    const ColorRef background = before.at(2, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    pumpUntil([] { return modelTables.surfacePrimitiveCount > 0 && modelTables.surfacePrimitiveTable[0]->selected; },
              2000);
    ASSERT_TRUE(ball->selected && plane->selected && cylinder->selected);
    pumpFor(30);
    const Picture lit = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("primitive-highlight.png").c_str());

    // Inside the parallelogram (5,-3), (9,-3), (11,3), (7,3): its centre and the middle of
    // the added side (7,3)-(5,-3) a little inside.
    const double inside[][3] = {{8, 0, 0}, {6.3, 0, 0}, {9.5, 2.5, 0}};
    for (const auto& p : inside) {
        ScreenPoint q = screenOf(p);
        EXPECT_EQ(lit.at((int32_t)q.x, (int32_t)q.y), lightBlue) << p[0] << "," << p[1];
        EXPECT_EQ(before.at((int32_t)q.x, (int32_t)q.y), background);
    }
    const double inCylinder[][3] = {{-8, 0, 0}, {-6.8, 2.5, 0}, {-9.2, -2.5, 0}};
    for (const auto& p : inCylinder) {
        ScreenPoint q = screenOf(p);
        EXPECT_EQ(lit.at((int32_t)q.x, (int32_t)q.y), lightBlue) << p[0] << "," << p[1];
    }
    ScreenPoint besideCylinder = screenOf(std::array<double, 3>{-6.2, 0, 0}.data());
    EXPECT_EQ(lit.at((int32_t)besideCylinder.x, (int32_t)besideCylinder.y), background);
    const double silhouetteMiddle[3] = {-6.5, 0, 0};
    ScreenPoint sm = screenOf(silhouetteMiddle);
    EXPECT_TRUE(lit.near((int32_t)sm.x, (int32_t)sm.y, 1, black));
    // Just outside the added side: not painted.
    ScreenPoint outside = screenOf(std::array<double, 3>{5.7, 0.5, 0}.data());
    EXPECT_EQ(lit.at((int32_t)outside.x, (int32_t)outside.y), background);
    // The plane's fourth corner side carries the black outline.
    const double sideMiddle[3] = {6, 0, 0};
    ScreenPoint m = screenOf(sideMiddle);
    EXPECT_TRUE(lit.near((int32_t)m.x, (int32_t)m.y, 1, black));

    // The disc: light blue away from its lines, the silhouette black.
    const SpherePlaces places = placesOf(ball);
    ScreenPoint c = screenOf(ball->firstPoint->coordinates);
    const double radius = 3 * ViewState.mainScale;
    int32_t checked = 0, notBlue = 0;
    for (double fy = -0.8; fy <= 0.8; fy += 0.2)
        for (double fx = -0.8; fx <= 0.8; fx += 0.2) {
            double x = c.x + fx * radius, y = c.y + fy * radius;
            bool nearLines = within(places.front, x, y, 3) || std::fabs(fx) < 0.05 || std::fabs(fy) < 0.05;
            if (std::hypot(fx, fy) > 0.85 || nearLines)
                continue;
            ++checked;
            notBlue += lit.at((int32_t)x, (int32_t)y) != lightBlue;
        }
    EXPECT_GT(checked, 20);
    EXPECT_EQ(notBlue, 0);
    EXPECT_LE(missing(lit, places.silhouette, black), 4);

    // Edit > Undo takes the Select All back and its picture with it; Redo brings both again.
    const ScreenPoint planeCentre = screenOf(inside[0]);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)editUndo, 0);
    pumpFor(30);
    EXPECT_FALSE(plane->selected);
    EXPECT_EQ(windowPicture(currentViewWindow).at((int32_t)planeCentre.x, (int32_t)planeCentre.y), background);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)editRedo, 0);
    pumpFor(30);
    EXPECT_TRUE(plane->selected);
    EXPECT_EQ(windowPicture(currentViewWindow).at((int32_t)planeCentre.x, (int32_t)planeCentre.y), lightBlue);

    // A whole redraw of the view (the fit again) draws the highlight anew.
    fitByTheToolBar();
    pumpFor(30);
    const Picture redrawn = windowPicture(currentViewWindow);
    for (const auto& p : inside) {
        ScreenPoint q = screenOf(p);
        EXPECT_EQ(redrawn.at((int32_t)q.x, (int32_t)q.y), lightBlue) << "after the redraw";
    }

    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectNode, 0);
    pumpFor(50);
    EXPECT_FALSE(ball->selected || plane->selected || cylinder->selected);
    const Picture cleared = windowPicture(currentViewWindow);
    for (const auto& p : inside) {
        ScreenPoint q = screenOf(p);
        EXPECT_EQ(cleared.at((int32_t)q.x, (int32_t)q.y), background);
    }
    ScreenPoint cylinderCentre = screenOf(inCylinder[0]);
    EXPECT_EQ(cleared.at((int32_t)cylinderCentre.x, (int32_t)cylinderCentre.y), background);
    EXPECT_EQ(cleared.at((int32_t)(c.x + 0.4 * radius), (int32_t)(c.y + 0.4 * radius)), background);
}

// A cylinder of radius 1 from (0, 0, 0) to (0, 4, 0), tipped toward the viewer: the two
// silhouette lines at x = -1 and x = 1 (a turn about x keeps them there) and the near rim
// are drawn (the rims also as its boundary curves); its own lines take only the front half
// of the far rim, as the touch pass shows where the boundary curves do not count.
TEST_F(PrimitivePictures, ACylinderShowsItsSilhouetteLinesAndTouchesOnlyTheFrontOfItsFarRim) {
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{0, 0, 0}, {0, 4, 0}});
    ASSERT_EQ(cylinder->kind, primitiveCylinder);
    turn(35, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    const Picture picture = capture("primitive-cylinder.png");
    const ColorRef background = picture.at(2, 2);
    const double scale = ViewState.mainScale;
    ASSERT_GT(scale, 50);
    auto inked = [&](const ScreenPoint& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.at((int32_t)p.x + dx, (int32_t)p.y + dy) != background) return true;
        return false;
    };
    const double* base = cylinder->firstPoint->coordinates;
    const double* top = cylinder->secondPoint->coordinates;
    const bool topIsNear = screenOf(top).depth > screenOf(base).depth;
    auto rim = [](double y) {
        std::vector<std::array<double, 3>> out;
        for (int i = 0; i < 360; ++i) out.push_back({std::cos(i * pi / 180), y, std::sin(i * pi / 180)});
        return out;
    };
    std::vector<ScreenPoint> lines;
    int32_t missed = 0;
    for (const auto& p : rim(topIsNear ? 4 : 0)) {
        lines.push_back(screenOf(p.data()));
        missed += !inked(lines.back());
    }
    for (double x : {-1.0, 1.0})
        for (double y = 0.2; y <= 3.81; y += 0.2) {
            const double p[3] = {x, y, 0};
            lines.push_back(screenOf(p));
            missed += !inked(lines.back());
        }
    EXPECT_EQ(missed, 0) << "near rim and silhouette lines";
    const ScreenPoint farCentre = screenOf(topIsNear ? base : top);
    int32_t frontTouched = 0, frontChecked = 0, backTouched = 0, backChecked = 0;
    for (const auto& p : rim(topIsNear ? 0 : 4)) {
        ScreenPoint q = screenOf(p.data());
        double d = q.depth - farCentre.depth;
        passWindowBox = PixelRect{(int32_t)q.x - 1, (int32_t)q.y - 1, (int32_t)q.x + 1, (int32_t)q.y + 1};
        if (d > 0.1 * scale) {
            ++frontChecked;
            frontTouched += testSurfacePrimitiveInBox(cylinder);
        }
        if (d < -0.1 * scale && !within(lines, q.x, q.y, 4)) {
            ++backChecked;
            backTouched += testSurfacePrimitiveInBox(cylinder);
        }
    }
    EXPECT_GT(frontChecked, 50);
    EXPECT_EQ(frontTouched, frontChecked) << "front half of the far rim";
    EXPECT_GT(backChecked, 50);
    EXPECT_EQ(backTouched, 0) << "the far rim's back half is hidden";
    // The extents: the near rim and the front arc, x from -1 to 1.
    measureSurfacePrimitiveExtents(cylinder);
    const double left[3] = {-1, 0, 0}, right[3] = {1, 0, 0};
    EXPECT_NEAR(passWindowBox.left, screenOf(left).x, 1.5);
    EXPECT_NEAR(passWindowBox.right, screenOf(right).x, 1.5);
}

// Clicks of the primitive tool in the view (a ball of radius 3, the plane (5,-3)-(9,-3)-
// (11,3) and an upright cylinder of radius 1.5 about x = -8, seen face on): a click
// inside a silhouette selects that primitive alone and paints it light blue, a click a
// few pixels outside selects nothing, Shift adds and a Shift-click on a selected one takes
// it off. The ball's hit lies on its front half: at a click rho from the centre its depth
// toward the viewer is sqrt(r^2 - rho^2), and it projects back onto the click.
TEST_F(PrimitivePictures, AClickInsideASilhouetteSelectsThatPrimitiveAndShiftAddsOrTakesOff) {
    SurfacePrimitive* ball = sphere(0, 0, 0, 3);
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{5, -3, 0}, {9, -3, 0}, {11, 3, 0}});
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1.5;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{-8, -3, 0}, {-8, 3, 0}});
    turn(0, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    const ScreenPoint c = screenOf(ball->firstPoint->coordinates);
    const double radius = 3 * ViewState.mainScale;
    ASSERT_GT(radius, 40);
    const ColorRef background = windowPicture(currentViewWindow).at(2, 2);
    auto at = [](double x, double y) { return screenOf(std::array<double, 3>{x, y, 0}.data()); };
    struct Click {
        const char* what;
        double x, y;
        uint32_t modifiers;
        std::vector<const SurfacePrimitive*> selected;
    };
    const ScreenPoint inPlane = at(8, 0), inCylinder = at(-8, 0), besideCylinder = at(-6.2, 0);
    const Click clicks[] = {
        {"inside the ball near its rim", c.x + 0.9 * radius, c.y + 0.3 * radius, 0, {ball}},
        {"6 px outside the ball", c.x + radius + 6, c.y, 0, {}},
        {"inside the plane", inPlane.x, inPlane.y, 0, {plane}},
        {"Shift inside the cylinder", inCylinder.x, inCylinder.y, simulatedShift, {plane, cylinder}},
        {"Shift at the ball's centre", c.x, c.y + 0.5 * radius, simulatedShift, {ball, plane, cylinder}},
        {"Shift on the cylinder again", inCylinder.x, inCylinder.y + 3, simulatedShift, {ball, plane}},
        {"beside the cylinder", besideCylinder.x, besideCylinder.y, 0, {}},
    };
    const SurfacePrimitive* all[3] = {ball, plane, cylinder};
    double toViewer[3];
    for (int m = 0; m < 3; ++m) toViewer[m] = ViewState.orientation[m][2];
    for (const Click& click : clicks) {
        clickInView((int32_t)std::lround(click.x), (int32_t)std::lround(click.y), click.modifiers);
        pumpFor(20);
        for (const SurfacePrimitive* p : all) {
            bool wanted = std::find(click.selected.begin(), click.selected.end(), p) != click.selected.end();
            EXPECT_EQ(p->selected != 0, wanted) << click.what << ": primitive " << (p == ball ? "ball" : p == plane ? "plane" : "cylinder");
        }
        EXPECT_EQ(selectionState.undoAvailable, click.selected.empty() ? 0 : 1) << click.what;
        // The ball's disc, away from its lines, is light blue exactly while it is selected.
        const Picture picture = windowPicture(currentViewWindow);
        const ColorRef disc = picture.at((int32_t)(c.x + 0.5 * radius), (int32_t)(c.y - 0.5 * radius));
        EXPECT_EQ(disc, ball->selected ? lightBlue : background) << click.what;
        if (ball->selected)
            saveWindowImage(currentViewWindow, testArtifactPath("primitive-click-ball.png").c_str());
        if (&click != &clicks[0]) continue;
        EXPECT_EQ(currentSurfacePrimitive, ball);
        double origin[3], frame[3][3], hit[3];
        getSurfacePrimitiveOrigin(ball, origin);
        getSurfacePrimitiveFrame(ball, frame);
        mapSurfacePrimitivePoint(ball, primitivePick.parameters[0], primitivePick.parameters[1], origin, frame, hit);
        const ScreenPoint back = screenOf(hit);
        EXPECT_LE(std::hypot(back.x - std::lround(click.x), back.y - std::lround(click.y)), 2.0);
        const double rho = std::hypot(std::lround(click.x) - c.x, std::lround(click.y) - c.y) / ViewState.mainScale;
        double depth = 0;
        for (int m = 0; m < 3; ++m) depth += hit[m] * toViewer[m];
        EXPECT_NEAR(depth, std::sqrt(9 - rho * rho), 0.15);
    }
}

// Overlapping primitives seen face on: a small plane in front of the ball, the ball, and
// a large plane behind it. At the centre the near plane wins, beside the small plane the
// ball's front, and outside the ball the far plane.
TEST_F(PrimitivePictures, TheFrontMostOfOverlappingPrimitivesIsPicked) {
    turn(0, 0, 0);
    const double z = ViewState.orientation[2][2] > 0 ? 1.0 : -1.0;
    ASSERT_NEAR(std::fabs(ViewState.orientation[2][2]), 1.0, 1e-12);
    SurfacePrimitive* farPlane = make(primitiveFlatPlane, {{-6, -6, -4 * z}, {6, -6, -4 * z}, {6, 6, -4 * z}});
    SurfacePrimitive* ball = sphere(0, 0, 0, 3);
    SurfacePrimitive* nearPlane = make(primitiveFlatPlane, {{-1, -1, 4 * z}, {1, -1, 4 * z}, {1, 1, 4 * z}});
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    const struct {
        double x, y;
        const SurfacePrimitive* picked;
    } clicks[] = {{0, 0, nearPlane}, {2, 0.5, ball}, {0, -2, ball}, {5, 5, farPlane}, {-4, 0.5, farPlane}};
    for (const auto& click : clicks) {
        const ScreenPoint p = screenOf(std::array<double, 3>{click.x, click.y, 0}.data());
        clickInView((int32_t)std::lround(p.x), (int32_t)std::lround(p.y));
        pumpFor(20);
        for (const SurfacePrimitive* q : {farPlane, ball, nearPlane})
            EXPECT_EQ(q->selected != 0, q == click.picked) << click.x << "," << click.y;
    }
}

// Windows of the primitive tool over the ball (radius 3) and the plane beside it: dragged
// down-right, what lies wholly inside; up-left, what the window's area meets.
TEST_F(PrimitivePictures, WindowsTakeThePrimitivesInsideDownwardAndThoseCrossedUpward) {
    SurfacePrimitive* ball = sphere(0, 0, 0, 3);
    SurfacePrimitive* plane = make(primitiveFlatPlane, {{5, -3, 0}, {9, -3, 0}, {11, 3, 0}});
    turn(0, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    const ScreenPoint c = screenOf(ball->firstPoint->coordinates);
    const int32_t r = (int32_t)std::lround(3 * ViewState.mainScale);
    const int32_t cx = (int32_t)std::lround(c.x), cy = (int32_t)std::lround(c.y);
    const ScreenPoint inPlane = screenOf(std::array<double, 3>{8, 0, 0}.data());
    const int32_t px = (int32_t)std::lround(inPlane.x);
    struct Drag {
        const char* what;
        PixelPoint from, to;
        bool ball, plane;
    } drags[] = {
        {"down-right round the ball", {cx - r - 10, cy - r - 10}, {cx + r + 10, cy + r + 10}, true, false},
        {"up-left from the plane's middle to the ball's", {px, cy + 10}, {cx + r / 2, cy - 10}, true, true},
        {"down-right over the same area", {cx + r / 2, cy - 10}, {px, cy + 10}, false, false},
    };
    for (const Drag& d : drags) {
        const PixelPoint middle{(d.from.x + d.to.x) / 2, (d.from.y + d.to.y) / 2};
        dragInView({d.from, middle, d.to});
        pumpFor(20);
        EXPECT_EQ(ball->selected != 0, d.ball) << d.what;
        EXPECT_EQ(plane->selected != 0, d.plane) << d.what;
    }
}

// A Bezier net of 3 x 3 points over (0, 0)-(8, 8) with its middle point moved from (4, 4)
// to (7, 4). The line u = 1/2 weighs the rows 1/4, 1/2, 1/4: its control points are
// (4, 0), (5.5, 4), (4, 8), so it is the parabola x = 4 + 3s(1 - s), y = 8s. In outline
// drawing only the four edges stay.
TEST_F(PrimitivePictures, ABezierPatchShowsItsInnerParameterCurvesExceptInOutlineDrawing) {
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 2;
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}});
    ASSERT_EQ(patch->controlPointCount, 9);
    patch->controlPoints[4][0] = 7;
    patch->selected = 0;
    turn(0, 0, 0);
    fitByTheToolBar();
    auto inked = [](const Picture& picture, double x, double y) {
        const double point[3] = {x, y, 0};
        const ScreenPoint at = screenOf(point);
        const ColorRef background = picture.at(2, 2);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (picture.at((int32_t)at.x + dx, (int32_t)at.y + dy) != background) return true;
        return false;
    };
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    const Picture lines = capture("bezier-patch-lines.png");
    for (const double t : {0.25, 0.5, 0.75}) EXPECT_TRUE(inked(lines, 4 + 3 * t * (1 - t), 8 * t)) << t;
    EXPECT_FALSE(inked(lines, 4, 2)) << "where the line of a flat net would run";
    EXPECT_FALSE(inked(lines, 4, 6));
    EXPECT_TRUE(inked(lines, 6.5, 4)) << "the line v = 1/2";
    outlineOnlyDrawing = 1;
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    const Picture outline = capture("bezier-patch-outline.png");
    outlineOnlyDrawing = 0;
    EXPECT_FALSE(inked(outline, 4 + 3 * 0.25 * 0.75, 2));
    EXPECT_FALSE(inked(outline, 6.5, 4));
    for (const auto& edge : {std::array<double, 2>{0, 2}, std::array<double, 2>{8, 6}, std::array<double, 2>{3, 0},
                             std::array<double, 2>{5, 8}})
        EXPECT_TRUE(inked(outline, edge[0], edge[1])) << edge[0] << "," << edge[1];
}

// Select All paints a selected Bezier patch light blue over the area it covers: the
// 3 x 3 net over the square (0, 0)-(8, 8) with its right edge's middle point pulled out to
// x = 11 bulges that edge to x = 8 + 6 t (1 - t) at y = 8 t, so (8.8, 2.5) lies on the
// patch though outside its corners' square, and (10, 2.5) beside it.
TEST_F(PrimitivePictures, SelectAllPaintsTheAreaOfAPatchOutToItsBulgedEdge) {
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 2;
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}});
    ASSERT_EQ(patch->controlPointCount, 9);
    double* edge = nullptr;
    for (int32_t k = 0; k < 9; ++k)
        if (patch->controlPoints[k][0] == 8 && patch->controlPoints[k][1] == 4) edge = patch->controlPoints[k];
    ASSERT_NE(edge, nullptr);
    edge[0] = 11;
    // The fit takes the model's points: one beyond the bulge brings it into the view.
    const double beyond[3] = {12, 4, 0};
    findOrAddPoint(beyond);
    turn(0, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    const Picture before = windowPicture(currentViewWindow);
    const ColorRef background = before.at(2, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    static SurfacePrimitive* picked;
    picked = patch;
    ASSERT_TRUE(pumpUntil([] { return picked->selected != 0; }, 2000));
    pumpFor(30);
    saveWindowImage(currentViewWindow, testArtifactPath("bezier-patch-highlight.png").c_str());
    const Picture lit = windowPicture(currentViewWindow);
    struct Place {
        double x, y;
        bool onPatch;
    };
    for (const Place& p : {Place{2, 2, true}, Place{6, 6.5, true}, Place{2.5, 6, true}, Place{8.8, 2.5, true},
                           Place{8.8, 5.5, true}, Place{10, 2.5, false}, Place{4, -0.6, false}, Place{4, 9, false}}) {
        const ScreenPoint q = screenOf(std::array<double, 3>{p.x, p.y, 0}.data());
        EXPECT_EQ(lit.at((int32_t)q.x, (int32_t)q.y), p.onPatch ? lightBlue : background) << p.x << "," << p.y;
    }
    // The bulged edge itself is outlined in black at its middle.
    const ScreenPoint bulge = screenOf(std::array<double, 3>{9.5, 4, 0}.data());
    EXPECT_TRUE(lit.near((int32_t)bulge.x, (int32_t)bulge.y, 1, black));
}

// The painted area of that patch is the region of its four boundary curves: the 8 x 8
// square and the bulge of x = 8 + 6 t (1 - t), y = 8 t, whose area is 48 / 6 = 8, so 72
// in all; counted in pixels it is within 2 %. With the primitives hidden nothing is
// painted on the next Select All.
TEST_F(PrimitivePictures, SelectAllPaintsThePatchsBoundaryRegionAndNothingWhileHidden) {
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 2;
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}});
    ASSERT_EQ(patch->controlPointCount, 9);
    for (int32_t k = 0; k < 9; ++k)
        if (patch->controlPoints[k][0] == 8 && patch->controlPoints[k][1] == 4) patch->controlPoints[k][0] = 11;
    const double beyond[3] = {12, 4, 0};
    findOrAddPoint(beyond);
    turn(0, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    const ColorRef background = windowPicture(currentViewWindow).at(2, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    static SurfacePrimitive* picked;
    picked = patch;
    ASSERT_TRUE(pumpUntil([] { return picked->selected != 0; }, 2000));
    pumpFor(30);
    saveWindowImage(currentViewWindow, testArtifactPath("bezier-patch-area.png").c_str());
    const Picture lit = windowPicture(currentViewWindow);
    const ScreenPoint low = screenOf(std::array<double, 3>{-0.5, -0.5, 0}.data());
    const ScreenPoint high = screenOf(std::array<double, 3>{10.5, 8.5, 0}.data());
    auto paintedIn = [&](const Picture& picture) {
        int32_t painted = 0;
        for (int32_t y = (int32_t)std::min(low.y, high.y); y <= (int32_t)std::max(low.y, high.y); ++y)
            for (int32_t x = (int32_t)low.x; x <= (int32_t)high.x; ++x) painted += picture.at(x, y) == lightBlue;
        return painted;
    };
    // The fill, its inner parameter lines and its outline together cover the region.
    int32_t covered = 0;
    for (int32_t y = (int32_t)std::min(low.y, high.y); y <= (int32_t)std::max(low.y, high.y); ++y)
        for (int32_t x = (int32_t)low.x; x <= (int32_t)high.x; ++x) covered += lit.at(x, y) != background;
    const double pixelsPerUnit = ViewState.mainScale;
    EXPECT_NEAR(covered / (pixelsPerUnit * pixelsPerUnit), 72.0, 0.02 * 72);
    EXPECT_GT(paintedIn(lit), 0.8 * 72 * pixelsPerUnit * pixelsPerUnit);

    patch->selected = 0;
    primitiveSurfacesHidden = 1;
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    EXPECT_TRUE(pumpUntil([] { return picked->selected != 0; }, 2000)) << "hidden, yet selected";
    pumpFor(30);
    const Picture hidden = windowPicture(currentViewWindow);
    saveWindowImage(currentViewWindow, testArtifactPath("bezier-patch-hidden.png").c_str());
    primitiveSurfacesHidden = 0;
    EXPECT_EQ(paintedIn(hidden), 0);
}

// A Bezier patch over (5, -3)-(9, 3): a window round it takes it downward, one that
// crosses only its right edge upward, and the same area downward not.
TEST_F(PrimitivePictures, WindowsTakeAPatchInsideDownwardAndCrossedUpward) {
    primitiveSettings.netSizeU = primitiveSettings.netSizeV = 2;
    SurfacePrimitive* patch = make(primitiveBezierPatch, {{5, -3, 0}, {9, -3, 0}, {9, 3, 0}});
    ASSERT_EQ(patch->boundaryCurveCount, 4);
    turn(0, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    const ScreenPoint low = screenOf(std::array<double, 3>{5, -3, 0}.data());
    const ScreenPoint high = screenOf(std::array<double, 3>{9, 3, 0}.data());
    const int32_t left = (int32_t)std::lround(std::fmin(low.x, high.x)), right = (int32_t)std::lround(std::fmax(low.x, high.x));
    const int32_t top = (int32_t)std::lround(std::fmin(low.y, high.y)), bottom = (int32_t)std::lround(std::fmax(low.y, high.y));
    const int32_t middleY = (top + bottom) / 2;
    struct Drag {
        const char* what;
        PixelPoint from, to;
        bool taken;
    } drags[] = {
        {"down-right round the patch", {left - 10, top - 10}, {right + 10, bottom + 10}, true},
        {"up-left across the right edge", {right + 20, middleY + 10}, {right - 20, middleY - 10}, true},
        {"down-right over the same area", {right - 20, middleY - 10}, {right + 20, middleY + 10}, false},
    };
    for (const Drag& d : drags) {
        const PixelPoint middle{(d.from.x + d.to.x) / 2, (d.from.y + d.to.y) / 2};
        dragInView({d.from, middle, d.to});
        pumpFor(20);
        EXPECT_EQ(patch->selected != 0, d.taken) << d.what;
    }
}

namespace {

// A torus of tube radius 1 about a ring of radius 3 in the plane z = 0. Seen in parallel
// projection it is the union of the discs of radius r (in pixels) about the projected ring,
// an ellipse: its outline is the ellipse's outer parallel curve at distance r and the
// hole's edge the inner one, where that stays r away from the whole ellipse.
class TorusPictures : public PrimitivePictures {
protected:
    static constexpr double tube = 1, ring = 3;
    static SurfacePrimitive* torus() {
        primitiveSettings.torusRadius1 = tube;
        primitiveSettings.torusRadius2 = ring;
        return make(primitiveTorus, {{0, 0, 0}, {0, 0, 1}});
    }
    static ScreenPoint ringPoint(double t) {
        return screenOf(std::array<double, 3>{ring * std::cos(t), ring * std::sin(t), 0}.data());
    }
    struct Outline {
        std::vector<ScreenPoint> outer, hole, middle;
    };
    static Outline outlineOf() {
        Outline out;
        const double r = tube * ViewState.mainScale, h = 1e-6;
        std::vector<ScreenPoint> ellipse;
        for (int i = 0; i < 3600; ++i) ellipse.push_back(ringPoint(2 * pi * i / 3600));
        const ScreenPoint centre = screenOf(std::array<double, 3>{0, 0, 0}.data());
        for (int i = 0; i < 720; ++i) {
            const double t = 2 * pi * i / 720;
            ScreenPoint e = ringPoint(t), a = ringPoint(t - h), b = ringPoint(t + h);
            double tx = b.x - a.x, ty = b.y - a.y, length = std::hypot(tx, ty);
            double nx = ty / length, ny = -tx / length;
            if (nx * (e.x - centre.x) + ny * (e.y - centre.y) < 0) nx = -nx, ny = -ny;
            out.outer.push_back({e.x + r * nx, e.y + r * ny, 0});
            out.middle.push_back(e);
            const ScreenPoint in{e.x - r * nx, e.y - r * ny, 0};
            double nearest = 1e30;
            for (const ScreenPoint& p : ellipse) nearest = std::fmin(nearest, std::hypot(p.x - in.x, p.y - in.y));
            if (nearest > r - 0.5) out.hole.push_back(in);
        }
        return out;
    }
    static int32_t uninked(const Picture& picture, const std::vector<ScreenPoint>& places) {
        const ColorRef background = picture.at(2, 2);
        int32_t missed = 0;
        for (const ScreenPoint& p : places) {
            bool inked = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inked = inked || picture.at((int32_t)p.x + dx, (int32_t)p.y + dy) != background;
            missed += !inked;
        }
        return missed;
    }
    static int32_t inked(const Picture& picture, const std::vector<ScreenPoint>& places) {
        return (int32_t)places.size() - uninked(picture, places);
    }
};

}  // namespace

// Face on, tipped by 30 degrees and by 55 (where the hole's edge loses its ends behind
// the tube): every point of the outer outline and of the hole's edge is inked within a
// pixel, and the ring's middle line, r pixels from both, stays blank.
TEST_F(TorusPictures, ATorusShowsItsOuterOutlineAndTheEdgeOfItsHole) {
    SurfacePrimitive* t = torus();
    ASSERT_EQ(t->kind, primitiveTorus);
    for (double tilt : {0.0, 30.0, 55.0}) {
        SCOPED_TRACE(tilt);
        turn(tilt, 0, 0);
        fitByTheToolBar();
        redrawGraphicView(-1, true, true);
        pumpFor(50);
        ASSERT_GT(tube * ViewState.mainScale, 20);
        const Picture picture = capture("primitive-torus-" + std::to_string((int)tilt) + ".png");
        const Outline o = outlineOf();
        EXPECT_EQ(uninked(picture, o.outer), 0) << "outer outline";
        EXPECT_GT(o.hole.size(), 100u);
        EXPECT_EQ(uninked(picture, o.hole), 0) << "edge of the hole";
        EXPECT_EQ(inked(picture, o.middle), 0) << "the middle of the tube";
        if (tilt != 0) continue;
        // Face on, the extents are the outer circle's box.
        const ScreenPoint c = screenOf(t->firstPoint->coordinates);
        const double reach = (ring + tube) * ViewState.mainScale;
        measureSurfacePrimitiveExtents(t);
        EXPECT_NEAR(passWindowBox.left, c.x - reach, 1.5);
        EXPECT_NEAR(passWindowBox.right, c.x + reach, 1.5);
        EXPECT_NEAR(passWindowBox.top, c.y - reach, 1.5);
        EXPECT_NEAR(passWindowBox.bottom, c.y + reach, 1.5);
    }
}

// The axis in the view plane, seen square to the model's axes and 30 degrees round the
// axis: the outer halves of the two cross-sections across the view, about
// +-3 e with e = unit(N x v), joined by the lines z = +-1; nothing across the middle.
TEST_F(TorusPictures, SeenEdgeOnATorusShowsTwoHalfCirclesJoinedByStraightLines) {
    torus();
    for (double round : {0.0, 30.0}) {
        SCOPED_TRACE(round);
        turn(90, round, 0);
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = ViewState.orientation[k][2];
        ASSERT_LT(std::fabs(v[2]), 1e-5);
        const double length = std::hypot(v[0], v[1]);
        const double e[2] = {-v[1] / length, v[0] / length};  // (0, 0, 1) x v, in the plane z = 0
        fitByTheToolBar();
        redrawGraphicView(-1, true, true);
        pumpFor(50);
        const Picture picture = capture("primitive-torus-edge-on-" + std::to_string((int)round) + ".png");
        auto at = [&](double s, double z) { return screenOf(std::array<double, 3>{s * e[0], s * e[1], z}.data()); };
        std::vector<ScreenPoint> lines, inside;
        for (int i = 0; i <= 180; ++i) {
            const double a = -pi / 2 + pi * i / 180;
            for (double end : {-1.0, 1.0}) lines.push_back(at(end * (ring + tube * std::cos(a)), tube * std::sin(a)));
        }
        for (double s = -ring; s <= ring; s += 0.05)
            for (double z : {-tube, tube}) lines.push_back(at(s, z));
        for (double s = -ring - 0.5; s <= ring + 0.5; s += 0.05) inside.push_back(at(s, 0));
        EXPECT_EQ(uninked(picture, lines), 0);
        EXPECT_EQ(inked(picture, inside), 0) << "nothing across the middle";
    }
}

// The primitive tool's click, tipped by 20 degrees: on the tube it takes the torus and
// paints it light blue with the hole left open; in the hole and outside the rim nothing.
TEST_F(TorusPictures, AClickOnTheTubePicksTheTorusAndOneInTheHoleDoesNot) {
    SurfacePrimitive* t = torus();
    turn(20, 0, 0);
    fitByTheToolBar();
    redrawGraphicView(-1, true, true);
    pumpFor(50);
    sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolSelectSurface, 0);
    pumpFor(30);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurface);
    const struct {
        const char* what;
        double x, y;
        bool picked;
    } clicks[] = {{"on the near tube", 0, -3, true},      {"in the hole", 0, 0, false},
                  {"on the tube's side", 3.4, 0.5, true}, {"in the hole off the centre", 1.2, 0.8, false},
                  {"on the far tube", -0.5, 2.9, true},   {"outside the rim", 4.6, 0, false}};
    const ColorRef background = windowPicture(currentViewWindow).at(2, 2);
    const ScreenPoint hole = screenOf(std::array<double, 3>{0, 0, 0}.data());
    for (const auto& click : clicks) {
        const ScreenPoint p = screenOf(std::array<double, 3>{click.x, click.y, 0}.data());
        clickInView((int32_t)std::lround(p.x), (int32_t)std::lround(p.y));
        pumpFor(20);
        EXPECT_EQ(t->selected != 0, click.picked) << click.what;
        // The picked torus is painted light blue along the middle of its tube, r pixels
        // from its lines; the hole stays open.
        const Picture picture = windowPicture(currentViewWindow);
        for (double a = 0; a < 2 * pi; a += pi / 8) {
            const ScreenPoint m = ringPoint(a);
            EXPECT_EQ(picture.at((int32_t)m.x, (int32_t)m.y), t->selected ? lightBlue : background) << click.what << " " << a;
        }
        EXPECT_EQ(picture.at((int32_t)hole.x, (int32_t)hole.y), background) << click.what;
        const ScreenPoint inHole = screenOf(std::array<double, 3>{1.5, 0.6, 0}.data());
        EXPECT_EQ(picture.at((int32_t)inHole.x, (int32_t)inHole.y), background) << click.what;
        if (t->selected) saveWindowImage(currentViewWindow, testArtifactPath("primitive-torus-picked.png").c_str());
    }
}

namespace {

// A flat plane and a Bezier patch at z = 0 of a new model, whose view still turns about the
// centre of the grid box well above them, drawn through OpenGL by Graphic > Use OpenGL: each
// side and parameter line is inked at its projected pixels seen along z, turned, and turned
// with the picture zoomed in by the tool bar until the model reaches far out of the window.
TEST_F(PrimitivePictures, OpenGlDrawsEveryLineOfAFlatModelAlongZTurnedAndZoomedIn) {
    make(primitiveFlatPlane, {{0, 0, 0}, {4, 0, 0}, {5, 3, 0}});
    primitiveSettings.netSizeU = 3;
    primitiveSettings.netSizeV = 2;
    make(primitiveBezierPatch, {{-5, 0, 0}, {-1, 0, 0}, {-1, 3, 0}});
    ASSERT_GT(std::fabs(ViewState.viewOrigin[2]), 1) << "the view turns about a centre off the model's plane";
    struct Segment {
        double from[2], to[2];
    };
    const Segment segments[] = {
        {{0, 0}, {4, 0}},   {{4, 0}, {5, 3}},   {{5, 3}, {1, 3}},   {{1, 3}, {0, 0}},
        {{-5, 0}, {-1, 0}}, {{-1, 0}, {-1, 3}}, {{-1, 3}, {-5, 3}}, {{-5, 3}, {-5, 0}},
        {{-5 + 4.0 / 3, 0}, {-5 + 4.0 / 3, 3}}, {{-5 + 8.0 / 3, 0}, {-5 + 8.0 / 3, 3}},
    };
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    pumpFor(50);
    if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
    struct View {
        const char* name;
        double angles[3];
        int zoomSteps;
    };
    const View views[] = {{"along-z", {0, 0, 0}, 0}, {"turned", {30, 20, 10}, 0}, {"turned-zoomed", {30, 20, 10}, 3}};
    const PixelRect r = content();
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        turn(view.angles[0], view.angles[1], view.angles[2]);
        fitByTheToolBar();
        for (int i = 0; i < view.zoomSteps; ++i) {
            sendMessage(mainFrameWindow, msgCommand, (uintptr_t)toolZoomIn, 0);
            pumpFor(20);
        }
        if (view.zoomSteps) {
            // The model's middle brought to the window's middle, as a pan would.
            const double middle[3] = {0, 1.5, 0};
            const ScreenPoint m = screenOf(middle);
            ViewState.panOffset[0] += (r.left + r.right) / 2.0 - m.x;
            ViewState.panOffset[1] += (r.top + r.bottom) / 2.0 - m.y;
        }
        redrawGraphicView(-1, true, true);
        pumpFor(50);
        const Picture picture = capture(std::string("flat-model-opengl-") + view.name + ".png");
        int32_t checked = 0, missed = 0;
        for (const Segment& s : segments)
            for (int i = 1; i < 40; ++i) {
                const double t = i / 40.0;
                const double p[3] = {s.from[0] + t * (s.to[0] - s.from[0]), s.from[1] + t * (s.to[1] - s.from[1]), 0};
                const ScreenPoint q = screenOf(p);
                if (q.x < r.left + 2 || q.y < r.top + 2 || q.x > r.right - 3 || q.y > r.bottom - 3) continue;
                ++checked;
                missed += !picture.near((int32_t)q.x, (int32_t)q.y, 1, black);
            }
        EXPECT_GT(checked, 100);
        EXPECT_EQ(missed, 0) << "of " << checked;
    }
}

}  // namespace

namespace {

// A cylinder of radius 1 from (0, 0, 0) to (0, 4, 0), without and with OpenGL. Seen along
// its axis it is the circle x^2 + z^2 = 1; tipped 35 degrees toward the viewer the front
// half of its far rim (the lens between the silhouette lines) is inked besides the near rim.
TEST_F(PrimitivePictures, ACylindersRimAlongItsAxisAndTheLensOfItsFarRimAreInkedAlsoInOpenGl) {
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{0, 0, 0}, {0, 4, 0}});
    auto rim = [](double y) {
        std::vector<std::array<double, 3>> out;
        for (int i = 0; i < 360; i += 3) out.push_back({std::cos(i * pi / 180), y, std::sin(i * pi / 180)});
        return out;
    };
    struct View {
        const char* name;
        double tip;
    };
    for (const char* renderer : {"software", "OpenGL"}) {
        SCOPED_TRACE(renderer);
        if (std::string(renderer) == "OpenGL") {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(50);
            if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
        }
        for (const View& view : {View{"along-axis", 90}, View{"tipped", 35}}) {
            SCOPED_TRACE(view.name);
            turn(view.tip, 0, 0);
            fitByTheToolBar();
            redrawGraphicView(-1, true, true);
            pumpFor(50);
            const Picture picture = capture(std::string("cylinder-rims-") + renderer + "-" + view.name + ".png");
            ASSERT_GT(ViewState.mainScale, 50);
            const double* base = cylinder->firstPoint->coordinates;
            const double* top = cylinder->secondPoint->coordinates;
            const bool topIsNear = screenOf(top).depth > screenOf(base).depth;
            const ScreenPoint farCentre = screenOf(topIsNear ? base : top);
            int32_t checked = 0, missed = 0;
            for (const auto& p : rim(topIsNear ? 0 : 4)) {
                const ScreenPoint q = screenOf(p.data());
                // Along the axis every point of the rim shows; tipped, the front half.
                if (view.tip != 90 && q.depth - farCentre.depth < 0.1 * ViewState.mainScale) continue;
                ++checked;
                missed += !picture.near((int32_t)q.x, (int32_t)q.y, 1, black);
            }
            EXPECT_GT(checked, 50);
            EXPECT_EQ(missed, 0) << "of " << checked << " far rim points";
        }
    }
}

}  // namespace

namespace {

// A cone from a rim of radius 2 to one of radius 1, 4 apart, looked into from its wide end
// by the ordinary renderer and through OpenGL, at angles about the one where the narrow far
// rim's outline just fits inside the wide near one (4 tan a = 2 - 1: a = 14.04 degrees off
// the axis). Just short of the fit the lens between the silhouette lines is the whole narrow
// rim; past it the narrow rim is drawn closed. Either way every point of it is inked, in
// both pictures alike.
TEST_F(PrimitivePictures, AConesNarrowFarRimIsInkedWholeWhereItsOutlineFitsInsideTheNearOneAlsoInOpenGl) {
    const double boundary = 90 - std::atan(0.25) * 180 / pi;
    const double base[3] = {0, 0, 0}, top[3] = {0, 4, 0};
    turn(boundary, 0, 0);
    const bool topIsNear = screenOf(top).depth > screenOf(base).depth;
    primitiveSettings.cylinderRadius1 = topIsNear ? 1 : 2;
    primitiveSettings.cylinderRadius2 = topIsNear ? 2 : 1;
    SurfacePrimitive* cone = make(primitiveCylinder, {{0, 0, 0}, {0, 4, 0}});
    clearAllSelections();
    const double farY = topIsNear ? 0 : 4;
    struct View {
        const char* name;
        double tip;
    };
    const View views[] = {{"all-but-fitting", boundary - 1e-4}, {"fitting", boundary + 0.5}};
    std::vector<std::vector<bool>> softwareInk;
    for (const char* renderer : {"software", "OpenGL"}) {
        SCOPED_TRACE(renderer);
        const bool gl = std::string(renderer) == "OpenGL";
        if (gl) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(50);
            if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
        }
        for (size_t v = 0; v < 2; ++v) {
            SCOPED_TRACE(views[v].name);
            turn(views[v].tip, 0, 0);
            fitByTheToolBar();
            redrawGraphicView(-1, true, true);
            pumpFor(50);
            const Picture picture = capture(std::string("cone-narrow-far-rim-") + renderer + "-" + views[v].name + ".png");
            ASSERT_GT(ViewState.mainScale, 30);
            ASSERT_EQ(cone->radius1 + cone->radius2, 3);
            std::vector<bool> ink;
            int32_t missed = 0;
            for (int i = 0; i < 360; i += 3) {
                const double p[3] = {std::cos(i * pi / 180), farY, std::sin(i * pi / 180)};
                const ScreenPoint q = screenOf(p);
                ink.push_back(picture.near((int32_t)q.x, (int32_t)q.y, 1, black));
                missed += !ink.back();
            }
            EXPECT_EQ(missed, 0) << "of 120 far rim points";
            if (!gl) softwareInk.push_back(ink);
            else if (v < softwareInk.size()) EXPECT_EQ(ink, softwareInk[v]) << "as the ordinary picture inks them";
        }
    }
}

}  // namespace

namespace {

// The same cylinder 10 degrees off the line of sight, drawn through OpenGL by Graphic >
// "Hidden Removed": the back half of its far rim is behind the tube except where the
// near opening shows it (projected by hand: the far centre lies 4 sin 10 = 0.69 off the
// near one, less than the two radii), and there it is inked.
TEST_F(PrimitivePictures, TheOpenGlHiddenLinePictureShowsTheFarRimOfACylinderThroughItsNearOpening) {
    primitiveSettings.cylinderRadius1 = primitiveSettings.cylinderRadius2 = 1;
    SurfacePrimitive* cylinder = make(primitiveCylinder, {{0, 0, 0}, {0, 4, 0}});
    // The made primitive's rims are picked, and a picked curve is drawn whole: let it go.
    clearAllSelections();
    for (int32_t b = 0; b < cylinder->boundaryCurveCount; ++b) ASSERT_EQ(cylinder->boundaryCurves[b]->selected, 0);
    if (!openGlOn) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
        pumpFor(50);
    }
    if (!glContextReady || !openGlOn) GTEST_SKIP() << "no OpenGL context";
    turn(80, 0, 0);
    fitByTheToolBar();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayHiddenLines);
    const Picture picture = capture("cylinder-lens-opengl-hidden-removed.png");
    ASSERT_GT(ViewState.mainScale, 50);
    const double* base = cylinder->firstPoint->coordinates;
    const double* top = cylinder->secondPoint->coordinates;
    const bool topIsNear = screenOf(top).depth > screenOf(base).depth;
    const double nearY = topIsNear ? 4 : 0, farY = topIsNear ? 0 : 4;
    const ScreenPoint farCentre = screenOf(topIsNear ? base : top);
    std::vector<ScreenPoint> nearRim;
    for (int i = 0; i < 720; ++i) {
        const double p[3] = {std::cos(i * pi / 360), nearY, std::sin(i * pi / 360)};
        nearRim.push_back(screenOf(p));
    }
    // Inside the near rim's ellipse by the crossings of a ray to the right.
    auto insideNearRim = [&](const ScreenPoint& q) {
        bool inside = false;
        for (size_t a = 0, b = nearRim.size() - 1; a < nearRim.size(); b = a++) {
            const ScreenPoint &u = nearRim[a], &v = nearRim[b];
            if ((u.y > q.y) != (v.y > q.y) && q.x < u.x + (q.y - u.y) * (v.x - u.x) / (v.y - u.y)) inside = !inside;
        }
        return inside;
    };
    int32_t checked = 0, missed = 0;
    for (int i = 0; i < 720; ++i) {
        const double p[3] = {std::cos(i * pi / 360), farY, std::sin(i * pi / 360)};
        const ScreenPoint q = screenOf(p);
        // The back half, hidden by the wall outside the opening.
        if (q.depth >= farCentre.depth) continue;
        if (!insideNearRim(q) || within(nearRim, q.x, q.y, 4)) continue;
        ++checked;
        missed += !picture.near((int32_t)q.x, (int32_t)q.y, 1, black);
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(missed, 0) << "of " << checked << " far rim points seen through the opening";
}

}  // namespace

namespace {

// A flat plane at z = 0 with Graphic > Perspective chosen from the menu, drawn by the
// program's own renderer and through OpenGL: seen along z about the new model's centre,
// far off the plane, and turned about the plane's own centre. The own perspective divides
// a point's offset from the pan by w = 1 - T factor, T its parallel depth; OpenGL puts the
// eye e = (height of the model / 2) / tan 27 degrees before the model's nearest depth, so a
// point's offset from the viewport centre shrinks by e / (e + nearest - T).
TEST_F(PrimitivePictures, PerspectiveFromTheMenuInksAFlatPlaneSidesWhereTheyProject) {
    make(primitiveFlatPlane, {{0, 0, 0}, {4, 0, 0}, {5, 3, 0}});
    ASSERT_EQ(modelTables.surfacePrimitiveCount, 1);
    const double corners[5][2] = {{0, 0}, {4, 0}, {5, 3}, {1, 3}, {0, 0}};
    auto perspectiveState = [] { return menuItemState(mainFrameWindow, "Graphic", "Perspective"); };
    const PixelRect r = content();
    struct View {
        const char* name;
        double angles[3];
        bool centredOnThePlane;
    };
    const View views[] = {{"along-z", {0, 0, 0}, false}, {"turned", {30, 20, 10}, true}};
    // OpenGL first, while the view still turns about the new model's centre.
    for (const char* renderer : {"OpenGL", "software"}) {
        const bool gl = std::string(renderer) == "OpenGL";
        if (gl || openGlOn) {
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
            pumpFor(50);
        }
        if (gl && (!glContextReady || !openGlOn)) {
            ADD_FAILURE() << "no OpenGL context";
            continue;
        }
        ASSERT_EQ(openGlOn != 0, gl);
        for (const View& view : views) {
            // Off the plane the own perspective shrinks the picture to a few pixels.
            if (!gl && !view.centredOnThePlane) continue;
            SCOPED_TRACE(std::string(renderer) + " " + view.name);
            turn(view.angles[0], view.angles[1], view.angles[2]);
            if (view.centredOnThePlane) keepModelCentreFixedOnScreen();
            fitByTheToolBar();
            ASSERT_EQ(ViewState.perspectiveOn, 0);
            if (!view.centredOnThePlane) {
                ASSERT_GT(std::fabs(ViewState.viewOrigin[2]), 1);
            }
            // The parallel places, and from them the perspective ones by the closed forms.
            double lowest = 1e300, highest = -1e300, nearest = -1e300;
            for (int c = 0; c < 4; ++c) {
                const ScreenPoint s = screenOf(std::array<double, 3>{corners[c][0], corners[c][1], 0}.data());
                lowest = std::min(lowest, s.y);
                highest = std::max(highest, s.y);
                nearest = std::max(nearest, s.depth);
            }
            const double eye = (highest - lowest) / 2 / std::tan(54.0 * pi / 360);
            const double cx = glView.viewportWidth / 2.0, cy = glView.viewportHeight / 2.0;
            std::vector<ScreenPoint> places;
            for (int side = 0; side < 4; ++side)
                for (int i = 1; i < 40; ++i) {
                    const double t = i / 40.0;
                    const double p[3] = {corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                                         corners[side][1] + t * (corners[side + 1][1] - corners[side][1]), 0};
                    ScreenPoint s = screenOf(p);
                    if (gl) {
                        const double ratio = eye / (eye + nearest - s.depth);
                        s.x = cx + (s.x - cx) * ratio;
                        s.y = cy + (s.y - cy) * ratio;
                    } else {
                        const double w = 1 - s.depth * ViewState.perspectiveFactor;
                        const double shiftX = ViewState.panOffset[0] + ViewState.windowOffset[0];
                        const double shiftY = ViewState.panOffset[1] + ViewState.windowOffset[1];
                        s.x = (s.x - shiftX) / w + shiftX;
                        s.y = (s.y - shiftY) / w + shiftY;
                    }
                    places.push_back(s);
                }
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
            pumpFor(50);
            ASSERT_EQ(ViewState.perspectiveOn, 1);
            EXPECT_TRUE(perspectiveState() & menuEntryChecked);
            redrawGraphicView(-1, true, true);
            pumpFor(50);
            const Picture picture =
                capture(std::string("flat-plane-perspective-") + renderer + "-" + view.name + ".png");
            int32_t checked = 0, missed = 0;
            for (const ScreenPoint& q : places) {
                if (q.x < r.left + 2 || q.y < r.top + 2 || q.x > r.right - 3 || q.y > r.bottom - 3) continue;
                ++checked;
                missed += !picture.near((int32_t)q.x, (int32_t)q.y, 1, black);
            }
            EXPECT_GT(checked, 120);
            EXPECT_EQ(missed, 0) << "of " << checked;
            // Picks go through the same projection as the picture.
            const ScreenPoint q = screenOf(std::array<double, 3>{3, 3, 0}.data());
            EXPECT_NEAR(q.x, places[2 * 39 + 19].x, 1.0);
            EXPECT_NEAR(q.y, places[2 * 39 + 19].y, 1.0);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
            pumpFor(50);
            EXPECT_EQ(ViewState.perspectiveOn, 0);
        }
    }
}

}  // namespace
