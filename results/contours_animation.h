// Contours, vectors and the frame animation player.
#pragma once

#include <cstdint>

extern uint8_t framePlayerRunning;      // the frame animation player is playing

// The contour settings that the colour maps read.
struct ContourSettingsRecord {
    int16_t colorScheme;        // 0 "Rainbow", 1 "Soft", 2 "Hard", 3 "Strong", 4 "Gray", 5 "Blue", 6 "Red",
                                // 7 "Blue-green", 8 "Red-yellow"
    uint8_t whiteMiddle;        // the middle band is white
    uint8_t reverseScaleBand;   // "Reverse Scale Band"
    int16_t vectorColorOption;  // colours of the vector display, 0 to 6
};
extern ContourSettingsRecord ContourSettings;

void initFramePlayer();
void resetResultItemSelection();
void resetVectorDisplay();
void resetSurfacePlotting();
void resetContourDisplayState();
void stepFramePlayer();
