// The one-dimensional bases and the cubic-spline solver shared by the meshers, the
// curve display and the surface primitives: second derivatives of an interpolating
// cubic spline, and the Lagrange, Bernstein and order-4 B-spline bases.
#pragma once

#include <cstdint>

// Second derivatives M[0..n] of the cubic spline through values[0..n] over the chord
// lengths steps[0..n-1]. A free end gets M = 0; a clamped end the given end slope.
// A null step (coincident points) contributes no slope.
void computeSplineSecondDerivatives(const double* values, const double* steps, int32_t n, bool freeStart,
                                    double startSlope, bool freeEnd, double endSlope, double* out);
// n values at x of the Lagrange basis with nodes at 0, 1/(n-1), ..., 1; 1 - x and x for n <= 2.
void computeLagrangeBasis(int32_t n, double x, double* out);
// n values at x of the Bernstein polynomials of degree n - 1; 1 - x and x for n <= 2.
void computeBernsteinBasis(int32_t n, double x, double* out);
// n values at x of the clamped uniform B-spline basis of order min(4, n); at
// x >= 0.99999 all values are 0 but the last, which is 1.
void computeOrder4BSplineBasis(int32_t n, double x, double* out);
