// The buckling run of truss and frame models. The static pass and the eigen pass share
// the storage of the dynamic drivers: K is assembled once, solved on a kept copy, and
// the geometric stiffness takes the place of the mass matrix in the subspace iteration.
#include "analysis/drivers/buckling_run.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/mass_damping_assembly.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Runs a linearised buckling analysis from the assigned loads to load factors and mode shapes.
// runBucklingAnalysis builds storage and K, solves the reference load, turns the members' end-1
// axial forces into the geometric stiffness, and passes both matrices to the subspace iteration.
// The order is fixed: the forces exist only after the reference solution, and the geometric
// stiffness occupies massMatrixEntries, where the eigen solver looks for the mass. The lowest
// positive factor becomes the critical one, and the shapes are copied out of solveState before
// endDynamicRun. Later calls load one shape, from the model file or from that copy, into the
// member results for drawing.
int16_t bucklingModeCount = 0;
double bucklingLoadFactor = 0.0;
uint8_t bucklingModesAvailable = 0;
double* bucklingLoadFactors = nullptr;
void (*bucklingRunFinishedHook)() = nullptr;

namespace {

// Eigenvalues beyond this are taken for a singular model.
constexpr double illConditionedLimit = 1e29;

// Local matrix G (n x n, row by row) of the member's geometric stiffness, m = P / L.
void fillLocalGeometricStiffness(int16_t type, double m, double L, double w, int n, double* G) {
    // Zeroed first because the cases below set only the nonzero couplings.
    std::fill(G, G + n * n, 0.0);
    // Writes both mirrored entries, so each pair of DOFs is listed once below.
    auto set = [&](int i, int j, double v) { G[i * n + j] = G[j * n + i] = v; };
    // With P = 30 and L = 2, m is 15, which gives a = 3 (P/10), b = 8 (2PL/15) and g = 2 (PL/30).
    double a = 0.1 * L * m, b = 2.0 / 15.0 * L * L * m, g = L * L * m / 30.0;
    switch (type) {
    case elementTruss2d:
    case elementTruss3d: {
        // A truss gets m in every direction, the axial one included. Each node block is then a
        // multiple of the identity, which a rotation to global axes leaves unchanged.
        int d = n / 2;
        for (int k = 0; k < d; ++k) set(k, k, m), set(k + d, k + d, m), set(k, k + d, -m);
        return;
    }
    case elementFrame2d:
        set(0, 0, m), set(3, 3, m), set(0, 3, -m);
        set(1, 1, 1.2 * m), set(4, 4, 1.2 * m), set(1, 4, -1.2 * m);
        set(1, 2, a), set(1, 5, a), set(2, 4, -a), set(4, 5, -a);
        set(2, 2, b), set(5, 5, b), set(2, 5, -g);
        return;
    // Reached by the 3D frame, since the caller has already turned away types that are neither
    // truss nor frame. DOFs per node run axial, two transverse, twist, two bending rotations. The
    // a terms of the 1-5 plane and the 2-4 plane have opposite signs because a positive rotation
    // tilts the member in opposite senses there.
    default:
        set(0, 0, m), set(6, 6, m), set(0, 6, -m);
        for (int k : {1, 2, 7, 8}) set(k, k, 1.2 * m);
        set(1, 7, -1.2 * m), set(2, 8, -1.2 * m);
        set(3, 3, w * m), set(9, 9, w * m), set(3, 9, -w * m);
        for (int k : {4, 5, 10, 11}) set(k, k, b);
        set(4, 10, -g), set(5, 11, -g);
        set(1, 5, a), set(1, 11, a), set(5, 7, -a), set(7, 11, -a);
        set(2, 4, -a), set(2, 10, -a), set(4, 8, a), set(8, 10, a);
        return;
    }
}

// The diagonal form per node: the leading diagonal of the local matrix.
void fillLocalGeometricDiagonal(int16_t type, double m, double L, double w, int perNode, double* out) {
    // Same coefficient as b in the full matrix, so both forms agree on the diagonal of a frame.
    double b = 2.0 / 15.0 * L * L * m;
    double frame2d[3] = {m, 1.2 * m, b}, frame3d[6] = {m, 1.2 * m, 1.2 * m, w * m, b, b};
    for (int q = 0; q < 2; ++q)
        for (int k = 0; k < perNode; ++k)
            out[q * perNode + k] = isTrussType(type) ? m : type == elementFrame2d ? frame2d[k] : frame3d[k];
}

// Frees the previous run's factors first, so a pointer taken from bucklingLoadFactors does not
// outlive the next run. At least one slot is requested.
bool allocateLoadFactors(int32_t p) {
    freeBlock(bucklingLoadFactors);
    bucklingLoadFactors = allocateArray<double>(std::max(p, 1));
    return bucklingLoadFactors != nullptr;
}

// The member's end-1 axial force of the solved reference load, positive in compression.
double memberAxialForce(const Element* element) {
    // A zero force makes the member's geometric stiffness zero, so an element without line results
    // adds nothing. The forces must come from solveReferenceLoad in the same run.
    if (!isNumberedLineElement(element) || !lineElementResults.memberEndForces) return 0.0;
    return memberEndForcesOf(element->lineElementNumber)[0];
}

// K_G into massMatrixEntries in the run's storage: full (the stiffness layout) or one
// value per equation.
int16_t assembleGeometricStiffness(bool full, int64_t count) {
    // Entries are accumulated with += across members that share equations, so the array has to
    // start at zero. The count must match the layout chosen by full.
    std::fill(solveState.massMatrixEntries, solveState.massMatrixEntries + count, 0.0);
    std::vector<int32_t> equations, positions;
    // Sized for the largest member, the 3D frame with 12 DOFs: a packed lower triangle holds 12 *
    // 13 / 2 = 78 values.
    double packed[78], diagonal[12];
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet || !view->links) continue;
        MemberSection section;
        int16_t type;
        double axes[3][3], L;
        if (!getMemberSection(view->links, &section, &type) || !computeLineElementGeometry(view->links, axes, &L))
            continue;
        double P = memberAxialForce(view->links);
        int16_t n = computeMemberGeometricStiffness(type, P, L, axes, section.A, section.Iy, section.Iz, full,
                                                    full ? packed : diagonal);
        // The matrix rows are matched to equations by position, so a member whose DOF count
        // differs from its equation list is left out rather than scattered to the wrong rows.
        if (n <= 0 || n != (int16_t)equations.size()) continue;
        for (int16_t a = 0; a < n; ++a) {
            int32_t r = equations[a];
            // A negative equation number marks a DOF without an equation; its row and column are
            // dropped.
            if (r < 0) continue;
            if (!full) {
                solveState.massMatrixEntries[r] += diagonal[a];
                continue;
            }
            // Only the lower triangle is visited, so each symmetric pair is added once.
            for (int16_t b = 0; b <= a; ++b) {
                int32_t c = equations[b];
                int64_t at = c < 0 ? -1 : findMatrixEntryPosition(r, c);
                if (at >= 0) solveState.massMatrixEntries[at] += packed[packedSymmetricIndex(a, b)];
            }
        }
        if (isStopRequested()) return statusStopped;
    }
    return statusSolved;
}

