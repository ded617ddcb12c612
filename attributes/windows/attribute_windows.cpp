// The attribute tool-window framework: the active window and its number list, the
// Assign menu's checks and appended items, bucket mode, the stage rule of the
// assignments and the set operations dispatched to the open window.
#include "attributes/windows/attribute_windows.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "attributes/records/element_faces.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/section_editor_window.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/triad_panel.h"
#include "attributes/windows/water_table_window.h"
#include "exchange/outside_solvers.h"
#include "attributes/records/set_names.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/views.h"
#include "graphics/views/selection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_list_window.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/menu_ids.h"
#include "shell/pointer_polling.h"
#include "shell/menu_table.h"
#include "shell/preferences.h"

#include <cstdio>
#include <initializer_list>

// Runs the attribute tool windows as one framework in which activeAttributeWindow decides who gets
// an action. Messages arrive in attributeWindowProc, which filters them and passes commands to the
// handler of the window they belong to. Menu operations, undo, redo and bucket clicks are
// dispatched by comparing the active handle with each window's own. Opening a window folds the
// stage window, and closing one trims the menu, clears the shared handles and unfolds it again.
// Assignments work on selection flags and the highlight kind, so bucket clicks set both for a
// moment.
WindowRef activeAttributeWindow = nullptr;
// The number list of the open window, or null. The list functions below do nothing while it is
// null, and closing the window clears it through forgetSetNumberCombo.
WindowRef setNumberCombo = nullptr;
// Holds 0 or 1; checkAttributeMenuForActiveWindow sets it together with the menu tick, and closing
// an attribute window returns it to 0.
uint8_t bucketMode = 0;
uint8_t checkMarking = 0;

namespace {

// A depth rather than a flag, because one fill may run inside another and the inner one must not
// switch messages back on when it ends.
int32_t fillingDepth = 0;

// Entries past these belong to the open window. The separator appended first takes position 17, so
// the window's first item is 18, the value of the bucket positions below.
constexpr int16_t menuKeptItems = 16;
// One-based positions that must agree with those handled by handleAssignMenu; the entry removal in
// trimAttributeMenu counts from zero instead.
constexpr int16_t itemCheck = 12, itemClear = 13, itemCondense = 14, itemShowCurrentOnly = 15, itemItemTip = 16;
constexpr int16_t itemProperty = 1, itemBoundary = 2, itemFieldInitial = 3;

MenuRef assignMenu() { return menuHandleById(menuAssign); }

// The null test matters: with no active window and this panel closed both handles are null and
// would compare equal. The other tests here guard against the same.
bool propertyWindowActive() { return activeAttributeWindow && activeAttributeWindow == elementPropertyWindow; }
bool boundaryWindowActive() { return activeAttributeWindow && activeAttributeWindow == boundaryConditionPanel; }
bool loadWindowActive() { return activeAttributeWindow && activeAttributeWindow == loadConditionPanel; }
bool fieldWindowActive() { return activeAttributeWindow && activeAttributeWindow == fieldWindow; }
bool jointWindowActive() { return activeAttributeWindow && activeAttributeWindow == memberJointWindow(); }
bool axisWindowActive() { return isLocalAxisWindowActive(); }
bool motionWindowActive() { return activeAttributeWindow && activeAttributeWindow == dynamicMotionWindow(); }
constexpr int16_t fieldBucketItem = 18, axisBucketItem = 18;
constexpr int16_t itemLoad = 4, itemInSituOrSuction = 7, loadBucketItem = 18;

// The close box and Escape end the window's command; the stage window beside it stays.
void leaveAttributeWindow() {
    // With the stage window open only the attribute window closes, and closeActiveAttributeWindow
    // then gives the running command to the stage window. Without it the whole command is left.
    if (stageWindow) closeActiveAttributeWindow();
    else leaveCurrentCommand(commandNone);
}

// Dispatches on the window that sent the command, not on the active one, so a panel that is open
// but not active still gets its own messages. An unknown window is ignored.
void handleAttributeWindowCommand(WindowRef window, int16_t control, uint16_t notification) {
    if (window == elementPropertyWindow) handlePropertyWindowCommand(control, notification);
    else if (window == boundaryConditionPanel) handleBoundaryConditionCommand(control, notification);
    else if (window == loadConditionPanel) handleLoadConditionCommand(control, notification);
    else if (window == fieldWindow) handleFieldConditionCommand(control, notification);
    else if (window && window == memberJointWindow()) handleMemberJointCommand(control, notification);
    else if (window && window == localAxisPanel) handleLocalAxisPanelCommand(control, notification);
    else if (window && window == dynamicMotionWindow()) handleDynamicMotionCommand(control, notification);
}

}  // namespace

// ---------------------------------------------------------------------------
// The procedure

FillingControls::FillingControls() { ++fillingDepth; }
// Lowers the count when the scope ends, on early returns too. With fillSetNumberCombo called
// inside a window's own fill the depth goes 1, 2, 1, 0, and messages are taken again only at 0.
FillingControls::~FillingControls() { --fillingDepth; }
bool isFillingAttributeControls() { return fillingDepth > 0; }

