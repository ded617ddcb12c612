// Drawing sides and continuations of the member curves. A chain of curves that runs on
// straight (or bends gently, as an arch does) shares one reference point, its centroid;
// each member's side follows the perpendicular from that point, and a curve's members
// then take the side most of them have.
#include "results/member_diagram_sides.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>

namespace {

// This limits recursion levels along one growth path, not the number of curves in a chain. A call
// with depth 0 works at level 1, and a call that would work at level 21 returns at once.
constexpr int16_t chainDepthLimit = 20;

int dimensionOfModel() { return analysisSettings.analysisDimension == 3 ? 3 : 2; }

bool isMemberElement(const Element* element) { return isNumberedLineElement(element); }

// Curves whose first element is a member, with their segments.
bool isMemberCurve(const Curve* curve) {
    // Looks at the first element of the first segment alone, so loops over a whole chain of
    // segments test each element again before using its line element number.
    return curve && curve->lineElementCount > 0 && isMemberElement(curve->lineElements[0]);
}

const Node* chainEnd(const Curve* curve) {
    // A curve is a linked list of segments, so its end node is the last node of the last segment.
    // On a closed curve this is the same node as the curve's first; it is null when the last
    // segment has no nodes.
    const Curve* last = curve;
    while (last->next) last = last->next;
    return last->nodeCount > 0 ? last->nodes[last->nodeCount - 1] : nullptr;
}

// The node before the chain's last node along its last element.
const Node* beforeChainEnd(const Curve* curve) {
    const Curve* last = curve;
    while (last->next) last = last->next;
    const Element* e = last->lineElements[last->lineElementCount - 1];
    const Node* end = chainEnd(curve);
    // Compares with the end node because an element's own node order need not follow the curve.
    return e->nodes[0] == end ? e->nodes[1] : e->nodes[0];
}

// A zero vector stays zero instead of dividing by zero, so coincident nodes give a zero direction
// and every dot product with it is 0.
void unit(double v[3]) {
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n > 0.0)
        for (int i = 0; i < 3; ++i) v[i] /= n;
}

void direction(const Node* from, const Node* to, double v[3]) {
    for (int i = 0; i < 3; ++i) v[i] = to->coordinates[i] - from->coordinates[i];
    unit(v);
}

// The direction of a curve away from the node it starts or ends at.
bool directionAway(const Curve* curve, const Node* at, double v[3]) {
    const Element* first = curve->lineElements[0];
    // The start is tried first, so a closed curve that both starts and ends at the node reports
    // the direction of its first element.
    if (curve->nodeCount > 0 && curve->nodes[0] == at) {
        direction(at, first->nodes[0] == at ? first->nodes[1] : first->nodes[0], v);
        return true;
    }
    if (chainEnd(curve) == at) {
        direction(at, beforeChainEnd(curve), v);
        return true;
    }
    return false;
}

// Picks one curve to run on with at a node, marks it and lets extendStraightCurveChain continue
// from it. The outward direction leaves the current curve through the node and v leaves the node
// along the candidate, so straight on gives 1, a right angle 0 and folding back -1. With outward
// (1, 0, 0), a candidate along (0.8, 0.6, 0) scores 0.8 and beats one along (0, 1, 0) with 0.
void growChainAt(const Node* at, const double outward[3], int16_t level, std::vector<uint8_t>* marks) {
    int32_t best = -1;
    double bestDot = -1.0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* other = modelTables.curveTable[c];
        if ((*marks)[c] || !isMemberCurve(other)) continue;
        double v[3];
        if (!directionAway(other, at, v)) continue;
        double dot = outward[0] * v[0] + outward[1] * v[1] + outward[2] * v[2];
        // The strict comparison leaves out a curve that folds exactly back (-1) and keeps the
        // earlier table entry when two score the same.
        if (dot > bestDot) bestDot = dot, best = c;
    }
    if (best < 0) return;
    (*marks)[best] = 1;
    // The mark has to be set before this call: the recursion searches the same node again from the
    // other curve and would otherwise pick that curve once more.
    extendStraightCurveChain(modelTables.curveTable[best], level, marks);
}

// Scans all numbered line elements, so it counts elements and not curves: a node inside a curve
// has two as well.
int32_t membersAt(const Node* node) {
    int32_t count = 0;
    for (int32_t e = 0; e < lineElementCount; ++e)
        if (numberedLineElements[e]->nodes[0] == node || numberedLineElements[e]->nodes[1] == node) ++count;
    return count;
}

}  // namespace

