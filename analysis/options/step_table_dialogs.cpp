// The per-stage step tables. Counts out of range are refused only at O.K., so that a
// row may pass through any value while it is typed; Cancel leaves the stages alone.
#include "analysis/options/step_table_dialogs.h"

#include "analysis/options/analysis_help_dialogs.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/field_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/window_wrappers.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Runs the modal tables in which the stages' counts and time step values are edited, and the
// controls of the options dialogs that choose between those tables and constant settings. Opening
// a table copies the stages into rows and points openTable at its kind; the list and the edit
// fields then work on rows alone. O.K. checks the counts and ends the dialog with 1, after which
// the rows go back into the stages; other endings drop them. Both tables share one dialog
// procedure and one set of variables here, so one table can be open at a time.
struct TableKind {
    uint16_t dialog;
    int32_t columns;             // the stage column and the value columns
    const char* titles[5];
    int32_t widths[5];
    int16_t limits[2];           // the two counts: 0 up to these
    const char* limitNotices[2]; // with the limit
};

// Three columns leave two value columns, so the step size and factor branches are not reached for
// this kind. The empty titles and zero widths are fillers that the column loop stops short of.
const TableKind iterationTable = {stageIterationTableDialog,
                                  3,
                                  {"Stage", "Load Step", "Iteration", "", ""},
                                  {40, 60, 60, 0, 0},
                                  {500, 100},
                                  {"The number of load increments should be less than or equal to %d!",
                                   "The number of iterations should be less than or equal to %d!"}};
// Five columns leave four value columns, in the order of the StepTableRow fields: two counts, then
// two reals.
const TableKind timeStepTable = {stageTimeStepTableDialog,
                                 5,
                                 {"Stage", "Number of Step", "Inter Step", "Step Size", "Time increment"},
                                 {40, 60, 60, 70, 70},
                                 {500, 100},
                                 {"The number of time steps should be less than or equal to %d!",
                                  "The output interval should be less than or equal to %d!"}};

// Set while runTable has a dialog up and null otherwise. initStepTable and checkRows read through
// it without a test, so they must run inside a table.
const TableKind* openTable = nullptr;
// The working copy: row index is stage index. It stays filled after the dialog ends, because the
// caller still has to write it back.
std::vector<StepTableRow> rows;
// Row shown in the edit fields, counted from 0; -1 while none is, and then typed text is not
// stored.
int32_t selectedRow = -1;

// This template has no step size or factor field, which is why initStepTable tests each control
// before hiding it.
const DialogItemTemplate iterationItems[] = {
    {stepTableList, itemListView, "", 6, 6, 170, 150, 0},
    {stepTableRowLabel, itemStaticText, "", 182, 8, 60, 10, itemStyleHidden},
    {stepTableFirstCount, itemEdit, "", 182, 22, 50, 12, itemStyleHidden},
    {stepTableSecondCount, itemEdit, "", 182, 38, 50, 12, itemStyleHidden},
    {itemCancel, itemPushButton, "Cancel", 182, 126, 50, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 182, 142, 50, 14, 0},
};
// The four edit fields carry the consecutive numbers 3 to 6 in column order. showStepTableRow and
// handleStepTableCommand convert between item and column by adding or subtracting
// stepTableFirstCount, so a renumbering must keep them adjacent.
const DialogItemTemplate timeStepItems[] = {
    {stepTableList, itemListView, "", 6, 6, 310, 150, 0},
    {stepTableRowLabel, itemStaticText, "", 322, 8, 60, 10, itemStyleHidden},
    {stepTableFirstCount, itemEdit, "", 322, 22, 50, 12, itemStyleHidden},
    {stepTableSecondCount, itemEdit, "", 322, 38, 50, 12, itemStyleHidden},
    {stepTableStepSize, itemEdit, "", 322, 54, 50, 12, itemStyleHidden},
    {stepTableIncrementFactor, itemEdit, "", 322, 70, 50, 12, itemStyleHidden},
    {stepTableHelp, itemPushButton, "?", 322, 108, 14, 12, 0},
    {itemCancel, itemPushButton, "Cancel", 322, 126, 50, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 322, 142, 50, 14, 0},
};

