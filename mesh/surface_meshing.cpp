// Surface and volume meshes as model objects, and the commit of generated meshes.
// LEAST: the interface-element releases of the deletions and the intersection's cut lists are not
// built; the facet points of the automatic meshers are not collected again after the commit.
#include "mesh/surface_meshing.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/curve_interfaces.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/interface_volumes.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/property_window.h"
#include "attributes/records/slip_bar_generation.h"
#include "attributes/records/volume_interfaces.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/usage_marks.h"
#include "model/analysis_kind.h"
#include "model/analysis_settings_change.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "model/work_lists.h"
#include "analysis/options/results_discard.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "model/solid_node_senses.h"
#include "session/view_requests.h"
#include "shell/view_menu.h"

#include <vector>

// Keeps surface and volume meshes in tables whose live records run up to a count, with parked
// records directly behind it: a deletion by command parks records, and undo raises the count over
// them again. Generation goes through meshWorkLists: a start function appends a record and
// allocates the lists, and a commit hands the filled lists over to that record. The two indices
// here mark where the latest generation's records begin; undo, removal and the merging of
// duplicates work from there upward. The meshMark of nodes is shared scratch space, so functions
// here set it before they read it.
int32_t firstNewSurfaceIndex = 0, firstNewVolumeIndex = 0;

void clearSurfaceMeshSlots() {
    freeMeshWorkLists();
    // At 0 the whole table counts as newly generated, so a generation has to set this index before
    // undoSurfaceGeneration or removeLastSurfaceGeneration may run.
    firstNewSurfaceIndex = 0;
}
void clearVolumeMeshSlots() {
    manageGeneratedElementList(-1);
    firstNewVolumeIndex = 0;
}

namespace {

// Returns the slot by reference, so that forgetParkedSurfaceMeshes can write null through it. It
// does no range check.
SurfaceMesh*& surfaceSlot(int32_t i) { return modelTables.surfaceMeshTable[i]; }
VolumeMesh*& volumeSlot(int32_t i) { return modelTables.volumeMeshTable[i]; }

// Moves the record at index to the last live slot and lowers the count.
template <typename T>
void parkAt(T** table, int32_t& count, int32_t index) {
    // The range covers live records alone, so a record that is already parked cannot be parked
    // again.
    if (index < 0 || index >= count) return;
    T* record = table[index];
    // With A B C D live and index 1, the table becomes A C D with B parked in slot 3 and a count
    // of 3. Parking index 0 next gives C D with A B parked behind. The slots stay filled without a
    // gap, which restoreParked needs because it stops at the first null.
    for (int32_t k = index; k < count - 1; k++) table[k] = table[k + 1];
    table[--count] = record;
}

// Raises the count over the parked run.
template <typename T>
void restoreParked(T** table, int32_t& count, int32_t capacity) {
    while (count < capacity && table[count]) count++;
}

// Closes the gap of a destroyed record.
template <typename T>
void closeGap(T** table, int32_t& count, int32_t index) {
    for (int32_t k = index; k < count - 1; k++) table[k] = table[k + 1];
    // The record itself is not freed here; the caller must have taken its pointer beforehand. The
    // null in the vacated slot also ends the run that restoreParked would follow.
    table[--count] = nullptr;
}

void redrawModel() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true); }

bool volumeListsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    for (int32_t k = 0; k < volume->surfaceCount; k++)
        if (volume->surfaces[k] == surface) return true;
    return false;
}

// Prepares fresh elements for the model: the three field sets are cleared in any case, and the
// property set becomes the current one or null, depending on the kind of mesh. A two-dimensional
// mesh counts as plane in a plane model and as surface otherwise. Null entries in the list are
// skipped.
void assignGeneratedElements(Element** elements, int32_t count, int32_t dimension) {
    int16_t kind = dimension == 3 ? modelVolume : analysisSettings.modelClass == modelPlane ? modelPlane : modelSurface;
    bool assign = shouldAssignCurrentSetToGeneratedMesh(kind);
    for (int32_t i = 0; i < count; i++) {
        Element* e = elements[i];
        if (!e) continue;
        e->fieldSetA = nullptr;
        e->fieldSetB = nullptr;
        e->fieldSetC = nullptr;
        if (assign) assignCurrentPropertySet(e);
        else e->propertySet = nullptr;
    }
}

// Makes load and boundary sets that name one surface name the other. A load set listing only the
// old surface has its entry overwritten in place, so its object count stays; one listing both
// loses the old entry instead. It has to run before the old surface is freed, or the sets would
// keep a dangling pointer.
void rebindSurfaceLoadsAndBoundaries(SurfaceMesh* from, SurfaceMesh* to) {
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != loadObjectSurfaces) continue;
        bool named = false;
        for (int32_t k = 0; k < set->objectCount && !named; k++) named = set->objects[k] == to;
        // A set naming both would load the face twice.
        if (named) removeLoadSetTarget(set, from);
        else
            for (int32_t k = 0; k < set->objectCount; k++)
                if (set->objects[k] == from) set->objects[k] = to;
    }
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; b++) {
        BoundarySet* set = attributeSetTables.boundarySetTable[b];
        if (set && set->tangentSurface == from) set->tangentSurface = to;
    }
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------

