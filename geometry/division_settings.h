// The current number of divisions and division weight that every division of
// curves reads, with the preset lists of the Divide menu and the values of the
// Curve Division window. Set at start-up; not stored in the model file.
#pragma once

#include <cstdint>

constexpr int16_t divisionPresetCapacity = 20;
// The current weight item when the Other Weight value is current.
constexpr int16_t otherWeightMarker = -1;

struct CurveDivisionSettings {
    int16_t divisionCount;          // N
    double weightFirst;             // W1
    double weightSecond;            // W2
    double weightRatio;             // W2 / W1: the last interval over the first
    int16_t divisionItems[divisionPresetCapacity];
    int16_t divisionItemCount;
    int16_t currentDivisionItem;
    double weightItems[divisionPresetCapacity][2];
    int16_t weightItemCount;
    int16_t currentWeightItem;      // or otherWeightMarker
    int16_t windowCount;            // 0 before the window first opens
    double windowWeights[2];        // W1 -1 before the window first opens
    double otherWeights[2];
    uint8_t applyAsWhole;
    uint8_t applyToNewCurves;
};
extern CurveDivisionSettings curveDivision;

void setDivisionDefaults();
// Sets W1, W2 and their ratio together.
void setDivisionWeights(double first, double second);
