// Skyline solver. Only the upper triangle is stored, column by column upwards from
// the diagonal: K(i, k) lies at skylineColumnPointers[k] + (k - i). Vectors are not
// indexed by equation: equation k lives at loadVector[equationToDofMap[k]].
#include "analysis/solvers/skyline_solver.h"

#include "analysis/elements/destroyed_elements.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/elements/element_preparation.h"
#include "model/analysis_kind.h"
#include "platform/invariants.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Penalty factor of skewed supports over the largest diagonal entry of the node.
constexpr double skewSupportPenaltyFactor = 1.0e6;

bool barShown() { return isProgressShown(); }

// Quiet solves show no phase text; they report through reportSolverPhase instead.
void showPhase(const char* text) {
    if (!solveState.quietSolve) reportProgressText(text);
}

// Every vector the solve works on: the load vector or each load-case vector.
template <typename Visit>
void forEachRightHandSide(Visit visit) {
    // When load-case vectors exist they alone are visited and loadVector is left untouched. With
    // neither present nothing is called.
    if (solveState.multiLoadCaseCount > 0 && solveState.loadCaseVectors) {
        for (int32_t c = 0; c < solveState.multiLoadCaseCount; ++c) visit(solveState.loadCaseVectors[c]);
    } else if (solveState.loadVector) {
        visit(solveState.loadVector);
    }
}

// Matches the signature assembly expects of a position finder. Either order is accepted, but both
// indices must be valid equations, since there is no test for negative ones.
int64_t skylinePosition(int32_t row, int32_t column) {
    if (row < column) std::swap(row, column);
    // Row here is the larger index: the column of the stored upper triangle.
    int64_t height = (int64_t)solveState.skylineColumnPointers[row + 1] - solveState.skylineColumnPointers[row];
    // The column's height counts its diagonal, so a distance equal to the height is already one
    // entry above the stored top.
    if (row - column >= height) return -1;
    return (int64_t)solveState.skylineColumnPointers[row] + (row - column);
}

// The default support stiffness of a skewed support: the penalty for restrained local
// directions, the spring value for free ones, turned into global axes.
void supportStiffnessInAxes(int32_t node, double penalty, double block[49]) {
    const NodeSupport* support = getNodeSupport(node);
    std::fill(block, block + 49, 0.0);
    int16_t count = getNodeDofCount(node);
    int16_t dimension = std::min<int16_t>(equationModel.spatialDimension, count);
    // A free direction holds its value as a spring by magnitude; a value below 1e-6 counts as no
    // spring. A restrained direction takes the penalty, whatever its value.
    auto directionStiffness = [&](int16_t c) {
        if (!support->freeFlags[c]) return penalty;
        return std::fabs(support->values[c]) >= 1e-6 ? std::fabs(support->values[c]) : 0.0;
    };
    for (int16_t i = 0; i < dimension; ++i) {
        // Each local direction adds k times the outer product of its axis with itself. For axis
        // (0.6, 0.8) the block gains k * 0.36 and k * 0.64 on the diagonal and k * 0.48 off it,
        // which resists movement along that axis alone.
        double k = directionStiffness(i);
        for (int16_t a = 0; a < dimension; ++a)
            for (int16_t b = 0; b < dimension; ++b) block[a * 7 + b] += k * support->axes[i][a] * support->axes[i][b];
    }
    // Components beyond the spatial dimension are not turned by the axes and stay on the diagonal.
    // The limit of 7 is the width of the block.
    for (int16_t c = dimension; c < count && c < 7; ++c) block[c * 7 + c] = directionStiffness(c);
}

// ---- numbering and profile ----

// The nodes' envelope under an order: for each node, how far back its lowest coupled
// node lies. The skyline's profile is this times the DOFs per node, near enough.
int64_t nodeEnvelope(const std::vector<std::vector<int32_t>>& adjacent, const std::vector<int32_t>& place) {
    int64_t total = 0;
    for (size_t node = 0; node < adjacent.size(); ++node) {
        // Starting from the node's own place makes later neighbours count as nothing: a node at
        // place 7 with neighbours at 4 and 9 adds 3.
        int32_t lowest = place[node];
        for (int32_t other : adjacent[node]) lowest = std::min(lowest, place[(size_t)other]);
        total += place[node] - lowest;
    }
    return total;
}