// Recurses in turn with growChainAt, which passes the level back as the new depth. The caller
// marks the starting curve itself, as only marked curves are skipped in the search.
void extendStraightCurveChain(const Curve* curve, int16_t depth, std::vector<uint8_t>* marks) {
    int16_t level = (int16_t)(depth + 1);
    if (level > chainDepthLimit || !isMemberCurve(curve) || curve->nodeCount < 1) return;
    const Node* start = curve->nodes[0];
    const Node* end = chainEnd(curve);
    const Element* first = curve->lineElements[0];
    double u[3], w[3];
    // Both directions point out of the curve: here from the first element's inner node to the
    // start node, below from the node before the end to the end node.
    direction(first->nodes[0] == start ? first->nodes[1] : first->nodes[0], start, u);
    growChainAt(start, u, level, marks);
    if (!end) return;
    direction(beforeChainEnd(curve), end, w);
    growChainAt(end, w, level, marks);
}

// Takes each member curve that has no reference yet, grows its chain, and gives all members of the
// chain one centroid. Elements that no chain reaches keep the point (0, 0, 0).
void assignDiagramReferencePoints(MemberDrawingSides* sides) {
    MemberDrawingSides& s = *sides;
    s.reference.assign((size_t)lineElementCount * 3, 0.0);
    std::vector<uint8_t> done((size_t)modelTables.curveCount, 0);
    for (int32_t c = 0; c < modelTables.curveCount; ++c) done[c] = isMemberCurve(modelTables.curveTable[c]) ? 0 : 1;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        if (done[c]) continue;
        // The marks are fresh for each chain and do not consult done, so a chain can take in a
        // curve settled earlier; that curve's members then get the newer centroid.
        std::vector<uint8_t> marks((size_t)modelTables.curveCount, 0);
        marks[c] = 1;
        extendStraightCurveChain(modelTables.curveTable[c], 0, &marks);
        double sum[3] = {0, 0, 0}, total = 0.0;
        for (int32_t k = 0; k < modelTables.curveCount; ++k)
            for (const Curve* seg = marks[k] ? modelTables.curveTable[k] : nullptr; seg; seg = seg->next)
                for (int16_t e = 0; e < seg->lineElementCount; ++e) {
                    const Element* m = seg->lineElements[e];
                    double L = std::sqrt(std::pow(m->nodes[1]->coordinates[0] - m->nodes[0]->coordinates[0], 2) +
                                         std::pow(m->nodes[1]->coordinates[1] - m->nodes[0]->coordinates[1], 2) +
                                         std::pow(m->nodes[1]->coordinates[2] - m->nodes[0]->coordinates[2], 2));
                    // Each member adds its midpoint times its length. Members of length 2 centred
                    // at x = 1 and length 6 centred at x = 5 give (2 + 30) / 8 = 4, so the way a
                    // curve is divided into elements does not shift the centroid of a straight
                    // run.
                    for (int i = 0; i < 3; ++i) sum[i] += L * 0.5 * (m->nodes[0]->coordinates[i] + m->nodes[1]->coordinates[i]);
                    total += L;
                }
        // A chain of zero length has no centroid to divide out; its members keep the zero
        // reference.
        if (total <= 0.0) continue;
        for (int32_t k = 0; k < modelTables.curveCount; ++k) {
            if (!marks[k]) continue;
            done[k] = 1;
            for (const Curve* seg = modelTables.curveTable[k]; seg; seg = seg->next)
                for (int16_t e = 0; e < seg->lineElementCount; ++e) {
                    const Element* m = seg->lineElements[e];
                    if (!isMemberElement(m)) continue;
                    for (int i = 0; i < 3; ++i) s.reference[(size_t)m->lineElementNumber * 3 + i] = sum[i] / total;
                }
        }
    }
}

// Projects the reference point R onto the member's line and returns the unit vector from R to the
// foot. For a = (0, 0), b = (4, 0) and R = (1, -3), t is 0.25, the foot is (1, 0) and p becomes
// (0, 1). The direction d is filled in even when the result is false, and settleMemberDrawingSides
// relies on that.
bool computeMemberPerpendicular(const Element* element, const double R[3], double modelSize, double d[3], double p[3]) {
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    direction(element->nodes[0], element->nodes[1], d);
    double da = d[0] * a[0] + d[1] * a[1] + d[2] * a[2], db = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
    double dc = d[0] * R[0] + d[1] * R[1] + d[2] * R[2];
    // Coincident end nodes give equal projections, and the next line would divide by zero.
    if (db == da) return false;
    // t is not limited to 0..1, since the foot may lie on the extension of the member.
    double t = (dc - da) / (db - da);
    for (int i = 0; i < 3; ++i) p[i] = a[i] + t * (b[i] - a[i]) - R[i];
    double L = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double size = modelSize > 0.0 ? modelSize : 1.0;
    if (L / size < 1e-4) return false;
    for (int i = 0; i < 3; ++i) p[i] /= L;
    return true;
}

