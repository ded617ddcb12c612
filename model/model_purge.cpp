// Deletion, compaction and purge of model entities. In-table removals keep the order of
// the remaining records (shift down, never swap with the last); scans that remove
// several entries run from the last entry to the first.
#include "model/model_purge.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "geometry/surface_primitives.h"
#include "geometry/usage_marks.h"
#include "greenhouse/greenhouse_frames.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_change_record.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <set>
#include <vector>

// A null list counts as empty, so callers can pass arrays that were never allocated. The count
// type is a template parameter because the records keep their counts in integers of different
// widths.
template <typename T, typename C>
static bool lists(T* const* list, C count, const void* item) {
    for (int32_t i = 0; list && i < (int32_t)count; i++)
        if (list[i] == item) return true;
    return false;
}

// The test goes by the element type of the property set in force, so an element without a set is
// no anchor, whatever attachment record it carries.
bool isAnchorElement(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    return set && set->elementType == elementAnchor;
}

// Rebuilds the flag from the line elements of the curves, not from modelTables.elementTable:
// deleteElement takes a detached anchor out of that table while its curve still lists it. An
// anchor held by its curve alone therefore keeps the flag set.
bool recomputeAnchorsPresent() {
    analysisSetup.anchorsPresent = 0;
    for (int32_t c = 0; c < modelTables.curveCount && !analysisSetup.anchorsPresent; c++)
        for (const Curve* s = modelTables.curveTable[c]; s && !analysisSetup.anchorsPresent; s = s->next)
            for (int32_t i = 0; i < s->lineElementCount; i++)
                if (isAnchorElement(s->lineElements[i])) {
                    // The break ends only the innermost loop; the two outer loops stop because
                    // their conditions test the flag.
                    analysisSetup.anchorsPresent = 1;
                    break;
                }
    return analysisSetup.anchorsPresent != 0;
}

// The first line rejects an element compared with itself and guards the attachment pointer, so
// hosts[] is read only for an anchor that has a record. Either end may be the one that matches.
static bool isAnchorAttachedTo(const Element* anchor, const Element* host) {
    if (anchor == host || !isAnchorElement(anchor) || !anchor->anchorAttachment) return false;
    return anchor->anchorAttachment->hosts[0] == host || anchor->anchorAttachment->hosts[1] == host;
}

// Lays the anchor's nodes out as the first host's nodes followed by the second host's. An end
// without a host contributes one node, the curve's own end node there. With a 4-node host at the
// first end and none at the second, the list has 4 + 1 = 5 nodes, the last being the curve's last
// node. Without a record, a curve or two curve nodes the anchor keeps the list it has.
void fillAnchorNodeList(Element* anchor) {
    const AnchorAttachment* record = anchor ? anchor->anchorAttachment : nullptr;
    const Curve* curve = record ? record->curve : nullptr;
    if (!curve || curve->nodeCount < 2) return;
    // The ends come from the segment the record names; the chain behind it is not followed.
    Node* ends[2] = {curve->nodes[0], curve->nodes[curve->nodeCount - 1]};
    int32_t count = 0;
    for (int i = 0; i < 2; i++) count += record->hosts[i] ? record->hosts[i]->nodeCount : 1;
    // Per-node arrays of a line element are sized by its old count; they are made again.
    freeBlock(anchor->nodalPorePressures);
    freeBlock(anchor->nodeWorkValues);
    freeBlock(anchor->elementAngleWeights);
    // Fresh arrays are made when the list outgrows the old one, or whenever the element owns its
    // arrays. Arrays inside a shared block are left unfreed here, since they are not allocations
    // of their own.
    if (count > anchor->nodeCount || !anchor->recordBlock) {
        // An element of a shared block keeps its arrays there; shorter lists fit in them.
        if (!anchor->recordBlock) {
            freeBlock(anchor->nodes);
            freeBlock(anchor->nodeValues);
        }
        anchor->nodes = allocateArray<Node*>(count);
        anchor->nodeValues = allocateArray<double>(count);
    }
    // This must come after the size test above, which needs the old count. The new count is stored
    // in eight bits, so the nodes of both hosts together have to fit that range.
    anchor->nodeCount = (int8_t)count;
    int32_t at = 0;
    for (int i = 0; i < 2; i++) {
        const Element* host = record->hosts[i];
        if (!host) anchor->nodes[at++] = ends[i];
        for (int32_t k = 0; host && k < host->nodeCount; k++) anchor->nodes[at++] = host->nodes[k];
    }
}

// The anchor stays with its curve; it only forgets the host that is going away and takes
// that end's own node back.
static void detachAnchorFrom(Element* anchor, const Element* host) {
    // The loop variable is a reference to the pointer, so the record itself is changed. Both ends
    // are tested because one host may hold both. The node list is rebuilt afterwards, or it would
    // go on naming the nodes of the host that is leaving.
    for (Element*& attached : anchor->anchorAttachment->hosts)
        if (attached == host) attached = nullptr;
    fillAnchorNodeList(anchor);
}

// ---- Points ------------------------------------------------------------------------

void purgeUnusedPoints() {
    // The inUse marks are only as good as the last marking pass, so they are renewed right before
    // they are read.
    markUsedModelPoints();
    // Going from the last point to the first matters here: deletePointAt moves the later entries
    // down, and a forward walk would skip the one that slides into the freed slot.
    for (int32_t i = modelTables.pointCount - 1; i >= 0; i--) {
        if (modelTables.pointTable[i]->inUse == 0) deletePointAt(i);
    }
}

