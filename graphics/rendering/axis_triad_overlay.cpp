// The view overlay of the "Local Axis" window: the objects of the current set purple and
// of the other sets pink, or the element triads of the current set; the set's axis lines
// with their labels, the circumferential curve's axis while it is chosen, and the
// temporary axis lines drawn since the window opened.
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/axis_definitions.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/triad_panel.h"
#include "graphics/rendering/element_marks.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <cmath>

namespace {

// Draws the local axis view overlay in layers, each over the one before. drawLocalAxisOverlay
// first checks that the panel is open and the current set is in the table, then draws either
// element triads or coloured assignments, and after that the set's axis definition, the axis of a
// picked curve and the temporary lines. The helpers reduce model points and nodes to pixels and
// join them with whatever pen is selected, so pen order decides the colours. Node positions come
// from stored screen coordinates, which must match the current view; free points are projected on
// the spot.
LocalAxisSet* current() { return attributeSetTables.currentLocalAxisSet; }
// Any analysis dimension other than 2 is treated as 3.
int16_t dimension() { return analysisSettings.analysisDimension == 2 ? 2 : 3; }
const LocalAxisWindowState& shownState() { return localAxisWindowState(); }

// Table order decides when several curves are selected. Only the curves in the table itself are
// tested, not the segments chained behind them through next.
Curve* firstSelectedCurve() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) return modelTables.curveTable[c];
    return nullptr;
}

PixelPoint screenOf(const double point[3]) {
    double s[3];
    projectPointToScreen(point, s, 2);
    return PixelPoint{(int32_t)std::lround(s[0]), (int32_t)std::lround(s[1])};
}
// Uses the stored screen position instead of projecting again.
PixelPoint screenOf(const Node* node) {
    return PixelPoint{(int32_t)std::lround(node->screenCoordinates[0]), (int32_t)std::lround(node->screenCoordinates[1])};
}
void joinPixels(PixelPoint a, PixelPoint b) {
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

bool isCurveShown(const Curve* segment) { return segment->displayFlags[0] != 0; }

// A segment with n nodes is drawn as n - 1 straight pieces. Without nodes it falls back to one
// line between its end points, and nothing is drawn if either is missing.
void drawSegment(const Curve* segment) {
    if (segment->nodeCount >= 2 && segment->nodes) {
        for (int16_t n = 1; n < segment->nodeCount; ++n) joinPixels(screenOf(segment->nodes[n - 1]), screenOf(segment->nodes[n]));
    } else if (segment->endPoints[0] && segment->endPoints[1]) {
        joinPixels(screenOf(segment->endPoints[0]->coordinates), screenOf(segment->endPoints[1]->coordinates));
    }
}
// Two-node elements have no outline to close and are drawn as a single line.
void drawElementEdges(const Element* e) {
    if (!e || e->nodeCount < 2) return;
    if (e->nodeCount == 2) {
        joinPixels(screenOf(e->nodes[0]), screenOf(e->nodes[1]));
        return;
    }
    drawElementOutlineOnScreen(e);
}
void drawSurfaceOutline(const SurfaceMesh* m) {
    for (int32_t k = 0; k < m->edgeCount; ++k)
        if (m->edges[k] && m->edges[k]->boundaryMark) joinPixels(screenOf(m->edges[k]->nodes[0]), screenOf(m->edges[k]->nodes[1]));
    // A mesh without marked boundary edges is outlined by its elements.
    bool any = false;
    // One marked edge is enough to suppress the element fallback. The search stops at the first
    // one found.
    for (int32_t k = 0; k < m->edgeCount && !any; ++k) any = m->edges[k] && m->edges[k]->boundaryMark;
    if (!any)
        for (int32_t e = 0; e < m->elementCount; ++e) drawElementEdges(m->elements[e]);
}
void drawVolumeOutline(const VolumeMesh* v) {
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        if (v->surfaces[s]) drawSurfaceOutline(v->surfaces[s]);
}

// The other sets are drawn first so that purple covers pink where objects share an edge. Objects
// without a set are left alone in both passes.
void highlightAssignments(const LocalAxisSet* set) {
    bool others = DisplayFlags[flagCurrentSetOnlyShown] == 0;
    if (others) {
        selectPinkPenAndBrush();
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
                if (!isCurveShown(s)) continue;
                // The segment and its elements are tested separately, since an element can carry a
                // different set from the segment it belongs to.
                if (s->localAxisSet && s->localAxisSet != set) drawSegment(s);
                for (int16_t e = 0; e < s->lineElementCount; ++e) {
                    const Element* el = s->lineElements[e];
                    if (el && el->localAxisSet && el->localAxisSet != set) drawElementEdges(el);
                }
            }
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* m = modelTables.surfaceMeshTable[i];
            if (!m->shown) continue;
            if (m->localAxisSet && m->localAxisSet != set) drawSurfaceOutline(m);
            for (int32_t e = 0; e < m->elementCount; ++e)
                if (m->elements[e]->localAxisSet && m->elements[e]->localAxisSet != set) drawElementEdges(m->elements[e]);
        }
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            const VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (!v->shown) continue;
            if (v->localAxisSet && v->localAxisSet != set) drawVolumeOutline(v);
        }
    }
    selectPurplePenAndBrush();
    // Only the object type that matches the set's kind is searched for purple; the last branch
    // takes every kind that is neither line nor surface.
    if (set->kind == localAxisLine) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
                // A segment that carries the set is drawn whole, so its elements are looked at
                // only when it does not.
                if (s->localAxisSet == set) drawSegment(s);
                else
                    for (int16_t e = 0; e < s->lineElementCount; ++e)
                        if (s->lineElements[e] && s->lineElements[e]->localAxisSet == set) drawElementEdges(s->lineElements[e]);
            }
    } else if (set->kind == localAxisSurface) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* m = modelTables.surfaceMeshTable[i];
            if (m->localAxisSet == set) drawSurfaceOutline(m);
            for (int32_t e = 0; e < m->elementCount; ++e)
                if (m->elements[e]->localAxisSet == set) drawElementEdges(m->elements[e]);
        }
    } else {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            const VolumeMesh* v = modelTables.volumeMeshTable[i];
            if (v->localAxisSet == set) drawVolumeOutline(v);
            for (int32_t e = 0; e < v->elementCount; ++e)
                if (v->elements[e]->localAxisSet == set) drawElementEdges(v->elements[e]);
        }
    }
}