// The order matters: the model size and the reference points must be ready before any
// perpendicular is computed, and every member needs its own side before the curves vote.
void settleMemberDrawingSides(MemberDrawingSides* sides) {
    MemberDrawingSides& s = *sides;
    int dimension = dimensionOfModel();
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], modelTables.nodeTable[n]->coordinates[i]);
            high[i] = std::max(high[i], modelTables.nodeTable[n]->coordinates[i]);
        }
    s.modelSize = 0.0;
    for (int i = 0; i < dimension; ++i) s.modelSize = std::max(s.modelSize, high[i] - low[i]);
    assignDiagramReferencePoints(&s);
    s.flipped.assign((size_t)lineElementCount, 0);
    // A plane model compares against the z axis. A space model takes the normal from the first
    // member that has a perpendicular, and stays with z if none has.
    double normal[3] = {0, 0, 1};
    auto cross = [](const double a[3], const double b[3], double c[3]) {
        c[0] = a[1] * b[2] - a[2] * b[1], c[1] = a[2] * b[0] - a[0] * b[2], c[2] = a[0] * b[1] - a[1] * b[0];
    };
    if (dimension == 3)
        for (int32_t e = 0; e < lineElementCount; ++e) {
            double d[3], p[3];
            if (!computeMemberPerpendicular(numberedLineElements[e], &s.reference[(size_t)e * 3], s.modelSize, d, p)) continue;
            cross(d, p, normal);
            unit(normal);
            break;
        }
    for (int32_t e = 0; e < lineElementCount; ++e) {
        double d[3], p[3], c[3];
        if (computeMemberPerpendicular(numberedLineElements[e], &s.reference[(size_t)e * 3], s.modelSize, d, p)) {
            cross(d, p, c);
            // Which side a member gets depends on its node order. With p = (0, 1, 0) and normal z,
            // a member along (1, 0, 0) gives +1 and is not flipped; the same member numbered
            // backwards gives -1 and is flipped, so both draw on the same side.
            s.flipped[e] = c[0] * normal[0] + c[1] * normal[1] + c[2] * normal[2] > 0.0 ? 0 : 1;
            continue;
        }
        // Without a perpendicular the sign of the largest direction component decides, the lower
        // axis winning a tie: (-0.9, 0.4, 0) is flipped through x. This is the usual case for
        // straight chains, whose centroid lies on the members.
        int largest = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(d[i]) > std::fabs(d[largest])) largest = i;
        s.flipped[e] = d[largest] > 0.0 ? 0 : 1;
    }
    // A curve's members take the side most of them came out on (a tie: the normal side).
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!isMemberCurve(curve)) continue;
        // The votes of all segments are counted before any side is overwritten. Three flipped
        // members against two unflipped ones turn all five to 1.
        int32_t flipped = 0, normalSide = 0;
        for (const Curve* seg = curve; seg; seg = seg->next)
            for (int16_t e = 0; e < seg->lineElementCount; ++e)
                if (isMemberElement(seg->lineElements[e])) (s.flipped[seg->lineElements[e]->lineElementNumber] ? flipped : normalSide)++;
        for (const Curve* seg = curve; seg; seg = seg->next)
            for (int16_t e = 0; e < seg->lineElementCount; ++e)
                if (isMemberElement(seg->lineElements[e]))
                    s.flipped[seg->lineElements[e]->lineElementNumber] = flipped > normalSide ? 1 : 0;
    }
}

void computeMemberBoundingBox(double low[3], double high[3]) {
    int dimension = dimensionOfModel();
    // Starts inverted, so the first node sets both limits and an axis that nothing widens can be
    // recognised by high being below low.
    for (int i = 0; i < 3; ++i) low[i] = 1e29, high[i] = -1e29;
    auto widen = [&](const Element* element) {
        for (int16_t k = 0; k < element->nodeCount; ++k)
            for (int i = 0; i < dimension; ++i) {
                double v = element->nodes[k]->coordinates[i];
                low[i] = std::min(low[i], v), high[i] = std::max(high[i], v);
            }
    };
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // The geotechnical edition's members read back from a plane model are plane ones.
        if (element && (isSpecialElementProperty(element, 1) ||
                        isImportedMemberPropertySet(getPropertySetInCurrentStage(element))))
            widen(element);
    }
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        if (embeddedBars[k] && embeddedBars[k]->barElement) widen(embeddedBars[k]->barElement);
}

