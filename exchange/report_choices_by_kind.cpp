// Dialogs 141, 143 and 144: check boxes over the report switches, greyed where the run
// stored no such result, and the step selection through "Multi-step Selection".
#include "exchange/report_choices_by_kind.h"

#include "analysis/drivers/analysis_control.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"
#include "platform/window_wrappers.h"
#include "results/result_reports.h"
#include "results/result_steps.h"
#include "results/step_ranges.h"

namespace {

// One instance serves all three dialogs and any other dialog that calls initReportStepBoxes and
// onReportStepCommand. It outlives a dialog, so each opening has to set selectedSteps again,
// through showStepSelection, hideStepSelection or the grey branch of initReportStepBoxes.
ReportItemDialogState state;

// Ties a check box to the report switch it toggles and to the result group that must be stored for
// it to be offered. The member pointer lets one loop read, set or flip whichever switch a row
// names.
struct ReportBox {
    int16_t box;
    uint8_t ReportOptionsRecord::*field;
    int16_t group;
};
// Control numbers repeat between the dialogs: 18 is displacements here and flux in fieldBoxes. A
// number therefore has to be looked up in the table of the dialog it came from.
const ReportBox lineBoxes[] = {
    {lineReactionsBox, &ReportOptionsRecord::reportReactions, resultReactions},
    {lineDisplacementsBox, &ReportOptionsRecord::reportDisplacements, resultNodalValues},
    {lineVelocitiesBox, &ReportOptionsRecord::reportVelocities, resultVelocities},
    {lineAccelerationsBox, &ReportOptionsRecord::reportAccelerations, resultAccelerations},
    {lineMemberForcesBox, &ReportOptionsRecord::reportMemberForces, resultLineElements},
};
// The order matters. The heat dialog uses only the first heatBoxCount rows, so the rows that exist
// for seepage alone have to stay at the end.
const ReportBox fieldBoxes[] = {
    {fieldValueBox, &ReportOptionsRecord::reportTemperatureOrHead, resultFieldValues},
    {fieldFluxBox, &ReportOptionsRecord::reportFluxOrVelocity, resultFluxes},
    {fieldFluxNormBox, &ReportOptionsRecord::reportFluxNorm, resultFluxNorm},
    {fieldFluxDirectionBox, &ReportOptionsRecord::reportFluxDirection, resultFluxDirections},
    {fieldGradientBox, &ReportOptionsRecord::reportGradient, resultGradients},
    {fieldGradientNormBox, &ReportOptionsRecord::reportGradientNorm, resultGradientNorm},
    {fieldPorePressureBox, &ReportOptionsRecord::reportFieldPorePressure, resultSeepagePorePressures},
    {fieldSettlementBox, &ReportOptionsRecord::reportSettlement, resultSettlement},
};
// Heat runs keep no pore pressure or settlement: their dialog ends at the gradient norm.
constexpr int heatBoxCount = 6, seepageBoxCount = 8;

// The range test comes first because the group number indexes resultDirectory directly; a negative
// number or one at the capacity counts as not stored. A directory entry of 0 means the group has
// no stored results.
bool isStored(int16_t group) {
    return group >= 0 && group < resultDirectoryCapacity && resultArea.resultDirectory[group] != 0;
}

// Tells the two field dialogs apart by their controls: only the seepage template has the pore
// pressure box. Giving that box to the heat template would make it count as seepage, with eight
// rows instead of six.
bool isHeatDialog(WindowRef dialog) { return getDialogItem(dialog, fieldPorePressureBox) == nullptr; }
int fieldBoxCount(WindowRef dialog) { return isHeatDialog(dialog) ? heatBoxCount : seepageBoxCount; }

// Copies the switches to the boxes and changes no switch, so callers must set the switches first.
// The step box shows selectedSteps as it stands at the call, which is why the openings tick it
// again once the step selection has been set up.
void showBoxes(WindowRef dialog, const ReportBox* boxes, int count) {
    for (int i = 0; i < count; ++i) setCheckBox(dialog, boxes[i].box, ReportOptions.*boxes[i].field != 0);
    setCheckBox(dialog, reportInputDataBox, ReportOptions.reportInputData != 0);
    setCheckBox(dialog, reportSelectedObjectsBox, ReportOptions.reportSelectedObjectsOnly != 0);
    setCheckBox(dialog, reportNoHeadingBox, ReportOptions.reportNoHeading != 0);
    setCheckBox(dialog, reportSelectedStepsBox, state.selectedSteps != 0);
    // The box asks the opposite of what the record stores: ticked means one file for each step, so
    // it shows singleFileForAllSteps equal to 0. Each place that refreshes this box uses the same
    // inversion.
    setCheckBox(dialog, reportOneFilePerStepBox, multiStepSelection().singleFileForAllSteps == 0);
}

// The step in the model's current record; false when none is current.
bool currentReportStep(int32_t* step) {
    // In a staged analysis the step is the index of the current stage, and currentResultStep is
    // not consulted. A stage that is not found gives a negative index and so counts as no current
    // step.
    if (analysisSettings.staged) {
        if (!stageTables.currentStage) return false;
        *step = findStageIndex(stageTables.currentStage);
        return *step >= 0;
    }
    // A record number is accepted from 0 up to one below the limit. With a limit of 10, step 9 is
    // taken and step 10 is refused; with a limit of 0 none is. On refusal *step is left as the
    // caller set it.
    const int32_t count = stepRangeDialogLimit();
    if (currentResultStep < 0 || currentResultStep >= count) return false;
    *step = currentResultStep;
    return true;
}

// Boxes 32 and 33 shown, the range button greyed without stored steps to choose from.
void showStepSelection(WindowRef dialog) {
    // Resets selectedSteps and the report's step mode from the model's current step. It does not
    // tick the box, so the callers refresh the boxes after this returns.
    initReportStepSelection();
    showDialogItem(dialog, reportSelectedStepsBox);
    showDialogItem(dialog, reportStepRangeButton);
    showDialogItem(dialog, reportOneFilePerStepBox);
    // Staged analyses keep the button enabled whatever the limit says, since their steps are the
    // stages.
    if (analysisSettings.staged || stepRangeDialogLimit() > 0)
        enableDialogItem(dialog, reportStepRangeButton);
    else
        disableDialogItem(dialog, reportStepRangeButton);
}
void hideStepSelection(WindowRef dialog) {
    state.selectedSteps = 0;
    hideDialogItem(dialog, reportSelectedStepsBox);
    hideDialogItem(dialog, reportStepRangeButton);
    hideDialogItem(dialog, reportOneFilePerStepBox);
}

// The report's selection handed to "Multi-step Selection" and taken back after it.
void chooseReportSteps(WindowRef dialog) {
    // A reference into ReportOptions, so the mode set in the next lines stays even when the
    // selection dialog is cancelled.
    ReportStepSelection& r = ReportOptions.reportStepSelection;
    // Brings the mode into line with the box before the dialog opens. Box off forces all steps;
    // box on with the mode still at all steps becomes the current step; any narrower choice made
    // earlier is kept.
    if (!state.selectedSteps) r.mode = selectAllSteps;
    else if (r.mode == selectAllSteps) r.mode = selectCurrentStep;
    MultiStepSelectionRecord& s = multiStepSelection();
    s.selectionMode = r.mode;
    s.currentIndex = r.oneStep;
    s.firstIndex = r.first;
    s.lastIndex = r.last;
    // An interval below 1 is raised to 1, so a selection that has never been filled in still hands
    // over a usable stride.
    s.interval = r.interval < 1 ? 1 : r.interval;
    // The item dialog is hidden while the selection dialog runs and shown again whichever way that
    // one ends.
    hideWindow(dialog);
    const int32_t end = showMultiStepSelectionDialog();
    showWindow(dialog, showNormal);
    // Only an end code of 1 copies the choice back. The record is wider than the report's fields,
    // so the step numbers are narrowed to 16 bits here.
    if (end == 1) {
        r.mode = s.selectionMode;
        r.oneStep = (int16_t)s.currentIndex;
        r.first = (int16_t)s.firstIndex;
        r.last = (int16_t)s.lastIndex;
        r.interval = s.interval;
    }
    // The box follows the mode that results, not the click that led here. Ticking it and then
    // choosing all steps in the selection dialog unticks it again; ticking it and cancelling
    // leaves it ticked, with the mode at the current step.
    state.selectedSteps = r.mode != selectAllSteps ? 1 : 0;
    setCheckBox(dialog, reportSelectedStepsBox, state.selectedSteps != 0);
    // This choice lives in the shared selection record, so the selection dialog may have changed
    // it and the box is read again from there.
    setCheckBox(dialog, reportOneFilePerStepBox, s.singleFileForAllSteps == 0);
}

// The commands both groups share; true when the control was one of them.
bool commonCommand(WindowRef dialog, int16_t control, int32_t* result) {
    *result = 0;
    switch (control) {
    case itemOk: *result = 1; return true;
    case itemCancel: *result = -1; return true;
    // The toggles flip bit 0 and write straight to the report options, so a switch has to hold
    // exactly 0 or 1 for its box to follow the clicks.
    case reportSelectedObjectsBox: ReportOptions.reportSelectedObjectsOnly ^= 1; break;
    case reportNoHeadingBox: ReportOptions.reportNoHeading ^= 1; break;
    case reportInputDataBox: ReportOptions.reportInputData ^= 1; break;
    case reportOneFilePerStepBox: multiStepSelection().singleFileForAllSteps ^= 1; break;
    case reportSelectedStepsBox:
        // The flip has to come before the call, because chooseReportSteps derives the mode from
        // selectedSteps. It returns directly since chooseReportSteps refreshes both step boxes
        // itself.
        state.selectedSteps ^= 1;
        chooseReportSteps(dialog);
        return true;
    case reportStepRangeButton: chooseReportSteps(dialog); return true;
    default: return false;
    }
    // Reached only by the four plain toggles. All four boxes are set again from their switches, so
    // the screen shows the stored state whichever one was clicked.
    setCheckBox(dialog, reportSelectedObjectsBox, ReportOptions.reportSelectedObjectsOnly != 0);
    setCheckBox(dialog, reportNoHeadingBox, ReportOptions.reportNoHeading != 0);
    setCheckBox(dialog, reportInputDataBox, ReportOptions.reportInputData != 0);
    setCheckBox(dialog, reportOneFilePerStepBox, multiStepSelection().singleFileForAllSteps == 0);
    return true;
}

// Only the first count rows are searched, so a control beyond the dialog's own rows changes
// nothing. The box is redrawn from the switch after the flip, not from its own state on screen.
bool toggleResultBox(WindowRef dialog, const ReportBox* boxes, int count, int16_t control) {
    for (int i = 0; i < count; ++i) {
        if (boxes[i].box != control) continue;
        ReportOptions.*boxes[i].field ^= 1;
        setCheckBox(dialog, control, ReportOptions.*boxes[i].field != 0);
        return true;
    }
    return false;
}

// Serves all three templates and picks the line or the field functions by template number;
// anything other than lineReportItemsDialog is treated as a field dialog.
intptr_t reportItemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Tested before anything else, so while the flag is up even the opening message is left
    // unhandled.
    if (messageSuppressionFlag) return 0;
    const uint16_t number = getDialogTemplateNumber(dialog);
    if (message == msgInitDialog) {
        setItemHeadlineFont(dialog, itemHeadline);
        // Filling the boxes may itself raise commands. While this flag is up msgCommand is
        // ignored, so setting up the dialog cannot flip the switches it is just setting.
        state.initialising = true;
        if (number == lineReportItemsDialog) initLineResultOptions(dialog);
        else initFieldResultOptions(dialog);
        state.initialising = false;
        return 1;
    }
    if (message != msgCommand || state.initialising) return 0;
    // The control number is the low 16 bits of the word; the upper part is not looked at.
    const int16_t control = (int16_t)(word & 0xffff);
    const int32_t result = number == lineReportItemsDialog ? onLineResultOptionsCommand(dialog, control)
                                                          : onFieldResultOptionsCommand(dialog, control);
    // 1 and -1 close the dialog and become its result; 0 leaves it open for the next command.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// Each row gives control number, kind, text, then left, top, width and height. The numbers must
// match the enum in the header, since the code finds the boxes by them.
const DialogItemTemplate lineItems[] = {
    {itemHeadline, itemStaticText, "Text Output Items", 6, 4, 200, 12, 0},
    {reportInputDataBox, itemCheckBox, "Input data", 12, 20, 100, 10, 0},
    {lineReactionsBox, itemCheckBox, "Reactions", 12, 34, 100, 10, 0},
    {lineDisplacementsBox, itemCheckBox, "Displacements", 12, 46, 100, 10, 0},
    {lineVelocitiesBox, itemCheckBox, "Velocities", 12, 58, 100, 10, 0},
    {lineAccelerationsBox, itemCheckBox, "Accelerations", 12, 70, 100, 10, 0},
    {lineMemberForcesBox, itemCheckBox, "Member forces", 12, 82, 100, 10, 0},
    {reportSelectedObjectsBox, itemCheckBox, "Selected objects only", 124, 20, 100, 10, 0},
    {reportNoHeadingBox, itemCheckBox, "No heading", 124, 34, 100, 10, 0},
    {reportSelectedStepsBox, itemCheckBox, "Selected step(s)", 124, 58, 72, 10, 0},
    {reportStepRangeButton, itemPushButton, "More", 198, 56, 34, 14, 0},
    {reportOneFilePerStepBox, itemCheckBox, "One file for each step", 124, 72, 108, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 64, 100, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 124, 100, 50, 14, 0},
};

// The rows both field dialogs share, with only four captions differing. The last row has no
// trailing comma, so each table supplies it after the macro and then adds its own rows.
#define FIELD_ITEMS(value, flux, norm, direction)                                           \
    {itemHeadline, itemStaticText, "Text Output Items", 6, 4, 200, 12, 0},                 \
    {reportInputDataBox, itemCheckBox, "Input data", 12, 20, 100, 10, 0},                  \
    {fieldValueBox, itemCheckBox, value, 12, 34, 100, 10, 0},                              \
    {fieldFluxBox, itemCheckBox, flux, 12, 46, 100, 10, 0},                                \
    {fieldFluxNormBox, itemCheckBox, norm, 12, 58, 100, 10, 0},                            \
    {fieldFluxDirectionBox, itemCheckBox, direction, 12, 70, 100, 10, 0},                  \
    {fieldGradientBox, itemCheckBox, "Gradient", 12, 82, 100, 10, 0},                      \
    {fieldGradientNormBox, itemCheckBox, "Gradient Norm", 12, 94, 100, 10, 0},             \
    {reportSelectedObjectsBox, itemCheckBox, "Selected objects only", 124, 20, 100, 10, 0}, \
    {reportNoHeadingBox, itemCheckBox, "No heading", 124, 34, 100, 10, 0},                 \
    {reportSelectedStepsBox, itemCheckBox, "Selected step(s)", 124, 58, 72, 10, 0},        \
    {reportStepRangeButton, itemPushButton, "More", 198, 56, 34, 14, 0},                   \
    {reportOneFilePerStepBox, itemCheckBox, "One file for each step", 124, 72, 108, 10, 0}

const DialogItemTemplate heatItems[] = {
    FIELD_ITEMS("Temperature", "Flux", "Flux norm", "Flux direction"),
    {itemOk, itemDefaultButton, "O.K.", 64, 124, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 124, 124, 50, 14, 0},
};
// The two added boxes are what makes isHeatDialog answer false and brings the last two rows of
// fieldBoxes into use.
const DialogItemTemplate seepageItems[] = {
    FIELD_ITEMS("Hydraulic Head", "Velocity", "Velocity norm", "Flow direction"),
    {fieldPorePressureBox, itemCheckBox, "Pore Pressure", 12, 106, 100, 10, 0},
    {fieldSettlementBox, itemCheckBox, "Settlement", 124, 94, 100, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 64, 124, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 124, 124, 50, 14, 0},
};
#undef FIELD_ITEMS

// Works on true arrays only; given a pointer it would yield a wrong count.
#define COUNT(a) (int32_t)(sizeof a / sizeof a[0])
const DialogTemplate reportItemTemplates[] = {
    {lineReportItemsDialog, "Text Output Items", 240, 120, lineItems, COUNT(lineItems), reportItemsProc},
    {heatReportItemsDialog, "Text Output Items", 240, 144, heatItems, COUNT(heatItems), reportItemsProc},
    {seepageReportItemsDialog, "Text Output Items", 240, 144, seepageItems, COUNT(seepageItems), reportItemsProc},
};
#undef COUNT
// The 3 is written by hand and must follow the number of rows in reportItemTemplates.
DialogTemplateTable reportItemTemplateTable(reportItemTemplates, 3);

}  // namespace

