// The "Dynamic Motion" window: its controls, the edits of the current motion set, and the
// links of the sets to nodes and curve segments (the solver reads a node's own link).
#include "attributes/windows/dynamic_motion_window.h"

#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/series_dialogs.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/window_wrappers.h"
#include "results/unit_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The harmonic controls (From, to, sin, (T-, )) are placed over the step controls (Edit, Step,
// Time), so they start hidden and layoutMotionStateControls shows one group or the other. The
// "Values per unit area" box likewise lies on the row of the three radio buttons.
const DialogItemTemplate items538[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {motionTypeList, itemComboBox, "", 4, 38, 146, 100, 0},
    {motionHarmonicRadio, itemRadioButton, "Harmonic", 4, 54, 46, 10, itemStyleGroup},
    {motionTransientRadio, itemRadioButton, "Transient", 52, 54, 50, 10, 0},
    {motionInitialRadio, itemRadioButton, "initial", 104, 54, 44, 10, 0},
    {motionPerUnitArea, itemCheckBox, "Values per unit area", 4, 54, 140, 10, itemStyleHidden},
    {35, itemGroupBox, "", 2, 64, 152, 38, 0},
    {motionEditSteps, itemPushButton, "Edit", 8, 72, 30, 12, 0},
    {24, itemStaticText, "Step", 44, 74, 20, 10, 0},
    {motionStepNumber, itemEdit, "", 66, 72, 30, 12, 0},
    {25, itemStaticText, "Time", 44, 88, 20, 10, 0},
    {motionStepTime, itemEdit, "", 66, 86, 50, 12, 0},
    {30, itemStaticText, "From", 6, 72, 20, 10, itemStyleHidden},
    {motionStartTime, itemEdit, "", 28, 70, 40, 12, itemStyleHidden},
    {31, itemStaticText, "to", 72, 72, 10, 10, itemStyleHidden},
    {motionEndTime, itemEdit, "", 84, 70, 40, 12, itemStyleHidden},
    {32, itemStaticText, "sin", 6, 86, 14, 10, itemStyleHidden},
    {motionAngularFactor, itemEdit, "", 22, 84, 40, 12, itemStyleHidden},
    {33, itemStaticText, "(T-", 64, 86, 14, 10, itemStyleHidden},
    {motionTimeShift, itemEdit, "", 80, 84, 40, 12, itemStyleHidden},
    {34, itemStaticText, ")", 122, 86, 6, 10, itemStyleHidden},
    {motionFirstRowLabel, itemStaticText, "", 6, 110, 24, 10, 0},
    {motionFirstValueRow, itemEdit, "", 32, 108, 90, 12, 0},
    {motionFirstRowLabel + 1, itemStaticText, "", 6, 126, 24, 10, 0},
    {motionFirstValueRow + 1, itemEdit, "", 32, 124, 90, 12, 0},
    {motionFirstRowLabel + 2, itemStaticText, "", 6, 142, 24, 10, 0},
    {motionFirstValueRow + 2, itemEdit, "", 32, 140, 90, 12, 0},
    {motionFirstRowLabel + 3, itemStaticText, "", 6, 158, 24, 10, itemStyleHidden},
    {motionFirstValueRow + 3, itemEdit, "", 32, 156, 90, 12, itemStyleHidden},
    {motionFirstRowLabel + 4, itemStaticText, "", 6, 174, 24, 10, itemStyleHidden},
    {motionFirstValueRow + 4, itemEdit, "", 32, 172, 90, 12, itemStyleHidden},
    {motionFirstRowLabel + 5, itemStaticText, "", 6, 190, 24, 10, itemStyleHidden},
    {motionFirstValueRow + 5, itemEdit, "", 32, 188, 90, 12, itemStyleHidden},
};
// The argument must be a true array; a pointer would divide the size of the pointer and give a
// wrong count.
#define COUNT_OF(items) (int32_t)(sizeof(items) / sizeof(items[0]))
// The number 538 is repeated in openDynamicMotionWindow and must stay the same in both places. The
// height of 204 holds just until fitDynamicMotionWindowHeight resizes the window to its visible
// rows.
const DialogTemplate motionTemplates[] = {{538, "Dynamic Motion", 156, 204, items538, COUNT_OF(items538), attributeWindowProc}};
DialogTemplateTable motionTemplateTable(motionTemplates, 1);

// The entries of the type list, English and Chinese.
const char* const motionTypeNames[6][2] = {{"Displacement", "\u4f4d\u79fb"},
                                           {"Velocity", "\u901f\u5ea6"},
                                           {"Acceleration", "\u52a0\u901f\u5ea6"},
                                           {"Nodal Dashpot", "\u8282\u70b9\u963b\u5c3c\u5668"},
                                           {"Nodal Mass", "\u8282\u70b9\u8d28\u91cf"},
                                           {"Nodal Mass (Directional)", "\u8282\u70b9\u8d28\u91cf\uff08\u65b9\u5411\uff09"}};

// The window's unit: its controls, the rows it shows and every link before the last change.
struct MotionWindow {
    WindowRef window = nullptr;
    WindowRef stepSpin = nullptr;
    // Set by showMotionValueRows from motionValueRowsFor. typeValue rejects rows at or past it,
    // and the window height is measured from row rowCount - 1, so it must be at least 1.
    int16_t rowCount = 2;
    // A snapshot of plain pointers that saveDynamicMotionLinks overwrites on each call, so one
    // change can be undone, not a chain of them. It owns neither the nodes nor the sets.
    std::vector<std::pair<Node*, DynamicMotionSet*>> savedNodeLinks;
    std::vector<std::pair<Curve*, DynamicMotionSet*>> savedSegmentLinks;
};
// The functions below share this one instance, so there is room for a single window of this kind
// at a time.
MotionWindow motions;

AttributeSetTables& sets() { return attributeSetTables; }
// Returns a reference to the pointer, so that "current() = x" switches the set for the whole
// program. A local copy of it goes stale as soon as addNewDynamicMotionSet runs.
DynamicMotionSet*& current() { return attributeSetTables.currentDynamicMotionSet; }
// A set counts as live while the table still lists it; a negative index means that it does not.
bool isLive(const DynamicMotionSet* set) { return indexOfDynamicMotionSet(set) >= 0; }

