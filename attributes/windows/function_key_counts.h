// F1 to F11 set a small step count without a dialog: the grid subdivisions while
// drawing or picking points, the division count (applied at once) in the curve tool.
#pragma once

#include <cstdint>

// n is 1 for F1 up to 11 for F11. The keyboard hook has already turned the grid
// subdivision off (F1) or on (F2 and up).
void setStepCountFromFunctionKey(int16_t n);
