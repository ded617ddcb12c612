// View aids: grid, images, coordinate readout, labels and layers.
#pragma once

#include <cstdint>

extern uint8_t secondGridLayout;        // the grid layout of the pre- and post-processing variant

// The drawing grid: shown or not, and its three planes (XY, YZ, ZX), each shown or not;
// the planes pass through the grid origin (gridBox[2]).
struct GridPlaneState {
    uint8_t gridShown;
    uint8_t planeShown[3];
};
extern GridPlaneState gridPlanes;

void initGridSettings();
void initImageSettings();
void initCoordinateReadout();
void initLayers();
void applyLabelPreferences();
// Fits the grid box to the model and the base scale to the view window.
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
