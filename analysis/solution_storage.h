// Solution storage and the equation solvers.
#pragma once

#include <cstdint>

void initSolutionStorage();
void initSolverArrays();
void initSparseSolver();
void releaseKeptSolution();
