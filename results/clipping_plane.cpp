// The clipping plane and its tool: the plane as a quadrilateral on four parallel edges of
// the box round the model, placed normal to an axis, through three typed points, or freely
// by dragging its corners and edges; its menu, its box and outline over the view, and the
// choice of how OpenGL shows the cut.
#include "results/clipping_plane.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/view_box.h"
#include "graphics/views/view_projection.h"
#include "geometry/dense_linear_algebra.h"
#include "geometry/frames_and_projections.h"
#include "geometry/point_in_shape.h"
#include "geometry/screen_picking.h"
#include "geometry/vector_math.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/drawing_targets.h"
#include "results/clip_section_diagram.h"
#include "results/cross_planes.h"
#include "graphics/views/selection.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "results/volume_slicing.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/pointer_polling.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

// The four corners in clipPlaneCorners are what the tool edits; takePlaneFromCorners derives this
// record and clipPlanePosition from them, and projectCorners derives their pixels. Code that moves
// a corner has to call cornersChanged afterwards, or the cut, the outline and the picking would
// work from different planes.
ClippingPlaneRecord ClippingPlane = {{1, 0, 0}, {0, 0, 0}};
int16_t clipDisplayMode = 0;
uint8_t clipOutlineShown = 0, dragRedrawing = 0;
// Pixel segments used for picking and drawing. Entries 0-11 are the edges of the model's box,
// numbered 4 x axis + 0..3, and entries 12-15 are the sides of the plane's quadrilateral.
int32_t sectionEdgeSegments[16][2][2] = {};
double clipPlaneCorners[4][3] = {};
int32_t clipScreenCorners[4][2] = {};
int16_t clipBoundaryKind = 4;
double customPlanePoints[9] = {}, customPlaneBackup[9] = {};
bool sectionToolStarted = false;

namespace {

// The display scope to put back when the tool ends. enterClipState stores 0 in place of 2, so that
// leaving really gets out of scope 2.
int16_t scopeBeforeTool = 0;
// Set by enterClipState and cleared by leaveClipState; the window overlays test it. It is separate
// from sectionToolStarted, which ensureSectionSelection sets on its own.
bool toolStarted = false;
double savedClipPlaneCorners[4][3] = {};
int16_t savedClipPlaneEdges[4] = {0, 1, 2, 3};
// The model extents the plane was last fitted to. The inverted start values, minimum above
// maximum, match no real box, so the first initClipPlaneInViewBox fits a new plane rather than
// restoring corners that were never stored.
double clipPlaneSavedExtents[2][3] = {{1e29, 1e29, 1e29}, {-1e29, -1e29, -1e29}};

void redrawCut() { redrawGraphicView(-1, false, true); }

// The contour display redraws its cut while its picture is kept; otherwise a full redraw
// would leave it for the bare mesh, so the view image is shown again with the box and the
// outline over it.
void redrawOrPresent() {
    // The section diagram follows the plane.
    if (sectionDiagramWindow) computeClipSectionDiagram();
    if (DisplayMode == displayContours && !openGlOn && !isDisplayOptionOn(3)) {
        presentMainViewImage();
        redrawClipPlaneOverlay();
        return;
    }
    redrawCut();
}

// 0 is the free setting, 1 to 3 a plane held normal to X, Y or Z. It returns a reference, so
// callers also assign the mode through it.
int16_t& clipPlaneMode() { return toolState[wordClipPlaneValueShown]; }
int16_t edgeEntry(int i) { return toolState[wordClipPlaneEdges + i]; }
// The four box edges that carry the corners are parallel, so entry 0 stands for all of them: edges
// 8-11 give 8 / 4 = axis 2.
int16_t cornerAxis() { return (int16_t)(edgeEntry(0) / 4); }
void useEdgeGroup(int16_t axis) {
    for (int i = 0; i < 4; ++i) toolState[wordClipPlaneEdges + i] = (int16_t)(4 * axis + i);
}

// Box edge e from its start at the axis minimum to its end at the maximum.
void edgeEnds(int16_t e, double a[3], double b[3]) {
    viewBoxEdgeStart(e, a);
    for (int j = 0; j < 3; ++j) b[j] = a[j];
    b[e / 4] = modelExtents[1][e / 4];
}

double span(int16_t k) { return modelExtents[1][k] - modelExtents[0][k]; }
// Corner i's place along its edge: 0 at the start, 1 at the end.
double normalisedCorner(int i) {
    // With extents from 10 to 30 along the axis, a corner at 15 gives 5 / 20 = 0.25. Working in
    // shares of the edge lets the drag routines compare corners without knowing the axis or the
    // box size.
    int16_t k = cornerAxis();
    return (clipPlaneCorners[i][k] - modelExtents[0][k]) / span(k);
}
// The inverse of normalisedCorner: 0.25 between 10 and 30 gives 0.75 x 10 + 0.25 x 30 = 15. The
// share is not limited to 0..1; a value outside it puts the corner on the extension of its box
// edge.
void setNormalisedCorner(int i, double u) {
    int16_t k = cornerAxis();
    clipPlaneCorners[i][k] = (1 - u) * modelExtents[0][k] + u * modelExtents[1][k];
}

// The screen image of box edge e, in pixels.
void edgeOnScreen(int16_t e, double a[2], double b[2]) {
    double p[3], q[3], s[3], t[3];
    edgeEnds(e, p, q);
    projectPointToScreen(p, s, 2);
    projectPointToScreen(q, t, 2);
    a[0] = s[0], a[1] = s[1], b[0] = t[0], b[1] = t[1];
}

// Side i runs from corner i to corner i + 1, with the modulo joining corner 3 back to corner 0.
// dragQuadrilateralEdge depends on this numbering when it turns handle 12 + i back into two
// corners.
void renewQuadrilateralSegments() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            sectionEdgeSegments[12 + i][0][j] = clipScreenCorners[i][j];
            sectionEdgeSegments[12 + i][1][j] = clipScreenCorners[(i + 1) % 4][j];
        }
}

void projectCorners() {
    for (int i = 0; i < 4; ++i) projectPointToWindow(clipPlaneCorners[i], clipScreenCorners[i]);
    renewQuadrilateralSegments();
}

void projectBoxEdges() {
    for (int16_t e = 0; e < 12; ++e) {
        double a[3], b[3];
        edgeEnds(e, a, b);
        projectPointToWindow(a, sectionEdgeSegments[e][0]);
        projectPointToWindow(b, sectionEdgeSegments[e][1]);
    }
}

