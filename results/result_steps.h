// Which stored result step the displays show: the browse kinds, the browse range over
// the stored records, the step loaders, the step choices of the result menus and the
// entries and spin moves of the step windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window_system.h"

struct ResultStepList;

enum StepBrowseKind : int16_t {
    browseNothing = 0,
    browseStages = 1,
    browseDynamicSteps = 2,
    browseTransientSteps = 3,
    browseMaterialIncrements = 4,
    browseAdaptiveCycles = 5,
    browseStageSteps = 6,
    browseGeometricIncrements = 7,
    browseCombinations = 8
};

struct StepBrowseRangeRecord {
    uint8_t browseAll;
    int32_t requestedFirst, requestedEnd;   // -1 none
    int32_t first, end;                     // end exclusive
    int32_t rangeCount, positionCount;
    const int32_t* stageFirstPosition;      // browse kind 6: flattened position of each stage's first step
    int32_t position, lastNumber;
};
extern StepBrowseRangeRecord StepBrowseRange;

struct MultiStepOptionsRecord {
    uint8_t instantUpdate;      // refresh the displays as the step changes
    uint8_t consistentScale;    // one contour scale over every step of the range
    int16_t timeAxisMode;
    uint8_t multiStepGraphShown;
    int32_t graphMarkedStep, graphMarkedRecord;
    uint8_t verticalScale, reversedScale, useStepNumberAxis;
};
extern MultiStepOptionsRecord MultiStepOptions;

void resetMultiStepOptions();
void resetStepBrowseRange();

// The kind the current analysis browses; browseNothing when it stores no steps.
int16_t currentStepBrowseKind();
// The catalogue a kind reads (the stages table for kinds 1 and 6); null for none.
const ResultStepList* stepListOfKind(int16_t kind);

// A run that keeps its stages' steps stores them one after the other under their stage's
// number, the stage's own list at its first entry: the entry of a stage (-1 when it is not
// stored), its list of steps (null without), and the number of stages stored.
int32_t stageCatalogueEntry(int32_t stage);
const ResultStepList* stageStepsOf(int32_t stage);
int32_t storedStageCount();

void setStepBrowseRange(int16_t kind);
void refreshStepBrowseRange();
void prepareStepBrowsing();
void setBrowsePosition(int32_t position);
void showBrowsePosition();
// Makes record n current for the analysis kind; a record already current or not stored
// is not read.
void showResultStep(int32_t n, bool refresh);
void showStageSubStep(int32_t step, bool refresh);
// Reads record n of a kind with its loader, leaving the kind's current record alone; the
// stages of kind 6 at their first step. The second reads the current record again.
bool loadBrowseRecord(int16_t kind, int32_t n);
bool reloadCurrentBrowseRecord();
// Direction 1 one step back, anything else one on, within the range; the step combo of
// the window that moved (the Multi-step View's or a tool window's) selects the new entry.
void stepBrowsePosition(int16_t direction, WindowRef combo);
// A step move ends the search of shown diagram values, unless one scale spans the steps.
void leaveDiagramLabelsUnlessConsistent();
void stepStageSubStep(int16_t direction);

// The step number shown to the user for a record of a kind.
int32_t shownStepNumber(int16_t kind, int32_t record);
// The entry of a step combo box for a record ("%3d : name" for stages and combinations).
void formatStepEntry(int32_t record, char* text, size_t capacity);
// Fills a combo box with the range's entries and selects the position's.
void fillStepCombo(WindowRef combo);

// The step loaders; each leaves the current step as it was when its record cannot be read.
bool loadStageStepResults(int16_t stage, int16_t step);
bool loadIncrementResults(int32_t record);
bool loadDynamicStepResults(int32_t record);
bool loadTransientStepResults(int32_t record);
bool loadLoadCombinationResults(int32_t record);
bool loadAdaptiveCycleResults();

// The nonlinear-step submenu's choice: items 1 to 20 the stored increments from the
// last one back, item 21 asks for a number.
void chooseIncrementFromMenu(int16_t item);
// After the shown step changed: the Nodal Value window shows the new step's values.
void refreshNodalQueryWindows();
int16_t askNonlinearStepNumber();
// The adaptive-cycle submenu's choice: items 1 to 20 the kept cycles from the last one
// back, item 21 asks for a cycle number in dialog 852.
void chooseAdaptiveCycleFromMenu(int16_t item);
int16_t askAdaptiveCycleNumber();
// The dynamic-mode submenu's choice for the eigen-mode view: item 1 all modes, item k
// mode k - 2, item 21 asks for a number in dialog 853; the choice, -1 for all modes.
void chooseDynamicModeFromMenu(int16_t item);
int16_t askDynamicModeNumber();
extern int16_t eigenViewModeChoice;
// The dialogs' commands: 0 keeps the dialog open, else the value that ends it (-1 for
// the Cancel answer of 0).
int32_t handleStepNumberCommand(WindowRef dialog, int16_t command, int16_t maximum, int16_t* value);
// The same for the value dialog's procedure: 1 with the chosen number, -1 for Cancel (the
// dialog then ends with 0), 0 to stay.
int16_t handleStepChoiceCommand(WindowRef dialog, uintptr_t word, int32_t count, int32_t* value);
