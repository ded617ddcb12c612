// Sphere and flat plane lines through the polyline passes, the fills of both, and the
// screen box of every primitive kind for the fit of the view.
// LEAST: the free-form parameter lines and control net, the cylinder and torus outlines
// in the window-system picture (the torus has its OpenGL mesh) and their fills are not
// built; those kinds produce no lines here.
#include "graphics/primitive_drawing.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "graphics/curve_drawing.h"
#include "graphics/display_filters.h"
#include "graphics/gl_pen_colours.h"
#include "graphics/render_switches.h"
#include "graphics/stock_pens.h"
#include "graphics/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

// When nonzero, spheres are drawn as their silhouette alone, without the three great circles.
uint8_t outlineOnlyDrawing = 0;

namespace {

constexpr double twoPi = 6.283185307179586;

// Axis j of the view (0 right, 1 up, 2 toward the viewer) in model coordinates.
void viewAxis(int j, double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = ViewState.orientation[k][j];
}

// A full circle about the centre with the normal, starting at the start point, into the
// CurvePointBuffer, as the curve kernel tessellates one.
void tessellateFullCircle(const double centre[3], double radius, const double normal[3], const double start[3]) {
    // The temporary curve points at this local array and at startPoint, so it is valid only within
    // this call.
    double controlPoint[1][3] = {{centre[0], centre[1], centre[2]}};
    ModelPoint startPoint{};
    Curve circle{};
    for (int k = 0; k < 3; ++k) {
        startPoint.coordinates[k] = start[k];
        circle.geometry[curvePlaneNormal][k] = normal[k];
    }
    circle.kind = curveClockwiseCircle;
    circle.controlPointCount = 1;
    circle.controlPoints = controlPoint;
    circle.endPoints[0] = &startPoint;
    circle.geometryValues[curveFirstRadius] = radius;
    circle.geometryValues[curveSweepAngle] = twoPi;
    tessellateCurve(&circle);
}

// A circle facing the viewer, starting at the top of the ball; in a parallel projection this is
// the ball's exact outline. The caller must have checked firstPoint.
void sphereSilhouette(const SurfacePrimitive* p) {
    const double* c = p->firstPoint->coordinates;
    double normal[3], up[3], start[3];
    viewAxis(2, normal);
    viewAxis(1, up);
    for (int k = 0; k < 3; ++k) start[k] = c[k] + p->radius1 * up[k];
    tessellateFullCircle(c, p->radius1, normal, start);
}

// Overwrites the shared buffer with the two ends. The result is that of the polyline pass, and the
// callers stop at true.
bool submitTwoPointLine(const double a[3], const double b[3]) {
    CurvePointBufferRecord& buffer = CurvePointBuffer;
    buffer.pointCount = 0;
    growCurvePointBuffer();
    for (int k = 0; k < 3; ++k) {
        buffer.points[0][k] = a[k];
        buffer.points[1][k] = b[k];
    }
    buffer.pointCount = 2;
    return submitCurvePolyline();
}

void planeCorners(const SurfacePrimitive* p, double corners[4][3]) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) corners[i][k] = p->controlPoints[i][k];
    // The fourth corner completes a parallelogram: (0, 0), (4, 0), (4, 3) give (4, 3) - (4, 0) +
    // (0, 0) = (0, 3).
    for (int k = 0; k < 3; ++k) corners[3][k] = corners[2][k] - corners[1][k] + corners[0][k];
}

// Three control points are needed, since the fourth corner is derived from them.
bool hasPlaneCorners(const SurfacePrimitive* p) { return p->controlPoints && p->controlPointCount >= 3; }

PixelPoint windowPointOf(const double point[3]) {
    int32_t w[2];
    projectPointToWindow(point, w);
    return PixelPoint{w[0], w[1]};
}

