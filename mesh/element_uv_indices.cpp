// Levels swept across an element's sub-triangles from two of its sides, so that every point
// gets its place in the element's grid from the sub-triangles alone, however curved the
// surface under them.
#include "mesh/element_uv_indices.h"

#include "mesh/curve_division.h"
#include "mesh/mesh_editing.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The sides tried, as pairs of the element's local nodes, for 3, 4, 6 and 8 nodes.
struct SidesToTry {
    // Number of pairs in use. It is 0 for a node count the switch does not handle, so the loop in
    // assignElementUvIndices makes no pass and such an element fails there.
    int count;
    int pairs[3][2];
};
// The pairs name corners only, so with mid-side nodes the local numbers step by two: side (0, 2)
// of a 6-node element passes node 1. A triangle has a third side to fall back on when one cannot
// be swept; a quadrilateral lists just two adjoining sides, so both must succeed.
SidesToTry sidesToTry(const Element* e) {
    switch (e->nodeCount) {
    case 3: return {3, {{0, 1}, {1, 2}, {2, 0}}};
    case 4: return {2, {{3, 0}, {0, 1}}};
    case 6: return {3, {{0, 2}, {2, 4}, {4, 0}}};
    case 8: return {2, {{6, 0}, {0, 2}}};
    default: return {0, {}};
    }
}

bool isQuadrilateral(const Element* e) { return e->nodeCount == 4 || e->nodeCount == 8; }

}  // namespace

// A null element, an element without sub-triangles and a null node all end in the same notice and
// a null result.
SeedPoint* findElementSndOfNode(const Element* element, const Node* node) {
    if (element && element->triangles)
        for (int32_t i = 0; i < 3 * element->triangleCount; ++i) {
            SeedPoint* p = element->triangles[i];
            if (p && node && p->node == node) return p;
        }
    reportNotice("The element snd cannot be found for the node.");
    return nullptr;
}

// A point made here is not entered in the element's table, so a second call for the same node
// makes another one and the caller has to keep the pointer. The node must not be null, since its
// coordinates are read when no point matches.
SeedPoint* findOrCreateElementSnd(const Element* element, Node* node) {
    if (element && element->triangles)
        for (int32_t i = 0; i < 3 * element->triangleCount; ++i) {
            SeedPoint* p = element->triangles[i];
            if (p && node && p->node == node) return p;
        }
    SeedPoint* made = createPointRecord();
    for (int d = 0; d < 3; ++d) made->coordinates[d] = node->coordinates[d];
    // -1 stands for no level yet, the same mark sweepUvIndexFromSide starts from.
    made->uvIndex[0] = made->uvIndex[1] = -1;
    return made;
}

