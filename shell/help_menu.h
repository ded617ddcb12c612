// The Help menus of the standard and distributor editions and the title of
// their About item.
#pragma once

#include <cstdint>

void handleHelpMenu(int16_t position);
void handleDistributorHelpMenu(int16_t position);
// Names item 4 of the Help menu after the edition ("About Quadrivel" ...).
void setAboutItemText();
