// Zoom and pan of the main view. A change of the zoom never moves the view origin;
// where a command keeps a point fixed it corrects the pan itself.
// LEAST: the teaching views' secondary zoom is not built.
#include "graphics/views/view_navigation.h"

#include "graphics/views/aerial_view.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "graphics/views/zoom_ruler.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/keys_and_time.h"
#include "platform/rubber_bands.h"
#include "results/member_diagrams.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/main_view_image.h"
#include "shell/pointer_polling.h"
#include "shell/tool_bars.h"

#include <algorithm>

namespace {

// Each command here changes ViewState.zoom, ViewState.panOffset or both, then rebuilds what
// depends on them and redraws. A zoom change passes through applyZoomFactor, which sets a scale
// but no matrix, so scaledView is stale until updateScaledViewMatrix runs, and anything projected
// before that still has the old size. The pan is in window pixels and is added after the scaling.
// Fitting and centring project the model into a pixel box and compare that box with the window's
// content rectangle.
constexpr double smallestFitRatio = 1e-6;
// Fraction of the view's width below which a zoom rectangle is ignored.
constexpr double smallestZoomWindowRatio = 0.01;
constexpr double zoomWindowRatioFloor = 0.1;   // at most a tenfold zoom per window

// Both ends of both axes may move for one point, so the caller has to start with min above max.
void takeIntoBounds(const double screen[2], double min[2], double max[2]) {
    for (int k = 0; k < 2; ++k) {
        min[k] = std::min(min[k], screen[k]);
        max[k] = std::max(max[k], screen[k]);
    }
}

// A picture already held is kept, so a run of zoom steps leaves the first one in place.
void snapshotIfNone() {
    if (!viewSnapshotImage.dc) snapshotMainViewImage(false);
}

bool isGridInBounds() {
    return frameWorkMode == 1 && gridPlanes.gridShown &&
           (gridPlanes.planeShown[0] || gridPlanes.planeShown[1] || gridPlanes.planeShown[2]);
}

}  // namespace

// The product goes to one of two scales: with zoom 2 and baseScale 30, either the secondary view
// or the main one gets 60. The zoom itself is shared by both.
void applyZoomFactor() {
    if (isTeachingViewActive())
        secondaryViewState.scale = ViewState.zoom * ViewState.baseScale;
    else
        ViewState.mainScale = ViewState.zoom * ViewState.baseScale;
    ViewState.previousZoom = ViewState.zoom;
    redrawZoomDialPad();   // the ruler's tick of the new zoom goes under the marker
}

// The bounds start inverted at 1e29 and -1e29. With nothing to take in they stay so, and callers
// recognise an empty picture by min lying above max.
void computeProjectedModelBounds(double min[2], double max[2]) {
    min[0] = min[1] = 1e29;
    max[0] = max[1] = -1e29;
    double screen[3];
    // A shown grid is part of the picture, so the fit keeps it in view.
    if (isGridInBounds())
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of the corner number choose the low or high side per axis: corner 5, binary
            // 101, takes high x, low y and high z.
            double p[3] = {gridBox[corner & 1][0], gridBox[(corner >> 1) & 1][1], gridBox[(corner >> 2) & 1][2]};
            projectPointToScreen(p, screen, 2);
            takeIntoBounds(screen, min, max);
        }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        projectPointToScreen(modelTables.nodeTable[i]->coordinates, screen, 2);
        takeIntoBounds(screen, min, max);
    }
    for (int32_t i = 0; i < modelTables.pointCount; ++i) {
        projectPointToScreen(modelTables.pointTable[i]->coordinates, screen, 2);
        takeIntoBounds(screen, min, max);
    }
    // A primitive reaches beyond its defining points: a lone sphere would not fit at all.
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        takePrimitiveIntoScreenBounds(modelTables.surfacePrimitiveTable[i], min, max);
}

namespace {

// The window box of the model and, when given, of the eight corners of a box in model units.
void computeProjectedBoundsWith(const double (*box)[3], double min[2], double max[2]) {
    computeProjectedModelBounds(min, max);
    // A null box skips the loop and leaves the plain model bounds.
    for (int corner = 0; box && corner < 8; ++corner) {
        double p[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]}, screen[3];
        projectPointToScreen(p, screen, 2);
        takeIntoBounds(screen, min, max);
    }
}

