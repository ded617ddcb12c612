// Natural modes through the solve command: slender plane-stress strips of 8-node
// elements (a cantilever, a simply supported beam and a fixed-free bar held to its
// axis) against the closed-form frequencies, with the skyline and the sparse twins;
// the stored eigen blocks read back in single and double precision; and a direct
// integration and a mode superposition run of the same strip.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/drivers/mode_superposition.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "analysis/elements/element_mass.h"
#include "model/model_file_layout.h"
#include "tests/analysis/element_test_support.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <vector>

namespace {

constexpr double stripLength = 10.0, stripDepth = 0.1, stripModulus = 1e7, stripDensity = 2.0;

enum class Holding { cantilever, simplySupported, axialBar };

// Fixture for dynamic runs: a test builds a model, fills the global dynamic settings, calls
// solve() and reads the modes or steps back from the results file at path(). Model tables and
// settings are shared state, so a test that solves more than once clears the tables before
// building again.
class ModalStrip : public SolvedModel {
protected:
    // The settings touched here are globals that outlive the fixture. Without these resets a later
    // test in the same process would inherit a dynamic run or the other result precision.
    void TearDown() override {
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        resultPrecisionOption = 1;
        SolvedModel::TearDown();
    }

    // A strip of 8-node elements along x, one element deep; returns the nodes of its left end.
    std::vector<Node*> buildStrip(Holding holding, int elements = 50) {
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementPlaneStress, stripModulus, 0.0, 1.0, stripDensity);
        // Mid-side nodes double the columns: 50 elements give 101 columns 0.1 apart, so an element
        // is 0.2 long and spans three columns and three rows of the grid.
        int columns = 2 * elements + 1;
        double dx = stripLength / (columns - 1);
        std::vector<Node*> grid((size_t)columns * 3, nullptr);
        // Nodes are made on first request, so neighbouring elements share them. Elements never ask
        // for their own centre, which leaves the middle row null at odd columns; code that walks
        // the grid directly has to skip those entries.
        auto at = [&](int i, int j) -> Node* {
            Node*& n = grid[(size_t)j * columns + i];
            if (!n) n = node(i * dx, j * stripDepth / 2);
            return n;
        };
        std::vector<Element*> list;
        for (int e = 0; e < elements; ++e) {
            int i = 2 * e;
            // The node order runs counter-clockwise from the lower left corner, with corners and
            // mid-sides alternating.
            list.push_back(elementOf({at(i, 0), at(i + 1, 0), at(i + 2, 0), at(i + 2, 1), at(i + 2, 2), at(i + 1, 2),
                                      at(i, 2), at(i, 1)},
                                     set, 2));
        }
        surfaceOf(list);
        BoundarySet* fixed = support(3);
        BoundarySet* roller = support(2);
        std::vector<Node*> left = {at(0, 0), at(0, 1), at(0, 2)};
        switch (holding) {
        case Holding::cantilever:
            for (Node* n : left) n->boundarySet = fixed;
            break;
        // Both supports sit on the lower edge and the right one holds y alone. The ends can
        // therefore rotate and the strip can shorten freely, as the pinned beam formula assumes.
        case Holding::simplySupported:
            at(0, 0)->boundarySet = fixed;
            at(columns - 1, 0)->boundarySet = roller;
            break;
        case Holding::axialBar:
            // Holding y everywhere removes bending, so the lowest modes left are axial. The left
            // end must be fixed after this loop: in the reverse order the roller would replace its
            // x restraint and the bar could slide as a rigid body at zero frequency.
            for (Node* n : grid)
                if (n) n->boundarySet = roller;
            for (Node* n : left) n->boundarySet = fixed;
            break;
        }
        return left;
    }

    // Starts from reset settings so that choices of an earlier run do not carry over, and stores
    // them in the model last, once the fields are filled. Tests call it after buildStrip and
    // before solve().
    void useModes(int modes, int16_t massKind, uint8_t sturm = 0) {
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveModalAnalysis;
        dynamicSettings.modeCount = (int16_t)modes;
        dynamicSettings.massKind = massKind;
        dynamicSettings.sturmSequenceCheck = sturm;
        storeDynamicSettingsInModel();
    }

