// Scene rendering set-up. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/scene_rendering.h"

void initRenderFaceList() {}
void setPixelOrthoProjection() {}
