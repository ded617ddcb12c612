// The tool-window procedure and the panels placed with it. The panels' owners
// route their own commands; this procedure keeps the common discipline: quiet
// while messageSuppressionFlag is set, the passing notice closed on any use.
#include "shell/dialog_procedures.h"

#include "platform/modeless_dialogs.h"
#include "shell/pane_repaint.h"
#include "shell/preferences.h"

PixelPoint anchorToolPanel = {0, 0};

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

WindowRef createPlacedModelessDialog(uint16_t templateNumber, const char* title, PixelPoint* anchor) {
    // Tool panels stand at the view's top right or right of the view, as the Screen preference says.
    if (anchor == &anchorToolPanel)
        anchor = screenPreferences.modelessDialogPosition == 1 ? &anchorParentTopRight : &anchorRightOfViewAtPoint;
    return createPlacedDialog(templateNumber, title, anchor, toolWindowProc);
}
