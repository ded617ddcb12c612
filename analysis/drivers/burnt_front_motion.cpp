// The burning boundary moved toward the destruction isotherm. A loop takes the first
// polyline that reaches its burnt region and whose nearest front node is at least as hot
// as the isotherm; the front nodes move by dt over the mean sustaining time of their
// elements, so that a front takes the sustaining time to reach an isotherm that stands.
// All temperatures are interpolated on the unmoved mesh before any node moves.
#include "analysis/drivers/burnt_front_motion.h"

#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "analysis/elements/destroyed_elements.h"
#include "attributes/records/property_set_records.h"
#include "geometry/segment_intersections.h"
#include "model/analysis_kind.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/file_primitives.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Relaxation ends when no shift changes by more than this share of the mesh's extent.
constexpr double relaxationTolerance = 0.0001;

// The coordinates a reshaping run started from, by node position in the table.
struct ReshapingRun {
    // Three doubles per node in table order, so node 4's x stands at 12. Empty means that no start
    // is kept. The values fit only while the node table keeps its size and order.
    std::vector<double> startCoordinates;
};
ReshapingRun reshapingRun;

// The meshers' regeneration, installed by the program.
struct RegenerationLink {
    // Null until installMeshRegenerationHooks is called with a table. Single entries may be null
    // too, so every use tests the table and then the entry before calling it.
    const MeshRegenerationHooks* hooks = nullptr;
    // Only its parity matters: regenerateBurntRegion uses it to alternate between moving the
    // boundary and making the mesh again.
    int32_t stepNumber = 0;   // the run's solved steps after its initial one
};
RegenerationLink regenerationLink;

const MeshRegenerationHooks* regenerationHooks() { return regenerationLink.hooks; }

// Per node (by index) while one reshaping call works.
struct FrontWork {
    // nearFront marks loop nodes that touch a destroyed element. movable says whose coordinates
    // and temperatures this call rewrites; the advancing pass also uses it as its mark for nodes
    // already done.
    std::vector<uint8_t> nearFront, movable;
    // loopMark is -1 off the loops and 1 on them. workCount is scratch with three uses in turn:
    // nodes of burnt elements, nodes reached by the spreading, then elements counted per loop
    // node. polyline is -1 where the node follows none.
    std::vector<int16_t> loopMark, workCount, polyline;
    // target and shift hold three values per node, frontDuration one. Shift stays zero until a
    // loop node gets its pull, and the relaxation then spreads it inward.
    std::vector<double> target, shift, frontDuration;
};

// Node 5 with k = 2 is entry 17. With k = 0 the address of the result serves as a three-value
// array, as the projection onto the polyline uses it.
double& coordinateOf(std::vector<double>& v, int32_t node, int k) { return v[(size_t)node * 3 + (size_t)k]; }

// Corners of an element as a triangle or quadrilateral; midside nodes follow corners.
int32_t cornersOf(const Element* element, const Node* corners[4]) {
    int32_t n = element->nodeCount;
    if (n == 3 || n == 4) {
        for (int32_t k = 0; k < n; ++k) corners[k] = element->nodes[k];
        return n;
    }
    if (n == 6 || n == 8) {
        // Corners and midside nodes alternate round the element, so a 6-node element gives
        // positions 0, 2 and 4, and an 8-node one 0, 2, 4 and 6.
        for (int32_t k = 0; k < n / 2; ++k) corners[k] = element->nodes[2 * k];
        return n / 2;
    }
    // With any other node count no corners are set, and the caller takes the 0 as an element that
    // holds no point.
    return 0;
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to
// b. Only x and y enter, so points are located in the plane.
double cross(const double* a, const double* b, const double* p) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

}  // namespace

