// The Mohr circle: the stress on planes, principal values and angles against hand values,
// the plane choices, the angle trackbar, the solid's three circles, the failure envelopes
// and the Hoek-Brown constants; and in the running program a plane-stress patch under a
// known uniform stress, picked from Postpro > "Mohr Circle", its circle drawn at its
// pixels, "Compression(+)" and the plane buttons clicked, the hover tip shown and taken off.
#include <gtest/gtest.h>

#include "tests/results/uniform_stress_patch.h"
#include "tests/results/solved_cantilever.h"
#include "tests/graphics/model_builders.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/print_dialogs.h"

#include "analysis/constitutive/yield_functions.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_in_shape.h"
#include "graphics/views/plot_probe_tip.h"
#include "model/model_records.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "model/analysis_kind.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/input_simulation.h"
#include "platform/printing.h"
#include "platform/program_hooks.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "results/cross_planes.h"
#include "graphics/rendering/render_switches.h"
#include "results/mohr_circle.h"
#include "results/stress_point_pick.h"
#include "results/result_windows.h"
#include "results/yield_stress_cube.h"
#include "results/yield_surface.h"
#include "session/tool_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
const double patchStress[3] = {50, -10, 40};

TEST(MohrNumbers, APlaneStressStateGivesItsCircleAnglesAndPlaneStresses) {
    double centre, major, minor, radius;
    computePlaneStressCircle(patchStress, &centre, &major, &minor, &radius);
    EXPECT_NEAR(centre, 20, 1e-12);
    EXPECT_NEAR(radius, 50, 1e-12);
    EXPECT_NEAR(major, 70, 1e-12);
    EXPECT_NEAR(minor, -30, 1e-12);
    // tan 2θ = 2τ / (σx − σy) = 80 / 60; the window's sign: negative for a positive shear.
    EXPECT_NEAR(computePrincipalAngleDegrees(patchStress), -0.5 * std::atan(80.0 / 60.0) * 180 / pi, 1e-9);
    EXPECT_NEAR(computePrincipalAngleDegrees(patchStress), -26.565051177, 1e-8);
    // At 30°: σn = 50·3/4 − 10/4 − 80·(1/2)(√3/2), τ = 60·(√3/4) + 40/2.
    const double r3 = std::sqrt(3.0);
    struct Case {
        double degrees, normal, shear;
    };
    const Case cases[] = {
        {30, 35 - 20 * r3, 15 * r3 + 20},
        {120, 5 + 20 * r3, -(15 * r3 + 20)},   // the complementary plane
        {0, 50, 40},
        {90, -10, -40},
    };
    for (const Case& c : cases) {
        double n, t;
        computePlaneStresses(patchStress, c.degrees, &n, &t);
        EXPECT_NEAR(n, c.normal, 1e-9) << c.degrees;
        EXPECT_NEAR(t, c.shear, 1e-9) << c.degrees;
    }
    double n, t;
    computePlaneStresses(patchStress, 30, &n, &t);
    EXPECT_NEAR(n, 0.359, 5e-4);
    EXPECT_NEAR(t, 45.98, 5e-3);
    // Two planes at right angles share the stress invariant σx + σy.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> angle(-180, 180);
    for (int i = 0; i < 50; ++i) {
        const double theta = angle(random);
        double a, b, ta, tb;
        computePlaneStresses(patchStress, theta, &a, &ta);
        computePlaneStresses(patchStress, theta + 90, &b, &tb);
        EXPECT_NEAR(a + b, 40, 1e-9);
        EXPECT_NEAR(ta, -tb, 1e-9);
    }
    // The principal plane carries no shear and the major stress.
    computePlaneStresses(patchStress, computePrincipalAngleDegrees(patchStress), &n, &t);
    EXPECT_NEAR(n, 70, 1e-9);
    EXPECT_NEAR(t, 0, 1e-9);
}

// The stress normal to the plane: none in plane stress, ν(σx + σy) in plane strain (50, −10
// with ν 0.3 gives 12), the stored one of a plane-strain run that keeps it, an axisymmetric
// run's hoop stress.
TEST(MohrNumbers, TheStressNormalToThePlaneFollowsTheAnalysisKind) {
    const double stored[4] = {50, -10, 40, 7};
    struct Case {
        const char* name;
        int16_t kind;
        int32_t components;
        double expected;
    } cases[] = {
        {"plane stress", elementPlaneStress, 3, 0},
        {"plane strain", elementPlaneStrain, 3, 12},
        {"plane strain, kept", elementPlaneStrain, 4, 7},
        {"axisymmetric hoop", elementAxisymmetric, 4, 7},
    };
    for (const Case& c : cases) EXPECT_NEAR(computeOutOfPlaneStress(stored, c.kind, c.components, 0.3), c.expected, 1e-12) << c.name;
    // In the sign of "Compression(+)" the stress turns with the others.
    const double flipped[3] = {-50, 10, -40};
    EXPECT_NEAR(computeOutOfPlaneStress(flipped, elementPlaneStrain, 3, 0.3), -12, 1e-12);
}

TEST(MohrNumbers, PrincipalAnglesAndPlaneChoicesFollowTheirSigns) {
    const double positiveShear[3] = {0, 0, 5}, negativeShear[3] = {0, 0, -5}, hydrostatic[3] = {7, 7, 0};
    EXPECT_NEAR(computePrincipalAngleDegrees(positiveShear), -45, 1e-9);
    EXPECT_NEAR(computePrincipalAngleDegrees(negativeShear), 45, 1e-9);
    EXPECT_EQ(computePrincipalAngleDegrees(hydrostatic), 0.0);
    struct Case {
        int16_t choice;
        double principal, kept, expected;
    };
    const Case cases[] = {
        {0, 30, 12.5, 12.5}, {1, 30, 12.5, 0},  {2, 30, 12.5, 90},  {3, 30, 12.5, 30},
        {4, 30, 0, -60},     {4, -30, 0, 60},   {5, 60, 0, -75},    {5, 10, 0, 55},
    };
    for (const Case& c : cases) {
        double angle = c.kept;
        applyPlaneChoiceAngle(c.choice, c.principal, &angle);
        EXPECT_DOUBLE_EQ(angle, c.expected) << "choice " << c.choice << " from " << c.principal;
    }
    // The angle trackbar: whole degrees, its ends at ±90, a typed 120 shown as -60.
    EXPECT_EQ(angleFromTrackbarPosition(0), -90);
    EXPECT_EQ(angleFromTrackbarPosition(12000), 90);
    for (int32_t p = 5967; p <= 6033; ++p) EXPECT_EQ(angleFromTrackbarPosition(p), 0) << p;
    EXPECT_EQ(angleFromTrackbarPosition(5966), -1);
    EXPECT_EQ(trackbarPositionFromAngle(wrapAngleDegrees(120)), 2000);
    EXPECT_EQ(wrapAngleDegrees(-100), 80);
    EXPECT_EQ(wrapAngleDegrees(90), 90);
}

TEST(MohrNumbers, ASolidStateGivesThreeOrderedPrincipalStresses) {
    // σx 10 stands alone; σy = σz = 20 with τyz 5 gives 20 ± 5.
    const double stress[6] = {10, 20, 20, 0, 5, 0};
    double p[3];
    computeSolidPrincipalStresses(stress, p);
    EXPECT_NEAR(p[0], 25, 1e-9);
    EXPECT_NEAR(p[1], 15, 1e-9);
    EXPECT_NEAR(p[2], 10, 1e-9);
}

// The cube's frame: the principal directions of σx 10, σy 20, σz 20, τyz 5 are (0, 1, 1)/√2
// for 25, (0, 1, −1)/√2 for 15 and x for 10; equal values (a uniaxial σx 12) still give an
// orthonormal right-handed frame with σ1 along x.
TEST(MohrNumbers, ThePrincipalCubeTakesTheStressesDirectionsAsAFrame) {
    struct Case {
        double stress[6];
        double values[3];
        double direction[3][3];   // zero rows: free
    } const cases[] = {
        {{10, 20, 20, 0, 5, 0}, {25, 15, 10}, {{0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {0, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}, {1, 0, 0}}},
        {{12, 0, 0, 0, 0, 0}, {12, 0, 0}, {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases)
        for (double sign : {1.0, -1.0}) {
            setPrincipalStressCube(c.stress, sign);
            const PrincipalStressCube& cube = principalStressCube();
            double d[3][3];
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(cube.values[i], sign * c.values[i], 1e-9) << i;
                EXPECT_NEAR(cube.tension[i], c.values[i], 1e-9) << i;
                for (int k = 0; k < 3; ++k) d[i][k] = cube.directions[i][k];
                double hand = 0, norm = 0;
                for (int k = 0; k < 3; ++k) hand += d[i][k] * c.direction[i][k], norm += c.direction[i][k] * c.direction[i][k];
                if (norm > 0) EXPECT_NEAR(std::fabs(hand), 1.0, 1e-9) << c.stress[0] << " direction " << i;
            }
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double dot = 0;
                    for (int k = 0; k < 3; ++k) dot += d[i][k] * d[j][k];
                    EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << i << j;
                }
            const double triple = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                                  d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                                  d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
            EXPECT_NEAR(triple, 1.0, 1e-9) << "right-handed";
        }
}

TEST(MohrNumbers, HoekBrownConstantsAreThePublishedGeneralisedValues) {
    const HoekBrownConstants k = computeHoekBrownConstants(50, 10, 0);
    EXPECT_NEAR(k.mb, 1.6768, 5e-5);
    EXPECT_NEAR(k.s, 0.003866, 5e-7);
    EXPECT_NEAR(k.a, 0.5057, 5e-5);
    // The envelope leaves the σ axis at the tensile strength −s·σci/mb, and each of its
    // points lies on the circle of the principal stresses it comes from.
    const double sci = 30;
    const double tensile = -k.s * sci / k.mb;
    double sigma, tau;
    hoekBrownEnvelopePoint(k, sci, tensile, &sigma, &tau);
    EXPECT_NEAR(sigma, tensile, 1e-12);
    EXPECT_NEAR(tau, 0, 1e-12);
    for (double minor : {0.0, 1.0, 5.0}) {
        hoekBrownEnvelopePoint(k, sci, minor, &sigma, &tau);
        const double major = minor + sci * std::pow(k.mb * minor / sci + k.s, k.a);
        EXPECT_NEAR(std::hypot(sigma - (major + minor) / 2, tau), (major - minor) / 2, 1e-9) << minor;
        EXPECT_GT(tau, 0);
    }
}

// A solid of the given nodes, each at its point.
struct LooseSolid {
    std::vector<Node> nodes;
    std::vector<Node*> pointers;
    Element element{};
    explicit LooseSolid(const std::vector<std::array<double, 3>>& points) : nodes(points.size()) {
        for (size_t i = 0; i < points.size(); ++i) {
            for (int m = 0; m < 3; ++m) nodes[i].coordinates[m] = points[i][(size_t)m];
            pointers.push_back(&nodes[i]);
        }
        element.nodeCount = (int16_t)points.size();
        element.nodes = pointers.data();
    }
};

std::array<double, 3> mid(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

TEST(MohrNumbers, TheSolidsSubTetrahedraFillTheElementAndWeighItsPoints) {
    // A parallelepiped of edges (2, 0, 0), (0.5, 3, 0), (0.2, 0.3, 1.5): volume 9; a prism of
    // base area 3 and height 1.5: 4.5; a straight-edged ten-node tetrahedron: 2·3·1.5 / 6.
    const std::array<double, 3> a{2, 0, 0}, b{0.5, 3, 0}, c{0.2, 0.3, 1.5};
    auto sum = [](std::array<double, 3> p, std::array<double, 3> q) {
        return std::array<double, 3>{p[0] + q[0], p[1] + q[1], p[2] + q[2]};
    };
    const std::array<double, 3> o{0, 0, 0};
    const std::array<double, 3> t0{0, 0, 0}, t2{2, 0, 0}, t4{0, 3, 0}, t9{0, 0, 1.5};
    struct Case {
        std::vector<std::array<double, 3>> points;
        double volume;
    };
    const Case cases[] = {
        {{o, a, sum(a, b), b, c, sum(a, c), sum(sum(a, b), c), sum(b, c)}, 9.0},
        {{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1.5}, {2, 0, 1.5}, {0, 3, 1.5}}, 4.5},
        {{t0, mid(t0, t2), t2, mid(t2, t4), t4, mid(t4, t0), mid(t0, t9), mid(t2, t9), mid(t4, t9), t9}, 1.5},
        {{t0, t2, t4, t9}, 1.5},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Case& k : cases) {
        LooseSolid solid(k.points);
        const int16_t(*tetrahedra)[4] = nullptr;
        const int32_t count = solidSubTetrahedra(solid.element.nodeCount, &tetrahedra);
        ASSERT_GT(count, 0) << k.points.size();
        double volume = 0;
        for (int32_t t = 0; t < count; ++t) {
            double corners[4][3];
            for (int q = 0; q < 4; ++q)
                for (int m = 0; m < 3; ++m) corners[q][m] = k.points[(size_t)tetrahedra[t][q]][(size_t)m];
            volume += std::fabs(computeTetrahedronVolume(corners));
        }
        EXPECT_NEAR(volume, k.volume, 1e-12) << k.points.size() << " nodes";
        // Points inside: their weights sum to 1 and rebuild them from the tetrahedron's nodes.
        for (int i = 0; i < 20; ++i) {
            double w[4] = {unit(random), unit(random), unit(random), unit(random)}, total = 0;
            for (double& x : w) total += x;
            int16_t nodes[4];
            double weights[4], point[3] = {0, 0, 0};
            const int32_t t = i % count;
            for (int q = 0; q < 4; ++q)
                for (int m = 0; m < 3; ++m) point[m] += w[q] / total * k.points[(size_t)tetrahedra[t][q]][(size_t)m];
            ASSERT_TRUE(findSubTetrahedronAtPoint(&solid.element, point, nodes, weights));
            double rebuilt[3] = {0, 0, 0}, weightSum = 0;
            for (int q = 0; q < 4; ++q) {
                weightSum += weights[q];
                for (int m = 0; m < 3; ++m) rebuilt[m] += weights[q] * k.points[(size_t)nodes[q]][(size_t)m];
            }
            EXPECT_NEAR(weightSum, 1.0, 1e-12);
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(rebuilt[m], point[m], 1e-12);
        }
        const double outside[3] = {-1, -1, -1};
        int16_t nodes[4];
        double weights[4];
        EXPECT_FALSE(findSubTetrahedronAtPoint(&solid.element, outside, nodes, weights));
    }
    const int16_t(*none)[4] = nullptr;
    EXPECT_EQ(solidSubTetrahedra(20, &none), 0);
}

class MohrEnvelopes : public ::testing::Test {
protected:
    void SetUp() override {
        resetMohrOptions();
        set = allocatePropertySet();
        set->elementType = elementPlaneStrain;
        set->parameters.yieldStress[0] = 12;
        set->parameters.frictionAngle[0] = 30;
    }
    void TearDown() override {
        freePropertySet(set);
        resetMohrOptions();
    }
    PropertySet* set = nullptr;
};

TEST_F(MohrEnvelopes, EachMaterialHasItsLineAndAStrengthReductionDividesIt) {
    const double t30 = std::tan(pi / 6);
    struct Case {
        int16_t material;
        uint8_t compression;
        double reduction, intercept, slope;
    };
    const Case cases[] = {
        {materialVonMises, 0, 1, 12 * 0.57735, 0},
        {materialTresca, 0, 1, 6, 0},
        {materialMohrCoulomb, 1, 1, 12, t30},
        {materialMohrCoulomb, 0, 1, 12, -t30},
        {materialMohrCoulomb, 1, 1.5, 8, t30 / 1.5},
        {materialDruckerPrager, 1, 2, 6, t30 / 2},
    };
    for (const Case& c : cases) {
        set->materialModel = c.material;
        pickedStressPoint().compressionPositive = c.compression;
        double intercept, slope;
        ASSERT_TRUE(mohrEnvelopeLine(set, c.reduction, &intercept, &slope)) << c.material;
        EXPECT_NEAR(intercept, c.intercept, 1e-12) << c.material;
        EXPECT_NEAR(slope, c.slope, 1e-12) << c.material;
    }
    set->materialModel = materialLinearElastic;
    double intercept, slope;
    EXPECT_FALSE(mohrEnvelopeLine(set, 1, &intercept, &slope));
}

TEST_F(MohrEnvelopes, AZeroStressStateKeepsAFiniteScale) {
    mohrCircleState().allMaxPrincipal = mohrCircleState().allMinPrincipal = mohrCircleState().allMaxShear = 0;
    mohrCircleState().layoutValid = 0;
    computeMohrDiagramLayout();
    EXPECT_TRUE(std::isfinite(mohrCircleState().diagramScale));
    EXPECT_GT(mohrCircleState().diagramScale, 0);
}

TEST_F(MohrEnvelopes, EachMaterialFamilyKeepsItsOwnCompressionSign) {
    struct Case {
        int16_t material;
        bool positive;
    };
    const Case cases[] = {{materialVonMises, false}, {materialTresca, false}, {materialMohrCoulomb, true},
                          {materialHoekBrown, true}, {materialHoekBrownExtended, true}, {materialLinearElastic, false}};
    for (const Case& c : cases) {
        set->materialModel = c.material;
        EXPECT_EQ(getMaterialCompressionPositive(set), c.positive) << c.material;
    }
}

// ----------------------------------------------------------------------------
// In the running program.

class MohrPatchInFrame : public UniformStressPatchInView {
protected:
    void TearDown() override {
        if (mohrCircleWindow) closeMohrCircleWindow(0);
        if (yieldSurfaceWindow) closeYieldSurfaceWindow(0);
        yieldSurfaceView().dataProbe = 0;
        analysisSettings.materialNonlinear = 0;
        UniformStressPatchInView::TearDown();
    }

    // Postpro > "Mohr Circle" after a solve, and a click on the patch.
    void openAndPick(bool contourFirst = false) {
        ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        if (contourFirst) {
            // Postpro > "Contour..." with its dialog taken as it opens.
            setModalDialogObserver([](WindowRef dialog, uint16_t number) {
                if (number == 650) clickDialogButton(getDialogItem(dialog, itemOk));
            });
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
            ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
            setModalDialogObserver(nullptr);
            pumpFor(30);
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
        EXPECT_EQ(toolState[wordCurrentTool], toolMarkContour);
        pumpFor(60);
        saveScreenshot(mohrCircleWindow, "mohr-circle-opened");
        // With nothing picked "Compression(+)" flips the sign of six material families, not
        // of Duncan-Chang and the hyperelastic ones; a second click puts them back.
        const uint8_t before[8] = {0, 0, 1, 1, 1, 1, 1, 1};
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
            static uint8_t wanted;
            wanted = round == 0 ? 1 : 0;
            ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == wanted; }, 3000));
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(pickedStressPoint().materialCompressionPositive[k], k < 6 && round == 0 ? before[k] ^ 1 : before[k]) << k;
        }
        const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
    }

    std::vector<uint32_t> canvasPixels(const char* name, int32_t* width) {
        return dialogItemColours(mohrCircleWindow, mohrDiagramCanvas, name, width);
    }
};

