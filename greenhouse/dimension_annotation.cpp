// The dimension between two model points: extension lines, the dimension line and its label.
#include "greenhouse/dimension_annotation.h"

#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Point {
    int32_t x, y;
};

Point windowPoint(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return {w[0], w[1]};
}

// A point moved along u, each component truncated toward zero.
Point along(Point p, const double u[2], int32_t distance) {
    return {(int32_t)(p.x + distance * u[0]), (int32_t)(p.y + distance * u[1])};
}

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void drawSegment(Point a, Point b) {
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

// Parameter t is 0 at e and 1 at the far end of (gx, gy): from (10, 20) with g = (100, 0), t =
// 0.25 gives (35, 20).
Point atParameter(Point e, double gx, double gy, double t) {
    return {(int32_t)(e.x + t * gx), (int32_t)(e.y + t * gy)};
}

}  // namespace

// The text is emptied before the mode is looked at, so mode 0 leaves an empty string, which the
// caller below tests before measuring. A longer label is cut to size by snprintf and still ends in
// a zero.
void formatDimensionLabel(double value, int16_t labelMode, char* text, int32_t size) {
    if (size <= 0) return;
    text[0] = '\0';
    if (labelMode == 1) std::snprintf(text, (size_t)size, "%g", value);
    else if (labelMode >= 2) std::snprintf(text, (size_t)size, "%d x %g", labelMode, value);
    else if (labelMode < 0) std::snprintf(text, (size_t)size, "%g x %g", value, -1.0 / labelMode);
}

void drawDimensionAnnotation(const double p1[3], const double p2[3], int16_t offsetCode, double value,
                             PixelRect* labelRect, int16_t labelMode) {
    const Point P1 = windowPoint(p1), P2 = windowPoint(p2);
    const double dx = P2.x - P1.x, dy = P2.y - P1.y;
    const int32_t nearOffset = labelRect ? 6 : 5, farOffset = labelRect ? 30 : 25;
    if (!labelRect && std::hypot(dx, dy) < 16.0) return;
    selectRedPen();
    selectFontArialBold18();

    // The axis's direction on the screen, y down.
    const int16_t axis = (int16_t)(std::abs(offsetCode) - 1);
    const double sense = offsetCode < 0 ? -1.0 : 1.0;
    double u[2] = {0, 0};
    // A row of the orientation holds one model axis as seen on the screen. Its second component is
    // negated because window y grows downward. With offsetCode 0 the axis is -1 and u stays zero,
    // so nothing stands off.
    if (axis >= 0 && axis < 3) u[0] = sense * ViewState.orientation[axis][0], u[1] = -sense * ViewState.orientation[axis][1];

    // p2 brought level with p1 along that axis.
    double q[3] = {p2[0], p2[1], p2[2]};
    // Both ends of the dimension line need the same stand-off, so the second extension line starts
    // at p2 itself but ends at the far offset from this levelled point.
    if (axis >= 0 && axis < 3) q[axis] = p1[axis];
    const Point Q = windowPoint(q);

    drawSegment(along(P1, u, nearOffset), along(P1, u, farOffset));
    // The dimension line meets each extension line halfway between its offsets: for a unit-length
    // u that is 18 pixels out with a label rectangle (6 to 30) and 15 without (5 to 25).
    const Point E1 = midpoint(along(P1, u, nearOffset), along(P1, u, farOffset));
    drawSegment(along(P2, u, nearOffset), along(Q, u, farOffset));
    const Point E2 = midpoint(along(Q, u, nearOffset), along(Q, u, farOffset));

    const Point T = midpoint(E1, E2);
    char text[64];
    formatDimensionLabel(value, labelMode, text, (int32_t)sizeof text);
    int32_t w = 0, textHeight = 0;
    if (text[0]) measureTextExtent(text, &w, &textHeight);
    // The box is a square sized by the text's width alone: w = 40 gives h = 25 and a box of 50 by
    // 50 around the middle T.
    const int32_t h = w / 2 + 5;
    const PixelRect box = {T.x - h, T.y - h, T.x + h, T.y + h};
    const int32_t originX = ViewState.windowOffset[0], originY = ViewState.windowOffset[1];
    if (labelRect) *labelRect = {box.left - originX, box.top - originY, box.right - originX, box.bottom - originY};

    // Where the label box's sides cross the dimension line; the closer pair decides.
    const double gx = E2.x - E1.x, gy = E2.y - E1.y;
    constexpr double missing = 1e29;
    // A line with no extent in one direction keeps the huge gap there, so the other pair wins. For
    // E1.x = 0, E2.x = 100 and h = 25 the crossings are 0.25 and 0.75, and the line is broken
    // between them. At length 80 the first crossing is 15 / 80 = 0.1875, not above 0.2, and the
    // line stays whole with its text beside it.
    double xs[2] = {0, missing}, ys[2] = {0, missing};
    if (gx != 0) xs[0] = (box.left - E1.x) / gx, xs[1] = (box.right - E1.x) / gx;
    if (gy != 0) ys[0] = (box.top - E1.y) / gy, ys[1] = (box.bottom - E1.y) / gy;
    const bool useX = std::fabs(xs[1] - xs[0]) < std::fabs(ys[1] - ys[0]);
    double a = useX ? xs[0] : ys[0], b = useX ? xs[1] : ys[1];
    // A line running left or up meets the box's right or bottom side first, so the pair is put in
    // order before the test.
    if (a > b) std::swap(a, b);
    const bool split = (gx != 0 || gy != 0) && a > 0.2;

    setTransparentBackground(true);
    setTextColorBlue();
    int32_t textX = T.x - w / 2;
    if (split) {
        drawSegment(E1, atParameter(E1, gx, gy, a));
        drawSegment(atParameter(E1, gx, gy, b), E2);
        if (labelMode != 0) drawTextAt(textX, T.y + 5, text);
    } else {
        drawSegment(E1, E2);
        int32_t textY;
        if (std::fabs(gx) > std::fabs(gy)) {
            textY = u[1] > 0 ? T.y + 15 : T.y - 7;
        } else {
            textY = T.y + 5;
            textX = u[0] > 0 ? T.x + 2 * h + 3 : T.x - 2 * h - 3;
        }
        if (labelMode == 1) drawTextAt(textX, textY, text);
    }
    if (labelRect) {
        // The rectangle follows the text sideways and keeps its width, so the caller's area starts
        // at the x where the text was placed.
        const int32_t shift = (textX - originX) - labelRect->left;
        labelRect->left += shift, labelRect->right += shift;
    }
    setTextColorBlack();
    selectFontArial14();
}
