// Storage of a solve: allocation by remembered size, the freers that a kept solution
// disarms, the node and element state blocks with their copies, and the dynamic
// load-step table. Index arrays and matrices fail softly with a log line; every
// other block ends the program through the terminating allocation.
#include "analysis/solvers/solution_storage.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/sparse_solver.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cstring>
#include <initializer_list>

// Owns the memory of a solve: system vectors, DOF and index tables, matrices, mode vectors,
// per-node and per-element state blocks and the dynamic load-step arrays. Nearly all of it hangs
// off the one global solveState, whose "held" counts record the size each block was allocated
// with, so a repeated request of the same size can keep the block. Several freers return early
// while silentSolveFlag or autoSolveSwitch is set, which lets a finished solution outlive the
// normal clean-up; releaseKeptSolution clears the first flag and then frees, while resetSolveState
// ignores both. State blocks are separate objects handed to the caller, with save and restore
// copies driven by shared slot tables.
SolveState solveState;

// These three arrays are parallel, one entry per step, and dynamicLoadStepCapacity is the length
// of each of them. They are grown together so that one index is valid in all three.
DynamicLoadStepRow* dynamicLoadStepRows = nullptr;
double* dynamicLoadStepFirstValues = nullptr;
double* dynamicLoadStepSecondValues = nullptr;
int16_t dynamicLoadStepCapacity = 0;
// Newmark's 0.25 and 0.5 give the constant average acceleration method, unconditionally stable for
// linear problems; Wilson's theta needs about 1.37 or more for the same property.
// initialiseDynamicStepStorage repeats these values and must be changed with them.
double newmarkAlpha = 0.25, newmarkDelta = 0.5, wilsonTheta = 1.4;

namespace {

// The length is taken from systemVectorLength at the moment of the call, so that field has to be
// set before any allocator that uses this helper runs.
double* newVector() { return static_cast<double*>(allocateZeroedBlock(solveState.systemVectorLength, sizeof(double))); }

// Both arguments are references: the count must be the one the table was built with, not the
// currently wanted one, and afterwards the pair reads null and 0. Calling it twice is therefore
// harmless, since the second call finds no table.
void freeVectorTable(double**& table, int32_t& count) {
    if (table) {
        for (int32_t k = 0; k < count; ++k) freeBlock(table[k]);
        freeBlock(table);
    }
    table = nullptr;
    count = 0;
}

// The caller has to store the count next to the table, because freeVectorTable has no other way to
// know how many vectors to free.
double** newVectorTable(int32_t count) {
    auto** table = static_cast<double**>(allocateZeroedBlock(count, sizeof(double*)));
    for (int32_t k = 0; k < count; ++k) table[k] = newVector();
    return table;
}

// A 64-bit count of doubles as a block; null when it cannot be had (too large included).
double* tryAllocateDoubles(int64_t count) {
    // The block allocator takes a 32-bit count, so the check must come before the cast:
    // 3,000,000,000 entries would otherwise turn into a wrong, possibly negative, number. Zero
    // also gives null, so callers that accept an empty matrix handle it themselves.
    if (count <= 0 || count > INT32_MAX) return nullptr;
    return static_cast<double*>(tryAllocateZeroedBlock((int32_t)count, sizeof(double)));
}

}  // namespace

// ---- system vectors ----

