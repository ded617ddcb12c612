// Layouts and drawing of the relation editor's graphs.
#include "attributes/relation_graph.h"

#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>

// Fits a reduction curve into a small canvas, over logarithmic strain or linear temperature, and
// draws it through an offscreen image. The layout functions turn the data range into round grid
// steps and whole-pixel pitches, and the grid, the curve, the hit test and the inverse mapping
// read the same layout, so they agree to the pixel. drawRelationGraph lays out a fresh view only
// when asked, when the view is not valid or when the kind changes; otherwise the axes stay put
// while the points change. A layout must have succeeded before the mapping functions are used, as
// they divide by its steps and pitches.
const double relationZoomTable[relationZoomSteps] = {1.0, 1.2, 1.5, 2.0, 2.8, 4.0, 5.0, 7.0, 8.5, 10.0};

namespace {

// Grid counts are whole intervals; a hair of slack keeps 0.7 / 0.1 from becoming 6.
constexpr double countSlack = 1e-9;

// Truncates toward zero with the slack pushed away from zero, so 6.9999999999 counts as 7 and
// -6.9999999999 as -7.
int32_t wholeIntervals(double value) { return (int32_t)std::trunc(value + (value >= 0 ? countSlack : -countSlack)); }

}  // namespace

// The 45 pixels on the left hold the factor labels, which start 35 or 25 pixels left of the frame,
// and the 24 below hold the ticks and the axis labels.
PixelRect relationGraphPlotArea(const PixelRect& canvas) {
    PixelRect r;
    setPixelRect(&r, canvas.left + 45, canvas.top + 12, canvas.right - 20, canvas.bottom - 24);
    return r;
}

// Tries 1, 2, 2.5 and 5 times each power of ten until fewer than 11 whole steps fit the range. The
// base grows before its first use, so the smallest step is ten times the base: a range of 0.5 with
// base 0.001 tries 0.01, 0.02 and 0.025 and takes 0.05, which fits 10 times. A range of 0 returns
// that smallest step at once.
double relationGraphStep(double range, double base) {
    double step = base;
    for (int pass = 0; pass < 100; ++pass) {
        base *= 10.0;
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
            step = base * m;
            if (std::trunc(range / step) < 11) return step;
        }
    }
    return step;
}

bool layOutStrainGraph(const double (*points)[2], int32_t count, const PixelRect& area, StrainGraphLayout* g) {
    if (count < 2) return false;
    double xMin = 1e29, xMax = -1e29, fMin = 1e29, fMax = -1e29;
    for (int32_t i = 0; i < count; ++i) {
        xMin = std::min(xMin, points[i][0]), xMax = std::max(xMax, points[i][0]);
        fMin = std::min(fMin, points[i][1]), fMax = std::max(fMax, points[i][1]);
    }
    // The logarithms below need positive strains, so zero or negative ones count as 1e-20; xMax is
    // then lifted to xMin at least.
    xMin = std::max(xMin, 1e-20);
    xMax = std::max(xMax, xMin);
    *g = StrainGraphLayout{};
    // Strains from 1e-4 to 1 give trunc(-4.5) = -4 and trunc(0.5) = 0, thus four decades.
    g->firstDecade = (int32_t)std::trunc(std::log10(xMin) - 0.5);
    g->lastDecade = (int32_t)std::trunc(std::log10(xMax) + 0.5);
    g->firstDecadeValue = std::pow(10.0, g->firstDecade);
    g->factorStep = relationGraphStep(fMax - fMin, 0.001);
    // The factor axis starts about 0.1 below the smallest factor, but at zero when that is less
    // than two steps up. Factors from 0.2 to 1.0 get a step of 0.1 and a first line of 0; the last
    // line is 11, one step above the largest factor.
    int32_t i0 = (int32_t)std::trunc((fMin - 0.1) / g->factorStep);
    if (i0 < 2) i0 = 0;
    g->firstFactorLine = i0;
    g->factorOrigin = i0 * g->factorStep;
    g->lastFactorLine = wholeIntervals(fMax / g->factorStep) + 1;
    // At least one interval each way keeps the pitches below from dividing by zero.
    int32_t nY = std::max(1, g->lastFactorLine - i0), nD = std::max(1, g->lastDecade - g->firstDecade);
    g->rect = area;
    g->pixelsPerInterval = (area.bottom - area.top) / nY;
    g->pixelsPerDecade = (area.right - area.left) / nD;
    // The pitches are whole pixels, so the frame shrinks to a whole number of them: 11 intervals
    // in 300 pixels take 27 each, and the top moves down 3 pixels. The bottom left corner stays
    // fixed.
    g->rect.top = area.bottom - nY * g->pixelsPerInterval;
    g->rect.right = area.left + nD * g->pixelsPerDecade;
    layOutDecadeLines(g->pixelsPerDecade, g->lineOffsets);
    return true;
}

