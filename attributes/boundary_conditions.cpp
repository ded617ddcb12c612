// Attribute assignment and boundary conditions. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "attributes/boundary_conditions.h"

#include "attributes/boundary_window.h"

uint8_t loadCombinationsOn = 0;
uint8_t inSituStressDefined = 0;

void clearBoundarySetSlots() { resetBoundarySetTableSlots(); }
void resetConnectivityWindow() {}
void resetLoadCombinations() {}
void resetLoadCombinationView() {}
void resetBoundaryWindow() { resetBoundarySymbolSettings(); }
