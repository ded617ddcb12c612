// Custom and preset views.
// LEAST: custom and preset views are not built yet: their menus say so plainly,
// no slot holds a view and no model carries a saved one.
#include "shell/custom_views.h"

#include "shell/command_dispatch.h"

void handleSetCustomViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGetCustomViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handlePresetViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }

uint8_t customViewDeleteMode = 0;
bool isCustomViewSlotUsed(int16_t) { return false; }
bool modelHasSavedView() { return false; }
