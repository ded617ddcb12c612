// Contours, vectors and the frame animation player. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/contours_animation.h"

uint8_t framePlayerRunning = 0;
ContourSettingsRecord ContourSettings = {0, 0, 0, 0};

void initFramePlayer() {
    framePlayerRunning = 0;
}
void resetResultItemSelection() {}
void resetVectorDisplay() {}
void resetSurfacePlotting() {}
void resetContourDisplayState() {}
void stepFramePlayer() {}