bool computeElementWeightsAt(const Element* element, const double* p, const Node* corners[4], double w[4], int32_t* count) {
    // Slightly below zero, so that rounding does not make both neighbours of a shared edge refuse
    // a point that lies on it.
    constexpr double inside = -1e-10;
    int32_t n = cornersOf(element, corners);
    *count = n;
    if (n == 3) {
        const double *a = corners[0]->coordinates, *b = corners[1]->coordinates, *c = corners[2]->coordinates;
        // Dividing by the signed area makes the weights independent of the corners' turning
        // direction. For corners (0,0), (1,0), (0,1) and the point (0.25, 0.25) the area term is 1
        // and the weights are 0.5, 0.25 and 0.25.
        double area = cross(a, b, c);
        if (area == 0.0) return false;
        w[0] = cross(b, c, p) / area, w[1] = cross(c, a, p) / area, w[2] = cross(a, b, p) / area;
        return w[0] >= inside && w[1] >= inside && w[2] >= inside;
    }
    if (n != 4) return false;
    // The bilinear map inverted by Newton steps from the centre.
    double xi = 0.0, eta = 0.0;
    // The corners' places in the unit square, going round it in the element's node order: (-1,-1),
    // (1,-1), (1,1), (-1,1).
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int iteration = 0; iteration < 30; ++iteration) {
        double x = 0, y = 0, dxdxi = 0, dxdeta = 0, dydxi = 0, dydeta = 0;
        for (int k = 0; k < 4; ++k) {
            double N = 0.25 * (1 + sx[k] * xi) * (1 + sy[k] * eta);
            double Nxi = 0.25 * sx[k] * (1 + sy[k] * eta), Neta = 0.25 * sy[k] * (1 + sx[k] * xi);
            const double* c = corners[k]->coordinates;
            x += N * c[0], y += N * c[1];
            dxdxi += Nxi * c[0], dxdeta += Neta * c[0], dydxi += Nxi * c[1], dydeta += Neta * c[1];
        }
        // The determinant of the map's derivatives. At zero the step cannot be solved for, and the
        // element counts as not holding the point.
        double det = dxdxi * dydeta - dxdeta * dydxi;
        if (det == 0.0) return false;
        double rx = p[0] - x, ry = p[1] - y;
        // The 2 by 2 system solved directly for the step. On a parallelogram the map is linear, so
        // the first step already lands on the answer and the second just confirms it.
        double dxi = (dydeta * rx - dxdeta * ry) / det, deta = (-dydxi * rx + dxdxi * ry) / det;
        xi += dxi, eta += deta;
        if (std::fabs(dxi) + std::fabs(deta) < 1e-14) break;
    }
    constexpr double edge = 1.0 + 1e-9;
    // Written as a negated test so that a NaN from a diverged iteration is refused as well; the
    // opposite comparison would let it through.
    if (!(std::fabs(xi) <= edge && std::fabs(eta) <= edge)) return false;
    // These weights sum to 1 wherever the point lies, so a uniform field is carried over
    // unchanged.
    for (int k = 0; k < 4; ++k) w[k] = 0.25 * (1 + sx[k] * xi) * (1 + sy[k] * eta);
    return true;
}

namespace {

// The 0 for an element without a property set keeps the read defined; the averaging loop leaves
// such elements out before it asks.
double sustainingTimeOf(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set ? set->parameters.sustainingTime[0] : 0.0;
}

// Valid only while node->index still holds the numbering under which nodeValues was filled.
double currentValueOf(const Node* node, const double* nodeValues) { return nodeValues[node->index]; }

// Replaces whatever was kept before, so it must run before the first node of a run moves.
void beginKeepingStart() {
    std::vector<double>& kept = reshapingRun.startCoordinates;
    kept.assign((size_t)modelTables.nodeCount * 3, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        std::memcpy(&kept[(size_t)i * 3], modelTables.nodeTable[i]->coordinates, 3 * sizeof(double));
}

}  // namespace

bool projectNodeOntoPolyline(const Node* node, const DestructionPictures& pictures, int16_t polyline, double target[3]) {
    // The -1 of a node or loop without a polyline ends here too, so callers may pass it unchecked.
    if (polyline < 0 || polyline >= (int16_t)pictures.polylines.size()) return false;
    const std::vector<IsothermPoint*>& points = pictures.polylines[(size_t)polyline].points;
    double best = 1e29;
    bool found = false;
    // Writing the bound as j + 1 keeps an empty list from wrapping the unsigned size. With fewer
    // than two points nothing is found and target is left as it was.
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        double nearest[3] = {0, 0, 0};
        double d = computeDistanceToSegment(node->coordinates, points[j]->coordinates, points[j + 1]->coordinates, nearest);
        if (d < best) {
            best = d;
            found = true;
            std::memcpy(target, nearest, sizeof nearest);
        }
    }
    return found;
}