    // Values are squared circular frequencies in ascending mode order, so callers take the square
    // root before comparing. The vector is cut to the count read; a failed read that leaves the
    // count at zero gives an empty vector, which the callers' size checks catch. EXPECT is used
    // because a gtest ASSERT cannot return from a function that yields a value.
    std::vector<double> eigenvalues() {
        std::vector<double> values(64);
        int32_t count = 0;
        EXPECT_TRUE(readEigenValues(path().c_str(), values.data(), 64, &count));
        values.resize(count);
        return values;
    }

    // Euler-Bernoulli circular frequency (betaL)^2 sqrt(EI / (m L^4)), in radians per unit time.
    // For betaL = 1.8751 it is 3.516 * sqrt(833.3 / (0.2 * 10^4)), about 2.27.
    static double bendingFrequency(double betaL) {
        double EI = stripModulus * stripDepth * stripDepth * stripDepth / 12, m = stripDensity * stripDepth;
        return betaL * betaL * std::sqrt(EI / (m * std::pow(stripLength, 4)));
    }
};

TEST_F(ModalStrip, CantileverBendingModesWithBothSolverTwins) {
    // The betaL are the first roots of cos(x) cosh(x) = -1, the fixed-free beam's frequency
    // equation. Tolerances are relative, with the third mode allowed twice the error of the first
    // two.
    const double betaL[] = {1.8751, 4.6941, 7.8548}, tolerance[] = {0.01, 0.01, 0.02};
    std::vector<double> twins[2];
    int run = 0;
    for (int32_t kind : {solverSkyline, solverSparse}) {
        clearModelTables();
        buildStrip(Holding::cantilever);
        useModes(3, consistentMass, 1);
        ReportRecorder reports;
        solve(kind);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // Indexing notices()[0] is harmless with an empty list: gtest evaluates the streamed
        // message just when the check fails, and then there is a notice.
        EXPECT_TRUE(reports.notices().empty()) << reports.notices()[0];
        // The Sturm check finds exactly the eigenvalues the iteration converged to.
        EXPECT_EQ(sturmNegativePivots, sturmExpectedCount);
        // The check may cover more eigenvalues than the three requested, hence a lower bound here
        // and not an equality.
        EXPECT_GE(sturmExpectedCount, 3);
        twins[run] = eigenvalues();
        EXPECT_TRUE(subspaceConverged) << subspacePassCount;
        ASSERT_EQ(twins[run].size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::sqrt(twins[run][k]), bendingFrequency(betaL[k]), tolerance[k] * bendingFrequency(betaL[k]))
                << "mode " << k + 1 << " solver " << kind;
        ++run;
    }
        // Alike to the round-off of factorizing a stiffness of this condition.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(twins[0][k], twins[1][k], 1e-6 * twins[0][k]);
}

TEST_F(ModalStrip, SimplySupportedBeamAndAxialBar) {
    buildStrip(Holding::simplySupported);
    useModes(3, consistentMass);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> beam = eigenvalues();
    ASSERT_EQ(beam.size(), 3u);
    // A pinned beam has betaL = n pi, so its frequencies grow as n squared: 1, 4, 9 times the
    // first.
    for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR(std::sqrt(beam[n - 1]), bendingFrequency(n * M_PI), (n < 3 ? 0.01 : 0.02) * bendingFrequency(n * M_PI));

    // Both mass forms must meet the same 0.5 % bound. A fixed-free bar has frequencies (2n - 1) pi
    // / (2L) * sqrt(E / rho); the first is 0.15708 * 2236.07, about 351.2.
    for (int16_t mass : {lumpedMass, consistentMass}) {
        clearModelTables();
        buildStrip(Holding::axialBar);
        useModes(3, mass);
        solve(solverSparse);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> bar = eigenvalues();
        ASSERT_EQ(bar.size(), 3u);
        for (int n = 1; n <= 3; ++n) {
            double exact = (2 * n - 1) * M_PI / (2 * stripLength) * std::sqrt(stripModulus / stripDensity);
            EXPECT_NEAR(std::sqrt(bar[n - 1]), exact, 0.005 * exact) << "mode " << n << " mass " << mass;
        }
    }
}

