// The software depth buffer of the yield-surface window's three-dimensional plots: facet
// pixels by area coordinates with their interpolated depth and values, the two-facet
// limit, stress balls clipped to the buffer, lines on what they lie on, the colours of
// the composition and the probe index of a pixel.
#include <gtest/gtest.h>

#include "results/yield_depth_buffer.h"

#include "graphics/rendering/render_switches.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// A triangle facet of three vertices with one shade and facing.
SurfaceFacet triangle(int32_t first, double shade, double facing) {
    SurfaceFacet f{};
    f.vertexCount = 3;
    for (int k = 0; k < 3; ++k) f.vertices[k] = first + k, f.a[k] = shade, f.b[k] = facing;
    return f;
}

class DepthBufferCells : public ::testing::Test {
protected:
    void SetUp() override { manageDepthBuffer(buffer, 1, 40, 30, depthSlotCount); }
    DepthBuffer buffer;
    DepthCell cell(int32_t x, int32_t y) const { return depthCellAt(buffer, x, y); }
};

TEST_F(DepthBufferCells, AFacetCoversItsPixelsAtThePlaneThroughItsVertices) {
    // depth = 1 + 0.5 x + 0.25 y over the triangle (2, 2), (30, 2), (2, 24).
    auto depthAt = [](double x, double y) { return 1 + 0.5 * x + 0.25 * y; };
    std::vector<SurfaceVertex> v = {{2, 2, depthAt(2, 2), 0}, {30, 2, depthAt(30, 2), 0}, {2, 24, depthAt(2, 24), 0}};
    std::vector<SurfaceFacet> facets = {triangle(0, 0.6, 0.3)};
    rasteriseSurfaceFacets(buffer, facets, v, surfaceFailure, true, false);
    const int16_t slot = facets[0].side == 1 ? 1 : 2;
    EXPECT_EQ(facets[0].xMin, 2);
    EXPECT_EQ(facets[0].xMax, 31);
    for (const auto& p : std::vector<std::array<int32_t, 2>>{{3, 3}, {10, 10}, {15, 5}}) {
        ASSERT_TRUE(cell(p[0], p[1]).occupancy[slot]) << p[0] << "," << p[1];
        EXPECT_NEAR(cell(p[0], p[1]).depth[slot], depthAt(p[0], p[1]), 1e-12);
        EXPECT_NEAR(cell(p[0], p[1]).shade[slot], 0.6, 1e-12);
        EXPECT_NEAR(cell(p[0], p[1]).second[slot], 0.3, 1e-12);
    }
    EXPECT_FALSE(cell(25, 20).occupancy[1] || cell(25, 20).occupancy[2]) << "beyond the hypotenuse";
    EXPECT_FALSE(cell(1, 1).occupancy[1] || cell(1, 1).occupancy[2]);
}

// Slivers and slanted facets cover every pixel inside them and none outside, whatever the
// slope of their edges down a column; pixels within a hair of an edge are left open.
TEST_F(DepthBufferCells, SlantedAndSliverFacetsCoverExactlyTheirInsides) {
    const double cases[][6] = {
        {1.5, 3.2, 38.5, 3.9, 20.25, 27.5},     // one edge nearly level
        {5.0, 1.0, 5.7, 28.5, 6.3, 14.0},       // a tall sliver, edges nearly upright
        {0.5, 0.5, 39.0, 28.7, 39.0, 29.0},     // a long thin diagonal
        {12.2, 20.1, 30.0, 2.0, 4.0, 6.6},      // the other winding
        {8.0, 9.0, 8.0, 9.0000001, 30.0, 20.0}, // two vertices all but on one another
    };
    for (const auto& c : cases) {
        manageDepthBuffer(buffer, 1, 40, 30, depthSlotCount);
        std::vector<SurfaceVertex> v = {{c[0], c[1], 1, 0}, {c[2], c[3], 1, 0}, {c[4], c[5], 1, 0}};
        std::vector<SurfaceFacet> facets = {triangle(0, 0.5, 0.5)};
        rasteriseSurfaceFacets(buffer, facets, v, surfaceFailure, true, false);
        // The signed distance of the pixel from each edge, inward positive.
        const double area = (c[2] - c[0]) * (c[5] - c[1]) - (c[4] - c[0]) * (c[3] - c[1]);
        for (int32_t x = 0; x < 40; ++x)
            for (int32_t y = 0; y < 30; ++y) {
                double nearest = 1e300;
                for (int k = 0; k < 3; ++k) {
                    const double ax = c[2 * k], ay = c[2 * k + 1], bx = c[(2 * k + 2) % 6], by = c[(2 * k + 3) % 6];
                    const double length = std::hypot(bx - ax, by - ay);
                    if (length < 1e-3) continue;
                    const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                    nearest = std::min(nearest, (area > 0 ? cross : -cross) / length);
                }
                if (std::fabs(nearest) < 1e-3) continue;
                const bool covered = cell(x, y).occupancy[1] || cell(x, y).occupancy[2];
                EXPECT_EQ(covered, nearest > 0) << c[0] << "," << c[1] << " ... pixel " << x << "," << y;
            }
    }
}

