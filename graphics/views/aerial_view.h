// The Aerial View: a small topmost window with the whole displayed model at a fixed fit,
// turned like the main view, the view box round it and a red rectangle over the part the
// main view shows. While it is open the view-box routines work in its transform and draw
// into it.
#pragma once

#include <cstdint>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

extern uint8_t aerialViewOpen;
extern WindowRef aerialWindow;
extern OffscreenImage aerialImage;
extern int16_t aerialSize;          // content width in pixels
extern int16_t aerialHalf[2];       // the window centre
extern double aerialToMainRatio;    // aerial scale over main scale
extern PixelRect aerialViewRect;    // the main view's window mapped into the Aerial View

// View > Aerial View: "No objects for aerial view!" for a model without curves and nodes;
// a second request raises the window.
void openAerialView();
void closeAerialView();
// The fit of the whole displayed model: the aerial extents, scale and pan.
void setUpAerialTransform();
// Draws the model into the window's picture (re-fitted first when `refit` is set), then the
// box and the rectangle over it.
void refreshAerialView(uint8_t refit);
// The kept picture with the box and the rectangle drawn again over it.
void presentAerialView();
void drawAerialModel();
void drawAerialViewRectangle();
// A press in the window: on the rectangle's border it drags the main view's pan, elsewhere
// the box edge under it turns the view.
void handleAerialMouseDown(uint32_t message);
bool dragAerialViewRectangle();
// The window's own messages beyond creation and the square sizing: repaint, size, presses, close.
void aerialWindowSized();
void repaintAerialView();
