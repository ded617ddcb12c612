/*
 * Places a camera on a surface of the model and draws the main view from its eye, steered by a
 * modeless dialog. A press on a surface gives the standing point and normal; until the camera is
 * switched on, a marker over the ordinary view shows where it stands and looks. Dialog controls
 * and trackbars change CameraState, from which applyCameraView builds the axes, the eye and then
 * either the OpenGL view state or the camera model. Because the OpenGL path overwrites the
 * ordinary ViewState, that is saved when the camera goes on and restored when it goes off or the
 * window closes.
 */
#include "graphics/views/camera_view.h"

#include "geometry/element_normals.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/pointer_polling.h"
#include "shell/tool_button_states.h"

#include <algorithm>
#include <cmath>

CameraStateRecord CameraState = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}, -1000};
WindowRef cameraViewWindow = nullptr;

namespace {

// The middle is the neutral position of all three trackbars: no pan, no tilt and a zoom of 1.
constexpr int32_t trackbarMiddle = 6000, trackbarRange = 12000;

// Settings kept while the window is open, put back when it closes.
struct Kept {
    // Both are taken in openCameraViewWindow and written back in closeCameraViewWindow, so using
    // the camera leaves the model's modified flag and the redraw mode as they were.
    int16_t modified;
    uint8_t fastRedraw;
} kept = {};

// The ordinary view while the camera is on.
struct KeptView {
    // The orientation isn't kept, since it can be rebuilt from the angles. The kept main scale
    // also serves as the camera's base scale in the greenhouse variant.
    double zoom, mainScale, viewAngles[3], panOffset[3], viewOrigin[3];
} keptView = {};

// The handlers take an axis as the control number less the first number of its radio group, and
// recognise the movement buttons by a range. The numbers within each group must therefore stay
// consecutive and in X, Y, Z order.
const DialogItemTemplate cameraItems[] = {
    {cameraOnButton, itemPushButton, "Camera On", 6, 6, 60, 14, itemStyleDisabled},
    {-1, itemStaticText, "Vertical axis", 6, 26, 70, 9, 0},
    {20, itemRadioButton, "X", 6, 36, 24, 10, itemStyleGroup},
    {21, itemRadioButton, "Y", 32, 36, 24, 10, 0},
    {22, itemRadioButton, "Z", 58, 36, 24, 10, 0},
    {cameraVerticalNormal, itemRadioButton, "Normal to surface", 84, 36, 80, 10, 0},
    {-1, itemStaticText, "Front direction", 6, 50, 70, 9, 0},
    {cameraFrontX, itemRadioButton, "X", 6, 60, 24, 10, itemStyleGroup},
    {25, itemRadioButton, "Y", 32, 60, 24, 10, 0},
    {cameraFrontZ, itemRadioButton, "Z", 58, 60, 24, 10, 0},
    {cameraReverseBox, itemCheckBox, "Reverse", 84, 60, 50, 10, 0},
    {cameraPreviewBox, itemCheckBox, "Preview mode", 6, 74, 70, 10, 0},
    {-1, itemStaticText, "Pace size =", 84, 75, 40, 9, 0},
    {cameraPaceField, itemEdit, "", 126, 73, 40, 12, 0},
    {-1, itemStaticText, "Camera Movement", 6, 90, 80, 9, 0},
    {cameraStepForward, itemPushButton, "Forward", 6, 100, 38, 13, 0},
    {cameraStepBack, itemPushButton, "Back", 46, 100, 38, 13, 0},
    {cameraStepLeft, itemPushButton, "Left", 86, 100, 38, 13, 0},
    {cameraStepRight, itemPushButton, "Right", 126, 100, 38, 13, 0},
    {cameraStepUp, itemPushButton, "Up", 6, 115, 38, 13, 0},
    {cameraStepDown, itemPushButton, "Down", 46, 115, 38, 13, 0},
    {-1, itemStaticText, "Pan", 6, 134, 24, 9, 0},
    {cameraPanTrackbar, itemTrackbar, "", 32, 132, 110, 14, 0},
    {-1, itemStaticText, "Zoom", 6, 150, 24, 9, 0},
    {cameraZoomTrackbar, itemTrackbar, "", 32, 148, 110, 14, 0},
    {-1, itemStaticText, "Tilt", 148, 120, 20, 9, 0},
    {cameraTiltTrackbar, itemTrackbar, "", 150, 130, 14, 60, itemStyleVertical},
};
const DialogTemplate cameraTemplates[] = {
    {cameraViewTemplate, "Camera View", 172, 194, cameraItems, (int32_t)(sizeof cameraItems / sizeof cameraItems[0]),
     nullptr},
};
DialogTemplateTable cameraTemplateTable(cameraTemplates, 1);

// Component k of the unit vector along an axis; an axis number outside 0 to 2 gives zero for each
// component.
double unitOf(int16_t axis, int k) { return axis == k ? 1.0 : 0.0; }

// Gives the length from which the pace is chosen. Edges without both end nodes are passed over,
// and a model without surface edges yields 0, which cameraPaceForLength turns into a pace of 1.
double longestSurfaceEdge() {
    double longest = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < surface->edgeCount; ++e) {
            const SurfaceEdge* edge = surface->edges[e];
            if (!edge || !edge->nodes[0] || !edge->nodes[1]) continue;
            double d2 = 0;
            for (int k = 0; k < 3; ++k) {
                double d = edge->nodes[1]->coordinates[k] - edge->nodes[0]->coordinates[k];
                d2 += d * d;
            }
            longest = std::max(longest, std::sqrt(d2));
        }
    }
    return longest;
}