SurfaceMesh* createSurfaceMesh(int32_t boundaryCurveCount, int32_t elementCount, int32_t nodeCount,
                               int32_t edgeCount, int32_t facetPointCount) {
    // The counts are set to the requested sizes at once, so the caller must fill the arrays before
    // anything walks them. The curve count is stored in 16 bits, which limits it to 32767.
    SurfaceMesh* s = createSurfaceMeshRecord();
    s->curveCount = (int16_t)boundaryCurveCount;
    s->elementCount = elementCount;
    s->nodeCount = nodeCount;
    s->edgeCount = edgeCount;
    s->facetPointCount = facetPointCount;
    s->curves = allocateArray<Curve*>(boundaryCurveCount);
    s->elements = allocateArray<Element*>(elementCount);
    s->nodes = allocateArray<Node*>(nodeCount);
    s->edges = allocateArray<SurfaceEdge*>(edgeCount);
    s->facetPoints = allocateArray<SeedPoint*>(facetPointCount);
    s->isStandalone = 1;
    return s;
}

SurfaceMesh* startSurfaceMeshForPickedCurves() {
    int32_t index = modelTables.surfaceMeshCount;
    // A parked record in the slot is a deletion that can no longer be undone.
    purgeDiscardedSurfaceMeshes();
    // Just the boundary curves are known yet. The other arrays start with zero entries and are
    // replaced by the work lists in commitGeneratedSurfaceMesh.
    SurfaceMesh* s = createSurfaceMesh(selectionState.pickedCurveCount, 0, 0, 0, 0);
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++) s->curves[i] = selectionState.pickedCurveList[i];
    appendSurfaceMesh(s);
    s->index = (int16_t)index;
    // The commit finds its target through this index, so no surface below it may be removed from
    // the table or parked until then.
    meshWorkLists.currentSurfaceIndex = index;
    return s;
}

// Takes as boundary those picked curves whose nodes all lie on the surface, through the whole
// chain of next pieces. If the surface has nodes 5 and 6 but a later piece of the chain also uses
// 7, the curve is left out.
void assignBoundaryCurvesFromPicked(SurfaceMesh* surface) {
    for (int32_t i = 0; i < surface->elementCount; i++)
        for (int32_t k = 0; k < surface->elements[i]->nodeCount; k++) surface->elements[i]->nodes[k]->meshMark = 0;
    // Curve nodes off the surface need clearing as well, since a leftover mark of 1 would pass
    // them as surface nodes. Both clearing passes must come before the marking, because surface
    // and curves share nodes.
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++)
        for (const Curve* c = selectionState.pickedCurveList[i]; c; c = c->next)
            for (int32_t k = 0; k < c->nodeCount; k++) c->nodes[k]->meshMark = 0;
    for (int32_t i = 0; i < surface->elementCount; i++)
        for (int32_t k = 0; k < surface->elements[i]->nodeCount; k++) surface->elements[i]->nodes[k]->meshMark = 1;
    std::vector<Curve*> bounding;
    for (int32_t i = 0; i < selectionState.pickedCurveCount; i++) {
        bool on = true;
        for (const Curve* c = selectionState.pickedCurveList[i]; c && on; c = c->next)
            for (int32_t k = 0; k < c->nodeCount && on; k++) on = c->nodes[k]->meshMark == 1;
        if (on) bounding.push_back(selectionState.pickedCurveList[i]);
    }
    for (int32_t i = 0; i < surface->elementCount; i++)
        for (int32_t k = 0; k < surface->elements[i]->nodeCount; k++) surface->elements[i]->nodes[k]->meshMark = 0;
    surface->curves = static_cast<Curve**>(releaseBlock(surface->curves));
    surface->curveCount = (int16_t)bounding.size();
    surface->curves = allocateArray<Curve*>(surface->curveCount);
    for (size_t i = 0; i < bounding.size(); i++) surface->curves[i] = bounding[i];
}

void initSurfaceMeshFlags(SurfaceMesh* surface, uint8_t standalone) {
    // A surface stored with 0 here is removed by destroyOrphanFaceSurfaces and
    // parkOrphanFaceSurfaces once it belongs to no volume; a standalone one is spared.
    surface->isStandalone = standalone;
    surface->visible = surface->shown = 1;
    surface->selected = 0;
}

void initVolumeMeshFlags(VolumeMesh* volume) {
    volume->visible = volume->shown = 1;
    volume->selected = 0;
}

// ---- Destruction -------------------------------------------------------------------

