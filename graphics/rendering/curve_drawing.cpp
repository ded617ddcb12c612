// Drawing of curves and lines, by the window system from the nodes' screen positions
// or, while an OpenGL frame is open, by OpenGL in model coordinates.
// LEAST: the control figures of the curve kinds, the local-axis lines, the member
// diagrams that draw members themselves and the curve list highlight arrive with their
// subsystems; the camera projection of curve points waits for the views. The segment
// distance step of the pick pass stands in for the geometry kernel's screen distances.
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/hidden_lines.h"

#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/section_editor_window.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/usage_marks.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "platform/drawing_primitives.h"
#include "shell/view_menu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// What becomes of the segments handed to submitCurvePolyline and submitWindowSegment: drawn,
// gathered into passWindowBox, measured into pickPass or tested against passWindowBox. A caller
// sets it before handing over segments, and it stays set until changed.
int16_t polylinePass = passDraw;
// Result of the extents pass, but input of the window touch pass. The extents pass only ever
// widens it, so its starting value remains inside the result and has to be chosen before the pass.
PixelRect passWindowBox = {0, 0, 0, 0};
// The nearest distance only goes down, so it has to be put back to a large value before a new
// search; the pointer is in window pixels.
PickPassState pickPass = {{-10000, -10000}, 1e29};

namespace {

// The axis whose coordinate a grid plane fixes: XY fixes z, YZ fixes x, ZX fixes y.
constexpr int planeAxis[3] = {2, 0, 1};

// A hidden plane never matches. The tolerance is an absolute 1e-6 in model units: for plane 0
// (XY), p[2] is compared with gridBox[2][2].
bool isOnGridPlane(const double p[3], int plane) {
    return gridPlanes.planeShown[plane] &&
           std::fabs(p[planeAxis[plane]] - gridBox[2][planeAxis[plane]]) < 1e-6;
}

PixelPoint truncated(const double screen[3]) { return PixelPoint{(int32_t)screen[0], (int32_t)screen[1]}; }

void windowLine(PixelPoint a, PixelPoint b) {
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

void glLineWidthFor(bool wide) { glLineWidth(wide ? 2.0f : (float)currentPenWidth); }

void growBox(PixelPoint p) {
    PixelRect& r = passWindowBox;
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
}

// Liang-Barsky style test of a segment against the rubber-band window.
bool segmentTouchesBox(PixelPoint a, PixelPoint b) {
    const PixelRect& r = passWindowBox;
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    // One entry per side, left, right, top and bottom: the point at parameter t is within a side
    // while p * t <= q. For a box from 0 to 10 and a segment from (-5,5) to (15,5), left gives t0
    // = 5/20 = 0.25 and right t1 = 15/20 = 0.75, so the segment touches.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {(double)a.x - r.left, (double)r.right - a.x, (double)a.y - r.top, (double)r.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // The segment runs parallel to this side, so it is either wholly beyond it or not
            // limited by it. A segment of zero length takes this branch four times and is tested
            // as a point.
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        // Negative p means the segment enters across this side, positive that it leaves; the part
        // inside all sides so far runs from t0 to t1.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        // Equal values still count as a touch, as when the segment just meets a corner.
        if (t0 > t1) return false;
    }
    return true;
}

// One segment through the pass; true only for a touch in pass 9.
bool passSegment(PixelPoint a, PixelPoint b) {
    switch (polylinePass) {
    case passDraw: drawScreenLine(a, b); return false;
    case passExtents: growBox(a); growBox(b); return false;
    case passNearest: stepSegmentDistance(a, b); return false;
    case passWindowTouch: return segmentTouchesBox(a, b);
    default: return false;
    }
}

bool isSpringSet(const PropertySet* set) { return set && isSpringType(set->elementType); }

// The set must not be null; callers make sure of it through isSpringSet, which is false for null.
void drawSpringOf(Curve* segment, const PropertySet* set) {
    if (set->elementType == elementHertzSpring) drawHertzSpringSymbol(segment);
    else drawSpringSymbol(segment);
}

void drawFullForm(Curve* segment, bool first) {
    drawCurveGeometry(segment);
    // The first segment starts at its node 1, which together with the end rule in
    // drawCurveNodeMarks leaves both ends of the chain without a gap.
    drawCurveNodeMarks(segment, first ? 1 : 0);
    drawCurveEndPoints(segment);
    if (showControlPoints) showControlPointMarks(segment);
}

// The line-element form of a segment; false when the segment is drawn as a curve.
bool drawLineElementSegment(Curve* segment) {
    if (segment->lineElementCount <= 0 || !segment->lineElements) return false;
    // In a line-element model each segment with elements qualifies; in other models one special
    // element is enough for the whole segment.
    bool special = isLineElementModel();
    for (int16_t i = 0; i < segment->lineElementCount && !special; ++i)
        special = isSpecialElementProperty(segment->lineElements[i], 1);
    if (!special) return false;
    // True without drawing anything: the segment counts as handled, so drawCurveObject does not
    // fall back to the curve form.
    if (segment->nodeCount <= 0) return true;
    Element* first = segment->lineElements[0];
    // The element's own property set is asked before the one of the current stage, so a spring
    // there is drawn as a spring whatever the stage assigns.
    if (isSpringSet(first->propertySet)) {
        drawSpringOf(segment, first->propertySet);
        return true;
    }
    const PropertySet* set = getPropertySetInCurrentStage(first);
    // With no set in the current stage the type becomes elementNone, and the segment ends in
    // drawLineElementsOfSegment.
    int16_t type = set ? set->elementType : elementNone;
    if (type == elementSurfaceInterface) drawInterfaceSegment(segment);
    else if (type == elementLineInterface) drawLineInterfaceTicks(segment, true);
    else if (isSpringSet(set)) drawSpringOf(segment, set);
    else drawLineElementsOfSegment(segment);
    return true;
}

}  // namespace

