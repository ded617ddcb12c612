// Tool bars, the floating tool palette and the coordinate bar.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void createToolBars();
void resetToolButtonsAndCoordinateBar();
// The tool bar that holds a tool button; null when there is none.
WindowRef toolBarWindowOfButton(int32_t button);
void replaceFloatingToolPalette();
void showFloatingToolPalette(bool show);
void createFloatingToolPalette();
