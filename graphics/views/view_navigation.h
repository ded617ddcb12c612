// Zoom and pan of the main view: the zoom steps, fit and centre, the zoom window,
// the wheel, the right-button pan, and applyZoomFactor through which every zoom
// change passes.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr double zoomOutStep = 0.70710678119;
constexpr double zoomInStep = 1.41421356237;
constexpr double wheelZoomStep = 1.1;
constexpr double fitMargin = 0.9;       // the fitted model spans 90 % of the limiting side

// mainScale = zoom x baseScale; previousZoom follows. The matrices are the caller's.
void applyZoomFactor();
// The window box of the grid box (when shown), every node and every model point.
void computeProjectedModelBounds(double min[2], double max[2]);
void fitViewToModel();
// A result drawn at its automatic scale reaches past the model: when a corner of its box
// (model units) falls outside the view, the view is fitted to the model and the box
// together and true returned; the caller redraws.
bool fitViewToTakeInBox(const double box[2][3]);
void zoomToFitCommand();
void centreModelInView();
void zoomOutOneStep();
void zoomInOneStep();
// d +1 zooms the rectangle to fill the view, -1 shrinks the view into it.
void zoomToWindowRectangle(const PixelRect& rect, int16_t direction);
// Press in the view while tool 39 is current: the user drags the rectangle.
void zoomToRubberBandWindow();
// One wheel message: below 1 zooms out, else in, about the view origin.
void zoomWithWheel(int16_t delta);
// Right button in the main view: the picture follows the pointer until every button is up.
bool dragPanInView();
// After the perspective switch changed: with Ctrl held the picture first morphs
// between the two projections; then the matrices are reloaded and the view redrawn.
void applyPerspectiveChange();
// Tool to return to when the zoom tool is switched off again by the key that started it.
extern int16_t savedToolBeforeNavigation;
// A press on the zoom button: with Alt it switches the zoom-window tool on, or back to
// the tool that was current before.
void pressZoomToolButton();
