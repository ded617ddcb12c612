// Axis lines of local axis sets from lines, circles and the frame along one axis.
#include "attributes/records/axis_definitions.h"

#include "attributes/records/local_axis_sets.h"
#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Builds the axis lines of a LocalAxisSet as pairs of points and judges whether they suffice. A
// line comes from the ends of a curve chain or from the axis of a circle; defineLocalAxisFromLine
// stores it as axisA or axisB, and completeLocalAxesAsComputed can derive the absent one.
// Reversal, completeness and acceptance then work on the stored lines and their defined flags. The
// vector helpers at the top carry the rule the rest relies on: a direction between coincident
// points stays near zero instead of failing.
constexpr double straightCosine = 0.98;
constexpr double parallelCosine = 0.995;
constexpr double closedTolerance = 1e-6;
// Below this |q x s| the three circle points stand on one line and give no centre.
constexpr double collinearSine = 1e-12;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const double a[3]) { return std::sqrt(dot(a, a)); }

// The result is built in a temporary, so out may be the same array as a or b.
void cross(const double a[3], const double b[3], double out[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, c, sizeof c);
}

// A vector shorter than 1e-29 is left as it is, which avoids a division by zero. Callers see it as
// a near-zero direction, and computeCircleAxisThroughPoints relies on that to detect coincident
// points.
void normalise(double v[3]) {
    double l = length(v);
    if (l < 1e-29) return;
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

void unitFrom(const double from[3], const double to[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = to[i] - from[i];
    normalise(out);
}

double distance(const double a[3], const double b[3]) {
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return length(d);
}

void swapEnds(double line[2][3]) {
    for (int i = 0; i < 3; ++i) std::swap(line[0][i], line[1][i]);
}

bool isPointListKind(int16_t kind) { return kind == curvePolyline || kind == curveSegmented; }

bool isStraightSegment(const Curve* segment) {
    if (segment->kind == curveStraightLine) return true;
    if (!isPointListKind(segment->kind)) return false;
    int32_t n = segment->controlPointCount;
    if (n <= 2 || !segment->controlPoints) return true;
    const double(*p)[3] = segment->controlPoints;
    double first[3];
    unitFrom(p[0], p[1], first);
    for (int32_t k = 2; k < n; ++k) {
        double u[3];
        unitFrom(p[k - 1], p[k], u);
        // The comparison is with the first direction, not the previous one, so a slow bend adds
        // up: at 6 degrees per step the second step has turned 12 degrees, its cosine is 0.978,
        // and the list is no longer straight.
        if (dot(first, u) < straightCosine) return false;
    }
    return true;
}

}  // namespace

bool isStraightCurveChain(const Curve* curve) {
    if (!curve) return false;
    // Segments are judged one by one; the angle between neighbouring segments is not compared.
    for (const Curve* segment = curve; segment; segment = segment->next)
        if (!isStraightSegment(segment)) return false;
    return true;
}

void getCurveChainEnds(const Curve* curve, double line[2][3]) {
    // The curve must not be null, and the first and last segments must have their end points set.
    const Curve* last = curve;
    while (last->next) last = last->next;
    std::memcpy(line[0], curve->endPoints[0]->coordinates, sizeof line[0]);
    std::memcpy(line[1], last->endPoints[1]->coordinates, sizeof line[1]);
}

CircleAxisOutcome computeCircleAxisThroughPoints(const double (*points)[3], int32_t n, double axis[2][3]) {
    if (n < 3) return circleAxisCollinear;
    bool closed = true;
    for (int i = 0; i < 3; ++i) closed = closed && std::fabs(points[0][i] - points[n - 1][i]) <= closedTolerance;
    const double *P, *Q, *S;
    // In a closed list the last point repeats the first, so first, middle and last would give no
    // usable chord. Points a third apart are taken instead: with n = 7 these are 2, 0 and 4. A
    // closed list of three points has only two distinct ones and ends as collinear.
    if (closed) P = points[n / 3], Q = points[0], S = points[2 * n / 3];
    else P = points[0], Q = points[n / 2], S = points[n - 1];
    double q[3], s[3], N[3];
    unitFrom(P, Q, q);
    unitFrom(Q, S, s);
    cross(q, s, N);
    // Three points on a line (or two of them coincident) span no circle.
    if (length(N) < collinearSine) return circleAxisCollinear;
    normalise(N);
    double c = dot(q, s);
    double theta = c >= 1.0 ? 0.0 : c <= -1.0 ? 3.141592653589793 : std::acos(c);
    // theta is the turn from PQ to QS, and the chord PS measures 2 R sin(theta). Half the chord
    // therefore gives R = h / sin(theta) and the centre's distance from the chord's middle, a = R
    // cos(theta). For points at 0, 45 and 90 degrees on a unit circle, h = 0.707, theta = 45
    // degrees, a = 0.707 and R = 1.
    double h = distance(P, S) / 2.0;
    double a = h / std::tan(theta), R = h / std::sin(theta);
    double u[3], w[3];
    unitFrom(P, S, u);
    // w lies in the circle's plane, square to the chord. The sign of a places the centre on the
    // correct side: a turn above 90 degrees makes it negative.
    cross(N, u, w);
    normalise(w);
    for (int i = 0; i < 3; ++i) {
        double centre = 0.5 * (P[i] + S[i]) + a * w[i];
        axis[0][i] = centre - R * N[i];
        axis[1][i] = centre + R * N[i];
    }
    return circleAxisFound;
}

CircleAxisOutcome computeCurveCircleAxis(const Curve* curve, double axis[2][3]) {
    if (isArcOrCircleKind(curve->kind) && curve->controlPointCount >= 1) {
        const double* centre = curve->controlPoints[0];
        const double* n = curve->geometry[curvePlaneNormal];
        double r = curve->geometryValues[curveFirstRadius];
        // The normal is used as stored, so the axis is as long as the diameter only if that normal
        // has unit length.
        for (int i = 0; i < 3; ++i) {
            axis[0][i] = centre[i] - r * n[i];
            axis[1][i] = centre[i] + r * n[i];
        }
        return circleAxisFound;
    }
    if (isPointListKind(curve->kind) && curve->controlPoints)
        return computeCircleAxisThroughPoints(curve->controlPoints, curve->controlPointCount, axis);
    return circleAxisNotCircular;
}

const char* circleAxisNotice(CircleAxisOutcome outcome) {
    if (outcome == circleAxisCollinear) return "The points of the curve lie on a straight line: it has no circle axis.";
    return "The circumferential direction can be defined only by a circle or a circular arc.";
}

void defineLocalAxisFromLine(LocalAxisSet* set, int16_t which, const double given[2][3], bool surfaceSetOf3d,
                             int16_t dimension) {
    double line[2][3];
    // The working copy can be turned round below without changing the caller's line.
    std::memcpy(line, given, sizeof line);
    double(*axis)[3] = which == 0 ? set->axisA : set->axisB;
    double(*other)[3] = which == 0 ? set->axisB : set->axisA;
    if (surfaceSetOf3d || set->arrangement != localAxisRectangular) {
        std::memcpy(axis, line, sizeof line);
        std::memset(other, 0, sizeof line);
    } else if (which == 1 && set->axisADefined) {
        // The nearest pair of ends; the first pair wins a tie.
        double best = 1e29;
        int endA = 0, endL = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                double d = distance(set->axisA[i], line[j]);
                if (d < best) best = d, endA = i, endL = j;
            }
        // Turning axisA changes the direction stored earlier. Both lines must start at their
        // nearer ends before the directions are taken, or the second axis could point away from
        // the line given.
        if (endA == 1) swapEnds(set->axisA);
        if (endL == 1) swapEnds(line);
        double u[3], v[3], w[3], v2[3];
        unitFrom(set->axisA[0], set->axisA[1], u);
        unitFrom(line[0], line[1], v);
        cross(u, v, w);
        normalise(w);
        // The double cross product keeps only the part of v square to u. With u = (1, 0, 0) and v
        // = (0.6, 0.8, 0), w becomes (0, 0, 1) and v2 is (0, 1, 0).
        cross(w, u, v2);
        normalise(v2);
        double size = distance(set->axisA[0], set->axisA[1]);
        for (int i = 0; i < 3; ++i) {
            set->axisB[0][i] = set->axisA[0][i];
            set->axisB[1][i] = set->axisA[0][i] + size * v2[i];
        }
    } else {
        std::memcpy(axis, line, sizeof line);
        if (dimension == 2) {
            double d[3] = {line[1][0] - line[0][0], line[1][1] - line[0][1], line[1][2] - line[0][2]};
            const double* o = axis[0];
            double start[3] = {o[0], o[1], o[2]};
            std::memcpy(other[0], start, sizeof start);
            // A quarter turn in the XY plane: a line from the origin to (4, 1) gives the other
            // axis the end (-1, 4).
            other[1][0] = start[0] - d[1];
            other[1][1] = start[1] + d[0];
            other[1][2] = start[2] - d[2];
        }
    }
    (which == 0 ? set->axisADefined : set->axisBDefined) = 1;
    if (dimension == 2) set->axisADefined = set->axisBDefined = 1;
}

