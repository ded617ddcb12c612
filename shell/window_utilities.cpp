// Window utilities: the button-face brush and the system version.
#include "shell/window_utilities.h"

BrushRef buttonFaceBrush = nullptr;
int32_t windowsVersion = 0;

void createButtonFaceBrush() {
    if (!buttonFaceBrush) buttonFaceBrush = createSolidBrush(rgbColor(240, 240, 240));
}

// Only one system version exists on this platform.
void recordWindowsVersion() { windowsVersion = 1; }
