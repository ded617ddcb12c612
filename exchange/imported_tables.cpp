// A model file merged into the open model. The file is read whole beside the open model,
// so a refused file changes nothing; the merge then compares only with the records the
// open model had before it began, so two equal imported records are both appended.
#include "exchange/imported_tables.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/results_discard.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/coincidence_grid.h"
#include "exchange/part_placement.h"
#include "exchange/staged_import_dialog.h"
#include "geometry/vector_math.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_set_aside.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

namespace {

// Cleared at the start of each merge and counted up while it runs, so between merges it holds the
// totals of the latest one.
ImportMergeCounts mergeCounts;

// Name and codes must agree and the value blocks are compared byte by byte, without a tolerance:
// two moduli that differ in the last bit keep the sets apart, and the imported one is then
// appended beside the other, even under the same name.
bool samePropertySet(const PropertySet* a, const PropertySet* b) {
    return std::strcmp(a->name, b->name) == 0 && a->elementType == b->elementType &&
           a->materialModel == b->materialModel && a->sectionMode == b->sectionMode &&
           a->sectionShape == b->sectionShape && a->directionCode == b->directionCode &&
           std::memcmp(&a->parameters, &b->parameters, sizeof a->parameters) == 0 &&
           std::memcmp(a->sectionValues, b->sectionValues, sizeof a->sectionValues) == 0 &&
           std::memcmp(a->materialLocalAxes, b->materialLocalAxes, sizeof a->materialLocalAxes) == 0 &&
           std::memcmp(a->taperingFactors, b->taperingFactors, sizeof a->taperingFactors) == 0;
}

// A set with a series on either side never counts as equal, so an imported set that has one is
// appended even when the open model holds its twin.
bool sameFieldSet(const FieldConditionSet* a, const FieldConditionSet* b) {
    return std::strcmp(a->name, b->name) == 0 && a->kind == b->kind && a->subKind == b->subKind &&
           std::memcmp(a->values, b->values, sizeof a->values) == 0 && a->headInPressure == b->headInPressure &&
           !a->series && !b->series;
}

// Only sets without steps can be equal. The tables of times and rows are not compared, so a
// stepped motion is appended each time it is imported.
bool sameMotionSet(const DynamicMotionSet* a, const DynamicMotionSet* b) {
    return std::strcmp(a->name, b->name) == 0 && a->motionType == b->motionType && a->motionState == b->motionState &&
           std::memcmp(a->values, b->values, sizeof a->values) == 0 && a->harmonicStart == b->harmonicStart &&
           a->harmonicPhase == b->harmonicPhase && a->harmonicFrequency == b->harmonicFrequency &&
           std::memcmp(a->directionOn, b->directionOn, sizeof a->directionOn) == 0 && a->stepCount == 0 &&
           b->stepCount == 0;
}

// Appends at the live count; a parked record there moves to the end of the parked run.
template <class T, class Count, class Capacity>
void appendToTable(T**& table, Count& count, Capacity& capacity, T* record) {
    // The capacity must stay above the needed count, not just reach it, so a null slot remains
    // behind the last record. With 49 records in 50 places the next append needs 50, which is not
    // below 50, and the table grows to 100.
    auto grow = [&](int32_t needed) {
        if (table && needed < (int32_t)capacity) return;
        // A table not yet allocated counts as zero places whatever its capacity field says, so the
        // first growth gives at least 50.
        int32_t old = table ? (int32_t)capacity : 0;
        int32_t room = old + 50;
        while (room <= needed) room += 50;
        table = reallocateArray(table, room);
        // The new places must be null, because the end of the parked run is found by looking for
        // the first null slot.
        for (int32_t i = old; i < room; ++i) table[i] = nullptr;
        capacity = (Capacity)room;
    };
    grow((int32_t)count + 1);
    // Records at and behind the count are parked. With a count of 3 and parked records in slots 3
    // and 4, the one in slot 3 moves to slot 5, the new record takes slot 3 and the count becomes
    // 4, so the parked run is again 4 and 5.
    if (table[count]) {
        int32_t end = count;
        while (end < (int32_t)capacity && table[end]) ++end;
        // The parked run may fill the table to its end, so room is made once more before the move;
        // the call can replace the table pointer, which is why slots are reached by index.
        grow(end + 1);
        table[end] = table[count];
    }
    table[count] = record;
    count = (Count)(count + 1);
}

// Maps imported records to the open model's records they duplicate.
struct Redirects {
    // Keys are addresses in the imported part, values are records the open model had before the
    // merge. The keys are only looked up, never followed, so they still serve after the imported
    // record is freed.
    std::unordered_map<const void*, void*> to;
    template <class T>
    void apply(T*& link) const {
        // A null link, or one to a record that was not replaced, stays as it is. A replacement is
        // itself never a key, so running the same link through the map twice is harmless, and the
        // merge relies on that for its repeated passes.
        if (!link) return;
        auto found = to.find(link);
        if (found != to.end()) link = static_cast<T*>(found->second);
    }
};

// One kind of set: the first equal set of the open model replaces the imported one, which
// is then freed; the others are appended.
template <class T, class Count, class Capacity, class Equal, class Free>
void mergeSets(T** imported, int32_t importedCount, T**& table, Count& count, Capacity& capacity, Equal equal,
               Free release, Redirects& redirects) {
    const int32_t existing = (int32_t)count;
    for (int32_t i = 0; i < importedCount; ++i) {
        T* set = imported[i];
        if (!set) continue;
        T* match = nullptr;
        for (int32_t k = 0; k < existing && !match; ++k)
            if (table[k] && equal(table[k], set)) match = table[k];
        if (match) {
            redirects.to[set] = match;
            // Imported objects still point to the freed set until redirectPart has run, so nothing
            // may read their attribute links before then, except through the map.
            release(set);
            mergeCounts.setsReused++;
        } else {
            appendToTable(table, count, capacity, set);
            mergeCounts.setsAdded++;
        }
    }
}

// Elements are reached through the curve, surface or volume that holds them, not through the
// part's element table, so each holder's loop in redirectPart has to call this.
void redirectElement(Element* e, const Redirects& r) {
    for (int32_t k = 0; k < e->nodeCount; ++k) r.apply(e->nodes[k]);
    r.apply(e->propertySet);
    r.apply(e->secondFieldPropertySet);
    r.apply(e->fieldSetA);
    r.apply(e->fieldSetB);
    r.apply(e->fieldSetC);
    r.apply(e->localAxisSet);
    if (!e->anchorAttachment || r.to.count(e->connectivitySet)) r.apply(e->connectivitySet);
    freeBlock(e->stagePropertySets);
    freeBlock(e->stageSecondFieldPropertySets);
    freeBlock(e->stageFieldSetsA);
    e->propertyUndoSlot = nullptr;
}

// Every link of the imported objects through the redirects. The part's stages are not
// kept, so its per-stage lists go.
void redirectPart(ModelTables& t, const Redirects& r) {
    // Nodes that will be dropped as duplicates pass through here too; they are still in the part's
    // table and are freed only at the end of the merge.
    for (int32_t i = 0; i < t.nodeCount; ++i) {
        Node* n = t.nodeTable[i];
        r.apply(n->boundarySet);
        r.apply(n->fieldSetA);
        r.apply(n->fieldSetB);
        r.apply(n->fieldSetC);
        r.apply(n->dynamicMotionSet);
        freeBlock(n->stageBoundarySets);
        freeBlock(n->stageFieldSetsA);
        freeBlock(n->stageFieldSetsC);
        n->boundaryUndoSlot = nullptr;
    }
    // A table entry is the head of a chain of segments, and each segment has its own nodes,
    // attribute links and line elements, so the whole chain is walked.
    for (int32_t i = 0; i < t.curveCount; ++i)
        for (Curve* s = t.curveTable[i]; s; s = s->next) {
            r.apply(s->endPoints[0]);
            r.apply(s->endPoints[1]);
            for (int32_t k = 0; k < s->nodeCount; ++k) r.apply(s->nodes[k]);
            r.apply(s->boundarySet);
            r.apply(s->fieldSetA);
            r.apply(s->fieldSetB);
            r.apply(s->fieldSetC);
            r.apply(s->localAxisSet);
            r.apply(s->dynamicMotionSet);
            r.apply(s->propertySets[0]);
            r.apply(s->propertySets[1]);
            freeBlock(s->stageBoundarySets);
            freeBlock(s->stageFieldSetsA);
            freeBlock(s->stageFieldSetsC);
            s->boundaryUndoSlot = nullptr;
            for (int32_t k = 0; k < s->lineElementCount; ++k) redirectElement(s->lineElements[k], r);
        }
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i) {
        SurfaceMesh* m = t.surfaceMeshTable[i];
        for (int32_t k = 0; k < m->nodeCount; ++k) r.apply(m->nodes[k]);
        for (int32_t k = 0; k < m->edgeCount; ++k) {
            r.apply(m->edges[k]->nodes[0]);
            r.apply(m->edges[k]->nodes[1]);
        }
        // The map holds sets, nodes and points at this stage but no curves or surfaces yet, so
        // links to those pass unchanged here and are run through it again once their kind has been
        // matched.
        for (int32_t k = 0; k < m->curveCount; ++k) r.apply(m->curves[k]);
        r.apply(m->boundarySet);
        r.apply(m->fieldSetA);
        r.apply(m->fieldSetB);
        r.apply(m->fieldSetC);
        r.apply(m->localAxisSet);
        r.apply(m->propertySets[0]);
        r.apply(m->propertySets[1]);
        freeBlock(m->stageBoundarySets);
        freeBlock(m->stageFieldSetsA);
        freeBlock(m->stageFieldSetsC);
        m->boundaryUndoSlot = nullptr;
        for (int32_t k = 0; k < m->elementCount; ++k) redirectElement(m->elements[k], r);
    }
    for (int32_t i = 0; i < t.volumeMeshCount; ++i) {
        VolumeMesh* v = t.volumeMeshTable[i];
        for (int32_t k = 0; k < v->nodeCount; ++k) r.apply(v->nodes[k]);
        for (int32_t k = 0; k < v->surfaceCount; ++k) r.apply(v->surfaces[k]);
        r.apply(v->fieldSetA);
        r.apply(v->fieldSetB);
        r.apply(v->fieldSetC);
        r.apply(v->localAxisSet);
        freeBlock(v->stageFieldSetsA);
        freeBlock(v->stageFieldSetsC);
        for (int32_t k = 0; k < v->elementCount; ++k) redirectElement(v->elements[k], r);
    }
    for (int32_t i = 0; i < t.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* p = t.surfacePrimitiveTable[i];
        r.apply(p->firstPoint);
        r.apply(p->secondPoint);
        for (int32_t k = 0; k < p->boundaryCurveCount; ++k) r.apply(p->boundaryCurves[k]);
    }
}