// Takes one point out of the table and closes the gap. An index out of range is ignored. The point
// is freed only if keepRemovedPoint does not take it over, and the change record has to forget it
// before its memory goes.
void deletePointAt(int32_t index) {
    if (index < 0 || index >= modelTables.pointCount) return;
    ModelPoint* point = modelTables.pointTable[index];
    modelTables.pointCount--;
    // The remembered point would otherwise outlive its table entry, and perhaps its memory.
    if (lastPlacedPoint == point) lastPlacedPoint = nullptr;
    if (!keepRemovedPoint(point)) {
        forgetModelChangeBeforeFreeing(point);
        freeBlock(point);
    }
    // The count is already lowered, so the last read is at the old last slot. With 5 points and
    // index 2, slots 2 and 3 take the points of 3 and 4, and slot 4 is set to null.
    for (int32_t i = index; i < modelTables.pointCount; i++) modelTables.pointTable[i] = modelTables.pointTable[i + 1];
    modelTables.pointTable[modelTables.pointCount] = nullptr;
    shrinkPointTable(modelTables.pointCount);
}

// ---- Nodes -------------------------------------------------------------------------

int32_t removeUnusedNodes() {
    // Relies on useCount being up to date, so countNodeUsers has to run first. Used nodes are
    // packed to the front in their old order. The return value is the count before the removal,
    // not the number of nodes removed; the new count is in modelTables.nodeCount.
    int32_t oldCount = modelTables.nodeCount;
    int32_t kept = 0;
    for (int32_t i = 0; i < oldCount; i++) {
        Node* node = modelTables.nodeTable[i];
        if (node->useCount > 0) {
            modelTables.nodeTable[kept++] = node;
            continue;
        }
        // Kept for Undo, the node still leaves its load sets, as a freed one would.
        if (isRecordingModelChange()) redirectLoadSetTargets(loadObjectNodes, node, nullptr);
        // A node that is not kept is freed here; its old table slot is overwritten by a later kept
        // node or nulled below.
        if (!keepRemovedNode(node)) freeNodeRecord(node);
    }
    modelTables.nodeCount = kept;
    for (int32_t i = kept; i < oldCount; i++) modelTables.nodeTable[i] = nullptr;
    return oldCount;
}

// Takes the given curves out of the live part without destroying them. The parked curves, the
// unbroken run of non-null slots behind curveCount, move down with the live ones so that no gap
// opens between the two. With live A, B, C and parked P, removing B gives A, C, P, null and a
// count of 2.
void removeCurvesFromTable(Curve* const* gone, int32_t count) {
    auto isGone = [&](const Curve* curve) { return std::find(gone, gone + count, curve) != gone + count; };
    std::vector<Curve*> live, parked;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (!isGone(modelTables.curveTable[c])) live.push_back(modelTables.curveTable[c]);
    // The parked run must be read before the table is rewritten, and it ends at the first null
    // slot, the same rule purgeDiscardedCurves follows.
    for (int32_t c = modelTables.curveCount; c < modelTables.curveCapacity && modelTables.curveTable[c]; ++c)
        parked.push_back(modelTables.curveTable[c]);
    int32_t at = 0;
    for (Curve* curve : live) modelTables.curveTable[at++] = curve;
    for (Curve* curve : parked) modelTables.curveTable[at++] = curve;
    // The slots freed at the end are nulled so that the parked run still ends where it should.
    // Without this the last curve would appear twice and be destroyed twice by a purge.
    for (int32_t k = 0; k < count && at < modelTables.curveCapacity; ++k) modelTables.curveTable[at++] = nullptr;
    modelTables.curveCount = (int32_t)live.size();
}

// The steps depend on each other: the counts decide what is removed, the removal sets the new
// nodeCount, and the table is shrunk to that. The scratch node's count is reset so the counting
// leaves nothing behind on it.
void compactNodeTable() {
    countNodeUsers();
    removeUnusedNodes();
    scratchNode->useCount = 0;
    shrinkNodeTable(modelTables.nodeCount);
}

// A node a load set names is the user's: the save's purge keeps it with its load, though
// no mesh lists it (a file can say so).
static void compactNodeTableKeepingLoadTargets() {
    // The load targets are raised after the counting, which would not have counted them, and
    // before the removal, which drops nodes whose count is zero.
    countNodeUsers();
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++) {
        const LoadSet* set = attributeSetTables.loadSetTable[i];
        // The targets are stored as untyped pointers; only the kind of the set makes the cast to
        // Node valid.
        if (set->objectKind != loadObjectNodes) continue;
        for (int32_t k = 0; k < set->objectCount; k++) {
            Node* node = static_cast<Node*>(set->objects[k]);
            if (node && node->useCount <= 0) node->useCount = 1;
        }
    }
    removeUnusedNodes();
    scratchNode->useCount = 0;
    shrinkNodeTable(modelTables.nodeCount);
}

// Runs from the larger entities to the smaller. Meshes and curves that are parked go first, so the
// nodes and points are judged by what the remaining model uses.
void purgeUnusedModelEntities() {
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    compactNodeTableKeepingLoadTargets();
    purgeUnusedPoints();
}

// ---- Elements ----------------------------------------------------------------------