// An arrow of the triad's axis from the element's centre, in pixels.
void drawElementAxisArrow(const Element* e, const double direction[3], double size) {
    double centre[3] = {0, 0, 0};
    // Dividing each coordinate by the node count while adding gives the mean of all nodes,
    // mid-side nodes included.
    for (int8_t n = 0; n < e->nodeCount; ++n)
        for (int i = 0; i < 3; ++i) centre[i] += e->nodes[n]->coordinates[i] / e->nodeCount;
    double tip[3];
    for (int i = 0; i < 3; ++i) tip[i] = centre[i] + size * direction[i];
    PixelPoint a = screenOf(centre), b = screenOf(tip);
    joinPixels(a, b);
    double dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
    // Both ends fall on the same pixel when the axis points along the line of sight or the element
    // is tiny. There is no direction for a head then, and the division below would be by zero.
    if (l < 1) return;
    dx /= l, dy /= l;
    const int32_t head = 5;
    for (double side : {1.0, -1.0}) {
        // Each barb is the reversed shaft direction turned by 30 degrees (0.866 and 0.5 are its
        // cosine and sine). For a shaft pointing right with its tip at (100, 100), the barbs end
        // at (96, 98) and (96, 103) after rounding.
        double hx = -(0.866 * dx - side * 0.5 * dy), hy = -(side * 0.5 * dx + 0.866 * dy);
        joinPixels(b, PixelPoint{(int32_t)std::lround(b.x + head * hx), (int32_t)std::lround(b.y + head * hy)});
    }
}

