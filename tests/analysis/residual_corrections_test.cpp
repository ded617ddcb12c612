// Error-reduction cycles: an exact patch gets no correction through the solve command;
// on a 2 x 2 plate the first correction is K^-1 (f - sum B' sigma*) with sigma* the
// nodal average of the raw corner stresses, all formed and solved densely here, for each
// solver and with one decomposition; restrained DOFs keep their values.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_progress.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/load_vector.h"
#include "analysis/drivers/residual_corrections.h"
#include "analysis/elements/angle_weights.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_solver.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

// The 2 x 2 Gauss abscissa as the rules store it (seven digits): the dense forces here
// integrate at the program's points, so that only the cycles' arithmetic is compared.
constexpr double storedGaussAbscissa = 0.5773502;

const char* solverName(int32_t kind) {
    return kind == solverSkyline ? "skyline" : kind == solverSparse ? "sparse" : "frontal";
}

class ErrorReduction : public SolvedModel {
protected:
    void TearDown() override {
        analysisSettings.errorReductionCycleCount = 0;
        SolvedModel::TearDown();
    }
    // nx x ny four-node quadrilaterals over (0, w) x (0, h); nodes row by row.
    struct QuadGrid {
        int nx, ny;
        double w, h;
        std::vector<Node*> nodes;
        std::vector<Element*> elements;
        Node* at(int i, int j) const { return nodes[(size_t)j * (nx + 1) + i]; }
    };
    QuadGrid quadGrid(PropertySet* set, int nx, int ny, double w, double h) {
        QuadGrid g{nx, ny, w, h, {}, {}};
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) g.nodes.push_back(node(w * i / nx, h * j / ny));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                g.elements.push_back(elementOf({g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1), g.at(i, j + 1)}, set, 2));
        surfaceOf(g.elements);
        return g;
    }
};

// ---- the dense reference of the 2 x 2 plate ----

// Plane stress D.
void planeStressMatrix(double E, double nu, double D[3][3]) {
    double c = E / (1 - nu * nu);
    double m[3][3] = {{c, c * nu, 0}, {c * nu, c, 0}, {0, 0, c * (1 - nu) / 2}};
    std::memcpy(D, m, sizeof m);
}

// B of a rectangular bilinear element of size a x b at (xi, eta), corners counter-clockwise from (-1, -1).
void bilinearB(double a, double b, double xi, double eta, double B[3][8], double N[4]) {
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        N[k] = 0.25 * (1 + sx[k] * xi) * (1 + sy[k] * eta);
        double dx = 0.25 * sx[k] * (1 + sy[k] * eta) * 2.0 / a, dy = 0.25 * sy[k] * (1 + sx[k] * xi) * 2.0 / b;
        B[0][2 * k] = dx, B[0][2 * k + 1] = 0;
        B[1][2 * k] = 0, B[1][2 * k + 1] = dy;
        B[2][2 * k] = dy, B[2][2 * k + 1] = dx;
    }
}

// Solves the dense system in place by Gaussian elimination with partial pivoting.
std::vector<double> denseSolve(std::vector<std::vector<double>> A, std::vector<double> b) {
    size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[p][k])) p = i;
        std::swap(A[k], A[p]);
        std::swap(b[k], b[p]);
        for (size_t i = k + 1; i < n; ++i) {
            double f = A[i][k] / A[k][k];
            for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    for (size_t k = n; k-- > 0;) {
        double s = b[k];
        for (size_t j = k + 1; j < n; ++j) s -= A[k][j] * x[j];
        x[k] = s / A[k][k];
    }
    return x;
}