// The nodes of one component breadth first from start, neighbours by rising degree,
// appended to order; returns the last level's nodes, levels the count of levels.
std::vector<int32_t> visitLevels(const std::vector<std::vector<int32_t>>& adjacent, int32_t start,
                                 std::vector<int32_t>* order, std::vector<uint8_t>* seen, size_t* levels) {
    // Nodes are marked as soon as they are appended, so a node reached from two nodes of a level
    // is listed once. Marks already in seen are respected, and the caller must clear them if they
    // are only for a trial.
    std::vector<int32_t> level{start}, next, neighbours;
    (*seen)[(size_t)start] = 1;
    order->push_back(start);
    for (*levels = 1;; ++*levels) {
        next.clear();
        for (int32_t node : level) {
            neighbours.clear();
            for (int32_t other : adjacent[(size_t)node])
                if (!(*seen)[(size_t)other]) neighbours.push_back(other);
            // Equal degrees are settled by node index, so the same mesh gives the same order every
            // time.
            std::sort(neighbours.begin(), neighbours.end(), [&](int32_t a, int32_t b) {
                const size_t da = adjacent[(size_t)a].size(), db = adjacent[(size_t)b].size();
                return da != db ? da < db : a < b;
            });
            for (int32_t other : neighbours) {
                (*seen)[(size_t)other] = 1;
                order->push_back(other);
                next.push_back(other);
            }
        }
        // An empty next level means the component is exhausted, so the current level is the
        // farthest from start.
        if (next.empty()) return level;
        level.swap(next);
    }
}

}  // namespace

std::vector<int32_t> profileReducingNodeOrder() {
    const int32_t nodes = equationModel.nodeCount;
    std::vector<int32_t> identity((size_t)nodes);
    for (int32_t i = 0; i < nodes; ++i) identity[(size_t)i] = i;
    // Without element connectivity there is nothing to reorder by, and the model's own order is
    // returned.
    if (!equationModel.elementNodeStart || !equationModel.elementNodes) return identity;
    std::vector<std::vector<int32_t>> adjacent((size_t)nodes);
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        // Elements outside the assembly add no coupling, so nodes joined only by them count as
        // separate components.
        if (!isElementAssembled(e)) continue;
        const int32_t first = equationModel.elementNodeStart[e], last = equationModel.elementNodeStart[e + 1];
        for (int32_t a = first; a < last; ++a)
            for (int32_t b = first; b < last; ++b) {
                const int32_t p = equationModel.elementNodes[a], q = equationModel.elementNodes[b];
                if (p != q && p >= 0 && q >= 0 && p < nodes && q < nodes) adjacent[(size_t)p].push_back(q);
            }
    }
    // Nodes shared by several elements were listed once per element. The duplicates must go,
    // because the list sizes serve as node degrees.
    for (auto& list : adjacent) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // Reverse Cuthill-McKee, each component started from a far end of it: a node of least
    // degree in the last level of a search from the previous start, while that deepens.
    std::vector<int32_t> order;
    order.reserve((size_t)nodes);
    std::vector<uint8_t> seen((size_t)nodes, 0), trial((size_t)nodes, 0);
    std::vector<int32_t> scratch;
    // Each unseen root opens a new component, so the order ends up with every node in it once,
    // isolated nodes included.
    for (int32_t root = 0; root < nodes; ++root) {
        if (seen[(size_t)root]) continue;
        int32_t start = root;
        size_t depth = 0, levels = 0;
        // At most four trial searches. The first always sets a new start; a later one counts only
        // if it finds more levels than the one before.
        for (int pass = 0; pass < 4; ++pass) {
            scratch.clear();
            const std::vector<int32_t> last = visitLevels(adjacent, start, &scratch, &trial, &levels);
            // Only the nodes visited by this trial are reset, which spares clearing the whole
            // array for each component.
            for (int32_t n : scratch) trial[(size_t)n] = 0;
            if (pass > 0 && levels <= depth) break;
            depth = levels;
            start = *std::min_element(last.begin(), last.end(), [&](int32_t a, int32_t b) {
                return adjacent[(size_t)a].size() < adjacent[(size_t)b].size();
            });
        }
        const size_t from = order.size();
        // The trials used their own marks; this search sets seen, which keeps later roots out of
        // this component.
        visitLevels(adjacent, start, &order, &seen, &levels);
        // Only the stretch just appended is reversed, so earlier components keep their places.
        std::reverse(order.begin() + (std::ptrdiff_t)from, order.end());
    }
    // Kept only where it narrows the envelope: a model already well numbered keeps its order.
    std::vector<int32_t> place((size_t)nodes);
    // order lists nodes by place; the envelope needs the inverse, the place of each node.
    for (int32_t i = 0; i < nodes; ++i) place[(size_t)order[(size_t)i]] = i;
    // The comparison is strict, so on a tie the model's order stays.
    return nodeEnvelope(adjacent, place) < nodeEnvelope(adjacent, identity) ? order : identity;
}

