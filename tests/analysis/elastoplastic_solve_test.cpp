// The elasto-plastic static road end to end: models built through the tables, solved
// by the solve command in load increments, against closed-form limit loads.
#include <gtest/gtest.h>

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/loads.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "platform/dialog_templates.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "platform/settings_folder.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class Elastoplastic : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 0.1;
        analysisSettings.stiffnessUpdate = stiffnessEachIteration();
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        // The displacements read are those of the whole run.
        analysisSettings.keepIntermediateResults = 0;
        increments(10);
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    static int16_t stiffnessEachIteration() { return 2; }
    static void increments(int16_t count) {
        analysisSettings.loadIncrementCount = count;
        setUniformLoadSteps(count);
    }

    static PropertySet* plastic(int16_t type, int16_t model, double E, double nu, double yield) {
        PropertySet* set = material(type, E, nu);
        set->materialModel = model;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = yield;
            set->parameters.tensileStrength[s] = 1e20;
            set->parameters.hardening[s] = 0.0;
        }
        return set;
    }

    // A thick cylinder b/a = 2 in axisymmetric plane strain (both ends held axially)
    // under a bore pressure p; returns the bore's nodes.
    QuadraticMesh cylinder(PropertySet* set, double p) {
        useKind(elementAxisymmetric);
        QuadraticMesh ring = quadraticMesh(set, 1.0, 2.0, 0.0, 0.1, 12, 1);
        BoundarySet* ends = support(2);
        for (Node* n : ring.row(0)) n->boundarySet = ends;
        for (Node* n : ring.row(2)) n->boundarySet = ends;
        load(loadUniform, loadNormalToCurve, -p, loadObjectCurves, {edge(ring.column(0), 3)});
        return ring;
    }

    static double radialDisplacement(const Node* n) { return nodeValues(resultNodalValues, n, 2)[0]; }

    // A 2 x 1 plane-stress bar of 2 x 2 quadrilaterals heated by heatRise in `steps`
    // increments, by the visco-plastic method; its ends held in x when restrained, else
    // only enough to stop it moving off.
    static constexpr double heatModulus = 2.0e5, heatExpansion = 1.2e-5, heatRise = 40.0;
    std::vector<Node*> heatedBar(double yield, bool restrained, int16_t steps) {
        analysisSettings.viscoPlastic = 1;
        analysisSettings.timeSteppingAlgorithm = 2;
        analysisSettings.iterationsPerStep = 500;
        analysisSettings.convergenceTolerance = 0.01;
        increments(steps);
        useKind(elementPlaneStress);
        PropertySet* set = plastic(elementPlaneStress, materialVonMises, heatModulus, 0.3, yield);
        set->parameters.fluidity = set->parameters.viscoplasticPower = 1.0;
        set->parameters.thermalExpansion[0] = set->parameters.thermalExpansion[1] = heatExpansion;
        std::vector<Node*> nodes;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) nodes.push_back(node(i, 0.5 * j));
        std::vector<Element*> quads;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                quads.push_back(elementOf({nodes[j * 3 + i], nodes[j * 3 + i + 1], nodes[j * 3 + i + 4], nodes[j * 3 + i + 3]},
                                          set, 2));
        load(loadThermal, loadNoDirection, heatRise, loadObjectSurfaces, {surfaceOf(quads)});
        if (restrained) {
            BoundarySet* ends = support(1);
            for (int j = 0; j <= 2; ++j) nodes[j * 3]->boundarySet = nodes[j * 3 + 2]->boundarySet = ends;
        } else {
            nodes[2]->boundarySet = support(2);
        }
        nodes[0]->boundarySet = support(3);
        return nodes;
    }

    // A unit rock cube of one eight-node brick, Hoek-Brown with GSI 50, mi 10, D 0 and
    // sigma_ci = rockStrength, in triaxial compression: the faces x = 1 and y = 1 under
    // the confining pressure rockConfining, the top under an axial pressure past the
    // rock's strength, its three faces at the origin on rollers. Four elastic bars along
    // its vertical edges take up the load the yielded rock cannot, so the run goes on
    // past the rock's failure under load control. `model`: Hoek-Brown or its extended form.
    static constexpr double rockStrength = 10.0, rockConfining = 2.0, rockAxial = 20.0, rockModulus = 1.0e4;
    void rockCube(int16_t model = materialHoekBrown) {
        useKind(elementSolid);
        PropertySet* rock = plastic(elementSolid, model, rockModulus, 0.25, 0.0);
        for (int c = 0; c < 2; ++c) {
            PropertyParameters& p = rock->parameters;
            p.geologicalStrengthIndex[c] = 50.0;
            p.intactRockConstant[c] = 10.0;
            p.rockDisturbance[c] = 0.0;
            p.rockCompressiveStrength[c] = rockStrength;
        }
        VolumeMesh* cube = brickWithFaces(rock, 1, 1, 1, {brickBase, brickTop, brickFront, brickRight, brickBack, brickLeft});
        load(loadUniform, loadDirectionX, -rockConfining, loadObjectSurfaces, {cube->surfaces[3]});
        load(loadUniform, loadDirectionY, -rockConfining, loadObjectSurfaces, {cube->surfaces[4]});
        load(loadUniform, loadDirectionZ, -rockAxial, loadObjectSurfaces, {cube->surfaces[1]});
        BoundarySet* rollers[8] = {};
        for (int32_t k = 0; k < cube->nodeCount; ++k) {
            Node* n = cube->nodes[k];
            int mask = 0;
            for (int d = 0; d < 3; ++d)
                if (n->coordinates[d] == 0.0) mask |= 1 << d;
            if (mask && !rollers[mask]) rollers[mask] = support(mask);
            n->boundarySet = mask ? rollers[mask] : nullptr;
        }
        PropertySet* bar = material(elementTruss3d, rockModulus, 0.25);
        for (int c = 0; c < 2; ++c) bar->parameters.sectionArea[c] = 0.25;
        for (int32_t k = 0; k < cube->nodeCount; ++k) {
            Node* bottom = cube->nodes[k];
            if (bottom->coordinates[2] != 0.0) continue;
            for (int32_t j = 0; j < cube->nodeCount; ++j) {
                Node* top = cube->nodes[j];
                if (top->coordinates[2] == 1.0 && top->coordinates[0] == bottom->coordinates[0] &&
                    top->coordinates[1] == bottom->coordinates[1])
                    edge({bottom, top})->lineElements[0]->propertySet = bar;
            }
        }
    }

    // A unit rock square of one 8-node quadrilateral of `kind`, the rock cube's Hoek-Brown
    // rock, its base and left side on rollers, the side x = 1 under `confining` and the
    // top under `axial`, past the rock's strength. Three elastic bars at x = 0,
    // 0.5 and 1 with sections in the ratio 1 : 4 : 1 of the edge's nodal shares carry the
    // rest, so the strain stays uniform and the run goes on under load control.
    void rockSquare(int16_t kind, double confining, double axial, int16_t model = materialHoekBrown) {
        useKind(kind);
        PropertySet* rock = plastic(kind, model, rockModulus, 0.25, 0.0);
        for (int c = 0; c < 2; ++c) {
            PropertyParameters& p = rock->parameters;
            p.geologicalStrengthIndex[c] = 50.0;
            p.intactRockConstant[c] = 10.0;
            p.rockDisturbance[c] = 0.0;
            p.rockCompressiveStrength[c] = rockStrength;
        }
        QuadraticMesh m = quadraticMesh(rock, 0.0, 1.0, 0.0, 1.0, 1, 1);
        BoundarySet *base = support(2), *side = support(1), *corner = support(3);
        for (Node* n : m.row(0)) n->boundarySet = base;
        for (Node* n : m.column(0)) n->boundarySet = side;
        m.at(0, 0)->boundarySet = corner;
        load(loadUniform, loadDirectionY, -axial, loadObjectCurves, {edge(m.row(2), 3)});
        if (confining != 0.0) load(loadUniform, loadDirectionX, -confining, loadObjectCurves, {edge(m.column(2), 3)});
        for (int i = 0; i <= 2; ++i) {
            PropertySet* bar = material(elementTruss2d, rockModulus, 0.0);
            for (int c = 0; c < 2; ++c) bar->parameters.sectionArea[c] = (i == 1 ? 4.0 : 1.0) / 6.0 * 0.25;
            edge({m.at(i, 0), m.at(i, 2)})->lineElements[0]->propertySet = bar;
        }
    }

    // A unit plane-strain rock square of one 8-node quadrilateral, the rock cube's
    // Hoek-Brown rock with expansion rockExpansion, its base and left side on rollers, the
    // side x = 1 under `side` and the top under `top`, heated by `rise`. The in-plane
    // stresses are the pressures, and the held out-of-plane strain turns the temperature
    // into the out-of-plane stress nu (sx + sy) - E alpha dT, which heating drives past
    // both in-plane stresses and cooling above them.
    static constexpr double rockExpansion = 1.0e-5;
    void heatedRockSquare(double side, double top, double rise) {
        useKind(elementPlaneStrain);
        PropertySet* rock = plastic(elementPlaneStrain, materialHoekBrown, rockModulus, 0.25, 0.0);
        for (int c = 0; c < 2; ++c) {
            PropertyParameters& p = rock->parameters;
            p.geologicalStrengthIndex[c] = 50.0;
            p.intactRockConstant[c] = 10.0;
            p.rockDisturbance[c] = 0.0;
            p.rockCompressiveStrength[c] = rockStrength;
            p.thermalExpansion[c] = rockExpansion;
        }
        QuadraticMesh m = quadraticMesh(rock, 0.0, 1.0, 0.0, 1.0, 1, 1);
        BoundarySet *base = support(2), *left = support(1), *corner = support(3);
        for (Node* n : m.row(0)) n->boundarySet = base;
        for (Node* n : m.column(0)) n->boundarySet = left;
        m.at(0, 0)->boundarySet = corner;
        load(loadUniform, loadDirectionY, -top, loadObjectCurves, {edge(m.row(2), 3)});
        load(loadUniform, loadDirectionX, -side, loadObjectCurves, {edge(m.column(2), 3)});
        load(loadThermal, loadNoDirection, rise, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
    }

    // The minor principal stress s3 at which the envelope reaches the major s1, by
    // bisection on the closed form (it rises with s3).
    static double rockMinorStrength(double major) {
        double lo = 0.0, hi = major;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (rockMajorStrength(mid) < major ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

    // Every stored point of the heated square: the in-plane stresses the pressures, the
    // out-of-plane one where the envelope of the three principal stresses puts it (within
    // `tolerance`, relative), the major compressive stress when `outOfPlaneMajor`, else
    // the minor.
    static void expectHeatedSquareOnTheEnvelope(double side, double top, bool outOfPlaneMajor, double tolerance) {
        std::vector<double> sx = component(resultPointStresses, 0), sy = component(resultPointStresses, 1),
                            sz = component(resultPointStresses, 3);
        ASSERT_FALSE(sz.empty());
        ASSERT_EQ(sz.size(), sx.size());
        const double expected = outOfPlaneMajor ? rockMajorStrength(std::min(side, top))
                                                : rockMinorStrength(std::max(side, top));
        for (size_t k = 0; k < sz.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(sx[k], -side, 1e-6 * side);
            EXPECT_NEAR(sy[k], -top, 1e-6 * top);
            EXPECT_NEAR(-sz[k], expected, tolerance * expected);
            if (outOfPlaneMajor) EXPECT_GT(-sz[k], std::max(side, top));
            else EXPECT_LT(-sz[k], std::min(side, top));
        }
        std::printf("heated plane-strain square: sz %.9g, closed form %.9g\n", sz[0], -expected);
    }

    // A rock ring of one 8-node axisymmetric quadrilateral, r from 1 to 1.25 and z from 0
    // to 0.25, the rock square's Hoek-Brown rock, its base on rollers. The bore is under
    // `bore` and the outside under the lighter `outside`, so that, as in a thick cylinder
    // pressed harder from within, the hoop stress is the least compressive principal
    // stress; the top is under `axial`, past the rock's strength, and three elastic bars
    // in the ratio 1 : 4 : 1 carry the rest.
    void rockRing(double bore, double outside, double axial) {
        useKind(elementAxisymmetric);
        PropertySet* rock = plastic(elementAxisymmetric, materialHoekBrown, rockModulus, 0.25, 0.0);
        for (int c = 0; c < 2; ++c) {
            PropertyParameters& p = rock->parameters;
            p.geologicalStrengthIndex[c] = 50.0;
            p.intactRockConstant[c] = 10.0;
            p.rockDisturbance[c] = 0.0;
            p.rockCompressiveStrength[c] = rockStrength;
        }
        QuadraticMesh m = quadraticMesh(rock, 1.0, 1.25, 0.0, 0.25, 1, 1);
        BoundarySet* base = support(2);
        for (Node* n : m.row(0)) n->boundarySet = base;
        load(loadUniform, loadDirectionY, -axial, loadObjectCurves, {edge(m.row(2), 3)});
        load(loadUniform, loadDirectionX, bore, loadObjectCurves, {edge(m.column(0), 3)});
        load(loadUniform, loadDirectionX, -outside, loadObjectCurves, {edge(m.column(2), 3)});
        for (int i = 0; i <= 2; ++i) {
            PropertySet* bar = material(elementTruss2d, rockModulus, 0.0);
            for (int c = 0; c < 2; ++c) bar->parameters.sectionArea[c] = (i == 1 ? 4.0 : 1.0) / 6.0 * 0.25 * 0.25;
            edge({m.at(i, 0), m.at(i, 2)})->lineElements[0]->propertySet = bar;
        }
    }

    // Every stored point of the rock ring: the hoop stress the least compressive principal
    // stress, s1 = s3 + sci (mb s3 / sci + s)^a with s3 minus the hoop stress and s1
    // minus the most compressive in-plane principal stress, within 1e-6.
    static void expectRingPointsOnTheEnvelope() {
        std::vector<double> sr = component(resultPointStresses, 0), sz = component(resultPointStresses, 1),
                            trz = component(resultPointStresses, 2), hoop = component(resultPointStresses, 3);
        ASSERT_FALSE(hoop.empty());
        ASSERT_EQ(hoop.size(), sr.size());
        for (size_t k = 0; k < hoop.size(); ++k) {
            SCOPED_TRACE(k);
            const double centre = 0.5 * (sr[k] + sz[k]), radius = std::hypot(0.5 * (sr[k] - sz[k]), trz[k]);
            ASSERT_GT(hoop[k], centre + radius) << "the hoop stress is the least compressive";
            ASSERT_LT(hoop[k], 0.0);
            const double minor = -hoop[k], major = radius - centre;
            EXPECT_NEAR(major, rockMajorStrength(minor), 1e-6 * major);
            if (k == 0) std::printf("rock ring: s3 %.6g, s1 at failure %.9g, closed form %.9g\n", minor, major,
                                    rockMajorStrength(minor));
        }
    }

    // The generalised Hoek-Brown strength s1 = s3 + sci (mb s3 / sci + s)^a of the rock
    // cube (compression positive), with its constants by Hoek, Carranza-Torres and
    // Corkum (2002).
    static double rockConstant(int which) {
        const double gsi = 50.0, mi = 10.0, d = 0.0;
        if (which == 0) return mi * std::exp((gsi - 100.0) / (28.0 - 14.0 * d));
        if (which == 1) return std::exp((gsi - 100.0) / (9.0 - 3.0 * d));
        return 0.5 + (std::exp(-gsi / 15.0) - std::exp(-20.0 / 3.0)) / 6.0;
    }
    static double rockMajorStrength(double minor) {
        return minor + rockStrength * std::pow(rockConstant(0) * minor / rockStrength + rockConstant(1), rockConstant(2));
    }

    // Every stored point stress of the cube lies on the envelope: the lateral stresses
    // the confining pressure (to the run's balance), the axial one the strength at the
    // point's own lateral stress.
    static void expectRockOnItsEnvelope(double confiningTolerance) {
        std::vector<double> sx = component(resultPointStresses, 0), sy = component(resultPointStresses, 1),
                            sz = component(resultPointStresses, 2);
        ASSERT_EQ(sx.size(), 8u);
        ASSERT_EQ(sz.size(), 8u);
        for (size_t k = 0; k < sx.size(); ++k) {
            EXPECT_NEAR(sx[k], -rockConfining, confiningTolerance * rockConfining);
            EXPECT_NEAR(sy[k], -rockConfining, confiningTolerance * rockConfining);
            // The minor principal stress: the less compressive lateral one.
            double major = rockMajorStrength(std::min(-sx[k], -sy[k]));
            EXPECT_NEAR(-sz[k], major, 1e-6 * major);
        }
        for (int c = 3; c < 6; ++c)
            for (double t : component(resultPointStresses, c)) EXPECT_NEAR(t, 0.0, confiningTolerance * rockConfining);
    }
};

TEST_F(Elastoplastic, ElasticCylinderGivesTheSameAnswerForOneAndTenIncrements) {
    const double E = 1000.0, nu = 0.3, p = 10.0;
    double bore[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) {
            TearDown();
            SetUp();
        }
        increments(run == 0 ? 1 : 10);
        PropertySet* set = plastic(elementAxisymmetric, materialLinearElastic, E, nu, 0.0);
        QuadraticMesh ring = cylinder(set, p);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        bore[run] = radialDisplacement(ring.at(0, 1));
    }
    // Lame, plane strain: u(a) = (1 + nu) p a / (E (b^2 - a^2)) ((1 - 2 nu) a^2 + b^2).
    double a = 1.0, b = 2.0;
    double expected = (1 + nu) * p * a / (E * (b * b - a * a)) * ((1 - 2 * nu) * a * a + b * b);
    EXPECT_NEAR(bore[0], expected, 0.01 * expected);
    EXPECT_NEAR(bore[1], bore[0], 1e-9 * expected);
}

// Load combinations of a nonlinear run are solved one by one, each from zero.
struct CombinationFactors {
    double bore, outer;
};

class NonlinearCombinations : public Elastoplastic {
protected:
    // The cylinder with a second load set, a pressure on its outer face, and one
    // combination per row of factors.
    QuadraticMesh cylinderWithCombinations(PropertySet* set, const std::vector<CombinationFactors>& rows) {
        QuadraticMesh ring = cylinder(set, 1.0);
        load(loadUniform, loadNormalToCurve, -1.0, loadObjectCurves, {edge(ring.column(24), 3)});
        clearLoadCombinations();
        for (const CombinationFactors& f : rows) {
            LoadCombination* c = addLoadCombination();
            const double factors[2] = {f.bore, f.outer};
            for (int k = 0; k < 2; ++k) c->loadSetUsed[k] = factors[k] != 0.0, c->loadSetFactors[k] = factors[k];
        }
        attributeSetTables.loadCombinationsOn = 1;
        return ring;
    }
    // The bore's radial displacement of the step stored at offset.
    double boreAt(const QuadraticMesh& ring, int32_t offset) {
        FILE* file = fopen(path().c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (!file) return 0.0;
        EXPECT_TRUE(readResultDirectory(file, offset));
        fclose(file);
        return radialDisplacement(ring.at(0, 1));
    }
};

TEST_F(NonlinearCombinations, ARunOverCombinationsTwoToFourSolvesEachFromZeroAsTheFactoredSum) {
    const double E = 1000.0, nu = 0.3;
    const std::vector<CombinationFactors> rows = {{1.0, 0.0}, {0.0, 1.0}, {0.5, 2.0}, {1.5, -1.0}, {2.0, 0.5}};
    // The single loads, each a linear combination case.
    analysisSettings.materialNonlinear = 0;
    QuadraticMesh ring = cylinderWithCombinations(plastic(elementAxisymmetric, materialLinearElastic, E, nu, 0.0),
                                                  {rows[0], rows[1]});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& linear = resultArea.resultStepCatalogue[combinationStepList];
    ASSERT_EQ(linear.count, 2);
    const double single[2] = {boreAt(ring, linear.offsets[0]), boreAt(ring, linear.offsets[1])};
    // Lame, plane strain, bore pressure alone: u(a) = (1 + nu) p a ((1 - 2 nu) a^2 + b^2) / (E (b^2 - a^2)).
    const double lame = (1 + nu) * 1.0 / (E * 3.0) * ((1 - 2 * nu) + 4.0);
    EXPECT_NEAR(single[0], lame, 0.01 * lame);

    clearModelTables();
    analysisSettings.materialNonlinear = 1;
    ring = cylinderWithCombinations(plastic(elementAxisymmetric, materialTresca, E, nu, 1.0e6), rows);
    analysisSetup.sequentialProcessing.continuation = 1;
    analysisSetup.sequentialProcessing.startStage = 2;
    analysisSetup.sequentialProcessing.endStage = 4;
    solve();
    analysisSetup.sequentialProcessing = SequentialProcessing{};
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
    ASSERT_EQ(steps.count, 5);
    EXPECT_EQ(steps.position, 5);
    std::vector<int32_t> offsets(steps.offsets, steps.offsets + 5);
    EXPECT_LT(offsets[2], offsets[3]);
    EXPECT_LT(offsets[3], offsets[4]);
    for (int c = 2; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(steps.stepNumbers[c], c);
        EXPECT_EQ(steps.stepFlags[c], 0);
        EXPECT_NEAR(steps.factors[c], 1.0, 1e-12);
        ASSERT_GT(offsets[c], 0);
        double expected = rows[c].bore * single[0] + rows[c].outer * single[1];
        EXPECT_NEAR(boreAt(ring, offsets[c]), expected, 1e-8 * std::fabs(expected));
    }
}

// One combination past the Tresca cylinder's limit pressure sigma_y ln 2: its entry
// says an increment failed and keeps the factor of the last one that converged.
TEST_F(NonlinearCombinations, ACombinationPastTheLimitStopsBelowItAndKeepsItsLastConvergedFactor) {
    const double yield = 1.0, limit = std::log(2.0) * yield;
    QuadraticMesh ring = cylinderWithCombinations(plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, yield),
                                                  {{0.5 * limit, 0.0}, {1.2 * limit, 0.0}});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
    ASSERT_EQ(steps.count, 2);
    EXPECT_NE(steps.stepFlags[0], 2);
    EXPECT_NEAR(steps.factors[0], 1.0, 1e-12);
    EXPECT_EQ(steps.stepFlags[1], 2);
    double carried = steps.factors[1] * 1.2 * limit;
    EXPECT_LT(carried, limit);
    EXPECT_GT(carried, 0.85 * limit);
    // The factor is that of a whole increment (tenths), the last before failure.
    EXPECT_NEAR(steps.factors[1] * 10.0, std::round(steps.factors[1] * 10.0), 1e-9);
}

// Every iteration reforms the stiffness: eight times the increments write several times
// the records, yet the store holds one model's worth in memory and in the file.
TEST_F(Elastoplastic, ReformsOfALongerRunKeepTheElementRecordStoreAtOneModelsWorth) {
    int64_t savedBudget = elementRecordMemoryBudget;
    for (int64_t budget : {savedBudget, (int64_t)0}) {
        SCOPED_TRACE(budget ? "memory" : "file");
        elementRecordMemoryBudget = budget;
        ElementRecordBlockCounts counts[2];
        for (int run = 0; run < 2; ++run) {
            TearDown();
            SetUp();
            increments(run == 0 ? 10 : 80);
            // Between first yield (0.375) and collapse (0.69): plastic, every step iterates.
            cylinder(plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0), 0.6);
            solve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            counts[run] = getElementRecordBlockCounts();
        }
        int64_t written[2] = {counts[0].inMemory + counts[0].inFile, counts[1].inMemory + counts[1].inFile};
        EXPECT_GT(written[1], 3 * written[0]) << written[1] << " against " << written[0];
        EXPECT_GT(counts[0].largestBytes, 0);
        EXPECT_EQ(counts[1].largestBytes, counts[0].largestBytes);
        EXPECT_EQ(counts[1].inFile > 0, budget == 0);
    }
    elementRecordMemoryBudget = savedBudget;
}

