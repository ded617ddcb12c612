// The nonlinear-elastic soil laws: their tangent moduli at a table of stress states
// against the laws worked by hand, and one axisymmetric element in a drained triaxial
// path (the confining stress s3 held from an in-situ start, the axial stress raised in
// increments) solved by the solve command: Duncan-Chang against the hyperbola
// e = q / (Ei (1 - Rf q / qf)), the hyperelastic law against its own fine-step integral.
#include <gtest/gtest.h>

#include "analysis/constitutive/nonlinear_elastic_points.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/in_situ_stress.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <vector>

namespace {

constexpr double pa = 100.0, K = 300.0, exponent = 0.5, Rf = 0.9, cohesion = 5.0, phiDegrees = 30.0, nu = 0.3;
constexpr double E0 = 20000.0, asymptote = 1.0e6;

// The laws as written: Mohr-Coulomb strength from the confining stress s3, strength
// factor squared.
double strengthOf(double s3) {
    double phi = phiDegrees * 3.141592653589793 / 180.0;
    return (2 * cohesion * std::cos(phi) + 2 * s3 * std::sin(phi)) / (1 - std::sin(phi));
}
double duncanChang(double s3, double q) {
    double f = 1 - Rf * q / strengthOf(s3);
    return K * pa * std::pow(s3 / pa, exponent) * f * f;
}
double hyperelastic(double s3, double q) {
    double f = 1 - Rf * q / std::min(strengthOf(s3), asymptote);
    return E0 * f * f;
}

class NonlinearElastic : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 50;
        analysisSettings.convergenceTolerance = 0.001;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        analysisSettings.inSituStressDefined = analysisSettings.inSituStressApplied = 0;
        inSituStress.inSituStressField.rowCount = 0;
        inSituStress.inSituStressField.method = gravityLoad;
        SolvedModel::TearDown();
    }
    static PropertySet* soil(int16_t type, int16_t model) {
        PropertySet* set = material(type, E0, nu);
        set->materialModel = model;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = set->parameters;
            p.atmosphericPressure[s] = pa;
            p.duncanChangK[s] = K;
            p.duncanChangN[s] = exponent;
            p.failureFactor[s] = Rf;
            p.yieldStress[s] = cohesion;
            p.frictionAngle[s] = phiDegrees;
            p.compressiveStrength[s] = asymptote;
            p.tensileStrength[s] = 1e20;
        }
        return set;
    }
    // One eight-node ring 1 high between radii 1 and 2, standing on rollers, at the
    // isotropic in-situ stress -s3, its top pressed by q more; the axial strain reached.
    double triaxialStrain(int16_t model, double s3, double q, int16_t incrementCount) {
        useKind(elementAxisymmetric);
        QuadraticMesh ring = quadraticMesh(soil(elementAxisymmetric, model), 1.0, 2.0, 0.0, 1.0, 1, 1);
        BoundarySet* base = support(2);
        for (Node* n : ring.row(0)) n->boundarySet = base;
        // The pressure's consistent ring forces (per radian of ring per unit radius: the
        // integrals of the edge's shape functions times r, over r).
        const double shares[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
        for (int i = 0; i < 3; ++i) load(loadNodalForce, loadDirectionY, -q * shares[i], loadObjectNodes, {ring.at(i, 2)});
        analysisSettings.inSituStressDefined = analysisSettings.inSituStressApplied = 1;
        InSituStressField& field = inSituStress.inSituStressField;
        field.method = elevationTable;
        field.rowCount = 1;
        field.valuesPerRow = 5;
        const double row[5] = {0.0, -s3, -s3, 0.0, -s3};
        for (int c = 0; c < 5; ++c) field.stressTable[0][c] = row[c];
        analysisSettings.loadIncrementCount = incrementCount;
        setUniformLoadSteps(incrementCount);
        ReportRecorder reports;
        solve();
        EXPECT_EQ(analysisSetup.solutionState, statusSolved)
            << (reports.notices().empty() ? "" : reports.notices().back());
        return -nodeValues(resultNodalValues, ring.at(1, 2), 2)[1];
    }
};

// Stresses tension positive in the axisymmetric order r, z, rz, hoop; s3 the confining
// pressure, q the deviator.
TEST_F(NonlinearElastic, TangentModuliFollowTheLawsAtEveryStress) {
    PropertySet* dc = soil(elementAxisymmetric, materialDuncanChang);
    PropertySet* he = soil(elementAxisymmetric, materialHyperelastic);
    struct State {
        double s3, q;
    };
    for (State s : {State{100.0, 0.0}, State{100.0, 80.0}, State{50.0, 30.0}, State{250.0, 400.0}, State{10.0, 5.0}}) {
        SCOPED_TRACE(s.s3 + s.q / 1000);
        const double stress[4] = {-s.s3, -s.s3 - s.q, 0.0, -s.s3};
        // The same state with the deviator along r and a shear that turns it.
        EXPECT_NEAR(computeDuncanChangTangentModulus(dc, 0, 4, stress, false), duncanChang(s.s3, s.q),
                    1e-12 * duncanChang(s.s3, 0.0));
        EXPECT_NEAR(computeHyperelasticTangentModulus(he, 0, 4, stress, false), hyperelastic(s.s3, s.q), 1e-12 * E0);
        // The first iteration of a run takes the initial modulus.
        EXPECT_NEAR(computeDuncanChangTangentModulus(dc, 0, 4, stress, true), duncanChang(s.s3, 0.0),
                    1e-12 * duncanChang(s.s3, 0.0));
        EXPECT_DOUBLE_EQ(computeHyperelasticTangentModulus(he, 0, 4, stress, true), E0);
        double T[36] = {};
        computeDuncanChangeTangentMatrix(dc, 0, 4, stress, false, T);
        double E = duncanChang(s.s3, s.q), lambda = E * nu / ((1 + nu) * (1 - 2 * nu));
        // Isotropic: lambda + 2G on the diagonal, lambda off it (positive, kept), G in shear.
        EXPECT_NEAR(T[0], lambda + E / (1 + nu), 1e-12 * E);
        EXPECT_NEAR(T[1], lambda, 1e-12 * E);
        EXPECT_NEAR(T[2 * 6 + 2], E / (2 * (1 + nu)), 1e-12 * E);
    }
}

TEST_F(NonlinearElastic, DuncanChangTriaxialFollowsTheHyperbola) {
    const double s3 = 100.0, qf = strengthOf(s3), Ei = duncanChang(s3, 0.0);
    for (double share : {0.4, 0.8}) {
        SCOPED_TRACE(share);
        TearDown();
        SetUp();
        double q = share * qf;
        double strain = triaxialStrain(materialDuncanChang, s3, q, (int16_t)(share * 125));
        double expected = q / (Ei * (1 - Rf * q / qf));
        EXPECT_NEAR(strain, expected, 0.02 * expected);
    }
}

TEST_F(NonlinearElastic, HyperelasticTriaxialFollowsItsIntegratedLaw) {
    const double s3 = 100.0, q = 0.8 * strengthOf(s3);
    double strain = triaxialStrain(materialHyperelastic, s3, q, 100);
    // The law integrated independently: de = dq / E(q) in a million steps.
    const int steps = 1000000;
    double integral = 0.0;
    for (int k = 0; k < steps; ++k) integral += (q / steps) / hyperelastic(s3, (k + 0.5) * q / steps);
    EXPECT_NEAR(strain, integral, 0.01 * integral);
}

}  // namespace
