// Dispatch of repaint, press and close to the owner of a window.
#include "shell/pane_repaint.h"

#include "shell/document_commands.h"
#include "shell/view_windows.h"

void repaintWindowByRole(WindowRef) {
    // The views keep their picture in their back buffer; nothing is redrawn yet.
}

void pressInWindowByRole(WindowRef, uint32_t) {}

void closeWindowByRole(WindowRef window) {
    if (window == currentViewWindow) {
        if (confirmCloseModel()) closeAllForQuit();
        return;
    }
    destroyWindow(window);
}
