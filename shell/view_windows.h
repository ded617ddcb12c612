// The procedures of the view window classes, the keyboard hook and the title
// window shown at start-up.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern uint8_t viewReadyForPresses;
extern uint8_t aerialResizePending;

struct TitleWindowState {
    int32_t bitmap;          // title bitmap shown, 0 when none
    int32_t creationTicks;
    int32_t eventCount;
    uint8_t painted;
};
extern TitleWindowState titleWindowState;

intptr_t keyboardHookProc(int32_t code, uintptr_t key, intptr_t flags);
intptr_t viewWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t auxWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// A resized auxiliary window paints itself again at once; the open system-equations
// view is laid out again with it.
void refreshAfterAuxResize(WindowRef window);
intptr_t aerialWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t titleWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t oldTitleWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// Loads the title bitmaps of the brand and variant and creates the title window.
void showTitleWindow();
// Title bitmap number of the brand and variant.
int32_t titleBitmapFor(int32_t variant, int16_t brand);
