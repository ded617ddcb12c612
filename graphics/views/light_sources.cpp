/*
 * Lets the user turn three lights on a drawn sphere, in a window of its own or on a preferences
 * page, and keeps their settings in the model file. Both places share the same functions, which
 * work on the editor that active points to, so their message entry points set it first. A press
 * picks an arrow, moves write the pointer's place into LightSourceTable as a direction, and the
 * release rebuilds the light frames and redraws the view. Opening the window switches the display
 * to its lighting mode and backs up the table; closing it puts the display back but keeps valid
 * changes.
 */
#include "graphics/views/light_sources.h"

#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/sunshine_panel.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/file_primitives.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/sketch_strokes.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Null also while the dialog is being created and once closing has begun; lightSourceProc ignores
// messages in both spans.
WindowRef lightSourceWindow = nullptr;
// The settings as they were when the window opened: the source for Reset, and the fallback when
// the table fails validation at closing.
LightSourceTableRecord backupLightSettings;
uint8_t lightInstantUpdate = 0;
// Index 0 to 2 of the picked light, -1 for none. Its arrow head is drawn filled.
int16_t draggedLight = -1;

namespace {

// Pixels. The shaft is drawn from arrowInner to arrowOuter, while picking starts at the sphere
// itself. A press farther than pickRadius from the centre is not tested against the arrows.
constexpr int32_t sphereRight = 227, sphereBottom = 227, arrowInner = 85, arrowOuter = 90, pickRadius = 110;

// The on boxes and the level lists must have consecutive numbers, since the code reaches light i
// as lightOnItem + i and lightLevelItem + i. The height of 90 of a level list includes its
// dropped-down part.
const DialogItemTemplate lightSourceItems[] = {
    {lightOnItem, itemCheckBox, "1", 6, 146, 22, 10, 0},
    {lightLevelItem, itemComboBox, "", 30, 145, 30, 90, 0},
    {lightOnItem + 1, itemCheckBox, "2", 6, 160, 22, 10, 0},
    {lightLevelItem + 1, itemComboBox, "", 30, 159, 30, 90, 0},
    {lightOnItem + 2, itemCheckBox, "3", 6, 174, 22, 10, 0},
    {lightLevelItem + 2, itemComboBox, "", 30, 173, 30, 90, 0},
    {lightInstantUpdateItem, itemCheckBox, "Instant update", 70, 146, 80, 10, 0},
    {lightRelativeItem, itemCheckBox, "Relative to", 70, 160, 80, 10, 0},
    {lightViewPictureItem, itemPicture, "", 70, 171, 10, 10, 0},
    {lightHintItem, itemStaticText, "view direction", 82, 172, 70, 10, 0},
    {lightResetItem, itemPushButton, "Reset", 6, 190, 45, 14, 0},
    {lightSaveItem, itemPushButton, "Save", 56, 190, 45, 14, 0},
};
// The page: a headline above the same controls, 16 units lower.
const DialogItemTemplate lightPageItems[] = {
    {itemHeadline, itemStaticText, "Light Source", 6, 4, 140, 10, 0},
    {lightOnItem, itemCheckBox, "1", 6, 162, 22, 10, 0},
    {lightLevelItem, itemComboBox, "", 30, 161, 30, 90, 0},
    {lightOnItem + 1, itemCheckBox, "2", 6, 176, 22, 10, 0},
    {lightLevelItem + 1, itemComboBox, "", 30, 175, 30, 90, 0},
    {lightOnItem + 2, itemCheckBox, "3", 6, 190, 22, 10, 0},
    {lightLevelItem + 2, itemComboBox, "", 30, 189, 30, 90, 0},
    {lightInstantUpdateItem, itemCheckBox, "Instant update", 70, 162, 80, 10, 0},
    {lightRelativeItem, itemCheckBox, "Relative to", 70, 176, 80, 10, 0},
    {lightViewPictureItem, itemPicture, "", 70, 187, 10, 10, 0},
    {lightHintItem, itemStaticText, "view direction", 82, 188, 70, 10, 0},
    {lightResetItem, itemPushButton, "Reset", 6, 206, 45, 14, 0},
    {lightSaveItem, itemPushButton, "Save", 56, 206, 45, 14, 0},
};
// Both dialogs differ by the same 16 units in height as their controls do in place: 210 and 226.
const DialogTemplate lightSourceTemplates[] = {
    {lightSourceDialog, "Light Source", 156, 210, lightSourceItems,
     (int32_t)(sizeof lightSourceItems / sizeof lightSourceItems[0]), nullptr},
    {lightPageDialog, "Light", 156, 226, lightPageItems, (int32_t)(sizeof lightPageItems / sizeof lightPageItems[0]),
     nullptr},
};
// The count must follow the number of templates in the array.
DialogTemplateTable lightSourceTemplateTable(lightSourceTemplates, 2);

// The editor of the window, or of the Light page of the preferences: the same controls,
// its sphere lower on the page, under the page's headline.
struct LightEditor {
    // Null while this editor is closed; drawing and commands then do nothing.
    WindowRef window;
    int32_t centreY;
    // Created by the first drawing and reused by later ones, then discarded when the editor
    // closes.
    OffscreenImage image;
};
LightEditor sourceEditor = {nullptr, lightSphereCentreY, {}}, pageEditor = {nullptr, lightPageSphereCentreY, {}};
// Drawing, picking and commands read the window, the sphere's centre and the image through this
// pointer. Left on the wrong editor, they would draw into the other window and measure the pointer
// from the wrong centre.
LightEditor* active = &sourceEditor;
// These three hold meaningful values only while lightingModeKept is set.
int16_t keptContourObject = 0, keptDisplayMode = 0, keptRenderStyle = 0;
uint8_t lightingModeKept = 0;

// The drag of an arrow: its side of the sphere and whether it changed a direction.
struct LightDrag {
    // 1 for the half of the sphere facing the viewer, -1 for the far half. The pointer gives just
    // two coordinates, so the sign of the depth has to be remembered from the press.
    int16_t side = 1;
    bool controlAtPress = false, moved = false, gaveDirection = false;
} drag;

// Files before version 230 keep a shorter light record: writing this one over it would
// run into the sections behind it.
bool fileHoldsCurrentLightRecord() {
    // The directory entry is the byte offset that saving seeks to; below 1 it counts as no record.
    return modelFileState.modelSectionDirectory[slotLightSources] >= 1 && modelFileState.modelFileVersion >= 230;
}

bool lightOn(int16_t i) { return LightSourceTable.on[i] != 0; }

// Model space to view space with the screen's downward y, and back.
void toScreenSpace(const double model[3], double out[3]) {
    double view[3] = {0, 0, 0};
    rotateToView(model, view, 3);
    out[0] = view[0], out[1] = -view[1], out[2] = view[2];
}
// Undoes toScreenSpace: the y sign is turned back first, then the vector is multiplied by the
// transposed rotation, which is its inverse as long as the orientation is a pure rotation. A
// screen vector (0, -1, 0), pointing up, becomes (0, 1, 0) in view space and so gives the second
// column of V.
void toModelSpace(const double screen[3], double out[3]) {
    const double(*V)[3] = ViewState.orientation;
    double d[3] = {screen[0], -screen[1], screen[2]};
    for (int i = 0; i < 3; ++i) out[i] = V[i][0] * d[0] + V[i][1] * d[1] + V[i][2] * d[2];
}

// The light's direction as a unit vector of the screen space.
bool screenDirection(int16_t light, double out[3]) {
    const double* d = LightSourceTable.direction[light];
    // Directions relative to the view are stored in screen space already, with y downward; the
    // others are in model space and turn with the model.
    if (LightSourceTable.relativeToView) std::memcpy(out, d, sizeof(double) * 3);
    else toScreenSpace(d, out);
    double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // A zero vector has no direction, and callers skip such a light: it is neither drawn nor
    // picked. Otherwise (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    if (length <= 0) return false;
    for (int k = 0; k < 3; ++k) out[k] /= length;
    return true;
}

void refreshLightSourceControls() {
    WindowRef w = active->window;
    // Filling the controls may send notifications, which lightSourceProc drops while the flag is
    // set; otherwise they could be taken for the user's commands and flip the settings being
    // shown. The former value is put back, not 0, so that a caller's own suppression lasts.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int16_t i = 0; i < 3; ++i) {
        setCheckBox(w, lightOnItem + i, lightOn(i));
        // The level doubles as the index in the list, as the strings were added in the order 0 to
        // 10.
        setControlSelection(getDialogItem(w, lightLevelItem + i), LightSourceTable.intensity[i]);
    }
    setCheckBox(w, lightInstantUpdateItem, lightInstantUpdate);
    setCheckBox(w, lightRelativeItem, LightSourceTable.relativeToView != 0);
    messageSuppressionFlag = kept;
    // The item keeps its own copy of the image.
    if (BitmapRef picture = drawLightViewPicture()) {
        setDialogItemBitmap(w, lightViewPictureItem, picture);
        deleteGdiObject(picture);
    }
}

