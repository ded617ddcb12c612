// Attribute assignment and boundary conditions.
#pragma once

#include <cstdint>

extern int16_t inSituStressOptions[2];  // the two option codes of the in-situ stress settings

void resetInSituStress();
void relabelAttributeMenuItems();
void clearBoundarySetSlots();
void resetConnectivityWindow();
void resetLoadCombinations();
void resetFieldConditions();
void resetLoadCombinationView();
void updateAttributeMenuForEdition();
void resetBoundaryWindow();