// The failure factor by load multiplication brackets the limit pressure of the cylinder:
// sigma_y ln 2 under Tresca, (2 / sqrt 3) sigma_y ln 2 under von Mises.
TEST_F(Elastoplastic, ThickCylinderCollapsesAtItsLimitPressure) {
    struct Case {
        int16_t model;
        double limit;
        const char* name;
    } cases[] = {
        {materialTresca, std::log(2.0), "Tresca"},
        {materialVonMises, 2.0 / std::sqrt(3.0) * std::log(2.0), "von Mises"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.factorMethod = 1;
        const double yield = 1.0, pressure = 1.0;
        PropertySet* set = plastic(elementAxisymmetric, c.model, 1000.0, 0.3, yield);
        cylinder(set, pressure);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(loadFactor * pressure, c.limit * yield, 0.02 * c.limit * yield) << recorder.convergenceText();
    }
}

// Below its collapse pressure, with only "Failure factor" ticked, the cylinder carries its
// load and no search runs above it: the run ends at 1.0 and the log, the status line and
// the run's end say so. "Safety factor" by load multiplication goes on to the collapse
// pressure sigma_y ln 2 and says nothing of the kind.
TEST_F(Elastoplastic, ACarriedLoadEndsTheFailureFactorRunAndTheSafetyFactorSearchesOn) {
    const double yield = 1.0, pressure = 0.5;
    const char* said = "The full load was carried: no failure factor search above it ran.";
    for (bool safety : {false, true}) {
        SCOPED_TRACE(safety);
        TearDown();
        SetUp();
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.safetyFactorAnalysis = safety ? 1 : 0;
        analysisSettings.factorMethod = 1;
        cylinder(plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, yield), pressure);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<std::string> lines = recorder.texts(RecordedReport::progressText);
        bool shown = std::any_of(lines.begin(), lines.end(), [&](const std::string& t) { return t.rfind(said, 0) == 0; });
        bool logged = recorder.logText().find(said) != std::string::npos;
        std::string shortfall = solverRunStatus.solutionProgressContext.shortfall;
        if (safety) {
            EXPECT_NEAR(loadFactor * pressure, std::log(2.0) * yield, 0.02 * std::log(2.0) * yield);
            EXPECT_FALSE(shown || logged);
            EXPECT_EQ(shortfall, "");
        } else {
            EXPECT_DOUBLE_EQ(loadFactor, 1.0);
            EXPECT_FALSE(incrementFailed);
            EXPECT_TRUE(shown);
            EXPECT_TRUE(logged) << recorder.logText();
            EXPECT_EQ(shortfall.rfind(said, 0), 0u) << shortfall;
        }
    }
}

