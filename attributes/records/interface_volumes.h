// Interface volume meshes: a surface interface volume lies on a host volume mesh, a
// two-sided interface volume between two neighbour volume meshes.
#pragma once

#include <cstdint>

struct VolumeMesh;

bool isSurfaceInterfaceVolume(const VolumeMesh* volume);
bool isTwoSidedInterfaceVolume(const VolumeMesh* volume);
// The other volume mesh that shares a surface mesh with the interface, or null.
VolumeMesh* findInterfaceHostVolume(const VolumeMesh* volume);
// True when two other volume meshes share its surface meshes; they go into the pair.
bool findInterfaceNeighbourVolumes(const VolumeMesh* volume, VolumeMesh* pair[2]);

// Each interface volume's elements turn their faces so that the normal of the first face
// points away from the solid element that holds that face; returns how many volumes
// were turned. A second run turns none.
int32_t orientInterfaceVolumes();
