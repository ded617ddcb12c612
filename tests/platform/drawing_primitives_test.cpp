// Drawing primitives on an off-screen image, checked pixel by pixel.
#include <gtest/gtest.h>

#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "shell/screen_preferences.h"
#include "tests/support/test_support.h"

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Holds (x, y) pairs. A set ignores order and repeats, so a drawing can be compared whole with the
// pixels expected: one missing or one extra fails the test.
typedef std::set<std::pair<int, int>> PixelSet;
const ColorRef white = rgbColor(255, 255, 255), black = 0, red = rgbColor(255, 0, 0);

// Each test draws on a fresh 40 by 40 image. The primitives take no target; they work through
// globals such as currentDrawingDc, drawingBounds, currentFillBrush and currentEdgePen, which
// SetUp and TearDown put into a known state around each test.
class OffscreenDrawing : public testing::Test {
protected:
    OffscreenImage image = {nullptr, nullptr, nullptr};
    PenRef redPen = nullptr;
    BrushRef redBrush = nullptr;

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        OutputTarget = outputToWindow;
        openGlViewFlag = 0;
        // Several tests switch to the dark background by setting this to 0 and do not set it back,
        // so the light one has to be chosen again each time.
        screenPreferences.windowBackground = 1;
        // The corners are inclusive: 0 to 39 makes 40 pixels a side. Creating the image also makes
        // it the current drawing target, which the next check confirms, since otherwise the
        // primitives would draw elsewhere.
        ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 39, 39));
        ASSERT_EQ(currentDrawingDc.dc, image.dc);
        drawingBounds = PixelRect{0, 0, 39, 39};
        createPenTable();
        // The font cache is built by the first test that needs it and kept for the later ones;
        // TearDown does not release it.
        if (FontCache[0] == nullptr) createFontCache();
        redPen = createSolidPen(1, red);
        redBrush = createSolidBrush(red);
        selectPen(getStockObject(stockBlackPen));
    }
    void TearDown() override {
        // The pen mode may still be XOR after a test that chose it, so copying is restored here
        // for the next one.
        setCopyPenMode();
        deleteOffscreenImage(&image);
        deleteGdiObject(redPen);
        deleteGdiObject(redBrush);
        // The fill and edge are globals that outlive the test, so they must not go on naming this
        // test's brush or pen.
        currentFillBrush = nullptr;
        currentEdgePen = nullptr;
    }
    ColorRef at(int x, int y) { return getPixelColor(image.dc, x, y); }
    PixelSet pixelsOf(ColorRef color) {
        PixelSet found;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (at(x, y) == color) found.insert({x, y});
        return found;
    }
    PixelSet nonWhite() {
        PixelSet found;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (at(x, y) != white) found.insert({x, y});
        return found;
    }
    // Takes a copy of the raw bitmap, row bytes times height, for comparing whole images. The
    // block from copyBitmapBits belongs to the caller, so it is freed once the vector has its own
    // copy.
    std::vector<uint8_t> bits() {
        uint8_t* block = copyBitmapBits(image.bitmap);
        std::vector<uint8_t> copy(block, block + getBitmapRowBytes(image.bitmap) * getBitmapHeight(image.bitmap));
        freeBitmapBits(block);
        return copy;
    }
};

// The outline of a square with both low and high included. The corners are inserted twice and
// counted once: from 10 to 19 the ring has 4 * 10 - 4 = 36 pixels.
PixelSet rectangleRing(int low, int high) {
    PixelSet ring;
    for (int i = low; i <= high; ++i) {
        ring.insert({i, low});
        ring.insert({i, high});
        ring.insert({low, i});
        ring.insert({high, i});
    }
    return ring;
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    std::function<PixelSet()> expected;
};

