// Geometric nonlinearity: the total-Lagrangian point against homogeneous deformations,
// and the large-displacement static road against the elastica of a tip-loaded cantilever.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/constitutive/large_displacement_points.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/loads.h"
#include "model/element_type_codes.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "graphics/rendering/render_switches.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_windows.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "shell/program_entry.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The centre of a 4-node unit square: its derivatives give F exactly for u = (F - I) X.
constexpr int stride = 8;
struct SquareCentre {
    double B[4][stride] = {};
    double nodes[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SquareCentre() {
        const double dx[4] = {-0.5, 0.5, 0.5, -0.5}, dy[4] = {-0.5, -0.5, 0.5, 0.5};
        for (int a = 0; a < 4; ++a) {
            B[0][2 * a] = dx[a];
            B[1][2 * a + 1] = dy[a];
            B[2][2 * a] = dy[a];
            B[2][2 * a + 1] = dx[a];
        }
    }
    // Nodal displacements of the homogeneous gradient F (about the centre).
    void displacements(const double F[2][2], double* u) const {
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 2; ++i) {
                double X[2] = {nodes[a][0] - 0.5, nodes[a][1] - 0.5};
                u[2 * a + i] = F[i][0] * X[0] + F[i][1] * X[1] - X[i];
            }
    }
};

// Uniaxial stretch lambda along x, then a rigid rotation theta, plane stress with nu = 0
// (D = E diag(1, 1, 1/2)): S_xx = E (lambda^2 - 1) / 2, the Cauchy stress lambda S_xx
// turned by theta, the nodal forces turned with it; a pure rotation carries no stress.
TEST(LargeDisplacementPoint, StretchedAndRotatedSquareKeepsItsStress) {
    const double E = 100.0;
    double D[3 * 6] = {};
    D[0] = E, D[7] = E, D[14] = 0.5 * E;
    struct Case {
        double lambda, theta;
    } cases[] = {{1.0, 0.0}, {1.0, M_PI / 3}, {1.0, M_PI}, {1.1, 0.0}, {1.1, M_PI / 6}, {1.1, M_PI / 2}, {0.9, 2.0}};
    SquareCentre square;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lambda " << c.lambda << " theta " << c.theta);
        double cs = std::cos(c.theta), sn = std::sin(c.theta);
        double F[2][2] = {{cs * c.lambda, -sn}, {sn * c.lambda, cs}};
        double u[8], forces[8], cauchy[3];
        square.displacements(F, u);
        LargeDisplacementPoint point{elementPlaneStress, 4, &square.B[0][0], stride, D, 3};
        computeLargeDisplacementPointForces(point, u, forces, cauchy);
        double sigma = c.lambda * E * (c.lambda * c.lambda - 1.0) / 2.0;
        EXPECT_NEAR(cauchy[0], sigma * cs * cs, 1e-10);
        EXPECT_NEAR(cauchy[1], sigma * sn * sn, 1e-10);
        EXPECT_NEAR(cauchy[2], sigma * sn * cs, 1e-10);
        // The unrotated forces: the first Piola-Kirchhoff stress lambda S_xx on x faces.
        for (int a = 0; a < 4; ++a) {
            double fx = c.lambda * E * (c.lambda * c.lambda - 1.0) / 2.0 * square.B[0][2 * a];
            EXPECT_NEAR(forces[2 * a], cs * fx, 1e-10);
            EXPECT_NEAR(forces[2 * a + 1], sn * fx, 1e-10);
        }
    }
}

// A radial expansion u_r = alpha r of an axisymmetric point: hoop stretch 1 + alpha.
TEST(LargeDisplacementPoint, AxisymmetricHoopStretchFollowsTheRadius) {
    // One node at radius 2 carrying N = 1: hoop row N / r, no in-plane gradient.
    double B[4][stride] = {};
    B[3][0] = 0.5;
    double D[4 * 6] = {};
    const double E = 10.0;
    D[0] = D[7] = D[14] = D[21] = E;   // uncoupled, to isolate the hoop term
    const double alpha = 0.2, u[2] = {alpha * 2.0, 0.0};
    double forces[2], cauchy[4];
    LargeDisplacementPoint point{elementAxisymmetric, 1, &B[0][0], stride, D, 4};
    computeLargeDisplacementPointForces(point, u, forces, cauchy);
    double stretch = 1.0 + alpha, S = E * (stretch * stretch - 1.0) / 2.0;
    EXPECT_NEAR(cauchy[3], stretch * S, 1e-12);   // F S F' / J with J = stretch
    EXPECT_NEAR(forces[0], stretch * S * 0.5, 1e-12);
    EXPECT_NEAR(forces[1], 0.0, 1e-12);
}

class GeometricNonlinear : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.geometricNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 100;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        increments(5);
    }
    void TearDown() override {
        analysisSettings.geometricNonlinear = 0;
        SolvedModel::TearDown();
    }
    static void increments(int16_t count) {
        analysisSettings.loadIncrementCount = count;
        setUniformLoadSteps(count);
    }

    // A plane-stress cantilever L = 10, depth 0.1, nu = 0, EI = 1000, clamped at x = 0,
    // loaded downwards at the tip's mid-depth node by P = k EI / L^2.
    static constexpr double L = 10.0, depth = 0.1, EI = 1000.0;
    QuadraticMesh cantilever(double k) {
        useKind(elementPlaneStress);
        const double E = EI * 12.0 / (depth * depth * depth);
        PropertySet* set = material(elementPlaneStress, E, 0.0);
        QuadraticMesh beam = quadraticMesh(set, 0.0, L, -0.5 * depth, 0.5 * depth, 40, 1);
        BoundarySet* clamp = support(3);
        for (Node* n : beam.column(0)) n->boundarySet = clamp;
        load(loadNodalForce, loadDirectionY, -k * EI / (L * L), loadObjectNodes, {tip(beam)});
        return beam;
    }
    static Node* tip(const QuadraticMesh& beam) { return beam.at(2 * beam.nx, 1); }
    // A bar bonded along the cantilever's centre line, E b = 2 E, A b a tenth of the
    // section, prestressed by the strain barPrestrain.
    static constexpr double barArea = 0.01, barPrestrain = 1e-5;
    static double hostModulus() { return EI * 12.0 / (depth * depth * depth); }
    void prestressCentreLine() {
        PropertySet* bar = material(elementEmbeddedBar, 2.0 * hostModulus(), 0.3);
        bar->parameters.sectionArea[0] = barArea;
        Curve* member = edge({node(0.0, 0.0), node(L, 0.0)});
        member->lineElements[0]->propertySet = bar;
        LoadSet* prestress = load(loadSelfStraining, loadNoDirection, barPrestrain, loadObjectCurves, {member});
        prestress->locationMode = 2;   // a strain
    }

    // The prestressed cantilever in two stages of five increments each, both holding the
    // beam and the bar: the prestress in the first, the tip load PL^2/EI = 1 in the second.
    QuadraticMesh stagedPrestressedCantilever() {
        increments(5);
        analysisSettings.staged = 1;
        QuadraticMesh beam = cantilever(1.0);
        LoadSet* tipLoad = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
        prestressCentreLine();
        tipLoad->stageIndex = 1;
        Curve* member = modelTables.curveTable[modelTables.curveCount - 1];
        for (int16_t k = 0; k < 2; ++k) {
            EXPECT_TRUE(createStage());
            Stage* stage = stageTables.stageTable[k];
            ensureStageCurveCapacity(stage, 1);
            stage->curves[0] = member;
            stage->curveCount = 1;
            ensureStageSurfaceMeshCapacity(stage, 1);
            stage->surfaceMeshes[0] = modelTables.surfaceMeshTable[0];
            stage->surfaceMeshCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        stageTables.stageTable[0]->clearDisplacements = 0;
        return beam;
    }
    void checkStagedPrestressedCantilever(const Node* tipNode) {
        const double E = hostModulus(), Eb = 2.0 * E, Ab = barArea, P = Eb * Ab * barPrestrain;
        const double e = -P / (E * depth + (Eb - E) * Ab);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        std::vector<double> u = nodeValues(resultNodalValues, tipNode, 2);
        EXPECT_NEAR(u[0], e * L, 2e-3 * std::fabs(e * L));
        EXPECT_NEAR(u[1], 0.0, 1e-6 * std::fabs(e * L));
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        for (int j = 0; j < embeddedBars[0]->pieceCount - 3; ++j)
            EXPECT_NEAR(embeddedBars[0]->resultArrays[0][j], Eb * Ab * e + P, 1e-4 * P) << j;
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
        u = nodeValues(resultNodalValues, tipNode, 2);
        std::printf("staged prestressed elastica: tip %.4f L down, %.4f L inwards (0.3017, 0.0564)\n", -u[1] / L, -u[0] / L);
        EXPECT_NEAR(-u[1] / L, 0.3017, 0.02 * 0.3017);
        EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
    }

    // A plane-stress rectangle 2 x 1 of 2 x 2 quadrilaterals (E = 2e5, nu = 0.3, alpha dT =
    // 4.8e-4) heated in two increments, free to expand or held at both ends along x.
    static constexpr double heatModulus = 2.0e5, heatAlpha = 1.2e-5, heatRise = 40.0;
    std::vector<Node*> heatedRectangle(bool held) {
        increments(2);
        analysisSettings.convergenceTolerance = 1e-8;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, heatModulus, 0.3, 0.5);
        set->parameters.thermalExpansion[0] = set->parameters.thermalExpansion[1] = heatAlpha;
        std::vector<Node*> nodes;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) nodes.push_back(node(i, 0.5 * j));
        std::vector<Element*> quads;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                quads.push_back(elementOf({nodes[j * 3 + i], nodes[j * 3 + i + 1], nodes[j * 3 + i + 4], nodes[j * 3 + i + 3]},
                                          set, 2));
        load(loadThermal, loadNoDirection, heatRise, loadObjectSurfaces, {surfaceOf(quads)});
        if (held) {
            BoundarySet* ends = support(1);
            for (int j = 0; j <= 2; ++j) nodes[j * 3]->boundarySet = nodes[j * 3 + 2]->boundarySet = ends;
        } else {
            nodes[2]->boundarySet = support(2);
        }
        nodes[0]->boundarySet = support(3);
        return nodes;
    }
};

