// The menus of the greenhouse edition that its own subsystems serve (Excel,
// attribute and number display, dynamic response), their item
// states, and the exit routines of the greenhouse windows.
#pragma once

#include <cstdint>

void handleGreenhouseExcelMenu(int16_t position);
void handleGreenhouseDynamicResponseMenu(int16_t position);

void updateGreenhouseSolveMenuState();
// After every Solve item: "Performance Analysis Results" by the stored sweep and the
// frame-model display marks by the results.
void refreshGreenhouseResultMenuChecks();
void updateGreenhouseHelpMenuState();
// Checks one item of the frame-model display submenu from the display mode while results exist.
void checkFrameModelDisplayMenu();
// Opens or greys every item of the "3D Data" menu of the solid ground's results, in both
// text modes.
void enableSolidGroundResultMenu(bool open = true);

// Exit routines, given the code of the command that replaces them.
void closePerformanceCurveWindow(int16_t newCode);
void closeFrameDiagramWindow(int16_t newCode);
void closeClampStatusWindow(int16_t newCode);
void closeSunshineAnalysis(int16_t newCode);

// Registers the exit routines of the greenhouse commands with the session; run at start-up.
void registerGreenhouseCommandExits();