// Nodes and points: the first coincident one of the open model, else appended.
template <class Record, class Append>
void mergeByPosition(Record** imported, int32_t count, Record** existing, int32_t existingCount, Append append,
                     Redirects& r, int32_t& added, int32_t& reused, std::vector<Record*>& duplicates) {
    CoincidenceGrid<Record> grid(CoincidenceTolerance);
    grid.reserve((size_t)existingCount);
    // Later records go in first, so a search finds the first of coincident ones.
    for (int32_t i = existingCount - 1; i >= 0; --i) grid.add(existing[i]);
    // The grid is complete before the first append and the existing array is not read again, so
    // the append callback is free to move the open model's table while it grows.
    for (int32_t i = 0; i < count; ++i) {
        Record* found = grid.find(imported[i]->coordinates);
        if (found) {
            r.to[imported[i]] = found;
            // The duplicate is only noted, not freed: its boundary set may still be handed to the
            // kept node, and the part's own tables still name it.
            duplicates.push_back(imported[i]);
            reused++;
        } else {
            append(imported[i]);
            added++;
        }
    }
}

// Tests one direction only, that everything in the chain is marked. The caller adds the comparison
// of node counts, without which a short curve lying within a longer one would pass.
bool chainCoveredBy(const Curve* chain, const std::unordered_set<const void*>& marked) {
    for (const Curve* s = chain; s; s = s->next) {
        if (!marked.count(s->endPoints[0]) || !marked.count(s->endPoints[1])) return false;
        for (int32_t k = 0; k < s->nodeCount; ++k)
            if (!marked.count(s->nodes[k])) return false;
    }
    return true;
}

