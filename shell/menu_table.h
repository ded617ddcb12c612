// The menu table and its builder, the lookups between menu ids, menu handles,
// titles and item positions, the router that turns a command number into a
// menu id and a 1-based item position, and the program's accelerator table.
#pragma once

#include <cstdint>

#include "platform/menus.h"
#include "platform/window_system.h"

constexpr int32_t menuItemListEnd = -999;    // flags of the entry that ends an item list
constexpr int16_t popupOnlyMark = -1;         // record built only as the submenu of an item naming it

struct MenuItemEntry {
    int32_t flags;          // 0 plain, menuEntrySeparator, menuItemListEnd
    int32_t command;        // 0 on separators
    const char* text;       // English, with & marks; empty for separators
    int32_t submenuId;      // 0, or the id of the popup-only record this item cascades
};

struct MenuRecord {
    MenuRef handle;         // null until built
    int16_t menuId;         // 0 ends the table
    const char* title;      // shown when the menu is put into the bar by its id
    int16_t popupOnly;      // popupOnlyMark, or 0 / 10000 for a popup of its own
    const MenuItemEntry* items;
};

extern int16_t menuCount;            // records before the terminator, counted by the builder
extern MenuRef lastPopupMenu;        // the popup of the last msgInitMenuPopup; never cleared

// Builds a popup for every record that is not popup-only, and one for each item
// that names a popup-only record; stores the handles in the records.
void buildMenusFromTable();
// The popup of a popup-only record that no item cascades, built on first use so that
// its items can keep their states; null when the id is no popup-only record or the
// table's menus are not built.
MenuRef buildStandalonePopup(int16_t menuId);
MenuRef menuHandleById(int16_t menuId);          // null when no record has the id
int16_t menuIdByHandle(MenuRef menu);            // 0 when no record holds the handle
// Copies the record that holds the handle (the terminator when none) into target.
MenuRecord* copyMenuRecordByHandle(MenuRecord* target, MenuRef menu);
const char* menuTitleByHandle(MenuRef menu);     // null when none
const MenuRecord* findMenuRecord(int16_t menuId);
// 0-based position of the first item of the built menu with the command, or -1.
int32_t findCommandPosition(MenuRef menu, int32_t command);
// 0-based position of the first item of the built menu that opens the submenu, or -1.
int32_t findSubmenuPosition(MenuRef menu, MenuRef submenu);

// Commands 100 and up: finds the menu and item and calls dispatchMenuCommand.
// A command chosen by a click goes to the item clicked; otherwise the item is
// looked for in the given menu, then in the whole table (the last match wins).
void routeMenuCommand(MenuRef menu, int32_t command);

// The accelerator table by resource name; null for a name the program does not carry.
AcceleratorTable* loadAcceleratorTable(const char* name);