void allocateLoadAndSolutionVectors() {
    // A system length of zero does not count as a change, so existing vectors survive a call made
    // before the equations are sized. Likewise a load-case count of zero does not by itself drop
    // the case vectors.
    bool lengthChanged = solveState.systemVectorLength != 0 && solveState.systemVectorLength != solveState.vectorLengthHeld;
    bool casesChanged = solveState.multiLoadCaseCount > 0 && solveState.multiLoadCaseCount != solveState.loadCaseVectorsHeld;
    // When nothing changed the vectors keep their old contents; only a reallocation delivers
    // zeros.
    if (!lengthChanged && !casesChanged) return;
    freeBlock(solveState.loadVector);
    freeBlock(solveState.displacementVector);
    // Frees with the held count, as multiLoadCaseCount may already have moved on: going from 3
    // cases to 5, three vectors are freed here and five are made below.
    freeVectorTable(solveState.loadCaseVectors, solveState.loadCaseVectorsHeld);
    solveState.loadVector = newVector();
    solveState.displacementVector = newVector();
    if (solveState.multiLoadCaseCount > 0) {
        solveState.loadCaseVectors = newVectorTable(solveState.multiLoadCaseCount);
        solveState.loadCaseVectorsHeld = solveState.multiLoadCaseCount;
    }
    // Recorded last, after the vectors of that length exist; the next call compares against it.
    solveState.vectorLengthHeld = solveState.systemVectorLength;
}

// Setting the held length to 0 makes the next allocation with a non-zero system length build new
// vectors even if the length is the same as before.
void freeLoadAndSolutionVectors() {
    if (solveState.autoSolveSwitch) return;
    solveState.loadVector = static_cast<double*>(releaseBlock(solveState.loadVector));
    solveState.displacementVector = static_cast<double*>(releaseBlock(solveState.displacementVector));
    freeVectorTable(solveState.loadCaseVectors, solveState.loadCaseVectorsHeld);
    solveState.vectorLengthHeld = 0;
}

// Unlike the load vectors, these are rebuilt on each call while reaction output is on, so
// reactions start from zero without a separate clearing step.
void allocateReactionVectors() {
    if (!solveState.reactionOutput) return;
    freeBlock(solveState.reactionVector);
    freeVectorTable(solveState.loadCaseReactionVectors, solveState.reactionCaseVectorsHeld);
    solveState.reactionVector = newVector();
    if (solveState.multiLoadCaseCount > 0) {
        solveState.loadCaseReactionVectors = newVectorTable(solveState.multiLoadCaseCount);
        solveState.reactionCaseVectorsHeld = solveState.multiLoadCaseCount;
    }
}

void freeReactionVectors() {
    if (!solveState.reactionOutput || solveState.autoSolveSwitch) return;
    solveState.reactionVector = static_cast<double*>(releaseBlock(solveState.reactionVector));
    freeVectorTable(solveState.loadCaseReactionVectors, solveState.reactionCaseVectorsHeld);
}

// The reaction copy exists only when reactions are output as well, which is why
// copyConvergedVectors tests each pair of pointers by itself.
void allocateConvergedVectors() {
    if (!solveState.convergedStatesKept) return;
    freeBlock(solveState.convergedSolutionVector);
    solveState.convergedSolutionVector = newVector();
    if (solveState.reactionOutput) {
        freeBlock(solveState.convergedReactionVector);
        solveState.convergedReactionVector = newVector();
    }
}

// Tests no keep flag, so the converged copies go even when the solution itself is being held.
void freeConvergedVectors() {
    solveState.convergedSolutionVector = static_cast<double*>(releaseBlock(solveState.convergedSolutionVector));
    solveState.convergedReactionVector = static_cast<double*>(releaseBlock(solveState.convergedReactionVector));
}

// With save true the working vectors go into the converged copies, with false they come back. The
// solution is taken from loadVector because back substitution solves in place there. The byte
// count comes from the current systemVectorLength, so that must not have grown since either side
// was allocated.
void copyConvergedVectors(bool save) {
    size_t bytes = (size_t)solveState.systemVectorLength * sizeof(double);
    if (solveState.loadVector && solveState.convergedSolutionVector) {
        if (save) memcpy(solveState.convergedSolutionVector, solveState.loadVector, bytes);
        else memcpy(solveState.loadVector, solveState.convergedSolutionVector, bytes);
    }
    if (solveState.reactionOutput && solveState.reactionVector && solveState.convergedReactionVector) {
        if (save) memcpy(solveState.convergedReactionVector, solveState.reactionVector, bytes);
        else memcpy(solveState.reactionVector, solveState.convergedReactionVector, bytes);
    }
}

