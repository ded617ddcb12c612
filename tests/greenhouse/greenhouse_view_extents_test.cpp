// The greenhouse's view box, its fit scale of the form m x 10^k and the floor rectangle
// under the house, against the figures worked by hand from the house's dimensions.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_view_extents.h"
#include "graphics/views/view_projection.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "shell/fresh_model.h"
#include "tests/support/test_support.h"

#include <cmath>

namespace {

TEST(GreenhouseViewScale, AFitScaleSplitsIntoARoundBaseAndAZoom) {
    struct Case {
        double s, base;
        int16_t step;
        double zoom;
    } const cases[] = {
        {0.0123, 0.02, 20, 0.615},         // the first m of 1 .. 8 above s, here 2 x 10^-2
        {0.07, 0.08, 8, 0.875},            // m of 6 and more steps by m itself
        {0.085, 0.1, 10, 0.85},            // past 8 x 10^k the next decade's 1
        {4e-6, 1e-5, 10, 0.4},             // below the first unit: 1 x 10^-5
        {5e4, 1e3, 10, 50},                // beyond the last decade: 1 with the last unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const GreenhouseFitScale f = greenhouseFitScale(c.s);
        EXPECT_NEAR(f.baseScale, c.base, c.base * 1e-12);
        EXPECT_EQ(f.scaleStep, c.step);
        EXPECT_NEAR(f.zoom, c.zoom, 1e-12);
        EXPECT_NEAR(f.stepRatio, c.step / c.base, c.step / c.base * 1e-12);
    }
}

class GreenhouseHouseBox : public testing::Test {
protected:
    void SetUp() override {
        keptDefinition = greenhouseDefinition, keptSetup = houseSetup, keptSimple = simpleArchHouse;
        startFreshModel();
        resetGreenhouseDefinition();
        resetGreenhouseHouseSetup();
    }
    void TearDown() override {
        startFreshModel();
        greenhouseDefinition = keptDefinition, houseSetup = keptSetup, simpleArchHouse = keptSimple;
    }
    GreenhouseDefinition keptDefinition;
    GreenhouseHouseSetup keptSetup;
    uint8_t keptSimple = 0;
};

void expectCorners(const GreenhouseFloorOutline& o, const double expected[4][3]) {
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.corners[i][k], expected[i][k], 1e-9) << "corner " << i << " axis " << k;
}

TEST_F(GreenhouseHouseBox, TheBoxSpansTheWidthTheCrestAndTheRafterIntervals) {
    GreenhouseDefinition& d = greenhouseDefinition;
    simpleArchHouse = 1, houseSetup.spanCount = 1;
    d.baseWidth = 6, d.crestHeight = 3, d.windShieldWidth = 0.7;
    d.rafterCount = 11;
    d.rafterIntervals.assign(11, 2.0);
    d.rafterIntervals[10] = 99;   // the entry after the last interval counts for nothing
    double lo[3], hi[3];
    computeGreenhouseExtents(lo, hi);
    const double single[2][3] = {{-3, 0, 0}, {3, 3, 20}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(lo[k], single[0][k]);
        EXPECT_DOUBLE_EQ(hi[k], single[1][k]);
    }

    // Three spans with their wind shields: 3 x 6 / 2 + 0.7 each side.
    simpleArchHouse = 0, houseSetup.spanCount = 3;
    computeGreenhouseExtents(lo, hi);
    EXPECT_DOUBLE_EQ(lo[0], -9.7);
    EXPECT_DOUBLE_EQ(hi[0], 9.7);

    // Grown by the box's width on every side, then taken about the view origin.
    simpleArchHouse = 1, houseSetup.spanCount = 1;
    GreenhouseFloorOutline o{};
    const double origin[3] = {0, 1.5, 10};
    setFloorOutlineFromExtents(&o, origin);
    const double grown[4][3] = {{-9, -1.51, -16}, {9, -1.51, -16}, {9, -1.51, 16}, {-9, -1.51, 16}};
    expectCorners(o, grown);
}

TEST_F(GreenhouseHouseBox, TheFloorReachesBeyondEachFootByTheDistanceOfTheFeet) {
    GreenhouseFloorOutline o{};
    // Without frames there is no floor to take: the outline stays.
    const double untouched[4][3] = {};
    EXPECT_FALSE(setFloorOutlineFromFrames(&o));
    expectCorners(o, untouched);

    // The new simple arch: feet 6 m apart at x = -3 and 3, 11 frames 1 m apart.
    GreenhouseDefinition& d = greenhouseDefinition;
    simpleArchHouse = 1, houseSetup.spanCount = 1;
    ASSERT_DOUBLE_EQ(d.baseWidth, 6.0);
    ASSERT_EQ(d.rafterCount, 11);
    ASSERT_DOUBLE_EQ(d.rafterInterval, 1.0);
    buildGreenhouseFrameGeometry();
    ASSERT_TRUE(setFloorOutlineFromFrames(&o));
    const double floor[4][3] = {{-9, -0.01, -6}, {9, -0.01, -6}, {9, -0.01, 16}, {-9, -0.01, 16}};
    expectCorners(o, floor);

    // The solid ground box: the margin in place of the feet's distance.
    ASSERT_TRUE(setGroundBoxOutline(&o, 2.5));
    const double box[4][3] = {{-5.5, -0.01, -2.5}, {5.5, -0.01, -2.5}, {5.5, -0.01, 12.5}, {-5.5, -0.01, 12.5}};
    expectCorners(o, box);
}

WindowRef fittedView = nullptr;
WindowRef theFittedView() { return fittedView; }
intptr_t plainViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return defaultWindowProc(window, message, word, lng);
}

// A view of 600 x 300 pixels over the house of 6 x 3 x 20: the plan diagonal sqrt(436)
// limits the scale to 600 / sqrt(436) = 28.74 pixels a metre, below 3 x 10.
TEST_F(GreenhouseHouseBox, TheViewFitsThePlanDiagonalOrTheHeight) {
    REQUIRE_WINDOW_SYSTEM();
    registerWindowClass(WindowClassSpec{"GreenhouseFitView", 0, plainViewProc, stockBrushWhite, nullptr, nullptr});
    fittedView = createWindow("GreenhouseFitView", "view", windowStylePopup, 0, 0, 600, 300, nullptr, nullptr);
    ASSERT_NE(fittedView, nullptr);
    const ProgramHooks kept = programHooks;
    programHooks.mainViewWindow = theFittedView;
    const ViewStateRecord keptView = ViewState;
    GreenhouseDefinition& d = greenhouseDefinition;
    simpleArchHouse = 1, houseSetup.spanCount = 1;
    d.baseWidth = 6, d.crestHeight = 3, d.rafterCount = 11;
    d.rafterIntervals.assign(11, 2.0);
    const GreenhouseFitScale f = fitViewToGreenhouse();
    const double s = 600 / std::sqrt(6.0 * 6 + 20 * 20);
    EXPECT_DOUBLE_EQ(f.baseScale, 30);
    EXPECT_EQ(f.scaleStep, 30);
    EXPECT_NEAR(ViewState.mainScale, s, 1e-9);
    EXPECT_EQ(ViewState.windowCentre[0], 300);
    EXPECT_EQ(ViewState.windowCentre[1], 150);

    // A tall house in a wide view: the height limits, 300 / 12 = 25, below 3 x 10.
    d.crestHeight = 12;
    fitViewToGreenhouse();
    EXPECT_NEAR(ViewState.mainScale, 25, 1e-9);
    programHooks = kept;
    ViewState = keptView;
    destroyWindow(fittedView);
    fittedView = nullptr;
}

}  // namespace
