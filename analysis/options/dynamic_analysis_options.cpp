// The dynamic family of the analysis options. The dialog works on dynamicSettings,
// read from the model as it opens; O.K. stores them back into the model (the run
// reads them from there), Cancel reads the model's copy again.
#include "analysis/options/dynamic_analysis_options.h"

#include "attributes/windows/series_dialogs.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/static_analysis_options.h"
#include "model/analysis_kind.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// Fills the dynamic options dialog, takes in its edits and checks the run's range before O.K.
// hands it on. initDynamicOptionsDialog loads the settings, copies what Cancel and the
// continuation checks need into opening and keptProcessing, corrects choices that do not fit the
// model, and then fills the controls. handleDynamicOptionsCommand writes edits straight into the
// shared settings, and the show functions redraw from them, so a setting has to change before its
// controls are drawn. Steps count from 0 in the settings and from 1 in the dialog.
constexpr int16_t minTimeSteps = 2, maxTimeSteps = 10000;

// Snapshot taken while the dialog opens. It has two uses: confirmContinuedSettings compares the
// edited settings with it, and restoreOpeningSettings takes the three integration parameters back
// from it.
struct OpeningState {
    // Upper limit for the number of modes. At 0 the limit is off, and editModes then checks only
    // that the number is positive.
    int32_t equations = 0;
    int16_t modeCount = 0, integrationMethod = 0, solutionMethod = 0;
    bool motions = false;   // prescribed motions or dashpots: no mode superposition
    // These stand for newmarkAlpha, newmarkDelta and wilsonTheta, which are variables of their own
    // beside dynamicSettings and so need their own copy for Cancel.
    double alpha = 0.25, delta = 0.5, theta = 1.4;
};
OpeningState opening;

DynamicAnalysisSettings& dyn() { return dynamicSettings; }

// An item that the dialog does not have is skipped, so callers can pass item numbers without
// asking first.
void showItem(WindowRef dialog, int16_t item, bool on) {
    if (WindowRef control = getDialogItem(dialog, item)) showWindow(control, on ? showNormal : showHide);
}
void showItems(WindowRef dialog, std::initializer_list<int16_t> items, bool on) {
    for (int16_t item : items) showItem(dialog, item, on);
}
// Both ends are included and the numbers between them count too: 44 to 46 covers the parameter
// headline, the first label and the first field.
void showItemRange(WindowRef dialog, int16_t first, int16_t last, bool on) {
    for (int16_t item = first; item <= last; ++item) showItem(dialog, item, on);
}
void setText(WindowRef dialog, int16_t item, const char* text) {
    if (WindowRef control = getDialogItem(dialog, item)) setItemWindowText(control, text);
}

// The radios are drawn from the stored method and not from the click. Calling this after a refused
// choice therefore moves the mark back to the method still in force.
void showSolutionMethod(WindowRef dialog) {
    setOptionCheck(dialog, dynamicDirect, dyn().solutionMethod == solveByDirectIntegration);
    setOptionCheck(dialog, dynamicSuperposition, dyn().solutionMethod == solveByModeSuperposition);
    setOptionCheck(dialog, dynamicModal, dyn().solutionMethod == solveModalAnalysis);
}

void showIntegrationMethod(WindowRef dialog) {
    int16_t method = dyn().integrationMethod;
    setOptionCheck(dialog, dynamicCentralDifference, method == integrateCentralDifference);
    setOptionCheck(dialog, dynamicNewmark, method == integrateNewmark);
    setOptionCheck(dialog, dynamicWilson, method == integrateWilsonTheta);
}

// The parameter fields of the integration method; none in modal analysis.
void showIntegrationParameters(WindowRef dialog) {
    bool stepping = dyn().solutionMethod != solveModalAnalysis;
    int16_t method = dyn().integrationMethod;
    // Central difference leaves both flags false, as modal analysis does, so the whole parameter
    // block is hidden for it.
    bool newmark = stepping && method == integrateNewmark, wilson = stepping && method == integrateWilsonTheta;
    showItemRange(dialog, dynamicParameterHeadline, dynamicFirstParameter, newmark || wilson);
    // The second pair is handled apart from the range above because Wilson's method has one
    // parameter and Newmark's has two.
    showItems(dialog, {dynamicSecondParameterLabel, dynamicSecondParameter}, newmark);
    // Both methods use the same controls, so headline, labels and values are written anew at each
    // change of method. Otherwise the field would go on showing alpha under the name of theta.
    if (newmark) {
        setText(dialog, dynamicParameterHeadline, "Newmark Parameters");
        setText(dialog, dynamicFirstParameterLabel, "Alpha");
        setText(dialog, dynamicSecondParameterLabel, "Delta");
        showOptionReal(dialog, dynamicFirstParameter, newmarkAlpha);
        showOptionReal(dialog, dynamicSecondParameter, newmarkDelta);
    } else if (wilson) {
        setText(dialog, dynamicParameterHeadline, "Wilson Theta Parameter");
        setText(dialog, dynamicFirstParameterLabel, "Theta");
        showOptionReal(dialog, dynamicFirstParameter, wilsonTheta);
    }
}