TEST_F(DepthBufferCells, EdgeOnEqualDepthAndLeftOutVertices) {
    // Seen edge-on: all three vertices on one line cover nothing.
    std::vector<SurfaceVertex> v = {{2, 2, 0, 0}, {10, 10, 1, 0}, {20, 20, 2, 0}};
    SurfaceFacet f = triangle(0, 1, 1);
    f.active = 1, f.xMin = 0, f.yMin = 0, f.xMax = 39, f.yMax = 29;
    for (int32_t x = 0; x < 40; ++x)
        for (int32_t y = 0; y < 30; ++y) EXPECT_FALSE(coverFacetPixel(buffer, x, y, f, v.data(), surfaceFailure, false));

    // Two facets of one kind and side at equal depth: the first keeps the pixel.
    std::vector<SurfaceVertex> w = {{0, 0, 5, 0}, {30, 0, 5, 0}, {0, 25, 5, 0}};
    SurfaceFacet first = triangle(0, 0.3, 0), second = triangle(0, 0.9, 0);
    for (SurfaceFacet* g : {&first, &second}) g->active = 1, g->side = 1, g->xMin = 0, g->yMin = 0, g->xMax = 30, g->yMax = 25;
    EXPECT_TRUE(coverFacetPixel(buffer, 5, 5, first, w.data(), surfaceFailure, false));
    EXPECT_FALSE(coverFacetPixel(buffer, 5, 5, second, w.data(), surfaceFailure, false));
    EXPECT_DOUBLE_EQ(cell(5, 5).shade[1], 0.3);

    // A vertex with a negative value is left out and the others' weights renormalised.
    SurfaceFacet mixed = triangle(0, 0.8, 0.5);
    mixed.a[2] = -1.0, mixed.b[2] = 100.0;
    mixed.active = 1, mixed.side = 0, mixed.xMin = 0, mixed.yMin = 0, mixed.xMax = 30, mixed.yMax = 25;
    ASSERT_TRUE(coverFacetPixel(buffer, 6, 8, mixed, w.data(), surfaceFailure, false));
    EXPECT_NEAR(cell(6, 8).shade[2], 0.8, 1e-12);
    EXPECT_NEAR(cell(6, 8).second[2], 0.5, 1e-12);

    // With clipping, the side beyond the plane (fourth coordinate above 0) is dropped.
    std::vector<SurfaceVertex> c = {{0, 0, 7, -10}, {30, 0, 7, 20}, {0, 25, 7, -10}};
    EXPECT_TRUE(coverFacetPixel(buffer, 5, 3, first, c.data(), surfaceFailure, true));
    EXPECT_FALSE(coverFacetPixel(buffer, 15, 3, first, c.data(), surfaceFailure, true));
}

TEST_F(DepthBufferCells, AThirdFacetAtAPixelIsNotStored) {
    // Three stacked facets, back (depth 1), middle (2), front (3), all on one side: only
    // the first two found are stored at a pixel, so the front one is lost.
    std::vector<SurfaceVertex> v;
    std::vector<SurfaceFacet> facets;
    for (int k = 0; k < 3; ++k) {
        const double d = 1.0 + k;
        v.push_back({0, 0, d, 0}), v.push_back({20, 0, d, 0}), v.push_back({0, 20, d, 0});
        facets.push_back(triangle(3 * k, 0.1 * (k + 1), 0));
    }
    // As kind 2 so the three share one of its two slots by their common side.
    rasteriseSurfaceFacets(buffer, facets, v, surfaceCriticalState, true, false);
    const int16_t slot = facets[0].side == 1 ? 3 : 4;
    ASSERT_TRUE(cell(4, 4).occupancy[slot]);
    EXPECT_DOUBLE_EQ(cell(4, 4).depth[slot], 2.0);
}