// The canvas's pixels as the window holds them, read without a repaint.
std::vector<ColorRef> canvasSurface() {
    std::vector<ColorRef> pixels;
    DcRef dc = getWindowDc(getDialogItem(mohrCircleWindow, mohrDiagramCanvas));
    if (!dc) return pixels;
    int32_t width = 0, height = 0;
    getDcSize(dc, &width, &height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(getPixelColor(dc, x, y));
    releaseDc(dc);
    return pixels;
}

// The colour most of the shown tip's box holds, inside its outline.
ColorRef tipFillColour() {
    const PixelRect box = mohrHoverTip().box;
    DcRef dc = getWindowDc(getDialogItem(mohrCircleWindow, mohrDiagramCanvas));
    if (!dc) return 0;
    std::map<ColorRef, int32_t> counts;
    for (int32_t y = box.top + 1; y < box.bottom; ++y)
        for (int32_t x = box.left + 1; x < box.right; ++x) ++counts[getPixelColor(dc, x, y) & 0xFFFFFF];
    releaseDc(dc);
    ColorRef most = 0;
    int32_t best = 0;
    for (const auto& [colour, count] : counts)
        if (count > best) most = colour, best = count;
    return most;
}

bool isDark(uint32_t c) { return (c & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90; }

TEST_F(MohrPatchInFrame, APickedPointShowsItsStressCircleAndPlanes) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    // The patch's tension-positive stress as applied.
    EXPECT_NEAR(mohrCircleState().pointStress[0], 50, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[1], -10, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[2], 40, 1e-9);
    EXPECT_EQ(mohrCircleState().planeChoice, 1);
    EXPECT_EQ(mohrCircleState().planeAngle, 0);
    saveScreenshot(mohrCircleWindow, "mohr-circle-picked");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = canvasPixels("mohr-circle-canvas", &width);
    ASSERT_GT(width, 0);
    auto at = [&](int32_t x, int32_t y) { return pixels[(size_t)y * width + x]; };
    // The circle's ends at σ1 70 and σ2 −30 on the axis, its top and bottom at C 20 and R 50,
    // each within a pixel of the outline, which runs up to one pixel outside the radius.
    const double s = mohrCircleState().diagramScale * mohrCircleState().imageScale;
    auto darkNear = [&](double px, double py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isDark(at((int32_t)std::lround(px) + dx, (int32_t)std::lround(py) + dy))) return true;
        return false;
    };
    const double ox = mohrCircleState().originX, oy = mohrCircleState().originY;
    EXPECT_TRUE(darkNear(ox + 70 * s, oy - 6)) << "σ1 end";
    EXPECT_TRUE(darkNear(ox - 30 * s - 1, oy - 6)) << "σ2 end";
    EXPECT_TRUE(darkNear(ox + 20 * s, oy - 50 * s - 1) || darkNear(ox + 20 * s, oy - 50 * s)) << "top";
    EXPECT_TRUE(darkNear(ox + 20 * s, oy + 50 * s + 1) || darkNear(ox + 20 * s, oy + 50 * s)) << "bottom";
    // Inside it the grey fill, outside white.
    EXPECT_EQ(at((int32_t)(ox + 20 * s), (int32_t)(oy - 25 * s)) & 0xFFFFFF, 0xDFDFDFu);
    EXPECT_EQ(at((int32_t)(ox + 20 * s), (int32_t)(oy - 55 * s)) & 0xFFFFFF, 0xFFFFFFu);

    // The major principal plane's button: the angle of the principal plane, no shear.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 10));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 3; }, 3000));
    EXPECT_NEAR(mohrCircleState().planeAngle, -26.565051177, 1e-8);
    // A typed inclination.
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 0 && mohrCircleState().planeAngle == 30; }, 3000));
    saveScreenshot(mohrCircleWindow, "mohr-circle-30-degrees");

    // "Compression(+)" flips every value; its circle moves with it.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    EXPECT_NEAR(mohrCircleState().pointStress[0], -50, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[1], 10, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[2], -40, 1e-9);
    EXPECT_TRUE(isCheckBoxChecked(mohrCircleWindow, mohrCompressionCheck));
    saveScreenshot(mohrCircleWindow, "mohr-circle-compression");
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 0; }, 3000));
    EXPECT_NEAR(mohrCircleState().pointStress[0], 50, 1e-9);
}

// File > "Print" while the Mohr window is open prints the model view, drawn anew at the
// printer's scale: with no printer the page goes to a PDF file. The stress element turned to
// the typed 30° lies about where the page's 4 % corner and scale s put the picked point, its
// corners at s·15·(cos θ − sin θ, −(cos θ + sin θ)) and the three others turned by 90° as the
// element's corners are worked out, and it has no darkened square: inside it the page is white.
TEST_F(MohrPatchInFrame, PrintingWhileTheWindowIsOpenPrintsTheModelWithItsElementAtThePrintersScale) {
    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    const uint8_t gl = openGlOn;
    openGlOn = 0;
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_NE(pickedStressPoint().element, nullptr);
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 0 && mohrCircleState().planeAngle == 30; }, 3000));
    redrawGraphicView(0, true, true);
    pumpFor(60);
    ASSERT_EQ(DisplayMode, displayWireframe);
    ASSERT_EQ(mohrCircleState().cubeSize, 15);
    saveScreenshot(mainFrameWindow, "mohr-print-screen");
    double screen[3];
    projectPointToScreen(pickedStressPoint().modelPoint, screen, 3);
    const int32_t segment0[4] = {mohrCircleState().normalArrowSegments[0][0], mohrCircleState().normalArrowSegments[0][1],
                                 mohrCircleState().normalArrowSegments[0][2], mohrCircleState().normalArrowSegments[0][3]};
    PixelRect client;
    getClientRect(programMainView(), &client);

    const std::string pdf = testArtifactPath("mohr-circle-printed.pdf");
    ASSERT_TRUE(printToPdfFromMenu(pdf));
    EXPECT_FALSE(isPrinting()) << "the job's drawing target ends with it";
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mohrCircleState().normalArrowSegments[0][k], segment0[k]) << "the screen's arrows stay";
    openGlOn = gl;
    // Read back at the page's own resolution, so a printer pixel is a raster pixel.
    PrintedPage page = rasterisePdfPage(pdf, 300);
    ASSERT_GT(page.width, 0);
    const double s = printerPageScale(page.width, page.height, client.right - client.left, client.bottom - client.top);
    ASSERT_GT(s, 2.0);
    const double cx = page.width * 0.04 + screen[0] * s, cy = page.height * 0.04 + screen[1] * s, half = 15 * s;
    const double c = std::cos(M_PI / 6), n = std::sin(M_PI / 6);
    const double corner[4][2] = {{c - n, -(c + n)}, {-(n + c), n - c}, {n - c, c + n}, {n + c, c - n}};
    // The thin lines come back from the raster smoothed to grey.
    auto black = [](int r, int g, int b) {
        return r + g + b < 3 * 200 && std::abs(r - g) < 40 && std::abs(g - b) < 40;
    };
    // The outline, sampled along each edge clear of its ends and of its midpoint's arrow.
    int32_t outline = 0, sampled = 0;
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 3) % 4;
        for (double t : {0.15, 0.25, 0.35, 0.65, 0.75, 0.85}) {
            const double x = cx + half * (corner[k][0] + t * (corner[j][0] - corner[k][0]));
            const double y = cy + half * (corner[k][1] + t * (corner[j][1] - corner[k][1]));
            ++sampled;
            const bool drawn = page.anyNear((int32_t)x, (int32_t)y, 3, black);
            outline += drawn ? 1 : 0;
            if (!drawn) ADD_FAILURE() << "edge " << k << " at " << t << ": " << x << ", " << y;
        }
    }
    EXPECT_EQ(outline, sampled) << "the element's edges at s = " << s << " about (" << cx << ", " << cy << ")";
    // Half the size, as the screen draws it, its edges are not there.
    int32_t small = 0;
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 3) % 4;
        const double x = cx + 15.0 * (corner[k][0] + 0.3 * (corner[j][0] - corner[k][0]));
        const double y = cy + 15.0 * (corner[k][1] + 0.3 * (corner[j][1] - corner[k][1]));
        small += page.anyNear((int32_t)x, (int32_t)y, 1, black) ? 1 : 0;
    }
    EXPECT_LT(small, 3) << "an element of the screen's size";
    // Inside: white, where a darkened square would leave 0.8 of it.
    int32_t white = 0, inside = 0, shaded = 0;
    for (double u = -0.7; u <= 0.71; u += 0.1)
        for (double v = -0.7; v <= 0.71; v += 0.1) {
            if (std::fabs(u) < 0.25 && std::fabs(v) < 0.25) continue;  // the point's marker
            const double x = cx + half * (u * c + v * n), y = cy + half * (-u * n + v * c);
            const int grey = page.at((int32_t)x, (int32_t)y);
            ++inside;
            white += grey >= 245 ? 1 : 0;
            shaded += grey >= 190 && grey <= 215 ? 1 : 0;
        }
    EXPECT_GT(white, inside * 8 / 10) << "of " << inside;
    EXPECT_LT(shaded, inside / 20) << "of " << inside;
    // σn's value beyond face 0's arrow, up and right of its end at 3·15·s along the normal, in
    // the printer's label font of 1.5·trunc(9 s) pixels: Arial's digits stand 0.716 of it.
    const double ex = cx + 3 * half * c, ey = cy - 3 * half * n;
    int32_t top = 1 << 30, bottom = -1;
    for (int32_t y = (int32_t)(ey - 25 * s); y < (int32_t)(ey - 3); ++y)
        for (int32_t x = (int32_t)(ex + 2); x < (int32_t)(ex + 40 * s); ++x)
            if (page.anyNear(x, y, 0, [](int r, int g, int b) { return b > 150 && r < 150 && g < 150; }))
                top = std::min(top, y), bottom = std::max(bottom, y);
    const double digits = 0.716 * 1.5 * std::trunc(9 * s);
    EXPECT_NEAR(bottom - top + 1, digits, 0.2 * digits) << "the value's height on the page";
}

// Drags in the diagram by mouse. The 30° plane's point (0.359, 45.98) dragged to the top of
// the circle turns the plane to the maximum shear plane θ1 + 45 = 18.43°, to a whole degree
// 18, and on to the circle's left end to the minor principal plane 63.43°, 63; the 30°
// plane's complementary point dragged to the top gives 18.43 − 90, so −71. A press off the points
// pans: the origin follows the pointer, and the circle's σ1 end with it.
TEST_F(MohrPatchInFrame, DraggingAPlanesPointTurnsThePlaneAndElsewhereThePressPans) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 0 && mohrCircleState().planeAngle == 30; }, 3000));
    pumpFor(40);
    WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas);
    ASSERT_NE(canvas, nullptr);
    const MohrCircleState& m = mohrCircleState();
    const double s = m.diagramScale * m.imageScale;
    auto pixel = [&](double sigma, double tau) {
        return PixelPoint{(int32_t)(m.originX + sigma * s - 1), (int32_t)(m.originY - tau * s)};
    };
    const double c30 = std::cos(30 * M_PI / 180), s30 = std::sin(30 * M_PI / 180);
    const double sn = 50 * c30 * c30 - 10 * s30 * s30 - 2 * 40 * s30 * c30;
    const double tn = 60 * s30 * c30 + (c30 * c30 - s30 * s30) * 40;
    ASSERT_NEAR(sn, 0.359, 5e-4);
    ASSERT_NEAR(tn, 45.98, 5e-3);
    const PixelPoint plane = pixel(sn, tn), top = pixel(20, 50), left = pixel(-30, 0);
    ASSERT_TRUE(simulateMousePress(canvas, plane.x, plane.y));
    pumpFor(20);
    EXPECT_EQ(m.windowDrag, mohrWindowDragPlane);
    ASSERT_TRUE(simulateMouseMove(canvas, top.x, top.y, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 18; }, 3000));
    saveScreenshot(mohrCircleWindow, "mohr-drag-plane-to-max-shear");
    ASSERT_TRUE(simulateMouseMove(canvas, left.x, left.y, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 63; }, 3000));
    ASSERT_TRUE(simulateMouseRelease(canvas, left.x, left.y));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().windowDrag == mohrWindowDragNone; }, 3000));
    EXPECT_EQ(m.planeChoice, 0);
    double shown = 0;
    EXPECT_TRUE(getDialogItemReal(mohrCircleWindow, mohrAngleField, &shown));
    EXPECT_EQ(shown, 63);
    saveScreenshot(mohrCircleWindow, "mohr-drag-plane-to-minor-principal");

    // The complementary point of the 30° plane typed again, 90° on: (2C − σn, −τn) =
    // (39.64, −45.98), shown from the start (the 63° plane's lies within 3 pixels of σ1's
    // point, which wins).
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 30; }, 3000));
    ASSERT_EQ(m.showComplementary, 1);
    pumpFor(40);
    const PixelPoint complementary = pixel(40 - sn, -tn), top2 = pixel(20, 50);
    ASSERT_TRUE(simulateMousePress(canvas, complementary.x, complementary.y));
    pumpFor(20);
    ASSERT_TRUE(simulateMouseMove(canvas, top2.x, top2.y, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == -71; }, 3000));
    ASSERT_TRUE(simulateMouseRelease(canvas, top2.x, top2.y));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().windowDrag == mohrWindowDragNone; }, 3000));

    // A pan from a corner of the canvas, by (40, 25).
    static int32_t ox, oy;
    ox = m.originX, oy = m.originY;
    ASSERT_TRUE(simulateMousePress(canvas, 12, 12));
    pumpFor(20);
    EXPECT_EQ(m.windowDrag, mohrWindowDragPan);
    ASSERT_TRUE(simulateMouseMove(canvas, 32, 20, simulatedLeft));
    ASSERT_TRUE(simulateMouseMove(canvas, 52, 37, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().originX == ox + 40 && mohrCircleState().originY == oy + 25; }, 3000));
    ASSERT_TRUE(simulateMouseRelease(canvas, 52, 37));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().windowDrag == mohrWindowDragNone; }, 3000));
    EXPECT_EQ(m.planeAngle, -71);
    pumpFor(40);
    int32_t width = 0;
    const std::vector<uint32_t> pixels = canvasPixels("mohr-drag-panned", &width);
    ASSERT_GT(width, 0);
    auto darkNear = [&](double px, double py) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isDark(pixels[(size_t)((int32_t)std::lround(py) + dy) * width + (int32_t)std::lround(px) + dx])) return true;
        return false;
    };
    EXPECT_TRUE(darkNear(m.originX + 70 * s, m.originY - 6)) << "σ1 end";
    EXPECT_FALSE(darkNear(ox + 70 * s, oy - 6)) << "σ1 end before the pan";
}

// The angle trackbar thrown to its ends turns the plane to ±90° (the plane normal to Y:
// σn = σy, τ = −τxy); the zoom trackbar at its ends scales the circle by 8 and 1/8.
TEST_F(MohrPatchInFrame, TheAngleAndZoomTrackbarsTurnThePlaneAndScaleTheCircle) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    WindowRef angle = getDialogItem(mohrCircleWindow, mohrAngleTrackbar);
    WindowRef zoom = getDialogItem(mohrCircleWindow, mohrScaleTrackbar);
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(getTrackbarPosition(angle), 6000);
    EXPECT_EQ(getTrackbarPosition(zoom), 6000);
    dragTrackbarThumbPastItsEnd(angle, +1);
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 90; }, 3000));
    EXPECT_EQ(mohrCircleState().planeChoice, 0);
    double shown = 0;
    EXPECT_TRUE(getDialogItemReal(mohrCircleWindow, mohrAngleField, &shown));
    EXPECT_DOUBLE_EQ(shown, 90);
    double n, t;
    computePlaneStresses(mohrCircleState().pointStress, mohrCircleState().planeAngle, &n, &t);
    EXPECT_NEAR(n, -10, 1e-9);
    EXPECT_NEAR(t, -40, 1e-9);
    dragTrackbarThumbPastItsEnd(angle, -1);
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == -90; }, 3000));
    // A typed 120 stays the plane's angle; the trackbar shows its wrapped −60.
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "120"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 120; }, 3000));
    EXPECT_EQ(getTrackbarPosition(angle), 2000);

    const double before = mohrCircleState().imageScale * mohrCircleState().diagramScale;
    for (const auto& [side, factor] : {std::pair<int32_t, double>{+1, 8.0}, {-1, 0.125}}) {
        dragTrackbarThumbPastItsEnd(zoom, side);
        static double wanted;
        wanted = factor;
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().imageScale == wanted; }, 3000)) << factor;
        pumpFor(30);
        // σ1 of the circle at its pixel under the new scale.
        const double s = mohrCircleState().diagramScale * mohrCircleState().imageScale;
        EXPECT_NEAR(s, before * factor, 1e-9 * before * factor);
        int32_t width = 0;
        const std::vector<uint32_t> pixels = canvasPixels(factor > 1 ? "mohr-zoom-8" : "mohr-zoom-eighth", &width);
        ASSERT_GT(width, 0);
        const double ox = mohrCircleState().originX, oy = mohrCircleState().originY;
        const int32_t x = (int32_t)std::lround(ox + 20 * s), y = (int32_t)std::lround(oy - 50 * s - 1);
        bool dark = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t px = x + dx, py = y + dy;
                if (px >= 0 && px < width && py >= 0 && (size_t)(py * width + px) < pixels.size())
                    dark = dark || isDark(pixels[(size_t)py * width + px]);
            }
        // At 8 times the circle's top leaves the canvas; at 1/8 it stands in it.
        if (factor < 1) {
            EXPECT_TRUE(dark) << "top of the circle at 1/8";
        }
    }
}

