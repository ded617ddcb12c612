// Node order, shape ratio and quality report of generated volume elements, and the
// check that the bounding surface elements are faces of them. Tetrahedra are rated
// by signed volume, so an inverted one is never taken for a good one.
#include "mesh/volume_quality.h"

#include "geometry/frames_and_projections.h"
#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Below this largest node distance an element is degenerate.
constexpr double degenerateSize = 1e-5;
// Volume of a regular tetrahedron of edge L is L^3 / (6 sqrt 2); these multiples of L^3
// make the measure comparable between element kinds.
constexpr double tetraMultiple = 0.1875, wedgeMultiple = 0.5, hexaMultiple = 1.0;
// The same poorShapeRatio applies to these larger multiples, so a straight-edged 10-node
// tetrahedron rates a quarter of the 4-node one with the same corners (0.1875 / 0.75).
constexpr double tetra10Multiple = 0.75, wedge15Multiple = 4.0, hexa20Multiple = 8.0;

// The first four rows cut off the corners 0, 2, 4 and 9. The other four fill the octahedron left
// between the mid-side nodes, and they all share its diagonal from 5 to 7.
const int tetra10SubTetrahedra[8][4] = {{0, 1, 5, 6}, {2, 3, 1, 7}, {4, 5, 3, 8}, {6, 7, 8, 9},
                                        {1, 5, 6, 7}, {1, 3, 5, 7}, {3, 8, 5, 7}, {5, 8, 6, 7}};
const int tetra10Corners[4] = {0, 2, 4, 9};
const int wedge15Corners[6] = {0, 2, 4, 9, 11, 13};
const int hexa20Corners[8] = {0, 2, 4, 6, 12, 14, 16, 18};

// Positive when d lies against the normal of a, b, c: the order in which the element's
// shape functions give a positive Jacobian, as for the wedges and hexahedra.
double signedTetrahedronVolume(const double* a, const double* b, const double* c, const double* d) {
    // With a at the origin, b = (1,0,0), c = (0,1,0) and d = (0,0,-1) the cross product is
    // (0,0,1), its product with ad is -1 and the volume is +1/6. Exchanging b and c turns the
    // sign.
    double ab[3], ac[3], ad[3], cross[3];
    for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], ac[k] = c[k] - a[k], ad[k] = d[k] - a[k];
    computeCrossProduct(ab, ac, cross);
    return -computeDotProduct3(cross, ad) / 6.0;
}

double signedVolumeOf(Node* const* n, const int* at) {
    return signedTetrahedronVolume(n[at[0]]->coordinates, n[at[1]]->coordinates, n[at[2]]->coordinates,
                                   n[at[3]]->coordinates);
}

// A null position list means the corners are the first nodes of the element in order, as in the
// linear kinds.
template <int count>
void copyCorners(Node* const* nodes, const int* positions, double (&corners)[count][3]) {
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) corners[i][k] = nodes[positions ? positions[i] : i]->coordinates[k];
}

// Volume and multiple of L^3 by node count; false for kinds that are not rated.
bool volumeOfElement(Node* const* nodes, int32_t nodeCount, double* volume, double* multiple) {
    static const int identity[4] = {0, 1, 2, 3};
    switch (nodeCount) {
        case 4:
            *volume = signedVolumeOf(nodes, identity), *multiple = tetraMultiple;
            return true;
        case 10: {
            double sum = 0.0;
            // The sizes of the eight parts are added without sign, so mid-side nodes off the
            // straight edges change the volume. The sign comes from the four corners alone, so one
            // part turned over does not make the whole element count as inverted.
            for (const auto& sub : tetra10SubTetrahedra) sum += std::fabs(signedVolumeOf(nodes, sub));
            *volume = signedVolumeOf(nodes, tetra10Corners) < 0.0 ? -sum : sum, *multiple = tetra10Multiple;
            return true;
        }
        // The 15-node wedge is measured by its six corners, so a bulge of its mid-side nodes does
        // not enter the volume. The 20-node hexahedron below is treated the same way.
        case 6: case 15: {
            double corners[6][3];
            copyCorners<6>(nodes, nodeCount == 6 ? nullptr : wedge15Corners, corners);
            *volume = computeWedgeVolume(corners), *multiple = nodeCount == 6 ? wedgeMultiple : wedge15Multiple;
            return true;
        }
        case 8: case 20: {
            double corners[8][3];
            copyCorners<8>(nodes, nodeCount == 8 ? nullptr : hexa20Corners, corners);
            *volume = computeHexahedronVolume(corners), *multiple = nodeCount == 8 ? hexaMultiple : hexa20Multiple;
            return true;
        }
        default: return false;
    }
}

