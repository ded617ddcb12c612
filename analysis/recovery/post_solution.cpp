// Post-solution step, result blocks of the nodes and the result-step catalogues.
// The results of a step are a directory (100 offsets) at resultWritePosition followed
// by the blocks; the directory is written first as a placeholder and again at the end.
// A block whose disk-space check the user stopped aborts the step with status 6.
#include "analysis/recovery/post_solution.h"

#include "analysis/drivers/burnt_boundary.h"
#include "analysis/drivers/burnt_front_motion.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/recovery/consolidation_settlement.h"
#include "analysis/recovery/gradient_recovery.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/drivers/mode_superposition.h"
#include "analysis/recovery/nodal_reactions.h"
#include "analysis/recovery/slip_bar_forces.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/recovery/stress_recovery.h"
#include "analysis/drivers/time_integration.h"
#include "analysis/solvers/worker_tasks.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/buffered_file_stream.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// Offset at which the current step's directory begins. Both step writers seek here, write a zeroed
// directory, append their blocks behind it and then come back to write the filled directory over
// the zeros, so the value must not change while a step is being written.
int64_t resultWritePosition = 0;
// Stream position just behind the step's last block. It goes into the last slot of the directory
// and is also the length to which the result file is cut.
int64_t resultStepEndPosition = 0;
int64_t resultEndPosition = 0;
// Nonzero stores reactions, velocities, accelerations and fluid pressures as doubles, zero as
// floats. Displacements, field values and mode records are written as doubles whatever it says.
uint8_t resultPrecisionOption = 1;
int16_t resultGroupCode = 0;
char stopTimeText[32] = "";
// When set, the displacement block is taken from this array instead of the load vector. It must
// hold systemVectorLength values, and the load vector must still exist, because the writer returns
// early without one.
const double* displacementOutputOverride = nullptr;
uint8_t resultBlockFilledOnThreads = 0;

namespace {

// One slot only: a second backup overwrites the first, so each restore brings back the latest
// copy.
ResultStepList catalogueBackup = {};
// Non-null only between openResultFileOfStep and closeResultFileOfStep; writesResults relies on
// that to tell whether a step is being written.
FILE* openResultFile = nullptr;
// Stays set for the rest of a step once a write has failed. From then on writesResults is false
// and writeBlock returns false at once. Both step writers clear it as they begin.
bool writesAborted = false;

// The mode "r+b" updates an existing file without emptying it, which keeps everything stored ahead
// of resultWritePosition. It does not create a file, so a missing one gives false, as does an
// empty path.
bool openResultFileOfStep() {
    const char* path = getRunResultPath();
    if (!path[0]) return false;
    openResultFile = fopen(path, "r+b");
    return openResultFile != nullptr;
}

void closeResultFileOfStep() {
    if (openResultFile) fclose(openResultFile);
    openResultFile = nullptr;
}

bool writesResults() { return openResultFile && resultOutputEnabled && !solveState.silentSolveFlag && !writesAborted; }

// After the solve the load vector holds the solution, so displacements and field values are both
// read from it. Every value counts towards the block's range.
double solutionValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return solveState.loadVector ? solveState.loadVector[index] : 0.0;
}

// The context is itself the array of doubles. The component is ignored and the index starts again
// at 0 for each component, so this source suits blocks of one component only.
double vectorValue(int32_t, int32_t index, bool* widens, void* vector) {
    *widens = true;
    return static_cast<const double*>(vector)[index];
}

double reactionValue(int32_t, int32_t index, bool* widens, void*) {
    *widens = true;
    return solveState.reactionVector ? solveState.reactionVector[index] : 0.0;
}

