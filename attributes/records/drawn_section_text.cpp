// Drawn section curves: their display points and their text file.
#include "attributes/records/drawn_section_text.h"

#include "attributes/records/reinforcement_bars.h"
#include "geometry/curve_construction.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int32_t splineStepsPerSpan = 8;

bool isArcKind(int16_t kind) { return kind == curveClockwiseArc || kind == curveCounterClockwiseArc; }

void pushPoint(std::vector<double>* out, const std::array<double, 2>& p) { out->push_back(p[0]), out->push_back(p[1]); }

// From the start about the centre to the end, turning the arc's way; the radius is the
// start's, and the last point is the stored end itself.
void traceArc(const DrawnSection& s, const DrawnCurve& c, std::vector<double>* out) {
    const std::array<double, 2>&a = s.points[(size_t)c.points[0]], &b = s.points[(size_t)c.points[1]],
                          &o = s.points[(size_t)c.points[2]];
    const double radius = std::hypot(a[0] - o[0], a[1] - o[1]);
    const double from = std::atan2(a[1] - o[1], a[0] - o[0]), to = std::atan2(b[1] - o[1], b[0] - o[0]);
    double sweep = to - from;
    const bool counterClockwise = c.kind == curveCounterClockwiseArc;
    if (counterClockwise) {
        while (sweep <= 0) sweep += twoPi;
    } else {
        while (sweep >= 0) sweep -= twoPi;
    }
    if (c.points[0] == c.points[1]) sweep = counterClockwise ? twoPi : -twoPi;
    const int32_t count = std::max<int32_t>(roundPointCount(sweep), 3);
    pushPoint(out, a);
    for (int32_t i = 1; i + 1 < count; ++i) {
        const double t = from + sweep * i / (count - 1);
        out->push_back(o[0] + radius * std::cos(t)), out->push_back(o[1] + radius * std::sin(t));
    }
    pushPoint(out, b);
}

// A Catmull-Rom spline through the points; a closed one wraps its neighbours round.
void traceSpline(const DrawnSection& s, const DrawnCurve& c, std::vector<double>* out) {
    const bool closed = c.points.size() > 2 && c.points.front() == c.points.back();
    const int32_t n = (int32_t)c.points.size() - (closed ? 1 : 0);
    auto at = [&](int32_t i) -> const std::array<double, 2>& {
        if (closed) i = ((i % n) + n) % n;
        else i = std::clamp(i, 0, n - 1);
        return s.points[(size_t)c.points[(size_t)i]];
    };
    const int32_t spans = closed ? n : n - 1;
    pushPoint(out, at(0));
    for (int32_t k = 0; k < spans; ++k) {
        const auto &p0 = at(k - 1), &p1 = at(k), &p2 = at(k + 1), &p3 = at(k + 2);
        for (int32_t j = 1; j < splineStepsPerSpan; ++j) {
            const double t = (double)j / splineStepsPerSpan, t2 = t * t, t3 = t2 * t;
            for (int a = 0; a < 2; ++a)
                out->push_back(0.5 * (2 * p1[a] + (p2[a] - p0[a]) * t + (2 * p0[a] - 5 * p1[a] + 4 * p2[a] - p3[a]) * t2 +
                                      (3 * p1[a] - p0[a] - 3 * p2[a] + p3[a]) * t3));
        }
        pushPoint(out, closed && k == spans - 1 ? at(0) : p2);
    }
}

bool atEnd(FILE* file) {
    int c;
    do c = fgetc(file);
    while (c != EOF && std::isspace(c));
    if (c == EOF) return true;
    ungetc(c, file);
    return false;
}

}  // namespace

