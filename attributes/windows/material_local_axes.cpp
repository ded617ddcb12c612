// The material local coordinate dialogs: the six values in a buffer while the dialog is
// open, each box's text taken when it is a number of the validator's range.
#include "attributes/windows/material_local_axes.h"

#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"

#include <cstring>

namespace {

// Edits the six material axis values of the current property set through a modal dialog, with six
// boxes for solids and three for other element types. The entry function at the end copies the
// set's values into a shared buffer and fixes the number of boxes, then runs the dialog. The
// dialog procedure fills the boxes from the buffer and writes accepted input back to it. The set
// itself changes only after O.K., so Cancel needs no undo.
constexpr double largestValue = 1e29;

// The label's item number is the box's plus 20, so box 3 has label 23, clear of the box numbers 3
// to 8.
#define AXIS_ROW(item, label, y)                                   \
    {(int16_t)((item) + 20), itemStaticText, label, 6, (y) + 2, 24, 10, 0}, \
    {item, itemEdit, "", 32, y, 90, 12, 0}

const DialogItemTemplate solidItems[] = {
    {itemHeadline, itemStaticText, "Material Local Coord.", 6, 4, 116, 12, itemStyleCentred},
    AXIS_ROW(3, "Xx ", 20), AXIS_ROW(4, "Xy ", 34), AXIS_ROW(5, "Xz ", 48),
    AXIS_ROW(6, "XAx", 62), AXIS_ROW(7, "XAy", 76), AXIS_ROW(8, "XAz", 90),
    {itemOk, itemDefaultButton, "O.K.", 6, 108, 54, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 68, 108, 54, 14, 0},
};
const DialogItemTemplate plateItems[] = {
    {itemHeadline, itemStaticText, "Material Local Coord.", 6, 4, 116, 12, itemStyleCentred},
    AXIS_ROW(3, "Xx ", 20), AXIS_ROW(4, "Xy ", 34), AXIS_ROW(5, "Xz ", 48),
    {itemOk, itemDefaultButton, "O.K.", 6, 66, 54, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 68, 66, 54, 14, 0},
};
const DialogTemplate localAxesTemplates[] = {
    {solidLocalAxesDialog, "Material Local Coord.", 128, 128, DIALOG_ITEMS(solidItems), nullptr},
    {plateLocalAxesDialog, "Material Local Coord.", 128, 86, DIALOG_ITEMS(plateItems), nullptr},
};
DialogTemplateTable localAxesTemplateTable(localAxesTemplates, 2);

double materialAxisBuffer[6];
// Must be set before the dialog runs, since both the filling of the boxes and the range check on
// item numbers read it.
int16_t shownValues = 6;

void initMaterialLocalCoordinateDialog(WindowRef dialog) {
    setItemHeadlineFont(dialog, itemHeadline);
    char text[32];
    for (int16_t i = 0; i < shownValues; ++i) {
        formatRealField(materialAxisBuffer[i], text);
        setDialogItemText(dialog, (int16_t)(3 + i), text);
    }
}

// 0 keeps the dialog open; 1 for O.K. and -1 for Cancel close it.
intptr_t handleMaterialLocalCoordinateCommand(WindowRef dialog, int16_t item) {
    if (item == itemOk) return 1;
    if (item == itemCancel) return -1;
    double value;
    // Box 5 writes index 2; with three values shown, item 6 fails the test. Text that is refused
    // leaves the last accepted value in the buffer, and O.K. stores that one.
    if (item >= 3 && item < 3 + shownValues && getDialogItemReal(dialog, item, &value) && value > -largestValue &&
        value < largestValue)
        materialAxisBuffer[item - 3] = value;
    return 0;
}

intptr_t materialLocalCoordinateProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // Setting the box texts can itself raise commands; while the flag is up the procedure
        // answers them without reading half-filled boxes back.
        messageSuppressionFlag = 1;
        initMaterialLocalCoordinateDialog(dialog);
        messageSuppressionFlag = 0;
        return 1;
    }
    // A suppressed command returns 1 as handled, any other message 0.
    if (message != msgCommand || messageSuppressionFlag) return message == msgCommand;
    intptr_t result = handleMaterialLocalCoordinateCommand(dialog, (int16_t)(word & 0xffff));
    if (result) endDialog(dialog, result);
    return 1;
}

}  // namespace

intptr_t editMaterialLocalCoordinates() {
    PropertySet* set = currentPropertySet;
    // Without a current set no dialog opens, and 0 differs from both O.K. and Cancel.
    if (!set) return 0;
    std::memcpy(materialAxisBuffer, set->materialLocalAxes, sizeof materialAxisBuffer);
    bool solid = set->elementType == elementSolid;
    shownValues = solid ? 6 : 3;
    intptr_t result = runModalDialog(solid ? solidLocalAxesDialog : plateLocalAxesDialog, programFrameWindow(),
                                     materialLocalCoordinateProc);
    // The plate dialog's last three values go back as they were.
    if (result > 0) std::memcpy(set->materialLocalAxes, materialAxisBuffer, sizeof materialAxisBuffer);
    return result;
}