// The arrow length is 0.4 of the distance between the first two nodes, in model units: nodes 10
// apart give 4. It therefore scales with the zoom, unlike the arrow head, which is fixed in
// pixels.
double elementSize(const Element* e) {
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = e->nodes[e->nodeCount > 1 ? 1 : 0]->coordinates[i] - e->nodes[0]->coordinates[i];
    return 0.4 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The element itself must carry a complete set, and computeElementTriad must succeed before the
// triad is read. Each row of the triad is the direction of one axis.
void drawElementLocalAxes(const Element* e) {
    if (!e || !e->localAxisSet || !e->localAxisSet->complete || e->nodeCount < 2) return;
    double triad[3][3];
    if (!computeElementTriad(e, triad)) return;
    static const ColorRef colours[3] = {rgbColor(255, 0, 0), rgbColor(0, 239, 0), rgbColor(159, 159, 255)};
    for (int a = 0; a < 3; ++a) {
        if (!shownState().showElementAxis[a]) continue;
        PenRef pen = createSolidPen(1, colours[a]);
        PenRef old = selectPen(pen);
        drawElementAxisArrow(e, triad[a], elementSize(e));
        // The old pen has to be selected again before the new one is deleted, because GDI objects
        // must not be deleted while selected in a device context.
        selectPen(old);
        deleteGdiObject(pen);
    }
}

// An element qualifies through its own set or through that of the curve, surface or volume that
// owns it.
void drawElementAxesOfSet(const LocalAxisSet* set) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e] && (s->localAxisSet == set || s->lineElements[e]->localAxisSet == set))
                    drawElementLocalAxes(s->lineElements[e]);
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* m = modelTables.surfaceMeshTable[i];
        for (int32_t e = 0; e < m->elementCount; ++e)
            if (m->localAxisSet == set || m->elements[e]->localAxisSet == set) drawElementLocalAxes(m->elements[e]);
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        const VolumeMesh* v = modelTables.volumeMeshTable[i];
        for (int32_t e = 0; e < v->elementCount; ++e)
            if (v->localAxisSet == set || v->elements[e]->localAxisSet == set) drawElementLocalAxes(v->elements[e]);
    }
}

// The label sits 4 pixels right of and below the end point, so the order of from and to decides
// which end is labelled. A null label draws the line alone.
void drawLabelledLine(const double from[3], const double to[3], ColorRef colour, int32_t width, const char* label) {
    PenRef pen = createSolidPen(width, colour);
    PenRef old = selectPen(pen);
    PixelPoint a = screenOf(from), b = screenOf(to);
    joinPixels(a, b);
    selectPen(old);
    deleteGdiObject(pen);
    if (!label) return;
    setTextColor(colour);
    setTransparentBackground(true);
    selectLabelFont();
    drawTextAt(b.x + 4, b.y + 4, label);
}

const ColorRef axisRed = rgbColor(255, 0, 0), axisGreen = rgbColor(0, 160, 0), axisBlue = rgbColor(0, 0, 255),
               axisGrey = rgbColor(127, 127, 127);

// The wider grey marker goes down first and the thinner, smaller red one over it, leaving a grey
// rim. The pen saved before the first selection is restored, after which both pens can be deleted.
void drawCentreMarkers(const double point[3], const char* label) {
    PenRef grey = createSolidPen(2, axisGrey);
    PenRef old = selectPen(grey);
    PixelPoint p = screenOf(point);
    drawPointMarker(p, 5);
    PenRef red = createSolidPen(1, axisRed);
    selectPen(red);
    drawPointMarker(p, 4);
    selectPen(old);
    deleteGdiObject(grey);
    deleteGdiObject(red);
    if (label) {
        setTextColor(axisGrey);
        selectLabelFont();
        drawTextAt(p.x + 4, p.y + 4, label);
    }
}