// Counts distinct nodes, since neighbouring segments may share one: two segments of three nodes
// with a common end give 5, not 6.
int32_t chainNodeCount(const Curve* chain) {
    std::unordered_set<const Node*> seen;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t k = 0; k < s->nodeCount; ++k) seen.insert(s->nodes[k]);
    return (int32_t)seen.size();
}

// Equal node counts plus every node of the candidate among the imported ones makes a match,
// whatever the node order; elements and attributes are not compared. The imported links must
// already be redirected, as nodes are compared by address. A mesh without nodes never matches.
template <class Mesh>
Mesh* findMeshWithNodes(const Mesh* imported, Mesh** table, int32_t existing) {
    std::unordered_set<const void*> marked(imported->nodes, imported->nodes + imported->nodeCount);
    for (int32_t k = 0; k < existing; ++k) {
        Mesh* m = table[k];
        if (!m || m->nodeCount != imported->nodeCount || m->nodeCount == 0) continue;
        bool all = true;
        for (int32_t j = 0; j < m->nodeCount && all; ++j) all = marked.count(m->nodes[j]) != 0;
        if (all) return m;
    }
    return nullptr;
}

// Frees the pointer arrays, not the records in them. It therefore comes at the end of a merge,
// when the records have either moved to the open model or been freed, and it leaves the part
// empty.
void freeTableArrays(ImportedTables& part) {
    ModelTables& t = part.tables;
    releaseBlock(t.nodeTable);
    releaseBlock(t.pointTable);
    releaseBlock(t.curveTable);
    releaseBlock(t.surfaceMeshTable);
    releaseBlock(t.volumeMeshTable);
    releaseBlock(t.surfacePrimitiveTable);
    releaseBlock(t.elementTable);
    AttributeSetTables& a = part.sets;
    releaseBlock(a.propertySetTable);
    releaseBlock(a.secondFieldPropertySetTable);
    releaseBlock(a.boundarySetTable);
    releaseBlock(a.propertyLayerTable);
    releaseBlock(a.loadSetTable);
    releaseBlock(a.localAxisSetTable);
    releaseBlock(a.connectivitySetTable);
    releaseBlock(a.dynamicMotionSetTable);
    for (FieldConditionTable& f : a.fieldConditionTables) releaseBlock(f.sets);
    part = ImportedTables{};
}

}  // namespace

