// Views, navigation and selection.
#pragma once

#include <cstdint>

void initBrokenMeshSettings();
void resetWorkingPlane();
void resetViewDisplayFlags();
void resetCameraView();
void resetViewBox();
void resetPixelShading();
void setShadedRendering(bool on);
void zoomViewByWheel(int16_t distance);

// What a pick highlights.
constexpr int16_t highlightCurves = 1, highlightSurfaceMeshes = 2, highlightVolumeMeshes = 3,
    highlightSurfacePrimitives = 7, highlightLineElements = 11, highlightPlanarElements = 12,
    highlightSolidElements = 13;

// What a pick selects: pick kind (a model class), and the highlight kind; the pixel
// distance within which a segment can still be picked (lowered by a picking walk to the
// winner's), the last pointer position in window pixels, the depth of the model point
// found by the last walk and the pointer's model position that snapping shows.
struct PickState {
    int16_t pickKind;
    int16_t highlightKind;
    int32_t pickLimit;
    int32_t pointer[2];
    double pickedDepth;
    double pointerModelPosition[3];
};
extern PickState pickState;

// Redraws the highlight of the current selection kind.
void redrawSelectionHighlight();
// In the surface and region pick tools, redraws the picked marks.
void redrawSurfacePickMarks();
