// Bond (slip bar) and anchor stiffness. The bar's axis is the default line triad of
// its first two nodes; both elements carry the model's translations only.
#include "analysis/elements/bar_anchor_elements.h"

#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_kernels.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_location.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_queries.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The transverse bond springs against the one along the bar.
constexpr double transverseBondFactor = 1.0e6;
// What a switched-off anchor keeps of its modulus.
constexpr double softenedModulus = 1.0e-10;
// These values are compared with the set's materialModel. The linear model has no case of its own
// in either switch, so it takes the default branch, as does a value outside the list: full modulus
// and no limit on the force.
enum AnchorModel : int16_t { anchorLinear = 1, anchorNoTension = 2, anchorNoCompression = 3, anchorNonlinear = 4 };

// Indexed by the model element's index and sized by resetAnchorRunStates. Pointers handed out by
// getAnchorRunState do not outlive the next reset.
std::vector<AnchorRunState> anchorRunStates;

// Zero when the element has no model element behind it or no run state exists, so the modulus is
// then chosen as for an unstressed anchor.
double currentAnchorStress(const LibraryElement* element) {
    const AnchorRunState* state = element->links ? getAnchorRunState(element->links->index) : nullptr;
    return state ? state->stress : 0.0;
}

double lineLength(const LibraryElement* element) {
    const double* a = element->nodes[0].coordinates;
    const double* b = element->nodes[1].coordinates;
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// Compares the model's node pointers when the two node lists match in length. Otherwise nodes
// count as one if they coincide and share a first DOF, and that DOF must be numbered, so two
// unnumbered nodes at one place are not taken for the same.
bool sameModelNode(const LibraryElement* element, int16_t i, int16_t j) {
    if (element->links && element->links->nodes && element->links->nodeCount == element->nodeCount)
        return element->links->nodes[i] == element->links->nodes[j];
    const double* a = element->nodes[i].coordinates;
    const double* b = element->nodes[j].coordinates;
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && element->nodes[i].firstDof == element->nodes[j].firstDof &&
           element->nodes[i].firstDof >= 0;
}

}  // namespace

// Nodes 0 and 1 are the bar's, and nodes 2 and 3 are those facing them. Springs act on the
// difference within each pair, so moving both nodes of a pair together costs nothing.
int16_t computeSlipBarStiffness(LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    int16_t d = element->dofPerNode;
    if (!set || element->nodeCount != 4 || d < 2 || d > 3) return 0;
    int16_t N = (int16_t)(4 * d);
    zeroPackedElementMatrix(N);
    // Stands before the length test: a bar fully merged with its surroundings has no slip to
    // resist and returns its DOF count with a zero matrix, which the caller can tell apart from
    // the 0 of a failure.
    if (sameModelNode(element, 0, 2) && sameModelNode(element, 1, 3)) return N;
    double L = lineLength(element);
    if (L <= 0.0) return 0;
    double R[3][3];
    computeLineTriad(element->nodes[0].coordinates, element->nodes[1].coordinates, R);
    // Each pair of nodes carries half the bar's length.
    double k = set->parameters.modulusY[0] * L * set->parameters.bondingPerimeter[0] * 0.5, kn = k * transverseBondFactor;
    // Per pair: k along the axis and kn across it, as R' diag(k, kn, kn) R on the difference.
    const int16_t pairs[2][2] = {{0, 2}, {1, 3}};
    for (const auto& pair : pairs) {
        // A pair on one node has no relative displacement, so only the other pair gets springs.
        if (sameModelNode(element, pair[0], pair[1])) continue;
        double block[3][3];
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) {
                // For a bar along x in the plane the block is diag(k, kn). With a bond modulus of
                // 1000, length 2 and perimeter 0.1 the values are k = 100 and kn = 1e8.
                double sum = k * R[0][i] * R[0][j];
                for (int c = 1; c < d; ++c) sum += kn * R[c][i] * R[c][j];
                block[i][j] = sum;
            }
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                // Plus on a node with itself and minus between the two nodes, so the forces on a
                // pair are equal and opposite.
                double sign = a == b ? 1.0 : -1.0;
                for (int i = 0; i < d; ++i)
                    for (int j = 0; j < d; ++j) {
                        int32_t I = d * pair[a] + i, J = d * pair[b] + j;
                        // Only the lower triangle is stored. The coupling block comes from a = 1,
                        // b = 0, as the facing node has the higher number in both pairs, and the
                        // mirrored block is skipped here so that it is not added twice.
                        if (J > I) continue;
                        packedElementMatrix[packedSymmetricIndex(I, J)] += sign * block[i][j];
                    }
            }
    }
    applyNodeSkewAxesToElement(element);
    // No point data goes with this record, only the packed triangle: 78 values for 12 DOFs, 36 for
    // 8.
    if (recomputeElementData && storeElementRecords) writeElementMatrixRecord(element, 0, N * (N + 1) / 2);
    return N;
}