// The plane of the views through the corners, its normal pointing up the corners' axis.
void takePlaneFromCorners() {
    // The normal is the cross product of the two diagonals, which uses all four corners. For a
    // unit square at z = 5 the diagonals (1,1,0) and (-1,1,0) give (0,0,2), which scales to
    // (0,0,1); the opposite winding gives (0,0,-2) and the sign step turns it round.
    const double(*c)[3] = clipPlaneCorners;
    double d1[3], d2[3], n[3];
    for (int j = 0; j < 3; ++j) d1[j] = c[2][j] - c[0][j], d2[j] = c[3][j] - c[1][j];
    n[0] = d1[1] * d2[2] - d1[2] * d2[1];
    n[1] = d1[2] * d2[0] - d1[0] * d2[2];
    n[2] = d1[0] * d2[1] - d1[1] * d2[0];
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    int16_t k = cornerAxis();
    // Diagonals that are parallel or of zero length give no direction, so the normal falls back to
    // the corners' axis. Written as a negated test, it also catches a length that is not a number.
    if (!(length > 0)) {
        for (int j = 0; j < 3; ++j) n[j] = j == k ? 1.0 : 0.0;
        length = 1;
    }
    double sign = n[k] < 0 ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j) {
        ClippingPlane.normal[j] = sign * n[j] / length;
        ClippingPlane.point[j] = c[0][j];
    }
    // A plane normal to the corners' axis keeps its exact unit normal.
    bool flat = true;
    // The comparison is exact on purpose of the overwrite below: only corners whose coordinates
    // are identical take the axis itself as normal, which removes the rounding left by the
    // division.
    for (int i = 1; i < 4; ++i) flat = flat && c[i][k] == c[0][k];
    if (flat)
        for (int j = 0; j < 3; ++j) ClippingPlane.normal[j] = j == k ? 1.0 : 0.0;
    clipPlanePosition = c[0][k];
}

void cornersChanged() {
    takePlaneFromCorners();
    projectCorners();
}

// Modes 1-3 show the plane's coordinate on its axis in the coordinate bar.
void refreshOffsetValue() {
    if (clipPlaneMode() < 1 || clipPlaneMode() > 3) return;
    clipPlanePosition = clipPlaneCorners[0][toolState[wordClipPlaneAxis]];
    refreshCoordinateValues();
}

// Fits a fresh plane and records the extents it belongs to. The edge group must be chosen first,
// because resetClipPlaneToEdgeMidpoints reads it. Equal spans keep the lower axis: spans of 4, 10
// and 10 choose axis 1.
void fitNormalToLongestAxis() {
    int16_t longest = 0;
    for (int16_t k = 1; k < 3; ++k)
        if (span(k) > span(longest)) longest = k;
    useEdgeGroup(longest);
    resetClipPlaneToEdgeMidpoints();
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 3; ++j) clipPlaneSavedExtents[s][j] = modelExtents[s][j];
}

bool extentsAreSaved() {
    return isSamePoint(modelExtents[0], clipPlaneSavedExtents[0], 0.0) &&
           isSamePoint(modelExtents[1], clipPlaneSavedExtents[1], 0.0);
}

// The plane for the extents now: the last one when they are those it was placed for, else
// normal to the longest axis through the middle.
void initClipPlaneInViewBox(bool restoreSaved) {
    // The extents are computed first because both the comparison and the projection of the box
    // read them. Entering the tool passes true to bring back the stored corners; a repaint passes
    // false to keep the corners as they now stand and only renew what follows from them.
    computeNodeExtents();
    if (extentsAreSaved()) {
        if (restoreSaved) {
            std::memcpy(clipPlaneCorners, savedClipPlaneCorners, sizeof clipPlaneCorners);
            // The edge entries have to return together with the corners and before cornersChanged,
            // since the axis used to orient the normal is read from entry 0.
            for (int i = 0; i < 4; ++i) toolState[wordClipPlaneEdges + i] = savedClipPlaneEdges[i];
        }
        // Called even when no corner has moved, because the view may have turned or zoomed since
        // the corners were last projected.
        cornersChanged();
    } else {
        fitNormalToLongestAxis();
    }
    projectBoxEdges();
}

// Draws from the stored pixels, so projectBoxEdges must have run for the present view.
void drawBoxEdgesXor() {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 2);
    selectBluePen();
    for (int e = 0; e < 12; ++e) {
        moveToPoint(sectionEdgeSegments[e][0][0], sectionEdgeSegments[e][0][1]);
        lineToPoint(sectionEdgeSegments[e][1][0], sectionEdgeSegments[e][1][1]);
    }
    endWindowDrawing();
}

}  // namespace

// Signed distance, positive on the side the normal points to; it is a true length because the
// normal is a unit vector. With normal (0,0,1) through z = 5, a point at z = 8 gives 3 and one at
// z = 1 gives -4.
double clipPlaneDistance(const double p[3]) {
    double s = 0;
    for (int j = 0; j < 3; ++j) s += ClippingPlane.normal[j] * (p[j] - ClippingPlane.point[j]);
    return s;
}

double clipPlaneFrameOffset[3];

// Prepares the rotation and offset that the transforms below read, so it must be called again
// after the plane moves. The offset is minus the rotated plane point, which sends that point to
// the frame's origin: for normal (0,0,1) at z = 5 the third offset is -5, and a point at z = 8
// gets third coordinate 3.
void setClipPlaneFrame() {
    buildFrameAlongZAxis(ClippingPlane.normal, PlaneFrame);
    for (int i = 0; i < 3; ++i) {
        clipPlaneFrameOffset[i] = 0;
        for (int j = 0; j < 3; ++j) clipPlaneFrameOffset[i] -= PlaneFrame[i][j] * ClippingPlane.point[j];
    }
}

void transformPointToClipPlaneFrame(const double p[3], double out[3]) {
    // The result is gathered in a local array first, so that p and out may be the same array.
    double q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = PlaneFrame[i][0] * p[0] + PlaneFrame[i][1] * p[1] + PlaneFrame[i][2] * p[2] + clipPlaneFrameOffset[i];
    for (int i = 0; i < 3; ++i) out[i] = q[i];
}

void transformPointFromClipPlaneFrame(const double q[3], double out[3]) {
    double r[3];
    // Undoes the transform in reverse order: the offset comes off first, then the transposed
    // matrix turns the point back. The transpose serves as the inverse because the frame's rows
    // are perpendicular unit vectors.
    for (int i = 0; i < 3; ++i) r[i] = q[i] - clipPlaneFrameOffset[i];
    for (int j = 0; j < 3; ++j) out[j] = PlaneFrame[0][j] * r[0] + PlaneFrame[1][j] * r[1] + PlaneFrame[2][j] * r[2];
}

void transformNodesToPlaneFrame() {
    transformNewNodesToPlaneFrame(modelTables.nodeTable, modelTables.nodeCount);
}

