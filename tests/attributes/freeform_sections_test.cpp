// Freeform section loops: their constants against the closed forms of rectangles put
// together (b h^3 / 12 and the parallel-axis shift A d^2), holes subtracted whatever way
// the loops were given, and the point-in-material test by nesting depth.
#include <gtest/gtest.h>

#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"

#include <cmath>
#include <vector>

namespace {

struct Rectangle {
    double z0, y0, b, h;   // lower left corner, width along z, height along y
    double area() const { return b * h; }
    double cz() const { return z0 + b / 2; }
    double cy() const { return y0 + h / 2; }
};

// The constants of rectangles added (sign +1) or taken away (-1), about their common centroid.
FreeformSectionConstants byParts(const std::vector<std::pair<Rectangle, double>>& parts) {
    FreeformSectionConstants c = {};
    double qz = 0, qy = 0;
    for (auto& [r, sign] : parts) c.area += sign * r.area(), qz += sign * r.area() * r.cz(), qy += sign * r.area() * r.cy();
    c.centroid[0] = qz / c.area, c.centroid[1] = qy / c.area;
    for (auto& [r, sign] : parts) {
        const double dy = r.cy() - c.centroid[1], dz = r.cz() - c.centroid[0];
        c.inertiaZ += sign * (r.b * r.h * r.h * r.h / 12 + r.area() * dy * dy);
        c.inertiaY += sign * (r.h * r.b * r.b * r.b / 12 + r.area() * dz * dz);
    }
    return c;
}

class FreeformLoops : public testing::Test {
protected:
    void TearDown() override { releaseFreeformSectionLoops(&set); }
    void take(const std::vector<std::vector<double>>& loops) {
        std::vector<int16_t> counts;
        std::vector<double> points;
        for (const auto& loop : loops) {
            counts.push_back((int16_t)(loop.size() / 2));
            points.insert(points.end(), loop.begin(), loop.end());
        }
        set.sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(&set, (int16_t)counts.size(), counts.data(), points.data(), nullptr);
    }
    PropertySet set{};
};

// Each outline is given once counter-clockwise and once clockwise (holes likewise): the
// loops are turned so that material adds and holes subtract either way.
TEST_F(FreeformLoops, ConstantsAreThoseOfTheRectanglesTheOutlineIsMadeOf) {
    const Rectangle flange{0.0, 0.0, 0.4, 0.1}, web{0.0, 0.1, 0.1, 0.4}, plate{1.0, 2.0, 0.3, 0.5};
    const Rectangle outer{0.0, 0.0, 1.0, 0.8}, hole{0.2, 0.1, 0.3, 0.4};
    auto reversed = [](std::vector<double> loop) {
        std::vector<double> out;
        for (size_t k = loop.size(); k >= 2; k -= 2) out.push_back(loop[k - 2]), out.push_back(loop[k - 1]);
        return out;
    };
    auto ring = [](const Rectangle& r) {
        return std::vector<double>{r.z0, r.y0, r.z0 + r.b, r.y0, r.z0 + r.b, r.y0 + r.h, r.z0, r.y0 + r.h};
    };
    const std::vector<double> angle = {0, 0, 0.4, 0, 0.4, 0.1, 0.1, 0.1, 0.1, 0.5, 0, 0.5};
    const struct {
        const char* name;
        std::vector<std::vector<double>> loops;
        FreeformSectionConstants expected;
        double perimeter;
    } cases[] = {
        {"rectangle", {ring(plate)}, byParts({{plate, 1}}), 1.6},
        {"rectangle clockwise", {reversed(ring(plate))}, byParts({{plate, 1}}), 1.6},
        {"angle", {angle}, byParts({{flange, 1}, {web, 1}}), 1.8},
        {"angle clockwise", {reversed(angle)}, byParts({{flange, 1}, {web, 1}}), 1.8},
        {"box with an eccentric hole", {ring(outer), ring(hole)}, byParts({{outer, 1}, {hole, -1}}), 3.6 + 1.4},
        {"both loops the other way", {reversed(ring(outer)), reversed(ring(hole))}, byParts({{outer, 1}, {hole, -1}}), 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        take(c.loops);
        const FreeformSectionConstants got = computeOutlineProperties(&set);
        const FreeformSectionConstants& e = c.expected;
        EXPECT_NEAR(got.area, e.area, 1e-12 * e.area);
        EXPECT_NEAR(got.centroid[0], e.centroid[0], 1e-12);
        EXPECT_NEAR(got.centroid[1], e.centroid[1], 1e-12);
        EXPECT_NEAR(got.inertiaZ, e.inertiaZ, 1e-11 * e.inertiaZ);
        EXPECT_NEAR(got.inertiaY, e.inertiaY, 1e-11 * e.inertiaY);
        EXPECT_NEAR(got.perimeter, c.perimeter, 1e-12);
        // The thin-wall estimate of the torsion constant: t = 2 A / P.
        const double t = 2 * e.area / c.perimeter;
        EXPECT_NEAR(got.torsionConstant, e.area * t * t * 0.333333, 1e-12 * got.torsionConstant);
        EXPECT_DOUBLE_EQ(set.freeformSectionValues[0], got.centroid[0]) << "the stored centroid";
        EXPECT_DOUBLE_EQ(set.freeformSectionValues[1], got.centroid[1]);
    }
}

// The deepest loop holding a point decides: material inside the box, none in its hole,
// material again on an island inside the hole, none outside everything.
TEST_F(FreeformLoops, APointIsInMaterialByTheDepthOfTheDeepestLoopHoldingIt) {
    take({{0, 0, 4, 0, 4, 4, 0, 4}, {1, 1, 3, 1, 3, 3, 1, 3}, {1.5, 1.5, 2.5, 1.5, 2.5, 2.5, 1.5, 2.5}});
    const auto* depth = static_cast<const uint8_t*>(set.outlineFlags);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 1);
    EXPECT_EQ(depth[2], 2);
    const struct {
        double z, y;
        bool inside;
    } points[] = {{0.5, 0.5, true}, {3.5, 2.0, true}, {1.2, 2.0, false}, {2.0, 2.8, false},
                  {2.0, 2.0, true}, {-0.1, 2.0, false}, {4.1, 2.0, false}, {2.0, 4.5, false}};
    for (const auto& p : points) {
        const double at[2] = {p.z, p.y};
        EXPECT_EQ(isPointInFreeformSection(&set, at), p.inside) << p.z << ", " << p.y;
    }
    // Not a freeform section, or no loops: nothing is material and the constants are zero.
    set.sectionMode = 0;
    const double inside[2] = {0.5, 0.5};
    EXPECT_FALSE(isPointInFreeformSection(&set, inside));
    EXPECT_EQ(computeOutlineProperties(&set).area, 0.0);
    set.sectionMode = sectionModeFreeform;
    releaseFreeformSectionLoops(&set);
    EXPECT_FALSE(isPointInFreeformSection(&set, inside));
    EXPECT_EQ(set.outlineSizes, nullptr);
}

// The section moduli: Zz and Zy over the farthest fibre, Sz and Sy the first moments about
// the lines that halve the area. A rectangle 0.3 x 0.5 gives b h^2 / 6, b h^2 / 4 and the
// same the other way; a T (flange 0.4 x 0.1 on a web 0.1 x 0.5) has its plastic axis
// in the web, 0.05 below the flange, where the area above and below are equal.
TEST_F(FreeformLoops, SectionModuliAreThoseOfTheFarthestFibreAndTheEqualAreaLines) {
    take({{0, 0, 0.3, 0, 0.3, 0.5, 0, 0.5}});
    FreeformSectionConstants r = computeOutlineProperties(&set);
    EXPECT_NEAR(r.elasticModulusZ, 0.3 * 0.25 / 6, 1e-15);
    EXPECT_NEAR(r.elasticModulusY, 0.09 * 0.5 / 6, 1e-15);
    EXPECT_NEAR(r.plasticModulusZ, 0.3 * 0.25 / 4, 1e-10);
    EXPECT_NEAR(r.plasticModulusY, 0.09 * 0.5 / 4, 1e-10);
    EXPECT_NEAR(areaBeyondLine(&set, 1, 0.2), 0.3 * 0.3, 1e-15);
    EXPECT_NEAR(plasticMomentAboutLine(&set, 1, 0.2), 0.3 * (0.09 + 0.04) / 2, 1e-15);

    take({{0.15, 0, 0.25, 0, 0.25, 0.5, 0.4, 0.5, 0.4, 0.6, 0, 0.6, 0, 0.5, 0.15, 0.5}});
    FreeformSectionConstants t = computeOutlineProperties(&set);
    const double area = 0.09, ybar = (0.05 * 0.25 + 0.04 * 0.55) / area;
    const double iz = 0.1 * 0.125 / 12 + 0.05 * (0.25 - ybar) * (0.25 - ybar) + 0.4 * 0.001 / 12 +
                      0.04 * (0.55 - ybar) * (0.55 - ybar);
    EXPECT_NEAR(t.area, area, 1e-15);
    EXPECT_NEAR(t.elasticModulusZ, iz / ybar, 1e-12) << "the web's foot is the farthest fibre";
    // About y = 0.45: the flange at 0.1, the web's top 0.05 and its lower 0.45.
    EXPECT_NEAR(t.plasticModulusZ, 0.04 * 0.1 + 0.005 * 0.025 + 0.045 * 0.225, 1e-9);
    EXPECT_NEAR(t.plasticModulusY, 0.16 * 0.1 / 4 + 0.01 * 0.5 / 4, 1e-9);
}

}  // namespace

