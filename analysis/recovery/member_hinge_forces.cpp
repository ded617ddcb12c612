// Member forces of trusses and frames past their limits. Each iteration starts again from
// the forces the increment began with, so a repeated trial of the same increment finds
// the same base; the share the limits cut off stays in the out-of-balance force, which
// the next iteration spreads to the members still able to take it.
#include "analysis/recovery/member_hinge_forces.h"

#include "analysis/constitutive/yield_functions.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Corrections no larger than this count as none: they change no moment and mark no hinge.
constexpr double cutThreshold = 1e-15;

// Material models whose members are held to a yield force and moment capacity. Sets of other
// models leave limitMemberEndForces unchanged, apart from the one-sided bars handled before this
// test.
bool isHingeModel(int16_t model) {
    return model == materialVonMises || model == materialMohrCoulomb || model == materialTresca ||
           model == materialDruckerPrager || model == materialNonlinearElastic || model == materialNonlinearTapered;
}

// Gives null without an array, without a node, or for a node outside the numbered range, and
// callers read null as "no hinge stored here".
int16_t* hingeSlot(int16_t* array, const Node* node) {
    const LineElementResults& r = lineElementResults;
    if (!array || !node || node->numberedNodeIndex < 0 || node->numberedNodeIndex >= r.nodeCount) return nullptr;
    return array + node->numberedNodeIndex;
}

// Cuts end i's moment (component m) to the capacity; the shear component v of both ends
// takes the change over the length with the sign g of its bending plane.
void cutEndMoment(double ends[12], int end, int m, int v, double g, double capacity, double L, const Node* node,
                  int16_t increment) {
    // The index v is the shear of the first end; its partner is 6 + v. Capacity 100, moment 130, L
    // = 3 and g = 1 give d = -30: the moment becomes 100, the first shear drops by 10 and the
    // second rises by 10, so the sum of the two shears is unchanged.
    double d = computeLimitExcess(capacity, ends[end * 6 + m]);
    if (std::fabs(d) <= cutThreshold) return;
    ends[end * 6 + m] += d;
    ends[v] += g * d / L;
    ends[6 + v] -= g * d / L;
    markNodeHinge(node, increment);
}

// The axial capacity a linked set lends the member: its stress limit on the member's own
// axial stress sigma (tension positive), times the member's area, taken from the first
// element of that set, in table order, lying on both ends. 0 without one.
double linkedAxialCapacity(const PropertySet* set, double A, double sigma, const Node* start, const Node* end) {
    const PropertySet* linked = set->annexedSet;
    if (!linked || !start || !end || A <= 0.0) return 0.0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* other = modelTables.elementTable[e];
        if (!other || getPropertySetInCurrentStage(other) != linked) continue;
        int shared = 0;
        // Each node equal to either end counts once, so a count of 2 means the element connects
        // both ends of the member.
        for (int32_t k = 0; k < other->nodeCount; ++k) shared += other->nodes[k] == start || other->nodes[k] == end;
        // The capacity is the stress the linked set lets through, not a fixed strength. If the set
        // leaves sigma as it is, the result is the member's own axial force in magnitude, and the
        // member is not cut axially.
        if (shared >= 2) return std::fabs(limitBarStress(getSolveElementView(e), linked, 0.0, sigma)) * A;
    }
    return 0.0;
}

}  // namespace

// Returns the correction to add to the value, not the limited value. With limit 100, 120 gives -20
// and -120 gives +20; a value exactly at the limit gives 0.
double computeLimitExcess(double limit, double value) {
    if (std::fabs(value) <= limit) return 0.0;
    return (value > 0.0 ? limit : -limit) - value;
}

// Both limits are passed as positive magnitudes. With compression limit 50 and tension limit 10, a
// value of 12 gives -2 and a value of -60 gives +10.
double computeAsymmetricLimitExcess(double compressionLimit, double tensionLimit, double value) {
    if (value > 0.0) return value > tensionLimit ? tensionLimit - value : 0.0;
    return std::fabs(value) > compressionLimit ? -compressionLimit - value : 0.0;
}

