// Sparse direct solver. Indices are 0-based while the program builds, assembles and
// reads them and 1-based while the kit holds them. A run that keeps its solution
// (silentSolveFlag) also keeps the kit's factorization, so that later solves of the run
// reuse it; every other solve releases it at its end.
#include "analysis/solvers/sparse_solver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_ordering.h"
#include "model/analysis_kind.h"
#include "platform/invariants.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

int32_t* sparseColumnIndices = nullptr;
uint8_t sparseMapBuilt = 0;
uint8_t sparseIndicesOneBased = 0;
uint8_t sparseAnalysisDone = 0;
uint8_t unsymmetricSparseMatrix = 0;
int32_t sparseRightHandSideCount = 1;
void* sparseSolverHandle[64] = {};
int32_t sparseSolverParameters[64] = {};
uint8_t sparseThreadCountQueried = 0;
int32_t* sparseEquationOrdering = nullptr;
uint8_t sparseAnalysisBesideAssembly = 1;
uint8_t sparseAnalysedBesideAssembly = 0;

namespace {

// The kit's parameters at start-up (index 2, the thread count, is filled on the first call).
void setInitialParameters() {
    int32_t* p = sparseSolverParameters;
    memset(p, 0, 64 * sizeof(int32_t));
    p[0] = 1;    // the values below count
    p[1] = kitOrderingNestedDissection;
    p[4] = 1;    // the ordering comes from the node graph (sparse_ordering)
    p[5] = 1;    // the solution overwrites the right-hand sides
    p[7] = 2;    // at most two refinement steps
    p[9] = 13;   // pivots below 1e-13 of the largest entry are null
    p[10] = 1;   // scaling
    p[17] = -1;  // report the entries of the factor
    p[18] = -1;  // report the operation count
}

int32_t sparseMapEquationCount = 0;     // equations the built map was made for
int32_t stageProgressCount = 0;

bool barShown() { return isProgressShown(); }

void advanceBar() {
    if (barShown()) reportProgressPosition(++stageProgressCount);
}

const char* stageText(int16_t stage) {
    switch (stage) {
    case 0: return "Initialization stage:";
    case 1: return "Decomposition stage:";
    case 2: return "Backsubstitution stage:";
    default: return "Termination stage:";
    }
}

const char* errorText(int32_t error) {
    switch (error) {
    case 1: return "Too large fluctuations of the residuum.";
    case 2: return "Too slow convergence.";
    case 3: return "Convergence criterion cannot be reached.";
    case 4: return "Perturbed pivot caused iterative refinement.";
    case 5: return "Factorization too fast.";
    case -1: return "Inconsistent input.";
    case -2: return "Insufficient memory: sparse solver";
    case -3: return "Reordering problem.";
    case -4: return "Matrix ill-conditioning.";
    case -5: return "Internal error.";
    case -6: return "Preordering problem.";
    case -7: return "Diagonal matrix problem.";
    default: return nullptr;
    }
}

}  // namespace

// ---- equation map and sparse map ----

bool buildEquationToDofMap() {
    if (solveState.equationCount != 0 && solveState.equationCount != solveState.equationToDofMapSize) {
        solveState.equationToDofMap = static_cast<int32_t*>(releaseBlock(solveState.equationToDofMap));
        solveState.equationToDofMapSize = 0;
        solveState.equationToDofMap = static_cast<int32_t*>(tryAllocateZeroedBlock(solveState.equationCount, sizeof(int32_t)));
        if (!solveState.equationToDofMap) return false;
        solveState.equationToDofMapSize = solveState.equationCount;
    }
    // Positions advance over every component, extra DOFs included, as the system vectors do.
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int16_t word = getNodeDofWord(node);
        for (int16_t c = 0; c < word && c < solveState.dofTableComponentCount; ++c) {
            int32_t eq = solveState.dofTable[c][node];
            if (eq >= 0) solveState.equationToDofMap[eq] = solveState.nodeFirstDofPositions[node] + c;
        }
    }
    return true;
}

