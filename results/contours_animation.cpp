// Contours, vectors and the frame animation player. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/contours_animation.h"

#include <cstdio>

uint8_t framePlayerRunning = 0;
ContourSettingsRecord ContourSettings = {0, 0, 0, 0};
int16_t contourNumberFormat = 0;

void formatContourNumber(double value, char* buffer) {
    if (contourNumberFormat >= 1 && contourNumberFormat <= 5)
        std::snprintf(buffer, 32, "%.*f", contourNumberFormat, value);
    else if (contourNumberFormat >= 6 && contourNumberFormat <= 9)
        std::snprintf(buffer, 32, "%.*E", contourNumberFormat - 5, value);
    else
        std::snprintf(buffer, 32, "%.4g", value);
}

void initFramePlayer() {
    framePlayerRunning = 0;
}
void resetResultItemSelection() {}
void resetVectorDisplay() {}
void resetSurfacePlotting() {}
void resetContourDisplayState() {}
void stepFramePlayer() {}
