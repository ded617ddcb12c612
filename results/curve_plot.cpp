// The curve plot tool: a line across the screen rectangle of the model, the render faces
// it cuts sampled into straight pieces of (position, value), the pieces painted in the
// plot window on the contour's own scale, and the line, its probe and the band drawn over
// the main view.
#include "results/curve_plot.h"

#include "analysis/elements/shape_functions.h"
#include "attributes/records/embedded_bars.h"
#include "geometry/element_normals.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/hover_feedback.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/picking.h"
#include "model/element_shapes.h"
#include "model/element_type_codes.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/contours_animation.h"
#include "results/diagram_tint.h"
#include "results/member_diagrams.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/dialog_procedures.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

namespace {

// Starts zeroed except for the axis direction: with rAxisHorizontal at 1 the reference runs left
// to right and values stand upright. resetCurvePlotState carries that field over, so this start
// value lasts until menu item 11 flips it.
CurvePlotState plotState = [] {
    CurvePlotState s{};
    s.rAxisHorizontal = 1;
    return s;
}();

constexpr uint16_t curvePlotTemplate = 689;
constexpr const char* listingName = "CurvePlot.txt";

const DialogItemTemplate curvePlotItems[] = {
    {curvePlotCanvas, itemCanvas, "", 0, 0, 300, 300, 0},
};
const DialogTemplate curvePlotTemplates[] = {
    {curvePlotTemplate, "Curve Plot", 300, 300, curvePlotItems, 1, nullptr},
};
DialogTemplateTable curvePlotTemplateTable(curvePlotTemplates, 1);

// The picture of the plot, kept between repaints. drawCurvePlot creates it at the canvas size and
// drops it when that size changes; leaveCurvePlot deletes it with the window.
OffscreenImage plotImage = {nullptr, nullptr, nullptr};

void subtract(const double a[3], const double b[3], double out[3]) {
    for (int m = 0; m < 3; ++m) out[m] = a[m] - b[m];
}
double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
// A zero vector is left as it is and reported with false, so that callers can stop before using a
// direction that does not exist.
bool unit(double v[3]) {
    const double l = std::sqrt(dot(v, v));
    if (l <= 0.0) return false;
    for (int m = 0; m < 3; ++m) v[m] /= l;
    return true;
}

// A quantity of a sample at s along it: start, end and their mix.
double along(double start, double end, double s) { return (1.0 - s) * start + s * end; }

// The line's end i on its edge of the rectangle.
void placeEnd(int16_t i) {
    CurvePlotState& s = plotState;
    const int16_t e = s.endEdge[i];
    // Edge -1 means that the line has no place yet; the end then keeps its former coordinates.
    if (e < 0 || e > 3) return;
    const double t = s.endRatio[i];
    // Edge e runs from corner e to the next corner, wrapping after 3, so ratio 0.25 on edge 3 is a
    // quarter of the way from corner 3 to corner 0.
    for (int m = 0; m < 3; ++m) s.ends[i][m] = along(s.corners[e][m], s.corners[(e + 1) % 4][m], t);
    // The pixels are mixed from the corner pixels rather than projected from the model point, and
    // the fraction is cut off.
    for (int m = 0; m < 2; ++m) s.endPixels[i][m] = (int32_t)along(s.cornerPixels[e][m], s.cornerPixels[(e + 1) % 4][m], t);
}

// True for both the picked nodes and the picked curve: their ends are in barEnds and their pieces
// in barSegments, and the rectangle plays no part in their sampling.
bool hostsTheReference() { return plotState.referenceKind != referenceAcrossRectangle; }

// A point of the kind 1 or 2 reference at distance r from its first end.
void pointAlongBar(double r, double out[3]) {
    const CurvePlotState& s = plotState;
    double d[3];
    subtract(s.barEnds[1], s.barEnds[0], d);
    const double l = std::sqrt(dot(d, d));
    // r is a length, not a ratio. When both ends coincide the factor is 0 and each distance gives
    // the first end.
    for (int m = 0; m < 3; ++m) out[m] = s.barEnds[0][m] + (l > 0.0 ? r / l : 0.0) * d[m];
}

void windowPixelOf(const double point[3], int32_t out[2]) {
    double screen[3];
    projectPointToScreen(point, screen, 2);
    out[0] = (int32_t)screen[0], out[1] = (int32_t)screen[1];
}

// The reference's pieces are cut again from the bar's ends; the old ones go.
void cutBarReference(Curve* curve) {
    CurvePlotState& s = plotState;
    // The new record is built before the old one is freed. It may be null when no host was cut,
    // and sampleReference then leaves the plot empty.
    EmbeddedBarRecord* cut = cutReferenceByHosts(s.barEnds[0], s.barEnds[1], curve);
    freeEmbeddedBarRecord(s.barSegments);
    s.barSegments = cut;
}

bool contourNodeValuesOf(const Element* host, double* values) {
    // Reads the values for a single host. The result is true in each case, so with this reader
    // sampleHostedPieces drops no piece for want of values.
    readElementContourValues(&host, 1, values);
    return true;
}

// The screen box of every surface mesh's nodes, its corners mapped back into the model at
// depth 0; the default line joins the middles of the two longer edges.
void updateReferenceRectangle() {
    CurvePlotState& s = plotState;
    // The limits start inverted, so the first node replaces both of them. If no node turns up, low
    // stays above high, which the test after the loops uses to collapse the box to the origin.
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!surface) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            for (int32_t k = 0; element && k < element->nodeCount; ++k) {
                double screen[3];
                projectPointToScreen(element->nodes[k]->coordinates, screen, 2);
                for (int c = 0; c < 2; ++c) low[c] = std::min(low[c], screen[c]), high[c] = std::max(high[c], screen[c]);
            }
        }
    }
    if (low[0] > high[0]) low[0] = low[1] = high[0] = high[1] = 0;
    // The corners go round the box, so edge 0 is at low y, edge 1 at high x, edge 2 at high y and
    // edge 3 at low x. Opposite edges differ by 2, which the constraints count on.
    const double box[4][2] = {{low[0], low[1]}, {high[0], low[1]}, {high[0], high[1]}, {low[0], high[1]}};
    for (int k = 0; k < 4; ++k) {
        s.cornerPixels[k][0] = (int32_t)box[k][0], s.cornerPixels[k][1] = (int32_t)box[k][1];
        windowPointToModel(s.cornerPixels[k], s.corners[k]);
    }
    // Only an unset line gets the default. Otherwise edges and ratios are kept, so the line holds
    // its relative place in the rectangle when the view or the model's extent changes.
    if (s.endEdge[0] < 0) {
        double a[3], b[3];
        subtract(s.corners[1], s.corners[0], a);
        subtract(s.corners[2], s.corners[1], b);
        // Squared model lengths are compared. When edge 0 is longer than edge 1 the line joins
        // edges 0 and 2; a tie goes to edges 1 and 3.
        const bool wide = dot(a, a) > dot(b, b);
        s.endEdge[0] = wide ? 0 : 1, s.endEdge[1] = wide ? 2 : 3;
        s.endRatio[0] = s.endRatio[1] = 0.5;
    }
    if (s.activeEnd < 0) s.activeEnd = 0;
    // The ends are placed before the parallel frame is computed, because computeReferenceLineFrame
    // takes the direction from them.
    placeEnd(0), placeEnd(1);
    if (s.lineConstraint == lineParallel) computeReferenceLineFrame();
    // The probe and the band follow the reference the plot is of.
    if (hostsTheReference())
        for (int i = 0; i < 2; ++i) windowPixelOf(s.barEnds[i], s.endPixels[i]);
}

// The other end set from the active one by the constraint.
void applyConstraint() {
    CurvePlotState& s = plotState;
    // The other end is 1 - a, which turns 0 into 1 and 1 into 0. With no end marked the first one
    // leads.
    const int16_t a = s.activeEnd < 0 ? 0 : s.activeEnd, o = (int16_t)(1 - a);
    // Opposite edges run in opposite directions round the box, so the ratio is mirrored to get
    // straight across: 0.3 on edge 0 pairs with 0.7 on edge 2, and both lie at 0.3 of the width.
    if (s.lineConstraint == lineOrthogonal) {
        s.endEdge[o] = (int16_t)((s.endEdge[a] + 2) % 4);
        s.endRatio[o] = 1.0 - s.endRatio[a];
    } else if (s.lineConstraint == lineDiagonal) {
        // With the same ratio on the opposite edge the line passes through the centre of the box:
        // 0.3 on edge 0 and 0.3 on edge 2 lie at 0.3 and 0.7 of the width.
        s.endEdge[o] = (int16_t)((s.endEdge[a] + 2) % 4);
        s.endRatio[o] = s.endRatio[a];
    } else if (s.lineConstraint == lineParallel) {
        applyParallelConstraint();
    }
}

