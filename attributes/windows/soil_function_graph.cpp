// Layouts and drawing of the soil function graphs.
#include "attributes/windows/soil_function_graph.h"

#include "attributes/windows/point_graph.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double countSlack = 1e-9;

struct Extents {
    double xMin = 1e29, xMax = -1e29, yMin = 1e29, yMax = 0.0;
};

Extents extentsOf(const double (*points)[2], int32_t count) {
    Extents e;
    for (int32_t i = 0; i < count; ++i) {
        e.xMin = std::min(e.xMin, points[i][0]), e.xMax = std::max(e.xMax, points[i][0]);
        e.yMin = std::min(e.yMin, points[i][1]), e.yMax = std::max(e.yMax, points[i][1]);
    }
    e.yMin = std::max(e.yMin, 1e-20);
    return e;
}

// The pore-pressure axis, widened about its centre, on whole steps; false without intervals.
bool layOutXAxis(const Extents& e, int16_t zoomIndex, SoilGraphLayout* g) {
    double centre = (e.xMin + e.xMax) / 2, half = e.xMax - centre;
    double z = relationZoomTable[std::clamp<int16_t>(zoomIndex, 0, relationZoomSteps - 1)];
    g->xEnd = centre + half * z;
    g->xStart = centre - half * z;
    g->xStep = relationGraphStep(g->xEnd - g->xStart, 0.01);
    g->firstXLine = (int32_t)std::trunc(g->xStart / g->xStep);
    g->xStart = g->firstXLine * g->xStep;
    g->lastXLine = (int32_t)std::trunc(g->xEnd / g->xStep);
    if (0.999 * g->xEnd > g->lastXLine * g->xStep) ++g->lastXLine;
    return g->lastXLine - g->firstXLine >= 1;
}

void fitRect(const PixelRect& area, int32_t xIntervals, int32_t yIntervals, SoilGraphLayout* g) {
    g->rect = area;
    g->yPixelsPerStep = (area.bottom - area.top) / yIntervals;
    g->xPixelsPerStep = (area.right - area.left) / xIntervals;
    g->rect.top = area.bottom - yIntervals * g->yPixelsPerStep;
    g->rect.right = area.left + xIntervals * g->xPixelsPerStep;
}

}  // namespace

bool layOutConductivityGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                             SoilGraphLayout* g) {
    if (count < 2) return false;
    *g = SoilGraphLayout{};
    g->logarithmic = true;
    Extents e = extentsOf(points, count);
    // A decade of room below the smallest and above the largest conductivity.
    e.yMin *= 0.1;
    if (10 * e.yMin > e.yMax) e.yMax = 10 * e.yMin;
    e.yMax *= 10;
    if (!layOutXAxis(e, zoomIndex, g)) return false;
    double t = 1e5;
    int32_t p = 0, q = 0;
    while (t > e.yMin * (1 + countSlack) && p < 100) t *= 0.1, ++p;
    g->yBottom = t;
    t = 1e5;
    while (!(t < e.yMax) && q < 100) t *= 0.1, ++q;
    g->yTop = 10 * t;
    g->yIntervals = std::max(1, p - (q - 1));
    fitRect(area, g->lastXLine - g->firstXLine, g->yIntervals, g);
    layOutDecadeLines(g->yPixelsPerStep, g->decadeOffsets);
    return true;
}

bool layOutWaterContentGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                             SoilGraphLayout* g) {
    if (count < 2) return false;
    *g = SoilGraphLayout{};
    Extents e = extentsOf(points, count);
    if (!layOutXAxis(e, zoomIndex, g)) return false;
    g->yTop = std::trunc(10 * e.yMax + countSlack) / 10 + 0.1;
    g->yBottom = std::trunc(10 * e.yMin + countSlack) / 10 - 0.1;
    // The water content is a fraction, except in the distributor's own tables.
    if (!isDistributorVariant()) {
        g->yBottom = std::clamp(g->yBottom, 0.0, 1.0);
        g->yTop = std::min(g->yTop, 1.0);
    }
    int32_t ny = (int32_t)std::trunc((g->yTop - g->yBottom) / 0.1 + countSlack);
    if (ny < 1) return false;
    while (ny < 5) ny *= 2;
    while (ny > 20) ny /= 2;
    g->yIntervals = ny;
    g->yStep = (g->yTop - g->yBottom) / ny;
    fitRect(area, g->lastXLine - g->firstXLine, ny, g);
    return true;
}

bool layOutInitialSeepageGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                               SoilGraphLayout* g) {
    if (count < 2) return false;
    *g = SoilGraphLayout{};
    Extents e = extentsOf(points, count);
    if (!layOutXAxis(e, zoomIndex, g)) return false;
    g->yTop = std::trunc(10 * e.yMax + countSlack) / 10 + 0.1;
    g->yBottom = std::trunc(10 * e.yMin + countSlack) / 10 - 0.1;
    g->yStep = relationGraphStep(g->yTop - g->yBottom, 0.01);
    int32_t ny = (int32_t)std::trunc((g->yTop - g->yBottom) / g->yStep + countSlack);
    if (ny < 1) return false;
    g->yIntervals = ny;
    fitRect(area, g->lastXLine - g->firstXLine, ny, g);
    return true;
}

