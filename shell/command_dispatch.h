// Command routing: menu and accelerator commands to the menu handlers, tool
// commands to the tool-bar dispatcher, and the exit of the running command.
#pragma once

#include <cstdint>

struct PlatformMenu;
typedef PlatformMenu* MenuRef;

extern MenuRef lastPopupMenu;      // the menu last about to open

// Commands 100 and up (menus, accelerators, items appended at run time).
void routeMenuCommand(MenuRef menu, int32_t command);
// Commands below 100 (tool buttons and palettes).
void dispatchToolbarCommand(int32_t command);
// Leaves the running command before another one starts; code is the new
// command's (0 when its window is closing).
void leaveCurrentCommand(int32_t code);
// Tells the user plainly that a command has not been built yet.
void reportCommandNotAvailable(const char* what);
