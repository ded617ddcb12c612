// Stored result steps: which record each display shows, the range the step windows
// browse, the loaders that read a record and the step choices of the result menus.
// LEAST: the eigen-mode view that the dynamic-mode choice is for is still to come.
#include "results/result_steps.h"

#include "analysis/drivers/adaptive_solution.h"
#include "analysis/drivers/burnt_boundary.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "model/model_file_reader.h"
#include "attributes/records/load_combinations.h"
#include "graphics/rendering/model_drawing.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/dialog_validators.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/clip_section_diagram.h"
#include "results/nodal_value_window.h"
#include "results/support_forces.h"
#include "session/tool_state.h"
#include "results/result_windows.h"
#include "shell/dialog_procedures.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "teaching/element_eigen_view.h"
#include "teaching/system_equations_views.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Maps the analysis settings to one kind of browsable step, and from that kind picks a catalogue
// list, a field of CurrentResultStep and a loader. A browse starts with prepareStepBrowsing, which
// sets the range and a clamped position; the position functions then move inside it and go through
// showResultStep, which stores the new number, calls the loader and refreshes the views.
// StepBrowseRange, CurrentResultStep and stageTables are shared state, so the position has to be
// set before a stage's steps are shown. The menu handlers bypass the range and call loaders or
// eigen views directly. Records are counted from 0 internally, while menus, combos and dialogs
// count from 1.
StepBrowseRangeRecord StepBrowseRange = {1, -1, -1, 0, 0, 0, 0, nullptr, 0, 0};
// These start values are repeated in resetMultiStepOptions; change both together.
MultiStepOptionsRecord MultiStepOptions = {1, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

// Owns the memory that StepBrowseRange.stageFirstPosition points into. Refilling it may move the
// storage, so setStepBrowseRange renews the pointer after each fill.
std::vector<int32_t> stageFirstPositions;

// A factor this close to 1 counts as the full load.
constexpr double fullLoad = 0.9999;

// A negative offset marks a record that is listed but has no stored results. A null list is
// accepted, so callers can pass the result of stageStepsOf directly.
bool isKept(const ResultStepList* list, int32_t record) {
    return list && record >= 0 && record < list->count && list->offsets && list->offsets[record] >= 0;
}

const ResultStepList& catalogue(int16_t list) { return resultArea.resultStepCatalogue[list]; }

// The nested lists hold the steps within each stage. Without them a staged run can only be browsed
// stage by stage.
bool stageStepsKept() {
    return analysisSettings.staged && catalogue(stageStepList).nested != nullptr;
}

// Returns the address of the field, so that callers can read it, set it and put it back without
// knowing the kind. It is null when there is nothing to browse, which callers use as their exit
// test.
int16_t* currentFieldOf(int16_t kind) {
    CurrentResultStepRecord& r = CurrentResultStep;
    switch (kind) {
    case browseStages: case browseStageSteps: return &r.stage;
    case browseDynamicSteps: return &r.dynamicStep;
    case browseTransientSteps: return &r.transientStep;
    case browseMaterialIncrements: case browseGeometricIncrements: return &r.loadIncrement;
    case browseAdaptiveCycles: return &r.adaptiveCycle;
    case browseCombinations: return &r.loadCombination;
    default: return nullptr;
    }
}

// Kinds whose runs may stop short list only their completed records when browsing all.
bool browsesCompleted(int16_t kind) {
    return kind == browseStages || kind == browseStageSteps || kind == browseMaterialIncrements ||
           kind == browseGeometricIncrements || kind == browseCombinations;
}

// Only the last record of a run is judged by its load factor. With a factor of 0.85 the last
// record is reported as not converged, while an earlier record with 0.85 is an ordinary
// intermediate step unless its own flag marks it. A list without factors counts as fully loaded.
void takeRecordStatus(const ResultStepList& list, int32_t record, bool lastOfRun) {
    CurrentResultStepRecord& r = CurrentResultStep;
    r.loadFactor = list.factors ? list.factors[record] : 1.0;
    // Only the low byte of the step flags is kept here; the convergence mark is taken from the
    // whole flag word through isStepMarkedNotConverged.
    r.stepYieldFlag = list.stepFlags ? (uint8_t)(list.stepFlags[record] & 0xff) : 0;
    r.notConverged = (lastOfRun && r.loadFactor < fullLoad) || (list.stepFlags && isStepMarkedNotConverged(list.stepFlags[record])) ? 1 : 0;
}

void setStepField(int32_t item, const char* text) {
    if (multiStepViewWindow) setControlText(multiStepViewWindow, item, text);
}

void writeStepNumberField(int32_t item, int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", (int)number);
    setStepField(item, text);
}

void writeTimeField(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "Time=%g", value);
    setStepField(17, text);
}

}  // namespace

