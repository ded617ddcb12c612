// Interfaces and cut-offs on the surface meshes between solid volume meshes. The surface
// is copied onto duplicated nodes, the volume on one side (with the volumes joined to it
// there) moves onto the copy, and an interface volume of zero-thickness elements joins
// the copy (its face 0) to the surface (its face 1). Deleting the set joins the
// duplicates back to the nodes they came from.
#pragma once

struct PropertySet;
struct VolumeMesh;

// The current set (a volume interface or a cut-off set) to the selected surface meshes;
// false, with the notice, when the selection is refused or nothing was made.
bool createVolumeInterfaces();

// The current set (a surface interface set) to the selected shell surfaces between solid
// volume meshes: one interface volume on each side of a shell between two shown volumes,
// one on the shown side otherwise. False, with the notice, when refused.
bool createSurfaceInterfaces();

// Before an ordinary set goes to the selected surfaces: a picked copy face of a shell's
// interface stands for the shell it was copied from.
void redirectInterfaceFaceSelection();

// The interface volume goes and the volumes it split use the surface's nodes again.
void dissolveInterfaceVolume(VolumeMesh* volume);

// Every interface volume whose elements carry the set is dissolved (in a staged model one
// that carries another set in some stage stays, its stages letting go of this one);
// true when one was.
bool deleteInterfaceVolumesOfProperty(const PropertySet* set);