void destroySurfaceMesh(SurfaceMesh* surface) { destroySurfaceMeshWithLinks(surface); }
void destroyVolumeMesh(VolumeMesh* volume) { destroyVolumeMeshWithLinks(volume); }

// Removes a surface for good, together with what it leaves unused. Its slot is closed before the
// record is destroyed, so that no later pass over the table meets the freed pointer. Curves go
// before nodes and nodes before points, since each of these may be held by the one before.
void deleteSurfaceMeshAt(int32_t index) {
    if (index < 0 || index >= modelTables.surfaceMeshCount) return;
    SurfaceMesh* surface = surfaceSlot(index);
    closeGap(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, index);
    destroySurfaceMesh(surface);
    destroyUnusedCurves();
    compactNodeTable();
    purgeUnusedPoints();
}

// Leaves curves, nodes and points in their tables even when nothing else uses them, so the caller
// has to clean up afterwards if they must go.
void dropSurfaceMeshAt(int32_t index) {
    if (index < 0 || index >= modelTables.surfaceMeshCount) return;
    SurfaceMesh* surface = surfaceSlot(index);
    closeGap(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, index);
    destroySurfaceMesh(surface);
}

void deleteVolumeMeshAt(int32_t index) {
    if (index < 0 || index >= modelTables.volumeMeshCount) return;
    VolumeMesh* volume = volumeSlot(index);
    closeGap(modelTables.volumeMeshTable, modelTables.volumeMeshCount, index);
    destroyVolumeMesh(volume);
    // The volume must be gone by now, otherwise its faces would still be marked as belonging to a
    // volume and would stay.
    destroyOrphanFaceSurfaces();
    compactNodeTable();
    purgeUnusedPoints();
}

// ---- Parking -----------------------------------------------------------------------

void parkSurfaceMeshAt(int32_t index) {
    parkAt(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, index);
}
void parkVolumeMeshAt(int32_t index) { parkAt(modelTables.volumeMeshTable, modelTables.volumeMeshCount, index); }

void restoreParkedSurfaceMeshes() {
    // This brings back whatever is parked, not just the latest deletion: with a count of 2 and
    // records in slots 2 and 3, the count becomes 4. That is why the delete commands purge older
    // parked records first.
    restoreParked(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, modelTables.surfaceMeshCapacity);
    restoreParkedCurves();
}

void restoreParkedVolumeMeshes() {
    restoreParked(modelTables.volumeMeshTable, modelTables.volumeMeshCount, modelTables.volumeMeshCapacity);
    // Deleting a volume parks its orphaned faces too, so they have to return with it for its
    // surface list to point at live meshes.
    restoreParkedSurfaceMeshes();
}

// Clears the slots without freeing the records, so whoever calls this must hold them elsewhere or
// they are lost. It stops at the first null slot.
void forgetParkedSurfaceMeshes() {
    for (int32_t i = modelTables.surfaceMeshCount; i < modelTables.surfaceMeshCapacity && surfaceSlot(i); i++)
        surfaceSlot(i) = nullptr;
}

void forgetParkedVolumeMeshes() {
    for (int32_t i = modelTables.volumeMeshCount; i < modelTables.volumeMeshCapacity && volumeSlot(i); i++)
        volumeSlot(i) = nullptr;
}

void markSurfacesInVolumes() { markSurfaceMeshesInVolumes(); }

// The flags are rebuilt from the water table's list instead of being kept up to date, so this must
// run before isWaterTable is relied on.
void markWaterTableSurfaces() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; s++) surfaceSlot(s)->isWaterTable = 0;
    for (int16_t i = 0; i < waterTableObjects.surfaceCount; i++)
        if (waterTableObjects.surfaces[i]) waterTableObjects.surfaces[i]->isWaterTable = 1;
}

void destroyOrphanFaceSurfaces() {
    markSurfacesInVolumes();
    // Going from the top down, closing a gap shifts only surfaces that were already visited, so
    // none is skipped.
    for (int32_t s = modelTables.surfaceMeshCount - 1; s >= 0; s--) {
        SurfaceMesh* surface = surfaceSlot(s);
        if (surface->isStandalone || surface->inVolume) continue;
        closeGap(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, s);
        destroySurfaceMesh(surface);
    }
}

void parkOrphanFaceSurfaces() {
    markSurfacesInVolumes();
    // Parking from the top down keeps the parked records in their old order as well: from A B C D,
    // parking D and then B leaves A C live with B D behind.
    for (int32_t s = modelTables.surfaceMeshCount - 1; s >= 0; s--) {
        SurfaceMesh* surface = surfaceSlot(s);
        if (!surface->isStandalone && !surface->inVolume) parkSurfaceMeshAt(s);
    }
}