// The solved path: blocks of the nodes, then the recovery, then the directory again.
bool writeSolvedStep() {
    writesAborted = false;
    // In a silent solve, or when the file does not open, no block is written, but the recovery and
    // the timing marks further down still run.
    bool writing = !solveState.silentSolveFlag && openResultFileOfStep();
    if (writing) {
        seekFileFromStart(openResultFile, resultWritePosition);
        // A zero entry stands for a block that was not written; each successful writeBlock later
        // fills in the entry of its own group.
        std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
        if (resultOutputEnabled && !writeResultDirectoryAt(openResultFile, resultWritePosition)) writesAborted = true;
        // The elements that stood when this step was solved, for showing it on its own mesh.
        if (!writesAborted && isEliminatingHeatRun() && !writeElementSurvivalBlock(openResultFile)) writesAborted = true;
        // Where the nodes stood when this step was solved.
        if (!writesAborted && storesNodeCoordinates() && !writeNodeCoordinateBlock(openResultFile)) writesAborted = true;
        // The whole mesh, where each burning step makes it again.
        if (!writesAborted && isRegeneratingHeatRun() && !writeRegeneratedMeshOfStep(openResultFile)) writesAborted = true;
    }
    // Each line tests writesAborted first, so the first failure skips the blocks behind it. A
    // writer with nothing to store returns true, which is why false here can be taken as a failed
    // write.
    if (writesResults()) {
        if (!writeReactionResults()) writesAborted = true;
        if (!writesAborted && (isStructuralAnalysis() || isFluidAnalysis()) && !writeDisplacementResults()) writesAborted = true;
        // The fluid pressure, one value per element node, under the group the fluid kinds give it.
        if (!writesAborted && isFluidAnalysis() && solveState.fluidElementNodePressures &&
            !writeResultGroupBlock(resultPrincipalStresses, 1, (int32_t)solveState.fluidElementNodePressureCount, 1,
                                   resultAtElementNodes, resultPrecisionOption != 0, false, vectorValue,
                                   const_cast<double*>(solveState.fluidElementNodePressures)))
            writesAborted = true;
        if (!writesAborted && isDynamicStructural() && !writeVelocityAndAccelerationResults()) writesAborted = true;
        if (!writesAborted && (isHeatKind() || isSeepageKind()) && !writeFieldValueResults()) writesAborted = true;
        if (!writesAborted && isSeepageKind() && analysisSettings.consolidationSettlement) {
            // Computed directly ahead of its block, so nothing is worked out when the run writes
            // no results.
            computeConsolidationSettlement();
            if (!writeSettlementResults()) writesAborted = true;
        }
        if (!writesAborted && lineElementCount > 0 && !writeLineElementResults()) writesAborted = true;
        if (!writesAborted && lineElementCount > 0 && !writeHingeStepResults()) writesAborted = true;
        if (!writesAborted && !writeClampStatusResults()) writesAborted = true;
        if (!writesAborted && !writeAxisymmetricShellResults()) writesAborted = true;
        if (!writesAborted && (isMaterialNonlinearStatic() || isGeometricNonlinear()) && !writeElementScalarResults())
            writesAborted = true;
    }
    if (isStructuralAnalysis()) reportProgressText("Stress recovery.", currentStepIndex, currentIterationIndex);
    // This also runs with no result file open, since only an aborted write skips it;
    // openResultFile is then null and so is the handle swapped in below.
    if (!writesAborted) {
        openSolverScratchFiles();
        // During the recovery modelFileHandle stands for the result file, so that code working
        // through that handle reaches the current step. It is put back before the result file is
        // closed; otherwise it would be left pointing at a closed stream.
        FILE* keptHandle = modelFileHandle;
        modelFileHandle = openResultFile;
        recoveryRoutines.recoverStressesAndSmooth = recoverAndSmoothStresses;
        recoveryRoutines.recoverFieldGradients = recoverAndSmoothGradients;
        // The list has at least one entry, -1, so that the call below gets a valid pointer even
        // when the count passed with it is 0.
        std::vector<int16_t> types(attributeSetTables.propertySetCount > 0 ? attributeSetTables.propertySetCount : 1,
                                   -1);
        for (int16_t p = 0; p < attributeSetTables.propertySetCount; ++p)
            types[p] = attributeSetTables.propertySetTable[p]->elementType;
        recoverResultsAfterSolution(analysisSettings.activeAnalysisKind, types.data(),
                                    attributeSetTables.propertySetCount);
        // The embedded bars' and the anchors' forces follow the nodal and element blocks.
        if (isStructuralAnalysis() && (!storeEmbeddedBarResults() || !storeAnchorForces())) writesAborted = true;
        modelFileHandle = keptHandle;
        closeSolverScratchFiles();
        // A disk stop inside the stress recovery arrives through this flag. It has to be taken
        // over before the directory is finished, so that the step is then stored with an empty
        // directory.
        if (stressRecoveryStoppedForDisk) writesAborted = true;
    }
    if (writing) {
        // Must be read before the directory is written again, because that write moves the stream
        // back to the start of the step.
        resultStepEndPosition = fileStreamPosition(openResultFile);
        resultArea.resultDirectory[resultDirectoryCapacity - 1] = resultStepEndPosition;
        // A step cut short keeps no directory: the reader then finds no results in it.
        if (writesAborted) std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
        if (resultOutputEnabled) writeResultDirectoryAt(openResultFile, resultWritePosition);
        // Results of an earlier run behind this step are stale: the file ends with the step.
        fflush(openResultFile);
        // The cut works on the descriptor and knows nothing of the stream's buffer, hence the
        // flush before it. An end position that is not positive leaves the length alone, where a
        // cut to 0 would empty the file.
        if (resultStepEndPosition > 0 && ftruncate(fileno(openResultFile), resultStepEndPosition) != 0) writesAborted = true;
        closeResultFileOfStep();
    }
    timingMarks[3] = getTicks();
    solverRunStatus.analysisTickStamps[3] = (int32_t)timingMarks[3];
    // The flag is only raised here and never cleared, so a later ordinary step does not take back
    // an earlier request to reuse the matrix.
    if (keepMatrixForReanalysis || solveState.silentSolveFlag) solveState.reuseDecomposedMatrix = 1;
    return !writesAborted;
}

}  // namespace

