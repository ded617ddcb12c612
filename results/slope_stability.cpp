// Slope stability by slices. A trial surface is traced through the surface meshes'
// edges; its crossings, sorted along the surface, are joined into one slice per element
// and the slices go to the set's factor method. The search keeps, per centre, the least
// factor over the trial radii and, for the set, the least over the centres (the first
// centre and the smaller radius win a tie).
// LEAST: the reinforcement of self-straining loads and the seepage pore pressures of a
// coupled pass are not taken yet (pore pressure from the water table only).
#include "results/slope_stability.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/recovery/pore_pressures.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_location.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double pi = 3.14159265358979323846;
// Serves as an open upper bound: a factor counts as found only when it is below this value.
// computeSafetyFactor starts its maximum at the negative of it and reports it as the minimum when
// no centre gives a factor.
constexpr double noFactorYet = 1e29;

// The one working state behind all functions here. Each trace clears and refills the crossings and
// slices, and a slice refers to its crossings by index, so slices can be read only together with
// the crossings of the same trace.
SlopeStability state{{}, -1, 0.0, 0.0, 0, 0, {}, {}, {}, {}};

SlipSearchMesh& searchMesh() { return state.mesh; }

int32_t nodeIndexOf(const Node* node) { return node->index; }

double distance2(const double* a, const double* b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// The corners of an element's sides: consecutive nodes of its node list.
void elementXRange(const Element* e, double* low, double* high) {
    *low = 1e300, *high = -1e300;
    for (int16_t k = 0; k < e->nodeCount; ++k) {
        *low = std::min(*low, e->nodes[k]->coordinates[0]);
        *high = std::max(*high, e->nodes[k]->coordinates[0]);
    }
}

// Inclusive range of columns that an x interval touches, clamped so that anything outside the mesh
// falls into a border column. With origin 0, width 5 and 4 columns, the interval 4 to 11 gives
// columns 0 to 2. The mesh must have at least one column, or the clamp limits cross.
void columnSpan(const SlipSearchMesh& m, double low, double high, int32_t* a, int32_t* b) {
    int32_t n = (int32_t)m.columnElements.size();
    *a = std::clamp((int32_t)std::floor((low - m.columnOrigin) / m.columnWidth), 0, n - 1);
    *b = std::clamp((int32_t)std::floor((high - m.columnOrigin) / m.columnWidth), 0, n - 1);
}

// Must use the same mapping as columnSpan: a point is looked up in one column only, so it has to
// land in a column where the elements and edges over its x were entered.
int32_t columnOf(const SlipSearchMesh& m, double x) {
    int32_t n = (int32_t)m.columnElements.size();
    return std::clamp((int32_t)std::floor((x - m.columnOrigin) / m.columnWidth), 0, n - 1);
}

// Sides are neighbouring entries of the node list, the last joined to the first, and match in
// either direction. Two nodes that both belong to the element but are not neighbours in the list
// do not form a side.
bool elementHasSide(const Element* e, const Node* a, const Node* b) {
    for (int16_t k = 0; k < e->nodeCount; ++k) {
        const Node* p = e->nodes[k];
        const Node* q = e->nodes[(k + 1) % e->nodeCount];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

bool elementHasNode(const Element* e, const Node* n) {
    for (int16_t k = 0; k < e->nodeCount; ++k)
        if (e->nodes[k] == n) return true;
    return false;
}

// A crossing lies on the element's boundary: on the side of its edge, or at its node.
bool elementHoldsOnBoundary(const Element* e, const SlipCrossing& c) {
    return c.secondNode ? elementHasSide(e, c.firstNode, c.secondNode) : elementHasNode(e, c.firstNode);
}

// Looser than elementHoldsOnBoundary: both nodes of the crossed edge must belong to the element
// but need not be neighbours in its list. assembleSlices uses it only to fill gaps that the strict
// test left.
bool elementHoldsNodes(const Element* e, const SlipCrossing& c) {
    return elementHasNode(e, c.firstNode) && (!c.secondNode || elementHasNode(e, c.secondNode));
}

// The first element in order that passes the test, among those of the crossing's first node.
template <typename Test>
int32_t firstElementAt(const SlipCrossing& c, Test test) {
    const SlipSearchMesh& m = searchMesh();
    // Looking only at the first node's elements is enough, since both tests require the element to
    // hold that node. The list is in mesh order, so the choice between two fitting elements is
    // repeatable.
    for (int32_t position : m.nodeElements[(size_t)nodeIndexOf(c.firstNode)])
        if (test(m.elements[(size_t)position])) return position;
    return -1;
}

// The weight of the ground on the vertical line above the point, by the elements it crosses.
double overburdenAbove(const double* point) {
    const SlipSearchMesh& m = searchMesh();
    double sum = 0.0;
    // Each element's vertical extent at this x is found from its sides, then cut off at the point.
    // An element from level 2 to 5 above a point at level 3 adds 2 times its unit weight; one
    // wholly below the point adds nothing.
    for (int32_t position : m.columnElements[(size_t)columnOf(m, point[0])]) {
        const Element* e = m.elements[(size_t)position];
        const PropertySet* set = getPropertySetInCurrentStage(e);
        // An element without a property set in the current stage adds no weight.
        if (!set) continue;
        double low = 1e300, high = -1e300;
        int16_t corners = e->nodeCount == 8 || e->nodeCount == 6 ? e->nodeCount : e->nodeCount;
        for (int16_t k = 0; k < corners; ++k) {
            const double* a = e->nodes[k]->coordinates;
            const double* b = e->nodes[(k + 1) % corners]->coordinates;
            double lo = std::min(a[0], b[0]), hi = std::max(a[0], b[0]);
            if (point[0] < lo || point[0] > hi) continue;
            // A vertical side has no single level at x, so both of its ends are taken; dividing by
            // its zero width would give no number.
            double y = hi - lo > 1e-12 ? a[1] + (b[1] - a[1]) * (point[0] - a[0]) / (b[0] - a[0]) : std::max(a[1], b[1]);
            double y2 = hi - lo > 1e-12 ? y : std::min(a[1], b[1]);
            low = std::min({low, y, y2});
            high = std::max({high, y, y2});
        }
        if (high < low) continue;
        // Cuts off the part of the element below the point, so only the ground resting on the
        // slice base is weighed.
        low = std::max(low, point[1]);
        if (high <= low) continue;
        double gamma = applyDepthVariation(e, set, set->itemFunctionLinks[strengthVariationLink], set->parameters.unitWeight[0]);
        // The absolute value makes the sum independent of the sign the unit weight is stored with.
        sum += std::fabs(gamma * (high - low));
    }
    return sum;
}

// Ground level above the point: the highest edge level at its x.
double groundLevelAbove(const double* point) {
    const SlipSearchMesh& m = searchMesh();
    // Stays at this very low level when no boundary edge covers the x.
    double highest = -1e29;
    for (int32_t edge : m.columnGround[(size_t)columnOf(m, point[0])]) {
        const double* l = m.edges[2 * (size_t)edge]->coordinates;
        const double* r = m.edges[2 * (size_t)edge + 1]->coordinates;
        if (l[0] > r[0]) std::swap(l, r);
        if (point[0] < l[0] || point[0] > r[0]) continue;
        // An edge with both ends under the point cannot be ground above it. This leaves out the
        // bottom border of the mesh and lower outlines.
        if (l[1] < point[1] && r[1] < point[1]) continue;
        // Straight interpolation between the ends: an edge from (0, 10) to (4, 12) gives 10.5 at x
        // = 1. A nearly vertical edge gives the level of its left end instead of a division by
        // almost zero.
        double level = r[0] - l[0] > 1e-6 ? l[1] + (r[1] - l[1]) * (point[0] - l[0]) / (r[0] - l[0]) : l[1];
        highest = std::max(highest, level);
    }
    return highest;
}

// Only nodes inside the circle (or on it) carry loads into the slices, each into one.
std::vector<uint8_t> loadCounted;

// Here 0 means a load still waiting for a slice and 1 means closed, either outside the circle or
// already taken. It must run anew before each set of slices, because computeSliceQuantities closes
// the nodes as it uses them.
void markLoadNodes(const double* centre, double radius) {
    loadCounted.assign((size_t)modelTables.nodeCount, 1);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n && distance2(n->coordinates, centre) <= radius) loadCounted[(size_t)i] = 0;
    }
}

// Turns a factor that is too small, negative or too large into -1, which traceSlipSurface refuses.
double rangeTested(double factor) {
    if (factor < 1e-5 || factor > 1e10) return -1.0;
    return factor;
}

// Common first step of the three slice methods. The load marks and the direction must be settled
// before the first slice is computed, as all slices share them.
void fillSlices(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    // Under a curve every node may carry its load into a slice.
    if (state.loadsPresent) markLoadNodes(centre, circle ? radius : 1e300);
    // One direction for the whole surface, so that the sines of all bases have their sign in the
    // same sense and can be summed.
    bool direction = getSlipDirectionFlag(slices, count);
    for (int32_t i = 0; i < count; ++i) computeSliceQuantities(slices[i], centre, radius, circle, direction);
}

// The lever terms h/R of the horizontal forces are left out for a curve, which has no radius.
double drivingSum(const SlipSlice* slices, int32_t count, double radius, bool circle) {
    // An inverse of 0 removes the lever terms altogether, which is how a curve is handled without
    // a branch in the sum.
    const double inverse = circle && radius > 0 ? 1.0 / radius : 0.0;
    const double kh = state.horizontalSeismicCoefficient, kv = state.verticalSeismicCoefficient;
    double d = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const SlipSlice& s = slices[i];
        if (!s.valid) continue;
        // Moments about the centre divided by the radius. The horizontal load acts at the top of
        // the slice and the seismic force at half its height, hence h/R and 0.5 h/R. With R = 20,
        // h = 4 and cos(alpha) = 0.8 the lever factors are 0.6 and 0.7.
        d += ((1 - kv) * s.weight + s.verticalLoad) * s.sinAlpha - (s.cosAlpha - s.height * inverse) * s.horizontalLoad +
             kh * s.weight * (s.cosAlpha - 0.5 * s.height * inverse);
    }
    return d;
}

