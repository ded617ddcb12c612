// The property layer table and the layers' boundary lists.
#include "attributes/records/property_layer_table.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_faces.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Keeps the table of property layers and, in volume models, marks the nodes with the layer region
// they belong to. Layer records are allocated one by one and reached through a growing pointer
// table in attributeSetTables, so a record's address survives growth. Marking runs in two passes:
// triangles of the boundary surfaces are cut with the edges of the solid elements to mark the
// nodes on both sides, then the positive marks spread along those edges until nothing changes. The
// remove and forget functions compare addresses only and never read the object they are given.
constexpr int32_t layerTableGrowth = 20;

// Keeps the list packed: with A, B, C and a count of 3, dropping B moves C down and nulls the
// third slot. The count itself is left to the caller, who lowers it only on true.
template <typename T>
bool dropFirst(T** list, int16_t count, const void* boundary) {
    for (int16_t k = 0; k < count; ++k) {
        if (list[k] != boundary) continue;
        for (int16_t j = k; j + 1 < count; ++j) list[j] = list[j + 1];
        list[count - 1] = nullptr;
        return true;
    }
    return false;
}

struct Box {
    double low[3], high[3];
};

// The edges of a solid element: the sides of its faces, each once; the quadratic
// elements give their edge pieces.
std::vector<std::pair<Node*, Node*>> solidElementEdges(const Element* e) {
    std::vector<std::pair<Node*, Node*>> edges;
    for (int16_t f = 0; f < elementFaceCount(e->nodeCount); ++f) {
        const int8_t* face = elementFaceNodes(e->nodeCount, f);
        // A negative entry ends a face with fewer nodes than elementFaceNodeLimit. The modulo
        // below closes the ring, so four nodes give the sides 0-1, 1-2, 2-3 and 3-0.
        int16_t n = 0;
        while (n < elementFaceNodeLimit && face[n] >= 0) ++n;
        for (int16_t k = 0; k < n; ++k) {
            Node* a = e->nodes[face[k]];
            Node* b = e->nodes[face[(k + 1) % n]];
            // Neighbouring faces share a side and may run it in either direction, so a pair is
            // compared both ways round before it is added.
            bool known = false;
            for (const auto& edge : edges)
                known = known || (edge.first == a && edge.second == b) || (edge.first == b && edge.second == a);
            if (!known) edges.emplace_back(a, b);
        }
    }
    return edges;
}

Box boxOf(Node* const* nodes, int32_t count) {
    // Starts inside out, so the first node sets both bounds. With no nodes the box stays inverted
    // and overlaps no box of ordinary coordinates.
    Box box{{1e29, 1e29, 1e29}, {-1e29, -1e29, -1e29}};
    for (int32_t k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c) {
            box.low[c] = std::min(box.low[c], nodes[k]->coordinates[c]);
            box.high[c] = std::max(box.high[c], nodes[k]->coordinates[c]);
        }
    return box;
}

// Boxes that merely touch count as overlapping, so a boundary lying against an element is still
// tested.
bool boxesOverlap(const Box& a, const Box& b) {
    for (int c = 0; c < 3; ++c)
        if (a.high[c] < b.low[c] || b.high[c] < a.low[c]) return false;
    return true;
}

// A vector of zero length stays as it is, which avoids a division by zero.
void unit(double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
        for (int c = 0; c < 3; ++c) v[c] /= length;
}

// The output must be a different array from both inputs, because they are still read after its
// first component is written.
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Inside or on an edge of the triangle, in its plane's first two coordinates.
bool insideTriangle(const double p[2], const double t[3][3]) {
    // Each d is the signed side of the point against one edge; mixed signs mean outside, whatever
    // the winding. For (0,0), (1,0), (0,1), the point (0.25,0.25) gives 0.25, 0.5, 0.25 and is
    // inside, while (1,1) gives 1, -1, 1 and is outside. The relative tolerance keeps points on an
    // edge inside despite rounding.
    double d[3];
    for (int k = 0; k < 3; ++k) {
        const double* a = t[k];
        const double* b = t[(k + 1) % 3];
        d[k] = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
    }
    double scale = 1e-12 * (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]));
    bool negative = d[0] < -scale || d[1] < -scale || d[2] < -scale;
    bool positive = d[0] > scale || d[1] > scale || d[2] > scale;
    return !(negative && positive);
}

