// The buckling family of the analysis options. The number of modes is taken as typed
// and checked at O.K. against the free equations counted as the dialog opens; Cancel
// puts the opening values back. Its mass matrix is the dynamic settings' one.
#include "analysis/options/buckling_analysis_options.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/drivers/solve_command.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"

#include <algorithm>

// Runs two dialogs that edit the buckling settings in place: the buckling family of the shared
// options dialog, and the buckling panel's own dialog with solver, saving and post-buckling items.
// In both, the init function notes the current values and fills the items, the command handler
// writes a change to the global settings as it arrives, and Cancel copies noted values back. Init
// must therefore run before any command is handled. A handler returns 0 to stay open; in the
// panel's dialog the procedure ends the dialog with any other result.
uint8_t bucklingAutoSave = 1;
uint8_t postBucklingEnabled = 0;
int16_t postBucklingSteps = 10;
WindowRef bucklingOptionsAnchor = nullptr;

namespace {

constexpr int16_t defaultTrialModes = 10;

// What the family dialog remembers from its opening: the values Cancel restores and the equation
// count that confirm tests against. Until initBucklingOptionsDialog has run, equations is 0, so
// confirm turns down any positive number of modes.
struct Opening {
    int32_t equations = 0;
    int16_t modes = defaultTrialModes, massKind = lumpedMass;
};
Opening opening;

void showMassKind(WindowRef dialog) {
    setOptionCheck(dialog, bucklingLumped, dynamicSettings.massKind == lumpedMass);
    setOptionCheck(dialog, bucklingConsistent, dynamicSettings.massKind == consistentMass);
}

// Checks the stored number, not the text in the field, and returns 0 to keep the dialog open after
// a notice. With 12 equations counted at the opening, 12 modes pass, while 13 or 0 do not.
int32_t confirm() {
    if (analysisSetup.bucklingTrialModes <= 0) {
        showNotice("The number of buckling modes should be greater than 0!");
        return 0;
    }
    if (analysisSetup.bucklingTrialModes > opening.equations) {
        showNoticeFormat("The number of buckling modes should be less than or equal to free d.o.f.: %d!", opening.equations);
        return 0;
    }
    return 1;
}

}  // namespace

// Resets the number of modes only; the matrix kind belongs to dynamicSettings and is left as it
// stands.
void resetBucklingOptions() {
    analysisSetup.bucklingTrialModes = defaultTrialModes;
}

void initBucklingOptionsDialog(WindowRef dialog) {
    // Counted once here and not again at O.K., so the limit is that of the model as it was when
    // the dialog opened.
    opening.equations = countDynamicEquations();
    opening.modes = analysisSetup.bucklingTrialModes;
    opening.massKind = dynamicSettings.massKind;
    showOptionInteger(dialog, bucklingModes, analysisSetup.bucklingTrialModes);
    showMassKind(dialog);
}

int32_t handleBucklingOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    switch (item) {
    case itemOk: return confirm();
    case itemCancel:
        // Both values were changed directly while the dialog was open, so they go back before the
        // shared handler deals with Cancel itself.
        analysisSetup.bucklingTrialModes = opening.modes;
        dynamicSettings.massKind = opening.massKind;
        return handleSharedOptionsCommand(dialog, item, notification);
    case bucklingModes: {
        int32_t value;
        // Text that is empty or no number leaves the last good value standing. A number outside 16
        // bits is clamped rather than wrapped: 40000 is stored as 32767, and confirm then compares
        // that with the equation count.
        if (notification == notifyEditChange && readOptionInteger(dialog, bucklingModes, &value))
            analysisSetup.bucklingTrialModes = (int16_t)std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
        return 0;
    }
    case bucklingLumped:
    case bucklingConsistent:
        // Written straight to the dynamic settings, so after O.K. a dynamic analysis finds the
        // same choice.
        dynamicSettings.massKind = item == bucklingLumped ? lumpedMass : consistentMass;
        showMassKind(dialog);
        return 0;
    default: return handleSharedOptionsCommand(dialog, item, notification);
    }
}

