// Contours, vectors and the frame animation player.
#pragma once

#include <cstdint>

extern uint8_t framePlayerRunning;      // the frame animation player is playing

void initFramePlayer();
void resetResultItemSelection();
void resetVectorDisplay();
void resetSurfacePlotting();
void resetContourDisplayState();
void stepFramePlayer();
