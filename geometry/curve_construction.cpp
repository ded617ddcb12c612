// Curve construction services of the drawing tools: curves built from picked points,
// tessellated, and circles set up.
#include "geometry/curve_construction.h"

#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "geometry/curve_tool_windows.h"
#include "attributes/windows/property_window.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/curve_division.h"
#include "geometry/interpolation_bases.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/keys_and_time.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {


void setBufferCount(int32_t count) {
    CurvePointBuffer.pointCount = count;
    growCurvePointBuffer();
}

void fillRound(const double* centre, double a, double b, double sweep, double from = 0) {
    int32_t count = roundPointCount(sweep);
    setBufferCount(count);
    for (int32_t i = 0; i < count; ++i) {
        double t = from + i * sweep / (count - 1);
        double c = std::cos(t), s = std::sin(t);
        for (int k = 0; k < 3; ++k)
            CurvePointBuffer.points[i][k] = centre[k] + a * c * PlaneFrame[0][k] + b * s * PlaneFrame[1][k];
    }
}

}  // namespace

int32_t roundPointCount(double sweep) {
    int32_t count = std::abs((int32_t)(sweep * 80.0 / piValue)) + 1;
    return count < 6 ? 6 : count;
}

void tessellatePointCurve(const Curve* curve) {
    if (curve->controlPointCount < 1) return;
    setBufferCount(2);
    copyCoordinates(curve->controlPoints[0], CurvePointBuffer.points[0]);
    copyCoordinates(curve->controlPoints[0], CurvePointBuffer.points[1]);
}

void tessellateLineCurve(const Curve* curve) {
    if (curve->controlPointCount < 2) {
        // A line read from nodes has no control points: it runs between its end nodes.
        if (curve->nodeCount < 2 || !curve->nodes) return;
        setBufferCount(2);
        copyCoordinates(curve->nodes[0]->coordinates, CurvePointBuffer.points[0]);
        copyCoordinates(curve->nodes[curve->nodeCount - 1]->coordinates, CurvePointBuffer.points[1]);
        return;
    }
    setBufferCount(2);
    copyCoordinates(curve->controlPoints[0], CurvePointBuffer.points[0]);
    copyCoordinates(curve->controlPoints[1], CurvePointBuffer.points[1]);
}

void tessellateArcCurve(const Curve* curve) {
    if (curve->controlPointCount < 1 || !curve->endPoints[0]) return;
    const double* centre = curve->controlPoints[0];
    setPlaneFrameFromNormal(centre, curve->endPoints[0]->coordinates, curve->geometry[curvePlaneNormal]);
    double radius = curve->geometryValues[curveFirstRadius];
    fillRound(centre, radius, radius, curve->geometryValues[curveSweepAngle]);
}

void tessellateArcBetween(const Curve* curve, double from, double to) {
    if (curve->controlPointCount < 1 || !curve->endPoints[0]) return;
    const double* centre = curve->controlPoints[0];
    setPlaneFrameFromNormal(centre, curve->endPoints[0]->coordinates, curve->geometry[curvePlaneNormal]);
    double radius = curve->geometryValues[curveFirstRadius];
    fillRound(centre, radius, radius, to - from, from);
}

int32_t computeScreenArcPoints(int16_t radius, double from, double to, PixelPoint centre, PixelPoint* out,
                               int32_t capacity) {
    int32_t count = roundPointCount(to - from);
    if (count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        double t = from + i * (to - from) / (count - 1);
        out[i] = PixelPoint{(int32_t)std::lround(centre.x + radius * std::cos(t)),
                            (int32_t)std::lround(centre.y - radius * std::sin(t))};
    }
    return count;
}

void drawScreenArc(int16_t radius, double from, double to, PixelPoint centre) {
    std::vector<PixelPoint> points((size_t)roundPointCount(to - from));
    int32_t count = computeScreenArcPoints(radius, from, to, centre, points.data(), (int32_t)points.size());
    for (int32_t i = 0; i < count; ++i) {
        if (i == 0) moveToPoint(points[0].x, points[0].y);
        else lineToPoint(points[(size_t)i].x, points[(size_t)i].y);
    }
}