// Fills the DOF table. A number from 0 up is an equation; -2 marks a DOF without one whose imposed
// value may load its neighbours, which applyPrescribedDisplacementLoads looks for; -1 marks one
// that takes no part. The order changes only the numbers given, not which DOFs get one; null means
// node index order.
void numberEquations(const std::vector<int32_t>* nodeOrder) {
    assignNodeDofPositions();
    // Starts at 1 so that the table has at least one component even when no node has a DOF.
    int32_t components = 1;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node)
        components = std::max<int32_t>(components, getNodeDofWord(node));
    allocateDofTables(components, equationModel.nodeCount);
    solveState.equationCount = 0;
    bool fieldFamily = equationModel.analysisFamily == analysisHeat || equationModel.analysisFamily == analysisSeepage;
    for (int32_t visit = 0; visit < equationModel.nodeCount; ++visit) {
        const int32_t node = nodeOrder ? (*nodeOrder)[(size_t)visit] : visit;
        int16_t count = getNodeDofCount(node), word = getNodeDofWord(node);
        for (int16_t c = 0; c < word && c < solveState.dofTableComponentCount; ++c) {
            int32_t value;
            // Components from count up to word are the additional field unknowns of the node;
            // those below count are its ordinary DOFs.
            if (c >= count && isNodeOrphanedByDestruction(node)) {
                // A node outside the stage has no pore pressure to solve for either.
                value = -1;
            } else if (c >= count) {
                bool thirdSet = equationModel.nodeThirdFieldSet && equationModel.nodeThirdFieldSet[node];
                // The third-field flag takes the equation away, except in the flow variant, where
                // these components are numbered regardless.
                value = equationModel.flowVariant || !thirdSet ? solveState.equationCount++ : -2;
            } else if (equationModel.flowVariant) {
                value = isNodeDofActive(node, c) ? solveState.equationCount++ : -2;
            } else if (isNodeOrphanedByDestruction(node) || isNodeDofUnusedInStage(node, c)) {
                value = -1;
            } else if (isNodeDofActive(node, c) || isSkewedSupport(node)) {
                // A skewed support keeps equations for all its DOFs even where they are
                // restrained, because a restraint along a turned axis mixes global components.
                // assembleNodeSupport holds it by a penalty instead.
                value = solveState.equationCount++;
            } else if (hasNonzeroPrescribedDisplacement(node, c)) {
                value = -2;
            } else {
                // In heat and seepage an inactive DOF is treated as imposed even when its value is
                // zero; in other families a zero restraint simply drops out.
                value = fieldFamily ? -2 : -1;
            }
            solveState.dofTable[c][node] = value;
        }
    }
}

// Sets the equation count without filling the DOF table, so nothing that looks up equation numbers
// may rely on this call.
void countFreeEquations() {
    int32_t count = 0;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (isNodeOrphanedByDestruction(node)) continue;
        int16_t dofs = getNodeDofCount(node), word = getNodeDofWord(node);
        for (int16_t c = 0; c < dofs; ++c)
            if (isNodeDofActive(node, c) && !isNodeDofUnusedInStage(node, c)) ++count;
        bool thirdSet = equationModel.nodeThirdFieldSet && equationModel.nodeThirdFieldSet[node];
        if (!thirdSet) count += word - dofs;
    }
    solveState.equationCount = count;
}

