// Open-head boundaries and water-table heads of seepage runs.
// Water tables are drawn by curves in plane models and by surface meshes in volume ones.
#include "analysis/drivers/open_head_boundary.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/field_elements.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/property_kinds.h"
#include "geometry/point_in_shape.h"
#include "geometry/point_location.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <cmath>
#include <utility>
#include <vector>

// Drives the seepage side of the model in two independent parts. The first moves open-head
// boundaries step by step: each update compares the current heads of the boundary nodes with their
// elevation and prescribes further nodes, by an elevation or a pressure criterion, counting them
// in openHeadNodesPrescribed. The second places nodes against water tables, and from that fills
// the starting heads in the node histories or sets node marks. The update reads the history's
// current value, while the initialization writes its previous value. Heads are measured from
// zeroHeadReferenceLevel, so an elevation becomes a head by subtracting it.
int32_t openHeadNodesPrescribed = 0;

namespace {

// Starting values for the maximum and minimum searches. unsetLow also survives the addition of
// ordinary increments, so a limit built on it stays far below any real head.
constexpr double unsetLow = -1e29, unsetHigh = 1e29;
// One notice of an out-of-range velocity head per run: a box per node or per pass floods the user.
bool invalidFluxNoticed = false;
// Water-table segments shorter than this horizontally locate nothing.
constexpr double shortSegment = 1e-6;

bool isOpenHeadSet(const FieldConditionSet* set) { return !isEmptyFieldConditionSet(set) && set->kind == seepageOpenHead; }

// The nodes of each open-head boundary, boundary by boundary.
std::vector<std::vector<Node*>> openHeadBoundaries() {
    // Volume models look at surface meshes, others at curves. For a curve, the condition on the
    // head of the segment chain decides for the whole chain, so the nodes of every linked segment
    // go into one list. A node shared by two segments can appear in it twice.
    std::vector<std::vector<Node*>> out;
    if (analysisSettings.modelClass == modelVolume) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            if (!mesh || !isOpenHeadSet(mesh->fieldSetA)) continue;
            out.emplace_back(mesh->nodes, mesh->nodes + mesh->nodeCount);
        }
        return out;
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        if (!isOpenHeadSet(modelTables.curveTable[c]->fieldSetA)) continue;
        std::vector<Node*> nodes;
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k) nodes.push_back(segment->nodes[k]);
        out.push_back(nodes);
    }
    return out;
}

// A node without a history, or whose current value is still unset, reads as head 0, so callers
// need no test of their own.
double currentHead(const Node* node) {
    const NodeFieldHistory* h = getNodeFieldHistory(node);
    return h && !isUnsetFieldValue(h->current) ? h->current : 0.0;
}

double elevation(const Node* node) { return node->coordinates[verticalAxis]; }

// Prescribing goes through here so that the counter stays in step: the update routines read it to
// decide whether their single-node fallback is needed.
void prescribe(Node* node, double head) {
    prescribeNodeFieldValue(node, head);
    ++openHeadNodesPrescribed;
}

bool isFreeWithDofs(const Node* node) { return node->dofCount > 0 && !isNodeValuePrescribed(node); }

// Horizontal and vertical coordinates of the model plane.
int horizontalAxis() { return verticalAxis == 0 ? 1 : 0; }

// The height of segment k of a water-table curve above the node's horizontal position;
// false when the segment does not span it or is too short to tell.
bool tableHeightAt(const Curve* curve, int32_t k, const Node* node, double* y) {
    // Interpolates linearly between two neighbouring curve nodes, both ends included. With ends at
    // (0, 10) and (4, 12) and the node at x = 1, w is 0.25 and the height 10.5. On false, y is
    // left unwritten, so callers must test the result first.
    int hx = horizontalAxis();
    const double* a = curve->nodes[k]->coordinates;
    const double* b = curve->nodes[k + 1]->coordinates;
    double x = node->coordinates[hx];
    // Tested before the division below, which would otherwise divide by zero on a vertical piece.
    if (std::fabs(b[hx] - a[hx]) <= shortSegment) return false;
    if (x < std::fmin(a[hx], b[hx]) || x > std::fmax(a[hx], b[hx])) return false;
    double w = (x - a[hx]) / (b[hx] - a[hx]);
    *y = (1 - w) * a[verticalAxis] + w * b[verticalAxis];
    return true;
}

}  // namespace