bool interpolateFieldAtPoint(const double point[3], double values[2]) {
    values[0] = values[1] = 0.0;
    // A plain search through the element table: a point on a shared edge takes its values from the
    // element that comes first. The cost is one pass per point asked for.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        // Burnt elements are gone only under elimination; elsewhere the mesh is whole.
        if (isElementDestroyed(element) &&
            modelFileState.modelSummarySettings.destructiveMode == destructionByElimination)
            continue;
        const Node* corners[4];
        double w[4];
        int32_t n = 0;
        if (!computeElementWeightsAt(element, point, corners, w, &n)) continue;
        for (int32_t k = 0; k < n; ++k) {
            const NodeFieldHistory* h = getNodeFieldHistory(corners[k]);
            // A corner without a history adds nothing, which amounts to a value of 0, the same
            // convention as for unset nodes in the node values.
            if (!h) continue;
            values[0] += w[k] * h->current;
            values[1] += w[k] * h->previous;
        }
        return true;
    }
    return false;
}

void reshapeMeshToIsotherm(DestructionPictures* pictures, const double* nodeValues, double dt, int16_t movable,
                           bool advanceFront) {
    const int32_t nodes = modelTables.nodeCount, elements = modelTables.elementCount;
    if (nodes <= 0) return;
    // All the work arrays below and nodeValues are addressed by this index, so it must equal the
    // table position, the numbering the caller's values were read under.
    for (int32_t i = 0; i < nodes; ++i) modelTables.nodeTable[i]->index = i;
    // The reference length of the relaxation test.
    double R = 0.0;
    for (int k = 0; k < 3; ++k) {
        double low = 1e29, high = -1e29;
        for (int32_t i = 0; i < nodes; ++i) {
            low = std::min(low, modelTables.nodeTable[i]->coordinates[k]);
            high = std::max(high, modelTables.nodeTable[i]->coordinates[k]);
        }
        // The longest side of the box round the mesh; a mesh 2 by 0.5 gives 2, so relaxation stops
        // once shifts change by less than 0.0002.
        R = std::max(R, high - low);
    }
    FrontWork w;
    w.nearFront.assign(nodes, 0), w.movable.assign(nodes, 0);
    w.loopMark.assign(nodes, -1), w.workCount.assign(nodes, 0), w.polyline.assign(nodes, -1);
    w.target.assign((size_t)nodes * 3, 0.0), w.shift.assign((size_t)nodes * 3, 0.0), w.frontDuration.assign(nodes, 0.0);
    for (IsothermPoint* p : pictures->points) p->mark = -1;

    for (BoundaryLoop& loop : pictures->loops) {
        loop.polyline = -1;
        // The burnt region behind the loop: its front nodes, spread through burnt elements.
        std::fill(w.workCount.begin(), w.workCount.end(), 0);
        // Depends on the destroyed flags, so the criterion must have run before this call. Without
        // a destroyed element no node is marked and no loop finds a polyline.
        for (int32_t e = 0; e < elements; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (!element->destroyed) continue;
            for (int32_t k = 0; k < element->nodeCount; ++k) w.workCount[element->nodes[k]->index] = 1;
        }
        for (const Node* n : loop.nodes)
            if (w.workCount[n->index] == 1) w.nearFront[n->index] = 1;
        // The same array now starts the spreading: the marks of all burnt nodes give way to the
        // front nodes alone.
        for (int32_t i = 0; i < nodes; ++i) w.workCount[i] = w.nearFront[i];
        // A burnt element with one marked node passes the mark to all its nodes, and passes repeat
        // until nothing changes. Burnt elements that share no chain of nodes with the front stay
        // unmarked, so a polyline that lies there is not taken for this loop.
        for (bool changed = true; changed;) {
            changed = false;
            for (int32_t e = 0; e < elements; ++e) {
                const Element* element = modelTables.elementTable[e];
                if (!element->destroyed) continue;
                bool marked = false;
                for (int32_t k = 0; k < element->nodeCount && !marked; ++k) marked = w.workCount[element->nodes[k]->index] != 0;
                if (!marked) continue;
                for (int32_t k = 0; k < element->nodeCount; ++k) {
                    int16_t& c = w.workCount[element->nodes[k]->index];
                    if (!c) c = 1, changed = true;
                }
            }
        }
        // Stops at the first polyline that passes both tests, so the order of the traced polylines
        // decides between several candidates.
        for (size_t k = 0; k < pictures->polylines.size() && loop.polyline < 0; ++k) {
            const std::vector<IsothermPoint*>& points = pictures->polylines[k].points;
            bool reaches = false;
            for (const IsothermPoint* p : points)
                reaches = reaches || w.workCount[p->edgeNodes[0]->index] || w.workCount[p->edgeNodes[1]->index];
            if (!reaches) continue;
            double best = 1e29;
            const Node* nearest = nullptr;
            const IsothermPoint* second = nullptr;
            for (const Node* n : loop.nodes) {
                if (!w.nearFront[n->index]) continue;
                for (size_t j = 0; j + 1 < points.size(); ++j) {
                    double foot[3], t = 0.0;
                    double d = projectPointOntoLine(n->coordinates, points[j]->coordinates, points[j + 1]->coordinates, foot, &t);
                    // The three are set together, so second is valid whenever nearest is. It is
                    // the far end of the closest segment and supplies the isotherm's temperature
                    // for the test below.
                    if (d < best) best = d, nearest = n, second = points[j + 1];
                }
            }
            if (nearest && currentValueOf(nearest, nodeValues) >= second->value) loop.polyline = (int16_t)k;
        }
        if (loop.polyline >= 0)
            for (const Node* n : loop.nodes)
                if (w.nearFront[n->index] &&
                    projectNodeOntoPolyline(n, *pictures, loop.polyline, &coordinateOf(w.target, n->index, 0)))
                    w.polyline[n->index] = loop.polyline;
        // Loops that follow no polyline are marked too. Their nodes are left out of the relaxation
        // with a shift of zero and so hold the neighbouring interior back.
        for (const Node* n : loop.nodes) w.loopMark[n->index] = 1;
    }

    // Each loop node's sustaining time: the mean over the elements that use it.
    std::fill(w.workCount.begin(), w.workCount.end(), -1);
    for (const BoundaryLoop& loop : pictures->loops)
        for (const Node* n : loop.nodes) w.workCount[n->index] = 0, w.frontDuration[n->index] = 0.0;
    for (int32_t e = 0; e < elements; ++e) {
        const Element* element = modelTables.elementTable[e];
        // Elements without a property set are left out of the mean altogether, instead of pulling
        // it toward zero.
        if (!getPropertySetInCurrentStage(element)) continue;
        double D = sustainingTimeOf(element);
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            int32_t i = element->nodes[k]->index;
            // The -1 set above marks nodes off the loops. They collect nothing and keep a duration
            // of 0, which the advancing pass relies on.
            if (w.workCount[i] < 0) continue;
            // A node between elements with times of 60 and 120 ends with 180 over 2, a duration of
            // 90.
            w.frontDuration[i] += D;
            ++w.workCount[i];
        }
    }
    for (int32_t i = 0; i < nodes; ++i)
        if (w.workCount[i] > 0) w.frontDuration[i] /= w.workCount[i];

    for (const BoundaryLoop& loop : pictures->loops) {
        if (loop.polyline < 0) continue;
        for (const Node* n : loop.nodes) {
            int32_t i = n->index;
            if (!w.nearFront[i] || w.polyline[i] < 0) continue;
            // With a duration of 60 and a dt of 15 the node covers a quarter of its way; with a
            // duration of 10 it goes the whole way and not beyond.
            double f = w.frontDuration[i] >= dt ? dt / w.frontDuration[i] : 1.0;
            // Assigned, not added, so a node that belongs to two loops is not moved by both pulls.
            for (int k = 0; k < 3; ++k) coordinateOf(w.shift, i, k) = (coordinateOf(w.target, i, k) - n->coordinates[k]) * f;
        }
    }
    if (const DestructionDrawingHooks* views = destructionDrawingHooks(); views && views->loopNodes)
        views->loopNodes(*pictures);
    // In this mode the interior is not relaxed: nodes off the chosen loops keep their places and
    // their temperatures.
    if (movable == moveLoopNodesOnly) {
        for (const BoundaryLoop& loop : pictures->loops)
            if (loop.polyline >= 0)
                for (const Node* n : loop.nodes) w.movable[n->index] = 1;
    } else {
        std::fill(w.movable.begin(), w.movable.end(), 1);
        // The hook is asked for moveUnfixedNodes alone; under moveEveryNode even nodes it would
        // hold may move.
        if (const MeshRegenerationHooks* h = regenerationHooks(); movable == moveUnfixedNodes && h && h->fixesNode)
            for (int32_t i = 0; i < nodes; ++i)
                if (h->fixesNode(modelTables.nodeTable[i])) w.movable[i] = 0;
        // The interior follows the boundary: each free node takes the mean shift of its
        // element neighbours (an edge of two elements counts twice).
        std::vector<double> sum((size_t)nodes * 3), weight(nodes);
        // The node count bounds the sweeps should the tolerance not be reached. Sums are gathered
        // from the previous sweep's shifts before any is replaced, so the result of a sweep does
        // not depend on node order.
        for (int32_t sweep = 0; sweep < nodes; ++sweep) {
            std::fill(sum.begin(), sum.end(), 0.0);
            std::fill(weight.begin(), weight.end(), 0.0);
            for (int32_t e = 0; e < elements; ++e) {
                const Element* element = modelTables.elementTable[e];
                int32_t n = element->nodeCount;
                for (int32_t k = 0; k < n; ++k) {
                    // Neighbours are taken round the element, midside nodes included; the
                    // remainder closes the ring, so the last node of a quadrilateral pairs with
                    // the first.
                    int32_t a = element->nodes[k]->index, b = element->nodes[(k + 1) % n]->index;
                    for (int c = 0; c < 3; ++c) {
                        coordinateOf(sum, a, c) += coordinateOf(w.shift, b, c);
                        coordinateOf(sum, b, c) += coordinateOf(w.shift, a, c);
                    }
                    weight[a] += 1.0, weight[b] += 1.0;
                }
            }
            double largest = 0.0;
            for (int32_t i = 0; i < nodes; ++i) {
                // Loop nodes keep their prescribed shifts as the boundary values of the
                // relaxation. A node that no element uses has no neighbours to average and is
                // passed over.
                if (w.loopMark[i] != -1 || !w.movable[i] || weight[i] == 0.0) continue;
                for (int c = 0; c < 3; ++c) {
                    double next = coordinateOf(sum, i, c) / weight[i];
                    largest = std::max(largest, std::fabs(next - coordinateOf(w.shift, i, c)));
                    coordinateOf(w.shift, i, c) = next;
                }
            }
            // A mesh without extent stops after one sweep, before the division by R.
            if (R <= 0.0 || largest / R < relaxationTolerance) break;
        }
    }
    // The temperatures at the new places, all taken on the unmoved mesh.
    std::vector<double> carried((size_t)nodes * 2, 0.0);
    std::vector<uint8_t> found(nodes, 0);
    for (int32_t i = 0; i < nodes; ++i) {
        if (!w.movable[i]) continue;
        double at[3];
        for (int c = 0; c < 3; ++c) at[c] = modelTables.nodeTable[i]->coordinates[c] + coordinateOf(w.shift, i, c);
        found[i] = interpolateFieldAtPoint(at, &carried[(size_t)i * 2]) ? 1 : 0;
    }
    // A separate loop because interpolateFieldAtPoint reads these same histories and coordinates:
    // changing them while later nodes are still being interpolated would mix old and new states.
    for (int32_t i = 0; i < nodes; ++i) {
        if (!w.movable[i]) continue;
        Node* node = modelTables.nodeTable[i];
        if (NodeFieldHistory* h = getNodeFieldHistory(node)) {
            h->current = carried[(size_t)i * 2];
            h->previous = carried[(size_t)i * 2 + 1];
        }
        for (int c = 0; c < 3; ++c) node->coordinates[c] += coordinateOf(w.shift, i, c);
    }
    if (!advanceFront) return;
    // Each node pulled onto the polyline carries the front into its other elements, hence the
    // repetition. It ends because every change turns a node movable for good. When all nodes are
    // movable already, there is nothing left to pull.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t e = 0; e < elements; ++e) {
            const Element* element = modelTables.elementTable[e];
            const PropertySet* set = getPropertySetInCurrentStage(element);
            if (element->destroyed || !set) continue;
            // The first moving node with a polyline decides which one the whole element follows.
            int16_t line = -1;
            for (int32_t k = 0; k < element->nodeCount && line < 0; ++k) {
                int32_t i = element->nodes[k]->index;
                if (w.movable[i] && w.polyline[i] >= 0) line = w.polyline[i];
            }
            if (line < 0) continue;
            const double Tc = set->parameters.durableTemperature[0];
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                Node* node = element->nodes[k];
                int32_t i = node->index;
                const NodeFieldHistory* h = getNodeFieldHistory(node);
                // The history is preferred since it holds the value just carried to a moved node;
                // nodeValues still describes the field before the move.
                const double T = h ? h->current : nodeValues[i];
                if (w.movable[i] || T < Tc) continue;
                double target[3];
                if (!projectNodeOntoPolyline(node, *pictures, line, target)) continue;
                // Nodes off the loops have a duration of 0 and go straight onto the polyline. The
                // test for a positive duration also keeps a zero dt from dividing zero by zero.
                double f = w.frontDuration[i] >= dt && w.frontDuration[i] > 0.0 ? dt / w.frontDuration[i] : 1.0;
                for (int c = 0; c < 3; ++c) node->coordinates[c] += (target[c] - node->coordinates[c]) * f;
                // Set so that the node is not pulled a second time and so that its neighbours'
                // elements find the polyline through it.
                w.movable[i] = 1;
                w.polyline[i] = line;
                changed = true;
            }
        }
    }
}