// Keeps the table at exactly its count; an empty table is freed.
static void fitElementTable() {
    if (modelTables.elementCount == 0)
        modelTables.elementTable = static_cast<Element**>(releaseBlock(modelTables.elementTable));
    else modelTables.elementTable = reallocateArray(modelTables.elementTable, modelTables.elementCount);
}

// Only the count and the order are put right; the old last slot keeps a stale pointer until the
// caller runs fitElementTable. Callers that remove several entries do that once at the end.
static void removeTableEntryAt(int32_t index) {
    for (int32_t i = index; i < modelTables.elementCount - 1; i++)
        modelTables.elementTable[i] = modelTables.elementTable[i + 1];
    modelTables.elementCount--;
}

// Destroys one element after cutting its table entry and the anchors fixed to it. Such anchors
// leave the element table as well, but are not destroyed: their curve still lists them. The host
// must stay alive until they are detached, so destroyElementRecord comes last.
void deleteElement(Element* element) {
    if (!element) return;
    for (int32_t i = 0; i < modelTables.elementCount; i++) {
        if (modelTables.elementTable[i] == element) {
            removeTableEntryAt(i);
            break;
        }
    }
    // The flag spares models without anchors a scan of the whole table for each deleted element.
    if (analysisSetup.anchorsPresent) {
        bool removed = false;
        // Entries are removed during the walk, so it runs backwards to keep the indices still to
        // be visited valid.
        for (int32_t i = modelTables.elementCount - 1; i >= 0; i--) {
            Element* anchor = modelTables.elementTable[i];
            if (!isAnchorAttachedTo(anchor, element)) continue;
            detachAnchorFrom(anchor, element);
            removeTableEntryAt(i);
            removed = true;
        }
        if (removed) recomputeAnchorsPresent();
    }
    fitElementTable();
    destroyElementRecord(element);
}

// Deletes many elements with one pass over the table instead of one shift per element: mark,
// compact, then destroy. Null entries are skipped, and with onlySelected the unselected ones stay.
// The function takes ownership of the list itself and frees it, so it must be a heap block that
// the caller no longer uses.
void deleteElementList(Element** list, int32_t n, bool onlySelected) {
    // Marks left from an earlier operation would take unrelated elements out of the table.
    for (int32_t i = 0; i < modelTables.elementCount; i++) modelTables.elementTable[i]->deleteMark = 0;
    for (int32_t k = 0; k < n; k++) {
        if (list[k] && (!onlySelected || list[k]->selected)) list[k]->deleteMark = 1;
    }
    // An anchor fixed to a marked host is marked too and so leaves the table. Unless it is in the
    // list itself, it is not destroyed below, because that loop goes through the list and not the
    // table.
    if (analysisSetup.anchorsPresent) {
        for (int32_t i = 0; i < modelTables.elementCount; i++) {
            Element* anchor = modelTables.elementTable[i];
            for (int32_t k = 0; k < n; k++) {
                if (list[k] && list[k]->deleteMark && isAnchorAttachedTo(anchor, list[k])) {
                    anchor->deleteMark = 1;
                    break;
                }
            }
        }
    }
    // This only drops table entries; the marked elements are still alive, and the loop below needs
    // them to find their anchors.
    int32_t kept = 0;
    for (int32_t i = 0; i < modelTables.elementCount; i++) {
        if (!modelTables.elementTable[i]->deleteMark) modelTables.elementTable[kept++] = modelTables.elementTable[i];
    }
    modelTables.elementCount = kept;
    fitElementTable();
    for (int32_t k = 0; k < n; k++) {
        Element* element = list[k];
        if (!element || !element->deleteMark) continue;
        // Anchors that stay with their curves forget the destroyed host.
        for (int32_t c = 0; analysisSetup.anchorsPresent && c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->lineElementCount; i++)
                    if (isAnchorAttachedTo(s->lineElements[i], element)) detachAnchorFrom(s->lineElements[i], element);
        destroyElementRecord(element);
    }
    freeBlock(list);
}

// ---- Attribute links ---------------------------------------------------------------

static void parkBoundarySetAt(int32_t index) {
    // Moves a live set to the head of the parked run behind the live part, without freeing it.
    // With live A, B, C and parked P, parking index 0 gives B, C, A, P and a count of 2. The slot
    // written last is the one the shift vacated, so no parked set is overwritten.
    BoundarySet* removed = attributeSetTables.boundarySetTable[index];
    for (int32_t i = index; i < attributeSetTables.boundarySetCount - 1; i++)
        attributeSetTables.boundarySetTable[i] = attributeSetTables.boundarySetTable[i + 1];
    attributeSetTables.boundarySetCount--;
    // The slot right behind the live sets heads the parked run.
    attributeSetTables.boundarySetTable[attributeSetTables.boundarySetCount] = removed;
}

// Exactly one of the two arguments is expected to be set; the curve decides which link is
// compared. Node references are cleared before a set is parked, and the parked sets are freed
// together at the end, so no node in the table is left naming a freed set.
static void removeBoundarySetsMadeFor(const Curve* curve, const SurfaceMesh* surface) {
    // parkBoundarySetAt shifts the later sets down, so the walk goes backwards.
    for (int32_t b = attributeSetTables.boundarySetCount - 1; b >= 0; b--) {
        BoundarySet* set = attributeSetTables.boundarySetTable[b];
        bool madeFor = curve ? set->tangentCurve == curve : set->tangentSurface == surface;
        if (!madeFor) continue;
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            Node* node = modelTables.nodeTable[i];
            if (node->boundarySet == set) node->boundarySet = nullptr;
            // Only sets made for a curve are looked for in the per-stage slots, and only in a
            // staged analysis. The node's stage array is offered for release after its slots have
            // been cleared.
            if (curve && analysisSettings.staged && node->stageBoundarySets) {
                for (int32_t s = 0; s < stageTables.stageCount; s++)
                    if (node->stageBoundarySets[s] == set) node->stageBoundarySets[s] = nullptr;
                releaseEmptyNodeStageSets(node);
            }
        }
        parkBoundarySetAt(b);
    }
    freeParkedBoundarySets();
}

