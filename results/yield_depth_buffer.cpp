/*
 * Keeps several depth entries for a pixel and blends them into screen colours: slot 0 takes balls,
 * lines and glyphs, slots 1 to 5 take surface facets, and a larger depth is nearer. A frame clears
 * the buffer with manageDepthBuffer in mode 1, queues its facets between beginSurfacePasses and
 * endSurfacePasses, draws into slot 0, and ends with composeDepthBuffer. The held byte of a pixel
 * tells which slots count; a sample whose bit is clear is stale and must not be read. The written
 * box bounds the pixels that clearing and composition visit, so whatever sets a held bit must
 * widen it too. Surfaces that hash to the same key as the last ones are not drawn again: their
 * held bits are put back, and colours made from surfaces alone are reused.
 */
#include "results/yield_depth_buffer.h"

#include "geometry/point_in_shape.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_switches.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The balls' highlight: shades above 1 - 0.005 h go toward white.
constexpr double ballHighlight = 20.0;

// The index of a pixel about to be written, taken into the written box.
size_t touchPixel(DepthBuffer& buffer, int32_t x, int32_t y) {
    // The box is left, top, right, bottom, both ends included; left greater than right means
    // empty, and the first pixel then becomes the whole box.
    int32_t* w = buffer.written;
    if (w[0] > w[2]) {
        w[0] = w[2] = x, w[1] = w[3] = y;
    } else {
        w[0] = std::min(w[0], x), w[2] = std::max(w[2], x);
        w[1] = std::min(w[1], y), w[3] = std::max(w[3], y);
    }
    // Rows lie one after another: at width 100, pixel (5, 2) has index 205. There is no range
    // check, so the caller must have tested x and y against the buffer.
    return (size_t)y * (size_t)buffer.width + (size_t)x;
}

// Slot 0's entry at pixel i: a line or glyph pixel (ball step 0) or a ball's.
void storeSlotZero(DepthBuffer& buffer, size_t i, double depth, double shade, double second, bool ball, uint8_t step,
                   bool current) {
    uint8_t& held = buffer.held[i];
    held = (uint8_t)(held | 1u);
    // A line or glyph leaves the current-ball bit as it was. That does no harm in the composition,
    // where entryKindOfSlot looks at the bit only for a shade above 0.
    if (ball) held = (uint8_t)(current ? held | depthCurrentBallBit : held & ~depthCurrentBallBit);
    buffer.ballStep[i] = step;
    buffer.slots[0][i] = DepthSample{depth, shade, second};
}

bool insideBuffer(const DepthBuffer& buffer, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < buffer.width && y < buffer.height;
}

// Failure facets go to slots 1 and 2, phi planes to 5, any other kind to 3 and 4; side 1 takes the
// lower slot of its pair. The side must have been set by rasteriseSurfaceFacets first.
int16_t slotOfFacet(const SurfaceFacet& facet, int16_t kind) {
    if (kind == surfacePhiPlane) return 5;
    const int16_t front = kind == surfaceFailure ? 1 : 3;
    return facet.side == 1 ? front : (int16_t)(front + 1);
}

// The sphere's shade for the unit normal; a light table that lights nothing leaves the
// normal's facing.
double sphereShade(const double normal[3], double maximum) {
    // The floor of 0.001 here and below keeps a ball's shade above 0: entryKindOfSlot tells balls
    // from lines by that sign, so a shade of 0 would turn a dark ball pixel into a line pixel.
    if (maximum <= 1e-12) return std::max(normal[2], 0.001);
    const double shade = computeLightIntensityAtPoint(normal, LightSourceTable) / maximum;
    return std::clamp(shade, 0.001, 1.0);
}

}  // namespace

// Unpacks one pixel. Slots without their held bit stay zero in the cell, so stale samples never
// get out. The position is not checked here; probeIndexAtPixel tests it before calling.
DepthCell depthCellAt(const DepthBuffer& buffer, int32_t x, int32_t y) {
    DepthCell cell{};
    const size_t i = (size_t)y * (size_t)buffer.width + (size_t)x;
    const uint8_t held = buffer.held[i];
    for (int32_t k = 0; k < depthSlotCount; ++k) {
        if (!(held & (1u << k))) continue;
        cell.occupancy[k] = 1;
        const DepthSample& e = buffer.slots[k][i];
        cell.depth[k] = e.depth, cell.shade[k] = e.shade, cell.second[k] = e.second;
    }
    // Places 6 and 7 of the occupancy are not slots: they carry the current-ball flag and the step
    // code of slot 0's entry, and stay 0 when slot 0 is empty.
    if (held & 1u) cell.occupancy[6] = (held & depthCurrentBallBit) ? 1 : 0, cell.occupancy[7] = buffer.ballStep[i];
    return cell;
}

bool isOpaqueDepthSlot(int32_t slot) { return slot >= 1 && slot <= 3; }

// A negative mode frees everything. Mode 0 allocates anew, and so does any other mode from 0 up
// when the size has changed. Mode 1 also clears for a new frame; other modes with an unchanged
// size do nothing.
void manageDepthBuffer(DepthBuffer& buffer, int16_t mode, int32_t width, int32_t height, int32_t layers) {
    if (mode < 0) {
        buffer = DepthBuffer{};
        return;
    }
    width = std::max(width, 0), height = std::max(height, 0);
    if (mode == 0 || width != buffer.width || height != buffer.height) {
        const size_t n = (size_t)width * (size_t)height;
        for (std::vector<DepthSample>& slot : buffer.slots) slot.assign(n, DepthSample{0.0, 0.0, 0.0});
        buffer.held.assign(n, 0);
        buffer.ballStep.assign(n, 0);
        buffer.width = width, buffer.height = height;
        // The samples of the kept surfaces have just been overwritten, so endSurfacePasses must
        // not match their key again and bring back bits that point at zeroed entries.
        buffer.surfacesKept = false;
        buffer.keptColour.assign(n, 0);
        buffer.keptColourHeld.assign(n, 0);
        buffer.written[0] = buffer.written[1] = 0, buffer.written[2] = buffer.written[3] = -1;
    }
    if (mode != 1) return;
    // Pixels outside what was written hold nothing already.
    int32_t* w = buffer.written;
    // Mode 1 clears held bytes alone and leaves the samples where they are. That is quick, and it
    // is also what lets endSurfacePasses bring back unchanged surfaces by restoring their bits.
    const int32_t left = std::max(w[0], 0), right = std::min(w[2], width - 1);
    if (left <= right)
        for (int32_t y = std::max(w[1], 0); y <= std::min(w[3], height - 1); ++y)
            std::memset(&buffer.held[(size_t)y * (size_t)width + (size_t)left], 0, (size_t)(right - left + 1));
    (void)layers;
    // Reuse has to be earned again in each frame: until endSurfacePasses finds the same key,
    // composeDepthBuffer drops its kept colours.
    buffer.surfacesReused = false;
    w[0] = w[1] = 0, w[2] = w[3] = -1;
}

