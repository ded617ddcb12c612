// The Assign menus: the property and boundary-condition windows, the set operations
// and the items the open window appends.
#include "attributes/windows/attribute_menus.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/triad_panel.h"
#include "attributes/windows/water_table_window.h"
#include "attributes/windows/weighted_cases_window.h"
#include "attributes/records/in_situ_stress.h"
#include "model/analysis_kind.h"
#include "platform/product_variants.h"
#include "model/stage_window.h"
#include "session/running_command.h"
#include "results/traveling_load_panel.h"

namespace {

// Turns positions in the Assign menus into commands. handleAssignMenu opens the window that suits
// the analysis family, passes the set operations to runSetOperation, and hands positions from 18
// up to the open attribute window. handleFlowAssignMenu maps its shorter menu onto the same
// operations. registerAttributeCommandExits ties each window's command to the routine that closes
// it and must run before those commands can be left that way. These positions are one-based and
// must match the menu and the constants in attribute_windows.cpp.
constexpr int16_t itemProperty = 1, itemBoundary = 2, itemFieldInitial = 3, itemLoad = 4, itemCombinationOrMotion = 5, itemTravelingLoad = 6, itemInSitu = 7, itemMemberJoint = 8, itemLocalAxis = 9, itemStages = 10, itemCheck = 12, itemClear = 13, itemCondense = 14,
                  itemShowCurrentOnly = 15, itemItemTip = 16;

bool isHeatOrSeepageFamily() {
    return analysisSettings.analysisFamily == analysisHeat || analysisSettings.analysisFamily == analysisSeepage;
}

void runSetOperation(int16_t position) {
    switch (position) {
    case itemCheck: checkAttributeOfSelection(); break;
    case itemClear:
        // A traveling load path is tried first; the open window's set is cleared from the
        // selection only when there was no path to clear.
        if (!clearTravelingLoadPath()) clearAttributeFromSelection();
        break;
    case itemCondense: condenseAttributeSets(); break;
    case itemShowCurrentOnly: toggleShowCurrentSetOnly(); break;
    case itemItemTip: toggleItemTips(); break;
    default: break;
    }
}

}  // namespace

