// The static family of the analysis options: linear static, elasto- and visco-plastic,
// adaptive and steady nonlinear heat, with the factor search and the "Load Incremental
// Steps" dialog (866). Every refused entry is a notice and puts the kept value back.
#include "analysis/options/static_analysis_options.h"

#include "analysis/options/analysis_help_dialogs.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "model/analysis_kind.h"
#include "platform/dialog_templates.h"
#include "platform/notices.h"
#include "session/view_requests.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The load factor arrays in this file hold 500 entries, and several loops use the literal 500, so
// this limit cannot be raised without changing them too.
constexpr int16_t maxLoadIncrements = 500;
// Stays within the range of the 16-bit counts it bounds, which makes the later cast to int16_t
// lossless.
constexpr int16_t maxIterations = 10000;
constexpr int16_t maxAdaptiveCycles = 10;
constexpr uint16_t loadStepDivisionsDialog = 866;
// Fields of the divisions dialog: a page of twenty increments at a time.
constexpr int16_t divisionRows = 20, firstDivisionItem = 3, previousPageItem = 30, nextPageItem = 31,
                  pageLabelItem = 32;

// Entry k of this list and entry k of maximumFactorValues belong together. The list position is
// the only link between the shown text and the stored factor, so both must be changed in step. The
// last entry stores -1.0, which showMaximumFactorChoice recognizes by its sign.
const char* const maximumFactorTexts[] = {"1.2", "1.5", "2.0", "2.5", "3.0", "4.0", "5.0", "No limit"};
const double maximumFactorValues[] = {1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, -1.0};

// Gives the one global settings record by reference, so every accepted edit in the dialog is
// written to it at once and not first when the dialog is confirmed.
AnalysisSettings& settings() { return analysisSettings; }

bool isNonlinearRun() { return analysisSettings.materialNonlinear || analysisSettings.geometricNonlinear; }

void showIncrementsAndIterations(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    showOptionInteger(dialog, 17, s.loadIncrementCount);
    showOptionInteger(dialog, 18, s.iterationsPerStep);
    showOptionReal(dialog, 19, s.convergenceTolerance);
    // The items do not follow the order of the stored values: items 20, 21 and 22 stand for
    // stiffnessUpdate 1, 3 and 2. The command handler stores the same mapping, so the two must
    // agree.
    setOptionCheck(dialog, 20, s.stiffnessUpdate == 1);
    setOptionCheck(dialog, 21, s.stiffnessUpdate == 3);
    setOptionCheck(dialog, 22, s.stiffnessUpdate == 2);
    setOptionCheck(dialog, 23, s.divisionsSpecified);
    setOptionCheck(dialog, 24, s.keepIntermediateResults);
    setOptionCheck(dialog, 33, s.keepIntegrationPointStresses);
}

void showAdaptiveOptions(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    setOptionCheck(dialog, 25, s.adaptiveByCycles);
    showOptionInteger(dialog, 26, s.adaptiveCycles);
    setOptionCheck(dialog, 27, s.adaptiveByError);
    showOptionReal(dialog, 28, s.adaptiveErrorPercent);
    setOptionCheck(dialog, 29, s.intermediateModels == 1);
    setOptionCheck(dialog, 30, s.intermediateModels == 2);
    setOptionCheck(dialog, 31, s.displayUpdatedMesh);
    setOptionCheck(dialog, 32, s.displayEnergyNormError);
}

void showFactorSearch(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    setOptionCheck(dialog, 50, s.failureFactorAnalysis);
    setOptionCheck(dialog, 38, s.safetyFactorAnalysis);
    setOptionCheck(dialog, 39, s.factorMethod == 0);
    setOptionCheck(dialog, 40, s.factorMethod == 1);
    showOptionReal(dialog, 42, s.factorPrecision);
    showOptionInteger(dialog, 44, s.factorIterationLimit);
    if (WindowRef list = getDialogItem(dialog, 46)) {
        // Emptied before filling, because a repeated initialization would otherwise append the
        // eight entries again and shift the positions that the selection relies on.
        clearControlStrings(list);
        for (const char* text : maximumFactorTexts) addControlString(list, text);
        setControlSelection(list, showMaximumFactorChoice(s.maximumFactor));
    }
    updateFactorSearchControls(dialog, s.safetyFactorAnalysis, s.failureFactorAnalysis);
    // Geometric nonlinearity rules out the choice of item 38. updateFactorSearchControls touches
    // only items 39 to 46, so later calls of it do not enable the item again.
    if (analysisSettings.geometricNonlinear) enableOption(dialog, 38, false);
}

}  // namespace

