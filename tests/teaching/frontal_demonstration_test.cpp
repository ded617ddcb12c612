// The frontal form of the system equations view against a hand elimination of the two
// triangles: the order in which the nodes leave the front, each stored row and its
// pivot, the reduced forces and the back substitution (with and without a support
// settlement) against the solver; the step codes walked forward and back.
#include <gtest/gtest.h>

#include "tests/teaching/teaching_models.h"
#include "tests/support/report_recorder.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solver_status.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "teaching/frontal_demonstration.h"
#include "teaching/system_equations.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using teaching_models::TwoTriangleModel;
using FrontalForm = TwoTriangleModel;

// Gauss elimination of the whole system in the given order of equations: a free one is
// eliminated from those still left, a restrained one moves its prescribed value times its
// couplings to their right-hand sides. Keeps each equation's row and force as it was
// when its turn came.
struct HandElimination {
    std::vector<std::vector<double>> rows;
    std::vector<double> forces;
    HandElimination(std::vector<double> A, std::vector<double> b, const std::vector<int>& order,
                    const std::vector<uint8_t>& free, const std::vector<double>& prescribed) {
        int n = (int)b.size();
        std::vector<uint8_t> left(n, 1);
        rows.assign(n, std::vector<double>(n, 0.0));
        forces.assign(n, 0.0);
        for (int q : order) {
            left[q] = 0;
            for (int e = 0; e < n; ++e) rows[q][e] = A[(size_t)q * n + e];
            forces[q] = b[q];
            for (int e = 0; e < n; ++e) {
                if (!left[e]) continue;
                if (!free[q]) {
                    b[e] -= prescribed[q] * A[(size_t)e * n + q];
                    continue;
                }
                double f = A[(size_t)e * n + q] / A[(size_t)q * n + q];
                b[e] -= f * b[q];
                for (int g = 0; g < n; ++g)
                    if (left[g]) A[(size_t)e * n + g] -= f * A[(size_t)q * n + g];
            }
        }
    }
};

TEST_F(FrontalForm, StoredRowsAreTheRowsOfAHandEliminationAndBackSubstitutionSolves) {
    struct Case {
        const char* name;
        double settlement;   // node 3's prescribed x
    };
    for (const Case& c : {Case{"held", 0.0}, Case{"settled", 0.01}}) {
        SCOPED_TRACE(c.name);
        if (c.settlement != 0.0) {   // a fresh model for each case
            TearDown();
            SetUp();
        }
        twoTriangles();
        const double settlement[7] = {c.settlement, 0, 0, 0, 0, 0, 0};
        nodes[3]->boundarySet = support(1, settlement);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::vector<double>> solver;
        for (Node* n : nodes) solver.push_back(nodeValues(resultNodalValues, n, 2));

        ASSERT_TRUE(prepareSystemEquations());
        SystemEquationsView& v = systemEquations;
        const int n = v.n;
        std::vector<double> force(n, 0.0), prescribed(n, 0.0);
        force[equationOf(1, 0)] = 5.0;
        force[equationOf(2, 1)] = -3.0;
        prescribed[equationOf(3, 0)] = c.settlement;
        // Node 1 is in the first triangle only; nodes 0, 2 and 3 are summed with the second (0, 2, 3).
        std::vector<int> order;
        for (int node : {1, 0, 2, 3})
            for (int d = 0; d < 2; ++d) order.push_back(equationOf(node, d));
        HandElimination hand(handMatrix(), force, order, v.equationFree, prescribed);

        setStorageForm(formFrontal);
        ASSERT_EQ(v.storageForm, formFrontal);
        EXPECT_TRUE(v.stiffnessComplete);
        EXPECT_EQ(frontal.maxFront, 6);
        EXPECT_EQ(frontal.maxFrontLength, 6);
        EXPECT_EQ(frontal.frontRowCount, 14);
        EXPECT_EQ(frontal.storeColumn, -1);
        const int b = frontal.frontRowCount - frontal.maxFront;
        double scale = 0.0;
        for (double a : handMatrix()) scale = std::max(scale, std::fabs(a));
        for (int k = 0; k < n; ++k) {
            int row = n - 1 - k, q = order[k];
            ASSERT_EQ(frontal.storedEquation[row], q) << "stored row " << row;
            int s = frontal.storedSlot[row];
            EXPECT_NEAR(frontal.cells[(size_t)(b + s) * n + row], hand.rows[q][q], 1e-12 * scale);
            int cellsSeen = 0;
            for (int t = 0; t < frontal.maxFront; ++t) {
                if (!frontal.filled[(size_t)(b + t) * n + row]) continue;
                int first, second;
                decodeFrontCell(b + t, row, &first, &second);
                ASSERT_TRUE(first == q || second == q) << "slot " << t;
                int other = first == q ? second : first;
                EXPECT_NEAR(frontal.cells[(size_t)(b + t) * n + row], hand.rows[q][other], 1e-12 * scale)
                    << "row " << q << " column " << other;
                ++cellsSeen;
            }
            // The first row leaves a full front, the last the diagonal alone.
            EXPECT_EQ(cellsSeen, k == 0 ? 6 : k == n - 1 ? 1 : cellsSeen);
            if (v.equationFree[q]) {
                EXPECT_NEAR(v.workForce[q], hand.forces[q], 1e-12) << "force " << q;
            }
        }

        runSystemEquationsCommand(commandBackSubstitute);
        ASSERT_TRUE(v.solved);
        for (size_t i = 0; i < nodes.size(); ++i)
            for (int d = 0; d < 2; ++d)
                EXPECT_NEAR(v.workForce[equationOf((int)i, d)], solver[i][d], 1e-12) << i << "," << d;
        releaseSystemEquations();
    }
}