// Two passes are needed because a side is known to be met once only after the last sub-triangle
// has been counted. Two sub-triangles sharing a diagonal give six sides: the diagonal counts 2 and
// drops out, the other four are kept. An element without sub-triangles gives an empty list and
// true, so true alone does not promise an outline.
bool collectElementBoundaryEdges(const Element* element, std::vector<SndEdge>& edges) {
    edges.clear();
    if (!element || !element->triangles) return true;
    // Sides counted by their two points in address order: a side met once is on the outline.
    std::map<std::pair<const SeedPoint*, const SeedPoint*>, int32_t> uses;
    auto key = [](const SeedPoint* a, const SeedPoint* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    SeedPoint* const* t = element->triangles;
    for (int32_t i = 0; i < element->triangleCount; ++i)
        for (int j = 0; j < 3; ++j) ++uses[key(t[3 * i + j], t[3 * i + (j + 1) % 3])];
    for (int32_t i = 0; i < element->triangleCount; ++i)
        for (int j = 0; j < 3; ++j) {
            SeedPoint* a = t[3 * i + j];
            SeedPoint* b = t[3 * i + (j + 1) % 3];
            if (uses[key(a, b)] != 1) continue;
            // Tested before adding, so exactly 256 edges pass and a 257th empties the list and
            // fails.
            if ((int32_t)edges.size() == elementBoundaryEdgeLimit) {
                reportNotice("Number of edge snd exceeds allowable limit.");
                edges.clear();
                return false;
            }
            edges.push_back({a, b, 0});
        }
    return true;
}

// Walks the outline by taking an unused edge that touches the last point, whichever way the edge
// is stored. The list is scanned again until a scan adds nothing, since the next edge may stand
// earlier in it than the last one taken. The count can be below maxIntervals + 1 when the end is
// met early, so a caller needing a full side has to compare it.
int32_t traceBoundarySndChain(std::vector<SndEdge>& edges, SeedPoint* start, SeedPoint* end, SeedPoint** chain,
                              int32_t maxIntervals) {
    if (!start || !end || maxIntervals < 1) return 0;
    // Marks left by an earlier trace are cleared, so one edge list can serve several sides of the
    // element.
    for (SndEdge& e : edges) e.used = 0;
    // Each attempt leaves the start by an edge not yet used, so the second goes the other way.
    for (;;) {
        int32_t count = 1;
        chain[0] = start;
        bool stopped = false, grew = true;
        while (!stopped && grew) {
            grew = false;
            for (SndEdge& e : edges) {
                if (e.used) continue;
                SeedPoint* last = chain[count - 1];
                SeedPoint* next = e.first == last ? e.second : e.second == last ? e.first : nullptr;
                if (!next) continue;
                e.used = 1;
                chain[count++] = next;
                grew = true;
                // The count includes the start, so with maxIntervals 4 the walk stops at the fifth
                // point, when the chain array is full.
                if (count > maxIntervals || next == end) {
                    stopped = true;
                    break;
                }
            }
        }
        // No unused edge touches the start: it is not on the outline, or the ways round have been
        // used up by earlier attempts. The flag in the shared editing state keeps the notice from
        // being repeated.
        if (count == 1) {
            MeshEditingState& state = meshEditingState();
            if (!state.sideChainNoticeShown) reportNotice("Edge snd cannot be determined.");
            state.sideChainNoticeShown = 1;
            return 0;
        }
        // Tested before the dead end below, because a chain may arrive at the end with its last
        // permitted point.
        if (chain[count - 1] == end) return count;
        // A dead end: no way round reaches the end.
        if (!stopped) return 0;
    }
}

int32_t traceElementSideSnds(const Element* element, SeedPoint* from, SeedPoint* to, SeedPoint** chain) {
    std::vector<SndEdge> edges;
    if (!collectElementBoundaryEdges(element, edges)) return 0;
    return traceBoundarySndChain(edges, from, to, chain, std::max<int32_t>(ElementOrder, 1));
}

// Repeated passes work outwards from the side: a sub-triangle with two known corners gives its
// third a level. With n = 2 and four sub-triangles, the side's three points get 0, the two
// sub-triangles standing on it give two points level 1, the middle one only confirms 0, 1, 1, and
// the last gives the far corner 2.
bool sweepUvIndexFromSide(const Element* element, SeedPoint* const* chain, int column, int32_t n) {
    const int32_t count = element->triangleCount;
    SeedPoint* const* t = element->triangles;
    // A side that failed leaves levels behind, and the next side tried is swept into the same
    // column.
    for (int32_t i = 0; i < 3 * count; ++i) t[i]->uvIndex[column] = -1;
    for (int32_t k = 0; k <= n; ++k) chain[k]->uvIndex[column] = 0;
    std::vector<uint8_t> done((size_t)count, 0);
    int32_t highest = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < count; ++i) {
            if (done[(size_t)i]) continue;
            int known = 0, unknown = -1;
            int32_t least = 10000, most = -1;
            for (int c = 0; c < 3; ++c) {
                const int32_t level = t[3 * i + c]->uvIndex[column];
                if (level < 0) {
                    unknown = c;
                    continue;
                }
                ++known;
                least = std::min(least, level), most = std::max(most, level);
            }
            if (known < 2) continue;
            done[(size_t)i] = 1;
            changed = true;
            if (known == 2) {
                // Corners at 3 and 3 put the third at 4, and corners at 3 and 4 put it at 4 as
                // well, so the sub-triangle spans one level either way.
                t[3 * i + unknown]->uvIndex[column] = (int16_t)(least + 1);
                highest = std::max(highest, least + 1);
            } else if (most - least != 1) {
                // Three corners on one level, or more than one level apart, mean the sub-triangles
                // do not lie in rows along this side.
                return false;
            }
        }
    }
    return highest >= n;
}