// The viewing direction's component along the axis, unsigned.
double viewAlong(int k) { return std::fabs(ViewState.orientation[k][2]); }

// Keeps the front direction from running along the vertical, because buildCameraAxes takes the
// cross product of the two and parallel vectors have none. It must run after each change of the
// vertical axis, the front or the normal.
void updateFrontDirectionButtons() {
    WindowRef w = cameraViewWindow;
    if (!w) return;
    CameraStateRecord& c = CameraState;
    int16_t front = c.frontDir;
    // Disables the one axis given and enables the others; -1 matches no axis and so opens all
    // three.
    auto offer = [w](int16_t closed) {
        for (int16_t k = 0; k < 3; ++k) {
            if (k == closed) disableDialogItem(w, cameraFrontX + k);
            else enableDialogItem(w, cameraFrontX + k);
        }
    };
    if (c.verticalAxis >= 0 && c.verticalAxis <= 2) {
        int16_t v = c.verticalAxis;
        offer(v);
        if (front == v) {
            // Of the two axes left, the one the view looks along more.
            if (v == 0) front = viewAlong(1) > viewAlong(2) ? 1 : 2;
            else if (v == 1) front = viewAlong(2) < viewAlong(0) ? 0 : 2;
            else front = viewAlong(1) < viewAlong(0) ? 0 : 1;
        }
    } else if (c.placed) {
        // For a vertical normal to the surface, an axis counts as parallel when its component
        // exceeds 0.8, within about 37 degrees. In a unit normal at most one component can do so,
        // as 0.64 + 0.64 is already more than 1.
        int16_t i = -1;
        for (int16_t k = 0; k < 3 && i < 0; ++k)
            if (std::fabs(c.normal[k]) > 0.8) i = k;
        if (i >= 0 && i == front) {
            offer(i);
            // The two remaining axes in cyclic order: for i = 1 they are 2 and 0. The one the view
            // looks along more becomes the front, and a tie goes to the first.
            int16_t a = (int16_t)((i + 1) % 3), b = (int16_t)((i + 2) % 3);
            front = viewAlong(a) < viewAlong(b) ? b : a;
        } else {
            offer(-1);
        }
    }
    if (front != c.frontDir) {
        c.frontDir = front;
        checkRadioButton(w, cameraFrontX, cameraFrontZ, cameraFrontX + front);
    }
}

