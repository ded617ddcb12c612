// The greenhouse model and its settings. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "greenhouse/greenhouse_model.h"

WindowRef multiSpanBar = nullptr;
uint8_t greenhouseFullScreen = 0;

void initGreenhouseInputDefaults() {}
void initGreenhouseMemberDefaults() {}
void initGreenhouseModelState() {}
void loadGreenhouseDefaults() {}
void createDefinitionBar() {}
void createMultiSpanBar() {}
void disableInapplicableDefinitionItems() {}
void replaceGreenhouseDefinitionBars() {}
bool openGreenhouseModelAtStart(const char* commandLine) {
    (void)commandLine;
    return false;
}
int32_t multiSpanBarHeight() {
    return 0;
}
int32_t greenhouseSideBarWidth() {
    return 0;
}
