// The numbers of the system equations view: equation order, skyline pointers,
// assembly element by element and at once, Gauss elimination of the square forms,
// LDLT reduction of the skyline forms, back substitution and the tool bar commands.
#include "teaching/system_equations.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solve_model_view.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "teaching/frontal_demonstration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

SystemEquationsView systemEquations = {};

namespace {

// The functions below pass their results through this one record: order, working matrix, force,
// and the flags that tell how far assembly and solution have come.
SystemEquationsView& V = systemEquations;

// Indices are natural equation numbers, with the n by n matrix stored in one vector. The cast
// keeps the product from overflowing 32 bits: for n = 50000 it reaches 2.5 billion.
double& W(int32_t a, int32_t b) { return V.workMatrix[(size_t)a * V.n + b]; }
// Records that an entry was written at all, so an entry whose contributions cancel to zero can be
// told from one never touched.
uint8_t& WF(int32_t a, int32_t b) { return V.workFilled[(size_t)a * V.n + b]; }

// Entry of the working matrix at picture row r, column c (positions): the picture shows
// the first index of the working matrix across, the second down.
double& K(int32_t r, int32_t c) { return W(V.equationOrder[c], V.equationOrder[r]); }
void markK(int32_t r, int32_t c) { WF(V.equationOrder[c], V.equationOrder[r]) = 1; }
double& F(int32_t r) { return V.workForce[V.equationOrder[r]]; }
void markF(int32_t r) { V.workForceFilled[V.equationOrder[r]] = 1; }

int32_t elementCount() { return equationModel.elementCount; }

// Natural equations of the element's local DOFs below its DOFs per node.
std::vector<int32_t> elementEquations(int32_t e, std::vector<int32_t>* local) {
    std::vector<int32_t> equations;
    int16_t d = getElementDofPerNode(e), stride = getElementDofPerNodeExtra(e);
    int32_t count = getElementNodeCount(e);
    const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
    for (int32_t a = 0; a < count; ++a)
        for (int16_t k = 0; k < d && k < getNodeDofCount(nodes[a]); ++k) {
            equations.push_back(getNodeFirstDofPosition(nodes[a]) + k);
            // The local number steps by the full stride, which may exceed the DOFs taken: with a
            // stride of 3, DOF 1 of node 2 is local number 2 * 3 + 1 = 7.
            if (local) local->push_back(a * stride + k);
        }
    return equations;
}

// Adds the element's stiffness to what is already there, so calling it twice counts the element
// twice. Callers clear the matrix first or keep a record of what is in.
void addElement(int32_t e) {
    if (!isElementAssembled(e)) return;
    int32_t localCount = getElementLocalDofCount(e);
    // One triangle including the diagonal: 8 local DOFs need 8 * 9 / 2 = 36 numbers.
    std::vector<double> packed((size_t)localCount * (localCount + 1) / 2, 0.0);
    equationModel.computeElementStiffness(e, 0, packed.data());
    std::vector<int32_t> local;
    std::vector<int32_t> equations = elementEquations(e, &local);
    for (size_t i = 0; i < equations.size(); ++i)
        for (size_t j = 0; j < equations.size(); ++j) {
            W(equations[i], equations[j]) += packed[packedSymmetricIndex(local[i], local[j])];
            WF(equations[i], equations[j]) = 1;
        }
}

double springOf(const NodeSupport* support, int16_t k) {
    // A value smaller than 1e-6 in magnitude counts as no spring.
    return std::fabs(support->values[k]) >= 1e-6 ? support->values[k] : 0.0;
}

void addNodeSupport(int32_t node) {
    double largest = 0.0;
    int32_t e = getNodeFirstDofPosition(node);
    // The largest diagonal term of the node sets the stiffness of skewed supports, so the node's
    // elements should be in the matrix before this is called.
    for (int16_t k = 0; k < getNodeDofCount(node); ++k) largest = std::max(largest, W(e + k, e + k));
    double block[7][7];
    int16_t count = nodeSupportBlock(node, largest, block);
    for (int16_t a = 0; a < count; ++a)
        for (int16_t b = 0; b < count; ++b) W(e + a, e + b) += block[a][b];
}

void addSupports() {
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) addNodeSupport(node);
}

// Free DOFs take the load vector's value, restrained ones their prescribed displacement.
void addLoads() {
    buildLoadVector(loadModeStatic, 0.0);
    // The vector thus holds two kinds of value, forces at free DOFs and displacements at
    // restrained ones. A missing source vector counts as zero.
    for (int32_t q = 0; q < V.n; ++q) {
        V.workForce[q] = V.equationFree[q] ? (solveState.loadVector ? solveState.loadVector[q] : 0.0)
                                           : (solveState.displacementVector ? solveState.displacementVector[q] : 0.0);
        V.workForceFilled[q] = 1;
    }
    // The force is fresh, so the effect of the settlements has to be taken into it again before
    // solving.
    V.settlementsMoved = 0;
}

void clearWorkingSystem() {
    std::fill(V.workMatrix.begin(), V.workMatrix.end(), 0.0);
    std::fill(V.workFilled.begin(), V.workFilled.end(), 0);
    std::fill(V.workForce.begin(), V.workForce.end(), 0.0);
    std::fill(V.workForceFilled.begin(), V.workForceFilled.end(), 0);
    V.settlementsMoved = 0;
}

