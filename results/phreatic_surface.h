// The phreatic surface of a seepage result: the level where the pore pressure is zero,
// drawn element by element as a line or with the saturated part filled in planar models,
// shaded wet and dry or shown as an iso-surface in volume models, chosen in "Phreatic
// Surface Display" from the seepage result menu.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// 1 "Curve", 2 "Area fill", 3 "Surface shading".
extern int16_t phreaticRendering;
// 1 "Overlay", 2 "Wireframe", 3 "Outline", 4 "Opaque shading", 5 "Transparency shading".
extern int16_t phreaticModelRendering;
// 1 "Blue", 2 "Gray".
extern int16_t phreaticColor;

constexpr int16_t phreaticCurve = 1, phreaticAreaFill = 2, phreaticSurfaceShading = 3;
constexpr int16_t phreaticOverlay = 1, phreaticWireframe = 2, phreaticOutline = 3, phreaticOpaque = 4,
                  phreaticTransparency = 5;
constexpr int16_t phreaticBlue = 1, phreaticGray = 2;

// The seepage result menu's items: 1 "Phreatic Surface", 2 "Flow Path", 3 "Discharge".
void runSeepageResultCommand(int16_t item);
// Dialog 656 modally; O.K. shows the surface of the current step, Cancel puts the three
// settings back.
void openPhreaticSurfaceDialog();
void initPhreaticDialog(WindowRef dialog);
intptr_t handlePhreaticDialogCommand(WindowRef dialog, int16_t control);
// The pore pressures of the current step, one per element-node slot (elements in table
// order); false when the run stored none.
bool computePhreaticPorePressures();
// What the last computePhreaticPorePressures found, count values.
const double* phreaticPorePressureSlots(int32_t* count);
// The phreatic curve of a planar model as text, in the file named in the dialog
// ("PhreaticSurf.txt" in the current folder unless edited): each element edge's zero
// crossing, sorted by x, points closer than 1e-6 in x merged. False when there is no
// pore pressure to read or the file cannot be written.
bool writePhreaticCurveListing();
// Display mode 13 with the rendering chosen.
void showPhreaticSurface();
// In a volume model the area fill is the software renderer's wet and dry shading.
void drawPhreaticSurface(bool areaFill);
// The iso-surface of zero pore pressure in a volume model, the model drawn as chosen, in
// the phreatic colour (light blue, or grey with "Gray"); the colour map comes back after.
void shadePhreaticSurface();
// The colour-map layout of the phreatic iso-surface: ramps of 80, four of them.
void setPhreaticColorRamp();
// Iso-surface i takes the style word i + 1 and the model shading code, and the colour map
// becomes the phreatic colour's.
void setPhreaticSurfaceShading();
// The start values of the display's settings, the discharge and flow-path tools, the
// imported pore pressures and the seepage options: part of the reset before every model.
void resetSeepageResultModule();