// Only widens the bounds, so the caller must supply starting values. fmin and fmax pass over a NaN
// coordinate and keep the other operand.
void takeScreenPoint(const double point[3], double min[2], double max[2]) {
    double s[3];
    projectPointToScreen(point, s, 2);
    for (int k = 0; k < 2; ++k) {
        min[k] = std::fmin(min[k], s[k]);
        max[k] = std::fmax(max[k], s[k]);
    }
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit part of e across the unit axis a; false when e runs along a.
bool acrossAxis(const double e[3], const double a[3], double out[3]) {
    // Subtracting the part along a is correct only while a has unit length.
    double along = dot(e, a);
    for (int k = 0; k < 3; ++k) out[k] = e[k] - along * a[k];
    double length = std::sqrt(dot(out, out));
    // Stops before a division by almost zero. The output then holds a meaningless remainder, so it
    // must not be used after false.
    if (length < 1e-12) return false;
    for (int k = 0; k < 3; ++k) out[k] /= length;
    return true;
}

// The points of a ring (radius about the unit axis through the centre, widened by the
// tube radius in every direction) that lie farthest along the two screen axes.
void takeRingIntoBounds(const double centre[3], const double axis[3], double ring, double tube, double min[2],
                        double max[2]) {
    for (int j = 0; j < 2; ++j) {
        double e[3], w[3] = {0, 0, 0}, p[3];
        viewAxis(j, e);
        // A ring reaches farthest along e in the direction of e's part across the axis. With ring
        // 5 and tube 1 seen along the axis, the points lie 6 from the centre. If the axis runs
        // along e, the ring adds nothing and only the tube's 1 remains.
        bool across = acrossAxis(e, axis, w);
        for (int sign = -1; sign <= 1; sign += 2) {
            for (int k = 0; k < 3; ++k) p[k] = centre[k] + sign * ((across ? ring * w[k] : 0.0) + tube * e[k]);
            takeScreenPoint(p, min, max);
        }
    }
}

}  // namespace

// Sends the silhouette through the current polyline pass, then adds the viewer-facing halves of
// three great circles. True means that a pass ended the work early; a sphere without a centre
// point gives false.
bool drawSpherePrimitive(const SurfacePrimitive* p) {
    if (!p->firstPoint) return false;
    sphereSilhouette(p);
    if (submitCurvePolyline()) return true;
    const double* c = p->firstPoint->coordinates;
    double centreScreen[3];
    projectPointToScreen(c, centreScreen, 3);
    // The great circles lie inside the silhouette, so they cannot widen the extents.
    if (polylinePass == passExtents || outlineOnlyDrawing) return false;
    // Passes other than drawing go through submitWindowSegment even in an OpenGL view, because
    // they need its result.
    bool gl = openGlViewFlag && polylinePass == passDraw;
    selectSilverPen();
    if (gl) applyPenColorToGl();
    const double r = p->radius1;
    for (int axis = 0; axis < 3; ++axis) {
        double normal[3] = {0, 0, 0}, start[3] = {c[0], c[1], c[2]};
        normal[axis] = 1;
        // The start point is moved along the next axis, which is perpendicular to the normal; for
        // axis 2 that wraps round to axis 0.
        start[(axis + 1) % 3] += r;
        tessellateFullCircle(c, r, normal, start);
        const CurvePointBufferRecord& b = CurvePointBuffer;
        std::vector<double> depth((size_t)b.pointCount);
        std::vector<double> screen((size_t)b.pointCount * 2);
        for (int32_t i = 0; i < b.pointCount; ++i) {
            double s[3];
            projectPointToScreen(b.points[i], s, 3);
            // Depth is taken relative to the centre: positive values are the half toward the
            // viewer, the only one drawn.
            depth[(size_t)i] = s[2] - centreScreen[2];
            screen[2 * (size_t)i] = s[0];
            screen[2 * (size_t)i + 1] = s[1];
        }
        if (gl) glBegin(GL_LINES);
        for (int32_t i = 1; i < b.pointCount; ++i) {
            double d0 = depth[(size_t)i - 1], d1 = depth[(size_t)i];
            bool front0 = d0 > 0, front1 = d1 > 0;
            if (!front0 && !front1) continue;
            // Where the circle passes behind the centre's depth.
            double t = (front0 && front1) ? 0.0 : d1 / (d1 - d0);
            double from[3], to[3], sFrom[2], sTo[2];
            for (int k = 0; k < 3; ++k) {
                // With depths 3 and -1, t = -1 / (-1 - 3) = 0.25, and 0.25 * 3 + 0.75 * -1 = 0
                // puts the crossing at the centre's depth. One end is in front and the other is
                // not, so the divisor cannot be zero.
                double crossing = t * b.points[i - 1][k] + (1 - t) * b.points[i][k];
                from[k] = front0 ? b.points[i - 1][k] : crossing;
                to[k] = front1 ? b.points[i][k] : crossing;
            }
            // The same t cuts the projected points, so the window segment ends where the model
            // segment does.
            for (int k = 0; k < 2; ++k) {
                double previous = screen[2 * (size_t)(i - 1) + (size_t)k], current = screen[2 * (size_t)i + (size_t)k];
                double crossing = t * previous + (1 - t) * current;
                sFrom[k] = front0 ? previous : crossing;
                sTo[k] = front1 ? current : crossing;
            }
            // OpenGL takes the model coordinates and projects them itself; the other route takes
            // window pixels, with fractions cut off.
            if (gl) {
                glVertex3dv(from);
                glVertex3dv(to);
            } else if (submitWindowSegment(PixelPoint{(int32_t)sFrom[0], (int32_t)sFrom[1]},
                                           PixelPoint{(int32_t)sTo[0], (int32_t)sTo[1]})) {
                // The silver pen must not outlive this function, so the early return puts the
                // black one back as well.
                selectBlackPen();
                return true;
            }
        }
        if (gl) glEnd();
    }
    selectBlackPen();
    if (gl) applyPenColorToGl();
    return false;
}

