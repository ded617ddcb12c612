// The orientation cube of the trackball pad, a wire cube that turns with the view, and
// the arcball rotation of the view by a drag in the pad.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The point of the sphere of centre (cx, cy) and radius r (pixels) under a window point;
// a point on or beyond the rim lands on the rim (w = 0).
void mapPointToArcball(int32_t x, int32_t y, int32_t cx, int32_t cy, int16_t radius, double out[3]);
// The rotation about a x b by the angle between the unit vectors a and b (row vectors:
// a times it gives b); equal vectors give the identity.
void makeRotationBetweenVectors(double out[3][3], const double a[3], const double b[3]);
// The rotation that carries the start point's sphere point to the current one's.
void computeArcballRotation(int32_t startX, int32_t startY, int32_t x, int32_t y, int32_t cx, int32_t cy,
                            int16_t radius, double out[3][3]);
// Both differences taken as 16-bit integers.
bool isWithinSquareOfCentre(PixelPoint p, PixelPoint centre, int16_t halfSize);
int32_t distanceFromCentre(PixelPoint p, PixelPoint centre);

// The cube turned as the view, into the current drawing target round the centre: the
// edges at the corner farthest from the viewer grey, the others black, the axis edges
// labelled "X", "Y" and "Z".
void drawOrientationCube(PixelPoint centre, int16_t radius);
// The sub-mode of the rotate tool: 0 none, 1 edge drag of the view box, 2 face pick.
extern int16_t cubeLockMode;
// The rotate button's press (the trackball pad): Alt and Ctrl switch the lock modes, the
// right button places the floating cube, a plain press turns the view with the cube.
void pressRotateToolButton(bool rightButton);
// A copy of the cube left floating in the view: its centre in the view's client pixels.
extern PixelPoint floatingCubePosition;
extern int16_t floatingCubeHalfSize;
extern uint8_t floatingCubeShown;
// The floating cube into the current drawing target while it is shown.
void drawFloatingOrientationCube();
// The overlay pass of the view: the floating cube into the view's image.
void drawFloatingCubeIntoView();
// The right-drag from the trackball pad that places the floating cube where the button
// comes up inside the view; up anywhere else it is hidden.
void placeFloatingCube();
// The cube's corner k (0 the origin corner; 1, 2, 3 end the X, Y and Z edges) on the
// pad, round the centre, for the orientation of the view.
PixelPoint orientationCubeCorner(int16_t k, PixelPoint centre);
// The drag in the trackball pad from a press until every button is up: the view turns
// with the arcball, a sketch of the curves follows the pointer, and the whole view is
// drawn again at the end.
void rotateViewWithCube(uint8_t track);
// The middle-button drag in the view: the same turn with the ball laid over the displayed
// model.
void rotateViewInMainWindow();
// The sketch of the curves in exclusive-or: drawn twice it is gone.
void redrawWireframeDuringRotation();
