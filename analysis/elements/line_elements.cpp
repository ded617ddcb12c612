// Line-element analysis: numbering of trusses and frames, their geometry and
// closed-form stiffness, the member results recovered from the displacements, and
// the quick in-memory solve.
// LEAST: the moving-load case arrays and the clamp block are still to come; multi-case
// blocks are written but not read.
#include "analysis/elements/line_elements.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/axisymmetric_shell.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_axes.h"
#include "analysis/elements/joint_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_teaching_record.h"
#include "analysis/elements/library_element.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/elements/member_loads.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/staged_construction.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "geometry/geometry_kernel.h"
#include "geometry/tapered_members.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

// Shared state of the member results. numberLineElementsAndNodes sets the counts and indices the
// arrays are sized and addressed by, allocateLineElementResultArrays makes the arrays,
// computeBeamElementMatrices leaves each numbered member's force matrix in them, and
// computeLineElementResults turns the solved displacements into end forces and reactions for
// writeLineElementResults to store. A node row has 6 values, a member row 12 (6 per end), whatever
// the member type uses of them.
LineElementResults lineElementResults = {};
int32_t numberedNodeCount = 0;
int32_t lineElementCount = 0;
// Index tables of the current numbering: numberedLineElements[e]->lineElementNumber is e, and
// numberedNodes[n]->numberedNodeIndex is n. Both tables are rebuilt together with the two counts,
// so a pointer to either goes stale at the next numbering.
Element** numberedLineElements = nullptr;
Node** numberedNodes = nullptr;
// Value of the result directory's line-element entry that the arrays in memory stand for, 0 when
// there is no such block. It is taken again on compute, on a good write and on a good read, and
// cleared when the arrays are freed.
int32_t lineElementResultsOffset = 0;
// Shell results hold 8 values per shell and the displacements beside them 6, three per end node.
// Rows follow the order in which shells appear in the element table, as no shell index is stored
// on the element.
double* axisymmetricShellResults = nullptr;
double* axisymmetricShellDisplacements = nullptr;
int32_t axisymmetricShellResultCount = 0;

namespace {

// Type from the set in force in the current stage, so in a staged model the answer can change from
// stage to stage. An element without a set gives -1, which callers compare like any other type.
int16_t memberTypeOf(const Element* element) {
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set ? set->elementType : (int16_t)-1;
}

MemberSection sectionOf(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    return MemberSection{p.modulusX[0], p.sectionArea[0], p.inertiaZ[0], p.inertiaY[0], p.torsionalConstant[0],
                         p.poissonXY[0]};
}

// One bending plane of a member: transverse DOFs v1, v2 and rotations r1, r2, with
// sign g (+1 for the x-y plane, -1 for x-z, where a positive rotation lowers w).
void addBending(double K[144], int n, int v1, int r1, int v2, int r2, double EI, double L, double g,
                uint8_t releaseStart, uint8_t releaseEnd) {
    // Writes both mirrored entries, so K stays symmetric and the calls below name each pair once.
    // Entries not named are left alone, which is why the caller must zero K first.
    auto set = [&](int i, int j, double value) { K[i * n + j] = K[j * n + i] = value; };
    // With both ends released the member carries no bending in this plane: nothing is written and
    // its rows stay zero, leaving the axial terms alone.
    if (releaseStart && releaseEnd) return;
    // Full fixity. With EI = 8, L = 2 and g = 1 the shear terms are 12*8/8 = 12, the
    // shear-rotation terms 6*8/4 = 12, the near rotation terms 4*8/2 = 16 and the carry-over term
    // 2*8/2 = 8.
    if (!releaseStart && !releaseEnd) {
        set(v1, v1, 12 * EI / (L * L * L)), set(v2, v2, 12 * EI / (L * L * L)), set(v1, v2, -12 * EI / (L * L * L));
        set(v1, r1, g * 6 * EI / (L * L)), set(v1, r2, g * 6 * EI / (L * L));
        set(r1, v2, -g * 6 * EI / (L * L)), set(v2, r2, -g * 6 * EI / (L * L));
        set(r1, r1, 4 * EI / L), set(r2, r2, 4 * EI / L), set(r1, r2, 2 * EI / L);
        return;
    }
    set(v1, v1, 3 * EI / (L * L * L)), set(v2, v2, 3 * EI / (L * L * L)), set(v1, v2, -3 * EI / (L * L * L));
    // One hinge, with the hinged rotation condensed out: its row and column stay zero and the
    // other terms fall to the 3EI forms. With EI = 8 and L = 2 the shear terms are 3*8/8 = 3, the
    // coupling 3*8/4 = 6 and the rotation at the fixed end 3*8/2 = 12. A released start keeps r2,
    // a released end keeps r1.
    if (releaseStart) {
        set(v1, r2, g * 3 * EI / (L * L)), set(v2, r2, -g * 3 * EI / (L * L)), set(r2, r2, 3 * EI / L);
    } else {
        set(v1, r1, g * 3 * EI / (L * L)), set(r1, v2, -g * 3 * EI / (L * L)), set(r1, r1, 3 * EI / L);
    }
}

// Global displacement of a node component from the solved vector.
double solvedDisplacement(const Node* node, int16_t component) {
    // After a solve the load vector holds the solution. A node without DOFs in the run, or a
    // component beyond the node's DOF count, counts as held and gives 0, so callers may ask for
    // six components at any node.
    if (!solveState.loadVector || !solveState.nodeFirstDofPositions || node->index < 0 || node->index >= modelTables.nodeCount) return 0.0;
    int32_t first = solveState.nodeFirstDofPositions[node->index];
    if (first < 0 || component >= node->dofCount) return 0.0;
    return solveState.loadVector[first + component];
}

// A staged run's solution is the stage's change; the totals are shown.
double totalDisplacement(const Node* node, int16_t component) {
    // Without an override the run's own solution is already the total. The override is addressed
    // by the same first-DOF positions as the solution vector, so it has to come from the same DOF
    // numbering.
    if (!displacementOutputOverride || !solveState.nodeFirstDofPositions || node->index < 0 || node->index >= modelTables.nodeCount)
        return solvedDisplacement(node, component);
    int32_t first = solveState.nodeFirstDofPositions[node->index];
    if (first < 0 || component >= node->dofCount) return 0.0;
    return displacementOutputOverride[first + component];
}

// Nodal reactions start from minus the applied nodal forces and moments (of the
// combination when combinations are on).
void subtractAppliedNodalLoads(int16_t combination) {
    // An index outside the combination table falls back to the uncombined case, in which the load
    // sets count with factor 1. Callers can therefore pass 0 when no combinations are on.
    bool combined = hasLoadCombinations() && combination >= 0 && combination < attributeSetTables.loadCombinationCount;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->objectKind != loadObjectNodes) continue;
        if (set->loadKind != loadNodalForce && set->loadKind != loadNodalMoment) continue;
        double factor = combined ? combinationLoadSetFactor(attributeSetTables.loadCombinations[combination], s) : 1.0;
        if (factor == 0.0) continue;
        // In a staged run a load set belonging to a later stage than the current one has not been
        // applied yet, so it must not enter the reactions.
        if (analysisSettings.staged && stageTables.stageCount > 0 && set->stageIndex > stageTables.currentStageIndex)
            continue;
        int16_t d = set->direction;
        if (d < 0 || d > 2) continue;
        int16_t component = d;
        // Moments go to rotation components. In a plane model the one rotation is component 2
        // whatever the direction; in space the rotations follow the three translations, so a
        // moment with direction 2 lands in component 5.
        if (set->loadKind == loadNodalMoment) component = analysisSettings.analysisDimension == 2 ? 2 : (int16_t)(d + 3);
        for (int32_t k = 0; k < set->objectCount; ++k) {
            const Node* node = static_cast<const Node*>(set->objects[k]);
            // Nodes that no numbered member touches have no reaction row, so loads on them are
            // passed over; indexing with -1 would write before the array.
            if (!node || node->numberedNodeIndex < 0) continue;
            nodalReactionsOf(node->numberedNodeIndex)[component] -= factor * set->values[0];
        }
    }
}

}  // namespace

// DOFs per node in member axes and in global axes, and the size of the blocks in which the 3x3
// triad turns one into the other: local row t and global column g couple when t / localBlock
// equals g / globalBlock. In a space frame row 7 is in block 2, so it couples with columns 6 to 8.
// Types not listed fall under the space frame layout.
void getMemberDofLayout(int16_t type, int16_t* local, int16_t* global, int16_t* localBlock, int16_t* globalBlock) {
    switch (type) {
    case elementTruss2d: *local = 1, *global = 2, *localBlock = 1, *globalBlock = 2; return;
    case elementTruss3d: *local = 1, *global = 3, *localBlock = 1, *globalBlock = 3; return;
    case elementFrame2d: *local = 3, *global = 3, *localBlock = 3, *globalBlock = 3; return;
    default: *local = 6, *global = 6, *localBlock = 3, *globalBlock = 3; return;
    }
}

// Largest truss or frame type code found in a model of another class, or the axisymmetric shell
// type; 0 when there is none or when the model class is line elements itself.
int16_t lineMemberType = 0;

