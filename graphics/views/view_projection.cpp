// The view state with its matrices, and the projection of model points into the
// graphic window: through OpenGL for perspective pictures, through the camera model,
// or by the program's own parallel or perspective projection.
// LEAST: the node-list projections of the renderer other than all nodes arrive with
// their displays; the camera model is set by code until the Camera View window exists.
#include "graphics/views/view_projection.h"

#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/broken_mesh.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_slots.h"
#include "graphics/views/working_planes.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_view_marks.h"
#include "model/work_lists.h"
#include "platform/drawing_primitives.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

// Keeps the view state and turns model points into window pixels. Points are row vectors:
// orientation is the bare rotation, and scaledView is that rotation times mainScale with the y
// column negated, because window y grows downwards. The projections read scaledView, so a change
// of orientation or mainScale takes effect after updateScaledViewMatrix. A projected point goes
// through OpenGL, the camera model or the parallel and perspective formula, and also grows
// projectedBounds. The extent functions measure boxes in model units, from which the view origin
// is set while the pan is corrected to hold the picture still.
ViewStateRecord ViewState = {1.0, 1.0, 1.0, 1.0, {0, 0, 0}, {0, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                             {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 0, 0.001, {0, 0, 0, 0}, {0, 0},
                             {0, 0}, 0};
uint8_t viewBannerOption = 0;
// When set, stored coordinates are relative to ViewState.viewOrigin, and absolutePoint adds the
// origin back.
uint8_t coordinatesCentred = 0;
uint8_t cameraOn = 0;
// Row 0 holds the low corner and row 1 the high one.
double gridBox[3][3] = {{0, 0, 0}, {10, 10, 0}, {0, 0, 0}};
// Shared by several functions below: it holds whichever box was computed last, of the whole model,
// the selection, the selected meshes or the nodes.
double modelExtents[2][3] = {{0, 0, 0}, {0, 0, 0}};
// The model box measured from the view origin.
double glModelExtents[2][3] = {{0, 0, 0}, {0, 0, 0}};
// Inverted limits, so the first projected point sets all four.
ProjectedBounds projectedBounds = {2147483647, 2147483647, -2147483647, -2147483647};
CameraModel cameraModel = {{0, 0, 0}, 1000, 1, {0, 0}};
// Middle of the box that computeSelectionExtents found last.
double selectionCentre[3] = {0, 0, 0};

namespace {

// The truncated constants of the view angles, kept so that stored angles rebuild the same matrix.
constexpr double viewAngleRadians = 0.01745329;
constexpr double viewAngleDegrees = 57.29577951;
// Nearest a perspective or camera divisor may come to zero: points at or behind the
// eye are held just in front of it instead of flipping or dividing by zero.
constexpr double nearestDivisor = 1e-6;

// out is written while a and b are still being read, so it must be a different matrix from both.
void multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            out[i][j] = s;
        }
}

// B = B A over all three rows and columns.
void multiply3(double b[3][3], const double a[3][3]) {
    double out[3][3];
    multiply(b, a, out);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i][j] = out[i][j];
}

// The stored coordinates of a point as absolute model coordinates.
void absolutePoint(const double point[3], double out[3]) {
    // transformToScaledView subtracts the view origin again: with an origin at 100, a centred
    // coordinate 5 becomes 105 here and 5 there.
    for (int k = 0; k < 3; ++k) out[k] = point[k] + (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
}

}  // namespace

void makeRotationFromAngles(const double angles[3], double out[3][3]) {
    const double radians[3] = {angles[0] * viewAngleRadians, angles[1] * viewAngleRadians, angles[2] * viewAngleRadians};
    makeRotationFromRadians(radians, out);
}

// The product is x turn, y turn, z turn. With row vectors a point is therefore turned about x
// first and about z last. Angles of zero give the identity; a quarter turn about z alone sends the
// x axis to the view's y axis.
void makeRotationFromRadians(const double radians[3], double out[3][3]) {
    double c[3], s[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::cos(radians[i]);
        s[i] = std::sin(radians[i]);
    }
    const double rx[3][3] = {{1, 0, 0}, {0, c[0], s[0]}, {0, -s[0], c[0]}};
    const double ry[3][3] = {{c[1], 0, -s[1]}, {0, 1, 0}, {s[1], 0, c[1]}};
    const double rz[3][3] = {{c[2], s[2], 0}, {-s[2], c[2], 0}, {0, 0, 1}};
    double rxy[3][3];
    multiply(rx, ry, rxy);
    multiply(rxy, rz, out);
}