// The camera's axes (right, down, forward), kept unturned for the steps, and the turned
// ones the picture is drawn with.
void buildCameraAxes(double turned[3][3]) {
    CameraStateRecord& c = CameraState;
    double down[3], forward[3], right[3];
    for (int k = 0; k < 3; ++k) {
        // With the vertical set to the surface normal, down is the reversed normal. The front axis
        // enters negated, so an unset reverse looks along the negative axis and a set one along
        // the positive.
        down[k] = c.verticalAxis == 3 ? -c.normal[k] : -unitOf(c.verticalAxis, k);
        forward[k] = -unitOf(c.frontDir, k) * (c.reverse ? -1 : 1);
    }
    // The second product makes forward square to down even when the surface normal is slanted. For
    // vertical Z, front X and reverse set, down is (0, 0, -1), forward (1, 0, 0) and right (0, -1,
    // 0).
    computeUnitCrossProduct(down, forward, right);
    computeUnitCrossProduct(right, down, forward);
    for (int k = 0; k < 3; ++k) {
        c.axes[0][k] = right[k];
        c.axes[1][k] = down[k];
        c.axes[2][k] = forward[k];
    }
    // Pan about the camera's vertical, then tilt about its horizontal.
    double rotation[3][3], step[3][3];
    // The axes are rows and the rotation multiplies them from the left, so the turn happens in the
    // camera's own frame. Panning first and tilting second keeps the right axis square to the
    // vertical, and so the horizon level.
    makeAxisRotationMatrix(-c.pan, 1, rotation);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            step[i][k] = 0;
            for (int j = 0; j < 3; ++j) step[i][k] += rotation[i][j] * c.axes[j][k];
        }
    makeAxisRotationMatrix(c.tilt, 0, rotation);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            turned[i][k] = 0;
            for (int j = 0; j < 3; ++j) turned[i][k] += rotation[i][j] * step[j][k];
        }
}

// Needs axes[1] from buildCameraAxes, which points down. The eye height is negative, so the eye
// ends above the standing point: a pace of 5 gives -1, one unit up.
void placeEye() {
    CameraStateRecord& c = CameraState;
    for (int k = 0; k < 3; ++k) c.eye[k] = c.position[k] + c.eyeHeight * c.axes[1][k];
}

// The perspective OpenGL loads for the camera (as gluPerspective builds it), column-major.
void cameraProjectionMatrix(double out[16]) {
    const PerspectiveParameters& p = perspective;
    // Dividing by 360 and not 180 gives half the opening angle in radians; an angle of 90 degrees
    // makes f equal to 1. The near and far distances must differ, as their difference is a divisor
    // below.
    double f = 1.0 / std::tan(p.fovY * M_PI / 360), n = p.eyeDistance, far = p.farDistance;
    std::fill(out, out + 16, 0.0);
    out[0] = f / p.aspect;
    out[5] = f;
    out[10] = (far + n) / (n - far);
    out[11] = -1;
    out[14] = 2 * far * n / (n - far);
}

// Where the camera's standing point lies below the lower window edge (pixels) with the
// picture moved to the vertical position.
double measureCameraGroundOffset(double y) {
    // Each measurement leaves its trial pan and the projection matrix behind in the shared state.
    // The caller has to set the final pan and load the matrices afterwards.
    ViewState.panOffset[1] = y;
    buildGlModelviewMatrix();
    cameraProjectionMatrix(glView.projection);
    double out[3];
    projectPointToWindowGl(CameraState.position, out);
    // Positive when the point lies below the lower edge, negative when above it; the sign is what
    // the search goes by.
    return out[1] - glView.viewportHeight;
}

// OpenGL: the picture moved up or down, by bisection, until the standing point lies on
// the lower window edge, then by the vertical steps.
void fitCameraPerspective() {
    computePerspectiveParameters();
    // The search starts with the pan between 0 and the viewport height.
    double hi = glView.viewportHeight, lo = 0;
    double gh = measureCameraGroundOffset(hi), gl = measureCameraGroundOffset(lo);
    // While both ends have the same sign the interval is doubled on the side nearer to the edge: 0
    // to 800 becomes -800 to 800, then -2400 to 800. The end that stays put takes over its
    // neighbour's value, which has the same sign, and the halving below needs no more than that.
    // The guard ends the loop when no change of sign turns up.
    for (int guard = 0; guard < 60 && gh * gl > 0; ++guard) {
        double d = hi - lo;
        if (std::fabs(gh) > std::fabs(gl)) {
            lo -= d;
            gh = gl;
            gl = measureCameraGroundOffset(lo);
        } else {
            hi += d;
            gl = gh;
            gh = measureCameraGroundOffset(hi);
        }
    }
    // Ten halvings cut an interval of 800 pixels to under one pixel, and the loop stops earlier
    // once the point is within a pixel of the edge.
    for (int step = 0; step < 10; ++step) {
        double m = (hi + lo) / 2, gm = measureCameraGroundOffset(m);
        if (std::fabs(gm) < 1) {
            hi = lo = m;
            break;
        }
        // The upper end keeps the sign of gh and the lower end the other, so the crossing stays
        // between them.
        if (gm * gh >= 0) hi = m;
        else lo = m;
    }
    // The steps are kept in model units and become pixels through the main scale. They are applied
    // after the search, which would otherwise cancel them by pulling the standing point back to
    // the edge.
    ViewState.panOffset[1] = (hi + lo) / 2 - CameraState.verticalOffset * ViewState.mainScale;
    loadGlViewMatrices();
}

