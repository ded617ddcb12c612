// Views, navigation and selection.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void initBrokenMeshSettings();
void resetWorkingPlane();
void resetViewDisplayFlags();
void resetCameraView();
void resetViewBox();
void resetPixelShading();
void setShadedRendering(bool on);
void zoomViewByWheel(int16_t distance);

// What a pick highlights.
constexpr int16_t highlightCurves = 1, highlightSurfaceMeshes = 2, highlightVolumeMeshes = 3, highlightElements = 4,
    highlightNodes = 5,
    highlightSurfacePrimitives = 7, highlightRegions = 8, highlightLineElements = 11, highlightPlanarElements = 12,
    highlightSolidElements = 13;

// The pick state shared by every picker: what a pick selects and highlights, the pick
// radius and running best distance of the selection picks, the pixel distance within
// which a segment can still be picked by the drawing commands (lowered by a picking walk
// to the winner's), the last pointer position in window pixels, the depth of the model
// point found by the last walk and the pointer's model position that snapping shows.
struct PickState {
    int16_t pickKind;             // element family of the element picks: 1 line, 2 planar, 3 solid
    int16_t highlightKind;        // which selection the highlight shows
    int32_t pickLimit;
    int32_t pointer[2];
    double pickedDepth;
    double pointerModelPosition[3];
    int16_t pickTolerance;        // pick radius in pixels, 5 by default
    int32_t bestPickDistance;     // running smallest pixel distance of one pick
    PixelPoint lastCursorPoint;   // where the last pick measured
    PixelPoint clickPoint;        // where a curve, surface or volume click picked; (-10000, -10000) none
    double pickedNodeDepth;
    double pickedCurveDepth;
    // A window drawn from the selection, redrawn before the curve or element highlight.
    void (*selectionFollower)();
};
extern PickState pickState;
// The pick radius before the preferences are read (their default search range).
constexpr int16_t defaultPickTolerance = 5;
constexpr int32_t noPointCoordinate = -10000;

// Redraws the highlight of the current selection kind.
void redrawSelectionHighlight();
// Inside an OpenGL frame of the hidden-line pictures: the selected curves, surfaces, volumes
// and elements are drawn into the picture, hidden where faces cover them. The picture then
// holds that highlight kind (0 none), and the window-drawn highlight leaves it alone until
// the selection changes, which asks for a full redraw instead.
void drawSelectionHighlightIntoGlFrame();
extern int16_t highlightKindInViewImage;
// In the surface and region pick tools, redraws the picked marks.
void redrawSurfacePickMarks();
