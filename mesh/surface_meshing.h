// Surface and volume meshes as model objects: creation, the parking of deleted records
// behind the live counts (so that Undo can bring them back) and their purge, the Delete
// commands with their refusals, the undo of a generation or deletion, the duplicate-face
// merge; and the commit that moves the meshers' work lists into a new surface or volume.
#pragma once

#include <cstdint>

struct SurfaceMesh;
struct VolumeMesh;
struct Element;

// Live counts when the running generation began: what lies at or above them is its own.
extern int32_t firstNewSurfaceIndex, firstNewVolumeIndex;

void clearSurfaceMeshSlots();
void clearVolumeMeshSlots();

// Creation. Arrays of count 0 stay null.
SurfaceMesh* createSurfaceMesh(int32_t boundaryCurveCount, int32_t elementCount, int32_t nodeCount,
                               int32_t edgeCount, int32_t facetPointCount);
// A new record at the live count, bounded by the picked curves in pick order; it becomes
// the current surface of the work lists.
SurfaceMesh* startSurfaceMeshForPickedCurves();
// The picked curves all of whose nodes lie on the surface's elements become its boundary.
void assignBoundaryCurvesFromPicked(SurfaceMesh* surface);
void initSurfaceMeshFlags(SurfaceMesh* surface, uint8_t standalone);
void initVolumeMeshFlags(VolumeMesh* volume);

// Destruction: the record with its elements and everything that refers to it (load
// sets, boundary sets, water tables). Shared edge records stay with their other holders.
void destroySurfaceMesh(SurfaceMesh* surface);
void destroyVolumeMesh(VolumeMesh* volume);
// Destroy at once and close the gap; negative indices are ignored.
void deleteSurfaceMeshAt(int32_t index);
void deleteVolumeMeshAt(int32_t index);
// Only the record: the curves, nodes and points it leaves unused stay.
void dropSurfaceMeshAt(int32_t index);

// Parking: the record moves just behind the live range, restorable by Undo.
void parkSurfaceMeshAt(int32_t index);
void parkVolumeMeshAt(int32_t index);
void restoreParkedSurfaceMeshes();
void restoreParkedVolumeMeshes();
void forgetParkedSurfaceMeshes();
void forgetParkedVolumeMeshes();

// inVolume := 1 exactly on the surfaces some live volume lists.
void markSurfacesInVolumes();
void markWaterTableSurfaces();
// Face surfaces (not standalone) that no live volume lists.
void destroyOrphanFaceSurfaces();
void parkOrphanFaceSurfaces();
// Meshes without elements, left by a failed generation.
void removeEmptySurfaceMeshes();
void removeEmptyVolumeMeshes();

// The Delete commands on the selected meshes; true when anything was deleted.
bool deleteSurfaceMeshesCommand();
bool deleteSelectedSurfaceMeshes();
// An interface volume cannot stand without the volumes it joins: it is selected with its
// host or either neighbour, to go with them (Undo of a Delete brings it back with them).
void selectInterfaceVolumesOfSelected();
bool deleteVolumeMeshesCommand();
bool deleteSelectedVolumeMeshes();
// Undo of the last generation or deletion.
void undoSurfaceGeneration();
// Redo of a generation Undo took back: the volume meshes, surface meshes and curves it
// parked, which stand right behind the live ones, are live again.
void redoMeshGeneration(int32_t volumes, int32_t surfaces, int32_t curves);
void undoVolumeGeneration();
void undoSurfaceDeletion();
void undoVolumeDeletion();
// Destroys what the last surface generation made (its surfaces and the curves it added),
// keeping the curves it was given, for a second try at once.
void removeLastSurfaceGeneration();

// Queries.
bool surfacesHaveSameNodes(SurfaceMesh* a, SurfaceMesh* b);
bool isDuplicateSurfaceMesh(SurfaceMesh* a, SurfaceMesh* b);
bool isSameOrDuplicateSurfaceMesh(SurfaceMesh* a, SurfaceMesh* b);
// After a volume generation: a new face surface with the nodes of an earlier surface is
// replaced by that surface in the new volumes, load sets and boundary sets.
void mergeDuplicateNewSurfaceMeshes();
void removeDuplicateVolumeNodes(VolumeMesh* volume);

// Work lists and commit.
// The mapped meshers set the counts of the work lists and elementNodeCount first; in a
// surface model a surface record is started and every element, edge and facet point made.
void startMappedSurfaceWorkLists();
Element* createGeneratedSurfaceElement(int32_t nodeCount);
// A new volume at the live count with boundingSurfaceCount surface slots, volumeNodeCount
// node slots and generatedElementCount solid elements of elementNodeCount nodes.
void startNewVolumeMesh();
// True after a commit; false in a line-element model, where no surface object is made.
bool commitGeneratedSurfaceMesh(uint8_t standalone);
bool commitGeneratedVolumeMesh();
// Drops whatever a failed generation left in the work lists (records the lists own).
void discardMeshWorkLists();
