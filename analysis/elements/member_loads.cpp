// Fixed-end forces and equivalent nodal loads of member loads. Frames (beam members)
// get fixed-end forces; trusses are lumped members and get nodal loads only.
// Temperature changes and gradients, prescribed axial strains and body forces become end
// forces that hold the member; axisymmetric shells take full-length loads by integration
// over their ring and partial loads as beams.
// LEAST: temporarily subdivided members are still to come.
#include "analysis/elements/member_loads.h"

#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/element_mass.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/area_volume_loads.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_set_records.h"
#include "geometry/curve_chains.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <initializer_list>

// Growable list of the loads put on numbered line elements. Entries from 0 up to
// memberLoadPieceCount are in use; the block behind them may be larger. recordPiece assigns the
// pointer anew when the list grows, so a pointer to an entry must not be kept across a call that
// can record.
MemberLoadPiece* memberLoadPieces = nullptr;
int32_t memberLoadPieceCount = 0;
// Stamped on each piece as it is recorded, so it must be set before the loads of a case are added;
// -1 stands until then.
int16_t memberLoadCase = -1;

namespace {

// Allocated entries, as against used ones. It stays as it is when the pieces are cleared, so the
// next case fills the same block.
int32_t memberLoadPieceCapacity = 0;
constexpr int32_t memberLoadPieceStep = 64;

// The piece comes by value, so a caller may pass an entry of the list itself even when the list is
// reallocated here. Its own load case is overwritten with the current one.
void recordPiece(MemberLoadPiece piece) {
    piece.loadCase = memberLoadCase;
    if (memberLoadPieceCount == memberLoadPieceCapacity) {
        memberLoadPieceCapacity += memberLoadPieceStep;
        memberLoadPieces = reallocateArray<MemberLoadPiece>(memberLoadPieces, memberLoadPieceCapacity);
    }
    memberLoadPieces[memberLoadPieceCount++] = piece;
}

// Three-point Gauss rule on [0, 1]: exact for the quadratic loads times the cubic
// influence functions.
constexpr double gaussPoints[3] = {0.1127016653792583, 0.5, 0.8872983346207417};
// The weights add up to 1, so a sum over the points has to be multiplied by the length of the
// loaded part.
constexpr double gaussWeights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

// The type is that of the current stage and can differ between stages. A member without a property
// set gets -1 instead of a null access.
int16_t typeOf(const Element* member) {
    const PropertySet* set = getPropertySetInCurrentStage(member);
    return set ? set->elementType : (int16_t)-1;
}

bool isBeamMember(const Element* member) { return isFrameType(typeOf(member)); }
bool isShellMember(const Element* member) { return typeOf(member) == elementAxisymmetricShell; }
// Partial loads bend an axisymmetric shell member as a beam.
bool isPartialBeamMember(const Element* member) { return isBeamMember(member) || isShellMember(member); }

// Two-point Gauss rule on [-1, 1]: exact for the linear intensity times the radius and
// the linear share of a ring.
constexpr double ringPoint = 0.5773502691896257;

// The full-length load of an axisymmetric shell member, intensity q(xi) on the ring of
// radius r(xi) (per unit area of the shell), shared by its end nodes.
template <typename Intensity>
void addShellRingLoad(const LoadSet* set, Element* member, Intensity q, const double d[3]) {
    Node *a = member->nodes[0], *b = member->nodes[member->nodeCount - 1];
    double L = 0.0;
    for (int i = 0; i < 3; ++i) L += (b->coordinates[i] - a->coordinates[i]) * (b->coordinates[i] - a->coordinates[i]);
    L = std::sqrt(L);
    double shares[2] = {0.0, 0.0};
    for (double xi : {-ringPoint, ringPoint}) {
        double r = ((1 - xi) * a->coordinates[0] + (1 + xi) * b->coordinates[0]) / 2;
        // A strip has the area 2 pi r times L / 2 dxi, hence pi L r. With r = 2, L = 3 and q = 1
        // each point carries 6 pi, together the 12 pi of the cylinder. A centrifugal load grows
        // with the radius, and its intensity comes without it, so r enters a second time.
        double G = piValue * L * r * (set->loadKind == loadCentrifugal ? r : 1.0);
        double load = q(xi) * G;
        shares[0] += (1 - xi) / 2 * load;
        shares[1] += (1 + xi) / 2 * load;
    }
    addLoadToNode(set, a, shares[0], d);
    addLoadToNode(set, b, shares[1], d);
}

// Values in use at one end: two forces and a moment for a plane frame, three forces and three
// moments for other frames, three values for the remaining types.
int16_t endDofCount(const Element* member) {
    return typeOf(member) == elementFrame2d ? 3 : (int16_t)(isFrameType(typeOf(member)) ? 6 : 3);
}

// Adds the fixed-end forces of one quadratic intensity (unit direction d) to a beam member.
void addBeamPiece(Element* member, double x0, double x1, double q0, double qm, double q1, const double d[3]) {
    double T[3][3], L;
    if (!computeLineElementGeometry(member, T, &L)) return;
    FixedEndCoefficients c[2];
    computeFixedEndCoefficients(L, x0, x1, q0, qm, q1, &c[0], &c[1]);
    // Must start at zero, since accumulateLocalFixedEndForces adds to it.
    double R[2][6] = {};
    int16_t type = typeOf(member);
    for (int end = 0; end < 2; ++end) {
        double M[6][3];
        buildFixedEndReactionMatrix(type, end, c[end], false, M);
        accumulateLocalFixedEndForces(M, T, 1.0, d, R[end], endDofCount(member));
    }
    applyMemberFixedEndForces(member, T, R[0], R[1]);
    if (!isNumberedLineElement(member)) return;
    MemberLoadPiece piece{member->lineElementNumber, memberLoadDistributed, x0, x1, {}, memberLoadCase};
    const double values[3] = {q0, qm, q1};
    // q[c][k] is the load along local axis c at point k of the piece, already factored. It is
    // taken from the load itself, not from R, which the end releases may have changed by now.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            piece.q[c][k] = currentLoadFactor * values[k] * (T[c][0] * d[0] + T[c][1] * d[1] + T[c][2] * d[2]);
    recordPiece(piece);
}

void addToNode(const LoadSet* set, Node* node, double value, const double d[3]) { addLoadToNode(set, node, value, d); }

}  // namespace