intptr_t attributeWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgInitDialog) return 1;
    // Filling a control from code sends the same notifications as a user's edit. Dropping them
    // here keeps a refresh from being taken as input and written back into the set. Initialisation
    // is answered before this test, so it gets through even during a fill.
    if (messageSuppressionFlag || fillingDepth > 0) return 0;
    if (message == msgClose) {
        leaveAttributeWindow();
        return 1;
    }
    if (message == msgMouseMove) {
        PixelRect client;
        getClientRectOnScreen(window, &client);
        // The two halves of the parameter are signed 16-bit client coordinates. The casts keep the
        // sign, so 0xfffe means -2 and not 65534, and adding the client origin gives screen
        // coordinates.
        trackPointerHover(PixelPoint{client.left + (int16_t)(lng & 0xffff), client.top + (int16_t)((lng >> 16) & 0xffff)});
        return 0;
    }
    // A scroll message is not a command, so it is passed on as one from the slider, with the
    // scroll code in place of the notification.
    if (message == msgHorizontalScroll && window == loadConditionPanel) {
        handleLoadConditionCommand(loadArrowSlider, (uint16_t)(word & 0xffff));
        return 1;
    }
    if (message == msgHorizontalScroll && window == fieldWindow && fieldWindow) {
        handleFieldConditionCommand(fieldScaleTrackbar, (uint16_t)(word & 0xffff));
        return 1;
    }
    if (message == msgPaint && window == elementPropertyWindow) {
        drawPropertyColourSwatch((WindowRef)lng, (int16_t)(word & 0xffff));
        return 0;
    }
    if (message == msgNotify) {
        auto* header = (const NotifyHeader*)lng;
        if (!header || header->code != notifyUpDownDelta) return 0;
        // The name's arrows step the sets as "<" and ">" do; the set shown is their
        // position, so the spin is refused its own and never writes into the name.
        bool up = ((const UpDownNotify*)lng)->delta > 0;
        closePassingNotice();
        // The step spins are tested before the general case, which would otherwise change the
        // current set when the user only wanted another time step.
        if (loadStepSpin && header->from == loadStepSpin) {
            stepTransientStep(up);
            return 1;
        }
        if (dynamicMotionWindow() && header->from == motionStepSpinControl()) {
            stepMotionStep(up);
            return 1;
        }
        if (fieldWindow && header->from == fieldStepArrows()) {
            handleFieldConditionCommand(up ? fieldSeriesBack : fieldSeriesForward, notifyClicked);
            return 1;
        }
        handleAttributeWindowCommand(window, up ? attributePrevious : attributeNext, notifyClicked);
        return 1;
    }
    if (message != msgCommand) return 0;
    closePassingNotice();
    // A command message packs the control number in the low 16 bits and the notification code in
    // the high 16.
    int16_t control = (int16_t)(word & 0xffff);
    uint16_t notification = (uint16_t)(word >> 16);
    // Escape and the close box come without a control window.
    if (control == itemCancel && lng == 0) {
        leaveAttributeWindow();
        return 1;
    }
    handleAttributeWindowCommand(window, control, notification);
    return 1;
}

// Shared end of the attribute windows' exit routines. The handle comes by reference and is set to
// null, so every later test against it sees the window as closed. ownCode becomes the last action
// in place of any attribute action, and Undo is withdrawn because the undo functions work through
// the window that is going away.
void closeAttributeWindow(WindowRef& window, int16_t ownCode) {
    trimAttributeMenu();
    closeWindowQuietly(window);
    resetAttributeMenuToggle();
    // The comparison must come before the handle is cleared, or the active window would keep
    // pointing at a closed one.
    if (activeAttributeWindow == window) activeAttributeWindow = nullptr;
    window = nullptr;
    forgetSetNumberCombo();
    finishCommandExit();
    toolState[wordLastAction] = ownCode;
    selectionState.undoAvailable = 0;
    bucketMode = 0;
    updateAttributeMenuForEdition();
    if (currentViewWindow) requestRedraw(viewRedrawModel);
    // Undoes the folding done by createAttributeWindowWith when the window was opened under the
    // stage window.
    if (stageWindow) {
        stageWindowExpanded = 1;
        updateStageWindowLayout(true);
        refreshStageWindow();
    }
}

// The standard procedure plus arrows on the name field, whose clicks reach attributeWindowProc as
// up-down notices. Returns null when the dialog cannot be made.
WindowRef createAttributeWindow(uint16_t number, const char* title) {
    WindowRef dialog = createAttributeWindowWith(number, title, attributeWindowProc);
    if (dialog) attachSpinControl(dialog, attributeName);
    return dialog;
}

WindowRef attachAttributeSpin(WindowRef dialog, int16_t editItem) { return attachSpinControl(dialog, editItem); }

WindowRef createAttributeWindowWith(uint16_t number, const char* title, WindowProc procedure) {
    // A panel in the side column keeps its place and the window goes flush right under
    // it; the stage window folds to its compact height first.
    WindowRef side = activePanel ? activePanel : stageWindow;
    if (side && side == stageWindow) {
        stageWindowExpanded = 0;
        updateStageWindowLayout(false);
    }
    WindowRef dialog = createPlacedDialog(number, title, &anchorRightOfView, procedure);
    // With nothing in the side column the dialog keeps the place createPlacedDialog gave it.
    if (dialog && side) {
        placeWindowUnder(dialog, side);
        presentWindowNow(dialog);
    }
    return dialog;
}

namespace {
struct StageReloads {
    void (*upper)() = nullptr;
} stageReloads;
}  // namespace

// There is one slot, so a second registration replaces the first, and null switches the callback
// off.
void registerStageWindowReload(void (*reload)()) { stageReloads.upper = reload; }

void refreshAttributeWindowsForStage() {
    reloadWaterTableWindowForStage();
    if (stageReloads.upper) stageReloads.upper();
}