// The view drawn from the camera. Without OpenGL the picture's columns are the turned
// axes reversed, as the camera projection takes points ahead at negative depth, and the
// eye projects onto the window's centre, moved by the vertical steps. With OpenGL the view
// turns about the eye, looking down its axis, centred across the window.
void applyCameraView() {
    // With the camera off this does nothing, so handlers may call it before a redraw without
    // asking.
    if (!cameraOn) return;
    CameraStateRecord& c = CameraState;
    double turned[3][3];
    buildCameraAxes(turned);
    placeEye();
    if (openGlOn) {
        ViewState.zoom = c.zoom;
        // The greenhouse view keeps its whole scale in the zoom (its base is one pixel a
        // metre, which draws the house as a sliver): the camera starts from the scale of the
        // view it was switched on from.
        const double base = isGreenhouseVariant() ? keptView.mainScale : ViewState.baseScale;
        ViewState.mainScale = ViewState.zoom * base;
        // The eye replaces the view origin, so saveOrRestoreViewForCamera must have saved the
        // ordinary one by now.
        std::copy(c.eye, c.eye + 3, ViewState.viewOrigin);
        for (int j = 0; j < 3; ++j) {
            ViewState.scaledView[j][0] = ViewState.mainScale * turned[0][j];
            ViewState.scaledView[j][1] = ViewState.mainScale * turned[1][j];
            // Depth grows toward the viewer, so the forward axis enters with a minus sign.
            ViewState.scaledView[j][2] = -ViewState.mainScale * turned[2][j];
        }
        PixelRect client = {0, 0, 0, 0};
        if (currentViewWindow) getClientRect(currentViewWindow, &client);
        ViewState.panOffset[0] = (client.left + client.right) / 2;
        fitCameraPerspective();
        return;
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) ViewState.scaledView[j][i] = -turned[i][j];
    PixelRect client = {0, 0, 0, 0};
    if (currentViewWindow) getClientRect(currentViewWindow, &client);
    // The scale in pixels per model unit goes into the camera model and not into the matrix, which
    // holds plain unit axes here. That is why the vertical offset is multiplied by viewScale and
    // not by mainScale.
    for (int k = 0; k < 3; ++k) cameraModel.eye[k] = c.eye[k];
    cameraModel.distance = c.zoomedBase;
    cameraModel.focalFactor = c.viewScale;
    cameraModel.imageCentre[0] = (client.left + client.right) / 2;
    cameraModel.imageCentre[1] = (client.top + client.bottom) / 2 - c.verticalOffset * c.viewScale;
}

void saveOrRestoreViewForCamera(bool save) {
    ViewStateRecord& v = ViewState;
    KeptView& k = keptView;
    if (save) {
        k.zoom = v.zoom;
        k.mainScale = v.mainScale;
        std::copy(v.viewAngles, v.viewAngles + 3, k.viewAngles);
        std::copy(v.panOffset, v.panOffset + 3, k.panOffset);
        std::copy(v.viewOrigin, v.viewOrigin + 3, k.viewOrigin);
        return;
    }
    v.zoom = k.zoom;
    v.mainScale = k.mainScale;
    std::copy(k.viewAngles, k.viewAngles + 3, v.viewAngles);
    std::copy(k.panOffset, k.panOffset + 3, v.panOffset);
    std::copy(k.viewOrigin, k.viewOrigin + 3, v.viewOrigin);
    // The orientation comes first, because the scaled matrix is made from it and the restored main
    // scale.
    makeRotationFromAngles(v.viewAngles, v.orientation);
    updateScaledViewMatrix();
}

