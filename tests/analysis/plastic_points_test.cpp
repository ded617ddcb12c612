// Yield criteria, flow vectors, strengths, the point update with its plastic return,
// the tangent of a yielded point and the convergence test of an iteration, against
// textbook stress states and finite differences.
#include <gtest/gtest.h>

#include "analysis/constitutive/plastic_points.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

// Shared by the degree conversions of the expected values and of the corner guard; its cut after
// fifteen digits, about 3e-15, is far below every tolerance here.
constexpr double pi = 3.14159265358979;

// Elastic constants are E 1000 and nu 0.3. The strength and the friction angle, in degrees, go
// into slot 0, the slot the tests pass as index. A tensile strength of 1e20 keeps the tension
// cut-off out of reach, so a test that wants the cut-off has to lower it afterwards.
PropertySet materialSet(int16_t type, int16_t model, double strength, double phiDegrees = 0.0) {
    PropertySet set = elasticSet(type, 1000.0, 0.3);
    set.materialModel = model;
    set.parameters.yieldStress[0] = strength;
    set.parameters.frictionAngle[0] = phiDegrees;
    set.parameters.tensileStrength[0] = 1e20;
    return set;
}

// Reduces an evaluation to its scalar, so the same call serves for checks against closed forms and
// for the perturbed values of the finite differences.
double equivalentOf(const PropertySet& set, const double* stress) {
    YieldEvaluation y;
    evaluateYieldFunction(&set, 0, stress, &y);
    return y.equivalent;
}

// Strength reduction is steered by globals that outlive a test, so they are set to neutral values
// before each test of the fixture: no reduction, factor 1, factor method 0. A factor of 2 left
// behind would halve the cohesion in the next test.
class YieldCriteria : public ::testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        strengthReductionActive = 0;
        strengthReductionFactor = 1.0;
        analysisSettings.factorMethod = 0;
    }
    void TearDown() override {
        strengthReductionActive = 0;
        strengthReductionFactor = 1.0;
    }
};

// Principal stresses 10 > -20 > -50 (tension positive) in a solid.
const double solidState[6] = {10.0, -20.0, -50.0, 0.0, 0.0, 0.0};

TEST_F(YieldCriteria, EquivalentStressesMatchTheirPrincipalStressForms) {
    const double s1 = 10.0, s2 = -20.0, s3 = -50.0, phi = 30.0 * pi / 180.0;
    double j2 = ((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s3 - s1) * (s3 - s1)) / 6.0;
    double p = (s1 + s2 + s3) / 3.0;
    struct Case {
        int16_t model;
        double phiDegrees, expected;
        const char* name;
    } cases[] = {
        {materialVonMises, 0.0, std::sqrt(3.0 * j2), "von Mises"},
        {materialTresca, 0.0, s1 - s3, "Tresca"},
        {materialMohrCoulomb, 30.0, 0.5 * (s1 - s3) + 0.5 * (s1 + s3) * std::sin(phi), "Mohr-Coulomb"},
        {materialDruckerPrager, 30.0,
         6.0 * p * std::sin(phi) / (std::sqrt(3.0) * (3.0 - std::sin(phi))) + std::sqrt(j2), "Drucker-Prager"},
    };
    for (const Case& c : cases) {
        PropertySet set = materialSet(elementSolid, c.model, 10.0, c.phiDegrees);
        // Degrees turn into radians by a seven-digit constant.
        EXPECT_NEAR(equivalentOf(set, solidState), c.expected, 1e-6 * std::fabs(c.expected)) << c.name;
    }
    // Tresca in pure shear (Lode angle 0): 2 sqrt(J2) = 2 tau.
    PropertySet tresca = materialSet(elementPlaneStrain, materialTresca, 10.0);
    // Slots of a plane strain point run xx, yy, xy, zz, so 7 is the shear stress. The principal
    // stresses are 7, 0 and -7, and their largest difference is 14.
    const double shear[4] = {0.0, 0.0, 7.0, 0.0};
    EXPECT_NEAR(equivalentOf(tresca, shear), 14.0, 1e-9);
}

