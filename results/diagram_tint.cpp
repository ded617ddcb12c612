// Diagram tint overlay.
// LEAST: the traveling-load envelope codes are not marked yet.
#include "results/diagram_tint.h"

#include "graphics/rendering/render_switches.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Marks areas in a byte grid as large as the bitmap of the current drawing DC and later recolours
// that bitmap by the marks. One overlay record holds the grid, a copy of the pixels and the row
// spans used while a quad is filled, and the functions below share it. A caller begins the
// overlay, fills areas, applies the codes and ends it, or clears and fills again for a further
// group. The fill functions return at once while the overlay is inactive. Member areas are broken
// into quads, and a quad whose diagram side crosses its axis line is split into two triangles.
struct TintOverlay {
    BitmapRef bitmap = nullptr;
    std::vector<uint8_t> pixels;
    int32_t stride = 0, width = 0, height = 0;
    std::vector<uint8_t> codes;
    std::vector<int16_t> spanStart, spanEnd;
    bool content = false, active = false;
} overlay;

constexpr int bytesPerPixel = 4;

// Pass 1 needs the area-filled style, the probe's pass does not, and both need the software views.
// A different pass number gives false, so begin, clear and apply ignore it.
bool bracketApplies(int16_t pass) {
    if (pass == probeTintPass) return !openGlViewFlag;
    return pass == 1 && diagramDisplayOptions.areaFilled && !openGlViewFlag;
}

struct Spot {
    double x, y;
};

// The part of the polygon on the side of the line where a x + b y >= c.
std::vector<Spot> clipToHalfPlane(const std::vector<Spot>& in, double a, double b, double c) {
    // One walk round the closed outline, the modulo joining the last point to the first. Kept
    // points are copied and a new point is put in where an edge changes side, so the order of the
    // outline survives.
    std::vector<Spot> out;
    for (size_t i = 0; i < in.size(); ++i) {
        Spot p = in[i], q = in[(i + 1) % in.size()];
        double dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
        if (dp >= 0) out.push_back(p);
        if ((dp >= 0) != (dq >= 0)) {
            // dp and dq lie on different sides here, so the divisor cannot be zero. With dp = -1
            // and dq = 3, t is -1 / -4 = 0.25, a quarter of the way from p to q.
            double t = dp / (dp - dq);
            out.push_back(Spot{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
        }
    }
    return out;
}

uint8_t lowered(uint8_t v, int by) { return (uint8_t)std::max(0, v - by); }
// Raised but never past 250, so a near-white pixel cannot wrap to a dark one.
uint8_t raised(uint8_t v, int by) { return (uint8_t)std::min(250, v + by); }

// Marks one outline pixel and widens the span of its row, which the quad fill relies on. A point
// left or right of the image gets no code but still widens the span: with width 100, x = -40 gives
// column 1 and x = 130 gives column 98, so a partly visible area is filled up to the border. Rows
// 0 and 1 and the last row are left out.
void plotTintSpanPoint(int32_t x, int32_t y, uint8_t code) {
    if (y <= 1 || y >= overlay.height - 1) return;
    if (code && x > 1 && x < overlay.width - 1) overlay.codes[(size_t)y * overlay.width + x] = code;
    int32_t clamped = std::max<int32_t>(std::min<int32_t>(x, overlay.width - 2), overlay.width > 2 ? 1 : 0);
    int16_t& start = overlay.spanStart[y];
    int16_t& end = overlay.spanEnd[y];
    if (start < 0 || start > clamped) start = (int16_t)clamped;
    if (end < 0 || end < clamped) end = (int16_t)clamped;
}

// Steps one pixel at a time along the longer extent, so the edge has no gaps; the ends are swapped
// to make the walk ascend. Code 0 leaves the pixels unmarked but still sets the spans.
void rasteriseTintEdge(TintPoint a, TintPoint b, uint8_t code) {
    int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    bool alongX = dx > dy;
    if (alongX ? a.x > b.x : a.y > b.y) std::swap(a, b);
    plotTintSpanPoint(a.x, a.y, code);
    plotTintSpanPoint(b.x, b.y, code);
    if (alongX) {
        for (int32_t x = a.x + 1; x < b.x; ++x) {
            double t = double(x - a.x) / (b.x - a.x);
            // The 0.1 keeps a value that should be whole from being cut to the integer below by
            // rounding. From (0, 0) to (4, 2), columns 1, 2 and 3 get rows 0, 1 and 1.
            plotTintSpanPoint(x, (int32_t)(a.y * (1 - t) + b.y * t + 0.1), code);
        }
    } else {
        for (int32_t y = a.y + 1; y < b.y; ++y) {
            double t = double(y - a.y) / (b.y - a.y);
            plotTintSpanPoint((int32_t)(a.x * (1 - t) + b.x * t + 0.1), y, code);
        }
    }
}

bool samePoint(TintPoint a, TintPoint b) { return a.x == b.x && a.y == b.y; }

// The point where the diagram line p1-p2 crosses the axis line p0-p3, if it does.
bool findQuadCrossing(TintPoint p0, TintPoint p1, TintPoint p2, TintPoint p3, TintPoint* crossing) {
    // Coinciding neighbours mean a triangle or less, which needs no split. This also ends the
    // recursion in fillDiagramTintQuad, since both halves have the crossing as a doubled corner.
    if (samePoint(p0, p1) || samePoint(p1, p2) || samePoint(p2, p3) || samePoint(p3, p0)) return false;
    double dx = p3.x - p0.x, dy = p3.y - p0.y, L = std::sqrt(dx * dx + dy * dy);
    if (L <= 0.0) return false;
    // s1 and s2 are the signed pixel distances of p1 and p2 from the axis line; equal signs, or a
    // difference under half a pixel, count as no crossing.
    double s1 = (dx * (p1.y - p0.y) - dy * (p1.x - p0.x)) / L;
    double s2 = (dx * (p2.y - p0.y) - dy * (p2.x - p0.x)) / L;
    if ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0) || std::fabs(s1 - s2) < 0.5) return false;
    // The weight of p1 in the crossing. With s1 = 6 and s2 = -2, t is -2 / -8 = 0.25, so the point
    // lies three quarters of the way from p1 to p2.
    double t = s2 / (s2 - s1);
    crossing->x = (int32_t)(t * p1.x + (1 - t) * p2.x);
    crossing->y = (int32_t)(t * p1.y + (1 - t) * p2.y);
    return true;
}

}  // namespace

