// The pointer as the views and tools see it, the poll of drag loops and the
// hover feedback: the cursor shape for the window and tool under the pointer.
#pragma once

#include <cstdint>

#include "platform/cursors.h"
#include "platform/window_system.h"

struct PointerState {
    PixelPoint position;        // last pointer position, client coordinates of its window
    WindowRef pointerWindow;    // window of the last press or poll
    uint8_t doubleClickFlag;    // set on a double click, taken by takeDoubleClickFlag
};
extern PointerState pointerState;

extern uint8_t pollingActive;       // a poll is running: a nested one returns at once
extern uint8_t hoverActive;         // hover tracking is running
extern PixelPoint lastHoverPoint;   // client position of the last hover in the view
extern uint8_t hoverTipShown;       // a tool's hover feedback is on screen
extern PixelRect hoverContentRect;  // the view's content area at the last hover
// Told the name of each window's own pointer turn that the hover runs, as it runs it.
extern void (*pointerTurnObserver)(const char* turn);

// The active panel is the property, local axis, load, field or boundary condition window.
bool isAttributeToolWindowCurrent();
// The window is one of those five or the dynamic motion window.
bool isAttributeWindow(WindowRef window);
// Hover feedback for the pointer at a point (screen coordinates).
void trackPointerHover(PixelPoint screenPoint);
// One message taken off the queue (recorded, not dispatched) or, when none waits,
// the idle step; false when nothing was taken or a poll is running already.
bool pollPointerAndIdle();
// One poll, then the pointer in the view's client coordinates as of the last mouse message.
PixelPoint pollPointerInView();
// One poll, then the pointer in the window's client coordinates.
PixelPoint getPointerInWindow(WindowRef window);
PixelPoint pollPointerInWindow(WindowRef window);
// The pointer of the last mouse message taken, in the window's client coordinates, without a poll.
PixelPoint lastPointerInWindow(WindowRef window);
// The last mouse position in the view's client coordinates when the view is under
// it, else (-10000, -10000).
PixelPoint getPointerInViewWindow();
// The cursor of the view's content for the current tool.
void setCursorForViewContent(int32_t x, int32_t y);
// The object under a view point (screen coordinates) for the current tool: 0 none,
// 1 an object. With "Mark Object Under Cursor" on, the object is highlighted and its
// number shown in the coordinate bar; with "Show Object Tip" on, its tip is drawn.
// quiet leaves the result windows' own hovers out.
int16_t hoverPickInView(PixelPoint screenPoint, bool quiet);
// The number (from 1) of the object under the pointer; 0 when none.
int32_t currentToolHoverNumber();
// A mouse button is still held, as of the last mouse message taken.
bool isPointerButtonDown();
