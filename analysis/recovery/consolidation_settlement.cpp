/*
 * Turns the loss of pore pressure over a step into settlement and adds it to totals kept in the
 * node histories. For each node, the vertical through it is cut against the elements of the active
 * kind; triangles or tetrahedra give the entry and exit elevations, and shape functions give the
 * fall at both. The pieces are then summed from the top down as trapezoids. Totals grow with every
 * call, so the computation belongs once in each step, while the history still holds the previous
 * head. Writing the results only copies the totals into a block as long as the system vector.
 */
#include "analysis/recovery/consolidation_settlement.h"

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_location.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Slack on a barycentric weight. Verticals through nodes often run exactly along element sides,
// where rounding can turn a weight of 0 into something like -1e-12; without the slack such a side
// would be missed.
constexpr double insideTolerance = 1e-9;

// Where a simplex meets the line through `point` along `vertical`: the elevation interval
// and the barycentric weights at both ends. axes lists the d coordinates spanned.
struct Crossing {
    // The interval starts inverted, so the first simplex that is hit replaces both ends.
    double low = 1e300, high = -1e300;
    double lowWeights[4] = {}, highWeights[4] = {};
};

// Both arguments are overwritten: m is reduced to upper triangular form and x ends up holding the
// solution. A caller that needs the matrix again must copy it first.
bool solveLinear(int d, double m[3][3], double* x) {
    // Gaussian elimination with partial pivoting on a d x d system, right side in x.
    for (int c = 0; c < d; ++c) {
        int pivot = c;
        for (int r = c + 1; r < d; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        // A simplex without area or volume can leave no usable pivot, and is then reported as not
        // crossed.
        if (std::fabs(m[pivot][c]) < 1e-300) return false;
        std::swap(m[c], m[pivot]);
        std::swap(x[c], x[pivot]);
        for (int r = c + 1; r < d; ++r) {
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < d; ++k) m[r][k] -= f * m[c][k];
            x[r] -= f * x[c];
        }
    }
    for (int c = d - 1; c >= 0; --c) {
        for (int k = c + 1; k < d; ++k) x[c] -= m[c][k] * x[k];
        x[c] /= m[c][c];
    }
    return true;
}

// Solves for the weights twice, once for the point of the line at elevation 0 and once for the
// vertical direction, then clips the line by each weight. Triangle (0,0), (4,0), (0,2) with the
// vertical at x = 1: the weights are 0.75 - 0.5v, 0.25 and 0.5v, so the line is inside from v = 0
// to 1.5. The result only widens what out already holds, so calls for several simplices of one
// element build their union.
bool crossSimplex(int d, const int* axes, int vertical, const double (*corners)[3], const double point[3], Crossing* out) {
    // Weights as a + b v along the line; the inside is where all of them are >= 0.
    double a[4], b[4];
    double m[3][3], x0[3], x1[3];
    for (int r = 0; r < d; ++r) {
        for (int c = 0; c < d; ++c) m[r][c] = corners[c + 1][axes[r]] - corners[0][axes[r]];
        // The vertical coordinate is set to 0 so that v is the elevation itself; the point's own
        // elevation has no influence.
        x0[r] = (axes[r] == vertical ? 0.0 : point[axes[r]]) - corners[0][axes[r]];
        x1[r] = axes[r] == vertical ? 1.0 : 0.0;
    }
    double m1[3][3];
    std::copy(&m[0][0], &m[0][0] + 9, &m1[0][0]);
    if (!solveLinear(d, m, x0) || !solveLinear(d, m1, x1)) return false;
    // The weights sum to 1 at every v, so the first is 1 minus the others and its slope is minus
    // the sum of theirs.
    a[0] = 1.0, b[0] = 0.0;
    for (int k = 0; k < d; ++k) {
        a[k + 1] = x0[k], b[k + 1] = x1[k];
        a[0] -= x0[k], b[0] -= x1[k];
    }
    double low = -1e300, high = 1e300;
    for (int k = 0; k <= d; ++k) {
        // This weight is constant along the line, which runs parallel to that side: either the
        // whole line is outside or the side sets no bound. Dividing by b here would give
        // meaningless limits.
        if (std::fabs(b[k]) < 1e-14) {
            if (a[k] < -insideTolerance) return false;
            continue;
        }
        const double v = -a[k] / b[k];
        if (b[k] > 0) low = std::max(low, v);
        else high = std::min(high, v);
    }
    // A line that only touches a corner has no length inside and counts as a miss.
    if (!(high > low)) return false;
    if (low < out->low) {
        out->low = low;
        // Clamped because rounding can leave the weight that vanishes at this end slightly
        // negative.
        for (int k = 0; k <= d; ++k) out->lowWeights[k] = std::max(0.0, a[k] + b[k] * low);
    }
    if (high > out->high) {
        out->high = high;
        for (int k = 0; k <= d; ++k) out->highWeights[k] = std::max(0.0, a[k] + b[k] * high);
    }
    return true;
}

