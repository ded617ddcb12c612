// Pointer state and hover feedback.
#include "shell/pointer_polling.h"

PointerState pointerState = {{0, 0}, nullptr, 0};

void trackPointerHover(PixelPoint position) { pointerState.position = position; }
