// Pixel distances, curve picking and coincident points.
#include "geometry/screen_picking.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "geometry/vector_math.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdlib>

// Measures how far the pointer lies from projected segments and points, keeps the nearest hit, and
// maintains a box of window pixels that other pixels are tested against. Curves arrive through
// CurvePointBuffer, which has to be filled before the curve routines run; its points are projected
// to window pixels and then measured or boxed. The pick state carries the search: its limit
// shrinks to each nearer distance found, so successive calls over many curves end with the nearest
// one. The coincidence lookups pass straight on to the geometry kernel.
RedrawPixelBoxRecord RedrawPixelBox = {-1000000, -1000000, 1000000, 1000000};

namespace {

// The products are formed in double, since dx * dx would overflow int32_t from 46341 pixels on.
// The root is cut, not rounded: offsets 9 and 9 give 12.
int32_t truncatedDistance(int32_t dx, int32_t dy) { return (int32_t)std::sqrt((double)dx * dx + (double)dy * dy); }

// Along one axis (0 x, 1 y) of a steep or flat segment: beyond b's end, beyond a's end,
// or between them, where the other coordinate of the segment is interpolated.
int32_t alongAxisDistance(const int32_t p[2], const int32_t a[2], const int32_t b[2], int axis) {
    int other = 1 - axis;
    // The sign of delta tells which way the segment runs, so the tests below work with a and b in
    // either order. It must not be zero; the caller ensures that by passing the longer axis.
    int32_t delta = a[axis] - b[axis];
    bool beyondB = delta > 0 ? p[axis] <= b[axis] : p[axis] >= b[axis];
    bool beyondA = delta > 0 ? p[axis] >= a[axis] : p[axis] <= a[axis];
    if (beyondB) return truncatedDistance(p[0] - b[0], p[1] - b[1]);
    if (beyondA) return truncatedDistance(p[0] - a[0], p[1] - a[1]);
    // Example on axis 1: a = (0, 0), b = (10, 100), p = (9, 50) gives delta = -100, at = 10 +
    // (-10)(-50) / -100 = 5 and the distance |5 - 9| = 4.
    double at = b[other] + (double)(a[other] - b[other]) * (p[axis] - b[axis]) / delta;
    return std::abs((int32_t)at - p[other]);
}

void projectToWindow(const double* point, int32_t pixel[2]) { projectPointToWindow(point, pixel); }

}  // namespace

int32_t measurePixelDistanceToSegment(const int32_t p[2], const int32_t a[2], const int32_t b[2], int32_t limit) {
    int32_t h = limit / 2;
    int32_t minX = std::min(a[0], b[0]), maxX = std::max(a[0], b[0]);
    int32_t minY = std::min(a[1], b[1]), maxY = std::max(a[1], b[1]);
    // With limit 20 a pointer 9 pixels beyond the box is still measured, while one 10 pixels
    // beyond it gives -1.
    if (p[0] <= minX - h || p[0] >= maxX + h || p[1] <= minY - h || p[1] >= maxY + h) return -1;
    auto overshoot = [](int32_t x, int32_t low, int32_t high) { return x < low ? low - x : x > high ? x - high : 0; };
    // A segment of zero length also ends here, which keeps a zero delta away from the division in
    // alongAxisDistance.
    if (a[0] == b[0]) return std::max(overshoot(p[1], minY, maxY), std::abs(b[0] - p[0]));
    if (a[1] == b[1]) return std::max(overshoot(p[0], minX, maxX), std::abs(b[1] - p[1]));
    bool steep = std::abs(a[0] - b[0]) < std::abs(a[1] - b[1]);
    return alongAxisDistance(p, a, b, steep ? 1 : 0);
}

int32_t updateNearestPixelDistanceToSegment(const int32_t a[2], const int32_t b[2]) {
    int32_t d = measurePixelDistanceToSegment(pickState.pointer, a, b, pickState.pickLimit);
    if (d < 0) return -1;
    // A long slanted segment has a wide box, so a pointer inside that box can still measure more
    // than the limit: from (80, 20) to the segment (0, 0)-(100, 100) it is 60.
    if (d >= pickState.pickLimit) return pickState.pickLimit;
    pickState.pickLimit = d;
    return d;
}

bool updateNearestPixelDistance(const int32_t pointer[2], const int32_t point[2], int32_t* best) {
    // A best of zero cannot be improved on. A tie keeps the earlier point, because only a smaller
    // distance replaces it.
    if (*best <= 0) return false;
    int32_t d = std::max(std::abs(pointer[0] - point[0]), std::abs(pointer[1] - point[1]));
    if (d >= *best) return false;
    *best = d;
    return true;
}

