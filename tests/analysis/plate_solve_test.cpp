// Square plates under a uniform load, solved by the solve command on a quarter with
// symmetry conditions, against the classical centre deflections of Kirchhoff plates:
// 0.00406 q a^4 / D simply supported and 0.00126 q a^4 / D clamped (nu = 0.3).
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/plate_models.h"

#include "analysis/solver_status.h"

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

}  // namespace
