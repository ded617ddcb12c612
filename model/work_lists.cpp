// Work lists of the meshers, section and auxiliary mesh tables, the result value buffer
// and the result step lists. Growth keeps 50 spare slots and goes by whole steps.
#include "model/work_lists.h"

#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "platform/invariants.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/window_system.h"

#include <cstring>

Element** generatedElementList = nullptr;
int32_t generatedElementCount = 0, generatedElementCapacity = 0;
MeshWorkLists meshWorkLists = {};
SectionMeshTables sectionMeshTables = {};
AuxiliaryMeshTables auxiliaryMeshTables = {};
ResultValueBuffer resultValueBuffer = {};
int32_t doubleClickMilliseconds = 0;
int32_t startTicks = 0;

// Capacity after raising it by whole steps until count + 50 is below it.
static int32_t grownCapacity(int32_t count, int32_t capacity, int32_t step) {
    QV_CHECK(count >= 0 && step > 0);
    while (count + workListSpare >= capacity) capacity += step;
    return capacity;
}

// The appending lists grow one slot early: a list of 200 at count 149 grows, at 148
// it keeps its capacity, so a batch of 50 appends always leaves a slot free.
static bool needsRoom(int32_t count, int32_t capacity) {
    return count + workListSpare + 1 >= capacity;
}

void manageGeneratedElementList(int32_t n) {
    if (n < 0) {
        for (int32_t i = 0; generatedElementList && i < generatedElementCount; i++)
            destroyElementRecord(generatedElementList[i]);
        generatedElementList = static_cast<Element**>(releaseBlock(generatedElementList));
        generatedElementCount = 0;
        generatedElementCapacity = 0;
        return;
    }
    if (n == 0) {
        freeBlock(generatedElementList);
        generatedElementCapacity = workListSpare;
        generatedElementList = allocateArray<Element*>(generatedElementCapacity);
        return;
    }
    if (n + workListSpare < generatedElementCapacity) return;
    generatedElementCapacity = grownCapacity(n, generatedElementCapacity, workListStep);
    generatedElementList = reallocateArray(generatedElementList, generatedElementCapacity);
}

template <typename T>
static void keepRoom(T*& list, int32_t count, int32_t& capacity, int32_t step) {
    if (list && !needsRoom(count, capacity)) return;
    capacity = grownCapacity(count + 1, list ? capacity : 0, step);
    list = reallocateArray(list, capacity);
}

void ensureSurfaceNodeListCapacity() {
    MeshWorkLists& l = meshWorkLists;
    int32_t before = l.surfaceNodeCapacity;
    keepRoom(l.surfaceNodes, l.surfaceNodeCount, l.surfaceNodeCapacity, surfaceNodeStep);
    // The tags follow the nodes entry by entry.
    if (l.nodeTags && before != l.surfaceNodeCapacity) l.nodeTags = reallocateArray(l.nodeTags, l.surfaceNodeCapacity);
}

void ensureMesherElementListCapacity() {
    MeshWorkLists& l = meshWorkLists;
    keepRoom(l.surfaceElements, l.surfaceElementCount, l.surfaceElementCapacity, workListStep);
}

void ensureEdgeListCapacity() {
    MeshWorkLists& l = meshWorkLists;
    keepRoom(l.edges, l.edgeCount, l.edgeCapacity, workListStep);
}

void freeMeshWorkLists() {
    MeshWorkLists& l = meshWorkLists;
    freeBlock(l.surfaceNodes);
    freeBlock(l.nodeTags);
    freeBlock(l.surfaceElements);
    freeBlock(l.edges);
    freeBlock(l.facetPoints);
    freeBlock(l.volumeNodes);
    l = MeshWorkLists{};
}

CutPoint** cutPointList = nullptr;
int32_t cutPointCount = 0, cutPointCapacity = 0;
CutSegment** cutSegmentList = nullptr;
int32_t cutSegmentCount = 0, cutSegmentCapacity = 0;
void** cutReferenceList = nullptr;
int32_t cutReferenceCount = 0, cutReferenceCapacity = 0;
CutLoop** cutLoopList = nullptr;
int32_t cutLoopCount = 0, cutLoopCapacity = 0;

