// Notices. The program's own procedures ignore the messages a box causes
// while it is up (messageSuppressionFlag). Dialogs 399 and 419 are declared here.
#include "platform/notices.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/program_hooks.h"
#include "platform/tool_tips.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Puts up the program's modal notices and questions over the frame window. Short boxes go straight
// to messageBox, while the dialogs built from the templates below get their text through the
// shared dialogTextLines, which must be filled before runModalDialog because the procedures read
// them at msgInitDialog. The number a procedure gives to endDialog comes back as the answer. Most
// entry points also save the tool-tip switch before the box and put it back after it.
uint8_t noticeSuppressionFlag = 0;
int16_t timedMessageSeconds = 0;
uint8_t savedToolTipsEnabled = 1;

namespace {

enum : uint16_t { dontShowAgainDialog = 399, timedMessageDialog = 419, fileListQuestionDialog = 383 };
// Dialogs 399 and 383 share item number 3 for their text, which lets messageDialogProc serve both.
enum : int16_t { dontShowAgainText = 3, timedFirstLine = 4, timedSecondLine = 5 };

const DialogItemTemplate dontShowAgainItems[] = {
    {10, itemPicture, "", 8, 8, 21, 20, itemStyleIconInformation},
    {dontShowAgainText, itemStaticText, "", 36, 8, 188, 40, 0},
    {2, itemPushButton, "Do Not Show This Message Again", 36, 56, 128, 14, 0},
    {1, itemDefaultButton, "O.K.", 172, 56, 52, 14, 0},
};

const DialogItemTemplate timedMessageItems[] = {
    {10, itemPicture, "", 8, 8, 21, 20, itemStyleIconWarning},
    {timedFirstLine, itemStaticText, "", 36, 8, 188, 24, 0},
    {timedSecondLine, itemStaticText, "", 36, 32, 188, 16, 0},
    {1, itemDefaultButton, "O.K.", 172, 54, 52, 14, 0},
};

const DialogItemTemplate fileListQuestionItems[] = {
    {10, itemPicture, "", 8, 8, 21, 20, itemStyleIconWarning},
    {dontShowAgainText, itemStaticText, "", 36, 8, 188, 40, 0},
    {2, itemPushButton, "Delete the file name from the list.", 36, 56, 128, 14, 0},
    {1, itemDefaultButton, "O.K.", 172, 56, 52, 14, 0},
};

// The item counts here and the template count below are written by hand and must follow the
// arrays.
const DialogTemplate noticeTemplates[] = {
    {dontShowAgainDialog, "Notice", 232, 78, dontShowAgainItems, 4, messageDialogProc},
    {timedMessageDialog, "Notice", 232, 76, timedMessageItems, 4, timedMessageDialogProc},
    {fileListQuestionDialog, "Notice", 232, 78, fileListQuestionItems, 4, messageDialogProc},
};
DialogTemplateTable noticeTemplateTable(noticeTemplates, 3);

// Line n (1 to 4) of dialogTextLines, cut to 254 characters.
void setTextLine(int n, const char* text) {
    char* line = dialogTextLines[n - 1];
    // The "%s" format keeps percent signs in the text literal; a null text empties the line.
    snprintf(line, dialogTextCapacity, "%s", text ? text : "");
}

}  // namespace

void showNotice(const char* text) {
    // Leaves before any flag is touched, so a silenced notice has no side effects.
    if (noticeSuppressionFlag) return;
    messageSuppressionFlag = 1;
    hideToolTipsForModal();
    messageBox(programFrameWindow(), text, "Notice", boxOk | boxIconWarning);
    restoreToolTipState();
    messageSuppressionFlag = 0;
}

void showNoticeFormat(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 1023 characters.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    showNotice(text);
}

// Does not look at noticeSuppressionFlag, so the status appears even while notices are silenced.
int32_t showSolveStatus(const char* text) {
    hideToolTipsForModal();
    messageSuppressionFlag = 1;
    int32_t result = messageBox(programFrameWindow(), text, "Solve Status", boxOk | boxIconInformation);
    messageSuppressionFlag = 0;
    restoreToolTipState();
    return result;
}

// Leaves messageSuppressionFlag alone, unlike showNotice: messageDialogProc ignores everything
// while it is set, so the text would not be filled in and no button would end the dialog.
bool askDontShowAgain(const char* text) {
    hideToolTipsForModal();
    setTextLine(1, text);
    intptr_t answer = runModalDialog(dontShowAgainDialog, programFrameWindow(), messageDialogProc);
    restoreToolTipState();
    return answer == 2;
}

bool askDeleteFileName(const char* text) {
    hideToolTipsForModal();
    setTextLine(1, text);
    intptr_t answer = runModalDialog(fileListQuestionDialog, programFrameWindow(), messageDialogProc);
    restoreToolTipState();
    return answer == 2;
}

intptr_t messageDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog:
        setDialogItemText(dialog, dontShowAgainText, dialogTextLines[0]);
        setItemHeadlineFont(dialog, dontShowAgainText);
        return 1;
    case msgCommand: {
        int16_t control = (int16_t)lowWord(word);
        // Escape and the close box send 2 without a control: they mean "O.K.",
        // never the second button's lasting choice.
        if (control == 2 && lng == 0) control = 1;
        // Escape has become 1 by now, so the asking function returns false; a click on button 2
        // carries a nonzero lng, stays 2 and gives true.
        if (control == 1 || control == 2) endDialog(dialog, control);
        return 1;
    }
    default: return 0;
    }
}

intptr_t showTimedMessage(const char* text, int16_t seconds) {
    messageSuppressionFlag = 1;
    setTextLine(1, text);
    timedMessageSeconds = seconds;
    intptr_t result = runModalDialog(timedMessageDialog, programFrameWindow(), timedMessageDialogProc);
    messageSuppressionFlag = 0;
    return result;
}

// Must not test messageSuppressionFlag, since showTimedMessage keeps it set for as long as the
// dialog runs.
intptr_t timedMessageDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        if (getDialogItem(dialog, itemHeadline)) setItemHeadlineFont(dialog, itemHeadline);
        if (dialogTextLines[0][0]) setDialogItemText(dialog, timedFirstLine, dialogTextLines[0]);
        if (dialogTextLines[1][0]) setDialogItemText(dialog, timedSecondLine, dialogTextLines[1]);
        // Seconds become milliseconds: 5 gives 5000. The product is computed as int, so even 32767
        // seconds fits.
        setTimer(dialog, 0, timedMessageSeconds * 1000);
        return 1;
    case msgCommand: {
        int16_t control = (int16_t)lowWord(word);
        if (control >= 1 && control <= 3) endDialog(dialog, control);
        return 1;
    }
    case msgTimer:
        // Ends with the same number as "O.K.", so the caller cannot tell a timeout from a click.
        endDialog(dialog, 1);
        return 1;
    default: return 0;
    }
}

void hideToolTipsForModal() {
    // No tool window shows tips of its own yet: only the switch is kept.
    savedToolTipsEnabled = toolTipsEnabled;
}

// Writes back the value last saved, undoing a change made to the switch while the box was up.
void restoreToolTipState() { toolTipsEnabled = savedToolTipsEnabled; }

void solutionStatusWindowNoop() {}
