// Storage of a solve besides the model: the system vectors, DOF tables, skyline index
// and entry arrays, mass and mode storage, node and element state blocks, the dynamic
// load-step table and the flags that keep a solution in memory between solves.
// Every block is reallocated only when its size changes.
#pragma once

#include <cstdint>

// Components of the DOF table: the DOF components a node can have.
constexpr int32_t maxNodeDofComponents = 7;

// The solve state: the sizes, blocks and switches of the current solve in one record,
// so that start-up and a fresh model reset it in one place (resetSolveState).
struct SolveState {
    // Auto-solve of line-element models (set by the Solve menu): a silent solve shows
    // no progress, writes no result file and keeps the solver's storage and factor
    // between solves.
    uint8_t silentSolveFlag = 0;
    uint8_t savedSilentSolveFlag = 0;
    uint8_t autoSolveSwitch = 0;
    // Set around a solve made while a window works on the model (a load dragged beside
    // the load window): the running command is kept open through the run.
    uint8_t keepRunningCommand = 0;

    // Sizes of the current solve.
    int32_t equationCount = 0;        // equations of the current solve (set by the numbering)
    int32_t systemVectorLength = 0;   // DOF positions: every node's DOF components in node order
    int32_t multiLoadCaseCount = 0;   // load cases of multi-load mode, 0 outside it

    // System vectors: one double per DOF position. The back substitution replaces
    // loadVector (and each load-case vector) by the solution.
    double* loadVector = nullptr;
    double* displacementVector = nullptr;   // imposed displacements, zero elsewhere
    double** loadCaseVectors = nullptr;     // multi-load mode, one per load case
    double* reactionVector = nullptr;       // with reactionOutput
    double** loadCaseReactionVectors = nullptr;
    double* convergedSolutionVector = nullptr;
    double* convergedReactionVector = nullptr;

    // First DOF position of every node (nodeCount + 1 entries; the last is systemVectorLength).
    int32_t* nodeFirstDofPositions = nullptr;

    // DOF table: per component, per node, the equation number, -2 prescribed, -1 none.
    int32_t* dofTable[maxNodeDofComponents] = {};
    int32_t dofTableComponentCount = 0;
    int32_t dofTableNodeCount = 0;

    // Skyline (and sparse) index and entry arrays.
    int32_t* equationToDofMap = nullptr;        // per equation, its DOF position
    int32_t* skylineColumnPointers = nullptr;   // skyline: diagonal positions; sparse: row pointers
    int32_t equationToDofMapSize = 0;           // equation count the index arrays were made for
    double* matrixEntries = nullptr;
    int64_t matrixEntryCount = 0;
    double* auxiliaryMatrixEntries = nullptr;   // dynamic structural runs with material nonlinearity

    double* massMatrixEntries = nullptr;
    int64_t massMatrixEntryCount = 0;
    double** modeVectors = nullptr;             // modeVectorCount vectors of equationCount doubles
    double* modeValues = nullptr;
    int32_t modeVectorCount = 0;

    // One zeroed byte per element node, filled by the frontal solver.
    uint8_t* nodeLastElementFlags = nullptr;

    // Flags. While silentSolveFlag (the Solve menu's auto-solve flag) is on, the freers of
    // DOF tables, index arrays, matrices and mode vectors do nothing, so that repeated
    // silent solves keep them; with autoSolveSwitch on the system vectors are kept too.
    uint8_t reactionOutput = 0;
    uint8_t thirdCopyOption = 0;
    uint8_t quietSolve = 0;               // no status window: progress by phase code
    uint8_t reuseDecomposedMatrix = 0;    // take the kept factor instead of assembling again
    uint8_t saveDecomposedMatrix = 0;     // write the factor to the ".fro" scratch file
    uint8_t dynamicMaterialNonlinearRun = 0;  // the matrix gets its auxiliary twin
    uint8_t convergedStatesKept = 0;      // staged, material- or geometric-nonlinear run
    // Later solves of the run take the sparse kit's factor and the assembled matrix as
    // they are (the error-reduction cycles); the run ends the factor itself.
    uint8_t keepSparseFactor = 0;
    // The run's matrix is known symmetric positive definite (linear static, heat and
    // seepage): the sparse kit factorises it by Cholesky, and by pivoting if that fails.
    uint8_t positiveDefiniteMatrix = 0;
    // Decompositions of a stiffness matrix (skyline, sparse or frontal) since the state was
    // reset: a reuse that decomposed again shows in it.
    int32_t decompositionCount = 0;
    // A fluid run's pressure at every element node (elements in table order) while its
    // step is written; null otherwise.
    const double* fluidElementNodePressures = nullptr;
    int64_t fluidElementNodePressureCount = 0;

    // Sizes the shared blocks were last made for: the allocators make them again only
    // when the size asked for differs.
    int32_t vectorLengthHeld = 0;
    int32_t loadCaseVectorsHeld = 0;
    int32_t reactionCaseVectorsHeld = 0;
    int64_t matrixCountHeld = 0;
    int64_t massCountHeld = 0;
};
extern SolveState solveState;

