// Custom views (set and get), preset views and transition frames.
#pragma once

#include <cstdint>

void handleSetCustomViewMenu(int16_t position);
void handleGetCustomViewMenu(int16_t position);
void handlePresetViewMenu(int16_t position);

constexpr int16_t customViewSlotCount = 5;
// The View menu's custom-view item deletes (1) or stores (0) a view.
extern uint8_t customViewDeleteMode;
// A custom view is stored in the slot (1 to 5).
bool isCustomViewSlotUsed(int16_t slot);
// The model carries a view saved with it.
bool modelHasSavedView();