namespace {

const DialogItemTemplate bucklingPanelOptionItems[] = {
    {bucklingTrialModesLabel, itemStaticText, "Number of trial modes", 8, 10, 90, 10, 0},
    {bucklingTrialModesItem, itemEdit, "", 104, 8, 40, 12, 0},
    {bucklingSolverGroup, itemGroupBox, "Equation Solver", 6, 26, 150, 28, 0},
    {bucklingSkyline, itemRadioButton, "Skyline", 14, 38, 60, 10, 0},
    {bucklingSparse, itemRadioButton, "Sparse", 84, 38, 60, 10, 0},
    {bucklingAutoSaveItem, itemCheckBox, "Save results automatically", 8, 60, 140, 10, 0},
    {bucklingPostGroup, itemGroupBox, "Post-buckling Displacement Analysis", 6, 76, 150, 46, itemStyleDisabled},
    {bucklingPostEnabledItem, itemCheckBox, "Compute displacements after buckling", 14, 88, 138, 10, itemStyleDisabled},
    {bucklingPostStepsLabel, itemStaticText, "Number of incremental steps", 14, 104, 100, 10, itemStyleDisabled},
    {bucklingPostStepsItem, itemEdit, "", 116, 102, 34, 12, itemStyleDisabled},
    {itemOk, itemDefaultButton, "O.K.", 26, 130, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 130, 50, 14, 0},
};

struct PanelOpening {
    int32_t solver = solverSkyline;
    int16_t steps = 10;
    uint8_t post = 0;
};
PanelOpening panelOpening;
// The values written at the opening are the program's, not entries.
bool fillingPanelOptions = false;
// Set by the first initBucklingDefaults and not cleared here, which limits the defaults to one
// use.
bool defaultsSet = false;

void showSolverChoice(WindowRef dialog) {
    setOptionCheck(dialog, bucklingSkyline, analysisSetup.solverKind == solverSkyline);
    // Any solver other than skyline is shown as Sparse. The display changes nothing, so such a
    // setting stays as it is until a radio button is clicked.
    setOptionCheck(dialog, bucklingSparse, analysisSetup.solverKind != solverSkyline);
}

// Keeps the step count and its label enabled exactly while the post-buckling flag is on; called at
// the opening and after each click on the box.
void showPostBuckling(WindowRef dialog) {
    setOptionCheck(dialog, bucklingPostEnabledItem, postBucklingEnabled);
    for (int16_t item : {bucklingPostStepsLabel, bucklingPostStepsItem}) {
        if (postBucklingEnabled) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}

void initBucklingPanelOptionsDialog(WindowRef dialog) {
    // Taken before any item is filled, so Cancel returns to the state before the dialog. The
    // braces fill solver, steps and post by position, so the order of the members in PanelOpening
    // matters.
    panelOpening = {analysisSetup.solverKind, postBucklingSteps, postBucklingEnabled};
    // Setting an edit's text can send a change notification back to the command handler during the
    // call; the flag makes the handler ignore it, and must be cleared again before the user types.
    fillingPanelOptions = true;
    showOptionInteger(dialog, bucklingTrialModesItem, analysisSetup.bucklingTrialModes);
    showOptionInteger(dialog, bucklingPostStepsItem, postBucklingSteps);
    fillingPanelOptions = false;
    showSolverChoice(dialog);
    setOptionCheck(dialog, bucklingAutoSaveItem, bucklingAutoSave);
    // Saving at once is the panel's: elsewhere the run's caller stores the modes.
    if (!bucklingAnalysisActive) disableDialogItem(dialog, bucklingAutoSaveItem);
    showPostBuckling(dialog);
    // Beside the panel when it is open, else left of and above the view's centre.
    WindowRef panel = bucklingOptionsAnchor;
    PixelRect r;
    if (panel && isWindowVisible(panel)) {
        getWindowRect(panel, &r);
        moveWindowTo(dialog, (int16_t)r.left, (int16_t)(r.top + 5), 0);
    } else if (WindowRef view = programMainView()) {
        getWindowRect(view, &r);
        // For a view spanning 0 to 1000 across and 0 to 800 down, the dialog's corner goes to 350,
        // 255.
        moveWindowTo(dialog, (int16_t)((r.left + r.right) / 2 - 150), (int16_t)((r.top + r.bottom) / 2 - 145), 0);
    }
}

intptr_t bucklingPanelOptionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initBucklingPanelOptionsDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits carry the item and the high 16 the notification: 0x03000004 is item 4 with
    // notification 0x300.
    int32_t result = handleBucklingPanelOptionsCommand(dialog, (int16_t)(word & 0xffff), (uint16_t)((word >> 16) & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate bucklingPanelOptionTemplates[] = {
    {bucklingPanelOptions, "Buckling Analysis Options", 162, 152, bucklingPanelOptionItems,
     (int32_t)(sizeof bucklingPanelOptionItems / sizeof bucklingPanelOptionItems[0]), bucklingPanelOptionsProc},
};
DialogTemplateTable bucklingPanelOptionTemplateTable(bucklingPanelOptionTemplates, 1);

}  // namespace

void initBucklingDefaults() {
    // Later calls return here, so the solver and the post-buckling choices made since then
    // survive.
    if (defaultsSet) return;
    defaultsSet = true;
    analysisSetup.solverKind = solverSkyline;
    bucklingAutoSave = 1;
    postBucklingSteps = 10;
    postBucklingEnabled = 0;
}

bool showBucklingOptionsDialog() {
    // Only O.K. ends the dialog with 1; Cancel ends it with -1 and so gives false.
    return runModalDialog(bucklingPanelOptions, programMainView(), nullptr) == 1;
}

int32_t handleBucklingPanelOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification) {
    int32_t value;
    switch (item) {
    case itemOk: return 1;
    case itemCancel:
        analysisSetup.solverKind = panelOpening.solver;
        postBucklingSteps = panelOpening.steps;
        postBucklingEnabled = panelOpening.post;
        return -1;
    case bucklingTrialModesItem:
        // Same rule as in the family dialog, but the upper limit against the free equations is not
        // tested here, nor is a positive number asked for.
        if (!fillingPanelOptions && notification == notifyEditChange && readOptionInteger(dialog, item, &value))
            analysisSetup.bucklingTrialModes = (int16_t)std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
        return 0;
    case bucklingSkyline:
    case bucklingSparse:
        analysisSetup.solverKind = item == bucklingSkyline ? solverSkyline : solverSparse;
        showSolverChoice(dialog);
        return 0;
    case bucklingAutoSaveItem:
        bucklingAutoSave = bucklingAutoSave ? 0 : 1;
        setOptionCheck(dialog, bucklingAutoSaveItem, bucklingAutoSave);
        return 0;
    case bucklingPostEnabledItem:
        postBucklingEnabled = postBucklingEnabled ? 0 : 1;
        showPostBuckling(dialog);
        return 0;
    case bucklingPostStepsItem:
        if (!fillingPanelOptions && notification == notifyEditChange && readOptionInteger(dialog, item, &value))
            postBucklingSteps = (int16_t)std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
        return 0;
    default: return 0;
    }
}
