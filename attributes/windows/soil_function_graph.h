// The graph beside the soil function editor's table: the conductivity function over a
// logarithmic conductivity axis drawn by decades, the water content function over linear
// axes; the pore-pressure range widens in ten zoom steps.
#pragma once

#include <cstdint>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

struct SoilGraphLayout {
    bool logarithmic;
    // The pre- and post-processing edition's moisture graph: x from a tenth of the width
    // over 0.8 of it, y as log10(1 + |y|) up from the bottom to 0.9 of the height at the
    // reference value.
    bool moisture, relativeConductivity;
    double xMin, xScale, yScale, xOriginPixel, yReferencePixel;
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
// The initial seepage condition: depth against pore pressure or water content, both
// linear, the value axis a tenth beyond the values on whole steps of 1, 2, 2.5 or 5.
bool layOutInitialSeepageGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                               SoilGraphLayout* layout);
// The moisture graph of the relative conductivity (reference: the largest value) or of
// the suction (reference: the smallest) inside the canvas; false when the points give no
// width or no height.
bool layOutMoistureGraph(const double (*points)[2], int32_t count, const PixelRect& canvas, bool relativeConductivity,
                         SoilGraphLayout* layout);
PixelPoint soilGraphToScreen(const SoilGraphLayout& layout, double x, double y);
void soilGraphFromScreen(const SoilGraphLayout& layout, PixelPoint p, double* x, double* y);
bool isInsideSoilGraph(const SoilGraphLayout& layout, PixelPoint p);
// The first point within 2 pixels of p in both directions; -1 when none.
int32_t hitSoilGraphPoint(const SoilGraphLayout& layout, const double (*points)[2], int32_t count, PixelPoint p);

// The graph as last drawn: its layout stays while points are picked and dragged, so the
// grid does not move under the pointer.
struct SoilGraphView {
    bool valid;
    SoilGraphLayout layout;
};

// Draws the function into the image fitted to the canvas item and shows it there; with
// newRanges (or no valid view) the layout is worked out again, else the view's is kept.
// The pre- and post-processing edition draws its moisture graphs.
// The selected point is marked in red. False when nothing was drawn.
bool drawSoilFunctionGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count,
                           bool conductivity, int16_t zoomIndex, bool newRanges, SoilGraphView* view,
                           int32_t selected, bool initialCondition = false);
