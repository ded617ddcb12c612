// Interface volume meshes and their hosts and neighbours.
// LEAST: hosts and neighbours are found through shared surface meshes, not through the
// faces of the interface elements.
#include "attributes/interface_volumes.h"

#include "attributes/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

namespace {

int16_t firstElementType(const VolumeMesh* volume) {
    if (!volume || volume->elementCount < 1 || !volume->elements[0]) return -1;
    const PropertySet* set = getPropertySetOfObject(volume->elements[0]);
    return set ? set->elementType : -1;
}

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
    for (int32_t v = 0; v < modelTables.volumeMeshCount && count < limit; v++) {
        VolumeMesh* other = modelTables.volumeMeshTable[v];
        if (other != volume && !isInterface(other) && sharesSurface(volume, other)) found[count++] = other;
    }
    return count;
}

}  // namespace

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

bool findInterfaceNeighbourVolumes(const VolumeMesh* volume, VolumeMesh* pair[2]) {
    pair[0] = pair[1] = nullptr;
    return collectSharing(volume, pair, 2) == 2;
}
