// Points on curve chains, division at control points and the cuts of a chain.
// LEAST: the intersection commands that cut chains keeping their links (keepLink) and
// follow them back are still to come.
#include "geometry/curve_chain_points.h"

#include "model/model_change_record.h"

#include "geometry/chain_splitting.h"
#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "geometry/usage_marks.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>

namespace {

double distanceBetween(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void setArcFrame(const Curve* arc) {
    setPlaneFrameFromNormal(arc->controlPoints[0], arc->endPoints[0]->coordinates, arc->geometry[curvePlaneNormal]);
}

// The point at the length along the display points of the segment.
void pointAlongDisplayPoints(const Curve* segment, double length, double* out) {
    tessellateCurve(segment);
    int32_t count = CurvePointBuffer.pointCount;
    for (int32_t i = 0; i + 1 < count; ++i) {
        double piece = distanceBetween(CurvePointBuffer.points[i], CurvePointBuffer.points[i + 1]);
        if (length <= piece || i + 2 == count) {
            double u = piece > 0 ? std::fmin(length / piece, 1.0) : 0;
            for (int k = 0; k < 3; ++k)
                out[k] = (1 - u) * CurvePointBuffer.points[i][k] + u * CurvePointBuffer.points[i + 1][k];
            return;
        }
        length -= piece;
    }
}

SeedPoint* seedCopy(const SeedPoint* seed) {
    SeedPoint* copy = createPointRecord();
    *copy = *seed;
    return copy;
}

Element* lineElementCopy(const Element* element) {
    Element* copy = createElementRecord(2, 1);
    copy->nodes[0] = element->nodes[0];
    copy->nodes[1] = element->nodes[1];
    copy->propertySet = element->propertySet;
    copy->selected = element->selected;
    return copy;
}

// Nodes first to last (inclusive) of the old segment, with their elements and seeds.
void takeMeshPart(Curve* piece, const Curve* old, int32_t first, int32_t last) {
    int32_t order = ElementOrder < 1 ? 1 : ElementOrder;
    piece->nodeCount = (int16_t)(last - first + 1);
    piece->nodes = allocateArray<Node*>(piece->nodeCount);
    for (int32_t i = first; i <= last; ++i) piece->nodes[i - first] = old->nodes[i];
    int32_t elements = last - first;
    piece->lineElementCount = (int16_t)elements;
    piece->lineElements = allocateArray<Element*>(elements);
    for (int32_t i = 0; i < elements && first + i < old->lineElementCount; ++i)
        piece->lineElements[i] = lineElementCopy(old->lineElements[first + i]);
    int32_t seedFirst = first * order, seedCount = elements * order + 1;
    if (old->seedPointCount >= seedFirst + seedCount) {
        piece->seedPointCount = (int16_t)seedCount;
        piece->seedPoints = allocateArray<SeedPoint*>(seedCount);
        for (int32_t i = 0; i < seedCount; ++i) piece->seedPoints[i] = seedCopy(old->seedPoints[seedFirst + i]);
    }
}

}  // namespace

void computeArcPointAtAngle(const Curve* arc, double angle, double* out) {
    const double* centre = arc->controlPoints[0];
    double radius = arc->geometryValues[curveFirstRadius];
    if (radius < 1e-5) {
        for (int k = 0; k < 3; ++k) out[k] = centre[k];
        return;
    }
    setArcFrame(arc);
    for (int k = 0; k < 3; ++k)
        out[k] = centre[k] + radius * (std::cos(angle) * PlaneFrame[0][k] + std::sin(angle) * PlaneFrame[1][k]);
}

double computeAngleOfArcPoint(const Curve* arc, const double* point) {
    const double* centre = arc->controlPoints[0];
    double radius = arc->geometryValues[curveFirstRadius];
    setArcFrame(arc);
    double u = 0, v = 0;
    for (int k = 0; k < 3; ++k) {
        u += (point[k] - centre[k]) * PlaneFrame[0][k] / radius;
        v += (point[k] - centre[k]) * PlaneFrame[1][k] / radius;
    }
    double angle = computeGuardedArcCosine(u);
    return v < 0 ? twoPi - angle : angle;
}

namespace {

// The point of the ellipse at the parameter angle (signed, from the end of its first
// semi-axis about its axis).
void ellipsePointAtAngle(const Curve* ellipse, double angle, double* out) {
    const double* centre = ellipse->controlPoints[0];
    setPlaneFrameFromNormal(centre, ellipse->controlPoints[1], ellipse->geometry[curvePlaneNormal]);
    double a = ellipse->geometryValues[curveFirstRadius], b = ellipse->geometryValues[curveSecondRadius];
    for (int k = 0; k < 3; ++k)
        out[k] = centre[k] + a * std::cos(angle) * PlaneFrame[0][k] + b * std::sin(angle) * PlaneFrame[1][k];
}

// The parameter angle (positive) at which the ellipse's length from its start is the
// fraction of its whole length: the length is integrated by Simpson's rule and inverted
// by Newton's steps within the table's interval.
double ellipseAngleAtFraction(const Curve* ellipse, double fraction) {
    double a = ellipse->geometryValues[curveFirstRadius], b = ellipse->geometryValues[curveSecondRadius];
    double sweep = std::fabs(ellipse->geometryValues[curveSweepAngle]);
    auto speed = [a, b](double t) { return std::sqrt(a * a * std::sin(t) * std::sin(t) + b * b * std::cos(t) * std::cos(t)); };
    auto simpson = [&](double from, double to) {
        return (to - from) / 6 * (speed(from) + 4 * speed(0.5 * (from + to)) + speed(to));
    };
    constexpr int steps = 4096;
    std::vector<double> lengths(steps + 1, 0.0);
    double h = sweep / steps;
    for (int i = 0; i < steps; ++i) lengths[(size_t)i + 1] = lengths[(size_t)i] + simpson(i * h, (i + 1) * h);
    double wanted = fraction * lengths[steps];
    int i = 0;
    while (i + 1 < steps && lengths[(size_t)i + 1] < wanted) ++i;
    double t = i * h + (speed(i * h) > 0 ? (wanted - lengths[(size_t)i]) / speed(i * h) : 0);
    for (int pass = 0; pass < 8; ++pass) {
        double v = speed(t);
        if (!(v > 0)) break;
        double step = (lengths[(size_t)i] + simpson(i * h, t) - wanted) / v;
        t -= step;
        if (std::fabs(step) < 1e-15) break;
    }
    return t < 0 ? 0 : t > sweep ? sweep : t;
}

// The point at the fraction of the length of a spline-kind segment, on the curve itself:
// the display sub-segment that holds the length gives the share q of it, and the curve
// parameter between its two display points is bisected until the point divides its
// distances from them as q does.
void splinePointAtFraction(const Curve* segment, double fraction, double* out) {
    int32_t n = segment->controlPointCount;
    if (fraction < 1e-5 || fraction > 0.99999) {
        copyCoordinates(segment->controlPoints[fraction < 1e-5 ? 0 : n - 1], out);
        return;
    }
    tessellateCurve(segment);
    int32_t count = CurvePointBuffer.pointCount;
    std::vector<double> points((size_t)count * 3);
    double total = 0;
    for (int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) points[(size_t)i * 3 + k] = CurvePointBuffer.points[i][k];
        if (i > 0) total += distanceBetween(CurvePointBuffer.points[i - 1], CurvePointBuffer.points[i]);
    }
    auto display = [&](int32_t i) { return &points[(size_t)i * 3]; };
    double rest = fraction * total;
    int32_t g = 0;
    while (g + 2 < count && distanceBetween(display(g), display(g + 1)) <= rest) {
        rest -= distanceBetween(display(g), display(g + 1));
        ++g;
    }
    double piece = distanceBetween(display(g), display(g + 1));
    double q = piece > 0 ? std::fmin(rest / piece, 1.0) : 0;
    double low = (double)g / (count - 1), high = (double)(g + 1) / (count - 1), lowValue = q;
    double middle = 0.5 * (low + high);
    evaluateCurveAtDisplayParameter(segment, middle, out);
    while (high - low > 1e-7 / (count - 1)) {
        middle = 0.5 * (low + high);
        evaluateCurveAtDisplayParameter(segment, middle, out);
        double a = distanceBetween(out, display(g)), b = distanceBetween(out, display(g + 1));
        double value = a + b > 0 ? q - a / (a + b) : 0;
        if ((value > 0) == (lowValue > 0)) {
            low = middle;
            lowValue = value;
        } else {
            high = middle;
        }
    }
}

bool isPolylineSegmentKind(int16_t kind) {
    return kind == curvePolyline || kind == curveSegmented || kind == curveRectangle;
}

// The point at the length `rest` from the start of a segment of the given length;
// false when the segment does not hold it.
bool findPointAtLengthOnSegment(const Curve* s, double rest, double length, double* out) {
    int16_t kind = s->kind;
    double fraction = length > 0 ? rest / length : 0;
    if (kind == curveStraightLine) {
        if (rest < 0 || rest >= length) return false;
        for (int k = 0; k < 3; ++k)
            out[k] = (1 - fraction) * s->endPoints[0]->coordinates[k] + fraction * s->endPoints[1]->coordinates[k];
        return true;
    }
    double sweep = s->geometryValues[curveSweepAngle];
    if (isArcOrCircleKind(kind)) {
        if (rest >= length) return false;
        computeArcPointAtAngle(s, fraction * sweep, out);
        return true;
    }
    if (isEllipseKind(kind)) {
        if (rest >= length || s->controlPointCount < 2) return false;
        double angle = ellipseAngleAtFraction(s, fraction);
        ellipsePointAtAngle(s, sweep < 0 ? -angle : angle, out);
        return true;
    }
    if ((kind >= curveCubicSpline && kind <= curveParabola) && s->controlPointCount >= 2) {
        if (fraction > 1) return false;
        splinePointAtFraction(s, fraction, out);
        return true;
    }
    if (isPolylineSegmentKind(kind)) {
        if (fraction > 1) return false;
        pointAlongDisplayPoints(s, rest, out);
        return true;
    }
    return false;
}

}  // namespace

