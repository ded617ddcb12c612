// Whole-model line redraws and the view logo.
// LEAST: the broken mesh shows the wireframe model; the kept edges of the fast redraw
// are not drawn by the hidden-line redraws.
#include "graphics/rendering/model_line_redraws.h"

#include "graphics/rendering/broken_mesh.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/model_layers.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/render_switches.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "model/project_setup.h"
#include "platform/font_cache.h"
#include "results/member_diagrams.h"
#include "results/member_section_outlines.h"
#include "results/section_cut_in_view.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

ViewLogoPlacement viewLogo = {10, 5, 10, 5, 0};

namespace {

// The label size class sets the logo's size (setViewLogoSize); the first class's until then.
int32_t logoWidth = 105, logoHeight = 22;
OffscreenImage logoImage = {nullptr, nullptr, nullptr};

// The logo: the program's name in black on white, made once for each size.
BitmapRef logoBitmap() {
    if (isImageAllocated(&logoImage)) return logoImage.bitmap;
    CurrentDrawingTarget saved = currentDrawingDc;
    PixelRect savedBounds = drawingBounds;
    if (!createOffscreenImage(&logoImage, nullptr, 0, 0, logoWidth - 1, logoHeight - 1)) return nullptr;
    setCurrentDrawingDc(logoImage.dc);
    FontRef previous = logoHeight >= 28 ? selectFontArialBold18() : selectFontArialBold16();
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(4, logoHeight - 5, "Quadrivel");
    if (previous) selectFont(previous);
    currentDrawingDc = saved;
    drawingBounds = savedBounds;
    return logoImage.bitmap;
}

void placeLogo() {
    viewLogo.right = viewLogo.left + logoWidth;
    viewLogo.bottom = viewLogo.top + logoHeight;
    toolState[23] = logoWidth;
    toolState[22] = logoHeight;
}

}  // namespace

namespace {

bool rebuildFaces = true;
bool dimmedLayerPass = false;

// The foreground pen of a pass; the dimmed layers' pass draws everything dim.
void passPen() {
    if (dimmedLayerPass) selectDimmedForegroundPen();
    else selectForegroundPen();
}

void edgesAndCurves(void (*edges)()) {
    edges();
    passPen();
    // The edge passes have drawn the free curves where no face hides them.
    drawCurveObjects(!showCurvesInHiddenLine);
    passPen();
    drawAllSurfacePrimitives();
}

// The common frame of the line redraws around their edge passes. With the layers shown,
// the dimmed layers first in the dimmed pen, then the shown ones; each pass builds its
// own faces, as the filter lets other objects through.
// The grid goes under the edges, only while modelling.
void lineRedraw(int16_t mode, bool clear, bool grid, bool logo, void (*edges)()) {
    if (!currentViewWindow) return;
    beginViewDrawing(&ViewCanvas, clear);
    if (grid && isModellingWorkMode()) drawDrawingGrid();
    if (logo) drawViewLogo(backgroundTitleShown);
    if (!layerFilterOn) {
        edgesAndCurves(edges);
    } else {
        if (!layerState.hideDimmed) {
            layerState.layerPassMode = -1;
            dimmedLayerPass = true;
            rebuildFaces = true;
            edgesAndCurves(edges);
            dimmedLayerPass = false;
        }
        layerState.layerPassMode = 1;
        rebuildFaces = true;
        edgesAndCurves(edges);
        layerState.layerPassMode = 2;
    }
    drawShownAttributeOverlays();
    endViewDrawing(&ViewCanvas);
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    drawActiveToolOverlays();
    redrawSurfacePickMarks();
    DisplayMode = mode;
}

}  // namespace

void redrawModelHiddenLine(bool rebuild) {
    rebuildFaces = rebuild;
    bool grid = !cameraOn && (rebuild || !DisplayFlags[flagFastRedraw]);
    lineRedraw(displayHiddenLines, !overlayPassActive, grid, true, [] {
        passPen();
        prepareRenderFacesForMode(true, hiddenKindPlain, rebuildFaces);
    });
}

void redrawModelHiddenLineDimmed(bool rebuild) {
    rebuildFaces = rebuild;
    lineRedraw(displayHiddenWithBack, !overlayPassActive, !cameraOn, true, [] {
        selectDimmedForegroundPen();
        prepareRenderFacesForMode(false, hiddenKindPlain, rebuildFaces);
        passPen();
        prepareRenderFacesForMode(true, hiddenKindPlain, false);
    });
}

void redrawModelFacePass(bool rebuild) {
    rebuildFaces = rebuild;
    lineRedraw(displayOutline, !overlayPassActive, true, true, [] {
        passPen();
        prepareRenderFacesForMode(true, hiddenKindFold, rebuildFaces);
    });
    // A line model's members are outlined by their sections, with the section of the
    // "Frame Section" panel in place.
    if (!isLineElementModel()) return;
    drawMemberSectionOutlines();
    if (frameSectionPanel) drawSectionSliceInView(false);
}

void redrawModelOutlineWithBack() {
    lineRedraw(displayOutline, true, true, false, [] {
        selectSilverPen();
        prepareRenderFacesForMode(false, hiddenKindFold, true);
        passPen();
        prepareRenderFacesForMode(true, hiddenKindFold, true);
    });
}

void overlayModelOutlineInWhite() {
    if (!currentViewWindow) return;
    beginViewDrawing(&ViewCanvas, false);
    selectWhitePen();
    prepareRenderFacesForMode(true, hiddenKindFold, true);
    endViewDrawing(&ViewCanvas);
}

void redrawBrokenMeshView() {
    uint8_t saved = translucentOn;
    translucentOn = 0;
    drawBrokenMeshView();
    translucentOn = saved;
    // A view change stretches this image, not one of the picture before.
    if (DisplayFlags[flagSnapshotAfterRender] && OutputTarget != outputToPrinter) snapshotMainViewImage(true);
    // A contour stays the contour display, its detached elements banded.
    if (DisplayMode != displayContours) DisplayMode = displayBrokenMesh;
}

void drawViewLogo(bool show) {
    if (!show) return;
    BitmapRef bitmap = logoBitmap();
    if (!bitmap) return;
    if (!viewLogo.placed) {
        viewLogo.left = 10;
        viewLogo.top = 5;
        viewLogo.placed = 1;
    }
    placeLogo();
    drawBitmapAnd(bitmap, viewLogo.left, viewLogo.top);
}

void setViewLogoSize(int32_t height, int32_t width) {
    if (height <= 0 || width <= 0) return;
    if (height != logoHeight || width != logoWidth) {
        logoHeight = height, logoWidth = width;
        if (isImageAllocated(&logoImage)) deleteOffscreenImage(&logoImage);
    }
    placeLogo();
}

void moveViewLogo(int32_t x, int32_t y) {
    viewLogo.left = x;
    viewLogo.top = y;
    viewLogo.placed = 1;
    placeLogo();
    presentMainViewImage();
    if (!currentViewWindow) return;
    BitmapRef bitmap = logoBitmap();
    beginWindowDrawing(currentViewWindow, 0);
    if (bitmap) drawBitmapAnd(bitmap, viewLogo.left, viewLogo.top);
    endWindowDrawing();
}

void forgetViewLogoPlacement() {
    viewLogo = ViewLogoPlacement{10, 5, 10, 5, 0};
}