// Integrates the load against the linear (axial) and cubic (shear, moment) influence functions of
// a member clamped at both ends. All results are magnitudes for a positive load;
// buildFixedEndReactionMatrix gives them their signs. A uniform load of 1 over a full length of 12
// gives axial 6, shear 6 and moment 12 at both ends. A length or a loaded part that is not
// positive leaves zeros. The part is not clipped to the member, so x0 and x1 must lie within 0 and
// L.
void computeFixedEndCoefficients(double L, double x0, double x1, double q0, double qm, double q1,
                                 FixedEndCoefficients* start, FixedEndCoefficients* end) {
    *start = *end = FixedEndCoefficients{0.0, 0.0, 0.0};
    double W = x1 - x0;
    if (L <= 0.0 || W <= 0.0) return;
    for (int k = 0; k < 3; ++k) {
        // t runs over the loaded part and xi over the whole member: the load is a function of t,
        // the influence functions are functions of xi. So qm belongs to the middle of the loaded
        // part, not of the member.
        double t = gaussPoints[k], x = x0 + t * W, xi = x / L;
        // The quadratic through (0, q0), (0.5, qm), (1, q1) in t.
        double q = q0 * 2 * (t - 0.5) * (t - 1) + qm * 4 * t * (1 - t) + q1 * 2 * t * (t - 0.5);
        double w = gaussWeights[k] * W * q;
        start->axial += w * (1 - xi);
        start->shear += w * (1 - 3 * xi * xi + 2 * xi * xi * xi);
        start->moment += w * x * (1 - xi) * (1 - xi);
        end->axial += w * xi;
        end->shear += w * (3 * xi * xi - 2 * xi * xi * xi);
        end->moment += w * (L - x) * xi * xi;
    }
}

// Rows are the end forces in local axes, columns the local load components. Forces oppose the load
// at both ends, while moments change sign from end to end. A load of 1 along local y on a plane
// frame of length 12 gives shear -6 and moment -12 at the start, -6 and 12 at the end.
void buildFixedEndReactionMatrix(int16_t type, int end, const FixedEndCoefficients& c, bool uniformMoment,
                                 double M[6][3]) {
    for (int i = 0; i < 6; ++i) M[i][0] = M[i][1] = M[i][2] = 0.0;
    double sign = end == 0 ? -1.0 : 1.0;
    // A distributed moment is taken up as torsion only: its part along the axis is shared linearly
    // like an axial load. The flag changes nothing for the plane types.
    if (uniformMoment && type != elementFrame2d && type != elementAxisymmetricShell) {
        M[3][0] = -c.axial;
        return;
    }
    M[0][0] = -c.axial;
    M[1][1] = -c.shear;
    if (type == elementFrame2d || type == elementAxisymmetricShell) {
        M[2][1] = sign * c.moment;
        return;
    }
    M[2][2] = -c.shear;
    // A positive rotation about local y turns z towards x, so this moment has the opposite sign to
    // the one about z.
    M[4][2] = -sign * c.moment;
    M[5][1] = sign * c.moment;
}

