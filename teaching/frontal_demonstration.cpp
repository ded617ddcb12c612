// The frontal solution shown step by step in the system equations window: the front
// slots, the assembly of one element, the three phases of each fully summed DOF
// (take out, eliminate, store), the back substitution over the stored rows, and the
// runs that step, play, replay and finish the demonstration.
#include "teaching/frontal_demonstration.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/frontal_solver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "platform/keys_and_time.h"
#include "platform/reporting.h"
#include "teaching/system_equations.h"

#include <algorithm>
#include <cmath>

FrontalDemonstration frontal = {};

namespace {

FrontalDemonstration& D = frontal;
SystemEquationsView& V = systemEquations;

size_t at(int32_t row, int32_t column) { return (size_t)row * V.n + column; }
// The front entry of slots s and t.
size_t frontAt(int32_t s, int32_t t) { return at(std::max(s, t), std::min(s, t)); }

int32_t elementCount() { return equationModel.elementCount; }
const int32_t* nodesOf(int32_t e) { return equationModel.elementNodes + equationModel.elementNodeStart[e]; }

// Every DOF of every node of the element, in node order; the front works on these.
int32_t elementFrontDofTotal(int32_t e) {
    int32_t total = 0;
    for (int32_t a = 0; a < getElementNodeCount(e); ++a) total += getNodeDofCount(nodesOf(e)[a]);
    return total;
}

// The DOF index (over all the element's node DOFs) of the last DOF the element eliminates; -1 none.
int32_t lastEliminatedDof(int32_t e) {
    if (!solveState.nodeLastElementFlags || !isElementAssembled(e)) return -1;
    int32_t j = 0, last = -1;
    for (int32_t a = 0; a < getElementNodeCount(e); ++a) {
        int16_t count = getNodeDofCount(nodesOf(e)[a]);
        if (solveState.nodeLastElementFlags[equationModel.elementNodeStart[e] + a] && count > 0) last = j + count - 1;
        j += count;
    }
    return last;
}

// The pairs of the slot's row and column; only the front's rows take them, so the
// stored rows keep the pairs they were stored with.
void setFrontSlotEquation(int32_t s, int32_t q) {
    D.slotEquation[s] = q;
    for (int32_t i = 0; i < V.n; ++i) {
        D.firstEquation[at(s, i)] = q;
        D.secondEquation[at(s, i)] = D.slotEquation[i];
        if (i < D.maxFront) {
            D.firstEquation[at(i, s)] = D.slotEquation[i];
            D.secondEquation[at(i, s)] = q;
        }
    }
}

void clearWorkCell(size_t cell) {
    D.cells[cell] = 0.0;
    D.filled[cell] = 0;
    D.marks[cell] = 0;
    D.firstEquation[cell] = D.secondEquation[cell] = -1;
}

// The work area made for a front of `front` slots: the stored rows move with the end of
// the area, the rows left behind are cleared.
void resizeFrontArea(int32_t front) {
    if (front < 1 || front == D.maxFront || 2 * front + 2 > D.rows) return;
    int32_t oldBase = D.frontRowCount - D.maxFront, oldFront = D.maxFront;
    int32_t base = front + 2, kept = std::min(front, oldFront);
    std::vector<size_t> from;
    for (int32_t i = 0; i < kept; ++i)
        for (int32_t c = 0; c < V.n; ++c) from.push_back(at(oldBase + i, c));
    std::vector<double> values;
    std::vector<uint8_t> filled, marks;
    std::vector<int32_t> first, second;
    for (size_t cell : from) {
        values.push_back(D.cells[cell]);
        filled.push_back(D.filled[cell]);
        marks.push_back(D.marks[cell]);
        first.push_back(D.firstEquation[cell]);
        second.push_back(D.secondEquation[cell]);
    }
    for (int32_t i = 0; i < oldFront; ++i)
        for (int32_t c = 0; c < V.n; ++c) clearWorkCell(at(oldBase + i, c));
    // A smaller front leaves its old rows and the columns past its end empty.
    for (int32_t r = front; r < oldFront && r < oldBase; ++r)
        for (int32_t c = 0; c < V.n; ++c) clearWorkCell(at(r, c));
    for (int32_t r = 0; r < front && front < oldFront; ++r)
        for (int32_t c = front; c < oldFront; ++c) clearWorkCell(at(r, c));
    for (size_t k = 0; k < from.size(); ++k) {
        size_t cell = at(base + (int32_t)(k / V.n), (int32_t)(k % V.n));
        D.cells[cell] = values[k];
        D.filled[cell] = filled[k];
        D.marks[cell] = marks[k];
        D.firstEquation[cell] = first[k];
        D.secondEquation[cell] = second[k];
    }
    D.maxFront = front;
    D.frontRowCount = 2 * front + 2;
    layoutFrontalPanels();
}

void markFrontCell(size_t cell, int16_t mode) {
    if (mode == 0) D.marks[cell] = 0;
    else if (mode == 1) D.marks[cell] = D.firstEquation[cell] >= 0 ? 1 : 0;
    else D.marks[cell] |= 2;
}

bool isFree(int32_t q) { return q >= 0 && q < V.n && V.equationFree[q]; }

// The view's refresh between steps; played runs also wait so that each step is seen.
void showStep(int16_t kind) {
    if (kind != frontalRunPlay && kind != frontalRunSingleStep) return;
    refreshSystemEquationsView();
    if (kind == frontalRunPlay) waitAnimationDelay(60 / std::max<int16_t>(V.animationSpeed, 1));
}

// A tool-bar command that came during a played run: 61 to 63 take over and end the run,
// the other run commands are dropped, the rest run and the run goes on.
bool takePendingCommand() {
    int16_t pending = V.pendingCommand;
    V.pendingCommand = 0;
    if (pending == 0) return false;
    if (pending == commandAssembleAll || pending == commandStepBack || pending == commandStepForward) {
        V.assemblyRunning = 0;
        runSystemEquationsCommand(pending);
        return true;
    }
    if (pending == commandRunAssembly || pending == commandManualAssembly || pending == commandDecompose ||
        pending == commandBackSubstitute)
        return false;
    V.assemblyRunning = 0;
    runSystemEquationsCommand(pending);
    V.assemblyRunning = 1;
    return false;
}

void loadFrontForces() {
    buildLoadVector(loadModeStatic, 0.0);
    for (int32_t q = 0; q < V.n; ++q) {
        V.workForce[q] = solveState.loadVector ? solveState.loadVector[q] : 0.0;
        V.workForceFilled[q] = 1;
        D.prescribedValues[q] = !V.equationFree[q] && solveState.displacementVector ? solveState.displacementVector[q] : 0.0;
    }
}

// Slots of the element's DOFs: a slot already holding the equation, else the lowest free
// one. With `grow` (elements taken in the user's order) the area widens by a slot when the
// front is full, up to one slot per equation.
bool placeInFront(const std::vector<int32_t>& equations, std::vector<int32_t>* slots, bool grow) {
    slots->clear();
    for (int32_t q : equations) {
        int32_t slot = -1;
        for (int32_t s = 0; s <= D.frontLength && slot < 0; ++s)
            if (D.slotEquation[s] == q) slot = s;
        for (int32_t s = 0; s < D.maxFront && slot < 0; ++s)
            if (D.slotEquation[s] < 0) slot = s;
        if (slot < 0 && grow && D.maxFront < V.n) {
            slot = D.maxFront;
            resizeFrontArea(D.maxFront + 1);
        }
        if (slot < 0) return false;
        if (D.slotEquation[slot] != q) setFrontSlotEquation(slot, q);
        D.frontLength = std::max(D.frontLength, slot);
        D.maxFrontLength = std::max(D.maxFrontLength, D.frontLength + 1);
        slots->push_back(slot);
    }
    return true;
}

void addToFront(int32_t s, int32_t t, double value) {
    size_t cell = frontAt(s, t);
    D.cells[cell] += value;
    D.filled[cell] = 1;
    markFrontCell(cell, 1);
}

// The element's matrix and the supports of its nodes not yet in the front.
bool assembleIntoFront(int32_t e, bool grow = false) {
    std::fill(D.marks.begin(), D.marks.end(), 0);
    D.elementAssembled[e] = 1;
    std::vector<int32_t> equations, local, slots;
    int16_t d = getElementDofPerNode(e), stride = getElementDofPerNodeExtra(e);
    for (int32_t a = 0; a < getElementNodeCount(e); ++a)
        for (int16_t k = 0; k < getNodeDofCount(nodesOf(e)[a]); ++k) {
            equations.push_back(getNodeFirstDofPosition(nodesOf(e)[a]) + k);
            local.push_back(k < d ? a * stride + k : -1);
        }
    if (!placeInFront(equations, &slots, grow)) return false;
    int32_t localCount = getElementLocalDofCount(e);
    std::vector<double> packed((size_t)localCount * (localCount + 1) / 2, 0.0);
    equationModel.computeElementStiffness(e, 0, packed.data());
    for (size_t m = 0; m < equations.size(); ++m)
        for (size_t k = 0; k <= m; ++k)
            if (local[m] >= 0 && local[k] >= 0) addToFront(slots[m], slots[k], packed[packedSymmetricIndex(local[m], local[k])]);
    size_t j = 0;
    for (int32_t a = 0; a < getElementNodeCount(e); ++a) {
        int32_t node = nodesOf(e)[a];
        int16_t count = getNodeDofCount(node);
        if (D.supportPending[node]) {
            D.supportPending[node] = 0;
            double largest = 0.0;
            for (int16_t k = 0; k < count; ++k)
                if (local[j + k] >= 0) largest = std::max(largest, packed[packedSymmetricIndex(local[j + k], local[j + k])]);
            double block[7][7];
            int16_t size = nodeSupportBlock(node, largest, block);
            for (int16_t p = 0; p < size; ++p)
                for (int16_t r = 0; r <= p; ++r)
                    if (block[p][r] != 0.0) addToFront(slots[j + p], slots[j + r], block[p][r]);
        }
        j += count;
    }
    return true;
}

// Phase 1: the equation's row leaves the front for the pivot row.
struct PivotRow {
    std::vector<double> values;
    std::vector<uint8_t> filled, marks;
    std::vector<int32_t> first, second;
};
PivotRow pivot;

void takeOutOfFront(int32_t p) {
    D.slotEquation[p] = -1;
    for (int32_t c = 0; c < D.maxFront; ++c) {
        size_t cell = frontAt(p, c);
        markFrontCell(cell, 2);
        pivot.values[c] = D.cells[cell];
        pivot.filled[c] = D.filled[cell];
        pivot.marks[c] = D.marks[cell];
        pivot.first[c] = D.firstEquation[cell];
        pivot.second[c] = D.secondEquation[cell];
    }
}

void clearFrontRowAndColumn(int32_t p) {
    for (int32_t c = 0; c < D.maxFront; ++c) {
        size_t cell = frontAt(p, c);
        D.cells[cell] = 0.0;
        D.filled[cell] = 0;
    }
}

// Phase 2; false when a free equation meets a pivot that is not positive.
bool eliminateFromFront(int32_t q, int32_t p) {
    double* F = V.workForce.data();
    if (!isFree(q)) {
        for (int32_t c = 0; c <= D.frontLength; ++c)
            if (D.slotEquation[c] >= 0) F[D.slotEquation[c]] -= D.prescribedValues[q] * pivot.values[c];
        return true;
    }
    double diagonal = pivot.values[p];
    if (!(diagonal > 0.0)) return false;
    for (int32_t c = 0; c <= D.frontLength; ++c) {
        int32_t e = D.slotEquation[c];
        if (e < 0) continue;
        double f = pivot.values[c] / diagonal;
        F[e] -= F[q] * f;
        for (int32_t g = 0; g <= c; ++g) {
            if (D.slotEquation[g] < 0) continue;
            size_t cell = frontAt(c, g);
            D.cells[cell] -= f * pivot.values[g];
            if (pivot.filled[g]) D.filled[cell] = 1;
        }
    }
    return true;
}

// Phase 3: the pivot row becomes the next stored row, from the bottom of the picture up.
void storeEliminatedRow(int32_t p, int32_t q) {
    if (D.storeColumn < 0) return;
    int32_t b = D.frontRowCount - D.maxFront;
    for (int32_t i = 0; i < D.maxFront; ++i) {
        size_t cell = at(b + i, D.storeColumn);
        D.cells[cell] = pivot.values[i];
        D.filled[cell] = pivot.filled[i];
        D.marks[cell] = pivot.marks[i];
        D.firstEquation[cell] = pivot.first[i];
        D.secondEquation[cell] = pivot.second[i];
    }
    D.storedEquation[D.storeColumn] = q;
    D.storedSlot[D.storeColumn] = p;
    --D.storeColumn;
    while (D.frontLength > 0 && D.slotEquation[D.frontLength] < 0) --D.frontLength;
}

// The stored row slides from the front to its place in 19 frames; a frame whose place
// holds a filled cell is skipped. Whatever a frame covered is put back after it.
void animateStoreEliminatedRow(int32_t p, int32_t q) {
    refreshSystemEquationsView();
    int32_t b = D.frontRowCount - D.maxFront;
    for (int32_t i = 0; i <= 18 && systemEquationsView; ++i) {
        int32_t x = (int32_t)(b / 20.0 * i), y = p + (int32_t)((D.storeColumn - p) / 20.0 * i);
        if (y < 0 || y >= V.n || x + D.maxFront > D.rows) continue;
        bool occupied = false;
        for (int32_t k = 0; k < D.maxFront && !occupied; ++k) occupied = D.filled[at(x + k, y)] != 0;
        if (occupied) continue;
        std::vector<size_t> cells;
        std::vector<double> values;
        std::vector<int32_t> firsts, seconds;
        std::vector<uint8_t> marks;
        for (int32_t k = 0; k < D.maxFront; ++k) {
            size_t cell = at(x + k, y);
            cells.push_back(cell);
            values.push_back(D.cells[cell]);
            firsts.push_back(D.firstEquation[cell]);
            seconds.push_back(D.secondEquation[cell]);
            marks.push_back(D.marks[cell]);
            D.cells[cell] = pivot.values[k];
            D.filled[cell] = pivot.filled[k];
            D.firstEquation[cell] = pivot.first[k];
            D.secondEquation[cell] = pivot.second[k];
            D.marks[cell] = pivot.marks[k];
        }
        refreshSystemEquationsView();
        for (size_t k = 0; k < cells.size(); ++k) {
            D.cells[cells[k]] = values[k];
            D.filled[cells[k]] = 0;
            D.firstEquation[cells[k]] = firsts[k];
            D.secondEquation[cells[k]] = seconds[k];
            D.marks[cells[k]] = marks[k];
        }
    }
    storeEliminatedRow(p, q);
    refreshSystemEquationsView();
}

// Marks in the model view: the elements before l in the working system, l the current one.
void markElements(int32_t l) {
    V.marksUpTo = l;
    V.currentMark = l;
    showSystemEquationsMarks();
}

enum RunEnd { runGoesOn, runEnds, runTakenOver, runIllConditioned };

// A run shown in the window stops when the window closes (its arrays go with it).
bool runWindowed = false;
bool isRunStopped() { return !V.prepared || (runWindowed && !systemEquationsView); }

// The three phases of the fully summed DOFs of element l.
RunEnd eliminateElementDofs(int32_t l, int32_t from, int32_t to, int16_t kind, bool* done) {
    int32_t j = 0;
    for (int32_t a = 0; a < getElementNodeCount(l); ++a) {
        int32_t node = nodesOf(l)[a];
        int16_t count = getNodeDofCount(node);
        if (!solveState.nodeLastElementFlags[equationModel.elementNodeStart[l] + a]) {
            j += count;
            continue;
        }
        for (int16_t k = 0; k < count; ++k, ++j) {
            D.markedFrontNode = node;
            int32_t q = getNodeFirstDofPosition(node) + k, p = -1;
            for (int32_t s = 0; s < D.maxFront && p < 0; ++s)
                if (D.slotEquation[s] == q) p = s;
            // Taken out by an earlier single step: its slot is free already.
            if (p < 0) p = D.frontSlot;
            else D.frontSlot = p;
            for (int32_t phase = 1; phase <= 3; ++phase) {
                int32_t code = makeFrontalStepCode(l, j, phase);
                if (code < from) continue;
                if (code > to) return runEnds;
                if (phase == 1) {
                    *done = true;
                    D.currentStep = code;
                    if (p < 0) continue;
                    takeOutOfFront(p);
                    showStep(kind);
                    clearFrontRowAndColumn(p);
                } else if (phase == 2) {
                    if (p >= 0 && !eliminateFromFront(q, p)) return runIllConditioned;
                    showStep(kind);
                } else {
                    *done = true;
                    D.currentStep = code;
                    if (p >= 0 && (kind == frontalRunPlay || kind == frontalRunSingleStep)) animateStoreEliminatedRow(p, q);
                    else if (p >= 0) storeEliminatedRow(p, q);
                    showStep(kind);
                }
                if (isRunStopped()) return runTakenOver;
                if (kind == frontalRunPlay && takePendingCommand()) return runTakenOver;
                if (isRunStopped()) return runTakenOver;
            }
        }
    }
    return runGoesOn;
}

// Every equation of the element's nodes whose elements are all in now: taken out of the
// front, eliminated and stored, node by node. False, with the element taken back out,
// when a free equation meets a pivot that is not positive.
bool eliminateCompletedNodes(int32_t e) {
    std::vector<uint8_t> usedLater(equationModel.nodeCount, 0);
    for (int32_t other = 0; other < elementCount(); ++other)
        if (isElementAssembled(other) && !D.elementAssembled[other])
            for (int32_t a = 0; a < getElementNodeCount(other); ++a) usedLater[nodesOf(other)[a]] = 1;
    bool windowed = systemEquationsView != nullptr;
    for (int32_t a = 0; a < getElementNodeCount(e); ++a) {
        int32_t node = nodesOf(e)[a];
        if (usedLater[node]) continue;
        usedLater[node] = 1;   // a node listed twice is eliminated once
        for (int16_t k = 0; k < getNodeDofCount(node); ++k) {
            int32_t q = getNodeFirstDofPosition(node) + k, p = -1;
            for (int32_t s = 0; s < D.maxFront && p < 0; ++s)
                if (D.slotEquation[s] == q) p = s;
            if (p < 0) continue;
            D.markedFrontNode = node;
            takeOutOfFront(p);
            clearFrontRowAndColumn(p);
            if (!eliminateFromFront(q, p)) {
                D.elementAssembled[e] = 0;
                if (e < (int32_t)V.elementAssembled.size()) V.elementAssembled[e] = 0;
                reportNotice("Equations are ill conditioned! Check boundary conditions, element properties and integration order.");
                return false;
            }
            if (windowed) animateStoreEliminatedRow(p, q);
            else storeEliminatedRow(p, q);
            if (!V.prepared) return false;
        }
    }
    return true;
}

void allocateFrontArrays() {
    int32_t n = V.n;
    D.rows = 2 * n + 2;
    size_t cells = (size_t)D.rows * n;
    D.cells.assign(cells, 0.0);
    D.filled.assign(cells, 0);
    D.marks.assign(cells, 0);
    D.firstEquation.assign(cells, -1);
    D.secondEquation.assign(cells, -1);
    D.slotEquation.assign(n, -1);
    D.storedEquation.assign(n, -1);
    D.storedSlot.assign(n, -1);
    D.prescribedValues.assign(n, 0.0);
    pivot.values.assign(n, 0.0);
    pivot.filled.assign(n, 0);
    pivot.marks.assign(n, 0);
    pivot.first.assign(n, -1);
    pivot.second.assign(n, -1);
}

}  // namespace

