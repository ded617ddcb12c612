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