// Turns the global direction d, scaled by w, into local components through the rows of T and adds
// the resulting end forces to R. R is not cleared, so several loads can be summed into it.
void accumulateLocalFixedEndForces(const double M[6][3], const double T[3][3], double w, const double d[3],
                                   double R[6], int16_t dofCount) {
    double l[3];
    for (int i = 0; i < 3; ++i) l[i] = w * (T[i][0] * d[0] + T[i][1] * d[1] + T[i][2] * d[2]);
    for (int k = 0; k < dofCount && k < 6; ++k) R[k] += M[k][0] * l[0] + M[k][1] * l[1] + M[k][2] * l[2];
}

// Turns the forces of a clamped member into those of a member with hinged ends, in place. A
// released moment goes to zero, half of it is carried over to a clamped far end, and the shears
// change to restore equilibrium. Any nonzero flag releases all moments of its end.
void adjustFixedEndForcesForReleases(int16_t type, uint8_t releaseStart, uint8_t releaseEnd, double L,
                                     double R1[6], double R2[6]) {
    if (!releaseStart && !releaseEnd) return;
    // One bending plane: shears V, moments M; g = -1 turns the shear corrections of the x-z plane.
    auto plane = [&](int v, int m, double g) {
        double &V1 = R1[v], &V2 = R2[v], &M1 = R1[m], &M2 = R2[m];
        if (releaseStart && releaseEnd) {
            V1 -= g * (M1 + M2) / L, V2 += g * (M1 + M2) / L, M1 = M2 = 0.0;
        } else if (releaseStart) {
            // The shears and the far moment need the old M1, so it is cleared last. For a uniform
            // load of 1 on a length of 12, V = -6, -6 and M = -12, 12 become V = -4.5, -7.5 and M
            // = 0, 18.
            V1 -= g * 1.5 * M1 / L, V2 += g * 1.5 * M1 / L, M2 -= 0.5 * M1, M1 = 0.0;
        } else {
            V1 -= g * 1.5 * M2 / L, V2 += g * 1.5 * M2 / L, M1 -= 0.5 * M2, M2 = 0.0;
        }
    };
    if (type == elementFrame2d || type == elementAxisymmetricShell) {
        plane(1, 2, 1.0);
        return;
    }
    if (type != elementFrame3d) return;
    plane(1, 5, 1.0);
    plane(2, 4, -1.0);
    if (releaseStart) R1[3] = 0.0;
    if (releaseEnd) R2[3] = 0.0;
}

// Common last step for loads with fixed-end forces. It corrects R1 and R2 for the releases in
// place, adds them in local axes to the member's results, and puts the opposite forces in global
// axes on the nodes. The current load factor is applied here, so R1 and R2 must come unfactored.
// Members that are not numbered line elements get nothing.
void applyMemberFixedEndForces(Element* member, const double T[3][3], double R1[6], double R2[6]) {
    if (!isNumberedLineElement(member)) return;
    double L = 0.0;
    for (int i = 0; i < 3; ++i) {
        double d = member->nodes[1]->coordinates[i] - member->nodes[0]->coordinates[i];
        L += d * d;
    }
    uint8_t releaseStart, releaseEnd;
    getMemberEndReleases(member, &releaseStart, &releaseEnd);
    adjustFixedEndForcesForReleases(typeOf(member), releaseStart, releaseEnd, std::sqrt(L), R1, R2);
    int16_t dofCount = endDofCount(member);
    double f = currentLoadFactor;
    // Without allocated results only the nodal loads are formed.
    double* fixed = lineElementResults.fixedEndForces ? fixedEndForcesOf(member->lineElementNumber) : nullptr;
    double* R[2] = {R1, R2};
    // The nodal loads go to the run's DOFs a node, which may be other than the type's.
    int8_t map[6];
    const int16_t run = memberRunDofs(member, typeOf(member), map);
    for (int e = 0; e < 2; ++e) {
        Node* node = member->nodes[e];
        double global[6] = {};
        for (int j = 0; j < dofCount; ++j) {
            // Forces (0 to 2) and moments (3 to 5) are turned as separate vectors by the transpose
            // of T. With three values the last one is a moment, which passes unchanged only if the
            // third local axis is the global z axis.
            int block = j / 3 * 3;
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += T[k][j - block] * R[e][block + k];
            global[j] = sum;
            if (fixed) fixed[e * 6 + j] += f * R[e][j];
        }
        // Slot d of the node takes the member's DOF map[d]; slots that the member has no value for
        // are left alone. The minus sign makes the reaction of the held end a load on the node.
        for (int16_t d = 0; d < run; ++d)
            if (map[d] >= 0 && map[d] < dofCount) node->loadSlots[d] -= f * global[map[d]];
        node->queryFlag = 1;
    }
}