TEST_F(Elastoplastic, AnOverloadedCylinderFailsOnceAndStoresItsFailedIncrements) {
    analysisSettings.keepIntermediateResults = 1;
    const double yield = 1.0, pressure = 1.2 * std::log(2.0);
    PropertySet* set = plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, yield);
    cylinder(set, pressure);
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int capacity = 0;
    for (const std::string& text : recorder.notices())
        if (text == "The applied load exceeds the resisting capacity!") ++capacity;
    EXPECT_EQ(capacity, 1);
    std::string lines = recorder.convergenceText();
    EXPECT_NE(lines.find("Iteration Succeed. Converged.      Factor =     0.100000\n"), std::string::npos);
    EXPECT_NE(lines.find("Iteration Failed.  "), std::string::npos);
    // Increments up to 0.8 carry the load (elastic, then yielding); from 0.9 on they fail.
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 10);
    EXPECT_EQ(steps.stepFlags[0], 0);
    EXPECT_EQ(steps.stepFlags[7], 1);
    EXPECT_EQ(steps.stepFlags[8], 2);
    EXPECT_EQ(steps.stepFlags[9], 2);
    EXPECT_NEAR(steps.stepValues[9], 1.0, 1e-12);
    // The end of the run is the plastic-failure report, not a plain completion.
    EXPECT_LT(solverRunStatus.solutionProgressContext.storedIncrementCount, solverRunStatus.solutionProgressContext.loadIncrementCount);
    EXPECT_EQ(solverRunStatus.solutionProgressContext.plasticFailureStep, 7);
}

