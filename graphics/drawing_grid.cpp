// The drawing grid of the XY plane.
// LEAST: the YZ and ZX planes, the axes and their settings, the grid origin and range
// items of the setting dialog, rulers, point guides, the OpenGL grid and the grid
// editing tools are still to come; the grid is snapped to and drawn in the XY plane
// only, with its origin at the model origin.
#include "graphics/drawing_grid.h"

#include "graphics/model_drawing.h"
#include "graphics/view_aids.h"
#include "graphics/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/reporting.h"
#include "shell/frame_window.h"

#include <cmath>

// Holds the live grid settings, turns cursor pixels into grid points, draws the lattice and runs
// the settings dialog. Snapping inverts the projection of the plane to find the model point, then
// rounds each coordinate to a cell, a subdivision or a fine step. The dialog writes into
// GridSettings while it is open, but the grid box and the view scale follow only on O.K., through
// rescaleGridKeepingOrigin. That function needs previousScale and previousPitch to hold the values
// the box was last measured with, so whoever replaces the settings as a whole must set them too.
GridSettingsRecord GridSettings;
static double previousScale = 1.0;
static int16_t previousPitch = 16;
uint8_t subdivisionOn = 0;
int16_t subdivisionCount = 1;
uint8_t stickToGrid = 0, stickToCurveEnd = 0, stickToNode = 0, stickToControlPoint = 0;

namespace {

// Nearest integer, halves away from zero.
double roundAway(double v) { return std::trunc(v >= 0 ? v + 0.5 : v - 0.5); }

// A count of 1 means the same as off, so callers divide by the count only when it is at least 2.
bool subdivided() { return subdivisionOn && subdivisionCount > 1; }

// Model (x, y) in the plane z = level under a window pixel, exact in parallel views.
bool planePointAtPixel(double px, double py, double level, double out[3]) {
    // The origin and the two unit points give the screen step of one model unit in x (a, c) and in
    // y (b, d). The pixel offset is then solved as a 2 by 2 system: with a = 16, d = -16, b = c =
    // 0 and an offset of (40, -24), the result is x = 2.5, y = 1.5.
    double o[3] = {0, 0, level}, ex[3] = {1, 0, level}, ey[3] = {0, 1, level}, so[3], sx[3], sy[3];
    projectPointToScreen(o, so, 2);
    projectPointToScreen(ex, sx, 2);
    projectPointToScreen(ey, sy, 2);
    double a = sx[0] - so[0], b = sy[0] - so[0], c = sx[1] - so[1], d = sy[1] - so[1];
    double det = a * d - b * c;
    // A plane seen edge-on projects to a line, so no single point belongs to the pixel.
    if (std::fabs(det) < 1e-12) return false;
    double rx = px - so[0], ry = py - so[1];
    out[0] = (d * rx - b * ry) / det;
    out[1] = (a * ry - c * rx) / det;
    out[2] = level;
    return true;
}

// Adaptive rounding of one coordinate when "Stick To Grid" is off.
double adaptCoordinate(double c, double cell, double pixels) {
    // The step is the cell divided by a count above its pixel size, hence finer than a pixel while
    // the cell spans less than 1000. A cell of 1 over 16 pixels gets 20 steps of 0.05, and 2.337
    // becomes 2 + 7 * 0.05 = 2.35.
    double whole = std::trunc(c / cell) * cell;
    double step = cell / niceStepCount(pixels);
    return whole + roundAway((c - whole) / step) * step;
}

}  // namespace

void setGridSettingDefaults() {
    applyGridSettings(GridSettingsRecord{2, 4, 1, 1, 0, 10, 16, 10, 0, 1.0});
    setGridSnappingDefaults();
}

void setGridSnappingDefaults() {
    subdivisionOn = 0;
    subdivisionCount = 1;
}

void applyGridSettings(const GridSettingsRecord& settings) {
    GridSettings = settings;
    // The next rescaling measures the grid box in these units; stale values would change its size
    // in pixels.
    previousScale = GridSettings.gridScale;
    previousPitch = GridSettings.gridPitch;
}