// The directions a set keeps values for: the model's nodal degrees of freedom.
int16_t directionCount() {
    // A count outside 1..motionDirectionCount falls back to motionDirectionCount - 1. This is the
    // number of values used, not the row length: the rows of a set are always motionDirectionCount
    // apart.
    int16_t n = analysisSetup.maxNodeDofCount;
    return n > 0 && n <= motionDirectionCount ? n : (int16_t)(motionDirectionCount - 1);
}

// Visits the chain of segments behind every curve table entry and passes the chain's head along
// with each segment, because callers test the selected mark on the head. The visitor must not
// relink the chain while it is walked.
template <typename Visit>
void forEachSegment(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) visit(modelTables.curveTable[c], segment);
}

// Must run before the first link of a change is written, because restoreDynamicMotionLinks puts
// back exactly what is recorded here. It records every node and segment, including those without a
// set.
void saveDynamicMotionLinks() {
    motions.savedNodeLinks.clear();
    motions.savedSegmentLinks.clear();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        motions.savedNodeLinks.push_back({modelTables.nodeTable[i], modelTables.nodeTable[i]->dynamicMotionSet});
    forEachSegment([](Curve*, Curve* s) { motions.savedSegmentLinks.push_back({s, s->dynamicMotionSet}); });
}

// Writes back every recorded link, whether or not the last change touched it. The snapshot is
// kept, so a second call gives the same result.
void restoreDynamicMotionLinks() {
    for (auto& [node, set] : motions.savedNodeLinks) node->dynamicMotionSet = set;
    for (auto& [segment, set] : motions.savedSegmentLinks) segment->dynamicMotionSet = set;
}

bool isDynamicMotionSetInUse(const DynamicMotionSet* set) {
    if (!set) return false;
    // Node links alone decide the answer; a set that is carried by curve segments but by no node
    // reports as not in use.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->dynamicMotionSet == set) return true;
    return false;
}

// The flag caches the answer of the node scan for confirmMotionSetEdit, so this has to run again
// after every change of links.
void updateMotionSetUnassignedFlag() {
    if (current()) current()->unassignedFlag = isDynamicMotionSetInUse(current()) ? 0 : 1;
}

// Copies the current step's row of the table into values, the array that the window shows. A set
// without steps or rows keeps the values it has.
void loadMotionStepValues(DynamicMotionSet* set) {
    if (!set || set->stepCount <= 0 || !set->rows) return;
    // A step number left over from a longer table is clamped: step 7 of a table with 5 steps reads
    // row 4.
    int32_t step = std::clamp<int32_t>(set->currentStep, 0, set->stepCount - 1);
    // The stride is motionDirectionCount even when the model uses fewer directions; with
    // directionCount() as the stride, every step after the first would be read from the wrong
    // place.
    for (int16_t k = 0; k < directionCount(); ++k) set->values[k] = set->rows[(size_t)step * motionDirectionCount + k];
}

// The reverse of loadMotionStepValues, with the same clamping and stride. Columns past
// directionCount() are left as they are.
void storeMotionStepValues(DynamicMotionSet* set) {
    if (!set || set->stepCount <= 0 || !set->rows) return;
    int32_t step = std::clamp<int32_t>(set->currentStep, 0, set->stepCount - 1);
    for (int16_t k = 0; k < directionCount(); ++k) set->rows[(size_t)step * motionDirectionCount + k] = set->values[k];
}

// Fills target from source, or with a zero displacement table when source is null. The source's
// step table is not copied: just the values it is showing are carried over, and they become the
// first step. If the source shows 0.5 at its third step, the new set starts with 0.5 at step one.
void copyDynamicMotion(const DynamicMotionSet* source, DynamicMotionSet* target) {
    const int16_t n = directionCount();
    target->motionType = source ? source->motionType : (int16_t)motionDisplacement;
    target->motionState = source ? source->motionState : (int16_t)motionTable;
    for (int16_t k = 0; k < n; ++k) target->values[k] = source ? source->values[k] : 0.0;
    // Without a source the harmonic numbers and the per-area flag stay as the target already had
    // them.
    if (source) {
        target->harmonicStart = source->harmonicStart;
        target->harmonicEnd = source->harmonicEnd;
        target->harmonicPhase = source->harmonicPhase;
        target->harmonicFrequency = source->harmonicFrequency;
        target->valuesPerUnitArea = source->valuesPerUnitArea;
    }
    if (target->motionState == motionTable) {
        if (target->stepCount <= 0) createMotionSteps(target);
        // The step must be reset before storeMotionStepValues runs, since that function writes to
        // the row of currentStep.
        target->currentStep = 0;
        target->times[0] = 0.0;
        storeMotionStepValues(target);
    } else {
        // Harmonic and initial motions are described by values and the harmonic numbers, so they
        // are given a history of zero steps.
        allocateMotionHistory(target, 0);
    }
}

// Different when the larger magnitude passes 1e-5 and the relative difference 1e-6.
bool valuesDiffer(double a, double b) {
    // With 1000 and 1000.0005 the difference of 0.0005 is below the allowed 0.001, so they count
    // as equal; 1000 and 1000.002 differ. Two numbers that both lie within 1e-5 of zero count as
    // equal whatever their ratio.
    double larger = std::max(std::fabs(a), std::fabs(b));
    return larger > 1e-5 && std::fabs(a - b) > 1e-6 * larger;
}

// Stores the value and notes a change of the model just when the two numbers really differ, so
// typing the same number again leaves the model unchanged. The result tells whether something was
// stored.
bool storeMotionValueIfChanged(double& place, double value) {
    if (!valuesDiffer(place, value)) return false;
    place = value;
    noteAttributeChange();
    return true;
}

// A real read from the control: it converts and lies strictly within +-1e29.
bool readReal(int16_t item, double* value) {
    // The conversion is tested first, so the range checks never look at a number that was not
    // read. A number that converts but is out of range is still left in *value, so callers may use
    // it only after true.
    return getDialogItemReal(motions.window, item, value) && std::isfinite(*value) && *value > -1e29 && *value < 1e29;
}

void redrawMarkers() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

bool picks(PickedObjects kind) { return selectionObjectKind() == kind; }

void redrawAfterLinkChange() {
    redrawMarkers();
}

void makeCurrentAt(int32_t position) {
    const int16_t count = sets().dynamicMotionSetCount;
    // The position is clamped: with 3 sets, position 5 gives the last set and -1 the first.
    // Callers rely on this after a removal, when the old position may lie past the end. An empty
    // table leaves no current set.
    current() = count == 0 ? nullptr : dynamicMotionSetAt(std::clamp<int32_t>(position, 0, count - 1));
}

