// Window utilities: the button-face brush and the system version.
#include "shell/window_utilities.h"

BrushRef buttonFaceBrush = nullptr;
int32_t windowsVersion = 0;

void createButtonFaceBrush() {
    if (!buttonFaceBrush) buttonFaceBrush = createSolidBrush(rgbColor(240, 240, 240));
}

// The design tells system versions apart; this platform has one.
void recordWindowsVersion() { windowsVersion = 1; }