void removeBoundarySetsOfCurve(Curve* curve) {
    // The null test is essential: with both arguments null the comparison would fall to the
    // surface side and match each set whose tangentSurface is null.
    if (curve) removeBoundarySetsMadeFor(curve, nullptr);
}

void removeBoundarySetsOfSurfaceMesh(SurfaceMesh* surface) {
    if (surface) removeBoundarySetsMadeFor(nullptr, surface);
}

// Removes an object from one load set for good, with no entry in the change record, and packs the
// remaining targets in their order. A set that becomes empty gives its arrays back.
void removeLoadSetTarget(LoadSet* set, const void* object) {
    // Every entry of the object goes: one left behind would name it once it is freed.
    int32_t kept = 0;
    // The saved count is copied because the field shrinks during the loop while positions still
    // refer to the old layout. With a saved count of 3 and the object at 1 and 2, both entries
    // must be taken off, giving 1; compared with the shrinking field, position 2 would be missed.
    const int32_t count = set->objectCount, saved = set->savedObjectCount;
    for (int32_t i = 0; i < count; i++) {
        if (set->objects[i] == object) {
            // An undo must not bring back the removed object.
            if (i < saved) set->savedObjectCount--;
            continue;
        }
        // The companion entries move with their object so the arrays stay parallel.
        set->objects[kept] = set->objects[i];
        // The companion arrays are optional, so each is tested on its own.
        if (set->objectNumbers) set->objectNumbers[kept] = set->objectNumbers[i];
        if (set->objectStageStates) set->objectStageStates[kept] = set->objectStageStates[i];
        if (set->objectAppliedFlags) set->objectAppliedFlags[kept] = set->objectAppliedFlags[i];
        kept++;
    }
    // Without a match nothing is touched, so a set that was already empty keeps its arrays.
    if (kept == count) return;
    set->objectCount = kept;
    if (set->objectCount == 0) {
        set->objects = static_cast<void**>(releaseBlock(set->objects));
        set->objectNumbers = static_cast<int16_t*>(releaseBlock(set->objectNumbers));
        set->objectStageStates = static_cast<int16_t*>(releaseBlock(set->objectStageStates));
        set->objectAppliedFlags = static_cast<uint8_t*>(releaseBlock(set->objectAppliedFlags));
        // The capacity has to fall with the arrays, or a later insertion would take the released
        // space as available.
        set->objectCapacity = 0;
    }
}

// The entry leaves the set with its companions; the arrays stay even when it empties, so
// an Undo of the recorded change writes into them.
static void removeLoadSetEntryRecorded(LoadSet* set, int32_t index) {
    // The contents are recorded before the shift, over the full old length, together with both
    // counts. Recording only the removed entry would not be enough, since the entries behind it
    // move as well.
    if (isRecordingModelChange()) {
        size_t n = (size_t)set->objectCount;
        recordBytesBefore(set->objects, n * sizeof *set->objects);
        if (set->objectNumbers) recordBytesBefore(set->objectNumbers, n * sizeof *set->objectNumbers);
        if (set->objectStageStates) recordBytesBefore(set->objectStageStates, n * sizeof *set->objectStageStates);
        if (set->objectAppliedFlags) recordBytesBefore(set->objectAppliedFlags, n * sizeof *set->objectAppliedFlags);
        recordBytesBefore(&set->objectCount, sizeof set->objectCount);
        recordBytesBefore(&set->savedObjectCount, sizeof set->savedObjectCount);
    }
    for (int32_t k = index; k < set->objectCount - 1; k++) {
        set->objects[k] = set->objects[k + 1];
        if (set->objectNumbers) set->objectNumbers[k] = set->objectNumbers[k + 1];
        if (set->objectStageStates) set->objectStageStates[k] = set->objectStageStates[k + 1];
        if (set->objectAppliedFlags) set->objectAppliedFlags[k] = set->objectAppliedFlags[k + 1];
    }
    set->objectCount--;
    // The saved count shrinks only if the entry lay inside the saved part; index is still a
    // position in the old layout.
    if (index < set->savedObjectCount) set->savedObjectCount--;
}

// Sets of the greenhouse load cases are spared in the greenhouse variant.
static bool isGreenhouseLoadCaseSet(const LoadSet* set) {
    for (int32_t i = 0; i < greenhouseLoadCaseSetCount; i++)
        if (greenhouseLoadCaseSets[i] == set) return true;
    return false;
}

