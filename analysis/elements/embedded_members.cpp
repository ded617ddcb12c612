// Embedded member stiffness, force recovery and result blocks. A bar piece has no
// DOFs of its own: its axial strain is the difference of the host's displacements at
// its two ends along the bar, over its length, and its stiffness (E - E host) A L g g'
// goes into the host's matrix (the host material already fills the bar's volume).
// The result blocks keep their counts with each step's results, so that a model
// reopened later reads its forces back only when they fit its members.
// In nonlinear runs the forces are recovered after every iteration, limited by bond and
// strength, and handed back to the host nodes as internal forces.
#include "analysis/elements/embedded_members.h"

#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_nodal_forces.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/node_vectors.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/elements/point_jacobians.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/drivers/staged_construction.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/project_queries.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <vector>

double* anchorForces = nullptr;
int32_t anchorForceCount = 0;
int64_t anchorForcesOffset = 0;

namespace {

// The smallest ratio of the member's extra modulus to the host's.
constexpr double smallestModulusRatio = 0.001;
constexpr double shortestPiece = 1e-15;
// Points closer than this share of the longest span of their run are interpolated.
constexpr double thinningShare = 0.8;
// Half width of the force window against the mean span.
constexpr double windowShare = 0.2;
constexpr int16_t hostNodeRoom = 20;

bool missingResultsReported = false;

// A member outside the stage being solved carries nothing, whatever set its slot holds.
const PropertySet* memberSet(const EmbeddedBarRecord* r) {
    return isEmbeddedMemberInSolvedStage(r->barElement) ? getPropertySetInCurrentStage(r->barElement) : nullptr;
}

bool isBar(const EmbeddedBarRecord* r) {
    const PropertySet* set = memberSet(r);
    return set && set->elementType == elementEmbeddedBar;
}

int16_t dimension() { return getModelDimension(); }

// Shape values of the host at a piece end, and when asked their derivatives along
// the model axes; false when they cannot be had.
bool hostShapeValues(const LibraryElement* host, const double natural[3], double* N,
                     double (*dN)[3] = nullptr) {
    if (!host || host->nodeCount > hostNodeRoom) return false;
    ShapeFunctionRecord record;
    double Jinv[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    if (evaluatePointJacobianAtNaturalPoint(host, natural, &record, Jinv) == 0.0) return false;
    int16_t dim = dimension();
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        N[a] = record.entries[a][0];
        if (!dN) continue;
        for (int16_t i = 0; i < 3; ++i) {
            dN[a][i] = 0.0;
            for (int16_t k = 0; i < dim && k < dim; ++k) dN[a][i] += Jinv[i][k] * record.entries[a][1 + k];
        }
    }
    return true;
}

// The length of a piece that carries load into the host in hand; 0 when it carries nothing.
double carryingPieceLength(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host) {
    if (!isEmbeddedSegmentActive(r, s) || !host || !host->propertySet) return 0.0;
    double L = r->boundaries[s + 1] - r->boundaries[s];
    return L < shortestPiece ? 0.0 : L;
}

// The solve view of a piece's host, when the piece has one in the current analysis.
const LibraryElement* hostView(const EmbeddedBarRecord* r, int16_t piece) {
    const Element* host = r->hosts[piece];
    if (!host) return nullptr;
    LibraryElement* view = getSolveElementView(host->index);
    return view && view->links == host ? view : nullptr;
}

// Axial displacement of a piece's end from its host's solved displacements.
bool pieceEndDisplacement(const EmbeddedBarRecord* r, int16_t piece, int end, double* u) {
    const LibraryElement* host = hostView(r, piece);
    double N[hostNodeRoom];
    if (!host || !hostShapeValues(host, r->pieceNaturalCoordinates[piece][end], N)) return false;
    int16_t d = dimension();
    double sum = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        double v[3] = {0, 0, 0};
        getNodeVectorInGlobalAxes(host->links->nodes[a], d, v);
        for (int16_t i = 0; i < d; ++i) sum += N[a] * v[i] * r->frameAxes[0][i];
    }
    *u = sum;
    return true;
}

double pointPosition(const EmbeddedBarRecord* r, int32_t j) { return r->boundaries[j]; }

// Removes points of a run closer than the thinning share of its longest span; the
// first and last points stay.
std::vector<int32_t> thinRunPoints(const EmbeddedBarRecord* r, int32_t first, int32_t last) {
    std::vector<int32_t> kept;
    for (int32_t j = first; j <= last; ++j) kept.push_back(j);
    double longest = 0.0;
    for (size_t k = 1; k < kept.size(); ++k)
        longest = std::max(longest, pointPosition(r, kept[k]) - pointPosition(r, kept[k - 1]));
    double least = thinningShare * longest;
    while (kept.size() > 2) {
        size_t shortest = 1;
        for (size_t k = 2; k < kept.size(); ++k)
            if (pointPosition(r, kept[k]) - pointPosition(r, kept[k - 1]) <
                pointPosition(r, kept[shortest]) - pointPosition(r, kept[shortest - 1]))
                shortest = k;
        if (pointPosition(r, kept[shortest]) - pointPosition(r, kept[shortest - 1]) >= least) break;
        size_t spans = kept.size() - 1;
        size_t remove;
        if (shortest == 1) remove = 1;
        else if (shortest == spans) remove = spans - 1;
        else {
            double before = pointPosition(r, kept[shortest - 1]) - pointPosition(r, kept[shortest - 2]);
            double after = pointPosition(r, kept[shortest + 1]) - pointPosition(r, kept[shortest]);
            remove = before < after ? shortest - 1 : shortest;
        }
        kept.erase(kept.begin() + (long)remove);
    }
    return kept;
}

const PropertySet* hostSetOf(const EmbeddedBarRecord* r, int32_t piece) {
    return r->hosts[piece] ? getPropertySetInCurrentStage(r->hosts[piece]) : nullptr;
}

// Member components per point: the axial force of a bar; axial, shear and moment of a
// plane frame; axial, two shears, torsion and two moments of a space frame.
int16_t memberComponents(const EmbeddedBarRecord* r) {
    const PropertySet* set = memberSet(r);
    if (!set) return 0;
    if (set->elementType == elementEmbeddedBar) return 1;
    if (set->elementType != elementEmbeddedFrame) return 0;
    return dimension() == 2 ? 3 : embeddedFrameComponents;
}