// Declared ahead because the templates need its address, while its body uses helpers that come
// after them.
intptr_t stepTableDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng);

// Works on true arrays only; a pointer would give a wrong count.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))
const DialogTemplate stepTableTemplates[] = {
    {stageIterationTableDialog, "Nonlinear Step Iteration Scheme", 240, 162, iterationItems, COUNT(iterationItems),
     stepTableDialogProc},
    {stageTimeStepTableDialog, "Sequentially Staged Transient Step Iteration Scheme", 380, 162, timeStepItems,
     COUNT(timeStepItems), stepTableDialogProc},
};
DialogTemplateTable stepTableTemplateTable(stepTableTemplates, COUNT(stepTableTemplates));

// The columns without the stage number: 2 for the iteration table, 4 for the time step table, 0
// with no table open.
int32_t valueColumns() { return openTable ? openTable->columns - 1 : 0; }

// The column counts value columns from 0, so it is one less than the list column. Reals show six
// decimals: 0.0000004 appears as 0.000000 while the row keeps the full value.
void cellText(const StepTableRow& row, int32_t column, char* text, size_t capacity) {
    switch (column) {
    case 0: snprintf(text, capacity, "%d", row.firstCount); break;
    case 1: snprintf(text, capacity, "%d", row.secondCount); break;
    case 2: snprintf(text, capacity, "%f", row.stepSize); break;
    default: snprintf(text, capacity, "%f", row.incrementFactor); break;
    }
}

void showRowCells(WindowRef dialog, int32_t row) {
    WindowRef list = getDialogItem(dialog, stepTableList);
    char text[48];
    // The former value is put back at the end instead of 0, since a caller may already have
    // messages suppressed.
    uint8_t quiet = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int32_t c = 0; c < valueColumns(); ++c) {
        cellText(rows[(size_t)row], c, text, sizeof text);
        setListViewCell(list, row, c + 1, text);
    }
    messageSuppressionFlag = quiet;
}

// An entry that parses goes into the row at once; others are ignored.
bool storeEntry(int32_t row, int32_t column, const char* text) {
    // An edit of the stage number cell arrives as column -1 and is dropped here.
    if (row < 0 || row >= (int32_t)rows.size() || column < 0 || column >= valueColumns()) return false;
    double value;
    if (!parseRealField(text, &value)) return false;
    StepTableRow& r = rows[(size_t)row];
    if (column < 2) {
        // Counts must be whole and fit 16 bits before the cast: 12.5 and 40000 are refused here,
        // while 600 is stored and is left for checkRows to refuse.
        if (value < -32768 || value > 32767 || value != std::floor(value)) return false;
        (column == 0 ? r.firstCount : r.secondCount) = (int16_t)value;
    } else {
        (column == 2 ? r.stepSize : r.incrementFactor) = value;
    }
    return true;
}

// The first count out of its range, with its notice; -1 when every row is within.
bool checkRows() {
    // Stops at the first bad count in stage order, so one press of O.K. gives at most one notice.
    for (const StepTableRow& r : rows) {
        // The order matches limits and limitNotices, so k picks the count, its limit and its text
        // together. A first count of 600 fails against 500 and the notice names 500; a negative
        // count gets the same notice.
        int16_t counts[2] = {r.firstCount, r.secondCount};
        for (int k = 0; k < 2; ++k)
            if (counts[k] < 0 || counts[k] > openTable->limits[k]) {
                showNoticeFormat(openTable->limitNotices[k], openTable->limits[k]);
                return false;
            }
    }
    return true;
}