namespace {

// A facet's values at its three vertices, held apart from the buffer: the byte stores of a
// pixel pass would otherwise have them read again at every pixel.
struct FacetTerms {
    // The fourth value is the clipping term, a the shade and b the second value stored with a
    // sample. A negative a marks a corner that takes no part in the blend.
    double fourth[3], depth[3], a[3], b[3];
    bool allLit;    // every vertex takes part in the blend (the sums then need no test a term)
    bool flat;      // one shade and facing at every corner: a pixel takes them as they are
};

FacetTerms termsOfFacet(const SurfaceFacet& facet, const SurfaceVertex* const v[3]) {
    FacetTerms t{};
    for (int k = 0; k < 3; ++k)
        t.fourth[k] = v[k]->fourth, t.depth[k] = v[k]->depth, t.a[k] = facet.a[k], t.b[k] = facet.b[k];
    t.allLit = facet.a[0] >= 0 && facet.a[1] >= 0 && facet.a[2] >= 0;
    t.flat = t.allLit && facet.a[0] == facet.a[1] && facet.a[1] == facet.a[2] && facet.b[0] == facet.b[1] &&
             facet.b[1] == facet.b[2];
    return t;
}

// The facet's pixel i from its area coordinates l there, into the slot's samples.
inline bool storeFacetPixelAt(DepthSample* samples, uint8_t* heldBytes, size_t i, uint8_t bit, const FacetTerms& t,
                              const double l[3], bool clipping) {
    // The clipping term is interpolated to the pixel, and a positive result is cut away. This
    // comes before any store, so a clipped pixel leaves the entry behind it in place.
    if (clipping && l[0] * t.fourth[0] + l[1] * t.fourth[1] + l[2] * t.fourth[2] > 0.0) return false;
    const double depth = l[0] * t.depth[0] + l[1] * t.depth[1] + l[2] * t.depth[2];
    DepthSample& e = samples[i];
    uint8_t& held = heldBytes[i];
    // The old depth counts only when the slot's bit is set, as the sample may date from an earlier
    // frame. At equal depth the facet drawn first stays.
    if ((held & bit) && depth <= e.depth) return false;
    double shade = 0, second = 0, weight = 0;
    if (t.flat) {
        // Interpolated, the same value comes back a few bits off from pixel to pixel, and
        // the composition could no longer reuse its neighbour's colour.
        held = (uint8_t)(held | bit);
        e = DepthSample{depth, t.a[0], t.b[0]};
        return true;
    }
    // The sums are grouped as the loop below adds them, starting from 0.0, so both branches follow
    // the same order of rounding.
    if (t.allLit) {
        shade = ((0.0 + l[0] * t.a[0]) + l[1] * t.a[1]) + l[2] * t.a[2];
        second = ((0.0 + l[0] * t.b[0]) + l[1] * t.b[1]) + l[2] * t.b[2];
        weight = ((0.0 + l[0]) + l[1]) + l[2];
    } else {
        for (int k = 0; k < 3; ++k)
            if (t.a[k] >= 0) shade += l[k] * t.a[k], second += l[k] * t.b[k], weight += l[k];
    }
    // With a corner left out, the sum is scaled up by the weight that remains. For l = (0.5, 0.3,
    // 0.2) and a = (0.8, -1, 0.6), the shade is 0.4 + 0.12 = 0.52 over a weight of 0.7, about
    // 0.743. A weight near 0 is not divided by.
    if (weight < 0.9999999 && weight > 1e-12) shade /= weight, second /= weight;
    held = (uint8_t)(held | bit);
    e = DepthSample{depth, shade, second};
    return true;
}

// The columns of a row where a facet's area coordinate a + b x is not below the edge
// tolerance, widened by a column each way (the pixels are still tested one by one); scale
// bounds the terms a was summed from, and a slope too small beside it narrows nothing.
// inverse is 1 / b, solved once a facet: the widening covers its rounding.
inline void narrowSpan(double a, double b, double inverse, double scale, double& low, double& high) {
    const double edge = -1e-6;
    // This return also covers b = 0, where the caller's 1 / b is infinite: the inverse is not used
    // then.
    if (std::fabs(b) <= 1e-9 * (scale + 1.0)) return;
    // For a = -2 and b = 0.5 the true edge is near x = 4 and low becomes about 3, a column early.
    // A rising coordinate bounds the row on the left, a falling one on the right.
    if (b > 0) low = std::max(low, (edge - a) * inverse - 1.0);
    else high = std::min(high, (edge - a) * inverse + 1.0);
}

}  // namespace

// Draws one facet at one pixel and returns true when its entry was stored. It relies on the box,
// the active flag and the side that rasteriseSurfaceFacets sets, and keeps no count of covering
// facets.
bool coverFacetPixel(DepthBuffer& buffer, int32_t x, int32_t y, const SurfaceFacet& facet,
                     const SurfaceVertex* vertices, int16_t kind, bool clipping) {
    if (!facet.active || x < facet.xMin || x > facet.xMax || y < facet.yMin || y > facet.yMax) return false;
    if (!insideBuffer(buffer, x, y)) return false;
    const SurfaceVertex* v[3] = {&vertices[facet.vertices[0]], &vertices[facet.vertices[1]], &vertices[facet.vertices[2]]};
    const double a[2] = {v[0]->x, v[0]->y}, b[2] = {v[1]->x, v[1]->y}, c[2] = {v[2]->x, v[2]->y};
    const double p[2] = {(double)x, (double)y};
    double l[3];
    if (!computeBarycentricCoordinatesLoose(a, b, c, p, l)) return false;
    // Clipping is tested here before touchPixel runs, so a pixel that is cut away does not widen
    // the written box.
    if (clipping && l[0] * v[0]->fourth + l[1] * v[1]->fourth + l[2] * v[2]->fourth > 0.0) return false;
    const int16_t slot = slotOfFacet(facet, kind);
    return storeFacetPixelAt(buffer.slots[slot].data(), buffer.held.data(), touchPixel(buffer, x, y), (uint8_t)(1u << slot),
                             termsOfFacet(facet, v), l, clipping);
}

