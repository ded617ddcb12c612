/*
 * Looks up which node or point takes another's place and moves elements, edges and curve segments
 * onto the result. A lookup returns its argument when the map has no entry, so the redirections
 * may run over records that touch no mapped node. It takes one step and does not follow chains of
 * entries. Elements and unshared edges change in place, while shared edges and segments get new
 * records.
 */
#include "attributes/records/node_forwards.h"

#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

Node* forwarded(const NodeForwards& forwards, Node* node) {
    auto found = forwards.find(node);
    return found == forwards.end() ? node : found->second;
}

ModelPoint* forwardedPoint(const PointForwards& points, ModelPoint* point) {
    auto found = points.find(point);
    return found == points.end() ? point : found->second;
}

void redirectElementNodes(Element* element, const NodeForwards& forwards) {
    for (int32_t k = 0; k < element->nodeCount; ++k) element->nodes[k] = forwarded(forwards, element->nodes[k]);
}

void redirectEdge(SurfaceEdge*& edge, const NodeForwards& forwards) {
    Node* a = forwarded(forwards, edge->nodes[0]);
    Node* b = forwarded(forwards, edge->nodes[1]);
    if (a == edge->nodes[0] && b == edge->nodes[1]) return;
    // With two holders the count drops to 1 and the caller's own pointer is set to the copy; the
    // other holder keeps the old record and nodes.
    if (edge->holders > 1) {
        --edge->holders;
        SurfaceEdge* copy = createSurfaceEdgeRecord(a, b);
        copy->propertySetIndex = edge->propertySetIndex;
        copy->boundaryMark = edge->boundaryMark;
        edge = copy;
        return;
    }
    edge->nodes[0] = a, edge->nodes[1] = b;
}

Curve* copySegmentOnForwardedNodes(const Curve* segment, const NodeForwards& forwards) {
    int16_t count = segment->nodeCount;
    Curve* copy = createLineCurveBetween(forwarded(forwards, segment->nodes[0]), forwarded(forwards, segment->nodes[count - 1]));
    copy->kind = segment->kind == curveStraightLine ? curveStraightLine : copy->kind;
    // The new curve arrives with its own nodes, elements and seed points. Each set is released
    // before the segment's division replaces it, or it would leak.
    freeBlock(copy->nodes);
    copy->nodeCount = count;
    copy->nodes = allocateArray<Node*>((size_t)count);
    for (int16_t k = 0; k < count; ++k) copy->nodes[k] = forwarded(forwards, segment->nodes[k]);
    for (int16_t e = 0; e < copy->lineElementCount; ++e) destroyElementRecord(copy->lineElements[e]);
    freeBlock(copy->lineElements);
    copy->lineElementCount = segment->lineElementCount;
    copy->lineElements = allocateArray<Element*>((size_t)segment->lineElementCount);
    for (int16_t e = 0; e < segment->lineElementCount; ++e) {
        Element* element = createElementRecord(2, 1);
        element->nodes[0] = forwarded(forwards, segment->lineElements[e]->nodes[0]);
        element->nodes[1] = forwarded(forwards, segment->lineElements[e]->nodes[1]);
        copy->lineElements[e] = element;
    }
    for (int16_t k = 0; k < copy->seedPointCount; ++k) freeBlock(copy->seedPoints[k]);
    freeBlock(copy->seedPoints);
    copy->seedPointCount = segment->seedPointCount;
    copy->seedPoints = allocateArray<SeedPoint*>((size_t)segment->seedPointCount);
    for (int16_t k = 0; k < segment->seedPointCount; ++k) {
        SeedPoint* seed = createPointRecord();
        *seed = *segment->seedPoints[k];
        // The record copy brought the original's node pointer along, so it has to be forwarded
        // afterwards.
        seed->node = seed->node ? forwarded(forwards, seed->node) : nullptr;
        copy->seedPoints[k] = seed;
    }
    return copy;
}

ModelPoint* newPointAt(const double* coordinates) {
    for (int i = 0; i < 3; ++i) scratchPoint->coordinates[i] = coordinates[i];
    // Taken before the commit, so the result does not depend on where scratchPoint points
    // afterwards.
    ModelPoint* point = scratchPoint;
    commitScratchPoint();
    return point;
}