void tessellateEllipseCurve(const Curve* curve) {
    if (curve->controlPointCount < 2) return;
    const double* centre = curve->controlPoints[0];
    setPlaneFrameFromNormal(centre, curve->controlPoints[1], curve->geometry[curvePlaneNormal]);
    fillRound(centre, curve->geometryValues[curveFirstRadius], curve->geometryValues[curveSecondRadius],
              curve->geometryValues[curveSweepAngle]);
}

void setCircleCurveGeometry(Curve* curve, double radius, const double* centre, const double frame[3][3]) {
    if (curve->controlPointCount < 1) resizeCurveControlPoints(curve, 1);
    copyCoordinates(centre, curve->controlPoints[0]);
    if (curve->endPoints[0])
        for (int k = 0; k < 3; ++k) curve->endPoints[0]->coordinates[k] = centre[k] + radius * frame[0][k];
    copyCoordinates(frame[2], curve->geometry[curvePlaneNormal]);
    curve->geometryValues[curveFirstRadius] = radius;
}

void evaluateLagrangeCurvePoint(const Curve* curve, double t, double* out) {
    int32_t n = curve->controlPointCount;
    out[0] = out[1] = out[2] = 0.0;
    if (n < 1) return;
    std::vector<double> basis((size_t)(n > 2 ? n : 2));
    computeLagrangeBasis(n, t, basis.data());
    for (int32_t j = 0; j < n; ++j)
        for (int k = 0; k < 3; ++k) out[k] += basis[(size_t)j] * curve->controlPoints[j][k];
}

bool isPointInSegmentBox(const double* p, const double* a, const double* b) {
    double tolerance = GeometryTolerance.absolute;
    for (int k = 0; k < analysisSetup.CoordinateCount; ++k) {
        double low = a[k] < b[k] ? a[k] : b[k], high = a[k] < b[k] ? b[k] : a[k];
        if (p[k] < low - tolerance || p[k] > high + tolerance) return false;
    }
    return true;
}

Curve* copyCurveSegment(const Curve* segment) {
    if (!segment) return nullptr;
    Curve* copy = createCurveRecord();
    std::memcpy(copy->name, segment->name, sizeof copy->name);
    copy->kind = segment->kind;
    copy->degree = segment->degree;
    copy->endPoints[0] = segment->endPoints[0];
    copy->endPoints[1] = segment->endPoints[1];
    std::memcpy(copy->geometry, segment->geometry, sizeof copy->geometry);
    std::memcpy(copy->geometryValues, segment->geometryValues, sizeof copy->geometryValues);
    copy->weights[0] = segment->weights[0], copy->weights[1] = segment->weights[1];
    copy->layer = segment->layer;
    resizeCurveControlPoints(copy, segment->controlPointCount);
    for (int32_t i = 0; i < segment->controlPointCount; ++i) copyCoordinates(segment->controlPoints[i], copy->controlPoints[i]);
    copy->nodeCount = segment->nodeCount;
    copy->nodes = allocateArray<Node*>(segment->nodeCount);
    for (int32_t i = 0; i < segment->nodeCount; ++i) copy->nodes[i] = segment->nodes[i];
    copy->lineElementCount = segment->lineElementCount;
    copy->lineElements = allocateArray<Element*>(segment->lineElementCount);
    for (int32_t i = 0; i < segment->lineElementCount; ++i) copy->lineElements[i] = segment->lineElements[i];
    copy->seedPointCount = segment->seedPointCount;
    copy->seedPoints = allocateArray<SeedPoint*>(segment->seedPointCount);
    for (int32_t i = 0; i < segment->seedPointCount; ++i) {
        copy->seedPoints[i] = createPointRecord();
        *copy->seedPoints[i] = *segment->seedPoints[i];
    }
    copy->standalone = 1;
    for (int k = 0; k < 4; ++k) copy->displayFlags[k] = 1;
    return copy;
}