// Draws one pass in four steps: boxes and sides of the facets, their area coordinates as linear
// functions, the pixels band by band, and last the written box. The facets are changed on the way:
// box, active and side are overwritten.
void rasteriseSurfaceFacets(DepthBuffer& buffer, std::vector<SurfaceFacet>& facets,
                            const std::vector<SurfaceVertex>& vertices, int16_t kind, bool positiveSign, bool clipping) {
    buffer.surfacesReused = false;
    // The box starts inside out. With no facets it stays so, and the test after the clamping
    // returns before anything is sized from it.
    int32_t box[4] = {10000, 10000, -10000, -10000};
    for (SurfaceFacet& f : facets) {
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (int k = 0; k < f.vertexCount; ++k) {
            const SurfaceVertex& v = vertices[(size_t)f.vertices[k]];
            lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
        }
        // Window positions can be huge under zoom, so they are clamped before the cast to 16 bits.
        // The limit of 30000 leaves room for the 1 added to the right and bottom, which makes up
        // for the cast cutting off fractions.
        auto held = [](double value) { return (int16_t)std::clamp(value, -30000.0, 30000.0); };
        f.xMin = held(lo[0]), f.yMin = held(lo[1]), f.xMax = (int16_t)(held(hi[0]) + 1), f.yMax = (int16_t)(held(hi[1]) + 1);
        box[0] = std::min<int32_t>(box[0], f.xMin), box[1] = std::min<int32_t>(box[1], f.yMin);
        box[2] = std::max<int32_t>(box[2], f.xMax), box[3] = std::max<int32_t>(box[3], f.yMax);
        f.active = 1;
        f.side = 0;
        if (kind != surfacePhiPlane) {
            const SurfaceVertex &v0 = vertices[(size_t)f.vertices[0]], &v1 = vertices[(size_t)f.vertices[1]],
                                &v2 = vertices[(size_t)f.vertices[2]];
            // The depth part of the normal of the projected triangle; window y runs down.
            const double z = (v1.x - v0.x) * (v2.y - v1.y) - (v1.y - v0.y) * (v2.x - v1.x);
            // The two signs complement each other: a given triangle has side 1 under exactly one
            // of them, and z = 0 goes with the negative one. Corners (0, 0), (10, 0), (10, 10)
            // give z = 10 * 10 - 0 * 0 = 100, so side 1 when positiveSign is set.
            f.side = (positiveSign ? z > 0 : z <= 0) ? 1 : 0;
        }
    }
    box[0] = std::max(box[0], 0), box[1] = std::max(box[1], 0);
    box[2] = std::min(box[2], buffer.width - 1), box[3] = std::min(box[3], buffer.height - 1);
    if (box[0] > box[2] || box[1] > box[3]) return;
    // Facet by facet over its own box; a pixel's count of covering facets keeps the first
    // two found and drops the rest. The box is walked in bands of rows, every facet in
    // order within a band: a pixel still meets its facets in their order, and a band's rows
    // of the buffer stay in the cache while its facets are drawn.
    const int32_t boxWidth = box[2] - box[0] + 1;
    std::vector<uint8_t>& covering = buffer.covering;
    // One byte for each pixel of the clipped box, zeroed for each pass. Facets of both sides share
    // the count, though they go to different slots.
    covering.assign((size_t)boxWidth * (size_t)(box[3] - box[1] + 1), 0);
    const SurfaceVertex* v = vertices.data();
    // Area coordinates as affine functions of the pixel's offset from vertex 0.
    struct FacetSetup {
        double e1, f1, e2, f2;
        int32_t x0, x1, y0, y1;
        bool stored;
    };
    std::vector<FacetSetup> setups;
    std::vector<int32_t> drawn;
    setups.reserve(facets.size()), drawn.reserve(facets.size());
    for (size_t n = 0; n < facets.size(); ++n) {
        const SurfaceFacet& f = facets[n];
        const SurfaceVertex* t[3] = {&v[f.vertices[0]], &v[f.vertices[1]], &v[f.vertices[2]]};
        const double det = (t[1]->x - t[0]->x) * (t[2]->y - t[0]->y) - (t[2]->x - t[0]->x) * (t[1]->y - t[0]->y);
        FacetSetup u{};
        // An empty setup is still pushed, because setups is indexed by facet number. The facet
        // does not get into drawn, so the division by det is never reached for it.
        if (std::fabs(det) < 1e-12) {    // seen edge-on
            setups.push_back(u);
            continue;
        }
        // l1 = e1 dx + f1 dy and l2 = e2 dx + f2 dy, with l0 the rest to 1. For corners (0, 0),
        // (10, 0), (0, 10), det is 100, e1 and f2 are 0.1 and the others 0; pixel (2, 3) then has
        // l1 = 0.2, l2 = 0.3 and l0 = 0.5.
        u.e1 = (t[2]->y - t[0]->y) / det, u.f1 = -(t[2]->x - t[0]->x) / det;
        u.e2 = -(t[1]->y - t[0]->y) / det, u.f2 = (t[1]->x - t[0]->x) / det;
        u.x0 = std::max<int32_t>(f.xMin, box[0]), u.x1 = std::min<int32_t>(f.xMax, box[2]);
        u.y0 = std::max<int32_t>(f.yMin, box[1]), u.y1 = std::min<int32_t>(f.yMax, box[3]);
        setups.push_back(u);
        if (u.x0 <= u.x1 && u.y0 <= u.y1) drawn.push_back((int32_t)n);
    }
    constexpr int32_t bandRows = 16;
    for (int32_t bandTop = box[1]; bandTop <= box[3]; bandTop += bandRows) {
        const int32_t bandBottom = std::min(bandTop + bandRows - 1, box[3]);
        for (const int32_t n : drawn) {
            FacetSetup& u = setups[(size_t)n];
            if (u.y1 < bandTop || u.y0 > bandBottom) continue;
            const SurfaceFacet& f = facets[(size_t)n];
            const SurfaceVertex* t[3] = {&v[f.vertices[0]], &v[f.vertices[1]], &v[f.vertices[2]]};
            const double e1 = u.e1, f1 = u.f1, e2 = u.e2, f2 = u.f2;
            const int32_t x0 = u.x0, x1 = u.x1;
            const double vx = t[0]->x, vy = t[0]->y;
            // A slope of 0 makes its inverse infinite, which narrowSpan never gets to use. The
            // slope of l0 is minus the sum of the other two, as the three coordinates add up to 1.
            const double inverse1 = 1.0 / e1, inverse2 = 1.0 / e2, inverse0 = 1.0 / (-e1 - e2);
            const int16_t slot = slotOfFacet(f, kind);
            const FacetTerms terms = termsOfFacet(f, t);
            DepthSample* samples = buffer.slots[slot].data();
            uint8_t* heldBytes = buffer.held.data();
            const uint8_t bit = (uint8_t)(1u << slot);
            const size_t width = (size_t)buffer.width;
            bool stored = false;
            for (int32_t y = std::max(u.y0, bandTop); y <= std::min(u.y1, bandBottom); ++y) {
                const double dy = y - vy;
                // Each coordinate is a + b x along the row.
                const double a1 = f1 * dy - e1 * vx, a2 = f2 * dy - e2 * vx;
                const double s1 = std::fabs(f1 * dy) + std::fabs(e1 * vx), s2 = std::fabs(f2 * dy) + std::fabs(e2 * vx);
                // The span starts as the facet's box and each coordinate can only shrink it, so
                // what is left is where all three may pass the edge test.
                double low = x0, high = x1;
                narrowSpan(a1, e1, inverse1, s1, low, high);
                narrowSpan(a2, e2, inverse2, s2, low, high);
                narrowSpan(1.0 - a1 - a2, -e1 - e2, inverse0, 1.0 + s1 + s2, low, high);
                if (!(low <= high)) {
                    if (low == low && high == high) continue;    // not a NaN: the row misses the facet
                    low = x0, high = x1;
                }
                // The ends are limited to the box while still doubles; casting first could
                // overflow for a nearly level edge.
                const int32_t xFrom = (int32_t)std::max<double>(x0, std::floor(low)), xTo = (int32_t)std::min<double>(x1, std::ceil(high));
                uint8_t* counts = &covering[(size_t)(y - box[1]) * (size_t)boxWidth];
                const size_t row = (size_t)y * width;
                for (int32_t x = xFrom; x <= xTo; ++x) {
                    const double dx = x - vx;
                    double l[3];
                    l[1] = e1 * dx + f1 * dy, l[2] = e2 * dx + f2 * dy, l[0] = 1.0 - l[1] - l[2];
                    // The tolerance is the one narrowSpan solves for. If it is loosened here
                    // alone, the narrowed span may leave out pixels that would now pass. Pixels on
                    // a shared edge pass for both neighbours.
                    if (l[0] < -1e-6 || l[1] < -1e-6 || l[2] < -1e-6) continue;
                    uint8_t& count = counts[x - box[0]];
                    if (count >= 2) continue;
                    // The place is taken once the facet covers the pixel, before clipping and
                    // depth are tested.
                    ++count;
                    // The call has to stand left of the ||: the other way round, drawing would
                    // stop after the first stored pixel of the band.
                    stored = storeFacetPixelAt(samples, heldBytes, row + (size_t)x, bit, terms, l, clipping) || stored;
                }
            }
            // A facet can cross several bands, so the flag gathers over all of them before the
            // written box is widened below.
            u.stored = u.stored || stored;
        }
    }
    // The pixels written, for the clearing and the composition.
    int32_t* w = buffer.written;
    // The facet's whole clipped box is joined in, not its exact pixels. Too large a box costs some
    // visits to empty pixels; too small a one would leave held bits uncleared in the next frame.
    for (const int32_t n : drawn) {
        const FacetSetup& u = setups[(size_t)n];
        if (!u.stored) continue;
        if (w[0] > w[2]) w[0] = u.x0, w[1] = u.y0, w[2] = u.x1, w[3] = u.y1;
        else w[0] = std::min(w[0], u.x0), w[1] = std::min(w[1], u.y0), w[2] = std::max(w[2], u.x1), w[3] = std::max(w[3], u.y1);
    }
}

