// Envelopes of the traveling load's member diagrams, merged position by position as
// the run solves them.
#include "results/traveling_envelopes.h"
#include "results/traveling_envelope_view.h"

#include "analysis/drivers/traveling_load_run.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "results/member_diagram_spans.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <cmath>

TravelingEnvelopes travelingEnvelopes{};

namespace {

constexpr double tieTolerance = 1e-15;
// Points this close stand at one place. Merging points further apart at their mean
// moves values off their places by up to that distance times the slope, which
// repeated merges add up.
constexpr double samePosition = 1e-12;
constexpr double unreached = 1e29;

bool dominates(double a, double b, bool upper) { return upper ? a >= b - tieTolerance : a <= b + tieTolerance; }

// A polyline walked point by point; at() interpolates it at a ratio from the segment
// ending at its current point.
struct Walk {
    const MemberValueCurve& curve;
    size_t at;
    bool finished() const { return at >= curve.size(); }
    const MemberValuePoint& current() const { return curve[std::min(at, curve.size() - 1)]; }
    // The segment ending at the current point is a jump: its two points share a place.
    bool jumping() const {
        size_t i = std::min(at, curve.size() - 1);
        return i > 0 && curve[i].ratio - curve[i - 1].ratio < samePosition;
    }
    double valueAt(double r) const {
        size_t i = std::min(at, curve.size() - 1);
        if (i == 0) return curve[0].value;
        const MemberValuePoint &p = curve[i - 1], &q = curve[i];
        if (q.ratio - p.ratio <= 0.0) return q.value;
        double t = std::clamp((r - p.ratio) / (q.ratio - p.ratio), 0.0, 1.0);
        return p.value + t * (q.value - p.value);
    }
};

int32_t lineMemberCount() { return std::max<int32_t>(0, lineElementResults.elementCount); }

}  // namespace

MemberValueCurve mergeEnvelopeCurve(const MemberValueCurve& a, const MemberValueCurve& b, bool upper) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    MemberValueCurve out;
    out.reserve(a.size() + b.size() + 10);
    out.push_back(dominates(a[0].value, b[0].value, upper) ? a[0] : b[0]);
    Walk A{a, 1}, B{b, 1};
    double previousRatio = 0.0, previousDifference = a[0].value - b[0].value;
    // Where the walked curve jumps past the other one, the envelope meets the other
    // curve at the jump: the jump's own far side lies inside it.
    auto crossing = [&](double r, double difference, const Walk& on, const Walk& other) {
        if (!(previousDifference * difference < 0.0)) return;
        double t = previousDifference / (previousDifference - difference);
        double at = previousRatio + t * (r - previousRatio);
        if (on.jumping()) out.push_back({at, other.valueAt(at), other.current().tag});
        else out.push_back({at, on.valueAt(at), on.current().tag});
    };
    while (!A.finished() || !B.finished()) {
        double pA = A.current().ratio, pB = B.current().ratio;
        bool takeB = A.finished() || (!B.finished() && pA >= pB);
        bool together = !A.finished() && !B.finished() && std::fabs(pA - pB) < samePosition;
        double r, va, vb;
        if (together) {
            r = 0.5 * (pA + pB), va = A.current().value, vb = B.current().value;
            crossing(r, va - vb, A, B);
            bool first = dominates(va, vb, upper);
            out.push_back({r, first ? va : vb, first ? A.current().tag : B.current().tag});
            ++A.at, ++B.at;
        } else if (takeB) {
            r = pB, vb = B.current().value, va = A.valueAt(r);
            crossing(r, va - vb, B, A);
            if (dominates(vb, va, upper)) out.push_back(B.current());
            ++B.at;
        } else {
            r = pA, va = A.current().value, vb = B.valueAt(r);
            crossing(r, va - vb, A, B);
            if (dominates(va, vb, upper)) out.push_back(A.current());
            ++A.at;
        }
        previousRatio = r, previousDifference = va - vb;
    }
    const MemberValuePoint &lastA = a.back(), &lastB = b.back();
    const MemberValuePoint& last = dominates(lastA.value, lastB.value, upper) ? lastA : lastB;
    if (std::fabs(last.value - out.back().value) > 1e-6 || out.back().ratio < 1.0 - 1e-4)
        out.push_back({1.0, last.value, last.tag});
    if (out.back().ratio < 1.0) out.back().ratio = 1.0;
    return out;
}

