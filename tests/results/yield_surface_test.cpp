// The yield-surface window: its image-scale trackbar, the yield loci and surface points
// solved from the analysis's own yield functions against the criteria's closed forms, the
// mean and deviator stress of a picked stress; and in the running program the uniform
// stress patch picked from Postpro > "Yield Surface", its von Mises locus at its row, the
// trackbar dragged to its ends, the step box and the refusal of other analyses.
#include <gtest/gtest.h>

#include "tests/results/uniform_stress_patch.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include "analysis/constitutive/yield_functions.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/analysis_options.h"
#include "analysis/recovery/stress_recovery.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "graphics/views/plot_probe_tip.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/stress_point_pick.h"
#include "results/yield_depth_buffer.h"
#include "results/yield_histories.h"
#include "results/yield_loci.h"
#include "results/yield_surface.h"
#include "session/tool_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// A pixel of the lit current-step ball (255, 63, 63) at any shade (pixels read as 0xBBGGRR).
bool isBallRed(uint32_t c) {
    const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
    return r > 60 && g < r * 6 / 10 && std::abs(g - b) <= 2;
}

TEST(YieldSurfaceNumbers, TheImageScaleTrackbarIsLogarithmicAboutItsMiddle) {
    struct Case {
        int32_t position;
        double scale;
    };
    const Case cases[] = {{6000, 1.0}, {0, 0.125}, {12000, 8.0}, {8000, 2.0}, {4000, 0.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(trackbarPositionToImageScale(c.position), c.scale) << c.position;
        EXPECT_EQ(imageScaleToTrackbarPosition(c.scale), c.position) << c.scale;
    }
    // Truncated toward zero: 1.5 is 6000 + 2000 log2 1.5 = 7169.925.
    EXPECT_EQ(imageScaleToTrackbarPosition(1.5), 7169);
}

// The principal stresses, compression positive and ordered, of the surface point solved at
// mean stress p (tension positive) along a unit deviatoric direction.
void surfacePoint(const PropertySet* set, double p, const double d[3], double reduction, double c[3], double p0 = 0) {
    const double r = solveSurfaceRadius(set, p, d, p0, reduction);
    ASSERT_GT(r, 0.0);
    for (int k = 0; k < 3; ++k) c[k] = -(p + r * d[k]);
    std::sort(c, c + 3, [](double a, double b) { return a > b; });
}

// Random unit deviatoric directions.
std::vector<std::array<double, 3>> deviatoricDirections(int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(0, 2 * pi);
    std::vector<std::array<double, 3>> out;
    const double e1[3] = {2 / std::sqrt(6.0), -1 / std::sqrt(6.0), -1 / std::sqrt(6.0)};
    const double e2[3] = {0, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0)};
    for (int i = 0; i < count; ++i) {
        const double a = angle(random);
        out.push_back({std::cos(a) * e1[0] + std::sin(a) * e2[0], std::cos(a) * e1[1] + std::sin(a) * e2[1],
                       std::cos(a) * e1[2] + std::sin(a) * e2[2]});
    }
    return out;
}

class YieldLoci : public ::testing::TestWithParam<int16_t> {
protected:
    void SetUp() override {
        set = allocatePropertySet();
        set->elementType = GetParam();
        set->parameters.yieldStress[0] = 12;
        set->parameters.frictionAngle[0] = 30;
        // Strengths are reduced by the search of strength reduction, not of load multiplication.
        keptMethod = analysisSettings.factorMethod;
        analysisSettings.factorMethod = 0;
    }
    void TearDown() override {
        freePropertySet(set);
        analysisSettings.factorMethod = keptMethod;
    }
    PropertySet* set = nullptr;
    uint8_t keptMethod = 0;
};

TEST_P(YieldLoci, VonMisesAndTrescaStandAtTheirStrengthsOnEveryMeridian) {
    set->parameters.yieldStress[0] = 60;
    set->materialModel = materialVonMises;
    for (double p : {-40.0, 0.0, 25.0}) {
        for (Meridian m : {Meridian::compression, Meridian::extension, Meridian::shear})
            EXPECT_NEAR(solveLocusDeviator(set, m, p, 0, 1), 60, 60e-5 * 1e-3) << p;
        // Every surface point: sqrt(3 J2) = σY.
        for (const auto& d : deviatoricDirections(20)) {
            double c[3];
            ASSERT_NO_FATAL_FAILURE(surfacePoint(set, p, d.data(), 1, c));
            const double q = std::sqrt(0.5 * ((c[0] - c[1]) * (c[0] - c[1]) + (c[1] - c[2]) * (c[1] - c[2]) +
                                              (c[2] - c[0]) * (c[2] - c[0])));
            EXPECT_NEAR(q, 60, 60e-5);
        }
    }
    set->materialModel = materialTresca;
    EXPECT_NEAR(solveLocusDeviator(set, Meridian::compression, -10, 0, 1), 60, 60e-5);
    EXPECT_NEAR(solveLocusDeviator(set, Meridian::extension, -10, 0, 1), 60, 60e-5);
    EXPECT_NEAR(solveLocusDeviator(set, Meridian::shear, -10, 0, 1), 0.866025 * 60, 60e-5);
    for (const auto& d : deviatoricDirections(20)) {
        double c[3];
        ASSERT_NO_FATAL_FAILURE(surfacePoint(set, -10, d.data(), 1, c));
        EXPECT_NEAR(c[0] - c[2], 60, 60e-5);
    }
    // A strength reduction by 1.5 divides the strength.
    EXPECT_NEAR(solveLocusDeviator(set, Meridian::compression, 0, 0, 1.5), 40, 40e-5);
}

TEST_P(YieldLoci, MohrCoulombMeridiansAndSurfaceSatisfyTheCriterionAlsoReduced) {
    set->materialModel = materialMohrCoulomb;
    for (double F : {1.0, 1.5}) {
        const double c = 12 / F, phi = std::atan(std::tan(pi / 6) / F), sn = std::sin(phi);
        for (double pc : {0.0, 20.0, 75.0}) {
            // Compression positive mean stress pc is the tension mean -pc.
            const double compression = 6 * sn * (pc + c / std::tan(phi)) / (3 - sn);
            const double extension = 6 * sn * (pc + c / std::tan(phi)) / (3 + sn);
            EXPECT_NEAR(solveLocusDeviator(set, Meridian::compression, -pc, 0, F), compression, 1e-5 * compression) << F;
            EXPECT_NEAR(solveLocusDeviator(set, Meridian::extension, -pc, 0, F), extension, 1e-5 * extension) << F;
            for (const auto& d : deviatoricDirections(20)) {
                double s[3];
                ASSERT_NO_FATAL_FAILURE(surfacePoint(set, -pc, d.data(), F, s));
                // Tension positive σ1 = -s[2], σ3 = -s[0].
                const double lhs = (s[0] - s[2]) - (s[0] + s[2]) * sn, rhs = 2 * c * std::cos(phi);
                EXPECT_NEAR(lhs, rhs, 1e-5 * rhs) << F << " " << pc;
            }
        }
        EnvelopeRanges r;
        ASSERT_TRUE(computeEnvelopeRanges(set, -30, -1, F, &r));
        EXPECT_NEAR(r.apex, c / std::tan(phi), 1e-6 * r.apex) << "apex at c cot φ";
        EXPECT_NEAR(r.X, r.apex + 30, 1e-6 * r.X);
        const double end = 6 * sn * (30 + c / std::tan(phi)) / (3 - sn);
        EXPECT_NEAR(r.Z, end, 1e-5 * end);
        // The inscribed circle: the inscribed Drucker-Prager cone, q = 3 (c cos φ + p sin φ) / sqrt(3 + sin² φ).
        const double inscribed = 3 * (c * std::cos(phi) + 30 * sn) / std::sqrt(3 + sn * sn);
        EXPECT_NEAR(r.I, inscribed, 1e-5 * inscribed);
        EXPECT_NEAR(r.f, r.apex / r.X, 1e-12);
    }
}

TEST_P(YieldLoci, DruckerPragerConesAreTheAnalysisMatchingsOfMohrCoulomb) {
    set->materialModel = materialDruckerPrager;
    const double c = 12, phi = pi / 6, sn = std::sin(phi), t = std::tan(phi);
    for (double pc : {0.0, 40.0}) {
        double expected;
        if (GetParam() == elementSolid) {
            // The outer cone through the compression meridian.
            expected = 6 * sn * (pc + c / t) / (3 - sn);
        } else {
            // The plane-strain matching: sqrt(J2) = 3 (c + pc tan φ) / sqrt(9 + 12 tan² φ).
            expected = std::sqrt(3.0) * 3 * (c + pc * t) / std::sqrt(9 + 12 * t * t);
        }
        for (Meridian m : {Meridian::compression, Meridian::extension, Meridian::shear})
            EXPECT_NEAR(solveLocusDeviator(set, m, -pc, 0, 1), expected, 1e-5 * expected) << pc;
    }
}

TEST_P(YieldLoci, HoekBrownSurfacePointsLieOnTheGeneralisedCriterion) {
    set->materialModel = materialHoekBrown;
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    const HoekBrownConstants k = computeHoekBrownConstants(50, 10, 0);
    EXPECT_NEAR(k.mb, 1.67677, 1e-5);
    EXPECT_NEAR(k.s, 0.0038659, 1e-7);
    EXPECT_NEAR(k.a, 0.505734, 1e-6);
    // Every layout judges all three principal stresses: the out-of-plane one of plane
    // stress, plane strain and axisymmetry ranks with the in-plane ones in the analysis.
    for (double pc : {40.0, 90.0}) {
        for (const auto& d : deviatoricDirections(10)) {
            const double r = solveSurfaceRadius(set, -pc, d.data(), 0, 1);
            ASSERT_GT(r, 0.0);
            double c[3];
            for (int k = 0; k < 3; ++k) c[k] = pc - r * d[k];
            const double major = *std::max_element(c, c + 3), minor = *std::min_element(c, c + 3);
            const double base = k.mb * minor / 100 + k.s;
            ASSERT_GE(base, 0.0);
            EXPECT_NEAR(major, minor + 100 * std::pow(base, k.a), 1e-5 * major) << pc;
        }
    }
}

TEST_P(YieldLoci, CamClayLociMeetTheCriticalStateLineAndTheAnalysisFunction) {
    set->parameters.criticalStateFriction[0] = 1.2;
    const double p0 = 200, M = 1.2;
    for (int16_t model : {int16_t(materialCamClay), int16_t(materialModifiedCamClay)}) {
        set->materialModel = model;
        for (double p : {20.0, 73.5, 100.0, 150.0}) {
            const double q = model == materialCamClay ? M * p * std::log(p0 / p) : M * std::sqrt(p * (p0 - p));
            EXPECT_NEAR(evaluateCamClayLocus(set, p, p0), q, 1e-12 * q);
            // The analysis's own function puts its surface there too.
            EXPECT_NEAR(solveLocusDeviator(set, Meridian::compression, -p, p0, 1), q, 1e-5 * q) << model << " " << p;
        }
        EXPECT_EQ(evaluateCamClayLocus(set, p0, p0), 0.0);
        EXPECT_EQ(evaluateCamClayLocus(set, 1e-7, p0), 0.0);
    }
    // The top of the original locus at p0 / e meets q = M p; of the modified one at p0 / 2.
    set->materialModel = materialCamClay;
    EXPECT_NEAR(evaluateCamClayLocus(set, p0 / std::exp(1.0), p0), M * p0 / std::exp(1.0), 1e-9);
    set->materialModel = materialModifiedCamClay;
    EXPECT_NEAR(evaluateCamClayLocus(set, p0 / 2, p0), M * p0 / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Layouts, YieldLoci,
                         ::testing::Values(elementPlaneStress, elementPlaneStrain, elementAxisymmetric, elementSolid));

TEST_P(YieldLoci, AStressOutsideIsReturnedOntoTheSurfaceAndOneInsideIsLeft) {
    set->parameters.yieldStress[0] = 60;
    const int16_t n = getPointComponentCount(set);
    auto level = [&](const double* stress) {
        YieldEvaluation e;
        evaluateYieldFunction(set, 0, stress, &e);
        return e.equivalent - getYieldStrengthTerm(set, 0);
    };
    for (int16_t model : {int16_t(materialVonMises), int16_t(materialTresca), int16_t(materialMohrCoulomb)}) {
        set->materialModel = model;
        set->parameters.yieldStress[0] = model == materialMohrCoulomb ? 12 : 60;
        double outside[6] = {150, -40, 70, 20, 0, 0};
        ASSERT_TRUE(returnStressToYieldSurface(set, outside, 1)) << model;
        EXPECT_NEAR(level(outside), 0, 1e-6 * 60) << model;
        double inside[6] = {1, -1, 0.5, 0, 0, 0};
        const std::vector<double> before(inside, inside + 6);
        ASSERT_TRUE(returnStressToYieldSurface(set, inside, 1));
        for (int16_t k = 0; k < n; ++k) EXPECT_EQ(inside[k], before[(size_t)k]) << model;
    }
    // Von Mises scales a stress by σY / q: (150, 0, 0[, 0]) of a solid or plane strain run comes to 60.
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 60;
    double axial[6] = {150, 0, 0, 0, 0, 0};
    ASSERT_TRUE(returnStressToYieldSurface(set, axial, 1));
    EXPECT_NEAR(axial[0], 60, 1e-9);
}

TEST_P(YieldLoci, TheStressLevelIsZeroOnTheAxisAndOneOnTheSurface) {
    set->materialModel = materialMohrCoulomb;
    const double hydrostatic[3] = {-20, -20, -20};
    EXPECT_EQ(computeStressLevel(set, hydrostatic, 0, 1), 0.0);
    for (const auto& d : deviatoricDirections(8)) {
        const double r = solveSurfaceRadius(set, -20, d.data(), 0, 1);
        const double on[3] = {-20 + r * d[0], -20 + r * d[1], -20 + r * d[2]};
        const double half[3] = {-20 + 0.5 * r * d[0], -20 + 0.5 * r * d[1], -20 + 0.5 * r * d[2]};
        EXPECT_NEAR(computeStressLevel(set, on, 0, 1), 1.0, 1e-9);
        EXPECT_NEAR(computeStressLevel(set, half, 0, 1), 0.5, 1e-9);
    }
    // Past the apex, in tension far beyond c cot(phi) and s sigma_ci / mb, no surface
    // stands at the mean stress: the level is 1, not a division by its zero radius.
    const double past[3] = {1003, 1000, 997};
    EXPECT_EQ(computeStressLevel(set, past, 0, 1), 1.0);
    set->materialModel = materialHoekBrown;
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    EXPECT_EQ(computeStressLevel(set, past, 0, 1), 1.0);
    set->materialModel = materialMohrCoulomb;
    // The surface probe's measures: principal (3, 0, 0) has sm 1 and sd sqrt 3.
    const double probe[3] = {3, 0, 0};
    double sm, sd;
    surfaceProbeMeasures(probe, &sm, &sd);
    EXPECT_NEAR(sm, 1, 1e-15);
    EXPECT_NEAR(sd, std::sqrt(3.0), 1e-15);
}

// A principal stress point in the plot frame (across, across, sqrt 3 p): its radius from the
// axis, its angle and its height.
void inPlotFrame(const std::array<double, 3>& s, double* radius, double* angle, double* height) {
    double v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = failurePlotFrame[k] * s[0] + failurePlotFrame[3 + k] * s[1] + failurePlotFrame[6 + k] * s[2];
    *radius = std::hypot(v[0], v[1]), *angle = std::atan2(v[1], v[0]), *height = v[2];
}

// Ordered tension-positive principal stresses: major, middle, minor.
std::array<double, 3> ordered(std::array<double, 3> s) {
    std::sort(s.begin(), s.end(), [](double a, double b) { return a > b; });
    return s;
}

std::array<double, 3> centroid(const FailureFacetTable& t, const std::array<int32_t, 3>& f) {
    std::array<double, 3> m{};
    for (int32_t v : f)
        for (int k = 0; k < 3; ++k) m[(size_t)k] += t.vertices[(size_t)v][(size_t)k] / 3;
    return m;
}

// Each material's own facets: the counts of the table, every corner on the closed-form
// surface (and the flat facets' centroids too), carried back through the plot frame.
TEST_P(YieldLoci, FailureFacetTablesPutEveryCornerOnTheClosedFormSurface) {
    const double root3 = std::sqrt(3.0), zLow = -root3 * 100;
    FailureFacetTable t;
    auto counts = [&](size_t vertices, size_t facets, size_t edges, int32_t lower) {
        EXPECT_EQ(t.vertices.size(), vertices);
        EXPECT_EQ(t.facets.size(), facets);
        EXPECT_EQ(t.edges.size(), edges);
        EXPECT_EQ(t.upperEdgeFrom, lower);
    };
    // Von Mises σY 60: 20 sides of radius sqrt(2/3) σY, its ends at least L = 1.1 sqrt 2 R out.
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 60;
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 10, 0, 1, 0, &t));
    counts(40, 40, 40, 20);
    EXPECT_TRUE(t.smooth);
    const double R = std::sqrt(2.0 / 3.0) * 60, L = R * std::sqrt(2.0) * 1.1;
    for (size_t i = 0; i < 40; ++i) {
        double r, a, z;
        inPlotFrame(t.vertices[i], &r, &a, &z);
        EXPECT_NEAR(r, R, 1e-9 * R);
        EXPECT_NEAR(std::remainder(a - 2 * pi * (double)(i % 20) / 20, 2 * pi), 0, 1e-9);
        EXPECT_NEAR(z, i < 20 ? zLow : L, 1e-9 * L);
        const auto& s = t.vertices[i];
        const double q = std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) +
                                          (s[2] - s[0]) * (s[2] - s[0])));
        EXPECT_NEAR(q, 60, 1e-9 * 60);
    }
    // Reduced by 1.5: the strength 40.
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 10, 0, 1.5, 0, &t));
    double r, a, z;
    inPlotFrame(t.vertices[3], &r, &a, &z);
    EXPECT_NEAR(r, std::sqrt(2.0 / 3.0) * 40, 1e-9 * 40);
    // Tresca: a hexagonal prism, corners on the meridians at 30° + i 60°, flat sides.
    set->materialModel = materialTresca;
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 10, 0, 1, 0, &t));
    counts(12, 12, 12, 6);
    EXPECT_FALSE(t.smooth);
    for (size_t i = 0; i < 12; ++i) {
        inPlotFrame(t.vertices[i], &r, &a, &z);
        EXPECT_NEAR(r, R, 1e-9 * R);
        EXPECT_NEAR(std::remainder(a - pi / 6 - pi / 3 * (double)(i % 6), 2 * pi), 0, 1e-9);
    }
    for (const auto& f : t.facets) {
        const auto s = ordered(centroid(t, f));
        EXPECT_NEAR(s[0] - s[2], 60, 1e-9 * 60) << "a facet's centroid";
    }
    // Mohr-Coulomb c 12, φ 30°, also reduced: a pyramid of 6 facets from its apex at
    // sqrt 3 c cot φ; compression corners 2 sqrt 6 c cos φ k / (3 - sin φ), extension with 3 + sin φ.
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = 12;
    // The analysis turns degrees into radians by 0.017453292.
    const double phi30 = 30 * 0.017453292;
    for (double F : {1.0, 1.5}) {
        const double c = 12 / F, phi = std::atan(std::tan(phi30) / F), sn = std::sin(phi);
        const double za = root3 * c / std::tan(phi), k = (zLow - za) / -za, B = 2 * std::sqrt(6.0) * c * std::cos(phi);
        ASSERT_TRUE(buildFailureFacetTable(set, zLow, 0, c / std::tan(phi), F, 0, &t)) << F;
        counts(7, 6, 6, 6);
        EXPECT_FALSE(t.smooth);
        inPlotFrame(t.vertices[6], &r, &a, &z);
        EXPECT_NEAR(r, 0, 1e-9);
        EXPECT_NEAR(z, za, 1e-9 * za);
        EXPECT_EQ(t.tip[6], 1);
        for (size_t i = 0; i < 6; ++i) {
            inPlotFrame(t.vertices[i], &r, &a, &z);
            const double expected = k * B / (i % 2 == 0 ? 3 - sn : 3 + sn);
            EXPECT_NEAR(r, expected, 1e-9 * expected) << F << " corner " << i;
            EXPECT_NEAR(std::remainder(a - pi / 6 - pi / 3 * (double)i, 2 * pi), 0, 1e-9);
            EXPECT_NEAR(z, zLow, 1e-9 * 100);
        }
        for (const auto& f : t.facets) {
            EXPECT_EQ(f[1], 6);
            const auto s = ordered(centroid(t, f));
            const double rhs = 2 * c * std::cos(phi);
            EXPECT_NEAR((s[0] - s[2]) + (s[0] + s[2]) * sn, rhs, 1e-9 * rhs) << "a facet's centroid";
        }
    }
    // Drucker-Prager: 20 sides to the analysis's apex c cot φ; every corner on its cone.
    set->materialModel = materialDruckerPrager;
    const double apex = 12 / std::tan(phi30);
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 0, apex, 1, 0, &t));
    counts(21, 20, 20, 20);
    EXPECT_TRUE(t.smooth);
    for (size_t i = 0; i < 20; ++i) {
        const double q = solveLocusDeviator(set, Meridian::compression, -100, 0, 1);
        inPlotFrame(t.vertices[i], &r, &a, &z);
        EXPECT_NEAR(r, std::sqrt(2.0 / 3.0) * q, 1e-9 * q);
        EXPECT_NEAR(yieldFunctionOfPrincipals(set, t.vertices[i].data(), 0, 1), 0, 1e-9 * q);
    }
    inPlotFrame(t.vertices[20], &r, &a, &z);
    EXPECT_NEAR(z, root3 * apex, 1e-9 * apex);
    // Hoek-Brown GSI 50, mi 10, D 0, σci 100: 13 rings of 6 from the apex s σci / mb.
    set->materialModel = materialHoekBrown;
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    const HoekBrownConstants hb = computeHoekBrownConstants(50, 10, 0);
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 0, hb.s * 100 / hb.mb, 1, 0, &t));
    counts(79, 150, 6, 6);
    // Lit by sextant: the six round the apex along the axis, then each ring's twelve by side.
    ASSERT_EQ(t.facetSextant.size(), 150u);
    for (size_t i = 0; i < 150; ++i) EXPECT_EQ(t.facetSextant[i], i < 6 ? -1 : (int8_t)(((i - 6) % 12) / 2)) << i;
    for (size_t i = 1; i < 79; ++i) {
        const auto s = ordered(t.vertices[i]);
        const double major = -s[2], minor = -s[0];
        EXPECT_NEAR(major, minor + 100 * std::pow(hb.mb * minor / 100 + hb.s, hb.a), 1e-7 * std::max(1.0, major)) << i;
        inPlotFrame(t.vertices[i], &r, &a, &z);
        // Ring k at za + (0.6 zL - za) t(k + 1): the last ring at 0.6 zL.
        if (i >= 73) EXPECT_NEAR(z, 0.6 * zLow, 1e-9 * 100);
    }
    // Cam-clay M 1.2, p0 200: 13 rings of 16 between two tips, q = M p ln(p0 / p) and
    // modified q² = M² p (p0 - p), as far from the axis as sqrt(2/3) q.
    set->parameters.criticalStateFriction[0] = 1.2;
    for (int16_t model : {int16_t(materialCamClay), int16_t(materialModifiedCamClay)}) {
        set->materialModel = model;
        ASSERT_TRUE(buildFailureFacetTable(set, 0, 0, 0, 1, 200, &t));
        counts(210, 416, 0, 0);
        for (size_t i = 1; i < 209; ++i) {
            inPlotFrame(t.vertices[i], &r, &a, &z);
            const double p = -z / root3, q = r / std::sqrt(2.0 / 3.0);
            // The last modified ring stands at p0 itself, on the tip.
            const double expected = 200 - p < 1e-9 * 200             ? 0.0
                                    : model == materialCamClay ? 1.2 * p * std::log(200 / p)
                                                               : 1.2 * std::sqrt(p * (200 - p));
            EXPECT_NEAR(q, expected, 1e-9 * 200) << model << " " << i;
            EXPECT_NEAR(yieldFunctionOfPrincipals(set, t.vertices[i].data(), 200, 1), 0, 1e-5 * 200) << model << " " << i;
        }
        inPlotFrame(t.vertices[209], &r, &a, &z);
        EXPECT_NEAR(z, -root3 * 200, 1e-9 * 200);
    }
    // A material without a yield function has no surface.
    set->materialModel = materialLinearElastic;
    EXPECT_FALSE(buildFailureFacetTable(set, zLow, 0, 0, 1, 0, &t));
    EXPECT_TRUE(t.vertices.empty() && t.facets.empty());
}

