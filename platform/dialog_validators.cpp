// Dialog value validators and the meshers' trace switches.
#include "platform/dialog_validators.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/reporting.h"

#include <cstring>

// Reads numbers out of dialog items and settles what a wrong one leads to: a plain false, a notice
// naming the field, or a clamped number written back. The range readers also leave their bounds on
// the control, so that O.K. refuses by the same limits. The command readers mark the field
// checkedByDialog instead, because they give the notice themselves. The trace switches are a
// separate global that the readers do not touch.
MeshTraceSwitches meshTraceSwitches;

// Zeroing the whole struct would not give this state: defaultOn and stepLimit start non-zero, and
// a stopStep of 0 would not mean none.
void resetMeshTraceSwitches() {
    meshTraceSwitches.master = 0;
    memset(meshTraceSwitches.traces, 0, sizeof meshTraceSwitches.traces);
    meshTraceSwitches.stopRequested = 0;
    meshTraceSwitches.defaultOn = 1;
    meshTraceSwitches.stopStep = -1;
    meshTraceSwitches.stepLimit = 10000000;
}

bool getDialogIntInRange(WindowRef dialog, int16_t item, int16_t minimum, int16_t maximum, int16_t* value) {
    if (item < 0) return false;
    int32_t read;
    // The bounds stay on the field even when the read below fails.
    setNumberFieldBounds(getDialogItem(dialog, item), minimum, maximum);
    if (!getDialogItemInt(dialog, item, &read)) return false;
    // Compared in 32 bits before the cast: 65537 would narrow to 1 and pass a range of 1 to 10.
    if (read < minimum || read > maximum) return false;
    *value = (int16_t)read;
    return true;
}

bool getDialogRealInRange(WindowRef dialog, int16_t item, double minimum, double maximum, double* value) {
    if (item < 0) return false;
    double read;
    setNumberFieldBounds(getDialogItem(dialog, item), minimum, maximum);
    if (!getDialogItemReal(dialog, item, &read)) return false;
    if (read < minimum || read > maximum) return false;
    *value = read;
    return true;
}

void reportRefusedNumber(const char* fieldName, const char* text) {
    reportNoticeFormat("%s: \"%s\" is not a number. The value is kept.", fieldName, text);
}

void reportCountOutOfBounds(const char* fieldName, int32_t minimum, int32_t maximum) {
    reportNoticeFormat("%s takes a whole number from %d to %d. The value is kept.", fieldName, (int)minimum,
                       (int)maximum);
}

void reportValueOutOfBounds(const char* fieldName, double minimum, double maximum) {
    reportNoticeFormat("%s takes a value from %g to %g. The value is kept.", fieldName, minimum, maximum);
}

TypedNumber readTypedReal(WindowRef dialog, int32_t item, const char* fieldName, double kept, double* value) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    if (parseRealField(text, value)) return TypedNumber::read;
    // An unfinished text stays in the edit without a notice, so typing -5 is not interrupted at
    // the minus sign.
    if (isNumberBeingTyped(text)) return TypedNumber::unfinished;
    reportRefusedNumber(fieldName, text);
    setDialogItemReal(dialog, item, kept);
    return TypedNumber::refused;
}

bool readCountForCommand(WindowRef dialog, int32_t item, const char* fieldName, int32_t minimum, int32_t maximum,
                         int32_t* value) {
    markNumberField(getDialogItem(dialog, item), NumberFieldKind::checkedByDialog);
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    int32_t read;
    if (!parseIntField(text, &read)) {
        // A whole number past 32 bits is a count out of bounds, not a wrong text.
        if (isNumberBeingTyped(text) && strpbrk(text, "0123456789") && !strpbrk(text, ".eE"))
            reportCountOutOfBounds(fieldName, minimum, maximum);
        else reportRefusedNumber(fieldName, text);
        return false;
    }
    if (read < minimum || read > maximum) {
        reportCountOutOfBounds(fieldName, minimum, maximum);
        return false;
    }
    *value = read;
    return true;
}

bool readRealForCommand(WindowRef dialog, int32_t item, const char* fieldName, double* value) {
    markNumberField(getDialogItem(dialog, item), NumberFieldKind::checkedByDialog);
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    if (parseRealField(text, value)) return true;
    reportRefusedNumber(fieldName, text);
    return false;
}

bool readIndexFromDialogItem(WindowRef dialog, int16_t item, int32_t minimum, int32_t limit, int32_t* index) {
    int32_t n;
    if (!getDialogItemInt(dialog, item, &n)) return false;
    // With minimum 0, limit 5 and an old index of 2, a typed 9 gives e = 8, which is clamped to 4,
    // and 5 goes back into the item.
    int32_t e = (int16_t)(n - 1);
    if (e == *index) return false;
    *index = e;
    if (e >= minimum && e <= limit - 1) return true;
    *index = e < minimum ? minimum : limit - 1;
    setDialogItemInt(dialog, item, *index + 1);
    return true;
}

void focusDialogItemNoop(WindowRef, int16_t) {}
void selectDialogItemNoop(WindowRef, int16_t) {}
