// The graph of a property relation beside the relation editor's table: strain relations
// over a logarithmic strain axis with decade lines, temperature relations over linear
// axes whose temperature range widens in ten zoom steps. The layouts are worked out from
// the points and the plot area; the drawing goes to an image the editor shows.
#pragma once

#include <cstdint>

#include "attributes/windows/point_graph.h"

struct StrainGraphLayout {
    int32_t firstDecade, lastDecade;        // powers of ten at the left and right edges
    double firstDecadeValue;
    double factorStep, factorOrigin;
    int32_t firstFactorLine, lastFactorLine;
    int32_t pixelsPerInterval, pixelsPerDecade;
    int32_t lineOffsets[9];                 // the lines of 2 to 9 and the next decade within a decade
    PixelRect rect;                         // the plot frame, shrunk to whole intervals
};

struct TemperatureGraphLayout {
    double xLow, xHigh, xStep, xOrigin;
    int32_t firstXLine, lastXLine;
    double topFactor, bottomFactor, factorStep;
    int32_t factorIntervals;
    int32_t pixelsPerFactorInterval, pixelsPerXInterval;
    PixelRect rect;
};

// False when the points give no graph (fewer than 2, or all at one temperature).
bool layOutStrainGraph(const double (*points)[2], int32_t count, const PixelRect& area, StrainGraphLayout* layout);
bool layOutTemperatureGraph(const double (*points)[2], int32_t count, const PixelRect& area, int16_t zoomIndex,
                            TemperatureGraphLayout* layout);
PixelPoint strainGraphToScreen(const StrainGraphLayout& layout, double x, double factor);
PixelPoint temperatureGraphToScreen(const TemperatureGraphLayout& layout, double x, double factor);
// The axis label of a temperature line.
void formatTemperatureAxisLabel(double value, char* text, int32_t capacity);
// The labels of the other grid lines as drawn: the strain graph's decade lines, from 0 at
// its first decade; its factor lines, numbered from factor 0 as the layout's first and
// last lines are; the temperature graph's factor lines, from 0 at its bottom factor.
void formatStrainDecadeLabel(const StrainGraphLayout& layout, int32_t decade, char* text, int32_t capacity);
void formatStrainFactorLabel(const StrainGraphLayout& layout, int32_t line, char* text, int32_t capacity);
void formatTemperatureFactorLabel(const TemperatureGraphLayout& layout, int32_t line, char* text, int32_t capacity);

// The graph as last drawn: its layout stays while points are picked and dragged, so the
// grid does not move under the pointer.
struct RelationGraphView {
    bool valid, strain;
    StrainGraphLayout strainLayout;
    TemperatureGraphLayout temperatureLayout;
};
PixelPoint relationGraphToScreen(const RelationGraphView& view, double x, double factor);
void relationGraphFromScreen(const RelationGraphView& view, PixelPoint p, double* x, double* factor);
bool isInsideRelationGraph(const RelationGraphView& view, PixelPoint p);
// The first point within 2 pixels of p in both directions; -1 when none.
int32_t hitRelationGraphPoint(const RelationGraphView& view, const double (*points)[2], int32_t count, PixelPoint p);

// Draws the relation into the image, fitted to the canvas item, and shows it there; with
// newRanges the layout is worked out again, else the view's is kept. The selected point
// is marked in red. False when nothing was drawn (the canvas keeps its last picture).
bool drawRelationGraph(OffscreenImage* image, WindowRef canvas, const double (*points)[2], int32_t count,
                       bool strain, int16_t zoomIndex, bool newRanges, RelationGraphView* view, int32_t selected);
