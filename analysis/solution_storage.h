// Storage of a solve besides the model: the system vectors, DOF tables, skyline index
// and entry arrays, mass and mode storage, node and element state blocks, the dynamic
// load-step table and the flags that keep a solution in memory between solves.
// Every block is reallocated only when its size changes.
#pragma once

#include <cstdint>

#include "shell/menu_states.h"

// Auto-solve of line-element models (set by the Solve menu): a silent solve shows
// no progress, writes no result file and keeps the solver's storage and factor
// between solves.
extern uint8_t silentSolveFlag;
extern uint8_t savedSilentSolveFlag;
extern uint8_t autoSolveSwitch;

// Sizes of the current solve.
extern int32_t equationCount;        // equations of the current solve (set by the numbering)
extern int32_t systemVectorLength;   // DOF positions: every node's DOF components in node order
extern int32_t multiLoadCaseCount;   // load cases of multi-load mode, 0 outside it

// System vectors: one double per DOF position. The back substitution replaces
// loadVector (and each load-case vector) by the solution.
extern double* loadVector;
extern double* displacementVector;   // imposed displacements, zero elsewhere
extern double** loadCaseVectors;     // multi-load mode, one per load case
extern double* reactionVector;       // with reactionOutput
extern double** loadCaseReactionVectors;
extern double* convergedSolutionVector;
extern double* convergedReactionVector;

// First DOF position of every node (nodeCount + 1 entries; the last is systemVectorLength).
extern int32_t* nodeFirstDofPositions;

// DOF table: per component, per node, the equation number, -2 prescribed, -1 none.
constexpr int32_t maxNodeDofComponents = 7;
extern int32_t* dofTable[maxNodeDofComponents];
extern int32_t dofTableComponentCount;
extern int32_t dofTableNodeCount;

// Skyline (and sparse) index and entry arrays.
extern int32_t* equationToDofMap;        // per equation, its DOF position
extern int32_t* skylineColumnPointers;   // skyline: diagonal positions; sparse: row pointers
extern int32_t equationToDofMapSize;     // equation count the index arrays were made for
extern double* matrixEntries;
extern int64_t matrixEntryCount;
extern double* auxiliaryMatrixEntries;   // dynamic structural runs with material nonlinearity

extern double* massMatrixEntries;
extern int64_t massMatrixEntryCount;
extern double** modeVectors;             // modeVectorCount vectors of equationCount doubles
extern double* modeValues;
extern int32_t modeVectorCount;

// One zeroed byte per element node, filled by the frontal solver.
extern uint8_t* nodeLastElementFlags;

// Flags. While silentSolveFlag (the Solve menu's auto-solve flag) is on, the freers of
// DOF tables, index arrays, matrices and mode vectors do nothing, so that repeated
// silent solves keep them; with autoSolveSwitch on the system vectors are kept too.
extern uint8_t reactionOutput;
extern uint8_t thirdCopyOption;
extern uint8_t quietSolve;               // no status window: progress by phase code
extern uint8_t reuseDecomposedMatrix;    // take the kept factor instead of assembling again
extern uint8_t saveDecomposedMatrix;     // write the factor to the ".fro" scratch file
extern uint8_t dynamicMaterialNonlinearRun;  // the matrix gets its auxiliary twin
extern uint8_t convergedStatesKept;      // staged, material- or geometric-nonlinear run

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

void releaseSolverStorage();
void releaseKeptSolution();
void resetSolverStorageCounts();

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

// Start-up turns.
void initSolutionStorage();
void initSolverArrays();
void initSparseSolver();
