// The design workbook of the house, "<model>(Design).xlsx": the overview "개요" (size, pipe
// lengths and weights, vinyl cover areas, clamps, shadow, crossing angles) and the bill of
// quantities and costs "물량", whose amounts, sums and totals are formulas.
#pragma once

#include <cstdint>

// Writes and saves the book (the save tells the user); false when it was not saved.
bool writeGreenhouseWorkbook();
void writeGreenhouseSheetHeader(const char* title);
void writeGreenhouseOverviewSheet();
void writeGreenhouseQuantitySheet();
// The unit price of a steel pipe piece: its weight pi t (D - t) L 7.85e-3 kg (D, t in mm,
// L in m) at 2500 a kg, truncated to whole hundreds.
double pipePiecePrice(double diameter, double thickness, double length);
// The pyeong of the construction cost row: area / 3.3 rounded half up.
int32_t constructionPyeong(double planeArea);
