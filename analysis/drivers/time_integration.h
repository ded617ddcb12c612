// The step arithmetic of direct time integration (Newmark, Wilson theta, central
// difference): effective matrices, the effective load of a step as sparse products
// with the stored matrices, the solution and the update of displacement, velocity
// and acceleration; and the step loop that the drivers and the checks share.
#pragma once

#include <cstdint>

// Per DOF position: u, u at t - dt (central difference), v and a; the static preload.
extern double* responseDisplacement;
extern double* responsePreviousDisplacement;
extern double* responseVelocity;
extern double* responseAcceleration;
extern double* staticPreloadDisplacement;
extern double* effectiveMassEntries;    // central difference with a consistent mass or damping

void allocateDynamicResponseVectors();
void freeDynamicResponseVectors();

// K += a1 C + a0 M (implicit methods).
void formEffectiveStiffnessMatrix();
// E = a0 M + a1 C (central difference); nothing when the mass is lumped without damping.
void formEffectiveMassMatrix();
bool isExplicitStepDiagonal();
// Factorizes the effective matrix of the method; 3 done, else the solver's status.
int16_t factorizeEffectiveMatrix();
void releaseEffectiveFactor();

// Fills loadVector (DOF positions) with the external loads at time t.
typedef void (*StepLoadBuilder)(double t);
extern StepLoadBuilder stepLoadBuilder;
// The loads of the run's load sets at time t.
void buildTimeHistoryLoads(double t);

// Effective load of the step ending at t into loadVector.
void buildEffectiveLoadVector(double t);
// loadVector <- the solved displacement (DOF positions).
void solveEffectiveSystem();
void updateDynamicState();
void initializeDynamicState();
// The acceleration at the start from equilibrium, M a = R(t0) - K u - C v, with K
// and C as assembled (before the effective matrix is formed); the central difference
// start displacement u - dt v + dt^2 a / 2 follows from it.
void computeInitialAcceleration(double t0);

// Called after each step with the step number and its time; loadVector then holds the
// step's displacement (with the static preload). False stops the loop.
typedef bool (*StepObserver)(int32_t step, double time);
// Element states that change the stiffness during the steps: stepStiffnessChange, given
// the step's displacement (DOF positions), tells whether some changed; then
// stepStiffnessAssembly assembles K again (3 done) and the effective matrix is formed and
// factorized again. Null: the stiffness stays as assembled.
extern bool (*stepStiffnessChange)(const double* displacement);
extern int16_t (*stepStiffnessAssembly)();
// Matrices that follow the strains of the last step: stepMatricesChange, after each step,
// takes the step's strains and tells whether some matrix follows them; then
// stepMatricesAssembly assembles K, M and C again (3 done), and the effective matrix is
// formed and factorized again. Null: the matrices stay as assembled.
extern bool (*stepMatricesChange)();
extern int16_t (*stepMatricesAssembly)();
// Factorizes, then steps first..last from time t0. 3 done, else the failing status.
int16_t integrateSteps(int32_t first, int32_t last, double t0, StepObserver observer);
