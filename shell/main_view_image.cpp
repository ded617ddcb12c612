// The main view's image on the screen: presenting ViewCanvas in the view with
// the hover feedback and the greenhouse hint, and the view snapshot that rebuilds
// the canvas after a pan or zoom without drawing the model again.
#include "shell/main_view_image.h"

#include "graphics/views/hover_feedback.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/clamp_symbols.h"
#include "greenhouse/geometry_edit_tool.h"
#include "greenhouse/greenhouse_view_extents.h"
#include "greenhouse/view_hint.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"
#include "results/result_windows.h"
#include "session/view_requests.h"
#include "teaching/system_equations_views.h"
#include "shell/view_menu.h"

#include <cmath>

// Copies ViewCanvas into the main view window, puts the markers and greenhouse drawings back over
// the copy, and keeps a second image from which the canvas can be refilled after a pan or zoom. A
// snapshot is pixels plus the origin's window position and the zoom at that moment; refilling
// compares those two with the current projection to find its shift and scale. Markings are drawn
// into the canvas when there is one and reach the screen through the same presenting step. Other
// code gets at these functions through the handlers, so installMainViewHandlers has to run before
// a view request can be answered here.
OffscreenImage viewSnapshotImage = {nullptr, nullptr, nullptr};
PixelPoint snapshotOriginPoint = {0, 0};
double snapshotViewScale = 1.0;

namespace {

// Draws the scale or surface plot overlay for display modes 4, 7 and 8; other modes add nothing.
// drawCanvasFromSnapshot calls it after its stretched copy, so the overlay is drawn anew over the
// moved picture.
void redrawResultOverlay() {
    if (!resultOverlayFlag) return;
    switch (DisplayMode) {
    case 7:
        // The legend the iso-surface drew: one band per surface, or the colouring item's scale.
        if (bandValueScaleDrawn) drawBandValueContourScale(0);
        else drawContourScaleOverlay(0);
        break;
    case 4: drawContourScaleOverlay(0); break;
    case 8: drawSurfacePlotOverlay(); break;
    default: break;
    }
}

// Has to run with each copy into the snapshot: drawCanvasFromSnapshot derives its shift and scale
// from these two values, and values of another moment would put the picture in the wrong place.
void recordSnapshotViewState() {
    const double origin[3] = {0, 0, 0};
    int32_t position[2];
    projectPointToWindow(origin, position);
    snapshotOriginPoint = PixelPoint{position[0], position[1]};
    snapshotViewScale = ViewState.zoom;
}

// ViewCanvas copied into the main view; false when there is no canvas.
bool presentCanvasInMainView() {
    bool allocated = isImageAllocated(&ViewCanvas);
    // The result tells whether a canvas exists, not whether it was shown: without a view window,
    // or where GDI copies are skipped, an allocated canvas still gives true.
    if (!allocated || !currentViewWindow || skipsGdiCopies()) return allocated;
    refreshHoverAfterRedraw();
    DcRef dc = acquireWindowDc(currentViewWindow);
    if (dc) {
        const PixelRect& b = drawingBounds;
        // Canvas pixel (0, 0) lands on the left top corner of drawingBounds, and the size copied
        // is that of the bounds, not that of the bitmap.
        bitBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, ViewCanvas.dc, 0, 0, ropSourceCopy);
        releaseWindowDc();
    }
    // From here on the calls must follow the copy, which would paint over whatever they had put
    // into the window before it.
    showPrimitivePickMarkerAgain();
    drawTeachingMarksAgain();
    drawGreenhouseFloorOutline();
    // The window-system picture of the greenhouse draws its clamps itself; over a picture
    // OpenGL made they are drawn here.
    if (!openGlViewFlag && isOpenGlDrawing()) drawClampCurves();
    drawGreenhouseViewHint();
    drawGreenhouseClipLegend();
    drawHoveredBarAnnotation();
    drawEditedMemberLabels();
    return allocated;
}

