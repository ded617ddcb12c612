// A plan projection of the model into the view window.
// LEAST: the rotations of the full view transform arrive with the views themselves.
#include "graphics/view_projection.h"

#include "platform/window_system.h"
#include "shell/view_windows.h"

#include <cmath>

ViewStateRecord ViewState = {1.0, 1.0, 0, 0};
int16_t DisplayMode = 0;
uint8_t viewBannerOption = 0;
double viewOrientationMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
uint8_t perspectiveProjectionOn = 0;
double eyeDistance = 100.0;
int32_t overlayPosition[2] = {0, 0};

void projectPointToScreen(const double point[3], double screen[3]) {
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    double scale = ViewState.zoom * ViewState.baseZoom;
    screen[0] = client.right / 2 + ViewState.panX + point[0] * scale;
    screen[1] = client.bottom / 2 + ViewState.panY - point[1] * scale;
    screen[2] = point[2] * scale;
}

void projectPointToWindow(const double point[3], int32_t window[2]) {
    double screen[3];
    projectPointToScreen(point, screen);
    window[0] = (int32_t)std::lround(screen[0]);
    window[1] = (int32_t)std::lround(screen[1]);
}

void projectPointToViewCoordinates(const double point[3], double view[3]) {
    for (int i = 0; i < 3; ++i) {
        view[i] = 0.0;
        for (int k = 0; k < 3; ++k) view[i] += viewOrientationMatrix[i][k] * point[k];
    }
    view[2] -= eyeDistance;
}

PixelPoint viewToWindowPixel(const double view[3]) {
    double depth = -view[2] > 1e-12 ? -view[2] : 1e-12;
    double plan[3] = {view[0] * eyeDistance / depth, view[1] * eyeDistance / depth, 0.0};
    int32_t window[2];
    projectPointToWindow(plan, window);
    return PixelPoint{window[0], window[1]};
}

// The banner bitmap is not among this build's resources: nothing is drawn.
void drawViewTitleBanner() {}
