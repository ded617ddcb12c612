// Pointer state, hover feedback and the poll of drag loops. Drags poll through the
// main loop's pump, so messages keep flowing (and the idle step keeps running)
// while a button is held; the pointer follows the mouse messages as they are taken.
// LEAST: the hover picks of the view aids, the result windows' probes and tips
// and the greenhouse bars are not built: hover feedback is the cursor shape of
// the view's tools, and the arrow elsewhere.
#include "shell/pointer_polling.h"

#include "shell/main_loop.h"
#include "shell/tool_state.h"
#include "shell/view_windows.h"

PointerState pointerState = {{0, 0}, nullptr, 0};
uint8_t pollingActive = 0;
uint8_t hoverActive = 0;
PixelPoint lastHoverPoint = {0, 0};
uint8_t hoverTipShown = 0;
PixelRect hoverContentRect = {0, 0, 0, 0};

namespace {

bool inside(const PixelRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

PixelPoint toClient(WindowRef window, PixelPoint screen) {
    PixelRect r{0, 0, 0, 0};
    if (window) getClientRectOnScreen(window, &r);
    return PixelPoint{screen.x - r.left, screen.y - r.top};
}

bool showsTipMark(int16_t tool) {
    return (tool >= toolStraightLine && tool <= toolSelectVolumeElement) || tool == toolBaseCurvePick ||
           tool == toolPlanePointPick;
}

}  // namespace

void setCursorForViewContent(int32_t x, int32_t y) {
    int16_t tool = toolState[wordCurrentTool];
    if (!inside(hoverContentRect, x, y)) showArrowCursor();
    else if ((tool >= toolStraightLine && tool <= toolTorus) || tool == toolPlanePointPick) showCrossCursor();
    else if (tool == toolSectionEditor) showHandCursor();
    else showArrowCursor();
}

void trackPointerHover(PixelPoint screenPoint) {
    if (overrideCursor) return;
    if (hoverActive) return;
    hoverActive = 1;
    bool tipMark = false;
    if (currentViewWindow) {
        PixelPoint p = toClient(currentViewWindow, screenPoint);
        getClientRect(currentViewWindow, &hoverContentRect);
        if (inside(hoverContentRect, p.x, p.y)) {
            int16_t tool = toolState[wordCurrentTool];
            setCursorForViewContent(p.x, p.y);
            if (tool == toolMarkContour || tool == toolTrackball || tool == toolZoomDial) showFingerCursor();
            else if (tool == toolMoveGridPlane) showPullHandCursor();
            else if (tool == toolResizeGridPlane) showFourArrowCursor();
            tipMark = showsTipMark(tool);
            lastHoverPoint = p;
        }
    }
    if (tipMark) hoverTipShown = 1;
    else hoverTipShown = 0;
    hoverActive = 0;
}

bool pollPointerAndIdle() {
    if (pollingActive) return false;
    pollingActive = 1;
    int32_t before = getQueuedMessageCount();
    pumpModalOnce();
    PixelPoint p;
    WindowRef window = getQueuePointer(&p);
    if (window) {
        pointerState.pointerWindow = window;
        PixelRect r;
        getClientRectOnScreen(window, &r);
        trackPointerHover(PixelPoint{r.left + p.x, r.top + p.y});
    }
    pollingActive = 0;
    return before > 0;
}

PixelPoint pollPointerInView() {
    pollPointerAndIdle();
    PixelPoint p;
    if (currentViewWindow && getQueuePointer(&p) == currentViewWindow) pointerState.position = p;
    return pointerState.position;
}

PixelPoint getPointerInWindow(WindowRef window) {
    pollPointerAndIdle();
    PixelPoint p;
    WindowRef from = getQueuePointer(&p);
    if (!from || !window || from == window) return p;
    PixelRect a, b;
    getClientRectOnScreen(from, &a);
    getClientRectOnScreen(window, &b);
    return PixelPoint{p.x + a.left - b.left, p.y + a.top - b.top};
}

PixelPoint pollPointerInWindow(WindowRef window) { return getPointerInWindow(window); }

PixelPoint getPointerInViewWindow() {
    PixelPoint p;
    if (currentViewWindow && getQueuePointer(&p) == currentViewWindow) return p;
    return PixelPoint{-10000, -10000};
}

bool isPointerButtonDown() { return isMouseButtonDownInQueueState(); }
