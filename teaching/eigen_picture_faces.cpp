// Faces, screen triangles and the hidden-line test of the eigen-mode pictures.
#include "teaching/eigen_picture_faces.h"

#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a set of elements into outer faces, cuts those faces into flat screen triangles and finds
// which parts of an edge stay visible behind them. buildModeFaces works on node identity alone, so
// its result holds for any mode or phase while the elements stand. screenTrianglesOfFaces applies
// the caller's projection, so it has to run again for each moved picture. visibleEdgePieces needs
// the very face list the triangles were made from, because a triangle names its face by index.
// Nothing is kept between calls.
const PropertySet* setOf(const Element* element) {
    return element->propertySet ? element->propertySet : getFirstStagePropertySet(element);
}

// One row per node count of a solid: faceCount faces, of which face f uses the first sizes[f]
// places of nodes[f]. The places left over are zero and must not be read as node 0.
struct FaceTable {
    int16_t nodeCount, faceCount;
    int16_t sizes[6];
    int16_t nodes[6][8];
};

// Element-local nodes of each face, round the face.
const FaceTable solidFaces[] = {
    {4, 4, {3, 3, 3, 3}, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}},
    {10, 4, {6, 6, 6, 6}, {{0, 1, 2, 3, 4, 5}, {0, 6, 9, 7, 2, 1}, {2, 7, 9, 8, 4, 3}, {0, 5, 4, 8, 9, 6}}},
    {6, 5, {3, 3, 4, 4, 4}, {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {0, 2, 5, 3}}},
    {15, 5, {6, 6, 8, 8, 8},
     {{0, 1, 2, 3, 4, 5}, {9, 14, 13, 12, 11, 10}, {0, 6, 9, 10, 11, 7, 2, 1}, {2, 7, 11, 12, 13, 8, 4, 3},
      {0, 5, 4, 8, 13, 14, 9, 6}}},
    {8, 6, {4, 4, 4, 4, 4, 4}, {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 3, 7, 4}}},
    {20, 6, {8, 8, 8, 8, 8, 8},
     {{0, 8, 12, 13, 14, 9, 2, 1}, {2, 9, 14, 15, 16, 10, 4, 3}, {12, 19, 18, 17, 16, 15, 14, 13},
      {0, 1, 2, 3, 4, 5, 6, 7}, {0, 7, 6, 11, 18, 19, 12, 8}, {4, 10, 16, 17, 18, 11, 6, 5}}},
};

bool isSolidType(int16_t type) { return type == elementSolid || type == elementVolumeHeat || type == elementVolumeSeepage; }

// Sorting the node addresses makes two faces compare equal whichever node they start at and
// whichever way round they run, as the two sides of a shared face differ in both.
std::vector<const Node*> sortedNodes(const ModeFace& face) {
    std::vector<const Node*> v(face.nodes, face.nodes + face.nodeCount);
    std::sort(v.begin(), v.end());
    return v;
}

// Corner triples of a face's triangles: node positions in the face, 8 the centre point.
std::vector<std::array<int16_t, 3>> faceTriangles(int16_t n) {
    // A 6-node face has its corners at 0, 2 and 4, so it gives three corner triangles and the
    // middle one between the mid-side nodes. A count not listed gives no triangles and so neither
    // draws nor hides anything.
    switch (n) {
    case 3: return {{0, 1, 2}};
    case 4: return {{0, 1, 2}, {0, 2, 3}};
    case 6: return {{0, 1, 5}, {1, 2, 3}, {3, 4, 5}, {1, 3, 5}};
    case 8: {
        std::vector<std::array<int16_t, 3>> t;
        for (int16_t k = 0; k < 8; ++k) t.push_back({8, k, (int16_t)((k + 1) % 8)});
        return t;
    }
    default: return {};
    }
}

}  // namespace

std::vector<ModeFace> buildModeFaces(const std::vector<const Element*>& elements) {
    std::vector<ModeFace> solid, faces;
    for (const Element* element : elements) {
        const PropertySet* set = setOf(element);
        if (!set || !isSolidType(set->elementType)) continue;
        for (const FaceTable& table : solidFaces) {
            if (table.nodeCount != element->nodeCount) continue;
            for (int16_t f = 0; f < table.faceCount; ++f) {
                ModeFace face = {element, table.sizes[f], {}};
                for (int16_t k = 0; k < face.nodeCount; ++k) face.nodes[k] = element->nodes[table.nodes[f][k]];
                solid.push_back(face);
            }
        }
    }
    // A face two solids share lies inside: both sides go.
    std::vector<std::vector<const Node*>> keys;
    for (const ModeFace& face : solid) keys.push_back(sortedNodes(face));
    std::vector<uint8_t> inner(solid.size(), 0);
    // Compares each pair of solid faces, so the time grows with the square of their number: 1000
    // separate 8-node solids give 6000 faces and about 18 million comparisons.
    for (size_t r = 0; r < solid.size(); ++r)
        for (size_t s = r + 1; s < solid.size(); ++s)
            if (keys[r] == keys[s]) inner[r] = inner[s] = 1;
    for (size_t r = 0; r < solid.size(); ++r)
        if (!inner[r]) faces.push_back(solid[r]);
    for (const Element* element : elements) {
        const PropertySet* set = setOf(element);
        int16_t n = element->nodeCount;
        if (!set || set->elementType < elementPlaneStress || set->elementType > elementShell) continue;
        if (n != 3 && n != 4 && n != 6 && n != 8) continue;
        ModeFace face = {element, n, {}};
        for (int16_t k = 0; k < n; ++k) face.nodes[k] = element->nodes[k];
        faces.push_back(face);
    }
    return faces;
}

