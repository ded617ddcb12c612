// Window wrappers, coordinate conversions and PixelPoint helpers over the
// window layer; item numbers ride on the control's widget.
#include "platform/window_wrappers.h"

#include "platform/keys_and_time.h"
#include "platform/qt_bridge.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <cstdlib>

namespace {

// Key of the Qt dynamic property that carries a control's item number. The setter, the getter and
// the dialog search all go through it, so a number lives and dies with its widget and no separate
// table needs clearing.
const char itemProperty[] = "quadrivelItem";

// Keeps the low 16 bits as a signed value, so out-of-range input wraps instead of clamping: 40000
// becomes -25536.
int32_t to16(int32_t v) { return (int16_t)v; }

PixelPoint clientOrigin(WindowRef window) {
    PixelRect r;
    getClientRectOnScreen(window, &r);
    return PixelPoint{r.left, r.top};
}

// Runs a window-system call with the program's procedures told to ignore what it causes.
template <typename Call>
void quietly(Call call) {
    // The flag is a plain switch, not a counter: a nested use would clear it for the rest of the
    // outer call, so the callable must not use another quiet wrapper. Messages left in the queue
    // and dispatched later arrive with the flag clear.
    messageSuppressionFlag = 1;
    call();
    messageSuppressionFlag = 0;
}

// The window's position in its parent's client coordinates (the screen for top-level windows).
PixelPoint positionInParent(WindowRef window) {
    PixelRect outer;
    getWindowRect(window, &outer);
    WindowRef parent = getParentWindow(window);
    if (!parent) return PixelPoint{outer.left, outer.top};
    PixelPoint origin = clientOrigin(parent);
    // setWindowPosition expects coordinates relative to the parent's client area. With the outer
    // left at 130 and the parent's client origin at 100, this gives 30.
    return PixelPoint{outer.left - origin.x, outer.top - origin.y};
}

void shiftWindow(WindowRef window, int32_t delta) {
    PixelPoint p = positionInParent(window);
    quietly([&] { setWindowPosition(window, p.x + delta, p.y + delta); });
}

}  // namespace

void setWindowItemNumber(WindowRef window, int32_t item) {
    if (QWidget* widget = windowWidget(window)) widget->setProperty(itemProperty, item);
}

// Answers 0 both for a missing widget and for one that was never numbered.
int32_t getWindowItemNumber(WindowRef window) {
    QWidget* widget = windowWidget(window);
    return widget ? widget->property(itemProperty).toInt() : 0;
}