struct Segment {
    double low, high;          // elevations of entry and exit
    // Fall of pore pressure at the two ends, taken as linear in between.
    double lowValue, highValue;
    double compressibility;
};

// Interpolates the nodal falls at a natural point. falls is indexed by the node's index in the
// model, not by its place in the element.
double valueAt(const Element* element, const double natural[3], const double* falls) {
    ShapeFunctionRecord record = {};
    const double point[3] = {natural[0], natural[1], natural[2]};
    if (!evaluateShapeFunctionsByType(analysisSettings.activeAnalysisKind, element->nodeCount, point, 1, &record))
        return 0.0;
    double value = 0.0;
    for (int16_t k = 0; k < element->nodeCount && k < 20; ++k) value += record.entries[k][0] * falls[element->nodes[k]->index];
    return value;
}

void mapToModel(const Element* element, const double natural[3], double at[3]) {
    ShapeFunctionRecord record = {};
    at[0] = at[1] = at[2] = 0.0;
    if (!evaluateShapeFunctionsByType(analysisSettings.activeAnalysisKind, element->nodeCount, natural, 1, &record))
        return;
    for (int16_t k = 0; k < element->nodeCount && k < 20; ++k)
        for (int i = 0; i < 3; ++i) at[i] += record.entries[k][0] * element->nodes[k]->coordinates[i];
}