// Stricter than an open file: it is also false while output is switched off, in a silent solve and
// after a failed write in the same step.
bool isResultFileOpen() { return writesResults(); }

// Does for a caller's own blocks what writeSolvedStep does for a solved step: zeroed directory,
// blocks, directory again, cut. The callback gets the context unchanged and must return false when
// a write fails; the step then keeps a zeroed directory and the result is false.
bool writeOutsideSolvedStep(bool (*writeBlocks)(void* context), void* context) {
    writesAborted = false;
    if (!openResultFileOfStep()) return false;
    seekFileFromStart(openResultFile, resultWritePosition);
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    if (!writeResultDirectoryAt(openResultFile, resultWritePosition)) writesAborted = true;
    if (!writesAborted && !writeBlocks(context)) writesAborted = true;
    resultStepEndPosition = fileStreamPosition(openResultFile);
    resultArea.resultDirectory[resultDirectoryCapacity - 1] = resultStepEndPosition;
    if (writesAborted) std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    if (!writeResultDirectoryAt(openResultFile, resultWritePosition)) writesAborted = true;
    fflush(openResultFile);
    if (resultStepEndPosition > 0 && ftruncate(fileno(openResultFile), resultStepEndPosition) != 0) writesAborted = true;
    closeResultFileOfStep();
    // The buffer stays for the run's next step, which writes blocks of the same sizes.
    return !writesAborted;
}