// The elastica of a cantilever under a vertical tip load (Bisshopp and Drucker, "Large
// deflection of cantilever beams", Q. Appl. Math. 3, 1945): PL^2/EI = 1 moves the tip
// 0.3017 L down and 0.0564 L inwards; PL^2/EI = 2, 0.4935 L and 0.1606 L.
TEST_F(GeometricNonlinear, TipLoadedCantileverFollowsTheElastica) {
    struct Case {
        double k, down, inwards;
        int16_t increments;
    } cases[] = {{1.0, 0.3017, 0.0564, 5}, {2.0, 0.4935, 0.1606, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        TearDown();
        SetUp();
        increments(c.increments);
        QuadraticMesh beam = cantilever(c.k);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        std::vector<double> u = nodeValues(resultNodalValues, tip(beam), 2);
        std::printf("elastica PL^2/EI = %g: tip %.4f L down, %.4f L inwards (%.4f, %.4f)\n", c.k, -u[1] / L, -u[0] / L,
                    c.down, c.inwards);
        EXPECT_NEAR(-u[1] / L, c.down, 0.02 * c.down);
        EXPECT_NEAR(-u[0] / L, c.inwards, 0.02 * c.inwards);
        // The increments iterated on their out-of-balance forces.
        EXPECT_GE(maxIterationsUsed, 2);
    }
}

// A bar bonded along the cantilever's centre line and prestressed (self-straining) holds
// its force along itself however far the beam turns. Unloaded, the beam shortens by e = -P / (E h + (E b - E) A b) and the bar
// carries E b A b e + P at every point away from its end; under the tip load PL^2/EI = 1 the tip still moves
// 0.3017 L down and 0.0564 L inwards (within 2 %). Held along the bar's first direction
// instead, the prestress would pull the tip back across the turned beam.
TEST_F(GeometricNonlinear, APrestressedBarAlongTheCentreLineLeavesTheElasticaAsItIs) {
    const double E = hostModulus(), Eb = 2.0 * E, Ab = barArea, P = Eb * Ab * barPrestrain;
    const double e = -P / (E * depth + (Eb - E) * Ab);
    for (double k : {0.0, 1.0}) {
        SCOPED_TRACE(k);
        TearDown();
        SetUp();
        increments(5);
        QuadraticMesh beam = cantilever(k);
        prestressCentreLine();
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices()[0]);
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        std::vector<double> u = nodeValues(resultNodalValues, tip(beam), 2);
        if (k == 0.0) {
            // The tip's mid node sits where the bar hands its force to the end elements.
            EXPECT_NEAR(u[0], e * L, 2e-3 * std::fabs(e * L));
            EXPECT_NEAR(u[1], 0.0, 1e-6 * std::fabs(e * L));
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            ASSERT_EQ(record->pieceCount, 40);
            // Away from the last elements, where the held force comes into the host.
            for (int j = 0; j < record->pieceCount - 3; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], Eb * Ab * e + P, 1e-4 * P) << j;
            continue;
        }
        std::printf("prestressed elastica: tip %.4f L down, %.4f L inwards (0.3017, 0.0564)\n", -u[1] / L, -u[0] / L);
        EXPECT_NEAR(-u[1] / L, 0.3017, 0.02 * 0.3017);
        EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
    }
}

// The same in two stages of large displacements: the prestress alone first (the beam
// shortens by e L, the bar carrying E b A b e + P), then the tip load PL^2/EI = 1 on
// the shape and the forces the first left: the tip reaches the elastica's 0.3017 L down
// and 0.0564 L inwards (within 2 %). Were the first stage's held force lost at the
// second, the bar would pull the turned beam back along its first direction.
TEST_F(GeometricNonlinear, APrestressedBarKeepsItsForceIntoTheNextStageOfLargeDisplacements) {
    QuadraticMesh beam = stagedPrestressedCantilever();
    ReportRecorder recorder;
    analysisSetup.solutionState = 0;
    solve();
    analysisSettings.staged = 0;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices()[0]);
    checkStagedPrestressedCantilever(tip(beam));
}

// An embedded frame along the cantilever's centre line: its pieces have no forces on the
// displaced shape, so the run is refused with the program's notice, not solved as if the
// frame were not there; an embedded bar in its place is solved.
TEST_F(GeometricNonlinear, AnEmbeddedFrameKeepsItsRefusalWhereABarIsSolved) {
    for (int16_t type : {elementEmbeddedFrame, elementEmbeddedBar}) {
        SCOPED_TRACE(type == elementEmbeddedFrame ? "frame" : "bar");
        TearDown();
        SetUp();
        cantilever(1.0);
        PropertySet* member = material(type, 2.0 * hostModulus(), 0.3);
        member->parameters.sectionArea[0] = barArea;
        member->parameters.inertiaZ[0] = member->parameters.torsionalConstant[0] = 1e-6;
        edge({node(0.0, 0.0), node(L, 0.0)})->lineElements[0]->propertySet = member;
        ReportRecorder recorder;
        analysisSetup.solutionState = 0;
        solve();
        if (type == elementEmbeddedBar) {
            EXPECT_EQ(analysisSetup.solutionState, statusSolved);
            continue;
        }
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], "This analysis is not available in this version of the program yet.");
    }
}

