// The greenhouse design menus.
// LEAST: the greenhouse design commands are not built yet: their menus say so plainly
// and their windows never open.
#include "greenhouse/greenhouse_menus.h"

#include "shell/command_dispatch.h"

void handleGreenhouseExcelMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleAttributeDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleNumberDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDynamicResponseMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateGreenhouseSolveMenuState() {}
void updateGreenhouseHelpMenuState() {}
void checkFrameModelDisplayMenu() {}

void closePerformanceCurveWindow(int16_t) { finishCommandExit(); }
void closeFrameDiagramWindow(int16_t) { finishCommandExit(); }
void closeClampStatusWindow(int16_t) { finishCommandExit(); }
void closeSunshineAnalysis(int16_t) { finishCommandExit(); }
