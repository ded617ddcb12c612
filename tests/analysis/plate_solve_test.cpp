// Square plates under a uniform load, solved by the solve command on a quarter with
// symmetry conditions, against the classical centre deflections of Kirchhoff plates:
// 0.00406 q a^4 / D simply supported and 0.00126 q a^4 / D clamped (nu = 0.3); and an
// orthotropic plate with turned material axes under a uniaxial moment.
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/plate_models.h"

#include "analysis/solvers/solver_status.h"

#include <array>
#include <cmath>

namespace {

constexpr double simplySupportedCoefficient = 0.00406;
constexpr double clampedCoefficient = 0.00126;

class PlateSolve : public PlateModel {};

TEST_F(PlateSolve, ThinPlatesOfEveryNodeCountMatchKirchhoffWithinOnePercent) {
    struct Case {
        int nodes, divisions;
    } cases[] = {{3, 16}, {4, 6}, {6, 8}, {8, 4}};
    for (const Case& c : cases)
        for (bool clamped : {false, true}) {
            SCOPED_TRACE(std::to_string(c.nodes) + (clamped ? " nodes, clamped" : " nodes, simply supported"));
            PlateSpec spec{c.nodes, c.divisions, clamped, false, 0.1};
            double w = solvePlate(spec);
            double expected = (clamped ? clampedCoefficient : simplySupportedCoefficient) * loadTimesSpanToFourth(spec) /
                              bendingRigidity(spec);
            EXPECT_NEAR(w, expected, 0.01 * expected);
        }
}

TEST_F(PlateSolve, ThickPlatesAtSpanOverThicknessThousandMatchKirchhoffWithinTwoPercent) {
    for (bool clamped : {false, true}) {
        SCOPED_TRACE(clamped ? "clamped" : "simply supported");
        PlateSpec spec{8, 8, clamped, true, plateSpan / 1000.0};
        double w = solvePlate(spec);
        double expected =
            (clamped ? clampedCoefficient : simplySupportedCoefficient) * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
        EXPECT_NEAR(w, expected, 0.02 * expected);
    }
}

// Thin and thick elements of 8 nodes meet along the middle of the quarter: one rotation
// convention makes them one plate, which deflects like the all-thin one.
TEST_F(PlateSolve, ThinAndThickHalvesSharingAnEdgeGiveTheAllThinAnswer) {
    PlateSpec thin{8, 8, false, false, plateSpan / 1000.0};
    double allThin = solvePlate(thin);
    PlateSpec mixed = thin;
    mixed.mixed = true;
    double w = solvePlate(mixed);
    EXPECT_NEAR(w, allThin, 0.02 * allThin);
    double expected = simplySupportedCoefficient * loadTimesSpanToFourth(thin) / bendingRigidity(thin);
    EXPECT_NEAR(w, expected, 0.02 * expected);
}

// An orthotropic thick plate over (0, 2) x (0, 1) in 2 x 2 elements of 8 nodes (E1 = 2000
// along its material X, E2 = 500, nu 0, t 0.1: rigidities E1 t^3 / 12, E2 t^3 / 12 and the
// twisting one G t^3 / 12 with G = E1 / 2) whose material X lies 30 degrees off the model
// X, by its angle of orthotropy or by its set's material X direction. Its edge nodes are
// held at the deflection and slopes of the constant curvatures a uniaxial moment M along
// the model x gives (in the material axes the moment (M c^2, M s^2, -M s c) and the
// curvatures of the material's compliance, laid back into the model axes); solved, every
// stored moment is (M, 0, 0) and the free nodes lie on the same field.
TEST_F(PlateSolve, ATurnedOrthotropicPlateHeldAtTheFieldOfAUniaxialMomentCarriesThatMoment) {
    const double E1 = 2000, E2 = 500, t = 0.1, M = 3.0, theta = 30.0 * M_PI / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double D1 = E1 * t * t * t / 12, D2 = E2 * t * t * t / 12, Dt = 0.5 * E1 * t * t * t / 12;
    const double k1 = M * c * c / D1, k2 = M * s * s / D2, g12 = -M * s * c / Dt;
    const double kx = k1 * c * c + k2 * s * s - g12 * s * c, ky = k1 * s * s + k2 * c * c + g12 * s * c,
                 gxy = 2 * (k1 - k2) * s * c + g12 * (c * c - s * s);
    // w = -(kx x^2 + ky y^2 + gxy x y) / 2; the DOFs are w, w,y and -w,x.
    auto dofs = [&](const Node* n) {
        const double x = n->coordinates[0], y = n->coordinates[1];
        return std::array<double, 3>{-(kx * x * x + ky * y * y + gxy * x * y) / 2, -(ky * y + gxy * x / 2),
                                     kx * x + gxy * y / 2};
    };
    struct Case {
        const char* name;
        double angle;
        double direction[3];
    } cases[] = {{"angle of orthotropy", 30.0, {0, 0, 0}}, {"material X direction", 0.0, {c, s, 0}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearModelTables();
        useKind(elementPlate);
        PropertySet* set = material(elementPlate, E1, 0.0, t);
        set->materialModel = 2;
        set->choiceFlag = 0;
        for (int v = 0; v < 2; ++v) set->parameters.modulusY[v] = E2, set->parameters.orthotropyAngle[v] = k.angle;
        for (int i = 0; i < 3; ++i) set->materialLocalAxes[i] = k.direction[i];
        QuadraticMesh mesh = quadraticMesh(set, 0.0, 2.0, 0.0, 1.0, 2, 2);
        std::vector<Node*> inner;
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) {
                Node* n = mesh.at(i, j);
                if (!n) continue;
                if (i > 0 && i < 4 && j > 0 && j < 4) {
                    inner.push_back(n);
                    continue;
                }
                const std::array<double, 3> held = dofs(n);
                n->boundarySet = support(7, held.data());
            }
        ASSERT_EQ(inner.size(), 5u);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const Node* n : inner) {
            const std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            const std::array<double, 3> exact = dofs(n);
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(u[d], exact[d], 1e-9 * kx) << "dof " << d;
        }
        const double expected[3] = {M, 0.0, 0.0};
        for (int m = 0; m < 3; ++m) {
            const std::vector<double> values = component(resultStresses, m);
            ASSERT_EQ(values.size(), 32u);
            for (double v : values) EXPECT_NEAR(v, expected[m], 1e-8 * M) << "moment " << m;
        }
    }
}

}  // namespace
