// The field and coupled families of the analysis options. The settings these dialogs
// edit outside the kept copy of the shared frame (the seepage settings, the square time
// option, the heat iterations, the reference temperature) are kept here as the dialog
// opens and put back by Cancel.
#include "analysis/options/field_analysis_options.h"

#include "analysis/options/analysis_help_dialogs.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/options/static_analysis_options.h"
#include "analysis/options/step_table_dialogs.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "platform/window_wrappers.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Runs the option dialogs of heat, seepage, fluid and coupled field-stress analyses, plain and
// staged. Each init function keeps the settings first, then sets the session defaults and fills
// the controls of the open template; the command handlers write most edits straight into the
// global settings, and Cancel puts the kept values back. The last step and the "Save one for
// every" choice wait in this file's own variables until O.K. has checked the range. Handlers pass
// an item down a chain, from the template's own controls to the shared ones, and the order matters
// because templates reuse item numbers.
constexpr int16_t maxFieldIterations = 10000;

// keepFieldOptions fills this by position, so its list must follow the order of these members. Two
// swapped members of the same type would still compile and Cancel would restore them crosswise.
struct KeptFieldOptions {
    uint8_t squareTime, initializeSteady, velocityHead;
    int16_t outputInterval, seepageIterations, heatIterations, criterion, axis, fluidFormulation;
    double referenceLevel, fluidWeight, tolerance, openHead, gravity, temperature;
};
KeptFieldOptions kept;
// Filled by showSessions and not by keepFieldOptions, so an init function has to call both before
// restoreFieldOptions can be used.
SequentialProcessing keptProcessing;
// The dialog's own state: "Save one for every" and the last step, counted from 0.
uint8_t saveEvery = 0;
// Keeps its number while the box is off, so that ticking the box again brings it back.
int16_t saveInterval = 1;
// Counts time steps in the plain dialogs and stages in the staged ones; the init function of the
// template decides which.
int16_t lastStep = 0;

// Has to run before anything else in an init function, since filling the controls can already
// change a setting: defaultReferenceLevel may replace an unset level, and Cancel should bring the
// unset one back.
void keepFieldOptions() {
    kept = {squareTimeOption, initializeBySteadyState, considerVelocityHead, outputStepInterval,
            seepageIterationLimit, heatIterationLimit, openHeadCriterion, verticalAxis,
            analysisSetup.fluidPressureDofMode,
            zeroHeadReferenceLevel,
            fluidUnitWeight, convergenceTolerance, openHeadIncrement, gravitationalAcceleration, referenceTemperature};
}

void restoreFieldOptions() {
    analysisSetup.sequentialProcessing = keptProcessing;
    squareTimeOption = kept.squareTime;
    initializeBySteadyState = kept.initializeSteady;
    considerVelocityHead = kept.velocityHead;
    outputStepInterval = kept.outputInterval;
    seepageIterationLimit = kept.seepageIterations;
    heatIterationLimit = kept.heatIterations;
    openHeadCriterion = kept.criterion;
    verticalAxis = kept.axis;
    // Goes through the same function as a click on the formulation radios instead of setting the
    // mode directly.
    setFluidFormulation(kept.fluidFormulation);
    zeroHeadReferenceLevel = kept.referenceLevel;
    fluidUnitWeight = kept.fluidWeight;
    convergenceTolerance = kept.tolerance;
    openHeadIncrement = kept.openHead;
    gravitationalAcceleration = kept.gravity;
    referenceTemperature = kept.temperature;
}

bool isEdit(uint16_t notification) { return notification == notifyEditChange; }

// A transient heat or seepage run, of its own or coupled, is processed in one session or
// in several, each later one continuing from a stored run's end chosen in "From"; the
// dialog opens on one session appending to the model's results.
// A staged field-stress run goes on from a stage's end, steady or not.
bool isStagedCouplingRun() { return analysisSettings.staged && coupledRun; }
// Two ways lead to sessions: a run that steps in time and can be continued, or a staged coupled
// run, which qualifies even with a steady field.
bool offersSessions(bool stepping) { return (stepping && isContinuableFieldRun()) || isStagedCouplingRun(); }

void showSessions(WindowRef dialog, bool offered) {
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // Kept before the defaults below overwrite the settings. Cancel relies on this copy.
    keptProcessing = q;
    q.continuation = 0;
    q.outputMode = outputAppend;
    // The number is a divisor when result files are counted, so it starts at 1 or more.
    if (q.stagesPerFile < 1) q.stagesPerFile = 1;
    setOptionCheck(dialog, fieldSingleSession, true);
    setOptionCheck(dialog, fieldMultipleSessions, false);
    // A plastic consolidation run always starts at its first step: its end record would
    // need the points' states.
    enableOption(dialog, fieldMultipleSessions, offered);
    showOutputMode(dialog);
    // Walks the four output items by number, from the append radio to the stages-per-file field,
    // which must stay next to each other.
    for (int16_t item = sequentialAppendOutput; item <= sequentialStagesPerFile; ++item)
        enableOption(dialog, item, offered);
    if (offered) {
        fillRestartPointList(dialog);
    } else if (WindowRef from = getDialogItem(dialog, fieldStartStep)) {
        // Without sessions the list is emptied first and gets "1" as its one entry, so the dialog
        // shows a run that starts at its first step.
        clearControlStrings(from);
        addControlString(from, "1");
        setControlSelection(from, 0);
    }
}

// Called for clicks and also by the staged dialogs when the end stage is cut short, which is why
// it sets the radios itself.
void chooseSessions(WindowRef dialog, bool multiple) {
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    q.continuation = multiple ? 1 : 0;
    // Going back to one session also resets the start to the first restart point. Choosing several
    // sessions leaves the start as it is until an entry is picked in "From".
    if (!multiple) {
        q.startStage = q.restartPoints[0];
        if (WindowRef from = getDialogItem(dialog, fieldStartStep)) setControlSelection(from, 0);
    }
    setOptionCheck(dialog, fieldSingleSession, !multiple);
    setOptionCheck(dialog, fieldMultipleSessions, multiple);
}

