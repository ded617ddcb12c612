// The plastic-hinge criterion dialog. Its choices take effect as they are made, so the
// values at the opening are kept for Cancel.
#include "attributes/windows/plastic_hinge_dialog.h"

#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"

namespace {

// Edits the yielding criterion of the run's settings directly while the dialog is open. The
// procedure stores the opening values on the init message, passes commands to
// handlePlasticHingeCriterionCommand and ends the dialog when that returns a value other than 0. A
// result other than 1 makes showPlasticHingeCriterionDialog write the opening values back.
const DialogItemTemplate plasticHingeItems[] = {
    {9999, itemStaticText, "Criterion for Plastic Hinge", 8, 6, 196, 12, itemStyleCentred},
    {10, itemGroupBox, "Yielding Criterion", 8, 22, 196, 90, 0},
    {hingePlasticMomentRadio, itemRadioButton, "Limit by plastic moment", 16, 36, 170, 10, itemStyleGroup},
    {hingeInteractionRadio, itemRadioButton, "Apply the interaction equation", 16, 50, 170, 10, 0},
    {6, itemStaticText, "Mc = (1 - |N| / Ny) Mp /", 28, 68, 110, 10, 0},
    {hingeFactorItem, itemEdit, "", 140, 66, 50, 12, 0},
    {7, itemStaticText, "Ny = sy A,  Mp = sy Z", 28, 84, 160, 10, 0},
    {8, itemStaticText, "N: axial force at the member end", 28, 96, 160, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 44, 120, 56, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 112, 120, 56, 14, 0},
};

// Set while the dialog fills its items: their notices are not the user's choices.
bool filling = false;
// Shared by the init step, which fills both values, and the caller of the modal dialog, which
// reads them after it has closed.
uint8_t keptFlag = 0;
double keptFactor = 0.85;

intptr_t plasticHingeProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initPlasticHingeCriterionDialog(dialog);
        return 1;
    }
    // Writing the factor box can send a command of its own, which is dropped while the items are
    // filled.
    if (message != msgCommand || filling) return 0;
    int32_t result = handlePlasticHingeCriterionCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate plasticHingeTemplates[] = {
    {plasticHingeCriterionDialog, "Criterion for Plastic Hinge", 212, 142, plasticHingeItems,
     (int32_t)(sizeof plasticHingeItems / sizeof plasticHingeItems[0]), plasticHingeProc},
};
DialogTemplateTable plasticHingeTemplateTable(plasticHingeTemplates, 1);

}  // namespace

void setPlasticHingeCriterion(uint8_t useInteractionEquation, double interactionFactor) {
    analysisSettings.useInteractionEquation = useInteractionEquation ? 1 : 0;
    analysisSettings.interactionFactor = interactionFactor;
    StoredAnalysisSettings& stored = modelFileState.storedAnalysisSettings;
    stored.optionWords[34] = useInteractionEquation ? 1 : 0;
    // A factor below 0.000001, such as 0, goes into the run's settings but leaves the stored real
    // at its former value.
    if (interactionFactor >= 0.000001) stored.optionReals[6] = interactionFactor;
}

bool showPlasticHingeCriterionDialog() {
    intptr_t result = runModalDialog(plasticHingeCriterionDialog, programMainView(), nullptr);
    // Covers each way out other than O.K., and goes through the setter so that the settings and
    // the stored options change together.
    if (result != 1) setPlasticHingeCriterion(keptFlag, keptFactor);
    return result == 1;
}

void initPlasticHingeCriterionDialog(WindowRef dialog) {
    filling = true;
    // Taken before an item can change the settings, or Cancel would bring back a changed value.
    keptFlag = analysisSettings.useInteractionEquation;
    keptFactor = analysisSettings.interactionFactor;
    // The two numbers, 3 and 4, bound the group whose other button is cleared.
    checkRadioButton(dialog, hingeInteractionRadio, hingePlasticMomentRadio,
                     keptFlag ? hingeInteractionRadio : hingePlasticMomentRadio);
    setDialogItemReal(dialog, hingeFactorItem, keptFactor);
    filling = false;
}

int32_t handlePlasticHingeCriterionCommand(WindowRef dialog, int16_t item) {
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case hingeInteractionRadio:
    case hingePlasticMomentRadio:
        // The setter takes both values, so the current factor is passed along unchanged.
        setPlasticHingeCriterion(item == hingeInteractionRadio ? 1 : 0, analysisSettings.interactionFactor);
        checkRadioButton(dialog, hingeInteractionRadio, hingePlasticMomentRadio, item);
        return 0;
    case hingeFactorItem: {
        double value;
        // An unreadable or out-of-range text is passed over while typing goes on, and the last
        // accepted factor stays in force.
        if (!filling && getDialogItemReal(dialog, hingeFactorItem, &value) && value >= 0.0 && value <= 1e29)
            setPlasticHingeCriterion(analysisSettings.useInteractionEquation, value);
        return 0;
    }
    default: return 0;
    }
}