// Resets the counter before choosing the criterion. Both update routines skip their fallback when
// the counter is above zero, so calling one directly after an earlier update, without this reset,
// would suppress it.
void updateOpenHeadBoundary() {
    openHeadNodesPrescribed = 0;
    if (openHeadCriterion == 0) updateOpenHeadByElevation();
    else updateOpenHeadByPressure();
}

// Prescribes free nodes whose computed head lies above their own elevation head, but only up to
// one increment above the highest node already prescribed on the same boundary. With reference
// level 2, highest prescribed elevation 5 and increment 0.5, and no velocity head, the limit is
// 3.5: a node at 5.3 has z = 3.3 and is taken if its head exceeds 3.3, while one at 5.8 has z =
// 3.8 and waits.
void updateOpenHeadByElevation() {
    double r = zeroHeadReferenceLevel;
    auto boundaries = openHeadBoundaries();
    for (auto& nodes : boundaries) {
        // The limit is fixed before nodes are added, so those prescribed in this pass do not raise
        // it for their neighbours. On a boundary with nothing prescribed it stays near -1e29 and
        // no node passes.
        double L = unsetLow;
        for (Node* node : nodes)
            if (isNodeValuePrescribed(node)) L = std::fmax(L, computeNodeVelocityHead(node) + elevation(node));
        L += openHeadIncrement - r;
        for (Node* node : nodes) {
            if (!isFreeWithDofs(node)) continue;
            double z = computeNodeVelocityHead(node) + elevation(node) - r;
            if (z < currentHead(node) && z < L) prescribe(node, z);
        }
    }
    // The fallback runs when no boundary gained a node. It searches all boundaries together and
    // prescribes at most one node, which gives later updates a starting point.
    if (openHeadNodesPrescribed > 0) return;
    Node* best = nullptr;
    double smallest = unsetHigh;
    for (auto& nodes : boundaries)
        for (Node* node : nodes) {
            if (!isFreeWithDofs(node)) continue;
            // The reference level is left out here because it is the same for every node and
            // cannot change which one is smallest. It returns in z below, where the comparison
            // with the head needs it.
            double d = computeNodeVelocityHead(node) + elevation(node) - currentHead(node);
            if (d < smallest) smallest = d, best = node;
        }
    if (!best) return;
    double z = computeNodeVelocityHead(best) + elevation(best) - r;
    if (z < currentHead(best)) prescribe(best, z);
}

// Ranks nodes by pressure head instead of elevation, and prescribes elevation less the reference
// level without a velocity head.
void updateOpenHeadByPressure() {
    double r = zeroHeadReferenceLevel;
    auto boundaries = openHeadBoundaries();
    for (auto& nodes : boundaries) {
        // P is held without the reference level while p below includes it, which is why the
        // comparison adds r to P. With r = 2, P = -2 and increment 0.5 the threshold is 0.5: a
        // node at elevation 5 with head 4.5 has p = 1.5 and is prescribed at head 3.
        double P = unsetLow;
        for (Node* node : nodes)
            if (isNodeValuePrescribed(node) && node->dofCount > 0) P = std::fmax(P, currentHead(node) - elevation(node));
        for (Node* node : nodes) {
            if (!isFreeWithDofs(node)) continue;
            double p = currentHead(node) - elevation(node) + r;
            if (p > 0.0 && p > P + openHeadIncrement + r) prescribe(node, elevation(node) - r);
        }
    }
    // As in the elevation criterion, at most one node is added when the pass above found none,
    // here the one with the largest pressure head over all boundaries.
    if (openHeadNodesPrescribed > 0) return;
    Node* best = nullptr;
    double largest = unsetLow;
    for (auto& nodes : boundaries)
        for (Node* node : nodes) {
            if (!isFreeWithDofs(node)) continue;
            double d = currentHead(node) - elevation(node);
            if (d > largest) largest = d, best = node;
        }
    // The node whose pressure head is positive is the one water leaves by.
    if (best && currentHead(best) - elevation(best) + r > 0.0) prescribe(best, elevation(best) - r);
}