bool isReshapingHeatRun() {
    return analysisSettings.destructive && analysisSettings.analysisFamily == analysisHeat &&
           modelFileState.modelSummarySettings.destructiveMode == destructionByReshaping;
}

void beginReshapingHeatRun() {
    clearDestructionFlags();
    beginKeepingStart();
}

bool storesNodeCoordinates() {
    // Under elimination the third option decides: without it the nodes stay put and no coordinates
    // need storing.
    const ModelSummarySettings& m = modelFileState.modelSummarySettings;
    return isReshapingHeatRun() || (analysisSettings.destructive && analysisSettings.analysisFamily == analysisHeat &&
                                    m.destructiveMode == destructionByElimination && m.destructiveThirdOption);
}

void keepReshapingRunStart() { beginKeepingStart(); }

namespace {

// One turn of reshaping toward the isotherm; true when some node moved.
bool reshapeOneTurn(double time, double dt, const double* values, int16_t whichNodes) {
    const int32_t nodes = modelTables.nodeCount;
    std::vector<double> before((size_t)(nodes > 0 ? nodes : 1) * 3);
    for (int32_t i = 0; i < nodes; ++i) std::memcpy(&before[(size_t)i * 3], modelTables.nodeTable[i]->coordinates, 3 * sizeof(double));
    // The order matters here: the criterion sets the destroyed flags that the reshaping reads, and
    // the flags are cleared only after it. The pictures feed the reshaping and are released once
    // it is done.
    DestructionPictures pictures;
    collectBoundaryLoops(&pictures);
    traceDestructionIsotherm(&pictures, values);
    applyDestructionCriterion(time, values);
    reshapeMeshToIsotherm(&pictures, values, dt, whichNodes);
    // The criterion only chose the parts of the boundary that move: every element
    // stands again, its exceedance time kept for the next step.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->destroyed = 0;
    freeDestructionPictures(&pictures);
    bool moved = false;
    // An exact byte comparison, so the smallest move counts; it stops at the first node that
    // differs.
    for (int32_t i = 0; i < nodes && !moved; ++i)
        moved = std::memcmp(&before[(size_t)i * 3], modelTables.nodeTable[i]->coordinates, 3 * sizeof(double)) != 0;
    redrawAfterDestructionStep();
    return moved;
}

}  // namespace