void removeEmptySurfaceMeshes() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = volumeSlot(v);
        int32_t kept = 0;
        // Volumes drop their empty faces before the surfaces are destroyed below, or their lists
        // would keep freed pointers. The kept entries move forward in the same array, so their
        // order stays.
        for (int32_t k = 0; k < volume->surfaceCount; k++)
            if (volume->surfaces[k] && volume->surfaces[k]->elementCount > 0) volume->surfaces[kept++] = volume->surfaces[k];
        volume->surfaceCount = (int16_t)kept;
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount;) {
        SurfaceMesh* surface = surfaceSlot(s);
        if (surface->elementCount > 0) {
            s++;
            continue;
        }
        // The next surface slides into this slot, so s is not advanced after a removal.
        closeGap(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, s);
        destroySurfaceMesh(surface);
    }
}

void removeEmptyVolumeMeshes() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount;) {
        VolumeMesh* volume = volumeSlot(v);
        if (volume->elementCount > 0) {
            v++;
            continue;
        }
        closeGap(modelTables.volumeMeshTable, modelTables.volumeMeshCount, v);
        // The faces of a removed volume stay in the surface table; destroyOrphanFaceSurfaces is
        // the pass that takes them out.
        destroyVolumeMesh(volume);
    }
}

// ---- User commands -----------------------------------------------------------------

bool deleteSelectedSurfaceMeshes() {
    // The parking loop and the list of surfaces to go both rest on these two flags, so they are
    // brought up to date first.
    markSurfacesInVolumes();
    markWaterTableSurfaces();
    std::vector<SurfaceMesh*> going;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; s++) {
        SurfaceMesh* surface = surfaceSlot(s);
        if (surface->selected && !surface->inVolume && !surface->isWaterTable) going.push_back(surface);
    }
    if (!going.empty()) {
        // Interface elements and slip bars are released while the surfaces are still live. The
        // list uses the same conditions as the parking loop, so surfaces that are kept do not lose
        // theirs.
        releaseInterfaceElementsOnCurves(going.data(), static_cast<int32_t>(going.size()));
        releaseSlipBarsOnCurves(going.data(), static_cast<int32_t>(going.size()));
    }
    int32_t before = modelTables.surfaceMeshCount;
    bool keptInVolume = false, keptWaterTable = false;
    for (int32_t s = modelTables.surfaceMeshCount - 1; s >= 0; s--) {
        SurfaceMesh* surface = surfaceSlot(s);
        if (!surface->selected) continue;
        if (surface->inVolume || surface->isWaterTable) {
            // The reasons are collected over the whole loop, so that one notice covers all refused
            // surfaces. A single surface that is both a volume's face and a water table sets both.
            keptInVolume |= surface->inVolume != 0;
            keptWaterTable |= surface->isWaterTable != 0;
            continue;
        }
        // Deselected before parking, so that an undo brings the surface back unselected.
        surface->selected = 0;
        parkSurfaceMeshAt(s);
    }
    if (keptInVolume && keptWaterTable)
        reportNotice("Water table surface(s) and surface(s) in volume could not be deleted.");
    else if (keptInVolume)
        reportNotice("Surface(s) in volume could not be deleted.");
    else if (keptWaterTable)
        reportNotice("Water table surface(s) could not be deleted.");
    // An unchanged count means nothing was selected or everything selected was refused, so curves
    // and stage lists are left alone.
    if (modelTables.surfaceMeshCount == before) return false;
    parkUnusedCurves();
    purgeDeletedSurfaceMeshesFromStages();
    rebuildEmbeddedBarsOfChangedMeshes();
    return true;
}

bool deleteSurfaceMeshesCommand() {
    if (!confirmDiscardResults(1, "Deleting a surface mesh", 0)) return false;
    // Surfaces parked earlier are given up here, after the user has agreed, so that a cancelled
    // command still leaves the previous deletion open to undo.
    purgeDiscardedSurfaceMeshes();
    bool deleted = deleteSelectedSurfaceMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(false);
    return deleted;
}

bool deleteSelectedVolumeMeshes() {
    purgeDiscardedVolumeMeshes();
    // Surfaces and curves parked by an earlier command would come back with this deletion's Undo.
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    // The volumes an interface among them kept apart stand on one surface again.
    joinInterfacesOfSelectedVolumes();
    int32_t before = modelTables.volumeMeshCount;
    for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; v--)
        if (volumeSlot(v)->selected) {
            volumeSlot(v)->selected = 0;
            parkVolumeMeshAt(v);
        }
    if (modelTables.volumeMeshCount == before) return false;
    // Faces that no remaining volume lists go with it, parked beside it for Undo.
    parkOrphanFaceSurfaces();
    // This follows the parking of the faces, so the stage lists are purged when both volumes and
    // faces have left the live tables. undoVolumeDeletion swaps the lists back.
    purgeDeletedVolumeMeshesFromStages();
    rebuildEmbeddedBarsOfChangedMeshes();
    return true;
}

