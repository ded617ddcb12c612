// The slip-surface sets: their names, the ".saf" file read back whole or refused with the
// sets unchanged, and the factor map's bands.
#include <gtest/gtest.h>

#include "results/slip_surface_sets.h"
#include "results/slope_stability.h"
#include "graphics/rendering/contour_rendering.h"
#include "platform/device_contexts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the slip-surface code through the process-wide state that slopeStability() and
// slipFactorMap() return. A fixture test starts from reset sets and its own temporary folder,
// usually fills in one grid and one curve by hand instead of running a search, then passes them
// through the file, the report or the factor map. Results are written directly into the sets, so
// the expected bytes, rows and bands follow from simple formulas in the centre index. The colour
// bar and turned grid tests need no fixture, as they work on objects of their own.
class SlipSurfaceSets : public testing::Test {
protected:
    void SetUp() override {
        resetSlopeStability();
        // mkdtemp writes the generated name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/slip-sets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        resetSlopeStability();
        // With an error_code argument, remove_all reports a failed removal through it and does not
        // throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A computed 2 x 3 grid (12 centres) and a curve of three points.
    static void twoSets() {
        // This reference is not used after the second append below, so nothing here depends on it
        // surviving growth of the list.
        SlipSurfaceSet& grid = appendSlipSurfaceSet();
        grid.defined = 1;
        grid.style = slipSurfaceCircleGrid;
        grid.method = safetyFactorFellenius;
        // A steps from corner 0 to corner 1 and B from corner 0 to corner 3. That makes 3 rows of
        // 4 centres, and centre 7 is row 1, column 3.
        grid.divisionsA = 2, grid.divisionsB = 3;
        grid.trialRadiusCount = 20, grid.minimumSlipLayers = 1;
        grid.rectangleCorners[0] = {24, 44, 0};
        grid.rectangleCorners[1] = {24, 60, 0};
        grid.rectangleCorners[2] = {40, 60, 0};
        grid.rectangleCorners[3] = {40, 44, 0};
        // Has to follow the corners and divisions it reads, and come before the loop, which runs
        // over the centres made here and writes into the result arrays by index.
        setUpSlipGrid(grid);
        for (size_t c = 0; c < grid.centres.size(); ++c) {
            // Centre 7 is the single undefined one. The others rise by 0.1 from 1.0 at centre 0 to
            // 2.1 at centre 11, the extremes entered by hand after the loop.
            grid.centreFactor[c] = c == 7 ? undefinedSafetyFactor : 1.0 + 0.1 * (double)c;
            grid.bestRadius[c] = 20 + (double)c;
            grid.bestEntryKey[c] = 0.1 * (double)c, grid.bestExitKey[c] = 2.0 + 0.1 * (double)c;
        }
        grid.computed = 1, grid.minimumCentre = 0, grid.minimumFactor = 1.0, grid.maximumFactor = 2.1;
        SlipSurfaceSet& curve = appendSlipSurfaceSet();
        curve.defined = 1, curve.computed = 1;
        curve.style = slipSurfaceCurve;
        curve.curvePoints = {{28, 26, 0}, {40, 25, 0}, {55, 40, 0}};
        curve.minimumFactor = 1.25;
    }
    std::string file(const char* name) const { return folder + "/" + name; }
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void writeBytes(const std::string& path, const std::string& bytes) {
        // Truncation matters because the refusal cases reuse one path, and a short case must not
        // keep the tail of a longer one before it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }
    std::string folder;
};

TEST_F(SlipSurfaceSets, NamesTakeTheFirstFreeLetterAndTheListRenumbersOnDelete) {
    for (int k = 0; k < 20; ++k) appendSlipSurfaceSet();
    SlopeStability& s = slopeStability();
    EXPECT_STREQ(s.sets[0].name, "S1");
    EXPECT_STREQ(s.sets[19].name, "S20");
    // S3 is taken: the next number-3 name gets a letter. "S1" also begins "S10" to "S19":
    // a new number 1 skips every letter those take.
    nameSlipSurfaceSet(s.sets[19], 3);
    EXPECT_STREQ(s.sets[19].name, "S3A");
    nameSlipSurfaceSet(s.sets[18], 1);
    EXPECT_STREQ(s.sets[18].name, "S1A");
    // Index 2 holds S3. Deleting it moves S4 into its place, so the current index stays 2 but now
    // means the next set; names are kept while list indices close up.
    s.currentSet = 2;
    deleteSlipSurfaceSet();
    ASSERT_EQ(s.sets.size(), 19u);
    EXPECT_EQ(s.currentSet, 2);
    EXPECT_STREQ(s.sets[2].name, "S4");
    for (size_t k = 0; k < s.sets.size(); ++k) EXPECT_EQ(s.sets[k].listIndex, (int16_t)k);
}

TEST_F(SlipSurfaceSets, TheFileReadsBackEverySetWithItsResultsAndSavesTheSameBytes) {
    twoSets();
    const std::string first = file("sets.saf"), second = file("again.saf");
    ASSERT_TRUE(writeSafetyFactorFile(first));
    // Count, then per set 555 bytes of header and its payload: 4 corners and 12 centres of
    // 7 doubles; 3 points of 3 doubles.
    EXPECT_EQ(bytesOf(first).size(), 2u + 555 + (12 + 12 * 7) * 8 + 555 + 3 * 3 * 8);
    // A copy, not a reference: the reset on the next line empties the list, and the values are
    // still needed for comparison with what is read back.
    const SlipSurfaceSet grid = slopeStability().sets[0];
    resetSlopeStability();
    ASSERT_TRUE(readSafetyFactorFile(first));
    const SlopeStability& s = slopeStability();
    ASSERT_EQ(s.sets.size(), 2u);
    EXPECT_EQ(s.currentSet, 1);
    const SlipSurfaceSet& read = s.sets[0];
    EXPECT_STREQ(read.name, "S1");
    EXPECT_TRUE(read.computed);
    EXPECT_EQ(read.method, safetyFactorFellenius);
    EXPECT_EQ(read.minimumCentre, 0);
    // Exact equality is right here, since the factors are stored as 8-byte doubles and pass
    // through no decimal text.
    EXPECT_EQ(read.centreFactor, grid.centreFactor);
    EXPECT_EQ(read.bestRadius, grid.bestRadius);
    EXPECT_EQ(read.bestExitKey, grid.bestExitKey);
    ASSERT_EQ(read.centres.size(), grid.centres.size());
    // The last centre lies on corner 2, diagonally opposite the corner where the grid starts.
    EXPECT_EQ(read.centres[11].x, 40.0);
    EXPECT_EQ(read.centres[11].y, 60.0);
    EXPECT_EQ(s.sets[1].curvePoints.size(), 3u);
    EXPECT_EQ(s.sets[1].minimumFactor, 1.25);
    ASSERT_TRUE(writeSafetyFactorFile(second));
    // Comparing the two files also covers stored fields that no expectation above names.
    EXPECT_EQ(bytesOf(first), bytesOf(second));
}

TEST_F(SlipSurfaceSets, AShortForeignOrOutOfRangeFileIsRefusedAndTheSetsStay) {
    twoSets();
    const std::string good = file("good.saf");
    ASSERT_TRUE(writeSafetyFactorFile(good));
    const std::string bytes = bytesOf(good);
    auto patched = [&](size_t at, int16_t value) {
        std::string b = bytes;
        // Stores the low byte first. The cast to unsigned keeps the sign out of the shift, so -1
        // becomes the bytes ff ff.
        b[at] = (char)(value & 0xff), b[at + 1] = (char)((uint16_t)value >> 8);
        return b;
    };
    // The first set's header follows the two-byte count, and the offsets added below are relative
    // to it: style at 259, method at 261, the two divisions at 263 and 265, the least centre at
    // 267.
    const size_t setStart = 2;
    // Several cases sit right at a limit: a count of 3 over data for two sets, or least centre 12
    // where the last index is 11. The text case has a plausible length, but its first two bytes,
    // "Sl", read as a count of 27731.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", bytes.substr(0, 1)},
        {"cut in the centres", bytes.substr(0, bytes.size() - 100)},
        {"a byte beyond", bytes + "x"},
        {"text", std::string("Slope stability data, version 1\n") + std::string(600, ' ')},
        {"count too large", patched(0, 3)},
        {"negative count", patched(0, -1)},
        {"250 divisions", patched(setStart + 263, 250)},
        {"no divisions", patched(setStart + 265, 0)},
        {"method 4", patched(setStart + 261, 4)},
        {"style 2", patched(setStart + 259, 2)},
        {"minimum centre past the grid", patched(setStart + 267, 12)},
    };
    for (const auto& c : cases) {
        resetSlopeStability();
        twoSets();
        // A successful read of this file leaves set 1 current, so 0 here also reveals a refused
        // read that moved the selection.
        slopeStability().currentSet = 0;
        const std::string path = file("bad.saf");
        writeBytes(path, c.bytes);
        EXPECT_FALSE(readSafetyFactorFile(path)) << c.what;
        const SlopeStability& s = slopeStability();
        ASSERT_EQ(s.sets.size(), 2u) << c.what;
        EXPECT_EQ(s.currentSet, 0) << c.what;
        EXPECT_EQ(s.sets[0].centres.size(), 12u) << c.what;
        EXPECT_EQ(s.sets[1].curvePoints.size(), 3u) << c.what;
    }
    EXPECT_FALSE(readSafetyFactorFile(file("missing.saf")));
    // A count of 0 reads back as one empty set.
    writeBytes(file("none.saf"), std::string(2, '\0'));
    ASSERT_TRUE(readSafetyFactorFile(file("none.saf")));
    ASSERT_EQ(slopeStability().sets.size(), 1u);
    EXPECT_FALSE(slopeStability().sets[0].defined);
    EXPECT_STREQ(slopeStability().sets[0].name, "S1");
}

TEST_F(SlipSurfaceSets, TheReportListsTheLeastFactorEveryCentreAndEveryCurvePoint) {
    EXPECT_EQ(slopeStabilityReportText(), "");
    twoSets();
    const std::string text = slopeStabilityReportText();
    const std::string head = "\n\n\n\n\n SLOPE STABILITY:\n\n Minimum safety factor=1.000000\n\n\n"
                             " <Circular definition of slip surface>\n\n"
                             " Point No.      x        \t  y            R           factor \n"
                             " --------   --------    ----------    ----------    ----------\n"
                             "      1         2.400e+01     4.400e+01     2.000e+01     1.000e+00\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Point 8 (row 1, column 3: x 40, y 52) is undefined: its mark -100.
    EXPECT_NE(text.find("      8         4.000e+01     5.200e+01     2.700e+01    -1.000e+02\n"), std::string::npos) << text;
    const std::string tail = " <Curve definition of slip surface>\n\n"
                             " Point No.      x        \t  y          factor \n"
                             " --------   --------    ----------    ----------\n"
                             "      1         2.800e+01     2.600e+01     1.250e+00\n"
                             "      2         4.000e+01     2.500e+01     1.250e+00\n"
                             "      3         5.500e+01     4.000e+01     1.250e+00\n\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap round, and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    ASSERT_TRUE(writeSlopeStabilityReport(file("report.txt")));
    EXPECT_EQ(bytesOf(file("report.txt")), text);
}

TEST_F(SlipSurfaceSets, TheMapPutsTheLeastCentreInTheLowestBandAndUndefinedOnesInTheTop) {
    twoSets();
    SlipSurfaceSet& grid = slopeStability().sets[0];
    SlipFactorMap& map = slipFactorMap();
    // The fraction is an input of the build and lives in the shared map, so it is set before
    // building and the map is rebuilt after every change to it.
    map.contourFraction = 1.0;
    buildSlipFactorMap(grid);
    EXPECT_EQ(map.displayedMinimum, 1.0);
    EXPECT_NEAR(map.displayedMaximum, 2.1, 1e-15);
    EXPECT_EQ(map.values[0], 0.0);
    // Scaled like a factor, the mark -100 would land far below zero; undefined centres are sent to
    // the top band instead.
    EXPECT_EQ(map.values[7], 9.0);
    // (1.5 - 1.0) / (2.1 - 1.0) x 10, and the largest factor clipped to 9.
    EXPECT_NEAR(map.values[5], 0.5 / 1.1 * 10, 1e-12);
    EXPECT_EQ(map.values[11], 9.0);
    // Half the range as the map's top, 1.55: from 90 % of the way to it (1.495) the top band.
    map.contourFraction = 0.5;
    buildSlipFactorMap(grid);
    EXPECT_NEAR(map.values[3], 0.3 / 0.55 * 10, 1e-12);
    EXPECT_NEAR(map.values[4], 0.4 / 0.55 * 10, 1e-12);
    // Factor 1.5 scales to 0.5 / 0.55 x 10 = 9.09, which is cut to 9.
    EXPECT_EQ(map.values[5], 9.0);
    // Equal factors leave no range: all of them the lowest band, no division by zero.
    for (size_t c = 0; c < grid.centreFactor.size(); ++c)
        if (c != 7) grid.centreFactor[c] = 1.3;
    map.contourFraction = 1.0;
    buildSlipFactorMap(grid);
    // The set still carries its old extremes 1.0 and 2.1, which would put 1.3 at 2.7. Zero shows
    // that the build takes its range from the centre factors themselves.
    for (size_t c = 0; c < grid.centreFactor.size(); ++c) EXPECT_EQ(map.values[c], c == 7 ? 9.0 : 0.0) << c;
}

TEST_F(SlipSurfaceSets, TheContourTrackbarHalvesTheMapsTopEvery2000BelowItsEnd) {
    struct Case { int32_t position; double fraction; };
    // The fraction is 2 to the power (position - 12000) / 2000: position 6000 gives 2^-3 = 1/8,
    // and position 0 gives 2^-6 = 1/64.
    const Case cases[] = {{12000, 1.0}, {10000, 0.5}, {6000, 1.0 / 8}, {0, 1.0 / 64}};
    for (const Case& c : cases) {
        EXPECT_NEAR(contourFractionOfPosition(c.position), c.fraction, 1e-15) << c.position;
        // The inverse must hit the integer position exactly, so a logarithm that comes out a hair
        // below 6000 may not be truncated to 5999.
        EXPECT_EQ(contourTrackbarPosition(c.fraction), c.position) << c.fraction;
    }
    // A value's fraction of the displayed range 1.0 to 2.1, and an empty range taken whole.
    twoSets();
    SlipFactorMap& map = slipFactorMap();
    map.contourFraction = 1.0;
    buildSlipFactorMap(slopeStability().sets[0]);
    EXPECT_NEAR(factorToContourFraction(1.55), 0.5, 1e-12);
    EXPECT_NEAR(factorToContourFraction(2.1), 1.0, 1e-12);
    // Collapsing the range by hand would make the plain quotient 0 / 0; the expected answer is the
    // full fraction 1.
    map.displayedMaximum = map.displayedMinimum;
    EXPECT_EQ(factorToContourFraction(1.0), 1.0);
}

// A width that ten does not divide: every column belongs to a band, the last one reaching
// the right edge, band k from column floor(k w / 10).
TEST(SlipFactorColourBar, TenBandsFromTheLowestAtTheLeftFillEveryColumn) {
    // At width 103 the bands start at columns 0, 10, 20, 30, 41, 51, 61, 72, 82 and 92, so their
    // widths are 10 or 11.
    const int32_t width = 103, height = 7;
    BitmapRef bar = drawFactorColourBar(width, height);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(getBitmapWidth(bar), width);
    std::vector<uint8_t> pixels((size_t)getBitmapStride(bar) * height);
    readBitmapPixels(bar, pixels.data(), (int32_t)pixels.size());
    for (int32_t y : {0, height - 1})
        for (int32_t x = 0; x < width; ++x) {
            // Walks down from the top band to the last one starting at or before x: column 40
            // stops at band 3, since band 4 starts at 41. Band 0 starts at 0, which ends the loop.
            int16_t band = 9;
            while (band * width / 10 > x) --band;
            uint8_t rgb[3];
            contourBandColour(band, 10, rgb);
            // Rows are a stride apart and pixels take four bytes in the order blue, green, red,
            // hence the reversed indices in the comparisons below.
            const uint8_t* p = &pixels[(size_t)y * getBitmapStride(bar) + 4 * (size_t)x];
            ASSERT_EQ(p[2], rgb[0]) << x << ", " << y;
            ASSERT_EQ(p[1], rgb[1]) << x << ", " << y;
            ASSERT_EQ(p[0], rgb[2]) << x << ", " << y;
        }
    // The bitmap belongs to the caller, who has to release it.
    deleteGdiObject(bar);
}

}  // namespace

