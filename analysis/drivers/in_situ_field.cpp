/*
 * Finds the in-situ stress at an element's integration point, either from the weight of the soil
 * above it, from a table by level, or from imported nodal stresses. For the weight, a search along
 * the vertical line through the point fills one shared list of soil segments, either element by
 * element or from the boundaries of whole regions. The list is then sorted, trimmed and summed
 * into a stress, and its remaining lengths also give the depth below ground. The list and the
 * search point are file-wide state that the next search overwrites, so a depth must be read before
 * another search begins.
 */
#include "analysis/drivers/in_situ_field.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/library_element.h"
#include "analysis/recovery/nodal_extrapolation.h"
#include "analysis/recovery/point_recovery.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_faces.h"
#include "attributes/records/element_pore_pressures.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "geometry/point_location.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

// Bottom and top are heights above the search point. The integration expects them in rising order
// of bottom, and it edits the list in place, so what is left afterwards is the trimmed column.
std::vector<OverburdenSegment> segments;
// The point and vertical axis of the last search: the segments' heights are offsets from it.
double searchPoint[3];
int16_t searchAxis = 1;

// Has to come before any segment is added: the pore pressure lookup later turns a segment's
// heights back into positions with the point and axis stored here. The axis indexes a coordinate
// array, so it must be 0, 1 or 2.
void beginSearch(const double* point, int16_t axis) {
    segments.clear();
    for (int c = 0; c < 3; ++c) searchPoint[c] = point[c];
    searchAxis = axis;
}

// The element's pore pressure at the height above the search point, from its nodes'.
double porePressureAt(const Element* element, double height) {
    // Zero reads as "no water" in the unit weight choice, so an element without nodal pressures,
    // or one where the point cannot be located, weighs as dry.
    if (!element->nodalPorePressures) return 0.0;
    double at[3] = {searchPoint[0], searchPoint[1], searchPoint[2]};
    at[searchAxis] += height;
    double natural[3] = {};
    const PropertySet* set = getPropertySetInCurrentStage(element);
    ShapeFunctionRecord record{};
    // The locator reads the nodes' current coordinates: it is handed the model's.
    if (!set || !locatePointInElementByModelCoordinates(const_cast<Element*>(element), at, natural) ||
        !evaluateShapeFunctionsByType(set->elementType, element->nodeCount, natural, 1, &record))
        return 0.0;
    double p = 0.0;
    for (int16_t a = 0; a < element->nodeCount && a < 20; ++a) p += record.entries[a][0] * element->nodalPorePressures[a];
    return p;
}

// A segment's unit weight: the dry one above the water, the wet one below, and where the
// water table crosses it the two in the shares of its dry and wet lengths.
// Each unit weight varies with depth as the set's strength does, at the element's centroid.
double segmentUnitWeight(const OverburdenSegment& s, const PropertySet* set) {
    auto adjusted = [&](double weight) {
        return convertByUnitSystem(
            applyDepthVariation(s.element, set, set->itemFunctionLinks[strengthVariationLink], weight));
    };
    double dry = adjusted(set->parameters.unitWeight[0]);
    // Without pore pressure coupling the water plays no part and the first unit weight holds for
    // the whole segment.
    if (!hasPorePressureCoupling()) return dry;
    double wet = adjusted(set->parameters.unitWeight[1]);
    double below = porePressureAt(s.element, s.bottom), above = porePressureAt(s.element, s.top);
    // Tested before the wet case, so a segment with zero pressure at both ends counts as dry. One
    // with 5 at the bottom and 0 at the top falls through to wet.
    if (below <= 0.0 && above <= 0.0) return dry;
    if (below >= 0.0 && above >= 0.0) return wet;
    double plus = std::max(below, above), minus = std::min(below, above);
    if (plus - minus < 1e-6) return dry;
    // Pressure is taken as linear between the two ends, so the positive part's share of the spread
    // is the wet share of the length. With 30 below and -10 above, r = 30 / 40 = 0.75: three
    // quarters wet, one quarter dry.
    double r = plus / (plus - minus);
    return r * wet + (1.0 - r) * dry;
}

// A node's position relative to the search point, split into the vertical part and the one or two
// horizontal parts. In a plane model the second horizontal part stays zero.
struct Offsets {
    double vertical;
    double across[2];
};

// The point's horizontal axes: the one across a plane model, the two others in 3-D.
int16_t horizontalAxes(int16_t axis, int16_t* h) {
    // The axes follow in cyclic order: vertical 1 gives 2 and 0. A plane model fills just the
    // first entry, which is why callers set both to zero beforehand.
    if (analysisSettings.analysisDimension == 3) {
        h[0] = (int16_t)((axis + 1) % 3);
        h[1] = (int16_t)((axis + 2) % 3);
        return 2;
    }
    h[0] = axis == 0 ? 1 : 0;
    return 1;
}

