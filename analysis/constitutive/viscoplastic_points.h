// The integration-point side of the visco-plastic method: an overstressed point creeps
// at a visco-plastic strain rate gamma (F / F0 - 1)^N a over pseudo-time steps until the
// rates die out, with the theta-weighted working matrix (D^-1 + theta dt H)^-1 (H the
// derivative of the rate over the stress, von Mises form), and the convergence test on
// the visco-plastic strain of an iteration.
#pragma once

#include <cstdint>

// Effective strain sqrt((2 (ex^2 + ey^2 + ez^2) + shears^2) / 3) of a vector in the
// continuum's stress order; 0 for element types other than the continua.
double computeEquivalentStrainNorm(int16_t elementType, const double* strain, int16_t n);

// The strain rate of a point with equivalent stress F and threshold F0 (taken as 1 when
// below 1e-4) along the flow vector flow; false and a zero rate when it does not flow
// (no deviator, or an overstress F / F0 - 1 below 1 %).
bool computeViscoplasticStrainRate(double fluidity, double power, double F, double F0, double j2, const double* flow,
                                   int16_t n, double* rate);

// The working matrix of a point (n x n, row stride 6) from its elastic matrix D; the
// elastic matrix when theta is 0 or the point is not overstressed. deviator: x, y, z,
// then the shears, as the yield evaluation gives it.
void computeViscoplasticConstitutiveMatrix(int16_t elementType, const double* D, int16_t n, const double* deviator,
                                           double j2, double F, double F0, double fluidity, double power, double theta,
                                           double dt, double* working);

// Theta of the stepping choice: 0 explicit, 1 mixed, 2 implicit.
double getViscoplasticTheta(int16_t algorithm);

struct ViscoplasticConvergence {
    double reference;        // the first iteration's sum, kept for the increment
    double error;            // percent
    double previousError;
    int16_t risingCount;
    uint8_t rising;
};
// 1 converged, 0 not yet, -1 diverged; sum: the equivalent visco-plastic strain of the
// iteration over every point. Writes its lines to the log file.
int16_t checkViscoplasticConvergence(ViscoplasticConvergence* state, int16_t iteration, int16_t iterationLimit,
                                     double tolerance, double sum, double totalTime, bool dynamic);