void stepSegmentDistance(PixelPoint a, PixelPoint b) {
    double dx = b.x - a.x, dy = b.y - a.y, px = pickPass.pointer.x - a.x, py = pickPass.pointer.y - a.y;
    double length2 = dx * dx + dy * dy;
    // The foot of the perpendicular is held within the segment. From (0,0) to (10,0) with the
    // pointer at (13,4), t is 1.3 and becomes 1, so the distance is that to the end, 5. A segment
    // of zero length is measured as its point.
    double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    double d = std::hypot(px - t * dx, py - t * dy);
    if (d < pickPass.nearestDistance) pickPass.nearestDistance = d;
}

void drawCurveObjects(bool freeCurves) {
    // Another pass may have left its mode set; submitCurvePolyline would then measure the curves
    // instead of drawing them.
    polylinePass = passDraw;
    markCurvesInUse();
    applyPenColorToGl();
    // True only if the pens are made here, so that pens a caller already made are not deleted at
    // the end.
    bool pens = colorByPropertySet && !arePropertySetPensMade();
    if (pens) createPropertySetPens();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!freeCurves && isFreeCurveForHiddenLines(curve)) continue;
        if (openGlViewFlag) applyLineElementPenToGl(curve);
        drawCurveObject(curve, true);
    }
    if (pens) deletePropertySetPens();
}

