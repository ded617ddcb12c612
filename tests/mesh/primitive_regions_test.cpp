// The inside test of regions on a primitive's parameter square: four axis rays, a vertex
// on a ray's line counted once where the boundary passes through and twice where it only
// touches, and the four points about the tested one.
#include <gtest/gtest.h>

#include "mesh/primitive_regions.h"

#include <array>
#include <vector>

namespace {

using Polygon = std::vector<std::array<double, 2>>;

TEST(PrimitiveRegions, FourRaysCountVerticesOnTheRayLineOnceOrTwice) {
    // A diamond listed from its right corner: the +u ray's line runs through the corner
    // that closes the list, the -u ray's through the left one.
    const Polygon diamond = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // The +u ray from (0, 0) touches the spike's tip (2, 0) from below, then crosses the
    // right side at u = 4.
    const Polygon spiked = {{-1, -1}, {1, -1}, {2, 0}, {3, -1}, {4, -1}, {4, 1}, {-1, 1}};
    struct Case {
        const char* name;
        const Polygon* polygon;
        std::array<double, 2> point;
        bool inside;
    } cases[] = {
        {"diamond centre", &diamond, {0, 0}, true},
        {"right of the diamond, level with its corners", &diamond, {2, 0}, false},
        {"left of the diamond", &diamond, {-1.5, 0}, false},
        {"below the spike's tip", &spiked, {0, 0}, true},
        {"beyond the spike's tip", &spiked, {2.5, 0}, true},
        {"right of the spiked polygon", &spiked, {5, 0}, false},
        {"above the spiked polygon", &spiked, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testPointByFourRays(*c.polygon, c.point.data()), c.inside);
    }
}

// A point on the region's boundary is outside: two of the four points about it fall out.
TEST(PrimitiveRegions, APointOnTheBoundaryIsOutsideAndOneJustInsideIsIn) {
    PrimitiveRegion square{};
    square.parameters = {{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}};
    struct Case {
        std::array<double, 2> point;
        bool inside;
    } cases[] = {
        {{0.4, 0.4}, true},
        {{0.4, 0.2}, false},
        {{0.6, 0.4}, false},
        {{0.2015, 0.4}, true},
        {{0.2005, 0.4}, false},
        {{0.7, 0.4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1]);
        EXPECT_EQ(isParameterPointInRegion(&square, c.point.data()), c.inside);
    }
}

}  // namespace