// Replaces a target in the sets of one kind, or removes it when the new target is null. A set that
// already lists the new target loses the old entry instead of naming the new one twice. For
// targets A, B, A and a change from A to C, the last A becomes C, then the first A is removed,
// leaving B, C.
void redirectLoadSetTargets(int16_t kind, const void* from, void* to) {
    bool greenhouse = isGreenhouseVariant();
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != kind) continue;
        // A load case set of the greenhouse variant loses no object, as in a removal.
        bool spared = greenhouse && isGreenhouseLoadCaseSet(set);
        // The backward walk keeps the remaining indices valid when an entry is removed.
        for (int32_t k = set->objectCount - 1; k >= 0; k--) {
            if (set->objects[k] != from) continue;
            if (to && !lists(set->objects, set->objectCount, to)) setRecorded(set->objects[k], to);
            else if (!spared) removeLoadSetEntryRecorded(set, k);
        }
    }
}

// Serves the removal functions for nodes, curves, surfaces and volumes. The removal is not
// recorded, unlike the one in redirectLoadSetTargets, so an Undo cannot bring the entry back.
static void removeFromLoadSetsOfKind(int16_t kind, const void* object) {
    bool greenhouse = isGreenhouseVariant();
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != kind) continue;
        if (greenhouse && isGreenhouseLoadCaseSet(set)) continue;
        removeLoadSetTarget(set, object);
    }
}

void removeNodeFromLoadSets(const Node* node) {
    removeFromLoadSetsOfKind(loadObjectNodes, node);
}
void removeCurveFromLoadSets(const Curve* curve) {
    removeFromLoadSetsOfKind(loadObjectCurves, curve);
}
void removeSurfaceFromLoadSets(const SurfaceMesh* surface) {
    removeFromLoadSetsOfKind(loadObjectSurfaces, surface);
}
void removeVolumeFromLoadSets(const VolumeMesh* volume) {
    removeFromLoadSetsOfKind(loadObjectVolumes, volume);
}

// The caller does not say which kind of element it has, so sets of the three element kinds are
// searched. The exception for greenhouse load case sets does not apply here.
void removeElementFromLoadSets(const Element* element) {
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        int16_t kind = set->objectKind;
        if (kind == loadObjectLineElements || kind == loadObjectSurfaceElements || kind == loadObjectVolumeElements)
            removeLoadSetTarget(set, element);
    }
}

// Later entries move up and the order is kept. Only the count marks the end afterwards; the
// vacated slots are not nulled.
template <typename T>
static void removeEveryOccurrence(T** list, int16_t* count, const T* object) {
    for (int32_t i = *count - 1; i >= 0; i--) {
        if (list[i] != object) continue;
        for (int32_t k = i; k < *count - 1; k++) list[k] = list[k + 1];
        (*count)--;
    }
}

void removeWaterTableCurve(const Curve* curve) {
    removeEveryOccurrence(waterTableObjects.curves, &waterTableObjects.curveCount, curve);
    forgetWaterTableObject(curve);
}

void removeWaterTableSurface(const SurfaceMesh* surface) {
    removeEveryOccurrence(waterTableObjects.surfaces, &waterTableObjects.surfaceCount, surface);
    forgetWaterTableObject(surface);
}

// ---- Curves ------------------------------------------------------------------------

static int32_t countChainNodes(const Curve* curve) {
    // Counts distinct nodes because neighbouring segments can share one: segments a-b and b-c give
    // 3, not 4. Null node slots are not counted.
    std::set<const Node*> distinct;
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; i++)
            if (s->nodes[i]) distinct.insert(s->nodes[i]);
    return (int32_t)distinct.size();
}

static int32_t countChainLineElements(const Curve* curve) {
    int32_t total = 0;
    for (const Curve* s = curve; s; s = s->next) total += s->lineElementCount;
    return total;
}

// Every occurrence out of a list of int32 length, later entries moving up.
template <typename T>
static void removeFromList(T** list, int32_t* count, const T* object) {
    for (int32_t i = *count - 1; i >= 0; i--) {
        if (list[i] != object) continue;
        for (int32_t k = i; k < *count - 1; k++) list[k] = list[k + 1];
        (*count)--;
        list[*count] = nullptr;
    }
}

// Every occurrence out of one of a stage's object lists, the live part and the parked
// entries behind it alike; the freed slots at the end are nulled.
template <typename T>
static void removeFromStageList(T** items, int32_t& count, int32_t& saved, int32_t capacity, const T* object) {
    // Two counts describe the same array, each as a length from its start, so each falls by the
    // matches inside its own range. Take A, X, B, X with capacity 4, count 2 and saved 3. Removing
    // X leaves A, B, null, null with count 1 and saved 2.
    if (!items) return;
    int32_t kept = 0, liveRemoved = 0, savedRemoved = 0;
    // The scan covers the full capacity, because a parked entry behind both counts could name the
    // freed object too.
    for (int32_t i = 0; i < capacity; i++) {
        T* entry = items[i];
        if (entry == object) {
            if (i < count) liveRemoved++;
            if (i < saved) savedRemoved++;
            continue;
        }
        items[kept++] = entry;
    }
    for (int32_t i = kept; i < capacity; i++) items[i] = nullptr;
    // The counts are lowered only after the loop, which compares positions in the old layout with
    // them.
    count -= liveRemoved;
    // The swap of an Undo must not reach the freed slots.
    saved -= savedRemoved;
}

static void removeFromStageCurveList(Stage* stage, const Curve* curve) {
    removeFromStageList(stage->curves, stage->curveCount, stage->savedCurveCount, stage->curveCapacity, curve);
}