// Returns false, leaving d untouched, for an unknown direction code or a member with fewer than
// two nodes. True means that the direction was asked for, not that d has unit length: it is
// cleared first, so it stays zero if nothing is filled in.
bool computeMemberLoadDirection(const LoadSet* set, const Element* member, const Curve* curve, double d[3]) {
    int16_t code = set->direction;
    if (code < loadDirectionX || code > loadTangentToCurve || member->nodeCount < 2) return false;
    d[0] = d[1] = d[2] = 0.0;
    computeLineElementAxis(curve, member->nodes[0], member->nodes[1], member->nodes[0], code, d);
    return true;
}

// Loads the full length with w1 at the first node and w2 at the last. Frames get fixed-end forces,
// shells a ring integral, other members nodal loads. The direction is handed back in d.
void addLinearMemberLoad(const LoadSet* set, Element* member, double w1, double w2, const Curve* curve, double d[3]) {
    if (!computeMemberLoadDirection(set, member, curve, d)) return;
    if (isBeamMember(member)) {
        double T[3][3], L;
        // The mean as middle value makes the quadratic a straight line.
        if (computeLineElementGeometry(member, T, &L)) addBeamPiece(member, 0.0, L, w1, 0.5 * (w1 + w2), w2, d);
        return;
    }
    if (isShellMember(member)) {
        addShellRingLoad(set, member, [&](double xi) { return ((1 - xi) * w1 + (1 + xi) * w2) / 2; }, d);
        return;
    }
    double L = computeElementPolylineLength(member);
    // Each node takes the load of its half of the member.
    addToNode(set, member->nodes[0], (0.75 * w1 + 0.25 * w2) * L / 2, d);
    addToNode(set, member->nodes[member->nodeCount - 1], (0.25 * w1 + 0.75 * w2) * L / 2, d);
}

// a and b are distances from the first node in length units, not ratios. An empty or reversed
// range adds nothing and leaves d unset.
void addPartialUniformMemberLoad(const LoadSet* set, Element* member, double w, double a, double b,
                                 const Curve* curve, double d[3]) {
    if (b <= a || !computeMemberLoadDirection(set, member, curve, d)) return;
    if (isPartialBeamMember(member)) {
        addBeamPiece(member, a, b, w, w, w, d);
        return;
    }
    double L = computeElementPolylineLength(member);
    if (L <= 0.0) return;
    // r is the middle of the load as a share of the length, so the nodes share it by lever arm.
    // With L = 10, a = 2, b = 4 and w = 5 the load of 10 has r = 0.3 and splits into 7 and 3.
    double r = (a / L + b / L) / 2, W = b - a;
    addToNode(set, member->nodes[0], (1 - r) * W * w, d);
    addToNode(set, member->nodes[member->nodeCount - 1], r * W * w, d);
}

void addPartialLinearMemberLoad(const LoadSet* set, Element* member, double w1, double w2, double a, double b,
                                const Curve* curve, double d[3]) {
    if (b <= a || !computeMemberLoadDirection(set, member, curve, d)) return;
    if (isPartialBeamMember(member)) {
        addBeamPiece(member, a, b, w1, 0.5 * (w1 + w2), w2, d);
        return;
    }
    double L = computeElementPolylineLength(member);
    if (L <= 0.0) return;
    double W = b - a, total = (w1 + w2) * W / 2;
    // The trapezoid is split into two triangles with their centroids at W / 3 and 2 W / 3, and
    // moments are taken about the first node. With L = 10, a = 2, W = 6, w1 = 1 and w2 = 3 the
    // total is 12, the second node gets 6.6 and the first 5.4.
    double second = W * (w1 * (a + W / 3) + w2 * (a + 2 * W / 3)) / (2 * L);
    addToNode(set, member->nodes[0], total - second, d);
    addToNode(set, member->nodes[member->nodeCount - 1], second, d);
}