TEST(DepthBufferRows, TallFacetsKeepTheFirstTwoInOrderOnEveryRow) {
    // Three stacked right triangles over rows 0..90 of a 40 x 100 buffer, back (depth 1),
    // middle (2), front (3), and a small one (depth 9) only below row 70: every covered
    // pixel, whatever row, holds the middle facet, the first two found; the small facet
    // comes after the first two only where they do not reach.
    DepthBuffer buffer;
    manageDepthBuffer(buffer, 1, 40, 100, depthSlotCount);
    std::vector<SurfaceVertex> v;
    std::vector<SurfaceFacet> facets;
    for (int k = 0; k < 3; ++k) {
        const double d = 1.0 + k;
        v.push_back({0, 0, d, 0}), v.push_back({36, 0, d, 0}), v.push_back({0, 90, d, 0});
        facets.push_back(triangle(3 * k, 0.1 * (k + 1), 0));
    }
    v.push_back({30, 72, 9, 0}), v.push_back({38, 72, 9, 0}), v.push_back({30, 80, 9, 0});
    facets.push_back(triangle(9, 0.9, 0));
    rasteriseSurfaceFacets(buffer, facets, v, surfaceCriticalState, true, false);
    const int16_t slot = facets[0].side == 1 ? 3 : 4;
    ASSERT_EQ(facets[3].side, facets[0].side);
    for (int32_t y : {0, 5, 15, 16, 17, 31, 32, 47, 63, 64, 80, 88}) {
        // The long side runs from (36, 0) to (0, 90): x = 36 (1 - y / 90).
        const int32_t last = (int32_t)std::floor(36.0 * (1.0 - y / 90.0) - 1e-9);
        for (int32_t x = 0; x <= last; ++x) {
            const DepthCell cell = depthCellAt(buffer, x, y);
            ASSERT_TRUE(cell.occupancy[slot]) << x << ", " << y;
            EXPECT_DOUBLE_EQ(cell.depth[slot], 2.0) << x << ", " << y;
        }
        EXPECT_FALSE(depthCellAt(buffer, last + 2, y).occupancy[slot]) << y;
    }
    // (34, 74) lies past the stacked facets' long side: the small facet alone.
    EXPECT_DOUBLE_EQ(depthCellAt(buffer, 34, 74).depth[slot], 9.0);
    EXPECT_FALSE(depthCellAt(buffer, 34, 70).occupancy[slot]);
    // What was written, for the clear and the composition: both facets' boxes.
    EXPECT_EQ(buffer.written[0], 0);
    EXPECT_EQ(buffer.written[1], 0);
    EXPECT_EQ(buffer.written[2], 39);
    EXPECT_EQ(buffer.written[3], 91);
}

// A flat facet (one shade and facing at its corners, 0.1 and 0.7, neither exact in binary)
// gives every pixel those very values, bit for bit, so that neighbouring pixels compose
// alike; a facet whose corners differ still interpolates (its centroid holds the mean).
TEST_F(DepthBufferCells, AFlatFacetsPixelsHoldItsShadeAsItIs) {
    std::vector<SurfaceVertex> v = {{1, 1, 5, 0}, {38, 3, 7, 0}, {4, 28, 6, 0}};
    std::vector<SurfaceFacet> facets = {triangle(0, 0.1, 0.7)};
    rasteriseSurfaceFacets(buffer, facets, v, surfacePhiPlane, true, false);
    int32_t covered = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const DepthCell c = cell(x, y);
            if (!c.occupancy[5]) continue;
            ++covered;
            EXPECT_EQ(c.shade[5], 0.1) << x << ", " << y;
            EXPECT_EQ(c.second[5], 0.7) << x << ", " << y;
        }
    EXPECT_GT(covered, 300);
    manageDepthBuffer(buffer, 1, 40, 30, depthSlotCount);
    facets = {triangle(0, 0.1, 0.7)};
    facets[0].a[1] = 0.4, facets[0].a[2] = 0.7;
    rasteriseSurfaceFacets(buffer, facets, v, surfacePhiPlane, true, false);
    // (14.33, 10.67) is the centroid; the pixel (14, 11) lies a third of a pixel off it.
    const DepthCell c = cell(14, 11);
    ASSERT_TRUE(c.occupancy[5]);
    EXPECT_NEAR(c.shade[5], 0.4, 0.02);
}

