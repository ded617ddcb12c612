// Whether the model's continuum elements use Cam-clay or Hoek-Brown materials: the
// result catalogue offers the Cam-clay groups by the first.
#pragma once

#include <cstdint>

extern uint8_t camClayElementsPresent;
extern uint8_t hoekBrownElementsPresent;

// Plane strain and axisymmetric surface elements, or 3-D solid volume elements, whose own
// property set is Cam-clay (material nonlinearity on, models 15 and 16).
void detectCamClayElements();
// The same for the Hoek-Brown models 11 and 12, whatever the nonlinearity switch.
void detectHoekBrownElements();