bool reshapeBurntFront(double time, double dt) {
    if (!isReshapingHeatRun()) return false;
    // Reading the values also numbers the nodes, which has to come before anything that looks a
    // value up by node->index.
    const std::vector<double> values = numberNodesAndReadFieldValues();
    return reshapeOneTurn(time, dt, values.data(), moveEveryNode);
}

void restoreReshapingRunStart() {
    const std::vector<double>& kept = reshapingRun.startCoordinates;
    // For 100 nodes 300 values are kept; if a remeshed table now holds 120 nodes, the sizes
    // disagree and the nodes are left alone.
    if (kept.empty() || (int32_t)kept.size() != modelTables.nodeCount * 3) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        std::memcpy(modelTables.nodeTable[i]->coordinates, &kept[(size_t)i * 3], 3 * sizeof(double));
    redrawAfterDestructionStep();
}

// The start stays kept, so that closing the step browser can return to it.
void endReshapingHeatRun() { restoreReshapingRunStart(); }

// Once emptied, a restore does nothing until a start is kept again.
void forgetReshapingRunStart() { reshapingRun.startCoordinates.clear(); }

bool writeNodeCoordinateBlock(FILE* file) {
    long at = ftell(file);
    if (at < 0) return false;
    // The block's start is noted here, and readNodeCoordinateBlock looks for it under the same
    // entry.
    resultArea.resultDirectory[nodeCoordinateDirectoryEntry] = at;
    int32_t count = modelTables.nodeCount;
    // A copy, so that reversing the bytes for the file leaves the live coordinates untouched.
    std::vector<double> values((size_t)(count > 0 ? count : 0) * 3);
    for (int32_t i = 0; i < count; ++i) std::memcpy(&values[(size_t)i * 3], modelTables.nodeTable[i]->coordinates, 3 * sizeof(double));
    // The block is read back with the file's byte order, as the rest of the step.
    if (!modelFileNativeByteOrder) {
        // From here on count is no longer usable as a number, which is why the sizes below come
        // from the vector.
        reverseValueBytes(&count, 1, 4);
        if (!values.empty()) reverseValueBytes(values.data(), (int32_t)values.size(), 8);
    }
    // A model without nodes writes a count of 0 and no values, which still counts as success.
    return fwrite(&count, 4, 1, file) == 1 && fwrite(values.data(), 8, values.size(), file) == values.size();
}

