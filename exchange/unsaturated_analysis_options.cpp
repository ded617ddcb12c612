// The unsaturated-flow "Analysis Options": the template, its filling, its commands and
// the output-time list with its file.
#include "exchange/unsaturated_analysis_options.h"

#include "analysis/drivers/field_time_stepping.h"
#include "exchange/outside_solvers.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/element_type_codes.h"
#include "model/model_file_reader.h"
#include "model/model_tables.h"
#include "model/stage_files.h"
#include "model/unsaturated_flow_records.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "session/selection_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Each row gives an item's id, kind, caption, position, size and style. Rows with id -1 are
// captions and frames that the code never addresses. The ids of a radio group must be consecutive
// and in the order listed here, because the code reaches a button by adding an offset to the first
// id of its group; itemStyleGroup marks that first button.
const DialogItemTemplate optionItems[] = {
    {-1, itemGroupBox, "Convergence Criteria", 4, 4, 150, 42, 0},
    {-1, itemStaticText, "Max. number of iterations", 10, 16, 90, 10, 0},
    {unsaturatedMaxIterationsEdit, itemEdit, "", 100, 14, 48, 12, 0},
    {-1, itemStaticText, "Error tolerance", 10, 30, 90, 10, 0},
    {unsaturatedErrorToleranceEdit, itemEdit, "", 100, 28, 48, 12, 0},
    {-1, itemGroupBox, "Time Steps", 4, 50, 150, 112, 0},
    {-1, itemStaticText, "Starting Time", 10, 62, 90, 10, 0},
    {unsaturatedStartingTimeEdit, itemEdit, "", 100, 60, 48, 12, 0},
    {-1, itemStaticText, "Ending Time", 10, 76, 90, 10, 0},
    {unsaturatedEndingTimeEdit, itemEdit, "", 100, 74, 48, 12, 0},
    {-1, itemStaticText, "Initial Span of Step", 10, 90, 90, 10, 0},
    {unsaturatedInitialSpanEdit, itemEdit, "", 100, 88, 48, 12, 0},
    {-1, itemStaticText, "Span Increment Factor", 10, 104, 90, 10, 0},
    {unsaturatedSpanIncrementEdit, itemEdit, "", 100, 102, 48, 12, 0},
    {-1, itemStaticText, "Span Decrement Factor", 10, 118, 90, 10, 0},
    {unsaturatedSpanDecrementEdit, itemEdit, "", 100, 116, 48, 12, 0},
    {-1, itemStaticText, "Maximum Span of Step", 10, 132, 90, 10, 0},
    {unsaturatedMaximumSpanEdit, itemEdit, "", 100, 130, 48, 12, 0},
    {-1, itemStaticText, "Minimum Span of Step", 10, 146, 90, 10, 0},
    {unsaturatedMinimumSpanEdit, itemEdit, "", 100, 144, 48, 12, 0},
    {-1, itemGroupBox, "Solver", 4, 166, 150, 44, 0},
    {unsaturatedSkylineRadio, itemRadioButton, "Skyline (Direct)", 10, 176, 140, 10, itemStyleGroup},
    {unsaturatedPcgRadio, itemRadioButton, "PCG", 10, 186, 140, 10, 0},
    {unsaturatedBiCgStabRadio, itemRadioButton, "BiCGSTAB (Iterative)", 10, 196, 140, 10, 0},
    {-1, itemGroupBox, "Options for Iterative Solvers", 4, 214, 150, 62, 0},
    {-1, itemStaticText, "Max. iterations", 10, 226, 90, 10, 0},
    {unsaturatedIterativeMaxEdit, itemEdit, "", 100, 224, 48, 12, 0},
    {-1, itemStaticText, "Precision", 10, 240, 90, 10, 0},
    {unsaturatedPrecisionEdit, itemEdit, "", 100, 238, 48, 12, 0},
    {-1, itemStaticText, "Tolerance", 10, 254, 90, 10, 0},
    {unsaturatedToleranceEdit, itemEdit, "", 100, 252, 48, 12, 0},
    {-1, itemStaticText, "No. of effective entries", 10, 266, 90, 10, 0},
    {unsaturatedEntriesEdit, itemEdit, "", 100, 264, 48, 12, 0},
    {-1, itemGroupBox, "Mass Matrix", 160, 4, 150, 24, 0},
    {unsaturatedConsistentRadio, itemRadioButton, "Consistent", 166, 14, 60, 10, itemStyleGroup},
    {unsaturatedLumpedRadio, itemRadioButton, "Lumped", 232, 14, 60, 10, 0},
    {-1, itemGroupBox, "Time History Nodes", 160, 32, 150, 24, 0},
    {unsaturatedHistoryNoneRadio, itemRadioButton, "None", 166, 42, 40, 10, itemStyleGroup},
    {unsaturatedHistorySelectedRadio, itemRadioButton, "Selected", 208, 42, 50, 10, 0},
    {unsaturatedHistoryAllRadio, itemRadioButton, "All", 262, 42, 40, 10, 0},
    {-1, itemGroupBox, "Output Times", 160, 60, 150, 150, 0},
    {unsaturatedUniformSpanCheck, itemCheckBox, "Uniform span", 166, 72, 70, 10, 0},
    {-1, itemStaticText, "N=", 240, 72, 14, 10, 0},
    {unsaturatedTimeCountEdit, itemEdit, "", 256, 70, 48, 12, 0},
    {unsaturatedTimeList, itemListView, "", 166, 86, 138, 80, 0},
    {unsaturatedSelectedNumber, itemStaticText, "", 166, 172, 24, 10, itemStyleRightAligned},
    {unsaturatedSelectedTimeEdit, itemEdit, "", 194, 170, 110, 12, 0},
    {unsaturatedSaveTimesButton, itemPushButton, "Save", 166, 188, 32, 14, 0},
    {unsaturatedReadTimesButton, itemPushButton, "Read", 201, 188, 32, 14, 0},
    {unsaturatedAddTimeButton, itemPushButton, "Add", 236, 188, 32, 14, 0},
    {unsaturatedDeleteTimeButton, itemPushButton, "Delete", 271, 188, 33, 14, 0},
    {-1, itemGroupBox, "Vertical Coordinate Axis", 160, 214, 150, 24, 0},
    {unsaturatedAxisXRadio, itemRadioButton, "X", 166, 224, 30, 10, itemStyleGroup},
    {unsaturatedAxisYRadio, itemRadioButton, "Y", 206, 224, 30, 10, 0},
    {unsaturatedAxisZRadio, itemRadioButton, "Z", 246, 224, 30, 10, 0},
    {unsaturatedDeleteFilesCheck, itemCheckBox, "Delete all auxiliary output files", 160, 242, 150, 10, 0},
    {unsaturatedCreateDirectoryCheck, itemCheckBox, "Create directory for auxiliary files", 160, 254, 150, 10, 0},
    {unsaturatedDirectoryLabel, itemStaticText, "Directory name", 160, 268, 54, 10, 0},
    {unsaturatedDirectoryEdit, itemEdit, "", 216, 266, 94, 12, 0},
    {unsaturatedInputOnlyCheck, itemCheckBox, "Input data only", 4, 282, 100, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 106, 296, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 160, 296, 48, 14, 0},
    {unsaturatedSaveOptionsButton, itemPushButton, "Save Options", 214, 296, 50, 14, 0},
    {unsaturatedStageControlButton, itemPushButton, "Stage Control", 4, 296, 60, 14, 0},
};
// The last entry is null because the dialog procedure is handed over when
// showUnsaturatedAnalysisOptions runs the dialog.
const DialogTemplate optionTemplate[] = {
    {unsaturatedOptionsTemplate, "Analysis Options", 314, 316, DIALOG_ITEMS(optionItems), nullptr}};