bool completeLocalAxesAsComputed(LocalAxisSet* set) {
    double frame[3][3], u[3];
    // axisA takes precedence: when both axes are defined, axisB is overwritten from the frame.
    if (set->axisADefined) {
        unitFrom(set->axisA[0], set->axisA[1], u);
        buildFrameAlongXAxis(u, frame);
        double size = distance(set->axisA[0], set->axisA[1]);
        for (int i = 0; i < 3; ++i) {
            set->axisB[0][i] = set->axisA[0][i];
            set->axisB[1][i] = set->axisA[0][i] + size * frame[1][i];
        }
        set->axisBDefined = 1;
        return true;
    }
    if (set->axisBDefined) {
        unitFrom(set->axisB[0], set->axisB[1], u);
        buildFrameAlongYAxis(u, frame);
        double size = distance(set->axisB[0], set->axisB[1]);
        for (int i = 0; i < 3; ++i) {
            set->axisA[0][i] = set->axisB[0][i];
            set->axisA[1][i] = set->axisB[0][i] + size * frame[0][i];
        }
        set->axisADefined = 1;
        return true;
    }
    return false;
}

void reverseLocalAxisSet(LocalAxisSet* set, bool surfaceSetOf3d) {
    if (set->arrangement == localAxisSpherical) {
        set->reversed = set->reversed ? 0 : 1;
        return;
    }
    if (set->arrangement == localAxisRectangular && !surfaceSetOf3d && set->axisADefined && set->axisBDefined) {
        // Half a turn about Z: X and Y reverse, the second axis still starts at the first's origin.
        double shift[3];
        for (int i = 0; i < 3; ++i) shift[i] = set->axisA[1][i] - set->axisA[0][i];
        swapEnds(set->axisA);
        for (int i = 0; i < 3; ++i) {
            // The far end must be computed first, because it needs the old start of axisB. With
            // axisA from (0, 0) to (2, 0) and axisB from (0, 0) to (0, 2), the shift is (2, 0) and
            // axisB then runs from (2, 0) to (2, -2).
            set->axisB[1][i] = 2.0 * set->axisB[0][i] - set->axisB[1][i] + shift[i];
            set->axisB[0][i] += shift[i];
        }
        return;
    }
    swapEnds(set->axisA);
    swapEnds(set->axisB);
}

bool isLocalAxisDefinitionComplete(const LocalAxisSet* set, bool surfaceSetOf3d, int16_t dimension) {
    if (set->arrangement == localAxisSpherical) return set->axisBDefined != 0;
    // These sets are described by axisB alone, so axisA is not asked for.
    if (set->arrangement == localAxisRadial || set->kind == localAxisLine || surfaceSetOf3d)
        return set->axisBDefined != 0;
    if (dimension == 2) return set->axisADefined != 0;
    return set->axisADefined && set->axisBDefined;
}

bool isAxisAcceptableForLine(const LocalAxisSet* set, const double first[3], const double second[3]) {
    double t[3], a[3];
    unitFrom(first, second, t);
    unitFrom(set->axisB[0], set->axisB[1], a);
    // The absolute value makes opposite directions count as parallel too.
    return std::fabs(dot(t, a)) <= parallelCosine;
}