Offsets offsetsOf(const Node* node, const double* point, int16_t axis, const int16_t* h, int16_t count) {
    Offsets o{node->coordinates[axis] - point[axis], {0.0, 0.0}};
    for (int16_t k = 0; k < count; ++k) o.across[k] = node->coordinates[h[k]] - point[h[k]];
    return o;
}

// A zero offset belongs to neither side, so a line passing exactly through a node still counts as
// meeting the sides that end there.
bool strictlyOneSide(double a, double b) { return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0); }

// Decides which elements may carry weight: present in the current stage and of the same element
// type as the one asked for. An element without a property set is left out.
bool isSoil(const Element* element, int16_t type) {
    if (!element || isElementDestroyed(element)) return false;
    const PropertySet* set = getPropertySetInCurrentStage(element);
    return set && set->elementType == type;
}

// The corners of a solid face: the even positions of a face of a quadratic element.
int16_t faceCorners(const Element* element, int16_t face, const Node** corners) {
    // The caller's array must have room for elementFaceNodeLimit nodes. A negative entry ends the
    // face's list, and an unknown face gives a count of 0, which later yields no crossing.
    const int8_t* nodes = elementFaceNodes(element->nodeCount, face);
    if (!nodes) return 0;
    bool quadratic = element->nodeCount == 10 || element->nodeCount == 15 || element->nodeCount == 20;
    int16_t count = 0;
    for (int16_t k = 0; k < elementFaceNodeLimit && nodes[k] >= 0; ++k)
        if (!quadratic || k % 2 == 0) corners[count++] = element->nodes[nodes[k]];
    return count;
}

// Where the vertical line through the point meets the triangle, as a height; false off it.
bool triangleCrossing(const Node* a, const Node* b, const Node* c, const double* point, int16_t axis, double* height) {
    int16_t h[2] = {0, 0};
    horizontalAxes(axis, h);
    double x1 = b->coordinates[h[0]] - a->coordinates[h[0]], y1 = b->coordinates[h[1]] - a->coordinates[h[1]];
    double x2 = c->coordinates[h[0]] - a->coordinates[h[0]], y2 = c->coordinates[h[1]] - a->coordinates[h[1]];
    double px = point[h[0]] - a->coordinates[h[0]], py = point[h[1]] - a->coordinates[h[1]];
    // Twice the signed area of the triangle seen along the vertical. For corners (0,0), (4,0),
    // (0,2) it is 8, and the point (1,1) gets u = 2/8 = 0.25 and w = 4/8 = 0.5, so it is inside.
    // With corner heights 10, 14 and 12 the crossing is at 10 + 0.25*4 + 0.5*2 = 12.
    double det = x1 * y2 - x2 * y1;
    double size = x1 * x1 + y1 * y1 + x2 * x2 + y2 * y2;
    // The bound grows with the squared edge lengths, so the test does not depend on the model's
    // length unit, and it keeps the divisions below away from zero.
    if (std::fabs(det) <= 1e-12 * size) return false;   // seen edge-on
    double u = (px * y2 - py * x2) / det, w = (x1 * py - y1 * px) / det;
    // The small margin keeps a line through an edge shared by two triangles from slipping between
    // them through rounding.
    const double eps = 1e-9;
    if (u < -eps || w < -eps || u + w > 1.0 + eps) return false;
    double va = a->coordinates[axis] - point[axis];
    *height = va + u * (b->coordinates[axis] - a->coordinates[axis]) + w * (c->coordinates[axis] - a->coordinates[axis]);
    return true;
}

// Splits the face into a fan from its first corner, so a quadrilateral is tried as 0-1-2 and then
// 0-2-3. Stopping at the first hit gives one height even when the line runs through the diagonal.
// Fewer than three corners give no crossing.
bool faceCrossing(const Node* const* corners, int16_t count, const double* point, int16_t axis, double* height) {
    for (int16_t k = 1; k + 1 < count; ++k)
        if (triangleCrossing(corners[0], corners[k], corners[k + 1], point, axis, height)) return true;
    return false;
}

// Where the vertical line meets the side a-b of a plane element.
bool sideCrossing(const Node* a, const Node* b, const double* point, int16_t axis, int16_t across, double* height) {
    // The horizontal offsets of the two ends fix where along the side the line passes. With
    // offsets -1 and 3 and heights 2 and 6, the crossing is at 2 + 4*1/4 = 3.
    double ha = a->coordinates[across] - point[across], hb = b->coordinates[across] - point[across];
    if (strictlyOneSide(ha, hb)) return false;
    double va = a->coordinates[axis] - point[axis], vb = b->coordinates[axis] - point[axis];
    *height = std::fabs(hb - ha) < 1e-15 ? std::max(va, vb) : va + (vb - va) * (-ha) / (hb - ha);
    return true;
}