// Translates a stage number into its index in the stage list. When steps are kept the entries
// carry their own stage numbers and need not be in order: with stepNumbers {0, 2, 1}, stage 2 is
// entry 1. Otherwise stage and entry are the same number. -1 means that the stage has no entry.
int32_t stageCatalogueEntry(int32_t stage) {
    const ResultStepList& list = catalogue(stageStepList);
    if (stage < 0 || stage >= list.count) return -1;
    if (!list.nested || !list.stepNumbers) return stage;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.stepNumbers[i] == stage) return i;
    return -1;
}

const ResultStepList* stageStepsOf(int32_t stage) {
    const ResultStepList& list = catalogue(stageStepList);
    int32_t entry = stageCatalogueEntry(stage);
    return list.nested && entry >= 0 ? &list.nested[entry] : nullptr;
}

// With nested steps the count is the highest completed stage number plus one, not the number of
// entries. Completed entries numbered 0, 1 and 3 give 4, so stage 2 is counted although it has no
// entry.
int32_t storedStageCount() {
    const ResultStepList& list = catalogue(stageStepList);
    if (!list.nested || !list.stepNumbers) return list.position;
    int32_t stages = 0;
    for (int32_t i = 0; i < list.position && i < list.count; ++i) stages = std::max(stages, list.stepNumbers[i] + 1);
    return stages;
}

