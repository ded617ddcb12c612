/*
 * Turns scroll bar messages into movement of the graphic window's picture or of other windows that
 * register hooks. A message goes through computeScrollPosition, which works out a 16-bit target
 * position, and then applyScrollPosition, which makes the move. The graphic window has no stored
 * scroll position: the difference between the target and its content edge is taken off
 * ViewState.panOffset, and updateViewScrollBars puts the bar's position back on that edge. A
 * registered window keeps its own position and receives the difference through its hook. The bar
 * ranges come from projectedBounds, so they are right only once the picture has been projected.
 */
#include "graphics/views/view_scrolling.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/view_projection.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/window_scroll_bars.h"
#include "session/view_requests.h"

#include <algorithm>
#include <vector>

namespace {

// State shared by the functions below, reached through viewScrolling(). The hooks stay registered
// for the life of the program.
struct ViewScrolling {
    int16_t lineStep[2] = {10, 10};   // pixels a line request pans the graphic window
    std::vector<ScrolledWindowHook> scrolledWindows;
};

ViewScrolling& viewScrolling() {
    static ViewScrolling unit;
    return unit;
}

// The null test matters while currentViewWindow is itself null: a null window must not count as
// the graphic one.
bool isGraphicWindow(WindowRef window) { return window && window == currentViewWindow; }

// The result points into the vector, so it must not be kept across a registration, which can move
// the elements.
const ScrolledWindowHook* scrolledWindowHook(WindowRef window) {
    if (!window) return nullptr;
    for (const ScrolledWindowHook& hook : viewScrolling().scrolledWindows)
        if (hook.window() == window) return &hook;
    return nullptr;
}

// A registered window's request: its own line and page, within its bar's range. The
// bar control has moved its thumb already; the window's kept position is where it was.
int32_t scrolledWindowPosition(const ScrolledWindowHook& hook, int16_t bar, int16_t code, int16_t thumb) {
    WindowRef control = hook.bar(bar);
    int32_t minimum = 0, maximum = 0, line = 1, page = 1;
    getTrackbarRange(control, &minimum, &maximum);
    getScrollBarSteps(control, &line, &page);
    int32_t current = hook.position(bar), position = current;
    switch (code) {
    case scrollLineUp: position -= line; break;
    case scrollLineDown: position += line; break;
    case scrollPageUp: position -= page; break;
    case scrollPageDown: position += page; break;
    // A dragged thumb and a wheel turned over the bar move the picture with them.
    default: return thumb;
    }
    // The limit applies only in the direction of travel. With a maximum of 100, a page of 10 from
    // 95 gives 105 and stops at 100.
    if (position < current) position = std::max(position, minimum);
    if (position > current) position = std::min(position, maximum);
    return position;
}

// Positions travel as int16_t, so larger values are held at the limits instead of wrapping to the
// opposite sign.
int32_t toSixteenBits(int32_t v) { return std::clamp(v, -32768, 32767); }

void setScrollInfo(WindowRef window, int16_t bar, int32_t minimum, int32_t maximum, int32_t position) {
    if (!isGraphicWindow(window)) return;
    PixelRect content;
    getWindowContentRect(&content, window);
    int32_t page = bar == 0 ? content.right - content.left : content.bottom - content.top;
    setWindowScrollBar(window, bar, ScrollBarState{toSixteenBits(minimum), toSixteenBits(maximum), page,
                                                   toSixteenBits(position)},
                       true);
}

}  // namespace

bool computeScrollPosition(WindowRef window, int16_t bar, int16_t code, int16_t thumb, int16_t* out) {
    if (const ScrolledWindowHook* hook = scrolledWindowHook(window)) {
        *out = (int16_t)toSixteenBits(scrolledWindowPosition(*hook, bar, code, thumb));
        return *out != hook->position(bar);
    }
    ScrollBarState state{0, 0, 0, 0};
    getWindowScrollBar(window, bar, &state);
    int32_t current = state.position, position = current;
    PixelRect content;
    getWindowContentRect(&content, window);
    int32_t page = bar == 0 ? content.right - content.left : content.bottom - content.top;
    bool graphic = isGraphicWindow(window);
    int32_t line = graphic ? viewScrolling().lineStep[bar == 0 ? 0 : 1] : 1;
    // A window that is neither graphic nor registered moves by one unit for a page as for a line.
    if (!graphic) page = 1;
    switch (code) {
    case scrollLineUp: position -= line; break;
    case scrollLineDown: position += line; break;
    case scrollPageUp: position -= page; break;
    case scrollPageDown: position += page; break;
    case scrollThumbPosition: position = thumb; break;
    default: break;
    }
    // The graphic window pans on past its picture; others stay within their range.
    if (!graphic && code != scrollThumbPosition) {
        if (position < current) position = std::max(position, state.minimum);
        if (position > current) position = std::min(position, state.maximum);
    }
    *out = (int16_t)toSixteenBits(position);
    // False means the bar is already there; *out is filled in either way.
    return *out != current;
}