PixelPoint windowPointOf(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

}  // namespace

// Where the camera stands (a cross), its eye (a square) joined by a blue line, and a red
// arrow from the eye the way it looks.
void drawCameraMarkerOverView() {
    CameraStateRecord& c = CameraState;
    // The marker belongs to the ordinary view: with the camera on, the picture is already taken
    // from the eye.
    if (!cameraViewWindow || cameraOn || !c.placed || !currentViewWindow) return;
    double turned[3][3];
    buildCameraAxes(turned);
    // Uses the axes just built, so the two calls can't change places. The arrow below follows the
    // unturned forward axis and doesn't show pan or tilt.
    placeEye();
    double ahead[3], s0[3], s1[3];
    for (int k = 0; k < 3; ++k) ahead[k] = c.position[k] + c.axes[2][k];
    projectPointToScreen(c.position, s0, 3);
    projectPointToScreen(ahead, s1, 3);
    double dx = s1[0] - s0[0], dy = s1[1] - s0[1], dz = s1[2] - s0[2];
    // The depth is part of the length, so the arrow shortens as the camera looks into or out of
    // the screen: at 60 degrees to the screen plane it is 20 pixels long and not 40. A zero length
    // gives no direction and avoids the division.
    double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
    PixelPoint at = windowPointOf(c.position), eye = windowPointOf(c.eye);
    beginWindowDrawing(currentViewWindow, 0);
    selectBlackPen();
    drawPointMarker(at, 3);
    drawPointMarker(eye, 2);
    selectBluePen();
    moveToPoint(at.x, at.y);
    lineToPoint(eye.x, eye.y);
    selectRedPen();
    int32_t tipX = (int32_t)(eye.x + 40 * ux), tipY = (int32_t)(eye.y + 40 * uy);
    // The barbs start three quarters of the way along the arrow and 5 pixels to either side, along
    // the perpendicular (-uy, ux), shortened like the shaft.
    double tx = eye.x + 30 * ux, ty = eye.y + 30 * uy;
    moveToPoint(eye.x, eye.y);
    lineToPoint(tipX, tipY);
    moveToPoint((int32_t)(tx - 5 * uy), (int32_t)(ty + 5 * ux));
    lineToPoint(tipX, tipY);
    moveToPoint((int32_t)(tx + 5 * uy), (int32_t)(ty - 5 * ux));
    lineToPoint(tipX, tipY);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

namespace {

void drawCameraMarker() {
    if (cameraOn || !CameraState.placed) return;
    // The stored picture is shown again first, which wipes the marker from its old place without
    // drawing the model.
    presentMainViewImage();
    drawCameraMarkerOverView();
}

void redrawCameraOrMarker() {
    if (cameraOn) {
        applyCameraView();
        redrawGraphicView(-1, true, true);
    } else {
        drawCameraMarker();
    }
}

void toggleCamera() {
    WindowRef w = cameraViewWindow;
    cameraOn = cameraOn ? 0 : 1;
    setDialogItemText(w, cameraOnButton, cameraOn ? "Camera Off" : "Camera On");
    // The ordinary view is saved here, before the caller's applyCameraView writes over it. When
    // switching off, the same call restores it before the caller redraws.
    saveOrRestoreViewForCamera(cameraOn != 0);
    setToolButtonState(38, cameraOn ? 1 : 2);
    setToolButtonState(39, cameraOn ? 1 : 2);
}

void stepCamera(int16_t control) {
    CameraStateRecord& c = CameraState;
    // A step is a tenth of the pace, so 0.5 units for a pace of 5. Position moves along the
    // unturned axes, so panning or tilting the camera doesn't change where Forward leads.
    double step = 0.1 * c.pace;
    for (int k = 0; k < 3; ++k) {
        if (control == cameraStepBack) c.position[k] -= step * c.axes[2][k];
        else if (control == cameraStepForward) c.position[k] += step * c.axes[2][k];
        else if (control == cameraStepRight) c.position[k] += step * c.axes[0][k];
        else if (control == cameraStepLeft) c.position[k] -= step * c.axes[0][k];
    }
    // Up and Down leave the standing point alone and change the offset by which the picture is
    // shifted.
    if (control == cameraStepDown) c.verticalOffset -= step;
    else if (control == cameraStepUp) c.verticalOffset += step;
    redrawCameraOrMarker();
}

int32_t readTrackbar(int16_t item) {
    WindowRef bar = cameraViewWindow ? getDialogItem(cameraViewWindow, item) : nullptr;
    // Without the window or the control, the neutral position is returned.
    if (!bar) return trackbarMiddle;
    int32_t position = getTrackbarPosition(bar);
    // Writing the position back may raise messages of its own; while the flag is set,
    // handleCameraViewCommand ignores them.
    messageSuppressionFlag = 1;
    setTrackbarPosition(bar, position);
    messageSuppressionFlag = 0;
    return position;
}

}  // namespace

// Rounds a length down to a handy step within its power of ten, for lengths of 1 and more: 37 has
// the base 10 and the ratio 3.7, whose step is 3, so the pace is 30. The negated test also sends a
// value that isn't a number to 1.
double cameraPaceForLength(double longest) {
    if (!(longest > 0)) return 1.0;
    static const double steps[9] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8};
    double base = std::pow(10.0, std::trunc(std::log10(longest)));
    double ratio = longest / base;
    int i = 0;
    for (int k = 8; k >= 0; --k)
        if (ratio >= steps[k]) {
            i = k;
            break;
        }
    return base * steps[i];
}

