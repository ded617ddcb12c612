// "Text Output Items" of the line-element, heat and seepage kinds (dialogs 141, 143 and
// 144): what the results text report lists, and which stored steps it covers.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "results/result_reports.h"
#include "results/step_ranges.h"

constexpr uint16_t lineReportItemsDialog = 141, heatReportItemsDialog = 143, seepageReportItemsDialog = 144;

enum ReportItemControl : int16_t {
    reportSelectedObjectsBox = 15, reportInputDataBox = 16, reportSelectedStepsBox = 32, reportStepRangeButton = 33,
    reportNoHeadingBox = 34, reportOneFilePerStepBox = 37,
    // Dialog 141.
    lineReactionsBox = 17, lineDisplacementsBox = 18, lineMemberForcesBox = 19, lineVelocitiesBox = 28,
    lineAccelerationsBox = 29,
    // Dialogs 143 and 144.
    fieldValueBox = 17, fieldFluxBox = 18, fieldFluxNormBox = 19, fieldFluxDirectionBox = 20, fieldGradientBox = 21,
    fieldGradientNormBox = 22, fieldPorePressureBox = 23, fieldSettlementBox = 24
};

// The dialogs' own switch: whether only the selected steps are reported.
struct ReportItemDialogState {
    uint8_t selectedSteps = 0;
    bool initialising = false;
};
ReportItemDialogState& reportItemDialogState();

// The openings: every switch of the dialog's group set from the model and its stored
// results, the boxes shown from them.
void initLineResultOptions(WindowRef dialog);
void initFieldResultOptions(WindowRef dialog);
// A command: 1 for O.K., -1 for Cancel, else 0.
int32_t onLineResultOptionsCommand(WindowRef dialog, int16_t control);
int32_t onFieldResultOptionsCommand(WindowRef dialog, int16_t control);
// The step boxes of any "Text Output Items": offered, they are shown (the range button
// greyed without stored steps); else hidden, or greyed when greyOnly.
void initReportStepBoxes(WindowRef dialog, bool offered, bool greyOnly);
// "Selected step(s)", "More" and "One file for each step"; false for any other control.
bool onReportStepCommand(WindowRef dialog, int16_t control);
// Sets the step the report starts from by the model's current step: on, with that step,
// when one exists (the current stage; or the current record of the stored steps).
void initReportStepSelection();