WindowRef plotCanvas() { return plotState.window ? getDialogItem(plotState.window, curvePlotCanvas) : nullptr; }

// The ratio along the reference under a pointer of the main view.
double ratioAtViewPointer(int32_t x, int32_t y) {
    const CurvePlotState& s = plotState;
    // The ratio is read along the axis in which the line is longer, which keeps the divisor away
    // from zero for steep and flat lines alike. A line from x 100 to x 300 gives 0.25 at x 150.
    // The result is not clamped, so callers check the range; a line shrunk to one pixel gives -1.
    const double dx = s.endPixels[1][0] - s.endPixels[0][0], dy = s.endPixels[1][1] - s.endPixels[0][1];
    if (std::fabs(dx) > std::fabs(dy)) return (x - s.endPixels[0][0]) / dx;
    return std::fabs(dy) > 0.0 ? (y - s.endPixels[0][1]) / dy : -1.0;
}

double pixelDistanceToLine(int32_t x, int32_t y) {
    const CurvePlotState& s = plotState;
    const double ax = s.endPixels[0][0], ay = s.endPixels[0][1];
    const double ux = s.endPixels[1][0] - ax, uy = s.endPixels[1][1] - ay;
    const double l2 = ux * ux + uy * uy;
    double t = l2 > 0.0 ? ((x - ax) * ux + (y - ay) * uy) / l2 : 0.0;
    // The clamp makes this the distance to the piece between the ends: beyond an end it is
    // measured to that end. A line of no length is measured from its first end.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (ax + t * ux), y - (ay + t * uy));
}

void sampleReference() {
    CurvePlotState& s = plotState;
    // Cleared first, so that each early return below leaves an empty plot rather than the samples
    // of the previous reference.
    s.samples.clear();
    if (hostsTheReference()) {
        double d[3];
        subtract(s.barEnds[1], s.barEnds[0], d);
        // The straight distance stands in as the length while there are no pieces; it is replaced
        // by the last boundary below, which is in the same measure as the samples' positions.
        s.referenceLength = std::sqrt(dot(d, d));
        // In curve mode the pieces of an earlier reference may still be held, but they are not
        // sampled until a curve has been picked.
        if (!s.barSegments || (s.referenceKind == referenceSelectedCurve && !s.referenceCurve)) return;
        s.referenceLength = s.barSegments->boundaries[s.barSegments->pieceCount];
        sampleHostedPieces(*s.barSegments, contourNodeValuesOf, &s.samples);
        return;
    }
    double p0[3], p1[3], d[3], u[3], v[3], n[3];
    for (int m = 0; m < 3; ++m) p0[m] = s.ends[0][m], p1[m] = s.ends[1][m];
    subtract(p1, p0, d);
    s.referenceLength = std::sqrt(dot(d, d));
    subtract(s.corners[1], s.corners[0], u);
    subtract(s.corners[2], s.corners[1], v);
    // The normal of the rectangle's plane; together with the line it spans the plane that cuts the
    // faces. A rectangle without area has no normal and yields no samples.
    cross(u, v, n);
    if (!unit(n)) return;
    // The view's axis toward the viewer is the third column of the orientation.
    double away[3];
    // Negated, so that depth grows away from the viewer and the smaller depth is the nearer one.
    // resolveSampleOverlaps relies on this sense.
    for (int m = 0; m < 3; ++m) away[m] = -ViewState.orientation[m][2];
    // The faces the contour view shows, so that the plot is what the view shows along the line.
    std::deque<Node> centres;
    std::deque<RenderFace> records;
    collectContourModelFaces(&centres, &records);
    std::vector<RenderFace*> faces;
    // The pointers lead into records, so records, and centres with it, must live until the
    // sampling is done.
    for (RenderFace& f : records) faces.push_back(&f);
    sampleFacesAlongLine(faces.data(), (int32_t)faces.size(), p0, p1, n, away, &s.samples);
    // For other than plane models several faces may lie behind one another along the line, and the
    // hidden stretches are taken out. A plane model keeps its samples as sorted.
    if (analysisSettings.modelClass != modelPlane) resolveSampleOverlaps(&s.samples);
}

