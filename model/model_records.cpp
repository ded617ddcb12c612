// Constructors and destructors of the model records. A destructor frees the record and
// the arrays it owns; the records it only refers to belong to their tables.
#include "model/model_records.h"

#include "analysis/elements/traveling_loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/view_aids.h"
#include "model/element_shapes.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/stage_slots.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

// Builds and frees the records of the model. Constructors start from zeroed memory and set only
// the fields whose starting value is not zero. Freeing a curve chain, surface mesh or volume mesh
// passes its elements through destroyElementRecord, which drops their links and side arrays before
// releaseElementStorage gives the memory back. That last step alone tells singly made elements
// from those that share one block. The flag below is shared state that keeps the control-point
// notice from repeating.
uint8_t controlPointLimitWarned = 0;

// The node count alone is ambiguous: 6 nodes give shapeTriangle6 in dimension 0 or 2 but
// shapeWedge6 in dimension 3. An unlisted pair yields shapeNone rather than an error, so a caller
// that needs a real shape has to check.
int8_t shapeCodeOf(int32_t nodeCount, int32_t dimension) {
    switch (dimension) {
    case 1:
        if (nodeCount == 2) return shapeLine2;
        if (nodeCount == 3) return shapeLine3;
        return shapeNone;
    case 0:
    case 2:
        switch (nodeCount) {
        case 3: return shapeTriangle3;
        case 4: return shapeQuad4;
        case 6: return shapeTriangle6;
        case 8: return shapeQuad8;
        default: return shapeNone;
        }
    case 3:
        switch (nodeCount) {
        case 4: return shapeTetra4;
        case 6: return shapeWedge6;
        case 8: return shapeHexa8;
        case 10: return shapeTetra10;
        case 12: return shapeWedge12;
        case 15: return shapeWedge15;
        case 16: return shapeHexa16;
        case 20: return shapeHexa20;
        default: return shapeNone;
        }
    default:
        return shapeNone;
    }
}

Node* createNodeRecord() {
    Node* node = allocateArray<Node>(1);
    node->shown = 1;
    node->pickUsable = 1;
    return node;
}

// Record, node list and node values are three separate blocks here. recordBlock stays null, and
// releaseElementStorage relies on that to free each of the three. The count is stored in an
// int8_t, so nodeCount must not exceed 127.
Element* createElementRecord(int32_t nodeCount, int32_t dimension) {
    Element* element = allocateArray<Element>(1);
    element->nodeCount = (int8_t)nodeCount;
    element->nodes = allocateArray<Node*>(nodeCount);
    element->nodeValues = allocateArray<double>(nodeCount);
    element->shapeCode = shapeCodeOf(nodeCount, dimension);
    // Zero would read as a valid index, so "none" has to be written explicitly.
    element->auxiliaryIndex = -1;
    growOneElementPropertySlots(element);
    clearElementPropertySlots(element);
    return element;
}

// Header of a shared block of element records: how many of its records still live.
struct ElementRecordBlock {
    int64_t liveRecords;
};