// Writes the frame coordinates into each node's screenCoordinates, replacing what was there, and
// leaves the model coordinates alone. Null entries are skipped. setClipPlaneFrame must have run
// for the present plane.
void transformNewNodesToPlaneFrame(Node* const* nodes, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (nodes[i]) transformPointToClipPlaneFrame(nodes[i]->coordinates, nodes[i]->screenCoordinates);
}

// Covers first up to but not including end, cut to the node table. It overwrites the model
// coordinates from screenCoordinates, so those must hold frame coordinates and the frame must
// still be the one they were made with.
void transformNodeRangeFromPlaneFrame(int32_t first, int32_t end) {
    if (first < 0) first = 0;
    if (end > modelTables.nodeCount) end = modelTables.nodeCount;
    for (int32_t i = first; i < end; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n) transformPointFromClipPlaneFrame(n->screenCoordinates, n->coordinates);
    }
}

void setClipPlaneNormalToAxis(int16_t axis, double value) {
    const double n[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
    placeClipPlaneCorners(n, value);
}

// Puts the corners on the plane n . x = d, where n need not have unit length but must not be zero.
// The corners go on the edges along the largest component of n, which keeps the division well away
// from zero. With n = (0, 0.5, 1) and d = 10, an edge at y = 4 leaves 10 - 2 = 8, so that corner
// stands at z = 8.
void placeClipPlaneCorners(const double n[3], double d) {
    int16_t k = 0;
    for (int16_t j = 1; j < 3; ++j)
        if (std::fabs(n[j]) > std::fabs(n[k])) k = j;
    useEdgeGroup(k);
    for (int i = 0; i < 4; ++i) {
        // The edge's start supplies the two coordinates across the axis; the one along the axis is
        // replaced once the other terms have been taken from d.
        viewBoxEdgeStart((int16_t)(4 * k + i), clipPlaneCorners[i]);
        double rest = d;
        for (int j = 0; j < 3; ++j)
            if (j != k) rest -= n[j] * clipPlaneCorners[i][j];
        clipPlaneCorners[i][k] = rest / n[k];
    }
    cornersChanged();
}

// Returns false, after a notice, without having touched the present plane, so a refused entry
// leaves the view's cut as it was.
bool setClipPlaneFromPoints(const double p1[3], const double p2[3], const double p3[3]) {
    const double* p[3] = {p1, p2, p3};
    auto det3 = [](const double* a, const double* b, const double* c) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    };
    double det = det3(p1, p2, p3);
    if (std::fabs(det) < 1e-5) {
        showNotice("Ill defined slice plane");
        return false;
    }
    // Points that agree in one coordinate within 1e-5 give a plane normal to that axis, set
    // directly so that no rounding tilts it. Three points at z = 5 lead to normal (0,0,1) and d =
    // 5.
    for (int j = 0; j < 3; ++j) {
        double low = std::fmin(p1[j], std::fmin(p2[j], p3[j])), high = std::fmax(p1[j], std::fmax(p2[j], p3[j]));
        if (high - low < 1e-5) {
            const double n[3] = {j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0};
            placeClipPlaneCorners(n, high);
            return true;
        }
    }
    // a x + b y + c z = 1 at the three points, by Cramer's rule.
    double n[3];
    // The right-hand side is 1 in every row, so column j is replaced by ones. The points (2,0,0),
    // (0,4,0) and (0,0,5) have determinant 40, and the replaced ones are 20, 10 and 8, giving
    // (0.5, 0.25, 0.2).
    for (int j = 0; j < 3; ++j) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = c == j ? 1.0 : p[r][c];
        n[j] = det3(m[0], m[1], m[2]) / det;
    }
    placeClipPlaneCorners(n, 1.0);
    return true;
}

// Uses the present edge entries, so a caller that wants another axis has to call useEdgeGroup
// first.
void resetClipPlaneToEdgeMidpoints() {
    for (int i = 0; i < 4; ++i) {
        double a[3], b[3];
        edgeEnds(edgeEntry(i), a, b);
        for (int j = 0; j < 3; ++j) clipPlaneCorners[i][j] = 0.5 * (a[j] + b[j]);
    }
    cornersChanged();
}

