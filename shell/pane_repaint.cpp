// Dispatch of repaint, press and close to the owner of a window.
#include "shell/pane_repaint.h"

#include "platform/drawing_targets.h"
#include "shell/document_commands.h"
#include "shell/main_view_image.h"
#include "shell/view_windows.h"

void repaintWindowByRole(WindowRef window) {
    // The view shows its canvas; the other windows keep their picture in their back buffer.
    if (window && window == currentViewWindow && OutputTarget == outputToCanvas) presentMainViewImage();
}

void pressInWindowByRole(WindowRef, uint32_t) {}

void closeWindowByRole(WindowRef window) {
    if (window == currentViewWindow) {
        if (confirmCloseModel()) closeAllForQuit();
        return;
    }
    destroyWindow(window);
}