bool readNodeCoordinateBlock(const char* path) {
    int64_t at = resultArea.resultDirectory[nodeCoordinateDirectoryEntry];
    // An entry of zero or below means that the step stored no coordinates.
    if (at <= 0 || !path || !path[0]) return false;
    FILE* file = openFileStream(path, "rb");
    if (!file) return false;
    int32_t count = -1;
    bool sound = fseek(file, at, SEEK_SET) == 0 && fread(&count, 4, 1, file) == 1;
    if (sound && !modelFileNativeByteOrder) reverseValueBytes(&count, 1, 4);
    // Compared after the byte order is settled, since 100 read the wrong way round is 1677721600.
    // It also comes before the vector is sized, so a damaged count cannot ask for a huge
    // allocation.
    sound = sound && count == modelTables.nodeCount;
    std::vector<double> values(sound ? (size_t)count * 3 : 0);
    sound = sound && fread(values.data(), 8, values.size(), file) == values.size();
    fclose(file);
    if (!sound) return false;
    if (!modelFileNativeByteOrder && !values.empty()) reverseValueBytes(values.data(), (int32_t)values.size(), 8);
    // The whole block is checked before the first node is written, so that a refusal leaves the
    // mesh as it stood and not half moved.
    for (double v : values)
        if (!std::isfinite(v)) return false;
    // A model read from its file has no run start kept: its own coordinates are it.
    if ((int32_t)reshapingRun.startCoordinates.size() != count * 3) beginKeepingStart();
    // Must follow the keeping of the start above: afterwards the model's own coordinates are gone
    // from the node table.
    for (int32_t i = 0; i < count; ++i) std::memcpy(modelTables.nodeTable[i]->coordinates, &values[(size_t)i * 3], 3 * sizeof(double));
    requestRedraw(viewRedrawModel);
    return true;
}

