// Sphere, flat plane, cylinder and torus lines and the parameter lines and control net of
// Bezier, B-spline and Lagrangian patches through the polyline passes, their fills, and the
// screen box of every primitive kind for the fit of the view.
#include "graphics/rendering/primitive_drawing.h"

#include "geometry/curve_display_points.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Turns surface primitives into lines, filled polygons and screen bounds. The line routines
// tessellate into the shared CurvePointBuffer, or compute window points directly, and hand them to
// the current polyline pass; a true result means that the pass has its answer and drawing stops.
// Fills project the same outlines to pixels and pass them to fillPolygon. The buffer is
// overwritten by the next tessellation, so its points must be used or copied before that. This
// flag drops the sphere's inner circles, the control nets and the inner Bezier lines.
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
    // The curve borrows these locals by pointer, so it is good only until this call returns.
    double controlPoint[1][3] = {{centre[0], centre[1], centre[2]}};
    ModelPoint startPoint{};
    // Zero initialisation leaves the second end point null and the unset values at 0; a full
    // circle is described by its start point and a sweep of two pi.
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

// Seen in parallel projection, a ball's outline is its great circle facing the viewer, so the
// normal is the view direction and the start lies one radius up the screen. The caller must have
// checked firstPoint.
void sphereSilhouette(const SurfacePrimitive* p) {
    const double* c = p->firstPoint->coordinates;
    double normal[3], up[3], start[3];
    viewAxis(2, normal);
    viewAxis(1, up);
    for (int k = 0; k < 3; ++k) start[k] = c[k] + p->radius1 * up[k];
    tessellateFullCircle(c, p->radius1, normal, start);
}

// Replaces whatever the CurvePointBuffer holds, so a tessellated arc must have been submitted
// before this is called.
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

// Three control points give a parallelogram, the fourth corner being the third minus the second
// plus the first: (0,0,0), (2,0,0), (2,1,0) yield (0,1,0). hasPlaneCorners must hold before the
// call.
void planeCorners(const SurfacePrimitive* p, double corners[4][3]) {
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) corners[i][k] = p->controlPoints[i][k];
    for (int k = 0; k < 3; ++k) corners[3][k] = corners[2][k] - corners[1][k] + corners[0][k];
}

bool hasPlaneCorners(const SurfacePrimitive* p) { return p->controlPoints && p->controlPointCount >= 3; }

PixelPoint windowPointOf(const double point[3]) {
    int32_t w[2];
    projectPointToWindow(point, w);
    return PixelPoint{w[0], w[1]};
}

// Widens the caller's bounds, which must therefore be set beforehand. fmin and fmax pass over a
// NaN, so a point that projects to one leaves the bounds as they were.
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
    // Subtracting the part along the axis is right only for an axis of length 1. On a false result
    // out holds the tiny remainder and must not be used.
    double along = dot(e, a);
    for (int k = 0; k < 3; ++k) out[k] = e[k] - along * a[k];
    double length = std::sqrt(dot(out, out));
    if (length < 1e-12) return false;
    for (int k = 0; k < 3; ++k) out[k] /= length;
    return true;
}

// The points of a ring (radius about the unit axis through the centre, widened by the
// tube radius in every direction) that lie farthest along the two screen axes.
void takeRingIntoBounds(const double centre[3], const double axis[3], double ring, double tube, double min[2],
                        double max[2]) {
    for (int j = 0; j < 2; ++j) {
        // A ring reaches farthest along a screen axis at its point in the direction w, and the
        // tube adds its radius straight along e. With ring 5, tube 1 and the axis toward the
        // viewer the reach is 6; with the axis at 60 degrees to e it is 5 x 0.866 + 1 = 5.33.
        double e[3], w[3] = {0, 0, 0}, p[3];
        viewAxis(j, e);
        bool across = acrossAxis(e, axis, w);
        for (int sign = -1; sign <= 1; sign += 2) {
            // When the ring's axis runs along e, the whole ring has one coordinate there, so the
            // ring term drops out and the tube alone counts.
            for (int k = 0; k < 3; ++k) p[k] = centre[k] + sign * ((across ? ring * w[k] : 0.0) + tube * e[k]);
            takeScreenPoint(p, min, max);
        }
    }
}


// A rim of a cylinder: angles from the start point centre + radius X, y axis N x X.
struct Rim {
    double centre[3];
    double radius;
    double x[3], y[3];
};

// The y direction is worked out as the normal cross x, so angles turn the same way about the
// normal on both rims of a cylinder. Normal (0,0,1) and x (1,0,0) give y (0,1,0). As the rims
// share x and y, equal angles on them are the two ends of one straight side line.
Rim makeRim(const double centre[3], double radius, const double frame[3][3]) {
    Rim rim;
    rim.radius = radius;
    for (int k = 0; k < 3; ++k) {
        rim.centre[k] = centre[k];
        rim.x[k] = frame[0][k];
    }
    const double* n = frame[2];
    rim.y[0] = n[1] * rim.x[2] - n[2] * rim.x[1];
    rim.y[1] = n[2] * rim.x[0] - n[0] * rim.x[2];
    rim.y[2] = n[0] * rim.x[1] - n[1] * rim.x[0];
    return rim;
}

// A rim of radius 0, the tip of a cone, gives its centre at any angle.
void pointOnRim(const Rim& rim, double angle, double out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = rim.centre[k] + rim.radius * (std::cos(angle) * rim.x[k] + std::sin(angle) * rim.y[k]);
}

// The arc between two angles into the CurvePointBuffer, 80 points per half turn, at least 6.
void tessellateRimArc(const Rim& rim, double from, double to) {
    // One radian gives 25 + 1 = 26 points. The minimum of 6 keeps the divisor below from reaching
    // zero, and makes an arc of no angle six equal points. An arc with to below from is sampled
    // backwards.
    int32_t count = std::max(std::abs((int32_t)((to - from) * 80 / 3.141592653589793)) + 1, 6);
    CurvePointBufferRecord& b = CurvePointBuffer;
    b.pointCount = count;
    growCurvePointBuffer();
    for (int32_t i = 0; i < count; ++i) pointOnRim(rim, from + (to - from) * i / (count - 1), b.points[i]);
}

// Rounding can push a sine slightly past 1, for which asin would return NaN.
double guardedAsin(double v) { return std::asin(std::fmax(-1.0, std::fmin(1.0, v))); }

// A zero vector stays zero instead of being divided by its length.
void unit(double v[3]) {
    double length = std::sqrt(dot(v, v));
    if (length > 0)
        for (int k = 0; k < 3; ++k) v[k] /= length;
}

// The result must not share storage with a or b, since out[0] is written before a[0] and b[0] are
// read for the last time.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The angle on the circle of the plane frame (x, y, n) where its outline touches the silhouette.
double circleSilhouetteAngle(const double x[3], const double y[3], const double n[3]) {
    double nv[3], xv[3], yv[3], view[3];
    rotateToView(n, nv, 3);
    rotateToView(x, xv, 3);
    rotateToView(y, yv, 3);
    // The wanted radius shows at a right angle to the projected normal: cos(theta) w[0] +
    // sin(theta) w[1] = 0. For w = (0.6, 0.8) the sine is -0.6 and the cosine 0.8, which sums to
    // 0. The second touching point lies half a turn further.
    double w[2] = {nv[0] * xv[0] + nv[1] * xv[1], nv[0] * yv[0] + nv[1] * yv[1]};
    double length = std::hypot(w[0], w[1]);
    if (length >= 1e-5) {
        double theta = -guardedAsin(w[0] / length);
        return w[1] < 0 ? -theta : theta;
    }
    // Seen face on or edge on, w vanishes and gives no direction. The angle then comes from the
    // depth of x, leaving its sign open.
    double theta = guardedAsin(xv[2] / std::sqrt(dot(xv, xv)));
    viewAxis(2, view);
    double d1 = 0, d2 = 0;
    for (int k = 0; k < 3; ++k) {
        d1 += (std::cos(theta) * x[k] + std::sin(theta) * y[k]) * view[k];
        d2 += (std::cos(theta) * x[k] - std::sin(theta) * y[k]) * view[k];
    }
    // Of the two signs, the one whose radius has less depth along the view direction wins, as the
    // outline's radius lies in the view plane.
    return std::fabs(d1) > std::fabs(d2) ? -theta : theta;
}