double centreRadiusCircleRadius = 1.0;

bool findCircumcentre(const double* a, const double* b, const double* c, double* centre, double* normal) {
    double u[3], v[3], n[3];
    for (int k = 0; k < 3; ++k) u[k] = b[k] - a[k], v[k] = c[k] - a[k];
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (nn <= 1e-20 * uu * vv) return false;
    // centre = a + (|u|^2 (v x n) + |v|^2 (n x u)) / (2 |n|^2)
    double vxn[3] = {v[1] * n[2] - v[2] * n[1], v[2] * n[0] - v[0] * n[2], v[0] * n[1] - v[1] * n[0]};
    double nxu[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    double length = std::sqrt(nn);
    for (int k = 0; k < 3; ++k) {
        centre[k] = a[k] + (uu * vxn[k] + vv * nxu[k]) / (2 * nn);
        normal[k] = n[k] / length;
    }
    return true;
}

namespace {

void buildLineFromPicks(Curve* curve, ModelPoint* first, ModelPoint* last) {
    curve->kind = curveStraightLine;
    resizeCurveControlPoints(curve, 2);
    copyCoordinates(first->coordinates, curve->controlPoints[0]);
    copyCoordinates(last->coordinates, curve->controlPoints[1]);
    curve->endPoints[0] = first;
    curve->endPoints[1] = last;
}

// Through three picks, from the first to the third by the second; a full circle for
// kind 18. Collinear picks give a line.
void buildThreePointArc(Curve* curve, ModelPoint** picks, int32_t n) {
    double centre[3], normal[3];
    if (n < 3 || !findCircumcentre(picks[0]->coordinates, picks[1]->coordinates, picks[2]->coordinates, centre, normal)) {
        buildLineFromPicks(curve, picks[0], picks[n - 1]);
        return;
    }
    resizeCurveControlPoints(curve, 1);
    copyCoordinates(centre, curve->controlPoints[0]);
    copyCoordinates(normal, curve->geometry[curvePlaneNormal]);
    const double* a = picks[0]->coordinates;
    const double* c = picks[2]->coordinates;
    double radius = std::sqrt((a[0] - centre[0]) * (a[0] - centre[0]) + (a[1] - centre[1]) * (a[1] - centre[1]) +
                              (a[2] - centre[2]) * (a[2] - centre[2]));
    curve->geometryValues[curveFirstRadius] = radius;
    curve->endPoints[0] = picks[0];
    if (curve->kind == curveThreePointCircle) {
        curve->geometryValues[curveSweepAngle] = 2 * piValue;
        curve->endPoints[1] = picks[0];
        return;
    }
    // The picks turn positively about the normal: the sweep is the angle from the
    // start to the end in that sense.
    setPlaneFrameFromNormal(centre, a, normal);
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
        x += (c[k] - centre[k]) * PlaneFrame[0][k];
        y += (c[k] - centre[k]) * PlaneFrame[1][k];
    }
    double sweep = std::atan2(y, x);
    if (sweep <= 0) sweep += 2 * piValue;
    curve->geometryValues[curveSweepAngle] = sweep;
    curve->endPoints[1] = picks[2];
    curve->kind = curveClockwiseArc;
}

// Centred on the pick, starting at centre + radius along x, in the XY plane.
void buildCentreRadiusCircle(Curve* curve, ModelPoint* centrePick) {
    const double* centre = centrePick->coordinates;
    double start[3] = {centre[0] + centreRadiusCircleRadius, centre[1], centre[2]};
    resizeCurveControlPoints(curve, 1);
    copyCoordinates(centre, curve->controlPoints[0]);
    double normal[3] = {0, 0, 1};
    copyCoordinates(normal, curve->geometry[curvePlaneNormal]);
    curve->geometryValues[curveFirstRadius] = centreRadiusCircleRadius;
    curve->geometryValues[curveSweepAngle] = 2 * piValue;
    curve->endPoints[0] = curve->endPoints[1] = findOrAddPoint(start);
}

// Only the build of a curve that enters the model adds end points to the model.
bool finalBuild = false;

bool isZeroNormal(const double* n) {
    return std::fabs(n[0]) <= 1e-5 && std::fabs(n[1]) <= 1e-5 && std::fabs(n[2]) <= 1e-5;
}

bool sameDirection(const double* u, const double* v) { return isSamePoint(u, v, 1e-5); }

// The model direction the view shows pointing at the viewer.
void viewDepthAxis(double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = ViewState.orientation[k][2];
}

// A point off the line p0 p1 in the XY grid plane, for a plane the picks do not give.
void substituteThirdPoint(const double* p0, const double* p1, double out[3]) {
    out[0] = -1, out[1] = -1, out[2] = 0;
    double u[3], v[3];
    computeUnitDirection(p0, p1, u);
    computeUnitDirection(p0, out, v);
    if (sameDirection(u, v)) {
        out[0] -= 2;
        return;
    }
    for (double& k : v) k = -k;
    if (sameDirection(u, v)) out[0] -= 2;
}

// A frame of centre and start whose normal the collinear third point could not give:
// in the XY grid plane.
void frameInGridPlane(const double* centre, const double* start) {
    double x[3], y[3] = {1, 0, 0}, normal[3];
    computeUnitDirection(centre, start, x);
    if (std::fabs(1 - std::fabs(computeDotProduct3(x, y))) < 1e-5) y[0] = 0, y[1] = 1;
    computeUnitCrossProduct(x, y, normal);
    setPlaneFrameFromNormal(centre, start, normal);
}

// The sweep of an arc by centre, from the start toward the end; leaves PlaneFrame set and
// may turn an arc whose end lies in its start's direction into the full circle.
double computeArcSweep(Curve* curve, const double* centre, const double* start, const double* end) {
    setPlaneFrameFromPoints(centre, start, end);
    if (isZeroNormal(PlaneFrame[2])) {
        double x[3], y[3];
        computeUnitDirection(centre, start, x);
        computeUnitDirection(centre, end, y);
        if (std::fabs(1 - computeDotProduct3(x, y)) < 1e-5 && curve->kind >= curveClockwiseArc &&
            curve->kind <= curveCentreAngleArc)
            curve->kind = (int16_t)(curve->kind + 5);
        frameInGridPlane(centre, start);
    }
    double depth[3];
    viewDepthAxis(depth);
    double d = computeDotProduct3(PlaneFrame[2], depth);
    double angle = computeAngleAtVertex(centre, start, end);
    switch (curve->kind) {
    case curveAcuteArc: return angle;
    case curveClockwiseArc: return d > 0 ? angle - 2 * piValue : angle;
    case curveCounterClockwiseArc: return d < 0 ? angle - 2 * piValue : angle;
    case curveCentreAngleArc: return d > 0 ? -arcAngleDegrees * piValue / 180 : arcAngleDegrees * piValue / 180;
    case curveClockwiseCircle:
        if (d < 0)
            for (double& k : PlaneFrame[2]) k = -k;
        return -2 * piValue;
    case curveCounterClockwiseCircle:
        if (d > 0)
            for (double& k : PlaneFrame[2]) k = -k;
        return -2 * piValue;
    default: return 2 * piValue;
    }
}

// The point at the angle on the round of radii a and b in the current frame.
void pointOnRound(const double* centre, double a, double b, double angle, double out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = centre[k] + a * std::cos(angle) * PlaneFrame[0][k] + b * std::sin(angle) * PlaneFrame[1][k];
}

// Arcs and circles by centre: the centre, the start and a point for the plane and the end.
void buildArcByCentre(Curve* curve, ModelPoint** picks, int32_t n) {
    int16_t kind = curve->kind;
    const double* centre = picks[0]->coordinates;
    const double* start = picks[1]->coordinates;
    double third[3];
    if (n >= 3) copyCoordinates(picks[2]->coordinates, third);
    else substituteThirdPoint(centre, start, third);
    if (n < 3 && kind != curveCentreAngleArc && kind != curveClockwiseQuarterEllipse &&
        kind != curveCounterClockwiseQuarterEllipse)
        curve->kind = curveClockwiseCircle;
    resizeCurveControlPoints(curve, 1);
    copyCoordinates(centre, curve->controlPoints[0]);
    curve->endPoints[0] = picks[1];
    curve->endPoints[1] = n >= 3 ? picks[2] : picks[1];
    double sweep = computeArcSweep(curve, centre, start, third);
    double radius = computeDistance(centre, start);
    copyCoordinates(PlaneFrame[2], curve->geometry[curvePlaneNormal]);
    curve->geometryValues[curveFirstRadius] = radius;
    curve->geometryValues[curveSweepAngle] = sweep;
    if (curve->kind == curveCentreAngleArc) curve->kind = curveClockwiseArc;
    bool full = curve->kind >= curveClockwiseCircle;
    if (full) curve->endPoints[1] = curve->endPoints[0];
    if (!finalBuild || full) return;
    double end[3];
    pointOnRound(centre, radius, radius, sweep, end);
    curve->endPoints[1] = findOrAddPoint(end);
}

// The sweep of an ellipse: fixed for the plain kinds; for the elliptic arcs the angle of
// the end's direction about the centre, taken the long way round by the view's depth axis
// as the kind says. Leaves PlaneFrame set; an end in the start's direction makes the arcs
// 211 and 221 full ellipses.
double computeEllipseSweep(Curve* curve, const double* centre, const double* axisEnd, const double* end,
                           double r1) {
    setPlaneFrameFromPoints(centre, axisEnd, end);
    if (isZeroNormal(PlaneFrame[2])) {
        double x[3], y[3];
        computeUnitDirection(centre, axisEnd, x);
        computeUnitDirection(centre, end, y);
        if (std::fabs(1 - computeDotProduct3(x, y)) < 1e-5) {
            if (curve->kind == curveClockwiseEllipseArc) curve->kind = curveClockwiseEllipse;
            else if (curve->kind == curveCounterClockwiseEllipseArc) curve->kind = curveCounterClockwiseEllipse;
        }
        frameInGridPlane(centre, axisEnd);
    }
    switch (curve->kind) {
    case curveQuarterEllipse: return piValue / 2;
    case curveHalfEllipse: return piValue;
    case curveFullEllipse: return 2 * piValue;
    default: break;
    }
    double depth[3];
    viewDepthAxis(depth);
    double d = computeDotProduct3(PlaneFrame[2], depth);
    double u = 0;
    for (int k = 0; k < 3; ++k) u += (end[k] - centre[k]) * PlaneFrame[0][k];
    double angle = std::fabs(u) >= r1 ? piValue / 2 : std::acos(u / r1);
    switch (curve->kind) {
    case curveCounterClockwiseEllipseArc: return d < 0 ? angle - 2 * piValue : angle;
    case curveClockwiseQuarterEllipse:
    case curveCounterClockwiseQuarterEllipse: return angle;
    default: return d > 0 ? angle - 2 * piValue : angle;
    }
}

// Ellipses: the centre, the end of the first semi-axis and a third point: at the second
// semi-axis's distance for the plain kinds, on the ellipse at the sweep for the arcs.
void buildEllipse(Curve* curve, ModelPoint** picks) {
    const double* centre = picks[0]->coordinates;
    const double* axisEnd = picks[1]->coordinates;
    const double* third = picks[2]->coordinates;
    resizeCurveControlPoints(curve, 3);
    copyCoordinates(centre, curve->controlPoints[0]);
    copyCoordinates(axisEnd, curve->controlPoints[1]);
    curve->endPoints[0] = picks[1];
    curve->endPoints[1] = picks[2];
    double r1 = computeDistance(centre, axisEnd), d3 = computeDistance(centre, third);
    double sweep = computeEllipseSweep(curve, centre, axisEnd, third, r1);
    double r2 = d3;
    int16_t kind = curve->kind;
    if (!isPlainEllipseKind(kind)) {
        // The third point lies on the ellipse at the sweep: d3^2 = r1^2 cos^2 + r2^2 sin^2.
        double f = d3 * d3 - r1 * r1 * std::cos(sweep) * std::cos(sweep);
        if (f < 0) f = 0;
        if (std::fabs(std::sin(sweep)) >= 1e-5) r2 = std::sqrt(f) / std::fabs(std::sin(sweep));
        if (kind == curveClockwiseEllipse || kind == curveCounterClockwiseEllipse) sweep = -2 * piValue;
    }
    copyCoordinates(PlaneFrame[2], curve->geometry[curvePlaneNormal]);
    curve->geometryValues[curveFirstRadius] = r1;
    curve->geometryValues[curveSecondRadius] = r2;
    curve->geometryValues[curveSweepAngle] = sweep;
    pointOnRound(centre, r1, r2, sweep > 0 ? piValue / 2 : -piValue / 2, curve->controlPoints[2]);
    bool endsAtSweep = kind == curveQuarterEllipse || kind == curveHalfEllipse || kind == curveClockwiseEllipseArc ||
                       kind == curveCounterClockwiseEllipseArc || kind == curveClockwiseQuarterEllipse ||
                       kind == curveCounterClockwiseQuarterEllipse;
    if (!endsAtSweep) {
        curve->endPoints[1] = curve->endPoints[0];
        return;
    }
    if (!finalBuild) return;
    double end[3];
    pointOnRound(centre, r1, r2, sweep, end);
    curve->endPoints[1] = findOrAddPoint(end);
}

}  // namespace