// Processing-stage, time-stepping and damping controls, shown for the stepping methods.
void showSteppingControls(WindowRef dialog, bool on) {
    showItems(dialog, {dynamicStagesGroup, dynamicEndStep, dynamicStartStep, 49, 50, dynamicTimeStep, 18, 19,
                       dynamicSingleSession, dynamicMultipleSessions}, on);
    // The range from 32 to 48 takes in the fields of all damping choices and both integration
    // parameters, more than should stay visible. showIntegrationParameters below narrows the
    // parameter block, and callers must run showDampingControls afterwards to hide the damping
    // fields that are not chosen.
    showItemRange(dialog, dynamicRayleigh, dynamicSecondParameter, on);
    showItem(dialog, dynamicDampingGroup, on);
    if (on) showIntegrationParameters(dialog);
}

void showModesField(WindowRef dialog) {
    bool modeBased = dyn().solutionMethod != solveByDirectIntegration;
    // A nonlinear run uses this field for its number of incremental steps, so it stays visible
    // there even with direct integration, which has no modes to count.
    showItems(dialog, {dynamicModesLabel, dynamicModes}, isNonlinearDynamic() || modeBased);
}

void enableIntegrationChoice(WindowRef dialog, bool on) {
    // Sets all three alike first. The nonlinear exception has to follow, since the loop would open
    // central difference again.
    for (int16_t item : {dynamicCentralDifference, dynamicNewmark, dynamicWilson}) enableOption(dialog, item, on);
    // A nonlinear run has no explicit path.
    if (isNonlinearDynamic()) enableOption(dialog, dynamicCentralDifference, false);
}

// Alpha and theta divide the step constants: only positive values are taken.
void editIntegrationParameter(WindowRef dialog, int16_t item, double* target) {
    double value;
    if (!readOptionReal(dialog, item, &value)) return;
    // Written as a negated comparison so that a value that is not a number is refused too. The
    // field then goes back to the value still stored.
    if (!(value > 0.0)) {
        showNotice("The integration parameter should be greater than 0!");
        showOptionReal(dialog, item, *target);
        return;
    }
    *target = value;
}

void editModes(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, dynamicModes, &value)) return;
    // Too many modes are cut to the limit, not refused: with 12 equations, a typed 20 gives the
    // notice, then 12 is stored and shown. Zero or a negative number leaves the stored count as it
    // was.
    if (opening.equations > 0 && value > opening.equations) {
        showNoticeFormat("The number of dynamic modes should be less than or equal to free d.o.f.: %d!", opening.equations);
        dyn().modeCount = (int16_t)std::min<int32_t>(opening.equations, INT16_MAX);
        showOptionInteger(dialog, dynamicModes, dyn().modeCount);
    } else if (value <= 0) {
        showNotice("The number of dynamic modes should be greater than 0!");
        showOptionInteger(dialog, dynamicModes, dyn().modeCount);
    } else {
        dyn().modeCount = (int16_t)std::min<int32_t>(value, INT16_MAX);
    }
}

// "to": the last step of the run, counted from 1.
void editEndStep(WindowRef dialog) {
    int32_t value;
    if (!readOptionInteger(dialog, dynamicEndStep, &value)) return;
    // The upper bound keeps the number within the 16 bits of lastStep. A number out of range
    // brings the stored step back without a notice.
    if (value < 1 || value > INT16_MAX) {
        showOptionInteger(dialog, dynamicEndStep, dyn().lastStep + 1);
        return;
    }
    // The dialog counts from 1 and the run from 0: a typed 50 is stored as 49.
    dyn().lastStep = (int16_t)(value - 1);
}