namespace {

// A staged model numbers every member that some stage holds, whatever the stage in hand
// leaves out: each stage's member block then has the whole model's layout.
int16_t numberedMemberTypeOf(const Element* element) {
    // Outside staged runs the current set decides. In a staged run the set the element carries in
    // any stage is used instead, so a member absent now still takes its number and its rows.
    if (!analysisSettings.staged || stageTables.stageCount < 1) return memberTypeOf(element);
    const PropertySet* set = getPropertySetOfObject(element);
    return set ? set->elementType : (int16_t)-1;
}

// A destroyed element normally gets no number. While stage exclusion is on it keeps one, so that
// the rows of the members after it do not shift between stages.
bool isLeftOutOfNumbering(const Element* element) { return element->destroyed && !isStageExclusionOn(); }

}  // namespace

// Shells take precedence in axisymmetric runs: the first one found ends the search. Otherwise the
// highest type code wins, so a model mixing types gets the one with the largest code, independent
// of the order of the elements.
void detectLineMemberType() {
    lineMemberType = 0;
    if (analysisSettings.modelClass == modelLineElements) return;
    bool axisymmetric = analysisSettings.activeAnalysisKind == elementAxisymmetric;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (isLeftOutOfNumbering(element)) continue;
        int16_t type = numberedMemberTypeOf(element);
        if (axisymmetric && type == elementAxisymmetricShell) {
            lineMemberType = elementAxisymmetricShell;
            return;
        }
        if (isTrussOrFrameType(type) && type > lineMemberType) lineMemberType = type;
    }
}

// Two passes over the element table: the first hands out numbers and counts, the second fills
// index tables of exactly that size. Members are numbered in table order and nodes when first met,
// so members A-B and B-C give nodes A, B, C the indices 0, 1, 2. Result arrays made for an earlier
// numbering are not touched here; allocateLineElementResultArrays compares the counts afterwards.
void numberLineElementsAndNodes() {
    detectLineMemberType();
    numberedLineElements = static_cast<Element**>(releaseBlock(numberedLineElements));
    numberedNodes = static_cast<Node**>(releaseBlock(numberedNodes));
    // The reset must cover the whole node table, since -1 is what marks a node as not yet met in
    // the pass below.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->numberedNodeIndex = -1;
    int32_t elements = 0, nodes = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        // Reset before the tests, so an element that is no longer a member does not keep a number
        // from an earlier numbering.
        element->lineElementNumber = -1;
        if (element->nodeCount < 2 || isLeftOutOfNumbering(element) || !isTrussOrFrameType(numberedMemberTypeOf(element)))
            continue;
        element->lineElementNumber = elements++;
        // Two end nodes are numbered whatever the element's node count; further nodes on the line
        // get no reaction or displacement row from this member.
        for (int k = 0; k < 2; ++k)
            if (element->nodes[k]->numberedNodeIndex < 0) element->nodes[k]->numberedNodeIndex = nodes++;
    }
    lineElementCount = elements;
    numberedNodeCount = nodes;
    numberedLineElements = allocateArray<Element*>(elements);
    numberedNodes = allocateArray<Node*>(nodes);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (element->lineElementNumber < 0) continue;
        numberedLineElements[element->lineElementNumber] = element;
        for (int k = 0; k < 2; ++k) numberedNodes[element->nodes[k]->numberedNodeIndex] = element->nodes[k];
    }
}

// Looks the element up in the table as well as checking its number's range, so a number left from
// another numbering, or an element not in the table, is refused before it is used as a row index.
bool isNumberedLineElement(const Element* element) {
    return element && element->lineElementNumber >= 0 && element->lineElementNumber < lineElementCount &&
           numberedLineElements && numberedLineElements[element->lineElementNumber] == element;
}

// Straight line between the first two nodes. Coincident ends give false, with axes and length left
// unset, because the triad has no direction to stand on; callers have to test the result before
// reading either.
bool computeLineElementGeometry(const Element* element, double axes[3][3], double* length) {
    if (!element || element->nodeCount < 2) return false;
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    double L = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    if (L <= 1e-99) return false;
    computeLineTriad(a, b, axes);
    *length = L;
    return true;
}

// Sums the segments through the element's nodes in their order, unlike computeLineElementGeometry,
// which spans the first two nodes. Nodes at (0,0,0), (3,4,0) and (3,4,2) give 5 + 2 = 7.
double computeElementPolylineLength(const Element* element) {
    if (!element || element->nodeCount < 2) return 0.0;
    double sum = 0.0;
    for (int k = 1; k < element->nodeCount; ++k) {
        const double* a = element->nodes[k - 1]->coordinates;
        const double* b = element->nodes[k]->coordinates;
        sum += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    }
    return sum;
}

// A second start in one process finds the last run's arrays: freed, not dropped.
void initFrameAnalysisArrays() { freeLineElementResultArrays(); }

void freeLineElementResultArrays() {
    LineElementResults& r = lineElementResults;
    r.nodalReactions = static_cast<double*>(releaseBlock(r.nodalReactions));
    r.nodalDisplacements = static_cast<double*>(releaseBlock(r.nodalDisplacements));
    r.memberEndForces = static_cast<double*>(releaseBlock(r.memberEndForces));
    r.fixedEndForces = static_cast<double*>(releaseBlock(r.fixedEndForces));
    r.memberForceMatrix = static_cast<double*>(releaseBlock(r.memberForceMatrix));
    // The per-case rows go before the tables that point to them, and while caseCount still tells
    // how many there are. A table never allocated is null and skips the loop.
    for (double** table : {r.caseNodalReactions, r.caseNodalDisplacements, r.caseMemberEndForces, r.caseFixedEndForces})
        for (int16_t c = 0; table && c < r.caseCount; ++c) releaseBlock(table[c]);
    r.caseNodalReactions = static_cast<double**>(releaseBlock(r.caseNodalReactions));
    r.caseNodalDisplacements = static_cast<double**>(releaseBlock(r.caseNodalDisplacements));
    r.caseMemberEndForces = static_cast<double**>(releaseBlock(r.caseMemberEndForces));
    r.caseFixedEndForces = static_cast<double**>(releaseBlock(r.caseFixedEndForces));
    r.caseCount = 0;
    r.incrementStartEndForces = static_cast<double*>(releaseBlock(r.incrementStartEndForces));
    r.incrementStartDeformationForces = static_cast<double*>(releaseBlock(r.incrementStartDeformationForces));
    r.deformationEndForces = static_cast<double*>(releaseBlock(r.deformationEndForces));
    r.nodeHingeStep = static_cast<int16_t*>(releaseBlock(r.nodeHingeStep));
    r.failedAttemptHingeStep = static_cast<int16_t*>(releaseBlock(r.failedAttemptHingeStep));
    r.clampStatus = static_cast<int16_t*>(releaseBlock(r.clampStatus));
    r.clampEndForces = static_cast<double*>(releaseBlock(r.clampEndForces));
    r.clampIncrementStartForces = static_cast<double*>(releaseBlock(r.clampIncrementStartForces));
    r.clampCount = 0;
    r.jointEndForces = static_cast<double*>(releaseBlock(r.jointEndForces));
    r.jointIncrementStartForces = static_cast<double*>(releaseBlock(r.jointIncrementStartForces));
    r.jointCount = 0;
    r.chordAxes = static_cast<double*>(releaseBlock(r.chordAxes));
    r.prescribedAxialMembers = static_cast<const Element**>(releaseBlock(r.prescribedAxialMembers));
    r.prescribedAxialForces = static_cast<double*>(releaseBlock(r.prescribedAxialForces));
    // The held-force lists grow by count and room, so both are zeroed along with the pointers; a
    // room left standing would make the next addPrescribedAxialForce write through null.
    r.prescribedAxialForceCount = r.prescribedAxialForceRoom = 0;
    clearCasePrescribedAxialForces();
    r.caseHeldMembers = static_cast<const Element**>(releaseBlock(r.caseHeldMembers));
    r.caseHeldForces = static_cast<double*>(releaseBlock(r.caseHeldForces));
    r.caseHeldCases = static_cast<int16_t*>(releaseBlock(r.caseHeldCases));
    r.caseHeldRoom = 0;
    r.nonlinearArrays = r.runForcesStand = 0;
    r.nodeCount = r.elementCount = 0;
    r.allocated = 0;
    // The shells' arrays go too: freeing member results always ends with no line results of either
    // kind in memory.
    lineElementResultsOffset = 0;
    freeAxisymmetricShellResults();
}

// Hands the arrays over to the caller by copying the pointers and then emptying the globals
// without freeing. The caller owns them until putBackLineElementResults; dropping the returned
// value leaks them. The member numbering is not part of what is kept, so it has to be the same
// again when the arrays come back.
SetAsideLineResults setAsideLineElementResults() {
    SetAsideLineResults kept{lineElementResults, lineElementResultsOffset, axisymmetricShellResults,
                             axisymmetricShellDisplacements, axisymmetricShellResultCount};
    lineElementResults = LineElementResults{};
    axisymmetricShellResults = axisymmetricShellDisplacements = nullptr;
    axisymmetricShellResultCount = 0;
    return kept;
}

void putBackLineElementResults(const SetAsideLineResults& kept) {
    // Whatever was allocated in the meantime is released first, as the assignment below overwrites
    // the only pointers to it.
    freeLineElementResultArrays();
    lineElementResults = kept.arrays;
    lineElementResultsOffset = kept.offset;
    axisymmetricShellResults = kept.shellResults;
    axisymmetricShellDisplacements = kept.shellDisplacements;
    axisymmetricShellResultCount = kept.shellCount;
}

