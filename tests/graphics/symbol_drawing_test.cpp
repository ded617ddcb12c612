// Point markers and line-element symbols drawn off screen, pixel by pixel: the box each
// marker covers, the spring zigzag, the hinge mark, double lines and anchor ticks.
#include <gtest/gtest.h>

#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/print_job_state.h"
#include "shell/screen_preferences.h"
#include "tests/graphics/offscreen_canvas.h"
#include "tests/support/test_support.h"

namespace {

// The colour clear() fills the canvas with; drawn() counts a pixel of any other colour as part of
// a symbol.
const ColorRef white = rgbColor(255, 255, 255);

struct Box {
    int left, top, right, bottom;   // inclusive; left > right: nothing drawn
    bool operator==(const Box& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Each test clears the canvas, calls one drawing function and reads pixels back from image.dc. The
// drawing settings are globals, so SetUp and TearDown put them back between tests.
class SymbolDrawing : public testing::Test {
protected:
    static constexpr int size = 100;
    OffscreenImage image = {nullptr, nullptr, nullptr};
    std::vector<Node*> nodes;

    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_TRUE(prepareOffscreenCanvas(&image, size));
        createPenTable();
        selectBlackPenAndBrush();
        // The spring tests' expected corners are worked out from this size; the one that needs
        // another sets it itself.
        springSymbolSize = 8;
    }
    // Frees only the nodes made by nodeAt. Elements and curves belong to the test that creates
    // them, and it must free them itself.
    void TearDown() override {
        for (Node* n : nodes) freeNodeRecord(n);
        deleteOffscreenImage(&image);
        OutputTarget = outputToWindow;
        printScale = 1.0;
        springSymbolSize = 8;
    }
    void clear() { patBlt(image.dc, 0, 0, size, size, ropWhiteness); }
    bool drawn(int x, int y) { return getPixelColor(image.dc, x, y) != white; }
    // Accepts a hit anywhere in the 3 by 3 square round the point, for slanted strokes whose exact
    // pixels depend on rounding.
    bool drawnNear(int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (drawn(x + dx, y + dy)) return true;
        return false;
    }
    // Scans the whole canvas, so anything left from an earlier drawing widens the box. The
    // starting values are inside out: with nothing drawn they stay {100, 100, -1, -1}, which is
    // why right == -1 means an empty canvas.
    Box drawnBox() {
        Box b = {size, size, -1, -1};
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (drawn(x, y)) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    // Sets the screen position only, in pixels. The fixture keeps the node until TearDown, so a
    // test may replace it in an element without freeing it.
    Node* nodeAt(double x, double y) {
        Node* n = createNodeRecord();
        n->screenCoordinates[0] = x;
        n->screenCoordinates[1] = y;
        nodes.push_back(n);
        return n;
    }
};

TEST_F(SymbolDrawing, EachMarkerCoversItsBoxAndNotAPixelBeyond) {
    // Boxes for a centre at (50, 50). Types 11 and 14 are four pixels wide, 48 to 51, and so reach
    // one pixel further left and up than right and down. The last three rows are types outside 1
    // to 15, which draw nothing.
    const struct {
        int16_t type;
        Box box;
    } rows[] = {
        {1, {49, 49, 51, 51}},  {2, {49, 49, 51, 51}},  {3, {48, 48, 52, 52}},  {4, {47, 47, 53, 53}},
        {5, {46, 46, 54, 54}},  {6, {47, 47, 53, 53}},  {7, {48, 48, 52, 52}},  {8, {48, 48, 52, 52}},
        {9, {49, 49, 51, 51}},  {10, {49, 49, 51, 51}}, {11, {48, 48, 51, 51}}, {12, {46, 46, 54, 54}},
        {13, {47, 47, 53, 53}}, {14, {48, 48, 51, 51}}, {15, {43, 43, 57, 57}},
        {0, {size, size, -1, -1}}, {16, {size, size, -1, -1}}, {-3, {size, size, -1, -1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        clear();
        drawPointMarker(PixelPoint{50, 50}, r.type);
        Box b = drawnBox();
        EXPECT_TRUE(b == r.box) << b.left << "," << b.top << " " << b.right << "," << b.bottom;
    }
    // The hollow square leaves its centre in the background.
    clear();
    drawPointMarker(PixelPoint{50, 50}, markerHollowSquare);
    EXPECT_FALSE(drawn(50, 50));
    EXPECT_TRUE(drawn(49, 50));
    EXPECT_TRUE(drawn(51, 50));
}

TEST_F(SymbolDrawing, AMarkerOnTheWindowEdgeIsDrawnOneBeyondIsNot) {
    clear();
    drawPointMarker(PixelPoint{size - 1, 50}, markerFilledSquare);
    EXPECT_TRUE(drawn(size - 1, 50));
    clear();
    // The first column outside the canvas. Every box in the table above reaches at least one pixel
    // left of its centre, so a marker merely clipped here would still colour column 99; the empty
    // box shows it is left out whole.
    drawPointMarker(PixelPoint{size, 50}, markerFilledSquare);
    EXPECT_EQ(drawnBox().right, -1);
}

TEST_F(SymbolDrawing, PrintedMarkersScaleExceptTheFrame) {
    OutputTarget = outputToPrinter;
    printScale = 4.0;
    clear();
    drawPointMarker(PixelPoint{50, 50}, markerCircle);
    // 34 to 69 is 36 pixels across, 16 before the centre and 19 after it.
    EXPECT_TRUE(drawnBox() == (Box{34, 34, 69, 69}));
    clear();
    drawPointMarker(PixelPoint{50, 50}, markerFrame);
    // The same 15 pixels as type 15 has on screen, despite the scale of 4.
    EXPECT_TRUE(drawnBox() == (Box{43, 43, 57, 57}));
}

TEST_F(SymbolDrawing, AShortSpringStartsItsZigzagAtItsFirstNode) {
    clear();
    drawSpringZigzag(PixelPoint{50, 50}, PixelPoint{54, 50});
    // Four pixels apart: no room before the zigzag, which starts at the first node.
    const int corners[][2] = {{50, 50}, {52, 58}, {56, 42}, {60, 58}, {64, 42}};
    for (const auto& c : corners) EXPECT_TRUE(drawn(c[0], c[1])) << c[0] << "," << c[1];
    // The leg from (52, 58) to (56, 42) crosses row 50 at x 54, so this pixel comes from a stroke
    // along the line between the nodes.
    EXPECT_TRUE(drawn(53, 50));
}

TEST_F(SymbolDrawing, ASmallSpringKeepsAStepOfOnePixel) {
    springSymbolSize = 2;
    clear();
    drawSpringZigzag(PixelPoint{20, 20}, PixelPoint{60, 20});
    // t = 0.5 - 16 / 1600 puts the base at x 39.6; with a step of 1 the fifth corner is at x 46.
    EXPECT_TRUE(drawn(46, 18));
    // Corners lie 1, 3, 5 and 7 steps past the base; at size 8 the step is 2, a quarter of the
    // size. Here a quarter would be 0.5 and the fifth corner would fall at 39.6 + 3.5, pixel 43,
    // instead of 39.6 + 7, pixel 46.
    EXPECT_FALSE(drawn(43, 18));
}

TEST_F(SymbolDrawing, HingeMarksSitTwoPixelsInsideTheMember) {
    Element* member = createElementRecord(2, 1);
    member->nodes[0] = nodeAt(60, 50);
    member->nodes[1] = nodeAt(70, 50);
    clear();
    drawHingeMark(member, 0);
    // A ring of 3 by 3 pixels centred on x 62, two from the node at 60 toward the other end. At
    // the second node it is centred on 70 - 2 = 68.
    EXPECT_TRUE(drawnBox() == (Box{61, 49, 63, 51}));
    EXPECT_FALSE(drawn(62, 50));
    clear();
    drawHingeMark(member, 1);
    EXPECT_TRUE(drawnBox() == (Box{67, 49, 69, 51}));
    // One pixel apart along the major axis: no mark.
    member->nodes[1] = nodeAt(61, 50);
    clear();
    drawHingeMark(member, 0);
    EXPECT_EQ(drawnBox().right, -1);
    freeElementRecord(member);
}

TEST_F(SymbolDrawing, DoubleLinesRunOnePixelEitherSide) {
    clear();
    drawDoubleLine(PixelPoint{10, 10}, PixelPoint{30, 10});
    EXPECT_TRUE(drawn(20, 9));
    EXPECT_TRUE(drawn(20, 11));
    EXPECT_FALSE(drawn(20, 10));
    // No clear() is needed: the first pair ends at x 30, well away from columns 49 to 51.
    drawDoubleLine(PixelPoint{50, 10}, PixelPoint{50, 30});
    EXPECT_TRUE(drawn(49, 20));
    EXPECT_TRUE(drawn(51, 20));
    EXPECT_FALSE(drawn(50, 20));
    // Half a pixel either side, truncated: the rows above and at the line.
    drawNarrowDoubleLine(PixelPoint{10, 60}, PixelPoint{30, 60});
    EXPECT_TRUE(drawn(20, 59));
    EXPECT_TRUE(drawn(20, 60));
    EXPECT_FALSE(drawn(20, 61));
}

TEST_F(SymbolDrawing, AnchorsCarryTicksAtBothEnds) {
    Curve* curve = createCurveRecord();
    curve->nodeCount = 2;
    curve->nodes = allocateArray<Node*>(2);
    curve->nodes[0] = nodeAt(20, 80);
    curve->nodes[1] = nodeAt(40, 80);
    // The element's own node slots are not filled; the ends come from the attached curve.
    Element* anchor = createElementRecord(2, 1);
    AnchorAttachment attachment = {curve, {nullptr, nullptr}};
    anchor->anchorAttachment = &attachment;
    clear();
    drawAnchorElement(anchor);
    EXPECT_TRUE(drawn(30, 80));
    // Ticks of four pixels at 45 degrees: toward (22, 82) and (22, 77) at A, (37, 77) and (37, 82) at B.
    EXPECT_TRUE(drawnNear(21, 81));
    // Four pixels at 45 degrees is 2.83 each way, so from (20, 80) the upper tip is at (22.83,
    // 77.17), cut to (22, 77). The points tested lie part way along each tick.
    EXPECT_TRUE(drawnNear(21, 78));
    EXPECT_TRUE(drawnNear(38, 78));
    EXPECT_TRUE(drawnNear(38, 81));
    // Above and below the middle of the line nothing is drawn: the ticks are at the ends only.
    EXPECT_FALSE(drawn(30, 83));
    EXPECT_FALSE(drawn(30, 77));
    // The attachment is a local variable, so the element lets go of it before its record is freed.
    anchor->anchorAttachment = nullptr;
    freeElementRecord(anchor);
    // The test allocated this array, so it frees it and empties the curve's fields before
    // destroying the record. The nodes it pointed to stay with the fixture.
    freeBlock(curve->nodes);
    curve->nodes = nullptr;
    curve->nodeCount = 0;
    destroyCurveRecord(curve);
}

}  // namespace
