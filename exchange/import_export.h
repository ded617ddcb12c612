// Import and export of meshes and drawings.
#pragma once

#include <cstdint>

void initDxfReader();
