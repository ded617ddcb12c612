// Interface fonts. Every interface language uses the same two faces.
#include "platform/font_cache.h"

namespace {
const char* const dialogFaces[4] = {"MS Sans Serif", "MS Sans Serif", "MS Sans Serif", "MS Sans Serif"};
const char* const headlineFaces[4] = {"arial", "arial", "arial", "arial"};
}  // namespace

const char* dialogFontFace(int16_t language) {
    return language >= 0 && language < 4 ? dialogFaces[language] : "MS Sans Serif";
}

const char* headlineFontFace(int16_t language) {
    return language >= 0 && language < 4 ? headlineFaces[language] : "arial";
}

void createDialogFonts() {}
void createFontCache() {}
