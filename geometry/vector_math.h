// Vector arithmetic on points of three doubles, the guarded scalar functions and the
// fixed thresholds every geometric computation shares. No operation allocates, keeps
// state or fails: degenerate input yields a fixed fallback value.
#pragma once

#include <cstdint>

struct Node;

// Fixed thresholds of the kernel.
constexpr double squareRootFloor = 1e-99;          // at or below: the guarded square root is 0
constexpr double shortestDivisor = 1e-29;          // shortest length the unit-direction routines divide by
constexpr double shortestLooseDivisor = 1e-15;     // the same for computeUnitDirectionLoose
constexpr double parallelThreshold = 1e-6;         // shortest cross product that is normalised
constexpr double relativeMagnitudeFloor = 1e-5;    // at or below: differsRelatively sees no difference
constexpr double searchNone = 1e29;                // start of minimum searches and "nothing found"

// The one value of pi of the program; its halves and doubles are exact.
constexpr double piValue = 3.141592653589793;
constexpr double halfPi = piValue / 2;
constexpr double twoPi = 2 * piValue;
constexpr double lnTwo = 0.693147180559945;
constexpr double degreesToRadians = 0.017453292;   // eight decimals, as the stored models were computed

// Tolerances that are settings. CoincidenceTolerance: per-axis distance within which a
// position is an existing point or node (the grid layout recomputes it from the view scale).
extern double CoincidenceTolerance;
struct GeometryToleranceSettings {
    double absolute;   // model length, default 0.001
    double relative;   // parameter tolerance set by the editing commands before intersecting
};
extern GeometryToleranceSettings GeometryTolerance;
extern int16_t VerticalAxis;   // 0, 1 or 2: the axis that points up

// Distances and directions (over CoordinateCount unless named 2D).
double computeDistance(const double* a, const double* b);
double computeDistance2D(const double* a, const double* b);
void computeUnitDirection(const double* from, const double* to, double* out);
void computeUnitDirectionLoose(const double* from, const double* to, double* out);
void computeUnitDirection2D(const double* from, const double* to, double* out);

// Products and normalisation. Cross products always use three components.
double computeDotProduct(const double* a, const double* b);
double* computeCrossProduct(const double* a, const double* b, double* out);
void computeUnitCrossProduct(const double* a, const double* b, double* out);
// Returns the length before normalising; a vector not longer than 1e-29 becomes (1, 0, 0).
double normalizeVector(double* v);
double normalizeVector2D(double* v);
// The same over all three components, whatever CoordinateCount is (normals of flat models).
double computeDotProduct3(const double* a, const double* b);
double normalizeVector3(double* v);

// Guarded functions.
double computeGuardedSquareRoot(double x);
double computeGuardedArcCosine(double x);
double computeGuardedArcSine(double x);
double cosDegrees(double angle);
double sinDegrees(double angle);
double computeLogBase2(double x);
int32_t computeIntegerPower(int16_t base, int32_t count);

// Comparisons and tests.
bool isSamePoint(const double* a, const double* b, double tolerance);
bool isSamePoint2D(const double* a, const double* b, double tolerance);
bool hasNaNCoordinate(const double* p);
bool isNaNValue(double x);
bool differsRelatively(double a, double b);
bool haveSameStrictSign(double a, double b);
// A finite value within [low, high].
bool isFiniteWithin(double value, double low, double high);

// Small helpers.
// Copies the three components of a point.
void copyCoordinates(const double* from, double* to);
int32_t wrapIndex(int32_t i, int32_t n);
void computeRectangleExtent(const int32_t* rect, int16_t* width, int16_t* height);
double truncateToStep(double value, double magnitude);
void evaluateQuadraticBasis(double t, double* first, double* second, double* third);
void swapModelAndCurrentCoordinates(Node* node);
