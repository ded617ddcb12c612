// The windows of an interactive renumbering. The progress dialog is modeless: the
// passes handle the waiting messages between them, and its Stop button only raises a
// flag that the next pass reads.
#include "mesh/renumbering_dialogs.h"

#include "mesh/renumbering.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "shell/frame_window.h"

WindowRef renumberingPreparingDialog = nullptr;
WindowRef renumberingProgressDialog = nullptr;

namespace {

// Takes the count from the array's type, so the argument must be the array itself; a pointer would
// compile and give a wrong count. For nodeProgressItems, with its six rows, it gives 6.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

enum : int16_t { headlineItem = 5, originalLabel = 6, reducedLabel = 7 };

const DialogItemTemplate nodePreparingItems[] = {
    {headlineItem, itemStaticText, "Preparing for node number optimization.", 8, 10, 176, 10, itemStyleCentred}};
const DialogItemTemplate elementPreparingItems[] = {
    {headlineItem, itemStaticText, "Preparing for element number optimization.", 8, 10, 176, 10, itemStyleCentred}};

// Items 3 and 4 start empty: openRenumberingProgress fills both, and showRenumberingBest rewrites
// 4 during the passes. The element dialog must keep the same item numbers, because both kinds
// share that code.
const DialogItemTemplate nodeProgressItems[] = {
    {headlineItem, itemStaticText, "Node number optimization in progress.", 8, 6, 176, 10, itemStyleCentred},
    {originalLabel, itemStaticText, "Original HBW", 16, 22, 90, 10, 0},
    {3, itemStaticText, "", 110, 22, 60, 10, itemStyleRightAligned},
    {reducedLabel, itemStaticText, "Reduced HBW", 16, 34, 90, 10, 0},
    {4, itemStaticText, "", 110, 34, 60, 10, itemStyleRightAligned},
    {renumberingStopItem, itemDefaultButton, "Stop", 71, 50, 50, 14, 0}};
const DialogItemTemplate elementProgressItems[] = {
    {headlineItem, itemStaticText, "Element number optimization in progress.", 8, 6, 176, 10, itemStyleCentred},
    {originalLabel, itemStaticText, "Original Front Length", 16, 22, 90, 10, 0},
    {3, itemStaticText, "", 110, 22, 60, 10, itemStyleRightAligned},
    {reducedLabel, itemStaticText, "Reduced  Front Length", 16, 34, 90, 10, 0},
    {4, itemStaticText, "", 110, 34, 60, 10, itemStyleRightAligned},
    {renumberingStopItem, itemPushButton, "Stop", 71, 50, 50, 14, 0}};

#define RESULT_ITEMS(headline, original, reduced)                                          \
    {headlineItem, itemStaticText, headline, 8, 6, 176, 10, itemStyleCentred},             \
    {originalLabel, itemStaticText, original, 16, 22, 90, 10, 0},                          \
    {4, itemStaticText, "", 110, 22, 60, 10, itemStyleRightAligned},                       \
    {reducedLabel, itemStaticText, reduced, 16, 34, 90, 10, 0},                            \
    {5, itemStaticText, "", 110, 34, 60, 10, itemStyleRightAligned},                       \
    {renumberingAcceptItem, itemDefaultButton, "Accept", 40, 50, 50, 14, 0},               \
    {renumberingRejectItem, itemPushButton, "Reject", 102, 50, 50, 14, 0}

const DialogItemTemplate nodeCompletedItems[] = {
    RESULT_ITEMS("Completed node number optimization.", "Original HBW", "Reduced HBW")};
const DialogItemTemplate nodeStoppedItems[] = {
    RESULT_ITEMS("Partially completed node number optimization.", "Original HBW", "Reduced HBW")};
const DialogItemTemplate elementCompletedItems[] = {
    RESULT_ITEMS("Completed element number optimization.", "Original Front Length", "Reduced  Front Length")};
const DialogItemTemplate elementStoppedItems[] = {
    RESULT_ITEMS("Partially completed element number optimization.", "Original Front Length", "Reduced  Front Length")};

const char nodeTitle[] = "Node Number Optimization", elementTitle[] = "Element Number Optimization";

const DialogTemplate renumberingTemplates[] = {
    {nodeRenumberingProgressDialog, nodeTitle, 192, 70, nodeProgressItems, COUNT(nodeProgressItems), nullptr},
    {nodeRenumberingCompletedDialog, nodeTitle, 192, 70, nodeCompletedItems, COUNT(nodeCompletedItems), nullptr},
    {nodeRenumberingStoppedDialog, nodeTitle, 192, 70, nodeStoppedItems, COUNT(nodeStoppedItems), nullptr},
    {elementRenumberingProgressDialog, elementTitle, 192, 70, elementProgressItems, COUNT(elementProgressItems), nullptr},
    {elementRenumberingCompletedDialog, elementTitle, 192, 70, elementCompletedItems, COUNT(elementCompletedItems), nullptr},
    {elementRenumberingStoppedDialog, elementTitle, 192, 70, elementStoppedItems, COUNT(elementStoppedItems), nullptr},
    {nodeRenumberingPreparingDialog, nodeTitle, 192, 30, nodePreparingItems, COUNT(nodePreparingItems), nullptr},
    {elementRenumberingPreparingDialog, elementTitle, 192, 30, elementPreparingItems, COUNT(elementPreparingItems), nullptr},
};
DialogTemplateTable renumberingTemplateTable(renumberingTemplates, COUNT(renumberingTemplates));

// Stays set once raised, even after the windows close; only openRenumberingProgress clears it.
bool stopPressed = false;

// Closing the dialog stops the run as Stop does; the run closes it.
intptr_t progressProc(WindowRef, uint32_t message, uintptr_t word, intptr_t) {
    // The item number is in the low 16 bits of the word, so the upper bits are masked off first: a
    // word of 0x00010001 still matches Stop, item 1.
    if (message == msgCommand && (int16_t)(word & 0xffff) == renumberingStopItem) stopPressed = true;
    if (message == msgClose) stopPressed = true;
    // 1 reports the message as handled. The close message is answered so without destroying the
    // window, which stays until closeRenumberingWindows; a command returns 0 even when it was
    // Stop.
    return message == msgInitDialog || message == msgClose ? 1 : 0;
}

// Hands the outcome to resultProc, as runModalDialog is given no argument for it. It is borrowed,
// not owned, and is set only while askRenumberingAcceptance runs its dialog.
const RenumberingOutcome* shownOutcome = nullptr;

// Needs shownOutcome set before the dialog starts, since the initialising message reads through it
// without a test. Commands from other items count as handled but leave the dialog open.
intptr_t resultProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        setDialogItemInt(dialog, 4, shownOutcome->initial);
        setDialogItemInt(dialog, 5, shownOutcome->final);
        return 1;
    }
    if (message != msgCommand) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    if (item == renumberingAcceptItem || item == renumberingRejectItem) endDialog(dialog, item);
    return 1;
}

}  // namespace