void drawCurveObject(Curve* curve, bool suppressNodePolyline) {
    if (!curve || !passesCurveDisplayFilter(curve)) return;
    // In a staged model the head's flag decides for the whole chain, as does the display filter
    // above; later segments are not asked.
    if (analysisSettings.staged && !curve->displayFlags[1]) return;
    for (Curve* segment = curve; segment; segment = segment->next) {
        bool first = segment == curve;
        if (drawLineElementSegment(segment)) continue;
        // A marked segment takes this path even when selected; one with attachedElementCount -1
        // takes it only while it is not selected.
        bool pathA = segment->marked || (segment->attachedElementCount == -1 && !segment->selected);
        if (pathA) {
            // Without showMeshedCurves the line through the nodes is drawn, left out only when
            // displayFlags[3] is set and the caller asked for suppression.
            if (showMeshedCurves) drawFullForm(segment, first);
            else if (!segment->displayFlags[3] || !suppressNodePolyline) drawNodePolyline(segment);
            continue;
        }
        // Path B: curves that are not meshed, or meshed and selected.
        if (unmeshedCurvesHidden) continue;
        const PropertySet* set =
            segment->lineElementCount > 0 && segment->lineElements ? segment->lineElements[0]->propertySet : nullptr;
        // A spring symbol needs two nodes here; with fewer, the segment is drawn as an ordinary
        // curve.
        if (isSpringSet(set) && segment->nodeCount >= 2) drawSpringOf(segment, set);
        else drawFullForm(segment, first);
    }
}

void drawCurveGeometry(Curve* segment) {
    if (!segment || segment->kind < 0) return;
    if (segment->kind == 0) {
        if (segment->endPoints[0]) drawMarkerAtModelPoint(segment->endPoints[0]->coordinates, markerHollowSquare);
        return;
    }
    // tessellateCurve leaves its points in the shared CurvePointBuffer and submitCurvePolyline
    // reads them from there, so nothing that refills the buffer may come between the two.
    tessellateCurve(segment);
    submitCurvePolyline();
}

void drawCurvePolyline() {
    const CurvePointBufferRecord& b = CurvePointBuffer;
    if (b.pointCount < 2) return;
    if (openGlViewFlag) {
        // The width is set before glBegin because OpenGL does not accept glLineWidth between
        // glBegin and glEnd.
        bool wide = isPolylineOnGridPlane();
        glLineWidthFor(wide);
        glBegin(GL_LINE_STRIP);
        for (int16_t i = 0; i < b.pointCount; ++i) glVertex3dv(b.points[i]);
        glEnd();
        if (wide) glLineWidth(1.0f);
        return;
    }
    double previous[3], next[3];
    projectPointToScreen(b.points[0], previous, 2);
    for (int16_t i = 1; i < b.pointCount; ++i) {
        projectPointToScreen(b.points[i], next, 2);
        // Each segment moves the pen to its own start, so one left out does not join its
        // neighbours by a stray line.
        if (!isSegmentOutsideWindow(previous, next)) windowLine(truncated(previous), truncated(next));
        // Two components are enough, since both the window test and the truncation read only x and
        // y.
        std::copy(next, next + 2, previous);
    }
}

// Draws the buffer as one connected pen path whatever the current pass, with no segment left out;
// a single point only moves the pen.
void drawWindowPolyline() {
    const CurvePointBufferRecord& b = CurvePointBuffer;
    if (b.pointCount < 1) return;
    int32_t p[2];
    projectPointToWindow(b.points[0], p);
    moveToPoint(p[0], p[1]);
    for (int16_t i = 1; i < b.pointCount; ++i) {
        projectPointToWindow(b.points[i], p);
        lineToPoint(p[0], p[1]);
    }
}

bool submitCurvePolyline() {
    // Drawing hands over the whole polyline at once, which lets OpenGL work in model coordinates;
    // the other passes work segment by segment in window pixels.
    if (polylinePass == passDraw) {
        drawCurvePolyline();
        return false;
    }
    const CurvePointBufferRecord& b = CurvePointBuffer;
    bool touched = false;
    for (int16_t i = 1; i < b.pointCount; ++i) {
        int32_t p[2], q[2];
        projectPointToWindow(b.points[i - 1], p);
        projectPointToWindow(b.points[i], q);
        // passSegment stands before the || so that it runs for each segment, also after one has
        // touched.
        touched = passSegment(PixelPoint{p[0], p[1]}, PixelPoint{q[0], q[1]}) || touched;
    }
    return polylinePass == passWindowTouch && touched;
}