// Lists the element's outer faces as triangles, each four-sided face split into two neighbouring
// rows. Adjacent triangles run along their shared edge in opposite directions, so the winding is
// consistent over the element. Other shapes return 0 and leave out unwritten. The entries point at
// the element's own nodes; the 12 rows are what a hexahedron needs.
int16_t getElementFaceTriangles(const Element* e, Node* out[12][3]) {
    static const int8_t tetra[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    static const int8_t wedge[8][3] = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
    static const int8_t hexa[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                       {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    const int8_t(*table)[3] = nullptr;
    int16_t count = 0;
    switch (e->shapeCode) {
    case shapeTetra4: table = tetra, count = 4; break;
    case shapeWedge6: table = wedge, count = 8; break;
    case shapeHexa8: table = hexa, count = 12; break;
    default: return 0;
    }
    for (int16_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k) out[f][k] = e->nodes[table[f][k]];
    return count;
}

// Searches segments first up to but not including last and returns the nearest within 10 pixels,
// or -1. The limit shrinks to each hit, and at equal distance the earlier segment stays. A
// negative distance counts as a miss.
int16_t pickScreenEdge(const int32_t point[2], int16_t first, int16_t last) {
    int32_t limit = 10;
    int16_t best = -1;
    for (int16_t s = first; s < last; ++s) {
        int32_t d = measurePixelDistanceToSegment(point, sectionEdgeSegments[s][0], sectionEdgeSegments[s][1], limit);
        if (d < 0 || d > limit || (best >= 0 && d == limit)) continue;
        limit = d;
        best = s;
    }
    return best;
}


namespace {

// What a press takes: a corner (its box edge 0-11), an edge of the quadrilateral (12-15),
// the whole plane (-1), or nothing (-2).
constexpr int16_t handleWholePlane = -1, handleNothing = -2;

int16_t pickClipPlaneHandle(const int32_t p[2]) {
    // Corners are tried before sides and sides before the interior, because the targets overlap: a
    // corner also lies on two sides, and would be impossible to take if the sides were asked
    // first.
    int32_t best = 4;
    int16_t corner = -1;
    for (int i = 0; i < 4; ++i)
        if (updateNearestPixelDistance(p, clipScreenCorners[i], &best)) corner = (int16_t)i;
    // A corner is reported as the box edge it slides on, not by its index 0-3; dragCorner looks
    // the index up again from that number.
    if (corner >= 0) return edgeEntry(corner);
    int16_t edge = pickScreenEdge(p, 12, 16);
    if (edge >= 0) return edge;
    double at[2] = {(double)p[0], (double)p[1]}, c[4][2], w[3];
    for (int i = 0; i < 4; ++i) c[i][0] = clipScreenCorners[i][0], c[i][1] = clipScreenCorners[i][1];
    auto inside = [&](int a, int b, int d) {
        return computeBarycentricCoordinates(c[a], c[b], c[d], at, w) && w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
    };
    // The quadrilateral is tested as two triangles sharing the diagonal from corner 0 to corner 2.
    // A point is inside a triangle when none of its three weights is negative.
    return inside(0, 1, 2) || inside(0, 2, 3) ? handleWholePlane : handleNothing;
}

// A corner dragged along its box edge: the opposite corner moves so that the four stay
// in one plane (u0 + u2 = u1 + u3 along the edges).
void dragCorner(PixelPoint now, int16_t handle) {
    int i = -1;
    for (int j = 0; j < 4; ++j)
        if (edgeEntry(j) == handle) i = j;
    if (i < 0) return;
    double a[2], b[2];
    edgeOnScreen(handle, a, b);
    double dx = b[0] - a[0], dy = b[1] - a[1];
    // The share along the edge is read on whichever screen direction the edge covers more pixels,
    // so that the division is by the larger number. An edge seen end-on covers none in either
    // direction, gives no finite share, and the drag step is dropped.
    double u = std::fabs(dx) <= std::fabs(dy) ? (now.y - a[1]) / dy : (now.x - a[0]) / dx;
    if (!std::isfinite(u)) return;
    int opposite = (i + 2) % 4;
    // The two neighbours stay put and the opposite corner takes up the change. With all four at
    // 0.5, dragging one to 0.7 sends the opposite one to 0.5 + 0.5 - 0.7 = 0.3.
    double other = normalisedCorner((i + 1) % 4) + normalisedCorner((i + 3) % 4) - u;
    setNormalisedCorner(i, u);
    setNormalisedCorner(opposite, other);
}

// Edge i of the quadrilateral dragged: the pointer's place along box edge entry i, read
// along lines parallel to the quadrilateral's edge, and both its corners moved alike.
void dragQuadrilateralEdge(PixelPoint now, int16_t handle) {
    int i = handle - 12, next = (i + 1) % 4;
    double dx = clipScreenCorners[next][0] - clipScreenCorners[i][0];
    double dy = clipScreenCorners[next][1] - clipScreenCorners[i][1];
    if (dx == 0 && dy == 0) return;
    double A, B;
    // A x + B y is constant along the quadrilateral's side, so it measures only movement across
    // it. Dividing by the larger of dx and dy keeps both factors within -1..1.
    if (std::fabs(dx) <= std::fabs(dy)) A = 1, B = -dx / dy;
    else A = -dy / dx, B = 1;
    double a[2], b[2];
    edgeOnScreen(edgeEntry(i), a, b);
    // The same measure at the two ends of the box edge gives the scale. For a horizontal side it
    // is just y: with the box edge running from y = 200 to y = 100 and the pointer at 150, t is
    // -50 / -100 = 0.5.
    double s0 = A * a[0] + B * a[1], s1 = A * b[0] + B * b[1];
    // The box edge runs parallel to the side on the screen, so the pointer's place across the side
    // says nothing about the place along the edge.
    if (s1 == s0) return;
    double t = (A * now.x + B * now.y - s0) / (s1 - s0);
    // The difference must be read before corner i is moved. Carrying it over keeps the side's
    // tilt, and as both corners change by the same amount the four still lie in one plane.
    double shift = normalisedCorner(next) - normalisedCorner(i);
    setNormalisedCorner(i, t);
    setNormalisedCorner(next, t + shift);
}

// The whole plane moved along its axis by the pointer step's share of box edge entry 0.
void dragWholePlane(PixelPoint now, PixelPoint before) {
    double a[2], b[2];
    edgeOnScreen(edgeEntry(0), a, b);
    // Here length is the squared pixel length, so the dot product divided by it is already a share
    // of the edge. For an edge (0,-200), a pointer step of (5,-20) gives 4000 / 40000 = 0.1 of the
    // span. An edge seen end-on moves nothing.
    double ex = b[0] - a[0], ey = b[1] - a[1], length = ex * ex + ey * ey;
    if (!(length > 0)) return;
    // This drag adds up steps from the previous pointer position, whereas the corner and side
    // drags place the corner from the pointer's position itself. The caller therefore has to pass
    // the last position it handled.
    double t = ((now.x - before.x) * ex + (now.y - before.y) * ey) / length;
    for (int i = 0; i < 4; ++i) setNormalisedCorner(i, normalisedCorner(i) + t);
}

// A drag step without "Instant Update": the view's image shown again with the box and the
// outline at its new place over it, so that no earlier outline has to be taken off the
// window by drawing it a second time.
void showDraggedOutline() {
    presentMainViewImage();
    if (!openGlOn) drawBoxEdgesXor();
    drawClipPlaneOutlineXor(0);
}

// Corner and side handles act on their own only in the free setting. In modes 1 to 3 whatever was
// taken moves the whole plane, which keeps it normal to its axis. The corners' followers are
// renewed before the coordinate bar and the outline read them.
void dragClipPlaneHandle(PixelPoint now, PixelPoint before, int16_t handle) {
    clipOutlineShown = 1;
    if (clipPlaneMode() == 0 && handle >= 0 && handle < 12) dragCorner(now, handle);
    else if (clipPlaneMode() == 0 && handle >= 12 && handle < 16) dragQuadrilateralEdge(now, handle);
    else if (clipPlaneMode() != 0 || handle == handleWholePlane) dragWholePlane(now, before);
    cornersChanged();
    refreshOffsetValue();
    if (!sectionInstantUpdate) showDraggedOutline();
}

}  // namespace

// The argument chooses only the drawing mode handed to beginWindowDrawing. Nothing is drawn with
// OpenGL and instant update together, where the redrawn frame itself carries the outline.
void drawClipPlaneOutlineXor(uint8_t draw) {
    if (openGlOn && sectionInstantUpdate) return;
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, draw == 1 ? 0 : 2);
    selectRedPen();
    // Starting at corner 3 lets four line steps, to corners 0, 1, 2 and 3, close the outline.
    moveToPoint(clipScreenCorners[3][0], clipScreenCorners[3][1]);
    for (int i = 0; i < 4; ++i) lineToPoint(clipScreenCorners[i][0], clipScreenCorners[i][1]);
    endWindowDrawing();
}

void redrawClipPlaneOverlay() {
    // The section diagram lies in the picture, the box and the outline over it.
    drawClipSectionDiagramOnView();
    if (openGlOn || !currentViewWindow || !toolStarted) return;
    // The view may have changed since the last overlay, so the pixels are renewed before drawing.
    // Passing false keeps a plane that has been dragged; it is placed anew only if the model's
    // extents are different.
    initClipPlaneInViewBox(false);
    drawBoxEdgesXor();
    drawClipPlaneOutlineXor(0);
    clipOutlineShown = 1;
}

void redrawClipPlaneDragOutline() {
    if (!openGlOn) {
        if (!toolStarted) return;
        // The repaint showed the image alone: box and outline go back over it.
        drawBoxEdgesXor();
        drawClipPlaneOutlineXor(0);
        clipOutlineShown = 1;
        return;
    }
    if (clipOutlineShown && !sectionInstantUpdate) drawClipPlaneOutlineXor(0);
}

namespace {

// One press of the tool: the handle it takes dragged until the release. True when a
// double click came while the button was followed: its second press went to this loop
// and is to be taken as a press of its own.
bool trackClipPlanePress() {
    // Runs its own polling loop and returns only after the button is released. A double click on a
    // box edge is looked at first, then the ordinary handles.
    PixelPoint start = pointerState.position;
    int32_t p[2] = {start.x, start.y};
    int16_t handle = handleNothing;
    if (takeDoubleClickFlag()) {
        int16_t edge = pickScreenEdge(p, 0, 12);
        if (edge >= 0) {
            // A plane held normal to an axis does not change its edge group by double click; the
            // press is followed to its release and has no effect.
            if (clipPlaneMode() != 0) {
                while (isPointerButtonDown()) pollPointerInView();
                return false;
            }
            // The four edges of the picked edge's group take the plane, through their middles.
            clipOutlineShown = 0;
            useEdgeGroup((int16_t)(edge / 4));
            resetClipPlaneToEdgeMidpoints();
            // The new group contains the picked edge, so its number is also a valid corner handle
            // and the same press can go on to drag that corner.
            handle = edge;
        }
    }
    if (handle == handleNothing) {
        handle = pickClipPlaneHandle(p);
        if (handle == handleNothing) {
            while (isPointerButtonDown()) pollPointerInView();
            return pointerState.doubleClickFlag != 0;
        }
        clipOutlineShown = 0;
    }
    PixelPoint last = start;
    while (isPointerButtonDown()) {
        PixelPoint now = pollPointerInView();
        // Without movement there is nothing to redraw. The last position is updated only after a
        // step has been handled, so the whole-plane drag loses no movement.
        if (now.x == last.x && now.y == last.y) continue;
        dragClipPlaneHandle(now, last, handle);
        if (sectionInstantUpdate) {
            // Marks the redraws made during the drag; it is cleared before the closing redraw,
            // which is therefore an ordinary one.
            dragRedrawing = 1;
            if (DisplayMode == displayContours && !openGlOn) redrawOrPresent();
            else redrawGraphicView(-1, false, false);
        }
        last = now;
    }
    // The redraw presents the view image afresh; the overlay after it puts box and outline back.
    clipOutlineShown = 0;
    dragRedrawing = 0;
    redrawOrPresent();
    return pointerState.doubleClickFlag != 0;
}

}  // namespace

void trackClipPlaneMouse() {
    while (trackClipPlanePress()) {
    }
}

// Makes sure there is something to cut. Volumes take precedence, and surfaces are considered only
// in a model with no volume mesh. An existing selection is kept; with none, everything eligible is
// selected. The return value is true in every case.
bool ensureSectionSelection() {
    sectionToolStarted = true;
    // Leaving the volume tool for this one cleared its pick into the saved flags.
    restorePreviousVolumeSelection();
    bool volumes = modelTables.volumeMeshCount > 0, any = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) any = any || modelTables.volumeMeshTable[v]->selected;
    for (int32_t s = 0; !volumes && s < modelTables.surfaceMeshCount; ++s)
        any = any || modelTables.surfaceMeshTable[s]->selected;
    // An object that the current stage does not hold stays unselected here; a model without stages
    // has a null stage and takes all its objects.
    if (!any) {
        // In a staged model the objects of the current stage only.
        const Stage* stage = analysisSettings.staged ? stageTables.currentStage : nullptr;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!stage || stageHoldsVolumeMesh(stage, volume)) volume->selected = 1;
        }
        for (int32_t s = 0; !volumes && s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            if (!stage || stageHoldsSurfaceMesh(stage, surface)) surface->selected = 1;
        }
    }
    if (volumes) collectSelectedVolumes();
    else collectSelectedSurfaces();
    return true;
}

