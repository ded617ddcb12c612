// Storage of a solve: allocation by remembered size, the freers that a kept solution
// disarms, the node and element state blocks with their copies, and the dynamic
// load-step table. Index arrays and matrices fail softly with a log line; every
// other block ends the program through the terminating allocation.
#include "analysis/solution_storage.h"

#include "analysis/analysis_control.h"
#include "analysis/sparse_solver.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "shell/program_entry.h"

#include <cstdio>
#include <cstring>

// Keeps the vectors, index arrays and matrices of a solve as global blocks, with the size each was
// obtained for, so that several allocators can keep a block whose size still fits. The counts such
// as systemVectorLength and equationCount must be set before the allocators run. Two switches hold
// blocks back from the freers: autoSolveSwitch the load, displacement and reaction vectors,
// silentSolveFlag the DOF tables, index arrays, matrices, mode vectors and element flags. Node and
// element state blocks belong to their callers and carry the layout from which their sizes are
// worked out again for each reset and copy.
uint8_t silentSolveFlag = 0;
uint8_t savedSilentSolveFlag = 0;
uint8_t autoSolveSwitch = 0;
// Length of the equation map and of each mode vector.
int32_t equationCount = 0;
// Length in doubles of each load, displacement, reaction and converged vector.
int32_t systemVectorLength = 0;
// Above 0, the load and reaction vectors get a table with one further vector for each case.
int32_t multiLoadCaseCount = 0;

double* loadVector = nullptr;
double* displacementVector = nullptr;
double** loadCaseVectors = nullptr;
double* reactionVector = nullptr;
double** loadCaseReactionVectors = nullptr;
double* convergedSolutionVector = nullptr;
double* convergedReactionVector = nullptr;
int32_t* nodeFirstDofPositions = nullptr;

// One array per component, each with an entry for each node; components beyond
// dofTableComponentCount stay null.
int32_t* dofTable[maxNodeDofComponents] = {};
int32_t dofTableComponentCount = 0;
int32_t dofTableNodeCount = 0;

int32_t* equationToDofMap = nullptr;
int32_t* skylineColumnPointers = nullptr;
// Nonzero only once both index arrays have been obtained, so a half-finished allocation is not
// taken for a usable one.
int32_t equationToDofMapSize = 0;
double* matrixEntries = nullptr;
int64_t matrixEntryCount = 0;
// Obtained only for a run with dynamicMaterialNonlinearRun set, with the same entry count as the
// main matrix.
double* auxiliaryMatrixEntries = nullptr;

double* massMatrixEntries = nullptr;
int64_t massMatrixEntryCount = 0;
double** modeVectors = nullptr;
double* modeValues = nullptr;
int32_t modeVectorCount = 0;

uint8_t* nodeLastElementFlags = nullptr;

uint8_t reactionOutput = 0;
uint8_t thirdCopyOption = 0;
uint8_t quietSolve = 0;
uint8_t reuseDecomposedMatrix = 0;
uint8_t saveDecomposedMatrix = 0;
uint8_t dynamicMaterialNonlinearRun = 0;
uint8_t convergedStatesKept = 0;

DynamicLoadStepRow* dynamicLoadStepRows = nullptr;
double* dynamicLoadStepFirstValues = nullptr;
double* dynamicLoadStepSecondValues = nullptr;
int16_t dynamicLoadStepCapacity = 0;
// Alpha 0.25 with delta 0.5 is Newmark's constant average acceleration rule; theta 1.4 lies above
// the value of about 1.37 from which Wilson's method is unconditionally stable for linear systems.
double newmarkAlpha = 0.25, newmarkDelta = 0.5, wilsonTheta = 1.4;

