// What the window layer must ask of the program above it: the program's frame
// and main view, the areas and background of its views, and what it does before
// a fatal end. The shell registers them at start-up (shell/program_hooks.cpp);
// each unset hook answers as a program without that window or duty would.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ProgramHooks {
    WindowRef (*frameWindow)();        // owner of message boxes, file dialogs and the menu bar
    WindowRef (*mainViewWindow)();     // owner of tool panels, passing notices and progress panels
    // Narrows a window's client rectangle to where its picture goes (below a strip of controls, say).
    void (*adjustContentRect)(WindowRef window, PixelRect* rect);
    void (*adjustDrawingRect)(WindowRef window, PixelRect* rect);
    bool (*gdiCopiesSuspended)();      // the views draw through OpenGL: no GDI copies to the screen
    bool (*lightBackground)();         // the views' background is white (else black)
    void (*drawViewBanner)();          // what a freshly cleared main view image shows on top
    void (*beforeFatalEnd)();          // closes the program's files and its frame
    void (*memoryExhausted)();         // records the memory state before the fatal end
    // The open model's file, where the Open and Save As dialogs start; null or "" for none.
    const char* (*openModelPath)();
};
extern ProgramHooks programHooks;

// The hooks with their answers when unset: no window, no adjustment, GDI copies on.
// (isLightBackground in platform/drawing_primitives.h answers the background: black when unset.)
WindowRef programFrameWindow();
WindowRef programMainView();
void adjustContentRectForWindow(WindowRef window, PixelRect* rect);
void adjustDrawingRectForWindow(WindowRef window, PixelRect* rect);
bool areGdiCopiesSuspended();
const char* programOpenModelPath();