namespace {

// The rectangle of a working plane's picks: along the first two, as high as the second
// and third lie apart, in the plane of all three; fewer than three picks give the line.
void buildConstructionPlaneCurve(Curve* curve, ModelPoint** picks, int32_t n) {
    curve->endPoints[0] = curve->endPoints[1] = picks[0];
    int32_t count = n >= 3 ? 5 : 2;
    resizeCurveControlPoints(curve, count);
    copyCoordinates(picks[0]->coordinates, curve->controlPoints[0]);
    copyCoordinates(picks[n >= 2 ? 1 : 0]->coordinates, curve->controlPoints[1]);
    if (n < 3) return;
    double frame[3][3];
    buildPlaneFrameFromPoints(picks[0]->coordinates, picks[1]->coordinates, picks[2]->coordinates, frame);
    double h = 0;
    for (int k = 0; k < 3; ++k) h += (picks[2]->coordinates[k] - picks[1]->coordinates[k]) * (picks[2]->coordinates[k] - picks[1]->coordinates[k]);
    h = std::sqrt(h);
    for (int k = 0; k < 3; ++k) {
        curve->controlPoints[2][k] = curve->controlPoints[1][k] + h * frame[1][k];
        curve->controlPoints[3][k] = curve->controlPoints[0][k] + h * frame[1][k];
        curve->controlPoints[4][k] = curve->controlPoints[0][k];
    }
}

}  // namespace

