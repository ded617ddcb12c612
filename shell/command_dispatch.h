// The command dispatcher: every menu command reaches the handler of the menu
// that holds it, and the menus are refreshed whenever a popup opens. The running
// command and its exit routines are the session's (session/running_command.h).
#pragma once

#include <cstdint>

#include "platform/menus.h"
#include "platform/window_system.h"

// Calls the handler of the menu with the 1-based item position, then refreshes
// the tool buttons and the Edit menu. Menu id 0 only refreshes.
void dispatchMenuCommand(int16_t menuId, int16_t position, int32_t unused);
// Brings every menu of the variant up to date; run on every msgInitMenuPopup.
void updateMenuStates();
// Commands below 100 (tool buttons, the coordinate bar and the layer panel); the
// notification tells a value field's change from Return pressed in it.
void dispatchToolbarCommand(int32_t command, uint16_t notification = 0);
// Commands of the modeless tool windows, routed by the window that sent them.
void dispatchToolWindowCommand(WindowRef window, int16_t control, int16_t notification);
// The Project window's "Project" button follows the selection (shell/project_window.cpp).
void updateProjectOkButton();
extern uint8_t contourMenuDismissed;   // the "Mark contour" menu closed and the old tool came back
extern int16_t typedFieldIndex;        // the value field (0 to 2) in which Return was pressed
// The two lines that tell how to show the clipping box.
void drawSectionPlaneHint();

// The menu id of the command being dispatched; 0 outside a dispatch.
extern int16_t dispatchedMenuId;
// Registers the dispatcher's report of a chosen item that is not built yet
// (reportChosenItemNotAvailable of session/running_command.h).
void registerChosenItemReportOfMenus();

// Tests follow the dispatcher through this: every dispatched (menu id, position).
typedef void (*MenuDispatchObserver)(int16_t menuId, int16_t position);
extern MenuDispatchObserver menuDispatchObserver;

// Sub-mode selectors of the tool-palette popups: each takes the chosen item's
// position. The check-mark routines clear the popup's marks and check the item
// of the current mode.
void selectLineConstraint(int16_t position);
void checkLineConstraintMenu(MenuRef menu);
void selectCircleMode(int16_t position);
void checkCircleModeMenu(MenuRef menu);
void selectEllipseMode(int16_t position);
void checkEllipseModeMenu(MenuRef menu);
void selectCurveKind(int16_t position);
void checkCurveKindMenu(MenuRef menu);
// False when the change is refused (the kind of a surface being drawn into or out of the flat plane).
bool selectSurfaceKind(int16_t position);
void checkSurfaceKindMenu(MenuRef menu);
void selectSphereMode(int16_t position);
void checkSphereModeMenu(MenuRef menu);
void selectCurveReshapeMode(int16_t position);
void checkCurveReshapeMenu(MenuRef menu);
void selectPrimitiveReshapeMode(int16_t position);
void checkPrimitiveReshapeMenu(MenuRef menu);
void selectSurfacePickMode(int16_t position);
void checkSurfacePickMenu(MenuRef menu);
// The Select menu of the surface tool, when it stands in the bar, checks the filter in force.
void refreshSurfacePickMenu();

// The nodal-values menus: 1 node values, 2 nodal reactions, 3 and 4 mark the
// extreme values on the plotted surfaces and on the volume nodes.
void handleNodalValuesMenu(int16_t position);

// The largest and the smallest of a set of values at screen points; the first
// found wins a tie.
struct ExtremeValue {
    bool found;
    double value;
    PixelPoint at;
};
void findExtremeValues(const double* values, const PixelPoint* points, int32_t count, ExtremeValue* largest,
                       ExtremeValue* smallest);
void markExtremeValuesOnSurfaces(bool maximum, bool minimum);
void markExtremeValuesOnVolumes(bool maximum, bool minimum);