int32_t makeFrontalStepCode(int32_t element, int32_t dof, int32_t phase) {
    if (element < 0) return -1;
    if (element >= elementCount()) return frontalEndCode;
    return element * 1000 + dof * 10 + phase;
}

int32_t nextFrontalStepCode(int32_t code) {
    if (code < 0 || code >= frontalEndCode) return 0;
    int32_t e = code / 1000, j = code % 1000 / 10, phase = code % 10 + 1;
    if (phase == 4 || phase == 1) {
        j += phase == 4 ? 1 : 0;
        phase = 1;
    }
    if (j >= elementFrontDofTotal(e)) return e + 1 >= elementCount() ? 0 : makeFrontalStepCode(e + 1, 0, 0);
    return makeFrontalStepCode(e, j, phase);
}

int32_t previousFrontalStepCode(int32_t code) {
    if (code < 0 || code >= frontalEndCode) {
        int32_t e = elementCount() - 1;
        return e < 0 ? -1 : makeFrontalStepCode(e, std::max(elementFrontDofTotal(e) - 1, 0), 3);
    }
    int32_t e = code / 1000, j = code % 1000 / 10, phase = code % 10;
    if (phase >= 2) return makeFrontalStepCode(e, j, phase - 1);
    if (phase == 1) return j == 0 ? makeFrontalStepCode(e, 0, 0) : makeFrontalStepCode(e, j - 1, 3);
    if (e == 0) return -1;
    return makeFrontalStepCode(e - 1, std::max(elementFrontDofTotal(e - 1) - 1, 0), 3);
}

