// Menu items as the program addresses them: by menu and 1-based position,
// separators counted; texts in the four interface languages; items appended at
// run time numbered from one running counter. Every operation ignores a null
// menu and then returns 0.
#pragma once

#include <cstdint>

#include "platform/menus.h"

// 0 English, 1 the second language, 2 Japanese, 3 Chinese.
#include "platform/interface_language.h"
// Command number of the last item appended at run time (10000 before the first).
extern int32_t menuCommandCounter;

// Text "-" appends a separator; any other text an item with the next command
// number from menuCommandCounter. Returns the command number (0 for a separator).
int32_t appendMenuItem(MenuRef menu, const char* text);
// The text of interfaceLanguage (English when that one is absent); nothing for other codes.
int32_t appendMenuItemLocalized(MenuRef menu, const char* english, const char* second, const char* chinese,
                                const char* japanese);
int32_t appendMenuSeparator(MenuRef menu);
// Appends the popup under the title of interfaceLanguage (0 English, 1 second, 3 Chinese, others English).
int32_t appendPopupLocalized(MenuRef menu, MenuRef popup, const char* english, const char* second,
                             const char* chinese);
// Renames the item, keeping its command number.
int32_t setMenuItemText(MenuRef menu, int16_t position, const char* text);
// In the greenhouse edition with Korean texts on, the second text is the Korean one.
int32_t setMenuItemTextLocalized(MenuRef menu, int16_t position, const char* english, const char* second,
                                 const char* chinese, const char* japanese);
int32_t checkMenuItemAt(MenuRef menu, int16_t position, bool on);
// Position 0 or below: every item of the menu.
int32_t enableMenuItemAt(MenuRef menu, int16_t position);
int32_t disableMenuItemAt(MenuRef menu, int16_t position);
int32_t enableMenuItemRange(MenuRef menu, int16_t first, int16_t last);
int32_t disableMenuItemRange(MenuRef menu, int16_t first, int16_t last);
// Deletes every item; returns how many there were.
int32_t deleteAllMenuItems(MenuRef menu);

// Empty hooks of the menu layer.
void menuNoop();
void menuNoopSecond();
void menuNoopThird();
void menuBarNoop();
