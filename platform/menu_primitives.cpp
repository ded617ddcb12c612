// Menu items by position and language, and run-time items. Position n is the
// window system's position n - 1.
#include "platform/menu_primitives.h"

#include "platform/interface_language.h"
#include "platform/product_variants.h"

#include <cstring>

// Builds and changes menus through 1-based positions, choosing among language variants of a text
// before handing it to the window system's menu calls. Appended items draw their command numbers
// from one counter shared by all menus, so a number is not reused when items are deleted. The
// localized functions pick a text and then mostly pass through the plain ones. A result of 0 can
// mean a null menu, a refused change or an appended separator.
int32_t menuCommandCounter = 10000;

static bool present(const char* text) { return text && *text; }

// The text for interfaceLanguage in the order English, second, Chinese, Japanese;
// null for a code outside 0 to 3.
static const char* textForLanguage(const char* english, const char* second, const char* chinese, const char* japanese) {
    // A missing or empty variant falls back to English: code 2 without a Japanese text returns the
    // English one. The English text itself is not tested, so a null there comes back as null.
    switch (interfaceLanguage) {
    case 0: return english;
    case 1: return present(second) ? second : english;
    case 2: return present(japanese) ? japanese : english;
    case 3: return present(chinese) ? chinese : english;
    default: return nullptr;
    }
}

int32_t appendMenuItem(MenuRef menu, const char* text) {
    if (!menu) return 0;
    if (text && strcmp(text, "-") == 0) return appendMenuSeparator(menu);
    // Incremented before use, so the first item gets 10001. Separators return earlier and use up
    // no number.
    int32_t command = ++menuCommandCounter;
    appendMenuEntry(menu, 0, command, text);
    return command;
}

int32_t appendMenuItemLocalized(MenuRef menu, const char* english, const char* second, const char* chinese,
                                const char* japanese) {
    if (!menu) return 0;
    const char* text = textForLanguage(english, second, chinese, japanese);
    // A chosen text of "-" becomes a separator, so 0 is returned although an entry was added.
    return text ? appendMenuItem(menu, text) : 0;
}

int32_t appendMenuSeparator(MenuRef menu) {
    if (!menu) return 0;
    appendMenuEntry(menu, menuEntrySeparator, 0, "");
    return 0;
}

int32_t appendPopupLocalized(MenuRef menu, MenuRef popup, const char* english, const char* second,
                             const char* chinese) {
    if (!menu || !popup) return 0;
    // There is no Japanese title parameter, so code 2 keeps the English title, as does any code
    // outside 0 to 3.
    const char* title = english;
    if (interfaceLanguage == 1 && present(second)) title = second;
    if (interfaceLanguage == 3 && present(chinese)) title = chinese;
    return insertSubmenuEntry(menu, -1, popup, title) ? 1 : 0;
}

int32_t setMenuItemText(MenuRef menu, int16_t position, const char* text) {
    if (!menu) return 0;
    return setMenuEntryText(menu, position - 1, text) ? 1 : 0;
}

int32_t setMenuItemTextLocalized(MenuRef menu, int16_t position, const char* english, const char* second,
                                 const char* chinese, const char* japanese) {
    if (!menu) return 0;
    const char* text;
    // This case ignores interfaceLanguage, so a code outside 0 to 3 still yields a text here; in
    // the other branch it yields null and the item stays unchanged.
    if (isGreenhouseVariant() && greenhouseKoreanTexts)
        text = present(second) ? second : english;
    else
        text = textForLanguage(english, second, chinese, japanese);
    return text ? setMenuItemText(menu, position, text) : 0;
}

int32_t checkMenuItemAt(MenuRef menu, int16_t position, bool on) {
    if (!menu) return 0;
    return checkMenuEntry(menu, position - 1, on) ? 1 : 0;
}

int32_t enableMenuItemRange(MenuRef menu, int16_t first, int16_t last) {
    if (!menu) return 0;
    // The counter is wider than the bounds, so a last of 32767 still ends the loop. An empty
    // range, first above last, changes nothing and still returns 1.
    for (int32_t p = first; p <= last; ++p) enableMenuEntry(menu, p - 1, true);
    return 1;
}

int32_t disableMenuItemRange(MenuRef menu, int16_t first, int16_t last) {
    if (!menu) return 0;
    for (int32_t p = first; p <= last; ++p) enableMenuEntry(menu, p - 1, false);
    return 1;
}

int32_t enableMenuItemAt(MenuRef menu, int16_t position) {
    if (!menu) return 0;
    // On an empty menu this becomes the range 1 to 0, which touches no entry and returns 1.
    if (position <= 0) return enableMenuItemRange(menu, 1, (int16_t)getMenuEntryCount(menu));
    return enableMenuEntry(menu, position - 1, true) ? 1 : 0;
}

int32_t disableMenuItemAt(MenuRef menu, int16_t position) {
    if (!menu) return 0;
    if (position <= 0) return disableMenuItemRange(menu, 1, (int16_t)getMenuEntryCount(menu));
    return enableMenuEntry(menu, position - 1, false) ? 1 : 0;
}

int32_t deleteAllMenuItems(MenuRef menu) {
    if (!menu) return 0;
    int32_t count = getMenuEntryCount(menu);
    // Entries move up after each removal, so position 0 is removed every time; using i would skip
    // every second entry. The count is taken beforehand because it shrinks during the loop.
    for (int32_t i = 0; i < count; ++i) removeMenuEntry(menu, 0);
    return count;
}

void menuNoop() {}
void menuNoopSecond() {}
void menuNoopThird() {}
void menuBarNoop() {}