// The expected terms for c = 10 and 30 degrees are 30 / sqrt(13) = 8.32 for the plane
// Drucker-Prager cone, 12.0 for the solid one and 8.66 for Mohr-Coulomb. The same material thus
// has a different Drucker-Prager strength by element type, and the plane and solid formulas must
// not be swapped.
TEST_F(YieldCriteria, StrengthsMatchTheTextbookConesAndTheirReduction) {
    const double c = 10.0, phiDegrees = 30.0, phi = phiDegrees * pi / 180.0;
    PropertySet plane = materialSet(elementPlaneStrain, materialDruckerPrager, c, phiDegrees);
    PropertySet solid = materialSet(elementSolid, materialDruckerPrager, c, phiDegrees);
    PropertySet mohr = materialSet(elementPlaneStrain, materialMohrCoulomb, c, phiDegrees);
    EXPECT_NEAR(getYieldStrengthTerm(&plane, 0), 3.0 * c / std::sqrt(9.0 + 12.0 * std::tan(phi) * std::tan(phi)), 1e-7);
    EXPECT_NEAR(getYieldStrengthTerm(&solid, 0), 6.0 * c * std::cos(phi) / (std::sqrt(3.0) * (3.0 - std::sin(phi))),
                1e-7);
    EXPECT_NEAR(getYieldStrengthTerm(&mohr, 0), c * std::cos(phi), 1e-7);

    // A strength-reduction trial at F = 2: c / F and atan(tan(phi) / F).
    strengthReductionActive = 1;
    // The tangent of the angle is divided, not the angle: 0.5774 / 2 = 0.2887 gives 16.1 degrees
    // rather than 15. The Mohr-Coulomb term then becomes 5 * 0.9608 = 4.80.
    strengthReductionFactor = 2.0;
    double reduced = std::atan(std::tan(phi) / 2.0);
    EXPECT_NEAR(applyStrengthReduction(c), 5.0, 1e-12);
    EXPECT_NEAR(reduceFrictionAngle(phi), reduced, 1e-12);
    EXPECT_NEAR(getYieldStrengthTerm(&mohr, 0), 5.0 * std::cos(reduced), 1e-7);
    // The load-multiplication search leaves the strengths alone.
    analysisSettings.factorMethod = 1;
    // The reduction flag and the factor of 2 are still set here, so getting 8.66 back shows that
    // the factor method alone switches the reduction off.
    EXPECT_NEAR(getYieldStrengthTerm(&mohr, 0), c * std::cos(phi), 1e-7);

    // Materials without a strength never yield; no strength falls below 1e-15.
    PropertySet elastic = materialSet(elementPlaneStrain, materialLinearElastic, 0.0);
    PropertySet weak = materialSet(elementPlaneStrain, materialVonMises, 0.0);
    // The elastic set also carries a strength of 0, so the 1e29 comes from the material model and
    // not from the stored number. The von Mises set with the same 0 is lifted to 1e-15, which
    // keeps a ratio to the strength from dividing by zero.
    EXPECT_EQ(getYieldStrengthTerm(&elastic, 0), 1e29);
    EXPECT_EQ(getYieldStrengthTerm(&weak, 0), 1e-15);
}