// The stress element at the picked point: on the plane normal to X the blue σx arrow points
// out along x, the red σy arrow (compression) stands on the face above, and the green shear
// arrows show; on the principal plane they go; "Complementary stress" off takes the red arrow.
TEST_F(MohrPatchInFrame, TheStressElementStandsAtThePointTurnedToThePlane) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    const MohrCircleState& state = mohrCircleState();
    ASSERT_EQ(state.stressElementShown, 1);
    EXPECT_EQ(state.shearArrowsShown, 1);
    const int32_t cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    const int32_t size = state.cubeSize;
    // Face 0's normal is +x at 0°, face 1's points up the screen.
    EXPECT_EQ(state.normalArrowSegments[0][0], cx + size);
    EXPECT_EQ(state.normalArrowSegments[0][2], cx + 3 * size);
    EXPECT_EQ(state.normalArrowSegments[0][1], cy);
    EXPECT_EQ(state.normalArrowSegments[1][1], cy - size);
    EXPECT_EQ(state.normalArrowSegments[1][3], cy - 3 * size);
    auto colourNear = [](const std::vector<uint32_t>& pixels, int32_t width, int32_t x, int32_t y, uint32_t wanted) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const size_t at = (size_t)(y + dy) * width + (x + dx);
                if (at < pixels.size() && (pixels[at] & 0xFFFFFF) == wanted) return true;
            }
        return false;
    };
    constexpr uint32_t blue = 0xFF0000, red = 0x0000FF, green = 0x008000;
    int32_t width = 0;
    std::vector<uint32_t> view = windowColours(currentViewWindow, "mohr-stress-element", &width);
    ASSERT_GT(width, 0);
    EXPECT_TRUE(colourNear(view, width, cx + 2 * size, cy, blue)) << "σx arrow";
    EXPECT_TRUE(colourNear(view, width, cx, cy - 2 * size, red)) << "σy arrow";
    // Face 0's shear arrow runs along the face, a third of the size outside it.
    EXPECT_TRUE(colourNear(view, width, cx + size + size / 3, cy, green)) << "shear arrow";

    // The major principal plane: turned by −26.57°, no shear arrows.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 10));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 3; }, 3000));
    pumpFor(30);
    EXPECT_EQ(state.shearArrowsShown, 0);
    view = windowColours(currentViewWindow, "mohr-stress-element-principal", &width);
    // Face 0's normal at −26.57°: on the screen (cos θ, −sin θ), pointing down to the right.
    const double theta = state.planeAngle * pi / 180;
    const int32_t ax = (int32_t)(cx + 2 * size * std::cos(theta)), ay = (int32_t)(cy - 2 * size * std::sin(theta));
    EXPECT_GT(ay, cy);
    EXPECT_TRUE(colourNear(view, width, ax, ay, blue)) << "σ1 arrow along the principal direction";

    // Without the complementary stress the red arrow goes.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrComplementaryCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showComplementary == 0; }, 3000));
    pumpFor(30);
    view = windowColours(currentViewWindow, "mohr-stress-element-alone", &width);
    const int32_t rx = (int32_t)(cx - 2 * size * std::sin(theta)), ry = (int32_t)(cy - 2 * size * std::cos(theta));
    EXPECT_FALSE(colourNear(view, width, rx, ry, red)) << "no σ2 arrow";
    EXPECT_TRUE(colourNear(view, width, ax, ay, blue));

    // "Stress cube display size" 30: the element doubles, its σx arrow twice as far out.
    ASSERT_TRUE(chooseComboEntryByKeys(mohrCircleWindow, mohrCubeSizeCombo, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().cubeSize == 30; }, 3000));
    pumpFor(30);
    EXPECT_NEAR(state.normalArrowSegments[0][0], cx + 30 * std::cos(theta), 1);
    view = windowColours(currentViewWindow, "mohr-stress-element-30", &width);
    EXPECT_TRUE(colourNear(view, width, (int32_t)(cx + 60 * std::cos(theta)), (int32_t)(cy - 60 * std::sin(theta)), blue))
        << "σ1 arrow of the larger element";
    ASSERT_TRUE(chooseComboEntryByKeys(mohrCircleWindow, mohrCubeSizeCombo, "15"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().cubeSize == 15; }, 3000));

    // Closing the window takes the element off the view.
    closeMohrCircleWindow(0);
    pumpFor(30);
    view = windowColours(currentViewWindow, "mohr-stress-element-closed", &width);
    EXPECT_FALSE(colourNear(view, width, ax, ay, blue));
}

// A corner of the stress element dragged round the point turns the plane by the angle the
// pointer turned (anticlockwise on the screen positive); the next press picks nothing; a
// press and drag over the model takes the point along.
TEST_F(MohrPatchInFrame, DraggingTheElementsCornerTurnsThePlaneAndTheNextPressPicksNothing) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(mohrCircleState().stressElementShown, 1);
    const int32_t cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    const int32_t size = mohrCircleState().cubeSize;
    // At 0° corner 0 stands at (+size, −size) from the point.
    const PixelPoint corner{cx + size, cy - size};
    EXPECT_TRUE(isPointerOnElementCorner(corner.x, corner.y));
    EXPECT_TRUE(isPointerOnElementCorner(corner.x + 1, corner.y + 1));
    EXPECT_FALSE(isPointerOnElementCorner(corner.x + 2, corner.y));
    // Round the point to 75° (y up) from the 45° of the corner, in steps.
    std::vector<PixelPoint> path{corner};
    const double r = std::hypot(size, size);
    for (int degrees = 50; degrees <= 75; degrees += 5)
        path.push_back(PixelPoint{cx + (int32_t)std::lround(r * std::cos(degrees * pi / 180)),
                                  cy - (int32_t)std::lround(r * std::sin(degrees * pi / 180))});
    dragInView(path);
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().elementDragging == 0 && mohrCircleState().planeAngle > 1; }, 3000));
    const PixelPoint end = path.back();
    const double turned = (std::atan2(-(double)(end.y - cy), (double)(end.x - cx)) - std::atan2((double)size, (double)size)) * 180 / pi;
    EXPECT_NEAR(mohrCircleState().planeAngle, turned, 1e-6);
    EXPECT_NEAR(mohrCircleState().planeAngle, 30, 3);
    EXPECT_EQ(mohrCircleState().planeChoice, 0);
    double shown = 0;
    EXPECT_TRUE(getDialogItemReal(mohrCircleWindow, mohrAngleField, &shown));
    EXPECT_NEAR(shown, mohrCircleState().planeAngle, 0.006);
    saveScreenshot(currentViewWindow, "mohr-element-turned");
    // The press after the turn picks nothing; the one after that does, and a drag takes the point along.
    const PixelPoint other = pixelOfModelPoint(3.1, 0.9);
    clickInView(other.x, other.y);
    pumpFor(30);
    EXPECT_EQ(pickedStressPoint().screenPoint[0], cx);
    EXPECT_EQ(mohrCircleState().dragJustEnded, 0);
    const PixelPoint further = pixelOfModelPoint(3.4, 1.2);
    dragInView({other, PixelPoint{(other.x + further.x) / 2, (other.y + further.y) / 2}, further});
    // The run kept its integration-point stresses: the point goes to the Gauss point of the
    // element x 3 to 4, y 1 to 2 nearest the pointer, (3.5 - g, 1.5 - g), g = 0.5 / sqrt 3.
    const double g = 0.5 / std::sqrt(3.0);
    static PixelPoint wanted;
    wanted = pixelOfModelPoint(3.5 - g, 1.5 - g);
    ASSERT_TRUE(pumpUntil([] {
        return std::abs(pickedStressPoint().screenPoint[0] - wanted.x) <= 1 &&
               std::abs(pickedStressPoint().screenPoint[1] - wanted.y) <= 1;
    }, 3000));
    // The uniform patch: the same stress wherever the point goes.
    EXPECT_NEAR(mohrCircleState().pointStress[0], 50, 1e-9);
}

// The pointer tells what a press would do: over the stress element's corner or one of its
// arrows in the view the finger (a press turns the plane), elsewhere the contour's hover
// arrow; in the Mohr window the finger while a plane's point is held, the arrow after it
// is let go.
TEST_F(MohrPatchInFrame, ThePointerShowsTheFingerWhereAPressTurnsThePlane) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(mohrCircleState().stressElementShown, 1);
    auto shown = [] { return std::string(cursorName(getShownCursor())); };
    static CursorRef wanted;
    auto hoverView = [&](PixelPoint at, CursorRef cursor) {
        wanted = cursor;
        if (!simulateMouseMove(currentViewWindow, at.x, at.y)) return ::testing::AssertionFailure() << "no move";
        if (!pumpUntil([] { return getShownCursor() == wanted; }, 3000))
            return ::testing::AssertionFailure() << "shown " << shown() << " at " << at.x << ", " << at.y;
        return ::testing::AssertionSuccess();
    };
    const int32_t cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    const int32_t size = mohrCircleState().cubeSize;
    const PixelPoint off = pixelOfModelPoint(3.1, 0.9);
    ASSERT_FALSE(isPointerOnElementCorner(off.x, off.y));
    ASSERT_EQ(findStressArrowAtPointer(off.x, off.y), 0);
    EXPECT_TRUE(hoverView(off, CursorSet[cursorArrow]));
    // At 0° corner 0 stands at (+size, −size) from the point.
    EXPECT_TRUE(hoverView(PixelPoint{cx + size, cy - size}, CursorSet[cursorFinger]));
    saveScreenshot(currentViewWindow, "mohr-finger-on-corner");
    // One pixel beyond the corner's tiny hit area (2² > 3), clear of the arrows: the arrow.
    const PixelPoint beside{cx + size + 2, cy - size - 2};
    ASSERT_FALSE(isPointerOnElementCorner(beside.x, beside.y));
    if (findStressArrowAtPointer(beside.x, beside.y) == 0) EXPECT_TRUE(hoverView(beside, CursorSet[cursorArrow]));
    // The middle of the σx arrow of the face normal to +x.
    const int32_t* a = mohrCircleState().normalArrowSegments[0];
    const PixelPoint arrow{(a[0] + a[2]) / 2, (a[1] + a[3]) / 2};
    ASSERT_EQ(findStressArrowAtPointer(arrow.x, arrow.y), 1);
    EXPECT_TRUE(hoverView(arrow, CursorSet[cursorFinger]));
    EXPECT_TRUE(hoverView(off, CursorSet[cursorArrow]));

    // The Mohr window: the σx point (50, 40) of the plane normal to X, the chosen plane.
    ASSERT_EQ(mohrCircleState().planeChoice, 1);
    WindowRef canvas = getDialogItem(mohrCircleWindow, mohrDiagramCanvas);
    int32_t x, y;
    mohrPixelOf(50, 40, &x, &y);
    ASSERT_TRUE(simulateMousePress(canvas, x - 1, y));
    pumpFor(20);
    ASSERT_EQ(mohrCircleState().windowDrag, mohrWindowDragPlane);
    EXPECT_EQ(shown(), "Finger");
    int32_t tx, ty;
    mohrPixelOf(20, 50, &tx, &ty);
    ASSERT_TRUE(simulateMouseMove(canvas, tx - 1, ty, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 18; }, 3000));
    EXPECT_EQ(shown(), "Finger") << "held along the circle";
    ASSERT_TRUE(simulateMouseRelease(canvas, tx - 1, ty));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().windowDrag == mohrWindowDragNone; }, 3000));
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]) << shown();
    // A press away from every point pans: no finger.
    ASSERT_TRUE(simulateMousePress(canvas, 12, 12));
    pumpFor(20);
    ASSERT_EQ(mohrCircleState().windowDrag, mohrWindowDragPan);
    EXPECT_NE(shown(), "Finger");
    ASSERT_TRUE(simulateMouseRelease(canvas, 12, 12));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().windowDrag == mohrWindowDragNone; }, 3000));
}

// Over a contour the plane buttons colour the model by σy, σ1 and the maximum shear, and with
// "Update contour by rotation" by the normal stress on the plane the angle trackbar turns:
// on the uniform patch each is the hand value at every node.
TEST_F(MohrPatchInFrame, ThePlaneButtonsAndTheTurnedPlaneColourTheContour) {
    ASSERT_NO_FATAL_FAILURE(openAndPick(true));
    static std::string caption;
    static double expected;
    auto contourIs = [](const char* name, double value) {
        caption = name, expected = value;
        if (!pumpUntil([] { return caption == contourItemName; }, 3000))
            return ::testing::AssertionFailure() << "caption " << contourItemName;
        if (contourValueCount <= 0) return ::testing::AssertionFailure() << "no values";
        for (int32_t i = 0; i < contourValueCount; ++i)
            if (std::fabs(contourValues[i] - expected) > 1e-9)
                return ::testing::AssertionFailure() << i << ": " << contourValues[i];
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 9));   // normal to Y
    EXPECT_TRUE(contourIs("Normal Stress Y", -10));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 10));   // major principal
    EXPECT_TRUE(contourIs("Princ Stress 1", 70));
    saveScreenshot(currentViewWindow, "mohr-contour-principal");
    char line[160];
    buildResultCaptionLine(line, sizeof line);
    EXPECT_STREQ(line, "Contour: Princ Stress 1");
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 12));   // maximum shear
    EXPECT_TRUE(contourIs("Max Shear Stress", 50));
    // The maximum shear plane carries the mean stress C = 20 as its normal stress.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrContourCheck));
    EXPECT_TRUE(contourIs("Normal Stress", 20));
    dragTrackbarThumbPastItsEnd(getDialogItem(mohrCircleWindow, mohrAngleTrackbar), +1);
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 90; }, 3000));
    pumpFor(30);
    // Normal to Y again: σy.
    for (int32_t i = 0; i < contourValueCount; ++i) EXPECT_NEAR(contourValues[i], -10, 1e-9) << i;
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrContourCheck));
    EXPECT_TRUE(pumpUntil([] { return mohrCircleState().updateContourByRotation == 0; }, 3000));
}

TEST_F(MohrPatchInFrame, TheHoverTipOfAMarkedPointGoesWithoutATrace) {
    // The tips show only with "Data probe", switched on in the yield-surface window.
    ASSERT_EQ(yieldSurfaceView().dataProbe, 0);
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    const std::vector<ColorRef> before = canvasSurface();
    ASSERT_FALSE(before.empty());
    // The σx point (50, 40) at its pixel.
    int32_t x, y;
    mohrPixelOf(50, 40, &x, &y);
    // The pointer moves over the window, at the canvas's pixels.
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    const int32_t dx = canvas.left - window.left, dy = canvas.top - window.top;
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x - 1, dy + y + 1));
    pumpFor(200);
    EXPECT_EQ(mohrHoverTip().window, nullptr) << "no tip while \"Data probe\" is off";
    EXPECT_TRUE(canvasSurface() == before);
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + 3, dy + 3));
    pumpFor(60);
    // The menu offers the window after a material-nonlinear run.
    analysisSettings.materialNonlinear = 1;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    analysisSettings.materialNonlinear = 0;
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    pumpFor(60);
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x - 1, dy + y + 1));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 1; }, 3000));
    pumpFor(60);
    EXPECT_NEAR(mohrCircleState().hoverNormal, 50, 1e-12);
    EXPECT_NEAR(mohrCircleState().hoverShear, 40, 1e-12);
    saveScreenshot(mohrCircleWindow, "mohr-hover-tip");
    EXPECT_NE(canvasSurface(), before) << "a tip is drawn";
    ASSERT_NE(mohrHoverTip().window, nullptr);
    EXPECT_STREQ(mohrHoverTip().title, "Plane normal to X");
    EXPECT_STREQ(mohrHoverTip().lines[0], "50");
    EXPECT_STREQ(mohrHoverTip().lines[2], "0");
    // Off every point and the circle: the tip goes and the picture is as before.
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + 3, dy + 3));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == -1; }, 3000));
    pumpFor(60);
    EXPECT_EQ(mohrHoverTip().window, nullptr);
    EXPECT_TRUE(canvasSurface() == before) << "the tip leaves nothing behind";
    // A repaint while it shows draws it again over the picture.
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x - 1, dy + y + 1));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 1; }, 3000));
    pumpFor(60);
    const std::vector<ColorRef> shown = canvasSurface();
    presentMohrDiagram();
    EXPECT_TRUE(canvasSurface() == shown);
    // The window's own check shows the shared switch and turns it off: no tip over the point.
    EXPECT_TRUE(isCheckBoxChecked(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x, dy + y + 1));
    pumpFor(100);
    EXPECT_EQ(mohrHoverTip().window, nullptr);
    EXPECT_TRUE(canvasSurface() == before);
}

// The σy point (−10, −40) hovers within 3 pixels only: at √8 (two across, two down) it is
// the plane normal to Y, at 3 it is not; its tip names the plane and shows σy, −τxy and 90°
// (the complementary point of the 0° plane lies on it and, later in order, loses the tie).
TEST_F(MohrPatchInFrame, TheSigmaYPointHoversWithinThreePixelsAndTipsNinetyDegrees) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    ASSERT_EQ(mohrCircleState().planeAngle, 0);
    int32_t x, y, anchor[2];
    mohrPixelOf(-10, -40, &x, &y);
    --x;   // the marked points stand one pixel left of the σ scale
    ASSERT_TRUE(findMohrHoverItem(x + 2, y + 2, anchor));
    EXPECT_EQ(mohrCircleState().hoverItem, 2);
    EXPECT_EQ(anchor[0], x);
    EXPECT_EQ(anchor[1], y);
    findMohrHoverItem(x + 3, y, anchor);
    EXPECT_NE(mohrCircleState().hoverItem, 2) << "3 pixels off";
    findMohrHoverItem(x, y - 3, anchor);
    EXPECT_NE(mohrCircleState().hoverItem, 2) << "3 pixels off";
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, canvas.left - window.left + x + 2, canvas.top - window.top + y + 2));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 2 && mohrHoverTip().window; }, 3000));
    saveScreenshot(mohrCircleWindow, "mohr-hover-plane-normal-to-y");
    EXPECT_STREQ(mohrHoverTip().title, "Plane normal to Y");
    EXPECT_STREQ(mohrHoverTip().lines[0], "-10");
    EXPECT_STREQ(mohrHoverTip().lines[1], "-40");
    EXPECT_STREQ(mohrHoverTip().lines[2], "90");
    // A titled tip of three lines: 14 + 3 × 12 + 3 pixels tall.
    EXPECT_EQ(mohrHoverTip().box.bottom - mohrHoverTip().box.top, 53);
    // A marked point's tip in palette colour 36, (191, 223, 223).
    EXPECT_EQ(tipFillColour(), rgbColor(191, 223, 223));
}

