// The options of a dynamic run (method, time integration, mass, damping, modes and
// steps), where they are kept in the model's stored dynamic words, and the step
// constants of the three integration methods.
#pragma once

#include <cstdint>

enum DynamicSolutionMethod : int16_t { solveByDirectIntegration = 0, solveByModeSuperposition = 1, solveModalAnalysis = 2 };
enum IntegrationMethod : int16_t { integrateNewmark = 0, integrateWilsonTheta = 1, integrateCentralDifference = 3 };
enum MassKind : int16_t { lumpedMass = 0, consistentMass = 1 };
enum DampingOption : int16_t { dampingNone = 0, dampingRayleigh = 1, dampingModeRayleigh = 2, dampingModal = 3 };

struct DynamicAnalysisSettings {
    int16_t solutionMethod;
    int16_t integrationMethod;
    int16_t massKind;
    int16_t dampingOption;
    int16_t keptDampingOption;     // the choice kept while direct integration forbids it
    double stiffnessDamping;       // "Stiffness damping ratio": multiplies K (and omega squared)
    double massDamping;            // "Mass damping ratio": multiplies M
    double modeDampingRatios[2];   // "Mode 1 damping ratio", "Mode 2 damping ratio"
    int32_t modalDampingRows;      // rows of (frequency in cycles per time unit, ratio), ascending
    double* modalDampingTable;
    double timeStep;
    int16_t modeCount;
    int16_t firstStep, lastStep;   // 0-based, inclusive
    uint8_t saveEvery;             // "Save one for every"
    int16_t saveInterval;
    uint8_t sturmSequenceCheck;
};

extern DynamicAnalysisSettings dynamicSettings;

// Step constants a0..a8 of the integration method of the settings.
struct IntegrationConstants {
    double a[9];
};
extern IntegrationConstants integrationConstants;

// Start-up values: Newmark, lumped, no damping, one mode, ten steps of 0.01.
void resetDynamicSettings();
// From and into the model's stored dynamic words and reals.
void loadDynamicSettingsFromModel();
void storeDynamicSettingsInModel();

void computeIntegrationConstants();
void computeCentralDifferenceConstants(double dt);
void computeNewmarkConstants(double dt, double alpha, double delta);
void computeWilsonThetaConstants(double dt, double theta);

// The increment of dynamic step n: dynamic runs step at a constant size.
double computeDynamicStepIncrement(double dt, int32_t n);
// Subspace size of an extraction of p modes from n equations.
int32_t subspaceSizeFor(int32_t p, int32_t n);
