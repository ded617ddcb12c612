// Loads and local axes. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "attributes/loads.h"

#include "attributes/local_axis_sets.h"

uint8_t itemTipSwitch = 0;

void resetLoadSets() {}
void resetLoadConditions() {}
void resetLocalAxes() {
    clearAllLocalAxisSets();
    resetLocalAxisTable();
}
void toggleItemTip() {
    itemTipSwitch = !itemTipSwitch;
}
