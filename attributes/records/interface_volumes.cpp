// Interface volume meshes and their hosts and neighbours.
// LEAST: hosts and neighbours are found through shared surface meshes, not through the
// faces of the interface elements.
#include "attributes/records/interface_volumes.h"

#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <utility>

namespace {

// The type comes from the set of the first element alone, so that element speaks for the whole
// volume. An unmeshed volume, an empty first slot or an element without a set gives -1.
int16_t firstElementType(const VolumeMesh* volume) {
    if (!volume || volume->elementCount < 1 || !volume->elements[0]) return -1;
    const PropertySet* set = getPropertySetOfObject(volume->elements[0]);
    return set ? set->elementType : -1;
}

// Surface meshes are compared by pointer, so two separate surfaces in the same place do not count
// as shared. The test for null keeps two empty slots from passing as a match.
bool sharesSurface(const VolumeMesh* a, const VolumeMesh* b) {
    for (int16_t i = 0; i < a->surfaceCount; i++)
        for (int16_t k = 0; k < b->surfaceCount; k++)
            if (a->surfaces[i] && a->surfaces[i] == b->surfaces[k]) return true;
    return false;
}

bool isInterface(const VolumeMesh* volume) {
    int16_t type = firstElementType(volume);
    return type == elementSurfaceInterface3d || type == elementVolumeInterface;
}

// Up to `limit` other volume meshes, not interfaces themselves, that share a surface
// mesh with the volume.
int collectSharing(const VolumeMesh* volume, VolumeMesh** found, int limit) {
    int count = 0;
    // The search goes in table order and stops as soon as the limit is reached, so with a limit of
    // 1 the volume nearest the start of the table wins.
    for (int32_t v = 0; v < modelTables.volumeMeshCount && count < limit; v++) {
        VolumeMesh* other = modelTables.volumeMeshTable[v];
        if (other != volume && !isInterface(other) && sharesSurface(volume, other)) found[count++] = other;
    }
    return count;
}

// An interface volume by its code, or by the set of its elements (cut-offs on surfaces
// are made as interface volumes).
bool isInterfaceOrCutoff(const VolumeMesh* volume) {
    return volume->kindCode == interfaceVolumeCode || isInterface(volume) || firstElementType(volume) == elementCutoff3d;
}

bool listsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    // A null surface is never found, which lets callers pass the missing face of a volume with
    // fewer than two surfaces.
    for (int16_t i = 0; i < volume->surfaceCount; i++)
        if (surface && volume->surfaces[i] == surface) return true;
    return false;
}

// Nodes are matched by pointer and in any order, so a solid's face is recognised however its nodes
// are numbered. A coincident but separate node does not match.
bool holdsAll(const Element* element, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        bool found = false;
        for (int32_t j = 0; j < element->nodeCount && !found; ++j) found = element->nodes[j] == nodes[k];
        if (!found) return false;
    }
    return true;
}

// The plain mean of the node positions; the count must be above zero.
void centroidOf(Node* const* nodes, int32_t count, double c[3]) {
    c[0] = c[1] = c[2] = 0.0;
    for (int32_t k = 0; k < count; ++k)
        for (int i = 0; i < 3; ++i) c[i] += nodes[k]->coordinates[i] / count;
}

// The first element of a solid volume beside the interface that holds all the nodes.
const Element* findSolidHolding(const VolumeMesh* interface, Node* const* nodes, int32_t count) {
    const SurfaceMesh* face0 = interface->surfaceCount > 0 ? interface->surfaces[0] : nullptr;
    const SurfaceMesh* face1 = interface->surfaceCount > 1 ? interface->surfaces[1] : nullptr;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        const VolumeMesh* other = modelTables.volumeMeshTable[v];
        // Another interface or cut-off on the same face could hold the same nodes, and its
        // centroid would not tell on which side the solid lies.
        if (other == interface || isInterfaceOrCutoff(other)) continue;
        // Volumes that list neither of the interface's first two surfaces are passed over before
        // their elements are searched.
        if (!listsSurface(other, face0) && !listsSurface(other, face1)) continue;
        for (int32_t e = 0; e < other->elementCount; ++e)
            if (holdsAll(other->elements[e], nodes, count)) return other->elements[e];
    }
    return nullptr;
}

// The nodes after each face's first node in reverse order, in both faces.
void reverseInterfaceElementFaces(Element* element) {
    int32_t half = element->nodeCount / 2;
    for (int32_t face = 0; face < 2; ++face) {
        Node** nodes = element->nodes + face * half;
        for (int32_t i = 1, j = half - 1; i < j; ++i, --j) std::swap(nodes[i], nodes[j]);
    }
}

}  // namespace

int32_t orientInterfaceVolumes() {
    int32_t turned = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; v++) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isInterfaceOrCutoff(volume)) continue;
        const Element* first = volume->elements[0];
        int32_t half = first->nodeCount / 2;
        // Fewer than three nodes on a face give no normal to test.
        if (half < 3) continue;
        const Element* solid = findSolidHolding(volume, first->nodes, half);
        if (!solid) continue;
        double from[3], to[3], d[3], u[3], w[3], m[3];
        centroidOf(solid->nodes, solid->nodeCount, from);
        centroidOf(first->nodes, half, to);
        for (int i = 0; i < 3; ++i) {
            d[i] = to[i] - from[i];
            u[i] = first->nodes[1]->coordinates[i] - first->nodes[0]->coordinates[i];
            w[i] = first->nodes[2]->coordinates[i] - first->nodes[1]->coordinates[i];
        }
        m[0] = u[1] * w[2] - u[2] * w[1];
        m[1] = u[2] * w[0] - u[0] * w[2];
        m[2] = u[0] * w[1] - u[1] * w[0];
        // A positive product means that the normal points away from the solid; zero also leaves
        // the volume as it is. With d = (0,0,1), u = (1,0,0) and w = (0,1,0), m is (0,0,1) and the
        // product 1; with u and w exchanged it is -1 and the volume is turned.
        if (d[0] * m[0] + d[1] * m[1] + d[2] * m[2] >= 0.0) continue;
        // The first element decides for the whole volume, so its elements have to be numbered in
        // the same sense.
        for (int32_t e = 0; e < volume->elementCount; ++e) reverseInterfaceElementFaces(volume->elements[e]);
        ++turned;
    }
    return turned;
}

bool isSurfaceInterfaceVolume(const VolumeMesh* volume) {
    return firstElementType(volume) == elementSurfaceInterface3d;
}

bool isTwoSidedInterfaceVolume(const VolumeMesh* volume) {
    return firstElementType(volume) == elementVolumeInterface;
}

VolumeMesh* findInterfaceHostVolume(const VolumeMesh* volume) {
    VolumeMesh* host = nullptr;
    return collectSharing(volume, &host, 1) == 1 ? host : nullptr;
}

// The pair is filled in table order, not in the order of the interface's surfaces. On false,
// pair[0] may still hold the one neighbour that was found.
bool findInterfaceNeighbourVolumes(const VolumeMesh* volume, VolumeMesh* pair[2]) {
    pair[0] = pair[1] = nullptr;
    return collectSharing(volume, pair, 2) == 2;
}
