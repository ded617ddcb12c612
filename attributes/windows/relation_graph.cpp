// Layouts and drawing of the relation editor's graphs.
#include "attributes/windows/relation_graph.h"

#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Grid counts are whole intervals; a hair of slack keeps 0.7 / 0.1 from becoming 6.
constexpr double countSlack = 1e-9;

// Truncates towards zero after pushing the value away from zero by the slack, so both signs behave
// alike: -0.3 / 0.1 comes out just short of -3 and still counts as -3, while -2.5 gives -2.
int32_t wholeIntervals(double value) { return (int32_t)std::trunc(value + (value >= 0 ? countSlack : -countSlack)); }

}  // namespace

// Derives whole decades across and whole factor steps up from the ranges of the points, then trims
// the plot rectangle to fit them. With fewer than two points the layout is left untouched.
bool layOutStrainGraph(const double (*points)[2], int32_t count, const PixelRect& area, StrainGraphLayout* g) {
    if (count < 2) return false;
    double xMin = 1e29, xMax = -1e29, fMin = 1e29, fMax = -1e29;
    for (int32_t i = 0; i < count; ++i) {
        xMin = std::min(xMin, points[i][0]), xMax = std::max(xMax, points[i][0]);
        fMin = std::min(fMin, points[i][1]), fMax = std::max(fMax, points[i][1]);
    }
    // The logarithm needs a positive argument, so zero or negative abscissas count as 1e-20; the
    // next line then keeps the maximum from falling below the minimum.
    xMin = std::max(xMin, 1e-20);
    xMax = std::max(xMax, xMin);
    *g = StrainGraphLayout{};
    // Both ends become whole powers of ten. Points from 1e-4 to 1e-1 give trunc(-4.5) = -4 and
    // trunc(-0.5) = 0, hence four decades.
    g->firstDecade = (int32_t)std::trunc(std::log10(xMin) - 0.5);
    g->lastDecade = (int32_t)std::trunc(std::log10(xMax) + 0.5);
    g->firstDecadeValue = std::pow(10.0, g->firstDecade);
    g->factorStep = relationGraphStep(fMax - fMin, 0.001);
    int32_t i0 = (int32_t)std::trunc((fMin - 0.1) / g->factorStep);
    if (i0 < 2) i0 = 0;
    g->firstFactorLine = i0;
    g->factorOrigin = i0 * g->factorStep;
    g->lastFactorLine = wholeIntervals(fMax / g->factorStep) + 1;
    // At least one interval each way, since both counts divide the pixel sizes below.
    int32_t nY = std::max(1, g->lastFactorLine - i0), nD = std::max(1, g->lastDecade - g->firstDecade);
    g->rect = area;
    g->pixelsPerInterval = (area.bottom - area.top) / nY;
    g->pixelsPerDecade = (area.right - area.left) / nD;
    // The integer division above drops a remainder, so the top and right edges move in to the last
    // whole interval while the left bottom corner stays put. 300 pixels over 13 intervals give 23
    // each, and the top comes down by one pixel.
    g->rect.top = area.bottom - nY * g->pixelsPerInterval;
    g->rect.right = area.left + nD * g->pixelsPerDecade;
    layOutDecadeLines(g->pixelsPerDecade, g->lineOffsets);
    return true;
}

// May return false after *g has been overwritten, so a layout worth keeping must not be passed in
// directly; drawRelationGraph hands over a fresh one.
bool layOutTemperatureGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                            TemperatureGraphLayout* g) {
    if (count < 2) return false;
    double xMin = 1e29, xMax = -1e29, fMin = 1e29, fMax = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        xMin = std::min(xMin, points[i][0]), xMax = std::max(xMax, points[i][0]);
        fMin = std::min(fMin, points[i][1]), fMax = std::max(fMax, points[i][1]);
    }
    fMin = std::max(fMin, 1e-20);
    *g = TemperatureGraphLayout{};
    double centre = (xMin + xMax) / 2, half = xMax - centre;
    // The zoom scales the half width about the middle of the range, and an index outside the table
    // takes its nearest end.
    double z = relationZoomTable[std::clamp<int16_t>(zoomIndex, 0, relationZoomSteps - 1)];
    g->xHigh = centre + half * z;
    g->xLow = centre - half * z;
    // The limits are whole tenths beyond the extremes: factors from 0.25 to 1.0 give an axis from
    // 0.1 to 1.1.
    g->topFactor = std::trunc(fMax * 10 + countSlack) / 10 + 0.1;
    g->bottomFactor = std::trunc(fMin * 10 + countSlack) / 10 - 0.1;
    g->xStep = relationGraphStep(g->xHigh - g->xLow, 0.01);
    g->firstXLine = wholeIntervals(g->xLow / g->xStep);
    g->xOrigin = g->firstXLine * g->xStep;
    g->lastXLine = wholeIntervals(g->xHigh / g->xStep);
    int32_t nX = g->lastXLine - g->firstXLine;
    int32_t nY = wholeIntervals((g->topFactor - g->bottomFactor) / 0.1);
    // Equal abscissas leave no width and so no interval; going on would divide by zero.
    if (nX < 1 || nY < 1) return false;
    while (nY < 5) nY *= 2;
    while (nY > 20) nY /= 2;
    // The count has been doubled or halved into 5 to 20, so the step is taken anew from the full
    // height: three tenths become six steps of 0.05. Halving drops a remainder, yet the lines
    // still span the axis exactly.
    g->factorIntervals = nY;
    g->factorStep = (g->topFactor - g->bottomFactor) / nY;
    g->rect = area;
    g->pixelsPerFactorInterval = (area.bottom - area.top) / nY;
    g->pixelsPerXInterval = (area.right - area.left) / nX;
    g->rect.top = area.bottom - nY * g->pixelsPerFactorInterval;
    g->rect.right = area.left + nX * g->pixelsPerXInterval;
    return true;
}