int32_t modeFaceTriangleCount(const std::vector<ModeFace>& faces) {
    int32_t count = 0;
    for (const ModeFace& face : faces) count += (int32_t)faceTriangles(face.nodeCount).size();
    return count;
}

std::vector<ScreenTriangle> screenTrianglesOfFaces(const std::vector<ModeFace>& faces, const ScreenPointOf& at) {
    std::vector<ScreenTriangle> triangles;
    for (size_t f = 0; f < faces.size(); ++f) {
        const ModeFace& face = faces[f];
        double p[9][3] = {};
        for (int16_t k = 0; k < face.nodeCount; ++k) at(face.nodes[k], p[k]);
        if (face.nodeCount == 8)
            for (int c = 0; c < 3; ++c) {
                // These are the 8-node shape values at the middle, with odd positions the mid-side
                // nodes. For x values 0, 2, 2, 0 at the corners and 1, 2, 1, 0 at the sides both
                // sums are 4, and the centre falls at 2 - 1 = 1.
                double corners = 0.0, sides = 0.0;
                for (int16_t k = 0; k < 8; ++k) (k % 2 ? sides : corners) += p[k][c];
                p[8][c] = 0.5 * sides - 0.25 * corners;
            }
        for (const auto& t : faceTriangles(face.nodeCount)) {
            ScreenTriangle s;
            s.face = (int32_t)f;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c) s.corner[k][c] = p[t[k]][c];
            triangles.push_back(s);
        }
    }
    return triangles;
}

namespace {

// The depth of a triangle over a screen point, false when the point lies outside it or
// the triangle is seen edge-on.
bool depthOver(const ScreenTriangle& t, double x, double y, double* depth) {
    const double(*c)[3] = t.corner;
    // Twice the signed area on the screen. A triangle wound the other way changes the sign of this
    // and of both numerators below, so the weights come out the same and faces hide edges from
    // either side.
    double d = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1]);
    if (std::fabs(d) < 1e-9) return false;
    double l1 = ((x - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (y - c[0][1])) / d;
    double l2 = ((c[1][0] - c[0][0]) * (y - c[0][1]) - (x - c[0][0]) * (c[1][1] - c[0][1])) / d;
    double l0 = 1.0 - l1 - l2;
    // The rim counts as covered, else an edge behind a face would show through the seams
    // between the face's triangles.
    const double rim = -1e-9;
    if (l0 < rim || l1 < rim || l2 < rim) return false;
    *depth = l0 * c[0][2] + l1 * c[1][2] + l2 * c[2][2];
    return true;
}

}  // namespace

std::vector<std::array<double, 2>> visibleEdgePieces(const std::vector<ModeFace>& faces,
                                                     const std::vector<ScreenTriangle>& triangles, const Node* first,
                                                     const Node* second, const double a[3], const double b[3]) {
    std::vector<std::array<double, 2>> pieces;
    // The triangles that could cover the segment: off the edge's own faces, over its box.
    std::vector<const ScreenTriangle*> near;
    const double low[2] = {std::min(a[0], b[0]), std::min(a[1], b[1])};
    const double high[2] = {std::max(a[0], b[0]), std::max(a[1], b[1])};
    for (const ScreenTriangle& t : triangles) {
        const ModeFace& face = faces[(size_t)t.face];
        bool hasFirst = false, hasSecond = false;
        for (int16_t k = 0; k < face.nodeCount; ++k) {
            hasFirst = hasFirst || face.nodes[k] == first;
            hasSecond = hasSecond || face.nodes[k] == second;
        }
        // A face holding both end nodes contains the edge itself; rounding in its depth could
        // otherwise hide parts of its own outline.
        if (hasFirst && hasSecond) continue;
        bool apart = false;
        for (int c = 0; c < 2 && !apart; ++c) {
            double lo = std::min({t.corner[0][c], t.corner[1][c], t.corner[2][c]});
            double hi = std::max({t.corner[0][c], t.corner[1][c], t.corner[2][c]});
            // A triangle whose box misses the segment's box in x or y cannot cover a sample, which
            // spares the costlier test at each step below.
            apart = hi < low[c] || lo > high[c];
        }
        if (!apart) near.push_back(&t);
    }
    // Samples half a pixel apart; a run of uncovered samples is one piece.
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    // A segment 10.2 pixels long gets 21 steps and so 22 samples. The lower limit of 1 keeps the
    // division by steps valid when both nodes fall on one screen point.
    const int32_t steps = std::max<int32_t>((int32_t)std::ceil(2.0 * length), 1);
    const double tolerance = 0.5;
    // A negative start means no run is open. last follows the newest uncovered sample, so a piece
    // ends before the covered one, and a single uncovered sample gives a piece with equal ends.
    double start = -1.0, last = -1.0;
    for (int32_t i = 0; i <= steps; ++i) {
        const double f = (double)i / steps;
        const double x = a[0] + f * (b[0] - a[0]), y = a[1] + f * (b[1] - a[1]), z = a[2] + f * (b[2] - a[2]);
        bool covered = false;
        for (const ScreenTriangle* t : near) {
            double depth;
            if (depthOver(*t, x, y, &depth) && depth > z + tolerance) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            if (start < 0.0) start = f;
            last = f;
        } else if (start >= 0.0) {
            pieces.push_back({start, last});
            start = -1.0;
        }
    }
    if (start >= 0.0) pieces.push_back({start, last});
    return pieces;
}