// Serves both templates; what differs between them is taken from openTable.
intptr_t stepTableDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) {
        initStepTable(dialog);
        return 1;
    }
    if (message == msgNotify && lng) {
        auto* header = (NotifyHeader*)lng;
        if (header->item != stepTableList) return 0;
        if (header->code == notifyListViewClick) showStepTableRow(dialog, getListViewCurrentRow(header->from));
        if (header->code == notifyListViewEndEdit) {
            auto* edit = (ListViewEditNotify*)lng;
            // The list counts the stage column as 0, hence the minus one. When the text is
            // refused, neither the row nor the display is refreshed.
            if (storeEntry(edit->row, edit->column - 1, edit->text)) {
                showRowCells(dialog, edit->row);
                // The edit fields repeat the selected row, so they must follow a change made in
                // the list.
                if (edit->row == selectedRow) showStepTableRow(dialog, selectedRow);
            }
        }
        return 1;
    }
    // Commands raised while the program itself fills controls are reported as handled but not
    // acted on; messages of other kinds get 0.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    // The low 16 bits are the item and the high 16 the notification: 0x00010004 is item 4 with
    // notification 1.
    int32_t result = handleStepTableCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)(word >> 16));
    // The 1 or -1 given here becomes the result of runModalDialog, which runTable tests.
    if (result != 0) endDialog(dialog, result);
    return 1;
}

// The caller must fill rows first. openTable has to be set before runModalDialog, because
// initStepTable reads it while the dialog is being set up. Only a positive result counts as O.K.
bool runTable(const TableKind& kind) {
    openTable = &kind;
    selectedRow = -1;
    intptr_t result = runModalDialog(kind.dialog, programFrameWindow(), nullptr);
    openTable = nullptr;
    return result > 0;
}

}  // namespace

void initStepTable(WindowRef dialog) {
    WindowRef list = getDialogItem(dialog, stepTableList);
    // No row is selected yet: nothing to edit.
    for (int16_t item = stepTableFirstCount; item <= stepTableRowLabel; ++item)
        if (WindowRef control = getDialogItem(dialog, item)) showWindow(control, showHide);
    // The columns must exist before showRowCells can fill cells in them.
    for (int32_t c = 0; c < openTable->columns; ++c) addListViewColumn(list, openTable->titles[c], openTable->widths[c]);
    char text[16];
    for (size_t r = 0; r < rows.size(); ++r) {
        // Stages are numbered from 1 on screen and from 0 in rows.
        snprintf(text, sizeof text, "%d", (int32_t)r + 1);
        addListViewRow(list, text);
        showRowCells(dialog, (int32_t)r);
    }
    selectedRow = -1;
}

void showStepTableRow(WindowRef dialog, int32_t row) {
    // A click that gives no valid row leaves the earlier selection and its fields in place.
    if (row < 0 || row >= (int32_t)rows.size()) return;
    selectedRow = row;
    char text[48];
    snprintf(text, sizeof text, "Stage %d", row + 1);
    WindowRef label = getDialogItem(dialog, stepTableRowLabel);
    setItemWindowText(label, text);
    showWindow(label, showNormal);
    const StepTableRow& r = rows[(size_t)row];
    // Filling a field could raise the same change notification as typing. Unsuppressed, the
    // formatted text would be stored over the row's own value.
    uint8_t quiet = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int32_t c = 0; c < valueColumns(); ++c) {
        // For example c = 2 gives item 5, the step size field.
        int16_t item = (int16_t)(stepTableFirstCount + c);
        if (c < 2) showOptionInteger(dialog, item, c == 0 ? r.firstCount : r.secondCount);
        else showOptionReal(dialog, item, c == 2 ? r.stepSize : r.incrementFactor);
        showWindow(getDialogItem(dialog, item), showNormal);
    }
    messageSuppressionFlag = quiet;
}