double largestMagnitude(const std::vector<double>& values) {
    double m = 0.0;
    for (double v : values) m = std::max(m, std::fabs(v));
    return m;
}

void setScaleAndThresholds() {
    double m = largestMagnitude(V.workMatrix);
    // The threshold follows the size of the matrix: with a largest entry of 2e8, the limit is
    // 0.02. Assembly must be finished before this runs.
    V.matrixZeroThreshold = m * 1e-10;
    computeDisplayScale(m, &V.displayExponent, &V.displayScale);
    updateForceZeroThreshold();
}

// Column of a skyline address (positions below the free count); -1 when none holds it.
int32_t skylineColumnOf(int64_t address) {
    // The first pointer beyond the address belongs to the next column. With pointers {0, 1, 3, 6},
    // address 4 finds the 6 at index 3, so it lies in column 2.
    auto it = std::upper_bound(V.skylinePointers.begin(), V.skylinePointers.end(), (int32_t)address);
    int32_t c = (int32_t)(it - V.skylinePointers.begin()) - 1;
    return c >= 0 && c < V.n && address < V.skylinePointers[c + 1] ? c : -1;
}

// A column is stored from its diagonal upwards: P[c] is the diagonal and each further address is
// one row higher. With pointers {0, 1, 3, 6}, address 4 is row 2 - (4 - 3) = 1 of column 2. The
// address must lie within the skyline.
double skylineEntry(int64_t address) {
    int32_t c = skylineColumnOf(address);
    return K(c - (int32_t)(address - V.skylinePointers[c]), c);
}

// Writes the entry and its mirror.
void setSkylineEntry(int64_t address, double value) {
    int32_t c = skylineColumnOf(address);
    int32_t r = c - (int32_t)(address - V.skylinePointers[c]);
    // The numbers live in the full matrix and the skyline is only a way to address them. Both
    // halves are written so that the square stays symmetric.
    K(r, c) = value;
    K(c, r) = value;
    markK(r, c);
    markK(c, r);
}

// A restrained DOF's prescribed value acts on the free equations through its column;
// without this, a support settlement would be lost from the solution.
void moveSettlementsToForce() {
    // Both decomposition and back substitution ask for this step. The flag lets it happen once, as
    // a second subtraction would count the settlement twice.
    if (V.settlementsMoved) return;
    V.settlementsMoved = 1;
    int32_t m = V.freeEquationCount;
    for (int32_t c = m; c < V.n; ++c) {
        double u = solveState.displacementVector ? solveState.displacementVector[V.equationOrder[c]] : 0.0;
        if (u == 0.0) continue;
        // With a coupling of -100 and a prescribed displacement of 0.01, the free equation gains a
        // force of 1. The coupling columns are not changed by either decomposition, so this also
        // works after the skyline form is reduced.
        for (int32_t r = 0; r < m; ++r) F(r) -= K(r, c) * u;
    }
}

// Called after the free equations are solved, so that the force vector then holds the displacement
// of every DOF.
void writePrescribedValuesIntoSolution() {
    for (int32_t q = 0; q < V.n; ++q)
        if (!V.equationFree[q]) V.workForce[q] = solveState.displacementVector ? solveState.displacementVector[q] : 0.0;
}

// Relies on the order of the form constants: the square forms must lie together between formSquare
// and formBand.
bool isSquareForm(int16_t form) { return form >= formSquare && form <= formBand; }

void decompose() {
    if (V.decomposed) {
        reportNotice("Already decomposed.");
        return;
    }
    if (V.storageForm == formFrontal) {
        reportNotice("Already decomposed during assembly stage. Proceed to back substitution.");
        return;
    }
    if (!isStiffnessComplete()) {
        reportNotice("The stiffness matrix is not completely assembled.");
        return;
    }
    // Only the square forms need the force at this point, because their elimination changes it
    // along with the matrix. The skyline forms reduce the matrix alone and use the force in back
    // substitution.
    if (isSquareForm(V.storageForm) && !isForceVectorComplete()) {
        reportNotice("The force vector is not completely assembled.");
        return;
    }
    // Both methods reduce the leading freeEquationCount equations, so the free ones must stand
    // first.
    if (!V.partitioned) {
        reportNotice("Unpartitioned matrix cannot be decomposed.  Partition matrix first.");
        return;
    }
    if (isSquareForm(V.storageForm)) {
        // Must come before the elimination, which carries the force along; the settlements would
        // otherwise miss those operations.
        moveSettlementsToForce();
        // The flag is set only when the reduction succeeds, so a failure keeps back substitution
        // locked.
        V.decomposed = decomposeSquareForm() ? 1 : 0;
    } else {
        V.decomposed = decomposeSkylineForm() ? 1 : 0;
    }
    updateForceZeroThreshold();
}

// Leaving manual assembly: the frontal form runs its demonstration to the end again, the
// others show the complete system.
void leaveStepAssembly() {
    V.stepAssembly = 0;
    if (V.storageForm == formFrontal) {
        initialiseFrontSize();
        runFrontalToEnd();
    } else {
        assembleCompleteSystem();
    }
}

