// Property data model: interface elements and embedded bars. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "attributes/property_model.h"

void initInterfaceElementDefaults() {}
void initEmbeddedBarSettings() {}
void resetEmbeddedBars() {}
bool embeddedBarsExist() {
    return false;
}
