// The cut across one triangle of a member's solid at a position along the member.
#include <gtest/gtest.h>

#include "results/section_cut_in_view.h"

namespace {

// The corners at screen (0, 0), (10, 0) and (0, 20), depths 1, 2 and 3.
const double corners[3][3] = {{0, 0, 1}, {10, 0, 2}, {0, 20, 3}};

struct CutCase {
    const char* what;
    double t[3];
    double s;
    bool cut;
    double a[3], b[3];   // the ends the cut runs between, when it cuts
};

// With corner positions 0, 0.5 and 1 (corners 0, 1, 2) a cut at 0.25 runs from a quarter of
// the way along the side 0-2 to half-way along 0-1; at 0.75 from three quarters along 0-2 to
// half-way along 1-2. A cut at a corner's own position counts it below only when past it.
TEST(SectionCutAcrossAFace, TheCutRunsBetweenTheSidesThePositionCrosses) {
    const CutCase cases[] = {
        {"one corner below", {0.0, 0.5, 1.0}, 0.25, true, {0, 5, 1.5}, {5, 0, 1.5}},
        {"two corners below", {0.0, 0.5, 1.0}, 0.75, true, {0, 15, 2.5}, {5, 10, 2.5}},
        {"corners in another order", {1.0, 0.0, 0.5}, 0.25, true, {7.5, 0, 1.75}, {5, 10, 2.5}},
        {"all below", {0.0, 0.5, 1.0}, 1.5, false, {}, {}},
        {"none below", {0.2, 0.5, 1.0}, 0.1, false, {}, {}},
        {"at the lowest corner", {0.2, 0.5, 1.0}, 0.2, false, {}, {}},
        {"all at one position", {0.4, 0.4, 0.4}, 0.4, false, {}, {}},
        {"all at one position, past it", {0.4, 0.4, 0.4}, 0.5, false, {}, {}},
        // Two corners share the position below: the cut runs from the side to the upper corner's sides.
        {"two corners at the lower position", {0.0, 0.0, 1.0}, 0.5, true, {0, 10, 2}, {5, 10, 2.5}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        double a[3] = {-1, -1, -1}, b[3] = {-1, -1, -1};
        ASSERT_EQ(cutTriangleAtPosition(corners, c.t, c.s, a, b), c.cut);
        if (!c.cut) continue;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], c.a[i], 1e-12) << i;
            EXPECT_NEAR(b[i], c.b[i], 1e-12) << i;
        }
    }
}

}  // namespace