// A freed mesh must not stay in any stage, where saving or drawing the stage would reach it.
static void removeFromStageMeshLists(const SurfaceMesh* surface, const VolumeMesh* volume) {
    if (!analysisSettings.staged) return;
    // The walk goes on to the first empty slot instead of stopping at stageCount, so stages parked
    // behind the live ones are cleaned as well.
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; s++) {
        Stage* stage = stageTables.stageTable[s];
        if (surface) removeFromStageList(stage->surfaceMeshes, stage->surfaceMeshCount, stage->savedSurfaceMeshCount,
                                         stage->surfaceMeshCapacity, surface);
        if (volume) removeFromStageList(stage->volumeMeshes, stage->volumeMeshCount, stage->savedVolumeMeshCount,
                                        stage->volumeMeshCapacity, volume);
    }
}

static void removeCurveFromSurfaceAndStageLists(const Curve* curve) {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        // The lists hold the head of a chain, so only the curve itself is compared and not its
        // later segments.
        for (int32_t i = surface->curveCount - 1; i >= 0; i--) {
            if (surface->curves[i] != curve) continue;
            for (int32_t k = i; k < surface->curveCount - 1; k++) surface->curves[k] = surface->curves[k + 1];
            surface->curveCount--;
        }
    }
    if (!analysisSettings.staged) return;
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; s++)
        removeFromStageCurveList(stageTables.stageTable[s], curve);
}

// Collects the line elements first and then filters the table in one pass, which keeps the order.
// The elements stay alive and remain on their curve. With wholeChain false only the given segment
// counts, and the segments behind it keep their entries.
static void removeChainElementsFromTable(const Curve* curve, bool wholeChain) {
    std::set<const Element*> going;
    for (const Curve* s = curve; s; s = wholeChain ? s->next : nullptr)
        for (int32_t e = 0; e < s->lineElementCount; e++) going.insert(s->lineElements[e]);
    // Returning here leaves the table as it is and saves a reallocation.
    if (going.empty()) return;
    int32_t kept = 0;
    for (int32_t i = 0; i < modelTables.elementCount; i++)
        if (!going.count(modelTables.elementTable[i])) modelTables.elementTable[kept++] = modelTables.elementTable[i];
    modelTables.elementCount = kept;
    fitElementTable();
}

// Compares element pointers only, so the chain must still hold its line elements when this runs.
// Remaining entries move up in order; the array itself stays allocated even when its count reaches
// zero.
void dropChainElementsFromBeamInterfaces(const Curve* chain) {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            if (!s->attachedElements || s->attachedElementCount <= 0) continue;
            int8_t kept = 0;
            for (int8_t k = 0; k < s->attachedElementCount; ++k) {
                bool goes = false;
                for (const Curve* gone = chain; gone && !goes; gone = gone->next)
                    for (int16_t i = 0; i < gone->lineElementCount && !goes; ++i)
                        goes = gone->lineElements[i] == s->attachedElements[k];
                if (!goes) s->attachedElements[kept++] = s->attachedElements[k];
            }
            s->attachedElementCount = kept;
        }
}

// Links of other records to a chain that is about to be freed.
static void forgetCurveEverywhere(const Curve* curve) {
    // A beam interface's list of the member elements beside it closes up.
    dropChainElementsFromBeamInterfaces(curve);
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; p++) {
        SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        int32_t kept = 0;
        for (int32_t b = 0; b < primitive->boundaryCurveCount; b++)
            if (primitive->boundaryCurves[b] != curve) primitive->boundaryCurves[kept++] = primitive->boundaryCurves[b];
        primitive->boundaryCurveCount = (int16_t)kept;
    }
    // linkedCurve can name any segment of the chain, so each one is compared. An anchor attachment
    // is matched by the head alone; once its curve is null, fillAnchorNodeList leaves that
    // anchor's node list unchanged.
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            for (const Curve* gone = curve; gone; gone = gone->next)
                if (s->linkedCurve == gone) s->linkedCurve = nullptr;
            for (int32_t i = 0; i < s->lineElementCount; i++) {
                Element* element = s->lineElements[i];
                if (element && isAnchorElement(element) && element->anchorAttachment &&
                    element->anchorAttachment->curve == curve)
                    element->anchorAttachment->curve = nullptr;
            }
        }
    removeCurveFromLoadSets(curve);
    removeBoundarySetsOfCurve(const_cast<Curve*>(curve));
    removeWaterTableCurve(curve);
    removeCurveFromPropertyLayers(curve);
    removeCurveFromSurfaceAndStageLists(curve);
}

static bool isLoadSetTarget(int16_t kind, const void* object) {
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; i++)
        if (attributeSetTables.loadSetTable[i]->objectKind == kind &&
            lists(attributeSetTables.loadSetTable[i]->objects, attributeSetTables.loadSetTable[i]->objectCount, object))
            return true;
    return false;
}

