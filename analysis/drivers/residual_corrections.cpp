// Error-reduction cycles. Each cycle recovers the stresses of the last increment, smooths
// them at the nodes and takes their nodal forces off the residual (linear recovery and
// smoothing make the update by increments exact), then solves K du = r at the free DOFs
// with the factor of the first solve and adds du. Elements whose stresses are not
// recovered give their exact forces K u, so only smoothed elements drive the correction.
#include "analysis/drivers/residual_corrections.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_progress.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_nodal_forces.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/nodal_reactions.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The work of one series of cycles, alive from before the solve to the end of the cycles.
struct ErrorReductionRun {
    // The cycles are skipped when the system's length no longer matches this one.
    int32_t length;                  // systemVectorLength when allocated
    int32_t caseCount;               // load cases of multi-load mode, 1 outside it
    double** residualVectors;        // per case: the loads, less the smoothed field's forces so far
    double** accumulatedSolutions;   // per case: the solution plus every correction
    uint8_t* correctedPositions;     // per DOF position: 1 where the residual is applied (free DOFs)
    // The keep, decompose and sparse switches are saved by keepFactorForErrorReduction before the
    // solve, the other two by runErrorReductionCycles, which alone changes them.
    uint8_t savedKeepMatrix, savedSaveDecomposed, savedReuse, savedQuiet, savedKeepSparse;
};
// Shared by all the functions below, so only one series can be under way at a time.
ErrorReductionRun errorReductionRun = {};

constexpr int16_t pointRoom = integrationRuleRoom;

// The vector in which a case is solved in place: it holds the loads or the residual before a solve
// and the displacements after it. Outside multi-load mode this is loadVector itself, which
// runErrorReductionCycles uses to tell the two modes apart.
double* solutionOfCase(int32_t c) {
    bool multi = solveState.multiLoadCaseCount > 0 && solveState.loadCaseVectors;
    return multi ? solveState.loadCaseVectors[c] : solveState.loadVector;
}

// Continua carry their smoothed stresses into the residual; every other assembled
// element its exact forces.
bool isSmoothedElement(const Element* element, const PropertySet* set) {
    return set && isContinuumType(set->elementType) && !isElementDestroyed(element) &&
           !isUnassignedProperty(element, 1) && !isSpecialElementProperty(element, 1);
}

// Stresses of the element's points extrapolated to its nodes, into the table.
bool extrapolateElementStresses(LibraryElement* view, int32_t e, ElementNodeTable& table, bool withThermal) {
    int16_t vector = getPointVectorComponentCount(view);
    prepareElementConstitutiveData(view, 1, 1);
    int16_t points = integrationPointTable.rulePointCount;
    if (points <= 0) return false;
    // The buffers below have room for pointRoom points, so a larger rule must not run past them.
    points = std::min(points, pointRoom);
    std::vector<double> strain(pointRoom * pointValueStride, 0.0), thermal(pointRoom * pointValueStride, 0.0),
        stress(pointRoom * pointValueStride, 0.0);
    // Takes an output of the recovery that is not read here: the stresses are computed again below
    // from the mechanical strains.
    double second[pointValueStride];
    for (int16_t p = 0; p < points; ++p)
        recoverPointStressAndStrain(view, p, &strain[p * pointValueStride], second, &thermal[p * pointValueStride],
                                    nullptr);
    double average;
    int16_t valueSet = computeElementAveragePorePressure(view, &average);
    for (int16_t p = 0; p < points; ++p) {
        double mechanical[pointValueStride] = {};
        // Only the strain left after thermal expansion makes stress: 0.0010 total less 0.0004
        // thermal gives 0.0006. Without withThermal the full strain counts, as suits a correction
        // du, whose thermal part was already taken off with the first solution.
        for (int16_t k = 0; k < vector; ++k)
            mechanical[k] = strain[p * pointValueStride + k] - (withThermal ? thermal[p * pointValueStride + k] : 0.0);
        computeElasticPointStress(view, valueSet, mechanical, &stress[p * pointValueStride]);
    }
    int16_t nodes = modelTables.elementTable[e]->nodeCount;
    for (int16_t k = 0; k < table.componentCount && k < vector; ++k)
        extrapolatePointValuesToNodes(nodes, k, stress.data(), elementNodeValues(table, k, e));
    return true;
}