void resetMemberEnvelopes() {
    TravelingEnvelopes& t = travelingEnvelopes;
    int32_t n = lineMemberCount();
    t.maxEnvelope.assign((size_t)n, MemberValueCurve{{0.0, -unreached, -1}, {1.0, -unreached, -1}});
    t.minEnvelope.assign((size_t)n, MemberValueCurve{{0.0, unreached, -1}, {1.0, unreached, -1}});
    t.envelopesValid = 0;
}

namespace {

// A member without load at a position: its diagram runs straight from start to end.
struct EnvelopeLine {
    double start, end;
    int32_t tag;
};

// The upper (or lower) envelope over ratios 0 to 1 of straight diagrams: the lines by
// rising slope, each kept while it is the largest somewhere, broken where the next one
// takes over, with the step points between. Exact: the envelope of lines is made of them.
MemberValueCurve envelopeOfLines(const std::vector<EnvelopeLine>& lines, bool upper, int32_t segments) {
    struct Line {
        double b, m;
        size_t source;
    };
    const double sign = upper ? 1.0 : -1.0;
    std::vector<Line> sorted;
    sorted.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        sorted.push_back({sign * lines[i].start, sign * (lines[i].end - lines[i].start), i});
    std::sort(sorted.begin(), sorted.end(), [](const Line& p, const Line& q) {
        return p.m != q.m ? p.m < q.m : p.b != q.b ? p.b < q.b : p.source < q.source;
    });
    std::vector<Line> hull;
    for (const Line& l : sorted) {
        if (!hull.empty() && hull.back().m == l.m) hull.pop_back();   // the later is as high or higher
        // The middle of three lines by slope is passed over where the third meets the
        // first no later than the middle one does.
        while (hull.size() >= 2) {
            const Line &p = hull[hull.size() - 2], &q = hull.back();
            if ((p.b - l.b) * (q.m - p.m) > (p.b - q.b) * (l.m - p.m)) break;
            hull.pop_back();
        }
        hull.push_back(l);
    }
    MemberValueCurve out;
    if (hull.empty()) return out;
    auto valueAt = [&](const Line& l, double r) {
        const EnvelopeLine& e = lines[l.source];
        return r >= 1.0 ? e.end : e.start + (e.end - e.start) * r;
    };
    auto meet = [&](size_t i) { return (hull[i].b - hull[i + 1].b) / (hull[i + 1].m - hull[i].m); };
    size_t i = 0;
    while (i + 1 < hull.size() && meet(i) <= 0.0) ++i;
    // The step points as well, their values as each line gives them there.
    out.reserve((size_t)segments + hull.size() + 2);
    for (int32_t k = 0; k <= segments; ++k) {
        const double r = k == segments ? 1.0 : (double)k / segments;
        for (; i + 1 < hull.size(); ++i) {
            const double at = meet(i);
            if (at >= r) break;
            if (!out.empty() && at > out.back().ratio) out.push_back({at, valueAt(hull[i + 1], at), lines[hull[i + 1].source].tag});
        }
        if (out.empty() || r > out.back().ratio || k == 0) out.push_back({r, valueAt(hull[i], r), lines[hull[i].source].tag});
    }
    return out;
}

// One envelope of a member built position by position: diagrams are merged in pairs of
// like size (the newer first, so that it wins a tie), so that a small diagram is not
// walked against the whole envelope so far.
struct EnvelopeTournament {
    std::vector<std::pair<MemberValueCurve, int>> stack;
    void add(MemberValueCurve curve, bool upper) {
        int level = 0;
        while (!stack.empty() && stack.back().second == level) {
            curve = mergeEnvelopeCurve(curve, stack.back().first, upper);
            stack.pop_back();
            ++level;
        }
        stack.emplace_back(std::move(curve), level);
    }
    MemberValueCurve finish(bool upper) {
        MemberValueCurve out;
        while (!stack.empty()) {
            out = mergeEnvelopeCurve(out, stack.back().first, upper);
            stack.pop_back();
        }
        return out;
    }
};

struct MemberEnvelopeBuild {
    std::vector<EnvelopeLine> lines;
    EnvelopeTournament upper, lower;
};

}  // namespace