void closeActiveAttributeWindow() {
    // A copy is kept because closing a window clears activeAttributeWindow, and the comparisons
    // below still need the handle.
    WindowRef window = activeAttributeWindow;
    if (!window) return;
    if (window == elementPropertyWindow) closePropertySetWindow(commandNone);
    else if (window == boundaryConditionPanel) closeBoundaryConditionWindow(commandNone);
    else if (window == loadConditionPanel) closeLoadConditionWindow(commandNone);
    else if (window == fieldWindow) closeFieldConditionWindow(commandNone);
    else if (window == waterTableWindow) leaveWaterTableMode(commandNone);
    else if (window == memberJointWindow()) closeMemberJointWindow(commandNone);
    else if (window == localAxisPanel) closeLocalAxisWindow(commandNone);
    else if (window == dynamicMotionWindow()) closeDynamicMotionWindow(commandNone);
    // If the exit left no command running, the open stage window takes over as the current
    // command.
    if (stageWindow && toolState[wordCurrentCommand] == commandNone) setRunningCommand(commandStageWindow);
}

// ---------------------------------------------------------------------------
// Number list

void fillSetNumberCombo(int32_t count, int32_t index) {
    if (!setNumberCombo) return;
    // Covers the clearing, the adding and the selection below, so none of them is taken for the
    // user choosing a number.
    FillingControls filling;
    clearControlStrings(setNumberCombo);
    char text[16];
    // The strings count from 1 but the selection index from 0: index 2 of 5 sets shows "3". With
    // no sets the list stays empty and nothing is selected.
    for (int32_t i = 1; i <= count; ++i) {
        snprintf(text, sizeof text, "%d", i);
        addControlString(setNumberCombo, text);
    }
    if (count > 0) setControlSelection(setNumberCombo, index);
}

void selectSetNumberComboItem(int32_t index) {
    if (!setNumberCombo) return;
    FillingControls filling;
    setControlSelection(setNumberCombo, index);
}

// Returns -1 for any notification other than a changed selection, so callers must test for it
// before using the result as an index; 0 is the first set.
int32_t getSetNumberComboSelection(uint16_t notification) {
    if (!setNumberCombo || notification != notifySelectionChange) return -1;
    return getControlSelection(setNumberCombo);
}

void forgetSetNumberCombo() { setNumberCombo = nullptr; }

// ---------------------------------------------------------------------------
// Assign menu upkeep

void enableAttributeMenuForOpenWindow() {
    MenuRef menu = assignMenu();
    if (!menu) return;
    // The set operations are usable only while an attribute window is open;
    // updateAttributeMenuForEdition disables them again when it closes.
    enableMenuItemRange(menu, itemCheck, itemItemTip);
    checkMenuItemAt(menu, itemProperty, propertyWindowActive());
    checkMenuItemAt(menu, itemBoundary, boundaryWindowActive());
    checkMenuItemAt(menu, itemLoad, loadWindowActive());
}

void updateAttributeMenuForEdition() {
    MenuRef menu = assignMenu();
    if (!menu) return;
    disableMenuItemRange(menu, itemCheck, itemItemTip);
    // These are the positions of the window items; the ticks go because no attribute window is
    // open any more.
    for (int16_t item : {2, 3, 1, 8, 9, 4, 5}) checkMenuItemAt(menu, item, false);
}

// The captions of the first items follow the analysis family; the initial conditions
// of heat and seepage models matter only to transient runs.
namespace {

// The first match wins, so consolidation is named before the general geotechnical caption, and the
// plain water table remains for the rest.
const char* structuralWaterItemCaption() {
    if (isGeotechnicalConsolidation()) return "Excess Pore Pressure";
    if (isGeotechnicalVariant()) return "Pore Pressure";
    if (isPreAndPostProcessingVariant() &&
        (outsideSolverKind == outsidePlaneConsolidation || outsideSolverKind == outsideSolidConsolidation))
        return "Hydraulic Boundary";
    return "Water Table";
}

}  // namespace

void relabelAttributeMenuItems() {
    MenuRef menu = assignMenu();
    if (!menu) return;
    int16_t family = analysisSettings.analysisFamily;
    // Item 4 keeps its own caption but in the distributor edition's seepage models.
    if (family == analysisStructural || family == analysisHeat || family == analysisSeepage)
        setMenuItemText(menu, itemLoad, "&Load Condition");
    if (family == analysisStructural) {
        setMenuItemText(menu, itemProperty, "&Element Property (Structure)");
        setMenuItemText(menu, itemBoundary, "&Boundary Condition (Structure)");
        setMenuItemText(menu, itemFieldInitial, structuralWaterItemCaption());
        setMenuItemText(menu, itemInSituOrSuction, "&In-situ Stress");
        // Everything is enabled first and the water item is then disabled where it does not apply,
        // so a change of model type cannot leave an old state behind.
        for (int16_t item : {2, 3, 4, 5, 6, 7, 8, 9}) enableMenuItemAt(menu, item);
        // Seepage-coupled runs take their pore pressures from the seepage pass; the
        // standard edition's stress models take a water table only as geotechnical ones.
        bool coupledSeepage = analysisSettings.coupled && (isSeepageFieldKind() || isTransientFieldAnalysis());
        if (coupledSeepage || (isStandardVariant() && !analysisSettings.geotechnical))
            disableMenuItemAt(menu, itemFieldInitial);
    } else if (family == analysisHeat || family == analysisSeepage) {
        bool heat = family == analysisHeat;
        setMenuItemText(menu, itemProperty, heat ? "Element Property (Heat)" : "Element Property (Seepage)");
        setMenuItemText(menu, itemBoundary, heat ? "Boundary Condition (Heat)" : "Boundary Condition (Seepage)");
        setMenuItemText(menu, itemFieldInitial, heat ? "Initial Condition (Heat)" : "Initial Condition (Seepage)");
        enableMenuItemAt(menu, itemBoundary);
        // A steady run has no start state, so the initial condition is offered only to transient
        // ones.
        if (isTransientFieldAnalysis()) enableMenuItemAt(menu, itemFieldInitial);
        else disableMenuItemAt(menu, itemFieldInitial);
        // Items 4 to 9 are switched off together, and the distributor edition's seepage models
        // then get 4 back as rainfall and, in transient runs, 7 as suction. The order matters, as
        // the loop would undo those two.
        for (int16_t item : {4, 5, 6, 7, 8, 9}) disableMenuItemAt(menu, item);
        // The distributor edition's seepage runs take rainfall.
        if (!heat && isDistributorVariant()) {
            setMenuItemText(menu, itemLoad, "Rainfall");
            enableMenuItemAt(menu, itemLoad);
            // The initial suction of a transient run.
            setMenuItemText(menu, itemInSituOrSuction, "Suction");
            if (isTransientFieldAnalysis()) enableMenuItemAt(menu, itemInSituOrSuction);
        }
    }
}