// Forces of component c at the points first .. last of a run from the point
// displacements U (f values a point): each retained span's force is that of the member
// over a window of at least twice the share of the mean span around its middle.
void runPointForces(const EmbeddedBarRecord* r, int32_t first, int32_t last, const std::vector<double>& U,
                    int16_t f, int16_t c, double* forces) {
    std::vector<int32_t> kept = thinRunPoints(r, first, last);
    size_t spans = kept.size() - 1;
    if (spans == 0) return;
    const PropertySet* member = memberSet(r);
    double EA = member->parameters.modulusX[0] * member->parameters.sectionArea[0];
    double h = windowShare * pointPosition(r, kept.back()) / (double)spans;
    std::vector<double> sum(last + 1, 0.0);
    std::vector<int> count(last + 1, 0);
    for (size_t k = 0; k < spans; ++k) {
        int32_t a = kept[k], b = kept[k + 1];
        const PropertySet* host = hostSetOf(r, (a + b) / 2);
        double middle = 0.5 * (pointPosition(r, a) + pointPosition(r, b));
        int32_t left = a, right = b;
        while (left > 0 && middle - pointPosition(r, left) < h && hostSetOf(r, left - 1) == host) --left;
        while (right < last && pointPosition(r, right) - middle < h && hostSetOf(r, right) == host) ++right;
        double window = pointPosition(r, right) - pointPosition(r, left);
        if (window <= 0.0) continue;
        if (f == 1) {
            double F = EA / window * (U[right] - U[left]);
            sum[a] += F, sum[b] += F;
        } else {
            double K[12][12], ends[12];
            computeEmbeddedFrameLocalStiffness(member, 1.0, window, dimension(), K);
            for (int16_t i = 0; i < f; ++i) ends[i] = U[(size_t)left * f + i], ends[f + i] = U[(size_t)right * f + i];
            double start = 0.0, finish = 0.0;
            for (int16_t q = 0; q < 2 * f; ++q) start += K[c][q] * ends[q], finish += K[f + c][q] * ends[q];
            // The start end's force acts on the member: its internal force is the opposite.
            sum[a] -= start, sum[b] += finish;
        }
        ++count[a], ++count[b];
    }
    for (int32_t j : kept) forces[j] = count[j] ? sum[j] / count[j] : 0.0;
    for (size_t k = 0; k < spans; ++k) {
        int32_t a = kept[k], b = kept[k + 1];
        for (int32_t j = a + 1; j < b; ++j) {
            double t = (pointPosition(r, j) - pointPosition(r, a)) / (pointPosition(r, b) - pointPosition(r, a));
            forces[j] = (1 - t) * forces[a] + t * forces[b];
        }
    }
}

int32_t totalPoints() {
    int32_t total = 0;
    for (int32_t k = 0; k < embeddedBarCount; ++k) total += embeddedBars[k]->pieceCount + 1;
    return total;
}

// Block values: the record count, each record's point count, then the forces; where
// frames are embedded, each further component holds that force component of the frames'
// points (0 at the bars' points) behind the same counts.
double embeddedBlockValue(int32_t component, int32_t index, bool* widens, void*) {
    *widens = false;
    if (index == 0) return embeddedBarCount;
    int32_t at = index - 1;
    if (at < embeddedBarCount) return embeddedBars[at]->pieceCount + 1;
    at -= embeddedBarCount;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        int32_t points = r->pieceCount + 1;
        if (at < points) {
            *widens = true;
            if (component == 0) return r->resultArrays[embeddedCurrentForce][at];
            return isBar(r) || !r->componentForces ? 0.0
                                                   : r->componentForces[(size_t)at * embeddedFrameComponents + component];
        }
        at -= points;
    }
    return 0.0;
}

bool anyEmbeddedFrame() {
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        if (memberSet(embeddedBars[k]) && !isBar(embeddedBars[k])) return true;
    return false;
}

double anchorBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = index > 0;
    return index == 0 ? anchorForceCount : anchorForces[index - 1];
}

bool isAnchorElement(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    return set && set->elementType == elementAnchor;
}

void reportMissingResults() {
    if (!missingResultsReported) reportNotice("Solve the problem again to recover the embedded bar data.");
    missingResultsReported = true;
}

}  // namespace

double embeddedModulusRatio(double memberModulus, double hostModulus, bool frame) {
    double ratio = hostModulus != 0.0 ? (memberModulus - hostModulus) / hostModulus : smallestModulusRatio;
    ratio = std::max(ratio, smallestModulusRatio);
    // A frame's ratio is taken over its own modulus; the added modulus stays the bar's,
    // so a member softer than its host never takes stiffness away from it.
    if (frame) return memberModulus != 0.0 ? ratio * hostModulus / memberModulus : 0.0;
    return ratio;
}

void resetEmbeddedMemberStates() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j) {
            r->boundaryFlags[j] = 1;
            r->resultArrays[embeddedCurrentForce][j] = r->resultArrays[embeddedForceChange][j] =
                r->resultArrays[embeddedCommittedForce][j] = r->resultArrays[embeddedHeldForce][j] =
                    r->resultArrays[embeddedChordForce][j] = 0.0;
            r->resultArrays[embeddedTangentRatio][j] = 1.0;
        }
        for (int32_t i = 0; r->componentForces && i < (r->pieceCount + 1) * embeddedFrameComponents; ++i)
            r->componentForces[i] = 0.0;
    }
    resetAnchorRunStates();
}

void commitEmbeddedMemberForces() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j)
            r->resultArrays[embeddedCommittedForce][j] = r->resultArrays[embeddedCurrentForce][j];
    }
}

bool isEmbeddedSegmentActive(const EmbeddedBarRecord* r, int16_t s) {
    return s >= 0 && s < r->pieceCount && r->hosts[s] && memberSet(r) && getPropertySetInCurrentStage(r->hosts[s]) &&
           r->boundaryFlags[s];
}

bool computeEmbeddedBarSegmentStiffness(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host,
                                        int16_t d, double* packed, double* g, double* length) {
    double L = isBar(r) ? carryingPieceLength(r, s, host) : 0.0;
    if (L == 0.0) return false;
    const PropertySet* member = memberSet(r);
    double E = embeddedModulusRatio(member->parameters.modulusX[0], host->propertySet->parameters.modulusX[0], false) *
               host->propertySet->parameters.modulusX[0];
    double N0[hostNodeRoom], N1[hostNodeRoom];
    if (!hostShapeValues(host, r->pieceNaturalCoordinates[s][0], N0) ||
        !hostShapeValues(host, r->pieceNaturalCoordinates[s][1], N1))
        return false;
    int32_t n = host->nodeCount * d;
    int16_t dim = std::min<int16_t>(dimension(), d);
    // Large displacements: along the piece's chord between its ends on the displaced
    // hosts, with the stiffness of the force it carries across it.
    double axis[3] = {r->frameAxes[0][0], r->frameAxes[0][1], r->frameAxes[0][2]}, across = 0.0;
    if (isGeometricNonlinear()) {
        double chord[3] = {0, 0, 0};
        for (int16_t a = 0; a < host->nodeCount; ++a)
            for (int16_t i = 0; i < dim; ++i) chord[i] += (N1[a] - N0[a]) * host->links->nodes[a]->coordinates[i];
        double l = std::sqrt(chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2]);
        if (l > shortestPiece) {
            for (int16_t i = 0; i < 3; ++i) axis[i] = chord[i] / l;
            across = r->resultArrays[embeddedChordForce][s] / l;
        }
    }
    for (int32_t i = 0; i < n; ++i) g[i] = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        double c = (N1[a] - N0[a]) / L;
        for (int16_t i = 0; i < dim; ++i) g[a * d + i] = c * axis[i];
    }
    double EAL = E * member->parameters.sectionArea[0] * L;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j) {
            packed[i * (i + 1) / 2 + j] = g[i] * g[j] * EAL;
            if (across != 0.0 && i % d == j % d && i % d < dim)
                packed[i * (i + 1) / 2 + j] += across * (N1[i / d] - N0[i / d]) * (N1[j / d] - N0[j / d]);
        }
    *length = L;
    return true;
}

