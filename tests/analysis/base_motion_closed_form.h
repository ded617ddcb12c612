// The closed form of a mass on a bar whose far end (the base) accelerates at a from rest,
// with the bar's own mass and Rayleigh damping C = alpha M + beta K.
#pragma once

#include <cmath>

// The stretch r = u - u_g at time t. m is the free end's mass M_ff, mLoaded the mass the
// base's motion drives, M_ff + M_fp (M_fp the bar's mass coupling of the two ends):
//   M_ff r'' + (alpha M_ff + beta k) r' + k r = -mLoaded (a + alpha a t),  r = r' = 0 at 0.
inline double acceleratedBaseStretch(double m, double mLoaded, double k, double alpha, double beta, double a, double t) {
    double c = alpha * m + beta * k, w = std::sqrt(k / m);
    double f0 = -mLoaded * a, f1 = alpha * f0;
    double xi = c / (2 * m * w), wd = w * std::sqrt(1 - xi * xi);
    // The particular answer to the load f0 + f1 t, and the free vibration that starts it from rest.
    double r0 = f0 / k - c * f1 / (k * k), rate = f1 / k;
    double A = -r0, B = (xi * w * A - rate) / wd;
    return rate * t + r0 + std::exp(-xi * w * t) * (A * std::cos(wd * t) + B * std::sin(wd * t));
}
