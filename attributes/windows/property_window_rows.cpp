// Variation bindings and help marks of the property window's value rows.
#include "attributes/windows/property_window_rows.h"

#include "model/project_setup.h"

// Keeps two parallel tables indexed by row number, reset together and then filled through setters
// that ignore rows outside 0 to 29.
int16_t propertyRowVariation[propertyWindowRowCount];
int16_t propertyRowHelpMark[propertyWindowRowCount];

void clearPropertyRowMarks() {
    for (int16_t row = 0; row < propertyWindowRowCount; ++row) {
        propertyRowVariation[row] = variationNone;
        propertyRowHelpMark[row] = 0;
    }
}

void bindRowVariation(int16_t row, int16_t variation) {
    // With the geotechnical switch off the call is dropped, and the row keeps the value it had.
    if (row < 0 || row >= propertyWindowRowCount || !analysisSettings.geotechnical) return;
    propertyRowVariation[row] = variation;
}

void setRowHelpMark(int16_t row, int16_t mark) {
    if (row < 0 || row >= propertyWindowRowCount) return;
    propertyRowHelpMark[row] = mark;
}