ReportItemDialogState& reportItemDialogState() { return state; }

void initReportStepBoxes(WindowRef dialog, bool offered, bool greyOnly) {
    if (offered) {
        showStepSelection(dialog);
    } else if (greyOnly) {
        // Greyed boxes cannot be clicked, so the report is put back to all steps here; otherwise a
        // selection from an earlier dialog would stay in force with no way to change it.
        state.selectedSteps = 0;
        ReportOptions.reportStepSelection.mode = selectAllSteps;
        for (int16_t box : {reportSelectedStepsBox, reportStepRangeButton, reportOneFilePerStepBox})
            disableDialogItem(dialog, box);
    } else {
        hideStepSelection(dialog);
    }
    // Done last because each branch may have changed selectedSteps.
    setCheckBox(dialog, reportSelectedStepsBox, state.selectedSteps != 0);
    setCheckBox(dialog, reportOneFilePerStepBox, multiStepSelection().singleFileForAllSteps == 0);
}

// Handles just the step controls, for dialogs with command handling of their own. On false nothing
// has been changed, and the caller goes on to its other controls.
bool onReportStepCommand(WindowRef dialog, int16_t control) {
    switch (control) {
    case reportSelectedStepsBox: state.selectedSteps ^= 1; chooseReportSteps(dialog); return true;
    case reportStepRangeButton: chooseReportSteps(dialog); return true;
    case reportOneFilePerStepBox:
        multiStepSelection().singleFileForAllSteps ^= 1;
        setCheckBox(dialog, reportOneFilePerStepBox, multiStepSelection().singleFileForAllSteps == 0);
        return true;
    default: return false;
    }
}

