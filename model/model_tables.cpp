// The model tables with their fixed growth and shrink steps, the scratch node and point,
// coincidence merging (the oldest coincident record wins), curves between nodes, and
// the start-up, reset and clearing of the whole table set.
#include "model/model_tables.h"

#include "analysis/elements/traveling_loads.h"
#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/mapped_meshing.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "platform/invariants.h"
#include "platform/memory_blocks.h"
#include "results/contours_animation.h"
#include "results/sections_isosurfaces.h"
#include "session/selection_state.h"

#include <cstring>
#include <vector>

// Holds the open model's records in arrays of pointers, each with a count of live records and a
// larger capacity, and creates, merges, resizes and clears them. New nodes and points pass through
// a scratch record: coordinates are copied in, a search looks for a record at the same place, and
// either that record is returned or the scratch record itself moves into the table and a fresh one
// takes its place. Curves between nodes are built on top of this and take their end points from
// the point table. The scratch records must therefore exist before anything is added, which
// initialiseModelObjects sees to. While another file is read this unit is swapped whole with a
// stored image, but the scratch records and the merge candidate list are not part of that swap.
ModelTables modelTables = {};

void** sliceWorkList = nullptr;
int32_t sliceWorkCount = 0;

// Filled in place by the add functions and kept for the next call when a coincident record is
// found, so its coordinates may be left over from an earlier search.
Node* scratchNode = nullptr;
ModelPoint* scratchPoint = nullptr;

// Nonzero lets a new node merge with any node of the model; zero restricts or switches off
// merging, depending on which add function is called.
uint8_t identifyExistingNodes = 1;
// Index of the first node that addNodeMergedInCommand searches when identifyExistingNodes is zero;
// nodes below it are then never merged with.
int32_t meshCommandFirstNode = 0;
// Owns the array only. The nodes in it belong to the node table, so freeing the list leaves them
// alone.
Node** mergeCandidateList = nullptr;
int32_t mergeCandidateCount = 0, mergeCandidateCapacity = 0;

// Work records made once at start-up: spare node and curve, element and node templates.
// Not static: nothing reads them yet, and the compiler would drop the only pointers to
// them, so the leak checker would see the records as lost.
Node* spareNode = nullptr;
Curve* spareCurve = nullptr;
Element** spareElementList = nullptr;
Element* solidTemplates[40];
Element* triangleTemplates[40];
Element* faceTemplates[2];
Node* templateNodes[16];

// ---- Growth and shrink -------------------------------------------------------------

// Grows by whole steps until index + 1 fits; nullFrom >= 0 nulls the slots from there.
template <typename T>
static void growTable(T**& table, int32_t& capacity, int32_t index, int32_t step, int32_t nullFrom) {
    // A step of zero would keep the loop below from ending, and a nullFrom beyond the capacity
    // would leave a gap of slots that are never cleared.
    QV_CHECK(index >= 0 && step > 0 && nullFrom <= capacity);
    // The test is strict, so one slot beyond index + 1 entries always remains. With a capacity of
    // 100, index 98 returns here, while index 99 grows the table although slot 99 exists.
    if (index + 1 < capacity) return;
    // The new size is worked out first, so a far index costs a single reallocation: capacity 100,
    // step 50 and index 220 go through 150 and 200 to 250.
    int32_t grown = capacity;
    while (index + 1 >= grown) grown += step;
    table = reallocateArray(table, grown);
    // A negative nullFrom leaves the new slots as the reallocation made them. A nullFrom below the
    // old capacity also clears old slots behind the count, not just the new ones.
    if (nullFrom >= 0)
        for (int32_t i = nullFrom < capacity ? nullFrom : capacity; i < grown; i++) table[i] = nullptr;
    capacity = grown;
}

// New slots of a resize are not zeroed: tables without nulling on growth still get
// their brand-new slots cleared, so no stale pointer is ever read behind the count.
template <typename T>
static void growTableKeepingTail(T**& table, int32_t& capacity, int32_t index, int32_t step) {
    // The old capacity is passed by value as nullFrom, so clearing starts at the first new slot
    // and whatever lies between the count and the old capacity survives.
    growTable(table, capacity, index, step, capacity);
}

