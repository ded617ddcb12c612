// Edit > Intersect for curves. Crossings are found per pair of segments by family:
// straight lines against each other, lines and arcs against their circles, and every
// other kind along its display points; each crossing cuts every picked curve that runs
// through it.
#include "geometry/curve_intersection.h"

#include "analysis/options/results_discard.h"
#include "geometry/curve_chain_points.h"
#include "geometry/curve_construction.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_drawing_feedback.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_intersection.h"
#include "geometry/primitive_maps.h"
#include "geometry/segment_intersections.h"
#include "geometry/vector_math.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_change_record.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/window_system.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Finds where curves cross and either cuts them there or puts point curves at the crossings. The
// segment tests add their points to one shared list, which drops near duplicates, and the cutting
// step then walks that list. The tests read the absolute and relative geometry tolerance, so the
// relative one has to be set from the curve lengths before pairs are tested. Cuts run inside a
// model change record, which is opened here unless the caller already has one open. The panel at
// the end edits the settings and starts the work for curves, surface meshes or surface primitives.
IntersectionSettingsRecord IntersectionSettings = {0, 0, 1, 0.8, 0, 45, 1, 0, 8, 0};
double surfaceMeshIntersectionPrecision = 0;
// The segment tests only append to this list. The two routines that cut curves set the count to
// zero before they search, while the pair tests compare the count before and after, so they can be
// called in a row to gather points from many pairs.
IntersectionPointListRecord IntersectionPointList = {nullptr, 0, 0};
// Null while no panel is open. The update routines test it and return early, so they may be called
// at times when the panel is not on screen.
WindowRef intersectionPanel = nullptr;

namespace {

constexpr int32_t intersectionPointStep = 100;
constexpr uint16_t intersectionDialog = 409;
// The numbers from itemDensityLabel to itemExtendRegion must stay consecutive:
// showIntersectionFields shows and hides the surface mesh fields by counting from one to the
// other.
constexpr int16_t itemIntersect = 1, itemKind = 2, itemPrecision = 4, itemEnforced = 5, itemPointOnly = 6,
                  itemBoxPrecisionLabel = 7, itemBoxPrecision = 8, itemLevelsLabel = 9, itemLevels = 10,
                  itemDensityLabel = 11, itemDensity = 12, itemSharpBend = 13, itemSharpAngle = 14, itemDegrees = 15,
                  itemExtendRegion = 16;
// These values are the combo box position plus one, so their order must match the order in which
// openIntersectionPanel adds the three texts. Choosing the third entry, position 2, gives kind 3.
constexpr int16_t kindCurve = 1, kindSurfaceMesh = 2, kindSurfacePrimitive = 3;

const DialogItemTemplate intersectionItems[] = {
    {itemKind, itemComboBox, "", 6, 4, 128, 60, 0},
    {20, itemStaticText, "Intersection Precision", 6, 22, 76, 10, 0},
    {itemPrecision, itemEdit, "", 84, 20, 50, 12, 0},
    {itemEnforced, itemCheckBox, "Enforced (no tolerance limit)", 6, 38, 128, 10, 0},
    {itemPointOnly, itemCheckBox, "Get point only (no curve split)", 6, 50, 128, 10, 0},
    // Each kind of object has its own fields in one place: the panel opens on curves and
    // shows the fields of the kind chosen.
    {itemBoxPrecisionLabel, itemStaticText, "Primitive Precision", 6, 38, 76, 10, itemStyleHidden},
    {itemBoxPrecision, itemEdit, "", 84, 36, 50, 12, itemStyleHidden},
    {itemLevelsLabel, itemStaticText, "Primitive Precision", 6, 54, 76, 10, itemStyleHidden},
    {itemLevels, itemEdit, "", 84, 52, 50, 12, itemStyleHidden},
    {itemDensityLabel, itemStaticText, "Mesh Density Factor", 6, 38, 76, 10, itemStyleHidden},
    {itemDensity, itemEdit, "", 84, 36, 50, 12, itemStyleHidden},
    {itemSharpBend, itemCheckBox, "Aware Sharp Bents over", 6, 54, 93, 10, itemStyleHidden},
    {itemSharpAngle, itemEdit, "", 100, 52, 22, 12, itemStyleHidden},
    {itemDegrees, itemStaticText, "Deg", 124, 54, 14, 10, itemStyleHidden},
    {itemExtendRegion, itemCheckBox, "Extend Remesh Region", 6, 68, 128, 10, itemStyleHidden},
    {itemIntersect, itemDefaultButton, "Intersect", 50, 82, 40, 14, 0},
};
const DialogTemplate intersectionTemplates[] = {
    {intersectionDialog, "Intersect", 140, 102, DIALOG_ITEMS(intersectionItems), nullptr},
};
DialogTemplateTable intersectionTemplateTable(intersectionTemplates, 1);

// Read afresh on each call, so a caller that widens GeometryTolerance for a while widens the tests
// made in that time too, including the merging of near points in the list.
double tol() { return GeometryTolerance.absolute; }
double reltol() { return GeometryTolerance.relative; }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist3(const double* a, const double* b) {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot3(d, d));
}
void cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
// Returns false and leaves the vector as it was when its length is practically zero. The arc tests
// use this to give up where two normals span no direction, instead of dividing by zero.
bool unit3(double* v) {
    double n = std::sqrt(dot3(v, v));
    if (n < 1e-300) return false;
    for (int k = 0; k < 3; ++k) v[k] /= n;
    return true;
}


// A segment of family none takes part in no crossing; the other three decide which test a pair
// gets.
enum class Family { none, line, circular, freeForm };
Family familyOf(int16_t kind) {
    if (kind == curveStraightLine) return Family::line;
    if (isArcOrCircleKind(kind)) return Family::circular;
    // The ranges rely on the numeric order of the curve kinds. A kind inserted between two of
    // these bounds would be treated as free-form and followed along its display points.
    if ((kind >= curveQuarterEllipse && kind <= curveFullEllipse) || (kind >= curveCubicSpline && kind <= curveBezier) ||
        (kind >= curveParabola && kind <= curveSegmented) || kind == curveRectangle)
        return Family::freeForm;
    return Family::none;
}

const double* centreOf(const Curve* arc) { return arc->controlPoints[0]; }
const double* normalOf(const Curve* arc) { return arc->geometry[curvePlaneNormal]; }
double radiusOf(const Curve* arc) { return arc->geometryValues[curveFirstRadius]; }