int32_t lastFrontalStepCode() {
    for (int32_t e = elementCount() - 1; e >= 0; --e) {
        int32_t j = lastEliminatedDof(e);
        if (j >= 0) return makeFrontalStepCode(e, j, 3);
    }
    return 0;
}

void initialiseFrontSize() {
    if ((int32_t)D.cells.size() != (2 * V.n + 2) * V.n) allocateFrontArrays();
    D.maxFrontLength = -1;
    D.maxFront = std::clamp(computeMaximumFrontWidth(), 1, std::max(V.n, 1));
    D.frontRowCount = 2 * D.maxFront + 2;
    layoutFrontalPanels();
}

void resetFrontalDemonstration() {
    initialiseFrontSize();
    std::fill(D.cells.begin(), D.cells.end(), 0.0);
    std::fill(D.filled.begin(), D.filled.end(), 0);
    std::fill(D.marks.begin(), D.marks.end(), 0);
    std::fill(D.firstEquation.begin(), D.firstEquation.end(), -1);
    std::fill(D.secondEquation.begin(), D.secondEquation.end(), -1);
    std::fill(D.slotEquation.begin(), D.slotEquation.end(), -1);
    std::fill(D.storedEquation.begin(), D.storedEquation.end(), -1);
    std::fill(D.storedSlot.begin(), D.storedSlot.end(), -1);
    std::fill(V.workForce.begin(), V.workForce.end(), 0.0);
    std::fill(V.workForceFilled.begin(), V.workForceFilled.end(), 0);
    D.storeColumn = V.n - 1;
    D.frontLength = D.maxFrontLength = -1;
    D.markedFrontNode = -1;
    D.frontSlot = -1;
    D.illConditioned = 0;
    D.elementAssembled.assign(elementCount(), 0);
    D.supportPending.assign(equationModel.nodeCount, 0);
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) D.supportPending[node] = getNodeSupport(node) != nullptr;
    V.stiffnessComplete = 0;
    V.solved = 0;
}

