// Lattice pairs of an element's sub-triangle points, read from the levels swept across its
// sub-triangles, and the share of a parent's sub-triangles that falls to each child.
#include "mesh/refined_sub_triangles.h"

#include "mesh/curve_division.h"
#include "mesh/element_uv_indices.h"

#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <cmath>
#include <vector>

namespace {

bool isTriangle(const Element* e) { return e->nodeCount == 3 || e->nodeCount == 6; }
bool isQuadrilateral(const Element* e) { return e->nodeCount == 4 || e->nodeCount == 8; }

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

// A whole lattice of n intervals a side: n * n sub-triangles on a triangle, 2 n * n on a
// quadrilateral.
bool isWholeLattice(const Element* e, int32_t n) {
    return e->triangleCount == (isQuadrilateral(e) ? 2 * n * n : n * n);
}

// The point's pair from its two swept levels. A triangle's side (0,1) counts v, side (1,2)
// the level of corner 0 (n - u - v) and side (2,0) u; a quadrilateral's first side gives u
// and its second v.
std::array<int32_t, 2> latticePairOfLevels(const Element* e, const ElementUvSweep& sweep, const SeedPoint* p) {
    const int32_t n = sweep.intervals;
    if (isQuadrilateral(e)) return {p->uvIndex[0], p->uvIndex[1]};
    int32_t level[3] = {-1, -1, -1};
    level[sweep.sides[0]] = p->uvIndex[0];
    level[sweep.sides[1]] = p->uvIndex[1];
    const int missing = 3 - sweep.sides[0] - sweep.sides[1];
    level[missing] = n - level[sweep.sides[0]] - level[sweep.sides[1]];
    return {level[2], level[0]};
}

}  // namespace

bool buildElementLattice(const Element* element, ElementUvIndices& lattice) {
    lattice = ElementUvIndices{};
    if (ElementOrder < 2 || !element || !element->triangles || (!isTriangle(element) && !isQuadrilateral(element)))
        return false;
    const int32_t n = elementUvIntervals(element);
    if (!isWholeLattice(element, n)) return false;
    ElementUvSweep sweep;
    if (!assignElementUvIndices(element, false, &sweep)) return false;
    const std::vector<std::array<int32_t, 2>> pairs = nodePairs(element, n);
    for (int k = 0; k < element->nodeCount; ++k) lattice.ofNode[element->nodes[k]] = pairs[(size_t)k];
    for (int32_t i = 0; i < 3 * element->triangleCount; ++i) {
        const SeedPoint* p = element->triangles[i];
        if (lattice.ofPoint.count(p)) continue;
        const std::array<int32_t, 2> uv = latticePairOfLevels(element, sweep, p);
        const bool inside = uv[0] >= 0 && uv[1] >= 0 && (isTriangle(element) ? uv[0] + uv[1] <= n : uv[0] <= n && uv[1] <= n);
        auto onNode = p->node ? lattice.ofNode.find(p->node) : lattice.ofNode.end();
        if (!inside || lattice.pointAt.count(uv) || (onNode != lattice.ofNode.end() && onNode->second != uv)) {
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