// The corners of the plane families by their natural positions, for cutting into triangles.
bool planeCornerNodes(const Element* element, int16_t corners[4], int* count) {
    // Three or six nodes make a triangle, four or eight a quadrilateral; other counts are refused,
    // and the element then adds nothing to the settlement.
    const int16_t n = element->nodeCount;
    const bool triangle = n == 3 || n == 6;
    if (!triangle && n != 4 && n != 8) return false;
    static const double quad[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const double tri[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    *count = triangle ? 3 : 4;
    for (int c = 0; c < *count; ++c) {
        corners[c] = -1;
        const double* want = triangle ? tri[c] : quad[c];
        for (int16_t k = 0; k < n; ++k) {
            double natural[2];
            // The comparison is exact, so a position returned with any rounding would leave the
            // corner unfound and the whole element refused.
            if (planeNodeNaturalPosition(n, k, natural) && natural[0] == want[0] && natural[1] == want[1]) corners[c] = k;
        }
        if (corners[c] < 0) return false;
    }
    return true;
}

// The element's stretch of the line, with the values at its ends; false when the line
// misses it.
bool crossElement(const Element* element, const double point[3], int vertical, const double* falls, Segment* segment) {
    const bool solid = analysisSettings.analysisDimension == 3;
    Crossing crossing;
    double naturalLow[3] = {}, naturalHigh[3] = {};
    bool crossed = false;
    if (solid) {
        TetrahedronCorner tetrahedra[solidTetrahedronLimit][4];
        int32_t count = 0;
        splitSolidElementIntoTetrahedra(element, tetrahedra, &count);
        static const int axes[3] = {0, 1, 2};
        for (int32_t t = 0; t < count; ++t) {
            double corners[4][3];
            // The split works on the drawn positions: the corners are mapped from their
            // natural points onto the model's.
            for (int c = 0; c < 4; ++c) mapToModel(element, tetrahedra[t][c].natural, corners[c]);
            // The interval before this tetrahedron is kept to see which end it moves. The natural
            // point of an end must come from the tetrahedron that set it, since the weights refer
            // to that one's corners.
            const double low = crossing.low, high = crossing.high;
            if (!crossSimplex(3, axes, vertical, corners, point, &crossing)) continue;
            crossed = true;
            if (crossing.low < low) {
                for (int i = 0; i < 3; ++i) naturalLow[i] = 0.0;
                for (int c = 0; c < 4; ++c)
                    for (int i = 0; i < 3; ++i) naturalLow[i] += crossing.lowWeights[c] * tetrahedra[t][c].natural[i];
            }
            if (crossing.high > high) {
                for (int i = 0; i < 3; ++i) naturalHigh[i] = 0.0;
                for (int c = 0; c < 4; ++c)
                    for (int i = 0; i < 3; ++i) naturalHigh[i] += crossing.highWeights[c] * tetrahedra[t][c].natural[i];
            }
        }
    } else {
        int16_t corners[4];
        int count = 0;
        if (!planeCornerNodes(element, corners, &count)) return false;
        const int axes[2] = {0, 1};
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        // One triangle for a triangular element, two sharing the diagonal 0-2 for a quadrilateral.
        for (int t = 0; t < count - 2; ++t) {
            double xyz[3][3], natural[3][2];
            for (int c = 0; c < 3; ++c) {
                const int16_t k = corners[triangles[t][c]];
                std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, xyz[c]);
                planeNodeNaturalPosition(element->nodeCount, k, natural[c]);
            }
            const double low = crossing.low, high = crossing.high;
            if (!crossSimplex(2, axes, vertical, xyz, point, &crossing)) continue;
            crossed = true;
            if (crossing.low < low)
                for (int i = 0; i < 2; ++i)
                    naturalLow[i] = crossing.lowWeights[0] * natural[0][i] + crossing.lowWeights[1] * natural[1][i] +
                                    crossing.lowWeights[2] * natural[2][i];
            if (crossing.high > high)
                for (int i = 0; i < 2; ++i)
                    naturalHigh[i] = crossing.highWeights[0] * natural[0][i] + crossing.highWeights[1] * natural[1][i] +
                                     crossing.highWeights[2] * natural[2][i];
        }
        if (crossed) {
            // Curved sides: the exact natural point of each end where the inverse map finds it.
            double nodes[8][3];
            // planeCornerNodes has let through at most eight nodes, so the array is large enough.
            for (int16_t k = 0; k < element->nodeCount; ++k)
                std::copy(element->nodes[k]->coordinates, element->nodes[k]->coordinates + 3, nodes[k]);
            for (int end = 0; end < 2; ++end) {
                double at[3] = {point[0], point[1], point[2]};
                at[vertical] = end == 0 ? crossing.low : crossing.high;
                // Only the natural points, and so the falls read there, are refined; the end
                // elevations stay those of the straight-sided triangles.
                findPlaneNaturalCoordinates(element->nodeCount, nodes, at, end == 0 ? naturalLow : naturalHigh);
            }
        }
    }
    // Dropping slivers also keeps the division by the segment's length in the integration away
    // from zero.
    if (!crossed || crossing.high - crossing.low < 1e-12) return false;
    segment->low = crossing.low;
    segment->high = crossing.high;
    segment->lowValue = valueAt(element, naturalLow, falls);
    segment->highValue = valueAt(element, naturalHigh, falls);
    return true;
}

// A 2-D model has only axes 0 and 1, so any setting other than 0 means axis 1.
int verticalAxisOfModel() {
    if (analysisSettings.analysisDimension == 3) return verticalAxis;
    return verticalAxis == 0 ? 0 : 1;
}

// On true, set is not null, and the caller reads the compressibility from it without a further
// check.
bool isSettlingElement(const Element* element, const PropertySet** set) {
    *set = element ? getPropertySetInCurrentStage(element) : nullptr;
    if (!*set) return false;
    return (*set)->elementType == analysisSettings.activeAnalysisKind || (*set)->elementType == elementAnalysisType;
}

// Held at file level because settlementValue reads it while the block is being written; filled and
// emptied by writeSettlementResults.
std::vector<double> settlementBlock;

double settlementValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return settlementBlock[(size_t)index];
}

}  // namespace