// The phi plane's half size by material: von Mises and Tresca σY 60, 2.5 sqrt(2/3) σY;
// Mohr-Coulomb c 12, φ 30° from its base at z = -100 sqrt 3, 1.5 k B / (3 - sin φ) times
// the plane's place from the apex toward the base, held at 0.5 near the apex and 1 past the
// base; Cam-clay sqrt(2/3) p0 whatever the plane.
TEST_P(YieldLoci, ThePhiPlaneTakesItsMaterialsSize) {
    const double root3 = std::sqrt(3.0), zLow = -root3 * 100;
    FailureFacetTable t;
    set->parameters.yieldStress[0] = 60;
    for (int16_t model : {int16_t(materialVonMises), int16_t(materialTresca)}) {
        set->materialModel = model;
        ASSERT_TRUE(buildFailureFacetTable(set, zLow, 10, 0, 1, 0, &t));
        for (double z : {-50.0, 0.0, 30.0})
            EXPECT_NEAR(computePhiPlaneHalfSize(t, model, z, 0), 2.5 * std::sqrt(2.0 / 3.0) * 60, 1e-9) << model;
    }
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = 12;
    const double phi = 30 * 0.017453292, c = 12, za = root3 * c / std::tan(phi);
    const double rc = (zLow - za) / -za * 2 * std::sqrt(6.0) * c * std::cos(phi) / (3 - std::sin(phi));
    ASSERT_TRUE(buildFailureFacetTable(set, zLow, 0, c / std::tan(phi), 1, 0, &t));
    struct Case {
        double sum, lambda;
    };
    // Sums -90 and 0 lie nearer the apex than half way; -240 at 0.834; -400 past the base.
    const Case cases[] = {{0, 0.5}, {-90, 0.5}, {-240, (-240 / root3 - za) / (zLow - za)}, {-400, 1.0}};
    for (const Case& k : cases)
        EXPECT_NEAR(computePhiPlaneHalfSize(t, materialMohrCoulomb, k.sum / root3, 0), 1.5 * rc * k.lambda, 1e-9 * rc)
            << k.sum;
    EXPECT_GT(cases[2].lambda, 0.8);
    EXPECT_LT(cases[2].lambda, 0.85);
    EXPECT_NEAR(computePhiPlaneHalfSize(FailureFacetTable{}, materialCamClay, -30, 80), std::sqrt(2.0 / 3.0) * 80, 1e-9);
    // A table that does not hold the surface sizes nothing.
    EXPECT_EQ(computePhiPlaneHalfSize(FailureFacetTable{}, materialMohrCoulomb, -30, 0), 0.0);
}

// The extended Hoek-Brown model fails on the generalised envelope, as the plain one does:
// GSI 50, mi 10, D 0, σci 100 (mb 1.67677, s 0.0038659, a 0.505734). Its apex is at the
// tensile mean stress s σci / mb; every corner of its horn and every point of its meridians
// in p-q keeps σ1 = σ3 + σci (mb σ3 / σci + s)^a, compression positive.
TEST_P(YieldLoci, TheExtendedHoekBrownSurfaceAndLociLieOnTheGeneralisedEnvelope) {
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    const double mb = 1.6767724875179706, sH = 0.0038659201394728076, a = 0.5057335599243188;
    // A solid's principal stresses come from the analysis's cubic of invariants, which keeps
    // only about half the digits where two roots meet, as on the meridians.
    const double tolerance = GetParam() == elementSolid ? 1e-7 : 1e-9;
    auto onEnvelope = [&](double major, double minor) {
        return major - (minor + 100 * std::pow(mb * minor / 100 + sH, a));
    };
    for (int16_t model : {int16_t(materialHoekBrown), int16_t(materialHoekBrownExtended)}) {
        set->materialModel = model;
        EnvelopeRanges r;
        ASSERT_TRUE(computeEnvelopeRanges(set, -60, -1, 1, &r)) << model;
        EXPECT_TRUE(r.frictional);
        EXPECT_NEAR(r.apex, sH * 100 / mb, 1e-9) << model;
        // The envelope plot's meridians, at the fractions it draws them by.
        for (double f : {0.005, 0.03, 0.2, 0.5, 0.86, 1.0}) {
            const double pc = -(r.apex - f * r.X);
            const double qc = solveLocusDeviator(set, Meridian::compression, -pc, 0, 1);
            const double qe = solveLocusDeviator(set, Meridian::extension, -pc, 0, 1);
            ASSERT_GT(qc, 0.0) << model << " " << f;
            ASSERT_GT(qe, 0.0) << model << " " << f;
            // Compression meridian: σ2 = σ3; extension: σ1 = σ2.
            EXPECT_NEAR(onEnvelope(pc + 2 * qc / 3, pc - qc / 3), 0, tolerance * std::max(1.0, pc + qc)) << model << " " << f;
            EXPECT_NEAR(onEnvelope(pc + qe / 3, pc - 2 * qe / 3), 0, tolerance * std::max(1.0, pc + qe)) << model << " " << f;
        }
        FailureFacetTable t;
        ASSERT_TRUE(buildFailureFacetTable(set, -std::sqrt(3.0) * 100, 0, r.apex, 1, 0, &t)) << model;
        ASSERT_EQ(t.vertices.size(), 79u);
        ASSERT_EQ(t.facets.size(), 150u);
        for (size_t i = 1; i < 79; ++i) {
            const auto s = ordered(t.vertices[i]);
            EXPECT_NEAR(onEnvelope(-s[2], -s[0]), 0, tolerance * std::max(1.0, -s[2])) << model << " " << i;
        }
        // A phi plane a third of the way down the horn takes a size.
        EXPECT_GT(computePhiPlaneHalfSize(t, model, -60 / std::sqrt(3.0), 0), 0.0) << model;
    }
}

// The Hoek-Brown phi plane (GSI 50, mi 10, D 0, σci 100, the horn down to zL = -100 sqrt 3)
// is 2.5 times the compression radius rc of ring 4, or of the two rings k - 1, k (k 5 to 12)
// whose heights bracket it, rc interpolated linearly by height. Worked by hand: ring k at
// sum √3 (za + (0.6 zL - za) t(k + 1)), za = √3 s σci / mb; on its compression meridian
// σ3 from p = σ3 + σci (mb σ3 / σci + s)^a / 3 and rc = sqrt(2/3) σci (mb σ3 / σci + s)^a.
TEST_P(YieldLoci, TheHoekBrownPhiPlaneInterpolatesItsRingsCompressionRadius) {
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    const double root3 = std::sqrt(3.0), apex = 0.23055722635306986;
    // A solid's principal stresses keep about half the digits on the meridians (above).
    const double tolerance = GetParam() == elementSolid ? 1e-7 : 1e-9;
    struct Ring {
        int k;
        double sum, rc;
    };
    const Ring rings[] = {{4, -22.798245639218486, 14.43231912507335}, {5, -35.44666265675263, 20.24092380183789},
                          {6, -53.515829824658546, 27.39855804682226}, {7, -71.58499699256446, 33.66923082088895},
                          {8, -89.65416416047037, 39.32107453025283},  {9, -109.53024804516689, 45.00652986526724}};
    struct Plane {
        double sum, h;
    };
    // Above ring 4 and past the last ring (sum -180): ring 4's 2.5 rc = 36.0808; -30 between
    // rings 4 and 5, -60 between 6 and 7, -100 between 8 and 9.
    const Plane planes[] = {{-5, 36.08079781268338},   {-30, 44.34905462358592},  {-60, 74.12201540756197},
                            {-100, 105.70112405489796}, {-250, 36.08079781268338}};
    for (int16_t model : {int16_t(materialHoekBrown), int16_t(materialHoekBrownExtended)}) {
        set->materialModel = model;
        FailureFacetTable t;
        ASSERT_TRUE(buildFailureFacetTable(set, -root3 * 100, 0, apex, 1, 0, &t)) << model;
        ASSERT_EQ(t.vertices.size(), 79u);
        for (const Ring& ring : rings) {
            double rc = 0, r, angle, z;
            for (size_t j = 0; j < 6; ++j) {
                inPlotFrame(t.vertices[(size_t)(1 + 6 * ring.k) + j], &r, &angle, &z);
                rc = std::max(rc, r);
                EXPECT_NEAR(root3 * z, ring.sum, 1e-9 * 100) << ring.k;
            }
            EXPECT_NEAR(rc, ring.rc, tolerance * ring.rc) << model << " ring " << ring.k;
        }
        for (const Plane& plane : planes)
            EXPECT_NEAR(computePhiPlaneHalfSize(t, model, plane.sum / root3, 0), plane.h, tolerance * plane.h)
                << model << " " << plane.sum;
    }
}

TEST(YieldSurfaceNumbers, HoekBrownInvariantsAndEnvelopeShearMeetTheCriterion) {
    // GSI 50, mi 10, D 0 and σci 100.
    const double mb = 10 * std::exp((50 - 100) / 28.0), s = std::exp((50 - 100) / 9.0), sci = 100;
    const double a = 0.5 + (std::exp(-50 / 15.0) - std::exp(-20 / 3.0)) / 6;
    EXPECT_NEAR(mb, 1.67677, 1e-5);
    EXPECT_NEAR(s, 0.0038659, 1e-7);
    EXPECT_NEAR(a, 0.505734, 1e-6);
    for (bool extension : {false, true})
        for (double pc : {0.0, 20.0, 150.0}) {
            double x = -1;
            ASSERT_TRUE(solveHoekBrownMeanStress(sci, 50, s, mb, -pc, extension, &x)) << pc;
            const double q = std::sqrt(3.0) * x;
            // Compression: σ1 = p + 2q/3, σ3 = p - q/3; extension: σ3 = p - 2q/3, σ1 = σ3 + q.
            const double minor = extension ? pc - 2 * q / 3 : pc - q / 3;
            const double residual = std::pow(std::sqrt(3.0) * x / sci, 1 / a) - (s + mb / sci * minor);
            EXPECT_LT(std::fabs(residual), 1e-10) << extension << " " << pc;
            EXPECT_NEAR(q, sci * std::pow(mb * minor / sci + s, a), 1e-9 * sci) << extension << " " << pc;
        }
    // Past the apex (tension beyond s σci / mb) nothing is left.
    double x = -1;
    EXPECT_TRUE(solveHoekBrownMeanStress(sci, 50, s, mb, 1.0, false, &x));
    EXPECT_EQ(x, 0.0);
    // GSI 100 has the exponent one half.
    EXPECT_EQ(0.5 + (std::exp(-100 / 15.0) - std::exp(-20 / 3.0)) / 6, 0.5);

    // The envelope's point of the circle through σ3 = 10: the tangency of the criterion.
    for (double minor : {10.0, 0.2}) {
        const double o = mb * minor / sci + s, major = minor + sci * std::pow(o, a);
        const double d = 1 + a * mb * std::pow(o, a - 1);
        const double sigmaN = (major + minor) / 2 - (major - minor) / 2 * (d - 1) / (d + 1);
        const double tau = (major - minor) * std::sqrt(d) / (d + 1);
        double found = 0;
        // The first interval lies below the point: it moves up to it.
        const double shear = computeHoekBrownEnvelopeShear(a, mb, sci, s, sigmaN, -0.2, 1.0, &found);
        EXPECT_NEAR(shear, tau, 1e-6 * tau) << minor;
        EXPECT_NEAR(found, minor, 1e-6 * std::fmax(1.0, minor)) << minor;
    }
}

