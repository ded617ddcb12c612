// The progress panel of the outside solvers.
// LEAST: outside solvers cannot be run yet, so no progress panel is ever open.
#include "exchange/solver_progress.h"

void closeSolverProgressPanel() {}