// Makes the arrays for the present numbering and kind of run. Arrays that already fit stay with
// their contents, so callers wanting zeros follow with clearLineElementResultArrays. A misfit
// frees everything, including fixed-end and held axial forces, so this belongs before the member
// loads are converted, not after.
void allocateLineElementResultArrays() {
    LineElementResults& r = lineElementResults;
    int16_t cases = isMultiLoadMode() ? attributeSetTables.loadCombinationCount : (int16_t)0;
    uint8_t nonlinear = isMaterialNonlinearStatic() ? 1 : 0;
    int32_t clamps = countBeamInterfaceElements();
    int32_t joints = nonlinear ? countJointElements() : 0;
    // Chord axes are needed when members are followed in their displaced position, which dynamic
    // runs do not do here.
    bool geometric = isGeometricNonlinear() && !isDynamicStructural();
    // A reuse test on what decides sizes and presence: counts of nodes, members, cases, clamps and
    // joints, the nonlinear flag and the chord axes. An array added under a new condition needs
    // that condition here, or a later run keeps arrays without it.
    if (r.allocated && r.nodeCount == numberedNodeCount && r.elementCount == lineElementCount && r.caseCount == cases &&
        r.nonlinearArrays == nonlinear && r.clampCount == clamps && r.jointCount == joints &&
        (r.chordAxes != nullptr) == (geometric && lineElementCount > 0))
        return;
    freeLineElementResultArrays();
    if (clamps > 0) r.clampStatus = allocateArray<int16_t>(6 * clamps);
    if (clamps > 0 && nonlinear) {
        r.clampEndForces = allocateArray<double>(12 * clamps);
        r.clampIncrementStartForces = allocateArray<double>(12 * clamps);
    }
    r.clampCount = clamps;
    if (joints > 0) {
        r.jointEndForces = allocateArray<double>(12 * joints);
        r.jointIncrementStartForces = allocateArray<double>(12 * joints);
    }
    r.jointCount = joints;
    if (numberedNodeCount > 0) {
        r.nodalReactions = allocateArray<double>(numberedNodeCount * 6);
        r.nodalDisplacements = allocateArray<double>(numberedNodeCount * 6);
        r.nodeHingeStep = allocateArray<int16_t>(numberedNodeCount);
        r.failedAttemptHingeStep = allocateArray<int16_t>(numberedNodeCount);
    }
    if (lineElementCount > 0) {
        r.memberEndForces = allocateArray<double>(lineElementCount * 12);
        r.fixedEndForces = allocateArray<double>(lineElementCount * 12);
        if (geometric) r.chordAxes = allocateArray<double>(lineElementCount * 9);
        // One 12 x 12 matrix per member, stored with a row stride of 12 even for types with fewer
        // DOFs, so that member e starts at e * 144.
        r.memberForceMatrix = allocateArray<double>(lineElementCount * 144);
        if (nonlinear) {
            r.incrementStartEndForces = allocateArray<double>(lineElementCount * 12);
            r.incrementStartDeformationForces = allocateArray<double>(lineElementCount * 12);
            r.deformationEndForces = allocateArray<double>(lineElementCount * 12);
        }
    }
    r.nonlinearArrays = nonlinear;
    r.nodeCount = numberedNodeCount;
    r.elementCount = lineElementCount;
    r.allocated = 1;
    // Without cases the per-case tables remain null and caseCount 0, as the free above left them;
    // the rest of the code takes caseCount > 0 as the sign that the tables exist.
    if (cases <= 0) return;
    r.caseCount = cases;
    // A table of one row per case. A model without members or nodes gets null rows, so code that
    // copies to a row has to allow for null.
    auto table = [&](int32_t length) {
        double** t = allocateArray<double*>(cases);
        for (int16_t c = 0; c < cases; ++c) t[c] = length > 0 ? allocateArray<double>(length) : nullptr;
        return t;
    };
    r.caseNodalReactions = table(numberedNodeCount * 6);
    r.caseNodalDisplacements = table(numberedNodeCount * 6);
    r.caseMemberEndForces = table(lineElementCount * 12);
    r.caseFixedEndForces = table(lineElementCount * 12);
}

// Zeros the results of a run but not its inputs: the fixed-end forces have their own
// clearFixedEndForces, and the force matrices are rewritten with the stiffness. The per-case
// tables and chord axes are also left as they are.
void clearLineElementResultArrays() {
    LineElementResults& r = lineElementResults;
    if (!r.allocated) return;
    if (r.memberEndForces) std::memset(r.memberEndForces, 0, sizeof(double) * 12 * r.elementCount);
    if (r.nodalReactions) std::memset(r.nodalReactions, 0, sizeof(double) * 6 * r.nodeCount);
    if (r.nodalDisplacements) std::memset(r.nodalDisplacements, 0, sizeof(double) * 6 * r.nodeCount);
    for (double* a : {r.incrementStartEndForces, r.incrementStartDeformationForces, r.deformationEndForces})
        if (a) std::memset(a, 0, sizeof(double) * 12 * r.elementCount);
    for (int16_t* a : {r.nodeHingeStep, r.failedAttemptHingeStep})
        if (a) std::memset(a, 0, sizeof(int16_t) * r.nodeCount);
    if (r.clampStatus) std::memset(r.clampStatus, 0, sizeof(int16_t) * 6 * r.clampCount);
    for (double* a : {r.clampEndForces, r.clampIncrementStartForces})
        if (a) std::memset(a, 0, sizeof(double) * 12 * r.clampCount);
    for (double* a : {r.jointEndForces, r.jointIncrementStartForces})
        if (a) std::memset(a, 0, sizeof(double) * 12 * r.jointCount);
}

// Takes the state at the start of a load increment, for material nonlinear static runs. The end
// forces include the increment's share of the fixed-end forces at once: with dLambda = 0.1, a
// fixed-end force of 50 and a standing force of 20, the start value is 25. The deformation part,
// clamp and joint forces are copied unchanged.
void beginMemberForceIncrement(double dLambda) {
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.incrementStartEndForces || !isMaterialNonlinearStatic()) return;
    for (int32_t i = 0; i < 12 * r.elementCount; ++i) {
        r.incrementStartEndForces[i] = dLambda * r.fixedEndForces[i] + r.memberEndForces[i];
        r.incrementStartDeformationForces[i] = r.deformationEndForces[i];
    }
    if (r.clampEndForces && r.clampIncrementStartForces)
        std::memcpy(r.clampIncrementStartForces, r.clampEndForces, sizeof(double) * 12 * r.clampCount);
    if (r.jointEndForces && r.jointIncrementStartForces)
        std::memcpy(r.jointIncrementStartForces, r.jointEndForces, sizeof(double) * 12 * r.jointCount);
}

// Stores a member's end forces in the axes they were computed in, adding the fixed-end forces at
// the given factor. computeLineElementResults later turns them to global directions with these
// chord axes instead of the undeformed triad, so forces and axes must be kept as a pair.
void keepChordEndForces(const Element* member, const double local[12], const double axes[3][3], double factor) {
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.chordAxes || !r.memberEndForces || !isNumberedLineElement(member) ||
        member->lineElementNumber >= r.elementCount)
        return;
    int32_t e = member->lineElementNumber;
    double* ends = memberEndForcesOf(e);
    const double* fixed = fixedEndForcesOf(e);
    for (int i = 0; i < 12; ++i) ends[i] = local[i] + factor * fixed[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.chordAxes[(int64_t)e * 9 + i * 3 + j] = axes[i][j];
}

void keepCaseFixedEndForces(int16_t c) {
    // The held axial forces are kept before the checks below, so they survive for the case even
    // when there are no fixed-end arrays to copy.
    keepCasePrescribedAxialForces(c);
    LineElementResults& r = lineElementResults;
    if (!r.allocated || c < 0 || c >= r.caseCount || !r.fixedEndForces || !r.caseFixedEndForces[c]) return;
    std::memcpy(r.caseFixedEndForces[c], r.fixedEndForces, sizeof(double) * 12 * r.elementCount);
}

// Fixed-end forces and held axial forces both come from member loads and are cleared together.
// Setting the count to 0 empties the list but keeps its room for the next conversion.
void clearFixedEndForces() {
    LineElementResults& r = lineElementResults;
    if (r.allocated && r.fixedEndForces) std::memset(r.fixedEndForces, 0, sizeof(double) * 12 * r.elementCount);
    r.prescribedAxialForceCount = 0;
}

namespace {

// The member's entry among the held forces, or -1.
int32_t heldForceEntry(const Element* member) {
    const LineElementResults& r = lineElementResults;
    // A linear search; a null member fails the loop condition at once and gives -1.
    for (int32_t k = 0; member && k < r.prescribedAxialForceCount; ++k)
        if (r.prescribedAxialMembers[k] == member) return k;
    return -1;
}

}  // namespace

// Forces on one member add up in a single entry: 5 and then 3 give 8. A null member is ignored.
// Room grows in steps of 64, so pointers into the lists are not valid across a call.
void addPrescribedAxialForce(const Element* member, double force) {
    LineElementResults& r = lineElementResults;
    int32_t k = heldForceEntry(member);
    if (k < 0) {
        if (!member) return;
        if (r.prescribedAxialForceCount == r.prescribedAxialForceRoom) {
            r.prescribedAxialForceRoom += 64;
            r.prescribedAxialMembers = reallocateArray<const Element*>(r.prescribedAxialMembers, r.prescribedAxialForceRoom);
            r.prescribedAxialForces = reallocateArray<double>(r.prescribedAxialForces, r.prescribedAxialForceRoom);
        }
        k = r.prescribedAxialForceCount++;
        r.prescribedAxialMembers[k] = member;
        // A new entry starts at zero because the addition below serves new and existing entries
        // alike.
        r.prescribedAxialForces[k] = 0.0;
    }
    r.prescribedAxialForces[k] += force;
}

