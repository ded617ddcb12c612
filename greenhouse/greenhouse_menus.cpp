// The greenhouse design menus.
// LEAST: the greenhouse design commands are not built yet: their menus say so plainly
// and their windows never open.
#include "greenhouse/greenhouse_menus.h"

#include "analysis/drivers/analysis_control.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/rendering/render_switches.h"
#include "greenhouse/clamp_status_window.h"
#include "greenhouse/frame_diagram_windows.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/performance_curve_window.h"
#include "greenhouse/sunshine_analysis.h"
#include "results/diagram_menus.h"
#include "results/dynamic_response.h"
#include "results/mode_shape_control.h"
#include "platform/menu_primitives.h"
#include "session/running_command.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"

#include <initializer_list>

// The items are the workbook kinds in order.
void handleGreenhouseExcelMenu(int16_t position) { saveGreenhouseSpreadsheet(position); }
// Positions count from 1, and any other position does nothing.
void handleGreenhouseDynamicResponseMenu(int16_t position) {
    if (position == 1) openDynamicResponseWindow();
    else if (position == 2) openModeShapeControl();
}

// Has to be called again whenever performanceResultsPresent changes, since the menu item does not
// follow the flag by itself.
void updateGreenhouseSolveMenuState() {
    constexpr int16_t performanceResultsItem = 6;
    if (performanceResultsPresent)
        enableMenuItemAt(menuHandles.solve, performanceResultsItem);
    else
        disableMenuItemAt(menuHandles.solve, performanceResultsItem);
}
void refreshGreenhouseResultMenuChecks() {
    updateGreenhouseSolveMenuState();
    checkFrameModelDisplayMenu();
}
// "Design Configuration" (item 3) reports a single-span simple arch alone.
void updateGreenhouseHelpMenuState() {
    constexpr int16_t designConfigurationItem = 3;
    if (houseSetup.spanCount != 1 || houseSetup.houseVariant != 0)
        disableMenuItemAt(menuHandles.help, designConfigurationItem);
    else
        enableMenuItemAt(menuHandles.help, designConfigurationItem);
}
// The frame model drawn with the solid ground's results follows the rendering: wire
// frames, shaded members, shaded covers, or hidden under any other picture.
void checkFrameModelDisplayMenu() {
    // Without a ground model, or in any solution state but 2 and 3, both the checks and
    // frameModelDisplayChoice stay as they were.
    if (groundSupportKind == groundFixed || (analysisSetup.solutionState != 2 && analysisSetup.solutionState != 3))
        return;
    // Choice 4, hidden, holds unless one of the display modes below matches.
    int16_t choice = 4;
    if (DisplayMode == 0 || DisplayMode == displayWireframe || DisplayMode == displayHiddenWithBack) choice = 1;
    else if (DisplayMode == displayShaded) choice = coverSurfacesShown ? 3 : 2;
    frameModelDisplayChoice = choice;
    // Choices count from 1 and menu positions from 0. Every entry is set, so exactly one stays
    // checked: choice 3 checks position 2 and clears 0, 1 and 3.
    for (int16_t k = 0; k < 4; ++k) checkMenuEntry(menuHandles.frameModel, k, k == choice - 1);
}

// Both language versions of the menu are switched, so the state is right whichever of them is in
// use.
void enableSolidGroundResultMenu(bool open) {
    for (int16_t id : {menuGreenhouse3dData, menuGreenhouse3dDataKorean}) {
        if (open) enableMenuItemAt(menuHandleById(id), 0);
        else disableMenuItemAt(menuHandleById(id), 0);
    }
}

// The unnamed parameter is there to fit the signature that registerCommandExit takes; the value is
// not used. The window is closed before the command is reported as finished.
void closePerformanceCurveWindow(int16_t) {
    closePerformanceCurve();
    finishCommandExit();
}
void closeFrameDiagramWindow(int16_t) {
    closeFrameDiagramWindow();
    finishCommandExit();
}
// Calls the overload without parameters declared for the window, not itself.
void closeClampStatusWindow(int16_t) { closeClampStatusWindow(); }
void closeSunshineAnalysis(int16_t) {
    closeSunshineAnalysisDialog();
    finishCommandExit();
}

// Ties each window's command to the function that closes it. The functions with an int16_t
// parameter are the ones registered, and overload resolution picks them by that signature where a
// name is shared.
void registerGreenhouseCommandExits() {
    registerCommandExit(commandClampStatusWindow, commandClampStatusWindow, closeClampStatusWindow);
    registerCommandExit(commandSunshineAnalysis, commandSunshineAnalysis, closeSunshineAnalysis);
    registerCommandExit(commandPerformanceCurveWindow, commandPerformanceCurveWindow, closePerformanceCurveWindow);
    registerCommandExit(commandFrameDiagramWindow, commandFrameDiagramWindow, closeFrameDiagramWindow);
}
