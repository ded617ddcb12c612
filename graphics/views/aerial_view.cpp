// The Aerial View window: the model drawn through the aerial transform into the window's
// picture, the view box and the red rectangle of the main view over it.
#include "graphics/views/aerial_view.h"

#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "geometry/geometry_kernel.h"
#include "geometry/usage_marks.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/notices.h"
#include "platform/window_wrappers.h"
#include "session/view_requests.h"
#include "shell/pointer_polling.h"

#include <cmath>

uint8_t aerialViewOpen = 0;
WindowRef aerialWindow = nullptr;
OffscreenImage aerialImage = {};
int16_t aerialSize = 200;
int16_t aerialHalf[2] = {100, 100};
double aerialToMainRatio = 1.0;
PixelRect aerialViewRect = {0, 0, 0, 0};

namespace {

constexpr int32_t aerialWindowSide = 200;
constexpr double aerialFitMargin = 0.9;

// The window is taken as square: the width stands for both sides, and both halves come from it by
// integer division, so a width of 201 gives a centre of 100, 100.
void takeContentSize() {
    PixelRect content;
    getWindowContentRect(&content, aerialWindow);
    aerialSize = (int16_t)(content.right - content.left);
    aerialHalf[0] = aerialHalf[1] = (int16_t)(aerialSize / 2);
}

// The drawing routines project through the main view's state; for the aerial picture that
// state holds the aerial transform, parallel and without OpenGL, and everything it touched
// is put back afterwards.
struct MainViewKept {
    // The whole record is copied by value, so a field that later drawing code changes is put back
    // too. The bounds are kept because projecting points for the small picture would otherwise
    // alter the main view's rectangle.
    ViewStateRecord view;
    ProjectedBounds bounds;
    uint8_t gl, glFrame, camera, centred;
};

// The copy is made before the first assignment below. A caller must hand the result to
// leaveAerialTransform on the same path, or the main view goes on drawing with the aerial matrix,
// origin and pan.
MainViewKept enterAerialTransform() {
    MainViewKept kept{ViewState, projectedBounds, openGlOn, openGlViewFlag, cameraOn, coordinatesCentred};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ViewState.scaledView[i][j] = aerialViewState.view[i][j];
    for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = aerialViewState.origin[i];
    ViewState.panOffset[0] = aerialViewState.pan[0];
    ViewState.panOffset[1] = aerialViewState.pan[1];
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    ViewState.perspectiveOn = 0;
    openGlOn = openGlViewFlag = cameraOn = coordinatesCentred = 0;
    return kept;
}

// This puts back the view state and switches, but not the screen positions stored with the nodes;
// drawAerialModel projects those again itself.
void leaveAerialTransform(const MainViewKept& kept) {
    ViewState = kept.view;
    projectedBounds = kept.bounds;
    openGlOn = kept.gl;
    openGlViewFlag = kept.glFrame;
    cameraOn = kept.camera;
    coordinatesCentred = kept.centred;
}

// The border is a band three pixels wide: with left at 40, x from 39 to 41 counts while y lies
// between top and bottom. A press well inside the rectangle is not on it and falls through to the
// view box.
bool onRectangleBorder(PixelPoint p) {
    const PixelRect& r = aerialViewRect;
    bool vertical = (std::abs(p.x - r.left) <= 1 || std::abs(p.x - r.right) <= 1) && p.y >= r.top && p.y <= r.bottom;
    bool horizontal = (std::abs(p.y - r.top) <= 1 || std::abs(p.y - r.bottom) <= 1) && p.x >= r.left && p.x <= r.right;
    return vertical || horizontal;
}

}  // namespace

