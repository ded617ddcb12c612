// Mass and damping assembly. Both storages hold the upper triangle; an element pair
// of DOFs lands once, at the position of its equations in either order.
#include "analysis/solvers/mass_damping_assembly.h"

#include "analysis/drivers/dynamic_loads.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/elements/element_damping.h"
#include "analysis/elements/element_mass.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/elements/library_element.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/property_set_records.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Builds the global mass and damping matrices of a dynamic run and multiplies vectors by stored
// matrices. Element and nodal contributions go through their equation numbers to
// findMatrixEntryPosition or findDiagonalPosition, which give an index in the layout that
// dynamicStorageSparse selects, so one assembly body serves both storages. assembleMass also adds
// the sets' mass-proportional damping to dampingMatrixEntries, and assembleDamping reads the
// finished mass matrix, so the damping matrix must be cleared before the mass pass and completed
// after it. DOFs moved by a support motion have no equations; their effect is kept as a list of
// couplings that is subtracted from the load.
uint8_t dynamicStorageSparse = 0;
// Null also works as the switch: massDampingInEffect and assembleDamping both test it before they
// add anything.
double* dampingMatrixEntries = nullptr;

namespace {

// The kit works on 1-based indices while it holds a factorization.
inline int32_t sparseBase() { return sparseIndicesOneBased ? 1 : 0; }

// Index into a packed lower triangle stored row by row, the same for both argument orders: (2, 1)
// and (1, 2) both give 2 * 3 / 2 + 1 = 4.
inline int32_t packedAt(int32_t i, int32_t j) { return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i; }

// Decides whether the sets' mass-proportional damping is added along with the element masses. It
// also requires direct integration, a test that assembleDamping does not make for its own terms.
bool massDampingInEffect() {
    return dampingPresent && dampingMatrixEntries && dynamicSettings.solutionMethod == solveByDirectIntegration;
}

// A negative position marks an entry outside the profile or pattern; its value is dropped instead
// of being written before the array.
void addAt(double* entries, int64_t position, double value) {
    if (position >= 0) entries[position] += value;
}

// The nodal masses of motion sets of kinds 5 and 6.
void addNodalMasses(bool consistent) {
    for (int32_t i = 0; i < equationModel.nodeCount && i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        if (!set || (set->motionType != motionNodalMass && set->motionType != motionDirectionalMass)) continue;
        // The DOF table has only dofTableComponentCount rows, so the node's own count is capped
        // before it is used as an index.
        int16_t dofs = std::min<int16_t>(getNodeDofCount(i), solveState.dofTableComponentCount);
        for (int16_t k = 0; k < dofs && k < motionDirectionCount; ++k) {
            int32_t r = solveState.dofTable[k][i];
            if (r < 0) continue;
            // A nodal mass acts with its first value in each direction; a directional mass has one
            // value per direction.
            double m = set->motionType == motionNodalMass ? set->values[0] : set->values[k];
            // In the consistent layout the mass goes to the diagonal entry of the equation. A
            // lumped matrix is a plain vector indexed by equation, so r is already the position.
            if (consistent) addAt(solveState.massMatrixEntries, findDiagonalPosition(r), m);
            else solveState.massMatrixEntries[r] += m;
        }
    }
}

// Common body of both mass assemblies. In the lumped case count is the number of equations, in the
// consistent case the number of stored stiffness entries; the caller must pass the one that
// matches massKind, because the fill trusts it.
int16_t assembleMass(int64_t count) {
    std::fill(solveState.massMatrixEntries, solveState.massMatrixEntries + count, 0.0);
    clearConstitutiveCache();
    bool consistent = dynamicSettings.massKind == consistentMass;
    bool damping = massDampingInEffect();
    int32_t elements = equationModel.elementCount;
    if (isProgressShown()) reportProgressPosition(0);
    std::vector<int32_t> equations, positions;
    char text[96];
    for (int32_t e = 0; e < elements; ++e) {
        if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet) continue;
        if (isProgressStep(e + 1)) {
            snprintf(text, sizeof text, "Assembling mass matrix: element %d of %d.", e + 1, elements);
            reportProgressText(text);
            if (isProgressShown()) reportProgressPosition(e);
        }
        int16_t n = computeElementMassMatrix(view, dynamicSettings.massKind);
        // The local matrix must have exactly one row per gathered DOF, otherwise its rows would be
        // added to the wrong equations. An element that fails this adds no mass at all.
        if (n <= 0 || n != (int16_t)equations.size()) continue;
        double alpha = view->propertySet->parameters.massDamping[0];
        for (int16_t a = 0; a < n; ++a) {
            int32_t r = equations[a];
            if (r < 0) continue;
            if (!consistent) {
                double value = elementMassScratch[a];
                solveState.massMatrixEntries[r] += value;
                // The damping matrix has the stiffness layout even when the mass is lumped, so the
                // same value needs a diagonal lookup here while the mass above is indexed by
                // equation.
                if (damping && alpha != 0.0) addAt(dampingMatrixEntries, findDiagonalPosition(r), value * alpha);
                continue;
            }
            // Half of the local matrix is enough: each local pair is met once, and
            // findMatrixEntryPosition sorts the two equations itself, so c may be larger than r.
            for (int16_t b = 0; b <= a; ++b) {
                int32_t c = equations[b];
                if (c < 0) continue;
                double value = elementMassScratch[packedAt(a, b)];
                // Skipping zeros saves the position search, which in sparse storage scans a row.
                if (value == 0.0) continue;
                int64_t at = findMatrixEntryPosition(r, c);
                addAt(solveState.massMatrixEntries, at, value);
                if (damping && alpha != 0.0) addAt(dampingMatrixEntries, at, value * alpha);
            }
        }
        // A stop leaves the matrices partly filled and without the nodal masses, so the status
        // must be tested before they are used.
        if (isStopRequested()) return statusStopped;
    }
    // Nodal masses come after the element loop and enter the mass matrix only. The sets'
    // coefficient therefore does not damp them, while the global mass coefficient in
    // assembleDamping, applied to the finished matrix, does.
    addNodalMasses(consistent);
    return statusSolved;
}