void computeGridCells(int32_t width, int32_t height, int32_t cells[3]) {
    // A pitch of zero or less counts as 1, which keeps the divisions defined. At pitch 16 an area
    // of 800 by 600 gives 50, 37 and 37 cells.
    int32_t pitch = GridSettings.gridPitch > 0 ? GridSettings.gridPitch : 1;
    cells[0] = width / pitch;
    cells[1] = cells[2] = height / pitch;
}

void toggleGridPlane(int16_t plane) {
    if (plane < 0 || plane > 2) return;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[plane] = gridPlanes.planeShown[plane] ? 0 : 1;
}

double stickCoordinateToGrid(double c) {
    double s = GridSettings.gridScale;
    if (!subdivided()) return roundAway(c / s) * s;
    // Truncation goes toward zero, so the remainder keeps the sign of c and both sides of the
    // origin snap alike. With scale 1 and 4 subdivisions, 2.3 becomes 2.25 and -2.3 becomes -2.25.
    double whole = std::trunc(c / s) * s;
    double step = s / subdivisionCount;
    return whole + roundAway((c - whole) / step) * step;
}

int32_t niceStepCount(double pixels) {
    static const int32_t counts[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
    // The comparison is strict: 10 pixels give 20 steps, not 10.
    for (int32_t n : counts)
        if (n > pixels) return n;
    return 1000;
}

bool snapPixelToGrid(int32_t x, int32_t y, double point[3]) {
    if (!gridPlanes.gridShown || !gridPlanes.planeShown[0]) return false;
    double level = gridPlanes.planeCoordinate[0], raw[3];
    if (!planePointAtPixel(x, y, level, raw)) return false;
    double cell = subdivided() ? GridSettings.gridScale / subdivisionCount : GridSettings.gridScale;
    double o[3] = {0, 0, level}, e[3] = {cell, 0, level}, so[3], se[3];
    projectPointToScreen(o, so, 2);
    projectPointToScreen(e, se, 2);
    // The size of a cell on the screen is taken from its x edge, as the larger of the horizontal
    // and vertical extent.
    double pixels = std::fmax(std::fabs(se[0] - so[0]), std::fabs(se[1] - so[1]));
    for (int k = 0; k < 2; ++k) {
        // The stick function applies the subdivision itself, while the adaptive one is handed the
        // already subdivided cell.
        double snapped = stickToGrid ? stickCoordinateToGrid(raw[k]) : adaptCoordinate(raw[k], cell, pixels);
        // The origin's line attracts a point nearer to it than to the rounded value.
        if (std::fabs(raw[k]) < std::fabs(raw[k] - snapped)) snapped = 0;
        point[k] = snapped;
    }
    point[2] = level;
    return true;
}

void drawDrawingGrid() {
    if (!gridPlanes.gridShown || !gridPlanes.planeShown[0]) return;
    double s = GridSettings.gridScale, z = gridPlanes.planeCoordinate[0];
    if (!(s > 0)) return;
    long first[2], last[2];
    for (int k = 0; k < 2; ++k) {
        // The small allowance keeps a line that lies on the box edge: 0.3 / 0.1 comes out just
        // below 3 and would otherwise be floored to 2.
        first[k] = (long)std::ceil(gridBox[0][k] / s - 1e-9);
        last[k] = (long)std::floor(gridBox[1][k] / s + 1e-9);
        // Too dense a lattice is dropped entirely, before any pen exists that would need deleting.
        if (last[k] - first[k] > 2000) return;
    }
    PenRef thin = createSolidPen(1, rgbColor(200, 200, 200));
    PenRef thick = createSolidPen(1, rgbColor(120, 120, 120));
    PenRef kept = selectPen(thin);
    int16_t interval = GridSettings.thickLineInterval;
    // Pass k draws the lines of constant coordinate k, each running across the box in the other
    // direction.
    for (int k = 0; k < 2; ++k) {
        int other = 1 - k;
        for (long i = first[k]; i <= last[k]; ++i) {
            selectPen(interval > 0 && i % interval == 0 ? thick : thin);
            double a[3] = {0, 0, z}, b[3] = {0, 0, z};
            a[k] = b[k] = i * s;
            a[other] = gridBox[0][other];
            b[other] = gridBox[1][other];
            int32_t wa[2], wb[2];
            projectPointToWindow(a, wa);
            projectPointToWindow(b, wb);
            moveToPoint(wa[0], wa[1]);
            lineToPoint(wb[0], wb[1]);
        }
    }
    // The earlier pen goes back first, since a GDI pen must not be deleted while it is selected.
    selectPen(kept);
    deleteGdiObject(thin);
    deleteGdiObject(thick);
}

namespace {

constexpr int16_t itemScale = 7, itemPitch = 8, itemFirstInterval = 9, itemSubdivision = 29, itemSubdivisionCount = 30;
// Indexed by the radio item number minus itemFirstInterval, so the four buttons need consecutive
// numbers in this order.
const int16_t intervalOfRadio[] = {5, 10, 12, 0};

const DialogItemTemplate gridSettingItems[] = {
    {40, itemStaticText, "Scale", 6, 8, 40, 10, 0},
    {itemScale, itemEdit, "", 50, 6, 50, 12, 0},
    {41, itemStaticText, "Pitch", 6, 24, 40, 10, 0},
    {itemPitch, itemEdit, "", 50, 22, 50, 12, 0},
    {42, itemStaticText, "Pixels", 104, 24, 30, 10, 0},
    {43, itemGroupBox, "Thick line marking interval", 6, 40, 160, 26, 0},
    {9, itemRadioButton, "5", 12, 50, 30, 10, itemStyleGroup},
    {10, itemRadioButton, "10", 46, 50, 30, 10, 0},
    {11, itemRadioButton, "12", 80, 50, 30, 10, 0},
    {12, itemRadioButton, "None", 114, 50, 40, 10, 0},
    {itemSubdivision, itemCheckBox, "SubDivision", 6, 72, 60, 10, 0},
    {itemSubdivisionCount, itemEdit, "", 70, 70, 30, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 40, 90, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 90, 90, 40, 14, 0},
};
const DialogTemplate gridSettingTemplate[] = {
    {gridSettingDialog, "Grid Setting", 172, 110, gridSettingItems,
     (int32_t)(sizeof gridSettingItems / sizeof gridSettingItems[0]), nullptr}};
DialogTemplateTable gridSettingTemplates(gridSettingTemplate, 1);

// State of the open dialog. The invalid marks hold back O.K., scaleChanged asks for a rescale and
// changed for a redraw; cancelCopy is the record as it was on opening.
struct GridDialogMarks {
    bool scaleChanged, changed, scaleInvalid, pitchInvalid, filling;
    GridSettingsRecord cancelCopy;
};
GridDialogMarks gridMarks;

void fillGridSettingDialog(WindowRef dialog) {
    // Filling the fields can send change commands back to the dialog procedure; the mark makes it
    // ignore them.
    gridMarks.filling = true;
    setDialogItemReal(dialog, itemScale, GridSettings.gridScale);
    setDialogItemInt(dialog, itemPitch, GridSettings.gridPitch);
    // An interval other than 5, 10, 12 or 0 checks no button.
    for (int16_t i = 0; i < 4; ++i)
        if (intervalOfRadio[i] == GridSettings.thickLineInterval)
            checkRadioButton(dialog, itemFirstInterval, itemFirstInterval + 3, itemFirstInterval + i);
    setCheckBox(dialog, itemSubdivision, subdivisionOn != 0);
    setDialogItemInt(dialog, itemSubdivisionCount, subdivisionCount);
    gridMarks.filling = false;
}

intptr_t gridSettingProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // The copy must be taken before any edit, because the commands below write straight into
        // GridSettings.
        gridMarks = GridDialogMarks{false, false, false, false, false, GridSettings};
        fillGridSettingDialog(dialog);
        return 1;
    }
    if (message != msgCommand || gridMarks.filling) return 0;
    int16_t item = (int16_t)(word & 0xffff);
    switch (item) {
    case itemScale: {
        double value;
        bool valid = getDialogItemReal(dialog, itemScale, &value) && value >= 1e-6 && value <= 1e10;
        // An invalid entry leaves the last valid value live and only blocks O.K. until the field
        // is corrected.
        gridMarks.scaleInvalid = !valid;
        if (valid && value != GridSettings.gridScale) {
            GridSettings.gridScale = value;
            gridMarks.scaleChanged = gridMarks.changed = true;
        }
        return 1;
    }
    case itemPitch: {
        int32_t value;
        bool valid = getDialogItemInt(dialog, itemPitch, &value) && value >= 1 && value <= 128;
        gridMarks.pitchInvalid = !valid;
        if (valid && value != GridSettings.gridPitch) {
            GridSettings.gridPitch = (int16_t)value;
            // The pitch sets scaleChanged as well, since pixels per model unit depend on both
            // values.
            gridMarks.scaleChanged = gridMarks.changed = true;
        }
        return 1;
    }
    case 9: case 10: case 11: case 12:
        GridSettings.thickLineInterval = intervalOfRadio[item - itemFirstInterval];
        gridMarks.changed = true;
        return 1;
    case itemSubdivision: subdivisionOn = isCheckBoxChecked(dialog, itemSubdivision) ? 1 : 0; return 1;
    case itemSubdivisionCount: {
        int32_t value;
        if (!getDialogItemInt(dialog, itemSubdivisionCount, &value)) return 1;
        // 0 passes without effect, 1 switches subdivision off, and 2 to 128 set the count and
        // switch it on.
        if (value < 0 || value > 128) {
            reportNotice("Wrong number of grid subdivision");
        } else if (value >= 1) {
            subdivisionCount = (int16_t)value;
            subdivisionOn = value != 1;
            setCheckBox(dialog, itemSubdivision, subdivisionOn != 0);
        }
        return 1;
    }
    case itemOk:
        if (gridMarks.scaleInvalid) {
            reportNotice("Invalid grid scale.");
            return 1;
        }
        if (gridMarks.pitchInvalid) {
            reportNotice("Invalid grid pitch.");
            return 1;
        }
        // Rescaling comes before the redraw, which needs the new box and view scale.
        if (gridMarks.scaleChanged) rescaleGridKeepingOrigin();
        if (gridMarks.changed) redrawGraphicView(0, false, true);
        endDialog(dialog, 1);
        return 1;
    case itemCancel:
        // The box and the view need no undoing, as they change only on O.K.
        GridSettings = gridMarks.cancelCopy;
        endDialog(dialog, -1);
        return 1;
    default: return 0;
    }
}

}  // namespace

