/*
 * Fills the one shared settings record with its start values and keeps the weight ratio in step
 * with the two weights it is derived from.
 */
#include "geometry/division_settings.h"

CurveDivisionSettings curveDivision;

void setDivisionDefaults() {
    CurveDivisionSettings& s = curveDivision;
    s = CurveDivisionSettings{};
    s.divisionCount = 6;
    setDivisionWeights(1, 1);
    const int16_t presets[] = {1, 2, 3, 4, 6, 8, 10, 20};
    s.divisionItemCount = 0;
    for (int16_t v : presets) s.divisionItems[s.divisionItemCount++] = v;
    // A zero-based index: entry 4 of the presets is 6, the same value as divisionCount above.
    s.currentDivisionItem = 4;
    s.weightItemCount = 4;
    for (int16_t i = 0; i < 4; ++i) {
        s.weightItems[i][0] = 1;
        s.weightItems[i][1] = i + 1;
    }
    s.currentWeightItem = 0;
    s.windowCount = 0;
    s.windowWeights[0] = -1;
    s.windowWeights[1] = -1;
    s.otherWeights[0] = s.otherWeights[1] = 1;
    s.applyAsWhole = 0;
    s.applyToNewCurves = 0;
}

void setDivisionWeights(double first, double second) {
    curveDivision.weightFirst = first;
    curveDivision.weightSecond = second;
    // Weights 1 and 3 give a ratio of 3; first is the divisor and must not be zero.
    curveDivision.weightRatio = second / first;
}
