// Property data model: interface elements and embedded bars. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "attributes/records/property_model.h"

#include "attributes/records/integration_scheme.h"

// The integration scheme of the element types starts at its defaults with the interface elements.
void initInterfaceElementDefaults() { setDefaultIntegrationScheme(); }
void initEmbeddedBarSettings() {}
void resetEmbeddedBars() {}
bool embeddedBarsExist() {
    return false;
}