namespace {

// Remembered sizes of the shared blocks.
int32_t vectorLengthHeld = 0;
// The load and reaction tables keep separate counts because they are allocated and freed
// independently of each other.
int32_t loadCaseVectorsHeld = 0;
int32_t reactionCaseVectorsHeld = 0;
int64_t matrixCountHeld = 0;
int64_t massCountHeld = 0;

double* newVector() { return static_cast<double*>(allocateZeroedBlock(systemVectorLength, sizeof(double))); }

// The count must be the one the table was allocated with, not the current multiLoadCaseCount,
// which may have changed since. Both arguments are cleared, so a second call does nothing.
void freeVectorTable(double**& table, int32_t& count) {
    if (table) {
        for (int32_t k = 0; k < count; ++k) freeBlock(table[k]);
        freeBlock(table);
    }
    table = nullptr;
    count = 0;
}

double** newVectorTable(int32_t count) {
    auto** table = static_cast<double**>(allocateZeroedBlock(count, sizeof(double*)));
    for (int32_t k = 0; k < count; ++k) table[k] = newVector();
    return table;
}

// A 64-bit count of doubles as a block; null when it cannot be had (too large included).
double* tryAllocateDoubles(int64_t count) {
    // The cast below would cut off a larger count. A count of 0 also gives null, so a caller for
    // which 0 is valid has to test for it first.
    if (count <= 0 || count > INT32_MAX) return nullptr;
    return static_cast<double*>(tryAllocateZeroedBlock((int32_t)count, sizeof(double)));
}

// The format must take exactly one long long. The line is flushed at once so that it is in the
// file even if the program ends soon after.
void logSolverLine(const char* format, long long value) {
    if (!logFile) return;
    fprintf(logFile, format, value);
    fflush(logFile);
}

}  // namespace

// ---- system vectors ----

void allocateLoadAndSolutionVectors() {
    // A length or case count of 0 counts as no change. With vectors held for 600 entries and 3
    // cases, a call for 600 entries and no cases returns early and keeps the 3 case vectors.
    bool lengthChanged = systemVectorLength != 0 && systemVectorLength != vectorLengthHeld;
    bool casesChanged = multiLoadCaseCount > 0 && multiLoadCaseCount != loadCaseVectorsHeld;
    // Vectors that are kept hold their old values; only newly allocated ones start at zero.
    if (!lengthChanged && !casesChanged) return;
    freeBlock(loadVector);
    freeBlock(displacementVector);
    // Freed by the held count, before the new case count replaces it.
    freeVectorTable(loadCaseVectors, loadCaseVectorsHeld);
    loadVector = newVector();
    displacementVector = newVector();
    if (multiLoadCaseCount > 0) {
        loadCaseVectors = newVectorTable(multiLoadCaseCount);
        loadCaseVectorsHeld = multiLoadCaseCount;
    }
    vectorLengthHeld = systemVectorLength;
}

// The held length goes back to 0 so that the next allocation sees a change and obtains new
// vectors.
void freeLoadAndSolutionVectors() {
    if (autoSolveSwitch) return;
    loadVector = static_cast<double*>(releaseBlock(loadVector));
    displacementVector = static_cast<double*>(releaseBlock(displacementVector));
    freeVectorTable(loadCaseVectors, loadCaseVectorsHeld);
    vectorLengthHeld = 0;
}

// Renewed on each call even at the same size, so the reactions start at zero, unlike the load
// vectors above.
void allocateReactionVectors() {
    if (!reactionOutput) return;
    freeBlock(reactionVector);
    freeVectorTable(loadCaseReactionVectors, reactionCaseVectorsHeld);
    reactionVector = newVector();
    if (multiLoadCaseCount > 0) {
        loadCaseReactionVectors = newVectorTable(multiLoadCaseCount);
        reactionCaseVectorsHeld = multiLoadCaseCount;
    }
}

// Frees only while reactionOutput is on, so that switch has to keep its value from the allocation
// until here.
void freeReactionVectors() {
    if (!reactionOutput || autoSolveSwitch) return;
    reactionVector = static_cast<double*>(releaseBlock(reactionVector));
    freeVectorTable(loadCaseReactionVectors, reactionCaseVectorsHeld);
}