// The initial step, the factor, the square time option and "Save one for every".
void showStepSettings(WindowRef dialog, bool stepping, int16_t squareItem) {
    // One stored number feeds two controls: 5 ticks the box and shows 5, while 1 or less leaves
    // the box clear and shows 1.
    saveInterval = std::max<int16_t>(outputStepInterval, 1);
    saveEvery = outputStepInterval > 1;
    showOptionReal(dialog, fieldInitialStep, initialTimeStep);
    showOptionReal(dialog, fieldIncrementFactor, timeIncrementFactor);
    setOptionCheck(dialog, squareItem, squareTimeOption);
    setOptionCheck(dialog, fieldSaveEvery, saveEvery);
    showOptionInteger(dialog, fieldSaveInterval, saveInterval);
    // The interval can be typed only in a stepping run with the box ticked; toggleSaveEvery keeps
    // this up to date later.
    enableOption(dialog, fieldSaveInterval, stepping && saveEvery);
    // The square time option has different item numbers in the field and coupled templates, so its
    // number comes from the caller.
    for (int16_t item : {(int16_t)fieldInitialStep, (int16_t)fieldIncrementFactor, squareItem, (int16_t)fieldSaveEvery})
        enableOption(dialog, item, stepping);
}

// Runs that step in time show the processing stages; steady ones grey them.
void showTimeStepping(WindowRef dialog, bool stepping, int16_t squareItem) {
    // Clamped as a number of steps and then turned into an index: a stored count of 0 becomes 2
    // steps and last step 1, shown as 2.
    lastStep = (int16_t)(std::clamp<int32_t>(timeStepCount, 2, maxFieldTimeSteps) - 1);
    showSessions(dialog, offersSessions(stepping));
    showOptionInteger(dialog, fieldEndStep, lastStep + 1);
    showStepSettings(dialog, stepping, squareItem);
    // Follows showSessions, because a staged coupled run keeps its range controls open even when
    // its field is steady.
    for (int16_t item : {(int16_t)fieldSingleSession, (int16_t)fieldStartStep, (int16_t)fieldEndStep})
        enableOption(dialog, item, stepping || isStagedCouplingRun());
}

void showSeepageSettings(WindowRef dialog, int16_t reference, int16_t unitWeight, int16_t openHead, int16_t byElevation,
                         int16_t axisX, bool axisChoice) {
    // Must come before the level is shown, so that a model with nodes opens with a usable level
    // instead of an empty field.
    defaultReferenceLevel();
    // Without a node to start from the level is still unset: its field stays empty rather
    // than show the marker, which O.K. would refuse as no value a field takes.
    showOptionReal(dialog, reference, zeroHeadReferenceLevel < -1e28 ? noValueMarker : zeroHeadReferenceLevel);
    // An item number of 0 means that the caller shows the unit weight itself, as the coupled
    // dialog does.
    if (unitWeight) showOptionReal(dialog, unitWeight, fluidUnitWeight);
    showOptionReal(dialog, openHead, openHeadIncrement);
    setOptionCheck(dialog, byElevation, openHeadCriterion == 0);
    // The second criterion radio and the Y and Z axis radios are reached by adding to the first
    // item number, so each group needs consecutive numbers in the template.
    setOptionCheck(dialog, (int16_t)(byElevation + 1), openHeadCriterion == 1);
    for (int16_t a = 0; a < 3; ++a) {
        setOptionCheck(dialog, (int16_t)(axisX + a), verticalAxis == a);
        enableOption(dialog, (int16_t)(axisX + a), axisChoice);
    }
}

// "to": above the limit is a notice and the limit; the last step counts from 0.
void editEndStep(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, fieldEndStep, &value)) return;
    // The two ends are treated differently: a number above the limit is cut to it and goes on to
    // be stored, while one below 1 brings back the stored step.
    if (value > maxFieldTimeSteps) {
        showNoticeFormat("The number of time steps should be less than or equal to %d!", maxFieldTimeSteps);
        value = maxFieldTimeSteps;
        showOptionInteger(dialog, fieldEndStep, value);
    }
    if (value < 1) {
        showOptionInteger(dialog, fieldEndStep, lastStep + 1);
        return;
    }
    // The field counts from 1: a typed 20 becomes last step 19.
    lastStep = (int16_t)(value - 1);
}

void editSaveInterval(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, fieldSaveInterval, &value)) return;
    if (value < 0) {
        showNotice("The number of interval steps should be greater than 0!");
        showOptionInteger(dialog, fieldSaveInterval, saveInterval);
        return;
    }
    // A typed 0 is stored as it is; O.K. raises it to 1 when it sets the output interval.
    saveInterval = (int16_t)std::min<int32_t>(value, INT16_MAX);
}

void toggleSaveEvery(WindowRef dialog) {
    saveEvery = !saveEvery;
    setOptionCheck(dialog, fieldSaveEvery, saveEvery);
    // Greys the number instead of clearing it, so the interval survives a change of mind.
    enableOption(dialog, fieldSaveInterval, saveEvery);
}

// Negative is refused; above the limit the limit is stored.
void editFieldIterations(WindowRef dialog, int16_t item, int16_t* target) {
    int32_t value;
    if (!readOptionInteger(dialog, item, &value)) return;
    if (value < 0) {
        showNotice("The number of iterations should be greater than 0!");
        showOptionInteger(dialog, item, *target);
        return;
    }
    // A typed 20000 gives the notice, then 10000 is shown and stored. The cut also keeps the
    // number within 16 bits.
    if (value > maxFieldIterations) {
        showNoticeFormat("The number of iterations should be less than or equal to %d!", maxFieldIterations);
        value = maxFieldIterations;
        showOptionInteger(dialog, item, value);
    }
    *target = (int16_t)value;
}

// Writes the field tolerance alone. The coupled handler copies it to the structural settings
// afterwards.
void editTolerance(WindowRef dialog, int16_t item) {
    editBoundedReal(dialog, item, 0.0, 100.0, "The allowable convergence error should be between 0 and 100%!",
                    &convergenceTolerance);
}

void editAboveZero(WindowRef dialog, int16_t item, const char* notice, double* target) {
    double value;
    if (!readOptionReal(dialog, item, &value)) return;
    // A value that is not a number fails this test as well and ends up at the notice.
    if (value > 0.0) {
        *target = value;
        return;
    }
    showNotice(notice);
    showOptionReal(dialog, item, *target);
}