// The fit in its two stages, with the screen axes along the plot axes (y up): a plot area of
// 225 x 200 about (167, 110). The box's corners, 10 wide, give 200 / (factor 10) pixels per
// unit; the points drawn, measured at that scale with their depth, are then brought to 0.8 of
// the shorter side (160 pixels) about the middle. "Compression(+)" (sign -1) mirrors the box.
TEST(YieldSurfaceNumbers, TheFitScalesTheDataBoxThenWhatThePlotDraws) {
    const double R[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const PixelRect area = yieldPlotArea(PixelRect{0, 0, 350, 220});
    EXPECT_EQ(area.left, 55);
    EXPECT_EQ(area.right, 280);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.bottom, 210);
    std::vector<std::array<double, 3>> corners;
    for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? 0.0 : -10.0, i & 2 ? 0.0 : -10.0, i & 4 ? 0.0 : -10.0});
    const std::vector<std::array<double, 3>> deep = {{0, 0, 0}, {-10, 0, 0}, {0, 0, -50}};
    struct Case {
        double sign, low, high, factor;
        std::vector<std::array<double, 3>> drawn;
        double scale, x, y;
    } cases[] = {
        // Nothing measured: the box alone, its centre (-5, 5 down) at the middle.
        {1, -10, 0, 0.8, {}, 25, 167 + 125, 110 - 125},
        {-1, 0, 10, 0.8, {}, 25, 167 + 125, 110 - 125},
        {1, -10, 0, 1.2, {}, 200.0 / 12, std::trunc(167 + 5 * 200.0 / 12), std::trunc(110 - 5 * 200.0 / 12)},
        // The box's corners drawn: 250 pixels measured, k = 160 / 250.
        {1, -10, 0, 0.8, corners, 16, 167 + 80, 110 - 80},
        // The depth reaches farthest: 1250 pixels, k = 0.128; x spans 0 to -10 about -5.
        {1, -10, 0, 0.8, deep, 3.2, std::trunc(167 + 125 * 0.128), 110},
    };
    for (const Case& c : cases) {
        const double low[3] = {c.low, c.low, c.low}, high[3] = {c.high, c.high, c.high};
        const YieldPlotFit fit = fitThreeDimensionalPlot(R, c.sign, low, high, c.factor, c.drawn, area);
        EXPECT_NEAR(fit.fitScale, c.scale, 1e-12) << c.sign << " " << c.factor << " " << c.drawn.size();
        EXPECT_EQ(fit.origin[0], c.x) << c.drawn.size();
        EXPECT_EQ(fit.origin[1], c.y) << c.drawn.size();
    }
    EXPECT_EQ(getPlotFitFactor(plotYieldSurface, materialMohrCoulomb), 1.2);
    EXPECT_EQ(getPlotFitFactor(plotYieldSurface, materialDruckerPrager), 1.2);
    EXPECT_EQ(getPlotFitFactor(plotYieldSurface, materialVonMises), 0.8);
    EXPECT_EQ(getPlotFitFactor(plotStateBoundarySurface, materialMohrCoulomb), 1.0);
}

// The data range of the fit over its four scopes, from two steps of two plane stress
// elements (hydrostatic coordinate (sx + sy) / sqrt 3): always holding 0; Cam-clay's from 0
// to the largest compression-positive preconsolidation pressure.
TEST(YieldSurfaceNumbers, TheFitsDataRangeCoversTheScopeChosen) {
    YieldSurfaceHistories h{};
    h.stressComponentCount = 3;
    // The trace over sqrt 3 with the six digits the coordinate is taken with.
    const double r3 = 1 / 0.57735;
    // [step][element] one node's sx; sy = 0.
    const double sx[2][2] = {{30, -90}, {60, -30}};
    h.nodalStressHistory.assign(2, StepNodeStresses(2));
    h.camClayHistory.assign(2, StepNodeStresses(2));
    for (int s = 0; s < 2; ++s)
        for (int e = 0; e < 2; ++e) {
            h.nodalStressHistory[(size_t)s][(size_t)e].push_back({sx[s][e], 0, 0, 0, 0, 0});
            h.camClayHistory[(size_t)s][(size_t)e].push_back({-(s + 1) * (e + 2) * 10.0, 0.8, 0, 0, 0, 0});
        }
    h.hydrostaticStepMin = {-90 / r3, -30 / r3}, h.hydrostaticStepMax = {30 / r3, 60 / r3};
    h.hydrostaticMin = -90 / r3, h.hydrostaticMax = 60 / r3;
    h.preconsolidationStepMax = {30, 60}, h.preconsolidationMax = 60;
    struct Case {
        bool camClay, overModel, overSteps;
        int32_t step, element;
        double low, high;
    } cases[] = {
        {false, true, true, 0, 0, -90 / r3, 60 / r3},
        {false, true, false, 1, 0, -30 / r3, 60 / r3},
        {false, false, true, 0, 0, 0, 60 / r3},      // 30 and 60: the range reaches down to 0
        {false, false, false, 1, 1, -30 / r3, 0},
        {false, false, true, 0, 5, 0, 0},            // an element the history does not hold
        {true, true, true, 0, 0, 0, 60},
        {true, true, false, 0, 1, 0, 30},
        {true, false, true, 0, 0, 0, 40},
        {true, false, false, 0, 1, 0, 30},
    };
    for (const Case& c : cases) {
        double range[2];
        computeYieldPlotRange(h, c.camClay, c.overModel, c.overSteps, c.step, c.element, range);
        EXPECT_NEAR(range[0], c.low, 1e-12) << c.camClay << c.overModel << c.overSteps << " " << c.element;
        EXPECT_NEAR(range[1], c.high, 1e-12) << c.camClay << c.overModel << c.overSteps << " " << c.element;
    }
}

TEST(YieldSurfaceNumbers, VonMisesRangesPutTheDeviatorAxisOnTheSideAwayFromTheStress) {
    PropertySet* set = allocatePropertySet();
    set->elementType = elementPlaneStrain;
    set->materialModel = materialVonMises;
    set->parameters.yieldStress[0] = 60;
    EnvelopeRanges r;
    ASSERT_TRUE(computeEnvelopeRanges(set, 20, 1, 1, &r));
    EXPECT_NEAR(r.Z, 60, 60e-5);
    EXPECT_EQ(r.f, 0.0);
    ASSERT_TRUE(computeEnvelopeRanges(set, -20, 1, 1, &r));
    EXPECT_EQ(r.f, 1.0);
    set->materialModel = materialLinearElastic;
    EXPECT_FALSE(computeEnvelopeRanges(set, 20, 1, 1, &r));
    freePropertySet(set);
}

TEST(YieldSurfaceNumbers, MeanAndDeviatorOfEachLayout) {
    double q;
    // Principal (3, 0, 0): p 1, sqrt(J2) sqrt 3, q 3.
    const double plane[3] = {3, 0, 0}, withZ[4] = {0, 0, 0, 3}, solid[6] = {0, 0, 3, 0, 0, 0};
    EXPECT_NEAR(computeMeanAndDeviator(plane, 3, &q), 1, 1e-15);
    EXPECT_NEAR(q, 3, 1e-14);
    EXPECT_NEAR(computeMeanAndDeviator(withZ, 4, &q), 1, 1e-15);
    EXPECT_NEAR(q, 3, 1e-14);
    EXPECT_NEAR(computeMeanAndDeviator(solid, 6, &q), 1, 1e-15);
    EXPECT_NEAR(q, 3, 1e-14);
    // Pure shear τ: q = sqrt 3 τ whichever component carries it.
    const double shear[6] = {0, 0, 0, 0, 5, 0};
    computeMeanAndDeviator(shear, 6, &q);
    EXPECT_NEAR(q, 5 * std::sqrt(3.0), 1e-13);
}


// The principal stresses the plot puts a point at are its tensor's eigenvalues: the
// tridiagonal (20, 20, 20, -10, -10, 0) has 20 and 20 ± 10 sqrt 2; diag(30, 5, -10) turned
// about (1, 2, 2)/3 by 50 degrees has all three shears and keeps 30, 5, -10. Held
// compression positive (negated), the same values come back tension positive; a plane state
// with its stored z gives c ± r and z.
TEST(YieldSurfaceNumbers, APointsPrincipalStressesAreItsTensorsEigenvalues) {
    const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, a = 50 * pi / 180, c = std::cos(a), s = std::sin(a);
    double R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int k = 3 - i - j;
            const double cross = i == j ? 0.0 : ((j - i + 3) % 3 == 1 ? -1.0 : 1.0) * n[k];
            R[i][j] = (i == j ? c : 0.0) + (1 - c) * n[i] * n[j] + s * cross;
        }
    const double d[3] = {30, 5, -10};
    double T[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            T[i][j] = 0;
            for (int k = 0; k < 3; ++k) T[i][j] += R[i][k] * d[k] * R[j][k];
        }
    struct Case {
        int32_t count;
        double stress[6];
        double principal[3];
    };
    const Case cases[] = {
        {6, {20, 20, 20, -10, -10, 0}, {20 + 10 * std::sqrt(2.0), 20, 20 - 10 * std::sqrt(2.0)}},
        {6, {T[0][0], T[1][1], T[2][2], T[0][1], T[1][2], T[2][0]}, {30, 5, -10}},
        {4, {60, -20, 40, 7}, {20 + 40 * std::sqrt(2.0), 20 - 40 * std::sqrt(2.0), 7}},
    };
    for (const Case& k : cases) {
        for (bool compression : {false, true}) {
            double held[6], out[3];
            for (int i = 0; i < 6; ++i) held[i] = compression ? -k.stress[i] : k.stress[i];
            computeShownPrincipalStresses(held, k.count, compression, out);
            std::sort(out, out + 3, [](double x, double y) { return x > y; });
            double want[3] = {k.principal[0], k.principal[1], k.principal[2]};
            std::sort(want, want + 3, [](double x, double y) { return x > y; });
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], want[i], 1e-9) << k.count << " " << compression << " " << i;
        }
    }
    // The rotated tensor carries all three shears.
    EXPECT_GT(std::min({std::fabs(T[0][1]), std::fabs(T[1][2]), std::fabs(T[2][0])}), 5.0);
}


// Critical-state soil mechanics (Wood 1990): the normal consolidation line lies lambda - kappa
// above the critical state line in v for Cam-clay and (lambda - kappa) ln 2 for the modified
// model; the state boundary surface meets the critical state line at q = M p and the normal
// consolidation line at q = 0.
TEST(YieldSurfaceNumbers, CamClayLinesAndStateBoundarySurface) {
    PropertySet set{};
    set.elementType = elementPlaneStrain;
    const double lambda = 0.2, kappa = 0.05, M = 1.2, ecs = 1.0;
    set.parameters.normalCompressionSlope[0] = lambda, set.parameters.swellingSlope[0] = kappa;
    set.parameters.criticalStateFriction[0] = M, set.parameters.criticalStateVoidRatio[0] = ecs;
    struct Case {
        int16_t model;
        double gap;    // N - Gamma
        double pcsOverP0;
    };
    for (const Case& c : {Case{materialCamClay, lambda - kappa, 1 / std::exp(1.0)},
                          Case{materialModifiedCamClay, (lambda - kappa) * std::log(2.0), 0.5}}) {
        SCOPED_TRACE(c.model);
        set.materialModel = c.model;
        CamClayLines lines;
        ASSERT_TRUE(camClayLinesOf(&set, &lines));
        for (double e : {0.6, 0.9, 1.3}) {
            const double v = 1 + e;
            EXPECT_NEAR(criticalStateMeanStress(lines, e), std::exp((1 + ecs - v) / lambda), 1e-12);
            EXPECT_NEAR(normalConsolidationMeanStress(lines, e), std::exp((1 + ecs + c.gap - v) / lambda), 1e-12);
        }
        for (double p : {5.0, 40.0, 300.0}) {
            const double eCs = ecs - lambda * std::log(p), eNc = ecs + c.gap - lambda * std::log(p);
            EXPECT_NEAR(stateBoundaryDeviator(lines, p, eCs), M * p, 1e-9 * p);
            EXPECT_NEAR(stateBoundaryDeviator(lines, p, eNc), 0.0, 1e-6 * p);
            // A point on its locus: p0 from the locus through it, its void ratio the analysis's
            // e_cs - kappa ln p - (lambda - kappa) ln pcs, and it lies on the boundary surface.
            for (double eta : {0.3, 1.0, 1.5}) {
                const double q = eta * p;
                double p0 = 0, e = 0;
                ASSERT_TRUE(camClayStateOfStress(lines, p, q, &p0, &e));
                EXPECT_NEAR(evaluateCamClayLocus(&set, p, p0), q, 1e-9 * q);
                EXPECT_NEAR(e, ecs - kappa * std::log(p) - (lambda - kappa) * std::log(c.pcsOverP0 * p0), 1e-12);
                EXPECT_NEAR(stateBoundaryDeviator(lines, p, e), q, 1e-9 * q);
            }
        }
        // The locus top: on the critical state line, the largest q of the locus.
        const double p0 = 100, top = computeCamClayCriticalDeviator(lines, p0);
        EXPECT_NEAR(top, M * c.pcsOverP0 * p0, 1e-9);
        for (double t = 0.01; t < 1; t += 0.01) EXPECT_LE(evaluateCamClayLocus(&set, t * p0, p0), top * (1 + 1e-12));
    }
    double p0, e;
    CamClayLines lines;
    ASSERT_TRUE(camClayLinesOf(&set, &lines));
    EXPECT_FALSE(camClayStateOfStress(lines, -1.0, 1.0, &p0, &e));
    set.materialModel = materialVonMises;
    EXPECT_FALSE(camClayLinesOf(&set, &lines));
}

TEST(YieldSurfaceNumbers, TheCriticalStateConeAndThePhiPlane) {
    // The cone's rim stands on q = M p, p0 along the hydrostatic axis; its apex is the origin.
    const double M = 1.2, p0 = 80;
    FailureFacetTable cone;
    buildCriticalStateConeFacets(M, p0, &cone);
    ASSERT_EQ(cone.vertices.size(), 21u);
    ASSERT_EQ(cone.facets.size(), 20u);
    ASSERT_EQ(cone.edges.size(), 20u);
    EXPECT_EQ(cone.vertices[20], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(cone.tip[20], 1);
    for (size_t i = 0; i < 20; ++i) {
        const auto& v = cone.vertices[i];
        double q = 0;
        const double p = computeMeanAndDeviator(std::array<double, 6>{v[0], v[1], v[2], 0, 0, 0}.data(), 6, &q);
        EXPECT_NEAR(p, -p0 / std::sqrt(3.0), 1e-9);
        EXPECT_NEAR(q, M * p0 / std::sqrt(3.0), 1e-9);
    }
    // The phi plane: principal stresses summing to the value, h from the axis, square.
    double corners[4][3];
    buildPhiPlaneCorners(-90, 25, corners);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i][0] + corners[i][1] + corners[i][2], -90, 1e-12);
        double d2 = 0, side2 = 0;
        for (int k = 0; k < 3; ++k) {
            d2 += (corners[i][k] + 30) * (corners[i][k] + 30);
            const double e = corners[i][k] - corners[(i + 1) % 4][k];
            side2 += e * e;
        }
        EXPECT_NEAR(std::sqrt(d2), 25, 1e-12);
        EXPECT_NEAR(std::sqrt(side2), 25 * std::sqrt(2.0), 1e-12);
    }
}

// ----------------------------------------------------------------------------
// In the running program.

class YieldSurfaceInFrame : public UniformStressPatchInView {
protected:
    void TearDown() override {
        if (yieldSurfaceWindow) closeYieldSurfaceWindow(0);
        analysisSettings.materialNonlinear = 0;
        UniformStressPatchInView::TearDown();
    }

    // A von Mises material of strength 100 on the solved patch, the window opened from the
    // menu and the patch clicked.
    void openAndPick() {
        ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        PropertySet* set = patchElements[0]->propertySet;
        analysisSettings.materialNonlinear = 1;
        set->materialModel = materialVonMises;
        set->parameters.yieldStress[0] = 100;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
        EXPECT_EQ(toolState[wordCurrentTool], toolMarkContour);
        pumpFor(60);
        saveScreenshot(yieldSurfaceWindow, "yield-surface-opened");
        const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
    }
};

TEST_F(YieldSurfaceInFrame, APlateRunIsRefusedWithItsNotice) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    const int16_t kept = analysisSettings.activeAnalysisKind;
    analysisSettings.activeAnalysisKind = elementPlate;
    AnsweredMessageBoxes boxes(answerOk);
    openYieldSurfaceWindow();
    analysisSettings.activeAnalysisKind = kept;
    EXPECT_EQ(yieldSurfaceWindow, nullptr);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text,
              "This function is available for plane strain, plane stress, axisymmetric or 3-D solid case only.");
}

TEST_F(YieldSurfaceInFrame, APickedPointShowsItsStressAgainstTheVonMisesLocus) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    // The patch's plane stress (50, -10, 40): p = 40 / 3, J2 = 2633.33, q = sqrt 7900.
    const YieldSurfaceView& v = yieldSurfaceView();
    EXPECT_NEAR(v.pointStress[0], 50, 1e-9);
    EXPECT_NEAR(v.pointStress[1], -10, 1e-9);
    EXPECT_NEAR(v.pointStress[2], 40, 1e-9);
    EXPECT_NEAR(v.pointMean, 40.0 / 3, 1e-9);
    EXPECT_NEAR(v.pointDeviator, std::sqrt(7900.0), 1e-9);

    // "Envelope Curve" chosen as a user does.
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-von-mises-locus");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-von-mises", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    // The frame: the p axis 50 above the bottom, from 55 to 70 short of the right edge; the
    // mean stress is tensile, so the q axis is at the left; q = 100 fills 0.8 of the height
    // or the mean stress 0.8 of the width, whichever is less.
    const int32_t xR = width - 70, y0 = height - 50;
    const double scale = 0.8 * std::min((xR - 55) / (40.0 / 3), (y0 - 10) / 100.0);
    const int32_t row = (int32_t)(y0 - 100 * scale);
    EXPECT_EQ(v.axisX, 55);
    EXPECT_EQ(v.axisY, y0);
    int black = 0;
    for (int32_t x = 60; x < xR; ++x)
        if ((pixels[(size_t)row * width + x] & 0xFFFFFF) == 0) ++black;
    EXPECT_GE(black, xR - 60 - 2) << "the locus row " << row;
    // Rows beside it stay white away from the axis and the texts.
    int aboveBlack = 0;
    for (int32_t x = 60; x < xR - 80; ++x)
        if ((pixels[(size_t)(row - 3) * width + x] & 0xFFFFFF) == 0) ++aboveBlack;
    EXPECT_EQ(aboveBlack, 0);
    // The red point at (p, q).
    const int32_t px = (int32_t)(55 + 40.0 / 3 * scale), py = (int32_t)(y0 - std::sqrt(7900.0) * scale);
    EXPECT_EQ(pixels[(size_t)py * width + px] & 0xFFFFFF, 0x0000FFu);

    // "Compression(+)" of a von Mises point turns only its family's sign and the stress.
    const uint8_t before[8] = {pickedStressPoint().materialCompressionPositive[0],
                               pickedStressPoint().materialCompressionPositive[1],
                               pickedStressPoint().materialCompressionPositive[2]};
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    EXPECT_EQ(pickedStressPoint().materialCompressionPositive[0], before[0] ^ 1);
    EXPECT_EQ(pickedStressPoint().materialCompressionPositive[1], before[1]);
    EXPECT_EQ(pickedStressPoint().materialCompressionPositive[2], before[2]);
    EXPECT_NEAR(v.pointStress[0], -50, 1e-9);
    EXPECT_NEAR(v.pointMean, -40.0 / 3, 1e-9);
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-compression-positive");
    // Mirrored: the mean stress now compressive puts the q axis at the right.
    EXPECT_EQ(v.axisX, xR);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 0; }, 3000));
}