// Stiffness-proportional damping of the element sets: coefficient times the element
// stiffness. Strain-dependent sets scale it by their damping curve at the points' mean
// strain of the last step (at rest before the first).
void addSetStiffnessDamping() {
    std::vector<int32_t> equations, positions;
    const double pointAtRest[6] = {};
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet) continue;
        int16_t points = 0;
        const double* strains = getDynamicElementStrains(view->links, &points);
        // Without stored strains the coefficient is evaluated for a single point with six zero
        // strains.
        if (!strains) strains = pointAtRest, points = 1;
        double beta = computeElementStiffnessDampingCoefficient(view->propertySet, strains, points, 6, strainDampingCurve);
        // The cheap tests come first, so the element matrix is formed only for elements that have
        // a damping coefficient and assembled DOFs.
        if (beta == 0.0 || !gatherAssembledElementDofs(e, &equations, &positions)) continue;
        int16_t n = computeElementMatricesWithoutRecord(view);
        if (n <= 0 || n != (int16_t)equations.size()) continue;
        for (int16_t a = 0; a < n; ++a)
            for (int16_t b = 0; b <= a; ++b)
                if (equations[a] >= 0 && equations[b] >= 0)
                    addAt(dampingMatrixEntries, findMatrixEntryPosition(equations[a], equations[b]),
                          beta * packedElementMatrix[packedAt(a, b)]);
    }
}

// Adds to whatever the damping matrix already holds, the part from assembleMass included, and
// clears nothing. The stiffness and mass matrices must be complete, and matrixEntries must not yet
// be overwritten by its factor.
void assembleDamping() {
    if (!dampingPresent || !dampingMatrixEntries) return;
    const DynamicAnalysisSettings& s = dynamicSettings;
    // The option governs only the two global coefficients; set damping and dashpots below are
    // added regardless of it.
    if (s.dampingOption != dampingNone) {
        if (s.stiffnessDamping != 0.0 && solveState.matrixEntries)
            for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) dampingMatrixEntries[k] += s.stiffnessDamping * solveState.matrixEntries[k];
        if (s.massDamping != 0.0) {
            // A consistent mass shares the stiffness layout and can be added entry by entry. A
            // lumped one has a value per equation, so each value has to be sent to its diagonal
            // position.
            if (s.massKind == consistentMass)
                for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) dampingMatrixEntries[k] += s.massDamping * solveState.massMatrixEntries[k];
            else
                for (int32_t r = 0; r < solveState.equationCount; ++r)
                    addAt(dampingMatrixEntries, findDiagonalPosition(r), s.massDamping * solveState.massMatrixEntries[r]);
        }
    }
    addSetStiffnessDamping();
    for (int32_t i = 0; i < equationModel.nodeCount && i < modelTables.nodeCount; ++i) {
        const DynamicMotionSet* set = modelTables.nodeTable[i]->dynamicMotionSet;
        if (!set || set->motionType != motionDashpot) continue;
        int16_t dofs = std::min<int16_t>(getNodeDofCount(i), solveState.dofTableComponentCount);
        for (int16_t k = 0; k < dofs && k < motionDirectionCount; ++k) {
            int32_t r = solveState.dofTable[k][i];
            if (r < 0) continue;
            double value = set->values[k];
            // A dashpot given per unit area becomes a nodal value through the node's tributary
            // measure: 50 per unit area on a measure of 0.2 adds 10 to the diagonal.
            if (set->valuesPerUnitArea) value *= getNodeTributaryMeasure(i);
            addAt(dampingMatrixEntries, findDiagonalPosition(r), value);
        }
    }
}