// Takes whatever number the field yields, without a range check; a reference level or a reference
// temperature can well lie below zero.
void editUnchecked(WindowRef dialog, int16_t item, double* target) {
    double value;
    if (readOptionReal(dialog, item, &value)) *target = value;
}

// Sets or clears each radio of the group in turn, so the group is right whichever one was marked
// before.
void chooseRadio(WindowRef dialog, std::initializer_list<int16_t> group, int16_t chosen) {
    for (int16_t item : group) setOptionCheck(dialog, item, item == chosen);
}

// O.K. of a run in time: the session's range is checked, then the dialog's last step and
// output interval go to the run. False keeps the dialog open. The coupled dialogs count a
// part-filled last result file, the field dialogs only full ones.
bool commitTimeSteps(bool roundUpFiles) {
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // In a continued session "From" gives the start; a single session begins at step 0 even if an
    // older start is still stored.
    int32_t start = q.continuation ? q.startStage : 0;
    // Tested before anything is written, so a refused O.K. leaves the run's settings untouched.
    if (!checkSessionRange(start, lastStep, roundUpFiles)) return false;
    q.startStage = (int16_t)start;
    q.endStage = lastStep;
    // Counts the steps from the very first one, not those of this session: a session from step 20
    // to 49, counted from 0, stores 50.
    timeStepCount = (int16_t)(lastStep + 1);
    // With the box clear each step is saved, whatever number the interval field still holds.
    outputStepInterval = saveEvery ? std::max<int16_t>(saveInterval, 1) : (int16_t)1;
    return true;
}

// Asks the open template and not the model, because the heat items exist only in this template and
// their numbers mean axis radios in the seepage ones.
bool isNonlinearHeatTemplate() { return getOpenAnalysisOptionsTemplate() == nonlinearTransientHeatOptions; }

void showFluidFormulation(WindowRef dialog) {
    // Mode 1 is the velocity-pressure formulation; any other value shows as penalty.
    setOptionCheck(dialog, fieldPenaltyFormulation, analysisSetup.fluidPressureDofMode != 1);
    setOptionCheck(dialog, fieldVelocityPressureFormulation, analysisSetup.fluidPressureDofMode == 1);
}

// The gravity field needs both conditions, a run in time and the velocity head, so this has to be
// called whenever the velocity head changes.
void enableGravity(WindowRef dialog, int16_t label, int16_t field, bool stepping) {
    bool on = stepping && considerVelocityHead;
    enableOption(dialog, label, on);
    enableOption(dialog, field, on);
}

// The seepage items both families carry, at their numbers in each template.
struct SeepageItemNumbers {
    // byElevation is the first of two radios and axisX the first of three. The others follow at
    // the next numbers and are not listed.
    int16_t openHead, initializeSteady, velocityHead, gravityLabel, gravity, byElevation, axisX;
};
const SeepageItemNumbers fieldSeepageItems{fieldOpenHeadIncrement, fieldInitializeSteady, fieldVelocityHead,
                                           fieldGravityLabel,      fieldGravity,          fieldByElevation,
                                           fieldAxisX};
const SeepageItemNumbers coupledSeepageItems{coupledOpenHeadIncrement, coupledInitializeSteady, coupledVelocityHead,
                                             coupledGravityLabel,      coupledGravity,          coupledByElevation,
                                             coupledAxisX};

// Flips the flag first and draws the box from it, so box and setting cannot drift apart.
void toggleOption(WindowRef dialog, int16_t item, uint8_t* flag) {
    *flag = !*flag;
    setOptionCheck(dialog, item, *flag);
}

// True when the item was one of the seepage items; the g field is open only in runs
// that step in time.
bool handleSeepageItem(WindowRef dialog, int16_t item, bool edit, bool stepping, const SeepageItemNumbers& ids) {
    // The numbers arrive in a structure and are not constants, so a chain of comparisons stands in
    // for a switch. A known item returns true even when its notification is ignored, which keeps
    // it from being passed on to other handlers.
    if (item == ids.openHead) {
        if (edit) editAboveZero(dialog, item, "The open head increment should be greater than 0!", &openHeadIncrement);
    } else if (item == ids.initializeSteady) {
        toggleOption(dialog, item, &initializeBySteadyState);
    } else if (item == ids.velocityHead) {
        toggleOption(dialog, item, &considerVelocityHead);
        // Opens or greys the gravity field at once, since it depends on the option just changed.
        enableGravity(dialog, ids.gravityLabel, ids.gravity, stepping);
    } else if (item == ids.gravity) {
        if (edit)
            editAboveZero(dialog, item, "The gravitational acceleration should be greater than 0!",
                          &gravitationalAcceleration);
    } else if (item == ids.byElevation || item == ids.byElevation + 1) {
        // The distance from the first radio is the setting itself: 0 for the first, 1 for the
        // second.
        openHeadCriterion = (int16_t)(item - ids.byElevation);
        chooseRadio(dialog, {ids.byElevation, (int16_t)(ids.byElevation + 1)}, item);
    } else if (item >= ids.axisX && item <= ids.axisX + 2) {
        // Gives 0, 1 or 2, the same index by which defaultReferenceLevel picks a node's
        // coordinate.
        verticalAxis = (int16_t)(item - ids.axisX);
        chooseRadio(dialog, {ids.axisX, (int16_t)(ids.axisX + 1), (int16_t)(ids.axisX + 2)}, item);
    } else {
        return false;
    }
    return true;
}

// The seepage settings, iteration controls and gravity shared by the plain and the staged
// seepage options; gravity counts only in transient runs.
void showSeepageControls(WindowRef dialog, int16_t gravityLabel, bool transient) {
    // The last argument opens the axis radios; the coupled dialog does so for volume seepage
    // alone.
    showSeepageSettings(dialog, fieldReferenceLevel, fieldUnitWeight, fieldOpenHeadIncrement, fieldByElevation,
                        fieldAxisX, true);
    showOptionInteger(dialog, fieldSeepageIterations, seepageIterationLimit);
    showOptionReal(dialog, fieldTolerance, convergenceTolerance);
    setOptionCheck(dialog, fieldInitializeSteady, initializeBySteadyState);
    setOptionCheck(dialog, fieldVelocityHead, considerVelocityHead);
    showOptionReal(dialog, fieldGravity, gravitationalAcceleration);
    // The caller passes the label because the plain and the staged template number it differently,
    // while the field has the same number in both.
    enableGravity(dialog, gravityLabel, fieldGravity, transient);
}

}  // namespace