void enterClipState() {
    ensureSectionSelection();
    toolStarted = true;
    initClipPlaneInViewBox(true);
    scopeBeforeTool = displayedObjectScope == 2 ? 0 : displayedObjectScope;
    displayedObjectScope = 2;
    clipOutlineShown = 0;
}

// Returns true only if the display scope was actually put back, which tells exitClipPlaneTool that
// a redraw is needed. A scope that something else has changed meanwhile is left alone.
bool leaveClipState() {
    if (!sectionToolStarted) return false;
    sectionToolStarted = false;
    toolStarted = false;
    // The corners and their edge entries are stored as a pair, for enterClipState to restore while
    // the model's extents remain the same.
    std::memcpy(savedClipPlaneCorners, clipPlaneCorners, sizeof clipPlaneCorners);
    for (int i = 0; i < 4; ++i) savedClipPlaneEdges[i] = edgeEntry(i);
    clipOutlineShown = 0;
    if (displayedObjectScope != 2) return false;
    displayedObjectScope = scopeBeforeTool;
    return true;
}

bool isInClipState() { return sectionToolStarted && displayedObjectScope == 2; }

// The state is entered before the menu is built and marked, because the marks show the mode, and
// the section boxes are switched on before the redraw so that the first OpenGL frame already has
// them.
void startClipPlaneTool() {
    enterClipState();
    if (MenuRef menu = menuHandleById(menuClipping)) {
        buildClipPlaneMenu(menu);
        removeMenuFromMenuBar(menuClipping);
        insertMenuBarPopup(menu);
        checkClipPlaneMenuItems(menu);
        redrawMenuBar();
    }
    setLastCommand(toolClippingPlane);
    updateClipObjectMenuItem();
    // OpenGL frames carry the box and the plane's outline; without it they go on the window.
    if (openGlOn) setSectionDisplayBoxes(1);
    // The view shows the cut at once, with the box and the outline over it.
    redrawOrPresent();
}