// Lays out one block as header slot, all Element records, all node lists, then all value arrays.
// The caller's array receives pointers into that block, so none of them may be passed to freeBlock
// on its own. With a count of zero or less the array is left untouched.
void createElementRecords(Element** records, int32_t count, int32_t nodeCount, int32_t dimension) {
    if (count <= 0) return;
    // One slot of perRecord bytes per record, and one more in front for the header.
    const int32_t perRecord = (int32_t)(sizeof(Element) + (size_t)nodeCount * (sizeof(Node*) + sizeof(double)));
    // The header must fit in the one slot in front, and the element size must keep the arrays
    // behind the records aligned for doubles.
    static_assert(sizeof(ElementRecordBlock) <= sizeof(Element));
    static_assert(sizeof(Element) % alignof(double) == 0);
    char* block = static_cast<char*>(allocateLargeZeroedBlock(count + 1, perRecord));
    auto* header = reinterpret_cast<ElementRecordBlock*>(block);
    header->liveRecords = count;
    char* elements = block + perRecord;
    // With 3 elements of 4 nodes and 8-byte pointers, the node lists start 3 * sizeof(Element)
    // bytes after the first element and take 96 bytes. The values take the next 96 and end exactly
    // at the end of the block.
    char* nodeLists = elements + (size_t)count * sizeof(Element);
    char* values = nodeLists + (size_t)count * (size_t)nodeCount * sizeof(Node*);
    const int8_t shape = shapeCodeOf(nodeCount, dimension);
    for (int32_t i = 0; i < count; i++) {
        Element* element = reinterpret_cast<Element*>(elements + (size_t)i * sizeof(Element));
        element->recordBlock = header;
        element->nodeCount = (int8_t)nodeCount;
        element->nodes = reinterpret_cast<Node**>(nodeLists + (size_t)i * (size_t)nodeCount * sizeof(Node*));
        element->nodeValues = reinterpret_cast<double*>(values + (size_t)i * (size_t)nodeCount * sizeof(double));
        element->shapeCode = shape;
        element->auxiliaryIndex = -1;
        growOneElementPropertySlots(element);
        clearElementPropertySlots(element);
        records[i] = element;
    }
}

// The record itself, with its node and node-value arrays when they share its block.
static void releaseElementStorage(Element* element) {
    // Must be the last step of freeing an element, since nothing of it may be read afterwards.
    ElementRecordBlock* block = element->recordBlock;
    if (!block) {
        freeBlock(element->nodes);
        freeBlock(element->nodeValues);
        freeBlock(element);
        return;
    }
    // Cleared before the count drops, because the element lies inside the block that may be freed
    // next. For 3 elements the count goes 3, 2, 1, 0 and the memory is returned only at 0, so a
    // single surviving element keeps the whole block allocated.
    element->recordBlock = nullptr;
    if (--block->liveRecords == 0) freeBlock(block);
}

Curve* createCurveRecord() {
    Curve* curve = allocateArray<Curve>(1);
    for (uint8_t& flag : curve->displayFlags) flag = 1;
    curve->layer = layerForNewObject();
    curve->degree = currentCurveDegree;
    curve->weights[0] = curve->weights[1] = 1.0;
    curve->pickable = 1;
    // -1 means never selected; 0 could be taken for an order number.
    curve->selectionOrder = -1;
    curve->followsParent = 1;
    return curve;
}

SeedPoint* createPointRecord() {
    return allocateArray<SeedPoint>(1);
}

SurfaceEdge* createSurfaceEdgeRecord(Node* first, Node* second) {
    SurfaceEdge* edge = allocateArray<SurfaceEdge>(1);
    edge->nodes[0] = first;
    edge->nodes[1] = second;
    edge->propertySetIndex = -1;
    // The creating surface counts as the first holder. Each further surface that lists the edge
    // must add one, because each surface takes one off when it is destroyed.
    edge->holders = 1;
    return edge;
}

ModelPoint* createModelPointRecord() {
    return allocateArray<ModelPoint>(1);
}

SurfaceMesh* createSurfaceMeshRecord() {
    SurfaceMesh* surface = allocateArray<SurfaceMesh>(1);
    surface->layer = layerForNewObject();
    surface->visible = surface->shown = surface->followsParent = 1;
    // Face surfaces of a volume are marked by their generator; a surface read back from a
    // file stays an object of its own, so deleting a volume never takes it along.
    surface->isStandalone = 1;
    return surface;
}

VolumeMesh* createVolumeMeshRecord() {
    VolumeMesh* volume = allocateArray<VolumeMesh>(1);
    volume->layer = layerForNewObject();
    volume->visible = volume->shown = 1;
    return volume;
}

SurfacePrimitive* createSurfacePrimitiveRecord() {
    SurfacePrimitive* primitive = allocateArray<SurfacePrimitive>(1);
    primitive->pickable = 1;
    return primitive;
}

