// The system equations view against hand work: the global matrix and force vector of
// two plane-stress triangles assembled by hand in the test, the skyline pointers
// against column heights of the assembled matrix, the skyline columns against an
// LDLT and the square form against Gauss's upper factor computed here, the solution
// against the solver's, and the messages of the tool bar commands in their order;
// the flights of an element's values from its panel to their cells in each form.
#include <gtest/gtest.h>

#include "tests/teaching/teaching_models.h"
#include "tests/support/report_recorder.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "teaching/system_equations.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using teaching_models::TwoTriangleModel;
using teaching_models::E;
using SystemEquations = TwoTriangleModel;

TEST_F(SystemEquations, CompleteAssemblyEqualsHandAssemblyNaturalAndPartitioned) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    // A reference to the global view, so the effect of each command below is visible through v
    // without fetching it again.
    SystemEquationsView& v = systemEquations;
    // Four nodes with two DOFs each.
    ASSERT_EQ(v.n, 8);
    std::vector<double> K = handMatrix();
    expectMatrix(K, v.workMatrix, 1e-10);
    std::vector<double> force(8, 0.0);
    // equationOf() turns a node and direction into the natural equation number. The two loads are
    // 5 in x on node 1 and -3 in y on node 2; every other entry has to be zero.
    force[equationOf(1, 0)] = 5.0;
    force[equationOf(2, 1)] = -3.0;
    expectMatrix(force, v.workForce, 1e-12);

    runSystemEquationsCommand(commandPartition);
    ASSERT_TRUE(v.partitioned);
    // Free DOFs first (nodes 1 and 2 and node 3's y), then the restrained ones, each in natural order.
    std::vector<int32_t> order = {equationOf(1, 0), equationOf(1, 1), equationOf(2, 0), equationOf(2, 1),
                                  equationOf(3, 1), equationOf(0, 0), equationOf(0, 1), equationOf(3, 0)};
    EXPECT_EQ(v.equationOrder, order);
    EXPECT_EQ(v.freeEquationCount, 5);
    // The picture arrays are copies in the current equation order, so they are refreshed after
    // partitioning and before they are compared.
    copyMatrixForPicture();
    copyForceForPicture();
    for (int c = 0; c < 8; ++c) {
        EXPECT_NEAR(v.shownForce[c], force[order[c]], 1e-12);
        // Position (r, c) of the picture must hold the hand-made entry of the natural equations
        // order[r] and order[c]. The matrix is stored with c as the slow index and is symmetric,
        // so the order of the pair does not matter.
        for (int r = 0; r < 8; ++r) EXPECT_NEAR(v.shownMatrix[(size_t)c * 8 + r], K[(size_t)order[c] * 8 + order[r]], 1e-10);
    }
    // The natural working arrays do not move.
    expectMatrix(K, v.workMatrix, 1e-10);
}

TEST_F(SystemEquations, SteppedAutomaticAndAllAtOnceAssemblyAgreeWithTheCompleteOne) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    SystemEquationsView& v = systemEquations;
    // Copies, not references: the commands below rewrite the working arrays, and the assembly made
    // by prepareSystemEquations() is the yardstick for all of them.
    std::vector<double> K = v.workMatrix, force = v.workForce;

    // The first step starts the assembly over, so one of the two elements is in and the stiffness
    // is incomplete again; the second step completes it.
    runSystemEquationsCommand(commandStepForward);
    EXPECT_FALSE(isStiffnessComplete());
    runSystemEquationsCommand(commandStepForward);
    EXPECT_TRUE(isStiffnessComplete());
    expectMatrix(K, v.workMatrix, 1e-12);
    // The loads are compared with zero tolerance, since every way of assembling must give exactly
    // the same numbers.
    expectMatrix(force, v.workForce, 0.0);

    // A step back leaves the first element alone, without supports and loads.
    runSystemEquationsCommand(commandStepBack);
    EXPECT_EQ(v.assembledElementCount, 1);
    for (double f : v.workForce) EXPECT_EQ(f, 0.0);

    runSystemEquationsCommand(commandRunAssembly);
    expectMatrix(K, v.workMatrix, 1e-12);
    expectMatrix(force, v.workForce, 0.0);

    runSystemEquationsCommand(commandAssembleAll);
    // The step counter stands at 0 here although the matrix is full, so a count of 0 does not mean
    // that nothing is assembled.
    EXPECT_EQ(v.assembledElementCount, 0);
    expectMatrix(K, v.workMatrix, 1e-12);
    expectMatrix(force, v.workForce, 0.0);
}