bool computeCurveChainMidpoint(const Curve* chain, double* out) {
    // A line without its end points (read from nodes) has no length to measure; an arc
    // needs its start.
    for (const Curve* s = chain; s; s = s->next) {
        if (s->kind == curveStraightLine && (!s->endPoints[0] || !s->endPoints[1])) return false;
        if (isArcOrCircleKind(s->kind) && (!s->endPoints[0] || s->controlPointCount < 1)) return false;
    }
    double target = 0.5 * computeCurveChainLength(chain), start = 0;
    for (const Curve* s = chain; s; s = s->next) {
        double length = computeCurveSegmentLength(s);
        if (findPointAtLengthOnSegment(s, target - start, length, out)) return true;
        start += length;
    }
    return false;
}

void divideCurvesAtControlPoints() {
    int32_t order = ElementOrder;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (!c->selected || c->controlPointCount < 1) continue;
        Curve* next = c->next;
        c->next = nullptr;
        clearCurveChainDivision(c);
        c->next = next;
        int32_t n = c->controlPointCount;
        c->nodeCount = (int16_t)n;
        c->nodes = allocateArray<Node*>(n);
        for (int32_t j = 0; j < n; ++j) c->nodes[j] = addNodeMergedAt(c->controlPoints[j]);
        c->lineElementCount = (int16_t)(n - 1);
        c->lineElements = allocateArray<Element*>(n - 1);
        for (int32_t j = 0; j + 1 < n; ++j) {
            Element* e = createElementRecord(2, 1);
            e->nodes[0] = c->nodes[j];
            e->nodes[1] = c->nodes[j + 1];
            c->lineElements[j] = e;
        }
        if (order < 1) continue;
        c->seedPointCount = (int16_t)(order * (n - 1) + 1);
        c->seedPoints = allocateArray<SeedPoint*>(c->seedPointCount);
        int32_t made = 0;
        for (int32_t s = 0; s < n; ++s)
            for (int32_t l = s == 0 ? order : 1; l <= order && made < c->seedPointCount; ++l) {
                SeedPoint* seed = createPointRecord();
                const double* from = c->nodes[s == 0 ? 0 : s - 1]->coordinates;
                const double* to = c->nodes[s]->coordinates;
                double f = (double)l / order;
                for (int k = 0; k < 3; ++k) seed->coordinates[k] = (1 - f) * from[k] + f * to[k];
                seed->node = l == order ? c->nodes[s] : nullptr;
                c->seedPoints[made++] = seed;
            }
    }
}