// Fills the fields from the settings according to the kind of run. The nonlinear branch also shows
// items 18 and 19, so both branches cover the iteration limit and the tolerance; adaptive fields
// are filled only while the adaptive switch is on.
void initStaticOptionsDialog(WindowRef dialog) {
    const AnalysisSettings& s = settings();
    if (isNonlinearRun()) {
        showIncrementsAndIterations(dialog);
        showFactorSearch(dialog);
        enableOption(dialog, optionFrontal, true);
    } else {
        // The steady nonlinear heat dialog shows its iteration limits only.
        showOptionInteger(dialog, 18, s.iterationsPerStep);
        showOptionReal(dialog, 19, s.convergenceTolerance);
    }
    if (s.adaptiveAnalysis) showAdaptiveOptions(dialog);
    bool geotechnical = analysisSettings.geotechnical != 0;
    enableOption(dialog, 48, geotechnical);
    enableOption(dialog, 49, geotechnical);
    // The tick needs both conditions, so an applied flag left in the settings does not show in a
    // model that is not geotechnical.
    setOptionCheck(dialog, 48, geotechnical && s.inSituStressApplied);
    if (WindowRef list = getDialogItem(dialog, 51)) {
        clearControlStrings(list);
        for (const char* text : {"Explicit", "Mixed", "Implicit"}) addControlString(list, text);
        // The stored algorithm number is the list position itself: 0 Explicit, 1 Mixed, 2
        // Implicit. The order of the texts above is therefore part of the stored value's meaning.
        setControlSelection(list, s.timeSteppingAlgorithm);
    }
    showOptionReal(dialog, 52, s.initialTimeStepLength);
    showOptionReal(dialog, 53, s.timeStepIncrementFactor);
    showOptionReal(dialog, 54, s.timeStepStabilityFactor);
}

// The load increments field: the same rule serves every family's increments field.
void editLoadIncrementCount(WindowRef dialog, int16_t item, int16_t divisionsItem) {
    // Too small and too large entries are treated differently: 0 is refused and the kept count is
    // shown again, while 600 is cut to 500, shown and stored. The value is read as 32 bits, so the
    // range is checked before it is narrowed to int16_t.
    AnalysisSettings& s = settings();
    int32_t value;
    if (!readOptionInteger(dialog, item, &value)) return;
    if (value < 1) {
        showNotice("The number of load increments should be greater than 0!");
        showOptionInteger(dialog, item, s.loadIncrementCount);
        return;
    }
    if (value > maxLoadIncrements) {
        showNoticeFormat("The number of load increments should be less than or equal to %d!", maxLoadIncrements);
        value = maxLoadIncrements;
        showOptionInteger(dialog, item, value);
    }
    s.loadIncrementCount = (int16_t)value;
    // A new count makes individually entered divisions obsolete, so they are dropped and uniform
    // steps are set for the new count. A divisionsItem of 0 means that the dialog has no such
    // check box to clear.
    s.divisionsSpecified = 0;
    if (divisionsItem) setOptionCheck(dialog, divisionsItem, false);
    setUniformLoadSteps(s.loadIncrementCount);
}

// Iterations within a step and the factor search's iteration limit share their rule.
void editIterationCount(WindowRef dialog, int16_t item, int16_t* target) {
    // Unlike the increments field, an entry above the limit is not cut down: the target keeps its
    // value and the field shows it again. Text that cannot be read as an integer leaves both
    // alone.
    int32_t value;
    if (!readOptionInteger(dialog, item, &value)) return;
    if (value < 0) {
        showNotice("The number of iterations should be greater than 0!");
        showOptionInteger(dialog, item, *target);
    } else if (value > maxIterations) {
        showNoticeFormat("The number of iterations should be less than or equal to %d!", maxIterations);
        showOptionInteger(dialog, item, *target);
    } else {
        *target = (int16_t)value;
    }
}

