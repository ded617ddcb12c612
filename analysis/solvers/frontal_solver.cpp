// Frontal solver (Irons' method for a symmetric matrix). The front is a packed upper
// triangle over slots; a DOF position takes the lowest free slot when its node first
// appears and frees it when it is eliminated. Each eliminated row is stored whole (slot
// order, pivot at its own slot); slots and positions are recomputed from the element
// order, so reused rows are accepted only from a run of the same order and numbering.
#include "analysis/solvers/frontal_solver.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

int32_t frontWidth = 0;
int32_t eliminationBlockRows = 0;
int64_t frontalEliminationCount = 0;
int32_t frontalBufferCount = 1;

namespace {

constexpr int32_t rowsPerBuffer = 64;
// Consolidation runs test the pivot's magnitude against this.
constexpr double consolidationPivotLimit = 1e-10;

const char* const memoryText =
    "Insufficient memory for frontal solver.   Try again after optimizing element numbers, or saving the file.";

// The workspace of one solve; every block is taken without ending the program.
struct FrontWork {
    int32_t* slotPosition = nullptr;     // per slot: its DOF position, -1 free
    int32_t* positionSlot = nullptr;     // per DOF position: its slot, -1 outside the front
    uint8_t* positionStatus = nullptr;   // 1 free, 2 skewed support, 0 restrained or none
    int32_t* eliminatedSlots = nullptr;
    int32_t* eliminatedPositions = nullptr;
    double* pivotRow = nullptr;
    double* blockBuffer = nullptr;
    double* frontSolutions = nullptr;    // frontWidth per right-hand side
};

FrontWork work;

void releaseWork() {
    freeBlock(work.slotPosition);
    freeBlock(work.positionSlot);
    freeBlock(work.positionStatus);
    freeBlock(work.eliminatedSlots);
    freeBlock(work.eliminatedPositions);
    freeBlock(work.pivotRow);
    freeBlock(work.blockBuffer);
    freeBlock(work.frontSolutions);
    work = FrontWork{};
}

template <typename T>
T* tryArray(int64_t count) {
    if (count <= 0 || count > INT32_MAX) return nullptr;
    return static_cast<T*>(tryAllocateZeroedBlock((int32_t)count, (int32_t)sizeof(T)));
}

const int32_t* elementNodeList(int32_t element) {
    return equationModel.elementNodes + equationModel.elementNodeStart[element];
}

std::vector<double*> rightHandSides() {
    std::vector<double*> list;
    if (solveState.multiLoadCaseCount > 0 && solveState.loadCaseVectors) {
        for (int32_t c = 0; c < solveState.multiLoadCaseCount; ++c) list.push_back(solveState.loadCaseVectors[c]);
    } else if (solveState.loadVector) {
        list.push_back(solveState.loadVector);
    }
    return list;
}

// Position of (row, column) equations in the front, for the support and spring assembly.
int64_t frontPosition(int32_t row, int32_t column) {
    int32_t a = work.positionSlot[solveState.equationToDofMap[row]], b = work.positionSlot[solveState.equationToDofMap[column]];
    if (a < 0 || b < 0) return -1;
    return packedSymmetricIndex(a, b);
}

// Fingerprint of what the stored rows depend on: element order, nodes, DOF words, statuses.
uint64_t frontOrderHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!isElementAssembled(e)) continue;
        mix((uint64_t)e);
        const int32_t* nodes = elementNodeList(e);
        for (int32_t j = 0; j < getElementNodeCount(e); ++j) {
            mix((uint64_t)nodes[j]);
            mix((uint64_t)getNodeDofWord(nodes[j]));
        }
    }
    for (int32_t p = 0; p < solveState.systemVectorLength; ++p) mix(work.positionStatus[p]);
    return h;
}

void fillPositionStatus() {
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int32_t first = solveState.nodeFirstDofPositions[node];
        int16_t word = getNodeDofWord(node), count = getNodeDofCount(node);
        for (int16_t c = 0; c < word; ++c) {
            int32_t eq = c < solveState.dofTableComponentCount ? solveState.dofTable[c][node] : -1;
            work.positionStatus[first + c] = eq < 0 ? 0 : (isSkewedSupport(node) && c < count ? 2 : 1);
        }
    }
    for (int32_t p = 0; p < solveState.systemVectorLength; ++p) work.positionSlot[p] = -1;
}

