// View aids: grid, images, coordinate readout, labels and layers. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "graphics/view_aids.h"

uint8_t secondGridLayout = 0;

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