// The dark pixels of a picture, as offsets from its top-left corner.
std::vector<std::pair<int32_t, int32_t>> darkPixelsOf(BitmapRef picture) {
    std::vector<std::pair<int32_t, int32_t>> dark;
    DcRef dc = createCompatibleDc(nullptr);
    if (!dc || !picture) return dark;
    BitmapRef previous = selectBitmap(dc, picture);
    for (int32_t y = 0; y < getBitmapHeight(picture); ++y)
        for (int32_t x = 0; x < getBitmapWidth(picture); ++x)
            if (isDark(getPixelColor(dc, x, y) & 0xFFFFFF)) dark.emplace_back(x, y);
    selectBitmap(dc, previous);
    deleteDc(dc);
    return dark;
}

// The rows (top edges) at which the canvas holds every dark pixel of the picture with its
// left edge at x, from top to bottom.
std::vector<int32_t> rowsHoldingPicture(const std::vector<ColorRef>& canvas, int32_t width, BitmapRef picture, int32_t x,
                                        int32_t top, int32_t bottom) {
    const auto dark = darkPixelsOf(picture);
    std::vector<int32_t> rows;
    if (dark.empty() || width <= 0) return rows;
    const int32_t height = (int32_t)canvas.size() / width;
    for (int32_t row = top; row <= bottom; ++row) {
        bool all = true;
        for (auto [dx, dy] : dark) {
            const int32_t px = x + dx, py = row + dy;
            if (px < 0 || py < 0 || px >= width || py >= height || !isDark(canvas[(size_t)(py * width + px)] & 0xFFFFFF)) {
                all = false;
                break;
            }
        }
        if (all) rows.push_back(row);
    }
    return rows;
}

// A patch under σx 10, σy −4, τxy 3: C 3, R √58 = 7.6158, θ1 = −½ acos(7/R) = −11.5993°.
class MohrSmallPatchInFrame : public MohrPatchInFrame {
protected:
    MohrSmallPatchInFrame() { stressX = 10, stressY = -4, shearXY = 3; }
};

// The value tips show their numbers after the pictures σn =, τ = and θ = (centred 15 pixels
// into the box, the numbers at 35) and the angle with the degree sign after it: the σx point
// reads 10, 3, 0; the maximum-shear point C, R and θ1 + 45; the major principal point C + R,
// 0 and θ1, all by hand.
TEST_F(MohrSmallPatchInFrame, TheValueTipsDrawTheirNamesAndTheDegreeSignAsPictures) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    EXPECT_NEAR(mohrCircleState().pointStress[0], 10, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[1], -4, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[2], 3, 1e-9);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    const double centre = 3, radius = std::sqrt(58.0);
    const double theta1 = -0.5 * std::acos(7 / radius) * 180 / M_PI;
    ASSERT_NEAR(radius, 7.6158, 1e-4);
    struct Case {
        double sigma, tau;
        int16_t item;
        const char* shown[3];
    };
    const Case cases[] = {{10, 3, 1, {"10", "3", "0"}},
                          {centre, radius, 5, {"3", "7.616", "33.4"}},
                          {centre + radius, 0, 3, {"10.62", "0", "-11.6"}}};
    char expected[3][32];
    std::snprintf(expected[0], sizeof expected[0], "%.4g", centre + radius);
    std::snprintf(expected[1], sizeof expected[1], "%.4g", theta1 + 45);
    std::snprintf(expected[2], sizeof expected[2], "%.4g", theta1);
    EXPECT_STREQ(expected[0], "10.62");
    EXPECT_STREQ(expected[1], "33.4");
    EXPECT_STREQ(expected[2], "-11.6");
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    const int32_t dx = canvas.left - window.left, dy = canvas.top - window.top;
    BitmapRef names[3] = {mohrTipPicture(797), mohrTipPicture(798), mohrTipPicture(799)};
    BitmapRef degree = mohrTipPicture(518);
    for (BitmapRef picture : names) ASSERT_NE(picture, nullptr);
    ASSERT_NE(degree, nullptr);
    for (BitmapRef picture : names) EXPECT_GT(darkPixelsOf(picture).size(), 8u);
    EXPECT_GT(darkPixelsOf(degree).size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        int32_t x, y;
        mohrPixelOf(c.sigma, c.tau, &x, &y);
        --x;   // the marked points stand one pixel left of the σ scale
        ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x, dy + y));
        static int16_t wanted;
        wanted = c.item;
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == wanted && mohrHoverTip().window; }, 3000));
        pumpFor(30);
        for (int k = 0; k < 3; ++k) EXPECT_STREQ(mohrHoverTip().lines[k], c.shown[k]) << k;
        char name[48];
        std::snprintf(name, sizeof name, "mohr-tip-pictures-%d", c.item);
        saveScreenshot(mohrCircleWindow, name);
        const PixelRect box = mohrHoverTip().box;
        const std::vector<ColorRef> pixels = canvasSurface();
        PixelRect area;
        getClientRect(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &area);
        const int32_t width = area.right - area.left;
        // Each name picture centred at left + 15, one under the other 12 pixels apart, below
        // the title's line (top + 15).
        int32_t rows[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int32_t lineTop = box.top + 14 + 12 * k;
            const auto found = rowsHoldingPicture(pixels, width, names[k], box.left + 15 - getBitmapWidth(names[k]) / 2,
                                                  lineTop - 6, lineTop + 8);
            ASSERT_FALSE(found.empty()) << "picture " << k;
            rows[k] = found.front();
        }
        EXPECT_EQ(rows[1] - rows[0], 12);
        EXPECT_EQ(rows[2] - rows[1], 12);
        // The degree sign right of the angle's number, three pixels higher than the θ picture's
        // middle, and no further right than the box.
        const int32_t degreeTop = rows[2] + getBitmapHeight(names[2]) / 2 - 3 - getBitmapHeight(degree) / 2;
        int32_t degreeAt = -1;
        for (int32_t left = box.left + 35; left + getBitmapWidth(degree) <= box.right && degreeAt < 0; ++left)
            if (!rowsHoldingPicture(pixels, width, degree, left, degreeTop, degreeTop).empty()) degreeAt = left;
        EXPECT_GE(degreeAt, box.left + 36) << "after the number";
    }
}

// The pointer takes the side the tip's box stands on: over the circle of 50, −10, 40
// (C 20, R 50) at four angles the box goes right or left of the point, above or below it,
// by the angle's quadrant, and the pointer shows that corner; a formula label's tip stands
// below the pointer on the label's upper half (the pointer pointing up), above it on the
// lower half; off every item the pointer is the arrow again.
TEST_F(MohrPatchInFrame, TheTipsPointerShowsTheSideItsBoxStandsOn) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    const int32_t dx = canvas.left - window.left, dy = canvas.top - window.top;
    auto shownCursor = [] { return std::string(cursorName(getShownCursor())); };
    auto moveOff = [&] {
        ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + 3, dy + 3));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == -1; }, 3000));
        EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]) << shownCursor();
    };
    struct Case {
        double angle;   // on the circle, radians from the σ axis
        bool left, above;
        const char* cursor;
    } const cases[] = {
        {0.5, false, true, "YieldSurfRightDown"},
        {2.5, true, true, "YieldSurfLeftDown"},
        {-0.5, false, false, "YieldSurfRight"},
        {-2.7, true, false, "YieldSurfLeft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        int32_t x, y;
        mohrPixelOf(20 + 50 * std::cos(c.angle), 50 * std::sin(c.angle), &x, &y);
        ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x, dy + y));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 0 && mohrHoverTip().window; }, 3000));
        EXPECT_NEAR(mohrCircleState().hoverCircleAngle, c.angle, 0.05);
        EXPECT_EQ(shownCursor(), c.cursor);
        const PixelRect& box = mohrHoverTip().box;
        const PixelPoint anchor = mohrHoverTip().anchor;
        // A box that would leave the canvas on its side starts at the canvas's edge instead.
        const int32_t contentLeft = mohrHoverTip().content.left;
        if (c.left) { EXPECT_TRUE(box.right == anchor.x - 12 || box.left == contentLeft + 1) << box.left << ", " << box.right; }
        else { EXPECT_EQ(box.left, anchor.x + 12); }
        if (c.above) { EXPECT_EQ(box.bottom, anchor.y - 10); }
        else { EXPECT_EQ(box.top, anchor.y + 10); }
        EXPECT_EQ(tipFillColour(), rgbColor(255, 255, 191)) << "a point of the circle: light yellow";
        saveScreenshot(mohrCircleWindow, (std::string("mohr-tip-cursor-") + c.cursor).c_str());
        ASSERT_NO_FATAL_FAILURE(moveOff());
    }

    // The formula labels of the plane normal to X; the first, σn = σx.
    ASSERT_GE(mohrCircleState().formulaLabelCount, 1);
    const MohrCircleState::FormulaLabel label = mohrCircleState().formulaLabels[0];
    const int32_t middle = (label.top + label.bottom) / 2, x = (label.left + label.right) / 2;
    struct Half {
        int32_t y;
        bool below;
        const char* cursor;
    } const halves[] = {{label.top + 1, true, "YieldSurfPointUp"}, {label.bottom - 1, false, "YieldSurfPointDown"}};
    ASSERT_LT(halves[0].y, middle);
    ASSERT_GE(halves[1].y, middle);
    for (const Half& h : halves) {
        SCOPED_TRACE(h.cursor);
        ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x, dy + h.y));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 10 && mohrHoverTip().window; }, 3000));
        EXPECT_EQ(shownCursor(), h.cursor);
        const PixelRect& box = mohrHoverTip().box;
        EXPECT_EQ(box.left, x + 5);
        if (h.below) { EXPECT_EQ(box.top, h.y + 10); }
        else { EXPECT_EQ(box.bottom, h.y - 10); }
        EXPECT_STREQ(mohrHoverTip().lines[0], "\xcf\x83n = \xcf\x83x");
        EXPECT_EQ(tipFillColour(), rgbColor(223, 223, 255)) << "a formula's tip in palette colour 33";
        saveScreenshot(mohrCircleWindow, (std::string("mohr-formula-tip-cursor-") + h.cursor).c_str());
        ASSERT_NO_FATAL_FAILURE(moveOff());
    }
}

// The angles on the circle of 50, −10, 40 (θ1 = −26.57°): the plane at 30° draws the arc
// of 2θ, radius 15 around the centre, from the major principal point (−2θ1 = 53.13°) to the
// plane's point (2(θ − θ1) = 113.13°), with "2θ" at 25 pixels on its middle; the plane
// normal to X, at 2θ1 from the principal point, draws none. The pointer on the circle at
// 2.5 rad adds in white the arc of radius 25 from there to the principal point, the radius
// to the point and its angle 2·θ, θ = 2.5/2 rad + θ1; off the circle they go.
TEST_F(MohrPatchInFrame, TheDoubleAngleAndTheHoveredPointsAngleStandOnTheCircle) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    const MohrCircleState& m = mohrCircleState();
    int32_t cx, cy;
    mohrPixelOf(20, 0, &cx, &cy);
    const double from = 2 * 26.565051177 * pi / 180, to = 2 * (30 + 26.565051177) * pi / 180, middle = (from + to) / 2;
    auto darkAround = [&](const std::vector<uint32_t>& pixels, int32_t width, double x, double y, int32_t half) {
        int32_t count = 0;
        for (int32_t dy = -half; dy <= half; ++dy)
            for (int32_t dx = -half; dx <= half; ++dx) {
                const size_t i = (size_t)((int32_t)std::lround(y) + dy) * width + (int32_t)std::lround(x) + dx;
                if (i < pixels.size()) count += isDark(pixels[i]);
            }
        return count;
    };
    int32_t width = 0;
    std::vector<uint32_t> pixels = canvasPixels("mohr-double-angle-none", &width);
    ASSERT_GT(width, 0);
    EXPECT_EQ(darkAround(pixels, width, cx + 15 * std::cos(middle), cy - 15 * std::sin(middle), 1), 0) << "no arc at 2θ1";
    EXPECT_EQ(darkAround(pixels, width, cx + 25 * std::cos(middle), cy - 25 * std::sin(middle) - 2, 5), 0);
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 0 && mohrCircleState().planeAngle == 30; }, 3000));
    pumpFor(60);
    pixels = canvasPixels("mohr-double-angle-30", &width);
    for (double a = from + 0.1; a < to - 0.05; a += 0.2)
        EXPECT_GT(darkAround(pixels, width, cx + 15 * std::cos(a), cy - 15 * std::sin(a), 1), 0) << "arc at " << a;
    EXPECT_EQ(darkAround(pixels, width, cx + 15 * std::cos(from - 0.3), cy - 15 * std::sin(from - 0.3), 1), 0)
        << "the arc starts at the principal point";
    EXPECT_GT(darkAround(pixels, width, cx + 25 * std::cos(middle), cy - 25 * std::sin(middle) - 2, 5), 3) << "2θ";

    // The hover: "Data probe" on, the pointer on the circle at 2.5 rad.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    const int32_t dx = canvas.left - window.left, dy = canvas.top - window.top;
    int32_t x, y;
    mohrPixelOf(20 + 50 * std::cos(2.5), 50 * std::sin(2.5), &x, &y);
    const double s = m.diagramScale * m.imageScale;
    ASSERT_GE(50 * s, 41);
    const std::vector<uint32_t> still = canvasPixels("mohr-hover-arc-before", &width);
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + x, dy + y));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 0 && mohrCircleState().hoverArcShown; }, 3000));
    pumpFor(60);
    const double a = m.hoverCircleAngle, b = 2 * 26.565051177 * pi / 180;
    EXPECT_NEAR(a, 2.5, 0.03);
    EXPECT_NEAR(m.hoverAngle, a / 2 * 180 / pi - 26.565051177, 1e-6);
    pixels = canvasPixels("mohr-hover-arc", &width);
    saveScreenshot(mohrCircleWindow, "mohr-hover-angle-arc");
    const int32_t ax = cx - 1;
    auto at = [&](const std::vector<uint32_t>& shown, double px, double py) {
        return shown[(size_t)std::lround(py) * width + std::lround(px)] & 0xFFFFFF;
    };
    auto whiteNear = [&](const std::vector<uint32_t>& shown, double px, double py) {
        for (int ddy = -1; ddy <= 1; ++ddy)
            for (int ddx = -1; ddx <= 1; ++ddx)
                if (at(shown, px + ddx, py + ddy) == 0xFFFFFFu) return true;
        return false;
    };
    for (double t = b + 0.15; t < a - 0.1; t += 0.25) {
        EXPECT_TRUE(whiteNear(pixels, ax + 25 * std::cos(t), cy - 25 * std::sin(t))) << "hover arc at " << t;
        EXPECT_FALSE(whiteNear(still, ax + 25 * std::cos(t), cy - 25 * std::sin(t))) << "grey before, at " << t;
    }
    for (double f : {0.3, 0.6, 0.9}) {
        const double r = 50 * s * f;
        EXPECT_TRUE(whiteNear(pixels, ax + r * std::cos(a), cy - r * std::sin(a))) << "radius at " << f;
    }
    // The angle's number in white on the grey at 30 pixels on the arc's middle.
    const double h = (a + b) / 2;
    int32_t whites = 0;
    for (int32_t py = (int32_t)(cy - 30 * std::sin(h)) - 2; py <= (int32_t)(cy - 30 * std::sin(h)) + 12; ++py)
        for (int32_t px = (int32_t)(ax + 30 * std::cos(h)) - 2; px <= (int32_t)(ax + 30 * std::cos(h)) + 30; ++px)
            whites += at(pixels, px, py) == 0xFFFFFFu && at(still, px, py) != 0xFFFFFFu;
    EXPECT_GT(whites, 10);
    // Off the circle: the diagram as it was.
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + 3, dy + 3));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == -1 && !mohrCircleState().hoverArcShown; }, 3000));
    pumpFor(60);
    EXPECT_TRUE(canvasPixels("mohr-hover-arc-after", &width) == still);
}

// The elasto-plastic run's switch and a material of the yield family set on the solved
// patch: the envelope check is offered, and the lines stand at their strengths.
TEST_F(MohrPatchInFrame, TheFailureEnvelopesStandAtTheirStrengths) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    PropertySet* set = patchElements[0]->propertySet;
    struct Restore {
        ~Restore() {
            analysisSettings.materialNonlinear = 0;
            analysisSettings.safetyFactorAnalysis = 0;
            strengthReductionFactor = 1.0;
        }
    } restore;
    analysisSettings.materialNonlinear = 1;
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 60;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    const PixelPoint at = pixelOfModelPoint(2.5, 1.5);
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrEnvelopeCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showFailureEnvelope == 1; }, 3000));
    pumpFor(60);
    int32_t width = 0;
    std::vector<uint32_t> pixels = dialogItemColours(mohrCircleWindow, mohrDiagramCanvas, "mohr-von-mises", &width);
    auto colourNear = [&](int32_t x, double y, uint32_t colour) {
        for (int dy = -1; dy <= 1; ++dy)
            if ((pixels[(size_t)((int32_t)std::lround(y) + dy) * width + x] & 0xFFFFFF) == colour) return true;
        return false;
    };
    const uint32_t olive = 159 | 159 << 8, magenta = 191 | 191 << 16;
    const MohrCircleState& m = mohrCircleState();
    double s = m.diagramScale * m.imageScale;
    // k = σy / √3.
    EXPECT_TRUE(colourNear(m.plotLeft + 5, m.originY - 60 / std::sqrt(3.0) * s, olive));
    EXPECT_TRUE(colourNear(m.plotRight - 5, m.originY - 60 / std::sqrt(3.0) * s, olive));
    saveScreenshot(mohrCircleWindow, "mohr-envelope-von-mises");

    // Tresca at half the strength; a new pick takes the set's material anew.
    set->materialModel = materialTresca;
    clickInView(at.x, at.y);
    pumpFor(100);
    pixels = dialogItemColours(mohrCircleWindow, mohrDiagramCanvas, "mohr-tresca", &width);
    EXPECT_TRUE(colourNear(m.plotLeft + 5, m.originY - 30 * s, olive));

    // Mohr-Coulomb, c 12 and φ 30°, after a strength reduction by 1.5: the second line through
    // c / F with the slope tan φ / F. The family shows compression positive.
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = 12;
    set->parameters.frictionAngle[0] = 30;
    analysisSettings.safetyFactorAnalysis = 1;
    strengthReductionFactor = 1.5;
    clickInView(at.x, at.y);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    pumpFor(100);
    pixels = dialogItemColours(mohrCircleWindow, mohrDiagramCanvas, "mohr-coulomb-reduced", &width);
    saveScreenshot(mohrCircleWindow, "mohr-envelope-mohr-coulomb-reduced");
    s = m.diagramScale * m.imageScale;
    const double t = std::tan(pi / 6);
    // The circle, laid out anew for the other sign, spans -70 to 30; beside it the lines show.
    EXPECT_NEAR(m.pointStress[0], -50, 1e-9);
    EXPECT_GE(m.originX - 70 * s, m.plotLeft - 1) << "the circle's left end stays in the plot";
    for (double sigma : {36.0, 44.0}) {
        const int32_t x = (int32_t)(m.originX + sigma * s);
        EXPECT_TRUE(colourNear(x, m.originY - (12 + t * sigma) * s, olive)) << sigma;
        EXPECT_TRUE(colourNear(x, m.originY - (8 + t / 1.5 * sigma) * s, magenta)) << sigma;
    }
}

