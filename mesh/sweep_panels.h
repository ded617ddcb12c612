// The "Revolve Surf" and "Twist Surf" panels of the Mesh menu.
#pragma once

#include <cstdint>

// Opens the panel of meshRevolvedSurface or meshTwistedSurface.
void openSweepSurfacePanel(int16_t code);