// Storage and K of the run; the reference loads are built before the assembly, so that
// the members keep the matrices their end forces are recovered with.
int16_t prepareBucklingStorage() {
    numberDofsForStoredMatrixRun();
    allocateLoadAndSolutionVectors();
    // On this status runBucklingAnalysis shows the memory notice itself.
    if (!prepareDynamicStorage()) return statusOutOfMemory;
    buildLoadVector(loadModeSilentStatic, 0.0);
    return assembleDynamicStiffness();
}

// Gathers the loads from DOF positions into equation order, solves in place and scatters the
// displacements back. Positions without an equation end up zero, and computeLineElementResults
// then derives the end forces from loadVector. K must survive the solve, because the eigen pass
// needs it again.
int16_t solveReferenceLoad() {
    std::vector<double> r(solveState.equationCount);
    for (int32_t e = 0; e < solveState.equationCount; ++e) r[e] = solveState.loadVector[solveState.equationToDofMap[e]];
    int16_t status = solveKeepingStiffness(r.data());
    if (status != statusSolved) return status;
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    for (int32_t e = 0; e < solveState.equationCount; ++e) solveState.loadVector[solveState.equationToDofMap[e]] = r[e];
    computeLineElementResults();
    return statusSolved;
}

int16_t extractBucklingModes(int32_t p, bool full) {
    // The full form shares the stiffness layout entry for entry, while the diagonal form needs one
    // value per equation.
    int64_t count = full ? solveState.matrixEntryCount : solveState.equationCount;
    subspaceSize = subspaceSizeFor(p, solveState.equationCount);
    allocateModeVectors(std::max(subspaceSize, 1));
    if (!solveState.modeValues || !allocateMassMatrix(count) || !allocateLoadFactors(p)) {
        reportNotice("Memory allocation for Eigen solution failed.");
        return statusOutOfMemory;
    }
    int16_t status = solveReferenceLoad();
    if (status == statusSolved) status = assembleGeometricStiffness(full, count);
    // No static result is left behind by the run: the member diagrams shown after it
    // solve the model again.
    std::fill(solveState.loadVector, solveState.loadVector + solveState.systemVectorLength, 0.0);
    // Runs before the status check, so a failed or stopped solution leaves no member results
    // either. The axial forces have been consumed by the assembly by now.
    freeLineElementResultArrays();
    if (status != statusSolved) return status;
    // Without a compressed member no load factor is positive.
    bool compressed = false;
    for (int32_t e = 0; e < solveState.equationCount && !compressed; ++e)
        compressed = solveState.massMatrixEntries[full ? findDiagonalPosition(e) : e] > 0.0;
    // The factors are filled with -1 and the status stays solved, so the caller finds no positive
    // factor and reports "No buckling" instead of a solver failure.
    if (!compressed) {
        std::fill(bucklingLoadFactors, bucklingLoadFactors + p, -1.0);
        return statusSolved;
    }
    bool extracted = solveSubspaceIteration(solveState.equationCount, subspaceSize, full, p, true);
    if (!extracted) return statusIllConditioned;
    // Modes the geometric stiffness does not reach come last with a factor beyond the
    // limit; only a first factor there makes the model ill-conditioned.
    double first = solveState.modeValues[0];
    if (first > illConditionedLimit || first < -illConditionedLimit) {
        reportNotice("Ill-conditioned dynamic model.");
        return statusIllConditioned;
    }
    std::copy(solveState.modeValues, solveState.modeValues + p, bucklingLoadFactors);
    return statusSolved;
}

}  // namespace