namespace {

// Member axes as rows over the model components of a piece's host: the record's
// triad in three dimensions, its in-plane turn in two (the plane's normal is the
// third axis there, whatever the default triad of the line).
void memberAxesInHost(const EmbeddedBarRecord* r, int16_t dim, double R[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = r->frameAxes[i][j];
    if (dim != 2) return;
    double c = r->frameAxes[0][0], s = r->frameAxes[0][1], h = std::hypot(c, s);
    if (h > 0.0) c /= h, s /= h;
    double plane[3][3] = {{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}};
    std::copy(&plane[0][0], &plane[0][0] + 9, &R[0][0]);
}

// Rows of the member-axis end DOFs (translations, then the continuum's rotations, half
// the curl of its displacement) over the member-axis components of one host node
// with shape value N and derivatives g along the member axes.
void frameEndRows(int16_t dim, double N, const double g[3], double t[6][3]) {
    for (int i = 0; i < 6; ++i) t[i][0] = t[i][1] = t[i][2] = 0.0;
    for (int16_t i = 0; i < dim; ++i) t[i][i] = N;
    if (dim == 2) {
        t[2][0] = -0.5 * g[1], t[2][1] = 0.5 * g[0];
        return;
    }
    t[3][1] = -0.5 * g[2], t[3][2] = 0.5 * g[1];
    t[4][0] = 0.5 * g[2], t[4][2] = -0.5 * g[0];
    t[5][0] = -0.5 * g[1], t[5][1] = 0.5 * g[0];
}

}  // namespace

bool computeEmbeddedFrameSegmentStiffness(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host,
                                          int16_t d, double* packed) {
    const PropertySet* member = memberSet(r);
    if (!member || member->elementType != elementEmbeddedFrame) return false;
    double L = carryingPieceLength(r, s, host);
    int16_t dim = std::min<int16_t>(dimension(), d);
    if (L == 0.0 || dim < 2) return false;
    int16_t f = dim == 2 ? 3 : 6;
    double R[3][3];
    memberAxesInHost(r, dim, R);
    double Em = member->parameters.modulusX[0], Eh = host->propertySet->parameters.modulusX[0];
    double K[12][12];
    computeEmbeddedFrameLocalStiffness(member, embeddedModulusRatio(Em, Eh, true), L, dim, K);
    // T: the member's end DOFs in member axes over the host's DOFs in model axes, the
    // member-axis components of a node being R times its model components.
    int32_t n = host->nodeCount * d;
    std::vector<double> T((size_t)2 * f * n, 0.0);
    for (int e = 0; e < 2; ++e) {
        double N[hostNodeRoom], dN[hostNodeRoom][3];
        if (!hostShapeValues(host, r->pieceNaturalCoordinates[s][e], N, dN)) return false;
        for (int16_t a = 0; a < host->nodeCount; ++a) {
            double g[3] = {0, 0, 0}, t[6][3];
            for (int16_t k = 0; k < dim; ++k)
                for (int16_t j = 0; j < dim; ++j) g[k] += R[k][j] * dN[a][j];
            frameEndRows(dim, N[a], g, t);
            for (int16_t row = 0; row < f; ++row)
                for (int16_t j = 0; j < dim; ++j) {
                    double v = 0.0;
                    for (int16_t k = 0; k < dim; ++k) v += t[row][k] * R[k][j];
                    T[(size_t)(e * f + row) * n + a * d + j] = v;
                }
        }
    }
    int16_t rows = 2 * f;
    std::vector<double> KT((size_t)rows * n, 0.0);
    for (int16_t p = 0; p < rows; ++p)
        for (int16_t q = 0; q < rows; ++q)
            if (K[p][q] != 0.0)
                for (int32_t j = 0; j < n; ++j) KT[(size_t)p * n + j] += K[p][q] * T[(size_t)q * n + j];
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j) {
            double v = 0.0;
            for (int16_t p = 0; p < rows; ++p) v += T[(size_t)p * n + i] * KT[(size_t)p * n + j];
            packed[(size_t)i * (i + 1) / 2 + j] = v;
        }
    return true;
}

namespace {

// The host's shape values at a carrying piece's two ends; false for a piece that carries nothing.
bool pieceEndShapeValues(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host, double* N0, double* N1) {
    return carryingPieceLength(r, s, host) != 0.0 && hostShapeValues(host, r->pieceNaturalCoordinates[s][0], N0) &&
           hostShapeValues(host, r->pieceNaturalCoordinates[s][1], N1);
}

// A force held along a piece hands each host node (N1 - N0) times it along the member; the
// load is its opposite.
void loadHostByHeldForce(const EmbeddedBarRecord* r, const LibraryElement* host, const double* N0, const double* N1,
                         double force, int16_t dim) {
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        Node* node = host->links->nodes[a];
        for (int16_t i = 0; i < dim; ++i) node->loadSlots[i] -= force * (N1[a] - N0[a]) * r->frameAxes[0][i];
        node->queryFlag = 1;
    }
}

}  // namespace

void addEmbeddedMemberPrescribedForce(Element* member, double force) {
    if (force == 0.0) return;
    if (embeddedBarsStale) buildAllEmbeddedBars();
    int16_t dim = dimension();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        if (r->barElement != member || memberComponents(r) == 0) continue;
        // Inner ends cancel: the member's ends pull the hosts together.
        for (int16_t s = 0; s < r->pieceCount; ++s) {
            const LibraryElement* host = hostView(r, s);
            double N0[hostNodeRoom], N1[hostNodeRoom];
            if (!pieceEndShapeValues(r, s, host, N0, N1)) continue;
            loadHostByHeldForce(r, host, N0, N1, force, dim);
        }
        addPrescribedAxialForce(member, force);
    }
}

void addEmbeddedMemberHostExpansion() {
    if (embeddedBarsStale) buildAllEmbeddedBars();
    int16_t dim = dimension();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        const PropertySet* member = memberSet(r);
        if (!member || memberComponents(r) == 0) continue;
        double Ab = member->parameters.sectionArea[0];
        for (int16_t s = 0; s < r->pieceCount; ++s) {
            const LibraryElement* host = hostView(r, s);
            double N0[hostNodeRoom], N1[hostNodeRoom];
            if (!pieceEndShapeValues(r, s, host, N0, N1)) continue;
            // The host's temperature over the piece: the mean of its two ends'.
            double rise = 0.0;
            for (int16_t a = 0; a < host->nodeCount; ++a)
                rise += 0.5 * (N0[a] + N1[a]) * host->links->nodes[a]->fieldValueSum;
            const PropertyParameters& h = host->propertySet->parameters;
            double force = h.modulusX[0] * h.thermalExpansion[0] * Ab * rise;
            if (force == 0.0) continue;
            loadHostByHeldForce(r, host, N0, N1, force, dim);
        }
    }
}

void addEmbeddedMemberStiffness(const LibraryElement* host) {
    if (embeddedBarCount == 0 || !host->links) return;
    int16_t d = host->dofPerNodeExtra;
    int32_t n = host->nodeCount * d;
    std::vector<double> packed((size_t)n * (n + 1) / 2), g(n);
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        for (int16_t s = 0; s < r->pieceCount; ++s) {
            double L;
            if (r->hosts[s] != host->links ||
                !(isBar(r) ? computeEmbeddedBarSegmentStiffness(r, s, host, d, packed.data(), g.data(), &L)
                           : computeEmbeddedFrameSegmentStiffness(r, s, host, d, packed.data())))
                continue;
            for (size_t e = 0; e < packed.size(); ++e) packedElementMatrix[e] += packed[e];
        }
    }
}