double integrateSettlementAlongVertical(const double point[3], const double* falls) {
    const int vertical = verticalAxisOfModel();
    std::vector<Segment> segments;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = nullptr;
        if (!isSettlingElement(element, &set)) continue;
        Segment s;
        if (!crossElement(element, point, vertical, falls, &s)) continue;
        s.compressibility = set->parameters.volumeCompressibility[0];
        segments.push_back(s);
    }
    if (segments.empty()) return 0.0;
    // From the top down; a line along a side shared by two elements meets both, and only
    // the first of them counts.
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.high > b.high; });
    // From the top of the highest piece to the bottom of the lowest, gaps included; it only scales
    // the gap limit below.
    const double height = segments.front().high -
                          std::min_element(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
                              return a.low < b.low;
                          })->low;
    // reached is the elevation down to which the soil has been counted; it never rises.
    double total = 0.0, reached = segments.front().high;
    for (const Segment& s : segments) {
        if (s.high > reached + 1e-6) {
            // Two neighbours both spanning 0 to 5: the first brings reached to 0, and the second,
            // with its low end at 0, is skipped instead of doubling the settlement.
            if (s.low >= reached - 1e-6) continue;   // covered already
        }
        // With a height of 20 the limit is 0.02: narrower gaps are passed over, a wider one ends
        // the sum.
        if (reached - s.high > 0.001 * height) break;   // the soil below a gap settles on its own
        double high = std::min(s.high, reached), highValue = s.highValue;
        // A piece that partly overlaps counted soil is cut at reached and its fall interpolated
        // there. For a piece from 2 to 6 with falls 10 and 30 and reached at 4, the fall at the
        // cut is 20, and the sum grows by 2 * 0.5 * (10 + 20) = 30 times the compressibility.
        if (high < s.high) highValue = s.lowValue + (s.highValue - s.lowValue) * (high - s.low) / (s.high - s.low);
        if (high - s.low <= 0.0) continue;
        total += (high - s.low) * s.compressibility * 0.5 * (s.lowValue + highValue);
        reached = std::min(reached, s.low);
    }
    return total;
}

void computeConsolidationSettlement() {
    // Has to come first, since seepageValue is read below as the current pore pressure.
    computeNodePorePressures();
    std::vector<double> falls((size_t)modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        const NodeFieldHistory* h = getNodeFieldHistory(node);
        if (!h) continue;
        // Suction counts as zero pressure. From 30 to -10 the fall is 30, not 40; from -5 to 0 the
        // difference is negative and the fall becomes 0.
        const double now = node->seepageValue > 0.0 ? node->seepageValue : 0.0;
        const double fall = computePorePressureFromHead(node, h->previous) - now;
        falls[(size_t)i] = fall > 0.0 ? fall : 0.0;
    }
    // A second loop, because each vertical reads the falls of all nodes of the elements it
    // crosses, so every fall must be known before the first integral.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        NodeFieldHistory* h = getNodeFieldHistory(node);
        if (h) h->settlementTotal += integrateSettlementAlongVertical(node->coordinates, falls.data());
    }
}

bool writeSettlementResults() {
    const int32_t length = solveState.systemVectorLength;
    if (length <= 0 || !solveState.nodeFirstDofPositions) return true;
    settlementBlock.assign((size_t)length, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        const NodeFieldHistory* h = getNodeFieldHistory(node);
        const int32_t at = solveState.nodeFirstDofPositions[i];
        // Only the node's first DOF position receives the total; its other positions stay 0, and
        // nodes without DOFs or history are left out.
        if (node->dofCount > 0 && h && at >= 0 && at < length) settlementBlock[(size_t)at] = h->settlementTotal;
    }
    const bool written = writeResultGroupBlock(resultSettlement, 1, length, resultByNodeDofs, resultAtNodes, true, false,
                                               settlementValue, nullptr);
    settlementBlock.clear();
    return written;
}
