// The menu catalogue: the contents of the menu table (every menu, title, item,
// separator and command number of every edition).
#pragma once

#include "shell/menu_table.h"

// Every record in table order, closed by the record of menu id 0. Only the
// handle words change at run time.
extern MenuRecord menuTable[];