void defaultReferenceLevel() {
    // A level below -1e28 means not set yet. A level already set is left alone, and without nodes
    // it stays unset, which also protects the read of the first node below.
    if (zeroHeadReferenceLevel >= -1e28 || modelTables.nodeCount == 0) return;
    // Takes the lowest node along the vertical axis: nodes at heights 3, -2 and 5 give a level of
    // -2.
    double lowest = modelTables.nodeTable[0]->coordinates[verticalAxis];
    for (int32_t i = 1; i < modelTables.nodeCount; ++i)
        lowest = std::min(lowest, modelTables.nodeTable[i]->coordinates[verticalAxis]);
    zeroHeadReferenceLevel = lowest;
}

void editTimeIncrementFactor(WindowRef dialog, int16_t item) {
    double value;
    if (!readOptionReal(dialog, item, &value)) return;
    // The bound is a little above zero, so a factor such as 1e-7 is refused although it is
    // positive. The stored factor is then shown again.
    if (value > 1e-6) {
        timeIncrementFactor = value;
        return;
    }
    showNotice("The time increment factor should be greater than 0!");
    showOptionReal(dialog, item, timeIncrementFactor);
}

void initFieldOptionsDialog(WindowRef dialog) {
    // Comes before the calls below, which already change settings such as the reference level and
    // the solver.
    keepFieldOptions();
    bool transient = analysisSettings.transient != 0;
    showTimeStepping(dialog, transient, fieldSquareTime);
    // At most one branch applies. A linear heat run matches none of them and shows the time
    // stepping controls alone.
    if (isSeepageKind()) {
        showSeepageControls(dialog, fieldGravityLabel, transient);
    } else if (isNonlinearHeatTemplate()) {
        showOptionInteger(dialog, fieldHeatIterations, heatIterationLimit);
        showOptionReal(dialog, fieldHeatTolerance, convergenceTolerance);
    } else if (isFluidAnalysis()) {
        // The fluid system is not symmetric: only the sparse solver takes it.
        analysisSetup.solverKind = solverSparse;
        for (int16_t item : {optionFrontal, optionSkyline, optionSparse}) setOptionCheck(dialog, item, item == optionSparse);
        enableOption(dialog, optionFrontal, false);
        // With the other two greyed, the sparse choice made above stands for as long as the dialog
        // is open.
        enableOption(dialog, optionSkyline, false);
        showFluidFormulation(dialog);
    }
}

namespace {

// The session and time-stepping items the field and coupled templates share; true when
// the item was one of them.
bool handleTimeSteppingItem(WindowRef dialog, int16_t item, uint16_t notification) {
    // Returns true for a known item even if this notification is of no interest, so the caller
    // stops there. Callers whose "to" field counts stages have to take that item out beforehand.
    bool edit = isEdit(notification);
    switch (item) {
    case fieldSingleSession:
    case fieldMultipleSessions: chooseSessions(dialog, item == fieldMultipleSessions); return true;
    case fieldStartStep:
        // Reacts to a new selection only; opening or closing the list sends other notifications.
        if (notification == notifySelectionChange) selectRestartPoint(dialog);
        return true;
    case sequentialAppendOutput:
    case sequentialNewFile:
    case sequentialMultipleFiles:
        // The distance from the append radio picks the output mode, so radios and modes need the
        // same order.
        analysisSetup.sequentialProcessing.outputMode = (int16_t)(outputAppend + item - sequentialAppendOutput);
        showOutputMode(dialog);
        return true;
    case sequentialStagesPerFile: if (edit) editStagesPerFile(dialog); return true;
    case fieldEndStep: if (edit) editEndStep(dialog); return true;
    case fieldIncrementFactor: if (edit) editTimeIncrementFactor(dialog, fieldIncrementFactor); return true;
    case fieldInitialStep: if (edit) editUnchecked(dialog, item, &initialTimeStep); return true;
    case fieldSaveEvery: toggleSaveEvery(dialog); return true;
    case fieldSaveInterval: if (edit) editSaveInterval(dialog); return true;
    default: return false;
    }
}

}  // namespace

int32_t handleFieldOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    bool edit = isEdit(notification);
    // Time stepping items are taken here first and do not reach the switch below.
    if (handleTimeSteppingItem(dialog, item, notification)) return 0;
    bool transient = analysisSettings.transient != 0;
    bool nonlinearHeat = isNonlinearHeatTemplate();
    switch (item) {
    // Reads as (steady or committed) ? 1 : 0. A steady run has no steps to check and closes at
    // once, while a transient one stays open if its range is refused.
    case itemOk: return !transient || commitTimeSteps(false) ? 1 : 0;
    // The settings go back before the shared handler deals with the Cancel.
    case itemCancel: restoreFieldOptions(); return handleSharedOptionsCommand(dialog, item, notification);
    case fieldReferenceLevel: if (edit) editUnchecked(dialog, item, &zeroHeadReferenceLevel); return 0;
    case fieldUnitWeight: if (edit) editUnchecked(dialog, item, &fluidUnitWeight); return 0;
    case fieldHeatIterations:
    case fieldHeatTolerance:
        // Leaves the switch instead of returning, so that in a seepage template the same number
        // gets to handleSeepageItem as an axis radio.
        if (!nonlinearHeat) break;   // the seepage templates' axis radios
        if (edit && item == fieldHeatIterations) editFieldIterations(dialog, item, &heatIterationLimit);
        else if (edit) editTolerance(dialog, item);
        return 0;
    case fieldSeepageIterations: if (edit) editFieldIterations(dialog, item, &seepageIterationLimit); return 0;
    case fieldTolerance: if (edit) editTolerance(dialog, item); return 0;
    case fieldSquareTime: toggleOption(dialog, item, &squareTimeOption); return 0;
    case fieldSquareTimeHelp: showAnalysisHelpDialog(helpSquareTime, dialog, true); return 0;
    case fieldPenaltyFormulation:
    case fieldVelocityPressureFormulation:
        // Outside fluid analysis the number may belong to another control, so it goes on to the
        // handlers below.
        if (!isFluidAnalysis()) break;
        setFluidFormulation(item == fieldVelocityPressureFormulation ? 1 : 0);
        showFluidFormulation(dialog);
        return 0;
    default: break;
    }
    // Tried after the switch and only for seepage, because its numbers overlap with items of the
    // heat templates.
    if (isSeepageKind() && handleSeepageItem(dialog, item, edit, transient, fieldSeepageItems)) return 0;
    return handleSharedOptionsCommand(dialog, item, notification);
}

