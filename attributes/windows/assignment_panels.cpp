// Handles of the assignment panels and the pointer shapes they take.
// LEAST: the panels arrive with their subsystems.
#include "attributes/windows/assignment_panels.h"

#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "platform/modeless_dialogs.h"

// Keeps the handles of the assignment panels and uses them to route the pointer shapes, double
// clicks and picks to the panel concerned. The cursor functions compare activePanel with each
// handle, while the motion functions compare activeAttributeWindow.
WindowRef elementPropertyWindow = nullptr;
WindowRef boundaryConditionPanel = nullptr;
WindowRef loadConditionPanel = nullptr;
WindowRef dynamicMotionPanel = nullptr;
WindowRef fieldConditionPanel = nullptr;
WindowRef localAxisPanel = nullptr;

CursorRef showPanelEyeDropperCursor() {
    WindowRef panel = activePanel;
    // Closed panels have null handles, so without this test a null activePanel would match the
    // first closed one.
    if (!panel) return nullptr;
    if (panel == boundaryConditionPanel) return showEyeDropperCursorForBoundary();
    if (panel == elementPropertyWindow) return showEyeDropperCursorForProperty();
    if (panel == loadConditionPanel) return showEyeDropperCursorForLoad();
    if (panel == fieldConditionPanel) return showEyeDropperCursorForFieldCondition();
    // The dynamic motion panel has no eye dropper, so it falls through to null here, though it
    // does have a bucket.
    if (panel == localAxisPanel) return showEyeDropperCursorForLocalAxis();
    return nullptr;
}

CursorRef showPanelBucketCursor() {
    WindowRef panel = activePanel;
    if (!panel) return nullptr;
    if (panel == boundaryConditionPanel) return showBucketCursorForBoundary();
    if (panel == elementPropertyWindow) return showBucketCursorForProperty();
    if (panel == loadConditionPanel) return showBucketCursorForLoad();
    if (panel == dynamicMotionPanel) return showBucketCursorForDynamicMotion();
    if (panel == fieldConditionPanel) return showBucketCursorForFieldCondition();
    if (panel == localAxisPanel) return showBucketCursorForLocalAxis();
    return nullptr;
}

int16_t routeDoubleClickToMotionPanel() {
    if (!dynamicMotionPanel || activeAttributeWindow != dynamicMotionPanel) return 0;
    return handleDynamicMotionDoubleClick();
}

bool assignPickToMotionPanel() {
    if (!dynamicMotionPanel || activeAttributeWindow != dynamicMotionPanel) return false;
    // The question comes before the assignment; a refusal leaves the model unchanged and reports
    // the pick as not taken.
    if (!confirmAttributeEdit("Assigning a dynamic motion set")) return false;
    applyDynamicMotionSetToSelection();
    return true;
}