bool runFrontalSteps(int32_t from, int32_t to, int16_t kind) {
    if (V.pendingCommand != 0 || !V.prepared) return false;
    runWindowed = systemEquationsView != nullptr;
    bool done = false;
    if (from == 0) {
        resetFrontalDemonstration();
        loadFrontForces();
    }
    V.stiffnessComplete = 0;
    V.solved = 0;
    V.assemblyRunning = kind == frontalRunPlay ? 1 : 0;
    RunEnd end = runGoesOn;
    for (int32_t l = 0; l < elementCount() && end == runGoesOn; ++l) {
        if (kind == frontalRunPlay) V.pendingCommand = 0;
        int32_t code = makeFrontalStepCode(l, 0, 0);
        if (code > to) {
            end = runEnds;
            break;
        }
        if (code >= from && isElementAssembled(l)) {
            done = true;
            D.currentStep = code;
            // Played with flights, the element flies across the model view into the front.
            if (kind == frontalRunPlay && V.flightStepPixels > 0 && runWindowed) {
                animateElementFlight(l);
                if (isRunStopped()) return done;
            }
            if (!assembleIntoFront(l)) {
                end = runIllConditioned;
                break;
            }
            if (kind == frontalRunPlay || kind == frontalRunSingleStep) {
                markElements(l);
                showStep(kind);
                if (isRunStopped()) return done;
                if (kind == frontalRunPlay && takePendingCommand()) return true;
                if (isRunStopped()) return done;
            }
        }
        if (isElementAssembled(l)) end = eliminateElementDofs(l, from, to, kind, &done);
        if (end == runTakenOver) return true;
    }
    if (end == runGoesOn) V.stiffnessComplete = 1;
    if (end == runIllConditioned) {
        reportNotice("Equations are ill conditioned! Check boundary conditions, element properties and integration order.");
        D.illConditioned = 1;
        V.stiffnessComplete = 0;
        done = true;
    }
    // The model view shows the elements in the front up to the step reached.
    int32_t reached = std::clamp(D.currentStep / 1000, 0, std::max(elementCount() - 1, 0));
    V.marksUpTo = end == runGoesOn ? elementCount() : reached;
    V.currentMark = end == runGoesOn ? -1 : reached;
    if (end == runGoesOn) D.markedFrontNode = -1;
    if (D.currentStep == D.targetStep) std::fill(D.marks.begin(), D.marks.end(), 0);
    for (int32_t e = 0; e < elementCount(); ++e) D.elementAssembled[e] = e <= reached && isElementAssembled(e);
    updateForceZeroThreshold();
    V.assemblyRunning = 0;
    V.pendingCommand = 0;
    return done;
}