namespace {

// Hashes values byte by byte, so their order matters and equal bits give equal keys. Doubles
// compare by bits: 0.0 and -0.0 differ, which at worst costs a redraw. Fields are added one at a
// time so that no padding bytes of a struct get in.
struct PassKey {
    uint64_t value = 1469598103934665603ull;
    template <typename T>
    void add(const T& x) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &x, sizeof(T));
        for (unsigned char c : bytes) value = (value ^ c) * 1099511628211ull;
    }
};

// Everything a pass's pixels follow from: what rasterising overwrites in the facets
// (boxes, sides) is left out.
uint64_t keyOfPasses(const DepthBuffer& buffer) {
    PassKey key;
    // The size and the counts go in along with the contents, so that moving a facet or vertex from
    // one pass to the next changes what is hashed.
    key.add(buffer.width), key.add(buffer.height), key.add(buffer.queued.size());
    for (const DepthBuffer::QueuedPass& pass : buffer.queued) {
        key.add(pass.kind), key.add(pass.positiveSign), key.add(pass.clipping);
        key.add(pass.facets.size()), key.add(pass.vertices.size());
        for (const SurfaceFacet& f : pass.facets) {
            key.add(f.vertexCount);
            // All four places go in whatever vertexCount is, so a change in an unused one also
            // leads to a redraw.
            for (int k = 0; k < 4; ++k) key.add(f.vertices[k]), key.add(f.a[k]), key.add(f.b[k]);
        }
        for (const SurfaceVertex& v : pass.vertices) key.add(v.x), key.add(v.y), key.add(v.depth), key.add(v.fourth);
    }
    return key.value;
}

// Joins box into w. The empty tests matter because the empty box is (0, 0, -1, -1): joined by min
// and max alone, it would stretch (5, 5, 9, 9) to (0, 0, 9, 9).
void widenWritten(int32_t* w, const int32_t* box) {
    if (box[0] > box[2]) return;
    if (w[0] > w[2]) {
        for (int k = 0; k < 4; ++k) w[k] = box[k];
        return;
    }
    w[0] = std::min(w[0], box[0]), w[1] = std::min(w[1], box[1]);
    w[2] = std::max(w[2], box[2]), w[3] = std::max(w[3], box[3]);
}

// Bits 1 to 5, the slots slotOfFacet can return. Slot 0 is left out, since balls and lines may
// change while the surfaces stay.
constexpr uint8_t surfaceSlotBits = 0x3E;

}  // namespace

void beginSurfacePasses(DepthBuffer& buffer) {
    buffer.queueing = true;
    buffer.queued.clear();
}

// Outside a begin and end pair the facets are drawn at once. While queueing nothing is drawn:
// boxes and sides are worked out in endSurfacePasses, and not at all if the kept surfaces are
// reused.
void queueSurfaceFacets(DepthBuffer& buffer, std::vector<SurfaceFacet>& facets, const std::vector<SurfaceVertex>& vertices,
                        int16_t kind, bool positiveSign, bool clipping) {
    if (!buffer.queueing) {
        rasteriseSurfaceFacets(buffer, facets, vertices, kind, positiveSign, clipping);
        return;
    }
    buffer.queued.push_back(DepthBuffer::QueuedPass{facets, vertices, kind, positiveSign, clipping});
}

// Returns true when the kept surfaces served and false when the queue was rasterised. Either way
// the queue is empty afterwards and later facets are drawn directly.
bool endSurfacePasses(DepthBuffer& buffer) {
    buffer.queueing = false;
    // The key is taken while the queue is still full, since both paths below clear it.
    const uint64_t key = keyOfPasses(buffer);
    const size_t n = (size_t)buffer.width * (size_t)buffer.height;
    if (buffer.surfacesKept && buffer.keptSurfaceKey == key && buffer.keptSurfaceHeld.size() == n) {
        const int32_t* k = buffer.keptSurfaceWritten;
        for (int32_t y = std::max(k[1], 0); y <= std::min(k[3], buffer.height - 1); ++y)
            for (int32_t x = std::max(k[0], 0); x <= std::min(k[2], buffer.width - 1); ++x) {
                const size_t i = (size_t)y * (size_t)buffer.width + (size_t)x;
                // Bits 1 to 5 are replaced and the rest of the byte stays, so balls and lines
                // drawn before this call survive. The samples need no copy: clearing a frame does
                // not touch them.
                buffer.held[i] = (uint8_t)((buffer.held[i] & ~surfaceSlotBits) | buffer.keptSurfaceHeld[i]);
            }
        widenWritten(buffer.written, k);
        buffer.queued.clear();
        buffer.surfacesReused = true;
        return true;
    }
    // The passes' own written box, apart from what slot 0 already took.
    const int32_t before[4] = {buffer.written[0], buffer.written[1], buffer.written[2], buffer.written[3]};
    // The box is emptied so that it measures the surface passes alone. Otherwise the kept box
    // would also take in slot 0's pixels of this frame.
    buffer.written[0] = buffer.written[1] = 0, buffer.written[2] = buffer.written[3] = -1;
    for (DepthBuffer::QueuedPass& pass : buffer.queued)
        rasteriseSurfaceFacets(buffer, pass.facets, pass.vertices, pass.kind, pass.positiveSign, pass.clipping);
    buffer.queued.clear();
    buffer.keptSurfaceHeld.assign(n, 0);
    const int32_t* w = buffer.written;
    for (int32_t y = std::max(w[1], 0); y <= std::min(w[3], buffer.height - 1); ++y)
        for (int32_t x = std::max(w[0], 0); x <= std::min(w[2], buffer.width - 1); ++x) {
            const size_t i = (size_t)y * (size_t)buffer.width + (size_t)x;
            buffer.keptSurfaceHeld[i] = (uint8_t)(buffer.held[i] & surfaceSlotBits);
        }
    // The kept box must be copied before the join below, because w points at the buffer's own box
    // and would then include the earlier pixels.
    for (int k = 0; k < 4; ++k) buffer.keptSurfaceWritten[k] = w[k];
    widenWritten(buffer.written, before);
    buffer.keptSurfaceKey = key, buffer.surfacesKept = true;
    // Colours kept from the former surfaces no longer fit the new entries.
    std::fill(buffer.keptColourHeld.begin(), buffer.keptColourHeld.end(), (uint8_t)0);
    return false;
}