void allocateConvergedVectors() {
    if (!convergedStatesKept) return;
    freeBlock(convergedSolutionVector);
    convergedSolutionVector = newVector();
    if (reactionOutput) {
        freeBlock(convergedReactionVector);
        convergedReactionVector = newVector();
    }
}

// Tests no switch, so the converged copies go even while a kept solution holds the other blocks.
void freeConvergedVectors() {
    convergedSolutionVector = static_cast<double*>(releaseBlock(convergedSolutionVector));
    convergedReactionVector = static_cast<double*>(releaseBlock(convergedReactionVector));
}

// Saves the current vectors as the converged ones, or puts the converged ones back. The solution
// is taken from and returned to loadVector, not displacementVector. A pair with a missing vector
// is skipped.
void copyConvergedVectors(bool save) {
    // Uses the present length, so systemVectorLength must not have grown since the vectors were
    // allocated.
    size_t bytes = (size_t)systemVectorLength * sizeof(double);
    if (loadVector && convergedSolutionVector) {
        if (save) memcpy(convergedSolutionVector, loadVector, bytes);
        else memcpy(loadVector, convergedSolutionVector, bytes);
    }
    if (reactionOutput && reactionVector && convergedReactionVector) {
        if (save) memcpy(convergedReactionVector, reactionVector, bytes);
        else memcpy(reactionVector, convergedReactionVector, bytes);
    }
}

// ---- DOF tables, index arrays, matrices ----

void allocateDofTables(int32_t componentCount, int32_t nodeCount) {
    if (componentCount > maxNodeDofComponents) componentCount = maxNodeDofComponents;
    // Tables of the same shape are kept with their old entries; a caller that needs zeros must
    // clear them.
    if (componentCount == dofTableComponentCount && nodeCount == dofTableNodeCount && dofTable[0]) return;
    // Runs over the maximum rather than the new count, so that a change from 6 components to 3
    // also releases the last three tables.
    for (int32_t c = 0; c < maxNodeDofComponents; ++c) dofTable[c] = static_cast<int32_t*>(releaseBlock(dofTable[c]));
    for (int32_t c = 0; c < componentCount; ++c)
        dofTable[c] = static_cast<int32_t*>(allocateZeroedBlock(nodeCount, sizeof(int32_t)));
    dofTableComponentCount = componentCount;
    dofTableNodeCount = nodeCount;
}

void freeNodeDofTables() {
    if (silentSolveFlag) return;
    for (int32_t c = 0; c < maxNodeDofComponents; ++c) dofTable[c] = static_cast<int32_t*>(releaseBlock(dofTable[c]));
    dofTableComponentCount = dofTableNodeCount = 0;
}

// Makes the equation map and the column pointers ready, and returns false after a log line when
// memory runs out. Existing arrays are reused with their contents when they fit the equation count
// or when that count is 0.
bool _Allocate_free_dof() {
    if (equationToDofMap && skylineColumnPointers && (equationCount == 0 || equationCount == equationToDofMapSize))
        return true;
    equationToDofMap = static_cast<int32_t*>(releaseBlock(equationToDofMap));
    skylineColumnPointers = static_cast<int32_t*>(releaseBlock(skylineColumnPointers));
    equationToDofMapSize = 0;
    equationToDofMap = static_cast<int32_t*>(tryAllocateZeroedBlock(equationCount, sizeof(int32_t)));
    if (!equationToDofMap) {
        logSolverLine("_Allocate_free_dof:retraced_dof, %lld\n", equationCount);
        return false;
    }
    // Has one entry more than there are equations: 101 for 100.
    skylineColumnPointers = static_cast<int32_t*>(tryAllocateZeroedBlock(equationCount + 1, sizeof(int32_t)));
    if (!skylineColumnPointers) {
        logSolverLine("_Allocate_free_dof:sky_pivot, %lld\n", (long long)equationCount + 1);
        // The map obtained above stays allocated, but its recorded size is still 0, so the next
        // call releases it and starts again.
        return false;
    }
    equationToDofMapSize = equationCount;
    return true;
}

