// The progress panel of a running outside solver.
#pragma once

// Ends the outside solver and closes its progress panel when one is open.
void closeSolverProgressPanel();