// Plane frame members follow their chords (corotational): a cantilever of 20 members,
// EI = 1000, L = 10, clamped at the origin.
class GeometricFrame : public GeometricNonlinear {
protected:
    std::vector<Node*> frameCantilever() {
        useKind(elementFrame2d);
        PropertySet* set = material(elementFrame2d, 1.0e7, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0, set->parameters.inertiaZ[s] = EI / 1.0e7;
        std::vector<Node*> nodes;
        for (int k = 0; k <= 20; ++k) nodes.push_back(node(L * k / 20, 0.0));
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        nodes.front()->boundarySet = support(7);
        return nodes;
    }
    static std::vector<double> tipMove(const Node* tip) { return nodeValues(resultNodalValues, tip, 3); }
};

// An end moment 2 pi EI / L bends the cantilever into one whole circle: its tip comes
// back to the root.
TEST_F(GeometricFrame, AnEndMomentRollsTheCantileverIntoACircle) {
    increments(20);
    std::vector<Node*> nodes = frameCantilever();
    load(loadNodalMoment, loadDirectionZ, 2 * M_PI * EI / L, loadObjectNodes, {nodes.back()});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = tipMove(nodes.back());
    double x = L + u[0], y = u[1];
    std::printf("end moment 2 pi EI / L: tip %.5f L from the root\n", std::hypot(x, y) / L);
    EXPECT_LT(std::hypot(x, y), 0.01 * L) << x << ", " << y;
    EXPECT_NEAR(std::remainder(u[2], 2 * M_PI), 0.0, 0.01) << "the tip turned once round";
    // Every member, turned however far round the circle, bends under M alone in its own
    // chord's axes: no axial force, no shear; the root reacts -M and no force.
    const double M = 2 * M_PI * EI / L, piece = L / 20;
    ASSERT_EQ(lineElementCount, 20);
    for (int32_t k = 0; k < lineElementCount; ++k) {
        SCOPED_TRACE(k);
        const double* f = memberEndForcesOf(k);
        EXPECT_NEAR(f[8], M, 0.01 * M);
        EXPECT_NEAR(f[2], -M, 0.01 * M);
        for (int c : {0, 1, 6, 7}) EXPECT_NEAR(f[c], 0.0, 0.01 * M / piece) << c;
    }
    const double* root = nodalReactionsOf(nodes.front()->numberedNodeIndex);
    EXPECT_NEAR(root[2], -M, 0.01 * M);
    for (int c : {0, 1}) EXPECT_NEAR(root[c], 0.0, 0.01 * M / piece) << c;
}

// The elastica table of the tip load PL^2/EI = 1 (as for the continuum above): 0.3017 L
// across, 0.0564 L along.
TEST_F(GeometricFrame, ATipLoadFollowsTheElastica) {
    increments(10);
    std::vector<Node*> nodes = frameCantilever();
    load(loadNodalForce, loadDirectionY, -EI / (L * L), loadObjectNodes, {nodes.back()});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = tipMove(nodes.back());
    std::printf("frame elastica PL^2/EI = 1: tip %.4f L down, %.4f L inwards\n", -u[1] / L, -u[0] / L);
    EXPECT_NEAR(-u[1] / L, 0.3017, 0.02 * 0.3017);
    EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
    // The root holds the load at the tip's displaced lever arm, L less the 0.0564 L the tip
    // came in; the first member's end takes that moment.
    const double P = EI / (L * L), arm = (1 - 0.0564) * L;
    const double* root = nodalReactionsOf(nodes.front()->numberedNodeIndex);
    EXPECT_NEAR(root[0], 0.0, 1e-6 * P);
    EXPECT_NEAR(root[1], P, 1e-6 * P);
    EXPECT_NEAR(root[2], P * arm, 0.02 * P * arm);
    for (int32_t k = 0; k < lineElementCount; ++k)
        if (numberedLineElements[k]->nodes[0] == nodes.front())
            EXPECT_NEAR(memberEndForcesOf(k)[2], P * arm, 0.02 * P * arm);
}

// The tip member's far end released (a hinge at the loaded tip, where the elastica has no
// moment) leaves the elastica PL^2/EI = 1 as it is, 0.3017 L across and 0.0564 L along;
// the tip's rotation, which no member then holds, is held, and takes nothing.
TEST_F(GeometricFrame, AHingeAtTheTipLeavesTheElasticaAsItIs) {
    increments(10);
    std::vector<Node*> nodes = frameCantilever();
    ConnectivitySet* hinge = appendConnectivitySet();
    hinge->endRelease[endReleased] = 1;
    Element* last = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (int16_t k = 0; k < modelTables.curveTable[c]->lineElementCount; ++k)
            if (modelTables.curveTable[c]->lineElements[k]->nodes[1] == nodes.back())
                last = modelTables.curveTable[c]->lineElements[k];
    ASSERT_NE(last, nullptr);
    last->connectivitySet = hinge;
    nodes.back()->boundarySet = support(4);
    load(loadNodalForce, loadDirectionY, -EI / (L * L), loadObjectNodes, {nodes.back()});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = tipMove(nodes.back());
    EXPECT_NEAR(-u[1] / L, 0.3017, 0.02 * 0.3017);
    EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
    const double P = EI / (L * L);
    EXPECT_NEAR(nodalReactionsOf(nodes.back()->numberedNodeIndex)[2], 0.0, 1e-6 * P * L);
    EXPECT_NEAR(memberEndForcesOf(last->lineElementNumber)[8], 0.0, 1e-6 * P * L);
}

// A propped cantilever of two members, L = 10, EI = 1000, the prop a released member end
// (at either end of the span), under a small load P at mid-span: it deflects 7 P L^3 /
// (768 EI) there, the prop takes 5 P / 16 and the fixed end the moment 3 P L / 16.
TEST_F(GeometricFrame, AProppedCantileverUnderAMidSpanLoadTakesItsTextbookForces) {
    for (bool propAtStart : {false, true}) {
        SCOPED_TRACE(propAtStart ? "prop at x = 0" : "prop at x = L");
        TearDown();
        SetUp();
        useKind(elementFrame2d);
        PropertySet* set = material(elementFrame2d, 1.0e7, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0, set->parameters.inertiaZ[s] = EI / 1.0e7;
        Node *a = node(0, 0), *middle = node(L / 2, 0), *b = node(L, 0);
        Curve* span = edge({a, middle, b});
        for (int16_t k = 0; k < 2; ++k) span->lineElements[k]->propertySet = set;
        ConnectivitySet* pin = appendConnectivitySet();
        pin->endRelease[propAtStart ? startReleased : endReleased] = 1;
        span->lineElements[propAtStart ? 0 : 1]->connectivitySet = pin;
        Node *fixed = propAtStart ? b : a, *prop = propAtStart ? a : b;
        fixed->boundarySet = support(7);
        prop->boundarySet = support(6);   // held across, and its turn, which no member holds
        const double P = 1e-3 * EI / (L * L);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {middle});
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        const double deflection = 7 * P * L * L * L / (768 * EI);
        EXPECT_NEAR(nodeValues(resultNodalValues, middle, 2)[1], -deflection, 1e-5 * deflection);
        EXPECT_NEAR(nodalReactionsOf(prop->numberedNodeIndex)[1], 5 * P / 16, 1e-5 * P);
        EXPECT_NEAR(nodalReactionsOf(prop->numberedNodeIndex)[2], 0.0, 1e-9 * P * L);
        EXPECT_NEAR(nodalReactionsOf(fixed->numberedNodeIndex)[2], (propAtStart ? -3 : 3) * P * L / 16, 1e-5 * P * L);
    }
}

// Through a table of tolerances and increment counts, each run that converges ends at the
// whole load, however many increments it took: the propped cantilever above (prop at
// x = L) under P = 0.01 deflects 7 P L^3 / (768 EI) at mid-span, the 20-member cantilever
// under PL^2/EI = 1 follows the elastica (0.3017 L across, 0.0564 L along). A run that
// cannot reach its tolerance marks its increment failed, stores it as failed and tells
// the end box so, instead of passing for solved.
class GeometricTolerance : public GeometricFrame {
protected:
    struct Outcome {
        bool failed;
        double value;   // the closed form's quantity, as its share of the closed form
        double second;
    };
    Outcome solveTable(bool large, double tolerance, int16_t count, int16_t iterations = 100) {
        TearDown();
        SetUp();
        increments(count);
        analysisSettings.convergenceTolerance = tolerance;
        analysisSettings.iterationsPerStep = iterations;
        Outcome out{};
        ReportRecorder recorder;
        if (large) {
            std::vector<Node*> nodes = frameCantilever();
            load(loadNodalForce, loadDirectionY, -EI / (L * L), loadObjectNodes, {nodes.back()});
            solve();
            std::vector<double> u = tipMove(nodes.back());
            out.value = -u[1] / L / 0.3017, out.second = -u[0] / L / 0.0564;
        } else {
            const double P = 1e-3 * EI / (L * L);
            useKind(elementFrame2d);
            PropertySet* set = material(elementFrame2d, 1.0e7, 0.3);
            for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0, set->parameters.inertiaZ[s] = EI / 1.0e7;
            Node *a = node(0, 0), *middle = node(L / 2, 0), *b = node(L, 0);
            Curve* span = edge({a, middle, b});
            for (int16_t k = 0; k < 2; ++k) span->lineElements[k]->propertySet = set;
            ConnectivitySet* pin = appendConnectivitySet();
            pin->endRelease[endReleased] = 1;
            span->lineElements[1]->connectivitySet = pin;
            a->boundarySet = support(7);
            b->boundarySet = support(6);
            load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {middle});
            solve();
            out.value = -nodeValues(resultNodalValues, middle, 2)[1] / (7 * P * L * L * L / (768 * EI));
            out.second = nodalReactionsOf(b->numberedNodeIndex)[1] / (5 * P / 16);
        }
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        out.failed = incrementFailed;
        const std::string shortfall = solverRunStatus.solutionProgressContext.shortfall;
        const ResultStepList& list = resultArea.resultStepCatalogue[nonlinearStepList];
        EXPECT_GE(list.count, 1);
        int16_t flag = list.count > 0 ? list.stepFlags[list.count - 1] : -1;
        if (out.failed) {
            EXPECT_NE(recorder.convergenceText().find("Iteration Failed."), std::string::npos);
            EXPECT_FALSE(recorder.notices().empty());
            EXPECT_EQ(flag, 2);
            EXPECT_EQ(shortfall.rfind("Load increment ", 0), 0u) << shortfall;
            EXPECT_NE(shortfall.find("did not converge"), std::string::npos) << shortfall;
        } else {
            EXPECT_NE(flag, 2);
            EXPECT_EQ(shortfall, "");
        }
        return out;
    }
};

