// The change is a list of byte runs with their contents before and after, and two images
// of the point, curve and node tables. Undo writes the runs back newest first and puts the
// first images in the tables; Redo the reverse.
#include "model/model_change_record.h"

#include "analysis/drivers/seepage_slope.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_layer_table.h"
#include "geometry/geometry_editing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

struct ByteRun {
    unsigned char* address;
    std::vector<unsigned char> before, after;
};

struct TableImage {
    std::vector<ModelPoint*> points;
    std::vector<Curve*> curves;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;  // a removed curve's line elements leave the table
    // The lists outside the tables the change may write into, by their arrays and counts:
    // a list grown, moved or freed since means the change can no longer be written back.
    std::vector<const void*> lists;
    int32_t liveCurves = 0;          // the curves behind it are parked
    // Other tables the change never changes, whose records it may write into.
    std::vector<SurfaceMesh*> surfaceMeshes;
    std::vector<VolumeMesh*> volumeMeshes;
    int32_t primitives = 0;
};

// A segment's division arrays: those it had before the change and those it has after.
struct DivisionArrays {
    SeedPoint** seeds = nullptr;
    int32_t seedCount = 0;
    Node** nodes = nullptr;
    Element** elements = nullptr;
    int32_t elementCount = 0;
};
struct ReplacedDivision {
    Curve* segment;
    DivisionArrays before, after;
};

DivisionArrays divisionOf(const Curve* s) {
    return {s->seedPoints, s->seedPointCount, s->nodes, s->lineElements, s->lineElementCount};
}

void freeDivision(const DivisionArrays& d) {
    for (int32_t i = 0; d.seeds && i < d.seedCount; ++i) freeBlock(d.seeds[i]);
    freeBlock(d.seeds);
    freeBlock(d.nodes);
    for (int32_t i = 0; d.elements && i < d.elementCount; ++i) destroyElementRecord(d.elements[i]);
    freeBlock(d.elements);
}

// An array a list field held before the change and the one it holds after.
struct ReplacedArray {
    void** slot;
    void* before;
    void* after;
};

enum class ChangeState { none, recording, done, undone };

ChangeState state = ChangeState::none;
bool undoable = false;
std::vector<ByteRun> runs;
TableImage first, last;
std::vector<ModelPoint*> keptPoints;
std::vector<Node*> keptNodes;
std::vector<Curve*> keptCurves, keptSegments;
std::vector<BoundarySet*> appendedSets, keptSets;
std::vector<ReplacedDivision> replacedDivisions;
std::vector<ReplacedArray> replacedArrays;
// Every record either state holds or the change kept: freeing one of them ends the change.
std::unordered_set<const void*> namedRecords;
uint32_t stepClock = 0;
uint32_t changeStamp = 0, recordedStamp = 0;

void addLists(std::vector<const void*>& out) {
    auto add = [&out](const void* p) { out.push_back(p); };
    auto count = [&out](intptr_t n) { out.push_back(reinterpret_cast<const void*>(n)); };
    add(attributeSetTables.loadSetTable);
    count(attributeSetTables.loadSetCount);
    for (int32_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        const LoadSet* set = attributeSetTables.loadSetTable[i];
        add(set), add(set->objects), add(set->objectNumbers), add(set->objectStageStates), add(set->objectAppliedFlags);
        count(set->objectCount), count(set->savedObjectCount), count(set->objectCapacity);
    }
    add(attributeSetTables.boundarySetTable);
    count(attributeSetTables.boundarySetCount);
    for (int32_t b = 0; b < attributeSetTables.boundarySetCount; ++b) add(attributeSetTables.boundarySetTable[b]);
    add(attributeSetTables.propertyLayerTable);
    count(attributeSetTables.propertyLayerCount);
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k) {
        add(attributeSetTables.propertyLayerTable[k]);
        count(attributeSetTables.propertyLayerTable[k]->boundaryCount);
    }
    for (int32_t s = 0; s < stageSlotCount && stageTables.stageTable[s]; ++s) {
        add(stageTables.stageTable[s]), add(stageTables.stageTable[s]->curves);
        count(stageTables.stageTable[s]->curveCapacity), count(stageTables.stageTable[s]->curveCount),
            count(stageTables.stageTable[s]->savedCurveCount);
    }
    add(waterTable.waterTableData.waterTables), add(waterTable.waterTableData.rainfalls);
    count(waterTable.waterTableData.waterTableCount), count(waterTable.waterTableData.rainfallCount);
    count(waterTableObjects.curveCount);
    for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i) {
        const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[i];
        add(primitive), add(primitive->boundaryCurves);
        count(primitive->boundaryCurveCount);
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        add(surface), add(surface->curves);
        count(surface->curveCount);
    }
}

