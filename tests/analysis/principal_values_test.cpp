// Invariants, principal values and directions of point stresses and strains against
// the eigen decomposition of the tensor and closed-form states.
#include <gtest/gtest.h>

#include "analysis/recovery/principal_values.h"
#include "analysis/recovery/stress_recovery.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A zeroed set with just the element type and material model filled in. The type tells the
// functions under test how to read the stress or strain vector.
PropertySet typed(int16_t type) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    return set;
}

TEST(PrincipalValues, SolidValuesAndTriadAreTheTensorsEigenDecomposition) {
    PropertySet solid = typed(elementSolid);
    // The fixed seed makes the 200 samples the same sequence on each run with a given library, so
    // a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    for (int sample = 0; sample < 200; ++sample) {
        double v[6];
        for (double& x : v) x = value(random);
        // The vector holds xx, yy, zz, xy, yz, zx, so v[5] goes to the corner of the tensor and
        // v[4] to the yz place.
        std::vector<double> tensor = {v[0], v[3], v[5], v[3], v[1], v[4], v[5], v[4], v[2]};
        std::vector<double> eigen = symmetricEigenvalues(tensor, 3);
        // Largest first, the order in which the principal values are returned.
        std::sort(eigen.rbegin(), eigen.rend());
        // The fourth value is the maximum shear. In a row the first three entries are the
        // direction cosines and the fourth is the principal value they belong to.
        double values[4], rows[6][4];
        computePrincipalValues(&solid, v, values, principalOfStress);
        computePrincipalDirections(&solid, v, rows, nullptr, principalOfStress);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(values[i], eigen[i], 1e-9 * 50);
            EXPECT_NEAR(rows[i][3], eigen[i], 1e-9 * 50);
            // A v = lambda v with a unit v.
            double length = 0.0;
            for (int k = 0; k < 3; ++k) length += rows[i][k] * rows[i][k];
            EXPECT_NEAR(length, 1.0, 1e-9);
            for (int r = 0; r < 3; ++r) {
                double av = tensor[r * 3] * rows[i][0] + tensor[r * 3 + 1] * rows[i][1] + tensor[r * 3 + 2] * rows[i][2];
                // Either sign of a direction passes this check, so it does not fix the sense of
                // the triad; the triple product below does.
                EXPECT_NEAR(av, eigen[i] * rows[i][r], 1e-7 * 50);
            }
        }
        EXPECT_NEAR(values[3], 0.5 * (eigen[0] - eigen[2]), 1e-9 * 50);
        // Right-handed: (d1 x d2) . d3 = +1.
        const double* a = rows[0];
        const double* b = rows[1];
        double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        EXPECT_NEAR(c[0] * rows[2][0] + c[1] * rows[2][1] + c[2] * rows[2][2], 1.0, 1e-9);
    }
}

TEST(PrincipalValues, PlaneStatesByStressAndStrainFlag) {
    struct Case {
        const char* name;
        int16_t type, flag;
        // The two normal components, then the shear. The 99 in the fourth place of one case must
        // have no effect on the in-plane values: centre (30 + 10) / 2 = 20, radius sqrt(10^2 +
        // 10^2).
        double vector[4];
        // For stress the maximum shear is half the difference of the principal values, (5 + 5) / 2
        // = 5; for strain it is the whole difference, 0.002 + 0.002 = 0.004.
        double expected[3];   // two principal values, maximum shear
    } cases[] = {
        {"pure shear stress", 0, principalOfStress, {0, 0, 5, 0}, {5, -5, 5}},
        {"pure shear strain: halved, full difference", 1, principalOfStrain, {0, 0, 0.004, 0}, {0.002, -0.002, 0.004}},
        {"axial and shear stress", 2, principalOfStress, {30, 10, 10, 99}, {20 + std::sqrt(200.0), 20 - std::sqrt(200.0), std::sqrt(200.0)}},
        {"equal biaxial", 0, principalOfStress, {7, 7, 0, 0}, {7, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set = typed(c.type);
        double values[3], rows[6][4] = {};
        computePrincipalValues(&set, c.vector, values, c.flag);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], c.expected[k], 1e-12);
        computePrincipalDirections(&set, c.vector, rows, nullptr, c.flag);
        // An exact comparison works here because the zero is a literal of the table, not a
        // computed result.
        if (c.expected[2] == 0.0) {
            // No distinct directions: the cosines stay zero.
            EXPECT_EQ(rows[0][0], 0.0);
            EXPECT_EQ(rows[0][1], 0.0);
            continue;
        }
        // The first direction turns the tensor's normal component to the largest value.
        double cs = rows[0][0], sn = rows[0][1], f = c.flag == principalOfStress ? 1.0 : 0.5;
        double normal = c.vector[0] * cs * cs + c.vector[1] * sn * sn + 2 * f * c.vector[2] * cs * sn;
        EXPECT_NEAR(normal, c.expected[0], 1e-9);
        EXPECT_NEAR(rows[1][0] * cs + rows[1][1] * sn, 0.0, 1e-12);
    }
}

