// The window selection's crossing test of curves: the same rule as every other
// crossing test, with its shortcut for segments under a pixel wide or high.
#include <gtest/gtest.h>

#include "graphics/views/picking.h"
#include "model/model_records.h"

namespace {

struct ScreenCurve {
    Node ends[2] = {};
    Node* list[2] = {&ends[0], &ends[1]};
    Curve curve = {};
    ScreenCurve(double px, double py, double qx, double qy) {
        ends[0].screenCoordinates[0] = px;
        ends[0].screenCoordinates[1] = py;
        ends[1].screenCoordinates[0] = qx;
        ends[1].screenCoordinates[1] = qy;
        curve.nodes = list;
        curve.nodeCount = 2;
        curve.inUse = 1;
        curve.pickable = 1;
        curve.displayFlags[0] = curve.displayFlags[5] = 1;
    }
};

}  // namespace

TEST(WindowCrossing, ACurvePassesTheWindowByTheOneSegmentRule) {
    const PixelRect window{10, 10, 50, 50};
    struct Case {
        double px, py, qx, qy;
        uint8_t mode;  // 1 wholly inside, 2 crossing
        bool passes;
        const char* what;
    };
    const Case cases[] = {
        {20, 20, 40, 30, 1, true, "wholly inside"},
        {20, 20, 60, 30, 1, false, "one end outside, inside mode"},
        {20, 20, 60, 30, 2, true, "one end outside, crossing mode"},
        {0, 30, 60, 35, 2, true, "through both sides"},
        {0, 12, 12, 0, 2, false, "past the top left corner"},
        {0, 5, 60, 2, 2, false, "both ends above"},
        // Under a pixel wide, just past the corner: an exact clip misses it, the shortcut takes it.
        {9.5, 10.5, 10.3, 9.5, 2, true, "narrow, beside the corner"},
        {9.0, 0, 9.8, 60, 2, false, "narrow, wholly left"},
    };
    for (const Case& c : cases) {
        ScreenCurve s(c.px, c.py, c.qx, c.qy);
        EXPECT_EQ(doesCurvePassWindow(&s.curve, window, c.mode), c.passes) << c.what;
    }
    ScreenCurve hidden(20, 20, 40, 30);
    hidden.curve.pickable = 0;
    EXPECT_FALSE(doesCurvePassWindow(&hidden.curve, window, 2));
}
