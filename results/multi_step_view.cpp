// The Multi-step View's stage-and-step form: the step number with its arrows, the step
// list, "Consistent Scale" and "Instant Update", and the time of the shown step.
// LEAST: the graph of nodal values over the steps, its "Text" listing, the scale panel
// controls and the dynamic form with its player are not built: dynamic runs browse
// their time steps in this form.
#include "results/multi_step_view.h"

#include "analysis/analysis_control.h"
#include "analysis/dynamic_drivers.h"
#include "attributes/attribute_windows.h"
#include "graphics/model_drawing.h"
#include "graphics/render_switches.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/command_dispatch.h"
#include "shell/tool_state.h"

#include <cstdio>

namespace {

#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t stepViewDialog = 844, stageStepViewDialog = 845;
constexpr int16_t multiStepViewCommand = 621;
// The arrows of the two number fields send the commands that step back and on.
constexpr int16_t numberField = 3, stepCombo = 4, numberSpin = 5, consistentScaleBox = 7, instantUpdateBox = 8,
                  ofLabel = 9, stageStepField = 13, stageStepSpin = 14, stageStepOfLabel = 16, timeLabel = 17;
constexpr int16_t backCommand = 5, onCommand = 6, stageStepBackCommand = 14, stageStepOnCommand = 15;
// Commands that leave the window open: the result windows and views that work on the
// shown step, and the window itself.
constexpr int16_t keptForCommands[] = {-329, -321, -319, -318, -316, -315, -311, -107, -106, -105,
                                       317,  509,  510,  621};

#define STEP_VIEW_ITEMS                                                                  \
    {numberField, itemEdit, "", 6, 6, 30, 12, 0},                                        \
    {numberSpin, itemSpinControl, "", 36, 6, 10, 12, itemStyleSpinBuddy},                \
    {ofLabel, itemStaticText, "", 50, 8, 60, 10, 0},                                     \
    {timeLabel, itemStaticText, "", 112, 8, 80, 10, 0},                                  \
    {stepCombo, itemComboBox, "", 6, 22, 186, 120, 0},                                   \
    {consistentScaleBox, itemCheckBox, "Consistent Scale", 6, 40, 86, 10, 0},            \
    {instantUpdateBox, itemCheckBox, "Instant Update", 100, 40, 86, 10, 0}

const DialogItemTemplate stepViewItems[] = {STEP_VIEW_ITEMS};
const DialogItemTemplate stageStepViewItems[] = {
    STEP_VIEW_ITEMS,
    {stageStepField, itemEdit, "", 6, 56, 30, 12, 0},
    {stageStepSpin, itemSpinControl, "", 36, 56, 10, 12, itemStyleSpinBuddy},
    {stageStepOfLabel, itemStaticText, "", 50, 58, 60, 10, 0},
};

intptr_t multiStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogTemplate viewTemplates[] = {
    {stepViewDialog, "Multi-step View", 198, 54, stepViewItems, COUNT(stepViewItems), multiStepViewProc},
    {stageStepViewDialog, "Multi-step View", 198, 72, stageStepViewItems, COUNT(stageStepViewItems),
     multiStepViewProc},
};
DialogTemplateTable viewTemplateTable(viewTemplates, 2);

int16_t typedField = 0;

bool stageStepsKept() { return currentStepBrowseKind() == browseStageSteps; }

void writeNumber(int16_t item, int32_t number) {
    if (multiStepViewWindow) setDialogItemInt(multiStepViewWindow, item, number);
}

void writeOfText(int16_t item, const char* format, int32_t number) {
    char text[48];
    std::snprintf(text, sizeof text, format, (int)number);
    setDialogItemText(multiStepViewWindow, item, text);
}

void selectPositionEntry() {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    selectComboItem(getDialogItem(multiStepViewWindow, stepCombo), (int16_t)(b.position - b.first + 1));
}

// The record of a typed step number: time-stepped runs look the number up among their
// stored step numbers, the others count their records.
int32_t recordOfNumber(int32_t number) {
    int16_t kind = currentStepBrowseKind();
    if (kind != browseTransientSteps && kind != browseDynamicSteps) return number;
    int32_t offset = 0;
    int32_t record = findResultStepRecord(number, &offset);
    return record < 0 ? 0 : record;
}

// A number typed into the step field, within the shown numbers of the range.
void takeTypedStepNumber() {
    StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t number;
    if (!getDialogItemInt(multiStepViewWindow, numberField, &number)) return;
    bool stages = stageStepsKept();
    bool geotechnical = isGeotechnicalVariant();
    int32_t lowest = geotechnical ? 0 : 1;
    char text[96];
    if (number < lowest) {
        showNotice(geotechnical ? (stages ? "Stage No. should not be less than 0!" : "Time step should not be less than 0!")
                                : (stages ? "Stage No. should be greater than 0!" : "Time step should be greater than 0!"));
        b.position = 0;
    } else if (geotechnical ? number >= b.lastNumber : number > b.lastNumber) {
        std::snprintf(text, sizeof text,
                      stages ? "The stage should not exceed the total number of time steps(%d)!"
                             : "Time step should not exceed the total number of stages(%d)!",
                      (int)b.lastNumber);
        showNotice(text);
        b.position = b.end - 1;
    } else {
        b.position = recordOfNumber(geotechnical ? number : number - 1);
    }
    if (b.position < b.first) b.position = b.first;
    if (b.position > b.end - 1) b.position = b.end - 1;
    selectPositionEntry();
    showBrowsePosition();
}

// A number typed into the field of the step within the stage.
void takeTypedStageStepNumber() {
    CurrentResultStepRecord& r = CurrentResultStep;
    int32_t number;
    if (!getDialogItemInt(multiStepViewWindow, stageStepField, &number)) return;
    char text[96];
    if (number < 1) {
        showNotice("Time step should be greater than 0!");
        r.stageStep = 0;
    } else if (number > r.stageStepCount) {
        std::snprintf(text, sizeof text, "Time step should not exceed the total number of time steps(%d)!",
                      (int)r.stageStepCount);
        showNotice(text);
        r.stageStep = (int16_t)(r.stageStepCount - 1);
    } else {
        r.stageStep = (int16_t)(number - 1);
    }
    writeNumber(stageStepField, r.stageStep + 1);
    showStageSubStep(r.stageStep, true);
}

void setOptionBox(int16_t item, uint8_t on) {
    if (WindowRef box = getDialogItem(multiStepViewWindow, item)) setButtonCheckState(box, on ? 1 : 0);
}

intptr_t multiStepViewProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != multiStepViewWindow) return 0;
    switch (message) {
    case msgCommand: {
        int16_t control = (int16_t)(word & 0xffff);
        // Escape and the close box send the cancel command with no control.
        if (control == itemCancel && lng == 0) {
            closeStepBrowser(0);
            return 1;
        }
        // Return takes the number typed into a number field: the focused one, or the one
        // typed into last while the window was not yet active.
        if (control == itemOk) {
            int16_t focused = getFocusedDialogItem(window);
            control = focused == numberField || focused == stageStepField ? focused : typedField;
            typedField = 0;
            if (control == 0) return 1;
        } else if (control == numberField || control == stageStepField) {
            typedField = control;
            return 1;   // each key of the number waits for Return
        }
        handleMultiStepCommand(control, (int16_t)((word >> 16) & 0xffff));
        return 1;
    }
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyUpDownDelta) return 0;
        auto* step = (UpDownNotify*)lng;
        bool on = step->delta > 0;
        if (header->item == stageStepSpin) handleMultiStepCommand(on ? stageStepOnCommand : stageStepBackCommand, 0);
        else handleMultiStepCommand(on ? onCommand : backCommand, 0);
        return 1;   // the field shows the step's number, not the control's position
    }
    case msgClose: closeStepBrowser(0); return 1;
    default: return 0;
    }
}

}  // namespace

