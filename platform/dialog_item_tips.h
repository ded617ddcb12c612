// The tip a dialog control shows while the pointer rests on it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// An empty text removes the tip.
void setDialogItemTip(WindowRef dialog, int32_t item, const char* text);
// The tip's text (empty without one); false when there is no such control.
bool getDialogItemTip(WindowRef dialog, int32_t item, char* buffer, int32_t capacity);