double prescribedAxialForceOf(const Element* member) {
    int32_t k = heldForceEntry(member);
    return k >= 0 ? lineElementResults.prescribedAxialForces[k] : 0.0;
}

void clearCasePrescribedAxialForces() { lineElementResults.caseHeldCount = 0; }

// Appends the current held forces tagged with the case; nothing is replaced. Keeping a case twice
// without clearCasePrescribedAxialForces in between would therefore double its forces when they
// are taken back.
void keepCasePrescribedAxialForces(int16_t c) {
    LineElementResults& r = lineElementResults;
    for (int32_t k = 0; k < r.prescribedAxialForceCount; ++k) {
        if (r.caseHeldCount == r.caseHeldRoom) {
            r.caseHeldRoom += 64;
            r.caseHeldMembers = reallocateArray<const Element*>(r.caseHeldMembers, r.caseHeldRoom);
            r.caseHeldForces = reallocateArray<double>(r.caseHeldForces, r.caseHeldRoom);
            r.caseHeldCases = reallocateArray<int16_t>(r.caseHeldCases, r.caseHeldRoom);
        }
        r.caseHeldMembers[r.caseHeldCount] = r.prescribedAxialMembers[k];
        r.caseHeldForces[r.caseHeldCount] = r.prescribedAxialForces[k];
        r.caseHeldCases[r.caseHeldCount++] = c;
    }
}

// Replaces the current held forces with those of one case, read from the shared tagged list.
// Entries are replayed through addPrescribedAxialForce, so a case with nothing kept leaves the
// list empty.
void useCasePrescribedAxialForces(int16_t c) {
    LineElementResults& r = lineElementResults;
    r.prescribedAxialForceCount = 0;
    for (int32_t k = 0; k < r.caseHeldCount; ++k)
        if (r.caseHeldCases[k] == c) addPrescribedAxialForce(r.caseHeldMembers[k], r.caseHeldForces[k]);
}

// Dense stiffness in member axes, with a row stride equal to the type's DOF count: 2 for trusses,
// 6 for plane frames, 12 for space frames. K must have room for 144 values, as the whole of it is
// zeroed. L has to be positive; computeLineElementGeometry sees to that for its callers.
void computePrismaticBeamStiffness(int16_t type, const MemberSection& s, double L, uint8_t releaseStart,
                                   uint8_t releaseEnd, double K[144]) {
    std::memset(K, 0, sizeof(double) * 144);
    double EA = s.E * s.A / L;
    if (isTrussType(type)) {
        // In the 2 x 2 truss matrix entries 0 and 3 are the diagonal. With E = 200, A = 3 and L =
        // 2 they are 300, and the two others -300.
        K[0] = K[3] = EA, K[1] = K[2] = -EA;
        return;
    }
    if (type == elementFrame2d) {
        K[0 * 6 + 0] = K[3 * 6 + 3] = EA, K[0 * 6 + 3] = K[3 * 6 + 0] = -EA;
        addBending(K, 6, 1, 2, 4, 5, s.E * s.Iz, L, 1.0, releaseStart, releaseEnd);
        return;
    }
    K[0 * 12 + 0] = K[6 * 12 + 6] = EA, K[0 * 12 + 6] = K[6 * 12 + 0] = -EA;
    // Torsion is given when neither end is released; a release at either end drops it along with
    // the hinged bending terms. The shear modulus is E / (2(1 + nu)), so E = 200 and nu = 0.25
    // give 80.
    if (!releaseStart && !releaseEnd) {
        double GJ = 0.5 * s.E / (s.nu + 1.0) * s.J / L;
        K[3 * 12 + 3] = K[9 * 12 + 9] = GJ, K[3 * 12 + 9] = K[9 * 12 + 3] = -GJ;
    }
    // Bending in the x-z plane uses Iy with DOFs w and the rotation about y (2, 4 and 8, 10), with
    // sign -1; the x-y plane uses Iz with v and the rotation about z (1, 5 and 7, 11). The four
    // DOF pairs do not overlap, so neither call overwrites the other.
    addBending(K, 12, 2, 4, 8, 10, s.E * s.Iy, L, -1.0, releaseStart, releaseEnd);
    addBending(K, 12, 1, 5, 7, 11, s.E * s.Iz, L, 1.0, releaseStart, releaseEnd);
}

// False, with both outputs untouched, when the member is null or has no set in the current stage.
bool getMemberSection(const Element* member, MemberSection* section, int16_t* elementType) {
    const PropertySet* set = member ? getPropertySetInCurrentStage(member) : nullptr;
    if (!set) return false;
    *section = sectionOf(set);
    *elementType = set->elementType;
    return true;
}

void getMemberEndReleases(const Element* member, uint8_t* releaseStart, uint8_t* releaseEnd) {
    *releaseStart = *releaseEnd = 0;
    const PropertySet* set = member ? member->propertySet : nullptr;
    // Only frames read the field as a connectivity set: anchors keep their attachment there,
    // and the pieces of a tapered member take their releases from the whole member.
    if (!set || (set->elementType != elementFrame2d && set->elementType != elementFrame3d) ||
        member->parentElement || !member->connectivitySet)
        return;
    *releaseStart = member->connectivitySet->endRelease[startReleased] ? 1 : 0;
    *releaseEnd = member->connectivitySet->endRelease[endReleased] ? 1 : 0;
}

namespace {

// The member as the element stiffness view shows it, in the member type's own DOFs
// per node (a run may give the nodes more).
void recordLineElementForTeaching(const Element* model, const PropertySet* set, const double K[144],
                                  const double axes[3][3], double L) {
    ElementTeachingRecord* r = teachingRecord;
    // The record is filled for the one element it asks for, and only when its type still agrees
    // with the current set; otherwise the call returns without a trace.
    if (!r || !r->active || !r->lineElement || r->element != model || r->elementType != set->elementType) return;
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
    const int rows = 2 * nL, columns = 2 * nG;
    // The record's arrays were sized for the DOF counts it states, so a different layout must stop
    // here before anything is written into them.
    if (rows != r->localDof || columns != r->elementDof) return;
    MemberSection section = sectionOf(set);
    r->modulus = section.E;
    r->poissonRatio = section.nu;
    r->area = section.A, r->momentIz = section.Iz, r->momentIy = section.Iy, r->torsionConstant = section.J;
    r->length = L;
    r->angle = 0.0;   // members keep the one default triad: no roll
    for (int k = 0; k < r->directionCosineCount; ++k) r->directionCosines[k] = axes[0][k];
    for (int i = 0; i < r->rotationRows; ++i)
        for (int j = 0; j < r->rotationColumns; ++j) r->rotationMatrix[(size_t)i * r->rotationColumns + j] = axes[i][j];
    for (int i = 0; i < rows * rows; ++i) r->localStiffnessMatrix[i] = K[i];
    // The transformation is zero outside matching blocks. The product below is T transposed times
    // K times T in the member's own global DOFs, before the run's DOF mapping and the skew axes
    // are applied, so the view can differ from the matrix that is assembled.
    auto T = [&](int t, int g) { return t / bL == g / bG ? axes[t % bL][g % bG] : 0.0; };
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < columns; ++j) {
            double sum = 0.0;
            for (int a = 0; a < rows; ++a)
                for (int b = 0; b < rows; ++b) sum += T(a, i) * K[a * rows + b] * T(b, j);
            r->stiffnessMatrix[(size_t)i * columns + j] = sum;
        }
}

}  // namespace

namespace {

// A tapered frame is a chain of prismatic pieces condensed onto its end nodes; false for
// other sets, which keep the prismatic stiffness.
bool computeTaperedFrameStiffness(const Element* model, const PropertySet* set, int rows, double K[144]) {
    // Leaving with false makes the caller use the prismatic stiffness, so it also covers a taper
    // whose condensation could not be built.
    if (!isTaperedPropertySet(set) || (set->elementType != elementFrame2d && set->elementType != elementFrame3d)) return false;
    TaperedCondensation record{};
    if (buildTaperedCondensation(model, &record) <= 0) return false;
    // The condensed matrix is accepted when its end DOFs match the row count the caller works
    // with. The record is freed after the copy in either case.
    bool fits = record.endCount == rows;
    if (fits) condensedTaperedStiffness(&record, K);
    freeTaperedCondensation(&record);
    return fits;
}

}  // namespace