DialogTemplateTable optionTemplates(optionTemplate, 1);

// Exclusive bound, on either side of zero, for the real numbers typed in the edits or in the time
// list.
constexpr double largestValue = 1e29;

// The one options record that the controls edit in place. A typed value lands here at once, so
// cancelling has to put back a saved copy rather than merely skip a final store.
UnsaturatedRunOptions& options() { return unsaturatedRunOptions(); }

// While one lives the dialog fills its controls itself: their notifications are ignored.
struct FillingDialog {
    // The earlier value is kept so that guards can nest: the dialog's filling holds one while
    // refillTimeList makes its own, and the inner one must leave the flag at 1 when it ends.
    uint8_t kept = messageSuppressionFlag;
    FillingDialog() { messageSuppressionFlag = 1; }
    ~FillingDialog() { messageSuppressionFlag = kept; }
};

void enableItems(WindowRef dialog, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) {
        if (on) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}
void showItems(WindowRef dialog, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) {
        if (on) showDialogItem(dialog, item);
        else hideDialogItem(dialog, item);
    }
}

// Room for one more time than the count, as the file and the run read them.
void giveTimesRoom(UnsaturatedRunOptions& o, int32_t count) {
    // A count of 5 gives 6 entries and a negative count gives 1. New entries are 0, and entries
    // beyond the new size are dropped, so the count must be right before this is called.
    o.outputTimes.resize((size_t)std::max<int32_t>(count, 0) + 1, 0.0);
}

WindowRef timeList(WindowRef dialog) { return getDialogItem(dialog, unsaturatedTimeList); }

// Rewrites both cells of a list row that already exists; the caller makes sure that row is a valid
// index into the times.
void setTimeRow(WindowRef dialog, int32_t row) {
    char text[40];
    snprintf(text, sizeof text, "%d", row + 1);
    setListViewCell(timeList(dialog), row, 0, text);
    // The list shows five significant digits, so 123456.789 appears as 1.2346e+05 while the stored
    // time keeps its full value.
    snprintf(text, sizeof text, "%12.5g", options().outputTimes[(size_t)row]);
    setListViewCell(timeList(dialog), row, 1, text);
}

// Rebuilds the rows from the stored times. The columns are added once, when the dialog is filled,
// and must exist before this runs.
void refillTimeList(WindowRef dialog) {
    FillingDialog filling;
    clearListView(timeList(dialog));
    const UnsaturatedRunOptions& o = options();
    // Bounded by the vector as well as the count, so a count larger than the stored times cannot
    // index past them.
    for (int32_t row = 0; row < o.outputTimeCount && row < (int32_t)o.outputTimes.size(); ++row) {
        addListViewRow(timeList(dialog), "");
        setTimeRow(dialog, row);
    }
}