// The load's three values stand at 0, 0.5 and 1 of a parabola that can span more than this member.
// r1 and r2 are the positions of the member's ends on it, and p scales the intensity.
void addParabolicMemberLoad(const LoadSet* set, Element* member, double r1, double r2, const Curve* curve,
                            double d[3], double p) {
    if (!computeMemberLoadDirection(set, member, curve, d)) return;
    auto P = [&](double r) {
        return set->values[0] * 2 * (r - 0.5) * (r - 1) + set->values[1] * 4 * r * (1 - r) +
               set->values[2] * 2 * r * (r - 0.5);
    };
    double rm = (r1 + r2) / 2;
    if (isBeamMember(member)) {
        double T[3][3], L;
        // A part of a parabola is again a parabola, so three samples give it exactly. With values
        // 0, 1, 0 and a member from r1 = 0 to r2 = 0.5 they are 0, 0.75 and 1.
        if (computeLineElementGeometry(member, T, &L)) addBeamPiece(member, 0.0, L, P(r1) * p, P(rm) * p, P(r2) * p, d);
        return;
    }
    if (isShellMember(member)) {
        // h is how far the middle rises above the chord between the end values; for samples 0,
        // 0.75 and 1 it is 0.25. The factor 1 - xi * xi adds it in the middle and nothing at the
        // ends.
        double p1 = P(r1) * p, p2 = P(r2) * p, h = P(rm) * p - (p1 + p2) / 2;
        addShellRingLoad(set, member,
                         [&](double xi) { return p1 * (1 - xi) / 2 + p2 * (1 + xi) / 2 + h * (1 - xi * xi); }, d);
        return;
    }
    double L = computeElementPolylineLength(member);
    // Simpson's rule over the half next to each node, exact for a parabola. Both halves use the
    // value at rm.
    addToNode(set, member->nodes[0], (P(r1) + 4 * P((r1 + rm) / 2) + P(rm)) / 6 * (L / 2) * p, d);
    addToNode(set, member->nodes[member->nodeCount - 1], (P(rm) + 4 * P((rm + r2) / 2) + P(r2)) / 6 * (L / 2) * p, d);
}

// Fixed-end forces of a single force or moment of size P at ratio times the length from the first
// node. The load kind decides between force and moment. P comes without the load factor.
void computePointLoadFixedEndForces(const LoadSet* set, Element* member, double P, double ratio,
                                    const double direction[3]) {
    const PropertySet* property = getPropertySetInCurrentStage(member);
    if (!property) return;
    double R[3][3], L;
    if (!computeLineElementGeometry(member, R, &L)) return;
    int16_t type = property->elementType;
    bool moment = set->loadKind == loadNodalMoment || set->loadKind == loadPointMoment;
    int16_t dofs = getElementDofPerNode(member);
    // F and T have room for six values at an end.
    if (dofs > 6) dofs = 6;
    double local[3];
    for (int i = 0; i < 3; ++i)
        local[i] = P * (R[i][0] * direction[0] + R[i][1] * direction[1] + R[i][2] * direction[2]);
    double F[2][6] = {};
    for (int end = 0; end < 2; ++end) {
        // Both ends use the same formulas with a measured from the end in hand and b to the other
        // one. The mirrored view turns the sign of the moment for a force, and of the shear for a
        // moment, which is why these are negated at end 1.
        double r = end == 0 ? ratio : 1.0 - ratio;
        double a = r * L, b = L - a;
        double T[6][3] = {};
        if (!moment) {
            // A unit force at a ratio of 0.2 on a length of 10 has a = 2, b = 8 at the start,
            // giving s = 0.896 and m = 1.28. The far end has a = 8, b = 2, giving 0.104 and 0.32.
            // The two shears add up to 1.
            double s = b * b * (2 * a + L) / (L * L * L), m = a * b * b / (L * L);
            if (end == 1) m = -m;
            T[0][0] = -(1 - r);
            T[1][1] = -s;
            if (type == elementFrame2d) T[2][1] = -m;
            else T[2][2] = -s, T[4][2] = m, T[5][1] = -m;
        } else {
            double s = 6 * a * b / (L * L * L), m = (4 * L * a - 3 * a * a - L * L) / (L * L);
            if (end == 1) s = -s;
            if (type == elementFrame2d) T[1][2] = s, T[2][2] = m;
            else T[1][2] = s, T[2][1] = -s, T[3][0] = 1 - r, T[4][1] = m, T[5][2] = m;
        }
        for (int k = 0; k < dofs; ++k) F[end][k] = T[k][0] * local[0] + T[k][1] * local[1] + T[k][2] * local[2];
    }
    applyMemberFixedEndForces(member, R, F[0], F[1]);
    if (!isNumberedLineElement(member)) return;
    // A point load is a piece of zero length, with both ends at the load. Only the first of the
    // three values along the piece is filled, and it holds the factored force or moment.
    MemberLoadPiece piece{member->lineElementNumber, moment ? memberLoadMoment : memberLoadPoint, ratio * L, ratio * L,
                          {}, memberLoadCase};
    for (int c = 0; c < 3; ++c) piece.q[c][0] = currentLoadFactor * local[c];
    recordPiece(piece);
}

