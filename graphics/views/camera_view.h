// The "Camera View" window (dialog 235, View > Camera View): a walk-through camera placed
// by a click on a side of the model, looking along a chosen axis; "Camera On" draws the
// view from it in perspective, the movement buttons step it and the Pan, Zoom and Tilt
// trackbars turn and magnify it. While it is off, a marker in the view shows where it stands.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t cameraViewTemplate = 235;

// Controls of the window.
enum : int16_t {
    cameraPanTrackbar = 1, cameraZoomTrackbar = 3, cameraTiltTrackbar = 5, cameraOnButton = 7,
    cameraStepBack = 14, cameraStepRight = 15, cameraStepLeft = 16, cameraStepDown = 17, cameraStepForward = 18,
    cameraStepUp = 19, cameraVerticalX = 20, cameraVerticalNormal = 23, cameraFrontX = 24, cameraFrontZ = 26,
    cameraReverseBox = 27, cameraPreviewBox = 28, cameraPaceField = 29
};

struct CameraStateRecord {
    uint8_t placed, reverse, previewMode;
    int16_t verticalAxis;        // 0 X, 1 Y, 2 Z, 3 normal to the picked side
    int16_t frontDir;            // 0 X, 1 Y, 2 Z
    double pace, eyeHeight, verticalOffset, zoomBase, zoom, zoomedBase, viewScale, pan, tilt;
    double position[3], normal[3];
    double axes[3][3];           // right, down and forward, before pan and tilt
    double eye[3];
    int16_t tiltLastPosition;
};
extern CameraStateRecord CameraState;
extern WindowRef cameraViewWindow;   // null while closed

// The pace of a model whose longest mesh edge is the length: 1, 1.5, 2, 2.5, 3, 4, 5, 6
// or 8 times the power of ten below it (the exponent truncated toward zero); 1 without edges.
double cameraPaceForLength(double longestEdge);
// The trackbar positions (0 to 12000) as angles in radians (within ±20 degrees) and as
// the zoom factor (1/8 to 8).
double cameraAngleOfPosition(int32_t position);
double cameraZoomOfPosition(int32_t position);

void openCameraViewWindow();
// The exit routine of the window's command, given the command that follows.
void closeCameraViewWindow(int16_t newCommand);
void handleCameraViewCommand(int16_t control);
void onCameraPanTrackbar(WindowRef panel);
void onCameraZoomTrackbar(WindowRef panel);
void onCameraTiltTrackbar(WindowRef panel);
// A press in the view while the window is in front and the camera off: the camera stands
// on the side under the pointer. True when the press was the camera's.
bool placeCameraOnPress();
// Whether a press in the view now places the camera (the window in front, the camera off).
bool cameraTakesPlacingPress();
// The camera stands at the point on a side of that normal; "Camera On" is offered.
void placeCameraAt(const double position[3], const double normal[3]);
void resetCameraState();
// The marker of the placed camera drawn again over the view's picture (the camera off).
void drawCameraMarkerOverView();