bool openStepBrowserForAnalysis() {
    if (analysisSettings.staged || isTransientFieldAnalysis() || isGeotechnicalConsolidation() ||
        isNonlinearLoadCombination()) {
        if (!multiStepViewWindow) openMultiStepView(true);
        return true;
    }
    if (isDynamicStructural()) {
        // LEAST: the player form of dynamic runs is not built; their steps are browsed here.
        if (!multiStepViewWindow) openMultiStepView(true);
        return true;
    }
    if (isMaterialNonlinearStatic() || isGeometricNonlinear()) {
        if (multiStepViewWindow || resultArea.resultStepCatalogue[nonlinearStepList].position <= 1) return false;
        openMultiStepView(true);
        return true;
    }
    return false;
}

void openMultiStepView(bool refresh) {
    if (!isSolutionAvailable()) {
        showNotice("Solve before selecting this item.");
        return;
    }
    if (toolState[wordCurrentCommand] == multiStepViewCommand && multiStepViewWindow) {
        raiseWindow(multiStepViewWindow);
        return;
    }
    leaveCurrentCommand(multiStepViewCommand);
    toolState[wordCurrentCommand] = multiStepViewCommand;
    MultiStepOptions.multiStepGraphShown = 0;
    MultiStepOptions.reversedScale = MultiStepOptions.verticalScale = 0;
    bool stages = stageStepsKept();
    multiStepViewWindow = createPlacedDialog(stages ? stageStepViewDialog : stepViewDialog, "Multi-step View",
                                             &anchorParentTopRight, multiStepViewProc);
    if (!multiStepViewWindow) {
        finishCommandExit();
        return;
    }
    activeAttributeWindow = multiStepViewWindow;
    setSpinRange(getDialogItem(multiStepViewWindow, numberSpin), -10000, 10000);
    if (stages) setSpinRange(getDialogItem(multiStepViewWindow, stageStepSpin), -10000, 10000);
    StepBrowseRangeRecord& b = StepBrowseRange;
    MultiStepOptions.graphMarkedStep = b.position;
    MultiStepOptions.graphMarkedRecord = 0;
    prepareStepBrowsing();
    showResultStep(b.position, refresh);
    fillStepCombo(getDialogItem(multiStepViewWindow, stepCombo));

    int16_t kind = currentStepBrowseKind();
    writeOfText(ofLabel, stages ? "of %d stages" : "of %d steps", b.lastNumber);
    writeNumber(numberField, shownStepNumber(kind, b.position));
    char text[48];
    if (stages) {
        CurrentResultStepRecord& r = CurrentResultStep;
        writeOfText(stageStepOfLabel, "of %d steps", r.stageStepCount);
        const ResultStepList& stageList = resultArea.resultStepCatalogue[stageStepList];
        const ResultStepList* steps =
            stageList.nested && b.position >= 0 && b.position < stageList.count ? &stageList.nested[b.position] : nullptr;
        bool known = steps && r.stageStep >= 0 && r.stageStep < steps->count;
        writeNumber(stageStepField, known && steps->stepNumbers ? steps->stepNumbers[r.stageStep] + 1 : r.stageStep + 1);
        std::snprintf(text, sizeof text, "Time=%g", known && steps->stepValues ? steps->stepValues[r.stageStep] : 0.0);
        setDialogItemText(multiStepViewWindow, timeLabel, text);
    } else if (kind == browseCombinations) {
        hideDialogItem(multiStepViewWindow, timeLabel);
    } else {
        std::snprintf(text, sizeof text, "Time=%g", getResultStepValue(b.position));
        setDialogItemText(multiStepViewWindow, timeLabel, text);
    }
    setOptionBox(consistentScaleBox, MultiStepOptions.consistentScale);
    setOptionBox(instantUpdateBox, MultiStepOptions.instantUpdate);
}