// Projects the point on the segment and measures the distance to the nearest place on it. The
// parameter may overshoot by the relative tolerance but is clamped before the distance is taken.
// On a segment of length 10 with relative tolerance 0.001, a point 0.005 past the end has t =
// 1.0005, is compared with the end itself, and passes if the absolute tolerance exceeds 0.005.
bool isPointOnSegment(const double* p, const double* q, const double* x) {
    double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double length2 = dot3(d, d);
    // A segment without length has no direction to project on, so it counts as a single point.
    if (length2 <= 0) return dist3(p, x) < tol();
    double e[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
    double t = dot3(e, d) / length2;
    if (t < -reltol() || t > 1 + reltol()) return false;
    t = std::fmin(1.0, std::fmax(0.0, t));
    double at[3] = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
    return dist3(at, x) < tol();
}

// On the circle, in its plane, and within the sweep from the start (either sense).
bool isPointOnArc(const Curve* arc, const double* x) {
    const double* c = centreOf(arc);
    double r = radiusOf(arc);
    // The distance from the centre alone would accept points of a whole sphere; the height test
    // along the normal below narrows that to the circle.
    if (std::fabs(dist3(x, c) - r) > tol()) return false;
    double e[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
    if (std::fabs(dot3(e, normalOf(arc))) > tol()) return false;
    double phi = arc->geometryValues[curveSweepAngle];
    // A full circle has no ends, so the angle need not be looked at. The small margin absorbs
    // rounding in a sweep stored as two pi.
    if (std::fabs(phi) >= 2 * M_PI - 1e-12) return true;
    double psi = computeAngleOfArcPoint(arc, x);
    // For a negative sweep the angle is counted the other way round, so that it can be compared
    // with the size of the sweep. With a sweep of -90 degrees, a point measured at 300 degrees
    // becomes 60 and lies on the arc.
    if (phi < 0 && psi > 0) psi = 2 * M_PI - psi;
    // The length tolerance expressed as an angle at this radius: 0.01 at radius 2 gives 0.005
    // radians. The second half of the test below accepts a point that lies just before the start,
    // whose angle comes out close to a full turn.
    double slack = r > 0 ? tol() / r : 0;
    return psi <= std::fabs(phi) + slack || psi >= 2 * M_PI - slack;
}

void intersectTwoLines(const double* a0, const double* a1, const double* b0, const double* b1) {
    double point[3], gap;
    if (intersectSegments3D(a0, a1, b0, b1, point, &gap, intersectBoxedSegments)) recordIntersectionPoint(point);
}

// Finds candidate places from the segment's position relative to the arc's plane, then keeps those
// that lie on both the segment and the swept part of the arc. The candidates themselves ignore the
// sweep, so the final check cannot be dropped.
void intersectArcWithSegment(const Curve* arc, const double* p, const double* q) {
    const double* c = centreOf(arc);
    const double* n = normalOf(arc);
    double r = radiusOf(arc);
    double ep[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]}, eq[3] = {q[0] - c[0], q[1] - c[1], q[2] - c[2]};
    // Signed heights of the two segment ends above the arc's plane. The next test leaves when both
    // ends are on the same side by more than the tolerance, because the segment then cannot reach
    // the plane.
    double zp = dot3(ep, n), zq = dot3(eq, n);
    if (!((zp >= -tol() || zq >= -tol()) && (zp <= tol() || zq <= tol()))) return;
    double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double candidates[2];
    int count = 0;
    if (std::fabs(zp - zq) > 1e-6) {
        // The segment passes through the plane, and the heights give the place by proportion. With
        // heights 3 and -1 the parameter is 3 / 4 = 0.75, three quarters of the way from p to q.
        candidates[count++] = zp / (zp - zq);
    } else {
        // The segment runs level with the plane, so it can meet the circle twice. The foot of the
        // perpendicular from the centre halves the chord, and the crossings lie equally far to
        // either side. With radius 5 and a segment from (-10, 3) to (10, 3) about the origin, the
        // foot is at t = 0.5, w = sqrt(16 / 400) = 0.2, and t = 0.3 and 0.7 give x = -4 and 4.
        double length2 = dot3(d, d);
        if (length2 <= 0) return;
        double t0 = -dot3(ep, d) / length2;
        double foot[3] = {p[0] + t0 * d[0] - c[0], p[1] + t0 * d[1] - c[1], p[2] + t0 * d[2] - c[2]};
        double h2 = dot3(foot, foot);
        // When the line only touches or misses the circle, w is 0 and both candidates are the
        // foot. The check on the arc then rejects a foot that is off the circle by more than the
        // tolerance, and the list drops the repeat of one that is kept.
        double w = r * r - h2 > 1e-99 ? std::sqrt((r * r - h2) / length2) : 0;
        for (double t : {t0 - w, t0 + w}) {
            if (t < -reltol() || t > 1 + reltol()) continue;
            candidates[count++] = std::fmin(1.0, std::fmax(0.0, t));
        }
    }
    for (int i = 0; i < count; ++i) {
        double t = candidates[i];
        double x[3] = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
        if (isPointOnSegment(p, q, x) && isPointOnArc(arc, x)) recordIntersectionPoint(x);
    }
}

// Works out where the two full circles could meet, by how their centres and planes lie, and
// collects those points as candidates. Only at the end are the points checked against both sweeps,
// so a branch may offer a point that lies on one circle alone.
void intersectTwoArcs(const Curve* a, const Curve* b) {
    const double *cA = centreOf(a), *cB = centreOf(b), *nA = normalOf(a), *nB = normalOf(b);
    double rA = radiusOf(a), rB = radiusOf(b);
    std::vector<std::array<double, 3>> candidates;
    auto add = [&](const double* x) { candidates.push_back({x[0], x[1], x[2]}); };
    // The cosine of the angle between the planes. Its size is compared with 1, so normals pointing
    // opposite ways still count as parallel.
    double k = dot3(nA, nB);
    bool parallel = std::fabs(1 - std::fabs(k)) < reltol() || std::fabs(1 - std::fabs(k)) < 1e-12;
    double d = dist3(cA, cB);
    if (d <= tol()) {
        // Circles about a common centre meet only if their radii agree. In parallel planes they
        // then coincide, which gives no separate crossing points; in tilted planes they meet at
        // the two opposite points on the line the planes share.
        if (std::fabs(rA - rB) > tol() || parallel) return;
        double u[3];
        cross3(nA, nB, u);
        if (!unit3(u)) return;
        double x1[3] = {cA[0] + rA * u[0], cA[1] + rA * u[1], cA[2] + rA * u[2]};
        double x2[3] = {cA[0] - rA * u[0], cA[1] - rA * u[1], cA[2] - rA * u[2]};
        add(x1);
        add(x2);
    } else if (rA + rB < d) {
        return;
    } else if (!parallel) {
        // The line where the planes meet, from its point nearest B's centre.
        double ab[3] = {cB[0] - cA[0], cB[1] - cA[1], cB[2] - cA[2]};
        // p0 has to lie in both planes. Staying in B's plane requires beta = -alpha * k, and
        // putting that into the equation of A's plane leaves alpha * (1 - k * k) = -nA.ab. The
        // divisor is not zero, since parallel planes were sorted out before.
        double alpha = -dot3(nA, ab) / (1 - k * k), beta = -alpha * k;
        double p0[3], dir[3];
        for (int m = 0; m < 3; ++m) p0[m] = cB[m] + alpha * nA[m] + beta * nB[m];
        cross3(nA, nB, dir);
        if (!unit3(dir)) return;
        // The distance of the common line from B's centre decides between no crossing, a touch at
        // p0, and two points half a chord away. These points are on B's circle by construction;
        // whether they are on A's is left to the last check.
        double h = dist3(p0, cB);
        if (h > rB + tol()) return;
        if (std::fabs(h - rB) < tol()) {
            add(p0);
        } else {
            double s = std::sqrt(std::fmax(0.0, rB * rB - h * h));
            double x1[3] = {p0[0] + s * dir[0], p0[1] + s * dir[1], p0[2] + s * dir[2]};
            double x2[3] = {p0[0] - s * dir[0], p0[1] - s * dir[1], p0[2] - s * dir[2]};
            add(x1);
            add(x2);
        }
    } else {
        double ab[3] = {cB[0] - cA[0], cB[1] - cA[1], cB[2] - cA[2]};
        // Parallel circles can only meet in the same plane, and not when the smaller lies wholly
        // inside the larger.
        if (d < std::fabs(rA - rB) - tol() || std::fabs(dot3(ab, nA)) > tol()) return;
        // The law of cosines gives the angle at A's centre between the line of centres and a
        // crossing. With both radii 5 and the centres 6 apart, the cosine is 36 / 60 = 0.6, so the
        // crossings lie 3 along the line of centres and 4 to either side of it. The clamp below
        // keeps rounding from handing acos a value beyond 1.
        double cosine = (rA * rA + d * d - rB * rB) / (2 * rA * d);
        double angle = std::acos(std::fmin(1.0, std::fmax(-1.0, cosine)));
        double e[3] = {ab[0] / d, ab[1] / d, ab[2] / d}, f[3];
        cross3(nA, e, f);
        if (!unit3(f)) return;
        for (double side : {-1.0, 1.0}) {
            double x[3];
            for (int m = 0; m < 3; ++m) x[m] = cA[m] + rA * std::cos(angle) * e[m] + side * rA * std::sin(angle) * f[m];
            if (std::fabs(dist3(x, cB) - rB) <= tol()) add(x);
        }
    }
    for (auto& x : candidates)
        if (isPointOnArc(a, x.data()) && isPointOnArc(b, x.data())) recordIntersectionPoint(x.data());
}

// The points are copied out because the tessellation buffer is shared: a caller that needs two
// curves at once would otherwise lose the first when the second is tessellated.
std::vector<std::array<double, 3>> polylineOf(const Curve* segment) {
    tessellateCurve(segment);
    std::vector<std::array<double, 3>> points;
    for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i)
        points.push_back({CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]});
    return points;
}