void handleAssignMenu(int16_t position) {
    switch (position) {
    case itemProperty: openPropertyWindow(); return;
    case itemBoundary:
        if (analysisSettings.analysisFamily == analysisStructural) {
            openBoundaryConditionWindow();
        } else {
            // One window serves boundary, initial and pore-pressure conditions, so each branch
            // here sets the mode before opening it.
            fieldWindowMode = fieldModeBoundary;
            openFieldConditionWindow();
        }
        return;
    case itemFieldInitial:
        // The order of the tests decides: the drainage test comes before the structural ones, and
        // the water table tool is left to structural models that neither consolidate nor belong to
        // the geotechnical variant.
        if (isHeatOrSeepageFamily()) {
            fieldWindowMode = fieldModeInitial;
            openFieldConditionWindow();
        } else if (isDrainageWindowModel()) {
            // The drainage sets are the first table's, which the consolidation input reads.
            fieldWindowMode = fieldModeBoundary;
            openFieldConditionWindow();
        } else if (analysisSettings.analysisFamily == analysisStructural &&
                   (isGeotechnicalConsolidation() || isGeotechnicalVariant())) {
            fieldWindowMode = fieldModePorePressure;
            openFieldConditionWindow();
        } else if (analysisSettings.analysisFamily == analysisStructural) {
            startWaterTableTool();
        } else {
            reportChosenItemNotAvailable(position);
        }
        return;
    case itemLoad: openLoadConditionWindow(); return;
    case itemCombinationOrMotion:
        if (isDynamicStructural()) openDynamicMotionWindow();
        else openLoadCombinationWindow();
        return;
    case itemTravelingLoad:
        if (isTravelingLoadItemAvailable()) openTravelingLoadPanel();
        else reportChosenItemNotAvailable(position);
        return;
    case itemInSitu:
        if (analysisSettings.analysisFamily != analysisStructural) {
            reportChosenItemNotAvailable(position);
        } else if (editInSituStressField()) {
            inSituStress.inSituStressDefined = 1;
            analysisSettings.inSituStressDefined = 1;
            noteAttributeChange();
        }
        return;
    case itemMemberJoint: openMemberJointWindow(); return;
    case itemLocalAxis: openLocalAxisWindow(); return;
    case itemStages: openStageWindow(); return;
    case itemCheck: case itemClear: case itemCondense: case itemShowCurrentOnly: case itemItemTip:
        runSetOperation(position);
        return;
    default: break;
    }
    // The menu keeps 16 items of its own and appendAttributeMenuItems puts a separator at 17, so
    // the open window's items start at 18. Position 18 is the bucket item of the field and local
    // axis windows and toggles the mode. Each handle is tested for null first, as a closed window
    // and no active window would compare equal.
    if (position >= 18) {
        if (activeAttributeWindow && activeAttributeWindow == loadConditionPanel) handleLoadOptionCommand(position);
        if (activeAttributeWindow && activeAttributeWindow == elementPropertyWindow) handlePropertyMenuItem(position);
        else if (activeAttributeWindow && activeAttributeWindow == boundaryConditionPanel) handleMarkingCommand(position);
        else if (activeAttributeWindow && activeAttributeWindow == fieldWindow && position == 18)
            checkAttributeMenuForActiveWindow(!bucketMode);
        else if (activeAttributeWindow && activeAttributeWindow == dynamicMotionWindow())
            handleDynamicMotionMenuCommand(position);
        else if (isLocalAxisWindowActive() && position == 18)
            checkAttributeMenuForActiveWindow(!bucketMode);
        return;
    }
    // These two positions do nothing and raise no notice.
    if (position == 11 || position == 17) return;
    reportChosenItemNotAvailable(position);
}

// Positions 8 to 12 are the set operations, which runSetOperation knows as 12 to 16: position 9
// becomes 13, the clear operation.
void handleFlowAssignMenu(int16_t position) {
    if (position == 1) {
        openPropertyWindow();
        return;
    }
    if (position >= 8 && position <= 12) {
        runSetOperation((int16_t)(position + 4));
        return;
    }
    reportChosenItemNotAvailable(position);
}

// There is no window to close here, so only the command's exit is completed.
void closePropertyLayerWindow(int16_t) { finishCommandExit(); }

// Each call gives two command codes and one routine. The field window passes two different codes,
// so its initial and boundary commands both leave through closeFieldConditionWindow.
void registerAttributeCommandExits() {
    registerCommandExit(commandPropertyLayerWindow, commandPropertyLayerWindow, closePropertyLayerWindow);
    registerCommandExit(commandWaterTableWindow, commandWaterTableWindow, leaveWaterTableMode);
    registerCommandExit(multiLoadViewCommand, multiLoadViewCommand, closeMultiLoadView);
    registerCommandExit(commandLoadCombinationWindow, commandLoadCombinationWindow, closeLoadCombinationWindow);
    registerCommandExit(commandDynamicMotionWindow, commandDynamicMotionWindow, closeDynamicMotionWindow);
    registerCommandExit(commandMemberJointWindow, commandMemberJointWindow, closeMemberJointWindow);
    registerCommandExit(commandLocalAxisWindow, commandLocalAxisWindow, closeLocalAxisWindow);
    registerCommandExit(commandFieldInitialWindow, commandFieldBoundaryWindow, closeFieldConditionWindow);
    registerCommandExit(commandLoadWindow, commandLoadWindow, closeLoadConditionWindow);
    registerCommandExit(commandPropertySetWindow, commandPropertySetWindow, closePropertySetWindow);
    registerCommandExit(commandBoundaryWindow, commandBoundaryWindow, closeBoundaryConditionWindow);
}