// Away from the corners the flow vector is the gradient of the equivalent stress.
TEST_F(YieldCriteria, FlowVectorsAreTheGradientsAwayFromCorners) {
    // Both states have the normal stresses 12, -31 and -17 and a shear of 9. The order differs:
    // the plane array holds the out-of-plane stress in slot 3, after the shear, while the solid
    // array lists three normals first and then three shears.
    const double planeState[4] = {12.0, -31.0, 9.0, -17.0};
    const double solid[6] = {12.0, -31.0, -17.0, 9.0, -4.0, 6.0};
    struct Case {
        int16_t type, model;
        double phi;
    } cases[] = {
        {elementPlaneStrain, materialVonMises, 0.0},   {elementPlaneStrain, materialTresca, 0.0},
        {elementPlaneStrain, materialMohrCoulomb, 25.0}, {elementPlaneStrain, materialDruckerPrager, 25.0},
        {elementAxisymmetric, materialMohrCoulomb, 25.0}, {elementSolid, materialVonMises, 0.0},
        {elementSolid, materialTresca, 0.0},           {elementSolid, materialMohrCoulomb, 25.0},
        {elementSolid, materialDruckerPrager, 25.0},
    };
    for (const Case& c : cases) {
        PropertySet set = materialSet(c.type, c.model, 10.0, c.phi);
        int16_t n = getPointComponentCount(&set);
        double stress[6] = {};
        for (int16_t i = 0; i < n; ++i) stress[i] = n == 6 ? solid[i] : planeState[i];
        YieldEvaluation y;
        evaluateYieldFunction(&set, 0, stress, &y);
        // At a Lode angle of 30 degrees two principal stresses coincide, and the Tresca and
        // Mohr-Coulomb surfaces have a corner with no single gradient. A state closer than one
        // degree to it would make the comparison below meaningless, so the test stops there.
        ASSERT_LT(std::fabs(y.theta) * 180.0 / pi, 29.0);
        double gradient[6] = {};
        // The gradient takes the evaluation y as input, so y has to come from the same set and the
        // same stress, as it does just above.
        computeYieldGradient(&set, 0, stress, y, gradient);
        for (int16_t i = 0; i < n; ++i) {
            // A central difference with this step has a truncation error of the order of h squared
            // and a roundoff error near 1e-9, both well under the 1e-5 allowed.
            const double h = 1e-6;
            double up[6], down[6];
            for (int16_t k = 0; k < 6; ++k) up[k] = down[k] = stress[k];
            // A shear slot stands for both symmetric entries of the stress tensor, so moving it
            // once gives the derivative that pairs with engineering shear strain. For von Mises
            // this doubles the shear term compared with a tensor derivative.
            up[i] += h, down[i] -= h;
            double numeric = (equivalentOf(set, up) - equivalentOf(set, down)) / (2.0 * h);
            EXPECT_NEAR(gradient[i], numeric, 1e-5) << "type " << c.type << " model " << c.model << " slot " << i;
        }
    }
}

// Three equal normal stresses and no shear give J2 = 0, where the gradient formulas divide by
// sqrt(J2) and the Lode angle is undefined. No direction is right there, so the test asks just for
// finite numbers; a NaN would spread into the stiffness matrix.
TEST_F(YieldCriteria, NoDeviatorGivesAFiniteFlowVector) {
    PropertySet set = materialSet(elementPlaneStrain, materialTresca, 10.0);
    const double hydrostatic[4] = {-5.0, -5.0, 0.0, -5.0};
    YieldEvaluation y;
    evaluateYieldFunction(&set, 0, hydrostatic, &y);
    double gradient[6] = {};
    computeYieldGradient(&set, 0, hydrostatic, y, gradient);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(gradient[i]));
}

// The first two values fit exp(equivalent / strength - 1): a stress-free point gives exp(-1) =
// 0.368 instead of 0, and a point at yield gives exactly 1. The yield state is a pure shear of 10
// / sqrt(3) = 5.77, whose von Mises stress is 10.
TEST_F(YieldCriteria, YieldFactorsOfStressFreeAndFailedPoints) {
    PropertySet vonMises = materialSet(elementPlaneStrain, materialVonMises, 10.0);
    const double none[4] = {0, 0, 0, 0};
    EXPECT_NEAR(computeYieldFactor(&vonMises, 0, none, 0.0), std::exp(-1.0), 1e-6);
    const double atYield[4] = {10.0 / std::sqrt(3.0) * 0.0, 0.0, 10.0 / std::sqrt(3.0), 0.0};
    EXPECT_NEAR(computeYieldFactor(&vonMises, 0, atYield, 0.0), 1.0, 1e-6);
    // A Mohr-Coulomb point in tension beyond its apex shows 2.
    PropertySet mohr = materialSet(elementPlaneStrain, materialMohrCoulomb, 1.0, 30.0);
    // With c = 1 and 30 degrees the apex lies at c / tan(phi) = 1.73, and all three normal
    // stresses are far beyond it. The equivalent stress is 5 + 22.5 = 27.5 against a strength of
    // 0.87, so the exact 2 is a fixed mark and not a ratio.
    const double tension[4] = {50.0, 40.0, 0.0, 45.0};
    EXPECT_EQ(computeYieldFactor(&mohr, 0, tension, 0.0), 2.0);
}

TEST(PlasticLoading, LoadingTableOfTheThreeExcesses) {
    struct Case {
        // In every row b = a + c, so a acts as the excess at the start, c as its change and b as
        // the excess at the end, for example -2.5 + 3.0 = 0.5. Where a is 0 the sign of c decides,
        // and a change of exactly 0 counts as plastic.
        double b, c, a;
        bool plastic;
    } cases[] = {
        {-1.0, 2.0, -3.0, false},   // stays inside
        {0.5, 3.0, -2.5, true},     // crosses the surface
        {-0.2, -0.2, 0.0, false},   // at yield, unloading
        {0.1, 0.1, 0.0, true},      // at yield, loading on
        {0.0, 0.0, 0.0, true},      // at yield, neutral
    };
    for (const Case& c : cases) EXPECT_EQ(isPlasticLoading(c.b, c.c, c.a), c.plastic) << c.b << " " << c.c << " " << c.a;
}