void makeAxisRotationMatrix(double angle, int16_t axis, double out[3][3]) {
    // An axis outside 0 to 2 leaves out unwritten.
    if (axis < 0 || axis > 2) return;
    double c = std::cos(angle), s = std::sin(angle);
    const double rx[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    const double ry[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    const double rz[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    const double(*r)[3] = axis == 0 ? rx : axis == 1 ? ry : rz;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = r[i][j];
}

void roundAnglesToTenths(double angles[3]) {
    // Digits past the tenth are cut off, not rounded: 29.99 becomes 29.9. The int16_t step limits
    // angles to about 3276 degrees either way.
    for (int k = 0; k < 3; ++k) angles[k] = (int16_t)(angles[k] * 10) / 10.0;
}

// Takes the turns off in reverse order, z, then y, then x, using m as working space. The y angle
// comes out within 90 degrees of zero, so other angles can be returned for the same rotation: (0,
// 135, 0) comes back as about (180, 45, 180).
void extractViewAngles(double m[3][3], double angles[3]) {
    double turn[3][3];
    // The first row is (cos b cos g, cos b sin g, -sin b) for the y angle b and z angle g, so r is
    // the size of cos b.
    double r = computeGuardedSquareRoot(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    double gamma = 0;
    // With r near zero the x and z turns act about the same line and cannot be told apart; gamma
    // stays 0 and the whole turn goes into alpha.
    if (r >= 1e-6) {
        gamma = computeGuardedArcCosine(m[0][0] / r);
        // The arc cosine covers half a circle, and the sign of the sine picks the half: a cosine
        // of 0 with a negative sine means 270 degrees, not 90.
        if (m[0][1] < 0) gamma = 2 * piValue - gamma;
    }
    angles[2] = gamma * viewAngleDegrees;
    makeAxisRotationMatrix(-gamma, 2, turn);
    // Multiplying on the right by the opposite turn removes the z factor and leaves the x and y
    // turns.
    multiply3(m, turn);
    double beta = computeGuardedArcCosine(m[0][0]);
    // The first row is now (cos b, 0, -sin b), so a positive third element means a negative sine.
    if (m[0][2] > 0) beta = 2 * piValue - beta;
    angles[1] = beta * viewAngleDegrees;
    makeAxisRotationMatrix(-beta, 1, turn);
    multiply3(m, turn);
    double alpha = computeGuardedArcCosine(m[1][1]);
    // What remains is the x turn, whose second row is (0, cos a, sin a).
    if (m[1][2] < 0) alpha = 2 * piValue - alpha;
    angles[0] = alpha * viewAngleDegrees;
    roundAnglesToTenths(angles);
    // Rebuilt from the shortened angles so that the matrix and the stored angles describe the same
    // view.
    makeRotationFromAngles(angles, m);
}

// b becomes b times a over the model's own coordinates; in a plane model the third row and column
// of b are left as they were.
void multiplyMatrix3InPlace(const double a[3][3], double b[3][3]) {
    double out[3][3] = {};
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) out[i][j] += b[i][k] * a[k][j];
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) b[i][j] = out[i][j];
}

// The other order: b becomes a times b, again over the model's coordinates.
void premultiplyMatrix3(const double a[3][3], double b[3][3]) {
    double out[3][3] = {};
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) out[i][j] += a[i][k] * b[k][j];
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) b[i][j] = out[i][j];
}

// Here the first argument receives the result, b times a, over three rows and columns whatever the
// model's dimension.
void premultiplyMatrix3Fixed(double a[3][3], const double b[3][3]) {
    double out[3][3];
    multiply(b, a, out);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = out[i][j];
}

// Writes b times a straight into scaledView, so neither argument may be scaledView itself. Neither
// orientation nor the OpenGL matrices follow.
void setScaledViewFromProduct(const double a[3][3], const double b[3][3]) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) {
            double sum = 0;
            for (int k = 0; k < analysisSetup.CoordinateCount; ++k) sum += b[i][k] * a[k][j];
            ViewState.scaledView[i][j] = sum;
        }
}