int32_t handleStepTableCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    // With a count out of range the answer is 0, so the dialog stays open after the notice and the
    // entries are kept.
    if (item == itemOk) return checkRows() ? 1 : 0;
    if (item == itemCancel) return -1;
    if (item == stepTableHelp && openTable == &timeStepTable) {
        showAnalysisHelpDialog(helpStagedTimeSteps, dialog, true);
        return 0;
    }
    // The label is item 7 and gives column 4, which is already past the four value columns, so the
    // range test is enough to single out the edit fields.
    int32_t column = item - stepTableFirstCount;
    if (column >= 0 && column < valueColumns() && notification == notifyEditChange && selectedRow >= 0) {
        char text[64] = {};
        getItemWindowText(getDialogItem(dialog, item), text, sizeof text);
        // Runs at each change of the text, so the list follows the typing. Text that does not
        // parse, such as an emptied field, leaves the last stored value in the row.
        if (storeEntry(selectedRow, column, text)) showRowCells(dialog, selectedRow);
    }
    return 0;
}

bool showStageIterationTable() {
    // The rows are rebuilt from the stages at each opening, so nothing is carried over from a
    // cancelled table. The two reals stay 0 and are not shown.
    rows.assign((size_t)stageTables.stageCount, StepTableRow{});
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        rows[(size_t)s] = {stageTables.stageTable[s]->nonlinearOptions[0],
                           stageTables.stageTable[s]->nonlinearOptions[1], 0.0, 0.0};
    if (!runTable(iterationTable)) return false;
    // The second bound keeps the write-back to stages that have a row.
    for (int16_t s = 0; s < stageTables.stageCount && (size_t)s < rows.size(); ++s) {
        stageTables.stageTable[s]->nonlinearOptions[0] = rows[(size_t)s].firstCount;
        stageTables.stageTable[s]->nonlinearOptions[1] = rows[(size_t)s].secondCount;
    }
    return true;
}

bool showStageTimeStepTable() {
    rows.assign((size_t)stageTables.stageCount, StepTableRow{});
    for (int16_t s = 0; s < stageTables.stageCount; ++s) {
        const Stage* stage = stageTables.stageTable[s];
        rows[(size_t)s] = {stage->stepCount, stage->outputInterval, stage->initialTimeStep, stage->timeStepFactor};
    }
    if (!runTable(timeStepTable)) return false;
    for (int16_t s = 0; s < stageTables.stageCount && (size_t)s < rows.size(); ++s) {
        Stage* stage = stageTables.stageTable[s];
        // Goes through setStageStepCount, not a plain assignment, so that the stage's increment
        // ratios keep the length of the new count.
        setStageStepCount(stage, rows[(size_t)s].firstCount);
        stage->outputInterval = rows[(size_t)s].secondCount;
        stage->initialTimeStep = rows[(size_t)s].stepSize;
        stage->timeStepFactor = rows[(size_t)s].incrementFactor;
    }
    return true;
}

// The two switches are stored with the model's option words.
bool isVariableStepIteration() { return modelFileState.storedAnalysisSettings.optionWords[11] == 1; }
// Only a stored 1 means on; other values read as constant steps.
bool isVariableStepProcessing() { return modelFileState.storedAnalysisSettings.optionWords[22] == 1; }
void setVariableStepIteration(bool on) { modelFileState.storedAnalysisSettings.optionWords[11] = on ? 1 : 0; }
// Writes the model's settings at once, without waiting for O.K.
void setVariableStepProcessing(bool on) { modelFileState.storedAnalysisSettings.optionWords[22] = on ? 1 : 0; }

// Ratios are rebuilt only when the stage has them and the count changes, so an unchanged count
// keeps uneven ratios. A new count of 4 gives four ratios of 0.25, which sum to 1. A count of 0 or
// less frees them and leaves null, and a later positive count does not bring them back.
void setStageStepCount(Stage* stage, int16_t count) {
    if (stage->incrementRatios && count != stage->stepCount) {
        freeBlock(stage->incrementRatios);
        stage->incrementRatios = nullptr;
        if (count > 0) {
            stage->incrementRatios = allocateArray<double>(count);
            for (int16_t i = 0; i < count; ++i) stage->incrementRatios[i] = 1.0 / count;
        }
    }
    stage->stepCount = count;
}