// Simplified Bishop's normal force on the base, for the factor f.
double bishopNormal(const SlipSlice& s, double f) {
    const double kv = state.verticalSeismicCoefficient;
    // The factor f appears here as well as in the result, which is why the callers iterate. With
    // alpha and phi both 30 degrees and f = 1, m is (0.333 + 1) * 0.866 = 1.155.
    double m = (s.tanAlpha * s.tanPhi / f + 1) * s.cosAlpha;
    // Vertical equilibrium of the slice, solved for the normal force. The pore force is already
    // taken off, so the result is effective and goes straight to tanPhi. The slice must be valid,
    // as tanAlpha is not set otherwise.
    return ((1 - kv) * s.weight - s.cohesionForce * s.sinAlpha / f - s.poreForce * s.cosAlpha + s.verticalLoad) / m;
}

// A node counts as restrained when at least one of its degrees of freedom is fixed and it also
// lies on a curve of the model. Fixed nodes found on no curve do not limit the slip circles.
void markRestrainedNodes() {
    SlipSearchMesh& m = searchMesh();
    size_t n = (size_t)modelTables.nodeCount;
    m.restrained.assign(n, 0);
    std::vector<int8_t> candidate(n, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!node) continue;
        const BoundarySet* set = getNodeBoundarySet(node);
        if (!set) continue;
        // Limits the loop both to the degrees the node has and to the length of the set's array.
        int16_t dofs = std::min<int16_t>(getNodeDofCount(node), (int16_t)boundaryDofLimit);
        for (int16_t k = 0; k < dofs; ++k)
            if (set->dofFree[k] == 0) candidate[(size_t)i] = 1;
    }
    // Each table entry heads a linked list of curves, so the chain is followed to its end.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* curve = modelTables.curveTable[c]; curve; curve = curve->next)
            for (int16_t k = 0; k < curve->nodeCount; ++k)
                if (const Node* node = curve->nodes[k]; node && candidate[(size_t)node->index]) m.restrained[(size_t)node->index] = 1;
}

}  // namespace

SlopeStability& slopeStability() { return state; }

// Drops the sets along with the search mesh, whose node and element pointers would otherwise
// outlive the model they came from.
void resetSlopeStability() {
    state.sets.clear();
    state.currentSet = -1;
    state.horizontalSeismicCoefficient = state.verticalSeismicCoefficient = 0.0;
    state.loadsPresent = state.selfStrainingLoadsPresent = 0;
    state.crossings.clear();
    state.slices.clear();
    state.nodalStress.clear();
    forgetSlipSearchMesh();
}

void forgetSlipSearchMesh() { state.mesh = SlipSearchMesh{}; }

