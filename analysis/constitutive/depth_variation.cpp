/*
 * Turns a set's depth variation records into factors on strength and friction angle. Setting the
 * yield element evaluates both records at the element's centroid and keeps the results, which the
 * two factor queries return for a matching set. The depths are measured to the model's outer
 * boundary, found at the first query and held as sides for plane models or faces for 3-D ones.
 * Later queries reuse those lists without looking at the meshes, so the boundary must be forgotten
 * after the mesh changes.
 */
#include "analysis/constitutive/depth_variation.h"

#include "analysis/elements/integration_points.h"

#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

struct YieldElementFactors {
    const Element* element = nullptr;
    const PropertySet* set = nullptr;
    double strength = 1.0, friction = 1.0;
};
YieldElementFactors current;

// The outer boundary of a plane model, kept from its first use until forgotten: the
// element sides that only one element has.
std::vector<std::pair<const Node*, const Node*>> boundarySides;
// Serves the side list and the face list alike, and is set even when a search finds nothing, so an
// empty model is not searched at every query.
bool boundaryKnown = false;

// Counts the elements on each pair of successive nodes, the last node closing the ring to the
// first. Destroyed elements are left out, so a side next to one counts as boundary.
void findBoundarySides() {
    std::map<std::pair<const Node*, const Node*>, int> sides;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            if (!element || element->destroyed || element->nodeCount < 3) continue;
            for (int16_t i = 0; i < element->nodeCount; ++i) {
                const Node* a = element->nodes[i];
                const Node* b = element->nodes[(i + 1) % element->nodeCount];
                // Neighbours may run along a shared side in opposite directions; ordering the two
                // pointers gives both the same key.
                ++sides[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            }
        }
    }
    boundarySides.clear();
    for (const auto& [side, users] : sides)
        if (users == 1) boundarySides.push_back(side);
    boundaryKnown = true;
}

int16_t horizontalAxisOf(int16_t axis) { return axis == 0 ? 1 : 0; }

// The outer boundary of a solid model: the corner nodes of the element faces that only
// one element has (3 or 4 each; a triangle repeats its last corner).
std::vector<std::array<const Node*, 4>> boundaryFaces;

// The faces of a solid family as the planes of its natural coordinates: the nodes on
// a face, then those of them at the corners.
bool isOnFace(int16_t family, int16_t face, const double* c) {
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    // Brick faces go in pairs by coordinate: face 3 gives index 1 and the odd value, so it is the
    // plane c[1] = 1.
    if (family == 8) return near(c[face / 2], face % 2 ? 1.0 : -1.0);
    if (family == 4) return face < 3 ? near(c[face], 0.0) : near(c[0] + c[1] + c[2], 1.0);
    if (face < 2) return near(c[2], face ? 1.0 : -1.0);
    return face < 4 ? near(c[face - 2], 0.0) : near(c[0] + c[1], 1.0);
}
// Mid-side nodes fail because one of their coordinates lies halfway, at 0 between -1 and 1 or at
// 0.5 between 0 and 1.
bool isCorner(int16_t family, const double* c) {
    auto unit = [](double a) { return std::fabs(std::fabs(a) - 1.0) < 1e-9; };
    auto binary = [](double a) { return std::fabs(a) < 1e-9 || std::fabs(a - 1.0) < 1e-9; };
    if (family == 8) return unit(c[0]) && unit(c[1]) && unit(c[2]);
    if (family == 4) return binary(c[0]) && binary(c[1]) && binary(c[2]);
    return binary(c[0]) && binary(c[1]) && unit(c[2]);
}

void findBoundaryFaces() {
    std::map<std::array<const Node*, 4>, std::pair<int, std::array<const Node*, 4>>> faces;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            if (!element || element->destroyed) continue;
            int16_t n = element->nodeCount;
            int16_t family = n == 8 || n == 20 ? 8 : n == 4 || n == 10 ? 4 : n == 6 || n == 15 ? 6 : 0;
            double positions[20][3];
            // Node k of the position table has to be node k of the element, since its position
            // picks the corners below. An unknown node count or a table of another length skips
            // the element.
            if (!family || getFamilyNodePositions(elementSolid, n, positions) != n) continue;
            int16_t faceCount = family == 8 ? 6 : family == 4 ? 4 : 5;
            for (int16_t f = 0; f < faceCount; ++f) {
                std::array<const Node*, 4> corners{};
                int16_t count = 0;
                for (int16_t k = 0; k < n && count < 4; ++k)
                    if (isOnFace(family, f, positions[k]) && isCorner(family, positions[k]))
                        corners[count++] = element->nodes[k];
                if (count < 3) continue;
                if (count == 3) corners[3] = corners[2];
                std::array<const Node*, 4> key = corners;
                std::sort(key.begin(), key.end());
                auto& entry = faces[key];
                ++entry.first;
                entry.second = corners;
            }
        }
    }
    boundaryFaces.clear();
    for (const auto& [key, entry] : faces)
        if (entry.first == 1) boundaryFaces.push_back(entry.second);
}