bool splitMeshedCurveChainAtNode(Curve* chain, Node* node, Curve* pair[2]) {
    pair[0] = pair[1] = nullptr;
    if (!chain || !node || chain->nodeCount < 1) return false;
    const Curve* last = chain;
    while (last->next) last = last->next;
    if (node == chain->nodes[0] || (last->nodeCount > 0 && node == last->nodes[last->nodeCount - 1])) return false;
    ChainHit.hitSegment = 0;
    ChainHit.segmentCounter = 0;
    if (!hitTestCurveChain(chain, node->coordinates)) return false;
    ChainHit.splitPoint = findOrAddPoint(node->coordinates);
    Curve *first = nullptr, *second = nullptr;
    splitCurveChainAt(chain, &first, &second);
    if (!first || !second) return false;
    // The segment whose node list holds the node: its nodes are shared out between the
    // last piece of the first chain and the first piece of the second.
    Curve* piece = first;
    for (const Curve* old = chain; old; old = old->next, piece = piece ? piece->next : nullptr) {
        int32_t k = -1;
        for (int32_t i = 0; i < old->nodeCount && k < 0; ++i)
            if (old->nodes[i] == node) k = i;
        if (k < 0) continue;
        if (k == old->nodeCount - 1) break;   // a joint: the copies carry the mesh already
        Curve* firstPiece = first;
        while (firstPiece->next) firstPiece = firstPiece->next;
        takeMeshPart(firstPiece, old, 0, k);
        takeMeshPart(second, old, k, old->nodeCount - 1);
        break;
    }
    for (Curve** made : {&first, &second}) {
        if (*made && (*made)->kind == curveNone) {
            destroyCurveRecord(*made);
            *made = nullptr;
        }
    }
    pair[0] = first;
    pair[1] = second;
    return pair[0] && pair[1];
}