void computeEmbeddedFrameLocalStiffness(const PropertySet* member, double ratio, double L, int16_t dim,
                                        double K[12][12]) {
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) K[i][j] = 0.0;
    if (!member || L <= 0.0) return;
    const PropertyParameters& p = member->parameters;
    double E = ratio * p.modulusX[0], A = p.sectionArea[0];
    auto put = [&](int i, int j, double v) { K[i][j] = K[j][i] = v; };
    auto bending = [&](int u1, int r1, int u2, int r2, double I, double sign) {
        put(u1, u1, 12 * E * I / (L * L * L)), put(u2, u2, 12 * E * I / (L * L * L));
        put(u1, u2, -12 * E * I / (L * L * L));
        put(u1, r1, sign * 6 * E * I / (L * L)), put(u1, r2, sign * 6 * E * I / (L * L));
        put(r1, u2, -sign * 6 * E * I / (L * L)), put(u2, r2, -sign * 6 * E * I / (L * L));
        put(r1, r1, 4 * E * I / L), put(r2, r2, 4 * E * I / L), put(r1, r2, 2 * E * I / L);
    };
    if (dim == 2) {
        put(0, 0, E * A / L), put(3, 3, E * A / L), put(0, 3, -E * A / L);
        bending(1, 2, 4, 5, p.inertiaZ[0], 1.0);
        return;
    }
    put(0, 0, E * A / L), put(6, 6, E * A / L), put(0, 6, -E * A / L);
    double G = 0.5 * E / (p.poissonXY[0] + 1.0), GJ = G * p.torsionalConstant[0];
    put(3, 3, GJ / L), put(9, 9, GJ / L), put(3, 9, -GJ / L);
    bending(1, 5, 7, 11, p.inertiaZ[0], 1.0);
    bending(2, 4, 8, 10, p.inertiaY[0], -1.0);
}

namespace {

// Rotations of the host's nodes in model axes (the one in-plane rotation in two
// dimensions): half the curl of the displacement in every analysis element of the
// host's type that shares a node with it, extrapolated from its rule points to its
// nodes and averaged over the elements that reach each node.
bool hostNodalRotations(const LibraryElement* host, double rotations[hostNodeRoom][3]) {
    int16_t dim = dimension(), n = host->nodeCount, components = dim == 2 ? 1 : 3;
    int counts[hostNodeRoom] = {};
    for (int16_t a = 0; a < n; ++a) rotations[a][0] = rotations[a][1] = rotations[a][2] = 0.0;
    saveOrRestoreExtrapolationState(true);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const LibraryElement* other = getSolveElementView(e);
        if (!other || !other->links || !other->propertySet ||
            other->propertySet->elementType != host->propertySet->elementType || other->nodeCount > hostNodeRoom)
            continue;
        int16_t shared[hostNodeRoom];
        bool touches = false;
        for (int16_t b = 0; b < other->nodeCount; ++b) {
            shared[b] = -1;
            for (int16_t a = 0; a < n; ++a)
                if (other->links->nodes[b] == host->links->nodes[a]) shared[b] = a, touches = true;
        }
        if (!touches) continue;
        // The rule with derivatives, then the weights from its points to the nodes.
        prepareElementConstitutiveData(other, 0, 1);
        buildExtrapolationWeights(other);
        int16_t points = integrationPointTable.rulePointCount;
        if (points <= 0 || points > extrapolationPointColumns) continue;
        double u[hostNodeRoom][3] = {};
        for (int16_t b = 0; b < other->nodeCount; ++b) getNodeVectorInGlobalAxes(other->links->nodes[b], dim, u[b]);
        std::vector<double> values((size_t)points * pointValueStride, 0.0);
        for (int16_t p = 0; p < points; ++p) {
            double J[3][3], Jinv[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            if (evaluateIntegrationPoint(other, p, J, Jinv) == 0.0) continue;
            double grad[3][3] = {};   // grad[i][k]: derivative of displacement i along axis k
            const ShapeFunctionRecord& record = integrationPointTable.shapeRecords[p];
            for (int16_t b = 0; b < other->nodeCount; ++b)
                for (int16_t k = 0; k < dim; ++k) {
                    double dN = 0.0;
                    for (int16_t m = 0; m < dim; ++m) dN += Jinv[k][m] * record.entries[b][1 + m];
                    for (int16_t i = 0; i < dim; ++i) grad[i][k] += dN * u[b][i];
                }
            double* row = &values[(size_t)p * pointValueStride];
            if (dim == 2) {
                row[0] = 0.5 * (grad[1][0] - grad[0][1]);
            } else {
                row[0] = 0.5 * (grad[2][1] - grad[1][2]);
                row[1] = 0.5 * (grad[0][2] - grad[2][0]);
                row[2] = 0.5 * (grad[1][0] - grad[0][1]);
            }
        }
        double nodal[3][extrapolationNodeRows];
        for (int16_t c = 0; c < components; ++c) extrapolatePointValuesToNodes(other->nodeCount, c, values.data(), nodal[c]);
        for (int16_t b = 0; b < other->nodeCount; ++b) {
            if (shared[b] < 0) continue;
            for (int16_t c = 0; c < components; ++c) rotations[shared[b]][c] += nodal[c][b];
            ++counts[shared[b]];
        }
    }
    saveOrRestoreExtrapolationState(false);
    // The tables no longer hold what the cache says they hold.
    clearConstitutiveCache();
    for (int16_t a = 0; a < n; ++a)
        for (int16_t c = 0; c < components && counts[a] > 0; ++c) rotations[a][c] /= counts[a];
    return true;
}

// A frame piece's end displacements in member axes: translations, then rotations.
bool frameEndDisplacements(const EmbeddedBarRecord* r, int16_t piece, int end, double* out) {
    const LibraryElement* host = hostView(r, piece);
    double N[hostNodeRoom], rotations[hostNodeRoom][3];
    if (!host || !host->propertySet || !hostShapeValues(host, r->pieceNaturalCoordinates[piece][end], N) ||
        !hostNodalRotations(host, rotations))
        return false;
    int16_t dim = dimension(), f = dim == 2 ? 3 : embeddedFrameComponents;
    double R[3][3];
    memberAxesInHost(r, dim, R);
    for (int16_t i = 0; i < f; ++i) out[i] = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        double u[3] = {0, 0, 0};
        getNodeVectorInGlobalAxes(host->links->nodes[a], dim, u);
        for (int16_t i = 0; i < dim; ++i)
            for (int16_t k = 0; k < dim; ++k) out[i] += N[a] * R[i][k] * u[k];
        if (dim == 2) {
            out[2] += N[a] * rotations[a][0];
            continue;
        }
        for (int16_t i = 0; i < 3; ++i)
            for (int16_t k = 0; k < 3; ++k) out[3 + i] += N[a] * R[i][k] * rotations[a][k];
    }
    return true;
}

// Member material codes with a bond law: the bond strength over the bonding
// perimeter, or the shear of the host along the member.
constexpr int16_t bondByStrength = 2, bondByHostShear = 3, bondByHostShearToo = 5;
constexpr int bondRounds = 10, clippingPairs = 102;
constexpr double unchangedForce = 1e-15, settledClipping = 1e-5;

double reducedStrength(double value) { return strengthReductionFactor > 0.0 ? value / strengthReductionFactor : value; }

}  // namespace

bool hasBondLaw(const PropertySet* member) {
    int16_t code = member->materialModel;
    return code == bondByStrength || code == bondByHostShear || code == bondByHostShearToo;
}