// The constant stiffness is decomposed once for the whole run and reaches the same
// equilibrium as the tangent updated in every iteration, only in many more iterations.
TEST_F(Elastoplastic, ConstantStiffnessDecomposesOnceAndReachesTheSameState) {
    double bore[2];
    int32_t decompositions[2], iterations[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) {
            TearDown();
            SetUp();
        }
        analysisSettings.stiffnessUpdate = run == 0 ? 1 : 2;
        analysisSettings.iterationsPerStep = 500;
        analysisSettings.convergenceTolerance = 0.01;
        increments(5);
        PropertySet* set = plastic(elementAxisymmetric, materialVonMises, 1000.0, 0.3, 1.0);
        QuadraticMesh ring = cylinder(set, 0.9 * 2.0 / std::sqrt(3.0) * std::log(2.0));
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed);
        bore[run] = radialDisplacement(ring.at(0, 1));
        decompositions[run] = stiffnessDecompositionCount;
        iterations[run] = maxIterationsUsed;
    }
    EXPECT_EQ(decompositions[0], 1);
    EXPECT_GT(decompositions[1], 5);
    // The tangent of the yielded points, not the elastic matrix, was assembled.
    EXPECT_LT(2 * iterations[1], iterations[0]);
    EXPECT_NEAR(bore[0], bore[1], 0.002 * bore[1]);
}

// The visco-plastic method creeps to the state the plastic return reaches: the bore of
// the von Mises cylinder at 0.9 of its limit pressure moves the same, within the 1 % of
// overstress below which a point stops creeping.
TEST_F(Elastoplastic, ViscoplasticMethodReachesTheElastoplasticDisplacements) {
    const double yield = 1.0, pressure = 0.9 * 2.0 / std::sqrt(3.0) * std::log(2.0);
    double bore[2];
    for (int method = 0; method < 2; ++method) {
        SCOPED_TRACE(method ? "visco-plastic" : "plastic return");
        TearDown();
        SetUp();
        analysisSettings.iterationsPerStep = 500;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.viscoPlastic = (uint8_t)method;
        analysisSettings.timeSteppingAlgorithm = 2;
        increments(5);
        PropertySet* set = plastic(elementAxisymmetric, materialVonMises, 1000.0, 0.3, yield);
        set->parameters.fluidity = 1.0;
        set->parameters.viscoplasticPower = 1.0;
        QuadraticMesh ring = cylinder(set, pressure);
        ReportRecorder recorder;
        solve();
        analysisSettings.viscoPlastic = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        bore[method] = radialDisplacement(ring.at(0, 1));
        if (method) {
            EXPECT_NE(recorder.convergenceText().find("Total Time="), std::string::npos);
        }
    }
    std::printf("cylinder at 0.9 of its limit: bore %.6g by visco-plastic creep, %.6g by plastic return\n", bore[1],
                bore[0]);
    EXPECT_NEAR(bore[1], bore[0], 0.02 * bore[0]);
}