// Finds the end's natural coordinates in the host, then evaluates the host's shape functions
// there. The node limit protects the fixed weight arrays of AnchorEnds, which receive the values.
bool evaluateAnchorHostShapeFunctions(const AnchorAttachment* record, int16_t end, double* values) {
    Element* host = record && (end == 0 || end == 1) ? record->hosts[end] : nullptr;
    const Curve* curve = record ? record->curve : nullptr;
    if (!host || !curve || curve->nodeCount < 2 || host->nodeCount > anchorEndNodeLimit) {
        reportNotice("Invalid shape function for null anchor element.");
        return false;
    }
    const Node* node = curve->nodes[end == 0 ? 0 : curve->nodeCount - 1];
    double natural[3] = {0, 0, 0};
    // The nearest estimate serves an end on the host's boundary as well.
    locatePointInElementByModelCoordinates(host, node->coordinates, natural);
    const PropertySet* set = getPropertySetOfObject(host);
    // A host without a property set is taken as a plain continuum element of the model's
    // dimension, as the shape functions need some element type.
    int16_t type = set ? set->elementType : getModelDimension() == 3 ? elementSolid : elementPlaneStress;
    ShapeFunctionRecord shape;
    if (!evaluateShapeFunctionsByType(type, host->nodeCount, natural, 1, &shape)) {
        reportNotice("Invalid shape function for null anchor element.");
        return false;
    }
    for (int16_t k = 0; k < host->nodeCount; ++k) values[k] = shape.entries[k][0];
    return true;
}

namespace {

// The ends of an anchor element whose k-th node lies at point(k).
template <typename NodePoint>
bool describeEnds(const Element* model, int16_t nodeCount, NodePoint point, AnchorEnds* ends) {
    *ends = AnchorEnds{};
    const AnchorAttachment* record = model && isAnchorElement(model) ? model->anchorAttachment : nullptr;
    int16_t at = 0;
    for (int16_t i = 0; i < 2; ++i) {
        const Element* host = record ? record->hosts[i] : nullptr;
        // The list holds end 0's nodes first and end 1's after them. With end 0 in an 8-node host
        // and end 1 free, firstNode is {0, 8}, nodeCount is {8, 1} and the element must have 9
        // nodes.
        ends->firstNode[i] = at;
        ends->nodeCount[i] = host ? (int16_t)host->nodeCount : 1;
        at = (int16_t)(at + ends->nodeCount[i]);
    }
    // Checked before a point or weight is read, so a list built for other hosts cannot lead to
    // reading past its end.
    if (at != nodeCount) return false;
    for (int16_t i = 0; i < 2; ++i) {
        const Element* host = record ? record->hosts[i] : nullptr;
        if (!host) {
            for (int c = 0; c < 3; ++c) ends->points[i][c] = point(ends->firstNode[i])[c];
            ends->weights[i][0] = 1.0;
            continue;
        }
        if (!record->curve || !evaluateAnchorHostShapeFunctions(record, i, ends->weights[i])) return false;
        const Curve* curve = record->curve;
        const Node* node = curve->nodes[i == 0 ? 0 : curve->nodeCount - 1];
        // The end lies where the curve's own node is. The element's list names only the host's
        // nodes here, so their coordinates cannot give the end's position.
        for (int c = 0; c < 3; ++c) ends->points[i][c] = node->coordinates[c];
        if (host->destroyed && isStageExclusionOn()) ends->hostOutsideStage = true;
    }
    return true;
}

}  // namespace

// Without a model element behind it the anchor has no record, so both ends count as free and only
// a two-node list is accepted.
bool describeAnchorEnds(const LibraryElement* element, AnchorEnds* ends) {
    return describeEnds(element->links, element->nodeCount, [&](int16_t k) { return element->nodes[k].coordinates; },
                        ends);
}

bool describeAnchorElementEnds(const Element* element, AnchorEnds* ends) {
    return describeEnds(element, (int16_t)element->nodeCount, [&](int16_t k) { return element->nodes[k]->coordinates; },
                        ends);
}

