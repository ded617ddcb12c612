// Load value laws and projection factors of the load distributors.
#include "attributes/records/load_value_laws.h"

#include "attributes/records/load_condition_queries.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "geometry/curve_chains.h"
#include "geometry/dense_linear_algebra.h"
#include "geometry/element_normals.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"

#include <cmath>
#include <vector>

// Evaluates distributed loads at a ratio from 0 to 1 along a length, at a level or at a point in
// space. The functions for chains, line elements and faces pick one of these laws by load kind,
// then multiply its value by a projection factor if the load is projected. Parabolic values come
// in two orders: here they are start, middle, end, while evaluateParabolicValues takes start, end,
// middle. Passing one order to the other law swaps the middle and end values without any error.
double evaluateParabolicLoad(const LoadSet* set, double r) {
    const double* v = set->values;
    return v[0] * 2.0 * (r - 0.5) * (r - 1.0) + v[1] * 4.0 * r * (1.0 - r) + v[2] * 2.0 * r * (r - 0.5);
}

// At r = 0, 0.5 and 1 exactly one term is left with weight 1, giving v[0], v[2] and v[1] in turn.
double evaluateParabolicValues(const double v[3], double r) {
    return v[0] * 2.0 * (r - 0.5) * (r - 1.0) + v[2] * 4.0 * r * (1.0 - r) + v[1] * 2.0 * r * (r - 0.5);
}

// Simpson's rule, which is exact for a parabola. `length` is that of the part between the two
// ratios, not of the whole line. Values 0, 0, 6 over the full range with length 3 give (0 + 4 * 6
// + 0) * 3 / 6 = 12.
double integrateParabolicValues(const double v[3], double length, double ratio1, double ratio2) {
    double middle = (ratio1 + ratio2) * 0.5;
    return (evaluateParabolicValues(v, ratio1) + 4.0 * evaluateParabolicValues(v, middle) +
            evaluateParabolicValues(v, ratio2)) *
           length / 6.0;
}

double integrateParabolicLoad(const LoadSet* set, double length, double ratio1, double ratio2) {
    double middle = (ratio1 + ratio2) * 0.5;
    return (evaluateParabolicLoad(set, ratio1) + 4.0 * evaluateParabolicLoad(set, middle) +
            evaluateParabolicLoad(set, ratio2)) *
           length / 6.0;
}

double evaluateHydrostaticLoad(const LoadSet* set, double x) {
    const double* v = set->values;
    // The two levels may be given in either order, so they are sorted for the range test only.
    double low = std::fmin(v[2], v[3]), high = std::fmax(v[2], v[3]);
    // Equal levels have no height to spread the pressure over.
    if (x < low || x > high || high - low <= 0.0) return 0.0;
    // Uses the unsorted levels, so v[0] stays tied to v[2] and v[1] to v[3]. Values 0 and 20 at
    // levels 10 and 6 give 20 * (8 - 10) / (6 - 10) = 10 at level 8.
    return v[0] + (v[1] - v[0]) * (x - v[2]) / (v[3] - v[2]);
}

double evaluateBilinearLoad(const LoadSet* set, const double point[3]) {
    const LoadCornerPoints* corners = set->cornerPoints;
    if (!corners) return set->values[0];
    const double* p[4];
    double value[4];
    int count = 0;
    // Packs the defined corners to the front and keeps each value beside its point, so the code
    // below can index by count.
    for (int k = 0; k < 4; ++k)
        if (corners->defined[k]) {
            p[count] = corners->points[k];
            value[count++] = set->values[k];
        }
    // Fewer than three corners span no plane, so the first defined value applies everywhere.
    if (count < 3) return count ? value[0] : 0.0;
    double a[3], b[3], n[3], frame[3][3];
    if (count == 3) {
        computeUnitDirection(p[0], p[1], a);
        computeUnitDirection(p[1], p[2], b);
    } else {
        computeUnitDirection(p[0], p[2], a);
        computeUnitDirection(p[1], p[3], b);
    }
    computeUnitCrossProduct(a, b, n);
    buildFrameAlongZAxis(n, frame);
    // Corners and point are expressed in the same two in-plane axes. A point off the plane is read
    // at its projection onto it.
    auto planeX = [&](const double* q) { return q[0] * frame[0][0] + q[1] * frame[0][1] + q[2] * frame[0][2]; };
    auto planeY = [&](const double* q) { return q[0] * frame[1][0] + q[1] * frame[1][1] + q[2] * frame[1][2]; };
    double x = planeX(point), y = planeY(point);
    if (count == 3) {
        double system[3][4];
        for (int k = 0; k < 3; ++k) {
            system[k][0] = 1.0, system[k][1] = planeX(p[k]), system[k][2] = planeY(p[k]), system[k][3] = value[k];
        }
        // Fits c0 + c1 * x + c2 * y through the three corner values. The coefficients are read
        // back from the last column, where the right-hand side stood.
        solveLinearSystem3(system);
        return system[0][3] + system[1][3] * x + system[2][3] * y;
    }
    double system[4][5];
    for (int k = 0; k < 4; ++k) {
        double px = planeX(p[k]), py = planeY(p[k]);
        system[k][0] = 1.0, system[k][1] = px, system[k][2] = py, system[k][3] = px * py, system[k][4] = value[k];
    }
    solveLinearSystem4(system);
    return system[0][4] + system[1][4] * x + system[2][4] * y + system[3][4] * x * y;
}