double distanceToPolyline(const double* x, const std::vector<std::array<double, 3>>& line) {
    // With fewer than two points there is no segment to measure, and this huge distance is
    // returned, which fails the tolerance tests of the callers.
    double best = 1e29, nearest[3];
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::fmin(best, computeDistanceToSegment(x, line[i].data(), line[i + 1].data(), nearest));
    return best;
}

// The curve is replaced by its display points, so the crossing lies on the chord between two of
// them and is as exact as the tessellation is fine.
void intersectLineWithCurve(const Curve* line, const Curve* curve) {
    auto points = polylineOf(curve);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        intersectTwoLines(line->endPoints[0]->coordinates, line->endPoints[1]->coordinates, points[i].data(),
                          points[i + 1].data());
}

void intersectCurveWithArc(const Curve* curve, const Curve* arc) {
    auto points = polylineOf(curve);
    if (points.empty()) return;
    // The ends are tried on their own, so that a curve which stops on the arc, within the
    // tolerance, counts as meeting it even if its last piece does not pass through. If the piece
    // finds the same place again, the list keeps one point.
    for (const auto* end : {&points.front(), &points.back()})
        if (isPointOnArc(arc, end->data())) recordIntersectionPoint(end->data());
    for (size_t i = 0; i + 1 < points.size(); ++i) intersectArcWithSegment(arc, points[i].data(), points[i + 1].data());
}

// Tests the ends of each polyline against the other one first, then every piece of one against
// every piece of the other, so the cost grows with the product of the two point counts.
void intersectTessellatedCurves(const Curve* a, const Curve* b) {
    auto pa = polylineOf(a), pb = polylineOf(b);
    if (pa.empty() || pb.empty()) return;
    for (const auto* end : {&pa.front(), &pa.back()})
        if (distanceToPolyline(end->data(), pb) < tol()) recordIntersectionPoint(end->data());
    for (const auto* end : {&pb.front(), &pb.back()})
        if (distanceToPolyline(end->data(), pa) < tol()) recordIntersectionPoint(end->data());
    for (size_t i = 0; i + 1 < pa.size(); ++i)
        for (size_t j = 0; j + 1 < pb.size(); ++j)
            intersectTwoLines(pa[i].data(), pa[i + 1].data(), pb[j].data(), pb[j + 1].data());
}

