// File > Print. The teaching pictures or tables, and the model with its member diagrams,
// are drawn anew, whole, for the page; other views
// (the shape function surfaces among them, which are drawn in it) print the model view's image.
// LEAST: the eigen display and the result windows print the model view's image.
#include "shell/print_command.h"

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/printing.h"
#include "results/member_diagrams.h"
#include "session/running_command.h"
#include "shell/frame_window.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/strain_recovery.h"
#include "teaching/system_equations.h"

void printCommand() {
    BitmapRef page = nullptr;
    bool drawnForPage = false;
    // Both teaching windows may be open: the one opened first holds the command.
    if (isRunningCommand(commandSystemEquationsView) && systemEquationsView) {
        page = drawSystemEquationsPage();
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(commandElementStiffnessView) && elementStiffnessView) {
        page = drawElementStiffnessPage();
        drawnForPage = page != nullptr;
    } else if (isRunningCommand(recoveryCommand) && recoveryView) {
        page = drawStrainRecoveryPage();
        drawnForPage = page != nullptr;
    } else if ((page = drawMemberDiagramPage()) != nullptr) {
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