// Extends the selection to interface volumes that depend on a selected volume, so they are deleted
// along with it. A surface interface joins when its host is selected, and either kind joins when
// at least one of its neighbours is.
void selectInterfaceVolumesOfSelected() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = volumeSlot(v);
        if (volume->selected) continue;
        bool surfaceKind = isSurfaceInterfaceVolume(volume);
        if (!surfaceKind && !isTwoSidedInterfaceVolume(volume)) continue;
        VolumeMesh* host = surfaceKind ? findInterfaceHostVolume(volume) : nullptr;
        // Both start as null and are tested before use, so an interface with a neighbour on one
        // side alone is handled too.
        VolumeMesh* pair[2] = {nullptr, nullptr};
        bool joined = host && host->selected;
        if (!joined && findInterfaceNeighbourVolumes(volume, pair))
            joined = (pair[0] && pair[0]->selected) || (pair[1] && pair[1]->selected);
        if (joined) volume->selected = 1;
    }
}

bool deleteVolumeMeshesCommand() {
    if (!confirmDiscardResults(1, "Deleting a volume mesh", 0)) return false;
    // The selection grows after the confirmation, so that cancelling leaves it as the user made
    // it.
    selectInterfaceVolumesOfSelected();
    bool deleted = deleteSelectedVolumeMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(false);
    return deleted;
}

void undoSurfaceGeneration() {
    if (isLineElementModel()) {
        purgeDiscardedCurves();
        while (modelTables.curveCount > firstNewCurveIndex) parkCurveAt(modelTables.curveCount - 1);
    } else {
        purgeDiscardedSurfaceMeshes();
        // Lowering the count is enough to park a whole generation, because its records are the
        // last in the table. With a first new index of 3 and a count of 5, slots 3 and 4 become
        // the parked run. The purge before it ensures that older records do not mix with them.
        if (modelTables.surfaceMeshCount > firstNewSurfaceIndex) modelTables.surfaceMeshCount = firstNewSurfaceIndex;
        // Only curves the generation made go: the boundary the user drew stays for the next try.
        markCurvesInUse();
        for (int32_t c = modelTables.curveCount - 1; c >= firstNewCurveIndex && c >= 0; c--) {
            const Curve* curve = modelTables.curveTable[c];
            if (!curve->inUse && !curve->standalone) parkCurveAt(c);
        }
        purgeDeletedSurfaceMeshesFromStages();
    }
    rebuildEmbeddedBarsOfChangedMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(false);
}

// Takes back an undone generation by raising the counts over the records that the undo parked. The
// numbers must match what was parked, since the slots are not checked for null; negative numbers
// count as zero.
void redoMeshGeneration(int32_t volumes, int32_t surfaces, int32_t curves) {
    modelTables.volumeMeshCount += std::max(volumes, 0);
    modelTables.surfaceMeshCount += std::max(surfaces, 0);
    modelTables.curveCount += std::max(curves, 0);
    // A frame model's generation left the stage lists alone; the others parked its entries
    // there, and the copies of the lists hold them.
    if (volumes > 0 || !isLineElementModel()) swapStageListBackups();
    rebuildEmbeddedBarsOfChangedMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(false);
}

// Destroys the latest generation instead of parking it, so it cannot be brought back by redo.
// Surfaces go first, because the curves they use would otherwise still be marked as in use.
void removeLastSurfaceGeneration() {
    for (int32_t s = modelTables.surfaceMeshCount - 1; s >= firstNewSurfaceIndex && s >= 0; s--) {
        SurfaceMesh* surface = surfaceSlot(s);
        closeGap(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, s);
        destroySurfaceMesh(surface);
    }
    // Only curves the generation made go: the picked edges are meshed again at once.
    markCurvesInUse();
    for (int32_t c = modelTables.curveCount - 1; c >= firstNewCurveIndex && c >= 0; c--) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->inUse && !curve->standalone) destroyCurveInTable(curve);
    }
    // The commit put them in the stage lists, which must not keep them once destroyed.
    purgeDeletedSurfaceMeshesFromStages();
    purgeDeletedCurvesFromStages();
    compactNodeTable();
    purgeUnusedPoints();
}

void undoVolumeGeneration() {
    purgeDiscardedVolumeMeshes();
    if (modelTables.volumeMeshCount > firstNewVolumeIndex) modelTables.volumeMeshCount = firstNewVolumeIndex;
    // The count has already dropped, so the new volumes no longer stand among the live ones when
    // faces without a volume are looked for.
    parkOrphanFaceSurfaces();
    // The curves the generation made for its faces go with them.
    markCurvesInUse();
    for (int32_t c = modelTables.curveCount - 1; c >= firstNewCurveIndex && c >= 0; c--) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curve->inUse && !curve->standalone) parkCurveAt(c);
    }
    swapStageListBackups();
    rebuildEmbeddedBarsOfChangedMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(false);
}

void undoSurfaceDeletion() {
    if (isLineElementModel()) restoreParkedCurves();
    else restoreParkedSurfaceMeshes();
    swapStageListBackups();
    rebuildEmbeddedBarsOfChangedMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(true);
}