// The result matters only in the window touch pass; in the others it is false although the segment
// was drawn or measured.
bool submitWindowSegment(PixelPoint from, PixelPoint to) {
    bool touched = passSegment(from, to);
    return polylinePass == passWindowTouch && touched;
}

void drawCurveNodeMarks(Curve* segment, int16_t firstNode) {
    if (!segment || !segment->nodes) return;
    // Only the chain's last segment leaves out its last node. With four nodes and firstNode 1,
    // nodes 1 and 2 are marked there, but nodes 1 to 3 where another segment follows.
    int32_t last = segment->next ? segment->nodeCount : segment->nodeCount - 1;
    if (openGlViewFlag) {
        // Gaps in the view's background; the pen's colour comes back afterwards.
        int16_t pen = currentPenColor;
        currentPenColor = isLightBackground() ? penCodeWhite : penCodeBlack;
        applyPenColorToGl();
        for (int32_t i = firstNode; i < last; ++i) drawPointMarkerGl(segment->nodes[i]->coordinates, markerFilledSquare);
        currentPenColor = pen;
        // Setting the variable back is not enough: OpenGL still holds the background colour until
        // the pen is applied again.
        applyPenColorToGl();
        return;
    }
    // The node's pixel comes first, then its four side neighbours, then the diagonal ones; the
    // early stop below relies on this order.
    static const int offsets[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const PixelRect& r = ViewState.windowRect;
    for (int32_t i = firstNode; i < last; ++i) {
        // The stored screen position is used, so the nodes must have been projected for the
        // current view, as projectCurveChainNodes does.
        PixelPoint at = truncated(segment->nodes[i]->screenCoordinates);
        int set = 0;
        for (const auto& o : offsets) {
            int32_t x = at.x + o[0], y = at.y + o[1];
            bool inside = x > r.left && x < r.right && y > r.top && y < r.bottom;
            if (inside && isPixelNotBackground(x, y)) {
                setPixelToBackground(x, y);
                ++set;
            } else if (set >= 2) {
                // Stops once the line's own pixels are cleared. On a horizontal line one pixel
                // thick the centre, right and left pixels go, and the background pixel at (0,1)
                // ends the search with three cleared.
                break;
            }
        }
    }
}

void drawCurveEndPoints(Curve* curve) {
    if (!isLineElementModel() || !curve) return;
    // Both marking calls come before the loop, which draws only end points that are in use.
    markCurvesInUse();
    markUsedModelPoints();
    for (Curve* segment = curve; segment; segment = segment->next)
        for (ModelPoint* end : segment->endPoints)
            if (end && end->inUse) drawMarkerAtModelPoint(end->coordinates, markerHollowSquare);
}

void showControlPointMarks(Curve* curve) {
    if (!curve) return;
    for (ModelPoint* end : curve->endPoints)
        if (end) drawMarkerAtModelPoint(end->coordinates, markerHollowSquare);
    // A segmented curve shows no marks for its control points, only those at its ends. The pointer
    // test in the loop condition covers a count without an array.
    if (curve->kind != curveSegmented)
        for (int16_t i = 0; i < curve->controlPointCount && curve->controlPoints; ++i)
            drawMarkerAtModelPoint(curve->controlPoints[i], markerHollowSquare);
    drawControlPolygon(curve);
}

// The control figures belong to the curve kinds of the geometry kernel, which do not draw them yet.
void drawMeshedCurveChain(Curve* segment) {
    for (; segment; segment = segment->next) drawNodePolyline(segment);
}

void drawNodePolyline(Curve* segment) {
    if (!segment || segment->nodeCount <= 0 || !segment->nodes) return;
    if (openGlViewFlag) {
        glBegin(GL_LINE_STRIP);
        const Node* previous = nullptr;
        for (Curve* s = segment; s; s = s->next)
            for (int16_t i = 0; i < s->nodeCount; ++i) {
                // Neighbouring segments may share the node at their joint; a node equal to the one
                // just sent is skipped, so A B C followed by C D gives A B C D.
                if (s->nodes[i] == previous) continue;
                glVertex3dv(s->nodes[i]->coordinates);
                previous = s->nodes[i];
            }
        glEnd();
        return;
    }
    int32_t p[2];
    // Kept across the segments, so the pen is moved only once and the line runs on from the given
    // segment to the end of the chain.
    bool started = false;
    for (Curve* s = segment; s; s = s->next)
        for (int16_t i = 0; i < s->nodeCount; ++i) {
            projectPointToWindow(s->nodes[i]->coordinates, p);
            if (started) lineToPoint(p[0], p[1]);
            else moveToPoint(p[0], p[1]);
            started = true;
        }
}

void drawNodeToNodeLine(Node* first, Node* second) {
    // The window test reads the stored screen coordinates even when OpenGL draws from the model
    // coordinates, so the nodes must be projected in both cases.
    if (!first || !second || isNodePairOutsideWindow(first, second)) return;
    if (openGlViewFlag) {
        bool wide = isSegmentOnGridPlane(first->coordinates, second->coordinates);
        glLineWidthFor(wide);
        glBegin(GL_LINES);
        glVertex3dv(first->coordinates);
        glVertex3dv(second->coordinates);
        glEnd();
        if (wide) glLineWidth((float)currentPenWidth);
        return;
    }
    windowLine(truncated(first->screenCoordinates), truncated(second->screenCoordinates));
}

void drawScreenLine(PixelPoint from, PixelPoint to) { windowLine(from, to); }

void drawModelLine(const double a[3], const double b[3]) {
    if (!ViewState.perspectiveOn) {
        int32_t p[2], q[2];
        projectPointToWindow(a, p);
        projectPointToWindow(b, q);
        drawScreenLine(PixelPoint{p[0], p[1]}, PixelPoint{q[0], q[1]});
        return;
    }
    // In perspective only the part in front of the eye is drawn.
    double ea[3], eb[3], from[3], to[3];
    projectPointToEyeCoordinates(a, ea);
    projectPointToEyeCoordinates(b, eb);
    // Clipping has to come before the conversion to pixels: a point in the eye plane has no finite
    // image and one behind the eye would appear mirrored. False means that no part is left to
    // draw.
    if (!clipSegmentAtEyePlane(ea, eb, from, to)) return;
    drawScreenLine(eyeToWindowPixel(from), eyeToWindowPixel(to));
}

void drawSurfaceMeshEdges(const SurfaceMesh* surface) {
    // A null surface is accepted, which lets drawVolumeMeshEdges pass its entries on unchecked.
    if (!surface || !surface->edges) return;
    for (int32_t e = 0; e < surface->edgeCount; ++e) drawNodeToNodeLine(surface->edges[e]->nodes[0], surface->edges[e]->nodes[1]);
}

void drawVolumeMeshEdges(const VolumeMesh* volume) {
    if (!volume) return;
    // An edge belonging to two of the surfaces is drawn once for each.
    for (int16_t s = 0; s < volume->surfaceCount; ++s) drawSurfaceMeshEdges(volume->surfaces[s]);
}

// True only when both ends lie beyond the same side, so false does not prove the segment visible:
// with a window from 0 to 100, the line from (-50,10) to (10,-50) misses it but is still reported
// as not outside.
bool isSegmentOutsideWindow(const double a[2], const double b[2]) {
    // While the section editor is open no segment is left out, which also holds for
    // isNodePairOutsideWindow.
    if (sectionEditorDialog) return false;
    const PixelRect& r = ViewState.windowRect;
    return (a[0] < r.left && b[0] < r.left) || (a[0] > r.right && b[0] > r.right) || (a[1] < r.top && b[1] < r.top) ||
           (a[1] > r.bottom && b[1] > r.bottom);
}

// The same four-sided test on pixels, but without the exception for the section editor.
bool isWindowSegmentOutside(PixelPoint a, PixelPoint b) {
    const PixelRect& r = ViewState.windowRect;
    return (a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) || (a.y < r.top && b.y < r.top) ||
           (a.y > r.bottom && b.y > r.bottom);
}

bool isNodePairOutsideWindow(const Node* first, const Node* second) {
    return isSegmentOutsideWindow(first->screenCoordinates, second->screenCoordinates);
}

bool isSegmentOnGridPlane(const double a[3], const double b[3]) {
    if (!gridPlanes.gridShown) return false;
    for (int plane = 0; plane < 3; ++plane)
        if (isOnGridPlane(a, plane) && isOnGridPlane(b, plane)) return true;
    return false;
}

bool isPointOnGridPlane(const double a[3]) {
    if (!gridPlanes.gridShown) return false;
    for (int plane = 0; plane < 3; ++plane)
        if (isOnGridPlane(a, plane)) return true;
    return false;
}

bool isPolylineOnGridPlane() {
    const CurvePointBufferRecord& b = CurvePointBuffer;
    // An empty buffer has to be turned away here, because the loop below would find all of its
    // points on the first plane.
    if (!gridPlanes.gridShown || b.pointCount <= 0) return false;
    for (int plane = 0; plane < 3; ++plane) {
        bool all = true;
        for (int16_t i = 0; i < b.pointCount && all; ++i) all = isOnGridPlane(b.points[i], plane);
        if (all) return true;
    }
    return false;
}

void drawArcPolyline(double radius, double fromAngle, double toAngle, int32_t segments, const double centre[3]) {
    // At least six points, however few segments are asked for; 10 segments give 11 points.
    int32_t count = std::max(segments + 1, 6);
    // growCurvePointBuffer takes no argument, so the count is stored in the buffer record before
    // the call, and the points are fetched only after it.
    CurvePointBuffer.pointCount = (int16_t)count;
    growCurvePointBuffer();
    for (int32_t i = 0; i < count; ++i) {
        // Angles are in radians. Dividing by count - 1 puts the last point at toAngle: 0 to pi
        // with 6 segments gives 7 points, pi / 6 apart.
        double t = fromAngle + (toAngle - fromAngle) * i / (count - 1);
        double* p = CurvePointBuffer.points[i];
        p[0] = centre[0] + radius * std::cos(t);
        p[1] = centre[1] + radius * std::sin(t);
        p[2] = centre[2];
    }
    // Goes straight to drawing, so an arc is drawn whatever the current pass, and the points the
    // buffer held before are lost.
    drawCurvePolyline();
}

void drawParabolaThrough(PixelPoint start, PixelPoint middle, PixelPoint end) {
    auto at = [&](double t) {
        // Weights of the quadratic that meets start at t = 0, middle at 0.5 and end at 1; they add
        // up to 1. At t = 0.25 they are 0.375, 0.75 and -0.125.
        double a = 2 * (t - 0.5) * (t - 1), b = 4 * t * (1 - t), c = 2 * t * (t - 0.5);
        return PixelPoint{(int32_t)(a * start.x + b * middle.x + c * end.x),
                          (int32_t)(a * start.y + b * middle.y + c * end.y)};
    };
    // Sixteen chords, each starting at the very pixel where the one before ended, since both are
    // computed from the same t.
    for (int i = 0; i < 16; ++i) drawScreenLine(at(i * 0.0625), at((i + 1) * 0.0625));
}

// Refreshes the stored screen positions that drawCurveNodeMarks and drawNodeToNodeLine rely on;
// needed again once the view or the node coordinates change.
void projectCurveChainNodes(Curve* curve) {
    for (Curve* segment = curve; segment; segment = segment->next)
        for (int16_t i = 0; i < segment->nodeCount; ++i)
            projectPointToScreen(segment->nodes[i]->coordinates, segment->nodes[i]->screenCoordinates, 2);
}

// The curve list window is not built, so no curve is current in it.
void highlightListedCurve() {}