// Shows the number and the edit of the selected time, or hides both when selectedRow is -1 or
// beyond the count. Callers that change the list set selectedRow first and then call this.
void showSelectedOutputTime(WindowRef dialog) {
    const int16_t row = unsaturatedOptionsDialogState().selectedRow;
    const bool shown = row >= 0 && row < options().outputTimeCount;
    showItems(dialog, {unsaturatedSelectedNumber, unsaturatedSelectedTimeEdit}, shown);
    if (!shown) return;
    FillingDialog filling;
    setDialogItemInt(dialog, unsaturatedSelectedNumber, row + 1);
    setDialogItemReal(dialog, unsaturatedSelectedTimeEdit, options().outputTimes[(size_t)row]);
}

// Recomputes evenly spaced times after the start, the end or the count has changed, then brings
// the list into line with them.
void respread(WindowRef dialog) {
    spreadOutputTimesUniformly(options());
    // With fewer than two times nothing was spread, so the list and the selection stay as they
    // are.
    if (options().outputTimeCount < 2) return;
    unsaturatedOptionsDialogState().selectedRow = -1;
    refillTimeList(dialog);
    showSelectedOutputTime(dialog);
}

// Called once a time has been set, added, deleted or read from a file. If the uniform setting
// stayed on, the next change of the ending time would respread the list and overwrite those times.
void uniformSpanOff(WindowRef dialog) {
    options().uniformSpan = 0;
    FillingDialog filling;
    setCheckBox(dialog, unsaturatedUniformSpanCheck, false);
    disableDialogItem(dialog, unsaturatedTimeCountEdit);
}

// Deleting the auxiliary files hides the directory choices altogether. Otherwise the create box is
// shown, and the name with its label joins it only when a directory is to be created.
void showDirectoryItems(WindowRef dialog) {
    const UnsaturatedRunOptions& o = options();
    FillingDialog filling;
    setCheckBox(dialog, unsaturatedDeleteFilesCheck, o.deleteAuxiliaryFiles != 0);
    showItems(dialog, {unsaturatedCreateDirectoryCheck}, !o.deleteAuxiliaryFiles);
    showItems(dialog, {unsaturatedDirectoryLabel, unsaturatedDirectoryEdit},
              !o.deleteAuxiliaryFiles && o.createAuxiliaryDirectory);
}

void checkHistoryRadio(WindowRef dialog) {
    // The stored mode is the offset from the "None" button: 0, 1 and 2 mark None, Selected and
    // All. A mode outside that range is clamped for the display, and the stored value is not
    // changed.
    checkRadioButton(dialog, unsaturatedHistoryNoneRadio, unsaturatedHistoryAllRadio,
                     unsaturatedHistoryNoneRadio + std::clamp<int32_t>(options().historyNodeMode, 0, 2));
}

// "Selected" needs at least one object of the kind the selection highlights.
bool hasSelectedObjects() {
    // Only the count that belongs to the current highlight kind matters: picked curves do not help
    // while surface meshes are highlighted. Any other kind counts as nothing selected.
    switch (pickState.highlightKind) {
    case highlightCurves: return selectionState.pickedCurveCount > 0;
    case highlightSurfaceMeshes: return selectionState.pickedSurfaceCount > 0;
    case highlightVolumeMeshes: return selectionState.pickedVolumeCount > 0;
    case highlightNodes: return countSelectedNodes() > 0;
    default: return false;
    }
}

std::string modelBaseName() {
    // A model without a path gets a fixed name. Otherwise the folder and the last extension are
    // dropped, so "run/dam.v2.txt" gives "dam.v2".
    if (!modelFilePath[0]) return "untitled";
    return std::filesystem::path(modelFilePath).stem().string();
}

