// The menus of views, rendering and view aids.
// LEAST: views, rendering and view aids are not built yet: their menus say so
// plainly and their windows never open. The plane submenu lists no planes yet.
#include "graphics/graphics_menus.h"

#include "shell/command_dispatch.h"

void handleRenderMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseGraphicMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGetPlaneMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleLightSourceMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleElementSelectMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleParallelPlaneMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDeformedShapeMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCaptureImageMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateRenderMenuState() {}
void rebuildPlaneMenu() {}

void closeCameraView(int16_t) { finishCommandExit(); }
void closeConstructPlanePanel(int16_t) { finishCommandExit(); }
void closeLightSourcePanel(int16_t) { finishCommandExit(); }
void closeInfoWindow(int16_t, int16_t) { finishCommandExit(); }
