// The tool state words and the selection-kind switches, and the tool entry points,
// which hand over to the routines the shell registered.
#include "session/tool_state.h"

int16_t toolState[toolStateWordCount];
int16_t elementSelectKind = 1;
int16_t pickedObjectKind = 0;
int16_t sectionPlaneKind = 0;
int16_t navigationMode = 1;
uint8_t relativeLinePanelOpen = 0;

namespace {

ToolRoutines toolRoutines = {};

}  // namespace

void registerToolRoutines(const ToolRoutines& routines) { toolRoutines = routines; }

bool selectTool(int16_t tool) { return toolRoutines.selectTool && toolRoutines.selectTool(tool); }

void leaveCurrentTool() {
    if (toolRoutines.leaveCurrentTool) toolRoutines.leaveCurrentTool();
}

void pressCurrentTool() {
    if (toolRoutines.pressCurrentTool) toolRoutines.pressCurrentTool();
}

bool isGeometryTool(int16_t code) {
    return (code >= toolStraightLine && code <= toolTorus) || code == toolReshapeCurve ||
           code == toolReshapeSurface || code == toolPlanePointPick;
}

bool mayStartTool(int16_t code) { return !toolRoutines.mayStartTool || toolRoutines.mayStartTool(code); }
