// The probe tip of the plot windows: a box of a title and value lines drawn straight onto
// the window beside an anchor point, on the side the caller names, kept inside the
// window's content; what lay under it is put back when it goes. The pointer takes the
// side cursor of the placement.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

// Where the box stands against its anchor.
constexpr int16_t tipRightAbove = 0, tipLeftAbove = 1, tipRightBelow = 2, tipLeftBelow = 3;

constexpr int32_t probeTipLineLimit = 6, probeTipTextLength = 64;

struct PlotProbeTip {
    WindowRef window;      // where it is drawn; null while none is shown
    PixelRect box;
    int16_t placement;
    // What it shows, to draw it again over a repainted window.
    PixelPoint anchor;
    PixelRect content;
    char title[probeTipTextLength];
    char lines[probeTipLineLimit][probeTipTextLength];
    int32_t lineCount;
    int16_t fillColour = 0;   // the palette colour index filling the box; 0 light yellow
    // A picture naming a line, centred at left + 15 before its text, which then starts at
    // left + 35; and one after the text (its unit), three pixels higher. The caller owns them.
    BitmapRef linePictures[probeTipLineLimit] = {};
    BitmapRef lineEndPictures[probeTipLineLimit] = {};
};

// The placement of a tip at the angle (radians) of a point seen from its centre.
int16_t probeTipPlacementOfAngle(double radians);
// Draws the tip (an earlier one of this record goes first) and returns its box. title may
// be null; content is the window area the box must stay in.
PixelRect showPlotProbeTip(PlotProbeTip* tip, WindowRef window, PixelPoint anchor, int16_t placement,
                           PixelRect content, const char* title, const char* const* lines, int32_t count);
void hidePlotProbeTip(PlotProbeTip* tip);
// The window's picture was put back whole under a shown tip: the tip is drawn over it again.
void repaintPlotProbeTip(PlotProbeTip* tip);
