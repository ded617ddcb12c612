// Geometry of the constrained line modes.
// LEAST: a start point on the base is not moved onto the foot.
#include "geometry/relative_lines.h"

#include "geometry/curve_display_points.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <cmath>
#include <initializer_list>

// Computes the end of a constrained line from its start point, or from the start and a second
// point, and leaves the result in relativeLine as one or two candidate ends. The two public
// compute functions branch on the mode; each helper checks its input, then finishes through one,
// two or refuse, so false means no new candidates were stored. Some helpers also change
// lengthMethod when the start point rules out the chosen one, and that change stays in the shared
// state. The base is looked up through currentBaseCurve, which forgets curves no longer in the
// table.
RelativeLineState relativeLine;

namespace {

// Exact: an angle typed as 60 degrees gives its partner 30, not 30.0000027.
constexpr double degree = piValue / 180;

struct V {
    double x[3];
    double operator[](int k) const { return x[k]; }
};
V vec(const double* p) { return V{{p[0], p[1], p[2]}}; }
// The factor s lets one function give a + s·b, used throughout to step a signed length along a
// direction.
V add(V a, V b, double s = 1) { return V{{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}}; }
V sub(V a, V b) { return add(a, b, -1); }
V scale(V a, double s) { return V{{s * a[0], s * a[1], s * a[2]}}; }
double dot(V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(V a) { return std::sqrt(dot(a, a)); }
// A vector too short to normalise gives the zero vector instead of a division by almost nothing.
// Degenerate planes therefore show up later as zero normals, which callers detect by a small dot
// product or norm.
V unit(V a) {
    double n = norm(a);
    return n < shortestDivisor ? V{{0, 0, 0}} : scale(a, 1 / n);
}
V cross(V a, V b) { return V{{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}}; }
V unitCross(V a, V b) { return unit(cross(a, b)); }
bool same(V a, V b) { return isSamePoint(a.x, b.x, GeometryTolerance.absolute); }
void put(V a, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = a[k];
}
// Returns false so that a check can report and leave in one statement.
bool refuse(const char* text) {
    reportNotice(text);
    return false;
}
// candidateB keeps its old content; the cleared twoCandidates is what stops a flip from using it.
bool one(V a) {
    put(a, relativeLine.candidateA);
    relativeLine.showingA = 1;
    relativeLine.twoCandidates = 0;
    return true;
}
// The first argument is the end shown at once and the second the one reached by flipping, so the
// order at each call decides the default line.
bool two(V a, V b) {
    put(a, relativeLine.candidateA);
    put(b, relativeLine.candidateB);
    relativeLine.showingA = 1;
    relativeLine.twoCandidates = 1;
    return true;
}
// A computed end point that is no point: the pick is refused.
bool oneFinite(V a) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(a[k])) return refuse("The line cannot be constructed.");
    return one(a);
}

// May be null. The helpers below read through it unchecked, so isStraightBase or isCircularBase
// has to be asked first.
const Curve* base() { return currentBaseCurve(); }
V baseStart() { return vec(base()->endPoints[0]->coordinates); }
V baseEnd() { return vec(base()->endPoints[1]->coordinates); }
V baseDirection() { return unit(sub(baseEnd(), baseStart())); }
bool isStraightBase() { return base() && base()->kind == curveStraightLine; }
bool isCircularBase() { return base() && isArcOrCircleKind(base()->kind); }
// A unit vector as long as the squared cosines add up to 1: angles 60, 30 and 90 give (0.5, 0.866,
// 0).
V axisCosines() {
    return V{{std::cos(relativeLine.angles[0] * degree), std::cos(relativeLine.angles[1] * degree),
              std::cos(relativeLine.angles[2] * degree)}};
}
// The sign is dropped because callers offer both senses of the direction anyway.
double givenLength() { return std::fabs(relativeLine.length); }

// The point of the base line where the line from p along d meets it.
bool crossingOfBase(V p, V n, V d, V* out) {
    // w is perpendicular to the line within the plane of normal n, so ss and se are the signed
    // distances of the base ends from the line.
    V w = unitCross(n, d);
    double ss = dot(w, sub(baseStart(), p)), se = dot(w, sub(baseEnd(), p));
    // se - ss is the base length times the sine between the line and the base: at 0 or
    // 180 degrees the rounded angle leaves a sine near 1e-7, whose "crossing" lies
    // millions of lengths away.
    if (std::fabs(se - ss) <= 1e-6 * norm(sub(baseEnd(), baseStart()))) return false;
    // The point where the signed distance passes zero: -1 at the start and 3 at the end give t =
    // 0.25. It is not limited to 0..1, so the crossing may lie on the extension of the base.
    double t = -ss / (se - ss);
    *out = add(scale(baseStart(), 1 - t), baseEnd(), t);
    return true;
}

