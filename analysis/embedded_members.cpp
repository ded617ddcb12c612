// Embedded member stiffness, force recovery and result blocks. A bar piece has no
// DOFs of its own: its axial strain is the difference of the host's displacements at
// its two ends along the bar, over its length, and its stiffness (E - E host) A L g g'
// goes into the host's matrix (the host material already fills the bar's volume).
// The result blocks keep their counts with each step's results, so that a model
// reopened later reads its forces back only when they fit its members.
#include "analysis/embedded_members.h"

#include "analysis/bar_anchor_elements.h"
#include "analysis/element_matrices.h"
#include "analysis/library_element.h"
#include "analysis/node_vectors.h"
#include "analysis/point_jacobians.h"
#include "analysis/post_solution.h"
#include "analysis/solve_model_view.h"
#include "attributes/embedded_bars.h"
#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/element_type_codes.h"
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

// Couples embedded bars and frames to the elements they run through and turns solved displacements
// back into member forces. During assembly addEmbeddedMemberStiffness goes through the pieces
// lying in one host and adds their bar or frame matrices to that host's packed matrix. After a
// solution the bar forces are computed point by point from the host displacements, run by run of
// active pieces, and kept in the records' result arrays. The store and read functions move these
// forces, and those of the anchors, through result blocks whose leading counts must agree with the
// model. Piece s lies between points s and s + 1, so a record has one point more than it has
// pieces.
double* anchorForces = nullptr;
// The forces stand in the order in which anchors occur in the element table, with no element
// number beside them; storing and reading both depend on that order.
int32_t anchorForceCount = 0;

namespace {

// The smallest ratio of the member's extra modulus to the host's.
constexpr double smallestModulusRatio = 0.001;
// Shorter pieces count as carrying nothing, which keeps the divisions by L, L squared and L cubed
// in the stiffness routines away from zero.
constexpr double shortestPiece = 1e-15;
// Points closer than this share of the longest span of their run are interpolated.
constexpr double thinningShare = 0.8;
// Half width of the force window against the mean span.
constexpr double windowShare = 0.2;
// Size of the local shape value arrays; hostShapeValues refuses a host with more nodes before it
// writes into them.
constexpr int16_t hostNodeRoom = 20;

bool missingResultsReported = false;

const PropertySet* memberSet(const EmbeddedBarRecord* r) { return getPropertySetInCurrentStage(r->barElement); }

// A record without a property set in the current stage is not a bar either, so a false result does
// not by itself mean a frame.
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
        // Entry 0 of a node's record is its shape value, and entries 1 onward are its derivatives
        // along the natural axes. The inverse Jacobian turns these into model-axis derivatives;
        // components beyond the model's dimension stay 0.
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
    // A view is found by element index, so its link back to the element is compared as well: a
    // view that belongs to another element counts as no host.
    LibraryElement* view = getSolveElementView(host->index);
    return view && view->links == host ? view : nullptr;
}

