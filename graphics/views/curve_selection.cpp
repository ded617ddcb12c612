// Reversal of picked curve chains.
// LEAST: an elliptic arc short of a full turn keeps its geometry (only its nodes,
// elements and end points turn): its record has no start angle to run from the other end.
#include "graphics/views/curve_selection.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

template <typename T>
void reverseList(T* list, int32_t count) {
    if (list) std::reverse(list, list + count);
}

void negate(double* v) {
    for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// The clockwise and counter-clockwise codes of a kind exchanged; others unchanged.
int16_t oppositeTurnKind(int16_t kind) {
    switch (kind) {
    case curveClockwiseArc: return curveCounterClockwiseArc;
    case curveCounterClockwiseArc: return curveClockwiseArc;
    case curveClockwiseCircle: return curveCounterClockwiseCircle;
    case curveCounterClockwiseCircle: return curveClockwiseCircle;
    case curveClockwiseEllipseArc: return curveCounterClockwiseEllipseArc;
    case curveCounterClockwiseEllipseArc: return curveClockwiseEllipseArc;
    case curveClockwiseEllipse: return curveCounterClockwiseEllipse;
    case curveCounterClockwiseEllipse: return curveClockwiseEllipse;
    default: return kind;
    }
}

void reverseSegment(Curve* s, std::unordered_set<Node*>& turnedNodes) {
    std::swap(s->endPoints[0], s->endPoints[1]);
    // The division grading runs the other way.
    std::swap(s->weights[0], s->weights[1]);
    reverseList(s->nodes, s->nodeCount);
    // A node at a joint is listed by both segments: its place along the chain turns once.
    for (int32_t i = 0; i < s->nodeCount; ++i)
        if (s->nodes[i] && turnedNodes.insert(s->nodes[i]).second) s->nodes[i]->chainPosition = 1.0 - s->nodes[i]->chainPosition;
    reverseList(s->lineElements, s->lineElementCount);
    for (int32_t e = 0; e < s->lineElementCount; ++e)
        if (s->lineElements[e]) reverseList(s->lineElements[e]->nodes, s->lineElements[e]->nodeCount);
    reverseList(s->seedPoints, s->seedPointCount);
    for (int32_t i = 0; i < s->seedPointCount; ++i)
        if (s->seedPoints[i]) s->seedPoints[i]->chainPosition = 1.0 - s->seedPoints[i]->chainPosition;
    if (isArcOrCircleKind(s->kind)) {
        // From the new start about the negated normal by the same sweep: the same points
        // the other way round.
        s->kind = oppositeTurnKind(s->kind);
        negate(s->geometry[curvePlaneNormal]);
        return;
    }
    if (isEllipseKind(s->kind)) {
        // A full turn starts where it ends: about the negated normal it runs back.
        if (std::fabs(std::fabs(s->geometryValues[curveSweepAngle]) - twoPi) < 1e-12) {
            s->kind = oppositeTurnKind(s->kind);
            negate(s->geometry[curvePlaneNormal]);
        }
        return;
    }
    if (s->kind == curvePoint) return;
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
    std::unordered_set<Node*> turnedNodes;
    for (Curve* s : segments) reverseSegment(s, turnedNodes);
    // The records keep their places in the chain; their shapes change places.
    size_t n = segments.size();
    for (size_t i = 0; i < n / 2; ++i) swapSegmentShapes(segments[i], segments[n - 1 - i]);
    return head;
}

namespace {

struct ChainEnd {
    const Node* node;
    double tangent[3];   // along the chain away from the end
};

// The two ends of a chain with elements, from its first and last division nodes.
bool chainEnds(const Curve* head, ChainEnd ends[2]) {
    if (!head || head->lineElementCount <= 0 || !head->nodes || head->nodeCount < 2) return false;
    const Curve* last = head;
    while (last->next) last = last->next;
    if (!last->nodes || last->nodeCount < 2) return false;
    const Node* a[2] = {head->nodes[0], head->nodes[1]};
    const Node* b[2] = {last->nodes[last->nodeCount - 1], last->nodes[last->nodeCount - 2]};
    for (int k = 0; k < 3; ++k) {
        ends[0].tangent[k] = a[1]->coordinates[k] - a[0]->coordinates[k];
        ends[1].tangent[k] = b[1]->coordinates[k] - b[0]->coordinates[k];
    }
    ends[0].node = a[0];
    ends[1].node = b[0];
    return true;
}

bool continues(const Curve* a, const Curve* b, bool sameProperty) {
    ChainEnd ea[2], eb[2];
    if (!chainEnds(a, ea) || !chainEnds(b, eb)) return false;
    for (const ChainEnd& p : ea)
        for (const ChainEnd& q : eb) {
            if (p.node != q.node) continue;
            if (sameProperty) {
                if (a->lineElements[0]->propertySet == b->lineElements[0]->propertySet) return true;
                continue;
            }
            const double lp = std::sqrt(p.tangent[0] * p.tangent[0] + p.tangent[1] * p.tangent[1] + p.tangent[2] * p.tangent[2]);
            const double lq = std::sqrt(q.tangent[0] * q.tangent[0] + q.tangent[1] * q.tangent[1] + q.tangent[2] * q.tangent[2]);
            if (lp <= 0 || lq <= 0) continue;
            const double c = (p.tangent[0] * q.tangent[0] + p.tangent[1] * q.tangent[1] + p.tangent[2] * q.tangent[2]) / (lp * lq);
            if (std::fabs(c) > 0.9) return true;
        }
    return false;
}

}  // namespace

void extendCurveSelectionToContinuations(bool sameProperty, bool byPick) {
    for (bool grew = true; grew;) {
        grew = false;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            Curve* c = modelTables.curveTable[i];
            if (c->selected) continue;
            for (int32_t j = 0; j < modelTables.curveCount && !c->selected; ++j) {
                const Curve* s = modelTables.curveTable[j];
                if (!s->selected || !continues(s, c, sameProperty)) continue;
                if (byPick) toggleCurveSelection(c);
                else c->selected = 1;
                grew = c->selected != 0;
            }
        }
    }
}