// Manual assembly: the elements picked in the user's order enter the front; a node whose
// elements are all in is eliminated at once. The front the order needs is counted by hand
// (two DOFs per node in the front), the stored rows are a Gauss elimination in the order
// the nodes were completed, and the stored rows solve the model whatever the order.
TEST_F(FrontalForm, ManualAssemblyTakesThePickedElementsInTheUsersOrder) {
    triangleStrip(3);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<std::vector<double>> solver;
    for (Node* node : nodes) solver.push_back(nodeValues(resultNodalValues, node, 2));
    ASSERT_TRUE(prepareSystemEquations());
    SystemEquationsView& v = systemEquations;
    const int n = v.n;
    std::vector<double> force(n, 0.0), prescribed(n, 0.0);
    force[equationOf(3, 0)] = 5.0;
    force[equationOf(7, 1)] = -3.0;
    const std::vector<double> K = handMatrix();
    double scale = 0.0;
    for (double a : K) scale = std::max(scale, std::fabs(a));

    setStorageForm(formFrontal);
    const int32_t elementOrderFront = frontal.maxFront;
    EXPECT_EQ(elementOrderFront, 8);   // two triangles' nodes at most, taken in table order
    struct Case {
        const char* name;
        std::vector<int> picks;
    };
    const Case cases[] = {{"table order", {0, 1, 2, 3, 4, 5}},
                          {"both ends first", {0, 1, 4, 5, 2, 3}},
                          {"from the right", {5, 4, 3, 2, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runSystemEquationsCommand(commandManualAssembly);
        ASSERT_TRUE(v.stepAssembly);
        EXPECT_EQ(frontal.frontLength, -1);
        EXPECT_EQ(frontal.storeColumn, n - 1);
        EXPECT_FALSE(v.stiffnessComplete);
        // The hand count: nodes in the front after each pick, and the order they leave it.
        std::vector<uint8_t> in(triangles.size(), 0), front(nodes.size(), 0), gone(nodes.size(), 0);
        std::vector<int> order;
        int peak = 0;
        for (int pick : c.picks) {
            for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = e == pick;
            onElementsPicked();
            in[pick] = 1;
            for (int k : triangles[pick]) front[k] = 1;
            int count = 0;
            for (uint8_t f : front) count += f;
            peak = std::max(peak, 2 * count);
            for (int k : triangles[pick]) {
                bool all = true;
                for (size_t t = 0; t < triangles.size(); ++t)
                    for (int m : triangles[t]) all = all && (m != k || in[t]);
                if (all && !gone[k]) {
                    gone[k] = 1;
                    front[k] = 0;
                    for (int d = 0; d < 2; ++d) order.push_back(equationOf(k, d));
                }
            }
            EXPECT_EQ(frontal.maxFrontLength, peak) << "after element " << pick;
            // The area fits the front used so far: the stored rows sit right after it.
            EXPECT_EQ(frontal.maxFront, peak);
            EXPECT_EQ(frontal.frontRowCount, 2 * peak + 2);
            EXPECT_EQ(frontal.storeColumn, n - 1 - (int)order.size());
        }
        EXPECT_TRUE(v.stiffnessComplete);
        HandElimination hand(K, force, order, v.equationFree, prescribed);
        const int b = frontal.frontRowCount - frontal.maxFront;
        for (int k = 0; k < n; ++k) {
            int row = n - 1 - k, q = order[k];
            ASSERT_EQ(frontal.storedEquation[row], q) << "stored row " << row;
            for (int t = 0; t < frontal.maxFront; ++t) {
                if (!frontal.filled[(size_t)(b + t) * n + row]) continue;
                int first, second;
                decodeFrontCell(b + t, row, &first, &second);
                ASSERT_TRUE(first == q || second == q) << "slot " << t;
                int other = first == q ? second : first;
                EXPECT_NEAR(frontal.cells[(size_t)(b + t) * n + row], hand.rows[q][other], 1e-12 * scale)
                    << "row " << q << " column " << other;
            }
        }
        runSystemEquationsCommand(commandBackSubstitute);
        ASSERT_TRUE(v.solved);
        for (size_t i = 0; i < nodes.size(); ++i)
            for (int d = 0; d < 2; ++d)
                EXPECT_NEAR(v.workForce[equationOf((int)i, d)], solver[i][d], 1e-12) << i << "," << d;
        // Leaving manual assembly runs the demonstration in table order again.
        runSystemEquationsCommand(commandManualAssembly);
        EXPECT_FALSE(v.stepAssembly);
        EXPECT_EQ(frontal.maxFront, elementOrderFront);
        EXPECT_TRUE(v.stiffnessComplete);
    }
}

// A picked element that is in already is refused with its notice; "All" does nothing in
// manual assembly, a step ends it; the frontal form chosen during manual assembly starts empty.
TEST_F(FrontalForm, ManualAssemblyRefusesAnElementTwiceAndEndsWithAStep) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    SystemEquationsView& v = systemEquations;
    runSystemEquationsCommand(commandManualAssembly);
    setStorageForm(formFrontal);
    ASSERT_TRUE(v.stepAssembly);
    EXPECT_EQ(frontal.frontLength, -1);
    EXPECT_FALSE(v.workForceFilled[0]);
    ReportRecorder recorder;
    auto pick = [](int e) {
        for (int32_t k = 0; k < modelTables.elementCount; ++k) modelTables.elementTable[k]->selected = k == e;
        onElementsPicked();
    };
    pick(1);
    // The first element brings the force vector; node 3 is in the second triangle only.
    EXPECT_TRUE(v.workForceFilled[0]);
    EXPECT_NEAR(v.workForce[equationOf(1, 0)], 5.0, 1e-15);
    EXPECT_EQ(frontal.storedEquation[v.n - 1], equationOf(3, 0));
    EXPECT_EQ(frontal.frontLength, 3);
    pick(1);
    EXPECT_EQ(frontal.storeColumn, v.n - 3);
    runSystemEquationsCommand(commandAssembleAll);
    EXPECT_TRUE(v.stepAssembly);
    EXPECT_EQ(frontal.storeColumn, v.n - 3);
    runSystemEquationsCommand(commandBackSubstitute);
    EXPECT_FALSE(v.solved);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"The element has already been assembled.",
                                                            "The stiffness matrix is not completely assembled."}));
    runSystemEquationsCommand(commandStepForward);
    EXPECT_FALSE(v.stepAssembly);
    EXPECT_EQ(frontal.currentStep, 0);   // run to the end on leaving, then the first step again
}