// Builds the lookup tables that tracing, weighing and stress sampling rely on, so it must run
// before any of them. The tables keep plain pointers into the model and go stale when nodes,
// elements or surface meshes change; computeSafetyFactor therefore rebuilds them before it
// computes.
void prepareSlipSearchMesh() {
    SlipSearchMesh& m = searchMesh();
    m = SlipSearchMesh{};
    m.builtFor = modelTables.nodeTable;
    m.builtNodeCount = modelTables.nodeCount;
    size_t nodes = (size_t)modelTables.nodeCount;
    m.nodeElements.assign(nodes, {});
    m.nodeEdges.assign(nodes, {});
    m.meshNode.assign(nodes, 0);
    m.seenStamp.assign(nodes, 0);
    double low = 1e300, high = -1e300;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        if (!mesh) continue;
        for (int32_t e = 0; e < mesh->edgeCount; ++e) {
            const SurfaceEdge* edge = mesh->edges[e];
            if (!edge || !edge->nodes[0] || !edge->nodes[1]) continue;
            // Edges are stored as pairs of nodes in one flat list: edge number i has its ends at
            // 2i and 2i + 1. The position is that edge number, not an index into the list.
            int32_t position = (int32_t)(m.edges.size() / 2);
            m.edges.push_back(edge->nodes[0]);
            m.edges.push_back(edge->nodes[1]);
            m.nodeEdges[(size_t)edge->nodes[0]->index].push_back(position);
            m.nodeEdges[(size_t)edge->nodes[1]->index].push_back(position);
        }
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            Element* element = mesh->elements[e];
            if (!element) continue;
            int32_t position = (int32_t)m.elements.size();
            m.elements.push_back(element);
            for (int16_t k = 0; k < element->nodeCount; ++k) {
                std::vector<int32_t>& list = m.nodeElements[(size_t)element->nodes[k]->index];
                // Elements are entered one after another, so comparing with the last entry is
                // enough to keep an element that repeats a node from being listed twice there.
                if (list.empty() || list.back() != position) list.push_back(position);
            }
        }
        for (int32_t k = 0; k < mesh->nodeCount; ++k)
            if (const Node* node = mesh->nodes[k]) {
                m.meshNode[(size_t)node->index] = 1;
                low = std::min(low, node->coordinates[0]);
                high = std::max(high, node->coordinates[0]);
            }
    }
    m.builtElementCount = (int32_t)m.elements.size();
    // About one column for eight elements, from 1 up to 4096: 800 elements give 101 columns. At
    // least one is needed for the clamps in columnOf and columnSpan.
    int32_t columns = std::max<int32_t>(1, std::min<int32_t>(4096, m.builtElementCount / 8 + 1));
    m.columnOrigin = low <= high ? low : 0.0;
    // The tiny widening keeps the rightmost node inside the last column. A mesh without any width
    // gets the width 1, so that the division by it stays valid.
    m.columnWidth = low < high ? (high - low) / columns * (1 + 1e-9) : 1.0;
    m.columnElements.assign((size_t)columns, {});
    m.columnGround.assign((size_t)columns, {});
    for (int32_t position = 0; position < m.builtElementCount; ++position) {
        double a, b;
        elementXRange(m.elements[(size_t)position], &a, &b);
        int32_t first, last;
        columnSpan(m, a, b, &first, &last);
        // An element goes into every column it touches, so a lookup by x needs one column only.
        // Going through the positions in rising order keeps each column in mesh order.
        for (int32_t c = first; c <= last; ++c) m.columnElements[(size_t)c].push_back(position);
    }
    // The ground above a point lies on the edges that bound the meshes: one element side each.
    for (size_t edge = 0; edge < m.edges.size() / 2; ++edge) {
        const Node* a = m.edges[2 * edge];
        const Node* b = m.edges[2 * edge + 1];
        int sides = 0;
        // An element holding this edge as a side must list node a, so the elements of that one
        // node are enough for the count.
        for (int32_t position : m.nodeElements[(size_t)a->index])
            if (elementHasSide(m.elements[(size_t)position], a, b)) ++sides;
        // An edge between two elements is interior and cannot be the ground level.
        if (sides > 1) continue;
        int32_t first, last;
        columnSpan(m, std::min(a->coordinates[0], b->coordinates[0]), std::max(a->coordinates[0], b->coordinates[0]), &first, &last);
        for (int32_t c = first; c <= last; ++c) m.columnGround[(size_t)c].push_back((int32_t)edge);
    }
    // Has to follow the reset at the top of this function, which would wipe the marks.
    markRestrainedNodes();
}

// True when the surface rises with x between its ends, whichever end it starts from: (0, 0) to
// (10, 5) and the reverse both give true, (0, 5) to (10, 0) gives false. A level surface gives
// false, an empty one true.
bool getSlipDirectionFlag(const SlipSlice* slices, int32_t count) {
    if (count <= 0) return true;
    const double* start = state.crossings[(size_t)slices[0].first].point;
    const double* end = state.crossings[(size_t)slices[count - 1].second].point;
    double dx = end[0] - start[0], dy = end[1] - start[1];
    return (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
}

// Fills one slice from its two crossings. The valid flag is 0 after an early return, and then the
// strengths, angles and forces are not filled, so the methods must check it before using them.
void computeSliceQuantities(SlipSlice& s, const double* centre, double radius, bool circle, bool direction) {
    const PropertySet* set = getPropertySetInCurrentStage(s.element);
    if (!set) {
        s.valid = 0;
        return;
    }
    const SlipCrossing& a = state.crossings[(size_t)s.first];
    const SlipCrossing& b = state.crossings[(size_t)s.second];
    // Crossings on a circle are sorted from right to left, so the ends are put in order of x here
    // to make dx, and with it the weight, positive.
    const SlipCrossing& left = a.point[0] < b.point[0] ? a : b;
    const SlipCrossing& right = &left == &a ? b : a;
    double m[3] = {(left.point[0] + right.point[0]) / 2, (left.point[1] + right.point[1]) / 2, 0.0};
    if (circle) {
        double r = distance2(m, centre);
        if (r > 0) {
            // Moves the chord's midpoint outward onto the arc, so height, weight and pore pressure
            // are taken at the true surface. With centre (0, 10) and radius 10, the midpoint (0,
            // 1) becomes (0, 0).
            m[0] = centre[0] + (m[0] - centre[0]) * radius / r;
            m[1] = centre[1] + (m[1] - centre[1]) * radius / r;
        }
    }
    s.height = groundLevelAbove(m) - m[1];
    double dx = right.point[0] - left.point[0], dy = right.point[1] - left.point[1];
    s.baseLength = std::sqrt(dx * dx + dy * dy);
    s.width = dx;
    getPorePressureAtPoint(s.element, m, &s.porePressure);
    // A base of no width is no column: its cos(alpha) of 0 would make the methods that
    // divide by it give no number at all.
    if (s.baseLength < 1e-6 || std::fabs(dx) < 1e-9) {
        s.valid = 0;
        return;
    }
    s.cosAlpha = std::fabs(dx) / s.baseLength;
    // A curve has no centre: its bases never lean over.
    if (circle && m[1] >= centre[1]) s.cosAlpha = -s.cosAlpha;
    // The sign is turned for a falling surface so that a base sloping with the surface has a
    // positive sine. There, dx = 3 and dy = -4 give a length of 5 and a sine of 0.8.
    s.sinAlpha = (direction ? dy : -dy) / s.baseLength;
    // Must come after the sign change of the cosine for bases above the centre.
    s.tanAlpha = s.sinAlpha / s.cosAlpha;
    // overburdenAbove gives the weight per unit of width on one vertical line; the width turns it
    // into the weight of the slice.
    s.weight = overburdenAbove(m) * dx;
    s.poreForce = s.porePressure * s.baseLength;
    s.cohesion = applyDepthVariation(s.element, set, set->itemFunctionLinks[strengthVariationLink], set->parameters.yieldStress[0]);
    s.cohesionForce = s.cohesion * s.baseLength;
    s.frictionAngle = applyDepthVariation(s.element, set, set->itemFunctionLinks[frictionVariationLink], set->parameters.frictionAngle[0]);
    s.tanPhi = std::tan(s.frictionAngle * pi / 180);
    s.verticalLoad = s.horizontalLoad = 0.0;
    // The load marks are only set up when loads are present, so they must not be read otherwise.
    if (state.loadsPresent) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            if (!n || loadCounted[(size_t)i] || !n->nodalLoads) continue;
            double x = n->coordinates[0];
            // Closed on the left and open on the right: a node exactly between two slices goes to
            // the right one alone.
            if (x < left.point[0] || x >= right.point[0]) continue;
            loadCounted[(size_t)i] = 1;
            // Downward loads count as positive here: a nodal load of -50 in y adds 50.
            s.verticalLoad -= n->nodalLoads[1];
            // Turned with the direction so that a positive value holds the slope back in either
            // case; drivingSum subtracts it.
            s.horizontalLoad += direction ? n->nodalLoads[0] : -n->nodalLoads[0];
        }
    }
    s.valid = 1;
}

