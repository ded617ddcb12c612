// The frame window: its procedure, the start-up sequence run on its creation,
// and the creation of the title, main view and auxiliary windows inside it.
#pragma once

#include <cstdint>

#include "platform/drawing_primitives.h"
#include "platform/system_memory.h"
#include "platform/window_system.h"

extern WindowRef mainFrameWindow;
extern AcceleratorTable* acceleratorTable;
extern uint8_t frameResizing;
extern uint8_t lastToolCommand;       // 255: no tool yet
extern uint8_t toolMenuSuppressed;
extern uint8_t toolCommandPending;
extern int32_t toolCommandTime;       // ticks
extern WindowRef activeInputWindow;
extern WindowRef titleWindow;
extern uint8_t frameEnlarged;
extern PixelRect savedFrameRect;
extern uint8_t singleSpanGreenhouse;

intptr_t frameWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
void startUpInitialisation();
WindowRef createTitleWindow();
void createMainWindow(const char* title);
// createMainWindow, answering the main view window it made.
WindowRef openMainWindow(const char* title);
WindowRef openAuxWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool scrollBars);
WindowRef openOverlayWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom);
WindowRef createAuxWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool scrollBars);
WindowRef createOverlayWindow(const char* title, int32_t left, int32_t top, int32_t right, int32_t bottom, bool flag);
void applyWindowSizePreference();
void getFrameClientRect(PixelRect* rect);
// The frame's client rectangle right of the tool bar and below the mode bar.
void getViewAreaRect(PixelRect* rect);
// Title window size by brand and variant; false when no title window is shown.
bool titleWindowSize(int32_t variant, int16_t brand, int32_t* width, int32_t* height);
