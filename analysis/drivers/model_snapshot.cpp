// The model snapshot, and a second model built in fresh tables beside the first. The
// snapshot copies the element list rather than keeping its head: the list is reallocated
// whenever it is rebuilt, and a kept head would then name freed memory.
#include "analysis/drivers/model_snapshot.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "geometry/geometry_editing.h"
#include "model/analysis_kind.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

#include <algorithm>

// Switches the program between models by swapping the global table heads: a capture copies heads,
// counts and capacities, and a restore writes them back. The records behind the heads are not
// duplicated, so an edit made inside a node or property set after the capture shows through the
// snapshot too. The usual order is to capture, call allocateFreshModelTables, build the second
// model, then either restore the first or release it. Capturing must come before the fresh tables,
// which overwrite the heads without freeing them. Freeing works on the live tables alone, so a
// model that is set aside is swapped in before it is freed.
ModelSnapshot* setAsideModel = nullptr;

ModelSnapshot* createModelSnapshot() {
    // The block has to be zeroed, because the capture begins by freeing the element list the
    // record holds and would otherwise free a garbage pointer.
    auto* snapshot = static_cast<ModelSnapshot*>(allocateZeroedBlock(1, (int32_t)sizeof(ModelSnapshot)));
    if (snapshot) captureModelSnapshot(snapshot);
    return snapshot;
}

void captureModelSnapshot(ModelSnapshot* s) {
    // A record may be captured into repeatedly; the list from the previous capture goes first. The
    // record must therefore be either zeroed or already captured.
    freeBlock(s->elements);
    s->tables = modelTables;
    // Cleared so that the copied tables never name the live list; s->elements is the list to use.
    s->tables.elementTable = nullptr;
    s->elementCount = modelTables.elementCount;
    // An empty model still gets one slot, so the request is never for zero entries.
    s->elements = allocateArray<Element*>(s->elementCount > 0 ? s->elementCount : 1);
    if (modelTables.elementTable)
        std::copy(modelTables.elementTable, modelTables.elementTable + s->elementCount, s->elements);
    // This count is a global outside the model tables, so the struct copy above does not bring it
    // along.
    s->elementNodeCount = analysisElementNodeCount;
    s->systemVectorLength = solveState.systemVectorLength;
    const AttributeSetTables& a = attributeSetTables;
    s->propertySets = a.propertySetTable;
    s->propertySetCount = a.propertySetCount;
    s->propertySetCapacity = a.propertySetCapacity;
    s->secondFieldPropertySets = a.secondFieldPropertySetTable;
    s->secondFieldPropertySetCount = a.secondFieldPropertySetCount;
    s->secondFieldPropertySetCapacity = a.secondFieldPropertySetCapacity;
    s->boundarySets = a.boundarySetTable;
    s->boundarySetCount = a.boundarySetCount;
    s->boundarySetCapacity = a.boundarySetCapacity;
    s->propertyLayers = a.propertyLayerTable;
    s->propertyLayerCount = a.propertyLayerCount;
    s->propertyLayerCapacity = a.propertyLayerCapacity;
    s->loadSets = a.loadSetTable;
    s->loadSetCount = a.loadSetCount;
    s->loadSetCapacity = a.loadSetCapacity;
    s->currentLoadSet = a.currentLoadSet;
    s->loadCombinationCount = a.loadCombinationCount;
    s->motionSets = a.dynamicMotionSetTable;
    s->motionSetCount = a.dynamicMotionSetCount;
    s->motionSetCapacity = a.dynamicMotionSetCapacity;
    for (int k = 0; k < 3; ++k) s->fieldSets[k] = a.fieldConditionTables[k];
    s->localAxisSets = a.localAxisSetTable;
    s->localAxisSetCount = a.localAxisSetCount;
    s->localAxisSetCapacity = a.localAxisSetCapacity;
    s->connectivitySets = a.connectivitySetTable;
    s->connectivitySetCount = a.connectivitySetCount;
    s->connectivitySetCapacity = a.connectivitySetCapacity;
}