namespace {

// Only the templates that offer a choice show it: the same numbers are other controls
// elsewhere (the staged seepage template's "By elevation" is 29, the staged heat
// templates' "Save one for every" 22).
void showStepChoice(WindowRef dialog) {
    // For templates other than these three no control is touched.
    uint16_t number = getOpenAnalysisOptionsTemplate();
    if (number == sequentialNonlinearOptions || number == nonlinearCombinationOptions) {
        bool iteration = isVariableStepIteration();
        setOptionCheck(dialog, variableIterationItem, iteration);
        setOptionCheck(dialog, constantIterationItem, !iteration);
        enableOption(dialog, editIterationItem, iteration);
    } else if (number == sequentialTransientOptions) {
        bool processing = isVariableStepProcessing();
        setOptionCheck(dialog, variableTimeStepItem, processing);
        setOptionCheck(dialog, constantTimeStepItem, !processing);
        enableOption(dialog, editTimeStepItem, processing);
    }
}

// The options dialog steps aside while the table is open.
void editTable(WindowRef dialog, bool (*show)()) {
    // Must come before show, which copies the stages into its rows.
    fillVariableStepTables();
    hideWindow(dialog);
    show();
    showWindow(dialog, showNormal);
    // The caller has just turned the switch on, so the choice and the "Edit" button are brought up
    // to date here.
    showStepChoice(dialog);
}

}  // namespace

namespace {

bool isStagedTransientTemplate() { return getOpenAnalysisOptionsTemplate() == sequentialTransientOptions; }
// The square time option is not in the options' kept copy: Cancel puts it back from here.
uint8_t keptSquareTime = 0;

// The constant settings are greyed while the per-stage tables are in use, and everything
// of time stepping in a steady run.
void showConstantTimeSteps(WindowRef dialog) {
    bool transient = analysisSettings.transient != 0;
    // The "Edit" button needs both a transient run and the tables in use; the other three need
    // only the transient run.
    for (int16_t item : {editTimeStepItem, variableTimeStepItem, constantTimeStepItem, stagedIncrementFactorItem})
        enableOption(dialog, item, transient && (item != editTimeStepItem || isVariableStepProcessing()));
    for (int16_t item : {stagedStepCountItem, stagedInitialStepItem, stagedOutputIntervalItem})
        enableOption(dialog, item, transient && !isVariableStepProcessing());
}

}  // namespace

void commitConstantTimeSteps(int32_t first, int32_t last) {
    // While the tables are in use the stages hold their own values, which a commit would
    // overwrite.
    if (isVariableStepProcessing() || !analysisSettings.transient) return;
    // The range is cut to the existing stages: first -2 and last 9 with five stages covers 0 to 4.
    for (int32_t k = std::max(first, 0); k <= last && k < stageTables.stageCount; ++k) {
        Stage* stage = stageTables.stageTable[k];
        setStageStepCount(stage, timeStepCount);
        // An interval of 0 can be typed, so it is raised to 1 on its way into the stage.
        stage->outputInterval = std::max<int16_t>(outputStepInterval, 1);
        stage->initialTimeStep = initialTimeStep;
        stage->timeStepFactor = timeIncrementFactor;
    }
}

