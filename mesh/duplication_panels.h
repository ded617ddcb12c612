// The Edit menu's "Duplicate and" submenu and its panels.
#pragma once

#include <cstdint>

void handleDuplicateMenu(int16_t position);
// A new or opened model has no last mirror line.
void forgetLastMirrorLine();
