// Custom views (set and get), preset views and transition frames.
#pragma once

#include <cstdint>

void handleSetCustomViewMenu(int16_t position);
void handleGetCustomViewMenu(int16_t position);
void handlePresetViewMenu(int16_t position);