void openAerialView() {
    if (modelTables.curveCount == 0 && modelTables.nodeCount == 0) {
        showNotice("No objects for aerial view!");
        return;
    }
    if (aerialWindow) {
        raiseWindow(aerialWindow);
        return;
    }
    // Set before the window exists, so code that runs during its creation already sees the view as
    // open. The failure branch below has to take it back.
    aerialViewOpen = 1;
    PixelRect client = {0, 0, 0, 0};
    if (currentViewWindow) getClientRect(currentViewWindow, &client);
    int32_t w = client.right - client.left, h = client.bottom - client.top;
    aerialWindow = createWindow("AerialWindow", "Aerial View",
                                windowStyleOverlapped | windowStyleTopMost | windowStyleClipSiblings |
                                    windowStyleClipChildren | windowStyleVisible,
                                w - aerialWindowSide, h - aerialWindowSide, aerialWindowSide, aerialWindowSide, nullptr,
                                nullptr);
    if (!aerialWindow) {
        aerialViewOpen = 0;
        return;
    }
    PixelRect outer;
    getWindowSizeRect(&outer, aerialWindow);
    // The picture is as large as the outer window, frame included, so the content rectangle used
    // later for drawing and copying fits in it.
    createOffscreenImage(&aerialImage, aerialWindow, 0, 0, outer.right - outer.left, outer.bottom - outer.top);
    takeContentSize();
    refreshAerialView(1);
    projectVisibleNodesToScreen();
}

void closeAerialView() {
    if (!aerialWindow) return;
    // The globals are cleared before the window is destroyed, so a call that comes in during the
    // destruction finds no window and returns.
    WindowRef closing = aerialWindow;
    aerialWindow = nullptr;
    aerialViewOpen = 0;
    destroyWindowQuietly(closing);
    discardOffscreenImage(&aerialImage);
    releaseImageBitmap(&aerialImage);
    aerialImage = {};
}

// Scales by the diagonal of the extents, because no turn of the box can look longer than that.
// With a diagonal of 10 units and a 200 pixel window the scale is 200 / 10 x 0.9 = 18 pixels per
// unit, so the diagonal covers at most 180 pixels.
void setUpAerialTransform() {
    computeAerialExtents();
    double sum = 0.0;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        double span = aerialViewState.extents[1][i] - aerialViewState.extents[0][i];
        sum += span * span;
    }
    double diagonal = std::sqrt(sum);
    // A single displayed point has no extent: its picture keeps the last fit.
    if (diagonal > 0.0) aerialViewState.scale = aerialSize / diagonal * aerialFitMargin;
    // With the pan at zero the projection below gives the bare position of the origin, and the
    // difference to the window centre is then the pan. An origin found at (30, -12) with halves of
    // 100 gives a pan of (70, 112).
    aerialViewState.pan[0] = aerialViewState.pan[1] = 0.0;
    updateAerialViewMatrix();
    int32_t at[2];
    projectPointToAerialWindow(aerialViewState.origin, at);
    aerialViewState.pan[0] = aerialHalf[0] - at[0];
    aerialViewState.pan[1] = aerialHalf[1] - at[1];
}

// The nodes have one set of screen positions, shared with the main view. They are projected for
// the aerial transform before drawing, and once more after the main state is back, so that the
// main view doesn't work with aerial pixels.
void drawAerialModel() {
    MainViewKept kept = enterAerialTransform();
    projectVisibleNodesToScreen();
    markCurvesInUse();
    selectBlackPen();
    drawAllSurfacePrimitives();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) drawCurveObject(modelTables.curveTable[c], true);
    selectForegroundPen();
    drawSurfacesByAssignedPropertySet();
    leaveAerialTransform(kept);
    projectVisibleNodesToScreen();
}

void refreshAerialView(uint8_t refit) {
    if (!aerialWindow) return;
    takeContentSize();
    PixelRect content;
    getWindowContentRect(&content, aerialWindow);
    // Without a refit the last scale, pan and box are used again. With one, the transform has to
    // be ready before the box corners are projected through it, and the corners before the edges
    // are classified.
    if (refit) {
        setUpAerialTransform();
        updateAerialViewMatrix();
        buildViewBox(10);
        projectViewBoxCorners();
        classifyViewBoxEdges();
    }
    // Drawing is redirected into the picture here, so the caller's target is remembered and set
    // again before anything is presented.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&aerialImage, nullptr, &content, true);
    drawAerialModel();
    setCurrentDrawingDc(previous);
    presentAerialView();
}