void openRenumberingPreparing(bool nodes) {
    uint16_t number = nodes ? nodeRenumberingPreparingDialog : elementRenumberingPreparingDialog;
    renumberingPreparingDialog = createPlacedDialog(number, nodes ? nodeTitle : elementTitle, &anchorCentred,
                                                    passiveDialogProcedure);
    // If the dialog could not be created the handle is null and the run goes on without the note.
    if (renumberingPreparingDialog) presentWindowNow(renumberingPreparingDialog);
}

void openRenumberingProgress(bool nodes, int32_t original, int32_t best) {
    // The handle is cleared after the close so that closeRenumberingWindows does not pass a closed
    // window on again.
    closeWindowQuietly(renumberingPreparingDialog);
    renumberingPreparingDialog = nullptr;
    // A Stop left from an earlier run would otherwise be reported at this run's first check.
    stopPressed = false;
    uint16_t number = nodes ? nodeRenumberingProgressDialog : elementRenumberingProgressDialog;
    renumberingProgressDialog = createPlacedDialog(number, nodes ? nodeTitle : elementTitle, &anchorCentred, progressProc);
    // Without the dialog there is no Stop button: isRenumberingStopPressed then handles no
    // messages and returns false.
    if (!renumberingProgressDialog) return;
    setDialogItemInt(renumberingProgressDialog, 3, original);
    setDialogItemInt(renumberingProgressDialog, 4, best);
    presentWindowNow(renumberingProgressDialog);
}

void showRenumberingBest(int32_t best) {
    if (renumberingProgressDialog) setDialogItemInt(renumberingProgressDialog, 4, best);
}

// The tables are half reordered while the passes run: input and commands meant for other
// windows are dropped, so that no other command can start over them; painting goes on.
bool isForOtherWindowsInput(const MessageRecord& record) {
    WindowRef dialog = renumberingProgressDialog;
    // Messages for the dialog itself and for its own controls must pass, or Stop could never be
    // pressed.
    if (record.window == dialog || getItemDialog(record.window) == dialog) return false;
    return record.message == msgCommand || (record.message >= msgKeyDown && record.message <= msgMouseWheel);
}

bool isRenumberingStopPressed() {
    MessageRecord record;
    // The conditions are tested again after each message, since dispatching one may raise
    // stopPressed; messages behind that one then stay in the queue. The loop ends as soon as the
    // queue is empty and does not wait for input.
    while (!stopPressed && renumberingProgressDialog && peekMessage(&record, true)) {
        if (isForOtherWindowsInput(record)) continue;
        translateMessage(&record);
        dispatchMessage(&record);
    }
    return stopPressed;
}

// Leaves stopPressed as it is, so isRenumberingStopPressed still reports a stop after the windows
// are gone.
void closeRenumberingWindows() {
    closeWindowQuietly(renumberingPreparingDialog);
    closeWindowQuietly(renumberingProgressDialog);
    renumberingPreparingDialog = renumberingProgressDialog = nullptr;
}

bool askRenumberingAcceptance(bool nodes, const RenumberingOutcome& outcome) {
    // Two choices pick one of four dialogs: an element run that was stopped early, with nodes and
    // finished both false, shows elementRenumberingStoppedDialog, number 446.
    uint16_t number = nodes ? (outcome.finished ? nodeRenumberingCompletedDialog : nodeRenumberingStoppedDialog)
                            : (outcome.finished ? elementRenumberingCompletedDialog : elementRenumberingStoppedDialog);
    shownOutcome = &outcome;
    intptr_t answer = runModalDialog(number, mainFrameWindow, resultProc);
    // The outcome belongs to the caller, so the pointer must not outlive this call.
    shownOutcome = nullptr;
    // Any answer but Accept counts as a rejection, whatever else ended the dialog.
    return answer == renumberingAcceptItem;
}