namespace {

// Mirrors the second half of captureModelSnapshot field by field. A table added to one must be
// added to the other, or a switch would leave one model's head beside the other's count.
void restoreAttributeSetTables(const ModelSnapshot* s) {
    AttributeSetTables& a = attributeSetTables;
    a.propertySetTable = s->propertySets;
    a.propertySetCount = s->propertySetCount;
    a.propertySetCapacity = s->propertySetCapacity;
    a.secondFieldPropertySetTable = s->secondFieldPropertySets;
    a.secondFieldPropertySetCount = s->secondFieldPropertySetCount;
    a.secondFieldPropertySetCapacity = s->secondFieldPropertySetCapacity;
    a.boundarySetTable = s->boundarySets;
    a.boundarySetCount = s->boundarySetCount;
    a.boundarySetCapacity = s->boundarySetCapacity;
    a.propertyLayerTable = s->propertyLayers;
    a.propertyLayerCount = s->propertyLayerCount;
    a.propertyLayerCapacity = s->propertyLayerCapacity;
    a.loadSetTable = s->loadSets;
    a.loadSetCount = s->loadSetCount;
    a.loadSetCapacity = s->loadSetCapacity;
    a.currentLoadSet = s->currentLoadSet;
    a.loadCombinationCount = s->loadCombinationCount;
    a.dynamicMotionSetTable = s->motionSets;
    a.dynamicMotionSetCount = s->motionSetCount;
    a.dynamicMotionSetCapacity = s->motionSetCapacity;
    for (int k = 0; k < 3; ++k) a.fieldConditionTables[k] = s->fieldSets[k];
    a.localAxisSetTable = s->localAxisSets;
    a.localAxisSetCount = s->localAxisSetCount;
    a.localAxisSetCapacity = s->localAxisSetCapacity;
    a.connectivitySetTable = s->connectivitySets;
    a.connectivitySetCount = s->connectivitySetCount;
    a.connectivitySetCapacity = s->connectivitySetCapacity;
}

// Sets the tables to the snapshot's without rebuilding anything from them.
void putTablesBack(const ModelSnapshot* s) {
    // The live element list is carried across the assignment, since the snapshot's own
    // elementTable is null and would wipe out the only pointer to it. Until the caller sets the
    // list, it still belongs to the model that was current before.
    Element** list = modelTables.elementTable;
    int32_t count = modelTables.elementCount;
    modelTables = s->tables;
    modelTables.elementTable = list;
    modelTables.elementCount = count;
    restoreAttributeSetTables(s);
}

}  // namespace

void restoreModelSnapshot(const ModelSnapshot* s) {
    putTablesBack(s);
    if (analysisSettings.staged) {
        setElementTable(s->elements, s->elementCount);
        analysisElementNodeCount = s->elementNodeCount;
    } else {
        // The list still names elements of the tables just replaced, so it is emptied before the
        // elements are collected from the meshes now in place.
        setElementTable(nullptr, 0);
        collectAnalysisElements();
    }
    // The snapshot holds no DOF counts, so they are assigned anew once the tables and the element
    // list agree.
    assignNodeDofCountsAllStages();
}

void applyModelSnapshot(const ModelSnapshot* s) { restoreModelSnapshot(s); }

// Unlike a restore, this leaves the table heads alone and changes only the element list, so the
// tables must already be those of the captured model.
void activateSnapshotMesh(const ModelSnapshot* s) {
    setStageExclusion(false);
    // The counts are compared first, which keeps std::equal within both lists: with 5 live and 8
    // captured elements the list is replaced without comparing entries. A list that already
    // matches is left as it is.
    if (modelTables.elementCount != s->elementCount ||
        !std::equal(s->elements, s->elements + s->elementCount, modelTables.elementTable))
        setElementTable(s->elements, s->elementCount);
    analysisElementNodeCount = s->elementNodeCount;
    assignNodeDofCountsAllStages();
}

void freeModelSnapshot(ModelSnapshot* s) {
    if (!s) return;
    // The list goes before the record, because its pointer is read from the record.
    freeBlock(s->elements);
    freeBlock(s);
}