bool layOutMoistureGraph(const double (*points)[2], int32_t count, const PixelRect& canvas, bool relativeConductivity,
                         SoilGraphLayout* g) {
    if (count < 2) return false;
    *g = SoilGraphLayout{};
    g->moisture = true;
    g->relativeConductivity = relativeConductivity;
    double xMin = 1e29, xMax = -1e29, yMin = 1e29, yMax = -1e29;
    for (int32_t i = 0; i < count; ++i) {
        xMin = std::min(xMin, points[i][0]), xMax = std::max(xMax, points[i][0]);
        yMin = std::min(yMin, points[i][1]), yMax = std::max(yMax, points[i][1]);
    }
    double reference = relativeConductivity ? yMax : yMin;
    double span = xMax - xMin, decades = std::log10(std::fabs(reference) + 1);
    PixelRect r = canvas;
    r.bottom -= 30;
    r.top += 5;
    if (relativeConductivity) r.left += 60, r.right -= 10;
    else r.left += 10, r.right -= 60;
    g->rect = r;
    // Equal abscissas or a zero reference give no scale.
    if (!(span > 0) || !(decades > 0) || r.right <= r.left || r.bottom <= r.top) return false;
    double width = r.right - r.left;
    g->xMin = xMin;
    g->xOriginPixel = r.left + 0.1 * width;
    g->xScale = 0.8 * width / span;
    g->yReferencePixel = r.bottom;
    g->yScale = 0.9 * (r.top - r.bottom) / decades;
    return true;
}

PixelPoint soilGraphToScreen(const SoilGraphLayout& g, double x, double y) {
    if (g.moisture)
        return PixelPoint{(int32_t)std::lround((x - g.xMin) * g.xScale + g.xOriginPixel),
                          (int32_t)std::lround(g.yReferencePixel + g.yScale * std::log10(std::fabs(y) + 1))};
    double sx = g.xPixelsPerStep * (x - g.xStart) / g.xStep + g.rect.left;
    double sy = g.logarithmic ? g.rect.top - g.yPixelsPerStep * std::log10(std::max(y, 1e-30) / g.yTop)
                              : g.yPixelsPerStep * (g.yTop - y) / g.yStep + g.rect.top;
    return PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
}

void soilGraphFromScreen(const SoilGraphLayout& g, PixelPoint p, double* x, double* y) {
    if (g.moisture) {
        *x = (p.x - g.xOriginPixel) / g.xScale + g.xMin;
        *y = std::max(0.0, std::pow(10.0, (p.y - g.yReferencePixel) / g.yScale) - 1);
        return;
    }
    *x = g.xStart + (double)(p.x - g.rect.left) * g.xStep / std::max(g.xPixelsPerStep, 1);
    double rows = (double)(p.y - g.rect.top) / std::max(g.yPixelsPerStep, 1);
    *y = g.logarithmic ? g.yTop * std::pow(10.0, -rows) : g.yTop - rows * g.yStep;
}

bool isInsideSoilGraph(const SoilGraphLayout& g, PixelPoint p) {
    return p.x >= g.rect.left && p.x <= g.rect.right && p.y >= g.rect.top && p.y <= g.rect.bottom;
}

int32_t hitSoilGraphPoint(const SoilGraphLayout& g, const double (*points)[2], int32_t count, PixelPoint p) {
    return hitGraphPoint(points, count, p, [&](double x, double y) { return soilGraphToScreen(g, x, y); });
}