// The mesh added last is the one at the end of the table; null when the table is empty.
const VolumeMesh* newestVolumeMesh() {
    return modelTables.volumeMeshCount > 0 ? modelTables.volumeMeshTable[modelTables.volumeMeshCount - 1] : nullptr;
}

// Nodes are compared by pointer and in any order, so the winding of a face does not matter, but
// two separate nodes at the same place do not match.
bool holdsNodes(const Element* volumeElement, Node* const* nodes, const int32_t* positions, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Node* wanted = nodes[positions ? positions[i] : i];
        if (std::find(volumeElement->nodes, volumeElement->nodes + volumeElement->nodeCount, wanted) ==
            volumeElement->nodes + volumeElement->nodeCount)
            return false;
    }
    return true;
}

// A face of some element: all the surface element's nodes, or for a quadratic one
// over linear elements, all its corners.
bool isFaceOfAny(const Element* surface, const std::vector<const Element*>& candidates) {
    static const int triangle6Corners[3] = {0, 2, 4}, quad8Corners[4] = {0, 2, 4, 6};
    // For other node counts the null list makes the second test in the loop the same as the first,
    // since cornerCount is then the full node count.
    const int* corners = surface->nodeCount == 6 ? triangle6Corners : surface->nodeCount == 8 ? quad8Corners : nullptr;
    int32_t cornerCount = surface->nodeCount == 6 ? 3 : surface->nodeCount == 8 ? 4 : surface->nodeCount;
    for (const Element* e : candidates)
        if (holdsNodes(e, surface->nodes, nullptr, surface->nodeCount) || holdsNodes(e, surface->nodes, corners, cornerCount))
            return true;
    return false;
}

using CornerKey = std::array<const Node*, 3>;
// The hash depends on the order of the three pointers, so a key has to be sorted first; cornerKey
// does that.
struct CornerKeyHash {
    size_t operator()(const CornerKey& k) const {
        size_t h = 0;
        for (const Node* n : k) h = h * 0x9E3779B97F4A7C15ull ^ (uintptr_t)n;
        return h;
    }
};

CornerKey cornerKey(const Node* a, const Node* b, const Node* c) {
    CornerKey key{a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}

// Expects 3 or 6 nodes. The step of 2 picks the corners 0, 2, 4 of a 6-node triangle, so it gets
// the same key as a 3-node triangle on those corners.
CornerKey triangleKey(const Element* triangle) {
    int step = triangle->nodeCount == 6 ? 2 : 1;
    return cornerKey(triangle->nodes[0], triangle->nodes[step], triangle->nodes[2 * step]);
}

// The four corner faces of a 4- or 10-node tetrahedron, as node positions.
const std::array<std::array<int, 3>, 4>& tetrahedronCornerFaces(int32_t nodeCount) {
    // Each row leaves out one corner, and the quadratic rows are the same faces with 1, 2, 3
    // replaced by 2, 4, 9. A count other than 10 gets the linear table, so callers must sort out
    // other elements first.
    static const std::array<std::array<int, 3>, 4> linear{{{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}};
    static const std::array<std::array<int, 3>, 4> quadratic{{{0, 2, 4}, {0, 9, 2}, {0, 4, 9}, {2, 9, 4}}};
    return nodeCount == 10 ? quadratic : linear;
}

}  // namespace

// Made for the 4-node layout. In a 10-node element positions 1 and 2 are a mid-side node and a
// corner, so the swap would break it; orient before the mid-side nodes are added.
void orientTetrahedron(Element* element) {
    if (!element) {
        reportNotice("null element pointer");
        return;
    }
    Node** n = element->nodes;
    if (!n[0] || !n[1] || !n[2]) {
        reportNotice("null node pointer");
        return;
    }
    // Repeated nodes are reported, but the work goes on with whatever normal the degenerate
    // triangle gives.
    if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2]) reportNotice("identical node pointer");
    double normal[3], centre[3], direction[3];
    computePlaneNormal(n[0]->coordinates, n[1]->coordinates, n[2]->coordinates, normal);
    for (int k = 0; k < 3; ++k) centre[k] = (n[0]->coordinates[k] + n[1]->coordinates[k] + n[2]->coordinates[k]) / 3.0;
    computeUnitDirection(centre, n[3]->coordinates, direction);
    // For (0,0,0), (1,0,0), (0,1,0) and node 3 at (0,0,1) the normal is (0,0,1), the product is
    // positive and the swap makes signedTetrahedronVolume +1/6. A product of zero leaves the order
    // alone.
    if (computeDotProduct3(direction, normal) > 0.0) std::swap(n[1], n[2]);
}

