// The view state that places the model in the view window: zoom and pan, the
// display mode, and the projection of a model point to a window position.
#pragma once

#include <cstdint>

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
// Draws the view banner into the current target when the option is on.
void drawViewTitleBanner();