// The lowest and highest heights at which the line meets the element's boundary.
bool elementLineRange(const Element* element, const double* point, int16_t axis, double* low, double* high) {
    *low = 1e300;
    *high = -1e300;
    auto take = [&](double v) {
        *low = std::min(*low, v);
        *high = std::max(*high, v);
    };
    double v;
    if (analysisSettings.analysisDimension == 3) {
        const Node* corners[elementFaceNodeLimit];
        for (int16_t f = 0; f < elementFaceCount(element->nodeCount); ++f) {
            int16_t count = faceCorners(element, f, corners);
            if (faceCrossing(corners, count, point, axis, &v)) take(v);
        }
    } else {
        int16_t h[2] = {0, 0};
        horizontalAxes(axis, h);
        int16_t n = element->nodeCount;
        // Consecutive nodes are joined by straight pieces, the last one back to the first, so the
        // nodes have to be listed in order around the element.
        for (int16_t i = 0; i < n; ++i) {
            const Node* a = element->nodes[i];
            const Node* b = element->nodes[(i + 1) % n];
            if (std::fabs(b->coordinates[h[0]] - a->coordinates[h[0]]) < 1e-15) {
                // A vertical side on the line: both its ends count.
                if (std::fabs(a->coordinates[h[0]] - point[h[0]]) < 1e-15) {
                    take(a->coordinates[axis] - point[axis]);
                    take(b->coordinates[axis] - point[axis]);
                }
                // A vertical side off the line has no crossing, and one on it has already given
                // both its ends.
                continue;
            }
            if (sideCrossing(a, b, point, axis, h[0], &v)) take(v);
        }
    }
    // The two limits start inverted, so this holds only once a crossing has been taken. A line
    // that just touches a corner gives equal limits and returns true; the zero length is dropped
    // when the segment is added.
    return *high >= *low;
}

// Stable, so segments with equal bottoms stay in the order they were found. That order decides
// which of two overlapping segments keeps its bottom during the integration.
void sortSegments() {
    std::stable_sort(segments.begin(), segments.end(),
                     [](const OverburdenSegment& a, const OverburdenSegment& b) { return a.bottom < b.bottom; });
}

// Clips the stretch to the part between the point and the limit. The element around the point,
// running say from -2 to 3, adds just 0 to 3, and a stretch wholly below the point adds nothing.
void addSegment(double bottom, double top, const Element* element, double limit) {
    bottom = std::max(bottom, 0.0);
    top = std::min(top, limit);
    if (top > bottom) segments.push_back(OverburdenSegment{bottom, top, element});
}

// The first value of a body force given to the element, its surface or its volume.
double bodyForceOf(const Element* element) {
    // The first load set that names the element wins, and later ones are not added to it. Elements
    // are matched by address, directly or through the mesh that holds them. With no match the
    // result is 0 and the segment weighs nothing.
    for (int16_t l = 0; l < attributeSetTables.loadSetCount; ++l) {
        const LoadSet* set = attributeSetTables.loadSetTable[l];
        if (!set || set->loadKind != loadBodyForce) continue;
        for (int32_t o = 0; o < set->objectCount; ++o) {
            const void* object = set->objects[o];
            bool on = false;
            if (set->objectKind == loadObjectSurfaceElements || set->objectKind == loadObjectVolumeElements) {
                on = object == element;
            } else if (set->objectKind == loadObjectSurfaces) {
                auto* mesh = static_cast<const SurfaceMesh*>(object);
                on = std::find(mesh->elements, mesh->elements + mesh->elementCount, element) != mesh->elements + mesh->elementCount;
            } else if (set->objectKind == loadObjectVolumes) {
                auto* mesh = static_cast<const VolumeMesh*>(object);
                on = std::find(mesh->elements, mesh->elements + mesh->elementCount, element) != mesh->elements + mesh->elementCount;
            }
            if (on) return set->values[0];
        }
    }
    return 0.0;
}

// A crossing of a region's boundary: kind 1 "top" (the region lies below), 0 "bottom".
constexpr int16_t crossingBottom = 0, crossingTop = 1;
// The element is the one owning the crossed boundary piece. When a bottom and a top are paired,
// the bottom's element supplies the properties for the whole stretch between them.
struct Crossing {
    double height;
    int16_t kind;
    const Element* element;
};

// A side (plane: nodes a-b) or face (solid: the element's face) that one element of
// a region has and no other.
struct BoundaryPiece {
    const Element* element;
    const Node* a;
    const Node* b;
    int16_t face;
};
// Each region's boundary, kept while its elements, their nodes and removals stay as they
// were: the search walks it for every point.
struct RegionBoundary {
    // Zero marks an entry not yet worked out.
    uint64_t signature = 0;
    std::vector<BoundaryPiece> pieces;
};
// Keyed by the address of a region's element array; the signature tells whether the contents
// behind that address have changed. A returned list stays valid until its entry is rebuilt or the
// map is cleared.
std::map<Element* const*, RegionBoundary> regionBoundaries;