namespace {

// Where each of the run's DOFs at a node stands among the member type's own global DOFs
// (-1: the member has none there). A run may give the member's nodes other DOFs than its
// type has: a space frame in a plane model keeps u, v and the in-plane rotation, a plane
// frame in a space model u and v, the rest held. Equal counts are the same DOFs but for
// a plane frame in a space run, whose third is the rotation and the run's w.
void mapRunDofsToMemberDofs(int16_t type, int16_t own, int16_t run, int8_t map[6]) {
    const bool planeRun = analysisSettings.analysisDimension == 2;
    // Starts from the identity when the counts agree. That answer is final unless a plane frame
    // stands in a space run, where equal counts of 3 mean u, v, rotation against u, v, w.
    for (int16_t d = 0; d < 6; ++d) map[d] = d < run && run == own ? (int8_t)d : (int8_t)-1;
    if (run == own && (planeRun || type != elementFrame2d)) return;
    for (int16_t d = 0; d < 6; ++d) map[d] = -1;
    // Quantities: 0-2 the translations, 3-5 the rotations about x, y and z.
    static const int8_t plane[3] = {0, 1, 5}, space[6] = {0, 1, 2, 3, 4, 5};
    static const int8_t truss2d[2] = {0, 1}, truss3d[3] = {0, 1, 2}, frame2d[3] = {0, 1, 5};
    const int8_t* runQuantities = planeRun ? plane : space;
    const int16_t runCount = planeRun ? 3 : 6;
    const int8_t* ownQuantities = type == elementTruss2d   ? truss2d
                                  : type == elementTruss3d ? truss3d
                                  : type == elementFrame2d ? frame2d
                                                           : space;
    // Matches by physical quantity, not by position. A space frame in a plane run of 3 DOFs gets
    // 0, 1, 5: its in-plane rotation is its sixth DOF. A plane frame in a space run of 6 gets 0,
    // 1, -1, -1, -1, 2. In a space run of 3 it gets 0, 1, -1, as its rotation is held.
    for (int16_t d = 0; d < run && d < runCount; ++d)
        for (int16_t m = 0; m < own; ++m)
            if (ownQuantities[m] == runQuantities[d]) map[d] = (int8_t)m;
}

}  // namespace

// Returns the number of DOFs the run gives each member node and fills the map from them to the
// member's own DOFs. The columns of a stored force matrix are spaced by this count, so it must
// agree with the dofPerNode that computeBeamElementMatrices used, or displacements would be
// multiplied with the wrong columns.
int16_t memberRunDofs(const Element* member, int16_t type, int8_t map[6]) {
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(type, &nL, &nG, &bL, &bG);
    // Other members (axisymmetric shells, joints) keep their own layout.
    if (type != elementTruss2d && type != elementTruss3d && type != elementFrame2d && type != elementFrame3d) {
        for (int16_t d = 0; d < 6; ++d) map[d] = d < nG ? (int8_t)d : (int8_t)-1;
        return nG;
    }
    const int16_t given = member ? getElementDofPerNode(member) : (int16_t)0;
    // A count outside 1 to 6 cannot be mapped, so the member's own global count stands in for it,
    // which makes the map the identity in the ordinary case.
    const int16_t run = given > 0 && given <= 6 ? given : nG;
    mapRunDofsToMemberDofs(type, nG, run, map);
    return run;
}

// Gives the element's stiffness in the run's DOFs as a packed triangle and returns its size, or 0
// when there is no set, no model element or no length. On the way it stores the member's force
// matrix, which computeLineElementResults needs, so end forces can be had only for members whose
// stiffness was formed with the arrays allocated.
int16_t computeBeamElementMatrices(LibraryElement* element) {
    const PropertySet* set = element->propertySet;
    const Element* model = element->links;
    if (!set || !model || element->nodeCount < 2) return 0;
    double axes[3][3], L;
    if (!computeLineElementGeometry(model, axes, &L)) {
        reportDegenerateElement();
        return 0;
    }
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
    // The matrix is built in the member's own global DOFs, then given in the run's.
    const int16_t runDofs = element->dofPerNode > 0 && element->dofPerNode <= 6 ? element->dofPerNode : nG;
    int8_t map[6];
    mapRunDofsToMemberDofs(set->elementType, nG, runDofs, map);
    double K[144];
    // A tapered member's matrix already includes its condensed pieces; section and releases are
    // read for the prismatic form alone.
    if (!computeTaperedFrameStiffness(model, set, 2 * nL, K)) {
        uint8_t releaseStart, releaseEnd;
        getMemberEndReleases(model, &releaseStart, &releaseEnd);
        computePrismaticBeamStiffness(set->elementType, sectionOf(set), L, releaseStart, releaseEnd, K);
    }
    recordLineElementForTeaching(model, set, K, axes, L);
    // Three sizes are in play: rows in member axes, own in the type's global DOFs, columns in the
    // run's DOFs. For a plane truss with 3 run DOFs per node they are 2, 4 and 6.
    const int n = 2, rows = n * nL, own = n * nG, columns = n * runDofs;
    double T[12][12] = {}, M[12][12] = {};
    for (int t = 0; t < rows; ++t)
        for (int g = 0; g < own; ++g)
            if (t / bL == g / bG) T[t][g] = axes[t % bL][g % bG];
    // M is K times T. It serves twice: multiplied by T transposed it becomes the global stiffness,
    // and multiplied by the displacements it gives the end forces in member axes.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < own; ++j) {
            double sum = 0.0;
            for (int k = 0; k < rows; ++k) sum += K[i * rows + k] * T[k][j];
            M[i][j] = sum;
        }
    // Column j of the run's DOFs as the member's own global column, -1 where it has none.
    auto ownColumn = [&](int j) { return map[j % runDofs] < 0 ? -1 : (j / runDofs) * nG + map[j % runDofs]; };
    // Zeroed first because pairs involving a DOF the member lacks are skipped below and must read
    // as no stiffness.
    zeroPackedElementMatrix((int16_t)columns);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j <= i; ++j) {
            const int a = ownColumn(i), b = ownColumn(j);
            if (a < 0 || b < 0) continue;
            double sum = 0.0;
            for (int k = 0; k < rows; ++k) sum += T[k][a] * M[k][b];
            packedElementMatrix[packedSymmetricIndex(i, j)] = sum;
        }
    // Kept with the run's columns, zero where the member has no such DOF, and taken before the
    // skew axes are applied to the packed matrix, so its columns remain in global directions. An
    // unnumbered element has no row to store into.
    if (isNumberedLineElement(model) && lineElementResults.memberForceMatrix) {
        double* F = lineElementResults.memberForceMatrix + (int64_t)model->lineElementNumber * 144;
        std::memset(F, 0, sizeof(double) * 144);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (ownColumn(j) >= 0) F[i * 12 + j] = M[i][ownColumn(j)];
    }
    packedElementMatrixDofCount = (int16_t)columns;
    // Needs the packed matrix and its DOF count complete, so it stays the last step.
    applyNodeSkewAxesToElement(element);
    return (int16_t)columns;
}

namespace {

// Member fixed-end forces and nodal reaction terms of a static run, laid out as in the result
// arrays. They are separate from those arrays, so clearing or recomputing the arrays does not lose
// them.
std::vector<double> staticFixedEndForces, staticReactionTerms;

}  // namespace

// Call it while the static run's fixed-end forces are still in the arrays. Anything kept before is
// dropped first, so when the arrays are missing nothing remains held.
void keepStaticLineElementState() {
    LineElementResults& r = lineElementResults;
    forgetStaticLineElementState();
    if (!r.allocated || !r.fixedEndForces || !r.nodalReactions) return;
    staticFixedEndForces.assign(r.fixedEndForces, r.fixedEndForces + 12 * r.elementCount);
    // Minus the static nodal loads at each numbered node, as the reactions take them.
    std::vector<double> kept(r.nodalReactions, r.nodalReactions + 6 * r.nodeCount);
    // The reaction array is borrowed as workspace, because subtractAppliedNodalLoads writes there:
    // it is zeroed, filled with the load terms, copied, and given its former contents back.
    std::fill(r.nodalReactions, r.nodalReactions + 6 * r.nodeCount, 0.0);
    subtractAppliedNodalLoads(0);
    staticReactionTerms.assign(r.nodalReactions, r.nodalReactions + 6 * r.nodeCount);
    std::copy(kept.begin(), kept.end(), r.nodalReactions);
}

void forgetStaticLineElementState() {
    staticFixedEndForces.clear();
    staticReactionTerms.clear();
}

namespace {

// The end forces turned to global axes and added at the given DOFs of each end node:
// map[d] is the member type's own DOF that stands at DOF d of the node (-1: none).
void addEndForcesAtNodeDofs(const Element* element, int16_t elementType, const double axes[3][3], const double* ends,
                            int16_t dofs, const int8_t map[6]) {
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(elementType, &nL, &nG, &bL, &bG);
    for (int q = 0; q < 2; ++q) {
        double* reaction = nodalReactionsOf(element->nodes[q]->numberedNodeIndex);
        for (int16_t d = 0; d < dofs; ++d) {
            const int m = map[d];
            // A DOF the member has no counterpart for receives nothing, so the mapping never
            // spreads a force to a held quantity.
            if (m < 0 || m >= nG) continue;
            double sum = 0.0;
            for (int c = 0; c < nL; ++c) {
                // Member-axis forces turned to global directions with the same block rule as the
                // stiffness. Ends are stored six per end while t and g count by the type's own
                // layout: for a plane frame, component 1 of the second end is t = 4 but ends[7].
                int t = q * nL + c, g = q * nG + m;
                if (t / bL == g / bG) sum += axes[t % bL][g % bG] * ends[q * 6 + c];
            }
            reaction[d] += sum;
        }
    }
}

}  // namespace

void addEndForcesToNodalReactions(const Element* element, int16_t elementType, const double axes[3][3],
                                  const double* ends) {
    // The identity map with six DOFs: forces go in at the member type's own global DOFs, for
    // callers that do not work in the run's DOFs. Components beyond the type's count are dropped
    // by the check against it.
    static const int8_t own[6] = {0, 1, 2, 3, 4, 5};
    addEndForcesAtNodeDofs(element, elementType, axes, ends, 6, own);
}

