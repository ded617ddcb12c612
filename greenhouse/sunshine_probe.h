// The floor point of the sunshine analysis: a click on the greenhouse floor in the model
// view picks it, its shading is followed minute by minute through the day, and a marker
// shows it in the view.
#pragma once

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
