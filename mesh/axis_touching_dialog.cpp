// The question before elements touching the rotation axis at one node are split.
#include "mesh/axis_touching_dialog.h"

#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"

// Puts a yes-or-no question to the user and reports the reply both as the return value and in
// axisTouchingAnswer. The dialog procedure passes a command to the item handler, whose nonzero
// code closes the dialog and becomes the result of the modal call. While the prompt is suppressed
// no dialog runs and axisTouchingAnswer keeps its value.
int16_t axisTouchingAnswer = 3;
uint8_t suppressAxisTouchingPrompt = 0;

namespace {

constexpr int16_t itemGoOn = 1, itemCancelVolume = 2, itemDontShow = 3;

const DialogItemTemplate items[] = {
    {4, itemStaticText, "There are elements with only one node touching", 8, 6, 190, 10, 0},
    {5, itemStaticText, "the rotation axis.  They will result in volume", 8, 16, 190, 10, 0},
    {6, itemStaticText, "elements with incompatible boundaries which may", 8, 26, 190, 10, 0},
    {7, itemStaticText, "or may not degrade the accuracy of analysis.", 8, 36, 190, 10, 0},
    {itemDontShow, itemCheckBox, "Don't show this message again.", 8, 52, 150, 10, 0},
    {itemCancelVolume, itemPushButton, "Cancel", 50, 68, 44, 14, 0},
    {itemGoOn, itemDefaultButton, "O.K.", 110, 68, 44, 14, 0},
};
const DialogTemplate templates[] = {
    {axisTouchingDialog, "Notice", 206, 88, DIALOG_ITEMS(items), nullptr},
};
DialogTemplateTable templateTable(templates, (int32_t)(sizeof templates / sizeof templates[0]));

// The end code of an item: 1 goes on, -1 cancels, 0 keeps the dialog open.
intptr_t handleAxisTouchingDialogItem(WindowRef dialog, int16_t item) {
    switch (item) {
    case itemGoOn: axisTouchingAnswer = 1; return 1;
    case itemCancelVolume: axisTouchingAnswer = 2; return -1;
    case itemDontShow:
        // The flag changes with the click itself, so it stays set even if the dialog is then
        // cancelled.
        suppressAxisTouchingPrompt = !suppressAxisTouchingPrompt;
        setCheckBox(dialog, itemDontShow, suppressAxisTouchingPrompt != 0);
        return 0;
    default: return 0;
    }
}

intptr_t axisTouchingProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // Shows the current flag, because the click handler toggles it and the box must start in
        // step.
        setCheckBox(dialog, itemDontShow, suppressAxisTouchingPrompt != 0);
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low 16 bits carry the item number; the rest of the word is masked off.
    intptr_t end = handleAxisTouchingDialogItem(dialog, (int16_t)(word & 0xffff));
    if (end != 0) endDialog(dialog, end);
    return 1;
}

}  // namespace

bool confirmAxisTouchingElements() {
    if (suppressAxisTouchingPrompt) return true;
    // Only end code 1 lets the build go on; any other result, such as the -1 of Cancel, counts as
    // a refusal.
    return runModalDialog(axisTouchingDialog, mainFrameWindow, axisTouchingProc) == 1;
}
