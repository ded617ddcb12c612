// The FLAC3D grid export: the volume meshes' grid points, zones (tetrahedra, prisms and
// hexahedra, quadratic ones by their corners) and one zone group per volume mesh.
#pragma once

#include <string>

// True when this installation offers the FLAC3D grid export.
bool isFlac3dExportAvailable();
// The grid text of the model's volume meshes (the selected ones only when asked); empty
// when no volume mesh is taken.
std::string writeFlac3dGrid(bool selectedOnly);
// Writes the grid to the path through a file renamed into place; false with a notice when
// no volume mesh is taken or the file cannot be written.
bool exportFlac3dGridTo(const char* path, bool selectedOnly);
// The menu command: asks for the file name, then writes.
bool exportFlac3dGrid();