// Relies on the three prescribed motions having the lowest type codes. Dashpots and masses also
// carry the table state, so the state alone would not tell. The set must not be null.
bool hasSteps(const DynamicMotionSet* set) { return set->motionType <= motionAcceleration && set->motionState == motionTable; }

// Shows the controls that fit the type and the state, working on ranges of control numbers: up to
// 18 for every prescribed motion, 19 to 25 for a step table, 26 to 34 for a harmonic motion. An
// initial motion shows the first range alone, and dashpots and masses none. A control that is
// renumbered or added must keep to its range.
void layoutMotionStateControls(int16_t type) {
    WindowRef w = motions.window;
    const DynamicMotionSet* set = current();
    const bool timed = type >= motionDisplacement && type <= motionAcceleration;
    const int16_t state = set ? set->motionState : (int16_t)motionTable;
    for (int16_t item = 16; item <= 34; ++item) {
        bool shown = false;
        if (timed) {
            if (item <= 18) shown = true;
            else if (item <= 25) shown = state == motionTable;
            else shown = state == motionHarmonic;
        }
        if (item == 20 || item == 21) continue;
        if (shown) showDialogItem(w, item);
        else hideDialogItem(w, item);
    }
    // The spin is a separate window outside the numbered range, so the loop does not reach it.
    if (motions.stepSpin) showWindow(motions.stepSpin, timed && state == motionTable ? showNormal : showHide);
}

// Must follow showMotionValueRows, which sets the rowCount used here; called earlier, it would
// size the window for the rows of the previous type.
void fitDynamicMotionWindowHeight(int16_t type) {
    WindowRef w = motions.window;
    // The box uses the row of the state radio buttons, which layoutMotionStateControls hides for
    // dashpots.
    if (type == motionDashpot) showDialogItem(w, motionPerUnitArea);
    else hideDialogItem(w, motionPerUnitArea);
    PixelRect outer, row;
    getWindowRect(w, &outer);
    getDialogItemScreenRect(w, motionFirstValueRow + motions.rowCount - 1, &row);
    // The height runs from the top of the window to 10 below the last visible row: a window top at
    // 100 and a row bottom at 300 give 210.
    resizeWindow(w, (int16_t)(outer.right - outer.left), (int16_t)(row.bottom - outer.top + 10), 1);
}

void showMotionValueRows() {
    WindowRef w = motions.window;
    DynamicMotionSet* set = current();
    if (!w || !set) return;
    // Stays in force to the end of the function, so every control written below is covered by it.
    FillingControls filling;
    const int16_t kind = analysisSettings.activeAnalysisKind;
    // The row count is settled before the loop below and before the window is resized, as both
    // depend on it.
    motions.rowCount = motionValueRowsFor(kind, set->motionType);
    if (set->motionState == motionTable && hasSteps(set) && set->stepCount > 0) {
        // Steps count from 0 in the set and from 1 on screen; setMotionStepFromField takes the 1
        // off again.
        setDialogItemInt(w, motionStepNumber, set->currentStep + 1);
        setDialogItemReal(w, motionStepTime, set->times[std::clamp<int32_t>(set->currentStep, 0, set->stepCount - 1)]);
    } else if (set->motionState == motionHarmonic) {
        setDialogItemReal(w, motionStartTime, set->harmonicStart);
        setDialogItemReal(w, motionEndTime, set->harmonicEnd);
        setDialogItemReal(w, motionAngularFactor, set->harmonicFrequency);
        setDialogItemReal(w, motionTimeShift, set->harmonicPhase);
    }
    // The template holds six rows, while motionValueRowsFor returns at most three, so the rest are
    // hidden here. The row number is also the index into values: for a plate the row labelled Dz
    // edits values[0].
    for (int16_t r = 0; r < 6; ++r) {
        const bool shown = r < motions.rowCount;
        const int16_t box = (int16_t)(motionFirstValueRow + r), label = (int16_t)(motionFirstRowLabel + r);
        if (shown) {
            setDialogItemReal(w, box, set->values[r]);
            setDialogItemText(w, label, motionRowSymbol(kind, set->motionType, r));
            const std::string tip = motionRowTip(kind, set->motionType, r, set->valuesPerUnitArea != 0);
            // Rows past the analysis dimension are given an empty tip, so that no text from an
            // earlier type stays on them.
            setDialogItemTip(w, label, r < analysisSettings.analysisDimension ? tip.c_str() : "");
            showDialogItem(w, box);
            showDialogItem(w, label);
        } else {
            hideDialogItem(w, box);
            hideDialogItem(w, label);
        }
    }
}

void selectMotionTypeComboEntry(int16_t type) {
    if (!motions.window) return;
    FillingControls filling;
    // List entries count from 0 and types from 1, so type 3 is entry 2. handleDynamicMotionCommand
    // adds the 1 back.
    setControlSelection(getDialogItem(motions.window, motionTypeList), type - 1);
}

// Changes the type of the current set, unless nodes are linked to it. In that case the user may
// have a new set made that takes the type, and the linked set keeps its own. A refusal changes
// nothing but the list, which is put back.
void changeMotionType(int16_t type) {
    DynamicMotionSet* set = current();
    if (!set || type < motionDisplacement || type > motionDirectionalMass) return;
    bool changed = false;
    if (type != set->motionType) {
        if (isDynamicMotionSetInUse(set)) {
            if (askGenerateNewAttributeSet("The assigned set of dynamic motion cannot be changed!",
                                           "A new dynamic motion set is created.")) {
                addNewDynamicMotionSet();
                // addNewDynamicMotionSet has made its new set current, while the local pointer
                // still names the assigned one; writing through that pointer would change the
                // assigned set after all.
                current()->motionType = type;
                changed = true;
            }
        } else {
            set->motionType = type;
            changed = true;
        }
    }
    if (changed) {
        // Only a prescribed motion follows a time table.
        if (type > motionAcceleration) current()->motionState = motionTable;
        noteAttributeChange();
        showMotionValueRows();
    }
    // Also runs when nothing changed, because after a refusal the list still shows the entry the
    // user chose.
    selectMotionTypeComboEntry(current()->motionType);
    if (changed) {
        // Comes after showMotionValueRows above, which sets the row count that the height is
        // computed from.
        layoutMotionStateControls(type);
        fitDynamicMotionWindowHeight(type);
        redrawMarkers();
    }
}