TEST_F(GeometricTolerance, EveryConvergedRunEndsAtTheWholeLoadAndAFailedOneSaysSo) {
    for (bool large : {false, true})
        for (double tolerance : {1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10})
            for (int16_t count : {1, 2, 5, 10}) {
                SCOPED_TRACE(testing::Message() << (large ? "elastica" : "propped cantilever") << ", tolerance "
                                                << tolerance << ", " << count << " increments");
                Outcome out = solveTable(large, tolerance, count);
                if (!large) {
                    // Small and linear: balanced to the roundoff at any tolerance.
                    EXPECT_FALSE(out.failed);
                    EXPECT_NEAR(out.value, 1.0, 1e-5);
                    EXPECT_NEAR(out.second, 1.0, 1e-5);
                } else if (!out.failed) {
                    EXPECT_NEAR(out.value, 1.0, 0.02);
                    EXPECT_NEAR(out.second, 1.0, 0.02);
                }
            }
    // Two iterations cannot bend the cantilever to the elastica in one increment.
    SCOPED_TRACE("two iterations");
    EXPECT_TRUE(solveTable(true, 1e-8, 1, 2).failed);
}

// A column of 40 members, L = 10, EI = 1000, along y with the small crookedness of its
// buckling mode, pinned at its top by the top member's released end and either fixed or
// (the foot member's start released) pinned at its foot. Under an axial load P its
// crookedness grows by P/Pcr / (1 - P/Pcr) (Timoshenko and Gere, "Theory of elastic
// stability", 1961), Pcr = pi^2 EI / L^2 pinned-pinned, 2.0457 pi^2 EI / L^2 fixed-pinned
// (kL = 4.4934, tan kL = kL).
class CrookedColumn : public GeometricFrame {
protected:
    static constexpr int members = 40;
    static constexpr double crook = L / 2000;
    std::vector<Node*> nodes;
    std::vector<double> crookedness;   // the initial lateral offset of each node

    // The buckling mode, largest offset 1.
    static double mode(bool fixedFoot, double y) {
        if (!fixedFoot) return std::sin(M_PI * y / L);
        const double k = 4.493409457909064 / L;
        auto w = [&](double t) { return std::sin(k * t) - k * t + k * L * (1 - std::cos(k * t)); };
        double peak = 0.0;
        for (int i = 0; i <= 10000; ++i) peak = std::max(peak, std::fabs(w(L * i / 10000)));
        return w(y) / peak;
    }
    static double bucklingLoad(bool fixedFoot) { return (fixedFoot ? 2.0457 : 1.0) * M_PI * M_PI * EI / (L * L); }

    void buildColumn(bool fixedFoot, double P) {
        useKind(elementFrame2d);
        PropertySet* set = material(elementFrame2d, 1.0e7, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0, set->parameters.inertiaZ[s] = EI / 1.0e7;
        nodes.clear(), crookedness.clear();
        for (int k = 0; k <= members; ++k) {
            double y = L * k / members;
            crookedness.push_back(crook * mode(fixedFoot, y));
            nodes.push_back(node(crookedness.back(), y));
        }
        Curve* column = edge(nodes);
        for (int16_t k = 0; k < column->lineElementCount; ++k) column->lineElements[k]->propertySet = set;
        ConnectivitySet* top = appendConnectivitySet();
        top->endRelease[endReleased] = 1;
        column->lineElements[members - 1]->connectivitySet = top;
        if (!fixedFoot) {
            ConnectivitySet* foot = appendConnectivitySet();
            foot->endRelease[startReleased] = 1;
            column->lineElements[0]->connectivitySet = foot;
        }
        // The released ends' nodes turn with no member: held there, they take nothing.
        nodes.front()->boundarySet = support(7);
        nodes.back()->boundarySet = support(5);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {nodes.back()});
    }
    std::vector<double> lateralMoves() const {
        std::vector<double> moves;
        for (const Node* n : nodes) moves.push_back(nodeValues(resultNodalValues, n, 1)[0]);
        return moves;
    }
    // Each node's lateral move against the amplified crookedness.
    void expectAmplifiedCrookedness(double ratio, const std::vector<double>& moves) {
        const double grown = crook * ratio / (1 - ratio);
        ASSERT_EQ(moves.size(), nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k) EXPECT_NEAR(moves[k], crookedness[k] / crook * grown, 0.02 * grown) << k;
    }
};