// Both limits are themselves allowed: with 0 and 100, an entry of 100 is stored and 100.5 is
// refused. The target is written only after the check, so it still holds the last accepted value
// for putting back into the field.
void editBoundedReal(WindowRef dialog, int16_t item, double low, double high, const char* notice, double* target) {
    double value;
    if (!readOptionReal(dialog, item, &value)) return;
    if (value < low || value > high) {
        showNotice(notice);
        showOptionReal(dialog, item, *target);
        return;
    }
    *target = value;
}

void editPositiveReal(WindowRef dialog, int16_t item, const char* notice, double* target) {
    double value;
    if (!readOptionReal(dialog, item, &value)) return;
    if (value < 0.0) {
        showNotice(notice);
        showOptionReal(dialog, item, *target);
        return;
    }
    *target = value;
}

namespace {

// Switching the solution stage: a change of the adaptive switch reopens the dialog.
int32_t chooseSolutionStage(WindowRef dialog, int16_t item) {
    // Returns 0 when the dialog can stay as it is and -2 when the adaptive switch changed. On the
    // -2 paths no check marks are set here, since the dialog is opened anew.
    AnalysisSettings& s = settings();
    if (item == optionAnalysis) {
        s.reanalysis = 0;
        if (s.adaptiveAnalysis) {
            s.adaptiveAnalysis = 0;
            return -2;
        }
        setOptionCheck(dialog, optionAnalysis, true);
        return 0;
    }
    if (item == optionAdaptive) {
        s.reanalysis = 0;
        if (s.adaptiveAnalysis) {
            setOptionCheck(dialog, optionAdaptive, true);
            return 0;
        }
        s.adaptiveAnalysis = 1;
        return -2;
    }
    // Reanalysis needs the kept matrix files of an earlier run.
    bool found = openSolverScratchFiles() && scratchFileStamp != 0;
    closeSolverScratchFiles();
    if (!found) {
        showNotice("Matrix files not found or mismatching!");
        // The click may already have moved the mark to the reanalysis item, so after a refusal the
        // marks are set again from the adaptive switch, which has not been changed.
        setOptionCheck(dialog, optionReanalysis, false);
        setOptionCheck(dialog, optionAnalysis, !s.adaptiveAnalysis);
        setOptionCheck(dialog, optionAdaptive, s.adaptiveAnalysis);
        return 0;
    }
    s.reanalysis = 1;
    // Choosing reanalysis withdraws the request to keep the matrix. When the dialog stays open,
    // the box for it is cleared below to match.
    keepMatrixForReanalysis = 0;
    if (s.adaptiveAnalysis) {
        s.adaptiveAnalysis = 0;
        return -2;
    }
    setOptionCheck(dialog, optionReanalysis, true);
    setOptionCheck(dialog, optionKeepMatrix, false);
    return 0;
}

// Returns 1 to accept the dialog and 0 to keep it open after a notice. The defined stress is
// tested before the applied one because item 48 can switch the applied flag only when a stress is
// defined, so the user gets the notices in the order in which they can be acted on.
int32_t confirmStaticOptions() {
    const AnalysisSettings& s = settings();
    if (s.camClayModel && !s.inSituStressDefined) {
        showNotice("Insitu stress should be defined for CamClay model!");
        return 0;
    }
    if (s.camClayModel && !s.inSituStressApplied) {
        showNotice("Insitu stress should be applied for CamClay model!");
        return 0;
    }
    return 1;
}

void toggle(uint8_t* flag) { *flag = *flag ? 0 : 1; }

// ---- load step divisions ----

double savedFactors[500];
// Zero-based page shared by the display and the command handler. Row r stands for increment
// divisionPage * 20 + r, so page 2, row 4 is index 44, shown as increment 45.
int16_t divisionPage = 0;

intptr_t divisionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// Exactly filled by the builder: one headline, twenty labels with twenty fields, three paging
// items and two closing buttons make 46. A further item needs a larger array.
DialogItemTemplate divisionItems[2 * divisionRows + 6];
DialogTemplate divisionTemplate[] = {
    {loadStepDivisionsDialog, "Load Incremental Steps", 170, 286, divisionItems, 0, divisionsDialogProc}};
// The templates keep pointers to these texts, so they must outlive the builder. Four characters
// hold the two digits of "20" and the terminator; higher increment numbers are written straight to
// the label windows by showDivisionPage.
char divisionLabels[divisionRows][4];

// The rows are built once: labels "1" to "20" and their fields, then page buttons.
struct DivisionTemplateBuilder {
    DivisionTemplateBuilder() {
        int32_t n = 0;
        divisionItems[n++] = {itemHeadline, itemStaticText, "Load Incremental Steps", 6, 4, 158, 12, 0};
        for (int16_t r = 0; r < divisionRows; ++r) {
            snprintf(divisionLabels[r], sizeof divisionLabels[r], "%d", r + 1);
            // Rows are 12 units apart: the last one starts at 20 + 12 * 19 = 248 and its field
            // ends at 259, just above the buttons at 266. More rows per page would run into them.
            int16_t y = (int16_t)(20 + 12 * r);
            divisionItems[n++] = {(int16_t)(100 + r), itemStaticText, divisionLabels[r], 10, (int16_t)(y + 2), 24, 10, 0};
            divisionItems[n++] = {(int16_t)(firstDivisionItem + r), itemEdit, "", 40, y, 60, 11, 0};
        }
        divisionItems[n++] = {previousPageItem, itemPushButton, "<", 110, 20, 20, 14, 0};
        divisionItems[n++] = {nextPageItem, itemPushButton, ">", 134, 20, 20, 14, 0};
        divisionItems[n++] = {pageLabelItem, itemStaticText, "", 110, 38, 54, 10, 0};
        divisionItems[n++] = {itemOk, itemDefaultButton, "O.K.", 60, 266, 46, 14, 0};
        divisionItems[n++] = {itemCancel, itemPushButton, "Cancel", 114, 266, 46, 14, 0};
        divisionTemplate[0].itemCount = n;
    }
};
// Objects of one source file are constructed in the order of their definitions, so the builder has
// filled the items and the item count before the table below is constructed from the template.
// Swapping the two lines would hand over a template with a count of 0.
DivisionTemplateBuilder divisionBuilder;
DialogTemplateTable divisionTemplateTable(divisionTemplate, 1);

void showDivisionPage(WindowRef dialog) {
    for (int16_t r = 0; r < divisionRows; ++r) {
        int32_t increment = divisionPage * divisionRows + r;
        WindowRef label = getDialogItem(dialog, (int16_t)(100 + r));
        char text[16];
        snprintf(text, sizeof text, "%d", increment + 1);
        if (label) setItemWindowText(label, text);
        WindowRef field = getDialogItem(dialog, (int16_t)(firstDivisionItem + r));
        if (!field) continue;
        // Setting the text of an edit field sends a change message to the dialog. Without the
        // flag, divisionsDialogProc would take it for user input and write the shown, possibly
        // rounded text back into the factors.
        messageSuppressionFlag = 1;
        // Factors not above 1e-6 count as no entry and leave the field blank, matching the end
        // mark that the O.K. check uses.
        if (increment < analysisSettings.loadIncrementCount && loadStepFactors[increment] > 1e-6) {
            showOptionReal(dialog, (int16_t)(firstDivisionItem + r), loadStepFactors[increment]);
        } else {
            setItemWindowText(field, "");
        }
        messageSuppressionFlag = 0;
    }
    char page[48];
    snprintf(page, sizeof page, "%d - %d", divisionPage * divisionRows + 1, (divisionPage + 1) * divisionRows);
    if (WindowRef label = getDialogItem(dialog, pageLabelItem)) setItemWindowText(label, page);
}

intptr_t divisionsDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initLoadStepDivisionsDialog(dialog);
        return 1;
    }
    // Commands that arrive while a page is being filled are reported as handled but not acted on;
    // other messages return 0 and so count as not handled.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    // Only the low word, the item number, is passed on. The handler's result decides the dialog's
    // fate: 0 keeps it open, while 1 from O.K. and -1 from Cancel close it with that value.
    int32_t result = handleLoadStepDivisionsCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