void exitClipPlaneTool() {
    if (!sectionToolStarted) return;
    const bool scopeLeft = leaveClipState();
    setSectionDisplayBoxes(0);
    removeMenuFromMenuBar(menuClipping);
    redrawMenuBar();
    syncSurfaceVisibilityWithVolumes();
    if (scopeLeft) redrawOrPresent();
}

// Putting back the inverted extents makes the next start fit the plane afresh instead of restoring
// the stored corners.
void resetClipPlaneSettings() {
    clipBoundaryKind = 4;
    clipDisplayMode = 0;
    clipPlaneMode() = 0;
    for (int j = 0; j < 3; ++j) clipPlaneSavedExtents[0][j] = 1e29, clipPlaneSavedExtents[1][j] = -1e29;
}

namespace {

// Menu positions count from 1 and a null text is a separator. The nine common entries are followed
// by the contour or the shape list, 17 or 14 in all, so position 10 is the first entry of either
// list.
const char* const commonItems[9] = {"Clip Object", nullptr, "Free Setting", "Normal to X", "Normal to Y",
                                    "Normal to Z", "Custom Plane...", "Reset Plane", nullptr};
const char* const contourItems[8] = {"Boundary: Contour", "Boundary: Shading", "Boundary: Transparancy",
                                     "Boundary: Mesh",    "Boundary: Outline", "Boundary: None",
                                     nullptr,             "Instant Update"};
const char* const shapeItems[5] = {"Clipping: Element sections", "Clipping: Element shape",
                                   "Clipping: Element shape(shading)", nullptr, "Instant Update"};
// The catalogue's commands of the menu bar's items, by position.
const int32_t contourCommands[17] = {3601, 0, 3602, 3603, 3604, 3605, 3606, 3607, 0,
                                     3608, 3609, 3610, 3611, 3612, 3613, 0, 3714};
const int32_t shapeCommands[14] = {3601, 0, 3602, 3603, 3604, 3605, 3606, 3607, 0, 3608, 3609, 3610, 0, 3714};

bool inContourDisplay() { return DisplayMode == displayContours; }
int16_t instantUpdatePosition() { return inContourDisplay() ? 17 : 14; }

// The menu-bar position of a boundary kind in the contour display; 0 for none.
int16_t boundaryKindPosition(int16_t kind) {
    switch (kind) {
    case 0: return 15;
    case 1: return 13;
    case 2: return 11;
    case 3: return 12;
    case 4: return 10;
    case 11: return 14;
    default: return 0;
    }
}

// The popup is built and marked each time it opens.
void checkMenuBarMenu() {
    if (MenuRef menu = menuHandleById(menuClipping)) checkClipPlaneMenuItems(menu);
}

}  // namespace

int16_t clipPlaneMenuItemCount() { return inContourDisplay() ? 17 : 14; }

const char* clipPlaneMenuItemText(int16_t position) {
    if (position < 1 || position > clipPlaneMenuItemCount()) return nullptr;
    if (position <= 9) return commonItems[position - 1];
    return inContourDisplay() ? contourItems[position - 10] : shapeItems[position - 10];
}

void buildClipPlaneMenu(PlatformMenu* menu) {
    if (!menu) return;
    while (getMenuEntryCount(menu) > 0) removeMenuEntry(menu, 0);
    const int32_t* commands = inContourDisplay() ? contourCommands : shapeCommands;
    for (int16_t position = 1; position <= clipPlaneMenuItemCount(); ++position) {
        const char* text = clipPlaneMenuItemText(position);
        if (text) appendMenuEntry(menu, 0, commands[position - 1], text);
        else appendMenuEntry(menu, menuEntrySeparator, 0, "");
    }
}

void checkClipPlaneMenuItems(PlatformMenu* menu) {
    if (!menu) return;
    for (int16_t position = 1; position <= 6; ++position) checkMenuItemAt(menu, position, false);
    // Mode 0 marks position 3, "Free Setting", and mode 2 marks position 5, "Normal to Y". A
    // custom plane sets mode 0 and so shows as the free setting.
    checkMenuItemAt(menu, (int16_t)(clipPlaneMode() + 3), true);
    if (inContourDisplay()) {
        for (int16_t position = 10; position <= 15; ++position) checkMenuItemAt(menu, position, false);
        if (int16_t at = boundaryKindPosition(clipBoundaryKind)) checkMenuItemAt(menu, at, true);
    } else {
        for (int16_t position = 10; position <= 12; ++position) checkMenuItemAt(menu, position, false);
        checkMenuItemAt(menu, (int16_t)(clipDisplayMode + 10), true);
    }
    checkMenuItemAt(menu, instantUpdatePosition(), sectionInstantUpdate != 0);
}

void followClipPlaneMenuLayout() {
    if (toolState[wordCurrentTool] != toolClippingPlane) return;
    MenuRef menu = menuHandleById(menuClipping);
    if (!menu) return;
    // The contour and shape layouts have different lengths, 17 and 14, so the count alone shows
    // whether the menu still fits the display mode. Layouts of equal length would need another
    // test.
    if (getMenuEntryCount(menu) != clipPlaneMenuItemCount()) {
        buildClipPlaneMenu(menu);
        checkClipPlaneMenuItems(menu);
    }
    updateClipObjectMenuItem();
}

void updateClipObjectMenuItem() {
    if (toolState[wordCurrentTool] != toolClippingPlane) return;
    MenuRef menu = menuHandleById(menuClipping);
    if (!menu) return;
    if (inContourDisplay()) disableMenuItemAt(menu, 1);
    else enableMenuItemAt(menu, 1);
}

namespace {

void runClipPlaneItem(int16_t position) {
    switch (position) {
    case 1:
        if (!hasSelectedVolumeToSlice()) return;
        // The current tool reads 0 while the volumes are sliced and is put back before selectTool
        // changes to volume selection.
        toolState[wordCurrentTool] = 0;
        sliceVolumesByClipPlane();
        toolState[wordCurrentTool] = toolClippingPlane;
        selectTool(toolSelectVolumeMesh);
        return;
    case 3:
        clipPlaneMode() = 0;
        showToolInCoordinateBar(toolClippingPlane);
        return;
    case 4: case 5: case 6: {
        // Mode, axis and edge group are set before the corners are placed and the coordinate bar
        // is refreshed, since both read them. Position 5 gives axis 1, mode 2 and box edges 4 to
        // 7.
        auto axis = (int16_t)(position - 4);
        clipPlaneMode() = (int16_t)(axis + 1);
        toolState[wordClipPlaneAxis] = axis;
        useEdgeGroup(axis);
        resetClipPlaneToEdgeMidpoints();
        showToolInCoordinateBar(toolClippingPlane);
        refreshOffsetValue();
        redrawOrPresent();
        return;
    }
    case 7: openCustomClipPlaneDialog(); return;
    case 8:
        resetClipPlaneToEdgeMidpoints();
        refreshOffsetValue();
        redrawOrPresent();
        return;
    default: break;
    }
    // Tested before the display-dependent entries, because its position differs between the two
    // layouts.
    if (position == instantUpdatePosition()) {
        sectionInstantUpdate = sectionInstantUpdate ? 0 : 1;
        return;
    }
    if (inContourDisplay()) {
        static const int16_t kinds[6] = {4, 2, 3, 1, 11, 0};
        if (position >= 10 && position <= 15) {
            clipBoundaryKind = kinds[position - 10];
            redrawOrPresent();
        }
        return;
    }
    if (position >= 10 && position <= 12) {
        clipDisplayMode = (int16_t)(position - 10);
        redrawOrPresent();
    }
}

}  // namespace