TEST_F(DepthBufferCells, BallsAreClippedAndLinesWinJustBehind) {
    // A ball of radius 4 about (1, 1) at depth 10: cut by the buffer's corner.
    const double centre[3] = {1, 1, 10};
    drawStressBallIntoDepthBuffer(buffer, centre, 4, 2, true);
    ASSERT_TRUE(cell(0, 0).occupancy[0]);
    EXPECT_NEAR(cell(1, 1).depth[0], 14, 1e-12) << "the sphere's top at the centre";
    EXPECT_NEAR(cell(1, 4).depth[0], 10 + std::sqrt(16.0 - 9.0), 1e-12);
    EXPECT_EQ(cell(1, 1).occupancy[7], 3) << "the step number plus one";
    EXPECT_EQ(cell(1, 1).occupancy[6], 1);
    EXPECT_FALSE(cell(6, 1).occupancy[0]);
    EXPECT_GE(cell(1, 1).shade[0], 0.001);
    EXPECT_LE(cell(1, 1).shade[0], 1.0);

    // A line 0.05 behind the ball's top takes the pixel, one 0.2 behind does not.
    const double a[3] = {1, 1, 13.95}, b[3] = {1, 1, 13.95};
    drawSegmentIntoDepthBuffer(buffer, a, b, -1.0);
    EXPECT_DOUBLE_EQ(cell(1, 1).shade[0], -1.0);
    const double c[3] = {0, 0, cell(0, 0).depth[0] - 0.2}, d[3] = {0, 0, c[2]};
    const double kept = cell(0, 0).shade[0];
    drawSegmentIntoDepthBuffer(buffer, c, d, -1.0);
    EXPECT_DOUBLE_EQ(cell(0, 0).shade[0], kept);

    // A line's pixels: max(|dx|, |dy|) + 1 of them, rounded to the nearest.
    const double from[3] = {10, 20, 0}, to[3] = {20, 25, 0};
    drawSegmentIntoDepthBuffer(buffer, from, to, -1.0);
    for (int32_t j = 0; j <= 10; ++j) EXPECT_TRUE(cell(10 + j, (int32_t)std::floor(20 + 0.5 * j + 0.5)).occupancy[0]) << j;
}

TEST_F(DepthBufferCells, AxesAreDepthCuedInTheirBands) {
    // σ1's band: dark red (204, 0, 0) at the nearest depth, three quarters toward white at
    // the farthest.
    const double from[3] = {5, 10, -4}, to[3] = {25, 10, 6};
    drawDepthCuedSegment(buffer, from, to, 10, -4, 6);
    double near[3], far[3];
    colourOfDepthEntry(1, cell(25, 10).shade[0], near);
    colourOfDepthEntry(1, cell(5, 10).shade[0], far);
    EXPECT_NEAR(near[0], 204, 1e-9);
    EXPECT_NEAR(near[1], 0, 1e-9);
    EXPECT_NEAR(far[0], 255, 1e-9);
    EXPECT_NEAR(far[1], 191.25, 1e-9);
    // The hydrostatic axis's band is black at every depth.
    const double a[3] = {5, 20, -4}, b[3] = {25, 20, 6};
    drawDepthCuedSegment(buffer, a, b, 40, -4, 6);
    for (int32_t x : {5, 15, 25}) {
        double rgb[3];
        colourOfDepthEntry(1, cell(x, 20).shade[0], rgb);
        EXPECT_DOUBLE_EQ(rgb[0] + rgb[1] + rgb[2], 0.0) << x;
    }
}