double computeShapeRatioOfNodes(Node* const* nodes, int32_t nodeCount, double* volume) {
    double longest = -searchNone;
    for (int32_t i = 0; i < nodeCount; ++i)
        for (int32_t j = i + 1; j < nodeCount; ++j)
            longest = std::max(longest, computeDistance(nodes[i]->coordinates, nodes[j]->coordinates));
    // Leaves before anything is divided by the cube of a tiny length. The caller's volume keeps
    // its starting value here and for kinds that are not rated.
    if (longest < degenerateSize) return -1.0;
    double elementVolume = 0.0, multiple = 1.0;
    if (!volumeOfElement(nodes, nodeCount, &elementVolume, &multiple)) return -1.0;
    *volume = elementVolume;
    // Corners at the origin and at 1 on each axis give volume 1/6 and longest edge 1.414, so the
    // ratio is 0.1667 / (0.1875 x 2.828), about 0.314.
    return elementVolume / (multiple * longest * longest * longest);
}

double computeElementShapeRatio(const Element* element) {
    double volume = 0.0;
    return computeShapeRatioOfNodes(element->nodes, element->nodeCount, &volume);
}

bool reportVolumeMeshQuality() {
    const VolumeMesh* volume = newestVolumeMesh();
    // No mesh, or an empty one, passes. This also keeps the average below from dividing by zero.
    if (!volume || volume->elementCount == 0) return true;
    double largest = -searchNone, smallest = searchNone, sum = 0.0, total = 0.0;
    // Volumes start at zero because a degenerate or unrated element does not write its own; it
    // then adds nothing to the total.
    std::vector<double> ratios((size_t)volume->elementCount), volumes((size_t)volume->elementCount, 0.0);
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* element = volume->elements[e];
        ratios[(size_t)e] = computeShapeRatioOfNodes(element->nodes, element->nodeCount, &volumes[(size_t)e]);
        largest = std::max(largest, ratios[(size_t)e]);
        smallest = std::min(smallest, ratios[(size_t)e]);
        sum += ratios[(size_t)e];
    }
    // The node count is that of the whole node table, not of this mesh alone.
    reportLog("numElem = %d \nnumNode = %d\n", volume->elementCount, modelTables.nodeCount);
    // Ratings of -1 go into the smallest value and the average like any other ratio.
    reportLog("maxRatio = %f\nminRatio = %f\nAverage = %f\n", largest, smallest, sum / volume->elementCount);
    int32_t wrong = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        // Volumes are added with their sign, so an inverted tetrahedron lowers the total.
        total += volumes[(size_t)e];
        if (ratios[(size_t)e] >= poorShapeRatio) continue;
        ++wrong;
        reportLog("element=%d\n", e);
        const Element* element = volume->elements[e];
        for (int32_t i = 0; i < element->nodeCount; ++i)
            reportLog("%f %f %f \n", element->nodes[i]->coordinates[0], element->nodes[i]->coordinates[1],
                      element->nodes[i]->coordinates[2]);
    }
    reportLog("volume = %f \nwrong = %d\n", total, wrong);
    return wrong == 0;
}

// Excuses no face, so each unformed surface element counts against the mesh.
bool isFaceExcused(const Element*, const VolumeMesh*) { return false; }