void ensureNodeTableCapacity(int32_t index) {
    // Clearing starts at nodeCount, so when the table grows, pointers left behind the count are
    // wiped as well, unlike in the curve table.
    growTable(modelTables.nodeTable, modelTables.nodeCapacity, index, nodeTableStep, modelTables.nodeCount);
}
void ensurePointTableCapacity(int32_t index) {
    growTableKeepingTail(modelTables.pointTable, modelTables.pointCapacity, index, pointTableStep);
}
// The curves parked behind the count stay when the table grows.
void ensureCurveTableCapacity(int32_t index) {
    growTableKeepingTail(modelTables.curveTable, modelTables.curveCapacity, index, curveTableStep);
}
void ensureSurfaceMeshTableCapacity(int32_t index) {
    growTable(modelTables.surfaceMeshTable, modelTables.surfaceMeshCapacity, index, surfaceMeshTableStep,
              modelTables.surfaceMeshCount);
}
void ensureVolumeMeshTableCapacity(int32_t index) {
    growTableKeepingTail(modelTables.volumeMeshTable, modelTables.volumeMeshCapacity, index, volumeMeshTableStep);
}
// The primitive table grows like the others instead of being written past its slots;
// parked primitives behind the count survive the growth.
void ensureSurfacePrimitiveTableCapacity(int32_t index) {
    growTableKeepingTail(modelTables.surfacePrimitiveTable, modelTables.surfacePrimitiveCapacity, index,
                         surfacePrimitiveTableStep);
}
void ensurePickedCurveListCapacity(int32_t index) {
    growTableKeepingTail(selectionState.pickedCurveList, selectionState.pickedCurveCapacity, index,
                         pickedCurveListStep);
}
void ensurePickedSurfaceListCapacity(int32_t index) {
    growTableKeepingTail(selectionState.pickedSurfaceList, selectionState.pickedSurfaceCapacity, index,
                         pickedSurfaceListStep);
}
void ensurePickedVolumeListCapacity(int32_t index) {
    // The start size serves as the growth step here, as it does for the picked primitives below.
    growTableKeepingTail(selectionState.pickedVolumeList, selectionState.pickedVolumeCapacity, index,
                         pickedVolumeListStart);
}
void ensurePickedPrimitiveListCapacity(int32_t index) {
    growTableKeepingTail(selectionState.pickedPrimitiveList, selectionState.pickedPrimitiveCapacity, index,
                         pickedPrimitiveListStart);
}

// Gives back at most one step per call, and never goes below the initial size. With an initial
// size of 100, a step of 50 and a capacity of 200, a count of 149 shrinks the table to 150, while
// a count of 150 leaves it at 200. A count of 10 needs two calls to get down to 100.
template <typename T>
static void shrinkTable(T**& table, int32_t& capacity, int32_t count, int32_t step, int32_t initial) {
    QV_CHECK(count >= 0 && count <= capacity);
    int32_t reduced = capacity - step;
    if (count < reduced && reduced >= initial) {
        table = reallocateArray(table, reduced);
        capacity = reduced;
    }
}

void shrinkNodeTable(int32_t count) {
    shrinkTable(modelTables.nodeTable, modelTables.nodeCapacity, count, nodeTableStep, nodeTableStart);
}
void shrinkPointTable(int32_t count) {
    shrinkTable(modelTables.pointTable, modelTables.pointCapacity, count, pointTableStep, pointTableStart);
}
void shrinkCurveTable(int32_t count) {
    shrinkTable(modelTables.curveTable, modelTables.curveCapacity, count, curveTableStep, curveTableStart);
}
void shrinkSurfaceMeshTable(int32_t count) {
    shrinkTable(modelTables.surfaceMeshTable, modelTables.surfaceMeshCapacity, count, surfaceMeshTableStep,
                surfaceMeshTableStart);
}

void appendCurve(Curve* curve) {
    // Curves parked for Undo lie behind the count up to the first null slot: the one in
    // the new curve's slot moves to the end of them, or nothing would free it.
    int32_t end = modelTables.curveCount;
    while (end < modelTables.curveCapacity && modelTables.curveTable[end]) ++end;
    // Asking for end + 1 rather than end makes sure that slot end can be written even when the
    // parked run reached the last slot. Growth keeps the parked curves and may move the array, so
    // the slots are read through modelTables again afterwards.
    ensureCurveTableCapacity(end + 1);
    // With a count of 3 and curves parked in slots 3 and 4, end is 5: the curve in slot 3 moves to
    // slot 5, the new one takes slot 3, and the parked run is now slots 4 and 5, still without a
    // gap.
    if (end > modelTables.curveCount) modelTables.curveTable[end] = modelTables.curveTable[modelTables.curveCount];
    curve->index = modelTables.curveCount;
    modelTables.curveTable[modelTables.curveCount++] = curve;
}