// A glyph near the buffer's corner keeps the pixels that fall inside; it takes a pixel
// from something farther in slot 0, never from something nearer.
TEST_F(DepthBufferCells, AxisGlyphsAreClippedAtTheEdgesAndHiddenByNearerLines) {
    const double from[3] = {0, 4, 5}, to[3] = {39, 4, 5};
    drawSegmentIntoDepthBuffer(buffer, from, to, -1.0);
    const double back[3] = {0, 6, -5}, backTo[3] = {39, 6, -5};
    drawSegmentIntoDepthBuffer(buffer, back, backTo, -1.0);
    drawAxisGlyphIntoDepthBuffer(buffer, principalAxisGlyphPixel, 0, -3, -2, 0.0, -11.0);
    int32_t inked = 0;
    for (int32_t x = 0; x < 40; ++x)
        for (int32_t y = 0; y < 30; ++y) {
            const bool glyph = principalAxisGlyphPixel(0, y + 2, x + 3);
            inked += glyph;
            const DepthCell& c = cell(x, y);
            if (y == 4) {
                EXPECT_DOUBLE_EQ(c.shade[0], -1.0) << x;    // the nearer line stays
            } else if (glyph) {
                EXPECT_DOUBLE_EQ(c.shade[0], -11.0) << x << "," << y;
            } else if (y != 6) {
                EXPECT_FALSE(c.occupancy[0]) << x << "," << y;
            }
        }
    EXPECT_GT(inked, 10);
    // The rows and columns cut off: nothing outside the glyph's block is a glyph pixel.
    for (AxisGlyphTest test : {principalAxisGlyphPixel, boundaryAxisGlyphPixel, negativeAxisGlyphPixel}) {
        EXPECT_FALSE(test(0, -1, 3));
        EXPECT_FALSE(test(0, axisGlyphRows, 3));
        EXPECT_FALSE(test(0, 3, axisGlyphColumns));
    }
}

// The labelled end of an axis is pulled back to the border it heads for, never pushed out.
TEST(DepthBufferAxes, TheLabelledEndIsCutBackToThePlotArea) {
    const double lo[2] = {20, 20}, hi[2] = {380, 280};
    struct Case {
        double from[2], to[2], fraction;
    } cases[] = {
        {{200, 150}, {300, 200}, 1.0},       // inside: full length
        {{200, 150}, {600, 150}, 0.45},      // right border 180 of 400
        {{200, 150}, {200, 0}, 130.0 / 150}, // up to the top border, x unmoving
        {{200, 150}, {0, 300}, 130.0 / 150}, // the bottom (130 of 150) before the left (180 of 200)
        {{380, 150}, {380, 150}, 1.0},       // a point: no limit
    };
    for (const Case& c : cases)
        EXPECT_NEAR(axisCutFraction(c.from, c.to, lo, hi), c.fraction, 1e-12) << c.to[0] << "," << c.to[1];
}

// Vertex normals of a grid: on a roof of two 45-degree slopes every vertex of a slope takes
// the slope's normal and the ridge the mean of its triangles', straight up inside; a grid whose rows all
// coincide has no triangle with area and keeps (0, 0, 1).
TEST(DepthBufferLighting, GridVertexNormalsAverageTheirTriangles) {
    std::vector<std::array<double, 3>> roof;
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 5; ++j) roof.push_back({j - 2.0, (double)i, 3.0 - std::fabs(j - 2.0)});
    std::vector<std::array<double, 3>> normals;
    averageGridVertexNormals(roof, 4, 5, &normals);
    const double h = std::sqrt(0.5);
    // On the first row the ridge vertex has two triangles of the left slope and one of the
    // right, (-1, 0, 3) / sqrt 10; on the last row the other way round.
    const double r = 1 / std::sqrt(10.0);
    for (size_t v = 0; v < roof.size(); ++v) {
        const double x = roof[v][0], ridge = v == 2 ? -r : v == 17 ? r : 0.0;
        const double expected[3] = {x < 0 ? -h : x > 0 ? h : ridge, 0.0, x != 0 ? h : ridge != 0 ? 3 * r : 1.0};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(normals[v][(size_t)c], expected[c], 1e-12) << v << "," << c;
    }
    // Given in the other winding (rows reversed), the normals still face the viewer.
    std::vector<std::array<double, 3>> reversed;
    for (int32_t i = 3; i >= 0; --i)
        for (int32_t j = 0; j < 5; ++j) reversed.push_back(roof[(size_t)(i * 5 + j)]);
    averageGridVertexNormals(reversed, 4, 5, &normals);
    for (const auto& n : normals) EXPECT_GE(n[2], h - 1e-12);
    std::vector<std::array<double, 3>> flat(12, std::array<double, 3>{1.0, 2.0, 3.0});
    averageGridVertexNormals(flat, 3, 4, &normals);
    for (const auto& n : normals) EXPECT_EQ(n, (std::array<double, 3>{0, 0, 1}));
}

