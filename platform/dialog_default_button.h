// The question a dialog answers with its default button.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Asked of a dialog (word and long 0), the answer names its default button:
// defaultButtonTag in the high word and the button's number in the low word; 0 when
// it has none. A dialog procedure that answers non-zero names another.
constexpr uint32_t msgGetDefaultButton = msgUser + 0x2FF;
constexpr uint16_t defaultButtonTag = 21323;