// The skyline of each column reaches its first coupled row: checked against the heights
// read off the assembled matrix, natural and partitioned.
TEST_F(SystemEquations, SkylinePointersMatchColumnHeightsOfTheAssembledMatrix) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    SystemEquationsView& v = systemEquations;
    for (int partitioned = 0; partitioned < 2; ++partitioned) {
        // The command is sent only when the view is not yet in the wanted state. The first pass
        // checks the natural order, the second the partitioned one.
        if (v.partitioned != partitioned) runSystemEquationsCommand(commandPartition);
        copyMatrixForPicture();
        int64_t total = 0;
        for (int c = 0; c < v.n; ++c) {
            // A column coupled to no earlier row keeps first = c and still takes one entry, its
            // diagonal.
            int first = c;
            // Looks for the topmost filled row, going by the fill marks and not by the values. If
            // column 4 is first filled in row 2, it holds 4 - 2 + 1 = 3 entries.
            for (int r = 0; r < c; ++r)
                if (v.shownFilled[(size_t)c * v.n + r]) {
                    first = r;
                    break;
                }
            EXPECT_EQ(v.skylinePointers[c], total) << "column " << c << " partitioned " << partitioned;
            total += c - first + 1;
        }
        // There is one pointer more than there are columns; the last one is the length of the
        // whole skyline.
        EXPECT_EQ(v.skylinePointers[v.n], total);
        EXPECT_EQ(partitioned ? v.skylineEntryCountPartitioned : v.skylineEntryCountNatural, total);
    }
    // For 8 equations the square form stores 8 * 8 = 64 entries and one triangle with its diagonal
    // 8 * 9 / 2 = 36.
    EXPECT_EQ(v.squareEntryCount, 64);
    EXPECT_EQ(v.symmetricEntryCount, 36);
}

TEST(SkylinePointers, TwoLineElementsOfOneDofPerNodeGiveZeroOneThreeFive) {
    // There is no fixture here to reset the globals, so both are copied now and put back at the
    // end.
    EquationModel saved = equationModel;
    SystemEquationsView keep = systemEquations;
    const int16_t dofs[3] = {1, 1, 1}, perNode[2] = {1, 1};
    // Element e owns elementNodes from starts[e] up to starts[e + 1], giving a chain 0-1 and 1-2.
    const int32_t starts[3] = {0, 2, 4}, elementNodes[4] = {0, 1, 1, 2};
    EquationModel m = {};
    m.nodeCount = 3;
    m.nodeDofCounts = dofs;
    m.elementCount = 2;
    m.elementNodeStart = starts;
    m.elementNodes = elementNodes;
    m.elementDofPerNode = perNode;
    // The global model now points into arrays local to this test, so the saved one has to be
    // restored before the test returns.
    equationModel = m;
    assignNodeDofPositions();
    SystemEquationsView& v = systemEquations;
    v.n = 3;
    v.partitioned = 0;
    // All three equations are free and unpartitioned, so orderEquations() has nothing to move and
    // the columns stay in natural order.
    v.equationFree.assign(3, 1);
    v.equationNode = {0, 1, 2};
    v.equationDof = {0, 0, 0};
    orderEquations();
    // The columns hold 1, 2 and 2 entries, hence pointers 0, 1, 3 and 5; the return value is the
    // last of them. The DOF positions and the equation order must be in place before this call.
    EXPECT_EQ(computeSkylinePointers(), 5);
    EXPECT_EQ(v.skylinePointers, (std::vector<int32_t>{0, 1, 3, 5}));
    equationModel = saved;
    systemEquations = keep;
}