// triangleCount must be set beforehand; 4 triangles need 12 pointers. The table shares its storage
// with scalar2, so allocating it overwrites that value.
void allocateFacetTriangleTable(Element* element) {
    if (element->triangleCount > 0) element->triangles = allocateArray<SeedPoint*>(element->triangleCount * 3);
}

// Expects controlPointCount to be set and no array to be held yet, as the pointer is replaced
// without freeing an earlier one. Use resizeCurveControlPoints for a curve that already has
// points.
void allocateCurveControlPoints(Curve* curve) {
    if (curve->controlPointCount == 0) return;
    if (curve->controlPointCount > controlPointLimit - 1 && isControlPointSplineKind(curve->kind) &&
        !controlPointLimitWarned) {
        showNoticeFormat("The number of control points exceeds the limit, %d", controlPointLimit);
        controlPointLimitWarned = 1;
    }
    // The array always holds every point: the record never overflows, whatever the limit.
    curve->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(curve->controlPointCount, 3 * sizeof(double)));
}

// Takes the curve from its present count to the new one, and zero or less releases the array. The
// count is stored in an int16_t, so it must not exceed 32767.
void resizeCurveControlPoints(Curve* curve, int32_t count) {
    if (count > 0) {
        if (!curve->controlPoints || curve->controlPointCount == 0) {
            freeBlock(curve->controlPoints);
            curve->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(count, 3 * sizeof(double)));
        } else if (count != curve->controlPointCount) {
            curve->controlPoints = static_cast<double(*)[3]>(reallocateBlock(curve->controlPoints, count, 3 * sizeof(double)));
        }
    } else if (curve->controlPointCount != 0 || curve->controlPoints) {
        curve->controlPoints = static_cast<double(*)[3]>(releaseBlock(curve->controlPoints));
    }
    // Written last, since the branches above compare the new count with the old one.
    curve->controlPointCount = (int16_t)(count > 0 ? count : 0);
}

void setCurveControlPointCount(Curve* curve, int32_t count) {
    resizeCurveControlPoints(curve, count);
}

// The curve's own arrays and division points; its line elements are destroyed.
static void freeCurveSegment(Curve* curve) {
    freeBlock(curve->controlPoints);
    for (int32_t i = 0; curve->seedPoints && i < curve->seedPointCount; i++) freeBlock(curve->seedPoints[i]);
    freeBlock(curve->seedPoints);
    for (int32_t i = 0; curve->lineElements && i < curve->lineElementCount; i++)
        destroyElementRecord(curve->lineElements[i]);
    freeBlock(curve->lineElements);
    // Only the list goes; attached elements and nodes belong to others, unlike the line elements
    // destroyed above.
    freeBlock(curve->attachedElements);
    freeBlock(curve->nodes);
    freeBlock(curve->stageBoundarySets);
    freeBlock(curve->stageFieldSetsA);
    freeBlock(curve->stageFieldSetsC);
    freeBlock(curve);
}

// Frees the whole chain from this segment on. To free a single segment, its next link must be
// cleared first. The link is read before the segment that holds it is freed.
void destroyCurveRecord(Curve* curve) {
    while (curve) {
        Curve* next = curve->next;
        freeCurveSegment(curve);
        curve = next;
    }
}

// Each edge record goes with the last surface mesh that holds it.
static void releaseSurfaceEdges(SurfaceMesh* surface) {
    for (int32_t i = 0; surface->edges && i < surface->edgeCount; i++) {
        SurfaceEdge* edge = surface->edges[i];
        // An edge shared by two surfaces goes from 2 to 1 with the first and is freed at 0 with
        // the second.
        if (edge && --edge->holders <= 0) freeBlock(edge);
    }
    freeBlock(surface->edges);
}

