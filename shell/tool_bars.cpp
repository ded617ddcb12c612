// Tool bars.
// LEAST: none is built yet, so no button has a window.
#include "shell/tool_bars.h"

void createToolBars() {}
void resetToolButtonsAndCoordinateBar() {}
WindowRef toolBarWindowOfButton(int32_t) { return nullptr; }
void replaceFloatingToolPalette() {}
void showFloatingToolPalette(bool) {}
void createFloatingToolPalette() {}
