// The "Translate Surf" and "Translate Vol" panels of the Mesh menu.
#pragma once

#include <cstdint>

// Opens the panel of meshTranslatedSurface or meshTranslatedVolume.
void openTranslatePanel(int16_t code);
