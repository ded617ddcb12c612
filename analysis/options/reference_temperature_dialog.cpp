// The "Reference Temperature Setting" dialog over the coupling's reference temperature;
// the value at the opening is kept for every end but O.K.
#include "analysis/options/reference_temperature_dialog.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"

namespace {

const DialogItemTemplate referenceTemperatureItems[] = {
    {10, itemStaticText, "Reference temperature", 8, 10, 80, 10, 0},
    {referenceTemperatureItem, itemEdit, "", 90, 8, 50, 12, 0},
    {11, itemStaticText, "Degree", 144, 10, 30, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 66, 30, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 124, 30, 50, 14, 0},
};

intptr_t referenceTemperatureProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        initReferenceTemperatureDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t result = handleReferenceTemperatureCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate referenceTemperatureTemplates[] = {
    {referenceTemperatureDialog, "Reference Temperature Setting", 182, 52, referenceTemperatureItems,
     (int32_t)(sizeof referenceTemperatureItems / sizeof referenceTemperatureItems[0]), referenceTemperatureProc},
};
DialogTemplateTable referenceTemperatureTemplateTable(referenceTemperatureTemplates, 1);

double keptTemperature = 0.0;
// The value shown at the opening is the program's, not an entry.
bool filling = false;

}  // namespace

bool showReferenceTemperatureDialog() {
    intptr_t result = runModalDialog(referenceTemperatureDialog, programMainView(), nullptr);
    if (result != 1) referenceTemperature = keptTemperature;
    return result == 1;
}

void initReferenceTemperatureDialog(WindowRef dialog) {
    keptTemperature = referenceTemperature;
    filling = true;
    showOptionReal(dialog, referenceTemperatureItem, referenceTemperature);
    filling = false;
}

int32_t handleReferenceTemperatureCommand(WindowRef dialog, int16_t item) {
    switch (item) {
    case itemOk: return 1;
    case itemCancel: return -1;
    case referenceTemperatureItem: {
        double value;
        if (!filling && readOptionReal(dialog, referenceTemperatureItem, &value)) referenceTemperature = value;
        return 0;
    }
    default: return 0;
    }
}
