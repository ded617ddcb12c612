// Small window utilities of the shell.
#pragma once

#include <cstdint>

#include "platform/drawing_primitives.h"

extern BrushRef buttonFaceBrush;
extern int32_t windowsVersion;

void createButtonFaceBrush();
void recordWindowsVersion();