// Chooses the test by the families of both segments. The order of the branches matters: once the
// four pairings of lines and circles are handled, a line or an arc that is still left must be
// facing a free-form curve. The curve arguments are swapped where a test expects the line or the
// arc in a fixed place.
void intersectSegmentPair(const Curve* a, const Curve* b) {
    Family fa = familyOf(a->kind), fb = familyOf(b->kind);
    if (fa == Family::none || fb == Family::none) return;
    if (fa == Family::line && fb == Family::line)
        intersectTwoLines(a->endPoints[0]->coordinates, a->endPoints[1]->coordinates, b->endPoints[0]->coordinates,
                          b->endPoints[1]->coordinates);
    else if (fa == Family::line && fb == Family::circular)
        intersectArcWithSegment(b, a->endPoints[0]->coordinates, a->endPoints[1]->coordinates);
    else if (fa == Family::circular && fb == Family::line)
        intersectArcWithSegment(a, b->endPoints[0]->coordinates, b->endPoints[1]->coordinates);
    else if (fa == Family::circular && fb == Family::circular)
        intersectTwoArcs(a, b);
    else if (fa == Family::line)
        intersectLineWithCurve(a, b);
    else if (fb == Family::line)
        intersectLineWithCurve(b, a);
    else if (fa == Family::circular)
        intersectCurveWithArc(b, a);
    else if (fb == Family::circular)
        intersectCurveWithArc(a, b);
    else
        intersectTessellatedCurves(a, b);
}

// Closes the gap and puts the curve last, keeping the others in order. The curve must already be
// in the table: otherwise no gap arises and the last entry is overwritten and lost.
void moveToEndOfCurveTable(Curve* curve) {
    int32_t n = modelTables.curveCount, at = 0;
    for (int32_t i = 0; i < n; ++i)
        if (modelTables.curveTable[i] != curve) modelTables.curveTable[at++] = modelTables.curveTable[i];
    modelTables.curveTable[n - 1] = curve;
}

// A point curve is built from two picks of the same point, handed over through the drawing tool.
// Room for two picks is made first, and whatever the first two picks held is replaced.
void makePointCurve(ModelPoint* point) {
    ensurePickCapacity(2);
    Curve* curve = createCurveRecord();
    curve->kind = curvePoint;
    DrawingTool.pickedPoints[0] = DrawingTool.pickedPoints[1] = point;
    evaluateCurveByKind(curve, 2);
    appendCurve(curve);
}

// The display points of a chain, each segment's first point after the first left out.
std::vector<std::array<double, 3>> chainPolyline(const Curve* chain) {
    std::vector<std::array<double, 3>> points;
    for (const Curve* s = chain; s; s = s->next) {
        std::vector<std::array<double, 3>> own;
        // Straight lines give their two end points directly, without going through the
        // tessellation buffer.
        if (s->kind == curveStraightLine) {
            for (const ModelPoint* e : s->endPoints)
                own.push_back({e->coordinates[0], e->coordinates[1], e->coordinates[2]});
        } else {
            own = polylineOf(s);
        }
        // Where segments join, the next one begins at the point already stored. Keeping it twice
        // would add a piece of zero length to the searches for the closest points.
        for (size_t i = points.empty() ? 0 : 1; i < own.size(); ++i) points.push_back(own[i]);
    }
    return points;
}

// Adds up the pieces between two point indexes, so from 0 to 3 it sums three pieces. It gives 0
// when both indexes are the same.
double polylineLength(const std::vector<std::array<double, 3>>& points, size_t from, size_t to) {
    double length = 0;
    for (size_t i = from; i + 1 <= to && i + 1 < points.size(); ++i) length += dist3(points[i].data(), points[i + 1].data());
    return length;
}

// Builds one new curve whose control points are the given places. Three or more points make a
// segmented curve, two a straight line. The first and last place should agree with the two end
// points passed in, since the curve keeps both.
Curve* curveThroughPoints(const std::vector<std::array<double, 3>>& points, ModelPoint* start, ModelPoint* end) {
    Curve* curve = createCurveRecord();
    curve->kind = points.size() >= 3 ? curveSegmented : curveStraightLine;
    resizeCurveControlPoints(curve, (int32_t)points.size());
    for (size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 3; ++k) curve->controlPoints[i][k] = points[i][(size_t)k];
    curve->endPoints[0] = start;
    curve->endPoints[1] = end;
    appendCurve(curve);
    return curve;
}

// The chain rebuilt through the forced point: cut there into two pieces whose points
// follow the shift in proportion to their distance from the far ends, or, when the
// closest point is an end, one piece leaning towards it.
void reshapeCurveThroughPoint(const Curve* curve, const std::vector<std::array<double, 3>>& points, size_t i,
                              double s, ModelPoint* forced) {
    const double* m = forced->coordinates;
    const size_t n = points.size();
    double p[3], d[3];
    // p is the closest place on the chain, at parameter s of piece i, and d is the shift that
    // brings it to the forced point. Every other point moves by a share of this same shift.
    for (int k = 0; k < 3; ++k) {
        p[k] = points[i][(size_t)k] + s * (points[i + 1][(size_t)k] - points[i][(size_t)k]);
        d[k] = m[k] - p[k];
    }
    // Chain length up to the cut; what remains to the far end is in after. These two lengths turn
    // the distance along the chain into the share of the shift.
    const double before = polylineLength(points, 0, i) + s * dist3(points[i].data(), points[i + 1].data());
    const double total = polylineLength(points, 0, n - 1), after = total - before;
    ModelPoint* start = curve->endPoints[0];
    const Curve* last = curve;
    while (last->next) last = last->next;
    ModelPoint* end = last->endPoints[1];
    auto moved = [&](size_t k, double w) {
        return std::array<double, 3>{points[k][0] + w * d[0], points[k][1] + w * d[1], points[k][2] + w * d[2]};
    };
    // Within a millionth of the first or last point a cut would leave a piece of almost no length,
    // so the curve is kept whole and its end is moved instead.
    const bool atStart = i == 0 && s < 1e-6, atEnd = i + 2 == n && 1 - s < 1e-6;
    if (atStart || atEnd) {
        std::vector<std::array<double, 3>> piece;
        double along = 0;
        for (size_t k = 0; k < n; ++k) {
            if (k > 0) along += dist3(points[k - 1].data(), points[k].data());
            double fromForced = atStart ? along : total - along;
            // The share is 1 at the forced end and falls to 0 at the other, which therefore stays
            // in place. On a chain of length 10, a point 4 away from the forced end moves by 0.6
            // of the shift.
            piece.push_back(moved(k, total > 0 ? 1 - fromForced / total : 1));
        }
        curveThroughPoints(piece, atStart ? forced : start, atStart ? end : forced);
        return;
    }
    std::vector<std::array<double, 3>> first, second;
    double along = 0;
    for (size_t k = 0; k <= i; ++k) {
        if (k > 0) along += dist3(points[k - 1].data(), points[k].data());
        // The share grows from 0 at the start to 1 at the cut. If the cut lies 6 along the chain,
        // a point at 3 moves by half the shift.
        first.push_back(moved(k, before > 0 ? along / before : 0));
    }
    // If the cut falls on point i itself, that point has just been moved onto the forced point
    // with share 1, and adding it again would double it. The next line does the same for a cut
    // that falls on point i + 1.
    if (s >= 1e-6) first.push_back({m[0], m[1], m[2]});
    if (1 - s > 1e-6) second.push_back({m[0], m[1], m[2]});
    // The distance now restarts at the cut with the rest of piece i, so the shares in the second
    // piece fall from nearly 1 beside the cut to 0 at the far end.
    along = (1 - s) * dist3(points[i].data(), points[i + 1].data());
    for (size_t k = i + 1; k < n; ++k) {
        if (k > i + 1) along += dist3(points[k - 1].data(), points[k].data());
        second.push_back(moved(k, after > 0 ? 1 - along / after : 0));
    }
    curveThroughPoints(first, start, forced);
    curveThroughPoints(second, forced, end);
}

