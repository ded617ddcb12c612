// The span of a closed loop: ears clipped in the mean plane, refined and smoothed.
#include "mesh/loop_span.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

using Point = std::array<double, 3>;
using Triangle = std::array<int32_t, 3>;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
}
double norm(const double* v) { return std::sqrt(dot(v, v)); }
void unit(double* v) {
    const double l = norm(v);
    if (l > 0)
        for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Room the span may take: beyond it a loop is left as its ears give it.
constexpr size_t innerNodeLimit = 4000;
// An inner side longer than this many times its ends' mean spacing is split.
constexpr double longSideRatio = 1.4;

struct SpanWork {
    std::vector<Point> at;
    std::vector<std::array<double, 2>> flat;   // in the loop's mean plane
    std::vector<double> spacing;
    size_t loopCount = 0;
    std::vector<Triangle> triangles;
    // The one or two triangles on each side.
    std::unordered_map<uint64_t, std::array<int32_t, 2>> sides;
    double u[3] = {}, v[3] = {};

    static uint64_t key(int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        return (uint64_t)(uint32_t)a << 32 | (uint32_t)b;
    }
    double turn(int32_t a, int32_t b, int32_t c) const {
        const auto& p = flat[(size_t)a];
        const auto& q = flat[(size_t)b];
        const auto& r = flat[(size_t)c];
        return (q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]);
    }
    double sideLength(int32_t a, int32_t b) const {
        double d[3];
        for (int i = 0; i < 3; ++i) d[i] = at[(size_t)a][(size_t)i] - at[(size_t)b][(size_t)i];
        return norm(d);
    }
    void place(size_t i) { flat[i] = {dot(at[i].data(), u), dot(at[i].data(), v)}; }
    void link(int32_t t) {
        const Triangle& x = triangles[(size_t)t];
        for (int k = 0; k < 3; ++k) {
            auto [found, fresh] = sides.try_emplace(key(x[(size_t)k], x[(size_t)(k + 1) % 3]), std::array<int32_t, 2>{t, -1});
            if (!fresh) found->second[1] = t;
        }
    }
    void unlink(int32_t t) {
        const Triangle& x = triangles[(size_t)t];
        for (int k = 0; k < 3; ++k) {
            auto found = sides.find(key(x[(size_t)k], x[(size_t)(k + 1) % 3]));
            if (found == sides.end()) continue;
            auto& pair = found->second;
            if (pair[0] == t) pair[0] = pair[1], pair[1] = -1;
            else if (pair[1] == t) pair[1] = -1;
            if (pair[0] < 0) sides.erase(found);
        }
    }
    // The triangle turned so that it starts with the side a to b; its third corner.
    int32_t opposite(int32_t t, int32_t a, int32_t b) const {
        const Triangle& x = triangles[(size_t)t];
        for (int k = 0; k < 3; ++k)
            if (x[(size_t)k] == a && x[(size_t)(k + 1) % 3] == b) return x[(size_t)(k + 2) % 3];
        return -1;
    }
    // The two triangles of an inner side as a b c and b a d; false on the loop.
    bool around(int32_t a, int32_t b, int32_t* t1, int32_t* t2, int32_t* c, int32_t* d) const {
        auto found = sides.find(key(a, b));
        if (found == sides.end() || found->second[1] < 0) return false;
        *t1 = found->second[0], *t2 = found->second[1];
        *c = opposite(*t1, a, b);
        if (*c < 0) std::swap(*t1, *t2), *c = opposite(*t1, a, b);
        *d = opposite(*t2, b, a);
        return *c >= 0 && *d >= 0;
    }
    // d inside the circle through a, b, c (counter-clockwise).
    bool inCircle(int32_t a, int32_t b, int32_t c, int32_t d) const {
        const auto& pd = flat[(size_t)d];
        double m[3][3];
        int32_t corners[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const auto& p = flat[(size_t)corners[i]];
            const double x = p[0] - pd[0], y = p[1] - pd[1];
            m[i][0] = x, m[i][1] = y, m[i][2] = x * x + y * y;
        }
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        double scale = 0;
        for (auto& row : m) scale = std::max(scale, row[2]);
        return det > 1e-12 * scale * scale;
    }
    // The inner side a-b swapped for the other diagonal of its two triangles when that
    // one is the Delaunay side and both new triangles turn the right way.
    bool flipIfBetter(int32_t a, int32_t b) {
        int32_t t1, t2, c, d;
        if (!around(a, b, &t1, &t2, &c, &d) || c == d) return false;
        if (!inCircle(a, b, c, d)) return false;
        if (turn(a, d, c) <= 0 || turn(d, b, c) <= 0 || sides.count(key(c, d))) return false;
        unlink(t1), unlink(t2);
        triangles[(size_t)t1] = {a, d, c};
        triangles[(size_t)t2] = {d, b, c};
        link(t1), link(t2);
        return true;
    }
    void legalize(std::vector<std::pair<int32_t, int32_t>> stack) {
        size_t guard = 0;
        while (!stack.empty() && ++guard < 100000) {
            auto [a, b] = stack.back();
            stack.pop_back();
            int32_t t1, t2, c, d;
            if (!around(a, b, &t1, &t2, &c, &d)) continue;
            if (flipIfBetter(a, b)) stack.insert(stack.end(), {{a, c}, {c, b}, {b, d}, {d, a}});
        }
    }
    // One pass of swaps over every inner side; true when one was swapped.
    bool swapPass() {
        std::vector<std::pair<int32_t, int32_t>> inner;
        for (const auto& [k, pair] : sides)
            if (pair[1] >= 0) inner.push_back({(int32_t)(k >> 32), (int32_t)(k & 0xffffffffu)});
        std::sort(inner.begin(), inner.end());
        bool changed = false;
        for (auto [a, b] : inner) changed = flipIfBetter(a, b) || changed;
        return changed;
    }
    void split(int32_t a, int32_t b) {
        int32_t t1, t2, c, d;
        if (!around(a, b, &t1, &t2, &c, &d)) return;
        const int32_t m = (int32_t)at.size();
        Point p;
        for (size_t i = 0; i < 3; ++i) p[i] = 0.5 * (at[(size_t)a][i] + at[(size_t)b][i]);
        at.push_back(p);
        flat.push_back({});
        place((size_t)m);
        spacing.push_back(0.5 * (spacing[(size_t)a] + spacing[(size_t)b]));
        unlink(t1), unlink(t2);
        triangles[(size_t)t1] = {a, m, c};
        triangles[(size_t)t2] = {b, m, d};
        triangles.push_back({m, b, c});
        triangles.push_back({m, a, d});
        for (int32_t t : {t1, t2, (int32_t)triangles.size() - 2, (int32_t)triangles.size() - 1}) link(t);
        legalize({{a, c}, {c, b}, {b, d}, {d, a}});
    }
    void refine() {
        for (;;) {
            std::vector<std::pair<double, uint64_t>> longSides;
            for (const auto& [k, pair] : sides) {
                if (pair[1] < 0) continue;
                const int32_t a = (int32_t)(k >> 32), b = (int32_t)(k & 0xffffffffu);
                const double l = sideLength(a, b);
                if (l > longSideRatio * 0.5 * (spacing[(size_t)a] + spacing[(size_t)b])) longSides.push_back({l, k});
            }
            if (longSides.empty()) return;
            std::sort(longSides.begin(), longSides.end(), [](const auto& x, const auto& y) { return x.first > y.first || (x.first == y.first && x.second < y.second); });
            for (const auto& [l, k] : longSides) {
                if (at.size() - loopCount >= innerNodeLimit) return;
                const int32_t a = (int32_t)(k >> 32), b = (int32_t)(k & 0xffffffffu);
                auto found = sides.find(k);
                if (found == sides.end() || found->second[1] < 0) continue;
                split(a, b);
            }
        }
    }
    // Each inner node to the mean of its neighbours, kept where every triangle round it
    // still turns the right way.
    void smoothSweep() {
        std::vector<std::vector<int32_t>> neighbours(at.size()), touching(at.size());
        for (size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const int32_t p = triangles[t][(size_t)k];
                touching[(size_t)p].push_back((int32_t)t);
                for (int j = 1; j < 3; ++j) {
                    const int32_t q = triangles[t][(size_t)(k + j) % 3];
                    auto& ring = neighbours[(size_t)p];
                    if (std::find(ring.begin(), ring.end(), q) == ring.end()) ring.push_back(q);
                }
            }
        for (size_t i = loopCount; i < at.size(); ++i) {
            if (neighbours[i].empty()) continue;
            const Point old = at[i];
            Point mean{};
            for (int32_t q : neighbours[i])
                for (size_t k = 0; k < 3; ++k) mean[k] += at[(size_t)q][k] / (double)neighbours[i].size();
            at[i] = mean;
            const auto oldFlat = flat[i];
            place(i);
            bool fair = true;
            for (int32_t t : touching[i]) {
                const Triangle& x = triangles[(size_t)t];
                fair = fair && turn(x[0], x[1], x[2]) > 0;
            }
            if (!fair) at[i] = old, flat[i] = oldFlat;
        }
    }
    // Ears clipped, the roundest first; false when the polygon folds over.
    bool clipEars() {
        const size_t n = loopCount;
        std::vector<int32_t> left(n);
        for (size_t i = 0; i < n; ++i) left[i] = (int32_t)i;
        while (left.size() > 3) {
            size_t best = left.size();
            double bestShape = 0;
            for (size_t i = 0; i < left.size(); ++i) {
                const int32_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
                const double area = turn(a, b, c);
                if (area <= 0) continue;
                bool empty = true;
                for (int32_t j : left) {
                    if (j == a || j == b || j == c) continue;
                    if (turn(a, b, j) >= 0 && turn(b, c, j) >= 0 && turn(c, a, j) >= 0) empty = false;
                }
                if (!empty) continue;
                double sides2 = 0;
                for (auto [x, y] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                    const auto& p = flat[(size_t)x];
                    const auto& q = flat[(size_t)y];
                    sides2 += (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
                }
                const double shape = area / sides2;
                if (shape > bestShape) bestShape = shape, best = i;
            }
            if (best == left.size() || bestShape < 1e-6) return false;
            triangles.push_back({left[(best + left.size() - 1) % left.size()], left[best], left[(best + 1) % left.size()]});
            left.erase(left.begin() + (std::ptrdiff_t)best);
        }
        if (turn(left[0], left[1], left[2]) <= 0) return false;
        triangles.push_back({left[0], left[1], left[2]});
        return true;
    }
};

}  // namespace

