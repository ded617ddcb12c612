// The shared text dialog and the tool-window procedure. The panels' owners
// route their own commands; this procedure keeps the common discipline: quiet
// while messageSuppressionFlag is set, the passing notice closed on any use.
#include "shell/dialog_procedures.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "shell/frame_window.h"
#include "shell/pane_repaint.h"

#include <cstdio>

char dialogTextLines[4][255];

intptr_t runTextDialog(uint16_t templateNumber, const char* text) {
    snprintf(dialogTextLines[0], sizeof dialogTextLines[0], "%s", text ? text : "");
    messageSuppressionFlag = 1;
    intptr_t result = runModalDialog(templateNumber, mainFrameWindow, sharedTextDialogProc);
    messageSuppressionFlag = 0;
    return result;
}

intptr_t sharedTextDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog:
        hideToolTipsForModal();
        if (getDialogItem(dialog, itemHeadline)) setItemHeadlineFont(dialog, itemHeadline);
        for (int line = 0; line < 4; ++line)
            if (getDialogItem(dialog, 4 + line)) setDialogItemText(dialog, 4 + line, dialogTextLines[line]);
        return 1;
    case msgCommand: {
        int16_t control = (int16_t)lowWord(word);
        if (control >= 1 && control <= 3) {
            restoreToolTipState();
            endDialog(dialog, control);
        }
        return 1;
    }
    default: return 0;
    }
}

intptr_t toolWindowProc(WindowRef window, uint32_t message, uintptr_t, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgSize: repaintWindowByRole(window); return 1;
    case msgClose: closeWindowByRole(window); return 1;
    case msgCommand:
    case msgLeftButtonDown:
    case msgRightButtonDown: closePassingNotice(); return 1;
    default: return 0;
    }
}
