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

// The current interface set to the interface volumes picked with the volume tool: each
// stands for its two faces, so it takes the set again or is refused as those faces are.
bool assignInterfaceSetToSelectedVolumes();

// Before an ordinary set goes to the selected surfaces: a picked copy face of a shell's
// interface stands for the shell it was copied from.
void redirectInterfaceFaceSelection();

// The interface volume goes and the volumes it split use the surface's nodes again.
void dissolveInterfaceVolume(VolumeMesh* volume);

// After interface volumes were dissolved: the stage lists let go of the freed records.
void purgeDissolvedInterfacesFromStages();

// Every interface volume whose elements carry the set is dissolved (in a staged model one
// that carries another set in some stage stays, its stages letting go of this one);
// true when one was.
bool deleteInterfaceVolumesOfProperty(const PropertySet* set);

// Called as selected volume meshes are deleted: an interface volume among them no longer
// keeps apart the live volumes on its copy face, so they take the surface's nodes, curves
// and the surface itself again; the copy's curves are parked with it. What they held
// before is kept for the deletion's Undo.
void joinInterfacesOfSelectedVolumes();
// Undo of that deletion, once the parked records are back: the live volumes return to
// the copy face exactly as they were.
void restoreInterfacesJoinedOnDelete();