// Builds the local matrix and rotates it as T^T G T, where each row of axes is a local direction
// in global components. A return of 0 tells the assembly to skip the element.
int16_t computeMemberGeometricStiffness(int16_t type, double P, double L, const double axes[3][3], double A,
                                        double Iy, double Iz, bool full, double* out) {
    if (!isTrussOrFrameType(type) || L <= 0.0) return 0;
    int16_t nL, nG, bL, bG;
    getMemberDofLayout(type, &nL, &nG, &bL, &bG);
    const int n = 2 * nG;
    // w is the squared polar radius of gyration, which scales the twist terms of a 3D frame; a
    // section without area gets no twist term.
    double m = P / L, w = A > 0.0 ? (Iy + Iz) / A : 0.0;
    if (!full) {
        fillLocalGeometricDiagonal(type, m, L, w, nG, out);
        return (int16_t)n;
    }
    double G[144], T[12][12] = {};
    fillLocalGeometricStiffness(type, m, L, w, n, G);
    // T repeats axes along its diagonal in blocks of bG. With bG = 3, entry (4, 5) lies in block 1
    // and takes axes[1][2], while (4, 6) crosses into another block and stays zero.
    for (int t = 0; t < n; ++t)
        for (int g = 0; g < n; ++g)
            if (t / bG == g / bG) T[t][g] = axes[t % bG][g % bG];
    double GT[12][12];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += G[i * n + k] * T[k][j];
            GT[i][j] = sum;
        }
    // The product is symmetric, so only the lower triangle is computed and packed.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) sum += T[k][i] * GT[k][j];
            out[packedSymmetricIndex(i, j)] = sum;
        }
    return (int16_t)n;
}

namespace {

// The last run's modes over the DOF positions, as the mode block stores them.
std::vector<double> keptModeShapes;
// Stride between modes in keptModeShapes: with length 12, mode 2 starts at value 24.
int32_t keptModeLength = 0;

// Spreads each mode from equation order to DOF positions; positions without an equation keep the
// zero from assign.
void keepModeShapes(int32_t p) {
    keptModeLength = solveState.systemVectorLength;
    keptModeShapes.assign((size_t)p * keptModeLength, 0.0);
    for (int32_t i = 0; i < p; ++i)
        for (int32_t e = 0; e < solveState.equationCount; ++e)
            keptModeShapes[(size_t)i * keptModeLength + solveState.equationToDofMap[e]] = solveState.modeVectors[i][e];
}

int32_t countDofSlots() {
    int32_t slots = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) slots += std::max<int32_t>(modelTables.nodeTable[i]->dofCount, 0);
    return slots;
}

