// Display points of curves: the one shared buffer that holds the polyline of the curve
// last evaluated, the dispatcher that fills it by curve kind, the spline-family
// generators, the curve-kind predicates, the spline set-up from picked points and the
// end direction of a chain. Every curve is drawn, picked and measured through it.
#pragma once

#include <cstdint>

struct Curve;

// Where the kind-specific geometry of a curve segment is kept: its three vectors
// (Curve::geometry) and its three reals (Curve::geometryValues).
constexpr int curveStartTangent = 0, curveEndTangent = 1, curvePlaneNormal = 2;
constexpr int curveSweepAngle = 0, curveFirstRadius = 1, curveSecondRadius = 2;

// The buffer is valid until the next generator runs; callers copy what they keep.
struct CurvePointBufferRecord {
    double (*points)[3];
    int32_t pointCount;
    int16_t splineResolution;   // display points per span of the spline kinds, 10 at start-up
    int32_t capacity;
    double* parameters;         // filled by the member diagrams only
    double* values;
};
extern CurvePointBufferRecord CurvePointBuffer;
constexpr int32_t curvePointBufferStart = 2000, curvePointBufferStep = 1000;

// The shared work arrays of the last cubic spline: chord length per span and second
// derivatives per control point; they grow with the curve.
extern double* splineChordLengths;
extern double (*splineSecondDerivatives)[3];

// Makes room for pointCount + 100 points, keeping the contents.
void growCurvePointBuffer();
// Fills the buffer for one segment (not its linked segments); other kinds leave it as it was.
void tessellateCurve(const Curve* curve);
void tessellateSplineCurve(const Curve* curve);
// While curveIntersectionApproximation is on, a curve with division points is its
// division points; while it is off, only ellipses and splines produce points.
void tessellateCurveForIntersection(const Curve* curve);
extern uint8_t curveIntersectionApproximation;

// The generators of the spline family.
void tessellateCubicSpline(const Curve* curve);
void tessellateBezierCurve(const Curve* curve);
void tessellateUniformBSpline(const Curve* curve);
// A B-spline of at most the order: periodic when closed, else clamped.
void tessellateBSplineOfOrder(const Curve* curve, int32_t largestOrder);
void tessellateLagrangeCurve(const Curve* curve);
// The point of a spline-kind curve (cubic spline, B-spline, Bezier, NURBS, polynomial) at
// the display parameter u (0 to 1): display point i of its tessellation lies at
// u = i / (count - 1). False for the other kinds.
bool evaluateCurveAtDisplayParameter(const Curve* curve, double u, double* out);
// One point at t (0 to 1) of a cubic spline span p0-p1 of chord h with second derivatives m0, m1.
void evaluateCubicSplineSpanPoint(const double* p0, const double* p1, double* out, const double* m0,
                                  const double* m1, double h, double t);

// B-spline bases. Clamped: n values at u (0 to 1) of the clamped uniform basis of the
// order over n points (knots from clampedUniformKnot); the half-open last span leaves
// all values 0 at u = 1. Periodic: the uniform basis of the order at w.
double clampedUniformKnot(int32_t j, int32_t n, int32_t order);
void computeClampedBSplineBasis(int32_t n, int32_t order, double u, double* out);
double computePeriodicBSplineBasis(int32_t order, double w);
// The point at u of the periodic B-spline of the order over m distinct points.
void evaluatePeriodicBSplinePoint(const double (*points)[3], int32_t m, int32_t order, double u, double* out);

// Sets up a spline-family curve from the first n picked points of the drawing tool.
void setSplineControlPointsFromPicks(Curve* curve, int32_t n);
// One common unit tangent at the closure point of a closed cubic spline.
void computeClosedSplineEndTangent(Curve* curve);

bool isCircularCurveKind(const Curve* curve);   // arcs and circles
bool isRoundCurveKind(const Curve* curve);      // arcs, circles and the three plain ellipses
bool isConicCurveKind(const Curve* curve);      // arcs, circles and every ellipse

// Unit direction into the curve: from display point 1 to 2 at the start, or from the
// last display point of the last segment to the one before it.
void computeCurveEndDirection(const Curve* curve, bool atStart, double* out);