// Axial displacement of a piece's end from its host's solved displacements.
bool pieceEndDisplacement(const EmbeddedBarRecord* r, int16_t piece, int end, double* u) {
    const LibraryElement* host = hostView(r, piece);
    double N[hostNodeRoom];
    if (!host || !hostShapeValues(host, r->pieceNaturalCoordinates[piece][end], N)) return false;
    int16_t d = dimension();
    // Interpolates the host's nodal displacements at the piece end and projects them on the bar's
    // first axis, so movement across the bar adds nothing.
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
    // Each turn drops one point, so the loop ends; the limit stays tied to the longest span found
    // at the start. Points at 0, 1, 1.5 and 3 give a limit of 0.8 x 1.5 = 1.2. The span of 0.5 is
    // too short and its left neighbour (1) is shorter than its right (1.5), so the point at 1
    // goes. The spans left are 1.5 and 1.5, and the loop stops.
    while (kept.size() > 2) {
        size_t shortest = 1;
        for (size_t k = 2; k < kept.size(); ++k)
            if (pointPosition(r, kept[k]) - pointPosition(r, kept[k - 1]) <
                pointPosition(r, kept[shortest]) - pointPosition(r, kept[shortest - 1]))
                shortest = k;
        if (pointPosition(r, kept[shortest]) - pointPosition(r, kept[shortest - 1]) >= least) break;
        size_t spans = kept.size() - 1;
        size_t remove;
        // A short first span loses its right point and a short last span its left one, which keeps
        // the ends of the run. Elsewhere the span is merged with its shorter neighbour, so the
        // spans come out more even.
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

// Writes the forces of points first to last only, and needs u for the record's points and a member
// property set. The force of a kept span is EA times the strain over a window around its middle.
void runPointForces(const EmbeddedBarRecord* r, int32_t first, int32_t last, const std::vector<double>& u,
                    double* forces) {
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
        // The host property set at the middle of the span governs the window. The window begins as
        // the span itself and grows at an end that is closer to the middle than h, as long as the
        // next piece has the same host property set; strains on two sides of a change of host
        // material are thus not mixed.
        const PropertySet* host = hostSetOf(r, (a + b) / 2);
        double middle = 0.5 * (pointPosition(r, a) + pointPosition(r, b));
        int32_t left = a, right = b;
        while (left > 0 && middle - pointPosition(r, left) < h && hostSetOf(r, left - 1) == host) --left;
        while (right < last && pointPosition(r, right) - middle < h && hostSetOf(r, right) == host) ++right;
        double window = pointPosition(r, right) - pointPosition(r, left);
        if (window <= 0.0) continue;
        // With EA = 200, a window of 2 and end displacements that differ by 0.01, F is 200 / 2 x
        // 0.01 = 1; a lengthening bar gives a positive force.
        double F = EA / window * (u[right] - u[left]);
        sum[a] += F, sum[b] += F;
        ++count[a], ++count[b];
    }
    // A point between two spans takes their mean, so 10 and 14 give 12, while an end of the run
    // takes the force of its one span. A point whose spans were both skipped gets 0 instead of a
    // division by zero.
    for (int32_t j : kept) forces[j] = count[j] ? sum[j] / count[j] : 0.0;
    for (size_t k = 0; k < spans; ++k) {
        int32_t a = kept[k], b = kept[k + 1];
        for (int32_t j = a + 1; j < b; ++j) {
            // Thinned-out points are filled in by position. Between a force of 10 at 0 and 14 at
            // 2, the point at 0.5 has t = 0.25 and gets 0.75 x 10 + 0.25 x 14 = 11.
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

// Block values: the record count, each record's point count, then the forces.
double embeddedBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = false;
    // Two records of 2 and 1 pieces give eight values: the count 2 at index 0, the point counts 3
    // and 2 at 1 and 2, the first record's forces at 3 to 5 and the second's at 6 and 7.
    // readEmbeddedBarResults relies on this same layout.
    if (index == 0) return embeddedBarCount;
    int32_t at = index - 1;
    if (at < embeddedBarCount) return embeddedBars[at]->pieceCount + 1;
    at -= embeddedBarCount;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        int32_t points = embeddedBars[k]->pieceCount + 1;
        if (at < points) {
            *widens = true;
            return embeddedBars[k]->resultArrays[embeddedCurrentForce][at];
        }
        at -= points;
    }
    return 0.0;
}

double anchorBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = index > 0;
    // One leading count, then the forces, so force k stands at index k + 1; readAnchorForces takes
    // them from there.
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

// The two results have different bases: a bar's ratio is multiplied by the host modulus, a frame's
// by the member modulus. For a member of 200 in a host of 20, the bar ratio is 9 and the frame
// ratio 0.9, and both lead to 180.
double embeddedModulusRatio(double memberModulus, double hostModulus, bool frame) {
    // A frame softer than its host takes stiffness away: it stands in for host material.
    if (frame) return memberModulus != 0.0 ? (memberModulus - hostModulus) / memberModulus : 0.0;
    double ratio = hostModulus != 0.0 ? (memberModulus - hostModulus) / hostModulus : smallestModulusRatio;
    // A bar softer than its host is held at the small positive ratio: 10 in a host of 20 would
    // give -0.5 and gets 0.001, so a bar does not take stiffness from a host of positive modulus.
    return std::max(ratio, smallestModulusRatio);
}

void resetEmbeddedMemberStates() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j) {
            // Setting the flags makes the pieces eligible to carry load again;
            // isEmbeddedSegmentActive reads flag s for the piece that starts at point s.
            r->boundaryFlags[j] = 1;
            r->resultArrays[embeddedCurrentForce][j] = r->resultArrays[embeddedForceChange][j] =
                r->resultArrays[embeddedCommittedForce][j] = 0.0;
            r->resultArrays[embeddedTangentRatio][j] = 1.0;
        }
    }
}

// Copies the current forces alone; the accumulated change and the tangent ratio are left as they
// are.
void commitEmbeddedMemberForces() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        for (int32_t j = 0; j <= r->pieceCount; ++j)
            r->resultArrays[embeddedCommittedForce][j] = r->resultArrays[embeddedCurrentForce][j];
    }
}

