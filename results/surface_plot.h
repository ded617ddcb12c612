// The surface plot: a result item drawn as the model's plane lifted along its normal by
// the value times a height factor, plus a datum, in continuous contour colours; its
// "Surface Plotting" dialog (654) and the faces that the view's probe reads.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Node;
struct RenderFace;

struct SurfacePlotSettingsRecord {
    int16_t plottedRendering;   // 1 wireframe, 2 opaque, 3 transparent, 4 contour
    int16_t sourceRendering;    // the same, 0 none
    double heightScale;         // above 0
    double datum;
};
extern SurfacePlotSettingsRecord SurfacePlotSettings;
enum : int16_t {
    surfaceRenderingNone = 0, surfaceRenderingWireframe = 1, surfaceRenderingOpaque = 2,
    surfaceRenderingTransparent = 3, surfaceRenderingContour = 4
};
// Wireframe: the faces' edges in the band colours of the values along them, drawn over
// the rest. Opaque shading: the band colours lit by the light sources, nearest face per
// pixel. Transparent shading: the same blended half and half over what lies behind.
// Contour: the band colours unlit. None (the source plane only): neither drawn nor read by
// the probe. The light at a pixel: the light sources' intensity I at each vertex, of the
// normalised sum of the unit normals of the faces around it turned toward the viewer,
// interpolated by the pixel's area coordinates (with the surface-normal interpolation, I
// of the interpolated normal); each channel times ambient + (1 - ambient) min(max(I, 0), 1).
constexpr double surfacePlotAmbientLight = 0.3;
double surfacePlotLightFactor(double intensity);
// +1 or -1: the side of the source plane the values are lifted to (the viewer's side).
extern int16_t plotLiftSign;

void resetSurfacePlotSettings();
// The settings' defaults and the plot's faces released (a cleared model).
void resetSurfacePlotting();

// Dialog 654 over the current view; true on O.K. (surfacePlotItem then holds the item).
bool showSurfacePlotDialog();
// The settings as the dialog found them.
void revertSurfacePlotDialog();
void initSurfacePlotDialog(WindowRef dialog);
void fillSurfacePlotCombo(WindowRef dialog);
// 1 closes with O.K., -1 with Cancel, 0 keeps the dialog open.
int32_t handleSurfacePlotCommand(WindowRef dialog, int16_t control, int16_t notification);

// Post-processing "Surface Plot...": the dialog, the values of the chosen item, the plot;
// while a line-element model shows member-section results, the plot of the chosen member
// component.
void runSurfacePlotCommand();
void showSurfacePlot();
// Draws the plot at the present view into the main view image (display mode 8).
void drawSurfacePlotView();
// After the shown step or load case changed: the plot's item prepared again and the plot
// drawn from it; false when no surface plot is shown.
bool refreshSurfacePlotView();

// Writes faceCount plotted faces and vertexCount plotted vertices: each vertex a copy of
// its source vertex lifted along the third axis by plotLiftSign (m value + datum), the
// value taken from the source's workValue, m = extent / span x heightScale x 0.5; a span
// below 1e-29 gives m = 1 and the datum alone lifts. Each face is the copy of its source
// face over the lifted vertices.
// The source faces' vertices must be among sourceVertices. Returns m.
double buildPlottedSurfaceFaces(RenderFace* const* sourceFaces, Node* const* sourceVertices, int32_t faceCount,
                                int32_t vertexCount, RenderFace* plottedFaces, Node* plottedVertices);

// The value and the source-plane point under a window pixel of the shown plot.
bool surfacePlotPointAtPixel(int32_t x, int32_t y, double* value, double point[3]);