// Expects active to point to an editor whose window is set. The lists are filled before
// refreshLightSourceControls selects in them, since a selection needs its string to be there.
void initLightSourceEditor() {
    WindowRef w = active->window;
    lightInstantUpdate = 0;
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    for (int16_t i = 0; i < 3; ++i) {
        WindowRef combo = getDialogItem(w, lightLevelItem + i);
        clearControlStrings(combo);
        for (int level = 0; level <= 10; ++level) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", level);
            addControlString(combo, text);
        }
    }
    messageSuppressionFlag = kept;
    setItemHeadlineFont(w, lightHintItem);
    if (active == &pageEditor) {
        hideDialogItem(w, lightResetItem);
        hideDialogItem(w, lightSaveItem);
    }
    // Nothing differs from the backup yet; changed() enables the button at the first edit.
    disableDialogItem(w, lightResetItem);
    if (!fileHoldsCurrentLightRecord()) disableDialogItem(w, lightSaveItem);
    else enableDialogItem(w, lightSaveItem);
    refreshLightSourceControls();
    draggedLight = -1;
}

// The common end of an edit: the view takes up the new lights and Reset becomes available.
void changed() {
    redrawWithLights();
    if (active->window) enableDialogItem(active->window, lightResetItem);
}

// A polyline of the sphere's great circle in one model plane, split into its back and
// front halves by depth.
void drawGreatCircle(int axis, bool front) {
    // The axis points almost straight at or away from the viewer, so its circle would nearly
    // coincide with the sphere's outline, which is drawn anyway.
    if (std::fabs(ViewState.orientation[axis][2]) > 0.99) return;
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int step = 0; step < 32; ++step) {
        double p[2][3] = {};
        for (int e = 0; e < 2; ++e) {
            // Steps of pi/16, so 32 of them close the circle. Both ends of a step are computed
            // afresh, and step 31 ends at 2 pi, where step 0 began.
            double t = (step + e) * M_PI / 16;
            double model[3] = {0, 0, 0};
            model[a] = std::cos(t), model[b] = std::sin(t);
            toScreenSpace(model, p[e]);
        }
        // The sum has the sign of the depth at the middle of the segment, so a segment crossing
        // the rim goes to one half and is not drawn in both passes.
        bool isFront = p[0][2] + p[1][2] >= 0;
        if (isFront != front) continue;
        moveToPoint(lightSphereCentreX + (int32_t)std::lround(lightSphereRadius * p[0][0]),
                    active->centreY + (int32_t)std::lround(lightSphereRadius * p[0][1]));
        lineToPoint(lightSphereCentreX + (int32_t)std::lround(lightSphereRadius * p[1][0]),
                    active->centreY + (int32_t)std::lround(lightSphereRadius * p[1][1]));
    }
}