void evaluateCurveByKind(Curve* curve, int32_t n) {
    ModelPoint** picks = DrawingTool.pickedPoints;
    if (n < 1 || !picks) return;
    static bool limitShown = false;
    if (n > maximumCurvePicks - 1 && !limitShown) {
        limitShown = true;
        char text[80];
        snprintf(text, sizeof text, "The number of control points exceeds the limit %d", (int)maximumCurvePicks);
        reportNotice(text);
    }
    int16_t kind = curve->kind;
    if (kind == curveConstructionPlane) {
        buildConstructionPlaneCurve(curve, picks, n);
        return;
    }
    if (isEllipseKind(kind) && n >= 3) {
        buildEllipse(curve, picks);
        return;
    }
    bool byCentre = kind == curveAcuteArc || kind == curveClockwiseArc || kind == curveCounterClockwiseArc ||
                    kind == curveCentreAngleArc || kind == curveClockwiseCircle ||
                    kind == curveCounterClockwiseCircle || isEllipseKind(kind);
    if (byCentre && n >= 2) {
        buildArcByCentre(curve, picks, n);
        return;
    }
    if (kind == curveCentreRadiusCircle) {
        buildCentreRadiusCircle(curve, picks[0]);
        return;
    }
    if ((kind == curveThreePointArc || kind == curveThreePointCircle) && n >= 2) {
        buildThreePointArc(curve, picks, n);
        return;
    }
    if (kind == curvePoint || n == 1) {
        // A point curve holds its point twice, as a line of no length would.
        int32_t count = kind == curvePoint ? 2 : 1;
        resizeCurveControlPoints(curve, count);
        for (int32_t i = 0; i < count; ++i) copyCoordinates(picks[0]->coordinates, curve->controlPoints[i]);
        curve->endPoints[0] = curve->endPoints[1] = picks[0];
        return;
    }
    if (kind == curveStraightLine || (n == 2 && (isSplineFamilyKind(kind) && kind != curveRectangle))) {
        if (kind != curveStraightLine) curve->kind = curveStraightLine;
        resizeCurveControlPoints(curve, 2);
        copyCoordinates(picks[0]->coordinates, curve->controlPoints[0]);
        copyCoordinates(picks[1]->coordinates, curve->controlPoints[1]);
        curve->endPoints[0] = picks[0];
        curve->endPoints[1] = picks[1];
        return;
    }
    if (kind >= curveCubicSpline && kind <= curvePolyline) {
        setSplineControlPointsFromPicks(curve, n);
        return;
    }
    if (kind == curveSegmented) {
        resizeCurveControlPoints(curve, n);
        for (int32_t i = 0; i < n; ++i) copyCoordinates(picks[i]->coordinates, curve->controlPoints[i]);
        curve->endPoints[0] = picks[0];
        curve->endPoints[1] = picks[n - 1];
        return;
    }
    if (kind == curveRectangle) {
        // Corners in the plane of the first pick, once around.
        const double* a = picks[0]->coordinates;
        const double* b = picks[1]->coordinates;
        double corners[5][3] = {{a[0], a[1], a[2]}, {b[0], a[1], a[2]}, {b[0], b[1], a[2]}, {a[0], b[1], a[2]},
                                {a[0], a[1], a[2]}};
        resizeCurveControlPoints(curve, 5);
        for (int i = 0; i < 5; ++i) copyCoordinates(corners[i], curve->controlPoints[i]);
        curve->endPoints[0] = curve->endPoints[1] = picks[0];
    }
}