// Position of (i, j) in a packed symmetric triangle (0-based).
inline int32_t packedSymmetricIndex(int32_t i, int32_t j) {
    return i < j ? i + j * (j + 1) / 2 : j + i * (i + 1) / 2;
}

void allocateLoadAndSolutionVectors();
void freeLoadAndSolutionVectors();
void allocateReactionVectors();
void freeReactionVectors();
void allocateConvergedVectors();
void freeConvergedVectors();
// Saves (true) the solution and reactions into their converged copies or restores them.
void copyConvergedVectors(bool save);

void allocateDofTables(int32_t componentCount, int32_t nodeCount);
void freeNodeDofTables();
bool _Allocate_free_dof();
void freeSkylineIndexArrays();
bool Allocate_gsm(int64_t count);
void freeGlobalMatrix();
bool allocateMassMatrix(int64_t count);
void freeMassMatrix();
void allocateModeVectors(int32_t count);
void reallocateModeVectors(int32_t count);
void freeModeVectors(int32_t count);
void allocateNodeLastElementFlags(int32_t elementNodeTotal);
void freeNodeLastElementFlags();

// Frees the blocks the kept-solution switches do not hold.
void releaseSolverStorage();
void releaseKeptSolution();
// Frees every block of the solve state, whatever the switches keep, with the sparse
// solver's map and kept factor, and puts every field back to its start value.
void resetSolveState();

// Node state: six arrays of one double per node DOF, their converged copy (arrays in
// the order 0, 3, 4, 1, 2, 5 of the current slots) and the optional third copy of 0 and 4.
struct NodeStateBlock {
    double* slots[6];
    double* converged[6];
    double* thirdCopy[2];
    int16_t dofCount;
};
NodeStateBlock* allocateNodeStateBlock(int16_t dofCount, bool withThirdCopy);
void freeNodeStateBlock(NodeStateBlock* block);
void copyNodeStateBlock(NodeStateBlock* block, bool save);
void copyNodeStepState(NodeStateBlock* block, bool save);

// What an element's state block holds: counts and the run's switches.
struct ElementStateLayout {
    int16_t pointCount;          // integration points
    int16_t componentCount;      // stress components (plus one for plane strain)
    int16_t nodeCount;
    int16_t nodalComponentCount; // pore-pressure coupling: doubles per element node of slot 9
    int16_t spatialDimension;
    uint8_t staged;
    uint8_t porePressureCoupling;
    uint8_t drainedUndrained;
    uint8_t consolidation;
    uint8_t pointExtraValue;     // slot 18 (material model 13)
    uint8_t thirdCopy;
    uint8_t camClay;
    uint8_t dynamicOnly;         // dynamic runs without material nonlinearity: slots 0, 1, 3, 11, 14 only
};

struct CamClayPointState {
    double values[10];           // p, q, p plus pore pressure, pc, q/p, q/(M p), p0/|pc|, two void ratios, angle
    double voidRatio;
    double porePressure;
    double preconsolidation;     // negative while the point yields
    int16_t stateCode;
    uint8_t criticalMark;        // 255 none, else the point's index
    uint8_t nonPositiveMark;
};
struct CamClayBlock {
    CamClayPointState* points;
    uint8_t criticalFlag;
    uint8_t nonPositiveFlag;
};

// 23 slots over the integration points (see the layout); the converged copy holds
// slots 0, 1, 2, 10, 14, 11, 21, 22 in that order, the third copy 0, 1, 10, 14, 11, 21, 22.
constexpr int32_t elementStateSlotCount = 23;
struct ElementStateBlock {
    ElementStateLayout layout;
    void* slots[elementStateSlotCount];
    void* converged[8];
    void* thirdCopy[7];
    CamClayBlock* camClay;
    uint8_t flag;
};
ElementStateBlock* allocateElementStateBlock(const ElementStateLayout& layout);
void resetElementStateBlock(ElementStateBlock* block);
void freeElementStateBlock(ElementStateBlock* block);
void copyElementStateBlock(ElementStateBlock* block, bool save);
void copyElementStepState(ElementStateBlock* block, bool save);

// Dynamic load steps: rows of time and six values, two values per step beside them.
struct DynamicLoadStepRow {
    double time;
    double values[6];
};
extern DynamicLoadStepRow* dynamicLoadStepRows;
extern double* dynamicLoadStepFirstValues;
extern double* dynamicLoadStepSecondValues;
extern int16_t dynamicLoadStepCapacity;
extern double newmarkAlpha, newmarkDelta, wilsonTheta;
constexpr int16_t maxDynamicLoadSteps = 32000;
void ensureDynamicLoadStepCapacity(int16_t steps);
void initialiseDynamicStepStorage();

// Start-up turns: the dynamic load-step table, then the solve state reset.
void initSolutionStorage();
void initSolverArrays();
void initSparseSolver();
