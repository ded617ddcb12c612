// The byte raster of the primitive region preview: distances to the barriers, the digital
// boundary lines and the closing of thin barrier lines inside a filled area.
#include <gtest/gtest.h>

#include "graphics/rendering/primitive_region_preview.h"

#include <string>
#include <vector>

namespace {

// Rows of the raster as text: '#' a barrier (50), '|' a region line (40), 'o' filled (10),
// 'x' filled outside (20), '.' free.
void setRaster(const std::vector<std::string>& rows) {
    regionRaster.rows = static_cast<int32_t>(rows.size());
    regionRaster.columns = static_cast<int32_t>(rows[0].size());
    regionRaster.cells.assign(static_cast<size_t>(regionRaster.rows) * regionRaster.columns, 0);
    for (int32_t j = 0; j < regionRaster.rows; ++j)
        for (int32_t i = 0; i < regionRaster.columns; ++i) {
            const char c = rows[j][i];
            regionRaster.at(i, j) = c == '#' ? 50 : c == '|' ? 40 : c == 'o' ? 10 : c == 'x' ? 20 : 0;
        }
}

std::string rasterRow(int32_t j) {
    std::string row;
    for (int32_t i = 0; i < regionRaster.columns; ++i) {
        const int8_t v = regionRaster.at(i, j);
        row += v == 50 ? '#' : v == 40 ? '|' : v == 10 ? 'o' : v == 20 ? 'x' : '.';
    }
    return row;
}

// Worked by hand: border cells count as sources, a free cell takes minus the steps to the
// nearest source along an axis.
TEST(RegionRaster, FreeCellsTakeTheirAxisDistanceToTheNearestBarrierOrBorder) {
    setRaster({".......", ".......", "...#...", ".......", "......."});
    computeRasterBarrierDistances();
    EXPECT_EQ(regionRaster.at(3, 2), 50);
    EXPECT_EQ(regionRaster.at(1, 1), -1);   // one step from the border cells beside it
    EXPECT_EQ(regionRaster.at(2, 2), -1);   // beside the barrier
    EXPECT_EQ(regionRaster.at(5, 2), -1);   // one from the right border column
    EXPECT_EQ(regionRaster.at(4, 2), -1);
    EXPECT_EQ(regionRaster.at(1, 2), -1);
    // The border cells themselves are sources, left as they were.
    EXPECT_EQ(regionRaster.at(0, 0), 0);
    setRaster({"...........", "...........", "...........", "...........", "...........", "...........",
               "..........."});
    computeRasterBarrierDistances();
    // The middle of a 11 by 7 raster: 3 steps up or down to the border rows.
    EXPECT_EQ(regionRaster.at(5, 3), -3);
    EXPECT_EQ(regionRaster.at(2, 3), -2);
}

TEST(RegionRaster, BoundarySegmentsStepAlongTheLongerAxisAndTruncate) {
    struct Case {
        int32_t from[2], to[2];
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {{0, 0}, {4, 2}, {"||...", "..||.", "....|"}},   // slope 1/2 along i
        {{4, 2}, {0, 0}, {"|....", ".||..", "...||"}},   // the same line from its other end
        {{1, 0}, {2, 2}, {".|...", ".|...", "..|.."}},   // slope 1/2 along j
        {{0, 0}, {2, 2}, {"|....", ".|...", "..|.."}},   // equal extents: along i
    };
    for (const Case& c : cases) {
        setRaster({".....", ".....", "....."});
        drawRasterSegment(c.from[0], c.from[1], c.to[0], c.to[1], 40);
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(rasterRow(j), c.picture[j]) << c.from[0] << "," << c.from[1] << " to " << c.to[0] << "," << c.to[1];
    }
    // Cells off the raster are skipped, the rest drawn.
    setRaster({".....", ".....", "....."});
    drawRasterSegment(-2, 0, 2, 0, 40);
    EXPECT_EQ(rasterRow(0), "|||..");
}

// A curve drawn across a filled area leaves a line thinner than 5 cells between two filled
// cells: it is filled over; a wider barrier, or one with an outside fill on the way, stays.
TEST(RegionRaster, ThinLinesBetweenFilledCellsAlongARowAreFilledOver) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {".oo|oo.........", ".ooooo........."},
        {".oo####oo......", ".oooooooo......"},
        {".oo#####oo.....", ".oo#####oo....."},
        {".oo#x#oo.......", ".oo#x#oo......."},
        {"o|o............", "o|o............"},   // the first column is not scanned
    };
    for (const Case& c : cases) {
        setRaster({c.before});
        closeRasterRowGaps(10);
        EXPECT_EQ(rasterRow(0), c.after) << c.before;
    }
}

TEST(RegionRaster, AFillStopsAtPositiveCells) {
    setRaster({"......", ".##...", "#..#..", ".##...", "......"});
    growRasterFill(1, 2, 20);
    EXPECT_EQ(rasterRow(2), "#xx#..");
    EXPECT_EQ(rasterRow(0), "......");
    growRasterFill(5, 0, 10);
    EXPECT_EQ(rasterRow(0), "oooooo");
    EXPECT_EQ(rasterRow(2), "#xx#oo");
}

}  // namespace
