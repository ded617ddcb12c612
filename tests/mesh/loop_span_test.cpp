// The span of a closed loop of points: a plane loop's triangles stay in its plane and
// cover its area, each loop side used once and every inner side twice, the inner nodes
// spaced from the loop's segments; the levels of smoothing; a loop that folds over.
#include <gtest/gtest.h>

#include "mesh/loop_span.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// The square [0, side]^2 in the plane through origin spanned by e1 and e2, each side in
// the given number of segments, counter-clockwise about e1 x e2.
std::vector<Point> squareLoop(double side, int segments, const Point& origin, const Point& e1, const Point& e2) {
    std::vector<std::array<double, 2>> flat;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < segments; ++i) {
            double t = side * i / segments;
            const std::array<double, 2> corners[4] = {{t, 0}, {side, t}, {side - t, side}, {0, side - t}};
            flat.push_back(corners[s]);
        }
    std::vector<Point> loop;
    for (const auto& f : flat) loop.push_back({origin[0] + f[0] * e1[0] + f[1] * e2[0], origin[1] + f[0] * e1[1] + f[1] * e2[1],
                                               origin[2] + f[0] * e1[2] + f[1] * e2[2]});
    return loop;
}

struct Spanned {
    std::vector<Point> points;   // the loop's, then the inner ones
    LoopSpan span;
    bool made = false;
};

Spanned spanOf(const std::vector<Point>& loop, bool inner, int16_t level) {
    Spanned s;
    std::vector<const double*> at;
    for (const Point& p : loop) at.push_back(p.data());
    s.made = meshLoopSpan(at, inner, level, &s.span);
    s.points = loop;
    s.points.insert(s.points.end(), s.span.inner.begin(), s.span.inner.end());
    return s;
}

Point crossOf(const Point& a, const Point& b, const Point& c) {
    Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Triangles turning about the normal, their areas adding to the given one, each loop
// side in one triangle in the loop's direction and every other side in two.
void expectTiling(const Spanned& s, size_t loopCount, const Point& normal, double area) {
    ASSERT_TRUE(s.made);
    double sum = 0;
    std::map<std::pair<int32_t, int32_t>, int> directed;
    for (const auto& t : s.span.triangles) {
        Point n = crossOf(s.points[(size_t)t[0]], s.points[(size_t)t[1]], s.points[(size_t)t[2]]);
        double along = (n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2]) / 2;
        EXPECT_GT(along, 0);
        sum += along;
        for (int k = 0; k < 3; ++k) ++directed[{t[(size_t)k], t[(size_t)(k + 1) % 3]}];
    }
    EXPECT_NEAR(sum, area, 1e-12 * area);
    const int32_t n = (int32_t)loopCount;
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ((directed[{i, (i + 1) % n}]), 1) << "loop side " << i;
        EXPECT_EQ((directed[{(i + 1) % n, i}]), 0) << "loop side " << i;
    }
    for (const auto& [side, uses] : directed) {
        const bool onLoop = side.first < n && side.second < n && (side.second == (side.first + 1) % n || side.first == (side.second + 1) % n);
        if (!onLoop) {
            EXPECT_EQ((directed[{side.second, side.first}]), 1) << side.first << "-" << side.second;
        }
    }
}