// Turns v as the projections do. out must not be v, whose components are read again for the later
// ones.
void multiplyRowVector(const double m[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = v[0] * m[0][i] + v[1] * m[1][i] + v[2] * m[2][i];
}

// For a pure rotation this is the inverse of multiplyRowVector. It too needs an out apart from v.
void multiplyColumnVector(const double m[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

// The third component of multiplyColumnVector, without working out the other two.
double dotWithThirdRow(const double m[3][3], const double v[3]) {
    return v[0] * m[2][0] + v[1] * m[2][1] + v[2] * m[2][2];
}

// For directions: no origin is subtracted, no scale applied and y is not flipped. out receives the
// first n view components.
void rotateToView(const double v[3], double* out, int16_t n) {
    for (int k = 0; k < n; ++k) {
        out[k] = 0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) out[k] += v[j] * ViewState.orientation[j][k];
    }
}

// Undoes updateScaledViewMatrix, including its sign on the y column. A zero scale leaves
// orientation unchanged.
void orientationFromScaledView() {
    if (ViewState.mainScale == 0) return;
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        ViewState.orientation[i][0] = ViewState.scaledView[i][0] / ViewState.mainScale;
        ViewState.orientation[i][1] = -ViewState.scaledView[i][1] / ViewState.mainScale;
        ViewState.orientation[i][2] = ViewState.scaledView[i][2] / ViewState.mainScale;
    }
}

// Nine values row by row. scaledView keeps the former orientation until it is rebuilt.
void setOrientationMatrix(const double in[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ViewState.orientation[i][j] = in[3 * i + j];
}

void updateScaledViewMatrix() {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
        ViewState.scaledView[i][0] = ViewState.mainScale * ViewState.orientation[i][0];
        // At mainScale 50 with the identity orientation, a point 2 units up in y gets -100, which
        // is 100 pixels towards the top of the window.
        ViewState.scaledView[i][1] = -ViewState.mainScale * ViewState.orientation[i][1];
        ViewState.scaledView[i][2] = ViewState.mainScale * ViewState.orientation[i][2];
    }
    loadGlViewMatrices();
}

void saveViewMatrix(double out[9]) {
    // Rows are three apart in any dimension; in a plane model the entries 0, 1, 3 and 4 are
    // written and the rest of out keeps its contents. Restoring needs the same coordinate count as
    // saving.
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) out[3 * i + j] = ViewState.scaledView[i][j];
}

// Puts back scaledView alone; orientation, mainScale and the OpenGL matrices are not touched.
void restoreViewMatrix(const double in[9]) {
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j) ViewState.scaledView[i][j] = in[3 * i + j];
}

// The order matters: scale and orientation come first, then the pan for an origin at zero, and
// last the move of the origin to the model's centre, which projects with the matrix and pan just
// set.
void resetView() {
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    for (int k = 0; k < 3; ++k) {
        ViewState.viewAngles[k] = 0;
        ViewState.viewOrigin[k] = 0;
    }
    resetGlMatrices();
    ViewState.zoom = 1.0;
    ViewState.perspectiveFactor = 0.001;
    ViewState.mainScale = ViewState.zoom * ViewState.baseScale;
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
    const PixelRect& r = ViewState.windowRect;
    ViewState.windowCentre[0] = (int16_t)((r.left + r.right) * 0.5);
    ViewState.windowCentre[1] = (int16_t)((r.top + r.bottom) * 0.5);
    // For a grid from 0 to 10 at baseScale 40 and a window centre at 400, the pan is 400 - 200 =
    // 200, so grid x 5 lands at 5 * 40 + 200 = 400.
    ViewState.panOffset[0] = ViewState.windowCentre[0] - (gridBox[1][0] - gridBox[0][0]) * ViewState.baseScale * 0.5;
    if (ViewState.verticalAxisIsZ)
        ViewState.panOffset[1] =
            ViewState.windowCentre[1] - (gridBox[1][2] - gridBox[0][2]) * ViewState.baseScale * 0.5;
    else
        ViewState.panOffset[1] =
            ViewState.windowCentre[1] + (gridBox[1][1] - gridBox[0][1]) * ViewState.baseScale * 0.5;
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
}