void chooseSolutionMethod(WindowRef dialog, int16_t method) {
    // Refused before anything is stored. The redraw is needed because the click may already have
    // moved the mark to the refused radio.
    if (method == solveByModeSuperposition && opening.motions) {
        showNotice("Mode superposition cannot be applied to the case with dynamic motions!");
        showSolutionMethod(dialog);
        return;
    }
    // Stored before the calls below, which all read the method from the settings. The damping
    // choice is settled next to last, because showDampingControls draws from it and must also hide
    // what showSteppingControls opened too widely.
    dyn().solutionMethod = method;
    showSolutionMethod(dialog);
    bool stepping = method != solveModalAnalysis;
    enableIntegrationChoice(dialog, stepping);
    showSteppingControls(dialog, stepping);
    showModesField(dialog);
    keepModeDampingChoice(dialog);
    showDampingControls(dialog);
}

void toggleDamping(WindowRef dialog, int16_t option) {
    // A click on the chosen box clears it and leaves the run without damping; a click on another
    // box replaces the choice. The kept choice follows, so that a later change to a mode-based
    // method brings back this choice and not an older one.
    dyn().dampingOption = dyn().dampingOption == option ? (int16_t)dampingNone : option;
    dyn().keptDampingOption = dyn().dampingOption;
    showDampingControls(dialog);
}

// The sessions and output files of the run share the processing settings of the
// sequential runs; a run continues from the end point of a stored run chosen in "From".
constexpr int32_t outputFileLimit = 97;
// The session settings as they were before initDynamicOptionsDialog set its defaults. Cancel
// writes them back whole.
SequentialProcessing keptProcessing;

void showSessionsAndFiles(WindowRef dialog) {
    setOptionCheck(dialog, dynamicSingleSession, !analysisSetup.sequentialProcessing.continuation);
    setOptionCheck(dialog, dynamicMultipleSessions, analysisSetup.sequentialProcessing.continuation);
    showOutputMode(dialog);
}

// A continued run must step the stored run's modes by its method: a change asks
// whether to start again from step 1. False keeps the dialog open.
bool confirmContinuedSettings(int32_t* start) {
    const DynamicAnalysisSettings& d = dyn();
    const char* question = nullptr;
    // The number of modes matters only where modes are used, so direct integration skips this
    // test. opening holds the values as loaded, before the dialog corrected them. One question is
    // asked at most, for the first difference found.
    if (d.modeCount != opening.modeCount && d.solutionMethod != solveByDirectIntegration)
        question = "Incompatible number of dynamic modes.  Processing should start from step 1.";
    else if (d.integrationMethod != opening.integrationMethod)
        question = "Incompatible integration method.  Processing should start from step 1.";
    else if (d.solutionMethod != opening.solutionMethod)
        question = "Incompatible analysis method.  Processing should start from step 1.";
    if (!question) return true;
    if (!askYesNo(question)) return false;
    *start = 0;
    // Reached with matching settings unchanged, or after Yes with the start set to step 0, so the
    // caller has to go on with the start it gets back.
    return true;
}

// The checks of O.K. on the steps and their files; true when they pass.
bool confirmSessionsAndFiles() {
    DynamicAnalysisSettings& d = dyn();
    const SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // A single session starts at step 0 whatever start stage is still stored.
    int32_t start = q.continuation ? q.startStage : 0;
    if (q.continuation && d.lastStep < start) {
        showNotice("The ending stage number should be greater than or equal to the starting stage number!");
        return false;
    }
    if (q.restartPointCount >= 99) {
        showNotice("The processing has been splitted into too many files!");
        return false;
    }
    // Has to come before the division by stagesPerFile further down.
    if (q.stagesPerFile <= 0) {
        showNotice("The number of stages in a file should be greater than 0!");
        return false;
    }
    // May put start back to 0, which lengthens the range, so it runs before the files are counted.
    if (start != 0 && !confirmContinuedSettings(&start)) return false;
    // Integer division counts full files: steps 0 to 99 with 30 to a file give 100 / 30 = 3. With
    // 95 files stored that makes 98, above the limit of 97; with 94 it passes.
    int32_t files = (d.lastStep - start + 1) / q.stagesPerFile;
    if (q.outputMode == outputMultipleFiles && countStoredResultFiles() + files > outputFileLimit) {
        showNotice("Too many files for output data!");
        return false;
    }
    // Written once all checks have passed, so a refused O.K. leaves the first step alone. The O.K.
    // branch copies it into the start stage.
    d.firstStep = (int16_t)start;
    return true;
}

