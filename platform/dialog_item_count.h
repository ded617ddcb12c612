// The item array of a dialog template and its count, as the template record takes them.
#pragma once

#include <cstdint>

#define DIALOG_ITEMS(items) items, (int32_t)(sizeof items / sizeof items[0])