// The probe's marker on the reference in the main view: blue with a white rim.
void drawProbeMarker() {
    const CurvePlotState& s = plotState;
    // With picked nodes the probe is not offered; pressCurvePlotWindow keeps to the same rule.
    if (!s.showProbe || s.probeRatio < 0.0 || s.probeRatio > 1.0 || s.referenceKind == referenceSelectedNodes) return;
    const int32_t x = (int32_t)along(s.endPixels[0][0], s.endPixels[1][0], s.probeRatio);
    const int32_t y = (int32_t)along(s.endPixels[0][1], s.endPixels[1][1], s.probeRatio);
    selectWhitePen();
    // Four white squares, each shifted by one pixel diagonally, leave a white border on both sides
    // of the blue square drawn last.
    const int32_t rim[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    auto square = [](int32_t cx, int32_t cy) {
        moveToPoint(cx - 3, cy - 3);
        lineToPoint(cx + 3, cy - 3);
        lineToPoint(cx + 3, cy + 3);
        lineToPoint(cx - 3, cy + 3);
        lineToPoint(cx - 3, cy - 3);
    };
    for (const auto& r : rim) square(x + r[0], y + r[1]);
    selectBluePen();
    square(x, y);
}

// The band: each sample's value as a tinted area standing on the line, scaled like the
// plot; its outer side is outlined, and its ends where a run of samples starts or stops.
void drawGraphOverModel() {
    const CurvePlotState& s = plotState;
    // These returns must stay ahead of the change to areaFilled below, which is put back only at
    // the end.
    if (!s.graphOverModel || s.samples.empty()) return;
    const double ax = s.endPixels[0][0], ay = s.endPixels[0][1];
    const double bx = s.endPixels[1][0], by = s.endPixels[1][1];
    const double l = std::hypot(bx - ax, by - ay);
    if (l <= 0.0) return;
    // The unit direction of the line in pixels. The heights are set off along its perpendicular,
    // (-uy, ux).
    const double ux = (bx - ax) / l, uy = (by - ay) / l;
    const size_t n = s.samples.size();
    // The fill option belongs to the member diagrams as well. It is forced on for the band and
    // restored afterwards, so the user's choice for the diagrams is kept.
    const uint8_t filled = diagramDisplayOptions.areaFilled;
    diagramDisplayOptions.areaFilled = 1;
    beginDiagramTintOverlay(1);
    clearDiagramTintOverlay(1);
    for (size_t k = 0; k < n; ++k) {
        const PlotSample& p = s.samples[k];
        // The code tells which sides of the quad bound a run of samples: 1 for its start, 3 for
        // its stop, 4 for both and 2 for a piece inside. The first sample gets 1 and the last 3
        // without a look at their neighbours, which also keeps k - 1 and k + 1 within the list.
        int16_t edge = 2;
        if (k == 0) {
            edge = 1;
        } else if (k + 1 == n) {
            edge = 3;
        } else {
            if (std::fabs(p.ratioStart - s.samples[k - 1].ratioEnd) > 0.001) edge = 1;
            if (std::fabs(p.ratioEnd - s.samples[k + 1].ratioStart) > 0.001) edge = edge == 1 ? 4 : 3;
        }
        // The ratios are filled in at the end of drawCurvePlot, so after new samples are taken the
        // plot must be drawn before the band.
        const TintPoint q0{(int32_t)along(ax, bx, p.ratioStart), (int32_t)along(ay, by, p.ratioStart)};
        const TintPoint q1{(int32_t)along(ax, bx, p.ratioEnd), (int32_t)along(ay, by, p.ratioEnd)};
        // The value itself is scaled, without taking off valueMin, so zero lies on the line and
        // negative values stand on its other side. With graphScale 0.5 and 2 pixels per unit, a
        // value of 30 stands 30 pixels high.
        const double h0 = s.graphScale * s.layout.valueScale * p.valueStart;
        const double h1 = s.graphScale * s.layout.valueScale * p.valueEnd;
        // For a line running toward larger x, a positive value is set off toward larger y;
        // swapping the line's ends flips the band to the other side.
        const TintPoint r0{(int32_t)(q0.x - uy * h0), (int32_t)(q0.y + ux * h0)};
        const TintPoint r1{(int32_t)(q1.x - uy * h1), (int32_t)(q1.y + ux * h1)};
        fillDiagramTintQuad(q0, r0, r1, q1, edge, true);
    }
    applyDiagramTintOverlay(1);
    endDiagramTintOverlay(1);
    diagramDisplayOptions.areaFilled = filled;
}

// A circle of 5 pixels round the node in the plane normal to its normal.
void drawNodeCircleMarker(const Node* node, const double normal[3]) {
    double frame[3][3];
    buildFrameAlongZAxis(normal, frame);
    // Pixels divided by the view scale give a model length, so the marker keeps its size on the
    // screen at each zoom. A scale of 0 shrinks it to a point.
    const double radius = ViewState.mainScale > 0.0 ? 5.0 / ViewState.mainScale : 0.0;
    // Twenty steps need 21 points: the last one falls on the first and closes the circle.
    for (int k = 0; k <= 20; ++k) {
        const double angle = 2.0 * M_PI * k / 20.0;
        double p[3];
        for (int m = 0; m < 3; ++m)
            p[m] = node->coordinates[m] + radius * (std::cos(angle) * frame[0][m] + std::sin(angle) * frame[1][m]);
        int32_t q[2];
        windowPixelOf(p, q);
        if (k == 0) moveToPoint(q[0], q[1]);
        else lineToPoint(q[0], q[1]);
    }
}

void drawReferenceOnView() {
    CurvePlotState& s = plotState;
    if (!hostsTheReference()) {
        selectBluePen();
        // Starting at corner 3 lets four strokes to corners 0, 1, 2 and 3 close the rectangle.
        moveToPoint(s.cornerPixels[3][0], s.cornerPixels[3][1]);
        for (int k = 0; k < 4; ++k) lineToPoint(s.cornerPixels[k][0], s.cornerPixels[k][1]);
        selectRedPen();
        moveToPoint(s.endPixels[0][0], s.endPixels[0][1]);
        lineToPoint(s.endPixels[1][0], s.endPixels[1][1]);
    } else if (s.barSegments) {
        // The pieces' boundaries joined one after the other.
        selectRedPen();
        const EmbeddedBarRecord& r = *s.barSegments;
        // A record of n pieces has n + 1 boundaries, hence the loop that includes pieceCount.
        for (int16_t k = 0; k <= r.pieceCount; ++k) {
            double p[3];
            int32_t q[2];
            pointAlongBar(r.boundaries[k], p);
            windowPixelOf(p, q);
            if (k == 0) moveToPoint(q[0], q[1]);
            else lineToPoint(q[0], q[1]);
        }
    }
    drawProbeMarker();
    if (s.referenceKind == referenceSelectedNodes) {
        selectWhitePen();
        for (int i = 0; i < 2; ++i)
            if (s.pickedNodes[i]) drawNodeCircleMarker(s.pickedNodes[i], s.pickedNormals[i]);
    }
    selectForegroundPenAndBrush();
}

// The main view rebuilt from its snapshot and the tool's drawing put over it.
void redrawOverView() {
    if (!currentViewWindow || !isImageAllocated(&ViewCanvas)) return;
    // Going back to the snapshot wipes the tool's previous strokes; without it, each step of a
    // drag would leave its line and band behind.
    drawMainViewFromSnapshot();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    // The band goes first, so that the line, the probe and the node markers stay visible on top of
    // it.
    drawGraphOverModel();
    drawReferenceOnView();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void refreshAll() {
    // The order matters: the rectangle gives the ends that drawCurvePlot samples between, and
    // drawCurvePlot gives the ratios and the value scale that the band needs.
    updateReferenceRectangle();
    drawCurvePlot();
    redrawOverView();
}

void drawLabel(int32_t x, int32_t y, const char* text) { drawTextAt(x, y - 10, text); }

// The coordinate bar's two fields show the ends' ratios along their edges.
void showEndRatios() {
    pierceLineRatios[0] = plotState.endRatio[0], pierceLineRatios[1] = plotState.endRatio[1];
    refreshCoordinateValues();
}

}  // namespace

CurvePlotState& curvePlotState() { return plotState; }

// Both conditions count: the window may still be open while another command has become the running
// one, and then the tool must not react.
bool isCurvePlotRunning() { return plotState.window && toolState[wordCurrentCommand] == pierceLineCommand; }

void resetCurvePlotState() {
    CurvePlotState& s = plotState;
    const uint8_t horizontal = s.rAxisHorizontal;
    // The tool is left before its state is wiped, since leaveCurvePlot needs the window handle to
    // close the window and take the menu away.
    if (s.window) leaveCurvePlot(commandNone);
    s.referenceKind = referenceAcrossRectangle;
    s.lineConstraint = lineNoConstraint;
    // Unset edges make the next updateReferenceRectangle choose the default line.
    s.endEdge[0] = s.endEdge[1] = -1;
    s.endRatio[0] = s.endRatio[1] = 0.5;
    s.activeEnd = -1;
    s.reverseDirection = 0;
    s.rAxisHorizontal = horizontal;
    s.graphOverModel = 1;
    s.graphScale = 0.5f;
    s.showProbe = 0;
    s.probeRatio = 0.0;
    s.referenceCurve = nullptr;
    s.pickedNodes[0] = s.pickedNodes[1] = nullptr;
    // The record belongs to this tool, since cutReferenceByHosts took it out of the model's list.
    // The curve and the nodes are the model's and are merely forgotten.
    freeEmbeddedBarRecord(s.barSegments);
    s.barSegments = nullptr;
    for (auto& end : s.barEnds) end[0] = end[1] = end[2] = 0.0;
    s.samples.clear();
    s.layout = CurvePlotLayout{};
    s.window = nullptr;
}

void mapPlotPoint(double r, double value, int32_t* alongR, int32_t* alongValue) {
    // The results are places along the r axis and along the value axis, not x and y; drawCurvePlot
    // swaps them for a vertical r axis. The layout must have been set by drawCurvePlot before.
    const CurvePlotLayout& l = plotState.layout;
    *alongR = (int32_t)(l.x0 + r * l.rScale);
    // valueMin falls on the r axis. With a range of 10 to 60 over 200 pixels the scale is 4, and a
    // value of 35 lies 100 pixels from the axis.
    const double offset = (value - l.valueMin) * l.valueScale;
    *alongValue = (int32_t)(plotState.rAxisHorizontal ? l.y0 - offset : l.y0 + offset);
}

void sampleFacesAlongLine(RenderFace* const* faces, int32_t count, const double p0[3], const double p1[3],
                          const double normal[3], const double awayFromViewer[3], std::vector<PlotSample>* samples) {
    // Each face is cut by the plane through the line and the normal, and a face that is crossed
    // yields one straight piece. The pieces are not clipped to p0 and p1, so positions are those
    // of the unbounded line. A line without length, or one along the normal, leaves the list
    // empty.
    samples->clear();
    double x[3], y[3];
    subtract(p1, p0, x);
    if (!unit(x)) return;
    cross(normal, x, y);
    if (!unit(y)) return;
    for (int32_t f = 0; f < count; ++f) {
        const RenderFace* face = faces[f];
        // Faces marked cullable whose view normal points away are passed over; others are cut from
        // either side.
        if (!face || (face->cullable && face->viewNormal[2] < 0.0)) continue;
        double a[3], b[3], d[3];
        int c = 0;
        for (int j = 0; j < 3; ++j) {
            double rel[3];
            subtract(face->vertices[j]->coordinates, p0, rel);
            // For each vertex, a is the position along the line, b the signed distance from the
            // cutting plane and d the depth away from the viewer.
            a[j] = dot(rel, x), b[j] = dot(rel, y), d[j] = dot(face->vertices[j]->coordinates, awayFromViewer);
            // A vertex exactly on the plane counts with the negative side. When an edge shared by
            // two faces lies along the line, the face on the positive side gives a sample and the
            // one on the negative side none, so the edge is not sampled twice.
            if (b[j] > 0.0) ++c;
        }
        if (c == 0 || c == 3) continue;
        // k becomes the vertex that is alone on its side of the plane. Both crossed edges start
        // there, so the two cuts are found from k toward its two neighbours.
        int k = 0;
        for (int j = 0; j < 3; ++j)
            if ((c == 1 && b[j] > 0.0) || (c == 2 && b[j] <= 0.0)) {
                k = j;
                break;
            }
        double position[2], value[2], depth[2];
        for (int j = 0; j < 2; ++j) {
            const int o = (k + 1 + j) % 3;
            // The two vertices lie on different sides, so the sum of the absolute distances is
            // their full distance across the plane. Distances 3 and -1 give s = 3 / 4, three
            // quarters of the way from k. A span next to nothing takes vertex k itself.
            const double span = std::fabs(b[k]) + std::fabs(b[o]);
            const double s = span < 1e-6 ? 0.0 : std::fabs(b[k]) / span;
            position[j] = along(a[k], a[o], s);
            value[j] = along(face->vertexValues[k], face->vertexValues[o], s);
            depth[j] = along(d[k], d[o], s);
        }
        PlotSample sample{position[0], position[1], value[0], value[1], depth[0], depth[1], 0.0, 0.0};
        // Position, value and depth are swapped together, so that each value stays with its own
        // end once the piece runs toward larger r.
        if (sample.rStart > sample.rEnd) {
            std::swap(sample.rStart, sample.rEnd);
            std::swap(sample.valueStart, sample.valueEnd);
            std::swap(sample.depthStart, sample.depthEnd);
        }
        samples->push_back(sample);
    }
    // resolvePair needs the samples in order of their starts; pieces with equal starts keep the
    // order of the faces.
    std::stable_sort(samples->begin(), samples->end(),
                     [](const PlotSample& l, const PlotSample& r) { return l.rStart < r.rStart; });
}

namespace {

// The sample cut to end at r, its value and depth taken there.
void cutEnd(PlotSample* a, double r) {
    const double length = a->rEnd - a->rStart;
    // The fraction is taken while rEnd still holds the old end. Cutting a sample from 0 to 10 with
    // values 0 to 100 at r = 4 gives an end value of 40. A sample of no length keeps its start
    // values.
    const double s = length > 0.0 ? (r - a->rStart) / length : 0.0;
    a->valueEnd = along(a->valueStart, a->valueEnd, s);
    a->depthEnd = along(a->depthStart, a->depthEnd, s);
    a->rEnd = r;
}

size_t insertSorted(std::vector<PlotSample>* list, const PlotSample& sample, size_t start) {
    // The search begins behind start, and a sample goes after those with the same rStart. The
    // caller gets the index at which it landed.
    size_t p = start + 1;
    while (p < list->size() && sample.rStart >= (*list)[p].rStart) ++p;
    list->insert(list->begin() + (std::ptrdiff_t)p, sample);
    return p;
}

void moveToSortedPlace(std::vector<PlotSample>* list, size_t j) {
    // After a start has been moved forward the sample may be out of order. q ends on the last
    // later sample that starts before it; erasing shifts that one down, so inserting at q puts the
    // sample right behind it. Starts 5, 3, 4, 8 with j = 0 become 3, 4, 5, 8.
    size_t q = list->size() - 1;
    while (q > j && (*list)[j].rStart <= (*list)[q].rStart) --q;
    if (q <= j) return;
    const PlotSample moved = (*list)[j];
    list->erase(list->begin() + (std::ptrdiff_t)j);
    list->insert(list->begin() + (std::ptrdiff_t)q, moved);
}

// Settles which of two samples is seen where they overlap. It needs i before j in a list sorted by
// rStart, so that the first does not start after the second. False tells the caller to give up on
// sample i, because an index has run out or the sample has no length left; true lets it go on with
// the next j.
bool resolvePair(std::vector<PlotSample>* list, size_t i, size_t j) {
    if (i >= list->size() || j >= list->size()) return false;
    PlotSample& a = (*list)[i];
    const double la = a.rEnd - a.rStart;
    if (la < 1e-15) return false;
    // A copy, not a reference: the list is changed below, and the cut-back case still needs the
    // untouched start values of b.
    const PlotSample b = (*list)[j];
    const double s = (b.rStart - a.rStart) / la;
    // The depth of a where b starts. This single comparison decides for the whole overlap, so two
    // pieces that cross in depth further on are not split at the crossing.
    const double wa = along(a.depthStart, a.depthEnd, s);
    // Here b lies wholly within the r range of a. If a is nearer, b is hidden and goes; otherwise
    // b stays in front and a is split round it. At equal depth b is kept.
    if (a.rEnd >= b.rEnd) {
        if (wa < b.depthStart) {
            list->erase(list->begin() + (std::ptrdiff_t)j);
            return true;
        }
        const double s2 = (b.rEnd - a.rStart) / la;
        // The remainder is built before a is cut, since it needs a's old end. With a from 0 to 10
        // and b from 4 to 6, a becomes 0 to 4 and the remainder runs from 6 to 10.
        PlotSample rest{b.rEnd, a.rEnd, along(a.valueStart, a.valueEnd, s2), a.valueEnd,
                        along(a.depthStart, a.depthEnd, s2), a.depthEnd, 0.0, 0.0};
        // The cut comes before the insertion, which may move the list's storage and leave the
        // reference a pointing nowhere.
        cutEnd(&a, b.rStart);
        const size_t p = insertSorted(list, rest, i);
        // The remainder is new to the samples that lie between i and its own place, so it is
        // compared with each of them in turn.
        for (size_t k = i + 1; k < p; ++k) resolvePair(list, k, p);
        return true;
    }
    if (a.rEnd <= b.rStart) return true;
    // The pieces overlap in part and a is farther away, so a ends where b begins.
    if (wa > b.depthStart) {
        cutEnd(&a, b.rStart);
        return true;
    }
    const double lb = b.rEnd - b.rStart;
    if (lb > 1e-15) {
        // Here a is in front or at equal depth, so b begins where a ends: a from 0 to 6 and b from
        // 4 to 10 leave b from 6 to 10. Since b ends beyond a, some length remains.
        PlotSample& moved = (*list)[j];
        const double t = (a.rEnd - b.rStart) / lb;
        moved.valueStart = along(b.valueStart, b.valueEnd, t);
        moved.depthStart = along(b.depthStart, b.depthEnd, t);
        moved.rStart = a.rEnd;
        // The later start may have passed other samples, and the order must be restored for the
        // comparisons that follow.
        moveToSortedPlace(list, j);
    }
    return true;
}

}  // namespace

void resolveSampleOverlaps(std::vector<PlotSample>* samples) {
    // Works from the end of the list back, so that the samples behind i have already been settled
    // among themselves. With fewer than two samples the loop does not run.
    for (size_t i = samples->size() >= 2 ? samples->size() - 1 : 0; i-- > 0;) {
        // j starts from the current size on each round of i, as earlier pairs may have added or
        // removed samples.
        for (size_t j = samples->size(); j-- > i + 1;)
            if (!resolvePair(samples, i, j)) break;
    }
}

std::string formatCurvePlotListing(const std::vector<PlotSample>& samples) {
    double largest = -1e29;
    for (const PlotSample& s : samples) largest = std::max({largest, std::fabs(s.valueStart), std::fabs(s.valueEnd)});
    // The tolerance follows the size of the values, so that the same listing comes out whether
    // they are tiny or huge. With values that are all 0 it is 0, no sample counts as continuing,
    // and each one prints both its ends.
    const double tolerance = 0.001 * largest;
    std::string text = "       r          value\n  ----------   ----------\n\n";
    char line[64];
    for (size_t k = 0; k < samples.size(); ++k) {
        const PlotSample& s = samples[k];
        // A jump in value at an element border is a new start as much as a gap is.
        const bool continues = k > 0 && std::fabs(s.ratioStart - samples[k - 1].ratioEnd) < 0.001 &&
                               std::fabs(s.valueStart - samples[k - 1].valueEnd) < tolerance;
        // A sample that continues the previous one prints its end alone. Two joined samples from 0
        // to 0.5 and 0.5 to 1 give three lines; with a jump in value at 0.5 they give four.
        if (!continues) {
            std::snprintf(line, sizeof line, "%10.4g   %10.4g\n", s.ratioStart, s.valueStart);
            text += line;
        }
        std::snprintf(line, sizeof line, "%10.4g   %10.4g\n", s.ratioEnd, s.valueEnd);
        text += line;
    }
    return text;
}

bool writeCurvePlotListing(const std::string& folder) {
    const std::string path = folder.empty() ? listingName : folder + "/" + listingName;
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const std::string text = formatCurvePlotListing(plotState.samples);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write, and because
    // buffered text that cannot be stored may show up as an error only at the close.
    return std::fclose(file) == 0 && written;
}

std::string probePositionLabel(double ratio, bool reversed) {
    // The ratio is cut to hundredths, not rounded: 0.379 reads 0.37, and 0.63 when the direction
    // is reversed.
    const int hundredths = (int)(ratio * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%g", reversed ? 1.0 - hundredths / 100.0 : hundredths / 100.0);
    return text;
}

void computeReferenceLineFrame() {
    CurvePlotState& s = plotState;
    double u[3], v[3], n[3];
    subtract(s.corners[1], s.corners[0], u);
    subtract(s.corners[2], s.corners[1], v);
    unit(u), unit(v);
    cross(u, v, n);
    if (!unit(n)) return;
    // The frame's rows are the line's direction, its perpendicular within the rectangle and the
    // rectangle's normal. applyParallelConstraint uses the second row. If the line or the
    // rectangle has no extent, the former frame stays.
    subtract(s.ends[1], s.ends[0], u);
    if (!unit(u)) return;
    cross(n, u, v);
    unit(v);
    for (int m = 0; m < 3; ++m) s.lineFrame[0][m] = u[m], s.lineFrame[1][m] = v[m], s.lineFrame[2][m] = n[m];
}

void applyParallelConstraint() {
    CurvePlotState& s = plotState;
    const int16_t a = s.activeEnd < 0 ? 0 : s.activeEnd, o = (int16_t)(1 - a);
    const int16_t e = s.endEdge[a];
    if (e < 0 || e > 3) return;
    // The active end is placed first because its ratio may just have changed, and the parallel
    // line is laid through its new position.
    placeEnd(a);
    const double* v = s.lineFrame[1];
    const double d = dot(s.ends[a], v);
    double side[4];
    // The signed distance of each corner from that line. An edge is crossed when the distances of
    // its two corners have opposite signs.
    for (int k = 0; k < 4; ++k) side[k] = dot(s.corners[k], v) - d;
    int16_t best = -1;
    double largest = 0.0;
    for (int16_t k = 0; k < 4; ++k) {
        const double product = side[k] * side[(k + 1) % 4];
        // The active end's own edge is left out, as is an edge that the line meets only at a
        // corner, where the product is 0.
        if (k == e || product >= 0.0) continue;
        // If more than one edge qualifies, the one whose corners lie clearest on both sides wins.
        if (best < 0 || std::fabs(product) > largest) best = k, largest = std::fabs(product);
    }
    if (best >= 0) {
        s.endEdge[o] = best;
        // Corner distances of 3 and -1 put the crossing at 3 / (3 + 1) = 0.75 of the edge.
        // Opposite signs keep the divisor from being zero.
        s.endRatio[o] = side[best] / (side[best] - side[(best + 1) % 4]);
    } else if (s.endRatio[a] > 0.999) {
        // The line touches the rectangle at the corner only: the other end goes there.
        s.endEdge[o] = (int16_t)((e + 1) % 4), s.endRatio[o] = 0.0;
    } else {
        // Ratio 1 on the previous edge is the corner where edge e starts, so both ends meet there.
        s.endEdge[o] = (int16_t)((e + 3) % 4), s.endRatio[o] = 1.0;
    }
    placeEnd(o);
}

void applyTypedReferenceRatios(const double ratios[2]) {
    CurvePlotState& s = plotState;
    // Ratios outside 0 to 1 would put an end off its edge.
    for (int i = 0; i < 2; ++i) s.endRatio[i] = std::clamp(ratios[i], 0.0, 1.0);
    // With no end marked the first one leads.
    if (s.activeEnd < 0) s.activeEnd = 0;
    // The constraint may overrule the ratio typed for the end that is not active, so the fields
    // are written again afterwards with what really holds.
    applyConstraint();
    placeEnd(0), placeEnd(1);
    showEndRatios();
    if (isCurvePlotRunning()) refreshAll();
}

EmbeddedBarRecord* cutReferenceByHosts(const double p0[3], const double p1[3], Curve* curve) {
    Node ends[2] = {};
    Node* nodes[2] = {&ends[0], &ends[1]};
    for (int m = 0; m < 3; ++m) ends[0].coordinates[m] = p0[m], ends[1].coordinates[m] = p1[m];
    Element bar{};
    bar.nodes = nodes;
    bar.nodeCount = 2;
    // The routine appends its result to the model's list and returns nothing used here, so a
    // change in the count shows whether a record was made.
    const int32_t before = embeddedBarCount;
    buildEmbeddedBar(curve, &bar);
    if (embeddedBarCount == before) return nullptr;
    // The model's own list keeps its bars; the reference's record is taken out of it.
    EmbeddedBarRecord* record = embeddedBars[--embeddedBarCount];
    embeddedBars[embeddedBarCount] = nullptr;
    // The bar element is local to this function; the record outlives it and must not keep its
    // address. The caller owns the record from here on.
    record->barElement = nullptr;
    return record;
}

void sampleHostedPieces(const EmbeddedBarRecord& record, HostNodeValues nodeValues, std::vector<PlotSample>* samples) {
    samples->clear();
    for (int16_t k = 0; k < record.pieceCount; ++k) {
        const Element* host = record.hosts[k];
        // A piece without a host gives no sample, which shows as a gap in the plot.
        if (!host) continue;
        std::vector<double> values((size_t)host->nodeCount);
        if (!nodeValues(host, values.data())) continue;
        const int16_t type = isSolidShapeCode(host->shapeCode) ? elementSolid : elementPlaneStress;
        double at[2] = {0.0, 0.0};
        bool shaped = true;
        for (int end = 0; end < 2 && shaped; ++end) {
            ShapeFunctionRecord shape;
            // The host's node values are weighted with the shape functions at each end of the
            // piece. Between the two ends the plot is straight, even where the element's own field
            // is curved.
            shaped = evaluateShapeFunctionsByType(type, host->nodeCount, record.pieceNaturalCoordinates[k][end], 1, &shape);
            for (int16_t j = 0; shaped && j < host->nodeCount; ++j) at[end] += shape.entries[j][0] * values[(size_t)j];
        }
        if (!shaped) continue;
        // Hosted pieces carry no depth and are not checked for overlaps. The ratios stay 0 until
        // drawCurvePlot fills them.
        samples->push_back({record.boundaries[k], record.boundaries[k + 1], at[0], at[1], 0.0, 0.0, 0.0, 0.0});
    }
}

void moveReferenceEnd(int16_t end, int32_t dx, int32_t dy) {
    CurvePlotState& s = plotState;
    if (end < 0 || end > 1 || s.endEdge[end] < 0) return;
    // The pointer's motion projected on an edge, as a fraction of that edge: 20 pixels along an
    // edge of 200 give 0.1, while motion square to it gives 0.
    auto stepAlong = [&](int16_t edge) {
        const double ex = s.cornerPixels[(edge + 1) % 4][0] - s.cornerPixels[edge][0];
        const double ey = s.cornerPixels[(edge + 1) % 4][1] - s.cornerPixels[edge][1];
        const double l2 = ex * ex + ey * ey;
        return l2 > 0.0 ? (dx * ex + dy * ey) / l2 : 0.0;
    };
    int16_t e = s.endEdge[end];
    double t = s.endRatio[end], dt = stepAlong(e);
    const int16_t other = s.endEdge[1 - end];
    // At a corner the end may turn onto the neighbouring edge, if the motion follows that edge
    // more closely and the other end is not on it. It enters at the shared corner, so the ratio
    // becomes 0 on the next edge and 1 on the previous one.
    if (t > 0.999) {
        const int16_t next = (int16_t)((e + 1) % 4);
        const double there = stepAlong(next);
        if (other != next && std::fabs(dt) < std::fabs(there)) e = next, t = 0.0, dt = there;
    } else if (t < 0.001) {
        const int16_t previous = (int16_t)((e + 3) % 4);
        const double there = stepAlong(previous);
        if (other != previous && std::fabs(dt) < std::fabs(there)) e = previous, t = 1.0, dt = there;
    }
    s.endEdge[end] = e;
    // A step past a corner stops at the corner; a later step can then turn onto the next edge.
    s.endRatio[end] = std::clamp(t + dt, 0.0, 1.0);
    // The dragged end must be the active one before the constraint is applied, since the
    // constraint moves the other end.
    s.activeEnd = end;
    applyConstraint();
    placeEnd(0), placeEnd(1);
}

void startCurvePlot() {
    CurvePlotState& s = plotState;
    // A second start brings the window forward and leaves the line and the plot as they are.
    if (isCurvePlotRunning()) {
        raiseWindow(s.window);
        return;
    }
    leaveCurrentCommand(pierceLineCommand);
    if (MenuRef menu = menuHandleById(menuCurvePlot)) {
        insertMenuBarPopup(menu);
        redrawMenuBar();
    }
    updateReferenceRectangle();
    s.window = createPlacedModelessDialog(curvePlotTemplate, contourItemName, &anchorToolPanel);
    if (!s.window) return;
    // A square at the top right of the main view, 0.4 of its larger side.
    PixelRect view, frame;
    if (currentViewWindow) {
        getWindowRect(currentViewWindow, &view);
        const int32_t side = (int32_t)(0.4 * std::max(view.right - view.left, view.bottom - view.top));
        getWindowRect(s.window, &frame);
        PixelRect client;
        getClientRect(s.window, &client);
        // The title bar and the borders, as window size less client size. Added to the side, they
        // make the client area, and not the window, the square that the canvas fills.
        const int32_t extraW = (frame.right - frame.left) - client.right, extraH = (frame.bottom - frame.top) - client.bottom;
        moveWindow(s.window, view.right - side - extraW, view.top + 39, side + extraW, side + extraH, true);
        if (WindowRef canvas = plotCanvas()) moveWindow(canvas, 0, 0, side, side, true);
    }
    s.showProbe = 0;
    // Remembered before selectTool replaces it, so that leaveCurvePlot can give the user's tool
    // back.
    s.savedTool = toolState[wordCurrentTool];
    setRunningCommand(pierceLineCommand);
    selectTool(toolMarkContour);
    showToolInCoordinateBar(pierceLineCommand);
    showEndRatios();
    updateCurvePlotMenu();
    refreshAll();
}

void leaveCurvePlot(int16_t code) {
    CurvePlotState& s = plotState;
    // Its own probe tool starting again is no leave.
    if (code == toolMarkContour && s.window) return;
    // Runs even when the plot window is not open; the rest applies only to an open plot.
    finishCommandExit();
    if (!s.window) return;
    WindowRef window = s.window;
    // Cleared before the window is closed, so that isCurvePlotRunning is already false for
    // whatever the closing and the redraws set off.
    s.window = nullptr;
    removeMenuFromMenuBar(menuCurvePlot);
    redrawMenuBar();
    resetCoordinateBar();
    closeWindowQuietly(window);
    if (isImageAllocated(&plotImage)) deleteOffscreenImage(&plotImage);
    // The line, the constraint and the picked reference are not cleared here, so a later start
    // finds them again; resetCurvePlotState is what drops them.
    s.samples.clear();
    s.showProbe = 0;
    syncSurfaceVisibilityWithVolumes();
    // The view without the line, the probe and the band: the snapshot holds the picture
    // under them.
    if (currentViewWindow && isViewSnapshotHeld()) drawMainViewFromSnapshot();
    else presentMainViewImage();
    // The saved tool comes back only if the probe tool is still selected, so a tool chosen
    // meanwhile is not overruled. A saved geometry tool is replaced by curve selection.
    if (toolState[wordCurrentTool] == toolMarkContour && s.savedTool != toolMarkContour)
        selectTool(isGeometryTool(s.savedTool) ? toolSelectCurve : s.savedTool);
}

void updateCurvePlotMenu() {
    MenuRef menu = menuHandleById(menuCurvePlot);
    if (!menu) return;
    const CurvePlotState& s = plotState;
    checkMenuItemAt(menu, 1, s.referenceKind == referenceSelectedNodes);
    checkMenuItemAt(menu, 2, s.referenceKind == referenceSelectedCurve);
    checkMenuItemAt(menu, 3, s.referenceKind == referenceAcrossRectangle);
    // Items 5 to 8 follow the numeric values of the constraint, from 0 for none to 3 for parallel,
    // so those values and the cases of handleCurvePlotMenuItem must stay in step.
    for (int16_t k = 0; k < 4; ++k) checkMenuItemAt(menu, (int16_t)(5 + k), s.lineConstraint == k);
    checkMenuItemAt(menu, 10, s.reverseDirection != 0);
    checkMenuItemAt(menu, 11, s.rAxisHorizontal == 0);
    checkMenuItemAt(menu, 13, s.graphOverModel != 0);
    // Doubling and halving the band's scale make sense only while the band is shown.
    for (int16_t item : {14, 15}) s.graphOverModel ? enableMenuItemAt(menu, item) : disableMenuItemAt(menu, item);
}

void handleCurvePlotMenuItem(int16_t position) {
    CurvePlotState& s = plotState;
    switch (position) {
    case 1:
        s.referenceKind = referenceSelectedNodes;
        s.referenceCurve = nullptr;
        // The next pick starts a new pair. The pieces of the last reference are still held and
        // stay on show until the second node is picked.
        s.pickedNodes[0] = s.pickedNodes[1] = nullptr;
        refreshAll();
        break;
    case 2:
        // The last pieces stay until a curve is picked.
        s.referenceKind = referenceSelectedCurve;
        refreshAll();
        break;
    case 3:
        s.referenceKind = referenceAcrossRectangle;
        s.referenceCurve = nullptr;
        refreshAll();
        break;
    // The line stays where it is and nothing needs redrawing; the ends are merely independent from
    // now on.
    case 5: s.lineConstraint = lineNoConstraint; break;
    case 6: case 7:
        s.lineConstraint = position == 6 ? lineOrthogonal : lineDiagonal;
        applyConstraint();
        // The constraint may have moved an end, so the old probe ratio would point to another
        // place of the model.
        s.showProbe = 0;
        showEndRatios();
        refreshAll();
        break;
    case 8:
        s.lineConstraint = lineParallel;
        // Fixes the line's present direction. The line itself does not change until an end is
        // moved.
        computeReferenceLineFrame();
        break;
    case 10:
        s.reverseDirection = s.reverseDirection ? 0 : 1;
        refreshAll();
        break;
    case 11:
        s.rAxisHorizontal = s.rAxisHorizontal ? 0 : 1;
        refreshAll();
        break;
    case 13:
        s.graphOverModel = s.graphOverModel ? 0 : 1;
        // The band lies in the main view only, so the plot need not be sampled and painted again;
        // the same holds for its scale.
        redrawOverView();
        break;
    case 14: case 15:
        s.graphScale = (float)(position == 14 ? s.graphScale * 2.0 : s.graphScale / 2.0);
        redrawOverView();
        break;
    case 17:
        if (!writeCurvePlotListing("")) showNotice("The file \"CurvePlot.txt\" cannot be written.");
        break;
    default: break;
    }
    updateCurvePlotMenu();
}

namespace {

// "By Selected Curve": a straight, unlinked model curve under the pointer becomes the
// reference; true when the press goes on to the ends and the probe.
bool pickReferenceCurve(int32_t x, int32_t y) {
    CurvePlotState& s = plotState;
    Curve* curve = pickCurveAtPoint(PixelPoint{x, y});
    if (!curve) return false;
    if (curve->kind != curveStraightLine) {
        showNotice("Only a straight line can be used as the reference line.");
        return false;
    }
    if (curve->next) {
        showNotice("Linked lines cannot be used as the reference line.");
        return false;
    }
    // The curve is already the reference: its pieces are kept and the press goes straight on to
    // the probe.
    if (curve == s.referenceCurve) return true;
    s.activeEnd = 0;
    s.referenceCurve = curve;
    for (int i = 0; i < 2; ++i) {
        // The ends come from the curve's end points or, where one is absent, from its first or
        // last node. With neither, the curve cannot serve.
        const double* at = curve->endPoints[i] ? curve->endPoints[i]->coordinates
                           : curve->nodeCount > 0 ? curve->nodes[i == 0 ? 0 : curve->nodeCount - 1]->coordinates
                                                  : nullptr;
        if (!at) return false;
        for (int m = 0; m < 3; ++m) s.barEnds[i][m] = at[m];
    }
    cutBarReference(curve);
    // Brings endPixels in line with the new curve before the caller measures how far the pointer
    // is from it.
    updateReferenceRectangle();
    return true;
}

// The displayed mesh node within 5 pixels of the point, of the displayed surface element
// under it. A node on the model's outline has no element right under the pointer: the
// elements a few pixels round it are tried.
Node* meshNodeAt(int32_t x, int32_t y, const SurfaceMesh** surfaceOut, const Element** elementOut) {
    // The point itself comes first, then 3 pixels to each side, then the diagonals, so an element
    // right under the pointer has priority.
    const int32_t offsets[9][2] = {{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}, {3, 3}, {-3, 3}, {3, -3}, {-3, -3}};
    for (const auto& d : offsets) {
        int32_t surfaceIndex = -1, elementIndex = -1;
        if (!findSurfaceElementAtPoint(PixelPoint{x + d[0], y + d[1]}, &surfaceIndex, &elementIndex) ||
            surfaceIndex < 0 || elementIndex < 0)
            continue;
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[surfaceIndex];
        if (!surface || !isSurfaceMeshDisplayed(surface)) continue;
        const Element* element = surface->elements[elementIndex];
        // The distance is measured from the true pointer position, not from the shifted point that
        // found the element.
        Node* node = findNearestElementNodeToPoint(PixelPoint{x, y}, element);
        // The first displayed element found decides: if it has no displayed node near enough, the
        // remaining offsets are not tried.
        if (!node || !isObjectDisplayed(node)) return nullptr;
        if (surfaceOut) *surfaceOut = surface;
        if (elementOut) *elementOut = element;
        return node;
    }
    return nullptr;
}

// "By Selected Nodes": a displayed node of the element under the pointer is the first,
// the second (the pieces are cut) or, after a pair, the first of a new pair.
void pickReferenceNode(int32_t x, int32_t y) {
    CurvePlotState& s = plotState;
    const SurfaceMesh* surface = nullptr;
    const Element* element = nullptr;
    Node* node = meshNodeAt(x, y, &surface, &element);
    if (!node) return;
    int16_t slot = 0;
    // The second slot is used only when the first is taken and the second is free. In each other
    // case a new pair begins in slot 0.
    if (s.pickedNodes[0] && !s.pickedNodes[1]) slot = 1;
    s.pickedNodes[slot] = node;
    // The normal is kept for the circle marker, which is drawn in the plane square to it.
    computeNodeNormal(surface, element, node, s.pickedNormals[slot]);
    if (slot == 0) {
        // The pieces of the former pair stay in use until the new pair is complete.
        s.pickedNodes[1] = nullptr;
        return;
    }
    for (int i = 0; i < 2; ++i)
        for (int m = 0; m < 3; ++m) s.barEnds[i][m] = s.pickedNodes[i]->coordinates[m];
    // The reference joins two nodes and has no model curve behind it, hence the null.
    cutBarReference(nullptr);
    updateReferenceRectangle();
    drawCurvePlot();
}

}  // namespace

namespace {

// The rectangle's edge within 4 pixels of the point, nearest first; -1 none.
int16_t rectangleEdgeAt(int32_t x, int32_t y) {
    const CurvePlotState& s = plotState;
    int16_t best = -1;
    double nearest = 4.0;
    for (int16_t k = 0; k < 4; ++k) {
        const double ax = s.cornerPixels[k][0], ay = s.cornerPixels[k][1];
        const double ux = s.cornerPixels[(k + 1) % 4][0] - ax, uy = s.cornerPixels[(k + 1) % 4][1] - ay;
        const double l2 = ux * ux + uy * uy;
        const double t = l2 > 0.0 ? std::clamp(((x - ax) * ux + (y - ay) * uy) / l2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(x - (ax + t * ux), y - (ay + t * uy));
        // The limit shrinks with each hit and admits a tie, so at a corner shared by edges 0 and 3
        // edge 3 is taken.
        if (d <= nearest) nearest = d, best = k;
    }
    return best;
}

}  // namespace

namespace {

// The ratio along the reference at a pointer of the plot window; negative when the pointer
// is outside the frame across the r axis.
double ratioAtPlotPointer(int32_t x, int32_t y) {
    const CurvePlotState& s = plotState;
    const CurvePlotLayout& l = s.layout;
    // Before the first drawing the layout is empty, and the division below would have no length to
    // work with.
    if (l.rLength <= 0) return -1.0;
    const int32_t alongR = s.rAxisHorizontal ? x : y, across = s.rAxisHorizontal ? y : x;
    // Across the r axis the frame runs from y1 to y0 when that axis is horizontal and from y0 to
    // y1 when it is vertical, because upright values grow toward smaller y.
    const bool inside = s.rAxisHorizontal ? (l.y1 < across && across < l.y0) : (l.y0 < across && across < l.y1);
    if (!inside) return -1.0;
    const double ratio = (double)(alongR - l.x0) / l.rLength;
    // Turned back into the reference's own direction: with x0 at 65 and a length of 200, a pointer
    // at 115 gives 0.25, or 0.75 when reversed. Places beyond the axis ends give values outside 0
    // to 1, which the caller must check.
    return s.reverseDirection ? 1.0 - ratio : ratio;
}

}  // namespace

void pressCurvePlotWindow(int32_t x, int32_t y) {
    CurvePlotState& s = plotState;
    if (!isCurvePlotRunning()) return;
    s.activeEnd = -1;
    s.showProbe = 0;
    const double ratio = ratioAtPlotPointer(x, y);
    // Strict limits, so a press on either end of the frame, like one outside it, switches the
    // probe off.
    const bool counts = ratio > 0.0 && ratio < 1.0;
    if (counts && s.referenceKind != referenceSelectedNodes) s.probeRatio = ratio, s.showProbe = 1;
    drawCurvePlot();
    redrawOverView();
    if (!s.showProbe) return;
    PixelPoint last{x, y};
    while (isPointerButtonDown()) {
        // The canvas lies at 0, 0 of the window, so window coordinates serve as canvas
        // coordinates.
        const PixelPoint p = pollPointerInWindow(s.window);
        // A resting pointer causes no work; without this test the loop would sample and paint
        // without pause while the button is held.
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        const double moved = ratioAtPlotPointer(p.x, p.y);
        // Outside the frame the probe waits at its last place until the pointer comes back.
        if (moved < 0.0 || moved > 1.0) continue;
        s.probeRatio = moved;
        drawCurvePlot();
        redrawOverView();
    }
}

void trackCurvePlotHover(int32_t x, int32_t y) {
    if (!isCurvePlotRunning()) return;
    if (plotState.referenceKind == referenceSelectedCurve) {
        if (Curve* curve = pickCurveAtPoint(PixelPoint{x, y})) updateCurveHoverHighlight(curve);
    } else if (plotState.referenceKind == referenceSelectedNodes) {
        updateNodeHoverHighlight(meshNodeAt(x, y, nullptr, nullptr));
    }
}

void pressCurvePlotInView(int32_t x, int32_t y, bool doubleClick) {
    CurvePlotState& s = plotState;
    if (!isCurvePlotRunning()) return;
    s.showProbe = 0;
    // The view may have changed since the last drawing, and the tests below compare the pointer
    // with end pixels that must match the present view.
    updateReferenceRectangle();
    if (s.referenceKind == referenceSelectedNodes) {
        pickReferenceNode(x, y);
        redrawOverView();
        return;
    }
    // A failed pick ends the press here; with a straight, unlinked curve it goes on to the probe.
    if (s.referenceKind == referenceSelectedCurve && !pickReferenceCurve(x, y)) {
        redrawOverView();
        return;
    }
    const int16_t edge = doubleClick && s.referenceKind == referenceAcrossRectangle ? rectangleEdgeAt(x, y) : (int16_t)-1;
    if (edge >= 0) {
        // From the middle of that edge: across to the middle of the opposite one, or
        // with "Parallel" along the line's kept direction.
        s.activeEnd = 0;
        s.endEdge[0] = edge, s.endRatio[0] = 0.5;
        if (s.lineConstraint == lineParallel) {
            applyParallelConstraint();
        } else {
            s.endEdge[1] = (int16_t)((edge + 2) % 4), s.endRatio[1] = 0.5;
        }
        placeEnd(0), placeEnd(1);
        showEndRatios();
    } else {
        s.activeEnd = -1;
        // The larger of the two pixel offsets must stay below 10. The nearer end wins, and a tie
        // goes to the first.
        int32_t nearest = 10;
        for (int16_t i = 0; i < 2; ++i) {
            const int32_t d = std::max(std::abs(x - s.endPixels[i][0]), std::abs(y - s.endPixels[i][1]));
            if (d < nearest) nearest = d, s.activeEnd = i;
        }
    }
    // The ends of a picked curve are its own; only the probe moves along it.
    if (s.referenceKind == referenceSelectedCurve) s.activeEnd = -1;
    bool probing = false;
    // The ends have priority: the probe is tried only when the press took none of them and lies
    // within 4 pixels of the line.
    if (s.activeEnd < 0 && pixelDistanceToLine(x, y) <= 4.0) {
        const double ratio = ratioAtViewPointer(x, y);
        if (ratio > 0.0 && ratio < 1.0) s.probeRatio = ratio, s.showProbe = 1, probing = true;
    }
    drawCurvePlot();
    redrawOverView();
    if (s.activeEnd < 0 && !probing) return;
    PixelPoint last{x, y};
    while (isPointerButtonDown()) {
        const PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        if (probing) {
            const double ratio = ratioAtViewPointer(p.x, p.y);
            if (ratio >= 0.0 && ratio <= 1.0) s.probeRatio = ratio;
        } else {
            // Moves by the step since the last position, so last must be updated in each round, or
            // the same motion would be added again.
            moveReferenceEnd(s.activeEnd, p.x - last.x, p.y - last.y);
            showEndRatios();
        }
        last = p;
        drawCurvePlot();
        redrawOverView();
    }
    // Draws the final state once more after the button is released, also when the pointer did not
    // move at all.
    drawCurvePlot();
    redrawOverView();
}

void drawCurvePlot() {
    CurvePlotState& s = plotState;
    WindowRef canvas = plotCanvas();
    if (!canvas) return;
    // The samples are taken anew at each drawing, so the plot follows the present line, results
    // and view without any note of what has changed.
    sampleReference();
    PixelRect area;
    getClientRect(canvas, &area);
    if (area.right <= 0 || area.bottom <= 0) return;
    if (isImageAllocated(&plotImage)) {
        PixelRect had;
        getBitmapRect(&had, plotImage.bitmap);
        // An image of another size no longer fits the canvas and is dropped, so that the next step
        // creates a new one.
        if (had.right - had.left != area.right || had.bottom - had.top != area.bottom) deleteOffscreenImage(&plotImage);
    }
    if (!isImageAllocated(&plotImage) && !createOffscreenImage(&plotImage, canvas, 0, 0, area.right - 1, area.bottom - 1))
        return;
    const int32_t w = area.right, h = area.bottom;
    // The names x and y stand for the r axis and the value axis in both positions, not for screen
    // directions. A canvas of 300 by 300 with a horizontal r axis gives r from 65 to 285 and
    // values from 280 up to 10; a vertical one gives 30 to 270 for both.
    CurvePlotLayout& l = s.layout;
    if (s.rAxisHorizontal) {
        l.rLength = w - 80, l.valueLength = h - 30, l.x0 = 65, l.y0 = h - 20;
        l.x1 = l.x0 + l.rLength, l.y1 = l.y0 - l.valueLength;
    } else {
        l.rLength = h - 60, l.valueLength = w - 60, l.x0 = 30, l.y0 = 30;
        l.x1 = l.x0 + l.rLength, l.y1 = l.y0 + l.valueLength;
    }
    const int16_t bands = ContourSettings.bandCount;
    // The value axis spans the contour's first to last level, so plot and contour share one scale.
    // A band count outside the table falls back to level 0, which makes the range empty.
    const double first = ContourLevels.levels[0], last = ContourLevels.levels[bands > 0 && bands < contourLevelRoom ? bands : 0];
    // The levels may run downward, so the two are sorted.
    l.valueMin = std::min(first, last), l.valueMax = std::max(first, last);
    const double length = s.referenceLength;
    l.rScale = length > 0.0 ? l.rLength / length : 1.0;
    // A constant field keeps a finite scale: its line stands at the bottom of the frame.
    l.valueScale = l.valueMax - l.valueMin > 0.0 ? l.valueLength / (l.valueMax - l.valueMin) : 1.0;
    // Turns a pair of axis positions into pixels, swapping them for a vertical r axis; the drawing
    // below can then work with one set of formulas.
    auto at = [&](int32_t alongR, int32_t alongValue, int32_t* px, int32_t* py) {
        if (s.rAxisHorizontal) *px = alongR, *py = alongValue;
        else *px = alongValue, *py = alongR;
    };
    // Reflects a position about the middle of the r axis: with x0 at 65 and a length of 220,
    // position 100 becomes 250, as far from the right end as it was from the left.
    auto mirrored = [&](int32_t p) { return s.reverseDirection ? 2 * l.x0 + l.rLength - p : p; };
    DcRef previous = nullptr;
    getCurrentDrawingDc(&previous);
    beginOffscreenDrawing(&plotImage, nullptr, &area, true);
    selectGreyPen();
    int32_t ax, ay, bx, by;
    at(l.x0, l.y1, &ax, &ay);
    at(l.x1, l.y0, &bx, &by);
    moveToPoint(ax, ay), lineToPoint(bx, ay), lineToPoint(bx, by), lineToPoint(ax, by), lineToPoint(ax, ay);
    selectFont(selectFontArial13());
    setTextColor(rgbColor(0, 0, 0));
    setTransparentBackground(true);
    char text[32];
    // The zero line is drawn only when zero lies strictly inside the range; at a limit it would
    // coincide with the frame.
    if (l.valueMax > 0.0 && l.valueMin < 0.0) {
        int32_t r0, q;
        mapPlotPoint(0.0, 0.0, &r0, &q);
        int32_t p1x, p1y, p2x, p2y;
        at(l.x0, q, &p1x, &p1y);
        at(l.x1, q, &p2x, &p2y);
        moveToPoint(p1x, p1y), lineToPoint(p2x, p2y);
        if (s.rAxisHorizontal) drawLabel(l.x0 - 10, q + 3, "0");
        else drawLabel(q, l.x0 - 5, "0");
    }
    std::snprintf(text, sizeof text, "%10.3e", l.valueMax);
    if (s.rAxisHorizontal) drawLabel(l.x0 - 60, l.y1 + 3, text);
    else drawLabel(l.y1 - 30, l.x0 - 5, text);
    std::snprintf(text, sizeof text, "%10.3e", l.valueMin);
    if (s.rAxisHorizontal) drawLabel(l.x0 - 60, l.y0 + 3, text);
    else drawLabel(l.y0 - 30, l.x0 - 5, text);
    if (s.rAxisHorizontal) drawLabel(l.x1 - 10, l.y0 + 10, "1.0");
    else drawLabel(l.y0, l.x1 + 10, "1.0");
    selectBlackPen();
    // Each sample is a stroke of its own, so gaps and jumps in value between elements stay visible
    // instead of being joined.
    for (const PlotSample& p : s.samples) {
        int32_t r0, v0, r1, v1, px, py;
        mapPlotPoint(p.rStart, p.valueStart, &r0, &v0);
        mapPlotPoint(p.rEnd, p.valueEnd, &r1, &v1);
        at(mirrored(r0), v0, &px, &py);
        moveToPoint(px, py);
        at(mirrored(r1), v1, &px, &py);
        lineToPoint(px, py);
    }
    if (s.showProbe && s.probeRatio >= 0.0 && s.probeRatio <= 1.0) {
        const double rp = length * s.probeRatio;
        const PlotSample* hit = nullptr;
        // At a border shared by two samples the first in the list gives the value. Where no sample
        // covers the position, neither the probe lines nor their labels appear.
        for (const PlotSample& p : s.samples)
            if (p.rStart <= rp && rp <= p.rEnd) {
                hit = &p;
                break;
            }
        if (hit) {
            const double span = hit->rEnd - hit->rStart;
            const double v = along(hit->valueStart, hit->valueEnd, span > 0.0 ? (rp - hit->rStart) / span : 0.0);
            int32_t p, q, px, py;
            mapPlotPoint(rp, v, &p, &q);
            // Mirrored only now: the sample was looked up in the reference's own direction, and
            // the reversal concerns the drawing alone.
            p = mirrored(p);
            selectBluePen();
            // One path from the value axis across to the curve and on to the r axis, so that both
            // readings can be followed.
            at(l.x0, q, &px, &py);
            moveToPoint(px, py);
            at(p, q, &px, &py);
            lineToPoint(px, py);
            at(p, l.y0, &px, &py);
            lineToPoint(px, py);
            std::snprintf(text, sizeof text, "%10.3e", v);
            if (s.rAxisHorizontal) drawLabel(l.x0 - 60, q + 3, text);
            else drawLabel(q - 30, l.x0 - 5, text);
            const std::string label = probePositionLabel(s.probeRatio, s.reverseDirection != 0);
            if (s.rAxisHorizontal) drawLabel(p - 10, l.y0 + 10, label.c_str());
            else drawLabel(l.y0 + 10, p - 10, label.c_str());
        }
    }
    // The ratios are needed after the drawing, by the band over the model and by the listing;
    // samples taken without this step would have them at 0.
    for (PlotSample& p : s.samples) {
        p.ratioStart = length > 0.0 ? p.rStart / length : 0.0;
        p.ratioEnd = length > 0.0 ? p.rEnd / length : 0.0;
    }
    selectForegroundPenAndBrush();
    // The drawing target found on entry is put back, so that a caller in the midst of drawing
    // elsewhere can carry on.
    setCurrentDrawingDc(previous);
    presentCurvePlot();
}

void presentCurvePlot() {
    // Copies the kept picture without sampling again, which is enough when the window merely has
    // to be repainted.
    if (!isImageAllocated(&plotImage)) return;
    if (WindowRef canvas = plotCanvas()) copyDcToWindow(plotImage.dc, canvas);
}

void drawCurvePlotOverlay() {
    if (!isCurvePlotRunning() || !currentViewWindow) return;
    // The contour's own snapshot lacks the legend and the tools' drawing, which a view change
    // draws again over it; one taken here would hold them twice, shifted by a pan.
    if (!isViewSnapshotHeld()) snapshotMainViewImage(false);
    // The ends and the rectangle are projected anew for the changed view. The samples stay those
    // of the last drawCurvePlot, as the band needs only their ratios and values.
    updateReferenceRectangle();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawGraphOverModel();
    drawReferenceOnView();
    copyDcToMainViewWindow(ViewCanvas.dc);
}