// Adds nothing to the fixture but a suite name of its own; the reset of the global state is
// inherited, and the updates below depend on it.
class PointUpdate : public YieldCriteria {};

// A uniaxial trial stress of 40 has a von Mises stress of 40, which is 30 above the strength of
// 10. Failure is reported both in the returned update and in the point, and none of the 40 ends up
// in the point's stress.
TEST_F(PointUpdate, AnExcessOfThreeTimesTheStrengthNeeds61SubstepsAndFails) {
    PropertySet set = materialSet(elementPlaneStress, materialVonMises, 10.0);
    buildElasticMatrix(nullptr, &set, 0);
    PlasticPointState point{};
    const double ds[3] = {40.0, 0.0, 0.0};
    PlasticUpdate update = updatePlasticPoint(&set, 0, &elementElasticMatrix[0][0], 3, ds, true, &point);
    EXPECT_TRUE(update.failed);
    EXPECT_EQ(update.substeps, 61);
    EXPECT_EQ(point.failed, 1);
    EXPECT_EQ(point.stress[0], 0.0);
}

TEST_F(PointUpdate, PlasticPointsReturnToTheHardenedSurfaceAndStayOnIt) {
    for (int16_t model : {materialVonMises, materialTresca, materialMohrCoulomb, materialDruckerPrager}) {
        PropertySet set = materialSet(elementPlaneStrain, model, 10.0, model == materialMohrCoulomb || model == materialDruckerPrager ? 20.0 : 0.0);
        set.parameters.hardening[0] = 50.0;
        // The elastic matrix is written to a global that D merely points into, so it has to be
        // rebuilt for each property set before D is read. Its rows are six wide whatever the
        // component count, hence the index i * 6 + j.
        buildElasticMatrix(nullptr, &set, 0);
        const double* D = &elementElasticMatrix[0][0];
        PlasticPointState point{};
        // A shear strain in small steps, far past first yield.
        const double strain[4] = {0.001, -0.0004, 0.004, 0.0};
        // Twelve steps add up to a shear strain of 0.048. With G = 1000 / 2.6 = 384.6 the elastic
        // shear stress would be about 18.5, while von Mises yields in pure shear at 5.8, so most
        // steps start from a plastic point and test that it stays on the surface.
        for (int step = 0; step < 12; ++step) {
            double ds[4] = {};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) ds[i] += D[i * 6 + j] * strain[j];
            PlasticUpdate update = updatePlasticPoint(&set, 0, D, 4, ds, step == 0, &point);
            ASSERT_FALSE(update.failed) << model;
        }
        // The surface has moved out by the hardening modulus times the plastic strain the point
        // itself has gathered. A wrong plastic strain therefore shows up as a stress off the
        // surface, even if the return is consistent otherwise.
        double strength = getYieldStrengthTerm(&set, 0) + 50.0 * point.plasticStrain;
        EXPECT_GT(point.plasticStrain, 0.0) << model;
        EXPECT_NEAR(equivalentOf(set, point.stress), strength, 1e-6 * strength) << model;
        EXPECT_NEAR(point.equivalent, strength, 1e-6 * strength) << model;
        // The point started empty, so the accumulated stress has nothing carried in from before
        // and must equal the current one.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(point.accumulated[i], point.stress[i], 1e-9) << model;
    }
}

