// A member's diagram as exact polynomials between its breaks, and the value curve the
// traveling load's envelopes merge from them.
#include "results/member_diagram_spans.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "results/member_diagrams.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A load piece is at most quadratic, and integrating it twice for the moment gives degree four,
// hence five coefficients.
constexpr int termCount = 5;
using Terms = std::array<double, termCount>;   // in u = x - from, lowest power first

// p(u + delta) in powers of u, by Horner's rule on (u + delta).
Terms shiftTerms(const Terms& p, double delta) {
    Terms out{};
    for (int k = termCount - 1; k >= 0; --k) {
        // Runs downward so that each step still reads the old lower coefficient. For p = u^2 and
        // delta = 3 the passes give {1}, {3, 1} and {9, 6, 1}, which is (u + 3)^2.
        for (int i = termCount - 1; i > 0; --i) out[(size_t)i] = out[(size_t)i - 1] + delta * out[(size_t)i];
        out[0] = delta * out[0] + p[(size_t)k];
    }
    return out;
}

double evaluateTerms(const double* c, int degree, double u) {
    double v = 0.0;
    for (int k = degree; k >= 0; --k) v = v * u + c[k];
    return v;
}

// The real roots of the polynomial inside (lo, hi): each monotone stretch between the
// roots of its derivative holds one at most, found by bisection.
void findRootsIn(const double* c, int degree, double lo, double hi, std::vector<double>* roots) {
    while (degree > 0 && c[degree] == 0.0) --degree;
    // A constant reports no root, even when it is zero everywhere.
    if (degree == 0) return;
    if (degree == 1) {
        const double r = -c[0] / c[1];
        if (r > lo && r < hi) roots->push_back(r);
        return;
    }
    double d[termCount];
    for (int k = 0; k < degree; ++k) d[k] = (k + 1) * c[k + 1];
    std::vector<double> edges{lo};
    // The recursion appends the derivative's roots in increasing order after lo, so with hi added
    // the edges are sorted and bound the monotone stretches.
    findRootsIn(d, degree - 1, lo, hi, &edges);
    edges.push_back(hi);
    for (size_t i = 1; i < edges.size(); ++i) {
        double a = edges[i - 1], b = edges[i];
        double fa = evaluateTerms(c, degree, a), fb = evaluateTerms(c, degree, b);
        // Catches a root on a turning point, where the curve may touch zero without changing sign.
        // For (u - 1)^2 on (0, 3) the edges are 0, 1, 3; the first stretch sees no sign change and
        // the second starts at the root 1. A zero at lo is left out, the interval being open.
        if (fa == 0.0 && a > lo) {
            roots->push_back(a);
            continue;
        }
        if (!(fa * fb < 0.0)) continue;
        // The count bounds the loop where neighbouring doubles lie farther apart than the
        // tolerance.
        for (int n = 0; n < 200 && b - a > 1e-15 * (hi - lo); ++n) {
            const double m = 0.5 * (a + b), fm = evaluateTerms(c, degree, m);
            // Keeps a on the side with the sign of fa, so the root stays between a and b.
            if ((fm < 0.0) == (fa < 0.0)) a = m, fa = fm;
            else b = m;
        }
        roots->push_back(0.5 * (a + b));
    }
}

// The integrals of a distributed piece from its start x0 to x0 + v: once (the force)
// and twice (its moment about x0 + v), as polynomials of v.
void pieceIntegrals(const MemberLoadPiece& p, double weight, int c, Terms* once, Terms* twice) {
    // Needs x1 greater than x0, which collectSpanLoads checks first. With values 0, 5, 10 over W =
    // 2 and weight 1, a = 0, b = 5 and g = 0; at v = 2 the force is 5 * 4 / 2 = 10 and the moment
    // 5 * 8 / 6 = 6.67, the triangle's resultant times its lever of 2/3.
    const double W = p.x1 - p.x0, *q = p.q[c];
    // The quadratic through q0, qm, q1 at t = 0, 1/2, 1 in powers of t = v / W.
    const double a = weight * q[0], b = weight * (-3 * q[0] + 4 * q[1] - q[2]) / W,
                 g = weight * (2 * q[0] - 4 * q[1] + 2 * q[2]) / (W * W);
    *once = {0.0, a, b / 2, g / 3, 0.0};
    *twice = {0.0, 0.0, a / 2, b / 6, g / 12};
}

// Sums per local axis of everything left of the point: the forces, their moments about the point,
// and the applied couples, which need no lever.
struct SpanLoads {
    Terms force[3], moment[3], couple[3];
};

void addTerms(Terms* to, const Terms& from, double factor = 1.0) {
    for (int k = 0; k < termCount; ++k) (*to)[(size_t)k] += factor * from[(size_t)k];
}

