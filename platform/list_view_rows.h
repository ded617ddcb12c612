// Where a list view or a list box draws its rows, for pointing at one of them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The row's rectangle in the control's client coordinates; false when it is not shown.
bool getListViewRowRect(WindowRef control, int32_t row, PixelRect* rect);

// True while a cell editor of the list view is open and takes the keys.
bool isListViewCellEditorOpen(WindowRef control);
