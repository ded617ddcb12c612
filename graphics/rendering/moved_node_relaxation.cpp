// Relaxation of the facet points around a moved node; the curves' own points are placed
// exactly on their new shapes when the curves are reshaped, so they are only read here.
#include "graphics/rendering/moved_node_relaxation.h"

#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Carries the facet points around a moved node along with it, in two calls that bracket the
// reshaping of the curves. The places of the curve points are saved first; once node and curves
// have their new coordinates, the relaxation matches facet points to those old places, pins the
// matches to the new ones and averages the remaining free points between pinned neighbours. Saved
// entries point at live seed points, so these must still exist at the second call. A point shared
// by several curves is saved once per use, with equal coordinates.
std::vector<CurvePointPlace> keepCurvePointPlaces(Curve* const* curves, int32_t count) {
    std::vector<CurvePointPlace> places;
    for (int32_t c = 0; c < count; ++c)
        for (const Curve* s = curves[c]; s; s = s->next)
            for (int16_t i = 0; i < s->seedPointCount; ++i)
                if (SeedPoint* p = s->seedPoints[i])
                    places.push_back({p, {p->coordinates[0], p->coordinates[1], p->coordinates[2]}});
    return places;
}

// Counts the uses of edges first and judges them in a second walk, as an edge is known to be a rim
// only after the last triangle. In a closed fan around a point, the spokes count 2 and the outer
// edges 1, so the centre stays free unless it carries a node. Corners must not be null.
std::vector<const SeedPoint*> markFixedTriangleVertices(SeedPoint* const* corners, int32_t count) {
    std::map<std::pair<const SeedPoint*, const SeedPoint*>, int32_t> edgeUses;
    // Ordering the two pointers gives an edge one key whichever way round a triangle runs it.
    auto key = [](const SeedPoint* a, const SeedPoint* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (int32_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) ++edgeUses[key(corners[3 * t + (k + 1) % 3], corners[3 * t + (k + 2) % 3])];
    std::vector<const SeedPoint*> fixed;
    std::unordered_set<const SeedPoint*> seen;
    auto fix = [&](const SeedPoint* p) {
        if (seen.insert(p).second) fixed.push_back(p);
    };
    for (int32_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            const SeedPoint* p = corners[3 * t + k];
            if (p->node) fix(p);
            const SeedPoint* a = corners[3 * t + (k + 1) % 3];
            const SeedPoint* b = corners[3 * t + (k + 2) % 3];
            if (edgeUses[key(a, b)] == 1) {
                fix(a);
                fix(b);
            }
        }
    return fixed;
}

namespace {

using Place = std::array<double, 3>;

// The curve points within k places of a point of the node, with where each was.
std::vector<std::pair<const SeedPoint*, Place>> touchedCurvePoints(const Node* node, int32_t k,
                                                                    const std::vector<CurvePointPlace>& before) {
    std::unordered_map<const SeedPoint*, Place> was;
    // A point saved several times just overwrites its entry with the same place.
    for (const CurvePointPlace& p : before) was[p.point] = {p.before[0], p.before[1], p.before[2]};
    std::vector<std::pair<const SeedPoint*, Place>> touched;
    std::unordered_set<const SeedPoint*> seen;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t j = 0; j < s->seedPointCount; ++j) {
                if (!s->seedPoints[j] || s->seedPoints[j]->node != node) continue;
                // The window is cut off at the ends of the segment: with k = 2, j = 1 and 9 points
                // it covers 0 to 3.
                int32_t d = std::max(0, j - k), e = std::min<int32_t>(s->seedPointCount - 1, j + k);
                for (int32_t l = d; l <= e; ++l) {
                    const SeedPoint* p = s->seedPoints[l];
                    if (!p || !seen.insert(p).second) continue;
                    auto at = was.find(p);
                    // A point without a saved place counts as unmoved, so its present coordinates
                    // serve as the old ones.
                    touched.push_back({p, at != was.end() ? at->second
                                                          : Place{p->coordinates[0], p->coordinates[1], p->coordinates[2]}});
                }
            }
    return touched;
}

bool holdsNode(const Element* element, const Node* node) {
    return std::find(element->nodes, element->nodes + element->nodeCount, node) != element->nodes + element->nodeCount;
}

void relaxSurface(const SurfaceMesh* surface, const Node* node, int32_t passes,
                  const std::vector<std::pair<const SeedPoint*, Place>>& touched) {
    std::vector<SeedPoint*> corners;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        if (!element->triangles || element->triangleCount <= 0 || !holdsNode(element, node)) continue;
        bool whole = true;
        // One null corner rules out the whole element, because the code below dereferences the
        // corners without a test.
        for (int32_t i = 0; i < 3 * element->triangleCount; ++i) whole = whole && element->triangles[i];
        if (whole) corners.insert(corners.end(), element->triangles, element->triangles + 3 * element->triangleCount);
    }
    if (corners.empty()) return;
    const int32_t count = (int32_t)corners.size() / 3;
    // The node's own facet points must take its new place before the fixed corners are read, since
    // they are held at whatever they have now.
    for (SeedPoint* p : corners)
        if (p->node == node)
            for (int k = 0; k < 3; ++k) p->coordinates[k] = node->coordinates[k];
    const std::vector<const SeedPoint*> fixedList = markFixedTriangleVertices(corners.data(), count);
    std::unordered_set<const SeedPoint*> fixed(fixedList.begin(), fixedList.end());
    std::unordered_map<SeedPoint*, Place> relaxed;
    for (SeedPoint* p : corners) {
        if (relaxed.count(p)) continue;
        Place& r = relaxed[p];
        if (fixed.count(p)) {
            r = {p->coordinates[0], p->coordinates[1], p->coordinates[2]};
            continue;
        }
        // Free points start from the node's new place, so their old coordinates matter only for
        // the curve match below.
        r = {node->coordinates[0], node->coordinates[1], node->coordinates[2]};
        for (const auto& [curvePoint, was] : touched)
            if (isSamePoint(p->coordinates, was.data(), CoincidenceTolerance)) {
                fixed.insert(p);
                r = {curvePoint->coordinates[0], curvePoint->coordinates[1], curvePoint->coordinates[2]};
                break;
            }
    }
    for (int32_t pass = 0; pass < passes; ++pass) {
        // Sums are finished from the previous pass before a place is changed, so the order of the
        // triangles has no effect. With six triangles around a point, each of its six neighbours
        // is added twice and n is 12, which leaves the mean even.
        std::unordered_map<SeedPoint*, std::pair<Place, int32_t>> sums;
        for (int32_t t = 0; t < count; ++t)
            for (int k = 0; k < 3; ++k) {
                SeedPoint* p = corners[(size_t)(3 * t + k)];
                if (fixed.count(p)) continue;
                auto& [sum, n] = sums[p];
                for (int other : {(k + 1) % 3, (k + 2) % 3}) {
                    const Place& q = relaxed[corners[(size_t)(3 * t + other)]];
                    for (int a = 0; a < 3; ++a) sum[a] += q[a];
                    ++n;
                }
            }
        for (auto& [p, total] : sums)
            for (int a = 0; a < 3; ++a) relaxed[p][a] = total.first[a] / total.second;
    }
    // Coordinates are written back only here, because the curve match above compares the old ones.
    for (auto& [p, r] : relaxed)
        for (int a = 0; a < 3; ++a) p->coordinates[a] = r[a];
}

}  // namespace

// Needs the node and the curves at their new places already. The touched curve points are gathered
// once and serve the surfaces in turn; an element order below 1 counts as 1, giving three passes.
void relaxGeometryAroundMovedNode(const Node* node, const std::vector<CurvePointPlace>& before) {
    if (!node) return;
    const int32_t k = std::max<int32_t>(1, ElementOrder);
    const auto touched = touchedCurvePoints(node, k, before);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (const SurfaceMesh* surface = modelTables.surfaceMeshTable[s]) relaxSurface(surface, node, 3 * k, touched);
}
