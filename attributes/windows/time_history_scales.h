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