namespace {

// The values of a block into the result buffer and the ranges of its components. The
// values are cut into pieces, each with its own extremes, combined afterwards in piece
// order by the serial rule: the ranges are those of the serial loop to the bit.
void fillResultBlock(int32_t components, int64_t perComponent, bool unitRange, ResultValueSource source,
                     void* context, int32_t threads) {
    // One thread takes each component whole. With more, there are four pieces per thread but never
    // more than there are values: 4 threads and 1000 values give 16 pieces, 4 threads and 3 values
    // give 3.
    int64_t piecesPerComponent = threads > 1 ? std::min<int64_t>(perComponent, 4 * threads) : 1;
    // A component without values still gets one piece, running from 0 to 0, which widens nothing.
    // The divisions by the piece count need at least 1.
    if (piecesPerComponent < 1) piecesPerComponent = 1;
    struct Piece {
        // The pair starts inverted, so that the first value of ordinary size replaces both ends.
        // The widened flag tells a piece that found values from one that did not.
        double highest = -1e29, lowest = 1e29;
        bool widened = false;
    };
    std::vector<Piece> pieces((size_t)(components * piecesPerComponent));
    auto fill = [&](int32_t task) {
        int32_t c = (int32_t)(task / piecesPerComponent);
        int64_t part = task % piecesPerComponent;
        // Neighbouring pieces share their bounds, so no value is missed or taken twice even when
        // the division leaves a remainder: 10 values in 4 pieces run 0-2, 2-5, 5-7 and 7-10, each
        // end excluded. The products are formed in 64 bits.
        int64_t first = perComponent * part / piecesPerComponent, end = perComponent * (part + 1) / piecesPerComponent;
        Piece& piece = pieces[task];
        for (int64_t i = first; i < end; ++i) {
            bool widens = false;
            double value = source(c, (int32_t)i, &widens, context);
            // Tasks write to separate indices and to their own Piece, so they need no lock. With
            // several threads the source itself is called from all of them at once and must allow
            // for that.
            setResultValue((int32_t)(c * perComponent + i), value);
            // The value is already in the buffer at this point. A NaN, or a value whose source
            // does not set widens, is therefore stored but left out of the range.
            if (!widens || unitRange || std::isnan(value)) continue;
            piece.widened = true;
            if (value > piece.highest) piece.highest = value;
            if (value < piece.lowest) piece.lowest = value;
        }
    };
    int32_t tasks = (int32_t)pieces.size();
    if (threads > 1) runTasksOnWorkers(tasks, threads, fill);
    else
        for (int32_t task = 0; task < tasks; ++task) fill(task);
    // The shared ranges are touched only here, after the tasks, and never from inside a worker.
    for (int32_t task = 0; task < tasks; ++task)
        if (pieces[task].widened) {
            int32_t c = (int32_t)(task / piecesPerComponent);
            updateResultRange(c, pieces[task].highest);
            updateResultRange(c, pieces[task].lowest);
        }
    // Such a block gets the range -1 to 1 for every component, whatever values it holds.
    if (unitRange)
        for (int32_t c = 0; c < components; ++c) {
            updateResultRange(c, 1.0);
            updateResultRange(c, -1.0);
        }
}

// The highest and the lowest of a run as the serial loop over a source takes them into a
// range: a NaN takes neither side, and of equal values the first is kept.
void extremesOfRun(const double* run, int64_t count, double& highestFound, double& lowestFound) {
    // Looked at in lanes, which the processor takes side by side; of equal values only
    // the zeros differ in their bits, and the one loop keeps the first.
    constexpr int32_t lanes = 8;
    double highs[lanes], lows[lanes];
    for (int32_t k = 0; k < lanes; ++k) highs[k] = -1e29, lows[k] = 1e29;
    int64_t i = 0;
    // Only full groups of eight are taken here; the rest is left to the single loop below. Of 20
    // values, 0 to 15 go through the lanes and 16 to 19 through that loop.
    for (; i + lanes <= count; i += lanes)
        for (int32_t k = 0; k < lanes; ++k) {
            const double value = run[i + k];
            // A comparison with NaN is false, so the lane keeps what it has. The order of the
            // operands matters: written the other way round, a NaN would be taken in.
            highs[k] = value > highs[k] ? value : highs[k];
            lows[k] = value < lows[k] ? value : lows[k];
        }
    double highest = -1e29, lowest = 1e29;
    for (int32_t k = 0; k < lanes; ++k) {
        highest = highs[k] > highest ? highs[k] : highest;
        lowest = lows[k] < lowest ? lows[k] : lowest;
    }
    for (; i < count; ++i) {
        const double value = run[i];
        highest = value > highest ? value : highest;
        lowest = value < lowest ? value : lowest;
    }
    // An end that is zero is the run's first zero: no other zero takes its place.
    if (highest == 0.0 || lowest == 0.0) {
        // The lanes can pick the wrong zero: with zeros at 1 and 8, lane 0 offers the one at 8
        // first, and its sign may differ. The search needs no bound, because the starting pair is
        // not zero and a zero end must therefore have come from the run.
        i = 0;
        while (run[i] != 0.0) ++i;
        if (highest == 0.0) highest = run[i];
        if (lowest == 0.0) lowest = run[i];
    }
    highestFound = highest, lowestFound = lowest;
}

// Any value but a NaN leaves highest >= lowest, which the starting pair is not.
void widenRangeBy(int32_t component, double highest, double lowest) {
    // An empty run, or one of NaNs alone, arrives as -1e29 and 1e29, fails this test and leaves
    // the component's range as it was.
    if (highest >= lowest) {
        updateResultRange(component, highest);
        updateResultRange(component, lowest);
    }
}

// The ranges of values laid out component by component, those the serial loop over a
// source would give; extremes, when given, holds each component's pair found already.
void widenRangesFrom(const double* values, int32_t components, int64_t perComponent, const double* extremes) {
    for (int32_t c = 0; c < components; ++c) {
        double highest, lowest;
        // Pairs lie highest first: component 3 has its highest at 6 and its lowest at 7. They are
        // used unchecked, so they must belong to these very values.
        if (extremes) highest = extremes[2 * c], lowest = extremes[2 * c + 1];
        else extremesOfRun(values + c * perComponent, perComponent, highest, lowest);
        widenRangeBy(c, highest, lowest);
    }
}

// Values laid out component by component as floats in the buffer.
void fillFloatBlockFrom(const double* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i) resultValueBuffer.floats[i] = (float)values[i];
}