// Offsets of the lines for 2 to 9 and for the next decade, from the decade's own line. The passes
// even out truncation: with 50 pixels the last three lines fall at 45, 47 and 50, and the wider
// right gap moves 47 to 48. The first and last offsets never move.
void layOutDecadeLines(int32_t pixelsPerDecade, int32_t offsets[9]) {
    int32_t* t = offsets;
    for (int k = 0; k < 8; ++k) t[k] = (int32_t)std::trunc(pixelsPerDecade * std::log10(k + 2.0));
    t[8] = pixelsPerDecade;
    // Rounding leaves uneven gaps between the lines; the wider one to the right gives a pixel.
    for (int pass = 0; pass < 7; ++pass)
        for (int k = pass; k <= 6; ++k)
            if (t[k + 2] - t[k + 1] > t[k + 1] - t[k]) ++t[k + 1];
}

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
    // An index outside the table is clamped to its ends. Zoom widens the range about its centre:
    // 20 to 400 at 1.2 becomes -18 to 438.
    double z = relationZoomTable[std::clamp<int16_t>(zoomIndex, 0, relationZoomSteps - 1)];
    g->xHigh = centre + half * z;
    g->xLow = centre - half * z;
    // One tenth of room is left above and below: factors from 0.35 to 1.0 give an axis from 0.2 to
    // 1.1.
    g->topFactor = std::trunc(fMax * 10 + countSlack) / 10 + 0.1;
    g->bottomFactor = std::trunc(fMin * 10 + countSlack) / 10 - 0.1;
    g->xStep = relationGraphStep(g->xHigh - g->xLow, 0.01);
    g->firstXLine = wholeIntervals(g->xLow / g->xStep);
    g->xOrigin = g->firstXLine * g->xStep;
    g->lastXLine = wholeIntervals(g->xHigh / g->xStep);
    int32_t nX = g->lastXLine - g->firstXLine;
    int32_t nY = wholeIntervals((g->topFactor - g->bottomFactor) / 0.1);
    // Points that share one temperature end here, since a zero range gives no x interval.
    // Otherwise the factor intervals are doubled or halved into 5 to 20, so 2 become 8 and 25
    // become 12, and the step is worked out again from the final count.
    if (nX < 1 || nY < 1) return false;
    while (nY < 5) nY *= 2;
    while (nY > 20) nY /= 2;
    g->factorIntervals = nY;
    g->factorStep = (g->topFactor - g->bottomFactor) / nY;
    g->rect = area;
    g->pixelsPerFactorInterval = (area.bottom - area.top) / nY;
    g->pixelsPerXInterval = (area.right - area.left) / nX;
    g->rect.top = area.bottom - nY * g->pixelsPerFactorInterval;
    g->rect.right = area.left + nX * g->pixelsPerXInterval;
    return true;
}

// Screen y grows downward, so the factor is subtracted from the bottom edge. With 100 pixels a
// decade, a first decade of -4 and a left edge at 45, a strain of 1e-3 lands at x = 145.
PixelPoint strainGraphToScreen(const StrainGraphLayout& g, double x, double factor) {
    double sx = g.pixelsPerDecade * (std::log10(std::max(x, 1e-20)) - g.firstDecade) + g.rect.left;
    double sy = g.rect.bottom - g.pixelsPerInterval * (factor - g.factorOrigin) / g.factorStep;
    return PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
}

// Here the factor is measured down from topFactor at the frame's top, while the strain graph
// measures up from its bottom; relationGraphFromScreen must keep the same anchors.
PixelPoint temperatureGraphToScreen(const TemperatureGraphLayout& g, double x, double factor) {
    double sx = g.pixelsPerXInterval * (x - g.xOrigin) / g.xStep + g.rect.left;
    double sy = g.pixelsPerFactorInterval * (g.topFactor - factor) / g.factorStep + g.rect.top;
    return PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
}

