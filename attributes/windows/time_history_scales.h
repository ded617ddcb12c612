// The scales of the series tables' time-history graph: the value axis symmetric about
// zero, the time ticks and their labels, the zoom steps and the row nearest a time.
#pragma once

#include <cstdint>
#include <vector>

// The value axis for the largest magnitude M: n intervals of unit each side of zero.
struct ValueAxis {
    int32_t intervals;
    double unit;
};
ValueAxis chooseValueAxis(double magnitude);
// The time between ticks for a time per pixel.
double chooseTimeTick(double timePerPixel);
// The times labelled under the axis from the origin over width pixels: every second tick
// (the even ones), or the last tick when no other than the one at 0 would be labelled.
std::vector<double> labelledTickTimes(double timeOrigin, double timePerPixel, int32_t width);
// The zoom buttons: in doubles up to 64; out halves and at 1 leaves the zoom (*zoomed off).
double zoomTimeAxis(double factor, bool in, bool* zoomed);
// The row whose time is nearest t among ascending times; a tie goes to the earlier row.
int32_t nearestTimeStep(const double (*rows)[7], int32_t count, double t);

// Where the graph of one value column of the rows lies in a canvas: the frame, the inner
// strip of the time axis, the middle line and interval height of the value axis, and the
// time scale. valid is false when every value is zero, a value is beyond 1e35 (tooLarge)
// or all rows lie at one time.
struct TimeHistoryLayout {
    bool valid, tooLarge;
    ValueAxis axis;
    int32_t frameLeft, frameRight, frameTop, frameBottom, innerLeft, innerRight, middle, intervalHeight;
    double timePerPixel, timeOrigin;
};
TimeHistoryLayout layOutTimeHistory(const double (*rows)[7], int32_t count, int16_t column, int32_t canvasWidth,
                                    int32_t canvasHeight, double zoom, bool zoomed, int32_t currentRow);
// The pixel of a row in the layout.
void timeHistoryPoint(const TimeHistoryLayout& layout, double time, double value, int32_t* x, int32_t* y);
// The layout of the last drawing of the open graph.
TimeHistoryLayout timeHistoryViewerLayout();
