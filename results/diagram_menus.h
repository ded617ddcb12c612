// The member diagram menus of the frame and truss models and of the greenhouse,
// their submenus (reverse, text format, frame-model display) and the exit
// routines of the diagram panels.
#pragma once

#include <cstdint>

void handleTrussDiagramMenu(int16_t position);
void handleFrameDiagramMenu(int16_t position);
// "Diagram Window" of a frame result menu: the shell opens the frame diagram window for it.
bool isDiagramWindowItem(int16_t menu, int16_t position);
void handleSpaceFrameDiagramMenu(int16_t position);
void handleBondedTrussDiagramMenu(int16_t position);
void handleBondedFrameDiagramMenu(int16_t position);
void handleBondedSpaceFrameDiagramMenu(int16_t position);
void handleShellDiagramMenu(int16_t position);
void handleGreenhouseDiagramMenu(int16_t position);
void handleDiagramReverseMenu(int16_t position);
void setDiagramTextFormatByMenu(int16_t position);
void handleFrameModelDisplayMenu(int16_t position);
// The greenhouse frame model display: 1 "Wireframe", 2 "Shaded Image(Frame)",
// 3 "Shaded Image(Surface)", 4 "Hide Frame Rendering".
extern int16_t frameModelDisplayChoice;
// Plastic-hinge marks are drawn on the diagrams ("Plastic Hinge" of the frame menus).
extern uint8_t showPlasticHinges;
// Turns the plastic-hinge marks over, checks the item (1-based position) of the menu by
// the new state and redraws the model view.
void togglePlasticHingeMarks(int16_t menuId, int16_t position);

// Results for the diagrams: a stored run's block, else a quick run when the model has
// none. False without a solution.
bool solveForDiagrams();

// The deformed-shape diagram of the current truss or frame result menu, drawn from the
// member results as they stand (the buckling panel's modes).
void showFrameDeformedShape();

// Exit routines, given the code of the command that replaces them.
void closeDiagramScalePanel(int16_t newCode);
void closeFrameSectionPanel(int16_t newCode);
void closeInfluenceLinePanel(int16_t newCode);

struct Curve;
// After a member's shape changed under instant update with its diagrams shown: the model
// solved again and the diagrams drawn from the new results (the unstable-structure note
// in the view when it cannot be). Nothing otherwise.
void resolveShownDiagramsAfterReshape(Curve* chain);
