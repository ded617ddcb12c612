// Views, navigation and selection.
#pragma once

#include <cstdint>

void initBrokenMeshSettings();
void resetView();
void resetWorkingPlane();
void resetViewDisplayFlags();
void resetPerspectiveItem();
void resetCameraView();
void switchStereoOff();
void resetViewBox();
void resetPixelShading();
void setShadedRendering(bool on);
void makeRotationFromAngles();
void updateScaledViewMatrix();
void zoomViewByWheel(int16_t distance);

// What a pick selects: pick kind, and the highlight kind (1 curves, 2 surface meshes,
// 3 volume meshes, 7 surface primitives, 11 line, 12 planar, 13 solid elements).
struct PickState {
    int16_t pickKind;
    int16_t highlightKind;
};
extern PickState pickState;