// The yield surface plot: the von Mises cylinder seen down the hydrostatic axis, the
// point's ball at its projected pixel, the stress level written.
TEST_F(YieldSurfaceInFrame, TheYieldSurfacePlotShowsThePointInsideTheCylinder) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(yieldSurfaceView().plotKind, plotYieldSurface);
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-von-mises-cylinder");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cylinder", &width);
    ASSERT_GT(width, 0);
    // Down the hydrostatic axis the cylinder is a circle of radius sqrt(2/3) σY about the
    // plot's centre; the point (principal 70, -30, 0) lies at its deviatoric distance.
    const YieldSurfaceView& v = yieldSurfaceView();
    const double p = 40.0 / 3, d[3] = {70 - p, -30 - p, -p};
    const double* R = v.viewRotation;
    double screen[2];
    for (int k = 0; k < 2; ++k) screen[k] = d[0] * R[k] + d[1] * R[3 + k] + d[2] * R[6 + k];
    // The preset's six-digit decimals.
    EXPECT_NEAR(std::hypot(screen[0], screen[1]), std::sqrt(7900.0 * 2 / 3), 1e-5 * 72.6);
    // The ball is lit red where the plot finds the first step's ball.
    int red = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (isBallRed(pixels[i]) && probeIndexAtPoint((int32_t)(i % (size_t)width), (int32_t)(i / (size_t)width)) == 1) ++red;
    EXPECT_GT(red, 20) << "the stress ball";
}

// Where a glyph stands in the picture in one colour (every inked pixel within 3 of it):
// the upper left corners of its matches.
std::vector<PixelPoint> glyphMatches(const std::vector<uint32_t>& pixels, int32_t width, AxisGlyphTest test,
                                     int32_t glyph, const int rgb[3]) {
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    auto matchesAt = [&](int32_t left, int32_t top) {
        for (int32_t row = 0; row < axisGlyphRows; ++row)
            for (int32_t column = 0; column < axisGlyphColumns; ++column) {
                if (!test(glyph, row, column)) continue;
                const int32_t x = left + column, y = top + row;
                if (x < 0 || y < 0 || x >= width || y >= height) return false;
                const uint32_t c = pixels[(size_t)y * (size_t)width + (size_t)x];
                const int got[3] = {(int)(c & 255), (int)((c >> 8) & 255), (int)((c >> 16) & 255)};
                for (int i = 0; i < 3; ++i)
                    if (std::abs(got[i] - rgb[i]) > 3) return false;
            }
        return true;
    };
    std::vector<PixelPoint> found;
    for (int32_t top = -axisGlyphRows; top < height; ++top)
        for (int32_t left = -axisGlyphColumns; left < width; ++left)
            if (matchesAt(left, top)) found.push_back(PixelPoint{left, top});
    return found;
}

// The axes carry their letters beside their labelled ends in the axis's colour at the
// nearest depth cue (the base times 0.8: 204). "Compression(+)" turns the plot end over
// (the picture mirrored through its centre): each letter moves to the mirrored place and
// the minus mark, 16 pixels right of the letters on the side where the labelled ends are
// plotted negative, goes to the other state. The point's principal stresses are written in
// red from (width - 100) / 2 along the bottom: (70, -30, 0) of the stress (60, -20, 40),
// compression positive (30, -70, 0) of (-60, 20, -40).
TEST_F(YieldSurfaceInFrame, TheAxesCarryTheirGlyphsAndThePointItsCoordinates) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(pickedStressPoint().compressionPositive, 0);
    const int colours[3][3] = {{204, 0, 0}, {0, 204, 0}, {0, 0, 204}};
    struct Seen {
        PixelPoint letter[3];
        bool marked[3];
        int32_t width, height;
    };
    auto look = [&](const char* name, const char* coordinates, const bool* looked, Seen* seen) {
        pumpFor(60);
        saveScreenshot(yieldSurfaceWindow, name);
        int32_t width = 0;
        const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width);
        ASSERT_GT(width, 0);
        const int32_t height = (int32_t)(pixels.size() / (size_t)width);
        seen->width = width, seen->height = height;
        for (int32_t k = 0; k < 3; ++k) {
            if (!looked[k]) continue;
            const std::vector<PixelPoint> at = glyphMatches(pixels, width, principalAxisGlyphPixel, k, colours[k]);
            ASSERT_EQ(at.size(), 1u) << name << " axis " << k;
            const std::vector<PixelPoint> minus = glyphMatches(pixels, width, negativeAxisGlyphPixel, 0, colours[k]);
            seen->letter[k] = at[0];
            seen->marked[k] = std::any_of(minus.begin(), minus.end(),
                                          [&](PixelPoint m) { return m.x == at[0].x + 16 && m.y == at[0].y; });
        }
        // The red text: its columns in the rows 20 to 8 above the bottom.
        int32_t first = width, last = -1;
        for (int32_t y = height - 22; y < height - 6; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t c = pixels[(size_t)y * (size_t)width + (size_t)x];
                const int r = (int)(c & 255), g = (int)((c >> 8) & 255), b = (int)((c >> 16) & 255);
                if (r > 200 && g < 110 && std::abs(g - b) <= 12) first = std::min(first, x), last = std::max(last, x);
            }
        int32_t textWidth = 0, textHeight = 0;
        beginWindowDrawing(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), 0);
        selectFontBySizeCode(10);
        measureTextExtent(coordinates, &textWidth, &textHeight);
        endWindowDrawing();
        EXPECT_NEAR(first, (width - 100) / 2, 2) << name;
        EXPECT_NEAR(last - first + 1, textWidth, 3) << name;
    };
    Seen tension{}, compression{};
    const bool every[3] = {true, true, true};
    ASSERT_NO_FATAL_FAILURE(look("yield-surface-axis-glyphs", "(70,-30,0)", every, &tension));
    // A letter turned down onto the text's row is partly written over by it.
    bool clear[3];
    for (int32_t k = 0; k < 3; ++k) clear[k] = tension.height - tension.letter[k].y - 10 < tension.height - 30;
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCompressionCheck));
    ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().compressionPositive == 1; }, 3000));
    ASSERT_NO_FATAL_FAILURE(look("yield-surface-axis-glyphs-compression", "(30,-70,0)", clear, &compression));
    EXPECT_GE(clear[0] + clear[1] + clear[2], 2);
    for (int32_t k = 0; k < 3; ++k) {
        if (!clear[k]) continue;
        // The label point, 5 pixels in from the letter's corner, mirrored through the plot's
        // origin, which the fit put at the middle of the plot area (55 to width - 70).
        const PixelPoint a = tension.letter[k], b = compression.letter[k];
        EXPECT_NEAR(a.x + 5 + b.x + 5, 2 * ((55 + tension.width - 70) / 2), 2) << k;
        EXPECT_NEAR(a.y + 5 + b.y + 5, tension.height, 2) << k;
        EXPECT_NE(tension.marked[k], compression.marked[k]) << k;
        EXPECT_EQ(tension.marked[k], tension.marked[0]) << k;
    }
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCompressionCheck));
}

// The main view marks the picked point with its principal stress square: σ1 = 70 along
// 26.565° from x (tan 2θ = 80 / 60) in red, pointing out, σ2 = -30 across it in green,
// pointing in; closing the window takes the marker off.
TEST_F(YieldSurfaceInFrame, TheMainViewShowsThePickedPointsPrincipalStressSquare) {
    const std::vector<uint32_t> unmarked = windowColours(currentViewWindow, "yield-marker-before");
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    pumpFor(60);
    saveScreenshot(mainFrameWindow, "yield-surface-stress-square");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = windowColours(currentViewWindow, "yield-marker", &width);
    ASSERT_GT(width, 0);
    const double theta = 0.5 * std::atan2(80.0, 60.0);
    EXPECT_NEAR(theta * 180 / pi, 26.565051177, 1e-8);
    const double u[2] = {std::cos(theta), -std::sin(theta)}, w[2] = {-std::sin(theta), -std::cos(theta)};
    const int32_t cx = pickedStressPoint().screenPoint[0], cy = pickedStressPoint().screenPoint[1];
    auto colourNear = [&](double x, double y, uint32_t colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t px = (int32_t)std::lround(x) + dx, py = (int32_t)std::lround(y) + dy;
                if ((pixels[(size_t)py * width + px] & 0xFFFFFF) == colour) return true;
            }
        return false;
    };
    const double half = yieldSurfaceView().stressCubeSize * 0.5;
    for (double side : {1.0, -1.0})
        for (double along : {4.0, 8.0, 11.0}) {
            const double d = side * (half + along);
            EXPECT_TRUE(colourNear(cx + d * u[0], cy + d * u[1], 0x0000FFu)) << "σ1 shaft " << d;
            EXPECT_TRUE(colourNear(cx + d * w[0], cy + d * w[1], 0x008000u)) << "σ2 shaft " << d;
        }
    // The square's corner in black.
    EXPECT_TRUE(colourNear(cx + half * (u[0] + w[0]), cy + half * (u[1] + w[1]), 0x000000u));
    closeYieldSurfaceWindow(0);
    pumpFor(60);
    const std::vector<uint32_t> after = windowColours(currentViewWindow, "yield-marker-after");
    EXPECT_EQ(after, unmarked) << "the marker is taken off with the window";
}

// Each plot kind keeps its own view: the yield surface's view turned half round, the
// envelope curve chosen and the yield surface again, the turned view is back.
TEST_F(YieldSurfaceInFrame, APlotKindSwitchedAndBackRestoresItsView) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(yieldSurfaceView().plotKind, plotYieldSurface);
    // The preset looks down the hydrostatic axis: its third column is (1, 1, 1) / sqrt 3.
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(yieldSurfaceView().viewRotation[3 * r + 2], 1 / std::sqrt(3.0), 1e-6);
    flipYieldSurfaceView();
    double turned[9];
    std::copy(yieldSurfaceView().viewRotation, yieldSurfaceView().viewRotation + 9, turned);
    // A half turn about the vertical screen axis: the first and third of each row change sign.
    EXPECT_NEAR(turned[0], -0.707107, 1e-5);
    EXPECT_NEAR(turned[2], -0.57735, 1e-5);
    EXPECT_NEAR(turned[4], 0.816497, 1e-5);
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    for (int k = 0; k < 9; ++k) EXPECT_EQ(yieldSurfaceView().viewRotation[k], turned[k]) << k;
    saveScreenshot(yieldSurfaceWindow, "yield-surface-kind-restored");
    // The fit and the zoom come back with it; the trackbar shows the zoom.
    ASSERT_TRUE(yieldSurfaceView().fitValid);
    const double scale = yieldSurfaceView().fitScale;
    const double origin[2] = {yieldSurfaceView().plotOrigin[0], yieldSurfaceView().plotOrigin[1]};
    setTrackbarPosition(getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar), 12000);
    yieldSurfaceView().imageScale = 8.0;
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    EXPECT_EQ(yieldSurfaceView().imageScale, 1.0) << "a kind never shown starts unzoomed";
    EXPECT_EQ(getTrackbarPosition(getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar)), 6000);
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    EXPECT_EQ(yieldSurfaceView().imageScale, 8.0);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar)), 12000);
    EXPECT_EQ(yieldSurfaceView().fitScale, scale);
    EXPECT_EQ(yieldSurfaceView().plotOrigin[0], origin[0]);
    EXPECT_EQ(yieldSurfaceView().plotOrigin[1], origin[1]);
}

TEST_F(YieldSurfaceInFrame, TheTrackbarScalesByItsEndsAndTheStepBoxRefusesZero) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    WindowRef trackbar = getDialogItem(yieldSurfaceWindow, yieldScaleTrackbar);
    EXPECT_EQ(getTrackbarPosition(trackbar), 6000);
    EXPECT_EQ(yieldSurfaceView().imageScale, 1.0);
    // Dragged past an end the thumb stops there.
    dragTrackbarThumbPastItsEnd(trackbar, +1);
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().imageScale > 7; }, 3000));
    EXPECT_DOUBLE_EQ(yieldSurfaceView().imageScale, 8.0);
    EXPECT_EQ(getTrackbarPosition(trackbar), 12000);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-scale-8");
    dragTrackbarThumbPastItsEnd(trackbar, -1);
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().imageScale < 0.2; }, 3000));
    EXPECT_DOUBLE_EQ(yieldSurfaceView().imageScale, 0.125);
    // Back to 1: the thumb at 6000.
    setImageScaleTrackbar(1.0);
    EXPECT_EQ(getTrackbarPosition(trackbar), 6000);
    // Keys alone, without a mouse button down, leave the scale.
    focusDialogItem(yieldSurfaceWindow, yieldScaleTrackbar);
    simulateKeyIn(trackbar, 0x23);   // End
    pumpFor(60);
    EXPECT_DOUBLE_EQ(yieldSurfaceView().imageScale, 0.125);

    // A step number below 1 gives the notice, and the first step is shown again. A run of one
    // step hides the box; it is shown here to reach its check by the keys.
    showDialogItem(yieldSurfaceWindow, yieldStepField);
    static AnsweredMessageBoxes* answered;
    AnsweredMessageBoxes boxes(answerOk);
    answered = &boxes;
    ASSERT_TRUE(replaceDialogFieldText(yieldSurfaceWindow, yieldStepField, "0"));
    ASSERT_TRUE(pumpUntil([] { return !answered->boxes().empty(); }, 3000));
    EXPECT_EQ(boxes.boxes().back().text, "Time step should be greater than 0!");
    int32_t shown = 0;
    EXPECT_TRUE(getDialogItemInt(yieldSurfaceWindow, yieldStepField, &shown));
    EXPECT_EQ(shown, 1);
}

// The "Data probe" switch hides every tip as it goes on, and remembers its state for the
// next opening.
TEST_F(YieldSurfaceInFrame, TheDataProbeSwitchIsKeptForTheNextOpening) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    EXPECT_EQ(yieldSurfaceView().dataProbe, 0);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    EXPECT_TRUE(isCheckBoxChecked(yieldSurfaceWindow, yieldDataProbeCheck));
    closeYieldSurfaceWindow(0);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
    EXPECT_TRUE(isCheckBoxChecked(yieldSurfaceWindow, yieldDataProbeCheck));
    EXPECT_EQ(pickedStressPoint().element, nullptr) << "no point picked on a new opening";
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
}

// The pointer over a pixel of the plot canvas.
void moveOverCanvas(int32_t x, int32_t y) {
    PixelRect window, canvas;
    getClientRectOnScreen(yieldSurfaceWindow, &window);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &canvas);
    ASSERT_TRUE(simulateMouseMove(yieldSurfaceWindow, canvas.left - window.left + x, canvas.top - window.top + y));
}

// The centre of the first step's ball on the canvas: its red pixels where the plot finds it.
bool ballCentre(int32_t* x, int32_t* y) {
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-probe-ball", &width);
    long sx = 0, sy = 0, n = 0;
    for (size_t i = 0; width > 0 && i < pixels.size(); ++i) {
        const int32_t px = (int32_t)(i % (size_t)width), py = (int32_t)(i / (size_t)width);
        if (isBallRed(pixels[i]) && probeIndexAtPoint(px, py) == 1) sx += px, sy += py, ++n;
    }
    if (n < 10) return false;
    *x = (int32_t)(sx / n), *y = (int32_t)(sy / n);
    return true;
}

// With "Data probe" on, the ball of the shown step tips its step, stresses and stress
// level; off, nothing shows.
TEST_F(YieldSurfaceInFrame, TheStressBallTipsItsStepStressesAndStressLevel) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_EQ(yieldSurfaceView().plotKind, plotYieldSurface);
    pumpFor(60);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ballCentre(&x, &y));
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas(x, y));
    pumpFor(200);
    EXPECT_EQ(yieldSurfaceProbeTip().window, nullptr) << "no tip while \"Data probe\" is off";
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas(3, 3));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    pumpFor(60);
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas(x, y));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-ball-tip");
    const PlotProbeTip& tip = yieldSurfaceProbeTip();
    ASSERT_NE(tip.window, nullptr);
    EXPECT_STREQ(tip.title, "Step No.=1");
    // σ = (50, -10, 40): principal 70 and -30; von Mises' stress level q / σY.
    EXPECT_STREQ(tip.lines[0], "sx =        50   s1 =        70");
    EXPECT_STREQ(tip.lines[1], "sy =       -10   s2 =       -30");
    EXPECT_NEAR(yieldSurfaceView().probeStressLevel, std::sqrt(7900.0) / 100, 1e-9);
    EXPECT_STREQ(tip.lines[2], "sxy=        40   f  =    0.8888");
    // Off the plot's items the tip goes.
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas(3, 3));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == -1; }, 3000));
    EXPECT_EQ(yieldSurfaceProbeTip().window, nullptr);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
}