// Mixes in the addresses of elements and nodes and the removal state, in order, so swapping two
// elements also changes the result. Node coordinates are left out: the boundary pieces hold node
// pointers, and crossings read the positions afresh, so moving a node needs no rebuild.
uint64_t regionSignature(Element* const* elements, int32_t count) {
    uint64_t h = 1469598103934665603ull ^ (uint64_t)count;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int32_t e = 0; e < count; ++e) {
        const Element* element = elements[e];
        mix((uint64_t)(uintptr_t)element);
        if (!element) continue;
        mix(isElementDestroyed(element) ? 1 : 2);
        for (int16_t k = 0; k < element->nodeCount; ++k) mix((uint64_t)(uintptr_t)element->nodes[k]);
    }
    return h;
}

const std::vector<BoundaryPiece>& regionBoundary(Element* const* elements, int32_t count) {
    // Regions of models gone by are not kept without end.
    if (regionBoundaries.size() > 4096 && !regionBoundaries.count(elements)) regionBoundaries.clear();
    RegionBoundary& kept = regionBoundaries[elements];
    uint64_t signature = regionSignature(elements, count);
    // The test against zero keeps a fresh entry, whose signature is zero and whose list is empty,
    // from passing for a finished boundary.
    if (kept.signature == signature && signature != 0) return kept.pieces;
    kept.signature = signature;
    kept.pieces.clear();
    if (analysisSettings.analysisDimension == 3) {
        struct Face {
            int users = 0;
            const Element* element = nullptr;
            int16_t face = 0;
        };
        // Neighbouring elements may list a shared face in different orders, so the key is the
        // sorted corner addresses. Two stacked bricks with matching corners have 12 faces between
        // them; the shared one gets two users, which leaves 10 as boundary.
        std::map<std::vector<const Node*>, Face> faces;
        for (int32_t e = 0; e < count; ++e) {
            const Element* element = elements[e];
            if (!element || isElementDestroyed(element)) continue;
            const Node* corners[elementFaceNodeLimit];
            for (int16_t f = 0; f < elementFaceCount(element->nodeCount); ++f) {
                int16_t n = faceCorners(element, f, corners);
                std::vector<const Node*> key(corners, corners + n);
                std::sort(key.begin(), key.end());
                Face& entry = faces[key];
                ++entry.users;
                entry.element = element;
                entry.face = f;
            }
        }
        for (const auto& [key, entry] : faces)
            if (entry.users == 1) kept.pieces.push_back(BoundaryPiece{entry.element, nullptr, nullptr, entry.face});
        return kept.pieces;
    }
    // Both elements at a side must reach the same entry whichever way round they walk it, hence
    // the lower address first. Two quadrilaterals sharing a side give 7 distinct sides, of which 6
    // have one user and form the boundary.
    std::map<std::pair<const Node*, const Node*>, std::pair<int, const Element*>> sides;
    for (int32_t e = 0; e < count; ++e) {
        const Element* element = elements[e];
        // Fewer than three nodes enclose no area, so such an element has no boundary sides to
        // give.
        if (!element || isElementDestroyed(element) || element->nodeCount < 3) continue;
        for (int16_t i = 0; i < element->nodeCount; ++i) {
            const Node* a = element->nodes[i];
            const Node* b = element->nodes[(i + 1) % element->nodeCount];
            auto& entry = sides[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
            ++entry.first;
            entry.second = element;
        }
    }
    for (const auto& [side, entry] : sides)
        if (entry.first == 1) kept.pieces.push_back(BoundaryPiece{entry.second, side.first, side.second, 0});
    return kept.pieces;
}

// The crossings of one region's boundary sides (plane) or faces (solid), which are those
// its non-removed elements do not share.
void collectRegionCrossings(Element* const* elements, int32_t count, const double* point, int16_t axis,
                            std::vector<Crossing>* out) {
    int16_t h[2] = {0, 0};
    int16_t horizontal = horizontalAxes(axis, h);
    const std::vector<BoundaryPiece>& pieces = regionBoundary(elements, count);
    if (analysisSettings.analysisDimension == 3) {
        for (const BoundaryPiece& piece : pieces) {
            const Node* corners[elementFaceNodeLimit];
            int16_t n = faceCorners(piece.element, piece.face, corners);
            // A face with all its corners below the point cannot cross the line above it. One that
            // passes this test may still cross below; its negative height is clipped to zero when
            // the segment is added.
            bool above = false;
            for (int16_t k = 0; k < n; ++k) above = above || offsetsOf(corners[k], point, axis, h, horizontal).vertical >= 0.0;
            double height;
            if (!above || !faceCrossing(corners, n, point, axis, &height)) continue;
            // The side of the face the element lies on, against the vertical.
            double u[3], w[3], normal[3], centre[3] = {};
            for (int c = 0; c < 3; ++c) {
                u[c] = corners[1]->coordinates[c] - corners[0]->coordinates[c];
                w[c] = corners[n - 1]->coordinates[c] - corners[0]->coordinates[c];
            }
            // The normal may point either way, depending on the order of the face's corners. The
            // sign is settled below by using it twice.
            normal[0] = u[1] * w[2] - u[2] * w[1];
            normal[1] = u[2] * w[0] - u[0] * w[2];
            normal[2] = u[0] * w[1] - u[1] * w[0];
            const Element* element = piece.element;
            for (int16_t k = 0; k < element->nodeCount; ++k)
                for (int c = 0; c < 3; ++c) centre[c] += element->nodes[k]->coordinates[c] / element->nodeCount;
            double along = 0.0;
            for (int c = 0; c < 3; ++c) {
                double at = c == axis ? point[c] + height : point[c];
                along += (centre[c] - at) * normal[c];
            }
            // A negative product means the element's centre lies below the face, so the face is a
            // top. With the centre 0.5 under a level face of unit normal, the product is -0.5 * 1;
            // with the normal reversed it is 0.5 * -1, the same answer.
            out->push_back(Crossing{height, (int16_t)(along * normal[axis] < 0.0 ? 1 : 0), element});
        }
        return;
    }
    for (const BoundaryPiece& piece : pieces) {
        const Node* a = piece.a;
        const Node* b = piece.b;
        Offsets oa = offsetsOf(a, point, axis, h, 1), ob = offsetsOf(b, point, axis, h, 1);
        // A vertical side has no single crossing height, so it is passed over and the sides
        // adjoining it supply the crossings.
        if (std::fabs(ob.across[0] - oa.across[0]) < 1e-15 || strictlyOneSide(oa.across[0], ob.across[0])) continue;
        if (oa.vertical <= 0.0 && ob.vertical <= 0.0) continue;
        double height = oa.vertical + (ob.vertical - oa.vertical) * (-oa.across[0]) / (ob.across[0] - oa.across[0]);
        // The element's other crossing of the line: below it the element lies under the side.
        const Element* element = piece.element;
        // Starting from the side's own height means that when no different crossing is found the
        // side is taken as a bottom. With the side at 5 and the other crossing at 3, the element
        // lies below and the side is a top.
        double other = height;
        int16_t n = element->nodeCount;
        for (int16_t i = 0; i < n; ++i) {
            const Node* p = element->nodes[i];
            const Node* q = element->nodes[(i + 1) % n];
            // Nodes are compared in both directions because the piece stores its ends by address
            // order, not in the element's own order.
            if ((p == a || p == b) && (q == a || q == b)) continue;
            Offsets op = offsetsOf(p, point, axis, h, 1), oq = offsetsOf(q, point, axis, h, 1);
            if (strictlyOneSide(op.across[0], oq.across[0])) continue;
            other = std::fabs(oq.across[0] - op.across[0]) < 1e-15
                        ? 0.5 * (op.vertical + oq.vertical)
                        : op.vertical + (oq.vertical - op.vertical) * (-op.across[0]) / (oq.across[0] - op.across[0]);
            // A side through the point's crossing itself says nothing of the element's side.
            if (std::fabs(other - height) > 1e-12) break;
        }
        out->push_back(Crossing{height, (int16_t)(height > other ? 1 : 0), element});
    }
}

// Joins each bottom directly followed by a top. Crossings 0 bottom, 4 top, 6 bottom, 9 top give 0
// to 4 and 6 to 9, leaving the gap out. A crossing without a partner is stepped over by one, so a
// top found twice where the line meets a node does no more than lose its second copy.
void addRegionSegments(std::vector<Crossing>& crossings) {
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const Crossing& a, const Crossing& b) { return a.height < b.height; });
    for (size_t k = 0; k + 1 < crossings.size();) {
        if (crossings[k].kind == crossingBottom && crossings[k + 1].kind == crossingTop) {
            addSegment(crossings[k].height, crossings[k + 1].height, crossings[k].element, 1e300);
            k += 2;
        } else {
            ++k;
        }
    }
}

