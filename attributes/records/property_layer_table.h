// The property layer table: named regions tied to a property set and bounded by surface
// meshes (volume models) or curves (other models). Layers come into a model only through
// the model file; the table travels with the attribute set tables.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct PropertySet;

constexpr int32_t propertyLayerNameLength = 64;
constexpr int16_t maxLayerBoundaries = 10;

struct PropertyLayer {
    PropertySet* propertySet;
    char name[propertyLayerNameLength];
    // One list is in use: surfaces in volume models, curves otherwise.
    Curve* boundaryCurves[maxLayerBoundaries];
    SurfaceMesh* boundarySurfaces[maxLayerBoundaries];
    int16_t scratchPosition;
    int16_t boundaryCount;
    uint8_t scratchFlag;
    uint8_t side;            // 1: on the positive side of its boundaries along y
};

// A zeroed layer at the end of the table.
PropertyLayer* appendPropertyLayer();
// Grows the table by 20 once the count has reached its capacity less one.
void ensureLayerTableRoom();
// Frees every layer record; the table array stays.
void clearPropertyLayers();

void removeCurveFromPropertyLayers(const Curve* curve);
void removeSurfaceFromPropertyLayers(const SurfaceMesh* surface);
// A set that is freed leaves every layer tied to it without a set.
void forgetPropertySetInLayers(const PropertySet* set);
// The first entry naming the object leaves the list, the later ones move down.
void removeBoundaryFromLayer(const void* boundary, PropertyLayer* layer);

// Volume models: marks every node of the model with its layer region, from scratch: k+1
// inside layer k, -(k+1) just across one of its boundaries, 0 elsewhere. Nothing without
// layers or in another model class.
void markLayerRegions();
// The shading code of a face whose first node's mark differs from another node's.
constexpr int32_t layerBoundaryFaceCode(int16_t first, int16_t other) { return 20000 + 100 * first + other; }
// Boundary codes lie at or above this while layers stay under a hundred; marks below it.
constexpr int32_t layerBoundaryCodeFloor = 10000;