double largestMemberBoxEdge() {
    double low[3], high[3], edge = 0.0;
    computeMemberBoundingBox(low, high);
    for (int i = 0; i < 3; ++i)
        if (high[i] >= low[i]) edge = std::max(edge, high[i] - low[i]);
    return edge;
}

bool hasTransverseCondition(const Node* node, const double d[3]) {
    int dimension = dimensionOfModel();
    // An axis counts as across the member unless the direction lies within about 8 degrees of it.
    // For d = (1, 0, 0) in a plane model only y is across; for a 45 degree member both x and y
    // are.
    auto transverse = [&](int c) { return c < dimension && std::fabs(d[c]) <= 0.99; };
    const BoundarySet* b = node->boundarySet;
    if (b && !b->springPerUnitArea)
        for (int c = 0; c < dimension; ++c)
            if (transverse(c) && !b->dofFree[c]) return true;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->loadKind != loadNodalForce || set->objectKind != loadObjectNodes) continue;
        // The range test must come before the lookup, because the direction indexes the three
        // components of d.
        if (set->direction < 0 || set->direction > 2 || !transverse(set->direction)) continue;
        for (int32_t k = 0; k < set->objectCount; ++k)
            if (set->objects[k] == node) return true;
    }
    return false;
}

void findContinuingNeighbours(const Curve* curve, const Element* neighbours[2], int16_t signs[2], int16_t flags[2]) {
    neighbours[0] = neighbours[1] = nullptr;
    signs[0] = signs[1] = 0;
    if (!isMemberCurve(curve) || curve->nodeCount < 1) return;
    const Node* A = curve->nodes[0];
    const Node* B = chainEnd(curve);
    const Element* first = curve->lineElements[0];
    double start[3], end[3];
    direction(A, first->nodes[0] == A ? first->nodes[1] : first->nodes[0], start);
    direction(beforeChainEnd(curve), B, end);
    // Two means the curve's own end element and one other. A free end has one and a branching
    // joint three or more, and neither is continued.
    bool openA = membersAt(A) == 2, openB = B && membersAt(B) == 2;
    // The absolute value accepts a neighbour numbered in either sense, within about 8 degrees; the
    // signs record which sense it is.
    auto parallel = [](const double a[3], const double b[3]) { return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) > 0.99; };
    // A closed curve that runs on smoothly through its first node continues into itself.
    if (B == A && openA) {
        if (parallel(start, end)) {
            const Curve* last = curve;
            while (last->next) last = last->next;
            neighbours[0] = last->lineElements[last->lineElementCount - 1];
            neighbours[1] = first;
            signs[0] = signs[1] = 1;
        }
        return;
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* other = modelTables.curveTable[c];
        if (other == curve || !isMemberCurve(other) || other->nodeCount < 1) continue;
        const Node* F = other->nodes[0];
        const Node* L = chainEnd(other);
        const Element* otherFirst = other->lineElements[0];
        const Curve* last = other;
        while (last->next) last = last->next;
        const Element* otherLast = last->lineElements[last->lineElementCount - 1];
        // Like start and end above, these follow the other curve's own running direction.
        double os[3], oe[3];
        direction(F, otherFirst->nodes[0] == F ? otherFirst->nodes[1] : otherFirst->nodes[0], os);
        direction(beforeChainEnd(other), L, oe);
        // A neighbour that begins at A runs away from it, against this curve, hence -1; one that
        // ends at A runs into this curve, hence +1. At B the signs are the other way round. For a
        // curve from x = 0 to 4, a neighbour from 0 to -3 gets -1 and one from 4 to 7 gets +1.
        if (openA && F == A && parallel(start, os) && !hasTransverseCondition(A, start)) {
            neighbours[0] = otherFirst, signs[0] = -1, flags[0] = 0;
        } else if (openA && L == A && parallel(start, oe) && !hasTransverseCondition(A, start)) {
            neighbours[0] = otherLast, signs[0] = 1, flags[1] = 1;
        }
        if (openB && F == B && parallel(end, os) && !hasTransverseCondition(B, end)) {
            neighbours[1] = otherFirst, signs[1] = 1, flags[1] = 0;
        } else if (openB && L == B && parallel(end, oe) && !hasTransverseCondition(B, end)) {
            neighbours[1] = otherLast, signs[1] = -1, flags[1] = 0;
        }
    }
}