// Draws from p along the three axis angles, either by the given length in both senses or up to the
// base. In the second case the line and the base must lie in one plane and the crossing must fall
// on the base itself.
bool axisAngledLine(V p) {
    V d = axisCosines();
    if (relativeLine.lengthMethod == lengthGiven) {
        if (givenLength() < 1e-5) return refuse("Zero line length.");
        return two(add(p, d, givenLength()), add(p, d, -givenLength()));
    }
    if (!isStraightBase()) return refuse("The base curve is out of the line direction.");
    if (same(p, baseStart()) || same(p, baseEnd())) return refuse("The point is on the base curve.");
    V u = baseDirection();
    // A cosine above 0.99 means less than about 8 degrees between the two directions, too flat for
    // a usable crossing.
    if (std::fabs(dot(d, u)) > 0.99) return refuse("Line direction is parallel to the base curve.");
    V n = unitCross(d, u), w = unitCross(n, d);
    // n is normal to both directions, so these are the gaps between the two lines in space; beyond
    // 0.001 they pass each other without meeting.
    if (std::fabs(dot(n, sub(baseStart(), p))) > 0.001 || std::fabs(dot(n, sub(baseEnd(), p))) > 0.001)
        return refuse("The base curve is out of the line direction.");
    double ss = dot(w, sub(baseStart(), p)), se = dot(w, sub(baseEnd(), p));
    // Equal signs put both base ends on the same side of the line, as with 1 and 3, so it misses
    // the segment. A zero product lets the line meet the base exactly at an end.
    if (ss * se > 0) return refuse("the base curve is out of range.");
    // Both base ends on the line: no single crossing.
    if (std::fabs(se - ss) < 1e-12) return refuse("Line direction is parallel to the base curve.");
    double t = -ss / (se - ss);
    return oneFinite(add(scale(baseStart(), 1 - t), baseEnd(), t));
}

bool normalToBaseLine(V p) {
    V bs = baseStart(), be = baseEnd(), u = baseDirection();
    bool onBase = false;
    // At a base end the foot is the point itself and gives no length, so the method switches to
    // the given one.
    if (same(p, bs) || same(p, be)) relativeLine.lengthMethod = lengthGiven, onBase = true;
    V nearer = norm(sub(p, be)) <= norm(sub(p, bs)) ? be : bs;
    V a = unit(sub(p, nearer)), n = unitCross(u, a), w = unitCross(n, u);
    // Position of p along the base (su) and off it (sw). A p in line with the base gives a zero or
    // tiny sw and counts as on the base.
    double su = dot(u, sub(p, bs)), sw = dot(w, sub(p, bs));
    if (std::fabs(sw) < 1e-5) relativeLine.lengthMethod = lengthGiven, onBase = true;
    double l = norm(sub(be, bs));
    // The foot has to fall strictly between the base ends: with a base of length 10, su = 12 is
    // refused.
    if (!onBase && (su <= 0 || su >= l)) return refuse("The point is out of range.");
    // For su = 4 on a base of length 10 this is 0.6 of the start plus 0.4 of the end.
    V foot = add(scale(bs, 1 - su / l), be, su / l);
    if (relativeLine.lengthMethod != lengthGiven) return oneFinite(foot);
    if (givenLength() < 1e-5) return refuse("Zero line length.");
    if (!onBase) {
        // v points at the base, so the first candidate heads towards it and the flipped one away
        // from it.
        V v = unit(sub(foot, p));
        return two(add(p, v, givenLength()), add(p, v, -givenLength()));
    }
    // A point on the base defines no plane with it, so the normal direction is taken from a frame
    // built along the base.
    double frame[3][3];
    buildFrameAlongXAxis(u.x, frame);
    V y = vec(frame[1]);
    return two(add(foot, y, givenLength()), add(foot, y, -givenLength()));
}

