// The sequential-stage window.
// LEAST: the window is not built yet, so it is never open: its exit has nothing
// to close beyond the command it ran as.
#include "model/stage_window.h"

#include "shell/command_dispatch.h"
#include "shell/tool_state.h"

WindowRef stageWindow = nullptr;

void closeStageWindowUnlessKept(int16_t) {
    if (toolState[wordCurrentCommand] == commandStageWindow) finishCommandExit();
}