// The reference is to the live counts, so a caller that needs them beyond the next merge has to
// copy them.
const ImportMergeCounts& lastImportMerge() { return mergeCounts; }

// The reader works on the program's global tables, file handle and path. The open model is
// therefore held aside during the read and brought back on success and failure alike; after a
// failure the part is empty.
bool readImportedTables(const char* path, ImportedTables& part) {
    part = ImportedTables{};
    FILE* file = path ? openFileStream(path, "rb") : nullptr;
    if (!file) {
        reportNotice("The model file cannot be opened.");
        return false;
    }
    // The open model's file handle and name stay its own.
    FILE* openHandle = modelFileHandle;
    // Copied, not pointed to, because the path buffer is written back from this copy after the
    // read.
    std::string openPath = modelFilePath;
    modelFileHandle = file;
    // Cleared first so that after the read it tells whether this very file already caused a
    // notice; the general message below then appears only if nothing more exact was shown.
    modelReadNoticeShown = false;
    holdOpenModelForPart();
    bool read = readModelFile();
    // The file is closed and the open model's handle and path are back before the result is looked
    // at, so both outcomes leave them the same.
    fclose(file);
    modelFileHandle = openHandle;
    std::snprintf(modelFilePath, sizeof modelFilePath, "%s", openPath.c_str());
    if (!read) {
        if (!modelReadNoticeShown) reportNotice("The file is not a model file.");
        returnOpenModelDiscardingPart();
        return false;
    }
    returnOpenModelWithPart(&part.tables, &part.sets);
    return true;
}

