// The view state and the projection of model points into the graphic window.
// LEAST: the view state is reset, fitted and turned only by angles; the arcball,
// the camera model and OpenGL's own projection of perspective pictures arrive with
// the views. Perspective divides by the factor of the view state.
#include "graphics/view_projection.h"

#include "geometry/geometry_kernel.h"
#include "graphics/depth_cueing.h"
#include "graphics/gl_view.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "shell/view_windows.h"

#include <cmath>

// The two matrices agree with updateScaledViewMatrix at scale 1: the orientation is the identity,
// and the scaled view is the same with its y column negated.
ViewStateRecord ViewState = {1.0, 1.0, 1.0, 1.0, {0, 0, 0}, {0, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                             {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 0, 0.001, {0, 0, 0, 0}, {0, 0},
                             {0, 0}, 0};
uint8_t viewBannerOption = 0;
uint8_t coordinatesCentred = 0;
uint8_t cameraOn = 0;
double gridBox[2][3] = {{0, 0, 0}, {10, 10, 0}};
double modelExtents[2][3] = {{0, 0, 0}, {0, 0, 0}};
double glModelExtents[2][3] = {{0, 0, 0}, {0, 0, 0}};
// Starts inside out, minima huge and maxima hugely negative, so that the first projected point
// replaces all four.
ProjectedBounds projectedBounds = {2147483647, 2147483647, -2147483647, -2147483647};

namespace {

// The truncated constant of the view angles, kept so that stored angles rebuild the same matrix.
constexpr double viewAngleRadians = 0.01745329;

// out must be neither a nor b, because it is written while both are still being read.
void multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            out[i][j] = s;
        }
}

// The stored coordinates of a point as absolute model coordinates.
void absolutePoint(const double point[3], double out[3]) {
    // Centred coordinates are stored relative to the view origin, so it is added back here;
    // transformToScaledView subtracts it again.
    for (int k = 0; k < 3; ++k) out[k] = point[k] + (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
}

}  // namespace

// Angles are in degrees. Points are multiplied as row vectors, so the x turn acts first, then y,
// then z. Angles {0, 0, 90} give a first row of about {0, 1, 0}: the model's x axis points up the
// window.
void makeRotationFromAngles(const double angles[3], double out[3][3]) {
    double c[3], s[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::cos(angles[i] * viewAngleRadians);
        s[i] = std::sin(angles[i] * viewAngleRadians);
    }
    const double rx[3][3] = {{1, 0, 0}, {0, c[0], s[0]}, {0, -s[0], c[0]}};
    const double ry[3][3] = {{c[1], 0, -s[1]}, {0, 1, 0}, {s[1], 0, c[1]}};
    const double rz[3][3] = {{c[2], s[2], 0}, {-s[2], c[2], 0}, {0, 0, 1}};
    double rxy[3][3];
    multiply(rx, ry, rxy);
    multiply(rxy, rz, out);
}

// Rows are model axes, columns view axes. The y column is negated because window y grows
// downwards. Call this after any change of mainScale or orientation, or the projection and the
// OpenGL matrices keep the old view.
void updateScaledViewMatrix() {
    for (int i = 0; i < CoordinateCount; ++i) {
        ViewState.scaledView[i][0] = ViewState.mainScale * ViewState.orientation[i][0];
        ViewState.scaledView[i][1] = -ViewState.mainScale * ViewState.orientation[i][1];
        ViewState.scaledView[i][2] = ViewState.mainScale * ViewState.orientation[i][2];
    }
    loadGlViewMatrices();
}

void saveViewMatrix(double out[9]) {
    for (int i = 0; i < CoordinateCount; ++i)
        for (int j = 0; j < CoordinateCount; ++j) out[3 * i + j] = ViewState.scaledView[i][j];
}

// Puts back the scaled matrix only. Since windowPointToModel divides by mainScale squared, the
// matrix must have been saved at the scale now in force.
void restoreViewMatrix(const double in[9]) {
    for (int i = 0; i < CoordinateCount; ++i)
        for (int j = 0; j < CoordinateCount; ++j) ViewState.scaledView[i][j] = in[3 * i + j];
}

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
    // Puts the middle of the grid at the window centre while the view origin is still zero. With a
    // grid from 0 to 10, base scale 20 and centre 400, the pan is 300, and x = 5 lands on 300 +
    // 100 = 400.
    ViewState.panOffset[0] = ViewState.windowCentre[0] - (gridBox[1][0] - gridBox[0][0]) * ViewState.baseScale * 0.5;
    if (ViewState.verticalAxisIsZ)
        ViewState.panOffset[1] =
            ViewState.windowCentre[1] - (gridBox[1][2] - gridBox[0][2]) * ViewState.baseScale * 0.5;
    else
        ViewState.panOffset[1] =
            ViewState.windowCentre[1] + (gridBox[1][1] - gridBox[0][1]) * ViewState.baseScale * 0.5;
    // Moves the origin from zero to the model centre and corrects the pan just set, so it has to
    // follow the pan.
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
}