// The distinct element types of the property sets and the nodal weight tables the
// smoothing reads, as the recovery after a solve makes them.
void allocateSmoothingWeights() {
    distinctElementTypeCount = 0;
    int32_t sets = attributeSetTables.propertySetCount;
    for (int32_t p = 0; p < sets; ++p) {
        int16_t type = attributeSetTables.propertySetTable[p]->elementType;
        bool seen = false;
        for (int32_t k = 0; k < distinctElementTypeCount && !seen; ++k) seen = distinctElementTypeCodes[k] == type;
        if (!seen && distinctElementTypeCount < 64) distinctElementTypeCodes[distinctElementTypeCount++] = type;
    }
    int32_t nodes = modelTables.nodeCount;
    // At least one column is allocated, so a model without property sets still gets a block for
    // its nodes.
    nodalPropertyWeights = static_cast<double*>(allocateZeroedBlock(nodes * std::max(sets, 1), sizeof(double)));
    nodalPropertyWeightSetCount = sets;
    nodalElementTypeWeights =
        static_cast<double*>(allocateZeroedBlock(nodes * std::max<int32_t>(distinctElementTypeCount, 1), sizeof(double)));
}

void freeSmoothingWeights() {
    nodalPropertyWeights = static_cast<double*>(releaseBlock(nodalPropertyWeights));
    nodalElementTypeWeights = static_cast<double*>(releaseBlock(nodalElementTypeWeights));
    // The count goes back to 0 with the weights, so it does not describe a block that is gone.
    nodalPropertyWeightSetCount = 0;
}

void subtractAtNode(double* residual, const Node* node, const double* forces, int16_t count) {
    int32_t first = solveState.nodeFirstDofPositions[node->index];
    // Forces beyond the node's own DOFs are dropped: three components at a node with two DOFs
    // change two positions.
    int16_t dofs = std::min<int16_t>(count, getNodeDofCount(node->index));
    for (int16_t m = 0; m < dofs; ++m) residual[first + m] -= forces[m];
}

}  // namespace

bool isErrorReductionSolve() {
    const AnalysisSettings& a = analysisSettings;
    // The cycles reuse one factor and add up corrections, which holds only while the stiffness
    // stays the same and the response is linear; each kind of run excluded here is left to its
    // ordinary solve.
    return a.errorReductionCycleCount > 0 && isStructuralAnalysis() && !a.materialNonlinear && !a.geometricNonlinear &&
           !a.dynamic && !a.staged && !a.coupled && !a.destructive && !a.adaptiveAnalysis;
}

// Frees before it allocates, so a second call with 1 starts a new series. That call has to come
// before the solve, while the case vectors still hold the loads.
void manageErrorReductionArrays(int16_t flag) {
    ErrorReductionRun& r = errorReductionRun;
    for (int32_t c = 0; c < r.caseCount; ++c) {
        if (r.residualVectors) freeBlock(r.residualVectors[c]);
        if (r.accumulatedSolutions) freeBlock(r.accumulatedSolutions[c]);
    }
    freeBlock(r.residualVectors);
    freeBlock(r.accumulatedSolutions);
    freeBlock(r.correctedPositions);
    r.residualVectors = r.accumulatedSolutions = nullptr;
    r.correctedPositions = nullptr;
    // With no cases counted, a repeated call finds no per-case vectors to free.
    r.caseCount = r.length = 0;
    if (!flag) return;
    r.length = solveState.systemVectorLength;
    bool multi = solveState.multiLoadCaseCount > 0 && solveState.loadCaseVectors;
    r.caseCount = multi ? solveState.multiLoadCaseCount : 1;
    r.residualVectors = allocateArray<double*>(r.caseCount);
    r.accumulatedSolutions = allocateArray<double*>(r.caseCount);
    for (int32_t c = 0; c < r.caseCount; ++c) {
        r.residualVectors[c] = allocateArray<double>(std::max(r.length, 1));
        r.accumulatedSolutions[c] = allocateArray<double>(std::max(r.length, 1));
        const double* loads = solutionOfCase(c);
        // A copy is needed because the solve overwrites the loads with the solution in the same
        // vector.
        if (loads) std::copy(loads, loads + r.length, r.residualVectors[c]);
    }
    r.correctedPositions = allocateArray<uint8_t>(std::max(r.length, 1));
}

