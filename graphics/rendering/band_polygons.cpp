// The polygon pass: band strips of each face filled in painter's order, and the same
// cutting of plain screen triangles for the value maps of other windows.
#include "graphics/rendering/band_polygons.h"

#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/depth_cueing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <cmath>
#include <utility>

int16_t resultBandCount = 10;

namespace {

// A triangle crosses at most this many band lines; more would be a value far off the scale.
constexpr int32_t mostBandLines = 50;

struct EdgeStep {
    double dx, dy, steps;
};

EdgeStep edgeStep(const int32_t* a, const int32_t* b) {
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double steps = std::max(std::fabs(dx), std::fabs(dy));
    // A zero-length edge steps by one pixel each way; its points are its start point.
    if (steps == 0) return {1.0, 1.0, 0.0};
    return {dx / steps, dy / steps, steps};
}

void pointOnEdge(const int32_t* from, const EdgeStep& e, double t, int32_t out[2]) {
    double i = std::trunc(e.steps * t + 0.5);
    out[0] = from[0] + (int32_t)std::trunc(i * e.dx + 0.5);
    out[1] = from[1] + (int32_t)std::trunc(i * e.dy + 0.5);
}

// Filled without an outline: the fills of neighbouring faces and strips tile the view,
// where an outline would paint a pixel over the neighbour's band along every edge.
void fillPoints(const int32_t (*points)[2], int32_t count) {
    PixelPoint p[4];
    for (int32_t k = 0; k < count; ++k) p[k] = PixelPoint{points[k][0], points[k][1]};
    currentEdgePen = (PenRef)getStockObject(stockNullPen);
    fillPolygon(p, count);
}

void useRgb(const uint8_t rgb[3]) {
    ColorRef c = rgbColor(rgb[0], rgb[1], rgb[2]);
    setCustomPenAndBrushColor(&c);
}

}  // namespace

void resultBandRgb(int16_t band, uint8_t rgb[3]) {
    int16_t n = std::max<int16_t>(1, resultBandCount);
    contourBandColour(std::clamp<int16_t>(band, 0, (int16_t)(n - 1)), n, rgb);
}

void sortTriangleVerticesByValue(int32_t points[][2], double* values, int32_t count) {
    for (int32_t gap = count / 2; gap > 0; gap /= 2)
        for (int32_t i = gap; i < count; ++i)
            for (int32_t k = i - gap; k >= 0 && values[k] > values[k + gap]; k -= gap) {
                std::swap(values[k], values[k + gap]);
                std::swap(points[k][0], points[k + gap][0]);
                std::swap(points[k][1], points[k + gap][1]);
            }
}

int32_t cutTriangleIntoBandStrips(int32_t P[3][2], double r[3], BandStrip* strips, int32_t maxStrips) {
    sortTriangleVerticesByValue(P, r, 3);
    int32_t kLow = (int32_t)std::trunc(r[0]), kHigh = (int32_t)std::trunc(r[2]);
    double d01 = r[1] - r[0], d02 = r[2] - r[0], d12 = r[2] - r[1];
    EdgeStep e01 = edgeStep(P[0], P[1]), e02 = edgeStep(P[0], P[2]), e12 = edgeStep(P[1], P[2]);
    if (std::fabs(d02) < flatBandTolerance) return 0;
    int32_t made = 0;
    int32_t lines = std::min(kHigh - kLow, std::min(maxStrips, mostBandLines));
    for (int32_t q = 1; q <= lines; ++q) {
        double L = kLow + q;
        BandStrip& s = strips[made];
        s.level = kLow + q;
        pointOnEdge(P[0], e02, (L - r[0]) / d02, s.points[0]);
        if (r[1] <= L) {
            if (std::fabs(d12) <= flatBandTolerance) break;
            pointOnEdge(P[1], e12, (L - r[1]) / d12, s.points[1]);
            s.points[2][0] = P[2][0], s.points[2][1] = P[2][1];
            s.pointCount = 3;
        } else {
            pointOnEdge(P[0], e01, (L - r[0]) / d01, s.points[1]);
            s.points[2][0] = P[1][0], s.points[2][1] = P[1][1];
            s.points[3][0] = P[2][0], s.points[3][1] = P[2][1];
            s.pointCount = 4;
        }
        ++made;
    }
    return made;
}

void selectBandColour(const RenderFace* face, int16_t band, uint8_t rgb[3], int16_t mode) {
    uint8_t lit[4] = {255, 255, 255, 0};
    if (mode == paintShadedModel) {
        modelFaceColour(face, band, lit);
    } else if (mode == paintTwoTone) {
        lit[0] = lit[1] = lit[2] = face->pixelLevel > 0.0 ? 180 : 255;
    } else if (mode == paintShadingGrey) {
        const uint8_t white[3] = {255, 255, 255};
        shadeRgbColour(white, lightFactorOfShade(face->intensity), lit);
    } else if (mode == paintColourTableBands) {
        shadeColorTableEntry((int16_t)(band + 1), 1.0, 0.0, lit);
    } else {
        resultBandRgb(band, lit);
        if (mode == paintLitResultBands) {
            const uint8_t plain[3] = {lit[0], lit[1], lit[2]};
            shadeRgbColour(plain, lightFactorOfShade(face->intensity), lit);
        }
    }
    for (int k = 0; k < 3; ++k) rgb[k] = lit[k];
    useRgb(rgb);
}

