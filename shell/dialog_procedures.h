// Dialog procedures shared by the whole program: the procedure of the modeless
// tool windows and the panels placed with it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The tool-panel anchor: placed by the modeless-dialog position preference.
extern PixelPoint anchorToolPanel;

// The procedure of the modeless panels made from templates.
intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
// Creates the panel from the template, owned by currentViewWindow with
// toolWindowProc, titles it, places it by the anchor (platform/modeless_dialogs.h
// or anchorToolPanel) and shows it.
WindowRef createPlacedModelessDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor);