// Which way the cone's generator at the angle faces: +1 toward the viewer.
int coneGeneratorSide(const Rim& a, const Rim& b, const double normal[3], double angle) {
    // The tip of a cone has no radial direction, so the rim with a real radius supplies it.
    const Rim& reference = a.radius > 1e-5 ? a : b;
    double p0[3], p1[3], onReference[3], g[3], r[3], t[3], n[3], view[3];
    pointOnRim(a, angle, p0);
    pointOnRim(b, angle, p1);
    pointOnRim(reference, angle, onReference);
    for (int k = 0; k < 3; ++k) {
        g[k] = p1[k] - p0[k];
        r[k] = onReference[k] - reference.centre[k];
    }
    unit(g);
    unit(r);
    // The tangent crossed with the generator is the surface normal, whose sign depends on the
    // frame; it is turned to point away from the axis before being compared with the view.
    cross(r, normal, t);
    cross(t, g, n);
    unit(n);
    if (dot(n, r) < 0)
        for (double& c : n) c = -c;
    viewAxis(2, view);
    return dot(n, view) >= 0 ? 1 : -1;
}

// Equal angles mean that the rim takes no part. Without the test, tessellateRimArc would still
// deliver six copies of one point.
void appendRimArc(const Rim& rim, double from, double to, std::vector<PixelPoint>& points) {
    if (to == from) return;
    tessellateRimArc(rim, from, to);
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        points.push_back(windowPointOf(CurvePointBuffer.points[i]));
}

}  // namespace