// Switches the current set between a step table, a harmonic motion and an initial motion, with the
// same protection of assigned sets as changeMotionType. When the user refuses, the refresh puts
// the radio buttons back to the real state.
void changeMotionState(int16_t state) {
    DynamicMotionSet* set = current();
    if (!set) return;
    if (isDynamicMotionSetInUse(set)) {
        if (!askGenerateNewAttributeSet("The dynamic state of an assigned set cannot be changed!", "A new set is created.")) {
            refreshDynamicMotionWindow();
            return;
        }
        addNewDynamicMotionSet();
        set = current();
    }
    // Read before the state is overwritten, and from the new set if one was just made. It keeps a
    // set that already has a table from losing its steps when Transient is pressed again.
    const bool wasTable = set->motionState == motionTable && set->stepCount > 0;
    set->motionState = state;
    if (state == motionTable) {
        if (!wasTable) {
            // A set that comes from another state starts with fresh steps and zero values. The
            // values are cleared first and then stored, so that the first row and the values shown
            // agree.
            createMotionSteps(set);
            set->times[0] = 0.0;
            for (int16_t k = 0; k < motionDirectionCount; ++k) set->values[k] = 0.0;
            storeMotionStepValues(set);
        }
    } else {
        allocateMotionHistory(set, 0);
    }
    noteAttributeChange();
    refreshDynamicMotionWindow();
}

// Takes a typed value on every edit of the field. Text that is not yet a number, and rows that are
// not in use, are ignored.
void typeValue(int16_t row) {
    DynamicMotionSet* set = current();
    double value = 0.0;
    // The number is read before the question below is asked, because making a new set refreshes
    // the window and overwrites the field.
    if (!set || row >= motions.rowCount || isEnterKeyDown() || !readReal((int16_t)(motionFirstValueRow + row), &value)) return;
    if (!confirmMotionSetEdit()) return;
    // Fetched again, since the user's answer may have made a new set current.
    set = current();
    storeMotionValueIfChanged(set->values[row], value);
    // The table row is written along with values; otherwise the next loadMotionStepValues would
    // bring back the old number.
    if (set->motionState == motionTable && set->stepCount > 0 && set->rows)
        set->rows[(size_t)std::clamp<int32_t>(set->currentStep, 0, set->stepCount - 1) * motionDirectionCount + row] = value;
}

// Handles the step time and the four harmonic fields; handleDynamicMotionCommand passes no other
// control.
void typeTiming(int16_t item) {
    DynamicMotionSet* set = current();
    double value = 0.0;
    if (!set || isEnterKeyDown() || !readReal(item, &value) || !confirmMotionSetEdit()) return;
    set = current();
    if (item == motionStepTime) {
        if (set->stepCount > 0 && set->times) storeMotionValueIfChanged(set->times[std::clamp<int32_t>(set->currentStep, 0, set->stepCount - 1)], value);
        return;
    }
    // The order must follow the control numbers from motionStartTime on: start, end, angular
    // factor, time shift. The index below is the distance from the first of them, so swapping two
    // slots or renumbering a control would store numbers in the wrong field.
    double* slots[4] = {&set->harmonicStart, &set->harmonicEnd, &set->harmonicFrequency, &set->harmonicPhase};
    storeMotionValueIfChanged(*slots[item - motionStartTime], value);
}

void showStep() {
    refreshDynamicMotionWindow();
    redrawMarkers();
    redrawPickHighlight();
}

void setMotionStepFromField() {
    DynamicMotionSet* set = current();
    int32_t n = 0;
    if (!set || set->stepCount <= 0 || isEnterKeyDown() || !getDialogItemInt(motions.window, motionStepNumber, &n)) return;
    // A refresh writes this same number into the field, so without this test a field that already
    // agrees would start another load and refresh.
    if (n == set->currentStep + 1) return;
    // Out of range entries go to the nearest step: with 5 steps, 9 selects index 4 and the field
    // is rewritten as 5, while 0 selects index 0 and the field becomes 1.
    const int32_t step = std::clamp<int32_t>(n - 1, 0, set->stepCount - 1);
    set->currentStep = (int16_t)step;
    // The step being left needs no saving here, because typeValue writes every accepted number to
    // its row at once.
    loadMotionStepValues(set);
    if (step != n - 1) {
        FillingControls filling;
        setDialogItemInt(motions.window, motionStepNumber, step + 1);
    }
    showStep();
}

void editSteps() {
    DynamicMotionSet* set = current();
    if (!set || !hasSteps(set)) return;
    // The warning comes before the editor opens. Results are discarded if the edit is accepted,
    // and the pending mark is cleared if it is cancelled.
    warnResultsDiscarded("Editing a dynamic motion set", 0);
    seriesValueCount = analysisSetup.maxNodeDofCount;
    if (editMotionSeries(set)) {
        discardPendingResults(0);
        noteAttributeChange();
        // The editor may have changed the rows, so the copy in values has to be read again before
        // it is shown.
        loadMotionStepValues(set);
    } else {
        resultsDiscardPending = 0;
    }
    refreshDynamicMotionWindow();
}

// Flips the flag held in the set instead of reading the check box. After a refusal the refresh
// brings the box back in line with the set.
void togglePerUnitArea() {
    DynamicMotionSet* set = current();
    if (!set || !confirmDiscardResults(0, "Changing the dashpot mode", 0)) {
        refreshDynamicMotionWindow();
        return;
    }
    set->valuesPerUnitArea = set->valuesPerUnitArea ? 0 : 1;
    setCheckBox(motions.window, motionPerUnitArea, set->valuesPerUnitArea != 0);
    noteAttributeChange();
    // The rows are shown again because the unit in a dashpot's tip depends on this flag.
    showMotionValueRows();
}

// The objects the selection names and the set each carries.
template <typename Visit>
void forEachSelectedNode(Visit visit) {
    switch (selectionObjectKind()) {
    case PickedObjects::nodes:
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->selected) visit(modelTables.nodeTable[i]);
        break;
    case PickedObjects::surfaceMeshes:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s]->selected)
                for (int32_t k = 0; k < modelTables.surfaceMeshTable[s]->nodeCount; ++k) visit(modelTables.surfaceMeshTable[s]->nodes[k]);
        break;
    case PickedObjects::volumeMeshes:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (modelTables.volumeMeshTable[v]->selected)
                for (int32_t k = 0; k < modelTables.volumeMeshTable[v]->nodeCount; ++k) visit(modelTables.volumeMeshTable[v]->nodes[k]);
        break;
    default: break;
    }
}


}  // namespace

