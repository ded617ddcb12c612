// The menu builder, the lookups of the menu table, the command router and the
// accelerator table. Items are addressed by position: a handler learns which
// item of which menu was chosen, and command numbers only serve to find it.
#include "shell/menu_table.h"

#include "shell/command_dispatch.h"
#include "shell/menu_catalogue.h"
#include "shell/menu_ids.h"

#include <cstdio>
#include <cstring>

int16_t menuCount = 0;
MenuRef lastPopupMenu = nullptr;

static MenuRecord* findPopupOnlyRecord(int32_t menuId) {
    for (MenuRecord* r = menuTable; r->menuId != menuNone; ++r)
        if (r->popupOnly == popupOnlyMark && r->menuId == menuId) return r;
    return nullptr;
}

// Every item goes in with the English text of the table: the run-time texts of
// the other interface languages are set by the menus' owners.
static void appendTableItems(MenuRef menu, const MenuItemEntry* items) {
    for (const MenuItemEntry* item = items; item && item->flags != menuItemListEnd; ++item)
        appendMenuEntry(menu, item->flags, item->command, item->text);
}

static void showAcceleratorKeys();

void buildMenusFromTable() {
    menuCount = 0;
    while (menuTable[menuCount].menuId != menuNone) ++menuCount;
    for (int16_t i = 0; i < menuCount; ++i) {
        MenuRecord& record = menuTable[i];
        if (record.popupOnly == popupOnlyMark) continue;
        MenuRef popup = createPopupMenu();
        for (const MenuItemEntry* item = record.items; item->flags != menuItemListEnd; ++item) {
            if (item->submenuId == menuNone) {
                appendMenuEntry(popup, item->flags, item->command, item->text);
                continue;
            }
            MenuRecord* sub = findPopupOnlyRecord(item->submenuId);
            if (!sub) continue;    // a submenu that is not in the table drops its item
            MenuRef cascade = createPopupMenu();
            appendTableItems(cascade, sub->items);
            sub->handle = cascade;
            insertSubmenuEntry(popup, -1, cascade, item->text);
        }
        record.handle = popup;
    }
    showAcceleratorKeys();
}

MenuRef buildStandalonePopup(int16_t menuId) {
    // Before the table's menus are built (or after they are gone) there is nothing to add to.
    if (menuCount == 0 || !menuTable[0].handle) return nullptr;
    MenuRecord* record = findPopupOnlyRecord(menuId);
    if (!record) return nullptr;
    if (!record->handle) {
        record->handle = createPopupMenu();
        appendTableItems(record->handle, record->items);
    }
    return record->handle;
}

MenuRef menuHandleById(int16_t menuId) {
    for (int16_t i = 0; i < menuCount; ++i)
        if (menuTable[i].menuId == menuId) return menuTable[i].handle;
    return nullptr;
}

int16_t menuIdByHandle(MenuRef menu) {
    if (!menu) return 0;
    for (int16_t i = 0; i < menuCount; ++i)
        if (menuTable[i].handle == menu) return menuTable[i].menuId;
    return 0;
}

MenuRecord* copyMenuRecordByHandle(MenuRecord* target, MenuRef menu) {
    int16_t i = 0;
    while (i < menuCount && !(menu && menuTable[i].handle == menu)) ++i;
    *target = menuTable[i];        // the terminator when nothing matched
    return target;
}

const char* menuTitleByHandle(MenuRef menu) {
    if (!menu) return nullptr;
    for (int16_t i = 0; i < menuCount; ++i)
        if (menuTable[i].handle == menu) return menuTable[i].title;
    return nullptr;
}

const MenuRecord* findMenuRecord(int16_t menuId) {
    for (const MenuRecord* r = menuTable; r->menuId != menuNone; ++r)
        if (r->menuId == menuId) return r;
    return nullptr;
}

int32_t findCommandPosition(MenuRef menu, int32_t command) {
    int32_t count = getMenuEntryCount(menu);
    for (int32_t i = 0; i < count; ++i)
        if (getMenuEntryCommand(menu, i) == command) return i;
    return -1;
}

int32_t findSubmenuPosition(MenuRef menu, MenuRef submenu) {
    if (!submenu) return -1;
    int32_t count = getMenuEntryCount(menu);
    for (int32_t i = 0; i < count; ++i)
        if (getMenuEntrySubmenu(menu, i) == submenu) return i;
    return -1;
}

void routeMenuCommand(MenuRef menu, int32_t command) {
    int16_t menuId = -1, position = 0;
    MenuRef chosenMenu = nullptr;
    int32_t chosenIndex = -1;
    int32_t found = -1;
    // A click names its item. Without this, a command number that several menus
    // carry would go to another menu once a submenu had opened after its parent.
    if (takeChosenMenuEntry(command, &chosenMenu, &chosenIndex)) {
        menu = chosenMenu;
        found = chosenIndex;
    } else {
        found = findCommandPosition(menu, command);
    }
    if (found >= 0) {
        position = (int16_t)(found + 1);
        menuId = menuIdByHandle(menu);
    } else {
        for (int16_t i = 0; i < menuCount; ++i) {
            int16_t at = 0;
            for (const MenuItemEntry* item = menuTable[i].items; item->flags != menuItemListEnd; ++item) {
                ++at;
                if (item->flags != menuEntrySeparator && item->command == command) {
                    menuId = menuTable[i].menuId;
                    position = at;
                }
            }
        }
    }
    if (menuId >= 0) dispatchMenuCommand(menuId, position, 1);
}

// Ctrl+S is Save ("&Save", File item 7): the File handlers save from that item in
// every edition. The entries 65520 to 65529 stand for no key a keyboard gives.
static const AcceleratorEntry programAccelerators[] = {
    {accelControl, 'N', 101},
    {accelControl, 'O', 102},
    {accelControl, 'S', 106},
    {accelControl, 'Q', 111},
    {accelControl, 'Z', 201},
    {accelControl, 'A', 701},
    {0, 65521, 10001},
    {0, 65522, 10002},
    {0, 65523, 10003},
    {0, 65524, 10004},
    {0, 65525, 10005},
    {0, 65526, 10006},
    {0, 65527, 10007},
    {0, 65528, 10008},
    {0, 65529, 10009},
    {0, 65520, 10010},
};

// Every item that an accelerator reaches shows its key ("Ctrl+O"). Entries of
// keys no keyboard gives show nothing.
static void showAcceleratorKeys() {
    for (const AcceleratorEntry& a : programAccelerators) {
        if (!(a.flags & accelControl) || a.key < 'A' || a.key > 'Z') continue;
        char shortcut[16];
        snprintf(shortcut, sizeof shortcut, "Ctrl+%c", (char)a.key);
        for (int16_t i = 0; i < menuCount; ++i) {
            MenuRef menu = menuTable[i].handle;
            for (int32_t k = 0; menu && k < getMenuEntryCount(menu); ++k)
                if (getMenuEntryCommand(menu, k) == a.command) setMenuEntryShortcutText(menu, k, shortcut);
        }
    }
}

AcceleratorTable* loadAcceleratorTable(const char* name) {
    if (!name || strcmp(name, "KestrelAccelerators") != 0) return nullptr;
    return createAcceleratorTable(programAccelerators, (int32_t)(sizeof programAccelerators / sizeof programAccelerators[0]));
}