// Loops rebuilt from the curves a model file keeps, each curve given by the numbers of
// its end points in a point table and its display points.
class FreeformCurves : public FreeformLoops {
protected:
    std::vector<std::vector<double>> shapes;
    std::vector<FreeformSectionCurve> curves;
    // A straight line between two numbered points.
    void line(const std::vector<double>& table, int16_t a, int16_t b) {
        shapes.push_back({table[2 * a], table[2 * a + 1], table[2 * b], table[2 * b + 1]});
        curves.push_back({a, b, 0, nullptr});
    }
    // A polyline through the points, from point number a to b.
    void polyline(std::vector<double> points, int16_t a, int16_t b) {
        shapes.push_back(std::move(points));
        curves.push_back({a, b, 0, nullptr});
    }
    bool rebuild() {
        for (size_t c = 0; c < curves.size(); ++c) curves[c].points = shapes[c].data(), curves[c].pointCount = (int32_t)(shapes[c].size() / 2);
        set.sectionMode = sectionModeFreeform;
        return rebuildFreeformSection(&set, curves.data(), (int16_t)curves.size());
    }
    double loopArea(int16_t k) const {
        const double* ring = freeformLoopPoints(&set, k);
        const int16_t n = set.outlineSizes[k];
        double sum = 0;
        for (int16_t i = 0; i < n; ++i) {
            const int16_t j = (int16_t)((i + 1) % n);
            sum += ring[2 * i] * ring[2 * j + 1] - ring[2 * j] * ring[2 * i + 1];
        }
        return sum / 2;
    }
};