WindowRef dynamicMotionWindow() { return motions.window; }
WindowRef motionStepSpinControl() { return motions.stepSpin; }

// Plates and plain nodal masses need a single value, shells, solids and 3D trusses and frames
// three, other kinds two. A nodal mass in a solid therefore has one row, and a directional mass in
// the same model three.
int16_t motionValueRowsFor(int16_t kind, int16_t type) {
    if (type == motionNodalMass || kind == elementPlate) return 1;
    const bool spatial = kind == elementShell || kind == elementSolid || kind == elementTruss3d || kind == elementFrame3d;
    return spatial ? 3 : 2;
}

// Returns fixed text that the caller must not free, and an empty string for a type or row out of
// range.
const char* motionRowSymbol(int16_t kind, int16_t type, int16_t row) {
    static const char* const symbols[6][3] = {{"Dx", "Dy", "Dz"}, {"Vx", "Vy", "Vz"}, {"Ax", "Ay", "Az"},
                                              {"Cx", "Cy", "Cz"}, {"W", "W", "W"},    {"Wx", "Wy", "Wz"}};
    if (type < motionDisplacement || type > motionDirectionalMass || row < 0 || row > 2) return "";
    // A plate has one row, which stands for the z direction: row 0 of a displacement gives "Dz",
    // and both kinds of mass give "W".
    if (kind == elementPlate) return type >= motionNodalMass ? "W" : symbols[type - 1][2];
    return symbols[type - 1][row];
}

// Follows the same rules as motionRowSymbol; the two tables must stay in step, or a label and its
// tip will name different things.
const char* motionRowTipText(int16_t kind, int16_t type, int16_t row) {
    static const char* const texts[6][3] = {
        {"Displacement in x direction", "Displacement in y direction", "Displacement in z direction"},
        {"Velocity in x direction", "Velocity in y direction", "Velocity in z direction"},
        {"Acceleration in x direction", "Acceleration in y direction", "Acceleration in z direction"},
        {"Dashpot in x direction", "Dashpot in y direction", "Dashpot in z direction"},
        {"Nodal mass (weight)", "Nodal mass (weight)", "Nodal mass (weight)"},
        {"Nodal mass (weight) in x direction", "Nodal mass (weight) in y direction", "Nodal mass (weight) in z direction"}};
    if (type < motionDisplacement || type > motionDirectionalMass || row < 0 || row > 2) return "";
    if (kind == elementPlate) return type >= motionNodalMass ? "Nodal mass (weight)" : texts[type - 1][2];
    return texts[type - 1][row];
}

const char* motionTypeEntry(int16_t type) {
    if (type < motionDisplacement || type > motionDirectionalMass) return "";
    const char* const* names = motionTypeNames[type - motionDisplacement];
    const char* chosen = chooseLocalizedText(names[0], nullptr, names[1], nullptr);
    // The English name stands in when no localized text is chosen.
    return chosen ? chosen : names[0];
}

std::string motionRowTip(int16_t kind, int16_t type, int16_t row, bool perUnitArea) {
    std::string tip = motionRowTipText(kind, type, row);
    // Returning early on an empty text keeps a bare unit in brackets from becoming the tip.
    if (!currentUnitSystem.unitsOn || tip.empty()) return tip;
    // Length is the starting choice and serves displacements, which have no case of their own
    // below.
    int16_t record = unitRecordLength;
    switch (type) {
    case motionVelocity: record = unitRecordVelocity; break;
    case motionAcceleration: record = unitRecordAcceleration; break;
    case motionDashpot: record = perUnitArea ? unitRecordAreaDashpot : unitRecordDashpot; break;
    case motionNodalMass:
    case motionDirectionalMass: record = unitRecordMass; break;
    default: break;
    }
    // The unit table is prepared before an entry is read from it.
    initResultUnits(false);
    char unit[64] = "";
    getUnitText(resultUnitTable[record], unit, sizeof unit);
    return tip + " (" + unit + ")";
}

// Opens the window, or raises it if it is already there. It makes sure that a live current set
// exists before any control is filled, since refreshDynamicMotionWindow does nothing without one.
void openDynamicMotionWindow() {
    if (toolState[wordCurrentCommand] == commandDynamicMotionWindow || (motions.window && motions.window == activeAttributeWindow)) {
        raiseWindow(motions.window);
        finishWindowRaise(motions.window);
        return;
    }
    leaveCurrentCommand(commandDynamicMotionWindow);
    static const char* const items[] = {"Bucket Mode"};
    appendAttributeMenuItems(items, 1);
    setRunningCommand(commandDynamicMotionWindow);
    setShowCurrentSetOnly(false);
    selectionState.undoAvailable = 0;
    // Comes before the first set is filled, because copyDynamicMotion takes its number of
    // directions from the model's nodal maximum.
    computeMaxDofCounts();
    // A model without sets is given a default one: a displacement table with zero values.
    if (sets().dynamicMotionSetCount == 0) {
        current() = nullptr;
        DynamicMotionSet* first = appendDynamicMotionSet();
        copyDynamicMotion(nullptr, first);
        current() = first;
    }
    // The current pointer may name a set that is not in the table; the last set is then taken.
    if (!isLive(current())) makeCurrentAt(sets().dynamicMotionSetCount - 1);
    WindowRef dialog = createAttributeWindow(538, "Dynamic Motion");
    if (!dialog) return;
    // motions.window must be set before the refresh below, which returns at once while it is null.
    motions.window = dynamicMotionPanel = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    motions.stepSpin = attachAttributeSpin(dialog, motionStepNumber);
    {
        FillingControls filling;
        WindowRef list = getDialogItem(dialog, motionTypeList);
        // Entries are added in order of type, which is what makes the list position equal to the
        // type less one.
        for (int16_t type = motionDisplacement; type <= motionDirectionalMass; ++type) addControlString(list, motionTypeEntry(type));
    }
    // The combo is filled before the refresh, which merely selects an entry in it.
    fillSetNumberCombo(sets().dynamicMotionSetCount, indexOfDynamicMotionSet(current()));
    refreshDynamicMotionWindow();
    redrawPickHighlight();
    enableAttributeMenuForOpenWindow();
    redrawMarkers();
}

