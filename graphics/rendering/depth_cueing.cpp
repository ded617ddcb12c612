// Depth cueing of the wireframe views and the fade factor of the shaded ones.
#include "graphics/rendering/depth_cueing.h"

#include "geometry/vector_math.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/tool_overlays.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"

#include <cmath>

// Turns node depths into grey levels for the wireframe lines and into a fade factor for the shaded
// pictures. updateDepthCueRange gathers the smallest and largest screen depth in the shared
// depthCueRange, which levelScale, drawEdge and computeDepthCueFactor then read, so the range has
// to be up to date before they run. The two edge drawers pass their edge lists to
// drawDepthCuedEdges, which sends each line pixel by pixel through plotLevel. There the new level
// is compared with the colour already on the canvas, so the picture itself serves as the depth
// buffer.
DepthCueRange depthCueRange = {0, 0, 0, 0};
double depthCueFactor = 0;
int16_t antiAliasMagnification = 1;

namespace {

constexpr int32_t lowLevel = 1, highLevel = 120;

void widen(const Node* node, bool flaggedOnly) {
    if (flaggedOnly && node->useCount == 0) return;
    double depth = node->screenCoordinates[2];
    if (depth < depthCueRange.smallest) depthCueRange.smallest = depth;
    if (depth > depthCueRange.largest) depthCueRange.largest = depth;
}

ColorRef levelColor(int32_t level) {
    if (paletteColorMode == 1) return ColorRefTable[level];
    return rgbColor(ColorTable[level][0], ColorTable[level][1], ColorTable[level][2]);
}

// The first level from the lowest whose colour is not above the pixel's; 0 for the background.
int32_t readPixelShadeLevel(int32_t x, int32_t y) {
    if (!isPixelNotBackground(x, y)) return 0;
    // Comparing red alone is enough because the levels are greys. The search relies on the levels
    // getting darker as they rise, the order selectShadeColorMap sets. A pixel darker than level
    // 120 gives 121, which levels up to 120 cannot cover.
    uint32_t red = getPixelColor(currentDrawingDc.dc, x, y) & 255;
    for (int32_t level = lowLevel; level <= highLevel; ++level)
        if ((levelColor(level) & 255) <= red) return level;
    return highLevel + 1;
}

void plotLevel(int32_t x, int32_t y, int32_t level) {
    // The bounds test comes first so that no pixel outside the drawing is read. An equal level
    // paints again; a lower one lies farther away and leaves the pixel alone.
    if (!isInsideDrawingBounds(x, y) || level < readPixelShadeLevel(x, y)) return;
    if (paletteColorMode == 1) {
        setPixelByColorIndex(x, y, (int16_t)level);
        return;
    }
    uint8_t rgb[4];
    shadeColorIndex((int16_t)level, 1.0, 0, 0, 0, rgb);
    setPixelClipped(x, y, rgbColor(rgb[0], rgb[1], rgb[2]));
}

double levelScale() {
    // A difference of 238 gives 119 / 238 = 0.5 levels per unit of depth. A flat model takes 1.0
    // instead of dividing by almost nothing.
    return depthCueRange.difference >= GeometryTolerance.absolute ? (highLevel - lowLevel) / depthCueRange.difference
                                                                  : 1.0;
}

void drawEdge(const Node* a, const Node* b, double scale) {
    auto level = [scale](const Node* n) {
        // The largest depth, nearest to the viewer, maps to level 120. With smallest 100 and scale
        // 0.5, a node at depth 219 gets 1 + 119 * 0.5 = 60.5, cut to level 60.
        return (int32_t)std::trunc(lowLevel + ((int32_t)n->screenCoordinates[2] - depthCueRange.smallest) * scale);
    };
    drawDepthCuedLine((int32_t)a->screenCoordinates[0], (int32_t)a->screenCoordinates[1],
                      (int32_t)b->screenCoordinates[0], (int32_t)b->screenCoordinates[1], level(a), level(b));
}

template <typename EdgeVisitor>
void drawDepthCuedEdges(EdgeVisitor forEachEdge) {
    // The projection has to come first because drawEdge reads screenCoordinates, and the shade
    // colours must be set before pixels are compared with them.
    projectAllNodesToScreen();
    selectShadeColorMap();
    double scale = levelScale();
    depthCueFactor = 0;
    beginViewDrawing(&ViewCanvas, true);
    forEachEdge([scale](const Node* a, const Node* b) { drawEdge(a, b, scale); });
    endViewDrawing(&ViewCanvas);
}

}  // namespace