// Scales about the origin, then shifts; the offset itself is not scaled. With scale 2 and offset
// 10 a coordinate of 3 becomes 16. It has to run before the merge, which looks for coincident
// nodes and points at their final positions.
void placeImportedTables(ImportedTables& part, double scale, const double* offset) {
    // A null offset means no shift; the scale still applies.
    const double none[3] = {0, 0, 0};
    const double* d = offset ? offset : none;
    auto place = [&](double* c) {
        for (int k = 0; k < 3; ++k) c[k] = scale * c[k] + d[k];
    };
    ModelTables& t = part.tables;
    for (int32_t i = 0; i < t.nodeCount; ++i) place(t.nodeTable[i]->coordinates);
    for (int32_t i = 0; i < t.pointCount; ++i) place(t.pointTable[i]->coordinates);
    // Control points hold coordinates of their own, so they are moved here as well, or curves and
    // surface primitives would stay behind their nodes. Segments without control points are passed
    // over.
    for (int32_t i = 0; i < t.curveCount; ++i)
        for (Curve* s = t.curveTable[i]; s; s = s->next)
            for (int32_t k = 0; s->controlPoints && k < s->controlPointCount; ++k) place(s->controlPoints[k]);
    for (int32_t i = 0; i < t.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* p = t.surfacePrimitiveTable[i];
        for (int32_t k = 0; p->controlPoints && k < p->controlPointCount; ++k) place(p->controlPoints[k]);
    }
}

