// The tool-tip switch of the display options.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Whether tool windows show button tool tips.
extern uint8_t toolTipsEnabled;
// Whether the window's hover tips show. The plot windows will follow their shared
// "Data probe" switch; none is in the program yet, so every window follows toolTipsEnabled.
bool tipsEnabledFor(WindowRef window);
