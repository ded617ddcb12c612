// Seepage and slope stability. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "analysis/seepage_slope.h"

WindowRef safetyFactorWindow = nullptr;

void resetSeepageResults() {}
void resetWaterTable() {}
void resetRainfallData() {}
void closeSafetyFactorWindow() {
    if (safetyFactorWindow) destroyWindow(safetyFactorWindow);
    safetyFactorWindow = nullptr;
}
void trackSafetyFactorWindow() {}