// Derives the column heights from the elements, then the pointers and the map from equation to DOF
// position. The DOF table must already be numbered, since element equations are read from it.
void computeSkylineProfile() {
    if (solveState.equationCount < 1) return;
    forgetSparseMatrixMap();
    int32_t n = solveState.equationCount;
    // n stands for "no element seen"; the later minimum with e turns it into a column holding only
    // its diagonal.
    std::vector<int32_t> lowRow(n, n);
    std::vector<int32_t> equations, positions;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
        // All equations of an element couple with one another, so each of their columns has to
        // reach up to the element's smallest equation.
        int32_t smallest = n;
        for (int32_t eq : equations)
            if (eq >= 0) smallest = std::min(smallest, eq);
        for (int32_t eq : equations)
            if (eq >= 0) lowRow[eq] = std::min(lowRow[eq], smallest);
    }
    // An equation no assembled element couples holds its diagonal alone.
    int64_t total = 0;
    bool fits = true;
    for (int32_t e = 0; e < n; ++e) {
        int32_t low = std::min(lowRow[e], e);
        if (total > INT32_MAX) fits = false;
        if (fits) solveState.skylineColumnPointers[e] = (int32_t)total;
        // The height includes the diagonal: equation 5 whose lowest coupled row is 2 takes 5 - 2 +
        // 1 = 4 entries.
        total += e - low + 1;
    }
    if (total > INT32_MAX) fits = false;
    // The pointer past the last column gives that column its height and equals the size of the
    // packed matrix.
    if (fits) solveState.skylineColumnPointers[n] = (int32_t)total;
    // A profile the 32-bit pointers cannot address is an allocation that cannot be had.
    solveState.matrixEntryCount = fits ? total : std::max<int64_t>(total, (int64_t)INT32_MAX + 1);
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int16_t word = getNodeDofWord(node);
        for (int16_t c = 0; c < word && c < solveState.dofTableComponentCount; ++c) {
            int32_t eq = solveState.dofTable[c][node];
            QV_CHECK(eq < n);
            // Vectors are ordered by DOF position, so back substitution reaches an equation's
            // value through this map, which also names the DOF of a failed pivot.
            if (eq >= 0) solveState.equationToDofMap[eq] = solveState.nodeFirstDofPositions[node] + c;
        }
    }
}

// ---- assembly ----

// Adds one stiffness term at (row, column) of the matrix the position finder addresses.
static void addAtPosition(MatrixPositionProc positionOf, double* entries, int32_t row, int32_t column, double value) {
    int64_t position = positionOf(row, column);
    if (position >= 0) entries[position] += value;
}

// Adds the spring of a curve at its first node. Nothing is added when no builder is set or the
// builder reports that it has no block.
void assembleCurveSpring(int32_t curve, MatrixPositionProc positionOf, double* entries) {
    if (!equationModel.buildCurveSpringStiffness) return;
    int16_t dimension = equationModel.spatialDimension;
    double block[9] = {};
    if (!equationModel.buildCurveSpringStiffness(curve, block)) return;
    int32_t node = equationModel.springCurveFirstNodes[curve];
    for (int16_t i = 0; i < dimension; ++i)
        for (int16_t j = 0; j < dimension; ++j) {
            int32_t row = solveState.dofTable[i][node], column = solveState.dofTable[j][node];
            // The block is symmetric and is walked in full, so the row <= column test lets each
            // off-diagonal pair land once. DOFs without an equation are left out.
            if (row >= 0 && column >= 0 && row <= column) addAtPosition(positionOf, entries, row, column, block[i * 3 + j]);
        }
}

void assembleNodeSupport(int32_t node, MatrixPositionProc positionOf, double* entries) {
    const NodeSupport* support = getNodeSupport(node);
    if (!support || isNodeOrphanedByDestruction(node)) return;
    int16_t count = std::min<int16_t>(getNodeDofCount(node), (int16_t)solveState.dofTableComponentCount);
    // A distributed spring is given per unit of measure and is multiplied by the node's tributary
    // measure; others are used as they are.
    double scale = support->distributedSpring ? getNodeTributaryMeasure(node) : 1.0;
    if (support->skewAxes) {
        // The penalty is scaled to the stiffness already on the node's diagonals, so the element
        // matrices must be assembled before the supports. With a largest entry of 2e5 the penalty
        // becomes 2e11.
        double largest = 0.0;
        for (int16_t c = 0; c < count; ++c) {
            int32_t eq = solveState.dofTable[c][node];
            if (eq < 0) continue;
            int64_t diagonal = positionOf(eq, eq);
            // Starting at zero, the maximum ignores negative diagonals, and the penalty cannot
            // become negative.
            if (diagonal >= 0) largest = std::max(largest, entries[diagonal]);
        }
        double block[49];
        if (equationModel.computeElasticSupportStiffness)
            equationModel.computeElasticSupportStiffness(node, largest * skewSupportPenaltyFactor, block);
        else
            supportStiffnessInAxes(node, largest * skewSupportPenaltyFactor, block);
        for (int16_t a = 0; a < count; ++a)
            for (int16_t b = 0; b < count; ++b) {
                // Off-diagonal terms of the turned block couple DOFs of the same node, and only
                // one of each symmetric pair is stored.
                int32_t row = solveState.dofTable[a][node], column = solveState.dofTable[b][node];
                if (row >= 0 && column >= 0 && row <= column)
                    addAtPosition(positionOf, entries, row, column, block[a * 7 + b] * scale);
            }
        return;
    }
    // Without skewed axes a spring acts on a single DOF and touches only its diagonal, by
    // magnitude. A DOF without an equation has no diagonal to stiffen.
    for (int16_t c = 0; c < count; ++c) {
        int32_t eq = solveState.dofTable[c][node];
        if (eq >= 0 && isDofPrescribedNonzero(node, c))
            addAtPosition(positionOf, entries, eq, eq, std::fabs(support->values[c]) * scale);
    }
}

