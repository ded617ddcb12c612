// The field conditions in the view, while the field window is open or the display switch
// is on: objects of other sets in pink, those of the window's current set in purple,
// chosen by the set's family and kind.
#pragma once

#include <cstdint>

void drawFieldSymbols();

// The size factor of the pore-pressure symbols, 1 at the trackbar's centre (6000); each
// 1000 of the trackbar's 0 to 12000 doubles or halves it.
extern double porePressureSymbolScale;
// Takes the factor from a trackbar position and redraws the view.
void applyPorePressureScaleTrackbar(int32_t position);
// The trackbar position of the current factor.
int32_t porePressureScaleTrackbarPosition();
// The pore-pressure window's sets: a square around each node held on its own or on a
// held curve, half as wide as 3 pixels times the factor, with the held curves and surface
// meshes; the current set purple, the others pink.
void drawPorePressureSymbols();