// Fills the controls from the options and corrects out-of-range options on the way. What applies
// to both steady and transient runs comes first; a steady run then returns early, and the rest
// deals with times, history nodes, auxiliary files and the mass matrix.
void initUnsaturatedAnalysisOptionsDialog(WindowRef dialog) {
    UnsaturatedAnalysisOptionsDialog& d = unsaturatedOptionsDialogState();
    d.dialog = dialog;
    UnsaturatedRunOptions& o = options();
    // Stays alive until the function returns, by either exit. Without it, each text set below
    // would come back as an edit change and be handled as if the user had typed it.
    FillingDialog filling;
    // Input-only is a choice for a single run: it starts off at each opening, in step with its
    // box, which is not filled here.
    o.inputDataOnly = 0;
    // Only an empty name is replaced, so a name typed earlier survives. A model file "dam.txt"
    // gives "dam_P".
    if (o.auxiliaryDirectoryName.empty()) o.auxiliaryDirectoryName = modelBaseName() + "_P";
    // An unknown solver code would mark a button outside the group, so it is brought into range
    // before the offset is computed.
    o.solver = std::clamp<int32_t>(o.solver, unsaturatedSkylineSolver, unsaturatedBiCgStabSolver);
    checkRadioButton(dialog, unsaturatedSkylineRadio, unsaturatedBiCgStabRadio,
                     unsaturatedSkylineRadio + o.solver - unsaturatedSkylineSolver);
    // The direct solver does not use the iterative settings, so their fields are greyed for it.
    // The radio command applies the same rule when the solver changes.
    enableItems(dialog, {unsaturatedIterativeMaxEdit, unsaturatedPrecisionEdit, unsaturatedToleranceEdit,
                         unsaturatedEntriesEdit},
                o.solver != unsaturatedSkylineSolver);
    // Without a usable limit, a tenth of the node count is taken, but at least 1: 2500 nodes give
    // 250, and 7 nodes give 1 rather than 0.
    if (o.iterativeMaxIterations <= 0) o.iterativeMaxIterations = std::max(1, modelTables.nodeCount / 10);
    setDialogItemInt(dialog, unsaturatedIterativeMaxEdit, o.iterativeMaxIterations);
    setDialogItemReal(dialog, unsaturatedPrecisionEdit, o.iterativePrecision);
    setDialogItemReal(dialog, unsaturatedToleranceEdit, o.iterativeTolerance);
    setDialogItemInt(dialog, unsaturatedEntriesEdit, o.effectiveEntries);
    // The iteration limit is a program-wide value outside the options record, so
    // showUnsaturatedAnalysisOptions keeps and restores it separately.
    setDialogItemInt(dialog, unsaturatedMaxIterationsEdit, seepageIterationLimit);
    setDialogItemReal(dialog, unsaturatedErrorToleranceEdit, o.errorTolerance);
    // The starting time is shown but cannot be typed, in steady and transient runs alike.
    disableDialogItem(dialog, unsaturatedStartingTimeEdit);
    // The vertical axis can be chosen for volume seepage only; values 0, 1 and 2 stand for X, Y
    // and Z. Other kinds find the three buttons greyed.
    if (analysisSettings.activeAnalysisKind == elementVolumeSeepage)
        checkRadioButton(dialog, unsaturatedAxisXRadio, unsaturatedAxisZRadio,
                         unsaturatedAxisXRadio + std::clamp<int16_t>(verticalAxis, 0, 2));
    else
        enableItems(dialog, {unsaturatedAxisXRadio, unsaturatedAxisYRadio, unsaturatedAxisZRadio}, false);
    if (!analysisSettings.staged) disableDialogItem(dialog, unsaturatedStageControlButton);
    // A steady run has no time stepping, so the controls for it are greyed and left unfilled, and
    // the list gets no columns or rows.
    if (!analysisSettings.transient) {
        enableItems(dialog,
                    {unsaturatedEndingTimeEdit, unsaturatedInitialSpanEdit, unsaturatedSpanIncrementEdit,
                     unsaturatedSpanDecrementEdit, unsaturatedMaximumSpanEdit, unsaturatedMinimumSpanEdit,
                     unsaturatedHistoryNoneRadio, unsaturatedHistorySelectedRadio, unsaturatedHistoryAllRadio,
                     unsaturatedDeleteFilesCheck, unsaturatedCreateDirectoryCheck, unsaturatedDirectoryEdit,
                     unsaturatedUniformSpanCheck, unsaturatedTimeCountEdit, unsaturatedSaveTimesButton,
                     unsaturatedReadTimesButton, unsaturatedAddTimeButton, unsaturatedDeleteTimeButton,
                     unsaturatedConsistentRadio, unsaturatedLumpedRadio},
                    false);
        showItems(dialog, {unsaturatedSelectedNumber, unsaturatedSelectedTimeEdit}, false);
        return;
    }
    setDialogItemReal(dialog, unsaturatedStartingTimeEdit, o.startingTime);
    setDialogItemReal(dialog, unsaturatedEndingTimeEdit, o.endingTime);
    setDialogItemReal(dialog, unsaturatedInitialSpanEdit, o.initialSpan);
    setDialogItemReal(dialog, unsaturatedSpanIncrementEdit, o.spanIncrementFactor);
    setDialogItemReal(dialog, unsaturatedSpanDecrementEdit, o.spanDecrementFactor);
    setDialogItemReal(dialog, unsaturatedMaximumSpanEdit, o.maximumSpan);
    setDialogItemReal(dialog, unsaturatedMinimumSpanEdit, o.minimumSpan);
    checkHistoryRadio(dialog);
    setCheckBox(dialog, unsaturatedCreateDirectoryCheck, o.createAuxiliaryDirectory != 0);
    setDialogItemText(dialog, unsaturatedDirectoryEdit, o.auxiliaryDirectoryName.c_str());
    showDirectoryItems(dialog);

    // The columns go in before refillTimeList, which adds only rows and cells.
    clearListView(timeList(dialog));
    addListViewColumn(timeList(dialog), "No.", 35);
    addListViewColumn(timeList(dialog), "Time", 90);
    setCheckBox(dialog, unsaturatedUniformSpanCheck, o.uniformSpan != 0);
    setDialogItemInt(dialog, unsaturatedTimeCountEdit, o.outputTimeCount);
    o.outputTimeCount = std::max<int32_t>(o.outputTimeCount, 0);
    // From here on the vector holds at least one entry more than the count, which the indexing
    // below and in the edit commands relies on.
    if (o.outputTimes.size() < (size_t)o.outputTimeCount + 1) giveTimesRoom(o, o.outputTimeCount);
    // With uniform spacing the times are recomputed from the current start, end and count,
    // whatever was stored. Otherwise the stored times stand, apart from a first time earlier than
    // the start, which is raised to it.
    if (o.uniformSpan) {
        enableDialogItem(dialog, unsaturatedTimeCountEdit);
        spreadOutputTimesUniformly(o);
    } else {
        disableDialogItem(dialog, unsaturatedTimeCountEdit);
        if (o.outputTimeCount > 0 && o.outputTimes[0] < o.startingTime) o.outputTimes[0] = o.startingTime;
    }
    refillTimeList(dialog);
    // Opens on the last time. With no times this is -1, and the number and edit are hidden.
    d.selectedRow = (int16_t)(o.outputTimeCount - 1);
    showSelectedOutputTime(dialog);
    checkRadioButton(dialog, unsaturatedConsistentRadio, unsaturatedLumpedRadio,
                     o.consistentMass ? unsaturatedConsistentRadio : unsaturatedLumpedRadio);
}