void assembleSupportsAndSprings(MatrixPositionProc positionOf) {
    // Curve springs go first, so the diagonals from which a skewed support takes its penalty
    // already include them.
    for (int32_t curve = 0; curve < equationModel.springCurveCount; ++curve)
        assembleCurveSpring(curve, positionOf, solveState.matrixEntries);
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) assembleNodeSupport(node, positionOf, solveState.matrixEntries);
}

// Scatters one local row of an element. A row without an equation stores nothing: its number is
// negative, so each column is either negative too or larger than the row.
static void scatterSkylineRow(int32_t a, const int32_t* equations, const int32_t*, int32_t local,
                              const double* stiffness) {
    int32_t row = equations[a];
    for (int32_t b = 0; b < local; ++b) {
        int32_t column = equations[b];
        // Keeps the half with row >= column. The mirrored term is taken when the other DOF is the
        // row, so each coupling is added once.
        if (column < 0 || row < column) continue;
        // The profile reaches every coupling of an assembled element.
        QV_CHECK(row - column < solveState.skylineColumnPointers[row + 1] - solveState.skylineColumnPointers[row]);
        solveState.matrixEntries[(int64_t)solveState.skylineColumnPointers[row] + (row - column)] += stiffness[packedSymmetricIndex(a, b)];
    }
}

int16_t assembleSkylineStiffness(uint8_t withPrescribed) {
    // A matrix assembled here is a new one: every element's part is formed, and a factor a
    // quick run kept no longer stands for the matrix.
    solveState.reuseDecomposedMatrix = 0;
    // Assembly only adds, so the storage has to start from zero.
    std::fill(solveState.matrixEntries, solveState.matrixEntries + solveState.matrixEntryCount, 0.0);
    int16_t status = assembleElementStiffnesses(withPrescribed, scatterSkylineRow);
    // A stopped or failed assembly returns its own status. Supports and springs belong to
    // structural analysis only and go in after the elements.
    if (status != statusSolved || equationModel.analysisFamily != analysisStructural) return status;
    assembleSupportsAndSprings(skylinePosition);
    return statusSolved;
}

// ---- decomposition and back substitution ----

void reduceSkylineColumn(double* a, const int32_t* pointer, int32_t k) {
    int64_t d = pointer[k], top = (int64_t)pointer[k + 1] - 1;
    // One less than the number of entries above the diagonal: -1 for a column with only its
    // diagonal, 0 for one entry. The topmost entry has nothing above it to subtract, so the first
    // loop starts just below it.
    int64_t kh = top - (d + 1);
    if (kh > 0) {
        int32_t j = (int32_t)(k - kh);
        int64_t ic = 1;
        // Runs from the top down towards the diagonal, since each entry uses the already reduced
        // ones above it. j is the row of the entry and ic the number of stored entries above it.
        for (int64_t lt = top - 1; lt >= d + 1; --lt, ++j, ++ic) {
            int64_t nd = (int64_t)pointer[j + 1] - pointer[j] - 1;
            if (nd <= 0) continue;
            // The product covers only rows stored in both columns; above the shorter one the terms
            // are zero.
            int64_t count = std::min(ic, nd);
            const double* column = a + pointer[j];
            double sum = 0.0;
            for (int64_t l = 1; l <= count; ++l) sum += column[l] * a[lt + l];
            a[lt] -= sum;
        }
    }
    // The division by the pivots waits until the whole column is reduced, because the products
    // above need the undivided values.
    if (kh >= 0) {
        double b = 0.0;
        for (int64_t p = d + 1; p <= top; ++p) {
            int32_t j = (int32_t)(k - (p - d));
            double c = a[p] / a[pointer[j]];
            // Uses the divided and the undivided value together, so a[p] may only be overwritten
            // after this line.
            b += c * a[p];
            a[p] = c;
        }
        a[d] -= b;
    }
}