// Independent factorizations of the free block: LDLT (L unit lower, D diagonal) and
// Gauss's upper factor U with the reduced force.
void factorLdlt(const std::vector<double>& A, int m, std::vector<double>* L, std::vector<double>* D) {
    // Matrices are stored row by row, and there is no pivoting, so every D must come out nonzero.
    // For {4, 1, 1, 3} the result is D = 4, L = 0.25 below it, and then D = 3 - 0.25 * 0.25 * 4 =
    // 2.75.
    L->assign((size_t)m * m, 0.0);
    D->assign(m, 0.0);
    for (int j = 0; j < m; ++j) {
        double s = A[(size_t)j * m + j];
        for (int k = 0; k < j; ++k) s -= (*L)[(size_t)j * m + k] * (*L)[(size_t)j * m + k] * (*D)[k];
        (*D)[j] = s;
        (*L)[(size_t)j * m + j] = 1.0;
        // Column j of L needs only the columns before it and the pivot just found, so a single
        // left-to-right sweep is enough.
        for (int i = j + 1; i < m; ++i) {
            double t = A[(size_t)i * m + j];
            for (int k = 0; k < j; ++k) t -= (*L)[(size_t)i * m + k] * (*L)[(size_t)j * m + k] * (*D)[k];
            (*L)[(size_t)i * m + j] = t / s;
        }
    }
}

// Gauss elimination without row exchanges. Both arguments are taken by value because they are
// overwritten, and the caller still needs its own copies.
std::vector<double> solveDense(std::vector<double> A, std::vector<double> b) {
    int m = (int)b.size();
    for (int p = 0; p < m; ++p)
        for (int i = p + 1; i < m; ++i) {
            // The factor is kept in a variable because the next loop turns the entry it came from
            // into zero.
            double f = A[(size_t)i * m + p] / A[(size_t)p * m + p];
            for (int j = p; j < m; ++j) A[(size_t)i * m + j] -= f * A[(size_t)p * m + j];
            b[i] -= f * b[p];
        }
    // Runs from the last unknown upwards: by the time row p is reached, b already holds the
    // solution for every later row.
    for (int p = m - 1; p >= 0; --p) {
        for (int j = p + 1; j < m; ++j) b[p] -= A[(size_t)p * m + j] * b[j];
        b[p] /= A[(size_t)p * m + p];
    }
    return b;
}

class SystemEquationsSolved : public SystemEquations {
protected:
    // The free block and force as they stand after partitioning.
    void freeSystem(std::vector<double>* A, std::vector<double>* b) {
        // Call this after partitioning and before decomposing, since decomposition replaces both
        // the matrix and the force with their reduced forms.
        int m = systemEquations.freeEquationCount;
        A->assign((size_t)m * m, 0.0);
        b->assign(m, 0.0);
        // pictureEntry() takes positions in the partitioned order, while workForce stays in
        // natural numbering and has to be read through equationOrder.
        for (int r = 0; r < m; ++r) {
            (*b)[r] = systemEquations.workForce[systemEquations.equationOrder[r]];
            for (int c = 0; c < m; ++c) (*A)[(size_t)r * m + c] = pictureEntry(r, c);
        }
    }
};