// One free DOF's coupling with one moved DOF (both DOF positions): the load of the
// free one loses mass * acceleration + damping * velocity of the moved one.
struct SupportCoupling {
    // Both are DOF positions, not equation numbers: a moved DOF has no equation, and the vectors
    // in applyMovingSupportCoupling are indexed by position.
    int32_t row, column;
    double mass, damping;
};
std::vector<SupportCoupling> supportCouplings;

// The element's local DOFs that a motion moves.
std::vector<int16_t> movedLocalDofs(int32_t e, const std::vector<int32_t>& equations,
                                    const std::vector<int32_t>& positions) {
    std::vector<int16_t> moved;
    const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
    int16_t perNode = getElementDofPerNodeExtra(e);
    // Also protects the division by perNode below.
    if (perNode <= 0) return moved;
    for (int16_t a = 0; a < (int16_t)equations.size(); ++a) {
        if (equations[a] >= 0) continue;
        // Local DOFs run node by node, so with 3 DOFs per node local DOF 7 belongs to element node
        // 7 / 3 = 2. The component within the node is the distance from the node's first position.
        int32_t node = nodes[a / perNode];
        if (hasDofPrescribedMotion(node, (int16_t)(positions[a] - solveState.nodeFirstDofPositions[node]))) moved.push_back(a);
    }
    return moved;
}

}  // namespace

void prepareMovingSupportCoupling() {
    supportCouplings.clear();
    const DynamicAnalysisSettings& s = dynamicSettings;
    bool consistent = s.massKind == consistentMass;
    // The damping of the run as assembleDamping and assembleMass give it.
    bool damping = massDampingInEffect();
    double alpha = damping && s.dampingOption != dampingNone ? s.massDamping : 0.0;
    double beta = damping && s.dampingOption != dampingNone ? s.stiffnessDamping : 0.0;
    bool openedHere = false;
    clearConstitutiveCache();
    std::vector<int32_t> equations, positions;
    std::vector<double> stiffness;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
        std::vector<int16_t> moved = movedLocalDofs(e, equations, positions);
        // Elements away from moving supports leave here, before any element matrix is computed.
        if (moved.empty()) continue;
        LibraryElement* view = getSolveElementView(e);
        if (!view || !view->propertySet) continue;
        int32_t local = (int32_t)equations.size();
        // Global and set coefficients add up, as they do in the assembled damping matrix. Without
        // damping in effect both factors are zero and only the inertia coupling remains.
        double massFactor = alpha + (damping ? view->propertySet->parameters.massDamping[0] : 0.0);
        double stiffnessFactor = beta + (damping ? view->propertySet->parameters.stiffnessDamping[0] : 0.0);
        // A lumped mass has no terms between DOFs.
        bool mass = consistent && computeElementMassMatrix(view, consistentMass) == local;
        if (stiffnessFactor != 0.0) {
            // The file is opened at most once, when the first element needs its stiffness, and
            // closed at the end only if it was opened here; a file that was already open stays
            // open.
            if (!elementMatrixFile && !openedHere) openedHere = openElementMatrixFile();
            stiffness.assign((size_t)local * (local + 1) / 2, 0.0);
            loadElementStiffness(e, stiffness.data());
        }
        for (int16_t a = 0; a < local; ++a) {
            if (equations[a] < 0) continue;
            // Row a has an equation and column b has none, so these pairs lie outside the
            // assembled matrices, and subtracting them from the load counts nothing twice.
            for (int16_t b : moved) {
                double m = mass ? elementMassScratch[packedAt(a, b)] : 0.0;
                double c = massFactor * m;
                if (stiffnessFactor != 0.0) c += stiffnessFactor * stiffness[packedSymmetricIndex(a, b)];
                if (m != 0.0 || c != 0.0) supportCouplings.push_back({positions[a], positions[b], m, c});
            }
        }
    }
    if (openedHere) closeElementMatrixFile();
}

// The three vectors are indexed by DOF position. The load is changed in place, so it must be a
// freshly built load of the step; a second call on the same vector would subtract the coupling
// again.
void applyMovingSupportCoupling(double* load, const double* velocity, const double* acceleration) {
    for (const SupportCoupling& k : supportCouplings)
        load[k.row] -= k.mass * acceleration[k.column] + k.damping * velocity[k.column];
}

void releaseMovingSupportCoupling() { supportCouplings = {}; }