// Drops the depth and scales the rest, so an arrow slanting toward the viewer looks shorter and
// one pointing straight at the viewer shrinks to the centre.
PixelPoint atRadius(const double u[3], double radius) {
    return PixelPoint{lightSphereCentreX + (int32_t)std::lround(radius * u[0]),
                      active->centreY + (int32_t)std::lround(radius * u[1])};
}

void drawArrows(bool front) {
    for (int16_t i = 0; i < 3; ++i) {
        double u[3];
        // Depth 0 counts as front, so an arrow on the rim is drawn in the front pass and not
        // twice.
        if (!lightOn(i) || !screenDirection(i, u) || (u[2] >= 0) != front) continue;
        PixelPoint inner = atRadius(u, arrowInner), tip = atRadius(u, arrowOuter);
        moveToPoint(inner.x, inner.y);
        lineToPoint(tip.x, tip.y);
        // The head: 6 pixels across at the tip, pointing outward on the screen.
        double sx = u[0], sy = u[1], planar = std::sqrt(sx * sx + sy * sy);
        // Seen end-on, the arrow has no direction on the screen, and dividing by its planar length
        // would fail; the head then points right. For (1, 0) the corners are 6 pixels right of the
        // tip and 3 below and above it.
        if (planar > 1e-9) sx /= planar, sy /= planar;
        else sx = 1, sy = 0;
        PixelPoint head[3] = {
            {tip.x + (int32_t)std::lround(6 * sx), tip.y + (int32_t)std::lround(6 * sy)},
            {tip.x - (int32_t)std::lround(3 * sy), tip.y + (int32_t)std::lround(3 * sx)},
            {tip.x + (int32_t)std::lround(3 * sy), tip.y - (int32_t)std::lround(3 * sx)}};
        if (i == draggedLight) fillPolygon(head, 3);
        else drawClosedPolyline(head, 3);
        char label[2] = {(char)('1' + i), 0};
        drawTextAt(tip.x + (int32_t)std::lround(10 * sx) - 3, tip.y + (int32_t)std::lround(10 * sy) - 6, label);
    }
}