// Takes the normal force from equilibrium at right angles to each base, so it does not depend on
// the factor and no iteration is needed.
double computeFelleniusFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    fillSlices(slices, count, centre, radius, circle);
    const double kh = state.horizontalSeismicCoefficient, kv = state.verticalSeismicCoefficient;
    double resisting = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const SlipSlice& s = slices[i];
        if (!s.valid) continue;
        // The pore force is taken off before tanPhi, so only the effective normal force yields
        // friction, while cohesion is added as it is. Seismic forces enter both here and in
        // drivingSum.
        resisting += (s.horizontalLoad * s.sinAlpha + s.verticalLoad * s.cosAlpha - s.poreForce - kh * s.weight * s.sinAlpha +
                      (1 - kv) * s.weight * s.cosAlpha) * s.tanPhi + s.cohesionForce;
    }
    return rangeTested(std::fabs(resisting / drivingSum(slices, count, radius, circle)));
}

// The normal force depends on the factor sought, so the factor is found by repeated substitution.
// The driving sum does not depend on it and is computed once.
double computeBishopFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    fillSlices(slices, count, centre, radius, circle);
    double driving = drivingSum(slices, count, radius, circle);
    double f = 1.0, next = 1.0;
    // Starts from a factor of 1 and stops when a round changes it by less than 0.001. After 100
    // rounds the last value is used as it stands.
    for (int round = 0; round < 100; ++round) {
        double resisting = 0.0;
        for (int32_t i = 0; i < count; ++i)
            if (slices[i].valid) resisting += bishopNormal(slices[i], f) * slices[i].tanPhi + slices[i].cohesionForce;
        next = resisting / driving;
        if (std::fabs(next - f) < 0.001) break;
        f = next;
    }
    return rangeTested(next);
}

// Balances horizontal forces instead of moments, then multiplies the result by a correction for
// the depth of the surface below its chord. The normal forces are the same as in Bishop's method.
double computeJanbuFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    // The chord needs a first and a last slice, so an empty set is turned down before they are
    // read.
    if (count <= 0) return -1.0;
    fillSlices(slices, count, centre, radius, circle);
    const double kh = state.horizontalSeismicCoefficient;
    const double* p0 = state.crossings[(size_t)slices[0].first].point;
    const double* p1 = state.crossings[(size_t)slices[count - 1].second].point;
    double cx = p1[0] - p0[0], cy = p1[1] - p0[1], chord = std::hypot(cx, cy);
    double horizontal = 0.0, depth = 0.0, mean = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const SlipSlice& s = slices[i];
        const double* a = state.crossings[(size_t)s.first].point;
        const double* b = state.crossings[(size_t)s.second].point;
        double mx = (a[0] + b[0]) / 2 - p0[0], my = (a[1] + b[1]) / 2 - p0[1];
        // The cross product divided by the chord length is the distance of the slice's midpoint
        // from the chord; the largest one is the depth of the surface.
        if (chord > 0) depth = std::max(depth, std::fabs(mx * cy - my * cx) / chord);
        // A slice without strength read counts as cohesionless and frictionless.
        double c = s.valid ? s.cohesion : 0.0, phi = s.valid ? s.frictionAngle : 0.0;
        // Weights of the correction: 0.5 for soil with cohesion and friction, 0.69 for cohesion
        // alone and 0.31 for everything else. They are averaged over all slices, invalid ones
        // included.
        mean += c > 1e-6 && phi > 1e-6 ? 0.5 : c > 1e-6 ? 0.69 : 0.31;
        // The part of the driving force that does not depend on the factor. The pore force is
        // added because bishopNormal leaves it out of the normal force.
        if (s.valid) horizontal += kh * s.weight + s.poreForce * s.sinAlpha - s.horizontalLoad;
    }
    mean /= count;
    double ratio = chord > 0 ? depth / chord : 0.0;
    // With a depth of 2 on a chord of 10 the ratio is 0.2; with a mean of 0.5, f0 is 1 + 0.5 *
    // (0.2 - 0.056) = 1.072.
    double f0 = 1 + mean * (ratio - 1.4 * ratio * ratio);
    double f = 1.0, next = 1.0;
    for (int round = 0; round < 100; ++round) {
        // The driving force starts again from the constant part each round, since the normal
        // forces added to it change with f.
        double resisting = 0.0, driving = horizontal;
        for (int32_t i = 0; i < count; ++i) {
            const SlipSlice& s = slices[i];
            if (!s.valid) continue;
            double n = bishopNormal(s, f);
            resisting += (n * s.tanPhi + s.cohesionForce) * s.cosAlpha;
            driving += n * s.sinAlpha;
        }
        next = resisting / driving;
        if (std::fabs(next - f) < 0.001) break;
        f = next;
    }
    double factor = rangeTested(next);
    // A refused factor is handed on as -1, without the correction.
    return factor < 0 ? factor : factor * f0;
}

// Averages the stored stresses of the elements at each node. computeFemSafetyFactor reads the
// result, so this must have run for the current solution; otherwise the nodes read as zero stress
// or keep earlier values.
void prepareSlipNodalStresses() {
    const size_t nodes = (size_t)modelTables.nodeCount;
    state.nodalStress.assign(3 * nodes, 0.0);
    int32_t count = 0;
    // An unsolved model has no stresses to read (and its reader would say so).
    if (!isSolutionAvailable() || !loadResultComponent(resultStresses, 0, 3, evaluateStoredComponent, &count)) return;
    // The values are stored component after component, one per element node. With 24 values there
    // are 8 per component, and entry 3 of component 1 is at 1 * 8 + 3 = 11.
    const int32_t perComponent = count / 3;
    std::vector<int32_t> holders(nodes, 0);
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        // The running entry number advances for every node of the element, including those skipped
        // below, to stay in step with the stored values.
        for (int16_t k = 0; k < element->nodeCount; ++k, ++at) {
            const int32_t n = element->nodes[k]->index;
            if (n < 0 || (size_t)n >= nodes || at >= perComponent) continue;
            for (int c = 0; c < 3; ++c) state.nodalStress[3 * (size_t)n + c] += getResultValue(c * perComponent + at);
            ++holders[(size_t)n];
        }
    }
    // Nodes that received no value keep their zeros.
    for (size_t n = 0; n < nodes; ++n)
        if (holders[n] > 0)
            for (int c = 0; c < 3; ++c) state.nodalStress[3 * n + c] /= holders[n];
}

