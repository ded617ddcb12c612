// File > Print. The greenhouse windows with an image of their own come first and print it;
// the teaching pictures or tables, and the model with its member diagrams,
// are drawn anew, whole, for the page; other views
// (the shape function surfaces among them, which are drawn in it) print the model view's image.
// The "Eigen Modes" panel's pictures are drawn anew for the page; a result window with a
// picture of its own prints what it shows; the model's line pictures are drawn anew at the
// printer's scale without their grid, other displays print the screen image. The Mohr
// circle window is not among those windows: the model view prints, its stress element
// drawn on the page at the printer's scale.
#include "shell/print_command.h"

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/printing.h"
#include "platform/program_hooks.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "greenhouse/frame_diagram_windows.h"
#include "greenhouse/greenhouse_views.h"
#include "greenhouse/sunshine_analysis.h"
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

// The performance curves, the sunshine graph (brought up to date first) or the frame
// diagram, the first of them open.
WindowRef openGreenhouseImageWindow() {
    if (performanceCurveWindow) return performanceCurveWindow;
    if (sunshineAnalysisWindow) {
        refreshSunshineAnalysis();
        return sunshineAnalysisWindow;
    }
    return frameDiagram.window;
}

// The result windows that keep a picture of their own, by the command that runs them.
WindowRef runningResultWindow() {
    struct Entry {
        int16_t command;
        WindowRef* window;
    } const entries[] = {
        {commandDynamicResponseWindow, &dynamicResponseWindow},
        {commandYieldSurfaceWindow, &yieldSurfaceWindow},
        {multiStepViewCommand, &multiStepViewWindow},
    };
    for (const Entry& e : entries)
        if (isRunningCommand(e.command) && *e.window) return *e.window;
    return nullptr;
}

// The model's line pictures drawn anew for the page at the printer's scale, by the display
// mode, without the grid; other displays print the screen image.
// As the screen draws it: the foreground pen and the default colours first, the tools'
// overlays (the Mohr circle's stress element among them) over the model.
void drawWireframeModel() {
    selectForegroundPen();
    selectDefaultColorMap();
    drawModelScene();
    drawActiveToolOverlays();
}
void drawHiddenLines() { redrawModelHiddenLine(true); }
void drawFacePass() { redrawModelFacePass(true); }
void drawHiddenLinesDimmed() { redrawModelHiddenLineDimmed(true); }

void (*modelPageDrawing())() {
    // A teaching view that draws the model its own way prints its screen image.
    if (!programMainView() || !isModellingWorkMode() || isGlFrameOpen() || redrawWrapper) return nullptr;
    switch (DisplayMode) {
    case displayWireframe: return drawWireframeModel;
    case displayHiddenLines: return drawHiddenLines;
    case displayOutline: return drawFacePass;
    case displayBrokenMesh: return redrawBrokenMeshView;
    case displayHiddenWithBack: return drawHiddenLinesDimmed;
    default: return nullptr;
    }
}

BitmapRef drawModelPage(double scale) {
    void (*draw)() = modelPageDrawing();
    if (!draw) return nullptr;
    const int16_t mode = DisplayMode;
    const uint8_t grid = gridPlanes.gridShown;
    gridPlanes.gridShown = 0;
    BitmapRef bitmap = drawViewPage(programMainView(), draw, scale);
    gridPlanes.gridShown = grid;
    DisplayMode = mode;
    return bitmap;
}

}  // namespace

void printCommand() {
    BitmapRef page = nullptr;
    bool drawnForPage = false;
    if (WindowRef window = openGreenhouseImageWindow()) {
        page = copyWindowImage(window);
        drawnForPage = page != nullptr;
    } else if (WindowRef window = runningResultWindow()) {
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
    } else if ((page = drawMemberDiagramPage()) != nullptr) {
        drawnForPage = true;
    } else if (modelPageDrawing()) {
        PixelRect client{0, 0, 0, 0};
        getClientRect(programMainView(), &client);
        printRedrawnPage(mainFrameWindow, client.right - client.left, client.bottom - client.top, drawModelPage);
        return;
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
