// Custom and preset views.
// LEAST: custom and preset views are not built yet: their menus say so plainly.
#include "shell/custom_views.h"

#include "shell/command_dispatch.h"

void handleSetCustomViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGetCustomViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handlePresetViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
