// The tip a dialog control shows while the pointer rests on it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// An empty text removes the tip.
void setDialogItemTip(WindowRef dialog, int32_t item, const char* text);
// The tip's text (empty without one); false when there is no such control.
bool getDialogItemTip(WindowRef dialog, int32_t item, char* buffer, int32_t capacity);
// Whether a hover tip is on screen.
bool isToolTipShown();
// The hover tip of a tool window's item: a negative index hides the tip shown. Qt shows
// an item's own tip after its hover delay, so a non-negative index asks nothing more.
void updateToolTipForWindow(WindowRef window, int32_t index);