// Numbering comes first, as the nodal array is indexed by numberedNodeIndex and sized by its node
// count.
bool putModeIntoMemberResults(const double* values) {
    numberLineElementsAndNodes();
    allocateLineElementResultArrays();
    clearLineElementResultArrays();
    LineElementResults& r = lineElementResults;
    if (!r.allocated || !r.nodalDisplacements) return false;
    std::fill(r.nodalDisplacements, r.nodalDisplacements + (int64_t)6 * r.nodeCount, 0.0);
    // The offset advances for every node, numbered or not. Nodes with 3, 0 and 3 DOFs start at 0,
    // 3 and 3.
    for (int32_t i = 0, at = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        int32_t dofs = std::max<int32_t>(node->dofCount, 0);
        if (node->numberedNodeIndex >= 0 && node->numberedNodeIndex < r.nodeCount)
            for (int32_t c = 0; c < dofs && c < 6; ++c) nodalDisplacementsOf(node->numberedNodeIndex)[c] = values[at + c];
        at += dofs;
    }
    return true;
}

}  // namespace

bool loadBucklingModeIntoMemberResults(const char* path, int16_t index) {
    int32_t slots = countDofSlots();
    std::vector<double> values((size_t)std::max(slots, 1));
    int32_t count = 0;
    // A block of another length belongs to a different DOF layout and is refused before the member
    // results are touched.
    if (!readModeShape(path, index, values.data(), slots, &count) || count != slots) return false;
    return putModeIntoMemberResults(values.data());
}

bool loadKeptBucklingMode(int16_t index) {
    // The length test rejects shapes kept for a model whose DOF count has since changed. With 3
    // modes of length 12, index 2 needs 36 values and passes, while index 3 needs 48 and fails.
    if (index < 0 || keptModeLength != countDofSlots() || (size_t)(index + 1) * keptModeLength > keptModeShapes.size())
        return false;
    return putModeIntoMemberResults(&keptModeShapes[(size_t)index * keptModeLength]);
}

void resetBucklingResults() {
    keptModeShapes.clear();
    keptModeLength = 0;
    bucklingModeCount = 0;
    bucklingLoadFactor = 0.0;
    bucklingModesAvailable = 0;
    freeBlock(bucklingLoadFactors);
    bucklingLoadFactors = nullptr;
}

void runBucklingAnalysis() {
    timingMarks[0] = getTicks();
    bucklingModesAvailable = 0;
    keptModeShapes.clear();
    int32_t p = analysisSetup.bucklingTrialModes;
    bool full = dynamicSettings.massKind == consistentMass;
    int16_t status = prepareBucklingStorage();
    if (status == statusOutOfMemory) reportNotice("Memory allocation for Eigen solution failed.");
    // A model cannot yield more modes than it has equations.
    if (status == statusSolved && (p <= 0 || p > solveState.equationCount)) status = statusRunRefused;
    timingMarks[1] = getTicks();
    if (status == statusSolved) status = extractBucklingModes(p, full);
    if (status == statusSolved) {
        // The critical mode is the first with a positive factor.
        int32_t critical = -1;
        // Negative factors belong to the reversed load and are passed over: from -3, 2.5 and 4 the
        // critical factor is 2.5.
        for (int32_t i = 0; i < p && critical < 0; ++i)
            if (bucklingLoadFactors[i] > 0.0) critical = i;
        if (critical < 0) {
            reportNotice("No buckling");
            bucklingModeCount = 0;
            status = statusIllConditioned;
        } else {
            bucklingModeCount = (int16_t)p;
            bucklingLoadFactor = bucklingLoadFactors[critical];
            bucklingModesAvailable = 1;
            // Kept before the write, so the modes can still be drawn when the disk is full and the
            // status changes.
            keepModeShapes(p);
            if (!writeModalResults(p)) status = statusDiskFull;
        }
    }
    // Set before the hook runs, so the hook can read the outcome.
    analysisSetup.solutionState = status;
    timingMarks[2] = timingMarks[3] = getTicks();
    endDynamicRun();
    if (bucklingRunFinishedHook) bucklingRunFinishedHook();
}
