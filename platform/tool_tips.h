// The tool-tip switch of the display options.
#pragma once

#include <cstdint>

// Whether tool windows show button tool tips.
extern uint8_t toolTipsEnabled;