void playFrontalSteps() {
    D.currentStep = nextFrontalStepCode(D.currentStep);
    runFrontalSteps(D.currentStep, frontalEndCode, 1);
}

void stepFrontalForward() {
    // An elimination alone is no step: the store after it is taken with it.
    for (int32_t guard = 0; guard < 100000; ++guard) {
        int32_t code = nextFrontalStepCode(D.currentStep);
        if (code == 0) {
            runFrontalSteps(0, 0, 3);
            D.currentStep = 0;
            return;
        }
        if (runFrontalSteps(code, code, 3)) return;
        D.currentStep = code;
    }
}

void stepFrontalBack() {
    int32_t code = previousFrontalStepCode(D.currentStep);
    if (code < 0) {
        beepWarning();
        return;
    }
    runFrontalSteps(0, code, 2);
    D.currentStep = code;
}

void runFrontalToEnd() {
    D.markedFrontNode = -1;
    D.targetStep = lastFrontalStepCode();
    runFrontalSteps(0, frontalEndCode, 4);
}

void backSubstituteFrontal() {
    std::vector<double> w(std::max(D.maxFront, 1), 0.0);
    int32_t b = D.frontRowCount - D.maxFront;
    double* F = V.workForce.data();
    // Last eliminated first: the stored rows from the top of the picture down.
    for (int32_t i = D.storeColumn + 1; i < V.n; ++i) {
        int32_t q = D.storedEquation[i], s = D.storedSlot[i];
        if (q < 0 || s < 0) continue;
        if (isFree(q)) {
            for (int32_t t = 0; t < D.maxFront; ++t)
                if (t != s) F[q] -= w[t] * D.cells[at(b + t, i)];
            F[q] /= D.cells[at(b + s, i)];
            w[s] = F[q];
        } else {
            // A settled support lends its value to the rows eliminated before it.
            F[q] = D.prescribedValues[q];
            w[s] = F[q];
        }
        V.workForceFilled[q] = 1;
    }
}