TEST_F(ModalStrip, EigenBlocksReadBackInBothPrecisionsWithZerosAtRestraints) {
    std::vector<double> shapes[2];
    // The precision option doubles as the index into shapes, so slot 1 is filled first. Model,
    // settings and solver are otherwise the same in both passes, which lets the shapes be compared
    // entry by entry without aligning their signs.
    for (uint8_t precision : {1, 0}) {
        clearModelTables();
        std::vector<Node*> left = buildStrip(Holding::cantilever, 10);
        useModes(2, lumpedMass);
        resultPrecisionOption = precision;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // 4000 is just room for the read. Ten elements have 21 + 11 + 21 = 53 nodes, hence 106
        // displacements.
        std::vector<double> values(4000);
        int32_t count = 0;
        ASSERT_TRUE(readModeShape(path().c_str(), 1, values.data(), 4000, &count));
        values.resize(count);
        // Mode indices count from zero, so shape 1 belongs to eigenvalues()[1]. The reader leaves
        // the mode's circular frequency in modeShapeFrequency, and its square must match the
        // separately stored eigenvalue.
        EXPECT_NEAR(modeShapeFrequency * modeShapeFrequency, eigenvalues()[1], 1e-6 * modeShapeFrequency * modeShapeFrequency);
        for (Node* n : left) {
            EXPECT_EQ(values[n->firstDof], 0.0);
            EXPECT_EQ(values[n->firstDof + 1], 0.0);
        }
        shapes[precision] = values;
    }
    ASSERT_EQ(shapes[0].size(), shapes[1].size());
    double largest = 0.0;
    for (double v : shapes[1]) largest = std::fmax(largest, std::fabs(v));
    ASSERT_GT(largest, 0.0);
    // The tolerance is taken from the largest amplitude, because entries near zero would fail a
    // comparison relative to themselves.
    for (size_t k = 0; k < shapes[0].size(); ++k) EXPECT_NEAR(shapes[0][k], shapes[1][k], 1e-6 * largest);
}

