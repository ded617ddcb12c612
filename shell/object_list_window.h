// The object list window and the canvas of its preview.
#pragma once

#include "platform/window_system.h"

extern WindowRef objectListWindow;    // null while closed
extern PixelRect previewCanvasRect;   // the preview canvas in the window's client coordinates

// The content rectangle of the object list window: its preview canvas.
PixelRect getPreviewCanvasRect();