// Takes the part over and leaves it empty. The order is fixed: sets first, then nodes and points,
// then curves, surfaces and volumes, because each kind is matched by links that must already lead
// to the open model's records. Load sets follow when every object they may name has its final
// address, and the duplicates are freed last.
void mergeImportedTables(ImportedTables& part) {
    mergeCounts = ImportMergeCounts{};
    Redirects r;
    ModelTables& t = part.tables;
    AttributeSetTables& a = part.sets;
    AttributeSetTables& open = attributeSetTables;

    mergeSets(a.propertySetTable, a.propertySetCount, open.propertySetTable, open.propertySetCount,
              open.propertySetCapacity, samePropertySet, freePropertySet, r);
    mergeSets(a.boundarySetTable, a.boundarySetCount, open.boundarySetTable, open.boundarySetCount,
              open.boundarySetCapacity, areBoundarySetsEqual, [](BoundarySet* s) { freeBlock(s); }, r);
    for (int f = 0; f < 3; ++f) {
        FieldConditionTable& to = open.fieldConditionTables[f];
        mergeSets(a.fieldConditionTables[f].sets, a.fieldConditionTables[f].count, to.sets, to.count, to.capacity,
                  sameFieldSet, freeFieldConditionSet, r);
    }
    mergeSets(a.localAxisSetTable, a.localAxisSetCount, open.localAxisSetTable, open.localAxisSetCount,
              open.localAxisSetCapacity, areLocalAxisSetsEqual, [](LocalAxisSet* s) { freeBlock(s); }, r);
    mergeSets(a.connectivitySetTable, a.connectivitySetCount, open.connectivitySetTable, open.connectivitySetCount,
              open.connectivitySetCapacity, areConnectivitySetsEqual, [](ConnectivitySet* s) { freeBlock(s); }, r);
    mergeSets(a.dynamicMotionSetTable, a.dynamicMotionSetCount, open.dynamicMotionSetTable,
              open.dynamicMotionSetCount, open.dynamicMotionSetCapacity, sameMotionSet,
              [](DynamicMotionSet* s) {
                  freeBlock(s->times);
                  freeBlock(s->rows);
                  freeBlock(s);
              },
              r);

    // Nodes and points, each against the open model's own.
    std::vector<Node*> duplicateNodes;
    std::vector<ModelPoint*> duplicatePoints;
    // The appends below raise the live counts, so the ends of the ranges to search are saved
    // beforehand.
    const int32_t existingNodes = modelTables.nodeCount, existingPoints = modelTables.pointCount;
    const int32_t existingCurves = modelTables.curveCount, existingSurfaces = modelTables.surfaceMeshCount;
    const int32_t existingVolumes = modelTables.volumeMeshCount;
    mergeByPosition(t.nodeTable, t.nodeCount, modelTables.nodeTable, existingNodes,
                    [](Node* n) {
                        ensureNodeTableCapacity(modelTables.nodeCount);
                        // The index is the record's place in the open model's table; the one it
                        // had in the part is no longer valid.
                        n->index = modelTables.nodeCount;
                        modelTables.nodeTable[modelTables.nodeCount++] = n;
                    },
                    r, mergeCounts.nodesAdded, mergeCounts.nodesReused, duplicateNodes);
    mergeByPosition(t.pointTable, t.pointCount, modelTables.pointTable, existingPoints,
                    [](ModelPoint* p) {
                        ensurePointTableCapacity(modelTables.pointCount);
                        p->index = modelTables.pointCount;
                        modelTables.pointTable[modelTables.pointCount++] = p;
                    },
                    r, mergeCounts.pointsAdded, mergeCounts.pointsReused, duplicatePoints);
    // A reused node without a boundary set takes the imported one's.
    for (Node* n : duplicateNodes) {
        Node* kept = static_cast<Node*>(r.to[n]);
        if (!kept->boundarySet) {
            BoundarySet* b = n->boundarySet;
            // redirectPart has not run yet, so this link may still name an imported set that
            // mergeSets has freed; the map turns it into the open model's equal set.
            r.apply(b);
            kept->boundarySet = b;
        }
    }
    redirectPart(t, r);

    // Curves: same kind, same node count and every node and end point already the open model's.
    std::vector<Curve*> duplicateCurves;
    for (int32_t i = 0; i < t.curveCount; ++i) {
        Curve* c = t.curveTable[i];
        // Collected after redirectPart, so nodes and end points that were reused already appear
        // under the open model's addresses and can be compared with its curves directly.
        std::unordered_set<const void*> marked;
        for (const Curve* s = c; s; s = s->next) {
            marked.insert(s->endPoints[0]);
            marked.insert(s->endPoints[1]);
            for (int32_t k = 0; k < s->nodeCount; ++k) marked.insert(s->nodes[k]);
        }
        const int32_t nodes = chainNodeCount(c);
        Curve* match = nullptr;
        for (int32_t k = 0; k < existingCurves && !match; ++k) {
            Curve* e = modelTables.curveTable[k];
            // Equal counts of distinct nodes and full cover mean the same nodes, so the running
            // direction and the division into segments do not matter. If neither curve has nodes,
            // the kind and the end points decide.
            if (e && e->kind == c->kind && chainNodeCount(e) == nodes && chainCoveredBy(e, marked)) match = e;
        }
        if (match) {
            r.to[c] = match;
            // The imported curve's link was already redirected, so it can be handed over as it is.
            // A boundary set the open model's curve already has takes precedence.
            if (!match->boundarySet) match->boundarySet = c->boundarySet;
            duplicateCurves.push_back(c);
            mergeCounts.curvesReused++;
        } else {
            appendCurve(c);
            mergeCounts.curvesAdded++;
        }
    }
    // The second pass over these links: only now does the map know the replaced curves. Without it
    // the appended surfaces would keep pointing to curves that are destroyed at the end.
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i)
        for (int32_t k = 0; k < t.surfaceMeshTable[i]->curveCount; ++k) r.apply(t.surfaceMeshTable[i]->curves[k]);

    std::vector<SurfaceMesh*> duplicateSurfaces;
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i) {
        SurfaceMesh* m = t.surfaceMeshTable[i];
        SurfaceMesh* match = findMeshWithNodes(m, modelTables.surfaceMeshTable, existingSurfaces);
        if (match) {
            r.to[m] = match;
            if (!match->boundarySet) match->boundarySet = m->boundarySet;
            duplicateSurfaces.push_back(m);
            mergeCounts.surfacesReused++;
        } else {
            appendSurfaceMesh(m);
            mergeCounts.surfacesAdded++;
        }
    }
    for (int32_t i = 0; i < t.volumeMeshCount; ++i) {
        VolumeMesh* v = t.volumeMeshTable[i];
        // Surfaces have all been matched by now, so a volume that joins the open model takes the
        // reused surface in place of its duplicate.
        for (int32_t k = 0; k < v->surfaceCount; ++k) r.apply(v->surfaces[k]);
    }
    std::vector<VolumeMesh*> duplicateVolumes;
    for (int32_t i = 0; i < t.volumeMeshCount; ++i) {
        VolumeMesh* v = t.volumeMeshTable[i];
        VolumeMesh* match = findMeshWithNodes(v, modelTables.volumeMeshTable, existingVolumes);
        if (match) {
            r.to[v] = match;
            duplicateVolumes.push_back(v);
            mergeCounts.volumesReused++;
        } else {
            appendVolumeMesh(v);
            mergeCounts.volumesAdded++;
        }
    }
    for (int32_t i = 0; i < t.surfacePrimitiveCount; ++i) {
        SurfacePrimitive* p = t.surfacePrimitiveTable[i];
        for (int32_t k = 0; k < p->boundaryCurveCount; ++k) r.apply(p->boundaryCurves[k]);
        // Primitives are not compared with the open model's; each one is appended once its
        // boundary curves are redirected.
        appendSurfacePrimitive(p);
    }
    // Links between imported objects follow the ones kept, so none names a freed duplicate.
    for (int32_t i = 0; i < t.curveCount; ++i)
        for (Curve* s = t.curveTable[i]; s; s = s->next) r.apply(s->linkedCurve);
    for (int32_t i = 0; i < t.surfaceMeshCount; ++i) {
        SurfaceMesh* m = t.surfaceMeshTable[i];
        r.apply(m->pairedSurface);
        // Needs the volumes in the map, which is why this loop stands behind the volume merge and
        // not in redirectPart.
        r.apply(m->owningVolume);
        m->twin = nullptr;
    }

    // Load sets are always appended, on the open model's objects where they were reused.
    // The combinations keep a column per set position, so parked sets go first.
    if (a.loadSetCount > 0) freeParkedLoadSets();
    for (int32_t i = 0; i < a.loadSetCount; ++i) {
        LoadSet* set = a.loadSetTable[i];
        if (!set) continue;
        switch (set->objectKind) {
        case loadObjectCurves:
        case loadObjectSurfaces:
        case loadObjectVolumes:
        case loadObjectNodes:
            // Objects that were appended kept their address and are not in the map, so only links
            // to replaced objects change.
            for (int32_t k = 0; k < set->objectCount; ++k) r.apply(set->objects[k]);
            break;
        case loadObjectLineElements:
        case loadObjectSurfaceElements:
        case loadObjectVolumeElements:
            reportNotice("Load assigned to element cannot be imported.");
            // The load set itself is still appended, only with no objects, and the notice comes
            // once for each such set.
            set->objectCount = 0;
            set->savedObjectCount = 0;
            break;
        default: break;
        }
        appendToTable(open.loadSetTable, open.loadSetCount, open.loadSetCapacity, set);
        mergeCounts.loadSetsAdded++;
    }
    // The current load set of the open model stays; the first one is chosen only where there was
    // none.
    if (!open.currentLoadSet && open.loadSetCount > 0) open.currentLoadSet = open.loadSetTable[0];
    growLoadCombinationColumns();
    // The part's parked sets and its combinations are not carried over.
    for (int32_t i = a.loadSetCount; a.loadSetTable && i < a.loadSetCapacity && a.loadSetTable[i]; ++i) {
        LoadSet* parked = a.loadSetTable[i];
        freeBlock(parked->objects);
        freeBlock(parked->objectNumbers);
        freeBlock(parked->objectStageStates);
        freeBlock(parked->objectAppliedFlags);
        freeStepTable(parked);
        freeBlock(parked->cornerPoints);
        freeBlock(parked);
    }
    // Their columns go by the position of load sets in the part, which changes on appending: with
    // three load sets already open, the part's set 0 lands at position 3.
    for (LoadCombination*& c : a.loadCombinations) {
        if (!c) continue;
        freeBlock(c->loadSetUsed);
        freeBlock(c->loadSetFactors);
        freeBlock(c);
        c = nullptr;
    }

    // Duplicates go; their own elements with them (the kept objects hold theirs).
    for (VolumeMesh* v : duplicateVolumes) destroyVolumeMeshRecord(v);
    for (SurfaceMesh* m : duplicateSurfaces) destroySurfaceMeshRecord(m);
    for (Curve* c : duplicateCurves) destroyCurveRecord(c);
    for (Node* n : duplicateNodes) {
        // The node's per-stage lists already went in redirectPart, so its nodal loads are released
        // here together with the record.
        freeBlock(n->nodalLoads);
        freeBlock(n);
    }
    for (ModelPoint* p : duplicatePoints) freeBlock(p);
    freeTableArrays(part);
    // Stands behind the destruction of the duplicates, so the elements that went with them are no
    // longer there to be collected.
    collectAnalysisElements();
}

