// The menu table, the menu builder and the accelerator table.
#pragma once

#include "platform/window_system.h"

// The accelerator table by resource name.
AcceleratorTable* loadAcceleratorTable(const char* name);
void destroyAllMenus();