// ---- DOF tables, index arrays, matrices ----

void allocateDofTables(int32_t componentCount, int32_t nodeCount) {
    // Clamped before the comparison below, so that an oversized request repeated with the same
    // node count matches the clamped number stored earlier and does not reallocate.
    if (componentCount > maxNodeDofComponents) componentCount = maxNodeDofComponents;
    if (componentCount == solveState.dofTableComponentCount && nodeCount == solveState.dofTableNodeCount && solveState.dofTable[0]) return;
    // Goes over the full range rather than the new component count: shrinking from 6 components to
    // 3 must also release tables 3 to 5.
    for (int32_t c = 0; c < maxNodeDofComponents; ++c) solveState.dofTable[c] = static_cast<int32_t*>(releaseBlock(solveState.dofTable[c]));
    for (int32_t c = 0; c < componentCount; ++c)
        solveState.dofTable[c] = static_cast<int32_t*>(allocateZeroedBlock(nodeCount, sizeof(int32_t)));
    solveState.dofTableComponentCount = componentCount;
    solveState.dofTableNodeCount = nodeCount;
}

void freeNodeDofTables() {
    if (solveState.silentSolveFlag) return;
    for (int32_t c = 0; c < maxNodeDofComponents; ++c) solveState.dofTable[c] = static_cast<int32_t*>(releaseBlock(solveState.dofTable[c]));
    solveState.dofTableComponentCount = solveState.dofTableNodeCount = 0;
}

// Builds the equation-to-DOF map and the column pointers as a pair. Existing arrays are reused
// when their size matches or when equationCount is 0. On failure it logs and returns false with
// equationToDofMapSize at 0, so the caller must not go on to compute a profile.
bool _Allocate_free_dof() {
    if (solveState.equationToDofMap && solveState.skylineColumnPointers && (solveState.equationCount == 0 || solveState.equationCount == solveState.equationToDofMapSize))
        return true;
    solveState.equationToDofMap = static_cast<int32_t*>(releaseBlock(solveState.equationToDofMap));
    solveState.skylineColumnPointers = static_cast<int32_t*>(releaseBlock(solveState.skylineColumnPointers));
    solveState.equationToDofMapSize = 0;
    solveState.equationToDofMap = static_cast<int32_t*>(tryAllocateZeroedBlock(solveState.equationCount, sizeof(int32_t)));
    if (!solveState.equationToDofMap) {
        reportLog("_Allocate_free_dof:retraced_dof, %lld\n", (long long)solveState.equationCount);
        return false;
    }
    // One more pointer than equations: 100 equations get a map of 100 entries and 101 pointers.
    solveState.skylineColumnPointers = static_cast<int32_t*>(tryAllocateZeroedBlock(solveState.equationCount + 1, sizeof(int32_t)));
    if (!solveState.skylineColumnPointers) {
        reportLog("_Allocate_free_dof:sky_pivot, %lld\n", (long long)solveState.equationCount + 1);
        return false;
    }
    // Set only once both arrays exist, so the recorded size never describes a half-built pair.
    solveState.equationToDofMapSize = solveState.equationCount;
    return true;
}

// The sparse matrix map is dropped together with these arrays because it relies on the same
// pointers for its rows.
void freeSkylineIndexArrays() {
    if (solveState.silentSolveFlag) return;
    solveState.equationToDofMap = static_cast<int32_t*>(releaseBlock(solveState.equationToDofMap));
    solveState.skylineColumnPointers = static_cast<int32_t*>(releaseBlock(solveState.skylineColumnPointers));
    solveState.equationToDofMapSize = 0;
    forgetSparseMatrixMap();
}