bool buildMemberEnvelopes(int16_t component) {
    TravelingEnvelopes& t = travelingEnvelopes;
    t.component = component;
    bool started = false;
    const int32_t segments = std::max<int32_t>(1, travelingLoadRun.positions.segmentsPerElement);
    size_t kept = 0;
    t.positionCurves.clear();
    std::vector<MemberEnvelopeBuild> builds;
    std::vector<double> lengths;
    // The current position's pieces by member: those of member m are
    // pieceOrder[firstPiece[m] .. firstPiece[m + 1]).
    std::vector<int32_t> firstPiece, filled, pieceOrder;
    bool solved = solveTravelingLoadCases([&](int32_t c) {
        const int32_t members = lineMemberCount();
        if (!started) {
            resetMemberEnvelopes(), started = true;
            builds.assign((size_t)members, MemberEnvelopeBuild{});
            lengths.assign((size_t)members, 0.0);
            for (int32_t e = 0; e < members; ++e) {
                double axes[3][3], L = 0.0;
                if (computeLineElementGeometry(numberedLineElements[e], axes, &L)) lengths[(size_t)e] = L;
            }
        }
        // Each member's pieces of this position, gathered in one pass over the list.
        firstPiece.assign((size_t)members + 1, 0);
        for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
            const int32_t m = memberLoadPieces[k].member;
            if (m >= 0 && m < members) ++firstPiece[(size_t)m + 1];
        }
        for (int32_t m = 0; m < members; ++m) firstPiece[(size_t)m + 1] += firstPiece[(size_t)m];
        pieceOrder.resize((size_t)firstPiece[(size_t)members]);
        filled.assign(firstPiece.begin(), firstPiece.end() - 1);
        for (int32_t k = 0; k < memberLoadPieceCount; ++k) {
            const int32_t m = memberLoadPieces[k].member;
            if (m >= 0 && m < members) pieceOrder[(size_t)filled[(size_t)m]++] = k;
        }
        const bool keep = kept < travelingPositionPointBudget && c >= 0;
        if (keep && (size_t)c >= t.positionCurves.size()) t.positionCurves.resize((size_t)c + 1);
        for (int32_t e = 0; e < members; ++e) {
            const double L = lengths[(size_t)e];
            if (L <= 0.0) continue;
            MemberValueCurve curve;
            MemberEnvelopeBuild& build = builds[(size_t)e];
            const int32_t pieceCount = firstPiece[(size_t)e + 1] - firstPiece[(size_t)e];
            if (pieceCount == 0) {
                // Straight: the two end values say it all.
                const double first = computeMemberDiagramValue(e, component, 0.0, true);
                const double last = computeMemberDiagramValue(e, component, L, true);
                build.lines.push_back({first, last, c});
                if (keep) curve = {{0.0, first, c}, {1.0, last, c}};
            } else {
                // Exact between its breaks: straight under point loads alone, a polynomial
                // under a distributed piece, known at its turning points and step points.
                const std::vector<MemberDiagramSpan> spans =
                    computeMemberDiagramSpans(e, component, L, pieceOrder.data() + firstPiece[(size_t)e], pieceCount);
                curve = sampleMemberDiagramSpans(spans, L, segments, c);
                if (curve.empty()) continue;
                build.upper.add(curve, true);
                build.lower.add(curve, false);
            }
            if (keep && !curve.empty()) {
                std::vector<MemberValueCurve>& row = t.positionCurves[(size_t)c];
                if (row.size() < (size_t)members) row.resize((size_t)members);
                kept += curve.size();
                curve.shrink_to_fit();
                row[(size_t)e] = std::move(curve);
            }
        }
    });
    for (size_t e = 0; e < builds.size() && e < t.maxEnvelope.size(); ++e) {
        MemberEnvelopeBuild& build = builds[e];
        if (!build.lines.empty()) {
            build.upper.add(envelopeOfLines(build.lines, true, segments), true);
            build.lower.add(envelopeOfLines(build.lines, false, segments), false);
        }
        t.maxEnvelope[e] = mergeEnvelopeCurve(build.upper.finish(true), t.maxEnvelope[e], true);
        t.minEnvelope[e] = mergeEnvelopeCurve(build.lower.finish(false), t.minEnvelope[e], false);
    }
    t.envelopesValid = solved ? 1 : 0;
    return solved;
}