namespace {

// A node outside the stress table reads as zero stress, so callers need no check of their own.
const double* nodalStressOf(const Node* node) {
    static const double none[3] = {0.0, 0.0, 0.0};
    size_t at = 3 * (size_t)node->index;
    return node->index >= 0 && at + 3 <= state.nodalStress.size() ? &state.nodalStress[at] : none;
}

void crossingStress(const SlipCrossing& c, double* stress) {
    const double* a = nodalStressOf(c.firstNode);
    if (!c.secondNode) {
        for (int k = 0; k < 3; ++k) stress[k] = a[k];
        return;
    }
    const double* b = nodalStressOf(c.secondNode);
    // The edge parameter is 0 at the first node and 1 at the second: at 0.25 the first node counts
    // three quarters.
    for (int k = 0; k < 3; ++k) stress[k] = (1 - c.edgeParameter) * a[k] + c.edgeParameter * b[k];
}

// The stress at a point through the shape functions of the first element (in mesh order)
// that holds it; false when none does.
bool stressInElementAt(const double* point, double* stress) {
    const SlipSearchMesh& m = searchMesh();
    if (m.columnElements.empty()) return false;
    for (int32_t position : m.columnElements[(size_t)columnOf(m, point[0])]) {
        const Element* e = m.elements[(size_t)position];
        double natural[3] = {0, 0, 0}, n[8];
        // The node count is tested first because the shape values are written into an array of
        // eight.
        if (e->nodeCount > 8 || !locatePointInPlaneElement(e, point, natural)) continue;
        if (!planeShapeValues(e->nodeCount, natural[0], natural[1], n)) continue;
        // The result is written only once an element is found; when none is, the caller's array is
        // left untouched.
        for (int k = 0; k < 3; ++k) stress[k] = 0.0;
        for (int16_t i = 0; i < e->nodeCount; ++i) {
            const double* s = nodalStressOf(e->nodes[i]);
            for (int k = 0; k < 3; ++k) stress[k] += n[i] * s[k];
        }
        return true;
    }
    return false;
}

// True when both crossings lie on one edge, in either node order. The chord then runs along that
// edge while the arc bows away from it.
bool sameEdge(const SlipCrossing& a, const SlipCrossing& b) {
    return a.secondNode && b.secondNode &&
           ((a.firstNode == b.firstNode && a.secondNode == b.secondNode) ||
            (a.firstNode == b.secondNode && a.secondNode == b.firstNode));
}

}  // namespace

// The shear strength of the analysed stresses against their shear along the surface,
// summed over the slice chords.
double computeFemSafetyFactor(SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    const bool withoutCohesion = analysisSettings.materialNonlinear && !analysisSettings.dynamic;
    // The slices come here without fillSlices, so their flags, forces and angles are not set. Only
    // the element and the two crossings may be used, and the property set is looked up again.
    double resisting = 0.0, driving = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const SlipSlice& slice = slices[i];
        const PropertySet* set = getPropertySetInCurrentStage(slice.element);
        if (!set) continue;
        const SlipCrossing& a = state.crossings[(size_t)slice.first];
        const SlipCrossing& b = state.crossings[(size_t)slice.second];
        double mid[3] = {(a.point[0] + b.point[0]) / 2, (a.point[1] + b.point[1]) / 2, 0.0};
        double stress[3], other[3];
        bool sampled = false;
        // For a chord along a single edge, the stress is read where the arc really passes, inside
        // the neighbouring element. If no element holds that point, the mean of the two crossings
        // is used as for other chords.
        if (circle && sameEdge(a, b)) {
            double r = distance2(mid, centre);
            double onCircle[3] = {mid[0], mid[1], 0.0};
            if (r > 0) {
                onCircle[0] = centre[0] + (mid[0] - centre[0]) * radius / r;
                onCircle[1] = centre[1] + (mid[1] - centre[1]) * radius / r;
            }
            sampled = stressInElementAt(onCircle, stress);
        }
        if (!sampled) {
            crossingStress(a, stress);
            crossingStress(b, other);
            for (int k = 0; k < 3; ++k) stress[k] = (stress[k] + other[k]) / 2;
        }
        double dx = b.point[0] - a.point[0], dy = b.point[1] - a.point[1], length = std::hypot(dx, dy);
        // A chord this short has no usable direction.
        if (length < 1e-6) continue;
        double sx = dx / length, sy = dy / length;
        double u = 0.0;
        // The result of the pore pressure call picks the strength pair: entry 1 when it returns 1,
        // entry 0 otherwise. Cohesion and friction must come from the same entry.
        int16_t slot = getPorePressureAtPoint(slice.element, mid, &u) == 1 ? 1 : 0;
        double c = applyDepthVariation(slice.element, set, set->itemFunctionLinks[strengthVariationLink], set->parameters.yieldStress[slot]);
        double phi = applyDepthVariation(slice.element, set, set->itemFunctionLinks[frictionVariationLink], set->parameters.frictionAngle[slot]);
        // Compression positive; the pore pressure is taken off once, whichever slot holds.
        double normal = -(stress[0] * sy * sy + stress[1] * sx * sx - 2 * stress[2] * sx * sy) - u;
        double shear = (stress[1] - stress[0]) * sx * sy + (sx * sx - sy * sy) * stress[2];
        double strength = normal * std::tan(phi * pi / 180) + (withoutCohesion ? 0.0 : c);
        // Stresses are multiplied by the chord length, so the factor is a ratio of forces and long
        // chords count for more.
        resisting += strength * length;
        driving += shear * length;
    }
    // The shear is summed with its sign, and only the final ratio is made positive, so the way the
    // surface is run through does not matter.
    return rangeTested(std::fabs(resisting / driving));
}

