// The visco-plastic point: its strain rate, its working matrix against the derivative of
// the rate, and the convergence test on the creep of an iteration.
#include <gtest/gtest.h>

#include "analysis/constitutive/viscoplastic_points.h"
#include "model/element_type_codes.h"
#include "tests/support/report_recorder.h"

#include <cmath>

namespace {

// Plane strain, x, y, xy, z: the von Mises flow vector sqrt(3) / (2 sqrt J2) times the
// deviator with doubled shear, and the deviator and J2 in the yield evaluation's order.
struct VonMisesPoint {
    double deviator[4], j2, F, flow[4];
    explicit VonMisesPoint(const double* s) {
        double p = (s[0] + s[1] + s[3]) / 3.0;
        deviator[0] = s[0] - p, deviator[1] = s[1] - p, deviator[2] = s[3] - p, deviator[3] = s[2];
        j2 = 0.5 * (deviator[0] * deviator[0] + deviator[1] * deviator[1] + deviator[2] * deviator[2]) +
             deviator[3] * deviator[3];
        F = std::sqrt(3.0 * j2);
        double c = std::sqrt(3.0) / (2.0 * std::sqrt(j2));
        flow[0] = c * deviator[0], flow[1] = c * deviator[1], flow[2] = 2.0 * c * deviator[3], flow[3] = c * deviator[2];
    }
};

TEST(ViscoplasticRate, APointCreepsOnlyAboveOnePercentOverstress) {
    const double flow[4] = {1.0, -0.5, 0.2, -0.5};
    double rate[4];
    struct Case {
        double F, F0, expected;   // gamma (F / F0 - 1)^N with gamma 2, N 2
    } cases[] = {{1.005, 1.0, 0.0}, {1.5, 1.0, 2.0 * 0.25}, {3.0, 2.0, 2.0 * 0.25}, {1.5, 0.00001, 2.0 * 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.F);
        bool flows = computeViscoplasticStrainRate(2.0, 2.0, c.F, c.F0, 1.0, flow, 4, rate);
        EXPECT_EQ(flows, c.expected > 0.0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rate[i], c.expected * flow[i], 1e-12);
    }
    // No deviator: no flow.
    EXPECT_FALSE(computeViscoplasticStrainRate(2.0, 2.0, 5.0, 1.0, 0.0, flow, 4, rate));
}

// (D^-1 + theta dt H)^-1 with H the derivative of the rate over the stress: the working
// matrix gives back H by central differences of the rate; theta 0 keeps D.
TEST(ViscoplasticMatrix, WorkingMatrixCarriesTheDerivativeOfTheRate) {
    const double E = 1000.0, nu = 0.3, lame = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    double D[4 * 6] = {};
    for (int i : {0, 1, 3})
        for (int j : {0, 1, 3}) D[i * 6 + j] = lame + (i == j ? 2 * G : 0.0);
    D[2 * 6 + 2] = G;
    const double stress[4] = {3.0, -1.0, 0.8, 0.5}, F0 = 2.0, gamma = 0.7, N = 1.5, dt = 0.01;
    VonMisesPoint at(stress);
    double working[36];
    computeViscoplasticConstitutiveMatrix(elementPlaneStrain, D, 4, at.deviator, at.j2, at.F, F0, gamma, N, 0.0, dt,
                                          working);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(working[i * 6 + j], D[i * 6 + j]);
    const double theta = 1.0;
    computeViscoplasticConstitutiveMatrix(elementPlaneStrain, D, 4, at.deviator, at.j2, at.F, F0, gamma, N, theta, dt,
                                          working);
    // W^-1 - D^-1 = theta dt H, each by columns: solve W x = e_j and D y = e_j.
    auto solve = [](const double* M, int j, double* x) {
        double a[4][5] = {};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) a[r][c] = M[r * 6 + c];
            a[r][4] = r == j ? 1.0 : 0.0;
        }
        for (int k = 0; k < 4; ++k)
            for (int r = 0; r < 4; ++r)
                if (r != k) {
                    double f = a[r][k] / a[k][k];
                    for (int c = 0; c < 5; ++c) a[r][c] -= f * a[k][c];
                }
        for (int r = 0; r < 4; ++r) x[r] = a[r][4] / a[r][r];
    };
    for (int j = 0; j < 4; ++j) {
        double x[4], y[4], up[4], down[4];
        solve(working, j, x);
        solve(D, j, y);
        double h = 1e-6, s1[4], s2[4];
        for (int k = 0; k < 4; ++k) s1[k] = s2[k] = stress[k];
        s1[j] += h, s2[j] -= h;
        VonMisesPoint a1(s1), a2(s2);
        computeViscoplasticStrainRate(gamma, N, a1.F, F0, a1.j2, a1.flow, 4, up);
        computeViscoplasticStrainRate(gamma, N, a2.F, F0, a2.j2, a2.flow, 4, down);
        for (int i = 0; i < 4; ++i) {
            double H = (up[i] - down[i]) / (2 * h);
            EXPECT_NEAR((x[i] - y[i]) / (theta * dt), H, 1e-5 * (1.0 + std::fabs(H))) << i << ", " << j;
        }
    }
}

