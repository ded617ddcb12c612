// The scroll bars of the graphic window: their range is everything the last redraw drew
// joined with the window, their position the window's near edge, and moving them pans
// the view. Other windows with scroll bars step by one and stay within their range.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The new position a scroll request gives (bar 0 across, 1 down; the scroll codes of
// the scroll messages); true when it differs from the bar's position.
bool computeScrollPosition(WindowRef window, int16_t bar, int16_t code, int16_t thumb, int16_t* out);
// Pans the graphic view by the bar's move from the window's near edge and redraws it.
void applyScrollPosition(WindowRef window, int16_t bar, int16_t position);
// The bars set from the picture's bounds joined with the window's content rectangle.
void updateViewScrollBars(WindowRef window);
// The drawn picture's extent along the axis, in window pixels.
void getScrollExtent(WindowRef window, int16_t axis, int32_t* low, int32_t* high);
void setHorizontalScrollInfo(WindowRef window, int32_t minimum, int32_t maximum, int32_t position);
void setVerticalScrollInfo(WindowRef window, int32_t minimum, int32_t maximum, int32_t position);
// A scroll message of the graphic window: the request worked out and applied.
void handleViewScrollMessage(WindowRef window, uint32_t message, uintptr_t word);

// A window with scroll bar controls of its own (bar 0 across, 1 down) whose picture
// scrolls through the routines above: its owner registers it at start-up. Its bars
// step by the line and page set on them and stop at their ends; the window keeps its
// picture's offset and redraws itself, setting its bars again.
struct ScrolledWindowHook {
    WindowRef (*window)() = nullptr;                   // null while the window is closed
    WindowRef (*bar)(int16_t axis) = nullptr;          // the bar control along the axis
    int32_t (*position)(int16_t axis) = nullptr;       // the bar's position as the window last set it
    void (*scrollBy)(int16_t axis, int32_t diff) = nullptr;   // the picture moved on by diff, redrawn
};
void registerScrolledWindow(const ScrolledWindowHook& hook);
// A scroll message from a bar control of a registered window, worked out and applied;
// false when the message is not from one of its bars.
bool handleScrolledWindowMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t control);