// The light whose arrow (radius 80 to 90) passes within 3 pixels of the point; -1 when none.
int16_t pickLightArrow(int32_t x, int32_t y) {
    int16_t best = -1;
    // The limit itself still counts, and on equal distances the light with the higher number wins,
    // because the test below is <=. Arrows on the far side can be picked too.
    double bestDistance = 3.0;
    for (int16_t i = 0; i < 3; ++i) {
        double u[3];
        if (!lightOn(i) || !screenDirection(i, u)) continue;
        PixelPoint a = atRadius(u, lightSphereRadius), b = atRadius(u, arrowOuter);
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // The foot of the point on the arrow as a fraction of its length, clamped so that the
        // distance is to the segment and not to the endless line. An end-on arrow may have both
        // ends on one pixel; 0 then avoids a division by zero.
        double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        if (d <= bestDistance) bestDistance = d, best = i;
    }
    return best;
}

void beginLightDrag(int32_t x, int32_t y, bool control) {
    if (std::hypot(x - lightSphereCentreX, y - active->centreY) > pickRadius) return;
    int16_t light = pickLightArrow(x, y);
    if (light < 0) return;
    double u[3];
    // The result needs no test: pickLightArrow returns only lights that have a direction.
    screenDirection(light, u);
    drag = LightDrag{};
    drag.side = (int16_t)(u[2] >= 0 ? 1 : -1);
    // With Control held at the press, the next move carries the arrow to the opposite half of the
    // sphere, at the pointer's place on the screen.
    if (control) drag.side = (int16_t)-drag.side;
    drag.controlAtPress = control;
    draggedLight = light;
    drawLightSphere();
}

void moveLightDrag(int32_t x, int32_t y) {
    if (draggedLight < 0) return;
    drag.moved = true;
    // The pointer in units of the sphere's radius, the missing depth following from u*u + v*v + w
    // = 1, where w is the squared depth. At u = 0.6, v = 0, w is 0.64 and the direction (0.6, 0,
    // 0.8) or (0.6, 0, -0.8), by the side.
    double u = (double)(x - lightSphereCentreX) / lightSphereRadius;
    double v = (double)(y - active->centreY) / lightSphereRadius;
    double w = 1 - u * u - v * v;
    drag.gaveDirection = w >= 0;
    // Outside the sphere no depth fits: u = 0.9, v = 0.6 gives w = -0.17. The light keeps its last
    // direction, and the square root below never sees a negative value.
    if (w < 0) return;
    double screen[3] = {u, v, drag.side * std::sqrt(w)};
    double* d = LightSourceTable.direction[draggedLight];
    if (LightSourceTable.relativeToView) std::memcpy(d, screen, sizeof screen);
    else toModelSpace(screen, d);
    drawLightSphere();
    // Without instant update the view waits for the release, and just the sphere follows the
    // pointer.
    if (lightInstantUpdate) redrawWithLights();
}

void endLightDrag() {
    if (draggedLight < 0) return;
    if (drag.controlAtPress || (drag.moved && drag.gaveDirection)) changed();
    else redrawWithLights();
    drag = LightDrag{};
}