void keepFactorForErrorReduction(bool keep) {
    ErrorReductionRun& r = errorReductionRun;
    if (keep) {
        r.savedKeepMatrix = keepMatrixForReanalysis;
        r.savedSaveDecomposed = solveState.saveDecomposedMatrix;
        r.savedKeepSparse = solveState.keepSparseFactor;
        keepMatrixForReanalysis = 1;
        // The skyline factor goes to ".fro", the sparse kit keeps its own, the frontal
        // solver's rows are there anyway.
        solveState.saveDecomposedMatrix = 1;
        solveState.keepSparseFactor = 1;
    } else {
        // keepSparseFactor is not restored here, because the cycles still need the factor;
        // releaseErrorReductionFactor does that after them.
        keepMatrixForReanalysis = r.savedKeepMatrix;
        solveState.saveDecomposedMatrix = r.savedSaveDecomposed;
    }
}

void releaseErrorReductionFactor() {
    // Restored before the test below, so a factor that was to be kept before this series began
    // stays in place.
    solveState.keepSparseFactor = errorReductionRun.savedKeepSparse;
    if (solveState.keepSparseFactor || solveState.silentSolveFlag || equationModel.lineElementModel) return;
    releaseSparseSolverFactor();
    freeGlobalMatrix();
}

void computeErrorReductionResidual(double* residual, bool withThermal) {
    clearConstitutiveCache();
    detectShellsInSolidModel();
    int16_t components = 0, nodal = 0;
    getDefaultComponentCounts(&components, &nodal);
    clearConstitutiveCache();
    // Slots, weights and table are set up in this order and freed in the reverse order at the end.
    numberElementNodeSlots();
    allocateSmoothingWeights();
    ElementNodeTable table = allocateElementNodeTable(std::max<int16_t>(components, 1));
    int32_t elements = modelTables.elementCount;
    std::vector<uint8_t> smoothed(elements, 0);
    for (int32_t e = 0; e < elements; ++e) {
        LibraryElement* view = getSolveElementView(e);
        // Whatever is passed over here keeps its flag at 0 and gives its exact forces K u in the
        // second pass, provided it is assembled.
        if (!view || !isSmoothedElement(modelTables.elementTable[e], view->propertySet)) continue;
        if (!extrapolateElementStresses(view, e, table, withThermal)) continue;
        // Only elements that wrote stresses into the table add weight, so the others do not dilute
        // the nodal averages.
        accumulateNodalAveragingWeights(modelTables.elementTable[e]);
        smoothed[e] = 1;
    }
    // A node's average needs the values of all the elements around it, so the nodal forces have to
    // wait for a second pass over the elements.
    smoothNodalValuesByGroup(&table, table.componentCount);
    clearConstitutiveCache();
    std::vector<double> stiffness;
    for (int32_t e = 0; e < elements; ++e) {
        Element* element = modelTables.elementTable[e];
        // An element outside the matrix has no share in K u, so taking its forces off would leave
        // a residual no correction could remove.
        if (!isElementAssembled(e)) continue;
        if (!smoothed[e]) {
            // K u of the element from its stiffness, at its DOFs.
            addElementNodalForces(residual, e, -1.0, stiffness);
            continue;
        }
        LibraryElement* view = getSolveElementView(e);
        double values[20][10] = {}, forces[20][10] = {};
        int16_t nodes = std::min<int16_t>((int16_t)element->nodeCount, 20);
        // The table holds a row of nodes per component, while the force routine takes a row of
        // components per node, so the values are turned round here.
        for (int16_t k = 0; k < table.componentCount && k < 10; ++k) {
            const double* v = elementNodeValues(table, k, e);
            for (int16_t a = 0; a < nodes; ++a) values[a][k] = v[a];
        }
        if (!computeContinuumNodalForcesFromStresses(view, values, forces)) continue;
        for (int16_t a = 0; a < nodes; ++a)
            subtractAtNode(residual, element->nodes[a], forces[a], (int16_t)analysisSettings.analysisDimension);
    }
    // Springs of the supports act on the solution too.
    double forces[maxNodeDofComponents];
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (!computeNodeSupportSpringForces(node, forces)) continue;
        int32_t first = getNodeFirstDofPosition(node);
        for (int16_t c = 0; c < getNodeDofCount(node); ++c) residual[first + c] -= forces[c];
    }
    freeElementNodeTable(&table);
    freeSmoothingWeights();
    freeElementNodeSlots();
}

