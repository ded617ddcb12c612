// The "Diagram Display Options" and "Extra Diagram Options" dialogs of the member diagrams.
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

constexpr uint16_t extraDiagramOptionsDialog = 317;
enum : int16_t {
    extraAlignBox = 3, extraValueAtCursorBox = 4, extraForceSquareBox = 5, extraSmallRadio = 6, extraMediumRadio = 7,
    extraLargeRadio = 8, extraSizeGroup = 10
};
// Modal over the view. The value at the cursor and the square go together: the square
// needs the value, the value off takes the square off. O.K. applies a changed size and,
// with the alignment turned on, aligns the separated diagrams; Cancel restores all four.
void showExtraDiagramOptions();
void initExtraDiagramOptionsDialog(WindowRef dialog);
int32_t handleExtraDiagramOptionsCommand(WindowRef dialog, int16_t item);