// Writes one block: header, a first range table, the values, then the range table again. The
// values come from laidOut when it is given, otherwise from source. Skipping a block because
// nothing is being written counts as success; false means that the step was aborted or this block
// failed.
bool writeBlock(int16_t group, int32_t components, int32_t items, int32_t valuesPerItem, int32_t location,
                bool doubles, bool unitRange, ResultValueSource source, void* context, int32_t threads,
                const double* laidOut = nullptr, const double* extremes = nullptr) {
    if (!writesResults()) return !writesAborted;
    resultArea.resultValuesAsDoubles = doubles ? 1 : 0;
    resultGroupCode = group;
    // With resultByNodeDofs, items is already the number of vector entries and each counts once.
    // Otherwise items are multiplied out: 500 items of 8 values make 4000 per component.
    int64_t perComponent = (int64_t)items * (valuesPerItem == resultByNodeDofs ? 1 : valuesPerItem);
    int64_t count = perComponent * components;
    // The limit of 268435455 values keeps the block's size in bytes, at 8 per double, within 32
    // bits, so the narrowing casts of count below lose nothing.
    if (count > INT32_MAX / 8) return false;
    // The check covers the values alone: 3 components of 1000 ask for 24000 bytes as doubles or
    // 12000 as floats. It comes before anything is written, so a refusal leaves no partial block
    // behind.
    if (!ensureDiskSpaceForSolution(count * (doubles ? 8 : 4))) {
        writesAborted = true;
        return false;
    }
    FILE* file = openResultFile;
    int64_t at = fileStreamPosition(file);
    // Doubles laid out already go to the file from where they lie.
    const bool direct = laidOut && doubles;
    if (!direct) reserveResultBuffer((int32_t)count);
    // The ranges are not known until the values have been gone through, so this first table only
    // keeps their place ahead of the values. It is written again, with the last argument true,
    // once the values are in the file.
    bool sound = at >= 0 && writeResultBlockHeader(file, components, items, valuesPerItem, location) &&
                 writeResultRangeTable(file, components, false);
    if (sound && laidOut) {
        // The ranges are found from the doubles, before any narrowing to float, so they may differ
        // slightly from the extremes of the stored floats.
        widenRangesFrom(laidOut, components, perComponent, extremes);
        if (!direct) fillFloatBlockFrom(laidOut, count);
    } else if (sound) fillResultBlock(components, perComponent, unitRange, source, context, threads);
    const bool valuesWritten = sound && (direct ? writeResultDoublesFrom(file, laidOut, (int32_t)count)
                                                : writeResultValues(file, (int32_t)count));
    sound = valuesWritten && writeResultRangeTable(file, components, true);
    if (!sound) {
        writesAborted = true;
        return false;
    }
    // The offset is entered only after the whole block has succeeded, so the directory never
    // points at a block that broke off.
    resultArea.resultDirectory[group] = at;
    return true;
}

}  // namespace