// A side with a mid-side node has ElementOrder intervals on each half, so order 3 gives 6
// intervals and a chain of 7 points.
int32_t elementUvIntervals(const Element* element) {
    const int32_t order = ElementOrder;
    return element->nodeCount == 6 || element->nodeCount == 8 ? 2 * order : order;
}

// The number of sides swept so far is also the column the next sweep fills, so a failed side needs
// no undoing. The outline is collected once and traced for each side.
bool assignElementUvIndices(const Element* element, bool naturalCoordinates, ElementUvSweep* sweep) {
    if (ElementOrder < 2 || !element || !element->triangles || element->triangleCount <= 0) return false;
    std::vector<SndEdge> edges;
    if (!collectElementBoundaryEdges(element, edges)) return false;
    const int32_t n = elementUvIntervals(element);
    const SidesToTry sides = sidesToTry(element);
    std::vector<SeedPoint*> chain((size_t)n + 1);
    ElementUvSweep found;
    found.intervals = n;
    int successes = 0;
    for (int s = 0; s < sides.count && successes < 2; ++s) {
        SeedPoint* a = findElementSndOfNode(element, element->nodes[sides.pairs[s][0]]);
        SeedPoint* b = a ? findElementSndOfNode(element, element->nodes[sides.pairs[s][1]]) : nullptr;
        if (!b) continue;
        // A chain that ends early leaves the side's grid short: not swept.
        if (traceBoundarySndChain(edges, a, b, chain.data(), n) != n + 1) continue;
        if (!sweepUvIndexFromSide(element, chain.data(), successes, n)) continue;
        // Records which side each column was counted from, as an index into the sides tried rather
        // than a node number.
        found.sides[successes++] = (int8_t)s;
    }
    if (successes < 2) {
        reportNotice("Failed to assign element uv index.");
        return false;
    }
    if (naturalCoordinates)
        for (int32_t i = 0; i < 3 * element->triangleCount; ++i) {
            SeedPoint* p = element->triangles[i];
            const double i0 = p->uvIndex[0], i1 = p->uvIndex[1];
            if (isQuadrilateral(element)) {
                // Maps levels 0 to n onto -1 to 1: with n = 4, level 1 gives (2 - 4) / 4 = -0.5.
                p->naturalCoordinates[0] = (2 * i0 - n) / n;
                p->naturalCoordinates[1] = (2 * i1 - n) / n;
            } else {
                // With sides (0, 1) and (1, 2) swept, corner 0 has levels 0 and n and gets (1, 0),
                // corner 1 has 0 and 0 and gets (0, 1), and corner 2 has n and 0 and gets (0, 0).
                p->naturalCoordinates[0] = i1 / n;
                p->naturalCoordinates[1] = 1 - p->naturalCoordinates[0] - i0 / n;
            }
        }
    if (sweep) *sweep = found;
    return true;
}