void freeEquationToDofMap() {
    if (solveState.silentSolveFlag) return;
    solveState.equationToDofMap = static_cast<int32_t*>(releaseBlock(solveState.equationToDofMap));
    solveState.equationToDofMapSize = 0;
}

// The map is built from node adjacency: each row of a node holds the equations of the
// node itself and of every node at or after it that an assembled element shares with
// it, limited to the components those elements carry at both nodes. Equations are
// numbered node by node, so the columns come out ascending without a sort.
namespace {

struct NodeAdjacency {
    std::vector<int32_t> elementStart, elements;   // per node: the assembled elements on it
    std::vector<uint8_t> rowMask, columnMask;      // per neighbour of the current node
    std::vector<int32_t> stamp, neighbours;
};

NodeAdjacency* adjacency = nullptr;

uint8_t elementComponentMask(int32_t element, int32_t nodePosition) {
    uint8_t mask = 0;
    int16_t perNode = getElementDofPerNodeExtra(element);
    for (int16_t a = 0; a < perNode; ++a) mask |= (uint8_t)(1u << getElementDofComponent(element, nodePosition, a));
    return mask;
}

void buildNodeElementLists(NodeAdjacency& adj) {
    int32_t nodes = equationModel.nodeCount;
    adj.elementStart.assign(nodes + 1, 0);
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!isElementAssembled(e)) continue;
        const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t j = 0; j < getElementNodeCount(e); ++j) ++adj.elementStart[list[j] + 1];
    }
    for (int32_t n = 0; n < nodes; ++n) adj.elementStart[n + 1] += adj.elementStart[n];
    adj.elements.assign(adj.elementStart[nodes], 0);
    std::vector<int32_t> fill(adj.elementStart.begin(), adj.elementStart.end() - 1);
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!isElementAssembled(e)) continue;
        const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t j = 0; j < getElementNodeCount(e); ++j) adj.elements[fill[list[j]]++] = e;
    }
    adj.rowMask.assign(nodes, 0);
    adj.columnMask.assign(nodes, 0);
    adj.stamp.assign(nodes, -1);
}

// The neighbours of node p at or after it, ascending, with their component masks.
void gatherNodeNeighbours(NodeAdjacency& adj, int32_t p) {
    adj.neighbours.clear();
    for (int32_t k = adj.elementStart[p]; k < adj.elementStart[p + 1]; ++k) {
        int32_t e = adj.elements[k];
        const int32_t* list = equationModel.elementNodes + equationModel.elementNodeStart[e];
        int32_t count = getElementNodeCount(e);
        uint8_t rows = 0;
        for (int32_t j = 0; j < count; ++j)
            if (list[j] == p) rows |= elementComponentMask(e, j);
        for (int32_t j = 0; j < count; ++j) {
            int32_t q = list[j];
            if (q < p) continue;
            if (adj.stamp[q] != p) {
                adj.stamp[q] = p;
                adj.rowMask[q] = adj.columnMask[q] = 0;
                adj.neighbours.push_back(q);
            }
            adj.rowMask[q] |= rows;
            adj.columnMask[q] |= elementComponentMask(e, j);
        }
    }
    std::sort(adj.neighbours.begin(), adj.neighbours.end());
}

// Walks every stored (row, column) of the map in row order.
template <typename Visit>
void walkSparseMap(NodeAdjacency& adj, Visit visit) {
    // The stamps of an earlier walk would hide each node from its own neighbours.
    std::fill(adj.stamp.begin(), adj.stamp.end(), -1);
    for (int32_t p = 0; p < equationModel.nodeCount; ++p) {
        if (isNodeOrphanedByDestruction(p)) continue;
        gatherNodeNeighbours(adj, p);
        int16_t word = std::min<int16_t>(getNodeDofWord(p), (int16_t)solveState.dofTableComponentCount);
        for (int16_t a = 0; a < word; ++a) {
            int32_t r = solveState.dofTable[a][p];
            if (r < 0) continue;
            visit(r, r);   // every row keeps its diagonal, coupled or not
            for (int32_t q : adj.neighbours) {
                if (!(adj.rowMask[q] >> a & 1)) continue;
                int16_t qWord = std::min<int16_t>(getNodeDofWord(q), (int16_t)solveState.dofTableComponentCount);
                for (int16_t b = 0; b < qWord; ++b) {
                    int32_t c = solveState.dofTable[b][q];
                    if (c > r && (adj.columnMask[q] >> b & 1)) visit(r, c);
                }
            }
        }
    }
}

}  // namespace