// Provides room for count matrix entries. A request equal to the held count keeps the block and
// its old values, so zeros are guaranteed only after a real reallocation. A failed allocation
// leaves matrixEntries null and matrixCountHeld 0, so a retry with the same count tries again.
bool Allocate_gsm(int64_t count) {
    if (count != 0 && count != solveState.matrixCountHeld) {
        // The old matrix is released before the new one is requested, so the two largest blocks
        // never have to fit in memory at once.
        solveState.matrixEntries = static_cast<double*>(releaseBlock(solveState.matrixEntries));
        solveState.matrixCountHeld = 0;
        solveState.matrixEntries = tryAllocateDoubles(count);
        if (!solveState.matrixEntries) {
            reportLog("Allocate_gsm, numEntry=%lld\n", (long long)count);
            return false;
        }
        for (int64_t k = 0; k < count; ++k) solveState.matrixEntries[k] = 0.0;
    }
    // The auxiliary matrix is renewed on each successful pass, whether or not the main one was
    // kept, and is left absent outside a dynamic material nonlinear run.
    solveState.auxiliaryMatrixEntries = static_cast<double*>(releaseBlock(solveState.auxiliaryMatrixEntries));
    if (solveState.dynamicMaterialNonlinearRun) solveState.auxiliaryMatrixEntries = tryAllocateDoubles(count);
    solveState.matrixCountHeld = count;
    solveState.matrixEntryCount = count;
    recordAvailableMemory(3);
    return true;
}

void freeGlobalMatrix() {
    if (solveState.silentSolveFlag) return;
    solveState.matrixEntries = static_cast<double*>(releaseBlock(solveState.matrixEntries));
    solveState.auxiliaryMatrixEntries = static_cast<double*>(releaseBlock(solveState.auxiliaryMatrixEntries));
    solveState.matrixCountHeld = 0;
}

// A count of 0 is a valid request that leaves no matrix and returns true. Matching counts keep the
// existing entries uncleared. If the allocation fails, both counts stay 0 and the pointer null, so
// no stale size remains.
bool allocateMassMatrix(int64_t count) {
    if (count == solveState.massCountHeld && (solveState.massMatrixEntries || count == 0)) return true;
    solveState.massMatrixEntries = static_cast<double*>(releaseBlock(solveState.massMatrixEntries));
    solveState.massCountHeld = 0;
    solveState.massMatrixEntryCount = 0;
    if (count == 0) return true;
    solveState.massMatrixEntries = tryAllocateDoubles(count);
    if (!solveState.massMatrixEntries) return false;
    solveState.massCountHeld = solveState.massMatrixEntryCount = count;
    return true;
}

void freeMassMatrix() {
    if (solveState.silentSolveFlag) return;
    solveState.massMatrixEntries = static_cast<double*>(releaseBlock(solveState.massMatrixEntries));
    solveState.massCountHeld = solveState.massMatrixEntryCount = 0;
}

// The values are released with the vectors since they belong together by index; this helper
// ignores silentSolveFlag, leaving that test to freeModeVectors.
static void releaseModeVectors() {
    freeVectorTable(solveState.modeVectors, solveState.modeVectorCount);
    solveState.modeValues = static_cast<double*>(releaseBlock(solveState.modeValues));
}

void allocateModeVectors(int32_t count) {
    releaseModeVectors();
    if (count <= 0) return;
    solveState.modeVectors = static_cast<double**>(allocateZeroedBlock(count, sizeof(double*)));
    // Mode vectors have equationCount entries, one per equation, not the systemVectorLength used
    // for load and solution vectors.
    for (int32_t k = 0; k < count; ++k)
        solveState.modeVectors[k] = static_cast<double*>(allocateZeroedBlock(solveState.equationCount, sizeof(double)));
    solveState.modeValues = static_cast<double*>(allocateZeroedBlock(count, sizeof(double)));
    // Set at the end because releaseModeVectors has put it to 0; freeVectorTable needs it later to
    // release each vector.
    solveState.modeVectorCount = count;
}

// With an unchanged count the table stays, contents included; use allocateModeVectors where zeroed
// vectors are required.
void reallocateModeVectors(int32_t count) {
    if (count == solveState.modeVectorCount && solveState.modeVectors) return;
    allocateModeVectors(count);
}

