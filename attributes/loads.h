// Loads and local axes.
#pragma once

#include <cstdint>

extern uint8_t itemTipSwitch;           // the item-tip switch of the Assign menu

void resetLoadSets();
void resetLoadConditions();
void resetLocalAxes();
void toggleItemTip();
