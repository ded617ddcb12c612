// View menu commands. The curve display submenu gets its start-up texts and marks.
// LEAST: the view aids behind the commands are not built yet: the menus say so plainly.
#include "shell/view_menu.h"

#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"

uint8_t showControlPoints = 0, showMeshedCurves = 0, showNodesOnCurves = 0, curveHiddenRemoval = 1;
uint8_t trackballWindowSwitch = 0;

void handleViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleHideObjectsMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleShowAssignmentMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCurveDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseHideMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseClippingMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }
void handleGroundModelMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }

void updateViewMenuState() {}
void updateGreenhouseViewMenuState(bool) {}

void resetCurveDisplayMenu() {
    showControlPoints = 0;
    showMeshedCurves = 0;
    showNodesOnCurves = 0;
    curveHiddenRemoval = 1;
    MenuRef menu = getBoundSubmenu(menuCurveDisplay);
    setMenuItemText(menu, 1, "Show Control Points");
    setMenuItemText(menu, 2, "Show Meshed Curves");
    checkMenuItemAt(menu, 3, false);
    checkMenuItemAt(menu, 4, true);
}

bool isTrackballWindowShown() { return !isGreenhouseVariant() || trackballWindowSwitch != 0; }

void resetCustomViewsAndNumbers() {}
void setMarkObjectUnderCursorFromOptions() {}
void clearShutInvisibleNodes() {}
void resetHideObjectsMenu() {}
void relabelFieldBoundaryItem() {}