// Called with the code of the command that is about to start. The window stays open for its own
// command and for the pick tools, apart from the region boundary tool.
void closeDynamicMotionWindow(int16_t newCode) {
    // The pick tools run beside the window.
    if (newCode == commandDynamicMotionWindow || (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement && newCode != toolSelectRegionBoundary))
        return;
    if (!motions.window) {
        finishCommandExit();
        return;
    }
    // From here on restoreDynamicMotionLinks has nothing to put back until the next
    // saveDynamicMotionLinks.
    motions.savedNodeLinks.clear();
    motions.savedSegmentLinks.clear();
    motions.stepSpin = nullptr;
    dynamicMotionPanel = nullptr;
    closeAttributeWindow(motions.window, commandDynamicMotionWindow);
}

// Brings every control in line with the current set; other functions change the set first and then
// call this. Without a window, or with a set that is not in the table, it does nothing.
void refreshDynamicMotionWindow() {
    DynamicMotionSet* set = current();
    WindowRef w = motions.window;
    if (!w || !isLive(set)) return;
    {
        FillingControls filling;
        if (set->motionState == motionTable) {
            // The values are loaded before the rows are shown further down, so the fields belong
            // to the current step.
            loadMotionStepValues(set);
            checkRadioButton(w, motionHarmonicRadio, motionInitialRadio, motionTransientRadio);
        } else if (set->motionState == motionHarmonic) {
            checkRadioButton(w, motionHarmonicRadio, motionInitialRadio, motionHarmonicRadio);
        } else {
            checkRadioButton(w, motionHarmonicRadio, motionInitialRadio, motionInitialRadio);
        }
        layoutMotionStateControls(set->motionType);
        setDialogItemText(w, attributeName, set->name);
        updateMotionSetUnassignedFlag();
        selectSetNumberComboItem(indexOfDynamicMotionSet(set));
    }
    showMotionValueRows();
    // Needs the row count that showMotionValueRows has just set.
    fitDynamicMotionWindowHeight(set->motionType);
    selectMotionTypeComboEntry(set->motionType);
    {
        FillingControls filling;
        setCheckBox(w, motionPerUnitArea, set->valuesPerUnitArea != 0);
    }
    checkAttributeMenuForActiveWindow(bucketMode != 0);
}

void selectDynamicMotionSet(int32_t position) {
    makeCurrentAt(position);
    refreshDynamicMotionWindow();
    redrawMarkers();
    redrawPickHighlight();
    // Moving to another set, which includes adding one, ends the chance to undo the last
    // assignment.
    selectionState.undoAvailable = 0;
}

// Up means towards the first set. There is no wrapping at either end, and nothing moves if the
// current set is not in the table.
void stepDynamicMotionSet(bool up) {
    const int16_t at = indexOfDynamicMotionSet(current());
    const int16_t next = (int16_t)(at + (up ? -1 : 1));
    if (at >= 0 && next >= 0 && next < sets().dynamicMotionSetCount) selectDynamicMotionSet(next);
    selectionState.undoAvailable = 0;
}

// Stops at the first and last step, where it returns without redrawing.
void stepMotionStep(bool up) {
    DynamicMotionSet* set = current();
    if (!set || set->stepCount <= 0) return;
    if (up && set->currentStep > 0) --set->currentStep;
    else if (!up && set->currentStep < set->stepCount - 1) ++set->currentStep;
    else return;
    loadMotionStepValues(set);
    showStep();
}

void handleDynamicMotionMenuCommand(int16_t position) {
    if (position == 18) checkAttributeMenuForActiveWindow(!bucketMode);
}

// Tells whether an edit of the current set may go ahead. It may replace the current set on the
// way, so callers must fetch current() again after a true result.
bool confirmMotionSetEdit() {
    if (solveState.autoSolveSwitch) return true;
    DynamicMotionSet* set = current();
    if (!set) return false;
    if (set->unassignedFlag) return true;
    switch (askBeforeChangingAssignedSet("This dynamic motion set has been assigned.", "The assigned dynamic motions are changed.")) {
    // Marking the set as unassigned lets the following keystrokes through without the same
    // question, until updateMotionSetUnassignedFlag works the flag out again.
    case 1: set->unassignedFlag = 1; return true;
    case 2: addNewDynamicMotionSet(); return true;
    default: return false;
    }
}

// Appends a copy of the current set, or a default set if there is no live one, and makes it
// current. It also clears the undo mark through selectDynamicMotionSet.
void addNewDynamicMotionSet() {
    DynamicMotionSet* source = current();
    DynamicMotionSet* set = appendDynamicMotionSet();
    copyDynamicMotion(isLive(source) ? source : nullptr, set);
    const int16_t last = (int16_t)(sets().dynamicMotionSetCount - 1);
    // The combo needs the new entry before selectDynamicMotionSet can select it.
    fillSetNumberCombo(sets().dynamicMotionSetCount, last);
    selectDynamicMotionSet(last);
}

void handleDynamicMotionCommand(int16_t control, uint16_t notification) {
    updateToolTipForWindow(motions.window, -1);
    switch (control) {
    case attributeNew: addNewDynamicMotionSet(); break;
    case attributeDelete:
        // The question is asked here because deleteCurrentDynamicMotionSet does not ask. The same
        // holds for the assignment below.
        if (confirmDiscardResults(0, "Deleting a dynamic motion set", 0)) deleteCurrentDynamicMotionSet();
        break;
    case attributeAssign:
        if (confirmDiscardResults(0, "Assigning a dynamic motion set", 0)) applyDynamicMotionSetToSelection();
        break;
    case attributeSetNumber: {
        const int32_t entry = getSetNumberComboSelection(notification);
        if (entry >= 0) selectDynamicMotionSet(entry);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange && current()) {
            // One more than the longest name and zeroed, which leaves room for the terminator.
            char name[motionNameLength + 1] = {};
            if (readSetNameField(motions.window, name, sizeof name)) setDynamicMotionSetName(current(), name);
        }
        break;
    case attributePrevious: stepDynamicMotionSet(true); break;
    case attributeNext: stepDynamicMotionSet(false); break;
    case motionTypeList:
        if (notification == notifySelectionChange)
            changeMotionType((int16_t)(getControlSelection(getDialogItem(motions.window, motionTypeList)) + 1));
        break;
    case motionHarmonicRadio: changeMotionState(motionHarmonic); break;
    case motionTransientRadio: changeMotionState(motionTable); break;
    case motionInitialRadio: changeMotionState(motionInitial); break;
    case motionEditSteps: editSteps(); break;
    case motionStepNumber:
        if (notification == notifyEditChange) setMotionStepFromField();
        break;
    case motionStepTime:
    case motionStartTime:
    case motionEndTime:
    case motionAngularFactor:
    case motionTimeShift:
        if (notification == notifyEditChange) typeTiming(control);
        break;
    case motionPerUnitArea: togglePerUnitArea(); break;
    default:
        // The six value fields have consecutive numbers, so the distance from the first one is the
        // row.
        if (control >= motionFirstValueRow && control < motionFirstValueRow + 6 && notification == notifyEditChange)
            typeValue((int16_t)(control - motionFirstValueRow));
        break;
    }
}

