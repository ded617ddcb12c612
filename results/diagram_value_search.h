// The "Search Displayed Value" dialog of the frame result menus: the search it sets
// makes the diagram value labels that match stand in red until the next menu command.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t valueSearchDialog = 856;

// The dialog's mode and bounds at the opening: the maximum, the bounds from the value
// range of the shown diagrams.
void initValueSearchDialog(WindowRef dialog);
// A command of the dialog: 0 keeps it open, 1 O.K. (bounds within the value range), -1 Cancel.
int32_t handleValueSearchCommand(WindowRef dialog, int16_t command);
// The chosen search made active and the diagrams drawn again, their labels marked.
void applyValueSearch();
// The menu item: the dialog, modal over the view; O.K. applies the search.
void showValueSearchDialog();