void completeRectangleCorners(Curve* rectangle, int16_t m) {
    if (!rectangle || rectangle->controlPointCount < 5 || m < 0 || m > 4) return;
    double(*c)[3] = rectangle->controlPoints;
    if (m == 4) {
        copyCoordinates(c[4], c[0]);
        m = 0;
    }
    const int16_t o = (int16_t)((m + 2) % 4), p = (int16_t)((m + 1) % 4), q = (int16_t)((m + 3) % 4);
    // The normal axis is where the moved corner and its opposite differ least.
    int16_t k = 0;
    double least = searchNone;
    for (int16_t a = 0; a < 3; ++a)
        if (std::fabs(c[m][a] - c[o][a]) < least) least = std::fabs(c[m][a] - c[o][a]), k = a;
    const int16_t k1 = (int16_t)((k + 1) % 3), k2 = (int16_t)((k + 2) % 3);
    // Corner p shared its k2 coordinate with the opposite corner, or (as the drawing tool
    // lays them out) its k1 coordinate: it keeps that side.
    const bool alongK1 = std::fabs(c[p][k1] - c[o][k1]) < std::fabs(c[p][k2] - c[o][k2]);
    const int16_t first = alongK1 ? q : p, second = alongK1 ? p : q;
    c[first][k1] = c[m][k1], c[first][k2] = c[o][k2], c[first][k] = c[m][k];
    c[second][k1] = c[o][k1], c[second][k2] = c[m][k2], c[second][k] = c[o][k];
    if (m != 2) copyCoordinates(c[0], c[4]);
}