bool hasImposedValues(const std::vector<int32_t>& positions) {
    if (!solveState.displacementVector) return false;
    for (int32_t p : positions)
        if (solveState.displacementVector[p] != 0.0) return true;
    return false;
}

// Loads of imposed displacements: every free or skewed DOF of the element loses the
// stiffness times the imposed values at the element's positions, its own included.
void subtractImposedLoads(const std::vector<int32_t>& equations, const std::vector<int32_t>& positions,
                          const double* stiffness, const std::vector<double*>& vectors) {
    int32_t local = (int32_t)equations.size();
    for (double* v : vectors)
        for (int32_t a = 0; a < local; ++a) {
            if (equations[a] < 0) continue;
            double sum = 0.0;
            for (int32_t b = 0; b < local; ++b)
                sum += stiffness[packedSymmetricIndex(a, b)] * solveState.displacementVector[positions[b]];
            v[positions[a]] -= sum;
        }
}

bool pivotPasses(double pivot) {
    return equationModel.geotechnicalConsolidation ? std::fabs(pivot) > consolidationPivotLimit : pivot > 0.0;
}

int32_t takeLowestFreeSlot(int32_t* highest) {
    int32_t slot = 0;
    while (work.slotPosition[slot] >= 0) ++slot;
    *highest = std::max(*highest, slot);
    return slot;
}

}  // namespace

int32_t computeMaximumFrontWidth() {
    int32_t elements = equationModel.elementCount;
    int32_t total = elements > 0 ? equationModel.elementNodeStart[elements] : 0;
    allocateNodeLastElementFlags(total);
    std::vector<uint8_t> seen(equationModel.nodeCount, 0);
    for (int32_t e = elements - 1; e >= 0; --e) {
        if (!isElementAssembled(e)) continue;
        const int32_t* nodes = elementNodeList(e);
        for (int32_t j = getElementNodeCount(e) - 1; j >= 0; --j) {
            if (seen[nodes[j]]) continue;
            seen[nodes[j]] = 1;
            solveState.nodeLastElementFlags[equationModel.elementNodeStart[e] + j] = 1;
        }
    }
    std::fill(seen.begin(), seen.end(), 0);
    int32_t active = 0, widest = 0;
    for (int32_t e = 0; e < elements; ++e) {
        if (!isElementAssembled(e)) continue;
        const int32_t* nodes = elementNodeList(e);
        int32_t count = getElementNodeCount(e);
        for (int32_t j = 0; j < count; ++j)
            if (!seen[nodes[j]]) {
                seen[nodes[j]] = 1;
                active += getNodeDofWord(nodes[j]);
            }
        widest = std::max(widest, active);
        for (int32_t j = 0; j < count; ++j)
            if (solveState.nodeLastElementFlags[equationModel.elementNodeStart[e] + j]) active -= getNodeDofWord(nodes[j]);
    }
    return widest;
}

