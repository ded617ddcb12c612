// Member stiffness and fixed-end force tables of trusses and frames against their
// closed forms: the unit 2-D frame rows, symmetry, rigid-body motions, releases as
// static condensation, and the fixed-end forces of uniform, triangular, partial and
// released loads.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "model/element_type_codes.h"

#include <cmath>
#include <vector>

namespace {

std::vector<double> stiffness(int16_t type, double L, uint8_t r0, uint8_t r1, MemberSection s = {1, 1, 1, 1, 1, 0.25}) {
    double K[144];
    computePrismaticBeamStiffness(type, s, L, r0, r1, K);
    return std::vector<double>(K, K + 144);
}

TEST(MemberStiffness, UnitPlaneFrameHasTheTextbookRows) {
    std::vector<double> K = stiffness(elementFrame2d, 1.0, 0, 0);
    const double rows[3][6] = {{1, 0, 0, -1, 0, 0}, {0, 12, 6, 0, -12, 6}, {0, 6, 4, 0, -6, 2}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(K[i * 6 + j], rows[i][j]) << i << " " << j;
}

struct StiffnessCase {
    int16_t type;
    int n;
};

TEST(MemberStiffness, SymmetricAndFreeOfRigidBodyForces) {
    const double L = 2.5;
    MemberSection s{210.0, 3.0, 2.0, 1.5, 0.7, 0.3};
    for (StiffnessCase c : {StiffnessCase{elementFrame2d, 6}, StiffnessCase{elementFrame3d, 12}})
        for (int release = 0; release < 4; ++release) {
            SCOPED_TRACE(release);
            std::vector<double> K = stiffness(c.type, L, release & 1, release >> 1 & 1, s);
            for (int i = 0; i < c.n; ++i)
                for (int j = 0; j < c.n; ++j) EXPECT_DOUBLE_EQ(K[i * c.n + j], K[j * c.n + i]);
            // Translations along each axis and rotations of the member about its first node.
            std::vector<std::vector<double>> motions;
            int per = c.n / 2;
            for (int axis = 0; axis < (c.n == 6 ? 2 : 3); ++axis) {
                std::vector<double> u(c.n, 0.0);
                u[axis] = u[per + axis] = 1.0;
                motions.push_back(u);
            }
            if (c.n == 6) {
                motions.push_back({0, 0, 1, 0, L, 1});
            } else {
                motions.push_back({0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0});      // about x
                motions.push_back({0, 0, 0, 0, 1, 0, 0, 0, -L, 0, 1, 0});     // about y: w = -x theta
                motions.push_back({0, 0, 0, 0, 0, 1, 0, L, 0, 0, 0, 1});      // about z: v = x theta
            }
            for (auto& u : motions)
                for (int i = 0; i < c.n; ++i) {
                    double f = 0.0;
                    for (int j = 0; j < c.n; ++j) f += K[i * c.n + j] * u[j];
                    EXPECT_NEAR(f, 0.0, 1e-9 * 210.0 * 3.0) << i;
                }
        }
}

// Condensing the released rotations out of the fixed member gives the released matrix.
TEST(MemberStiffness, ReleasedFormsEqualStaticCondensation) {
    const double L = 3.0;
    MemberSection s{100.0, 2.0, 5.0, 4.0, 1.0, 0.3};
    struct Case {
        int16_t type;
        int n;
        std::vector<int> start, end;   // rotations released at each end
    };
    for (const Case& c : {Case{elementFrame2d, 6, {2}, {5}}, Case{elementFrame3d, 12, {4, 5}, {10, 11}}})
        for (int release = 1; release < 4; ++release) {
            SCOPED_TRACE(release);
            std::vector<double> full = stiffness(c.type, L, 0, 0, s), K = full;
            if (c.type == elementFrame3d) {
                // Torsion is dropped with any release; condense bending only.
                K[3 * 12 + 3] = K[9 * 12 + 9] = K[3 * 12 + 9] = K[9 * 12 + 3] = 0.0;
            }
            std::vector<int> dropped;
            if (release & 1) dropped.insert(dropped.end(), c.start.begin(), c.start.end());
            if (release & 2) dropped.insert(dropped.end(), c.end.begin(), c.end.end());
            for (int r : dropped) {
                double pivot = K[r * c.n + r];
                std::vector<double> next = K;
                for (int i = 0; i < c.n; ++i)
                    for (int j = 0; j < c.n; ++j) next[i * c.n + j] = K[i * c.n + j] - K[i * c.n + r] * K[r * c.n + j] / pivot;
                K = next;
            }
            std::vector<double> released = stiffness(c.type, L, release & 1, release >> 1 & 1, s);
            for (int i = 0; i < c.n * c.n; ++i) EXPECT_NEAR(released[i], K[i], 1e-9 * 100.0 * 5.0) << i;
        }
}

// Fixed-end reactions of a 2-D member along x under a load in local y, per unit intensity.
struct FixedEnd {
    double V1, M1, V2, M2;
};
FixedEnd fixedEnd(double L, double x0, double x1, double q0, double q1, uint8_t releaseStart = 0) {
    FixedEndCoefficients c[2];
    computeFixedEndCoefficients(L, x0, x1, q0, 0.5 * (q0 + q1), q1, &c[0], &c[1]);
    const double T[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, d[3] = {0, 1, 0};
    double R[2][6] = {};
    for (int end = 0; end < 2; ++end) {
        double M[6][3];
        buildFixedEndReactionMatrix(elementFrame2d, end, c[end], false, M);
        accumulateLocalFixedEndForces(M, T, 1.0, d, R[end], 3);
    }
    adjustFixedEndForcesForReleases(elementFrame2d, releaseStart, 0, L, R[0], R[1]);
    return {R[0][1], R[0][2], R[1][1], R[1][2]};
}

TEST(MemberFixedEndForces, TableOfLoads) {
    const double L = 3.0, w = 2.0;
    struct Row {
        const char* name;
        FixedEnd got, want;
    };
    const Row rows[] = {
        {"uniform", fixedEnd(L, 0, L, w, w), {-w * L / 2, -w * L * L / 12, -w * L / 2, w * L * L / 12}},
        {"triangle rising", fixedEnd(L, 0, L, 0, w), {-3 * w * L / 20, -w * L * L / 30, -7 * w * L / 20, w * L * L / 20}},
        {"triangle falling", fixedEnd(L, 0, L, w, 0), {-7 * w * L / 20, -w * L * L / 20, -3 * w * L / 20, w * L * L / 30}},
        {"released start", fixedEnd(L, 0, L, w, w, 1), {-3 * w * L / 8, 0.0, -5 * w * L / 8, w * L * L / 8}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.got.V1, r.want.V1, 1e-12);
        EXPECT_NEAR(r.got.M1, r.want.M1, 1e-12);
        EXPECT_NEAR(r.got.V2, r.want.V2, 1e-12);
        EXPECT_NEAR(r.got.M2, r.want.M2, 1e-12);
    }
}

// Partial loads against a fine midpoint quadrature of the influence functions.
TEST(MemberFixedEndForces, PartialLinearLoadMatchesQuadrature) {
    const double L = 5.0, a = 1.2, b = 3.9, q0 = 4.0, q1 = -1.5;
    FixedEnd got = fixedEnd(L, a, b, q0, q1);
    const int n = 200000;
    double V1 = 0, M1 = 0, V2 = 0, M2 = 0;
    for (int k = 0; k < n; ++k) {
        double x = a + (b - a) * (k + 0.5) / n, xi = x / L, q = q0 + (q1 - q0) * (x - a) / (b - a), dx = (b - a) / n;
        V1 += q * (1 - 3 * xi * xi + 2 * xi * xi * xi) * dx;
        M1 += q * x * (1 - xi) * (1 - xi) * dx;
        V2 += q * (3 * xi * xi - 2 * xi * xi * xi) * dx;
        M2 += q * (L - x) * xi * xi * dx;
    }
    EXPECT_NEAR(got.V1, -V1, 1e-8);
    EXPECT_NEAR(got.M1, -M1, 1e-8);
    EXPECT_NEAR(got.V2, -V2, 1e-8);
    EXPECT_NEAR(got.M2, M2, 1e-8);
    // The end shears carry the whole load.
    EXPECT_NEAR(got.V1 + got.V2, -(q0 + q1) / 2 * (b - a), 1e-12);
}

}  // namespace