bool drawFlatPlanePrimitive(const SurfacePrimitive* p) {
    if (!hasPlaneCorners(p)) return false;
    double corners[4][3];
    planeCorners(p, corners);
    static const int sides[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& side : sides)
        if (submitTwoPointLine(corners[side[0]], corners[side[1]])) return true;
    return false;
}

// For the other kinds, false means that nothing was submitted, so they never count as touched and
// add no extents.
bool drawSurfacePrimitiveLines(const SurfacePrimitive* primitive) {
    switch (primitive->kind) {
    case primitiveSphere: return drawSpherePrimitive(primitive);
    case primitiveFlatPlane: return drawFlatPlanePrimitive(primitive);
    default: return false;
    }
}

void drawSurfacePrimitiveBoundaryCurves(const SurfacePrimitive* primitive) {
    if (!primitive->boundaryCurves) return;
    for (int16_t i = 0; i < primitive->boundaryCurveCount; ++i)
        for (Curve* segment = primitive->boundaryCurves[i]; segment; segment = segment->next) {
            int16_t nodes = segment->nodeCount;
            // The node count is zero only while the segment is drawn and is put back straight
            // after; a return added in between would lose it.
            segment->nodeCount = 0;
            drawCurveObject(segment, true);
            segment->nodeCount = nodes;
        }
}

void measureSurfacePrimitiveExtents(const SurfacePrimitive* primitive) {
    polylinePass = passExtents;
    // The box starts inside out, so the first point taken sets all four sides. After a null
    // primitive or a kind without lines it stays inside out, which the caller has to expect.
    passWindowBox = PixelRect{2147483647, 2147483647, -2147483647, -2147483647};
    if (primitive) drawSurfacePrimitiveLines(primitive);
}

// Hidden surfaces cannot be touched. For a sphere the front halves of the great circles count too,
// unless outlineOnlyDrawing is set.
bool testSurfacePrimitiveInBox(const SurfacePrimitive* primitive) {
    if (!primitive || primitiveSurfacesHidden) return false;
    polylinePass = passWindowTouch;
    return drawSurfacePrimitiveLines(primitive);
}

void fillSurfacePrimitive(const SurfacePrimitive* primitive) {
    if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1]) return;
    std::vector<PixelPoint> points;
    if (primitive->kind == primitiveFlatPlane && hasPlaneCorners(primitive)) {
        double corners[4][3];
        planeCorners(primitive, corners);
        for (const auto& corner : corners) points.push_back(windowPointOf(corner));
    } else if (primitive->kind == primitiveSphere && primitive->firstPoint) {
        // The ball is filled as the polygon of its silhouette circle.
        sphereSilhouette(primitive);
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) points.push_back(windowPointOf(CurvePointBuffer.points[i]));
    }
    fillPolygon(points.data(), (int32_t)points.size());
}

// Primitives that the display filter rejects leave the bounds as they are.
void takePrimitiveIntoScreenBounds(const SurfacePrimitive* p, double min[2], double max[2]) {
    if (!passesPrimitiveDisplayFilter(p)) return;
    if (p->kind == primitiveFlatPlane && hasPlaneCorners(p)) {
        double corners[4][3];
        planeCorners(p, corners);
        for (const auto& corner : corners) takeScreenPoint(corner, min, max);
        return;
    }
    if (!p->firstPoint) return;
    const double* c = p->firstPoint->coordinates;
    double frame[3][3];
    switch (p->kind) {
    case primitiveSphere: {
        // Any axis will do: the tube radius alone widens the point to the ball.
        const double axis[3] = {0, 0, 1};
        takeRingIntoBounds(c, axis, 0.0, p->radius1, min, max);
        break;
    }
    case primitiveCylinder:
        if (!p->secondPoint) return;
        getSurfacePrimitiveFrame(p, frame);
        // The two end rings are enough, because the straight side between them cannot reach
        // farther than its ends. Each has its own radius, so a tapered shape is measured as well.
        takeRingIntoBounds(c, frame[2], p->radius1, 0.0, min, max);
        takeRingIntoBounds(p->secondPoint->coordinates, frame[2], p->radius2, 0.0, min, max);
        break;
    case primitiveTorus:
        getSurfacePrimitiveFrame(p, frame);
        // For a torus, radius2 is the ring and radius1 the tube; swapping them would give wrong
        // bounds.
        takeRingIntoBounds(c, frame[2], p->radius2, p->radius1, min, max);
        break;
    default: break;
    }
}
