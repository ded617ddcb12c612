// Geotechnical consolidation: displacements and excess pore pressures in one system,
// one structural solve per time step; an elasto-plastic skeleton brings each step into
// balance by Newton-Raphson iteration, and a step that finds none ends the run, stored
// with the flag of a failed increment.
#pragma once

#include <cstdint>
#include <vector>

void runConsolidationAnalysis();
// A run goes on in a later session from the values of its last step (displacements and
// pore pressures by DOF position, which the flow rows of the next step start from); an
// elasto-plastic skeleton's from its internal forces and point states as well.
bool isContinuableConsolidation();
// Those values while a run is in progress, for its end record; null otherwise.
extern double* consolidationStepValues;
extern int32_t consolidationStepValueCount;
// While a plastic run is in progress: the skeleton's state at its last step, written to
// and read from the end record after the values; null for a linear skeleton.
extern std::vector<double>* consolidationPlasticState;
// For the staged run: the step's matrix holds this share of dt, and the previous step's
// values (by DOF position) enter the flow rows of the load vector.
double consolidationStepShare();
void addConsolidationPreviousTerm(const std::vector<double>& previous);