TEST_F(OffscreenDrawing, LinesCoverTheirFirstPointAndNotTheirLast) {
    // The direction matters: from 8 to 2 the line covers x = 8 to 3, while from 2 to 8 it covers 2
    // to 7. In the shallow case x = 4 gives 1.33 and row 1, x = 5 gives 1.67 and row 2. A line
    // that ends where it starts draws nothing.
    const LineCase cases[] = {
        {"horizontal", 2, 5, 8, 5, [] { PixelSet s; for (int x = 2; x < 8; ++x) s.insert({x, 5}); return s; }},
        {"leftwards", 8, 5, 2, 5, [] { PixelSet s; for (int x = 8; x > 2; --x) s.insert({x, 5}); return s; }},
        {"vertical", 4, 1, 4, 9, [] { PixelSet s; for (int y = 1; y < 9; ++y) s.insert({4, y}); return s; }},
        {"diagonal", 1, 1, 6, 6, [] { PixelSet s; for (int i = 1; i < 6; ++i) s.insert({i, i}); return s; }},
        // y = x / 3 rounded to the nearest pixel (no ties between 0 and 8).
        {"shallow", 0, 0, 9, 3, [] { PixelSet s; for (int x = 0; x < 9; ++x) s.insert({x, (int)std::lround(x / 3.0)}); return s; }},
        {"single point", 7, 7, 7, 7, [] { return PixelSet(); }},
        // Ends far outside: only the part over the image, without walking the rest.
        {"far across", -2000000000, 5, 2000000000, 5, [] { PixelSet s; for (int x = 0; x < 40; ++x) s.insert({x, 5}); return s; }},
        {"to a far corner", 10, 10, INT32_MIN, INT32_MIN, [] { PixelSet s; for (int i = 10; i >= 0; --i) s.insert({i, i}); return s; }},
        {"far away", -2000000000, -5, 2000000000, -5, [] { return PixelSet(); }},
    };
    for (const LineCase& c : cases) {
        eraseRectToWhite(0, 0, 39, 39);
        moveToPoint(c.x0, c.y0);
        lineToPoint(c.x1, c.y1);
        EXPECT_EQ(nonWhite(), c.expected()) << c.name;
    }
}

TEST_F(OffscreenDrawing, RectangleOutlineExcludesRightAndBottomWhileEraseIncludesThem) {
    drawRectangleOutline(10, 10, 20, 20);
    EXPECT_EQ(nonWhite(), rectangleRing(10, 19));

    fillRectWithBackground(0, 0, 39, 39);     // light background: white everywhere
    screenPreferences.windowBackground = 0;
    fillRectWithBackground(0, 0, 39, 39);     // dark background: black everywhere
    // All 40 x 40 pixels are black, so this fill includes its right and bottom edges; without them
    // only 39 x 39 = 1521 would be.
    EXPECT_EQ(pixelsOf(black).size(), 1600u);
    eraseRectToWhite(10, 10, 20, 20);
    PixelSet erased = pixelsOf(white);
    // The same four numbers give three sizes: the erase takes 11 x 11 = 121 pixels with 20
    // included, the brush fill below 10 x 10 = 100 up to 19, and the outline above runs from 10 to
    // 19.
    EXPECT_EQ(erased.size(), 121u);
    EXPECT_TRUE(erased.count({10, 10}) && erased.count({20, 20}));

    eraseRectToWhite(0, 0, 39, 39);
    currentFillBrush = redBrush;
    fillRectWithCurrentBrush(PixelRect{10, 10, 20, 20});
    PixelSet filled = pixelsOf(red);
    EXPECT_EQ(filled.size(), 100u);
    EXPECT_TRUE(filled.count({19, 19}) && !filled.count({20, 20}));
}

TEST_F(OffscreenDrawing, PolygonFillsItsInsideAndOutlinesWithTheEdgePen) {
    const PixelPoint square[4] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    currentFillBrush = redBrush;
    currentEdgePen = getStockObject(stockBlackPen);
    fillPolygon(square, 4);
    // Unlike the rectangle outline, the polygon's edge passes through its far corners at 12. It is
    // drawn over the fill, which leaves red only from 3 to 11.
    EXPECT_EQ(pixelsOf(black), rectangleRing(2, 12));
    PixelSet inside;
    for (int y = 3; y <= 11; ++y)
        for (int x = 3; x <= 11; ++x) inside.insert({x, y});
    EXPECT_EQ(pixelsOf(red), inside);

    eraseRectToWhite(0, 0, 39, 39);
    // A count of zero draws nothing, although the brush and pen are still set and the points are
    // valid.
    fillPolygon(square, 0);
    EXPECT_TRUE(nonWhite().empty());
}

