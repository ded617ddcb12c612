// The model tables with their fixed growth and shrink steps, the scratch node and point,
// coincidence merging (the oldest coincident record wins), curves between nodes, and
// the start-up, reset and clearing of the whole table set.
#include "model/model_tables.h"

#include "analysis/line_elements.h"
#include "attributes/boundary_conditions.h"
#include "attributes/loads.h"
#include "attributes/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "mesh/mapped_meshing.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "platform/invariants.h"
#include "platform/memory_blocks.h"
#include "results/contours_animation.h"
#include "results/sections_isosurfaces.h"

#include <cstring>
#include <vector>

Node** nodeTable = nullptr;
int32_t nodeCount = 0, nodeCapacity = 0;
ModelPoint** pointTable = nullptr;
int32_t pointCount = 0, pointCapacity = 0;
Curve** curveTable = nullptr;
int32_t curveCount = 0, curveCapacity = 0;
SurfaceMesh** surfaceMeshTable = nullptr;
int32_t surfaceMeshCount = 0, surfaceMeshCapacity = 0;
VolumeMesh** volumeMeshTable = nullptr;
int32_t volumeMeshCount = 0, volumeMeshCapacity = 0;
SurfacePrimitive** surfacePrimitiveTable = nullptr;
int16_t surfacePrimitiveCount = 0;
int32_t surfacePrimitiveCapacity = 0;
Element** elementTable = nullptr;
int32_t elementCount = 0;

Curve** pickedCurveList = nullptr;
int16_t pickedCurveCount = 0;
int32_t pickedCurveCapacity = 0;
SurfaceMesh** pickedSurfaceList = nullptr;
int32_t pickedSurfaceCount = 0, pickedSurfaceCapacity = 0;
SurfacePrimitive** pickedPrimitiveList = nullptr;
int32_t pickedPrimitiveCount = 0;
VolumeMesh** pickedVolumeList = nullptr;
int32_t pickedVolumeCount = 0;
void** sliceWorkList = nullptr;
int32_t sliceWorkCount = 0;

Node* scratchNode = nullptr;
ModelPoint* scratchPoint = nullptr;

uint8_t identifyExistingNodes = 1;
int32_t meshCommandFirstNode = 0;
Node** mergeCandidateList = nullptr;
int32_t mergeCandidateCount = 0, mergeCandidateCapacity = 0;

// Work records made once at start-up: spare node and curve, element and node templates.
static Node* spareNode = nullptr;
static Curve* spareCurve = nullptr;
static Element** spareElementList = nullptr;
static Element* solidTemplates[40];
static Element* triangleTemplates[40];
static Element* faceTemplates[2];
static Node* templateNodes[16];

// ---- Growth and shrink -------------------------------------------------------------

// Grows by whole steps until index + 1 fits; nullFrom >= 0 nulls the slots from there.
template <typename T>
static void growTable(T**& table, int32_t& capacity, int32_t index, int32_t step, int32_t nullFrom) {
    QV_CHECK(index >= 0 && step > 0 && nullFrom <= capacity);
    if (index + 1 < capacity) return;
    int32_t grown = capacity;
    while (index + 1 >= grown) grown += step;
    table = reallocateArray(table, grown);
    if (nullFrom >= 0)
        for (int32_t i = nullFrom < capacity ? nullFrom : capacity; i < grown; i++) table[i] = nullptr;
    capacity = grown;
}

// New slots of a resize are not zeroed: tables without nulling on growth still get
// their brand-new slots cleared, so no stale pointer is ever read behind the count.
template <typename T>
static void growTableKeepingTail(T**& table, int32_t& capacity, int32_t index, int32_t step) {
    growTable(table, capacity, index, step, capacity);
}

void ensureNodeTableCapacity(int32_t index) {
    growTable(nodeTable, nodeCapacity, index, nodeTableStep, nodeCount);
}
void ensurePointTableCapacity(int32_t index) {
    growTableKeepingTail(pointTable, pointCapacity, index, pointTableStep);
}
void ensureCurveTableCapacity(int32_t index) {
    growTable(curveTable, curveCapacity, index, curveTableStep, curveCount);
}
void ensureSurfaceMeshTableCapacity(int32_t index) {
    growTable(surfaceMeshTable, surfaceMeshCapacity, index, surfaceMeshTableStep, surfaceMeshCount);
}
void ensureVolumeMeshTableCapacity(int32_t index) {
    growTableKeepingTail(volumeMeshTable, volumeMeshCapacity, index, volumeMeshTableStep);
}
// The primitive table grows like the others instead of being written past its slots;
// parked primitives behind the count survive the growth.
void ensureSurfacePrimitiveTableCapacity(int32_t index) {
    growTableKeepingTail(surfacePrimitiveTable, surfacePrimitiveCapacity, index, surfacePrimitiveTableStep);
}
void ensurePickedCurveListCapacity(int32_t index) {
    growTableKeepingTail(pickedCurveList, pickedCurveCapacity, index, pickedCurveListStep);
}
void ensurePickedSurfaceListCapacity(int32_t index) {
    growTableKeepingTail(pickedSurfaceList, pickedSurfaceCapacity, index, pickedSurfaceListStep);
}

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
    shrinkTable(nodeTable, nodeCapacity, count, nodeTableStep, nodeTableStart);
}
void shrinkPointTable(int32_t count) {
    shrinkTable(pointTable, pointCapacity, count, pointTableStep, pointTableStart);
}
void shrinkCurveTable(int32_t count) {
    shrinkTable(curveTable, curveCapacity, count, curveTableStep, curveTableStart);
}
void shrinkSurfaceMeshTable(int32_t count) {
    shrinkTable(surfaceMeshTable, surfaceMeshCapacity, count, surfaceMeshTableStep, surfaceMeshTableStart);
}