namespace {

// A member's end forces from its nodes' solved displacements. The force matrix's columns
// are the run's DOFs a node, as the stiffness was given.
void computeEndForcesFromDisplacements(int32_t e, const Element* element, int16_t type, int16_t nL, double out[12]) {
    int8_t map[6];
    const int16_t run = memberRunDofs(element, type, map);
    // Packed by the run's DOF count, as the force matrix's columns are: with 3 per node the second
    // end starts at u[3]. The output keeps six places per end, so a truss fills out[0] and out[6]
    // and leaves the others as the caller set them.
    double u[12] = {};
    for (int q = 0; q < 2; ++q)
        for (int16_t d = 0; d < run; ++d) u[q * run + d] = solvedDisplacement(element->nodes[q], d);
    const double* F = lineElementResults.memberForceMatrix + (int64_t)e * 144;
    for (int l = 0; l < 2; ++l)
        for (int c = 0; c < nL; ++c) {
            double sum = 0.0;
            for (int p = 0; p < 2 * run; ++p) sum += F[(l * nL + c) * 12 + p] * u[p];
            out[l * 6 + c] = sum;
        }
}

// Whether a static run's fixed-end forces and reaction terms stand for every member and node.
bool staticForcesHeld() {
    const LineElementResults& r = lineElementResults;
    // Validity is judged by size. With 4 members the fixed-end forces must count 48; after
    // forgetStaticLineElementState there are 0, and a numbering with other counts does not match
    // either, so neither is used.
    return staticFixedEndForces.size() == (size_t)12 * r.elementCount &&
           staticReactionTerms.size() == (size_t)6 * r.nodeCount;
}

// A member's end forces: the displacements' part, its fixed-end forces and, when held,
// those a static run left standing.
void setEndForcesFromParts(int32_t e, const double* part, int nL, bool held) {
    double* ends = memberEndForcesOf(e);
    const double* fixed = fixedEndForcesOf(e);
    for (int l = 0; l < 2; ++l)
        for (int c = 0; c < nL; ++c) {
            const int k = l * 6 + c;
            // With a displacement part of 10, a fixed-end force of 5 and a held static force of 2
            // the end force is 17. Components the type does not have are not written.
            ends[k] = part[k] + fixed[k] + (held ? staticFixedEndForces[(size_t)e * 12 + k] : 0.0);
        }
}

}  // namespace

// Recovers end forces and reactions for the solution in hand. Order matters: the case's fixed-end
// forces come in first, the reactions are started from the nodal loads, scaled and topped up with
// static terms, and then each member adds its end forces. In multi-case runs the result is finally
// copied to the case's rows.
void computeLineElementResults() {
    LineElementResults& r = lineElementResults;
    if (!r.allocated) return;
    // A quick run writes no block: the arrays stand for the step shown.
    lineElementResultsOffset = storedLineElementBlockOffset();
    int16_t c = currentCombinationIndex;
    // One case is handled per call, chosen by the current combination; an index outside the tables
    // leaves the shared arrays as the only result.
    bool perCase = r.caseCount > 0 && c >= 0 && c < r.caseCount;
    if (perCase && r.fixedEndForces && r.caseFixedEndForces[c])
        std::memcpy(r.fixedEndForces, r.caseFixedEndForces[c], sizeof(double) * 12 * r.elementCount);
    if (r.nodalReactions) std::memset(r.nodalReactions, 0, sizeof(double) * 6 * r.nodeCount);
    // The displacements are kept: the solution vectors may be freed after the run.
    for (int32_t n = 0; n < numberedNodeCount && n < r.nodeCount && r.nodalDisplacements; ++n)
        for (int16_t c = 0; c < 6; ++c) nodalDisplacementsOf(n)[c] = totalDisplacement(numberedNodes[n], c);
    // A reaction is what the members exert less what is applied: a nodal load of -10 and a member
    // end force of 5 give 5 + 10 = 15.
    subtractAppliedNodalLoads(perCase ? c : 0);
    // A nonlinear run's forces stand at its load factor, and so do its nodal loads.
    if (r.runForcesStand && r.nodalReactions)
        for (int32_t i = 0; i < 6 * r.nodeCount; ++i) r.nodalReactions[i] *= loadFactor;
    const bool held = staticForcesHeld();
    // Added after the load-factor scaling, so the static loads count in full. With factor 0.5, an
    // applied load of 10 and a static term of -4 the starting value is -5 - 4 = -9.
    for (size_t i = 0; held && r.nodalReactions && i < staticReactionTerms.size(); ++i)
        r.nodalReactions[i] += staticReactionTerms[i];
    for (int32_t e = 0; e < lineElementCount && e < r.elementCount; ++e) {
        const Element* element = numberedLineElements[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        double axes[3][3], L;
        if (!set || !computeLineElementGeometry(element, axes, &L)) continue;
        int16_t nL, nG, bL, bG;
        getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
        int8_t map[6];
        const int16_t run = memberRunDofs(element, set->elementType, map);
        // When a nonlinear run has left its forces standing they are the result and must not be
        // replaced: the product of the force matrix and the displacements would be the linear
        // answer.
        if (!r.runForcesStand) {
            double part[12] = {};
            computeEndForcesFromDisplacements(e, element, set->elementType, nL, part);
            setEndForcesFromParts(e, part, nL, held);
        }
        double* ends = memberEndForcesOf(e);
        // A staged run solves each stage's change: the member's forces are its totals so far.
        if (!accumulateStagedMemberEndForces(element, ends)) continue;
        // Forces a geometric run left stand in the axes of the displaced chord.
        if (r.runForcesStand && r.chordAxes)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) axes[i][j] = r.chordAxes[(int64_t)e * 9 + i * 3 + j];
        // The run's reactions stand at its DOFs a node; a quantity it holds has none.
        addEndForcesAtNodeDofs(element, set->elementType, axes, ends, run, map);
    }
    // Cases are kept after the member loop, as the reactions are complete only then.
    if (!perCase) return;
    auto keep = [](double* to, const double* from, int32_t length) {
        if (to && from) std::memcpy(to, from, sizeof(double) * length);
    };
    keep(r.caseMemberEndForces[c], r.memberEndForces, 12 * r.elementCount);
    keep(r.caseNodalReactions[c], r.nodalReactions, 6 * r.nodeCount);
    keep(r.caseNodalDisplacements[c], r.nodalDisplacements, 6 * r.nodeCount);
}

// The displacement part of the end forces without fixed-end or static terms. The counted entry
// holds the number of components per end that were computed, 0 for members passed over. out needs
// 12 values per member and is zeroed even when nothing can be computed.
void computeMemberDisplacementEndForces(double* out, std::vector<uint8_t>* counted) {
    LineElementResults& r = lineElementResults;
    std::fill(out, out + 12 * (int64_t)r.elementCount, 0.0);
    counted->assign((size_t)std::max<int32_t>(0, r.elementCount), 0);
    if (!r.allocated || !r.memberForceMatrix) return;
    for (int32_t e = 0; e < lineElementCount && e < r.elementCount; ++e) {
        const Element* element = numberedLineElements[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        double axes[3][3], L;
        if (!set || !computeLineElementGeometry(element, axes, &L)) continue;
        int16_t nL, nG, bL, bG;
        getMemberDofLayout(set->elementType, &nL, &nG, &bL, &bG);
        (*counted)[(size_t)e] = (uint8_t)nL;
        computeEndForcesFromDisplacements(e, element, set->elementType, nL, out + (int64_t)e * 12);
    }
}

void setMemberEndForcesFromDisplacementPart(const double* part, const std::vector<uint8_t>& counted) {
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.memberEndForces || !r.fixedEndForces) return;
    const bool held = staticForcesHeld();
    // The counterpart of computeMemberDisplacementEndForces: adds fixed-end and held static forces
    // to a given displacement part. A count of 0 writes nothing, so a member that was passed over
    // keeps the forces it had.
    for (int32_t e = 0; e < r.elementCount && (size_t)e < counted.size(); ++e)
        setEndForcesFromParts(e, part + (int64_t)e * 12, counted[(size_t)e], held);
}

namespace {

// Components stored per node and per member end, held within 1 to 6 so that it never reaches
// beyond a row. Writer and reader both take it from here; the block carries no count of its own.
int16_t storedComponentCount() {
    return analysisSetup.maxNodeDofCount < 1   ? (int16_t)1
           : analysisSetup.maxNodeDofCount > 6 ? (int16_t)6
                                               : analysisSetup.maxNodeDofCount;
}

bool isPointLoadSet(const LoadSet* set) {
    return set && (set->loadKind == loadPointForce || set->loadKind == loadPointMoment);
}

int16_t locationCount() {
    return analysisSetup.CoordinateCount < 1   ? (int16_t)1
           : analysisSetup.CoordinateCount > 3 ? (int16_t)3
                                               : analysisSetup.CoordinateCount;
}

// Workspace the result writer's callback reads by index, kept at file level because the callback
// gets no context. It is filled before a write and swapped for an empty vector afterwards, which
// gives the memory back where clear would not.
std::vector<double> storedBlock;

double storedBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return storedBlock[(size_t)index];
}