bool computeEmbeddedMemberPointForces(const EmbeddedBarRecord* r, int16_t c, double* forces) {
    int32_t n = r->pieceCount;
    for (int32_t j = 0; j <= n; ++j) forces[j] = 0.0;
    int16_t f = memberComponents(r);
    if (c < 0 || c >= f) return false;
    // Displacements of every point: the mean over its adjacent pieces that have a host.
    std::vector<double> U((size_t)(n + 1) * f, 0.0);
    for (int32_t j = 0; j <= n; ++j) {
        double sum[embeddedFrameComponents] = {}, value[embeddedFrameComponents];
        int found = 0;
        for (int side = 0; side < 2; ++side) {
            int32_t piece = side == 0 ? j - 1 : j;
            if (piece < 0 || piece >= n) continue;
            int end = side == 0 ? 1 : 0;
            bool had = f == 1 ? pieceEndDisplacement(r, (int16_t)piece, end, value)
                              : frameEndDisplacements(r, (int16_t)piece, end, value);
            if (!had) continue;
            for (int16_t i = 0; i < f; ++i) sum[i] += value[i];
            ++found;
        }
        for (int16_t i = 0; i < f && found; ++i) U[(size_t)j * f + i] = sum[i] / found;
    }
    // Runs of consecutive active pieces.
    int32_t s = 0;
    while (s < n) {
        if (!isEmbeddedSegmentActive(r, (int16_t)s)) {
            ++s;
            continue;
        }
        int32_t end = s;
        while (end + 1 < n && isEmbeddedSegmentActive(r, (int16_t)(end + 1))) ++end;
        runPointForces(r, s, end + 1, U, f, c, forces);
        s = end + 1;
    }
    return true;
}

double clipBondForce(double* trial, double neighbour, double capacity) {
    double difference = std::fabs(*trial - neighbour);
    if (difference <= capacity) return -1.0;
    double excess = difference - capacity, before = *trial;
    if (*trial < 0.0) *trial = std::min(0.0, *trial + excess);
    else *trial = std::max(0.0, *trial - excess);
    return std::fabs(*trial - before);
}

bool computeBondCapacities(const EmbeddedBarRecord* r, double* capacity) {
    const PropertySet* member = memberSet(r);
    int32_t n = r->pieceCount;
    for (int32_t j = 0; j <= n; ++j) capacity[j] = 0.0;
    if (!member || !hasBondLaw(member)) return false;
    double perimeter = member->parameters.bondingPerimeter[0];
    std::vector<double> bond(n + 1, 0.0);
    if (member->materialModel == bondByStrength) {
        std::fill(bond.begin(), bond.end(), reducedStrength(member->parameters.bondStrength[0]));
    } else {
        // The host's shear along the member stands in for the bond strength; a piece
        // gives its value to both its points.
        std::vector<int> counted(n + 1, 0);
        for (int32_t s = 0; s < n; ++s) {
            double shear;
            if (!computeSegmentHostShear(r, (int16_t)s, &shear)) continue;
            for (int32_t j : {s, s + 1}) bond[j] += std::fabs(shear), ++counted[j];
        }
        for (int32_t j = 0; j <= n; ++j) bond[j] = counted[j] ? bond[j] / counted[j] : 0.0;
    }
    for (int32_t j = 0; j <= n; ++j) {
        double tributary = 0.0;
        if (j > 0) tributary += 0.5 * (pointPosition(r, j) - pointPosition(r, j - 1));
        if (j < n) tributary += 0.5 * (pointPosition(r, j + 1) - pointPosition(r, j));
        capacity[j] = bond[j] * perimeter * tributary;
    }
    return true;
}

bool computeSegmentHostShear(const EmbeddedBarRecord* r, int16_t s, double* shear) {
    *shear = 0.0;
    const LibraryElement* host = hostView(r, s);
    if (!host || !host->propertySet || host->nodeCount > hostNodeRoom) return false;
    int16_t dim = dimension(), components = dim == 2 ? 3 : 6;
    saveOrRestoreExtrapolationState(true);
    prepareElementConstitutiveData(host, 1, 1);
    buildExtrapolationWeights(host);
    int16_t points = integrationPointTable.rulePointCount;
    bool ok = points > 0 && points <= extrapolationPointColumns;
    std::vector<double> values((size_t)std::max<int16_t>(points, 1) * pointValueStride, 0.0);
    for (int16_t p = 0; ok && p < points; ++p) {
        double stress[6] = {};
        ok = embeddedHostPointStress(host->links->index, p, stress);
        std::copy(stress, stress + components, &values[(size_t)p * pointValueStride]);
    }
    double nodal[6][extrapolationNodeRows];
    for (int16_t c = 0; ok && c < components; ++c)
        extrapolatePointValuesToNodes(host->nodeCount, c, values.data(), nodal[c]);
    saveOrRestoreExtrapolationState(false);
    clearConstitutiveCache();
    if (!ok) return false;
    double R[3][3];
    memberAxesInHost(r, dim, R);
    double sum = 0.0;
    for (int end = 0; end < 2; ++end) {
        double N[hostNodeRoom], at[6] = {}, turned[6] = {};
        if (!hostShapeValues(host, r->pieceNaturalCoordinates[s][end], N)) return false;
        for (int16_t c = 0; c < components; ++c)
            for (int16_t a = 0; a < host->nodeCount; ++a) at[c] += N[a] * nodal[c][a];
        rotateStressStrainVector(at, R, turned, true, false, dim);
        sum += turned[dim == 2 ? 2 : 3];
    }
    *shear = 0.5 * sum;
    return true;
}

bool isHostElementFailed(const Element* host) {
    if (!host) return false;
    const PropertySet* set = getPropertySetInCurrentStage(host);
    if (!set) return true;
    return set->materialModel != materialLinearElastic && hasNonlinearElementYielded(host->index);
}

void applyEmbeddedMemberLimits(EmbeddedBarRecord* r, int16_t c, double* trial) {
    const PropertySet* member = memberSet(r);
    if (!member) return;
    const PropertyParameters& p = member->parameters;
    int32_t n = r->pieceCount;
    // Bond: the force may change along a piece by at most the bond over its length.
    double bond = reducedStrength(p.bondStrength[0]) * p.bondingPerimeter[0];
    for (int round = 0; round < bondRounds; ++round) {
        for (int32_t s = 0; s < n; ++s) {
            double allowed = bond * (pointPosition(r, s + 1) - pointPosition(r, s)), D = trial[s + 1] - trial[s];
            if (std::fabs(D) <= allowed) continue;
            double half = 0.5 * (std::fabs(D) - allowed) * (D > 0 ? 1.0 : -1.0);
            trial[s + 1] -= half, trial[s] += half;
        }
        bool changed = false;
        for (int32_t s = n; s >= 1; --s) {
            double allowed = bond * (pointPosition(r, s) - pointPosition(r, s - 1)), D = trial[s - 1] - trial[s];
            if (std::fabs(D) <= allowed) continue;
            double half = 0.5 * (std::fabs(D) - allowed) * (D > 0 ? 1.0 : -1.0);
            trial[s - 1] -= half, trial[s] += half;
            changed = true;
        }
        if (!changed) break;
    }
    const double* committed = r->resultArrays[embeddedCommittedForce];
    for (int32_t j = 0; j <= n; ++j) {
        bool loaded = isEmbeddedSegmentActive(r, (int16_t)(j - 1)) || isEmbeddedSegmentActive(r, (int16_t)j);
        if (!loaded && trial[j] * committed[j] >= 0.0 && std::fabs(trial[j]) > std::fabs(committed[j]))
            trial[j] = committed[j];
    }
    double upper = reducedStrength(p.yieldStress[0]) * p.sectionArea[0];
    double d = std::sqrt(4.0 * p.sectionArea[0] / M_PI);
    double moment = d > 0.0 ? reducedStrength(p.yieldStress[0]) * 0.5 * p.inertiaZ[0] / d : 0.0;
    bool plane = dimension() == 2;
    double limit = c == 0 ? upper : c == 1 ? 0.5 * upper : c == 2 ? (plane ? moment : 0.5 * upper) : moment;
    for (int32_t j = 0; j <= n; ++j) {
        bool limited = false;
        if (c == 0 ? trial[j] >= limit : trial[j] > limit) trial[j] = limit, limited = true;
        else if (c == 0 ? trial[j] <= -limit : trial[j] < -limit) trial[j] = -limit, limited = true;
        if (!limited) continue;
        if (j > 0) r->boundaryFlags[j - 1] = 0;
        if (j < n) r->boundaryFlags[j] = 0;
    }
    // A piece goes off where the hosts on both sides of a point have failed.
    for (int32_t j = 0; j <= n && n > 0; ++j) {
        int32_t before = std::max<int32_t>(j - 1, 0), after = std::min<int32_t>(j, n - 1);
        if (isHostElementFailed(r->hosts[before]) && isHostElementFailed(r->hosts[after])) r->boundaryFlags[after] = 0;
    }
}

