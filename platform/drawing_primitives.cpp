// Drawing primitives on the current drawing target. One-pixel lines are set
// pixel by pixel so that a line covers its first point and not its last, as
// polylines and XOR rubber bands need; fills, wide pens and text go through QPainter.
#include "platform/drawing_primitives.h"
#include "platform/drawing_surface.h"

#include "platform/memory_blocks.h"
#include "platform/print_job_state.h"
#include "platform/program_hooks.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// Draws lines, shapes, text, pixels and bitmaps on the DC that currentDrawingDc holds at the
// moment of the call, so the target must be set first. Public functions mostly select a brush or
// pen or adjust coordinates, then hand over to the helpers in the unnamed namespace, which plot
// pixels or open a painter for that one call. Raster mode, text colours, pen position and fill
// rule live in the DC and outlast a call; the fill brush, edge pen and clip rectangle are globals
// shared by all targets. Many entry points cut coordinates to 16 bits, but the line and polygon
// functions do not.
BrushRef currentFillBrush = nullptr;
PenRef currentEdgePen = nullptr;

// Drops the globals that point at this object, so that no later fill uses it once it is deleted.
// Without a fill brush fillRectWithCurrentBrush draws nothing.
void forgetCurrentFillObjects(GdiRef object) {
    if ((GdiRef)currentFillBrush == object) currentFillBrush = nullptr;
    if ((GdiRef)currentEdgePen == object) currentEdgePen = nullptr;
}
int16_t currentPenColor = 15;
int16_t currentPenWidth = 1;
// Owns its region: setClipRect deletes the old one before it stores the next.
ClipRecord currentClipRect = {nullptr, {0, 0, 0, 0}};

