// Lattice pairs of an element's sub-triangle points, found by inverting the element's own
// map at each point, and the share of a parent's sub-triangles that falls to each child.
#include "mesh/refined_sub_triangles.h"

#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cmath>
#include <vector>

namespace {

bool isTriangle(const Element* e) { return e->nodeCount == 3 || e->nodeCount == 6; }
bool isQuadrilateral(const Element* e) { return e->nodeCount == 4 || e->nodeCount == 8; }

// The shape weights at (s, t) in [0, 1]: for triangles the area coordinates (1 - s - t, s, t)
// of the corners, for quadrilaterals s along the first side and t along the last.
void shapeWeights(const Element* e, double s, double t, double* w) {
    if (isTriangle(e)) {
        const double l[3] = {1 - s - t, s, t};
        if (e->nodeCount == 3) {
            for (int c = 0; c < 3; ++c) w[c] = l[c];
            return;
        }
        for (int c = 0; c < 3; ++c) w[2 * c] = l[c] * (2 * l[c] - 1);
        w[1] = 4 * l[0] * l[1], w[3] = 4 * l[1] * l[2], w[5] = 4 * l[2] * l[0];
        return;
    }
    const double x = 2 * s - 1, y = 2 * t - 1;
    const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    if (e->nodeCount == 4) {
        for (int c = 0; c < 4; ++c) w[c] = 0.25 * (1 + x * cx[c]) * (1 + y * cy[c]);
        return;
    }
    for (int c = 0; c < 4; ++c) w[2 * c] = 0.25 * (1 + x * cx[c]) * (1 + y * cy[c]) * (x * cx[c] + y * cy[c] - 1);
    w[1] = 0.5 * (1 - x * x) * (1 - y), w[3] = 0.5 * (1 + x) * (1 - y * y);
    w[5] = 0.5 * (1 - x * x) * (1 + y), w[7] = 0.5 * (1 - x) * (1 - y * y);
}

void placeAt(const Element* e, double s, double t, double* x) {
    double w[8] = {0};
    shapeWeights(e, s, t, w);
    x[0] = x[1] = x[2] = 0;
    for (int k = 0; k < e->nodeCount; ++k)
        for (int d = 0; d < 3; ++d) x[d] += w[k] * e->nodes[k]->coordinates[d];
}

// The (s, t) whose image lies nearest the point: Gauss-Newton from the element's middle.
// The points lie on the true surface, off the element's map by far less than a lattice step.
void invertMap(const Element* e, const double* p, double& s, double& t) {
    s = t = isTriangle(e) ? 1.0 / 3 : 0.5;
    constexpr double step = 1e-7;
    for (int pass = 0; pass < 30; ++pass) {
        double x[3], xs[3], xt[3];
        placeAt(e, s, t, x);
        placeAt(e, s + step, t, xs);
        placeAt(e, s, t + step, xt);
        double a = 0, b = 0, c = 0, rs = 0, rt = 0;
        for (int d = 0; d < 3; ++d) {
            const double js = (xs[d] - x[d]) / step, jt = (xt[d] - x[d]) / step, r = p[d] - x[d];
            a += js * js, b += js * jt, c += jt * jt, rs += js * r, rt += jt * r;
        }
        const double det = a * c - b * b;
        if (det <= 0) return;
        const double ds = (c * rs - b * rt) / det, dt = (a * rt - b * rs) / det;
        s += ds, t += dt;
        if (std::fabs(ds) + std::fabs(dt) < 1e-13) return;
    }
}

// The node pairs of the element's own nodes on a lattice of n intervals a side.
std::vector<std::array<int32_t, 2>> nodePairs(const Element* e, int32_t n) {
    const int32_t h = n / 2;
    switch (e->nodeCount) {
    case 3: return {{0, 0}, {n, 0}, {0, n}};
    case 6: return {{0, 0}, {h, 0}, {n, 0}, {h, h}, {0, n}, {0, h}};
    case 4: return {{0, 0}, {n, 0}, {n, n}, {0, n}};
    case 8: return {{0, 0}, {h, 0}, {n, 0}, {n, h}, {n, n}, {h, n}, {0, n}, {0, h}};
    default: return {};
    }
}

// Sides of n intervals: n * n sub-triangles on a triangle, 2 n * n on a quadrilateral.
int32_t latticeIntervals(const Element* e) {
    const int32_t count = e->triangleCount;
    const int32_t cells = isQuadrilateral(e) ? count / 2 : count;
    if (isQuadrilateral(e) && count % 2) return 0;
    const int32_t n = (int32_t)std::lround(std::sqrt((double)cells));
    return n * n == cells ? n : 0;
}

}  // namespace