// Curves in any direction and table order chain into loops; the lowest corner goes to
// (0, 0); the largest loop comes first; material runs counter-clockwise and holes clockwise.
TEST_F(FreeformCurves, LinesAndPolylinesChainIntoSortedWoundLoops) {
    // Corners of a 4 x 4 square at (2, 3), numbered clockwise: 0 (2, 3), 1 (2, 7), 2 (6, 7), 3 (6, 3).
    const std::vector<double> square = {2, 3, 2, 7, 6, 7, 6, 3};
    // A 2 x 1 hole at (3, 4) as one closed polyline drawn counter-clockwise, point 4 at both ends.
    const std::vector<double> hole = {3, 4, 5, 4, 5, 5, 3, 5, 3, 4};
    line(square, 1, 2);
    line(square, 3, 2);   // reversed: its end meets the chain's end
    polyline(hole, 4, 4);
    line(square, 0, 1);   // put in front
    line(square, 0, 3);
    ASSERT_TRUE(rebuild());
    ASSERT_EQ(set.outlineCount, 2);
    const auto* depth = static_cast<const uint8_t*>(set.outlineFlags);
    EXPECT_EQ(set.outlineSizes[0], 4);
    EXPECT_EQ(set.outlineSizes[1], 4);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 1);
    EXPECT_NEAR(loopArea(0), 16.0, 1e-12) << "the square counter-clockwise";
    EXPECT_NEAR(loopArea(1), -2.0, 1e-12) << "the hole clockwise";
    double lowest[2] = {1e9, 1e9};
    for (int16_t k = 0; k < 2; ++k)
        for (int16_t i = 0; i < set.outlineSizes[k]; ++i)
            for (int a = 0; a < 2; ++a) lowest[a] = std::min(lowest[a], freeformLoopPoints(&set, k)[2 * i + a]);
    EXPECT_EQ(lowest[0], 0.0);
    EXPECT_EQ(lowest[1], 0.0);
    // The hole lies at (1, 1) to (3, 2) of the moved square: centroid (16·2 - 2·2, 16·2 - 2·1.5) / 14.
    const FreeformSectionConstants c = computeOutlineProperties(&set);
    EXPECT_NEAR(c.area, 14.0, 1e-12);
    EXPECT_NEAR(c.centroid[0], 28.0 / 14, 1e-12);
    EXPECT_NEAR(c.centroid[1], 29.0 / 14, 1e-12);
    const double point[2] = {2.0, 1.5}, solid[2] = {0.5, 0.5};
    EXPECT_FALSE(isPointInFreeformSection(&set, point));
    EXPECT_TRUE(isPointInFreeformSection(&set, solid));
}

