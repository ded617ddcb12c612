// Recursive subdivision of region polygons into elements. A piece is cut where it is
// narrowest against its outline: the pair of nodes whose shorter boundary path over their
// distance is largest; nodes along the cut are graded between the spacings of its ends.
#include "mesh/region_subdivision.h"

#include "geometry/geometry_kinds.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/mesh_edges.h"
#include "mesh/region_geometry.h"
#include "mesh/region_mesh_records.h"
#include "model/model_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

// Turns region polygons into triangles and quadrilaterals by cutting them in two until a piece can
// become elements. subdivideRegionPolygon offers a piece to meshTerminalPolygon first; if that
// declines, splitRegionPolygon picks a cut, makeCutNodes puts nodes along it, and both halves take
// the same path. Elements collect in the shared regionMeshLists, so the calls themselves return
// only success or failure. Spacing along a cut comes from the targetSpacing of its end nodes and,
// with backgroundRemeshFlag set, also from backgroundElements. A polygon's side lengths must be
// computed before it is split.
uint8_t backgroundRemeshFlag = 0;
std::vector<RegionElement*> backgroundElements;

namespace {

// 162 degrees. In a mixed mesh a quadrilateral with a wider corner is cut into triangles.
constexpr double obtuseCornerLimit = 0.9 * piValue;
constexpr double flatCornerMargin = 0.05;

RegionElement* appendElementOf(RegionNode* const* nodes, int32_t count) {
    RegionElement* element = createRegionElement(count);
    for (int32_t k = 0; k < count; ++k) element->nodes[k] = nodes[k];
    appendRegionElement(element);
    return element;
}

double cornerAngleAt(RegionNode* const* nodes, int32_t at, int32_t to, int32_t other) {
    return computeCornerAngle(nodes[at]->coordinates, nodes[to]->coordinates, nodes[other]->coordinates);
}

// The diagonal from c makes two angles with the sides at each of its ends; the smallest of the
// four tells how thin the triangles on both sides of it would get.
double smallestDiagonalAngle(RegionNode* const* q, int32_t c) {
    int32_t o = (c + 2) % 4, before = (c + 3) % 4, after = (c + 1) % 4;
    double angles[4] = {cornerAngleAt(q, c, after, o), cornerAngleAt(q, c, o, before), cornerAngleAt(q, o, c, after),
                        cornerAngleAt(q, o, c, before)};
    return *std::min_element(angles, angles + 4);
}

// firstElement must be the element count from before the polygon's own elements were appended. A
// side shared by two new elements is met twice, but the second time its edge is already in the
// list.
void recordNewSides(RegionNode* const* polygon, int32_t count, size_t firstElement) {
    auto isPolygonSide = [&](RegionNode* a, RegionNode* b) {
        for (int32_t i = 0; i < count; ++i) {
            RegionNode* p = polygon[i];
            RegionNode* q = polygon[(i + 1) % count];
            if ((p == a && q == b) || (p == b && q == a)) return true;
        }
        return false;
    };
    std::vector<RegionElement*>& elements = regionMeshLists.elements;
    for (size_t e = firstElement; e < elements.size(); ++e) {
        RegionElement* element = elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            RegionNode* a = element->nodes[k];
            RegionNode* b = element->nodes[(k + 1) % element->nodeCount];
            if (isPolygonSide(a, b)) continue;
            bool known = false;
            for (MeshEdge* edge : regionMeshLists.edges) known = known || isEdgeOfNodes(a, b, edge);
            if (!known) regionMeshLists.edges.push_back(createMeshEdge(a, b));
        }
    }
}

}  // namespace

// Returns -1 for a shape with a corner near 0, near pi or beyond; otherwise higher is better. A
// square scores 2: its corners sum to 2 pi, divided by pi, and its sides are equal. A 2 by 1
// rectangle scores 1, and a rhombus with corners of 60 and 120 degrees 4 / 3.
double computeQuadQuality(RegionNode* const* nodes) {
    double sum = 0, longest = 0, shortest = searchNone;
    for (int32_t k = 0; k < 4; ++k) {
        int32_t previous = (k + 3) % 4, next = (k + 1) % 4, opposite = (k + 2) % 4;
        double angle = cornerAngleAt(nodes, k, opposite, next) + cornerAngleAt(nodes, k, previous, opposite);
        if (angle <= flatCornerMargin || angle > piValue - flatCornerMargin) return -1;
        sum += angle <= halfPi ? angle : std::fabs(piValue - angle);
        // On a sphere (u, v) distances are no lengths: the side along the surface.
        double side = currentSurfacePrimitive && currentSurfacePrimitive->kind == primitiveSphere
                          ? computeNodeDistance(nodes[k], nodes[next])
                          : computeDistance(nodes[k]->coordinates, nodes[next]->coordinates);
        longest = std::max(longest, side);
        shortest = std::min(shortest, side);
    }
    return sum * (shortest / (longest * piValue));
}