// The two curves meet at the middle of their closest points, whatever the gap.
void forceIntersectTwoCurves(Curve* a, Curve* b) {
    auto pa = chainPolyline(a), pb = chainPolyline(b);
    if (pa.size() < 2 || pb.size() < 2) return;
    double best = 1e29, closestA[3] = {0, 0, 0}, closestB[3] = {0, 0, 0}, sA = 0, sB = 0;
    size_t iA = 0, iB = 0;
    // Each piece of one chain is compared with each of the other. On equal gaps the pair found
    // first is kept, so curves that run parallel meet at the earliest of their closest places.
    for (size_t i = 0; i + 1 < pa.size(); ++i)
        for (size_t j = 0; j + 1 < pb.size(); ++j) {
            double qa[3], qb[3], ta, tb;
            double gap = computeClosestPointsOfSegments(pa[i].data(), pa[i + 1].data(), pb[j].data(), pb[j + 1].data(), qa,
                                                        qb, &ta, &tb);
            if (gap >= best) continue;
            best = gap, iA = i, iB = j, sA = ta, sB = tb;
            for (int k = 0; k < 3; ++k) closestA[k] = qa[k], closestB[k] = qb[k];
        }
    double middle[3];
    for (int k = 0; k < 3; ++k) middle[k] = (closestA[k] + closestB[k]) / 2;
    ModelPoint* forced = findOrAddPoint(middle);
    // With points only, the curves stay as they are and the middle point alone is added.
    if (IntersectionSettings.pointOnly) {
        purgeDiscardedCurves();
        makePointCurve(forced);
        return;
    }
    setRecorded(forced->inUse, (int32_t)1);
    reshapeCurveThroughPoint(a, pa, iA, sA, forced);
    reshapeCurveThroughPoint(b, pb, iB, sB, forced);
    // The old chains are retired only after the new curves exist, because the reshaping still
    // reads their end points and follows them to their last segment.
    retireCurve(a);
    retireCurve(b);
}

intptr_t intersectionPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // This stands before the suppression test so that the handle is cleared even while messages
    // are held back; otherwise later updates would address a window that is gone.
    if (message == msgDestroy && window == intersectionPanel) intersectionPanel = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand: {
        // The low half of the word is the dialog item, the high half its notification code. The
        // combo box needs the code to tell a change of selection from its other messages.
        int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        if (item == itemCancel && lng == 0) {
            leaveCurrentCommand(commandNone);
            return 1;
        }
        handleIntersectionPanelCommand(item, code);
        return 1;
    }
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

int16_t pickToolOfKind(int16_t kind) {
    return kind == kindSurfaceMesh ? toolSelectSurfaceMesh : kind == kindSurfacePrimitive ? toolSelectSurface : toolSelectCurve;
}

// Returns a reference so that the panel can show and store the value through the same call. For
// curves this is the absolute geometry tolerance itself, so a typed precision changes the
// tolerance of the crossing tests directly.
double& precisionOfKind(int16_t kind) {
    if (kind == kindSurfaceMesh) {
        // Until typed, the surface-mesh precision is the absolute tolerance.
        if (surfaceMeshIntersectionPrecision <= 0) surfaceMeshIntersectionPrecision = GeometryTolerance.absolute;
        return surfaceMeshIntersectionPrecision;
    }
    return kind == kindSurfacePrimitive ? primitiveIntersectionPrecision : GeometryTolerance.absolute;
}

void showRealItem(int16_t item, double value) {
    setDialogItemReal(intersectionPanel, item, value);
}

void showIntersectionFields() {
    const int16_t kind = IntersectionSettings.objectKind;
    // The tool follows the kind, and is left alone if it already fits. With the volume mesh tool
    // active the kind becomes surface mesh, so here the tool is switched to the surface mesh one.
    if (toolState[wordCurrentTool] != pickToolOfKind(kind)) selectTool(pickToolOfKind(kind));
    auto show = [](int16_t item, bool shown) {
        if (shown) showDialogItem(intersectionPanel, item);
        else hideDialogItem(intersectionPanel, item);
    };
    for (int16_t item : {itemEnforced, itemPointOnly}) show(item, kind == kindCurve);
    for (int16_t item : {itemBoxPrecisionLabel, itemBoxPrecision, itemLevelsLabel, itemLevels})
        show(item, kind == kindSurfacePrimitive);
    for (int16_t item = itemDensityLabel; item <= itemExtendRegion; ++item) show(item, kind == kindSurfaceMesh);
    showRealItem(itemPrecision, precisionOfKind(kind));
    showRealItem(itemDensity, IntersectionSettings.meshDensityFactor);
    showRealItem(itemSharpAngle, IntersectionSettings.sharpBendAngle);
    setCheckBox(intersectionPanel, itemSharpBend, IntersectionSettings.sharpBendAware != 0);
    setCheckBox(intersectionPanel, itemExtendRegion, IntersectionSettings.extendRemeshRegion != 0);
    showRealItem(itemBoxPrecision, primitivePrecision);
    char text[16];
    std::snprintf(text, sizeof text, "%d", (int)primitiveSubdivisionLevels);
    setDialogItemText(intersectionPanel, itemLevels, text);
}