// The range test has to come first, since s indexes hosts and boundaryFlags. An active piece needs
// a host, property sets for both member and host in the current stage, and its flag set.
bool isEmbeddedSegmentActive(const EmbeddedBarRecord* r, int16_t s) {
    return s >= 0 && s < r->pieceCount && r->hosts[s] && memberSet(r) && getPropertySetInCurrentStage(r->hosts[s]) &&
           r->boundaryFlags[s];
}

// Fills packed with the lower triangle, row by row, and g with the factors that turn host
// displacements into axial strain. The caller provides room for n(n + 1) / 2 and n values, n being
// the host's nodes times d. When the result is false, the contents of the outputs must not be
// used.
bool computeEmbeddedBarSegmentStiffness(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host,
                                        int16_t d, double* packed, double* g, double* length) {
    double L = isBar(r) ? carryingPieceLength(r, s, host) : 0.0;
    if (L == 0.0) return false;
    const PropertySet* member = memberSet(r);
    // The ratio is taken relative to the host modulus, so multiplying by it again gives member
    // minus host, or the small floor value.
    double E = embeddedModulusRatio(member->parameters.modulusX[0], host->propertySet->parameters.modulusX[0], false) *
               host->propertySet->parameters.modulusX[0];
    double N0[hostNodeRoom], N1[hostNodeRoom];
    if (!hostShapeValues(host, r->pieceNaturalCoordinates[s][0], N0) ||
        !hostShapeValues(host, r->pieceNaturalCoordinates[s][1], N1))
        return false;
    int32_t n = host->nodeCount * d;
    int16_t dim = std::min<int16_t>(dimension(), d);
    for (int32_t i = 0; i < n; ++i) g[i] = 0.0;
    for (int16_t a = 0; a < host->nodeCount; ++a) {
        // The strain is (end 1 - end 0) / L, so a node's factor is the difference of its two shape
        // values over L, spread over the axes by the bar's direction. DOFs beyond the model's
        // dimension keep the zero set above.
        double c = (N1[a] - N0[a]) / L;
        for (int16_t i = 0; i < dim; ++i) g[a * d + i] = c * r->frameAxes[0][i];
    }
    // The strain is constant along the piece, so integrating over the length just multiplies by L.
    // In the packed triangle, row 2 and column 1 fall at 2 x 3 / 2 + 1 = 4.
    double EAL = E * member->parameters.sectionArea[0] * L;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j <= i; ++j) packed[i * (i + 1) / 2 + j] = g[i] * g[j] * EAL;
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
    // The in-plane part of the axis is scaled to unit length: (3, 4) has h = 5 and gives the rows
    // (0.6, 0.8) and (-0.8, 0.6). The test on h avoids a division by zero.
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
        // The rotation is half of dv/dx - du/dy. A small rigid turn by q has u = -q y and v = q x,
        // so the row yields 0.5 (q + q) = q, the turn itself.
        t[2][0] = -0.5 * g[1], t[2][1] = 0.5 * g[0];
        return;
    }
    t[3][1] = -0.5 * g[2], t[3][2] = 0.5 * g[1];
    t[4][0] = 0.5 * g[2], t[4][2] = -0.5 * g[0];
    t[5][0] = -0.5 * g[1], t[5][1] = 0.5 * g[0];
}

}  // namespace

// Forms T'KT, where K is the member's own beam matrix and T expresses its end displacements and
// rotations by the host's DOFs. The frame therefore bends with the host without adding unknowns.
// It returns false for members of other types, so the caller may pass it whatever is not a bar.
bool computeEmbeddedFrameSegmentStiffness(const EmbeddedBarRecord* r, int16_t s, const LibraryElement* host,
                                          int16_t d, double* packed) {
    const PropertySet* member = memberSet(r);
    if (!member || member->elementType != elementEmbeddedFrame) return false;
    double L = carryingPieceLength(r, s, host);
    int16_t dim = std::min<int16_t>(dimension(), d);
    if (L == 0.0 || dim < 2) return false;
    // DOFs per member end: two translations and a rotation in the plane, three of both in space. K
    // is thus used up to row 6 or row 12.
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
            // The derivatives are turned into member axes first, because frameEndRows builds its
            // rotations there.
            for (int16_t k = 0; k < dim; ++k)
                for (int16_t j = 0; j < dim; ++j) g[k] += R[k][j] * dN[a][j];
            frameEndRows(dim, N[a], g, t);
            for (int16_t row = 0; row < f; ++row)
                for (int16_t j = 0; j < dim; ++j) {
                    double v = 0.0;
                    for (int16_t k = 0; k < dim; ++k) v += t[row][k] * R[k][j];
                    // T is stored by rows. For a four-node host with d = 2, n is 8; in the plane,
                    // end 1, row 2, node 3, component 1 lands at (3 + 2) x 8 + 3 x 2 + 1 = 47, the
                    // last of its 48 entries.
                    T[(size_t)(e * f + row) * n + a * d + j] = v;
                }
        }
    }
    int16_t rows = 2 * f;
    // Forming KT first means that the triangle below needs a single sum over the member rows for
    // each entry; zero entries of K are skipped.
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