// A hardening bar's increment across its yield, taken from its start with the strain the
// whole increment ends at (E 1000, nu 0.3, sy 5, H 100, sigma 8/3 to 16/3 in uniaxial
// stress): strain Dsigma/E + Dep along, -nu Dsigma/E - Dep/2 across, Dep = (16/3 - 5)/H.
// The update lands on sigma = 16/3 with no side stress and ep = Dep, in plane stress,
// axisymmetry and solids; the sub-steps along the trial's line took 0.9 % more.
TEST_F(PointUpdate, AHardeningVonMisesIncrementAcrossYieldLandsOnTheUniaxialClosedForm) {
    const double E = 1000.0, nu = 0.3, yield = 5.0, H = 100.0, before = 8.0 / 3.0, after = 16.0 / 3.0;
    // Plastic strain is (5.3333 - 5) / 100 = 0.003333. The strain along the bar is then 0.002667 +
    // 0.003333 = 0.006, and across it -0.0008 - 0.001667 = -0.002467, the plastic half on each
    // side keeping the plastic volume change at zero.
    const double gained = (after - yield) / H;
    const double along = (after - before) / E + gained, across = -nu * (after - before) / E - 0.5 * gained;
    struct Case {
        const char* name;
        int16_t kind, third;   // the third normal slot, or -1
    } cases[] = {{"plane stress", elementPlaneStress, -1},
                 {"axisymmetric", elementAxisymmetric, 3},
                 {"solid", elementSolid, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set = materialSet(c.kind, materialVonMises, yield);
        set.parameters.hardening[0] = H;
        buildElasticMatrix(nullptr, &set, 0);
        const double* D = &elementElasticMatrix[0][0];
        const int16_t n = getPointComponentCount(&set);
        double strain[6] = {along, across}, ds[6] = {};
        // Plane stress has no slot for the out-of-plane strain, hence the -1. The other two kinds
        // need the lateral strain there as well, or the bar would be held from the side and would
        // not stay in uniaxial stress.
        if (c.third >= 0) strain[c.third] = across;
        for (int16_t i = 0; i < n; ++i)
            for (int16_t j = 0; j < n; ++j) ds[i] += D[i * 6 + j] * strain[j];
        PlasticPointState point{};
        // The start state has to agree with itself: in uniaxial tension the von Mises stress
        // equals the stress, so 8/3 goes into the stress, the accumulated stress and the
        // equivalent. It lies below 5, so the increment begins elastic and crosses yield on the
        // way.
        point.stress[0] = point.accumulated[0] = before;
        point.equivalent = before;
        PlasticUpdate update = updatePlasticPoint(&set, 0, D, n, ds, true, &point);
        ASSERT_FALSE(update.failed);
        EXPECT_EQ(point.yielded, 1);
        EXPECT_NEAR(point.stress[0], after, 1e-9 * after);
        for (int16_t i = 1; i < n; ++i) EXPECT_NEAR(point.stress[i], 0.0, 1e-9 * after) << i;
        EXPECT_NEAR(point.plasticStrain, gained, 1e-9 * gained);
        EXPECT_NEAR(point.equivalent, after, 1e-9 * after);
    }
}

// The returns in principal stresses from a point at rest, Hoek-Brown's (GSI 50, mi 10,
// D 0, sci 10) and Tresca's (sy 10): the tangent is the derivative of the returned stress
// in the strain, by central differences, on a face, on edges where two principal
// stresses meet (the plane-stress square's zero out-of-plane stress and its side stress
// among them) and at Hoek-Brown's apex; the returned stress is on the surface.
TEST_F(PointUpdate, ThePrincipalStressReturnsTangentIsTheDerivativeOfTheReturnedStress) {
    struct Case {
        const char* name;
        int16_t model, kind;
        double strain[4];
    } cases[] = {{"plane strain, face", materialHoekBrown, elementPlaneStrain, {1e-4, -6e-4, 2e-4, 0.0}},
                 {"axisymmetric, edge of the two lesser compressions", materialHoekBrown, elementAxisymmetric,
                  {1e-4, -6e-4, 2e-4, 0.5e-4}},
                 {"plane stress, edge", materialHoekBrown, elementPlaneStress, {4.2e-5, -1.5e-4, 2.5e-5, 0.0}},
                 {"plane strain, edge of the two tensions", materialHoekBrown, elementPlaneStrain,
                  {1e-4, 1.2e-4, 0.3e-4, 0.0}},
                 {"axisymmetric, apex", materialHoekBrown, elementAxisymmetric, {1e-4, 1.1e-4, 0.2e-4, 1.05e-4}},
                 {"Tresca, plane strain, face", materialTresca, elementPlaneStrain, {1e-3, -1e-3, 0.4e-3, 0.0}},
                 {"Tresca, plane stress, edge of the two tensions", materialTresca, elementPlaneStress,
                  {1e-3, 0.9e-3, 0.1e-3, 0.0}},
                 {"Tresca, axisymmetric, edge of the two compressions", materialTresca, elementAxisymmetric,
                  {1e-3, -1.2e-3, 0.1e-3, -1.1e-3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set = elasticSet(c.kind, 1.0e4, 0.25);
        set.materialModel = c.model;
        // Both models get all the parameters. Tresca's strength and the rock's compressive
        // strength are both 10 and no hardening is set, which lets one check of the equivalent
        // stress against 10 serve every case.
        set.parameters.yieldStress[0] = 10.0;
        set.parameters.tensileStrength[0] = 1e20;
        set.parameters.geologicalStrengthIndex[0] = 50.0;
        set.parameters.intactRockConstant[0] = 10.0;
        set.parameters.rockDisturbance[0] = 0.0;
        set.parameters.rockCompressiveStrength[0] = 10.0;
        buildElasticMatrix(nullptr, &set, 0);
        const double* D = &elementElasticMatrix[0][0];
        const int16_t n = getPointComponentCount(&set);
        // Turns a strain into the elastic trial change. For the Tresca face case the principal
        // strains differ by 2.04e-3, and with G = 1e4 / 2.5 = 4000 the trial s1 - s3 is 16.3,
        // above the 10 allowed, so the return has work to do.
        auto changeOf = [&](const double* e, double* ds) {
            for (int16_t i = 0; i < 6; ++i) ds[i] = 0.0;
            for (int16_t i = 0; i < n; ++i)
                for (int16_t j = 0; j < n; ++j) ds[i] += D[i * 6 + j] * e[j];
        };
        const PlasticPointState start{};
        double ds[6], tangent[36] = {};
        changeOf(c.strain, ds);
        // The tangent is computed from the start state and the whole trial change, not from the
        // returned point. The start is const and copied before the update, so both calls see the
        // same beginning.
        ASSERT_TRUE(computePrincipalReturnTangent(&set, 0, D, n, ds, start, tangent));
        PlasticPointState point = start;
        updatePlasticPoint(&set, 0, D, n, ds, true, &point);
        ASSERT_EQ(point.yielded, 1);
        EXPECT_NEAR(point.equivalent, 10.0, 1e-9);
        // Small against strains of about 1e-4, so that both perturbed points return to the same
        // face, edge or apex. The tolerance is relative to D[0], which in plane strain is 12000
        // and allows 0.12.
        const double h = 1e-9;
        for (int16_t j = 0; j < n; ++j) {
            double plus[4], minus[4], dp[6], dm[6];
            for (int16_t i = 0; i < 4; ++i) plus[i] = minus[i] = c.strain[i];
            plus[j] += h, minus[j] -= h;
            changeOf(plus, dp);
            changeOf(minus, dm);
            // Every perturbed run begins again from the start state. Continuing from the returned
            // point would measure the stiffness of a further small step instead of the derivative
            // of this increment's result.
            PlasticPointState up = start, down = start;
            updatePlasticPoint(&set, 0, D, n, dp, false, &up);
            updatePlasticPoint(&set, 0, D, n, dm, false, &down);
            for (int16_t i = 0; i < n; ++i)
                EXPECT_NEAR(tangent[i * 6 + j], (up.stress[i] - down.stress[i]) / (2.0 * h), 1e-5 * D[0]) << i << "," << j;
        }
    }
}

TEST_F(PointUpdate, TheTangentOfAPerfectlyPlasticPointHasNoStiffnessAlongTheFlow) {
    PropertySet set = materialSet(elementPlaneStrain, materialVonMises, 10.0);
    buildElasticMatrix(nullptr, &set, 0);
    const double* D = &elementElasticMatrix[0][0];
    PlasticPointState point{};
    // The von Mises stress of this state is 9.88, just under the strength of 10. The yielded flag
    // set by hand is what makes the point plastic: the same stress with the flag at 0 returns the
    // elastic matrix unchanged at the end of the test.
    const double stress[4] = {4.0, -3.0, 4.5, 0.3};
    for (int i = 0; i < 4; ++i) point.stress[i] = stress[i];
    point.yielded = 1;
    double tangent[36] = {};
    computePointElastoplasticMatrix(&set, 0, D, 4, point, tangent);
    YieldEvaluation y;
    evaluateYieldFunction(&set, 0, stress, &y);
    double a[6] = {};
    computeYieldGradient(&set, 0, stress, y, a);
    double Da[4] = {}, Ta[4] = {}, normDa = 0.0, normTa = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) Da[i] += D[i * 6 + j] * a[j], Ta[i] += tangent[i * 6 + j] * a[j];
        normDa += Da[i] * Da[i], normTa += Ta[i] * Ta[i];
    }
    // Without hardening, the plastic correction cancels D times the flow vector completely. The
    // result is compared with a thousandth of the elastic value and not with zero, because the
    // diagonal is kept at or above 1e-4 of the elastic diagonal, as the next check shows.
    EXPECT_LT(std::sqrt(normTa), 1e-3 * std::sqrt(normDa));
    for (int i = 0; i < 4; ++i) EXPECT_GE(tangent[i * 6 + i], 1e-4 * D[i * 6 + i] * (1 - 1e-12));
    // An elastic point keeps the elastic matrix.
    point.yielded = 0;
    computePointElastoplasticMatrix(&set, 0, D, 4, point, tangent);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(tangent[i * 6 + j], D[i * 6 + j]);
}

TEST_F(PointUpdate, TensionCutOffAndNoTensionMaterials) {
    PropertySet mohr = materialSet(elementPlaneStrain, materialMohrCoulomb, 10.0, 30.0);
    mohr.parameters.tensileStrength[0] = 1.0;
    double stress[4] = {5.0, -3.0, 0.0, 0.0};
    // There is no shear, so the principal directions are the axes: 5 is cut to the tensile
    // strength of 1 and -3 stays. The out-of-plane stress, 0 on entry, is rebuilt from the cut
    // values by the plane strain relation and becomes 0.3 * (1 - 3) = -0.6.
    applyStressCutoffAtPoint(&mohr, 0, stress);
    EXPECT_NEAR(stress[0], 1.0, 1e-12);
    EXPECT_NEAR(stress[1], -3.0, 1e-12);
    EXPECT_NEAR(stress[3], 0.3 * (1.0 - 3.0), 1e-12);

    PropertySet compressionOnly = materialSet(elementPlaneStress, materialCompressionOnly, 0.0);
    double tension[3] = {4.0, -2.0, 0.0};
    // Here the other stress moves too: removing the tension of 4 takes -2 to -6, so the difference
    // of 6 between the two is kept and the Mohr circle shifts as a whole.
    EXPECT_TRUE(applyStressCutoffAtPoint(&compressionOnly, 0, tension));
    EXPECT_NEAR(tension[0], 0.0, 1e-12);
    EXPECT_NEAR(tension[1], -6.0, 1e-12);
    uint8_t mask[3];
    // A fresh copy of the original state is needed because the cut-off changed its array in place
    // and left no tension. In the mask 0 marks the pulled direction and 1 the compressed one.
    const double pulled[3] = {4.0, -2.0, 0.0};
    computeNoTensionStiffnessMask(&compressionOnly, 3, pulled, mask);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[1], 1);
}

