// The material-nonlinear dynamic analysis by direct integration: each time step of
// Newmark's or Wilson's method brought into equilibrium by Newton-Raphson iteration on
// the effective stiffness, the elasto-plastic points following every iteration.
#pragma once

#include <cstdint>

void runNonlinearDynamicSkyline();
void runNonlinearDynamicSparse();
// What a nonlinear dynamic run cannot take: stepping other than direct integration by an
// implicit method, the visco-plastic method, large displacements.
bool canRunNonlinearDynamic();

// Iterations and re-formed effective stiffnesses of the latest run.
extern int32_t dynamicIterationCount, dynamicStiffnessFormCount;
