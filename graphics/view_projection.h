// The view state that places the model in the view window: zoom and pan, the
// display mode, and the projection of a model point to a window position.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ViewStateRecord {
    double zoom;            // zoom scale, 1 at reset
    double baseZoom;        // pixels per model unit at zoom 1
    int32_t panX, panY;     // pan offset in pixels
};
extern ViewStateRecord ViewState;

extern int16_t DisplayMode;        // display mode of the graphic window
extern uint8_t viewBannerOption;   // draw the view banner at the top of the canvas

// The window position (pixels) of a model point under the current view: the
// model origin at the centre of the view window plus the pan, y upwards.
void projectPointToWindow(const double point[3], int32_t window[2]);
// The same position unrounded, with the depth of the point (larger is nearer the eye).
void projectPointToScreen(const double point[3], double screen[3]);
// The orientation of the views (rows: the view axes in model coordinates), the identity after a reset.
extern double viewOrientationMatrix[3][3];
// Perspective views are on; the eye sits on the view's z axis at eyeDistance.
extern uint8_t perspectiveProjectionOn;
extern double eyeDistance;
// The current overlay position words of the cursor aids.
extern int32_t overlayPosition[2];
// View coordinates of a model point: rotated, the eye at the origin looking down -z.
void projectPointToViewCoordinates(const double point[3], double view[3]);
// The window pixel of a point in view coordinates in front of the eye.
PixelPoint viewToWindowPixel(const double view[3]);
// Draws the view banner into the current target when the option is on.
void drawViewTitleBanner();