WindowRef getDialogItemWindow(WindowRef dialog, int32_t item) {
    QWidget* widget = windowWidget(dialog);
    // 0 stands for "no number" in getWindowItemNumber, so it is never searched for.
    if (!widget || item == 0) return nullptr;
    // Only direct children count, so a control nested inside another control is not found. With
    // duplicate numbers the first match wins.
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVariant number = child->property(itemProperty);
        if (number.isValid() && number.toInt() == item) {
            WindowRef window = windowFromWidget(child);
            // A child that maps to no window, or back to the dialog itself, is passed over and the
            // search goes on.
            if (window && window != dialog) return window;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Coordinates

void clientRectToScreen(WindowRef window, PixelRect* rect) {
    // The result wraps to 16 bits, unlike in the other conversions here: origin 30000 plus left
    // 5000 gives -30536, not 35000.
    PixelPoint o = clientOrigin(window);
    *rect = PixelRect{to16(rect->left + o.x), to16(rect->top + o.y), to16(rect->right + o.x), to16(rect->bottom + o.y)};
}

void screenRectToClient(WindowRef window, PixelRect* rect) {
    PixelPoint o = clientOrigin(window);
    *rect = PixelRect{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
}

void screenToClientPoint(WindowRef window, PixelPoint* point) {
    PixelPoint o = clientOrigin(window);
    point->x -= o.x;
    point->y -= o.y;
}

void clientToScreenPoint(WindowRef window, PixelPoint* point) {
    PixelPoint o = clientOrigin(window);
    point->x += o.x;
    point->y += o.y;
}

PixelPoint getCursorClientPoint(WindowRef window) {
    PixelPoint p = getCursorScreenPosition();
    screenToClientPoint(window, &p);
    return p;
}

// Where the pointer was when the message in the main record was queued, which may differ from its
// present position given by getCursorClientPoint.
PixelPoint getLastMessagePoint() { return mainMessageRecord.point; }

// The answer comes back through the pointer, and the return value is always 0. The readiness test
// comes first because widgetAt needs a running QApplication.
int32_t windowFromScreenPoint(PixelPoint point, WindowRef* window) {
    *window = isWindowSystemReady() ? windowFromWidget(QApplication::widgetAt(point.x, point.y)) : nullptr;
    return 0;
}

int32_t getPointX(PixelPoint point) { return point.x; }
int32_t getPointY(PixelPoint point) { return point.y; }
int32_t subtractPointX(PixelPoint a, PixelPoint b) { return a.x - b.x; }
int32_t subtractPointY(PixelPoint a, PixelPoint b) { return a.y - b.y; }

PixelPoint setPoint(PixelPoint* point, int32_t x, int32_t y) {
    *point = PixelPoint{x, y};
    return *point;
}

void offsetPoint(PixelPoint* point, int32_t dx, int32_t dy) {
    point->x += dx;
    point->y += dy;
}

bool arePointsEqual(PixelPoint a, PixelPoint b) { return a.x == b.x && a.y == b.y; }
bool haveSameX(PixelPoint a, PixelPoint b) { return a.x == b.x; }

// Tests each axis separately and strictly: tolerance 3 accepts differences up to 2, and tolerance
// 0 accepts nothing, not even equal points. Differences wrap at 16 bits, so 32767 and -32768 count
// as 1 apart.
bool arePointsNear(PixelPoint a, PixelPoint b, int32_t tolerance) {
    int32_t t = to16(tolerance);
    return std::abs(to16(to16(a.x) - to16(b.x))) < t && std::abs(to16(to16(a.y) - to16(b.y))) < t;
}

// ---------------------------------------------------------------------------
// Windows

void showAndRepaintWindow(WindowRef window) {
    // Marks the whole window invalid first, so that updateWindow at the end has something to paint
    // at once.
    invalidateWindow(window, false);
    showWindow(window, showNormal);
    updateWindow(window);
}

void hideWindow(WindowRef window) { showWindow(window, showHide); }

// Procedures ignore msgDestroy while the flag is set, so cleanup done in answer to that message
// does not run here. Null is accepted.
void destroyWindowQuietly(WindowRef window) {
    if (window) quietly([&] { destroyWindow(window); });
}

void destroyWindowQuietlySecond(WindowRef window) { destroyWindowQuietly(window); }

void bringWindowToTopQuietly(WindowRef window) {
    quietly([&] { raiseWindow(window); });
}

// Both steps share one quiet section. The position is relative to the parent's client area, and
// activate only raises the window.
void moveWindowQuietly(WindowRef window, int32_t x, int32_t y, bool activate) {
    quietly([&] {
        setWindowPosition(window, x, y);
        if (activate) raiseWindow(window);
    });
}

void resizeWindowQuietly(WindowRef window, int32_t width, int32_t height, bool) {
    quietly([&] { setWindowSize(window, width, height); });
}

// Moves the window 5000 pixels along both axes and leaves its visibility alone. The test on the
// left edge keeps a second call from moving it further: 100 becomes 5100, which is no longer below
// 2500.
void parkWindowOffscreen(WindowRef window) {
    PixelRect r;
    getWindowRect(window, &r);
    if (isWindow(window) && r.left < 2500) shiftWindow(window, 5000);
}

// Undoes the parking, 5100 back to 100. Position alone decides, as nothing records that a window
// was parked; a left edge of -2500 or less before parking would not end beyond 2500 and so would
// not be brought back.
void unparkWindow(WindowRef window) {
    PixelRect r;
    getWindowRect(window, &r);
    if (isWindow(window) && r.left > 2500) shiftWindow(window, -5000);
}

void setWindowTextQuietly(WindowRef window, const char* text) {
    quietly([&] { setWindowTitle(window, text); });
}

void validateWindow(WindowRef window) { validateWindowArea(window); }
WindowRef getActiveWindowHandle() { return getActiveWindow(); }
void getWindowScreenRect(PixelRect* rect, WindowRef window) { getWindowRect(window, rect); }

void getWindowScreenRectQuietly(PixelRect* rect, WindowRef window) {
    quietly([&] { getWindowRect(window, rect); });
}

// Outer size moved to a 0, 0 origin, frame included, whereas getClientRect covers the client area
// only.
void getWindowSizeRect(PixelRect* rect, WindowRef window) {
    PixelRect outer;
    getWindowRect(window, &outer);
    *rect = PixelRect{0, 0, outer.right - outer.left, outer.bottom - outer.top};
}

int32_t getScreenWidth() {
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    return metrics.width;
}

int32_t getScreenHeight() {
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    return metrics.height;
}

WindowRef toWindowHandle(WindowRef window) { return window; }

// From here on the functions do nothing with their arguments: holding takes no reference and
// disposing frees no memory, so ownership stays with the caller.
void noOperation() {}
void rectangleNoop(PixelRect*) {}
void holdHandle(void*) {}
void unholdHandle(void*) {}
void activatePaletteNoop(WindowRef) {}
void coordinateBarNoop(WindowRef) {}
void beginUpdateNoop(WindowRef) {}
void disposeNoop(void*) {}
int32_t countZero() { return 0; }
void holdPixels(void*) {}
void printPortNoop(void*) {}
void highlightWindowNoop(WindowRef, bool) {}
void imageNoop(void*) {}