void applyDiagramTintCode(uint8_t code, uint8_t* p) {
    uint8_t &b = p[0], &g = p[1], &r = p[2];
    switch (code) {
    case 1: b = lowered(b, 20), g = lowered(g, 20), r = lowered(r, 20); break;
    case 2: r = 65, g = 65, b = 255; break;
    case 3: r = g = b = 0; break;
    case 4: r = lowered(r, 60), g = lowered(g, 60); break;
    case 5: b = lowered(b, 60), g = lowered(g, 60); break;
    case 6: r = 255, g = 65, b = 65; break;
    case 7:
        // A full blue with r at most 250 is lightened: (255, 65, 65) in the order b, g, r becomes
        // (255, 105, 105). White has r = 255 and is darkened instead, to (195, 195, 255). Code 8
        // does the same with red and blue exchanged.
        if (b == 255 && r <= 250) g = raised(g, 40), r = raised(r, 40);
        else b = lowered(b, 60), g = lowered(g, 60);
        break;
    case 8:
        if (r == 255 && b <= 250) g = raised(g, 40), b = raised(b, 40);
        else r = lowered(r, 60), g = lowered(g, 60);
        break;
    case 9: r = g = b = 64; break;
    case 10: b = lowered(b, 40), g = lowered(g, 40), r = lowered(r, 40); break;
    default: break;
    }
}

void beginDiagramTintOverlay(int16_t pass) {
    if (!bracketApplies(pass) || !currentDrawingDc.dc) return;
    BitmapRef bitmap = getSelectedBitmap(currentDrawingDc.dc);
    if (!bitmap) return;
    overlay.bitmap = bitmap;
    overlay.width = getBitmapWidth(bitmap);
    overlay.height = getBitmapHeight(bitmap);
    overlay.stride = getBitmapStride(bitmap);
    overlay.pixels.assign((size_t)overlay.stride * overlay.height, 0);
    // Apply tints this copy and writes it back whole, so anything drawn into the bitmap between
    // the two calls is overwritten.
    readBitmapPixels(bitmap, overlay.pixels.data(), (int32_t)overlay.pixels.size());
    overlay.codes.assign((size_t)overlay.width * overlay.height, 0);
    overlay.spanStart.assign(overlay.height, -1);
    overlay.spanEnd.assign(overlay.height, -1);
    overlay.content = false;
    overlay.active = true;
}