void splitQuadIntoTriangles(RegionNode* const* q, RegionElement* first, RegionElement* second) {
    // Chooses the diagonal whose smallest angle is the larger one; a tie keeps the diagonal from
    // corner 0 to corner 2.
    bool other = smallestDiagonalAngle(q, 0) < smallestDiagonalAngle(q, 1);
    int32_t a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
    if (other) a[0] = 1, a[1] = 2, a[2] = 3, b[0] = 1, b[1] = 3, b[2] = 0;
    for (int32_t k = 0; k < 3; ++k) first->nodes[k] = q[a[k]], second->nodes[k] = q[b[k]];
    first->nodeCount = second->nodeCount = 3;
}

// Besides returning the position of the widest corner, or -1 if it is within the limit, this
// overwrites workAngle on all four nodes.
int32_t findObtuseQuadCorner(RegionNode* const* nodes) {
    double angles[4];
    double sum = 0;
    for (int32_t i = 0; i < 3; ++i) {
        angles[i] = std::fabs(cornerAngleAt(nodes, i, (i + 3) % 4, (i + 1) % 4));
        nodes[i]->workAngle = angles[i];
        sum += angles[i];
    }
    // Corners of a quadrilateral add up to 2 pi, so the last is the remainder: 60, 60 and 70
    // degrees leave 170, which is over the limit, and 3 is returned.
    angles[3] = twoPi - sum;
    nodes[3]->workAngle = angles[3];
    int32_t largest = 0;
    for (int32_t i = 1; i < 4; ++i)
        if (angles[i] > angles[largest]) largest = i;
    return angles[largest] > obtuseCornerLimit ? largest : -1;
}

// Tries the three diagonals between opposite corners and keeps the highest summed quality among
// those with two usable halves. When it returns false nothing has been appended, so the caller can
// try another pattern.
bool splitHexagonIntoTwoQuads(RegionNode* const* h, bool recordEdge) {
    double best = -searchNone;
    int32_t chosen = -1;
    for (int32_t r = 0; r < 3; ++r) {
        RegionNode* first[4] = {h[r], h[r + 1], h[r + 2], h[r + 3]};
        RegionNode* second[4] = {h[r], h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6]};
        double a = computeQuadQuality(first), b = computeQuadQuality(second);
        if (a >= 0 && b >= 0 && a + b > best) best = a + b, chosen = r;
    }
    if (chosen < 0) return false;
    int32_t r = chosen;
    RegionNode* first[4] = {h[r], h[r + 1], h[r + 2], h[r + 3]};
    RegionNode* second[4] = {h[r], h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6]};
    appendElementOf(first, 4);
    appendElementOf(second, 4);
    if (recordEdge) regionMeshLists.edges.push_back(createMeshEdge(h[r], h[r + 3]));
    return true;
}