namespace {

double applySafetyFactorMethod(int16_t method, SlipSlice* slices, int32_t count, const double* centre, double radius, bool circle) {
    switch (method) {
    case safetyFactorBishop: return computeBishopFactor(slices, count, centre, radius, circle);
    case safetyFactorFellenius: return computeFelleniusFactor(slices, count, centre, radius, circle);
    case safetyFactorJanbu: return computeJanbuFactor(slices, count, centre, radius, circle);
    case safetyFactorFem: return computeFemSafetyFactor(slices, count, centre, radius, circle);
    default: return -1.0;
    }
}

double orderKeyOnCircle(const double* p, const double* centre, double radius) {
    // The clamp keeps rounding at the far left or right of the circle from leaving the range of
    // acos.
    double k = std::acos(std::clamp((p[0] - centre[0]) / radius, -1.0, 1.0));
    // Makes the key grow from the right side through the bottom to the left: 0 at the right, 1.57
    // at the bottom, 3.14 at the left. Above the centre it runs on, to -0.79 at 45 degrees on the
    // right and 3.93 on the left, so the jump lies at the top of the circle and does not split the
    // sliding arc.
    if (p[1] - centre[1] > 0) k = p[0] - centre[0] > 0 ? -k : 2 * pi - k;
    return k;
}

bool isRestrained(const Node* n) { return n && searchMesh().restrained[(size_t)n->index]; }

// The crossings of the circle with every edge; false when it passes through a restrained
// node at an edge's second end.
bool collectCircleCrossings(const double* centre, double radius) {
    const SlipSearchMesh& m = searchMesh();
    for (size_t e = 0; e < m.edges.size() / 2; ++e) {
        Node* a = m.edges[2 * e];
        Node* b = m.edges[2 * e + 1];
        const double* pa = a->coordinates;
        const double* pb = b->coordinates;
        double ex = pb[0] - pa[0], ey = pb[1] - pa[1];
        double length = std::hypot(ex, ey);
        if (length <= 0) continue;
        double ux = ex / length, uy = ey / length;
        // s is the foot of the centre on the edge's line, measured from its first node, and d the
        // distance of the centre from that line. The crossings lie half a chord either side of the
        // foot.
        double s = (centre[0] - pa[0]) * ux + (centre[1] - pa[1]) * uy;
        double d = ux * (centre[1] - pa[1]) - uy * (centre[0] - pa[0]);
        if (std::fabs(d) > radius) continue;
        double arg = radius * radius - d * d;
        double h = arg <= 1e-99 ? 0.0 : std::sqrt(arg);
        // With radius 5 and distance 3 the half chord is 4; a foot at 6 gives 2 and 10, and on an
        // edge of length 8 only the first is kept.
        for (double candidate : {s - h, s + h}) {
            if (candidate < 0 || candidate > length) continue;
            double t = candidate / length;
            SlipCrossing c{a, b, {pa[0] + t * ex, pa[1] + t * ey, pa[2] + t * (pb[2] - pa[2])}, t, 0.0};
            // A crossing within a thousandth of an end is treated as a crossing at the node,
            // marked by an empty second node. All edges meeting there then give the same node,
            // which assembleSlices reduces to one crossing.
            if (t < 0.001) {
                c.secondNode = nullptr;
            } else if (t > 0.999) {
                if (isRestrained(b)) return false;
                c.firstNode = b, c.secondNode = nullptr, c.edgeParameter = 0.0;
            }
            c.orderKey = orderKeyOnCircle(c.point, centre, radius);
            state.crossings.push_back(c);
        }
    }
    return true;
}

void collectCurveCrossings(const SlipSurfaceSet& set) {
    const SlipSearchMesh& m = searchMesh();
    for (size_t seg = 0; seg + 1 < set.curvePoints.size(); ++seg) {
        const SlipPoint& p = set.curvePoints[seg];
        const SlipPoint& q = set.curvePoints[seg + 1];
        double ex = q.x - p.x, ey = q.y - p.y, length = std::hypot(ex, ey);
        if (length <= 0) continue;
        double ux = ex / length, uy = ey / length;
        // Position along the segment and signed distance across it, so that the tests below work
        // on two plain numbers for each edge end.
        auto along = [&](const double* v) { return (v[0] - p.x) * ux + (v[1] - p.y) * uy; };
        auto across = [&](const double* v) { return ux * (v[1] - p.y) - uy * (v[0] - p.x); };
        for (size_t e = 0; e < m.edges.size() / 2; ++e) {
            Node* a = m.edges[2 * e];
            Node* b = m.edges[2 * e + 1];
            const double* pa = a->coordinates;
            const double* pb = b->coordinates;
            double sa = along(pa), sb = along(pb);
            if ((sa < 0 && sb < 0) || (sa > length && sb > length)) continue;
            double va = across(pa), vb = across(pb);
            // The edge ends must lie on opposite sides of the segment's line, or on it.
            if (!((va >= 0 && vb <= 0) || (va <= 0 && vb >= 0))) continue;
            double delta = vb - va;
            // An edge along the segment gives no crossing of its own: its ends are met by
            // the edges that leave them.
            if (std::fabs(delta) < 1e-6) continue;
            // The distance across changes evenly along the edge: with -1 at the first node and 3
            // at the second, the crossing is at t = 0.25.
            double t = -va / delta;
            SlipCrossing c{a, b, {pa[0] + t * (pb[0] - pa[0]), pa[1] + t * (pb[1] - pa[1]), pa[2] + t * (pb[2] - pa[2])}, t, 0.0};
            // Segment number plus the fraction covered, so crossings sort along the whole curve:
            // halfway along the third segment the key is 2.5.
            c.orderKey = (double)seg + along(c.point) / length;
            state.crossings.push_back(c);
        }
    }
}

// Crossings joined into slices, sorted along the surface, gaps filled; the slice count,
// or -1 when the surface is broken.
int32_t assembleSlices() {
    SlipSearchMesh& m = searchMesh();
    std::vector<SlipCrossing>& crossings = state.crossings;
    // Fewer than three crossings are not taken as a surface.
    if (crossings.size() < 3) return -1;
    // A new stamp makes all earlier marks invalid at once, so the array need not be cleared for
    // each trial.
    ++m.stamp;
    size_t kept = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const SlipCrossing& c = crossings[i];
        // Only crossings at nodes are reduced to one; those inside an edge are all kept. The list
        // is compacted in place, before sorting, so that slice indices refer to its final order.
        if (!c.secondNode) {
            int32_t& seen = m.seenStamp[(size_t)c.firstNode->index];
            if (seen == m.stamp) continue;
            seen = m.stamp;
        }
        crossings[kept++] = c;
    }
    crossings.resize(kept);
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const SlipCrossing& a, const SlipCrossing& b) { return a.orderKey < b.orderKey; });
    std::vector<SlipSlice>& slices = state.slices;
    slices.clear();
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        const SlipCrossing& a = crossings[i];
        const SlipCrossing& b = crossings[i + 1];
        // Neighbouring crossings form a slice when one element has both on its boundary. Where
        // none does, a gap is left for the second pass below.
        int32_t position = firstElementAt(a, [&](const Element* e) { return elementHoldsOnBoundary(e, a) && elementHoldsOnBoundary(e, b); });
        if (position < 0) continue;
        SlipSlice s{};
        s.element = m.elements[(size_t)position];
        s.first = (int32_t)i;
        s.second = (int32_t)i + 1;
        slices.push_back(s);
    }
    // The sum of both keys is twice the middle of the slice, which is enough to order the slices
    // along the surface.
    auto key = [&](const SlipSlice& s) { return crossings[(size_t)s.first].orderKey + crossings[(size_t)s.second].orderKey; };
    std::stable_sort(slices.begin(), slices.end(), [&](const SlipSlice& a, const SlipSlice& b) { return key(a) < key(b); });
    // Runs from the back so that an inserted slice does not shift the pairs still to be looked at.
    for (size_t i = slices.size(); i-- > 1;) {
        // Copied, not referenced, because the insertion below can move the vector's storage.
        const SlipSlice previous = slices[i - 1];
        if (slices[i].first == previous.second) continue;
        const SlipCrossing& a = crossings[(size_t)previous.second];
        const SlipCrossing& b = crossings[(size_t)slices[i].first];
        int32_t position = firstElementAt(a, [&](const Element* e) { return elementHoldsNodes(e, a) && elementHoldsNodes(e, b); });
        if (position < 0) continue;
        SlipSlice s{};
        s.element = m.elements[(size_t)position];
        s.first = previous.second;
        s.second = slices[i].first;
        slices.insert(slices.begin() + (std::ptrdiff_t)i, s);
    }
    if (slices.empty()) return -1;
    // Neighbouring slices that share a crossing differ by 0. A larger step than 0.01, in radians
    // on a circle or in parts of a segment on a curve, means the surface is broken.
    for (size_t i = 0; i + 1 < slices.size(); ++i)
        if (std::fabs(crossings[(size_t)slices[i].second].orderKey - crossings[(size_t)slices[i + 1].first].orderKey) > 0.01) return -1;
    return (int32_t)slices.size();
}