// Measures, scales, then measures again to centre. In an 800 by 600 window a picture of 400 by 150
// gives the ratios 0.5 and 0.25; the larger one governs, the zoom grows by 0.9 / 0.5 = 1.8, and
// the width becomes 720, nine tenths of 800.
void fitViewToBounds(const double (*box)[3]) {
    // A reference, so the stored window rectangle is brought up to date along with the fit.
    PixelRect& r = ViewState.windowRect;
    getWindowContentRect(&r, currentViewWindow);
    int16_t w = (int16_t)(r.right - r.left), h = (int16_t)(r.bottom - r.top);
    if (w <= 0 || h <= 0) return;
    double min[2], max[2];
    computeProjectedBoundsWith(box, min, max);
    double ratio = std::max((max[0] - min[0]) / w, (max[1] - min[1]) / h);
    // Written as a negated comparison so that a NaN also leaves. Empty bounds give a negative
    // ratio and a single point gives zero; in these cases zoom and pan stay as they were.
    if (!(ratio >= smallestFitRatio) || ratio > 1e20) return;
    ViewState.zoom = ViewState.zoom / ratio * fitMargin;
    applyZoomFactor();
    updateScaledViewMatrix();
    // Scaling works about the view origin, not about the picture's middle, so the middle has moved
    // and must be measured again with the new matrix.
    computeProjectedBoundsWith(box, min, max);
    ViewState.panOffset[0] += (r.left + r.right) / 2.0 - (min[0] + max[0]) / 2;
    ViewState.panOffset[1] += (r.top + r.bottom) / 2.0 - (min[1] + max[1]) / 2;
}

}  // namespace

void fitViewToModel() { fitViewToBounds(nullptr); }

bool fitViewToTakeInBox(const double box[2][3]) {
    // A box whose low x lies above its high x is empty and asks for no fit.
    if (!currentViewWindow || !(box[0][0] <= box[1][0])) return false;
    PixelRect r;
    getWindowContentRect(&r, currentViewWindow);
    bool inside = true;
    for (int corner = 0; corner < 8 && inside; ++corner) {
        double p[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]}, screen[3];
        projectPointToScreen(p, screen, 2);
        // The right and bottom edges count as outside. The first corner found outside ends the
        // loop.
        inside = screen[0] >= r.left && screen[0] < r.right && screen[1] >= r.top && screen[1] < r.bottom;
    }
    if (inside) return false;
    snapshotIfNone();
    fitViewToBounds(box);
    // The fit moved the pan after its own matrix update, so the OpenGL matrices are loaded once
    // more with the final pan.
    updateScaledViewMatrix();
    setPixelOrthoProjection();
    return true;
}

void zoomToFitCommand() {
    snapshotIfNone();
    fitViewToModel();
    updateScaledViewMatrix();
    setPixelOrthoProjection();
    redrawGraphicView(-1, true, false);
    refreshAerialView(1);
}

void centreModelInView() {
    snapshotIfNone();
    double min[2], max[2];
    computeProjectedModelBounds(min, max);
    // Inverted bounds mean there is nothing to centre; shifting by them would throw the pan far
    // off.
    if (min[0] > max[0]) return;
    PixelRect& r = ViewState.windowRect;
    getWindowContentRect(&r, currentViewWindow);
    ViewState.panOffset[0] += (r.left + r.right) / 2.0 - (min[0] + max[0]) / 2;
    ViewState.panOffset[1] += (r.top + r.bottom) / 2.0 - (min[1] + max[1]) / 2;
    updateScaledViewMatrix();
    redrawGraphicView(-1, true, false);
}

void zoomOutOneStep() {
    snapshotIfNone();
    // The factor is the square root of one half: two steps out halve the picture, and one step in
    // undoes one step out.
    ViewState.zoom *= zoomOutStep;
    applyZoomFactor();
    redrawAfterViewChange(-1, false);
    refreshAerialView(1);
}

void zoomInOneStep() {
    snapshotIfNone();
    ViewState.zoom *= zoomInStep;
    applyZoomFactor();
    updateScaledViewMatrix();
    redrawAfterViewChange(-1, false);
    refreshAerialView(1);
}