// Rates a pattern by its worst quadrilateral, unlike the sum used above, which lets two and three
// quadrilaterals be compared. On a tie the two win, and no node is added.
bool splitHexagonByBestPattern(RegionNode* const* h, bool recordEdges) {
    double best = -searchNone;
    int32_t pattern = 0, rotation = 0;
    for (int32_t r = 0; r < 3; ++r) {
        RegionNode* first[4] = {h[r], h[r + 1], h[r + 2], h[r + 3]};
        RegionNode* second[4] = {h[r], h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6]};
        double score = std::min(computeQuadQuality(first), computeQuadQuality(second));
        if (score > best) best = score, pattern = 2, rotation = r;
    }
    double centroid[3] = {0, 0, 0};
    for (int32_t i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) centroid[k] += h[i]->coordinates[k] / 6;
    // Serves for scoring only. The real node is added once the pattern with a centre has won, so a
    // refused hexagon leaves no stray node behind.
    RegionNode centre{};
    copyCoordinates(centroid, centre.coordinates);
    // Each quadrilateral takes two neighbouring sides, so turning by two corners repeats the
    // pattern and only rotations 0 and 1 differ.
    for (int32_t r = 0; r < 2; ++r) {
        double score = searchNone;
        for (int32_t q = 0; q < 3; ++q) {
            RegionNode* quad[4] = {h[(r + 2 * q) % 6], h[(r + 2 * q + 1) % 6], h[(r + 2 * q + 2) % 6], &centre};
            score = std::min(score, computeQuadQuality(quad));
        }
        if (score > best) best = score, pattern = 3, rotation = r;
    }
    // Even a score of -1 beats the starting value and sets pattern, so it is the test for a
    // negative best that refuses unusable shapes.
    if (pattern == 0 || best < 0) return false;
    size_t firstElement = regionMeshLists.elements.size();
    if (pattern == 2) {
        int32_t r = rotation;
        RegionNode* first[4] = {h[r], h[r + 1], h[r + 2], h[r + 3]};
        RegionNode* second[4] = {h[r], h[r + 3], h[(r + 4) % 6], h[(r + 5) % 6]};
        appendElementOf(first, 4);
        appendElementOf(second, 4);
    } else {
        RegionNode* node = addRegionNode(centroid);
        node->targetSpacing = h[0]->targetSpacing;
        for (int32_t q = 0; q < 3; ++q) {
            int32_t r = rotation;
            RegionNode* quad[4] = {h[(r + 2 * q) % 6], h[(r + 2 * q + 1) % 6], h[(r + 2 * q + 2) % 6], node};
            appendElementOf(quad, 4);
        }
    }
    if (recordEdges) recordNewSides(h, 6, firstElement);
    return true;
}

// False stands both for a piece of another size and for a hexagon that could not be divided;
// subdivideRegionPolygon answers either with a further cut.
bool meshTerminalPolygon(RegionNode* const* nodes, int32_t count) {
    switch (count) {
    case 0:
        return true;
    case 3:
        appendElementOf(nodes, 3);
        return true;
    case 4: {
        RegionNode* quad[4] = {nodes[0], nodes[1], nodes[2], nodes[3]};
        if (autoMeshElementShape == autoShapeQuadrilaterals ||
            (autoMeshElementShape == autoShapeMixed && findObtuseQuadCorner(quad) < 0)) {
            appendElementOf(nodes, 4);
            return true;
        }
        RegionElement* first = createRegionElement(3);
        RegionElement* second = createRegionElement(3);
        splitQuadIntoTriangles(quad, first, second);
        appendRegionElement(first);
        appendRegionElement(second);
        return true;
    }
    case 6:
        if (autoMeshElementShape != autoShapeQuadrilaterals) return false;
        // The second attempt runs only when no diagonal gives two usable quadrilaterals, so it can
        // succeed only with the three around a centre node.
        return splitHexagonIntoTwoQuads(nodes, false) || splitHexagonByBestPattern(nodes, false);
    default:
        return false;
    }
}

std::vector<RegionNode*> makeCutNodes(RegionNode* a, RegionNode* b, int32_t* divisionCount, int32_t maxDivisions,
                                      bool create) {
    if (backgroundRemeshFlag) return makeCutNodesFromBackground(a, b, divisionCount, create);
    return makeGradedCutNodes(a, b, divisionCount, maxDivisions, create);
}