// A pixel of a Mohr-Coulomb cone tips the principal stresses of its surface point, which
// satisfy the criterion.
TEST_F(YieldSurfaceInFrame, ASurfacePixelTipsAPointOnTheMohrCoulombSurface) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    const double c = 12, phi = pi / 6;
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = c;
    set->parameters.frictionAngle[0] = 30;
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-mohr-coulomb");
    PixelRect area;
    getClientRect(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &area);
    // Surface pixels well inside the surface's picture, a few of them across the plot.
    std::vector<std::array<int32_t, 2>> picked;
    for (int32_t y = 10; y < area.bottom - 10 && picked.size() < 3; y += 37)
        for (int32_t x = 10; x < area.right - 10 && picked.size() < 3; x += 41) {
            bool all = true;
            for (int32_t d = -3; d <= 3 && all; ++d) all = probeIndexAtPoint(x + d, y) >= 20000 && probeIndexAtPoint(x, y + d) >= 20000;
            if (all) picked.push_back({x, y});
        }
    ASSERT_FALSE(picked.empty());
    for (const auto& at : picked) {
        ASSERT_NO_FATAL_FAILURE(moveOverCanvas(at[0], at[1]));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex >= 20000; }, 3000));
        pumpFor(30);
        const PlotProbeTip& tip = yieldSurfaceProbeTip();
        ASSERT_NE(tip.window, nullptr);
        EXPECT_EQ(std::string(tip.lines[0]).substr(0, 4), "s1 =");
        std::array<double, 3> s = {yieldSurfaceView().probePrincipal[0], yieldSurfaceView().probePrincipal[1],
                                   yieldSurfaceView().probePrincipal[2]};
        std::sort(s.begin(), s.end());
        const double s1 = s[2], s3 = s[0];
        // (σ1 - σ3) + (σ1 + σ3) sin φ = 2 c cos φ, to the facets' chord of the surface.
        EXPECT_NEAR((s1 - s3) + (s1 + s3) * std::sin(phi), 2 * c * std::cos(phi), 3e-3 * (s1 - s3))
            << at[0] << "," << at[1];
        ASSERT_NO_FATAL_FAILURE(moveOverCanvas(2, 2));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == -1; }, 3000));
    }
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
}

// The Mohr-Coulomb pyramid is drawn from its six flat facets: where a facet is the nearest
// surface (the probe's point there lies in the facet's plane), the picture has one colour,
// and the facets turned differently to the light differ; the apex and the base corners stand
// where the closed form puts them.
TEST_F(YieldSurfaceInFrame, TheMohrCoulombPyramidIsDrawnFromItsSixFlatFacets) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    // The analysis's φ: 30 degrees at 0.017453292 each.
    const double c = 12, phi = 30 * 0.017453292;
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = c;
    set->parameters.frictionAngle[0] = 30;
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-mohr-coulomb-facets");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-mc-facets", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    const FailureFacetTable& t = drawnFailureFacets();
    ASSERT_EQ(t.vertices.size(), 7u);
    ASSERT_EQ(t.facets.size(), 6u);
    // The apex at c cot φ on every principal axis.
    for (double s : t.vertices[6]) EXPECT_NEAR(s, c / std::tan(phi), 1e-9 * c);
    std::set<uint32_t> facetColours;
    int facetsSeen = 0;
    for (const auto& f : t.facets) {
        double px[3], py[3];
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(plotPointPixel(t.vertices[(size_t)f[(size_t)k]].data(), &px[k], &py[k]));
        // The facet's plane through its corners.
        const auto& A = t.vertices[(size_t)f[0]];
        const auto& B = t.vertices[(size_t)f[1]];
        const auto& C = t.vertices[(size_t)f[2]];
        const double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, v[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        std::set<uint32_t> colours;
        int onPlane = 0;
        const double weights[5][3] = {{1 / 3.0, 1 / 3.0, 1 / 3.0}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}, {0.4, 0.4, 0.2}};
        for (const auto& w : weights) {
            const int32_t x = (int32_t)std::lround(w[0] * px[0] + w[1] * px[1] + w[2] * px[2]);
            const int32_t y = (int32_t)std::lround(w[0] * py[0] + w[1] * py[1] + w[2] * py[2]);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            double s[3];
            if (!surfacePointAtPixel(x, y, s)) continue;
            const double distance = ((s[0] - A[0]) * n[0] + (s[1] - A[1]) * n[1] + (s[2] - A[2]) * n[2]) / length;
            if (std::fabs(distance) > 0.02 * c) continue;
            ++onPlane;
            colours.insert(pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF);
        }
        if (onPlane < 3) continue;
        ++facetsSeen;
        EXPECT_EQ(colours.size(), 1u) << "one flat shade over facet " << f[0];
        facetColours.insert(*colours.begin());
    }
    // Seen down the hydrostatic axis all six show, equally turned to the view.
    EXPECT_EQ(facetsSeen, 6);
    EXPECT_EQ(facetColours.count(0xFFFFFF), 0u);
    // The picture ends at the base hexagon's corners: 4 pixels inside a corner (toward the
    // apex's pixel, 3 to one side) is surface, 4 outside is not.
    double ax, ay;
    ASSERT_TRUE(plotPointPixel(t.vertices[6].data(), &ax, &ay));
    const uint32_t surface = pixels[(size_t)std::lround(ay) * (size_t)width + (size_t)std::lround(ax)] & 0xFFFFFF;
    EXPECT_EQ(facetColours.count(surface), 1u);
    for (size_t i = 0; i < 6; ++i) {
        double x, y;
        ASSERT_TRUE(plotPointPixel(t.vertices[i].data(), &x, &y));
        const double d = std::hypot(x - ax, y - ay), ux = (x - ax) / d, uy = (y - ay) / d;
        auto at = [&](double along, double across) {
            const double px = x + along * ux - across * uy, py = y + along * uy + across * ux;
            return pixels[(size_t)std::lround(py) * (size_t)width + (size_t)std::lround(px)] & 0xFFFFFF;
        };
        // An axis may run through a corner: one side of it is enough inside.
        EXPECT_TRUE(at(-4, 3) == surface || at(-4, -3) == surface) << "inside corner " << i;
        EXPECT_NE(at(4, 0), surface) << "outside corner " << i;
    }
}

// A Hoek-Brown material shows its horn of 150 facets: seen down the axis its grey picture
// covers the apex and ends at the last ring's corners.
TEST_F(YieldSurfaceInFrame, TheHoekBrownHornIsDrawnFromItsFacets) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    set->materialModel = materialHoekBrown;
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-hoek-brown-horn");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-hb-horn", &width);
    ASSERT_GT(width, 0);
    const FailureFacetTable& t = drawnFailureFacets();
    ASSERT_EQ(t.facets.size(), 150u);
    ASSERT_EQ(t.vertices.size(), 79u);
    // The pixel a part of the way from a point toward (towardX, towardY), moved sideways.
    auto colour = [&](const double* principal, double towardX = 0, double towardY = 0, double part = 0, double side = 0) {
        double x, y;
        EXPECT_TRUE(plotPointPixel(principal, &x, &y));
        const double d = std::max(std::hypot(towardX - x, towardY - y), 1e-9);
        const double ux = (towardX - x) / d, uy = (towardY - y) / d;
        x += part * (towardX - x) - side * uy, y += part * (towardY - y) + side * ux;
        return pixels[(size_t)std::lround(y) * (size_t)width + (size_t)std::lround(x)] & 0xFFFFFF;
    };
    double ax, ay;
    ASSERT_TRUE(plotPointPixel(t.vertices[0].data(), &ax, &ay));
    EXPECT_NE(colour(t.vertices[0].data()), 0xFFFFFFu) << "the apex";
    // The surface is lit grey; the axes through the corners are coloured.
    auto grey = [](uint32_t c) {
        const int r = (int)(c & 255), g = (int)((c >> 8) & 255), b = (int)((c >> 16) & 255);
        return r == g && g == b && r < 255;
    };
    // Every corner of the last ring: 10 % of the way in is surface, 5 % beyond is not (3 pixels
    // to either side of the axis through the corner).
    for (size_t i = 73; i < 79; ++i) {
        const double* corner = t.vertices[i].data();
        EXPECT_TRUE(grey(colour(corner, ax, ay, 0.1, 3)) || grey(colour(corner, ax, ay, 0.1, -3))) << i;
        EXPECT_FALSE(grey(colour(corner, ax, ay, -0.05, 3)) || grey(colour(corner, ax, ay, -0.05, -3))) << i;
    }
}

// Dragging the yield-surface plot: in the rotate mode the right button pans it, the
// picture and its origin following the pointer pixel for pixel, and the left button turns
// it by the arcball from the plot's origin, back to the view it had when the pointer comes
// back to where the turn began.
TEST_F(YieldSurfaceInFrame, DraggingThePlotPansItWithTheRightButtonAndTurnsItWithTheLeft) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    const YieldSurfaceView& v = yieldSurfaceView();
    ASSERT_EQ(v.dragMode, 1);
    WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas);
    auto ballCentre = [&](double* x, double* y) {
        double sx = 0, sy = 0, n = 0;
        PixelRect area;
        getClientRect(canvas, &area);
        for (int32_t py = 0; py < area.bottom; ++py)
            for (int32_t px = 0; px < area.right; ++px)
                if (probeIndexAtPoint(px, py) == v.stepIndex + 1) sx += px, sy += py, ++n;
        *x = n > 0 ? sx / n : -1, *y = n > 0 ? sy / n : -1;
        return n;
    };
    double bx0, by0;
    ASSERT_GT(ballCentre(&bx0, &by0), 10);
    // With "Data probe" on the ball tips its step when hovered, and not while a button is held.
    if (!v.dataProbe) {
        ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    }
    ASSERT_TRUE(simulateMouseMove(canvas, (int32_t)std::lround(bx0), (int32_t)std::lround(by0)));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == yieldSurfaceView().stepIndex + 1; }, 3000));
    const double ox = v.plotOrigin[0], oy = v.plotOrigin[1];
    std::array<double, 9> start;
    std::copy(v.viewRotation, v.viewRotation + 9, start.begin());
    // The right button pans by (30, 20).
    const int32_t x0 = (int32_t)ox + 10, y0 = (int32_t)oy + 10;
    ASSERT_TRUE(simulateMousePress(canvas, x0, y0, simulatedRight));
    pumpFor(20);
    ASSERT_EQ(v.plotDrag, yieldDragPan);
    ASSERT_TRUE(simulateMouseMove(canvas, x0 + 30, y0 + 20, simulatedRight));
    EXPECT_EQ(v.probeIndex, -1) << "the tip goes with the press";
    EXPECT_EQ(yieldSurfaceProbeTip().window, nullptr);
    static double wanted[2];
    wanted[0] = ox + 30, wanted[1] = oy + 20;
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotOrigin[0] == wanted[0] && yieldSurfaceView().plotOrigin[1] == wanted[1]; }, 3000));
    ASSERT_TRUE(simulateMouseRelease(canvas, x0 + 30, y0 + 20, simulatedRight));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotDrag == yieldDragNone; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-panned");
    double bx1, by1;
    ASSERT_GT(ballCentre(&bx1, &by1), 10);
    EXPECT_NEAR(bx1 - bx0, 30, 1.0);
    EXPECT_NEAR(by1 - by0, 20, 1.0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(v.viewRotation[k], start[(size_t)k]) << "a pan turns nothing";
    // The left button turns: 40 pixels across from the new origin, the view turned and still a
    // rotation (to the six digits of the preset view it started from).
    const int32_t cx = (int32_t)v.plotOrigin[0], cy = (int32_t)v.plotOrigin[1];
    ASSERT_TRUE(simulateMousePress(canvas, cx, cy, simulatedLeft));
    pumpFor(20);
    ASSERT_EQ(v.plotDrag, yieldDragRotate);
    ASSERT_TRUE(simulateMouseMove(canvas, cx + 40, cy, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().presetViewActive == 0; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-turned");
    double change = 0;
    for (int k = 0; k < 9; ++k) change += std::fabs(v.viewRotation[k] - start[(size_t)k]);
    EXPECT_GT(change, 0.1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += v.viewRotation[3 * r + k] * v.viewRotation[3 * c + k];
            EXPECT_NEAR(dot, r == c ? 1.0 : 0.0, 1e-5) << r << c;
        }
    ASSERT_TRUE(simulateMouseMove(canvas, cx, cy, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(canvas, cx, cy, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotDrag == yieldDragNone; }, 3000));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v.viewRotation[k], start[(size_t)k], 1e-9) << "back where it began";
}

// The tool bar over the plot: "Pan" makes the left button pan and says so, "Rotate" back;
// the preset view, asked again, is flipped (its first and third columns reversed); the
// axis view looks along σ3 with σ1 and σ2 across. Each button tips its own text.
TEST_F(YieldSurfaceInFrame, TheToolBarSetsTheDragModeAndTheViews) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    const YieldSurfaceView& v = yieldSurfaceView();
    WindowRef bar = v.toolBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(isWindowVisible(bar));
    saveScreenshot(yieldSurfaceWindow, "yield-surface-tool-bar");
    // The bar lies over neither the plot nor the drag hint.
    PixelRect barRect, canvasRect, hintRect;
    getClientRectOnScreen(bar, &barRect);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &canvasRect);
    getClientRectOnScreen(getDialogItem(yieldSurfaceWindow, yieldDragHint), &hintRect);
    EXPECT_LE(barRect.bottom, canvasRect.top);
    EXPECT_GE(barRect.left, hintRect.right);
    const struct { int16_t button; const char* tip; } tips[] = {
        {yieldRotateButton, "Rotate yield surface image"}, {yieldPanButton, "Pan yield surface image"},
        {yieldPresetViewButton, "Reset yield surface image"}, {yieldAxisViewButton, "Reset to sigma 1 & 2 plane"}};
    for (const auto& t : tips) {
        char text[80] = "";
        ASSERT_TRUE(requestToolTipText(bar, t.button, text, sizeof text)) << t.button;
        EXPECT_STREQ(text, t.tip);
    }
    EXPECT_TRUE(isToolBarButtonChecked(bar, yieldRotateButton));
    EXPECT_FALSE(isToolBarButtonChecked(bar, yieldPanButton));
    auto click = [&](int16_t button) {
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(30);
    };
    ASSERT_NO_FATAL_FAILURE(click(yieldPanButton));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dragMode == 0; }, 3000));
    EXPECT_TRUE(isToolBarButtonChecked(bar, yieldPanButton));
    EXPECT_FALSE(isToolBarButtonChecked(bar, yieldRotateButton));
    char hint[dialogTextCapacity] = "";
    ASSERT_TRUE(getDialogItemText(yieldSurfaceWindow, yieldDragHint, hint));
    EXPECT_STREQ(hint, "Drag the image to pan.");
    // In the pan mode the left button pans.
    WindowRef canvas = getDialogItem(yieldSurfaceWindow, yieldPlotCanvas);
    const int32_t x0 = (int32_t)v.plotOrigin[0], y0 = (int32_t)v.plotOrigin[1];
    ASSERT_TRUE(simulateMousePress(canvas, x0, y0, simulatedLeft));
    pumpFor(20);
    EXPECT_EQ(v.plotDrag, yieldDragPan);
    ASSERT_TRUE(simulateMouseRelease(canvas, x0, y0, simulatedLeft));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotDrag == yieldDragNone; }, 3000));
    ASSERT_NO_FATAL_FAILURE(click(yieldRotateButton));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dragMode == 1; }, 3000));
    ASSERT_TRUE(getDialogItemText(yieldSurfaceWindow, yieldDragHint, hint));
    EXPECT_STREQ(hint, "Drag the image to rotate.");

    // The preset view: the plot frame's rows as the rotation, each made of unit length from
    // six digits.
    std::array<double, 9> preset;
    for (int k = 0; k < 9; ++k) preset[(size_t)k] = failurePlotFrame[k];
    ASSERT_NO_FATAL_FAILURE(click(yieldAxisViewButton));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().axisViewActive == 1; }, 3000));
    EXPECT_EQ(v.presetViewActive, 0);
    // Tension positive the axis view is minus the identity.
    const double axis[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v.viewRotation[k], axis[k], 1e-12) << k;
    ASSERT_NO_FATAL_FAILURE(click(yieldPresetViewButton));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().presetViewActive == 1; }, 3000));
    EXPECT_EQ(v.axisViewActive, 0);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v.viewRotation[k], preset[(size_t)k], 1e-6) << k;
    pumpFor(30);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-preset-view");
    ASSERT_NO_FATAL_FAILURE(click(yieldPresetViewButton));
    ASSERT_TRUE(pumpUntil([] { return std::fabs(yieldSurfaceView().viewRotation[0] + failurePlotFrame[0]) < 1e-6; }, 3000));
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(v.viewRotation[k], (k % 3 == 1 ? 1 : -1) * preset[(size_t)k], 1e-6) << "flipped " << k;
    EXPECT_FALSE(isToolBarButtonChecked(bar, yieldPresetViewButton));
}

// The "?" beside "Data probe" explains "Multi-step images" in a dialog of its own; its
// O.K. leaves the window open as it was.
TEST_F(YieldSurfaceInFrame, TheQuestionButtonExplainsMultiStepImages) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    static uint16_t shown;
    static std::string text;
    shown = 0, text.clear();
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        shown = number;
        char buffer[dialogTextCapacity] = "";
        getDialogItemText(dialog, 2, buffer);
        text = buffer;
        saveScreenshot(dialog, "yield-surface-multi-step-help");
        clickDialogItem(dialog, itemOk);
    });
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepHelpButton));
    const bool answered = pumpUntil([] { return shown != 0; }, 5000);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(shown, 186);
    EXPECT_EQ(text.rfind("\"Multi-step images\" draws the stress of every step", 0), 0u) << text;
    pumpFor(30);
    EXPECT_NE(yieldSurfaceWindow, nullptr);
    EXPECT_NEAR(yieldSurfaceView().pointStress[0], 50, 1e-9);
}

// An extended Hoek-Brown material (law 12) fails on the generalised envelope of the plain
// one: its yield surface and its envelope curve are the plain model's pictures pixel for
// pixel, and far from a blank plot (a material without a yield function).
TEST_F(YieldSurfaceInFrame, TheExtendedHoekBrownMaterialDrawsItsSurfaceAndLoci) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    set->parameters.geologicalStrengthIndex[0] = 50;
    set->parameters.intactRockConstant[0] = 10;
    set->parameters.rockDisturbance[0] = 0;
    set->parameters.rockCompressiveStrength[0] = 100;
    struct Kind {
        const char* entry;
        int16_t plotKind;
    };
    const Kind kinds[] = {{"Envelope Curve", plotEnvelopeCurve}, {"Yield Surface", plotYieldSurface}};
    for (const Kind& kind : kinds) {
        ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, kind.entry));
        static int16_t wanted;
        wanted = kind.plotKind;
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == wanted; }, 3000));
        auto picture = [&](int16_t model, const char* name) {
            set->materialModel = model;
            redrawYieldSurfaceWindow();
            pumpFor(60);
            saveScreenshot(yieldSurfaceWindow, name);
            int32_t width = 0;
            return dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width);
        };
        const bool surface = kind.plotKind == plotYieldSurface;
        const std::vector<uint32_t> none = picture(materialLinearElastic, "yield-no-yield-function");
        const std::vector<uint32_t> plain = picture(materialHoekBrown, "yield-hoek-brown-plain");
        const std::vector<uint32_t> extended =
            picture(materialHoekBrownExtended, surface ? "yield-surface-hoek-brown-extended" : "yield-locus-hoek-brown-extended");
        ASSERT_EQ(none.size(), extended.size());
        ASSERT_FALSE(extended.empty());
        if (surface) EXPECT_EQ(drawnFailureFacets().facets.size(), 150u);
        size_t differing = 0;
        for (size_t i = 0; i < none.size(); ++i) differing += (none[i] & 0xFFFFFF) != (extended[i] & 0xFFFFFF);
        // The horn fills a good part of the plot; the meridians are two long polylines.
        EXPECT_GT(differing, surface ? 5000u : 300u) << kind.entry;
        EXPECT_EQ(extended, plain) << kind.entry;
    }
}