double computeHingeMomentCapacity(double plasticMoment, double axialForce, double yieldForce) {
    if (!analysisSettings.useInteractionEquation) return plasticMoment;
    // A member without a positive yield force counts as fully used, which makes its moment
    // capacity 0 under the interaction equation.
    double ratio = yieldForce > 0.0 ? std::min(std::fabs(axialForce) / yieldForce, 1.0) : 1.0;
    // A factor below 1e-6 is taken as not given and replaced by 0.85, which also keeps the
    // division below away from zero. Half the yield force and a plastic moment of 100 then leave
    // 0.5 * 100 / 0.85 = 58.8.
    double factor = analysisSettings.interactionFactor >= 1e-6 ? analysisSettings.interactionFactor : 0.85;
    return (1.0 - ratio) * plasticMoment / factor;
}

void markNodeHinge(const Node* node, int16_t increment) {
    int16_t* slot = hingeSlot(lineElementResults.nodeHingeStep, node);
    // The mark is stored as increment + 1 so that 0 can mean "no hinge": increment 0 stores 1. A
    // mark already set is kept, so the first increment wins over later ones.
    if (slot && *slot <= 0) *slot = (int16_t)(increment + 1);
}

int16_t getNodeHingeStep(const Node* node) {
    const int16_t* slot = hingeSlot(lineElementResults.nodeHingeStep, node);
    return slot ? *slot : (int16_t)0;
}

int16_t getFailedAttemptHingeStep(const Node* node) {
    const int16_t* slot = hingeSlot(lineElementResults.failedAttemptHingeStep, node);
    return slot ? *slot : (int16_t)0;
}

void limitMemberEndForces(const PropertySet* set, double L, double ends[12], const Node* start, const Node* end,
                          int16_t increment) {
    // The length divides the moment corrections in cutEndMoment, so a member without a positive
    // length is left as it is.
    if (!set || L <= 0.0) return;
    const PropertyParameters& p = set->parameters;
    double A = p.sectionArea[0];
    int16_t model = set->materialModel;
    if (model == materialCompressionOnly || model == materialTensionOnly) {
        if (A <= 0.0) return;
        for (int i = 0; i < 2; ++i) {
            // End forces follow the member's axis, so tension appears negative at the first end
            // and positive at the second. An end force of -50 over an area of 2 at the first end
            // is a stress of +25; the same sign turns the limited stress back into a force.
            double s = i == 0 ? -1.0 : 1.0;
            double sigma = s * ends[i * 6] / A;
            ends[i * 6] = s * A * limitBarStress(nullptr, set, 0.0, sigma);
        }
        // One-sided bars are finished here: they have no moment to cut and leave no hinge mark.
        return;
    }
    if (!isHingeModel(model)) return;
    double sy = getYieldStrengthTerm(set, 0);
    double Ny = sy * A, Mp1 = sy * p.plasticModulus[0], Mp2 = sy * p.plasticModulusY[0];
    // The capacities are judged on the forces as they came in. Cutting a moment changes the shears
    // at both ends, and the copy keeps the axial forces used for the second end independent of any
    // cut already made.
    const double trial[12] = {ends[0], ends[1], ends[2], ends[3], ends[4], ends[5],
                              ends[6], ends[7], ends[8], ends[9], ends[10], ends[11]};
    // The second end's axial force is positive in tension, which is the sign linkedAxialCapacity
    // expects. The linked set can only raise the capacity, never lower it.
    if (A > 0.0) Ny = std::max(Ny, linkedAxialCapacity(set, A, trial[6] / A, start, end));
    ElementTypeCode type = (ElementTypeCode)set->elementType;
    for (int i = 0; i < 2; ++i) {
        const Node* node = i == 0 ? start : end;
        double Mc1 = computeHingeMomentCapacity(Mp1, trial[i * 6], Ny);
        double Mc2 = computeHingeMomentCapacity(Mp2, trial[i * 6], Ny);
        double d = computeLimitExcess(Ny, trial[i * 6]);
        ends[i * 6] += d;
        if (std::fabs(d) > cutThreshold) markNodeHinge(node, increment);
        if (type == elementFrame2d) {
            // In a plane frame component 2 is the end moment and component 1 the shear that
            // balances it.
            cutEndMoment(ends, i, 2, 1, 1.0, Mc1, L, node, increment);
        } else if (type == elementFrame3d) {
            cutEndMoment(ends, i, 5, 1, 1.0, Mc1, L, node, increment);
            // The two bending planes of a space frame pair moment 5 with shear 1 and moment 4 with
            // shear 2, with opposite signs. Component 3 is not limited, and trusses take neither
            // branch.
            cutEndMoment(ends, i, 4, 2, -1.0, Mc2, L, node, increment);
        }
    }
}

