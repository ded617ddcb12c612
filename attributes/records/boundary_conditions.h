// Attribute assignment and boundary conditions.
#pragma once

#include <cstdint>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/load_combinations.h"

void relabelAttributeMenuItems();
// Start-up: the slots behind the live boundary sets are emptied.
void clearBoundarySetSlots();
void resetConnectivityWindow();
void resetLoadCombinations();
void resetFieldConditions();
void resetLoadCombinationView();
void updateAttributeMenuForEdition();
void resetBoundaryWindow();