void freeModeVectors(int32_t) {
    if (solveState.silentSolveFlag) return;
    releaseModeVectors();
}

// Starts from zeroed flags on each call, one byte per element-node entry.
void allocateNodeLastElementFlags(int32_t elementNodeTotal) {
    freeBlock(solveState.nodeLastElementFlags);
    solveState.nodeLastElementFlags = static_cast<uint8_t*>(allocateZeroedBlock(elementNodeTotal, 1));
}

void freeNodeLastElementFlags() {
    if (solveState.silentSolveFlag || !solveState.nodeLastElementFlags) return;
    solveState.nodeLastElementFlags = static_cast<uint8_t*>(releaseBlock(solveState.nodeLastElementFlags));
}

// Each freer applies its own keep flag, so this may release everything listed, part of it or
// nothing. Reactions, converged copies, the mass matrix and mode vectors are not included and need
// their own calls.
void releaseSolverStorage() {
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
    freeSkylineIndexArrays();
    freeGlobalMatrix();
    freeNodeLastElementFlags();
}

void releaseKeptSolution() {
    if (!solveState.silentSolveFlag) return;
    // The flag has to be cleared first: the freers called through releaseSolverStorage return at
    // once while it is set, and the kept arrays would stay allocated.
    solveState.silentSolveFlag = 0;
    solveState.savedSilentSolveFlag = 0;
    releaseSparseSolverFactor();
    releaseSolverStorage();
}

// Drops everything regardless of the keep flags and returns the state to its defaults.
void resetSolveState() {
    SolveState& s = solveState;
    // The kit's kept factor goes before the index arrays it was made from, the sparse
    // map's column indices with the row pointers.
    releaseSparseSolverFactor();
    // The tables are freed while their held counts are still valid; after the assignment further
    // down, the counts would be gone and the vectors unreachable.
    freeVectorTable(s.loadCaseVectors, s.loadCaseVectorsHeld);
    freeVectorTable(s.loadCaseReactionVectors, s.reactionCaseVectorsHeld);
    releaseModeVectors();
    for (double* block : {s.loadVector, s.displacementVector, s.reactionVector, s.convergedSolutionVector,
                          s.convergedReactionVector, s.matrixEntries, s.auxiliaryMatrixEntries, s.massMatrixEntries})
        freeBlock(block);
    for (int32_t* table : s.dofTable) freeBlock(table);
    freeBlock(s.nodeFirstDofPositions);
    freeBlock(s.equationToDofMap);
    freeBlock(s.skylineColumnPointers);
    freeBlock(s.nodeLastElementFlags);
    // The loops above freed copies of the pointers, so the members still hold old addresses until
    // this assignment replaces them.
    s = SolveState{};
    forgetSparseMatrixMap();
}

// ---- node state blocks ----

namespace {

// Converged copy array of each current slot.
constexpr int nodeConvergedOf[6] = {0, 3, 4, 1, 2, 5};

void* newArray(int32_t count, int32_t size) { return allocateZeroedBlock(count, size); }

// A missing side makes the copy a no-op, which lets callers run over all slots even where a layout
// or option gave no array.
void copyBytes(void* current, void* copy, size_t bytes, bool save) {
    if (!current || !copy || bytes == 0) return;
    if (save) memcpy(copy, current, bytes);
    else memcpy(current, copy, bytes);
}

}  // namespace