void shrinkFrontArea() {
    if (D.maxFrontLength > 0 && D.maxFrontLength != D.maxFront) resizeFrontArea(D.maxFrontLength);
}

void resetFrontalStepAssembly() {
    resetFrontalDemonstration();
    std::fill(V.elementAssembled.begin(), V.elementAssembled.end(), 0);
    V.loadSetAssembled.clear();
    D.markedFrontNode = -1;
    V.marksUpTo = 0;
    V.currentMark = -1;
    V.stiffnessComplete = 0;
}

bool addElementToFront(int32_t e) {
    if (!V.prepared || e < 0 || e >= elementCount() || !isElementAssembled(e) || D.cells.empty()) return false;
    if (D.elementAssembled[e]) {
        reportNotice("The element has already been assembled.");
        return false;
    }
    // The first element brings the whole force vector with it.
    if (std::none_of(D.elementAssembled.begin(), D.elementAssembled.end(), [](uint8_t a) { return a != 0; })) {
        loadFrontForces();
        markEveryLoadSetAssembled();
    }
    if (e < (int32_t)V.elementAssembled.size()) V.elementAssembled[e] = 1;
    V.currentMark = e;
    V.marksUpTo = 0;
    if (!assembleIntoFront(e, true)) {
        reportNotice("MaxFront exceeded.");
        return false;
    }
    // The area takes the front as far as it has been used.
    shrinkFrontArea();
    updateForceZeroThreshold();
    if (systemEquationsView) {
        playElementMatrixFlight(e);
        refreshSystemEquationsView();
    }
    if (!V.prepared || !eliminateCompletedNodes(e)) return false;
    bool all = true;
    for (int32_t other = 0; other < elementCount(); ++other)
        if (isElementAssembled(other) && !D.elementAssembled[other]) all = false;
    if (all) {
        V.stiffnessComplete = 1;
        D.markedFrontNode = -1;
        std::fill(D.marks.begin(), D.marks.end(), 0);
    }
    updateForceZeroThreshold();
    return true;
}