void transformToScaledView(const double point[3], double* out, int16_t count) {
    double t[3] = {0, 0, 0};
    // Perspective needs the depth even when the caller wants only x and y.
    int16_t axes = ViewState.perspectiveOn ? CoordinateCount : count;
    for (int k = 0; k < axes; ++k)
        for (int j = 0; j < CoordinateCount; ++j)
            t[k] += (point[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][k];
    double w = 1.0;
    if (ViewState.perspectiveOn) {
        // Larger depth is nearer. With factor 0.001, depth 500 gives w = 0.5 and doubles the
        // offsets; depth -1000 gives w = 2 and halves them.
        w = 1.0 - t[2] * ViewState.perspectiveFactor;
        // A point as near as the eye would divide by zero: hold it just in front.
        if (std::fabs(w) < 1e-6) w = 1e-6;
    }
    for (int k = 0; k < count; ++k) out[k] = t[k] / w;
}

void projectPointToWindow(const double point[3], int32_t window[2]) {
    double p[3], v[3];
    absolutePoint(point, p);
    transformToScaledView(p, v, 2);
    double position[2];
    for (int k = 0; k < 2; ++k) {
        position[k] = v[k] + ViewState.panOffset[k] + ViewState.windowOffset[k];
        window[k] = (int32_t)position[k];
    }
    // Every projection also widens the shared bounds, here with the position before truncation to
    // whole pixels.
    updateProjectedBounds(position);
}

void projectPointToScreen(const double point[3], double screen[3], int16_t count) {
    double p[3], v[3];
    absolutePoint(point, p);
    transformToScaledView(p, v, count);
    screen[0] = v[0] + ViewState.panOffset[0] + ViewState.windowOffset[0];
    screen[1] = v[1] + ViewState.panOffset[1] + ViewState.windowOffset[1];
    // Depth gets no pan or offset, and screen[2] is left untouched for any other count.
    if (count == 3) screen[2] = v[2];
    updateProjectedBounds(screen);
}

void projectPointToEyeCoordinates(const double point[3], double eye[3]) {
    double p[3];
    absolutePoint(point, p);
    for (int k = 0; k < 3; ++k) {
        eye[k] = 0.0;
        for (int j = 0; j < CoordinateCount; ++j) eye[k] += (p[j] - ViewState.viewOrigin[j]) * ViewState.scaledView[j][k];
    }
    // The eye sits where the perspective weight 1 - z f vanishes.
    if (ViewState.perspectiveFactor > 0.0) eye[2] -= 1.0 / ViewState.perspectiveFactor;
}

PixelPoint eyeToWindowPixel(const double eye[3]) {
    // Equals the weight 1 - z f of transformToScaledView: eye z = -1000 with factor 0.001 gives 1.
    // The clamp keeps points at or behind the eye from dividing by zero or flipping sign.
    double w = -eye[2] * ViewState.perspectiveFactor;
    if (w < 1e-6) w = 1e-6;
    return PixelPoint{(int32_t)(eye[0] / w + ViewState.panOffset[0] + ViewState.windowOffset[0]),
                      (int32_t)(eye[1] / w + ViewState.panOffset[1] + ViewState.windowOffset[1])};
}

// The matrix is a rotation times mainScale, with one column negated, so its inverse is its
// transpose over mainScale squared. At scale 2, 10 pixels right of the pan give 20 / 4 = 5 units
// along x in the unturned view. The result lies at depth 0, in the plane through the view origin.
void windowPointToModel(const int32_t window[2], double point[3]) {
    double v[3] = {window[0] - ViewState.panOffset[0], window[1] - ViewState.panOffset[1], 0};
    double s2 = ViewState.mainScale * ViewState.mainScale;
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j) sum += v[j] * ViewState.scaledView[i][j];
        point[i] = sum / s2 + ViewState.viewOrigin[i];
    }
}