// A crossing inside an edge is held only when both ends are restrained, that is when the surface
// meets the restrained border itself. One free end is enough to let it through.
bool crossingFree(const SlipCrossing& c) {
    if (!c.secondNode) return !isRestrained(c.firstNode);
    return !(isRestrained(c.firstNode) && isRestrained(c.secondNode));
}

bool isSlipSurfaceEndFree(const SlipSlice* slices, int32_t first, int32_t last) {
    // Both crossings of the end slices are tested, so a circle is also refused when the inner side
    // of its first or last slice is held.
    for (int32_t i : {first, last})
        if (!crossingFree(state.crossings[(size_t)slices[i].first]) || !crossingFree(state.crossings[(size_t)slices[i].second]))
            return false;
    return true;
}

double pointDistance(const double* a, const SlipPoint& c) { return std::hypot(a[0] - c.x, a[1] - c.y); }

}  // namespace

// Lays out the centres and discards the results of an earlier search. The result arrays run
// parallel to the centres, so they must be resized together.
void setUpSlipGrid(SlipSurfaceSet& set) {
    // At least one division each way, so the spacings below do not divide by zero. Divisions of 4
    // and 2 give 5 * 3 = 15 centres.
    int32_t a = std::max<int16_t>(set.divisionsA, 1), b = std::max<int16_t>(set.divisionsB, 1);
    size_t count = (size_t)(a + 1) * (size_t)(b + 1);
    set.centres.assign(count, SlipPoint{0, 0, 0});
    set.bestRadius.assign(count, 0.0);
    set.bestEntryKey.assign(count, 0.0);
    set.bestExitKey.assign(count, 0.0);
    set.centreFactor.assign(count, undefinedSafetyFactor);
    const SlipPoint* k = set.rectangleCorners;
    // The corners describe the rectangle before rotation; it is turned about its middle, and a
    // positive angle turns it clockwise.
    double cx = (k[0].x + k[1].x + k[2].x + k[3].x) / 4, cy = (k[0].y + k[1].y + k[2].y + k[3].y) / 4;
    double theta = set.rectangleRotation * pi / 180;
    double dx = (k[3].x - k[0].x) / b, dy = (k[1].y - k[0].y) / a;
    for (int32_t p = 0; p <= a; ++p)
        for (int32_t q = 0; q <= b; ++q) {
            double g = q * dx + k[0].x - cx, h = p * dy + k[0].y - cy;
            // Row p, column q is stored at p * (b + 1) + q: with b = 4, row 2 and column 3 is
            // centre 13.
            set.centres[(size_t)(p * (b + 1) + q)] = {cx + g * std::cos(theta) + h * std::sin(theta),
                                                      cy - g * std::sin(theta) + h * std::cos(theta), 0.0};
        }
    set.computed = 0;
    set.minimumCentre = -1;
}

// Runs one trial: collects crossings, joins them into slices, applies the set's method. A circle
// needs trialRadius set beforehand; a curve ignores the centre index. The factor and keys in the
// set change only on success, while the shared crossings and slices are overwritten either way.
bool traceSlipSurface(SlipSurfaceSet& set, int32_t centreIndex) {
    bool circle = set.style == slipSurfaceCircleGrid;
    double centre[3] = {0, 0, 0};
    state.crossings.clear();
    if (circle) {
        const SlipPoint& c = set.centres[(size_t)centreIndex];
        centre[0] = c.x, centre[1] = c.y;
        if (!collectCircleCrossings(centre, set.trialRadius)) return false;
    } else {
        collectCurveCrossings(set);
    }
    int32_t count = assembleSlices();
    if (count <= 0) return false;
    // Only circles are held to free ends; a given curve is taken as it is.
    if (circle && !isSlipSurfaceEndFree(state.slices.data(), 0, count - 1)) return false;
    double factor = applySafetyFactorMethod(set.method, state.slices.data(), count, centre, set.trialRadius, circle);
    // Written as a negated range test so that a factor that is not a number fails as well as the
    // -1 of the methods.
    if (!(factor >= 0 && factor < noFactorYet)) return false;
    set.entryKey = state.crossings[(size_t)state.slices[0].first].orderKey;
    set.exitKey = state.crossings[(size_t)state.slices[(size_t)count - 1].second].orderKey;
    set.minimumFactor = factor;
    return true;
}