// A rendered OpenGL view is drawn again, while the other modes copy the finished canvas. When
// output goes to some other target than the canvas, nothing happens.
void refreshMainViewByRenderer() {
    if (isOpenGlRenderedMode()) redrawGraphicView(-1, false, false);
    else if (OutputTarget == outputToCanvas) presentCanvasInMainView();
}

// Shows a picture from a device context of the caller's choice. The pick marker and the teaching
// marks come back over it, but not the greenhouse drawings that presentCanvasInMainView adds.
void copyDcToMainView(DcRef source) {
    if (skipsGdiCopies() || !currentViewWindow) return;
    copyDcToWindow(source, currentViewWindow);
    refreshHoverAfterRedraw();
    showPrimitivePickMarkerAgain();
    drawTeachingMarksAgain();
}

// With discard false an existing image is filled again at the size it has. With discard true it is
// deleted and made anew, which is how a held snapshot takes up a changed canvas size. False is
// returned when the new image can't be created.
bool takeMainViewSnapshot(bool discard) {
    if (skipsGdiCopies()) return true;
    if (isImageAllocated(&viewSnapshotImage)) {
        if (!discard) {
            copyBitmapToDc(ViewCanvas.dc, ViewCanvas.bitmap, viewSnapshotImage.dc);
            recordSnapshotViewState();
            return true;
        }
        deleteOffscreenImage(&viewSnapshotImage);
    }
    int32_t width = getBitmapWidth(ViewCanvas.bitmap), height = getBitmapHeight(ViewCanvas.bitmap);
    // Inclusive 0..width by 0..height: one pixel wider and taller than the canvas.
    if (!createOffscreenImage(&viewSnapshotImage, currentViewWindow, 0, 0, width, height)) return false;
    copyBitmapToDc(ViewCanvas.dc, ViewCanvas.bitmap, viewSnapshotImage.dc);
    recordSnapshotViewState();
    return true;
}

void drawCanvasFromSnapshot() {
    if (isPrinting() || openGlViewFlag || !isImageAllocated(&ViewCanvas) || !isImageAllocated(&viewSnapshotImage))
        return;
    const double origin[3] = {0, 0, 0};
    int32_t now[2];
    projectPointToWindow(origin, now);
    // Zoom now over zoom then: a snapshot taken at 2 and drawn at 3 gives 1.5.
    double ratio = ViewState.zoom / snapshotViewScale;
    double change = std::fabs(1.0 - ratio);

    // The clip and the background fill work on the current drawing context, so it points at the
    // canvas for them and is put back before the overlay is drawn.
    DcRef saved = currentDrawingDc.dc;
    currentDrawingDc.dc = ViewCanvas.dc;
    int32_t width = getBitmapWidth(viewSnapshotImage.bitmap), height = getBitmapHeight(viewSnapshotImage.bitmap);
    PixelRect r = {0, 0, width, height};
    setClipRect(r);
    // Cleared first, because a shifted or shrunken snapshot leaves strips of the canvas uncovered,
    // where the old picture would remain.
    fillRectWithBackground(r.left, r.top, r.right, r.bottom);
    int32_t offsetX, offsetY, drawnWidth = width, drawnHeight = height;
    // A zoom change under a tenth of a percent counts as a plain pan and is copied at its own
    // size, without resampling the pixels.
    if (!(change < 0.001)) {
        // Keeps the model origin in place under scaling. With the origin at x = 100 in the
        // snapshot, now at 130, and ratio 1.5, the offset is 130 - 150 = -20; snapshot pixel 100
        // then lands at -20 + 150 = 130.
        offsetX = (int32_t)(now[0] - snapshotOriginPoint.x * ratio);
        offsetY = (int32_t)(now[1] - snapshotOriginPoint.y * ratio);
        drawnWidth = (int32_t)(width * ratio);
        drawnHeight = (int32_t)(height * ratio);
    } else {
        offsetX = now[0] - snapshotOriginPoint.x;
        offsetY = now[1] - snapshotOriginPoint.y;
    }
    stretchBlt(ViewCanvas.dc, offsetX + r.left, offsetY + r.top, drawnWidth, drawnHeight, viewSnapshotImage.dc, 0, 0,
               width, height);
    currentDrawingDc.dc = saved;
    redrawResultOverlay();
    presentCanvasInMainView();
}