// The run commands of the frontal form, which decomposes while it assembles. False for
// the commands the forms share.
bool runFrontalCommand(int16_t code) {
    if (code < commandAssembleAll || code > commandRunAssembly) return false;
    // "All" does nothing in manual assembly; a step or a run ends it first.
    if (V.stepAssembly) {
        if (code == commandAssembleAll) return true;
        leaveStepAssembly();
    }
    switch (code) {
    case commandAssembleAll: runFrontalToEnd(); break;
    case commandStepBack: stepFrontalBack(); break;
    case commandStepForward: stepFrontalForward(); break;
    case commandRunAssembly: playFrontalSteps(); break;
    default: return false;
    }
    V.lastCommand = code;
    return true;
}

void backSubstitute() {
    // The frontal form is exempt because it reduces its equations while it assembles.
    if (V.storageForm != formFrontal && !V.decomposed) {
        reportNotice("Matrix has not been decomposed.");
        return;
    }
    if (!isStiffnessComplete()) {
        reportNotice("The stiffness matrix is not completely assembled.");
        return;
    }
    if (!isForceVectorComplete()) {
        reportNotice("The force vector is not completely assembled.");
        return;
    }
    if (V.solved) {
        reportNotice("Already solved.");
        return;
    }
    if (V.storageForm == formFrontal) {
        backSubstituteFrontal();
    } else {
        // For the square forms this was done in decompose and has no effect here; for the skyline
        // forms it is the first time.
        moveSettlementsToForce();
        if (isSquareForm(V.storageForm)) backSubstituteSquareForm();
        else backSubstituteSkylineForm();
    }
    // Comes last because the solution steps read only the free entries, while the complete vector
    // also shows the prescribed values.
    writePrescribedValuesIntoSolution();
    updateForceZeroThreshold();
    V.solved = 1;
}

}  // namespace

// Springs on the diagonal of free DOFs; skewed supports as a stiff block along their axes.
int16_t nodeSupportBlock(int32_t node, double largestDiagonal, double block[7][7]) {
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b) block[a][b] = 0.0;
    const NodeSupport* support = getNodeSupport(node);
    // The block has room for 7 DOFs, so the count is capped there.
    int16_t count = std::min<int16_t>(getNodeDofCount(node), 7);
    if (!support || count <= 0) return 0;
    if (support->skewAxes) {
        // A restrained skewed direction cannot be taken out as a single equation. It gets a
        // stiffness a million times the node's largest, which holds it nearly fixed.
        double v = largestDiagonal * 1e6;
        int16_t dimension = std::min<int16_t>(equationModel.spatialDimension, count);
        for (int16_t i = 0; i < count; ++i) {
            double k = support->freeFlags[i] ? springOf(support, i) : v;
            // DOFs beyond the spatial dimension are not turned by the skew axes and stay on their
            // own diagonal.
            if (i >= dimension) {
                block[i][i] += k;
                continue;
            }
            // Turns a stiffness along axis i into the global directions. For the axis (0.6, 0.8)
            // and k = 1 it adds 0.36 and 0.64 on the diagonal and 0.48 beside it.
            for (int16_t a = 0; a < dimension; ++a)
                for (int16_t b = 0; b < dimension; ++b) block[a][b] += k * support->axes[i][a] * support->axes[i][b];
        }
        return count;
    }
    for (int16_t k = 0; k < count; ++k)
        if (support->freeFlags[k]) block[k][k] += springOf(support, k);
    return count;
}

// ---- order and pointers ----

void orderEquations() {
    V.equationOrder.assign(V.n, 0);
    V.positionOf.assign(V.n, 0);
    int32_t at = 0;
    auto place = [&](bool wanted) {
        for (int32_t q = 0; q < V.n; ++q)
            if (!V.partitioned || (V.equationFree[q] != 0) == wanted) {
                V.positionOf[q] = at;
                V.equationOrder[at++] = q;
            }
    };
    place(true);
    // Unpartitioned, the first pass has placed every equation, so this count is then n and does
    // not describe the restraints.
    V.freeEquationCount = at;
    if (V.partitioned) place(false);
    // The solvers' DOF table takes the picture position of every DOF.
    for (int32_t q = 0; q < V.n; ++q) {
        int32_t node = V.equationNode[q];
        int16_t k = V.equationDof[q];
        // DOFs or nodes beyond the table's size, and components without a row, are passed over.
        if (k < solveState.dofTableComponentCount && node < solveState.dofTableNodeCount && solveState.dofTable[k]) solveState.dofTable[k][node] = V.positionOf[q];
    }
}

