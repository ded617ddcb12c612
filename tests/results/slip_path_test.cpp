// Slip paths of a stress analysis: the stresses on the plane of a path segment against
// Mohr's circle, the worked factor of safety, the Flow Path window reached from
// Postpro > Slope Stability > "By FEM" on the solved cantilever, clicked in the view, and
// the factor of a path across a patch of uniform stress with pore pressure and strengths
// varying with depth.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"
#include "tests/results/solved_cantilever.h"
#include "tests/results/uniform_stress_patch.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/window_system.h"
#include "results/flow_path.h"
#include "session/running_command.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

TEST(SlipPathStress, ThePlaneOfASegmentCarriesMohrsNormalAndShearStress) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-100, 100), angle(-pi, pi);
    for (int trial = 0; trial < 200; ++trial) {
        const double s[3] = {value(random), value(random), value(random)};
        const double along = angle(random), length = 0.1 + std::fabs(value(random));
        const double dx = length * std::cos(along), dy = length * std::sin(along);
        const double u = value(random) / 10;
        double normal, shear;
        computePathPlaneStress(s, dx, dy, u, &normal, &shear);
        // Mohr: the plane whose normal makes angle theta with x, theta = along + 90 degrees.
        const double theta = along + pi / 2;
        const double centre = (s[0] + s[1]) / 2, half = (s[0] - s[1]) / 2;
        const double sigma = centre + half * std::cos(2 * theta) + s[2] * std::sin(2 * theta);
        const double tau = -half * std::sin(2 * theta) + s[2] * std::cos(2 * theta);
        EXPECT_NEAR(normal, -sigma - u, 1e-12 * 100);
        // The shear along the path's direction (the normal turned back by 90 degrees).
        EXPECT_NEAR(shear, -tau, 1e-12 * 100);
    }
}

TEST(SlipPathStress, TheWorkedStateGivesItsStrengthAndAPathWithoutShearNoFactor) {
    // s0 0, s1 -100, s2 0 on a horizontal segment: sn 100, t 0, tf = 100 tan 30 + 10.
    const PathSegmentState horizontal{1.0, 0.0, {0.0, -100.0, 0.0}, 0.0, 10.0, 30.0};
    double normal, shear;
    computePathPlaneStress(horizontal.stress, horizontal.dx, horizontal.dy, 0.0, &normal, &shear);
    EXPECT_NEAR(normal, 100.0, 1e-12);
    EXPECT_NEAR(shear, 0.0, 1e-12);
    EXPECT_NEAR(normal * std::tan(pi / 6) + 10.0, 67.735026918962582, 1e-12);
    EXPECT_EQ(combinePathSafetyFactor({horizontal, horizontal}), -1.0);
    EXPECT_EQ(combinePathSafetyFactor({}), -1.0);
    // A segment sheared by txy 20 along x: tf / t = (0 + 10) / 20 after one such segment,
    // the strength and the shear summed over the lengths.
    const PathSegmentState sheared{2.0, 0.0, {0.0, 0.0, 20.0}, 0.0, 10.0, 30.0};
    EXPECT_NEAR(combinePathSafetyFactor({sheared}), 0.5, 1e-12);
    EXPECT_NEAR(combinePathSafetyFactor({sheared, horizontal}), (10.0 * 2 + 67.735026918962582) / 40.0, 1e-12);
    // Segments shorter than 1e-6 count for nothing.
    const PathSegmentState point{1e-7, 0.0, {0.0, 0.0, 20.0}, 0.0, 10.0, 30.0};
    EXPECT_EQ(combinePathSafetyFactor({point}), -1.0);
}

// The cantilever in soil of cohesion 10 and friction angle 30 degrees.
class SlipPathsOnTheCantilever : public InRunningFrame<SolvedCantilever> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedCantilever>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        PropertySet* set = beam.elements[0]->propertySet;
        for (int k = 0; k < 2; ++k) set->parameters.yieldStress[k] = 10.0, set->parameters.frictionAngle[k] = 30.0;
        openSavedModelInView();
    }
    void TearDown() override {
        if (flowPathPanel) leaveCurrentCommand(commandNone);
        InRunningFrame<SolvedCantilever>::TearDown();
        openGlOn = 1;
    }
    static void chooseByFem() {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Slope Stability",
                                              menuHandleById(menuSlopeStability), "By FEM"));
        pumpFor(60);
    }
    static std::string label() {
        char shown[64] = "";
        getItemWindowText(getDialogItem(flowPathPanel, 5), shown, sizeof shown);
        return shown;
    }
    static void clickAt(double x, double y) {
        const double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        clickInView(w[0], w[1]);
        pumpFor(60);
    }
};