void undoVolumeDeletion() {
    restoreParkedVolumeMeshes();
    // The interfaces come back after the volumes they separate, the reverse of
    // deleteSelectedVolumeMeshes, which joined them before parking.
    restoreInterfacesJoinedOnDelete();
    swapStageListBackups();
    rebuildEmbeddedBarsOfChangedMeshes();
    redrawModel();
    suspendCursorAidsForLargeModels(true);
}

// ---- Queries -----------------------------------------------------------------------

bool surfacesHaveSameNodes(SurfaceMesh* a, SurfaceMesh* b) {
    // With equal counts, finding every node of b in a is enough, provided neither list repeats a
    // node. The order of nodes and the way elements divide them play no part, and two meshes
    // without nodes compare as equal.
    if (a->nodeCount != b->nodeCount) return false;
    for (int32_t i = 0; i < b->nodeCount; i++) b->nodes[i]->meshMark = 0;
    // This must follow the clearing of b, since shared nodes have to end up at 1. For a = {1, 2,
    // 3} and b = {2, 3, 4}, node 4 stays at 0 and the meshes differ.
    for (int32_t i = 0; i < a->nodeCount; i++) a->nodes[i]->meshMark = 1;
    bool same = true;
    for (int32_t i = 0; i < b->nodeCount && same; i++) same = b->nodes[i]->meshMark == 1;
    for (int32_t i = 0; i < a->nodeCount; i++) a->nodes[i]->meshMark = 0;
    return same;
}

bool isDuplicateSurfaceMesh(SurfaceMesh* a, SurfaceMesh* b) { return a != b && surfacesHaveSameNodes(a, b); }
bool isSameOrDuplicateSurfaceMesh(SurfaceMesh* a, SurfaceMesh* b) { return a == b || surfacesHaveSameNodes(a, b); }

// Replaces new faces of new volumes by an equal surface that stands earlier in the table, so that
// neighbouring volumes share one face. It works in two passes: the first finds the twins, the
// second redirects references and deletes.
void mergeDuplicateNewSurfaceMeshes() {
    bool anyInNewVolume = false;
    for (int32_t i = firstNewSurfaceIndex; i < modelTables.surfaceMeshCount; i++) {
        SurfaceMesh* s = surfaceSlot(i);
        s->twin = nullptr;
        bool inNewVolume = false;
        for (int32_t v = firstNewVolumeIndex; v < modelTables.volumeMeshCount && !inNewVolume; v++)
            inNewVolume = volumeListsSurface(volumeSlot(v), s);
        if (!inNewVolume) continue;
        anyInNewVolume = true;
        // Searching only below i finds old surfaces as well as earlier new ones. Surfaces that
        // have a twin themselves are passed over, so no chains form: if 5 and 6 both equal 2, both
        // get 2 as their twin.
        for (int32_t k = 0; k < i; k++)
            if (!surfaceSlot(k)->twin && isDuplicateSurfaceMesh(s, surfaceSlot(k))) {
                s->twin = surfaceSlot(k);
                break;
            }
    }
    if (!anyInNewVolume) return;
    // A twin always has the lower index, so working downward deletes a duplicate while its twin is
    // still alive and leaves the indices still to be visited unchanged.
    for (int32_t b = modelTables.surfaceMeshCount - 1; b >= firstNewSurfaceIndex; b--) {
        SurfaceMesh* s = surfaceSlot(b);
        if (!s->twin) continue;
        // Whatever names the duplicate is carried over to its twin before it is freed.
        rebindSurfaceLoadsAndBoundaries(s, s->twin);
        replaceSurfaceMeshInStages(s, s->twin);
        // New volumes must point at the twin before the deletion, or they would list a freed
        // surface.
        for (int32_t v = firstNewVolumeIndex; v < modelTables.volumeMeshCount; v++) {
            VolumeMesh* volume = volumeSlot(v);
            for (int32_t k = 0; k < volume->surfaceCount; k++)
                if (volume->surfaces[k] == s) volume->surfaces[k] = s->twin;
        }
        deleteSurfaceMeshAt(b);
    }
}

// Keeps the first occurrence of a node and its order: 4, 7, 4, 9 becomes 4, 7, 9. The marks are
// cleared up front, since leftovers would drop nodes, and cleared again at the end.
void removeDuplicateVolumeNodes(VolumeMesh* volume) {
    int32_t kept = 0;
    for (int32_t i = 0; i < volume->nodeCount; i++) volume->nodes[i]->meshMark = 0;
    for (int32_t i = 0; i < volume->nodeCount; i++) {
        Node* node = volume->nodes[i];
        if (node->meshMark) continue;
        node->meshMark = 1;
        volume->nodes[kept++] = node;
    }
    for (int32_t i = 0; i < kept; i++) volume->nodes[i]->meshMark = 0;
    if (kept != volume->nodeCount) {
        volume->nodeCount = kept;
        // An empty list is released and becomes null instead of being reallocated to zero entries.
        volume->nodes = kept ? reallocateArray(volume->nodes, kept) : static_cast<Node**>(releaseBlock(volume->nodes));
    }
}