// Item 5 is the dynamic motions of a dynamic model and the load combinations of any
// other; the traveling load takes only linear, unstaged models.
void updateAssignMenuClearItem() {
    MenuRef menu = assignMenu();
    // The flow edition has a different Assign menu, in which positions 5 and 6 are not these
    // items.
    if (!menu || isFlowVariant()) return;
    setMenuItemText(menu, 5, isDynamicStructural() ? "&Dynamic Motion" : "Load Co&mbination");
    if (isTravelingLoadItemAvailable()) enableMenuItemAt(menu, 6);
    else disableMenuItemAt(menu, 6);
}

bool isTravelingLoadItemAvailable() {
    return analysisSettings.analysisFamily == analysisStructural && isStandardVariant() && !isMaterialNonlinearStatic() &&
           !isGeometricNonlinear() && !analysisSettings.staged;
}

// Sets the flag and the tick together and enables the item. It requests no redraw, unlike
// toggleShowCurrentSetOnly.
void setShowCurrentSetOnly(bool on) {
    DisplayFlags[flagCurrentSetOnlyShown] = on ? 1 : 0;
    MenuRef menu = assignMenu();
    checkMenuItemAt(menu, itemShowCurrentOnly, on);
    enableMenuItemAt(menu, itemShowCurrentOnly);
}

void resetAttributeMenuToggle() {
    DisplayFlags[flagCurrentSetOnlyShown] = 0;
    MenuRef menu = assignMenu();
    checkMenuItemAt(menu, itemShowCurrentOnly, false);
    disableMenuItemAt(menu, itemShowCurrentOnly);
}

void trimAttributeMenu() {
    MenuRef menu = assignMenu();
    if (!menu) return;
    // Removes from the end so that the remaining positions do not shift. The removal index is
    // zero-based: with 20 entries it takes 19, 18, 17 and 16 and leaves the 16 kept ones.
    for (int32_t count = getMenuEntryCount(menu); count > menuKeptItems; --count) removeMenuEntry(menu, count - 1);
}

void appendAttributeMenuItems(const char* const* texts, int32_t count) {
    MenuRef menu = assignMenu();
    if (!menu) return;
    // Trimming first makes the call repeatable; otherwise the items of an earlier call would stay
    // and push the new ones past the positions their handlers expect.
    trimAttributeMenu();
    appendMenuSeparator(menu);
    for (int32_t i = 0; i < count; ++i) {
        // A text that starts with a dash becomes a separator and still uses a position: an item, a
        // dash and an item take 18, 19 and 20.
        if (texts[i][0] == '-') appendMenuSeparator(menu);
        else appendMenuItem(menu, texts[i]);
    }
}

void enableAttributeMenuItem(int16_t position, bool enabled) {
    MenuRef menu = assignMenu();
    if (!menu) return;
    if (enabled) enableMenuItemAt(menu, position);
    else disableMenuItemAt(menu, position);
}

void checkAttributeMenuItem(int16_t position, bool checked) {
    if (MenuRef menu = assignMenu()) checkMenuItemAt(menu, position, checked);
}

void toggleShowCurrentSetOnly() {
    uint8_t& on = DisplayFlags[flagCurrentSetOnlyShown];
    on = on ? 0 : 1;
    // The property window shows the same switch as a check box, so the box and the menu tick are
    // brought in line together.
    syncPropertyWindowCurrentOnlyBox();
    checkMenuItemAt(assignMenu(), itemShowCurrentOnly, on != 0);
    if (activeAttributeWindow) requestRedraw(viewRedrawModel);
}

void toggleItemTips() {
    itemTipSwitch = itemTipSwitch ? 0 : 1;
    checkMenuItemAt(assignMenu(), itemItemTip, itemTipSwitch != 0);
}

// Sets bucket mode and brings the active window's menu tick and the property window's box into
// line. The member joint and motion windows have no tick here: position stays 0 and only the mode
// changes.
void checkAttributeMenuForActiveWindow(bool on) {
    bucketMode = on ? 1 : 0;
    int16_t position = propertyWindowActive()   ? propertyBucketItem
                       : boundaryWindowActive() ? boundaryBucketItem
                       : loadWindowActive()     ? loadBucketItem
                       : fieldWindowActive()    ? fieldBucketItem
                       : axisWindowActive()     ? axisBucketItem
                                                : 0;
    if (position) checkMenuItemAt(assignMenu(), position, on);
    syncPropertyWindowBucketBox();
}