// A brush or pen deleted while it is the fill or edge (the stock table at the program's
// end) is not used by the next polygon, which fills nothing instead of reading it.
TEST_F(OffscreenDrawing, ADeletedFillBrushOrEdgePenIsNotDrawnWithAfterwards) {
    const PixelPoint square[4] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    // The test makes its own brush and pen because it deletes them; TearDown deletes the fixture's
    // redBrush and redPen, which must therefore live until then.
    BrushRef brush = createSolidBrush(red);
    PenRef pen = createSolidPen(1, red);
    currentFillBrush = brush;
    currentEdgePen = pen;
    deleteGdiObject(brush);
    deleteGdiObject(pen);
    EXPECT_EQ(currentFillBrush, nullptr);
    EXPECT_EQ(currentEdgePen, nullptr);
    fillPolygon(square, 4);
    EXPECT_TRUE(pixelsOf(red).empty());
}

// A quadrilateral split about an inner point into four triangles, each filled alone
// without an outline over a red ground, as the contour bands fill a face's triangles:
// no pixel inside the quadrilateral stays red along the seams.
TEST_F(OffscreenDrawing, TrianglesFilledSideBySideLeaveNoGapAlongTheirSharedEdges) {
    const PixelPoint rings[3][4] = {{{2, 3}, {37, 6}, {35, 36}, {4, 33}},
                                    {{1, 1}, {38, 2}, {37, 38}, {3, 37}},
                                    {{5, 2}, {36, 9}, {30, 37}, {1, 30}}};
    const PixelPoint centres[3] = {{19, 21}, {23, 17}, {14, 25}};
    const BrushRef blackBrush = createSolidBrush(black);
    for (int r = 0; r < 3; ++r) {
        currentFillBrush = redBrush;
        fillRectWithCurrentBrush(PixelRect{0, 0, 40, 40});
        currentFillBrush = blackBrush;
        // No outline may be drawn: an edge pen would paint over the seams and hide a gap between
        // two fills.
        currentEdgePen = getStockObject(stockNullPen);
        for (int k = 0; k < 4; ++k) {
            // Neighbouring triangles share the edge from the centre to a ring corner. The
            // remainder by 4 joins the last corner to the first, so the four triangles close
            // around the centre.
            const PixelPoint triangle[3] = {centres[r], rings[r][k], rings[r][(k + 1) % 4]};
            fillPolygon(triangle, 3);
        }
        int32_t gaps = 0;
        // The square from 10 to 27 lies inside all three quadrilaterals and contains their
        // centres, so any red pixel found in it is a gap and not ground outside the shape.
        for (int y = 10; y < 28; ++y)
            for (int x = 10; x < 28; ++x) gaps += at(x, y) == red;
        EXPECT_EQ(gaps, 0) << "ring " << r;
    }
    deleteGdiObject(blackBrush);
}

