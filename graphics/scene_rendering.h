// Scene rendering set-up.
#pragma once

#include <cstdint>

void initRenderFaceList();
void setPixelOrthoProjection();