int32_t findExtremePosition(bool maximum, double* extreme) {
    const std::vector<MemberValueCurve>& curves = maximum ? travelingEnvelopes.maxEnvelope : travelingEnvelopes.minEnvelope;
    int32_t tag = -1;
    double best = maximum ? -unreached : unreached;
    for (const MemberValueCurve& curve : curves)
        for (const MemberValuePoint& p : curve)
            if (p.tag >= 0 && (maximum ? p.value > best : p.value < best)) best = p.value, tag = p.tag;
    if (extreme) *extreme = best;
    return tag;
}

bool isTravelingEnvelopeDrawn() { return isTravelingLoadRunDue() && lineMemberCount() > 0; }

bool prepareTravelingEnvelopes(int16_t component) {
    TravelingEnvelopes& t = travelingEnvelopes;
    if (t.envelopesValid && t.component == component && (int32_t)t.maxEnvelope.size() == lineMemberCount()) return true;
    return buildMemberEnvelopes(component);
}

bool isTravelingEnvelopeShown(bool upper) {
    return (upper ? travelingEnvelopes.showMaxEnvelope : travelingEnvelopes.showMinEnvelope) != 0;
}

namespace {
const MemberValueCurve* envelopeOf(int32_t e, bool upper) {
    const std::vector<MemberValueCurve>& all = upper ? travelingEnvelopes.maxEnvelope : travelingEnvelopes.minEnvelope;
    return e >= 0 && (size_t)e < all.size() ? &all[(size_t)e] : nullptr;
}
}  // namespace

int32_t travelingEnvelopePointCount(int32_t e, bool upper) {
    const MemberValueCurve* curve = envelopeOf(e, upper);
    return curve ? (int32_t)curve->size() : 0;
}

void travelingEnvelopePoint(int32_t e, bool upper, int32_t k, double* ratio, double* value, int32_t* tag) {
    const MemberValuePoint& p = (*envelopeOf(e, upper))[(size_t)k];
    *ratio = p.ratio, *value = p.value, *tag = p.tag;
}

int32_t travelingPositionPointCount(int32_t p, int32_t e) {
    const auto& all = travelingEnvelopes.positionCurves;
    if (p < 0 || (size_t)p >= all.size() || e < 0 || (size_t)e >= all[(size_t)p].size()) return 0;
    return (int32_t)all[(size_t)p][(size_t)e].size();
}

void travelingPositionPoint(int32_t p, int32_t e, int32_t k, double* ratio, double* value) {
    const MemberValuePoint& q = travelingEnvelopes.positionCurves[(size_t)p][(size_t)e][(size_t)k];
    *ratio = q.ratio, *value = q.value;
}

bool travelingTraceRange(int32_t* first, int32_t* last) {
    const TravelingEnvelopes& t = travelingEnvelopes;
    if (!t.traceMode || t.traceRange[0] > t.traceRange[1]) return false;
    *first = t.traceRange[0], *last = t.traceRange[1];
    return true;
}

int32_t travelingShownPositionDiagram() {
    return travelingEnvelopes.showClickedDiagram ? travelingLoadRun.positions.currentPosition : -1;
}