// Works in two passes in the same array: first each slot takes the lowest position its column is
// coupled to, then the slots become running addresses. Needs the order from orderEquations, and
// returns the total number of entries.
int64_t computeSkylinePointers() {
    // The start value n marks a position that no element has touched.
    V.skylinePointers.assign(V.n + 1, V.n);
    for (int32_t e = 0; e < elementCount(); ++e) {
        if (!isElementAssembled(e)) continue;
        std::vector<int32_t> equations = elementEquations(e, nullptr);
        if (equations.empty()) continue;
        int32_t m = V.n;
        for (int32_t q : equations) m = std::min(m, V.positionOf[q]);
        // Every equation of an element reaches up to the element's lowest position, so a column's
        // height follows from the elements that share it.
        for (int32_t q : equations) V.skylinePointers[V.positionOf[q]] = std::min(V.skylinePointers[V.positionOf[q]], m);
    }
    if (V.n == 0) return 0;
    int32_t low = std::min(V.skylinePointers[0], 0);
    V.skylinePointers[0] = 0;
    // Writing slot c + 1 would destroy the next column's lowest position, so low takes it first.
    // Lowest positions {0, 0, 1} give heights 1, 2, 2 and pointers {0, 1, 3, 5}.
    for (int32_t c = 0; c < V.n; ++c) {
        // A position no element couples holds its diagonal alone.
        int32_t height = c - std::min(low, c) + 1;
        low = V.skylinePointers[c + 1];
        V.skylinePointers[c + 1] = V.skylinePointers[c] + height;
    }
    return V.skylinePointers[V.n];
}

// ---- assembly ----

void updateForceZeroThreshold() { V.forceZeroThreshold = largestMagnitude(V.workForce) * 1e-10; }

void assembleCompleteSystem() {
    // The casts make these products 64 bits wide, since n squared can exceed 32 bits.
    V.squareEntryCount = (int64_t)V.n * V.n;
    V.symmetricEntryCount = (int64_t)V.n * (V.n + 1) / 2;
    V.bandEntryCount = (int64_t)V.n * V.halfBandWidth;
    // Both orders are built just to count their skylines. Two flips leave partitioned as it was.
    for (int flip = 0; flip < 2; ++flip) {
        orderEquations();
        int64_t total = computeSkylinePointers();
        (V.partitioned ? V.skylineEntryCountPartitioned : V.skylineEntryCountNatural) = total;
        V.partitioned = !V.partitioned;
    }
    // The loop ended with the pointers of the other setting, so order and pointers are made again
    // for the one in force.
    orderEquations();
    computeSkylinePointers();
    clearWorkingSystem();
    // Elements come before supports, because the support of a node reads the diagonal they have
    // built up.
    for (int32_t e = 0; e < elementCount(); ++e) addElement(e);
    addSupports();
    addLoads();
    setScaleAndThresholds();
    V.stiffnessComplete = 1;
    V.assembledElementCount = 0;
    V.highlightedElement = -1;
    V.marksUpTo = 0;
    V.currentMark = -1;
}

// Unlike assembleCompleteSystem, this keeps the order, the pointers and the display scale and
// marks every element as passed.
void assembleAllElements() {
    clearWorkingSystem();
    for (int32_t e = 0; e < elementCount(); ++e) addElement(e);
    addSupports();
    addLoads();
    updateForceZeroThreshold();
    V.assemblyRunning = 0;
    V.stiffnessComplete = 1;
    V.highlightedElement = -1;
    V.marksUpTo = elementCount();
    V.currentMark = -1;
}

void assembleNextElement() {
    int32_t count = elementCount();
    // A step after the last element only rewinds the counter. The full matrix stays until the
    // following step clears it and starts with element 0.
    if (V.assembledElementCount >= count) {
        V.assembledElementCount = 0;
        V.stiffnessComplete = 0;
        return;
    }
    if (V.assembledElementCount == 0) clearWorkingSystem();
    V.lastCommand = 0;
    if (V.assembledElementCount == count - 1) {
        addSupports();
        addLoads();
    }
    V.highlightedElement = V.assembledElementCount;
    // Taken before the counter moves on, so the marks name the element being added.
    V.marksUpTo = V.currentMark = V.assembledElementCount;
    addElement(V.assembledElementCount++);
    V.stiffnessComplete = V.assembledElementCount == count ? 1 : 0;
    updateForceZeroThreshold();
}

// Steps back by building the matrix again from the elements that remain, since the filled marks of
// a sum cannot be undone by subtraction. From 5 elements it adds 0 to 3 again and highlights
// element 3; from 1 element nothing is highlighted.
void removeLastElement() {
    if (V.assembledElementCount == 0) {
        V.stiffnessComplete = 0;
        return;
    }
    clearWorkingSystem();
    --V.assembledElementCount;
    for (int32_t e = 0; e < V.assembledElementCount; ++e) addElement(e);
    V.highlightedElement = V.assembledElementCount - 1;
    V.currentMark = V.assembledElementCount - 1;
    V.marksUpTo = std::max(V.currentMark, 0);
    V.stiffnessComplete = 0;
    updateForceZeroThreshold();
}

// Starts assembly by hand with an empty system. The records are sized for the present elements and
// load sets, so it also serves after their number has changed.
void resetStepAssembly() {
    V.elementAssembled.assign(elementCount(), 0);
    V.loadSetAssembled.assign(attributeSetTables.loadSetCount, 0);
    clearWorkingSystem();
    V.stiffnessComplete = 0;
    V.marksUpTo = 0;
    V.currentMark = -1;
}

std::vector<int32_t> elementEquationList(int32_t element) { return elementEquations(element, nullptr); }