// ---------------------------------------------------------------------------
// Assignment

void applyDynamicMotionSetToSelection() {
    // Taken before any link is written, so that undoDynamicMotionAssignment can return to the
    // present state.
    saveDynamicMotionLinks();
    // Lets the undo drop the sets that are appended after this assignment.
    sets().motionSetCountAtAssignment = sets().dynamicMotionSetCount;
    DynamicMotionSet* set = current();
    if (picks(PickedObjects::curves)) {
        // The mark means "already linked in this pass". Values left by an earlier pass would make
        // nodes be skipped, so all are cleared first.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->editMark = 0;
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            if (!modelTables.curveTable[c]->selected) continue;
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                // Both links are written: the segment's own, and below it that of each of its
                // nodes, which the solver reads.
                segment->dynamicMotionSet = set;
                for (int16_t k = 0; k < segment->nodeCount; ++k)
                    if (segment->nodes[k] && segment->nodes[k]->editMark == 0) {
                        segment->nodes[k]->dynamicMotionSet = set;
                        segment->nodes[k]->editMark = 1;
                    }
            }
        }
    } else {
        forEachSelectedNode([set](Node* node) { node->dynamicMotionSet = set; });
    }
    selectionState.undoAvailable = 1;
    toolState[wordLastAction] = actionAttributeAssigned;
    noteAttributeChange();
    redrawAfterLinkChange();
    // Follows the link changes, since the flag is worked out from them.
    updateMotionSetUnassignedFlag();
}

// Makes the set carried by the selected objects current. If they disagree or carry no live set, a
// notice appears and the current set stays.
void pickUpDynamicMotionSetFromSelection() {
    DynamicMotionSet* shown = current();
    DynamicMotionSet* found = nullptr;
    bool started = false, uniform = true;
    // Keeps the first set found and compares the later ones with it: for A, A, B the third call
    // clears uniform. Calls after that return at once.
    auto meet = [&](DynamicMotionSet* carried) {
        if (!uniform) return;
        if (!started || !found) {
            found = carried;
            started = true;
        } else if (carried != found) {
            uniform = false;
        }
    };
    if (picks(PickedObjects::curves)) {
        for (int32_t c = 0; c < modelTables.curveCount && uniform; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!curve->selected) continue;
            for (Curve* segment = curve; segment; segment = segment->next) meet(segment->dynamicMotionSet);
            for (int16_t k = 0; k < curve->nodeCount; ++k)
                if (curve->nodes[k]) meet(curve->nodes[k]->dynamicMotionSet);
        }
    } else {
        forEachSelectedNode([&](Node* node) { meet(node->dynamicMotionSet); });
    }
    selectionState.undoAvailable = 0;
    if (!uniform) {
        current() = shown;
        showNotice("Dynamic motions of the selected objects are not uniform!");
        return;
    }
    // Covers objects without a set as well as a link to a set that the table no longer lists.
    if (!isLive(found)) {
        current() = shown;
        showNotice("Dynamic motions are not assigned to the selected objects!");
        return;
    }
    current() = found;
    refreshDynamicMotionWindow();
    redrawMarkers();
}

void removeDynamicMotionSetsFromSelection() {
    // This function asks for itself, unlike applyDynamicMotionSetToSelection, whose callers have
    // asked already.
    if (!confirmDiscardResults(0, "Deleting a dynamic motion set", 0)) return;
    saveDynamicMotionLinks();
    if (picks(PickedObjects::curves)) {
        // A node another curve keeps a motion on keeps its set.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->editMark = 0;
        // The first pass marks the nodes to spare and must finish before the second clears
        // anything. If a selected curve and an unselected curve with a set share a node, the node
        // is marked here and keeps its link, while the selected curve's other nodes lose theirs.
        forEachSegment([](Curve* chain, Curve* segment) {
            if (chain->selected) return;
            for (int16_t k = 0; k < segment->nodeCount; ++k)
                if (segment->nodes[k] && segment->nodes[k]->dynamicMotionSet && segment->dynamicMotionSet) segment->nodes[k]->editMark = 1;
        });
        forEachSegment([](Curve* chain, Curve* segment) {
            if (!chain->selected) return;
            for (int16_t k = 0; k < segment->nodeCount; ++k)
                if (segment->nodes[k] && !segment->nodes[k]->editMark) segment->nodes[k]->dynamicMotionSet = nullptr;
            segment->dynamicMotionSet = nullptr;
        });
        // Leaves no marks behind for other code that uses editMark.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->editMark = 0;
    } else {
        forEachSelectedNode([](Node* node) { node->dynamicMotionSet = nullptr; });
    }
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    redrawAfterLinkChange();
    updateMotionSetUnassignedFlag();
    redrawPickHighlight();
}

// Unlinks the current set everywhere and then takes it out of the table. The caller must have
// asked the user first.
void deleteCurrentDynamicMotionSet() {
    DynamicMotionSet* set = current();
    if (!isLive(set)) return;
    saveDynamicMotionLinks();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->dynamicMotionSet == set) modelTables.nodeTable[i]->dynamicMotionSet = nullptr;
    forEachSegment([set](Curve*, Curve* s) {
        if (s->dynamicMotionSet == set) s->dynamicMotionSet = nullptr;
    });
    // The last remaining set loses its links but stays in the table, so the window still has a set
    // to show.
    if (sets().dynamicMotionSetCount > 1) {
        // Read while the set is still in the table; once the table is condensed, its place can no
        // longer be found.
        const int16_t position = indexOfDynamicMotionSet(set);
        // Every set is marked to be kept except this one, since older marks may be left from a
        // purge.
        for (int16_t i = 0; i < sets().dynamicMotionSetCount; ++i) sets().dynamicMotionSetTable[i]->keepFlag = 1;
        set->keepFlag = 0;
        sets().rememberedDynamicMotionSet = nullptr;
        condenseDynamicMotionSetTable();
        // The set that moved up into the gap becomes current. Deleting the third of three gives
        // position 2, which is clamped to 1.
        makeCurrentAt(position);
    }
    fillSetNumberCombo(sets().dynamicMotionSetCount, indexOfDynamicMotionSet(current()));
    refreshDynamicMotionWindow();
    noteAttributeChange();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    selectionState.undoAvailable = 1;
    redrawAfterLinkChange();
    redrawPickHighlight();
}

