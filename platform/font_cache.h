// The interface fonts of the dialogs and the cache of drawing fonts.
#pragma once

#include <cstdint>

// Face names of the dialog and headline fonts by interface language (0 to 3).
const char* dialogFontFace(int16_t language);
const char* headlineFontFace(int16_t language);
void createDialogFonts();
void createFontCache();