int16_t solveByFrontal(uint8_t withPrescribed) {
    int16_t status = statusSolved;
    bool reusing = solveState.reuseDecomposedMatrix != 0;
    numberEquations();
    if (solveState.quietSolve) reportSolverPhase(7, 0);
    else reportProgressText("* Computing frontal length.");
    const int32_t W = computeMaximumFrontWidth();
    frontWidth = W;
    if (!reusing || eliminationBlockRows <= 0)
        eliminationBlockRows = rowsPerBuffer * std::clamp<int32_t>(frontalBufferCount, 1, 128);
    const int32_t blockRows = eliminationBlockRows;

    int32_t elements = equationModel.elementCount, largestElement = 0;
    int64_t eliminations = 0;
    for (int32_t e = 0; e < elements; ++e) {
        if (!isElementAssembled(e)) continue;
        largestElement = std::max(largestElement, getElementLocalDofCount(e));
        const int32_t* nodes = elementNodeList(e);
        for (int32_t j = 0; j < getElementNodeCount(e); ++j)
            if (solveState.nodeLastElementFlags[equationModel.elementNodeStart[e] + j]) eliminations += getNodeDofWord(nodes[j]);
    }
    frontalEliminationCount = eliminations;
    std::vector<uint8_t> nodeReached(equationModel.nodeCount, 0);
    std::vector<double*> vectors = rightHandSides();
    int32_t rhsCount = std::max<int32_t>(1, (int32_t)vectors.size());

    // A run without scratch files keeps its rows in a file of its own.
    FILE* ownRowFile = nullptr;
    if (!decomposedMatrixFile) {
        if (reusing) {
            freeNodeLastElementFlags();
            return statusMatrixFilesMissing;
        }
        ownRowFile = decomposedMatrixFile = tmpfile();
    }

    bool allocated = true;
    if (W > 0) {
        allocated = Allocate_gsm((int64_t)W * (W + 1) / 2) && solveState.matrixEntries;
        work.slotPosition = tryArray<int32_t>(W);
        work.positionSlot = tryArray<int32_t>(solveState.systemVectorLength);
        work.positionStatus = tryArray<uint8_t>(solveState.systemVectorLength);
        work.eliminatedSlots = tryArray<int32_t>(eliminations);
        work.eliminatedPositions = tryArray<int32_t>(eliminations);
        work.pivotRow = tryArray<double>(W);
        work.blockBuffer = tryArray<double>((int64_t)W * blockRows);
        work.frontSolutions = tryArray<double>((int64_t)W * rhsCount);
        allocated = allocated && work.slotPosition && work.positionSlot && work.positionStatus &&
                    work.eliminatedSlots && work.eliminatedPositions && work.pivotRow && work.blockBuffer &&
                    work.frontSolutions && buildEquationToDofMap();
    }
    if (!allocated) {
        reportQuestion(memoryText);
        status = statusStopped;
        goto end;
    }
    if (W == 0) goto solved;

    {
        double* front = solveState.matrixEntries;
        for (int32_t s = 0; s < W; ++s) work.slotPosition[s] = -1;
        fillPositionStatus();
        FrontalFileHeader header = {0, 0, eliminations, W, blockRows, 0};
        for (int32_t e = 0; e < elements; ++e) header.elementCount += isElementAssembled(e) ? 1 : 0;
        header.orderHash = frontOrderHash();
        solverRunStatus.diskWriteAllowed = 1;
        if (reusing) {
            FrontalFileHeader stored = {};
            if (!readFrontalHeader(&stored) || stored.magic != frontalFileMagic ||
                stored.elementCount != header.elementCount || stored.eliminationCount != eliminations ||
                stored.frontWidth != W || stored.blockRows != blockRows || stored.orderHash != header.orderHash) {
                status = statusMatrixFilesMissing;
                goto end;
            }
        } else {
            ++solveState.decompositionCount;
            solverRunStatus.diskWriteAllowed = 1;
            // No magic until every row is stored.
            if (!writeFrontalHeader(header)) {
                status = statusDiskFull;
                goto end;
            }
            beginElementMatrixRecords(elements);
        }

        std::vector<std::vector<int32_t>> curvesOfNode;
        if (equationModel.buildCurveSpringStiffness && equationModel.springCurveCount > 0) {
            curvesOfNode.resize(equationModel.nodeCount);
            for (int32_t c = 0; c < equationModel.springCurveCount; ++c)
                curvesOfNode[equationModel.springCurveFirstNodes[c]].push_back(c);
        }
        if (!solveState.quietSolve) {
            reportProgressText("Assembly reduction.");
            if (isProgressShown()) {
                reportProgressRange(elements);
                reportProgressPosition(0);
            }
        }
        std::vector<int32_t> equations, positions, slots;
        std::vector<double> stiffness;
        int32_t highest = -1, bufferRows = 0;
        int64_t done = 0, storedRows = 0;
        char text[96];
        for (int32_t e = 0; e < elements; ++e) {
            if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
            if (!solveState.silentSolveFlag) {
                if (solveState.quietSolve) {
                    reportSolverPhase(8, e);
                } else if (isProgressShown() || isProgressStep(e + 1)) {
                    snprintf(text, sizeof text, "Assembling element %d of %d", e + 1, elements);
                    reportProgressText(text);
                    if (isProgressShown()) reportProgressPosition(e);
                }
            }
            int32_t local = (int32_t)equations.size();
            bool imposed = withPrescribed && hasImposedValues(positions);
            if (!reusing || imposed) {
                stiffness.assign((size_t)local * (local + 1) / 2, 0.0);
                equationModel.computeElementStiffness(e, withPrescribed, stiffness.data());
                if (!reusing) writeElementMatrixRecord(e, 0, nullptr, (int32_t)stiffness.size(), stiffness.data());
                if (!solverRunStatus.diskWriteAllowed) {
                    status = statusDiskFull;
                    goto end;
                }
            }
            const int32_t* nodes = elementNodeList(e);
            int32_t nodeCount = getElementNodeCount(e);
            for (int32_t j = 0; j < nodeCount; ++j) {
                nodeReached[nodes[j]] = 1;
                int32_t first = solveState.nodeFirstDofPositions[nodes[j]];
                for (int16_t c = 0; c < getNodeDofWord(nodes[j]); ++c) {
                    int32_t p = first + c;
                    if (work.positionSlot[p] >= 0) continue;
                    int32_t slot = takeLowestFreeSlot(&highest);
                    work.positionSlot[p] = slot;
                    work.slotPosition[slot] = p;
                }
            }
            if (!reusing) {
                slots.resize(local);
                for (int32_t a = 0; a < local; ++a) slots[a] = work.positionSlot[positions[a]];
                // Every pair counts once per ordered pair whose slots ascend, so that two
                // local DOFs on one position add both off-diagonal terms.
                for (int32_t a = 0; a < local; ++a)
                    for (int32_t b = 0; b < local; ++b)
                        if (slots[a] <= slots[b])
                            front[packedSymmetricIndex(slots[a], slots[b])] += stiffness[packedSymmetricIndex(a, b)];
            }
            if (imposed) subtractImposedLoads(equations, positions, stiffness.data(), vectors);

            for (int32_t j = 0; j < nodeCount; ++j) {
                if (!solveState.nodeLastElementFlags[equationModel.elementNodeStart[e] + j]) continue;
                int32_t node = nodes[j];
                // The node's supports and springs join with its complete diagonal.
                if (!reusing) {
                    if (!curvesOfNode.empty())
                        for (int32_t curve : curvesOfNode[node]) assembleCurveSpring(curve, frontPosition, front);
                    assembleNodeSupport(node, frontPosition, front);
                }
                int32_t first = solveState.nodeFirstDofPositions[node];
                for (int16_t c = 0; c < getNodeDofWord(node); ++c) {
                    int32_t p = first + c, s = work.positionSlot[p];
                    double* row = work.pivotRow;
                    if (reusing) {
                        if (bufferRows == 0 || done >= storedRows + bufferRows) {
                            storedRows = done;
                            bufferRows = (int32_t)std::min<int64_t>(blockRows, eliminations - done);
                            if (!readFrontalRows(done, work.blockBuffer, bufferRows, W)) {
                                status = statusMatrixFilesMissing;
                                goto end;
                            }
                        }
                        std::memcpy(row, work.blockBuffer + (done - storedRows) * W, (size_t)W * sizeof(double));
                    } else {
                        for (int32_t q = 0; q < W; ++q) {
                            int64_t k = packedSymmetricIndex(s, q);
                            row[q] = q <= highest ? front[k] : 0.0;
                            if (q <= highest) front[k] = 0.0;
                        }
                        std::memcpy(work.blockBuffer + (int64_t)bufferRows * W, row, (size_t)W * sizeof(double));
                        if (++bufferRows == blockRows || done + 1 == eliminations) {
                            if (!writeFrontalRows(storedRows, work.blockBuffer, bufferRows, W)) {
                                status = statusDiskFull;
                                goto end;
                            }
                            storedRows += bufferRows;
                            bufferRows = 0;
                        }
                    }
                    work.eliminatedSlots[done] = s;
                    work.eliminatedPositions[done] = p;
                    ++done;
                    work.positionSlot[p] = -1;
                    work.slotPosition[s] = -1;
                    if (work.positionStatus[p] == 0) continue;
                    double pivot = row[s];
                    if (!pivotPasses(pivot)) {
                        solverRunStatus.failedDofPosition = p;
                        solverRunStatus.failedPivotValue = pivot;
                        status = statusIllConditioned;
                        goto end;
                    }
                    row[s] = 0.0;
                    for (double* v : vectors) {
                        double factor = v[p] / pivot;
                        if (factor == 0.0) continue;
                        for (int32_t q = 0; q <= highest; ++q)
                            if (work.slotPosition[q] >= 0) v[work.slotPosition[q]] -= row[q] * factor;
                    }
                    if (!reusing) {
                        for (int32_t q = 0; q <= highest; ++q) {
                            if (row[q] == 0.0) continue;
                            double scaled = row[q] / pivot;
                            double* column = front + (int64_t)q * (q + 1) / 2;
                            for (int32_t r = 0; r <= q; ++r) column[r] -= row[r] * scaled;
                        }
                    }
                }
                while (highest >= 0 && work.slotPosition[highest] < 0) --highest;
                if (isStopRequested()) {
                    status = statusStopped;
                    goto end;
                }
            }
        }
        if (!reusing) {
            header.magic = frontalFileMagic;
            if (!writeFrontalHeader(header)) {
                status = statusDiskFull;
                goto end;
            }
        }

        // Back substitution, last elimination first, a block of rows at a time.
        if (!solveState.quietSolve) {
            reportProgressText("Back-substitution.");
            if (isProgressShown()) {
                reportProgressRange((int32_t)std::min<int64_t>(eliminations, INT32_MAX));
                reportProgressPosition(0);
            }
        }
        std::fill(work.frontSolutions, work.frontSolutions + (int64_t)W * rhsCount, 0.0);
        int64_t blockFirst = -1;
        for (int64_t i = eliminations - 1; i >= 0; --i) {
            if (blockFirst < 0 || i < blockFirst) {
                blockFirst = (i / blockRows) * blockRows;
                int32_t count = (int32_t)std::min<int64_t>(blockRows, eliminations - blockFirst);
                if (!readFrontalRows(blockFirst, work.blockBuffer, count, W)) {
                    status = statusMatrixFilesMissing;
                    goto end;
                }
            }
            const double* row = work.blockBuffer + (i - blockFirst) * W;
            int32_t s = work.eliminatedSlots[i], p = work.eliminatedPositions[i];
            for (int32_t r = 0; r < (int32_t)vectors.size(); ++r) {
                double* solution = work.frontSolutions + (int64_t)r * W;
                if (work.positionStatus[p] == 0) {
                    solution[s] = 0.0;
                    continue;
                }
                double sum = vectors[r][p];
                for (int32_t q = 0; q < W; ++q)
                    if (q != s) sum -= row[q] * solution[q];
                solution[s] = vectors[r][p] = sum / row[s];
            }
            if (solveState.quietSolve) reportSolverPhase(9, (int32_t)(eliminations - 1 - i));
            else if (isProgressShown() && isProgressStep((int32_t)(eliminations - i)))
                reportProgressPosition((int32_t)(eliminations - 1 - i));
            if (isStopRequested()) {
                status = statusStopped;
                goto end;
            }
        }
    }
solved:
    // A free DOF that no assembled element reaches stands on its own support spring.
    for (int32_t node = 0; node < equationModel.nodeCount && status == statusSolved; ++node) {
        int32_t first = solveState.nodeFirstDofPositions[node];
        for (int16_t c = 0; c < getNodeDofWord(node); ++c) {
            int32_t p = first + c;
            int32_t eq = c < solveState.dofTableComponentCount ? solveState.dofTable[c][node] : -1;
            if (eq < 0 || nodeReached[node]) continue;
            const NodeSupport* support = getNodeSupport(node);
            bool spring = support && c < getNodeDofCount(node) && isDofPrescribedNonzero(node, c);
            double k = spring ? std::fabs(support->values[c]) : 0.0;
            if (!pivotPasses(k)) {
                solverRunStatus.failedDofPosition = p;
                solverRunStatus.failedPivotValue = k;
                status = statusIllConditioned;
                break;
            }
            for (double* v : vectors) v[p] /= k;
        }
    }
    if (status == statusSolved) writePrescribedValuesIntoSolution(withPrescribed);
end:
    recordAvailableMemory(3);
    freeGlobalMatrix();
    freeNodeLastElementFlags();
    releaseWork();
    if (ownRowFile) {
        fclose(ownRowFile);
        decomposedMatrixFile = nullptr;
    }
    return status;
}