// A primitive of kind 0 is left out even if it is marked as selected.
int32_t countSelectedPrimitives() {
    int32_t count = 0;
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        count += modelTables.surfacePrimitiveTable[i]->selected == 1 && modelTables.surfacePrimitiveTable[i]->kind != 0;
    return count;
}

int32_t countSelectedSurfaceMeshes() {
    int32_t count = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) count += modelTables.surfaceMeshTable[i]->selected == 1;
    return count;
}

}  // namespace

// Tests every segment of one chain against every segment of the other. True means that the list
// grew: a crossing at a place already recorded for an earlier pair does not count. The caller sets
// the relative tolerance and empties the list.
bool intersectCurvePair(const Curve* a, const Curve* b) {
    int32_t before = IntersectionPointList.count;
    for (const Curve* s = a; s; s = s->next)
        for (const Curve* t = b; t; t = t->next) intersectSegmentPair(s, t);
    return IntersectionPointList.count > before;
}

// Gathers the crossings of all pairs first and cuts afterwards, so the search sees the curves in
// their original shape. Returns false without opening a change record when nothing crosses and no
// forced meeting is asked for.
bool intersectSelectedCurves(bool quiet) {
    if (stageTables.stageCount > 1) {
        showNotice("Curve intersection is not allowed for a model with multiple stages.");
        return false;
    }
    IntersectionPointList.count = 0;
    // A copy of the picks, so their order and number stay fixed while the curve table is
    // rearranged below.
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    double scale = 0;
    for (Curve* c : picked) scale = std::fmax(scale, computeCurveChainLength(c));
    // The relative tolerance is the absolute one as a fraction of the longest picked curve: 0.01
    // on a length of 200 gives 0.00005. If no curve has a length, the absolute value stands in and
    // the division by zero is avoided.
    GeometryTolerance.relative = scale > 0 ? tol() / scale : tol();
    for (size_t i = 0; i < picked.size(); ++i)
        for (size_t j = i + 1; j < picked.size(); ++j) intersectCurvePair(picked[i], picked[j]);
    const bool forcing = IntersectionSettings.enforced && picked.size() >= 2;
    if (IntersectionPointList.count == 0 && !forcing) return false;

    bool done = false, failed = false;
    // Inside a caller's recorded change the cuts become part of it.
    const bool nested = isRecordingModelChange();
    if (!nested) beginModelChangeRecord();
    if (!IntersectionSettings.pointOnly) {
        // With the picks at the end of the table, everything from first onwards is either a picked
        // curve or something added after it, so no other curve is offered for cutting.
        for (Curve* c : picked) moveToEndOfCurveTable(c);
        const int32_t first = modelTables.curveCount - (int32_t)picked.size();
        for (int32_t p = 0; p < IntersectionPointList.count; ++p) {
            const double* x = IntersectionPointList.points[p];
            // The tail of the table is read again for each point, so a later point also meets the
            // curves that earlier cuts left there. It is copied because cutting may change the
            // table during the loop.
            std::vector<Curve*> offered(modelTables.curveTable + first, modelTables.curveTable + modelTables.curveCount);
            for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
                // A positive result means a cut and a negative one a curve that could not be
                // split. Zero changes neither flag, so one point may pass over many curves without
                // effect.
                int32_t result = splitCurveChainAtPoint(*it, x, true);
                if (result > 0) done = true;
                else if (result < 0) failed = true;
            }
        }
    } else {
        purgeDiscardedCurves();
        for (int32_t p = 0; p < IntersectionPointList.count; ++p) {
            double x[3] = {IntersectionPointList.points[p][0], IntersectionPointList.points[p][1],
                           IntersectionPointList.points[p][2]};
            makePointCurve(findOrAddPoint(x));
            done = true;
        }
    }
    // Forcing is the last resort, used when no crossing led to a cut or a point. It works on the
    // first two picks, and a quiet caller does not get it.
    if (!done && forcing && !quiet) {
        // The forced meeting replaces both curves by new ones that take over no nodes, so a curve
        // with more than one node is reported as failed instead. Points only leaves the curves
        // alone and needs no such check.
        if (!IntersectionSettings.pointOnly &&
            (countCurveChainNodes(picked[0]) > 1 || countCurveChainNodes(picked[1]) > 1)) {
            failed = true;
        } else {
            forceIntersectTwoCurves(picked[0], picked[1]);
            done = true;
        }
    }
    // Curves with nodes and no line elements are a field model's mesh edges, holding its
    // boundary sets: only curves whose line elements lack their nodes go.
    if (done) removeDegenerateCurves(true);
    if (!nested) endModelChangeRecord();
    if (failed) showNotice("Divided curve(s) could not be split!");
    // A quiet caller gets the result without the last command, the modified flag or the redraw
    // being touched. The notice about divided curves is shown in either case.
    if (quiet) return done;
    if (done) {
        setLastCommand(commandIntersect);
        modelFileState.modelModifiedFlag = 1;
    }
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    return done;
}

// True when at least one new point was added. The points stay in the list, and one that matches an
// earlier entry does not count, so a caller asking about a pair by itself should start from an
// empty list.
bool curvesCrossAnywhere(const Curve* a, const Curve* b) {
    const int32_t before = IntersectionPointList.count;
    // Every kind along its display points, lines and arcs too.
    for (const Curve* s = a; s; s = s->next)
        for (const Curve* t = b; t; t = t->next) intersectTessellatedCurves(s, t);
    return IntersectionPointList.count > before;
}

namespace {

bool isOnePolyline(const Curve* c) { return !c->next && (c->kind == curveSegmented || c->kind == curvePolyline); }

// Two new polylines are cut where their segments cross; their pieces go to the end of the
// table, so the search starts again until no pair crosses inside either.
bool splitNewPolylinesAtCrossings(int32_t first) {
    bool done = false;
    // One cut per round, since a cut changes the table that the two inner loops are walking. The
    // bound ends the search even if some pair keeps reporting a cut.
    for (int32_t rounds = 0; rounds < 10000; ++rounds) {
        bool cut = false;
        for (int32_t i = first; i < modelTables.curveCount && !cut; ++i)
            for (int32_t j = i + 1; j < modelTables.curveCount && !cut; ++j) {
                Curve* a = modelTables.curveTable[i];
                Curve* b = modelTables.curveTable[j];
                if (isOnePolyline(a) && isOnePolyline(b)) cut = intersectPolylineCurves(a, b);
            }
        if (!cut) break;
        done = true;
    }
    return done;
}

}  // namespace