std::vector<ValueFlight> planFrontMatrixFlight(int32_t e) {
    std::vector<ValueFlight> plan;
    if (!V.prepared || e < 0 || e >= elementCount() || D.cells.empty()) return plan;
    int16_t d = getElementDofPerNode(e), stride = getElementDofPerNodeExtra(e);
    std::vector<int32_t> equations, local, slots;
    for (int32_t a = 0; a < getElementNodeCount(e); ++a)
        for (int16_t k = 0; k < getNodeDofCount(nodesOf(e)[a]) && k < d; ++k) {
            int32_t q = getNodeFirstDofPosition(nodesOf(e)[a]) + k, slot = -1;
            for (int32_t s = 0; s < D.maxFront && slot < 0; ++s)
                if (D.slotEquation[s] == q) slot = s;
            if (slot < 0) continue;
            equations.push_back(q);
            local.push_back(a * stride + k);
            slots.push_back(slot);
        }
    int32_t localCount = getElementLocalDofCount(e);
    std::vector<double> packed((size_t)localCount * (localCount + 1) / 2, 0.0);
    equationModel.computeElementStiffness(e, 0, packed.data());
    for (size_t m = 0; m < equations.size(); ++m)
        for (size_t k = 0; k <= m; ++k) {
            ValueFlight f;
            // The element panel shows the upper triangle; the front its lower one.
            f.sourceColumn = (int32_t)m, f.sourceRow = (int32_t)k;
            f.column = std::max(slots[m], slots[k]), f.row = std::min(slots[m], slots[k]);
            f.form = formFrontal;
            f.free = isFree(equations[m]) && isFree(equations[k]);
            f.value = packed[packedSymmetricIndex(local[m], local[k])];
            plan.push_back(f);
        }
    return plan;
}

void releaseFrontalDemonstration() {
    D = FrontalDemonstration{};
    pivot = PivotRow{};
}

int16_t decodeFrontCell(int32_t row, int32_t column, int32_t* first, int32_t* second) {
    *first = *second = -1;
    if (row < 0 || column < 0 || row >= D.rows || column >= V.n || D.cells.empty()) return -1;
    size_t cell = at(row, column);
    *first = D.firstEquation[cell];
    *second = D.secondEquation[cell];
    return (D.marks[cell] & 2) ? 2 : (D.marks[cell] & 1) ? 1 : 0;
}