void initReportStepSelection() {
    ReportStepSelection& r = ReportOptions.reportStepSelection;
    int32_t step = 0;
    // With current step 4 the box goes on, the mode becomes the current step, and both oneStep and
    // first become 4, so a range chosen later starts there. The end of the range and the interval
    // are left alone.
    if (currentReportStep(&step)) {
        state.selectedSteps = 1;
        r.mode = selectCurrentStep;
        r.oneStep = r.first = (int16_t)step;
    } else {
        state.selectedSteps = 0;
        r.mode = selectAllSteps;
    }
}

// A line model solved in memory holds its reactions, displacements and member forces
// beside the members, though the result area stores none of them.
bool isKeptInMemory(int16_t group) {
    return (group == resultReactions || group == resultNodalValues || group == resultLineElements) &&
           isLineSolutionKeptInMemory();
}

void initLineResultOptions(WindowRef dialog) {
    // The input groups (nodes, elements, properties, boundaries, loads, motions) are all
    // on, so "Input data" is.
    ReportOptions.reportInputData = 1;
    // Before a solution exists nothing can be missing, so every box stays on and can be chosen in
    // advance. Once solved, a group that is neither stored nor kept in memory is switched off and
    // greyed.
    const bool solved = isSolutionAvailable();
    for (const ReportBox& b : lineBoxes) {
        const bool none = solved && !isStored(b.group) && !isKeptInMemory(b.group);
        ReportOptions.*b.field = none ? 0 : 1;
        if (none) disableDialogItem(dialog, b.box);
    }
    ReportOptions.reportSelectedObjectsOnly = 0;
    showBoxes(dialog, lineBoxes, (int)(sizeof lineBoxes / sizeof lineBoxes[0]));
    // Only these runs have more than one step to choose from; for others the step boxes are hidden
    // and selectedSteps is cleared.
    if (analysisSettings.staged || isDynamicStructural() || isNonlinearLoadCombination())
        showStepSelection(dialog);
    else
        hideStepSelection(dialog);
    // Repeats what showBoxes did, because the step selection set up in between may have changed
    // selectedSteps.
    setCheckBox(dialog, reportSelectedStepsBox, state.selectedSteps != 0);
    // Velocities and accelerations belong to dynamic runs, so their boxes are greyed for any other
    // run, solved or not.
    if (!isDynamicStructural()) {
        disableDialogItem(dialog, lineVelocitiesBox);
        disableDialogItem(dialog, lineAccelerationsBox);
    }
}

