// The marks of a destructive run's steps. Points are projected as the view stands; while
// the views draw through OpenGL or the image is missing nothing is drawn, and the run is
// unaffected either way.
#include "results/burnt_front_marks.h"

#include "analysis/drivers/isotherm_tracing.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"

#include <cstddef>
#include <vector>

namespace {

PixelPoint projected(const double* coordinates) {
    int32_t w[2] = {0, 0};
    double p[3] = {coordinates[0], coordinates[1], coordinates[2]};
    projectPointToWindow(p, w);
    return {w[0], w[1]};
}

bool beginMarks(bool clear) {
    if (!ViewCanvas.dc) return false;
    beginViewDrawing(&ViewCanvas, clear);
    return true;
}

void endMarks() {
    endViewDrawing(&ViewCanvas);
    flushWindowDrawing();
}

// A closed polyline repeats its first point, so it is drawn closed.
void drawPolylines(const DestructionPictures& pictures, int16_t marker) {
    for (const IsothermPolyline& line : pictures.polylines) {
        for (size_t k = 0; k < line.points.size(); ++k) {
            PixelPoint at = projected(line.points[k]->coordinates);
            if (k == 0) {
                moveToPoint(at.x, at.y);
                continue;
            }
            lineToPoint(at.x, at.y);
            drawPointMarker(at, marker);
            moveToPoint(at.x, at.y);
        }
    }
}

const DestructionDrawingHooks burntFrontHooks = {
    .isotherm = drawIsothermMarks,
    .loopNodes = drawLoopNodeMarks,
    .frontProgress = drawFrontProgressMarks,
    .exposedEdges = drawExposedEdgeMarks,
    .zoneBoundary = drawZoneBoundaryMarks,
    .zoneIsotherms = drawZoneIsothermMarks,
    .newCurves = drawNewCurveMarks,
    .pickedCurves = drawPickedCurveMarks,
};

}  // namespace

void drawIsothermMarks(const DestructionPictures& pictures) {
    if (!beginMarks(false)) return;
    selectRedPen();
    drawPolylines(pictures, markerLargeCross);
    endMarks();
}

void drawLoopNodeMarks(const DestructionPictures& pictures) {
    if (!beginMarks(false)) return;
    selectRedPen();
    for (const BoundaryLoop& loop : pictures.loops)
        for (const Node* n : loop.nodes) drawPointMarker(projected(n->coordinates), markerSmallCircle);
    endMarks();
}

void drawFrontProgressMarks(const DestructionPictures& pictures) {
    if (!beginMarks(true)) return;
    selectForegroundPen();
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (element->destroyed || element->nodeCount < 3) continue;
        PixelPoint first = projected(element->nodes[0]->coordinates);
        moveToPoint(first.x, first.y);
        for (int32_t k = 1; k <= element->nodeCount; ++k) {
            PixelPoint at = projected(element->nodes[k % element->nodeCount]->coordinates);
            lineToPoint(at.x, at.y);
        }
    }
    selectBluePen();
    for (const BoundaryLoop& loop : pictures.loops)
        for (size_t k = 0; k < loop.nodes.size(); ++k) {
            PixelPoint at = projected(loop.nodes[k]->coordinates);
            if (k == 0) moveToPoint(at.x, at.y);
            else lineToPoint(at.x, at.y);
            drawPointMarker(at, markerCross);
            moveToPoint(at.x, at.y);
        }
    selectRedPen();
    drawPolylines(pictures, markerCross);
    endMarks();
}

void drawExposedEdgeMarks(const std::vector<std::array<const Node*, 2>>& sides, const std::vector<const Node*>& orphans) {
    if (!beginMarks(false)) return;
    selectRedPen();
    for (const auto& side : sides) {
        PixelPoint a = projected(side[0]->coordinates), b = projected(side[1]->coordinates);
        moveToPoint(a.x, a.y);
        lineToPoint(b.x, b.y);
    }
    selectBluePen();
    for (const Node* n : orphans) drawPointMarker(projected(n->coordinates), markerHollowSquare);
    endMarks();
}

void drawZoneBoundaryMarks(const std::vector<std::array<const Node*, 2>>& seams,
                           const std::vector<std::array<const Node*, 2>>& coldSides) {
    if (!beginMarks(false)) return;
    selectRedPen();
    for (const auto& side : coldSides) {
        PixelPoint a = projected(side[0]->coordinates), b = projected(side[1]->coordinates);
        moveToPoint(a.x, a.y);
        lineToPoint(b.x, b.y);
    }
    selectGreenPen();
    for (const auto& side : seams) {
        PixelPoint a = projected(side[0]->coordinates), b = projected(side[1]->coordinates);
        moveToPoint(a.x, a.y);
        lineToPoint(b.x, b.y);
        drawPointMarker(b, markerLargeCross);
    }
    endMarks();
}

void drawZoneIsothermMarks(const DestructionPictures& pictures) {
    if (!beginMarks(false)) return;
    selectWideGreyPen();
    drawPolylines(pictures, markerLargeCross);
    selectRedPen();
    endMarks();
}

void drawNewCurveMarks(const std::vector<std::vector<const Node*>>& curves) {
    if (!beginMarks(false)) return;
    selectBluePen();
    for (const auto& nodes : curves) {
        if (nodes.empty()) continue;
        PixelPoint last = projected(nodes.back()->coordinates);
        moveToPoint(last.x, last.y);
        for (const Node* n : nodes) {
            PixelPoint at = projected(n->coordinates);
            lineToPoint(at.x, at.y);
        }
    }
    endMarks();
}

void drawPickedCurveMarks(const std::vector<std::vector<const Node*>>& curves) {
    if (!beginMarks(false)) return;
    selectWidePureBluePen();
    for (const auto& nodes : curves)
        for (size_t k = 0; k < nodes.size(); ++k) {
            PixelPoint at = projected(nodes[k]->coordinates);
            if (k == 0) {
                moveToPoint(at.x, at.y);
                continue;
            }
            lineToPoint(at.x, at.y);
            drawPointMarker(at, markerCircle);
            moveToPoint(at.x, at.y);
        }
    selectBluePen();
    endMarks();
}

void installBurntFrontMarks() { installDestructionDrawingHooks(&burntFrontHooks); }