// A positive mark is final here, while 0 or a negative mark gives way. A node marked 1 stays 1
// when layer 2 reaches it, but one marked -1 can become 2.
void takeMark(Node* node, int16_t mark) {
    if (node->layerNumber <= 0) node->layerNumber = mark;
}

// Box and edges are worked out once per element, since they are tested again for each boundary
// triangle.
struct SolidElement {
    Element* element;
    Box box;
    std::vector<std::pair<Node*, Node*>> edges;
};

// One triangle of a layer's boundary marks the ends of every element edge it cuts.
void markCrossings(const double corners[3][3], uint8_t side, int16_t mark, std::vector<SolidElement>& solids) {
    double normal[3], first[3], second[3], third[3];
    for (int c = 0; c < 3; ++c) first[c] = corners[1][c] - corners[0][c], second[c] = corners[2][c] - corners[0][c];
    cross(first, second, normal);
    unit(normal);
    // The normal points to the layer's side along the reference axis.
    if ((side && normal[1] < 0) || (!side && normal[1] > 0))
        for (double& v : normal) v = -v;
    // Builds a frame with two axes in the triangle's plane and the third along the turned normal,
    // so that a difference in the third coordinate is a signed distance from the plane.
    for (int c = 0; c < 3; ++c) first[c] = corners[1][c] - corners[0][c];
    unit(first);
    cross(normal, first, second);
    unit(second);
    for (int c = 0; c < 3; ++c) third[c] = normal[c];
    double local[3][3];
    for (int k = 0; k < 3; ++k)
        local[k][0] = dot(corners[k], first), local[k][1] = dot(corners[k], second), local[k][2] = dot(corners[k], third);
    // This box is in model axes, like the elements' boxes; the local coordinates could not be
    // compared with them.
    Box box{{1e29, 1e29, 1e29}, {-1e29, -1e29, -1e29}};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            box.low[c] = std::min(box.low[c], corners[k][c]), box.high[c] = std::max(box.high[c], corners[k][c]);
    for (SolidElement& solid : solids) {
        if (!boxesOverlap(box, solid.box)) continue;
        for (const auto& edge : solid.edges) {
            Node* a = edge.first;
            Node* b = edge.second;
            double za = dot(a->coordinates, third) - local[0][2];
            double zb = dot(b->coordinates, third) - local[0][2];
            // Edges with both ends on one side, or both in the plane, are skipped. This also keeps
            // za - zb away from zero in the division below.
            if ((za > 0 && zb > 0) || (za < 0 && zb < 0) || (za == 0 && zb == 0)) continue;
            // With za = 1 and zb = -3, t is 0.25: the crossing lies a quarter of the way from a to
            // b. If it falls inside the triangle, a takes the mark and b its negative.
            double t = za / (za - zb);
            double point[2] = {(1 - t) * dot(a->coordinates, first) + t * dot(b->coordinates, first),
                               (1 - t) * dot(a->coordinates, second) + t * dot(b->coordinates, second)};
            if (!insideTriangle(point, local)) continue;
            takeMark(a, za > 0 ? mark : (int16_t)-mark);
            takeMark(b, za > 0 ? (int16_t)-mark : mark);
        }
    }
}

}  // namespace

