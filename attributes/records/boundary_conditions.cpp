// Attribute assignment and boundary conditions. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "attributes/records/boundary_conditions.h"

#include "attributes/windows/boundary_window.h"

void clearBoundarySetSlots() { resetBoundarySetTableSlots(); }
void resetConnectivityWindow() {}
void resetLoadCombinations() {}
void resetLoadCombinationView() {}
void resetBoundaryWindow() { resetBoundarySymbolSettings(); }
