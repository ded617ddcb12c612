// The Screen page of the preferences: its block, the one live copy and its defaults.
#pragma once

#include <cstdint>

struct ScreenPreferences {
    int16_t windowResolution;        // 1 640 x 480 ... 5 1536 x 1152, 6 actual
    int16_t rememberWindowSize;      // 0 or 1
    int16_t windowBackground;        // 1 white, 0 black
    int16_t modelessDialogPosition;  // 1 right top of the main window, 0 outside it
};
extern ScreenPreferences screenPreferences;

void setDefaultScreenPreferences();