// The end forces are rebuilt as increment-start forces plus stiffness times displacement change,
// cut to the limits, and the resulting deformation forces are turned to the nodes' axes and added
// to internal. Each false return comes before any force is written, so the caller can treat the
// element in another way.
bool recoverBarAndFrameForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                              double* internal, int16_t increment) {
    LineElementResults& r = lineElementResults;
    const PropertySet* set = view ? view->propertySet : nullptr;
    const Element* member = view ? view->links : nullptr;
    if (!set || !isTrussOrFrameType((ElementTypeCode)set->elementType) || !isNumberedLineElement(member) ||
        !r.incrementStartEndForces || member->lineElementNumber >= r.elementCount)
        return false;
    double axes[3][3], L;
    if (!computeLineElementGeometry(member, axes, &L)) return false;
    int16_t n = computeElementMatricesWithoutRecord(view);
    int32_t local = getElementLocalDofCount(e);
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
    // The run may give the nodes other DOFs than the member's type has (a space frame in a
    // plane model): map, for each run DOF, the type's own global DOF.
    const int16_t own = nG;
    int8_t map[6];
    nG = memberRunDofs(member, set->elementType, map);
    if (view->dofPerNode > 0 && view->dofPerNode != nG) return false;
    // The limit of 12 protects the fixed-size arrays below. The DOF count of the element, of its
    // matrices and of the two ends must agree, or the rows and columns would be paired wrongly.
    if (n <= 0 || n != local || local != 2 * nG || local > 12) return false;
    std::vector<int32_t> equations(local), positions(local);
    gatherElementDofs(e, equations.data(), positions.data());
    double du[12] = {};
    // A DOF without a position has no solved displacement, so its change stays 0.
    for (int32_t a = 0; a < local; ++a)
        if (positions[a] >= 0) du[a] = total[positions[a]] - incrementStart[positions[a]];
    int32_t le = member->lineElementNumber;
    const double* F = r.memberForceMatrix + (int64_t)le * 144;
    double* ends = memberEndForcesOf(le);
    const double* start = incrementStartEndForcesOf(le);
    for (int end = 0; end < 2; ++end)
        for (int c = 0; c < nL; ++c) {
            // Matrix rows are packed by the type's nL force components, while the end forces
            // always take 6 places per end. With nL = 3, component 2 of the second end is row 5 of
            // the matrix but entry 8 of ends.
            double sum = start[end * 6 + c];
            for (int j = 0; j < local; ++j) sum += F[(end * nL + c) * 12 + j] * du[j];
            ends[end * 6 + c] = sum;
        }
    // Limiting comes before the deformation forces are formed, so that internal receives only what
    // the member can carry.
    limitMemberEndForces(set, L, ends, member->nodes[0], member->nodes[1], increment);
    double* deformation = deformationEndForcesOf(le);
    const double* deformationStart = incrementStartDeformationForcesOf(le);
    for (int end = 0; end < 2; ++end)
        for (int c = 0; c < nL; ++c) {
            int k = end * 6 + c;
            // Only the change since the increment began, taken after the cut, is added: a start of
            // 10 with end forces going from 40 to a held 55 gives 25.
            deformation[k] = deformationStart[k] + ends[k] - start[k];
        }
    // The deformation forces turned to the nodes' axes in the type's own DOFs, as the
    // stiffness turns them, then added at the run's.
    double turned[12] = {};
    for (int g = 0; g < 2 * own; ++g)
        for (int t = 0; t < 2 * nL; ++t)
            if (t / bL == g / bG) turned[g] += axes[t % bL][g % bG] * deformation[(t / nL) * 6 + t % nL];
    for (int g = 0; g < local; ++g) {
        const int8_t m = map[g % nG];
        // Entries are dropped where the DOF has no position or the member's type has no matching
        // DOF of its own. The rest are added, since other elements share the same positions.
        if (positions[g] < 0 || m < 0) continue;
        internal[positions[g]] += turned[(g / nG) * own + m];
    }
    return true;
}

