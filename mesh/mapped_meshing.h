// Mapped and swept meshing and the mesh command panels.
#pragma once

#include <cstdint>

void resetMeshPanels();
