// The modeless assignment panels of properties, boundary conditions, loads,
// dynamic motions, field conditions and local axes.
#pragma once

#include <cstdint>

#include "platform/cursors.h"
#include "platform/window_system.h"

// Each null while its panel is closed.
extern WindowRef elementPropertyWindow;
extern WindowRef boundaryConditionPanel;
extern WindowRef loadConditionPanel;
extern WindowRef dynamicMotionPanel;
extern WindowRef fieldConditionPanel;
extern WindowRef localAxisPanel;

// The eye dropper or bucket while an assignment panel that uses it is the
// active panel; otherwise the shape stays and null is returned.
CursorRef showPanelEyeDropperCursor();
CursorRef showPanelBucketCursor();

// While the "Dynamic Motion" window is in front: the view's double click after it has
// picked (the window's answer; 0 while it is not in front), and the assignment of a
// pick (after the results question; false otherwise).
int16_t routeDoubleClickToMotionPanel();
bool assignPickToMotionPanel();