TEST_F(SlipPathsOnTheCantilever, AClickTracesARedPathAndReadsItsFactorTheHundredAndFirstIsRefused) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_NO_FATAL_FAILURE(chooseByFem());
    ASSERT_NE(flowPathPanel, nullptr);
    ASSERT_TRUE(flowPathTool.structural);
    EXPECT_EQ(label(), "Vx = ?");
    clickAt(3.3, 0.1);
    ASSERT_EQ(flowPaths.size(), 1u);
    const FlowPath path = flowPaths[0];
    ASSERT_GE(path.size(), 3u);
    // The path follows the displacements, which run down the bending beam: across it.
    EXPECT_GT(std::fabs(path.front()[1] - path.back()[1]), 0.9 * cantilever::h);
    double factor = 0;
    ASSERT_EQ(sscanf(label().c_str(), "Vx = %lf", &factor), 1) << label();
    EXPECT_GT(factor, 0.0);
    saveScreenshot(mainFrameWindow, "slip-path-cantilever");

    // Opening again raises the window and keeps the path.
    WindowRef open = flowPathPanel;
    ASSERT_NO_FATAL_FAILURE(chooseByFem());
    EXPECT_EQ(flowPathPanel, open);
    EXPECT_EQ(flowPaths.size(), 1u);

    while (flowPaths.size() < (size_t)flowPathStoredLimit) flowPaths.push_back(path);
    ReportRecorder reports;
    clickAt(6.1, -0.2);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "No more than 100 slip path can be set.");
    EXPECT_EQ(flowPaths.size(), (size_t)flowPathStoredLimit);
    EXPECT_EQ(flowPaths[0], path);
}

TEST_F(SlipPathsOnTheCantilever, WithoutASolutionTheWindowDoesNotOpen) {
    ReportRecorder reports;
    openFlowPathWindow();
    EXPECT_EQ(flowPathPanel, nullptr);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "FEM analysis data are not available.  Solve before processing stability analysis.");
}

// The patch of sx 50, sy -10, txy 40 in soil of cohesion 10 and friction angle 30 degrees.
class SlipPathsOnThePatch : public UniformStressPatchInView {
protected:
    void TearDown() override {
        if (flowPathPanel) leaveCurrentCommand(commandNone);
        waterTable.waterTableDefined = 0;
        UniformStressPatchInView::TearDown();
    }
};

// One segment along x at y = 1.5 through elements of centroid y 1.5: its plane carries
// sn = -sy - u and t = txy = 40, so F = ((10 - u) tan phi + c) / 40. A water level at
// y = 2 gives u = 10 x 0.5; strengths varying linearly with the vertical coordinate
// (1 + b y at the element's centroid) raise c to 10 x 1.75 and phi to 30 x 1.3.
TEST_F(SlipPathsOnThePatch, APathsFactorTakesThePorePressureAndTheStrengthsAtTheirDepth) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Slope Stability",
                                          menuHandleById(menuSlopeStability), "By FEM"));
    pumpFor(60);
    ASSERT_NE(flowPathPanel, nullptr);
    PropertySet* set = modelTables.elementTable[0]->propertySet;
    ASSERT_NE(set, nullptr);
    for (int k = 0; k < 2; ++k) set->parameters.yieldStress[k] = 10.0, set->parameters.frictionAngle[k] = 30.0;
    fluidUnitWeight = unitWeightOfFluid = 10.0;
    auto linear = [](double b) {
        ItemFunctionLink link{};
        link.words[0] = 2;   // linear
        link.words[1] = 1;   // by the vertical coordinate
        link.words[2] = 2;
        link.values[0] = b;
        return link;
    };
    const double tan30 = std::tan(30 * pi / 180), tan39 = std::tan(39 * pi / 180);
    struct Case {
        const char* what;
        bool water, cohesionVaries, frictionVaries;
        double factor;
    } cases[] = {
        {"dry, uniform strengths", false, false, false, (10 * tan30 + 10) / 40},
        {"under a water level at y = 2", true, false, false, (5 * tan30 + 10) / 40},
        {"and cohesion by depth", true, true, false, (5 * tan30 + 17.5) / 40},
        {"and friction by depth", true, true, true, (5 * tan39 + 17.5) / 40},
    };
    const FlowPath path = {{0.2, 1.5, 0.0}, {3.6, 1.5, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waterTable.waterTableDefined = 0;
        if (c.water) {
            ASSERT_TRUE(sizeWaterTableData(1, 1));
            waterTable.waterTableDefined = 1;
            WaterTableDefinition& w = waterTable.waterTableData.waterTables[0];
            w.kind = waterTableByLevel;
            w.level = 2.0;
        }
        set->linksInUse = c.cohesionVaries || c.frictionVaries ? 1 : 0;
        set->itemFunctionLinks[strengthVariationLink] = c.cohesionVaries ? linear(0.5) : ItemFunctionLink{};
        set->itemFunctionLinks[frictionVariationLink] = c.frictionVaries ? linear(0.2) : ItemFunctionLink{};
        EXPECT_NEAR(computePathSafetyFactor(path), c.factor, 1e-6);
    }
}

}  // namespace
