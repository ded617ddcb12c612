// The "Solution Status" window of a run: the status line with its counters, the
// progress bar, Pause and Stop; the pause and disk-space dialogs that replace it in
// the progress window slot; the end-of-run, report and statistics dialogs.
#pragma once

#include <cstdint>

#include "analysis/solvers/solver_status.h"
#include "platform/window_system.h"

// Template numbers of the dialogs.
enum SolutionDialog : int16_t {
    statusDialog = 800, statusDialogTwoLines = 809, pauseDialog = 804, diskSpaceDialog = 805,
    completedDialog = 810, plasticFailureDialog = 812, stoppedDialog = 807, illConditioningDialog = 806,
    diskAbortDialog = 803, statisticsDialog = 811, siblingStatusDialog = 1211
};

extern int16_t resumeStopRequest;       // paused run: 0 waiting, 1 resume, 2 stop
extern uint8_t failureReportedFlag;     // a nonlinear run reported plastic failure: two-line form
extern char statusDetailText[256];

// Free bytes on the drive of the model's folder (the current folder for a model not yet
// saved); 0 when it cannot be read.
uint64_t getFreeDiskSpace();
// Free bytes on the model folder's drive; 0 when it cannot be read.
typedef double (*FreeDiskSpaceReader)();
extern FreeDiskSpaceReader freeDiskSpaceReader;

// Installs the window's routines as the solvers' hooks (solver_status.h); at start-up.
void installSolutionStatusHooks();
// A progress bar is shown in the status window.
bool isSolverProgressBarShown();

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
// The status window of a run of the sibling programs (1211): the progress line (item 3),
// the error line (item 5) and Stop; Pause is greyed, as those programs cannot pause.
// Nothing opens in silent runs or without progress messages, nor beside an open one.
void openSiblingStatusWindow();
void showSiblingErrorLine(const char* text);
// Whether the status window's button (1 Pause, 2 Stop) takes clicks; false without one.
bool isSolutionStatusButtonEnabled(int32_t item);
void showSolutionProgress(const char* text, int16_t increment, int16_t iteration);
void showLoadFactorLine(double factor);
void showTimeIntegrationStep(int16_t step);
// The text of an item (3 status line, 6 detail, 7 factor) of the window in the slot; empty when none.
const char* getSolutionStatusItemText(int32_t item);
// Progress by phase code for quiet solves, every 1000th count.
void reportPhaseProgress(int16_t phase, int32_t count);

// True when the run is to stop; handles one waiting message.
bool pollSolutionPauseStop();
// The button of the status window pressed since the last call (1 Pause, 2 Stop), or -1;
// for runs that go on in another program and answer the buttons themselves.
int32_t takeSolutionStatusButton();
bool waitForResumeOrStop();
void handleSolutionStatusCommand(int32_t item);
// The disk-space check of the solvers' writes (their hook): with the check on and the
// disk short it waits for Resume or Stop in the disk-space dialog.
bool checkDiskSpaceWithUser(int64_t bytes);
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
