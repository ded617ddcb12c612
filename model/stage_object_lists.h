// The curve, surface-mesh and volume-mesh lists of the construction stages: Include and
// Exclude of the selected objects with the refusals that keep the object hierarchy
// whole, and the upkeep when commands create or delete objects. Removed entries are
// parked right behind each live part and appended ones follow it, so the saved counts
// let one swap undo the last change and a second one redo it.
#pragma once

#include <cstdint>

struct Stage;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;
struct Element;

// Include and Exclude for the highlight kind (1 curves, 2 surface meshes, 3 volume
// meshes); with the follow-up flag the views and the stage window are refreshed and the
// change becomes undoable.
void includeSelectedObjects(Stage* stage, bool followUp);
void excludeSelectedObjects(Stage* stage, bool followUp);
// The per-kind steps; they return how many entries were appended or parked.
int32_t includeSelectedCurves(Stage* stage, bool deselect);
int32_t includeSelectedSurfaceMeshes(Stage* stage, bool deselect);
int32_t includeSelectedVolumeMeshes(Stage* stage, bool deselect);
int32_t excludeSelectedCurves(Stage* stage, bool deselect);
int32_t excludeSelectedSurfaceMeshes(Stage* stage, bool deselect);
int32_t excludeSelectedVolumeMeshes(Stage* stage, bool deselect);

// Sets or clears the follows-parent flag of the selected objects of the highlight kind:
// curves, surface meshes, or the surface meshes of the selected volume meshes. Returns how
// many flags changed; a change marks the model modified.
int32_t setFollowsParentOfSelection(bool follows);
// The model file keeps the objects whose flag is cleared: curve and surface-mesh table
// positions. A file without them leaves every flag set.
bool writeUnhookedObjectsSection();
bool readUnhookedObjectsSection();
bool anyObjectUnhooked();

// A volume's face `old` replaced by `copy`: every stage one of whose volumes lists the
// copy holds it, and the stages none of whose volumes lists `old` any more let it go.
void replaceStageVolumeFace(SurfaceMesh* old, SurfaceMesh* copy);
void includeSurfaceMeshesOfStageVolumes(Stage* stage);
// A mesh split off another: every stage that holds the old one holds the new one too,
// then the stage's surface and curve lists are completed from its volumes and surfaces.
void addSplitVolumeMeshToStages(const VolumeMesh* old, VolumeMesh* added);
void addSplitSurfaceMeshToStages(const SurfaceMesh* old, SurfaceMesh* added);
void includeCurvesOfStageSurfaceMeshes(Stage* stage);
// Park the stage's surface meshes (curves) that bound some volume (surface) mesh but none
// of the stage's, when their follows-parent flag is set.
void dropOrphanSurfaceMeshesFromStage(Stage* stage);
void dropOrphanCurvesFromStage(Stage* stage);

// Every element of the stage's volume meshes, surface meshes and curves (each curve with
// its chained segments), in that order; a mesh or curve in several lists is visited each time.
void forEachStageElement(const Stage* stage, void (*visit)(Element* element, void* context), void* context);

bool stageHoldsCurve(const Stage* stage, const Curve* curve);
bool stageHoldsSurfaceMesh(const Stage* stage, const SurfaceMesh* surface);
bool stageHoldsVolumeMesh(const Stage* stage, const VolumeMesh* volume);

// Every stage: saved counts = live counts.
void saveStageListCounts();
// Every stage: exchanges the live and saved counts of its lists (undo, and redo).
void swapStageListBackups();
// The objects from firstNew to the end of their table join the stages: with the stage
// window open the current stage only (curves and surface meshes), otherwise every stage.
void addNewCurvesToStages(int32_t firstNew);
void addNewSurfaceMeshesToStages(int32_t firstNew);
void addNewVolumeMeshesToStages(int32_t firstNew);
// Entries of objects that are no longer live are parked behind each stage's live part.
void purgeDeletedCurvesFromStages();
void purgeDeletedSurfaceMeshesFromStages();
void purgeDeletedVolumeMeshesFromStages();
// Every stage: entries of `from` name `to` instead, or go where that part of the list
// (live or behind it) already names `to`; nothing is left pointing at `from`.
void replaceSurfaceMeshInStages(const SurfaceMesh* from, SurfaceMesh* to);
// Each stage's curve list becomes its own curves, the linked partners of its surface
// meshes' curves and the curves whose line elements have a property in that stage.
void rebuildStageCurveLists();

void ensureStageCurveCapacity(Stage* stage, int32_t needed);
void ensureStageSurfaceMeshCapacity(Stage* stage, int32_t needed);
void ensureStageVolumeMeshCapacity(Stage* stage, int32_t needed);
