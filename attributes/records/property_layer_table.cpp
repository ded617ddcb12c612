// The property layer table and the layers' boundary lists.
#include "attributes/records/property_layer_table.h"

#include "attributes/records/attribute_set_tables.h"
#include "platform/memory_blocks.h"

namespace {

constexpr int32_t layerTableGrowth = 20;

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

}  // namespace

void ensureLayerTableRoom() {
    AttributeSetTables& a = attributeSetTables;
    if (a.propertyLayerTable && a.propertyLayerCount < a.propertyLayerCapacity - 1) return;
    int32_t oldCapacity = a.propertyLayerTable ? a.propertyLayerCapacity : 0;
    a.propertyLayerCapacity = oldCapacity + layerTableGrowth;
    a.propertyLayerTable = reallocateArray<PropertyLayer*>(a.propertyLayerTable, a.propertyLayerCapacity);
    for (int32_t slot = oldCapacity; slot < a.propertyLayerCapacity; ++slot) a.propertyLayerTable[slot] = nullptr;
}

PropertyLayer* appendPropertyLayer() {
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
        a.propertyLayerTable[k] = nullptr;
    }
    a.propertyLayerCount = 0;
}

void removeBoundaryFromLayer(const void* boundary, PropertyLayer* layer) {
    if (!boundary || !layer) return;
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
    for (int16_t k = 0; set && k < attributeSetTables.propertyLayerCount; ++k)
        if (attributeSetTables.propertyLayerTable[k]->propertySet == set)
            attributeSetTables.propertyLayerTable[k]->propertySet = nullptr;
}
