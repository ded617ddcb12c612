// The single-span definition bar (template 7000) at the top left of the frame: the
// house's length, widths, heights, arc radius, rafter interval and count, purlin counts
// and the two sections. Each accepted value goes into the definition and, while "Instant
// Update" is on, the house is rebuilt at once.
#pragma once

#include <cstdint>

#include "greenhouse/general_setting_sheet.h"

enum : int16_t {
    barFixedItem = 1, barLengthItem = 14, barBaseWidthItem = 15, barCrestWidthItem = 16, barSideHeightItem = 17,
    barCrestHeightItem = 18, barArcRadiusItem = 20, barIntervalItem = 21, barRafterCountItem = 22,
    barSidePurlinItem = 23, barArchPurlinItem = 24, barRafterDiameterItem = 25, barRafterWallItem = 26,
    barPurlinDiameterItem = 27, barPurlinWallItem = 28, barInstantUpdateItem = 32, barAdvancedSettingItem = 60
};

// The bar's command: an edit's change (acting when its text converts), a check box or a button.
void handleDefinitionBarCommand(int16_t item, uint16_t notification);
// A crest height above the gates and below what the arc radius, eave width and eave height
// allow; a refusal is noticed with the bound it broke.
bool checkCrestHeight(double candidate);
// Writes the definition's values into the bar's fields.
void showDefinitionBarValues();