// ---- staged heat and seepage runs ----

namespace {

bool isStagedSeepageTemplate() { return getOpenAnalysisOptionsTemplate() == sequentialTransientOptions; }

// The staged seepage template shows its g label apart from the number of time steps.
const SeepageItemNumbers stagedSeepageItems{fieldOpenHeadIncrement, fieldInitializeSteady, fieldVelocityHead,
                                            stagedGravityLabel,     fieldGravity,          fieldByElevation,
                                            fieldAxisX};

// "to" counts stages; stopping before the last stage leaves the rest to a later session.
void editStagedEndStage(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, fieldEndStep, &value)) return;
    if (value < 1) {
        showOptionInteger(dialog, fieldEndStep, lastStep + 1);
        return;
    }
    lastStep = (int16_t)std::min<int32_t>(value - 1, INT16_MAX);
    // With 5 stages, a typed 3 gives last stage 2, short of 4, so the dialog switches to several
    // sessions. A number beyond the last stage is kept here and cut to the last stage at O.K.
    if (lastStep < stageTables.stageCount - 1) chooseSessions(dialog, true);
}

// O.K.: the session's range is checked, then its stages take the constant time steps
// unless the per-stage tables are in use. The result files of the range, part-filled
// ones counted, join those already stored whatever the output mode. False keeps the
// dialog open.
bool confirmStagedFieldRun() {
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // A model without stages gives last stage 0 instead of -1.
    int32_t last = std::max<int32_t>(stageTables.stageCount - 1, 0);
    int32_t start = q.continuation ? q.startStage : 0;
    // The "to" field counts only in a continued session; a single session runs to the last stage.
    int32_t end = q.continuation ? std::min<int32_t>(lastStep, last) : last;
    // The first failing test supplies the notice. The order matters: stages per file must be known
    // to be positive before the last test divides by it. That test rounds up, so stages 0 to 9
    // with 4 to a file need (9 + 4) / 4 = 3 files; together with those stored, 97 pass and 98 do
    // not.
    const char* notice = nullptr;
    if (q.continuation && end < start)
        notice = "The ending stage number should be greater than or equal to the starting stage number!";
    else if (q.restartPointCount >= 99) notice = "The processing has been splitted into too many files!";
    else if (q.stagesPerFile <= 0) notice = "The number of stages in a file should be greater than 0!";
    else if (countStoredResultFiles() + (end - start + q.stagesPerFile) / q.stagesPerFile >= 98)
        notice = "Too many files for output data!";
    if (notice) {
        showNotice(notice);
        return false;
    }
    q.startStage = (int16_t)start;
    q.endStage = (int16_t)end;
    // Runs after the range is accepted, for the stages of this session alone.
    commitConstantTimeSteps(start, end);
    return true;
}

void initStagedSeepageControls(WindowRef dialog) {
    keepFieldOptions();
    bool transient = analysisSettings.transient != 0;
    // Every staged run can go on from a stage a stored run ended with.
    showSessions(dialog, true);
    // Here lastStep is a stage: 5 stages store 4 and show 5.
    lastStep = (int16_t)std::max<int32_t>(stageTables.stageCount - 1, 0);
    showOptionInteger(dialog, fieldEndStep, lastStep + 1);
    showSeepageControls(dialog, stagedGravityLabel, transient);
}

// A staged transient heat run opens the transient heat templates: "to" counts stages
// there, and the initial step, factor and output interval are the constant settings
// each stage of the session takes at O.K.
bool isStagedHeatTemplate() {
    // The template number is enough here, since only the staged entry points below ask this; the
    // plain heat dialogs use the same templates through handleFieldOptionsCommand.
    uint16_t number = getOpenAnalysisOptionsTemplate();
    return number == transientHeatOptions || number == nonlinearTransientHeatOptions;
}

void initStagedHeatControls(WindowRef dialog) {
    keepFieldOptions();
    showSessions(dialog, true);
    // Set after showSessions and before the field is filled, so "to" opens on the last stage.
    lastStep = (int16_t)std::max<int32_t>(stageTables.stageCount - 1, 0);
    showOptionInteger(dialog, fieldEndStep, lastStep + 1);
    // The step controls are opened without asking, because this template is used for transient
    // runs.
    showStepSettings(dialog, true, fieldSquareTime);
    if (isNonlinearHeatTemplate()) {
        showOptionInteger(dialog, fieldHeatIterations, heatIterationLimit);
        showOptionReal(dialog, fieldHeatTolerance, convergenceTolerance);
    }
}

// "Save one for every" is the output interval only once the session passes its checks.
bool confirmStagedHeatRun() {
    // This local copy hides the file's kept structure of the same name and has nothing to do with
    // Cancel.
    int16_t kept = outputStepInterval;
    // Has to be in place before the call below, which hands the constant settings to the stages. A
    // refused O.K. puts the old interval back, so the dialog can go on or be cancelled.
    outputStepInterval = saveEvery ? std::max<int16_t>(saveInterval, 1) : (int16_t)1;
    if (confirmStagedFieldRun()) return true;
    outputStepInterval = kept;
    return false;
}

int32_t handleStagedHeatCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    bool edit = isEdit(notification);
    switch (item) {
    case itemOk: return confirmStagedHeatRun() ? 1 : 0;
    case itemCancel: restoreFieldOptions(); return handleSharedOptionsCommand(dialog, item, notification);
    // Must be caught before handleTimeSteppingItem, which would read the number as time steps and
    // apply their limit.
    case fieldEndStep: if (edit) editStagedEndStage(dialog); return 0;
    case fieldSquareTime: toggleOption(dialog, item, &squareTimeOption); return 0;
    case fieldSquareTimeHelp: showAnalysisHelpDialog(helpSquareTime, dialog, true); return 0;
    case fieldHeatIterations:
    case fieldHeatTolerance:
        // Without the nonlinear template these numbers are not heat items, so they go on to the
        // shared handlers.
        if (!isNonlinearHeatTemplate()) break;
        if (edit && item == fieldHeatIterations) editFieldIterations(dialog, item, &heatIterationLimit);
        else if (edit) editTolerance(dialog, item);
        return 0;
    default: break;
    }
    if (handleTimeSteppingItem(dialog, item, notification)) return 0;
    return handleSharedOptionsCommand(dialog, item, notification);
}

}  // namespace

