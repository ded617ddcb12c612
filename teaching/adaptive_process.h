// The "Adaptive Process" window of the adaptive cycles: teaching item 6 and the step
// navigation over the stored cycles.
// LEAST: the window itself (picture, combo, tool bar, playing and recording) is not built:
// with stored cycles item 6 says so plainly.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ResultStepList;

extern WindowRef adaptiveProcessWindow;    // null while closed; its drawing starts 20 pixels down

// Teaching item 6: without a stored adaptive cycle the notice that the option must be
// applied to the solution.
void startAdaptiveProcessWindow();
// The cycle the next (direction 1) or previous (-1) button goes to from current: the
// nearest one with stored data, skipping cycles whose offset is -1; current when there is
// none that way (at the first or the last cycle too).
int32_t findAdaptiveStepWithData(const ResultStepList& steps, int32_t current, int32_t direction);
