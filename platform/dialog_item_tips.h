// The tip a dialog control shows while the pointer rests on it.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

// An empty text removes the tip.
void setDialogItemTip(WindowRef dialog, int32_t item, const char* text);
// A tip with a picture before its text; a null picture gives the plain tip and an empty
// text no tip. The tip keeps its own copy of the picture.
void setDialogItemTipWithPicture(WindowRef dialog, int32_t item, const char* text, BitmapRef picture);
// The tip's text (empty without one); false when there is no such control.
bool getDialogItemTip(WindowRef dialog, int32_t item, char* buffer, int32_t capacity);
// Whether the control's tip shows a picture.
bool dialogItemTipHasPicture(WindowRef dialog, int32_t item);
// The control's tip drawn on white as its tip window lays it out; null without a tip.
// The caller deletes the bitmap.
BitmapRef renderDialogItemTip(WindowRef dialog, int32_t item);
// Where the control's tip shows: its top-left corner this far from the control's
// top-left corner, wherever the pointer rests on the control.
void setDialogItemTipAnchor(WindowRef dialog, int32_t item, int32_t dx, int32_t dy);
// Whether a hover tip is on screen.
bool isToolTipShown();
// The shown hover tip's rectangle in screen coordinates; false when none is shown.
bool getShownToolTipRect(PixelRect* rect);
// The hover tip of a tool window's item: a negative index hides the tip shown. Qt shows
// an item's own tip after its hover delay, so a non-negative index asks nothing more.
void updateToolTipForWindow(WindowRef window, int32_t index);
