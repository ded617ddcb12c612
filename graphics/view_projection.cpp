// A plan projection of the model into the view window.
// LEAST: the rotations of the full view transform arrive with the views themselves.
#include "graphics/view_projection.h"

#include "platform/window_system.h"
#include "shell/view_windows.h"

#include <cmath>

ViewStateRecord ViewState = {1.0, 1.0, 0, 0};
int16_t DisplayMode = 0;
uint8_t viewBannerOption = 0;

void projectPointToWindow(const double point[3], int32_t window[2]) {
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    double scale = ViewState.zoom * ViewState.baseZoom;
    window[0] = (int32_t)std::lround(client.right / 2 + ViewState.panX + point[0] * scale);
    window[1] = (int32_t)std::lround(client.bottom / 2 + ViewState.panY - point[1] * scale);
}

// The banner bitmap is not among this build's resources: nothing is drawn.
void drawViewTitleBanner() {}
