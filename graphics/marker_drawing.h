// Stock colours, point markers and the label font for marks drawn over the view.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The blue pen and brush with pure-blue text; the red pen with the red brush; red text (255, 63, 63).
void selectBluePenBrushAndText();
void selectRedPen();
// A marker of the type (2: a filled square of 7 pixels) at the screen point, in the current pen and brush.
void drawPointMarker(PixelPoint point, int16_t type);
// The font of labels in the view.
void selectLabelFont();