// Draws the near half of a sphere pixel by pixel into slot 0, with its shade taken from the unit
// normal at each pixel.
void drawStressBallIntoDepthBuffer(DepthBuffer& buffer, const double centre[3], double r, int32_t step, bool isCurrent) {
    const double maximum = computeMaximumLightIntensity(32, LightSourceTable);
    const int32_t x0 = std::max(0, (int32_t)(centre[0] - r)), y0 = std::max(0, (int32_t)(centre[1] - r));
    const int32_t x1 = std::min(buffer.width - 1, (int32_t)(centre[0] + r + 0.5));
    const int32_t y1 = std::min(buffer.height - 1, (int32_t)(centre[1] + r + 0.5));
    // Code 0 stands for a line or glyph, so step 0 is stored as 1. The code has to fit a byte:
    // steps from 254 on all get 255.
    const uint8_t stepCode = (uint8_t)std::clamp(step + 1, 0, 255);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            // Window y runs down, so dy is turned round to make the normal point up on the upper
            // half of the ball.
            const double dx = x - centre[0], dy = centre[1] - y, d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            // h is how far the sphere bulges toward the viewer. For r = 5 and d = 3 it is sqrt(25
            // - 9) = 4, so the depth is the centre's plus 4 and the normal's z is 0.8.
            const double under = r * r - d * d, h = under > 1e-99 ? std::sqrt(under) : 0.0;
            const double depth = centre[2] + h;
            const size_t i = touchPixel(buffer, x, y);
            if ((buffer.held[i] & 1u) && depth <= buffer.slots[0][i].depth) continue;
            const double length = std::max(r, 1e-12);
            const double normal[3] = {dx / length, dy / length, h / length};
            storeSlotZero(buffer, i, depth, sphereShade(normal, maximum), h, true, stepCode, isCurrent);
        }
}

namespace {

// The line's pixels with the shade code of each pixel's depth.
template <typename ShadeOf>
void walkSegment(DepthBuffer& buffer, const double from[3], const double to[3], ShadeOf shadeOf) {
    // One step for each pixel along the longer axis, so neighbouring points are at most one pixel
    // apart and the line has no gaps. Both ends on one spot give n = 0 and a single point.
    const double n = std::max(std::fabs(to[0] - from[0]), std::fabs(to[1] - from[1]));
    // A segment thrown far off by a huge zoom is walked only across the buffer's reach.
    if (!(n < 1e6)) return;
    const int32_t steps = (int32_t)n;
    for (int32_t j = 0; j <= steps; ++j) {
        const double t = n > 0 ? j / n : 0.0;
        const double depth = from[2] + (to[2] - from[2]) * t;
        const int32_t x = (int32_t)std::floor(from[0] + (to[0] - from[0]) * t + 0.5);
        const int32_t y = (int32_t)std::floor(from[1] + (to[1] - from[1]) * t + 0.5);
        if (!insideBuffer(buffer, x, y)) continue;
        const size_t i = touchPixel(buffer, x, y);
        // A line may lie up to 0.1 behind the held entry and still replace it, so one running
        // along a ball's surface is not broken up by rounding. Balls and glyphs allow no such
        // margin.
        if ((buffer.held[i] & 1u) && depth < buffer.slots[0][i].depth - 0.1) continue;
        storeSlotZero(buffer, i, depth, shadeOf(depth), -1.0, false, 0, false);
    }
}

}  // namespace

void drawSegmentIntoDepthBuffer(DepthBuffer& buffer, const double from[3], const double to[3], double shadeCode) {
    walkSegment(buffer, from, to, [&](double) { return shadeCode; });
}

void drawDepthCuedSegment(DepthBuffer& buffer, const double from[3], const double to[3], double band, double far,
                          double near) {
    const double span = near - far;
    walkSegment(buffer, from, to, [&](double depth) {
        // c runs from 0.2 at the far depth to 1 at the near one. The floor of 0.2 keeps the code
        // strictly below -band: with band 10 the codes run from -10.2 to -11, which entryColour
        // reads as red. A span of nothing gives full strength.
        const double c = span > 1e-12 ? std::clamp((depth - far) / span, 0.0, 1.0) * 0.8 + 0.2 : 1.0;
        return -(c + band);
    });
}

namespace {

struct EntryColour {
    double r, g, b;
};

inline EntryColour clampedColour(double r, double g, double b) {
    return {std::clamp(r, 0.0, 255.0), std::clamp(g, 0.0, 255.0), std::clamp(b, 0.0, 255.0)};
}

inline EntryColour entryColour(int16_t kind, double shade) {
    switch (kind) {
    case entryLine: {
        double base[3] = {0, 0, 0}, band = -1.0;
        // The lowest range must be tested first, as a code of -31 also passes the later tests.
        // Codes from -10 up keep a black base and band -1, so those lines come out black whatever
        // their depth.
        if (shade < -30) base[2] = 255, band = shade + 30;
        else if (shade < -20) base[1] = 255, band = shade + 20;
        else if (shade < -10) base[0] = 255, band = shade + 10;
        // x is 0 for the nearest lines and 0.8 for the farthest. A red line is coded -11 near,
        // giving x = 0 and (204, 0, 0), and -10.2 far, giving x = 0.8 and about (255, 191, 191):
        // it pales toward the white background. Both branches give the base colour at x = 0.2.
        const double x = band + 1;
        double out[3];
        for (int k = 0; k < 3; ++k) out[k] = x > 0.2 ? base[k] + (255 - base[k]) * (x - 0.2) / 0.8 : base[k] * (x + 0.8);
        return clampedColour(out[0], out[1], out[2]);
    }
    case entryCurrentBall: case entryOtherBall: {
        const bool current = kind == entryCurrentBall;
        const double base[3] = {current ? 255.0 : 0.0, current ? 63.0 : 255.0, current ? 63.0 : 255.0};
        // g is 0.9. Below it the base colour darkens in proportion; above it white is mixed in, up
        // to a fifth at shade 1. Both formulas give the base colour at g, so the highlight has no
        // visible rim.
        const double g = 1 - 0.005 * ballHighlight;
        double out[3];
        for (int k = 0; k < 3; ++k) {
            const double r = 2 * (shade - g);
            out[k] = shade > g ? base[k] * (1 - r) + 255 * r : base[k] * shade / g;
        }
        return clampedColour(out[0], out[1], out[2]);
    }
    case entryFailureOpaque: case entryCriticalOpaque: case entryPhiOpaque: {
        // A fifth of the brightness remains at shade 0. Shade 0.5 gives f = 0.6, or 153 in a full
        // channel.
        const double f = 0.8 * shade + 0.2;
        if (kind == entryFailureOpaque) return clampedColour(255 * f, 255 * f, 255 * f);
        if (kind == entryCriticalOpaque) return clampedColour(255 * f, 255 * f, 127 * f);
        return clampedColour(127 * f, 255 * f, 255 * f);
    }
    case entryFailureTransparent: case entryCriticalTransparent: case entryPhiTransparent: {
        // f stays within (0, 1): no channel needs its clamp.
        static constexpr double tint[3][3] = {{255, 255, 255}, {255, 255, 127}, {223, 255, 223}};
        const double f = std::clamp(shade, 0.01, 0.99);
        // The index relies on the three transparent kinds having consecutive values in the order
        // failure, critical, phi. A kind put between them would shift the tints.
        const double* c = tint[kind - entryFailureTransparent];
        return {c[0] * f, c[1] * f, c[2] * f};
    }
    default: return {255, 255, 255};
    }
}

}  // namespace

