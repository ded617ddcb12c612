// The value rows of the property window: which rows carry a variation with
// depth (the "f" buttons) and which a help mark (the "?" buttons).
#pragma once

#include <cstdint>

constexpr int16_t propertyWindowRowCount = 30;

// The variation records of a property set a row can be bound to.
enum PropertyVariationRecord : int16_t {
    variationNone = -1, variationModulus, variationSecondModulus, variationThirdModulus,
    variationStrength, variationFrictionAngle, variationUnitWeight
};

extern int16_t propertyRowVariation[propertyWindowRowCount];   // PropertyVariationRecord per row
extern int16_t propertyRowHelpMark[propertyWindowRowCount];    // 0 none, 1, 2

void clearPropertyRowMarks();
// Binds a row to a variation record; only while "Geotechnical" is on.
void bindRowVariation(int16_t row, int16_t variation);
void setRowHelpMark(int16_t row, int16_t mark);