// Six current arrays and six converged ones of dofCount values each; the third copy adds two more,
// for slots 0 and 4 only, as copyNodeStepState uses them.
NodeStateBlock* allocateNodeStateBlock(int16_t dofCount, bool withThirdCopy) {
    auto* block = static_cast<NodeStateBlock*>(allocateZeroedBlock(1, sizeof(NodeStateBlock)));
    block->dofCount = dofCount;
    for (int s = 0; s < 6; ++s) {
        block->slots[s] = static_cast<double*>(newArray(dofCount, sizeof(double)));
        block->converged[s] = static_cast<double*>(newArray(dofCount, sizeof(double)));
    }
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

// The converged arrays are in a different order from the slots: slot 1 is stored in converged 3
// and slot 3 in converged 1, slots 2 and 4 swap likewise, and 0 and 5 stay in place. Save and
// restore use the same table, so a round trip returns each slot to itself.
void copyNodeStateBlock(NodeStateBlock* block, bool save) {
    if (!block) return;
    size_t bytes = (size_t)block->dofCount * sizeof(double);
    for (int s = 0; s < 6; ++s) copyBytes(block->slots[s], block->converged[nodeConvergedOf[s]], bytes, save);
}

// Without a third copy the two target pointers are null from the zeroed block, and the call does
// nothing.
void copyNodeStepState(NodeStateBlock* block, bool save) {
    if (!block) return;
    size_t bytes = (size_t)block->dofCount * sizeof(double);
    copyBytes(block->slots[0], block->thirdCopy[0], bytes, save);
    copyBytes(block->slots[4], block->thirdCopy[1], bytes, save);
}

// ---- element state blocks ----

namespace {

enum SlotKind : uint8_t { slotNone, slotComponents, slotPacked, slotDouble, slotInt, slotByte, slotNodeComponents,
                          slotNodeDouble, slotDimensionInt };

// Kind of each slot and whether the layout gives it one.
SlotKind elementSlotKind(const ElementStateLayout& l, int slot) {
    bool pore = l.porePressureCoupling;
    // A dynamic-only layout has just five arrays, so options such as pore pressure or staging have
    // no effect on it.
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
    // Needs both the coupling and nodal components, as its size is nodes times nodal components.
    case 9: return pore && l.nodalComponentCount > 0 ? slotNodeComponents : slotNone;
    // Consolidation alone is enough here, although the other pore slots need the full coupling.
    case 12: return pore || l.consolidation ? slotNodeDouble : slotNone;
    case 13: return l.drainedUndrained ? slotNodeDouble : slotNone;
    case 16: case 17: return pore ? slotDimensionInt : slotNone;
    case 18: return l.pointExtraValue ? slotDouble : slotNone;
    default: return slotNone;
    }
}

// Bytes of an array of the kind.
size_t slotBytes(const ElementStateLayout& l, SlotKind kind) {
    // m counts one triangle of a symmetric c by c matrix with its diagonal. With 6 components m is
    // 21, so 4 points need 4 * 21 * 8 = 672 bytes for a packed slot.
    size_t n = (size_t)l.pointCount, c = (size_t)l.componentCount, m = c * (c + 1) / 2;
    switch (kind) {
    case slotComponents: return n * c * sizeof(double);
    case slotPacked: return n * m * sizeof(double);
    case slotDouble: return n * sizeof(double);
    case slotInt: return n * sizeof(int32_t);
    case slotByte: return n;
    case slotNodeComponents: return (size_t)l.nodeCount * l.nodalComponentCount * sizeof(double);
    case slotNodeDouble: return (size_t)l.nodeCount * sizeof(double);
    case slotDimensionInt: return (size_t)l.spatialDimension * sizeof(int32_t);
    default: return 0;
    }
}

// Null for zero bytes marks a slot the layout does not use; zeroing and copying skip such slots.
void* newSlot(size_t bytes) { return bytes ? allocateZeroedBlock((int32_t)bytes, 1) : nullptr; }

void zeroSlot(void* slot, size_t bytes) {
    if (slot && bytes) memset(slot, 0, bytes);
}

// Slots held by the converged and third copies, in their order.
constexpr int convergedSlots[8] = {0, 1, 2, 10, 14, 11, 21, 22};
// Position k here is the index into thirdCopy. Slot 2 is left out, so the indices differ from the
// converged ones: slot 10 is third copy 2 but converged copy 3. Allocation and copying both read
// these lists, so a change to one needs the array lengths and loop bounds changed too.
constexpr int thirdCopySlots[7] = {0, 1, 10, 14, 11, 21, 22};

}  // namespace

