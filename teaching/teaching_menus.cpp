// The teaching menu and the recovery menus.
#include "teaching/teaching_menus.h"

#include "graphics/views/selection_tools.h"
#include "platform/menu_primitives.h"
#include "session/running_command.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "teaching/adaptive_process.h"
#include "teaching/element_eigen_view.h"
#include "teaching/element_matrix_views.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/shape_function_view.h"
#include "teaching/strain_recovery.h"
#include "teaching/system_equations.h"

// Connects the teaching views to the menu, the element picks and the command exits. A menu
// position opens a view here; updateTeachingMenus then derives from the global view pointers which
// items stay enabled and whether picks are passed on to the open views. It has to run again after
// a view opens or closes, because it reads those pointers only when called. The two register
// functions hand over the scrolling and closing routines.
void handleTeachingMenu(int16_t position) {
    switch (position) {
    case 1: openElementStiffnessView(); break;
    case 2: openSystemEquationsView(); break;
    case 3: openShapeFunctionView(); break;
    case 4: startElementEigenView(); break;
    case 5: startStrainRecoveryView(); break;
    case 6: startAdaptiveProcessWindow(); break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

namespace {

// Every open teaching view follows a pick of the element tools.
void followElementPick() {
    // The tests are independent rather than alternatives, because the stiffness view and the
    // system equations can be open together and both must follow the pick.
    if (elementStiffnessView) onElementSelectionChanged();
    if (systemEquationsView) {
        onElementsPicked();
        refreshSystemEquationsView();
    }
    if (shapeFunctionView) refreshShapeFunctionSelection();
    if (recoveryView) refreshStrainRecoveryForSelection();
    if (elementEigenView) refreshEigenViewSelection();
}

}  // namespace

void updateTeachingMenus() {
    bool equations = systemEquationsView != nullptr, stiffness = elementStiffnessView != nullptr;
    // The adaptive process window is not counted, so on its own it neither disables items nor
    // installs the pick observer.
    bool any = equations || stiffness || shapeFunctionView || recoveryView || elementEigenView;
    // The observer is a single shared slot: it is cleared only if it still holds this file's
    // function, so another owner's observer survives. This comes before the menu lookup and so
    // happens even without a menu.
    if (any) elementPickObserver = followElementPick;
    else if (elementPickObserver == followElementPick) elementPickObserver = nullptr;
    MenuRef menu = menuHandleById(menuFemSimulation);
    if (!menu) return;
    for (int16_t item = 1; item <= 6; ++item) {
        // Items are the positions of handleTeachingMenu. With no view open all six are enabled;
        // with only the stiffness view open just item 2 is, with only the system equations just
        // item 1, and with both none.
        bool enabled = !any || (item == 2 && stiffness && !equations && !shapeFunctionView && !recoveryView) ||
                       (item == 1 && equations && !stiffness && !shapeFunctionView && !recoveryView);
        if (enabled) enableMenuItemAt(menu, item);
        else disableMenuItemAt(menu, item);
    }
}

void registerTeachingScrolledWindows() {
    registerSystemEquationsScrolling();
    registerAdaptiveProcessScrolling();
}

void registerTeachingCommandExits() {
    registerCommandExit(recoveryCommand, recoveryCommand, closeRecoveryView);
    registerCommandExit(shapeCommand, shapeCommand, closeShapeFunctionView);
    // The element stiffness view stays open beside the system equations, and those
    // beside the boundary conditions window.
    registerCommandExit(commandElementStiffnessView, commandElementStiffnessView, closeElementStiffnessView,
                        commandSystemEquationsView);
    registerCommandExit(eigenCommand, eigenCommand, closeElementEigenView);
    registerCommandExit(commandSystemEquationsView, commandSystemEquationsView, closeSystemEquationsView,
                        commandBoundaryWindow);
    // The lambda takes the argument an exit routine is called with and drops it, as the close
    // function is called without one.
    registerCommandExit(commandAdaptiveProcessWindow, commandAdaptiveProcessWindow,
                        [](int16_t) { closeAdaptiveProcessWindow(); });
}
