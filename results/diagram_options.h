// The "Diagram Display Options" dialog of the member diagrams.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t diagramDisplayOptionsDialog = 316;

// The dialog, modal over the view; O.K. redraws the view when a display option changed.
void showDiagramDisplayOptions();
void initDiagramDisplayOptionsDialog(WindowRef dialog);
// A control of the dialog: radios store, check boxes toggle; O.K. gives 1, Cancel
// restores the options and gives -1, other items 0.
int32_t handleDiagramDisplayOptionsCommand(WindowRef dialog, int16_t item);