void colourOfDepthEntry(int16_t kind, double shade, double out[3]) {
    const EntryColour c = entryColour(kind, shade);
    out[0] = c.r, out[1] = c.g, out[2] = c.b;
}

namespace {

// The composition's powers by their argument's bits: a redraw meets the same facings and
// transmissions at many pixels, and each is solved once.
struct PowerMemo {
    // The held flag is needed because an all-zero key is a real one: it is the bit pattern of 0.0.
    struct Slot {
        uint64_t key;
        double value;
        bool held;
    };
    // One power's table; neighbouring pixels of a facet mostly ask for the value just
    // asked for, which is kept beside it.
    struct Table {
        static constexpr size_t size = 4096;
        std::vector<Slot> slots = std::vector<Slot>(size, Slot{0, 0, false});
        Slot last{0, 0, false};
        template <typename Solve>
        double recall(double x, Solve solve) {
            uint64_t key;
            std::memcpy(&key, &x, sizeof key);
            if (last.held && last.key == key) return last.value;
            // The top 12 bits of the product pick one of the 4096 slots, so the shift and the
            // table size must change together. Two arguments that meet in one slot overwrite each
            // other; the full key is compared, so this costs a new solve and not a wrong value.
            Slot& slot = slots[(size_t)((key * 0x9E3779B97F4A7C15ull) >> 52)];
            if (!slot.held || slot.key != key) slot = Slot{key, solve(x), true};
            last = slot;
            return slot.value;
        }
    };
    Table facing, transmission;
    // The entries of the pixel composed last, nearest first, and its colour: neighbouring
    // pixels of the same facets often hold the very same values.
    struct Composed {
        // No pixel has been composed while used is 0. A composed pixel has at least one entry, so
        // an unused memo cannot match.
        int32_t used = 0;
        int16_t kind[depthSlotCount] = {};
        double shade[depthSlotCount] = {}, second[depthSlotCount] = {};
        double rgb[3] = {};
    } last;
};

struct DepthEntry {
    double depth, shade, second;
    int16_t kind;
};

// The kind of slot k's entry; ball tells slot 0's entry is the current step's ball.
int16_t entryKindOfSlot(int32_t k, double shade, bool currentBall, bool transparent) {
    // The sign of the shade tells lines from balls in slot 0: lines carry codes that are not above
    // 0, balls at least 0.001.
    if (k == 0) return shade > 0 ? (currentBall ? entryCurrentBall : entryOtherBall) : entryLine;
    if (k <= 2) return transparent ? entryFailureTransparent : entryFailureOpaque;
    if (k <= 4) return transparent ? entryCriticalTransparent : entryCriticalOpaque;
    return transparent ? entryPhiTransparent : entryPhiOpaque;
}

// The colour of a pixel's count > 0 entries.
inline void composeEntries(const DepthEntry* held, int32_t count, bool transparent, double rgb[3], PowerMemo* memo) {
    // Nearest first, by selection over their places; lines and balls end what shows through.
    int8_t order[depthSlotCount];
    for (int32_t i = 0; i < count; ++i) order[i] = (int8_t)i;
    // A lone entry needs no sorting; the loop below is then skipped altogether.
    int32_t used = count == 1 ? 1 : 0;
    for (int32_t i = 0; i < count && count > 1; ++i) {
        int32_t best = i;
        for (int32_t j = i + 1; j < count; ++j)
            if (held[order[j]].depth > held[order[best]].depth) best = j;
        std::swap(order[i], order[best]);
        used = i + 1;
        // Only the first used places of order are sorted. An opaque picture needs just the nearest
        // entry, and behind a line or ball nothing shows. The test relies on line and ball kinds
        // having the lowest values.
        if (!transparent || held[order[i]].kind <= entryOtherBall) break;
    }
    if (!transparent) {
        const EntryColour c = entryColour(held[order[0]].kind, held[order[0]].shade);
        rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
        return;
    }
    // The same entries in the same order give the same colour.
    if (memo) {
        PowerMemo::Composed& last = memo->last;
        bool same = last.used == used;
        for (int32_t i = 0; same && i < used; ++i) {
            // Depths are not compared, as they affect the colour only through the order. The
            // remembered pixel is a blended one: opaque pixels return earlier.
            const DepthEntry& entry = held[order[i]];
            same = entry.kind == last.kind[i] && std::memcmp(&entry.shade, &last.shade[i], sizeof(double)) == 0 &&
                   std::memcmp(&entry.second, &last.second[i], sizeof(double)) == 0;
        }
        if (same) {
            rgb[0] = last.rgb[0], rgb[1] = last.rgb[1], rgb[2] = last.rgb[2];
            return;
        }
    }
    auto facing = [](double s) { return transparencyFromFacing(s); };
    auto transmission = [](double t) { return std::pow(t, 1.3); };
    // The powers first, then the sums without a call between them, which keeps the sums
    // in registers.
    EntryColour colours[depthSlotCount];
    double weights[depthSlotCount];
    double T = 1;
    for (int32_t i = 0; i < used; ++i) {
        const DepthEntry& entry = held[order[i]];
        colours[i] = entryColour(entry.kind, entry.shade);
        const double s = entry.second;
        // tau is the part of the light an entry lets through. Lines and balls let none through, so
        // T drops to 0 after them and the background adds nothing.
        const double tau = entry.kind <= entryOtherBall ? 0.0
                           : memo                         ? memo->facing.recall(s, facing)
                                                          : facing(s);
        const double carried = T == 1.0 ? 1.0 : memo ? memo->transmission.recall(T, transmission) : transmission(T);
        // For two entries with tau = 0.5, the first weighs 0.5 and leaves T = 0.5; the second
        // weighs 0.5 * 0.5^1.3, about 0.203, and leaves T = 0.25.
        weights[i] = (1 - tau) * carried;
        T *= tau;
    }
    double W = 0, sumR = 0, sumG = 0, sumB = 0;
    for (int32_t i = 0; i < used; ++i) {
        const double weight = weights[i];
        sumR += weight * colours[i].r, sumG += weight * colours[i].g, sumB += weight * colours[i].b;
        W += weight;
    }
    // With T joined in, the entries and the background share a total of 1 after the division. The
    // two entries above have W of about 0.953, and their shares become about 0.525, 0.213 and
    // 0.262 for the white behind.
    W += T;
    if (W > 1e-6) {
        sumR /= W, sumG /= W, sumB /= W;
        T /= W;
    }
    // The white background shows through what is left.
    rgb[0] = std::clamp(sumR + 255 * T, 0.0, 255.0);
    rgb[1] = std::clamp(sumG + 255 * T, 0.0, 255.0);
    rgb[2] = std::clamp(sumB + 255 * T, 0.0, 255.0);
    if (memo) {
        PowerMemo::Composed& last = memo->last;
        last.used = used;
        for (int32_t i = 0; i < used; ++i) {
            const DepthEntry& entry = held[order[i]];
            last.kind[i] = entry.kind, last.shade[i] = entry.shade, last.second[i] = entry.second;
        }
        last.rgb[0] = rgb[0], last.rgb[1] = rgb[1], last.rgb[2] = rgb[2];
    }
}

}  // namespace