// Gives radians on a curve that is fine near the middle and coarse at the ends. Position 12000 has
// x = 0.5, so f = (8 - 1) / 63 = 1/9 and the angle is 20 degrees; position 9000, half as far out,
// gives about 5 degrees. The lower half mirrors this with a minus sign.
double cameraAngleOfPosition(int32_t position) {
    double x = (position - trackbarMiddle) / (double)trackbarRange;
    double f = x >= 0 ? (std::pow(2.0, 6 * x) - 1) / 63 : -(std::pow(2.0, -6 * x) - 1) / 63;
    return M_PI * f;
}

// Each 2000 positions double the zoom: 8000 gives 2, 12000 gives 8 and 0 gives 1/8.
double cameraZoomOfPosition(int32_t position) { return std::pow(2.0, (position - trackbarMiddle) / 2000.0); }

void openCameraViewWindow() {
    if (toolState[wordCurrentCommand] == cameraViewCommand && cameraViewWindow) {
        raiseWindow(cameraViewWindow);
        return;
    }
    // Read before the previous command is left, so that a change made to the flag from here on is
    // undone at closing.
    kept.modified = modelFileState.modelModifiedFlag;
    leaveCurrentCommand(cameraViewCommand);
    setRunningCommand(cameraViewCommand);
    selectionState.undoAvailable = 0;
    CameraStateRecord& c = CameraState;
    // A new window starts without a place, so the On button stays disabled until placeCameraAt has
    // run.
    c.placed = 0;
    kept.fastRedraw = DisplayFlags[flagFastRedraw];
    DisplayFlags[flagFastRedraw] = c.previewMode;
    cameraViewWindow = createPlacedModelessDialog(cameraViewTemplate, "Camera View", &anchorToolPanel);
    // Without a window nothing would later call for the cleanup, so the command and the redraw
    // flag are put back here.
    if (!cameraViewWindow) {
        setRunningCommand(commandNone);
        DisplayFlags[flagFastRedraw] = kept.fastRedraw;
        return;
    }
    activePanel = cameraViewWindow;
    WindowRef w = cameraViewWindow;
    c.pace = cameraPaceForLength(longestSurfaceEdge());
    c.eyeHeight = -0.2 * c.pace;
    // The eye height, the zoom base and viewScale are fixed from the first pace. A pace typed in
    // later changes the length of a step and none of these. For a view 1200 pixels wide and a pace
    // of 5, viewScale is 1200 / 1.5 = 800.
    c.zoomBase = 0.3 * c.pace;
    c.zoom = 1.0;
    c.zoomedBase = c.zoomBase;
    PixelRect client = {0, 0, 0, 0};
    if (currentViewWindow) getClientRect(currentViewWindow, &client);
    c.viewScale = std::max(client.right - client.left, client.bottom - client.top) / (0.3 * c.pace);
    c.pan = c.tilt = 0;
    c.verticalOffset = 0;
    checkRadioButton(w, cameraVerticalX, cameraVerticalNormal, cameraVerticalX + c.verticalAxis);
    // The front starts as the axis the view looks along most, and the lower axis wins a tie.
    int16_t front = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (viewAlong(k) > viewAlong(front)) front = k;
    c.frontDir = front;
    c.reverse = 1;
    // May move the front off the vertical axis, so the radio button is checked after it.
    updateFrontDirectionButtons();
    checkRadioButton(w, cameraFrontX, cameraFrontZ, cameraFrontX + c.frontDir);
    setDialogItemReal(w, cameraPaceField, c.pace);
    setCheckBox(w, cameraReverseBox, c.reverse != 0);
    setCheckBox(w, cameraPreviewBox, c.previewMode != 0);
    disableDialogItem(w, cameraOnButton);
    // The middle position agrees with the zero pan and tilt and the zoom of 1 set above.
    for (int16_t bar : {cameraPanTrackbar, cameraZoomTrackbar, cameraTiltTrackbar}) {
        WindowRef control = getDialogItem(w, bar);
        setTrackbarRange(control, 0, trackbarRange);
        setTrackbarPosition(control, trackbarMiddle);
    }
    panelTrackbars[0] = getDialogItem(w, cameraPanTrackbar);
    panelTrackbars[1] = getDialogItem(w, cameraZoomTrackbar);
    panelTrackbars[2] = getDialogItem(w, cameraTiltTrackbar);
}

