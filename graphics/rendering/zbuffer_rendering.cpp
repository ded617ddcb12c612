// The z-buffer pass: faces scan-converted row by row with their depth quantised to
// 16 bits over the depth range of the faces, shading interpolated along the rows.
// LEAST: palette views are written in true colour; the overlay kinds drawn through the
// cell colours and the water-level and plastic-zone images are not read.
#include "graphics/rendering/zbuffer_rendering.h"

#include "graphics/rendering/band_polygons.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/member_section_faces.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

ZBufferRecord ZBuffer = {};

namespace {

// Depth levels over the range of the faces; the cell value 0 means empty.
constexpr double depthLevels = 65525.0;

struct ScanVertex {
    double x, y, z;
    double shade[3];   // the view normal, or the intensity in shade[0]
    double level;
};

ScanVertex lerp(const ScanVertex& a, const ScanVertex& b, double t) {
    ScanVertex r;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.z = a.z + t * (b.z - a.z);
    for (int k = 0; k < 3; ++k) r.shade[k] = a.shade[k] + t * (b.shade[k] - a.shade[k]);
    r.level = a.level + t * (b.level - a.level);
    return r;
}

// t of y along an edge, 0 to 1; a flat edge gives its start.
double edgeParameter(double y, double ya, double yb) {
    if (yb == ya) return 0.0;
    return std::clamp((y - ya) / (yb - ya), 0.0, 1.0);
}

ScanVertex scanVertexOf(const RenderFace* face, int j) {
    ScanVertex v{};
    const double* s = face->vertices[j]->screenCoordinates;
    v.x = s[0], v.y = s[1], v.z = s[2];
    const AuxiliaryVertex* record = face->auxiliaryVertices[j];
    if (interpolateBySurfaceNormal == 1) {
        for (int k = 0; k < 3; ++k) v.shade[k] = record ? record->viewNormal[k] : face->shadingNormal[k];
    } else {
        v.shade[0] = record ? record->intensity : face->intensity;
    }
    v.level = face->vertexLevels[j];
    return v;
}

void writeCell(int32_t column, int32_t row, const ScanVertex& p, const RenderFace* face, int16_t mode) {
    if (depthCuedOn) computeDepthCueFactor(p.z);
    int32_t d = ZBuffer.depthScale < 0 ? 1 : (int32_t)std::trunc((p.z - ZBuffer.origin[2]) * ZBuffer.depthScale + 1.0);
    d = std::clamp(d, 1, 65535);
    size_t at = (size_t)column * (size_t)ZBuffer.height + (size_t)row;
    // Ties go to the face scanned later.
    if (d < ZBuffer.depth[at]) return;
    int32_t x, y;
    zBufferCellToScreen(column, row, &x, &y);
    // A member's section face drawn nearer keeps its pixel.
    if (isPixelBehindMemberSection(x, y, p.z)) return;
    ZBuffer.depth[at] = (uint16_t)d;
    uint8_t* c = ZBuffer.colour + 4 * at;
    uint8_t rgb[4] = {255, 255, 255, 0};
    if (mode == paintShadedModel) {
        double level = std::trunc(computeShadeLevelAt(p.shade));
        // Where the captured mesh or outline has a line, the cell takes the overlay's colour
        // rule, as the quad tree colours its pixels.
        int16_t overlay = !isBlackLineOverlayOnPlanarModel() && isLineOverlayPixelSet(x, y)
                              ? toolState[wordRenderKind]
                              : (int16_t)0;
        modelFaceColour(face, level, rgb, overlay);
    } else {
        resultBandRgb((int16_t)std::trunc(p.level), rgb);
        // Lit bands take the face's shade level, as the polygon pass lights them.
        if (mode == paintLitResultBands) {
            const uint8_t plain[3] = {rgb[0], rgb[1], rgb[2]};
            shadeRgbColour(plain, lightFactorOfShade(face->intensity), rgb);
        }
    }
    c[0] = rgb[0], c[1] = rgb[1], c[2] = rgb[2], c[3] = 0;
}

}  // namespace

void releaseZBuffer() {
    freeBlock(ZBuffer.depth);
    freeBlock(ZBuffer.colour);
    ZBuffer = ZBufferRecord{};
}

void reserveZBuffer(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) {
        ZBuffer.width = ZBuffer.height = 0;
        return;
    }
    int64_t cells = (int64_t)w * h;
    if (cells > ZBuffer.capacity) {
        freeBlock(ZBuffer.depth);
        freeBlock(ZBuffer.colour);
        ZBuffer.depth = allocateArray<uint16_t>((int32_t)cells);
        ZBuffer.colour = allocateArray<uint8_t>((int32_t)(cells * 4));
        ZBuffer.capacity = (int32_t)cells;
    }
    ZBuffer.width = w;
    ZBuffer.height = h;
    std::fill(ZBuffer.depth, ZBuffer.depth + cells, (uint16_t)0);
    for (int64_t i = 0; i < cells; ++i) ZBuffer.colour[4 * i + 3] = 1;
}