// Overwrites the stiffness with its factor column by column. After a failure or a stop the storage
// is part factor and part stiffness, and can serve as neither.
int16_t decomposeSkylineMatrix() {
    ++solveState.decompositionCount;
    const int32_t* pointer = solveState.skylineColumnPointers;
    double* a = solveState.matrixEntries;
    int32_t n = solveState.equationCount;
    QV_CHECK(n == 0 || pointer[n] == solveState.matrixEntryCount);   // the packed matrix is the profile's size
    if (!solveState.quietSolve) {
        reportProgressText("Matrix decomposition.");
        if (barShown()) {
            reportProgressRange(n);
            reportProgressPosition(0);
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        reduceSkylineColumn(a, pointer, k);
        int64_t d = pointer[k];
        double pivot = a[d];
        // Consolidation systems may have negative pivots, so only a zero one is refused there;
        // elsewhere each pivot must be positive. A NaN fails both comparisons. The test comes
        // before a later column can divide by this pivot.
        bool passes = equationModel.geotechnicalConsolidation ? std::fabs(pivot) > 0.0 : pivot > 0.0;
        if (!passes) {
            // Reported as a DOF position, which can be traced to a node, unlike the equation
            // number.
            solverRunStatus.failedDofPosition = solveState.equationToDofMap[k];
            solverRunStatus.failedPivotValue = pivot;
            return statusIllConditioned;
        }
        if (isStopRequested()) return statusStopped;
        if (!solveState.quietSolve && barShown() && isProgressStep(k + 1)) reportProgressPosition(k);
    }
    return statusSolved;
}

// Solves for one vector in place in three sweeps: forward, division by the pivots, backward. With
// the factor of [4 2; 2 5] and load (6, 7), the forward sweep gives (6, 4), the division (1.5, 1)
// and the backward sweep (1, 1).
static void backSubstituteVector(double* v) {
    const int32_t* pointer = solveState.skylineColumnPointers;
    const double* a = solveState.matrixEntries;
    const int32_t* map = solveState.equationToDofMap;
    int32_t n = solveState.equationCount;
    for (int32_t k = 0; k < n; ++k) {
        int64_t d = pointer[k], top = (int64_t)pointer[k + 1] - 1;
        if (top > d) {
            double sum = 0.0;
            // Entry p of column k belongs to row k - (p - d), whose value is already reduced
            // because rows are handled in rising order.
            for (int64_t p = d + 1; p <= top; ++p) sum += a[p] * v[map[k - (p - d)]];
            v[map[k]] -= sum;
        }
        if (solveState.quietSolve) reportSolverPhase(5, k);
    }
    for (int32_t k = 0; k < n; ++k) v[map[k]] /= a[pointer[k]];
    // Goes by columns: once value k is final, its share is taken from the rows above. Equation 0
    // has none above it, so the loop ends at 1.
    for (int32_t k = n - 1; k >= 1; --k) {
        int64_t d = pointer[k], top = (int64_t)pointer[k + 1] - 1;
        double value = v[map[k]];
        for (int64_t p = d + 1; p <= top; ++p) v[map[k - (p - d)]] -= a[p] * value;
        if (solveState.quietSolve) reportSolverPhase(6, k);
    }
}

void backSubstituteSkyline() {
    showPhase("Back substitution.");
    forEachRightHandSide(backSubstituteVector);
}

// ---- imposed displacements ----

void getNodePrescribedValuesInGlobalAxes(int32_t node, double* out) {
    const NodeSupport* support = getNodeSupport(node);
    int16_t count = getNodeDofCount(node);
    for (int16_t c = 0; c < count; ++c) out[c] = 0.0;
    if (!support || !support->skewAxes) return;
    int16_t dimension = std::min<int16_t>(equationModel.spatialDimension, count);
    for (int16_t i = 0; i < dimension; ++i) {
        if (support->freeFlags[i] || support->valueNotImposed[i]) continue;
        // A local value goes along its axis: 0.01 on axis (0.6, 0.8) gives 0.006 and 0.008.
        // Directions that are free or carry no imposed value add nothing.
        for (int16_t a = 0; a < dimension; ++a) out[a] += support->axes[i][a] * support->values[i];
    }
    for (int16_t c = dimension; c < count; ++c)
        if (!support->freeFlags[c] && !support->valueNotImposed[c]) out[c] = support->values[c];
}

// Multiplies by the axes as rows, giving the components along each axis. Only the first
// spatialDimension components are written, and in and out must be different arrays, because in is
// read again after out[0] is set.
void transformNodeDofVector(const double axes[3][3], const double* in, double* out) {
    int16_t dimension = equationModel.spatialDimension;
    for (int16_t i = 0; i < dimension; ++i) {
        out[i] = 0.0;
        for (int16_t j = 0; j < dimension; ++j) out[i] += axes[i][j] * in[j];
    }
}

// Rebuilds the whole displacement vector, so values of an earlier call do not survive. factor
// scales each imposed value, and positions without one stay at zero, which
// applyPrescribedDisplacementLoads relies on when it sums over all columns.
void applyPrescribedDisplacements(double factor) {
    if (!solveState.displacementVector) return;
    std::fill(solveState.displacementVector, solveState.displacementVector + solveState.systemVectorLength, 0.0);
    double values[maxNodeDofComponents];
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        if (isNodeOrphanedByDestruction(node) || getNodeDofWord(node) == 0) continue;
        const NodeSupport* support = getNodeSupport(node);
        if (!support) continue;
        int32_t first = solveState.nodeFirstDofPositions[node];
        int16_t count = getNodeDofCount(node);
        // Skewed values are needed in global components, because the element matrices and the
        // solution vectors use global axes.
        if (support->skewAxes) {
            getNodePrescribedValuesInGlobalAxes(node, values);
            for (int16_t c = 0; c < count; ++c) solveState.displacementVector[first + c] = factor * values[c];
            continue;
        }
        for (int16_t c = 0; c < count; ++c)
            if (!support->freeFlags[c] && !support->valueNotImposed[c])
                solveState.displacementVector[first + c] = factor * support->values[c];
    }
}