// The normal of an arc is its radius, so the line runs through the centre, either to the foot on
// the arc or by the given length. onBase is set only where the method is switched here; if the
// given length was already in force, the line starts from p itself.
bool normalToBaseArc(V p) {
    const Curve* b = base();
    V c = vec(b->controlPoints[0]), axis = vec(b->geometry[curvePlaneNormal]);
    double sweep = b->geometryValues[curveSweepAngle], radius = b->geometryValues[curveFirstRadius];
    if (isSamePoint(p.x, c.x, 1e-5)) return refuse("The point is at the center of base curve.");
    bool onBase = false;
    if ((same(p, baseStart()) || same(p, baseEnd())) && relativeLine.lengthMethod != lengthGiven)
        relativeLine.lengthMethod = lengthGiven, onBase = true;
    double tolerance = 0.005 * computeCurveChainLength(b);
    // Turning the axis for a negative sweep makes angles grow from the start of the arc along its
    // own direction, so they can be compared with the absolute sweep.
    V n = sweep < 0 ? scale(axis, -1) : axis;
    // a points from the centre to p; ar is that direction laid into the arc's plane, and bb is at
    // right angles to it there.
    V a = unit(sub(p, c)), bb = unitCross(n, a), ar = unitCross(bb, n);
    V s = sub(baseStart(), c), q = sub(p, c);
    double xs = dot(s, ar), ys = dot(s, bb), xp = dot(q, ar), yp = dot(q, bb), rp = std::hypot(xp, yp);
    if (std::fabs(rp - radius) < tolerance && relativeLine.lengthMethod != lengthGiven)
        relativeLine.lengthMethod = lengthGiven, onBase = true;
    double alpha = computeGuardedArcCosine((xs * xp + ys * yp) / (radius * rp));
    // The arc cosine covers only half a turn; the sign of the cross product picks the other half.
    // A point a quarter turn behind the start becomes 270 degrees, which a sweep of 180 then
    // refuses.
    if (xs * yp - ys * xp < 0) alpha = twoPi - alpha;
    if (!onBase && std::fabs(sweep) < alpha) return refuse("The point is out of range.");
    // Fills the shared PlaneFrame, which the next statement reads, so nothing that resets it may
    // come between them.
    setPlaneFrameFromNormal(c.x, baseStart().x, n.x);
    V foot = add(c, add(scale(vec(PlaneFrame[0]), radius * std::cos(alpha)), vec(PlaneFrame[1]), radius * std::sin(alpha)));
    if (relativeLine.lengthMethod != lengthGiven) return oneFinite(foot);
    if (givenLength() < 1e-5) return refuse("Zero line length.");
    V from = onBase ? foot : p;
    V v = unit(sub(from, c));
    return two(add(from, v, givenLength()), add(from, v, -givenLength()));
}

bool tangentAtArcEnd(V p) {
    if (givenLength() < 1e-5) return refuse("Zero line length.");
    const Curve* b = base();
    V c = vec(b->controlPoints[0]), axis = vec(b->geometry[curvePlaneNormal]);
    V n = b->geometryValues[curveSweepAngle] < 0 ? scale(axis, -1) : axis;
    // Both cross products give the tangent that leaves the arc: at the end it carries on along the
    // sweep, at the start it runs against it. With the centre at the origin, normal z and the end
    // at (1, 0, 0), the result is (0, 1, 0).
    V end, t;
    if (!same(p, baseStart())) end = baseEnd(), t = unitCross(unit(sub(c, end)), n);
    else end = baseStart(), t = unitCross(n, unit(sub(c, end)));
    // Ends sharing one point mean a closed circle, where neither sense leaves the curve more than
    // the other, so both are offered.
    if (b->endPoints[0] == b->endPoints[1]) return two(add(end, t, givenLength()), add(end, t, -givenLength()));
    return one(add(end, t, givenLength()));
}

