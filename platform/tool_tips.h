// The tool-tip switch of the display options.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Whether tool windows show button tool tips.
extern uint8_t toolTipsEnabled;
// Whether the window's hover tips show. The plot windows are to follow the "Data probe"
// switch of the yield-surface window, which is not in the program yet: every window follows
// toolTipsEnabled, and the eigen-mode panel shows its box on its own rest timer.
bool tipsEnabledFor(WindowRef window);