// The depth of the soil above the point: the segments' lengths, whatever they weigh.
double overburdenDepth() {
    // Read after the integration, this excludes the soil above the first real gap, since the
    // integration has already cut it from the list.
    double sum = 0.0;
    for (const OverburdenSegment& s : segments) sum += s.top - s.bottom;
    return sum;
}

// Chooses between adding up single elements and walking region boundaries. Either way the trimmed
// segments stay behind for the depth, and the result is a magnitude without sign.
double searchOverburden(const LibraryElement* view, const double* x, int16_t axis, double factor) {
    int16_t type = view->propertySet->elementType;
    return inSituStress.inSituStressField.addElementDepth ? computeOverburdenStressAtPoint(x, axis, type, factor)
                                              : computeSurfaceOverburdenStressAtPoint(view->links, x, axis, type, factor);
}

// Each element's first node among all the element nodes of the table, in table order.
std::vector<int32_t> elementNodeOffsets;
// Setting this to null forces the offsets to be rebuilt at the next request, which is needed when
// node counts change while the table's address and length do not.
const void* elementNodeOffsetsFor = nullptr;
int32_t elementNodeTotal() {
    if (elementNodeOffsetsFor != modelTables.elementTable || (int32_t)elementNodeOffsets.size() != modelTables.elementCount + 1) {
        // One entry more than there are elements, so the last holds the total. Elements of 4, 3
        // and 4 nodes give 0, 4, 7, 11.
        elementNodeOffsets.assign(modelTables.elementCount + 1, 0);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            elementNodeOffsets[e + 1] = elementNodeOffsets[e] + modelTables.elementTable[e]->nodeCount;
        elementNodeOffsetsFor = modelTables.elementTable;
    }
    return elementNodeOffsets.back();
}

}  // namespace