void transformToScaledView(const double point[3], double* out, int16_t count) {
    double t[3] = {0, 0, 0};
    // The perspective divisor needs the depth, so every model axis is worked out even when the
    // caller wants two components.
    int16_t axes = ViewState.perspectiveOn ? analysisSetup.CoordinateCount : count;
    for (int k = 0; k < axes; ++k)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            t[k] += (point[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][k];
    double w = 1.0;
    // Larger depth is nearer the viewer: with a factor of 0.001, depth 500 gives w 0.5 and doubles
    // the size. From depth 1000 on, w is held at its floor.
    if (ViewState.perspectiveOn) w = std::max(1.0 - t[2] * ViewState.perspectiveFactor, nearestDivisor);
    for (int k = 0; k < count; ++k) out[k] = t[k] / w;
}

// A parallel picture is projected by the formulas here even while OpenGL draws it.
bool isOpenGlProjectionActive() {
    return openGlOn && glContextReady && (ViewState.perspectiveOn || cameraOn);
}

void projectPointToView(const double point[3], double out[3]) {
    // With OpenGL on, out keeps whatever the caller had in it.
    if (openGlOn) return;
    double v[3] = {0, 0, 0};
    for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            v[i] += (point[j] - cameraModel.eye[j]) * ViewState.scaledView[j][i];
    // A zero viewing distance has no picture: the eye is kept one unit away.
    double d = cameraModel.distance > 0 ? cameraModel.distance : 1.0;
    // Beyond the viewing distance this is the true perspective factor, nearer it continues as a
    // straight line, so nothing divides by zero at the eye. With d 1000, depth -2000 gives -0.5,
    // -1000 gives -1 from either formula, and 0 gives -2.
    double f = v[2] <= -d ? d / v[2] : -2.0 - v[2] / d;
    for (int i = 0; i < 2; ++i) {
        double value = f * cameraModel.focalFactor * v[i] + cameraModel.imageCentre[i];
        // Far-off values are compressed but stay in order: 20000 becomes 10000 + 100 = 10100,
        // which fits an integer pixel easily.
        if (value > 10000) value = 10000 + std::sqrt(value - 10000);
        else if (value < -10000) value = -10000 - std::sqrt(-10000 - value);
        out[i] = value;
    }
    out[2] = v[2] <= -d ? -std::log(-v[2] / d) * cameraModel.focalFactor : (d - v[2]) / d * cameraModel.focalFactor;
}

namespace {

// While the grid is laid in a working plane its points come in plane coordinates.
const double* pointInModel(const double point[3], double model[3]) {
    // Without the grid pass the caller's own pointer comes back. Otherwise the result lies in
    // model, which must live as long as the pointer is used, and the caller's point is not
    // altered.
    if (!planeGridPassOn) return point;
    for (int k = 0; k < 3; ++k) model[k] = point[k];
    applyConstructPlaneFrame(model);
    return model;
}

}  // namespace

// Takes stored coordinates. OpenGL receives them as they are, while the other two paths first make
// them absolute.
void projectPointToWindow(const double planePoint[3], int32_t window[2]) {
    double position[3] = {0, 0, 0}, p[3], v[3], model[3];
    const double* point = pointInModel(planePoint, model);
    if (isOpenGlProjectionActive()) {
        projectPointToWindowGl(point, position);
    } else if (cameraOn) {
        absolutePoint(point, p);
        projectPointToView(p, position);
    } else {
        absolutePoint(point, p);
        transformToScaledView(p, v, 2);
        for (int k = 0; k < 2; ++k) position[k] = v[k] + ViewState.panOffset[k] + ViewState.windowOffset[k];
    }
    // Pixels are cut towards zero, while the bounds are grown from the unrounded position.
    for (int k = 0; k < 2; ++k) window[k] = (int32_t)position[k];
    updateProjectedBounds(position);
}

// screen needs room for three values even with count 2, since the OpenGL and camera paths write
// the depth regardless.
void projectPointToScreen(const double planePoint[3], double screen[3], int16_t count) {
    double p[3], v[3], model[3];
    const double* point = pointInModel(planePoint, model);
    if (isOpenGlProjectionActive()) {
        projectPointToWindowGl(point, v);
        screen[0] = v[0];
        screen[1] = v[1];
        // Negated so that a larger depth is nearer the viewer, as in the program's own projection.
        screen[2] = -v[2];
    } else if (cameraOn) {
        absolutePoint(point, p);
        projectPointToView(p, screen);
    } else {
        absolutePoint(point, p);
        transformToScaledView(p, v, count);
        screen[0] = v[0] + ViewState.panOffset[0] + ViewState.windowOffset[0];
        screen[1] = v[1] + ViewState.panOffset[1] + ViewState.windowOffset[1];
        // With count 2 the former depth stays in place.
        if (count == 3) screen[2] = v[2];
    }
    updateProjectedBounds(screen);
}

// No perspective division is made, so a line can be cut at the eye before eyeToWindowPixel
// divides. With a factor of 0.001 the eye is at depth 1000, and a point at depth 500 gets z -500;
// points in front of the eye have negative z.
void projectPointToEyeCoordinates(const double point[3], double eye[3]) {
    double p[3];
    absolutePoint(point, p);
    for (int k = 0; k < 3; ++k) {
        eye[k] = 0.0;
        for (int j = 0; j < analysisSetup.CoordinateCount; ++j)
            eye[k] += (p[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][k];
    }
    // The eye sits where the perspective weight 1 - z f vanishes.
    if (ViewState.perspectiveFactor > 0.0) eye[2] -= 1.0 / ViewState.perspectiveFactor;
}

PixelPoint eyeToWindowPixel(const double eye[3]) {
    // The same weight as in transformToScaledView: z -500 at a factor of 0.001 gives 0.5. Points
    // at or behind the eye are held at the floor, so lines reaching there need cutting beforehand.
    double w = -eye[2] * ViewState.perspectiveFactor;
    if (w < 1e-6) w = 1e-6;
    return PixelPoint{(int32_t)(eye[0] / w + ViewState.panOffset[0] + ViewState.windowOffset[0]),
                      (int32_t)(eye[1] / w + ViewState.panOffset[1] + ViewState.windowOffset[1])};
}

// Inverts the parallel projection, without perspective. scaledView is a rotation times mainScale,
// so its transpose over the scale squared is its inverse: at scale 50, 100 pixels give 100 * 50 /
// 2500 = 2 units. The missing depth is taken as zero, which puts the point in the plane through
// the view origin parallel to the screen. mainScale must not be zero.
void windowPointToModel(const int32_t window[2], double point[3]) {
    double v[3] = {window[0] - ViewState.panOffset[0], window[1] - ViewState.panOffset[1], 0};
    double s2 = ViewState.mainScale * ViewState.mainScale;
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += v[j] * ViewState.scaledView[i][j];
        point[i] = sum / s2 + ViewState.viewOrigin[i];
    }
}

void unprojectScreenPoint(const double screen[3], double point[3]) {
    // The depth comes from the third value, in the scaled units of the parallel projection, where
    // windowPointToModel assumes zero.
    double v[3] = {screen[0] - ViewState.panOffset[0], screen[1] - ViewState.panOffset[1], screen[2]};
    double s2 = ViewState.mainScale * ViewState.mainScale;
    for (int a = 0; a < 3; ++a) {
        double sum = 0;
        for (int b = 0; b < 3; ++b) sum += v[b] * ViewState.scaledView[a][b];
        point[a] = sum / s2 + (coordinatesCentred ? ViewState.viewOrigin[a] : 0.0);
    }
}

void projectAllNodesToScreen() {
    // Each record is asked for ahead of its turn: the loop otherwise waits on memory.
    constexpr int32_t ahead = 8;
    const int16_t count = analysisSetup.CoordinateCount;
    // Grid pass, OpenGL projection, camera and perspective go to the general loop below. The short
    // path must agree with projectPointToScreen, so a change to the parallel formula belongs in
    // both.
    if (!planeGridPassOn && !isOpenGlProjectionActive() && !cameraOn && !ViewState.perspectiveOn && count >= 1 &&
        count <= 3) {
        // The parallel view, as projectPointToScreen works it, with what stays the same for
        // every node read once: each frame projects them all.
        double origin[3], shift[3], column[3][3];
        for (int k = 0; k < 3; ++k) {
            origin[k] = ViewState.viewOrigin[k];
            shift[k] = coordinatesCentred ? ViewState.viewOrigin[k] : 0.0;
            // Transposed, so that the inner loop reads one row of neighbouring values per view
            // axis.
            for (int j = 0; j < 3; ++j) column[k][j] = ViewState.scaledView[j][k];
        }
        const double pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
        const double window[2] = {ViewState.windowOffset[0], ViewState.windowOffset[1]};
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            // The test keeps the look-ahead inside the table; the address comes from a real
            // record, which must exist.
            if (i + ahead < modelTables.nodeCount) __builtin_prefetch(modelTables.nodeTable[i + ahead]->coordinates, 1);
            Node* node = modelTables.nodeTable[i];
            double p[3];
            for (int k = 0; k < 3; ++k) p[k] = node->coordinates[k] + shift[k];
            double t[3] = {0, 0, 0};
            for (int k = 0; k < count; ++k)
                for (int j = 0; j < count; ++j) t[k] += (p[j] - origin[j]) * column[k][j];
            double* screen = node->screenCoordinates;
            screen[0] = t[0] + pan[0] + window[0];
            screen[1] = t[1] + pan[1] + window[1];
            // A plane model has no depth, and the node's former third value stays.
            if (count == 3) screen[2] = t[2];
            updateProjectedBounds(screen);
        }
        // Comes after the loop, when every node in the table has its new screen position.
        updateDepthCueRange(false);
        return;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (i + ahead < modelTables.nodeCount) __builtin_prefetch(modelTables.nodeTable[i + ahead]->coordinates, 1);
        Node* node = modelTables.nodeTable[i];
        projectPointToScreen(node->coordinates, node->screenCoordinates, analysisSetup.CoordinateCount);
    }
    updateDepthCueRange(false);
}