// The nodes returned lie between a and b, without the two themselves, in order from a to b. With
// create false only the count is worked out and no node is added.
std::vector<RegionNode*> makeGradedCutNodes(RegionNode* a, RegionNode* b, int32_t* divisionCount,
                                            int32_t maxDivisions, bool create) {
    std::vector<RegionNode*> nodes;
    *divisionCount = 0;
    if (a == b) return nodes;
    double length = computeNodeDistance(a, b);
    bool fromA = a->targetSpacing < b->targetSpacing;
    double h1 = std::min(a->targetSpacing, b->targetSpacing), h2 = std::max(a->targetSpacing, b->targetSpacing);
    double q = h2 / h1;
    int32_t n = 1;
    if (q - 1 <= 1e-6) {
        n = static_cast<int32_t>(length / h1 + 0.5);
    } else if (length / h1 < 1) {
        n = 1;
    } else if (length / h2 < 1) {
        n = std::min(2, static_cast<int32_t>(length / h1 + 0.5));
    } else {
        // Searches x, the length in steps of a geometric row from h1 to h2 whose sum matches the
        // cut. Here length / h2 is at least 1, so x stays above 1 and 1 / (x - 1) finite. With h1
        // = 1, h2 = 2 and length 6, the search starts between 3 and 6 and ends near 4.03; 6 - 4.03
        // is over 1, so n is 5.
        double low = length / h2, high = length / h1, x = 0.5 * (low + high);
        while (high - low >= 0.1) {
            x = 0.5 * (low + high);
            double g = std::pow(q, 1 / (x - 1));
            double sum = std::fabs(g - 1) < 1e-12 ? x : (std::pow(g, x) - 1) / (g - 1);
            if (sum <= length / h1) low = x;
            else high = x;
        }
        n = length / h1 - x <= 1 ? static_cast<int32_t>(x + 0.5) : static_cast<int32_t>(x + 1);
    }
    if (maxDivisions >= 0 && n > maxDivisions) n = maxDivisions;
    n = std::max(n, 1);
    if (autoMeshElementShape == autoShapeQuadrilaterals) {
        // Pieces made only of quadrilaterals need an even number of sides. maxDivisions is the
        // side count of a path beside the cut, so giving n its parity makes the two together even:
        // beside 5 sides, n = 4 becomes 3 if length / h1 is at most 4, otherwise 5.
        bool maxOdd = maxDivisions < 0 || maxDivisions % 2 == 1;
        if ((n % 2 == 1) != maxOdd) n = length / h1 <= n ? n - 1 : n + 1;
        if (n == 0) n = 2;
        if (n < 0) n = 1;
    }
    *divisionCount = n;
    if (!create || n < 2) return nodes;
    // Beyond the division table the cut keeps the table's largest division, so nothing is overrun.
    if (!checkDivisionLimit(n)) {
        // Takes off one more when the table's limit has the other parity, so that the halves keep
        // their even side counts.
        n = divisionTableSize - 1 - (autoMeshElementShape == autoShapeQuadrilaterals && (divisionTableSize - 1) % 2 != n % 2);
        *divisionCount = n;
    }
    std::vector<double> t(n + 1);
    computeGradedPositions(n, q, t.data());
    // Positions are laid from the finer end, which may be b; the list is then reversed below.
    RegionNode* start = fromA ? a : b;
    RegionNode* end = fromA ? b : a;
    for (int32_t k = 1; k < n; ++k) {
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = (1 - t[k]) * start->coordinates[c] + t[k] * end->coordinates[c];
        RegionNode* node = addRegionNode(p);
        node->workIndex = 0;
        node->targetSpacing = h1 * std::pow(q, static_cast<double>(k) / n);
        nodes.push_back(node);
    }
    if (!fromA) std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// positions must ascend from 0 to 1 with at least two entries; sizes, in the same unit, must be
// positive. The sizes become a running count of divisions, scaled to end on a whole number, and a
// point is placed where the count passes each integer.
void placeGradedDivision(const std::vector<double>& positions, const std::vector<double>& sizes,
                         std::vector<double>* parameters, int32_t* divisionCount) {
    size_t s = positions.size() - 1;
    std::vector<double> w(s), running(s + 1, 0.0);
    for (size_t k = 0; k < s; ++k) {
        // Divisions wanted on this interval: its length over the geometric mean of the sizes at
        // its ends.
        w[k] = (positions[k + 1] - positions[k]) / std::sqrt(sizes[k] * sizes[k + 1]);
        running[k + 1] = running[k] + w[k];
    }
    double total = running[s];
    int32_t n = total >= 1 ? static_cast<int32_t>(total + 0.5) : 1;
    // Fits the counts to the rounded n: a total of 3.4 becomes 3, and each interval shrinks by 3 /
    // 3.4.
    for (size_t k = 0; k < s; ++k) w[k] *= n / total;
    for (size_t k = 0; k <= s; ++k) running[k] *= n / total;
    running[s] = n;
    parameters->assign(n + 1, 0.0);
    int32_t m = 1;
    for (size_t k = 0; k < s && m < n; ++k) {
        double growth = std::pow(sizes[k + 1] / sizes[k], 1 / w[k]);
        // The interval may begin in the middle of a division, so the first step is only the
        // fraction left up to m; later steps are whole.
        double v = 0, previous = sizes[k], exponent = m - running[k], step = exponent;
        int32_t firstPlaced = m;
        // The margin leaves an integer that falls on the interval's end to the next interval,
        // which places it at its start.
        while (m < running[k + 1] - 1e-9 && m < n) {
            double size = std::pow(growth, exponent) * sizes[k];
            v += std::sqrt(previous * size) * step;
            (*parameters)[m] = v;
            exponent += 1, previous = size, step = 1, ++m;
        }
        if (m == firstPlaced) continue;
        // m is already one past the last point placed, so this is the part of a division from that
        // point to the interval's end.
        double rest = running[k + 1] - m + 1;
        if (rest > 0) v += std::sqrt(previous * sizes[k + 1]) * rest;
        // v now holds the unscaled length of the interval, and dividing by it fits the points
        // between its two positions. Positions 0 and 1 with sizes of 0.25 give n = 4, sums of
        // 0.25, 0.5 and 0.75, and v = 1.
        for (int32_t i = firstPlaced; i < m; ++i)
            (*parameters)[i] = positions[k] + (positions[k + 1] - positions[k]) * (*parameters)[i] / v;
    }
    (*parameters)[n] = 1;
    *divisionCount = n;
}

// Divides a chain anew from the nodes it has: the present spacing at a node times its sizeRatio is
// the size wanted there. A null chain, or one with fewer than two nodes, gets a single division.
void gradeCurveChainDivision(const Curve* chain, std::vector<double>* parameters, int32_t* divisionCount) {
    std::vector<const Node*> nodes;
    std::unordered_set<const Node*> seen;
    const Curve* last = chain;
    for (const Curve* s = chain; s; s = s->next) {
        last = s;
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (seen.insert(s->nodes[i]).second) nodes.push_back(s->nodes[i]);
    }
    const Node* lastNode = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        if (s->nodeCount > 0) lastNode = s->nodes[s->nodeCount - 1];
    // A rectangle's nodes stop short of its start, which closes it all the same.
    bool closed = nodes.size() > 1 && (lastNode == nodes.front() || (last && last->kind == curveRectangle));
    size_t count = nodes.size() + (closed ? 1 : 0);
    if (count <= 1) {
        *parameters = {0.0, 1.0};
        *divisionCount = 1;
        return;
    }
    // A node no estimate has reached wants the size it has.
    auto ratioOf = [](const Node* node) { return node->sizeRatio > 0 ? node->sizeRatio : 1.0; };
    std::vector<double> positions(count), ratios(count), sizes(count);
    for (size_t k = 0; k < count; ++k) {
        const Node* node = k < nodes.size() ? nodes[k] : nodes.front();
        positions[k] = k == 0 ? 0 : k + 1 == count ? 1 : node->chainPosition;
        ratios[k] = ratioOf(node);
    }
    for (size_t k = 0; k < count; ++k) {
        double before = k > 0 ? positions[k] - positions[k - 1] : 0, after = k + 1 < count ? positions[k + 1] - positions[k] : 0;
        // Positions 0, 0.25, 0.5 and 1 give spans of 0.25, 0.25, 0.375 and 0.5. A ratio of 0.5
        // halves the size and so asks for twice as many divisions there.
        double span = k == 0 ? after : k + 1 == count ? before : 0.5 * (before + after);
        sizes[k] = ratios[k] * span;
    }
    placeGradedDivision(positions, sizes, parameters, divisionCount);
}

// Works in the first two coordinates. When the point is in none of the element's triangles,
// spacing is left untouched.
bool interpolateBackgroundSpacing(const double* point, const RegionElement* element, double* spacing) {
    double low[2] = {searchNone, searchNone}, high[2] = {-searchNone, -searchNone};
    for (int32_t k = 0; k < element->nodeCount; ++k)
        for (int c = 0; c < 2; ++c)
            low[c] = std::min(low[c], element->nodes[k]->coordinates[c]), high[c] = std::max(high[c], element->nodes[k]->coordinates[c]);
    if (point[0] < low[0] || point[0] > high[0] || point[1] < low[1] || point[1] > high[1]) return false;
    struct Corner {
        const double* p;
        double h;
    };
    auto corner = [&](int32_t k) { return Corner{element->nodes[k]->coordinates, element->nodes[k]->targetSpacing}; };
    std::vector<std::array<Corner, 3>> triangles;
    double centre[3] = {0, 0, 0}, centreSize = 0;
    switch (element->nodeCount) {
    case 3: triangles.push_back({corner(0), corner(1), corner(2)}); break;
    case 4: triangles.push_back({corner(0), corner(1), corner(2)}), triangles.push_back({corner(0), corner(2), corner(3)}); break;
    case 6:
        triangles.push_back({corner(0), corner(1), corner(5)}), triangles.push_back({corner(1), corner(2), corner(3)});
        triangles.push_back({corner(3), corner(4), corner(5)}), triangles.push_back({corner(1), corner(3), corner(5)});
        break;
    default:
        // The centre takes -1/4 of each corner and 1/2 of each node between corners, weights that
        // add up to 1; eight triangles then fan out around it. An element that gets here must have
        // at least eight nodes.
        for (int32_t k = 0; k < 8; ++k) {
            double weight = k % 2 == 0 ? -0.25 : 0.5;
            for (int c = 0; c < 3; ++c) centre[c] += weight * element->nodes[k]->coordinates[c];
            centreSize += weight * element->nodes[k]->targetSpacing;
        }
        for (int32_t k = 0; k < 8; ++k) triangles.push_back({corner(k), corner((k + 1) % 8), Corner{centre, centreSize}});
    }
    for (const auto& t : triangles) {
        // Twice the signed area. Its sign also enters l1 and l2 and cancels, so the direction of
        // the nodes does not matter.
        double area = (t[1].p[0] - t[0].p[0]) * (t[2].p[1] - t[0].p[1]) - (t[2].p[0] - t[0].p[0]) * (t[1].p[1] - t[0].p[1]);
        if (std::fabs(area) < 1e-300) continue;
        double l1 = ((t[1].p[0] - point[0]) * (t[2].p[1] - point[1]) - (t[2].p[0] - point[0]) * (t[1].p[1] - point[1])) / area;
        double l2 = ((t[2].p[0] - point[0]) * (t[0].p[1] - point[1]) - (t[0].p[0] - point[0]) * (t[2].p[1] - point[1])) / area;
        double l3 = 1 - l1 - l2;
        if (l1 < -1e-12 || l2 < -1e-12 || l3 < -1e-12) continue;
        *spacing = l1 * t[0].h + l2 * t[1].h + l3 * t[2].h;
        return true;
    }
    return false;
}

// a and b must lie apart, since sizes are divided by the length; splitRegionPolygon refuses pairs
// without distance.
std::vector<RegionNode*> makeCutNodesFromBackground(RegionNode* a, RegionNode* b, int32_t* divisionCount, bool create) {
    std::vector<RegionNode*> nodes;
    double length = computeNodeDistance(a, b);
    double mean = 0.5 * (a->targetSpacing + b->targetSpacing);
    // A length of 10 between spacings 2 and 3 gives 10 / 2.5 = 4 intervals, which is also the most
    // allowed.
    int32_t samples = std::clamp(static_cast<int32_t>(length / mean), 1, 4);
    std::vector<double> positions(samples + 1), sizes(samples + 1);
    for (int32_t k = 0; k <= samples; ++k) {
        positions[k] = static_cast<double>(k) / samples;
        if (k == 0 || k == samples) {
            sizes[k] = (k == 0 ? a->targetSpacing : b->targetSpacing) / length;
            continue;
        }
        double p[2] = {(1 - positions[k]) * a->coordinates[0] + positions[k] * b->coordinates[0],
                       (1 - positions[k]) * a->coordinates[1] + positions[k] * b->coordinates[1]};
        double size = 0;
        bool found = false;
        for (RegionElement* element : backgroundElements)
            if ((found = interpolateBackgroundSpacing(p, element, &size))) break;
        if (!found) {
            // A sample outside the background elements takes the spacing of the nearest element
            // node instead.
            double nearest = searchNone;
            for (RegionElement* element : backgroundElements)
                for (int32_t i = 0; i < element->nodeCount; ++i) {
                    double d = computeDistance2D(p, element->nodes[i]->coordinates);
                    if (d < nearest) nearest = d, size = element->nodes[i]->targetSpacing;
                }
        }
        sizes[k] = size / length;
    }
    std::vector<double> u;
    placeGradedDivision(positions, sizes, &u, divisionCount);
    int32_t n = *divisionCount;
    if (!create || n < 2) return nodes;
    // A refused count leaves the cut a single side, and says so in its count.
    if (!checkDivisionLimit(n)) {
        *divisionCount = 1;
        return nodes;
    }
    for (int32_t m = 1; m < n; ++m) {
        double p[3];
        for (int c = 0; c < 3; ++c) p[c] = (1 - u[m]) * a->coordinates[c] + u[m] * b->coordinates[c];
        RegionNode* node = addRegionNode(p);
        node->workIndex = 0;
        node->targetSpacing = (u[m + 1] - u[m - 1]) * length / 2;
        nodes.push_back(node);
    }
    return nodes;
}

// Takes positions, not nodes, because a node visited twice has a different corner at each visit.
// The cut must start into the polygon at both corners and stay clear of its sides.
bool isCutAdmissible(const RegionPolygon* polygon, int32_t i, int32_t j) {
    RegionNode* a = polygon->nodes[i];
    RegionNode* b = polygon->nodes[j];
    return isPointInNodeWedge(polygon, i, b) && isPointInNodeWedge(polygon, j, a) && isSegmentClearOfPolygon(polygon, a, b);
}

// On success the caller owns both halves; on failure halves is left as it was.
bool splitRegionPolygon(RegionPolygon* polygon, RegionPolygon* halves[2]) {
    int32_t n = polygon->nodeCount;
    std::vector<double> running(n + 1, 0.0);
    for (int32_t i = 0; i < n; ++i) running[i + 1] = running[i] + polygon->sideLengths[i];
    double perimeter = running[n];
    // Positions of the nodes the polygon visits more than once (bridges and slits).
    std::vector<std::vector<int32_t>> groups;
    std::vector<int32_t> groupOf(n, -1);
    {
        std::unordered_map<RegionNode*, int32_t> first;
        for (int32_t i = 0; i < n; ++i) {
            auto [at, fresh] = first.emplace(polygon->nodes[i], i);
            if (fresh) continue;
            // A group opens at a node's second visit and takes in the first position too; nodes
            // visited once keep -1.
            int32_t& group = groupOf[at->second];
            if (group < 0) group = static_cast<int32_t>(groups.size()), groups.push_back({at->second});
            groups[group].push_back(i);
            groupOf[i] = group;
        }
    }
    struct Candidate {
        int32_t lo, hi;
        double ratio;
    };
    // The ratio of the cut between positions i and j, with the pair of positions it is taken at.
    auto evaluate = [&](int32_t i, int32_t j, Candidate* c) {
        if (polygon->nodes[i] == polygon->nodes[j]) return false;
        double best = searchNone;
        c->lo = i, c->hi = j;
        if (groupOf[i] < 0 && groupOf[j] < 0) {
            double along = running[j] - running[i];
            best = std::min(along, perimeter - along);
        } else {
            const std::vector<int32_t> onlyI{i}, onlyJ{j};
            // Tries each pairing of visits and keeps the positions of the shortest path, since
            // these decide where the polygon is taken apart.
            for (int32_t a : groupOf[i] < 0 ? onlyI : groups[groupOf[i]])
                for (int32_t b : groupOf[j] < 0 ? onlyJ : groups[groupOf[j]]) {
                    int32_t l = std::min(a, b), h = std::max(a, b);
                    double along = running[h] - running[l];
                    double path = std::min(along, perimeter - along);
                    if (path < best) best = path, c->lo = l, c->hi = h;
                }
        }
        double distance = computeNodeDistance(polygon->nodes[i], polygon->nodes[j]);
        if (distance <= 0) return false;
        // In a 4 by 1 strip with nodes one apart, the cut across the middle has a path of 5 over a
        // distance of 1, ratio 5; from corner to corner it is 5 / 4.12, about 1.2. The narrow cut
        // wins.
        c->ratio = best / distance;
        return true;
    };
    auto forEachPair = [&](const auto& visit) {
        for (int32_t i = 0; i + 2 < n; ++i) {
            // The closing side joins position n - 1 to position 0, so that pair is already a side.
            int32_t last = i == 0 ? n - 2 : n - 1;
            for (int32_t j = i + 2; j <= last; ++j) {
                Candidate c;
                if (evaluate(i, j, &c)) visit(c);
            }
        }
    };
    auto admissible = [&](const Candidate& c) {
        return meshSmoothingLevel < 3 || isCutAdmissible(polygon, c.lo, c.hi);
    };
    // The largest ratio, the earlier pair on ties. A refused cut is left out and the scan
    // repeated; after a few refusals all pairs are ranked once instead.
    constexpr size_t rescans = 8;
    std::vector<std::pair<int32_t, int32_t>> refused;
    auto isRefused = [&](const Candidate& c) {
        for (const auto& r : refused)
            if (r.first == c.lo && r.second == c.hi) return true;
        return false;
    };
    Candidate chosen{-1, -1, -searchNone};
    for (;;) {
        chosen = Candidate{-1, -1, -searchNone};
        forEachPair([&](const Candidate& c) {
            if (c.ratio > chosen.ratio && !isRefused(c)) chosen = c;
        });
        if (chosen.lo < 0) return false;
        if (admissible(chosen)) break;
        if (regionMeshAbortFlag) return false;
        refused.push_back({chosen.lo, chosen.hi});
        if (refused.size() < rescans) continue;
        std::vector<Candidate> candidates;
        forEachPair([&](const Candidate& c) { candidates.push_back(c); });
        // A stable sort keeps equal ratios in scan order, so the earlier pair wins here as well.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.ratio > b.ratio; });
        chosen.lo = -1;
        for (const Candidate& c : candidates) {
            if (!isRefused(c) && admissible(c)) {
                chosen = c;
                break;
            }
            if (regionMeshAbortFlag) return false;
        }
        if (chosen.lo < 0) return false;
        break;
    }
    int32_t i = chosen.lo, j = chosen.hi;
    int32_t k = std::abs(j - i);
    int32_t m = 0;
    // k and n - k are the side counts of the two paths; the smaller one limits a graded cut and
    // sets its parity for quadrilaterals.
    std::vector<RegionNode*> cut = makeCutNodes(polygon->nodes[i], polygon->nodes[j], &m, std::min(k, n - k), true);
    int32_t cutCount = static_cast<int32_t>(cut.size());
    // p counts the nodes from i to j, both included. With n = 8, i = 1, j = 5 and one cut node c,
    // p is 5: the second half is 1 2 3 4 5 c and the first 5 6 7 0 1 c.
    int32_t p = i < j ? j - i + 1 : n + j - i + 1;
    RegionPolygon* second = createRegionPolygon(p + cutCount);
    int32_t at = 0;
    for (int32_t s = 0; s < p; ++s) second->nodes[at++] = polygon->nodes[(i + s) % n];
    // This half returns from j to i, so it takes the cut nodes backwards; both halves keep the
    // polygon's direction.
    for (int32_t c = cutCount - 1; c >= 0; --c) second->nodes[at++] = cut[c];
    RegionPolygon* first = createRegionPolygon(n - p + 2 + cutCount);
    at = 0;
    for (int32_t s = 0; s < n - p + 2; ++s) first->nodes[at++] = polygon->nodes[(j + s) % n];
    for (int32_t c = 0; c < cutCount; ++c) first->nodes[at++] = cut[c];
    halves[0] = first;
    halves[1] = second;
    return true;
}

// The polygon stays with the caller, while halves made here are also destroyed here. After a
// failure, elements appended so far remain in the lists.
bool subdivideRegionPolygon(RegionPolygon* polygon) {
    if (meshTerminalPolygon(polygon->nodes.data(), polygon->nodeCount)) return true;
    RegionPolygon* halves[2] = {nullptr, nullptr};
    if (!splitRegionPolygon(polygon, halves)) return false;
    halves[0]->kind = halves[1]->kind = polygon->kind;
    computeSideLengths(halves[1]);
    bool done = subdivideRegionPolygon(halves[1]);
    destroyRegionPolygon(halves[1]);
    if (!done) {
        // This half has not been worked on yet, but it is allocated and would otherwise be lost on
        // the early return.
        destroyRegionPolygon(halves[0]);
        return false;
    }
    computeSideLengths(halves[0]);
    done = subdivideRegionPolygon(halves[0]);
    destroyRegionPolygon(halves[0]);
    return done;
}