void pickNearestCurveSegment() {
    const CurvePointBufferRecord& buffer = CurvePointBuffer;
    if (buffer.pointCount < 1) return;
    int32_t previous[2], current[2];
    projectToWindow(buffer.points[0], previous);
    for (int32_t i = 1; i < buffer.pointCount; ++i) {
        projectToWindow(buffer.points[i], current);
        int32_t d = measurePixelDistanceToSegment(pickState.pointer, current, previous, pickState.pickLimit);
        if (d >= 0 && d < pickState.pickLimit) {
            // The lower limit also narrows the box test for the segments that follow.
            pickState.pickLimit = d;
            double at[3];
            interpolatePointOnPixelSegment(pickState.pointer, buffer.points[i - 1], buffer.points[i], at);
            pickState.pickedDepth = at[2];
        }
        previous[0] = current[0], previous[1] = current[1];
    }
}

void interpolatePointOnPixelSegment(const int32_t pointer[2], const double* a, const double* b, double* out) {
    double sa[3], sb[3];
    projectPointToScreen(a, sa, 3);
    projectPointToScreen(b, sb, 3);
    double s[2] = {sb[0] - sa[0], sb[1] - sa[1]};
    double lengthSquared = s[0] * s[0] + s[1] * s[1];
    // Set first, because with two model coordinates the loops below leave z alone.
    out[2] = a[2];
    // Ends less than a pixel apart give no usable direction to divide by, so the middle of the
    // segment stands in.
    if (lengthSquared >= 1.0) {
        // t is not clamped: a pointer past an end yields a point extrapolated beyond a or b.
        double t = ((pointer[0] - sa[0]) * s[0] + (pointer[1] - sa[1]) * s[1]) / lengthSquared;
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) out[k] = (1.0 - t) * a[k] + t * b[k];
    } else {
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) out[k] = 0.5 * (a[k] + b[k]);
    }
    int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectCurve || tool == toolSelectLineElement)
        for (int k = 0; k < 3; ++k) pickState.pointerModelPosition[k] = out[k];
}

void extendPixelBoxBySegment(const int32_t a[2], const int32_t b[2]) {
    for (const int32_t* p : {a, b}) {
        RedrawPixelBox.maxX = std::max(RedrawPixelBox.maxX, p[0]);
        RedrawPixelBox.maxY = std::max(RedrawPixelBox.maxY, p[1]);
        RedrawPixelBox.minX = std::min(RedrawPixelBox.minX, p[0]);
        RedrawPixelBox.minY = std::min(RedrawPixelBox.minY, p[1]);
    }
}

void extendPixelBoxByCurvePoints() {
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
        int32_t pixel[2];
        projectToWindow(CurvePointBuffer.points[i], pixel);
        extendPixelBoxBySegment(pixel, pixel);
    }
}

namespace {

// The borders count as inside. With its starting values the box is inverted, so it contains no
// pixel until something extends it.
bool isInsideBox(const int32_t p[2]) {
    const RedrawPixelBoxRecord& box = RedrawPixelBox;
    return p[0] >= box.minX && p[0] <= box.maxX && p[1] >= box.minY && p[1] <= box.maxY;
}

}  // namespace

bool isCurveOutsidePixelBox() {
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
        int32_t pixel[2];
        projectToWindow(CurvePointBuffer.points[i], pixel);
        // One display point outside is enough for true; an empty buffer gives false.
        if (!isInsideBox(pixel)) return true;
    }
    return false;
}

bool isSegmentTouchingPixelBox(const int32_t a[2], const int32_t b[2]) { return isInsideBox(a) || isInsideBox(b); }

void computeElementPixelCentroid(const Element* element, int32_t pixel[2]) {
    double sum[2] = {0.0, 0.0};
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double screen[3];
        projectPointToScreen(element->nodes[k]->coordinates, screen, 3);
        sum[0] += screen[0], sum[1] += screen[1];
    }
    // An element without nodes divides by 1 and ends at pixel (0, 0).
    int32_t n = element->nodeCount > 0 ? element->nodeCount : 1;
    pixel[0] = (int32_t)(sum[0] / n);
    pixel[1] = (int32_t)(sum[1] / n);
}

int32_t findPointAtPosition(const ModelPoint* point) { return findCoincidentPoint(point); }

bool isModelPointAt(const ModelPoint* point, const ModelPoint* modelPoint) {
    return isSamePoint(point->coordinates, modelPoint->coordinates, CoincidenceTolerance);
}

int32_t findNodeAtPosition(const Node* node) { return findCoincidentNode(node); }
int32_t findNewNodeAtPosition(const Node* node) { return findCoincidentNodeFrom(node); }

double truncateRatioToScreenSteps(double ratio, double pixels) {
    // Example: ratio 0.337 on 150 pixels takes n = 200, and trunc(67.4) / 200 gives 0.335. The
    // comparison is strict, so exactly 100 pixels also takes 200.
    static const double steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    double n = 10000;
    for (double step : steps)
        if (step > pixels) {
            n = step;
            break;
        }
    return std::trunc(ratio * n) / n;
}