int64_t findMatrixEntryPosition(int32_t i, int32_t j) {
    int32_t lo = std::min(i, j), hi = std::max(i, j);
    // A DOF without an equation has a negative number and ends here with -1, so callers may pass
    // it.
    if (lo < 0 || hi >= solveState.equationCount) return -1;
    if (dynamicStorageSparse) {
        int32_t base = sparseBase();
        // Scans the row of the smaller equation for the larger one. Pointers and column indices
        // may both be 1-based; the returned position is 0-based either way.
        for (int64_t k = solveState.skylineColumnPointers[lo] - base; k < solveState.skylineColumnPointers[lo + 1] - base; ++k)
            if (sparseColumnIndices[k] - base == hi) return k;
        return -1;
    }
    int64_t start = solveState.skylineColumnPointers[hi];
    int64_t height = (int64_t)solveState.skylineColumnPointers[hi + 1] - start;
    // Column hi runs upwards from its diagonal. If column 5 starts at 10 and column 6 at 13, rows
    // 5, 4 and 3 lie at 10, 11 and 12, and entry (2, 5) at distance 3 gives -1.
    return hi - lo < height ? start + (hi - lo) : -1;
}

// Relies on the diagonal being the first entry of each stored row or column. There is no range
// test, so the equation must be valid and not negative.
int64_t findDiagonalPosition(int32_t equation) {
    return dynamicStorageSparse ? solveState.skylineColumnPointers[equation] - sparseBase() : solveState.skylineColumnPointers[equation];
}

// Both names of each pair run the same body; the storage in force comes from dynamicStorageSparse,
// not from the name called.
int16_t assembleSkylineMassMatrix(int64_t count) { return assembleMass(count); }
int16_t assembleSparseMassMatrix(int64_t count) { return assembleMass(count); }
void assembleSkylineDampingMatrix() { assembleDamping(); }
void assembleSparseDampingMatrix() { assembleDamping(); }

void allocateDampingMatrix() {
    freeDampingMatrix();
    // The bound keeps the byte count of 8-byte values below INT32_MAX and the count within the
    // 32-bit argument. Outside it the pointer stays null and the run has no damping matrix.
    if (solveState.matrixEntryCount > 0 && solveState.matrixEntryCount < INT32_MAX / 8)
        dampingMatrixEntries = allocateArray<double>((int32_t)solveState.matrixEntryCount);
}

void freeDampingMatrix() { dampingMatrixEntries = static_cast<double*>(releaseBlock(dampingMatrixEntries)); }

void clearDampingMatrix() {
    if (dampingMatrixEntries) std::fill(dampingMatrixEntries, dampingMatrixEntries + solveState.matrixEntryCount, 0.0);
}

// Each stored off-diagonal entry stands for two, so it is used once for its row and once for its
// column. y is cleared first and written while x is still read, so the two must not overlap.
void multiplyStoredSymmetric(const double* a, const double* x, double* y) {
    int32_t n = solveState.equationCount;
    std::fill(y, y + n, 0.0);
    if (dynamicStorageSparse) {
        int32_t base = sparseBase();
        for (int32_t r = 0; r < n; ++r) {
            double sum = 0.0, xr = x[r];
            for (int64_t k = solveState.skylineColumnPointers[r] - base; k < solveState.skylineColumnPointers[r + 1] - base; ++k) {
                int32_t c = sparseColumnIndices[k] - base;
                sum += a[k] * x[c];
                // The diagonal has no mirror image; without this test it would count twice.
                if (c != r) y[c] += a[k] * xr;
            }
            // Added, not assigned, because earlier rows have already left their mirrored terms in
            // y[r].
            y[r] += sum;
        }
        return;
    }
    for (int32_t c = 0; c < n; ++c) {
        int64_t start = solveState.skylineColumnPointers[c], height = (int64_t)solveState.skylineColumnPointers[c + 1] - start;
        // The diagonal is taken on its own, so the loop starts one entry above it and needs no
        // test for it.
        double sum = a[start] * x[c], xc = x[c];
        for (int64_t t = 1; t < height; ++t) {
            int32_t r = (int32_t)(c - t);
            sum += a[start + t] * x[r];
            y[r] += a[start + t] * xc;
        }
        y[c] += sum;
    }
}

void multiplyMass(const double* x, double* y, bool consistent) {
    if (consistent) {
        multiplyStoredSymmetric(solveState.massMatrixEntries, x, y);
        return;
    }
    // A lumped mass is diagonal, so the product is taken equation by equation without the
    // pointers.
    for (int32_t i = 0; i < solveState.equationCount; ++i) y[i] = solveState.massMatrixEntries[i] * x[i];
}
