// The "Model Configuration" window: the house's sizes beside the view, with
// its quantities, clamps, shadow, angles, editable unit costs, material costs and the pipe
// breakdown. The unit costs are stored with the house.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

extern WindowRef modelConfigurationWindow;   // null while closed
constexpr uint16_t modelConfigurationDialog = 7047;

// Value controls of the window.
enum : int16_t {
    mcTotalLength = 7, mcBaseWidth = 8, mcPlaneArea = 9, mcRafterLength = 16, mcPurlinLength = 17,
    mcGateLength = 129, mcRafterWeight = 18, mcPurlinWeight = 19, mcGateWeight = 130, mcTotalWeight = 20,
    mcRoofArea = 26, mcSideArea = 27, mcFrontBackArea = 28, mcTotalArea = 29, mcNormalClamps = 34,
    mcDisasterClamps = 35, mcTotalClamps = 42, mcShadowArea = 46, mcShadowRatio = 47, mcCrestAngle = 123,
    mcEaveAngle = 124, mcPipeUnitCost = 77, mcNormalClampUnitCost = 78, mcVinylUnitCost = 79,
    mcDisasterClampUnitCost = 80, mcPipeCost = 100, mcVinylCost = 101, mcClampCost = 119,
    mcNormalClampCost = 102, mcDisasterClampCost = 103, mcCostSum = 116
};
// The breakdown's fixed rows: rafters and purlins of the roof, the side and underground,
// each section, length and count; then the class rows from 151.
enum : int16_t { mcRafterRoofRow = 240, mcRafterSideRow = 340, mcRafterUnderRow = 440, mcPurlinRoofRow = 250,
              mcPurlinSideRow = 350, mcPurlinUnderRow = 450, mcFirstClassRow = 3, mcLastClassRow = 11 };
constexpr int16_t breakdownClassItem(int16_t row) { return (int16_t)(139 + 4 * row); }

// Opens the window at the right of the view (raised when open) and fills it.
void showModelConfigurationWindow();
// Labels, currency pictures and the unit-cost fields, in the interface's language.
void reportGreenhouseSpecification();
// Recomputes the quantities and writes them into the open window; nothing while closed.
void updateGreenhouseSpecification();
// After a command that changed the house: the open window shows it again.
void refreshModelConfigurationWindow();
// An edit of a unit-cost field: a number is stored and everything recomputed.
void handleUnitCostEdit(int16_t control);
void closeModelConfigurationWindow();
// The currency pictures as texts: 0 the currency, 1 with the closing bracket, 2 a square
// length, 3 a kilogram.
std::string greenhouseCurrencyText(int16_t offset);