void freeSkylineIndexArrays() {
    if (silentSolveFlag) return;
    equationToDofMap = static_cast<int32_t*>(releaseBlock(equationToDofMap));
    skylineColumnPointers = static_cast<int32_t*>(releaseBlock(skylineColumnPointers));
    equationToDofMapSize = 0;
    // The sparse solver's map is dropped along with the index arrays, so it does not outlast them.
    forgetSparseMatrixMap();
}

// Obtains the global matrix for the given number of entries and returns false after a log line
// when it cannot be had. With an unchanged count the matrix keeps its old entries, so the caller
// must clear it before a new assembly. A count of 0 skips the matrix itself.
bool Allocate_gsm(int64_t count) {
    if (count != 0 && count != matrixCountHeld) {
        matrixEntries = static_cast<double*>(releaseBlock(matrixEntries));
        // Cleared before the attempt, so that after a failure the same count is tried again
        // instead of being taken as held.
        matrixCountHeld = 0;
        matrixEntries = tryAllocateDoubles(count);
        if (!matrixEntries) {
            logSolverLine("Allocate_gsm, numEntry=%lld\n", (long long)count);
            return false;
        }
        for (int64_t k = 0; k < count; ++k) matrixEntries[k] = 0.0;
    }
    // Renewed on each call, even when the main matrix is reused.
    auxiliaryMatrixEntries = static_cast<double*>(releaseBlock(auxiliaryMatrixEntries));
    if (dynamicMaterialNonlinearRun) auxiliaryMatrixEntries = tryAllocateDoubles(count);
    matrixCountHeld = count;
    matrixEntryCount = count;
    recordAvailableMemory(3);
    return true;
}

void freeGlobalMatrix() {
    if (silentSolveFlag) return;
    matrixEntries = static_cast<double*>(releaseBlock(matrixEntries));
    auxiliaryMatrixEntries = static_cast<double*>(releaseBlock(auxiliaryMatrixEntries));
    // Without this reset the next request for the same count would be taken as met, although the
    // matrix is gone.
    matrixCountHeld = 0;
}

// A count of 0 is valid: it releases the matrix and succeeds with a null pointer. A matching count
// returns the old entries uncleared.
bool allocateMassMatrix(int64_t count) {
    if (count == massCountHeld && (massMatrixEntries || count == 0)) return true;
    massMatrixEntries = static_cast<double*>(releaseBlock(massMatrixEntries));
    // Both counts go to 0 before the new attempt, so a failure leaves them in agreement with the
    // null pointer.
    massCountHeld = 0;
    massMatrixEntryCount = 0;
    if (count == 0) return true;
    massMatrixEntries = tryAllocateDoubles(count);
    if (!massMatrixEntries) return false;
    massCountHeld = massMatrixEntryCount = count;
    return true;
}

void freeMassMatrix() {
    if (silentSolveFlag) return;
    massMatrixEntries = static_cast<double*>(releaseBlock(massMatrixEntries));
    massCountHeld = massMatrixEntryCount = 0;
}

// Does not look at silentSolveFlag, so allocateModeVectors can replace the vectors even while a
// kept solution blocks freeModeVectors.
static void releaseModeVectors() {
    freeVectorTable(modeVectors, modeVectorCount);
    modeValues = static_cast<double*>(releaseBlock(modeValues));
}

// A count of 0 or less only releases what is held.
void allocateModeVectors(int32_t count) {
    releaseModeVectors();
    if (count <= 0) return;
    modeVectors = static_cast<double**>(allocateZeroedBlock(count, sizeof(double*)));
    for (int32_t k = 0; k < count; ++k)
        modeVectors[k] = static_cast<double*>(allocateZeroedBlock(equationCount, sizeof(double)));
    modeValues = static_cast<double*>(allocateZeroedBlock(count, sizeof(double)));
    modeVectorCount = count;
}