// Closes the gap in place and keeps the order of the remaining curves. The curve itself is not
// freed, so the caller has to keep or destroy it. A curve that is not in the table changes
// nothing, because at then ends equal to the count.
void removeCurveFromTable(const Curve* curve) {
    const int32_t n = modelTables.curveCount;
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i)
        if (modelTables.curveTable[i] != curve) modelTables.curveTable[at++] = modelTables.curveTable[i];
    for (int32_t i = at; i < n; ++i) modelTables.curveTable[i] = nullptr;
    modelTables.curveCount = at;
}

void appendSurfaceMesh(SurfaceMesh* surface) {
    ensureSurfaceMeshTableCapacity(modelTables.surfaceMeshCount);
    // The index is the slot the mesh is about to take, so it is set before the count goes up. It
    // is stored through a 16-bit cast, which holds slots up to 32767; volume meshes are numbered
    // the same way.
    surface->index = (int16_t)modelTables.surfaceMeshCount;
    modelTables.surfaceMeshTable[modelTables.surfaceMeshCount++] = surface;
}

void appendVolumeMesh(VolumeMesh* volume) {
    ensureVolumeMeshTableCapacity(modelTables.volumeMeshCount);
    volume->index = (int16_t)modelTables.volumeMeshCount;
    modelTables.volumeMeshTable[modelTables.volumeMeshCount++] = volume;
}

// Unlike curves and meshes, a primitive is given no index when it joins its table.
void appendSurfacePrimitive(SurfacePrimitive* primitive) {
    ensureSurfacePrimitiveTableCapacity(modelTables.surfacePrimitiveCount);
    modelTables.surfacePrimitiveTable[modelTables.surfacePrimitiveCount++] = primitive;
}

// Replaces the array of element pointers with a copy of the caller's list, sized exactly and
// without spare slots. The elements themselves are neither copied nor freed. The list must not be
// modelTables.elementTable itself, because that array is released before the copy. A count of zero
// or less leaves the table empty.
void setElementTable(Element* const* elements, int32_t count) {
    modelTables.elementTable = static_cast<Element**>(releaseBlock(modelTables.elementTable));
    modelTables.elementCount = count > 0 ? count : 0;
    if (modelTables.elementCount == 0) return;
    modelTables.elementTable = allocateArray<Element*>(modelTables.elementCount);
    std::memcpy(modelTables.elementTable, elements, modelTables.elementCount * sizeof(Element*));
}

// ---- Start-up and reset ------------------------------------------------------------

// An empty unit with every table at its start capacity, as a new model and the model
// file reader start from. The old arrays are not freed: a model set aside still owns them.
void resetModelTables() {
    ModelTables& t = modelTables;
    // Clears the counts and the merge lookup along with the array pointers. setAsideOpenModel
    // calls this only after the swap has moved the old pointers into the image; if the unit still
    // held the sole pointers to its arrays, they would be lost here.
    t = ModelTables{};
    t.nodeCapacity = nodeTableStart;
    t.pointCapacity = pointTableStart;
    t.curveCapacity = curveTableStart;
    t.surfaceMeshCapacity = surfaceMeshTableStart;
    t.volumeMeshCapacity = volumeMeshTableStart;
    t.surfacePrimitiveCapacity = surfacePrimitiveTableStart;
    t.nodeTable = allocateArray<Node*>(t.nodeCapacity);
    t.pointTable = allocateArray<ModelPoint*>(t.pointCapacity);
    t.curveTable = allocateArray<Curve*>(t.curveCapacity);
    t.surfaceMeshTable = allocateArray<SurfaceMesh*>(t.surfaceMeshCapacity);
    t.volumeMeshTable = allocateArray<VolumeMesh*>(t.volumeMeshCapacity);
    t.surfacePrimitiveTable = allocateArray<SurfacePrimitive*>(t.surfacePrimitiveCapacity);
}

// The scratch records are never in a table: a fresh one replaces the old.
void resetNodeTable() {
    // Only the count drops and only the scratch record is freed. Nodes still in the slots are not
    // destroyed, so they must have been freed or handed over before.
    modelTables.nodeCount = 0;
    freeNodeRecord(scratchNode);
    scratchNode = createNodeRecord();
}

void resetPointTable() {
    modelTables.pointCount = 0;
    freeBlock(scratchPoint);
    scratchPoint = createModelPointRecord();
}