TEST_F(CrookedColumn, ItsCrookednessGrowsByTheAmplificationFactor) {
    struct Case {
        bool fixedFoot;
        double ratio;
    } cases[] = {{false, 0.5}, {false, 0.9}, {true, 0.5}, {true, 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fixedFoot ? "fixed" : "pinned") << " foot, P/Pcr " << c.ratio);
        TearDown();
        SetUp();
        increments(10);
        analysisSettings.iterationsPerStep = 1000;
        analysisSettings.convergenceTolerance = 1e-6;
        buildColumn(c.fixedFoot, c.ratio * bucklingLoad(c.fixedFoot));
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        expectAmplifiedCrookedness(c.ratio, lateralMoves());
        // The top member's released end carries no moment.
        for (int32_t k = 0; k < lineElementCount; ++k)
            if (numberedLineElements[k]->nodes[1] == nodes.back())
                EXPECT_NEAR(memberEndForcesOf(k)[8], 0.0, 1e-6 * EI / L);
        EXPECT_NEAR(nodalReactionsOf(nodes.back()->numberedNodeIndex)[2], 0.0, 1e-6 * EI / L);
        EXPECT_NEAR(nodalReactionsOf(nodes.front()->numberedNodeIndex)[1], c.ratio * bucklingLoad(c.fixedFoot),
                    1e-6 * bucklingLoad(c.fixedFoot));
    }
}

// A heated plane-stress rectangle 2 x 1 of 2 x 2 quadrilaterals (E = 2e5, nu = 0.3,
// alpha dT = 4.8e-4) in a geometric run: free, it expands by its thermal stretch without
// stress (1e-9); held at both ends along x, it carries -E alpha dT along x and nothing
// across.
TEST_F(GeometricNonlinear, AHeatedRectangleExpandsFreelyOrCarriesMinusEAlphaDeltaTHeld) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "free");
        TearDown();
        SetUp();
        std::vector<Node*> nodes = heatedRectangle(held);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        const double strain = heatAlpha * heatRise, scale = heatModulus * strain;
        for (Node* n : nodes) {
            std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], held ? 0.0 : strain * n->coordinates[0], 1e-9 * strain);
            EXPECT_NEAR(u[1], strain * n->coordinates[1] * (held ? 1.3 : 1.0), (held ? 1e-3 : 1e-9) * strain);
        }
        // Held, the Cauchy stress of the finite strain differs from -E alpha dT by the order
        // of alpha dT itself.
        for (double s : component(resultStresses, 0)) EXPECT_NEAR(s, held ? -scale : 0.0, (held ? 2 * strain : 1e-6) * scale);
        for (double s : component(resultStresses, 1)) EXPECT_NEAR(s, 0.0, 1e-6 * scale);
        for (double s : component(resultStresses, 2)) EXPECT_NEAR(s, 0.0, 1e-6 * scale);
    }
}

// A bar free to lengthen (pinned at one end, on a roller at the other) heated by dT
// lengthens alpha dT L, in a geometric run as in a linear one; held at both ends it
// carries N = -E A alpha dT and does not move. Plane trusses, plane and space frames.
TEST_F(GeometricFrame, AHeatedBarLengthensByAlphaDeltaTLOrHeldCarriesMinusEAAlphaDeltaT) {
    const double alpha = 1.2e-5, rise = 40.0, E = 2.0e5, A = 0.01;
    for (int16_t type : {elementTruss2d, elementFrame2d, elementFrame3d})
        for (bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (held ? ", held" : ", free"));
            TearDown();
            SetUp();
            increments(2);
            // Balanced to the roundoff: the stiffness of the lengthened bar is not its initial one.
            analysisSettings.convergenceTolerance = 1e-10;
            useKind(type);
            PropertySet* set = material(type, E, 0.3);
            for (int s = 0; s < 2; ++s) {
                set->parameters.sectionArea[s] = A, set->parameters.inertiaZ[s] = set->parameters.inertiaY[s] = 1e-5;
                set->parameters.torsionalConstant[s] = 2e-5;
                set->parameters.thermalExpansion[s] = alpha;
            }
            Node *a = node(0, 0), *b = node(L, 0);
            Curve* bar = edge({a, b});
            bar->lineElements[0]->propertySet = set;
            const bool space = type == elementFrame3d;
            const int all = space ? 63 : type == elementTruss2d ? 3 : 7;
            a->boundarySet = support(all);
            b->boundarySet = support(held ? all : all & ~1);
            load(loadThermal, loadNoDirection, rise, loadObjectCurves, {bar});
            ReportRecorder recorder;
            solve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
            EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
            const double stretch = alpha * rise * L, N = -E * A * alpha * rise;
            std::vector<double> u = nodeValues(resultNodalValues, b, space ? 3 : 2);
            EXPECT_NEAR(u[0], held ? 0.0 : stretch, 1e-9 * stretch);
            for (size_t c = 1; c < u.size(); ++c) EXPECT_NEAR(u[c], 0.0, 1e-12);
            ASSERT_EQ(lineElementCount, 1);
            EXPECT_NEAR(memberEndForcesOf(0)[6], held ? N : 0.0, 1e-9 * std::fabs(N));
        }
}

