// Vector arithmetic, guarded scalar functions and the geometric tolerances. Comparisons
// against thresholds are written so that a value that is not a number takes the branch
// that computes (unit directions, square root) or the one that declines (normalising a
// cross product, seeing a difference between points).
#include "geometry/vector_math.h"

#include "geometry/geometry_kernel.h"
#include "model/model_records.h"

#include <cmath>

double CoincidenceTolerance = 0.001;
GeometryToleranceSettings GeometryTolerance = {0.001, 1e-6};
int16_t VerticalAxis = 1;

// Rounding can leave a sum that should be zero slightly negative; it yields 0 here instead of NaN.
// A real NaN fails the comparison, so the extra test passes it on to the caller rather than hiding
// it as 0.
double computeGuardedSquareRoot(double x) {
    if (x > squareRootFloor || std::isnan(x)) return std::sqrt(x);
    return 0;
}

double computeDistance(const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) sum += (b[i] - a[i]) * (b[i] - a[i]);
    return computeGuardedSquareRoot(sum);
}

double computeDistance2D(const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < 2; i++) sum += (b[i] - a[i]) * (b[i] - a[i]);
    return computeGuardedSquareRoot(sum);
}

// Writes exactly count entries, so in a two-coordinate model out[2] keeps its old value. Points
// closer than threshold give the zero vector, not a unit one: at a distance of 1e-20
// computeUnitDirection still divides, while computeUnitDirectionLoose returns zeros.
static void unitDirection(const double* from, const double* to, double* out, int count, double threshold) {
    double sum = 0;
    for (int i = 0; i < count; i++) sum += (to[i] - from[i]) * (to[i] - from[i]);
    double d = computeGuardedSquareRoot(sum);
    if (d >= threshold || std::isnan(d)) {
        for (int i = 0; i < count; i++) out[i] = (to[i] - from[i]) / d;
    } else {
        for (int i = 0; i < count; i++) out[i] = 0;
    }
}

void computeUnitDirection(const double* from, const double* to, double* out) {
    unitDirection(from, to, out, analysisSetup.CoordinateCount, shortestDivisor);
}
void computeUnitDirectionLoose(const double* from, const double* to, double* out) {
    unitDirection(from, to, out, analysisSetup.CoordinateCount, shortestLooseDivisor);
}
void computeUnitDirection2D(const double* from, const double* to, double* out) {
    unitDirection(from, to, out, 2, shortestDivisor);
}

double computeDotProduct3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double normalizeVector3(double* v) {
    double length = computeGuardedSquareRoot(computeDotProduct3(v, v));
    if (length > shortestDivisor) {
        for (int i = 0; i < 3; i++) v[i] /= length;
    } else {
        // The fallback is a valid unit vector, so only the returned length tells a caller that the
        // input had no direction.
        v[0] = 1;
        v[1] = 0;
        v[2] = 0;
    }
    return length;
}

double computeDotProduct(const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) sum += a[i] * b[i];
    return sum;
}

// All three components are computed before the first store, so out may be the same array as a or
// b. The inputs need a third component even in flat models.
double* computeCrossProduct(const double* a, const double* b, double* out) {
    double x = a[1] * b[2] - a[2] * b[1];
    double y = a[2] * b[0] - a[0] * b[2];
    double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return out;
}

void computeUnitCrossProduct(const double* a, const double* b, double* out) {
    computeCrossProduct(a, b, out);
    double length = computeGuardedSquareRoot(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // Nearly parallel or very short inputs leave the raw, unnormalised product in out; no fallback
    // direction is set.
    if (length > parallelThreshold) {
        for (int i = 0; i < 3; i++) out[i] /= length;
    }
}

double normalizeVector(double* v) {
    double sum = 0;
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) sum += v[i] * v[i];
    double length = computeGuardedSquareRoot(sum);
    if (length > shortestDivisor || std::isnan(length)) {
        for (int i = 0; i < analysisSetup.CoordinateCount; i++) v[i] /= length;
    } else {
        // Sets three components whatever CoordinateCount is, so v must have room for three.
        v[0] = 1;
        v[1] = 0;
        v[2] = 0;
    }
    return length;
}

double normalizeVector2D(double* v) {
    double length = computeGuardedSquareRoot(v[0] * v[0] + v[1] * v[1]);
    if (length > shortestDivisor || std::isnan(length)) {
        v[0] /= length;
        v[1] /= length;
    } else {
        v[0] = 1;
        v[1] = 0;
    }
    return length;
}