// Walks the whole element table for one point: cheap tests on the node positions first, then the
// exact crossing of the vertical line with each element left. Works from element geometry alone,
// so it needs no regions.
double computeOverburdenStressAtPoint(const double* point, int16_t axis, int16_t elementType, double factor) {
    int16_t h[2] = {0, 0};
    int16_t horizontal = horizontalAxes(axis, h);
    double highest = 0.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        highest = std::max(highest, modelTables.nodeTable[i]->coordinates[axis] - point[axis]);
    // The small margin keeps rounding from cutting the topmost element at the ground surface.
    double top = highest + 1e-5;
    beginSearch(point, axis);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!isSoil(element, elementType)) continue;
        bool within = false;
        for (int16_t k = 0; k < element->nodeCount && !within; ++k) {
            double v = element->nodes[k]->coordinates[axis] - point[axis];
            within = v >= 0.0 && v <= top;
        }
        // The line can pass through the element only if its nodes reach both sides of the point on
        // each horizontal axis. A node exactly on the line counts for both sides.
        for (int16_t c = 0; c < horizontal && within; ++c) {
            bool below = false, above = false;
            for (int16_t k = 0; k < element->nodeCount; ++k) {
                double d = element->nodes[k]->coordinates[h[c]] - point[h[c]];
                below = below || d <= 0.0;
                above = above || d >= 0.0;
            }
            within = below && above;
        }
        double low, high;
        if (within && elementLineRange(element, point, axis, &low, &high)) addSegment(low, high, element, top);
    }
    sortSegments();
    return integrateOverburdenStress(factor);
}

// Works with the outer boundaries of whole regions, so a stretch may span many elements and takes
// its properties from the element at its lower end. The element passed in marks the region the
// point itself lies in.
double computeSurfaceOverburdenStressAtPoint(const Element* element, const double* point, int16_t axis,
                                             int16_t elementType, double factor) {
    beginSearch(point, axis);
    std::vector<Crossing> crossings;
    auto region = [&](Element* const* elements, int32_t count) {
        // The first element speaks for the region: if it is removed or of another type, the whole
        // region is skipped.
        if (count <= 0 || !isSoil(elements[0], elementType)) return;
        crossings.clear();
        // The line starts inside this region, whose lower boundary lies under the point, so a
        // bottom is set at height zero to pair with the first top above. With that top at 6 the
        // stretch is 0 to 6. Being pushed first, it stays ahead of other crossings at zero in the
        // stable sort.
        if (std::find(elements, elements + count, element) != elements + count)
            crossings.push_back(Crossing{0.0, 0, element});
        collectRegionCrossings(elements, count, point, axis, &crossings);
        addRegionSegments(crossings);
    };
    if (analysisSettings.analysisDimension == 3) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (const VolumeMesh* mesh = modelTables.volumeMeshTable[v]) region(mesh->elements, mesh->elementCount);
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s]) region(mesh->elements, mesh->elementCount);
    }
    sortSegments();
    return integrateOverburdenStress(factor);
}

double integrateOverburdenStress(double factor) {
    if (segments.empty()) return 0.0;
    // A gap of up to a thousandth of the column's height is taken as mesh inaccuracy: 0.02 for a
    // column of 20.
    double limit = 0.001 * (segments.back().top - segments.front().bottom);
    // Where neighbours overlap, the lower one keeps the shared part: 0 to 4 and 3 to 7 become 0 to
    // 4 and 4 to 7. A segment inside its predecessor, 1 to 3 within 0 to 5, turns into 5 to 3; its
    // negative length gets it erased in the next loop.
    for (size_t k = 0; k + 1 < segments.size(); ++k)
        if (segments[k].top > segments[k + 1].bottom + 1e-6) segments[k + 1].bottom = segments[k].top;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t k = segments.size(); k-- > 0;)
        if (segments[k].top - segments[k].bottom < 1e-6) segments.erase(segments.begin() + (ptrdiff_t)k);
    // Soil beyond an open gap does not rest on the point, so the first wide gap ends the column.
    // For 0 to 4 and 6 to 9 the limit is 0.009 and the gap 2, so just the first segment stays.
    for (size_t k = 0; k + 1 < segments.size(); ++k)
        if (segments[k + 1].bottom - segments[k].top > limit) {
            segments.resize(k + 1);
            break;
        }
    double sum = 0.0;
    for (const OverburdenSegment& s : segments) {
        const PropertySet* set = getPropertySetInCurrentStage(s.element);
        if (!set) continue;
        // A factor of practically zero means that none was given, and the element's own body force
        // takes its place. The absolute value keeps each share positive; a unit weight of 20 over
        // a length of 3 with factor 1 adds 60.
        double weight = std::fabs(factor) > 1e-6 ? factor : bodyForceOf(s.element);
        sum += std::fabs(segmentUnitWeight(s, set) * (s.top - s.bottom) * weight);
    }
    return sum;
}