int16_t runErrorReductionCycles(int16_t (*solve)(uint8_t withPrescribed)) {
    ErrorReductionRun& r = errorReductionRun;
    int16_t count = analysisSettings.errorReductionCycleCount;
    // Nothing to correct counts as solved, and the first solution stays as it is.
    if (count <= 0 || !r.residualVectors || r.length != solveState.systemVectorLength) return statusSolved;
    // Both switches are put back at the end even when a cycle fails, since the loop is left by
    // break and not by return.
    r.savedQuiet = solveState.quietSolve;
    r.savedReuse = solveState.reuseDecomposedMatrix;
    solveState.quietSolve = 1;
    reportProgressText("Error reduction cycle.");
    reportProgressRange(100 * count);
    // Positions left at 0 get no residual and no correction, so prescribed displacements keep the
    // values of the first solve.
    std::fill(r.correctedPositions, r.correctedPositions + r.length, (uint8_t)0);
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int32_t first = getNodeFirstDofPosition(node);
        for (int16_t c = 0; c < getNodeDofCount(node); ++c)
            if (first + c < r.length && isNodeDofActive(node, c)) r.correctedPositions[first + c] = 1;
    }
    // The sum starts from the first solution, because the case vectors are about to be reused for
    // residuals and corrections.
    for (int32_t k = 0; k < r.caseCount; ++k)
        std::copy(solutionOfCase(k), solutionOfCase(k) + r.length, r.accumulatedSolutions[k]);
    int16_t status = statusSolved;
    std::vector<double> own(r.length, 0.0);
    for (int16_t cycle = 0; cycle < count && status == statusSolved; ++cycle) {
        errorReductionCycle = cycle;
        if (count > 1) {
            char text[64];
            snprintf(text, sizeof text, "Error reduction cycle %d of %d.", cycle + 1, count);
            reportProgressText(text, -1, (int16_t)(cycle + 1));
        }
        // The residual of each case from the stresses of its last increment, in loadVector
        // as the recovery reads it; the first takes the thermal strains with the solution.
        solveState.reuseDecomposedMatrix = 0;
        double* vector = solveState.loadVector;
        bool multi = solutionOfCase(0) != vector;
        // In multi-load mode loadVector is only borrowed to show each case to the recovery, so its
        // content is set aside and put back afterwards.
        if (multi) std::copy(vector, vector + r.length, own.begin());
        for (int32_t k = 0; k < r.caseCount; ++k) {
            if (multi) std::copy(solutionOfCase(k), solutionOfCase(k) + r.length, vector);
            // The residual is carried on from cycle to cycle and not rebuilt, so only the last
            // increment's forces come off. With a load of 100 and smoothed forces of 90, 10 is
            // left to solve for; if that correction's smoothed forces are 9, the next cycle starts
            // from 1.
            computeErrorReductionResidual(r.residualVectors[k], cycle == 0);
        }
        if (multi) std::copy(own.begin(), own.end(), vector);
        for (int32_t k = 0; k < r.caseCount; ++k) {
            double* rhs = solutionOfCase(k);
            // From here the case vector is a right-hand side and its displacements are gone, so
            // the residuals have to be complete before this loop.
            for (int32_t p = 0; p < r.length; ++p) rhs[p] = r.correctedPositions[p] ? r.residualVectors[k][p] : 0.0;
        }
        solveState.reuseDecomposedMatrix = 1;
        // Called without prescribed values, which the first solution already contains; a
        // correction must not add them again.
        status = solve(0);
        // A failed solve adds nothing, so the sum still holds the last complete cycle.
        if (status != statusSolved) break;
        for (int32_t k = 0; k < r.caseCount; ++k) {
            double* correction = solutionOfCase(k);
            for (int32_t p = 0; p < r.length; ++p) {
                // Cleared in the case vector too, because the next cycle recovers its stresses
                // from this increment.
                if (!r.correctedPositions[p]) correction[p] = 0.0;
                r.accumulatedSolutions[k][p] += correction[p];
            }
        }
    }
    errorReductionCycle = 0;
    // The case vectors hold only the last increment, or what a failed solve left, so the summed
    // solution is written back in either case.
    for (int32_t k = 0; k < r.caseCount; ++k)
        std::copy(r.accumulatedSolutions[k], r.accumulatedSolutions[k] + r.length, solutionOfCase(k));
    solveState.reuseDecomposedMatrix = r.savedReuse;
    solveState.quietSolve = r.savedQuiet;
    return status;
}