// A triangle's top cut off between pixels along its two edges and filled over it: the
// cut takes exactly the pixels whose centres lie inside it, so none along the triangle's
// edges past the cut keeps the triangle's colour (rounded to pixels, the cut's corners
// would leave the edges).
TEST_F(OffscreenDrawing, AFractionalPolygonCutAlongATrianglesEdgesCoversItsPixelsThere) {
    const PixelPoint triangle[3] = {{3, 36}, {36, 30}, {14, 2}};
    const BrushRef blackBrush = createSolidBrush(black);
    struct Cut {
        double t, u;   // along the edges from the first and second corners to the third
    };
    for (const Cut& cut : {Cut{0.37, 0.61}, Cut{0.55, 0.45}, Cut{0.13, 0.87}}) {
        eraseRectToWhite(0, 0, 39, 39);
        currentFillBrush = blackBrush;
        currentEdgePen = getStockObject(stockNullPen);
        fillPolygon(triangle, 3);
        const PixelPoint &a = triangle[0], &b = triangle[1], &c = triangle[2];
        // The cut's first two corners lie on the triangle's edges at fractions of a pixel. With t
        // = 0.37 and u = 0.61 they are (7.07, 23.42) and (22.58, 12.92); the third is the
        // triangle's own corner (14, 2).
        const double top[3][2] = {{a.x + cut.t * (c.x - a.x), a.y + cut.t * (c.y - a.y)},
                                  {b.x + cut.u * (c.x - b.x), b.y + cut.u * (c.y - b.y)},
                                  {(double)c.x, (double)c.y}};
        currentFillBrush = redBrush;
        fillFractionalPolygon(top, 3);
        // The least signed distance of a point from the cut's three sides, inside > 0; the
        // fill places its edges to a twentieth of a pixel.
        auto inside = [&](double x, double y) {
            double least = 1e9;
            for (int k = 0; k < 3; ++k) {
                const double* p = top[k];
                const double* q = top[(k + 1) % 3];
                const double* r = top[(k + 2) % 3];
                double nx = p[1] - q[1], ny = q[0] - p[0], norm = std::hypot(nx, ny);
                // The normal is turned to point towards the third corner, so the inside is
                // positive whichever way round the corners run. Dividing by its length below makes
                // the result a distance in pixels.
                if (nx * (r[0] - p[0]) + ny * (r[1] - p[1]) < 0) nx = -nx, ny = -ny;
                least = std::min(least, (nx * (x - p[0]) + ny * (y - p[1])) / norm);
            }
            return least;
        };
        int32_t wrong = 0, taken = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // A pixel belongs to the cut by its centre, half a pixel right of and below its
                // integer position.
                double d = inside(x + 0.5, y + 0.5);
                // This close to a side the fill may fall either way, so the pixel is not judged.
                if (std::fabs(d) < 0.05) continue;
                taken += at(x, y) == red;
                // Counts errors in both directions: a pixel inside the cut that is not red, and a
                // pixel outside it that is.
                wrong += d > 0 ? at(x, y) != red : at(x, y) == red;
            }
        EXPECT_GT(taken, 20) << cut.t;
        EXPECT_EQ(wrong, 0) << cut.t;
    }
    deleteGdiObject(blackBrush);
}

TEST_F(OffscreenDrawing, WindingRuleFillsTheMiddleOfAStarAndTheAlternateRuleLeavesIt) {
    PixelPoint star[5];
    for (int k = 0; k < 5; ++k) {
        // Steps of 144 degrees go to every second point of the star, so the path crosses itself
        // and runs twice around the centre. The first corner is the top, (20, 2), and the second,
        // at 54 degrees, rounds to (31, 35).
        double angle = (-90.0 + 144.0 * k) * M_PI / 180.0;
        star[k] = PixelPoint{(int32_t)std::lround(20 + 18 * std::cos(angle)), (int32_t)std::lround(20 + 18 * std::sin(angle))};
    }
    currentFillBrush = redBrush;
    currentEdgePen = getStockObject(stockNullPen);
    fillPolygon(star, 5);
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(20, 5), red);   // inside a point of the star

    eraseRectToWhite(0, 0, 39, 39);
    selectPen(getStockObject(stockNullPen));
    fillPolygonAlternate(star, 5);
    // The centre is enclosed twice, an even number, so the alternate rule leaves it white while
    // the winding rule fills it. The star's upper point is enclosed once and is filled by both.
    EXPECT_EQ(at(20, 20), white);
    EXPECT_EQ(at(20, 5), red);
}

TEST_F(OffscreenDrawing, ClosedPolylineOfThreePointsIsATriangle) {
    const PixelPoint corners[3] = {{5, 5}, {15, 5}, {5, 15}};
    drawClosedPolyline(corners, 3);
    // Each side leaves out its last point, which the next side draws as its first, so no corner is
    // missing or needs a special case: three sides of 10 pixels make 30.
    PixelSet expected;
    for (int i = 0; i < 10; ++i) {
        expected.insert({5 + i, 5});        // top edge
        expected.insert({15 - i, 5 + i});   // hypotenuse
        expected.insert({5, 15 - i});       // closing edge
    }
    EXPECT_EQ(nonWhite(), expected);
}

