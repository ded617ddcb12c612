// The font cache, the printer fonts and the dialog fonts. Faces are asked for
// by the names the program uses; the drawing layer maps them to installed faces.
#include "platform/font_cache.h"

#include "platform/drawing_primitives.h"
#include "platform/interface_language.h"
#include "platform/window_wrappers.h"

// The slots are null until createFontCache runs. The last one lies outside the table and holds the
// courier font.
FontRef FontCache[fontCacheSize];
DialogFontSet dialogFonts = {nullptr, nullptr, nullptr};
int16_t printerFontKind = 6;

namespace {

struct CachedFontSpec {
    const char* face;
    int32_t height;
};
// The order is fixed: the select functions below address rows by number, so an inserted row would
// shift them all. Boldness is asked for through the face name, as every row is made with the same
// weight code.
const CachedFontSpec cachedFonts[fontCacheSize - 1] = {
    {"arial", 10},       {"arial", 12},       {"arial", 13},       {"arial", 14},       {"arial", 16},
    {"arial", 18},       {"arial bold", 13},  {"arial bold", 15},  {"arial bold", 16},  {"arial bold", 18},
    {"arial", 10},       {"arial bold", 10},  {"arial", 12},       {"arial bold", 12},  {"arial", 13},
    {"arial bold", 13},  {"arial", 14},       {"arial bold", 14},  {"symbol", 10},      {"symbol", 12},
    {"symbol", 14},      {"symbol", 16}};

// Dialog and headline faces by interface language.
const char* const dialogFaceRows[4][2] = {
    {"MS Sans Serif", "arial"}, {"MS Sans Serif", "arial"}, {"MS Sans Serif", "arial"}, {"MS Sans Serif", "arial"}};

// Kept so that the next printer font can delete it.
FontRef lastPrinterFont = nullptr;

// Entry n of the table (1-based, as the table numbers them).
FontRef selectCached(int32_t entry) {
    // Entry 1 lies in slot 0. An empty slot selects nothing and gives null, so the font in use
    // stays.
    FontRef font = FontCache[entry - 1];
    return font ? selectFont(font) : nullptr;
}

void sendFont(WindowRef window, FontRef font) {
    // The low word of 65536 is the redraw flag: 0, the window repaints later.
    if (window && font) sendMessage(window, msgSetFont, (uintptr_t)font, 65536);
}

}  // namespace

// Any weight code other than fontWeightBold gives the normal weight of 400.
FontRef createFontByWeight(const char* face, int32_t height, int16_t weightCode) {
    return createFontObject(face, height, weightCode == fontWeightBold ? 700 : 400, false);
}

void createFontCache() {
    for (int32_t i = 0; i < fontCacheSize; ++i) {
        // The old fonts go first, so the cache can be built again. Handles taken from it earlier
        // are invalid afterwards.
        deleteGdiObject(FontCache[i]);
        FontCache[i] = nullptr;
    }
    for (int32_t i = 0; i < fontCacheSize - 1; ++i)
        FontCache[i] = createFontByWeight(cachedFonts[i].face, cachedFonts[i].height, 1);
    FontCache[fontCacheSize - 1] = createFontObject("courier new", 16, 400, true);
}

void createDialogFonts() {
    // A language outside 0 to 3 uses row 0 instead of reading past the table.
    int16_t row = interfaceLanguage >= 0 && interfaceLanguage < 4 ? interfaceLanguage : 0;
    // The three former fonts are deleted here, so windows that were given them need the apply
    // functions again after a change of language.
    deleteGdiObject(dialogFonts.dialogFont);
    deleteGdiObject(dialogFonts.headlineFont);
    deleteGdiObject(dialogFonts.emphasisFont);
    dialogFonts.dialogFont = createFontByWeight(dialogFaceRows[row][0], 12, 1);
    dialogFonts.headlineFont = createFontByWeight(dialogFaceRows[row][1], 16, 2);
    dialogFonts.emphasisFont = createFontByWeight("arial", 14, 2);
}

