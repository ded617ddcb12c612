// The one progress window slot and its progress bar (item 4 of the window in the
// slot), shared by the progress panel and the solution status dialogs.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ProgressPanel {
    WindowRef window;      // the window in the slot, null when empty
    uint8_t barShown;      // a progress bar exists in the window
    int32_t barPosition;   // 0 to barRange
    int32_t barRange;      // the bar's full length: the total, scaled down to 32767 at most
    double scale;          // bar units per counted step
    int32_t lastTotal;     // the last total given to the bar
    uint8_t cancelled;     // writers do nothing while set
};
extern ProgressPanel progressPanel;
extern int32_t progressStride;   // every how many counts a per-item text is shown

// Progress bar geometry in the window: at 20,35, 255 by 18 pixels.
constexpr int32_t progressBarLeft = 20, progressBarTop = 35, progressBarWidth = 255, progressBarHeight = 18;
constexpr int32_t progressBarMaximum = 32767;

// Creates the bar in the window in the slot; totals above 32767 are scaled. Nothing when the slot is empty.
void createProgressBar(int32_t total);
void setProgressRange(int32_t total);
void setProgressPosition(int32_t value);
// One tenth of the first of 1000000, 500000, ..., 1000 that does not exceed the total, else 100.
void setProgressStride(int32_t total);
bool isProgressStep(int32_t number);
