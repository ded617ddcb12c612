// Drawn section curves: their display points and their text file.
#include "attributes/records/drawn_section_text.h"

#include "attributes/records/reinforcement_bars.h"
#include "exchange/text_mesh_lines.h"
#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

// Seven computed points lie between two stored ones in each span, so an open spline through three
// points gives 2 * 8 + 1 = 17 display points.
constexpr int32_t splineStepsPerSpan = 8;

bool isArcKind(int16_t kind) { return kind == curveClockwiseArc || kind == curveCounterClockwiseArc; }

void pushPoint(std::vector<double>* out, const std::array<double, 2>& p) { out->push_back(p[0]), out->push_back(p[1]); }

// From the start about the centre to the end, turning the arc's way; the radius is the
// start's, and the last point is the stored end itself.
void traceArc(const DrawnSection& s, const DrawnCurve& c, std::vector<double>* out) {
    // The indices are used unchecked here; drawnCurveDisplayPoints has already passed the curve
    // through isDrawnCurveSound.
    const std::array<double, 2>&a = s.points[(size_t)c.points[0]], &b = s.points[(size_t)c.points[1]],
                          &o = s.points[(size_t)c.points[2]];
    const double radius = std::hypot(a[0] - o[0], a[1] - o[1]);
    const double from = std::atan2(a[1] - o[1], a[0] - o[0]), to = std::atan2(b[1] - o[1], b[0] - o[0]);
    // Both angles come from atan2, so their difference can have the wrong sign for the arc's way
    // and is shifted by whole turns. From 90 to 0 degrees the difference is -90: a clockwise arc
    // keeps it, a counter-clockwise one gets 270.
    double sweep = to - from;
    const bool counterClockwise = c.kind == curveCounterClockwiseArc;
    if (counterClockwise) {
        while (sweep <= 0) sweep += twoPi;
    } else {
        while (sweep >= 0) sweep -= twoPi;
    }
    if (c.points[0] == c.points[1]) sweep = counterClockwise ? twoPi : -twoPi;
    // At least three points, so that there is a computed point between the ends and the division
    // by count - 1 below never meets zero.
    const int32_t count = std::max<int32_t>(roundPointCount(sweep), 3);
    pushPoint(out, a);
    for (int32_t i = 1; i + 1 < count; ++i) {
        const double t = from + sweep * i / (count - 1);
        out->push_back(o[0] + radius * std::cos(t)), out->push_back(o[1] + radius * std::sin(t));
    }
    // The end's own distance from the centre plays no part in the radius, so an end that is off
    // the circle is joined by the last straight piece.
    pushPoint(out, b);
}

// A Catmull-Rom spline through the points; a closed one wraps its neighbours round.
void traceSpline(const DrawnSection& s, const DrawnCurve& c, std::vector<double>* out) {
    // A closed spline names its first point again at the end; n leaves that repeat out, so {0, 1,
    // 2, 0} has n = 3.
    const bool closed = c.points.size() > 2 && c.points.front() == c.points.back();
    const int32_t n = (int32_t)c.points.size() - (closed ? 1 : 0);
    auto at = [&](int32_t i) -> const std::array<double, 2>& {
        // The remainder of a negative number is negative in C++, hence the added n: with n = 3,
        // index -1 becomes 2 and index 4 becomes 1. An open spline repeats its end point as the
        // missing neighbour instead.
        if (closed) i = ((i % n) + n) % n;
        else i = std::clamp(i, 0, n - 1);
        return s.points[(size_t)c.points[(size_t)i]];
    };
    // The closing span from the last distinct point back to the first is the extra one.
    const int32_t spans = closed ? n : n - 1;
    pushPoint(out, at(0));
    for (int32_t k = 0; k < spans; ++k) {
        const auto &p0 = at(k - 1), &p1 = at(k), &p2 = at(k + 1), &p3 = at(k + 2);
        // Starts at 1 because the span's first point is already in the list; its last point is
        // pushed as stored after the loop, not computed.
        for (int32_t j = 1; j < splineStepsPerSpan; ++j) {
            const double t = (double)j / splineStepsPerSpan, t2 = t * t, t3 = t2 * t;
            for (int a = 0; a < 2; ++a)
                out->push_back(0.5 * (2 * p1[a] + (p2[a] - p0[a]) * t + (2 * p0[a] - 5 * p1[a] + 4 * p2[a] - p3[a]) * t2 +
                                      (3 * p1[a] - p0[a] - 3 * p2[a] + p3[a]) * t3));
        }
        pushPoint(out, closed && k == spans - 1 ? at(0) : p2);
    }
}