void prepareZBuffer(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RenderFace** faces, int32_t count) {
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], faces[f]->screenMin[k]);
            high[k] = std::max(high[k], faces[f]->screenMax[k]);
        }
    low[0] = std::max(low[0], (double)x0);
    low[1] = std::max(low[1], (double)y0);
    high[0] = std::min(high[0], (double)x1);
    high[1] = std::min(high[1], (double)y1);
    // Whole-pixel origins, so that a cell maps back onto the pixel it was scanned at.
    ZBuffer.origin[0] = std::floor(low[0]) - 1.0;
    ZBuffer.origin[1] = std::floor(low[1]) - 1.0;
    ZBuffer.origin[2] = low[2] - 1.0;
    int32_t w = count > 0 ? (int32_t)std::trunc(std::floor(high[0]) - ZBuffer.origin[0] + 1.0) : 0;
    int32_t h = count > 0 ? (int32_t)std::trunc(std::floor(high[1]) - ZBuffer.origin[1] + 1.0) : 0;
    ZBuffer.depthSpan = high[2] - low[2] + 1.0;
    ZBuffer.depthScale = count > 0 && ZBuffer.depthSpan >= 1.0 ? depthLevels / ZBuffer.depthSpan : -1.0;
    reserveZBuffer(w, h);
}

void scanFaceIntoZBuffer(const RenderFace* face, int16_t mode) {
    ScanVertex v[3] = {scanVertexOf(face, 0), scanVertexOf(face, 1), scanVertexOf(face, 2)};
    if (v[1].y < v[0].y) std::swap(v[0], v[1]);
    if (v[2].y < v[1].y) std::swap(v[1], v[2]);
    if (v[1].y < v[0].y) std::swap(v[0], v[1]);
    const double* origin = ZBuffer.origin;
    double xLow = std::min({v[0].x, v[1].x, v[2].x}), xHigh = std::max({v[0].x, v[1].x, v[2].x});
    if (std::trunc(v[0].y - origin[1]) > ZBuffer.height - 1 || std::trunc(v[2].y - origin[1]) < 0 ||
        std::trunc(xLow - origin[0]) > ZBuffer.width - 1 || std::trunc(xHigh - origin[0]) < 0)
        return;
    // Rows and columns are sampled at whole pixel positions, as the quad tree samples its
    // pixels, so both passes cover the same pixels.
    for (double y = std::ceil(v[0].y); y <= v[2].y; y += 1.0) {
        int32_t row = (int32_t)std::trunc(y - origin[1]);
        if (row < 0 || row > ZBuffer.height - 1) continue;
        ScanVertex a = lerp(v[0], v[2], edgeParameter(y, v[0].y, v[2].y));
        ScanVertex b = y >= v[1].y ? lerp(v[1], v[2], edgeParameter(y, v[1].y, v[2].y))
                                   : lerp(v[0], v[1], edgeParameter(y, v[0].y, v[1].y));
        if (a.x > b.x) std::swap(a, b);
        double width = b.x - a.x;
        for (double x = std::ceil(a.x); x <= b.x; x += 1.0) {
            int32_t column = (int32_t)std::trunc(x - origin[0]);
            if (column < 0 || column > ZBuffer.width - 1) continue;
            // A span of one point takes the values of its left end.
            double s = width > 0 ? (x - a.x) / width : 0.0;
            writeCell(column, row, lerp(a, b, s), face, mode);
        }
    }
}

void zBufferCellToScreen(int32_t c, int32_t r, int32_t* x, int32_t* y) {
    *x = (int32_t)std::trunc(c + ZBuffer.origin[0]);
    *y = (int32_t)std::trunc(r + ZBuffer.origin[1]);
}

void fillZBufferAndPaint(int32_t x0, int32_t y0, int32_t x1, int32_t y1, RenderFace** faces, int32_t count,
                         int16_t mode) {
    prepareZBuffer(x0, y0, x1, y1, faces, count);
    if (ZBuffer.width <= 0 || ZBuffer.height <= 0) return;
    for (int32_t f = 0; f < count; ++f) scanFaceIntoZBuffer(faces[f], mode);
    for (int32_t c = 0; c < ZBuffer.width; ++c)
        for (int32_t r = 0; r < ZBuffer.height; ++r) {
            const uint8_t* cell = ZBuffer.colour + 4 * ((size_t)c * (size_t)ZBuffer.height + (size_t)r);
            if (cell[3] != 0) continue;
            int32_t x, y;
            zBufferCellToScreen(c, r, &x, &y);
            if (keepDarkerPixel(x, y, rgbColor(cell[0], cell[1], cell[2]))) {
                paintKeptPixel(x, y);
                continue;
            }
            setPixelRgb(x, y, cell[0], cell[1], cell[2]);
        }
}

int16_t renderFacesWithZBuffer(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode) {
    beginViewDrawing(canvas, true);
    const PixelRect& r = ViewState.windowRect;
    if (mode == paintShadedModel) drawMemberSectionFaces(0, 1);
    fillZBufferAndPaint(r.left, r.top, r.right - 1, r.bottom - 1, faces, count, mode);
    freeMemberSectionDepthBuffer();
    if (!translucentOn) paintLineOverlayPixels(r.left, r.right, r.top, r.bottom);
    endViewDrawing(canvas);
    return 0;
}
