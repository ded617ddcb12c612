// The hint near the lower right corner of the greenhouse view on how to turn it.
#pragma once

#include <cstdint>

extern uint8_t viewDirectionHintOption;

// In the greenhouse variant, with the option on and a view open, draws the hint into the view.
void drawGreenhouseViewHint();