// Temperatures in a visco-plastic run: a bar held at both ends and heated by dT carries
// -E a dT while that stays below the yield stress, and creeps down to the yield stress
// (within the 1 % of overstress where creep stops) when it does not; a free bar
// lengthens a dT x without stress, however low its yield stress. The yielding bar's
// first half of the rise stays elastic (48 < 50), the second takes it past the yield; in
// one increment it goes past at once, in four the fourth heats it further from where the
// third's creep stopped (that increment stalled, never in balance).
TEST_F(Elastoplastic, AHeatedBarCreepsDownToItsYieldStressByTheViscoplasticMethod) {
    const double elastic = heatModulus * heatExpansion * heatRise;   // 96
    struct Case {
        const char* name;
        double yield;
        bool restrained;
        int16_t steps;
        double stress, tolerance;   // the axial stress expected
    } cases[] = {{"held, elastic", 200.0, true, 4, -elastic, 1e-6 * elastic},
                 {"held, yielding", 50.0, true, 2, -50.0, 0.01 * 50.0},
                 {"held, yielding at once", 50.0, true, 1, -50.0, 0.01 * 50.0},
                 {"held, yielding in four", 50.0, true, 4, -50.0, 0.01 * 50.0},
                 {"free", 10.0, false, 4, 0.0, 1e-6 * elastic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<Node*> nodes = heatedBar(c.yield, c.restrained, c.steps);
        ReportRecorder recorder;
        solve();
        analysisSettings.viscoPlastic = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
        ASSERT_FALSE(sx.empty());
        for (double s : sx) {
            EXPECT_NEAR(s, c.stress, c.tolerance);
            if (c.restrained && c.yield < elastic) EXPECT_LE(s, -c.yield * (1.0 - 1e-9));
        }
        for (double s : sy) EXPECT_NEAR(s, 0.0, c.tolerance);
        double strain = heatExpansion * heatRise;
        for (Node* n : nodes) {
            double u = nodeValues(resultNodalValues, n, 2)[0];
            EXPECT_NEAR(u, c.restrained ? 0.0 : strain * n->coordinates[0], 1e-9 * strain);
        }
    }
}

// Hoek-Brown rock in a solid: the cube in triaxial compression past its strength stands
// on the generalised envelope, s1 = s3 + sci (mb s3 / sci + s)^a at s3 = the confining
// pressure, mb = 1.67677, s = 0.0038659, a = 0.505734 for GSI 50, mi 10, D 0 (Hoek,
// Carranza-Torres and Corkum, 2002), and the bars carry the rest of the axial load. The
// extended model fails on the same envelope (a limit of 2 s3 - sci s^a on the axial
// stress alone would hold it at 3.40 instead of 7.79).
TEST_F(Elastoplastic, ARockCubeInTriaxialCompressionFailsOnTheHoekBrownEnvelope) {
    EXPECT_NEAR(rockConstant(0), 1.67677, 5e-6);
    EXPECT_NEAR(rockConstant(1), 0.0038659, 5e-8);
    EXPECT_NEAR(rockConstant(2), 0.505734, 5e-7);
    for (int16_t model : {materialHoekBrown, materialHoekBrownExtended}) {
        SCOPED_TRACE(model);
        if (model != materialHoekBrown) {
            TearDown();
            SetUp();
        }
        analysisSettings.convergenceTolerance = 1e-5;
        analysisSettings.iterationsPerStep = 200;
        rockCube(model);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        expectRockOnItsEnvelope(1e-6);
        const double major = rockMajorStrength(rockConfining);
        for (double s : component(resultPointStresses, 2)) EXPECT_NEAR(-s, major, 1e-6 * major);
        std::printf("rock cube, model %d: s1 at failure %.9g, closed form %.9g\n", model,
                    -component(resultPointStresses, 2)[0], major);
    }
}

// Hoek-Brown rock in plane stress: the out-of-plane stress, zero, is a principal stress
// like the in-plane ones, so a square pressed on its top, alone or with a lighter
// pressure on its side, holds no more than the uniaxial strength sci s^a (0.6023 for
// s = 0.0038659, a = 0.505734) there. In plane strain the side's pressure is the minor
// principal stress and raises the strength to s1 = s3 + sci (mb s3 / sci + s)^a.
struct RockSquareCase {
    const char* name;
    int16_t kind;
    double confining, axial;
    double tolerance;  // relative
    int16_t model = materialHoekBrown;
};

TEST_F(Elastoplastic, ARockSquareFailsOnTheHoekBrownEnvelopeOfItsThreePrincipalStresses) {
    const double uniaxial = rockStrength * std::pow(rockConstant(1), rockConstant(2));
    EXPECT_NEAR(uniaxial, 0.6023, 5e-5);
    const RockSquareCase cases[] = {{"plane stress, uniaxial", elementPlaneStress, 0.0, 1.5, 1e-6},
                                    {"plane stress, biaxial", elementPlaneStress, 0.3, 1.5, 1e-6},
                                    {"plane strain, confined", elementPlaneStrain, 0.3, 6.0, 1e-6},
                                    {"extended, plane stress, uniaxial", elementPlaneStress, 0.0, 1.5, 1e-6,
                                     materialHoekBrownExtended},
                                    {"extended, plane strain, confined", elementPlaneStrain, 0.3, 6.0, 1e-6,
                                     materialHoekBrownExtended}};
    bool first = true;
    for (const RockSquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        analysisSettings.convergenceTolerance = 1e-5;
        analysisSettings.iterationsPerStep = 200;
        rockSquare(c.kind, c.confining, c.axial, c.model);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        const double major = c.kind == elementPlaneStress ? uniaxial : rockMajorStrength(c.confining);
        std::vector<double> sx = component(resultPointStresses, 0), sy = component(resultPointStresses, 1);
        ASSERT_FALSE(sy.empty());
        for (size_t k = 0; k < sy.size(); ++k) {
            EXPECT_NEAR(sx[k], -c.confining, 1e-6 * major);
            EXPECT_NEAR(-sy[k], major, c.tolerance * major);
        }
        std::printf("%s: s1 at failure %.9g, closed form %.9g\n", c.name, -sy[0], major);
    }
}

// Hoek-Brown rock in plane strain: the out-of-plane stress the restraint holds is a
// principal stress like the in-plane ones. A square under side and top pressures inside
// the envelope of those two is heated until that stress is the most compressive, or
// cooled until it is the least, and fails on the envelope of the three: heated, at
// s1 = s3 + sci (mb s3 / sci + s)^a with s3 the side's 0.3; cooled, at the s3 whose
// envelope reaches the top's 2.5. Ranked among the in-plane stresses alone, neither
// square would yield.
TEST_F(Elastoplastic, APlaneStrainRockSquareFailsWithItsOutOfPlaneStressTheMajorOrMinorPrincipal) {
    struct Case {
        const char* name;
        double side, top, rise;
        bool outOfPlaneMajor;
        double tolerance;  // relative
    } cases[] = {{"heated, out of plane major", 0.3, 0.6, 40.0, true, 1e-6},
                 {"cooled, out of plane minor", 2.0, 2.5, -10.0, false, 1e-6}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        analysisSettings.convergenceTolerance = 1e-5;
        analysisSettings.iterationsPerStep = 200;
        heatedRockSquare(c.side, c.top, c.rise);
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
        ASSERT_NO_FATAL_FAILURE(expectHeatedSquareOnTheEnvelope(c.side, c.top, c.outOfPlaneMajor, c.tolerance));
    }
}

// Hoek-Brown rock in axisymmetry: the hoop stress is a principal stress like the in-plane
// ones. In the ring pressed harder from its bore the hoop stress is the least compressive
// of the three, so every point fails at s1 = s3 + sci (mb s3 / sci + s)^a with s3 minus
// the hoop stress and s1 minus the most compressive in-plane principal stress; ranked
// among the in-plane stresses alone, s3 would be the radial stress and the ring stronger.
TEST_F(Elastoplastic, AnAxisymmetricRockRingFailsOnTheEnvelopeWithItsHoopStressTheMinorPrincipal) {
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    rockRing(2.1, 2.0, 12.0);
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_FALSE(incrementFailed) << recorder.convergenceText().substr(0, 3000);
    ASSERT_NO_FATAL_FAILURE(expectRingPointsOnTheEnvelope());
}

// Slope stability by strength reduction: the homogeneous 2:1 slope of height H on a
// firm base at toe level, phi' = 20 degrees, c' / (gamma H) = 0.05, psi = 0. Bishop and
// Morgenstern's charts give a factor of safety of about 1.4 for it (Griffiths and Lane,
// "Slope stability analysis by finite elements", Geotechnique 49(3), 1999, reproduce 1.4
// by strength reduction).
TEST_F(Elastoplastic, HomogeneousSlopeHasTheBishopFactorOfSafety) {
    useKind(elementPlaneStrain);
    const double H = 10.0, gamma = 20.0, cohesion = 0.05 * gamma * H;
    PropertySet* set = material(elementPlaneStrain, 1.0e5, 0.3, 1.0, gamma);
    set->materialModel = materialMohrCoulomb;
    for (int k = 0; k < 2; ++k) {
        set->parameters.yieldStress[k] = cohesion;
        set->parameters.frictionAngle[k] = 20.0;
        set->parameters.tensileStrength[k] = 1e20;
    }
    // Columns run from the base (x from 0 to 3.2 H) to the slope face and crest (x from
    // 0 at the toe, up the 2:1 face to 2 H, then the crest to 3.2 H).
    const int nx = 16, ny = 5;
    auto topY = [&](double x) { return x < 2.0 * H ? x / 2.0 : H; };
    QuadraticMesh m = mappedQuadraticMesh(set, nx, ny, [&](int i, int j) {
        double x = 3.2 * H * i / (2 * nx);
        return std::array<double, 2>{x, topY(x) * j / (2 * ny)};
    });
    BoundarySet* base = support(3);
    BoundarySet* side = support(1);
    for (Node* n : m.column(2 * nx)) n->boundarySet = side;
    for (Node* n : m.row(0)) n->boundarySet = base;
    load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
    increments(10);
    analysisSettings.iterationsPerStep = 200;
    analysisSettings.convergenceTolerance = 0.1;
    analysisSettings.safetyFactorAnalysis = analysisSettings.failureFactorAnalysis = 1;
    analysisSettings.factorMethod = 0;
    analysisSettings.maximumFactor = -1.0;
    analysisSettings.factorIterationLimit = 12;
    analysisSettings.factorPrecision = 0.005;
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    RecordProperty("safety_factor", std::to_string(searchedSafetyFactor));
    EXPECT_NEAR(searchedSafetyFactor, 1.4, 0.05 * 1.4) << recorder.convergenceText().substr(0, 4000);
}

// "No limit" doubles the trial factor from 2; a model that still stands at 128 ends
// the search there and says so.
TEST_F(Elastoplastic, AStrengthSearchWithoutLimitEndsAt128) {
    increments(2);
    analysisSettings.safetyFactorAnalysis = analysisSettings.failureFactorAnalysis = 1;
    analysisSettings.factorMethod = 0;
    analysisSettings.maximumFactor = -1.0;
    PropertySet* set = plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0);
    cylinder(set, 0.001);
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(searchedSafetyFactor, 128.0);
    EXPECT_TRUE(safetyFactorAboveLimit);
    int above = 0;
    for (const std::string& text : recorder.notices()) above += text.find("factor > 128") != std::string::npos;
    EXPECT_EQ(above, 1);
}

