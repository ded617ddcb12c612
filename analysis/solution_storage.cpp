// Solution storage and the equation solvers. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "analysis/solution_storage.h"

void initSolutionStorage() {}
void initSolverArrays() {}
void initSparseSolver() {}
void releaseKeptSolution() {}