int32_t travelingSegmentsPerElement() { return travelingLoadRun.positions.segmentsPerElement; }

int32_t travelingClickedLabel() {
    const int32_t at = travelingEnvelopes.clickedLabel;
    return at >= 0 && at < diagramValueLabelCount ? at : -1;
}

std::vector<uint8_t> thinEnvelopeLabelTips(const std::vector<EnvelopeLabelTip>& tips) {
    std::vector<uint8_t> gone(tips.size(), 0);
    for (size_t i = 0; i < tips.size(); ++i) {
        // A label already gone takes no other with it.
        for (size_t j = 0; j < tips.size() && !gone[i]; ++j) {
            if (j == i || gone[j]) continue;
            if (std::abs(tips[i].x - tips[j].x) >= 20 || std::abs(tips[i].y - tips[j].y) >= 8) continue;
            if (std::fabs(tips[i].value) >= std::fabs(tips[j].value)) gone[j] = 1;
            else gone[i] = 1;
        }
    }
    return gone;
}

void thinTravelingEnvelopeLabels(int32_t first) {
    std::vector<EnvelopeLabelTip> tips;
    std::vector<int32_t> index;
    for (int32_t i = std::max(first, 0); i < diagramValueLabelCount; ++i) {
        if (diagramValueLabels[i].element < 0) continue;
        int16_t side = 0;
        int32_t tip[2];
        computeDiagramLabelAnchor(i, &side, tip);
        tips.push_back({tip[0], tip[1], diagramValueLabels[i].value});
        index.push_back(i);
    }
    const std::vector<uint8_t> gone = thinEnvelopeLabelTips(tips);
    std::vector<uint8_t> drop((size_t)std::max(diagramValueLabelCount, 0), 0);
    for (size_t k = 0; k < gone.size(); ++k) drop[(size_t)index[k]] = gone[k];
    int32_t kept = std::max(first, 0);
    for (int32_t i = kept; i < diagramValueLabelCount; ++i)
        if (!drop[(size_t)i]) diagramValueLabels[kept++] = diagramValueLabels[i];
    diagramValueLabelCount = kept;
}

int16_t envelopeJointLabelCount(const std::vector<EnvelopeJointEnd>& ends) {
    if (ends.size() == 1) return 1;
    if (ends.size() < 2) return 0;
    auto turns = [&](size_t a, size_t b) {
        const double* u = ends[a].direction;
        const double* v = ends[b].direction;
        return std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) < 0.9;
    };
    // Leaving the joint along both members, a peak or trough falls (or rises) on both
    // sides: seen through the joint, the slopes have opposite signs.
    auto peak = [&](size_t a, size_t b) { return ends[a].outwardSlope * ends[b].outwardSlope > 0.0; };
    if (ends.size() == 2 && ends[0].curve && ends[0].curve == ends[1].curve) return peak(0, 1) ? 1 : 0;
    for (size_t a = 0; a < ends.size(); ++a)
        for (size_t b = a + 1; b < ends.size(); ++b)
            if (turns(a, b)) return 2;
    if (!peak(0, 1)) return 0;
    return std::fabs(ends[0].value - ends[1].value) >= 1e-4 ? 2 : 1;
}

std::vector<int32_t> envelopeTurningPoints(const std::vector<double>& values, double magnitude) {
    std::vector<int32_t> at;
    double largest = std::fabs(magnitude);
    for (double v : values) largest = std::max(largest, std::fabs(v));
    const double flat = 1e-9 * largest;
    auto sign = [&](size_t k) {
        const double rise = values[k + 1] - values[k];
        return std::fabs(rise) <= flat ? 0 : rise > 0.0 ? 1 : -1;
    };
    // A flat run between a rise and a fall turns where it ends.
    int last = 0;
    for (size_t k = 0; k + 1 < values.size(); ++k) {
        const int now = sign(k);
        if (now == 0) continue;
        if (last * now < 0) at.push_back((int32_t)k);
        last = now;
    }
    return at;
}