// Drops the entries but keeps the block and its capacity for reuse.
void clearMemberLoadPieces() { memberLoadPieceCount = 0; }

// The piece is stored as given apart from its load case. No load factor is applied here, so its
// values must be factored already, as those of the pieces recorded above are.
void addMemberLoadPiece(const MemberLoadPiece& piece) { recordPiece(piece); }

bool bendsUnderPartialLoads(const Element* member) { return isPartialBeamMember(member); }

// Force that keeps a member from expanding, positive for a rise in temperature. With E = 2e8, A =
// 0.01, alpha = 1e-5 and a rise of 20 it is 400. A null set and types other than trusses and
// frames give 0.
double computeMemberThermalForce(const PropertySet* set, double rise) {
    if (!set || !isTrussOrFrameType((ElementTypeCode)set->elementType)) return 0.0;
    const PropertyParameters& p = set->parameters;
    // Members keep their modulus and expansion at every temperature.
    return p.modulusX[0] * p.sectionArea[0] * p.thermalExpansion[0] * rise;
}

namespace {

// Gradients below this are no gradient.
constexpr double smallestGradient = 1e-6;

// The callers use the property set without testing it again, so the test for it here has to stay.
bool takesMemberLoad(const Element* member) {
    return member && member->nodeCount >= 2 && !isElementDestroyed(member) && getPropertySetInCurrentStage(member);
}

}  // namespace

// Value 0 is the temperature change, values 1 and 2 are the gradients along local y and z. The
// second gradient counts for 3D frames only, and trusses take none.
void addMemberThermalLoad(const LoadSet* set, Element* member) {
    if (!set || !takesMemberLoad(member)) return;
    const PropertySet* property = getPropertySetInCurrentStage(member);
    int16_t type = property->elementType;
    // An embedded member has no fixed-end forces: it keeps the force that holds its
    // expansion apart, as it keeps a prescribed strain's.
    if (isEmbeddedType((ElementTypeCode)type)) {
        const PropertyParameters& q = property->parameters;
        // Negative means compression, the opposite of the tension that a positive prescribed force
        // stands for. The load factor has to be applied here, because this path does not reach
        // applyMemberFixedEndForces.
        double held = -q.modulusX[0] * q.sectionArea[0] * q.thermalExpansion[0] * set->values[0];
        if (held != 0.0) addEmbeddedMemberPrescribedForce(member, currentLoadFactor * held);
        return;
    }
    bool plane = type == elementFrame2d || type == elementAxisymmetricShell;
    if (!isTrussOrFrameType((ElementTypeCode)type) && type != elementAxisymmetricShell) return;
    const PropertyParameters& p = property->parameters;
    double T[3][3], L;
    if (!computeLineElementGeometry(member, T, &L)) return;
    double E = p.modulusX[0], alpha = p.thermalExpansion[0];
    double N = E * p.sectionArea[0] * alpha * set->values[0];
    double gy = plane || type == elementFrame3d ? set->values[1] : 0.0;
    double gz = type == elementFrame3d ? set->values[2] : 0.0;
    // The end moments that keep the member straight against the curvature alpha g; a
    // moment about local y turns z towards x, so its sign is the opposite of the z one's.
    double Mz = std::fabs(gy) > smallestGradient ? -E * p.inertiaZ[0] * alpha * gy : 0.0;
    double My = std::fabs(gz) > smallestGradient ? E * p.inertiaY[0] * alpha * gz : 0.0;
    if (N == 0.0 && Mz == 0.0 && My == 0.0) return;
    // The ends held against the expansion push the member back along its axis.
    double R1[6] = {N, 0, 0, 0, 0, 0}, R2[6] = {-N, 0, 0, 0, 0, 0};
    if (plane) {
        // Equal and opposite end moments need no shear while both ends are clamped. With a
        // released end the correction in applyMemberFixedEndForces carries half over and brings
        // shears in.
        R1[2] = Mz, R2[2] = -Mz;
    } else if (type == elementFrame3d) {
        R1[5] = Mz, R2[5] = -Mz, R1[4] = My, R2[4] = -My;
    }
    applyMemberFixedEndForces(member, T, R1, R2);
}