// One step's values: K reactions per node, then K forces for each end of each member. With 3
// nodes, 2 members and K = 3 that is 9 + 12 = 21. A null array is written as zeros so that the
// values after it keep their places.
void appendStepValues(const double* reactions, const double* ends, int16_t K) {
    for (int32_t n = 0; n < numberedNodeCount; ++n)
        for (int16_t k = 0; k < K; ++k) storedBlock.push_back(reactions ? reactions[n * 6 + k] : 0.0);
    for (int32_t e = 0; e < lineElementCount; ++e)
        for (int end = 0; end < 2; ++end)
            for (int16_t k = 0; k < K; ++k) storedBlock.push_back(ends ? ends[e * 12 + end * 6 + k] : 0.0);
}

}  // namespace

// The member loads of the run again, for the values along the members: each case's
// tagged with its case in multi-case runs.
void convertMemberLoadsAgain() {
    // Cleared before converting, so the loads start afresh instead of being added to what an
    // earlier conversion left.
    clearNodalLoads();
    if (lineElementResults.caseCount > 0) {
        for (int16_t c = 0; c < lineElementResults.caseCount && c < attributeSetTables.loadCombinationCount; ++c)
            convertLoadCombinationCase(c);
    } else if (hasLoadCombinations()) {
        computeCombinationNodalLoads(attributeSetTables.loadCombinations[0]);
    } else if (analysisSettings.staged && stageTables.stageCount > 0) {
        // The stage shown: its catalogue entries are the stages in order.
        computeNodalLoadsOfStoredStage((int16_t)currentResultStep);
    } else {
        computeNodalLoads(0);
    }
}

namespace {

// Block values of one step (reactions, then end forces) into arrays zeroed first.
void takeStepValues(const std::vector<double>& values, size_t* next, double* reactions, double* ends, int16_t K) {
    if (reactions) std::memset(reactions, 0, sizeof(double) * 6 * numberedNodeCount);
    if (ends) std::memset(ends, 0, sizeof(double) * 12 * lineElementCount);
    // The mirror of appendStepValues, so the two loops must keep its order. The position moves on
    // even when the target array is null, otherwise the next step would be read from the wrong
    // place.
    for (int32_t n = 0; n < numberedNodeCount; ++n)
        for (int16_t k = 0; k < K; ++k, ++*next)
            if (reactions) reactions[n * 6 + k] = values[*next];
    for (int32_t e = 0; e < lineElementCount; ++e)
        for (int end = 0; end < 2; ++end)
            for (int16_t k = 0; k < K; ++k, ++*next)
                if (ends) ends[e * 12 + end * 6 + k] = values[*next];
}

// The displacements of the numbered nodes from the nodal block of the directory in force.
void readStepDisplacements(double* into) {
    int32_t stored = 0;
    if (!into || resultNodalValues >= resultArea.resultDirectorySize || resultArea.resultDirectory[resultNodalValues] <= 0 ||
        !loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &stored))
        return;
    // The stored values are addressed by the nodes' global DOF indices. Components that the node
    // lacks or the block does not reach keep what the target held before.
    for (int32_t n = 0; n < numberedNodeCount; ++n) {
        const Node* node = numberedNodes[n];
        for (int16_t k = 0; k < node->dofCount && k < 6; ++k)
            if (node->firstDof >= 0 && node->firstDof + k < stored) into[n * 6 + k] = getResultValue(node->firstDof + k);
    }
}

// Each combination step's nodal block holds its own case's displacements; the
// directory in force is put back after.
void readCaseDisplacements() {
    const LineElementResults& r = lineElementResults;
    const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
    int64_t kept[resultDirectoryCapacity];
    // Reading a step's directory replaces the one in force, and readStepDisplacements depends on
    // that. The copy is put back at the end because later reads of the shown step go through it.
    std::memcpy(kept, resultArea.resultDirectory, sizeof kept);
    for (int16_t c = 0; c < r.caseCount && c < steps.count && steps.offsets; ++c) {
        FILE* file = nullptr;
        // A step that was not stored or cannot be opened is passed over, and the other cases are
        // still read. Combination step c is taken to belong to case c.
        if (steps.offsets[c] <= 0 || !openModelFileForStep(c, &file) || !file) continue;
        bool read = readResultDirectory(file, steps.offsets[c]);
        std::fclose(file);
        if (read) readStepDisplacements(r.caseNodalDisplacements[c]);
    }
    std::memcpy(resultArea.resultDirectory, kept, sizeof kept);
}

}  // namespace

// Zero stands for no block, either because the directory is too short to have the entry or because
// the entry is empty.
int32_t storedLineElementBlockOffset() {
    return resultLineElements < resultArea.resultDirectorySize ? resultArea.resultDirectory[resultLineElements] : 0;
}

// True also means there was nothing to write; false is kept for a failed write. The block has no
// header: cases in order, or the single arrays, and then the positions of the point loads.
// readLineElementResults recomputes the expected length from the model, so any change of layout
// has to be made in both.
bool writeLineElementResults() {
    const LineElementResults& r = lineElementResults;
    if (lineElementCount == 0 || !r.allocated || !isResultFileOpen()) return true;
    int16_t K = storedComponentCount();
    storedBlock.clear();
    if (r.caseCount > 0) {
        for (int16_t c = 0; c < r.caseCount; ++c) appendStepValues(r.caseNodalReactions[c], r.caseMemberEndForces[c], K);
    } else {
        appendStepValues(r.nodalReactions, r.memberEndForces, K);
    }
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (isPointLoadSet(attributeSetTables.loadSetTable[s]))
            for (int16_t k = 0; k < locationCount(); ++k)
                storedBlock.push_back(attributeSetTables.loadSetTable[s]->values[1 + k]);
    bool sound = writeResultGroupBlock(resultLineElements, 1, (int32_t)storedBlock.size(), 1, resultAtElements, true,
                                       false, storedBlockValue, nullptr);
    // Read from the directory after the write, which is what sets the entry.
    if (sound) lineElementResultsOffset = resultArea.resultDirectory[resultLineElements];
    storedBlock = std::vector<double>();
    return sound;
}

namespace {

std::vector<double> hingeBlock;

double hingeBlockValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return hingeBlock[(size_t)index];
}

}  // namespace

bool writeHingeStepResults() {
    const LineElementResults& r = lineElementResults;
    if (numberedNodeCount == 0 || !r.allocated || !r.nodeHingeStep || !r.failedAttemptHingeStep ||
        !isMaterialNonlinearStatic() || !isResultFileOpen())
        return true;
    hingeBlock.clear();
    // Steps of all nodes first, then those of the failed attempt, so node n's second value stands
    // at nodeCount + n. The reader relies on the length being twice the node count.
    for (int32_t n = 0; n < numberedNodeCount; ++n) hingeBlock.push_back(r.nodeHingeStep[n]);
    for (int32_t n = 0; n < numberedNodeCount; ++n) hingeBlock.push_back(r.failedAttemptHingeStep[n]);
    bool sound = writeResultGroupBlock(resultHingeSteps, 1, (int32_t)hingeBlock.size(), 1, resultAtNodes, true, false,
                                       hingeBlockValue, nullptr);
    hingeBlock = std::vector<double>();
    return sound;
}

bool readHingeStepResults() {
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.nodeHingeStep || !r.failedAttemptHingeStep) return false;
    // Zeroed before the block is looked for, so a step without one shows no hinges instead of
    // those of the step shown before.
    std::memset(r.nodeHingeStep, 0, sizeof(int16_t) * r.nodeCount);
    std::memset(r.failedAttemptHingeStep, 0, sizeof(int16_t) * r.nodeCount);
    if (resultHingeSteps >= resultArea.resultDirectorySize || resultArea.resultDirectory[resultHingeSteps] <= 0) return false;
    int32_t count = 0;
    if (!loadResultComponent(resultHingeSteps, 0, 1, evaluateStoredComponent, &count) || count != 2 * r.nodeCount)
        return false;
    for (int32_t n = 0; n < r.nodeCount; ++n) {
        double a = getResultValue(n), b = getResultValue(r.nodeCount + n);
        // Values that do not fit a 16-bit step number, are negative or are not finite become 0: 12
        // stays 12, 40000 becomes 0. The check precedes the cast because converting an
        // out-of-range double is undefined.
        r.nodeHingeStep[n] = std::isfinite(a) && a >= 0 && a < 32768 ? (int16_t)a : (int16_t)0;
        r.failedAttemptHingeStep[n] = std::isfinite(b) && b >= 0 && b < 32768 ? (int16_t)b : (int16_t)0;
    }
    return true;
}

bool writeClampStatusResults() {
    const LineElementResults& r = lineElementResults;
    if (r.clampCount <= 0 || !r.clampStatus || !isMaterialNonlinearStatic() || !isResultFileOpen()) return true;
    // Six words per clamp, passed through the same workspace and callback as the hinge steps, so
    // the two writes must not overlap.
    hingeBlock.assign(r.clampStatus, r.clampStatus + 6 * (int64_t)r.clampCount);
    bool sound = writeResultGroupBlock(resultClampStatus, 1, (int32_t)hingeBlock.size(), 1, resultAtElements, true, false,
                                       hingeBlockValue, nullptr);
    hingeBlock = std::vector<double>();
    return sound;
}

