// The graph beside the soil function editor's table: the conductivity function over a
// logarithmic conductivity axis drawn by decades, the water content function over linear
// axes; the pore-pressure range widens in ten zoom steps.
#pragma once

#include <cstdint>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

struct SoilGraphLayout {
    bool logarithmic;
    double xStart, xEnd, xStep;
    int32_t firstXLine, lastXLine;
    double yTop, yBottom, yStep;            // logarithmic: the top and bottom decades
    int32_t yIntervals;                     // logarithmic: decades
    int32_t xPixelsPerStep, yPixelsPerStep;
    int32_t decadeOffsets[9];               // logarithmic: the lines of 2 to 9 above a decade
    PixelRect rect;
};

// False when the points give no graph (fewer than 2, or no intervals).
bool layOutConductivityGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                             SoilGraphLayout* layout);
bool layOutWaterContentGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                             SoilGraphLayout* layout);
PixelPoint soilGraphToScreen(const SoilGraphLayout& layout, double x, double y);

// Draws the function into the image fitted to the canvas item and shows it there; false
// when nothing was drawn.
bool drawSoilFunctionGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count,
                           bool conductivity, int16_t zoomIndex);