void initFieldResultOptions(WindowRef dialog) {
    ReportOptions.reportInputData = 1;
    const int count = fieldBoxCount(dialog);
    // Runs over all eight rows even for heat, so that pore pressure and settlement are switched
    // off there and not left on from an earlier seepage report. Only rows below count are greyed,
    // as the others have no control in the dialog. Unlike the line dialog, an unsolved model gets
    // no exception.
    for (int i = 0; i < seepageBoxCount; ++i) {
        const ReportBox& b = fieldBoxes[i];
        const bool stored = i < count && isStored(b.group);
        ReportOptions.*b.field = stored ? 1 : 0;
        if (!stored && i < count) disableDialogItem(dialog, b.box);
    }
    ReportOptions.reportSelectedObjectsOnly = 0;
    showBoxes(dialog, fieldBoxes, count);
    if (isTransientFieldAnalysis())
        showStepSelection(dialog);
    else
        hideStepSelection(dialog);
    setCheckBox(dialog, reportSelectedStepsBox, state.selectedSteps != 0);
}

int32_t onLineResultOptionsCommand(WindowRef dialog, int16_t control) {
    int32_t result = 0;
    // The common controls are tried first; only a control they do not know is looked up in the
    // result table.
    if (commonCommand(dialog, control, &result)) return result;
    toggleResultBox(dialog, lineBoxes, (int)(sizeof lineBoxes / sizeof lineBoxes[0]), control);
    return 0;
}

int32_t onFieldResultOptionsCommand(WindowRef dialog, int16_t control) {
    int32_t result = 0;
    if (commonCommand(dialog, control, &result)) return result;
    toggleResultBox(dialog, fieldBoxes, fieldBoxCount(dialog), control);
    return 0;
}
