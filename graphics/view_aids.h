// View aids: grid, images, coordinate readout, labels and layers.
#pragma once

#include <cstdint>

extern uint8_t secondGridLayout;        // the grid layout of the pre- and post-processing variant

void initGridSettings();
void initImageSettings();
void initCoordinateReadout();
void initLayers();
void applyLabelPreferences();
void layoutGridForWindow();
void resetLayers();
void resetLayerPalette();
void resetGridDisplay();
void updateCoordinateReadout();
// Object layers: the first entry is the current layer, then the layers in order.
struct ObjectLayer;
extern ObjectLayer** objectLayerTable;
extern int16_t objectLayerCount;
extern uint8_t layerSwitchOn;           // new objects go to the current layer
// The layer a new curve or surface belongs to; null while no layers exist.
ObjectLayer* layerForNewObject();