// Works in two passes. The first looks up each corner face of the tetrahedra among the surface
// triangles by sorted key. The second searches node by node for the surface elements still
// unformed, where the first pass could not settle them.
bool checkBoundaryFacesFormed(const VolumeMesh* volume) {
    std::vector<const Element*> surfaceElements;
    for (int16_t s = 0; s < volume->surfaceCount; ++s)
        for (int32_t e = 0; e < volume->surfaces[s]->elementCount; ++e) surfaceElements.push_back(volume->surfaces[s]->elements[e]);
    std::vector<uint8_t> formed(surfaceElements.size(), 0);
    // Triangles are found by their corners among the corner faces of the tetrahedra.
    std::unordered_map<CornerKey, std::vector<size_t>, CornerKeyHash> triangleAt;
    // The value is a list because several surface elements may have the same three corners; one
    // matching face then marks them all as formed.
    for (size_t i = 0; i < surfaceElements.size(); ++i)
        if (surfaceElements[i]->nodeCount == 3 || surfaceElements[i]->nodeCount == 6)
            triangleAt[triangleKey(surfaceElements[i])].push_back(i);
    bool onlyTetrahedra = true;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* element = volume->elements[e];
        if (element->nodeCount != 4 && element->nodeCount != 10) {
            onlyTetrahedra = false;
            continue;
        }
        for (const auto& face : tetrahedronCornerFaces(element->nodeCount)) {
            auto found = triangleAt.find(cornerKey(element->nodes[face[0]], element->nodes[face[1]], element->nodes[face[2]]));
            if (found == triangleAt.end()) continue;
            for (size_t i : found->second) formed[i] = 1;
        }
    }
    // Other elements: a volume element at the first node that holds all the nodes (or corners).
    std::unordered_map<const Node*, std::vector<const Element*>> elementsAt;
    // The node index is built on first need, so a tetrahedral mesh with a fully formed triangular
    // surface never pays for it.
    bool searched = false;
    int32_t unformed = 0;
    for (size_t i = 0; i < surfaceElements.size(); ++i) {
        if (formed[i]) continue;
        const Element* element = surfaceElements[i];
        bool triangle = element->nodeCount == 3 || element->nodeCount == 6;
        // In a mesh of tetrahedra alone the first pass has tried each face, so a triangle still
        // unmarked is unformed and needs no search.
        if (!onlyTetrahedra || !triangle) {
            if (!searched) {
                for (int32_t e = 0; e < volume->elementCount; ++e)
                    for (int32_t k = 0; k < volume->elements[e]->nodeCount; ++k)
                        elementsAt[volume->elements[e]->nodes[k]].push_back(volume->elements[e]);
                searched = true;
            }
            static const std::vector<const Element*> none;
            // An element that holds the whole face also holds its first node, so the elements
            // around that node are enough to try.
            auto at = elementsAt.find(element->nodes[0]);
            if (isFaceOfAny(element, at == elementsAt.end() ? none : at->second)) continue;
        }
        if (!isFaceExcused(element, volume)) ++unformed;
    }
    if (unformed == 0) return true;
    reportNoticeFormat("Improperly formed elements: %d", unformed);
    return false;
}

namespace {

// Six times the volume over the sum of the squared edges to the power 1.5, scaled to 1 for
// the regular tetrahedron, signed by the orientation the element had.
double orientedShape(Node* const* n, double sign) {
    // For a regular tetrahedron of edge L the squared edges add up to 6 L^2, whose power 1.5 is
    // 14.697 L^3. The volume is 0.11785 L^3, and 124.71 x 0.11785 / 14.697 gives 1.
    double edges = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int k = 0; k < 3; ++k) edges += (n[a]->coordinates[k] - n[b]->coordinates[k]) * (n[a]->coordinates[k] - n[b]->coordinates[k]);
    // All four nodes coincide; the division below would have a zero divisor.
    if (edges <= 0) return -1;
    double v = signedTetrahedronVolume(n[0]->coordinates, n[1]->coordinates, n[2]->coordinates, n[3]->coordinates);
    return sign * 124.71 * v / (edges * std::sqrt(edges));
}

}  // namespace