// The box and the rectangle are drawn on the window and not into the picture. Copying the picture
// wipes their old positions, so both can move without the model being drawn again.
void presentAerialView() {
    if (!aerialWindow || !isImageAllocated(&aerialImage)) return;
    PixelRect content;
    getWindowContentRect(&content, aerialWindow);
    copyDcToWindowRect(aerialImage.dc, aerialWindow, content.left, content.top, content.right, content.bottom);
    drawVisibleViewBoxEdges(1);
    drawAerialViewRectangle();
}

// Maps the main window's corners through one point known in both views, the aerial origin. With
// scales 18 and 90 the ratio is 0.2; if the origin lies at 100 here and at 500 in a main window
// 1000 wide, left is 100 - 500 x 0.2 = 0 and right is 200.
void drawAerialViewRectangle() {
    if (!aerialWindow) return;
    beginWindowDrawing(aerialWindow, 0);
    PixelRect main = {0, 0, 0, 0};
    if (currentViewWindow) getWindowSizeRect(&main, currentViewWindow);
    int32_t w = main.right - main.left, h = main.bottom - main.top;
    int32_t a[2], b[2];
    projectPointToAerialWindow(aerialViewState.origin, a);
    projectPointToWindow(aerialViewState.origin, b);
    // Kept in a global because dragAerialViewRectangle divides by it to turn aerial pixels back
    // into main view pixels.
    aerialToMainRatio = aerialViewState.scale / ViewState.mainScale;
    aerialViewRect.left = (int32_t)(a[0] + (0 - b[0]) * aerialToMainRatio);
    aerialViewRect.top = (int32_t)(a[1] + (0 - b[1]) * aerialToMainRatio);
    aerialViewRect.right = (int32_t)(a[0] + (w - b[0]) * aerialToMainRatio);
    aerialViewRect.bottom = (int32_t)(a[1] + (h - b[1]) * aerialToMainRatio);
    selectRedPen();
    drawRectangleOutline(aerialViewRect.left, aerialViewRect.top, aerialViewRect.right, aerialViewRect.bottom);
    selectBlackPen();
    endWindowDrawing();
}

// Returns false just when the press missed the border, which lets the caller try the box edges. A
// press on the border without any movement still counts as handled.
bool dragAerialViewRectangle() {
    // The press point as the window recorded it: later moves may be queued already.
    PixelPoint p0 = pointerState.position, last = p0;
    if (!onRectangleBorder(p0)) return false;
    const PixelRect kept = aerialViewRect;
    const double pan0[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    PixelPoint q = p0;
    while (isPointerButtonDown() && aerialWindow) {
        q = pollPointerInWindow(aerialWindow);
        if (q.x == last.x && q.y == last.y) continue;
        // Offsets are measured from the press point and applied to the pan kept at the start, so
        // rounding doesn't build up over a long drag.
        int16_t dx = (int16_t)(q.x - p0.x), dy = (int16_t)(q.y - p0.y);
        last = q;
        // The pan first, so that the rectangle drawn from it is the moved one.
        ViewState.panOffset[0] = pan0[0] - dx / aerialToMainRatio;
        // The picture moves against the rectangle: 10 pixels in the Aerial View at a ratio of 0.2
        // shift the main pan by -50 pixels.
        ViewState.panOffset[1] = pan0[1] - dy / aerialToMainRatio;
        aerialViewRect = {kept.left + dx, kept.top + dy, kept.right + dx, kept.bottom + dy};
        presentAerialView();
        setPixelOrthoProjection();
        redrawGraphicView(3, false, false);
    }
    // The matrices are rebuilt and the full redraw is done once, after the release. A drag that
    // ended where it began, or during which the window went away, skips this.
    if (aerialWindow && (q.x != p0.x || q.y != p0.y)) {
        updateAerialViewMatrix();
        presentAerialView();
        updateScaledViewMatrix();
        setPixelOrthoProjection();
        redrawGraphicView(-1, true, false);
    }
    return true;
}

void handleAerialMouseDown(uint32_t message) {
    if (message == msgRightButtonDown) return;
    if (!dragAerialViewRectangle()) dragViewBoxEdge();
}

void aerialWindowSized() { refreshAerialView(1); }

// A repaint keeps the fit, while a change of size asks for a new one.
void repaintAerialView() {
    refreshAerialView(0);
    projectVisibleNodesToScreen();
}