// The first span test that fails, with its notice; null when all pass.
const char* failedSpanTest(const UnsaturatedRunOptions& o) {
    // The tests are written as negated comparisons so that a NaN fails them too. Together they
    // demand 0 < minimum < initial < maximum span, with strict bounds: a minimum and an initial
    // span both of 0.1 are refused. Only the first failure is reported, so fixing it may bring up
    // the next.
    if (!(o.maximumSpan > o.minimumSpan)) return "The maximum span should be greater than the minimum span.";
    if (!(o.minimumSpan > 0.0)) return "The minimum span should be greater than 0.";
    if (!(o.initialSpan > o.minimumSpan)) return "The initial span should be greater than the minimum span.";
    if (!(o.initialSpan < o.maximumSpan)) return "The initial span should be smaller than the maximum span.";
    if (!(o.spanIncrementFactor > 1.0)) return "The span increment factor should be greater than 1.";
    if (!(o.spanDecrementFactor < 1.0)) return "The span decrement factor should be smaller than 1.";
    if (!(o.spanDecrementFactor > 0.0)) return "The span decrement factor should be greater than 0.";
    if (!(o.endingTime > o.startingTime)) return "The ending time should be greater than the starting time.";
    if (!(o.endingTime > o.minimumSpan)) return "The ending time should be greater than the minimum span.";
    return nullptr;
}

// Leaves *value untouched when the text is no number or lies at or beyond the bound. The commands
// therefore keep the last good value while a number is half typed.
bool readReal(WindowRef dialog, int16_t item, double* value) {
    double typed;
    if (!getDialogItemReal(dialog, item, &typed) || !(typed > -largestValue && typed < largestValue)) return false;
    *value = typed;
    return true;
}

void saveOutputTimesFile(WindowRef dialog) {
    const char *filter, *extension;
    getDataFileFilter(outputTimesFileType, &filter, &extension);
    std::string path = chooseFilePath(true, dialog, filter, extension, "untitled.txt", 0);
    // An empty path means that no file was chosen, which is not an error and gets no notice.
    if (path.empty()) return;
    if (!writeTextFileSafely(path.c_str(), outputTimesFileText(options()))) showNotice("File creation error!");
}

// Replaces the times with those of a chosen file. When no file is opened or its contents are
// refused, the stored times, the list and the selection stay as they were.
void readOutputTimesFile(WindowRef dialog) {
    FILE* file = openCompanionDataFile(outputTimesFileType);
    // takeOutputTimesFrom closes the file on success and on failure, so it must not be closed
    // here.
    if (!file || !takeOutputTimesFrom(file, options())) return;
    // The earlier row may not exist in the new list, so the selection is dropped before the list
    // is refilled.
    unsaturatedOptionsDialogState().selectedRow = -1;
    refillTimeList(dialog);
    showSelectedOutputTime(dialog);
    // Needed for more than tidiness: an edit change of the count respreads the times uniformly and
    // would overwrite the ones just read.
    FillingDialog filling;
    setDialogItemInt(dialog, unsaturatedTimeCountEdit, options().outputTimeCount);
}

// Routes messages: opening fills the controls, list notifications select or edit a time, and
// commands go to handleUnsaturatedAnalysisOptionsCommand, whose nonzero result closes the dialog.
intptr_t unsaturatedAnalysisOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    // Tested before anything else, opening included, so the flag must be clear when the dialog is
    // started or the controls are never filled.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initUnsaturatedAnalysisOptionsDialog(dialog);
        return 1;
    }
    UnsaturatedAnalysisOptionsDialog& d = unsaturatedOptionsDialogState();
    if (message == msgNotify && lng) {
        auto* header = (NotifyHeader*)lng;
        if (header->item != unsaturatedTimeList) return 0;
        UnsaturatedRunOptions& o = options();
        if (header->code == notifyListViewClick) {
            int32_t row = getListViewCurrentRow(header->from);
            // A click outside the rows gives -1, which hides the number and edit of the selected
            // time.
            d.selectedRow = (int16_t)(row >= 0 && row < o.outputTimeCount ? row : -1);
            showSelectedOutputTime(dialog);
            return 1;
        }
        if (header->code == notifyListViewEndEdit) {
            auto* edit = (ListViewEditNotify*)lng;
            double value;
            // An edit that ends without text, or on a row that has no time, is dropped. The row
            // must be checked here because it indexes the times below.
            if (!edit->text || !edit->text[0] || d.selectedRow < 0 || edit->row < 0 || edit->row >= o.outputTimeCount)
                return 0;
            // Only the time column can change a value. For other columns or unusable text nothing
            // is stored, and the row is still rewritten below, which puts the stored number and
            // time back on screen.
            if (edit->column == 1 && parseRealField(edit->text, &value) && value > -largestValue &&
                value < largestValue) {
                o.outputTimes[(size_t)edit->row] = value;
                uniformSpanOff(dialog);
            }
            FillingDialog filling;
            setTimeRow(dialog, edit->row);
            // The same time may also stand in the edit under the list, so both are kept equal.
            if (edit->row == d.selectedRow) showSelectedOutputTime(dialog);
            return 1;
        }
        return 0;
    }
    if (message != msgCommand) return 0;
    // A command carries the item in its low 16 bits and the notification in the high 16.
    const int16_t item = lowWordSigned((intptr_t)word);
    const uint16_t notification = (uint16_t)(word >> 16);
    // The fields are read as they are typed; the other controls answer their click.
    const bool field = (item >= unsaturatedMaxIterationsEdit && item <= unsaturatedMinimumSpanEdit) ||
                       (item >= unsaturatedIterativeMaxEdit && item <= unsaturatedEntriesEdit) ||
                       item == unsaturatedDirectoryEdit || item == unsaturatedTimeCountEdit ||
                       item == unsaturatedSelectedTimeEdit;
    // Edits also notify on events other than a change of text; those are taken as handled without
    // reading the field.
    if (field && notification != notifyEditChange) return 1;
    // Zero keeps the dialog open, 1 accepts and -1 cancels; the nonzero value becomes the result
    // of the modal run.
    intptr_t result = handleUnsaturatedAnalysisOptionsCommand(dialog, item);
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

