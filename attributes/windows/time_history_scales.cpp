// The scales of the time-history graph of the series tables.
#include "attributes/windows/time_history_scales.h"

#include <cmath>

// Works out the scales of a graph of values against time, keeping no state between calls.
// layOutTimeHistory builds on chooseValueAxis and fixes the frame, the time per pixel and the
// origin. Ticks, labels and points are then computed from that layout, and nearestTimeStep leads
// from a time back to a row.
ValueAxis chooseValueAxis(double magnitude) {
    double unit = 1.0, m = magnitude;
    // Written as a negated test so that NaN is caught too. Zero or infinity would keep the loops
    // below from ending.
    if (!(m > 0.0) || !std::isfinite(m)) return {1, 1.0};
    while (m > 10.0) m /= 10.0, unit *= 10.0;
    while (m < 1.0) m *= 10.0, unit /= 10.0;
    // m now lies between 1 and 10. A magnitude of 37 gives m = 3.7, k = 3 and n = 8 with unit 5,
    // an axis up to 40.
    const int32_t k = (int32_t)m;
    int32_t n;
    if (k == 1) {
        n = m < 1.0001 ? 4 : m < 1.25 ? 5 : m < 1.5 ? 6 : m < 1.75 ? 7 : 8;
        unit /= 4.0;
    } else if (k <= 4) {
        // The 0.0001 absorbs rounding, so a value a hair above 3 does not gain another interval.
        n = m < k + 0.0001 ? 2 * k : m < k + 0.5 ? 2 * k + 1 : 2 * k + 2;
        unit /= 2.0;
    } else {
        n = m < k + 0.0001 ? k : k + 1;
    }
    return {n, unit};
}

double chooseTimeTick(double timePerPixel) {
    // Starts from the time across 100 pixels and rounds it down to 1, 2 or 5 times a power of ten:
    // 0.7 per pixel gives 70, hence a tick of 50.
    double s = 100.0 * timePerPixel, c = 1.0;
    if (s > 10.0) {
        while (s >= 10.0) s *= 0.1, c *= 0.1;
    } else {
        while (s < 1.0) s *= 10.0, c *= 10.0;
    }
    return (s > 5.0 ? 5.0 : s > 2.0 ? 2.0 : 1.0) / c;
}

std::vector<double> labelledTickTimes(double timeOrigin, double timePerPixel, int32_t width) {
    std::vector<double> labels;
    if (!(std::fabs(timePerPixel) >= 1e-35)) return labels;
    const double tick = chooseTimeTick(timePerPixel);
    bool otherLabelled = false;
    int32_t last = 0;
    bool any = false;
    // The cast drops the fraction, so the first tick can lie left of the origin and is then
    // skipped.
    for (int32_t j = (int32_t)(timeOrigin / tick);; ++j) {
        const int32_t d = (int32_t)((j * tick - timeOrigin) / timePerPixel);
        if (d < 0) continue;
        if (d > width) break;
        last = j;
        any = true;
        if (j % 2 == 0) {
            labels.push_back(j * tick);
            otherLabelled = otherLabelled || j != 0;
        }
    }
    if (any && last % 2 != 0 && !otherLabelled) labels.push_back(last * tick);
    return labels;
}

double zoomTimeAxis(double factor, bool in, bool* zoomed) {
    *zoomed = true;
    if (in) return factor < 32.01 ? factor * 2.0 : factor;
    factor /= 2.0;
    if (factor <= 1.0) {
        *zoomed = false;
        return 1.0;
    }
    return factor;
}

int32_t nearestTimeStep(const double (*rows)[7], int32_t count, double t) {
    if (count <= 0) return -1;
    int32_t lo = 0, hi = count - 1;
    // Halves the range until lo and hi are neighbours; a time outside the rows ends at the nearer
    // end row.
    while (hi - lo > 1) {
        const int32_t mid = (hi + lo) / 2;
        if (t >= rows[mid][0]) lo = mid;
        else hi = mid;
    }
    return rows[hi][0] - t >= t - rows[lo][0] ? lo : hi;
}

TimeHistoryLayout layOutTimeHistory(const double (*rows)[7], int32_t count, int16_t column, int32_t canvasWidth,
                                    int32_t canvasHeight, double zoom, bool zoomed, int32_t currentRow) {
    // Starts zeroed, so the early returns leave valid false.
    TimeHistoryLayout l{};
    if (count < 1) return l;
    double magnitude = 0.0;
    for (int32_t r = 0; r < count; ++r) magnitude = std::fmax(magnitude, std::fabs(rows[r][column]));
    if (!(magnitude >= 1e-35)) return l;
    if (!(magnitude <= 1e35)) {
        l.tooLarge = true;
        return l;
    }
    l.axis = chooseValueAxis(magnitude);
    const int32_t width = canvasWidth - 80, height = canvasHeight - 50, n = l.axis.intervals;
    l.middle = canvasHeight / 2;
    l.intervalHeight = height / (2 * n);
    l.frameLeft = 65;
    l.frameRight = 65 + width;
    // Rebuilt from whole intervals: height 450 with n = 8 gives 25 pixels each and a frame from 25
    // to 425.
    l.frameTop = l.middle - n * l.intervalHeight;
    l.frameBottom = l.middle + n * l.intervalHeight;
    l.innerLeft = l.frameLeft + 2;
    l.innerRight = l.frameRight - 2;
    const int32_t w = width - 4;
    const double first = rows[0][0], last = rows[count - 1][0];
    l.timePerPixel = (last - first) / w;
    if (zoomed) l.timePerPixel /= zoom;
    if (!(std::fabs(l.timePerPixel) >= 1e-35) || w < 1) return l;
    l.timeOrigin = first;
    if (zoomed && currentRow >= 0 && currentRow < count) {
        l.timeOrigin = rows[currentRow][0] - w * l.timePerPixel / 2;
        if (l.timeOrigin < first) l.timeOrigin = first;
        // Keeps the zoomed window from running past the last row, provided it is shorter than the
        // whole span.
        if (last - w * l.timePerPixel > first && l.timeOrigin > last - w * l.timePerPixel)
            l.timeOrigin = last - w * l.timePerPixel;
    }
    l.valid = true;
    return l;
}

// Pixels grow downwards, so a value of one unit lies one interval height above the middle.
void timeHistoryPoint(const TimeHistoryLayout& l, double time, double value, int32_t* x, int32_t* y) {
    *x = (int32_t)(l.innerLeft + (time - l.timeOrigin) / l.timePerPixel);
    *y = (int32_t)(l.middle - l.intervalHeight * value / l.axis.unit);
}