bool meshLoopSpan(const std::vector<const double*>& loop, bool withInnerNodes, int16_t smoothingLevel, LoopSpan* span) {
    span->inner.clear();
    span->triangles.clear();
    const size_t n = loop.size();
    if (n < 3) return false;
    SpanWork w;
    w.loopCount = n;
    double normal[3] = {};
    for (size_t i = 0; i < n; ++i) {
        const double* p = loop[i];
        const double* q = loop[(i + 1) % n];
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]), normal[1] += (p[2] - q[2]) * (p[0] + q[0]), normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    if (norm(normal) <= 0) return false;
    unit(normal);
    double seed[3] = {1, 0, 0};
    if (std::fabs(normal[0]) > 0.9) seed[0] = 0, seed[1] = 1;
    // u x v is the normal: the loop turns counter-clockwise in (u, v).
    cross(normal, seed, w.u);
    unit(w.u);
    cross(normal, w.u, w.v);
    for (size_t i = 0; i < n; ++i) {
        w.at.push_back({loop[i][0], loop[i][1], loop[i][2]});
        w.flat.push_back({});
        w.place(i);
    }
    for (size_t i = 0; i < n; ++i)
        w.spacing.push_back(0.5 * (w.sideLength((int32_t)i, (int32_t)((i + 1) % n)) + w.sideLength((int32_t)i, (int32_t)((i + n - 1) % n))));
    if (!w.clipEars()) return false;
    if (withInnerNodes) {
        for (size_t t = 0; t < w.triangles.size(); ++t) w.link((int32_t)t);
        // The ears' long thin triangles swapped into the Delaunay ones before the splits.
        for (int pass = 0; pass < 100 && w.swapPass(); ++pass) {
        }
        w.refine();
        if (smoothingLevel >= 2) w.smoothSweep();
        if (smoothingLevel >= 3 && w.swapPass()) w.swapPass();
        for (int sweep = 0; sweep < 10; ++sweep) w.smoothSweep();
    }
    span->inner.assign(w.at.begin() + (std::ptrdiff_t)n, w.at.end());
    span->triangles = w.triangles;
    return true;
}
