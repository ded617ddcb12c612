// The size grid spread from a region's boundary: a constant spacing stays that constant
// everywhere (with mid-side nodes too), a graded boundary gives sizes between its extremes
// rising from the fine side to the coarse, the bilinear reading is exact for bilinear
// values and clamps outside, and a boundary too fine for its extent coarsens the cells.
#include <gtest/gtest.h>

#include "tests/mesh/region_outlines.h"

#include "mesh/spacing_grid.h"

#include <cmath>

namespace {

using namespace region_outlines;

class SizeGrid : public ::testing::Test {
protected:
    void SetUp() override { finishRegionMeshRun(); }
    void TearDown() override { finishRegionMeshRun(); }
    MeshSizeGrid grid;
};

TEST_F(SizeGrid, AnEvenSpacingGivesThatSizeEverywhere) {
    struct Case {
        const char* name;
        int divisionsPerSide;
        int32_t order;
        double size;
    };
    // Mid-side nodes halve the segments: one element side is two of them.
    const Case cases[] = {{"linear, 0.5", 8, 1, 0.5}, {"quadratic, 0.25 segments", 16, 2, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RegionNode*> loop = addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, std::vector<int>(4, c.divisionsPerSide));
        ASSERT_TRUE(buildMeshSizeGrid(&grid, {loop}, true, c.order));
        for (RegionNode* n : loop) EXPECT_NEAR(n->targetSpacing, c.size, 1e-12);
        EXPECT_NEAR(grid.cellSize, c.size, 1e-12);
        EXPECT_TRUE(grid.converged);
        for (double v : grid.values) EXPECT_NEAR(v, c.size, 1e-12);
        for (double x : {-3.0, 0.3, 2.17, 3.99, 9.0}) {
            double p[2] = {x, 0.5 * x};
            EXPECT_NEAR(interpolateMeshSize(grid, p), c.size, 1e-12);
        }
        finishRegionMeshRun();
    }
}

TEST_F(SizeGrid, AnOpenChainEndTakesItsOneSegmentAndCoincidentNodesAreRefused) {
    RegionNode* a = at(0, 0);
    RegionNode* b = at(1, 0);
    RegionNode* c = at(4, 0);
    ASSERT_TRUE(buildMeshSizeGrid(&grid, {{a, b, c}}, false, 1));
    EXPECT_DOUBLE_EQ(a->targetSpacing, 1);
    EXPECT_DOUBLE_EQ(b->targetSpacing, 2);   // segments of 1 and 3
    EXPECT_DOUBLE_EQ(c->targetSpacing, 3);
    EXPECT_EQ(grid.rows, 1);                 // one row: read along x only
    double middle[2] = {2.5, 7};
    EXPECT_NEAR(interpolateMeshSize(grid, middle), grid.values[2] * 0.5 + grid.values[3] * 0.5, 1e-12);
    ASSERT_TRUE(buildMeshSizeGrid(&grid, {{a, b, c}}, false, 2));
    EXPECT_DOUBLE_EQ(b->targetSpacing, 4);
    // A piece whose two nodes coincide would make cells of no size.
    EXPECT_FALSE(buildMeshSizeGrid(&grid, {{a, b, c}, {at(5, 5), at(5, 5)}}, false, 1));
    EXPECT_TRUE(grid.values.empty());
}

// The relaxation is Laplace's equation: no value above the largest boundary size or below
// the smallest, and up the middle of a square fine below and coarse above it rises.
TEST_F(SizeGrid, AGradedBoundaryIsSpreadBetweenItsExtremes) {
    std::vector<RegionNode*> loop = addPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {16, 8, 4, 8});
    ASSERT_TRUE(buildMeshSizeGrid(&grid, {loop}, true, 1));
    EXPECT_DOUBLE_EQ(grid.cellSize, 0.25);
    EXPECT_TRUE(grid.converged);
    for (double v : grid.values) {
        EXPECT_GE(v, 0.25 - 1e-12);
        EXPECT_LE(v, 1 + 1e-12);
    }
    double previous = 0;
    for (double y = 0.2; y < 4; y += 0.4) {
        double p[2] = {2, y};
        double v = interpolateMeshSize(grid, p);
        EXPECT_GT(v, previous) << y;
        previous = v;
    }
}

TEST_F(SizeGrid, TheReadingIsBilinearInsideAndClampedOutside) {
    grid.cellSize = 0.5, grid.origin[0] = 1, grid.origin[1] = -1;
    grid.columns = 3, grid.rows = 4;
    auto f = [](double x, double y) { return 2 + 3 * x - y + 0.5 * x * y; };
    for (int32_t i = 0; i < grid.columns; ++i)
        for (int32_t j = 0; j < grid.rows; ++j) grid.values.push_back(f(1 + 0.5 * i, -1 + 0.5 * j));
    const double inside[][2] = {{1.1, -0.9}, {1.74, 0.2}, {1.99, 0.49}, {1.5, -0.5}};
    for (const auto& p : inside) EXPECT_NEAR(interpolateMeshSize(grid, p), f(p[0], p[1]), 1e-12);
    // Left of and below the grid: the first column and row; beyond it the last.
    const double outside[][4] = {{-5, -0.5, 1, -0.5}, {1.25, -8, 1.25, -1}, {9, 9, 2, 0.5}, {-1, 3, 1, 0.5}};
    for (const auto& p : outside) EXPECT_NEAR(interpolateMeshSize(grid, p), f(p[2], p[3]), 1e-12);
    MeshSizeGrid one;
    one.cellSize = 1, one.columns = 1, one.rows = 1, one.values = {0.7};
    double anywhere[2] = {-40, 300};
    EXPECT_DOUBLE_EQ(interpolateMeshSize(one, anywhere), 0.7);
}

TEST_F(SizeGrid, AFineDetailInAWideRegionCoarsensTheCells) {
    std::vector<RegionNode*> loop = {at(0, 0), at(1e-4, 0), at(1000, 0), at(1000, 1000), at(0, 1000)};
    ASSERT_TRUE(buildMeshSizeGrid(&grid, {loop}, true, 1));
    EXPECT_LE(static_cast<int64_t>(grid.columns) * grid.rows, meshSizeGridCellLimit);
    EXPECT_GT(grid.cellSize, 0.4);
    EXPECT_EQ(grid.values.size(), static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
    for (double v : grid.values) EXPECT_TRUE(v > 0 && v <= 1000) << v;
}

}  // namespace