intptr_t lightSourceProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Comes before the suppression test, so that the handle of a destroyed window is dropped even
    // while messages are suppressed.
    if (message == msgDestroy && window == lightSourceWindow) lightSourceWindow = nullptr;
    if (messageSuppressionFlag || window != lightSourceWindow) return 0;
    active = &sourceEditor;
    switch (message) {
    case msgPaint: drawLightSphere(); return 0;
    case msgLeftButtonDown:
        beginLightDrag(lowWordSigned(lng), highWordSigned(lng), (word & mouseKeyControl) != 0);
        return 0;
    case msgMouseMove:
        if (word & mouseKeyLeft) moveLightDrag(lowWordSigned(lng), highWordSigned(lng));
        return 0;
    case msgLeftButtonUp: endLightDrag(); return 0;
    case msgClose: closeLightSourceWindow(); return 1;
    case msgCommand: {
        // The low word is the control's number, the high word its notification code.
        int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        if (item == itemCancel && lng == 0) {
            closeLightSourceWindow();
            return 1;
        }
        // A level list also reports opening, closing and focus; only a new selection may go on to
        // change the light.
        if (item >= lightLevelItem && item < lightLevelItem + 3 && code != (int16_t)notifySelectionChange) return 1;
        handleLightSourceCommand(item);
        return 1;
    }
    default: return 0;
    }
}

// Takes at most 3 values, the size of the copy. The bytes are reversed in the copy because the
// values belong to the live light table.
bool writeRecordShorts(const int16_t* values, int32_t n, FILE* file) {
    int16_t copy[3];
    std::memcpy(copy, values, sizeof(int16_t) * n);
    if (writeOtherByteOrder) reverseValueBytes(copy, n, 2);
    return std::fwrite(copy, 2, n, file) == (size_t)n;
}

}  // namespace

// A second call with true does nothing, so the kept values stay those from before the lighting
// mode and are not overwritten by the mode's own. False without a matching true does nothing
// either.
void enterLightingDisplayMode(bool on) {
    if (on) {
        if (lightingModeKept) return;
        lightingModeKept = 1;
        keptContourObject = toolState[wordContourDisplayObject];
        toolState[wordContourDisplayObject] = 2;
        keptDisplayMode = DisplayMode;
        keptRenderStyle = renderStyle;
        // A contour display stays as it is; other displays change to shaded, where the lights can
        // be seen.
        if (DisplayMode != displayContours) DisplayMode = renderStyle = styleShaded;
        return;
    }
    if (!lightingModeKept) return;
    lightingModeKept = 0;
    toolState[wordContourDisplayObject] = keptContourObject;
    // If the view shows contours by now, that choice stands and the kept mode is dropped.
    if (DisplayMode != displayContours) {
        DisplayMode = keptDisplayMode;
        renderStyle = keptRenderStyle;
    }
}

void redrawWithLights() {
    // The frames are derived from LightSourceTable, so they must be rebuilt before the drawing
    // that uses them.
    buildLightFrames();
    redrawGraphicView(-1, false, true);
}

// Call it after the switch of relativeToView: the stored numbers change space with the flag, so
// the arrows stay where they are on the sphere. Lights that are off are converted too, or they
// would point elsewhere when turned on.
void convertLightDirectionsForViewMode(bool toView) {
    for (double(&d)[3] : LightSourceTable.direction) {
        double out[3];
        if (toView) toScreenSpace(d, out);
        else toModelSpace(d, out);
        std::memcpy(d, out, sizeof out);
    }
}

namespace {

// The eye: its lids as two arcs meeting at the corners, the pupil a dot in the middle.
void drawViewEye(int32_t width, int32_t height) {
    // For a picture of 20 by 20 the middle is (10, 10), the corners lie at x 1 and 19, and the
    // lids rise to y 4 and 16.
    const int32_t cx = width / 2, cy = height / 2, half = width / 2 - 1, lid = height / 3;
    const int32_t steps = 8;
    for (int32_t side : {-1, 1})
        for (int32_t i = 0; i < steps; ++i) {
            double a = -1.0 + 2.0 * i / steps, b = -1.0 + 2.0 * (i + 1) / steps;
            // The factor 1 - a * a is 0 at a = -1 and a = 1, which makes the two lids meet in the
            // corners, and 1 in the middle.
            sketchLine(cx + (int32_t)std::lround(a * half), cy + side * (int32_t)std::lround(lid * (1 - a * a)),
                       cx + (int32_t)std::lround(b * half), cy + side * (int32_t)std::lround(lid * (1 - b * b)));
        }
    sketchDot(cx, cy);
}

}  // namespace