bool arePicksComplete() {
    DrawingToolState& tool = DrawingTool;
    int16_t n = tool.pickCount;
    if (n >= 2 && tool.pickedPoints[n - 1] == tool.pickedPoints[n - 2]) {
        // The first point picked again makes a point curve.
        if (n == 2 && isPointCurvePick()) return true;
        tool.pickCount--;
        beepWarning();
        return false;
    }
    if (isControlNetKind(tool.toolKind)) return n >= 3;
    if (tool.toolKind == primitiveSphere) return n >= (sphereMode == sphereByRadius ? 1 : 2);
    if (tool.toolKind == primitiveCylinder || tool.toolKind == primitiveTorus) return n >= 2;
    if (n >= maximumCurvePicks) {
        reportNotice("No more control points are acceptable.");
        return true;
    }
    return n >= tool.pointsToComplete;
}

bool isPointCurvePick() {
    const DrawingToolState& tool = DrawingTool;
    return tool.toolKind < primitiveNurbsPatch && tool.pickCount == 2 && tool.pickedPoints[0] == tool.pickedPoints[1];
}

void resetScratchCurve() {
    DrawingToolState& tool = DrawingTool;
    tool.pickCount = 0;
    tool.markedCount = 0;
    if (!tool.scratchCurve) tool.scratchCurve = createCurveRecord();
    tool.scratchCurve->kind = curveNone;
    tool.scratchCurve->endPoints[0] = tool.scratchCurve->endPoints[1] = nullptr;
    resizeCurveControlPoints(tool.scratchCurve, 0);
}