// A cantilever of 20 space frame members, L = 10, EI = 1000 about both axes, along the
// direction (1, 2, 2)/3 and bent in the plane it spans with the normal (2, -2, 1)/3,
// which no global axis lies in: the same elastica values as the plane frame.
class GeometricSpaceFrame : public GeometricFrame {
protected:
    static constexpr double axis[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, normal[3] = {2.0 / 3, -2.0 / 3, 1.0 / 3};
    // In the bending plane, at right angles to the axis: normal x axis.
    static constexpr double across[3] = {-2.0 / 3, -1.0 / 3, 2.0 / 3};
    std::vector<Node*> spaceCantilever() {
        useKind(elementFrame3d);
        PropertySet* set = material(elementFrame3d, 1.0e7, 0.3);
        for (int s = 0; s < 2; ++s) {
            set->parameters.sectionArea[s] = 1.0;
            set->parameters.inertiaZ[s] = set->parameters.inertiaY[s] = EI / 1.0e7;
            set->parameters.torsionalConstant[s] = 2 * EI / 1.0e7;
        }
        std::vector<Node*> nodes;
        for (int k = 0; k <= 20; ++k) {
            double s = L * k / 20;
            nodes.push_back(node(s * axis[0], s * axis[1], s * axis[2]));
        }
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        nodes.front()->boundarySet = support(63);
        return nodes;
    }
    // A nodal force or moment along a direction, as its three global components.
    void loadAlong(int16_t kind, const double direction[3], double size, Node* at) {
        const int16_t components[3] = {loadDirectionX, loadDirectionY, loadDirectionZ};
        for (int c = 0; c < 3; ++c)
            if (direction[c] != 0.0) load(kind, components[c], size * direction[c], loadObjectNodes, {at});
    }
    static double along(const std::vector<double>& u, const double direction[3]) {
        return u[0] * direction[0] + u[1] * direction[1] + u[2] * direction[2];
    }
};

TEST_F(GeometricSpaceFrame, ATipLoadFollowsTheElasticaInAnInclinedPlane) {
    increments(10);
    analysisSettings.convergenceTolerance = 1e-6;
    std::vector<Node*> nodes = spaceCantilever();
    loadAlong(loadNodalForce, across, -EI / (L * L), nodes.back());
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = nodeValues(resultNodalValues, nodes.back(), 3);
    std::printf("space frame elastica PL^2/EI = 1: tip %.4f L across, %.4f L along\n", -along(u, across) / L,
                -along(u, axis) / L);
    EXPECT_NEAR(-along(u, across) / L, 0.3017, 0.02 * 0.3017);
    EXPECT_NEAR(-along(u, axis) / L, 0.0564, 0.02 * 0.0564);
    EXPECT_NEAR(along(u, normal), 0.0, 1e-9 * L);
}

// An end moment 2 pi EI / L about the normal of the inclined plane rolls the space
// cantilever into one whole circle: its tip back at the root.
TEST_F(GeometricSpaceFrame, AnEndMomentRollsItIntoACircle) {
    increments(20);
    std::vector<Node*> nodes = spaceCantilever();
    loadAlong(loadNodalMoment, normal, 2 * M_PI * EI / L, nodes.back());
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = nodeValues(resultNodalValues, nodes.back(), 3);
    double tip[3];
    for (int c = 0; c < 3; ++c) tip[c] = L * axis[c] + u[c];
    double distance = std::sqrt(tip[0] * tip[0] + tip[1] * tip[1] + tip[2] * tip[2]);
    std::printf("space frame, end moment 2 pi EI / L: tip %.5f L from the root\n", distance / L);
    EXPECT_LT(distance, 0.01 * L);
    // The circle's top, half way along, lies L / pi across the root.
    std::vector<double> half = nodeValues(resultNodalValues, nodes[10], 3);
    double top[3];
    for (int c = 0; c < 3; ++c) top[c] = L / 2 * axis[c] + half[c];
    EXPECT_NEAR(along(std::vector<double>(top, top + 3), across), L / M_PI, 0.01 * L);
}

// A cantilever strip of 20 x 1 thin 4-node shells in the x-y plane, L = 10, width 1,
// t = 0.1, nu = 0, EI = 1000, clamped at x = 0; its two tip nodes share the load.
class GeometricShell : public GeometricNonlinear {
protected:
    std::vector<Node*> tip;
    Node* root = nullptr;
    PropertySet* stripSet = nullptr;
    void shellStrip() {
        useKind(elementShell);
        const double t = 0.1;
        PropertySet* set = stripSet = material(elementShell, EI * 12.0 / (t * t * t), 0.0, t);
        std::vector<Node*> near, far;
        for (int k = 0; k <= 20; ++k) near.push_back(node(L * k / 20, 0.0, 0.0)), far.push_back(node(L * k / 20, 1.0, 0.0));
        std::vector<Element*> elements;
        for (int k = 0; k < 20; ++k) elements.push_back(elementOf({near[k], near[k + 1], far[k + 1], far[k]}, set, 2));
        surfaceOf(elements);
        BoundarySet* clamp = support(63);
        near[0]->boundarySet = far[0]->boundarySet = clamp;
        tip = {near[20], far[20]};
        root = near[0];
    }
    void loadTip(int16_t kind, int16_t direction, double total) {
        load(kind, direction, total / 2, loadObjectNodes, {tip[0]});
        load(kind, direction, total / 2, loadObjectNodes, {tip[1]});
    }
    std::vector<double> tipMove() const { return nodeValues(resultNodalValues, tip[0], 6); }
};

// An end moment M about the strip's width bends it into an arc of radius EI / M: the tip
// turns phi = ML / EI and stands at rho sin(phi) along, rho (1 - cos(phi)) up; at pi EI / L
// the strip rolls into a half circle, its tip 2 L / pi above the root, at 2 pi EI / L into
// a full one, its tip back at the root turned once round.
TEST_F(GeometricShell, AnEndMomentRollsTheStripIntoItsArc) {
    bool first = true;
    for (double phi : {0.5 * M_PI, M_PI, 2 * M_PI}) {
        SCOPED_TRACE(phi);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        increments(phi > 1.5 * M_PI ? 40 : phi > 0.5 * M_PI ? 20 : 5);
        shellStrip();
        const double M = phi * EI / L, rho = EI / M;
        // A positive moment about -y lifts the tip (+z).
        loadTip(loadNodalMoment, loadDirectionY, -M);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << recorder.convergenceText();
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        std::vector<double> u = tipMove();
        double x = L + u[0], z = u[2];
        std::printf("shell strip, end moment phi = %.4f: tip at (%.5f, %.5f) L, closed form (%.5f, %.5f) L\n", phi, x / L,
                    z / L, rho * std::sin(phi) / L, rho * (1 - std::cos(phi)) / L);
        EXPECT_NEAR(x, rho * std::sin(phi), 0.01 * L);
        EXPECT_NEAR(z, rho * (1 - std::cos(phi)), 0.01 * L);
        EXPECT_NEAR(u[1], 0.0, 1e-6 * L);
        EXPECT_NEAR(-u[4], phi, 0.01 * phi) << "the tip turned ML / EI";
        EXPECT_NEAR(u[3], 0.0, 1e-3) << "and about nothing else";
        EXPECT_NEAR(u[5], 0.0, 1e-3);
        // Every element bends under the moment alone, whatever it turned by: M per unit
        // width, the surfaces at 6 M / (b t^2), no membrane stress.
        const double t = 0.1, surface = 6.0 * M / (t * t);
        std::vector<double> moment = component(resultStresses, 5), skin = component(resultSkinStresses, 0);
        ASSERT_FALSE(moment.empty());
        ASSERT_FALSE(skin.empty());
        for (int16_t k = 0; k < 3; ++k) {
            std::vector<double> membrane = component(resultStresses, k);
            ASSERT_FALSE(membrane.empty());
            for (double v : membrane) ASSERT_NEAR(v, 0.0, 1e-3 * surface) << "membrane " << k;
        }
        for (double v : moment) ASSERT_NEAR(std::fabs(v), M, 0.01 * M);
        for (double v : skin) ASSERT_NEAR(std::fabs(v), surface, 0.01 * surface);
    }
}

// The elastica of a tip load PL^2/EI = 1 across the strip: 0.3017 L across, 0.0564 L along.
TEST_F(GeometricShell, ATipLoadFollowsTheElastica) {
    increments(10);
    analysisSettings.convergenceTolerance = 1e-4;
    shellStrip();
    loadTip(loadNodalForce, loadDirectionZ, -EI / (L * L));
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (recorder.notices().empty() ? "" : recorder.notices().back());
    EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    std::vector<double> u = tipMove();
    std::printf("shell strip elastica PL^2/EI = 1: tip %.4f L across, %.4f L along\n", -u[2] / L, -u[0] / L);
    EXPECT_NEAR(-u[2] / L, 0.3017, 0.02 * 0.3017);
    EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
}

// Under a small load (PL^2/EI = 1e-5) the geometric run moves every node as the linear
// run does.
TEST_F(GeometricShell, ASmallLoadMovesTheStripAsTheLinearRunDoes) {
    const double P = 1e-5 * EI / (L * L);
    std::vector<std::vector<double>> moves[2];
    std::vector<double> tips[2];
    for (int geometric = 0; geometric < 2; ++geometric) {
        if (geometric) {
            TearDown();
            SetUp();
        }
        analysisSettings.geometricNonlinear = (int16_t)geometric;
        analysisSettings.convergenceTolerance = 0.01;
        increments(2);
        shellStrip();
        loadTip(loadNodalForce, loadDirectionZ, -P);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            moves[geometric].push_back(nodeValues(resultNodalValues, modelTables.nodeTable[i], 6));
        tips[geometric] = tipMove();
    }
    const double w = tips[0][2];
    ASSERT_NEAR(w, -P * L * L * L / (3 * EI), 0.02 * P * L * L * L / (3 * EI)) << "the linear strip bends as a beam";
    ASSERT_EQ(moves[0].size(), moves[1].size());
    for (size_t i = 0; i < moves[0].size(); ++i)
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(moves[1][i][c], moves[0][i][c], 1e-4 * std::fabs(w)) << i << ", " << c;
}

// Plates have no in-plane moves to follow a displaced geometry, and shells other than
// thin 4-node ones have no displaced-geometry forces yet: their geometric runs are
// still refused as before, and nothing is solved.
TEST_F(GeometricShell, APlateOrAnotherShellRunKeepsItsRefusal) {
    struct Case {
        const char* name;
        int16_t kind, model;
    } cases[] = {{"plate", elementPlate, 1}, {"8-node thin shell", elementShell, 1}, {"8-node thick shell", elementShell, 2}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        useKind(c.kind);
        PropertySet* set = material(c.kind, 1.0e7, 0.3, 0.1);
        set->materialModel = c.model;
        QuadraticMesh mesh = quadraticMesh(set, 0.0, 2.0, 0.0, 1.0, 1, 1);
        for (Node* n : mesh.column(0)) n->boundarySet = support(c.kind == elementPlate ? 7 : 63);
        load(loadNodalForce, loadDirectionZ, -1.0, loadObjectNodes, {mesh.at(2, 1)});
        saveModel();
        AnsweredMessageBoxes boxes;
        runSolveCommand();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "This analysis is not available in this version of the program yet.");
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
    }
}

