/*
 * Moves elements and edges from replaced nodes to their substitutes, looked up in maps from old to
 * new. A node or point without an entry stands for itself, and a lookup takes one step, so chains
 * of forwards are not followed.
 */
#include "attributes/node_forwards.h"

#include "model/model_records.h"
#include "model/model_tables.h"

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
    // A shared edge is left unchanged for its other holders; this reference gives up its hold and
    // moves to a copy.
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

ModelPoint* newPointAt(const double* coordinates) {
    for (int i = 0; i < 3; ++i) scratchPoint->coordinates[i] = coordinates[i];
    // Saved before the commit, so the record just filled is returned whatever scratchPoint points
    // to afterwards.
    ModelPoint* point = scratchPoint;
    commitScratchPoint();
    return point;
}