// Can be called repeatedly: each array is made only when its pointer is still null. The scratch
// records are renewed and the node and point counts go to zero on every call, even when the tables
// are kept, so it belongs to a moment when the model is empty.
void initialiseModelObjects() {
    // The frame's start-up calls this again after a fresh model has made the tables and
    // lists: they are kept, not made over the old ones.
    if (!modelTables.nodeTable) resetModelTables();
    if (!selectionState.pickedCurveList) {
        selectionState.pickedCurveCapacity = pickedCurveListStart;
        selectionState.pickedCurveList = allocateArray<Curve*>(selectionState.pickedCurveCapacity);
    }
    if (!selectionState.pickedSurfaceList) {
        selectionState.pickedSurfaceCapacity = pickedSurfaceListStart;
        selectionState.pickedSurfaceList = allocateArray<SurfaceMesh*>(selectionState.pickedSurfaceCapacity);
    }
    if (!selectionState.pickedPrimitiveList) {
        selectionState.pickedPrimitiveCapacity = pickedPrimitiveListStart;
        selectionState.pickedPrimitiveList = allocateArray<SurfacePrimitive*>(selectionState.pickedPrimitiveCapacity);
    }
    if (!selectionState.pickedVolumeList) {
        selectionState.pickedVolumeCapacity = pickedVolumeListStart;
        selectionState.pickedVolumeList = allocateArray<VolumeMesh*>(selectionState.pickedVolumeCapacity);
    }
    if (!sliceWorkList) sliceWorkList = allocateArray<void*>(sliceWorkListStart);
    initialisePropertySetTemplates();
    resetPointTable();
    resetNodeTable();
    // spareNode stands for the whole group of work records: once it is set, none of the templates
    // or spare records is made again.
    if (!spareNode) {   // made once for the whole run
        spareNode = createNodeRecord();
        spareElementList = allocateArray<Element*>(1000);
        spareCurve = createCurveRecord();
        for (Element*& e : solidTemplates) e = createElementRecord(4, 3);
        for (Element*& e : triangleTemplates) e = createElementRecord(3, 2);
        faceTemplates[0] = createElementRecord(3, 2);
        faceTemplates[1] = createElementRecord(4, 2);
        for (Node*& n : templateNodes) n = createNodeRecord();
    }
    auxiliaryMeshTables.faceCount = auxiliaryMeshTables.nodeCount = 0;
    sectionMeshTables.nodeCount = sectionMeshTables.elementCount = sectionMeshTables.faceCount = 0;
    sectionMeshTables.indexCount = 0;
    // A second start in one process finds the last run's catalogue: freed, not dropped.
    for (ResultStepList& list : resultArea.resultStepCatalogue) {
        resizeResultStepList(&list, 0);
        clearResultStepList(&list);
    }
}

void allocateModelWorkArrays() {
    initialiseModelObjects();
}

// Touches counts alone. Arrays, capacities and the records in the slots stay, so whatever those
// records own has to be dealt with separately.
void resetModelTableCounts() {
    modelTables.nodeCount = modelTables.elementCount = modelTables.surfaceMeshCount = modelTables.volumeMeshCount =
        modelTables.curveCount = modelTables.pointCount = 0;
    attributeSetTables.propertySetCount = attributeSetTables.secondFieldPropertySetCount = 0;
    attributeSetTables.boundarySetCount = 0;
    modelTables.surfacePrimitiveCount = 0;
    generatedElementCount = 0;
}

// Leaves the capacities of the model tables alone; it ends the state of a mesh command, that is,
// its first node and its merge candidates.
void resetModelTableGrowth() {
    meshCommandFirstNode = 0;
    freeMergeCandidateList();
}

// ---- Points ------------------------------------------------------------------------

void commitScratchPoint() {
    // Ownership passes from scratchPoint to the table, and a new scratch record replaces it at
    // once. Code that needs the added point must take the pointer before this call, as
    // findOrAddPoint does.
    ensurePointTableCapacity(modelTables.pointCount);
    scratchPoint->index = modelTables.pointCount;
    modelTables.pointTable[modelTables.pointCount++] = scratchPoint;
    scratchPoint = createModelPointRecord();
}

// Searches from slot 0 and returns the lowest matching index. No match is reported as pointCount,
// not as -1, so the result must be compared with the count before it is used as a slot.
int32_t findCoincidentPoint(const ModelPoint* point) {
    for (int32_t i = 0; i < modelTables.pointCount; i++) {
        if (isSamePoint(modelTables.pointTable[i]->coordinates, point->coordinates, CoincidenceTolerance)) return i;
    }
    return modelTables.pointCount;
}