void closeCameraViewWindow(int16_t newCommand) {
    // For these values the window stays open and the camera keeps its state.
    if (newCommand == -312 || newCommand == -311 || newCommand == cameraViewCommand) return;
    WindowRef w = cameraViewWindow;
    // Cleared before the window closes, so a handler called during the closing finds none and
    // returns.
    cameraViewWindow = nullptr;
    for (int k = 0; k < 3; ++k) panelTrackbars[k] = nullptr;
    if (activePanel == w) activePanel = nullptr;
    if (w) closeWindowQuietly(w);
    setRunningCommand(commandNone);
    setLastCommand(cameraViewCommand);
    selectionState.undoAvailable = 0;
    if (cameraOn) {
        // Off first, so that the matrices are built again for the ordinary view.
        cameraOn = 0;
        saveOrRestoreViewForCamera(false);
        redrawGraphicView(-1, true, true);
        setToolButtonState(38, 2);
        setToolButtonState(39, 2);
    }
    // Put back last, so that changes made by the redraws above don't stay.
    modelFileState.modelModifiedFlag = kept.modified;
    DisplayFlags[flagFastRedraw] = kept.fastRedraw;
}

void handleCameraViewCommand(int16_t control) {
    WindowRef w = cameraViewWindow;
    if (!w || messageSuppressionFlag) return;
    CameraStateRecord& c = CameraState;
    // Stays true for switching the camera on or off, which always needs the full redraw. The other
    // settings ask for it when the camera is on; with it off, most of them just move the marker.
    bool refresh = true;
    if (control == cameraOnButton) {
        toggleCamera();
    } else if (control >= cameraStepBack && control <= cameraStepUp) {
        // Steps redraw by themselves, so the common redraw at the end is skipped.
        stepCamera(control);
        return;
    } else if (control >= cameraVerticalX && control <= cameraVerticalNormal) {
        c.verticalAxis = (int16_t)(control - cameraVerticalX);
        checkRadioButton(w, cameraVerticalX, cameraVerticalNormal, control);
        updateFrontDirectionButtons();
        refresh = cameraOn;
        if (!cameraOn) drawCameraMarker();
    } else if (control >= cameraFrontX && control <= cameraFrontZ) {
        c.frontDir = (int16_t)(control - cameraFrontX);
        checkRadioButton(w, cameraFrontX, cameraFrontZ, control);
        updateFrontDirectionButtons();
        refresh = cameraOn;
        if (!cameraOn) drawCameraMarker();
    } else if (control == cameraReverseBox) {
        c.reverse = c.reverse ? 0 : 1;
        setCheckBox(w, cameraReverseBox, c.reverse != 0);
        updateFrontDirectionButtons();
        refresh = cameraOn;
        if (!cameraOn) drawCameraMarker();
    } else if (control == cameraPreviewBox) {
        c.previewMode = c.previewMode ? 0 : 1;
        setCheckBox(w, cameraPreviewBox, c.previewMode != 0);
        DisplayFlags[flagFastRedraw] = c.previewMode;
        refresh = cameraOn;
    } else if (control == cameraPaceField) {
        double pace;
        // An entry that isn't a number above zero is ignored and the old pace stays in force.
        if (getDialogItemReal(w, cameraPaceField, &pace) && pace > 0) c.pace = pace;
        refresh = cameraOn;
        if (!cameraOn) drawCameraMarker();
    } else {
        return;
    }
    if (refresh) {
        applyCameraView();
        redrawGraphicView(-1, true, true);
        // The full redraw has painted over the marker, so with the camera off it is drawn again.
        if (!cameraOn) drawCameraMarker();
    }
}

