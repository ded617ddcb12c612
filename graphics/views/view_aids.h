// View aids: grid, images, coordinate readout, labels and layers.
#pragma once

#include <cstdint>

#include "graphics/views/model_layers.h"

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
void resetGridDisplay();
void updateCoordinateReadout();
