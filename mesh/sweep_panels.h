// The "Revolve Surf", "Twist Surf", "Revolve Vol" and "Twist Vol" panels of the Mesh menu.
#pragma once

#include <cstdint>

// Opens the panel of meshRevolvedSurface, meshTwistedSurface, meshRevolvedVolume or
// meshTwistedVolume.
void openSweepPanel(int16_t code);