bool searchSlipCircleAtCentre(SlipSurfaceSet& set, int32_t centreIndex) {
    const SlipSearchMesh& m = searchMesh();
    const SlipPoint& centre = set.centres[(size_t)centreIndex];
    set.centreFactor[(size_t)centreIndex] = undefinedSafetyFactor;
    // rn is the distance to the nearest mesh node and rb to the nearest restrained one. A circle
    // smaller than rn holds no node, and one larger than rb encloses a restrained node, so the
    // trial radii are sought between them.
    double rn = 1e300, rb = 1e300;
    const Node* nearest = nullptr;
    const Node* nearestRestrained = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (!n || !m.meshNode[(size_t)i]) continue;
        double d = pointDistance(n->coordinates, centre);
        if (d < rn) rn = d, nearest = n;
        if (m.restrained[(size_t)i] && d < rb) rb = d, nearestRestrained = n;
    }
    if (!nearest || !nearestRestrained || !(rn < rb)) return false;
    double rmin = rn;
    const Node* current = nearest;
    // Each required layer steps to the farthest neighbour of the current node along the edges,
    // which pushes the smallest radius deeper into the mesh. If no neighbour lies farther out, the
    // centre cannot meet the requirement.
    for (int16_t layer = 0; layer < set.minimumSlipLayers; ++layer) {
        const Node* farthest = nullptr;
        double reach = rmin;
        for (int32_t edge : m.nodeEdges[(size_t)current->index]) {
            const Node* other = m.edges[2 * (size_t)edge] == current ? m.edges[2 * (size_t)edge + 1] : m.edges[2 * (size_t)edge];
            double d = pointDistance(other->coordinates, centre);
            if (d > reach) reach = d, farthest = other;
        }
        if (!farthest) return false;
        current = farthest;
        rmin = reach;
    }
    // One percent beyond the last node reached, so that the smallest circle encloses it and does
    // not just touch it.
    rmin *= 1.01;
    if (!(rmin < rb)) return false;
    double rmax = rb;
    const double* nb = nearestRestrained->coordinates;
    // The border between two restrained nodes can be closer than either node, so the radius is cut
    // to the perpendicular distance. From centre (3, 10) with nodes (0, 0) and (10, 0) the foot is
    // (3, 0), and the largest radius is 10 instead of 10.44.
    for (size_t e = 0; e < m.edges.size() / 2; ++e) {
        const Node* a = m.edges[2 * e];
        const Node* b = m.edges[2 * e + 1];
        const Node* other = a == nearestRestrained ? b : b == nearestRestrained ? a : nullptr;
        if (!other || !isRestrained(other)) continue;
        double ux = other->coordinates[0] - nb[0], uy = other->coordinates[1] - nb[1];
        double tx = centre.x - nb[0], ty = centre.y - nb[1];
        double along = tx * ux + ty * uy;
        // The foot would fall behind the nearest restrained node, off this edge, so the next edge
        // is tried.
        if (along <= 0) continue;
        double length2 = ux * ux + uy * uy;
        double foot[2] = {nb[0] + ux * along / length2, nb[1] + uy * along / length2};
        rmax = std::hypot(centre.x - foot[0], centre.y - foot[1]);
        break;
    }
    // Two radii at least, or the spacing below would divide by n - 1 = 0.
    int32_t n = std::max<int16_t>(set.trialRadiusCount, 2);
    // The radii grow with the trial, so the first of equal factors has the smaller radius.
    std::vector<double> factors((size_t)n, undefinedSafetyFactor), radii((size_t)n), entries((size_t)n), exits((size_t)n);
    for (int32_t i = 0; i < n; ++i) {
        // Even steps with both ends included: from 10 to 14 with five trials the radii are 10, 11,
        // 12, 13 and 14.
        set.trialRadius = rmin + i * (rmax - rmin) / (n - 1);
        // A failed trial leaves its factor undefined, and the larger radii are still tried.
        if (!traceSlipSurface(set, centreIndex)) continue;
        factors[(size_t)i] = set.minimumFactor;
        radii[(size_t)i] = set.trialRadius, entries[(size_t)i] = set.entryKey, exits[(size_t)i] = set.exitKey;
    }
    const int32_t best = leastSafetyFactorIndex(factors.data(), n);
    // The centre's results are taken from the arrays because the set's own fields hold the last
    // successful trial, not the best. Without any factor the centre stays undefined, yet the
    // function returns true: that only says there was a range of radii to try.
    if (best >= 0) {
        set.centreFactor[(size_t)centreIndex] = factors[(size_t)best];
        set.bestRadius[(size_t)centreIndex] = radii[(size_t)best];
        set.bestEntryKey[(size_t)centreIndex] = entries[(size_t)best];
        set.bestExitKey[(size_t)centreIndex] = exits[(size_t)best];
        set.computed = 1;
    }
    return true;
}

// The strict comparison keeps the first of equal factors: 1.5, 1.2, 1.2 gives index 1. Zero,
// negative and too large values are passed over, and -1 is returned when nothing remains.
int32_t leastSafetyFactorIndex(const double* factors, int32_t count) {
    int32_t least = -1;
    for (int32_t i = 0; i < count; ++i)
        if (factors[i] > 0 && factors[i] < noFactorYet && (least < 0 || factors[i] < factors[least])) least = i;
    return least;
}

bool computeSlipCurveFactor(SlipSurfaceSet& set) {
    if (set.curvePoints.size() < 2) return false;
    // A curve has no centres; the index 0 only fills the parameter and is not used for reading the
    // grid.
    if (!traceSlipSurface(set, 0)) return false;
    set.computed = 1;
    return true;
}

void computeSafetyFactor() {
    if (state.currentSet < 0 || state.currentSet >= (int32_t)state.sets.size()) return;
    SlipSurfaceSet& set = state.sets[(size_t)state.currentSet];
    if (!set.defined) {
        reportNotice("Improperly defined.");
        return;
    }
    const double kh = state.horizontalSeismicCoefficient, kv = state.verticalSeismicCoefficient;
    // Tiny negative values from rounding are accepted as zero.
    if (kh < -1e-5 || kv < -1e-5) {
        reportNotice("Negative seismic coefficient.");
        return;
    }
    if (kh > 0.6 || kv > 0.6) {
        reportNotice("Too large seismic coefficient.");
        return;
    }
    state.selfStrainingLoadsPresent = 0;
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        const LoadSet* load = attributeSetTables.loadSetTable[l];
        if (load && load->loadKind == loadSelfStraining && load->objectCount > 0) state.selfStrainingLoadsPresent = 1;
    }
    // Comes after the checks, so a refused set costs no rebuild, and before either kind of search,
    // as both read the tables.
    prepareSlipSearchMesh();
    if (set.style == slipSurfaceCurve) {
        computeSlipCurveFactor(set);
        return;
    }
    int32_t count = (int32_t)set.centres.size();
    // The text is set only when no progress display is open yet, so a caller's own text stays in
    // place.
    bool ownProgress = !isProgressShown();
    if (ownProgress) reportProgressText("Computing safety factor...");
    reportProgressRange(count);
    reportProgressPosition(0);
    double maximum = -noFactorYet;
    for (int32_t c = 0; c < count; ++c) {
        searchSlipCircleAtCentre(set, c);
        double f = set.centreFactor[(size_t)c];
        if (f >= 0 && f > maximum) maximum = f;
        reportProgressPosition(c);
    }
    const int32_t minimumCentre = leastSafetyFactorIndex(set.centreFactor.data(), count);
    const double minimum = minimumCentre >= 0 ? set.centreFactor[(size_t)minimumCentre] : noFactorYet;
    // Replaces the value left by the last successful trial with the least over the grid. When no
    // centre gave a factor, the minimum is noFactorYet, the centre -1 and the set counts as not
    // computed.
    set.minimumFactor = minimum;
    set.maximumFactor = maximum;
    set.minimumCentre = (int16_t)minimumCentre;
    set.computed = minimumCentre >= 0;
}