// The ratio comes from the widths; the rectangle's height affects just its centre. With a view
// from 0 to 1000 and a rectangle from 200 to 400, f is 0.2 and the zoom grows fivefold. A pan of
// 500 becomes (500 - 300) / 0.2 + 500 = 1500, which carries pixel 300 to the middle at 500.
void zoomToWindowRectangle(const PixelRect& rect, int16_t direction) {
    const PixelRect& view = ViewState.windowRect;
    int16_t w = (int16_t)(view.right - view.left);
    if (w <= 0 || direction == 0) return;
    int32_t cx = (int32_t)((rect.right + rect.left) * 0.5), cy = (int32_t)((rect.bottom + rect.top) * 0.5);
    double f = (double)(rect.right - rect.left) / w;
    if (f < smallestZoomWindowRatio) return;
    // Ratios from 0.01 up to 0.1 are treated as 0.1.
    f = std::max(f, zoomWindowRatioFloor);
    int16_t wx = (int16_t)((view.left + view.right) * 0.5), wy = (int16_t)((view.top + view.bottom) * 0.5);
    if (direction < 0) {
        ViewState.zoom *= f;
        // The reverse mapping: the pixel at the view's middle lands on the rectangle's centre, and
        // distances from it shrink by f.
        ViewState.panOffset[0] = (ViewState.panOffset[0] - wx) * f + cx;
        ViewState.panOffset[1] = (ViewState.panOffset[1] - wy) * f + cy;
    } else {
        ViewState.zoom /= f;
        ViewState.panOffset[0] = (ViewState.panOffset[0] - cx) / f + wx;
        ViewState.panOffset[1] = (ViewState.panOffset[1] - cy) / f + wy;
    }
    applyZoomFactor();
    redrawAfterViewChange(-1, false);
    refreshAerialView(1);
}

void zoomToRubberBandWindow() {
    // zoomToWindowRectangle reads this stored rectangle, so it is refreshed before the drag
    // starts.
    getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    PixelRect rect;
    int16_t direction = trackZoomRectangle(&rect);
    if (direction != 0) zoomToWindowRectangle(rect, direction);
}

void zoomWithWheel(int16_t delta) {
    double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    DisplayFlags[flagZoomDragActive] = 1;
    DisplayFlags[flagPaletteSetDuringZoom] = 0;
    // The size of delta does not count: 120 and 240 both give one step of 1.1.
    ViewState.zoom = delta < 1 ? ViewState.zoom / wheelZoomStep : ViewState.zoom * wheelZoomStep;
    applyZoomFactor();
    // With the pan as it was before the zoom, the view origin keeps its pixel.
    ViewState.panOffset[0] = pan[0];
    ViewState.panOffset[1] = pan[1];
    // A notch out draws the model picture again: a shrunk one shows nothing beyond its edges.
    redrawAfterWheelZoom(delta < 1);
    presentAerialView();
    DisplayFlags[flagZoomDragActive] = 0;
}

bool dragPanInView() {
    snapshotIfNone();
    int16_t word = toolState[wordCurrentCommand];
    bool moved = false;
    PixelPoint start = pointerState.position, last = start;
    getQueuePointer(&start);
    last = start;
    // The pan at the press, cut to whole pixels. Later offsets are measured from it rather than
    // added up, so no error accumulates during the drag.
    int16_t base[2] = {(int16_t)ViewState.panOffset[0], (int16_t)ViewState.panOffset[1]};
    setRunningCommand(panCommandWord);
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        int16_t dx = (int16_t)(p.x - start.x), dy = (int16_t)(p.y - start.y);
        // Once set it stays set, so dragging back to the start still redraws the picture there.
        moved = moved || dx != 0 || dy != 0;
        if (moved) {
            ViewState.panOffset[0] = base[0] + dx;
            ViewState.panOffset[1] = base[1] + dy;
            // The interrupted command's word is put back for the redraw, and the pan word returns
            // for the next poll.
            setRunningCommand(word);
            updateScaledViewMatrix();
            redrawGraphicView(3, false, false);
            setRunningCommand(panCommandWord);
        }
        last = p;
    }
    setRunningCommand(word);
    PixelPoint p = pointerState.position;
    // A pointer released where it was pressed skips the full redraw, yet true is still returned if
    // it had moved in between.
    if (!moved || (p.x == start.x && p.y == start.y)) return moved;
    updateScaledViewMatrix();
    redrawGraphicView(-1, true, false);
    presentAerialView();
    return true;
}

void applyPerspectiveChange() {
    if (isKeyDown(keyControl)) animateProjectionChange();
    loadGlViewMatrices();
    redrawGraphicView(-1, true, true);
}

int16_t savedToolBeforeNavigation = 0;

void pressZoomToolButton() {
    int16_t current = toolState[wordCurrentTool];
    if (!isKeyDown(keyAlt)) {
        dragZoomRuler();
        return;
    }
    // The tool is saved when another one is current; saving the zoom tool itself would make the
    // second press return to it.
    if (current != toolZoomDial) {
        savedToolBeforeNavigation = current;
        selectTool(toolZoomDial);
    } else {
        selectTool(savedToolBeforeNavigation);
    }
}