bool computeSparseRowExtents() {
    int32_t n = solveState.equationCount;
    if (n < 1) return false;
    solveState.skylineColumnPointers = static_cast<int32_t*>(releaseBlock(solveState.skylineColumnPointers));
    solveState.skylineColumnPointers = static_cast<int32_t*>(tryAllocateZeroedBlock(n + 1, sizeof(int32_t)));
    if (!solveState.skylineColumnPointers) return false;
    delete adjacency;
    adjacency = new NodeAdjacency;
    buildNodeElementLists(*adjacency);
    std::vector<int64_t> counts(n, 0);
    walkSparseMap(*adjacency, [&](int32_t r, int32_t) { ++counts[r]; });
    // The stored-entry count is kept in 64 bits: one that 32 bits cannot count is refused.
    int64_t total = 0;
    for (int32_t r = 0; r < n; ++r) {
        if (total > INT32_MAX) break;
        solveState.skylineColumnPointers[r] = (int32_t)total;
        total += counts[r];
    }
    solveState.matrixEntryCount = total;
    if (total > INT32_MAX) return false;
    solveState.skylineColumnPointers[n] = (int32_t)total;
    return true;
}

bool compressSparseRows() {
    solverRunStatus.analysisTickStamps[2] = getTicks();
    int32_t n = solveState.equationCount;
    int64_t count = solveState.matrixEntryCount;
    sparseColumnIndices = static_cast<int32_t*>(releaseBlock(sparseColumnIndices));
    sparseColumnIndices = static_cast<int32_t*>(tryAllocateZeroedBlock((int32_t)count, sizeof(int32_t)));
    if (!sparseColumnIndices) {
        reportLog("SpartMap error, true bit %lld\n", (long long)count);
        delete adjacency;
        adjacency = nullptr;
        return false;
    }
    std::vector<int32_t> next(solveState.skylineColumnPointers, solveState.skylineColumnPointers + n);
    walkSparseMap(*adjacency, [&](int32_t r, int32_t c) { sparseColumnIndices[next[r]++] = c; });
    for (int32_t r = 0; r < n; ++r) QV_CHECK(next[r] == solveState.skylineColumnPointers[r + 1]);
    delete adjacency;
    adjacency = nullptr;
    sparseIndicesOneBased = 0;
    return true;
}

namespace {

// The node-graph ordering of a map built for the linear solve is left to the thread
// that analyses beside the assembly; anything else that needs the map first makes it.
bool sparseOrderingPending = false;

}  // namespace

static void computePendingOrdering() {
    if (!sparseOrderingPending) return;
    sparseOrderingPending = false;
    sparseEquationOrdering = computeNodeGraphOrdering();
}

bool buildSparseMatrixMapOrderingLater(bool later) {
    if (sparseMapBuilt && sparseMapEquationCount == solveState.equationCount) {
        if (!later) computePendingOrdering();
        return true;
    }
    if (sparseMapBuilt) forgetSparseMatrixMap();
    if (solveState.quietSolve) reportSolverPhase(3, 0);
    else reportProgressText("Preparing for solver...");
    if (!computeSparseRowExtents()) {
        reportLog("Sparse pivot error\n");
        return false;
    }
    bool built = compressSparseRows();
    if (built) {
        sparseMapBuilt = 1;
        sparseMapEquationCount = solveState.equationCount;
        sparseEquationOrdering = static_cast<int32_t*>(releaseBlock(sparseEquationOrdering));
        sparseOrderingPending = sparseSolverParameters[4] == 1;
        if (!later) computePendingOrdering();
    }
    return built;
}

bool buildSparseMatrixMap() { return buildSparseMatrixMapOrderingLater(false); }