// Compares only the number of vectors. Their length is the equationCount at allocation, so after a
// change of that count allocateModeVectors has to be called instead.
void reallocateModeVectors(int32_t count) {
    if (count == modeVectorCount && modeVectors) return;
    allocateModeVectors(count);
}

// The argument is ignored; the table is freed by the count remembered at allocation.
void freeModeVectors(int32_t) {
    if (silentSolveFlag) return;
    releaseModeVectors();
}

// One byte for each entry of the given total, renewed and zeroed on each call.
void allocateNodeLastElementFlags(int32_t elementNodeTotal) {
    freeBlock(nodeLastElementFlags);
    nodeLastElementFlags = static_cast<uint8_t*>(allocateZeroedBlock(elementNodeTotal, 1));
}

void freeNodeLastElementFlags() {
    if (silentSolveFlag || !nodeLastElementFlags) return;
    nodeLastElementFlags = static_cast<uint8_t*>(releaseBlock(nodeLastElementFlags));
}

// Each freer applies its own switch, so under silentSolveFlag at most the load and displacement
// vectors go. Reaction, converged, mass and mode storage is not touched here and needs its own
// freers.
void releaseSolverStorage() {
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    freeSkylineIndexArrays();
    freeGlobalMatrix();
    freeNodeLastElementFlags();
}

void releaseKeptSolution() {
    if (!silentSolveFlag) return;
    // Must be cleared before the releases below, because the freers return at once while it is
    // set.
    silentSolveFlag = 0;
    savedSilentSolveFlag = 0;
    releaseSparseSolverFactor();
    releaseSolverStorage();
}

// Forgets the sizes without freeing a block, so the allocators concerned no longer take an earlier
// size as held.
void resetSolverStorageCounts() {
    massCountHeld = 0;
    equationToDofMapSize = 0;
    dofTableComponentCount = dofTableNodeCount = 0;
    matrixCountHeld = 0;
    vectorLengthHeld = 0;
}

// ---- node state blocks ----

namespace {

// Converged copy array of each current slot.
constexpr int nodeConvergedOf[6] = {0, 3, 4, 1, 2, 5};

void* newArray(int32_t count, int32_t size) { return allocateZeroedBlock(count, size); }

// A missing array on either side is skipped, so callers can run through all slots without testing
// which ones a layout has.
void copyBytes(void* current, void* copy, size_t bytes, bool save) {
    if (!current || !copy || bytes == 0) return;
    if (save) memcpy(copy, current, bytes);
    else memcpy(current, copy, bytes);
}

}  // namespace

NodeStateBlock* allocateNodeStateBlock(int16_t dofCount, bool withThirdCopy) {
    auto* block = static_cast<NodeStateBlock*>(allocateZeroedBlock(1, sizeof(NodeStateBlock)));
    block->dofCount = dofCount;
    for (int s = 0; s < 6; ++s) {
        block->slots[s] = static_cast<double*>(newArray(dofCount, sizeof(double)));
        block->converged[s] = static_cast<double*>(newArray(dofCount, sizeof(double)));
    }
    // Without the third copy these pointers stay null from the zeroed block, and copyNodeStepState
    // then does nothing.
    if (withThirdCopy)
        for (int s = 0; s < 2; ++s) block->thirdCopy[s] = static_cast<double*>(newArray(dofCount, sizeof(double)));
    return block;
}

void freeNodeStateBlock(NodeStateBlock* block) {
    if (!block) return;
    for (int s = 0; s < 6; ++s) {
        freeBlock(block->slots[s]);
        freeBlock(block->converged[s]);
    }
    for (int s = 0; s < 2; ++s) freeBlock(block->thirdCopy[s]);
    freeBlock(block);
}