void destroySurfaceMeshRecord(SurfaceMesh* surface) {
    if (!surface) return;
    forgetModelChangeBeforeFreeing(surface);
    for (int32_t i = 0; surface->elements && i < surface->elementCount; i++) destroyElementRecord(surface->elements[i]);
    // Elements' triangle tables point to surface points but free only the table, so the points
    // themselves are freed here, once.
    for (int32_t i = 0; surface->facetPoints && i < surface->facetPointCount; i++) freeBlock(surface->facetPoints[i]);
    freeBlock(surface->elements);
    freeBlock(surface->facetPoints);
    releaseSurfaceEdges(surface);
    freeBlock(surface->curves);
    freeBlock(surface->nodes);
    freeBlock(surface->stageBoundarySets);
    freeBlock(surface->stageFieldSetsA);
    freeBlock(surface->stageFieldSetsC);
    freeBlock(surface);
}

// The elements go with the volume, while its surfaces and nodes survive and only the lists naming
// them are freed.
void destroyVolumeMeshRecord(VolumeMesh* volume) {
    if (!volume) return;
    forgetModelChangeBeforeFreeing(volume);
    for (int32_t i = 0; volume->elements && i < volume->elementCount; i++) destroyElementRecord(volume->elements[i]);
    freeBlock(volume->elements);
    freeBlock(volume->surfaces);
    freeBlock(volume->nodes);
    freeBlock(volume->stageFieldSetsA);
    freeBlock(volume->stageFieldSetsC);
    freeBlock(volume);
}

void destroySurfacePrimitiveRecord(SurfacePrimitive* primitive) {
    if (!primitive) return;
    freeBlock(primitive->controlPoints);
    freeBlock(primitive->boundaryCurves);
    freeBlock(primitive);
}

// Leaves out nodes and nodeValues, which may lie inside a shared block and are left to
// releaseElementStorage.
static void freePerNodeArrays(Element* element) {
    freeBlock(element->nodalPorePressures);
    freeBlock(element->nodeWorkValues);
    freeBlock(element->elementAngleWeights);
}

// Everything that needs the element's address or fields comes before releaseElementStorage, which
// ends the record.
void destroyElementRecord(Element* element) {
    if (!element) return;
    dropTravelingPathOfElement(element);
    discardEmbeddedBarsOfElement(element);
    // The field is a union with connectivitySet. Without the test, an ordinary element would free
    // a set it only refers to.
    if (isAnchorElement(element)) freeBlock(element->anchorAttachment);
    freeBlock(element->stagePropertySets);
    freeBlock(element->stageSecondFieldPropertySets);
    freeBlock(element->stageFieldSetsA);
    if (element->nodeCount != 0) freePerNodeArrays(element);
    // Same storage as scalar2: only a nonzero triangleCount says that it holds a pointer and not a
    // double.
    if (element->triangleCount != 0) freeBlock(element->triangles);
    if (element->displayCache) {
        freeBlock(element->displayCache->projected);
        freeBlock(element->displayCache);
    }
    removeElementFromLoadSets(element);
    releaseElementStorage(element);
}

// Shorter path than destroyElementRecord: it leaves alone the traveling path, embedded bars,
// anchor attachment, stageFieldSetsA, triangle table and display cache. The caller must know that
// the element has none of these.
void freeElementRecord(Element* element) {
    if (!element) return;
    if (element->nodeCount != 0) freePerNodeArrays(element);
    freeBlock(element->stagePropertySets);
    freeBlock(element->stageSecondFieldPropertySets);
    removeElementFromLoadSets(element);
    releaseElementStorage(element);
}

// Load sets are cleared of the node, but elements, curves and meshes that list it are not, and
// useCount is not checked. The caller has to make sure that nothing still points to it.
void freeNodeRecord(Node* node) {
    if (!node) return;
    forgetModelChangeBeforeFreeing(node);
    removeNodeFromLoadSets(node);
    freeBlock(node->stageBoundarySets);
    freeBlock(node->stageFieldSetsA);
    freeBlock(node->stageFieldSetsC);
    freeBlock(node->nodalLoads);
    freeBlock(node);
}
