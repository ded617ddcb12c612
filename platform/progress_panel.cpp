// The progress window slot and its bar: the bar lives in the window in the slot and
// is drawn by that window from the position kept here.
#include "platform/progress_panel.h"

ProgressPanel progressPanel = {nullptr, 0, 0, 0, 1.0, 0, 0};
int32_t progressStride = 100;

void createProgressBar(int32_t total) {
    if (!progressPanel.window) return;
    progressPanel.barShown = 1;
    progressPanel.scale = total > progressBarMaximum ? (double)progressBarMaximum / total : 1.0;
    progressPanel.lastTotal = total;
    progressPanel.barRange = total > progressBarMaximum ? progressBarMaximum : total;
    progressPanel.barPosition = 0;
    invalidateWindow(progressPanel.window, false);
}

void setProgressRange(int32_t total) {
    if (!progressPanel.window || progressPanel.cancelled) return;
    progressPanel.scale = total > progressBarMaximum ? (double)progressBarMaximum / total : 1.0;
    progressPanel.lastTotal = total;
    progressPanel.barRange = total > progressBarMaximum ? progressBarMaximum : total;
    progressPanel.barShown = 1;
    invalidateWindow(progressPanel.window, false);
}

void setProgressPosition(int32_t value) {
    if (!progressPanel.window || progressPanel.cancelled) return;
    double position = value * progressPanel.scale;
    int32_t clamped = position > progressBarMaximum ? progressBarMaximum : (int32_t)position;
    if (clamped == progressPanel.barPosition) return;
    progressPanel.barPosition = clamped;
    invalidateWindow(progressPanel.window, false);
}

void setProgressStride(int32_t total) {
    static const int32_t steps[] = {1000000, 500000, 200000, 100000, 50000, 20000, 10000, 5000, 2000, 1000};
    for (int32_t step : steps)
        if (step <= total) {
            progressStride = step / 10;
            return;
        }
    progressStride = 100;
}

bool isProgressStep(int32_t number) { return progressStride > 0 && number % progressStride == 0; }
