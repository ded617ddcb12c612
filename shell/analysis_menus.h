// The Solve, post-processing and diagram menus: their handlers, the menu states that
// follow the analysis kind, the exit routines of the analysis windows, and the
// auto-solve of line-element models.
#pragma once

#include <cstdint>

#include "platform/menus.h"

void updateSolveMenuState();
void updateGeotechnicalSolveMenuState();
void updateDiagramMenuState();
// Refills the element-orientation submenu (152) for the current tool.
void rebuildElementOrientationMenu();
void enableSolveCommands(bool enable);
// The bubble items (menu 170): enabled for plates and shells, the check on the
// chosen functions; greyed for every other kind.
void resetBubbleItems();
// The same, but only when the kind has moved into or out of plates and shells.
void updateBubbleItems();
// Puts the post-processing menu (610 to 612) or the member diagram menu (613 to
// 615) of the analysis kind into the bar before Help.
void installAnalysisMenus();
// The items of the greenhouse "3D Data" menu (620, Korean 621) of the solid ground's
// results, by position: the contours of all, the soil ground or the pedestal (confirmed,
// they open the Graphic menu's light items), the vectors, the Mohr circle, the yield
// surface and the clipping-plane display.
enum : int16_t { greenhouseContourAllItem = 1, greenhouseContourSoilItem = 2, greenhouseContourPedestalItem = 3,
                 greenhouseVectorItem = 4, greenhouseMohrCircleItem = 5, greenhouseYieldSurfaceItem = 6 };
void runGreenhousePostCommand(int16_t position);
// Solid models with line elements and results: the diagram menu of their element types.
void chooseDiagramMenu();
void removeDiagramMenu();
void resetDiagramMenu(int16_t menuId);
int16_t postprocessingMenuFor(int16_t family, bool hasType4Elements);
int16_t diagramMenuForKind(int16_t kind);
// The diagram menu of the element type found (19 embedded frames, 18 embedded bars,
// 20 anchors, 6 to 9 and 22 members, 17 and 34 slip members); 0 for none.
int16_t diagramMenuForState(int16_t state, bool geotechnical, int16_t dimension, bool slipBars);
enum DiagramSuppression : int16_t { suppressEmbeddedBars = 0, suppressFrameMembers = 1, suppressNone = 2 };
extern DiagramSuppression diagramSuppression;
extern int16_t diagramSuppressionPosition;
extern uint8_t lineElementInSolid;
void cycleDiagramSuppression(bool advance, int16_t position);


// Menu handlers: the Solve menus, FEM simulation, connectivity checks, seepage and
// slope stability results.
void handleSolveMenu(int16_t position);
void handleGeotechnicalSolveMenu(int16_t position);
void handleFemSimulationMenu(int16_t position);
void handleCheckConnectivityMenu(int16_t position);
void handleBubbleMenu(int16_t position);
void handleSeepageResultMenu(int16_t position);
void handleSlopeStabilityMenu(int16_t position);

// Curve kind of the slip surface picked in the safety-factor window.
extern int16_t slipSurfaceCurveKind;

// Exit routines, given the code of the command that replaces them.
void closeBucklingView(int16_t newCode);
void leaveSafetyFactorMode(int16_t newCode);
void closeSeepageFlowPathWindow(int16_t newCode);
void closeFlowDischargeWindow(int16_t newCode);
void leaveRainfallMode(int16_t newCode);

// Auto-solve of line-element models: the Solve menu turns the switches of
// analysis/solvers/solution_storage.h (silentSolveFlag, autoSolveSwitch) on and off.
void switchAutoSolveOn();
void switchAutoSolveOff();
void setAutoSolve(bool on);

// Registers the exit routines of the analysis menus' commands with the session; run at start-up.
void registerAnalysisCommandExits();
