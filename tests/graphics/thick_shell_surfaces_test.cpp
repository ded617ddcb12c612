// The join point of two shells' offset faces along their common edge: on both offset
// planes when the shells meet square, the midpoint of the two offset nodes when their
// planes are parallel, and at 60 degrees on the second plane and much nearer the first
// than the midpoint.
#include <gtest/gtest.h>

#include "graphics/rendering/thick_shell_surfaces.h"

#include <cmath>

namespace {

double planeDistance(const double x[3], const double point[3], const double n[3]) {
    double d = 0.0;
    for (int i = 0; i < 3; ++i) d += n[i] * (x[i] - point[i]);
    return std::fabs(d);
}

TEST(ShellJoinPoint, SquareShellsMeetOnBothPlanesAndParallelOnesAtTheMidpoint) {
    const double h = 0.05, s60 = std::sqrt(3.0) / 2;
    const struct {
        const char* what;
        double a[3], na[3], b[3], nb[3];
        bool onBoth;
        double expected[3];   // when given (onBoth or parallel)
        bool given;
    } cases[] = {
        {"square", {0, 0.3, h}, {0, 0, 1}, {h, 0.3, 0}, {1, 0, 0}, true, {h, 0.3, h}, true},
        {"square, inner faces", {0, 0.3, -h}, {0, 0, 1}, {-h, 0.3, 0}, {1, 0, 0}, true, {-h, 0.3, -h}, true},
        {"parallel", {0, 0, 1}, {0, 0, 1}, {2, 0, 1}, {0, 0, 1}, false, {1, 0, 1}, true},
        {"sixty degrees", {0, 0, h}, {0, 0, 1}, {h * s60, 0, h * 0.5}, {s60, 0, 0.5}, false, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double out[3];
        computeShellJoinPoint(c.a, c.na, c.b, c.nb, out);
        if (c.given)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-15) << i;
        if (c.onBoth || !c.given) {
            EXPECT_LT(planeDistance(out, c.b, c.nb), 1e-15);
            double mid[3];
            for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (c.a[i] + c.b[i]);
            EXPECT_LT(planeDistance(out, c.a, c.na), c.onBoth ? 1e-15 : 0.2 * planeDistance(mid, c.a, c.na));
        }
    }
}

}  // namespace