namespace {

// Marks of the rendered-node projection, kept in the nodes' scratch use counts.
constexpr int16_t toProject = 1, projected = 2;

void markNode(Node* node) {
    // Null entries are passed over, so callers may hand in face vertices and node lists unchecked.
    if (node) node->useCount = toProject;
}

void markElementNodes(const Element* element) {
    for (int32_t k = 0; k < element->nodeCount; ++k) markNode(element->nodes[k]);
}

// Marks what the current selection tool has selected, whether or not it lies on a rendered face.
// The mesh tools go by the mesh flag, the element tools by the flag of the single element; any
// other tool marks nothing here.
void markSelectedMeshNodes(int16_t tool) {
    if (tool == toolSelectSurfaceMesh || tool == toolSelectSurfaceElement)
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            if (tool == toolSelectSurfaceMesh) {
                if (!surface->selected) continue;
                for (int32_t i = 0; i < surface->nodeCount; ++i) markNode(surface->nodes[i]);
            } else {
                for (int32_t e = 0; e < surface->elementCount; ++e)
                    if (surface->elements[e]->selected) markElementNodes(surface->elements[e]);
            }
        }
    if (tool == toolSelectVolumeMesh || tool == toolSelectVolumeElement)
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (tool == toolSelectVolumeMesh) {
                if (!volume->selected) continue;
                // A selected volume mesh is marked through the elements of its bounding surfaces,
                // so nodes met just in its interior are not marked by this step.
                for (int16_t s = 0; s < volume->surfaceCount; ++s) {
                    const SurfaceMesh* surface = volume->surfaces[s];
                    for (int32_t e = 0; surface && e < surface->elementCount; ++e) markElementNodes(surface->elements[e]);
                }
            } else {
                for (int32_t e = 0; e < volume->elementCount; ++e)
                    if (volume->elements[e]->selected) markElementNodes(volume->elements[e]);
            }
        }
}