// For a part that was read but will not be merged. Its tables take the place of the open model's
// for a moment, so the records are freed by the same route as those of a refused file. The open
// model must be back in the global tables before the call.
void discardImportedTables(ImportedTables& part) {
    holdOpenModelForPart();
    modelTables = part.tables;
    attributeSetTables = part.sets;
    // Emptied before the records are freed, so the caller is not left with pointers to them.
    part = ImportedTables{};
    returnOpenModelDiscardingPart();
}

// The import without dialogs: scale and offset come from the caller, and there is no question
// about existing results. If it returns false, nothing has been merged.
bool importModelPartFile(const char* path, double scale, const double* offset) {
    ImportedTables part;
    if (!readImportedTables(path, part)) return false;
    placeImportedTables(part, scale, offset);
    mergeImportedTables(part);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

bool importModelPart() {
    if (!confirmDiscardResults(1, "Importing a data file", 0)) return false;
    WindowRef owner = programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{};
    // Each filter is a label and a pattern, both ended by a null character, and an empty string
    // closes the list: the written null at the end plus the one the literal adds.
    static const char partFilters[] = "Quadrivel model part {*.mtr}\0*.mtr\0Quadrivel staged model{*.mtr}\0*.mtr\0";
    static const char variantFilter[] = "KORMAT model files {*.mtr}\0*.mtr\0";
    FileSpec spec;
    prepareOpenFileRecord(&spec);
    spec.owner = owner;
    spec.filter = isPreAndPostProcessingVariant() ? variantFilter : partFilters;
    spec.filterIndex = 1;
    spec.defaultExtension = "mtr";
    spec.flags = 0;
    bool chosen = getOpenFileName(&spec);
    // Path and filter number are copied out before the record's buffers are released; a cancelled
    // dialog gives an empty path and ends the import below.
    std::string path = chosen ? spec.path : "";
    uint32_t filterIndex = spec.filterIndex;
    releaseFileSpecBuffers(&spec);
    if (path.empty()) return false;
    StagedImportChoice& choice = stagedImportChoice();
    // Filter numbers start at 1, so 2 is the staged model. The variant's filter has a single
    // entry, which leaves it with the part import.
    choice.importKind = filterIndex == 2 ? importStagedModel : importModelPartKind;
    // Anything but 1 from the dialog ends the import before the chosen file is opened.
    if (choice.importKind == importStagedModel) {
        if (showStagedModelImportDialog() != 1) return false;
        importStagedModelFile(path.c_str());
        requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        return true;
    }
    ImportedTables part;
    if (!readImportedTables(path.c_str(), part)) return false;
    return placeAndMergeImportedTables(part);
}
