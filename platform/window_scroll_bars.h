// Scroll bars of the windows made with the scroll styles.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The scroll bars of a window made with the scroll styles (bar 0 across, 1 down). Each
// posts its window the scroll message of its bar: the scroll code (line, page, thumb
// track and, when the thumb is let go, thumb position) in the low word of word, the
// thumb's position in the high word, long 0. As the window system keeps them, the
// range runs from minimum to maximum with a page of it shown, so the thumb runs from
// minimum to maximum - page + 1; the bars lie outside the client area.
struct ScrollBarState {
    int32_t minimum, maximum, page, position;
};
// Sets the range, page and position at once. A bar that cannot scroll is greyed when
// asked, else hidden (the client area then takes its room).
void setWindowScrollBar(WindowRef window, int16_t bar, const ScrollBarState& state, bool greyWhenUnscrollable);
// False when the window has no such bar.
bool getWindowScrollBar(WindowRef window, int16_t bar, ScrollBarState* state);
bool isWindowScrollBarShown(WindowRef window, int16_t bar);
bool isWindowScrollBarEnabled(WindowRef window, int16_t bar);
enum ScrollBarPart : int16_t {
    scrollPartLineUp = 0, scrollPartPageUp = 1, scrollPartThumb = 2, scrollPartPageDown = 3, scrollPartLineDown = 4
};
// The part of a shown bar in the window's client coordinates; false when it has none.
bool getWindowScrollBarPartRect(WindowRef window, int16_t bar, int16_t part, PixelRect* rect);