void deleteViewSnapshot() {
    // A request made while printing leaves the snapshot held.
    if (!isPrinting()) deleteOffscreenImage(&viewSnapshotImage);
}

void selectMarkingPen(ViewMarking colour) {
    if (colour == ViewMarking::pink) selectPinkPen();
    else if (colour == ViewMarking::lightGreen) selectLightGreenPen();
    else selectRedPen();
}

// Drawn into the view's image, a marking stays through the copies to the screen until
// the image is drawn anew; without an image it goes to the window alone.
template <class Draw>
void drawViewMarking(ViewMarking colour, Draw draw) {
    WindowRef view = programMainView();
    if (!view) return;
    const bool onCanvas = !skipsGdiCopies() && isImageAllocated(&ViewCanvas);
    DcRef saved = currentDrawingDc.dc;
    // The two paths end differently: the canvas path restores the saved context and presents the
    // image, while the window path closes its begin and end pair and returns, its marks being on
    // the window already.
    if (onCanvas) currentDrawingDc.dc = ViewCanvas.dc;
    else beginWindowDrawing(view, 0);
    selectMarkingPen(colour);
    draw();
    selectContrastPen();
    if (!onCanvas) {
        endWindowDrawing();
        return;
    }
    currentDrawingDc.dc = saved;
    presentCanvasInMainView();
}

// Only the displayed meshes are marked.
void drawSurfaceMeshMarking(SurfaceMesh* const* surfaces, int32_t count, ViewMarking colour) {
    if (count <= 0) return;
    drawViewMarking(colour, [&] {
        for (int32_t i = 0; i < count; ++i) {
            const SurfaceMesh* s = surfaces[i];
            if (!s || !isSurfaceMeshDisplayed(s)) continue;
            for (int32_t e = 0; e < s->edgeCount; ++e) drawNodeToNodeLine(s->edges[e]->nodes[0], s->edges[e]->nodes[1]);
        }
    });
}

void drawPointMarking(const double* xyz, int32_t count, ViewMarking colour) {
    if (count <= 0) return;
    drawViewMarking(colour, [&] {
        // Three doubles per point: the third point starts at xyz + 6.
        for (int32_t i = 0; i < count; ++i) drawPointHighlightMarker(xyz + 3 * i);
    });
}

// The last three arguments reach redrawGraphicView alone; the other redraws ignore them.
void answerRedrawRequest(ViewRedraw what, int16_t kind, bool updateScrollRange, bool rebuild) {
    switch (what) {
    case viewRedrawGraphic: redrawGraphicView(kind, updateScrollRange, rebuild); break;
    case viewRedrawModel: redrawModelView(); break;
    case viewRedrawResults: refreshResultDisplay(); break;
    case viewRedrawLoadCases: refreshLoadCaseDisplay(); break;
    }
}

}  // namespace

void refreshHoverIfDrawable() {
    if (!skipsGdiCopies()) refreshHoverAfterRedraw();
}

void installMainViewHandlers() {
    // C++ wants designated initialisers in the order the fields are declared, so a new handler
    // goes at its field's place in the struct.
    installViewRequestHandlers(ViewRequestHandlers{
        .redraw = answerRedrawRequest,
        .presentMainViewImage = presentCanvasInMainView,
        .refreshMainView = refreshMainViewByRenderer,
        .copyDcToMainViewWindow = copyDcToMainView,
        .snapshotMainViewImage = takeMainViewSnapshot,
        .drawMainViewFromSnapshot = drawCanvasFromSnapshot,
        .discardViewSnapshot = deleteViewSnapshot,
        .markSurfaceMeshEdges = drawSurfaceMeshMarking,
        .markViewPoints = drawPointMarking,
        .isViewSnapshotHeld = [] { return isImageAllocated(&viewSnapshotImage); },
    });
}