// Composes one unpacked pixel from its first layers slots. With none of them held it returns false
// and leaves rgb untouched. It uses transparencyRange as it finds it, unlike composeDepthBuffer.
bool composeDepthCell(const DepthCell& cell, int32_t layers, bool transparent, double rgb[3]) {
    layers = std::clamp(layers, 0, depthSlotCount);
    DepthEntry entries[depthSlotCount];
    int32_t count = 0;
    for (int32_t k = 0; k < layers; ++k)
        if (cell.occupancy[k])
            entries[count++] = DepthEntry{cell.depth[k], cell.shade[k], cell.second[k],
                                          entryKindOfSlot(k, cell.shade[k], cell.occupancy[6] != 0, transparent)};
    if (count == 0) return false;
    composeEntries(entries, count, transparent, rgb, nullptr);
    return true;
}

void composeDepthBuffer(DepthBuffer& buffer, int32_t layers, bool transparent) {
    layers = std::clamp(layers, 0, depthSlotCount);
    // Kept colours serve only the same surfaces composed the same way.
    const size_t n = (size_t)buffer.width * (size_t)buffer.height;
    const bool keeping = buffer.keptColour.size() == n && buffer.keptColourHeld.size() == n;
    // The kept colours are dropped unless endSurfacePasses reused the surfaces in this frame and
    // both the layers and the transparency are those they were made with.
    if (keeping && (!buffer.surfacesReused || layers != buffer.keptColourLayers || transparent != buffer.keptColourTransparent))
        std::fill(buffer.keptColourHeld.begin(), buffer.keptColourHeld.end(), (uint8_t)0);
    buffer.keptColourLayers = layers, buffer.keptColourTransparent = transparent;
    // The shared transparencyRange is changed for the pixel loop and put back at the end. A return
    // added in between would leave the changed range to other code.
    const int16_t kept[2] = {transparencyRange[0], transparencyRange[1]};
    transparencyRange[0] = 30, transparencyRange[1] = 90;
    PowerMemo memo;
    const int32_t* w = buffer.written;
    const int32_t left = std::max(w[0], 0), right = std::min(w[2], buffer.width - 1);
    // One bit for each composed slot: 3 layers give binary 111, slots 0 to 2. The mask also strips
    // the current-ball flag, which is no entry.
    const uint8_t layerBits = (uint8_t)((1u << layers) - 1u);
    std::vector<uint32_t> colours((size_t)std::max(right - left + 1, 0));
    std::vector<uint8_t> drawn(colours.size());
    for (int32_t y = std::max(w[1], 0); y <= std::min(w[3], buffer.height - 1) && left <= right; ++y) {
        const size_t row = (size_t)y * (size_t)buffer.width;
        bool any = false;
        for (int32_t x = left; x <= right; ++x) {
            const size_t i = row + (size_t)x;
            const uint8_t held = buffer.held[i];
            uint8_t& drawHere = drawn[(size_t)(x - left)];
            // Set for each pixel of the row in both directions, since the row arrays are reused: a
            // pixel not drawn here still has a colour from an earlier row.
            drawHere = (held & layerBits) != 0;
            if (!drawHere) continue;
            // Surface alone: its colour stays while the surfaces do.
            const bool surfaceOnly = keeping && !(held & 1u);
            if (surfaceOnly && buffer.keptColourHeld[i]) {
                colours[(size_t)(x - left)] = buffer.keptColour[i];
                any = true;
                continue;
            }
            DepthEntry entries[depthSlotCount];
            int32_t count = 0;
            // The held slots in order, by their bits.
            for (uint32_t bits = held & layerBits; bits; bits &= bits - 1) {
                const int32_t k = __builtin_ctz(bits);
                const DepthSample& e = buffer.slots[k][i];
                entries[count++] = DepthEntry{e.depth, e.shade, e.second,
                                              entryKindOfSlot(k, e.shade, (held & depthCurrentBallBit) != 0, transparent)};
            }
            double rgb[3];
            composeEntries(entries, count, transparent, rgb, &memo);
            colours[(size_t)(x - left)] = packedRgb((uint8_t)rgb[0], (uint8_t)rgb[1], (uint8_t)rgb[2]);
            if (surfaceOnly) buffer.keptColour[i] = colours[(size_t)(x - left)], buffer.keptColourHeld[i] = 1;
            any = true;
        }
        // A row goes out in one call together with its mask; a row with nothing to draw is passed
        // over.
        if (any) setPixelRowRgb(left, y, right - left + 1, colours.data(), drawn.data());
    }
    transparencyRange[0] = kept[0], transparencyRange[1] = kept[1];
}

bool intersectTriangleWithPlane(const double P[3][3], double c, double segment[2][3]) {
    int found = 0;
    for (int i = 0; i < 3 && found < 2; ++i) {
        const double* a = P[i];
        const double* b = P[(i + 1) % 3];
        // An edge with both ends on the same side of the plane has no crossing. A nearly level
        // edge is skipped as well, which keeps the division below away from 0.
        if ((a[2] - c) * (b[2] - c) > 0 || std::fabs(a[2] - b[2]) <= 1e-6) continue;
        // The share of the way from a to b: for depths 2 and 6 and a plane at 3, t = (2 - 3) / (2
        // - 6) = 0.25, so the point is three quarters a and one quarter b.
        const double t = (a[2] - c) / (a[2] - b[2]);
        segment[found][0] = (1 - t) * a[0] + t * b[0];
        segment[found][1] = (1 - t) * a[1] + t * b[1];
        segment[found][2] = c;
        ++found;
    }
    return found == 2;
}

// Tells what can be probed at a pixel: a ball's step code (its step plus 1), a number that encodes
// the pixel itself when a surface is nearest, or -1 for nothing, for a line or for a place outside
// the buffer.
int32_t probeIndexAtPixel(const DepthBuffer& buffer, int32_t x, int32_t y) {
    if (!insideBuffer(buffer, x, y)) return -1;
    const DepthCell cell = depthCellAt(buffer, x, y);
    int32_t best = -1;
    double nearest = -1e29;
    // Slot 5, the phi planes, is left out, so a surface behind such a plane can still be probed.
    // At equal depth the lower slot wins.
    for (int32_t k = 0; k <= 4; ++k)
        if (cell.occupancy[k] && cell.depth[k] > nearest) nearest = cell.depth[k], best = k;
    if (best < 0) return -1;
    if (best == 0) return cell.occupancy[7] ? cell.occupancy[7] : -1;
    // probeIndexSurfacePixel undoes this by division and remainder, which holds only while y is
    // less than probeRowStride. Ball codes go up to 255, so the base must lie above them for the
    // two to be told apart.
    return probeSurfaceBase + probeRowStride * x + y;
}