namespace {

void drawGrid(const SoilGraphLayout& g, PenRef grey, PenRef silver) {
    const PixelRect& r = g.rect;
    char text[32];
    selectPen(grey);
    if (g.logarithmic) {
        drawGraphSegment(r.left - 5, r.bottom, r.right, r.bottom);
        snprintf(text, sizeof text, "%3.0e", g.yBottom);
        drawGraphLabel(r.left - 35, r.bottom + 3, text);
        double value = g.yBottom;
        for (int32_t d = 0; d < g.yIntervals; ++d) {
            int32_t base = r.bottom - d * g.yPixelsPerStep;
            value *= 10;
            for (int k = 0; k < 9; ++k) {
                int32_t y = base - g.decadeOffsets[k];
                selectPen(k == 8 ? grey : silver);
                drawGraphSegment(k == 8 ? r.left - 5 : r.left, y, r.right, y);
            }
            snprintf(text, sizeof text, "%3.0e", value);
            drawGraphLabel(r.left - 35, base - g.decadeOffsets[8] + 3, text);
        }
        selectPen(grey);
    } else {
        for (int32_t k = 0; k <= g.yIntervals; ++k) {
            int32_t y = r.top + (g.yIntervals - k) * g.yPixelsPerStep;
            drawGraphSegment(r.left - 5, y, r.right, y);
            snprintf(text, sizeof text, "%4.2f", g.yBottom + k * g.yStep);
            drawGraphLabel(r.left - 25, y + 3, text);
        }
    }
    for (int32_t i = g.firstXLine; i <= g.lastXLine; ++i) {
        int32_t x = r.left + (i - g.firstXLine) * g.xPixelsPerStep;
        drawGraphSegment(x, r.top, x, r.bottom + 7);
        snprintf(text, sizeof text, g.logarithmic ? "%6.2f" : "%8.3g", i * g.xStep);
        drawGraphLabel(x - 15, r.bottom + 15, text);
    }
}

// The frame, the axis titles, and for each point its leaders to the value side and to
// the bottom with both values written there.
void drawMoistureFrame(const SoilGraphLayout& g, const PixelRect& canvas, const double (*points)[2], int32_t count,
                       PenRef silver) {
    const PixelRect& r = g.rect;
    PenRef black = createSolidPen(1, rgbColor(0, 0, 0));
    PenRef kept = selectPen(black);
    drawGraphSegment(r.left, r.top, r.right, r.top);
    lineToPoint(r.right, r.bottom);
    lineToPoint(r.left, r.bottom);
    lineToPoint(r.left, r.top);
    drawGraphLabel(r.left + 100, r.bottom + 25, "WATER CONTENT");
    const char* title = g.relativeConductivity ? "RELATIVE CONDUCTIVITY" : "SUCTION HEIGHT";
    int32_t titleX = g.relativeConductivity ? canvas.left + 5 : canvas.right - 15;
    for (int32_t i = 0; title[i]; ++i) {
        char one[2] = {title[i], 0};
        if (one[0] != ' ') drawTextAt(titleX, canvas.top + 20 + 10 * i, one);
    }
    int32_t side = g.relativeConductivity ? r.left : r.right;
    char text[32];
    for (int32_t i = 0; i < count; ++i) {
        PixelPoint p = soilGraphToScreen(g, points[i][0], points[i][1]);
        selectPen(silver);
        if (p.y < r.bottom) drawGraphSegment(p.x, p.y, side, p.y);
        drawGraphSegment(p.x, p.y, p.x, r.bottom);
        snprintf(text, sizeof text, "%8.3g", points[i][0]);
        drawGraphLabel(p.x - 20, r.bottom + 15, text);
        snprintf(text, sizeof text, "%4.2f", points[i][1]);
        drawGraphLabel(g.relativeConductivity ? side - 25 : side + 3, p.y + 3, text);
    }
    selectPen(kept);
    deleteGdiObject(black);
}

}  // namespace

bool drawSoilFunctionGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count,
                           bool conductivity, int16_t zoomIndex, bool newRanges, SoilGraphView* view,
                           int32_t selected, bool initialCondition) {
    PixelRect content;
    if (!view || !getPointGraphCanvas(canvas, &content)) return false;
    if (newRanges || !view->valid) {
        PixelRect area = relationGraphPlotArea(content);
        view->valid = initialCondition ? layOutInitialSeepageGraph(points, count, area, zoomIndex, &view->layout)
                      : isPreAndPostProcessingVariant() ? layOutMoistureGraph(points, count, content, conductivity, &view->layout)
                      : conductivity ? layOutConductivityGraph(points, count, area, zoomIndex, &view->layout)
                                     : layOutWaterContentGraph(points, count, area, zoomIndex, &view->layout);
    }
    if (!view->valid || count < 1) return false;
    const SoilGraphLayout& g = view->layout;
    PointGraphDrawing drawing;
    if (!beginPointGraphDrawing(image, canvas, content, &drawing)) return false;
    if (g.moisture) drawMoistureFrame(g, content, points, count, drawing.silver);
    else drawGrid(g, drawing.grey, drawing.silver);
    std::vector<PixelPoint> screen((size_t)count);
    for (int32_t i = 0; i < count; ++i) screen[(size_t)i] = soilGraphToScreen(g, points[i][0], points[i][1]);
    drawGraphPointChain(screen.data(), count, drawing);
    if (selected >= 0 && selected < count) {
        BrushRef red = createSolidBrush(rgbColor(255, 0, 0));
        BrushRef keptBrush = currentFillBrush;
        currentFillBrush = red;
        PixelPoint p = screen[(size_t)selected];
        PixelRect mark;
        setPixelRect(&mark, p.x - 2, p.y - 2, p.x + 3, p.y + 3);
        fillRectWithCurrentBrush(mark);
        currentFillBrush = keptBrush;
        deleteGdiObject(red);
    }
    endPointGraphDrawing(image, canvas, &drawing);
    return true;
}
