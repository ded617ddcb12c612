// The Divide menu with its preset lists and their editors, the Other Weight dialog,
// and the modeless Curve Division window.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Dialog templates.
enum : uint16_t { divisionItemsDialog = 503, weightItemsDialog = 505, otherWeightDialog = 506, curveDivisionDialog = 507 };

extern WindowRef curveDivisionWindow;
extern uint8_t curveSelected, dividedCurveSelected;
extern int32_t firstNewCurve;

void buildDivideMenu();
void updateDivideMenu();
void runDivideMenuCommand(int16_t position);
void editDivisionItems();
void editWeightItems();
void chooseOtherWeight();

void openCurveDivisionWindow();
void closeCurveDivisionWindow();
void handleCurveDivisionCommand(int16_t item);
void stepDivisionCount(bool up);
void refreshCurveDivisionWindow();
void updateCurveSelectionFlags();
