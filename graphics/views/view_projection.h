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

// Boxes: min in [0], max in [1]; the grid box also holds the grid origin in [2], through
// which its three planes pass.
extern double gridBox[3][3];
extern double modelExtents[2][3];
extern double glModelExtents[2][3];
// The rectangle of every position projected since the last reset.
struct ProjectedBounds {
    int32_t minX, minY, maxX, maxY;
};
extern ProjectedBounds projectedBounds;

// The Camera View's projection model: eye point, viewing distance, focal factor and
// the window point of the image centre.
struct CameraModel {
    double eye[3];
    double distance;          // d
    double focalFactor;       // F
    double imageCentre[2];
};
extern CameraModel cameraModel;

void resetView();
// Rx Ry Rz of the angles in degrees (all nine elements).
void makeRotationFromAngles(const double angles[3], double out[3][3]);
// The same product of angles in radians.
void makeRotationFromRadians(const double radians[3], double out[3][3]);
// The rotation about one axis (0 X, 1 Y, 2 Z) by an angle in radians; another axis leaves out alone.
void makeAxisRotationMatrix(double angle, int16_t axis, double out[3][3]);
// The angles (degrees, one decimal, each in [0, 360)) of a rotation; the matrix is
// rebuilt from the rounded angles.
void extractViewAngles(double matrix[3][3], double angles[3]);
// Each angle truncated to tenths of a degree.
void roundAnglesToTenths(double angles[3]);
void updateScaledViewMatrix();
// orientation = scaledView / mainScale, the vertical column turned back.
void orientationFromScaledView();
void saveViewMatrix(double out[9]);
void restoreViewMatrix(const double in[9]);
void setOrientationMatrix(const double in[9]);
// out[k] = sum over the model axes of v[j] orientation[j][k], k below n.
void rotateToView(const double v[3], double* out, int16_t n);
// Matrix helpers, row by row: B = B A and B = A B over CoordinateCount, A = B A over all three.
void multiplyMatrix3InPlace(const double a[3][3], double b[3][3]);
void premultiplyMatrix3(const double a[3][3], double b[3][3]);
void premultiplyMatrix3Fixed(double a[3][3], const double b[3][3]);
void setScaledViewFromProduct(const double a[3][3], const double b[3][3]);
void multiplyRowVector(const double m[3][3], const double v[3], double out[3]);
void multiplyColumnVector(const double m[3][3], const double v[3], double out[3]);
double dotWithThirdRow(const double m[3][3], const double v[3]);
// OpenGL projects the main view: OpenGL on with its context, and perspective or camera.
bool isOpenGlProjectionActive();
// The camera model (nothing while OpenGL is on): x, y in pixels and a depth.
void projectPointToView(const double point[3], double out[3]);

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
// The nodes the renderer draws: render-face vertices, curve nodes and, by the current
// selection tool, the nodes of the selected meshes or elements; then the depth-cue range
// over those nodes. Leaves every node's use count at 0.
void projectRenderedNodesToScreen();
// The renderer's auxiliary node list and the section displays' node list.
void projectAuxiliaryNodesToScreen();
// The broken mesh's node copies (all three axes, so a turned flat model keeps its depth),
// the auxiliary node list, then the depth-cue range.
void projectBrokenMeshNodesToScreen();
void projectSectionNodesToScreen();
void resetProjectedBounds();
void updateProjectedBounds(const double position[2]);

void computeModelExtents();
void updateViewOriginFromExtents();
// Moves viewOrigin to the model centre and shifts the pan so that nothing moves on the screen.
void keepModelCentreFixedOnScreen();
// mainScale divided by the factor, the picture kept in place.
void rescaleViewKeepingOrigin(double factor);
// Centre and largest side of the box of the displayed meshes and curves.
void computeDisplayedModelBox(double centre[3], double* size);
// modelExtents over every node.
void computeNodeExtents();

// Draws the view banner into the current target when the option is on.
void drawViewTitleBanner();