// Reads positions 0 to 3 as the corners, so it needs 4-node tetrahedra and belongs before the
// mid-side nodes are added. Nodes are moved in place through the shared records, so other elements
// on them move too.
int32_t smoothInteriorNodes(const std::vector<Element*>& tetrahedra) {
    struct FaceKey {
        const Node* n[3];
        bool operator==(const FaceKey& o) const { return n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2]; }
    };
    struct FaceHash {
        size_t operator()(const FaceKey& f) const {
            // The factors make the hash depend on the order of the nodes, which is why the three
            // pointers are sorted before a key is made.
            return std::hash<const void*>()(f.n[0]) ^ (std::hash<const void*>()(f.n[1]) * 31) ^ (std::hash<const void*>()(f.n[2]) * 1009);
        }
    };
    static const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    std::unordered_map<FaceKey, int, FaceHash> faceUse;
    std::unordered_map<const Node*, int32_t> index;
    std::vector<Node*> nodes;
    std::vector<double> sign;
    for (const Element* t : tetrahedra) {
        // The starting orientation is kept per element, so either node order rates positive and a
        // move that turns the element over rates negative. Zero volume counts as positive.
        sign.push_back(signedTetrahedronVolume(t->nodes[0]->coordinates, t->nodes[1]->coordinates, t->nodes[2]->coordinates,
                                               t->nodes[3]->coordinates) < 0 ? -1.0 : 1.0);
        // Nodes get consecutive indices in the order they are met; emplace reports success at the
        // first meeting alone, so none is listed twice.
        for (int k = 0; k < 4; ++k)
            if (index.emplace(t->nodes[k], (int32_t)nodes.size()).second) nodes.push_back(t->nodes[k]);
        for (const auto& f : faces) {
            const Node* c[3] = {t->nodes[f[0]], t->nodes[f[1]], t->nodes[f[2]]};
            std::sort(c, c + 3);
            ++faceUse[FaceKey{{c[0], c[1], c[2]}}];
        }
    }
    std::vector<uint8_t> fixed(nodes.size(), 0);
    // An inner face is counted by the tetrahedra on both its sides; a count of one means it lies
    // on the enclosing surface.
    for (const auto& [f, uses] : faceUse)
        if (uses == 1)
            for (const Node* n : f.n) fixed[(size_t)index[n]] = 1;
    std::vector<std::vector<int32_t>> neighbours(nodes.size()), around(nodes.size());
    for (size_t e = 0; e < tetrahedra.size(); ++e)
        for (int a = 0; a < 4; ++a) {
            int32_t i = index[tetrahedra[e]->nodes[a]];
            around[(size_t)i].push_back((int32_t)e);
            for (int b = 0; b < 4; ++b) {
                int32_t j = index[tetrahedra[e]->nodes[b]];
                auto& list = neighbours[(size_t)i];
                // Each neighbour is listed once, so the mean is not weighted by how many
                // tetrahedra share the edge.
                if (j != i && std::find(list.begin(), list.end(), j) == list.end()) list.push_back(j);
            }
        }
    auto worstAround = [&](size_t i) {
        double worst = 1e300;
        for (int32_t e : around[i]) worst = std::min(worst, orientedShape(tetrahedra[(size_t)e]->nodes, sign[(size_t)e]));
        return worst;
    };
    int32_t moves = 0;
    std::vector<std::array<double, 3>> target(nodes.size());
    for (size_t sweep = 0; sweep < nodes.size(); ++sweep) {
        // Targets are set for all free nodes before any moves, so they do not depend on node
        // order. The acceptance test below does see the nodes already moved in this sweep.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (fixed[i]) continue;
            target[i] = {0, 0, 0};
            for (int32_t j : neighbours[i])
                for (int k = 0; k < 3; ++k) target[i][(size_t)k] += nodes[(size_t)j]->coordinates[k] / (double)neighbours[i].size();
        }
        int32_t moved = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (fixed[i]) continue;
            double* p = nodes[i]->coordinates;
            double shift = 0, reach = 0;
            for (int k = 0; k < 3; ++k) shift = std::max(shift, std::fabs(target[i][(size_t)k] - p[k]));
            for (int32_t j : neighbours[i])
                for (int k = 0; k < 3; ++k) reach = std::max(reach, std::fabs(nodes[(size_t)j]->coordinates[k] - p[k]));
            // A shift that is tiny beside the distance to the neighbours, such as 1e-10 at a reach
            // of 2, is no move. Otherwise rounding could keep the sweeps going up to their limit.
            if (shift <= 1e-10 * reach) continue;
            const double before = worstAround(i);
            const double kept[3] = {p[0], p[1], p[2]};
            for (int k = 0; k < 3; ++k) p[k] = target[i][(size_t)k];
            // A move is undone when the worst shape gets strictly worse; an equal one is kept and
            // counted.
            if (worstAround(i) < before) {
                for (int k = 0; k < 3; ++k) p[k] = kept[k];
                continue;
            }
            ++moved;
        }
        moves += moved;
        if (moved == 0) break;
    }
    return moves;
}
