// Dispatch of repaint, press and close to the owner of a window.
#include "shell/pane_repaint.h"

#include "graphics/selection_tools.h"
#include "graphics/view_navigation.h"
#include "graphics/views.h"
#include "platform/drawing_targets.h"
#include "shell/document_commands.h"
#include "shell/main_view_image.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

namespace {

// A press while a drag of the view runs is not taken: the drag polls through the pump.
bool viewDragRunning = false;

void pressInView(uint32_t message) {
    int16_t tool = toolState[wordCurrentTool];
    if (message == msgRightButtonDown) {
        dragPanInView();
        return;
    }
    if (message != msgLeftButtonDown) return;
    if (tool == toolZoomDial) zoomToRubberBandWindow();
    else pressSelectionTool(tool);
}

}  // namespace

void repaintWindowByRole(WindowRef window) {
    // The view shows its canvas and the selection over it; the other windows keep
    // their picture in their back buffer.
    if (window && window == currentViewWindow && OutputTarget == outputToCanvas) {
        presentMainViewImage();
        redrawSelectionHighlight();
    }
}

void pressInWindowByRole(WindowRef window, uint32_t message) {
    if (!window || window != currentViewWindow || viewDragRunning) return;
    viewDragRunning = true;
    pressInView(message);
    viewDragRunning = false;
}

void closeWindowByRole(WindowRef window) {
    if (window == currentViewWindow) {
        if (confirmCloseModel()) closeAllForQuit();
        return;
    }
    destroyWindow(window);
}