void initStagedFieldOptionsDialog(WindowRef dialog) {
    if (isStagedSeepageTemplate()) initStagedSeepageControls(dialog);
    else if (isStagedHeatTemplate()) initStagedHeatControls(dialog);
    // Runs for each staged template, after the seepage or heat controls have been filled.
    initStagedStepControls(dialog);
}

int32_t handleStagedFieldOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    // Heat and seepage templates have their own handling; any other staged template goes whole to
    // handleStagedStepCommand.
    if (isStagedHeatTemplate()) return handleStagedHeatCommand(dialog, item, notification);
    if (!isStagedSeepageTemplate()) return handleStagedStepCommand(dialog, item, notification);
    bool edit = isEdit(notification);
    switch (item) {
    case itemOk: return confirmStagedFieldRun() ? 1 : 0;
    // The seepage settings are restored here, and the staged step handler then finishes the
    // Cancel.
    case itemCancel: restoreFieldOptions(); return handleStagedStepCommand(dialog, item, notification);
    case fieldEndStep: if (edit) editStagedEndStage(dialog); return 0;
    // The time steps: the choice of per-stage tables and the constant settings.
    case stagedIncrementFactorItem:
    case editTimeStepItem:
    case variableTimeStepItem:
    case constantTimeStepItem:
    case stagedStepCountItem:
    case stagedInitialStepItem:
    case stagedOutputIntervalItem:
    case stagedSquareTimeItem:
    // The whole group of step items goes to the handler that owns them, ahead of the time stepping
    // handler tried further down.
    case stagedSquareTimeHelpItem: return handleStagedStepCommand(dialog, item, notification);
    case fieldReferenceLevel: if (edit) editUnchecked(dialog, item, &zeroHeadReferenceLevel); return 0;
    case fieldUnitWeight: if (edit) editUnchecked(dialog, item, &fluidUnitWeight); return 0;
    case fieldSeepageIterations: if (edit) editFieldIterations(dialog, item, &seepageIterationLimit); return 0;
    case fieldTolerance: if (edit) editTolerance(dialog, item); return 0;
    default: break;
    }
    // Reached after "to" has been taken above as a stage number, so only the other session and
    // output items are left for it.
    if (handleTimeSteppingItem(dialog, item, notification)) return 0;
    if (handleSeepageItem(dialog, item, edit, analysisSettings.transient != 0, stagedSeepageItems)) return 0;
    return handleSharedOptionsCommand(dialog, item, notification);
}

// ---- coupled field-stress runs and consolidation ----