// The dark pixels of a text drawn in the diagram's caption font at (x, y), over the canvas's size.
std::vector<bool> darkMaskOfText(const char* text, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<bool> mask((size_t)width * height, false);
    OffscreenImage image = {nullptr, nullptr, nullptr};
    if (!createOffscreenImage(&image, nullptr, 0, 0, width - 1, height - 1)) return mask;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    PixelRect area{0, 0, width, height};
    beginOffscreenDrawing(&image, nullptr, &area, true);
    selectFontBySizeCode(9);
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(x, y, text);
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) mask[(size_t)py * width + px] = isDark(getPixelColor(image.dc, px, py));
    setCurrentDrawingDc(previous);
    deleteOffscreenImage(&image);
    return mask;
}

int32_t widthOfCaption(const char* text) {
    OffscreenImage image = {nullptr, nullptr, nullptr};
    int32_t w = 0, h = 0;
    if (!createOffscreenImage(&image, nullptr, 0, 0, 99, 29)) return 0;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    PixelRect area{0, 0, 100, 30};
    beginOffscreenDrawing(&image, nullptr, &area, true);
    selectFontBySizeCode(9);
    measureTextExtent(text, &w, &h);
    setCurrentDrawingDc(previous);
    deleteOffscreenImage(&image);
    return w;
}

// The maximum-shear plane's point (C, R) = (20, 50) of the patch carries "(20,50)" up and to
// the left of it, with the formulas of its two numbers under the pointer; the caption checks
// put their pictures on and off.
TEST_F(MohrPatchInFrame, TheCaptionsAndFormulaLabelsStandAtThePlanePointsAndFollowTheirChecks) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    const MohrCircleState& m = mohrCircleState();
    const bool defaults[5] = {true, false, false, true, true};
    for (int16_t k = 0; k < 5; ++k)
        EXPECT_EQ(isCheckBoxChecked(mohrCircleWindow, (int16_t)(mohrComponentCaptionsCheck + k)), defaults[k]) << k;
    // On the plane normal to X: σn = σx and τ = τxy, the complementary σy and τyx.
    ASSERT_EQ(m.formulaLabelCount, 4);
    const int16_t normalToX[4] = {824, 827, 825, 828};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.formulaLabels[k].image, normalToX[k]) << k;

    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, 12));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == 5; }, 3000));
    pumpFor(60);
    double n, t;
    computePlaneStresses(m.pointStress, m.planeAngle, &n, &t);
    // Centre (σx + σy)/2 and radius √(((σx − σy)/2)² + τ²) of 50, −10, 40.
    const double centre = (50.0 - 10.0) / 2, radius = std::sqrt(30.0 * 30.0 + 40.0 * 40.0);
    ASSERT_NEAR(n, centre, 1e-9);
    ASSERT_NEAR(std::fabs(t), radius, 1e-9);
    const double tau = t > 0 ? radius : -radius;
    char expected[32], normalPart[32];
    std::snprintf(expected, sizeof expected, "(%.4g,%.4g)", centre, tau);
    std::snprintf(normalPart, sizeof normalPart, "(%.4g,", centre);
    ASSERT_STREQ(expected, tau > 0 ? "(20,50)" : "(20,-50)");
    int32_t px, py, cx, cy;
    mohrPixelOf(centre, tau, &px, &py);
    mohrPixelOf(centre, 0, &cx, &cy);
    // Straight above (or below) the centre: quadrant 2 (or 3) of the segment from the centre.
    const int32_t w = widthOfCaption(expected);
    const int32_t textX = px - w - 3, textY = tau > 0 ? py - 3 : py + 6;
    ASSERT_EQ(m.formulaLabelCount, 4);
    const int16_t maximumShear[4] = {826, tau > 0 ? (int16_t)834 : (int16_t)835, 826, tau > 0 ? (int16_t)835 : (int16_t)834};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.formulaLabels[k].image, maximumShear[k]) << k;
    const auto& first = m.formulaLabels[0];
    const auto& second = m.formulaLabels[1];
    EXPECT_EQ(first.left, textX);
    EXPECT_EQ(first.top, textY - 5);
    EXPECT_EQ(first.bottom, textY + 3);
    EXPECT_EQ(first.right - first.left, widthOfCaption(normalPart));
    EXPECT_EQ(second.left, first.right);
    EXPECT_NEAR(second.right - first.left, w, 1);

    // The drawn text is the closed-form one, pixel for pixel where it stands.
    int32_t width = 0;
    std::vector<uint32_t> pixels = canvasPixels("mohr-captions-maximum-shear", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / width);
    const std::vector<bool> mask = darkMaskOfText(expected, textX, textY, width, height);
    auto darkIn = [&](const std::vector<uint32_t>& shown, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        int32_t count = 0;
        for (int32_t y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
            for (int32_t x = std::max(left, 0); x <= std::min(right, width - 1); ++x) count += isDark(shown[(size_t)y * width + x]);
        return count;
    };
    // The pointer on the shear number shows its formula ("Data probe" on).
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    EXPECT_EQ(findFormulaLabelAt((second.left + second.right) / 2, (second.top + second.bottom) / 2), 1);
    EXPECT_EQ(findFormulaLabelAt(first.left + 1, first.top + 1), 0);
    EXPECT_EQ(findFormulaLabelAt(first.left - 2, first.top), -1);
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    const int32_t dx = canvas.left - window.left, dy = canvas.top - window.top;
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + (second.left + second.right) / 2, dy + (second.top + second.bottom) / 2));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 11; }, 3000));
    pumpFor(60);
    saveScreenshot(mohrCircleWindow, "mohr-formula-tip");
    ASSERT_NE(mohrHoverTip().window, nullptr);
    EXPECT_STREQ(mohrHoverTip().lines[0], tau > 0 ? "\xcf\x84max = \xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)"
                                                  : "\xcf\x84min = \xe2\x88\x92\xe2\x88\x9a(\xc2\xbc(\xcf\x83x\xe2\x88\x92\xcf\x83y)\xc2\xb2 + \xcf\x84xy\xc2\xb2)");
    ASSERT_TRUE(simulateMouseMove(mohrCircleWindow, dx + 3, dy + 3));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == -1; }, 3000));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));

    // "(σn,τ)" off: no numbers and no labels.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrPointCoordinatesCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showPointCoordinates == 0; }, 3000));
    pumpFor(60);
    EXPECT_EQ(m.formulaLabelCount, 0);
    const std::vector<uint32_t> withoutCoordinates = canvasPixels("mohr-captions-no-coordinates", &width);
    // What the numbers put on the picture (the circle's outline runs under them) is the
    // closed-form text, pixel for pixel.
    int32_t inked = 0, missing = 0, stray = 0;
    for (int32_t y = textY - 12; y <= textY + 3; ++y)
        for (int32_t x = textX - 2; x <= textX + w + 1; ++x) {
            const size_t i = (size_t)y * width + x;
            const bool want = mask[i], added = isDark(pixels[i]) && !isDark(withoutCoordinates[i]);
            inked += want, missing += want && !isDark(pixels[i]), stray += added && !want;
        }
    EXPECT_GT(inked, 20);
    EXPECT_LE(missing, 2) << "of " << inked;
    EXPECT_LE(stray, 2) << "of " << inked;

    // The principal angle's caption with its formula: θ1 = −½·atan(80 / 60) as "%.4g".
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrAngleCaptionsCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showAngleCaptions == 1; }, 3000));
    pumpFor(60);
    ASSERT_EQ(m.formulaLabelCount, 1);
    EXPECT_EQ(m.formulaLabels[0].image, 838);
    char angle[32];
    std::snprintf(angle, sizeof angle, "%-.4g", -0.5 * std::atan(80.0 / 60.0) * 180 / pi);
    ASSERT_STREQ(angle, "-26.57");
    int32_t majorX, axisY;
    mohrPixelOf(centre + radius, 0, &majorX, &axisY);
    const int32_t angleX = majorX + 40 + 10, angleY = axisY - 8 + 4;
    EXPECT_EQ(m.formulaLabels[0].left, angleX);
    EXPECT_EQ(m.formulaLabels[0].top, angleY - 5);
    pixels = canvasPixels("mohr-captions-principal-angle", &width);
    const std::vector<bool> angleMask = darkMaskOfText(angle, angleX, angleY, width, height);
    inked = 0;
    int32_t differing = 0;
    const int32_t angleWidth = widthOfCaption(angle);
    for (int32_t y = angleY - 12; y <= angleY + 3; ++y)
        for (int32_t x = angleX - 1; x <= angleX + angleWidth; ++x) {
            const bool want = angleMask[(size_t)y * width + x], have = isDark(pixels[(size_t)y * width + x]);
            inked += want, differing += want != have;
        }
    EXPECT_GT(inked, 15);
    EXPECT_LE(differing, 2) << "of " << inked;

    // σx's picture below the axis at x(σx) goes with its check; σ1's red one comes with its own.
    int32_t sigmaX;
    mohrPixelOf(50, 0, &sigmaX, &axisY);
    auto redNear = [&](const std::vector<uint32_t>& shown, int32_t x0, int32_t y0) {
        int32_t count = 0;
        for (int32_t y = y0 - 8; y <= y0 + 8; ++y)
            for (int32_t x = x0 - 8; x <= x0 + 8; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const uint32_t c = shown[(size_t)y * width + x];
                count += (c & 0xFF) > 180 && ((c >> 8) & 0xFF) < 110 && ((c >> 16) & 0xFF) < 110;
            }
        return count;
    };
    const int32_t sigmaOneX = majorX + 1 + 8, sigmaOneY = axisY + 7;
    EXPECT_GT(darkIn(pixels, sigmaX - 8, axisY + 2, sigmaX + 8, axisY + 12), 5);
    EXPECT_EQ(redNear(pixels, sigmaOneX, sigmaOneY), 0);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrComponentCaptionsCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showComponentCaptions == 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrPrincipalCaptionsCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showPrincipalCaptions == 1; }, 3000));
    pumpFor(60);
    pixels = canvasPixels("mohr-captions-principal", &width);
    EXPECT_EQ(darkIn(pixels, sigmaX - 8, axisY + 2, sigmaX + 8, axisY + 12), 0);
    EXPECT_GT(redNear(pixels, sigmaOneX, sigmaOneY), 5);
    saveScreenshot(mohrCircleWindow, "mohr-captions-switched");
}

// Six unit bricks along x held on x = 0 and pulled by P on x = 6, solved and opened in the
// running program: a solid's stress has three principal values.
class MohrSolidInFrame : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementSolid);
        const double origin[3] = {0, 0, 0};
        VolumeMesh* bar = brickBlock(origin, 6, material(elementSolid, 1000.0, 0.25), nullptr);
        holdAndPullBrickBar(bar, 6.0, 12.0);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        openSavedModelInView();
    }
    void TearDown() override {
        if (mohrCircleWindow) closeMohrCircleWindow(0);
        InRunningFrame<SolvedModel>::TearDown();
        openGlOn = 1;
    }
};

// Postpro > "Mohr Circle" over the solved bar: the captions row offers the principal
// stresses only: "σ1, σ2, σ3" on, the components, angles, point coordinates and axes
// cleared, the last three greyed; "Update contour by rotation" greyed and "Complementary
// stress" cleared.
TEST_F(MohrSolidInFrame, TheCaptionsRowOffersTheSolidsPrincipalStressesOnly) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(60);
    saveScreenshot(mohrCircleWindow, "mohr-solid-captions-row");
    EXPECT_EQ(mohrCircleState().componentCount, 6);
    struct Check {
        int16_t item;
        bool checked, enabled;
    } const checks[] = {
        {mohrComponentCaptionsCheck, false, true}, {mohrPrincipalCaptionsCheck, true, true},
        {mohrAngleCaptionsCheck, false, false},    {mohrPointCoordinatesCheck, false, false},
        {mohrAxisDirectionsCheck, false, false},   {mohrContourCheck, false, false},
        {mohrComplementaryCheck, false, true},     {mohrNormalToPlaneCheck, false, false},
    };
    for (const Check& c : checks) {
        EXPECT_EQ(isCheckBoxChecked(mohrCircleWindow, c.item), c.checked) << c.item;
        EXPECT_EQ(isWindowEnabled(getDialogItem(mohrCircleWindow, c.item)), c.enabled) << c.item;
    }
    EXPECT_EQ(mohrCircleState().showComponentCaptions, 0);
    EXPECT_EQ(mohrCircleState().showPrincipalCaptions, 1);
    // The principal captions' check still switches them.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrPrincipalCaptionsCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showPrincipalCaptions == 0; }, 3000));
    EXPECT_FALSE(isCheckBoxChecked(mohrCircleWindow, mohrPrincipalCaptionsCheck));
}