// Undoes edits in three places: the session settings from their kept copy, the dynamic settings
// from the model, and the integration parameters from opening.
void restoreOpeningSettings() {
    analysisSetup.sequentialProcessing = keptProcessing;
    loadDynamicSettingsFromModel();
    newmarkAlpha = opening.alpha;
    newmarkDelta = opening.delta;
    wilsonTheta = opening.theta;
}

}  // namespace

void showDampingControls(WindowRef dialog) {
    int16_t mode = dyn().dampingOption;
    setOptionCheck(dialog, dynamicRayleigh, mode == dampingRayleigh);
    setOptionCheck(dialog, dynamicModeRayleigh, mode == dampingModeRayleigh);
    setOptionCheck(dialog, dynamicModalDamping, mode == dampingModal);
    // In modal analysis showSteppingControls has hidden the whole damping block. Going on would
    // bring the fields of the chosen damping back into view.
    if (dyn().solutionMethod == solveModalAnalysis) return;
    showItemRange(dialog, 33, dynamicMassRatio, mode == dampingRayleigh);
    showItemRange(dialog, 38, dynamicMode2Ratio, mode == dampingModeRayleigh);
    showItem(dialog, dynamicEditModalDamping, mode == dampingModal);
}

// Example: modal damping under mode superposition, then a click on direct integration. The choice
// moves to keptDampingOption and Rayleigh takes its place; a click back on superposition restores
// modal damping. For this to work the kept option must follow each damping click, which
// toggleDamping sees to.
void keepModeDampingChoice(WindowRef dialog) {
    DynamicAnalysisSettings& d = dyn();
    bool modeBased = d.solutionMethod != solveByDirectIntegration;
    if (modeBased) {
        d.dampingOption = d.keptDampingOption;
    } else if (d.dampingOption == dampingModeRayleigh || d.dampingOption == dampingModal) {
        d.keptDampingOption = d.dampingOption;
        d.dampingOption = dampingRayleigh;
    }
    enableOption(dialog, dynamicModeRayleigh, modeBased);
    enableOption(dialog, dynamicModalDamping, modeBased);
}