void resetMultiStepOptions() {
    MultiStepOptions = MultiStepOptionsRecord{1, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Only the request is reset; first and end keep their old values until setStepBrowseRange runs
// again.
void resetStepBrowseRange() {
    StepBrowseRange.browseAll = 1;
    StepBrowseRange.requestedFirst = StepBrowseRange.requestedEnd = -1;
}

// The order of the tests decides when several settings apply. Staged analysis comes first, so a
// staged run with nonlinear material is browsed by stage and not by load increment.
int16_t currentStepBrowseKind() {
    if (stageStepsKept()) return browseStageSteps;
    if (analysisSettings.staged) return browseStages;
    if (isTransientFieldAnalysis() || isGeotechnicalConsolidation()) return browseTransientSteps;
    if (isDynamicStructural() || isFluidAnalysis()) return browseDynamicSteps;
    if (isNonlinearLoadCombination()) return browseCombinations;
    if (isMaterialNonlinearStatic()) return browseMaterialIncrements;
    if (isGeometricNonlinear()) return browseGeometricIncrements;
    if (analysisSettings.adaptiveAnalysis) return browseAdaptiveCycles;
    return browseNothing;
}

// Covers the same kinds as currentFieldOf, so a kind that has a field also has a list.
// prepareStepBrowsing relies on this when it uses the list without a null test.
const ResultStepList* stepListOfKind(int16_t kind) {
    switch (kind) {
    case browseStages: case browseStageSteps: return &catalogue(stageStepList);
    case browseDynamicSteps: return &catalogue(dynamicStepList);
    case browseTransientSteps: return &catalogue(transientStepList);
    case browseMaterialIncrements: case browseGeometricIncrements: return &catalogue(nonlinearStepList);
    case browseAdaptiveCycles: return &catalogue(adaptiveStepList);
    case browseCombinations: return &catalogue(combinationStepList);
    default: return nullptr;
    }
}

// Turns the request into the half-open range first to end. With 20 records, a request from 5 to 50
// becomes 5 to 20, a rangeCount of 15. A kind without a list leaves the earlier first and end in
// place and only derives the counts from them.
void setStepBrowseRange(int16_t kind) {
    StepBrowseRangeRecord& b = StepBrowseRange;
    const ResultStepList* list = stepListOfKind(kind);
    if (list) {
        // Stages that keep their steps are counted as stages, not as the entries of their steps.
        const int32_t completed = kind == browseStageSteps ? storedStageCount() : list->position;
        const int32_t count = kind == browseStageSteps ? completed : list->count;
        if (b.browseAll) {
            b.first = 0;
            b.end = browsesCompleted(kind) ? completed : count;
        } else {
            b.first = b.requestedFirst < 0 ? 0 : b.requestedFirst;
            b.end = b.requestedEnd > count ? count : b.requestedEnd;
            // Keeps at least one position in a requested range. An unset end of -1 with first 5
            // gives 5 to 6.
            if (b.end <= b.first) b.end = b.first + 1;
        }
    }
    b.rangeCount = b.end - b.first;
    if (kind == browseStageSteps && list) {
        // Lays the steps of the browsed stages end to end. Stages with 3, 0 and 5 completed steps
        // start at positions 0, 3 and 3, and positionCount becomes 8. The index is relative to
        // b.first, not the stage number.
        stageFirstPositions.assign((size_t)(b.rangeCount > 0 ? b.rangeCount : 0), 0);
        b.positionCount = 0;
        for (int32_t s = b.first; s < b.end; ++s) {
            stageFirstPositions[(size_t)(s - b.first)] = b.positionCount;
            if (const ResultStepList* steps = stageStepsOf(s)) b.positionCount += steps->position;
        }
        b.stageFirstPosition = stageFirstPositions.data();
    } else {
        b.positionCount = b.rangeCount;
    }
}

void refreshStepBrowseRange() { setStepBrowseRange(currentStepBrowseKind()); }

// Gives the number the user sees. Dynamic and transient records show their solver step number,
// because not every step need be stored: record 2 holding step 10 is shown as 11, or as 10 in the
// geotechnical variant, which adds nothing.
int32_t shownStepNumber(int16_t kind, int32_t record) {
    const ResultStepList* list = stepListOfKind(kind);
    int32_t number = record;
    bool numbered = kind == browseDynamicSteps || kind == browseTransientSteps;
    if (numbered && list && list->stepNumbers && record >= 0 && record < list->count) number = list->stepNumbers[record];
    return isGeotechnicalVariant() ? number : number + 1;
}

// Call this before using the browse position. The position is copied from the current field before
// the stage is set to -1 below; the other way round, the browse would lose the stage being shown.
void prepareStepBrowsing() {
    int16_t kind = currentStepBrowseKind();
    int16_t* field = currentFieldOf(kind);
    if (!field) return;
    StepBrowseRangeRecord& b = StepBrowseRange;
    setStepBrowseRange(kind);
    b.position = *field;
    // By default the last number is the range end, which is already the one-based number of the
    // last record. Dynamic and transient runs replace it with the solver's step number where that
    // is stored.
    b.lastNumber = b.end;
    const ResultStepList* list = stepListOfKind(kind);
    if ((kind == browseDynamicSteps || kind == browseTransientSteps) && list->stepNumbers && b.end - 1 >= 0 &&
        b.end - 1 < list->count)
        b.lastNumber = list->stepNumbers[b.end - 1] + 1;
    // showResultStep returns at once when the number asked for is already current. Setting the
    // stage to -1 defeats that test.
    if (kind == browseStages || kind == browseStageSteps) {
        // The next showResultStep reads the stage again, and the views show its objects.
        CurrentResultStep.stage = -1;
        CurrentResultStep.stageStep = 0;
        stageViewMode = stageViewCurrent;
    }
    // The upper limit is applied first, so that an empty range ends on first and not on first - 1.
    // With first and end both 0, the position goes to -1 and then back to 0.
    if (b.position >= b.end) b.position = b.end - 1;
    if (b.position < b.first) b.position = b.first;
}

// Makes record n current and reads it, unless it is current already. The field is set before the
// read because loadAdaptiveCycleResults takes its cycle from the field and not from an argument.
void showResultStep(int32_t n, bool refresh) {
    int16_t kind = currentStepBrowseKind();
    int16_t* field = currentFieldOf(kind);
    if (!field || n == *field) return;
    int16_t before = *field;
    *field = (int16_t)n;
    const ResultStepList* list = stepListOfKind(kind);
    // Adaptive cycles skip the offset test: their loader checks the range itself and may bring
    // back a whole model. A stage that keeps its steps is looked up by its entry, since its number
    // need not be its index.
    if (kind != browseAdaptiveCycles && !isKept(list, kind == browseStageSteps ? stageCatalogueEntry(n) : n)) return;
    if (kind == browseStageSteps) {
        const ResultStepList* steps = stageStepsOf(n);
        CurrentResultStep.stageStep = 0;
        CurrentResultStep.stageStepCount = steps ? steps->position : 0;
    }
    // A stored record that cannot be read leaves the step shown before current, so that
    // the displays and the step number agree.
    if (!loadBrowseRecord(kind, n)) {
        *field = before;
        return;
    }
    // Runs after the load, because the loader is what makes the new stage current in stageTables.
    if (kind == browseStages || kind == browseStageSteps) markObjectsShownForStageView();
    if (MultiStepOptions.instantUpdate && refresh) {
        refreshResultDisplay();
        refreshNodalQueryWindows();
    }
}

// Called after a new record is in memory. Drawings that stand apart from the main result display
// are renewed here, including the nodal value window when it is open.
void refreshNodalQueryWindows() {
    // The force drawing shows the new step's forces too.
    redrawNodalForceDisplay();
    refreshClipSectionDiagramForStep();
    if (!nodalValueWindow) return;
    // The values of the new step are read afresh.
    nodalValueShownMode = -1;
    refreshNodalValueWindow(true);
}

// For stages the second argument chooses the record: 0 reads the first step inside the stage, -1
// reads the stage's own record. The adaptive loader ignores n, so the caller must have stored the
// cycle already.
bool loadBrowseRecord(int16_t kind, int32_t n) {
    switch (kind) {
    case browseStageSteps: return loadStageStepResults((int16_t)n, 0);
    case browseStages: return loadStageStepResults((int16_t)n, -1);
    case browseTransientSteps: return loadTransientStepResults(n);
    case browseDynamicSteps: return loadDynamicStepResults(n);
    case browseCombinations: return loadLoadCombinationResults(n);
    case browseMaterialIncrements: case browseGeometricIncrements: return loadIncrementResults(n);
    case browseAdaptiveCycles: return loadAdaptiveCycleResults();
    default: return false;
    }
}

// Reads the current record again even though its number has not changed, which showResultStep
// would skip. A stage is reloaded at the step being shown, not at its first.
bool reloadCurrentBrowseRecord() {
    int16_t kind = currentStepBrowseKind();
    int16_t* field = currentFieldOf(kind);
    if (!field) return false;
    if (kind == browseStageSteps) return loadStageStepResults(*field, CurrentResultStep.stageStep);
    return loadBrowseRecord(kind, *field);
}

// The stage comes from the browse position and not from CurrentResultStep, so b.position must
// already name the stage. A step that was not kept changes nothing.
void showStageSubStep(int32_t step, bool refresh) {
    int32_t stage = StepBrowseRange.position;
    if (!isKept(stageStepsOf(stage), step)) return;
    if (loadStageStepResults((int16_t)stage, (int16_t)step) && MultiStepOptions.instantUpdate && refresh) {
        refreshResultDisplay();
        refreshNodalQueryWindows();
    }
}

void showBrowsePosition() {
    StepBrowseRangeRecord& b = StepBrowseRange;
    int16_t kind = currentStepBrowseKind();
    writeStepNumberField(3, shownStepNumber(kind, b.position));
    if (kind == browseStageSteps) {
        // Refresh is off here because showStageSubStep just below refreshes. With both on, the
        // views would be drawn twice for one move.
        showResultStep(b.position, false);
        // Needed when the stage was already current: showResultStep then returns early and leaves
        // the old step number standing.
        CurrentResultStep.stageStep = 0;
        const ResultStepList* steps = stageStepsOf(b.position);
        if (steps && steps->count > 0 && steps->stepNumbers) writeStepNumberField(13, steps->stepNumbers[0] + 1);
        showStageSubStep(0, true);
        if (steps && steps->count > 0 && steps->stepValues) writeTimeField(steps->stepValues[0]);
        return;
    }
    showResultStep(b.position, true);
    int16_t* field = currentFieldOf(kind);
    // A difference between field and position after showResultStep means that the read failed and
    // the field was put back. The range test avoids moving to a step outside the browsed range.
    if (field && *field != b.position && *field >= b.first && *field < b.end) {
        // The record could not be read: the window goes back to the step still shown.
        b.position = *field;
        writeStepNumberField(3, shownStepNumber(kind, b.position));
        if (multiStepViewWindow) selectComboItem(getDialogItem(multiStepViewWindow, 4), (int16_t)(b.position - b.first + 1));
    }
    // Load combinations have no place on a time axis, so the time field is left alone for them.
    if (kind != browseCombinations) writeTimeField(getResultStepValue(b.position));
}

void setBrowsePosition(int32_t position) {
    if (position < 0) return;
    StepBrowseRange.position = position;
    showBrowsePosition();
}

void leaveDiagramLabelsUnlessConsistent() {
    if (!MultiStepOptions.consistentScale) toolState[wordValueSearchMode] = 0;
}

// Direction 1 moves back and every other value moves forward. At either end the position stays and
// the function returns before touching labels or displays.
void stepBrowsePosition(int16_t direction, WindowRef combo) {
    StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t before = b.position;
    if (direction == 1) {
        if (b.position > b.first) --b.position;
    } else if (b.position < b.end - 1) {
        ++b.position;
    }
    if (b.position == before) return;
    leaveDiagramLabelsUnlessConsistent();
    // Combo items count from 1 and start at b.first: with first 5, position 7 is item 3.
    if (combo) selectComboItem(combo, (int16_t)(b.position - b.first + 1));
    showBrowsePosition();
}

// Moves through the steps of all browsed stages as one sequence. Going back from step 0 of stage 2
// enters stage 1 at its last completed step; going forward from the last step enters the next
// stage at step 0. At the ends of the range nothing happens.
void stepStageSubStep(int16_t direction) {
    StepBrowseRangeRecord& b = StepBrowseRange;
    CurrentResultStepRecord& r = CurrentResultStep;
    if (currentStepBrowseKind() != browseStageSteps) return;
    auto enterStage = [&](int32_t stage, bool atEnd) {
        b.position = stage;
        if (multiStepViewWindow) selectComboItem(getDialogItem(multiStepViewWindow, 4), (int16_t)(stage - b.first + 1));
        writeStepNumberField(3, shownStepNumber(browseStageSteps, stage));
        showResultStep(stage, false);
        // Must follow showResultStep, which sets stageStepCount for the stage just entered; before
        // it, the count would still be that of the stage being left.
        r.stageStep = atEnd ? (int16_t)(r.stageStepCount - 1) : (int16_t)0;
    };
    if (direction == 1) {
        if (r.stageStep > 0) --r.stageStep;
        else if (b.position > b.first) enterStage(b.position - 1, true);
        else return;
    } else {
        if (r.stageStep < r.stageStepCount - 1) ++r.stageStep;
        else if (b.position < b.end - 1) enterStage(b.position + 1, false);
        else return;
    }
    leaveDiagramLabelsUnlessConsistent();
    // Looked up only now, because enterStage may have moved b.position to another stage.
    const ResultStepList* steps = stageStepsOf(b.position);
    if (steps && r.stageStep < steps->count && steps->stepNumbers) writeStepNumberField(13, steps->stepNumbers[r.stageStep] + 1);
    showStageSubStep(r.stageStep, true);
    if (steps && r.stageStep < steps->count && steps->stepValues) writeTimeField(steps->stepValues[r.stageStep]);
}

// Stages and combinations get a name beside the number, cut to 15 characters and left blank when
// the table has none. Record 2 becomes "  3 : " plus its name, or "  2 : " in the geotechnical
// variant. Other kinds show the bare number.
void formatStepEntry(int32_t record, char* text, size_t capacity) {
    int16_t kind = currentStepBrowseKind();
    int32_t number = shownStepNumber(kind, record);
    const char* name = nullptr;
    if ((kind == browseStages || kind == browseStageSteps) && record >= 0 && record < stageTables.stageCount &&
        stageTables.stageTable[record])
        name = stageTables.stageTable[record]->name;
    if (kind == browseCombinations && record >= 0 && record < attributeSetTables.loadCombinationCount &&
        attributeSetTables.loadCombinations[record])
        name = attributeSetTables.loadCombinations[record]->name;
    if (kind == browseStages || kind == browseStageSteps || kind == browseCombinations)
        std::snprintf(text, capacity, "%3d : %.15s", (int)number, name ? name : "");
    else
        std::snprintf(text, capacity, "%d", (int)number);
}

// Items are added in range order without gaps, because the selection code elsewhere computes an
// item as position - first + 1. Leaving out a record here would shift every later selection.
void fillStepCombo(WindowRef combo) {
    if (!combo) return;
    clearControlStrings(combo);
    char text[64];
    for (int32_t record = StepBrowseRange.first; record < StepBrowseRange.end; ++record) {
        formatStepEntry(record, text, sizeof text);
        addControlString(combo, text);
    }
    selectComboItem(combo, (int16_t)(StepBrowseRange.position - StepBrowseRange.first + 1));
}

// ---- Loaders -----------------------------------------------------------------------

bool loadStageStepResults(int16_t stage, int16_t step) {
    if (!analysisSettings.staged) return false;
    CurrentResultStepRecord& r = CurrentResultStep;
    r.stage = stage;
    if (stage < 0) return false;
    const ResultStepList& stages = catalogue(stageStepList);
    const int32_t entry = stageCatalogueEntry(stage);
    if (entry < 0) return false;
    // The call with 0 has to run while the old stage is still in stageTables, and the call with 1
    // after the new one is set. Moving the assignments outside this pair would apply both to the
    // same stage.
    applyStageActivation(0);
    stageTables.currentStageIndex = stage;
    stageTables.currentStage = stage < stageTables.stageCount ? stageTables.stageTable[stage] : nullptr;
    applyStageActivation(1);
    r.notConverged = 0;
    if (step < 0) {
        if (!loadResultStep(stageStepList, entry)) return false;
        r.loadedRecord = stage;
        // A stage's own record stands for the end of that stage, so it counts as the last of its
        // run: a factor below 0.9999 marks the stage as not converged.
        takeRecordStatus(stages, entry, true);
        return true;
    }
    // This test also covers a null list, which makes the dereference on the next line valid.
    if (!isKept(stageStepsOf(stage), step)) return false;
    const ResultStepList& steps = *stageStepsOf(stage);
    if (!loadResultStepOf(steps, step)) return false;
    r.loadedRecord = stage;
    r.stageStepCount = steps.position;
    r.stageStep = step;
    // Uses the stageStepCount set two lines above, so that the last completed step of this stage,
    // not of the one shown before, is judged by its load factor.
    takeRecordStatus(steps, step, step == r.stageStepCount - 1);
    return true;
}

// The last record is found from the completed count, not the list size. With 8 completed
// increments, record 7 at factor 0.6 is shown as not converged, while record 3 at 0.3 is not
// unless its flag says so. loadIncrement is left to the caller.
bool loadIncrementResults(int32_t record) {
    const ResultStepList& list = catalogue(nonlinearStepList);
    if (!loadResultStep(nonlinearStepList, record)) return false;
    CurrentResultStep.loadedRecord = (int16_t)record;
    takeRecordStatus(list, record, record == list.position - 1);
    return true;
}

// Time steps carry no load factor of their own, so the factor is set to 1.0 and does not keep the
// value of an earlier record.
bool loadDynamicStepResults(int32_t record) {
    const ResultStepList& list = catalogue(dynamicStepList);
    if (!loadResultStep(dynamicStepList, record)) return false;
    CurrentResultStep.loadedRecord = (int16_t)record;
    CurrentResultStep.loadFactor = 1.0;
    CurrentResultStep.stepYieldFlag = list.stepFlags ? (uint8_t)(list.stepFlags[record] & 0xff) : 0;
    return true;
}

bool loadTransientStepResults(int32_t record) {
    const ResultStepList& list = catalogue(transientStepList);
    if (!loadResultStep(transientStepList, record)) return false;
    // A step of a run that burnt elements is read on the mesh it was solved on.
    if (isEliminatingHeatRun()) readElementSurvivalBlock(modelFilePath);
    // Further mesh data is read only for the runs that store it, after the record itself has been
    // read successfully.
    if (storesNodeCoordinates()) readNodeCoordinateBlock(modelFilePath);
    if (isRegeneratingHeatRun()) readRegeneratedMeshOfStep(modelFilePath);
    CurrentResultStep.loadedRecord = (int16_t)record;
    CurrentResultStep.loadFactor = 1.0;
    CurrentResultStep.stepYieldFlag = list.stepFlags ? (uint8_t)(list.stepFlags[record] & 0xff) : 0;
    // Only the step's own flag decides here. The rule of the last load factor does not apply to
    // transient steps.
    CurrentResultStep.notConverged = list.stepFlags && isStepMarkedNotConverged(list.stepFlags[record]) ? 1 : 0;
    return true;
}

// Linear combinations are accepted too, although currentStepBrowseKind offers browsing only for
// nonlinear ones.
bool loadLoadCombinationResults(int32_t record) {
    if (!isLinearLoadCombinationMode() && !isNonlinearLoadCombination()) return false;
    const ResultStepList& list = catalogue(combinationStepList);
    if (!loadResultStep(combinationStepList, record)) return false;
    CurrentResultStep.loadedRecord = (int16_t)record;
    CurrentResultStep.stepYieldFlag = list.stepFlags ? (uint8_t)(list.stepFlags[record] & 0xff) : 0;
    CurrentResultStep.loadFactor = 1.0;
    return true;
}

// Takes no argument: the cycle must be in CurrentResultStep.adaptiveCycle before the call, and a
// caller has to restore it if the result is false.
bool loadAdaptiveCycleResults() {
    // A cycle's results belong to its own mesh: the cycle's whole model is read back.
    int32_t cycle = CurrentResultStep.adaptiveCycle;
    const ResultStepList& list = catalogue(adaptiveStepList);
    if (cycle < 0 || cycle >= list.count) return false;
    // The model is switched only when another cycle is in memory; choosing the cycle already
    // loaded just renews the status fields.
    if (cycle != currentAdaptiveCycle() && !showAdaptiveCycleModel((int16_t)cycle)) return false;
    CurrentResultStep.loadedRecord = (int16_t)cycle;
    CurrentResultStep.stepYieldFlag = list.stepFlags ? (uint8_t)(list.stepFlags[cycle] & 0xff) : 0;
    CurrentResultStep.loadFactor = 1.0;
    CurrentResultStep.notConverged = 0;
    return true;
}

// ---- The nonlinear-step submenu and its number dialog -------------------------------

namespace {

constexpr uint16_t nonlinearStepDialog = 851, adaptiveCycleDialog = 852, dynamicModeDialog = 853;
// Menu items 1 to 20 name records or modes directly, and item 21 opens the number dialog. The menu
// handlers depend on these two values being adjacent.
constexpr int16_t listedSteps = 20, askItem = 21;

// Works on true arrays only; on a pointer it would give a meaningless count.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// Item 3 is the edit field that handleStepNumberCommand reads. All three dialogs share that
// handler, so the field must keep this number in each of them.
const DialogItemTemplate stepNumberItems[] = {
    {itemHeadline, itemStaticText, "Nonlinear Step No. ", 8, 10, 80, 10, 0},
    {3, itemEdit, "", 90, 8, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 30, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 80, 30, 50, 14, 0},
};

const DialogItemTemplate modeNumberItems[] = {
    {itemHeadline, itemStaticText, "Dynamic Mode No. ", 8, 10, 80, 10, 0},
    {3, itemEdit, "", 90, 8, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 30, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 80, 30, 50, 14, 0},
};

const DialogItemTemplate cycleNumberItems[] = {
    {itemHeadline, itemStaticText, "Adaptive Cycle No. ", 8, 10, 80, 10, 0},
    {3, itemEdit, "", 90, 8, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 30, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 80, 30, 50, 14, 0},
};

const DialogTemplate stepNumberTemplates[] = {
    {nonlinearStepDialog, "Nonlinear Step", 140, 50, stepNumberItems, COUNT(stepNumberItems), nullptr},
    {adaptiveCycleDialog, "Adaptive Cycle", 140, 50, cycleNumberItems, COUNT(cycleNumberItems), nullptr},
    {dynamicModeDialog, "Dynamic Mode Selection", 140, 50, modeNumberItems, COUNT(modeNumberItems), nullptr},
};
DialogTemplateTable stepNumberTable(stepNumberTemplates, COUNT(stepNumberTemplates));

// The value dialog's procedure of both number dialogs: the steps the run kept, or the
// modes it computed, are the count it checks against.
int32_t stepChoiceCount = 0;
// Holds the address of stepChoiceCount, not its value, so each ask function has to set the count
// before it runs the dialog.
ModalProcedureSpec nonlinearStepDialogSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternValue;
    spec.valueHandler = handleStepChoiceCommand;
    spec.valueCount = &stepChoiceCount;
    return spec;
}();

// The stored records from the last one back, as the menu lists them.
std::vector<int32_t> listedRecords(int16_t kind = nonlinearStepList) {
    std::vector<int32_t> records;
    const ResultStepList& list = catalogue(kind);
    // Records without stored results are skipped and do not use up a menu place. With 25 records
    // all kept, the list runs from 24 down to 5 and item 1 is record 24; if 24 was not kept, item
    // 1 is record 23.
    for (int32_t i = list.count - 1; i >= 0 && (int32_t)records.size() < listedSteps; --i)
        if (list.offsets[i] >= 0) records.push_back(i);
    return records;
}

}  // namespace

// Returns the accepted number, 0 to keep the dialog open and -1 on cancel. With a maximum of 12,
// typing 13 brings the notice and the dialog stays. With a maximum of 0 no number is accepted and
// only Cancel ends it.
int32_t handleStepNumberCommand(WindowRef dialog, int16_t command, int16_t maximum, int16_t* value) {
    switch (command) {
    case 3: getDialogIntInRange(dialog, 3, -10000, 10000, value); return 0;
    case itemOk:
        getDialogIntInRange(dialog, 3, -10000, 10000, value);
        if (*value >= 1 && *value <= maximum) return *value;
        showNotice("The number is out of range!");
        return 0;
    case itemCancel: *value = 0; return -1;
    default: return 0;
    }
}

// Adapts handleStepNumberCommand to the value dialog's convention. The command number is in the
// low 16 bits of word, and any accepted number is reduced to the end code 1, the number itself
// going out through value.
int16_t handleStepChoiceCommand(WindowRef dialog, uintptr_t word, int32_t count, int32_t* value) {
    int16_t typed = 0;
    int32_t result = handleStepNumberCommand(dialog, (int16_t)(word & 0xffff), (int16_t)count, &typed);
    *value = typed;
    // The value dialog ends with the typed number on 1 and with 0 on any other end.
    if (result > 0) return 1;
    return result < 0 ? (int16_t)-1 : (int16_t)0;
}

// Returns a number counted from 1, with 0 for a cancelled dialog, so callers subtract 1 to get the
// record.
int16_t askNonlinearStepNumber() {
    stepChoiceCount = catalogue(nonlinearStepList).count;
    intptr_t result = runPatternedDialog(&nonlinearStepDialogSpec, nonlinearStepDialog, mainFrameWindow);
    return result > 0 ? (int16_t)result : (int16_t)0;
}

int16_t askAdaptiveCycleNumber() {
    stepChoiceCount = catalogue(adaptiveStepList).count;
    intptr_t result = runPatternedDialog(&nonlinearStepDialogSpec, adaptiveCycleDialog, mainFrameWindow);
    return result > 0 ? (int16_t)result : (int16_t)0;
}

// The limit of 1000 is the size of the values buffer and must match it. Without a model file or
// readable eigenvalues the count is 0, and the dialog can then only be cancelled.
int16_t askDynamicModeNumber() {
    double values[1000];
    int32_t modes = 0;
    if (!modelFilePath[0] || !readEigenValues(modelFilePath, values, 1000, &modes)) modes = 0;
    stepChoiceCount = std::min<int32_t>(modes, 1000);
    intptr_t result = runPatternedDialog(&nonlinearStepDialogSpec, dynamicModeDialog, mainFrameWindow);
    return result > 0 ? (int16_t)result : (int16_t)0;
}

// Zero-based mode number; -1 is both the start value and what the first menu item gives.
int16_t eigenViewModeChoice = -1;

// Menu items are offset by two from the modes: item 1 gives -1 and item 2 gives mode 0. With 5
// computed modes, items 1 to 6 are valid and item 3 is mode 1. A number typed in the dialog is
// offset by one only.
void chooseDynamicModeFromMenu(int16_t item) {
    MenuRef menu = menuHandleById(menuModeSelection);
    double values[1000];
    int32_t modes = 0;
    if (!modelFilePath[0] || !readEigenValues(modelFilePath, values, 1000, &modes)) modes = 0;
    int16_t mode;
    if (item >= askItem) {
        int16_t n = askDynamicModeNumber();
        if (n <= 0) return;
        mode = (int16_t)(n - 1);
        for (int16_t i = 1; i <= listedSteps; ++i) checkMenuItemAt(menu, i, false);
        checkMenuItemAt(menu, askItem, true);
    } else {
        int16_t listed = (int16_t)std::min<int32_t>(modes + 1, askItem);
        // An item past the computed modes names no mode.
        if (item < 1 || item > listed) return;
        for (int16_t k = 1; k <= listed; ++k) checkMenuItemAt(menu, k, k == item);
        mode = (int16_t)(item - 2);
    }
    eigenViewModeChoice = mode;
    // The picked elements' own modes give way to the structure's.
    if (elementEigenView && eigenView.elementMode) closeElementEigenView(0);
    // Tested after the possible close above, so that a view closed there is started anew for the
    // structure, while a structure view that is already open only changes its mode.
    if (!elementEigenView) startStructureEigenModeView(mode);
    else showEigenViewMode(mode);
}

// Item numbers follow listedRecords, so item 1 is the latest stored increment. The check marks are
// set before the record is read.
void chooseIncrementFromMenu(int16_t item) {
    MenuRef menu = menuHandleById(menuIncrementSelection);
    int32_t record = -1;
    if (item >= askItem) {
        int16_t n = askNonlinearStepNumber();
        if (n <= 0) return;
        record = n - 1;
        for (int16_t i = 1; i <= listedSteps; ++i) checkMenuItemAt(menu, i, false);
        checkMenuItemAt(menu, askItem, true);
    } else {
        std::vector<int32_t> records = listedRecords();
        if (item < 1 || item > (int16_t)records.size()) return;
        for (int16_t k = 1; k <= listedSteps; ++k) checkMenuItemAt(menu, k, k == item);
        record = records[(size_t)(item - 1)];
    }
    // The results in memory need not be the current increment's (a run or a file read leaves
    // the first step's there), so the chosen one is read even when it is already current.
    // A record that cannot be read leaves the shown increment as it was.
    if (!loadIncrementResults(record)) return;
    // Set only after a successful read, which is possible because loadIncrementResults takes the
    // record as an argument.
    CurrentResultStep.loadIncrement = (int16_t)record;
    refreshResultDisplay();
}

// Works in the opposite order to chooseIncrementFromMenu: the field is set first because the
// loader reads the cycle from it, and the old value is put back on failure.
void chooseAdaptiveCycleFromMenu(int16_t item) {
    MenuRef menu = menuHandleById(menuAdaptiveCycleSelection);
    int32_t record = -1;
    if (item >= askItem) {
        int16_t n = askAdaptiveCycleNumber();
        if (n <= 0) return;
        record = n - 1;
        for (int16_t i = 1; i <= listedSteps; ++i) checkMenuItemAt(menu, i, false);
        checkMenuItemAt(menu, askItem, true);
    } else {
        std::vector<int32_t> records = listedRecords(adaptiveStepList);
        if (item < 1 || item > (int16_t)records.size()) return;
        for (int16_t k = 1; k <= listedSteps; ++k) checkMenuItemAt(menu, k, k == item);
        record = records[(size_t)(item - 1)];
    }
    // Both tests are needed. The field may already name the cycle while the model in memory
    // belongs to another, and then the load still has to run.
    if (record == CurrentResultStep.adaptiveCycle && record == currentAdaptiveCycle()) return;
    // A cycle written over by a later one cannot be read: the shown cycle stays.
    const int16_t shown = CurrentResultStep.adaptiveCycle;
    CurrentResultStep.adaptiveCycle = (int16_t)record;
    if (!loadAdaptiveCycleResults()) {
        CurrentResultStep.adaptiveCycle = shown;
        return;
    }
    refreshResultDisplay();
}
