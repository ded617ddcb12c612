// The unsaturated-flow edition's Project Setup. Its clicks change the settings at once;
// O.K. decides what the model loses, Cancel has the caller put the opening state back.
#include "exchange/unsaturated_project_setup.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/project_setup_dialog.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "session/tool_state.h"

namespace {

// The four radio buttons have consecutive ids, 3 to 6, because showChoices hands the first and the
// last to checkRadioButton as one range. The units text is empty here; setUnitsLabel addresses it
// when the dialog opens.
const DialogItemTemplate setupItems[] = {
    {-1, itemGroupBox, "Seepage Analysis", 4, 4, 170, 62, 0},
    {unsaturatedHorizontalFlow, itemRadioButton, "Horizontal plane flow", 10, 16, 150, 10, itemStyleGroup},
    {unsaturatedVerticalFlow, itemRadioButton, "Vertical plane flow", 10, 27, 150, 10, 0},
    {unsaturatedAxisymmetricFlow, itemRadioButton, "Axisymmetric flow", 10, 38, 150, 10, 0},
    {unsaturatedThreeDFlow, itemRadioButton, "3-D flow", 10, 49, 150, 10, 0},
    {unsaturatedTransientCheck, itemCheckBox, "Transient", 4, 72, 100, 10, 0},
    {unsaturatedUnitsText, itemStaticText, "", 4, 88, 170, 10, 0},
    {unsaturatedChangeUnits, itemPushButton, "Change Units", 108, 102, 66, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 4, 124, 48, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 56, 124, 48, 14, 0},
};
const DialogTemplate setupTemplates[] = {
    {unsaturatedProjectSetupTemplate, "Project Setup", 178, 142, DIALOG_ITEMS(setupItems), nullptr},
};
// The count must match the length of setupTemplates, so a second template needs it raised.
DialogTemplateTable setupTemplateTable(setupTemplates, 1);

// The copy serves two purposes: restoreUnsaturatedProjectSetup puts it back, and after O.K. it is
// the baseline that decides whether anything changed.
void keepOpeningState() {
    UnsaturatedProjectSetup& p = unsaturatedProjectSetup();
    const AnalysisSettings& s = analysisSettings;
    p.keptStaged = s.staged;
    p.keptFieldKind = s.fieldKind;
    p.keptHorizontal = p.horizontalPlaneFlow;
    p.keptTransient = s.transient;
}

// The buttons are set from the stored settings, not from the click, so the dialog shows what the
// model holds. Horizontal and vertical flow share one field kind and are told apart by
// horizontalPlaneFlow.
void showChoices(WindowRef dialog) {
    const AnalysisSettings& s = analysisSettings;
    int16_t radio = unsaturatedVerticalFlow;
    // The kind is tested before the plane flag, because that flag keeps its value when another
    // kind is picked. After Horizontal and then 3-D the flag is still 1, yet 3-D must be checked.
    if (s.fieldKind == elementAxisymmetricSeepage) radio = unsaturatedAxisymmetricFlow;
    else if (s.fieldKind == elementVolumeSeepage) radio = unsaturatedThreeDFlow;
    else if (unsaturatedProjectSetup().horizontalPlaneFlow) radio = unsaturatedHorizontalFlow;
    checkRadioButton(dialog, unsaturatedHorizontalFlow, unsaturatedThreeDFlow, radio);
    setCheckBox(dialog, unsaturatedTransientCheck, s.transient != 0);
}

// Returns 1 for a message it dealt with and 0 for the rest. While messageSuppressionFlag is set it
// handles nothing, the opening message included.
intptr_t unsaturatedProjectSetupDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initUnsaturatedProjectSetupDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low word holds the id of the item used. A result other than 0 closes the dialog and
    // becomes its result, which showUnsaturatedProjectSetup compares with 1.
    const int32_t result = handleUnsaturatedProjectSetupCommand(dialog, lowWordSigned((intptr_t)word));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

// One instance is built on the first call and lives until the program ends. The dialog and the
// solve code both read the plane flag from it.
UnsaturatedProjectSetup& unsaturatedProjectSetup() {
    static UnsaturatedProjectSetup setup;
    return setup;
}

void initUnsaturatedFlowAnalysisKind() {
    AnalysisSettings& s = analysisSettings;
    s.analysisFamily = analysisSeepage;
    s.analysisDimension = 3;
    s.activeAnalysisKind = s.fieldKind = elementPlaneSeepage;
    s.structuralKind = kindNone;
    s.coupledPass = fieldPass;
    unsaturatedProjectSetup().horizontalPlaneFlow = 0;
    s.transient = s.coupled = s.consolidationSettlement = 0;
    s.materialNonlinear = s.geometricNonlinear = s.heatNonlinear = s.dynamic = s.destructive = 0;
    s.staged = 0;
    // Comes last, once all the settings above hold their start values.
    resolveAnalysisKind();
}

void initUnsaturatedProjectSetupDialog(WindowRef dialog) {
    showChoices(dialog);
    setUnitsLabel(dialog, unsaturatedUnitsText, true);
    keepOpeningState();
}

// Each choice is written to the settings at once, and showChoices then redraws the buttons. Change
// Units returns before that redraw.
int32_t handleUnsaturatedProjectSetupCommand(WindowRef dialog, int16_t item) {
    AnalysisSettings& s = analysisSettings;
    UnsaturatedProjectSetup& p = unsaturatedProjectSetup();
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case unsaturatedHorizontalFlow: s.fieldKind = elementPlaneSeepage, p.horizontalPlaneFlow = 1; break;
    case unsaturatedVerticalFlow: s.fieldKind = elementPlaneSeepage, p.horizontalPlaneFlow = 0; break;
    // The plane flag is left alone here and for 3-D flow, so code that reads it must also check
    // that the kind is plane seepage.
    case unsaturatedAxisymmetricFlow: s.fieldKind = elementAxisymmetricSeepage; break;
    case unsaturatedThreeDFlow: s.fieldKind = elementVolumeSeepage; break;
    // Toggles the stored setting rather than reading the box, and showChoices then makes the box
    // agree.
    case unsaturatedTransientCheck: s.transient = s.transient ? 0 : 1; break;
    case unsaturatedChangeUnits: changeUnits(dialog, unsaturatedUnitsText, true); return 0;
    default: return 0;
    }
    showChoices(dialog);
    return 0;
}