// The solved bar pulled by 12 over a unit section (σx 12 alone), its point at an element's
// centre in a turned view: the cube at the point, at most three faces seen, each seen face
// filled in the tint of its stress with its arrow 32 pixels along the projected principal
// direction; σ1's arrow along ±x. Then the stress σx 10, σy 20, σz 20, τyz 5: arrows along
// (0, 1, 1)/√2 for 25, (0, 1, −1)/√2 for 15, x for 10; "Compression(+)" turns the values,
// not the arrows.
TEST_F(MohrSolidInFrame, ThePickedPointShowsItsPrincipalStressCube) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
    pumpFor(40);
    // Solids are not picked on their faces yet: the point is set at the third brick's centre.
    Element* brick = nullptr;
    for (int32_t e = 0; e < modelTables.elementCount && !brick; ++e)
        if (Element* el = modelTables.elementTable[e]; el && el->nodeCount == 8) {
            double c[3] = {0, 0, 0};
            for (int n = 0; n < 8; ++n)
                for (int k = 0; k < 3; ++k) c[k] += el->nodes[n]->coordinates[k] / 8;
            if (std::fabs(c[0] - 2.5) < 1e-9) brick = el;
        }
    ASSERT_NE(brick, nullptr);
    PickedStressPoint& point = pickedStressPoint();
    point.element = brick;
    point.propertySet = brick->propertySet;
    const double centre[3] = {2.5, 0.5, 0.5};
    double screen[3];
    projectPointToScreen(centre, screen, 3);
    for (int k = 0; k < 3; ++k) point.modelPoint[k] = centre[k];
    point.screenPoint[0] = (int32_t)screen[0], point.screenPoint[1] = (int32_t)screen[1];
    refreshMohrPoint();
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().stressElementShown == 1; }, 5000));
    pumpFor(40);
    EXPECT_NEAR(mohrCircleState().pointStress[0], 12, 1e-6);

    const PrincipalStressCube& cube = principalStressCube();
    // The visible face of each principal stress with a hand direction, its outward normal
    // facing the viewer; its arrow from the face's centre along the projection.
    auto checkArrows = [&](const double hand[3][3], const char* name) {
        int32_t width = 0;
        std::vector<uint32_t> view = windowColours(currentViewWindow, name, &width);
        ASSERT_GT(width, 0);
        int seen = 0;
        for (int f = 0; f < principalCubeFaceCount; ++f) {
            const int d = f / 2;
            double outward[3], v[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) outward[k] = (f % 2 ? 1.0 : -1.0) * cube.directions[d][k];
            rotateToView(outward, v, 3);
            EXPECT_EQ(cube.faceVisible[f] != 0, v[2] > 1e-9) << f;
            if (!cube.faceVisible[f]) continue;
            ++seen;
            const int32_t* a = cube.arrowSegments[f];
            const double length = std::hypot(a[2] - a[0], a[3] - a[1]);
            const double along = std::hypot(v[0], v[1]);
            if (along < 1e-6) continue;
            EXPECT_NEAR(length, 32, 1.5) << f;
            double h[3] = {0, 0, 0};
            rotateToView(hand[d], h, 3);
            const double hl = std::hypot(h[0], h[1]);
            ASSERT_GT(hl, 1e-6);
            // The hand direction up to its sense: the arrow's end within a pixel and a half.
            const double ex = 32 * h[0] / hl, ey = -32 * h[1] / hl;
            const double off = std::min(std::hypot(a[2] - a[0] - ex, a[3] - a[1] - ey), std::hypot(a[2] - a[0] + ex, a[3] - a[1] + ey));
            EXPECT_LT(off, 1.5) << name << " face " << f;
            // Each seen face filled in the tint of its stress: a pixel between its centre and a corner.
            const int32_t px = (3 * a[0] + cube.faceCorners[f][0][0]) / 4, py = (3 * a[1] + cube.faceCorners[f][0][1]) / 4;
            const uint32_t c = view[(size_t)py * width + px] & 0xFFFFFF;
            EXPECT_EQ(c, cube.faceColour[f] & 0xFFFFFF) << name << " face " << f;
            const int channel[3] = {(int)(c & 0xFF), (int)((c >> 8) & 0xFF), (int)((c >> 16) & 0xFF)};
            // Lit: the stress's own channel leads, the other two alike; a face seen well is not black.
            if (v[2] > 0.5) EXPECT_GT(channel[d], 100) << name << " face " << f;
            for (int k = 0; k < 3; ++k)
                if (k != d) EXPECT_GE(channel[d], channel[k]) << name << " face " << f;
            EXPECT_NEAR(channel[(d + 1) % 3], channel[(d + 2) % 3], 1) << name << " face " << f;
        }
        EXPECT_GE(seen, 1);
        EXPECT_LE(seen, 3);
    };
    // The cube keeps its size on screen: an edge along σ1 spans size times its projection.
    double v0[3] = {0, 0, 0};
    rotateToView(cube.directions[0], v0, 3);
    EXPECT_NEAR(std::hypot(cube.faceCorners[2][3][0] - cube.faceCorners[2][0][0], cube.faceCorners[2][3][1] - cube.faceCorners[2][0][1]),
                cube.size * std::hypot(v0[0], v0[1]), 1.5);
    EXPECT_NEAR(cube.values[0], 12, 1e-6);
    const double alongX[3][3] = {{1, 0, 0}, {cube.directions[1][0], cube.directions[1][1], cube.directions[1][2]},
                                 {cube.directions[2][0], cube.directions[2][1], cube.directions[2][2]}};
    ASSERT_NO_FATAL_FAILURE(checkArrows(alongX, "mohr-solid-stress-cube-bar"));
    int32_t arrows[6][4];
    uint8_t visible[6];
    std::copy(&cube.arrowSegments[0][0], &cube.arrowSegments[0][0] + 24, &arrows[0][0]);
    std::copy(cube.faceVisible, cube.faceVisible + 6, visible);
    // "Compression(+)": σ1 shows −12, every arrow where it was.
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(principalStressCube().values[0] + 12) < 1e-6; }, 3000));
    for (int f = 0; f < 6; ++f)
        if (visible[f])
            for (int k = 0; k < 4; ++k) EXPECT_EQ(cube.arrowSegments[f][k], arrows[f][k]) << f;
    saveScreenshot(currentViewWindow, "mohr-solid-stress-cube-compression");
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 0; }, 3000));

    // The hand state.
    const double hand[6] = {10, 20, 20, 0, 5, 0};
    for (int k = 0; k < 6; ++k) mohrCircleState().pointStress[k] = hand[k];
    drawMohrDiagram(false);
    pumpFor(40);
    EXPECT_NEAR(cube.values[0], 25, 1e-9);
    EXPECT_NEAR(cube.values[1], 15, 1e-9);
    EXPECT_NEAR(cube.values[2], 10, 1e-9);
    const double r = 1 / std::sqrt(2.0);
    const double directions[3][3] = {{0, r, r}, {0, r, -r}, {1, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(checkArrows(directions, "mohr-solid-stress-cube"));
}

// A click on the turned bar's face picks the brick under the pointer by the face nearest
// the viewer (the ray also crosses the far side) and, of its 2 x 2 x 2 Gauss points at
// ±1/√3, the one nearest the point clicked: worked out by hand for two clicks; the window
// shows the bar's σx = P/A = 12 with nothing else. A click off the model keeps the point.
TEST_F(MohrSolidInFrame, AClickOnAFacePicksTheBrickUnderItAndItsNearestGaussPoint) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
    pumpFor(40);
    // The side faces y = 0, y = 1, z = 0, z = 1: the one turned most toward the viewer.
    const double normals[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    int side = 0;
    double best = -2;
    for (int f = 0; f < 4; ++f) {
        double v[3];
        rotateToView(normals[f], v, 3);
        if (v[2] > best) best = v[2], side = f;
    }
    ASSERT_GT(best, 0.3);
    const int axis = side < 2 ? 1 : 2, other = 3 - axis;
    const double level = side % 2 ? 1.0 : 0.0;
    const double g = 0.5 / std::sqrt(3.0);
    struct Click {
        double x, across;   // along the bar, and across the face
        int brick;          // 0 to 5 along x
        double gauss[3];    // the Gauss point nearest, by hand
    } const clicks[] = {
        {2.3, 0.8, 2, {2.5 - g, 0, 0}},
        {1.38, 0.35, 1, {1.5 - g, 0, 0}},   // left of the window, which lies over the view's right
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.x);
        double p[3] = {c.x, 0, 0};
        p[axis] = level, p[other] = c.across;
        double hand[3] = {c.gauss[0], 0, 0};
        hand[axis] = 0.5 + (level > 0.5 ? g : -g);
        hand[other] = 0.5 + (c.across > 0.5 ? g : -g);
        double screen[3];
        projectPointToScreen(p, screen, 3);
        const int32_t px = (int32_t)std::lround(screen[0]), py = (int32_t)std::lround(screen[1]);
        forgetPickedStressPoint();
        clickInView(px, py);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
        pumpFor(40);
        const PickedStressPoint& picked = pickedStressPoint();
        // The brick: its eight nodes from x = brick to brick + 1.
        ASSERT_EQ(picked.element->nodeCount, 8);
        for (int n = 0; n < 8; ++n) {
            EXPECT_GE(picked.element->nodes[n]->coordinates[0], c.brick - 1e-12);
            EXPECT_LE(picked.element->nodes[n]->coordinates[0], c.brick + 1 + 1e-12);
        }
        // The near face, not the far one under the same pixel.
        ASSERT_NE(picked.face, nullptr);
        for (int n = 0; n < picked.face->nodeCount; ++n)
            EXPECT_EQ(picked.face->nodes[n]->coordinates[axis], level);
        // The nodes' weights give the point under the pointer on that face.
        double weightSum = 0, hit[3] = {0, 0, 0};
        for (int n = 0; n < 8; ++n) {
            weightSum += picked.nodeWeights[n];
            for (int m = 0; m < 3; ++m) hit[m] += picked.nodeWeights[n] * picked.element->nodes[n]->coordinates[m];
        }
        EXPECT_NEAR(weightSum, 1, 1e-12);
        EXPECT_NEAR(hit[axis], level, 1e-9);
        EXPECT_NEAR(hit[0], c.x, 0.05);
        EXPECT_NEAR(hit[other], c.across, 0.05);
        ASSERT_GE(picked.integrationPoint, 0);
        // The run kept its integration-point stresses: the point is the Gauss point.
        double at[3];
        EXPECT_EQ(findNearestSolidIntegrationPoint(picked.element, picked.propertySet, hit, at), picked.integrationPoint);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(picked.modelPoint[k], hand[k], 1e-7) << k;
        // The rule's abscissa 0.5773503 is stored to seven figures.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], hand[k], 1e-7) << k;
        // The window's stress: σx = 12 alone, σ1 12 and σ2 = σ3 = 0.
        const double bar[6] = {12, 0, 0, 0, 0, 0};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(mohrCircleState().pointStress[k], bar[k], 1e-6) << k;
        double principal[3];
        computeSolidPrincipalStresses(mohrCircleState().pointStress, principal);
        EXPECT_NEAR(principal[0], 12, 1e-6);
        EXPECT_NEAR(principal[2], 0, 1e-6);
    }
    saveScreenshot(mohrCircleWindow, "mohr-solid-picked-window");
    saveScreenshot(currentViewWindow, "mohr-solid-picked-view");
    // Off the model: the brick of the last click stays.
    const Element* kept = pickedStressPoint().element;
    clickInView(3, 3);
    pumpFor(60);
    EXPECT_EQ(pickedStressPoint().element, kept);
}

// The contour shown on the clipping plane's cut, the plane normal to Y at y = 0.3 through
// the bar: a click on the cut picks the brick cut there (x = 2 to 3 for the point
// (2.3, 0.3, 0.8)), weighs its nodes at the point in the cut, and takes the brick's Gauss
// point nearest in the model, by hand (2.5 - g, 0.5 - g, 0.5 + g) with g = 0.5 / sqrt 3.
TEST_F(MohrSolidInFrame, AClickOnTheClippingPlanesCutPicksTheBrickCutThereAndItsNearestGaussPoint) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to Y"));
    setClipPlaneNormalToAxis(1, 0.3);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    // Postpro > "Contour..." with "Clipping Plane" as the object.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 650) return;
        WindowRef objects = getDialogItem(dialog, 5);
        char text[64];
        for (int32_t i = 0; i < getControlStringCount(objects); ++i) {
            getControlString(objects, i, text, sizeof text);
            if (std::string(text) == "Clipping Plane") setControlSelection(objects, i);
        }
        sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)objects);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    setModalDialogObserver(nullptr);
    ASSERT_EQ(ContourSettings.contourObject, 2);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(40);
    ASSERT_TRUE(isSectionStressView());
    const double g = 0.5 / std::sqrt(3.0);
    const double click[3] = {2.3, 0.3, 0.8}, gauss[3] = {2.5 - g, 0.5 - g, 0.5 + g};
    double screen[3];
    projectPointToScreen(click, screen, 3);
    const int32_t px = (int32_t)std::lround(screen[0]), py = (int32_t)std::lround(screen[1]);
    forgetPickedStressPoint();
    clickInView(px, py);
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    pumpFor(40);
    saveScreenshot(mainFrameWindow, "mohr-solid-clip-plane-pick");
    const PickedStressPoint& picked = pickedStressPoint();
    EXPECT_EQ(picked.face, nullptr) << "picked on the cut, not on a face";
    ASSERT_EQ(picked.element->nodeCount, 8);
    for (int n = 0; n < 8; ++n) {
        EXPECT_GE(picked.element->nodes[n]->coordinates[0], 2 - 1e-12);
        EXPECT_LE(picked.element->nodes[n]->coordinates[0], 3 + 1e-12);
    }
    // The nodes' weights give a point of the cut under the pointer.
    double sum = 0, at[3] = {0, 0, 0};
    for (int n = 0; n < 8; ++n) {
        sum += picked.nodeWeights[n];
        for (int m = 0; m < 3; ++m) at[m] += picked.nodeWeights[n] * picked.element->nodes[n]->coordinates[m];
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_NEAR(at[1], 0.3, 1e-9);
    EXPECT_NEAR(at[0], click[0], 0.02);
    EXPECT_NEAR(at[2], click[2], 0.02);
    // The rule's abscissa 0.5773503 is stored to seven figures.
    ASSERT_GE(picked.integrationPoint, 0);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(picked.modelPoint[m], gauss[m], 1e-7) << m;
    const double bar[6] = {12, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(mohrCircleState().pointStress[k], bar[k], 1e-6) << k;
}

// The same cut under "Perspective" of the Graphic menu, drawn by software and by OpenGL: a
// click picks the point where the pixel's ray from the eye meets the plane y = 0.3, worked
// from each projection's definition. Software: view coordinates t = (p - o) S, the pixel
// t / (1 - f t_z) + pan. OpenGL: eye coordinates e = (t_x + pan_x - W/2, H/2 - pan_y - t_y,
// t_z + shift), the pixel (W/2 + D e_x / -e_z, H/2 - D e_y / -e_z). Area coordinates taken
// on the screen miss the point by far more than a pixel. (The second point lies left of the
// first, clear of the Mohr window over the view's right.)
TEST_F(MohrSolidInFrame, UnderPerspectiveAClickOnTheCutPicksWhereThePixelsRayMeetsThePlane) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to Y"));
    setClipPlaneNormalToAxis(1, 0.3);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 650) return;
        WindowRef objects = getDialogItem(dialog, 5);
        char text[64];
        for (int32_t i = 0; i < getControlStringCount(objects); ++i) {
            getControlString(objects, i, text, sizeof text);
            if (std::string(text) == "Clipping Plane") setControlSelection(objects, i);
        }
        sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)objects);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(40);
    ASSERT_TRUE(isSectionStressView());

    // The model point of view coordinates t: S S^T = mainScale^2.
    auto fromView = [](const double t[3], double p[3]) {
        const double s2 = ViewState.mainScale * ViewState.mainScale;
        for (int j = 0; j < 3; ++j) {
            p[j] = ViewState.viewOrigin[j];
            for (int k = 0; k < 3; ++k) p[j] += ViewState.scaledView[j][k] * t[k] / s2;
        }
    };
    // Two points of the ray through pixel (x, y), then where it crosses y = 0.3.
    auto rayMeetsPlane = [&](bool gl, double x, double y, double out[3]) {
        double a[3], b[3];
        for (int k = 0; k < 2; ++k) {
            double t[3];
            if (!gl) {
                // t_z = 0 and t_z = 1 / (2 f), where the division is by 1 and by 1/2.
                const double tz = k == 0 ? 0.0 : 0.5 / ViewState.perspectiveFactor, w = 1.0 - tz * ViewState.perspectiveFactor;
                t[0] = (x - ViewState.panOffset[0] - ViewState.windowOffset[0]) * w;
                t[1] = (y - ViewState.panOffset[1] - ViewState.windowOffset[1]) * w;
                t[2] = tz;
            } else {
                // e = s (x - W/2, H/2 - y, -D) for s = 1 and 2.
                const double W = glView.viewportWidth, H = glView.viewportHeight, D = perspective.eyeDistance, s = k + 1.0;
                const double e[3] = {s * (x - W / 2), s * (H / 2 - y), -s * D};
                t[0] = e[0] - ViewState.panOffset[0] + W / 2;
                t[1] = H / 2 - ViewState.panOffset[1] - e[1];
                t[2] = e[2] - perspective.depthShift;
            }
            fromView(t, k == 0 ? a : b);
        }
        const double u = (0.3 - a[1]) / (b[1] - a[1]);
        for (int m = 0; m < 3; ++m) out[m] = a[m] + u * (b[m] - a[m]);
    };
    for (bool gl : {false, true}) {
        SCOPED_TRACE(gl ? "OpenGL" : "software");
        openGlOn = gl ? 1 : 0;
        if (gl && !glContextReady) GTEST_SKIP() << "no OpenGL context";
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
        ASSERT_TRUE(pumpUntil([] { return ViewState.perspectiveOn == 1; }, 3000));
        pumpFor(40);
        ASSERT_EQ(isOpenGlProjectionActive(), gl);
        // OpenGL keeps its matrices in single precision.
        const double tolerance = gl ? 1e-6 : 1e-9;
        // Two points of the cut, one nearer the eye than the other.
        for (const std::array<double, 3>& aim : {std::array<double, 3>{2.3, 0.3, 0.8}, std::array<double, 3>{1.2, 0.3, 0.3}}) {
            double screen[3];
            projectPointToScreen(aim.data(), screen, 3);
            const int32_t px = (int32_t)std::lround(screen[0]), py = (int32_t)std::lround(screen[1]);
            double expected[3];
            rayMeetsPlane(gl, px, py, expected);
            // The ray's point projects back onto the pixel.
            double back[3];
            projectPointToScreen(expected, back, 3);
            EXPECT_NEAR(back[0], px, tolerance * 1e3);
            EXPECT_NEAR(back[1], py, tolerance * 1e3);
            forgetPickedStressPoint();
            clickInView(px, py);
            ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
            pumpFor(20);
            saveScreenshot(mainFrameWindow, gl ? "mohr-clip-plane-perspective-gl" : "mohr-clip-plane-perspective");
            const PickedStressPoint& picked = pickedStressPoint();
            EXPECT_EQ(picked.face, nullptr) << "picked on the cut, not on a face";
            ASSERT_EQ(picked.element->nodeCount, 8);
            double sum = 0, at[3] = {0, 0, 0};
            for (int n = 0; n < 8; ++n) {
                sum += picked.nodeWeights[n];
                for (int m = 0; m < 3; ++m) at[m] += picked.nodeWeights[n] * picked.element->nodes[n]->coordinates[m];
            }
            EXPECT_NEAR(sum, 1, 1e-12);
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(at[m], expected[m], tolerance) << m;
            // The brick holding the point, by its x.
            const double xLow = std::floor(expected[0]);
            for (int n = 0; n < 8; ++n) {
                EXPECT_GE(picked.element->nodes[n]->coordinates[0], xLow - 1e-12);
                EXPECT_LE(picked.element->nodes[n]->coordinates[0], xLow + 1 + 1e-12);
            }
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(mohrCircleState().pointStress[k], k == 0 ? 12 : 0, 1e-6) << k;
        }
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Perspective"));
        ASSERT_TRUE(pumpUntil([] { return ViewState.perspectiveOn == 0; }, 3000));
    }
}

// The contour on the cross planes' cut, the common point typed as (2.7, 0.3, 0.3): a click
// near the outer edge of the face most turned to the viewer (its two axes three quarters of
// the way from the common point to the box corner nearest the viewer) picks the point of that face
// under the pointer, the brick holding it and its Gauss point nearest, by hand.
TEST_F(MohrSolidInFrame, AClickOnACrossPlanesFacePicksTheBrickCutThereAndItsNearestGaussPoint) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    ASSERT_TRUE(chooseToolOptionByClicks(toolOrthogonalPlanes, "Reset Planes"));
    ASSERT_TRUE(typeIntoCoordinateBarFields({"2.7", "0.3", "0.3"}));
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 650) return;
        WindowRef objects = getDialogItem(dialog, 5);
        char text[64];
        for (int32_t i = 0; i < getControlStringCount(objects); ++i) {
            getControlString(objects, i, text, sizeof text);
            if (std::string(text) == "Cross Planes") setControlSelection(objects, i);
        }
        sendMessage(dialog, msgCommand, (uintptr_t)5 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)objects);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectNode));
    pumpFor(30);
    ASSERT_EQ(ContourSettings.contourObject, 3);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(40);
    ASSERT_TRUE(isSectionStressView());
    for (int m = 0; m < 3; ++m) ASSERT_NEAR(CrossPlanes.crossPlanePositions[m], (m == 0 ? 2.7 : 0.3), 1e-12);
    // The face of the plane most turned to the viewer: from the common point toward the box
    // corner nearest the viewer, three quarters along each of its two axes.
    int face = 0;
    double best = -1;
    for (int k = 0; k < 3; ++k) {
        const double n[3] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
        double v[3];
        rotateToView(n, v, 3);
        if (std::fabs(v[2]) > best) best = std::fabs(v[2]), face = k;
    }
    // The octant taken away lies on the viewer's side of each plane.
    const double common[3] = {2.7, 0.3, 0.3}, lows[3] = {0, 0, 0}, highs[3] = {6, 1, 1};
    double click[3];
    for (int m = 0; m < 3; ++m) {
        const double axis[3] = {m == 0 ? 1.0 : 0.0, m == 1 ? 1.0 : 0.0, m == 2 ? 1.0 : 0.0};
        double v[3];
        rotateToView(axis, v, 3);
        const double corner = v[2] >= 0 ? highs[m] : lows[m];
        click[m] = m == face ? common[m] : common[m] + 0.75 * (corner - common[m]);
    }
    const double g = 0.5 / std::sqrt(3.0);
    double gauss[3];
    for (int m = 0; m < 3; ++m) {
        const double cell = std::floor(click[m]), local = click[m] - cell;
        gauss[m] = cell + 0.5 + (local > 0.5 ? g : -g);
    }
    double screen[3];
    projectPointToScreen(click, screen, 3);
    forgetPickedStressPoint();
    clickInView((int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1]));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    pumpFor(40);
    saveScreenshot(mainFrameWindow, "mohr-solid-cross-plane-pick");
    const PickedStressPoint& picked = pickedStressPoint();
    SCOPED_TRACE(face);
    EXPECT_EQ(picked.face, nullptr) << "picked on the cut, not on a face";
    ASSERT_EQ(picked.element->nodeCount, 8);
    for (int n = 0; n < 8; ++n) {
        EXPECT_GE(picked.element->nodes[n]->coordinates[0], std::floor(click[0]) - 1e-12);
        EXPECT_LE(picked.element->nodes[n]->coordinates[0], std::floor(click[0]) + 1 + 1e-12);
    }
    double at[3] = {0, 0, 0};
    for (int n = 0; n < 8; ++n)
        for (int m = 0; m < 3; ++m) at[m] += picked.nodeWeights[n] * picked.element->nodes[n]->coordinates[m];
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(at[m], click[m], m == face ? 1e-9 : 0.02) << m;
    ASSERT_GE(picked.integrationPoint, 0);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(picked.modelPoint[m], gauss[m], 1e-7) << m;
    EXPECT_NEAR(mohrCircleState().pointStress[0], 12, 1e-6);
}

