/*
 * Turns a straight edge into ascending node positions and places them on a curve chain. The entry
 * points taking a count build equal intervals first, those taking interval ends use them as given,
 * and both paths meet in divisionsOf, which rewrites the positions by kind. The four divide
 * functions then hand the result to a placing routine and set the chain's division only once it
 * has accepted. The state shared between edges is gradingRow: the first graded edge chooses it and
 * later ones reuse it, so the order in which a box's edges are divided matters.
 */
#include "greenhouse/box_edge_divisions.h"

#include "mesh/curve_division.h"

#include <cmath>
#include <cstddef>


namespace {

// Interval multipliers of the graded division, each row ending at its first 0.
constexpr int16_t gradingRows[boxGradingRowCount][boxGradingRowLength] = {
    {1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 2, 2, 1, 1},
    {1, 1, 2, 2, 2, 1, 1},
    {1, 1, 2, 4, 2, 1, 1},
    {1, 1, 2, 4, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 16, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 16, 16, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 16, 32, 16, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 16, 32, 32, 16, 8, 4, 2, 1, 1},
    {1, 1, 2, 4, 8, 16, 32, 32, 32, 16, 8, 4, 2, 1, 1}};
constexpr int16_t lastGradingRow = boxGradingRowCount - 1;

// The last row fills all fifteen places and has no closing 0, so the length test is what ends the
// count there.
int16_t rowCount(int16_t r) {
    int16_t c = 0;
    while (c < boxGradingRowLength && gradingRows[r][c] != 0) ++c;
    return c;
}

int32_t rowSum(int16_t r) {
    int32_t s = 0;
    for (int16_t j = 0; j < rowCount(r); ++j) s += gradingRows[r][j];
    return s;
}

// Equal intervals share one middle step; intervals of their own lengths (frames moved
// apart) each fit theirs, the row chosen by the shortest.
std::vector<double> graded(const std::vector<double>& p, double h, int16_t& row, bool equal) {
    // n intervals need n + 1 positions, and p[1] is read at once, so p must hold at least two.
    const int16_t n = (int16_t)(p.size() - 1);
    double d = p[1] - p[0];
    if (!equal)
        for (int16_t i = 1; i < n; ++i) d = std::fmin(d, p[(size_t)i + 1] - p[(size_t)i]);
    int16_t r = lastGradingRow, c = boxGradingRowLength;
    double u = h;
    bool fitted = false;
    if (row < 0) {
        // The first row long enough for the interval; with none, the last at h throughout.
        for (int16_t k = 0; k < boxGradingRowCount; ++k)
            if (rowSum(k) * h > d) {
                // With h = 0.05 and an interval of 1, row sums times h pass 1 first at row 6 (24 *
                // 0.05 = 1.2). Its u is (1 - 0.2) / 20 = 0.04.
                r = k, c = rowCount(k), u = (d - 4 * h) / (rowSum(k) - 4), fitted = true;
                break;
            }
    } else if (row < lastGradingRow) {
        r = row, c = rowCount(row), u = (d - 4 * h) / (rowSum(row) - 4), fitted = true;
    }
    const int16_t m = r;
    // Interval i owns entries c * i to c * (i + 1) and shares its end entries with its neighbours.
    // This indexing needs the same step count c in every interval, so one row serves them all.
    std::vector<double> out((size_t)n * c + 1);
    for (int16_t i = 0; i < n; ++i) {
        double a = p[(size_t)i], b = p[(size_t)i + 1];
        // The row stays and the middle step stretches: if the shortest interval is 1 and this one
        // 1.5, row 6 gives u = (1.5 - 0.2) / 20 = 0.065 here.
        if (fitted && !equal) u = (b - a - 4 * h) / (rowSum(r) - 4);
        // Marches inwards from both ends at once, each position stored before its step is added.
        // For the interval of 1 this gives 0, 0.05, 0.10, 0.20, 0.36 and 1, 0.95, 0.90, 0.80,
        // 0.64; the gap between the marches takes what is left.
        for (int16_t j = 0; j < (c + 1) / 2; ++j) {
            out[(size_t)(c * i + j)] = a;
            out[(size_t)(c * (i + 1) - j)] = b;
            const double step = gradingRows[m][j] * (j < 3 ? h : u);
            a += step;
            b -= step;
        }
        // An even step count has a middle entry that neither march reaches, so it is set to the
        // midpoint.
        if (c % 2 == 0) out[(size_t)(c * i + c / 2)] = (p[(size_t)i] + p[(size_t)i + 1]) * 0.5;
    }
    out[(size_t)n * c] = p[(size_t)n];
    row = r;
    return out;
}

}  // namespace

