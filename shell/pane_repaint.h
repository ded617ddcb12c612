// Repaint, press and close of the program's windows by the role each plays.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void repaintWindowByRole(WindowRef window);
void pressInWindowByRole(WindowRef window, uint32_t message);
void closeWindowByRole(WindowRef window);
