// Views, navigation and selection. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/views.h"

PickState pickState = {};

void initBrokenMeshSettings() {}
void resetView() {}
void resetWorkingPlane() {}
void resetViewDisplayFlags() {}
void resetPerspectiveItem() {}
void resetCameraView() {}
void switchStereoOff() {}
void resetViewBox() {}
void resetPixelShading() {}
void setShadedRendering(bool on) {
    (void)on;
}
void makeRotationFromAngles() {}
void updateScaledViewMatrix() {}
void zoomViewByWheel(int16_t distance) {
    (void)distance;
}