// The stored modes of either twin are eigenpairs of the strip's own matrices: over the
// elements, phi_i' M phi_j = delta_ij, phi_i' K phi_j = lambda_i delta_ij, and K phi -
// lambda M phi vanishes at every free DOF to the round-off of the terms that cancel in it.
TEST_F(ModalStrip, StoredModesAreMassOrthonormalEigenpairsOfTheElementMatrices) {
    constexpr int modes = 3;
    for (int32_t kind : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(kind);
        clearModelTables();
        std::vector<Node*> left = buildStrip(Holding::cantilever, 10);
        useModes(modes, consistentMass);
        resultPrecisionOption = 0;
        solve(kind);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> lambda = eigenvalues();
        ASSERT_EQ(lambda.size(), (size_t)modes);
        std::vector<std::vector<double>> phi(modes);
        for (int k = 0; k < modes; ++k) {
            phi[k].resize(4000);
            int32_t count = 0;
            ASSERT_TRUE(readModeShape(path().c_str(), k, phi[k].data(), 4000, &count));
            phi[k].resize(count);
        }
        size_t dofs = phi[0].size();
        double products[modes][modes] = {}, energies[modes][modes] = {};
        // Per mode and DOF: stiff gathers K phi, inertia gathers M phi, and sizes gathers the
        // absolute values of the terms of K phi. No global matrix is assembled; element
        // contributions are added straight into these vectors.
        std::vector<std::vector<double>> stiff(modes, std::vector<double>(dofs, 0.0)), inertia = stiff, sizes = stiff;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            const Element* element = modelTables.elementTable[e];
            std::vector<Point3> points;
            for (int32_t n = 0; n < element->nodeCount; ++n)
                points.push_back({element->nodes[n]->coordinates[0], element->nodes[n]->coordinates[1], 0.0});
            TestElement local(element->propertySet, points);
            int16_t n = computeElementMassMatrix(&local.element, 1);
            ASSERT_EQ(n, 2 * element->nodeCount);
            std::vector<double> M((size_t)n * n);
            // The mass scratch holds the lower triangle packed by rows, entry (i, j) at i (i + 1)
            // / 2 + j; (2, 1) is at 4. It is mirrored into a full square so the loops below can
            // treat M and K alike.
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j) M[(size_t)i * n + j] = M[(size_t)j * n + i] = elementMassScratch[i * (i + 1) / 2 + j];
            ASSERT_EQ(computeElementMatrices(&local.element, 0), n);
            std::vector<double> K = unpackElementMatrix(n);
            // Maps a local DOF to its place in the stored shape: local 5 is node 2, y component,
            // thus that node's firstDof + 1.
            auto at = [&](int a) { return (size_t)(element->nodes[a / 2]->firstDof + a % 2); };
            for (int k = 0; k < modes; ++k)
                for (int a = 0; a < n; ++a)
                    for (int b = 0; b < n; ++b) {
                        stiff[k][at(a)] += K[(size_t)a * n + b] * phi[k][at(b)];
                        sizes[k][at(a)] += std::fabs(K[(size_t)a * n + b] * phi[k][at(b)]);
                        inertia[k][at(a)] += M[(size_t)a * n + b] * phi[k][at(b)];
                        for (int l = 0; l < modes; ++l) {
                            products[k][l] += phi[l][at(a)] * M[(size_t)a * n + b] * phi[k][at(b)];
                            energies[k][l] += phi[l][at(a)] * K[(size_t)a * n + b] * phi[k][at(b)];
                        }
                    }
        }
        // Held DOFs carry support reactions, so K phi - lambda M phi does not vanish there and
        // they are left out of the residual.
        std::vector<uint8_t> held(dofs, 0);
        for (Node* node : left) held[(size_t)node->firstDof] = held[(size_t)node->firstDof + 1] = 1;
        for (int k = 0; k < modes; ++k) {
            for (int l = 0; l < modes; ++l) {
                EXPECT_NEAR(products[k][l], k == l ? 1.0 : 0.0, 1e-6) << k << " " << l;
                // Off-diagonal terms should be zero and have no size of their own, so they are
                // measured against the geometric mean of the two eigenvalues; on the diagonal this
                // is lambda itself.
                EXPECT_NEAR(energies[k][l], k == l ? lambda[k] : 0.0, 1e-6 * std::sqrt(lambda[k] * lambda[l])) << k << " " << l;
            }
            // Against the size of the terms that cancel in K phi: the stiff in-plane DOFs of a
            // slender strip leave a residual far above lambda M phi at round-off.
            double scale = 0.0, worst = 0.0;
            for (size_t d = 0; d < dofs; ++d) scale = std::fmax(scale, sizes[k][d]);
            for (size_t d = 0; d < dofs; ++d)
                if (!held[d]) worst = std::fmax(worst, std::fabs(stiff[k][d] - lambda[k] * inertia[k][d]));
            EXPECT_LT(worst, 1e-8 * scale) << "mode " << k + 1 << " " << worst / scale;
        }
    }
}

TEST_F(ModalStrip, NoModesAskedIsRefused) {
    buildStrip(Holding::cantilever, 4);
    useModes(0, lumpedMass);
    ReportRecorder reports;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusIllConditioned);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices()[0], "Number of dynamic modes should be greater than 0.");
}

TEST_F(ModalStrip, SteppingWithoutATimeStepIsRefused) {
    buildStrip(Holding::cantilever, 4);
    resetDynamicSettings();
    dynamicSettings.timeStep = 0.0;
    storeDynamicSettingsInModel();
    ReportRecorder reports;
    // A marker value set beforehand: finding it unchanged after solve() shows that this refusal,
    // unlike the one for zero modes, does not write a solution state.
    analysisSetup.solutionState = 1;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, 1);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices()[0], "The time step should be greater than 0!");
}

