// The heat drivers: steady and transient heat, their step routines and the test of a
// nonlinear heat iteration.
#pragma once

#include <cstdint>

void runHeatAnalysis();
int16_t solveSteadyHeat();
int16_t runTransientHeatSteps();
bool prepareTransientHeatStart(int16_t first, bool initialConditions);
int16_t solveTransientHeatStep(bool output);
bool isHeatIterationConverged();
// One heat solve in its passes (the conditions applied first), and the release of its
// vectors and convection sides.
int16_t solveHeatPasses();
void endHeatStep();