void updateDepthCueRange(bool flaggedOnly) {
    if (!depthCuedOn) return;
    // The seeds are reversed so that the first counted node replaces both. If no node counts, the
    // difference comes out negative and is set to 0 below, which turns the fade off and gives
    // levelScale its fallback of 1.0.
    depthCueRange.smallest = 1e29;
    depthCueRange.largest = -1e29;
    if (isLineElementModel()) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t n = 0; n < s->nodeCount; ++n) widen(s->nodes[n], flaggedOnly);
    } else {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            for (int32_t e = 0; e < surface->edgeCount; ++e) {
                widen(surface->edges[e]->nodes[0], flaggedOnly);
                widen(surface->edges[e]->nodes[1], flaggedOnly);
            }
        }
    }
    depthCueRange.difference = depthCueRange.largest - depthCueRange.smallest;
    if (depthCueRange.difference < 0) depthCueRange.difference = 0;
}

double computeDepthCueFactor(double depth) {
    if (!depthCuedOn || depthCueRange.difference < 1e-5) {
        depthCueFactor = 0;
        return depthCueFactor;
    }
    if (antiAliasMagnification > 1) depth /= antiAliasMagnification;
    // With largest 300 and difference 200, depth 300 gives 0, depth 200 gives 100 / 200 * 0.7 =
    // 0.35 and depth 100 gives 0.7.
    depthCueFactor = (depthCueRange.largest - depth) / depthCueRange.difference * 0.7;
    return depthCueFactor;
}

void drawDepthCuedSurfaceEdges() {
    drawDepthCuedEdges([](auto draw) {
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
            for (int32_t e = 0; e < surface->edgeCount; ++e) draw(surface->edges[e]->nodes[0], surface->edges[e]->nodes[1]);
        }
    });
}

void drawDepthCuedLineElements() {
    drawDepthCuedEdges([](auto draw) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t i = 0; i < s->lineElementCount; ++i) {
                    const Element* e = s->lineElements[i];
                    // A line element becomes one straight chord from its first to its last node;
                    // nodes in between do not bend it.
                    if (e->nodeCount >= 2) draw(e->nodes[0], e->nodes[e->nodeCount - 1]);
                }
    });
}

void drawDepthCuedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t level0, int32_t level1) {
    int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // A line that stays on one pixel is plotted here because the interpolation below divides by n.
    if (n == 0) {
        plotLevel(x0, y0, (uint8_t)level0);
        return;
    }
    // One pixel is plotted per step along the longer axis, so the line has no gaps. From (0, 0) to
    // (10, 5) with levels 20 to 40, step 5 plots x 5, y 3 and level 20 + 5 * 20 / 10 = 30.
    for (int32_t t = 0; t <= n; ++t) {
        int32_t x = (int32_t)std::trunc(x0 + (double)t * (x1 - x0) / n + 0.5);
        int32_t y = (int32_t)std::trunc(y0 + (double)t * (y1 - y0) / n + 0.5);
        int32_t level = (uint8_t)(level0 + t * (level1 - level0) / n);
        plotLevel(x, y, level);
    }
}

void redrawDepthCuedModel() {
    DisplayMode = displayWireframe;
    drawDepthCuedSurfaceEdges();
    drawActiveToolOverlays();
}

void redrawDepthCuedLineModel() {
    DisplayMode = displayWireframe;
    drawDepthCuedLineElements();
    drawActiveToolOverlays();
}

void selectShadeColorMap() {
    if (!isColorMapTarget()) return;
    colorMapId = mapGreySteps;
    if (paletteColorMode == 1) {
        beginPaletteEntries(lowLevel);
        for (int32_t level = lowLevel; level <= highLevel; ++level) {
            // The grey falls from 61439 at level 1 to 61439 - 512 * 119 = 511 at level 120, so it
            // stays positive and within 16 bits.
            int32_t g = 61439 - 512 * (level - lowLevel);
            appendPaletteEntry(g, g, g);
        }
        writePaletteEntries(true);
        return;
    }
    for (int32_t level = lowLevel; level <= highLevel; ++level) {
        uint16_t g = (uint16_t)(61439 - 512 * (level - lowLevel));
        setTrueColorEntryRgb((int16_t)level, g, g, g);
    }
}

void computeDepthQueuingFactors() {
    if (!depthCueRange.queuingColorOn) return;
    double smallest = 1e29, largest = -1e29;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        double d = 0;
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) d += n->coordinates[k] * ViewState.scaledView[k][2];
        smallest = std::fmin(smallest, d);
        largest = std::fmax(largest, d);
        // The raw depth is parked in the slot for the second loop. This replaces the projected
        // depth, so the nodes must be projected again before updateDepthCueRange or drawEdge can
        // use it.
        n->screenCoordinates[2] = d;
    }
    const double range = largest - smallest;
    // One depth for all: every node counts as nearest rather than dividing by zero.
    const double scale = range > 0 ? (1.0 - 0.1) / range : 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        // With depths from 2 to 6 the scale is 0.9 / 4 = 0.225, and a node at depth 4 gets 0.225 *
        // 2 + 0.1 = 0.55.
        n->screenCoordinates[2] = range > 0 ? scale * (n->screenCoordinates[2] - smallest) + 0.1 : 1.0;
    }
}