TEST_F(SystemEquationsSolved, SkylineColumnsHoldLdltAndSolutionIsTheSolversOne) {
    twoTriangles();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<std::vector<double>> solver;
    // The solver's displacements are copied before the view starts working, so that the two
    // results are obtained separately.
    for (Node* n : nodes) solver.push_back(nodeValues(resultNodalValues, n, 2));

    ASSERT_TRUE(prepareSystemEquations());
    setStorageForm(formSkyline);
    runSystemEquationsCommand(commandPartition);
    std::vector<double> A, b, L, D;
    freeSystem(&A, &b);
    int m = systemEquations.freeEquationCount;
    factorLdlt(A, m, &L, &D);
    runSystemEquationsCommand(commandDecompose);
    ASSERT_TRUE(systemEquations.decomposed);
    const std::vector<int32_t>& P = systemEquations.skylinePointers;
    for (int c = 0; c < m; ++c) {
        EXPECT_NEAR(pictureEntry(c, c), D[c], 1e-12 * std::fabs(D[c]));
        // A column starts with its diagonal at P[c] and climbs from there, so address a belongs to
        // row c - (a - P[c]): two places after the diagonal is two rows up. Entries above the
        // skyline are not stored and not checked.
        for (int64_t a = P[c] + 1; a < P[c + 1]; ++a) {
            int r = c - (int)(a - P[c]);
            // The upper entry (r, c) carries L of row c and column r, hence the swapped indices.
            EXPECT_NEAR(pictureEntry(r, c), L[(size_t)c * m + r], 1e-12) << r << "," << c;
        }
    }
    runSystemEquationsCommand(commandBackSubstitute);
    ASSERT_TRUE(systemEquations.solved);
    // After back substitution workForce holds displacements instead of forces, in natural
    // numbering. The restrained DOFs are compared too, not just the free ones.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int d = 0; d < 2; ++d)
            EXPECT_NEAR(systemEquations.workForce[equationOf((int)i, d)], solver[i][d], 1e-12) << i << "," << d;
}

TEST_F(SystemEquationsSolved, SquareFormHoldsGaussUpperFactorAndSolvesAlike) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    runSystemEquationsCommand(commandPartition);
    std::vector<double> A, b;
    freeSystem(&A, &b);
    int m = systemEquations.freeEquationCount;
    // The same elimination is done here by hand, keeping the upper factor and the reduced force,
    // which solveDense() does not return.
    std::vector<double> U = A, y = b;
    for (int p = 0; p < m; ++p)
        for (int i = p + 1; i < m; ++i) {
            double f = U[(size_t)i * m + p] / U[(size_t)p * m + p];
            for (int j = 0; j < m; ++j) U[(size_t)i * m + j] -= f * U[(size_t)p * m + j];
            y[i] -= f * y[p];
        }
    runSystemEquationsCommand(commandDecompose);
    ASSERT_TRUE(systemEquations.decomposed);
    double scale = 0.0;
    // The entries are as large as the stiffness itself, so the tolerance is taken relative to the
    // largest of them.
    for (double a : A) scale = std::max(scale, std::fabs(a));
    for (int r = 0; r < m; ++r) {
        // Decomposing reduces the force in the same pass, so before any back substitution
        // workForce must already equal y.
        EXPECT_NEAR(systemEquations.workForce[systemEquations.equationOrder[r]], y[r], 1e-12);
        // Below the diagonal the square form has to show zeros, not the elimination factors.
        for (int c = 0; c < m; ++c)
            EXPECT_NEAR(pictureEntry(r, c), r > c ? 0.0 : U[(size_t)r * m + c], 1e-12 * scale) << r << "," << c;
    }
    runSystemEquationsCommand(commandBackSubstitute);
    std::vector<double> x = solveDense(A, b);
    for (int r = 0; r < m; ++r) EXPECT_NEAR(systemEquations.workForce[systemEquations.equationOrder[r]], x[r], 1e-12);
}

// A support settlement acts on the free equations through its column.
TEST_F(SystemEquationsSolved, PrescribedDisplacementReachesTheSolution) {
    twoTriangles();
    // The first entry is the displacement in x, a direction in which node 3 is restrained anyway,
    // so the partition is not changed by it.
    const double settlement[7] = {0.01, 0, 0, 0, 0, 0, 0};
    // Set before solve(), so that the solver and the equations view work from the same support.
    nodes[3]->boundarySet = support(1, settlement);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> solver = nodeValues(resultNodalValues, nodes[1], 2);
    for (int16_t form : {formSquare, formSkyline}) {
        // Decomposing and solving overwrite the working arrays, so each form starts from a newly
        // prepared view.
        ASSERT_TRUE(prepareSystemEquations());
        setStorageForm(form);
        runSystemEquationsCommand(commandPartition);
        runSystemEquationsCommand(commandDecompose);
        runSystemEquationsCommand(commandBackSubstitute);
        EXPECT_NEAR(systemEquations.workForce[equationOf(1, 0)], solver[0], 1e-12) << "form " << form;
        // The prescribed value has to come back unchanged, hence the zero tolerance.
        EXPECT_NEAR(systemEquations.workForce[equationOf(3, 0)], 0.01, 0.0);
        releaseSystemEquations();
    }
}