BitmapRef drawLightViewPicture() {
    return drawSketchBitmap(dialogUnitsToPixelsX(10), dialogUnitsToPixelsY(10), drawViewEye);
}

bool sunshineLightWindowWanted() {
    return isGreenhouseVariant() && openGlOn && glSolids.diagramOpenGlOn && DisplayMode != displayContours;
}

void openSunshineLightWindow() {
    glSolids.sunLightMode = 1;
    if (lightSourcePanel) {
        raiseWindow(lightSourcePanel);
        return;
    }
    // A panel the analysis hid and never gave back goes before a new one is made.
    if (savedLightSourcePanel) closeSunshineWindow();
    // The data is set up before the dialog exists, and the running command is changed before it
    // too.
    initSunshineData();
    leaveCurrentCommand(lightSourceCommand);
    setRunningCommand(lightSourceCommand);
    lightSourcePanel = createPlacedDialog(sunshinePanelDialog, greenhouseKoreanTexts ? "광원" : "Light Source", &anchorRightOfView, sunshinePanelProc);
    if (!lightSourcePanel) return;
    enterLightingDisplayMode(true);
    createSunshineWindow();
}

void openLightSourceWindow() {
    enterLightingDisplayMode(true);
    const bool sunshine = sunshineLightWindowWanted();
    // Looks only at the window of the kind wanted now. One of the other kind does not count as
    // open and is closed below.
    if (sunshine ? lightSourcePanel != nullptr : lightSourceWindow != nullptr) {
        raiseWindow(sunshine ? lightSourcePanel : lightSourceWindow);
        return;
    }
    // The other light window gives way first.
    if (lightSourceWindow) closeLightSourceWindow();
    if (lightSourcePanel) closeLightWindow();
    if (sunshine) {
        openSunshineLightWindow();
        return;
    }
    // Needed again although called above: closing the other light window has left the lighting
    // mode. If nothing was closed, it does nothing.
    enterLightingDisplayMode(true);
    glSolids.sunLightMode = 0;
    leaveCurrentCommand(lightSourceCommand);
    setRunningCommand(lightSourceCommand);
    const char* title = "Light Source";
    if (isGreenhouseVariant()) title = greenhouseKoreanTexts ? "광원(Quadrivel)" : "Light Source(Quadrivel)";
    lightSourceWindow = createPlacedDialog(lightSourceDialog, title, &anchorRightOfView, lightSourceProc);
    if (!lightSourceWindow) return;
    // The setup below works through active and its window, so both come first. The backup must
    // also be taken before any control can change the table.
    sourceEditor.window = lightSourceWindow;
    active = &sourceEditor;
    copyLightSettings(LightSourceTable, backupLightSettings);
    initLightSourceEditor();
    drawLightSphere();
    redrawWithLights();
}

// Not a cancel: edits stay in the table unless they fail validation.
void closeLightSourceWindow() {
    enterLightingDisplayMode(false);
    WindowRef window = lightSourceWindow;
    // Cleared before the window is destroyed, so that messages sent during the destruction find no
    // light window and are ignored.
    lightSourceWindow = nullptr;
    sourceEditor.window = nullptr;
    destroyWindowIfAny(window);
    discardOffscreenImage(&sourceEditor.image);
    if (!validateLightSettings(LightSourceTable)) copyLightSettings(backupLightSettings, LightSourceTable);
    buildLightFrames();
    finishCommandExit();
    redrawGraphicView(0, false, true);
}

bool isLightWindowOpen() { return lightSourceWindow != nullptr || lightSourcePanel != nullptr; }

void closeLightWindow() {
    if (lightSourceWindow) {
        closeLightSourceWindow();
        return;
    }
    if (lightSourcePanel) {
        enterLightingDisplayMode(false);
        closeSunshineWindow();
        finishCommandExit();
        redrawGraphicView(0, false, true);
        return;
    }
    // With no light window open, the command itself still has to end.
    finishCommandExit();
}