// "Plane clipping" cuts the Mohr-Coulomb cone at the hydrostatic plane through the origin:
// no surface point with a tensile mean stress is left; "Phi plane" with a value typed adds
// its square where the principal stresses sum to it.
// The patch's stress in compression (-50, 10, -40), so that the cone reaches past the plane.
class YieldSurfaceCompressedInFrame : public YieldSurfaceInFrame {
protected:
    YieldSurfaceCompressedInFrame() { loadSign = -1.0; }
};

TEST_F(YieldSurfaceCompressedInFrame, PlaneClippingAndThePhiPlane) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = 12;
    set->parameters.frictionAngle[0] = 30;
    // Seen along σ3 (a turned view), so that the cone's sides face the viewer.
    applyAxisYieldSurfaceView();
    redrawYieldSurfaceWindow();
    pumpFor(60);
    PixelRect area;
    getClientRect(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), &area);
    auto means = [&](double* highest, int* count) {
        *highest = -1e300, *count = 0;
        for (int32_t y = 0; y < area.bottom; ++y)
            for (int32_t x = 0; x < area.right; ++x) {
                double s[3];
                if (!surfacePointAtPixel(x, y, s)) continue;
                *highest = std::max(*highest, (s[0] + s[1] + s[2]) / 3), ++*count;
            }
    };
    double highest = 0;
    int count = 0;
    means(&highest, &count);
    ASSERT_GT(count, 200);
    // The apex lies at c cot φ = 20.8 in tension.
    EXPECT_GT(highest, 5.0);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-unclipped");
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPlaneClippingCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().planeClipping == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-clipped");
    means(&highest, &count);
    ASSERT_GT(count, 100);
    EXPECT_LE(highest, 1e-6 * 20.8);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPlaneClippingCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().planeClipping == 0; }, 3000));

    // The phi plane's colour (127, 255, 255) at its shade: none before, some after.
    auto cyan = [&](const char* name) {
        int32_t width = 0;
        int n = 0;
        for (uint32_t c : dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width)) {
            const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
            if (g > 40 && b == g && std::abs(2 * r - g) <= 3) ++n;
        }
        return n;
    };
    EXPECT_EQ(cyan("yield-no-phi-plane"), 0);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPhiPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showPhiPlane == 1; }, 3000));
    ASSERT_TRUE(typeIntoDialogItem(yieldSurfaceWindow, yieldPhiPlaneField, "-90"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().phiPlaneValue == -90; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-phi-plane");
    EXPECT_GT(cyan("yield-phi-plane"), 100);
    // Transparent, the plane turns its light green (223, 255, 223) over what lies behind.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldTransparencyCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().transparencyRendering == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-phi-plane-transparent");
    EXPECT_EQ(cyan("yield-phi-plane-transparent"), 0);
    {
        int32_t width = 0;
        int green = 0;
        for (uint32_t c : dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-phi-plane-green", &width)) {
            const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
            if (g > r + 5 && std::abs(r - b) <= 1) ++green;
        }
        EXPECT_GT(green, 100);
    }
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldTransparencyCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().transparencyRendering == 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPhiPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showPhiPlane == 0; }, 3000));
}

// The phi plane of a Mohr-Coulomb pyramid (c 12, φ 30°) typed past the pyramid's base: its
// half size is held at 1.5 times the base's compression corner k 2 sqrt 6 c cos φ / (3 - sin φ),
// so its corners stand where the plot projects them (4 px inside is plane, 4 outside is
// not); the plane keeps one shade in the preset view and seen along σ3.
TEST_F(YieldSurfaceCompressedInFrame, ThePhiPlanePastAPyramidsBaseKeepsTheBasesSizeAndOneShade) {
    ASSERT_NO_FATAL_FAILURE(openAndPick());
    PropertySet* set = patchElements[0]->propertySet;
    const double c = 12, phi = 30 * 0.017453292, root3 = std::sqrt(3.0);
    set->materialModel = materialMohrCoulomb;
    set->parameters.yieldStress[0] = c;
    set->parameters.frictionAngle[0] = 30;
    // Fitted to the pyramid, then zoomed out so that the whole plane shows.
    redrawYieldSurfaceWindow();
    pumpFor(60);
    yieldSurfaceView().imageScale = 0.5;
    setImageScaleTrackbar(0.5);
    redrawYieldSurfaceWindow();
    pumpFor(60);
    const FailureFacetTable& t = drawnFailureFacets();
    ASSERT_EQ(t.vertices.size(), 7u);
    const double zL = (t.vertices[0][0] + t.vertices[0][1] + t.vertices[0][2]) / root3, za = root3 * c / std::tan(phi);
    ASSERT_LT(zL, 0.0);
    const double rc = (zL - za) / -za * 2 * std::sqrt(6.0) * c * std::cos(phi) / (3 - std::sin(phi));
    const double sum = std::round(1.3 * root3 * zL), h = 1.5 * rc;
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPhiPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showPhiPlane == 1; }, 3000));
    char typed[32];
    std::snprintf(typed, sizeof typed, "%.0f", sum);
    static double wanted;
    wanted = sum;
    ASSERT_TRUE(typeIntoDialogItem(yieldSurfaceWindow, yieldPhiPlaneField, typed));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().phiPlaneValue == wanted; }, 3000));
    auto isCyan = [](uint32_t c) {
        const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
        return g > 40 && b == g && std::abs(2 * r - g) <= 3;
    };
    double corners[4][3];
    buildPhiPlaneCorners(sum, h, corners);
    const double centre[3] = {sum / 3, sum / 3, sum / 3};
    // The shades of the plane 4 px inside its corners; a corner 4 px outside is not plane.
    auto cornerShades = [&](const char* name, bool outside) {
        pumpFor(60);
        saveScreenshot(yieldSurfaceWindow, name);
        int32_t width = 0;
        const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width);
        const int32_t height = width > 0 ? (int32_t)(pixels.size() / (size_t)width) : 0;
        std::set<uint32_t> shades;
        double cx, cy;
        if (!plotPointPixel(centre, &cx, &cy)) return shades;
        for (const auto& corner : corners) {
            double x, y;
            EXPECT_TRUE(plotPointPixel(corner, &x, &y));
            const double d = std::hypot(x - cx, y - cy), ux = (x - cx) / d, uy = (y - cy) / d;
            auto at = [&](double along) {
                const int32_t px = (int32_t)std::lround(x + along * ux), py = (int32_t)std::lround(y + along * uy);
                EXPECT_TRUE(px >= 0 && py >= 0 && px < width && py < height) << "a corner in the picture";
                return px >= 0 && py >= 0 && px < width && py < height ? pixels[(size_t)py * (size_t)width + (size_t)px] & 0xFFFFFF
                                                                       : 0u;
            };
            const uint32_t inside = at(-4);
            if (isCyan(inside)) shades.insert(inside);
            else EXPECT_FALSE(outside) << "inside a corner, seen down the axis";
            if (outside) {
                EXPECT_FALSE(isCyan(at(4))) << "outside a corner";
            }
        }
        return shades;
    };
    const std::set<uint32_t> preset = cornerShades("yield-phi-plane-past-the-base", true);
    ASSERT_EQ(preset.size(), 1u);
    applyAxisYieldSurfaceView();
    redrawYieldSurfaceWindow();
    const std::set<uint32_t> turned = cornerShades("yield-phi-plane-seen-along-s3", false);
    ASSERT_FALSE(turned.empty());
    EXPECT_EQ(turned, preset) << "one shade whichever way the view turns";
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldPhiPlaneCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showPhiPlane == 0; }, 3000));
}

}  // namespace

// A modified Cam-clay patch in compression: the stress (-50, 10, -40), p = 40 / 3 and
// q = sqrt 7900 compression positive, standing on its locus.
class YieldSurfaceCamClayInFrame : public YieldSurfaceInFrame {
protected:
    YieldSurfaceCamClayInFrame() { loadSign = -1.0; }
    static constexpr double lambda = 0.2, kappa = 0.05, M = 1.2, ecs = 1.0;
    void openAndPickCamClay() {
        ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        PropertySet* set = patchElements[0]->propertySet;
        analysisSettings.materialNonlinear = 1;
        set->materialModel = materialModifiedCamClay;
        set->parameters.normalCompressionSlope[0] = lambda, set->parameters.swellingSlope[0] = kappa;
        set->parameters.criticalStateFriction[0] = M, set->parameters.criticalStateVoidRatio[0] = ecs;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
        const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
    }
    static bool blackNear(const std::vector<uint32_t>& pixels, int32_t width, int32_t x, int32_t y) {
        const int32_t height = (int32_t)(pixels.size() / (size_t)width);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t u = x + dx, w = y + dy;
                if (u >= 0 && u < width && w >= 0 && w < height && (pixels[(size_t)w * width + u] & 0xFFFFFF) == 0) return true;
            }
        return false;
    }
};

TEST_F(YieldSurfaceCamClayInFrame, TheVoidRatioCurveAndTheLocusShowThePointsState) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClay());
    const YieldSurfaceView& v = yieldSurfaceView();
    const double p = 40.0 / 3, q = std::sqrt(7900.0);
    ASSERT_EQ(pickedStressPoint().compressionPositive, 1);
    EXPECT_NEAR(v.pointMean, p, 1e-9);
    // Modified Cam-clay: p0 = p + q^2 / (M^2 p); N = Gamma + (lambda - kappa) ln 2.
    const double p0 = p + q * q / (M * M * p), N = 1 + ecs + (lambda - kappa) * std::log(2.0);
    const double e = N - 1 - lambda * std::log(p0) + kappa * std::log(p0 / p);
    ASSERT_TRUE(v.pointCamClay);
    EXPECT_NEAR(v.pointPreconsolidation, p0, 1e-9 * p0);
    EXPECT_NEAR(v.pointVoidRatio, e, 1e-9);

    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Stress-Void Ratio Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStressVoidRatio; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-void-ratio-curve");
    int32_t width = 0;
    std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-void-ratio", &width);
    ASSERT_GT(width, 0);
    int32_t height = (int32_t)(pixels.size() / (size_t)width);
    {
        // Compression positive puts the origin at the left; the plot spans the normal
        // consolidation line from 2 p0 (bottom) up to where it stands at p0 / 4.
        const int32_t left = 55, right = width - 70, axisY = height - 10 - 40;
        const double yExtent = axisY - 10;
        const double eMin = N - 1 - lambda * std::log(2 * p0), eMax = std::max(e, N - 1 - lambda * std::log(p0 / 4));
        auto x = [&](double pm) { return (int32_t)(left + pm / (2 * p0) * (right - left)); };
        auto y = [&](double ev) { return (int32_t)(axisY - (ev - eMin) / (eMax - eMin) * yExtent * 0.95); };
        EXPECT_EQ(pixels[(size_t)y(e) * width + x(p)] & 0xFFFFFF, 0x0000FFu) << "the point";
        // The lines at the top void ratio: the normal consolidation line at p0 / 4, the
        // critical state line 2^((lambda - kappa) / lambda) nearer the origin.
        const double pTop = std::exp((N - 1 - eMax) / lambda);
        EXPECT_TRUE(blackNear(pixels, width, x(pTop), y(eMax)));
        EXPECT_TRUE(blackNear(pixels, width, x(pTop / std::pow(2.0, (lambda - kappa) / lambda)), y(eMax)));
        EXPECT_FALSE(blackNear(pixels, width, x(pTop / std::exp((lambda - kappa) / lambda)), y(eMax)));
    }

    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-cam-clay-locus");
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cam-clay-locus", &width);
    height = (int32_t)(pixels.size() / (size_t)width);
    {
        // The q axis at the left; the plot holds p0 across and the locus top M p0 / 2 up.
        const int32_t xR = width - 70, y0 = height - 50;
        const double scale = 0.8 * std::min((xR - 55) / p0, (y0 - 10) / (M * p0 / 2));
        EXPECT_EQ(v.axisX, 55);
        auto x = [&](double pm) { return (int32_t)(55 + pm * scale); };
        auto y = [&](double qv) { return (int32_t)(y0 - qv * scale); };
        EXPECT_TRUE(blackNear(pixels, width, x(p0 / 2), y(M * p0 / 2))) << "the locus top on the critical state line";
        EXPECT_TRUE(blackNear(pixels, width, x(0.25 * p0), y(M * std::sqrt(0.25 * 0.75) * p0))) << "the locus";
        EXPECT_TRUE(blackNear(pixels, width, x(0.25 * p0), y(M * 0.25 * p0))) << "the critical state line";
        EXPECT_EQ(pixels[(size_t)y(q) * width + x(p)] & 0xFFFFFF, 0x0000FFu) << "the point on its locus";
    }
}

// The state boundary surface: shaded white with the point's red ball; "Failure envelope"
// off takes the surface away and leaves the yellow critical-state wall it hid.
TEST_F(YieldSurfaceCamClayInFrame, TheStateBoundarySurfaceShowsWithItsWallAndThePoint) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClay());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "State Boundary Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStateBoundarySurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-state-boundary");
    auto count = [](const char* name) {
        int32_t width = 0;
        const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width);
        std::array<int, 3> n{0, 0, 0};    // grey (the lit white surface), yellow, red
        for (uint32_t c : pixels) {
            const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
            if (r == g && g == b && r > 40 && r < 250) ++n[0];
            else if (std::abs(r - g) <= 1 && r > 40 && b < r - 30 && std::abs(2 * b - r) <= 3) ++n[1];
            else if (isBallRed(c)) ++n[2];
        }
        return n;
    };
    const std::array<int, 3> shown = count("yield-state-boundary");
    EXPECT_GT(shown[0], 2000);
    EXPECT_GT(shown[2], 10);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showFailureEnvelope == 0; }, 3000));
    pumpFor(60);
    const std::array<int, 3> wallOnly = count("yield-state-boundary-wall");
    EXPECT_EQ(wallOnly[0], 0);
    EXPECT_GT(wallOnly[1], 50);
    EXPECT_GT(wallOnly[1], shown[1]) << "the wall the surface hid";
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
}

// The state boundary surface's axes carry p, e and q at their ends in red, green and blue;
// the surface is lit vertex by vertex; its outlines and the wall's are drawn black; the point's mean stress, void ratio (not its
// scaled plot coordinate) and deviator stress are written in red along the bottom.
// The fit fills 0.8 of the plot with the state boundary surface: its outline, the surface's
// projected extent, stays a tenth of the plot clear of each edge, is centred and fills the
// tighter direction. A fit of the surface's bounding box leaves it short of that.
TEST_F(YieldSurfaceCamClayInFrame, TheStateBoundarySurfaceFillsThePlotWithTheFitsMargin) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClay());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "State Boundary Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStateBoundarySurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-state-boundary-fit");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-sbs-fit", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF) == 0)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "no outline drawn";
    // What the plot draws, from the loci: the surface's 17 x 17 grid from p = 0 to the normal
    // consolidation line, the critical-state wall from q = 0 to M p, and the point; turned by
    // the view, its largest span, depth included, fills 0.8 of the shorter side of the plot
    // area (55 to width - 70, 10 to height - 10), centred in it.
    const YieldSurfaceView& v = yieldSurfaceView();
    CamClayLines lines;
    ASSERT_TRUE(camClayLinesOf(patchElements[0]->propertySet, &lines));
    std::vector<std::array<double, 3>> drawn;
    const double eMin = v.voidRatioMin, eSpan = v.voidRatioMax - v.voidRatioMin;
    for (int i = 0; i <= 16; ++i) {
        const double e = eMin + i * eSpan / 16, pRow = normalConsolidationMeanStress(lines, e), y = (e - eMin) * v.voidRatioScale;
        for (int j = 0; j <= 16; ++j) drawn.push_back({j * pRow / 16, y, stateBoundaryDeviator(lines, j * pRow / 16, e)});
        const double pCs = criticalStateMeanStress(lines, e);
        drawn.push_back({pCs, y, 0.0});
        drawn.push_back({pCs, y, lines.M * pCs});
    }
    drawn.push_back({v.pointMean, (v.pointVoidRatio - eMin) * v.voidRatioScale, v.pointDeviator});
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const auto& d : drawn)
        for (int k = 0; k < 3; ++k) {
            const double w = d[0] * v.viewRotation[k] + d[1] * v.viewRotation[3 + k] + d[2] * v.viewRotation[6 + k];
            lo[k] = std::min(lo[k], w), hi[k] = std::max(hi[k], w);
        }
    const double wx = width - 125, wy = height - 20;
    const double k = 0.8 * std::min(wx, wy) / std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    EXPECT_NEAR(v.fitScale, k, 1e-6 * k);
    // One pixel of rounding and one of line width on each side.
    EXPECT_NEAR(right - left, k * (hi[0] - lo[0]), 3.0);
    EXPECT_NEAR(bottom - top, k * (hi[1] - lo[1]), 3.0);
    EXPECT_NEAR(0.5 * (left + right), (55 + width - 70) / 2, 2.0);
    EXPECT_NEAR(0.5 * (top + bottom), height / 2, 2.0);
}