void shiftSparseIndicesToOneBased() {
    if (sparseIndicesOneBased || !sparseMapBuilt) return;
    for (int32_t r = 0; r <= solveState.equationCount; ++r) ++solveState.skylineColumnPointers[r];
    for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) ++sparseColumnIndices[k];
    sparseIndicesOneBased = 1;
}

void shiftSparseIndicesToZeroBased() {
    if (!sparseIndicesOneBased || !sparseMapBuilt) return;
    for (int32_t r = 0; r <= solveState.equationCount; ++r) --solveState.skylineColumnPointers[r];
    for (int64_t k = 0; k < solveState.matrixEntryCount; ++k) --sparseColumnIndices[k];
    sparseIndicesOneBased = 0;
}

int64_t findSparseMatrixPosition(int32_t row, int32_t column) {
    if (row > column) std::swap(row, column);
    for (int32_t k = solveState.skylineColumnPointers[row]; k < solveState.skylineColumnPointers[row + 1]; ++k)
        if (sparseColumnIndices[k] == column) return k;
    return -1;
}

// ---- assembly ----

// One pass over the row: its columns ascend, and so do the element's equations taken in
// ascending order, so each stored column is passed once.
static void scatterSparseRow(int32_t a, const int32_t* equations, const int32_t* ascending, int32_t local,
                             const double* stiffness) {
    int32_t r = equations[a];
    int32_t k = solveState.skylineColumnPointers[r], rowEnd = solveState.skylineColumnPointers[r + 1];
    int32_t first = (int32_t)(std::lower_bound(ascending, ascending + local, r,
                                               [&](int32_t b, int32_t row) { return equations[b] < row; }) -
                              ascending);
    for (int32_t i = first; i < local; ++i) {
        int32_t b = ascending[i], c = equations[b];
        while (k < rowEnd && sparseColumnIndices[k] < c) ++k;
        QV_CHECK(k < rowEnd && sparseColumnIndices[k] == c);   // the map holds every coupling of an element
        if (k < rowEnd && sparseColumnIndices[k] == c) solveState.matrixEntries[k] += stiffness[packedSymmetricIndex(a, b)];
    }
}

int16_t assembleSparseStiffness(uint8_t withPrescribed) {
    // A matrix assembled here is a new one: every element's part is formed, and a factor a
    // quick run kept no longer stands for the matrix.
    solveState.reuseDecomposedMatrix = 0;
    std::fill(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount, 0.0);
    int16_t status = assembleElementStiffnesses(withPrescribed, scatterSparseRow);
    if (status != statusSolved || equationModel.analysisFamily != analysisStructural) return status;
    assembleSupportsAndSprings(findSparseMatrixPosition);
    return statusSolved;
}

// The kit's analysis reads only the map and the ordering, never the entries, so the
// linear solve runs it on a thread of its own while the elements are assembled. It is
// handed no entries: a kit that wanted them would refuse, and the ordinary stage 0 then
// runs after the assembly. The memory helpers' own heaps keep counts without a lock, so
// only the plain allocator runs beside the assembly. Parameters never set (index 0
// clear) are the kit's to fill in, which would undo the 0-based indices asked for.
static bool canAnalyseBesideAssembly() {
    return sparseAnalysisBesideAssembly && memoryMode == 0 && !unsymmetricSparseMatrix && solveState.equationCount > 0 &&
           sparseSolverParameters[0] != 0;
}