ModelPoint* findOrAddPoint(const double* coordinates) {
    // Only the first CoordinateCount values are written. With a count of 2 the third coordinate
    // stays as the scratch record had it.
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) scratchPoint->coordinates[i] = coordinates[i];
    int32_t found = findCoincidentPoint(scratchPoint);
    if (found < modelTables.pointCount) return modelTables.pointTable[found];
    ModelPoint* point = scratchPoint;
    commitScratchPoint();
    return point;
}

// The end points may be existing points within the tolerance, while the control points take the
// exact values of a and b, so the two can differ slightly. Both arrays must hold three values
// whatever CoordinateCount is. The curve is in the table on return and has been given no nodes or
// line elements here.
Curve* appendStraightLine(const double* a, const double* b) {
    Curve* c = createCurveRecord();
    c->kind = curveStraightLine;
    c->endPoints[0] = findOrAddPoint(a);
    c->endPoints[1] = findOrAddPoint(b);
    resizeCurveControlPoints(c, 2);
    for (int k = 0; k < 3; ++k) c->controlPoints[0][k] = a[k], c->controlPoints[1][k] = b[k];
    appendCurve(c);
    return c;
}

// The second point starts at six[3] even in two dimensions: with CoordinateCount 2 the values read
// are 0, 1, 3 and 4. The points are changed in place, so every curve that shares one through
// findOrAddPoint sees the move. Control points are not adjusted, and a null end point is skipped.
void setCurveEndPointCoordinates(Curve* curve, const double* six) {
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) {
        if (curve->endPoints[0]) curve->endPoints[0]->coordinates[i] = six[i];
        if (curve->endPoints[1]) curve->endPoints[1]->coordinates[i] = six[3 + i];
    }
}

// ---- Nodes -------------------------------------------------------------------------

static int32_t findCoincidentNodeBetween(const Node* node, int32_t first) {
    // Scans upward from first, so the lowest index wins. Returns nodeCount when nothing matches,
    // which is also the result when first already lies at or beyond the count.
    for (int32_t i = first; i < modelTables.nodeCount; i++) {
        const Node* candidate = modelTables.nodeTable[i];
        // Such a node stays in the table but is never offered as a match, so a new node can be
        // added at the same place.
        if (candidate->excludedFromMerge) continue;
        if (isSamePoint(candidate->coordinates, node->coordinates, CoincidenceTolerance)) return i;
    }
    return modelTables.nodeCount;
}

int32_t findCoincidentNode(const Node* node) {
    return findCoincidentNodeBetween(node, 0);
}

int32_t findCoincidentNodeFrom(const Node* node) {
    return findCoincidentNodeBetween(node, meshCommandFirstNode);
}

// Adds without any search. The returned node belongs to the table from now on, and scratchNode
// already points to a different, fresh record.
Node* commitScratchNode() {
    ensureNodeTableCapacity(modelTables.nodeCount);
    Node* node = scratchNode;
    node->index = modelTables.nodeCount;
    modelTables.nodeTable[modelTables.nodeCount++] = node;
    scratchNode = createNodeRecord();
    return node;
}

static void copyIntoScratchNode(const double* coordinates) {
    for (int i = 0; i < analysisSetup.CoordinateCount; i++) scratchNode->coordinates[i] = coordinates[i];
}

Node* addNodeAt(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    return commitScratchNode();
}

static Node* mergeScratchNodeFrom(int32_t first) {
    // When a lookup is installed it replaces the linear scan and has to keep the same contract: an
    // index below nodeCount for a match, and nodeCount or more for none.
    NodeMergeLookup* lookup = modelTables.nodeMergeLookup;
    int32_t found = lookup ? lookup->findCoincident(lookup, scratchNode, first) : findCoincidentNodeBetween(scratchNode, first);
    // On a match the scratch node is not used up; it stays in place and its coordinates are
    // overwritten by the next add.
    if (found < modelTables.nodeCount) return modelTables.nodeTable[found];
    return commitScratchNode();
}

Node* addNodeMergedAt(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    return mergeScratchNodeFrom(0);
}

// Expects the caller to have filled scratchNode already. With identifyExistingNodes at zero
// nothing is searched and a new node is always made.
Node* commitScratchNodeMerged() {
    if (identifyExistingNodes) return mergeScratchNodeFrom(0);
    return commitScratchNode();
}

Node* addNodeMergedInCommand(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    // With the flag at zero, merging still works among the command's own nodes. If
    // meshCommandFirstNode is 500 and node 120 lies at the same place, the flag set returns node
    // 120; the flag cleared starts at 500 and adds a new node unless one from 500 on matches.
    return mergeScratchNodeFrom(identifyExistingNodes ? 0 : meshCommandFirstNode);
}