// Curves from index first onwards are the new ones and are cut against each other, not against
// older curves. Polylines go first, by their own routine, then the other pairs by the crossing
// list. A negative index means the whole table.
bool splitNewCurvesAtCrossings(int32_t first) {
    IntersectionPointList.count = 0;
    if (first < 0) first = 0;
    if (first >= modelTables.curveCount) return false;
    const bool nested = isRecordingModelChange();
    if (!nested) beginModelChangeRecord();
    // New polylines meet within five times the tolerance.
    const GeometryToleranceSettings before = GeometryTolerance;
    // The widening covers only the polyline pass. The old tolerance is put back before anything
    // else is measured.
    GeometryTolerance.absolute = 5 * tol();
    bool polylinesCut = splitNewPolylinesAtCrossings(first);
    GeometryTolerance = before;
    // The new curves are handed on as the selection, which replaces the one that was there before.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = i >= first ? 1 : 0;
    collectSelectedCurves();
    std::vector<Curve*> picked(selectionState.pickedCurveList,
                               selectionState.pickedCurveList + selectionState.pickedCurveCount);
    double scale = -1e29;
    for (Curve* c : picked) scale = std::fmax(scale, computeCurveChainLength(c));
    const GeometryToleranceSettings saved = GeometryTolerance;
    // New curves meet within five times the tolerance along the longest of them.
    GeometryTolerance.relative = scale > 0 ? 5 * tol() / scale : tol();
    for (size_t i = 0; i < picked.size(); ++i)
        for (size_t j = i + 1; j < picked.size(); ++j)
            if (!isOnePolyline(picked[i]) || !isOnePolyline(picked[j])) intersectCurvePair(picked[i], picked[j]);
    GeometryTolerance = saved;

    bool done = polylinesCut, failed = false;
    for (int32_t p = 0; p < IntersectionPointList.count; ++p) {
        const double* x = IntersectionPointList.points[p];
        // As for picked curves, the tail is read anew for each point and copied, because a cut may
        // change the table.
        std::vector<Curve*> offered(modelTables.curveTable + first, modelTables.curveTable + modelTables.curveCount);
        for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
            const int32_t result = splitCurveChainAtPoint(*it, x, true);
            if (result > 0) done = true;
            else if (result < 0) failed = true;
        }
    }
    if (!done && IntersectionSettings.enforced && picked.size() >= 2) {
        forceIntersectTwoCurves(picked[0], picked[1]);
        done = true;
    }
    // As after a cut of picked curves: the mesh edges stay with their sets.
    if (done) removeDegenerateCurves(true);
    if (!nested) endModelChangeRecord();
    if (failed) showNotice("Divided curve(s) could not be split!");
    return done;
}

// Nothing is changed until the user has agreed to discard results. Discarded curves and primitives
// are purged before the selected ones are collected, and the kind chosen in the panel then decides
// which search runs.
void intersectSelectedObjects() {
    const int16_t kind = IntersectionSettings.objectKind;
    const char* action = kind == kindSurfaceMesh        ? "Surface meshe intersecting"
                         : kind == kindSurfacePrimitive ? "Surface primitive intersecting"
                                                        : "Curve intersecting";
    if (!confirmDiscardResults(1, action, 0)) return;
    purgeDiscardedCurves();
    purgeDiscardedSurfacePrimitives();
    if (kind == kindSurfaceMesh) {
        intersectSelectedSurfaceMeshes();
    } else if (kind == kindSurfacePrimitive) {
        collectSelectedPrimitives();
        // The primitive search takes exactly two; with another number nothing is done.
        if (selectionState.pickedPrimitiveCount == 2) {
            SurfacePrimitive* a = selectionState.pickedPrimitiveList[0];
            SurfacePrimitive* b = selectionState.pickedPrimitiveList[1];
            // A flat plane is never quartered: it goes second.
            if (a->kind == primitiveFlatPlane) std::swap(a, b);
            intersectSurfacePrimitives(a, b);
        }
    } else {
        // An unused rectangle takes part as its four sides.
        for (int32_t i = modelTables.curveCount - 1; i >= 0; --i) {
            Curve* c = modelTables.curveTable[i];
            if (c->selected && c->kind == curveRectangle && !c->inUse) explodeRectangleCurve(c);
        }
        collectSelectedCurves();
        if (IntersectionSettings.enforced && selectionState.pickedCurveCount != 2)
            showNotice("Select just 2 curves for forced intersection.");
        else if (selectionState.pickedCurveCount >= 2) intersectSelectedCurves(false);
    }
    // The panel disables its button before it starts the work; this enables it again if two or
    // more objects are still selected.
    updateIntersectButton();
}

void updateIntersectButton() {
    if (!intersectionPanel) return;
    int32_t count = 0;
    switch (IntersectionSettings.objectKind) {
    case kindSurfaceMesh: count = countSelectedSurfaceMeshes(); break;
    case kindSurfacePrimitive: count = countSelectedPrimitives(); break;
    default: countSelectedCurves(&count); break;
    }
    if (count >= 2) enableDialogItem(intersectionPanel, itemIntersect);
    else disableDialogItem(intersectionPanel, itemIntersect);
}

// Takes the kind from the active selection tool and brings the panel in line with it. Any other
// tool leaves the kind as it was, so the panel keeps showing the last one used.
void showIntersectionObjectKind() {
    if (!intersectionPanel) return;
    const int16_t tool = toolState[wordCurrentTool];
    if (tool == toolSelectCurve) IntersectionSettings.objectKind = kindCurve;
    else if (tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh) IntersectionSettings.objectKind = kindSurfaceMesh;
    else if (tool == toolSelectSurface) IntersectionSettings.objectKind = kindSurfacePrimitive;
    // Combo positions count from 0 and kinds from 1.
    setControlSelection(getDialogItem(intersectionPanel, itemKind), IntersectionSettings.objectKind - 1);
    showIntersectionFields();
    updateIntersectButton();
}