bool isDrawnCurveSound(const DrawnSection& section, const DrawnCurve& curve) {
    for (int32_t p : curve.points)
        if (p < 0 || (size_t)p >= section.points.size()) return false;
    const size_t n = curve.points.size();
    if (curve.kind == curveStraightLine) return n == 2 && curve.points[0] != curve.points[1];
    if (isArcKind(curve.kind)) return n == 3 && curve.points[2] != curve.points[0] && curve.points[2] != curve.points[1];
    if (curve.kind == curveCubicSpline || curve.kind == curvePolyline) return n >= 2;
    return false;
}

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
    bool sound = fprintf(file, "%d\n%d %d\n", (int)drawnSectionFileCode, (int)section.points.size(),
                         (int)section.curves.size()) > 0;
    for (size_t k = 0; k < section.points.size() && sound; ++k)
        sound = fprintf(file, "%d %.17g %.17g\n", (int)(k + 1), section.points[k][0], section.points[k][1]) > 0;
    for (size_t k = 0; k < section.curves.size() && sound; ++k) {
        const DrawnCurve& c = section.curves[k];
        sound = fprintf(file, "%d %d %d", (int)(k + 1), (int)c.kind, (int)c.points.size()) > 0;
        for (int32_t p : c.points) sound = sound && fprintf(file, " %d", (int)(p + 1)) > 0;
        sound = sound && fprintf(file, "\n") > 0;
    }
    return sound && writeReinforcementText(file, bars) && fflush(file) == 0 && !ferror(file);
}

bool saveDrawnSectionFile(const std::string& path, const DrawnSection& section, const ReinforcementList& bars) {
    if (section.curves.empty()) return false;
    std::string name = path + ".XXXXXX";
    const int handle = mkstemp(name.data());
    if (handle < 0) return false;
    FILE* file = fdopen(handle, "w");
    if (!file) {
        close(handle);
        unlink(name.c_str());
        return false;
    }
    const bool written = writeDrawnSectionText(file, section, bars);
    const bool closed = fclose(file) == 0;
    if (!written || !closed || std::rename(name.c_str(), path.c_str()) != 0) {
        unlink(name.c_str());
        return false;
    }
    return true;
}

DrawnSectionReading readDrawnSectionText(FILE* file, DrawnSection* section, ReinforcementList* bars, int32_t* code) {
    int found = 0;
    *code = 0;
    if (fscanf(file, "%d", &found) != 1) return DrawnSectionReading::wrongCode;
    *code = found;
    if (found != drawnSectionFileCode) return DrawnSectionReading::wrongCode;
    int pointCount = 0, curveCount = 0;
    if (fscanf(file, "%d %d", &pointCount, &curveCount) != 2 || pointCount < 0 || curveCount < 0 ||
        pointCount > drawnSectionPointLimit || curveCount > drawnSectionCurveLimit)
        return DrawnSectionReading::damaged;
    DrawnSection read;
    read.points.resize((size_t)pointCount);
    for (auto& p : read.points) {
        int index = 0;
        if (fscanf(file, "%d %lf %lf", &index, &p[0], &p[1]) != 3 || !std::isfinite(p[0]) || !std::isfinite(p[1]) ||
            std::fabs(p[0]) >= 1e29 || std::fabs(p[1]) >= 1e29)
            return DrawnSectionReading::damaged;
    }
    read.curves.resize((size_t)curveCount);
    for (DrawnCurve& c : read.curves) {
        int index = 0, kind = 0, count = 0;
        if (fscanf(file, "%d %d %d", &index, &kind, &count) != 3 || count < 0 || count > drawnSectionPointLimit)
            return DrawnSectionReading::damaged;
        c.kind = (int16_t)kind;
        c.points.resize((size_t)count);
        for (int32_t& p : c.points) {
            int number = 0;
            if (fscanf(file, "%d", &number) != 1) return DrawnSectionReading::damaged;
            p = number - 1;
        }
        if (kind != c.kind || !isDrawnCurveSound(read, c)) return DrawnSectionReading::damaged;
    }
    ReinforcementList readBars;
    if (!atEnd(file) && !readReinforcementText(file, &readBars)) return DrawnSectionReading::damaged;
    *section = std::move(read);
    clearReinforcements(bars);
    *bars = readBars;
    return DrawnSectionReading::read;
}