TEST_F(ModalStrip, TooFewLumpedMassesEndTheRunAsIllConditioned) {
    buildStrip(Holding::cantilever, 4);
    // Clearing both unit weight entries leaves the strip without mass, so two modes are more than
    // the lumped mass matrix can supply.
    for (int s = 0; s < 2; ++s) attributeSetTables.propertySetTable[0]->parameters.unitWeight[s] = 0.0;
    useModes(2, lumpedMass);
    ReportRecorder reports;
    solve();
    EXPECT_EQ(analysisSetup.solutionState, statusIllConditioned);
    ASSERT_FALSE(reports.notices().empty());
    EXPECT_EQ(reports.notices()[0], "NC is larger than the number of mass d.o.f.");
}

TEST_F(ModalStrip, EffectiveModalMassesSumToTheTotalMassInEachDirection) {
    // Every mode of a small block held at its base: together the modes carry the
    // whole mass of the free nodes in each direction.
    useKind(elementPlaneStress);
    analysisSettings.dynamic = 1;
    PropertySet* set = material(elementPlaneStress, 1000.0, 0.25, 1.0, 2.0);
    Node* grid[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) grid[j][i] = node(i * 1.0, j * 1.0);
    std::vector<Element*> list;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            list.push_back(elementOf({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}, set, 2));
    surfaceOf(list);
    BoundarySet* fixed = support(3);
    for (int i = 0; i < 3; ++i) grid[0][i]->boundarySet = fixed;
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByModeSuperposition;
    // Six nodes are free, with two displacements each. The sum below reaches the total just
    // because no mode is left out.
    dynamicSettings.modeCount = 12;   // every equation of the block
    dynamicSettings.massKind = consistentMass;
    dynamicSettings.timeStep = 1e-3;
    // The participation factors are what is tested, so a very short run is enough.
    dynamicSettings.lastStep = 1;
    storeDynamicSettingsInModel();
    ReportRecorder reports;
    solve();
    for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(modalParticipation.modeCount, 12);
    for (int d = 0; d < 2; ++d) {
        double sum = 0.0;
        for (int i = 0; i < modalParticipation.modeCount; ++i) sum += modalParticipation.effectiveMasses[d][i];
        EXPECT_NEAR(sum, modalParticipation.totalMass[d], 1e-6 * modalParticipation.totalMass[d]) << d;
        // Of the block's mass 8, the free nodes carry all but the base's share.
        EXPECT_GT(modalParticipation.totalMass[d], 4.0);
        // Taken over free nodes alone, the consistent mass is 4 for the upper row and 2 * 2 * 1/3
        // = 4/3 for the lower one, about 5.33 in all and inside both bounds.
        EXPECT_LT(modalParticipation.totalMass[d], 8.0);
    }
}