// Lists where each number of the element matrix lands in the picture without changing the working
// matrix. An invalid element or an unprepared view gives an empty plan.
std::vector<ValueFlight> planElementMatrixFlight(int32_t e) {
    if (V.storageForm == formFrontal) return planFrontMatrixFlight(e);
    std::vector<ValueFlight> plan;
    if (e < 0 || e >= elementCount() || !V.prepared) return plan;
    int32_t localCount = getElementLocalDofCount(e);
    std::vector<double> packed((size_t)localCount * (localCount + 1) / 2, 0.0);
    equationModel.computeElementStiffness(e, 0, packed.data());
    std::vector<int32_t> local;
    std::vector<int32_t> equations = elementEquations(e, &local);
    bool both = V.storageForm == formSymmetricSkyline;
    // The combined form shows two pictures, so an entry can fly to both. For the other forms the
    // second place is 0 and is skipped.
    const int16_t forms[2] = {both ? (int16_t)formSymmetric : V.storageForm, both ? (int16_t)formSkyline : (int16_t)0};
    for (int32_t i = 0; i < (int32_t)equations.size(); ++i)
        for (int32_t j = 0; j < (int32_t)equations.size(); ++j) {
            int32_t column = V.positionOf[equations[i]], row = V.positionOf[equations[j]];
            for (int16_t form : forms) {
                PixelRect cell;
                // A form that has no cell for this position gets no flight.
                if (form == 0 || !computeMatrixCellRect(column, row, &cell, form)) continue;
                // The element panel shows the square matrix, or its upper triangle for the other forms.
                bool square = V.storageForm == formSquare;
                ValueFlight f;
                // Without the square matrix, a lower entry starts from its mirror in the upper
                // triangle: i = 1 and j = 3 start at column 3, row 1, just as i = 3 and j = 1 do.
                f.sourceColumn = square ? i : std::max(i, j);
                f.sourceRow = square ? j : std::min(i, j);
                f.column = column, f.row = row, f.form = form;
                f.free = V.equationFree[equations[i]] && V.equationFree[equations[j]];
                f.value = packed[packedSymmetricIndex(local[i], local[j])];
                plan.push_back(f);
            }
        }
    return plan;
}

void assembleSelectedElements() {
    orderEquations();
    std::fill(V.workMatrix.begin(), V.workMatrix.end(), 0.0);
    std::fill(V.workFilled.begin(), V.workFilled.end(), 0);
    // Nodes are only noted while the elements go in. Each noted node then gets its support once,
    // however many selected elements share it, and after their stiffness is there.
    std::vector<uint8_t> touched(equationModel.nodeCount, 0);
    // An element number is used in both the equation model and the model table, so it must be
    // below both counts.
    for (int32_t e = 0; e < elementCount() && e < modelTables.elementCount; ++e) {
        if (modelTables.elementTable[e]->selected != 1) continue;
        addElement(e);
        if (e < (int32_t)V.elementAssembled.size()) V.elementAssembled[e] = 1;
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        for (int32_t a = 0; a < getElementNodeCount(e); ++a) touched[nodes[a]] = 1;
    }
    for (int32_t node = 0; node < equationModel.nodeCount; ++node)
        if (touched[node]) addNodeSupport(node);
    V.assembledElementCount = 0;
}

// Manual assembly in the frontal form: the picked elements not yet in enter the front in
// table order.
void addPickedElementsToFront() {
    bool added = false, again = false;
    for (int32_t e = 0; e < elementCount() && e < modelTables.elementCount; ++e) {
        if (modelTables.elementTable[e]->selected != 1) continue;
        if (e < (int32_t)frontal.elementAssembled.size() && frontal.elementAssembled[e]) {
            again = true;
            continue;
        }
        // A refused element ends the whole pick; those already taken into the front stay there.
        if (!addElementToFront(e)) return;
        added = true;
    }
    // The notice appears only when the pick brought nothing new. One new element among several old
    // ones is added without a word.
    if (!added && again) reportNotice("The element has already been assembled.");
}

void onElementsPicked() {
    if (!V.prepared) return;
    if (V.stepAssembly && V.storageForm == formFrontal) {
        addPickedElementsToFront();
        V.selectionHighlighted = 0;
        V.highlightedElement = -1;
        showSystemEquationsMarks();
        return;
    }
    if (V.stepAssembly) {
        assembleSelectedElements();
        V.selectionHighlighted = 0;
    } else {
        // Outside manual assembly a pick changes no numbers and only highlights.
        V.selectionHighlighted = 1;
    }
    V.highlightedElement = -1;
}

// ---- completeness ----

bool isStiffnessComplete() {
    if (!V.stepAssembly) return V.stiffnessComplete != 0;
    // Elements that take no part in the assembly are not waited for. An element beyond the end of
    // the record counts as still missing.
    for (int32_t e = 0; e < elementCount(); ++e)
        if (isElementAssembled(e) && (e >= (int32_t)V.elementAssembled.size() || !V.elementAssembled[e])) return false;
    return true;
}

