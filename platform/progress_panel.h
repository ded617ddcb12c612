// The progress panel of long operations: a text line, a bar (item 4) whose range
// is scaled to at most 32767 and a Stop button (item 2). Numerical code reports
// its progress through platform/reporting.h, not to the panel itself.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ProgressPanel;
// Told the panel's text and bar each time either changes.
using ProgressPanelObserver = void (*)(const ProgressPanel& panel, const char* text);

struct ProgressPanel {
    WindowRef window;          // the progress panel, or a status window registered as it; null when none
    WindowRef bar;             // the bar in that window, null before createProgressBar
    double scale;              // bar units per counted value
    int32_t maximum;           // the bar's range is 0 to this
    int32_t barPosition;
    WindowRef previousPanel;   // activePanel before the panel opened
    ProgressPanelObserver observer;  // null unless one is registered
};
extern ProgressPanel progressPanel;
extern int32_t progressTotal;          // the last total given to setProgressRange
extern uint8_t progressSuspended;      // while set every progress operation does nothing
extern uint8_t progressStopRequested;  // Stop was pressed since the panel opened

// Item numbers of the panel's controls.
constexpr int32_t progressStopItem = 2, progressTextItem = 3, progressBarItem = 4;
constexpr int32_t progressBarLimit = 32767;

// True while the panel, or a status window registered as it, stands.
bool isProgressPanelOpen();
// Opens the panel centred, titled with the message and showing it, with a bar for a total of 100000.
void openProgressPanel(const char* message);
void openProgressPanelWithTotal(int32_t total, const char* message);
void closeProgressPanel();
// Creates the bar in the open panel for the total (totals of 32768 and more are scaled).
void createProgressBar(int32_t total);
void setProgressPosition(int32_t value);
void setProgressRange(int32_t total);
// The text line of the panel.
void setProgressPanelText(const char* text);
// Registers the observer of the panel's text and bar (null for none).
void setProgressPanelObserver(ProgressPanelObserver observer);
// Handles the waiting messages (so the panel can be used) and tells whether Stop was pressed.
bool pollProgressStop();
