// Handle of the object list window and the rectangle of its preview canvas,
// recorded by the window when it lays out its controls.
#include "shell/object_list_window.h"

WindowRef objectListWindow = nullptr;
PixelRect previewCanvasRect = {0, 0, 0, 0};

PixelRect getPreviewCanvasRect() { return previewCanvasRect; }