// A smooth strip footing of half-width 1 on weightless undrained soil (Tresca,
// sigma_y = 2 c): Prandtl's collapse pressure c (pi + 2), on two meshes graded towards
// the footing's edge; the finer one within 5 %.
TEST_F(Elastoplastic, StripFootingCollapsesAtThePrandtlPressure) {
    const double c = 1.0, applied = 6.0 * c, prandtl = c * (3.14159265358979 + 2.0);
    const std::vector<double> coarseX = {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3.5, 5};
    const std::vector<double> coarseY = {-5, -3, -2, -1.5, -1, -0.75, -0.5, -0.25, 0};
    double collapse[2];
    for (int refine = 0; refine < 2; ++refine) {
        SCOPED_TRACE(refine);
        TearDown();
        SetUp();
        useKind(elementPlaneStrain);
        auto split = [&](const std::vector<double>& v) {
            if (refine == 0) return v;
            std::vector<double> out;
            for (size_t k = 0; k + 1 < v.size(); ++k) out.push_back(v[k]), out.push_back(0.5 * (v[k] + v[k + 1]));
            out.push_back(v.back());
            return out;
        };
        std::vector<double> xs = split(coarseX), ys = split(coarseY);
        PropertySet* set = plastic(elementPlaneStrain, materialTresca, 1.0e4, 0.3, 2.0 * c);
        int nx = (int)xs.size() - 1, ny = (int)ys.size() - 1;
        auto at = [](const std::vector<double>& v, int k) { return k % 2 ? 0.5 * (v[k / 2] + v[k / 2 + 1]) : v[k / 2]; };
        QuadraticMesh m = mappedQuadraticMesh(set, nx, ny,
                                              [&](int i, int j) { return std::array<double, 2>{at(xs, i), at(ys, j)}; });
        BoundarySet* base = support(3);
        BoundarySet* sides = support(1);
        for (Node* n : m.column(0)) n->boundarySet = sides;
        for (Node* n : m.column(2 * nx)) n->boundarySet = sides;
        for (Node* n : m.row(0)) n->boundarySet = base;
        std::vector<Node*> under;
        for (Node* n : m.row(2 * ny))
            if (n->coordinates[0] <= 1.0 + 1e-9) under.push_back(n);
        load(loadUniform, loadDirectionY, -applied, loadObjectCurves, {edge(under, 3)});
        increments(10);
        analysisSettings.iterationsPerStep = 300;
        analysisSettings.convergenceTolerance = 0.5;
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.factorMethod = 1;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        collapse[refine] = loadFactor * applied;
        std::printf("strip footing, %d x %d elements: collapse pressure %.4f c (Prandtl %.4f c)\n", nx, ny,
                    collapse[refine] / c, prandtl / c);
        RecordProperty(refine ? "fine_collapse" : "coarse_collapse", std::to_string(collapse[refine]));
    }
    EXPECT_NEAR(collapse[1], prandtl, 0.05 * prandtl);
}

// A free-standing plane-stress column of height 4 under a uniform pressure on its top:
// the stress is uniaxial everywhere, and with phi = 0 a point yields at a pressure of
// 2c. The cohesion c0 (1 +- b d) grows (or falls) with the depth d below the top, so
// the column collapses when the weakest row of elements yields: 2 c0 (1 +- b d) at
// that row's centroid.
TEST_F(Elastoplastic, ACohesionThatVariesWithDepthFailsTheWeakestRowFirst) {
    const double c0 = 1.0, applied = 4.0;
    struct Case {
        bool minus;
        double b, governingDepth;
    } cases[] = {{false, 0.5, 0.5}, {true, 0.1, 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minus);
        TearDown();
        SetUp();
        useKind(elementPlaneStress);
        analysisSettings.gravityDirection = 1;
        PropertySet* set = plastic(elementPlaneStress, materialMohrCoulomb, 1.0e3, 0.25, c0);
        for (int k = 0; k < 2; ++k) set->parameters.frictionAngle[k] = 0.0;
        set->linksInUse = 1;
        ItemFunctionLink& link = set->itemFunctionLinks[3];
        link.words[0] = 2, link.words[1] = 0, link.words[2] = 1, link.words[3] = c.minus ? 1 : 0;
        link.values[0] = c.b;
        QuadraticMesh m = quadraticMesh(set, 0.0, 1.0, 0.0, 4.0, 1, 4);
        BoundarySet* base = support(2);
        BoundarySet* corner = support(3);
        for (Node* n : m.row(0)) n->boundarySet = base;
        m.row(0)[0]->boundarySet = corner;
        load(loadUniform, loadDirectionY, -applied, loadObjectCurves, {edge(m.row(8), 3)});
        increments(10);
        analysisSettings.iterationsPerStep = 100;
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.factorMethod = 1;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double expected = 2.0 * c0 * (1.0 + (c.minus ? -1.0 : 1.0) * c.b * c.governingDepth);
        std::printf("collapse %.5f expected %.5f\n", loadFactor * applied, expected);
        EXPECT_NEAR(loadFactor * applied, expected, 0.02 * expected);
    }
}