void handleLightSourceCommand(int16_t item) {
    WindowRef w = active->window;
    if (!w) return;
    switch (item) {
    // Affects later drags only, so nothing is redrawn and Reset stays as it is.
    case lightInstantUpdateItem: lightInstantUpdate = !lightInstantUpdate; return;
    case lightResetItem:
        // The instant update switch is not part of the table and survives a reset. This case
        // returns without changed(), which would enable the button again.
        copyLightSettings(backupLightSettings, LightSourceTable);
        disableDialogItem(w, lightResetItem);
        refreshLightSourceControls();
        drawLightSphere();
        redrawWithLights();
        return;
    case lightSaveItem: saveLightSettingsIntoModelFile(); return;
    case lightRelativeItem:
        // The setting is flipped, not read from the box, so one click must arrive as one command.
        // The flag has to change before the conversion, which takes the new mode.
        LightSourceTable.relativeToView = (int16_t)!LightSourceTable.relativeToView;
        convertLightDirectionsForViewMode(LightSourceTable.relativeToView != 0);
        break;
    default:
        if (item >= lightOnItem && item < lightOnItem + 3) {
            int16_t& on = LightSourceTable.on[item - lightOnItem];
            on = (int16_t)!on;
            break;
        }
        if (item >= lightLevelItem && item < lightLevelItem + 3) {
            int32_t level = getControlSelection(getDialogItem(w, item));
            int16_t& kept = LightSourceTable.intensity[item - lightLevelItem];
            // No selection gives a negative level. Choosing the present level again returns early
            // and saves a redraw.
            if (level < 0 || level > 10 || level == kept) return;
            kept = (int16_t)level;
            break;
        }
        return;
    }
    drawLightSphere();
    changed();
}

void drawLightSphere() {
    WindowRef w = active->window;
    if (!w) return;
    OffscreenImage& sphereImage = active->image;
    // Three pixels of margin right and below. In an editor whose centre is at lightSphereCentreY
    // this makes 230 by 230; a lower centre makes the image taller by the difference.
    PixelRect area{0, 0, sphereRight + 3, active->centreY + sphereBottom - lightSphereCentreY + 3};
    if (!isImageAllocated(&sphereImage) && !createOffscreenImage(&sphereImage, w, 0, 0, area.right, area.bottom))
        return;
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&sphereImage, nullptr, &area, true);
    eraseRectToWhite(0, 0, area.right, area.bottom);
    PenRef grey = createSolidPen(1, rgbColor(192, 192, 192)), black = createSolidPen(1, rgbColor(0, 0, 0));
    BrushRef fill = createSolidBrush(rgbColor(0, 0, 0));
    PenRef keptPen = selectPen(grey);
    BrushRef keptBrush = selectBrush(fill);
    setTransparentBackground(true);
    setTextColor(rgbColor(0, 0, 0));
    // From back to front: the far half in grey, then the outline and the near half in black over
    // it.
    for (int axis = 0; axis < 3; ++axis) drawGreatCircle(axis, false);
    drawArrows(false);
    selectPen(black);
    frameEllipse(lightSphereCentreX - lightSphereRadius, active->centreY - lightSphereRadius,
                 lightSphereCentreX + lightSphereRadius, active->centreY + lightSphereRadius);
    for (int axis = 0; axis < 3; ++axis) drawGreatCircle(axis, true);
    drawArrows(true);
    // The former pen and brush go back first, as GDI does not delete an object properly while it
    // is selected into a device context.
    selectPen(keptPen);
    selectBrush(keptBrush);
    deleteGdiObject(grey);
    deleteGdiObject(black);
    deleteGdiObject(fill);
    setCurrentDrawingDc(previous);
    copyDcAreaToWindowRect(sphereImage.dc, w, 0, 0, 0, 0, area.right, area.bottom);
}

bool lightArrowTip(int16_t light, int32_t* x, int32_t* y) {
    // The tip where the user sees it: on the page while the preferences show it.
    LightEditor* kept = active;
    // atRadius measures from the active editor's centre, so the pointer is switched for this one
    // calculation and put back before any return. When the result is false, x and y are left
    // untouched.
    active = pageEditor.window ? &pageEditor : &sourceEditor;
    double u[3];
    bool shown = light >= 0 && light <= 2 && lightOn(light) && screenDirection(light, u);
    PixelPoint tip = shown ? atRadius(u, arrowOuter) : PixelPoint{0, 0};
    active = kept;
    if (!shown) return false;
    *x = tip.x, *y = tip.y;
    return true;
}

// ---- The Light page of the preferences -------------------------------------------

WindowRef lightPageWindow = nullptr;

void initLightPage(WindowRef page) {
    lightPageWindow = page;
    // The window and active are set before the setup, which reaches the controls through them.
    pageEditor.window = page;
    active = &pageEditor;
    initLightSourceEditor();
    drawLightSphere();
    redrawWithLights();
}