// The second argument counts increments and the third iterations, both from 0. The constant method
// rebuilds at 0, 0, the per-increment method at iteration 0 of increment 3 as well, and the
// per-iteration method even at iteration 2.
TEST(StiffnessReform, EachMethodRebuildsWhereItSays) {
    EXPECT_TRUE(isStiffnessReformNeeded(stiffnessConstant, 0, 0));
    EXPECT_FALSE(isStiffnessReformNeeded(stiffnessConstant, 0, 1));
    EXPECT_FALSE(isStiffnessReformNeeded(stiffnessConstant, 3, 0));
    EXPECT_TRUE(isStiffnessReformNeeded(stiffnessEachIncrement, 3, 0));
    EXPECT_FALSE(isStiffnessReformNeeded(stiffnessEachIncrement, 3, 2));
    EXPECT_TRUE(isStiffnessReformNeeded(stiffnessEachIteration, 3, 2));
}

// Errors in percent against an applied load of norm 1.
int16_t checkError(ConvergenceState* state, int16_t iteration, double error, bool dynamic = false) {
    // The convergence check takes squared norms, so a percentage is divided by 100 and squared: 5
    // percent becomes 0.0025, and 100 * sqrt(0.0025 / 1) gives the 5 back.
    double residual = error / 100.0;
    return checkIterationConvergence(state, iteration, 10, 1.0, 1.0, residual * residual, 1.0, dynamic);
}