UnsaturatedAnalysisOptionsDialog& unsaturatedOptionsDialogState() {
    static UnsaturatedAnalysisOptionsDialog state;
    return state;
}

// Spaces the times evenly with both ends included, so n times make n - 1 steps: 5 times from 0 to
// 10 have a step of 2.5 and become 0, 2.5, 5, 7.5 and 10.
void spreadOutputTimesUniformly(UnsaturatedRunOptions& o) {
    const int32_t n = o.outputTimeCount;
    // A single time would divide by zero below.
    if (n < 2) return;
    giveTimesRoom(o, n);
    const double step = (o.endingTime - o.startingTime) / (n - 1);
    o.outputTimes[0] = o.startingTime;
    for (int32_t i = 1; i < n - 1; ++i) o.outputTimes[(size_t)i] = o.outputTimes[(size_t)i - 1] + step;
    // Set directly, not by adding the step, so that accumulated rounding cannot move the last time
    // off the ending time.
    o.outputTimes[(size_t)n - 1] = o.endingTime;
}

// Inserts a copy of the selected time right after it and selects the copy, ready to be changed.
// With 1, 2, 3 and the first row selected, the list becomes 1, 1, 2, 3 with the second row
// selected. An empty list has nothing to copy and stays empty; a full one does not grow.
void addOutputTime(UnsaturatedRunOptions& o, int16_t* selectedRow) {
    if (o.outputTimeCount <= 0 || o.outputTimeCount >= mostOutputTimes) return;
    // Without a valid selection the last time is the one copied.
    const int32_t at = *selectedRow >= 0 && *selectedRow < o.outputTimeCount ? *selectedRow : o.outputTimeCount - 1;
    // Makes sure that the entry to copy exists. The insertion then grows the vector by one
    // together with the count, so the spare entry is still there afterwards.
    giveTimesRoom(o, o.outputTimeCount);
    o.outputTimes.insert(o.outputTimes.begin() + at + 1, o.outputTimes[(size_t)at]);
    ++o.outputTimeCount;
    *selectedRow = (int16_t)(at + 1);
}

// Removes the selected time, but keeps at least two, the fewest that uniform spreading works with.
// Without a valid selection nothing happens.
void deleteOutputTime(UnsaturatedRunOptions& o, int16_t* selectedRow) {
    const int32_t at = *selectedRow;
    if (o.outputTimeCount <= 2 || at < 0 || at >= o.outputTimeCount) return;
    o.outputTimes.erase(o.outputTimes.begin() + at);
    --o.outputTimeCount;
    giveTimesRoom(o, o.outputTimeCount);
    // The following time slides into the deleted place, so the selection normally stays on the
    // same row. After deleting the last of four times, row 3 no longer exists and the selection
    // moves to row 2.
    if (*selectedRow >= o.outputTimeCount) *selectedRow = (int16_t)(o.outputTimeCount - 1);
}

// The text is the file type number, the count, then one time per line.
std::string outputTimesFileText(const UnsaturatedRunOptions& o) {
    std::string text = std::to_string(outputTimesFileType) + "\n" + std::to_string(o.outputTimeCount) + "\n";
    char line[40];
    // Every digit: six decimals would turn a time of 1e-7 into 0.
    for (int32_t i = 0; i < o.outputTimeCount && i < (int32_t)o.outputTimes.size(); ++i) {
        // Seventeen significant digits are enough for a double to read back as the same value, and
        // the longest such number fits the 40 characters with room to spare.
        snprintf(line, sizeof line, "%.17g\n", o.outputTimes[(size_t)i]);
        text += line;
    }
    return text;
}

// Expects the file to stand just past the type number, since the first number read is taken as the
// count. It owns the file from here and closes it on each way out.
bool takeOutputTimesFrom(FILE* file, UnsaturatedRunOptions& o) {
    int32_t count = 0;
    const bool counted = fscanf(file, "%d", &count) == 1;
    // The count is checked before it sizes the vector, so a damaged file cannot ask for a negative
    // or enormous amount.
    if (!counted || count < fewestOutputTimes || count > mostOutputTimes) {
        fclose(file);
        showNotice("The number of output steps is not appropriate.");
        return false;
    }
    // Read into a separate vector, with the usual spare entry, so a file that breaks off halfway
    // leaves the options unchanged.
    std::vector<double> times((size_t)count + 1, 0.0);
    for (int32_t i = 0; i < count; ++i) {
        // Catches an early end and text that is no number. The finite test is separate because
        // fscanf accepts "inf" and "nan" as numbers.
        if (fscanf(file, "%lf", &times[(size_t)i]) != 1 || !std::isfinite(times[(size_t)i])) {
            fclose(file);
            showNotice("The output time file holds fewer times than its count.");
            return false;
        }
    }
    fclose(file);
    o.outputTimeCount = count;
    o.outputTimes = std::move(times);
    return true;
}