TEST_F(ErrorReduction, FirstCorrectionIsTheDenseSolveOfTheSmoothedResidualWithOneDecomposition) {
    const double E = 1000.0, nu = 0.3, t = 1.0, w = 2.0, h = 1.0, P = 1.0;
    for (int32_t kind : {solverSkyline, solverSparse, solverFrontal}) {
        SCOPED_TRACE(solverName(kind));
        clearModelTables();
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, E, nu, t);
        QuadGrid g = quadGrid(set, 2, 2, w, h);
        BoundarySet* held = support(3);
        for (int j = 0; j <= 2; ++j) g.at(0, j)->boundarySet = held;
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {g.at(2, 2)});
        load(loadNodalForce, loadDirectionX, 0.5 * P, loadObjectNodes, {g.at(2, 0)});

        // The solve as the linear static driver makes it, up to the vectors.
        analysisSetup.solverKind = kind;
        collectAnalysisElements();
        prepareAllElementsForSolution();
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
        allocateLoadAndSolutionVectors();
        buildLoadVector(loadModeStatic, 0.0);
        setSolverScratchFileBase((folder + "/plate").c_str());
        ASSERT_TRUE(createSolverScratchFiles());
        const int32_t n = solveState.systemVectorLength;
        ASSERT_EQ(n, 18);
        std::vector<double> f(solveState.loadVector, solveState.loadVector + n);
        auto firstOf = [](const Node* node) { return solveState.nodeFirstDofPositions[node->index]; };

        analysisSettings.errorReductionCycleCount = 0;
        ASSERT_EQ(runEquationSolver(1), statusSolved);
        std::vector<double> u0(solveState.loadVector, solveState.loadVector + n);

        std::copy(f.begin(), f.end(), solveState.loadVector);
        analysisSettings.errorReductionCycleCount = 1;
        int32_t before = solveState.decompositionCount;
        ReportRecorder recorder;
        ASSERT_EQ(runEquationSolver(1), statusSolved);
        EXPECT_EQ(solveState.decompositionCount - before, 1) << "the cycle decomposed again";
        std::vector<double> u1(solveState.loadVector, solveState.loadVector + n);
        std::vector<std::string> texts = recorder.texts(RecordedReport::progressText);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Error reduction cycle.")), 1);
        for (const std::string& text : texts) EXPECT_EQ(text.find(" of "), std::string::npos) << text;

        // Dense K over the DOF positions, from each element's stiffness as the solver takes it.
        std::vector<std::vector<double>> K(n, std::vector<double>(n, 0.0));
        for (int32_t e = 0; e < equationModel.elementCount; ++e) {
            int32_t local = getElementLocalDofCount(e);
            std::vector<double> k((size_t)local * (local + 1) / 2, 0.0);
            equationModel.computeElementStiffness(e, 0, k.data());
            std::vector<int32_t> eq(local), pos(local);
            gatherElementDofs(e, eq.data(), pos.data());
            for (int32_t a = 0; a < local; ++a)
                for (int32_t b = 0; b < local; ++b) K[pos[a]][pos[b]] += k[packedSymmetricIndex(a, b)];
        }
        // sigma* at the nodes: raw corner stresses D B(corner) u averaged over the elements
        // meeting there (a regular grid: equal angle weights).
        double D[3][3];
        planeStressMatrix(E, nu, D);
        const double a = w / 2, b = h / 2;
        const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
        std::vector<std::array<double, 3>> nodal(modelTables.nodeCount, {0, 0, 0});
        std::vector<int> meeting(modelTables.nodeCount, 0);
        auto elementDisplacements = [&](const Element* el, double ue[8]) {
            for (int k = 0; k < 4; ++k)
                for (int m = 0; m < 2; ++m) ue[2 * k + m] = u0[firstOf(el->nodes[k]) + m];
        };
        for (const Element* el : g.elements) {
            double ue[8];
            elementDisplacements(el, ue);
            for (int k = 0; k < 4; ++k) {
                double B[3][8], N[4], strain[3] = {};
                bilinearB(a, b, cx[k], cy[k], B, N);
                for (int r = 0; r < 3; ++r)
                    for (int j = 0; j < 8; ++j) strain[r] += B[r][j] * ue[j];
                int32_t id = el->nodes[k]->index;
                for (int r = 0; r < 3; ++r)
                    for (int s = 0; s < 3; ++s) nodal[id][r] += D[r][s] * strain[s];
                ++meeting[id];
            }
        }
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (double& v : nodal[i]) v /= meeting[i];
        // r = f - sum B' sigma*(interpolated) over the 2 x 2 points.
        std::vector<double> r = f;
        const double gp[2] = {-storedGaussAbscissa, storedGaussAbscissa};
        for (const Element* el : g.elements)
            for (double xi : gp)
                for (double eta : gp) {
                    double B[3][8], N[4], sigma[3] = {};
                    bilinearB(a, b, xi, eta, B, N);
                    for (int k = 0; k < 4; ++k)
                        for (int s = 0; s < 3; ++s) sigma[s] += N[k] * nodal[el->nodes[k]->index][s];
                    double factor = a * b / 4 * t;
                    for (int k = 0; k < 4; ++k)
                        for (int m = 0; m < 2; ++m) {
                            double sum = 0;
                            for (int s = 0; s < 3; ++s) sum += B[s][2 * k + m] * sigma[s];
                            r[firstOf(el->nodes[k]) + m] -= sum * factor;
                        }
                }
        std::vector<int32_t> freePositions;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int m = 0; m < 2; ++m)
                if (isNodeDofActive(i, (int16_t)m)) freePositions.push_back(firstOf(modelTables.nodeTable[i]) + m);
        ASSERT_EQ(freePositions.size(), 12u);
        std::vector<std::vector<double>> Kff;
        std::vector<double> rf;
        for (int32_t p : freePositions) {
            std::vector<double> row;
            for (int32_t q : freePositions) row.push_back(K[p][q]);
            Kff.push_back(row);
            rf.push_back(r[p]);
        }
        std::vector<double> du = denseSolve(Kff, rf);
        double largest = 0.0, correction = 0.0;
        for (size_t k = 0; k < du.size(); ++k) largest = std::max(largest, std::fabs(u0[freePositions[k]]));
        for (size_t k = 0; k < du.size(); ++k) {
            correction = std::max(correction, std::fabs(du[k]));
            EXPECT_NEAR(u1[freePositions[k]] - u0[freePositions[k]], du[k], 1e-10 * largest) << freePositions[k];
        }
        // A coarse mesh bent by an end load: the correction is there to be seen.
        EXPECT_GT(correction, 1e-3 * largest);
        // The held side keeps its zero.
        for (int j = 0; j <= 2; ++j)
            for (int m = 0; m < 2; ++m) EXPECT_EQ(u1[firstOf(g.at(0, j)) + m], 0.0);

        freeLoadAndSolutionVectors();
        freeNodeDofTables();
        detachSolveDefaultsFromNodes();
        releaseSolveModelView();
        releaseSparseSolverFactor();
        deleteSolverScratchFiles();
    }
}