namespace {

// One list of the intersection: its records owned or only referred to.
template <typename T>
struct CutList {
    T**& list;
    int32_t& count;
    int32_t& capacity;
    int32_t start, step, spare;
    bool ownsRecords;

    void release() {
        for (int32_t i = 0; ownsRecords && list && i < count; i++) freeBlock(list[i]);
        list = static_cast<T**>(releaseBlock(list));
        count = 0;
        capacity = 0;
    }
    void open(bool keepAllocated) {
        if (keepAllocated && list) {
            count = 0;
            return;
        }
        // A second start must not lose the records of the first.
        release();
        capacity = start;
        list = allocateArray<T*>(capacity);
    }
    // Room for an append at n with spare slots after it. The steps repeat until that
    // holds, so a list grown from nothing or by a jump never comes up short.
    void grow(int32_t n) {
        int32_t wanted = capacity;
        while (n + spare >= wanted) wanted += step;
        if (wanted == capacity && list) return;
        capacity = wanted;
        list = reallocateArray(list, capacity);
    }
    void ensure(int32_t n) {
        if (n < 0) release();
        else if (n == 0) open(!ownsRecords);
        else grow(n);
    }
    T* append() {
        grow(count);
        T* record = allocateArray<T>(1);
        list[count++] = record;
        return record;
    }
};

CutList<CutPoint> cutPoints() {
    return {cutPointList, cutPointCount, cutPointCapacity, cutPointListStart, cutPointListStep, 10, true};
}
CutList<CutSegment> cutSegments() {
    return {cutSegmentList, cutSegmentCount, cutSegmentCapacity, cutSegmentListStart, cutSegmentListStep, 1, true};
}
CutList<void> cutReferences() {
    return {cutReferenceList, cutReferenceCount, cutReferenceCapacity, cutReferenceListStart, cutReferenceListStep, 1,
            false};
}
CutList<CutLoop> cutLoops() {
    return {cutLoopList, cutLoopCount, cutLoopCapacity, cutLoopListStart, cutLoopListStep, 5, true};
}

}  // namespace

void ensureCutPointListCapacity(int32_t n) { cutPoints().ensure(n); }
void ensureCutSegmentListCapacity(int32_t n) { cutSegments().ensure(n); }
void ensureReferenceListCapacity(int32_t n) { cutReferences().ensure(n); }
void ensureCutLoopListCapacity(int32_t n) { cutLoops().ensure(n); }
CutPoint* createCutPointRecord() { return cutPoints().append(); }
CutSegment* createCutSegmentRecord() { return cutSegments().append(); }
CutLoop* createCutLoopRecord() { return cutLoops().append(); }

void releaseCutWorkLists() {
    ensureCutPointListCapacity(-1);
    ensureCutSegmentListCapacity(-1);
    ensureReferenceListCapacity(-1);
    ensureCutLoopListCapacity(-1);
}

namespace {
template <typename T>
void growSectionList(T*& list, int32_t count, int32_t& capacity, int32_t step) {
    if (count + workListSpare < capacity) return;
    while (count + workListSpare >= capacity) capacity += step;
    list = reallocateArray(list, capacity);
}
}  // namespace

void ensureSectionNodeTableCapacity() {
    SectionMeshTables& t = sectionMeshTables;
    if (!needsRoom(t.nodeCount, t.nodeCapacity)) return;
    t.nodeCapacity = grownCapacity(t.nodeCount + 1, t.nodeCapacity, sectionNodeStep);
    t.nodes = reallocateArray(t.nodes, t.nodeCapacity);
}

void ensureSectionFaceTableCapacity() {
    SectionMeshTables& t = sectionMeshTables;
    growSectionList(t.faces, t.faceCount, t.faceCapacity, sectionFaceStep);
}