void openGridSettingDialog() { runModalDialog(gridSettingDialog, mainFrameWindow, gridSettingProc); }

void rescaleGridKeepingOrigin() {
    double origin[3] = {0, 0, 0}, before[3], after[3];
    projectPointToScreen(origin, before, 2);
    // A twentieth of a pixel at zoom 1, in model units, so that rounding errors do not lose a
    // whole cell in the truncation.
    double tolerance = GridSettings.gridScale / GridSettings.gridPitch * 0.05;
    for (int k = 0; k < 3; ++k) {
        double n = std::trunc((gridBox[1][k] + tolerance) / previousScale);
        double m = std::trunc((-gridBox[0][k] + tolerance) / previousScale);
        // Whole old cells times the old pitch give the extent in pixels, which is converted back
        // with the new values. Ten cells of scale 1 at pitch 16 are 160 pixels; at scale 2 and
        // pitch 8 they become 20 cells, or 40 units.
        gridBox[1][k] = (double)previousPitch * n / GridSettings.gridPitch * GridSettings.gridScale;
        gridBox[0][k] = -(double)previousPitch * m / GridSettings.gridPitch * GridSettings.gridScale;
    }
    ViewState.baseScale = GridSettings.gridPitch / GridSettings.gridScale;
    ViewState.mainScale = ViewState.zoom * ViewState.baseScale;
    updateScaledViewMatrix();
    projectPointToScreen(origin, after, 2);
    // Shifts the pan by the distance the origin moved, so the origin must be projected once before
    // the scale changes and once after the matrix is updated.
    for (int k = 0; k < 2; ++k) ViewState.panOffset[k] += before[k] - after[k];
    previousScale = GridSettings.gridScale;
    previousPitch = GridSettings.gridPitch;
}