// Looks for the links that would tie other records to the curve or its line elements, changes
// nothing, and returns at the first one found. It asks more than forgetCurveEverywhere clears, for
// it also checks embedded members, load sets on single line elements and anchors hosted by them. A
// link kind added to one of the two functions should be considered for the other.
bool isCurveHeldOutsideTables(const Curve* curve) {
    for (const Curve* s = curve; s; s = s->next)
        for (int32_t e = 0; e < s->lineElementCount; e++) {
            const Element* element = s->lineElements[e];
            if (isLoadSetTarget(loadObjectLineElements, element)) return true;
            for (int32_t r = 0; r < embeddedMemberCount; r++)
                if (lists(embeddedMemberTable[r]->barElements, embeddedMemberTable[r]->barElementCount, element) ||
                    lists(embeddedMemberTable[r]->hosts, embeddedMemberTable[r]->hostCount, element))
                    return true;
            // The curve's own segments are searched too while it is still in the curve table, so a
            // link from within the chain also counts as a hold.
            for (int32_t c = 0; c < modelTables.curveCount; c++)
                for (const Curve* t = modelTables.curveTable[c]; t; t = t->next) {
                    if (t->attachedElementCount > 0 && lists(t->attachedElements, t->attachedElementCount, element))
                        return true;
                    for (int32_t i = 0; i < t->lineElementCount; i++) {
                        const Element* other = t->lineElements[i];
                        if (other && isAnchorElement(other) && other->anchorAttachment &&
                            (other->anchorAttachment->hosts[0] == element || other->anchorAttachment->hosts[1] == element))
                            return true;
                    }
                }
        }
    // From here on the links name the curve as a whole, not its elements. Except for linkedCurve,
    // they are compared with the head of the chain only.
    for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; p++) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
        if (lists(primitive->boundaryCurves, primitive->boundaryCurveCount, curve)) return true;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; m++)
        if (lists(modelTables.surfaceMeshTable[m]->curves, modelTables.surfaceMeshTable[m]->curveCount, curve)) return true;
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            for (const Curve* gone = curve; gone; gone = gone->next)
                if (s->linkedCurve == gone) return true;
            for (int32_t i = 0; i < s->lineElementCount; i++) {
                const Element* element = s->lineElements[i];
                if (element && isAnchorElement(element) && element->anchorAttachment &&
                    element->anchorAttachment->curve == curve)
                    return true;
            }
        }
    if (isLoadSetTarget(loadObjectCurves, curve)) return true;
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; b++)
        if (attributeSetTables.boundarySetTable[b]->tangentCurve == curve) return true;
    if (lists(waterTableObjects.curves, waterTableObjects.curveCount, curve)) return true;
    for (int32_t i = 0; i < waterTable.waterTableData.waterTableCount; i++)
        if (lists(waterTable.waterTableData.waterTables[i].curves, waterTable.waterTableData.waterTables[i].curveCount,
                  curve))
            return true;
    for (int32_t i = 0; i < waterTable.waterTableData.rainfallCount; i++)
        if (lists(waterTable.waterTableData.rainfalls[i].curves, waterTable.waterTableData.rainfalls[i].curveCount,
                  curve))
            return true;
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; k++) {
        const PropertyLayer* layer = attributeSetTables.propertyLayerTable[k];
        if (lists(layer->boundaryCurves, layer->boundaryCount, curve)) return true;
    }
    // The search runs over the capacity and not the live count, so a curve parked in a stage's
    // list is still held.
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; s++)
        if (lists(stageTables.stageTable[s]->curves, stageTables.stageTable[s]->curveCapacity, curve)) return true;
    return false;
}

void takeLineElementsOutOfTable(const Curve* curve, bool wholeChain) { removeChainElementsFromTable(curve, wholeChain); }

// The curve leaves the table either way. When it is kept for Undo, its links in other records stay
// as they are; they are cut only on the path through destroyCurve.
void retireCurve(Curve* curve) {
    removeCurveFromTable(curve);
    if (!(isRecordingModelChange() && keepRemovedCurve(curve))) destroyCurve(curve);
}

// Frees a whole chain after cutting what still refers to it. The links and the table entries are
// found by reading the curve's segments and elements, so the record itself must go last. The curve
// table is not touched: the caller removes or nulls the slot.
void destroyCurve(Curve* curve) {
    if (!curve) return;
    for (const Curve* s = curve; s; s = s->next) forgetModelChangeBeforeFreeing(s);
    forgetCurveEverywhere(curve);
    removeChainElementsFromTable(curve, true);
    destroyCurveRecord(curve);
}

// Frees one segment out of a chain. Only links to this segment and its own elements are cut, since
// the rest of the chain lives on. Relinking the neighbours is up to the caller, who must take the
// next pointer beforehand because it is cleared here.
void destroyCurveSegment(Curve* segment) {
    if (!segment) return;
    forgetModelChangeBeforeFreeing(segment);
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            if (s->linkedCurve == segment) s->linkedCurve = nullptr;
    removeChainElementsFromTable(segment, false);
    // Cutting the chain here keeps the destruction from reaching the segments that follow.
    segment->next = nullptr;
    destroyCurveRecord(segment);
}

// Removes curves whose nodes and line elements do not fit together. With the flag set, a curve
// goes only if it has elements but fewer than 2 distinct nodes. Without it, a single node, nodes
// without elements or elements without nodes are enough. A curve with 5 nodes and no elements
// survives only with the flag; one with neither survives both ways.
void removeDegenerateCurves(bool keepCurvesWithoutLineElements) {
    for (int32_t c = modelTables.curveCount - 1; c >= 0; c--) {
        Curve* curve = modelTables.curveTable[c];
        int32_t n = countChainNodes(curve);
        int32_t m = countChainLineElements(curve);
        bool degenerate = keepCurvesWithoutLineElements ? m != 0 && n < 2
                                                        : n == 1 || (n != 0 && m == 0) || (n == 0 && m != 0);
        if (!degenerate) continue;
        // The curve leaves the table before it is destroyed, so the walks over the curve table in
        // destroyCurve do not visit it.
        for (int32_t k = c; k < modelTables.curveCount - 1; k++)
            modelTables.curveTable[k] = modelTables.curveTable[k + 1];
        modelTables.curveCount--;
        modelTables.curveTable[modelTables.curveCount] = nullptr;
        // The curve is gone from every list: it is freed rather than dropped.
        destroyCurve(curve);
    }
    if (modelTables.elementCount == 0)
        modelTables.elementTable = static_cast<Element**>(releaseBlock(modelTables.elementTable));
}

