// The "Text Output Items" dialog that chooses what the results text report lists.
#pragma once

#include <cstdint>

// True on O.K.
bool showTextOutputItemsDialog();