void clearDiagramTintOverlay(int16_t pass) {
    if (!bracketApplies(pass) || !overlay.active) return;
    // The pixel copy is kept, so the tints of a group applied earlier stay and the next group is
    // shaded on top of them.
    std::fill(overlay.codes.begin(), overlay.codes.end(), 0);
    overlay.content = false;
}

void applyDiagramTintOverlay(int16_t pass) {
    if (!bracketApplies(pass) || !overlay.active || !overlay.content) return;
    for (int32_t y = 0; y < overlay.height; ++y)
        for (int32_t x = 0; x < overlay.width; ++x)
            if (uint8_t code = overlay.codes[(size_t)y * overlay.width + x])
                applyDiagramTintCode(code, &overlay.pixels[(size_t)y * overlay.stride + (size_t)x * bytesPerPixel]);
    writeBitmapPixels(overlay.bitmap, overlay.pixels.data(), (int32_t)overlay.pixels.size());
}

void endDiagramTintOverlay(int16_t pass) {
    // Tests the pass number and not the display options, so the overlay is released even if those
    // options changed after it began.
    if (pass != 1 && pass != probeTintPass) return;
    overlay = TintOverlay{};
}

bool isDiagramTintOverlayActive() { return overlay.active; }

uint8_t diagramTintCodeAt(int32_t x, int32_t y) {
    if (!overlay.active || x < 0 || y < 0 || x >= overlay.width || y >= overlay.height) return 0;
    return overlay.codes[(size_t)y * overlay.width + x];
}

void fillDiagramTintQuad(TintPoint p0, TintPoint p1, TintPoint p2, TintPoint p3, int16_t segmentType, bool closeAxis) {
    if (!overlay.active) return;
    overlay.content = true;
    TintPoint x;
    // A row is filled from its leftmost to its rightmost outline pixel, which would spill outside
    // a quad that crosses itself; hence the split.
    if (findQuadCrossing(p0, p1, p2, p3, &x)) {
        fillDiagramTintQuad(p0, p1, x, x, segmentType, closeAxis);
        fillDiagramTintQuad(x, x, p2, p3, segmentType, closeAxis);
        return;
    }
    std::fill(overlay.spanStart.begin(), overlay.spanStart.end(), -1);
    std::fill(overlay.spanEnd.begin(), overlay.spanEnd.end(), -1);
    uint8_t edge = 2, fill = segmentType < 10 ? 1 : segmentType < 20 ? 4 : 5;
    int16_t t = segmentType;
    rasteriseTintEdge(p0, p1, (t == 1 || t == 4 || t == 11 || t == 14) ? edge : 0);
    rasteriseTintEdge(p1, p2, edge);
    rasteriseTintEdge(p2, p3, (t == 3 || t == 4 || t == 13 || t == 14) ? edge : 0);
    // Drawn after the other sides, so that the axis code replaces the outline code at the corners
    // they share.
    rasteriseTintEdge(p3, p0, closeAxis ? 3 : 0);
    for (int32_t y = 0; y < overlay.height; ++y) {
        if (overlay.spanStart[y] < 0 || overlay.spanEnd[y] < 0) continue;
        uint8_t* row = &overlay.codes[(size_t)y * overlay.width];
        // The fill takes unmarked pixels alone, so outlines and the marks of earlier quads stay.
        for (int32_t c = overlay.spanStart[y]; c <= overlay.spanEnd[y]; ++c)
            if (!row[c]) row[c] = fill;
    }
}

void fillDiagramTintBand(TintPoint axis0, TintPoint diagram0, TintPoint diagram1, TintPoint axis1) {
    if (!overlay.active) return;
    overlay.content = true;
    fillDiagramTintQuad(axis0, diagram0, diagram1, axis1, 4, true);
}

void fillMemberDiagramArea(const TintPoint* axis, const TintPoint* diagram, int32_t n) {
    if (!overlay.active || n <= 0) return;
    overlay.content = true;
    for (int32_t k = 1; k < n; ++k) {
        // For n = 4 the three quads get types 1, 2 and 3, so the member's ends are outlined but
        // the joints between segments are not.
        int16_t type = k == 1 ? 1 : k == n - 1 ? 3 : 2;
        fillDiagramTintQuad(axis[k - 1], diagram[k - 1], diagram[k], axis[k], type, true);
    }
}

