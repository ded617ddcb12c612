// The staged results of the outside stress and consolidation solvers: every stage's
// file checked against the model first, then each stage stored as a result step of the
// stage catalogue with reactions, displacements, stresses, principal stresses and strains.
#pragma once

#include <string>

// At the solver's end mark: false, the model unsolved and its file as before, after
// saying why (a stage file missing or damaged, named; the results not stored).
bool readStressSolverStageResults(const std::string& solverFolder, bool consolidation);
// The same for the 2-D stress solver's one file, "zeph.fil": each stage's reactions and
// displacements, and its plane elements' ten stress and four strain rows averaged at
// their nodes.
bool readStress2dSolverResults(const std::string& solverFolder);
// The 2-D consolidation solver's one file, "morven.fil": each stage's displacements, its
// members' end forces, and its continua's four stresses and three strains averaged at
// their nodes.
bool readConsolidation2dSolverResults(const std::string& solverFolder);