bool reduceAnchorEndDisplacements(const LibraryElement* element, const double* nodal, double* first, double* second) {
    AnchorEnds ends;
    if (!describeAnchorEnds(element, &ends)) return false;
    int16_t d = element->dofPerNode;
    double* out[2] = {first, second};
    for (int16_t i = 0; i < 2; ++i)
        for (int16_t c = 0; c < d; ++c) {
            double sum = 0.0;
            // Nodes with weights 0.25 and 0.75 that move by 4 and 8 move the end by 7.
            for (int16_t k = 0; k < ends.nodeCount[i]; ++k) sum += ends.weights[i][k] * nodal[(ends.firstNode[i] + k) * d + c];
            out[i][c] = sum;
        }
    return true;
}

namespace {

// Length and unit axis between the true ends; 0 when they coincide.
double anchorAxis(const AnchorEnds& ends, double axis[3]) {
    double L = std::sqrt((ends.points[1][0] - ends.points[0][0]) * (ends.points[1][0] - ends.points[0][0]) +
                         (ends.points[1][1] - ends.points[0][1]) * (ends.points[1][1] - ends.points[0][1]) +
                         (ends.points[1][2] - ends.points[0][2]) * (ends.points[1][2] - ends.points[0][2]));
    for (int i = 0; i < 3; ++i) axis[i] = L > 0.0 ? (ends.points[1][i] - ends.points[0][i]) / L : 0.0;
    return L;
}

}  // namespace

// A result of 0 means no stiffness was formed. The axis is written only once the ends are
// described and no host lies outside the stage.
double computeAnchorAxialStiffness(const LibraryElement* element, double s, double axis[3]) {
    const PropertySet* set = element->propertySet;
    AnchorEnds ends;
    if (!set || !describeAnchorEnds(element, &ends) || ends.hostOutsideStage) return 0.0;
    double L = anchorAxis(ends, axis);
    if (L <= 0.0) return 0.0;
    double E = set->parameters.modulusX[0];
    bool soft = false;
    // Tension is positive. For both one-sided models a stress of exactly zero counts as switched
    // off, and the nonlinear model softens as soon as the yield stress is reached in either
    // direction.
    switch (set->materialModel) {
    case anchorNoTension: soft = s >= 0.0; break;
    case anchorNoCompression: soft = s <= 0.0; break;
    case anchorNonlinear: soft = std::fabs(s) >= set->parameters.yieldStress[0]; break;
    default: break;
    }
    // A softened anchor keeps a tiny stiffness, so its result stays distinct from the 0 that means
    // failure. With E = 2e8, A = 1e-3 and L = 5 the value is 40000, and 4e-6 when soft.
    return (soft ? softenedModulus * E : E) * set->parameters.sectionArea[0] / L;
}

int16_t computeAnchorStiffness(LibraryElement* element) {
    int16_t d = element->dofPerNode;
    AnchorEnds ends;
    if (d < 2 || d > 3 || !describeAnchorEnds(element, &ends)) return 0;
    int16_t N = (int16_t)(element->nodeCount * d);
    zeroPackedElementMatrix(N);
    // A host outside the stage leaves the anchor without stiffness.
    double x[3];
    double k = computeAnchorAxialStiffness(element, currentAnchorStress(element), x);
    // An anchor whose host is outside the stage is a valid element with a zero matrix and returns
    // its DOF count. Other causes of zero stiffness, such as coinciding ends or no property set,
    // return 0.
    if (k == 0.0) return ends.hostOutsideStage ? N : 0;
    // F = k (u1 - u0) . x with each end's displacement the weighted sum of its nodes':
    // K = k b b' with b = -w0 x over the nodes of end 0 and +w1 x over those of end 1.
    std::vector<double> b((size_t)N, 0.0);
    // For two free ends along x in the plane b = (-1, 0, 1, 0), so K holds k on the two x
    // diagonals and -k between them.
    for (int16_t i = 0; i < 2; ++i)
        for (int16_t n = 0; n < ends.nodeCount[i]; ++n)
            for (int16_t c = 0; c < d; ++c)
                b[(size_t)((ends.firstNode[i] + n) * d + c)] = (i == 0 ? -ends.weights[i][n] : ends.weights[i][n]) * x[c];
    for (int16_t i = 0; i < N; ++i)
        for (int16_t j = 0; j <= i; ++j) packedElementMatrix[packedSymmetricIndex(i, j)] = k * b[i] * b[j];
    return N;
}

