// Warning colour of an edit or a text item of a dialog: red text, or back to the usual colour.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void setDialogItemTextRed(WindowRef dialog, int32_t item, bool red);
bool isDialogItemTextRed(WindowRef dialog, int32_t item);