void initDynamicOptionsDialog(WindowRef dialog) {
    DynamicAnalysisSettings& d = dyn();
    const AnalysisSettings& s = analysisSettings;
    // Comes first, because everything below reads or corrects the loaded values.
    loadDynamicSettingsFromModel();
    opening.equations = countDynamicEquations();
    opening.motions = hasPrescribedMotionOrDashpot();
    // The loaded values are copied before the corrections below, so a continued run is compared
    // with what the model held and not with what the dialog made of it.
    opening.modeCount = d.modeCount;
    opening.integrationMethod = d.integrationMethod;
    opening.solutionMethod = d.solutionMethod;
    opening.alpha = newmarkAlpha;
    opening.delta = newmarkDelta;
    opening.theta = wilsonTheta;
    // Prescribed motions, dashpots and nonlinear runs open with direct integration, whatever
    // method was stored.
    if ((opening.motions || isNonlinearDynamic()) && d.solutionMethod != solveByDirectIntegration)
        d.solutionMethod = solveByDirectIntegration;
    // The test for a positive count also keeps the clamp valid, since its upper bound must not lie
    // below 1.
    if (opening.equations > 0) d.modeCount = (int16_t)std::clamp<int32_t>(d.modeCount, 1, std::min(opening.equations, 32767));
    else if (d.modeCount < 1) d.modeCount = 1;
    d.firstStep = 0;
    // The clamp works on the number of steps, not on the last index: a stored 0 means one step, is
    // raised to two and becomes last step 1.
    d.lastStep = (int16_t)(std::clamp<int32_t>(d.lastStep + 1, minTimeSteps, maxTimeSteps) - 1);
    if (d.saveInterval < 1) d.saveInterval = 1;

    enableOption(dialog, optionFrontal, false);
    showSolutionMethod(dialog);
    showOptionInteger(dialog, dynamicEndStep, d.lastStep + 1);
    showOptionInteger(dialog, dynamicSaveInterval, d.saveInterval);
    setOptionCheck(dialog, dynamicSaveEvery, d.saveEvery);
    if (isNonlinearDynamic()) {
        setText(dialog, dynamicModesLabel, "Number of incremental steps");
        showOptionInteger(dialog, dynamicModes, s.loadIncrementCount);
        enableOption(dialog, dynamicSuperposition, false);
        enableOption(dialog, dynamicModal, false);
        // Central difference is not offered in a nonlinear run, so a stored one gives way to
        // Newmark before the radios are drawn.
        if (d.integrationMethod == integrateCentralDifference) d.integrationMethod = integrateNewmark;
    } else {
        showOptionInteger(dialog, dynamicModes, d.modeCount);
        enableOption(dialog, dynamicIterationsLabel, false);
        enableOption(dialog, dynamicIterations, false);
    }
    showModesField(dialog);
    showOptionInteger(dialog, dynamicIterations, s.iterationsPerStep);
    bool stepping = d.solutionMethod != solveModalAnalysis;
    showIntegrationMethod(dialog);
    enableIntegrationChoice(dialog, stepping);
    setOptionCheck(dialog, dynamicLumped, d.massKind == lumpedMass);
    setOptionCheck(dialog, dynamicConsistent, d.massKind == consistentMass);
    showOptionReal(dialog, dynamicTimeStep, d.timeStep);
    showOptionReal(dialog, dynamicStiffnessRatio, d.stiffnessDamping);
    showOptionReal(dialog, dynamicMassRatio, d.massDamping);
    showOptionReal(dialog, dynamicMode1Ratio, d.modeDampingRatios[0]);
    showOptionReal(dialog, dynamicMode2Ratio, d.modeDampingRatios[1]);
    bool modeBased = d.solutionMethod != solveByDirectIntegration;
    enableOption(dialog, dynamicModeRayleigh, modeBased);
    enableOption(dialog, dynamicModalDamping, modeBased);
    // Direct integration cannot open with a mode-based damping. Unlike keepModeDampingChoice, this
    // sets the kept choice to Rayleigh as well.
    if (!modeBased && (d.dampingOption == dampingModeRayleigh || d.dampingOption == dampingModal))
        d.dampingOption = d.keptDampingOption = dampingRayleigh;
    showSteppingControls(dialog, stepping);
    showDampingControls(dialog);
    // A run opens as one session appending to the model's results.
    SequentialProcessing& q = analysisSetup.sequentialProcessing;
    // Copied before the three settings below change, or Cancel would bring back the dialog's
    // defaults.
    keptProcessing = q;
    q.continuation = 0;
    q.outputMode = outputAppend;
    if (q.stagesPerFile < 1) q.stagesPerFile = 1;
    fillRestartPointList(dialog);
    showSessionsAndFiles(dialog);
}