// ---- Work lists and commit ---------------------------------------------------------

void startMappedSurfaceWorkLists() {
    MeshWorkLists& l = meshWorkLists;
    // The counts in the work lists must already hold the final sizes, since the arrays are
    // allocated to exactly those.
    l.surfaceNodeCapacity = l.surfaceNodeCount;
    l.surfaceNodes = allocateArray<Node*>(l.surfaceNodeCount);
    l.nodeTags = allocateArray<int32_t>(l.surfaceNodeCount);
    l.facetPoints = allocateArray<SeedPoint*>(l.facetPointCount);
    for (int32_t i = 0; i < l.facetPointCount; i++) l.facetPoints[i] = createPointRecord();
    // A line element model needs just nodes and facet points; no surface record is started, which
    // commitGeneratedSurfaceMesh allows for in its own early branch.
    if (isLineElementModel()) return;
    startSurfaceMeshForPickedCurves();
    l.surfaceElementCapacity = l.surfaceElementCount;
    l.surfaceElements = allocateArray<Element*>(l.surfaceElementCount);
    for (int32_t i = 0; i < l.surfaceElementCount; i++) {
        l.surfaceElements[i] = createElementRecord(l.elementNodeCount, 2);
        l.surfaceElements[i]->generationMark = 1;
    }
    l.edgeCapacity = l.edgeCount;
    l.edges = allocateArray<SurfaceEdge*>(l.edgeCount);
    for (int32_t i = 0; i < l.edgeCount; i++) l.edges[i] = createSurfaceEdgeRecord(nullptr, nullptr);
}

Element* createGeneratedSurfaceElement(int32_t nodeCount) {
    // Makes room in the mesher's list but does not enter the element there; that is left to the
    // caller.
    ensureMesherElementListCapacity();
    Element* e = createElementRecord(nodeCount, 2);
    e->generationMark = 1;
    return e;
}

void startNewVolumeMesh() {
    MeshWorkLists& l = meshWorkLists;
    // Parked volumes are purged before the append, since the new record takes the slot at the
    // count, where the parked run begins.
    purgeDiscardedVolumeMeshes();
    int32_t index = modelTables.volumeMeshCount;
    VolumeMesh* volume = createVolumeMeshRecord();
    appendVolumeMesh(volume);
    volume->index = (int16_t)index;
    l.currentVolumeIndex = index;
    volume->surfaceCount = l.boundingSurfaceCount;
    volume->surfaces = allocateArray<SurfaceMesh*>(l.boundingSurfaceCount);
    l.volumeNodes = allocateArray<Node*>(l.volumeNodeCount);
    // The count is kept aside while the list is reset and allocated anew, and set again at the
    // end, because commitGeneratedVolumeMesh takes the volume's element count from it.
    int32_t count = generatedElementCount;
    manageGeneratedElementList(0);
    manageGeneratedElementList(count);
    for (int32_t i = 0; i < count; i++) {
        generatedElementList[i] = createElementRecord(l.elementNodeCount, 3);
        generatedElementList[i]->generationMark = 1;
    }
    generatedElementCount = count;
}

