// Point markers: the small symbols of nodes, end points, division points and probes,
// types 1 to 15, drawn by the window system at a window point or by OpenGL in model
// space; and the marker's share of the nearest-distance pass of picking.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ModelPoint;

constexpr int16_t markerFilledSquare = 1, markerHollowSquare = 2, markerCross = 3, markerLargeCross = 4,
    markerCircle = 5, markerSmallCircle = 6, markerLargeFilledSquare = 7, markerLargeSquare = 8,
    markerTinyCircle = 9, markerFilledSquareAlt = 10, markerMidCircle = 11, markerDisc = 12,
    markerSmallDisc = 13, markerTinyDisc = 14, markerFrame = 15, markerGlDot = 16;

// The window form with the current pen and brush; points outside the view's window
// rectangle (edges inside) draw nothing.
void drawPointMarker(PixelPoint point, int16_t type);
// Projects the model point; the OpenGL form while a frame is open (not printing).
void drawMarkerAtModelPoint(const double coordinates[3], int16_t type);
void drawMarkerAtPoint(const ModelPoint* point);
// The OpenGL form: the shape built in window space at the point's depth and turned back
// into model coordinates, in the current OpenGL colour.
void drawPointMarkerGl(const double coordinates[3], int16_t type);
// Types 1 to 6 in the nearest-distance pass.
void measureMarkerDistance(PixelPoint point, int16_t type);
// The font of labels in the view.
void selectLabelFont();
