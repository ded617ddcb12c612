// Mesh editing, intersection and carving.
#pragma once

#include <cstdint>

void initMeshReshaping();
void initMeshCarving();
void resetMeshOperation();