int16_t showMaximumFactorChoice(double factor) {
    // The margin of 0.01 makes a stored factor match its own entry despite rounding: 2.0 gives
    // 1.99, and the first value above that is 2.0 at position 2. A factor between two entries
    // selects the next higher one, so 1.3 shows 1.5. The stored -1.0 gives -1.01 and selects "No
    // limit" at position 7.
    double g = factor - 0.01;
    if (g < -0.01) return 7;
    for (int16_t k = 0; k < 6; ++k)
        if (maximumFactorValues[k] > g) return k;
    // The loop stops before 5.0, so 5.0 and anything larger end here at position 6.
    return 6;
}

void setMaximumFactorByChoice(int32_t entry) {
    // A position outside the list, such as -1 when nothing is selected, leaves the factor as it
    // was.
    if (entry >= 0 && entry < 8) analysisSettings.maximumFactor = maximumFactorValues[entry];
}

// The method, precision and iteration items serve both searches and are usable when either is on;
// items 45 and 46, with the list of maximum factors, belong to the safety factor alone.
void updateFactorSearchControls(WindowRef dialog, bool safety, bool failure) {
    bool either = safety || failure;
    for (int16_t item : {39, 40, 41, 42, 43, 44}) enableOption(dialog, item, either);
    enableOption(dialog, 45, safety);
    enableOption(dialog, 46, safety);
}