// The reverse of addDrawnCurves for the kinds a section holds; a change of point order in one must
// be made in the other.
TextCurve textCurveOf(const DrawnCurve& c) {
    TextCurve t;
    t.points = c.points;
    if (isArcKind(c.kind)) {
        // The file keeps centre, start and end; the normal says which way the arc turns.
        t.code = textCurveArc;
        // Drawn {4, 5, 9} (start, end, centre) is written as {9, 4, 5}, and addDrawnCurves turns
        // it back into {4, 5, 9}.
        t.points = {c.points[2], c.points[0], c.points[1]};
        t.normal = {0, 0, c.kind == curveCounterClockwiseArc ? 1.0 : -1.0};
    } else {
        t.code = c.kind == curveStraightLine ? textCurveLine : c.kind == curveCubicSpline ? textCurveCubicSpline
                                                                                          : textCurvePolyline;
    }
    return t;
}

// The file's curve as the section's curves, adding the points a rectangle or a circle
// needs; false with the reason for a curve the section cannot draw.
bool addDrawnCurves(const TextCurve& t, DrawnSection* s, std::string* refusal) {
    // Returns true so that the four sides of a rectangle can be chained in one expression.
    auto add = [&](int16_t kind, std::vector<int32_t> points) {
        s->curves.push_back(DrawnCurve{kind, std::move(points)});
        return true;
    };
    auto newPoint = [&](double z, double y) {
        s->points.push_back({z, y});
        return (int32_t)s->points.size() - 1;
    };
    // An arc or circle can only be kept when its normal lies along z, since the drawn kind stores
    // nothing but the turning direction.
    const bool turnsInPlane = std::fabs(t.normal[0]) < 1e-12 && std::fabs(t.normal[1]) < 1e-12 && t.normal[2] != 0;
    switch (t.code) {
    case textCurveLine: return add(curveStraightLine, t.points);
    // Two points make a straight line, which isDrawnCurveSound then holds to the stricter rule of
    // two different points.
    case textCurvePolyline: return add(t.points.size() == 2 ? curveStraightLine : curvePolyline, t.points);
    case textCurveCubicSpline: return add(t.points.size() == 2 ? curveStraightLine : curveCubicSpline, t.points);
    case textCurveRectangle: {
        // Copies, not references: newPoint appends to the same vector and may move its storage.
        // The two points are opposite corners, so (0, 0) and (4, 2) add (4, 0) and (0, 2).
        const std::array<double, 2> a = s->points[(size_t)t.points[0]], b = s->points[(size_t)t.points[1]];
        const int32_t p0 = t.points[0], p2 = t.points[1], p1 = newPoint(b[0], a[1]), p3 = newPoint(a[0], b[1]);
        return add(curveStraightLine, {p0, p1}) && add(curveStraightLine, {p1, p2}) &&
               add(curveStraightLine, {p2, p3}) && add(curveStraightLine, {p3, p0});
    }
    case textCurveArc:
    case textCurveCircle: {
        if (!turnsInPlane) break;
        const int16_t kind = t.normal[2] > 0 ? curveCounterClockwiseArc : curveClockwiseArc;
        if (t.code == textCurveArc) return add(kind, {t.points[1], t.points[2], t.points[0]});
        // Copied for the same reason as the rectangle's corners. The added start lies at angle
        // zero, and naming it as both start and end makes the arc a whole turn.
        const std::array<double, 2> o = s->points[(size_t)t.points[0]];
        const int32_t start = newPoint(o[0] + t.radius, o[1]);
        return add(kind, {start, start, t.points[0]});
    }
    default: break;
    }
    char text[160];
    std::snprintf(text, sizeof text, "A frame section cannot be drawn with the curve of type code %d in the file.",
                  (int)t.code);
    *refusal = text;
    return false;
}

}  // namespace

// Compares point indices, not coordinates, so two different points at the same place pass. An arc
// may share its start and end, but its centre must be a third index.
bool isDrawnCurveSound(const DrawnSection& section, const DrawnCurve& curve) {
    for (int32_t p : curve.points)
        if (p < 0 || (size_t)p >= section.points.size()) return false;
    const size_t n = curve.points.size();
    if (curve.kind == curveStraightLine) return n == 2 && curve.points[0] != curve.points[1];
    if (isArcKind(curve.kind)) return n == 3 && curve.points[2] != curve.points[0] && curve.points[2] != curve.points[1];
    if (curve.kind == curveCubicSpline || curve.kind == curvePolyline) return n >= 2;
    return false;
}