void appendCurve(Curve* curve) {
    ensureCurveTableCapacity(curveCount);
    curve->index = curveCount;
    curveTable[curveCount++] = curve;
}

void appendSurfaceMesh(SurfaceMesh* surface) {
    ensureSurfaceMeshTableCapacity(surfaceMeshCount);
    surface->index = (int16_t)surfaceMeshCount;
    surfaceMeshTable[surfaceMeshCount++] = surface;
}

void appendVolumeMesh(VolumeMesh* volume) {
    ensureVolumeMeshTableCapacity(volumeMeshCount);
    volume->index = (int16_t)volumeMeshCount;
    volumeMeshTable[volumeMeshCount++] = volume;
}

void appendSurfacePrimitive(SurfacePrimitive* primitive) {
    ensureSurfacePrimitiveTableCapacity(surfacePrimitiveCount);
    surfacePrimitiveTable[surfacePrimitiveCount++] = primitive;
}

void setElementTable(Element* const* elements, int32_t count) {
    elementTable = static_cast<Element**>(releaseBlock(elementTable));
    elementCount = count > 0 ? count : 0;
    if (elementCount == 0) return;
    elementTable = allocateArray<Element*>(elementCount);
    std::memcpy(elementTable, elements, elementCount * sizeof(Element*));
}

// ---- Start-up and reset ------------------------------------------------------------

// Record tables at their start capacity. The old arrays are not freed: a model set
// aside in a snapshot still owns them.
void resetModelTables() {
    volumeMeshCount = surfaceMeshCount = curveCount = nodeCount = pointCount = elementCount = 0;
    propertySetCount = 0;
    nodeCapacity = nodeTableStart;
    pointCapacity = pointTableStart;
    if (volumeMeshCapacity < volumeMeshTableStart) volumeMeshCapacity = volumeMeshTableStart;
    if (curveCapacity < curveTableStart) curveCapacity = curveTableStart;
    if (surfaceMeshCapacity < surfaceMeshTableStart) surfaceMeshCapacity = surfaceMeshTableStart;
    if (surfacePrimitiveCapacity < surfacePrimitiveTableStart) surfacePrimitiveCapacity = surfacePrimitiveTableStart;
    nodeTable = allocateArray<Node*>(nodeCapacity);
    pointTable = allocateArray<ModelPoint*>(pointCapacity);
    curveTable = allocateArray<Curve*>(curveCapacity);
    surfaceMeshTable = allocateArray<SurfaceMesh*>(surfaceMeshCapacity);
    volumeMeshTable = allocateArray<VolumeMesh*>(volumeMeshCapacity);
    surfacePrimitiveTable = allocateArray<SurfacePrimitive*>(surfacePrimitiveCapacity);
    surfacePrimitiveCount = 0;
    elementTable = nullptr;
}

void resetNodeTable() {
    nodeCount = 0;
    scratchNode = createNodeRecord();
}

void resetPointTable() {
    pointCount = 0;
    scratchPoint = createModelPointRecord();
}

