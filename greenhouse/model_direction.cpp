// The "Model Direction" dialog: the greenhouse's direction typed, applied to the sun's
// lighting or turned to with the view; an open sunshine analysis follows.
// The direction circle of the neutral tool in the shaded view turns the house by a drag.
// LEAST: no degree picture.
#include "greenhouse/model_direction.h"

#include "graphics/rendering/greenhouse_scene.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/sunshine_analysis.h"
#include "greenhouse/sunshine_panel.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

WindowRef modelDirectionDialog = nullptr;
// Apply and Rotate read this value, not the text field. It changes when an edit parses as a
// number, so unreadable text leaves the last good number in force.
double editedDirection = 0;
// Centre and radius are worked out afresh by placeDirectionCircle for each hit test and each
// drawing; shown is state kept between pointer moves.
DirectionCircleTool directionCircle{};

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double ringReach = 8;   // pixels either side of the circle

const DialogItemTemplate directionItems[] = {
    {4, itemStaticText, "Model Direction", 6, 8, 60, 9, 0},
    {directionEditItem, itemEdit, "", 68, 6, 40, 12, 0},
    {5, itemStaticText, "", 110, 6, 8, 9, 0},
    {itemOk, itemDefaultButton, "Apply", 6, 26, 36, 14, 0},
    {directionRotateItem, itemPushButton, "Rotate", 46, 26, 36, 14, 0},
    {itemCancel, itemPushButton, "Close", 86, 26, 36, 14, 0},
};
const DialogTemplate directionTemplates[] = {
    {modelDirectionTemplate, "Model Direction", 128, 46, directionItems,
     (int32_t)(sizeof directionItems / sizeof directionItems[0]), nullptr},
};
DialogTemplateTable directionTemplateTable(directionTemplates, 1);

// Callers set modelDirection first: the sun's direction depends on it, and the redraw must come
// after the new lighting direction.
void relightAndRedraw() {
    computeSunDirection();
    redrawGraphicView(0, false, true);
}

intptr_t directionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Covers a window destroyed by some other route than closeModelDirectionDialog, which has
    // already cleared the handle by the time this message arrives.
    if (message == msgDestroy && window == modelDirectionDialog) modelDirectionDialog = nullptr;
    // The handle is still null while the dialog is being created, so messages sent during creation
    // fall out here.
    if (messageSuppressionFlag || !modelDirectionDialog || window != modelDirectionDialog) return 0;
    if (message == msgClose) {
        closeModelDirectionDialog();
        return 1;
    }
    if (message != msgCommand) return 0;
    (void)lng;
    handleModelDirectionCommand((int16_t)(word & 0xffff), (int16_t)(word >> 16));
    return 1;
}

}  // namespace

// A second call only raises the open dialog and keeps what was typed in it. If creation fails the
// handle stays null, and the next call tries again.
void openModelDirectionDialog() {
    if (modelDirectionDialog) {
        raiseWindow(modelDirectionDialog);
        return;
    }
    PixelPoint place = getCursorScreenPosition();
    const bool korean = greenhouseKoreanTexts != 0;
    modelDirectionDialog = createPlacedDialog(modelDirectionTemplate, korean ? "모델 방향" : "Model Direction", &place, directionProc);
    if (!modelDirectionDialog) return;
    if (korean) {
        setDialogItemText(modelDirectionDialog, 4, "모델 방향");
        setDialogItemText(modelDirectionDialog, directionRotateItem, "회전");
        setDialogItemText(modelDirectionDialog, itemOk, "적용");
        setDialogItemText(modelDirectionDialog, itemCancel, "닫기");
    }
    setDialogItemText(modelDirectionDialog, 5, "°");
    editedDirection = modelDirection;
    setDialogItemReal(modelDirectionDialog, directionEditItem, modelDirection);
    // Filling the edit may report a change, which would store the number as printed in the field;
    // this puts the unrounded direction back.
    editedDirection = modelDirection;
}

void handleModelDirectionCommand(int16_t item, int16_t code) {
    WindowRef w = modelDirectionDialog;
    if (!w) return;
    switch (item) {
    case directionEditItem: {
        double value = 0;
        if (code == (int16_t)notifyEditChange && getDialogItemReal(w, directionEditItem, &value)) editedDirection = value;
        return;
    }
    case itemOk:
        // Apply leaves the dialog open and the view's angles alone; only the direction and what
        // depends on it change.
        modelDirection = editedDirection;
        // The analysis first, so that the view drawn after it shows no point it dropped.
        refreshSunshineAnalysis();
        relightAndRedraw();
        return;
    case directionRotateItem: {
        // One local copy serves both the turn and the final assignment, so the two cannot end at
        // different angles.
        const double target = editedDirection;
        animateModelRotation(modelDirection, target);
        // The last step computes from + n * delta / n, which can miss the target by a rounding
        // error; the exact value is stored here.
        modelDirection = target;
        closeModelDirectionDialog();
        refreshSunshineAnalysis();
        relightAndRedraw();
        return;
    }
    case itemCancel: closeModelDirectionDialog(); return;
    default: return;
    }
}