void applyScrollPosition(WindowRef window, int16_t bar, int16_t position) {
    if (const ScrolledWindowHook* hook = scrolledWindowHook(window)) {
        // Its near edge is the bar's kept position; its redraw sets the bars again.
        int32_t diff = position - hook->position(bar);
        // Set even when diff is 0, because the thumb may have been moved away from the kept
        // position.
        setTrackbarPosition(hook->bar(bar), position);
        if (diff != 0) hook->scrollBy(bar, diff);
        return;
    }
    if (!isGraphicWindow(window)) return;
    PixelRect content;
    getWindowContentRect(&content, window);
    int32_t diff = position - (bar == 0 ? content.left : content.top);
    // A higher position moves the picture the other way: with the content's left edge at 0, a line
    // right gives position 10 and panOffset[0] drops by 10.
    ViewState.panOffset[bar == 0 ? 0 : 1] -= diff;
    if (isMouseButtonPhysicallyDown(mouseKeyLeft)) {
        // An arrow held: the bounds move with the pan first, so that the redraw, which
        // widens them by what it draws, finds them where the picture now is.
        int32_t& low = bar == 0 ? projectedBounds.minX : projectedBounds.minY;
        int32_t& high = bar == 0 ? projectedBounds.maxX : projectedBounds.maxY;
        // Bounds with low above high hold no rectangle, so there is nothing to shift.
        if (low <= high) {
            low -= diff;
            high -= diff;
        }
        redrawGraphicView(3, false, false);
        updateViewScrollBars(window);
    } else {
        redrawGraphicView(-1, true, false);
    }
}

// For any other window the extent is inverted, so a caller taking min and max with its own edges
// gets just those edges.
void getScrollExtent(WindowRef window, int16_t axis, int32_t* low, int32_t* high) {
    *low = 2147483647, *high = -2147483647;
    if (!isGraphicWindow(window)) return;
    *low = axis == 0 ? projectedBounds.minX : projectedBounds.minY;
    *high = axis == 0 ? projectedBounds.maxX : projectedBounds.maxY;
}

void updateViewScrollBars(WindowRef window) {
    if (!window) return;
    PixelRect content;
    getWindowContentRect(&content, window);
    for (int16_t bar = 0; bar < 2; ++bar) {
        int32_t low, high;
        getScrollExtent(window, bar, &low, &high);
        int32_t nearEdge = bar == 0 ? content.left : content.top, farEdge = bar == 0 ? content.right : content.bottom;
        // The range covers both picture and window. With content 0 to 800 and bounds -60 to 690,
        // it runs from -60 to 800 with the position at 0.
        int32_t minimum = std::min(low, nearEdge), maximum = std::max(high, farEdge);
        if (bar == 0) setHorizontalScrollInfo(window, minimum, maximum, nearEdge);
        else setVerticalScrollInfo(window, minimum, maximum, nearEdge);
    }
}

void setHorizontalScrollInfo(WindowRef window, int32_t minimum, int32_t maximum, int32_t position) {
    setScrollInfo(window, 0, minimum, maximum, position);
}

void setVerticalScrollInfo(WindowRef window, int32_t minimum, int32_t maximum, int32_t position) {
    setScrollInfo(window, 1, minimum, maximum, position);
}

void handleViewScrollMessage(WindowRef window, uint32_t message, uintptr_t word) {
    refreshHoverAfterRedraw();
    int16_t bar = message == msgHorizontalScroll ? 0 : 1;
    int16_t position = 0;
    // The result is ignored, so even an unchanged position redraws the graphic window. The cast of
    // the high word restores the sign: 65476 becomes -60.
    computeScrollPosition(window, bar, (int16_t)lowWord(word), (int16_t)highWord(word), &position);
    applyScrollPosition(window, bar, position);
}

void registerScrolledWindow(const ScrolledWindowHook& hook) {
    // All four callbacks are required, since they are called later without a test.
    if (!hook.window || !hook.bar || !hook.position || !hook.scrollBy) return;
    std::vector<ScrolledWindowHook>& hooks = viewScrolling().scrolledWindows;
    // Registering the same window callback again replaces its hook, so each callback has one
    // entry.
    for (ScrolledWindowHook& kept : hooks)
        if (kept.window == hook.window) {
            kept = hook;
            return;
        }
    hooks.push_back(hook);
}

bool handleScrolledWindowMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t control) {
    if (message != msgHorizontalScroll && message != msgVerticalScroll) return false;
    const ScrolledWindowHook* hook = scrolledWindowHook(window);
    int16_t bar = message == msgHorizontalScroll ? 0 : 1;
    // Only the window's own bar for that direction is handled; false leaves the message to the
    // caller.
    if (!hook || !control || hook->bar(bar) != reinterpret_cast<WindowRef>(control)) return false;
    int16_t position = 0;
    computeScrollPosition(window, bar, (int16_t)lowWord(word), (int16_t)highWord(word), &position);
    applyScrollPosition(window, bar, position);
    return true;
}