void undoDynamicMotionAssignment() {
    restoreDynamicMotionLinks();
    // The count is lowered, never raised: if 3 sets existed at the assignment and there are 5 now,
    // it goes back to 3.
    if (sets().motionSetCountAtAssignment > 0 && sets().motionSetCountAtAssignment <= sets().dynamicMotionSetCount)
        sets().dynamicMotionSetCount = sets().motionSetCountAtAssignment;
    noteAttributeChange();
    redrawAfterLinkChange();
    freeParkedDynamicMotionSets();
    // The current set may be one of those just cut off; the last remaining one takes its place.
    if (!isLive(current())) makeCurrentAt(sets().dynamicMotionSetCount - 1);
    fillSetNumberCombo(sets().dynamicMotionSetCount, indexOfDynamicMotionSet(current()));
    updateMotionSetUnassignedFlag();
    refreshDynamicMotionWindow();
}

// Puts back the links and then the table as they were before a deletion or a purge. The combo is
// refilled if the table really was restored.
void undoDynamicMotionSetRemoval() {
    restoreDynamicMotionLinks();
    if (restoreDynamicMotionSetTableOrder()) {
        // A purge remembers the set that was current, and it becomes current again here. A
        // deletion remembers none, so the current set then stays.
        if (isLive(sets().rememberedDynamicMotionSet)) current() = sets().rememberedDynamicMotionSet;
        fillSetNumberCombo(sets().dynamicMotionSetCount, indexOfDynamicMotionSet(current()));
    }
    updateMotionSetUnassignedFlag();
    refreshDynamicMotionWindow();
    noteAttributeChange();
    redrawAfterLinkChange();
    redrawPickHighlight();
}

// Drops the sets that no node and no segment carries. Segment links count here, unlike in
// isDynamicMotionSetInUse. A single set is never dropped.
void purgeUnusedDynamicMotionSets() {
    if (sets().dynamicMotionSetCount <= 1) return;
    for (int16_t i = 0; i < sets().dynamicMotionSetCount; ++i) sets().dynamicMotionSetTable[i]->keepFlag = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (isLive(modelTables.nodeTable[i]->dynamicMotionSet)) modelTables.nodeTable[i]->dynamicMotionSet->keepFlag = 1;
    forEachSegment([](Curve*, Curve* s) {
        if (isLive(s->dynamicMotionSet)) s->dynamicMotionSet->keepFlag = 1;
    });
    DynamicMotionSet* set = current();
    const int16_t position = indexOfDynamicMotionSet(set);
    sets().rememberedDynamicMotionSet = set;
    // An unused current set survives if it is the last in the table; at any other position it goes
    // with the rest.
    if (set && position == sets().dynamicMotionSetCount - 1) set->keepFlag = 1;
    const int16_t before = sets().dynamicMotionSetCount;
    condenseDynamicMotionSetTable();
    // If the current set was dropped, the one now at its old position takes over, or the last one
    // if that position is past the end.
    if (!isLive(set)) makeCurrentAt(position);
    // The combo and the window are left alone when neither the number of sets nor the current
    // position has changed.
    if (before != sets().dynamicMotionSetCount || indexOfDynamicMotionSet(current()) != position) {
        fillSetNumberCombo(sets().dynamicMotionSetCount, indexOfDynamicMotionSet(current()));
        selectDynamicMotionSet(indexOfDynamicMotionSet(current()));
    }
}

// A double click on one object takes up the set it carries, or assigns the current set if it
// carries none. Returns 0 if the click was not handled, 1 if a set was taken up, and -1 on the
// assigning path, even when the user declines.
int16_t handleDynamicMotionDoubleClick() {
    if (!motions.window || activeAttributeWindow != motions.window) return 0;
    int32_t selected = 0;
    DynamicMotionSet* carried = nullptr;
    bool found = false;
    switch (selectionObjectKind()) {
    case PickedObjects::nodes: {
        Node* node = firstSelectedOf(modelTables.nodeTable, modelTables.nodeCount, &selected);
        found = node != nullptr;
        carried = node ? node->dynamicMotionSet : nullptr;
        break;
    }
    case PickedObjects::curves: {
        Curve* curve = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        found = curve && curve->nodeCount > 0;
        carried = found ? curve->dynamicMotionSet : nullptr;
        break;
    }
    case PickedObjects::surfaceMeshes: {
        SurfaceMesh* surface = firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
        found = surface != nullptr;
        // The first node stands for the whole mesh; the other nodes are not compared.
        carried = found && surface->nodeCount > 0 ? surface->nodes[0]->dynamicMotionSet : nullptr;
        break;
    }
    case PickedObjects::volumeMeshes: {
        VolumeMesh* volume = firstSelectedOf(modelTables.volumeMeshTable, modelTables.volumeMeshCount, &selected);
        found = volume != nullptr;
        carried = found && volume->nodeCount > 0 ? volume->nodes[0]->dynamicMotionSet : nullptr;
        break;
    }
    default: break;
    }
    // More than one selected object, or none, is left to the caller.
    if (!found || selected != 1) return 0;
    beepWarning();
    if (isLive(carried)) {
        checkAttributeMenuForActiveWindow(true);
        // Reselecting the set already shown would needlessly refresh the window and clear the undo
        // mark.
        if (carried != current()) selectDynamicMotionSet(indexOfDynamicMotionSet(carried));
        return 1;
    }
    checkAttributeMenuForActiveWindow(false);
    if (confirmDiscardResults(0, "Assigning a dynamic motion set", 0)) applyDynamicMotionSetToSelection();
    clearPickedObjectsOfHighlightKind();
    redrawPickHighlight();
    return -1;
}