namespace {

bool isSeepageCoupling() { return isGeotechnicalConsolidation() || isSeepageFieldKind(); }
bool isSteppedCoupling() { return isTransientFieldAnalysis() || isGeotechnicalConsolidation(); }
// Both the init function and the edit go through this pointer, so the number shown and the number
// changed are the same one.
int16_t* fieldIterationTarget() { return isSeepageFieldKind() ? &seepageIterationLimit : &heatIterationLimit; }

void showStiffnessUpdate(WindowRef dialog) {
    // The codes do not follow the order of the radios: 1 is constant, 3 is per step and 2 per
    // iteration. Each radio is therefore compared by its own code.
    int16_t update = analysisSettings.stiffnessUpdate;
    setOptionCheck(dialog, coupledConstantStiffness, update == 1);
    setOptionCheck(dialog, coupledStepStiffness, update == 3);
    setOptionCheck(dialog, coupledIterationStiffness, update == 2);
}

// ---- the staged seepage-stress template ----

bool isStagedCouplingTemplate() { return getOpenAnalysisOptionsTemplate() == stagedSeepageStressOptions; }

// The heat-stress template serves staged models too: "to" counts stages there, and each
// stage of the session takes the constant time steps at O.K.
bool isStagedHeatCouplingTemplate() {
    // The template alone does not tell, since plain heat-stress runs use it too; the staged flag
    // decides.
    return getOpenAnalysisOptionsTemplate() == heatStressOptions && analysisSettings.staged;
}

// The per-stage tables replace the constant step controls while they are in use; a
// steady field takes no time steps and shows neither.
void showVariableTimeStepControls(WindowRef dialog) {
    // True for a steady field as well, so the constant step controls disappear both when the
    // tables replace them and when there are no time steps at all.
    bool variable = isVariableStepProcessing() || !isSteppedCoupling();
    for (int16_t item : {(int16_t)fieldInitialStep, (int16_t)coupledStepCount, (int16_t)fieldIncrementFactor,
                         (int16_t)coupledCouplingInterval, (int16_t)coupledCouplingIntervalHelp,
                         (int16_t)coupledStepCountLabel, (int16_t)coupledInitialStepLabel,
                         (int16_t)coupledIncrementFactorLabel, (int16_t)coupledCouplingIntervalLabel,
                         (int16_t)coupledSquareTime, (int16_t)coupledSquareTimeHelp}) {
        if (variable) hideDialogItem(dialog, item);
        else showDialogItem(dialog, item);
    }
}

void showStagedTimeSteps(WindowRef dialog) {
    bool variable = isVariableStepProcessing(), stepping = isSteppedCoupling();
    setOptionCheck(dialog, coupledVariableSteps, variable);
    setOptionCheck(dialog, coupledConstantSteps, !variable);
    // The button for the tables works only when the run steps in time and the tables are in use.
    enableOption(dialog, coupledEditSteps, stepping && variable);
    for (int16_t item : {(int16_t)coupledVariableSteps, (int16_t)coupledConstantSteps, (int16_t)coupledSquareTime,
                         (int16_t)coupledSquareTimeHelp})
        enableOption(dialog, item, stepping);
    // The loop above greys controls and this call hides or shows them, so the square time items,
    // which are in both lists, get their final state here.
    showVariableTimeStepControls(dialog);
}

void initStagedCouplingControls(WindowRef dialog) {
    // "to" counts stages here, not time steps.
    lastStep = (int16_t)std::max<int32_t>(stageTables.stageCount - 1, 0);
    showOptionInteger(dialog, fieldEndStep, lastStep + 1);
    // In this template the count is the number of time steps in each stage, apart from "to", which
    // counts stages.
    timeStepCount = (int16_t)std::clamp<int32_t>(timeStepCount, 2, 10000);
    showOptionInteger(dialog, coupledStepCount, timeStepCount);
    showOptionInteger(dialog, coupledCouplingInterval, std::max<int16_t>(outputStepInterval, 1));
    showStagedTimeSteps(dialog);
}

void editStagedTimeSteps(WindowRef dialog) {
    // Switched on before the tables are filled and shown, so a click on "Edit" and the choice of
    // variable steps have the same effect.
    setVariableStepProcessing(true);
    fillVariableStepTables();
    // The dialog is out of sight while the table is up and returns when the table call ends; the
    // redraw then shows the tables as the active choice.
    hideWindow(dialog);
    showStageTimeStepTable();
    showWindow(dialog, showNormal);
    showStagedTimeSteps(dialog);
}

// O.K.: the stages of the run get their time steps, from the per-stage tables or the
// constant settings.
bool commitStagedTimeSteps() {
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    int32_t last = std::max<int32_t>(stageTables.stageCount - 1, 0);
    // Only a continued session heeds "From" and "to"; otherwise all stages are run.
    int32_t start = q.continuation ? q.startStage : 0, end = q.continuation ? std::min<int32_t>(lastStep, last) : last;
    // The last argument makes a part-filled last result file count as a file.
    if (!checkSessionRange(start, end, true)) return false;
    q.startStage = (int16_t)start;
    q.endStage = (int16_t)end;
    // Stages with their own tables keep them. Otherwise only the stages of this session are
    // written: a session from stage 3 to 5 leaves 0 to 2 as they were. The second bound of the
    // loop matters for a model without stages, where end is 0 but there is no stage to read.
    if (!isVariableStepProcessing())
        for (int32_t k = start; k <= end && k < stageTables.stageCount; ++k) {
            Stage* stage = stageTables.stageTable[k];
            setStageStepCount(stage, timeStepCount);
            // Raised to 1 at this point, because the interval field accepts 0 while it is being
            // edited.
            stage->outputInterval = std::max<int16_t>(outputStepInterval, 1);
            stage->initialTimeStep = initialTimeStep;
            stage->timeStepFactor = timeIncrementFactor;
        }
    return true;
}

void initStagedHeatCouplingControls(WindowRef dialog) {
    // showTimeStepping has just set lastStep from the number of time steps, so it is replaced here
    // by the last stage.
    lastStep = (int16_t)std::max<int32_t>(stageTables.stageCount - 1, 0);
    showOptionInteger(dialog, fieldEndStep, lastStep + 1);
    timeStepCount = (int16_t)std::clamp<int32_t>(timeStepCount, 2, 10000);
}

// "Save one for every" is the stages' output interval only once the session passes its checks.
bool confirmStagedHeatCoupling() {
    int16_t kept = outputStepInterval;
    // commitStagedTimeSteps copies the interval into the stages, so it must be set first; if the
    // range is refused, the old one returns.
    outputStepInterval = saveEvery ? std::max<int16_t>(saveInterval, 1) : (int16_t)1;
    if (commitStagedTimeSteps()) return true;
    outputStepInterval = kept;
    return false;
}

// Returns true when the item belongs to the staged template's own controls.
bool handleStagedCouplingItem(WindowRef dialog, int16_t item, uint16_t notification, int32_t* result) {
    bool edit = isEdit(notification);
    int32_t value;
    *result = 0;
    switch (item) {
    // The one item that can set the result to 1. The return value tells the caller that the item
    // was handled, and the result tells it what to answer.
    case itemOk: *result = commitStagedTimeSteps() ? 1 : 0; return true;
    case fieldEndStep:
        if (!edit || !readOptionInteger(dialog, item, &value)) return true;
        if (value < 1) {
            showOptionInteger(dialog, item, lastStep + 1);
            return true;
        }
        lastStep = (int16_t)std::min<int32_t>(value - 1, INT16_MAX);
        // An end before the last stage means that more sessions will follow, so several sessions
        // are chosen at once.
        if (lastStep < stageTables.stageCount - 1) chooseSessions(dialog, true);
        return true;
    case coupledStepCount:
        // Cut to what 16 bits can hold and stored without a notice, so that a half-typed number
        // does not interrupt the user.
        if (edit && readOptionInteger(dialog, item, &value)) timeStepCount = (int16_t)std::clamp<int32_t>(value, 0, INT16_MAX);
        return true;
    case coupledCouplingInterval:
        if (edit && readOptionInteger(dialog, item, &value))
            outputStepInterval = (int16_t)std::clamp<int32_t>(value, 0, INT16_MAX);
        return true;
    case coupledCouplingIntervalHelp: showAnalysisHelpDialog(helpCouplingInterval, dialog, true); return true;
    case coupledVariableSteps:
    // Choosing variable steps opens the table right away, just as the edit button does.
    case coupledEditSteps: editStagedTimeSteps(dialog); return true;
    case coupledConstantSteps:
        // Stored before the redraw, which reads it to bring the constant step controls back.
        setVariableStepProcessing(false);
        showStagedTimeSteps(dialog);
        return true;
    default: return false;
    }
}

}  // namespace

