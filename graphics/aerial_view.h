// The "Aerial View" window: the whole displayed model at a fixed fit, turned like the
// main view, with a red rectangle over the part the main view shows.
// LEAST: the view box, the drag of the rectangle and the surface primitives are not
// drawn or handled yet; the picture is the displayed curves.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern uint8_t aerialViewOpen;
extern WindowRef aerialWindow;
extern int16_t aerialSize;            // content width in pixels
extern double aerialToMainRatio;      // aerial scale over the main scale
extern PixelRect aerialViewRect;      // the main view's window in the aerial window

// View > Aerial View: "No objects for aerial view!" without curves and nodes; an open
// window comes to the top; else the 200 x 200 window at the bottom right of the view.
void openAerialView();
void closeAerialView();
// Draws the window again; refit recomputes the fit to the displayed objects first.
void refreshAerialView(bool refit);