// Everything goes into one flat vector in a fixed order: end forces, deformation forces, hinge
// marks, clamp forces, clamp status words, joint forces. Restoring relies on exactly this order.
// The 16-bit marks and status words pass through double without loss.
void saveMemberForceStates(std::vector<double>* copy) {
    const LineElementResults& r = lineElementResults;
    copy->clear();
    if (!r.allocated || !r.incrementStartEndForces) return;
    int32_t forces = 12 * r.elementCount;
    copy->insert(copy->end(), r.memberEndForces, r.memberEndForces + forces);
    copy->insert(copy->end(), r.deformationEndForces, r.deformationEndForces + forces);
    for (int32_t n = 0; n < r.nodeCount && r.nodeHingeStep; ++n) copy->push_back(r.nodeHingeStep[n]);
    // The clamps' forces and status words after the members'.
    if (r.clampEndForces) copy->insert(copy->end(), r.clampEndForces, r.clampEndForces + 12 * (int64_t)r.clampCount);
    for (int32_t i = 0; r.clampStatus && i < 6 * r.clampCount; ++i) copy->push_back(r.clampStatus[i]);
    if (r.jointEndForces) copy->insert(copy->end(), r.jointEndForces, r.jointEndForces + 12 * (int64_t)r.jointCount);
}

void restoreMemberForceStates(const std::vector<double>& copy) {
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.incrementStartEndForces) return;
    size_t forces = (size_t)12 * r.elementCount, nodes = r.nodeHingeStep ? (size_t)r.nodeCount : 0;
    size_t clampForces = r.clampEndForces ? (size_t)12 * r.clampCount : 0;
    size_t clampWords = r.clampStatus ? (size_t)6 * r.clampCount : 0;
    size_t jointForces = r.jointEndForces ? (size_t)12 * r.jointCount : 0;
    // The sizes are derived under the same conditions as when saving. If they do not match the
    // copy, for instance an empty one, nothing at all is restored rather than a part.
    if (copy.size() != 2 * forces + nodes + clampForces + clampWords + jointForces) return;
    // Start of the clamp forces; the status words follow them and the joint forces come last.
    size_t at = 2 * forces + nodes;
    for (size_t i = 0; i < jointForces; ++i) r.jointEndForces[i] = copy[at + clampForces + clampWords + i];
    for (size_t i = 0; i < clampForces; ++i) r.clampEndForces[i] = copy[at + i];
    for (size_t i = 0; i < clampWords; ++i) r.clampStatus[i] = (int16_t)copy[at + clampForces + i];
    std::copy(copy.begin(), copy.begin() + (long)forces, r.memberEndForces);
    std::copy(copy.begin() + (long)forces, copy.begin() + (long)(2 * forces), r.deformationEndForces);
    for (size_t n = 0; n < nodes; ++n) {
        // The marks of the abandoned attempt must be copied out before the next line overwrites
        // them.
        if (r.failedAttemptHingeStep) r.failedAttemptHingeStep[n] = r.nodeHingeStep[n];
        r.nodeHingeStep[n] = (int16_t)copy[2 * forces + n];
    }
}