void addHeatedHostMemberLoads() { addEmbeddedMemberHostExpansion(); }

// Holds a member at a prescribed axial force P, positive in tension.
void addMemberSelfStrainingLoad(const LoadSet* set, Element* member) {
    if (!set || !takesMemberLoad(member)) return;
    const PropertySet* property = getPropertySetInCurrentStage(member);
    ElementTypeCode type = (ElementTypeCode)property->elementType;
    bool held = type == elementAnchor || isEmbeddedType(type);
    if (!isTrussOrFrameType(type) && !held) return;
    const PropertyParameters& p = property->parameters;
    // Value 1 is a force, a stress or a strain by the position mode.
    double P = set->values[0];
    // Mode 1 turns a stress into a force by the area, mode 2 a strain by area and modulus, and any
    // other mode leaves the value as a force. A strain of 0.001 with A = 0.01 and E = 2e8 gives
    // 2000.
    if (set->locationMode == 1) P *= p.sectionArea[0];
    else if (set->locationMode == 2) P *= p.sectionArea[0] * p.modulusX[0];
    // Anchors and embedded members have no fixed-end forces: they keep the force apart.
    if (type == elementAnchor) return addAnchorPrescribedForce(member, currentLoadFactor * P);
    if (held) return addEmbeddedMemberPrescribedForce(member, currentLoadFactor * P);
    double T[3][3], L;
    // A zero force ends here for trusses and frames only; anchors and embedded members have been
    // handed theirs above, zero or not.
    if (P == 0.0 || !computeLineElementGeometry(member, T, &L)) return;
    // The member pulls its ends together: the fixed ends hold it in tension P.
    double R1[6] = {-P, 0, 0, 0, 0, 0}, R2[6] = {P, 0, 0, 0, 0, 0};
    applyMemberFixedEndForces(member, T, R1, R2);
}

// Body force for each unit of length, or of ring area for a shell. The centrifugal value is the
// angular velocity squared times thickness and density, still without the radius, which
// addShellRingLoad brings in. An angular velocity of 3, thickness 0.2 and density 2.5 give 4.5.
double computeMemberBodyForceIntensity(const LoadSet* set, const PropertySet* property) {
    if (!set || !property) return 0.0;
    const PropertyParameters& p = property->parameters;
    double density = propertyMassDensity(property);
    if (set->loadKind == loadCentrifugal) return set->values[0] * set->values[0] * p.thickness[0] * density;
    // A shell weighs by its thickness: its intensity is per area of the ring.
    double area = property->elementType == elementAxisymmetricShell ? p.thickness[0] : p.sectionArea[0];
    return set->values[0] * area * density;
}

void addMemberBodyForce(const LoadSet* set, Element* member, const Curve* curve) {
    if (!set || !takesMemberLoad(member)) return;
    double q = computeMemberBodyForceIntensity(set, getPropertySetInCurrentStage(member)), d[3];
    // The member's own weight is a uniform load over the full length, so it takes the same three
    // routes as any linear load.
    if (q != 0.0) addLinearMemberLoad(set, member, q, q, curve, d);
    // Runs even when the intensity is zero, so a member without density of its own still passes on
    // its element mass. Centrifugal loads do not come here.
    if (set->loadKind == loadBodyForce) applyElementMassBodyForce(const_cast<LoadSet*>(set), member);
}