PixelPoint relationGraphToScreen(const RelationGraphView& view, double x, double factor) {
    return view.strain ? strainGraphToScreen(view.strainLayout, x, factor)
                       : temperatureGraphToScreen(view.temperatureLayout, x, factor);
}

// Inverse of relationGraphToScreen, exact only to the pixel rounding. The view must be valid,
// because the pitches of an empty layout are 0.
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

bool isInsideRelationGraph(const RelationGraphView& view, PixelPoint p) {
    if (!view.valid) return false;
    const PixelRect& r = view.strain ? view.strainLayout.rect : view.temperatureLayout.rect;
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// A hit is within one pixel each way, the 3 by 3 square drawn for the point. Where marks overlap,
// the first point in table order wins.
int32_t hitRelationGraphPoint(const RelationGraphView& view, const double (*points)[2], int32_t count, PixelPoint p) {
    if (!view.valid) return -1;
    for (int32_t i = 0; i < count; ++i) {
        PixelPoint q = relationGraphToScreen(view, points[i][0], points[i][1]);
        if (std::abs(q.x - p.x) < 2 && std::abs(q.y - p.y) < 2) return i;
    }
    return -1;
}

// The format follows the magnitude: 2.5 stays 2.5, 25 becomes 25.0, 350 stays 350 and 20000
// becomes 2e+04. The padding to eight characters is dropped when the label is drawn.
void formatTemperatureAxisLabel(double value, char* text, int32_t capacity) {
    double a = std::fabs(value);
    const char* format = a < 10 ? "%8.2g" : a < 100 ? "%8.1f" : a < 10000 ? "%8.0f" : "%8.1g";
    snprintf(text, (size_t)capacity, format, value);
}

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

struct GraphPens {
    PenRef grey, silver, blue, black;
};

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

// Labels are placed with their top 10 pixels above y, leading blanks dropped.
void label(int32_t x, int32_t y, const char* text) {
    while (*text == ' ') ++text;
    drawTextAt(x, y, text);
}

void drawStrainGrid(const StrainGraphLayout& g, const GraphPens& pens) {
    const PixelRect& r = g.rect;
    char text[32];
    selectPen(pens.grey);
    line(r.left, r.bottom + 5, r.left, r.top);
    formatStrainDecadeLabel(g, 0, text, sizeof text);
    label(r.left - 20, r.bottom + 15, text);
    // Each decade draws the lines to its right, which is why the left edge was drawn before the
    // loop. Index 8 is the next decade's line, in grey with a tick; the eight between are silver.
    for (int32_t j = 0; j < g.lastDecade - g.firstDecade; ++j) {
        int32_t left = r.left + j * g.pixelsPerDecade;
        for (int k = 0; k < 9; ++k) {
            int32_t x = left + g.lineOffsets[k];
            selectPen(k == 8 ? pens.grey : pens.silver);
            line(x, k == 8 ? r.bottom + 5 : r.bottom, x, r.top);
        }
        formatStrainDecadeLabel(g, j + 1, text, sizeof text);
        label(left + g.lineOffsets[8] - 20, r.bottom + 15, text);
    }
    selectPen(pens.grey);
    for (int32_t i = g.firstFactorLine; i <= g.lastFactorLine; ++i) {
        int32_t y = r.bottom - (i - g.firstFactorLine) * g.pixelsPerInterval;
        line(r.left - 5, y, r.right, y);
        formatStrainFactorLabel(g, i, text, sizeof text);
        label(r.left - 35, y + 3, text);
    }
}

void drawTemperatureGrid(const TemperatureGraphLayout& g, const GraphPens& pens) {
    const PixelRect& r = g.rect;
    char text[32];
    selectPen(pens.grey);
    for (int32_t i = 0; i <= g.factorIntervals; ++i) {
        int32_t y = r.top + (g.factorIntervals - i) * g.pixelsPerFactorInterval;
        line(r.left - 5, y, r.right, y);
        formatTemperatureFactorLabel(g, i, text, sizeof text);
        label(r.left - 25, y + 3, text);
    }
    for (int32_t i = g.firstXLine; i <= g.lastXLine; ++i) {
        int32_t x = r.left + (i - g.firstXLine) * g.pixelsPerXInterval;
        line(x, r.bottom + 7, x, r.top);
        formatTemperatureAxisLabel(i * g.xStep, text, sizeof text);
        label(x - 15, r.bottom + 15, text);
    }
}

}  // namespace