// A chain that does not come back to its first point is closed by a straight edge; two
// separate outlines are both material, the larger first.
TEST_F(FreeformCurves, AnOpenChainIsClosedAndSeparateOutlinesAreBothMaterial) {
    // A U of three lines over points 0 (0, 1), 1 (0, 0), 2 (3, 0), 3 (3, 1): the top edge is missing.
    const std::vector<double> u = {0, 1, 0, 0, 3, 0, 3, 1, 5, 0, 6, 0, 6, 1, 5, 1};
    line(u, 0, 1);
    line(u, 1, 2);
    line(u, 2, 3);
    // A unit square of four lines beside it (points 4 to 7), drawn clockwise.
    line(u, 4, 7);
    line(u, 7, 6);
    line(u, 6, 5);
    line(u, 5, 4);
    ASSERT_TRUE(rebuild());
    ASSERT_EQ(set.outlineCount, 2);
    EXPECT_EQ(set.outlineSizes[0], 4) << "three lines and the closing point";
    EXPECT_NEAR(loopArea(0), 3.0, 1e-12);
    EXPECT_NEAR(loopArea(1), 1.0, 1e-12);
    const auto* depth = static_cast<const uint8_t*>(set.outlineFlags);
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 0);
    EXPECT_NEAR(computeOutlineProperties(&set).area, 4.0, 1e-12);
}

// The point that closes an open chain may be its lowest corner: the loop is moved so that
// this point, too, lies at or above (0, 0), or each reading of a saved model moved it again.
TEST_F(FreeformCurves, AClosingPointThatIsTheLowestCornerGoesToTheOrigin) {
    polyline({3, 3, 5, 3, 5, 5, 1, 1}, 0, 1);
    ASSERT_TRUE(rebuild());
    ASSERT_EQ(set.outlineCount, 1);
    ASSERT_EQ(set.outlineSizes[0], 4);
    double lowest[2] = {1e9, 1e9};
    for (int16_t i = 0; i < 4; ++i)
        for (int a = 0; a < 2; ++a) lowest[a] = std::min(lowest[a], freeformLoopPoints(&set, 0)[2 * i + a]);
    EXPECT_EQ(lowest[0], 0.0);
    EXPECT_EQ(lowest[1], 0.0);
    // The triangle (2, 2), (4, 2), (4, 4) with the corner (0, 0) in front: area 2.
    EXPECT_NEAR(std::fabs(loopArea(0)), 2.0, 1e-12);
}

TEST_F(FreeformCurves, NoCurvesGiveNoLoops) {
    EXPECT_FALSE(rebuild());
    EXPECT_EQ(set.outlineCount, 0);
    polyline({}, 0, 0);
    EXPECT_FALSE(rebuild());
    EXPECT_EQ(set.outlineCount, 0);
    EXPECT_FALSE(hasFreeformSection(&set));
}