// activeAnalysisKind needs no restoring, because clicks change only fieldKind and the active kind
// follows after O.K.
void restoreUnsaturatedProjectSetup() {
    UnsaturatedProjectSetup& p = unsaturatedProjectSetup();
    AnalysisSettings& s = analysisSettings;
    s.staged = p.keptStaged;
    s.fieldKind = p.keptFieldKind;
    p.horizontalPlaneFlow = p.keptHorizontal;
    s.transient = p.keptTransient;
}

int32_t showUnsaturatedProjectSetup(WindowRef owner) {
    toolState[wordLastAction] = -109;
    // A dialog that cannot be made leaves the copy to restore from too.
    keepOpeningState();
    // On any result but 1 the settings stay as the clicks left them, so the caller must call
    // restoreUnsaturatedProjectSetup.
    if (runModalDialog(unsaturatedProjectSetupTemplate, owner, unsaturatedProjectSetupDialogProc) != 1) return 0;
    const UnsaturatedProjectSetup& p = unsaturatedProjectSetup();
    AnalysisSettings& s = analysisSettings;
    s.activeAnalysisKind = s.fieldKind;
    // The dimension follows the kind: a 3-D flow is solved in three.
    resolveAnalysisKind();
    // Axis 2 is vertical for 3-D flow and axis 1 for the other kinds. describeModel applies the
    // same rule, and the two must agree.
    const int16_t vertical = s.fieldKind == elementVolumeSeepage ? 2 : 1;
    verticalAxis = vertical;
    s.gravityDirection = vertical;
    // Only the end state counts: going from plane to 3-D and back before O.K. clears nothing.
    // Horizontal and vertical plane flow have the same kind, so switching between them clears
    // nothing either.
    const bool kindChanged = s.fieldKind != p.keptFieldKind, timeChanged = s.transient != p.keptTransient;
    if (kindChanged || timeChanged) {
        resetAllSolutionStates();
        clearAllPropertySets();
        initStageWaterTableRecords();
    }
    // A change of kind alone keeps these sets; only a switch between steady and transient drops
    // them.
    if (timeChanged) clearAllFieldConditionSets();
    relabelAttributeMenuItems();
    return 1;
}