// ---- Parked records ----------------------------------------------------------------

bool purgeDiscardedCurves() {
    // Destroys the curves parked behind the live ones. The result tells
    // purgeDiscardedSurfaceMeshes whether the sweep of nodes and points has already been done
    // here.
    bool destroyed = false;
    for (int32_t i = modelTables.curveCount; i < modelTables.curveCapacity && modelTables.curveTable[i]; i++) {
        destroyCurve(modelTables.curveTable[i]);
        // Nulling the slot ends the parked run, so a second purge finds nothing there.
        modelTables.curveTable[i] = nullptr;
        destroyed = true;
    }
    if (!destroyed) return false;
    if (modelTables.elementCount == 0)
        modelTables.elementTable = static_cast<Element**>(releaseBlock(modelTables.elementTable));
    purgeUnusedPoints();
    compactNodeTable();
    shrinkCurveTable(modelTables.curveCount);
    return true;
}

// Lowering the count turns the tail into parked curves, which the purge then destroys. With 10
// curves and a count of 7, slots 7, 8 and 9 go, along with curves already parked behind them. A
// negative or too large count changes nothing.
void dropCurvesFrom(int32_t count) {
    if (count < 0 || modelTables.curveCount <= count) return;
    modelTables.curveCount = count;
    purgeDiscardedCurves();
}

// The set makes each lookup cheap, so removing a mesh costs one pass over the table. The elements
// are only taken out here; their mesh still owns them.
static void removeElementsFromTable(Element* const* elements, int32_t n) {
    if (n <= 0 || modelTables.elementCount == 0) return;
    std::set<const Element*> going(elements, elements + n);
    int32_t kept = 0;
    for (int32_t i = 0; i < modelTables.elementCount; i++)
        if (!going.count(modelTables.elementTable[i])) modelTables.elementTable[kept++] = modelTables.elementTable[i];
    modelTables.elementCount = kept;
    fitElementTable();
}

// The surface's references are cut before its record is destroyed, and its element list is read
// while it still exists. The caller clears the slot in the surface mesh table, and also sweeps the
// nodes and points left without a user.
void destroySurfaceMeshWithLinks(SurfaceMesh* surface) {
    if (!surface) return;
    removeFromStageMeshLists(surface, nullptr);
    removeSurfaceFromLoadSets(surface);
    removeBoundarySetsOfSurfaceMesh(surface);
    removeWaterTableSurface(surface);
    removeSurfaceFromPropertyLayers(surface);
    removeElementsFromTable(surface->elements, surface->elementCount);
    destroySurfaceMeshRecord(surface);
}

// Volumes are cut from stages, load sets and the element table only.
void destroyVolumeMeshWithLinks(VolumeMesh* volume) {
    if (!volume) return;
    removeFromStageMeshLists(nullptr, volume);
    removeVolumeFromLoadSets(volume);
    removeElementsFromTable(volume->elements, volume->elementCount);
    destroyVolumeMeshRecord(volume);
}

void purgeDiscardedSurfaceMeshes() {
    bool destroyed = false;
    for (int32_t i = modelTables.surfaceMeshCount;
         i < modelTables.surfaceMeshCapacity && modelTables.surfaceMeshTable[i]; i++) {
        destroySurfaceMeshWithLinks(modelTables.surfaceMeshTable[i]);
        modelTables.surfaceMeshTable[i] = nullptr;
        destroyed = true;
    }
    if (!destroyed) return;
    // A purge that destroyed curves has already swept nodes and points, so the sweep is repeated
    // here only if there were none to destroy.
    if (!purgeDiscardedCurves()) {
        compactNodeTable();
        purgeUnusedPoints();
    }
    shrinkSurfaceMeshTable(modelTables.surfaceMeshCount);
}

void purgeDiscardedVolumeMeshes() {
    bool destroyed = false;
    for (int32_t i = modelTables.volumeMeshCount; i < modelTables.volumeMeshCapacity && modelTables.volumeMeshTable[i];
         i++) {
        destroyVolumeMeshWithLinks(modelTables.volumeMeshTable[i]);
        modelTables.volumeMeshTable[i] = nullptr;
        destroyed = true;
    }
    if (!destroyed) return;
    // Surfaces, and through them curves, are purged before the nodes are counted. The sweep below
    // still has to run, because the surface purge returns early when no surface was parked.
    purgeDiscardedSurfaceMeshes();
    compactNodeTable();
    purgeUnusedPoints();
}

bool purgeDiscardedSurfacePrimitives() {
    markCurvesInUse();
    bool destroyed = false;
    for (int32_t i = modelTables.surfacePrimitiveCount;
         i < modelTables.surfacePrimitiveCapacity && modelTables.surfacePrimitiveTable[i]; i++) {
        destroySurfacePrimitive(modelTables.surfacePrimitiveTable[i]);
        modelTables.surfacePrimitiveTable[i] = nullptr;
        destroyed = true;
    }
    // Only points are swept here; nodes and curves are left to the other purges.
    if (destroyed) purgeUnusedPoints();
    return destroyed;
}