// Uses the same 1e-20 floor as the layout. With a first decade of -4 and 80 pixels per decade,
// 1e-2 lands 160 pixels right of the left edge. Nothing is clipped to the rectangle.
PixelPoint strainGraphToScreen(const StrainGraphLayout& g, double x, double factor) {
    double sx = g.pixelsPerDecade * (std::log10(std::max(x, 1e-20)) - g.firstDecade) + g.rect.left;
    double sy = g.rect.bottom - g.pixelsPerInterval * (factor - g.factorOrigin) / g.factorStep;
    return PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
}

// Factors are measured down from the top limit here, whereas the strain graph measures them up
// from its origin line.
PixelPoint temperatureGraphToScreen(const TemperatureGraphLayout& g, double x, double factor) {
    double sx = g.pixelsPerXInterval * (x - g.xOrigin) / g.xStep + g.rect.left;
    double sy = g.pixelsPerFactorInterval * (g.topFactor - factor) / g.factorStep + g.rect.top;
    return PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
}

PixelPoint relationGraphToScreen(const RelationGraphView& view, double x, double factor) {
    return view.strain ? strainGraphToScreen(view.strainLayout, x, factor)
                       : temperatureGraphToScreen(view.temperatureLayout, x, factor);
}

// Inverts relationGraphToScreen, up to the rounding to whole pixels. The view must hold a finished
// layout, because its pixel sizes are divisors; points outside the rectangle are extrapolated, not
// refused.
void relationGraphFromScreen(const RelationGraphView& view, PixelPoint p, double* x, double* factor) {
    if (view.strain) {
        const StrainGraphLayout& g = view.strainLayout;
        *x = std::pow(10.0, (double)(p.x - g.rect.left) / g.pixelsPerDecade) * g.firstDecadeValue;
        *factor = g.factorOrigin - (double)(p.y - g.rect.bottom) * g.factorStep / g.pixelsPerInterval;
    } else {
        const TemperatureGraphLayout& g = view.temperatureLayout;
        *x = (double)(p.x - g.rect.left) * g.xStep / g.pixelsPerXInterval + g.xOrigin;
        *factor = g.topFactor - (double)(p.y - g.rect.top) * g.factorStep / g.pixelsPerFactorInterval;
    }
}

