// The floor point of the sunshine analysis: a click on the greenhouse floor in the model
// view picks it, its shading is followed minute by minute through the day, and a marker
// shows it in the view.
#pragma once

#include "platform/window_system.h"

#include <cstdint>

// Takes the press in the view (the pointer's last position) as the probe point when it
// lies on the floor, then sweeps the day in minutes; nothing unless "Selected point".
void pickSunshineFloorPoint();
// The greenhouse's press in the view while the Camera View waits for its place: the camera
// stands on the floor point under the pointer, looking level. True when the press was the
// camera's (also off the floor, where nothing is placed).
bool placeCameraOnGreenhouseFloor();
// Two green arms and a blue disc 40 pixels across on the probe point, merged with the view.
void drawSunshineProbeMarker();
// The four-node quadrilateral's local coordinates (s, t in -1..1, corners in the order
// (-1,-1), (1,-1), (1,1), (-1,1)) of a point of its plane; false when it lies outside.
bool localCoordinatesInQuad(const double corners[4][2], double x, double y, double* s, double* t);
// The point under window point (x, y) on a plane quadrilateral as the view projects it,
// closed in on by quarters when the picture is a perspective one; false off it.
bool pickPointInQuad(const double corners[4][3], double x, double y, bool refine, double out[3]);

// The envelope's probe: the point of the house's end wall, walls or roof under the
// pointer, and the surface's normal toward the viewer.
struct SunshineEnvelopeProbe {
    uint8_t found;
    double point[3], normal[3];
};
SunshineEnvelopeProbe& sunshineEnvelopeProbe();
struct Curve;
// The nearest envelope surface under window point (x, y); never while the analysis
// dialog is open.
bool pickSunshineProbePoint(double x, double y, double point[3], double normal[3]);
// Sets the probe under the pointer, stands the light arrow on it and redraws the view.
void updateSunshineProbe(double x, double y);
// No probe, as the sun's window opens and closes.
void forgetSunshineEnvelopeProbe();
// The probe follows the pointer from the press until the buttons are released.
void trackSunshineProbeDrag(PixelPoint start);
// Whether window point (x, y) lies within the outline one frame's member curve makes
// with its ground projection, as the view projects them.
bool isPointInsideCurveOutline(const Curve* curve, double x, double y);
double computeSignedArea2d(const double a[2], const double b[2], const double c[2]);