bool tangentFromPoint(V p) {
    const Curve* b = base();
    V c = vec(b->controlPoints[0]), n = vec(b->geometry[curvePlaneNormal]);
    double sweep = b->geometryValues[curveSweepAngle], radius = b->geometryValues[curveFirstRadius];
    // Angles are measured about the unturned axis, so for a negative sweep the count starts at the
    // other end of the arc.
    V e0 = sweep <= 0 ? baseEnd() : baseStart();
    V a = unit(sub(p, e0)), bb = unitCross(n, a), ar = unitCross(bb, n);
    V s = sub(e0, c), q = sub(p, c);
    double xs = dot(s, ar), ys = dot(s, bb), xp = dot(q, ar), yp = dot(q, bb), dp = std::hypot(xp, yp);
    // From inside the circle or on it no tangent can be drawn.
    if (dp <= radius) return refuse("The point is out of range.");
    double alpha = computeGuardedArcCosine((xs * xp + ys * yp) / (radius * dp));
    if (xs * yp - ys * xp < 0) alpha = twoPi - alpha;
    // The touching points lie beta to either side of the direction to p. With radius 1 and
    // distance 2 beta is 60 degrees, so alpha = 90 gives 30 and 150; a sweep of 100 keeps only the
    // first.
    double beta = computeGuardedArcCosine(radius / dp), a1 = alpha - beta, a2 = alpha + beta;
    bool first = a1 > 0 && a1 < std::fabs(sweep), second = a2 > 0 && a2 < std::fabs(sweep);
    if (!first && !second) return refuse("The point is out of range.");
    setPlaneFrameFromNormal(c.x, e0.x, n.x);
    auto at = [&](double angle) {
        return add(c, add(scale(vec(PlaneFrame[0]), radius * std::cos(angle)), vec(PlaneFrame[1]), radius * std::sin(angle)));
    };
    if (first && second) return two(at(a2), at(a1));
    return one(at(second ? a2 : a1));
}

// The reference term cancels out: what counts is whether x lies further than p along w, which
// points from the base to the side of p.
bool isFartherFromBase(V reference, V x, V p, V w) { return dot(w, x) - dot(w, reference) > dot(w, p) - dot(w, reference); }

bool baseAngledLine(V p) {
    V bs = baseStart(), be = baseEnd(), u = baseDirection();
    bool atEnd = false;
    if (same(p, bs) || same(p, be)) {
        if (!relativeLine.away) return refuse("The point is on the base curve.");
        atEnd = true;
    }
    V reference;
    // From a base end, u is made to point outwards from the base, and the candidates below step by
    // -l, so the angle is measured back against the base.
    if (norm(sub(p, bs)) < GeometryTolerance.absolute) reference = be, u = scale(u, -1);
    else if (norm(sub(p, be)) < GeometryTolerance.absolute) reference = bs;
    else reference = norm(sub(p, be)) <= norm(sub(p, bs)) ? be : bs;
    V v = unit(sub(p, reference));
    double c = dot(u, v);
    if (std::fabs(c) > 0.9999 && relativeLine.lengthMethod == lengthToBase) return refuse("The point is on the base curve.");
    V n, w;
    if (std::fabs(c) <= 0.999) {
        n = unitCross(u, v);
    } else {
        // With p in line with the base any plane would do; this picks a horizontal direction
        // across it, or y for a base along z. A base along x thus gives (0, 1, 0) and the line
        // stays level.
        V w0 = 1 - std::fabs(u[2]) <= 1e-5 ? V{{0, 1, 0}} : scale(V{{-u[1], u[0], 0}}, 1 / std::hypot(u[0], u[1]));
        n = unitCross(u, w0);
    }
    w = unitCross(n, u);
    double theta = relativeLine.angles[0] * degree;
    // The same angle to either side of the base direction; these give the two candidates.
    V d1 = add(scale(u, std::cos(theta)), w, -std::sin(theta)), d2 = add(scale(u, std::cos(theta)), w, std::sin(theta));
    if (relativeLine.lengthMethod == lengthGiven) {
        double l = relativeLine.length;
        if (std::fabs(l) < 1e-5) return refuse("Zero line length.");
        if (atEnd) return two(add(p, d1, -l), add(p, d2, -l));
        V a = add(p, d1, l), b = add(p, d2, l);
        // A candidate on the wrong side for the away setting is replaced by its opposite. At 30
        // degrees and a positive length, d1 heads towards the base, so "away" turns it round while
        // d2 stays.
        if (isFartherFromBase(reference, a, p, w) != (relativeLine.away != 0)) a = add(p, d1, -l);
        if (isFartherFromBase(reference, b, p, w) != (relativeLine.away != 0)) b = add(p, d2, -l);
        return two(a, b);
    }
    // A line parallel to the base never meets it.
    V a, b;
    if (!crossingOfBase(p, n, d1, &a) || !crossingOfBase(p, n, d2, &b))
        return refuse("Line direction is parallel to the base curve.");
    return two(a, b);
}

}  // namespace

void resetRelativeLineSettings() { relativeLine = RelativeLineState{}; }

