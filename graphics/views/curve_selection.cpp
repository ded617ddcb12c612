// Reversal of picked curve chains.
// LEAST: an elliptic segment keeps its geometry (only its nodes, elements and end
// points turn) until the ellipse construction commands can restate it from its end.
#include "graphics/views/curve_selection.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

template <typename T>
void reverseList(T* list, int32_t count) {
    if (list) std::reverse(list, list + count);
}

void reverseSegment(Curve* s) {
    std::swap(s->endPoints[0], s->endPoints[1]);
    reverseList(s->nodes, s->nodeCount);
    reverseList(s->lineElements, s->lineElementCount);
    reverseList(s->seedPoints, s->seedPointCount);
    for (int32_t i = 0; i < s->seedPointCount; ++i)
        if (s->seedPoints[i]) s->seedPoints[i]->chainPosition = 1.0 - s->seedPoints[i]->chainPosition;
    if (isArcOrCircleKind(s->kind)) {
        // The same arc from the other end: about the same normal, the other way round.
        s->geometryValues[curveSweepAngle] = -s->geometryValues[curveSweepAngle];
        return;
    }
    if (isEllipseKind(s->kind) || s->kind == curvePoint) return;
    if (s->controlPoints) std::reverse(s->controlPoints, s->controlPoints + s->controlPointCount);
    double* start = s->geometry[curveStartTangent];
    double* end = s->geometry[curveEndTangent];
    for (int k = 0; k < 3; ++k) {
        double a = start[k];
        start[k] = -end[k];
        end[k] = -a;
    }
}

// Exchanges what describes two segments' shapes and meshes; names, sets, marks and
// links stay with their records.
void swapSegmentShapes(Curve* a, Curve* b) {
    std::swap(a->kind, b->kind);
    std::swap(a->degree, b->degree);
    std::swap(a->endPoints, b->endPoints);
    std::swap(a->nodeCount, b->nodeCount);
    std::swap(a->nodes, b->nodes);
    std::swap(a->lineElementCount, b->lineElementCount);
    std::swap(a->lineElements, b->lineElements);
    std::swap(a->controlPointCount, b->controlPointCount);
    std::swap(a->controlPoints, b->controlPoints);
    std::swap(a->seedPointCount, b->seedPointCount);
    std::swap(a->seedPoints, b->seedPoints);
    std::swap(a->attachedElementCount, b->attachedElementCount);
    std::swap(a->attachedElements, b->attachedElements);
    std::swap(a->geometry, b->geometry);
    std::swap(a->geometryValues, b->geometryValues);
    std::swap(a->weights, b->weights);
}

}  // namespace

Curve* reverseCurveChain(Curve* head) {
    if (!head) return head;
    std::vector<Curve*> segments;
    for (Curve* s = head; s; s = s->next) segments.push_back(s);
    for (Curve* s : segments) reverseSegment(s);
    // The records keep their places in the chain; their shapes change places.
    size_t n = segments.size();
    for (size_t i = 0; i < n / 2; ++i) swapSegmentShapes(segments[i], segments[n - 1 - i]);
    return head;
}