// Of the first four errors 4.5 and 4.6 are larger than the one before, so the count reaches 2
// without stopping the iteration. The 0.5 is then within the tolerance of 1 percent and converges.
// In the text the four unconverged errors also appear as bare numbers, while 0.5 has just its
// iteration line.
TEST(IterationConvergence, RisingErrorsGoOnUntilTheirCountExceedsTheLimit) {
    ReportRecorder recorder;
    ConvergenceState state{};
    const double errors[] = {5.0, 4.0, 4.5, 4.6};
    for (int16_t n = 0; n < 4; ++n) EXPECT_EQ(checkError(&state, n, errors[n]), 0) << n;
    EXPECT_EQ(state.nonDecreasingCount, 2);
    EXPECT_EQ(checkError(&state, 4, 0.5), 1);
    EXPECT_EQ(recorder.convergenceText(),
              "    5.0000\nIteration = 1,   error=4.000000\n    4.0000\nIteration = 2,   error=4.500000\n"
              "    4.5000\nIteration = 3,   error=4.600000\n    4.6000\nIteration = 4,   error=0.500000\n");
}

// The state carries the history from one check to the next, so the static and the dynamic run each
// have their own. Both see 20 and then 150 percent, and the dynamic flag is the sole difference
// between -1 and 0.
TEST(IterationConvergence, AnErrorAbove100PercentDivergesInStaticRunsOnly) {
    ConvergenceState state{};
    checkError(&state, 0, 20.0);
    EXPECT_EQ(checkError(&state, 1, 150.0), -1);
    ConvergenceState dynamic{};
    checkError(&dynamic, 0, 20.0, true);
    EXPECT_EQ(checkError(&dynamic, 1, 150.0, true), 0);
}