void projectNodeList(Node** nodes, int32_t count) {
    // Null entries in the list are skipped.
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i])
            projectPointToScreen(nodes[i]->coordinates, nodes[i]->screenCoordinates, analysisSetup.CoordinateCount);
}

}  // namespace

// Projects the nodes that the picture uses: rendered face vertices, curve nodes and the selection.
// A node left unmarked keeps its earlier screen coordinates, so those may belong to a former view.
void projectRenderedNodesToScreen() {
    // useCount is scratch space, and a leftover value could pass for a mark.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->useCount = 0;
    const RenderFaceListRecord& list = renderFaceList;
    for (int32_t f = 0; f < list.faceCount; ++f)
        for (Node* vertex : list.faces[f]->vertices) markNode(vertex);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t n = 0; n < s->nodeCount; ++n) markNode(s->nodes[n]);
    markSelectedMeshNodes(toolState[wordCurrentTool]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->useCount != toProject) continue;
        projectPointToScreen(node->coordinates, node->screenCoordinates, analysisSetup.CoordinateCount);
        // The second mark keeps a vertex shared by several faces from being projected again in the
        // pass over the faces.
        node->useCount = projected;
    }
    // Render vertices outside the node table (element centres) are still unprojected.
    for (int32_t f = 0; f < list.faceCount; ++f)
        for (Node* vertex : list.faces[f]->vertices)
            if (vertex && vertex->useCount == toProject) {
                projectPointToScreen(vertex->coordinates, vertex->screenCoordinates, analysisSetup.CoordinateCount);
                vertex->useCount = projected;
            }
    // The depth range reads the marks, so they are cleared only after it.
    updateDepthCueRange(true);
    // Two passes are needed: this one covers the node table, the next the render vertices that are
    // not in it.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->useCount = 0;
    for (int32_t f = 0; f < list.faceCount; ++f)
        for (Node* vertex : list.faces[f]->vertices)
            if (vertex) vertex->useCount = 0;
}

void projectAuxiliaryNodesToScreen() { projectNodeList(auxiliaryMeshTables.nodes, auxiliaryMeshTables.nodeCount); }

void projectBrokenMeshNodesToScreen() {
    for (int32_t k = 0; k < BrokenMesh.nodeCopyCount; ++k) {
        Node* node = BrokenMesh.nodeCopies[k];
        // Three components whatever the model's dimension, so the copies get a depth too.
        projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    }
    // The auxiliary nodes come before the depth range is updated, so their new positions are in
    // place by then.
    projectAuxiliaryNodesToScreen();
    updateDepthCueRange(false);
}

void projectSectionNodesToScreen() { projectNodeList(sectionMeshTables.nodes, sectionMeshTables.nodeCount); }

void resetProjectedBounds() { projectedBounds = {2147483647, 2147483647, -2147483647, -2147483647}; }

void growProjectedBounds(ProjectedBounds& b, const double position[2]) {
    // Four separate tests, not else branches: from the inverted start one point has to set both
    // the minimum and the maximum. Stored limits are cut to whole pixels.
    if (position[0] < b.minX) b.minX = (int32_t)position[0];
    if (position[0] > b.maxX) b.maxX = (int32_t)position[0];
    if (position[1] < b.minY) b.minY = (int32_t)position[1];
    if (position[1] > b.maxY) b.maxY = (int32_t)position[1];
}

