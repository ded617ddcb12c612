// The "Solution Status" window of a run: the status line with its counters, the
// progress bar, Pause and Stop; the pause and disk-space dialogs that replace it in
// the progress window slot; the end-of-run, report and statistics dialogs.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Template numbers of the dialogs.
enum SolutionDialog : int16_t {
    statusDialog = 800, statusDialogTwoLines = 809, pauseDialog = 804, diskSpaceDialog = 805,
    completedDialog = 810, plasticFailureDialog = 812, stoppedDialog = 807, illConditioningDialog = 806,
    diskAbortDialog = 803, statisticsDialog = 811
};

extern int16_t resumeStopRequest;       // paused run: 0 waiting, 1 resume, 2 stop
extern uint8_t diskWriteAllowed;        // cleared after the user stopped for lack of disk space
extern int32_t failedDofPosition;       // DOF position of the failed pivot
extern double failedPivotValue;
extern uint8_t failureReportedFlag;     // a nonlinear run reported plastic failure: two-line form
extern char statusDetailText[256];
extern int32_t analysisTickStamps[4];   // start, end of input, end of equations, end of smoothing

// What the status line and the end dialogs show of the run; the drivers keep it current.
struct SolutionProgressContext {
    uint8_t staged;
    int16_t stageIndex;
    uint8_t fieldTransient;             // staged run of a transient heat or seepage analysis
    uint8_t incremental;                // material-nonlinear static or geometric-nonlinear
    uint8_t materialNonlinearStatic;
    uint8_t adaptive;
    uint8_t nonlinearCombination;
    int16_t combinationIndex;
    uint8_t coupledTransientStructuralPass;
    int16_t timeStep;
    uint8_t safetyFactorAnalysis;
    uint8_t timeStepRunning;
    int16_t stageCounter;               // batch stage counter of the phase progress
    int32_t elementCount;               // total of the progress bar
    int16_t loadIncrementCount;
    int16_t storedIncrementCount;
    int16_t initialPlastificationStep;
    int16_t plasticFailureStep;
    double loadFactor;
    char stopTime[32];
};
extern SolutionProgressContext solutionProgressContext;

// Free bytes on the model folder's drive; 0 when it cannot be read.
typedef double (*FreeDiskSpaceReader)();
extern FreeDiskSpaceReader freeDiskSpaceReader;

void openSolutionStatusWindow();
// A status window of another long task (dialog 800 titled title): its status line and its
// bar for the total, no buttons; the status line window of showSolutionProgress and the
// progress panel while it stands. Null, and nothing opened, when the Solution Status
// window is switched off (no progress messages) or runs are silent.
WindowRef openTaskStatusWindow(const char* title, int32_t total);
// Hides and destroys it quietly; the slot is cleared when it holds that window.
void closeTaskStatusWindow(WindowRef window);
// Hears each new status line of the window in the slot, with that window.
typedef void (*StatusLineListener)(WindowRef window, const char* text);
extern StatusLineListener statusLineListener;
void closeSolutionStatusWindow();
void showSolutionProgress(const char* text, int16_t increment, int16_t iteration);
void showLoadFactorLine(double factor);
void showTimeIntegrationStep(int16_t step);
// The text of an item (3 status line, 6 detail, 7 factor) of the window in the slot; empty when none.
const char* getSolutionStatusItemText(int32_t item);
// Progress by phase code for quiet solves, every 1000th count.
void reportPhaseProgress(int16_t phase, int32_t count);

// True when the run is to stop; handles one waiting message.
bool pollSolutionPauseStop();
bool waitForResumeOrStop();
void handleSolutionStatusCommand(int32_t item);
bool ensureDiskSpaceForSolution(int64_t bytes);
void openPauseDialog();
void openDiskSpaceDialog();
// Template number of the window in the slot, 0 when the slot is empty.
int16_t getSolutionWindowTemplate();

void showSolutionEndDialog();
void showSolutionStateMessage(int16_t state);
void showAnalysisStatistics();
void showStoppedByUserDialog();
void showIllConditioningDialog();
void showDiskSpaceAbortDialog();
// The node whose DOF positions contain the position, -1 when none.
int32_t findNodeOfDofPosition(int32_t position);