bool readClampStatusResults() {
    LineElementResults& r = lineElementResults;
    if (r.clampCount <= 0 || !r.clampStatus) return false;
    std::memset(r.clampStatus, 0, sizeof(int16_t) * 6 * r.clampCount);
    if (resultClampStatus >= resultArea.resultDirectorySize || resultArea.resultDirectory[resultClampStatus] <= 0)
        return false;
    int32_t count = 0;
    if (!loadResultComponent(resultClampStatus, 0, 1, evaluateStoredComponent, &count) || count != 6 * r.clampCount)
        return false;
    // Word 0 may hold -1 (opened); anything outside the words' range is no status.
    for (int32_t i = 0; i < count; ++i) {
        double v = getResultValue(i);
        r.clampStatus[i] = std::isfinite(v) && v >= -1 && v < 32768 ? (int16_t)v : (int16_t)0;
    }
    return true;
}

// Rebuilds the member results of the shown step from the file. The numbering is made again first,
// since the block holds values in that order and nothing to identify them. False leaves no arrays
// of a different numbering behind.
bool readLineElementResults() {
    int32_t at = storedLineElementBlockOffset();
    if (at <= 0) return false;
    numberLineElementsAndNodes();
    if (lineElementCount == 0) return false;
    int16_t K = storedComponentCount(), locations = 0;
    int16_t cases = isMultiLoadMode() ? attributeSetTables.loadCombinationCount : (int16_t)0;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        locations = (int16_t)(locations + (isPointLoadSet(attributeSetTables.loadSetTable[s]) ? 1 : 0));
    int64_t perCase = ((int64_t)numberedNodeCount + 2 * (int64_t)lineElementCount) * K;
    // With 3 nodes, 2 members and K = 3 a case takes (3 + 4) * 3 = 21 values; two cases and one
    // point load in a plane give 42 + 2 = 44. Any other length means that the model has changed
    // since the run, so the block is refused.
    int64_t expected = perCase * (cases > 0 ? cases : 1) + (int64_t)locations * locationCount();
    int32_t count = 0;
    if (!loadResultComponent(resultLineElements, 0, 1, evaluateStoredComponent, &count) || count != expected) {
        // Arrays of another numbering must not be read with this one.
        const LineElementResults& r = lineElementResults;
        if (r.allocated && (r.nodeCount != numberedNodeCount || r.elementCount != lineElementCount))
            freeLineElementResultArrays();
        return false;
    }
    // Copied out at once, because getResultValue reads whatever component was loaded last and the
    // displacement reads below load another.
    std::vector<double> values((size_t)count);
    for (int32_t i = 0; i < count; ++i) values[(size_t)i] = getResultValue(i);
    allocateLineElementResultArrays();
    clearLineElementResultArrays();
    LineElementResults& r = lineElementResults;
    size_t next = 0;
    if (cases > 0) {
        for (int16_t c = 0; c < cases; ++c) takeStepValues(values, &next, r.caseNodalReactions[c], r.caseMemberEndForces[c], K);
    } else {
        takeStepValues(values, &next, r.nodalReactions, r.memberEndForces, K);
    }
    // The stored positions go back into the load sets in the order they were written, and before
    // the loads are converted again, so that the conversion sees the positions the run used.
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (isPointLoadSet(attributeSetTables.loadSetTable[s]))
            for (int16_t k = 0; k < locationCount(); ++k)
                attributeSetTables.loadSetTable[s]->values[1 + k] = values[next++];
    convertMemberLoadsAgain();
    if (cases > 0) {
        readCaseDisplacements();
        // The single arrays stand for the case of the shown step until the diagrams
        // combine the cases they show.
        int16_t c = currentResultStep >= 0 && currentResultStep < cases ? (int16_t)currentResultStep : (int16_t)0;
        std::memcpy(r.memberEndForces, r.caseMemberEndForces[c], sizeof(double) * 12 * r.elementCount);
        if (r.nodalReactions) std::memcpy(r.nodalReactions, r.caseNodalReactions[c], sizeof(double) * 6 * r.nodeCount);
        if (r.nodalDisplacements && r.caseNodalDisplacements[c])
            std::memcpy(r.nodalDisplacements, r.caseNodalDisplacements[c], sizeof(double) * 6 * r.nodeCount);
    } else {
        readStepDisplacements(r.nodalDisplacements);
    }
    // Optional extras: their results are not tested, since a step without hinge or clamp blocks is
    // still read successfully.
    readHingeStepResults();
    readClampStatusResults();
    lineElementResultsOffset = at;
    return true;
}

// The shared test for which elements take a row. Computing, writing and reading walk the element
// table with it and count rows by position, so a change here shifts the rows of blocks already
// stored.
bool isAxisymmetricShellElement(const Element* element) {
    return element && !element->destroyed && element->nodeCount >= 2 && memberTypeOf(element) == elementAxisymmetricShell;
}

int32_t countAxisymmetricShellElements() {
    int32_t n = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) n += isAxisymmetricShellElement(modelTables.elementTable[e]);
    return n;
}

void freeAxisymmetricShellResults() {
    axisymmetricShellResults = static_cast<double*>(releaseBlock(axisymmetricShellResults));
    axisymmetricShellDisplacements = static_cast<double*>(releaseBlock(axisymmetricShellDisplacements));
    axisymmetricShellResultCount = 0;
}

void computeAxisymmetricShellResultsOfModel() {
    freeAxisymmetricShellResults();
    int32_t n = countAxisymmetricShellElements();
    // The old results are already gone at this point, so without shells or a solution the model
    // ends up with none instead of with those of an earlier run.
    if (n == 0 || !solveState.loadVector) return;
    axisymmetricShellResults = allocateArray<double>(8 * n);
    axisymmetricShellDisplacements = allocateArray<double>(6 * n);
    axisymmetricShellResultCount = n;
    int32_t k = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isAxisymmetricShellElement(element)) continue;
        double* u = axisymmetricShellDisplacements + 6 * k;
        // The row index moves on here, after the displacement row was taken with the same k;
        // swapping the two lines would pair a shell's results with its neighbour's displacements.
        double* out = axisymmetricShellResults + 8 * k++;
        for (int q = 0; q < 2; ++q)
            for (int16_t m = 0; m < 3; ++m) u[q * 3 + m] = solvedDisplacement(element->nodes[q], m);
        // A shell whose results cannot be computed keeps its row, filled with zeros, so that the
        // rows after it stay in place.
        if (!computeAxisymmetricShellResults(element, u, out)) std::memset(out, 0, sizeof(double) * 8);
    }
}

bool writeAxisymmetricShellResults() {
    if (axisymmetricShellResultCount <= 0 || !axisymmetricShellResults || !isResultFileOpen()) return true;
    storedBlock.assign(axisymmetricShellResults, axisymmetricShellResults + 8 * axisymmetricShellResultCount);
    bool sound = writeResultGroupBlock(resultAxisymmetricShells, 1, (int32_t)storedBlock.size(), 1, resultAtElements,
                                       true, false, storedBlockValue, nullptr);
    storedBlock = std::vector<double>();
    return sound;
}

bool readAxisymmetricShellResults() {
    if (resultAxisymmetricShells >= resultArea.resultDirectorySize ||
        resultArea.resultDirectory[resultAxisymmetricShells] <= 0)
        return false;
    // The block must hold 8 values for each shell the model has now; otherwise it is refused
    // before the present results are freed.
    int32_t n = countAxisymmetricShellElements(), count = 0;
    if (n == 0 || !loadResultComponent(resultAxisymmetricShells, 0, 1, evaluateStoredComponent, &count) ||
        count != 8 * n)
        return false;
    freeAxisymmetricShellResults();
    axisymmetricShellResults = allocateArray<double>(count);
    axisymmetricShellDisplacements = allocateArray<double>(6 * n);
    axisymmetricShellResultCount = n;
    // Taken before the nodal block is loaded below, which replaces the component getResultValue
    // reads from.
    for (int32_t i = 0; i < count; ++i) axisymmetricShellResults[i] = getResultValue(i);
    // The displacements of the shells' nodes from the step's nodal block.
    int32_t stored = 0;
    if (resultNodalValues < resultArea.resultDirectorySize && resultArea.resultDirectory[resultNodalValues] > 0 &&
        loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &stored)) {
        int32_t k = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            if (!isAxisymmetricShellElement(element)) continue;
            for (int q = 0; q < 2; ++q)
                for (int m = 0; m < 3; ++m) {
                    const Node* node = element->nodes[q];
                    // Components outside the stored block or beyond the node's DOFs are shown as
                    // 0, as for a held DOF.
                    bool held = node->firstDof >= 0 && m < node->dofCount && node->firstDof + m < stored;
                    axisymmetricShellDisplacements[6 * k + 3 * q + m] = held ? getResultValue(node->firstDof + m) : 0.0;
                }
            ++k;
        }
    }
    return true;
}

// A solution without result arrays also calls for a run, because the member forces cannot be shown
// without them.
bool needsLineElementSolve() {
    return !isSolutionAvailable() || !lineElementResults.allocated;
}

void solveLineElementModel() {
    // Members without a property give this notice alone; nothing of the run is made.
    collectAnalysisElements();
    if (modelTables.elementCount == 0) {
        reportNotice("There are no elements assigned with material properties!");
        return;
    }
    uint8_t silent = solveState.silentSolveFlag;
    // The run is made silent and the former flag put back after it, so a caller that was already
    // silent stays so. Clearing the reuse flag makes the run decompose its own matrix instead of
    // taking one left by an earlier run.
    solveState.silentSolveFlag = 1;
    solveState.reuseDecomposedMatrix = 0;
    runSolveCommand();
    solveState.silentSolveFlag = silent;
}

void initBucklingSettings() {}