struct PivotCase {
    const char* name;
    // The 2 x 2 block row by row.
    double matrix[4];
    bool gaussPasses, skylinePasses;
};

TEST_F(SystemEquationsSolved, PivotsDecideWhichFormsDecompose) {
    // Eliminating by hand gives pivots 4 and 2.75, then 1 and 1 - 4 = -3, then 0 at once. The
    // square form accepts the negative pivot and stops only at zero; the skyline form refuses
    // both.
    const PivotCase cases[] = {
        {"positive definite", {4, 1, 1, 3}, true, true},
        {"indefinite", {1, 2, 2, 1}, true, false},
        {"singular", {0, 0, 0, 0}, false, false},
    };
    twoTriangles();
    for (const PivotCase& pc : cases) {
        for (int16_t form : {formSquare, formSkyline}) {
            ASSERT_TRUE(prepareSystemEquations());
            setStorageForm(form);
            runSystemEquationsCommand(commandPartition);
            // Node 1 alone: its two free DOFs are the first two positions, coupled to nothing else.
            SystemEquationsView& v = systemEquations;
            // Only the off-diagonal entries are cleared. The other equations keep their assembled
            // diagonal as pivot, so the outcome rests on the 2 x 2 block alone.
            for (int r = 0; r < v.n; ++r)
                for (int c = 0; c < v.n; ++c)
                    if (r != c) v.workMatrix[(size_t)r * v.n + c] = 0.0;
            // workMatrix is in natural numbering even after partitioning, so the block is written
            // through equationOrder.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    v.workMatrix[(size_t)v.equationOrder[r] * v.n + v.equationOrder[c]] = pc.matrix[r * 2 + c];
            // Created after the preparing commands, so that it holds only what the decomposition
            // reports.
            ReportRecorder recorder;
            runSystemEquationsCommand(commandDecompose);
            bool passes = form == formSquare ? pc.gaussPasses : pc.skylinePasses;
            EXPECT_EQ(v.decomposed != 0, passes) << pc.name << " form " << form;
            std::vector<std::string> want;
            if (!passes) want.push_back(form == formSquare ? "Unstable structure." : "Unstable system");
            EXPECT_EQ(recorder.notices(), want) << pc.name << " form " << form;
            // Released in every round, so that neither the altered matrix nor the decomposed state
            // reaches the next case.
            releaseSystemEquations();
        }
    }
}

TEST_F(SystemEquations, RefusedCommandsSayWhyInTheirOrder) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    // Twelve commands follow and seven are refused. The five that succeed are silent: the first
    // partition, the first decomposition, the first back substitution, the step back and the
    // switch to manual assembly.
    ReportRecorder recorder;
    runSystemEquationsCommand(commandBackSubstitute);
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandPartition);
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandPartition);
    runSystemEquationsCommand(commandBackSubstitute);
    runSystemEquationsCommand(commandBackSubstitute);
    runSystemEquationsCommand(commandStepBack);   // clears the decomposition, leaves the stiffness incomplete
    // The matrix is still partitioned, so the refusal now comes from the missing element and not
    // from the partition check.
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandManualAssembly);
    runSystemEquationsCommand(commandBackSubstitute);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{
                                      "Matrix has not been decomposed.",
                                      "Unpartitioned matrix cannot be decomposed.  Partition matrix first.",
                                      "Already decomposed.",
                                      "Decomposed matrix cannot be partitioned!",
                                      "Already solved.",
                                      "The stiffness matrix is not completely assembled.",
                                      "Matrix has not been decomposed.",
                                  }));
}