void openIntersectionPanel() {
    // Asking for the panel while it is already open only brings it to the front, so the fields and
    // the current selection are kept.
    if (toolState[wordCurrentCommand] == commandIntersect && intersectionPanel) {
        raiseWindow(intersectionPanel);
        return;
    }
    leaveCurrentCommand(commandIntersect);
    setRunningCommand(commandIntersect);
    intersectionPanel = createPlacedDialog(intersectionDialog, "Intersect", &anchorRightOfView, intersectionPanelProc);
    WindowRef combo = getDialogItem(intersectionPanel, itemKind);
    for (const char* text : {"Curve", "Surface Mesh", "Surface Primitive"}) addControlString(combo, text);
    setCheckBox(intersectionPanel, itemPointOnly, IntersectionSettings.pointOnly != 0);
    setCheckBox(intersectionPanel, itemEnforced, IntersectionSettings.enforced != 0);
    // Comes last because it selects an entry in the combo box, which must have been filled, and
    // then shows the fields of that kind.
    showIntersectionObjectKind();
}

void handleIntersectionPanelCommand(int16_t item, int16_t code) {
    double value;
    switch (item) {
    case itemIntersect:
        // Both boxes are read again at the start, so the run uses what the panel shows at that
        // moment.
        IntersectionSettings.pointOnly = isCheckBoxChecked(intersectionPanel, itemPointOnly);
        IntersectionSettings.enforced = isCheckBoxChecked(intersectionPanel, itemEnforced);
        // Disabled before the work starts, so the button cannot be pressed again while it runs.
        disableDialogItem(intersectionPanel, itemIntersect);
        intersectSelectedObjects();
        break;
    case itemKind: {
        // Other messages of the combo box, such as opening the list, are ignored. Position 0 to 2
        // then becomes kind 1 to 3.
        if (code != notifySelectionChange) break;
        const int32_t chosen = getControlSelection(getDialogItem(intersectionPanel, itemKind));
        if (chosen < 0 || chosen > 2) break;
        IntersectionSettings.objectKind = (int16_t)(chosen + 1);
        showIntersectionFields();
        updateIntersectButton();
        break;
    }
    case itemPrecision:
        // Text that is not a number, or a value of zero or less, leaves the old precision in
        // force, so a half-typed entry does no harm.
        if (getDialogItemReal(intersectionPanel, itemPrecision, &value) && value > 0) {
            precisionOfKind(IntersectionSettings.objectKind) = value;
            // A precision typed for surface meshes also becomes the absolute tolerance, and with
            // it the precision shown for curves.
            if (IntersectionSettings.objectKind == kindSurfaceMesh) GeometryTolerance.absolute = value;
        }
        break;
    case itemDensity:
        if (getDialogItemReal(intersectionPanel, itemDensity, &value) && value > 0)
            IntersectionSettings.meshDensityFactor = value;
        break;
    case itemSharpAngle:
        if (getDialogItemReal(intersectionPanel, itemSharpAngle, &value)) IntersectionSettings.sharpBendAngle = value;
        break;
    case itemSharpBend: IntersectionSettings.sharpBendAware = isCheckBoxChecked(intersectionPanel, itemSharpBend); break;
    case itemExtendRegion:
        IntersectionSettings.extendRemeshRegion = isCheckBoxChecked(intersectionPanel, itemExtendRegion);
        break;
    case itemBoxPrecision:
        if (getDialogItemReal(intersectionPanel, itemBoxPrecision, &value) && value > 0) primitivePrecision = value;
        break;
    case itemLevels: {
        int32_t levels;
        // Beyond 12 levels the finest grid no longer fits its keys.
        if (getDialogItemInt(intersectionPanel, itemLevels, &levels) && levels >= 1 && levels <= 12)
            primitiveSubdivisionLevels = (int16_t)levels;
        break;
    }
    case itemPointOnly: IntersectionSettings.pointOnly = isCheckBoxChecked(intersectionPanel, itemPointOnly); break;
    case itemEnforced: IntersectionSettings.enforced = isCheckBoxChecked(intersectionPanel, itemEnforced); break;
    default: break;
    }
}

void closeIntersectionPanel(int16_t newCode) {
    if (newCode == commandIntersect) return;
    // The panel picks with the curve tool: choosing a selection tool keeps it.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    finishCommandExit();
    // The handle is cleared before the window is destroyed, so updates that arrive in the meantime
    // find no panel and return.
    WindowRef window = intersectionPanel;
    intersectionPanel = nullptr;
    destroyWindowIfAny(window);
}

// Adds the point unless one within the tolerance is already there; the first one stays and is not
// averaged with later ones. This lets the tests report a place more than once, for instance as the
// end of a curve and again as a crossing of its last piece.
void recordIntersectionPoint(const double* x) {
    IntersectionPointListRecord& list = IntersectionPointList;
    for (int32_t i = 0; i < list.count; ++i)
        if (dist3(list.points[i], x) < tol()) return;
    // The list grows by 100 entries while one is still spare: with room for 100 it grows when 99
    // are stored. An empty list with no memory yet starts the same way.
    if (list.count + 1 >= list.capacity) {
        int32_t capacity = list.capacity + intersectionPointStep;
        auto* grown = (double(*)[3])std::realloc(list.points, sizeof(double[3]) * (size_t)capacity);
        // When memory runs out the old block is still valid and stays in use; only the new point
        // is dropped.
        if (!grown) return;
        list.points = grown;
        list.capacity = capacity;
    }
    for (int k = 0; k < 3; ++k) list.points[list.count][k] = x[k];
    ++list.count;
}

// Sets the settings to their starting values and empties the crossing list, giving it room for its
// first 100 points.
void initIntersectionAndCarvingSettings() {
    IntersectionSettingsRecord& s = IntersectionSettings;
    s.objectKind = 1;
    s.pointOnly = s.enforced = s.meshToolOptionsShown = 0;
    s.meshDensityFactor = 0.8;
    s.sharpBendAngle = 45.0;
    s.surfaceSeparationAngle = 8.0;
    s.sharpBendAware = 0;
    s.extendRemeshRegion = 1;
    s.intersectCurvesByMeshNodes = 0;
    // The list lives to the end of the run and never shrinks.
    IntersectionPointListRecord& list = IntersectionPointList;
    auto* points = (double(*)[3])std::realloc(list.points, sizeof(double[3]) * intersectionPointStep);
    // On failure the list is left as it was, and recordIntersectionPoint tries again to get memory
    // when the first point arrives.
    if (!points) return;
    std::memset(points, 0, sizeof(double[3]) * intersectionPointStep);
    list.points = points;
    list.capacity = intersectionPointStep;
    list.count = 0;
}