// Checks both slots against the curve table and clears those not found. Only addresses are
// compared, so a pointer to a curve already removed is never read through.
Curve* currentBaseCurve() {
    RelativeLineState& s = relativeLine;
    // A base curve taken away (undone, deleted, a new model) is no base any more.
    for (Curve** slot : {&s.baseCurve, &s.pendingBaseCurve}) {
        if (!*slot) continue;
        bool found = false;
        for (int32_t i = 0; i < modelTables.curveCount && !found; ++i) found = modelTables.curveTable[i] == *slot;
        if (!found) *slot = nullptr;
    }
    return s.baseCurve;
}

// The squared cosines of a direction's angles add up to 1, which gives the third from two: 60 and
// 60 leave 0.5, hence 45. The positive root keeps the result within 0 to 90.
double completeDirectionAngle(double first, double second) {
    double c1 = std::cos(first * degree), c2 = std::cos(second * degree), rest = 1 - c1 * c1 - c2 * c2;
    // Two angles such as 30 and 30 already exceed the sum, leaving -0.5; the answer is then 90,
    // whose cosine is 0.
    if (rest < 0) return 90;
    return std::acos(std::sqrt(rest)) / degree;
}

// The one-point case. A base of the wrong kind, or none, returns false without a notice, while bad
// geometry is reported by the helpers.
bool computeRelativeLineFromStart(const double* start) {
    V p = vec(start);
    switch (relativeLine.mode) {
    case relativeAxisAngles: return axisAngledLine(p);
    case relativeParallel:
        if (!isStraightBase()) return false;
        if (givenLength() < 1e-5) return refuse("Zero line length.");
        return two(add(p, baseDirection(), givenLength()), add(p, baseDirection(), -givenLength()));
    case relativeNormal:
        if (isStraightBase()) return normalToBaseLine(p);
        if (isCircularBase()) return normalToBaseArc(p);
        return false;
    case relativeTangent:
        if (!isCircularBase()) return false;
        // For tangents the start point decides the method, whatever was chosen: off the arc ends
        // the line runs to its touching point, at an end it takes the given length.
        if (!same(p, baseStart()) && !same(p, baseEnd())) {
            relativeLine.lengthMethod = lengthToBase;
            return tangentFromPoint(p);
        }
        relativeLine.lengthMethod = lengthGiven;
        return tangentAtArcEnd(p);
    case relativeBaseAngle: return isStraightBase() && baseAngledLine(p);
    default: return false;
    }
}

// The two-point case: the constraint fixes the direction, and the second point gives only the
// length, by its projection on that direction.
bool computeRelativeLineToSecondPoint(const double* start, const double* second) {
    V p = vec(start), q = vec(second);
    switch (relativeLine.mode) {
    case relativeAxisAngles: {
        V d = axisCosines();
        // Signed, so the line follows the side of the second point. Along (0.5, 0.866, 0), a
        // second point 4 away in x gives t = 2.
        double t = dot(d, sub(q, p));
        if (std::fabs(t) < 1e-5) return refuse("The direction of the curve is orthogonal to the angle direction.");
        return one(add(p, d, t));
    }
    case relativeParallel: {
        if (!isStraightBase()) return false;
        V u = baseDirection();
        double t = dot(u, sub(q, p));
        if (std::fabs(t) < 1e-5) return refuse("The direction of the curve is orthogonal to the angle direction.");
        return two(add(p, u, t), add(p, u, -t));
    }
    case relativeNormal: {
        if (isStraightBase()) {
            V u = baseDirection();
            if (std::fabs(dot(u, unit(sub(q, p)))) >= 0.999)
                return refuse("The direction of the curve is parallel to the base curve.");
            // w is the normal to the base in the plane through p, so a second point outside that
            // plane is projected into it.
            V a = unit(sub(p, baseStart())), n = unitCross(u, a), w = unitCross(n, u);
            double t = dot(w, sub(q, p));
            // A start point on the base line leaves no normal, and a line of no length.
            if (norm(w) < 0.5 || std::fabs(t) < 1e-5) return refuse("Zero line length.");
            return one(add(p, w, t));
        }
        if (!isCircularBase()) return false;
        V c = vec(base()->controlPoints[0]), n = vec(base()->geometry[curvePlaneNormal]);
        // ar is the radius through p laid into the arc's plane; a second point nearer the centre
        // gives a negative length and draws the line inwards.
        V a = unit(sub(p, c)), b = unitCross(a, n), ar = unitCross(n, b);
        if (std::fabs(dot(ar, unit(sub(q, p)))) < 0.001) return refuse("The direction of the curve is out of range.");
        return one(add(p, ar, dot(ar, sub(q, p))));
    }
    default: return false;
    }
}