// By hand the vector is complete once every load set holding an object is in.
bool isForceVectorComplete() {
    // Outside manual assembly the loads go in with the elements, so only the stiffness test can
    // hold up the solution.
    if (!V.stepAssembly) return true;
    for (int32_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (set && set->objectCount > 0 && !isLoadSetAssembled(s)) return false;
    }
    return true;
}

// ---- assembly by hand ----

namespace {

// An element is open if it takes part in the assembly but is not yet in. The caller marks its own
// element first, so that one does not count.
bool nodeHasOpenElement(int32_t node) {
    for (int32_t e = 0; e < elementCount(); ++e) {
        if (!isElementAssembled(e) || (e < (int32_t)V.elementAssembled.size() && V.elementAssembled[e])) continue;
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        if (std::find(nodes, nodes + getElementNodeCount(e), node) != nodes + getElementNodeCount(e)) return true;
    }
    return false;
}

}  // namespace

// Adds one element by hand and returns false if it is invalid, takes no part or is already in,
// which keeps its stiffness from being added twice.
bool addElementToWorkMatrix(int32_t e) {
    if (!V.prepared || e < 0 || e >= elementCount() || !isElementAssembled(e)) return false;
    if ((int32_t)V.elementAssembled.size() != elementCount()) V.elementAssembled.resize(elementCount(), 0);
    if (V.elementAssembled[e]) return false;
    // Must precede the loop over the nodes, where nodeHasOpenElement would otherwise find this
    // very element open and hold back every support.
    V.elementAssembled[e] = 1;
    addElement(e);
    // A node's support goes in with its last element, as the complete assembly adds it
    // after all of them (a skewed support is scaled by the node's whole diagonal).
    const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
    // The search among the earlier nodes skips a repeated one: with nodes {4, 7, 7, 9} the second
    // 7 is passed over, as its support would otherwise be added twice.
    for (int32_t a = 0; a < getElementNodeCount(e); ++a)
        if (std::find(nodes, nodes + a, nodes[a]) == nodes + a && !nodeHasOpenElement(nodes[a])) addNodeSupport(nodes[a]);
    V.highlightedElement = e;
    V.currentMark = e;
    V.stiffnessComplete = isStiffnessComplete() ? 1 : 0;
    return true;
}

bool isLoadSetAssembled(int32_t s) { return s >= 0 && s < (int32_t)V.loadSetAssembled.size() && V.loadSetAssembled[s]; }

void markEveryLoadSetAssembled() { V.loadSetAssembled.assign(attributeSetTables.loadSetCount, 1); }

// Borrows the program's own load pass for one set: the pass marks and the load vector are saved,
// the pass runs with only this set marked, its result is copied, and both are put back. Earlier
// entries are cleared even when the call is refused.
int32_t collectLoadForceEntries(int32_t s) {
    V.loadEntryEquations.clear();
    V.loadEntryValues.clear();
    if (!V.prepared || s < 0 || s >= attributeSetTables.loadSetCount || !solveState.loadVector) return 0;
    // The set converted alone: the load pass takes only the sets marked for it.
    std::vector<uint8_t> marks(attributeSetTables.loadSetCount, 0);
    for (int32_t k = 0; k < attributeSetTables.loadSetCount; ++k)
        if (LoadSet* set = attributeSetTables.loadSetTable[k]) {
            marks[k] = set->inLoadPass;
            set->inLoadPass = k == s;
        }
    const int32_t length = solveState.systemVectorLength;
    std::vector<double> global(solveState.loadVector, solveState.loadVector + length);
    clearNodalLoads();
    computeNodalLoads(1);
    assembleNodalLoadVector();
    std::vector<double> alone(solveState.loadVector, solveState.loadVector + length);
    // The result has been copied, so the complete loads return before anything else reads the
    // vector.
    std::copy(global.begin(), global.end(), solveState.loadVector);
    for (int32_t k = 0; k < attributeSetTables.loadSetCount; ++k)
        if (LoadSet* set = attributeSetTables.loadSetTable[k]) set->inLoadPass = marks[k];
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int32_t first = getNodeFirstDofPosition(node);
        int16_t count = getNodeDofCount(node);
        bool loaded = false;
        // A node counts as loaded when one of its components differs from zero. All its components
        // are then listed, zeros included: loads (0, -5) give two entries.
        for (int16_t k = 0; k < count; ++k) loaded = loaded || (first + k < length && std::fabs(alone[first + k]) > 1e-35);
        if (!loaded) continue;
        for (int16_t k = 0; k < count && first + k < V.n; ++k) {
            V.loadEntryEquations.push_back(first + k);
            V.loadEntryValues.push_back(alone[first + k]);
        }
    }
    return (int32_t)V.loadEntryValues.size();
}

// The entries grow with the set: none of its components is dropped. The global load
// vector keeps the complete assembly's loads, so it is not added to again.
bool addLoadForceEntries(int32_t s) {
    // A set that is already in is refused, since its forces would otherwise be added a second
    // time.
    if (!V.prepared || s < 0 || s >= attributeSetTables.loadSetCount || isLoadSetAssembled(s)) return false;
    collectLoadForceEntries(s);
    for (size_t i = 0; i < V.loadEntryEquations.size(); ++i) {
        int32_t q = V.loadEntryEquations[i];
        V.workForce[q] += V.loadEntryValues[i];
        V.workForceFilled[q] = 1;
    }
    if ((int32_t)V.loadSetAssembled.size() < attributeSetTables.loadSetCount)
        V.loadSetAssembled.resize(attributeSetTables.loadSetCount, 0);
    V.loadSetAssembled[s] = 1;
    updateForceZeroThreshold();
    return true;
}

