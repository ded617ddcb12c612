// The pointer as the views and tools see it, and the poll of drag loops.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PointerState {
    PixelPoint position;        // last pointer position, client coordinates of its window
    WindowRef pointerWindow;    // window of the last press
    uint8_t doubleClickFlag;    // set on a double click, taken by takeDoubleClickFlag
};
extern PointerState pointerState;

// Hover feedback for the pointer at a position; nothing is highlighted yet.
void trackPointerHover(PixelPoint position);
// One turn of the main loop's pump, then the pointer in the view's client coordinates
// as of the last mouse message taken.
PixelPoint pollPointerInView();
// A mouse button is still held, as of the last mouse message taken.
bool isPointerButtonDown();