bool probeIndexSurfacePixel(int32_t index, int32_t* x, int32_t* y) {
    // A ball code or -1 returns false and leaves x and y unset.
    if (index < probeSurfaceBase) return false;
    *x = (index - probeSurfaceBase) / probeRowStride;
    *y = (index - probeSurfaceBase) % probeRowStride;
    return true;
}

namespace {

using GlyphRows = const char* const[axisGlyphRows];

// Positions outside the raster count as blank. The length of a row string is not checked, so each
// must have at least axisGlyphColumns characters.
bool glyphPixel(GlyphRows& rows, int32_t row, int32_t column) {
    if (row < 0 || row >= axisGlyphRows || column < 0 || column >= axisGlyphColumns) return false;
    return rows[row][column] == '#';
}

GlyphRows sigmaGlyphs[3] = {
    {"................", "................", "....#######.....", "..##...##.......", ".##.....##......",
     "##......##......", "##......##......", "##......##...#..", ".##....##...##..", "..#####.......#..",
     ".............#..", ".............#..", "............###."},
    {"................", "................", "....#######.....", "..##...##.......", ".##.....##......",
     "##......##......", "##......##......", "##......##..###.", ".##....##..#...#", "..#####.......#.",
     ".............#..", "............#...", "...........#####"},
    {"................", "................", "....#######.....", "..##...##.......", ".##.....##......",
     "##......##......", "##......##......", "##......##.####.", ".##....##......#", "..#####.....###.",
     "...............#", "...............#", "...........####."},
};

GlyphRows boundaryGlyphs[3] = {
    // p
    {"................", "................", "................", "##.####.........", "###...##........",
     "##.....##.......", "##.....##.......", "##.....##.......", "###...##........", "##.####.........",
     "##..............", "##..............", "##.............."},
    // e
    {"................", "................", "................", "..#####.........", ".##...##........",
     "##.....##.......", "#########.......", "##..............", ".##.....#.......", "..######........",
     "................", "................", "................"},
    // q
    {"................", "................", "................", "..####.##.......", ".##...###.......",
     "##.....##.......", "##.....##.......", "##.....##.......", ".##...###.......", "..####.##.......",
     ".......##.......", ".......##.......", ".......##......."},
};

GlyphRows minusGlyph = {
    "....#......#....", "...#........#...", "..#..........#..", "..#..........#..", ".#............#.",
    ".#............#.", ".#...######...#.", ".#............#.", ".#............#.", "..#..........#..",
    "..#..........#..", "...#........#...", "....#......#...."};

}  // namespace

bool principalAxisGlyphPixel(int32_t glyph, int32_t row, int32_t column) {
    return glyph >= 0 && glyph < 3 && glyphPixel(sigmaGlyphs[glyph], row, column);
}

bool boundaryAxisGlyphPixel(int32_t glyph, int32_t row, int32_t column) {
    return glyph >= 0 && glyph < 3 && glyphPixel(boundaryGlyphs[glyph], row, column);
}

// The glyph number is ignored, as there is a single picture; it is there so the function can be
// passed as an AxisGlyphTest like the two above.
bool negativeAxisGlyphPixel(int32_t, int32_t row, int32_t column) { return glyphPixel(minusGlyph, row, column); }

void drawAxisGlyphIntoDepthBuffer(DepthBuffer& buffer, AxisGlyphTest test, int32_t glyph, int32_t left, int32_t top,
                                  double depth, double shadeCode) {
    for (int32_t row = 0; row < axisGlyphRows; ++row)
        for (int32_t column = 0; column < axisGlyphColumns; ++column) {
            const int32_t x = left + column, y = top + row;
            // The range is tested pixel by pixel, so a glyph hanging over the edge is drawn in
            // part. Blank pixels leave the buffer as it is.
            if (!test(glyph, row, column) || !insideBuffer(buffer, x, y)) continue;
            const size_t i = touchPixel(buffer, x, y);
            // An entry at the same depth stays, so of two overlapping glyphs of equal depth the
            // one drawn first shows.
            if ((buffer.held[i] & 1u) && buffer.slots[0][i].depth >= depth) continue;
            storeSlotZero(buffer, i, depth, shadeCode, -1.0, false, 0, false);
        }
}

double axisCutFraction(const double from[2], const double to[2], const double areaMin[2], const double areaMax[2]) {
    double fraction = 1.0;
    for (int i = 0; i < 2; ++i) {
        const double d = to[i] - from[i];
        if (std::fabs(d) < 1e-6) continue;
        // The axis that reaches its border first decides. From (10, 10) to (110, 60) with the far
        // corner at (60, 60), x gives 50 / 100 = 0.5 and y gives 50 / 50 = 1, so the cut is at
        // 0.5. The start has to lie inside the area; outside, the fraction can be negative.
        fraction = std::min(fraction, ((d > 0 ? areaMax[i] : areaMin[i]) - from[i]) / d);
    }
    return fraction;
}

// Expects the points row by row, at least rows times columns of them. The unit normals of the
// triangles around a point are summed and the sum is brought to length 1.
void averageGridVertexNormals(const std::vector<std::array<double, 3>>& points, int32_t rows, int32_t columns,
                              std::vector<std::array<double, 3>>* normals) {
    std::vector<std::array<double, 3>> sum(points.size(), std::array<double, 3>{0, 0, 0});
    std::vector<int32_t> count(points.size(), 0);
    auto triangle = [&](size_t i, size_t j, size_t k) {
        const auto &p = points[i], &q = points[j], &r = points[k];
        const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle with no area has no direction and adds nothing; the negated test also turns
        // away NaN. Dividing by the length below gives large and small triangles the same say.
        if (!(length > 1e-300)) return;
        for (size_t e : {i, j, k}) {
            for (int c = 0; c < 3; ++c) sum[e][(size_t)c] += n[c] / length;
            ++count[e];
        }
    };
    for (int32_t i = 1; i < rows; ++i)
        for (int32_t j = 0; j + 1 < columns; ++j) {
            // a and b are points of the same column in neighbouring rows. With 4 columns, i = 1
            // and j = 2, they are 2 and 6, and the cell splits into (2, 3, 6) and (3, 7, 6). Both
            // run round the same way, so on a flat grid their normals add up instead of
            // cancelling.
            const size_t a = (size_t)((i - 1) * columns + j), b = (size_t)(i * columns + j);
            triangle(a, a + 1, b);
            triangle(a + 1, b + 1, b);
        }
    // Points no usable triangle touches, or whose normals cancel out, keep this normal along z.
    normals->assign(points.size(), std::array<double, 3>{0, 0, 1});
    for (size_t e = 0; e < points.size(); ++e) {
        if (!count[e]) continue;
        const auto& s = sum[e];
        const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (!(length > 1e-300)) continue;
        // The whole normal is turned so that its z is not negative, which makes the result
        // independent of the way the grid is wound.
        const double toward = s[2] < 0 ? -1.0 : 1.0;
        for (int c = 0; c < 3; ++c) (*normals)[e][(size_t)c] = toward * s[(size_t)c] / length;
    }
}