// Column 0 of the table holds the level and the values follow it. The output needs room for the
// given number of columns and is all zeros for an empty table; a single row applies at every
// level.
void interpolateInSituStressTable(double* out, double level, int16_t columns) {
    const InSituStressField& f = inSituStress.inSituStressField;
    int16_t rows = f.rowCount;
    for (int16_t i = 0; i < columns; ++i) out[i] = 0.0;
    if (rows <= 0) return;
    if (rows == 1) {
        for (int16_t i = 0; i < columns; ++i) out[i] = f.stressTable[0][i + 1];
        return;
    }
    // The levels may rise or fall down the table, but must keep to one direction: the first and
    // last rows alone decide how the search compares.
    bool falling = f.stressTable[rows - 1][0] < f.stressTable[0][0];
    int16_t n = 0;
    while (n < rows && (falling ? !(f.stressTable[n][0] < level) : !(f.stressTable[n][0] > level))) ++n;
    // Keeps a pair of rows on hand for levels beyond either end, which are then extrapolated. With
    // 0 at level 0 and -50 at level 10, level 4 gives -20 and level 12 gives -60.
    if (n == 0) n = 1;
    if (n == rows) n = (int16_t)(rows - 1);
    double a = f.stressTable[n - 1][0], b = f.stressTable[n][0];
    // Two rows at the same level would divide by zero; the earlier row is used instead.
    double t = std::fabs(b - a) >= 1e-15 ? (level - a) / (b - a) : 0.0;
    for (int16_t i = 0; i < columns; ++i) out[i] = (1.0 - t) * f.stressTable[n - 1][i + 1] + t * f.stressTable[n][i + 1];
}