bool drawRelationGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count, bool strain,
                       int16_t zoomIndex, bool newRanges, RelationGraphView* view, int32_t selected) {
    if (!canvas || count < 2) return false;
    PixelRect content;
    getClientRect(canvas, &content);
    if (content.bottom - content.top < 40 || content.right - content.left < 80) return false;
    // zoomIndex counts only when a new layout is made. The layout is built in a separate view, so
    // a failed one leaves the shown view untouched.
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
    const StrainGraphLayout& strainLayout = view->strainLayout;
    const TemperatureGraphLayout& temperatureLayout = view->temperatureLayout;
    // An image whose size no longer matches the canvas is deleted here and made anew below; one
    // that fits is reused.
    if (isImageAllocated(image)) {
        PixelRect had;
        getBitmapRect(&had, image->bitmap);
        if (had.right - had.left != content.right || had.bottom - had.top != content.bottom) deleteOffscreenImage(image);
    }
    if (!isImageAllocated(image) && !createOffscreenImage(image, canvas, 0, 0, content.right - 1, content.bottom - 1))
        return false;
    // From here to the end there is no early return, so the previous drawing context, font, pen
    // and brush are always put back.
    DcRef previous;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(image, nullptr, &content, true);
    GraphPens pens{createSolidPen(1, rgbColor(128, 128, 128)), createSolidPen(1, rgbColor(192, 192, 192)),
                   createSolidPen(1, rgbColor(0, 0, 255)), createSolidPen(1, rgbColor(0, 0, 0))};
    FontRef small = createFontObject("arial", 13, 400, false);
    FontRef keptFont = selectFont(small);
    PenRef keptPen = selectPen(pens.black);
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    if (strain) drawStrainGrid(strainLayout, pens);
    else drawTemperatureGrid(temperatureLayout, pens);

    // The points joined in table order, each marked by a small filled square.
    selectPen(pens.blue);
    BrushRef blue = createSolidBrush(rgbColor(0, 0, 255));
    BrushRef keptBrush = currentFillBrush;
    currentFillBrush = blue;
    for (int32_t i = 0; i < count; ++i) {
        PixelPoint p = strain ? strainGraphToScreen(strainLayout, points[i][0], points[i][1])
                              : temperatureGraphToScreen(temperatureLayout, points[i][0], points[i][1]);
        if (i == 0) moveToPoint(p.x, p.y);
        else lineToPoint(p.x, p.y);
        PixelRect mark;
        setPixelRect(&mark, p.x - 1, p.y - 1, p.x + 2, p.y + 2);
        fillRectWithCurrentBrush(mark);
        // The next segment starts at the current position, so that is set to the point again after
        // its mark.
        moveToPoint(p.x, p.y);
    }
    // The shared brush is restored before the blue one is deleted, or it would refer to a deleted
    // object.
    currentFillBrush = keptBrush;
    deleteGdiObject(blue);
    if (selected >= 0 && selected < count) {
        PenRef red = createSolidPen(1, rgbColor(255, 0, 0));
        selectPen(red);
        PixelPoint p = relationGraphToScreen(*view, points[selected][0], points[selected][1]);
        moveToPoint(p.x - 3, p.y - 3);
        lineToPoint(p.x + 3, p.y - 3);
        lineToPoint(p.x + 3, p.y + 3);
        lineToPoint(p.x - 3, p.y + 3);
        lineToPoint(p.x - 3, p.y - 3);
        // Another pen is selected first because GDI objects must not be deleted while selected;
        // the font and the four pens below follow the same order.
        selectPen(pens.black);
        deleteGdiObject(red);
    }
    selectFont(keptFont);
    selectPen(keptPen);
    deleteGdiObject(small);
    for (PenRef pen : {pens.grey, pens.silver, pens.blue, pens.black}) deleteGdiObject(pen);
    copyDcToWindow(image->dc, canvas);
    setCurrentDrawingDc(previous);
    return true;
}
