// View aids: grid, images, coordinate readout, labels and layers. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/view_aids.h"

uint8_t secondGridLayout = 0;
ObjectLayer** objectLayerTable = nullptr;
int16_t objectLayerCount = 0;
uint8_t layerSwitchOn = 0;

ObjectLayer* layerForNewObject() {
    if (!objectLayerTable || objectLayerCount < 1) return nullptr;
    if (layerSwitchOn || objectLayerCount < 2) return objectLayerTable[0];
    return objectLayerTable[1];
}

void initGridSettings() {}
void initImageSettings() {}
void initCoordinateReadout() {}
void initLayers() {}
void applyLabelPreferences() {}
void layoutGridForWindow() {}
void resetLayers() {}
void resetLayerPalette() {}
void resetGridDisplay() {}
void updateCoordinateReadout() {}
