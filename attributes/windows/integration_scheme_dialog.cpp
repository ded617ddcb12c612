// The "Integration Scheme" dialog: a list of element shapes and, for the chosen one,
// three radio buttons with the point counts it admits. The settings change as the user
// clicks; Cancel puts back the copy taken at the opening.
#include "attributes/records/integration_scheme.h"

#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"

namespace {

constexpr uint16_t integrationSchemeDialog = 801;
// Radios 3, 4, 5 and labels 7, 8, 9 are both addressed as first number plus k, with k from 0 to 2,
// so each run must stay unbroken. The shape list holds 6, between them.
enum : int16_t { firstChoiceRadio = 3, firstChoiceLabel = 7, shapeList = 6 };

const DialogItemTemplate integrationSchemeItems[] = {
    {10, itemStaticText, "Element shape", 8, 8, 60, 10, 0},
    {shapeList, itemComboBox, "", 70, 6, 104, 120, 0},
    {11, itemGroupBox, "Integration points", 8, 24, 166, 58, 0},
    {firstChoiceRadio, itemRadioButton, "", 16, 36, 12, 10, itemStyleGroup},
    {firstChoiceRadio + 1, itemRadioButton, "", 16, 50, 12, 10, 0},
    {firstChoiceRadio + 2, itemRadioButton, "", 16, 64, 12, 10, 0},
    {firstChoiceLabel, itemStaticText, "", 30, 37, 80, 10, 0},
    {firstChoiceLabel + 1, itemStaticText, "", 30, 51, 80, 10, 0},
    {firstChoiceLabel + 2, itemStaticText, "", 30, 65, 80, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 64, 90, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 124, 90, 50, 14, 0},
};

// Declared ahead because the template below needs its address.
intptr_t integrationSchemeDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

const DialogTemplate integrationSchemeTemplates[] = {
    {integrationSchemeDialog, "Integration Scheme", 182, 112, integrationSchemeItems,
     (int32_t)(sizeof integrationSchemeItems / sizeof integrationSchemeItems[0]), integrationSchemeDialogProc},
};
// The count is given by hand and must follow the number of entries in the array above.
DialogTemplateTable integrationSchemeTemplateTable(integrationSchemeTemplates, 1);

// Commands that the controls send while the dialog fills them are not the user's.
bool initialising = false;

// If getIntegrationChoices returns false, the label texts stay as they are and the unset local
// arrays are not read. An index outside 0 to 2 leaves all three radios unchecked.
void showChoices(WindowRef dialog) {
    const char* labels[3];
    int16_t values[3];
    if (getIntegrationChoices(labels, values))
        for (int16_t k = 0; k < 3; ++k)
            if (WindowRef label = getDialogItem(dialog, firstChoiceLabel + k)) setItemWindowText(label, labels[k]);
    int16_t chosen = showIntegrationChoices();
    for (int16_t k = 0; k < 3; ++k)
        if (WindowRef radio = getDialogItem(dialog, firstChoiceRadio + k)) setButtonCheckState(radio, k == chosen);
}

// The flag goes up before the first control is touched and comes down after the last, so cornered
// between them no command can alter the settings.
void fillDialog(WindowRef dialog) {
    initialising = true;
    int16_t position = initIntegrationSchemeDialog();
    WindowRef list = getDialogItem(dialog, shapeList);
    clearControlStrings(list);
    for (int16_t p = 1; p <= 11; ++p) addControlString(list, getIntegrationShapeName(integrationShapeOfListPosition(p)));
    // List positions in the settings run from 1 to 11 but the control counts from 0, so position 4
    // selects entry 3. The selection handler adds the 1 back.
    setControlSelection(list, position - 1);
    showChoices(dialog);
    initialising = false;
}

intptr_t integrationSchemeDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        fillDialog(dialog);
        return 1;
    }
    if (message != msgCommand || initialising) return 0;
    // The low half of the word is the control and the high half its notification: 0x00010006 gives
    // item 6 and notification 1.
    int16_t item = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    if (item == itemOk) {
        endDialog(dialog, acceptIntegrationSchemeDialog());
    } else if (item == itemCancel) {
        endDialog(dialog, cancelIntegrationSchemeDialog());
    } else if (item == shapeList && notification == notifySelectionChange) {
        selectIntegrationShape((int16_t)(getControlSelection(getDialogItem(dialog, shapeList)) + 1));
        // Another shape admits other point counts, so labels and checked radio are both read
        // again.
        showChoices(dialog);
    } else if (item >= firstChoiceRadio && item < firstChoiceRadio + 3) {
        // Radio 5 passes index 2. The buttons are then set from the stored choice, not from the
        // click itself.
        chooseIntegrationValue((int16_t)(item - firstChoiceRadio));
        showChoices(dialog);
    }
    return 1;
}

}  // namespace

int16_t showIntegrationSchemeDialog() {
    return (int16_t)runModalDialog(integrationSchemeDialog, programMainView(), integrationSchemeDialogProc);
}