TEST_F(SystemEquations, ValuesOfAnElementFlyFromThePanelToTheCellsTheFormShows) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    double xy[3][2];
    for (int i = 0; i < 3; ++i)
        for (int d = 0; d < 2; ++d) xy[i][d] = nodes[triangles[0][i]]->coordinates[d];
    const std::vector<double> k = teaching_models::triangleStiffness(xy);
    std::vector<int32_t> equation;   // natural equation of each element DOF
    // Element DOF i belongs to node i / 2 and direction i % 2, so i = 3 is the y direction of the
    // element's second node.
    for (int i = 0; i < 6; ++i) equation.push_back(equationOf(triangles[0][i / 2], i % 2));
    struct Case {
        int16_t form;
        size_t flights;   // the square shows all 36 pairs, the others the 21 of one triangle, form 5 both
    };
    // With 6 element DOFs there are 6 * 6 = 36 pairs, or 6 * 7 / 2 = 21 in one triangle; 42 is
    // that triangle flown twice.
    for (const Case& c : {Case{formSquare, 36}, Case{formSymmetric, 21}, Case{formBand, 21}, Case{formSkyline, 21},
                          Case{formSymmetricSkyline, 42}}) {
        SCOPED_TRACE(c.form);
        setStorageForm(c.form);
        copyMatrixForPicture();
        std::vector<ValueFlight> plan = planElementMatrixFlight(0);
        ASSERT_EQ(plan.size(), c.flights);
        for (const ValueFlight& f : plan) {
            int i = f.sourceColumn, j = f.sourceRow;
            if (c.form != formSquare) {
                // The forms that store one triangle take their values from the entries whose
                // column is not less than their row.
                EXPECT_GE(i, j);
            }
            // The stiffness entries scale with E, and so does the tolerance.
            EXPECT_NEAR(f.value, k[i * 6 + j], 1e-10 * E);
            // It lands on the cell of the pair, either way round.
            int32_t a = systemEquations.positionOf[equation[i]], b = systemEquations.positionOf[equation[j]];
            EXPECT_TRUE((f.column == a && f.row == b) || (f.column == b && f.row == a));
            // A cell counts as free only if both its row and its column belong to free equations.
            EXPECT_EQ(f.free, systemEquations.equationFree[equation[i]] && systemEquations.equationFree[equation[j]]);
        }
    }
}

TEST(SystemEquationsPicture, FlightRunsStraightFromSourceToTarget) {
    const PixelRect source = {10, 70, 42, 82}, target = {110, 270, 142, 282};
    struct Case {
        int32_t frame, frames, left, top;
    };
    // Frame 0 is the source and the last frame the target. Frame 5 of 10 gives left = 10 + 100 / 2
    // = 60 and top = 70 + 200 / 2 = 170; frame 1 of 4 gives 35 and 120.
    const Case cases[] = {{0, 10, 10, 70}, {10, 10, 110, 270}, {5, 10, 60, 170}, {1, 4, 35, 120}, {1, 1, 110, 270}};
    for (const Case& c : cases) {
        // The target is the first argument and the source the second.
        PixelRect r = interpolateFlightRect(target, source, c.frame, c.frames);
        EXPECT_EQ(r.left, c.left) << c.frame << "/" << c.frames;
        EXPECT_EQ(r.top, c.top) << c.frame << "/" << c.frames;
        EXPECT_EQ(r.right - r.left, 32);
        EXPECT_EQ(r.bottom - r.top, 12);
    }
}