// The options dialog of the run: the user ticks "Keep results of intermediate steps"
// and presses O.K.
uint16_t optionsDialogSeen = 0;
void keepIntermediateStepsAndAccept(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    optionsDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, 24));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

using ElastoplasticSolveMenu = InRunningFrame<Elastoplastic>;

// Solve from the menu with load combinations on: the options dialog of the combination
// run is answered and every combination gets its entry, the safety-factor choice kept.
uint16_t combinationDialogSeen = 0;
void acceptCombinationOptions(WindowRef dialog, uint16_t number) {
    if (number != nonlinearCombinationOptions) return;
    combinationDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(ElastoplasticSolveMenu, NonlinearCombinationsSolvedFromTheMenuEachGetTheirEntry) {
    PropertySet* set = plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0);
    cylinder(set, std::log(2.0));
    clearLoadCombinations();
    for (double f : {0.3, 0.6, 1.2}) {
        LoadCombination* c = addLoadCombination();
        c->loadSetUsed[0] = 1, c->loadSetFactors[0] = f;
    }
    attributeSetTables.loadCombinationsOn = 1;
    analysisSettings.safetyFactorAnalysis = 1;
    saveModel();
    combinationDialogSeen = 0;
    setModalDialogObserver(acceptCombinationOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(combinationDialogSeen, nonlinearCombinationOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[combinationStepList];
    ASSERT_EQ(steps.count, 3);
    EXPECT_NE(steps.stepFlags[0], 2);
    EXPECT_NE(steps.stepFlags[1], 2);
    EXPECT_EQ(steps.stepFlags[2], 2);
    EXPECT_LT(steps.factors[2] * 1.2, 1.0);
    EXPECT_EQ(analysisSettings.safetyFactorAnalysis, 1);
    saveScreenshot(mainFrameWindow, "nonlinear-combinations-solved-from-menu");
}

TEST_F(ElastoplasticSolveMenu, AnOverloadedCylinderSolvedFromTheMenuEndsInPlasticFailure) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.keepIntermediateResults = 0;
    PropertySet* set = plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0);
    cylinder(set, 1.2 * std::log(2.0));
    saveModel();
    optionsDialogSeen = 0;
    setModalDialogObserver(keepIntermediateStepsAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(optionsDialogSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    int capacity = 0, failureReports = 0, plainCompletions = 0;
    for (const RecordedBox& box : boxes.boxes()) {
        if (box.text == "The applied load exceeds the resisting capacity!") ++capacity;
        else if (box.text.find("The analsis reached the total plastic failure step.") != std::string::npos) ++failureReports;
        else if (box.text == "Processing completed successfully.") ++plainCompletions;
    }
    EXPECT_EQ(capacity, 1);
    EXPECT_EQ(failureReports, 1);
    EXPECT_EQ(plainCompletions, 0);
    // The ticked box kept every increment.
    EXPECT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].count, 10);
    saveScreenshot(mainFrameWindow, "elastoplastic-cylinder-solved-from-menu");
}

// The cylinder below collapse solved from the Solve menu with "Failure factor" ticked in
// the options dialog and "Safety factor" clear: the end box says that the load was
// carried and that no search above it ran, and the log file says it too.
uint16_t failureOnlyDialogSeen = 0;
void tickFailureFactorOnlyAndAccept(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    failureOnlyDialogSeen = number;
    if (getButtonCheckState(getDialogItem(dialog, 50)) != 1) clickDialogButton(getDialogItem(dialog, 50));
    if (getButtonCheckState(getDialogItem(dialog, 38)) == 1) clickDialogButton(getDialogItem(dialog, 38));
    clickDialogButton(getDialogItem(dialog, 40));
    saveScreenshot(dialog, "elastoplastic-options-failure-factor-only");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(ElastoplasticSolveMenu, ACylinderThatCarriesItsLoadSaysNoFailureSearchRan) {
    solverPreferences.noticeOfCompletion = 1;
    PropertySet* set = plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0);
    cylinder(set, 0.5);
    saveModel();
    failureOnlyDialogSeen = 0;
    setModalDialogObserver(tickFailureFactorOnlyAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(failureOnlyDialogSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.failureFactorAnalysis, 1);
    EXPECT_EQ(analysisSettings.safetyFactorAnalysis, 0);
    EXPECT_DOUBLE_EQ(loadFactor, 1.0);
    const char* said = "The full load was carried: no failure factor search above it ran.";
    ASSERT_FALSE(boxes.boxes().empty());
    const std::string& end = boxes.boxes().back().text;
    EXPECT_EQ(end.rfind("Processing completed, but not as asked.\n", 0), 0u) << end;
    EXPECT_NE(end.find(said), std::string::npos) << end;
    std::string log = readWholeFile(settingsFilePath("LogFile.txt"));
    EXPECT_NE(log.find(said), std::string::npos) << log;
    saveScreenshot(mainFrameWindow, "elastoplastic-cylinder-carried-no-failure-search");
}

}  // namespace

