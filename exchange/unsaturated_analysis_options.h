// The unsaturated-flow edition's "Analysis Options" (dialog 138), opened before every run:
// the run options, the iteration limit, the vertical axis and the output times, which are
// spread evenly, edited one by one, or kept in and read from a text file. O.K. lets the
// run go on; Cancel puts the options back as they were.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/window_system.h"

struct UnsaturatedRunOptions;

constexpr uint16_t unsaturatedOptionsTemplate = 138;
// The output-times file's type code.
constexpr int16_t outputTimesFileType = 32;
// Counts an output-times file may hold.
constexpr int32_t fewestOutputTimes = 2, mostOutputTimes = 1000;

enum : int16_t {
    unsaturatedMaxIterationsEdit = 4, unsaturatedErrorToleranceEdit = 5, unsaturatedStartingTimeEdit = 6,
    unsaturatedEndingTimeEdit = 7, unsaturatedInitialSpanEdit = 8, unsaturatedSpanIncrementEdit = 9,
    unsaturatedSpanDecrementEdit = 10, unsaturatedMaximumSpanEdit = 11, unsaturatedMinimumSpanEdit = 12,
    unsaturatedSkylineRadio = 13, unsaturatedPcgRadio = 14, unsaturatedBiCgStabRadio = 15,
    unsaturatedHistoryNoneRadio = 16, unsaturatedHistorySelectedRadio = 17, unsaturatedHistoryAllRadio = 18,
    unsaturatedDeleteFilesCheck = 19, unsaturatedCreateDirectoryCheck = 20, unsaturatedDirectoryLabel = 21,
    unsaturatedDirectoryEdit = 22, unsaturatedUniformSpanCheck = 23, unsaturatedTimeCountEdit = 24,
    unsaturatedTimeList = 25, unsaturatedSelectedNumber = 26, unsaturatedSelectedTimeEdit = 27,
    unsaturatedSaveTimesButton = 28, unsaturatedReadTimesButton = 29, unsaturatedAddTimeButton = 30,
    unsaturatedDeleteTimeButton = 31, unsaturatedSaveOptionsButton = 32, unsaturatedConsistentRadio = 33,
    unsaturatedLumpedRadio = 34, unsaturatedStageControlButton = 35, unsaturatedInputOnlyCheck = 36,
    unsaturatedIterativeMaxEdit = 38, unsaturatedPrecisionEdit = 39, unsaturatedToleranceEdit = 40,
    unsaturatedEntriesEdit = 41, unsaturatedAxisXRadio = 42, unsaturatedAxisYRadio = 43, unsaturatedAxisZRadio = 44
};

// The dialog while it is open: its window and the selected row of the time list (-1 none).
struct UnsaturatedAnalysisOptionsDialog {
    WindowRef dialog = nullptr;
    int16_t selectedRow = -1;
};
UnsaturatedAnalysisOptionsDialog& unsaturatedOptionsDialogState();

// Runs the dialog over the current view; true after O.K., when the run's step count
// follows the output times and a first time below the initial span is raised to it.
// (Declared for the solve command in exchange/outside_solvers.h.)
bool showUnsaturatedAnalysisOptions();
// An item pressed or typed in: 1 ends with O.K., -1 with Cancel, 0 goes on.
intptr_t handleUnsaturatedAnalysisOptionsCommand(WindowRef dialog, int16_t item);

// The output times evenly from the starting to the ending time (outputTimeCount of them,
// at least 2; fewer changes nothing).
void spreadOutputTimesUniformly(UnsaturatedRunOptions& options);
// Add: the selected time doubled, the copy selected; without a selection the last time.
void addOutputTime(UnsaturatedRunOptions& options, int16_t* selectedRow);
// Delete: the selected time goes, while more than two remain.
void deleteOutputTime(UnsaturatedRunOptions& options, int16_t* selectedRow);

// The output-times file: its type code, the count, one time a line with every digit.
std::string outputTimesFileText(const UnsaturatedRunOptions& options);
// Takes the times of an open output-times file after its type code (and closes it); a
// count outside 2..1000, or fewer times than the count, gives its notice and changes
// nothing.
bool takeOutputTimesFrom(FILE* file, UnsaturatedRunOptions& options);