namespace {

// Entries of the constant settings; the factor must stay above zero, the others are taken
// as typed.
void editConstantTimeStep(WindowRef dialog, int16_t item) {
    if (item == stagedIncrementFactorItem) {
        editTimeIncrementFactor(dialog, item);
        return;
    }
    double value;
    // Text that cannot be read leaves the kept setting as it was.
    if (!readOptionReal(dialog, item, &value)) return;
    switch (item) {
    // Clamped before the cast, since a double outside the 16-bit range must not be converted:
    // 40000 becomes 32767, -5 becomes 0 and 2.7 becomes 2.
    case stagedStepCountItem: timeStepCount = (int16_t)std::clamp(value, 0.0, (double)INT16_MAX); break;
    case stagedOutputIntervalItem: outputStepInterval = (int16_t)std::clamp(value, 0.0, (double)INT16_MAX); break;
    case stagedInitialStepItem: initialTimeStep = value; break;
    default: break;
    }
}

}  // namespace

void initStagedStepControls(WindowRef dialog) {
    showStepChoice(dialog);
    // The items below belong to the staged transient template alone; the choice above serves the
    // other staged templates too.
    if (!isStagedTransientTemplate()) return;
    // Taken before the user can toggle the option, so that Cancel has the opening value.
    keptSquareTime = squareTimeOption;
    showOptionInteger(dialog, stagedStepCountItem, timeStepCount);
    showOptionReal(dialog, stagedInitialStepItem, initialTimeStep);
    showOptionInteger(dialog, stagedOutputIntervalItem, std::max<int16_t>(outputStepInterval, 1));
    showOptionReal(dialog, stagedIncrementFactorItem, timeIncrementFactor);
    setOptionCheck(dialog, stagedSquareTimeItem, squareTimeOption);
    showConstantTimeSteps(dialog);
}

int32_t handleStagedStepCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    // One template's items for the choice, with the setter of its switch and the function that
    // opens its table.
    struct Choice {
        uint16_t options;
        int16_t variable, edit, constant;
        void (*set)(bool);
        bool (*show)();
    };
    static const Choice choices[] = {
        {sequentialNonlinearOptions, variableIterationItem, editIterationItem, constantIterationItem,
         setVariableStepIteration, showStageIterationTable},
        {nonlinearCombinationOptions, variableIterationItem, editIterationItem, constantIterationItem,
         setVariableStepIteration, showStageIterationTable},
        {sequentialTransientOptions, variableTimeStepItem, editTimeStepItem, constantTimeStepItem,
         setVariableStepProcessing, showStageTimeStepTable},
    };
    if (isStagedTransientTemplate()) {
        switch (item) {
        // O.K. and Cancel break instead of returning, so they still reach
        // handleSharedOptionsCommand at the end.
        case itemOk: commitConstantTimeSteps(0, stageTables.stageCount - 1); break;
        case itemCancel: squareTimeOption = keptSquareTime; break;
        case stagedStepCountItem:
        case stagedInitialStepItem:
        case stagedOutputIntervalItem:
        case stagedIncrementFactorItem:
            // Other notifications of these fields are consumed without effect.
            if (notification == notifyEditChange) editConstantTimeStep(dialog, item);
            return 0;
        case stagedSquareTimeItem:
            squareTimeOption = !squareTimeOption;
            setOptionCheck(dialog, item, squareTimeOption);
            return 0;
        case stagedSquareTimeHelpItem: showAnalysisHelpDialog(helpSquareTime, dialog, true); return 0;
        default: break;
        }
    }
    for (const Choice& c : choices) {
        // Item numbers have this meaning only within their own template, so the open template is
        // matched first.
        if (c.options != getOpenAnalysisOptionsTemplate()) continue;
        if (item == c.variable || item == c.edit) {
            // Set before the table opens, because editTable ends by showing the switch's state.
            c.set(true);
            editTable(dialog, c.show);
            if (isStagedTransientTemplate()) showConstantTimeSteps(dialog);
            return 0;
        }
        if (item == c.constant) {
            c.set(false);
            showStepChoice(dialog);
            if (isStagedTransientTemplate()) showConstantTimeSteps(dialog);
            return 0;
        }
    }
    return handleSharedOptionsCommand(dialog, item, notification);
}
