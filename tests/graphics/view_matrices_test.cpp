// The view matrices and the program's own projections against values worked out by
// hand: the rotation Rx Ry Rz from three angles, the scaled matrix of a reset view,
// the angles read back from a matrix, truncated window positions, the inverse of the
// parallel projection, the fixed picture when the view origin moves, and the guards
// of the perspective and camera divisions.
#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/views/view_projection.h"

#include <cmath>

namespace {

// The truncated constant the stored angles use.
constexpr double k = 0.01745329;

class ViewMatrices : public testing::Test {
protected:
    void SetUp() override {
        saved = ViewState;
        savedCount = analysisSetup.CoordinateCount;
        savedGl = openGlOn;
        analysisSetup.CoordinateCount = 3;
        openGlOn = 0;
        cameraOn = 0;
        coordinatesCentred = 0;
        ViewState.perspectiveOn = 0;
        ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    }
    void TearDown() override {
        ViewState = saved;
        analysisSetup.CoordinateCount = savedCount;
        openGlOn = savedGl;
        cameraOn = 0;
    }

    // A view turned by the angles at the scale, origin and pan given.
    static void setView(const double angles[3], double scale, const double origin[3], double panX, double panY) {
        for (int i = 0; i < 3; ++i) ViewState.viewAngles[i] = angles[i];
        makeRotationFromAngles(angles, ViewState.orientation);
        ViewState.mainScale = scale;
        updateScaledViewMatrix();
        for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = origin[i];
        ViewState.panOffset[0] = panX;
        ViewState.panOffset[1] = panY;
    }

