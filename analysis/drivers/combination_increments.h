// Nonlinear static runs of load combinations: each combination of the run range is
// applied from zero in load increments with equilibrium iteration, independently of
// the others, and stored as one entry of the combination list.
#pragma once

#include <cstdint>

// Solves combinations runRangeFirst .. runRangeLast; the status stands in the solution
// state. The "Safety factor" option is off for the combinations and back on after.
void runNonlinearLoadCombinations();
// Combination c from zero, its last stored increment written at the write position and
// entered as entry nextOutputIndex of the combination list; the run's status.
int16_t solveLoadCombinationNonlinear(int16_t c);
