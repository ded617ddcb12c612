// Menus and accelerators. The menu catalogue is not built yet: the accelerator
// table is empty and there are no menus to destroy.
#include "shell/menu_table.h"

AcceleratorTable* loadAcceleratorTable(const char*) { return createAcceleratorTable(nullptr, 0); }

void destroyAllMenus() {}