void (*curveDrawnHook)() = nullptr;

Curve* completeDrawnCurve() {
    DrawingToolState& tool = DrawingTool;
    Curve* curve = createCurveRecord();
    curve->kind = isPointCurvePick() ? curvePoint : tool.toolKind;
    finalBuild = true;
    evaluateCurveByKind(curve, tool.pickCount);
    finalBuild = false;
    curve->selected = 1;
    // The new curve shows selected only while the highlight is on curves.
    if (curve->kind != curvePoint) pickState.highlightKind = highlightCurves;
    if (isLineElementModel()) {
        curve->standalone = 1;
        // A member drawn in a truss or frame model is usable at once: its end nodes and
        // element are made now, and it takes the current set when that set is a member's.
        createCurveLineElements(curve);
        if (shouldAssignPropertyToNewLineElements())
            for (int32_t e = 0; e < curve->lineElementCount; ++e) assignCurrentPropertySet(curve->lineElements[e]);
    }
    lastPlacedPoint = tool.pickedPoints[tool.pickCount - 1];
    appendCurve(curve);
    addNewCurvesToStages(modelTables.curveCount - 1);
    resetScratchCurve();
    tool.completedCount = modelTables.curveCount;
    firstNewCurveIndex = modelTables.curveCount;
    if (curveDrawnHook) curveDrawnHook();
    return curve;
}

bool addDrawingPick(ModelPoint* point) {
    DrawingToolState& tool = DrawingTool;
    ensurePickCapacity(tool.pickCount);
    tool.pickedPoints[tool.pickCount++] = point;
    // A new pick replaces what step back had kept for step forward.
    tool.pickHighWater = tool.pickCount;
    tool.hoverPoint = nullptr;
    if (!arePicksComplete()) {
        if (tool.pickCount >= 2) tool.scratchCurve->kind = tool.toolKind;
        redrawDrawingFeedback(tool.pickCount, tool.pickCount, true, true);
        return false;
    }
    if (isControlNetKind(tool.toolKind) || isAnalyticPrimitiveKind(tool.toolKind)) {
        primitiveShapeKind = tool.toolKind;
        createSurfacePrimitiveFromPicks();
        tool.pickCount = 0;
        return true;
    }
    completeDrawnCurve();
    return true;
}