// Repeated and simple roots the fixed row pair of the shifted tensor misses: each triad
// is unit, right-handed and principal (S d = lambda d), a uniaxial state's first direction
// along its axis and the other two across it.
TEST(PrincipalValues, EqualValuesStillGiveARightHandedPrincipalTriad) {
    PropertySet solid = typed(elementSolid);
    struct Case {
        const char* name;
        double vector[6];
        // Sorted by signed value, so in the compressive case the loaded axis comes third. In the
        // yz case the block with 20 on its diagonal and 5 off it gives 25 and 15, and x keeps its
        // 10.
        double values[3];
    } cases[] = {
        {"uniaxial x", {12, 0, 0, 0, 0, 0}, {12, 0, 0}},
        {"uniaxial y, compressive", {0, -8, 0, 0, 0, 0}, {0, 0, -8}},
        {"equal biaxial", {5, 5, 0, 0, 0, 0}, {5, 5, 0}},
        {"shear in yz over two equal normals", {10, 20, 20, 0, 5, 0}, {25, 15, 10}},
        {"equal pair turned by a shear", {3, 3, 7, 2, 0, 0}, {7, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double* v = c.vector;
        const double tensor[3][3] = {{v[0], v[3], v[5]}, {v[3], v[1], v[4]}, {v[5], v[4], v[2]}};
        double values[4], rows[6][4] = {};
        computePrincipalValues(&solid, v, values, principalOfStress);
        computePrincipalDirections(&solid, v, rows, nullptr, principalOfStress);
        for (int i = 0; i < 3; ++i) {
            // A double root from the invariants' closed form is good to about the square
            // root of the rounding (5e-8 of 5 for the equal biaxial state).
            EXPECT_NEAR(values[i], c.values[i], 1e-7 * 25);
            double length = 0.0;
            for (int k = 0; k < 3; ++k) length += rows[i][k] * rows[i][k];
            EXPECT_NEAR(length, 1.0, 1e-12) << "direction " << i;
            for (int r = 0; r < 3; ++r) {
                const double av = tensor[r][0] * rows[i][0] + tensor[r][1] * rows[i][1] + tensor[r][2] * rows[i][2];
                // The exact table value is used instead of the computed one, so rounding in a
                // double root does not loosen the test of the directions. Within a repeated pair,
                // any unit vector of its plane passes.
                EXPECT_NEAR(av, c.values[i] * rows[i][r], 1e-9 * 25) << "direction " << i << " row " << r;
            }
        }
        const double* a = rows[0];
        const double* b = rows[1];
        const double cr[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        // Needed besides the residual check: for a repeated root, two parallel directions would
        // satisfy that one, but their triple product would be 0.
        EXPECT_NEAR(cr[0] * rows[2][0] + cr[1] * rows[2][1] + cr[2] * rows[2][2], 1.0, 1e-12);
    }
    // Three equal values: no distinct direction, as in the plane.
    const double hydrostatic[6] = {-12, -12, -12, 0, 0, 0};
    double rows[6][4] = {};
    // Each direction is principal in this state, so none is singled out and the cosines are
    // expected to be exactly zero.
    computePrincipalDirections(&solid, hydrostatic, rows, nullptr, principalOfStress);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[i][k], 0.0);
}

TEST(PrincipalValues, HydrostaticSolidStateGivesThreeEqualValues) {
    PropertySet solid = typed(elementSolid);
    const double v[6] = {-12, -12, -12, 0, 0, 0};
    // The deviator vanishes here, so the three values must fall back on the mean, -12. A NaN from
    // a division by zero would fail these comparisons as well.
    double values[4];
    computePrincipalValues(&solid, v, values, principalOfStress);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], -12.0, 1e-12);
    EXPECT_NEAR(values[3], 0.0, 1e-12);
}

TEST(PrincipalValues, InvariantsOfUniaxialTension) {
    struct Case {
        int16_t type;
        // The three layouts hold 6, 4 and 3 components, yet describe the same uniaxial state and
        // must give the same invariants.
        double stress[6];
    } cases[] = {{5, {9, 0, 0, 0, 0, 0}}, {1, {9, 0, 0, 0}}, {0, {9, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PropertySet set = typed(c.type);
        // The mean divides by three even where the vector has no out-of-plane entry: 9 / 3 = 3.
        // The deviator depends on it, and the second invariant and Lode angle depend on the
        // deviator, so the calls go in this order.
        double mean = computeMeanStress(&set, c.stress), deviator[6] = {};
        EXPECT_NEAR(mean, 3.0, 1e-12);
        computeDeviatoricStress(&set, mean, c.stress, deviator);
        double j2 = computeSecondDeviatoricInvariant(&set, deviator);
        // The deviator is (6, -3, -3), giving (36 + 9 + 9) / 2 = 27. For the shorter vectors the
        // out-of-plane -3 has to be counted too; without it the result would be 22.5.
        EXPECT_NEAR(j2, 27.0, 1e-12);   // sigma^2 / 3
        // The equivalent stress is sqrt(3 x 27) = 9, the applied tension itself.
        EXPECT_NEAR(computeEquivalentStress(&set, c.stress), 9.0, 1e-12);
        // Lode angle -30 degrees on the tensile meridian.
        EXPECT_NEAR(computeLodeAngle(&set, deviator, j2), -piValue / 6, 1e-9);
    }
    PropertySet solid = typed(elementSolid);
    const double zero[6] = {};
    // With a zero deviator the angle is undefined, and the function is expected to return exactly
    // 0.
    EXPECT_EQ(computeLodeAngle(&solid, zero, 0.0), 0.0);
    PropertySet frame = typed(elementFrame2d);
    // For a 2D frame element the mean stress is not computed; callers get invariantSentinel and
    // must not take it for a stress.
    EXPECT_EQ(computeMeanStress(&frame, zero), invariantSentinel);
}

}  // namespace