// The pointer is kept, not the table's contents, so the table must outlive its use. The former one
// is returned so that a caller can put it back.
const MeshRegenerationHooks* installMeshRegenerationHooks(const MeshRegenerationHooks* hooks) {
    const MeshRegenerationHooks* before = regenerationLink.hooks;
    regenerationLink.hooks = hooks;
    return before;
}

bool isRegeneratingHeatRun() {
    return analysisSettings.destructive && analysisSettings.analysisFamily == analysisHeat &&
           modelFileState.modelSummarySettings.destructiveMode == destructionByRegeneration;
}

void beginRegeneratingHeatRun() {
    // Each run counts from zero, so its first solved step is step 1 whatever an earlier run
    // reached.
    regenerationLink.stepNumber = 0;
    // An installed begin takes over the whole start, the clearing of the flags included; the flags
    // are cleared here just when there is none.
    if (const MeshRegenerationHooks* h = regenerationHooks(); h && h->begin) h->begin();
    else clearDestructionFlags();
}

bool regenerateBurntRegion(double time, double dt) {
    const MeshRegenerationHooks* h = regenerationHooks();
    if (!isRegeneratingHeatRun() || !h || !h->regenerate) return false;
    // The initial step (at t = -1) is step 0.
    const int32_t step = time >= 0.0 ? ++regenerationLink.stepNumber : 0;
    // Read before either branch: the reshaping turn, the criterion and the regeneration all work
    // on this one numbering and field.
    const std::vector<double> values = numberNodesAndReadFieldValues();
    // The initial step 0 and steps 2, 4 and so on fall through to the test and the new mesh; steps
    // 1, 3 and 5 move the boundary. Without the reshaping choice every step falls through.
    if (isRegenerationWithReshaping(modelFileState.modelSummarySettings.destructiveChoice) && step % 2 != 0)
        return reshapeOneTurn(time, dt, values.data(), moveUnfixedNodes);
    // No element newly destroyed means that the present mesh still fits, and the costly remeshing
    // is skipped.
    if (!applyDestructionCriterion(time, values.data())) return false;
    return h->regenerate(values.data());
}

void endRegeneratingHeatRun() {
    if (const MeshRegenerationHooks* h = regenerationHooks(); h && h->end) h->end();
}

bool writeRegeneratedMeshOfStep(FILE* file) {
    const MeshRegenerationHooks* h = regenerationHooks();
    // Having nothing to write is success, so storing a step goes on without an installed mesher;
    // false is left for a write that failed.
    return !h || !h->write || h->write(file);
}

bool readRegeneratedMeshOfStep(const char* path) {
    const MeshRegenerationHooks* h = regenerationHooks();
    // The opposite of writing: without a reader no stored mesh can be shown, so the answer is
    // false.
    return h && h->read && h->read(path);
}

void restoreRegenerationRunStart() {
    if (const MeshRegenerationHooks* h = regenerationHooks(); h && h->restore) h->restore();
}

void forgetRegenerationRunStart() {
    if (const MeshRegenerationHooks* h = regenerationHooks(); h && h->forget) h->forget();
}