void initialiseModelObjects() {
    resetModelTables();
    pickedCurveCapacity = pickedCurveListStart;
    pickedCurveList = allocateArray<Curve*>(pickedCurveCapacity);
    pickedSurfaceCapacity = pickedSurfaceListStart;
    pickedSurfaceList = allocateArray<SurfaceMesh*>(pickedSurfaceCapacity);
    pickedPrimitiveList = allocateArray<SurfacePrimitive*>(pickedPrimitiveListStart);
    pickedVolumeList = allocateArray<VolumeMesh*>(pickedVolumeListStart);
    sliceWorkList = allocateArray<void*>(sliceWorkListStart);
    initialisePropertySetTemplates();
    spareNode = createNodeRecord();
    spareElementList = allocateArray<Element*>(1000);
    resetPointTable();
    resetNodeTable();
    spareCurve = createCurveRecord();
    for (Element*& e : solidTemplates) e = createElementRecord(4, 3);
    for (Element*& e : triangleTemplates) e = createElementRecord(3, 2);
    faceTemplates[0] = createElementRecord(3, 2);
    faceTemplates[1] = createElementRecord(4, 2);
    for (Node*& n : templateNodes) n = createNodeRecord();
    auxiliaryMeshTables.faceCount = auxiliaryMeshTables.nodeCount = 0;
    sectionMeshTables.nodeCount = sectionMeshTables.elementCount = sectionMeshTables.faceCount = 0;
    sectionMeshTables.indexCount = 0;
    for (ResultStepList& list : resultStepCatalogue) clearResultStepList(&list);
}

void allocateModelWorkArrays() {
    initialiseModelObjects();
}

void resetModelTableCounts() {
    nodeCount = elementCount = surfaceMeshCount = volumeMeshCount = curveCount = pointCount = 0;
    propertySetCount = secondFieldPropertySetCount = 0;
    boundarySetCount = 0;
    surfacePrimitiveCount = 0;
    generatedElementCount = 0;
}

void resetModelTableGrowth() {
    meshCommandFirstNode = 0;
    freeMergeCandidateList();
}

// ---- Points ------------------------------------------------------------------------

void commitScratchPoint() {
    ensurePointTableCapacity(pointCount);
    scratchPoint->index = pointCount;
    pointTable[pointCount++] = scratchPoint;
    scratchPoint = createModelPointRecord();
}

int32_t findCoincidentPoint(const ModelPoint* point) {
    for (int32_t i = 0; i < pointCount; i++) {
        if (isSamePoint(pointTable[i]->coordinates, point->coordinates, CoincidenceTolerance)) return i;
    }
    return pointCount;
}

ModelPoint* findOrAddPoint(const double* coordinates) {
    for (int i = 0; i < CoordinateCount; i++) scratchPoint->coordinates[i] = coordinates[i];
    int32_t found = findCoincidentPoint(scratchPoint);
    if (found < pointCount) return pointTable[found];
    ModelPoint* point = scratchPoint;
    commitScratchPoint();
    return point;
}

void setCurveEndPointCoordinates(Curve* curve, const double* six) {
    for (int i = 0; i < CoordinateCount; i++) {
        if (curve->endPoints[0]) curve->endPoints[0]->coordinates[i] = six[i];
        if (curve->endPoints[1]) curve->endPoints[1]->coordinates[i] = six[3 + i];
    }
}

// ---- Nodes -------------------------------------------------------------------------

static int32_t findCoincidentNodeBetween(const Node* node, int32_t first) {
    for (int32_t i = first; i < nodeCount; i++) {
        const Node* candidate = nodeTable[i];
        if (candidate->excludedFromMerge) continue;
        if (isSamePoint(candidate->coordinates, node->coordinates, CoincidenceTolerance)) return i;
    }
    return nodeCount;
}

int32_t findCoincidentNode(const Node* node) {
    return findCoincidentNodeBetween(node, 0);
}

int32_t findCoincidentNodeFrom(const Node* node) {
    return findCoincidentNodeBetween(node, meshCommandFirstNode);
}

Node* commitScratchNode() {
    ensureNodeTableCapacity(nodeCount);
    Node* node = scratchNode;
    node->index = nodeCount;
    nodeTable[nodeCount++] = node;
    scratchNode = createNodeRecord();
    return node;
}

static void copyIntoScratchNode(const double* coordinates) {
    for (int i = 0; i < CoordinateCount; i++) scratchNode->coordinates[i] = coordinates[i];
}

Node* addNodeAt(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    return commitScratchNode();
}

static Node* mergeScratchNodeFrom(int32_t first) {
    int32_t found = findCoincidentNodeBetween(scratchNode, first);
    if (found < nodeCount) return nodeTable[found];
    return commitScratchNode();
}

Node* addNodeMergedAt(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    return mergeScratchNodeFrom(0);
}

Node* commitScratchNodeMerged() {
    if (identifyExistingNodes) return mergeScratchNodeFrom(0);
    return commitScratchNode();
}

Node* addNodeMergedInCommand(const double* coordinates) {
    copyIntoScratchNode(coordinates);
    return mergeScratchNodeFrom(identifyExistingNodes ? 0 : meshCommandFirstNode);
}

// Distinct nodes in visiting order, with useCount as the one-bit mark.
static void setCandidatesFrom(std::vector<Node*>& visited) {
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
    if (!distinct.empty()) std::memcpy(mergeCandidateList, distinct.data(), distinct.size() * sizeof(Node*));
}