// The yield-surface window takes its point on a solid as the Mohr window does: a click on
// the bar's nearest face picks the brick under it, and the window shows the uniaxial
// σx = 12 as p = 4 and q = 12.
TEST_F(MohrSolidInFrame, TheYieldSurfaceWindowPicksTheBrickUnderAClickOnItsFace) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    PropertySet* set = modelTables.elementTable[0]->propertySet;
    analysisSettings.materialNonlinear = 1;
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 100;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
    pumpFor(40);
    const double normals[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    int side = 0;
    double best = -2;
    for (int f = 0; f < 4; ++f) {
        double v[3];
        rotateToView(normals[f], v, 3);
        if (v[2] > best) best = v[2], side = f;
    }
    const int axis = side < 2 ? 1 : 2, other = 3 - axis;
    double p[3] = {1.38, 0, 0};
    p[axis] = side % 2 ? 1.0 : 0.0, p[other] = 0.35;
    double screen[3];
    projectPointToScreen(p, screen, 3);
    forgetPickedStressPoint();
    clickInView((int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1]));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    pumpFor(60);
    const Element* picked = pickedStressPoint().element;
    ASSERT_EQ(picked->nodeCount, 8);
    for (int n = 0; n < 8; ++n) {
        EXPECT_GE(picked->nodes[n]->coordinates[0], 1 - 1e-12);
        EXPECT_LE(picked->nodes[n]->coordinates[0], 2 + 1e-12);
    }
    const YieldSurfaceView& v = yieldSurfaceView();
    EXPECT_NEAR(v.pointStress[0], 12, 1e-6);
    EXPECT_NEAR(v.pointMean, 4, 1e-6);
    EXPECT_NEAR(v.pointDeviator, 12, 1e-6);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-solid-picked");
    // The plot puts the point's ball at its principal stresses (12, 0, 0), off the hydrostatic
    // axis where its mean (4, 4, 4) would stand.
    ASSERT_EQ(v.plotKind, plotYieldSurface);
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-solid-ball", &width);
    ASSERT_GT(width, 0);
    double sx = 0, sy = 0, n = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int32_t px = (int32_t)(i % (size_t)width), py = (int32_t)(i / (size_t)width);
        if (probeIndexAtPoint(px, py) == v.stepIndex + 1) sx += px, sy += py, ++n;
    }
    ASSERT_GT(n, 10) << "the ball";
    const double sign = pickedStressPoint().compressionPositive ? -1.0 : 1.0, scale = v.fitScale * v.imageScale;
    auto pixelOf = [&](const double p[3], double out[2]) {
        const double* R = v.viewRotation;
        double w[2];
        for (int k = 0; k < 2; ++k) w[k] = sign * (p[0] * R[k] + p[1] * R[3 + k] + p[2] * R[6 + k]);
        out[0] = v.plotOrigin[0] + w[0] * scale, out[1] = v.plotOrigin[1] - w[1] * scale;
    };
    const double principal[3] = {12, 0, 0}, mean[3] = {4, 4, 4};
    double want[2], wrong[2];
    pixelOf(principal, want);
    pixelOf(mean, wrong);
    ASSERT_GT(std::hypot(want[0] - wrong[0], want[1] - wrong[1]), 5.0) << "the two places tell apart";
    EXPECT_NEAR(sx / n, want[0], 1.5);
    EXPECT_NEAR(sy / n, want[1], 1.5);

    // With "Data probe" on, the ball tips the solid's six stresses, its three principal ones
    // and von Mises' stress level q / σY = 12 / 100.
    if (!v.dataProbe) {
        ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    }
    PixelRect window, canvas;
    getClientRectOnScreen(yieldSurfaceWindow, &window);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &canvas);
    ASSERT_TRUE(simulateMouseMove(yieldSurfaceWindow, canvas.left - window.left + (int32_t)std::lround(sx / n),
                                  canvas.top - window.top + (int32_t)std::lround(sy / n)));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == yieldSurfaceView().stepIndex + 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-solid-ball-tip");
    const PlotProbeTip& tip = yieldSurfaceProbeTip();
    ASSERT_NE(tip.window, nullptr);
    ASSERT_EQ(tip.lineCount, 6);
    const struct { const char* format; int count; double left, right; } rows[] = {
        {"sx =%lf s1 =%lf", 2, 12, 12}, {"sy =%lf s2 =%lf", 2, 0, 0}, {"sz =%lf s3 =%lf", 2, 0, 0},
        {"sxy=%lf", 1, 0, 0},           {"syz=%lf", 1, 0, 0},         {"szx=%lf f  =%lf", 2, 0, 0.12}};
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(tip.lines[r]);
        double left = 1e30, right = 1e30;
        ASSERT_EQ(std::sscanf(tip.lines[r], rows[r].format, &left, &right), rows[r].count);
        EXPECT_NEAR(left, rows[r].left, 1e-6);
        if (rows[r].count == 2) EXPECT_NEAR(right, rows[r].right, 1e-6);
    }
    EXPECT_NEAR(v.probeStressLevel, 0.12, 1e-6);
    closeYieldSurfaceWindow(0);
    analysisSettings.materialNonlinear = 0;
}

// The yield-surface window marks a solid's picked point in the main view with the cube
// turned to its principal directions: the uniaxial bar's σ1 = 12 along x, σ2 = σ3 = 0. Each
// face seen is filled in its stress's tint (its own channel leading) on the view's pixels,
// at most three of them, σ1's arrow in red along x; closing the window takes it off.
TEST_F(MohrSolidInFrame, TheYieldSurfaceWindowMarksASolidsPointWithItsStressCube) {
    {
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    PropertySet* set = modelTables.elementTable[0]->propertySet;
    analysisSettings.materialNonlinear = 1;
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 100;
    const double angles[3] = {30, 20, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawGraphicView(0, true, true);
    pumpFor(40);
    const std::vector<uint32_t> unmarked = windowColours(currentViewWindow, "yield-solid-cube-before");
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    principalStressCube() = PrincipalStressCube{};
    // A click at x = 1.38 on the side of the bar that faces the viewer most picks the middle brick.
    const double normals[4][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    int side = 0;
    double best = -2;
    for (int f = 0; f < 4; ++f) {
        double v[3];
        rotateToView(normals[f], v, 3);
        if (v[2] > best) best = v[2], side = f;
    }
    const int axis = side < 2 ? 1 : 2, other = 3 - axis;
    double at[3] = {1.38, 0, 0};
    at[axis] = side % 2 ? 1.0 : 0.0, at[other] = 0.35;
    double screen[3];
    projectPointToScreen(at, screen, 3);
    forgetPickedStressPoint();
    clickInView((int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1]));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 3000));
    pumpFor(60);
    ASSERT_EQ(pickedStressPoint().element->nodeCount, 8);
    EXPECT_NEAR(yieldSurfaceView().pointStress[0], 12, 1e-6);
    // "Stress cube display size" 30, chosen as a user does, redraws the marker at that size.
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldCubeSizeCombo, "30"));
    ASSERT_TRUE(pumpUntil([] { return principalStressCube().size == 30; }, 3000));
    EXPECT_EQ(yieldSurfaceView().stressCubeSize, 30);
    pumpFor(60);
    saveScreenshot(mainFrameWindow, "yield-surface-solid-stress-cube");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = windowColours(currentViewWindow, "yield-solid-cube", &width);
    ASSERT_GT(width, 0);
    const PrincipalStressCube& cube = principalStressCube();
    EXPECT_NEAR(cube.values[0], 12, 1e-6);
    EXPECT_NEAR(cube.values[1], 0, 1e-6);
    EXPECT_NEAR(cube.values[2], 0, 1e-6);
    EXPECT_NEAR(std::fabs(cube.directions[0][0]), 1, 1e-9);
    auto colourAt = [&](double x, double y) { return pixels[(size_t)std::lround(y) * width + (size_t)std::lround(x)] & 0xFFFFFF; };
    int seen = 0;
    for (int f = 0; f < principalCubeFaceCount; ++f) {
        double outward[3], v[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) outward[k] = (f % 2 ? 1.0 : -1.0) * cube.directions[f / 2][k];
        rotateToView(outward, v, 3);
        EXPECT_EQ(cube.faceVisible[f] != 0, v[2] > 1e-9) << "face " << f;
        if (!cube.faceVisible[f]) continue;
        ++seen;
        const int d = f / 2;
        const int32_t(*q)[2] = cube.faceCorners[f];
        const int32_t* a = cube.arrowSegments[f];
        // Points across the face, clear of the arrow from its centre and the point's marker.
        int inTint = 0, sampled = 0;
        for (double s : {0.2, 0.4, 0.6, 0.8})
            for (double t : {0.2, 0.4, 0.6, 0.8}) {
                const double x = (1 - s) * (1 - t) * q[0][0] + s * (1 - t) * q[1][0] + s * t * q[2][0] + (1 - s) * t * q[3][0];
                const double y = (1 - s) * (1 - t) * q[0][1] + s * (1 - t) * q[1][1] + s * t * q[2][1] + (1 - s) * t * q[3][1];
                const double ax = a[2] - a[0], ay = a[3] - a[1], al = std::max(std::hypot(ax, ay), 1e-9);
                if (std::fabs((x - a[0]) * ay - (y - a[1]) * ax) / al < 3) continue;
                if (std::hypot(x - cube.screenPoint[0], y - cube.screenPoint[1]) < 5) continue;
                ++sampled;
                inTint += colourAt(x, y) == (cube.faceColour[f] & 0xFFFFFF);
            }
        if (v[2] < 0.3) continue;
        EXPECT_GE(sampled, 4) << "face " << f;
        EXPECT_GE(inTint, sampled * 3 / 4) << "face " << f;
        const uint32_t c = cube.faceColour[f] & 0xFFFFFF;
        const int channel[3] = {(int)(c & 0xFF), (int)((c >> 8) & 0xFF), (int)((c >> 16) & 0xFF)};
        // Lit: the stress's own channel leads, the other two alike.
        for (int k = 0; k < 3; ++k)
            if (k != d) EXPECT_GE(channel[d], channel[k]) << "face " << f;
        EXPECT_NEAR(channel[(d + 1) % 3], channel[(d + 2) % 3], 1) << "face " << f;
    }
    // σ1's arrow: red beyond the cube, along x on the screen.
    const int f1 = cube.faceVisible[1] ? 1 : 0;
    ASSERT_TRUE(cube.faceVisible[f1]);
    const int32_t* a = cube.arrowSegments[f1];
    double x[3] = {0, 0, 0};
    const double unit[3] = {1, 0, 0};
    rotateToView(unit, x, 3);
    const double l = std::hypot(x[0], x[1]), dx = a[2] - a[0], dy = a[3] - a[1];
    EXPECT_NEAR(std::fabs(dx * x[0] - dy * x[1]) / (l * std::hypot(dx, dy)), 1, 0.02) << "along x";
    int red = 0;
    for (double t : {0.7, 0.8, 0.9})
        for (int ry = -1; ry <= 1; ++ry)
            for (int rx = -1; rx <= 1; ++rx) red += colourAt(a[0] + t * dx + rx, a[1] + t * dy + ry) == 0x0000FFu;
    EXPECT_GE(red, 3) << "σ1's arrow";
    EXPECT_GE(seen, 1);
    EXPECT_LE(seen, 3);
    closeYieldSurfaceWindow(0);
    pumpFor(60);
    EXPECT_EQ(windowColours(currentViewWindow, "yield-solid-cube-after"), unmarked) << "the cube goes with the window";
    analysisSettings.materialNonlinear = 0;
}

// Opening a model while the window shows a point of the old one: the window goes with the
// old model's elements.
// The principal planes' buttons draw the pole construction: from the minor principal point
// σ2 −30 the blue arrows through the x face's point (50, −40) and the y face's (−10, 40),
// mirrored on the axis, at 26.57° below and 63.43° above the axis; the plane normal to X
// draws none.
TEST_F(MohrPatchInFrame, ThePrincipalPlanesDrawTheirDirectionsFromTheMinorPrincipalPoint) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    auto blueBeyond = [&](const char* name) {
        int32_t width = 0;
        const std::vector<uint32_t> pixels = canvasPixels(name, &width);
        const double s = mohrCircleState().diagramScale * mohrCircleState().imageScale;
        const double ox = mohrCircleState().originX, oy = mohrCircleState().originY;
        const double p4[2] = {ox - 30 * s, oy};
        // Past each face's point by ten pixels, outside the circle.
        const double ends[2][2] = {{50, -40}, {-10, 40}};
        int32_t found[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const double dx = (ends[k][0] + 30) * s, dy = -ends[k][1] * s, l = std::hypot(dx, dy);
            const int32_t x = (int32_t)(p4[0] + dx / l * (l + 10)), y = (int32_t)(p4[1] + dy / l * (l + 10));
            for (int ry = -1; ry <= 1; ++ry)
                for (int rx = -1; rx <= 1; ++rx)
                    found[k] += width > 0 && (pixels[(size_t)(y + ry) * width + x + rx] & 0xFFFFFF) == 0xFF0000u;
        }
        return std::array<int32_t, 2>{found[0], found[1]};
    };
    const std::array<int32_t, 2> none = blueBeyond("mohr-normal-to-x-no-directions");
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], 0);
    for (int16_t button : {10, 11}) {
        ASSERT_TRUE(clickDialogItem(mohrCircleWindow, button));
        static int16_t wanted;
        wanted = (int16_t)(button - 7);
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeChoice == wanted; }, 3000));
        pumpFor(30);
        saveScreenshot(mohrCircleWindow, button == 10 ? "mohr-major-principal-directions" : "mohr-minor-principal-directions");
        const std::array<int32_t, 2> seen = blueBeyond(button == 10 ? "mohr-major-directions" : "mohr-minor-directions");
        EXPECT_GT(seen[0], 0) << "σ1 direction, button " << button;
        EXPECT_GT(seen[1], 0) << "σ2 direction, button " << button;
    }
}

// The patch in plane strain with ν 0.3: the same in-plane stress, σz = ν(σx + σy) = 12.
class MohrPlaneStrainPatchInFrame : public MohrPatchInFrame {
protected:
    MohrPlaneStrainPatchInFrame() {
        patchKind = elementPlaneStrain;
        patchPoisson = 0.3;
    }
};

// "Stress normal to plane" clicked: two white circles join σz 12 with σ2 −30 and σ1 70
// inside the grey in-plane circle; "Compression(+)" turns σz to −12; off, they go.
TEST_F(MohrPlaneStrainPatchInFrame, TheStressNormalToThePlaneDrawsItsTwoCircles) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStrain);
    EXPECT_NEAR(mohrCircleState().pointStress[0], 50, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[1], -10, 1e-9);
    EXPECT_NEAR(mohrCircleState().pointStress[2], 40, 1e-9);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(mohrCircleWindow, mohrNormalToPlaneCheck)));
    EXPECT_FALSE(isCheckBoxChecked(mohrCircleWindow, mohrNormalToPlaneCheck));
    // The tops of the circles σ2..σz (centre −9, radius 21) and σz..σ1 (centre 41, radius 29).
    auto topColours = [&](const char* name) {
        int32_t width = 0;
        const std::vector<uint32_t> pixels = canvasPixels(name, &width);
        const double s = mohrCircleState().diagramScale * mohrCircleState().imageScale;
        const double ox = mohrCircleState().originX, oy = mohrCircleState().originY;
        std::vector<uint32_t> around;
        for (const auto& [centre, radius] : {std::pair<double, double>{-9, 21}, {41, 29}})
            for (int dy = -2; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int32_t x = (int32_t)std::lround(ox + centre * s) + dx;
                    const int32_t y = (int32_t)std::lround(oy - radius * s) + dy;
                    around.push_back(width > 0 ? pixels[(size_t)y * width + x] & 0xFFFFFF : 0);
                }
        return around;
    };
    auto whiteIn = [](const std::vector<uint32_t>& c, size_t from) {
        return std::count(c.begin() + from, c.begin() + from + 12, 0xFFFFFFu);
    };
    // Before, inside the grey circle (the plane's blue line may cross there), nothing white.
    std::vector<uint32_t> before = topColours("mohr-plane-strain-canvas");
    EXPECT_EQ(whiteIn(before, 0), 0);
    EXPECT_EQ(whiteIn(before, 12), 0);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrNormalToPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showNormalToPlane == 1; }, 3000));
    pumpFor(30);
    EXPECT_TRUE(isCheckBoxChecked(mohrCircleWindow, mohrNormalToPlaneCheck));
    EXPECT_NEAR(mohrCircleState().normalToPlaneStress, 12, 1e-9);
    saveScreenshot(mohrCircleWindow, "mohr-stress-normal-to-plane");
    std::vector<uint32_t> shown = topColours("mohr-stress-normal-to-plane-canvas");
    EXPECT_GT(whiteIn(shown, 0), 0) << "σ2 to σz";
    EXPECT_GT(whiteIn(shown, 12), 0) << "σz to σ1";
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    EXPECT_NEAR(mohrCircleState().normalToPlaneStress, -12, 1e-9);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrNormalToPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showNormalToPlane == 0; }, 3000));
    pumpFor(30);
    EXPECT_EQ(topColours("mohr-plane-strain-canvas-again"), before);
}

