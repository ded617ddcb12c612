// Reversing and conforming the facing of surface elements.
#include "geometry/element_facing.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The key of an edge whatever way it runs.
uint64_t edgeKey(const Node* a, const Node* b, const std::unordered_map<const Node*, uint32_t>& number) {
    // Putting the smaller number in the upper half makes both directions agree: nodes numbered 7
    // and 3 give 3 above 7 either way. Both nodes must already be in the map, since at() throws
    // for a missing one.
    uint32_t p = number.at(a), q = number.at(b);
    if (p > q) std::swap(p, q);
    return (uint64_t)p << 32 | q;
}

// +1 when the element runs from a to b along one of its edges, -1 when from b to a, else 0.
int runOf(const Element* e, const Node* a, const Node* b) {
    for (int32_t k = 0; k < e->nodeCount; ++k) {
        const Node* p = e->nodes[k];
        // The modulo closes the outline, so the last node is also tested against the first.
        const Node* q = e->nodes[(k + 1) % e->nodeCount];
        if (p == a && q == b) return 1;
        if (p == b && q == a) return -1;
    }
    return 0;
}

// Facet triangles store three entries each. Exchanging the first and third turns the winding of
// each facet, so the facets keep facing the same way as the reversed element. Elements without
// facets need only the node order.
void reverseWithFacets(Element* e) {
    reverseElementNodeOrder(e);
    if (!e->triangles) return;
    for (int32_t t = 0; t < e->triangleCount; ++t) std::swap(e->triangles[3 * t], e->triangles[3 * t + 2]);
}

}  // namespace

void reverseElementNodeOrder(Element* element) {
    Node** n = element->nodes;
    const int32_t count = element->nodeCount;
    // The general loop below would run zero times for three nodes, as 3 / 2 - 1 is 0, so the
    // triangle needs its own exchange.
    if (count == 3) {
        std::swap(n[1], n[2]);
        return;
    }
    // Eight nodes exchange positions 1 and 7, 2 and 6, 3 and 5, while 0 and 4 stay. Even positions
    // remain even, so corners stay corners and mid-side nodes stay between them.
    for (int32_t i = 1; i <= count / 2 - 1; ++i) std::swap(n[i], n[count - i]);
}

void reverseSurfaceElements(SurfaceMesh* surface) {
    for (int32_t e = 0; e < surface->elementCount; ++e) reverseWithFacets(surface->elements[e]);
}

// Spreads the facing of elements[0] outward over shared edges. An element is marked reached once
// its facing is settled, and processed once its own edges have been followed. A reached element is
// not turned again, so the first path to it decides its facing and the loop must end.
bool propagateNormalConsistency(Element* const* elements, int32_t count) {
    if (count <= 0) return false;
    // The elements of the list along each edge, so that a neighbour is found without a scan.
    std::unordered_map<const Node*, uint32_t> number;
    // A node met again keeps its first number, because emplace does not overwrite an existing
    // entry.
    for (int32_t i = 0; i < count; ++i)
        for (int32_t k = 0; k < elements[i]->nodeCount; ++k) number.emplace(elements[i]->nodes[k], (uint32_t)number.size());
    // Keys ignore direction and a reversal keeps the same set of edges, so this index stays valid
    // while elements are being turned.
    std::unordered_map<uint64_t, std::vector<int32_t>> alongEdge;
    for (int32_t i = 0; i < count; ++i) {
        const Element* e = elements[i];
        for (int32_t k = 0; k < e->nodeCount; ++k) {
            const Node* a = e->nodes[k];
            const Node* b = e->nodes[(k + 1) % e->nodeCount];
            // A repeated node makes an edge of no length, which cannot show a direction.
            if (a != b) alongEdge[edgeKey(a, b, number)].push_back(i);
        }
    }
    std::vector<uint8_t> reached((size_t)count, 0), processed((size_t)count, 0);
    reached[0] = 1;
    bool reversed = false, grew = true;
    // A neighbour later in the list is handled in the same pass; one earlier in the list waits for
    // the next pass, which grew requests.
    while (grew) {
        grew = false;
        for (int32_t i = 0; i < count; ++i) {
            if (!reached[(size_t)i] || processed[(size_t)i]) continue;
            processed[(size_t)i] = 1;
            const Element* e = elements[i];
            for (int32_t k = 0; k < e->nodeCount; ++k) {
                const Node* a = e->nodes[k];
                const Node* b = e->nodes[(k + 1) % e->nodeCount];
                if (a == b) continue;
                for (int32_t j : alongEdge[edgeKey(a, b, number)]) {
                    if (j == i || reached[(size_t)j]) continue;
                    int run = runOf(elements[j], a, b);
                    if (run == 0) continue;
                    reached[(size_t)j] = 1;
                    grew = true;
                    // Neighbours that agree run their shared edge in opposite directions, so the
                    // same direction means a conflict. If this element runs 2 to 3 and the
                    // neighbour is 2, 3, 6, 5, the reversal gives 2, 5, 6, 3, whose closing edge
                    // runs 3 to 2.
                    if (run > 0) {
                        reverseWithFacets(elements[j]);
                        reversed = true;
                    }
                }
            }
        }
    }
    return reversed;
}

bool reverseSelectedSurfaceNormals() {
    bool any = false;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        reverseSurfaceElements(surface);
        any = true;
    }
    if (!any) reportNotice("Select the surfaces to revert their normal directions.");
    return any;
}

bool conformSelectedSurfaceNormals() {
    // A face between two volumes faces out of one of them whichever way it turns.
    std::unordered_map<const SurfaceMesh*, int32_t> volumesOf;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t f = 0; f < volume->surfaceCount; ++f)
            if (volume->surfaces[f]) ++volumesOf[volume->surfaces[f]];
    }
    std::vector<Element*> elements;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        auto shared = volumesOf.find(surface);
        // A surface listed more than once among the volumes is dropped from the selection as well
        // as from the work, so the selection afterwards shows what was considered.
        if (shared != volumesOf.end() && shared->second > 1) {
            surface->selected = 0;
            continue;
        }
        // All selected surfaces go into one list, so facing carries over from mesh to mesh where
        // they share nodes. The first element of the first remaining surface sets the direction.
        elements.insert(elements.end(), surface->elements, surface->elements + surface->elementCount);
    }
    if (elements.empty()) {
        reportNotice("Select the surfce to make the surface normal consistent.");
        return false;
    }
    if (!propagateNormalConsistency(elements.data(), (int32_t)elements.size())) {
        reportNotice("No inconsistent surface normals.  No action is taken.");
        return false;
    }
    return true;
}

// Codes count quarter turns, and three quarters one way equal one quarter the other way. Code 2
// with step 1 gives 3, which becomes -1; code -2 with step -1 gives -3, which becomes 1. A sum of
// 4 either way is a full turn and becomes 0.
int8_t turnedInPlaneAxisCode(int8_t code, int step) {
    int turned = code + step;
    if (turned == 3) turned = -1;
    else if (turned == -3) turned = 1;
    else if (turned == 4 || turned == -4) turned = 0;
    return (int8_t)turned;
}

bool turnSelectedSurfaceAxes(int step) {
    bool any = false;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface->selected) continue;
        any = true;
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (Element* element = surface->elements[e])
                element->inPlaneAxisCode = turnedInPlaneAxisCode(element->inPlaneAxisCode, step);
    }
    if (!any) reportNotice("Select the surfaces to revert their normal directions.");
    return any;
}
