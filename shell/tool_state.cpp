// Tool state and tool switching. The tools themselves belong to the subsystems
// that own them; the start and exit routines are reached from here.
#include "shell/tool_state.h"

#include "graphics/selection_tools.h"
#include "shell/command_dispatch.h"

int16_t toolState[toolStateWordCount];

void leaveCurrentTool(int16_t) {
    leaveSelectionTool(toolState[wordCurrentTool]);
    toolState[wordCurrentTool] = toolNone;
}

void selectTool(int16_t tool) {
    leaveCurrentCommand(tool);
    leaveCurrentTool(tool);
    toolState[wordCurrentTool] = tool;
    startSelectionTool(tool);
}