// Distinct nodes in visiting order, with useCount as the one-bit mark.
static void setCandidatesFrom(std::vector<Node*>& visited) {
    // useCount may hold values from other work, so it is cleared before it serves as a mark and
    // again at the end. Earlier values are lost. A visiting order of A, B, A gives the list A, B
    // without comparing every pair.
    for (Node* node : visited) node->useCount = 0;
    std::vector<Node*> distinct;
    for (Node* node : visited) {
        if (node->useCount) continue;
        node->useCount = 1;
        distinct.push_back(node);
    }
    for (Node* node : visited) node->useCount = 0;
    freeMergeCandidateList();
    mergeCandidateCount = mergeCandidateCapacity = (int32_t)distinct.size();
    mergeCandidateList = allocateArray<Node*>(mergeCandidateCapacity);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!distinct.empty()) std::memcpy(mergeCandidateList, distinct.data(), distinct.size() * sizeof(Node*));
}

// Position 0 takes the nodes of all curves, chained ones included, and of all surface meshes. A
// positive position takes only the surface meshes from that slot on, and a negative one takes all
// surface meshes but no curves.
void collectMergeCandidatesFromCurvesAndSurfaces(int32_t position) {
    std::vector<Node*> visited;
    if (position == 0) {
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->nodeCount; i++)
                    if (s->nodes[i]) visited.push_back(s->nodes[i]);
    }
    for (int32_t m = position < 0 ? 0 : position; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int32_t i = 0; i < surface->nodeCount; i++)
            if (surface->nodes[i]) visited.push_back(surface->nodes[i]);
    }
    setCandidatesFrom(visited);
}

// Takes the first n mapped node lists, cut off at the number that exist, and skips null entries.
void collectMergeCandidatesFromNodeLists(int32_t n) {
    std::vector<Node*> visited;
    for (int32_t l = 0; l < n && l < mappedNodeListCount; l++)
        for (int32_t i = 0; i < mappedNodeLists[l].count; i++)
            if (mappedNodeLists[l].nodes[i]) visited.push_back(mappedNodeLists[l].nodes[i]);
    setCandidatesFrom(visited);
}

// Returns -1 for no match, unlike the table searches, which return the count. excludedFromMerge is
// not looked at here.
static int32_t findCandidate(const Node* node) {
    for (int32_t i = 0; i < mergeCandidateCount; i++) {
        if (isSamePoint(mergeCandidateList[i]->coordinates, node->coordinates, CoincidenceTolerance)) return i;
    }
    return -1;
}

Node* addNodeMergedWithCandidates(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    int32_t found = findCandidate(scratchNode);
    if (found >= 0) return mergeCandidateList[found];
    if (mergeCandidateCount >= mergeCandidateCapacity) {
        mergeCandidateCapacity += mergeCandidateStep;
        mergeCandidateList = reallocateArray(mergeCandidateList, mergeCandidateCapacity);
    }
    // Must come before the commit, which puts a fresh record into scratchNode. Because the new
    // node joins the candidates, a later call at the same place finds it.
    mergeCandidateList[mergeCandidateCount++] = scratchNode;
    return commitScratchNode();
}

// A node added here does not join the candidate list, unlike in addNodeMergedWithCandidates, so a
// second call at the same place makes another node unless the list already held a match.
Node* commitScratchNodeWithCandidates(bool search) {
    if (search) {
        int32_t found = findCandidate(scratchNode);
        if (found >= 0) return mergeCandidateList[found];
    }
    return commitScratchNode();
}

void freeMergeCandidateList() {
    mergeCandidateList = static_cast<Node**>(releaseBlock(mergeCandidateList));
    mergeCandidateCount = mergeCandidateCapacity = 0;
}

// ---- Curves between nodes ----------------------------------------------------------

static Element* lineElementOn(Node* a, Node* b) {
    Element* element = createElementRecord(2, 1);
    element->nodes[0] = a;
    element->nodes[1] = b;
    return element;
}

static SeedPoint* seedPointAt(const double* coordinates, Node* node) {
    SeedPoint* point = createPointRecord();
    std::memcpy(point->coordinates, coordinates, sizeof point->coordinates);
    point->node = node;
    return point;
}