TEST(IterationConvergence, AnUnloadedBalancedStateConvergesAtOnceButAnUnbalancedOneIsMeasured) {
    ReportRecorder recorder;
    ConvergenceState state{};
    EXPECT_EQ(checkIterationConvergence(&state, 0, 10, 1.0, 0.0, 0.0, 0.0, false), 1);
    EXPECT_EQ(recorder.convergenceText(), "Converged 0.0000e+00\n");
    // No applied load, yet an out-of-balance force of its own: not converged.
    ConvergenceState moved{};
    // The residual norm is 2 with no load to divide by. The answer must be to carry on iterating,
    // neither converged nor diverged, although this is a static run.
    EXPECT_EQ(checkIterationConvergence(&moved, 0, 10, 1.0, 0.0, 4.0, 0.0, false), 0);
}

// A later stage carries forces of norm 44 (squared 1936) from the stages before. A load
// and residual at the roundoff of those forces (1e-17 of them) are no load: the increment
// converges at once. A small real load is still measured against itself.
TEST(IterationConvergence, ALoadAtTheRoundoffOfTheCarriedForcesCountsAsNone) {
    // All three norms are passed squared. Taken at face value, the first case would have an error
    // of 100 * sqrt(9.9 / 7.7) = 113 percent, pure noise that would keep the increment from
    // converging.
    const double carried = 1936.0;
    struct Case {
        const char* name;
        double applied, residual;
        int16_t expected;
        // A 0 here means the case converges without a measured error. In the second case the load
        // is noise but the residual is real, and the expected error is 100 percent, not the huge
        // ratio to the noise.
        double error;  // percent, when measured
    };
    const Case cases[] = {
        {"roundoff load and residual", 7.7e-31, 9.9e-31, 1, 0.0},
        {"roundoff load, real residual", 7.7e-31, 1e-4 * carried, 0, 100.0},
        {"small real load, roundoff residual", 1e-12 * carried, 1e-30, 1, 100.0 * std::sqrt(1e-30 / (1e-12 * carried))},
        {"small real load, out of balance", 1e-12 * carried, 0.25e-12 * carried, 0, 50.0},
    };
    for (const Case& c : cases) {
        ConvergenceState state{};
        EXPECT_EQ(checkIterationConvergence(&state, 0, 10, 1.0, c.applied, c.residual, carried, false), c.expected)
            << c.name;
        // Skips the comparison for the case without a measurement. The tolerance is relative,
        // since the expected errors run from about 2.3e-9 percent to 100 percent.
        if (c.error > 0.0) {
            EXPECT_NEAR(state.error, c.error, 1e-9 * c.error) << c.name;
        }
    }
}

}  // namespace