// A block of 2 x 2 elements on a fixed base, pushed at its top corner by a force
// that starts at once and pressed down by a static load.
class DynamicBlock : public ModalStrip {
protected:
    Node* buildBlock() {
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25, 1.0, 2.0);
        Node* grid[3][3];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) grid[j][i] = node(i * 1.0, j * 1.0);
        std::vector<Element*> list;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                list.push_back(elementOf({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}, set, 2));
        surfaceOf(list);
        BoundarySet* fixed = support(3);
        for (int i = 0; i < 3; ++i) grid[0][i]->boundarySet = fixed;
        Node* corner = grid[2][2];
        LoadSet* push = load(loadNodalForce, loadDirectionX, 10.0, loadObjectNodes, {corner});
        push->dynamicState = loadTransient;
        allocateStepTable(push);
        LoadStepTable* table = push->stepTable;
        // The arrays that came with the table are released before their pointers are replaced, or
        // they would leak. stepCount must match the length of both new arrays.
        freeBlock(table->times);
        freeBlock(table->rows);
        table->stepCount = 2;
        table->times = allocateArray<double>(2);
        table->rows = static_cast<double(*)[4]>(allocateZeroedBlock(2, (int32_t)sizeof(double[4])));
        // Equal values at times 0 and 100 make a constant force of 10 from the start. The run of
        // useSteps ends at 0.2, well inside the table.
        table->times[0] = 0.0, table->times[1] = 100.0;
        table->rows[0][0] = table->rows[1][0] = 10.0;
        push->timeSeriesScale = 1.0;
        load(loadNodalForce, loadDirectionY, -4.0, loadObjectNodes, {corner});
        return corner;
    }
    void useSteps(int16_t method, int16_t integration) {
        resetDynamicSettings();
        dynamicSettings.solutionMethod = method;
        dynamicSettings.integrationMethod = integration;
        // All 12 modes are kept, so superposition loses nothing to truncation and can match direct
        // integration closely. Rayleigh damping serves the same end: being a sum of multiples of M
        // and K, it leaves the modal equations uncoupled.
        dynamicSettings.modeCount = 12;
        dynamicSettings.massKind = consistentMass;
        dynamicSettings.dampingOption = dampingRayleigh;
        dynamicSettings.massDamping = 0.5;
        dynamicSettings.stiffnessDamping = 0.001;
        dynamicSettings.timeStep = 0.005;
        // Steps are counted from zero, so 39 means 40 steps, up to time 40 * 0.005 = 0.2.
        dynamicSettings.lastStep = 39;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 10;
        storeDynamicSettingsInModel();
    }
    // The corner's displacements at every stored step.
    std::vector<std::vector<double>> storedSteps(const Node* corner) {
        std::vector<std::vector<double>> steps;
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        for (int32_t k = 0; k < list.count; ++k) {
            FILE* file = fopen(path().c_str(), "rb");
            // Reading the directory at a step's offset selects that step for the nodeValues calls
            // that follow, so it has to come first. A row of the result is x and y displacement,
            // then x and y velocity.
            EXPECT_TRUE(file && readResultDirectory(file, list.offsets[k]));
            if (file) fclose(file);
            std::vector<double> values = nodeValues(resultNodalValues, corner, 2);
            std::vector<double> velocity = nodeValues(resultVelocities, corner, 2);
            values.insert(values.end(), velocity.begin(), velocity.end());
            steps.push_back(values);
        }
        return steps;
    }
};

TEST_F(DynamicBlock, DirectIntegrationAndModeSuperpositionAgreeThroughTheSolveCommand) {
    // The explicit method keeps the static sets among its loads, so it is compared on
    // the hand-built chain instead.
    for (int16_t integration : {integrateNewmark, integrateWilsonTheta}) {
        std::vector<std::vector<double>> runs[2];
        int run = 0;
        for (int16_t method : {solveByDirectIntegration, solveByModeSuperposition}) {
            clearModelTables();
            Node* corner = buildBlock();
            useSteps(method, integration);
            // Must be set before solve(), since storedSteps also reads velocities from the results
            // file.
            modelFileState.analysisOptionFlags[outputVelocity] = 1;
            ReportRecorder reports;
            // Direct integration runs on the skyline solver and superposition on the sparse one,
            // so the agreement below spans both the methods and the solvers.
            solve(run == 0 ? solverSkyline : solverSparse);
            for (const std::string& text : reports.notices()) ADD_FAILURE() << text;
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            runs[run++] = storedSteps(corner);
        }
        // Steps 1, 10, 20, 30 and 40 are stored.
        ASSERT_EQ(runs[0].size(), 5u);
        ASSERT_EQ(runs[1].size(), runs[0].size());
        double largest = 0.0;
        for (auto& step : runs[0]) largest = std::fmax(largest, std::fabs(step[0]));
        ASSERT_GT(largest, 0.0);
        for (size_t k = 0; k < runs[0].size(); ++k)
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(runs[0][k].size(), 4u);
                // Velocities are scaled by the largest x displacement over one time step, 200
                // times the displacement scale.
                double scale = c < 2 ? largest : largest / 0.005;
                EXPECT_NEAR(runs[1][k][c], runs[0][k][c], 1e-6 * scale) << k << " " << c;
            }
        // The static load presses the corner down from the first step on; the push moves it.
        EXPECT_LT(runs[0][0][1], 0.0);
        // Index 1 is the second stored step, step 10, and component 2 is the x velocity.
        EXPECT_GT(std::fabs(runs[0][1][2]), 0.0);
    }
}

}  // namespace