int16_t assembleSparseStiffnessBesideAnalysis(uint8_t withPrescribed, bool* analysed) {
    *analysed = false;
    bool beside = canAnalyseBesideAssembly() && sparseMapBuilt && !sparseIndicesOneBased &&
                  sparseMapEquationCount == solveState.equationCount;
    if (!beside) {
        computePendingOrdering();
        return assembleSparseStiffness(withPrescribed);
    }
    if (!sparseThreadCountQueried) {
        sparseSolverParameters[2] = getSparseKitMaxThreads();
        sparseThreadCountQueried = 1;
    }
    sparseRightHandSideCount = solveState.multiLoadCaseCount > 0 ? solveState.multiLoadCaseCount : 1;
    int32_t parameters[64];
    std::memcpy(parameters, sparseSolverParameters, sizeof parameters);
    parameters[34] = 1;   // the assembly reads the indices 0-based meanwhile
    int32_t error = 0;
    logMemoryStatus("Sparse Start    :");
    auto analyse = [&parameters, &error] {
        computePendingOrdering();
        double dummy = 0.0;
        callSparseDirectKit(sparseSolverHandle, 1, 1, sparseMatrixType(), kitPhaseAnalysis, solveState.equationCount,
                            nullptr, solveState.skylineColumnPointers, sparseColumnIndices, sparseEquationOrdering,
                            sparseRightHandSideCount, parameters, 0, &dummy, &dummy, &error);
    };
    std::thread worker;
    try {
        worker = std::thread(analyse);
    } catch (const std::system_error&) {
        // No thread to be had: the analysis comes after the assembly, as stage 0.
        computePendingOrdering();
        return assembleSparseStiffness(withPrescribed);
    }
    int16_t status = assembleSparseStiffness(withPrescribed);
    worker.join();
    if (error != 0) return status;
    sparseSolverParameters[14] = parameters[14];
    sparseSolverParameters[17] = parameters[17];
    sparseAnalysisDone = 1;
    *analysed = true;
    logMemoryStatus("Sparse Initializ:");
    return status;
}

// ---- stages ----

void reportSparseSolverError(int16_t stage, int32_t errorNumber) {
    const char* text = errorText(errorNumber);
    if (!text) return;
    // The logs stay open after a memory failure: later runs still write to them.
    if (errorNumber == -2) logMemoryStatus("Sparse Failed   :");
    char notice[160];
    snprintf(notice, sizeof notice, "%s%s", stageText(stage), text);
    reportNotice(notice);
}

int32_t sparseMatrixType() {
    if (unsymmetricSparseMatrix) return kitRealUnsymmetric;
    return solveState.positiveDefiniteMatrix ? kitRealSymmetricPositiveDefinite : kitRealSymmetricIndefinite;
}

int16_t invokeSparseDirectSolver(double* entries, double* rightHandSides, double* solutionWork, int32_t* rowPointers,
                                 int32_t* columnIndices, int32_t equations, int32_t rightHandSideCount, int16_t stage) {
    int32_t type = sparseMatrixType();
    static const int32_t phases[4] = {kitPhaseAnalysis, kitPhaseFactorization, kitPhaseSolve, kitPhaseRelease};
    if (!sparseThreadCountQueried) {
        sparseSolverParameters[2] = getSparseKitMaxThreads();
        sparseThreadCountQueried = 1;
    }
    int32_t error = 0;
    // The node-graph ordering belongs to the map; other matrices are ordered by the kit.
    bool ownMap = rowPointers == solveState.skylineColumnPointers && equations == sparseMapEquationCount;
    callSparseDirectKit(sparseSolverHandle, 1, 1, type, phases[stage], equations, entries, rowPointers, columnIndices,
                        ownMap ? sparseEquationOrdering : nullptr, rightHandSideCount, sparseSolverParameters, 0,
                        rightHandSides, solutionWork, &error);
    if (error == 0) {
        if (phases[stage] == kitPhaseFactorization) ++solveState.decompositionCount;
        return statusSolved;
    }
    reportSparseSolverError(stage, error);
    return statusIllConditioned;
}

