// A point force on a frame member, solved by the solve command: the member's fixed-end
// forces are those of a fixed-fixed beam, P b^2 (3a + b) / L^3 and P a b^2 / L^2 at the
// start (a from the start, b = L - a), P a^2 (3b + a) / L^3 and -P a^2 b / L^2 at the end;
// at mid-span P / 2 and P L / 8.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"

#include "analysis/solvers/solver_status.h"

#include <cmath>

namespace {

class MemberPointLoads : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
};

TEST_F(MemberPointLoads, FixedEndForcesOfAPointForceAlongTheMember) {
    const double L = 4.0, P = 12.0;
    // Ratios along the chain of two members of length L: the first member's middle and quarter.
    for (double ratio : {0.5, 0.25}) {
        SCOPED_TRACE(ratio);
        clearModelTables();
        Node *a = node(0, 0), *m = node(L, 0), *b = node(2 * L, 0);
        Curve* beam = members({a, m, b}, section(2.0e5, 0.01, 3.0e-5));
        a->boundarySet = support(3);
        b->boundarySet = support(2);
        pointLoad(-P, ratio / 2, loadObjectCurves, beam);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double x = ratio * L, y = L - x;
        const double* F = fixedEndForcesOf(memberOf(beam, 0)->lineElementNumber);
        double tol = 1e-10 * P * L;
        EXPECT_NEAR(F[1], P * y * y * (3 * x + y) / (L * L * L), tol);
        EXPECT_NEAR(F[2], P * x * y * y / (L * L), tol);
        EXPECT_NEAR(F[7], P * x * x * (3 * y + x) / (L * L * L), tol);
        EXPECT_NEAR(F[8], -P * x * x * y / (L * L), tol);
        if (ratio == 0.5) {
            EXPECT_NEAR(F[1], P / 2, tol);
            EXPECT_NEAR(F[2], P * L / 8, tol);
        }
    }
}

}  // namespace