// Moves the known displacements to the right-hand side by subtracting element stiffness times
// imposed values. It needs the vector from applyPrescribedDisplacements and must run before back
// substitution.
void applyPrescribedDisplacementLoads() {
    if (!solveState.displacementVector) return;
    bool openedHere = !elementMatrixFile && openElementMatrixFile();
    std::vector<int32_t> equations, positions;
    std::vector<double> stiffness;
    for (int32_t e = 0; e < equationModel.elementCount; ++e) {
        if (!gatherAssembledElementDofs(e, &equations, &positions)) continue;
        int32_t local = (int32_t)equations.size();
        const int32_t* nodes = equationModel.elementNodes + equationModel.elementNodeStart[e];
        int16_t perNode = getElementDofPerNodeExtra(e);
        // Finds out first whether the element touches an imposed value, so that the stiffness is
        // loaded only where the product can differ from zero.
        bool imposed = false;
        for (int32_t a = 0; a < local && !imposed; ++a) {
            if (equations[a] == -2) imposed = true;
            else if (isSkewedSupport(nodes[a / perNode]) && std::fabs(solveState.displacementVector[positions[a]]) > 1e-40)
                imposed = true;
        }
        if (!imposed) continue;
        stiffness.assign(local * (local + 1) / 2, 0.0);
        loadElementStiffness(e, stiffness.data());
        // Every column carrying an imposed value counts, the row's own position included:
        // a skewed support imposes its value on DOFs that keep their equations.
        forEachRightHandSide([&](double* v) {
            for (int32_t a = 0; a < local; ++a) {
                if (equations[a] < 0) continue;
                double sum = 0.0;
                // An element stiffness of 100 with an imposed 0.02 on the other DOF takes 2 off
                // this DOF's load. DOFs without an imposed value contribute zero, so no test is
                // needed.
                for (int32_t b = 0; b < local; ++b) sum += stiffness[packedSymmetricIndex(a, b)] * solveState.displacementVector[positions[b]];
                v[positions[a]] -= sum;
            }
        });
    }
    // Closed only if it was opened here, so a caller's open file stays usable.
    if (openedHere) closeElementMatrixFile();
}