namespace {

DcRef target() { return currentDrawingDc.dc; }

// Keeps the low 16 bits with their sign: 65546 becomes 10 and 40000 becomes -25536.
int32_t to16(int32_t v) { return (int16_t)v; }

// The right and bottom edges count as inside, unlike in rectContainsPoint.
bool insideBounds(int32_t x, int32_t y) {
    const PixelRect& b = drawingBounds;
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// Mode 0 is the plain copy in the numbering drawLineSegment uses, so a pixel set here overwrites
// even while XOR lines are on.
void setPixelOnTarget(int32_t x, int32_t y, ColorRef color) {
    DcRef dc = target();
    plotPixel(dc, surfaceImage(dc), x, y, color, 0);
}

// XOR is tested before merge, in the same order as in drawLineSegment, so wide and one-pixel lines
// obey the flags alike.
void applyRasterMode(QPainter& painter, DcRef dc) {
    if (dc->xorLines) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (dc->mergeLines) painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
}

// A null or empty pen becomes NoPen, so drawEllipseShape can still fill a shape that has no
// outline.
QPen qtPen(const GdiObject* pen) {
    if (!pen || pen->empty) return QPen(Qt::NoPen);
    QPen q(toQColor(pen->color));
    q.setWidth(pen->width);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

QBrush qtBrush(const GdiObject* brush) {
    if (!brush || brush->empty) return QBrush(Qt::NoBrush);
    return QBrush(toQColor(brush->color));
}

// A line with an end far outside the image (a point projected under a huge zoom, or a
// wild coordinate) is cut to a band round the image before it is walked: walked whole it
// could take billions of steps, and its differences overflow. The cut ends lie outside the
// image, so the pixels inside are those of the whole line to within one. False when
// nothing of the line comes near the image.
bool cutToReachOfImage(int32_t width, int32_t height, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    // For an image of 800 x 600 the reach is 2816, so the band runs from -2816 to 3616 across and
    // to 3416 down.
    const double reach = 2.0 * (width + height) + 16;
    const double low[2] = {-reach, -reach}, high[2] = {width + reach, height + reach};
    auto near = [&](int32_t x, int32_t y) { return x >= low[0] && x <= high[0] && y >= low[1] && y <= high[1]; };
    if (near(*x0, *y0) && near(*x1, *y1)) return true;
    // The differences are taken in double, because two far ends can lie further apart than an
    // int32_t holds.
    const double a[2] = {(double)*x0, (double)*y0}, d[2] = {(double)*x1 - *x0, (double)*y1 - *y0};
    double t0 = 0.0, t1 = 1.0;
    // Each axis narrows t0..t1, the stretch of the line inside the band. In the 800 x 600 case a
    // line from (0, 0) to (100000, 0) gets t1 = 0.03616, so its far end becomes (3616, 0).
    for (int k = 0; k < 2; ++k) {
        // A line that does not move along this axis cannot be divided by d[k]; it is either inside
        // the band for its whole length or misses it.
        if (d[k] == 0.0) {
            if (a[k] < low[k] || a[k] > high[k]) return false;
            continue;
        }
        double enter = (low[k] - a[k]) / d[k], leave = (high[k] - a[k]) / d[k];
        // A line running towards smaller values meets the high border first.
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return false;
    }
    const double from[2] = {a[0] + t0 * d[0], a[1] + t0 * d[1]}, to[2] = {a[0] + t1 * d[0], a[1] + t1 * d[1]};
    *x0 = (int32_t)std::lround(from[0]), *y0 = (int32_t)std::lround(from[1]);
    *x1 = (int32_t)std::lround(to[0]), *y1 = (int32_t)std::lround(to[1]);
    return true;
}

// A line with the current pen from (x0, y0) up to, not including, (x1, y1).
void drawLineSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    DcRef dc = target();
    QImage* image = surfaceImage(dc);
    if (!image || !dc->pen || dc->pen->empty) return;
    // A wide pen is drawn with round caps, so unlike the walk below it also covers the end point.
    if (dc->pen->width > 1) {
        QPainter painter;
        if (!beginSurfacePainter(painter, dc)) return;
        applyRasterMode(painter, dc);
        painter.setPen(qtPen(dc->pen));
        painter.drawLine(x0, y0, x1, y1);
        return;
    }
    // Only the local ends are cut. lineToPoint stores the end it was given, so the next segment
    // still starts from the true point.
    if (!cutToReachOfImage(image->width(), image->height(), &x0, &y0, &x1, &y1)) return;
    ColorRef color = dc->pen->color;
    int32_t dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int32_t dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative so that one error value serves both axes. From (0, 0) to (3, 1) dx is 3,
    // dy is -1 and error starts at 2; the walk plots (0, 0), (1, 0) and (2, 1).
    int32_t error = dx + dy;
    // Testing before plotting leaves the end out, so a line whose ends coincide draws nothing.
    // Joined segments plot their shared corner once; under XOR a second plot would undo the first.
    while (x0 != x1 || y0 != y1) {
        plotPixel(dc, image, x0, y0, color, dc->xorLines ? 1 : dc->mergeLines ? 2 : 0);
        // Taken once, before either step changes error: both tests must see the same value, and
        // when both hold the walk moves diagonally.
        int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void outlineThroughPoints(const PixelPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const PixelPoint& a = points[i];
        // The remainder joins the last point back to the first. As a one-pixel segment omits its
        // end, each corner is plotted by the segment that starts there.
        const PixelPoint& b = points[(i + 1) % count];
        drawLineSegment(a.x, a.y, b.x, b.y);
    }
}

// Fills with the selected brush by the DC's fill rule, then outlines with the selected pen.
void drawPolygonShape(const PixelPoint* points, int32_t count) {
    DcRef dc = target();
    if (!surfaceImage(dc) || count <= 0) return;
    if (dc->brush && !dc->brush->empty) {
        QPolygon polygon(count);
        for (int32_t i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
        // The painter ends with this block, before the outline is drawn. Qt allows one active
        // painter on an image at a time, and a wide pen opens its own in drawLineSegment.
        QPainter painter;
        if (beginSurfacePainter(painter, dc)) {
            applyRasterMode(painter, dc);
            painter.setPen(Qt::NoPen);
            painter.setBrush(qtBrush(dc->brush));
            painter.drawPolygon(polygon, dc->windingFill ? Qt::WindingFill : Qt::OddEvenFill);
        }
    }
    outlineThroughPoints(points, count);
}

void drawEllipseShape(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DcRef dc = target();
    QPainter painter;
    // Below 2 pixels the size passed to Qt would be 0 or less. From 0 to 10 the ellipse is 9 wide,
    // and a one-pixel outline ends at 9.
    if (right - left < 2 || bottom - top < 2 || !beginSurfacePainter(painter, dc)) return;
    applyRasterMode(painter, dc);
    painter.setPen(qtPen(dc->pen));
    painter.setBrush(qtBrush(dc->brush));
    // The outline stays inside left..right-1 and top..bottom-1.
    painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

// The text with its top at the given y in the current font, colour and background mode.
void drawTextTop(int32_t x, int32_t top, const char* text) {
    DcRef dc = target();
    QPainter painter;
    if (!text || !dc || !dc->font || !beginSurfacePainter(painter, dc)) return;
    QString s = textForFont(text, dc->font);
    painter.setFont(dc->font->qfont);
    QFontMetrics metrics(dc->font->qfont);
    // The background goes down before the text, which it would otherwise cover; it spans the
    // text's advance and the full line height.
    if (!dc->transparentBackground)
        painter.fillRect(QRect(x, top, metrics.horizontalAdvance(s), metrics.height()), toQColor(dc->backgroundColor));
    painter.setPen(toQColor(dc->textColor));
    // Qt places text by its baseline, so the ascent is added to make top the upper edge of the
    // line.
    painter.drawText(QPoint(x, top + metrics.ascent()), s);
}

// The text in the outline colour one pixel around, then in its own colour.
void drawOutlined(int32_t x, int32_t y, const char* text, void (*setOutlineColour)(), void (*setOwnColour)()) {
    x = to16(x);
    y = to16(y);
    // An opaque background would let each copy wipe out parts of those drawn before it. The
    // setting stays on in the DC afterwards.
    setTransparentBackground(true);
    setOutlineColour();
    // The text's own top is y - 10, so these four copies lie one pixel to the left, right, below
    // and above.
    drawTextTop(x - 1, y - 10, text);
    drawTextTop(x + 1, y - 10, text);
    drawTextTop(x, y - 9, text);
    drawTextTop(x, y - 11, text);
    // The text's own colour comes last, to cover the middle where the four copies overlap.
    setOwnColour();
    drawTextTop(x, y - 10, text);
}

void blitBitmap(BitmapRef bitmap, int32_t x, int32_t y, QPainter::CompositionMode mode) {
    if (!bitmap || bitmap->kind != GdiObject::bitmap) return;
    QPainter painter;
    if (!beginSurfacePainter(painter, target())) return;
    // The caller's mode alone decides how the bitmap is combined; the DC's XOR and merge flags are
    // not applied.
    painter.setCompositionMode(mode);
    painter.drawImage(QPoint(to16(x), to16(y)), bitmap->image);
}

int32_t bitmapByteCount(BitmapRef bitmap) {
    return getBitmapStride(bitmap) * getBitmapHeight(bitmap);
}

}  // namespace

// With no hook installed the background counts as dark, so fillRectWithBackground paints black.
bool isLightBackground() { return programHooks.lightBackground && programHooks.lightBackground(); }

bool isInsideDrawingBounds(int32_t x, int32_t y) { return insideBounds(x, y); }

// Changes the DC's pen and not currentEdgePen, which fillPolygon selects over it.
PenRef selectPen(PenRef pen) { return selectPenInto(target(), pen); }
BrushRef selectBrush(BrushRef brush) { return selectBrushInto(target(), brush); }
FontRef selectFont(FontRef font) { return selectFontInto(target(), font); }

void setTextColor(ColorRef color) {
    if (target()) target()->textColor = color & 0xffffff;
}

void setBackgroundColor(ColorRef color) {
    if (target()) target()->backgroundColor = color & 0xffffff;
}

void setTransparentBackground(bool transparent) {
    if (target()) target()->transparentBackground = transparent;
}

void measureTextExtent(const char* text, int32_t* width, int32_t* height) { measureText(target(), text, width, height); }

// ---------------------------------------------------------------------------
// Palettes, raster modes and colour values

void realizePaletteForWindow(WindowRef) {}
void realizePaletteInDc(DcRef) {}

void selectPaletteForWindow(WindowRef window, PaletteRef palette) {
    DcRef dc = getWindowDc(window);
    selectPaletteInto(dc, palette);
    releaseDc(dc);
}

PaletteRef selectPaletteIntoDc(DcRef dc, PaletteRef palette) { return selectPaletteInto(dc, palette); }

void setCopyPenMode() {
    if (target()) target()->xorLines = target()->mergeLines = false;
}

void setCopyPenModeAlt() { setCopyPenMode(); }

// Merge is switched off too, so that at most one of the two flags is ever set from here.
void setXorPenMode() {
    if (target()) target()->xorLines = true, target()->mergeLines = false;
}

void setRasterOperation(RasterOperation mode) {
    DcRef dc = target();
    if (!dc) return;
    // Any mode but these two clears both flags, which is the copy mode.
    dc->xorLines = mode == rasterXorPen;
    dc->mergeLines = mode == rasterMergePen;
}

RasterOperation getRasterOperation() {
    DcRef dc = target();
    if (!dc) return rasterCopyPen;
    return dc->xorLines ? rasterXorPen : dc->mergeLines ? rasterMergePen : rasterCopyPen;
}

// Red takes the lowest byte: 1, 2, 3 gives 1 + 512 + 196608 = 197121. Each part must be 0 to 255,
// as a green of 256 would carry into blue.
ColorRef colorRefFromRgbWords(uint16_t red, uint16_t green, uint16_t blue) {
    return (ColorRef)red + 256u * green + 65536u * blue;
}

// Red is the low word and green the high one: 0x00020001 with blue 3 gives 197121.
ColorRef colorRefFromPackedWords(uint32_t redGreen, uint16_t blue) {
    return colorRefFromRgbWords((uint16_t)(redGreen & 0xffff), (uint16_t)(redGreen >> 16), blue);
}

void splitColorRef(ColorRef color, uint16_t* red, uint16_t* green, uint16_t* blue) {
    *red = (uint16_t)(color & 255);
    *green = (uint16_t)((color >> 8) & 255);
    *blue = (uint16_t)(color >> 16);
}

void setMidGreyTextColor() { setTextColor(rgbColor(144, 144, 144)); }

// ---------------------------------------------------------------------------
// Lines and rectangles

void moveToPoint(int32_t x, int32_t y) {
    if (target()) target()->position = QPoint(x, y);
}

void moveToPointSecond(int32_t x, int32_t y) { moveToPoint(x, y); }

void lineToPoint(int32_t x, int32_t y) {
    DcRef dc = target();
    if (!dc) return;
    drawLineSegment(dc->position.x(), dc->position.y(), x, y);
    // The position moves on even if nothing was drawn. The end this line left out is plotted by
    // the next line; the last point of an open chain stays unset.
    dc->position = QPoint(x, y);
}

void lineToPointSecond(int32_t x, int32_t y) { lineToPoint(x, y); }

// right and bottom lie just outside: a rectangle from 0 to 10 covers 0 to 9. The DC's position is
// left at the top left corner.
void drawRectangleOutline(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    moveToPoint(left, top);
    lineToPoint(right - 1, top);
    lineToPoint(right - 1, bottom - 1);
    lineToPoint(left, bottom - 1);
    lineToPoint(left, top);
}

void eraseRectToWhite(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The + 1 takes in the right and bottom edges, which drawRectangleOutline leaves out.
    patBlt(target(), left, top, right - left + 1, bottom - top + 1, ropWhiteness);
}

void fillRectWithBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    patBlt(target(), left, top, right - left + 1, bottom - top + 1, isLightBackground() ? ropWhiteness : ropBlackness);
}

void setPixelRect(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    *rect = PixelRect{to16(left), to16(top), to16(right), to16(bottom)};
}

// ---------------------------------------------------------------------------
// Shapes and fills

void fillRectWithCurrentBrush(PixelRect rect) {
    QPainter painter;
    // Here right and bottom are excluded, so a rectangle whose edges coincide is empty. The global
    // brush is used directly: neither the DC's selected brush nor its raster mode plays a part.
    if (!currentFillBrush || currentFillBrush->empty || rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (!beginSurfacePainter(painter, target())) return;
    painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     toQColor(currentFillBrush->color));
}

void fillPolygon(const PixelPoint* points, int32_t count) {
    DcRef dc = target();
    if (!dc || !points || count <= 0) return;
    selectBrush(currentFillBrush);
    selectPen(currentEdgePen);
    // Only the fill rule is put back afterwards; the brush and pen stay selected in the DC.
    bool savedRule = dc->windingFill;
    // With winding fill the doubly covered middle of a five-pointed star is filled;
    // fillPolygonAlternate leaves it empty.
    dc->windingFill = true;
    drawPolygonShape(points, count);
    dc->windingFill = savedRule;
}

namespace {
void fillFractionalPolygonClipped(const double (*points)[2], int32_t count, const PixelPoint* within,
                                  int32_t withinCount) {
    DcRef dc = target();
    if (!surfaceImage(dc) || !points || count <= 0) return;
    // No pen is selected and no outline follows, so the fill does not grow past the fractional
    // edges.
    selectBrush(currentFillBrush);
    if (!dc->brush || dc->brush->empty) return;
    QPolygonF polygon;
    for (int32_t i = 0; i < count; ++i) polygon << QPointF(points[i][0], points[i][1]);
    QPainter painter;
    if (!beginSurfacePainter(painter, dc)) return;
    if (within) {
        // Rasterised by the same aliased scan as the integer fill; the pieces' own corners
        // are snapped to a sixty-fourth of a pixel and may stray across its edges.
        QPolygon clip(withinCount);
        for (int32_t i = 0; i < withinCount; ++i) clip.setPoint(i, within[i].x, within[i].y);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addPolygon(clip);
        path.closeSubpath();
        // Intersecting keeps whatever clip the painter already has instead of replacing it.
        painter.setClipPath(path, Qt::IntersectClip);
    }
    applyRasterMode(painter, dc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qtBrush(dc->brush));
    painter.drawPolygon(polygon, Qt::WindingFill);
}
}  // namespace

void fillFractionalPolygon(const double (*points)[2], int32_t count) {
    fillFractionalPolygonClipped(points, count, nullptr, 0);
}

void fillFractionalPolygonWithin(const double (*points)[2], int32_t count, const PixelPoint* within,
                                 int32_t withinCount) {
    // Fewer than three corners enclose nothing, so nothing is drawn. Passing a null outline on
    // would instead fill the polygon unclipped.
    if (!within || withinCount < 3) return;
    fillFractionalPolygonClipped(points, count, within, withinCount);
}

void fillPolygonAlternate(const PixelPoint* points, int32_t count) {
    DcRef dc = target();
    if (!dc || !points || count <= 0) return;
    // currentEdgePen is not selected here, so the outline takes the pen already in the DC.
    selectBrush(currentFillBrush);
    bool savedRule = dc->windingFill;
    dc->windingFill = false;
    drawPolygonShape(points, count);
    dc->windingFill = savedRule;
}

void drawClosedPolyline(const PixelPoint* points, int32_t count) {
    if (!points || count < 1) return;
    outlineThroughPoints(points, count);
}

void frameEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The hollow brush stays selected in the DC. The fill functions are not disturbed by it, since
    // they go by currentFillBrush.
    selectBrush(getStockObject(stockHollowBrush));
    drawEllipseShape(left, top, right, bottom);
}

void fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    selectBrush(currentFillBrush);
    drawEllipseShape(left, top, right, bottom);
}

bool isPixelNotBackground(int32_t x, int32_t y) {
    ColorRef pixel = getPixelColor(target(), to16(x), to16(y));
    uint32_t r = pixel & 255, g = (pixel >> 8) & 255, b = (pixel >> 16) & 255;
    // The comparison is exact: on a light background a pixel of 254, 255, 255 already counts as
    // drawn.
    if (isLightBackground()) return r != 255 || g != 255 || b != 255;
    return r != 0 || g != 0 || b != 0;
}

// ---------------------------------------------------------------------------
// Rectangles and regions

bool rectContainsPoint(PixelRect rect, PixelPoint point) {
    // Leaving out the right and bottom edges means that two rectangles sharing an edge never both
    // claim a point on it.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Each side moves, so the size changes by twice the amount: 10..20 inflated by 2 becomes 8..22.
// Negative amounts shrink the rectangle.
void inflateRectBy(PixelRect* rect, int16_t dx, int16_t dy) {
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
}

RegionRef createRectRegion(PixelRect rect) { return createRegionFromRect(rect.left, rect.top, rect.right, rect.bottom); }
void deleteRegion(GdiRef region) { deleteGdiObject(region); }
bool isPointInRegion(RegionRef region, int32_t x, int32_t y) { return regionContainsPoint(region, x, y); }
RegionRef saveClipRegion() { return copyClipRegion(target()); }

// Consumes the region, so one taken with saveClipRegion can be restored only once. currentClipRect
// is not put back and still describes the last setClipRect.
void restoreClipRegion(RegionRef region) {
    setClipRegion(target(), region);
    deleteGdiObject(region);
}

void setClipRect(PixelRect rect) {
    deleteGdiObject(currentClipRect.region);
    currentClipRect.region = createRectRegion(rect);
    currentClipRect.rect = rect;
    setClipRegion(target(), currentClipRect.region);
}

void getWindowContentRect(PixelRect* rect, WindowRef window) {
    *rect = PixelRect{0, 0, 0, 0};
    // Without a window the caller gets the empty rectangle set above.
    if (!window) return;
    getClientRect(window, rect);
    adjustContentRectForWindow(window, rect);
}
void getWindowDrawingRect(PixelRect* rect, WindowRef window) {
    *rect = PixelRect{0, 0, 0, 0};
    if (!window) return;
    getClientRect(window, rect);
    adjustDrawingRectForWindow(window, rect);
}
// ---------------------------------------------------------------------------
// Text

void drawTextAt(int32_t x, int32_t y, const char* text) {
    DcRef dc = target();
    // A point outside 0 to 32767 draws nothing here, whereas drawCharAt and drawTextScaled wrap it
    // to 16 bits.
    if (!dc || x < 0 || x > 32767 || y < 0 || y > 32767) return;
    // The background mode is put back after the text; drawCharAt and drawTextScaled leave it
    // transparent.
    bool saved = dc->transparentBackground;
    dc->transparentBackground = true;
    drawTextTop(x, y - 10, text);
    dc->transparentBackground = saved;
}

void drawCharAt(int32_t x, int32_t y, char character) {
    char text[2] = {character, 0};
    setTransparentBackground(true);
    drawTextTop(to16(x), to16(y) - 10, text);
}

void drawTextScaled(int32_t x, int32_t y, const char* text) {
    int32_t left = to16(x), top = to16(y) - 10;
    // The scale is applied after the 10-pixel lift, so the lift grows with it: with y = 110 and a
    // printScale of 4 the top is 400, not 430.
    if (OutputTarget == outputToPrinter) {
        left = (int32_t)(left * printScale);
        top = (int32_t)(top * printScale);
    }
    setTransparentBackground(true);
    drawTextTop(left, top, text);
}

void drawTextOutlined(int32_t x, int32_t y, const char* text, void (*setOutlineColour)(), void (*setOwnColour)()) {
    drawOutlined(x, y, text, setOutlineColour, setOwnColour);
}

// Left-top is the only alignment the primitives draw with.
void setTextAlignLeft() {}

// ---------------------------------------------------------------------------
// Pixels

void setPixelClipped(int32_t x, int32_t y, ColorRef color) {
    // Wrapped before the test, so that the bounds are checked against the very coordinates that
    // get plotted.
    x = to16(x);
    y = to16(y);
    if (insideBounds(x, y)) setPixelOnTarget(x, y, color);
}

void setPixelClippedAlt(int32_t x, int32_t y, ColorRef color) { setPixelClipped(x, y, color); }

void setPixelRgb(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    // Unlike setPixelClipped this makes no test against drawingBounds.
    setPixelOnTarget(to16(x), to16(y), rgbColor(red, green, blue));
}

void setPixelToBackground(int32_t x, int32_t y) {
    setPixelOnTarget(to16(x), to16(y), isLightBackground() ? rgbColor(255, 255, 255) : rgbColor(0, 0, 0));
}

void setPixelRed(int32_t x, int32_t y) { setPixelOnTarget(to16(x), to16(y), rgbColor(255, 0, 0)); }

void setPixelRowRgb(int32_t x, int32_t y, int32_t count, const uint32_t* colours, const uint8_t* drawn) {
    DcRef dc = target();
    QImage* image = surfaceImage(dc);
    if (!image || y < 0 || y >= image->height()) return;
    // Only the range of k is cut; the arrays are still indexed from x. A row starting at x = -3
    // begins with colours[3] and drawn[3].
    int32_t from = std::max(x, 0), to = std::min(x + count, image->width());
    // A clip of several rectangles has gaps that its bounding box does not show, so such a row
    // must go through plotPixel.
    const bool oneRectangle = !dc->clipped || dc->clip.rectCount() <= 1;
    if (oneRectangle && dc->clipped) {
        const QRect clip = dc->clip.boundingRect();
        // An empty clip region has a bounding box whose bottom is -1, so every row ends here.
        if (y < clip.top() || y > clip.bottom()) return;
        // QRect's right is the last column inside, while to is one past the end, hence the + 1.
        from = std::max(from, clip.left()), to = std::min(to, clip.right() + 1);
    }
    if (image->depth() != 32 || !oneRectangle) {
        for (int32_t k = from; k < to; ++k)
            if (drawn[k - x]) {
                // These colours carry red in bits 16 to 23 but a ColorRef carries it in the lowest
                // byte, so the parts are taken out and reordered: 0xff8000 becomes rgbColor(255,
                // 128, 0).
                const uint32_t c = colours[k - x];
                plotPixel(dc, image, k, y, rgbColor((c >> 16) & 255, (c >> 8) & 255, c & 255), 0);
            }
        return;
    }
    // Writing straight into the row is possible because the clip is already in from and to, and
    // QRgb orders its parts as colours does. The top byte is set to make each pixel opaque.
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int32_t k = from; k < to; ++k)
        if (drawn[k - x]) row[k] = 0xff000000u | colours[k - x];
}

// ---------------------------------------------------------------------------
// Bitmaps

// The program's bitmap resources are not part of this build.
BitmapRef loadBitmapResource(uint16_t) { return nullptr; }

void getBitmapBounds(PixelRect* rect, BitmapRef bitmap) {
    *rect = PixelRect{0, 0, getBitmapWidth(bitmap), getBitmapHeight(bitmap)};
}

// Gives the last column and row, not one past them: a bitmap of 10 x 10 ends at 9, where
// getBitmapBounds says 10.
void getBitmapInclusiveRect(PixelRect* rect, BitmapRef bitmap) {
    *rect = PixelRect{0, 0, getBitmapWidth(bitmap) - 1, getBitmapHeight(bitmap) - 1};
}

int16_t getBitmapRowBytes(BitmapRef bitmap) { return (int16_t)getBitmapStride(bitmap); }
int32_t getBitmapBitsPerPixel(BitmapRef bitmap) { return bitmap ? 32 : 0; }

// The buffer belongs to the caller, who hands it to freeBitmapBits when done.
uint8_t* copyBitmapBits(BitmapRef bitmap) {
    uint8_t* buffer = allocateBitmapBitsBuffer(bitmap);
    readBitmapPixels(bitmap, buffer, bitmapByteCount(bitmap));
    return buffer;
}

// The size is counted in 32 bits: a row of more than 8191 pixels does not fit the 16-bit row count.
uint8_t* allocateBitmapBitsBuffer(BitmapRef bitmap) {
    return static_cast<uint8_t*>(allocateZeroedBlock(bitmapByteCount(bitmap), 1));
}

void writeBitmapBits(BitmapRef bitmap, int32_t byteCount, const uint8_t* buffer) {
    writeBitmapPixels(bitmap, buffer, byteCount);
}

void freeBitmapBits(uint8_t* buffer) {
    if (buffer) freeBlock(buffer);
}

BitmapRef getOffscreenBitmap(const OffscreenImage* image) { return image ? image->bitmap : nullptr; }
// Locking keeps no state and always succeeds, so a caller may read the pixels without regard to
// pairing or nesting.
bool lockOffscreenPixels(const OffscreenImage*) { return true; }
void unlockOffscreenPixels(const OffscreenImage*) {}

void drawBitmapCopy(BitmapRef bitmap, int32_t x, int32_t y) {
    // Source mode replaces the target's pixels outright, where Qt's default mode would blend by
    // alpha.
    blitBitmap(bitmap, x, y, QPainter::CompositionMode_Source);
}

void drawBitmapCopyAt(BitmapRef bitmap, int32_t x, int32_t y) { drawBitmapCopy(bitmap, x, y); }

void drawBitmapAnd(BitmapRef bitmap, int32_t x, int32_t y) {
    // Under AND white parts of the bitmap leave the target as it is and black parts turn it black,
    // so the bitmap works as a mask.
    blitBitmap(bitmap, x, y, QPainter::RasterOp_SourceAndDestination);
}

void drawBitmapAndCentred(BitmapRef bitmap, int32_t x, int32_t y) {
    // The halves are rounded down: a bitmap 15 wide centred on x = 100 starts at 93.
    drawBitmapAnd(bitmap, x - getBitmapWidth(bitmap) / 2, y - getBitmapHeight(bitmap) / 2);
}