void recoverEmbeddedMemberForces(double heldFactor) {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        int16_t m = memberComponents(r);
        if (m == 0) continue;
        int32_t n = r->pieceCount;
        std::vector<double> capacity(n + 1), increment(n + 1), trial(n + 1), heldChange(n + 1, 0.0);
        // The prescribed force comes in with the load factor: what it gained since the
        // last recovery, at the points that carry.
        double* held = r->resultArrays[embeddedHeldForce];
        double target = heldFactor * prescribedAxialForceOf(r->barElement);
        // A point that no longer carries keeps its force, but follows the target, which
        // its pieces' hosts still take as nodal loads and let go of.
        for (int32_t j = 0; j <= n; ++j) {
            bool carries = isEmbeddedSegmentActive(r, (int16_t)(j - 1)) || isEmbeddedSegmentActive(r, (int16_t)j);
            heldChange[j] = carries ? target - held[j] : 0.0;
            held[j] = target;
        }
        bool bond = hasBondLaw(memberSet(r));
        bool bondCapacities = computeBondCapacities(r, capacity.data());
        for (int16_t c = 0; c < m; ++c) {
            computeEmbeddedMemberPointForces(r, c, increment.data());
            // Each component keeps its own current force; the shared per-point arrays
            // follow the axial force, as the result file does.
            auto current = [&](int32_t j) -> double& {
                return m == 1 ? r->resultArrays[embeddedCurrentForce][j]
                              : r->componentForces[(size_t)j * embeddedFrameComponents + c];
            };
            for (int32_t j = 0; j <= n; ++j) trial[j] = current(j) + increment[j] + (c == 0 ? heldChange[j] : 0.0);
            if (bond) {
                applyEmbeddedMemberLimits(r, c, trial.data());
                double previous = 1e29;
                for (int pair = 0; c == 0 && bondCapacities && pair < clippingPairs; ++pair) {
                    double largest = 0.0;
                    bool clipped = false;
                    for (int32_t j = 1; j <= n; ++j) {
                        double change = clipBondForce(&trial[j], trial[j - 1], capacity[j - 1]);
                        if (change >= 0.0) clipped = true, largest = std::max(largest, change);
                    }
                    for (int32_t j = n - 1; j >= 0; --j) {
                        double change = clipBondForce(&trial[j], trial[j + 1], capacity[j]);
                        if (change >= 0.0) clipped = true, largest = std::max(largest, change);
                    }
                    if (!clipped || largest >= previous || largest < settledClipping) break;
                    previous = largest;
                }
            }
            for (int32_t j = 0; j <= n; ++j) {
                double change = trial[j] - current(j);
                current(j) = trial[j];
                if (c != 0) continue;
                double strained = change - heldChange[j];
                double ratio = std::fabs(strained) < unchangedForce ? 1.0 : strained / increment[j];
                r->resultArrays[embeddedTangentRatio][j] = ratio < 0.0 ? 0.0 : ratio;
                r->resultArrays[embeddedForceChange][j] += change;
                if (m > 1) r->resultArrays[embeddedCurrentForce][j] = trial[j];
            }
        }
    }
}

namespace {

// The displaced chord of a piece, now, from the hosts' total displacements, and the
// piece's strain from the chord it starts from: its first one, or the one it joined a
// later stage of a large-displacement run on. False when the piece carries nothing.
bool largeDisplacementPieceChord(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host,
                                 const double* totals, double now[3], double* l, double* strain) {
    double L = carryingPieceLength(r, s, host), N0[hostNodeRoom], N1[hostNodeRoom];
    if (L == 0.0 || !pieceEndShapeValues(r, s, host, N0, N1)) return false;
    int16_t dim = dimension(), d = host->dofPerNodeExtra;
    double chord[3] = {0, 0, 0}, change[3] = {0, 0, 0};
    for (int16_t i = 0; i < dim; ++i) chord[i] = L * r->frameAxes[0][i];
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        const Node* node = host->links->nodes[a];
        for (int16_t i = 0; i < dim && i < d && node->dofCount > 0; ++i)
            change[i] += (N1[a] - N0[a]) * totals[solveState.nodeFirstDofPositions[node->index] + i];
    }
    // A member joining a later stage strains from the chord its hosts had then.
    const double* start = r->startChords ? r->startChords[s] : nullptr;
    bool joined = start && (start[0] != 0.0 || start[1] != 0.0 || start[2] != 0.0);
    double squares = 0.0;
    for (int16_t i = 0; i < dim; ++i) {
        now[i] = chord[i] + change[i];
        if (joined) change[i] = now[i] - start[i], chord[i] = start[i];
        squares += 2.0 * chord[i] * change[i] + change[i] * change[i];
    }
    for (int16_t i = dim; i < 3; ++i) now[i] = 0.0;
    double L0 = joined ? std::sqrt(start[0] * start[0] + start[1] * start[1] + start[2] * start[2]) : L;
    *l = std::sqrt(now[0] * now[0] + now[1] * now[1] + now[2] * now[2]);
    if (*l < shortestPiece || L0 < shortestPiece) return false;
    *strain = squares / (L0 + *l) / L0;
    return true;
}

}  // namespace

void startLargeDisplacementEmbeddedStage(const double* totals) {
    if (embeddedBarCount == 0 || !solveState.nodeFirstDofPositions) return;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        const PropertySet* member = memberSet(r);
        if (!member || !isBar(r)) continue;
        int32_t n = r->pieceCount;
        std::vector<double> kept(n + 1, 0.0);
        bool carried = takeStagedEmbeddedForces(r->barElement, kept.data(), n + 1);
        double EbAb = member->parameters.modulusX[0] * member->parameters.sectionArea[0];
        std::vector<double> strained(n + 1, 0.0);
        std::vector<int> count(n + 1, 0);
        for (int16_t s = 0; s < n; ++s) {
            const LibraryElement* host = hostView(r, s);
            double now[3], l, strain;
            if (!carried && r->startChords) {
                for (double& v : r->startChords[s]) v = 0.0;
                if (largeDisplacementPieceChord(r, s, host, totals, now, &l, &strain) && strain != 0.0)
                    std::copy(now, now + 3, r->startChords[s]);
            }
            if (!largeDisplacementPieceChord(r, s, host, totals, now, &l, &strain)) continue;
            for (int32_t j : {(int32_t)s, (int32_t)s + 1}) strained[j] += EbAb * strain, ++count[j];
        }
        // What the member carries beyond its strain is the held force of the stages before.
        for (int32_t j = 0; j <= n; ++j)
            r->resultArrays[embeddedHeldForce][j] = carried && count[j] ? kept[j] - strained[j] / count[j] : 0.0;
    }
}