TEST_F(OffscreenDrawing, ClipRectLimitsEveryPrimitiveUntilClippingIsRemoved) {
    EXPECT_EQ(saveClipRegion(), nullptr);   // no clip yet
    // Right and bottom are excluded, so the clip covers x and y from 10 to 19, which is 100
    // pixels.
    setClipRect(PixelRect{10, 10, 20, 20});
    moveToPoint(0, 15);
    lineToPoint(39, 15);
    currentFillBrush = redBrush;
    fillRectWithCurrentBrush(PixelRect{0, 0, 40, 12});
    setPixelClipped(5, 5, black);
    drawTextAt(0, 30, "WWWWWWWW");
    for (const auto& p : nonWhite()) {
        EXPECT_GE(p.first, 10);
        EXPECT_LT(p.first, 20);
        EXPECT_GE(p.second, 10);
        EXPECT_LT(p.second, 20);
    }
    EXPECT_EQ(at(10, 15), black);
    // The brush fill covers rows 0 to 11, of which the clip lets rows 10 and 11 through. They stay
    // clear of the black line in row 15, so both drawings can be checked at the end.
    EXPECT_EQ(at(19, 10), red);

    RegionRef saved = saveClipRegion();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(isPointInRegion(saved, 19, 19));
    EXPECT_FALSE(isPointInRegion(saved, 20, 19));
    // Null removes the clip altogether. The saved region is not affected by this and is applied
    // again below.
    restoreClipRegion(nullptr);
    fillRectWithCurrentBrush(PixelRect{0, 0, 40, 40});
    EXPECT_EQ(pixelsOf(red).size(), 1600u);
    restoreClipRegion(saved);   // the saved clip applies again
    eraseRectToWhite(0, 0, 39, 39);
    // The image was wholly red, so the erase over all of it can whiten only the 10 x 10 pixels
    // inside the restored clip.
    EXPECT_EQ(pixelsOf(white).size(), 100u);
}

TEST_F(OffscreenDrawing, XorDrawnTwiceLeavesTheImageUnchanged) {
    currentFillBrush = redBrush;
    fillRectWithCurrentBrush(PixelRect{5, 5, 30, 25});
    drawTextAt(2, 36, "Mesh");
    std::vector<uint8_t> before = bits();

    const PixelPoint triangle[3] = {{3, 30}, {35, 12}, {20, 38}};
    // Both passes have to draw exactly the same thing for the second to undo the first. The black
    // pen is therefore selected at the start: the wide blue pen is still selected when the first
    // pass ends, and the second would otherwise draw its rectangle and first lines with it.
    auto rubberBands = [&] {
        selectPen(getStockObject(stockBlackPen));
        drawRectangleOutline(8, 8, 33, 28);
        moveToPoint(0, 0);
        lineToPoint(39, 27);
        lineToPoint(2, 39);
        selectWidePureBluePen();
        moveToPoint(0, 20);
        lineToPoint(39, 22);
        currentEdgePen = getStockObject(stockWhitePen);
        fillPolygon(triangle, 3);
        frameEllipse(4, 4, 36, 30);
    };
    setXorPenMode();
    rubberBands();
    // Shows that the first pass changed something; without this, primitives that drew nothing
    // would pass the comparison below.
    EXPECT_NE(bits(), before);
    rubberBands();
    EXPECT_EQ(bits(), before);
}

TEST_F(OffscreenDrawing, TextLandsInsideItsMeasuredExtent) {
    selectFontArial14();
    setTextColor(black);
    const char* text = "Mesh 12";
    int32_t width, height;
    measureTextExtent(text, &width, &height);
    // A sensible extent and a fair number of inked pixels are required first, or the loop over the
    // pixels could pass without checking much.
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 10);
    drawTextAt(5, 25, text);
    PixelSet inked = nonWhite();
    ASSERT_GT(inked.size(), 20u);
    for (const auto& p : inked) {
        EXPECT_GE(p.first, 5);
        EXPECT_LT(p.first, 5 + width);
        // The text was drawn at y = 25 and its top lies 10 pixels higher, so its rows start at 15.
        EXPECT_GE(p.second, 15);
        EXPECT_LT(p.second, 15 + height);
    }

    // The top is 10 pixels above y: at y = 5 it lies at -5, cutting the text.
    eraseRectToWhite(0, 0, 39, 39);
    drawTextAt(5, 5, text);
    inked = nonWhite();
    EXPECT_FALSE(inked.empty());
    for (const auto& p : inked) EXPECT_LT(p.second, height - 5);

    eraseRectToWhite(0, 0, 39, 39);
    // A negative x draws nothing at all, where a top above the image only cut the text. 32768 is
    // one more than the largest signed 16-bit value.
    drawTextAt(-1, 20, text);
    drawTextAt(5, 32768, text);
    EXPECT_TRUE(nonWhite().empty());
}

