// The greenhouse design menus.
// LEAST: the greenhouse design commands are not built yet: their menus say so plainly
// and their windows never open.
#include "greenhouse/greenhouse_menus.h"

#include "greenhouse/greenhouse_setup_dialog.h"
#include "platform/menu_primitives.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"

void handleGreenhouseExcelMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleAttributeDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleNumberDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDynamicResponseMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateGreenhouseSolveMenuState() {}
// "Design Configuration" (item 3) reports a single-span simple arch alone.
void updateGreenhouseHelpMenuState() {
    constexpr int16_t designConfigurationItem = 3;
    if (houseSetup.spanCount != 1 || houseSetup.houseVariant != 0)
        disableMenuItemAt(menuHandles.help, designConfigurationItem);
    else
        enableMenuItemAt(menuHandles.help, designConfigurationItem);
}
void checkFrameModelDisplayMenu() {}

void closePerformanceCurveWindow(int16_t) { finishCommandExit(); }
void closeFrameDiagramWindow(int16_t) { finishCommandExit(); }
void closeClampStatusWindow(int16_t) { finishCommandExit(); }
void closeSunshineAnalysis(int16_t) { finishCommandExit(); }