// The options dialog: the user ticks "Keep results of intermediate steps" and presses O.K.
uint16_t optionsSeen = 0;
void keepStepsAndAccept(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    optionsSeen = number;
    clickDialogButton(getDialogItem(dialog, 24));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

using GeometricNonlinearSolveMenu = InRunningFrame<GeometricNonlinear>;

TEST_F(GeometricNonlinearSolveMenu, CantileverSolvedFromTheMenuStoresEachIncrementAndKeepsItsGeometry) {
    QuadraticMesh beam = cantilever(1.0);
    std::vector<std::array<double, 3>> before;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        before.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    }
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(keepStepsAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const RecordedBox& box : boxes.boxes())
        EXPECT_EQ(box.text.find("exceeds the resisting capacity"), std::string::npos) << box.text;
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(steps.stepValues[k], 0.2 * (k + 1), 1e-12);
        EXPECT_EQ(steps.stepFlags[k], 0);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        for (int j = 0; j < 3; ++j) EXPECT_EQ(n->coordinates[j], before[i][j]);
    }
    saveScreenshot(mainFrameWindow, "geometric-nonlinear-cantilever-solved-from-menu");
}

// The circle of the end moment solved from the menu: the member results stored with the
// last increment and read back, as the diagrams read them, hold M at every member's ends
// and no axial force, however far round each member turned.
// The prestressed bar along the cantilever's centre line, solved from the Solve menu by
// the large-displacement run (it was refused): the tip follows the elastica of PL^2/EI =
// 1, 0.3017 L down and 0.0564 L inwards, within 2 %.
TEST_F(GeometricNonlinearSolveMenu, APrestressedCantileverSolvedFromTheMenuFollowsTheElastica) {
    QuadraticMesh beam = cantilever(1.0);
    prestressCentreLine();
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(keepStepsAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder recorder;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    for (const std::string& notice : recorder.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    // Each increment kept stores its own move.
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 5);
    AnsweredMessageBoxes more(answerOk);
    std::vector<double> u = {0.0, 0.0};
    for (int32_t k = 0; k < steps.count; ++k) {
        ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
        std::vector<double> move = nodeValues(resultNodalValues, tip(beam), 2);
        u[0] += move[0], u[1] += move[1];
    }
    EXPECT_NEAR(-u[1] / L, 0.3017, 0.02 * 0.3017);
    EXPECT_NEAR(-u[0] / L, 0.0564, 0.02 * 0.0564);
    saveScreenshot(mainFrameWindow, "geometric-nonlinear-prestressed-cantilever-solved-from-menu");
}

// The two stages solved from the Solve menu (the staged large-displacement run refused
// embedded bars before): the first stage's prestress is kept into the second, whose
// tip reaches the elastica, as above.
uint16_t stagedOptionsSeen = 0;
void acceptEveryOption(WindowRef dialog, uint16_t number) {
    stagedOptionsSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(GeometricNonlinearSolveMenu, APrestressedCantileverInTwoStagesSolvedFromTheMenuFollowsTheElastica) {
    QuadraticMesh beam = stagedPrestressedCantilever();
    int32_t tipIndex = tip(beam)->index;
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    // The opened model's own nodes, in the saved order.
    ASSERT_LT(tipIndex, modelTables.nodeCount);
    const Node* tipNode = modelTables.nodeTable[tipIndex];
    ASSERT_EQ(tipNode->coordinates[0], L);
    ASSERT_EQ(tipNode->coordinates[1], 0.0);
    ASSERT_TRUE(analysisSettings.staged && analysisSettings.geometricNonlinear);
    stagedOptionsSeen = 0;
    setModalDialogObserver(acceptEveryOption);
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder recorder;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_NE(stagedOptionsSeen, 0);
    for (const std::string& notice : recorder.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    AnsweredMessageBoxes more(answerOk);
    checkStagedPrestressedCantilever(tipNode);
    saveScreenshot(mainFrameWindow, "geometric-nonlinear-staged-prestressed-cantilever-solved-from-menu");
    analysisSettings.staged = 0;
}

using GeometricFrameSolveMenu = InRunningFrame<GeometricFrame>;

TEST_F(GeometricFrameSolveMenu, TheStoredMemberForcesOfTheCircleAreTheEndMomentAlone) {
    increments(20);
    std::vector<Node*> nodes = frameCantilever();
    const double M = 2 * M_PI * EI / L, piece = L / 20;
    load(loadNodalMoment, loadDirectionZ, M, loadObjectNodes, {nodes.back()});
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(keepStepsAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 20);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[steps.count - 1]));
    fclose(file);
    ASSERT_TRUE(readLineElementResults());
    ASSERT_EQ(lineElementCount, 20);
    for (int32_t k = 0; k < lineElementCount; ++k) {
        SCOPED_TRACE(k);
        const double* f = memberEndForcesOf(k);
        EXPECT_NEAR(f[8], M, 0.01 * M);
        EXPECT_NEAR(f[2], -M, 0.01 * M);
        EXPECT_NEAR(f[6], 0.0, 0.01 * M / piece);
    }
    saveScreenshot(mainFrameWindow, "geometric-frame-circle-solved-from-menu");
}

// The options dialog answered as it stands.
void acceptOptions(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    optionsSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The free heated rectangle solved from the menu: it expands by its thermal stretch and
// stores no stress.
TEST_F(GeometricNonlinearSolveMenu, AHeatedRectangleSolvedFromTheMenuExpandsWithoutStress) {
    std::vector<Node*> nodes = heatedRectangle(false);
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(acceptOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    const double strain = heatAlpha * heatRise, scale = heatModulus * strain;
    for (Node* n : nodes) {
        std::vector<double> u = nodeValues(resultNodalValues, n, 2);
        for (int d = 0; d < 2; ++d) EXPECT_NEAR(u[d], strain * n->coordinates[d], 1e-9 * strain);
    }
    for (int c = 0; c < 3; ++c)
        for (double s : component(resultStresses, c)) EXPECT_NEAR(s, 0.0, 1e-6 * scale);
    saveScreenshot(mainFrameWindow, "geometric-heated-rectangle-solved-from-menu");
}

// The circle of the space cantilever solved from the menu: the tip back at the root, and
// every member's stored end moments M about the plane's normal in its own axes, with no
// axial force and no twist.
using GeometricSpaceFrameSolveMenu = InRunningFrame<GeometricSpaceFrame>;

TEST_F(GeometricSpaceFrameSolveMenu, TheCircleInAnInclinedPlaneSolvedFromTheMenuKeepsItsEndMoments) {
    increments(20);
    std::vector<Node*> nodes = spaceCantilever();
    const double M = 2 * M_PI * EI / L, piece = L / 20;
    loadAlong(loadNodalMoment, normal, M, nodes.back());
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(acceptOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<double> u = nodeValues(resultNodalValues, nodes.back(), 3);
    double tip[3];
    for (int c = 0; c < 3; ++c) tip[c] = L * axis[c] + u[c];
    EXPECT_LT(std::sqrt(tip[0] * tip[0] + tip[1] * tip[1] + tip[2] * tip[2]), 0.01 * L);
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_GE(steps.count, 1);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[steps.count - 1]));
    fclose(file);
    ASSERT_TRUE(readLineElementResults());
    ASSERT_EQ(lineElementCount, 20);
    for (int32_t k = 0; k < lineElementCount; ++k) {
        SCOPED_TRACE(k);
        const double* f = memberEndForcesOf(k);
        EXPECT_NEAR(std::hypot(f[10], f[11]), M, 0.01 * M);
        EXPECT_NEAR(std::hypot(f[4], f[5]), M, 0.01 * M);
        EXPECT_NEAR(f[9], 0.0, 0.01 * M);
        EXPECT_NEAR(f[6], 0.0, 0.01 * M / piece);
    }
    saveScreenshot(mainFrameWindow, "geometric-space-frame-circle-solved-from-menu");
}

// The shell strip's half circle solved from the menu with "Geometric nonlinear" on: its
// tip turns half round and stands 2 L / pi above the root.
using GeometricShellSolveMenu = InRunningFrame<GeometricShell>;

TEST_F(GeometricShellSolveMenu, TheStripsHalfCircleSolvedFromTheMenuStandsItsTipAboveTheRoot) {
    increments(20);
    shellStrip();
    loadTip(loadNodalMoment, loadDirectionY, -M_PI * EI / L);
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(acceptOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    std::vector<double> u = tipMove();
    EXPECT_NEAR(L + u[0], 0.0, 0.01 * L);
    EXPECT_NEAR(u[2], 2 * L / M_PI, 0.01 * L);
    EXPECT_NEAR(std::remainder(-u[4] - M_PI, 2 * M_PI), 0.0, 0.01 * M_PI);
    saveScreenshot(mainFrameWindow, "geometric-shell-half-circle-solved-from-menu");
}

// The strip rolled into a quarter circle from the menu, its model open in the view: the
// contour of the skins' stress along the elements reaches 6 M / (b t^2) either way and no
// further, the membrane's none, though the elements turned by up to a quarter round.
class GeometricShellContours : public InRunningFrame<GeometricShell> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<GeometricShell>::SetUp();
        kept[0] = displayMembraneStressAsForce, kept[1] = displayBendingMomentAsStress;
        displayMembraneStressAsForce = displayBendingMomentAsStress = 0;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        displayMembraneStressAsForce = kept[0], displayBendingMomentAsStress = kept[1];
        InRunningFrame<GeometricShell>::TearDown();
        openGlOn = 1;
    }
    uint8_t kept[2] = {};
    // Contours the named item through the contour dialog (651); its lowest and highest values.
    std::array<double, 2> contourOf(const char* name) {
        static const char* wanted;
        static bool found;
        wanted = name, found = false;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number != 651) {
                clickDialogButton(getDialogItem(dialog, itemOk));
                return;
            }
            WindowRef items = getDialogItem(dialog, 4);
            char text[128];
            for (int32_t i = 0; i < getControlStringCount(items) && !found; ++i) {
                getControlString(items, i, text, sizeof text);
                if (std::strcmp(text, wanted) != 0) continue;
                found = true;
                setControlSelection(items, i);
                sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            }
            clickDialogButton(getDialogItem(dialog, found ? itemOk : itemCancel));
        });
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));   // Contour...
        pumpFor(30);
        setModalDialogObserver(nullptr);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << name << ": unexpected box: " << box.text;
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(DisplayMode, displayContours);
        return {ContourLevels.valueMin, ContourLevels.valueMax};
    }
};

