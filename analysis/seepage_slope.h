// Seepage and slope stability.
#pragma once

#include <cstdint>
#include "platform/window_system.h"

extern WindowRef safetyFactorWindow;    // the slope safety-factor display, null when closed

void resetSeepageResults();
void resetWaterTable();
void resetRainfallData();
void closeSafetyFactorWindow();
void trackSafetyFactorWindow();