void copyNodeStateBlock(NodeStateBlock* block, bool save) {
    if (!block) return;
    size_t bytes = (size_t)block->dofCount * sizeof(double);
    // The converged arrays stand in a different order: slots 1, 2, 3 and 4 go to copies 3, 4, 1
    // and 2, while 0 and 5 keep their places. Saving and restoring use the same table, so each
    // value returns to its own slot.
    for (int s = 0; s < 6; ++s) copyBytes(block->slots[s], block->converged[nodeConvergedOf[s]], bytes, save);
}

// The step state is just slots 0 and 4, held in third copies 0 and 1.
void copyNodeStepState(NodeStateBlock* block, bool save) {
    if (!block) return;
    size_t bytes = (size_t)block->dofCount * sizeof(double);
    copyBytes(block->slots[0], block->thirdCopy[0], bytes, save);
    copyBytes(block->slots[4], block->thirdCopy[1], bytes, save);
}

// ---- element state blocks ----

namespace {

// Decides the element type and length of a slot's array through slotBytes; slotNone means 0 bytes
// and a null pointer.
enum SlotKind : uint8_t { slotNone, slotComponents, slotPacked, slotDouble, slotInt, slotByte, slotNodeComponents,
                          slotNodeDouble, slotDimensionInt };

// Kind of each slot and whether the layout gives it one.
SlotKind elementSlotKind(const ElementStateLayout& l, int slot) {
    bool pore = l.porePressureCoupling;
    // Such a layout has five slots whatever its other switches say.
    if (l.dynamicOnly) {
        switch (slot) {
        case 0: case 1: case 3: case 14: return slotComponents;
        case 11: return slotPacked;
        default: return slotNone;
        }
    }
    switch (slot) {
    case 0: case 1: case 2: case 3: case 14: return slotComponents;
    case 4: case 5: case 10: return slotDouble;
    case 11: return slotPacked;
    case 15: return l.staged ? slotInt : slotNone;
    case 20: return l.staged ? slotByte : slotNone;
    case 21: case 22: return slotByte;
    case 6: case 7: return pore ? slotDouble : slotNone;
    case 8: return pore ? slotComponents : slotNone;
    // Needs both the coupling and a nodal component count above 0.
    case 9: return pore && l.nodalComponentCount > 0 ? slotNodeComponents : slotNone;
    case 12: return pore || l.consolidation ? slotNodeDouble : slotNone;
    case 13: return l.drainedUndrained ? slotNodeDouble : slotNone;
    case 16: case 17: return pore ? slotDimensionInt : slotNone;
    case 18: return l.pointExtraValue ? slotDouble : slotNone;
    default: return slotNone;
    }
}

// Bytes of an array of the kind.
size_t slotBytes(const ElementStateLayout& l, SlotKind kind) {
    // m is the number of entries in one triangle of a symmetric c by c matrix, diagonal included:
    // 6 components give 21, so 8 points take 8 * 21 * 8 = 1344 bytes.
    size_t n = (size_t)l.pointCount, c = (size_t)l.componentCount, m = c * (c + 1) / 2;
    switch (kind) {
    case slotComponents: return n * c * sizeof(double);
    case slotPacked: return n * m * sizeof(double);
    case slotDouble: return n * sizeof(double);
    case slotInt: return n * sizeof(int32_t);
    case slotByte: return n;
    case slotNodeComponents: return (size_t)l.nodeCount * l.nodalComponentCount * sizeof(double);
    case slotNodeDouble: return (size_t)l.nodeCount * sizeof(double);
    // One integer for each space dimension of the whole element, not for each point.
    case slotDimensionInt: return (size_t)l.spatialDimension * sizeof(int32_t);
    default: return 0;
    }
}

// The byte count is narrowed to 32 bits, so a single slot has to stay below 2 GB.
void* newSlot(size_t bytes) { return bytes ? allocateZeroedBlock((int32_t)bytes, 1) : nullptr; }

void zeroSlot(void* slot, size_t bytes) {
    if (slot && bytes) memset(slot, 0, bytes);
}

// Slots held by the converged and third copies, in their order.
constexpr int convergedSlots[8] = {0, 1, 2, 10, 14, 11, 21, 22};
// The same slots as above without slot 2, so positions shift: slot 10 is converged copy 3 but
// third copy 2. Each list may be used only with its own copy array.
constexpr int thirdCopySlots[7] = {0, 1, 10, 14, 11, 21, 22};

}  // namespace

