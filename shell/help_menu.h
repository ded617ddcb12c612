// The Help menus of the standard, distributor and greenhouse editions and the title of
// their About item.
#pragma once

#include <cstdint>

void handleHelpMenu(int16_t position);
void handleDistributorHelpMenu(int16_t position);
// The greenhouse Help menu by item position: the language switch, the about box, the
// design configuration and the preferences.
void runGreenhouseOptionCommand(int16_t position);
// Switches the whole greenhouse interface between Korean and English: the menus,
// the definition bars, the tool buttons and the member-kind sets' names.
void toggleGreenhouseLanguage();
// Names item 4 of the Help menu after the edition ("About Quadrivel" ...).
void setAboutItemText();
