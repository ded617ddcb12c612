// Menus of the window system: popup menus and menu bars as handles, their
// entries addressed by 0-based window-system position, and a window's menu bar.
// A chosen entry posts its command to the window that owns the menu; the entry of a
// popup coming under the pointer or the arrow keys sends it msgMenuSelect (word: the
// entry's command).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct PlatformMenu;                  // lives inside platform/ only
typedef PlatformMenu* MenuRef;        // null when there is no menu

// Entry flags, as the menu table stores them.
enum MenuEntryFlags : int32_t {
    menuEntryGrayed = 0x0001,
    menuEntryDisabled = 0x0002,
    menuEntryChecked = 0x0008,
    menuEntryPopup = 0x0010,
    menuEntrySeparator = 0x0800
};

MenuRef createPopupMenu();
MenuRef createMenuBar();
// Destroys the menu with the popups its entries open; entries of other menus
// that open it go with it. A bar shown by a window is taken off the window first.
bool destroyMenu(MenuRef menu);
bool isMenu(MenuRef menu);
int32_t getLiveMenuCount();

int32_t getMenuEntryCount(MenuRef menu);   // -1 for a dead handle
// Plain entry with a command number, or a separator when flags hold menuEntrySeparator.
bool appendMenuEntry(MenuRef menu, int32_t flags, int32_t command, const char* text);
// Entry that opens the popup; index -1 or beyond the end appends.
bool insertSubmenuEntry(MenuRef menu, int32_t index, MenuRef popup, const char* text);
// Takes the entry out of the menu; a popup it opened survives.
bool removeMenuEntry(MenuRef menu, int32_t index);
// Command of the entry: -1 for an entry that opens a popup or no such entry, 0 for a separator.
int32_t getMenuEntryCommand(MenuRef menu, int32_t index);
MenuRef getMenuEntrySubmenu(MenuRef menu, int32_t index);
// Copies the entry's text (with its & marks, cut to capacity - 1); -1 when there is no such entry.
int32_t getMenuEntryText(MenuRef menu, int32_t index, char* buffer, int32_t capacity);
bool setMenuEntryText(MenuRef menu, int32_t index, const char* text);
// The key that reaches the entry's command, shown at the entry's right ("Ctrl+O");
// only shown: the program's accelerator table does the work. Null or "" removes it.
bool setMenuEntryShortcutText(MenuRef menu, int32_t index, const char* shortcut);
// Copies the shown shortcut text; -1 when there is no such entry.
int32_t getMenuEntryShortcutText(MenuRef menu, int32_t index, char* buffer, int32_t capacity);
// MenuEntryFlags of the entry; -1 when there is no such entry.
int32_t getMenuEntryState(MenuRef menu, int32_t index);
bool enableMenuEntry(MenuRef menu, int32_t index, bool enable);
bool checkMenuEntry(MenuRef menu, int32_t index, bool on);

// The window's menu bar: its commands and popup openings go to that window.
bool setWindowMenu(WindowRef window, MenuRef bar);
MenuRef getWindowMenu(WindowRef window);
void drawWindowMenuBar(WindowRef window);

// Selects the window's menu bar from the keyboard, as F10 does: the first title
// is highlighted, arrows, letters and Return go on from there, Escape leaves.
bool selectMenuBarFromKeyboard(WindowRef window);

// The entry a click chose last, when it carried this command: the menu and the
// 0-based index. The record is taken once. False when the command came otherwise
// (an accelerator, a message sent by the program).
bool takeChosenMenuEntry(int32_t command, MenuRef* menu, int32_t* index);

// What a person does with the pointer, for the tests: open the popup of a bar
// entry; choose an entry of a menu taken to be open (nothing for separators,
// popups and greyed entries), which closes the open menus; close them all.
bool openMenuBarEntry(WindowRef window, int32_t index);
bool chooseMenuEntry(MenuRef menu, int32_t index);
void closeOpenMenus();
bool isMenuShown(MenuRef menu);
// Shows the popup at a screen point and returns at once; its commands go to the owner.
bool showPopupMenuAt(MenuRef menu, int32_t screenX, int32_t screenY, WindowRef owner);
// Saves what the window shows together with the menus open over it as a PNG file.
bool saveWindowImageWithMenus(WindowRef window, const char* path);