TableImage takeImage() {
    TableImage image;
    addLists(image.lists);
    image.points.assign(modelTables.pointTable, modelTables.pointTable + modelTables.pointCount);
    int32_t end = modelTables.curveCount;
    while (end < modelTables.curveCapacity && modelTables.curveTable[end]) ++end;
    image.curves.assign(modelTables.curveTable, modelTables.curveTable + end);
    image.liveCurves = modelTables.curveCount;
    image.nodes.assign(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    image.surfaceMeshes.assign(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    image.volumeMeshes.assign(modelTables.volumeMeshTable, modelTables.volumeMeshTable + modelTables.volumeMeshCount);
    image.primitives = modelTables.surfacePrimitiveCount;
    if (modelTables.elementCount > 0)
        image.elements.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    return image;
}

template <typename T>
bool tableEquals(T** table, int32_t count, const std::vector<T*>& image) {
    return (size_t)count == image.size() && std::equal(image.begin(), image.end(), table);
}

bool listsMatch(const TableImage& image) {
    std::vector<const void*> now;
    addLists(now);
    return now == image.lists;
}

bool tablesMatch(const TableImage& image) {
    return tableEquals(modelTables.pointTable, modelTables.pointCount, image.points) &&
           modelTables.curveCount == image.liveCurves && modelTables.curveCapacity >= (int32_t)image.curves.size() &&
           std::equal(image.curves.begin(), image.curves.end(), modelTables.curveTable) &&
           ((int32_t)image.curves.size() == modelTables.curveCapacity || !modelTables.curveTable[image.curves.size()]) &&
           // Nodes added since (a mesh taken back leaves its inner ones for the purge) stay
           // behind those of the change.
           (size_t)modelTables.nodeCount >= image.nodes.size() &&
           std::equal(image.nodes.begin(), image.nodes.end(), modelTables.nodeTable) &&
           tableEquals(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, image.surfaceMeshes) &&
           tableEquals(modelTables.volumeMeshTable, modelTables.volumeMeshCount, image.volumeMeshes) &&
           modelTables.surfacePrimitiveCount == image.primitives &&
           tableEquals(modelTables.elementTable, modelTables.elementCount, image.elements) && listsMatch(image);
}

// Puts the image in a table; the slots behind it are cleared up to the first empty one,
// so that nothing behind the count reads as parked.
template <typename T>
void putImage(T**& table, int32_t& count, const std::vector<T*>& image, void (*ensure)(int32_t), int32_t capacity) {
    int32_t n = (int32_t)image.size();
    if (n > 0) ensure(n);
    int32_t old = count;
    for (int32_t i = 0; i < n; ++i) table[i] = image[(size_t)i];
    for (int32_t i = n; i < old; ++i) table[i] = nullptr;
    for (int32_t i = std::max(n, old); table && i < capacity && table[i]; ++i) table[i] = nullptr;
    count = n;
}

void putTables(const TableImage& image, const TableImage& current) {
    putImage(modelTables.pointTable, modelTables.pointCount, image.points, ensurePointTableCapacity, 0);
    int32_t curves = 0;
    while (curves < modelTables.curveCapacity && modelTables.curveTable[curves]) ++curves;
    putImage(modelTables.curveTable, curves, image.curves, ensureCurveTableCapacity, modelTables.curveCapacity);
    modelTables.curveCount = image.liveCurves;
    std::vector<Node*> nodes = image.nodes;
    nodes.insert(nodes.end(), modelTables.nodeTable + current.nodes.size(), modelTables.nodeTable + modelTables.nodeCount);
    putImage(modelTables.nodeTable, modelTables.nodeCount, nodes, ensureNodeTableCapacity, 0);
    if (!tableEquals(modelTables.elementTable, modelTables.elementCount, image.elements))
        setElementTable(image.elements.data(), (int32_t)image.elements.size());
}

template <typename T>
bool holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

void freePoint(ModelPoint* point) {
    if (lastPlacedPoint == point) lastPlacedPoint = nullptr;
    freeBlock(point);
}

void clearChange() {
    state = ChangeState::none;
    undoable = false;
    runs.clear();
    first = last = TableImage();
    keptPoints.clear();
    keptNodes.clear();
    keptCurves.clear();
    keptSegments.clear();
    appendedSets.clear();
    keptSets.clear();
    replacedDivisions.clear();
    replacedArrays.clear();
    namedRecords.clear();
}

void nameRecords(const TableImage& image) {
    namedRecords.insert(image.points.begin(), image.points.end());
    namedRecords.insert(image.nodes.begin(), image.nodes.end());
    namedRecords.insert(image.surfaceMeshes.begin(), image.surfaceMeshes.end());
    namedRecords.insert(image.volumeMeshes.begin(), image.volumeMeshes.end());
    for (const Curve* head : image.curves)
        for (const Curve* s = head; s; s = s->next) namedRecords.insert(s);
}

}  // namespace

bool isRecordingModelChange() { return state == ChangeState::recording; }

// The change before a record begun by beginModelChangeRecordKeepingLast, set aside while
// that record runs.
struct SetAsideChange {
    bool held = false;
    ChangeState state = ChangeState::none;
    bool undoable = false;
    std::vector<ByteRun> runs;
    TableImage first, last;
    std::vector<ModelPoint*> keptPoints;
    std::vector<Node*> keptNodes;
    std::vector<Curve*> keptCurves, keptSegments;
    std::vector<BoundarySet*> appendedSets, keptSets;
    std::vector<ReplacedDivision> replacedDivisions;
    std::vector<ReplacedArray> replacedArrays;
    std::unordered_set<const void*> namedRecords;
    uint32_t changeStamp = 0, recordedStamp = 0;
} setAside;

void swapWithSetAside() {
    std::swap(state, setAside.state);
    std::swap(undoable, setAside.undoable);
    runs.swap(setAside.runs);
    std::swap(first, setAside.first);
    std::swap(last, setAside.last);
    keptPoints.swap(setAside.keptPoints);
    keptNodes.swap(setAside.keptNodes);
    keptCurves.swap(setAside.keptCurves);
    keptSegments.swap(setAside.keptSegments);
    appendedSets.swap(setAside.appendedSets);
    keptSets.swap(setAside.keptSets);
    replacedDivisions.swap(setAside.replacedDivisions);
    replacedArrays.swap(setAside.replacedArrays);
    namedRecords.swap(setAside.namedRecords);
    std::swap(changeStamp, setAside.changeStamp);
    std::swap(recordedStamp, setAside.recordedStamp);
}

// The change set aside is dropped as forgetModelChange drops the current one.
void forgetSetAsideChange() {
    if (!setAside.held) return;
    setAside.held = false;
    swapWithSetAside();
    forgetModelChange();
    swapWithSetAside();
}

void startRecording() {
    state = ChangeState::recording;
    undoable = true;
    first = takeImage();
}

void beginModelChangeRecord() {
    forgetSetAsideChange();
    forgetModelChange();
    startRecording();
}

void beginModelChangeRecordKeepingLast() {
    forgetSetAsideChange();
    if (state == ChangeState::recording) forgetModelChange();
    if (state == ChangeState::done || state == ChangeState::undone) {
        swapWithSetAside();
        setAside.held = true;
    }
    startRecording();
}

void recordBytesBefore(void* address, size_t size) {
    if (state != ChangeState::recording || !address || size == 0) return;
    auto* bytes = static_cast<unsigned char*>(address);
    runs.push_back(ByteRun{bytes, std::vector<unsigned char>(bytes, bytes + size), {}});
}

bool keepRemovedPoint(ModelPoint* point) {
    if (state != ChangeState::recording) return false;
    keptPoints.push_back(point);
    return true;
}

bool keepRemovedNode(Node* node) {
    if (state != ChangeState::recording) return false;
    keptNodes.push_back(node);
    return true;
}

bool keepRemovedCurve(Curve* curve) {
    if (state != ChangeState::recording) return false;
    keptCurves.push_back(curve);
    return true;
}

bool keepRemovedSegment(Curve* segment) {
    if (state != ChangeState::recording) return false;
    keptSegments.push_back(segment);
    return true;
}

void keepRemovedBoundarySet(BoundarySet* set) {
    if (state == ChangeState::recording) keptSets.push_back(set);
}

void keepAppendedBoundarySet(BoundarySet* set) {
    if (state == ChangeState::recording) appendedSets.push_back(set);
}

bool keepReplacedDivision(Curve* segment) {
    if (state != ChangeState::recording) return false;
    bool again = std::any_of(replacedDivisions.begin(), replacedDivisions.end(),
                             [segment](const ReplacedDivision& r) { return r.segment == segment; });
    recordBytesBefore(&segment->seedPoints, sizeof segment->seedPoints);
    recordBytesBefore(&segment->seedPointCount, sizeof segment->seedPointCount);
    recordBytesBefore(&segment->nodes, sizeof segment->nodes);
    recordBytesBefore(&segment->nodeCount, sizeof segment->nodeCount);
    recordBytesBefore(&segment->lineElements, sizeof segment->lineElements);
    recordBytesBefore(&segment->lineElementCount, sizeof segment->lineElementCount);
    // Arrays this change made itself belong to neither state.
    if (again) freeDivision(divisionOf(segment));
    else replacedDivisions.push_back({segment, divisionOf(segment), {}});
    segment->seedPoints = nullptr;
    segment->seedPointCount = 0;
    segment->nodes = nullptr;
    segment->nodeCount = 0;
    segment->lineElements = nullptr;
    segment->lineElementCount = 0;
    return true;
}

void replaceArrayRecorded(void** slot, void* fresh) {
    if (state != ChangeState::recording) {
        freeBlock(*slot);
        *slot = fresh;
        return;
    }
    auto again = std::find_if(replacedArrays.begin(), replacedArrays.end(),
                              [slot](const ReplacedArray& r) { return r.slot == slot; });
    if (again != replacedArrays.end()) {
        // An array this change made itself belongs to neither state.
        freeBlock(*slot);
    } else {
        recordBytesBefore(slot, sizeof *slot);
        replacedArrays.push_back({slot, *slot, nullptr});
    }
    *slot = fresh;
}

// The sets the change appended stand where Undo parked them, behind the live ones.
static bool appendedSetsParked() {
    const AttributeSetTables& a = attributeSetTables;
    if (appendedSets.empty()) return true;
    if (!a.boundarySetTable || a.boundarySetCount + (int32_t)appendedSets.size() > a.boundarySetCapacity) return false;
    return std::equal(appendedSets.begin(), appendedSets.end(), a.boundarySetTable + a.boundarySetCount,
                      [](const BoundarySet* kept, const BoundarySet* slot) { return kept == slot; });
}

void markModelChangeNotUndoable() {
    if (state == ChangeState::recording) undoable = false;
}

bool endModelChangeRecord() {
    if (state != ChangeState::recording) return false;
    last = takeImage();
    bool changed = !runs.empty() || !tablesMatch(first);
    for (ByteRun& run : runs) run.after.assign(run.address, run.address + run.before.size());
    for (ReplacedDivision& r : replacedDivisions) r.after = divisionOf(r.segment);
    for (ReplacedArray& r : replacedArrays) r.after = *r.slot;
    state = ChangeState::done;
    if (!undoable || !changed) {
        forgetModelChange();
        // Nothing changed: the change before is still the one Undo takes back.
        if (setAside.held && !changed) {
            setAside.held = false;
            swapWithSetAside();
        }
        forgetSetAsideChange();
        return false;
    }
    forgetSetAsideChange();
    // The first state's chains as they were: a segment the change took out is kept.
    nameRecords(first);
    nameRecords(last);
    namedRecords.insert(keptPoints.begin(), keptPoints.end());
    namedRecords.insert(keptNodes.begin(), keptNodes.end());
    for (const Curve* curve : keptCurves)
        for (const Curve* s = curve; s; s = s->next) namedRecords.insert(s);
    namedRecords.insert(keptSegments.begin(), keptSegments.end());
    // A division array freed by a later edit would be written back or freed again.
    for (const ReplacedDivision& r : replacedDivisions)
        for (const DivisionArrays* d : {&r.before, &r.after})
            for (const void* array : {(const void*)d->seeds, (const void*)d->nodes, (const void*)d->elements})
                if (array) namedRecords.insert(array);
    changeStamp = recordedStamp = takeEditStepStamp();
    return true;
}

uint32_t takeEditStepStamp() { return ++stepClock; }
uint32_t modelChangeStamp() { return changeStamp; }
uint32_t modelChangeRecordedStamp() { return recordedStamp; }

bool canUndoModelChange() { return state == ChangeState::done && tablesMatch(last); }
bool canRedoModelChange() { return state == ChangeState::undone && tablesMatch(first) && appendedSetsParked(); }

bool undoModelChange() {
    if (!canUndoModelChange()) return false;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        std::memcpy(run->address, run->before.data(), run->before.size());
    putTables(first, last);
    state = ChangeState::undone;
    changeStamp = takeEditStepStamp();
    return true;
}

bool redoModelChange() {
    if (!canRedoModelChange()) return false;
    for (ByteRun& run : runs) std::memcpy(run.address, run.after.data(), run.after.size());
    putTables(last, first);
    state = ChangeState::done;
    changeStamp = takeEditStepStamp();
    return true;
}

void forgetModelChangeBeforeFreeing(const void* record) {
    if (state != ChangeState::done && state != ChangeState::undone) return;
    if (!record || namedRecords.count(record)) forgetModelChange();
}

void forgetUndoneModelChange() {
    if (state == ChangeState::undone) forgetModelChange();
}

void forgetModelChange() {
    if (state == ChangeState::none) return;
    // Taken out first: the frees below must find no change to drop again.
    bool undone = state == ChangeState::undone;
    TableImage before = std::move(first), after = std::move(last);
    std::vector<ModelPoint*> points = std::move(keptPoints);
    std::vector<Node*> nodes = std::move(keptNodes);
    std::vector<Curve*> curves = std::move(keptCurves), segments = std::move(keptSegments);
    std::vector<ReplacedDivision> divisions = std::move(replacedDivisions);
    std::vector<ReplacedArray> arrays = std::move(replacedArrays);
    std::vector<BoundarySet*> sets = std::move(keptSets);
    // Sets the change appended stay with the table, live or parked for its purge; parked,
    // they no longer name the sides freed below.
    if (undone && appendedSetsParked())
        for (BoundarySet* set : appendedSets) set->tangentCurve = nullptr;
    clearChange();
    // The segments live on in the current state, with the arrays of that state.
    for (const ReplacedDivision& r : divisions) freeDivision(undone ? r.after : r.before);
    for (const ReplacedArray& r : arrays) freeBlock(undone ? r.after : r.before);
    // Only records out of every table the current state holds are freed; the tables and
    // the redirected references never name them.
    const TableImage& now = undone ? before : after;
    for (ModelPoint* point : points)
        if (!holds(now.points, point)) freePoint(point);
    for (Node* node : nodes)
        if (!holds(now.nodes, node)) freeNodeRecord(node);
    for (Curve* curve : curves)
        if (!holds(now.curves, curve)) destroyCurveRecord(curve);
    // A set taken out is back in the table after Undo; the links to it went with it.
    if (!undone)
        for (BoundarySet* set : sets) freeBlock(set);
    // A segment taken out of a chain is back in it after Undo.
    if (!undone)
        for (Curve* segment : segments) {
            segment->next = nullptr;
            destroyCurveRecord(segment);
        }
    if (undone) {
        // What the change made is not in the model after Undo.
        for (ModelPoint* point : after.points)
            if (!holds(before.points, point) && !holds(points, point)) freePoint(point);
        for (Node* node : after.nodes)
            if (!holds(before.nodes, node) && !holds(nodes, node)) freeNodeRecord(node);
        for (Curve* curve : after.curves)
            if (!holds(before.curves, curve) && !holds(curves, curve)) destroyCurveRecord(curve);
    }
}