void handleClipPlaneMenu(int16_t position) {
    runClipPlaneItem(position);
    checkMenuBarMenu();
}

namespace {

constexpr uint16_t customPlaneDialog = 508;
constexpr int16_t firstPointField = 3, lastPointField = 11;

const DialogItemTemplate customPlaneItems[] = {
    {12, itemStaticText, "Point 1", 30, 6, 50, 10, itemStyleCentred},
    {13, itemStaticText, "Point 2", 84, 6, 50, 10, itemStyleCentred},
    {14, itemStaticText, "Point 3", 138, 6, 50, 10, itemStyleCentred},
    {15, itemStaticText, "X=", 6, 20, 20, 10, 0},
    {16, itemStaticText, "Y=", 6, 36, 20, 10, 0},
    {17, itemStaticText, "Z=", 6, 52, 20, 10, 0},
    {3, itemEdit, "", 30, 18, 50, 12, 0},
    {4, itemEdit, "", 30, 34, 50, 12, 0},
    {5, itemEdit, "", 30, 50, 50, 12, 0},
    {6, itemEdit, "", 84, 18, 50, 12, 0},
    {7, itemEdit, "", 84, 34, 50, 12, 0},
    {8, itemEdit, "", 84, 50, 50, 12, 0},
    {9, itemEdit, "", 138, 18, 50, 12, 0},
    {10, itemEdit, "", 138, 34, 50, 12, 0},
    {11, itemEdit, "", 138, 50, 50, 12, 0},
    {itemCancel, itemPushButton, "Cancel", 50, 70, 44, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 110, 70, 44, 14, 0},
};
const DialogTemplate customPlaneTemplates[] = {
    {customPlaneDialog, "Clipping Plane Setting", 196, 90, DIALOG_ITEMS(customPlaneItems), nullptr},
};
DialogTemplateTable customPlaneTemplateTable(customPlaneTemplates, 1);

void initCustomPlaneDialog(WindowRef dialog) {
    // Three of the four corners are enough to describe the plane, so they serve as the starting
    // points. The backup lets Cancel undo edits, which go into customPlanePoints as they are
    // typed.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) customPlanePoints[3 * i + j] = clipPlaneCorners[i][j];
    std::memcpy(customPlaneBackup, customPlanePoints, sizeof customPlaneBackup);
    // customPlaneProc ignores messages while this flag is set, so filling the fields cannot be
    // taken for typing and read back into the points.
    messageSuppressionFlag = 1;
    for (int16_t item = firstPointField; item <= lastPointField; ++item)
        setDialogItemReal(dialog, item, customPlanePoints[item - firstPointField]);
    messageSuppressionFlag = 0;
}

// The end code of an item: 1 O.K., -1 Cancel, 0 the dialog stays.
intptr_t handleCustomPlaneDialogItem(WindowRef dialog, int16_t item) {
    if (item == itemOk) return 1;
    if (item == itemCancel) {
        std::memcpy(customPlanePoints, customPlaneBackup, sizeof customPlanePoints);
        return -1;
    }
    if (item >= firstPointField && item <= lastPointField) {
        double value;
        // Fields 3 to 11 run through the points in order, X, Y, Z each: field 7 is index 4, the Y
        // of point 2. Text that cannot be read as a number leaves the previous value.
        if (getDialogItemReal(dialog, item, &value)) customPlanePoints[item - firstPointField] = value;
    }
    return 0;
}

intptr_t customPlaneProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        initCustomPlaneDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    intptr_t end = handleCustomPlaneDialogItem(dialog, lowWordSigned((intptr_t)word));
    if (end != 0) endDialog(dialog, end);
    return 1;
}

}  // namespace

void openCustomClipPlaneDialog() {
    // The points are applied only after O.K., and the mode turns to free only if they define a
    // plane; a sloping plane would not suit modes 1 to 3. On Cancel or refusal the former plane
    // and mode remain.
    if (runModalDialog(customPlaneDialog, mainFrameWindow, customPlaneProc) == 1 &&
        setClipPlaneFromPoints(customPlanePoints, customPlanePoints + 3, customPlanePoints + 6)) {
        clipPlaneMode() = 0;
        showToolInCoordinateBar(toolClippingPlane);
    }
    redrawOrPresent();
}

void applyClipPlaneOffset(double value) {
    int16_t mode = clipPlaneMode();
    if (mode < 1 || mode > 3) return;
    auto axis = (int16_t)(mode - 1);
    // One value for all four corners keeps the plane exactly normal to the axis: in mode 2, a
    // value of 7.5 sets every corner's Y to 7.5. In the free setting the call is ignored, as the
    // plane may slope and has no single coordinate.
    for (int i = 0; i < 4; ++i) clipPlaneCorners[i][axis] = value;
    cornersChanged();
    clipPlanePosition = value;
    redrawOrPresent();
}

void computeClipPlaneCorners(double corners[4][3]) { std::memcpy(corners, clipPlaneCorners, sizeof clipPlaneCorners); }

void clippingPlaneOutline() {
    double corners[4][3];
    computeClipPlaneCorners(corners);
    int16_t kept = currentPenColor;
    currentPenColor = penCodeRed;
    applyPenColorToGl();
    // An outline of the plane, like the one drawn on the window: nothing hides it.
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_LINE_STRIP);
    // The indices 3 to 7 taken modulo 4 visit corners 3, 0, 1, 2 and 3, which closes the strip.
    for (int i = 3; i < 8; ++i) {
        double p[3];
        // Where the view draws coordinates relative to its origin, the corners need the same
        // shift, or the outline would stand away from the model.
        for (int j = 0; j < 3; ++j) p[j] = corners[i % 4][j] - (coordinatesCentred ? ViewState.viewOrigin[j] : 0.0);
        glVertex3dv(p);
    }
    glEnd();
    if (depthTest) glEnable(GL_DEPTH_TEST);
    currentPenColor = kept;
    applyPenColorToGl();
    // The presses pick the corners and edges where this frame shows them.
    projectCorners();
    projectBoxEdges();
}