// Gives the segment's length seen across the load direction, divided by its true length. A segment
// along (3, 4, 0) has u = (0.6, 0.8, 0); leaving out the second component gives 0.6. Other
// directions are not projected and give 1.
double computeSegmentProjectionFactor(const Node* a, const Node* b, int16_t direction) {
    if (direction < loadDirectionX || direction > loadDirectionZ) return 1.0;
    double u[3];
    computeUnitDirection(a->coordinates, b->coordinates, u);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        if (k != direction) sum += u[k] * u[k];
    return std::sqrt(sum);
}

double computeFaceProjectionFactor(const Element* element, int16_t direction) {
    if (direction < loadDirectionX || direction > loadDirectionZ) return 1.0;
    double n[3] = {0, 0, 0};
    // Without a normal the factor is 0, so a projected load on such a face vanishes.
    if (!computeSurfaceElementNormalAtNode(element, element->nodeCount, n)) return 0.0;
    return std::fabs(n[direction]);
}

namespace {

// Relies on the three kinds being consecutive in axis order; callers subtract loadHydrostaticX to
// get the coordinate index.
bool isHydrostaticKind(int16_t kind) { return kind >= loadHydrostaticX && kind <= loadHydrostaticZ; }

}  // namespace

// Sums straight distances between successive nodes up to the first match. A node that is not on
// the chain gives 0, the same as the chain's first node.
double computeChainDistanceToNode(const Curve* chain, const Node* node) {
    const std::vector<Node*> nodes = collectCurveChainNodes(chain);
    double sum = 0.0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (k > 0) sum += computeDistance(nodes[k - 1]->coordinates, nodes[k]->coordinates);
        if (nodes[k] == node) return sum;
    }
    return 0.0;
}

double getChainLoadValueAtNode(const LoadSet* set, const Curve* chain, const Node* node) {
    double length = computeCurveChainNodeLength(chain);
    // A chain without length would divide by zero, so its nodes take the start value.
    double r = length > 0.0 ? computeChainDistanceToNode(chain, node) / length : 0.0;
    double factor = 1.0;
    if (isProjectedLoad(set)) {
        const std::vector<Node*> nodes = collectCurveChainNodes(chain);
        const Node *before = node, *after = node;
        for (size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k] == node) {
                // An inner node uses the chord between its two neighbours; an end node has only
                // its one segment.
                before = k > 0 ? nodes[k - 1] : node;
                after = k + 1 < nodes.size() ? nodes[k + 1] : node;
                break;
            }
        factor = computeSegmentProjectionFactor(before, after, set->direction);
    }
    const double* v = set->values;
    double q;
    if (set->loadKind == loadUniform) q = v[0];
    else if (set->loadKind == loadParabolic) q = evaluateParabolicLoad(set, r);
    else if (isHydrostaticKind(set->loadKind)) q = evaluateHydrostaticLoad(set, node->coordinates[set->loadKind - loadHydrostaticX]);
    else q = (1.0 - r) * v[0] + r * v[1];
    return q * factor;
}

double getElementLoadValueAtNode(const LoadSet* set, const Element* element, const Node* node) {
    if (!element || element->nodeCount < 2) return 0.0;
    double factor = isProjectedLoad(set) ? computeSegmentProjectionFactor(element->nodes[0], element->nodes[1], set->direction) : 1.0;
    // Any node other than the first is treated as the second end.
    bool first = element->nodes[0] == node;
    const double* v = set->values;
    double q;
    if (set->loadKind == loadUniform) q = v[0];
    else if (set->loadKind == loadParabolic) q = first ? v[0] : v[2];
    else if (isHydrostaticKind(set->loadKind)) q = evaluateHydrostaticLoad(set, node->coordinates[set->loadKind - loadHydrostaticX]);
    else q = first ? v[0] : v[1];
    return q * factor;
}

// `values` must have room for one entry per node of the element.
void getFaceLoadValuesAtNodes(const LoadSet* set, const Element* element, double* values) {
    // The zero test also covers hydrostatic loads whose levels are nearly equal, before the law
    // divides by their difference.
    if (isLoadConditionZero(set)) {
        for (int32_t i = 0; i < element->nodeCount; ++i) values[i] = 0.0;
        return;
    }
    // One factor serves the whole face, while the load value may differ from node to node.
    double factor = isProjectedLoad(set) ? computeFaceProjectionFactor(element, set->direction) : 1.0;
    for (int32_t i = 0; i < element->nodeCount; ++i) {
        const double* x = element->nodes[i]->coordinates;
        double q = set->values[0];
        if (set->loadKind == loadBilinear) q = evaluateBilinearLoad(set, x);
        else if (isHydrostaticKind(set->loadKind)) q = evaluateHydrostaticLoad(set, x[set->loadKind - loadHydrostaticX]);
        values[i] = q * factor;
    }
}