// Carries out one command and returns 0 to keep the dialog open, 1 to accept or -1 to cancel.
// Choices are stored as they are made; O.K. only tests them. Unusable text is ignored without a
// notice, since edits are read at each keystroke and pass through unfinished values.
intptr_t handleUnsaturatedAnalysisOptionsCommand(WindowRef dialog, int16_t item) {
    UnsaturatedRunOptions& o = options();
    UnsaturatedAnalysisOptionsDialog& d = unsaturatedOptionsDialogState();
    int32_t whole;
    double value;
    switch (item) {
    case itemOk:
        // The span tests concern fields that are greyed in a steady run, so a steady run is
        // accepted without them.
        if (!analysisSettings.transient) return 1;
        if (const char* failed = failedSpanTest(o)) {
            showNotice(failed);
            return 0;
        }
        return 1;
    case itemCancel: return -1;
    case unsaturatedMaxIterationsEdit:
        // The upper limit also keeps the value within the 16 bits it is stored in.
        if (getDialogItemInt(dialog, item, &whole) && whole >= 0 && whole <= 10000)
            seepageIterationLimit = (int16_t)whole;
        return 0;
    case unsaturatedErrorToleranceEdit:
        if (readReal(dialog, item, &value)) o.errorTolerance = value;
        return 0;
    case unsaturatedStartingTimeEdit: case unsaturatedEndingTimeEdit:
        if (!readReal(dialog, item, &value)) return 0;
        (item == unsaturatedEndingTimeEdit ? o.endingTime : o.startingTime) = value;
        // Moving an end of the time range stretches evenly spaced times with it; times set by hand
        // stay put.
        if (o.uniformSpan) respread(dialog);
        return 0;
    case unsaturatedInitialSpanEdit: if (readReal(dialog, item, &value)) o.initialSpan = value; return 0;
    case unsaturatedSpanIncrementEdit: if (readReal(dialog, item, &value)) o.spanIncrementFactor = value; return 0;
    case unsaturatedSpanDecrementEdit: if (readReal(dialog, item, &value)) o.spanDecrementFactor = value; return 0;
    case unsaturatedMaximumSpanEdit: if (readReal(dialog, item, &value)) o.maximumSpan = value; return 0;
    case unsaturatedMinimumSpanEdit: if (readReal(dialog, item, &value)) o.minimumSpan = value; return 0;
    case unsaturatedIterativeMaxEdit:
        if (getDialogItemInt(dialog, item, &whole)) o.iterativeMaxIterations = whole;
        return 0;
    case unsaturatedPrecisionEdit: if (readReal(dialog, item, &value)) o.iterativePrecision = value; return 0;
    case unsaturatedToleranceEdit: if (readReal(dialog, item, &value)) o.iterativeTolerance = value; return 0;
    case unsaturatedEntriesEdit:
        // The range is tested before the narrowing cast, which would otherwise turn a large number
        // into a different one.
        if (getDialogItemInt(dialog, item, &whole) && whole >= INT16_MIN && whole <= INT16_MAX)
            o.effectiveEntries = (int16_t)whole;
        return 0;
    case unsaturatedSkylineRadio: case unsaturatedPcgRadio: case unsaturatedBiCgStabRadio:
        // Depends on the radio ids and the solver codes running in the same order.
        o.solver = unsaturatedSkylineSolver + (item - unsaturatedSkylineRadio);
        checkRadioButton(dialog, unsaturatedSkylineRadio, unsaturatedBiCgStabRadio, item);
        enableItems(dialog, {unsaturatedIterativeMaxEdit, unsaturatedPrecisionEdit, unsaturatedToleranceEdit,
                             unsaturatedEntriesEdit},
                    item != unsaturatedSkylineRadio);
        return 0;
    case unsaturatedHistoryNoneRadio: o.historyNodeMode = historyNodesNone; checkHistoryRadio(dialog); return 0;
    case unsaturatedHistoryAllRadio: o.historyNodeMode = historyNodesAll; checkHistoryRadio(dialog); return 0;
    case unsaturatedHistorySelectedRadio:
        // When nothing is selected the stored mode is kept, and the call after the notice moves
        // the mark back from the button just clicked to that mode.
        if (hasSelectedObjects()) o.historyNodeMode = historyNodesSelected;
        else showNotice("No objects are selected.");
        checkHistoryRadio(dialog);
        return 0;
    case unsaturatedDeleteFilesCheck:
        // The stored flag is what toggles, and the box is then set from it, so the two cannot
        // drift apart. The other check boxes work the same way.
        o.deleteAuxiliaryFiles = o.deleteAuxiliaryFiles ? 0 : 1;
        showDirectoryItems(dialog);
        return 0;
    case unsaturatedCreateDirectoryCheck:
        o.createAuxiliaryDirectory = o.createAuxiliaryDirectory ? 0 : 1;
        setCheckBox(dialog, item, o.createAuxiliaryDirectory != 0);
        showDirectoryItems(dialog);
        return 0;
    case unsaturatedDirectoryEdit: {
        char text[dialogTextCapacity + 1] = {};
        // The name is cut to 255 characters.
        if (getDialogItemText(dialog, item, text)) o.auxiliaryDirectoryName = std::string(text).substr(0, 255);
        return 0;
    }
    case unsaturatedUniformSpanCheck:
        o.uniformSpan = o.uniformSpan ? 0 : 1;
        setCheckBox(dialog, item, o.uniformSpan != 0);
        enableItems(dialog, {unsaturatedTimeCountEdit}, o.uniformSpan != 0);
        if (o.uniformSpan) respread(dialog);
        return 0;
    case unsaturatedTimeCountEdit:
        // An emptied edit or a count out of range leaves the last good count in place.
        if (!getDialogItemInt(dialog, item, &whole) || whole < 0 || whole > mostOutputTimes) return 0;
        o.outputTimeCount = whole;
        // Typing 12 passes through 1, which is stored but spreads nothing; the second digit then
        // respreads the list for 12 times.
        if (whole >= 2) respread(dialog);
        return 0;
    case unsaturatedSelectedTimeEdit:
        if (d.selectedRow < 0 || d.selectedRow >= o.outputTimeCount || !readReal(dialog, item, &value)) return 0;
        // Only the list row is rewritten, not the edit, because the user is still typing in it.
        o.outputTimes[(size_t)d.selectedRow] = value;
        {
            FillingDialog filling;
            setTimeRow(dialog, d.selectedRow);
        }
        uniformSpanOff(dialog);
        return 0;
    case unsaturatedSaveTimesButton: saveOutputTimesFile(dialog); return 0;
    case unsaturatedReadTimesButton:
        readOutputTimesFile(dialog);
        uniformSpanOff(dialog);
        return 0;
    case unsaturatedAddTimeButton:
        addOutputTime(o, &d.selectedRow);
        refillTimeList(dialog);
        showSelectedOutputTime(dialog);
        // The ending time must not lie before the last output time: with an end of 10 and a last
        // time set to 12, adding a time raises the end to 12.
        if (o.outputTimeCount > 0 && o.outputTimes[(size_t)o.outputTimeCount - 1] > o.endingTime) {
            o.endingTime = o.outputTimes[(size_t)o.outputTimeCount - 1];
            // Without the guard, the new text would be read back as a typed ending time and, with
            // uniform spacing still on, respread the list.
            FillingDialog filling;
            setDialogItemReal(dialog, unsaturatedEndingTimeEdit, o.endingTime);
        }
        uniformSpanOff(dialog);
        return 0;
    case unsaturatedDeleteTimeButton:
        // deleteOutputTime would refuse as well, but returning here also leaves uniform spacing on
        // when nothing is deleted.
        if (o.outputTimeCount <= 2) return 0;
        deleteOutputTime(o, &d.selectedRow);
        refillTimeList(dialog);
        showSelectedOutputTime(dialog);
        uniformSpanOff(dialog);
        return 0;
    case unsaturatedSaveOptionsButton: saveOrRestoreUnsaturatedRunOptions(true); return 0;
    case unsaturatedConsistentRadio: case unsaturatedLumpedRadio:
        o.consistentMass = item == unsaturatedConsistentRadio ? 1 : 0;
        checkRadioButton(dialog, unsaturatedConsistentRadio, unsaturatedLumpedRadio, item);
        return 0;
    case unsaturatedInputOnlyCheck:
        o.inputDataOnly = o.inputDataOnly ? 0 : 1;
        setCheckBox(dialog, item, o.inputDataOnly != 0);
        return 0;
    case unsaturatedAxisXRadio: case unsaturatedAxisYRadio: case unsaturatedAxisZRadio:
        // Takes effect program-wide at once; showUnsaturatedAnalysisOptions puts the earlier axis
        // back on cancel.
        verticalAxis = (int16_t)(item - unsaturatedAxisXRadio);
        checkRadioButton(dialog, unsaturatedAxisXRadio, unsaturatedAxisZRadio, item);
        return 0;
    default: return 0;
    }
}