// Gives a x + b y + c z + d = 0 through the first three corners, with the sign chosen by keepFar.
// The length of (a, b, c) depends on the case below, so the sign of the expression is meaningful
// but its size is not always a distance.
void computeClipPlaneEquation(const double corners[4][3], double normalDepth, bool keepFar, double equation[4]) {
    const double* c0 = corners[0];
    const double* c1 = corners[1];
    const double* c2 = corners[2];
    int shared = -1;
    for (int j = 0; j < 3 && shared < 0; ++j)
        if (std::fabs(c0[j] - c1[j]) <= 1e-5 && std::fabs(c1[j] - c2[j]) <= 1e-5 && std::fabs(c0[j] - c2[j]) <= 1e-5)
            shared = j;
    const double det = c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c0[1] * (c1[0] * c2[2] - c1[2] * c2[0]) +
                       c0[2] * (c1[0] * c2[1] - c1[1] * c2[0]);
    // A coordinate common to the three corners gives the equation directly: corners at z = 5 yield
    // (0, 0, -1, 5). This comes before the determinant test because such a plane may also pass
    // through the origin.
    if (shared >= 0) {
        for (int j = 0; j < 3; ++j) equation[j] = j == shared ? -1.0 : 0.0;
        equation[3] = c0[shared];
    } else if (std::fabs(det) >= 1e-5) {
        double system[3][4];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) system[i][j] = corners[i][j];
            system[i][3] = -1.0;
        }
        solveLinearSystem3(system);
        for (int j = 0; j < 3; ++j) equation[j] = system[j][3];
        equation[3] = 1.0;
    } else {
        const double u[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
        const double v[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};
        double n[3];
        computeCrossProduct(u, v, n);
        normalizeVector3(n);
        for (int j = 0; j < 3; ++j) equation[j] = n[j];
        equation[3] = 0.0;
    }
    // The side: the equation's sign at a point off the corners' middle along their normal,
    // which lies toward the viewer when normalDepth > 0.
    double a[3], b[3], n[3], m[3];
    for (int j = 0; j < 3; ++j) {
        a[j] = c1[j] - c0[j];
        b[j] = c2[j] - c1[j];
        m[j] = 0.25 * (corners[0][j] + corners[1][j] + corners[2][j] + corners[3][j]);
    }
    normalizeVector3(a);
    normalizeVector3(b);
    computeCrossProduct(a, b, n);
    normalizeVector3(n);
    double e = equation[3];
    // For (0, 0, -1, 5) with corners at z = 5 whose normal is (0,0,1), the probe lies at z = 15
    // and e is -10. With normalDepth positive, keepFar leaves the equation as it is, negative
    // toward the viewer, and otherwise it is reversed to (0, 0, 1, -5).
    for (int j = 0; j < 3; ++j) e += equation[j] * (m[j] + 10.0 * n[j]);
    const double towardViewer = normalDepth > 0.0 ? e : -e;
    if ((keepFar && towardViewer > 0.0) || (!keepFar && towardViewer < 0.0))
        for (int j = 0; j < 4; ++j) equation[j] = -equation[j];
}

// da and db are the ends' signed distances from the plane, and removedSide is +1 or -1 for the
// side taken away. An end exactly on the plane counts as kept. When both ends are removed the
// result is false and out is not written.
bool keptSegmentPart(const double a[3], const double b[3], double da, double db, double removedSide,
                     double out[2][3]) {
    const bool aGone = removedSide * da > 0.0, bGone = removedSide * db > 0.0;
    if (aGone && bGone) return false;
    for (int m = 0; m < 3; ++m) out[0][m] = a[m], out[1][m] = b[m];
    if (aGone || bGone) {
        // The distance changes linearly along the segment: da = 3 and db = -1 cross zero at 3 / 4
        // of the way from a to b. One end is removed and the other is not, so da and db differ and
        // the division is defined.
        const double t = da / (da - db);
        double* moved = out[aGone ? 0 : 1];
        for (int m = 0; m < 3; ++m) moved[m] = a[m] + t * (b[m] - a[m]);
    }
    return true;
}

std::vector<ClippedEdgeSegment> clippedSurfaceEdges(bool otherSide) {
    // The frame must match the present plane before the loop, because the third frame coordinate
    // of each node is used as its distance from the plane.
    setClipPlaneFrame();
    // The tool's side word gives the side to take away, and otherSide reverses it, so the two
    // drawing functions below show complementary parts of the same edges.
    const double removedSide = (toolState[wordClipSide] < 0 ? -1.0 : 1.0) * (otherSide ? -1.0 : 1.0);
    std::vector<ClippedEdgeSegment> segments;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume || !isVolumeMeshDisplayed(volume)) continue;
        for (int16_t s = 0; s < volume->surfaceCount; ++s) {
            const SurfaceMesh* surface = volume->surfaces[s];
            if (!surface || surface->useCount <= 0) continue;
            for (int32_t e = 0; e < surface->edgeCount; ++e) {
                const SurfaceEdge* edge = surface->edges[e];
                if (!edge || !edge->nodes[0] || !edge->nodes[1]) continue;
                double fa[3], fb[3];
                transformPointToClipPlaneFrame(edge->nodes[0]->coordinates, fa);
                transformPointToClipPlaneFrame(edge->nodes[1]->coordinates, fb);
                ClippedEdgeSegment segment;
                // The distances come from the plane's frame, but the ends passed on are in model
                // coordinates, ready for projection. An edge reached through two surfaces adds a
                // segment for each.
                if (keptSegmentPart(edge->nodes[0]->coordinates, edge->nodes[1]->coordinates, fa[2], fb[2], removedSide,
                                    segment.ends))
                    segments.push_back(segment);
            }
        }
    }
    return segments;
}

namespace {

// Unlike drawBoxEdgesXor, this does not begin or end window drawing, so a drawing target has to be
// active already.
void drawEdgeSegments(const std::vector<ClippedEdgeSegment>& segments) {
    selectForegroundPen();
    for (const ClippedEdgeSegment& segment : segments) {
        int32_t a[2], b[2];
        projectPointToWindow(segment.ends[0], a);
        projectPointToWindow(segment.ends[1], b);
        moveToPoint(a[0], a[1]);
        lineToPoint(b[0], b[1]);
    }
}

}  // namespace

void drawClippedSurfaceEdges() { drawEdgeSegments(clippedSurfaceEdges(false)); }

void drawClippedSurfaceEdgesOtherSide() { drawEdgeSegments(clippedSurfaceEdges(true)); }