void ensureSectionNewNodeListCapacity() {
    SectionMeshTables& t = sectionMeshTables;
    growSectionList(t.newNodes, t.newNodeCount, t.newNodeCapacity, sectionNewNodeStep);
}

Node* createSectionNode() {
    ensureSectionNodeTableCapacity();
    return createNodeRecord();
}

void freeSectionMeshTables() {
    SectionMeshTables& t = sectionMeshTables;
    for (int32_t i = 0; t.nodes && i < t.nodeCount; i++) freeBlock(t.nodes[i]);
    for (int32_t i = 0; t.elements && i < t.elementCount; i++) freeBlock(t.elements[i]);
    for (int32_t i = 0; t.faces && i < t.faceCount; i++) freeBlock(t.faces[i]);
    for (int32_t i = 0; t.newNodes && i < t.newNodeCount; i++) freeBlock(t.newNodes[i]);
    for (int32_t i = 0; t.isoSurfaces && i < t.isoSurfaceCount; i++) destroySurfaceMeshRecord(t.isoSurfaces[i]);
    freeBlock(t.isoSurfaces);
    freeBlock(t.nodes);
    freeBlock(t.newNodes);
    freeBlock(t.elements);
    freeBlock(t.faces);
    freeBlock(t.indexList);
    freeBlock(t.extra);
    t = SectionMeshTables{};
}

namespace {
VolumeMesh** replacedVolumes = nullptr;
int32_t replacedCount = 0;
}

void appendReplacedVolume(VolumeMesh* volume) {
    replacedVolumes = reallocateArray(replacedVolumes, replacedCount + 1);
    replacedVolumes[replacedCount++] = volume;
}

void freeReplacedVolumes() {
    for (int32_t i = 0; i < replacedCount; i++) destroyVolumeMeshRecord(replacedVolumes[i]);
    freeBlock(replacedVolumes);
    replacedVolumes = nullptr;
    replacedCount = 0;
}

void freeAuxiliaryMeshTables() {
    AuxiliaryMeshTables& t = auxiliaryMeshTables;
    for (int32_t i = 0; t.faces && i < t.faceCount; i++) freeBlock(t.faces[i]);
    for (int32_t i = 0; t.nodes && i < t.nodeCount; i++) freeBlock(t.nodes[i]);
    freeBlock(t.faces);
    freeBlock(t.nodes);
    t.faces = nullptr;
    t.nodes = nullptr;
    t.faceCount = 0;
    t.nodeCount = 0;
}

void resetAuxiliaryVertexList() {
    auxiliaryMeshTables.vertices = nullptr;
    auxiliaryMeshTables.vertexCount = 0;
}

void resetRenderVertexList() {
    resetAuxiliaryVertexList();
}

void reserveResultBuffer(int32_t n) {
    ResultValueBuffer& b = resultValueBuffer;
    if (n == 0) {
        b.doubles = static_cast<double*>(releaseBlock(b.doubles));
        b.floats = static_cast<float*>(releaseBlock(b.floats));
        b.doubleCapacity = 0;
        b.floatCapacity = 0;
        return;
    }
    if (resultArea.resultValuesAsDoubles) {
        if (b.doubleCapacity < n) {
            b.doubleCapacity = n;
            b.doubles = reallocateArray(b.doubles, n);
        }
    } else if (b.floatCapacity < n) {
        b.floatCapacity = n;
        b.floats = reallocateArray(b.floats, n);
    }
}

void reserveVectorValueArray(int32_t n) {
    ResultValueBuffer& b = resultValueBuffer;
    if (n < 0) {
        b.vectors = static_cast<double*>(releaseBlock(b.vectors));
        b.vectorCapacity = 0;
        return;
    }
    if (n == 0 || b.vectorCapacity > n + 100) return;
    const int32_t before = b.vectorCapacity;
    while (b.vectorCapacity <= n + 100) b.vectorCapacity += 1000;
    b.vectors = reallocateArray(b.vectors, b.vectorCapacity * 3);
    for (size_t i = (size_t)before * 3; i < (size_t)b.vectorCapacity * 3; ++i) b.vectors[i] = 0.0;
}