bool writeResultGroupBlock(int16_t group, int32_t components, int32_t items, int32_t valuesPerItem, int32_t location,
                           bool doubles, bool unitRange, ResultValueSource source, void* context) {
    // Fills on the calling thread alone, so a source passed here may keep state between calls;
    // they come component by component with rising index.
    return writeBlock(group, components, items, valuesPerItem, location, doubles, unitRange, source, context, 1);
}

namespace {

// Borrows the vector, which must outlive the write. itemCount is the number of values per
// component, which for writeLaidOutResultBlock is items times values per item.
struct ComponentMajorValues {
    const std::vector<double>* values;
    int32_t itemCount;
};

// The source is asked for an index within the component: the component's run comes first.
double componentMajorValue(int32_t component, int32_t index, bool* widens, void* context) {
    const ComponentMajorValues& block = *static_cast<const ComponentMajorValues*>(context);
    *widens = true;
    // The cast comes before the product so that large blocks do not overflow 32 bits. With 100
    // values per component, index 5 of component 2 is entry 205.
    return (*block.values)[(size_t)component * block.itemCount + index];
}

}  // namespace

bool writeComponentMajorBlock(int16_t group, int32_t componentCount, int32_t itemCount, int32_t location,
                              const std::vector<double>& values, const double* extremes) {
    // A vector that is too short is refused before anything reaches the file; a longer one is
    // accepted and its surplus ignored.
    if (values.size() < (size_t)componentCount * itemCount) return false;
    ComponentMajorValues block{&values, itemCount};
    // Since the array is handed over as well, writeBlock writes the doubles straight from it and
    // does not ask the source. Null extremes make it look for the ranges itself.
    return writeBlock(group, componentCount, itemCount, 1, location, true, false, componentMajorValue, &block, 1,
                      values.data(), extremes);
}