// Relaxation of a plane-stress point held along x and free across, stepped as the run
// steps it (the stress change W (de - dt rate), de_y such that sigma_y stays 0, theta 1):
// sigma_x - sigma_y0 = E dex_vp, so the overstress F' = |sigma| / sigma_y0 - 1 falls as
// dF'/dt = -(E gamma / sigma_y0) F'^N, F' = F'0 exp(-t / tau) for N = 1 and
// F'0 / (1 + F'0 t / tau) for N = 2, tau = sigma_y0 / (E gamma); within 0.5 % over two tau,
// and the creep stops within the one per cent of overstress.
TEST(ViscoplasticRate, AHeldPointRelaxesAtTheRateOfItsLaw) {
    const double E = 2.0e5, nu = 0.3, yield = 50.0, gamma = 1.0, tau = yield / (E * gamma), start = 96.0;
    double D[3 * 6] = {};
    const double c = E / (1.0 - nu * nu);
    D[0] = c, D[1] = c * nu, D[6] = c * nu, D[7] = c, D[2 * 6 + 2] = c * 0.5 * (1.0 - nu);
    for (double N : {1.0, 2.0}) {
        SCOPED_TRACE(N);
        const double F0 = start / yield - 1.0, dt = tau / 1000.0;
        double sx = -start, t = 0.0;
        auto point = [&](double sigma, double* deviator, double* j2, double* F, double* flow) {
            double p = sigma / 3.0;
            deviator[0] = sigma - p, deviator[1] = deviator[2] = -p, deviator[3] = 0.0;
            *j2 = sigma * sigma / 3.0, *F = std::fabs(sigma);
            double k = std::sqrt(3.0) / (2.0 * std::sqrt(*j2));
            flow[0] = k * deviator[0], flow[1] = k * deviator[1], flow[2] = 0.0;
        };
        double deviator[4], j2, F, flow[3], rate[3], W[36];
        point(sx, deviator, &j2, &F, flow);
        computeViscoplasticStrainRate(gamma, N, F, yield, j2, flow, 3, rate);
        auto steps = [&](int count) {
            for (int k = 0; k < count; ++k) {
                computeViscoplasticConstitutiveMatrix(elementPlaneStress, D, 3, deviator, j2, F, yield, gamma, N, 1.0,
                                                      dt, W);
                double x[3] = {-dt * rate[0], 0.0, 0.0};
                x[1] = -W[6 + 0] * x[0] / W[6 + 1];
                sx += W[0] * x[0] + W[1] * x[1];
                t += dt;
                point(sx, deviator, &j2, &F, flow);
                computeViscoplasticStrainRate(gamma, N, F, yield, j2, flow, 3, rate);
            }
        };
        steps(2000);
        const double expected = N == 1.0 ? F0 * std::exp(-t / tau) : F0 / (1.0 + F0 * t / tau);
        EXPECT_NEAR(-sx / yield - 1.0, expected, 0.005 * expected);
        // On to twenty tau: the creep stops where the overstress falls below one per cent.
        steps(18000);
        if (N == 1.0) {
            EXPECT_LT(-sx, 1.01 * yield);
            EXPECT_GE(-sx, yield);
        }
    }
}

// The reference is the first iteration's creep (or the first creep of the increment),
// kept for the increment; errors that
// rise more often than half the iterations plus three diverge.
TEST(ViscoplasticConvergence, TheFirstSumStaysTheReference) {
    ReportRecorder recorder;
    ViscoplasticConvergence state{};
    const double sums[] = {8.0, 4.0, 1.0, 0.004};
    const int16_t expected[] = {0, 0, 0, 1};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(checkViscoplasticConvergence(&state, i, 50, 0.1, sums[i], 0.1 * (i + 1), false), expected[i]) << i;
        EXPECT_NEAR(state.error, 100.0 * sums[i] / 8.0, 1e-12);
    }
    EXPECT_NE(recorder.convergenceText().find("Total Time=     0.40000\n"), std::string::npos);
    // No creep at all converges at once.
    EXPECT_EQ(checkViscoplasticConvergence(&state, 0, 50, 0.1, 0.0, 0.0, false), 1);
    // A first iteration without creep leaves the reference to the first that creeps: the
    // creep after it is measured, not taken for none.
    ViscoplasticConvergence late{};
    const double lateSums[] = {0.0, 2.0, 1.0, 0.001};
    const int16_t lateExpected[] = {1, 0, 0, 1};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(checkViscoplasticConvergence(&late, i, 50, 0.1, lateSums[i], 0.0, false), lateExpected[i]) << i;
        EXPECT_NEAR(late.error, i == 0 ? 0.0 : 100.0 * lateSums[i] / 2.0, 1e-12) << i;
    }
    // An error rising in every iteration: its count i exceeds i / 2 + 3 first at i = 7.
    ViscoplasticConvergence rising{};
    const double climbing[] = {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9};
    int16_t last = 0, at = -1;
    for (int16_t i = 0; i < 10 && last != -1; ++i) {
        last = checkViscoplasticConvergence(&rising, i, 50, 0.1, climbing[i], 0.0, false);
        at = i;
    }
    EXPECT_EQ(last, -1);
    EXPECT_EQ(at, 7);
}

}  // namespace