void collectMergeCandidatesFromCurvesAndSurfaces(int32_t position) {
    std::vector<Node*> visited;
    if (position == 0) {
        for (int32_t c = 0; c < curveCount; c++)
            for (Curve* s = curveTable[c]; s; s = s->next)
                for (int32_t i = 0; i < s->nodeCount; i++)
                    if (s->nodes[i]) visited.push_back(s->nodes[i]);
    }
    for (int32_t m = position < 0 ? 0 : position; m < surfaceMeshCount; m++) {
        const SurfaceMesh* surface = surfaceMeshTable[m];
        for (int32_t i = 0; i < surface->nodeCount; i++)
            if (surface->nodes[i]) visited.push_back(surface->nodes[i]);
    }
    setCandidatesFrom(visited);
}

void collectMergeCandidatesFromNodeLists(int32_t n) {
    std::vector<Node*> visited;
    for (int32_t l = 0; l < n && l < mappedNodeListCount; l++)
        for (int32_t i = 0; i < mappedNodeLists[l].count; i++)
            if (mappedNodeLists[l].nodes[i]) visited.push_back(mappedNodeLists[l].nodes[i]);
    setCandidatesFrom(visited);
}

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
    mergeCandidateList[mergeCandidateCount++] = scratchNode;
    return commitScratchNode();
}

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
    double at[3];
    std::memcpy(at, a, sizeof at);
    for (int32_t k = 0; k <= n; k++) {
        if (k == n) std::memcpy(at, b, sizeof at);
        if (!points[first + k]) points[first + k] = seedPointAt(at, nullptr);
        for (int i = 0; i < 3; i++) at[i] += (b[i] - a[i]) / n;
    }
}

static void setControlPointsFromNodes(Curve* curve, Node* const* nodes, int32_t count) {
    curve->controlPointCount = (int16_t)count;
    allocateCurveControlPoints(curve);
    for (int32_t k = 0; k < count; k++) std::memcpy(curve->controlPoints[k], nodes[k]->coordinates, 3 * sizeof(double));
}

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
    if (n > 0) {
        curve->seedPointCount = (int16_t)(n + 1);
        curve->seedPoints = allocateArray<SeedPoint*>(n + 1);
        placeSeedPoints(curve->seedPoints, 0, startNode->coordinates, endNode->coordinates, n);
        curve->seedPoints[0]->node = startNode;
        curve->seedPoints[n]->node = endNode;
    }
    return curve;
}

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
    for (int32_t i = count; i < capacity && table[i]; i++) {
        destroy(table[i]);
        table[i] = nullptr;
    }
    count = 0;
}

void clearModelTables() {
    if (modelTransmuted) {
        // The records are shared with the set-aside model: only the counts go.
        volumeMeshCount = surfaceMeshCount = curveCount = 0;
        surfacePrimitiveCount = 0;
        propertySetCount = secondFieldPropertySetCount = 0;
        boundarySetCount = 0;
        loadSetCount = 0;
        loadCombinationCount = 0;
        copiedCurveCount = 0;
        movingLoadPathCount = 0;
    } else {
        // Load sets and embedded members go first, so that destroying the elements
        // does not search them element by element.
        clearAllLoadSets();
        loadCombinationCount = 0;
        discardAllEmbeddedMembers();
        destroyLiveAndParked(volumeMeshTable, volumeMeshCount, volumeMeshCapacity, destroyVolumeMeshRecord);
        destroyLiveAndParked(surfaceMeshTable, surfaceMeshCount, surfaceMeshCapacity, destroySurfaceMeshRecord);
        int32_t primitiveCount = surfacePrimitiveCount;
        destroyLiveAndParked(surfacePrimitiveTable, primitiveCount, surfacePrimitiveCapacity,
                             destroySurfacePrimitiveRecord);
        surfacePrimitiveCount = 0;
        destroyLiveAndParked(curveTable, curveCount, curveCapacity, destroyCurveRecord);
        releasePropertySets();
        releaseBoundarySets();
        releaseCopiedCurves();
        clearStageTable();
        freeAuxiliaryMeshTables();
        freeSectionMeshTables();
        reserveResultBuffer(0);
        resetVectorDisplay();
        // Nodes and points have no other owner once the meshes and curves are gone.
        for (int32_t i = 0; i < nodeCount; i++) {
            freeNodeRecord(nodeTable[i]);
            nodeTable[i] = nullptr;
        }
        for (int32_t i = 0; i < pointCount; i++) {
            freeBlock(pointTable[i]);
            pointTable[i] = nullptr;
        }
        pointCount = 0;
        lastPlacedPoint = nullptr;
    }
    nodeCount = 0;
    elementTable = static_cast<Element**>(releaseBlock(elementTable));
    elementCount = 0;
}
