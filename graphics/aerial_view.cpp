// The Aerial View window.
#include "graphics/aerial_view.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "graphics/display_filters.h"
#include "graphics/element_drawing.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "graphics/view_slots.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_view_marks.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "platform/window_wrappers.h"
#include "shell/view_windows.h"

#include <cmath>

uint8_t aerialViewOpen = 0;
WindowRef aerialWindow = nullptr;
int16_t aerialSize = 0;
double aerialToMainRatio = 1;
PixelRect aerialViewRect = {0, 0, 0, 0};

namespace {

constexpr int32_t aerialWindowSide = 200;
constexpr double aerialFitMargin = 0.9;

void setUpAerialTransform() {
    computeAerialExtents();
    AerialViewRecord& a = aerialViewState;
    double sum = 0;
    for (int k = 0; k < CoordinateCount; ++k) sum += (a.extents[1][k] - a.extents[0][k]) * (a.extents[1][k] - a.extents[0][k]);
    double diagonal = std::sqrt(sum);
    // A single point has no extent: it is shown at the main view's scale.
    a.scale = diagonal > 1e-300 ? aerialSize / diagonal * aerialFitMargin : ViewState.mainScale;
    a.pan[0] = a.pan[1] = 0;
    updateAerialViewMatrix();
    int32_t at[2];
    projectPointToAerialWindow(a.origin, at);
    a.pan[0] = aerialSize / 2 - at[0];
    a.pan[1] = aerialSize / 2 - at[1];
}

void drawAerialCurves() {
    selectBlackPen();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            if (!isCurveDisplayed(s) || !isCurveShownInStageView(s)) continue;
            tessellateCurve(s);
            for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
                int32_t p[2];
                projectPointToAerialWindow(CurvePointBuffer.points[i], p);
                if (i == 0) moveToPoint(p[0], p[1]);
                else lineToPoint(p[0], p[1]);
            }
        }
}

// The main view's window mapped through the aerial origin.
void drawAerialViewRectangle(WindowRef view) {
    PixelRect size;
    getWindowSizeRect(&size, view);
    int32_t a[2], b[2];
    projectPointToAerialWindow(aerialViewState.origin, a);
    projectPointToWindow(aerialViewState.origin, b);
    aerialToMainRatio = ViewState.mainScale > 0 ? aerialViewState.scale / ViewState.mainScale : 1;
    double r = aerialToMainRatio;
    int32_t w = size.right - size.left, h = size.bottom - size.top;
    aerialViewRect = PixelRect{(int32_t)(a[0] - b[0] * r), (int32_t)(a[1] - b[1] * r), (int32_t)(a[0] + (w - b[0]) * r),
                               (int32_t)(a[1] + (h - b[1]) * r)};
    selectRedPen();
    drawRectangleOutline(aerialViewRect.left, aerialViewRect.top, aerialViewRect.right, aerialViewRect.bottom);
    selectBlackPen();
}

}  // namespace

void refreshAerialView(bool refit) {
    if (!aerialWindow || !currentViewWindow) return;
    PixelRect content;
    getWindowContentRect(&content, aerialWindow);
    aerialSize = (int16_t)(content.right - content.left);
    if (refit) setUpAerialTransform();
    else updateAerialViewMatrix();
    beginWindowDrawing(aerialWindow, 1);
    drawAerialCurves();
    drawAerialViewRectangle(currentViewWindow);
    endWindowDrawing();
    // The nodes keep their main-view screen points.
    projectVisibleNodesToScreen();
}

void openAerialView() {
    if (modelTables.curveCount == 0 && modelTables.nodeCount == 0) {
        showNotice("No objects for aerial view!");
        return;
    }
    if (aerialWindow) {
        raiseWindow(aerialWindow);
        return;
    }
    if (!currentViewWindow) return;
    aerialViewOpen = 1;
    PixelRect view;
    getClientRectOnScreen(currentViewWindow, &view);
    aerialWindow = createWindow("AerialWindow", "Aerial View", windowStyleOverlapped | windowStyleTopMost |
                                windowStyleClipChildren | windowStyleClipSiblings,
                                view.right - aerialWindowSide, view.bottom - aerialWindowSide, aerialWindowSide,
                                aerialWindowSide, nullptr, nullptr);
    if (!aerialWindow) {
        aerialViewOpen = 0;
        return;
    }
    showWindow(aerialWindow, showNormal);
    refreshAerialView(true);
}

void closeAerialView() {
    if (!aerialWindow) return;
    WindowRef window = aerialWindow;
    aerialWindow = nullptr;
    aerialViewOpen = 0;
    destroyWindow(window);
}