// Rounding can push the dot product of two unit vectors just past 1, where acos would return NaN;
// such values are clamped to the end angles.
double computeGuardedArcCosine(double x) {
    if (x >= 1) return 0;
    if (x <= -1) return piValue;
    return std::acos(x);
}

double computeGuardedArcSine(double x) {
    if (x >= 1) return halfPi;
    if (x <= -1) return -halfPi;
    return std::asin(x);
}

double cosDegrees(double angle) {
    double magnitude = std::fabs(angle);
    // degreesToRadians is rounded, so without this test 90 degrees would give about 4.7e-8 instead
    // of 0. Only 90 and 270 of either sign are snapped; 450 goes through std::cos.
    if (std::fabs(magnitude - 90) < 1e-6 || std::fabs(magnitude - 270) < 1e-6) return 0;
    return std::cos(angle * degreesToRadians);
}

double sinDegrees(double angle) {
    double magnitude = std::fabs(angle);
    if (magnitude < 1e-6 || std::fabs(magnitude - 180) < 1e-6) return 0;
    return std::sin(angle * degreesToRadians);
}

double computeLogBase2(double x) {
    return std::log(x) / lnTwo;
}

// A count of zero or less gives 1. The product must fit in 32 bits.
int32_t computeIntegerPower(int16_t base, int32_t count) {
    int32_t result = 1;
    for (int32_t i = 0; i < count; i++) result *= base;
    return result;
}

// Compares axis by axis, not by distance: with tolerance 0.001, offsets of 0.0009 on two axes
// still match although the points are about 0.00127 apart. A difference equal to the tolerance
// matches too.
bool isSamePoint(const double* a, const double* b, double tolerance) {
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) {
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

bool isSamePoint2D(const double* a, const double* b, double tolerance) {
    for (int i = 0; i < 2; i++) {
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

bool hasNaNCoordinate(const double* p) {
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) {
        if (std::isnan(p[i])) return true;
    }
    return false;
}

bool isNaNValue(double x) {
    return std::isnan(x);
}

// The difference is scaled by the larger magnitude: 1000 and 1000.0005 give 5e-7 and count as
// equal, 1000 and 1000.002 give 2e-6 and differ. If either value is NaN the result is false.
bool differsRelatively(double a, double b) {
    double m = std::fmax(std::fabs(a), std::fabs(b));
    if (!(m > relativeMagnitudeFloor)) return false;
    return std::fabs(a - b) / m > 1e-6;
}

// Zero has no sign here, so two zeros give false.
bool haveSameStrictSign(double a, double b) {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

bool isFiniteWithin(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

// Subtracts n at most once, so i must be below 2n: with n = 4, 5 becomes 1 and 3 stays. Negative
// indices are returned unchanged. Both values must fit in 16 bits for the comparison to hold.
int32_t wrapIndex(int32_t i, int32_t n) {
    return (int16_t)i < (int16_t)n ? i : i - n;
}

// Both corners belong to the rectangle, hence the + 1: edges 10 and 19 give a width of 10.
void computeRectangleExtent(const int32_t* rect, int16_t* width, int16_t* height) {
    *width = (int16_t)(rect[2] - rect[0] + 1);
    *height = (int16_t)(rect[3] - rect[1] + 1);
}

// Keeps value in units of 1/c, where c is the first step strictly above magnitude, or 10000 from
// 2000 upwards. For 3.47 and magnitude 5, c is 10, 34.7 is cut to 34 and the result is 3.4.
// Cutting goes towards zero, and value * c must fit in 32 bits.
double truncateToStep(double value, double magnitude) {
    static const double steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    double c = 10000;
    for (double step : steps) {
        if (step > magnitude) {
            c = step;
            break;
        }
    }
    return (int32_t)(value * c) / c;
}

// Weights of the values at t = 0, 0.5 and 1, in that order; each is 1 at its own position and 0 at
// the other two. They sum to 1: t = 0.25 gives 0.375, 0.75 and -0.125.
void evaluateQuadraticBasis(double t, double* first, double* second, double* third) {
    *first = 2 * (t - 0.5) * (t - 1);
    *second = 4 * t * (1 - t);
    *third = 2 * t * (t - 0.5);
}

// A second call restores the node, so calls must be paired; in between, readers of coordinates get
// the values from screenCoordinates.
void swapModelAndCurrentCoordinates(Node* node) {
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) {
        double kept = node->coordinates[i];
        node->coordinates[i] = node->screenCoordinates[i];
        node->screenCoordinates[i] = kept;
    }
}

void copyCoordinates(const double* from, double* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