TEST_F(MohrPatchInFrame, OpeningAModelClosesTheWindowWithItsPoint) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    AnsweredMessageBoxes boxes(answerNo);
    ASSERT_TRUE(openModelFileFromMenu(path(), "model.mtr"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow == nullptr; }, 5000));
    EXPECT_EQ(pickedStressPoint().element, nullptr);
}

}  // namespace

namespace {

// The pointer moved onto the canvas pixel (x, y) of the Mohr window, and off again.
bool hoverCanvasPixel(int32_t x, int32_t y) {
    PixelRect window, canvas;
    getClientRectOnScreen(mohrCircleWindow, &window);
    getClientRectOnScreen(getDialogItem(mohrCircleWindow, mohrDiagramCanvas), &canvas);
    return simulateMouseMove(mohrCircleWindow, canvas.left - window.left + x, canvas.top - window.top + y);
}
bool leaveCanvas() {
    return hoverCanvasPixel(3, 3) && pumpUntil([] { return mohrCircleState().hoverItem == -1; }, 3000);
}

// Clearly lighter than the circle's grey: the body of a white text.
bool isLight(uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) > 3 * 223 + 45; }

// The light pixels of a text drawn in white on the circle's grey with the given font at (x, y) of
// an image of the canvas's size; with alignRight the text ends at x as the diagram aligns it.
std::vector<bool> whiteMaskOfText(const char* text, FontRef (*select)(), int32_t x, int32_t y, bool alignRight,
                                  int32_t width, int32_t height) {
    std::vector<bool> mask((size_t)width * height, false);
    OffscreenImage image = {nullptr, nullptr, nullptr};
    if (!createOffscreenImage(&image, nullptr, 0, 0, width - 1, height - 1)) return mask;
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    PixelRect area{0, 0, width, height};
    beginOffscreenDrawing(&image, nullptr, &area, true);
    BrushRef grey = createSolidBrush(rgbColor(223, 223, 223));
    BrushRef kept = currentFillBrush;
    currentFillBrush = grey;
    fillRectWithCurrentBrush(area);
    currentFillBrush = kept;
    deleteGdiObject(grey);
    select();
    if (alignRight) {
        int32_t w = 0, h = 0;
        measureTextExtent(text, &w, &h);
        x -= w - 1;
    }
    setTransparentBackground(true);
    setTextColor(rgbColor(255, 255, 255));
    drawTextAt(x, y, text);
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) mask[(size_t)py * width + px] = isLight(getPixelColor(image.dc, px, py));
    setCurrentDrawingDc(previous);
    deleteOffscreenImage(&image);
    return mask;
}

}  // namespace

// The label font codes: 1, 3, 5 and 7 select "arial" 13, 14, 16 and 18, another code keeps
// the font drawn with before (the diagram's 13); the hovered point's angle on the circle is
// written in it, as tall as the same text in that font.
TEST_F(MohrPatchInFrame, TheLabelFontCodeSetsTheFontOfTheHoveredAngle) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    {
        OffscreenImage image = {nullptr, nullptr, nullptr};
        ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 9, 9));
        DcRef previous = nullptr;
        getCurrentDrawingDc(&previous);
        PixelRect area{0, 0, 10, 10};
        beginOffscreenDrawing(&image, nullptr, &area, true);
        const struct {
            int16_t code;
            int32_t entry;   // the cache's entry, 0 for the font selected before
        } codes[] = {{1, 3}, {3, 4}, {5, 5}, {7, 6}, {2, 0}, {0, 0}, {8, 0}};
        for (const auto& c : codes) {
            selectFontArial10();
            mohrCircleState().labelFontCode = c.code;
            const FontRef before = selectMohrLabelFont();
            EXPECT_EQ(before != nullptr, c.entry != 0) << c.code;
            // The font now selected, read back by selecting another.
            EXPECT_EQ(selectFontArial10(), FontCache[c.entry ? c.entry - 1 : 0]) << c.code;
        }
        setCurrentDrawingDc(previous);
        deleteOffscreenImage(&image);
    }
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    MohrCircleState& m = mohrCircleState();
    int32_t cx, cy, x, y, width = 0;
    mohrPixelOf(20, 0, &cx, &cy);
    mohrPixelOf(20 + 50 * std::cos(2.5), 50 * std::sin(2.5), &x, &y);
    const int32_t ax = cx - 1;
    const struct {
        int16_t code;
        FontRef (*select)();
    } fonts[] = {{1, selectFontArial13}, {3, selectFontArial14}, {5, selectFontArial16}, {7, selectFontArial18}, {2, selectFontArial13}};
    for (const auto& f : fonts) {
        m.labelFontCode = f.code;
        ASSERT_TRUE(leaveCanvas());
        pumpFor(30);
        ASSERT_TRUE(hoverCanvasPixel(x, y));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().hoverItem == 0 && mohrCircleState().hoverArcShown; }, 3000));
        pumpFor(30);
        const std::vector<uint32_t> shown = canvasPixels("mohr-label-font", &width);
        if (f.code == 7) saveScreenshot(mohrCircleWindow, "mohr-label-font-18");
        const int32_t height = (int32_t)(shown.size() / width);
        // The angle's text at 30 pixels on the middle of its arc, ending there on the left half.
        double middle = (m.hoverCircleAngle + 2 * 26.565051177 * pi / 180) / 2;
        if (middle > pi) middle -= 2 * pi;
        char text[32];
        std::snprintf(text, sizeof text, "%-.4g\xc2\xb0", 2 * m.hoverAngle);
        const int32_t tx = (int32_t)(ax + 30 * std::cos(middle)), ty = (int32_t)(cy - 30 * std::sin(middle)) + (middle < 0 ? 5 : 0);
        auto missing = [&](FontRef (*select)()) {
            const std::vector<bool> mask = whiteMaskOfText(text, select, tx, ty, std::fabs(middle) > pi / 2, width, height);
            int32_t ink = 0, off = 0;
            for (size_t k = 0; k < mask.size(); ++k)
                if (mask[k]) ++ink, off += !isLight(shown[k]);
            EXPECT_GT(ink, 10);
            return off;
        };
        EXPECT_LE(missing(f.select), 2) << "code " << f.code;
        if (f.code == 7) EXPECT_GT(missing(selectFontArial13), 5) << "18 is not 13";
        if (f.code == 1) EXPECT_GT(missing(selectFontArial18), 5) << "13 is not 18";
    }
}

// The element darkens the view under it to 0.8; a point of the circle under the pointer cuts
// it by that plane: 30° cuts face 0 (the top face bare), 60° face 3, −60° face 1 (the right
// face bare), the plane's normal stress σn = C + d·cos 2θ − τxy·sin 2θ on the cut face's arrow
// from the point along (cos θ, −sin θ), the white x axis and normal beside it; moving off
// brings the element back.
TEST_F(MohrPatchInFrame, AHoveredCirclePointCutsTheShadedElementByItsPlane) {
    // Over the contour, which the white icon stands out from.
    ASSERT_NO_FATAL_FAILURE(openAndPick(true));
    MohrCircleState& m = mohrCircleState();
    const int32_t px = pickedStressPoint().screenPoint[0], py = pickedStressPoint().screenPoint[1];
    const int32_t size = m.cubeSize;
    int32_t width = 0;
    const std::vector<uint32_t> element = windowColours(currentViewWindow, "mohr-element-shaded", &width);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    const double principal = -26.565051177;
    struct Case {
        double theta;
        int16_t cut, bare;
        double inside[2];   // a pixel of the wedge off its arrows, in units of the size
    } const cases[] = {{30, 0, 3, {-0.5, 0.4}}, {60, 3, 0, {-0.4, 0.6}}, {-60, 1, 0, {-0.4, -0.6}}};
    std::vector<std::vector<uint32_t>> wedges;
    for (const Case& c : cases) {
        // The circle's point of the plane: 2(θ − θ1) round from the major principal point.
        const double phi = 2 * (c.theta - principal) * pi / 180;
        int32_t x, y;
        mohrPixelOf(20 + 50 * std::cos(phi), 50 * std::sin(phi), &x, &y);
        ASSERT_TRUE(hoverCanvasPixel(x, y));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().wedgeShown == 1 && mohrCircleState().stressElementShown; }, 3000));
        pumpFor(30);
        EXPECT_NEAR(m.hoverAngle, c.theta, 1.5);
        EXPECT_EQ(m.wedgeCutFace, c.cut) << c.theta;
        EXPECT_EQ(m.wedgeBareFace, c.bare) << c.theta;
        const double t = m.hoverAngle * pi / 180;
        // The tool turns degrees by the program's 0.017453292.
        EXPECT_NEAR(m.hoverNormal, 20 + 30 * std::cos(2 * t) - 40 * std::sin(2 * t), 1e-5);
        EXPECT_NEAR(m.hoverShear, 30 * std::sin(2 * t) + 40 * std::cos(2 * t), 1e-5);
        // The cut runs through the point: its moved corners lie on the plane.
        for (int k = 0; k < 4; ++k) {
            const bool moved = k == c.cut || k == (c.cut + 3) % 4;
            const double along = m.wedgeCorners[k][0] * std::cos(t) - m.wedgeCorners[k][1] * std::sin(t);
            if (moved) EXPECT_NEAR(along, 0, 1e-6) << c.theta << " corner " << k;
            else EXPECT_LT(along, 0) << c.theta << " corner " << k;
        }
        const std::vector<uint32_t> view = windowColours(currentViewWindow, "mohr-wedge", &width);
        wedges.push_back(view);
        auto near = [&](double vx, double vy, uint32_t wanted) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const size_t at = (size_t)(std::lround(vy) + dy) * width + (std::lround(vx) + dx);
                    if (at < view.size() && (view[at] & 0xFFFFFF) == wanted) return true;
                }
            return false;
        };
        const uint32_t arrow = c.cut == 0 ? 0xFF0000u : 0x0000FFu;
        EXPECT_TRUE(near(px + 1.5 * size * std::cos(t), py - 1.5 * size * std::sin(t), arrow)) << "cut face's normal at " << c.theta;
        EXPECT_TRUE(near(px + 65 * std::cos(t), py - 65 * std::sin(t), 0xFFFFFFu)) << "the plane's normal at " << c.theta;
        EXPECT_TRUE(near(px + 70, py, 0xFFFFFFu)) << "the x axis at " << c.theta;
        EXPECT_FALSE(near(px + 70, py + 4, 0xFFFFFFu)) << "the contour beside the x axis at " << c.theta;
        saveScreenshot(currentViewWindow, c.theta == 30 ? "mohr-wedge-30" : c.theta == 60 ? "mohr-wedge-60" : "mohr-wedge-minus-60");
    }
    // Off the circle: the element again, as it was.
    ASSERT_TRUE(leaveCanvas());
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().wedgeShown == 0; }, 3000));
    pumpFor(30);
    EXPECT_TRUE(windowColours(currentViewWindow, "mohr-element-back", &width) == element);
    // The view without the tool: the element and the wedges darkened it to 0.8 under them.
    closeMohrCircleWindow(0);
    pumpFor(30);
    const std::vector<uint32_t> bare = windowColours(currentViewWindow, "mohr-element-gone", &width);
    auto darkened = [&](const std::vector<uint32_t>& shown, double ux, double uy) {
        const size_t at = (size_t)(py + std::lround(uy * size)) * width + (px + std::lround(ux * size));
        for (int shift : {0, 8, 16}) {
            const int32_t under = (int32_t)(bare[at] >> shift & 0xFF), over = (int32_t)(shown[at] >> shift & 0xFF);
            if (std::abs(over - (int32_t)(under * 0.8)) > 1) return false;
        }
        return (bare[at] & 0xFFFFFF) != (shown[at] & 0xFFFFFF);
    };
    EXPECT_TRUE(darkened(element, -0.5, 0.5)) << "under the element";
    EXPECT_TRUE(darkened(element, 0.5, -0.5)) << "under the element";
    for (size_t i = 0; i < wedges.size(); ++i)
        EXPECT_TRUE(darkened(wedges[i], cases[i].inside[0], cases[i].inside[1])) << "under the wedge at " << cases[i].theta;
}

// With "Angles" on, the chosen plane's normal arrow on the element writes under its value
// the blue "θ=" and the plane's angle, 30°; off, both go and the value stays.
TEST_F(MohrPatchInFrame, TheAngleCaptionWritesThePlanesAngleUnderItsNormalStress) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(replaceDialogFieldText(mohrCircleWindow, mohrAngleField, "30"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().planeAngle == 30; }, 3000));
    if (!mohrCircleState().showAngleCaptions) {
        ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrAngleCaptionsCheck));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showAngleCaptions == 1; }, 3000));
    }
    pumpFor(40);
    ASSERT_EQ(mohrCircleState().stressElementShown, 1);
    const int32_t* s = mohrCircleState().normalArrowSegments[0];
    // Face 0's normal at 30° points right and up the screen: the value right of the end, above it.
    ASSERT_GT(s[2], s[0]);
    ASSERT_LT(s[3], s[1]);
    const int32_t x = s[2] + 3, y = s[3] - 2;
    auto blueOn = [&](const char* name, const char* text, int32_t tx, int32_t ty, int32_t* ink) {
        int32_t width = 0;
        const std::vector<uint32_t> view = windowColours(currentViewWindow, name, &width);
        const int32_t height = (int32_t)(view.size() / width);
        const std::vector<bool> mask = whiteMaskOfText(text, selectFontArial13, tx, ty, false, width, height);
        int32_t blue = 0;
        *ink = 0;
        for (size_t k = 0; k < mask.size(); ++k)
            if (mask[k]) {
                ++*ink;
                const uint32_t c = view[k];
                const int r = (int)(c & 0xFF), g = (int)((c >> 8) & 0xFF), b = (int)((c >> 16) & 0xFF);
                blue += r + g + b < 3 * 240 && b > r + 20 && b > g + 20;
            }
        return blue;
    };
    int32_t ink = 0;
    EXPECT_GE(blueOn("mohr-angle-caption", "0.359", x, y - 10, &ink), ink * 9 / 10) << "the value";
    EXPECT_GT(ink, 10);
    // The glyph θ comes from a fallback font, antialiased apart from the test's copy.
    EXPECT_GE(blueOn("mohr-angle-caption", "\xce\xb8=", x, y + 2, &ink), ink / 3) << "θ=";
    EXPECT_GT(ink, 5);
    EXPECT_GE(blueOn("mohr-angle-caption", "30\xc2\xb0", x + 16, y, &ink), ink * 9 / 10) << "the angle";
    EXPECT_GT(ink, 5);
    ASSERT_TRUE(clickDialogItem(mohrCircleWindow, mohrAngleCaptionsCheck));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleState().showAngleCaptions == 0; }, 3000));
    pumpFor(40);
    EXPECT_LE(blueOn("mohr-angle-caption-off", "\xce\xb8=", x, y + 2, &ink), ink / 10) << "no θ=";
    EXPECT_LE(blueOn("mohr-angle-caption-off", "30\xc2\xb0", x + 16, y, &ink), ink / 10) << "no angle";
    EXPECT_GE(blueOn("mohr-angle-caption-off", "0.359", x, y - 10, &ink), ink * 9 / 10) << "the value stays";
}

// The cantilever of eight-node plane-stress quads (10 long, 1 deep, tip load 10 down), its
// run keeping the stresses at the 2 x 2 Gauss points: a click takes the picked element's
// Gauss point nearest the pointer, and the window shows that point's own stress, which
// the beam formula sigma x = P (L - x) y / I gives at the point's place, not the stress
// at the clicked place that the element's nodes interpolate to.
class MohrCantileverInFrame : public InRunningFrame<SolvedCantilever> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<SolvedCantilever>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        if (mohrCircleWindow) closeMohrCircleWindow(0);
        InRunningFrame<SolvedCantilever>::TearDown();
        openGlOn = 1;
    }
};

TEST_F(MohrCantileverInFrame, AClickShowsTheNearestGaussPointsOwnStressByTheBeamFormula) {
    using namespace cantilever;
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // Postpro > "Contour..." with its dialog taken as it opens.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == 650) clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
    ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
    pumpFor(40);
    ASSERT_EQ(pickedStressPoint().integrationPointResults, 1);
    const double I = h * h * h / 12.0;
    auto beam = [&](double x, double y) { return P * (L - x) * y / I; };
    // Elements 0.5 x 0.25; the 2 x 2 points of the element x 2.5 to 3, y 0.25 to 0.5 lie at
    // its centre (2.75, 0.375) +- (0.25, 0.125) / sqrt 3.
    const double gx = 0.25 / std::sqrt(3.0), gy = 0.125 / std::sqrt(3.0);
    const struct {
        double click[2], gauss[2];
    } cases[] = {{{2.55, 0.49}, {2.75 - gx, 0.375 + gy}}, {{2.95, 0.26}, {2.75 + gx, 0.375 - gy}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click[0]);
        const PixelPoint at = pixelOfModelPoint(c.click[0], c.click[1]);
        forgetPickedStressPoint();
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
        const PickedStressPoint& picked = pickedStressPoint();
        ASSERT_GE(picked.integrationPoint, 0);
        // The rule's abscissa is tabled to seven figures.
        EXPECT_NEAR(picked.modelPoint[0], c.gauss[0], 1e-6);
        EXPECT_NEAR(picked.modelPoint[1], c.gauss[1], 1e-6);
        // The stress element stands on the point.
        const PixelPoint marker = pixelOfModelPoint(c.gauss[0], c.gauss[1]);
        EXPECT_LE(std::abs(picked.screenPoint[0] - marker.x), 1);
        EXPECT_LE(std::abs(picked.screenPoint[1] - marker.y), 1);
        const double wanted = beam(c.gauss[0], c.gauss[1]), atClick = beam(c.click[0], c.click[1]);
        const double sx = mohrCircleState().pointStress[0];
        EXPECT_NEAR(sx, wanted, 0.01 * std::fabs(wanted)) << "beam formula at the Gauss point";
        EXPECT_GT(std::fabs(sx - atClick), 0.05 * std::fabs(atClick)) << "the clicked place's stress";
        EXPECT_LT(std::fabs(mohrCircleState().pointStress[1]), 0.01 * std::fabs(wanted));
    }
    saveScreenshot(mohrCircleWindow, "mohr-cantilever-gauss-point-window");
    saveScreenshot(mainFrameWindow, "mohr-cantilever-gauss-point-view");
}