int16_t callSparseSolverStage(double* entries, double* rightHandSides, int32_t* rowPointers, int32_t* columnIndices,
                              int32_t equations, int32_t rightHandSideCount, int16_t stage) {
    shiftSparseIndicesToOneBased();
    auto invoke = [&](int16_t kitStage, double* work) {
        return invokeSparseDirectSolver(entries, rightHandSides, work, rowPointers, columnIndices, equations,
                                        rightHandSideCount, kitStage);
    };
    double dummy = 0.0;
    int16_t status;
    switch (stage) {
    case 0:
        status = invoke(0, &dummy);
        sparseAnalysisDone = 1;
        return status;
    case 1:
        if (!sparseAnalysisDone) {
            status = invoke(0, &dummy);
            if (status != statusSolved) return status;
            sparseAnalysisDone = 1;
        }
        return invoke(1, &dummy);
    case 2: {
        if (!sparseAnalysisDone) {
            status = invoke(0, &dummy);
            if (status != statusSolved) return status;
            sparseAnalysisDone = 1;
        }
        // The solve uses the factorization the kit holds; after a fresh analysis there is none yet.
        if (!isSparseKitFactorized(sparseSolverHandle)) {
            status = invoke(1, &dummy);
            if (status != statusSolved) return status;
        }
        auto* work = static_cast<double*>(allocateZeroedBlock(equations * rightHandSideCount, sizeof(double)));
        status = invoke(2, work);
        freeBlock(work);
        return status;
    }
    default:
        status = invoke(3, &dummy);
        shiftSparseIndicesToZeroBased();
        sparseAnalysisDone = 0;
        return status;
    }
}

int16_t runSparseSolverStage(int16_t stage) {
    double dummy = 0.0;
    int16_t status;
    auto call = [&](double* rightHandSides) {
        return callSparseSolverStage(solveState.matrixEntries, rightHandSides, solveState.skylineColumnPointers, sparseColumnIndices,
                                     solveState.equationCount, sparseRightHandSideCount, stage);
    };
    switch (stage) {
    case 0:
        sparseRightHandSideCount = solveState.multiLoadCaseCount > 0 ? solveState.multiLoadCaseCount : 1;
        logMemoryStatus("Sparse Start    :");
        status = call(&dummy);
        logMemoryStatus("Sparse Initializ:");
        return status;
    case 1:
        status = call(&dummy);
        logMemoryStatus("Sparse Decompose:");
        return status;
    case 2: {
        int32_t n = solveState.equationCount;
        bool multi = solveState.multiLoadCaseCount > 0 && solveState.loadCaseVectors;
        int32_t cases = multi ? solveState.multiLoadCaseCount : 1;
        sparseRightHandSideCount = cases;
        auto* values = static_cast<double*>(allocateZeroedBlock(n * cases, sizeof(double)));
        for (int32_t c = 0; c < cases; ++c) {
            const double* v = multi ? solveState.loadCaseVectors[c] : solveState.loadVector;
            for (int32_t i = 0; i < n; ++i) values[(int64_t)c * n + i] = v[solveState.equationToDofMap[i]];
        }
        status = call(values);
        for (int32_t c = 0; c < cases; ++c) {
            double* v = multi ? solveState.loadCaseVectors[c] : solveState.loadVector;
            std::fill(v, v + solveState.systemVectorLength, 0.0);
            for (int32_t i = 0; i < n; ++i) v[solveState.equationToDofMap[i]] = values[(int64_t)c * n + i];
        }
        freeBlock(values);
        logMemoryStatus("Sparse Backsubst:");
        return status;
    }
    default:
        status = call(&dummy);
        logMemoryStatus("Sparse Terminate:");
        return status;
    }
}

// ---- the complete solve ----