// A step is element x 1000 + DOF x 10 + phase, the DOFs counted over the element's nodes.
TEST_F(FrontalForm, StepsGoForwardAndBackThroughTheCodesOfTheElimination) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    setStorageForm(formFrontal);
    SystemEquationsView& v = systemEquations;
    EXPECT_EQ(frontal.currentStep, 1053);   // node 3's y, the last DOF of the second triangle
    EXPECT_EQ(lastFrontalStepCode(), 1053);
    struct Step {
        int16_t command;
        int32_t step, storeColumn;
        bool complete;
    };
    const Step steps[] = {
        {commandStepForward, 0, 7, false},      // past the end: the first triangle again
        {commandStepForward, 21, 7, false},     // node 1's x taken out
        {commandStepForward, 23, 6, false},     // eliminated and stored together
        {commandStepForward, 31, 6, false},
        {commandStepForward, 33, 5, false},
        {commandStepBack, 32, 6, false},        // replayed up to the elimination of node 1's y
        {commandStepForward, 33, 5, false},
        {commandStepForward, 1000, 5, false},   // the second triangle joins
        {commandStepBack, 53, 5, false},        // the first triangle's last DOF, which it does not eliminate
        {commandAssembleAll, 1053, -1, true},
        {commandRunAssembly, 1053, -1, true},   // played from the start to the end
    };
    for (const Step& s : steps) {
        runSystemEquationsCommand(s.command);
        EXPECT_EQ(frontal.currentStep, s.step) << "command " << s.command;
        EXPECT_EQ(frontal.storeColumn, s.storeColumn) << "step " << s.step;
        EXPECT_EQ(v.stiffnessComplete != 0, s.complete) << "step " << s.step;
    }
    EXPECT_EQ(previousFrontalStepCode(0), -1);
    EXPECT_EQ(nextFrontalStepCode(1053), 0);
    EXPECT_EQ(previousFrontalStepCode(1000), 53);
}

