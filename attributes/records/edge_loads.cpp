// Edge loads along curve chains. Every node takes the resultant over its tributary
// piece of the chain; next to a mid-side node the piece boundary sits at a third of
// the segment, so that a uniform load on a quadratic edge splits 1/6, 4/6, 1/6.
// Partial loads act over their stated part of the chain only.
#include "attributes/records/edge_loads.h"

#include "attributes/records/load_condition_queries.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "geometry/curve_chains.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>

namespace {

// The split of a piece next to a mid-side node, as the stored laws use it.
constexpr double nearPart = 0.66666667;
constexpr double farPart = 0.33333333;
// Points of the 3-point Gauss-Legendre rule on [0, 1] and their weights.
constexpr double gaussFractions[3] = {0.11270165, 0.5, 0.88729835};
constexpr double gaussWeights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

void markMidSideNodes() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            for (int32_t k = 0; element && k < element->nodeCount; ++k) element->nodes[k]->midSideMark = 0;
        }
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            if (!element || (element->nodeCount != 6 && element->nodeCount != 8)) continue;
            for (int32_t k = 1; k < element->nodeCount; k += 2) element->nodes[k]->midSideMark = 1;
        }
    }
}

double hydrostaticAt(const LoadSet* set, const Node* node) {
    return evaluateHydrostaticLoad(set, node->coordinates[set->loadKind - loadHydrostaticX]);
}

bool isHydrostatic(int16_t kind) { return kind >= loadHydrostaticX && kind <= loadHydrostaticZ; }

bool isPartial(int16_t kind) { return kind == loadUniformPart || kind == loadLinearPart; }

// A partial load shorter than this adds nothing.
constexpr double shortestPart = 1e-6;

// The loaded part of a chain of length L: value 3 from the start, value 4 back from the
// end, as distances or (location mode 1) ratios.
void partialRange(const LoadSet* set, double L, double* from, double* to) {
    bool ratios = set->locationMode == 1;
    *from = ratios ? set->values[2] * L : set->values[2];
    *to = ratios ? (1.0 - set->values[3]) * L : L - set->values[3];
}

}  // namespace

void distributeEdgeLoadAlongCurve(LoadSet* set, Curve* chain) {
    if (!chain || chain->lineElementCount <= 0 || isLoadConditionZero(set)) return;
    markMidSideNodes();
    double length = computeCurveChainNodeLength(chain);
    if (length <= 0.0) return;
    bool axisymmetric = analysisSettings.activeAnalysisKind == elementAxisymmetric;
    const double* v = set->values;
    const Node* previous = nullptr;
    const Node* joint = nullptr;
    double s = 0.0, p = 0.0;
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            Node* node = segment->nodes[i];
            // The node where two segments meet is taken once, at the end of the first.
            if (i == 0 && node == joint) continue;
            if (!previous) previous = node, p = s;
            const Node* following = getNextNodeOnCurveChain(segment, i);
            if (!following) following = node;
            double next = s + computeDistance(node->coordinates, following->coordinates);
            double direction[3] = {0, 0, 0};
            computeLineElementAxis(segment, previous, following, node, set->direction, direction);

            bool mid = node->midSideMark != 0;
            bool previousMid = previous != node && previous->midSideMark;
            bool followingMid = following != node && following->midSideMark;
            // Weights of the node's own value at the two ends of its piece.
            double wa = mid ? farPart : previousMid ? nearPart : 0.5;
            double wb = mid ? farPart : followingMid ? nearPart : 0.5;
            double a = wa * s + (1.0 - wa) * p;
            double b = wb * s + (1.0 - wb) * next;
            double d = b - a, ra = a / length, rb = b / length;
            double pf = isProjectedLoad(set) ? computeSegmentProjectionFactor(previous, following, set->direction) : 1.0;
            auto linear = [&](double r) { return (1.0 - r) * v[0] + r * v[1]; };

            double force;
            if (isPartial(set->loadKind)) {
                // The law acts over its stated part of the chain only: the piece takes the
                // integral over its overlap with that part (Simpson, exact for a linear
                // intensity times the linear radius of a ring).
                double from, to;
                partialRange(set, length, &from, &to);
                double lo = std::fmax(a, from), hi = std::fmin(b, to);
                force = 0.0;
                if (hi > lo && to - from >= shortestPart) {
                    auto intensity = [&](double x) {
                        if (set->loadKind == loadUniformPart) return v[0];
                        return v[0] + (v[1] - v[0]) * (x - from) / (to - from);
                    };
                    auto radius = [&](double x) {
                        if (!axisymmetric) return 1.0;
                        double share = d > 0.0 ? (x - a) / d : 0.0;
                        double radiusA = wa * node->coordinates[0] + (1.0 - wa) * previous->coordinates[0];
                        double radiusB = wb * node->coordinates[0] + (1.0 - wb) * following->coordinates[0];
                        return twoPi * ((1.0 - share) * radiusA + share * radiusB);
                    };
                    double m = 0.5 * (lo + hi);
                    force = (intensity(lo) * radius(lo) + 4 * intensity(m) * radius(m) + intensity(hi) * radius(hi)) *
                            (hi - lo) / 6.0 * pf;
                }
            } else if (!axisymmetric) {
                if (set->loadKind == loadUniform) force = v[0] * d * pf;
                else if (set->loadKind == loadParabolic) force = integrateParabolicLoad(set, d, ra, rb) * pf;
                else if (isHydrostatic(set->loadKind))
                    force = (hydrostaticAt(set, previous) + hydrostaticAt(set, following)) * 0.5 * d * pf;
                else force = (linear(ra) + linear(rb)) * 0.5 * d * pf;
            } else {
                double r = node->coordinates[0];
                double radiusA = wa * r + (1.0 - wa) * previous->coordinates[0];
                double radiusB = wb * r + (1.0 - wb) * following->coordinates[0];
                if (set->loadKind == loadUniform) {
                    force = v[0] * d * (radiusA + radiusB) * piValue * pf;
                } else if (set->loadKind == loadParabolic) {
                    double sum = 0.0;
                    for (int g = 0; g < 3; ++g) {
                        double f = gaussFractions[g];
                        double ratio = ra + f * (rb - ra), radius = radiusA + f * (radiusB - radiusA);
                        sum += gaussWeights[g] * evaluateParabolicLoad(set, ratio) * radius;
                    }
                    force = twoPi * d * pf * sum;
                } else {
                    // Trapezoid of intensity times radius over the piece.
                    double start = isHydrostatic(set->loadKind) ? hydrostaticAt(set, previous) : linear(ra);
                    double end = isHydrostatic(set->loadKind) ? hydrostaticAt(set, following) : linear(rb);
                    force = ((nearPart * radiusA + farPart * radiusB) * start + (farPart * radiusA + nearPart * radiusB) * end) *
                            d * piValue * pf;
                }
            }
            addLoadToNode(set, node, force, direction);
            previous = node;
            p = s;
            s = next;
            joint = node;
        }
}