// The layout is copied into the block, and later resets and copies work out the array sizes from
// it. It must therefore not be changed afterwards, or they would run past the arrays.
ElementStateBlock* allocateElementStateBlock(const ElementStateLayout& layout) {
    auto* block = static_cast<ElementStateBlock*>(allocateZeroedBlock(1, sizeof(ElementStateBlock)));
    block->layout = layout;
    for (int s = 0; s < elementStateSlotCount; ++s)
        block->slots[s] = newSlot(slotBytes(layout, elementSlotKind(layout, s)));
    // A dynamic-only block gets no copies, so saving or restoring it has no effect.
    if (!layout.dynamicOnly) {
        for (int k = 0; k < 8; ++k)
            block->converged[k] = newSlot(slotBytes(layout, elementSlotKind(layout, convergedSlots[k])));
        if (layout.thirdCopy)
            for (int k = 0; k < 7; ++k)
                block->thirdCopy[k] = newSlot(slotBytes(layout, elementSlotKind(layout, thirdCopySlots[k])));
    }
    if (layout.camClay) {
        block->camClay = static_cast<CamClayBlock*>(allocateZeroedBlock(1, sizeof(CamClayBlock)));
        block->camClay->points =
            static_cast<CamClayPointState*>(allocateZeroedBlock(layout.pointCount, sizeof(CamClayPointState)));
    }
    // Needed although the arrays come zeroed, because the Cam-clay marks start at 255.
    resetElementStateBlock(block);
    return block;
}

// Puts the current slots, the converged copies and the Cam-clay points back to their starting
// values. The third copies keep what they hold.
void resetElementStateBlock(ElementStateBlock* block) {
    if (!block) return;
    const ElementStateLayout& l = block->layout;
    for (int s = 0; s < elementStateSlotCount; ++s) zeroSlot(block->slots[s], slotBytes(l, elementSlotKind(l, s)));
    for (int k = 0; k < 8; ++k) zeroSlot(block->converged[k], slotBytes(l, elementSlotKind(l, convergedSlots[k])));
    block->flag = 0;
    if (block->camClay) {
        for (int16_t p = 0; p < l.pointCount; ++p) {
            CamClayPointState& point = block->camClay->points[p];
            memset(point.values, 0, sizeof point.values);
            point.voidRatio = point.porePressure = point.preconsolidation = 0.0;
            // The marks of a point start at 255, whereas the two flags of the block start at 0.
            point.criticalMark = point.nonPositiveMark = 255;
        }
        block->camClay->criticalFlag = block->camClay->nonPositiveFlag = 0;
    }
}

void freeElementStateBlock(ElementStateBlock* block) {
    if (!block) return;
    for (int s = 0; s < elementStateSlotCount; ++s) freeBlock(block->slots[s]);
    for (int k = 0; k < 8; ++k) freeBlock(block->converged[k]);
    for (int k = 0; k < 7; ++k) freeBlock(block->thirdCopy[k]);
    if (block->camClay) {
        // The points go first, since their pointer lives in the block freed next.
        freeBlock(block->camClay->points);
        freeBlock(block->camClay);
    }
    freeBlock(block);
}

// Saves the eight listed slots to the converged copies, or restores them. The Cam-clay points and
// the block's flag are not part of the copy.
void copyElementStateBlock(ElementStateBlock* block, bool save) {
    if (!block) return;
    const ElementStateLayout& l = block->layout;
    for (int k = 0; k < 8; ++k) {
        int s = convergedSlots[k];
        copyBytes(block->slots[s], block->converged[k], slotBytes(l, elementSlotKind(l, s)), save);
    }
}

