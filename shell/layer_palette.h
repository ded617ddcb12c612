// The layer palette under the coordinate bar of the single tool bar: the "Model Layer"
// and "Hide Dimmed" boxes, the new, assign and delete buttons and one row per layer
// (current-layer marker, number, shown and dimmed marks).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Commands of the palette; the rows' codes are these plus the layer's position.
constexpr int16_t layerCommandSwitch = 71, layerCommandHideDimmed = 72, layerCommandNew = 73,
                  layerCommandAssign = 74, layerCommandDelete = 75, layerCommandMarker = 76,
                  layerCommandNumber = 106, layerCommandShown = 136, layerCommandDimmed = 166,
                  layerCommandLast = 195;
// Where the palette starts on the bar: under the coordinate bar's three fields.
constexpr int32_t layerPaletteTop = 566;
constexpr int32_t layerRowPitch = 17;

extern WindowRef layerSwitchBox;      // "Model Layer"
extern WindowRef hideDimmedBox;       // "Hide Dimmed"
extern WindowRef layerPaletteWindow;  // the buttons and the rows
extern WindowRef layerPaletteButtons;

void createLayerPalette();
// After a model is read or reset: the file's layers, the palette shown or hidden, the rows.
void refreshLayerPaletteAfterLoad();
// A palette command (71 to 195); then the effective layers and a redraw of the view.
void handleLayerPaletteClick(int16_t code);
// The row item of a command code; null when there is none.
WindowRef layerPaletteItem(int16_t code);
bool isLayerBoxChecked(WindowRef box);

intptr_t layerPaletteItemWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