void updateProjectedBounds(const double position[2]) { growProjectedBounds(projectedBounds, position); }

void computeModelExtents() {
    // An empty model takes the size of the grid, so there is a usable box and centre to view.
    if (modelTables.nodeCount == 0 && modelTables.pointCount == 0) {
        for (int k = 0; k < 3; ++k) {
            modelExtents[0][k] = gridBox[0][k];
            modelExtents[1][k] = gridBox[1][k];
        }
        return;
    }
    for (int k = 0; k < 3; ++k) {
        modelExtents[0][k] = 1e29;
        modelExtents[1][k] = -1e29;
    }
    auto take = [](const double* c) {
        // In a plane model the third extents stay at their inverted start values, so readers must
        // stop at CoordinateCount.
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
            if (c[k] < modelExtents[0][k]) modelExtents[0][k] = c[k];
            if (c[k] > modelExtents[1][k]) modelExtents[1][k] = c[k];
        }
    };
    double p[3];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        absolutePoint(modelTables.nodeTable[i]->coordinates, p);
        take(p);
    }
    for (int32_t i = 0; i < modelTables.pointCount; ++i) {
        absolutePoint(modelTables.pointTable[i]->coordinates, p);
        take(p);
    }
}

// The picture jumps by the move of the origin unless the caller corrects the pan, as the two
// functions below do.
void updateViewOriginFromExtents() {
    // Must run before the origin changes, because absolutePoint uses the old origin to read
    // centred coordinates.
    computeModelExtents();
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        ViewState.viewOrigin[k] = (modelExtents[0][k] + modelExtents[1][k]) * 0.5;
        glModelExtents[0][k] = modelExtents[0][k] - ViewState.viewOrigin[k];
        glModelExtents[1][k] = modelExtents[1][k] - ViewState.viewOrigin[k];
    }
}

// Follows one model point, the old origin, through the change and puts the difference into the
// pan. At scale 40, an origin moving from x 0 to x 5 shifts that point by -200 pixels, so the pan
// gains 200. Positions are whole pixels, so the correction is too.
void keepModelCentreFixedOnScreen() {
    int32_t before[2], after[2];
    double old[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    double oldStored[3];
    // projectPointToWindow expects stored coordinates. With centred ones the old origin is 0 now
    // and old minus new after the update, which both stand for the same absolute point.
    for (int k = 0; k < 3; ++k) oldStored[k] = old[k] - (coordinatesCentred ? old[k] : 0.0);
    projectPointToWindow(oldStored, before);
    updateViewOriginFromExtents();
    for (int k = 0; k < 3; ++k) oldStored[k] = old[k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
    projectPointToWindow(oldStored, after);
    ViewState.panOffset[0] += before[0] - after[0];
    ViewState.panOffset[1] += before[1] - after[1];
}

// Suits model coordinates that were multiplied by factor: at scale 50 and factor 1000 the scale
// becomes 0.05, and a length of 2, now 2000, still spans 100 pixels. A zero factor is ignored.
void rescaleViewKeepingOrigin(double factor) {
    if (factor == 0) return;
    int32_t before[2], after[2];
    projectPointToWindow(ViewState.viewOrigin, before);
    // zoom and baseScale are not changed here, so the next applyZoomFactor on the main view
    // replaces this scale with their product.
    ViewState.mainScale /= factor;
    updateScaledViewMatrix();
    double old[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    updateViewOriginFromExtents();
    projectPointToWindow(old, after);
    ViewState.panOffset[0] += before[0] - after[0];
    ViewState.panOffset[1] += before[1] - after[1];
    setPixelOrthoProjection();
}

namespace {

// Coordinates beyond the model's dimension are not touched.
void growBox(double box[2][3], const double* c) {
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        box[0][k] = std::min(box[0][k], c[k]);
        box[1][k] = std::max(box[1][k], c[k]);
    }
}

// An inverted box: any point replaces both ends, and if none comes the midpoint works out as 0.
void emptyBox(double box[2][3]) {
    for (int k = 0; k < 3; ++k) {
        box[0][k] = 1e29;
        box[1][k] = -1e29;
    }
}

// Nodes shared between elements are taken more than once, which does not change the box.
void growByElementNodes(double box[2][3], Element** elements, int32_t count) {
    for (int32_t e = 0; e < count; ++e)
        for (int n = 0; n < elements[e]->nodeCount; ++n) growBox(box, elements[e]->nodes[n]->coordinates);
}

}  // namespace

// Measures what the display filters let through, in stored coordinates. size is the longest side;
// with nodes present but nothing displayed, both centre and size are 0.
void computeDisplayedModelBox(double centre[3], double* size) {
    double box[2][3];
    if (modelTables.nodeCount == 0) {
        for (int k = 0; k < 3; ++k) {
            box[0][k] = gridBox[0][k];
            box[1][k] = gridBox[1][k];
        }
    } else {
        emptyBox(box);
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (isVolumeMeshDisplayed(volume)) growByElementNodes(box, volume->elements, volume->elementCount);
        }
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (isSurfaceMeshDisplayed(surface)) growByElementNodes(box, surface->elements, surface->elementCount);
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            Curve* curve = modelTables.curveTable[c];
            if (!isCurveDisplayed(curve)) continue;
            for (int16_t n = 0; n < curve->nodeCount; ++n) growBox(box, curve->nodes[n]->coordinates);
            // A curve may lack an end point, hence the null test.
            for (ModelPoint* end : curve->endPoints)
                if (end) growBox(box, end->coordinates);
        }
    }
    *size = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (box[0][k] + box[1][k]) * 0.5;
        // An inverted box has negative sides, and the start at 0 keeps them from becoming the
        // size.
        if (k < analysisSetup.CoordinateCount) *size = std::max(*size, box[1][k] - box[0][k]);
    }
}

