// The "Performance Curve" window: the stored sweep's indices drawn as a family of curves,
// by design method, ordinate, abscissa and curve variable, with a tip at each point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawing_targets.h"
#include "platform/window_system.h"

constexpr uint16_t performanceCurveTemplate = 7046;
enum PerformanceCurveItem : int16_t {
    curveMethodCombo = 2, curveSafetyFactorRadio = 4, curveLoadFactorRadio = 5, curveByRaftersRadio = 7,
    curveBySectionAreaRadio = 8, curveByWeightRadio = 9, curveVariableRaftersRadio = 11,
    curveVariableSectionRadio = 12, curveDataPointsBox = 13, curveSpecifyMaxBox = 14, curveMaxEdit = 15,
    curveCurrentModelBox = 16, curveByNumberRadio = 18, curveByIntervalRadio = 19
};

// The window's state, reset at every opening.
struct PerformanceCurveState {
    int16_t methodEntry;        // 52 allowable stress, 53 ultimate strength, 54 LRFD
    int16_t ordinate;           // 1 safety factor, 2 load factor
    int16_t abscissa;           // 1 rafter count, 2 section area, 3 total rafter weight
    int16_t curveVariable;      // 1 a curve per rafter count, 2 per section
    int16_t byNumber;           // 1 by the number of rafters, 0 by the interval
    bool showDataPoints, showCurrentModel, specifyMax;
    double ordinateMax;         // -1 not given
    std::vector<std::vector<double>> plotted;            // a row per rafter count
    std::vector<std::vector<PixelPoint>> screenPoints;   // where each value was drawn; x < 0 for a gap
    std::vector<int16_t> comboEntries;                   // the method entry of each combo line
    OffscreenImage image;
    PixelRect content;          // the graph's area, client coordinates
    WindowRef window;
    uint8_t keptHoverTips;
    PixelRect tip;              // the shown tip, left -1000 for none
};
PerformanceCurveState& performanceCurveState();

// The ordinate's top and ticks for the largest value y.
struct OrdinateTicks {
    double top;
    std::vector<double> ticks;
};
OrdinateTicks choosePerformanceOrdinateTicks(double y);
// The abscissa step of the rafter weight axis over a range.
double weightAxisStep(double range);
// The label of a rafter interval: "%.1g" from 10, "%.2g" from 1, else "%.3g".
void formatRafterIntervalLabel(double interval, char* out, size_t size);

void resetPerformanceCurveState();
// The menu command: the notice "Performance analysis results do not exist." without a
// stored sweep, else the window over the first stored method.
void openPerformanceCurve();
void closePerformanceCurve();
void handlePerformanceCurveControl(int16_t control, int16_t notification);
void redrawPerformanceCurve();
// The drawn point nearest to a point of the graph's image, within a squared distance
// below 8 pixels (the first found of equals); false for none.
bool findNearestPerformancePoint(int32_t x, int32_t y, int32_t* row, int32_t* column);
// The tip's three lines of a point: "N=%d" (or "P=%g" by the interval), "S=%g x %g" and
// "F=%g" with the plotted value.
void formatPerformanceTip(int32_t row, int32_t column, char lines[3][48]);
// The tip of the point under the pointer (client coordinates): placed right of and below
// it where it fits; returns its rectangle, left -1000 when no point is near.
PixelRect probePerformanceCurve(int32_t x, int32_t y);
// The plotted value of each point: the index, or 1 / index for the load factor.
void computePlottedValues();
