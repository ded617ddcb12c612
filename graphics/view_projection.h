// The view transformation of the graphic window: the view state with its scaled view
// matrix, the projection of model points to window and screen positions (a depth that
// grows toward the viewer), the model extents and the view origin.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct ViewStateRecord {
    double zoom;                    // 1 after resetView
    double previousZoom;
    double baseScale;               // pixels per model unit at zoom 1, from the grid layout
    double mainScale;               // zoom x baseScale
    double viewAngles[3];           // degrees about X, Y, Z
    double panOffset[3];            // window position of the view origin, pixels
    double scaledView[3][3];        // mainScale x orientation, vertical column negated
    double orientation[3][3];       // row: model axis, column: view axis (right, up, toward the viewer)
    double viewOrigin[3];           // the model point the view turns about
    uint8_t perspectiveOn;
    double perspectiveFactor;       // 0.001 after resetView
    PixelRect windowRect;           // content rectangle of the view window at the last reset
    int16_t windowCentre[2];
    int16_t windowOffset[2];        // extra pixel shift of every integer window position
    int16_t verticalAxisIsZ;        // 1: a fitted view has the Z axis upward
};
extern ViewStateRecord ViewState;

extern uint8_t viewBannerOption;     // draw the view banner at the top of the canvas
extern uint8_t coordinatesCentred;   // stored coordinates are relative to viewOrigin (inside an OpenGL frame)
extern uint8_t cameraOn;             // the Camera View projection is in force

// Boxes: min in [0], max in [1].
extern double gridBox[2][3];
extern double modelExtents[2][3];
extern double glModelExtents[2][3];
// The rectangle of every position projected since the last reset.
struct ProjectedBounds {
    int32_t minX, minY, maxX, maxY;
};
extern ProjectedBounds projectedBounds;

void resetView();
// Rx Ry Rz of the angles in degrees (all nine elements).
void makeRotationFromAngles(const double angles[3], double out[3][3]);
void updateScaledViewMatrix();
void saveViewMatrix(double out[9]);
void restoreViewMatrix(const double in[9]);

// View coordinates of a point (count components): rows of scaledView after the origin.
void transformToScaledView(const double point[3], double* out, int16_t count);
// Integer window position; truncated, never rounded.
void projectPointToWindow(const double point[3], int32_t window[2]);
// x, y in pixels and, with count 3, the depth toward the viewer.
void projectPointToScreen(const double point[3], double screen[3], int16_t count);
// Perspective views: the view coordinates of a point before the perspective division,
// moved so that the eye sits at the origin looking down -z (in front of it is negative);
// and the window pixel of such a point in front of the eye.
void projectPointToEyeCoordinates(const double point[3], double eye[3]);
PixelPoint eyeToWindowPixel(const double eye[3]);
void windowPointToModel(const int32_t window[2], double point[3]);
void unprojectScreenPoint(const double screen[3], double point[3]);
// Every node's screen position, then the depth-cue range over all nodes.
void projectAllNodesToScreen();
void resetProjectedBounds();
void updateProjectedBounds(const double position[2]);

void computeModelExtents();
void updateViewOriginFromExtents();
// Moves viewOrigin to the model centre and shifts the pan so that nothing moves on the screen.
void keepModelCentreFixedOnScreen();

// Draws the view banner into the current target when the option is on.
void drawViewTitleBanner();