// The vertical offsets where the vertical line through the point crosses the boundary
// faces; every three corners of a face are tried, so the corner order does not matter.
double solidBoundaryDepth(const double* point, int16_t axis, bool upper) {
    int16_t h1 = (int16_t)((axis + 1) % 3), h2 = (int16_t)((axis + 2) % 3);
    double kept = 0.0;
    const int16_t triples[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    for (const auto& face : boundaryFaces) {
        for (const auto& t : triples) {
            const Node* a = face[t[0]];
            const Node* b = face[t[1]];
            const Node* c = face[t[2]];
            // The repeated last corner of a triangle makes two of the four triples degenerate. The
            // other two are the same triangle, which does no harm because an extreme is kept, not
            // a sum.
            if (a == b || b == c || a == c) continue;
            double x1 = b->coordinates[h1] - a->coordinates[h1], y1 = b->coordinates[h2] - a->coordinates[h2];
            double x2 = c->coordinates[h1] - a->coordinates[h1], y2 = c->coordinates[h2] - a->coordinates[h2];
            double px = point[h1] - a->coordinates[h1], py = point[h2] - a->coordinates[h2];
            double det = x1 * y2 - x2 * y1;
            double size = std::fabs(x1 * x1 + y1 * y1) + std::fabs(x2 * x2 + y2 * y2);
            if (std::fabs(det) <= 1e-12 * size) continue;   // a face seen edge-on
            // u and w are the weights of b and c at the point's horizontal position. With b at (4,
            // 0), c at (0, 4) and the point at (1, 1) from a, det is 16 and both are 0.25;
            // vertical offsets of 2, 6 and 2 then give v = 3.
            double u = (px * y2 - py * x2) / det, w = (x1 * py - y1 * px) / det;
            const double eps = 1e-9;
            // The small margin keeps a vertical line through an edge shared by two faces from
            // slipping between them.
            if (u < -eps || w < -eps || u + w > 1.0 + eps) continue;
            double va = a->coordinates[axis] - point[axis];
            double v = va + u * (b->coordinates[axis] - a->coordinates[axis]) + w * (c->coordinates[axis] - a->coordinates[axis]);
            // The farthest crossing wins, so a cavity on the way does not shorten the depth.
            // Crossings on the other side of the point never beat the starting 0.
            if (upper ? v > kept : v < kept) kept = v;
        }
    }
    return std::fabs(kept);
}

}  // namespace

// With b = 0.1, a = 0.01, d = 5 and both signs plus, the linear kind gives 1.5 and the quadratic
// 1.75. The second sign acts in the quadratic kind alone.
double computeDepthFactor(const ItemFunctionLink& link, double d) {
    double b = link.values[0], a = link.values[1];
    double first = link.words[3] ? -1.0 : 1.0, second = link.words[4] ? -1.0 : 1.0;
    switch (link.words[0]) {
    case 2: return 1.0 + first * b * d;
    case 3: return 1.0 + first * b * d + second * a * d * d;
    case 4: return 1.0 + first * b * std::pow(d, a);
    default: return 1.0;
    }
}

double applyDepthVariation(const Element* element, const PropertySet* set, const ItemFunctionLink& link, double value) {
    if (!element || !set || !set->linksInUse || !link.words[0] || element->nodeCount <= 0) return value;
    double centroid[3] = {};
    for (int16_t n = 0; n < element->nodeCount; ++n)
        for (int c = 0; c < 3; ++c) centroid[c] += element->nodes[n]->coordinates[c] / element->nodeCount;
    int16_t axis = analysisSettings.gravityDirection;
    if (axis < 0 || axis > 2) axis = 1;
    double d = 0.0;
    switch (link.words[1]) {
    case 0: d = computeBoundaryDepth(centroid, axis, true); break;
    // The coordinate keeps its sign, while the two boundary measures are distances of zero or
    // more.
    case 1: d = centroid[axis]; break;
    case 2: d = computeBoundaryDepth(centroid, axis, false); break;
    default: break;
    }
    return value * computeDepthFactor(link, d);
}

double computeBoundaryDepth(const double* point, int16_t axis, bool upper) {
    if (analysisSettings.analysisDimension == 3) {
        if (!boundaryKnown) {
            findBoundaryFaces();
            boundaryKnown = true;
        }
        return solidBoundaryDepth(point, axis, upper);
    }
    if (!boundaryKnown) findBoundarySides();
    int16_t across = horizontalAxisOf(axis);
    double kept = 0.0;
    for (const auto& side : boundarySides) {
        double ha = side.first->coordinates[across] - point[across], hb = side.second->coordinates[across] - point[across];
        double va = side.first->coordinates[axis] - point[axis], vb = side.second->coordinates[axis] - point[axis];
        if ((ha > 0.0 && hb > 0.0) || (ha < 0.0 && hb < 0.0)) continue;
        double tolerance = 1e-9 * (std::fabs(ha) + std::fabs(hb) + std::fabs(va) + std::fabs(vb));
        // Interpolates to the point's vertical line: ends at -1 and 3 across with offsets 2 and 6
        // give 2 + 4 * 1 / 4 = 3. A side almost parallel to that line takes its first end, which
        // avoids dividing by nearly zero.
        double v = std::fabs(hb - ha) < tolerance ? va : va + (vb - va) * (-ha) / (hb - ha);
        if (upper ? v > kept : v < kept) kept = v;
    }
    return std::fabs(kept);
}

void forgetModelBoundary() {
    boundarySides.clear();
    boundaryFaces.clear();
    boundaryKnown = false;
}

void setYieldElement(const Element* element, const PropertySet* set) {
    // The points of one element share the kept factors. They stay until another pair or null is
    // passed, so a changed record or boundary takes effect for the same pair after a call with
    // null.
    if (element && element == current.element && set == current.set) return;
    current = YieldElementFactors{};
    if (!element || !set) return;
    current.element = element;
    current.set = set;
    if (!set->linksInUse) return;
    current.strength = applyDepthVariation(element, set, set->itemFunctionLinks[strengthVariationLink], 1.0);
    current.friction = applyDepthVariation(element, set, set->itemFunctionLinks[frictionVariationLink], 1.0);
}

// Matching on the set lets strength terms that know no element find their factor.
double strengthDepthFactor(const PropertySet* set) { return set && set == current.set ? current.strength : 1.0; }
double frictionDepthFactor(const PropertySet* set) { return set && set == current.set ? current.friction : 1.0; }