namespace {

uint16_t viscoplasticDialogSeen = 0;
void noteDialogAndAccept(WindowRef dialog, uint16_t number) {
    viscoplasticDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The visco-plastic method from the Solve menu: its own options dialog opens, the
// cylinder below its limit creeps to equilibrium and the run completes.
TEST_F(ElastoplasticSolveMenu, AViscoplasticCylinderSolvedFromTheMenuCompletes) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.viscoPlastic = 1;
    analysisSettings.iterationsPerStep = 500;
    analysisSettings.convergenceTolerance = 0.01;
    PropertySet* set = plastic(elementAxisymmetric, materialVonMises, 1000.0, 0.3, 1.0);
    set->parameters.fluidity = set->parameters.viscoplasticPower = 1.0;
    cylinder(set, 0.9 * 2.0 / std::sqrt(3.0) * std::log(2.0));
    saveModel();
    viscoplasticDialogSeen = 0;
    setModalDialogObserver(noteDialogAndAccept);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpProgramFor(200);
    setModalDialogObserver(nullptr);
    analysisSettings.viscoPlastic = 0;
    EXPECT_EQ(viscoplasticDialogSeen, viscoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    bool completed = false;
    for (const RecordedBox& box : boxes.boxes()) completed = completed || box.text == "Processing completed successfully.";
    EXPECT_TRUE(completed);
    saveScreenshot(mainFrameWindow, "viscoplastic-cylinder-solved-from-menu");
}

}  // namespace

namespace {

uint16_t heatedBarDialogSeen = 0;
void acceptViscoplasticOptions(WindowRef dialog, uint16_t number) {
    if (number != viscoPlasticOptions) return;
    heatedBarDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The user solves a heated bar held at both ends by the visco-plastic method from the
// Solve menu: E a dT = 96 is above the yield stress 50, and the stored axial stress is
// the yield stress, compressive, within the 1 % of overstress where creep stops.
// build makes and saves the bar of that yield stress; stresses gives the stored sigma x.
constexpr double heldBarYield = 50.0;
void solveHeatedBarFromTheMenu(const std::function<void()>& build, const std::function<std::vector<double>()>& stresses,
                               const char* shot) {
    solverPreferences.noticeOfCompletion = 1;
    const double yield = heldBarYield;
    build();
    heatedBarDialogSeen = 0;
    setModalDialogObserver(acceptViscoplasticOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    setModalDialogObserver(nullptr);
    analysisSettings.viscoPlastic = 0;
    EXPECT_EQ(heatedBarDialogSeen, viscoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    bool completed = false;
    for (const RecordedBox& box : boxes.boxes()) completed = completed || box.text == "Processing completed successfully.";
    EXPECT_TRUE(completed);
    std::vector<double> sx = stresses();
    ASSERT_FALSE(sx.empty());
    for (double s : sx) {
        EXPECT_LE(s, -yield * (1.0 - 1e-9));
        EXPECT_GE(s, -1.01 * yield);
    }
    saveScreenshot(mainFrameWindow, shot);
}

// In the second of two increments.
TEST_F(ElastoplasticSolveMenu, AHeldBarHeatedPastItsYieldSolvedFromTheMenuStoresTheYieldStress) {
    solveHeatedBarFromTheMenu([this] { heatedBar(heldBarYield, true, 2), saveModel(); },
                              [this] { return component(resultStresses, 0); },
                              "viscoplastic-heated-bar-solved-from-menu");
}

// In four: the third takes it past the yield, and the fourth, begun where the creep had
// stopped just above the yield stress, heats it further (it stalled there, never in
// balance).
TEST_F(ElastoplasticSolveMenu, AHeldBarHeatedPastItsYieldInFourIncrementsSolvedFromTheMenuEndsAtTheYieldStress) {
    solveHeatedBarFromTheMenu([this] { heatedBar(heldBarYield, true, 4), saveModel(); },
                              [this] { return component(resultStresses, 0); },
                              "viscoplastic-heated-bar-in-four-solved-from-menu");
}

}  // namespace

namespace {

// "Keep stresses at integration points" left as the user wants it in the options dialog.
bool pointStressesWanted = false;
void keepPointStressesAsWantedAndAccept(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    optionsDialogSeen = number;
    if ((getButtonCheckState(getDialogItem(dialog, 33)) == 1) != pointStressesWanted)
        clickDialogButton(getDialogItem(dialog, 33));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// An elasto-plastic run of the cylinder below yield stores the stresses of all its
// integration points with the box ticked and none with it clear; the model file opened
// again brings the setting back as it was run, and the dialog shows the box so.
TEST_F(ElastoplasticSolveMenu, PointStressesAreStoredWithTheBoxTickedAndTheBoxIsSavedWithTheModel) {
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "clear");
        clearModelTables();
        increments(1);
        cylinder(plastic(elementAxisymmetric, materialTresca, 1000.0, 0.3, 1.0), 0.5);
        analysisSettings.keepIntegrationPointStresses = ticked ? 0 : 1;
        saveModel();
        optionsDialogSeen = 0;
        pointStressesWanted = ticked;
        setModalDialogObserver(keepPointStressesAsWantedAndAccept);
        {
            AnsweredMessageBoxes boxes(answerYes);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
            pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(optionsDialogSeen, elastoPlasticOptions);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSettings.keepIntegrationPointStresses, ticked ? 1 : 0);
        int32_t points = 0;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            Element* element = modelTables.elementTable[e];
            points += getElementIntegrationScheme(element, element->nodeCount);
        }
        ASSERT_GE(points, 4 * 12);
        EXPECT_EQ(resultArea.resultDirectory[resultPointStresses] != 0, ticked);
        if (ticked) {
            EXPECT_EQ(component(resultPointStresses, 0).size(), (size_t)points);
        }

        // The file opened again: the setting as saved, the box ticked as it was.
        analysisSettings.keepIntegrationPointStresses = ticked ? 0 : 1;
        modelFileState.modelModifiedFlag = 0;
        ASSERT_TRUE(openModelFileFromMenu(path(), "model.mtr"));
        EXPECT_EQ(analysisSettings.keepIntegrationPointStresses, ticked ? 1 : 0);
        static int16_t shownTick;
        shownTick = -1;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            if (number == elastoPlasticOptions) shownTick = getButtonCheckState(getDialogItem(dialog, 33));
            clickDialogButton(getDialogItem(dialog, itemCancel));
        });
        EXPECT_FALSE(showAnalysisOptionsDialog());
        setModalDialogObserver(nullptr);
        EXPECT_EQ(shownTick, ticked ? 1 : 0);
    }
}

uint16_t rockDialogSeen = 0;
void acceptRockOptions(WindowRef dialog, uint16_t number) {
    if (number != elastoPlasticOptions) return;
    rockDialogSeen = number;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Solves the saved rock model by clicks from the Solve menu, its options accepted, and
// expects a converged run that says it completed.
void solveSavedRockFromTheMenu() {
    rockDialogSeen = 0;
    setModalDialogObserver(acceptRockOptions);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(rockDialogSeen, elastoPlasticOptions);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(incrementFailed);
    bool completed = false;
    for (const RecordedBox& box : boxes.boxes()) completed = completed || box.text == "Processing completed successfully.";
    EXPECT_TRUE(completed);
}

// The user solves the Hoek-Brown rock cube in triaxial compression from the Solve menu:
// the run is accepted, completes, and every stored point stress lies on the envelope.
TEST_F(ElastoplasticSolveMenu, ARockCubeSolvedFromTheMenuStoresStressesOnTheHoekBrownEnvelope) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    rockCube();
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    expectRockOnItsEnvelope(1e-6);
    saveScreenshot(mainFrameWindow, "hoek-brown-rock-cube-solved-from-menu");
}

// The user solves the rock cube of the extended Hoek-Brown model from the Solve menu: the
// run, refused before, is accepted and every stored point stress lies on the envelope.
TEST_F(ElastoplasticSolveMenu, AnExtendedHoekBrownRockCubeSolvedFromTheMenuStandsOnTheEnvelope) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    rockCube(materialHoekBrownExtended);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    expectRockOnItsEnvelope(1e-6);
    const double major = rockMajorStrength(rockConfining);
    for (double s : component(resultPointStresses, 2)) EXPECT_NEAR(-s, major, 1e-6 * major);
    saveScreenshot(mainFrameWindow, "extended-hoek-brown-rock-cube-solved-from-menu");
}

// The user solves the plane-stress rock square pressed on its top and side from the
// Solve menu: the run completes and every point holds the uniaxial strength sci s^a,
// the side's pressure no help with the out-of-plane stress zero.
TEST_F(ElastoplasticSolveMenu, APlaneStressRockSquareSolvedFromTheMenuHoldsItsUniaxialStrength) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    rockSquare(elementPlaneStress, 0.3, 1.5);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    const double uniaxial = rockStrength * std::pow(rockConstant(1), rockConstant(2));
    std::vector<double> sy = component(resultPointStresses, 1);
    ASSERT_FALSE(sy.empty());
    for (double s : sy) EXPECT_NEAR(-s, uniaxial, 1e-6 * uniaxial);
    saveScreenshot(mainFrameWindow, "hoek-brown-plane-stress-square-solved-from-menu");
}

// The user solves the rock ring pressed harder from its bore from the Solve menu: the run
// completes and every point fails on the envelope with its hoop stress the minor one.
TEST_F(ElastoplasticSolveMenu, AnAxisymmetricRockRingSolvedFromTheMenuFailsWithItsHoopStressTheMinorPrincipal) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    rockRing(2.1, 2.0, 12.0);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(expectRingPointsOnTheEnvelope());
    saveScreenshot(mainFrameWindow, "hoek-brown-axisymmetric-ring-solved-from-menu");
}


// The user solves the cooled plane-strain rock square from the Solve menu: the run
// completes and every point fails with its out-of-plane stress the minor principal.
TEST_F(ElastoplasticSolveMenu, ACooledPlaneStrainRockSquareSolvedFromTheMenuFailsWithItsOutOfPlaneStressTheMinor) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    heatedRockSquare(2.0, 2.5, -10.0);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(expectHeatedSquareOnTheEnvelope(2.0, 2.5, false, 1e-6));
    saveScreenshot(mainFrameWindow, "hoek-brown-plane-strain-cooled-square-solved-from-menu");
}

// The user solves the heated plane-strain rock square from the Solve menu: every point
// fails with its out-of-plane stress the major principal, at the side's envelope value.
TEST_F(ElastoplasticSolveMenu, AHeatedPlaneStrainRockSquareSolvedFromTheMenuFailsWithItsOutOfPlaneStressTheMajor) {
    solverPreferences.noticeOfCompletion = 1;
    analysisSettings.convergenceTolerance = 1e-5;
    analysisSettings.iterationsPerStep = 200;
    heatedRockSquare(0.3, 0.6, 40.0);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveSavedRockFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(expectHeatedSquareOnTheEnvelope(0.3, 0.6, true, 1e-6));
    saveScreenshot(mainFrameWindow, "hoek-brown-plane-strain-heated-square-solved-from-menu");
}

}  // namespace