TEST_F(YieldSurfaceCamClayInFrame, TheStateBoundarySurfaceHasItsAxesOutlinesAndCoordinates) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClay());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "State Boundary Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStateBoundarySurface; }, 3000));
    const int colours[3][3] = {{204, 0, 0}, {0, 204, 0}, {0, 0, 204}};
    auto blackCount = [](const std::vector<uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t c) { return (c & 0xFFFFFF) == 0; });
    };
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-state-boundary-axes");
    int32_t width = 0;
    const std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-sbs-axes", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(glyphMatches(pixels, width, boundaryAxisGlyphPixel, k, colours[k]).size(), 1u) << "axis " << k;
    const auto outlined = blackCount(pixels);
    EXPECT_GT(outlined, 300);
    // Lit vertex by vertex, the grey of the surface runs on smoothly across its facets'
    // sides: neighbouring grey pixels seldom differ by 8 levels or more.
    int32_t pairs = 0, jumps = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x + 1 < width; ++x) {
            const uint32_t c = pixels[(size_t)y * (size_t)width + (size_t)x], d = pixels[(size_t)y * (size_t)width + (size_t)x + 1];
            auto grey = [](uint32_t u) {
                const int b = (int)((u >> 16) & 255), g = (int)((u >> 8) & 255), r = (int)(u & 255);
                return r == g && g == b && r > 40 && r < 250 ? r : -1;
            };
            const int a = grey(c), b = grey(d);
            if (a < 0 || b < 0) continue;
            ++pairs;
            jumps += std::abs(a - b) >= 8;
        }
    ASSERT_GT(pairs, 2000);
    // Shaded facet by facet, one pair in twenty steps by 8 or more at the facets' sides.
    EXPECT_LT(jumps, pairs / 200);
    // The text: p = 40/3 and q = sqrt 7900 of the patch, e of modified Cam-clay at that state.
    const double p = 40.0 / 3, q = std::sqrt(7900.0);
    const double p0 = p + q * q / (M * M * p), N = 1 + ecs + (lambda - kappa) * std::log(2.0);
    const double e = N - 1 - lambda * std::log(p0) + kappa * std::log(p0 / p);
    char text[96];
    std::snprintf(text, sizeof text, "(%.4g,%.4g,%.4g)", p, e, q);
    int32_t first = width, last = -1;
    for (int32_t y = height - 22; y < height - 6; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = pixels[(size_t)y * (size_t)width + (size_t)x];
            const int r = (int)(c & 255), g = (int)((c >> 8) & 255), b = (int)((c >> 16) & 255);
            if (r > 200 && g < 110 && std::abs(g - b) <= 12) first = std::min(first, x), last = std::max(last, x);
        }
    int32_t textWidth = 0, textHeight = 0;
    beginWindowDrawing(getDialogItem(yieldSurfaceWindow, yieldPlotCanvas), 0);
    selectFontBySizeCode(10);
    measureTextExtent(text, &textWidth, &textHeight);
    endWindowDrawing();
    EXPECT_NEAR(first, (width - 100) / 2, 2);
    EXPECT_NEAR(last - first + 1, textWidth, 3) << text;
    // The wall alone keeps its own outline.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showFailureEnvelope == 0; }, 3000));
    pumpFor(60);
    const auto wallOnly = blackCount(dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-sbs-wall-outline", &width));
    EXPECT_GT(wallOnly, 50);
    EXPECT_LT(wallOnly, outlined);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
}

// The yield surface plot of a Cam-clay point carries the critical-state cone (yellow);
// "Critical state surface" off takes it away.
TEST_F(YieldSurfaceCamClayInFrame, TheYieldSurfacePlotShowsTheCriticalStateCone) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClay());
    ASSERT_EQ(yieldSurfaceView().plotKind, plotYieldSurface);
    EXPECT_TRUE(isCheckBoxChecked(yieldSurfaceWindow, yieldCriticalStateCheck));
    auto yellow = [](const char* name) {
        int32_t width = 0;
        int n = 0;
        for (uint32_t c : dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width)) {
            const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
            if (std::abs(r - g) <= 1 && r > 40 && std::abs(2 * b - r) <= 3) ++n;
        }
        return n;
    };
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-cam-clay-cone");
    EXPECT_GT(yellow("yield-cam-clay-cone"), 200);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCriticalStateCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showCriticalStateSurface == 0; }, 3000));
    pumpFor(60);
    EXPECT_EQ(yellow("yield-cam-clay-no-cone"), 0);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCriticalStateCheck));
}

// ----------------------------------------------------------------------------
// The steps of a run: the patch solved in four kept load increments of a quarter of the
// load each, so that step k holds (k + 1) / 4 of the stress (50, -10, 40).

namespace {

void keepEveryIncrement(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions) clickDialogButton(getDialogItem(dialog, 24));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class YieldSurfaceStepsInFrame : public YieldSurfaceInFrame {
protected:
    void SetUp() override {
        YieldSurfaceInFrame::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 20;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;   // the options dialog ticks it
        analysisSettings.loadIncrementCount = 4;
        setUniformLoadSteps(4);
        beforeSolving();
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(keepEveryIncrement);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
        setModalDialogObserver(nullptr);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, 4);
    }
    void TearDown() override {
        freeYieldSurfaceHistories();
        YieldSurfaceInFrame::TearDown();
    }
    virtual void beforeSolving() {}
    // The window opened from the menu on a von Mises material of strength 100, the patch
    // clicked.
    void openAndPickSteps() {
        PropertySet* set = patchElements[0]->propertySet;
        set->materialModel = materialVonMises;
        set->parameters.yieldStress[0] = 100;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
        pumpFor(60);
        const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
    }
};

// Every step's element-node stresses and the hydrostatic ranges (trace / sqrt 3) per step
// and over the run; the record shown before stays current; a single step is the loaded one.
TEST_F(YieldSurfaceStepsInFrame, TheHistoriesHoldEveryStepsStressesAndRanges) {
    prepareStepBrowsing();
    ASSERT_EQ(StepBrowseRange.end - StepBrowseRange.first, 4);
    const int32_t shown = CurrentResultStep.loadIncrement;
    loadYieldSurfaceHistories(StepBrowseRange.first, 4, 3);
    const YieldSurfaceHistories& h = yieldSurfaceHistories();
    ASSERT_EQ(h.nodalStressHistory.size(), 4u);
    const double full[3] = {50, -10, 40};
    for (int32_t step = 0; step < 4; ++step) {
        const double factor = (step + 1) / 4.0;
        for (Element* element : patchElements)
            for (const auto& row : h.nodalStressHistory[(size_t)step][(size_t)element->index])
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(row[(size_t)c], factor * full[c], 1e-6 * 50) << "step " << step;
        EXPECT_NEAR(h.hydrostaticStepMax[(size_t)step], factor * 40 * 0.57735, 1e-6);
        EXPECT_NEAR(h.hydrostaticStepMin[(size_t)step], factor * 40 * 0.57735, 1e-6);
    }
    EXPECT_NEAR(h.hydrostaticMax, 40 * 0.57735, 1e-6);
    EXPECT_NEAR(h.hydrostaticMin, 10 * 0.57735, 1e-6);
    EXPECT_EQ(CurrentResultStep.loadIncrement, shown);
    // Plane stress has no third principal stress; plane strain's is the out-of-plane stress.
    const double planeStrain[4] = {50, -10, 40, 12};
    EXPECT_NEAR(computeHydrostaticCoordinate(planeStrain, 3), 40 * 0.57735, 1e-12);
    EXPECT_NEAR(computeHydrostaticCoordinate(planeStrain, 4), 52 * 0.57735, 1e-12);

    // One step: the results in the buffer, the last increment's.
    loadYieldSurfaceHistories(0, 1, 3);
    ASSERT_EQ(h.nodalStressHistory.size(), 1u);
    EXPECT_NEAR(h.nodalStressHistory[0][(size_t)patchElements[5]->index][0][0], 50, 1e-6 * 50);
    EXPECT_NEAR(h.hydrostaticMax, 40 * 0.57735, 1e-6);
    EXPECT_NEAR(h.hydrostaticMin, 40 * 0.57735, 1e-6);
    freeYieldSurfaceHistories();
    EXPECT_FALSE(hasYieldSurfaceStep(0));
}

// The envelope plot of a run of four steps: with "Multi-step images" on the shown step's
// point in red and the others' in blue, all to the last step's scale; another step typed
// moves the red point and keeps the scale; "Multi-step images" off leaves only the red.
// The yield surface plot draws a ball per step, each tipping its own step's stresses.
TEST_F(YieldSurfaceStepsInFrame, EveryStepsPointIsDrawnAndTheShownStepFollowsTheStepBox) {
    ASSERT_NO_FATAL_FAILURE(openAndPickSteps());
    const YieldSurfaceView& v = yieldSurfaceView();
    ASSERT_EQ(v.stepCount, 4);
    EXPECT_EQ(v.stepIndex, 3);
    EXPECT_EQ(v.multiStepImages, 1);
    EXPECT_NEAR(v.pointStress[0], 50, 1e-6 * 50);
    double second[6];
    pickedStressOfStep(1, second);
    EXPECT_NEAR(second[0], 25, 1e-6 * 50);
    EXPECT_NEAR(second[1], -5, 1e-6 * 50);
    EXPECT_NEAR(second[2], 20, 1e-6 * 50);

    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-steps-envelope");
    int32_t width = 0;
    auto colours = [&](const char* name) { return dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width); };
    std::vector<uint32_t> pixels = colours("yield-steps-envelope");
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    const int32_t xR = width - 70, y0 = height - 50;
    // The last step's p = 40 / 3 and von Mises' q = 100 fix the scale.
    const double scale = 0.8 * std::min((xR - 55) / (40.0 / 3), (y0 - 10) / 100.0);
    auto at = [&](int32_t step) {
        const double k = (step + 1) / 4.0;
        const int32_t x = (int32_t)(55 + k * 40.0 / 3 * scale), y = (int32_t)(y0 - k * std::sqrt(7900.0) * scale);
        return pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF;
    };
    const uint32_t red = 0x0000FF, blue = 0xFF0000;
    EXPECT_EQ(at(3), red);
    for (int32_t step = 0; step < 3; ++step) EXPECT_EQ(at(step), blue) << "step " << step;
    EXPECT_NEAR(v.plotScale, scale, 1e-9);

    // The second step chosen from the step list.
    char entry[64] = {};
    getControlString(getDialogItem(yieldSurfaceWindow, yieldStepCombo), 1, entry, sizeof entry);
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldStepCombo, entry));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-steps-second");
    pixels = colours("yield-steps-second");
    EXPECT_NEAR(v.pointStress[0], 25, 1e-6 * 50);
    EXPECT_NEAR(v.plotScale, scale, 1e-9);
    EXPECT_EQ(at(1), red);
    for (int32_t step : {0, 2, 3}) EXPECT_EQ(at(step), blue) << "step " << step;

    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 0; }, 3000));
    pumpFor(60);
    pixels = colours("yield-steps-single");
    EXPECT_EQ(at(1), red);
    for (int32_t step : {0, 2, 3}) EXPECT_EQ(at(step), 0xFFFFFFu) << "step " << step;

    // The yield surface plot with every step's ball; the full-load ball tips step 4.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 1; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-steps-balls");
    pixels = colours("yield-steps-balls");
    long sx[5] = {}, sy[5] = {}, n[5] = {};
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int32_t px = (int32_t)(i % (size_t)width), py = (int32_t)(i / (size_t)width);
        const int32_t index = probeIndexAtPoint(px, py);
        if (index >= 1 && index <= 4) sx[index] += px, sy[index] += py, ++n[index];
    }
    for (int32_t step = 1; step <= 4; ++step) ASSERT_GT(n[step], 10) << "the ball of step " << step;
    // The balls stand on a line from the origin at a quarter of its length apart.
    const double dx = (double)sx[4] / n[4] - (double)sx[1] / n[1], dy = (double)sy[4] / n[4] - (double)sy[1] / n[1];
    const double ex = (double)sx[2] / n[2] - (double)sx[1] / n[1], ey = (double)sy[2] / n[2] - (double)sy[1] / n[1];
    EXPECT_NEAR(ex * 3, dx, 3.0);
    EXPECT_NEAR(ey * 3, dy, 3.0);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 1; }, 3000));
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas((int32_t)(sx[4] / n[4]), (int32_t)(sy[4] / n[4])));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().probeIndex == 4; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-steps-ball-tip");
    EXPECT_STREQ(yieldSurfaceProbeTip().title, "Step No.=4");
    EXPECT_STREQ(yieldSurfaceProbeTip().lines[0], "sx =        50   s1 =        70");
    ASSERT_NO_FATAL_FAILURE(moveOverCanvas(3, 3));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldDataProbeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().dataProbe == 0; }, 3000));
}

// A step number typed into the step box redraws the plot exactly as choosing that step from
// the step list does; a number past the last step is corrected to it, with its notice, and
// the last step's picture comes back.
// The fit's scope: with both range switches on (the start) it covers every element and step,
// 0 to the run's largest hydrostatic coordinate 40 / sqrt 3 (0.57735), and another step chosen keeps
// it; with the scope narrowed to the shown step the fit follows the step chosen, 0 to
// f 40 / sqrt 3 of its stress.
TEST_F(YieldSurfaceStepsInFrame, TheFitFollowsTheStepOnlyWhenItsScopeIsTheShownStep) {
    ASSERT_NO_FATAL_FAILURE(openAndPickSteps());
    YieldSurfaceView& v = yieldSurfaceView();
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 0; }, 3000));
    pumpFor(60);
    ASSERT_TRUE(v.fitValid);
    const double full = 40 * 0.57735;
    EXPECT_NEAR(v.plotRange[0], 0, 1e-9);
    EXPECT_NEAR(v.plotRange[1], full, 1e-6);
    const double scale = v.fitScale, x = v.plotOrigin[0], y = v.plotOrigin[1];
    auto choose = [&](int32_t index) {
        char entry[64] = {};
        getControlString(getDialogItem(yieldSurfaceWindow, yieldStepCombo), index, entry, sizeof entry);
        ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldStepCombo, entry));
        static int32_t wanted;
        wanted = index;
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == wanted; }, 3000));
        pumpFor(60);
    };
    ASSERT_NO_FATAL_FAILURE(choose(1));
    EXPECT_EQ(v.fitStep, 3) << "the fit over every step is kept";
    EXPECT_EQ(v.fitScale, scale);
    EXPECT_EQ(v.plotOrigin[0], x);
    EXPECT_EQ(v.plotOrigin[1], y);
    EXPECT_NEAR(v.plotRange[1], full, 1e-6);

    pickedStressPoint().rangeOverSteps = 0;
    ASSERT_NO_FATAL_FAILURE(choose(0));
    saveScreenshot(yieldSurfaceWindow, "yield-surface-fit-shown-step");
    EXPECT_EQ(v.fitStep, 0);
    EXPECT_NEAR(v.plotRange[1], 0.25 * full, 1e-6);
    ASSERT_NO_FATAL_FAILURE(choose(2));
    EXPECT_EQ(v.fitStep, 2);
    EXPECT_NEAR(v.plotRange[1], 0.75 * full, 1e-6);
    // "Multi-step images" draws every step: the fit covers them all again.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 1; }, 3000));
    pumpFor(60);
    EXPECT_NEAR(v.plotRange[1], full, 1e-6);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-fit-every-step");
    pickedStressPoint().rangeOverSteps = 1;
}

TEST_F(YieldSurfaceStepsInFrame, ATypedStepRedrawsAsTheListedStepDoes) {
    ASSERT_NO_FATAL_FAILURE(openAndPickSteps());
    ASSERT_EQ(yieldSurfaceView().stepIndex, 3);
    ASSERT_EQ(yieldSurfaceView().plotKind, plotYieldSurface);
    int32_t width = 0;
    auto picture = [&](const char* name) { return dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, name, &width); };
    const std::vector<uint32_t> last = picture("yield-steps-typed-before");
    ASSERT_GT(width, 0);

    ASSERT_TRUE(replaceDialogFieldText(yieldSurfaceWindow, yieldStepField, "2"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == 1; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-surface-steps-typed");
    const std::vector<uint32_t> typed = picture("yield-steps-typed");
    EXPECT_NEAR(yieldSurfaceView().pointStress[0], 25, 1e-6 * 50);
    EXPECT_EQ(getControlSelection(getDialogItem(yieldSurfaceWindow, yieldStepCombo)), 1);
    EXPECT_TRUE(typed != last) << "the typed step left the last step's picture";

    // Away to the third step and back to the second, both from the list.
    char entry[64] = {};
    for (int32_t listed : {2, 1}) {
        getControlString(getDialogItem(yieldSurfaceWindow, yieldStepCombo), listed, entry, sizeof entry);
        ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldStepCombo, entry));
        static int32_t wanted;
        wanted = listed;
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == wanted; }, 3000));
        pumpFor(60);
    }
    const std::vector<uint32_t> listed = picture("yield-steps-listed");
    EXPECT_TRUE(listed == typed) << "the typed and the listed step drew different pictures";

    static AnsweredMessageBoxes* answered;
    AnsweredMessageBoxes boxes(answerOk);
    answered = &boxes;
    ASSERT_TRUE(replaceDialogFieldText(yieldSurfaceWindow, yieldStepField, "9"));
    ASSERT_TRUE(pumpUntil([] { return !answered->boxes().empty(); }, 3000));
    EXPECT_EQ(boxes.boxes().back().text, "Time step should not be greater than 4!");
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == 3; }, 3000));
    pumpFor(60);
    int32_t shown = 0;
    EXPECT_TRUE(getDialogItemInt(yieldSurfaceWindow, yieldStepField, &shown));
    EXPECT_EQ(shown, 4) << "the corrected box shows the step it was corrected to";
    EXPECT_TRUE(picture("yield-steps-typed-past") == last) << "the corrected step left the second step's picture";
}

// The same four steps in compression, read as a modified Cam-clay point: the results hold no
// Cam-clay state, so each step's state is that of a point on its own locus. Step k holds
// f = (k + 1) / 4 of the stress: p = f 40/3 and q = f sqrt 7900 (compression positive),
// p0 = p + q^2 / (M^2 p) = f p0 of the full load, e = N - 1 - lambda ln p0 + kappa ln(p0 / p).
class YieldSurfaceCamClayStepsInFrame : public YieldSurfaceStepsInFrame {
protected:
    YieldSurfaceCamClayStepsInFrame() { loadSign = -1.0; }
    static constexpr double lambda = 0.2, kappa = 0.05, M = 1.2, ecs = 1.0;
    struct StepState {
        double p, q, p0, e;
    };
    static StepState stateOf(int32_t step) {
        const double f = (step + 1) / 4.0, p = f * 40.0 / 3, q = f * std::sqrt(7900.0);
        const double p0 = p + q * q / (M * M * p), N = 1 + ecs + (lambda - kappa) * std::log(2.0);
        return {p, q, p0, N - 1 - lambda * std::log(p0) + kappa * std::log(p0 / p)};
    }
    void openAndPickCamClaySteps() {
        PropertySet* set = patchElements[0]->propertySet;
        set->materialModel = materialModifiedCamClay;
        set->parameters.normalCompressionSlope[0] = lambda, set->parameters.swellingSlope[0] = kappa;
        set->parameters.criticalStateFriction[0] = M, set->parameters.criticalStateVoidRatio[0] = ecs;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Yield Surface"));
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceWindow != nullptr; }, 5000));
        pumpFor(60);
        const PixelPoint at = pixelOfModelPoint(1.3, 2.6);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
        ASSERT_EQ(yieldSurfaceView().stepCount, 4);
        ASSERT_EQ(yieldSurfaceView().multiStepImages, 1);
        ASSERT_TRUE(yieldSurfaceView().pointCamClay);
    }
    void chooseStep(int32_t index) {
        char entry[64] = {};
        getControlString(getDialogItem(yieldSurfaceWindow, yieldStepCombo), index, entry, sizeof entry);
        ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldStepCombo, entry));
        static int32_t wanted;
        wanted = index;
        ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().stepIndex == wanted; }, 3000));
        pumpFor(60);
    }
    static bool isBallCyan(uint32_t c) {
        const int b = (int)((c >> 16) & 255), g = (int)((c >> 8) & 255), r = (int)(c & 255);
        return g > 60 && r < g * 6 / 10 && std::abs(g - b) <= 2;
    }
};