TEST(DepthBufferColours, EachEntryKindHasItsColour) {
    struct Case {
        int16_t kind;
        double shade;
        double rgb[3];
    };
    const Case cases[] = {
        {1, -1.0, {0, 0, 0}},          // black line
        {1, -10.8, {255, 0, 0}},       // red band at its full colour
        {1, -30.8, {0, 0, 255}},       // blue band
        {1, -30.4, {127.5, 127.5, 255}},    // blue band toward white by (x - 0.2) / 0.8, x = 0.6
        {1, -30.0, {0, 0, 0}},              // -30 is the green band's darkest
        {4, 1.0, {255, 255, 255}},     // opaque failure surface, lit
        {4, 0.0, {51, 51, 51}},        // and unlit: 0.2 of its colour
        {5, 0.5, {153, 153, 76.2}},    // critical-state surface (255, 255, 127) x 0.6
        {6, 1.0, {127, 255, 255}},     // phi plane
        {7, 1.0, {252.45, 252.45, 252.45}},    // transparent: shade held below 0.99
        {9, 0.5, {111.5, 127.5, 111.5}},
        {2, 0.45, {127.5, 31.5, 31.5}},        // current ball below the highlight (g = 0.9)
        {2, 0.95, {255, 82.2, 82.2}},          // above it: toward white by 2 (shade - g)
        {3, 0.9, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        double out[3];
        colourOfDepthEntry(c.kind, c.shade, out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.rgb[k], 1e-9) << c.kind << " " << c.shade << " " << k;
    }
}

TEST(DepthBufferProbe, BallsGiveTheirStepAndSurfacePixelsDoNotCollidePastTwoThousand) {
    DepthBuffer buffer;
    manageDepthBuffer(buffer, 1, 2100, 2050, 3);
    const double centre[3] = {50, 50, 0};
    drawStressBallIntoDepthBuffer(buffer, centre, 3, 0, true);
    EXPECT_EQ(probeIndexAtPixel(buffer, 50, 50), 1) << "the first step is 1";
    EXPECT_EQ(probeIndexAtPixel(buffer, 500, 500), -1);
    EXPECT_EQ(probeIndexAtPixel(buffer, -1, 5), -1);
    // A line is no ball: nothing to tip.
    const double a[3] = {10, 10, 0}, b[3] = {10, 10, 0};
    drawSegmentIntoDepthBuffer(buffer, a, b, -1.0);
    EXPECT_EQ(probeIndexAtPixel(buffer, 10, 10), -1);
    // Surface pixels (1, 2000) and (2, 0) once shared an index.
    std::vector<SurfaceVertex> v = {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 2040, 0, 0}};
    std::vector<SurfaceFacet> facets = {triangle(0, 0.5, 0)};
    rasteriseSurfaceFacets(buffer, facets, v, surfaceFailure, true, false);
    const int32_t first = probeIndexAtPixel(buffer, 1, 2000), second = probeIndexAtPixel(buffer, 2, 0);
    ASSERT_GE(first, probeSurfaceBase);
    ASSERT_GE(second, probeSurfaceBase);
    EXPECT_NE(first, second);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(probeIndexSurfacePixel(first, &x, &y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2000);
    ASSERT_TRUE(probeIndexSurfacePixel(second, &x, &y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(probeIndexSurfacePixel(7, &x, &y));
}

TEST(DepthBufferComposition, OnlyTheNearestShowsUnlessSurfacesAreTransparent) {
    DepthCell cell{};
    // A lit failure surface in front (depth 5, facing 0.5) of the current step's ball.
    cell.occupancy[1] = 1, cell.depth[1] = 5, cell.shade[1] = 1.0, cell.second[1] = 0.5;
    cell.occupancy[0] = 1, cell.occupancy[6] = 1, cell.depth[0] = 1, cell.shade[0] = 0.5, cell.second[0] = 2;
    double rgb[3];
    ASSERT_TRUE(composeDepthCell(cell, 3, false, rgb));
    EXPECT_DOUBLE_EQ(rgb[0], 255);
    EXPECT_DOUBLE_EQ(rgb[1], 255) << "the ball behind is hidden";
    // Transparent: the ball shows through, reddening the pixel.
    const int16_t keptRange[2] = {transparencyRange[0], transparencyRange[1]};
    transparencyRange[0] = 30, transparencyRange[1] = 90;
    ASSERT_TRUE(composeDepthCell(cell, 3, true, rgb));
    EXPECT_GT(rgb[0], rgb[1] + 20);
    EXPECT_DOUBLE_EQ(rgb[1], rgb[2]);
    // A black line nearest of all: nothing behind it shows.
    cell.shade[0] = -1.0, cell.depth[0] = 9;
    ASSERT_TRUE(composeDepthCell(cell, 3, true, rgb));
    EXPECT_DOUBLE_EQ(rgb[0] + rgb[1] + rgb[2], 0.0);
    // Layers beyond those in use are not read; an empty cell keeps the background.
    DepthCell phi{};
    phi.occupancy[5] = 1, phi.depth[5] = 1, phi.shade[5] = 1;
    EXPECT_FALSE(composeDepthCell(phi, 5, false, rgb));
    ASSERT_TRUE(composeDepthCell(phi, 6, false, rgb));
    EXPECT_DOUBLE_EQ(rgb[0], 127);
    transparencyRange[0] = keptRange[0], transparencyRange[1] = keptRange[1];
}

TEST(DepthBufferComposition, EachPixelOfTheBufferIsComposedFromItsOwnEntries) {
    REQUIRE_WINDOW_SYSTEM();
    // Four pixels of a row with a transparent front and back face of the failure surface,
    // the same shades throughout; the facings differ from pixel 1 on, and pixel 3 repeats
    // pixel 2. Each drawn pixel is the colour its own cell composes to.
    DepthBuffer buffer;
    manageDepthBuffer(buffer, 1, 4, 1, depthSlotCount);
    const double seconds[4][2] = {{0.05, 0.9}, {0.95, 0.1}, {0.5, 0.5}, {0.5, 0.5}};
    for (size_t x = 0; x < 4; ++x) {
        buffer.held[x] = (1u << 1) | (1u << 2);
        buffer.slots[1][x] = DepthSample{5.0, 0.6, seconds[x][0]};
        buffer.slots[2][x] = DepthSample{2.0, 0.6, seconds[x][1]};
    }
    buffer.written[0] = 0, buffer.written[1] = 0, buffer.written[2] = 3, buffer.written[3] = 0;
    OffscreenImage image = {nullptr, nullptr, nullptr};
    ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 3, 0));
    const PixelRect area = {0, 0, 4, 1};
    beginOffscreenDrawing(&image, nullptr, &area, true);
    composeDepthBuffer(buffer, 3, true);
    const int16_t keptRange[2] = {transparencyRange[0], transparencyRange[1]};
    transparencyRange[0] = 30, transparencyRange[1] = 90;
    std::vector<ColorRef> expected;
    for (int32_t x = 0; x < 4; ++x) {
        double rgb[3];
        ASSERT_TRUE(composeDepthCell(depthCellAt(buffer, x, 0), 3, true, rgb));
        expected.push_back(rgbColor((uint8_t)rgb[0], (uint8_t)rgb[1], (uint8_t)rgb[2]));
        EXPECT_EQ(getPixelColor(image.dc, x, 0), expected.back()) << x;
    }
    transparencyRange[0] = keptRange[0], transparencyRange[1] = keptRange[1];
    EXPECT_NE(expected[0], expected[1]) << "the facings make the two pixels differ";
    EXPECT_EQ(expected[2], expected[3]);
    deleteOffscreenImage(&image);
}

TEST(DepthBufferClipping, ATriangleIsCutWhereItCrossesThePlane) {
    struct Case {
        const char* what;
        double P[3][3];
        bool cut;
        double a[2], b[2];    // the ends' first two coordinates, in the order found
    };
    const Case cases[] = {
        {"across", {{0, 0, -1}, {2, 0, 1}, {0, 2, 1}}, true, {1, 0}, {0, 1}},
        {"through a vertex", {{0, 0, 0}, {2, 0, 1}, {2, 2, -1}}, true, {0, 0}, {2, 1}},
        {"touching at a vertex", {{1, 1, 0}, {2, 0, 1}, {0, 2, 1}}, true, {1, 1}, {1, 1}},
        {"an edge in the plane", {{0, 0, 0}, {2, 0, 0}, {0, 2, 1}}, true, {2, 0}, {0, 0}},
        {"one side", {{0, 0, 1}, {2, 0, 2}, {0, 2, 3}}, false, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        double segment[2][3];
        ASSERT_EQ(intersectTriangleWithPlane(c.P, 0.0, segment), c.cut) << c.what;
        if (!c.cut) continue;
        EXPECT_DOUBLE_EQ(segment[0][2], 0.0);
        EXPECT_DOUBLE_EQ(segment[1][2], 0.0);
        EXPECT_NEAR(segment[0][0], c.a[0], 1e-12) << c.what;
        EXPECT_NEAR(segment[0][1], c.a[1], 1e-12) << c.what;
        EXPECT_NEAR(segment[1][0], c.b[0], 1e-12) << c.what;
        EXPECT_NEAR(segment[1][1], c.b[1], 1e-12) << c.what;
    }
}

}  // namespace

namespace {

// One picture: a triangle at (dx, 0) through the surface passes, a ball at (bx, 10).
bool drawPicture(DepthBuffer& buffer, double dx, double bx) {
    manageDepthBuffer(buffer, 1, 40, 30, depthSlotCount);
    beginSurfacePasses(buffer);
    std::vector<SurfaceVertex> v = {{2 + dx, 2, 1, 0}, {30 + dx, 2, 2, 0}, {2 + dx, 24, 3, 0}};
    std::vector<SurfaceFacet> facets = {triangle(0, 0.6 + 0.05 * dx, 0.3)};
    queueSurfaceFacets(buffer, facets, v, surfaceFailure, true, false);
    const double centre[3] = {bx, 10, 50};
    drawStressBallIntoDepthBuffer(buffer, centre, 3, 1, true);
    return endSurfacePasses(buffer);
}

}  // namespace

// A redraw that meets the passes the buffer drew last keeps their layers and holds and
// composes to what a fresh buffer would; moved facets are drawn anew, and the old ones
// leave nothing behind.
TEST(DepthBufferKeptSurfaces, ARedrawOfTheSameFacetsHoldsWhatAFreshBufferHolds) {
    REQUIRE_WINDOW_SYSTEM();
    OffscreenImage keptImage = {nullptr, nullptr, nullptr}, freshImage = {nullptr, nullptr, nullptr};
    ASSERT_TRUE(createOffscreenImage(&keptImage, nullptr, 0, 0, 39, 29));
    ASSERT_TRUE(createOffscreenImage(&freshImage, nullptr, 0, 0, 39, 29));
    const PixelRect area = {0, 0, 40, 30};
    auto compose = [&](DepthBuffer& buffer, OffscreenImage& image) {
        beginOffscreenDrawing(&image, nullptr, &area, true);
        composeDepthBuffer(buffer, depthSlotCount, true);
    };
    DepthBuffer kept;
    EXPECT_FALSE(drawPicture(kept, 0, 8));
    compose(kept, keptImage);
    const double steps[][2] = {{0, 20}, {0, 8}, {5, 20}, {5, 12}};
    const bool reused[] = {true, true, false, true};
    for (size_t s = 0; s < std::size(steps); ++s) {
        EXPECT_EQ(drawPicture(kept, steps[s][0], steps[s][1]), reused[s]) << s;
        DepthBuffer fresh;
        drawPicture(fresh, steps[s][0], steps[s][1]);
        compose(kept, keptImage);
        compose(fresh, freshImage);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const DepthCell a = depthCellAt(kept, x, y), b = depthCellAt(fresh, x, y);
                for (int k = 0; k < depthSlotCount; ++k) {
                    ASSERT_EQ(a.occupancy[k], b.occupancy[k]) << s << ": " << x << "," << y << " slot " << k;
                    if (!a.occupancy[k]) continue;
                    EXPECT_EQ(a.depth[k], b.depth[k]);
                    EXPECT_EQ(a.shade[k], b.shade[k]);
                }
                EXPECT_EQ(a.occupancy[6], b.occupancy[6]);
            }
        EXPECT_EQ(kept.written[0] <= kept.written[2], fresh.written[0] <= fresh.written[2]);
        int32_t differing = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                differing += getPixelColor(keptImage.dc, x, y) != getPixelColor(freshImage.dc, x, y);
        EXPECT_EQ(differing, 0) << s;
    }
    deleteOffscreenImage(&keptImage);
    deleteOffscreenImage(&freshImage);
}