bool commitGeneratedSurfaceMesh(uint8_t standalone) {
    MeshWorkLists& l = meshWorkLists;
    if (isLineElementModel()) {
        // The array is released but not the nodes it points to, whereas the facet points are freed
        // one by one. The false result says that no surface was made.
        l.surfaceNodes = static_cast<Node**>(releaseBlock(l.surfaceNodes));
        l.nodeTags = static_cast<int32_t*>(releaseBlock(l.nodeTags));
        l.surfaceNodeCount = l.surfaceNodeCapacity = 0;
        for (int32_t i = 0; i < l.facetPointCount; i++) freeBlock(l.facetPoints[i]);
        l.facetPoints = static_cast<SeedPoint**>(releaseBlock(l.facetPoints));
        l.facetPointCount = 0;
        return false;
    }
    // Each node once, at its first position.
    for (int32_t i = 0; i < l.surfaceNodeCount; i++) l.surfaceNodes[i]->meshMark = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < l.surfaceNodeCount; i++) {
        Node* node = l.surfaceNodes[i];
        if (node->meshMark) continue;
        node->meshMark = 1;
        l.surfaceNodes[kept++] = node;
    }
    for (int32_t i = 0; i < kept; i++) {
        l.surfaceNodes[i]->meshMark = 0;
        // Clears both work links, so that no pointers from the generation stay on nodes that now
        // belong to the model.
        l.surfaceNodes[i]->workLink = l.surfaceNodes[i]->workLink2 = nullptr;
    }
    l.surfaceNodeCount = kept;
    if (kept == 0) l.surfaceNodes = static_cast<Node**>(releaseBlock(l.surfaceNodes));
    else l.surfaceNodes = reallocateArray(l.surfaceNodes, kept);
    l.nodeTags = static_cast<int32_t*>(releaseBlock(l.nodeTags));

    SurfaceMesh* s = surfaceSlot(l.currentSurfaceIndex);
    // Frees the arrays that the record was created with, before the work lists take their place.
    freeBlock(s->nodes);
    freeBlock(s->elements);
    freeBlock(s->edges);
    freeBlock(s->facetPoints);
    s->nodeCount = l.surfaceNodeCount;
    s->nodes = l.surfaceNodes;
    s->elementCount = l.surfaceElementCount;
    // The list may have been allocated larger than needed, so it is cut to the used count; an
    // empty one is released, which leaves null.
    s->elements = l.surfaceElementCount ? reallocateArray(l.surfaceElements, l.surfaceElementCount)
                                        : static_cast<Element**>(releaseBlock(l.surfaceElements));
    s->edgeCount = l.edgeCount;
    s->edges = l.edgeCount ? reallocateArray(l.edges, l.edgeCount) : static_cast<SurfaceEdge**>(releaseBlock(l.edges));
    s->facetPointCount = l.facetPointCount;
    s->facetPoints = l.facetPoints;
    s->commandCode = toolState[wordCurrentCommand];
    assignGeneratedElements(s->elements, s->elementCount, 2);
    initSurfaceMeshFlags(s, standalone);
    addNewSurfaceMeshesToStages(l.currentSurfaceIndex);

    // The mesh now owns these arrays. Counts and pointers are reset without freeing, because a
    // later discardMeshWorkLists would otherwise destroy elements and edges of the committed mesh.
    l.surfaceNodeCount = l.surfaceElementCount = l.edgeCount = l.facetPointCount = 0;
    l.surfaceNodeCapacity = l.surfaceElementCapacity = l.edgeCapacity = 0;
    l.surfaceNodes = nullptr;
    l.surfaceElements = nullptr;
    l.edges = nullptr;
    l.facetPoints = nullptr;
    selectionState.pickedCurveCount = 0;
    rebuildEmbeddedBarsOfChangedMeshes();
    suspendCursorAidsForLargeModels(true);
    return true;
}

bool commitGeneratedVolumeMesh() {
    MeshWorkLists& l = meshWorkLists;
    for (int32_t i = 0; i < l.volumeNodeCount; i++)
        if (l.volumeNodes[i]) l.volumeNodes[i]->workLink = l.volumeNodes[i]->workLink2 = nullptr;
    VolumeMesh* v = volumeSlot(l.currentVolumeIndex);
    freeBlock(v->nodes);
    freeBlock(v->elements);
    // This count may still include repeated nodes; removeDuplicateVolumeNodes corrects it and
    // shrinks the array below.
    v->nodeCount = l.volumeNodeCount;
    v->nodes = l.volumeNodes;
    v->elementCount = generatedElementCount;
    v->elements = generatedElementList;
    v->surfaceCount = l.boundingSurfaceCount;
    v->commandCode = toolState[wordCurrentCommand];
    v->state = 0;
    initVolumeMeshFlags(v);
    addNewVolumeMeshesToStages(l.currentVolumeIndex);
    removeDuplicateVolumeNodes(v);
    assignGeneratedElements(v->elements, v->elementCount, 3);
    // Whatever generator made it, the mesh leaves with the model's one node order.
    orientVolumeMeshElementsDefault(v);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) v->orientation[r][c] = r == c ? 1.0 : 0.0;
    // The volume has taken the list over, so the pointer is cleared before the call that resets
    // the list; otherwise the volume's elements would be at risk.
    generatedElementList = nullptr;
    manageGeneratedElementList(-1);
    l.volumeNodes = nullptr;
    l.volumeNodeCount = 0;
    l.boundingSurfaceCount = 0;
    selectionState.pickedCurveCount = 0;
    // A plane model becomes a solid model with its first volume (the panel asked first).
    if (analysisSettings.modelClass == modelPlane) transformModelTo3dSolid(true);
    rebuildEmbeddedBarsOfChangedMeshes();
    suspendCursorAidsForLargeModels(true);
    return true;
}

void discardMeshWorkLists() {
    MeshWorkLists& l = meshWorkLists;
    // Gives up an uncommitted generation: the records are freed before the lists that hold them.
    // The null tests allow for counts that were set before their lists were allocated. Nodes are
    // not freed here.
    for (int32_t i = 0; i < l.facetPointCount && l.facetPoints; i++) freeBlock(l.facetPoints[i]);
    for (int32_t i = 0; i < l.surfaceElementCount && l.surfaceElements; i++) destroyElementRecord(l.surfaceElements[i]);
    for (int32_t i = 0; i < l.edgeCount && l.edges; i++) freeBlock(l.edges[i]);
    freeMeshWorkLists();
    manageGeneratedElementList(-1);
}