// Adds into packedElementMatrix, which must already hold this host's matrix in the same packed
// order with d DOFs per node; called earlier, the additions would be lost when that matrix is set.
void addEmbeddedMemberStiffness(const LibraryElement* host) {
    if (embeddedBarCount == 0 || !host->links) return;
    int16_t d = host->dofPerNodeExtra;
    int32_t n = host->nodeCount * d;
    std::vector<double> packed((size_t)n * (n + 1) / 2), g(n);
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        for (int16_t s = 0; s < r->pieceCount; ++s) {
            double L;
            // Pieces are matched to the host by the element record itself, and several pieces in
            // one host add up. A piece whose routine returns false is left out whole, even if
            // packed was partly written.
            if (r->hosts[s] != host->links ||
                !(isBar(r) ? computeEmbeddedBarSegmentStiffness(r, s, host, d, packed.data(), g.data(), &L)
                           : computeEmbeddedFrameSegmentStiffness(r, s, host, d, packed.data())))
                continue;
            for (size_t e = 0; e < packed.size(); ++e) packedElementMatrix[e] += packed[e];
        }
    }
}

// The slender-beam matrix, without shear deformation, in member axes: end 1's DOFs and then end
// 2's, translations before rotations. K is cleared first, so a null member or a length of zero or
// less yields an all-zero matrix.
void computeEmbeddedFrameLocalStiffness(const PropertySet* member, double ratio, double L, int16_t dim,
                                        double K[12][12]) {
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) K[i][j] = 0.0;
    if (!member || L <= 0.0) return;
    const PropertyParameters& p = member->parameters;
    double E = ratio * p.modulusX[0], A = p.sectionArea[0];
    auto put = [&](int i, int j, double v) { K[i][j] = K[j][i] = v; };
    // Fills one bending plane and its mirrored entries. With E = I = 1 and L = 2, the translation
    // terms are 12 / 8 = 1.5, the coupling terms 6 / 4 = 1.5 and the rotation terms 4 / 2 = 2 and
    // 2 / 2 = 1.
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
    // G comes from the already reduced E, so torsion is scaled by the same ratio as stretching and
    // bending.
    double G = 0.5 * E / (p.poissonXY[0] + 1.0), GJ = G * p.torsionalConstant[0];
    put(3, 3, GJ / L), put(9, 9, GJ / L), put(3, 9, -GJ / L);
    bending(1, 5, 7, 11, p.inertiaZ[0], 1.0);
    // A positive rotation about the second axis moves the far end against the third axis, so this
    // plane's coupling terms change sign.
    bending(2, 4, 8, 10, p.inertiaY[0], -1.0);
}

// Needs room for pieceCount + 1 forces and clears them before the checks, so frames, and
// components other than 0, get zeros along with the false result.
bool computeEmbeddedMemberPointForces(const EmbeddedBarRecord* r, int16_t c, double* forces) {
    int32_t n = r->pieceCount;
    for (int32_t j = 0; j <= n; ++j) forces[j] = 0.0;
    if (c != 0 || !isBar(r)) return false;
    // Displacement of every point: the mean over its adjacent pieces that have a host.
    std::vector<double> u(n + 1, 0.0);
    for (int32_t j = 0; j <= n; ++j) {
        double sum = 0.0, value;
        int found = 0;
        // Point j is end 1 of piece j - 1 and end 0 of piece j. Neighbouring hosts may give
        // different values there, say 3 and 5, and the point then takes 4; a side without a usable
        // host is left out of the mean.
        if (j > 0 && pieceEndDisplacement(r, (int16_t)(j - 1), 1, &value)) sum += value, ++found;
        if (j < n && pieceEndDisplacement(r, (int16_t)j, 0, &value)) sum += value, ++found;
        u[j] = found ? sum / found : 0.0;
    }
    // Runs of consecutive active pieces.
    int32_t s = 0;
    // Inactive pieces split the bar, and forces are not carried across them. With pieces active,
    // active, inactive, active, the runs cover points 0 to 2 and 3 to 4.
    while (s < n) {
        if (!isEmbeddedSegmentActive(r, (int16_t)s)) {
            ++s;
            continue;
        }
        int32_t end = s;
        while (end + 1 < n && isEmbeddedSegmentActive(r, (int16_t)(end + 1))) ++end;
        runPointForces(r, s, end + 1, u, forces);
        s = end + 1;
    }
    return true;
}