void recoverLargeDisplacementEmbeddedForces(double heldFactor, const double* totals, double* internal) {
    if (embeddedBarCount == 0 || !solveState.nodeFirstDofPositions) return;
    int16_t dim = dimension();
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        const PropertySet* member = memberSet(r);
        if (!member || !isBar(r)) continue;
        int32_t n = r->pieceCount;
        double stageHeld = heldFactor * prescribedAxialForceOf(r->barElement), Eb = member->parameters.modulusX[0];
        double Ab = member->parameters.sectionArea[0];
        const double* before = r->resultArrays[embeddedHeldForce];
        std::vector<double> sum(n + 1, 0.0);
        std::vector<int> count(n + 1, 0);
        for (int16_t s = 0; s < n; ++s) {
            const LibraryElement* host = hostView(r, s);
            double now[3], l, strain;
            if (!largeDisplacementPieceChord(r, s, host, totals, now, &l, &strain)) continue;
            double N0[hostNodeRoom], N1[hostNodeRoom];
            pieceEndShapeValues(r, s, host, N0, N1);
            int16_t d = host->dofPerNodeExtra;
            auto position = [&](int16_t a, int16_t i) -> int32_t {
                const Node* node = host->links->nodes[a];
                return node->dofCount > 0 && i < dim ? solveState.nodeFirstDofPositions[node->index] + i : -1;
            };
            // The held force of the stages before stands among the external forces as
            // their nodal loads did, along the first chord, like the stage's own.
            double held = stageHeld + 0.5 * (before[s] + before[s + 1]);
            double Eh = host->propertySet->parameters.modulusX[0];
            double added = embeddedModulusRatio(Eb, Eh, false) * Eh * Ab * strain;
            for (int16_t a = 0; a < host->nodeCount; ++a)
                for (int16_t i = 0; i < dim && i < d; ++i)
                    if (int32_t at = position(a, i); at >= 0)
                        internal[at] += (N1[a] - N0[a]) * ((added + held) * now[i] / l - held * r->frameAxes[0][i]);
            r->resultArrays[embeddedChordForce][s] = added + held;
            for (int32_t j : {(int32_t)s, (int32_t)s + 1}) sum[j] += Eb * Ab * strain + held, ++count[j];
        }
        for (int32_t j = 0; j <= n; ++j) r->resultArrays[embeddedCurrentForce][j] = count[j] ? sum[j] / count[j] : 0.0;
    }
}

namespace {

// A piece switched off at its limit carries nothing, its held force neither: the nodal
// loads its hosts take of that force are balanced where the piece stood.
template <typename Position>
void releaseHeldForceOfPiece(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host, double held,
                             double* internal, Position position) {
    double L = r->boundaries[s + 1] - r->boundaries[s];
    double N0[hostNodeRoom], N1[hostNodeRoom];
    if (held == 0.0 || r->boundaryFlags[s] || L < shortestPiece ||
        !hostShapeValues(host, r->pieceNaturalCoordinates[s][0], N0) ||
        !hostShapeValues(host, r->pieceNaturalCoordinates[s][1], N1))
        return;
    int16_t d = host->dofPerNodeExtra, dim = std::min<int16_t>(dimension(), d);
    for (int16_t a = 0; a < host->nodeCount; ++a)
        for (int16_t i = 0; i < dim; ++i)
            if (int32_t at = position(a * d + i); at >= 0) internal[at] -= held * (N1[a] - N0[a]) * r->frameAxes[0][i];
}

}  // namespace

void addEmbeddedMemberNodalForces(const double* totals, double* internal) {
    if (embeddedBarCount == 0 || !solveState.nodeFirstDofPositions) return;
    int16_t dim = dimension();
    std::vector<double> packed, g;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        const PropertySet* member = memberSet(r);
        for (int16_t s = 0; member && s < r->pieceCount; ++s) {
            const LibraryElement* host = hostView(r, s);
            if (!host || !host->propertySet) continue;
            int16_t d = host->dofPerNodeExtra;
            int32_t n = host->nodeCount * d;
            packed.assign((size_t)n * (n + 1) / 2, 0.0);
            g.assign(n, 0.0);
            auto position = [&](int32_t i) -> int32_t {
                const Node* node = host->links->nodes[i / d];
                return node->dofCount > 0 && i % d < dim ? solveState.nodeFirstDofPositions[node->index] + i % d : -1;
            };
            if (!isEmbeddedSegmentActive(r, s)) {
                releaseHeldForceOfPiece(r, s, host, r->resultArrays[embeddedHeldForce][s], internal, position);
                continue;
            }
            double L;
            if (isBar(r)) {
                if (!computeEmbeddedBarSegmentStiffness(r, s, host, d, packed.data(), g.data(), &L)) continue;
                // The host's material already carries its own modulus over the bar's section.
                double Em = member->parameters.modulusX[0], Eh = host->propertySet->parameters.modulusX[0];
                double share = Em != 0.0 ? embeddedModulusRatio(Em, Eh, false) * Eh / Em : 0.0;
                double force = (r->resultArrays[embeddedForceChange][s] - r->resultArrays[embeddedHeldForce][s]) * share * L;
                for (int32_t i = 0; i < n; ++i)
                    if (int32_t at = position(i); at >= 0) internal[at] += g[i] * force;
                continue;
            }
            if (!computeEmbeddedFrameSegmentStiffness(r, s, host, d, packed.data())) continue;
            for (int32_t i = 0; i < n; ++i) {
                int32_t at = position(i);
                if (at < 0) continue;
                double sum = 0.0;
                for (int32_t j = 0; j < n; ++j)
                    if (int32_t from = position(j); from >= 0)
                        sum += packed[i >= j ? (size_t)i * (i + 1) / 2 + j : (size_t)j * (j + 1) / 2 + i] * totals[from];
                internal[at] += sum;
            }
        }
    }
}

namespace {

constexpr EmbeddedResultArray keptArrays[] = {embeddedCurrentForce, embeddedForceChange, embeddedCommittedForce,
                                              embeddedHeldForce, embeddedTangentRatio};

template <typename Visit>
void visitMemberStates(Visit visit) {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j) {
            for (EmbeddedResultArray a : keptArrays) visit(r->resultArrays[a][j]);
            double flag = r->boundaryFlags[j];
            visit(flag);
            r->boundaryFlags[j] = (uint8_t)flag;
        }
        for (int32_t i = 0; r->componentForces && i < (r->pieceCount + 1) * embeddedFrameComponents; ++i)
            visit(r->componentForces[i]);
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e)
        if (AnchorRunState* state = getAnchorRunState(e))
            visit(state->force), visit(state->stress), visit(state->committedForce);
}

bool runningHostPointStress(int32_t element, int16_t point, double* stress) {
    double factor;
    return getNonlinearPointStress(element, point, stress, &factor);
}

}  // namespace

bool (*embeddedHostPointStress)(int32_t, int16_t, double*) = runningHostPointStress;

namespace {

// The forces a member carries from stage to stage: a bar's axial force at its points,
// every component of a frame's.
double* stagedForces(EmbeddedBarRecord* r, int32_t* count) {
    int32_t points = r->pieceCount + 1;
    bool frame = !isBar(r) && r->componentForces;
    *count = frame ? points * embeddedFrameComponents : points;
    return frame ? r->componentForces : r->resultArrays[embeddedCurrentForce];
}

}  // namespace

