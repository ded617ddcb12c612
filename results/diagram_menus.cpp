// The member diagram menus.
// LEAST: member diagrams are not built yet: their menus say so plainly and their
// panels never open.
#include "results/diagram_menus.h"

#include "shell/command_dispatch.h"

void handleTrussDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSpaceFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedTrussDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedSpaceFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleShellDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiagramReverseMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setDiagramTextFormatByMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleFrameModelDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void closeDiagramScalePanel(int16_t) { finishCommandExit(); }
void closeFrameSectionPanel(int16_t) { finishCommandExit(); }
void closeInfluenceLinePanel(int16_t) { finishCommandExit(); }