// Submits the silhouette first, then the front halves of three great circles across the model
// axes. The extents pass stops after the silhouette, which already bounds the ball. Inside an
// OpenGL frame the halves go out as model-space lines; otherwise they are window segments that the
// pass may answer.
bool drawSpherePrimitive(const SurfacePrimitive* p) {
    if (!p->firstPoint) return false;
    sphereSilhouette(p);
    if (submitCurvePolyline()) return true;
    const double* c = p->firstPoint->coordinates;
    double centreScreen[3];
    projectPointToScreen(c, centreScreen, 3);
    if (polylinePass == passExtents || outlineOnlyDrawing) return false;
    bool gl = openGlViewFlag && polylinePass == passDraw;
    selectSilverPen();
    if (gl) applyPenColorToGl();
    const double r = p->radius1;
    for (int axis = 0; axis < 3; ++axis) {
        double normal[3] = {0, 0, 0}, start[3] = {c[0], c[1], c[2]};
        normal[axis] = 1;
        // The next axis in turn is perpendicular to the normal, so the start point lies in the
        // circle's plane.
        start[(axis + 1) % 3] += r;
        tessellateFullCircle(c, r, normal, start);
        const CurvePointBufferRecord& b = CurvePointBuffer;
        std::vector<double> depth((size_t)b.pointCount);
        std::vector<double> screen((size_t)b.pointCount * 2);
        for (int32_t i = 0; i < b.pointCount; ++i) {
            double s[3];
            projectPointToScreen(b.points[i], s, 3);
            // Depth is taken relative to the centre, so its sign tells the front half from the
            // back.
            depth[(size_t)i] = s[2] - centreScreen[2];
            screen[2 * (size_t)i] = s[0];
            screen[2 * (size_t)i + 1] = s[1];
        }
        // The way out in the middle of the loop is reached only without OpenGL, so this glBegin
        // gets its glEnd.
        if (gl) glBegin(GL_LINES);
        for (int32_t i = 1; i < b.pointCount; ++i) {
            double d0 = depth[(size_t)i - 1], d1 = depth[(size_t)i];
            bool front0 = d0 > 0, front1 = d1 > 0;
            if (!front0 && !front1) continue;
            // Where the circle passes behind the centre's depth.
            double t = (front0 && front1) ? 0.0 : d1 / (d1 - d0);
            double from[3], to[3], sFrom[2], sTo[2];
            for (int k = 0; k < 3; ++k) {
                // t weights the previous point so that the depth becomes 0: depths -1 and 3 give t
                // = 0.75, and 0.75 x -1 + 0.25 x 3 = 0. One depth is positive here and the other
                // is not, so the divisor of t cannot be zero.
                double crossing = t * b.points[i - 1][k] + (1 - t) * b.points[i][k];
                from[k] = front0 ? b.points[i - 1][k] : crossing;
                to[k] = front1 ? b.points[i][k] : crossing;
            }
            for (int k = 0; k < 2; ++k) {
                double previous = screen[2 * (size_t)(i - 1) + (size_t)k], current = screen[2 * (size_t)i + (size_t)k];
                double crossing = t * previous + (1 - t) * current;
                sFrom[k] = front0 ? previous : crossing;
                sTo[k] = front1 ? current : crossing;
            }
            if (gl) {
                glVertex3dv(from);
                glVertex3dv(to);
            } else if (submitWindowSegment(PixelPoint{(int32_t)sFrom[0], (int32_t)sFrom[1]},
                                           PixelPoint{(int32_t)sTo[0], (int32_t)sTo[1]})) {
                // The silver pen must be put back on this way out too; the OpenGL colour was not
                // touched on this branch.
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

// Sides go out one at a time as two-point lines, so the pass can stop at the first one that
// answers it. A plane without three control points draws nothing.
bool drawFlatPlanePrimitive(const SurfacePrimitive* p) {
    if (!hasPlaneCorners(p)) return false;
    double corners[4][3];
    planeCorners(p, corners);
    static const int sides[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& side : sides)
        if (submitTwoPointLine(corners[side[0]], corners[side[1]])) return true;
    return false;
}

namespace {

// The rims of a cylinder seen in the view and the angles of its silhouette on the partial rim.
struct CylinderOutline {
    // The partial rim is drawn between t0 and t1, the full one all round. The side lines join the
    // rims at t0 and t1, and exist only when silhouette is true.
    Rim partial, full;
    double t0, t1;
    bool silhouette;
};

// Chooses the rim drawn whole, finds the half turn of the other that faces the viewer, and for a
// cone shifts the ends of that arc to where its side really turns away. Both rims are copied into
// the result, so nothing in it refers to the locals here. Both end points must exist.
CylinderOutline cylinderOutline(const SurfacePrimitive* p) {
    double frame[3][3];
    getSurfacePrimitiveFrame(p, frame);
    const Rim a = makeRim(p->firstPoint->coordinates, p->radius1, frame);
    const Rim b = makeRim(p->secondPoint->coordinates, p->radius2, frame);
    const Rim& reference = a.radius > 1e-5 ? a : b;
    double xv[3], nv[3];
    rotateToView(reference.x, xv, 3);
    rotateToView(frame[2], nv, 3);
    // When the frame's axis leans away from the viewer or lies in the view plane, the first rim is
    // the whole one; otherwise the second is.
    const Rim& partial = nv[2] <= 0 ? b : a;
    const Rim& full = nv[2] <= 0 ? a : b;
    const double dr = partial.radius - full.radius;
    const double pi = 3.141592653589793;
    bool silhouette = true, cone = false;
    double t0 = 0, t1 = 0;
    auto none = [&] {
        silhouette = false;
        t0 = 0;
        // Without side lines the partial rim shows as a full circle if it is the larger one and
        // not at all otherwise: partial 5 against full 3 gives an end angle of two pi, partial 3
        // against full 5 gives 0.
        t1 = dr > 1e-5 ? 2 * pi : 0;
    };
    // Within about 2.6 degrees of looking along the axis, the side lines are dropped.
    if (std::fabs(nv[2]) > 0.999) {
        none();
    } else if (std::fabs(nv[2]) >= 1e-5) {
        double theta = circleSilhouetteAngle(reference.x, reference.y, frame[2]);
        // The silhouette angle fixes the ends of the arc but not which half is meant. The half
        // toward the viewer is the one holding +x when x points to the viewer and -x when it does
        // not: theta = -30 degrees with x pointing away gives 150 to 330 degrees, which contains
        // 180.
        t0 = theta;
        if (xv[2] <= 0 && theta < 0) t0 = theta + pi;
        else if (xv[2] > 0 && theta > 0) t0 = theta - pi;
        t1 = t0 + pi;
        cone = std::fabs(dr) > 1e-5;
    } else {
        t0 = guardedAsin(xv[2]);
        t1 = t0 + pi;
    }
    if (silhouette && cone) {
        double tm = (t0 + t1) / 2, q[3];
        double cp[3], cf[3], sp[3], sf[3];
        projectPointToScreen(partial.centre, cp, 2);
        projectPointToScreen(full.centre, cf, 2);
        pointOnRim(partial, tm, q);
        projectPointToScreen(q, sp, 2);
        pointOnRim(full, tm, q);
        projectPointToScreen(q, sf, 2);
        double d1 = std::hypot(sp[0] - cp[0], sp[1] - cp[1]), d2 = std::hypot(sf[0] - cf[0], sf[1] - cf[1]);
        double d3 = std::hypot(cf[0] - cp[0], cf[1] - cp[1]);
        // If the projected radii differ by more than the projected centres are apart, one rim
        // shows inside the other and the cone has no side lines. Radii 8 and 3 with centres 4
        // apart are such a case, as 5 is more than 4.
        if (std::fabs(d1 - d2) > d3) {
            none();
        } else {
            auto side = [&](double angle) { return coneGeneratorSide(a, b, frame[2], angle); };
            // The true angle lies within a quarter turn of the cylinder's angle t0, on one side or
            // the other. The upper side is tried first, and the lower one if both ends there face
            // alike.
            double a0 = t0, a1 = t0 + 0.998 * pi / 2;
            int s0 = side(a0), s1 = side(a1);
            if (s0 * s1 > 0) {
                a1 = t0;
                s1 = s0;
                a0 = t0 - 0.998 * pi / 2;
                s0 = side(a0);
            }
            if (s0 * s1 > 0) {
                // No change of facing on either side means the cone has no edge to draw.
                none();
            } else {
                double am = a0;
                for (int i = 0; i < 30; ++i) {
                    am = (a0 + a1) / 2;
                    // a1 keeps the facing s1 and a0 the opposite one, so the change stays between
                    // them. Thirty halvings narrow a quarter turn to about 1.5e-9 radians.
                    if (s1 * side(am) < 0) a0 = am;
                    else a1 = am;
                }
                double delta = std::fabs(t0 - am);
                // The shift is the same at both ends by symmetry: the arc shrinks on the smaller
                // rim and grows on the larger one.
                if (dr <= 0) {
                    t0 += delta;
                    t1 -= delta;
                } else {
                    t0 -= delta;
                    t1 += delta;
                }
            }
        }
    }
    return CylinderOutline{partial, full, t0, t1, silhouette};
}

// The far rim seen through the near opening: the arcs of the partial and the full rim that
// bound the lens where the two projected rims overlap; false when they do not.
struct LensArcs {
    // A pair of equal angles means that this rim adds nothing to the lens.
    double partialFrom, partialTo, fullFrom, fullTo;
};

bool farRimLensArcs(const CylinderOutline& o, LensArcs* arcs) {
    const Rim &partial = o.partial, &full = o.full;
    const double pi = 3.141592653589793;
    double sp[3], sf[3];
    projectPointToScreen(partial.centre, sp, 3);
    projectPointToScreen(full.centre, sf, 3);
    double d[3], distance[3];
    for (int k = 0; k < 3; ++k) {
        // Dividing by the scale brings the screen offsets back to model lengths, comparable with
        // the radii.
        d[k] = (sf[k] - sp[k]) / ViewState.mainScale;
        distance[k] = full.centre[k] - partial.centre[k];
    }
    // Rims about one centre: no opening to look through.
    const double apart = std::sqrt(dot(distance, distance));
    if (apart == 0) return false;
    double l2 = std::hypot(d[0], d[1]), c = d[2] / apart;
    // c is the share of the rims' distance that runs in depth. It is tested before it divides,
    // which also turns away views close to edge on and a full rim that lies behind.
    if (!(c > 0.01 && l2 / c < partial.radius + full.radius)) return false;
    // Followed along the view direction onto one plane, the rims stay true circles with centres l
    // apart. A distance of 10 with c = 0.8 and l2 = 6 gives l = 7.5, so two rims of radius 5
    // overlap because 7.5 is below 10.
    double l = l2 / c, rp = partial.radius, rf = full.radius;
    // One rim inside the other: the lens is the whole smaller rim.
    if (l <= std::fabs(rp - rf)) {
        if (rp <= rf) *arcs = LensArcs{0, 2 * pi, 0, 0};
        else *arcs = LensArcs{0, 0, 0, 2 * pi};
        return true;
    }
    // Past the nested case l and both radii are above zero, so these divisions hold. x is the
    // distance from the partial rim's centre to the chord through the two crossings: l = 7.5 and
    // radii 5 give 3.75, and alpha = acos(0.75), about 41 degrees.
    double x = (l * l + rp * rp - rf * rf) * 0.5 / l;
    double alpha = std::acos(std::fmax(-1.0, std::fmin(1.0, x / rp)));
    double beta = std::acos(std::fmax(-1.0, std::fmin(1.0, (l - x) / rf)));
    // The partial rim's share of the lens lies opposite the middle of its visible arc, while the
    // full rim's share lies at that middle.
    double m = (o.t0 + o.t1) * 0.5 + pi;
    *arcs = LensArcs{m - alpha, m + alpha, (m - pi) - beta, (m - pi) + beta};
    return true;
}

// The window points of the lens.
bool farRimLens(const CylinderOutline& o, std::vector<PixelPoint>& points) {
    LensArcs arcs;
    // On false the list is left as it was, so callers can rely on it staying empty.
    if (!farRimLensArcs(o, &arcs)) return false;
    // Both arcs run with rising angle, so the second starts at the crossing where the first ends
    // and the list goes round the lens once.
    appendRimArc(o.partial, arcs.partialFrom, arcs.partialTo, points);
    appendRimArc(o.full, arcs.fullFrom, arcs.fullTo, points);
    return true;
}

// Inside an OpenGL frame a closed outline of rim arcs is one line loop in model space, in
// the colour of the primitive's other lines, so that it lands in the frame rather than on
// the image the frame covers.
void glRimArcVertices(const Rim& rim, double from, double to) {
    // An arc of no angle adds nothing, not a point of its rim (a nested lens has one).
    if (to == from) return;
    tessellateRimArc(rim, from, to);
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) glVertex3dv(CurvePointBuffer.points[i]);
}

// Used where a cylinder has no side lines, to show the partial rim whole.
void drawFullRimLoopGl(const Rim& rim) {
    glBegin(GL_LINE_LOOP);
    glRimArcVertices(rim, 0, 2 * 3.141592653589793);
    glEnd();
}

void drawLensLoopGl(const CylinderOutline& o, const LensArcs& arcs) {
    // One loop holds both arcs, and its closing segment leads back to the start of the first.
    glBegin(GL_LINE_LOOP);
    glRimArcVertices(o.partial, arcs.partialFrom, arcs.partialTo);
    glRimArcVertices(o.full, arcs.fullFrom, arcs.fullTo);
    glEnd();
}

void appendRimPoint(const Rim& rim, double angle, std::vector<PixelPoint>& points) {
    double q[3];
    pointOnRim(rim, angle, q);
    points.push_back(windowPointOf(q));
}

// Leaves out the first point because the caller has already appended it as a corner.
void appendRimArcAfterFirst(const Rim& rim, double from, double to, std::vector<PixelPoint>& points) {
    tessellateRimArc(rim, from, to);
    for (int32_t i = 1; i < CurvePointBuffer.pointCount; ++i)
        points.push_back(windowPointOf(CurvePointBuffer.points[i]));
}

// Without side lines the two rims are filled as separate discs, the partial one first. Otherwise
// the body is one polygon, followed by the lens of the opening as a second polygon on top.
void fillCylinderPrimitive(const SurfacePrimitive* p) {
    const CylinderOutline o = cylinderOutline(p);
    const double pi = 3.141592653589793;
    std::vector<PixelPoint> points;
    if (!o.silhouette) {
        appendRimArc(o.partial, 0, 2 * pi, points);
        fillPolygon(points.data(), (int32_t)points.size());
        points.clear();
        appendRimArc(o.full, 0, 2 * pi, points);
        fillPolygon(points.data(), (int32_t)points.size());
        return;
    }
    appendRimPoint(o.full, o.t0, points);
    appendRimPoint(o.partial, o.t0, points);
    appendRimArcAfterFirst(o.partial, o.t0, o.t1, points);
    appendRimPoint(o.partial, o.t1, points);
    appendRimPoint(o.full, o.t1, points);
    // Adding a full turn keeps the angle rising, so the arc goes round the side away from the
    // partial arc. With t0 = 0 and t1 = pi it runs from pi to two pi; ending at t0 would run back
    // over the other half.
    appendRimArcAfterFirst(o.full, o.t1, o.t0 + 2 * pi, points);
    fillPolygon(points.data(), (int32_t)points.size());
    points.clear();
    if (farRimLens(o, points)) fillPolygon(points.data(), (int32_t)points.size());
}

}  // namespace

// The order is partial arc, whole rim, side lines, then the closed outline of the opening. The
// first three can end a pass early; the closed outline is drawn only in the drawing pass.
bool drawCylinderPrimitive(const SurfacePrimitive* p) {
    if (!p->firstPoint || !p->secondPoint) return false;
    const CylinderOutline o = cylinderOutline(p);
    const Rim &partial = o.partial, &full = o.full;
    const double t0 = o.t0, t1 = o.t1, pi = 3.141592653589793;
    const bool silhouette = o.silhouette;
    tessellateRimArc(partial, t0, t1);
    if (submitCurvePolyline()) return true;
    tessellateRimArc(full, 0, 2 * pi);
    if (submitCurvePolyline()) return true;
    // The rims suffice for the extents, since a side line joins two rim points and reaches no
    // farther than they do.
    if (polylinePass == passExtents) return false;
    // The closed outlines go to the view in the drawing pass only: a pick or touch pass
    // must leave the picture alone.
    const bool drawing = polylinePass == passDraw && !openGlViewFlag;
    const bool glFrame = polylinePass == passDraw && openGlViewFlag;
    std::vector<PixelPoint> points;
    if (!silhouette) {
        if (glFrame) {
            drawFullRimLoopGl(partial);
            return false;
        }
        appendRimArc(partial, 0, 2 * pi, points);
        if (drawing) drawClosedPolyline(points.data(), (int32_t)points.size());
        return false;
    }
    for (double t : {t0, t1}) {
        double from[3], to[3];
        pointOnRim(partial, t, from);
        pointOnRim(full, t, to);
        if (submitTwoPointLine(from, to)) return true;
    }
    if (glFrame) {
        LensArcs arcs;
        if (farRimLensArcs(o, &arcs)) drawLensLoopGl(o, arcs);
        return false;
    }
    if (farRimLens(o, points) && drawing) drawClosedPolyline(points.data(), (int32_t)points.size());
    return false;
}

namespace {

// The angle on the ring of the frame whose direction shows across the view-plane direction w.
double ringSilhouetteAngle(const double frame[3][3], const double w[2]) {
    // As with a single circle, the angle solves cos(a) u[0] + sin(a) u[1] = 0, here for a
    // direction given in the view plane. If that direction has no part along the ring's axes, the
    // angle is 0.
    double xv[2], yv[2];
    rotateToView(frame[0], xv, 2);
    rotateToView(frame[1], yv, 2);
    double u[2] = {w[0] * xv[0] + w[1] * xv[1], w[0] * yv[0] + w[1] * yv[1]};
    double length = std::hypot(u[0], u[1]);
    if (length < 1e-5) return 0;
    double angle = -guardedAsin(u[0] / length);
    return u[1] < 0 ? -angle : angle;
}

// A cross-section of the tube into the CurvePointBuffer: the half circle outside the ring
// between its ends on the axis side, from -pi/2 to pi/2 of the circle that starts at its
// outer point; the ends are kept.
void tubeHalf(const double c[3], const double radial[3], const double axis[3], double ring, double tube,
              double ends[2][3]) {
    Rim rim;
    rim.radius = tube;
    for (int k = 0; k < 3; ++k) {
        // The tube's circle is centred on the ring, and its ends lie one tube radius below and
        // above that centre along the axis. Ring 5 and tube 1 give ends at distance 5 and heights
        // -1 and 1, with the outermost point at 6.
        rim.centre[k] = c[k] + ring * radial[k];
        rim.x[k] = radial[k];
        rim.y[k] = axis[k];
    }
    const double halfPi = 1.5707963267948966;
    tessellateRimArc(rim, -halfPi, halfPi);
    const CurvePointBufferRecord& b = CurvePointBuffer;
    for (int k = 0; k < 3; ++k) {
        // The ends are copied out because the next half overwrites the buffer.
        ends[0][k] = b.points[0][k];
        ends[1][k] = b.points[b.pointCount - 1][k];
    }
}

}  // namespace

namespace {

// The general torus outline, step by step over a quarter of the ring: the outer and inner
// silhouette points in the turned window frame (mirrored into the other quarters by the
// caller) and which inner lines each step continues.
struct TorusOutline {
    // Twenty intervals and their starting point; a step draws the line from the point before it.
    static constexpr int steps = 21;
    double outer[steps][2], inner[steps][2];
    // The lower inner line's end at the step, moved to its crossing of the middle line.
    double lowerEnd[steps][2];
    bool upper[steps], lower[steps];
    // The centre's window position, and the cosine and sine of the turn that takes the turned
    // frame back to the window.
    double cw[2], cb, sb;
    PixelPoint toWindow(double q1, double q2) const {
        return PixelPoint{(int32_t)(cb * q1 - sb * q2 + cw[0]), (int32_t)(sb * q1 + cb * q2 + cw[1])};
    }
};

// Samples a quarter of the ring and finds, for each cross-section, the tube angle where the
// outline touches. That angle gives the outer point and the angle half a turn on gives the inner
// one. The inner points also decide how far the visible edge of the hole runs. frame and w must
// come from isTorusEdgeOn, with the edge-on case already handled.
void computeTorusOutline(const SurfacePrimitive* p, const double frame[3][3], const double w[2], TorusOutline& o) {
    const double r = p->radius1, ring = p->radius2, pi = 3.141592653589793;
    const double* c = p->firstPoint->coordinates;
    double cs[3];
    projectPointToScreen(c, cs, 2);
    o.cw[0] = cs[0], o.cw[1] = cs[1];
    const double lambda = std::hypot(w[0], w[1]);
    const double psi0 = ringSilhouetteAngle(frame, w) - pi / 2;
    // The turn lines the projected axis up with the second component. Looking straight along the
    // axis it has no direction, and a quarter turn is taken instead.
    double beta = lambda >= 1e-5 ? std::acos(std::fmax(-1.0, std::fmin(1.0, w[1] / lambda))) : pi / 2;
    if (w[0] < 0) beta = -beta;
    o.cb = std::cos(beta), o.sb = std::sin(beta);
    double graded[TorusOutline::steps];
    computeScaledGradedPositions(TorusOutline::steps - 1, 1 - lambda, pi / 2, graded);
    double view[3];
    viewAxis(2, view);
    double psiStart = psi0, toward = 0;
    // Of the two opposite ring angles at the start, the one whose ring point lies toward the
    // viewer is used.
    for (int k = 0; k < 3; ++k)
        toward += ring * (std::cos(psi0) * frame[0][k] + std::sin(psi0) * frame[1][k]) * view[k];
    if (toward < 0) psiStart += pi;
    // Window offsets from the centre's pixel turned so that the projected axis runs along
    // the second component: the outline is symmetric about both components.
    auto pointAt = [&](double psi, double theta, double q[2]) {
        // rho is the distance from the axis: with ring 5 and tube 1, theta = 0 gives 6 and theta =
        // pi gives 4, which is how one angle serves both outlines.
        const double rho = r * std::cos(theta) + ring, height = r * std::sin(theta);
        double point[3], s[3];
        for (int k = 0; k < 3; ++k)
            point[k] = c[k] + rho * std::cos(psi) * frame[0][k] + rho * std::sin(psi) * frame[1][k] +
                       height * frame[2][k];
        projectPointToScreen(point, s, 2);
        const double d[2] = {s[0] - o.cw[0], s[1] - o.cw[1]};
        // This is the inverse of the turn in toWindow, so points stored here come back to their
        // window places.
        q[0] = o.cb * d[0] + o.sb * d[1];
        q[1] = -o.sb * d[0] + o.cb * d[1];
    };
    bool continues = true, lowerShown = true, onStartSide = true;
    double side = 1, firstStep = 0;
    for (int i = 0; i < TorusOutline::steps; ++i) {
        const double psi = psiStart + graded[i];
        // The cross-section's frame: radial, the axis, and minus the ring's tangent.
        double radial[3], minusTangent[3];
        for (int k = 0; k < 3; ++k) {
            radial[k] = std::cos(psi) * frame[0][k] + std::sin(psi) * frame[1][k];
            minusTangent[k] = std::sin(psi) * frame[0][k] - std::cos(psi) * frame[1][k];
        }
        const double theta = circleSilhouetteAngle(radial, frame[2], minusTangent);
        double* q = o.outer[i];
        double* qi = o.inner[i];
        pointAt(psi, theta, q);
        pointAt(psi, theta + pi, qi);
        if (i == 0) side = q[1] < 0 ? -1 : 1;
        const bool wasOnStartSide = onStartSide;
        // The flag drops when the inner point passes to the other side of the middle line from the
        // first outer point, and it stays down from then on.
        if (onStartSide && side * qi[1] < 0) onStartSide = false;
        if (i == 1) firstStep = qi[1] - o.inner[0][1];
        // Once the inner line turns back against its first step it has reached the tip of the
        // visible hole edge, and no later step continues it.
        if (i >= 2 && continues && (qi[1] - o.inner[i - 1][1]) * firstStep < 0) continues = false;
        o.upper[i] = i > 0 && continues;
        o.lower[i] = i > 0 && continues && lowerShown;
        o.lowerEnd[i][0] = qi[0], o.lowerEnd[i][1] = qi[1];
        if (o.lower[i] && wasOnStartSide && !onStartSide) {
            // The lower inner line stops where it crosses the middle line.
            const double* previous = o.inner[i - 1];
            const double a = std::fabs(qi[1]), b = std::fabs(previous[1]);
            // The sizes of the two offsets weight the points so that the second component becomes
            // 0: previous 3 and current -1 give t = 0.25, and 0.25 x 3 - 0.75 x 1 = 0. If both are
            // almost 0, the previous point is taken.
            const double t = a + b >= 1e-5 ? a / (a + b) : 1.0;
            for (int k = 0; k < 2; ++k) o.lowerEnd[i][k] = t * previous[k] + (1 - t) * qi[k];
        }
        // Updated after its use above, so the step that crosses the middle line is still drawn,
        // cut short there, and the following ones are not.
        lowerShown = onStartSide;
    }
}

// The axis in the view plane: the widest cross-sections lie across both the axis and the
// view direction.
void edgeOnTorusFrame(const SurfacePrimitive* p, double across[3], double axis[3]) {
    double frame[3][3], view[3];
    getSurfacePrimitiveFrame(p, frame);
    viewAxis(2, view);
    // The cross product has a usable length here because the axis lies almost in the view plane,
    // far from the view direction.
    cross(frame[2], view, across);
    unit(across);
    for (int k = 0; k < 3; ++k) axis[k] = frame[2][k];
}

// Besides answering, this fills frame and w, which both callers go on to use for the general
// outline. The limit means an axis within about a quarter of a degree of the view plane.
bool isTorusEdgeOn(const SurfacePrimitive* p, double frame[3][3], double w[2]) {
    double nv[2];
    getSurfacePrimitiveFrame(p, frame);
    rotateToView(frame[2], nv, 2);
    w[0] = nv[0], w[1] = nv[1];
    return std::hypot(w[0], w[1]) > 0.99999;
}

// Edge on, the shape is one polygon of two tube halves. In other views the outer outline is filled
// whole or, when the lower hole edge shows, with the hole cut out.
void fillTorusPrimitive(const SurfacePrimitive* p) {
    double frame[3][3], w[2];
    std::vector<PixelPoint> points;
    if (isTorusEdgeOn(p, frame, w)) {
        double across[3], axis[3], ends[2][3];
        edgeOnTorusFrame(p, across, axis);
        for (int side = 0; side < 2; ++side) {
            double radial[3];
            for (int k = 0; k < 3; ++k) radial[k] = side == 0 ? across[k] : -across[k];
            tubeHalf(p->firstPoint->coordinates, radial, axis, p->radius2, p->radius1, ends);
            const CurvePointBufferRecord& b = CurvePointBuffer;
            // The second half runs backwards, so the polygon goes round once.
            for (int32_t i = 0; i < b.pointCount; ++i)
                points.push_back(windowPointOf(b.points[side == 0 ? i : b.pointCount - 1 - i]));
        }
        fillPolygon(points.data(), (int32_t)points.size());
        return;
    }
    TorusOutline o;
    computeTorusOutline(p, frame, w, o);
    constexpr int n = TorusOutline::steps;
    std::vector<PixelPoint> outer((size_t)(4 * n));
    // Marks slots of the inner outline that no step fills; they are sorted out by their x when the
    // hole is collected.
    const PixelPoint unset{-10000, -10000};
    std::vector<PixelPoint> inner((size_t)(4 * n), unset);
    bool innerShown = false;
    for (int k = 0; k < n; ++k) {
        const double *q = o.outer[k], *qi = o.inner[k], *e = o.lowerEnd[k];
        // The four mirrored quarters alternate between falling and rising index so that neighbours
        // in the list are neighbours on the outline. With n = 21, step 0 lands in slots 20, 21, 62
        // and 63, where the quarters meet.
        outer[(size_t)(n - k - 1)] = o.toWindow(q[0], q[1]);
        outer[(size_t)(n + k)] = o.toWindow(-q[0], q[1]);
        outer[(size_t)(3 * n - k - 1)] = o.toWindow(-q[0], -q[1]);
        outer[(size_t)(3 * n + k)] = o.toWindow(q[0], -q[1]);
        if (o.upper[k]) {
            inner[(size_t)(n - k - 1)] = o.toWindow(qi[0], qi[1]);
            inner[(size_t)(n + k)] = o.toWindow(-qi[0], qi[1]);
        }
        if (o.lower[k]) {
            // The lower half uses the shortened ends, so the hole stops at the middle line.
            inner[(size_t)(3 * n - k - 1)] = o.toWindow(-e[0], -e[1]);
            inner[(size_t)(3 * n + k)] = o.toWindow(e[0], -e[1]);
            innerShown = true;
        }
    }
    if (!innerShown) {
        fillPolygon(outer.data(), (int32_t)outer.size());
        return;
    }
    // The hole is left open: the inner outline runs the other way round inside the outer
    // one, joined to it by a cut there and back, so that the winding rule leaves it empty.
    points = outer;
    points.push_back(outer[0]);
    std::vector<PixelPoint> hole;
    for (const PixelPoint& point : inner)
        if (point.x > -9999) hole.push_back(point);
    for (auto it = hole.rbegin(); it != hole.rend(); ++it) points.push_back(*it);
    // The reversed walk began at this point, so adding it again closes the hole before the cut
    // leads back to the outer outline.
    points.push_back(hole.back());
    points.push_back(outer[0]);
    fillPolygon(points.data(), (int32_t)points.size());
}

}  // namespace

// Edge on, the outline is two tube halves joined by straight lines. Otherwise the sampled quarter
// is mirrored into the rest, segment by segment, stopping at the first segment that answers the
// pass.
bool drawTorusPrimitive(const SurfacePrimitive* p) {
    if (!p->firstPoint) return false;
    double frame[3][3], w[2];
    if (isTorusEdgeOn(p, frame, w)) {
        double across[3], axis[3], ends[4][3];
        edgeOnTorusFrame(p, across, axis);
        for (int side = 0; side < 2; ++side) {
            double radial[3];
            for (int k = 0; k < 3; ++k) radial[k] = side == 0 ? across[k] : -across[k];
            tubeHalf(p->firstPoint->coordinates, radial, axis, p->radius2, p->radius1, &ends[2 * side]);
            if (submitCurvePolyline()) return true;
        }
        // Ends 0 and 2 lie on the same side along the axis, 1 and 3 on the other, so these lines
        // close the outline without crossing it.
        return submitWindowSegment(windowPointOf(ends[0]), windowPointOf(ends[2])) ||
               submitWindowSegment(windowPointOf(ends[1]), windowPointOf(ends[3]));
    }
    TorusOutline o;
    computeTorusOutline(p, frame, w, o);
    for (int i = 1; i < TorusOutline::steps; ++i) {
        const double *a = o.outer[i - 1], *b = o.outer[i];
        // The four sign pairs mirror a step into the four quarters, which makes 80 outer segments
        // over the 20 steps.
        for (const double m : {1.0, -1.0})
            for (const double n : {1.0, -1.0})
                if (submitWindowSegment(o.toWindow(m * a[0], n * a[1]), o.toWindow(m * b[0], n * b[1]))) return true;
        const double *ia = o.inner[i - 1], *ib = o.inner[i], *e = o.lowerEnd[i];
        // Hole edges are mirrored only left to right, because the upper and lower ones can end at
        // different steps.
        if (o.upper[i])
            for (const double m : {1.0, -1.0})
                if (submitWindowSegment(o.toWindow(m * ia[0], ia[1]), o.toWindow(m * ib[0], ib[1]))) return true;
        if (o.lower[i])
            for (const double m : {1.0, -1.0})
                if (submitWindowSegment(o.toWindow(m * ia[0], -ia[1]), o.toWindow(m * e[0], -e[1]))) return true;
    }
    return false;
}

namespace {

// Two points in each direction are the least that later divisions by the count minus 1 allow. The
// stored count must cover the grid, so a net of 4 by 3 needs 12 points.
bool hasNet(const SurfacePrimitive* p) {
    return p->controlPoints && p->pointsInU >= 2 && p->pointsInV >= 2 &&
           p->controlPointCount >= p->pointsInU * p->pointsInV;
}

// The v index runs fastest: with three points in v, point (2, 1) is entry 7.
const double* netPoint(const SurfacePrimitive* p, int32_t i, int32_t j) { return p->controlPoints[i * p->pointsInV + j]; }

}  // namespace

// Gives no answer to a pass; it is decoration beside the surface lines. In an OpenGL frame the
// rows and columns are line strips in model space, elsewhere they are window segments.
void drawSurfaceControlNet(const SurfacePrimitive* p) {
    if (!hasNet(p)) return;
    const int32_t nu = p->pointsInU, nv = p->pointsInV;
    if (openGlViewFlag && polylinePass == passDraw) {
        const int16_t pen = currentPenColor;
        currentPenColor = penCodeSilver;
        applyPenColorToGl();
        setGlLineWidth(1);
        for (int32_t i = 0; i < nu; ++i) {
            glBegin(GL_LINE_STRIP);
            for (int32_t j = 0; j < nv; ++j) glVertex3dv(netPoint(p, i, j));
            glEnd();
        }
        for (int32_t j = 0; j < nv; ++j) {
            glBegin(GL_LINE_STRIP);
            for (int32_t i = 0; i < nu; ++i) glVertex3dv(netPoint(p, i, j));
            glEnd();
        }
        // The saved pen code goes back before the colour is applied again, so later lines in the
        // frame keep their own colour and width.
        currentPenColor = pen;
        applyPenColorToGl();
        setGlLineWidth(currentPenWidth);
        return;
    }
    // Straight into the view's target: the pen code the OpenGL path reads stays.
    selectPen(PenTable.pens[penSilver1]);
    std::vector<PixelPoint> w((size_t)(nu * nv));
    // Net points are projected once and then shared by the segments that meet in them.
    for (int32_t k = 0; k < nu * nv; ++k) w[(size_t)k] = windowPointOf(p->controlPoints[k]);
    for (int32_t i = 0; i < nu; ++i)
        for (int32_t j = 0; j < nv; ++j) {
            // A point draws to its next neighbour in v and in u, so no segment comes twice: a net
            // of 3 by 3 gives 6 + 6 = 12.
            if (j + 1 < nv) submitWindowSegment(w[(size_t)(i * nv + j)], w[(size_t)(i * nv + j + 1)]);
            if (i + 1 < nu) submitWindowSegment(w[(size_t)(i * nv + j)], w[(size_t)((i + 1) * nv + j)]);
        }
    selectPen(PenTable.pens[penBlack1]);
}

// A line of constant u or v on a Bezier patch is itself a Bezier curve. Its control points are the
// net's rows or columns summed with the basis weights at the fixed parameter, so the ordinary
// curve routines can draw it. There are as many lines as net points in each direction.
bool drawBezierSurfaceLines(const SurfacePrimitive* p) {
    if (!hasNet(p)) return false;
    if (displayControlNet && !outlineOnlyDrawing) drawSurfaceControlNet(p);
    if (!displayControlCurve) return false;
    const int32_t nu = p->pointsInU, nv = p->pointsInV;
    std::vector<double> w((size_t)std::max(nu, nv));
    std::vector<double> q((size_t)std::max(nu, nv) * 3);
    Curve line{};
    line.kind = curveBezier;
    // The curve reads q in place, so q must keep its storage while line is in use.
    line.controlPoints = reinterpret_cast<double(*)[3]>(q.data());
    for (int32_t k = 0; k < nu + nv; ++k) {
        // With the outline alone wanted, the first and last line of each family remain, which are
        // the four edges of the patch.
        if (outlineOnlyDrawing && k != 0 && k != nu - 1 && k != nu && k != nu + nv - 1) continue;
        // A line of constant u through the v points, then of constant v through the u points.
        const bool alongV = k < nu;
        const int32_t across = alongV ? nu : nv, count = alongV ? nv : nu;
        // Lines are spaced evenly in the parameter: with four points in u, k = 1 lies at 1/3.
        const double t = alongV ? (double)k / (nu - 1) : (double)(k - nu) / (nv - 1);
        evaluatePrimitiveBasis(p, across, t, w.data());
        for (int32_t c = 0; c < count; ++c)
            for (int d = 0; d < 3; ++d) {
                double sum = 0;
                for (int32_t a = 0; a < across; ++a) sum += w[(size_t)a] * (alongV ? netPoint(p, a, c) : netPoint(p, c, a))[d];
                q[(size_t)c * 3 + (size_t)d] = sum;
            }
        line.controlPointCount = (int16_t)count;
        // Hidden-line drawing goes through the curve routine, while the extents and touch passes
        // need the plain polyline.
        if (displayHiddenRemoved && polylinePass != passExtents && polylinePass != passWindowTouch) {
            drawCurveGeometry(&line);
        } else {
            tessellateCurve(&line);
            submitCurvePolyline();
        }
    }
    return false;
}

// Here m is the number of knots and p the degree. Bisection finds the last knot not above x. For
// knots 0,0,0,0.5,1,1,1 with p = 2, x = 0.5 gives span 3.
int32_t findBsplineKnotSpan(int32_t m, int32_t p, double x, const double* t) {
    int32_t lo = p, hi = m - p;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (x < t[mid]) hi = mid;
        else lo = mid;
    }
    if (lo < p) lo = 0;
    // At x = 1 the search ends on a span of no width, so the last real one is taken: 4 becomes 3
    // in that example. A value slightly above 1 ends there as well.
    if (lo >= m - p - 1) lo = lo - 1;
    // A parameter summed from steps can fall a hair short of a knot; within 1e-10 it counts as
    // having reached the next span.
    return hi < m - p - 1 && std::fabs(x - t[hi]) < 1e-10 ? hi : lo;
}

// Writes p + 1 values to n; entry i belongs to control point span - p + i. In degree 1 with knots
// 0 and 1 around the span, x = 0.25 gives 0.75 and 0.25.
void computeBsplineSpanBasis(int32_t p, int32_t span, double x, const double* t, double* n) {
    // The triangular scheme: degree 0 at the span, raised one degree a row.
    std::vector<double> left((size_t)p + 1), right((size_t)p + 1);
    n[0] = 1.0;
    for (int32_t d = 1; d <= p; ++d) {
        left[(size_t)d] = x - t[span + 1 - d];
        right[(size_t)d] = t[span + d] - x;
        double saved = 0.0;
        for (int32_t r = 0; r < d; ++r) {
            const double gap = right[(size_t)r + 1] + left[(size_t)(d - r)];
            // Repeated knots make the gap zero, and the term is then 0 rather than a division by
            // zero.
            const double term = gap > 1e-20 ? n[r] / gap : 0.0;
            n[r] = saved + right[(size_t)r + 1] * term;
            saved = left[(size_t)(d - r)] * term;
        }
        n[d] = saved;
    }
}

namespace {

// Gives n + p + 1 knots, with p + 1 zeros at the start, as i = 0 adds one more, and p + 1 ones at
// the end: n = 4 and p = 2 yield 0,0,0,0.5,1,1,1. The degree must be below n.
std::vector<double> clampedKnots(int32_t n, int32_t p) {
    std::vector<double> t;
    for (int32_t i = 0; i < p; ++i) t.push_back(0.0);
    for (int32_t i = 0; i < n - p; ++i) t.push_back((double)i / (n - p));
    for (int32_t i = 0; i <= p; ++i) t.push_back(1.0);
    return t;
}

}  // namespace

// Draws a line at an even parameter step for each net point in u and then in v, evaluating the
// surface point by point. A true result comes from the first line that answers the pass.
bool drawBsplineSurfaceLines(const SurfacePrimitive* cp) {
    if (!hasNet(cp)) return false;
    // The degrees a net too small for them allows are kept.
    SurfacePrimitive* p = const_cast<SurfacePrimitive*>(cp);
    const int32_t nu = p->pointsInU, nv = p->pointsInV;
    // Written back into the primitive itself. clampedKnots divides by the points minus the degree,
    // so a net of 2 by 2 with degree 3 has to come down to degree 1.
    p->degreeU = (uint8_t)std::min<int32_t>(p->degreeU, nu - 1);
    p->degreeV = (uint8_t)std::min<int32_t>(p->degreeV, nv - 1);
    const int32_t pu = p->degreeU, pv = p->degreeV, s = CurvePointBuffer.splineResolution;
    // Samples per line: four net points at a resolution of 10 give 31.
    const int32_t mu = (nu - 1) * s + 1, mv = (nv - 1) * s + 1;
    const std::vector<double> tu = clampedKnots(nu, pu), tv = clampedKnots(nv, pv);
    std::vector<double> bu((size_t)pu + 1), bv((size_t)pv + 1);
    auto point = [&](double u, double v, double* out) {
        const int32_t su = findBsplineKnotSpan(nu + pu + 1, pu, u, tu.data());
        const int32_t sv = findBsplineKnotSpan(nv + pv + 1, pv, v, tv.data());
        computeBsplineSpanBasis(pu, su, u, tu.data(), bu.data());
        computeBsplineSpanBasis(pv, sv, v, tv.data(), bv.data());
        // Cleared in full because the loop adds only as many coordinates as the analysis has; a
        // third one left out stays 0.
        out[0] = out[1] = out[2] = 0.0;
        for (int32_t a = 0; a <= pu; ++a)
            for (int32_t b = 0; b <= pv; ++b)
                for (int d = 0; d < analysisSetup.CoordinateCount; ++d)
                    out[d] += bu[(size_t)a] * bv[(size_t)b] * netPoint(p, su - pu + a, sv - pv + b)[d];
    };
    CurvePointBufferRecord& buffer = CurvePointBuffer;
    for (int family = 0; family < 2; ++family) {
        const int32_t lines = family == 0 ? nu : nv, points = family == 0 ? mv : mu;
        buffer.pointCount = points;
        growCurvePointBuffer();
        double fixed = 0.0;
        for (int32_t l = 0; l < lines; ++l, fixed += 1.0 / (lines - 1)) {
            double running = 0.0;
            for (int32_t k = 0; k < points; ++k, running += 1.0 / (points - 1))
                family == 0 ? point(fixed, running, buffer.points[k]) : point(running, fixed, buffer.points[k]);
            // The count is set again for each line, so every submission covers the full line.
            buffer.pointCount = points;
            if (submitCurvePolyline()) return true;
        }
    }
    return false;
}

// The first order knots are 0, the values then rise by 1, and the last order knots are equal: n =
// 4 and order 3 give 0,0,0,1,2,2,2. The parameter therefore runs to the last knot, not to 1.
std::vector<float> makeClampedIntegerKnots(int32_t n, int32_t order) {
    std::vector<float> t((size_t)(n + order), 0.0f);
    for (int32_t i = 1; i < n + order; ++i) t[(size_t)i] = i < order || i > n ? t[(size_t)i - 1] : t[(size_t)i - 1] + 1;
    return t;
}

// Starts from the one half-open span that holds x and raises the order a row at a time. Going
// upward in place works because entry i needs only itself and entry i + 1, which is not yet
// overwritten. Order 2 with knots 0,0,1,2,2 and x = 0.5 gives 0.5, 0.5, 0.
void computeSplineBasisByOrder(int32_t order, float x, int32_t n, const float* t, float* out) {
    std::vector<float> b((size_t)(n + order - 1));
    for (int32_t i = 0; i + 1 < n + order; ++i) b[(size_t)i] = t[i] <= x && x < t[i + 1] ? 1.0f : 0.0f;
    for (int32_t r = 2; r <= order; ++r)
        for (int32_t i = 0; i + r < n + order; ++i) {
            // A zero entry skips its division, as it may belong to a span between equal knots.
            const float a = b[(size_t)i] != 0 ? (x - t[i]) * b[(size_t)i] / (t[i + r - 1] - t[i]) : 0.0f;
            const float c = b[(size_t)i + 1] != 0 ? (t[i + r] - x) * b[(size_t)i + 1] / (t[i + r] - t[i + 1]) : 0.0f;
            b[(size_t)i] = a + c;
        }
    // At the last knot the half-open spans hold nothing: the last function is 1 there.
    if (x == t[n + order - 1]) b[(size_t)n - 1] = 1.0f;
    for (int32_t i = 0; i < n; ++i) out[i] = b[(size_t)i];
}

// Draws the control net if wanted, then the parameter lines of both directions as polylines. Knots
// and sums are built here from the net alone.
bool drawNurbsSurfacePrimitive(const SurfacePrimitive* p) {
    if (!hasNet(p)) return false;
    if (displayControlNet && !outlineOnlyDrawing) drawSurfaceControlNet(p);
    // Quadratic in both directions with unit weights, whatever the stored degrees.
    constexpr int32_t order = 3;
    const int32_t nu = p->pointsInU, nv = p->pointsInV, s = CurvePointBuffer.splineResolution;
    // The net is reduced to single precision before the sums, in keeping with the float knots and
    // basis values.
    std::vector<float> net((size_t)(nu * nv) * 3);
    for (int32_t k = 0; k < nu * nv; ++k)
        for (int d = 0; d < 3; ++d) net[(size_t)k * 3 + (size_t)d] = (float)p->controlPoints[k][d];
    const std::vector<float> tu = makeClampedIntegerKnots(nu, order), tv = makeClampedIntegerKnots(nv, order);
    const float lastU = tu.back(), lastV = tv.back();
    std::vector<float> bu((size_t)nu), bv((size_t)nv);
    auto point = [&](float u, float v, double* out) {
        computeSplineBasisByOrder(order, u, nu, tu.data(), bu.data());
        computeSplineBasisByOrder(order, v, nv, tv.data(), bv.data());
        double sum[3] = {0, 0, 0}, weights = 0;
        for (int32_t i = 0; i < nu; ++i)
            for (int32_t j = 0; j < nv; ++j) {
                const double w = (double)bu[(size_t)i] * bv[(size_t)j];
                weights += w;
                for (int d = 0; d < 3; ++d) sum[d] += w * net[(size_t)(i * nv + j) * 3 + (size_t)d];
            }
        // Dividing by the sum of the weights keeps the point on the surface despite rounding; a
        // sum of zero gives the origin.
        for (int d = 0; d < 3; ++d) out[d] = weights != 0 ? sum[d] / weights : 0.0;
    };
    const bool gl = openGlViewFlag && polylinePass == passDraw;
    CurvePointBufferRecord& buffer = CurvePointBuffer;
    for (int family = 0; family < 2; ++family) {
        // In an OpenGL frame the lines of constant u are red and those of constant v blue.
        if (gl) family == 0 ? glColor4f(1, 0, 0, 1) : glColor4f(0, 0, 1, 1);
        const int32_t lines = family == 0 ? nu : nv, points = (family == 0 ? nv : nu) * s + 1;
        const float lineEnd = family == 0 ? lastU : lastV, pointEnd = family == 0 ? lastV : lastU;
        buffer.pointCount = points;
        growCurvePointBuffer();
        float fixed = 0.0f;
        for (int32_t l = 0; l < lines; ++l, fixed += lineEnd / (float)(lines - 1)) {
            // The last value is set exactly, both here and along the line, because the basis
            // recognises the end knot by plain equality. A summed value a little past it would
            // fall in no span.
            if (l == lines - 1) fixed = lineEnd;
            float running = 0.0f;
            for (int32_t k = 0; k < points; ++k, running += pointEnd / (float)(points - 1)) {
                if (k == points - 1) running = pointEnd;
                family == 0 ? point(fixed, running, buffer.points[k]) : point(running, fixed, buffer.points[k]);
            }
            buffer.pointCount = points;
            if (submitCurvePolyline()) return true;
        }
    }
    return false;
}

// End points are marked when present. The net follows for the three patch kinds named here,
// subject to its display switch.
void showPrimitiveControlPointMarks(const SurfacePrimitive* p) {
    for (const ModelPoint* end : {p->firstPoint, p->secondPoint})
        if (end) drawMarkerAtModelPoint(end->coordinates, markerHollowSquare);
    for (int32_t i = 0; i < p->controlPointCount && p->controlPoints; ++i)
        drawMarkerAtModelPoint(p->controlPoints[i], markerHollowSquare);
    const bool netKind = p->kind == primitiveNurbsPatch || p->kind == primitiveBSplinePatch || p->kind == primitiveBezierPatch;
    if (netKind && displayControlNet) drawSurfaceControlNet(p);
}

// Tests the boundary curves alone, so the answer depends on the rim of the patch and not on its
// inner parameter lines. A patch without boundary curves gives false.
bool testFreeFormSurfaceInBox(const SurfacePrimitive* p) {
    for (int16_t b = 0; b < p->boundaryCurveCount && p->boundaryCurves; ++b) {
        const Curve* curve = p->boundaryCurves[b];
        if (!curve) continue;
        tessellateCurve(curve);
        if (submitCurvePolyline()) return true;
    }
    return false;
}

// Sends a primitive to the routine of its kind for the current pass. Free-form patches have a
// separate way for the touch pass; the other kinds use their drawing routine for it. Unknown kinds
// give false.
bool drawSurfacePrimitiveLines(const SurfacePrimitive* primitive) {
    const bool touch = polylinePass == passWindowTouch;
    switch (primitive->kind) {
    case primitiveBezierPatch: return touch ? testFreeFormSurfaceInBox(primitive) : drawBezierSurfaceLines(primitive);
    case primitiveBSplinePatch:
    case primitiveLagrangianPatch: return touch ? testFreeFormSurfaceInBox(primitive) : drawBsplineSurfaceLines(primitive);
    case primitiveNurbsPatch: return touch ? testFreeFormSurfaceInBox(primitive) : drawNurbsSurfacePrimitive(primitive);
    case primitiveSphere: return drawSpherePrimitive(primitive);
    case primitiveCylinder: return drawCylinderPrimitive(primitive);
    case primitiveTorus: return drawTorusPrimitive(primitive);
    case primitiveFlatPlane: return drawFlatPlanePrimitive(primitive);
    default: return false;
    }
}

void drawSurfacePrimitiveBoundaryCurves(const SurfacePrimitive* primitive) {
    if (!primitive->boundaryCurves) return;
    // The curve drawing walks the whole chain from its head, so the chain is drawn once
    // with every segment's nodes set aside.
    std::vector<int16_t> nodeCounts;
    for (int16_t i = 0; i < primitive->boundaryCurveCount; ++i) {
        Curve* head = primitive->boundaryCurves[i];
        nodeCounts.clear();
        for (Curve* segment = head; segment; segment = segment->next) {
            // The counts are saved in chain order, and the loop after the drawing must walk the
            // same way to give each segment its own back.
            nodeCounts.push_back(segment->nodeCount);
            segment->nodeCount = 0;
        }
        drawCurveObject(head, true);
        size_t k = 0;
        for (Curve* segment = head; segment; segment = segment->next) segment->nodeCount = nodeCounts[k++];
    }
}

// The box starts turned inside out, so the first point taken in sets its sides. With a null
// primitive it stays that way. The pass remains passExtents afterwards.
void measureSurfacePrimitiveExtents(const SurfacePrimitive* primitive) {
    polylinePass = passExtents;
    passWindowBox = PixelRect{2147483647, 2147483647, -2147483647, -2147483647};
    if (primitive) drawSurfacePrimitiveLines(primitive);
}

// Null or hidden surfaces are refused before the pass is changed; otherwise the touch pass stays
// set on return.
bool testSurfacePrimitiveInBox(const SurfacePrimitive* primitive) {
    if (!primitive || primitiveSurfacesHidden) return false;
    polylinePass = passWindowTouch;
    return drawSurfacePrimitiveLines(primitive);
}

namespace {

// A free-form patch fills the region its four boundary parameter curves bound: u = 0
// along v, then v = 1, u = 1 and v = 0 backwards, each after its first point, so that
// the corner between the second and third sides is listed twice.
constexpr int32_t patchSideSteps = 32;

void fillFreeFormPatch(const SurfacePrimitive* p) {
    if (!hasNet(p)) return;
    double origin[3], frame[3][3];
    getSurfacePrimitiveOrigin(p, origin);
    getSurfacePrimitiveFrame(p, frame);
    std::vector<PixelPoint> points;
    auto side = [&](bool alongV, double fixed, bool backwards, int32_t from) {
        for (int32_t i = from; i <= patchSideSteps; ++i) {
            // Running backwards, i = 0 gives 1 and i = 32 gives 0, both exact.
            const double t = (double)(backwards ? patchSideSteps - i : i) / patchSideSteps;
            double point[3];
            if (alongV) mapSurfacePrimitivePoint(p, fixed, t, origin, frame, point);
            else mapSurfacePrimitivePoint(p, t, fixed, origin, frame, point);
            points.push_back(windowPointOf(point));
        }
    };
    // The sides add 33, 32, 33 and 32 points, 130 in all, ending where the first began.
    side(true, 0, false, 0);
    side(false, 1, false, 1);
    side(true, 1, true, 0);
    side(false, 0, true, 1);
    fillPolygon(points.data(), (int32_t)points.size());
}

}  // namespace

// Needs the display filter and the second shown flag. Patches, cylinders and tori fill through
// their own routines; planes and spheres collect one polygon here.
void fillSurfacePrimitive(const SurfacePrimitive* primitive) {
    if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1]) return;
    if (isFreeFormPatchKind(primitive->kind)) {
        fillFreeFormPatch(primitive);
        return;
    }
    std::vector<PixelPoint> points;
    if (primitive->kind == primitiveFlatPlane && hasPlaneCorners(primitive)) {
        double corners[4][3];
        planeCorners(primitive, corners);
        for (const auto& corner : corners) points.push_back(windowPointOf(corner));
    } else if (primitive->kind == primitiveSphere && primitive->firstPoint) {
        // The silhouette is read from the shared buffer straight away, before another tessellation
        // can replace it.
        sphereSilhouette(primitive);
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        points.push_back(windowPointOf(CurvePointBuffer.points[i]));
    } else if (primitive->kind == primitiveCylinder && primitive->firstPoint && primitive->secondPoint) {
        fillCylinderPrimitive(primitive);
        return;
    } else if (primitive->kind == primitiveTorus && primitive->firstPoint) {
        fillTorusPrimitive(primitive);
        return;
    }
    // A primitive that fits no branch, or lacks the points its kind needs, arrives here with an
    // empty list.
    fillPolygon(points.data(), (int32_t)points.size());
}

// Widens the caller's bounds by exact extreme points instead of tessellating, and leaves the
// polyline pass and the buffer alone. Kinds without a case below do not change the bounds.
void takePrimitiveIntoScreenBounds(const SurfacePrimitive* p, double min[2], double max[2]) {
    if (!passesPrimitiveDisplayFilter(p)) return;
    // Planes come first because they rest on control points and may have no first point, which the
    // other kinds need.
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
        // A cylinder reaches no farther than its two rims, so both are taken as bare circles with
        // a tube of 0. If the second point is missing, neither is.
        takeRingIntoBounds(c, frame[2], p->radius1, 0.0, min, max);
        takeRingIntoBounds(p->secondPoint->coordinates, frame[2], p->radius2, 0.0, min, max);
        break;
    case primitiveTorus:
        getSurfacePrimitiveFrame(p, frame);
        takeRingIntoBounds(c, frame[2], p->radius2, p->radius1, min, max);
        break;
    default: break;
    }
}
