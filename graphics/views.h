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