namespace {

ModelPoint* existingPointAt(const double* point) {
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        if (isSamePoint(modelTables.pointTable[i]->coordinates, point, GeometryTolerance.absolute))
            return modelTables.pointTable[i];
    return nullptr;
}

}  // namespace

namespace {

// The parent serial of every serial handed out, index = serial - 1. Serials are never
// reused in a run (not even by a new model, which may be a set-aside one brought back), so
// a link names one chain for ever.
std::vector<int32_t> splitParents;

int32_t splitSerialOf(Curve* chain) {
    if (chain->splitSerial == 0) {
        splitParents.push_back(chain->splitFrom);
        chain->splitSerial = (int32_t)splitParents.size();
    }
    return chain->splitSerial;
}

}  // namespace

int32_t findFirstSplitAncestor(const Curve* curve) {
    if (!curve) return 0;
    int32_t serial = curve->splitFrom ? curve->splitFrom : curve->splitSerial;
    for (int links = 1; links < 20 && serial > 0 && serial <= (int32_t)splitParents.size(); ++links) {
        int32_t parent = splitParents[(size_t)serial - 1];
        if (parent == 0) break;
        serial = parent;
    }
    return serial;
}

int32_t ensureSplitSerial(Curve* chain) { return chain ? splitSerialOf(chain) : 0; }

bool descendsFromSplitSerial(const Curve* curve, int32_t serial) {
    if (!curve || serial <= 0) return false;
    int32_t link = curve->splitFrom;
    for (int steps = 0; steps < 20 && link > 0 && link <= (int32_t)splitParents.size(); ++steps) {
        if (link == serial) return true;
        link = splitParents[(size_t)link - 1];
    }
    return false;
}

Curve* findCurveBySplitSerial(int32_t serial) {
    if (serial <= 0) return nullptr;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->splitSerial == serial) return modelTables.curveTable[i];
    return nullptr;
}

int32_t splitCurveChainAtPoint(Curve* chain, const double* point, bool keepLink) {
    if (!chain) return 0;
    markCurvesInUse();
    if (countCurveChainNodes(chain) > 2) return -1;
    ChainHit.hitSegment = 0;
    ChainHit.segmentCounter = 0;
    if (!hitTestCurveChain(chain, point)) return 0;
    // The ends are refused before any point is added for the cut.
    Curve* last = chain;
    while (last->next) last = last->next;
    const double tolerance = GeometryTolerance.absolute;
    if ((chain->endPoints[0] && isSamePoint(chain->endPoints[0]->coordinates, point, tolerance)) ||
        (last->endPoints[1] && isSamePoint(last->endPoints[1]->coordinates, point, tolerance)))
        return 0;
    ModelPoint* cut = existingPointAt(point);
    if (!cut) {
        double at[3] = {point[0], point[1], point[2]};
        cut = findOrAddPoint(at);
    }
    setRecorded(cut->inUse, (int32_t)1);
    bool undividedWithEnds = countCurveChainNodes(chain) == 2;
    Curve *first = nullptr, *second = nullptr;
    Curve* joint = nullptr;
    for (Curve* s = chain; s->next; s = s->next)
        if (s->endPoints[1] == cut) joint = s;
    if (joint) {
        first = chain;
        second = joint->next;
        joint->next = nullptr;
    } else {
        ChainHit.splitPoint = cut;
        splitCurveChainAt(chain, &first, &second);
    }
    int32_t link = keepLink && !joint ? splitSerialOf(chain) : 0;
    for (Curve* made : {first, second})
        if (made && made != chain) {
            made->layer = chain->layer;
            if (link) made->splitFrom = link;
        }
    if (!joint && undividedWithEnds)
        for (Curve* made : {first, second})
            if (made && made->kind != curveNone) {
                divideCurveChain(made, 1, 1.0);
                setCurveChainDivision(made, 1, 1);
            }
    removeCurveFromTable(chain);
    for (Curve* made : {first, second}) {
        if (!made) continue;
        if (made->kind == curveNone) {
            destroyCurveRecord(made);
            continue;
        }
        made->inUse = 0;
        appendCurve(made);
    }
    // A recorded change keeps the cut chain for Undo.
    if (!joint && !chain->inUse && !(isRecordingModelChange() && keepRemovedCurve(chain))) destroyCurve(chain);
    compactNodeTable();
    return 1;
}