// Call at the start of a run: it lets the out-of-range notice appear once more.
void beginOpenHeadRun() { invalidFluxNoticed = false; }

// Averages the flow velocity at the node over the elements that hold it and returns v²/2g. Each
// call walks the whole element table, so it is costly when called per node. Two elements giving 2
// and 4 along one axis average to 3, a head of 9/(2g). Returns 0 when velocity heads are off or no
// element contributes.
double computeNodeVelocityHead(const Node* node) {
    if (!considerVelocityHead) return 0.0;
    int16_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    double v[3] = {0.0, 0.0, 0.0};
    int32_t count = 0;
    clearConstitutiveCache();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (isElementDestroyed(element) || isBarrierOrUnassignedProperty(element, 1)) continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || !view->links) continue;
        // k becomes the node's position within this element and later serves as the point number,
        // since the table is filled at the nodes.
        int16_t k = -1;
        for (int16_t i = 0; i < view->nodeCount && k < 0; ++i)
            if (view->links->nodes[i] == node) k = i;
        if (k < 0) continue;
        // The table at the element's own nodes: entry k is the node itself.
        prepareElementConstitutiveData(view, fillNodesOnly, 1);
        double J[3][3], Jinv[3][3];
        // A zero result means the inverse Jacobian cannot be used. The element is skipped before
        // count rises, so it does not dilute the average.
        if (evaluateIntegrationPoint(view, k, J, Jinv) == 0.0) continue;
        double kd[3];
        getFieldConductivities(view->propertySet, kd);
        double f = getRelativePermeability(view, k);
        const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[k];
        // The gradient comes from the nodal heads through the chain rule: entries 1 onward of each
        // shape record are local derivatives, turned into global ones by Jinv. Conductivity is
        // taken per axis and scaled by the relative permeability. The minus sign of Darcy's law is
        // omitted, which is harmless because the components are only squared after averaging.
        for (int16_t d = 0; d < dimension; ++d) {
            double g = 0.0;
            for (int16_t i = 0; i < view->nodeCount; ++i) {
                double derivative = 0.0;
                for (int16_t c = 0; c < dimension; ++c) derivative += Jinv[d][c] * record.entries[i][1 + c];
                g += derivative * currentHead(view->links->nodes[i]);
            }
            v[d] += g * f * kd[d];
        }
        ++count;
    }
    // Cleared ahead of the early return, so that both ways out leave no node-point data in the
    // cache for later users.
    clearConstitutiveCache();
    if (count == 0) return 0.0;
    double speed2 = 0.0;
    for (int16_t d = 0; d < dimension; ++d) speed2 += (v[d] / count) * (v[d] / count);
    double head = speed2 / (2.0 * gravitationalAcceleration);
    // A head this large means the flux is wrong; it is kept, as the run goes on.
    if ((head <= -10000.0 || head >= 10000.0) && !invalidFluxNoticed) {
        invalidFluxNoticed = true;
        reportNotice("Invalid flux computed");
    }
    return head;
}

namespace {

// Only the initial-condition table holds water tables: a boundary set of the same kind
// code is an open flux.
bool isWaterTableSet(const FieldConditionSet* set) {
    return !isEmptyFieldConditionSet(set) && set->kind == seepageWaterTable;
}

}  // namespace

bool curveHasWaterTableCondition(const Curve* curve) { return curve && isWaterTableSet(curve->fieldSetB); }

// Returns -1 for a node on or below the table, 1 above it, and 0 when the curve has no water table
// or does not reach the node. The first piece that spans the node decides.
int16_t locateNodeAgainstWaterTableCurve(const Node* node, const Curve* curve) {
    if (!curveHasWaterTableCondition(curve)) return 0;
    for (const Curve* segment = curve; segment; segment = segment->next) {
        // A node belonging to the segment counts as on the table without interpolation, which also
        // covers pieces too steep for tableHeightAt.
        for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k)
            if (segment->nodes[k] == node) return -1;
        for (int32_t k = 0; segment->nodes && k + 1 < segment->nodeCount; ++k) {
            double y;
            if (tableHeightAt(segment, k, node, &y)) return elevation(node) <= y ? -1 : 1;
        }
    }
    return 0;
}

bool surfaceHasWaterTableCondition(const SurfaceMesh* surface) {
    return surface && isWaterTableSet(surface->fieldSetB);
}