// A passed O.K. returns 1; a refused one and the dialog's own controls return 0. Text fields act
// only on an edit notification, because controls send others too.
int32_t handleDynamicOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    DynamicAnalysisSettings& d = dyn();
    AnalysisSettings& s = analysisSettings;
    bool edit = notification == notifyEditChange;
    switch (item) {
    case itemOk:
        if (!confirmSessionsAndFiles()) return 0;
        // The checked range goes to the session settings, still counted from 0, before the dynamic
        // settings are stored in the model.
        analysisSetup.sequentialProcessing.startStage = d.firstStep;
        analysisSetup.sequentialProcessing.endStage = d.lastStep;
        storeDynamicSettingsInModel();
        return 1;
    case dynamicSingleSession:
    case dynamicMultipleSessions:
        analysisSetup.sequentialProcessing.continuation = item == dynamicMultipleSessions ? 1 : 0;
        if (!analysisSetup.sequentialProcessing.continuation) {
            // Back to one session: the start returns to the first restart point, and the list
            // shows its first entry to match.
            analysisSetup.sequentialProcessing.startStage = analysisSetup.sequentialProcessing.restartPoints[0];
            if (WindowRef from = getDialogItem(dialog, dynamicStartStep)) setControlSelection(from, 0);
        }
        showSessionsAndFiles(dialog);
        return 0;
    case dynamicStartStep:
        if (notification == notifySelectionChange) selectRestartPoint(dialog);
        return 0;
    case dynamicAppendOutput:
    case dynamicNewFile:
    case dynamicMultipleFiles:
        // The mode is found by distance: item 12 gives outputAppend, 13 the next and 14 the one
        // after. Radios and output modes must therefore keep the same order.
        analysisSetup.sequentialProcessing.outputMode = (int16_t)(outputAppend + item - dynamicAppendOutput);
        showSessionsAndFiles(dialog);
        return 0;
    case dynamicStepsPerFile: if (edit) editStagesPerFile(dialog); return 0;
    case itemCancel:
        restoreOpeningSettings();
        return handleSharedOptionsCommand(dialog, item, notification);
    case dynamicEndStep: if (edit) editEndStep(dialog); return 0;
    case dynamicTimeStep:
        if (edit) editPositiveReal(dialog, item, "The time step should be greater than 0!", &d.timeStep);
        return 0;
    case dynamicModes:
        if (!edit) return 0;
        // One field with two meanings: load increments in a nonlinear run, modes otherwise.
        if (isNonlinearDynamic()) editLoadIncrementCount(dialog, dynamicModes, 0);
        else editModes(dialog);
        return 0;
    case dynamicSaveEvery:
        d.saveEvery = d.saveEvery ? 0 : 1;
        setOptionCheck(dialog, dynamicSaveEvery, d.saveEvery);
        showOptionInteger(dialog, dynamicSaveInterval, d.saveInterval);
        return 0;
    case dynamicSaveInterval: {
        int32_t value;
        if (!edit || !readOptionInteger(dialog, dynamicSaveInterval, &value)) return 0;
        if (value < 0) {
            showNotice("The number of interval steps should be greater than 0!");
            showOptionInteger(dialog, dynamicSaveInterval, d.saveInterval);
        } else {
            d.saveInterval = (int16_t)std::min<int32_t>(value, INT16_MAX);
        }
        return 0;
    }
    case dynamicDirect: chooseSolutionMethod(dialog, solveByDirectIntegration); return 0;
    case dynamicSuperposition: chooseSolutionMethod(dialog, solveByModeSuperposition); return 0;
    case dynamicModal: chooseSolutionMethod(dialog, solveModalAnalysis); return 0;
    case dynamicCentralDifference:
    case dynamicNewmark:
    case dynamicWilson:
        d.integrationMethod = item == dynamicCentralDifference ? integrateCentralDifference
                              : item == dynamicNewmark       ? integrateNewmark
                                                             : integrateWilsonTheta;
        showIntegrationMethod(dialog);
        showIntegrationParameters(dialog);
        return 0;
    case dynamicFirstParameter:
        // The first parameter field serves theta under Wilson's method and alpha otherwise, so the
        // target depends on the method in force.
        if (edit) editIntegrationParameter(dialog, item, d.integrationMethod == integrateWilsonTheta ? &wilsonTheta : &newmarkAlpha);
        return 0;
    case dynamicSecondParameter: {
        double value;
        if (edit && readOptionReal(dialog, item, &value)) newmarkDelta = value;
        return 0;
    }
    case dynamicLumped:
    case dynamicConsistent:
        d.massKind = item == dynamicLumped ? lumpedMass : consistentMass;
        setOptionCheck(dialog, dynamicLumped, d.massKind == lumpedMass);
        setOptionCheck(dialog, dynamicConsistent, d.massKind == consistentMass);
        return 0;
    case dynamicRayleigh: toggleDamping(dialog, dampingRayleigh); return 0;
    case dynamicModeRayleigh: toggleDamping(dialog, dampingModeRayleigh); return 0;
    case dynamicModalDamping: toggleDamping(dialog, dampingModal); return 0;
    case dynamicStiffnessRatio:
    case dynamicMassRatio:
        if (edit)
            editBoundedReal(dialog, item, -10.0, 20.0, "The damping rate is out of range",
                      item == dynamicStiffnessRatio ? &d.stiffnessDamping : &d.massDamping);
        return 0;
    case dynamicMode1Ratio:
    case dynamicMode2Ratio:
        if (edit)
            editBoundedReal(dialog, item, 0.0, 1.0, "The damping rate should be between 0 and 1!",
                      &d.modeDampingRatios[item == dynamicMode1Ratio ? 0 : 1]);
        return 0;
    case dynamicEditModalDamping: editModalDampingRatios(); return 0;
    case dynamicIterations: if (edit) editIterationCount(dialog, item, &s.iterationsPerStep); return 0;
    case optionFrontal:
    case optionSkyline:
    case optionSparse:
    case optionOptimizeElements:
    case optionOptimizeNodes: return handleSharedOptionsCommand(dialog, item, notification);
    default: return 0;
    }
}

// ---- the modal damping table ----

// The ratios by frequency, edited in the series table.
bool editModalDampingRatios() {
    DynamicAnalysisSettings& d = dyn();
    // The rows and their count are passed together, so that the editor can change both in step.
    return editModalDampingSeries(&d.modalDampingTable, &d.modalDampingRows);
}
