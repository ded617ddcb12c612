// The drawing grid of the XY plane.
// LEAST: the YZ and ZX planes, the grid setting dialog, axes, rulers, point guides,
// the OpenGL grid and the grid editing tools are still to come; the grid is snapped
// to and drawn in the XY plane only.
#include "graphics/drawing_grid.h"

#include "graphics/view_aids.h"
#include "graphics/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <cmath>

GridSettingsRecord GridSettings;
uint8_t subdivisionOn = 0;
int16_t subdivisionCount = 1;
uint8_t stickToGrid = 0, stickToCurveEnd = 0, stickToNode = 0, stickToControlPoint = 0;

namespace {

// Nearest integer, halves away from zero.
double roundAway(double v) { return std::trunc(v >= 0 ? v + 0.5 : v - 0.5); }

bool subdivided() { return subdivisionOn && subdivisionCount > 1; }

// Model (x, y) in the plane z = level under a window pixel, exact in parallel views.
bool planePointAtPixel(double px, double py, double level, double out[3]) {
    double o[3] = {0, 0, level}, ex[3] = {1, 0, level}, ey[3] = {0, 1, level}, so[3], sx[3], sy[3];
    projectPointToScreen(o, so, 2);
    projectPointToScreen(ex, sx, 2);
    projectPointToScreen(ey, sy, 2);
    double a = sx[0] - so[0], b = sy[0] - so[0], c = sx[1] - so[1], d = sy[1] - so[1];
    double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return false;
    double rx = px - so[0], ry = py - so[1];
    out[0] = (d * rx - b * ry) / det;
    out[1] = (a * ry - c * rx) / det;
    out[2] = level;
    return true;
}

// Adaptive rounding of one coordinate when "Stick To Grid" is off.
double adaptCoordinate(double c, double cell, double pixels) {
    double whole = std::trunc(c / cell) * cell;
    double step = cell / niceStepCount(pixels);
    return whole + roundAway((c - whole) / step) * step;
}

}  // namespace

void setGridSettingDefaults() {
    GridSettings = GridSettingsRecord{2, 4, 1, 1, 0, 10, 16, 10, 0, 1.0};
    subdivisionOn = 0;
    subdivisionCount = 1;
}

void computeGridCells(int32_t width, int32_t height, int32_t cells[3]) {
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
    double whole = std::trunc(c / s) * s;
    double step = s / subdivisionCount;
    return whole + roundAway((c - whole) / step) * step;
}

int32_t niceStepCount(double pixels) {
    static const int32_t counts[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000};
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
    double pixels = std::fmax(std::fabs(se[0] - so[0]), std::fabs(se[1] - so[1]));
    for (int k = 0; k < 2; ++k) {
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
        first[k] = (long)std::ceil(gridBox[0][k] / s - 1e-9);
        last[k] = (long)std::floor(gridBox[1][k] / s + 1e-9);
        if (last[k] - first[k] > 2000) return;
    }
    PenRef thin = createSolidPen(1, rgbColor(200, 200, 200));
    PenRef thick = createSolidPen(1, rgbColor(120, 120, 120));
    PenRef kept = selectPen(thin);
    int16_t interval = GridSettings.thickLineInterval;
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
    selectPen(kept);
    deleteGdiObject(thin);
    deleteGdiObject(thick);
}