// Returns 0 to keep the dialog open, 1 when O.K. passed its checks and -2 to have it opened anew;
// other results can come from the shared handler, which takes the items not treated here. Text
// fields are read only on a change notification, so other messages from them do nothing.
int32_t handleStaticOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    AnalysisSettings& s = settings();
    bool edit = notification == notifyEditChange;
    switch (item) {
    case itemOk: return confirmStaticOptions();
    case itemCancel: return handleSharedOptionsCommand(dialog, item, notification);
    case optionAnalysis:
    case optionReanalysis:
    case optionAdaptive: return chooseSolutionStage(dialog, item);
    case optionFrontal:
    case optionSkyline:
    case optionSparse:
        // The shared handler goes first, so the solver choice is already dealt with when the early
        // return below asks for the dialog to be reopened.
        handleSharedOptionsCommand(dialog, item, notification);
        // Outside seepage and transient runs, picking a solver also leaves the adaptive stage.
        // That changes the dialog, hence -2; if the stage was not adaptive, setting the marks is
        // enough.
        if (!isSeepageKind() && !s.transient && s.adaptiveAnalysis) {
            s.adaptiveAnalysis = 0;
            return -2;
        }
        if (!isSeepageKind() && !s.transient) setOptionCheck(dialog, optionAnalysis, true);
        setOptionCheck(dialog, optionReanalysis, false);
        return 0;
    case optionVisualize: toggle(&s.visualizeProcess); return 0;
    case optionKeepMatrix: keepMatrixForReanalysis = keepMatrixForReanalysis ? 0 : 1; return 0;
    case 17: if (edit) editLoadIncrementCount(dialog, 17, 23); return 0;
    case 18: if (edit) editIterationCount(dialog, 18, &s.iterationsPerStep); return 0;
    case 19:
        if (edit)
            editBoundedReal(dialog, 19, 0.0, 100.0, "The allowable convergence error should be between 0 and 100%!",
                            &s.convergenceTolerance);
        return 0;
    case 20: s.stiffnessUpdate = 1; return 0;
    case 21: s.stiffnessUpdate = 3; return 0;
    case 22: s.stiffnessUpdate = 2; return 0;
    case 23:
        // Ticking the box opens the divisions dialog, and only its O.K. sets the flag. The number
        // of factors entered there then becomes the increment count, so item 17 is refreshed.
        // Unticking just drops the flag and leaves the factors alone.
        if (s.divisionsSpecified) {
            s.divisionsSpecified = 0;
        } else if (showLoadStepDivisionsDialog()) {
            s.divisionsSpecified = 1;
            showOptionInteger(dialog, 17, s.loadIncrementCount);
        }
        // Set from the flag on every path, so a cancelled dialog does not leave the box ticked.
        setOptionCheck(dialog, 23, s.divisionsSpecified);
        return 0;
    case 24: toggle(&s.keepIntermediateResults); return 0;
    case 33: toggle(&s.keepIntegrationPointStresses); return 0;
    case 34: showAnalysisHelpDialog(helpKeepStresses, dialog, true); return 0;
    case 35: showAnalysisHelpDialog(helpKeepIntermediateResults, dialog, true); return 0;
    case 47: showAnalysisHelpDialog(helpSafetyFactors, dialog, true); return 0;
    case 25: toggle(&s.adaptiveByCycles); return 0;
    case 27: toggle(&s.adaptiveByError); return 0;
    case 26: {
        int32_t value;
        if (!edit || !readOptionInteger(dialog, 26, &value)) return 0;
        if (value < 1) {
            showNotice("The number of adaptive cycle should be greater than 0!");
            showOptionInteger(dialog, 26, s.adaptiveCycles);
        } else if (value > maxAdaptiveCycles) {
            showNoticeFormat("The number of iterative cycles should be less than or equal to %d!", maxAdaptiveCycles);
            // Too many cycles are cut to the limit, so 15 becomes 10, while an entry below 1 is
            // refused and the kept number returns.
            s.adaptiveCycles = maxAdaptiveCycles;
            showOptionInteger(dialog, 26, s.adaptiveCycles);
        } else {
            s.adaptiveCycles = (int16_t)value;
        }
        return 0;
    }
    case 28:
        if (edit)
            editBoundedReal(dialog, 28, 0.0, 100.0, "The allowable error percentage should be between 0 and 100!",
                            &s.adaptiveErrorPercent);
        return 0;
    case 29: s.intermediateModels = 1; return 0;
    case 30: s.intermediateModels = 2; return 0;
    case 31: toggle(&s.displayUpdatedMesh); return 0;
    case 32: toggle(&s.displayEnergyNormError); return 0;
    case optionUnitWeight: {
        double value;
        if (!edit || !readOptionReal(dialog, optionUnitWeight, &value)) return 0;
        if (value < 0.0) showNotice("Invalid value of unit weight of fluid.");
        else unitWeightOfFluid = value;
        return 0;
    }
    case 38:
        toggle(&s.safetyFactorAnalysis);
        // The safety factor search brings the failure factor search with it, so switching it on
        // also sets and ticks item 50. Switching it off leaves item 50 as it is.
        if (s.safetyFactorAnalysis && !s.failureFactorAnalysis) {
            s.failureFactorAnalysis = 1;
            setOptionCheck(dialog, 50, true);
        }
        updateFactorSearchControls(dialog, s.safetyFactorAnalysis, s.failureFactorAnalysis);
        return 0;
    case 50:
        toggle(&s.failureFactorAnalysis);
        updateFactorSearchControls(dialog, s.safetyFactorAnalysis, s.failureFactorAnalysis);
        return 0;
    case 39: s.factorMethod = 0; return 0;
    case 40: s.factorMethod = 1; return 0;
    case 42:
        if (edit)
            editBoundedReal(dialog, 42, 0.0, 1.0, "The allowable convergence error should be between 0 and 1!",
                            &s.factorPrecision);
        return 0;
    case 44: if (edit) editIterationCount(dialog, 44, &s.factorIterationLimit); return 0;
    case 46:
        if (notification == notifySelectionChange) setMaximumFactorByChoice(getControlSelection(getDialogItem(dialog, 46)));
        return 0;
    case 48:
        // The applied flag can change only when an in-situ stress is defined. The mark is then set
        // from the flag, so a click without a defined stress has no lasting effect on the box.
        if (s.inSituStressDefined) toggle(&s.inSituStressApplied);
        setOptionCheck(dialog, 48, s.inSituStressApplied);
        return 0;
    case 51:
        if (notification == notifySelectionChange)
            s.timeSteppingAlgorithm = (int16_t)getControlSelection(getDialogItem(dialog, 51));
        return 0;
    case 52:
        if (edit) editPositiveReal(dialog, 52, "The initial time step length should be greater than 0!", &s.initialTimeStepLength);
        return 0;
    case 53:
        if (edit) editPositiveReal(dialog, 53, "The time increment factor should be greater than 0!", &s.timeStepIncrementFactor);
        return 0;
    case 54:
        if (edit) editPositiveReal(dialog, 54, "The time stability factor should be greater than 0!", &s.timeStepStabilityFactor);
        return 0;
    default: return handleSharedOptionsCommand(dialog, item, notification);
    }
}

