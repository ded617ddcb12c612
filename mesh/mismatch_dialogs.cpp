// The two dialogs about nearly meeting curve ends; they share one item procedure.
#include "mesh/mismatch_dialogs.h"

#include "mesh/region_mesher.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"

namespace {

// Runs either of two modal dialogs on a caller's tolerance and returns the user's choice as one of
// three answers. The entry function parks the caller's pointer in shownTolerance, the item
// procedure shows and overwrites the value through it, and the pointer is cleared once the dialog
// has ended. Both templates use the same item numbers, so the procedure need not know which dialog
// it serves.
constexpr int16_t itemGenerate = 1, itemCancelOrIgnore = 2, itemShow = 3;

// The extra first line puts everything else 12 units lower than in suspectedItems, such as the
// buttons at 100 instead of 88, and makes this dialog 120 high instead of 108.
const DialogItemTemplate closedItems[] = {
    {10, itemStaticText, "No closed boundary for auto mesh.", 8, 6, 220, 10, 0},
    {11, itemStaticText, "Some curve ends are suspected to be mismatching", 8, 18, 220, 10, 0},
    {12, itemStaticText, "under tolerance range of", 8, 30, 100, 10, 0},
    {mismatchToleranceItem, itemEdit, "", 110, 28, 70, 12, 0},
    {13, itemStaticText, "You can take one of the following actions:", 8, 46, 220, 10, 0},
    {14, itemStaticText, "1. Link the suspected curve ends and generate mesh.", 14, 58, 214, 10, 0},
    {15, itemStaticText, "2. Show the suspected curve ends.", 14, 70, 214, 10, 0},
    {16, itemStaticText, "3. Cancel the mesh generation command.", 14, 82, 214, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 20, 100, 56, 14, 0},
    {itemShow, itemPushButton, "Show", 92, 100, 56, 14, 0},
    {itemCancelOrIgnore, itemPushButton, "Cancel", 164, 100, 56, 14, 0},
};
// Ignore has the number that Cancel has in closedItems, so both answer mismatchCancel and the
// caller must tell them apart by the dialog it asked for.
const DialogItemTemplate suspectedItems[] = {
    {11, itemStaticText, "Some curve ends are suspected to be mismatching", 8, 6, 220, 10, 0},
    {12, itemStaticText, "under tolerance range of", 8, 18, 100, 10, 0},
    {mismatchToleranceItem, itemEdit, "", 110, 16, 70, 12, 0},
    {13, itemStaticText, "You can take one of the following actions:", 8, 34, 220, 10, 0},
    {14, itemStaticText, "1. Link the suspected curve ends and generate mesh.", 14, 46, 214, 10, 0},
    {15, itemStaticText, "2. Show the suspected curve ends.", 14, 58, 214, 10, 0},
    {16, itemStaticText, "3. Ignore and proceed for next step of mesh generation.", 14, 70, 214, 10, 0},
    {itemGenerate, itemDefaultButton, "Generate", 20, 88, 56, 14, 0},
    {itemShow, itemPushButton, "Show", 92, 88, 56, 14, 0},
    {itemCancelOrIgnore, itemPushButton, "Ignore", 164, 88, 56, 14, 0},
};
const DialogTemplate templates[] = {
    {mismatchingEndsDialog, "Mismatching Curve Ends", 236, 120, DIALOG_ITEMS(closedItems), nullptr},
    {suspectedEndsDialog, "Suspected Mismatching Curve Ends", 236, 108, DIALOG_ITEMS(suspectedItems), nullptr},
};
DialogTemplateTable templateTable(templates, (int32_t)(sizeof templates / sizeof templates[0]));

double* shownTolerance = nullptr;

// A tolerance typed that reads as a positive real replaces the computed one.
void readTolerance(WindowRef dialog) {
    double value = 0;
    // Unreadable text, zero and negative values leave the tolerance as it was, so half-typed input
    // is not stored: on the way to 0.01, a read at "0" changes nothing.
    if (shownTolerance && getDialogItemReal(dialog, mismatchToleranceItem, &value) && value > 0) *shownTolerance = value;
}

intptr_t mismatchDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        if (shownTolerance) setDialogItemReal(dialog, mismatchToleranceItem, *shownTolerance);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits hold the item number; the high bits are ignored, so whatever they carry, a
    // command from the edit field leads to a read.
    switch ((int16_t)(word & 0xffff)) {
    // The field is read before endDialog, while the dialog still stands.
    case itemGenerate: readTolerance(dialog), endDialog(dialog, mismatchGenerate); break;
    case itemShow: readTolerance(dialog), endDialog(dialog, mismatchShow); break;
    case itemCancelOrIgnore: endDialog(dialog, mismatchCancel); break;
    case mismatchToleranceItem: readTolerance(dialog); break;
    default: break;
    }
    return 1;
}

}  // namespace

int16_t askAboutMismatchingEndsInDialog(int16_t dialog, double* tolerance) {
    shownTolerance = tolerance;
    intptr_t answer = runModalDialog(static_cast<uint16_t>(dialog), mainFrameWindow, mismatchDialogProc);
    shownTolerance = nullptr;
    // Any other result of the dialog counts as mismatchCancel.
    return answer == mismatchGenerate || answer == mismatchShow ? static_cast<int16_t>(answer) : mismatchCancel;
}
