// Sections, iso-surfaces and deformed shapes.
#pragma once

#include <cstdint>

struct PlatformWindow;

void initIsoSurfaceSettings();
void initClippingPlane();
void resetClippingPlaneState();
void resetCrossPlanes();
void resetIsoSurfaceDisplay();
void resetDeformedShape();
// The deformed-shape display: shown now, opened once (never cleared), its overlay of the
// undeformed model, and ready for a redraw (cleared while it draws).
extern uint8_t deformedShapeShown, deformedShapeOpened, deformedOverlayOn, deformedRedrawReady;
// Set by the volume slicing commands: the tables then share records with a set-aside model.
extern uint8_t modelTransmuted;

// The iso-surface display (dialog 653 from "&Iso-surface..." of the result menu): the
// surfaces inside the volume model on which the iso-surface item (ContourSettings'
// isoSurfaceItem) takes n values, drawn in display mode 7.
struct IsoSurfaceSettingsRecord {
    int16_t contourItem;        // 1 "None", k + 1 catalogue entry k
    int16_t count;              // n: 1, 2, 3, 4, 5 or 10
    int16_t contourCount;       // bands of the colouring item: 5, 10, 20, 30, 100
    int16_t rendering;          // 0 none, 1 wireframe, 2 opaque, 3 transparency, 4 contour, 11 outline
    int16_t fallbackRendering;  // restored when both bounds are switched off
    uint8_t lowerOn, upperOn;
    int16_t lowerNumber, upperNumber;   // iso-surface numbers 1 to n
    uint8_t isoValuesLoaded, contourValuesLoaded;
};
extern IsoSurfaceSettingsRecord IsoSurfaceSettings;
// Element i (0 to n - 1) is the level of iso-surface i + 1 once the display ran.
extern double IsoSurfaceLevels[12];
// After iso-surface i: the section face count and vertex count reached.
struct IsoSurfaceRangesRecord {
    int32_t faceEnd[10], vertexEnd[10];
    int16_t count;
};
extern IsoSurfaceRangesRecord IsoSurfaceRanges;
// The record of iso-surface i of the last build, which its faces link to; null outside
// the range.
struct SurfaceMesh;
SurfaceMesh* isoSurfaceMesh(int16_t i);
// The surfaces of the present build that take their own colour (code 32760) take the
// colour-map entry of their style word instead of colour k of the n surfaces.
void takeIsoSurfaceColoursFromColourMap();

// The menu command: the dialog, then the display on O.K.; Cancel restores the settings.
void runIsoSurfaceCommand();
bool openIsoSurfaceDialog();
// 1 closes with O.K., -1 with Cancel, 0 keeps the dialog open.
int32_t handleIsoSurfaceDialogCommand(PlatformWindow* dialog, int16_t control, int16_t notification);
void restoreIsoSurfaceSettings();
void showIsoSurfaces();
// The iso-surface item's values at the nodes of the displayed volumes; with withRange
// also the levels over their range (n + 1 bands, n + 2 boundaries from element 0).
bool loadIsoSurfaceItemValues(bool withRange);
// The colouring item's values, its levels for contourCount bands; false for "None".
bool loadIsoSurfaceContourValues(bool withRange);
void cutVolumesAtIsoLevels();
void buildIsoSurfaces();
void smoothIsoSurfaces();
// Faces sharing an edge run it in opposite directions, within section faces [first, end).
void orientSectionFacesConsistently(int32_t first, int32_t end);
// After the levels are known: display mode 7 entered, the iso-surfaces built with the
// status window open, and drawn.
void runIsoSurfaceDisplay();
// The build with the status window up, the shading of the surfaces and the drawing.
void buildAndDrawIsoSurfaces();
// In the iso-surface display: the surfaces built again from the loaded step's values (the
// levels kept on a scale over all steps) and drawn; false in any other display.
bool refreshIsoSurfaceView();
// Each iso-surface's record: with no colouring item code 32760 and its own colour (style
// word i + 1); otherwise the faces' colour positions of the colouring item's bands and code
// 32763, 32762 (full brightness) in the transparency rendering.
void setIsoSurfaceShading();
void redrawIsoSurfaceView(bool withScale);
// The "Isosurface Status" window (dialog 800) of a build: its status line and bar, unless
// the Solution Status window is switched off or runs are silent.
extern PlatformWindow* IsoSurfaceStatusWindow;
void openIsoSurfaceStatusWindow();
void closeIsoSurfaceStatusWindow();
// Clears the visited mark of the section faces' vertices and renews their screen bounds.
void clearFaceVertexMarks();
// The summed area of iso-surface i's faces (model coordinates).
double isoSurfaceArea(int16_t i);
