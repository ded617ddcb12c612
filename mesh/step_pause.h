// The pause of the volume meshers and the surface remeshing after each step they draw
// while "Visualize process" is on: one click of the user goes on to the next step.
#pragma once

#include <cstdint>

struct StepPause {
    uint8_t visualizationPauseFlag = 0;   // set by a mesher once its step counter reaches its limit
    int32_t waitsEnded = 0;               // clicks that ended a wait, for the caller's count of steps
};
StepPause& stepPause();

// At once while the flag is clear; otherwise waits, idle in a local event loop, for one
// click of any mouse button (a button held at the start ends it on its release).
void waitForStepClick();
// The meshers' visualisation switches reset: the flag cleared.
void resetStepPause();
