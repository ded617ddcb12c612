#include <gtest/gtest.h>

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"

#include <cmath>
#include <limits>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

struct CoordinateCountScope {
    explicit CoordinateCountScope(int16_t count) { analysisSetup.CoordinateCount = count; }
    ~CoordinateCountScope() { analysisSetup.CoordinateCount = 3; }
};

TEST(VectorMath, UnitDirectionFallsBackToZeroBelowItsThreshold) {
    struct Case {
        double gap;
        bool strictUnit, looseUnit;
    };
    const Case cases[] = {{0, false, false}, {1e-20, true, false}, {1e-30, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        double from[3] = {0, 0, 0}, to[3] = {0, 0, c.gap};
        double strict[3] = {9, 9, 9}, loose[3] = {9, 9, 9};
        computeUnitDirection(from, to, strict);
        computeUnitDirectionLoose(from, to, loose);
        EXPECT_DOUBLE_EQ(strict[2], c.strictUnit ? 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(loose[2], c.looseUnit ? 1.0 : 0.0);
        EXPECT_EQ(strict[0], 0.0);
    }
}

TEST(VectorMath, NormaliseReturnsTheLengthAndSubstitutesXForZero) {
    double zero[3] = {0, 0, 0};
    EXPECT_EQ(normalizeVector(zero), 0.0);
    EXPECT_EQ(zero[0], 1.0);
    EXPECT_EQ(zero[1], 0.0);
    EXPECT_EQ(zero[2], 0.0);
    double v[3] = {3, 4, 0};
    EXPECT_DOUBLE_EQ(normalizeVector(v), 5.0);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    double plane[2] = {0, -2};
    EXPECT_DOUBLE_EQ(normalizeVector2D(plane), 2.0);
    EXPECT_DOUBLE_EQ(plane[1], -1.0);
}

TEST(VectorMath, UnitCrossProductLeavesParallelDirectionsUnnormalised) {
    double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, out[3];
    computeUnitCrossProduct(x, y, out);
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    double almostX[3] = {1, 1e-8, 0};
    computeUnitCrossProduct(x, almostX, out);
    EXPECT_NEAR(out[2], 1e-8, 1e-20);   // not blown up to a unit vector
    double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    computeCrossProduct(a, b, out);
    EXPECT_DOUBLE_EQ(out[0], -3);
    EXPECT_DOUBLE_EQ(out[1], 6);
    EXPECT_DOUBLE_EQ(out[2], -3);
}

TEST(VectorMath, GuardedFunctionsClampRoundingResidues) {
    EXPECT_EQ(computeGuardedArcCosine(1.0000000001), 0.0);
    EXPECT_EQ(computeGuardedArcCosine(-1.5), piValue);
    EXPECT_DOUBLE_EQ(computeGuardedArcCosine(0.5), std::acos(0.5));
    EXPECT_EQ(computeGuardedArcSine(2), halfPi);
    EXPECT_EQ(computeGuardedArcSine(-1), -halfPi);
    EXPECT_EQ(computeGuardedSquareRoot(-1e-20), 0.0);
    EXPECT_EQ(computeGuardedSquareRoot(1e-100), 0.0);
    EXPECT_DOUBLE_EQ(computeGuardedSquareRoot(2.25), 1.5);
    EXPECT_TRUE(std::isnan(computeGuardedSquareRoot(nan)));
}

TEST(VectorMath, DegreeFunctionsSnapOnlyNearTheAxes) {
    EXPECT_EQ(cosDegrees(90 + 5e-7), 0.0);
    EXPECT_EQ(cosDegrees(-270), 0.0);
    EXPECT_NE(cosDegrees(90 + 2e-6), 0.0);
    EXPECT_EQ(sinDegrees(180 - 5e-7), 0.0);
    EXPECT_EQ(sinDegrees(0), 0.0);
    double notSnapped = sinDegrees(360);
    EXPECT_NE(notSnapped, 0.0);
    EXPECT_DOUBLE_EQ(notSnapped, std::sin(360 * 0.017453292));
    EXPECT_NEAR(cosDegrees(60), 0.5, 1e-7);
    EXPECT_NEAR(computeLogBase2(8), 3.0, 1e-12);
    EXPECT_EQ(computeIntegerPower(3, 4), 81);
    EXPECT_EQ(computeIntegerPower(7, 0), 1);
    EXPECT_EQ(computeIntegerPower(7, -2), 1);
}

TEST(VectorMath, SamePointIsAPerAxisBoxOverTheCoordinateCount) {
    double a[3] = {1, 2, 3}, b[3] = {1.0009, 1.9991, 3.0009}, far[3] = {1, 2, 3.5};
    EXPECT_TRUE(isSamePoint(a, b, 0.001));
    EXPECT_FALSE(isSamePoint(a, b, 0.0005));
    EXPECT_FALSE(isSamePoint(a, far, 0.001));
    EXPECT_TRUE(isSamePoint(a, a, 0));
    EXPECT_FALSE(isSamePoint(a, b, 0));
    double withNaN[3] = {1, nan, 3};
    EXPECT_TRUE(isSamePoint(a, withNaN, 0.001));   // a difference that is not a number is none
    EXPECT_TRUE(hasNaNCoordinate(withNaN));
    double infinite[3] = {std::numeric_limits<double>::infinity(), 0, 0};
    EXPECT_FALSE(hasNaNCoordinate(infinite));
    {
        CoordinateCountScope plane(2);
        EXPECT_TRUE(isSamePoint(a, far, 0.001));
        double nanZ[3] = {0, 0, nan};
        EXPECT_FALSE(hasNaNCoordinate(nanZ));
        double d[3] = {0, 0, 7};
        double e[3] = {3, 4, -7};
        EXPECT_DOUBLE_EQ(computeDistance(d, e), 5.0);
    }
}

TEST(VectorMath, ScalarComparisons) {
    struct Case {
        double a, b;
        bool differs;
    };
    const Case cases[] = {{1e-6, 2e-6, false}, {1, 1.000002, true}, {1, 1.0000005, false}, {-5, 5, true}, {nan, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(differsRelatively(c.a, c.b), c.differs);
    }
    EXPECT_TRUE(haveSameStrictSign(2, 3));
    EXPECT_TRUE(haveSameStrictSign(-2, -3));
    EXPECT_FALSE(haveSameStrictSign(0, 3));
    EXPECT_FALSE(haveSameStrictSign(0, 0));
}

TEST(VectorMath, SmallHelpers) {
    EXPECT_EQ(wrapIndex(4, 4), 0);
    EXPECT_EQ(wrapIndex(3, 4), 3);
    EXPECT_EQ(wrapIndex(5, 4), 1);
    struct Case {
        double value, magnitude, expected;
    };
    const Case cases[] = {{0.123456, 150, 0.12}, {0.123456, 5000, 0.1234}, {-0.77, 1.5, -0.5}, {3.9, 0.5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        EXPECT_DOUBLE_EQ(truncateToStep(c.value, c.magnitude), c.expected);
    }
    int32_t rect[4] = {10, 20, 19, 24};
    int16_t width = 0, height = 0;
    computeRectangleExtent(rect, &width, &height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 5);
}

TEST(VectorMath, QuadraticBasisInterpolatesItsNodesAndSumsToOne) {
    const double nodes[3] = {0, 0.5, 1};
    for (int k = 0; k < 3; k++) {
        double n[3];
        evaluateQuadraticBasis(nodes[k], &n[0], &n[1], &n[2]);
        for (int j = 0; j < 3; j++) EXPECT_DOUBLE_EQ(n[j], j == k ? 1.0 : 0.0);
    }
    for (double t = 0; t <= 1; t += 0.13) {
        double a, b, c;
        evaluateQuadraticBasis(t, &a, &b, &c);
        EXPECT_NEAR(a + b + c, 1.0, 1e-14);
        EXPECT_NEAR(0 * a + 0.5 * b + 1 * c, t, 1e-14);   // reproduces linear functions
    }
}

}  // namespace
