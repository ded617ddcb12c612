// Surface mesh generation.
#pragma once

#include <cstdint>

void clearSurfaceMeshSlots();
void clearVolumeMeshSlots();