ElementStateBlock* allocateElementStateBlock(const ElementStateLayout& layout) {
    auto* block = static_cast<ElementStateBlock*>(allocateZeroedBlock(1, sizeof(ElementStateBlock)));
    // The layout is kept in the block because reset and copy recompute each array's size from it;
    // altering it afterwards would make those sizes disagree with the allocated memory.
    block->layout = layout;
    for (int s = 0; s < elementStateSlotCount; ++s)
        block->slots[s] = newSlot(slotBytes(layout, elementSlotKind(layout, s)));
    // Dynamic-only blocks get no converged or third copies, so saving or restoring them leaves the
    // slots untouched.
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
    // The arrays are zeroed already, but the Cam-clay marks must start at 255, which only the
    // reset sets.
    resetElementStateBlock(block);
    return block;
}

// Clears the current slots and converged copies in place without reallocating. The third copies
// keep their contents.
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
    // The points go before the block that holds their pointer.
    if (block->camClay) {
        freeBlock(block->camClay->points);
        freeBlock(block->camClay);
    }
    freeBlock(block);
}

// The size comes from the slot s, the target from the position k; mixing the two would copy the
// wrong length, as for slot 14, which is kept at position 4.
void copyElementStateBlock(ElementStateBlock* block, bool save) {
    if (!block) return;
    const ElementStateLayout& l = block->layout;
    for (int k = 0; k < 8; ++k) {
        int s = convergedSlots[k];
        copyBytes(block->slots[s], block->converged[k], slotBytes(l, elementSlotKind(l, s)), save);
    }
}

// Works on the third copies, leaving the converged ones alone, so a step can be put back
// independently of the last converged state.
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
    if (steps > maxDynamicLoadSteps) {
        reportNoticeFormat("The number of dynamic load steps cannot exceed %d.", maxDynamicLoadSteps);
        return;
    }
    // Kept in 32 bits while growing by 500, as the stored capacity is only 16 bits wide. Two
    // entries are kept spare: a capacity of 500 serves up to 498 steps, and 499 raises it to 1000.
    int32_t capacity = dynamicLoadStepCapacity;
    while (capacity - 2 < steps) capacity += 500;
    // Growth in strides of 500 can overshoot the limit, so it is cut back to the maximum plus one
    // entry.
    if (capacity > maxDynamicLoadSteps) capacity = maxDynamicLoadSteps + 1;
    dynamicLoadStepCapacity = (int16_t)capacity;
    dynamicLoadStepRows = static_cast<DynamicLoadStepRow*>(
        reallocateBlock(dynamicLoadStepRows, capacity, sizeof(DynamicLoadStepRow)));
    dynamicLoadStepFirstValues = static_cast<double*>(reallocateBlock(dynamicLoadStepFirstValues, capacity, sizeof(double)));
    dynamicLoadStepSecondValues = static_cast<double*>(reallocateBlock(dynamicLoadStepSecondValues, capacity, sizeof(double)));
}

// Throws away any steps already entered and restores the default integration constants, leaving
// 500 zeroed entries in each array.
void initialiseDynamicStepStorage() {
    newmarkAlpha = 0.25;
    newmarkDelta = 0.5;
    wilsonTheta = 1.4;
    freeBlock(dynamicLoadStepRows);
    freeBlock(dynamicLoadStepFirstValues);
    freeBlock(dynamicLoadStepSecondValues);
    dynamicLoadStepCapacity = 500;
    dynamicLoadStepRows = static_cast<DynamicLoadStepRow*>(allocateZeroedBlock(500, sizeof(DynamicLoadStepRow)));
    dynamicLoadStepFirstValues = static_cast<double*>(allocateZeroedBlock(500, sizeof(double)));
    dynamicLoadStepSecondValues = static_cast<double*>(allocateZeroedBlock(500, sizeof(double)));
}

// ---- start-up ----

void initSolutionStorage() { initialiseDynamicStepStorage(); }

void initSolverArrays() { resetSolveState(); }

void initSparseSolver() { resetSparseSolverState(); }
