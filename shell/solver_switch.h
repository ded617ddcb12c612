// The solver the running program works with in the edition that carries both the
// structural and the geotechnical solver (edition brand 3).
#pragma once

#include <cstdint>

// Each turns the running program to its solver: the solution states are dropped, the
// edition, the Solve menu and the frame title follow. Nothing under another brand, nor
// when that solver already runs. The geotechnical one maps the analysis kind to its own
// and, when the model holds attribute sets, asks whether they go or stay; the structural
// one drops the geotechnical property and field-condition sets.
void switchToGeotechnicalSolver();
void switchToStructuralSolver();

// The solver whose Solve command ran last: the edition code of its Solve menu, or -1.
extern int16_t lastSolveMenuSolver;