void recoverEmbeddedMemberForces() {
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        EmbeddedBarRecord* r = embeddedBars[k];
        if (!memberSet(r)) continue;
        std::vector<double> forces(r->pieceCount + 1);
        computeEmbeddedMemberPointForces(r, 0, forces.data());
        for (int32_t j = 0; j <= r->pieceCount; ++j) {
            // The force is computed anew from the displacements, while the change gathers over
            // calls: starting from 0, forces of 5 and then 8 add 5 and 3. The difference must be
            // taken before the current force is overwritten.
            double change = forces[j] - r->resultArrays[embeddedCurrentForce][j];
            r->resultArrays[embeddedForceChange][j] += change;
            r->resultArrays[embeddedCurrentForce][j] = forces[j];
        }
    }
}

// The forces are computed straight into the records' current-force arrays, which
// embeddedBlockValue then reads. The length passed must match its layout; a model without embedded
// members writes nothing and succeeds.
bool storeEmbeddedBarResults() {
    if (embeddedBarCount == 0) return true;
    // Linear runs: the forces of the final displacements.
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        computeEmbeddedMemberPointForces(embeddedBars[k], 0, embeddedBars[k]->resultArrays[embeddedCurrentForce]);
    return writeResultGroupBlock(resultMemberRecords, 1, 1 + embeddedBarCount + totalPoints(), 1, resultAtElements,
                                 true, false, embeddedBlockValue, nullptr);
}

bool readEmbeddedBarResults() {
    // Stale records are rebuilt first, because the stored counts are compared with their piece
    // counts.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    if (embeddedBarCount == 0) return false;
    int32_t count = 0;
    bool sound = isResultItemStored(resultMemberRecords) &&
                 loadResultComponent(resultMemberRecords, 0, 1, evaluateStoredComponent, &count) &&
                 count == 1 + embeddedBarCount + totalPoints() && (int32_t)getResultValue(0) == embeddedBarCount;
    // The total alone is not enough: records of 3 and 2 points and records of 2 and 3 both sum to
    // 5, yet their forces belong to different points. The length test above keeps these reads
    // inside the block.
    for (int32_t k = 0; k < embeddedBarCount && sound; ++k) sound = (int32_t)getResultValue(1 + k) == embeddedBars[k]->pieceCount + 1;
    if (!sound) {
        reportMissingResults();
        return false;
    }
    int32_t at = 1 + embeddedBarCount;
    for (int32_t k = 0; k < embeddedBarCount; ++k)
        for (int32_t j = 0; j <= embeddedBars[k]->pieceCount; ++j)
            embeddedBars[k]->resultArrays[embeddedCurrentForce][j] = getResultValue(at++);
    return true;
}

// Replaces the stored anchor forces with those of the current displacements and writes them out.
// With no anchors the old array is still released and the count set to 0, but no block is written.
bool storeAnchorForces() {
    std::vector<double> forces;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAnchorElement(element)) continue;
        LibraryElement* view = getSolveElementView(e);
        double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
        // An anchor without a two-node solve view keeps the force 0 and still takes its place, so
        // later anchors do not shift in the list.
        double force = 0.0;
        if (view && view->nodeCount == 2) {
            getNodeVectorInGlobalAxes(element->nodes[0], view->dofPerNode, first);
            getNodeVectorInGlobalAxes(element->nodes[1], view->dofPerNode, second);
            force = computeAnchorForce(view, first, second);
        }
        forces.push_back(force);
    }
    anchorForces = static_cast<double*>(releaseBlock(anchorForces));
    anchorForceCount = (int32_t)forces.size();
    if (anchorForceCount == 0) return true;
    anchorForces = allocateArray<double>(anchorForceCount);
    std::copy(forces.begin(), forces.end(), anchorForces);
    return writeResultGroupBlock(resultAnchors, 1, 1 + anchorForceCount, 1, resultAtElements, true, false,
                                 anchorBlockValue, nullptr);
}

// The count of anchors in the model must match both the block's length and its leading count. The
// checks come before the release, so a false result leaves the forces in memory as they were.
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
    return true;
}
