// Model drawing: stock pens and brushes, colour maps and the one redraw entry point.
#pragma once

#include <cstdint>

void createStockPensAndBrushes();
void deleteStockPensAndBrushes();
void resetMeshedCurveDisplay();
void resetColourMap();
void resetNodeSymbols();
void resetViewPalette();
void redrawGraphicView(int16_t kind, bool erase);