// ---------------------------------------------------------------------------
// Set operations

void checkAttributeOfSelection() {
    if (!activeAttributeWindow) return;
    // Set before the pick-up functions run, so they can see that the call came from a check of the
    // selection.
    checkMarking = 1;
    if (propertyWindowActive()) pickUpPropertyOfSelection();
    else if (boundaryWindowActive()) pickUpBoundarySetFromSelection();
    else if (loadWindowActive()) findLoadSetOnSelection();
    else if (jointWindowActive()) pickUpMemberJointFromSelection();
    else if (axisWindowActive()) pickLocalAxisSetOfSelection();
    else if (motionWindowActive()) pickUpDynamicMotionSetFromSelection();
    toolState[wordLastAction] = actionAttributeChecked;
}

void clearAttributeFromSelection() {
    if (propertyWindowActive()) removePropertiesFromSelection();
    else if (boundaryWindowActive()) removeBoundarySetsFromSelection();
    else if (loadWindowActive()) removeLoadsFromSelection();
    else if (fieldWindowActive()) removeFieldSetFromSelection();
    else if (jointWindowActive()) removeMemberJointsFromSelection();
    else if (axisWindowActive()) removeLocalAxisSetFromSelection();
    else if (motionWindowActive()) removeDynamicMotionSetsFromSelection();
    else return;
    // Recorded only when a window took the operation, since undoAttributeAction and
    // redoAttributeAction choose what to do from this code.
    toolState[wordLastAction] = actionAttributeCleared;
}

void condenseAttributeSets() {
    if (propertyWindowActive()) condensePropertySets();
    else if (boundaryWindowActive()) condenseBoundarySets();
    else if (loadWindowActive()) condenseLoadSets();
    else if (jointWindowActive()) purgeUnusedMemberJoints();
    else if (axisWindowActive()) purgeUnusedLocalAxisSets();
    else if (fieldWindowActive()) purgeUnusedFieldSets();
    else if (motionWindowActive()) purgeUnusedDynamicMotionSets();
    else return;
    toolState[wordLastAction] = actionAttributeCondensed;
    // Condensed load sets stay parked until the next change, so Undo can restore them.
    selectionState.undoAvailable = loadWindowActive() ? 1 : 0;
    // Only the modified flag is set; condensing does not reset the solution state as
    // noteAttributeChange does.
    modelFileState.modelModifiedFlag = 1;
}

// Takes back the last action of the active window. Clearing, deleting a set and, for loads,
// condensing share one removal undo in each window; everything else is treated as not undoable.
// Returns false when nothing was taken back, and the last action is then left as it was.
bool undoAttributeAction() {
    if (!activeAttributeWindow || !selectionState.undoAvailable) return false;
    int16_t last = toolState[wordLastAction];
    bool assignment = last == actionAttributeAssigned;
    // Condensing counts as a removal only for loads, the one kind whose condensed sets are kept
    // for Undo.
    bool removal = last == actionAttributeCleared || last == actionAttributeSetDeleted ||
                   (last == actionAttributeCondensed && loadWindowActive());
    if (!assignment && !removal) return false;
    if (propertyWindowActive()) {
        if (assignment) undoPropertyAssignment();
        else undoPropertyRemoval();
    } else if (boundaryWindowActive()) {
        if (assignment) undoBoundaryAssignment();
        else undoBoundarySetDeletion();
    } else if (loadWindowActive()) {
        if (assignment) undoLoadAssignment();
        else undoLoadSetDeletion();
    } else if (fieldWindowActive()) {
        if (assignment) undoFieldSetAssignment();
        else undoFieldSetDeletion();
    } else if (jointWindowActive()) {
        if (assignment) undoMemberJointAssignment();
        else undoMemberJointDeletion();
    } else if (axisWindowActive()) {
        if (assignment) undoLocalAxisAssignment();
        else undoLocalAxisDeletion();
    } else if (motionWindowActive()) {
        if (assignment) undoDynamicMotionAssignment();
        else undoDynamicMotionSetRemoval();
    } else {
        return false;
    }
    // One level only: a second Undo finds the flag at 0 and is refused until another action sets
    // it.
    selectionState.undoAvailable = 0;
    redrawSelectionHighlight();
    return true;
}

// Repeats the last action on the present selection instead of restoring a stored state, so it also
// works when nothing was undone. The field window repeats clearing only; its assignments and
// deletions return false.
bool redoAttributeAction() {
    if (!activeAttributeWindow) return false;
    int16_t last = toolState[wordLastAction];
    if (last == actionAttributeAssigned) {
        if (propertyWindowActive()) assignPropertyToSelection();
        else if (boundaryWindowActive()) applyBoundarySetToSelection();
        else if (loadWindowActive()) redoLoadAssignment();
        else if (jointWindowActive()) applyMemberJointToSelection();
        else if (axisWindowActive()) assignLocalAxisSetToSelection();
        else if (motionWindowActive()) applyDynamicMotionSetToSelection();
        else return false;
    } else if (last == actionAttributeCleared) {
        // Goes through the same dispatch as the menu item, which picks the active window again.
        clearAttributeFromSelection();
    } else if (last == actionAttributeSetDeleted) {
        if (propertyWindowActive()) deleteCurrentPropertySet();
        else if (boundaryWindowActive()) deleteCurrentBoundarySet();
        else if (loadWindowActive()) deleteCurrentLoadSet();
        else if (jointWindowActive()) deleteCurrentMemberJoint();
        else if (axisWindowActive()) deleteCurrentLocalAxisSet();
        else if (motionWindowActive()) deleteCurrentDynamicMotionSet();
        else return false;
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Bucket clicks

namespace {

void clearSurfaceFlags() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = 0;
}
// Each table entry heads a chain of segments that carry their own flags, so the whole chain must
// be walked.
void clearCurveFlags() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) segment->selected = 0;
}
void clearNodeFlags() {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->selected = 0;
}