bool isCachedFont(FontRef font) {
    // Empty slots hold null as well, so without this test a null font would count as cached.
    if (!font) return false;
    for (FontRef cached : FontCache)
        if (cached == font) return true;
    return false;
}

FontRef selectFontArial10() { return selectCached(1); }
FontRef selectFontArial12() { return selectCached(2); }
FontRef selectFontArial13() { return selectCached(3); }
// Several names share one entry, so a changed row reaches all of them.
FontRef selectFontArial13Second() { return selectCached(3); }
FontRef selectFontArial14() { return selectCached(4); }
FontRef selectFontArial14Second() { return selectCached(4); }
FontRef selectFontArial14Third() { return selectCached(4); }
FontRef selectFontArial16() { return selectCached(5); }
FontRef selectFontArial18() { return selectCached(6); }
FontRef selectFontArial18Second() { return selectCached(6); }
FontRef selectFontArialBold13() { return selectCached(7); }
FontRef selectFontArialBold15() { return selectCached(8); }
FontRef selectFontArialBold16() { return selectCached(9); }
FontRef selectFontArialBold18() { return selectCached(10); }
// Entries 11 to 18 alternate plain and bold, so the plain small fonts have the odd numbers. Entry
// 11 equals entry 1 in face and height but is a font of its own.
FontRef selectSmallFontArial10() { return selectCached(11); }
FontRef selectSmallFontArial12() { return selectCached(13); }
FontRef selectSmallFontArial13() { return selectCached(15); }
FontRef selectSmallFontArial14() { return selectCached(17); }
FontRef selectSmallFontArialBold14() { return selectCached(18); }
FontRef selectSymbolFont12() { return selectCached(20); }
FontRef selectSymbolFont14() { return selectCached(21); }

FontRef selectFontBySizeClass(int16_t sizeClass, bool bold, bool small) {
    if (sizeClass < 9 || sizeClass > 12) return nullptr;
    // Classes 9 to 12 become k = 0 to 3. Class 10 gives entry 4, arial 14, when plain and large;
    // small and bold it gives 11 + 2 + 1 = 14, arial bold 12. Other classes select nothing.
    int32_t k = sizeClass - 9;
    // Entries 3-6 plain, 7-10 bold, 11/13/15/17 small, 12/14/16/18 small bold.
    int32_t entry = small ? 11 + 2 * k + (bold ? 1 : 0) : (bold ? 7 + k : 3 + k);
    return selectCached(entry);
}

void selectPrinterFont(int16_t fontKind, double size) {
    if (!isPrinterFontMakingKind(fontKind)) return;
    // The height is one and a half times the size with the fraction dropped: size 9 gives 13.5 and
    // so 13.
    FontRef font = createFontByWeight("arial", (int32_t)(size * 1.5), 1);
    // When no font can be made, the former printer font stays selected and remembered.
    if (!font) return;
    // The new font is selected before the former one is deleted, because a font should not be
    // deleted while it is still selected for drawing.
    selectFont(font);
    // Only the printer font made before is deleted: the fonts of the cache and
    // of the dialogs live on.
    if (lastPrinterFont && !isCachedFont(lastPrinterFont)) deleteGdiObject(lastPrinterFont);
    lastPrinterFont = font;
}

void applyDialogFont(WindowRef window) { sendFont(window, dialogFonts.dialogFont); }

// The headline is the dialog item numbered 9999. sendFont does nothing for a null window or font.
void applyHeadlineFont(WindowRef dialog) { sendFont(getDialogItemWindow(dialog, 9999), dialogFonts.headlineFont); }

void applyEmphasisFont(WindowRef dialog, int16_t item) {
    sendFont(getDialogItemWindow(dialog, item), dialogFonts.emphasisFont);
}

// The text belongs to the constant table, so the caller must not free it. Unknown languages get
// row 0, as in createDialogFonts.
const char* dialogFontFace(int16_t language) { return dialogFaceRows[language >= 0 && language < 4 ? language : 0][0]; }

const char* headlineFontFace(int16_t language) {
    return dialogFaceRows[language >= 0 && language < 4 ? language : 0][1];
}