void findComponentExtremes(const double* values, int32_t components, int64_t perComponent, double* extremes) {
    if (components <= 0) return;
    // Pieces of a component are looked at apart and taken in their order, each keeping the
    // first of its equal values: the pair is the one the serial loop finds.
    constexpr int64_t pieceValues = 1 << 16;
    // Rounded up, and at least one: 150000 values make 3 pieces of at most 65536, and an empty
    // component makes one empty piece whose pair stays inverted.
    const int64_t pieces = std::max<int64_t>(1, (perComponent + pieceValues - 1) / pieceValues);
    if ((int64_t)components * pieces > INT32_MAX / 2) return;
    const int32_t tasks = (int32_t)(components * pieces);
    std::vector<double> found(2 * (size_t)tasks);
    auto look = [&](int32_t task) {
        const int64_t c = task / pieces, piece = task % pieces;
        const int64_t from = piece * pieceValues, to = std::min(perComponent, from + pieceValues);
        // Each task owns two neighbouring slots of found, so the workers share nothing they write
        // to. The pairs are merged only after all tasks have been handed out and run.
        extremesOfRun(values + c * perComponent + from, std::max<int64_t>(0, to - from), found[2 * (size_t)task],
                      found[2 * (size_t)task + 1]);
    };
    runTasksOnWorkers(tasks, elementWorkThreadLimit(), look);
    for (int32_t c = 0; c < components; ++c) {
        double highest = -1e29, lowest = 1e29;
        for (int64_t piece = 0; piece < pieces; ++piece) {
            const size_t at = 2 * (size_t)(c * pieces + piece);
            const double high = found[at], low = found[at + 1];
            highest = high > highest ? high : highest;
            lowest = low < lowest ? low : lowest;
        }
        extremes[2 * c] = highest, extremes[2 * c + 1] = lowest;
    }
}

// The counterpart of writeComponentMajorBlock for several values per item and for floats. Floats
// are narrowed into the result buffer first, while doubles go to the file directly.
bool writeLaidOutResultBlock(int16_t group, int32_t components, int32_t items, int32_t valuesPerItem,
                             int32_t location, bool doubles, const std::vector<double>& values) {
    const int64_t perComponent = (int64_t)items * (valuesPerItem == resultByNodeDofs ? 1 : valuesPerItem);
    if ((int64_t)values.size() < perComponent * components) return false;
    ComponentMajorValues block{&values, (int32_t)perComponent};
    return writeBlock(group, components, items, valuesPerItem, location, doubles, false, componentMajorValue, &block,
                      1, values.data());
}

bool writeResultGroupBlockOnThreads(int16_t group, int32_t components, int32_t items, int32_t valuesPerItem,
                                    int32_t location, bool doubles, bool unitRange, ResultValueSource source,
                                    void* context) {
    // For sources that can be called from several threads at once. The stored values and ranges
    // are the same as with one thread.
    int32_t threads = elementWorkThreadLimit();
    resultBlockFilledOnThreads = writesResults() && threads > 1;
    return writeBlock(group, components, items, valuesPerItem, location, doubles, unitRange, source, context,
                      threads);
}

bool writeReactionResults() {
    // No reactions to store is not an error, so the step goes on with its next block.
    if (!isOutputItemOn(outputReaction) || fieldAnalysis != 0 || !solveState.reactionVector) return true;
    return writeResultGroupBlock(resultReactions, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes,
                                 resultPrecisionOption != 0, false, reactionValue, nullptr);
}

bool writeDisplacementResults() {
    // The load vector is required even when the override supplies the values.
    if (!isOutputItemOn(outputDisplacement) || !solveState.loadVector) return true;
    if (displacementOutputOverride)
        return writeResultGroupBlock(resultNodalValues, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes, true,
                                     false, vectorValue, const_cast<double*>(displacementOutputOverride));
    return writeResultGroupBlock(resultNodalValues, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes, true, false,
                                 solutionValue, nullptr);
}

bool writeVelocityAndAccelerationResults() {
    bool sound = true;
    if (isOutputItemOn(outputVelocity) && responseVelocity)
        sound = writeResultGroupBlock(resultVelocities, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes,
                                      resultPrecisionOption != 0, false, vectorValue, responseVelocity);
    if (sound && isOutputItemOn(outputAcceleration) && responseAcceleration)
        sound = writeResultGroupBlock(resultAccelerations, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes,
                                      resultPrecisionOption != 0, false, vectorValue, responseAcceleration);
    // The mode records do not depend on the velocity and acceleration switches: they follow even
    // when both are off, but not after a failed block.
    return sound && writeModeRecords();
}

