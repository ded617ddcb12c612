// File > Print. The teaching pictures or tables, and the model with its member diagrams,
// are drawn anew, whole, for the page; other views
// (the shape function surfaces among them, which are drawn in it) print the model view's image.
// The "Eigen Modes" panel's pictures are drawn anew for the page; a result window with a
// picture of its own prints what it shows; the wireframe model is drawn anew without its
// grid, other displays print the screen image.
#include "shell/print_command.h"

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/printing.h"
#include "platform/program_hooks.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "results/member_diagrams.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "shell/frame_window.h"
#include "teaching/element_eigen_view.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/system_equations_views.h"
#include "teaching/strain_recovery.h"
#include "teaching/system_equations.h"

namespace {

// The result windows that keep a picture of their own, by the command that runs them.
WindowRef runningResultWindow() {
    struct Entry {
        int16_t command;
        WindowRef* window;
    } const entries[] = {
        {commandDynamicResponseWindow, &dynamicResponseWindow},
        {commandMohrCircleWindow, &mohrCircleWindow},
        {commandYieldSurfaceWindow, &yieldSurfaceWindow},
        {multiStepViewCommand, &multiStepViewWindow},
    };
    for (const Entry& e : entries)
        if (isRunningCommand(e.command) && *e.window) return *e.window;
    return nullptr;
}

// The wireframe model drawn anew for the page, at the view's size, without the grid.
BitmapRef drawWireframePage() {
    WindowRef view = programMainView();
    // A teaching view that draws the model its own way prints its screen image.
    if (!view || DisplayMode != displayWireframe || !isModellingWorkMode() || isGlFrameOpen() || redrawWrapper)
        return nullptr;
    uint8_t grid = gridPlanes.gridShown;
    gridPlanes.gridShown = 0;
    BitmapRef bitmap = drawViewPage(view, drawModelScene);
    gridPlanes.gridShown = grid;
    return bitmap;
}

}  // namespace

void printCommand() {
    BitmapRef page = nullptr;
    bool drawnForPage = false;
    if (WindowRef window = runningResultWindow()) {
        page = copyWindowImage(window);
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(eigenCommand) && elementEigenView) {
        page = drawElementEigenPage();
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(commandSystemEquationsView) && systemEquationsView) {
        // Both teaching windows may be open: the one opened first holds the command.
        page = drawSystemEquationsPage();
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(commandElementStiffnessView) && elementStiffnessView) {
        page = drawElementStiffnessPage();
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(recoveryCommand) && recoveryView) {
        // The listing when the user worked in its window last, else the picture: the menu
        // click itself takes the activation from both.
        if (strainRecovery.textWindow && strainRecovery.textWindowUsedLast) page = drawRecoveryTextPage();
        if (!page) page = drawStrainRecoveryPage();
        drawnForPage = page != nullptr;
    } else if ((page = drawMemberDiagramPage()) != nullptr || (page = drawWireframePage()) != nullptr) {
        drawnForPage = true;
    }
    if (!page && isImageAllocated(&ViewCanvas)) {
        page = getSelectedBitmap(ViewCanvas.dc);
    }
    if (!page) {
        showNotice("There is nothing to print.");
        return;
    }
    printBitmapPage(mainFrameWindow, page);
    if (drawnForPage) deleteGdiObject(page);
}