int16_t solveBySparse(uint8_t withPrescribed) {
    int16_t status = statusSolved;
    int32_t failedStep = 0;
    bool keeping = solveState.silentSolveFlag || solveState.keepSparseFactor;
    bool kept = solveState.reuseDecomposedMatrix &&
                (solveState.silentSolveFlag || (solveState.keepSparseFactor && solveState.matrixEntries));
    stageProgressCount = 0;
    sparseAnalysedBesideAssembly = 0;
    // This solve's matrix is the symmetric upper triangle, whatever an earlier run used.
    unsymmetricSparseMatrix = 0;
    if (!kept) {
        numberEquations();
        if (solveState.equationCount == 0) goto solve;
        if (!buildEquationToDofMap()) failedStep = 1;
        else if (!buildSparseMatrixMapOrderingLater(canAnalyseBesideAssembly())) failedStep = 2;
        else if (!Allocate_gsm(solveState.matrixEntryCount)) failedStep = 3;
        if (failedStep) goto ask;
    }
    if (solveState.reuseDecomposedMatrix) {
        if (barShown()) {
            reportProgressRange(5);
            reportProgressPosition(0);
        }
        bool inMemory = keeping && solveState.matrixEntries;
        if (!inMemory && !equationModel.lineElementModel && !readDecomposedMatrix()) {
            status = statusMatrixFilesMissing;
            goto release;
        }
        if (!solveState.quietSolve) reportProgressText("Solving the system equations.");
        if (!isSparseKitFactorized(sparseSolverHandle)) status = runSparseSolverStage(0);
        advanceBar();
        goto solve;
    }
    if (!solveState.quietSolve) reportProgressText("Assembling the stiffness matrix.");
    {
        bool analysed = false;
        status = assembleSparseStiffnessBesideAnalysis(withPrescribed, &analysed);
        sparseAnalysedBesideAssembly = analysed;
        if (status != statusSolved) goto solve;
        if (!solveState.quietSolve) reportProgressText("Solving the system equations.");
        if (barShown()) {
            reportProgressRange(6);
            reportProgressPosition(0);
            stageProgressCount = 0;
        }
        if (!analysed) status = runSparseSolverStage(0);
    }
    advanceBar();
    if (status == statusSolved) {
        status = runSparseSolverStage(1);
        advanceBar();
    }
    if (status == statusSolved && solveState.saveDecomposedMatrix) writeDecomposedMatrix();
solve:
    if (status == statusSolved) {
        // With no free equation nothing was assembled (the records are another pass's).
        if (withPrescribed && solveState.equationCount > 0) applyPrescribedDisplacementLoads();
        advanceBar();
        if (solveState.equationCount > 0) status = runSparseSolverStage(2);
        advanceBar();
        writePrescribedValuesIntoSolution(withPrescribed);
    }
release:
    // A kept solution keeps the factorization for the later solves of its run.
    if (solveState.equationCount > 0 && !(keeping && status == statusSolved)) runSparseSolverStage(3);
    shiftSparseIndicesToZeroBased();
    advanceBar();
ask:
    if (failedStep) {
        reportLog("Error status:%lld\n", (long long)failedStep);
        status = reportQuestion("Insufficient memory for sparse solver.   Frontal solver will be used instead.")
                     ? statusFrontalAccepted
                     : statusStopped;
    }
    if (!equationModel.lineElementModel && solveState.equationCount > 0 && !(keeping && status == statusSolved))
        freeGlobalMatrix();
    return status;
}

// ---- life cycle ----

void forgetSparseMatrixMap() {
    sparseColumnIndices = static_cast<int32_t*>(releaseBlock(sparseColumnIndices));
    sparseEquationOrdering = static_cast<int32_t*>(releaseBlock(sparseEquationOrdering));
    sparseOrderingPending = false;
    sparseMapBuilt = 0;
    sparseIndicesOneBased = 0;
}

void freeSparseSolverIndexArrays() {
    if (!sparseMapBuilt) return;
    solveState.skylineColumnPointers = static_cast<int32_t*>(releaseBlock(solveState.skylineColumnPointers));
    forgetSparseMatrixMap();
}

void resetSparseSolverState() {
    sparseMapBuilt = 0;
    unsymmetricSparseMatrix = 0;
    sparseIndicesOneBased = 0;
    sparseAnalysisDone = 0;
    sparseColumnIndices = nullptr;
    solveState.skylineColumnPointers = nullptr;
    sparseEquationOrdering = nullptr;
    sparseOrderingPending = false;
    sparseThreadCountQueried = 0;
    setInitialParameters();
}

void releaseSparseSolverFactor() {
    if (!sparseSolverHandle[0]) return;
    int32_t permutation = 0, error = 0;
    double dummy = 0.0;
    callSparseDirectKit(sparseSolverHandle, 1, 1, kitRealSymmetricIndefinite, kitPhaseRelease, solveState.equationCount, &dummy,
                        nullptr, nullptr, &permutation, 1, sparseSolverParameters, 0, &dummy, &dummy, &error);
    shiftSparseIndicesToZeroBased();
    sparseAnalysisDone = 0;
}