TEST(SystemEquationsPicture, ElementFlightTakesWholeStepsOfTheSpeedsLength) {
    // From (100, 50) to (130, 90): 50 pixels.
    struct Case {
        int32_t stepPixels, steps;
        // The number of steps is 50 / stepPixels rounded down, and the way is then divided by it:
        // 20 pixels give 2 steps of (15, 20), which are 25 long. A step longer than the way, or of
        // length 0, gives no steps and a zero vector.
        double stepX, stepY;
    } cases[] = {{5, 10, 3, 4}, {20, 2, 15, 20}, {40, 1, 30, 40}, {60, 0, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        ElementFlight f = planElementFlight(PixelPoint{100, 50}, PixelPoint{130, 90}, c.stepPixels);
        EXPECT_EQ(f.steps, c.steps) << c.stepPixels;
        EXPECT_DOUBLE_EQ(f.stepX, c.stepX) << c.stepPixels;
        EXPECT_DOUBLE_EQ(f.stepY, c.stepY) << c.stepPixels;
    }
}

TEST(SystemEquationsPicture, NumbersShareOnePowerOfTen) {
    struct Case {
        double largest, value;
        int16_t exponent;
        const char* text;
    };
    // The exponent comes from the largest value, not from the one printed: 0.25 beside 3.0 keeps
    // exponent 0. A largest value of 0.1 gets -2 and not -1, so it is shown as 10.00.
    const Case cases[] = {{12345.0, 12345.0, 4, " 1.23 "}, {0.05, 0.05, -2, " 5.00 "}, {0.1, 0.1, -2, "10.00 "},
                          {3.0, 0.25, 0, " 0.25 "}};
    SystemEquationsView keep = systemEquations;
    systemEquations.matrixNumberFormat = 2;
    for (const Case& c : cases) {
        computeDisplayScale(c.largest, &systemEquations.displayExponent, &systemEquations.displayScale);
        EXPECT_EQ(systemEquations.displayExponent, c.exponent) << c.largest;
        char text[32];
        formatCellValue(0, 1, c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.largest;
    }
    // A largest value this small is treated like zero, and the scale falls back to 1.
    computeDisplayScale(1e-60, &systemEquations.displayExponent, &systemEquations.displayScale);
    EXPECT_EQ(systemEquations.displayScale, 1.0);
    char text[32];
    systemEquations.solved = 1;
    // With the system solved and -1 as first argument, the number is written in full with its own
    // exponent. A positive one starts with a blank, so both signs take the same width.
    formatCellValue(-1, 1, -2.5, text, sizeof text);
    EXPECT_STREQ(text, "-2.500e+00 ");
    formatCellValue(-1, 1, 2.5, text, sizeof text);
    EXPECT_STREQ(text, " 2.500e+00 ");
    // An exact zero is shown as a mark instead of a number: a 0 at (0, 0) but a dot at (0, 2).
    formatCellValue(0, 0, 0.0, text, sizeof text);
    EXPECT_STREQ(text, "  0   ");
    formatCellValue(0, 2, 0.0, text, sizeof text);
    EXPECT_STREQ(text, "  .   ");
    systemEquations = keep;
}

TEST(SystemEquationsPicture, FirstPictureCellSizeFollowsTheEquationCount) {
    // The counts sit at the edges of the size classes: 24 equations still get cells of 10 with a
    // gap of 1, 25 get cells of 5. At 199 the gap disappears while the size stays 2.
    const int32_t counts[] = {24, 25, 49, 99, 129, 199, 200};
    const int16_t sizes[] = {10, 5, 5, 3, 2, 2, 1}, gaps[] = {1, 1, 1, 1, 1, 0, 0};
    SystemEquationsView keep = systemEquations;
    for (int i = 0; i < 7; ++i) {
        systemEquations.n = counts[i];
        // Set again for every count, so that each call is handled as a first layout.
        systemEquations.firstLayoutPending = 1;
        // The size of the first layout follows from the equation count alone, so a null argument
        // is enough here.
        computeAutoCellSize(nullptr);
        EXPECT_EQ(systemEquations.autoCellSize, sizes[i]) << counts[i];
        EXPECT_EQ(systemEquations.autoCellGap, gaps[i]) << counts[i];
    }
    systemEquations = keep;
}

}  // namespace