bool assignElementUvIndices(const Element* element, ElementUvIndices& lattice) {
    lattice = ElementUvIndices{};
    if (!element || !element->triangles || (!isTriangle(element) && !isQuadrilateral(element))) return false;
    const int32_t n = latticeIntervals(element);
    if (n < 2) return false;
    const std::vector<std::array<int32_t, 2>> pairs = nodePairs(element, n);
    for (int k = 0; k < element->nodeCount; ++k) lattice.ofNode[element->nodes[k]] = pairs[(size_t)k];
    for (int32_t i = 0; i < 3 * element->triangleCount; ++i) {
        const SeedPoint* p = element->triangles[i];
        if (!p || lattice.ofPoint.count(p)) continue;
        std::array<int32_t, 2> uv;
        auto onNode = p->node ? lattice.ofNode.find(p->node) : lattice.ofNode.end();
        if (onNode != lattice.ofNode.end()) {
            uv = onNode->second;
        } else {
            double s, t;
            invertMap(element, p->coordinates, s, t);
            uv = {(int32_t)std::lround(s * n), (int32_t)std::lround(t * n)};
        }
        const bool inside = uv[0] >= 0 && uv[1] >= 0 && (isTriangle(element) ? uv[0] + uv[1] <= n : uv[0] <= n && uv[1] <= n);
        if (!inside || lattice.pointAt.count(uv)) {
            lattice = ElementUvIndices{};
            return false;
        }
        lattice.ofPoint.emplace(p, uv);
        lattice.pointAt.emplace(uv, const_cast<SeedPoint*>(p));
    }
    lattice.intervals = n;
    return true;
}

SeedPoint* findElementPointAtUv(const ElementUvIndices& lattice, const std::array<int32_t, 2>& uv) {
    auto at = lattice.pointAt.find(uv);
    return at == lattice.pointAt.end() ? nullptr : at->second;
}

bool distributeSubTrianglesToChild(Element* child, SeedPoint* const* parentTriangles, int32_t parentCount,
                                   const ElementUvIndices& lattice) {
    if (parentCount > subTriangleShareLimit) {
        reportNotice("Element SND space exceeded.");
        return false;
    }
    const int32_t m = lattice.intervals, h = m / 2;
    double cu = 0, cv = 0;
    for (int k = 0; k < child->nodeCount; ++k) {
        auto at = lattice.ofNode.find(child->nodes[k]);
        // A node between lattice points (an odd lattice has no middle) has no share to take.
        if (at == lattice.ofNode.end()) {
            reportNotice("Mismatching subdivided elements with snds.");
            return false;
        }
        cu += at->second[0], cv += at->second[1];
    }
    cu /= child->nodeCount, cv /= child->nodeCount;
    const bool fu = cu > h, fv = cv > h, triangular = isTriangle(child);
    const bool fw = triangular && m - cu - cv > h;
    // The factor stored for a third: a sub-triangle's middle on a half line counts below it.
    constexpr double third = 0.33333333;
    const int32_t share = parentCount / 4;
    std::vector<SeedPoint*> taken;
    for (int32_t t = 0; t < parentCount && (int32_t)taken.size() < 3 * share; ++t) {
        double su = 0, sv = 0;
        for (int k = 0; k < 3; ++k) {
            auto at = lattice.ofPoint.find(parentTriangles[3 * t + k]);
            if (at == lattice.ofPoint.end()) return false;
            su += at->second[0], sv += at->second[1];
        }
        su *= third, sv *= third;
        const double sw = m - su - sv;
        bool belongs;
        if (triangular) {
            if (fu) belongs = su > h;
            else if (fv) belongs = sv > h;
            else if (fw) belongs = sw > h;
            else belongs = su <= h && sv <= h && sw <= h;
        } else {
            belongs = (fu ? su >= h : su <= h) && (fv ? sv >= h : sv <= h);
        }
        if (belongs) taken.insert(taken.end(), parentTriangles + 3 * t, parentTriangles + 3 * t + 3);
    }
    if ((int32_t)taken.size() != 3 * share || share == 0) {
        reportNotice("Mismatching subdivided elements with snds.");
        return false;
    }
    if (child->triangleCount) freeBlock(child->triangles);
    child->triangleCount = (int16_t)share;
    allocateFacetTriangleTable(child);
    for (size_t i = 0; i < taken.size(); ++i) child->triangles[i] = taken[i];
    return true;
}
