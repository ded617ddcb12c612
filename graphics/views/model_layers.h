// Model layers: up to 30 groups of curves, surface meshes and volume meshes that are
// shown, dimmed or hidden together, the current layer that new objects and "assign" take,
// and the layer test of the display filters.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

struct ObjectLayer {
    int16_t number;   // the position the model file writes
    int16_t state;    // layerShown, layerHidden or layerDimmed
};
constexpr int16_t layerShown = 1, layerHidden = 0, layerDimmed = -1;
constexpr int16_t maxModelLayers = 30;

// The layer pool in display order: the first objectLayerCount entries are layers
// 1..objectLayerCount, the rest wait for reuse. Null until start-up allocates it.
extern ObjectLayer** objectLayerTable;
extern int16_t objectLayerCount;

struct LayerState {
    int16_t layerPassMode;      // 1 shown layers, -1 dimmed layers, 2 both
    uint8_t hideDimmed;         // "Hide Dimmed": dimmed layers are not drawn at all
    uint8_t rowsRefreshed;      // the palette rows were drawn once since the last reset or load
    ObjectLayer* currentLayer;
    uint8_t layersShown;        // "Model Layer": layer display and the palette are on
};
extern LayerState layerState;

void initModelLayers();
// A new model: the base layer alone, current and shown, the layer display off.
void resetModelLayers();
// The layer a new curve or surface belongs to; null while no layers exist.
ObjectLayer* layerForNewObject();
// Position of the layer in the pool (0 the base layer); -1 for none.
int32_t layerIndex(const ObjectLayer* layer);

// The palette's actions; false when a notice refused them.
bool addModelLayer();
bool deleteCurrentLayer();
bool assignCurrentLayerToSelection();
void selectCurrentLayer(int32_t index);
// A click on the shown (1 becomes 0, else 1) or dimmed (-1 becomes 0, else -1) column.
void toggleLayerShown(int32_t index);
void toggleLayerDimmed(int32_t index);

// Effective layers: a shown volume keeps its surfaces and their curves shown, a dimmed one
// keeps them at least dimmed; likewise a surface over its boundary curves.
void applyLayerVisibility();
// The filter on an object's layer (null takes the current layer) under the pass mode.
bool passesLayerFilter(const ObjectLayer* layer);
bool curvePassesLayerFilter(const Curve* curve);
bool surfacePassesLayerFilter(const SurfaceMesh* surface);
bool volumePassesLayerFilter(const VolumeMesh* volume);

// The layer count and states a model file carried, taken by the next adoptReadLayers.
void keepReadLayerStates(const int16_t* states, int32_t count);
void forgetReadLayerStates();
// After a read: the count and states the file carried (else as many layers as its
// objects name), then the effective layers.
void adoptReadLayers();