// ---- decomposition and back substitution ----

double pictureEntry(int32_t row, int32_t column) { return K(row, column); }

// Eliminates among the free equations only and carries the force along. For the matrix {4, 2; 2,
// 3} and the force {8, 7} the factor is 0.5, which leaves 2 as the last pivot and 3 as the last
// force. The matrix and force are overwritten, so it must run once per assembly.
bool decomposeSquareForm() {
    int32_t m = V.freeEquationCount;
    for (int32_t p = 0; p < m; ++p) {
        double pivot = K(p, p);
        // A pivot of almost zero means the remaining structure can move without resistance;
        // dividing by it would fill the matrix with meaningless numbers.
        if (std::fabs(pivot) < 1e-20) {
            reportNotice("Unstable structure.");
            return false;
        }
        for (int32_t e = p + 1; e < m; ++e) {
            double f = K(p, e) / pivot;
            // The inner loop starts beyond p, so row p and column p keep their values. Row p is
            // the finished upper row, and column p is still needed for the factors of this step.
            for (int32_t g = p + 1; g < m; ++g) {
                K(g, e) -= f * K(g, p);
                markK(g, e);
            }
            F(e) -= f * F(p);
            markF(e);
        }
    }
    // The elimination left old numbers below the diagonal; they are cleared so that the picture
    // shows a triangular matrix.
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < r; ++c) K(r, c) = 0.0;
    return true;
}

// Works from the last free equation upwards, so each F(e) read is already a displacement.
// Continuing the example of decomposeSquareForm: 3 / 2 = 1.5, then (8 - 1.5 * 2) / 4 = 1.25.
void backSubstituteSquareForm() {
    for (int32_t p = V.freeEquationCount - 1; p >= 0; --p) {
        for (int32_t e = p + 1; e < V.freeEquationCount; ++e) F(p) -= F(e) * K(p, e);
        F(p) /= K(p, p);
        markF(p);
    }
}

// Reduces column by column to a unit triangular factor and a diagonal, both kept in place of the
// stiffness. Column i uses only columns before it, which are already finished. The force is not
// touched.
bool decomposeSkylineForm() {
    const std::vector<int32_t>& P = V.skylinePointers;
    for (int32_t i = 0; i < V.freeEquationCount; ++i) {
        int64_t a = P[i], t = (int64_t)P[i + 1] - 1;
        // One less than the number of entries above the diagonal: addresses 3 to 5 give c = 1, and
        // a column with its diagonal alone gives -1, so both steps below are skipped.
        int64_t c = t - a - 1;
        // Runs down the column from the second highest entry. The top one has nothing above it to
        // subtract.
        for (int64_t k = 1; k <= c; ++k) {
            int32_t l = (int32_t)(i - c + k - 1);
            int64_t b = t - k;
            int64_t d = (int64_t)P[l + 1] - P[l] - 1;
            if (d <= 0) continue;
            double s = 0.0;
            // Only rows present in both columns contribute, hence the shorter of the two heights.
            // Column l already holds multipliers, while column i is not yet divided.
            for (int64_t j = 1; j <= std::min(k, d); ++j) s += skylineEntry(b + j) * skylineEntry(P[l] + j);
            setSkylineEntry(b, skylineEntry(b) - s);
        }
        if (c >= 0) {
            double s = 0.0;
            for (int64_t j = a + 1; j <= t; ++j) {
                int32_t r = (int32_t)(i - (j - a));
                double g = skylineEntry(j);
                // Each entry is divided by the finished pivot of its row, and the diagonal loses
                // multiplier times old value. For {4, 2; 2, 3} the multiplier is 2 / 4 = 0.5 and
                // the pivot becomes 3 - 0.5 * 2 = 2.
                double multiplier = g / skylineEntry(P[r]);
                s += multiplier * g;
                setSkylineEntry(j, multiplier);
            }
            setSkylineEntry(a, skylineEntry(a) - s);
        }
        // Written as a negated comparison so that a result that is not a number is refused too,
        // along with zero and negative pivots.
        if (!(skylineEntry(a) > 0.0)) {
            reportNotice("Unstable system");
            return false;
        }
    }
    return true;
}

// Three sweeps in fixed order: forward through the multipliers, division by the pivots, then
// backward. With multiplier 0.5, pivots {4, 2} and force {8, 7} the vector becomes {8, 3}, then
// {2, 1.5}, then {1.25, 1.5}.
void backSubstituteSkylineForm() {
    const std::vector<int32_t>& P = V.skylinePointers;
    int32_t m = V.freeEquationCount;
    for (int32_t i = 0; i < m; ++i) {
        for (int64_t j = P[i] + 1; j < P[i + 1]; ++j) F(i) -= skylineEntry(j) * F(i - (int32_t)(j - P[i]));
        markF(i);
    }
    for (int32_t i = 0; i < m; ++i) F(i) /= skylineEntry(P[i]);
    // Column 0 holds only its diagonal, so the backward sweep can stop at 1. When column i is
    // reached, F(i) is final and can be taken out of the rows above.
    for (int32_t i = m - 1; i >= 1; --i)
        for (int64_t j = P[i] + 1; j < P[i + 1]; ++j) {
            int32_t r = i - (int32_t)(j - P[i]);
            F(r) -= skylineEntry(j) * F(i);
            markF(r);
        }
}