bool confirmBucket(const char* action) { return confirmDiscardResults(0, action, 0); }

// A bucket click with the load window: the click is taken even when the set is refused.
bool assignLoadToClickedObject(void* object, int16_t objectKind) {
    if (confirmBucket("Assigning a load set")) assignLoadSetToObject(object, objectKind);
    return true;
}

// A bucket click with the field window: the clicked object alone is the selection.
template <typename Record>
bool assignFieldSetToClicked(Record* object, int16_t highlight) {
    if (!confirmBucket("Assigning a field boundary condition")) return false;
    // The assignment works on whatever is selected, so every flag is cleared first; otherwise
    // objects picked earlier would get the set too. The earlier selection is not brought back
    // afterwards.
    clearAllSelectionFlags();
    object->selected = 1;
    // The highlight kind tells the assignment which kind of object is selected. It is switched to
    // the clicked object's kind for the call only, so the user's pick mode survives the click.
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlight;
    assignFieldSetToSelection();
    pickState.highlightKind = kind;
    object->selected = 0;
    return true;
}

// A bucket click with the motion window: the clicked object alone is the selection.
template <typename Record>
bool assignMotionSetToClicked(Record* object, int16_t highlight) {
    if (!confirmBucket("Assigning a dynamic motion set")) return false;
    clearAllSelectionFlags();
    object->selected = 1;
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlight;
    applyDynamicMotionSetToSelection();
    pickState.highlightKind = kind;
    object->selected = 0;
    return true;
}

// A bucket click is an assignment: Edit > Undo takes it back.
bool assignmentTaken() {
    // Redo reads this code as well and repeats the assignment.
    toolState[wordLastAction] = actionAttributeAssigned;
    return true;
}

}  // namespace

// Returns false for a null node, no open window or a refused results question, and true when the
// click was used up. Loads, field sets and motion sets have their own paths; the rest handles
// boundary conditions.
bool assignActiveSetToNode(Node* node) {
    if (!node || !activeAttributeWindow) return false;
    if (loadWindowActive()) return assignLoadToClickedObject(node, loadObjectNodes);
    if (fieldWindowActive()) return assignFieldSetToClicked(node, highlightNodes);
    if (motionWindowActive()) return assignMotionSetToClicked(node, highlightNodes);
    // A window whose sets do not go onto nodes still takes the click, and nothing is assigned.
    if (!boundaryWindowActive()) return true;
    if (!confirmBucket("Assigning a boundary condition")) return false;
    clearNodeFlags();
    node->selected = 1;
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlightNodes;
    assignBoundarySetToSelection(false);
    pickState.highlightKind = kind;
    node->selected = 0;
    return assignmentTaken();
}

// Curves take element properties as well as boundary conditions, so the question names the one in
// hand, and the same steps of selecting, assigning and restoring serve both.
bool assignActiveSetToCurve(Curve* curve) {
    if (!curve || !activeAttributeWindow) return false;
    if (loadWindowActive()) return assignLoadToClickedObject(curve, loadObjectCurves);
    if (fieldWindowActive()) return assignFieldSetToClicked(curve, highlightCurves);
    if (motionWindowActive()) return assignMotionSetToClicked(curve, highlightCurves);
    bool property = propertyWindowActive();
    if (!property && !boundaryWindowActive()) return true;
    if (!confirmBucket(property ? "Assigning an element property" : "Assigning a boundary condition")) return false;
    clearCurveFlags();
    curve->selected = 1;
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlightCurves;
    if (property) assignPropertyToSelection();
    else assignBoundarySetToSelection(false);
    pickState.highlightKind = kind;
    curve->selected = 0;
    return assignmentTaken();
}

bool assignActiveSetToElement(Element* element) {
    if (!element || !activeAttributeWindow) return false;
    // Elements come in line, planar and solid kinds, so the present highlight kind is passed on
    // instead of a fixed object code.
    if (loadWindowActive()) return assignLoadToClickedObject(element, pickState.highlightKind);
    if (!propertyWindowActive()) return true;
    if (!confirmBucket("Assigning an element property")) return false;
    forEachAttributeElement([](Element* e) { e->selected = 0; });
    element->selected = 1;
    assignPropertyToSelection();
    element->selected = 0;
    return assignmentTaken();
}

bool assignActiveSetToSurface(SurfaceMesh* surface) {
    if (!surface || !activeAttributeWindow) return false;
    if (loadWindowActive()) return assignLoadToClickedObject(surface, loadObjectSurfaces);
    if (fieldWindowActive()) return assignFieldSetToClicked(surface, highlightSurfaceMeshes);
    if (motionWindowActive()) return assignMotionSetToClicked(surface, highlightSurfaceMeshes);
    bool property = propertyWindowActive();
    if (!property && !boundaryWindowActive()) return true;
    if (!confirmBucket(property ? "Assigning an element property" : "Assigning a boundary condition")) return false;
    clearSurfaceFlags();
    surface->selected = 1;
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlightSurfaceMeshes;
    // A property spreads from the clicked surface to displayed neighbours without a set, while a
    // boundary condition goes to the clicked surface alone. The flags of the surfaces reached are
    // cleared afterwards.
    if (property) {
        collectEdgeConnectedSurfaces(surface);
        assignPropertyToSelection();
        clearSurfaceFlags();
    } else {
        assignBoundarySetToSelection(false);
    }
    pickState.highlightKind = kind;
    surface->selected = 0;
    return assignmentTaken();
}