TEST_F(OffscreenDrawing, OutlinedTextDrawsTheBackgroundColourAroundTheForeground) {
    selectFontArialBold18();
    screenPreferences.windowBackground = 0;       // dark: outline black, text white
    // Makes the ground white whatever the background setting, so the black pixels found afterwards
    // can come only from the outline.
    patBlt(image.dc, 0, 0, 40, 40, ropWhiteness);
    drawOutlinedText(4, 20, "I");
    EXPECT_FALSE(pixelsOf(black).empty());
    EXPECT_FALSE(pixelsOf(white).empty());
    drawOutlinedRedText(20, 20, "I");
    EXPECT_FALSE(pixelsOf(rgbColor(255, 63, 63)).empty());
}

TEST_F(OffscreenDrawing, BoundedPixelSettersSkipPointsOutsideDrawingBounds) {
    ColorRefTable[7] = red;
    // These bounds include all four sides: x = 10 and y = 12 are drawn, while x = 11 and y = 13
    // are not. Both setters, by colour index and by colour, have to agree on each case.
    drawingBounds = PixelRect{5, 6, 10, 12};
    struct Case {
        int x, y;
        bool drawn;
    } cases[] = {{10, 8, true}, {11, 8, false}, {5, 12, true}, {4, 8, false}, {7, 5, false}, {7, 13, false}};
    for (const Case& c : cases) {
        eraseRectToWhite(0, 0, 39, 39);
        setPixelByColorIndex(c.x, c.y, 7);
        EXPECT_EQ(at(c.x, c.y) == red, c.drawn) << c.x << "," << c.y;
        eraseRectToWhite(0, 0, 39, 39);
        setPixelClipped(c.x, c.y, red);
        EXPECT_EQ(at(c.x, c.y) == red, c.drawn) << c.x << "," << c.y;
    }
    // The 16-bit reduction puts 65536 + 7 at 7.
    setPixelByColorIndex(65536 + 7, 8, 7);
    EXPECT_EQ(at(7, 8), red);
}

// A row of pixels keeps to the image, to the clip rectangle and to its drawn marks.
TEST_F(OffscreenDrawing, APixelRowKeepsToTheImageTheClipAndItsMarks) {
    std::vector<uint32_t> colours(50, packedRgb(255, 0, 0));
    std::vector<uint8_t> drawn(50, 1);
    drawn[5 + 12] = 0;    // pixel x = 12 of a row from x = -5
    // Entry i of the arrays belongs to pixel x = -5 + i, so entries 0 to 4 fall to the left of the
    // image and 45 to 49 to the right of it.
    setPixelRowRgb(-5, 3, 50, colours.data(), drawn.data());
    setPixelRowRgb(0, 40, 40, colours.data(), drawn.data());    // below the image
    setPixelRowRgb(0, -1, 40, colours.data(), drawn.data());
    for (int x = 0; x < 40; ++x) EXPECT_EQ(at(x, 3) == red, x != 12) << x;
    // One row of 40 pixels less the unmarked one; the rows at y = 40 and y = -1 added nothing.
    EXPECT_EQ(pixelsOf(red).size(), 39u);
    setClipRect(PixelRect{10, 10, 20, 20});
    // Both arrays are moved on by 5 because this row starts at x = 0, so the unmarked entry 17
    // lands on x = 12 again.
    setPixelRowRgb(0, 15, 40, colours.data() + 5, drawn.data() + 5);
    setPixelRowRgb(0, 5, 40, colours.data(), drawn.data());    // above the clip
    restoreClipRegion(nullptr);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(at(x, 15) == red, x >= 10 && x < 20 && x != 12) << x;
    // The clip lets columns 10 to 19 through, and x = 12 is unmarked, which leaves 9 more pixels.
    EXPECT_EQ(pixelsOf(red).size(), 39u + 9u);
}