// ---- commands ----

void clearDecomposition() {
    V.decomposed = 0;
    V.solved = 0;
}

void runSystemEquationsCommand(int16_t code) {
    if (code == 0 || !V.prepared) return;
    if (V.assemblyRunning) {
        // During automatic assembly the first command is parked and not run here. If one is
        // already waiting, the frontal form drops the new one, while the other forms go on to
        // execute it.
        if (V.pendingCommand == 0) {
            V.pendingCommand = code;
            return;
        }
        if (V.storageForm == formFrontal) return;
    }
    if (V.storageForm == formFrontal && runFrontalCommand(code)) return;
    switch (code) {
    case commandAssembleAll:
        V.assemblyRunning = 0;
        // By hand the user chooses the elements, so this command is ignored then.
        if (V.stepAssembly) return;
        assembleAllElements();
        clearDecomposition();
        V.assembledElementCount = 0;
        V.lastCommand = commandAssembleAll;
        return;
    case commandStepBack:
    case commandStepForward:
    case commandRunAssembly:
        V.assemblyRunning = code == commandRunAssembly ? 1 : 0;
        if (V.stepAssembly) V.stepAssembly = 0;
        if (code == commandStepBack) removeLastElement();
        else if (code == commandStepForward) assembleNextElement();
        else runAutomaticAssembly();
        // Each of these steps changes the matrix, so an earlier reduction or solution no longer
        // belongs to it.
        clearDecomposition();
        if (code != commandRunAssembly) V.lastCommand = code;
        return;
    case commandToggleText:
        V.pictureMode = !V.pictureMode;
        setCellDimensions();
        layoutMatrixPanels();
        if (V.pictureMode) V.pictureScroll = PixelPoint{0, -1};
        return;
    case commandManualAssembly:
        clearDecomposition();
        if (V.stepAssembly) {
            leaveStepAssembly();
            return;
        }
        // Set before the reset, so the system is already in manual mode when it is emptied.
        V.stepAssembly = 1;
        if (V.storageForm == formFrontal) resetFrontalStepAssembly();
        else resetStepAssembly();
        return;
    case commandPartition:
        // The factors belong to the order they were computed in; another order would read them as
        // different equations.
        if (V.decomposed) {
            reportNotice("Decomposed matrix cannot be partitioned!");
            return;
        }
        if (V.storageForm == formFrontal) return;
        V.partitioned = !V.partitioned;
        // Only order and pointers change. The numbers stay where they are, because K and F look
        // them up through the order.
        orderEquations();
        computeSkylinePointers();
        return;
    case commandDecompose: decompose(); return;
    case commandBackSubstitute: backSubstitute(); return;
    default: return;
    }
}

void setStorageForm(int16_t form) {
    // The range test relies on the order of the form constants, and choosing the present form
    // again keeps its solution.
    if (form == 0 || form == V.storageForm || form < formSquare || form > formFrontal) return;
    V.storageForm = form;
    clearDecomposition();
    if (form == formFrontal) {
        initialiseFrontSize();
        if (V.stepAssembly) resetFrontalStepAssembly();
        else runFrontalToEnd();
        return;
    }
    assembleAllElements();
    assembleCompleteSystem();
    // The reset comes last, because manual assembly has to begin empty and the calls before it
    // fill the system.
    if (V.stepAssembly) resetStepAssembly();
}

void setNumberFormat(int16_t format) {
    if (format <= 0 || format > 6 || format == V.matrixNumberFormat) return;
    V.matrixNumberFormat = format;
    // The cell size is renewed only while numbers are displayed; switching the picture mode back
    // sets it anyway.
    if (!V.pictureMode) setCellDimensions();
}

void setAnimationSpeed(int16_t speed) {
    if (speed <= 0 || speed > 5 || speed == V.animationSpeed) return;
    V.animationSpeed = speed;
    static const int16_t frames[] = {40, 20, 10, 5}, steps[] = {5, 10, 20, 40};
    bool timed = speed >= 1 && speed <= 4;
    // Fewer frames go with longer steps, and their product is 200 at each timed speed: speed 3
    // gives 10 frames of 20 pixels. Speed 5 is untimed, with one frame and no step.
    V.flightFrames = timed ? frames[speed - 1] : 1;
    V.flightStepPixels = timed ? steps[speed - 1] : 0;
}

void resetMatrixViewSettings() {
    systemEquationsView = nullptr;
    V.matrixNumberFormat = 2;
    // Zero is no valid speed, so the call below cannot be refused as unchanged and is sure to set
    // the frame count and step as well.
    V.animationSpeed = 0;
    setAnimationSpeed(3);
}
