// Attribute assignment and boundary conditions.
#pragma once

#include <cstdint>

#include "attributes/boundary_sets.h"
#include "attributes/load_combinations.h"

void relabelAttributeMenuItems();
// Start-up: the slots behind the live boundary sets are emptied.
void clearBoundarySetSlots();
void resetConnectivityWindow();
void resetLoadCombinations();
void resetFieldConditions();
void resetLoadCombinationView();
void updateAttributeMenuForEdition();
void resetBoundaryWindow();

extern uint8_t loadCombinationsOn;      // the load-combinations switch
extern uint8_t inSituStressDefined;     // an in-situ stress field has been defined