TEST_F(GeometricShellContours, TheQuarterCircleSolvedFromTheMenuContoursItsUniformBendingStress) {
    increments(5);
    shellStrip();
    const double M = 0.5 * M_PI * EI / L, t = 0.1, surface = 6.0 * M / (t * t);
    loadTip(loadNodalMoment, loadDirectionY, -M);
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    optionsSeen = 0;
    setModalDialogObserver(acceptOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(200);
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    // The contour's range spans both skins: -6 M / (b t^2) on one, +6 M / (b t^2) on the other.
    std::array<double, 2> skin = contourOf("Skin Stress X");
    EXPECT_NEAR(skin[0], -surface, 0.01 * surface);
    EXPECT_NEAR(skin[1], surface, 0.01 * surface);
    saveScreenshot(mainFrameWindow, "geometric-shell-quarter-circle-skin-stress-contour");
    std::array<double, 2> membrane = contourOf("Membrane Stress X");
    EXPECT_NEAR(membrane[0], 0.0, 1e-3 * surface);
    EXPECT_NEAR(membrane[1], 0.0, 1e-3 * surface);
}

// A geometric run that cannot converge (two iterations for the elastica in one
// increment), solved from the menu: the end box says which increment fell short instead
// of a plain success.
using GeometricToleranceSolveMenu = InRunningFrame<GeometricFrame>;

TEST_F(GeometricToleranceSolveMenu, AnUnconvergedRunSaysSoInItsEndBox) {
    solverPreferences.noticeOfCompletion = 1;
    increments(1);
    analysisSettings.iterationsPerStep = 2;
    analysisSettings.convergenceTolerance = 1e-8;
    std::vector<Node*> nodes = frameCantilever();
    load(loadNodalForce, loadDirectionY, -EI / (L * L), loadObjectNodes, {nodes.back()});
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(acceptOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    EXPECT_TRUE(incrementFailed);
    ASSERT_FALSE(boxes.boxes().empty());
    const std::string& end = boxes.boxes().back().text;
    EXPECT_EQ(end.rfind("Processing completed, but not as asked.\nLoad increment 1 did not converge within 2 iterations", 0),
              0u)
        << end;
    saveScreenshot(mainFrameWindow, "geometric-unconverged-run-end-box");
}

// The fixed-pinned column loaded to 0.9 Pcr in ten increments, solved from the menu with
// every increment kept: at each increment's load the column has grown as the factor says.
using CrookedColumnSolveMenu = InRunningFrame<CrookedColumn>;

TEST_F(CrookedColumnSolveMenu, AFixedPinnedColumnSolvedFromTheMenuGrowsItsCrookednessByTheAmplificationFactor) {
    increments(10);
    analysisSettings.iterationsPerStep = 1000;
    analysisSettings.convergenceTolerance = 1e-6;
    buildColumn(true, 0.9 * bucklingLoad(true));
    saveModel();
    optionsSeen = 0;
    setModalDialogObserver(keepStepsAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    EXPECT_EQ(analysisSettings.convergenceTolerance, 1e-6) << "the options dialog kept the tolerance";
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 10);
    // Each kept step holds its increment's moves: summed, they are the column's moves
    // at that step's load.
    std::vector<double> moves(nodes.size(), 0.0);
    for (int k = 0; k < steps.count; ++k) {
        SCOPED_TRACE(k);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[k]));
        fclose(file);
        std::vector<double> step = lateralMoves();
        for (size_t n = 0; n < nodes.size(); ++n) moves[n] += step[n];
        expectAmplifiedCrookedness(0.9 * steps.stepValues[k], moves);
    }
    saveScreenshot(mainFrameWindow, "crooked-column-solved-from-menu");
}

}  // namespace