void markLayerRegions() {
    AttributeSetTables& a = attributeSetTables;
    // Leaving here keeps whatever marks the nodes already carry.
    if (a.propertyLayerCount == 0 || analysisSettings.modelClass != modelVolume) return;
    std::vector<SolidElement> solids;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            Element* element = volume->elements[e];
            if (!element) continue;
            solids.push_back({element, boxOf(element->nodes, element->nodeCount), solidElementEdges(element)});
        }
    }
    // Old marks must go first, because takeMark would not replace a positive one.
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->layerNumber = 0;
    // Marks start at 1, which leaves 0 for unmarked nodes and the sign for the side. Layers run in
    // table order, so the first to claim a node with a positive mark keeps it.
    for (int16_t j = 0; j < a.propertyLayerCount; ++j) {
        const PropertyLayer* layer = a.propertyLayerTable[j];
        for (int16_t b = 0; b < layer->boundaryCount; ++b) {
            const SurfaceMesh* surface = layer->boundarySurfaces[b];
            for (int32_t e = 0; surface && e < surface->elementCount; ++e) {
                const Element* face = surface->elements[e];
                // Surface elements list their nodes around the perimeter: a fan covers them.
                for (int16_t k = 1; face && k + 1 < face->nodeCount; ++k) {
                    // A face with nodes 0 to 3 gives the triangles 0-1-2 and 0-2-3.
                    double corners[3][3];
                    for (int c = 0; c < 3; ++c) {
                        corners[0][c] = face->nodes[0]->coordinates[c];
                        corners[1][c] = face->nodes[k]->coordinates[c];
                        corners[2][c] = face->nodes[k + 1]->coordinates[c];
                    }
                    markCrossings(corners, layer->side, (int16_t)(j + 1), solids);
                }
            }
        }
    }
    // The regions spread along element edges up to the nodes across their own boundaries.
    for (bool changed = true; changed;) {
        changed = false;
        for (const SolidElement& solid : solids)
            for (const auto& edge : solid.edges) {
                Node* p = edge.first;
                Node* q = edge.second;
                // A node marked 2 turns neighbours marked 0 or -1 into 2, while -2 stops it. Only
                // marks of 0 or less change, and they become positive, so a node changes at most
                // once and the outer loop ends.
                if (p->layerNumber > 0 && q->layerNumber <= 0 && q->layerNumber != -p->layerNumber) {
                    q->layerNumber = p->layerNumber;
                    changed = true;
                } else if (q->layerNumber > 0 && p->layerNumber <= 0 && p->layerNumber != -q->layerNumber) {
                    p->layerNumber = q->layerNumber;
                    changed = true;
                }
            }
    }
}

void ensureLayerTableRoom() {
    AttributeSetTables& a = attributeSetTables;
    // With a capacity of 20, a count of 18 still fits, and a count of 19 grows the table to 40.
    if (a.propertyLayerTable && a.propertyLayerCount < a.propertyLayerCapacity - 1) return;
    int32_t oldCapacity = a.propertyLayerTable ? a.propertyLayerCapacity : 0;
    a.propertyLayerCapacity = oldCapacity + layerTableGrowth;
    a.propertyLayerTable = reallocateArray<PropertyLayer*>(a.propertyLayerTable, a.propertyLayerCapacity);
    // New slots must be null because clearPropertyLayers walks the whole capacity, not just the
    // count.
    for (int32_t slot = oldCapacity; slot < a.propertyLayerCapacity; ++slot) a.propertyLayerTable[slot] = nullptr;
}

PropertyLayer* appendPropertyLayer() {
    // Room comes first, since growing may move the table that the new record is stored in.
    ensureLayerTableRoom();
    AttributeSetTables& a = attributeSetTables;
    PropertyLayer* layer = allocateArray<PropertyLayer>(1);
    a.propertyLayerTable[a.propertyLayerCount++] = layer;
    return layer;
}

void clearPropertyLayers() {
    AttributeSetTables& a = attributeSetTables;
    for (int32_t k = 0; a.propertyLayerTable && k < a.propertyLayerCapacity; ++k) {
        freeBlock(a.propertyLayerTable[k]);
        // A nulled slot keeps a later clear from freeing the same record twice.
        a.propertyLayerTable[k] = nullptr;
    }
    a.propertyLayerCount = 0;
}

void removeBoundaryFromLayer(const void* boundary, PropertyLayer* layer) {
    if (!boundary || !layer) return;
    // Both lists share one count, so the surfaces are searched only when the curves do not hold
    // the boundary, and the count drops by one at most.
    if (dropFirst(layer->boundaryCurves, layer->boundaryCount, boundary) ||
        dropFirst(layer->boundarySurfaces, layer->boundaryCount, boundary))
        --layer->boundaryCount;
}

void removeCurveFromPropertyLayers(const Curve* curve) {
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k)
        removeBoundaryFromLayer(curve, attributeSetTables.propertyLayerTable[k]);
}

void removeSurfaceFromPropertyLayers(const SurfaceMesh* surface) {
    for (int16_t k = 0; k < attributeSetTables.propertyLayerCount; ++k)
        removeBoundaryFromLayer(surface, attributeSetTables.propertyLayerTable[k]);
}

void forgetPropertySetInLayers(const PropertySet* set) {
    // Only the tie to the set is cut; the layer keeps its place, name and boundaries.
    for (int16_t k = 0; set && k < attributeSetTables.propertyLayerCount; ++k)
        if (attributeSetTables.propertyLayerTable[k]->propertySet == set)
            attributeSetTables.propertyLayerTable[k]->propertySet = nullptr;
}
