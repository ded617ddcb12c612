// Automatic 2-D meshing and mesh tools.
#pragma once

#include <cstdint>

void resetMappedRegions();