TEST_F(OffscreenDrawing, PixelColourIndexIsTheFirstOfTheRangeNotRedderThanThePixel) {
    contourColorRange = ContourColorRange{40, 43};
    const int reds[4] = {200, 150, 100, 50};
    for (int i = 0; i < 4; ++i) ColorRefTable[40 + i] = rgbColor(reds[i], 0, 0);
    // The reds fall from 200 to 50 over indices 40 to 43, and the search takes the first that is
    // not above the pixel's. For 199 the entry 200 is too red and 150 fits, giving 41. For 10 none
    // fits, and the result is 44, one past the range.
    struct Case {
        int pixelRed;
        int index;
    } cases[] = {{255, 40}, {200, 40}, {199, 41}, {100, 42}, {60, 43}, {10, 44}};
    for (const Case& c : cases) {
        setPixelRgb(3, 3, (uint8_t)c.pixelRed, 0, 0);
        EXPECT_EQ(findColorIndexOfPixel(0, 0, 0, 3, 3), c.index) << c.pixelRed;
    }
}

TEST_F(OffscreenDrawing, PixelTellsItselfFromTheBackground) {
    // Differs from white by one step of blue, so the comparison with the background has to be
    // exact.
    setPixelRgb(1, 1, 255, 255, 254);
    EXPECT_TRUE(isPixelNotBackground(1, 1));
    EXPECT_FALSE(isPixelNotBackground(2, 2));
    screenPreferences.windowBackground = 0;
    // The background is looked up at the time of the call: the pixel becomes black under the dark
    // setting, and black then counts as background.
    setPixelToBackground(2, 2);
    EXPECT_EQ(at(2, 2), black);
    EXPECT_FALSE(isPixelNotBackground(2, 2));
    EXPECT_TRUE(isPixelNotBackground(1, 1));
}

TEST_F(OffscreenDrawing, CentredBitmapAndPlacesItsCornerHalfASizeUpAndLeft) {
    OffscreenImage large = {nullptr, nullptr, nullptr};
    // The newest image becomes the drawing target, so the bitmap calls below, which name no
    // target, draw on this one and not on the fixture's.
    ASSERT_TRUE(createOffscreenImage(&large, nullptr, 0, 0, 119, 119));
    BitmapRef stamp = createCompatibleBitmap(large.dc, 15, 15);
    uint8_t* pixels = allocateBitmapBitsBuffer(stamp);       // zeroed: black
    writeBitmapBits(stamp, getBitmapRowBytes(stamp) * 15, pixels);
    freeBitmapBits(pixels);
    // Half of 15 in whole numbers is 7, so the corner lies at 100 - 7 = 93 and the stamp covers 93
    // to 107. The checks take the pixels just inside and just outside.
    drawBitmapAndCentred(stamp, 100, 100);
    EXPECT_EQ(getPixelColor(large.dc, 93, 93), black);
    EXPECT_EQ(getPixelColor(large.dc, 107, 107), black);
    EXPECT_EQ(getPixelColor(large.dc, 92, 93), white);
    EXPECT_EQ(getPixelColor(large.dc, 108, 107), white);

    // AND keeps what is dark in the target under a white bitmap.
    patBlt(large.dc, 0, 0, 120, 120, ropBlackness);
    BitmapRef whiteStamp = createCompatibleBitmap(large.dc, 15, 15);
    drawBitmapAnd(whiteStamp, 0, 0);
    EXPECT_EQ(getPixelColor(large.dc, 5, 5), black);
    // The plain copy turns the same pixel white, which shows that the stamp was white and that the
    // black result above came from the AND.
    drawBitmapCopy(whiteStamp, 0, 0);
    EXPECT_EQ(getPixelColor(large.dc, 5, 5), white);
    deleteGdiObject(stamp);
    deleteGdiObject(whiteStamp);
    deleteOffscreenImage(&large);
}

}  // namespace