// An unsound curve gives an empty list. A cubic spline of two points is traced as the straight
// line between them.
std::vector<double> drawnCurveDisplayPoints(const DrawnSection& section, const DrawnCurve& curve) {
    std::vector<double> out;
    if (!isDrawnCurveSound(section, curve)) return out;
    if (isArcKind(curve.kind)) traceArc(section, curve, &out);
    else if (curve.kind == curveCubicSpline && curve.points.size() > 2) traceSpline(section, curve, &out);
    else
        for (int32_t p : curve.points) pushPoint(&out, section.points[(size_t)p]);
    return out;
}

bool writeDrawnSectionText(FILE* file, const DrawnSection& section, const ReinforcementList& bars) {
    if (section.curves.empty()) return false;
    TextCurves curves;
    // Every point is written, used by a curve or not, so the curves' indices hold in the file
    // without renumbering.
    for (const auto& p : section.points) curves.points.push_back({p[0], p[1], 0.0});
    for (const DrawnCurve& c : section.curves) curves.curves.push_back(textCurveOf(c));
    TextMeshLayout layout;
    layout.numberFormat = textNumberFormatExact;
    const std::string text = writeTextCurves(curves, layout);
    // Flushing and then testing the stream brings out errors that buffered writing would otherwise
    // hide until the file is closed.
    return fputs(text.c_str(), file) >= 0 && writeReinforcementText(file, bars) && fflush(file) == 0 &&
           !ferror(file);
}

bool saveDrawnSectionFile(const std::string& path, const DrawnSection& section, const ReinforcementList& bars) {
    if (section.curves.empty()) return false;
    // The temporary name is in the target's own directory, which keeps the final rename within one
    // file system.
    std::string name = path + ".XXXXXX";
    const int handle = mkstemp(name.data());
    if (handle < 0) return false;
    FILE* file = fdopen(handle, "w");
    if (!file) {
        // The descriptor is closed by hand only here; once fdopen succeeds, fclose closes it with
        // the stream.
        close(handle);
        unlink(name.c_str());
        return false;
    }
    const bool written = writeDrawnSectionText(file, section, bars);
    // Closed before the result of the write is looked at, so that the stream is released on
    // failure too; a failed close also counts as a failed write.
    const bool closed = fclose(file) == 0;
    if (!written || !closed || std::rename(name.c_str(), path.c_str()) != 0) {
        unlink(name.c_str());
        return false;
    }
    return true;
}

// Everything is read into local records first, and the caller's are replaced only after the last
// check has passed.
bool readDrawnSectionText(const std::string& text, DrawnSection* section, ReinforcementList* bars,
                          std::string* refusal) {
    TextCurves curves;
    size_t end = 0;
    TextMeshLayout layout;
    if (!parseTextCurves(text.data(), text.size(), layout, curves, *refusal, &end)) return false;
    DrawnSection read;
    for (const auto& p : curves.points) {
        // z must be exactly zero; a coordinate of magnitude 1e29 or more is refused with the same
        // notice.
        if (p[2] != 0 || std::fabs(p[0]) >= 1e29 || std::fabs(p[1]) >= 1e29) {
            *refusal = "The curves of a frame section must lie in the plane z = 0.";
            return false;
        }
        read.points.push_back({p[0], p[1]});
    }
    for (const TextCurve& t : curves.curves)
        if (!addDrawnCurves(t, &read, refusal)) return false;
    // Checked once all curves are in, when the points added for rectangles and circles exist as
    // well.
    for (const DrawnCurve& c : read.curves)
        if (!isDrawnCurveSound(read, c)) {
            *refusal = "The mesh data file is damaged: a curve of it joins a point to itself.";
            return false;
        }
    // The bar block, when there is one, follows the curves.
    ReinforcementList readBars;
    // parseTextCurves has set end to where the curves stop. A rest of nothing but white space
    // means no bar block, and the section's bars then become an empty list.
    const std::string rest = text.substr(end);
    if (rest.find_first_not_of(" \t\r\n\f\v") != std::string::npos) {
        // The stream is opened for reading only, so the cast does not lead to a write into the
        // string.
        FILE* block = fmemopen(const_cast<char*>(rest.data()), rest.size(), "r");
        const bool sound = block && readReinforcementText(block, &readBars);
        if (block) fclose(block);
        if (!sound) {
            // A block that fails midway may have left some bars in the local list.
            clearReinforcements(&readBars);
            *refusal = "The mesh data file is damaged: its reinforcement bars cannot be read.";
            return false;
        }
    }
    *section = std::move(read);
    // The old bars are released before the assignment; the local list is not cleared afterwards,
    // because its contents now belong to the caller.
    clearReinforcements(bars);
    *bars = readBars;
    return true;
}