// ---- load step divisions ----

bool showLoadStepDivisionsDialog() {
    // The copy must be made before the dialog runs, because its initialization already clears the
    // factors beyond the increment count. Cancel thus undoes that clearing as well as the user's
    // entries.
    memcpy(savedFactors, loadStepFactors, sizeof savedFactors);
    divisionPage = 0;
    intptr_t result = runModalDialog(loadStepDivisionsDialog, currentViewWindow, nullptr);
    return result == 1;
}

void initLoadStepDivisionsDialog(WindowRef dialog) {
    // Factors beyond the increments are cleared, so that the list ends where they end.
    for (int32_t i = analysisSettings.loadIncrementCount; i < 500; ++i) loadStepFactors[i] = 0.0;
    divisionPage = 0;
    showDivisionPage(dialog);
}

int32_t handleLoadStepDivisionsCommand(WindowRef dialog, int16_t item) {
    if (item >= firstDivisionItem && item < firstDivisionItem + divisionRows) {
        double value;
        WindowRef field = getDialogItem(dialog, item);
        char text[64] = {};
        // Translates the field into an increment: on page 2, item 5 gives 2 * 20 + (5 - 3) = 42,
        // the 43rd increment.
        int32_t increment = divisionPage * divisionRows + (item - firstDivisionItem);
        // An emptied field means no factor and stores zero. Text that cannot be read as a number
        // leaves the factor unchanged. Entries go straight into the shared factors, and the order
        // of the values is checked only on O.K., so they may be typed in any order.
        if (field && getItemWindowText(field, text, sizeof text) == 0) loadStepFactors[increment] = 0.0;
        else if (readOptionReal(dialog, item, &value)) loadStepFactors[increment] = value;
        return 0;
    }
    if (item == previousPageItem || item == nextPageItem) {
        // 500 increments in pages of 20 make 25 pages, so the last index is 24. Paging stops at
        // both ends instead of wrapping around.
        int16_t last = 500 / divisionRows - 1;
        divisionPage = (int16_t)(item == nextPageItem ? (divisionPage < last ? divisionPage + 1 : last)
                                                      : (divisionPage > 0 ? divisionPage - 1 : 0));
        showDivisionPage(dialog);
        return 0;
    }
    if (item == itemCancel) {
        memcpy(loadStepFactors, savedFactors, sizeof savedFactors);
        return -1;
    }
    if (item != itemOk) return 0;
    if (loadStepFactors[0] < 0.0) {
        showNotice("Negative value not acceptable!");
        return 0;
    }
    // Counts the leading run of factors above zero and checks the rest. 0.2, 0.5, 1.0 followed by
    // zeros gives 3; 0.2, 0, 1.0 is refused for the gap; 0.5, 0.2 is refused for the order. Equal
    // neighbours are accepted. Each refusal returns 0, so the entries stay in the dialog for
    // correction.
    int32_t count = loadStepFactors[0] > 1e-6 ? 1 : 0;
    // With no first factor the list counts as ended at once, so a value further down is reported
    // as a gap, and an entirely empty list reaches the count check after the loop.
    bool ended = count == 0;
    for (int32_t i = 1; i < 500; ++i) {
        double f = loadStepFactors[i];
        if (f < 0.0) {
            showNotice("Negative value not acceptable!");
            return 0;
        }
        // After the end the loop still runs on to index 499, because a negative or nonzero value
        // on a later page must be found too.
        if (ended) {
            if (f > 1e-6) {
                showNotice("Zero value in the middle of load steps!");
                return 0;
            }
            continue;
        }
        if (f < 1e-6) {
            ended = true;
            continue;
        }
        if (f < loadStepFactors[i - 1]) {
            showNotice("Improperly ordered values!");
            return 0;
        }
        ++count;
    }
    if (count < 1) {
        showNotice("The number of load increments should be greater than 0!");
        return 0;
    }
    // Stored only after all checks passed, so a refused or cancelled dialog leaves the earlier
    // count in force.
    analysisSettings.loadIncrementCount = (int16_t)count;
    return 1;
}


