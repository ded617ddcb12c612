// Mode superposition: one uncoupled equation per mode, stepped by the integration
// method of the run, and the recombined displacements, velocities and accelerations;
// the modal damping ratios and the participation of the modes.
#pragma once

#include <cstdint>

#include "analysis/drivers/time_integration.h"

#include <vector>

struct ModalResponse {
    int32_t modeCount;
    double* damping;          // xi per mode
    double* state;            // acceleration, velocity, displacement per mode
    double* coefficients;     // 3 x 3 per mode (row new, column old; a, v, d)
    double* loads;            // 3 per mode
    double* current;          // central difference: modal displacement now and before
    double* previous;
};

// Participation per translational direction: factor phi' M r_d and effective mass.
struct ModalParticipation {
    int32_t modeCount;
    double factors[3][64];
    double effectiveMasses[3][64];
    double totalMass[3];      // r_d' M r_d
};
extern ModalParticipation modalParticipation;

// The damping ratio of mode i of p (lambda_i = omega_i^2).
double computeModalDampingRatio(int32_t i, const double* eigenvalues, int32_t p);
void computeModalStepCoefficients(double lambda, double xi, double C[9], double L[3]);
// From the modes, the run's mass and the DOF directions of the nodes.
void computeModalParticipation(int32_t p);

// Steps the modes first..last from time t0 with the loads of stepLoadBuilder;
// loadVector, responseVelocity and responseAcceleration hold the recombined step
// when the observer is called (plus displacementVector and the static preload).
int16_t integrateModalResponse(int32_t p, int32_t first, int32_t last, double t0, StepObserver observer);
// The modal state after the last step integrated (acceleration, velocity, displacement per
// mode; central difference: the modal displacements now and before); a restored state is
// taken by the next run that starts after step 0.
extern std::vector<double> modalStepState, modalCurrentDisplacement, modalPreviousDisplacement;
extern bool modalStateRestored;