// Completes each solved vector at DOFs that have no computed value. It must run after back
// substitution, because it adds to the solution at skewed supports.
void writePrescribedValuesIntoSolution(uint8_t withPrescribed) {
    forEachRightHandSide([&](double* v) {
        for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
            if (isNodeOrphanedByDestruction(node)) continue;
            int32_t first = solveState.nodeFirstDofPositions[node];
            int16_t word = getNodeDofWord(node);
            bool skew = isSkewedSupport(node);
            for (int16_t c = 0; c < word; ++c) {
                int32_t position = first + c;
                if (skew && c < getNodeDofCount(node)) {
                    // These DOFs kept their equations and were solved with the imposed part moved
                    // to the load, so the solution is only the remainder. The imposed value is
                    // added, not assigned, to give the total.
                    if (solveState.displacementVector) v[position] += solveState.displacementVector[position];
                } else if (!isNodeDofActive(node, c)) {
                    // An inactive DOF is overwritten: whatever load it held is replaced by its
                    // imposed value, or by zero when none is wanted.
                    v[position] = withPrescribed && solveState.displacementVector ? solveState.displacementVector[position] : 0.0;
                }
            }
        }
    });
}

// ---- the complete solve ----

int16_t solveBySkyline(uint8_t withPrescribed) {
    int16_t status = statusSolved;
    bool allocationFailed = false;
    // Only a silent solve with reuse set skips numbering and allocation; it relies on the
    // equations, pointers and factor of the previous solve still being in memory.
    bool kept = solveState.silentSolveFlag && solveState.reuseDecomposedMatrix;
    if (!kept) {
        // The model's nodes come in the order they were made (a generated frame one kind of
        // member after another); the equations follow a narrower order where allowed.
        const std::vector<int32_t> order = equationModel.narrowProfileOrder ? profileReducingNodeOrder() : std::vector<int32_t>{};
        numberEquations(order.empty() ? nullptr : &order);
        // With every DOF restrained there is no matrix to build, and the solution consists of the
        // prescribed values alone.
        if (solveState.equationCount == 0) goto solve;
        if (!_Allocate_free_dof()) {
            allocationFailed = true;
            goto ask;
        }
        if (solveState.quietSolve) reportSolverPhase(3, 0);
        else reportProgressText("Skyline mapping.");
        computeSkylineProfile();
        // An oversized profile arrives here as an entry count above INT32_MAX and takes the same
        // path as any other failed allocation.
        if (!Allocate_gsm(solveState.matrixEntryCount)) {
            allocationFailed = true;
            goto ask;
        }
        showPhase("Assembling the stiffness matrix.");
    }
    if (solveState.reuseDecomposedMatrix) {
        // A kept solution holds its factor in memory; otherwise it comes from ".fro".
        bool inMemory = solveState.silentSolveFlag && solveState.matrixEntries;
        // Only the factor is read back; the numbering and profile were rebuilt above and must be
        // those it was written with.
        if (!inMemory && !equationModel.lineElementModel && !readDecomposedMatrix()) status = statusMatrixFilesMissing;
    } else {
        status = assembleSkylineStiffness(withPrescribed);
        if (status == statusSolved) {
            showPhase("Solving the system equations.");
            status = decomposeSkylineMatrix();
            // Saved only after a complete decomposition, so a failed run never writes a partial
            // factor.
            if (status == statusSolved && solveState.saveDecomposedMatrix) writeDecomposedMatrix();
        }
    }
solve:
    if (status == statusSolved) {
        // With no free equation nothing was assembled: the records on file would be another
        // pass's, and no right-hand side takes their products.
        if (withPrescribed && solveState.equationCount > 0) applyPrescribedDisplacementLoads();
        // The imposed displacements must already be in the load at this point, and the prescribed
        // values go in afterwards, since back substitution works on the vectors in place.
        if (solveState.equationCount > 0) backSubstituteSkyline();
        writePrescribedValuesIntoSolution(withPrescribed);
    }
ask:
    // Accepting the question only returns a status; the frontal solve is left to the caller.
    // Declining counts as a stop.
    if (allocationFailed)
        status = reportQuestion("Insufficient memory for skyline solver.   Frontal solver will be used instead.")
                     ? statusFrontalAccepted
                     : statusStopped;
    // A line element model keeps its matrix in memory after the solve, which is why the reuse
    // branch does not read a file for it.
    if (!equationModel.lineElementModel && solveState.equationCount > 0) freeGlobalMatrix();
    return status;
}