// Runs the dialog and returns true when it is accepted. Because the controls write straight into
// the options, the state is saved before opening and put back on any other ending.
bool showUnsaturatedAnalysisOptions() {
    saveOrRestoreUnsaturatedRunOptions(true);
    // These two values are edited by the dialog but live outside the options record, so they are
    // kept by hand.
    const int16_t keptAxis = verticalAxis, keptIterations = seepageIterationLimit;
    intptr_t result = runModalDialog(unsaturatedOptionsTemplate, currentViewWindow,
                                     unsaturatedAnalysisOptionsProc);
    // Drops the window reference and the selected row, so the next opening starts from a fresh
    // state.
    unsaturatedOptionsDialogState() = UnsaturatedAnalysisOptionsDialog{};
    if (currentViewWindow) presentMainViewImage();
    // Anything but 1 counts as cancelled.
    if (result != 1) {
        saveOrRestoreUnsaturatedRunOptions(false);
        verticalAxis = keptAxis;
        seepageIterationLimit = keptIterations;
        return false;
    }
    UnsaturatedRunOptions& o = options();
    // The number of output times becomes the program's step count, held within 16 bits.
    timeStepCount = (int16_t)std::clamp<int32_t>(o.outputTimeCount, 0, INT16_MAX);
    // No result exists before the first step has been taken, so an earlier first time is moved to
    // its end: with an initial span of 0.5, a first time of 0 becomes 0.5.
    if (o.outputTimeCount > 0 && !o.outputTimes.empty() && o.outputTimes[0] < o.initialSpan)
        o.outputTimes[0] = o.initialSpan;
    return true;
}
