// The drawing grid: its settings, the stick-to switches, the lattice lines of the XY
// plane drawn under the model, and the snapping of a cursor pixel to a grid point.
#pragma once

#include <cstdint>

struct GridSettingsRecord {
    int16_t xAxisColor, yAxisColor, zAxisColor;
    int16_t showAxes, axisShape, axisThickness;
    int16_t gridPitch;              // pixels of one cell at zoom 1
    int16_t thickLineInterval;      // every n-th line thick; 0 none
    int16_t planeTransparency;
    double gridScale;               // model length of one cell
};
extern GridSettingsRecord GridSettings;

extern uint8_t subdivisionOn;
extern int16_t subdivisionCount;
extern uint8_t stickToGrid, stickToCurveEnd, stickToNode, stickToControlPoint;

// The grid settings and the snapping at their defaults.
void setGridSettingDefaults();
// Subdivision snapping off; the grid settings themselves belong to the preferences.
void setGridSnappingDefaults();
// Takes the settings (the user's stored preferences) as the live grid, with the scale and
// pitch that later rescaling starts from.
void applyGridSettings(const GridSettingsRecord& settings);
// Cells of the standard layout in a client area: width and height over the pitch.
void computeGridCells(int32_t width, int32_t height, int32_t cells[3]);
// A grid plane's tool button: the grid becomes shown, the plane's switch is inverted.
void toggleGridPlane(int16_t plane);

// One in-plane coordinate snapped with "Stick To Grid" on: whole cells, or with
// subdivisions whole cells and then subdivision steps; halves away from zero.
double stickCoordinateToGrid(double c);
// The nice step count for a cell that spans the pixels: the first of 1, 2, 5, 10, 20,
// 25, 50, 100, 200, 250, 500, 1000 above it, 1000 when none is.
int32_t niceStepCount(double pixels);
// The grid point of the shown XY plane under the window pixel; false when the XY plane
// is not shown or the pixel finds no point of it.
bool snapPixelToGrid(int32_t x, int32_t y, double point[3]);

// Draws the lattice of the XY plane over the grid box: every thickLineInterval-th line
// (counted from the model origin) in the thick pen.
void drawDrawingGrid();

// The "Grid Setting" dialog (501) of the View menu, modal over the frame.
constexpr uint16_t gridSettingDialog = 501;
void openGridSettingDialog();
// Rescales the grid range for a new scale or pitch so that it keeps its size in pixels
// and the grid origin keeps its place on the screen.
void rescaleGridKeepingOrigin();