bool assignActiveSetToVolume(VolumeMesh* volume) {
    if (!volume || !activeAttributeWindow) return false;
    if (loadWindowActive()) return assignLoadToClickedObject(volume, loadObjectVolumes);
    if (fieldWindowActive()) return assignFieldSetToClicked(volume, highlightVolumeMeshes);
    if (motionWindowActive()) return assignMotionSetToClicked(volume, highlightVolumeMeshes);
    if (!propertyWindowActive()) return true;
    if (!confirmBucket("Assigning an element property")) return false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->selected = 0;
    // The clicked volume must be marked before the fill, or a neighbour would find it unselected
    // and collect it again.
    volume->selected = 1;
    int16_t kind = pickState.highlightKind;
    pickState.highlightKind = highlightVolumeMeshes;
    collectFaceConnectedVolumes(volume);
    assignPropertyToSelection();
    pickState.highlightKind = kind;
    // The volumes the fill reached stay selected.
    volume->selected = 0;
    return assignmentTaken();
}

// True when the candidate may join a property fill from the reference: it is displayed, its first
// element has no property set in the current stage, and one of its element faces lies wholly on
// nodes of the reference. The editMark of the nodes is scratch space and is overwritten on both
// volumes.
bool volumesShareElementFace(VolumeMesh* reference, VolumeMesh* candidate) {
    if (!reference || !candidate || reference == candidate) return false;
    if (!isVolumeMeshDisplayed(candidate)) return false;
    if (candidate->elementCount > 0 && getPropertySetInCurrentStage(candidate->elements[0])) return false;
    auto markNodes = [](const VolumeMesh* volume, int16_t mark) {
        for (int32_t e = 0; e < volume->elementCount; ++e)
            for (int i = 0; i < volume->elements[e]->nodeCount; ++i) volume->elements[e]->nodes[i]->editMark = mark;
    };
    // The candidate is cleared before the reference is marked. In the other order the shared nodes
    // would end at 0 and no face could match.
    markNodes(candidate, 0);
    markNodes(reference, 1);
    for (int32_t e = 0; e < candidate->elementCount; ++e) {
        const Element* element = candidate->elements[e];
        for (int16_t f = 0; f < elementFaceCount(element->nodeCount); ++f) {
            const int8_t* face = elementFaceNodes(element->nodeCount, f);
            bool shared = true;
            // A face lists fewer nodes than the limit by ending in a negative index. Every listed
            // node must be marked, so volumes that meet only along an edge do not count as
            // connected.
            for (int k = 0; k < elementFaceNodeLimit && face[k] >= 0 && shared; ++k)
                shared = element->nodes[face[k]]->editMark == 1;
            if (shared) return true;
        }
    }
    return false;
}

// Flood fill over the volume table, one level of recursion for each volume added. A volume is
// selected before the fill goes on from it, and selected ones are skipped, which stops the
// recursion from running in circles. With A touching B and B touching C, starting at A also
// reaches C.
void collectFaceConnectedVolumes(VolumeMesh* volume) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* candidate = modelTables.volumeMeshTable[v];
        if (candidate->selected || !volumesShareElementFace(volume, candidate)) continue;
        candidate->selected = 1;
        collectFaceConnectedVolumes(candidate);
    }
}

// The surface counterpart of volumesShareElementFace, with the same display and property tests and
// the same use of editMark. Clearing the candidate before marking the reference is needed here
// too.
bool surfacesShareElementEdge(SurfaceMesh* reference, SurfaceMesh* candidate) {
    if (!reference || !candidate || reference == candidate) return false;
    if (!isSurfaceMeshDisplayed(candidate)) return false;
    if (candidate->elementCount > 0 && getPropertySetInCurrentStage(candidate->elements[0])) return false;
    for (int32_t n = 0; n < candidate->nodeCount; ++n) candidate->nodes[n]->editMark = 0;
    for (int32_t n = 0; n < reference->nodeCount; ++n) reference->nodes[n]->editMark = 1;
    for (int32_t e = 0; e < candidate->elementCount; ++e) {
        const Element* element = candidate->elements[e];
        for (int i = 0; i < element->nodeCount; ++i) {
            const Node* a = element->nodes[i];
            // The remainder closes the outline: four nodes give the pairs 0-1, 1-2, 2-3 and 3-0.
            // Both ends must be marked, so a single shared corner is not enough.
            const Node* b = element->nodes[(i + 1) % element->nodeCount];
            if (a->editMark == 1 && b->editMark == 1) return true;
        }
    }
    return false;
}

// Works as collectFaceConnectedVolumes does, with shared edges; the starting surface must already
// be selected.
void collectEdgeConnectedSurfaces(SurfaceMesh* surface) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* candidate = modelTables.surfaceMeshTable[s];
        if (candidate->selected || !surfacesShareElementEdge(surface, candidate)) continue;
        candidate->selected = 1;
        collectEdgeConnectedSurfaces(candidate);
    }
}

// ---------------------------------------------------------------------------
// Stage rule and shared helpers

bool isStagedModel() { return analysisSettings.staged && stageTables.stageCount > 0; }