TEST(LoopSpan, APlaneLoopIsTiledInItsPlaneWithInnerNodesAtItsSpacing) {
    const double r = 1 / std::sqrt(2.0), q = 1 / std::sqrt(6.0);
    struct Case {
        const char* name;
        Point origin, e1, e2;
    } cases[] = {{"level square", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                 // In the plane x + y + z = 1, its normal (1, 1, 1)/sqrt(3).
                 {"tilted square", {1, 0, 0}, {-r, r, 0}, {-q, -q, 2 * q}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double side = 2;
        const int segments = 8;
        std::vector<Point> loop = squareLoop(side, segments, c.origin, c.e1, c.e2);
        Point normal = crossOf({0, 0, 0}, c.e1, c.e2);
        for (int16_t level : {1, 3}) {
            SCOPED_TRACE(level);
            Spanned s = spanOf(loop, true, level);
            expectTiling(s, loop.size(), normal, side * side);
            // Spacing 0.25 over an area of 4: tens of inner nodes, all in the plane and inside.
            EXPECT_GT(s.span.inner.size(), 20u);
            for (const Point& p : s.span.inner) {
                double d[3] = {p[0] - c.origin[0], p[1] - c.origin[1], p[2] - c.origin[2]};
                double x = d[0] * c.e1[0] + d[1] * c.e1[1] + d[2] * c.e1[2];
                double y = d[0] * c.e2[0] + d[1] * c.e2[1] + d[2] * c.e2[2];
                double z = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
                EXPECT_NEAR(z, 0, 1e-12);
                EXPECT_GT(x, 0);
                EXPECT_LT(x, side);
                EXPECT_GT(y, 0);
                EXPECT_LT(y, side);
            }
            // No side of the span much longer than the loop's segments.
            for (const auto& t : s.span.triangles)
                for (int k = 0; k < 3; ++k) {
                    const Point& a = s.points[(size_t)t[(size_t)k]];
                    const Point& b = s.points[(size_t)t[(size_t)(k + 1) % 3]];
                    double l = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
                    EXPECT_LT(l, 2.5 * side / segments);
                }
        }
        // Without inner nodes the ears alone: n - 2 triangles on the loop's own points.
        Spanned ears = spanOf(loop, false, 3);
        expectTiling(ears, loop.size(), normal, side * side);
        EXPECT_TRUE(ears.span.inner.empty());
        EXPECT_EQ(ears.span.triangles.size(), loop.size() - 2);
    }
}

// Level 4 smooths as level 3 does; level 1 leaves out the sweep that level 2 adds.
TEST(LoopSpan, TheLevelsOfSmoothingGiveTheirOwnSpans) {
    // An L-shaped loop, so that the first mesh is not already as smooth as it gets.
    std::vector<Point> loop;
    const std::array<double, 2> corners[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int c = 0; c < 6; ++c) {
        const auto& a = corners[c];
        const auto& b = corners[(c + 1) % 6];
        double l = std::hypot(b[0] - a[0], b[1] - a[1]);
        int parts = (int)std::lround(l / 0.2);
        for (int i = 0; i < parts; ++i) loop.push_back({a[0] + (b[0] - a[0]) * i / parts, a[1] + (b[1] - a[1]) * i / parts, 0});
    }
    std::vector<Spanned> levels;
    for (int16_t level = 1; level <= 4; ++level) levels.push_back(spanOf(loop, true, level));
    for (const Spanned& s : levels) expectTiling(s, loop.size(), {0, 0, 1}, 3.0);
    EXPECT_EQ(levels[3].points, levels[2].points);
    EXPECT_EQ(levels[3].span.triangles, levels[2].span.triangles);
    EXPECT_NE(levels[0].points, levels[1].points);
}

// A saddle loop (the edges of a square whose corners rise and fall in turn): the inner
// nodes, each at its neighbours' mean, stay within the loop's box and between its heights.
// A loop that folds over in its mean plane gives no span.
TEST(LoopSpan, ASaddleLoopIsSpannedWithinItsBoxAndAFoldedLoopIsRefused) {
    std::vector<Point> saddle;
    const int segments = 6;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < segments; ++i) {
            double t = (double)i / segments;
            const std::array<double, 2> corners[4] = {{t, 0}, {1, t}, {1 - t, 1}, {0, 1 - t}};
            double x = corners[s][0], y = corners[s][1];
            saddle.push_back({x, y, 0.3 * (2 * x - 1) * (2 * y - 1)});
        }
    Spanned s = spanOf(saddle, true, 3);
    ASSERT_TRUE(s.made);
    EXPECT_FALSE(s.span.inner.empty());
    for (const Point& p : s.span.inner) {
        EXPECT_GT(p[0], 0);
        EXPECT_LT(p[0], 1);
        EXPECT_GT(p[1], 0);
        EXPECT_LT(p[1], 1);
        EXPECT_LT(std::fabs(p[2]), 0.3);
    }
    // Over the square's projection every triangle turns up and their areas add to 1.
    double projected = 0;
    for (const auto& t : s.span.triangles) {
        Point n = crossOf(s.points[(size_t)t[0]], s.points[(size_t)t[1]], s.points[(size_t)t[2]]);
        EXPECT_GT(n[2], 0);
        projected += n[2] / 2;
    }
    EXPECT_NEAR(projected, 1.0, 1e-12);
    // A bow tie: its two halves turn opposite ways.
    std::vector<Point> bow = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
    EXPECT_FALSE(spanOf(bow, true, 3).made);
}

}  // namespace