// n + 1 evenly spaced points from a to b written into points[first ..].
static void placeSeedPoints(SeedPoint** points, int32_t first, const double* a, const double* b, int32_t n) {
    // n must be greater than zero, since the step is divided by it; both callers check this.
    double at[3];
    std::memcpy(at, a, sizeof at);
    for (int32_t k = 0; k <= n; k++) {
        // The position is built up by repeated addition, which gathers rounding error, so the last
        // point is set to b exactly. From 0 to 1 with n = 4 the points are 0, 0.25, 0.5, 0.75 and
        // then b itself.
        if (k == n) std::memcpy(at, b, sizeof at);
        // A slot that is already filled is kept. This lets two runs share their joint: the second
        // run starts at the slot where the first one ended and leaves that point in place.
        if (!points[first + k]) points[first + k] = seedPointAt(at, nullptr);
        for (int i = 0; i < 3; i++) at[i] += (b[i] - a[i]) / n;
    }
}

static void setControlPointsFromNodes(Curve* curve, Node* const* nodes, int32_t count) {
    // The count has to be set first, because the allocation is given only the curve and takes the
    // size from it.
    curve->controlPointCount = (int16_t)count;
    allocateCurveControlPoints(curve);
    for (int32_t k = 0; k < count; k++) std::memcpy(curve->controlPoints[k], nodes[k]->coordinates, 3 * sizeof(double));
}

// The curve is not put into the curve table, so the caller must append or destroy it. Its end
// points, however, are looked up or added in the point table right away.
Curve* createLineCurveBetween(Node* startNode, Node* endNode) {
    Curve* curve = createCurveRecord();
    curve->kind = 1;
    curve->nodeCount = 2;
    curve->nodes = allocateArray<Node*>(2);
    curve->nodes[0] = startNode;
    curve->nodes[1] = endNode;
    curve->lineElementCount = 1;
    curve->lineElements = allocateArray<Element*>(1);
    curve->lineElements[0] = lineElementOn(startNode, endNode);
    Node* ends[2] = {startNode, endNode};
    setControlPointsFromNodes(curve, ends, 2);
    curve->endPoints[0] = findOrAddPoint(startNode->coordinates);
    curve->endPoints[1] = findOrAddPoint(endNode->coordinates);
    int32_t n = curveDivisionCount;
    // A division count of zero leaves the curve without seed points; otherwise n divisions need n
    // + 1 points, and the first and last are tied to the end nodes.
    if (n > 0) {
        curve->seedPointCount = (int16_t)(n + 1);
        curve->seedPoints = allocateArray<SeedPoint*>(n + 1);
        placeSeedPoints(curve->seedPoints, 0, startNode->coordinates, endNode->coordinates, n);
        curve->seedPoints[0]->node = startNode;
        curve->seedPoints[n]->node = endNode;
    }
    return curve;
}

// Works like createLineCurveBetween, with two line elements that meet at the middle node. That
// node becomes a control point but gets no entry in the point table. The curve is likewise left
// for the caller to append.
Curve* createQuadraticCurveThrough(Node* startNode, Node* middleNode, Node* endNode) {
    Curve* curve = createCurveRecord();
    curve->kind = 36;
    Node* nodes[3] = {startNode, middleNode, endNode};
    curve->nodeCount = 3;
    curve->nodes = allocateArray<Node*>(3);
    std::memcpy(curve->nodes, nodes, sizeof nodes);
    curve->lineElementCount = 2;
    curve->lineElements = allocateArray<Element*>(2);
    curve->lineElements[0] = lineElementOn(startNode, middleNode);
    curve->lineElements[1] = lineElementOn(middleNode, endNode);
    setControlPointsFromNodes(curve, nodes, 3);
    curve->endPoints[0] = findOrAddPoint(startNode->coordinates);
    curve->endPoints[1] = findOrAddPoint(endNode->coordinates);
    int32_t n = curveDivisionCount;
    if (n > 0) {
        // Two runs of n divisions share the middle point. With n = 3 the first run fills slots 0
        // to 3 and the second 3 to 6, which makes 7 points with the middle node at slot 3.
        curve->seedPointCount = (int16_t)(2 * n + 1);
        curve->seedPoints = allocateArray<SeedPoint*>(2 * n + 1);
        placeSeedPoints(curve->seedPoints, 0, startNode->coordinates, middleNode->coordinates, n);
        placeSeedPoints(curve->seedPoints, n, middleNode->coordinates, endNode->coordinates, n);
        curve->seedPoints[0]->node = startNode;
        curve->seedPoints[n]->node = middleNode;
        curve->seedPoints[2 * n]->node = endNode;
    }
    return curve;
}

// ---- Clearing ----------------------------------------------------------------------