void drawDefinition(const LocalAxisSet* set) {
    bool surface3d = isSurfaceSetOf3dModel();
    if (dimension() == 2) {
        // In two dimensions axisADefined alone decides whether anything is shown. Rectangular sets
        // draw both axes; other arrangements use only the first point of axisB, as the centre.
        if (!set->axisADefined) return;
        if (set->arrangement == localAxisRectangular) {
            drawLabelledLine(set->axisA[0], set->axisA[1], axisRed, 2, "x");
            drawLabelledLine(set->axisB[0], set->axisB[1], axisGreen, 2, "y");
        } else {
            drawCentreMarkers(set->axisB[0], nullptr);
        }
        return;
    }
    if (set->arrangement == localAxisRectangular) {
        if (set->kind == localAxisLine || surface3d) {
            if (!set->axisBDefined) return;
            // Line sets and surface sets of a 3D model define a single axis, kept in axisB. A
            // nonzero selector makes it a green y; with zero it is a blue z for lines and a red x
            // for surfaces.
            bool second = set->axisSelector != 0;
            ColorRef colour = second ? axisGreen : set->kind == localAxisLine ? axisBlue : axisRed;
            drawLabelledLine(set->axisB[0], set->axisB[1], colour, 2, second ? "y" : set->kind == localAxisLine ? "z" : "x");
            return;
        }
        if (set->axisADefined) drawLabelledLine(set->axisA[0], set->axisA[1], axisRed, 2, "x");
        if (set->axisBDefined) drawLabelledLine(set->axisB[0], set->axisB[1], axisGreen, 2, "y");
        // The third axis is not stored but computed once both others exist. It starts at the
        // origin of axis A and takes A's length: for A from (0,0,0) to (3,4,0) the size is 5, so a
        // z direction of (0,0,1) ends at (0,0,5).
        if (set->axisADefined && set->axisBDefined) {
            double triad[3][3];
            buildRectangularVolumeAxes(set, triad);
            double d[3], size, end[3];
            for (int i = 0; i < 3; ++i) d[i] = set->axisA[1][i] - set->axisA[0][i];
            size = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int i = 0; i < 3; ++i) end[i] = set->axisA[0][i] + size * triad[2][i];
            drawLabelledLine(set->axisA[0], end, axisBlue, 2, "z");
        }
        return;
    }
    if (!set->axisBDefined) return;
    // A radial set is shown by its whole axis line, any other remaining arrangement by its centre
    // point alone.
    if (set->arrangement == localAxisRadial) drawLabelledLine(set->axisB[0], set->axisB[1], axisGrey, 2, "Axis");
    else drawCentreMarkers(set->axisB[0], "Center");
}

}  // namespace

void drawLocalAxisOverlay() {
    const LocalAxisSet* set = current();
    // The index test comes before the set is read, so a current set that is not in the table draws
    // nothing.
    if (!localAxisPanel || findLocalAxisSetIndex(set) < 0) return;
    // Switching on any one of the three axes replaces the coloured assignments with element
    // triads.
    bool elementAxes = shownState().showElementAxis[0] || shownState().showElementAxis[1] || shownState().showElementAxis[2];
    setCopyPenMode();
    if (elementAxes) drawElementAxesOfSet(set);
    else highlightAssignments(set);
    drawDefinition(set);
    // The circumferential curve's axis, while it is being chosen.
    if ((set->arrangement == localAxisRadial || isSurfaceSetOf3dModel()) &&
        shownState().definitionMethod == axisMethodFromFrame && !set->axisBDefined)
        if (Curve* picked = firstSelectedCurve()) {
            // The axis array is filled by the call, so it may be read only when the result is
            // circleAxisFound. This preview ends once axisBDefined is set, when drawDefinition
            // shows the stored axis instead.
            double axis[2][3];
            if (computeCurveCircleAxis(picked, axis) == circleAxisFound) drawLabelledLine(axis[0], axis[1], axisRed, 1, "Axis");
        }
    selectContrastPen();
    // Curves added since the window opened are taken to lie at the end of the table: with 12 at
    // opening and 14 now, entries 12 and 13 are drawn. Curves lacking an end point are skipped.
    for (int32_t c = shownState().curveCountAtOpen; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->endPoints[0] && curve->endPoints[1])
            joinPixels(screenOf(curve->endPoints[0]->coordinates), screenOf(curve->endPoints[1]->coordinates));
    }
    // Leaves the foreground pen and brush selected, so later drawing does not inherit the
    // overlay's contrast pen.
    selectForegroundPenAndBrush();
}