// The loads left of a point of the span [a, b] in powers of u = x - a; a concentrated
// load counts from its own place on (a span of no length at the end holds those there).
SpanLoads collectSpanLoads(double a, double b, bool endPoint, const int32_t* pieces, int32_t pieceCount) {
    SpanLoads s{};
    // The spans are cut at the ends of the pieces, so the midpoint tells for the whole span
    // whether a piece covers it, has been passed or is still ahead.
    const double m = 0.5 * (a + b);
    for (int32_t i = 0; i < pieceCount; ++i) {
        const MemberLoadPiece& p = memberLoadPieces[pieces[i]];
        const double weight = memberLoadPieceWeight(p);
        if (weight == 0.0) continue;
        if (p.shape == memberLoadDistributed) {
            if (p.x1 - p.x0 <= 0.0 || p.x0 >= m) continue;
            for (int c = 0; c < 3; ++c) {
                Terms once, twice;
                pieceIntegrals(p, weight, c, &once, &twice);
                if (p.x1 > m) {
                    // The integrals run in v from the piece's own start, and v = u + (a - x0). For
                    // a piece starting at 1 and a span starting at 3 the shift is 2.
                    addTerms(&s.force[c], shiftTerms(once, a - p.x0));
                    addTerms(&s.moment[c], shiftTerms(twice, a - p.x0));
                    continue;
                }
                // Passed whole: its resultant at its place, its moment growing linearly.
                const double W = p.x1 - p.x0, F = evaluateTerms(once.data(), 4, W);
                s.force[c][0] += F;
                // The lever of F from the piece's end is x - x1 = u + (a - x1): its constant part
                // goes here and the part in u into the next term.
                s.moment[c][0] += evaluateTerms(twice.data(), 4, W) + F * (a - p.x1);
                s.moment[c][1] += F;
            }
            continue;
        }
        // In a span of no length m equals a, so a load standing there fails the first test. At the
        // start that gives the value before the load; at the end endPoint lets the load in and
        // gives the value after it.
        if (!(p.x0 < m || (endPoint && p.x0 <= a))) continue;
        for (int c = 0; c < 3; ++c) {
            const double P = weight * p.q[c][0];
            if (p.shape == memberLoadPoint) {
                s.force[c][0] += P;
                s.moment[c][0] += P * (a - p.x0), s.moment[c][1] += P;
            } else {
                s.couple[c][0] += P;
            }
        }
    }
    return s;
}

// computeMemberDiagramValue's sums, term by term.
Terms componentTerms(const double* ends, bool space, int16_t component, double a, const SpanLoads& s) {
    Terms t{};
    // The distance from the member's start, a + u, written as terms so that the start shear can be
    // multiplied by it.
    const Terms x{a, 1.0, 0.0, 0.0, 0.0};
    auto put = [&](double constant, const Terms* plus, const Terms* minus) {
        t[0] += constant;
        if (plus) addTerms(&t, *plus);
        if (minus) addTerms(&t, *minus, -1.0);
    };
    switch (component) {
    case 0: put(-ends[0], nullptr, &s.force[0]); break;
    case 1: put(ends[1], &s.force[1], nullptr); break;
    case 2:
        // Component 2 is the bending moment in a plane frame but the second shear in a space
        // frame, where the moments are 4 and 5. For start shear 6, no start moment and a uniform
        // load of -3 over length 4, the plane moment is 6x - 1.5x^2, which is 6 at mid-span.
        if (!space) {
            put(-ends[2], &s.moment[1], &s.couple[2]);
            addTerms(&t, x, ends[1]);
        } else {
            put(ends[2], &s.force[2], nullptr);
        }
        break;
    case 3: if (space) put(-ends[3], nullptr, &s.couple[0]); break;
    case 4:
        if (space) {
            put(-ends[4], nullptr, &s.moment[2]);
            addTerms(&t, s.couple[1], -1.0);
            addTerms(&t, x, -ends[2]);
        }
        break;
    case 5:
        if (space) {
            put(-ends[5], &s.moment[1], &s.couple[2]);
            addTerms(&t, x, ends[1]);
        }
        break;
    default: break;
    }
    return t;
}

}  // namespace