// Finds the three corner weights of the point in each sub-triangle and keeps the one whose
// smallest weight is largest. A point outside them all therefore still gets a place, extended
// linearly with a negative weight. With no usable sub-triangle the result is the origin.
void interpolateSndPosition(SeedPoint* const* triangles, int32_t count, const double* natural, double* out) {
    double bestLeast = -1e300, best[3] = {0, 0, 0};
    int32_t bestAt = -1;
    for (int32_t t = 0; t < count; ++t) {
        const double* a = triangles[3 * t]->naturalCoordinates;
        const double* b = triangles[3 * t + 1]->naturalCoordinates;
        const double* c = triangles[3 * t + 2]->naturalCoordinates;
        const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        // Corners in one line in natural coordinates have no weights and would divide by zero.
        if (det == 0) continue;
        const double wb = ((natural[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (natural[1] - a[1])) / det;
        const double wc = ((b[0] - a[0]) * (natural[1] - a[1]) - (natural[0] - a[0]) * (b[1] - a[1])) / det;
        const double w[3] = {1 - wb - wc, wb, wc};
        const double least = std::min({w[0], w[1], w[2]});
        if (least > bestLeast) bestLeast = least, bestAt = t, best[0] = w[0], best[1] = w[1], best[2] = w[2];
        if (least >= 0) break;
    }
    for (int d = 0; d < 3; ++d) {
        out[d] = 0;
        if (bestAt >= 0)
            for (int k = 0; k < 3; ++k) out[d] += best[k] * triangles[3 * bestAt + k]->coordinates[d];
    }
}

// The inner points read only the border of the grid, so the order they are made in does not
// matter. Their places come from the parent, which needs its natural coordinates set beforehand.
void buildQuadSubTriangulation(Element* quad, SeedPoint* const* parentTriangles, int32_t parentCount,
                               SeedPoint* const* const chains[4], int32_t m) {
    const int32_t k = m - 1;
    std::vector<SeedPoint*> grid((size_t)(m * m));
    auto at = [&](int32_t i, int32_t j) -> SeedPoint*& { return grid[(size_t)(j * m + i)]; };
    for (int32_t i = 0; i < m; ++i) at(i, 0) = chains[0][i], at(i, k) = chains[2][i];
    for (int32_t j = 0; j < m; ++j) at(0, j) = chains[3][j], at(k, j) = chains[1][j];
    for (int32_t j = 1; j < k; ++j)
        for (int32_t i = 1; i < k; ++i) {
            const double a = (double)i / k, b = (double)j / k;
            SeedPoint* p = createPointRecord();
            for (int c = 0; c < 2; ++c) {
                auto nat = [&](int32_t ii, int32_t jj) { return at(ii, jj)->naturalCoordinates[c]; };
                // Blends the opposite sides both ways, then takes off the corners, which were
                // counted twice. At the middle of a grid with k = 2 this is half the sum of the
                // four side points less a quarter of the sum of the corners.
                p->naturalCoordinates[c] = (1 - a) * nat(0, j) + a * nat(k, j) + (1 - b) * nat(i, 0) + b * nat(i, k) -
                                           ((1 - a) * (1 - b) * nat(0, 0) + a * (1 - b) * nat(k, 0) +
                                            (1 - a) * b * nat(0, k) + a * b * nat(k, k));
            }
            interpolateSndPosition(parentTriangles, parentCount, p->naturalCoordinates, p->coordinates);
            p->uvIndex[0] = p->uvIndex[1] = -1;
            at(i, j) = p;
        }
    // Freed only after the inner points are placed, since parentTriangles may be this very table.
    // The points it listed are not released here.
    if (quad->triangleCount) freeBlock(quad->triangles);
    // The count is 16 bits wide: k = 127 gives 32258 and is the largest that fits.
    quad->triangleCount = (int16_t)(2 * k * k);
    allocateFacetTriangleTable(quad);
    int32_t t = 0;
    auto put = [&](SeedPoint* a, SeedPoint* b, SeedPoint* c) {
        quad->triangles[t++] = a, quad->triangles[t++] = b, quad->triangles[t++] = c;
    };
    for (int32_t j = 0; j < k; ++j)
        for (int32_t i = 0; i < k; ++i) {
            // With k = 2 the diagonals of all four cells meet at the middle point.
            if ((i + j) % 2 == 0) {
                put(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                put(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            } else {
                put(at(i, j), at(i + 1, j), at(i, j + 1));
                put(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
}