// The edges themselves count as inside.
bool isInsideRelationGraph(const RelationGraphView& view, PixelPoint p) {
    if (!view.valid) return false;
    const PixelRect& r = view.strain ? view.strainLayout.rect : view.temperatureLayout.rect;
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The search works through the same mapping that places the drawn points, so it follows the
// current axes; -1 when there is no layout.
int32_t hitRelationGraphPoint(const RelationGraphView& view, const double (*points)[2], int32_t count, PixelPoint p) {
    if (!view.valid) return -1;
    return hitGraphPoint(points, count, p, [&](double x, double f) { return relationGraphToScreen(view, x, f); });
}

// The format goes by magnitude, sign aside: 2.5 stays 2.5, 20 becomes 20.0, 350 stays whole and
// 12000 shortens to 1e+04.
void formatTemperatureAxisLabel(double value, char* text, int32_t capacity) {
    double a = std::fabs(value);
    const char* format = a < 10 ? "%8.2g" : a < 100 ? "%8.1f" : a < 10000 ? "%8.0f" : "%8.1g";
    snprintf(text, (size_t)capacity, format, value);
}

// The decade is counted from the left edge and is not itself the exponent: with a first decade of
// -4, decade 2 reads 1e-02.
void formatStrainDecadeLabel(const StrainGraphLayout& layout, int32_t decade, char* text, int32_t capacity) {
    double value = decade == 0 ? layout.firstDecadeValue : std::pow(10.0, layout.firstDecade + decade);
    snprintf(text, (size_t)capacity, "%3.0e", value);
}

void formatStrainFactorLabel(const StrainGraphLayout& layout, int32_t line, char* text, int32_t capacity) {
    snprintf(text, (size_t)capacity, "%6.2f", line * layout.factorStep);
}

void formatTemperatureFactorLabel(const TemperatureGraphLayout& layout, int32_t line, char* text, int32_t capacity) {
    snprintf(text, (size_t)capacity, "%4.2f", layout.bottomFactor + line * layout.factorStep);
}

namespace {

void drawStrainGrid(const StrainGraphLayout& g, const PointGraphDrawing& pens) {
    const PixelRect& r = g.rect;
    char text[32];
    selectPen(pens.grey);
    drawGraphSegment(r.left, r.bottom + 5, r.left, r.top);
    formatStrainDecadeLabel(g, 0, text, sizeof text);
    drawGraphLabel(r.left - 20, r.bottom + 15, text);
    // Each decade draws only the lines up to its right end, which is why the left edge was drawn
    // beforehand.
    for (int32_t j = 0; j < g.lastDecade - g.firstDecade; ++j) {
        int32_t left = r.left + j * g.pixelsPerDecade;
        for (int k = 0; k < 9; ++k) {
            int32_t x = left + g.lineOffsets[k];
            // The ninth line closes the decade: it is grey and runs 5 pixels below the plot as a
            // tick, while the eight inside are silver.
            selectPen(k == 8 ? pens.grey : pens.silver);
            drawGraphSegment(x, k == 8 ? r.bottom + 5 : r.bottom, x, r.top);
        }
        formatStrainDecadeLabel(g, j + 1, text, sizeof text);
        drawGraphLabel(left + g.lineOffsets[8] - 20, r.bottom + 15, text);
    }
    selectPen(pens.grey);
    for (int32_t i = g.firstFactorLine; i <= g.lastFactorLine; ++i) {
        int32_t y = r.bottom - (i - g.firstFactorLine) * g.pixelsPerInterval;
        drawGraphSegment(r.left - 5, y, r.right, y);
        formatStrainFactorLabel(g, i, text, sizeof text);
        drawGraphLabel(r.left - 35, y + 3, text);
    }
}

void drawTemperatureGrid(const TemperatureGraphLayout& g, const PointGraphDrawing& pens) {
    const PixelRect& r = g.rect;
    char text[32];
    selectPen(pens.grey);
    for (int32_t i = 0; i <= g.factorIntervals; ++i) {
        int32_t y = r.top + (g.factorIntervals - i) * g.pixelsPerFactorInterval;
        drawGraphSegment(r.left - 5, y, r.right, y);
        formatTemperatureFactorLabel(g, i, text, sizeof text);
        drawGraphLabel(r.left - 25, y + 3, text);
    }
    for (int32_t i = g.firstXLine; i <= g.lastXLine; ++i) {
        int32_t x = r.left + (i - g.firstXLine) * g.pixelsPerXInterval;
        drawGraphSegment(x, r.bottom + 7, x, r.top);
        formatTemperatureAxisLabel(i * g.xStep, text, sizeof text);
        drawGraphLabel(x - 15, r.bottom + 15, text);
    }
}

}  // namespace

// Lays the axes out only when asked, when the kind changes or when no valid view exists; otherwise
// the old scales stay, even if points have moved beyond them, and a new zoomIndex has no effect.
bool drawRelationGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count, bool strain,
                       int16_t zoomIndex, bool newRanges, RelationGraphView* view, int32_t selected) {
    PixelRect content;
    if (count < 2 || !getPointGraphCanvas(canvas, &content)) return false;
    if (newRanges || !view->valid || view->strain != strain) {
        PixelRect area = relationGraphPlotArea(content);
        RelationGraphView fresh{};
        fresh.strain = strain;
        fresh.valid = strain ? layOutStrainGraph(points, count, area, &fresh.strainLayout)
                             : layOutTemperatureGraph(points, count, area, zoomIndex, &fresh.temperatureLayout);
        // Points at one temperature give no graph; the last one stays on show.
        if (!fresh.valid) return false;
        *view = fresh;
    }
    PointGraphDrawing drawing;
    if (!beginPointGraphDrawing(image, canvas, content, &drawing)) return false;
    if (strain) drawStrainGrid(view->strainLayout, drawing);
    else drawTemperatureGrid(view->temperatureLayout, drawing);

    std::vector<PixelPoint> screen((size_t)count);
    for (int32_t i = 0; i < count; ++i) screen[(size_t)i] = relationGraphToScreen(*view, points[i][0], points[i][1]);
    drawGraphPointChain(screen.data(), count, drawing);
    // An index outside the points, such as the -1 of a missed hit, draws no marker.
    if (selected >= 0 && selected < count) {
        PenRef red = createSolidPen(1, rgbColor(255, 0, 0));
        PenRef kept = selectPen(red);
        PixelPoint p = screen[(size_t)selected];
        moveToPoint(p.x - 3, p.y - 3);
        lineToPoint(p.x + 3, p.y - 3);
        lineToPoint(p.x + 3, p.y + 3);
        lineToPoint(p.x - 3, p.y + 3);
        lineToPoint(p.x - 3, p.y - 3);
        // The former pen goes back first, because GDI does not delete a pen that is still
        // selected.
        selectPen(kept);
        deleteGdiObject(red);
    }
    endPointGraphDrawing(image, canvas, &drawing);
    return true;
}