void drawFaceBandPolygons(const RenderFace* face, int16_t mode) {
    if (depthCuedOn) {
        double sum = 0;
        for (const Node* v : face->vertices) sum = std::trunc(sum + v->screenCoordinates[2]);
        computeDepthCueFactor(std::trunc(sum * 0.333333333));
    }
    // Corners rounded to the nearest pixel: truncated ones, with the edge pen, reach two
    // pixels past the faces that the quad tree and the z-buffer paint.
    int32_t P[3][2];
    double r[3];
    for (int j = 0; j < 3; ++j) {
        P[j][0] = (int32_t)std::floor(face->vertices[j]->screenCoordinates[0] + 0.5);
        P[j][1] = (int32_t)std::floor(face->vertices[j]->screenCoordinates[1] + 0.5);
        r[j] = face->vertexLevels[j];
    }
    sortTriangleVerticesByValue(P, r, 3);
    uint8_t rgb[3];
    selectBandColour(face, (int16_t)std::trunc(r[0]), rgb, mode);
    // The strips are half-planes of the level over a box round the triangle, filled only
    // where the triangle's own pixels are: strips cut along its edges, rounded by the fill,
    // left or took single pixels there, so a band of the neighbour across an edge kept this
    // face's lower band or lost its own.
    const PixelPoint corners[3] = {{P[0][0], P[0][1]}, {P[1][0], P[1][1]}, {P[2][0], P[2][1]}};
    const double left = std::min({P[0][0], P[1][0], P[2][0]}) - 2.0, right = std::max({P[0][0], P[1][0], P[2][0]}) + 2.0;
    const double top = std::min({P[0][1], P[1][1], P[2][1]}) - 2.0, bottom = std::max({P[0][1], P[1][1], P[2][1]}) + 2.0;
    const double box[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    fillFractionalPolygonWithin(box, 4, corners, 3);
    int32_t kLow = (int32_t)std::trunc(r[0]), kHigh = (int32_t)std::trunc(r[2]);
    if (std::fabs(r[2] - r[0]) < flatBandTolerance) return;
    // The level over the screen: r0 + gx (x - x0) + gy (y - y0) through the three corners.
    const double ax = P[1][0] - P[0][0], ay = P[1][1] - P[0][1], bx = P[2][0] - P[0][0], by = P[2][1] - P[0][1];
    const double area = ax * by - ay * bx;
    if (area == 0) return;
    const double gx = ((r[1] - r[0]) * by - (r[2] - r[0]) * ay) / area;
    const double gy = ((r[2] - r[0]) * ax - (r[1] - r[0]) * bx) / area;
    auto level = [&](const double* p) { return r[0] + gx * (p[0] - P[0][0]) + gy * (p[1] - P[0][1]); };
    int32_t lines = std::min(kHigh - kLow, mostBandLines);
    for (int32_t q = 1; q <= lines; ++q) {
        // The box cut to the side at or above the level L.
        const double L = kLow + q;
        double points[5][2];
        int32_t count = 0;
        for (int k = 0; k < 4; ++k) {
            const double* a = box[k];
            const double* b = box[(k + 1) % 4];
            const double va = level(a) - L, vb = level(b) - L;
            if (va >= 0) points[count][0] = a[0], points[count][1] = a[1], ++count;
            if ((va >= 0) != (vb >= 0)) {
                const double t = va / (va - vb);
                points[count][0] = a[0] + t * (b[0] - a[0]);
                points[count][1] = a[1] + t * (b[1] - a[1]);
                ++count;
            }
        }
        if (count < 3) break;
        selectBandColour(face, (int16_t)(kLow + q), rgb, mode);
        fillFractionalPolygonWithin(points, count, corners, 3);
    }
}

int16_t drawFacesAsBandPolygons(OffscreenImage* canvas, RenderFace** faces, int32_t count, int16_t mode) {
    beginViewDrawing(canvas, true);
    for (int32_t f = 0; f < count; ++f) drawFaceBandPolygons(faces[f], mode);
    endViewDrawing(canvas);
    return 0;
}

int32_t drawKeptFacesAsBandPolygons(RenderFace* const* faces, int32_t count) {
    const int16_t keptBrightness = shadingBrightness;
    shadingBrightness = 0;
    for (int32_t f = 0; f < count; ++f) drawFaceBandPolygons(faces[f], paintColourTableBands);
    shadingBrightness = keptBrightness;
    return count;
}

void fillTriangleInBands(const int32_t points[3][2], const double values[3], int32_t base, int32_t step) {
    int32_t P[3][2];
    double r[3];
    for (int j = 0; j < 3; ++j) P[j][0] = points[j][0], P[j][1] = points[j][1], r[j] = values[j];
    sortTriangleVerticesByValue(P, r, 3);
    auto useBand = [](int32_t band) {
        uint8_t grey[4];
        greyBytesOfFraction(std::clamp(band, 0, 10) * 0.8 / 10.0 + 0.2, grey);
        useRgb(grey);
    };
    useBand(base + step * (int32_t)std::trunc(r[0]));
    fillPoints(P, 3);
    BandStrip strips[mostBandLines];
    int32_t n = cutTriangleIntoBandStrips(P, r, strips, mostBandLines);
    for (int32_t i = 0; i < n; ++i) {
        useBand(base + step * strips[i].level);
        fillPoints(strips[i].points, strips[i].pointCount);
    }
}