template <typename T>
static void destroyLiveAndParked(T**& table, int32_t& count, int32_t capacity, void (*destroy)(T*)) {
    for (int32_t i = 0; i < count; i++) {
        destroy(table[i]);
        table[i] = nullptr;
    }
    // Parked records form a run that starts at the count and ends at the first null slot. With a
    // count of 3 and slots 3 and 4 filled, the loop destroys those two and stops at slot 5. The
    // count must still have its old value here, so it is zeroed only afterwards.
    for (int32_t i = count; i < capacity && table[i]; i++) {
        destroy(table[i]);
        table[i] = nullptr;
    }
    count = 0;
}

// Empties the tables but keeps their arrays and capacities, apart from the element table, so they
// can be filled again. releaseSetAsideModel calls it with the old model swapped in and then frees
// the arrays itself.
void clearModelTables() {
    // A change kept for Undo names records of these tables and holds those it took out of
    // them: it goes first, while what it names is still there.
    forgetModelChange();
    if (modelTransmuted) {
        // The records are shared with the set-aside model: only the counts go.
        modelTables.volumeMeshCount = modelTables.surfaceMeshCount = modelTables.curveCount = 0;
        modelTables.surfacePrimitiveCount = 0;
        attributeSetTables.propertySetCount = attributeSetTables.secondFieldPropertySetCount = 0;
        attributeSetTables.boundarySetCount = 0;
        attributeSetTables.propertyLayerCount = 0;
        attributeSetTables.loadSetCount = 0;
        attributeSetTables.loadCombinationCount = 0;
        copiedCurves.count = 0;
        resizeTravelingPath(-1);
    } else {
        // Load sets and embedded members go first, so that destroying the elements
        // does not search them element by element.
        clearAllLoadSets();
        attributeSetTables.loadCombinationCount = 0;
        discardAllEmbeddedMembers();
        destroyLiveAndParked(modelTables.volumeMeshTable, modelTables.volumeMeshCount, modelTables.volumeMeshCapacity,
                             destroyVolumeMeshRecord);
        destroyLiveAndParked(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount,
                             modelTables.surfaceMeshCapacity, destroySurfaceMeshRecord);
        // The count goes in as a local copy, so modelTables.surfacePrimitiveCount keeps its value
        // while the primitives are being destroyed.
        int32_t primitiveCount = modelTables.surfacePrimitiveCount;
        destroyLiveAndParked(modelTables.surfacePrimitiveTable, primitiveCount, modelTables.surfacePrimitiveCapacity,
                             destroySurfacePrimitiveRecord);
        modelTables.surfacePrimitiveCount = 0;
        destroyLiveAndParked(modelTables.curveTable, modelTables.curveCount, modelTables.curveCapacity,
                             destroyCurveRecord);
        // The volumes a cut replaced are elements too, and read their sets as they go.
        freeReplacedVolumes();
        clearPropertyLayers();
        // The sets go after the meshes and curves, because elements still read their sets while
        // they are destroyed.
        releasePropertySets();
        releaseBoundarySets();
        // The objects that named them are gone.
        freeConnectivitySetTable();
        freeDynamicMotionSetTable();
        releaseCopiedCurves();
        clearStageTable();
        freeWaterTableData();
        clearImportedInSituStresses();
        freeAuxiliaryMeshTables();
        freeSectionMeshTables();
        reserveResultBuffer(0);
        reserveVectorValueArray(-1);
        resetVectorDisplay();
        // Nodes and points have no other owner once the meshes and curves are gone.
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            freeNodeRecord(modelTables.nodeTable[i]);
            modelTables.nodeTable[i] = nullptr;
        }
        for (int32_t i = 0; i < modelTables.pointCount; i++) {
            freeBlock(modelTables.pointTable[i]);
            modelTables.pointTable[i] = nullptr;
        }
        modelTables.pointCount = 0;
        // It may name one of the points just freed, so it must not outlive them.
        lastPlacedPoint = nullptr;
    }
    // Reached by both branches. When the records are shared, the nodes are not freed and only
    // their count drops.
    modelTables.nodeCount = 0;
    // Releases just the array of pointers; this table does not own the elements it lists.
    modelTables.elementTable = static_cast<Element**>(releaseBlock(modelTables.elementTable));
    modelTables.elementCount = 0;
}

// Looks at live curves only, not at those parked behind the count, and tests the head of each
// chain, not the curves linked through next.
bool isAnyCurveSelected() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) return true;
    return false;
}

bool isAnySurfaceMeshSelected() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->selected) return true;
    return false;
}