void takeEmbeddedMemberForcesOfStages() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        if (memberComponents(r) == 0) continue;
        int32_t count;
        double* forces = stagedForces(r, &count);
        if (!takeStagedEmbeddedForces(r->barElement, forces, count)) continue;
        bool frame = forces != r->resultArrays[embeddedCurrentForce];
        for (int32_t j = 0; j <= r->pieceCount; ++j) {
            double& axial = r->resultArrays[embeddedCurrentForce][j];
            if (frame) axial = forces[(size_t)j * embeddedFrameComponents];
            r->resultArrays[embeddedCommittedForce][j] = axial;
        }
    }
}

void keepEmbeddedMemberForcesOfStage() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        if (memberComponents(r) == 0) continue;
        int32_t count;
        const double* forces = stagedForces(r, &count);
        keepStagedEmbeddedForces(r->barElement, forces, count);
    }
}

void saveEmbeddedMemberStates(std::vector<double>* copy) {
    copy->clear();
    visitMemberStates([&](double& value) { copy->push_back(value); });
}

void restoreEmbeddedMemberStates(const std::vector<double>& copy) {
    size_t at = 0;
    visitMemberStates([&](double& value) {
        if (at < copy.size()) value = copy[at++];
    });
}

namespace {

// The force a prescribed strain holds the member in, added at its points that carry.
void addHeldForce(const EmbeddedBarRecord* r, double* axial) {
    double held = prescribedAxialForceOf(r->barElement);
    for (int32_t j = 0; held != 0.0 && j <= r->pieceCount; ++j)
        if (isEmbeddedSegmentActive(r, (int16_t)(j - 1)) || isEmbeddedSegmentActive(r, (int16_t)j)) axial[j] += held;
}

}  // namespace

bool storeEmbeddedBarResults() {
    if (embeddedBarCount == 0) return true;
    // Linear runs: the forces of the final displacements; nonlinear ones keep those of
    // their last recovery.
    bool linear = !isMaterialNonlinearStatic() && !isGeometricNonlinear();
    for (int32_t k = 0; k < embeddedBarCount && linear; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        double* axial = r->resultArrays[embeddedCurrentForce];
        computeEmbeddedMemberPointForces(r, 0, axial);
        size_t points = (size_t)r->pieceCount + 1;
        addHeldForce(r, axial);
        if (isBar(r) || !r->componentForces) {
            // A staged run solves each stage's change.
            accumulateStagedEmbeddedForces(r->barElement, axial, (int32_t)points);
            continue;
        }
        std::vector<double> forces(points);
        std::fill(r->componentForces, r->componentForces + points * embeddedFrameComponents, 0.0);
        for (int16_t c = 0; c < memberComponents(r); ++c) {
            computeEmbeddedMemberPointForces(r, c, forces.data());
            if (c == 0) addHeldForce(r, forces.data());
            for (size_t j = 0; j < points; ++j) r->componentForces[j * embeddedFrameComponents + c] = forces[j];
        }
        accumulateStagedEmbeddedForces(r->barElement, r->componentForces, (int32_t)(points * embeddedFrameComponents));
        for (size_t j = 0; j < points; ++j) axial[j] = r->componentForces[j * embeddedFrameComponents];
    }
    int32_t components = anyEmbeddedFrame() ? embeddedFrameComponents : 1;
    return writeResultGroupBlock(resultMemberRecords, components, 1 + embeddedBarCount + totalPoints(), 1,
                                 resultAtElements, true, false, embeddedBlockValue, nullptr);
}

bool readEmbeddedBarResults() {
    if (embeddedBarsStale) buildAllEmbeddedBars();
    if (embeddedBarCount == 0) return false;
    // Every component the step keeps: the axial force, and where frames are embedded
    // their other force components behind it (older files keep the axial force alone).
    int32_t count = 0, n = 1 + embeddedBarCount + totalPoints();
    bool sound = isResultItemStored(resultMemberRecords) &&
                 loadResultComponent(resultMemberRecords, -1, 0, evaluateStoredComponent, &count) && count >= n &&
                 count % n == 0 && (int32_t)getResultValue(0) == embeddedBarCount;
    for (int32_t k = 0; k < embeddedBarCount && sound; ++k) sound = (int32_t)getResultValue(1 + k) == embeddedBars[k]->pieceCount + 1;
    if (!sound) {
        reportMissingResults();
        return false;
    }
    int32_t components = std::min<int32_t>(count / n, embeddedFrameComponents);
    int32_t at = 1 + embeddedBarCount;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j, ++at) {
            r->resultArrays[embeddedCurrentForce][j] = getResultValue(at);
            for (int32_t c = 1; c < embeddedFrameComponents && r->componentForces; ++c)
                r->componentForces[(size_t)j * embeddedFrameComponents + c] = c < components ? getResultValue(c * n + at) : 0.0;
        }
    }
    return true;
}

bool storeAnchorForces() {
    // Nonlinear runs keep the force of the last iteration.
    bool kept = isMaterialNonlinearStatic() || isGeometricNonlinear();
    std::vector<double> forces;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAnchorElement(element)) continue;
        LibraryElement* view = getSolveElementView(e);
        double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
        double force = 0.0;
        if (kept) {
            const AnchorRunState* state = getAnchorRunState(e);
            force = state ? state->force : 0.0;
        } else if (view && view->nodeCount == element->nodeCount && view->dofPerNode <= 3) {
            // Each end moves as its node, or as its host's nodes weighted at the end.
            // A removed anchor's view has no DOFs: no vector element to name.
            int16_t d = view->dofPerNode;
            std::vector<double> nodal((size_t)element->nodeCount * d, 0.0);
            for (int32_t k = 0; k < element->nodeCount; ++k) getNodeVectorInGlobalAxes(element->nodes[k], d, nodal.data() + (size_t)k * d);
            if (reduceAnchorEndDisplacements(view, nodal.data(), first, second)) force = computeAnchorForce(view, first, second);
            // A prescribed strain holds it in a force its stretch alone leaves out.
            force += prescribedAxialForceOf(element);
            // A staged run solves each stage's change.
            force = accumulateStagedAnchorForce(element, force);
        }
        forces.push_back(force);
    }
    freeAnchorForces();
    anchorForceCount = (int32_t)forces.size();
    if (anchorForceCount == 0) return true;
    anchorForces = allocateArray<double>(anchorForceCount);
    std::copy(forces.begin(), forces.end(), anchorForces);
    return writeResultGroupBlock(resultAnchors, 1, 1 + anchorForceCount, 1, resultAtElements, true, false,
                                 anchorBlockValue, nullptr);
}

bool readAnchorForces() {
    int32_t anchors = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) anchors += isAnchorElement(modelTables.elementTable[e]) ? 1 : 0;
    int32_t count = 0;
    if (anchors == 0 || !isResultItemStored(resultAnchors) ||
        !loadResultComponent(resultAnchors, 0, 1, evaluateStoredComponent, &count) || count != 1 + anchors ||
        (int32_t)getResultValue(0) != anchors)
        return false;
    anchorForces = static_cast<double*>(releaseBlock(anchorForces));
    anchorForceCount = anchors;
    anchorForces = allocateArray<double>(anchors);
    for (int32_t k = 0; k < anchors; ++k) anchorForces[k] = getResultValue(1 + k);
    anchorForcesOffset = resultAnchors < resultArea.resultDirectorySize ? resultArea.resultDirectory[resultAnchors] : 0;
    return true;
}

void freeAnchorForces() {
    anchorForces = static_cast<double*>(releaseBlock(anchorForces));
    anchorForceCount = 0;
    anchorForcesOffset = 0;
}