void initialiseResultValueBuffer() {
    resultValueBuffer = ResultValueBuffer{};
    reserveResultBuffer(0);
}

void clearResultStepList(ResultStepList* list) {
    *list = ResultStepList{};
}

static void freeResultStepArrays(ResultStepList* list) {
    if (list->nested) {
        for (int32_t i = 0; i < list->count; i++) resizeResultStepList(&list->nested[i], 0);
    }
    list->offsets = static_cast<int64_t*>(releaseBlock(list->offsets));
    list->stepNumbers = static_cast<int32_t*>(releaseBlock(list->stepNumbers));
    list->stepValues = static_cast<double*>(releaseBlock(list->stepValues));
    list->increments = static_cast<double*>(releaseBlock(list->increments));
    list->factors = static_cast<double*>(releaseBlock(list->factors));
    list->stepFlags = static_cast<int16_t*>(releaseBlock(list->stepFlags));
    list->nested = static_cast<ResultStepList*>(releaseBlock(list->nested));
}

void resizeResultStepList(ResultStepList* list, int32_t n) {
    if (n == list->count) return;
    if (n <= 0) {
        freeResultStepArrays(list);
        list->position = 0;
        list->count = 0;
        return;
    }
    // Nested lists beyond the new count go with their arrays.
    if (list->nested) {
        for (int32_t i = n; i < list->count; i++) resizeResultStepList(&list->nested[i], 0);
    }
    int32_t old = list->count;
    list->offsets = reallocateArray(list->offsets, n);
    list->stepNumbers = reallocateArray(list->stepNumbers, n);
    list->stepValues = reallocateArray(list->stepValues, n);
    list->increments = reallocateArray(list->increments, n);
    list->factors = reallocateArray(list->factors, n);
    list->stepFlags = reallocateArray(list->stepFlags, n);
    if (list->nested) {
        list->nested = reallocateArray(list->nested, n);
        for (int32_t i = old; i < n; i++) clearResultStepList(&list->nested[i]);
    }
    // The added entries start as zero rather than whatever the resize left.
    for (int32_t i = old; i < n; i++) {
        list->offsets[i] = 0;
        list->stepNumbers[i] = 0;
        list->stepValues[i] = list->increments[i] = list->factors[i] = 0;
        list->stepFlags[i] = 0;
    }
    list->count = n;
}

void copyResultStepList(const ResultStepList* source, ResultStepList* target) {
    if (source == target) return;
    resizeResultStepList(target, source->count);
    int32_t n = source->count;
    for (int32_t i = 0; i < n; i++) {
        target->offsets[i] = source->offsets[i];
        target->stepNumbers[i] = source->stepNumbers[i];
        target->stepValues[i] = source->stepValues[i];
        target->increments[i] = source->increments[i];
        target->factors[i] = source->factors[i];
        target->stepFlags[i] = source->stepFlags[i];
    }
    target->position = source->position;
    if (target->nested) {
        for (int32_t i = 0; i < n; i++) resizeResultStepList(&target->nested[i], 0);
        target->nested = static_cast<ResultStepList*>(releaseBlock(target->nested));
    }
    // A copy without nested lists takes none from the target's old ones.
    if (source->nested && n > 0) {
        target->nested = allocateArray<ResultStepList>(n);
        for (int32_t i = 0; i < n; i++) copyResultStepList(&source->nested[i], &target->nested[i]);
    }
}

void initialiseDoubleClickTiming() {
    doubleClickMilliseconds = getDoubleClickTime();
    startTicks = getTicks();
}

void recordDoubleClickTime() {
    initialiseDoubleClickTiming();
}

void emptyModelHook() {}

void recordResultStep(ResultStepList* list, int32_t at, int64_t offset, int32_t number, double value, double increment,
                      double factor, int16_t flags) {
    list->offsets[at] = offset;
    list->stepNumbers[at] = number;
    list->stepValues[at] = value;
    list->increments[at] = increment;
    list->factors[at] = factor;
    list->stepFlags[at] = flags;
}