void handleMultiStepCommand(int16_t command, int16_t notification) {
    if (!multiStepViewWindow) return;
    StepBrowseRangeRecord& b = StepBrowseRange;
    switch (command) {
    case numberField: takeTypedStepNumber(); break;
    case stepCombo: {
        int32_t entry = getControlSelection(getDialogItem(multiStepViewWindow, stepCombo));
        if (notification == notifySelectionChange && entry >= 0) setBrowsePosition(b.first + entry);
        break;
    }
    case backCommand: case onCommand: stepBrowsePosition(command == backCommand ? 1 : 0); break;
    case consistentScaleBox:
        MultiStepOptions.consistentScale = MultiStepOptions.consistentScale ? 0 : 1;
        setOptionBox(consistentScaleBox, MultiStepOptions.consistentScale);
        // The member diagrams' automatic scales are found again on the new footing.
        DisplayScaleFactors.recomputeForceScale = DisplayScaleFactors.recomputeMomentScale =
            DisplayScaleFactors.recomputeBondStressScale = 1;
        refreshResultDisplay();
        break;
    case instantUpdateBox:
        MultiStepOptions.instantUpdate = MultiStepOptions.instantUpdate ? 0 : 1;
        setOptionBox(instantUpdateBox, MultiStepOptions.instantUpdate);
        // Turned on, the shown step catches up with the one the window stands on.
        if (MultiStepOptions.instantUpdate) refreshResultDisplay();
        break;
    case stageStepField: takeTypedStageStepNumber(); break;
    case stageStepBackCommand: case stageStepOnCommand:
        stepStageSubStep(command == stageStepBackCommand ? 1 : 0);
        break;
    default: break;
    }
}

void closeStepBrowser(int16_t newCode) {
    if (multiStepViewWindow && newCode != 0)
        for (int16_t kept : keptForCommands)
            if (newCode == kept) return;
    if (multiStepViewWindow) {
        if (DisplayMode == displayDeformedShape && activeAttributeWindow == multiStepViewWindow) restoreUndeformedShape();
        closeWindowQuietly(multiStepViewWindow);
    }
    if (activeAttributeWindow == multiStepViewWindow) activeAttributeWindow = nullptr;
    multiStepViewWindow = nullptr;
    if (toolState[wordCurrentCommand] == multiStepViewCommand) {
        finishCommandExit();
        toolState[wordLastCommand] = multiStepViewCommand;
    }
}
