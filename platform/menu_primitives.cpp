// Menu items by position and language, run-time items, and popups in the
// frame's menu bar. Position n is the window system's position n - 1.
#include "platform/menu_primitives.h"

#include "platform/product_variants.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"

#include <cstring>

int32_t menuCommandCounter = 10000;

static bool present(const char* text) { return text && *text; }

// The text for interfaceLanguage in the order English, second, Chinese, Japanese;
// null for a code outside 0 to 3.
static const char* textForLanguage(const char* english, const char* second, const char* chinese, const char* japanese) {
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
    int32_t command = ++menuCommandCounter;
    appendMenuEntry(menu, 0, command, text);
    return command;
}

int32_t appendMenuItemLocalized(MenuRef menu, const char* english, const char* second, const char* chinese,
                                const char* japanese) {
    if (!menu) return 0;
    const char* text = textForLanguage(english, second, chinese, japanese);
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
    for (int32_t i = 0; i < count; ++i) removeMenuEntry(menu, 0);
    return count;
}

MenuRef lookUpMenuHandle(int16_t menuId) { return menuHandleById(menuId); }
MenuRef lookUpMenuHandleSecond(int16_t menuId, int32_t) { return menuHandleById(menuId); }

// A popup stands in the bar once: putting it in again moves it.
static void insertIntoBar(MenuRef popup, MenuRef before, const char* title) {
    MenuRef bar = getWindowMenu(mainFrameWindow);
    if (!bar || !popup) return;
    int32_t already = findSubmenuPosition(bar, popup);
    if (already >= 0) removeMenuEntry(bar, already);
    insertSubmenuEntry(bar, findSubmenuPosition(bar, before), popup, title ? title : "");
    drawWindowMenuBar(mainFrameWindow);
}

void insertMenuBarPopup(MenuRef popup) {
    if (!popup) return;
    insertIntoBar(popup, menuHandles.help, menuTitleByHandle(popup));
}

void insertMenuBarPopupSecond(MenuRef popup) { insertMenuBarPopup(popup); }

void insertMenuBarPopupBefore(MenuRef popup, int16_t menuId) {
    if (!popup) return;
    MenuRecord record;
    copyMenuRecordByHandle(&record, popup);
    insertIntoBar(popup, menuHandleById(menuId), record.title);
}

void removeMenuFromMenuBar(int16_t menuId) {
    MenuRef bar = getWindowMenu(mainFrameWindow);
    int32_t at = findSubmenuPosition(bar, menuHandleById(menuId));
    if (at >= 0) removeMenuEntry(bar, at);
}

void redrawMenuBar() { drawWindowMenuBar(mainFrameWindow); }

void copyMenuRecord(MenuRecord* target, const MenuRecord* source) {
    if (target != source) *target = *source;
}

void setGeotechnicalSolveMenuState(bool running) {
    MenuRef solve = menuHandleById(899);
    if (running) {
        enableMenuItemAt(solve, 1);
        enableMenuItemAt(solve, 5);
    } else {
        disableMenuItemAt(solve, 1);
        disableMenuItemAt(solve, 5);
    }
    enableMenuItemAt(solve, 4);
}

void installSolveMenuForVariant() {
    if (isGeotechnicalVariant()) {
        removeMenuFromMenuBar(800);
        redrawMenuBar();
        menuHandles.solve = lookUpMenuHandle(899);
        insertMenuBarPopupBefore(menuHandles.solve, currentPostMenuId);
        MenuRef meshEditing = menuHandleById(140);
        if (getMenuEntryCount(meshEditing) == 4) removeMenuEntry(meshEditing, 3);
        MenuRef refinement = menuHandleById(129);
        if (getMenuEntryCount(refinement) == 4) {
            removeMenuEntry(refinement, 2);
            removeMenuEntry(refinement, 1);
        }
    } else {
        removeMenuFromMenuBar(899);
        redrawMenuBar();
        menuHandles.solve = lookUpMenuHandle(800);
        insertMenuBarPopupBefore(menuHandles.solve, currentPostMenuId);
    }
    redrawMenuBar();
}

void menuNoop() {}
void menuNoopSecond() {}
void menuNoopThird() {}
void menuBarNoop() {}
