// The program's hooks into the window layer, empty until the shell registers them.
#include "platform/program_hooks.h"

// Value-initialised, so every hook is null until one is assigned; the functions below test their
// pointer before they call through it.
ProgramHooks programHooks = {};

WindowRef programFrameWindow() { return programHooks.frameWindow ? programHooks.frameWindow() : nullptr; }
WindowRef programMainView() { return programHooks.mainViewWindow ? programHooks.mainViewWindow() : nullptr; }

// Without a hook the rectangle keeps the caller's values, so it must be filled in before the call.
void adjustContentRectForWindow(WindowRef window, PixelRect* rect) {
    if (programHooks.adjustContentRect) programHooks.adjustContentRect(window, rect);
}

void adjustDrawingRectForWindow(WindowRef window, PixelRect* rect) {
    if (programHooks.adjustDrawingRect) programHooks.adjustDrawingRect(window, rect);
}

bool areGdiCopiesSuspended() { return programHooks.gdiCopiesSuspended && programHooks.gdiCopiesSuspended(); }
const char* programOpenModelPath() { return programHooks.openModelPath ? programHooks.openModelPath() : nullptr; }