// The same for the third copies, which exist only when the layout asked for them; otherwise
// nothing is copied.
void copyElementStepState(ElementStateBlock* block, bool save) {
    if (!block) return;
    const ElementStateLayout& l = block->layout;
    for (int k = 0; k < 7; ++k) {
        int s = thirdCopySlots[k];
        copyBytes(block->slots[s], block->thirdCopy[k], slotBytes(l, elementSlotKind(l, s)), save);
    }
}

// ---- dynamic load steps ----

void ensureDynamicLoadStepCapacity(int16_t steps) {
    // The arrays and the capacity stay as they were after the notice, so a caller has to check
    // dynamicLoadStepCapacity before it writes beyond it.
    if (steps > maxDynamicLoadSteps) {
        char text[96];
        snprintf(text, sizeof text, "The number of dynamic load steps cannot exceed %d.", maxDynamicLoadSteps);
        showNotice(text);
        return;
    }
    // Grows in blocks of 500 while fewer than two rows are spare: a capacity of 500 serves 498
    // steps, and 499 steps raise it to 1000.
    int32_t capacity = dynamicLoadStepCapacity;
    while (capacity - 2 < steps) capacity += 500;
    // At the limit one spare row remains instead of two.
    if (capacity > maxDynamicLoadSteps) capacity = maxDynamicLoadSteps + 1;
    dynamicLoadStepCapacity = (int16_t)capacity;
    // The three arrays always take the same capacity, so one index is valid in each of them.
    dynamicLoadStepRows = static_cast<DynamicLoadStepRow*>(
        reallocateBlock(dynamicLoadStepRows, capacity, sizeof(DynamicLoadStepRow)));
    dynamicLoadStepFirstValues = static_cast<double*>(reallocateBlock(dynamicLoadStepFirstValues, capacity, sizeof(double)));
    dynamicLoadStepSecondValues = static_cast<double*>(reallocateBlock(dynamicLoadStepSecondValues, capacity, sizeof(double)));
}

void initialiseDynamicStepStorage() {
    auxiliaryMatrixEntries = nullptr;
    newmarkAlpha = 0.25;
    newmarkDelta = 0.5;
    wilsonTheta = 1.4;
    freeBlock(dynamicLoadStepRows);
    freeBlock(dynamicLoadStepFirstValues);
    freeBlock(dynamicLoadStepSecondValues);
    // The same 500 as the three allocations below, enough for 498 steps before
    // ensureDynamicLoadStepCapacity enlarges them.
    dynamicLoadStepCapacity = 500;
    dynamicLoadStepRows = static_cast<DynamicLoadStepRow*>(allocateZeroedBlock(500, sizeof(DynamicLoadStepRow)));
    dynamicLoadStepFirstValues = static_cast<double*>(allocateZeroedBlock(500, sizeof(double)));
    dynamicLoadStepSecondValues = static_cast<double*>(allocateZeroedBlock(500, sizeof(double)));
}

// ---- start-up ----

void initSolutionStorage() {
    resetSolverStorageCounts();
    initialiseDynamicStepStorage();
}

// Sets the pointers to null without freeing, so it belongs at start-up, before the first
// allocation; later it would lose the blocks still held.
void initSolverArrays() {
    loadVector = displacementVector = reactionVector = nullptr;
    convergedSolutionVector = convergedReactionVector = nullptr;
    loadCaseVectors = loadCaseReactionVectors = nullptr;
    equationToDofMap = skylineColumnPointers = nullptr;
    matrixEntries = massMatrixEntries = nullptr;
    modeVectors = nullptr;
    modeValues = nullptr;
    nodeLastElementFlags = nullptr;
    for (auto& table : dofTable) table = nullptr;
}

void initSparseSolver() { resetSparseSolverState(); }