// The state boundary surface with "Multi-step images" on: a ball for every step, each at its
// own step's mean stress, void ratio and deviator stress; the shown step's red, the others
// cyan. The surface and wall are switched off so that every ball shows whole.
TEST_F(YieldSurfaceCamClayStepsInFrame, EveryStepsBallStandsAtItsStateOnTheStateBoundarySurface) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClaySteps());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "State Boundary Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStateBoundarySurface; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-state-boundary-steps");
    // The wall's box is offered on the yield surface plot only.
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Yield Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotYieldSurface; }, 3000));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldCriticalStateCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showCriticalStateSurface == 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().showFailureEnvelope == 0; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "State Boundary Surface"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStateBoundarySurface; }, 3000));
    pumpFor(60);
    const YieldSurfaceView& v = yieldSurfaceView();
    int32_t width = 0;
    std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-state-boundary-balls", &width);
    ASSERT_GT(width, 0);
    auto balls = [&](long sx[5], long sy[5], long n[5], long red[5], long cyan[5]) {
        for (int k = 0; k < 5; ++k) sx[k] = sy[k] = n[k] = red[k] = cyan[k] = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int32_t px = (int32_t)(i % (size_t)width), py = (int32_t)(i / (size_t)width);
            const int32_t index = probeIndexAtPoint(px, py);
            if (index < 1 || index > 4) continue;
            sx[index] += px, sy[index] += py, ++n[index];
            red[index] += isBallRed(pixels[i]), cyan[index] += isBallCyan(pixels[i]);
        }
    };
    long sx[5], sy[5], n[5], red[5], cyan[5];
    balls(sx, sy, n, red, cyan);
    // The surface's void ratios span every step's: from the normal consolidation line at twice
    // the largest p0 up to the first step's void ratio.
    const double N = 1 + ecs + (lambda - kappa) * std::log(2.0);
    EXPECT_NEAR(v.voidRatioMin, N - 1 - lambda * std::log(2 * stateOf(3).p0), 1e-9);
    EXPECT_NEAR(v.voidRatioMax, std::max(stateOf(0).e, N - 1 - lambda * std::log(stateOf(0).p0 / 4)), 1e-9);
    for (int32_t step = 0; step < 4; ++step) {
        const StepState st = stateOf(step);
        const double point[3] = {st.p, (st.e - v.voidRatioMin) * v.voidRatioScale, st.q};
        double x = 0, y = 0;
        ASSERT_TRUE(plotPointPixel(point, &x, &y));
        const int32_t index = step + 1;
        ASSERT_GT(n[index], 20) << "the ball of step " << index;
        EXPECT_NEAR((double)sx[index] / n[index], x, 1.0) << "step " << index;
        EXPECT_NEAR((double)sy[index] / n[index], y, 1.0) << "step " << index;
        if (step == 3) EXPECT_GT(red[index], n[index] / 2) << "the shown step in red";
        else EXPECT_GT(cyan[index], n[index] / 2) << "step " << index << " in cyan";
    }
    // Another step shown keeps the surface's range.
    const double range[2] = {v.voidRatioMin, v.voidRatioMax};
    ASSERT_NO_FATAL_FAILURE(chooseStep(1));
    EXPECT_EQ(v.voidRatioMin, range[0]);
    EXPECT_EQ(v.voidRatioMax, range[1]);
    ASSERT_NO_FATAL_FAILURE(chooseStep(3));
    // "Multi-step images" off: the shown step's ball alone.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 0; }, 3000));
    pumpFor(60);
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-state-boundary-one-ball", &width);
    balls(sx, sy, n, red, cyan);
    EXPECT_GT(n[4], 20);
    for (int32_t index = 1; index <= 3; ++index) EXPECT_EQ(n[index], 0) << "step " << index;
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldFailureEnvelopeCheck));
    yieldSurfaceView().showCriticalStateSurface = 1;
}

// The envelope curve of the four Cam-clay steps: the black locus and the scale are the last
// step's; with "Multi-step images" on every earlier step's locus is grey; off, only the shown
// step's when it is not the last.
TEST_F(YieldSurfaceCamClayStepsInFrame, TheEnvelopeCurveDrawsTheEarlierStepsLociInGrey) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClaySteps());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Envelope Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotEnvelopeCurve; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-cam-clay-steps-loci");
    int32_t width = 0;
    std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cam-clay-loci", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    // Compression positive: the q axis at the left; the last step's p0 across, M p0 / 2 up.
    const int32_t xR = width - 70, y0 = height - 50;
    const double p0Last = stateOf(3).p0;
    const double scale = 0.8 * std::min((xR - 55) / p0Last, (y0 - 10) / (M * p0Last / 2));
    auto colourNear = [&](double p, double q, uint32_t colour) {
        // Whole pixels from the axes, as the loci are drawn.
        const int32_t x = 55 + (int32_t)(p * scale), y = y0 - (int32_t)(q * scale);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if ((pixels[(size_t)(y + dy) * (size_t)width + (size_t)(x + dx)] & 0xFFFFFF) == colour) return true;
        return false;
    };
    const uint32_t grey = 0x7F7F7F, black = 0;
    // A locus at a quarter and three quarters of its p0: q = M p0 sqrt(3) / 4.
    auto locusIs = [&](int32_t step, uint32_t colour) {
        const double p0 = stateOf(step).p0, q = M * p0 * std::sqrt(3.0) / 4;
        return colourNear(0.25 * p0, q, colour) && colourNear(0.75 * p0, q, colour);
    };
    EXPECT_NEAR(yieldSurfaceView().plotScale, scale, 1e-9);
    EXPECT_TRUE(locusIs(3, black));
    for (int32_t step = 0; step < 3; ++step) EXPECT_TRUE(locusIs(step, grey)) << "step " << step + 1;

    // The second step shown: the scale and the black locus stay the last step's.
    ASSERT_NO_FATAL_FAILURE(chooseStep(1));
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cam-clay-loci-second", &width);
    EXPECT_NEAR(yieldSurfaceView().plotScale, scale, 1e-9);
    EXPECT_TRUE(locusIs(3, black));
    for (int32_t step = 0; step < 3; ++step) EXPECT_TRUE(locusIs(step, grey)) << "step " << step + 1;

    // "Multi-step images" off: the second step's locus alone in grey.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 0; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-cam-clay-steps-one-locus");
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cam-clay-one-locus", &width);
    EXPECT_TRUE(locusIs(3, black));
    EXPECT_TRUE(locusIs(1, grey));
    for (int32_t step : {0, 2}) EXPECT_FALSE(locusIs(step, grey)) << "step " << step + 1;

    // The last step shown: no grey locus.
    ASSERT_NO_FATAL_FAILURE(chooseStep(3));
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-cam-clay-last-locus", &width);
    EXPECT_TRUE(locusIs(3, black));
    for (int32_t step = 0; step < 3; ++step) EXPECT_FALSE(locusIs(step, grey)) << "step " << step + 1;
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
}

// The stress-void ratio curve of the four Cam-clay steps with "Multi-step images" on: every
// other step's dot in blue at its own mean stress and void ratio, the shown step's in red;
// off, the shown step's dot alone.
TEST_F(YieldSurfaceCamClayStepsInFrame, TheVoidRatioCurveDrawsEveryStepsDot) {
    ASSERT_NO_FATAL_FAILURE(openAndPickCamClaySteps());
    ASSERT_TRUE(chooseComboEntryByKeys(yieldSurfaceWindow, yieldDisplayMethodCombo, "Stress-Void Ratio Curve"));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().plotKind == plotStressVoidRatio; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-void-ratio-steps");
    int32_t width = 0;
    std::vector<uint32_t> pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-void-ratio-steps", &width);
    ASSERT_GT(width, 0);
    const int32_t height = (int32_t)(pixels.size() / (size_t)width);
    // Compression positive: the origin at the left; across, the normal consolidation line at
    // twice the last step's p0; up, from there to where it stands at a quarter of the first's.
    const int32_t left = 55, right = width - 70, axisY = height - 10 - 40;
    const double N = 1 + ecs + (lambda - kappa) * std::log(2.0);
    const double eMin = N - 1 - lambda * std::log(2 * stateOf(3).p0);
    const double eMax = std::max(stateOf(0).e, N - 1 - lambda * std::log(stateOf(0).p0 / 4));
    const double t = (right - left) / (2 * stateOf(3).p0), u = (axisY - 10) / (eMax - eMin) * 0.95;
    const uint32_t red = 0x0000FF, blue = 0xFF0000;
    // The centre and size of the dot of one colour within reach of a step's point.
    auto dotAt = [&](int32_t step, uint32_t colour, double* cx, double* cy) {
        const StepState st = stateOf(step);
        const int32_t x = (int32_t)(left + st.p * t), y = (int32_t)(axisY - (st.e - eMin) * u);
        long n = 0, sx = 0, sy = 0;
        for (int32_t py = y - 8; py <= y + 8; ++py)
            for (int32_t px = x - 8; px <= x + 8; ++px)
                if (px >= 0 && px < width && py >= 0 && py < height && (pixels[(size_t)py * width + px] & 0xFFFFFF) == colour)
                    ++n, sx += px, sy += py;
        *cx = n ? (double)sx / n - x : 99, *cy = n ? (double)sy / n - y : 99;
        return n;
    };
    auto expectDots = [&](int32_t shown, bool others) {
        for (int32_t step = 0; step < 4; ++step) {
            double dx = 0, dy = 0;
            const uint32_t colour = step == shown ? red : blue;
            const long n = dotAt(step, colour, &dx, &dy);
            if (step != shown && !others) {
                EXPECT_EQ(n, 0) << "step " << step + 1 << " drawn";
                continue;
            }
            EXPECT_GT(n, 20) << "step " << step + 1;
            EXPECT_LE(std::fabs(dx), 1.0) << "step " << step + 1;
            EXPECT_LE(std::fabs(dy), 1.0) << "step " << step + 1;
        }
    };
    expectDots(3, true);
    // The second step shown: its dot turns red, the last step's blue.
    ASSERT_NO_FATAL_FAILURE(chooseStep(1));
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-void-ratio-second", &width);
    expectDots(1, true);
    // "Multi-step images" off: the shown step's dot alone.
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
    ASSERT_TRUE(pumpUntil([] { return yieldSurfaceView().multiStepImages == 0; }, 3000));
    pumpFor(60);
    saveScreenshot(yieldSurfaceWindow, "yield-void-ratio-one-step");
    pixels = dialogItemColours(yieldSurfaceWindow, yieldPlotCanvas, "yield-void-ratio-one", &width);
    expectDots(1, false);
    ASSERT_TRUE(clickDialogItem(yieldSurfaceWindow, yieldMultiStepCheck));
}

// The run kept its integration-point stresses: every step's principal stresses at the
// element nodes and stresses at the integration points, and a step's principal directions.
// The patch's (50, -10, 40) has principal stresses 20 +- 50 and sigma 1 at half of atan(4/3)
// from x: along (2, 1) / sqrt 5, sigma 2 along (-1, 2) / sqrt 5.
class YieldSurfacePointStepsInFrame : public YieldSurfaceStepsInFrame {
protected:
    void beforeSolving() override {
        analysisSettings.keepIntegrationPointStresses = 1;
        modelFileState.analysisOptionFlags[outputPrincipalStress] = 1;
        modelFileState.analysisOptionFlags[outputPrincipalStressDirection] = 1;
    }
};

TEST_F(YieldSurfacePointStepsInFrame, ThePrincipalAndIntegrationPointHistoriesAndDirections) {
    prepareStepBrowsing();
    ASSERT_EQ(StepBrowseRange.end - StepBrowseRange.first, 4);
    const int32_t shown = CurrentResultStep.loadIncrement;
    loadYieldSurfaceHistories(StepBrowseRange.first, 4, 3);
    const YieldSurfaceHistories& h = yieldSurfaceHistories();
    EXPECT_EQ(h.principalComponentCount, 2);
    ASSERT_EQ(h.principalStressHistory.size(), 4u);
    ASSERT_EQ(h.pointStressHistory.size(), 4u);
    const double full[3] = {50, -10, 40};
    for (int32_t step = 0; step < 4; ++step) {
        const double f = (step + 1) / 4.0;
        for (Element* element : patchElements) {
            const auto& principal = h.principalStressHistory[(size_t)step][(size_t)element->index];
            ASSERT_EQ(principal.size(), (size_t)element->nodeCount);
            for (const auto& row : principal) {
                EXPECT_NEAR(row[0], 70 * f, 1e-5 * 70) << "step " << step;
                EXPECT_NEAR(row[1], -30 * f, 1e-5 * 70) << "step " << step;
            }
            const auto& points = h.pointStressHistory[(size_t)step][(size_t)element->index];
            ASSERT_EQ(points.size(), (size_t)getElementIntegrationScheme(element, element->nodeCount));
            ASSERT_GT(points.size(), 0u);
            for (const auto& row : points)
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(row[(size_t)c], f * full[c], 1e-6 * 50) << "step " << step;
        }
    }
    // The second step's directions; the record shown before stays current.
    ASSERT_TRUE(loadPrincipalDirections(StepBrowseRange.first + 1, false));
    EXPECT_EQ(CurrentResultStep.loadIncrement, shown);
    ASSERT_EQ(h.principalDirections.size(), (size_t)modelTables.nodeCount);
    const double r5 = std::sqrt(5.0);
    for (Element* element : patchElements)
        for (int16_t k = 0; k < element->nodeCount; ++k) {
            int32_t node = 0;
            while (node < modelTables.nodeCount && modelTables.nodeTable[node] != element->nodes[k]) ++node;
            ASSERT_LT(node, modelTables.nodeCount);
            const auto& d = h.principalDirections[(size_t)node];
            EXPECT_NEAR(std::fabs(d[0] * 2 / r5 + d[1] / r5), 1.0, 1e-6) << "sigma 1 at node " << node;
            EXPECT_NEAR(std::fabs(-d[3] / r5 + d[4] * 2 / r5), 1.0, 1e-6) << "sigma 2 at node " << node;
        }
    freeYieldSurfaceHistories();
    EXPECT_TRUE(h.pointStressHistory.empty());
    EXPECT_TRUE(h.principalDirections.empty());

    // Opened from the menu, the window holds the shown step's directions.
    ASSERT_NO_FATAL_FAILURE(openAndPickSteps());
    EXPECT_EQ(h.principalDirections.size(), (size_t)modelTables.nodeCount);
    EXPECT_EQ(h.pointStressHistory.size(), 4u);
}
// With the integration-point stresses kept, a click takes the picked element's Gauss point
// nearest the pointer (2 x 2, at the centre +- half the side / sqrt 3): the marker moves to
// it and the window shows that point's row, not the nodes' interpolation.
TEST_F(YieldSurfacePointStepsInFrame, AClickPicksTheNearestIntegrationPointAndShowsItsStress) {
    ASSERT_NO_FATAL_FAILURE(openAndPickSteps());
    const PickedStressPoint& picked = pickedStressPoint();
    ASSERT_EQ(picked.integrationPointResults, 1);
    const Element* element = picked.element;
    ASSERT_NE(element, nullptr);
    // Every point of the picked element gets its own stress at every step.
    YieldSurfaceHistories& h = yieldSurfaceHistories();
    for (auto& step : h.pointStressHistory) {
        auto& rows = step[(size_t)element->index];
        ASSERT_EQ(rows.size(), 4u);
        for (size_t p = 0; p < rows.size(); ++p) rows[p] = {10.0 * (double)p + 1, -5.0 * (double)p, 3.0 + (double)p, 0, 0, 0};
    }
    const double g = 0.5 / std::sqrt(3.0);
    const struct {
        double click[2], point[2];
    } cases[] = {{{1.3, 2.6}, {1.5 - g, 2.5 + g}}, {{1.9, 2.1}, {1.5 + g, 2.5 - g}}};
    std::set<int16_t> seen;
    for (const auto& c : cases) {
        const PixelPoint at = pixelOfModelPoint(c.click[0], c.click[1]);
        clickInView(at.x, at.y);
        static double wanted;
        wanted = c.point[0];
        // The rule's abscissae are tabled to seven digits.
        ASSERT_TRUE(pumpUntil([] { return std::fabs(pickedStressPoint().modelPoint[0] - wanted) < 1e-6; }, 5000))
            << c.click[0] << " got " << picked.modelPoint[0] << ", " << picked.modelPoint[1];
        pumpFor(60);
        EXPECT_EQ(picked.element, element);
        EXPECT_NEAR(picked.modelPoint[1], c.point[1], 1e-6);
        const PixelPoint marker = pixelOfModelPoint(c.point[0], c.point[1]);
        EXPECT_LE(std::abs(picked.screenPoint[0] - marker.x), 1);
        EXPECT_LE(std::abs(picked.screenPoint[1] - marker.y), 1);
        ASSERT_GE(picked.integrationPoint, 0);
        seen.insert(picked.integrationPoint);
        const double p = picked.integrationPoint;
        const YieldSurfaceView& v = yieldSurfaceView();
        EXPECT_NEAR(v.pointStress[0], 10 * p + 1, 1e-12);
        EXPECT_NEAR(v.pointStress[1], -5 * p, 1e-12);
        EXPECT_NEAR(v.pointStress[2], 3 + p, 1e-12);
    }
    EXPECT_EQ(seen.size(), 2u) << "two corners of the element, two points";
    saveScreenshot(mainFrameWindow, "yield-surface-integration-point-pick");
}

}  // namespace
