// The fonts of the views, made once at start-up (FontCache) and selected into
// the current drawing target by one selector per font; the printer fonts made
// at a scaled height; and the three interface fonts of the dialogs.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

constexpr int32_t fontCacheSize = 23;
extern FontRef FontCache[fontCacheSize];     // null where a font could not be made

struct DialogFontSet {
    FontRef dialogFont;      // the dialog face, 12 pixels
    FontRef headlineFont;    // the headline face, 16 pixels, bold
    FontRef emphasisFont;    // "arial", 14 pixels, bold
};
extern DialogFontSet dialogFonts;

// Font kind used while printing; 6 once the page set-up is initialised.
extern int16_t printerFontKind;

// Face names of the dialog and headline fonts by interface language (0 to 3; others as 0).
const char* dialogFontFace(int16_t language);
const char* headlineFontFace(int16_t language);

// Weight code 1 normal, 2 bold.
constexpr int16_t fontWeightNormal = 1, fontWeightBold = 2;
FontRef createFontByWeight(const char* face, int32_t height, int16_t weightCode);
void createFontCache();
void createDialogFonts();
bool isCachedFont(FontRef font);

// Selectors: each selects its cached font into the current target and returns the font selected before.
FontRef selectFontArial10();
FontRef selectFontArial12();
FontRef selectFontArial13();
FontRef selectFontArial13Second();
FontRef selectFontArial14();
FontRef selectFontArial14Second();
FontRef selectFontArial14Third();
FontRef selectFontArial16();
FontRef selectFontArial18();
FontRef selectFontArial18Second();
FontRef selectFontArialBold13();
FontRef selectFontArialBold15();
FontRef selectFontArialBold16();
FontRef selectFontArialBold18();
FontRef selectSmallFontArial10();
FontRef selectSmallFontArial12();
FontRef selectSmallFontArial13();
FontRef selectSmallFontArial14();
FontRef selectSmallFontArialBold14();
FontRef selectSymbolFont12();
FontRef selectSymbolFont14();
// Size classes 9 to 12; any other class selects nothing and returns null.
FontRef selectFontBySizeClass(int16_t sizeClass, bool bold, bool small);
// Kinds 1, 4 and 6: an "arial" font of 1.5 times the size, replacing the printer font made before.
constexpr int16_t arialPrinterFontKinds[] = {1, 4, 6};
constexpr bool isPrinterFontMakingKind(int16_t kind) {
    for (int16_t k : arialPrinterFontKinds)
        if (k == kind) return true;
    return false;
}
void selectPrinterFont(int16_t fontKind, double size);

void applyDialogFont(WindowRef window);
// Item 9999, the dialog's headline; nothing when the dialog has none.
void applyHeadlineFont(WindowRef dialog);
void applyEmphasisFont(WindowRef dialog, int16_t item);