void closeModelDirectionDialog() {
    WindowRef w = modelDirectionDialog;
    // The handle is cleared before the window closes, so messages raised by the closing find no
    // dialog, and a repeated call does nothing.
    modelDirectionDialog = nullptr;
    if (w) closeWindowQuietly(w);
}

// The fraction and the sign of delta are dropped: 4.7 degrees gives 10 steps, -45.9 gives 45, and
// 270 gives 100 steps of 2.7 degrees each.
int32_t modelRotationSteps(double delta) { return std::min(100, std::max(10, (int32_t)std::fabs(delta))); }

// The end orientation is found first by a matrix product, then the three view angles are
// interpolated towards it. No redraw follows the final correction, so the caller does that.
void animateModelRotation(double from, double to) {
    const double delta = to - from, a = delta * pi / 180;
    double start[3], target[3];
    // The loop below overwrites the view's angles, and every step is measured from this copy.
    std::copy(ViewState.viewAngles, ViewState.viewAngles + 3, start);
    // The house turned about its vertical: the model's axes turned before the view's.
    const double turn[3][3] = {{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
    double turned[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            turned[i][j] = 0;
            for (int k = 0; k < 3; ++k) turned[i][j] += turn[i][k] * ViewState.orientation[k][j];
        }
    extractViewAngles(turned, target);
    // At least 10, so the divisions by n never meet zero, even for a turn of no degrees.
    const int32_t n = modelRotationSteps(delta);
    double increment[3];
    for (int k = 0; k < 3; ++k) {
        double difference = target[k] - start[k];
        // Takes the shorter way round: from 170 to -170 the difference of -340 becomes 20, and ten
        // steps add 2 degrees each.
        if (difference > 180) difference -= 360;
        else if (difference < -180) difference += 360;
        increment[k] = difference / n;
    }
    for (int32_t step = 1; step <= n; ++step) {
        // Computed from the start rather than added to the last step, so rounding does not build
        // up. The orientation and then the scaled matrix must follow before the redraw.
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = start[k] + step * increment[k];
        makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
        updateScaledViewMatrix();
        modelDirection = from + step * delta / n;
        relightAndRedraw();
    }
    // A shortened way can end at 190 where the target says -170; the extracted angles replace the
    // interpolated ones.
    std::copy(target, target + 3, ViewState.viewAngles);
    makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation);
    updateScaledViewMatrix();
}

namespace {

// The coordinates stay unrounded for the hit test; the drawing rounds them itself.
void screenOf(const double p[3], double out[2]) {
    double screen[3];
    projectPointToScreen(p, screen, 2);
    out[0] = screen[0], out[1] = screen[1];
}

// Twice the signed area of the triangle a, b, (x, y): the sign tells the side of the line, and
// zero means on it.
double side(const double a[2], const double b[2], double x, double y) {
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

// Either winding is accepted, because the projected triangle turns over when the circle is seen
// from the other side. Points on an edge count as inside.
bool insideTriangle(const double a[2], const double b[2], const double c[2], double x, double y) {
    const double d0 = side(a, b, x, y), d1 = side(b, c, x, y), d2 = side(c, a, x, y);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// The arc's sector, widened to the chord tangent at its middle, holds the pointer: the
// arc is halved down to pi/256 and the pointer's angle is the last arc's middle.
bool searchArc(const double centre[2], double a, double b, double x, double y, double* angle) {
    const DirectionCircleTool& c = directionCircle;
    // Puts the chord's middle on the circle itself, so the triangle covers the whole sector. For a
    // quarter arc the ends lie at 1.41 times the radius.
    const double r = c.radius / std::cos((b - a) / 2);
    const double pa[3] = {c.centre[0] + r * std::cos(a), c.centre[1], c.centre[2] + r * std::sin(a)};
    const double pb[3] = {c.centre[0] + r * std::cos(b), c.centre[1], c.centre[2] + r * std::sin(b)};
    double sa[2], sb[2];
    screenOf(pa, sa);
    screenOf(pb, sb);
    if (!insideTriangle(centre, sa, sb, x, y)) return false;
    const double m = (a + b) / 2;
    // Seven halvings take pi/2 to pi/256, as pi/128 is still above the limit. On the shared edge
    // the first half wins, and angle is written only at the last level.
    if (b - a >= pi / 200) return searchArc(centre, a, m, x, y, angle) || searchArc(centre, m, b, x, y, angle);
    *angle = m;
    return true;
}

}  // namespace

// Without floor corners it returns before touching the stored centre and radius, so a caller must
// not use them after false.
bool placeDirectionCircle() {
    double corners[4][3];
    if (!computeGreenhouseFloorCorners(corners)) return false;
    DirectionCircleTool& c = directionCircle;
    // In model coordinates also while an OpenGL frame holds the stored ones about the view's origin.
    for (int i = 0; i < 3; ++i)
        c.centre[i] = (corners[0][i] + corners[1][i] + corners[2][i] + corners[3][i]) / 4 +
                      (coordinatesCentred ? ViewState.viewOrigin[i] : 0);
    // Clear of the floor's corners, and of the sun dome's foot over them.
    double reach = 0;
    for (const auto& corner : corners)
        reach = std::max(reach, std::hypot(corner[0] - c.centre[0], corner[2] - c.centre[2]));
    c.radius = 1.25 * reach;
    return c.radius > 0;
}

bool hitDirectionCircle(PixelPoint pointer, double* angle) {
    if (DisplayMode != displayShaded || !placeDirectionCircle()) return false;
    double centre[2];
    screenOf(directionCircle.centre, centre);
    // Quarters keep each triangle well under a half turn, where the cosine in searchArc would
    // reach zero.
    for (int k = 0; k < 4; ++k) {
        if (!searchArc(centre, k * pi / 2, (k + 1) * pi / 2, pointer.x, pointer.y, angle)) continue;
        // The arcs' triangles reach the centre: only a pointer near the ring itself is on
        // the circle, so that what lies inside (the sun dome) can still be pressed.
        const DirectionCircleTool& c = directionCircle;
        const double ring[3] = {c.centre[0] + c.radius * std::cos(*angle), c.centre[1], c.centre[2] + c.radius * std::sin(*angle)};
        double s[2];
        screenOf(ring, s);
        // A tilted circle appears as an ellipse, so the pointer's distance is compared with that
        // of the ring point at its own angle. With the ring at 100 pixels, a pointer at 93 hits
        // and one at 90 does not.
        const double centreToRing = std::hypot(s[0] - centre[0], s[1] - centre[1]);
        const double centreToPointer = std::hypot(pointer.x - centre[0], pointer.y - centre[1]);
        // The angle has been written even when this test fails, so it means something only after
        // true.
        return std::fabs(centreToPointer - centreToRing) <= ringReach;
    }
    return false;
}

void drawDirectionCircle() {
    if (!currentViewWindow || !placeDirectionCircle()) return;
    const DirectionCircleTool& c = directionCircle;
    PixelPoint points[161];
    // The last point repeats the first at a full turn, which closes the line.
    for (int k = 0; k <= 160; ++k) {
        const double a = k * 2 * pi / 160;
        const double p[3] = {c.radius * std::cos(a) + c.centre[0], c.centre[1], c.radius * std::sin(a) + c.centre[2]};
        double s[2];
        screenOf(p, s);
        points[k] = PixelPoint{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
    }
    beginWindowDrawing(currentViewWindow, 0);
    PenRef kept = selectPen(PenTable.pens[penDarkGreen1]);
    moveToPoint(points[0].x, points[0].y);
    for (int k = 1; k <= 160; ++k) lineToPoint(points[k].x, points[k].y);
    // The earlier pen goes back before the drawing ends.
    selectPen(kept);
    endWindowDrawing();
}

void hoverDirectionCircle(PixelPoint pointer) {
    double angle = 0;
    const bool on = hitDirectionCircle(pointer, &angle);
    // Pointer moves that do not cross on or off the circle cause no repaint.
    if (on == directionCircle.shown) return;
    // The view's repaint draws the circle over its picture while it is shown.
    directionCircle.shown = on;
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}

bool applyDirectionDrag(double a0, double a1) {
    const double previous = modelDirection;
    // Measured from the direction at the press, not from the previous move, so rounding does not
    // add up. From 30 degrees a drag of 0.1 radian gives 36.23 plus 0.5, cut to 36.
    modelDirection = (int16_t)std::trunc(directionCircle.dragStartDirection + (a1 - a0) * 180 / pi + 0.5);
    // Moves within the same whole degree skip the costly relighting.
    if (std::fabs(modelDirection - previous) < 0.5) return false;
    relightAndRedraw();
    return true;
}