void paintLightPage() {
    if (!pageEditor.window) return;
    active = &pageEditor;
    drawLightSphere();
}

void handleLightPageCommand(int16_t item, int16_t code) {
    if (!pageEditor.window) return;
    active = &pageEditor;
    // The same filter as in lightSourceProc: other notifications of a level list are no change.
    if (item >= lightLevelItem && item < lightLevelItem + 3 && code != (int16_t)notifySelectionChange) return;
    // Both buttons are hidden on the page.
    if (item == lightResetItem || item == lightSaveItem) return;
    handleLightSourceCommand(item);
}

void handleLightPageMouse(uint32_t message, uintptr_t word, intptr_t lng) {
    if (!pageEditor.window) return;
    active = &pageEditor;
    if (message == msgLeftButtonDown) beginLightDrag(lowWordSigned(lng), highWordSigned(lng), (word & mouseKeyControl) != 0);
    else if (message == msgMouseMove && (word & mouseKeyLeft)) moveLightDrag(lowWordSigned(lng), highWordSigned(lng));
    else if (message == msgLeftButtonUp) endLightDrag();
}

void closeLightPage() {
    discardOffscreenImage(&pageEditor.image);
    pageEditor.window = nullptr;
    lightPageWindow = nullptr;
    // Ends a drag cut short by the closing, so that no arrow of the other editor appears picked.
    draggedLight = -1;
    active = &sourceEditor;
}

// ---- The model file record --------------------------------------------------------

bool writeLightSettings() {
    const LightSourceTableRecord& s = LightSourceTable;
    double directions[9];
    std::memcpy(directions, s.direction, sizeof directions);
    // On flags, levels, nine direction values, then the view flag: readLightSettings and
    // saveLightSettingsIntoModelFile depend on this same order. A failed write stops the rest.
    return writeShorts(s.on, 3) && writeShorts(s.intensity, 3) && writeDoubles(directions, 9) &&
           writeShorts(&s.relativeToView, 1);
}

bool readLightSettings() {
    int16_t version = modelFileState.modelFileVersion;
    if (version < 230) {
        // Older files kept other light words here: read past them and use the preferences.
        int16_t old[22];
        // The old words are discarded, but exactly as many must be read as the version holds, 22
        // in version 229 and 12 before, or the next section would be read from the wrong place.
        if (!readShorts(old, version == 229 ? 22 : 12)) return false;
        applyPreferenceLightSettings();
    } else {
        // Reads into a copy, so a file that ends early leaves the present lights unchanged.
        LightSourceTableRecord s = LightSourceTable;
        double directions[9];
        if (!readShorts(s.on, 3) || !readShorts(s.intensity, 3) || !readReals(directions, 9) ||
            !readShorts(&s.relativeToView, 1))
            return false;
        std::memcpy(s.direction, directions, sizeof directions);
        copyLightSettings(s, LightSourceTable);
    }
    if (validateLightSettings(LightSourceTable)) buildLightFrames();
    else applyPreferenceLightSettings();
    return true;
}

bool saveLightSettingsIntoModelFile() {
    int64_t offset = modelFileState.modelSectionDirectory[slotLightSources];
    if (!fileHoldsCurrentLightRecord() || !modelFilePath[0]) return false;
    // Opened for update: the mode neither truncates nor creates the file, so the record is
    // replaced in place and the sections around it stay.
    FILE* file = openFileStream(modelFilePath, "r+b");
    if (!file) return false;
    seekFileFromStart(file, offset);
    const LightSourceTableRecord& s = LightSourceTable;
    double directions[9];
    std::memcpy(directions, s.direction, sizeof directions);
    if (writeOtherByteOrder) reverseValueBytes(directions, 9, 8);
    // The record has the fixed size of 6 + 6 + 72 + 2 = 86 bytes, which is why it can be
    // overwritten where it stands.
    bool sound = writeRecordShorts(s.on, 3, file) && writeRecordShorts(s.intensity, 3, file) &&
                 std::fwrite(directions, 8, 9, file) == 9 && writeRecordShorts(&s.relativeToView, 1, file);
    // The close comes first in the condition so that it runs after a failed write too. Its own
    // result counts, since buffered bytes may reach the disk only then.
    sound = std::fclose(file) == 0 && sound;
    return sound;
}