namespace {

void growByCurve(double box[2][3], const Curve* curve) {
    for (int16_t n = 0; n < curve->nodeCount; ++n) growBox(box, curve->nodes[n]->coordinates);
    for (ModelPoint* end : curve->endPoints)
        if (end) growBox(box, end->coordinates);
}

// The meshes whose flag is set, by their element nodes.
template <typename Mesh>
void growBySelectedMeshes(double box[2][3], Mesh** table, int32_t count) {
    // Meshes that are not selected add nothing, so without a selection the box stays as the caller
    // started it.
    for (int32_t m = 0; m < count; ++m)
        if (table[m]->selected) growByElementNodes(box, table[m]->elements, table[m]->elementCount);
}

}  // namespace

// The result goes to aerialViewState, not to modelExtents. With nothing displayed the extents stay
// inverted and the origin is 0.
void computeAerialExtents() {
    AerialViewRecord& a = aerialViewState;
    emptyBox(a.extents);
    // Meshes carry the stage view in their shown marks, curves in a mark of their own.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (isCurveDisplayed(curve) && isCurveShownInStageView(curve)) growByCurve(a.extents, curve);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (isSurfaceMeshDisplayed(surface)) growByElementNodes(a.extents, surface->elements, surface->elementCount);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (isVolumeMeshDisplayed(volume)) growByElementNodes(a.extents, volume->elements, volume->elementCount);
    }
    for (int k = 0; k < 3; ++k) a.origin[k] = (a.extents[0][k] + a.extents[1][k]) * 0.5;
}

// Overwrites modelExtents, which then no longer describes the whole model until
// computeModelExtents runs again. One kind of object counts: volume meshes if the model has any,
// else surface meshes, else curves. A selected surface in a model with volume meshes is therefore
// not taken in.
void computeSelectionExtents() {
    emptyBox(modelExtents);
    if (isGreenhouseVariant()) {
        // In this variant the nodes of every curve in the table and its chained records count,
        // selected or not.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t n = 0; n < s->nodeCount; ++n) growBox(modelExtents, s->nodes[n]->coordinates);
    } else if (modelTables.volumeMeshCount > 0) {
        growBySelectedMeshes(modelExtents, modelTables.volumeMeshTable, modelTables.volumeMeshCount);
    } else if (modelTables.surfaceMeshCount > 0) {
        growBySelectedMeshes(modelExtents, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
    } else {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->selected) growByCurve(modelExtents, modelTables.curveTable[c]);
    }
    for (int k = 0; k < 3; ++k) selectionCentre[k] = (modelExtents[0][k] + modelExtents[1][k]) * 0.5;
}

// Goes by the model class rather than by which tables are filled, and leaves selectionCentre as it
// was.
void computeMeshNodeExtents() {
    emptyBox(modelExtents);
    if (analysisSettings.modelClass == modelVolume)
        growBySelectedMeshes(modelExtents, modelTables.volumeMeshTable, modelTables.volumeMeshCount);
    else
        growBySelectedMeshes(modelExtents, modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
}

// Uses the stored coordinates without adding the view origin. Without nodes the box stays
// inverted, where computeModelExtents would fall back on the grid.
void computeNodeExtents() {
    emptyBox(modelExtents);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) growBox(modelExtents, modelTables.nodeTable[i]->coordinates);
}

// The banner bitmap is not among this build's resources: nothing is drawn.
void drawViewTitleBanner() {}
