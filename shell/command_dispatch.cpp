// Command dispatch. Menus and tool bars are not built yet, so every command
// leaves the running one and says plainly that it is not available.
#include "shell/command_dispatch.h"

#include "platform/notices.h"
#include "shell/tool_state.h"

#include <cstdio>

MenuRef lastPopupMenu = nullptr;

void reportCommandNotAvailable(const char* what) {
    char text[300];
    snprintf(text, sizeof text, "%s is not available in this version of the program yet.", what);
    showNotice(text);
}

void leaveCurrentCommand(int32_t code) {
    if (toolState[wordCurrentCommand] != 0) toolState[wordLastCommand] = toolState[wordCurrentCommand];
    toolState[wordCurrentCommand] = 0;
    (void)code;
}

void routeMenuCommand(MenuRef, int32_t command) {
    leaveCurrentCommand(-command);
    char what[64];
    snprintf(what, sizeof what, "Command %d", command);
    reportCommandNotAvailable(what);
}

void dispatchToolbarCommand(int32_t command) {
    leaveCurrentCommand(command);
    char what[64];
    snprintf(what, sizeof what, "Tool %d", command);
    reportCommandNotAvailable(what);
}
