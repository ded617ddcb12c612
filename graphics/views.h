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

// What a pick selects: pick kind (a model class), and the highlight kind.
struct PickState {
    int16_t pickKind;
    int16_t highlightKind;
};
extern PickState pickState;

// Redraws the highlight of the current selection kind.
void redrawSelectionHighlight();
// In the surface and region pick tools, redraws the picked marks.
void redrawSurfacePickMarks();