double computeAnchorForce(const LibraryElement* element, const double* first, const double* second) {
    double x[3];
    double k = computeAnchorAxialStiffness(element, currentAnchorStress(element), x);
    double stretch = 0.0;
    // Positive when the ends move apart, which makes tension the positive force.
    for (int16_t i = 0; i < element->dofPerNode && i < 3; ++i) stretch += (second[i] - first[i]) * x[i];
    return k * stretch;
}

// The element count is held at zero or more, since a negative one would turn into a huge size.
void resetAnchorRunStates() { anchorRunStates.assign(std::max<int32_t>(modelTables.elementCount, 0), AnchorRunState{}); }

// Also null before the first reset, when the table is still empty.
AnchorRunState* getAnchorRunState(int32_t element) {
    return element >= 0 && element < (int32_t)anchorRunStates.size() ? &anchorRunStates[element] : nullptr;
}

// Each call starts again from committedForce, so repeated iterations of one increment do not pile
// up. The displacements must therefore be those since the increment began, not since the last
// iteration.
double recoverAnchorForce(const LibraryElement* element, const double* first, const double* second, double axis[3],
                          double prescribedShare) {
    AnchorRunState* state = element->links ? getAnchorRunState(element->links->index) : nullptr;
    const PropertySet* set = element->propertySet;
    AnchorEnds ends;
    // The axis is left untouched on this return.
    if (!state || !set || !describeAnchorEnds(element, &ends)) return 0.0;
    double L = anchorAxis(ends, axis);
    if (L <= 0.0 || ends.hostOutsideStage) {
        state->force = state->stress = 0.0;
        return 0.0;
    }
    // The force changes elastically; the limits come after.
    double k = set->parameters.modulusX[0] * set->parameters.sectionArea[0] / L;
    double stretch = 0.0;
    for (int16_t i = 0; i < element->dofPerNode && i < 3; ++i) stretch += (second[i] - first[i]) * axis[i];
    double A = set->parameters.sectionArea[0], yieldForce = set->parameters.yieldStress[0] * A;
    // With 50 committed, k = 40000 and a stretch of 0.002 the trial force is 130. For a yield
    // force of 100 the nonlinear model holds it at 100, while "No tension" drops it to 0.
    double F = state->committedForce + k * stretch + prescribedShare * prescribedAxialForceOf(element->links);
    switch (set->materialModel) {
    case anchorNoTension: F = F > 0.0 ? 0.0 : std::max(F, -yieldForce); break;
    case anchorNoCompression: F = F < 0.0 ? 0.0 : std::min(F, yieldForce); break;
    case anchorNonlinear: F = std::min(std::max(F, -yieldForce), yieldForce); break;
    default: break;
    }
    state->force = F;
    // This stress picks the modulus the next time the anchor's stiffness is formed. The guard
    // keeps an anchor without area from dividing by zero.
    state->stress = A != 0.0 ? F / A : 0.0;
    return F;
}

// Belongs after an increment has been accepted. Called between iterations it would move the base,
// and the same stretch would be counted twice.
void commitAnchorRunStates() {
    for (AnchorRunState& s : anchorRunStates) s.committedForce = s.force;
}

void addAnchorPrescribedForce(Element* anchor, double force) {
    AnchorEnds ends;
    double axis[3];
    // Leaves before any load is written, so an anchor that cannot be described or has no direction
    // also keeps no prescribed force.
    if (force == 0.0 || !describeAnchorElementEnds(anchor, &ends) || anchorAxis(ends, axis) <= 0.0) return;
    // Held at its ends the anchor pulls them together: end 0 towards end 1 and back.
    int16_t d = std::min<int16_t>(getModelDimension(), 3);
    for (int16_t i = 0; i < 2; ++i)
        for (int16_t n = 0; n < ends.nodeCount[i]; ++n) {
            Node* node = anchor->nodes[ends.firstNode[i] + n];
            // A force of 10 on an anchor along x with free ends loads end 0 with +10 and end 1
            // with -10. The shares are added to what the nodes already carry, so every call adds
            // to the load.
            double share = (i == 0 ? force : -force) * ends.weights[i][n];
            for (int16_t c = 0; c < d; ++c) node->loadSlots[c] += share * axis[c];
            node->queryFlag = 1;
        }
    // recoverAnchorForce adds this part back: the nodal loads only pull the ends together, and
    // with the ends held the stretch is zero while the anchor still carries the full force.
    addPrescribedAxialForce(anchor, force);
}