void allocateFreshModelTables() {
    ModelTables& t = modelTables;
    // Each table is sized by the larger of the current capacity and its starting size, and the
    // capacity is then set by the same expression. The two must stay alike, or the capacity would
    // promise slots that the table lacks.
    t.nodeTable = allocateArray<Node*>(std::max(t.nodeCapacity, nodeTableStart));
    t.nodeCapacity = std::max(t.nodeCapacity, nodeTableStart);
    t.pointTable = allocateArray<ModelPoint*>(std::max(t.pointCapacity, pointTableStart));
    t.pointCapacity = std::max(t.pointCapacity, pointTableStart);
    t.curveTable = allocateArray<Curve*>(std::max(t.curveCapacity, curveTableStart));
    t.curveCapacity = std::max(t.curveCapacity, curveTableStart);
    t.surfaceMeshTable = allocateArray<SurfaceMesh*>(std::max(t.surfaceMeshCapacity, surfaceMeshTableStart));
    t.surfaceMeshCapacity = std::max(t.surfaceMeshCapacity, surfaceMeshTableStart);
    t.volumeMeshTable = allocateArray<VolumeMesh*>(std::max(t.volumeMeshCapacity, volumeMeshTableStart));
    t.volumeMeshCapacity = std::max(t.volumeMeshCapacity, volumeMeshTableStart);
    t.surfacePrimitiveTable =
        allocateArray<SurfacePrimitive*>(std::max(t.surfacePrimitiveCapacity, surfacePrimitiveTableStart));
    t.surfacePrimitiveCapacity = std::max(t.surfacePrimitiveCapacity, surfacePrimitiveTableStart);
    t.nodeCount = t.pointCount = t.curveCount = t.surfaceMeshCount = t.volumeMeshCount = 0;
    t.surfacePrimitiveCount = 0;
    // The snapshot keeps its own copy of the first model's element list.
    setElementTable(nullptr, 0);
    AttributeSetTables& a = attributeSetTables;
    // With a capacity of zero there is no table at all; otherwise the new one has as many slots as
    // the first model's.
    a.loadSetTable = a.loadSetCapacity > 0 ? allocateArray<LoadSet*>(a.loadSetCapacity) : nullptr;
    a.loadSetCount = 0;
    a.currentLoadSet = nullptr;
    a.loadCombinationCount = 0;
    // Motion sets start with neither table nor capacity.
    a.dynamicMotionSetTable = nullptr;
    a.dynamicMotionSetCount = 0;
    a.dynamicMotionSetCapacity = 0;
    // It may name a point of the first model, which the new tables do not hold.
    lastPlacedPoint = nullptr;
}

void freeCurrentModelTables() {
    // The load sets first, so that destroying the elements and nodes does not search them.
    freeLoadSetTable();
    attributeSetTables.loadCombinationCount = 0;
    // With the count at zero no mesh is kept, so the purge takes them all. The surface meshes,
    // primitives and curves below go the same way.
    modelTables.volumeMeshCount = 0;
    purgeDiscardedVolumeMeshes();
    modelTables.surfaceMeshCount = 0;
    purgeDiscardedSurfaceMeshes();
    modelTables.surfacePrimitiveCount = 0;
    purgeDiscardedSurfacePrimitives();
    modelTables.curveCount = 0;
    purgeDiscardedCurves();
    freeDynamicMotionSetTable();
    // Nodes and points follow the meshes and curves that are built on them. Both loops need the
    // heads and counts, which are therefore reset only further down.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) freeNodeRecord(modelTables.nodeTable[i]);
    for (int32_t i = 0; i < modelTables.pointCount; ++i) freeBlock(modelTables.pointTable[i]);
    ModelTables& t = modelTables;
    t.nodeTable = static_cast<Node**>(releaseBlock(t.nodeTable));
    t.pointTable = static_cast<ModelPoint**>(releaseBlock(t.pointTable));
    t.curveTable = static_cast<Curve**>(releaseBlock(t.curveTable));
    t.surfacePrimitiveTable = static_cast<SurfacePrimitive**>(releaseBlock(t.surfacePrimitiveTable));
    t.surfaceMeshTable = static_cast<SurfaceMesh**>(releaseBlock(t.surfaceMeshTable));
    t.volumeMeshTable = static_cast<VolumeMesh**>(releaseBlock(t.volumeMeshTable));
    t.elementTable = static_cast<Element**>(releaseBlock(t.elementTable));
    t.nodeCount = t.pointCount = t.elementCount = 0;
    lastPlacedPoint = nullptr;
}

void releaseSnapshotModel(const ModelSnapshot* s) {
    // Zero-initialized for the same reason as in createModelSnapshot.
    ModelSnapshot current{};
    captureModelSnapshot(&current);
    putTablesBack(s);
    // After the swap the list still holds the current model's elements; emptying it keeps them out
    // of the freeing that follows. Their pointers survive in current.elements.
    setElementTable(nullptr, 0);
    freeCurrentModelTables();
    // The capture also kept the heads and counts of the shared sets, so sets added since the old
    // snapshot remain with the current model.
    putTablesBack(&current);
    setElementTable(current.elements, current.elementCount);
    analysisElementNodeCount = current.elementNodeCount;
    freeBlock(current.elements);
}

void clearSetAsideModel() {
    ModelSnapshot* s = setAsideModel;
    // The global is cleared before anything is freed, so it never names a record that is being
    // released.
    setAsideModel = nullptr;
    if (!s) return;
    // Equal node table heads mean the set-aside model is the current one, as after a restore; then
    // only the record goes. A null head means there is no model to free.
    if (s->tables.nodeTable && s->tables.nodeTable != modelTables.nodeTable) releaseSnapshotModel(s);
    freeModelSnapshot(s);
}