void onCameraPanTrackbar(WindowRef) {
    CameraState.pan = cameraAngleOfPosition(readTrackbar(cameraPanTrackbar));
    redrawCameraOrMarker();
}

void onCameraZoomTrackbar(WindowRef) {
    CameraStateRecord& c = CameraState;
    c.zoom = cameraZoomOfPosition(readTrackbar(cameraZoomTrackbar));
    // The zoom is kept in two forms: applyCameraView takes c.zoom with OpenGL and this product
    // without it.
    c.zoomedBase = c.zoomBase * c.zoom;
    redrawCameraOrMarker();
}

void onCameraTiltTrackbar(WindowRef) {
    CameraStateRecord& c = CameraState;
    int32_t position = readTrackbar(cameraTiltTrackbar);
    // A repeated message for the same position would cost a whole redraw, so it is dropped.
    if (position == c.tiltLastPosition) return;
    c.tiltLastPosition = (int16_t)position;
    c.tilt = cameraAngleOfPosition(position);
    redrawCameraOrMarker();
}

// With the camera on, presses aren't used for placing, so a new place can be picked after
// switching it off.
bool cameraTakesPlacingPress() { return cameraViewWindow && activePanel == cameraViewWindow && !cameraOn; }

void placeCameraAt(const double position[3], const double normal[3]) {
    CameraStateRecord& c = CameraState;
    std::copy(position, position + 3, c.position);
    std::copy(normal, normal + 3, c.normal);
    // Set before the buttons are updated, since a vertical along the normal is looked at there
    // just when a place exists. The marker follows the redraw, which would paint over it.
    c.placed = 1;
    updateFrontDirectionButtons();
    redrawGraphicView(-1, true, true);
    drawCameraMarker();
    enableDialogItem(cameraViewWindow, cameraOnButton);
}

bool placeCameraOnPress() {
    if (!cameraTakesPlacingPress()) return false;
    PixelPoint p = pollPointerInView();
    double hit[3], normal[3];
    int32_t s = -1, e = -1;
    // A press beside the model still returns true: while the camera waits for a place the press is
    // used up, and the old place is kept.
    if (!findAnySurfaceElementAtPoint(p, hit, &s, &e) || s < 0 || e < 0) return true;
    computeSurfaceElementNormal(modelTables.surfaceMeshTable[s]->elements[e], normal);
    // The normal turned toward the viewer.
    double origin[3] = {0, 0, 0}, o[3], n[3];
    // Projecting the zero point as well removes the shift of the view from the comparison. A
    // negative difference in depth means that the normal points away from the viewer.
    projectPointToScreen(origin, o, 3);
    projectPointToScreen(normal, n, 3);
    if (n[2] - o[2] < 0)
        for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    placeCameraAt(hit, normal);
    return true;
}

// The preview mode set here takes effect when the window opens, as openCameraViewWindow copies it
// to the fast redraw flag; reverse is set anew there.
void resetCameraState() {
    cameraOn = 0;
    CameraState.reverse = 0;
    CameraState.previewMode = 1;
}