// Uses the same transposed inverse, but takes the depth from screen[2] instead of assuming 0.
void unprojectScreenPoint(const double screen[3], double point[3]) {
    double v[3] = {screen[0] - ViewState.panOffset[0], screen[1] - ViewState.panOffset[1], screen[2]};
    double s2 = ViewState.mainScale * ViewState.mainScale;
    for (int a = 0; a < 3; ++a) {
        double sum = 0;
        for (int b = 0; b < 3; ++b) sum += v[b] * ViewState.scaledView[a][b];
        point[a] = sum / s2 + (coordinatesCentred ? ViewState.viewOrigin[a] : 0.0);
    }
}

void projectAllNodesToScreen() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        projectPointToScreen(node->coordinates, node->screenCoordinates, CoordinateCount);
    }
    updateDepthCueRange(false);
}

void resetProjectedBounds() { projectedBounds = {2147483647, 2147483647, -2147483647, -2147483647}; }

void updateProjectedBounds(const double position[2]) {
    // Minimum and maximum are tested separately, not with else, since the first point after a
    // reset must set both.
    if (position[0] < projectedBounds.minX) projectedBounds.minX = (int32_t)position[0];
    if (position[0] > projectedBounds.maxX) projectedBounds.maxX = (int32_t)position[0];
    if (position[1] < projectedBounds.minY) projectedBounds.minY = (int32_t)position[1];
    if (position[1] > projectedBounds.maxY) projectedBounds.maxY = (int32_t)position[1];
}

void computeModelExtents() {
    // Without nodes and points the grid box stands in, so the view still has extents to centre on.
    if (modelTables.nodeCount == 0 && modelTables.pointCount == 0) {
        for (int k = 0; k < 3; ++k) {
            modelExtents[0][k] = gridBox[0][k];
            modelExtents[1][k] = gridBox[1][k];
        }
        return;
    }
    for (int k = 0; k < 3; ++k) {
        // Axes from CoordinateCount on keep these starting values, so readers must stop there, as
        // updateViewOriginFromExtents does.
        modelExtents[0][k] = 1e29;
        modelExtents[1][k] = -1e29;
    }
    auto take = [](const double* c) {
        for (int k = 0; k < CoordinateCount; ++k) {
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

void updateViewOriginFromExtents() {
    // The extents come first: centred points are made absolute with the origin that is replaced
    // below.
    computeModelExtents();
    for (int k = 0; k < CoordinateCount; ++k) {
        ViewState.viewOrigin[k] = (modelExtents[0][k] + modelExtents[1][k]) * 0.5;
        glModelExtents[0][k] = modelExtents[0][k] - ViewState.viewOrigin[k];
        glModelExtents[1][k] = modelExtents[1][k] - ViewState.viewOrigin[k];
    }
}

// Projects one fixed model point, the old origin, before and after the origin moves and puts the
// difference into the pan. If the origin goes from 0 to 5 at scale 20 without perspective, the
// point shifts 100 pixels left and the pan gains 100.
void keepModelCentreFixedOnScreen() {
    int32_t before[2], after[2];
    double old[3] = {ViewState.viewOrigin[0], ViewState.viewOrigin[1], ViewState.viewOrigin[2]};
    double oldStored[3];
    for (int k = 0; k < 3; ++k) oldStored[k] = old[k] - (coordinatesCentred ? old[k] : 0.0);
    projectPointToWindow(oldStored, before);
    updateViewOriginFromExtents();
    // The same absolute point now needs a new stored form, because projectPointToWindow adds the
    // new origin when coordinates are centred.
    for (int k = 0; k < 3; ++k) oldStored[k] = old[k] - (coordinatesCentred ? ViewState.viewOrigin[k] : 0.0);
    projectPointToWindow(oldStored, after);
    ViewState.panOffset[0] += before[0] - after[0];
    ViewState.panOffset[1] += before[1] - after[1];
}

// The banner bitmap is not among this build's resources: nothing is drawn.
void drawViewTitleBanner() {}