TEST_F(ErrorReduction, ExactPatchGetsNoCorrectionAndPrescribedValuesStand) {
    // A uniform stretch imposed by the right side's prescribed displacement: the solution is
    // exact, so the cycles change nothing, and the imposed values stay as given.
    const double E = 1000.0, nu = 0.25, w = 2.0, h = 1.0, stretch = 0.002;
    for (int32_t kind : {solverSkyline, solverSparse, solverFrontal}) {
        SCOPED_TRACE(solverName(kind));
        clearModelTables();
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, E, nu);
        QuadGrid g = quadGrid(set, 2, 2, w, h);
        const double pulled[2] = {stretch * w, 0.0};
        BoundarySet* left = support(1), *right = support(1, pulled), *pin = support(3);
        for (int j = 0; j <= 2; ++j) g.at(0, j)->boundarySet = left, g.at(2, j)->boundarySet = right;
        g.at(0, 0)->boundarySet = pin;
        analysisSettings.errorReductionCycleCount = 3;
        ReportRecorder recorder;
        solve(kind);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::string> texts = recorder.texts(RecordedReport::progressText);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Error reduction cycle 3 of 3."), texts.end());
        // u = stretch x, v = -nu stretch y.
        for (Node* node : g.nodes) {
            std::vector<double> d = nodeValues(resultNodalValues, node, 2);
            EXPECT_NEAR(d[0], stretch * node->coordinates[0], 1e-12);
            EXPECT_NEAR(d[1], -nu * stretch * node->coordinates[1], 1e-12);
        }
        for (double sx : component(resultStresses, 0)) EXPECT_NEAR(sx, E * stretch, 1e-9);
    }
}

TEST_F(ErrorReduction, CycleCountTravelsWithTheModelFile) {
    for (int16_t count : {0, 1, 7}) {
        SCOPED_TRACE(count);
        buildPulledSquare();
        analysisSettings.errorReductionCycleCount = count;
        saveModel();
        startFreshModel();
        EXPECT_EQ(analysisSettings.errorReductionCycleCount, 0);
        ASSERT_TRUE(readModelFile(path().c_str()));
        EXPECT_EQ(analysisSettings.errorReductionCycleCount, count);
        clearModelTables();
    }
}

}  // namespace