namespace {

// The height of the surface's water table over the node's plan position, from the first
// triangle of its elements (in mesh order) whose plan holds it; false when none does.
bool surfaceTableHeightAt(const SurfaceMesh* surface, const Node* node, double* z) {
    // The triangles come with the geometry's vertical axis last: make it the seepage's.
    int16_t savedAxis = VerticalAxis;
    // This is a global that other geometry code reads, so it must be restored on the way out. The
    // loops end through found instead of returning early for that reason.
    VerticalAxis = verticalAxis;
    // The two plan axes are put in ascending order to match the triangles' first two coordinates.
    // With vertical axis 1 the formula gives 2 and 0, swapped to 0 and 2.
    int axes[2] = {(verticalAxis + 1) % 3, (verticalAxis + 2) % 3};
    if (axes[0] > axes[1]) std::swap(axes[0], axes[1]);
    double plan[3] = {node->coordinates[axes[0]], node->coordinates[axes[1]], 0.0};
    bool found = false;
    for (int32_t e = 0; e < surface->elementCount && !found; ++e) {
        double triangles[8][3][3], w[3];
        int32_t count = surface->elements[e] ? splitElementIntoTriangles(surface->elements[e], triangles) : 0;
        for (int32_t t = 0; t < count && !found; ++t) {
            // When the plan point lies in the triangle, its weights interpolate the corner
            // heights: weights 0.2, 0.3 and 0.5 with heights 10, 12 and 14 give 12.6.
            if (!computeBarycentricCoordinates(triangles[t][0], triangles[t][1], triangles[t][2], plan, w)) continue;
            *z = w[0] * triangles[t][0][2] + w[1] * triangles[t][1][2] + w[2] * triangles[t][2][2];
            found = true;
        }
    }
    VerticalAxis = savedAxis;
    return found;
}

// Plane models: the water-table curves mark the nodes on or below them (-1, with their
// height as head) and above them (1); false when no curve carries a water table.
bool markNodesByWaterTableCurves(std::vector<int16_t>& mark) {
    // Reports whether a water-table curve exists, not whether it reached a node, so the result can
    // be true with every mark still 0.
    bool any = false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!curveHasWaterTableCondition(curve)) continue;
        any = true;
        for (const Curve* segment = curve; segment; segment = segment->next)
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                Node* node = modelTables.nodeTable[i];
                // A node marked by an earlier segment or curve is passed over, so between linked
                // segments and between curves the first to reach it decides. Nodes without DOFs
                // stay unmarked here.
                if (mark[i] != 0 || node->dofCount <= 0) continue;
                NodeFieldHistory* h = getNodeFieldHistory(node);
                for (int32_t k = 0; segment->nodes && k < segment->nodeCount; ++k)
                    if (segment->nodes[k] == node) {
                        // On the curve itself the head equals the elevation head, which makes the
                        // pressure head zero.
                        mark[i] = -1;
                        if (h) h->previous = elevation(node) - zeroHeadReferenceLevel;
                    }
                if (mark[i] != 0) continue;
                // Every segment that holds the node applies in turn: the last decides.
                for (int32_t k = 0; segment->nodes && k + 1 < segment->nodeCount; ++k) {
                    double y;
                    if (!tableHeightAt(segment, k, node, &y)) continue;
                    if (elevation(node) <= y) {
                        mark[i] = -1;
                        if (h) h->previous = y - zeroHeadReferenceLevel;
                    } else {
                        mark[i] = 1;
                    }
                }
            }
    }
    return any;
}

// Volume models: the same with the water-table surface meshes, the first that holds a
// node in plan deciding.
bool markNodesByWaterTableSurfaces(std::vector<int16_t>& mark) {
    bool any = false;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!surfaceHasWaterTableCondition(surface)) continue;
        any = true;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            double z;
            // The order of the tests matters: the search through the surface's triangles is the
            // expensive one and comes last, and z is read only after it has succeeded.
            if (mark[i] != 0 || node->dofCount <= 0 || !surfaceTableHeightAt(surface, node, &z)) continue;
            mark[i] = elevation(node) <= z ? -1 : 1;
            NodeFieldHistory* h = getNodeFieldHistory(node);
            if (h && mark[i] == -1) h->previous = z - zeroHeadReferenceLevel;
        }
    }
    return any;
}

}  // namespace