// The stress array is both input and output: one method derives the horizontal stresses from the
// vertical one already there, the imported stresses are added on top, and table values can leave
// entries untouched. The caller must therefore fill it beforehand, with zeros if there is nothing
// to keep. The return value is the column reported by the pore pressure calculation.
int16_t computeInSituPointStress(LibraryElement* view, int16_t p, double* stress, InSituCamClayValues* camClay) {
    if (camClay) *camClay = InSituCamClayValues{};
    const PropertySet* set = view->propertySet;
    const InSituStressField& f = inSituStress.inSituStressField;
    int16_t axis = analysisSettings.gravityDirection;
    if (axis < 0 || axis > 2) axis = 1;
    int16_t type = set->elementType;
    bool solid = type == elementSolid;
    // A plane model has no third direction to act as the vertical, so axis 2 becomes 1.
    if (!solid) axis = axis == 0 ? 0 : 1;
    int16_t n = getPointComponentCount(set);
    computePointMatricesFromGeometry(view, p);
    double x[3] = {};
    const ShapeFunctionRecord& shape = integrationPointTable.shapeRecords[p];
    for (int16_t a = 0; a < view->nodeCount; ++a)
        for (int16_t j = 0; j < 3; ++j) x[j] += shape.entries[a][0] * view->links->nodes[a]->coordinates[j];
    double pressure;
    int16_t column = computeIntegrationPointPorePressure(view, p, &pressure);
    int16_t layer = column == 1 ? 1 : 0;
    int16_t vertical = axis, h1 = solid ? (int16_t)((axis + 1) % 3) : (int16_t)(axis == 0 ? 1 : 0);
    // In a plane model the second lateral stress is the fourth component. Types with three
    // components have no such slot, which the check against n below takes care of.
    int16_t h2 = solid ? (int16_t)((axis + 2) % 3) : (int16_t)3;
    auto earthPressure = [&] {
        double k0 = set->parameters.earthPressureAtRest[layer];
        stress[h1] = k0 * stress[vertical] * f.horizontalFactor1;
        if (h2 < n) stress[h2] = k0 * stress[vertical] * f.horizontalFactor2;
    };
    switch (f.method) {
    case gravityLoad:
    case gravityAndSurfaceLoad:
        // The search returns a magnitude; compression is negative here, hence the sign. The
        // lateral stresses are derived from this value, so it has to be set first.
        stress[vertical] = -searchOverburden(view, x, axis, f.gravityAcceleration);
        earthPressure();
        if (solid) {
            stress[3] = stress[4] = stress[5] = 0.0;
        } else {
            stress[2] = 0.0;
        }
        break;
    case asComputed:
        // The vertical stress is kept as it came in, and just the lateral ones are replaced.
        earthPressure();
        break;
    case elevationTable:
    case depthTable: {
        // The depth below the ground is the soil's thickness above the point.
        double level = x[axis] - f.datumLevel;
        if (f.referenceIsGroundSurface) {
            // Called for the segments it leaves behind, not for its result. The factor of 1 avoids
            // the body force lookup, which has no bearing on the lengths.
            searchOverburden(view, x, axis, 1.0);
            level = overburdenDepth();
        }
        double values[inSituValueLimit] = {};
        // The row length includes the level column, hence the one taken off. The upper bound keeps
        // the interpolation inside the array.
        int16_t columns = (int16_t)std::min<int>(f.valuesPerRow - 1, inSituValueLimit - 1);
        interpolateInSituStressTable(values, level, columns);
        if (isGeotechnicalConsolidation()) break;
        if (!f.camClayVariables) {
            int16_t count = (int16_t)std::min<int>(n, columns);
            for (int16_t c = 0; c < count; ++c) stress[c] = values[c];
            break;
        }
        // Compressive stresses only, then the void ratio and the preconsolidation pressure
        // (compression negative in the table).
        int16_t count = solid ? 6 : type == elementPlaneStress ? 3 : 4;
        // A positive, tensile value from the table is ignored and the entry keeps what it held
        // before.
        for (int16_t c = 0; c < count && c < n && c < columns; ++c)
            if (values[c] <= 0.0) stress[c] = values[c];
        // The two soil values follow directly after the stresses. With four stress components they
        // are values 4 and 5, so the row needs at least six values besides its level. Missing
        // columns read as zero from the array's start value, which is why the column count is
        // tested as well.
        double e = values[count], pc = values[count + 1];
        bool hasVoidRatio = count < columns && e >= 0.0;
        bool hasPreconsolidation = count + 1 < columns && (solid ? pc < 0.0 : pc <= 0.0);
        if (camClay) {
            camClay->hasVoidRatio = hasVoidRatio;
            camClay->voidRatio = hasVoidRatio ? e : 0.0;
            camClay->hasPreconsolidation = hasPreconsolidation;
            // Handed on as a positive pressure: -150 in the table becomes 150.
            camClay->preconsolidation = hasPreconsolidation ? -pc : 0.0;
        }
        break;
    }
    case importedStresses: {
        const ImportedInSituStresses& imported = inSituStress.importedInSituStresses;
        if (!inSituStress.inSituStressesImported || !imported.stresses) break;
        int32_t index = view->links->index;
        // A pass over the elements starts at the first: the table may have changed since.
        if (index == 0 && p == 0) elementNodeOffsetsFor = nullptr;
        int32_t total = elementNodeTotal();
        // An element that is not the one the table holds at its own index has no place in the
        // imported list, so nothing is added for it.
        if (index < 0 || index >= modelTables.elementCount || modelTables.elementTable[index] != view->links) break;
        int32_t offset = elementNodeOffsets[index];
        for (int16_t c = 0; c < n; ++c) {
            // The imported list holds one component for all element nodes, then the next. With 11
            // element nodes in total and an offset of 7, component 2 starts at 2*11 + 7 = 29. The
            // 64-bit product avoids overflow in large models.
            int64_t first = (int64_t)c * total + offset;
            if (first + view->nodeCount > imported.stressCount) break;
            for (int16_t a = 0; a < view->nodeCount; ++a) stress[c] += shape.entries[a][0] * imported.stresses[first + a];
        }
        break;
    }
    default:
        break;
    }
    return column;
}

// Adds the in-situ stress to point rows of a dynamic structural analysis. False means the rows
// were left as they were, which includes the gravity methods: just the tables and the imported
// stresses are handled here.
bool addInitialStressAtPoints(LibraryElement* view, int16_t count, int16_t points, double* rows) {
    if (!isDynamicStructural() || !view || !view->links || !view->propertySet) return false;
    if (isElementDestroyed(view->links) || isUnassignedProperty(view->links, 1)) return false;
    const InSituStressField& f = inSituStress.inSituStressField;
    bool levels = (f.method == elevationTable || f.method == depthTable) && analysisSettings.inSituStressDefined &&
                  analysisSettings.inSituStressApplied;
    bool imported = f.method == importedStresses && inSituStress.inSituStressesImported &&
                    inSituStress.importedInSituStresses.stresses;
    if (!levels && !imported) return false;
    for (int16_t p = 0; p < points; ++p) {
        // Zeroed for each point, because imported stresses are added to what the array holds and
        // the tables may skip entries.
        double initial[pointValueStride] = {};
        computeInSituPointStress(view, p, initial);
        // Rows lie pointValueStride apart whatever the component count, and the initial stress is
        // added to the values already in them, so a second call would count it twice.
        for (int16_t c = 0; c < count && c < pointValueStride; ++c) rows[p * pointValueStride + c] += initial[c];
    }
    return true;
}
