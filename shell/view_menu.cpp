// View menu commands. The curve display submenu gets its start-up texts and marks.
// LEAST: the view aids behind the commands are not built yet: the menus say so plainly.
#include "shell/view_menu.h"

#include "model/analysis_kind.h"
#include "model/project_setup.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/command_dispatch.h"
#include "shell/custom_views.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"

uint8_t showControlPoints = 0, showMeshedCurves = 0, showNodesOnCurves = 0, curveHiddenRemoval = 1;
uint8_t trackballWindowSwitch = 0;
uint8_t fieldBoundaryShown = 0;

void handleViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleHideObjectsMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleShowAssignmentMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleCurveDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseHideMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseClippingMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }
void handleGroundModelMenu(int16_t, int16_t position) { reportChosenItemNotAvailable(position); }

// Items of the View menu (404) by position.
enum ViewItem : int16_t {
    viewItemCustomView = 6, viewItemSaveUpdatedView = 8, viewItemMarkObject = 19, viewItemObjectTip = 20,
    viewItemStageList = 25
};
// "Last Saved" of the get-custom-view submenu; the five slots follow it.
constexpr int16_t lastSavedViewItem = 2, firstCustomViewItem = 3;

static void enableItem(MenuRef menu, int16_t position, bool enable) {
    if (enable) enableMenuItemAt(menu, position);
    else disableMenuItemAt(menu, position);
}

void updateViewMenuState() {
    MenuRef view = menuHandles.view;
    MenuRef setViews = menuHandles.customViewSet, getViews = menuHandles.customViewGet;
    bool anySlotUsed = false;
    for (int16_t slot = 1; slot <= customViewSlotCount; ++slot) anySlotUsed = anySlotUsed || isCustomViewSlotUsed(slot);
    // With Alt held the item deletes a stored view instead of storing one.
    bool deleting = isKeyDown(keyEitherAlt);
    customViewDeleteMode = deleting ? 1 : 0;
    setMenuItemText(view, viewItemCustomView, deleting ? "Delete Custom View" : "Set Custom View");
    enableItem(view, viewItemCustomView, !deleting || anySlotUsed);
    for (int16_t slot = 1; slot <= customViewSlotCount; ++slot) {
        enableItem(setViews, slot, !deleting || isCustomViewSlotUsed(slot));
        enableItem(getViews, (int16_t)(firstCustomViewItem + slot - 1), isCustomViewSlotUsed(slot));
    }
    enableItem(view, viewItemSaveUpdatedView, modelHasSavedView());
    enableItem(getViews, lastSavedViewItem, modelHasSavedView());
    // The cursor aids are not built yet: both stay off.
    checkMenuItemAt(view, viewItemMarkObject, false);
    checkMenuItemAt(view, viewItemObjectTip, false);
    MenuRef assignment = getBoundSubmenu(menuShowAssignment);
    for (int16_t p = 2; p <= 4; ++p) enableItem(assignment, p, isStructuralAnalysis());
    relabelFieldBoundaryItem();
    enableItem(view, viewItemStageList, isStagedAnalysis());
}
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
void relabelFieldBoundaryItem() {
    MenuRef assignment = getBoundSubmenu(menuShowAssignment);
    const char* text = isHeatKind() ? "Show Heat Boundary" : isSeepageKind() ? "Show Seepage Boundary" : "Show Water Table";
    setMenuItemText(assignment, 5, text);
    checkMenuItemAt(assignment, 5, fieldBoundaryShown != 0);
}