int16_t locateNodeAgainstWaterTableSurface(const Node* node, const SurfaceMesh* surface) {
    double z;
    // The second test writes z, so a surface without a condition returns before z could be read
    // unset.
    if (!surfaceHasWaterTableCondition(surface) || !surfaceTableHeightAt(surface, node, &z)) return 0;
    return elevation(node) <= z ? -1 : 1;
}

// Clears every node's mark first, then sets 1 on open-head boundary nodes.
// markNodesAboveInitialWaterTable writes the same nodeMark field, so the marks of one replace
// those of the other and must be used before the next call.
void markSeepageBoundaryNodes() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->nodeMark = 0;
    for (const std::vector<Node*>& nodes : openHeadBoundaries())
        for (Node* node : nodes)
            if (node) node->nodeMark = 1;
}

// marks needs room for one value per node in table order. Only nodes above a table get 1; those on
// or below it and those no table covers both get 0.
void markNodesAboveWaterTable(int16_t* marks) {
    bool volume = analysisSettings.analysisDimension == 3;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        int16_t at = 0;
        // The first water table in table order that covers the node decides.
        if (volume)
            for (int32_t m = 0; m < modelTables.surfaceMeshCount && at == 0; ++m)
                at = locateNodeAgainstWaterTableSurface(node, modelTables.surfaceMeshTable[m]);
        else
            for (int32_t c = 0; c < modelTables.curveCount && at == 0; ++c)
                at = locateNodeAgainstWaterTableCurve(node, modelTables.curveTable[c]);
        marks[i] = at == 1 ? 1 : 0;
    }
}

void markNodesAboveInitialWaterTable() {
    std::vector<int16_t> marks((size_t)modelTables.nodeCount, 0);
    markNodesAboveWaterTable(marks.data());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->nodeMark = (uint8_t)marks[(size_t)i];
}

// Sets the starting heads from the water tables and returns true if any table was found. It does
// nothing when a steady state supplies the start. Without a table it returns false, but the node
// indices and the zeroed previous heads remain.
bool initializeWaterTableHeads() {
    if (initializeBySteadyState) return false;
    reportProgressText("Initializing water table.");
    std::vector<int16_t> mark(modelTables.nodeCount, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        // The spreading loop below finds marks through the element's node pointers, so each index
        // must equal the node's position in the table.
        modelTables.nodeTable[i]->index = i;
        if (NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i])) h->previous = 0.0;
    }
    bool volume = analysisSettings.analysisDimension == 3;
    if (!(volume ? markNodesByWaterTableSurfaces(mark) : markNodesByWaterTableCurves(mark))) return false;
    // Nodes outside the water table's extent take the marks of their elements' nodes.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            // One node above the table outweighs any below it. Marks -1, 0, 1 make the middle node
            // 1, while -1, 0, -1 make it -1 with the head copied from the first node.
            int16_t seen = 0;
            const Node* first = nullptr;
            bool unmarked = false;
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                int16_t m = mark[element->nodes[k]->index];
                if (m == 0) unmarked = true;
                if (m == 1) seen = 1;
                if (m == -1 && seen == 0) seen = -1, first = first ? first : element->nodes[k];
            }
            if (!unmarked || seen == 0) continue;
            const NodeFieldHistory* source = first ? getNodeFieldHistory(first) : nullptr;
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                Node* node = element->nodes[k];
                if (mark[node->index] != 0) continue;
                mark[node->index] = seen;
                NodeFieldHistory* h = getNodeFieldHistory(node);
                if (seen == -1 && h && source) h->previous = source->previous;
                changed = true;
            }
        }
    }
    return true;
}

void computeNodePorePressures() {
    // The load vector must hold the solved heads when this runs, and the first-DOF positions are
    // indexed by place in the node table. Nodes without DOFs, or a run whose vectors are not
    // there, get a pore pressure of 0.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        node->seepageValue = node->dofCount > 0 && solveState.loadVector && solveState.nodeFirstDofPositions
                                 ? computePorePressureFromHead(node, solveState.loadVector[solveState.nodeFirstDofPositions[i]])
                                 : 0.0;
    }
}
