// The "General Setting" sheet of the greenhouse ("Basic Setting" on the definition bar):
// the ground support and the load condition of the house. The pages write the definition
// while the user edits; Cancel puts back what the sheet found.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The "Ground Support Condition" page, Korean and English; its support radios give
// `groundSupportKind` 0 to 3.
constexpr uint16_t groundSupportPageKorean = 7010, groundSupportPageEnglish = 7011;
constexpr int16_t groundFixedItem = 5, groundHingedItem = 6, groundSpringsItem = 7, groundSolidItem = 8;

// Set while the sheet runs.
extern uint8_t settingSheetOpen;

void showGeneralSettingSheet();
intptr_t groundSupportPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The bar the house is defined on (template 7000, greenhouse/definition_bar.h); its
// "Basic Setting" opens the sheet.
constexpr uint16_t definitionBarTemplate = 7000;
constexpr int16_t basicSettingItem = 58;
extern WindowRef definitionBar;
