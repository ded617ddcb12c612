// Drawing of the volume meshers' check results straight into the main view.
#include "graphics/rendering/mesh_check_drawing.h"

#include "geometry/vector_math.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/closure_aid.h"
#include "mesh/region_mesh_records.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/program_hooks.h"

#include <cstdio>

// Draws the meshers' findings over the main view as it stands, without clearing it: open edges,
// gap curves, suspect curve ends and one numbered curve. Points are projected at the moment of
// drawing, so the marks fit the current zoom and pan but do not follow a later change by
// themselves. Where the view keeps an image, all but the numbered curve are drawn into it and then
// copied to the window. The drawing routines choose their own pens and leave the contrast pen
// selected.
Curve* highlightedCurve = nullptr;

namespace {

void lineBetween(const double* a, const double* b) {
    int32_t p[2], q[2];
    projectPointToWindow(a, p);
    projectPointToWindow(b, q);
    moveToPoint(p[0], p[1]);
    lineToPoint(q[0], q[1]);
}

}  // namespace

namespace {

void drawOpenEdgeLines() {
    selectWideLightRedPen();
    for (int32_t i = 0; i < generatorExchange.openEdgeCount; ++i) {
        const SurfaceEdge* edge = generatorExchange.openEdges[i];
        const double* a = edge->nodes[0]->coordinates;
        const double* b = edge->nodes[1]->coordinates;
        // An edge whose ends coincide within the model tolerance would give a line of almost no
        // length, so a small disc marks the place instead.
        if (isSamePoint(a, b, GeometryTolerance.absolute)) {
            selectRedPenBrushAndText();
            drawMarkerAtModelPoint(a, markerSmallDisc);
            // The marker's pen replaced the wide one, which must come back before the next edge is
            // drawn as a line.
            selectWideLightRedPen();
        } else {
            lineBetween(a, b);
        }
    }
    selectContrastPen();
}

}  // namespace

namespace {

// Straight onto the view, and into its image as well when it keeps one, so that a repaint
// (the closing question leaves one pending) shows the lines until the view is drawn anew.
template <class Draw> void drawOverView(WindowRef view, Draw draw) {
    if (!isImageAllocated(&ViewCanvas)) {
        beginWindowDrawing(view, 0);
        draw();
        endWindowDrawing();
        return;
    }
    // The drawing calls go to whichever device context is current, so the image's is made current
    // for the draw and the caller's is put back afterwards.
    DcRef saved = nullptr;
    getCurrentDrawingDc(&saved);
    setCurrentDrawingDc(ViewCanvas.dc);
    draw();
    setCurrentDrawingDc(saved);
    copyDcToWindow(ViewCanvas.dc, view);
}

}  // namespace

void drawOpenSurfaceEdges() {
    WindowRef view = programMainView();
    if (generatorExchange.openEdgeCount == 0 || !view) return;
    drawOverView(view, drawOpenEdgeLines);
}

// Opens and closes no drawing of its own, because it also runs inside one already under way; the
// caller must have set the target.
void drawUnclosedSurfaceGapLines() {
    const SelectionAidState& aid = selectionAid();
    if (!aid.aidOn || !aid.markGaps) return;
    selectWideLightRedPen();
    for (Curve* curve : aid.gapCurves)
        for (const Curve* c = curve; c; c = c->next)
            for (int32_t k = 0; k + 1 < c->nodeCount; ++k)
                if (c->nodes[k] && c->nodes[k + 1]) lineBetween(c->nodes[k]->coordinates, c->nodes[k + 1]->coordinates);
    selectContrastPen();
}

void drawUnclosedSurfaceGaps() {
    const SelectionAidState& aid = selectionAid();
    WindowRef view = programMainView();
    // The aid's switches are tested here too, so that no window drawing is opened and no image
    // copied when there is nothing to show.
    if (!aid.aidOn || !aid.markGaps || aid.gapCurves.empty() || !view) return;
    drawOverView(view, drawUnclosedSurfaceGapLines);
}

void highlightMismatchingEnds(const std::vector<RegionNode*>& ends) {
    WindowRef view = programMainView();
    if (ends.empty() || !view) return;
    auto draw = [&] {
        selectPinkPenAndBrush();
        // An end that has a model node is marked at that node's coordinates; the region node's own
        // serve only when there is none.
        for (const RegionNode* n : ends)
            drawMarkerAtModelPoint(n->modelNode ? n->modelNode->coordinates : n->coordinates, markerLargeFilledSquare);
        selectContrastPen();
    };
    if (!isImageAllocated(&ViewCanvas)) {
        beginWindowDrawing(view, 0);
        draw();
        endWindowDrawing();
        return;
    }
    // Into the view's image too, so the markers stay until the view is drawn anew.
    DcRef saved = nullptr;
    getCurrentDrawingDc(&saved);
    setCurrentDrawingDc(ViewCanvas.dc);
    draw();
    setCurrentDrawingDc(saved);
    copyDcToWindow(ViewCanvas.dc, view);
}

void highlightCurveWithNumber() {
    if (!highlightedCurve || !programMainView()) return;
    int32_t position = -1;
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i] == highlightedCurve) position = i;
    // The search compares pointers without following them, so a highlighted curve no longer in the
    // table ends here before its nodes are read.
    if (position < 0) return;
    beginWindowDrawing(programMainView(), 0);
    selectRedPenBrushAndText();
    // A curve may be a chain of segments; each is drawn through its own nodes, and only the first
    // gives the number its place.
    for (const Curve* segment = highlightedCurve; segment; segment = segment->next)
        for (int16_t k = 0; k + 1 < segment->nodeCount; ++k)
            lineBetween(segment->nodes[k]->coordinates, segment->nodes[k + 1]->coordinates);
    if (highlightedCurve->nodeCount > 0) {
        int32_t p[2];
        projectPointToWindow(highlightedCurve->nodes[0]->coordinates, p);
        char number[16];
        // The table counts from 0 and the label from 1, so entry 0 shows as 1. Sixteen characters
        // hold any 32-bit number with its sign and end mark.
        std::snprintf(number, sizeof number, "%d", position + 1);
        drawTextAt(p[0] + 4, p[1] - 4, number);
    }
    selectContrastPen();
    endWindowDrawing();
}