// Cuts the member at the ends of its load pieces and builds one polynomial for each stretch. An
// element number outside the results or a length that is not positive gives no spans.
std::vector<MemberDiagramSpan> computeMemberDiagramSpans(int32_t e, int16_t component, double L,
                                                         const int32_t* pieces, int32_t pieceCount) {
    std::vector<MemberDiagramSpan> spans;
    if (e < 0 || e >= lineElementResults.elementCount || L <= 0.0) return spans;
    const double* ends = memberEndForcesOf(e);
    const bool space = isSpaceFrameLineElement(e);
    const double near = 1e-12 * L;
    std::vector<double> breaks{0.0, L};
    bool loadAtStart = false, loadAtEnd = false;
    for (int32_t i = 0; i < pieceCount; ++i) {
        const MemberLoadPiece& p = memberLoadPieces[pieces[i]];
        if (p.shape != memberLoadDistributed) {
            loadAtStart = loadAtStart || std::fabs(p.x0) <= near;
            loadAtEnd = loadAtEnd || std::fabs(p.x0 - L) <= near;
        }
        // Positions at or beyond the ends are left out, as 0 and L are already in the list.
        for (double x : {p.x0, p.x1})
            if (x > near && x < L - near) breaks.push_back(x);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end(), [&](double a, double b) { return b - a <= near; }), breaks.end());
    // Merging keeps the first of a close group, so the last break is set back to exactly L.
    breaks.back() = L;
    auto isConcentratedAt = [&](double x) {
        for (int32_t i = 0; i < pieceCount; ++i) {
            const MemberLoadPiece& p = memberLoadPieces[pieces[i]];
            if (p.shape != memberLoadDistributed && std::fabs(p.x0 - x) <= near) return true;
        }
        return false;
    };
    auto add = [&](double a, double b, bool endPoint) {
        const SpanLoads loads = collectSpanLoads(a, b, endPoint, pieces, pieceCount);
        MemberDiagramSpan span{a, b, {}, 0, 0};
        const Terms t = componentTerms(ends, space, component, a, loads);
        std::copy(t.begin(), t.end(), span.c);
        for (int32_t i = 0; i < pieceCount && !span.curved; ++i) {
            const MemberLoadPiece& p = memberLoadPieces[pieces[i]];
            // Without a distributed load over the span the terms are at most linear, and the
            // sampler then needs no points inside it.
            span.curved = p.shape == memberLoadDistributed && p.x0 < 0.5 * (a + b) && p.x1 > 0.5 * (a + b);
        }
        // A first span has nothing before it to jump from, so it is not marked even with a load at
        // its start.
        span.jump = !spans.empty() && isConcentratedAt(a);
        spans.push_back(span);
    };
    // The sides of a load on an end: a span of no length before (at 0) or after (at L).
    if (loadAtStart) add(0.0, 0.0, false);
    // With L = 4 and point loads at 1 and 4 the spans are [0, 1], [1, 4] and, from the next line,
    // [4, 4]; the last two are marked as jumps.
    for (size_t k = 1; k < breaks.size(); ++k) add(breaks[k - 1], breaks[k], false);
    if (loadAtEnd) add(L, L, true);
    return spans;
}

double evaluateMemberDiagramSpan(const MemberDiagramSpan& span, double x) {
    return evaluateTerms(span.c, termCount - 1, x - span.from);
}

MemberValueCurve sampleMemberDiagramSpans(const std::vector<MemberDiagramSpan>& spans, double L, int32_t segments,
                                          int32_t tag) {
    MemberValueCurve out;
    if (spans.empty() || L <= 0.0) return out;
    const double near = 1e-12 * L;
    segments = std::max<int32_t>(1, segments);
    auto push = [&](double x, double value) {
        const double r = x / L;
        // Drops an exact repeat only. Two values at one ratio are kept, which is how a jump
        // appears in the curve.
        if (!out.empty() && out.back().ratio == r && out.back().value == value) return;
        out.push_back({r, value, tag});
    };
    std::vector<double> turns;
    for (size_t i = 0; i < spans.size(); ++i) {
        const MemberDiagramSpan& s = spans[i];
        // The previous span's value at the same place goes in first and this span's own value
        // after it, giving the two sides of the jump in order.
        if (i > 0 && s.jump) push(s.from, evaluateMemberDiagramSpan(spans[i - 1], s.from));
        push(s.from, s.c[0]);
        const double h = s.to - s.from;
        if (s.curved && h > 2 * near) {
            // Where the derivative is zero the diagram turns: its extremes.
            double d[termCount - 1];
            for (int k = 0; k + 1 < termCount; ++k) d[k] = (k + 1) * s.c[k + 1];
            turns.clear();
            // The roots are offsets from the span's start, and the margin keeps turning points off
            // its ends, which are pushed separately.
            findRootsIn(d, termCount - 2, near, h - near, &turns);
            size_t t = 0;
            // The first station after the span's start: with L = 10, 5 segments and a start at 3,
            // floor(1.5) + 1 = 2, which is x = 4.
            const int32_t first = (int32_t)std::floor(s.from / L * segments) + 1;
            for (int32_t k = first; k <= segments; ++k) {
                const double x = k == segments ? L : L * k / segments;
                // A station on the span's end is left to the next span's start or to the closing
                // push of the last span.
                if (x >= s.to - near) break;
                // Turning points and stations are merged in order of x, as both lists increase. A
                // turning point that falls on a station is dropped below in favour of the station.
                for (; t < turns.size() && s.from + turns[t] < x - near; ++t)
                    push(s.from + turns[t], evaluateTerms(s.c, termCount - 1, turns[t]));
                if (t < turns.size() && std::fabs(s.from + turns[t] - x) <= near) ++t;
                // Stores k / segments itself and not x / L, so curves sampled with the same
                // segment count have identical ratios at their stations.
                if (x > s.from + near) out.push_back({(double)k / segments, evaluateMemberDiagramSpan(s, x), tag});
            }
            for (; t < turns.size(); ++t) push(s.from + turns[t], evaluateTerms(s.c, termCount - 1, turns[t]));
        }
        if (i + 1 == spans.size() && h > 0.0) push(s.to, evaluateMemberDiagramSpan(s, s.to));
    }
    // Rounding in x / L must not leave the curve short of its end. There is at least one point
    // here, since the first span pushes its start.
    out.back().ratio = 1.0;
    return out;
}
