// Tool state and tool switching. The tools themselves belong to the subsystems
// that own them; the start and exit routines are reached from here.
#include "shell/tool_state.h"

#include "shell/command_dispatch.h"

int16_t toolState[toolStateWordCount];

void leaveCurrentTool(int16_t) {
    // No tool keeps state of its own yet: leaving one only clears the word.
    toolState[wordCurrentTool] = toolNone;
}

void selectTool(int16_t tool) {
    leaveCurrentCommand(tool);
    leaveCurrentTool(tool);
    toolState[wordCurrentTool] = tool;
}
