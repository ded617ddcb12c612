/*
 * Works out how an overstressed point creeps and when an increment's creep has died out. The rate
 * and the working matrix both start from the relative overstress F / F0 - 1 and apply the same
 * power law to it, so a change to the law or to the F0 floor must be made in both. The functions
 * keep no state of their own. What links the iterations is the caller's convergence record, which
 * iteration 0 initialises and which must then be passed on unchanged.
 */
#include "analysis/constitutive/viscoplastic_points.h"

#include "analysis/constitutive/plastic_points.h"
#include "geometry/dense_linear_algebra.h"
#include "model/element_type_codes.h"
#include "platform/reporting.h"

#include <cmath>

namespace {

constexpr double smallestValue = 1e-15;
constexpr double smallestThreshold = 1e-4;
constexpr double flowStart = 0.01;   // relative overstress below which a point does not creep

bool isSolid(int16_t elementType) { return elementType == elementSolid; }

}  // namespace

// Shears are engineering strains, so they enter undoubled. Stretching by 1 at constant volume
// gives normals 1, -0.5, -0.5, a square sum of 1.5 and a norm of sqrt(3 / 3) = 1.
double computeEquivalentStrainNorm(int16_t elementType, const double* e, int16_t n) {
    double normal = 0.0, shear = 0.0;
    if (isSolid(elementType)) {
        for (int16_t i = 0; i < 3 && i < n; ++i) normal += e[i] * e[i];
        for (int16_t i = 3; i < 6 && i < n; ++i) shear += e[i] * e[i];
    } else if (isPlaneContinuumType(elementType)) {
        // Plane vectors hold the shear in slot 2 and the out-of-plane strain in slot 3, which
        // exists only when n exceeds 3.
        normal = e[0] * e[0] + e[1] * e[1] + (n > 3 ? e[3] * e[3] : 0.0);
        shear = e[2] * e[2];
    } else {
        return 0.0;
    }
    return std::sqrt((2.0 * normal + shear) / 3.0);
}

bool computeViscoplasticStrainRate(double fluidity, double power, double F, double F0, double j2, const double* flow,
                                   int16_t n, double* rate) {
    for (int16_t i = 0; i < n; ++i) rate[i] = 0.0;
    if (std::fabs(j2) < smallestValue) return false;
    if (F0 < smallestThreshold) F0 = 1.0;
    double over = (F - F0) / F0;
    // With F = 110, F0 = 100 and power 2, over is 0.1 and phi is 0.01 times the fluidity. This
    // exit also keeps a negative base out of pow.
    if (over < flowStart) return false;
    double phi = fluidity * std::pow(over, power);
    for (int16_t i = 0; i < n; ++i) rate[i] = phi * flow[i];
    return true;
}

void computeViscoplasticConstitutiveMatrix(int16_t elementType, const double* D, int16_t n, const double* deviator,
                                           double j2, double F, double F0, double fluidity, double power, double theta,
                                           double dt, double* working) {
    // The elastic matrix is written first, so each early return below, including a failed
    // inversion, leaves a usable result.
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) working[i * 6 + j] = D[i * 6 + j];
    if (F0 < smallestThreshold) F0 = 1.0;
    double over = (F - F0) / F0;
    if (theta <= 0.0 || over <= 0.0 || dt <= 0.0 || j2 < smallestValue) return;
    // The power law, as the strain rate uses it.
    double phi = std::pow(over, power), dphi = power * std::pow(over, power - 1.0) / F0;
    double root = std::sqrt(j2);
    // The rate is fluidity * phi * sqrt(3) / (2 root) * v, with v the derivative of J2. Its stress
    // derivative has two parts: c1 multiplies the constant derivative of v, c2 the product of v
    // with itself.
    double c1 = fluidity * std::sqrt(3.0) * phi / (2.0 * root);
    double c2 = fluidity * (0.75 * dphi / j2 - std::sqrt(3.0) * phi / (4.0 * root * j2));
    // The deviator with doubled shears, in the stress order.
    double v[6] = {};
    int16_t slots[3];
    int16_t normals = normalStressSlots(elementType, n, slots);
    for (int16_t k = 0; k < normals; ++k) v[slots[k]] = deviator[k];
    if (isSolid(elementType)) {
        for (int16_t k = 3; k < n; ++k) v[k] = 2.0 * deviator[k];
    } else {
        v[2] = 2.0 * deviator[3];
    }
    double H[6][6] = {};
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) H[i][j] = c2 * v[i] * v[j];
    for (int16_t a = 0; a < normals; ++a)
        for (int16_t b = 0; b < normals; ++b) H[slots[a]][slots[b]] += c1 * (a == b ? 2.0 / 3.0 : -1.0 / 3.0);
    for (int16_t i = 0; i < n; ++i) {
        bool normal = false;
        for (int16_t k = 0; k < normals; ++k) normal = normal || slots[k] == i;
        if (!normal) H[i][i] += 2.0 * c1;
    }
    double a[matrixStride15 * 6] = {}, inverse[matrixStride15 * 6] = {};
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) a[i * matrixStride15 + j] = D[i * 6 + j];
    if (!invertMatrix15(a, inverse, n)) return;
    // Creep adds compliance, so the sum is formed on the inverse of D and inverted back.
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) a[i * matrixStride15 + j] = inverse[i * matrixStride15 + j] + theta * dt * H[i][j];
    if (!invertMatrix15(a, inverse, n)) return;
    for (int16_t i = 0; i < n; ++i)
        for (int16_t j = 0; j < n; ++j) working[i * 6 + j] = inverse[i * matrixStride15 + j];
}

double getViscoplasticTheta(int16_t algorithm) { return algorithm <= 0 ? 0.0 : algorithm == 1 ? 0.5 : 1.0; }

int16_t checkViscoplasticConvergence(ViscoplasticConvergence* s, int16_t iteration, int16_t iterationLimit,
                                     double tolerance, double sum, double totalTime, bool dynamic) {
    // The first iteration's sum stays the reference of the whole increment; where that
    // iteration did not creep, the first that does: against a reference of 0 every later
    // creep would pass for none.
    if (iteration == 0 || std::fabs(s->reference) <= smallestValue) s->reference = sum;
    // Iteration 0 therefore gives 100 % when it creeps and 0 when it does not.
    s->error = std::fabs(s->reference) > smallestValue ? 100.0 * sum / s->reference : 0.0;
    if (iteration == 0) {
        s->risingCount = 0;
        s->rising = 0;
        s->previousError = s->error;
    } else if (!dynamic) {
        if (s->error > s->previousError) {
            ++s->risingCount;
            s->rising = 1;
            // Falls do not lower the count. At iteration 10 the limit is 5 + 3, so the ninth rise
            // means divergence.
            if (s->risingCount > iteration / 2 + 3 || s->risingCount >= iterationLimit - 1) return -1;
        }
        if (s->rising) reportConvergence("Iteration = %d,   error=%f\n", iteration, s->error);
        s->previousError = s->error;
    }
    reportConvergence("Total Time=%12.5f\n", totalTime);
    return s->error < tolerance ? 1 : 0;
}
