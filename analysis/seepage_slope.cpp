// Seepage and slope stability. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "analysis/seepage_slope.h"

WindowRef safetyFactorWindow = nullptr;
uint8_t waterTableDefined = 0;
WaterTableObjectLists waterTableObjects;

void resetSeepageResults() {}
WaterLevel waterLevel = {};

// The level's curve and surface lists belong to whoever set them.
void resetWaterTable() { waterLevel = WaterLevel{}; }
void resetRainfallData() {}
void closeSafetyFactorWindow() {
    if (safetyFactorWindow) destroyWindow(safetyFactorWindow);
    safetyFactorWindow = nullptr;
}
void trackSafetyFactorWindow() {}
