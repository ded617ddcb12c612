// Interpolation bases and the tridiagonal spline solver.
#include "geometry/interpolation_bases.h"

#include "geometry/curve_display_points.h"

#include <cstddef>
#include <vector>

void computeSplineSecondDerivatives(const double* values, const double* steps, int32_t n, bool freeStart,
                                    double startSlope, bool freeEnd, double endSlope, double* out) {
    if (n < 1) {
        if (n == 0) out[0] = 0.0;
        return;
    }
    auto slope = [&](int32_t j) { return steps[j] != 0.0 ? (values[j + 1] - values[j]) / steps[j] : 0.0; };
    // Rows of the tridiagonal system: lower, diagonal, upper and right-hand side.
    std::vector<double> lower((size_t)n + 1), diagonal((size_t)n + 1), upper((size_t)n + 1), rhs((size_t)n + 1);
    if (freeStart) {
        diagonal[0] = 1.0;
    } else {
        diagonal[0] = 2.0 * steps[0], upper[0] = steps[0];
        rhs[0] = 6.0 * (slope(0) - startSlope);
    }
    for (int32_t j = 1; j < n; ++j) {
        lower[j] = steps[j - 1];
        diagonal[j] = 2.0 * (steps[j - 1] + steps[j]);
        upper[j] = steps[j];
        rhs[j] = 6.0 * (slope(j) - slope(j - 1));
    }
    if (freeEnd) {
        diagonal[n] = 1.0;
    } else {
        lower[n] = steps[n - 1], diagonal[n] = 2.0 * steps[n - 1];
        rhs[n] = 6.0 * (endSlope - slope(n - 1));
    }
    // Forward sweep; a null pivot (coincident points throughout) leaves that derivative 0.
    for (int32_t j = 1; j <= n; ++j) {
        if (diagonal[j - 1] == 0.0) continue;
        double factor = lower[j] / diagonal[j - 1];
        diagonal[j] -= factor * upper[j - 1];
        rhs[j] -= factor * rhs[j - 1];
    }
    out[n] = diagonal[n] != 0.0 ? rhs[n] / diagonal[n] : 0.0;
    for (int32_t j = n - 1; j >= 0; --j)
        out[j] = diagonal[j] != 0.0 ? (rhs[j] - upper[j] * out[j + 1]) / diagonal[j] : 0.0;
}

void computeLagrangeBasis(int32_t n, double x, double* out) {
    if (n <= 2) {
        out[0] = 1.0 - x;
        if (n == 2) out[1] = x;
        return;
    }
    double scaled = (n - 1) * x;
    for (int32_t i = 0; i < n; ++i) {
        double value = 1.0;
        for (int32_t j = 0; j < n; ++j)
            if (j != i) value *= (scaled - j) / (double)(i - j);
        out[i] = value;
    }
}

void computeBernsteinBasis(int32_t n, double x, double* out) {
    if (n <= 2) {
        out[0] = 1.0 - x;
        if (n == 2) out[1] = x;
        return;
    }
    for (int32_t j = 0; j < n; ++j) out[j] = 0.0;
    out[0] = 1.0 - x, out[1] = x;
    for (int32_t i = 2; i < n; ++i) {
        for (int32_t j = i; j >= 1; --j) out[j] = (1.0 - x) * out[j] + x * out[j - 1];
        out[0] *= 1.0 - x;
    }
}

void computeOrder4BSplineBasis(int32_t n, double x, double* out) {
    if (n <= 2) {
        out[0] = 1.0 - x;
        if (n == 2) out[1] = x;
        return;
    }
    if (x >= 0.99999) {
        for (int32_t j = 0; j < n; ++j) out[j] = 0.0;
        out[n - 1] = 1.0;
        return;
    }
    computeClampedBSplineBasis(n, n < 4 ? n : 4, x, out);
}