// Writes a set, or null to remove one, into an object's slots, one for each stage. An unstaged
// model leaves the slots alone. The array is made on first use and stored through the reference,
// so the object keeps it.
void applyStageRule(void**& slots, void* set) {
    if (!isStagedModel()) return;
    if (!slots) slots = allocateArray<void*>(stageTables.stageCount);
    // Without a current stage the set applies to the whole model, so every slot is overwritten.
    if (!stageTables.currentStage) {
        for (int16_t s = 0; s < stageTables.stageCount; ++s) slots[s] = set;
        return;
    }
    // From the current stage on, later stages follow only if inheritance is on or they are empty.
    // With slots A, A, A, B, empty and the third stage current, S gives A, A, S, B, S; with
    // inheritance it gives A, A, S, S, S. Earlier stages keep theirs.
    int16_t from = stageTables.currentStageIndex < 0 ? 0 : stageTables.currentStageIndex;
    for (int16_t s = from; s < stageTables.stageCount; ++s)
        if (s == from || editPreferences.stagedInheritance || !slots[s]) slots[s] = set;
}

// Returns false and leaves the name untouched while Enter is held down, when the field cannot be
// read and when it is empty, so a set is never given an empty name from here.
bool readSetNameField(WindowRef window, char* name, int32_t nameSize) {
    if (isEnterKeyDown()) return false;
    char text[dialogTextCapacity];
    if (!getDialogItemText(window, attributeName, text) || !text[0]) return false;
    copySetName(name, nameSize, text);
    return true;
}

int16_t askBeforeChangingAssignedSet(const char* text, const char* secondLine) {
    return askModifyOrNewSet(text, secondLine, 0);
}

// Called after a change that affects the analysis: the model counts as unsaved and the solution
// state is reset.
void noteAttributeChange() {
    modelFileState.modelModifiedFlag = 1;
    resetSolutionState(0);
}

bool confirmAttributeEdit(const char* action) { return confirmDiscardResults(0, action, 0); }

bool isLineTypeSet(const PropertySet* set) {
    return set && (isTrussOrFrameType(set->elementType) || set->elementType == elementLineHeat);
}

// The axisymmetric solid and the fluids are taken too, as by the axisymmetric field types:
// a model of them would otherwise never see its new meshes take its set.
bool isSurfaceTypeSet(const PropertySet* set) {
    return set && (isAreaElementType(set->elementType) || set->elementType == elementPlaneFluid);
}

bool isVolumeTypeSet(const PropertySet* set) { return set && isVolumeElementOrFluidType(set->elementType); }

// Decides whether a newly made mesh takes the current property set, and may choose that set
// itself. Kinds beyond modelVolume are accepted as soon as any set exists, while lines, surfaces
// and volumes must pass the preferences and match the set's element type.
bool shouldAssignCurrentSetToGeneratedMesh(int16_t kind) {
    AttributeSetTables& a = attributeSetTables;
    if (!currentPropertySet && a.propertySetCount == 0) return false;
    // Meshes made in the section editor are section geometry.
    if (sectionEditorDialog && currentViewWindow == sectionEditorDialog) return false;
    if (kind > modelVolume) return true;
    const EditPreferences& e = editPreferences;
    int16_t modelClass = analysisSettings.modelClass;
    bool (*suits)(const PropertySet*) = isSurfaceTypeSet;
    if (kind == modelLineElements) {
        // With assignTopHierarchyOnly a mesh counts only if its kind is the model's own class, so
        // edge lines made in a volume model get no set.
        if (!e.assignToFrames || (e.assignTopHierarchyOnly && modelClass != modelLineElements)) return false;
        suits = isLineTypeSet;
    } else if (kind == modelVolume) {
        if (!e.assignToVolumes || (e.assignTopHierarchyOnly && modelClass != modelVolume)) return false;
        suits = isVolumeTypeSet;
    } else {
        if (!e.assignToSurfaces ||
            (e.assignTopHierarchyOnly && modelClass != modelPlane && modelClass != modelSurface))
            return false;
    }
    // Searches only when there is no current set and stops at the first one that suits, which then
    // stays current for later meshes.
    for (int32_t k = 0; !currentPropertySet && k < a.propertySetCount; ++k)
        if (suits(a.propertySetTable[k])) currentPropertySet = a.propertySetTable[k];
    // A current set of another type is not replaced: with a truss set current, a new volume mesh
    // gets nothing. A null set also gives false.
    return suits(currentPropertySet);
}

// Translates the highlight kind for callers that work with PickedObjects; a kind not listed here
// becomes other.
PickedObjects selectionObjectKind() {
    switch (pickState.highlightKind) {
    case highlightCurves: return PickedObjects::curves;
    case highlightSurfaceMeshes: return PickedObjects::surfaceMeshes;
    case highlightVolumeMeshes: return PickedObjects::volumeMeshes;
    case highlightLineElements: return PickedObjects::lineElements;
    case highlightPlanarElements: return PickedObjects::planarElements;
    case highlightSolidElements: return PickedObjects::solidElements;
    case highlightNodes: return PickedObjects::nodes;
    default: return PickedObjects::other;
    }
}
void redrawPickHighlight() { redrawSelectionHighlight(); }
void clearEverySelection() { clearAllSelections(); }
void clearPickedObjectsOfHighlightKind() { clearSelectionOfHighlightKind(); }
bool confirmResultsDiscardFor(const char* action) { return confirmDiscardResults(0, action, 0); }
bool askGenerateNewAttributeSet(const char* text, const char* secondLine) { return askGenerateNewSet(text, secondLine, 0); }
