// Pointer state, hover feedback and the poll of drag loops. Drags poll through the
// main loop's pump, so messages keep flowing (and the idle step keeps running)
// while a button is held; the pointer follows the mouse messages as they are taken.
#include "shell/pointer_polling.h"

#include "shell/view_windows.h"

PointerState pointerState = {{0, 0}, nullptr, 0};

void trackPointerHover(PixelPoint position) { pointerState.position = position; }

PixelPoint pollPointerInView() {
    pumpModalOnce();
    PixelPoint p;
    if (currentViewWindow && getQueuePointer(&p) == currentViewWindow) pointerState.position = p;
    return pointerState.position;
}

bool isPointerButtonDown() { return isMouseButtonDownInQueueState(); }
