/*
 * Scales strengths, friction angles and other property values by a factor that depends on where an
 * element's centroid lies. applyDepthVariation measures the depth, if need be through
 * computeBoundaryDepth, and computeDepthFactor turns it into the factor. Two pieces of state
 * outlive the calls: the boundary sides, gathered on first use and kept until forgetModelBoundary,
 * and the factors of one current element. setYieldElement has to run before strengthDepthFactor
 * and frictionDepthFactor are read, or they answer for the previous element.
 */
#include "analysis/depth_variation.h"

#include "attributes/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"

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
bool boundaryKnown = false;

// Each side is keyed with the lower pointer first, so neighbours that run along it in opposite
// directions count the same entry. Two triangles sharing a side give five entries, of which the
// four used once are boundary.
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

}  // namespace

// The words 3 and 4 flip the signs of the two terms. With b = 0.1, a = 0.02 and d = 5, kind 2
// gives 1.5 and kind 3 gives 2; in kind 4 a is the exponent.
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
    case 1: d = centroid[axis]; break;
    case 2: d = computeBoundaryDepth(centroid, axis, false); break;
    default: break;
    }
    return value * computeDepthFactor(link, d);
}

// Follows the line through the point along the axis and keeps the farthest crossing on the wanted
// side, or 0 if there is none. From (1, 2) upwards, a side from (0, 5) to (4, 9) is crossed at 3 +
// 4 * 1 / 4 = 4.
double computeBoundaryDepth(const double* point, int16_t axis, bool upper) {
    if (analysisSettings.analysisDimension == 3) return 0.0;
    if (!boundaryKnown) findBoundarySides();
    int16_t across = horizontalAxisOf(axis);
    double kept = 0.0;
    for (const auto& side : boundarySides) {
        double ha = side.first->coordinates[across] - point[across], hb = side.second->coordinates[across] - point[across];
        double va = side.first->coordinates[axis] - point[axis], vb = side.second->coordinates[axis] - point[axis];
        if ((ha > 0.0 && hb > 0.0) || (ha < 0.0 && hb < 0.0)) continue;
        double tolerance = 1e-9 * (std::fabs(ha) + std::fabs(hb) + std::fabs(va) + std::fabs(vb));
        // A side parallel to the axis would divide by nearly zero, so its first end is taken.
        double v = std::fabs(hb - ha) < tolerance ? va : va + (vb - va) * (-ha) / (hb - ha);
        if (upper ? v > kept : v < kept) kept = v;
    }
    return std::fabs(kept);
}

void forgetModelBoundary() {
    boundarySides.clear();
    boundaryKnown = false;
}

void setYieldElement(const Element* element, const PropertySet* set) {
    if (element && element == current.element && set == current.set) return;
    // Resetting first means a null element or set leaves both factors at 1.
    current = YieldElementFactors{};
    if (!element || !set) return;
    current.element = element;
    current.set = set;
    if (!set->linksInUse) return;
    // Passing 1.0 as the value returns the bare factor.
    current.strength = applyDepthVariation(element, set, set->itemFunctionLinks[strengthVariationLink], 1.0);
    current.friction = applyDepthVariation(element, set, set->itemFunctionLinks[frictionVariationLink], 1.0);
}

double strengthDepthFactor(const PropertySet* set) { return set && set == current.set ? current.strength : 1.0; }
double frictionDepthFactor(const PropertySet* set) { return set && set == current.set ? current.friction : 1.0; }