namespace {

std::vector<double> divisionsOf(BoxEdgeDivision& division, const std::vector<double>& p, int16_t kind, bool equal) {
    const double length = p.back();
    const double h = division.refinementLength;
    const int16_t n = (int16_t)(p.size() - 1);
    switch (kind) {
        case boxGradedInterval: return graded(p, h, division.gradingRow, equal);
        case boxRefinedAtStart: {
            // Four nodes go in at h, 2h, 4h and 8h after the start. The positions ascend only if
            // the first interval is longer than 8h, 0.4 at h = 0.05.
            std::vector<double> out = {p[0], p[0] + h, p[0] + 2 * h, p[0] + 4 * h, p[0] + 8 * h};
            out.insert(out.end(), p.begin() + 1, p.end());
            return out;
        }
        case boxRefinedAtEnd: {
            std::vector<double> out(p.begin(), p.end() - 1);
            const double e = p[(size_t)n];
            for (double back : {8 * h, 4 * h, 2 * h, h}) out.push_back(e - back);
            out.push_back(e);
            return out;
        }
        case boxGroundDepth: {
            // The upper half keeps n equal intervals, the lower half three growing ones.
            std::vector<double> out((size_t)n + 4);
            for (int16_t i = 0; i <= n; ++i) out[(size_t)i] = p[(size_t)i] / 2;
            const double d = out[1] - out[0];
            // Length 2 with n = 10 gives d = 0.1: even nodes down to 1.0, then 1.15, 1.45 and 2.0.
            // With equal intervals the positions ascend only from n = 5 up.
            out[(size_t)n + 1] = out[(size_t)n] + 1.5 * d;
            out[(size_t)n + 2] = out[(size_t)n + 1] + 3 * d;
            out[(size_t)n + 3] = length;
            return out;
        }
        default: return p;
    }
}

}  // namespace

std::vector<double> computeBoxEdgeDivisions(BoxEdgeDivision& division, double length, int16_t count, int16_t kind) {
    if (count < 1) count = 1;
    std::vector<double> p((size_t)count + 1);
    for (int16_t i = 0; i <= count; ++i) p[(size_t)i] = length * i / count;
    return divisionsOf(division, p, kind, true);
}

std::vector<double> computeBoxEdgeDivisionsAt(BoxEdgeDivision& division, const std::vector<double>& ends, int16_t kind) {
    if (ends.size() < 2) return ends;
    return divisionsOf(division, ends, kind, false);
}

namespace {

// The chain divided over the intervals `ends` by `place` (seeds only, or line elements too).
bool divideChainAt(Curve* chain, BoxEdgeDivision& division, std::vector<double> ends, int16_t kind,
                   bool (*place)(Curve*, const double*, int32_t)) {
    if (ends.size() < 2) return false;
    // The last end is replaced by the measured chain length, so the final node falls on the
    // chain's end whatever the caller passed.
    ends.back() = computeCurveChainLength(chain);
    const std::vector<double> q = computeBoxEdgeDivisionsAt(division, ends, kind);
    // On a refusal the chain's division is not set here, but a row chosen by the graded kind is
    // already stored in the division.
    if (!place(chain, q.data(), (int32_t)q.size() - 1)) return false;
    setCurveChainDivision(chain, 1.0, 1.0);
    return true;
}

}  // namespace

bool divideBoxEdgeCurveAt(Curve* edge, BoxEdgeDivision& division, std::vector<double> ends, int16_t kind) {
    return divideChainAt(edge, division, std::move(ends), kind, seedCurveChainAtPositions);
}

bool divideBoxEdgeMemberAt(Curve* member, BoxEdgeDivision& division, std::vector<double> ends, int16_t kind) {
    return divideChainAt(member, division, std::move(ends), kind, divideCurveChainAtPositions);
}

bool divideBoxEdgeCurve(Curve* edge, BoxEdgeDivision& division, int16_t count, int16_t kind) {
    const std::vector<double> q = computeBoxEdgeDivisions(division, computeCurveChainLength(edge), count, kind);
    if (!seedCurveChainAtPositions(edge, q.data(), (int32_t)q.size() - 1)) return false;
    setCurveChainDivision(edge, 1.0, 1.0);
    return true;
}

bool divideBoxEdgeMember(Curve* member, BoxEdgeDivision& division, int16_t count, int16_t kind) {
    const std::vector<double> q = computeBoxEdgeDivisions(division, computeCurveChainLength(member), count, kind);
    if (!divideCurveChainAtPositions(member, q.data(), (int32_t)q.size() - 1)) return false;
    setCurveChainDivision(member, 1.0, 1.0);
    return true;
}
