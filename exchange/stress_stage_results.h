// The staged results of the outside 3-D stress and consolidation solvers: every stage's
// file checked against the model first, then each stage stored as a result step of the
// stage catalogue with reactions, displacements, stresses, principal stresses and strains.
#pragma once

#include <string>

// At the solver's end mark: false, the model unsolved and its file as before, after
// saying why (a stage file missing or damaged, named; the results not stored).
bool readStressSolverStageResults(const std::string& solverFolder, bool consolidation);