// A grid turned by 30 degrees is the unturned one turned clockwise about the rectangle's
// middle in the model (x right, y up); the corners turn the same way.
TEST(SlipCentreGrid, ATurnedRectanglesGridIsTheUnturnedOneTurnedClockwise) {
    SlipSurfaceSet flat{}, turned{};
    const SlipPoint corners[4] = {{24, 44, 0}, {24, 60, 0}, {40, 60, 0}, {40, 44, 0}};
    for (SlipSurfaceSet* set : {&flat, &turned}) {
        std::copy(corners, corners + 4, set->rectangleCorners);
        // Unequal divisions give 3 rows of 5 centres, so exchanging the two directions would show
        // up.
        set->divisionsA = 2, set->divisionsB = 4;
    }
    turned.rectangleRotation = 30;
    setUpSlipGrid(flat);
    setUpSlipGrid(turned);
    ASSERT_EQ(turned.centres.size(), 15u);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    for (size_t k = 0; k < flat.centres.size(); ++k) {
        // Offsets from the rectangle's middle, (32, 52), about which the turn is made.
        const double g = flat.centres[k].x - 32, h = flat.centres[k].y - 52;
        EXPECT_NEAR(turned.centres[k].x, 32 + g * c + h * s, 1e-12) << k;
        EXPECT_NEAR(turned.centres[k].y, 52 - g * s + h * c, 1e-12) << k;
    }
    // Clockwise: the top left corner (24, 60) moves right.
    SlipPoint out[4];
    rotateRectangleCorners(corners, out, 30);
    // Corner 1 is offset (-8, 8) from the middle, so it lands at about (29.07, 62.93).
    EXPECT_NEAR(out[1].x, 32 - 8 * c + 8 * s, 1e-12);
    EXPECT_NEAR(out[1].y, 52 + 8 * s + 8 * c, 1e-12);
    EXPECT_GT(out[1].x, 24);
    for (int k : {0, 1, 2, 3}) {
        // With five centres to a row, corners 0 to 3 are centres 0, 10, 14 and 4: the corner order
        // goes round the rectangle while the grid runs row by row.
        const size_t at = k == 0 ? 0 : k == 1 ? 10 : k == 2 ? 14 : 4;
        EXPECT_NEAR(out[k].x, turned.centres[at].x, 1e-12) << k;
        EXPECT_NEAR(out[k].y, turned.centres[at].y, 1e-12) << k;
    }
}