void initCoupledOptionsDialog(WindowRef dialog) {
    keepFieldOptions();
    const AnalysisSettings& s = analysisSettings;
    // A coupled run saves what it has left in one portion unless told otherwise.
    analysisSetup.sequentialProcessing.stagesPerFile = (int16_t)std::min<int32_t>(countRemainingSteps(), INT16_MAX);
    // Iterations, increments, stiffness update and failure factor matter only to a nonlinear
    // structure and are greyed otherwise.
    bool structuralNonlinear = s.materialNonlinear || s.geometricNonlinear;
    showOptionInteger(dialog, coupledStructuralIterations, s.iterationsPerStep);
    showOptionInteger(dialog, coupledIncrements, s.loadIncrementCount);
    showStiffnessUpdate(dialog);
    setOptionCheck(dialog, coupledFailureFactor, s.failureFactorAnalysis);
    for (int16_t item : {coupledStructuralIterations, coupledIncrements, coupledConstantStiffness, coupledStepStiffness,
                         coupledIterationStiffness, coupledFailureFactor})
        enableOption(dialog, item, structuralNonlinear);
    bool seepage = isSeepageCoupling();
    bool fieldIterations = isSeepageFieldKind() || isNonlinearHeat();
    showOptionInteger(dialog, coupledFieldIterations, *fieldIterationTarget());
    enableOption(dialog, coupledFieldIterations, fieldIterations);
    enableOption(dialog, coupledFieldIterationsLabel, fieldIterations);
    showOptionReal(dialog, coupledTolerance, convergenceTolerance);
    // Open as soon as either side iterates, since the field and the structure share the limit.
    enableOption(dialog, coupledTolerance, structuralNonlinear || fieldIterations);
    bool stepping = isSteppedCoupling();
    // Treats "to" as time steps at first; the staged init functions at the end replace it with
    // stages.
    showTimeStepping(dialog, stepping, coupledSquareTime);
    if (seepage) {
        // The 0 tells it to leave out the unit weight, which this dialog takes from
        // unitWeightOfFluid below.
        showSeepageSettings(dialog, coupledReference, 0, coupledOpenHeadIncrement, coupledByElevation, coupledAxisX,
                            s.fieldKind == elementVolumeSeepage);
        showOptionReal(dialog, coupledUnitWeight, unitWeightOfFluid);
        setOptionCheck(dialog, coupledInitializeSteady, initializeBySteadyState);
        setOptionCheck(dialog, coupledVelocityHead, considerVelocityHead);
        showOptionReal(dialog, coupledGravity, gravitationalAcceleration);
        enableGravity(dialog, coupledGravityLabel, coupledGravity, stepping);
        setOptionCheck(dialog, coupledEffectiveStress, s.effectiveStressAnalysis);
    } else {
        // The same item shows the zero head level in seepage runs and the reference temperature in
        // heat runs; the edit makes the same distinction.
        showOptionReal(dialog, coupledReference, referenceTemperature);
    }
    // Has to stay last: it overwrites the last step and the time step count that showTimeStepping
    // prepared.
    if (isStagedCouplingTemplate()) initStagedCouplingControls(dialog);
    else if (isStagedHeatCouplingTemplate()) initStagedHeatCouplingControls(dialog);
}

int32_t handleCoupledOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    AnalysisSettings& s = analysisSettings;
    bool edit = isEdit(notification);
    int32_t staged;
    // The staged template gets the first pick of each item, O.K. included. Its handler sets the
    // answer before returning, so staged has a value whenever it is read here.
    if (isStagedCouplingTemplate() && handleStagedCouplingItem(dialog, item, notification, &staged)) return staged;
    if (isStagedHeatCouplingTemplate() && item == itemOk) return confirmStagedHeatCoupling() ? 1 : 0;
    // Taken before handleTimeSteppingItem, because "to" is a stage number in this template.
    if (isStagedHeatCouplingTemplate() && item == fieldEndStep) {
        if (edit) editStagedEndStage(dialog);
        return 0;
    }
    if (handleTimeSteppingItem(dialog, item, notification)) return 0;
    switch (item) {
    // A steady coupled run closes without a range check. One in time counts a part-filled result
    // file too, unlike the plain field dialogs.
    case itemOk: return !isSteppedCoupling() || commitTimeSteps(true) ? 1 : 0;
    case itemCancel: restoreFieldOptions(); return handleSharedOptionsCommand(dialog, item, notification);
    case coupledTolerance:
        // One limit serves the field and the structural iterations.
        if (edit) {
            editTolerance(dialog, item);
            s.convergenceTolerance = convergenceTolerance;
        }
        return 0;
    case coupledFieldIterations: if (edit) editFieldIterations(dialog, item, fieldIterationTarget()); return 0;
    case coupledStructuralIterations: if (edit) editIterationCount(dialog, item, &s.iterationsPerStep); return 0;
    case coupledIncrements: if (edit) editLoadIncrementCount(dialog, item, 0); return 0;
    case coupledConstantStiffness: s.stiffnessUpdate = 1; showStiffnessUpdate(dialog); return 0;
    case coupledStepStiffness: s.stiffnessUpdate = 3; showStiffnessUpdate(dialog); return 0;
    case coupledIterationStiffness: s.stiffnessUpdate = 2; showStiffnessUpdate(dialog); return 0;
    case coupledReference:
        // Picks the variable by the kind of run, matching what the init function showed in the
        // field.
        if (edit) editUnchecked(dialog, item, isSeepageCoupling() ? &zeroHeadReferenceLevel : &referenceTemperature);
        return 0;
    case coupledUnitWeight: {
        double value;
        if (!edit || !readOptionReal(dialog, item, &value)) return 0;
        // Zero is accepted and a negative weight is not; the notice is followed by the stored
        // weight.
        if (value < 0.0) {
            showNotice("Invalid value of unit weight of fluid.");
            showOptionReal(dialog, item, unitWeightOfFluid);
            return 0;
        }
        // The structural pass and the seepage pass read the same weight.
        unitWeightOfFluid = fluidUnitWeight = value;
        return 0;
    }
    case coupledEffectiveStress: toggleOption(dialog, item, &s.effectiveStressAnalysis); return 0;
    case coupledFailureFactor: toggleOption(dialog, item, &s.failureFactorAnalysis); return 0;
    case coupledSquareTime: toggleOption(dialog, item, &squareTimeOption); return 0;
    case coupledSquareTimeHelp: showAnalysisHelpDialog(helpSquareTime, dialog, true); return 0;
    default: break;
    }
    // Comes after the switch, so items named there take precedence; what neither knows goes to the
    // shared options.
    if (isSeepageCoupling() && handleSeepageItem(dialog, item, edit, isSteppedCoupling(), coupledSeepageItems))
        return 0;
    return handleSharedOptionsCommand(dialog, item, notification);
}