void fillMemberDiagramAreaInRange(const TintPoint* axis, const TintPoint* diagram, const double* ratios, int32_t n,
                                  double lo, double hi, bool wholeArea) {
    if (!overlay.active || n <= 0) return;
    overlay.content = true;
    const int16_t offset = wholeArea ? 10 : 20;
    auto at = [](TintPoint a, TintPoint b, double u) {
        return TintPoint{(int32_t)std::lround(a.x + u * (b.x - a.x)), (int32_t)std::lround(a.y + u * (b.y - a.y))};
    };
    for (int32_t k = 1; k < n; ++k) {
        const double r0 = ratios[k - 1], r1 = ratios[k], span = r1 - r0;
        // The segment cut where the range starts and ends inside it; a jump (no length)
        // is inside or out as a whole.
        double cuts[4] = {0.0, 0.0, 1.0, 1.0};
        // The cuts are fractions of this segment. Ratios 0.2 to 0.6 with a range of 0.3 to 0.5
        // give 0, 0.25, 0.75 and 1: piece 1 is inside, pieces 0 and 2 outside. Where the range
        // misses the segment, cuts 1 and 2 coincide and the middle piece is skipped.
        if (span > 1e-12) {
            cuts[1] = std::clamp((lo - r0) / span, 0.0, 1.0);
            cuts[2] = std::clamp((hi - r0) / span, cuts[1], 1.0);
        } else if (r0 >= lo && r0 <= hi) {
            cuts[2] = 1.0;
        } else {
            cuts[1] = cuts[2] = 1.0;
        }
        for (int piece = 0; piece < 3; ++piece) {
            const double u0 = cuts[piece], u1 = cuts[piece + 1];
            if (u1 <= u0) continue;
            const bool inside = piece == 1;
            if (!inside && !wholeArea) continue;
            int16_t type = k == 1 && u0 == 0.0 ? 1 : k == n - 1 && u1 == 1.0 ? 3 : 2;
            if (inside) type = (int16_t)(type + offset);
            fillDiagramTintQuad(at(axis[k - 1], axis[k], u0), at(diagram[k - 1], diagram[k], u0),
                                at(diagram[k - 1], diagram[k], u1), at(axis[k - 1], axis[k], u1), type, true);
        }
    }
}

void fillDiagramTintPolygonBetween(const TintPoint* points, int32_t n, TintPoint from, TintPoint to, uint8_t code) {
    if (!overlay.active || n < 3) return;
    double ux = to.x - from.x, uy = to.y - from.y, length = std::sqrt(ux * ux + uy * uy);
    if (length < 1.0) return;
    ux /= length, uy /= length;
    std::vector<Spot> polygon;
    for (int32_t k = 0; k < n; ++k) polygon.push_back(Spot{(double)points[k].x, (double)points[k].y});
    double start = ux * from.x + uy * from.y;
    polygon = clipToHalfPlane(polygon, ux, uy, start);
    // The second clip uses the negated direction because clipToHalfPlane keeps the side of larger
    // values.
    if (polygon.size() >= 3) polygon = clipToHalfPlane(polygon, -ux, -uy, -(start + length));
    if (polygon.size() < 3) return;
    // Pixel centres inside by the even-odd rule, row by row.
    double top = 1e30, bottom = -1e30;
    for (const Spot& p : polygon) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    int32_t y0 = std::max<int32_t>(0, (int32_t)std::floor(top)), y1 = std::min<int32_t>(overlay.height - 1, (int32_t)std::ceil(bottom));
    std::vector<double> crossings;
    for (int32_t y = y0; y <= y1; ++y) {
        double cy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            Spot p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            // Treating a point on the row's centre line as lying above it makes a vertex count
            // once, so the crossings come in pairs.
            if ((p.y <= cy) == (q.y <= cy)) continue;
            crossings.push_back(p.x + (cy - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        std::sort(crossings.begin(), crossings.end());
        uint8_t* row = &overlay.codes[(size_t)y * overlay.width];
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // A pixel belongs to the area when its centre does: crossings at 2.3 and 5.5 give
            // columns 2 to 5. Unlike the quad fill, this replaces codes marked before.
            int32_t a = std::max<int32_t>(0, (int32_t)std::ceil(crossings[k] - 0.5));
            int32_t b = std::min<int32_t>(overlay.width - 1, (int32_t)std::floor(crossings[k + 1] - 0.5));
            for (int32_t x = a; x <= b; ++x) row[x] = code;
        }
    }
    overlay.content = true;
}