    // Rx Ry Rz written out element by element.
    static void handRotation(const double a[3], double r[3][3]) {
        double c0 = std::cos(a[0] * k), s0 = std::sin(a[0] * k);
        double c1 = std::cos(a[1] * k), s1 = std::sin(a[1] * k);
        double c2 = std::cos(a[2] * k), s2 = std::sin(a[2] * k);
        const double m[3][3] = {{c1 * c2, c1 * s2, -s1},
                                {s0 * s1 * c2 - c0 * s2, s0 * s1 * s2 + c0 * c2, s0 * c1},
                                {c0 * s1 * c2 + s0 * s2, c0 * s1 * s2 - s0 * c2, c0 * c1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = m[i][j];
    }

    ViewStateRecord saved;
    int16_t savedCount;
    uint8_t savedGl;
};

TEST_F(ViewMatrices, RotationFromAnglesIsRxRyRzWithTheTruncatedConstant) {
    const double cases[][3] = {{30, 45, 60}, {0, 0, 0}, {90, 0, 0}, {12.5, 300, 181.3}, {-20, 10, 355}};
    for (const auto& a : cases) {
        double expected[3][3], got[3][3];
        handRotation(a, expected);
        makeRotationFromAngles(a, got);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], expected[i][j], 1e-15) << a[0] << " " << i << j;
    }
    // (30, 45, 60): the first row is (cos45 cos60, cos45 sin60, -sin45) with k, not pi/180.
    double m[3][3];
    const double a[3] = {30, 45, 60};
    makeRotationFromAngles(a, m);
    EXPECT_NEAR(m[0][2], -std::sin(45 * k), 1e-15);
    EXPECT_GT(std::fabs(m[0][2] + std::sin(45 * M_PI / 180)), 1e-9);
}

TEST_F(ViewMatrices, AResetOrientationGivesTheScaleWithTheVerticalTurned) {
    const double zero[3] = {0, 0, 0};
    setView(zero, 7.5, zero, 0, 0);
    const double expected[3][3] = {{7.5, 0, 0}, {0, -7.5, 0}, {0, 0, 7.5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(ViewState.scaledView[i][j], expected[i][j]);
    // And back: the orientation divides the scale out and turns the vertical again.
    orientationFromScaledView();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(ViewState.orientation[i][j], i == j ? 1.0 : 0.0);
}

TEST_F(ViewMatrices, AnglesReadBackWithOneDecimalAndRebuildTheMatrix) {
    struct Case {
        double angles[3];
        double expected[3];
    };
    // A free rotation ends on tenths, truncated toward zero.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{12.37, 20.04, 33.39}, {12.3, 20.0, 33.3}},
        {{200.5, 10, 300.1}, {200.5, 10, 300.1}},
    };
    for (const Case& c : cases) {
        double m[3][3], angles[3], rebuilt[3][3];
        makeRotationFromAngles(c.angles, m);
        extractViewAngles(m, angles);
        for (int i = 0; i < 3; ++i) {
            // The truncated constant moves the read-back a hair: allow a tenth either side.
            EXPECT_NEAR(angles[i], c.expected[i], 0.1 + 1e-9) << i;
            EXPECT_NEAR(angles[i] * 10, std::round(angles[i] * 10), 1e-9) << "one decimal: " << angles[i];
            EXPECT_GE(angles[i], 0);
            EXPECT_LT(angles[i], 360);
        }
        makeRotationFromAngles(angles, rebuilt);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(m[i][j], rebuilt[i][j]);
    }
    double tenths[3] = {12.37, -12.37, 0.05};
    roundAnglesToTenths(tenths);
    EXPECT_DOUBLE_EQ(tenths[0], 12.3);
    EXPECT_DOUBLE_EQ(tenths[1], -12.3);
    EXPECT_DOUBLE_EQ(tenths[2], 0.0);
    // A first row along Z has no Z angle.
    double alongZ[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, angles[3];
    extractViewAngles(alongZ, angles);
    EXPECT_DOUBLE_EQ(angles[2], 0.0);
    double untouched[3][3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    makeAxisRotationMatrix(1.0, 3, untouched);
    EXPECT_EQ(untouched[1][1], 5);
}

TEST_F(ViewMatrices, WindowPositionsAreTruncatedSumsOfTheTurnedView) {
    // Plan view: (-0.7, 2.7) after the pan lands on (0, 2), not (-1, 3).
    const double zero[3] = {0, 0, 0};
    setView(zero, 1.0, zero, -1.0, 3.0);
    const double p[3] = {0.3, 0.3, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 2);

    // Turned (30, 45, 60) at scale 20 about (1, 2, 3), pan (400.25, 300.5): by hand.
    const double angles[3] = {30, 45, 60}, origin[3] = {1, 2, 3};
    setView(angles, 20, origin, 400.25, 300.5);
    double r[3][3];
    handRotation(angles, r);
    const double points[][3] = {{1, 2, 3}, {4, -1, 2.5}, {-3.3, 0.7, 9}, {10, 10, -10}};
    for (const auto& q : points) {
        double x = 400.25, y = 300.5;
        for (int j = 0; j < 3; ++j) {
            x += (q[j] - origin[j]) * 20 * r[j][0];
            y += (q[j] - origin[j]) * -20 * r[j][1];
        }
        projectPointToWindow(q, w);
        EXPECT_EQ(w[0], (int32_t)std::trunc(x)) << q[0];
        EXPECT_EQ(w[1], (int32_t)std::trunc(y)) << q[0];
        double s[3];
        projectPointToScreen(q, s, 3);
        EXPECT_NEAR(s[0], x, 1e-9);
        EXPECT_NEAR(s[1], y, 1e-9);
    }
    // The view origin lands on the pan whatever the turn.
    projectPointToWindow(origin, w);
    EXPECT_EQ(w[0], 400);
    EXPECT_EQ(w[1], 300);
}

TEST_F(ViewMatrices, WindowPointToModelInvertsTheParallelProjection) {
    const double angles[3] = {30, 45, 60}, origin[3] = {1, 2, 3};
    setView(angles, 13, origin, 320, 240);
    const int32_t windows[][2] = {{320, 240}, {0, 0}, {511, 17}, {-40, 600}};
    for (const auto& win : windows) {
        double model[3];
        windowPointToModel(win, model);
        int32_t back[2];
        projectPointToWindow(model, back);
        // The model point lies on the plane through the origin parallel to the screen.
        double screen[3];
        projectPointToScreen(model, screen, 3);
        EXPECT_NEAR(screen[0], win[0], 1e-9);
        EXPECT_NEAR(screen[1], win[1], 1e-9);
        EXPECT_NEAR(screen[2], 0, 1e-9);
        EXPECT_EQ(std::abs(back[0] - win[0]) + std::abs(back[1] - win[1]) <= 2, true);
    }
}

TEST_F(ViewMatrices, PerspectiveHoldsPointsAtOrBehindTheEyeInFront) {
    const double zero[3] = {0, 0, 0};
    setView(zero, 1.0, zero, 0, 0);
    ViewState.perspectiveOn = 1;
    ViewState.perspectiveFactor = 0.001;
    // 500 pixels toward the viewer: w = 0.5, so x doubles.
    const double half[3] = {10, 0, 500};
    double v[3];
    transformToScaledView(half, v, 3);
    EXPECT_NEAR(v[0], 20, 1e-12);
    // 1000 and 1500 pixels toward the viewer: w would be 0 and -0.5; both stay finite,
    // positive and beyond any point in front.
    for (double z : {1000.0, 1500.0}) {
        const double p[3] = {10, 0, z};
        transformToScaledView(p, v, 3);
        EXPECT_TRUE(std::isfinite(v[0])) << z;
        EXPECT_GT(v[0], 1e6) << z;
    }
}

TEST_F(ViewMatrices, TheCameraModelFollowsItsTwoBranchesAndLimits) {
    const double zero[3] = {0, 0, 0};
    setView(zero, 1.0, zero, 0, 0);
    cameraOn = 1;
    cameraModel = CameraModel{{0, 0, 0}, 100, 2, {50, 60}};
    double out[3];
    // At V2 = -d, f = -1; at -2d, f = -0.5.
    const double atD[3] = {10, 0, -100}, atTwoD[3] = {10, 0, -200};
    projectPointToView(atD, out);
    EXPECT_NEAR(out[0], -1 * 2 * 10 + 50, 1e-12);
    EXPECT_NEAR(out[2], 0, 1e-12);
    projectPointToView(atTwoD, out);
    EXPECT_NEAR(out[0], -0.5 * 2 * 10 + 50, 1e-12);
    EXPECT_NEAR(out[2], -std::log(2.0) * 2, 1e-12);
    // The soft limit: 10100 becomes 10010.
    cameraModel = CameraModel{{0, 0, 0}, 100, 1, {0, 0}};
    const double far[3] = {-10100, 0, -100};
    projectPointToView(far, out);
    EXPECT_NEAR(out[0], 10010, 1e-9);
    // A zero viewing distance still gives a finite picture.
    cameraModel.distance = 0;
    projectPointToView(atD, out);
    EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]));
}


// The second view of a stereo pair: the orientation turned by pi / 50 about the vertical,
// scaled and with its vertical column negated; computed from the orientation, so twice
// gives the same matrix.
TEST_F(ViewMatrices, TheStereoSecondViewTurnsThreePointSixDegreesAboutTheVertical) {
    const double zero[3] = {0, 0, 0};
    setView(zero, 1.0, zero, 0, 0);
    ViewState.zoom = 1.0;
    ViewState.baseScale = 1.0;
    const double c = std::cos(M_PI / 50), s = std::sin(M_PI / 50);
    const double expected[3][3] = {{c, 0, s}, {0, -1, 0}, {-s, 0, c}};
    for (int turn = 0; turn < 2; ++turn) {
        computeStereoSecondView();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(ViewState.scaledView[i][j], expected[i][j], 1e-15) << i << j;
    }
    EXPECT_NEAR(ViewState.scaledView[0][0], 0.998027, 5e-7);
    EXPECT_NEAR(ViewState.scaledView[0][2], 0.062791, 5e-7);
    // A turned view at zoom 2 and base scale 3: the scale is their product.
    const double a[3] = {30, 45, 60};
    setView(a, 6.0, zero, 0, 0);
    ViewState.zoom = 2.0;
    ViewState.baseScale = 3.0;
    computeStereoSecondView();
    for (int r = 0; r < 3; ++r) {
        double m[3];
        for (int kk = 0; kk < 3; ++kk) {
            const double R[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
            m[kk] = 0;
            for (int h = 0; h < 3; ++h) m[kk] += ViewState.orientation[r][h] * R[h][kk];
        }
        EXPECT_NEAR(ViewState.scaledView[r][0], 6 * m[0], 1e-12);
        EXPECT_NEAR(ViewState.scaledView[r][1], -6 * m[1], 1e-12);
        EXPECT_NEAR(ViewState.scaledView[r][2], 6 * m[2], 1e-12);
    }
}

// The stereo map: red from the first picture's position, green and blue from the
// second's; position 0 (the background) is full white in its channels.
// The arcball: window points onto the unit sphere over a ball of radius 20 round
// (40, 30), the rim for points on or beyond it; the rotation between two unit vectors in
// closed form (about a x b by their angle, a times it gives b); and the rotation of a
// drag from the centre half the radius to the right: 30 degrees about the vertical.
TEST(Arcball, PointsLieOnTheBallAndTheRotationCarriesOneToTheOther) {
    struct Point {
        int32_t x, y;
        double expected[3];
    } points[] = {
        {40, 30, {0, 0, 1}},
        {50, 30, {0.5, 0, std::sqrt(0.75)}},
        {40, 10, {0, 1, 0}},                 // on the rim: up is +v
        {80, 30, {1, 0, 0}},                 // beyond it: brought onto it
        {52, 46, {0.6, -0.8, 0}},
    };
    for (const Point& p : points) {
        double out[3];
        mapPointToArcball(p.x, p.y, 40, 30, 20, out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], p.expected[k], 1e-12) << p.x << "," << p.y << " " << k;
    }

    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    double r[3][3];
    makeRotationBetweenVectors(r, x, y);
    const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], quarter[i][j], 1e-12) << i << j;
    makeRotationBetweenVectors(r, x, x);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], i == j ? 1.0 : 0.0, 1e-12);
    // Any two unit vectors: orthonormal, determinant +1, a R = b.
    const double a[3] = {0.48, 0.6, 0.64}, b[3] = {-0.36, 0.0, 0.48 / 0.6 * 1.0};
    double bn[3] = {b[0], b[1], b[2]};
    double len = std::sqrt(bn[0] * bn[0] + bn[1] * bn[1] + bn[2] * bn[2]);
    for (double& c : bn) c /= len;
    makeRotationBetweenVectors(r, a, bn);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int m = 0; m < 3; ++m) dot += r[i][m] * r[j][m];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
        }
    double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                 r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-12);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[0] * r[0][j] + a[1] * r[1][j] + a[2] * r[2][j], bn[j], 1e-12);

    computeArcballRotation(40, 30, 50, 30, 40, 30, 20, r);
    const double c = std::sqrt(3.0) / 2, sn = 0.5;
    const double turn[3][3] = {{c, 0, -sn}, {0, 1, 0}, {sn, 0, c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], turn[i][j], 1e-12) << i << j;
    computeArcballRotation(47, 33, 47, 33, 40, 30, 20, r);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], i == j ? 1.0 : 0.0, 1e-12) << "a drag that ends where it began";

    EXPECT_EQ(distanceFromCentre(PixelPoint{43, 34}, PixelPoint{40, 30}), 5);
    EXPECT_EQ(distanceFromCentre(PixelPoint{43, 35}, PixelPoint{40, 30}), 5);   // 5.83 truncated
    EXPECT_TRUE(isWithinSquareOfCentre(PixelPoint{60, 10}, PixelPoint{40, 30}, 20));
    EXPECT_FALSE(isWithinSquareOfCentre(PixelPoint{61, 30}, PixelPoint{40, 30}, 20));
}

TEST(StereoPairs, TheMapEntriesFollowTheirRowAndColumnValues) {
    struct Case {
        int16_t a, b;
        uint8_t rgb[3];
    } cases[] = {{0, 0, {255, 255, 255}}, {1, 0, {20223 >> 8, 255, 255}}, {0, 1, {255, 22271 >> 8, 22271 >> 8}},
                 {14, 14, {60159 >> 8, 255, 255}}, {5, 9, {(20223 + 4 * 3072) >> 8, (22271 + 8 * 3328) >> 8, (22271 + 8 * 3328) >> 8}}};
    for (const Case& c : cases) {
        uint8_t rgb[3];
        stereoPairColour(c.a, c.b, rgb);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rgb[k], c.rgb[k]) << c.a << "," << c.b << " channel " << k;
    }
}

}  // namespace