// After the first triangle the front holds its matrix: slots in the order of its DOFs.
TEST_F(FrontalForm, FirstStepPutsTheFirstTriangleIntoTheFront) {
    twoTriangles();
    ASSERT_TRUE(prepareSystemEquations());
    setStorageForm(formFrontal);
    runSystemEquationsCommand(commandStepForward);
    ASSERT_EQ(frontal.currentStep, 0);
    double xy[3][2];
    for (int i = 0; i < 3; ++i)
        for (int d = 0; d < 2; ++d) xy[i][d] = nodes[triangles[0][i]]->coordinates[d];
    std::vector<double> k = teaching_models::triangleStiffness(xy);
    const int n = systemEquations.n;
    for (int s = 0; s < 6; ++s)
        for (int t = 0; t <= s; ++t) {
            EXPECT_NEAR(frontal.cells[(size_t)s * n + t], k[s * 6 + t], 1e-10) << s << "," << t;
            int first, second;
            EXPECT_EQ(decodeFrontCell(s, t, &first, &second), 1);   // just added
            EXPECT_EQ(first, equationOf(triangles[0][s / 2], s % 2));
            EXPECT_EQ(second, equationOf(triangles[0][t / 2], t % 2));
        }
}

// A material of negative stiffness gives a pivot that is not positive: the run stops with
// the notice and the system is not complete, so back substitution is refused.
TEST_F(FrontalForm, ANonPositivePivotStopsTheRunAsIllConditioned) {
    twoTriangles(-teaching_models::E);
    ASSERT_TRUE(prepareSystemEquations());
    ReportRecorder recorder;
    setStorageForm(formFrontal);
    EXPECT_FALSE(systemEquations.stiffnessComplete);
    EXPECT_TRUE(frontal.illConditioned);
    runSystemEquationsCommand(commandBackSubstitute);
    EXPECT_FALSE(systemEquations.solved);
    EXPECT_EQ(recorder.notices(),
              (std::vector<std::string>{
                  "Equations are ill conditioned! Check boundary conditions, element properties and integration order.",
                  "The stiffness matrix is not completely assembled."}));
}

}  // namespace
