// Model drawing: stock pens and brushes, colour maps and the one redraw entry point. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "graphics/model_drawing.h"
#include "graphics/colour_tables.h"
#include "shell/view_windows.h"

void createStockPensAndBrushes() { createStockPens(); }
void deleteStockPensAndBrushes() { deleteStockPens(); }
void resetMeshedCurveDisplay() {}
void resetColourMap() {}
void resetNodeSymbols() {}
void resetViewPalette() {}
void redrawGraphicView(int16_t kind, bool erase) {
    (void)kind;
    if (currentViewWindow) invalidateWindow(currentViewWindow, erase);
}