bool writeModeRecords() {
    if (dynamicSettings.solutionMethod != solveByModeSuperposition || modalStepState.empty()) return true;
    if (!writeResultGroupBlock(resultModeRecords, 1, (int32_t)modalStepState.size(), 1, resultAtNodes, true, false,
                               vectorValue, modalStepState.data()))
        return false;
    // The first stored step also keeps the modes themselves, for the mode views.
    if (dynamicCatalogueCursor != 0 || !openResultFile || !solveState.modeValues || !solveState.modeVectors) return true;
    // The state holds three values per mode, so 30 entries stand for 10 modes.
    return writeEigenResults(openResultFile, (int32_t)modalStepState.size() / 3);
}

bool writeFieldValueResults() {
    // Unlike displacements, field values have no output switch to ask: they are stored whenever
    // there is a solution.
    if (!solveState.loadVector) return true;
    return writeResultGroupBlock(resultFieldValues, 1, solveState.systemVectorLength, resultByNodeDofs, resultAtNodes, true, false,
                                 solutionValue, nullptr);
}

// The first match wins, so the order matters: a staged run that is also nonlinear uses the stage
// list. A run with no list of its own, such as a plain linear one, gets -1, and backup and restore
// then do nothing and return false.
int16_t selectResultStepCatalogue() {
    if (analysisSettings.staged) return stageStepList;
    if (isTransientFieldAnalysis() || isGeotechnicalConsolidation()) return transientStepList;
    if (isDynamicStructural() || isFluidAnalysis()) return dynamicStepList;
    if (isNonlinearLoadCombination()) return combinationStepList;
    if (isMaterialNonlinearStatic() || isGeometricNonlinear()) return nonlinearStepList;
    return -1;
}

bool backupResultStepCatalogue() {
    int16_t kind = selectResultStepCatalogue();
    if (kind < 0) return false;
    copyResultStepList(&resultArea.resultStepCatalogue[kind], &catalogueBackup);
    return true;
}

bool restoreResultStepCatalogue() {
    // The list is chosen anew rather than remembered, so the settings must still select the same
    // kind as at the backup, or the copy lands in another list.
    int16_t kind = selectResultStepCatalogue();
    if (kind < 0) return false;
    copyResultStepList(&catalogueBackup, &resultArea.resultStepCatalogue[kind]);
    return true;
}

void finishSolutionStep(int16_t status) {
    switch (status) {
    case statusSolved:
        // Member end forces and reactions of trusses and frames, from the solved displacements.
        if (lineElementCount > 0) computeLineElementResults();
        if (isStructuralAnalysis()) computeAxisymmetricShellResultsOfModel();
        // The line element and shell results are computed first because this call writes them.
        // When it fails the status itself is replaced, so the run is recorded below as out of disk
        // space and not as solved.
        if (!writeSolvedStep()) {
            status = statusDiskFull;
            reportNotice("Insufficient disk space!");
        }
        break;
    case statusStopped: {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        strftime(stopTimeText, 31, "%c", &local);
        // The stop time is put in place before the report is shown. The text fits its 32
        // characters, and the copy is cut to the size of its target.
        std::snprintf(solverRunStatus.solutionProgressContext.stopTime, sizeof solverRunStatus.solutionProgressContext.stopTime, "%s", stopTimeText);
        showRunEndReport(statusStopped);
        break;
    }
    case statusIllConditioned:
        beepWarning();
        showRunEndReport(statusIllConditioned);
        break;
    case statusDiskFull: reportNotice("Insufficient disk space!"); break;
    case statusMatrixFilesMissing: reportNotice("Matrix files not found or mismatching!"); break;
    case statusOutOfMemory: reportNotice("Insufficient memory for system equations!"); break;
    default: break;
    }
    // Set after the switch so that it takes the status as changed there.
    analysisSetup.solutionState = status;
    // Asks for a buffer of no values once the step is over, whatever its status, whereas
    // writeOutsideSolvedStep leaves the buffer as it is.
    reserveResultBuffer(0);
}
