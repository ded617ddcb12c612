// Tool-button records and states. The state word of a button keeps two digits:
// the bar state in the units, the image state in the tens.
// LEAST: the mesh panels, curve option panels, seepage and flow windows and the
// information windows are not built yet, so their rules of the button states and of
// the selection tools never apply.
#include "shell/tool_button_states.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/view_aids.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/project_setup.h"
#include "model/stage_window.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/tool_bar_controls.h"
#include "results/flow_path.h"
#include "results/member_diagrams.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"
#include "teaching/adaptive_process.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"

#include <initializer_list>

// Records are addressed by button number from 1, so slot 0 stays out of use and toolButtonCount
// must never exceed maxToolButtons. A state word of 21 means image state 2 over bar state 1.
ToolButtonRecord ToolButtonTable[maxToolButtons + 1];
int16_t toolButtonCount = 39;
uint8_t toolbarVariantFlag = 0;

namespace {

// The gate for nearly every table access here. A number above toolButtonCount is ignored, so with
// the initial count of 39 a call for button 57 does nothing until the count is raised.
bool isButton(int16_t button) { return button >= 1 && button <= toolButtonCount; }

// Replaces the units digit and keeps the tens: 21 with state 2 becomes 21 / 10 * 10 + 2 = 22. The
// state has to be a single digit, or it would spill into the image digit. The caller checks the
// button number.
void setBarState(int16_t button, int16_t state) {
    int32_t& word = ToolButtonTable[button].stateWord;
    word = word / 10 * 10 + state;
}

// Passes a state on to the bar control without recording it; setBarState does the recording. A
// button without a window is skipped, so its state can be kept before or without a bar.
void applyBarState(int16_t button, int16_t state) {
    WindowRef bar = ToolButtonTable[button].window;
    if (!bar) return;
    int16_t command = (int16_t)ToolButtonTable[button].command;
    switch (state) {
    case barDisabled: setToolBarButtonState(bar, command, false, false, true); break;
    case barEnabled: setToolBarButtonState(bar, command, true, false, false); break;
    // Buttons from 30 up are never checked in the control. For them the call equals the one for
    // barEnabled, and the pressed state shows only in the state word and the picture.
    case barPressed: setToolBarButtonState(bar, command, true, button < 30, false); break;
    default: break;
    }
}

// Held shares the picture of pressed, and every value other than normal, pressed or held falls
// through to the greyed picture.
int32_t pictureOfImage(int16_t state) {
    if (state == imageNormal) return toolPictureNormal;
    if (state == imagePressed || state == imageHeld) return toolPicturePressed;
    return toolPictureGreyed;
}

void enable(std::initializer_list<int16_t> buttons) {
    for (int16_t b : buttons) setToolButtonState(b, barEnabled);
}
void disable(std::initializer_list<int16_t> buttons) {
    for (int16_t b : buttons) setToolButtonState(b, barDisabled);
}
// Both ends are included; numbers beyond toolButtonCount are dropped by setToolButtonState.
void disableRange(int16_t first, int16_t last) {
    for (int16_t b = first; b <= last; ++b) setToolButtonState(b, barDisabled);
}

bool isTeachingOrAnimationWindowOpen() {
    return systemEquationsView || elementEigenView || elementStiffnessView || shapeFunctionView || recoveryView ||
           adaptiveProcessWindow || frameAnimationWindow;
}

// Without a current set this gives -1, which lies outside the type ranges tested below and is in
// none of their lists. currentLoadKind uses -1 in the same way.
int16_t propertySetTypeBeingAssigned() { return currentPropertySet ? currentPropertySet->elementType : -1; }
int16_t currentLoadKind() {
    return attributeSetTables.currentLoadSet ? attributeSetTables.currentLoadSet->loadKind : -1;
}

// Runs on top of the all-enabled start in updateToolButtonStates. Volume kinds are tested first;
// kinds 16 to 20 that are not volume kinds, and those above 22, leave 11 and 14 as they were. Kind
// 21, if not a volume kind, gets 11 enabled and 14 disabled.
void applyBoundaryWindowRules() {
    disable({12, 13, 15, 16, 17, 18});
    enable({10});
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (isVolumeElementType(kind)) enable({11, 14});
    else if (kind >= 16 && kind <= 20) {
    } else if (kind <= 22) {
        enable({11});
        disable({14});
    }
}

// The first matching branch decides, so the closing range 0 to 37 only catches types not named
// before it. Buttons a branch does not mention keep their earlier state: types 27 and 37 leave 10,
// 11 and 14 enabled. With no property set only button 13 is greyed.
void applyPropertyWindowRules() {
    disable({13});
    int16_t type = propertySetTypeBeingAssigned();
    auto oneOf = [type](std::initializer_list<int16_t> codes) {
        for (int16_t c : codes)
            if (c == type) return true;
        return false;
    };
    if (oneOf({0, 1, 2, 3, 4, 10, 11, 13, 14}) || (type == elementImpermeable && analysisSettings.analysisDimension == 2)) {
        disable({10, 11, 12});
        enable({14});
        disable({15, 18});
    } else if (oneOf({6, 7, 8, 9, 21, 22})) {
        enable({11, 16});
        disable({17, 18, 10, 12, 14, 15});
    } else if (oneOf({23, 26, 32, 33})) {
        disable({10, 11, 12});
        enable({14});
        disable({15, 16, 17, 18});
    } else if (type == elementCutoff) {
        disable({10});
        enable({11});
        disable({12, 14, 15, 18, 16, 17});
    } else if (oneOf({27, 37})) {
        disable({12, 15, 16, 17, 18});
    } else if (type == elementCutoff3d) {
        disable({10, 11, 12});
        enable({14});
        disable({15, 18, 16, 17});
    } else if (oneOf({5, 12, 15, 29})) {
        disable({10, 11, 12, 14});
        enable({15, 18});
    } else if (type >= 0 && type <= 37) {
        disable({10});
        enable({11});
        disable({12, 14, 15, 16, 17, 18});
    }
}

// The panel's own rules decide buttons 10 to 18; the general greying after them leaves that range
// alone, so it cannot undo them. Called only while activePanel is set.
void applyToolWindowRules() {
    WindowRef panel = activePanel;
    if (panel == boundaryConditionPanel) applyBoundaryWindowRules();
    if (panel == elementPropertyWindow) applyPropertyWindowRules();
    // No curve option or primitive panel is built: every open tool window greys the drawing tools.
    disableRange(1, 9);
    disable({19, 20});
    // Only the volume and surface information windows keep the mesh and section tools.
    disableRange(22, 27);
    disable({28, 29});
}

}  // namespace

// Changes the recorded state and the bar control together but not the picture, which follows with
// syncToolButtonImages or setToolButtonImage. Unknown buttons and states out of range are ignored.
void setToolButtonState(int16_t button, int16_t state) {
    if (!isButton(button) || state < barDisabled || state > barPressed) return;
    setBarState(button, state);
    applyBarState(button, state);
}

void setToolButtonImage(int16_t button, int16_t state) {
    if (!isButton(button)) return;
    // An unchanged image needs no work, except for the trackball and zoom dial: they go on so that
    // the navigation pads are redrawn on every call.
    if (isToolButtonImage(button, state) && button != toolTrackball && button != toolZoomDial) return;
    int32_t& word = ToolButtonTable[button].stateWord;
    // Replaces the tens digit and keeps the units: 12 with image 2 becomes 12 % 10 + 2 * 10 = 22.
    word = word % 10 + state * 10;
    if (WindowRef bar = ToolButtonTable[button].window)
        setToolBarButtonPicture(bar, (int16_t)ToolButtonTable[button].command, pictureOfImage(state));
    if (button == toolTrackball || button == toolZoomDial) redrawNavigationPads();
}

bool isToolButtonImage(int16_t button, int16_t state) { return isButton(button) && toolButtonImage(button) == state; }
int16_t toolButtonImage(int16_t button) { return isButton(button) ? (int16_t)(ToolButtonTable[button].stateWord / 10) : 0; }
int16_t toolButtonBarState(int16_t button) { return isButton(button) ? (int16_t)(ToolButtonTable[button].stateWord % 10) : 0; }

void showButtonByCommand(int32_t command, bool down) {
    if (command <= 0) return;
    int16_t button = findButtonByCommand(command);
    if (button > 0) setToolButtonImage(button, down ? imagePressed : imageNormal);
}
void showButtonPressedByCommand(int32_t command) { showButtonByCommand(command, true); }
void showButtonUpByCommand(int32_t command) { showButtonByCommand(command, false); }

void pressToolButtonByCommand(int32_t command) {
    if (command <= 0) return;
    int16_t button = findButtonByCommand(command);
    if (button > 0) setToolButtonState(button, barPressed);
}

// Blocks until the mouse button is up while messages are still pumped, so other handlers can run
// meanwhile. Afterwards the image is set to normal, whatever it was before.
void holdButtonPressed(int32_t command) {
    int16_t button = findButtonByCommand(command);
    if (button <= 0) return;
    setToolButtonImage(button, imagePressed);
    while (isMouseButtonDownInQueueState()) pumpModalOnce();
    setToolButtonImage(button, imageNormal);
}

// Returns true only if the mouse was released over the button. The held image stays on in either
// case, so the caller has to set the next one.
bool pressAndTrackButton(int16_t button) {
    if (!isButton(button)) return false;
    setToolButtonImage(button, imageHeld);
    while (isMouseButtonDownInQueueState()) pumpModalOnce();
    WindowRef bar = ToolButtonTable[button].window;
    PixelRect r = toolButtonRect(button);
    // Without a bar the point (-1, -1) is tested against the empty rectangle from toolButtonRect
    // and fails. Right and bottom edges are exclusive, so neighbouring buttons that share an edge
    // cannot both claim a release.
    PixelPoint p = bar ? getToolBarReleasePoint(bar) : PixelPoint{-1, -1};
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool trackButtonRelease(int16_t button) {
    if (!isButton(button)) return false;
    // Read before tracking starts, because pressAndTrackButton overwrites the image digit. It is
    // put back only after a release outside; after one inside the button keeps its held look for
    // the caller to change.
    int16_t remembered = toolButtonImage(button);
    bool inside = pressAndTrackButton(button);
    if (!inside) setToolButtonImage(button, remembered);
    return inside;
}

PixelRect toolButtonRect(int16_t button) {
    PixelRect r{0, 0, 0, 0};
    if (isButton(button) && ToolButtonTable[button].window)
        getToolBarButtonRect(ToolButtonTable[button].window, (int16_t)ToolButtonTable[button].command, &r);
    return r;
}

// The lowest button number wins if two records share a command, and -1 means none. A command of 0
// would match a record whose command is 0, which is why showButtonByCommand and
// pressToolButtonByCommand refuse it first.
int16_t findButtonByCommand(int32_t command) {
    for (int16_t b = 1; b <= toolButtonCount; ++b)
        if (ToolButtonTable[b].command == command) return b;
    return -1;
}

int32_t toolButtonCommand(int16_t button) { return isButton(button) ? ToolButtonTable[button].command : 0; }

void checkToolButton(int16_t button) {
    if (isButton(button) && ToolButtonTable[button].window)
        setToolBarButtonState(ToolButtonTable[button].window, (int16_t)button, true, true, false);
}

void releaseToolButton(int16_t button) {
    if (isButton(button) && ToolButtonTable[button].window)
        setToolBarButtonState(ToolButtonTable[button].window, (int16_t)button,
                              toolButtonBarState(button) != barDisabled, false, false);
}

void syncToolButtonImages() {
    if (toolState[wordCurrentTool] == toolSectionEditor) return;
    // The bar state is handed over as an image state, so both enumerations must number the greyed,
    // normal and pressed looks alike. This also replaces a held image left by tracking.
    for (int16_t b = 1; b <= toolButtonCount; ++b) setToolButtonImage(b, toolButtonBarState(b));
}

// Greys records, controls and pictures in one pass, without asking whether the section editor is
// the current tool as updateToolButtonStates does. Buttons 57 and 58 are then given back in the
// pre- and post-processing variant.
void resetToolButtons() {
    coordinateBar.coordinateFieldCount = 0;
    for (int16_t b = 1; b <= toolButtonCount; ++b) {
        setBarState(b, barDisabled);
        applyBarState(b, barDisabled);
        setToolButtonImage(b, imageGreyed);
    }
    if (isPreAndPostProcessingVariant())
        for (int16_t b : {57, 58}) {
            setToolButtonState(b, barEnabled);
            setToolButtonImage(b, imageNormal);
        }
    resetCoordinateBar();
}

// Recomputes every state from the current model, panels and tool: all buttons start enabled, rules
// then take them away, and later rules override earlier ones. Their order therefore matters. The
// pictures are matched last, once the states are final.
void updateToolButtonStates() {
    if (toolState[wordCurrentTool] == toolSectionEditor) return;
    if (!currentViewWindow) {
        for (int16_t b = 1; b <= toolButtonCount; ++b) setToolButtonState(b, barDisabled);
        // New and Open stay usable: without a model they are the way to one.
        if (isPreAndPostProcessingVariant())
            for (int16_t b : {57, 58}) setToolButtonState(b, barEnabled);
        syncToolButtonImages();
        return;
    }
    for (int16_t b = 1; b <= toolButtonCount; ++b) setToolButtonState(b, barEnabled);
    int16_t tool = toolState[wordCurrentTool];
    // Contour marking needs display mode 4, 7 or 8, a flow path panel, or a running Mohr circle or
    // yield surface command. Otherwise the tool falls back to curve selection and this pass ends
    // early, before any greying or picture update.
    if (DisplayMode != 4 && DisplayMode != 7 && DisplayMode != 8 && tool == toolMarkContour && !flowPathPanel &&
        !isRunningCommand(commandMohrCircleWindow) && !isRunningCommand(commandYieldSurfaceWindow)) {
        selectTool(toolSelectCurve);
        return;
    }
    bool lineModel = analysisSettings.modelClass == modelLineElements;
    if (isSolutionAvailable() || (lineModel && solveState.autoSolveSwitch && hasModelForAnalysisKind()))
        setToolButtonState(toolMarkContour, barEnabled);
    else
        setToolButtonState(toolMarkContour, barDisabled);
    // Both pointers can be null, and without the first test two nulls would compare equal and grey
    // 12 and 13 with no stage window open.
    if (secondaryPanel && secondaryPanel == stageWindow) disable({12, 13});
    if (activePanel) applyToolWindowRules();
    // Placed after the panel rules so that it wins over them: a property set of type 0 enables
    // button 14 in applyPropertyWindowRules, and a line model greys it again here.
    if (lineModel) {
        disableRange(6, 9);
        disable({14, 12, 13, 20});
        disableRange(22, 27);
    }
    // Applies only when no tool panel is open. Everything up to 30 is greyed first and a few are
    // given back: a model that is neither line nor volume ends with 10, 16 and 17, while the grid
    // plane buttons from 31 are untouched.
    if (!activePanel && isTeachingOrAnimationWindowOpen()) {
        disableRange(1, 30);
        if (lineModel) enable({16});
        else if (analysisSettings.modelClass == modelVolume) enable({16, 17, 18});
        else enable({16, 17});
        enable({10});
    }
    if (lineModel || analysisSettings.analysisDimension == 2) disable({15, 18});
    if (frameWorkMode == 3) disable({28, 29});
    // A button 30 greyed by the rules above stays greyed. The three plane buttons that follow have
    // no such test and always show whether their plane is on, so plane index 0 sets button 31.
    if (toolButtonBarState(30) != barDisabled) setToolButtonState(30, threeDCursorShown ? barPressed : barEnabled);
    for (int16_t i = 0; i < 3; ++i)
        setToolButtonState((int16_t)(31 + i), gridPlanes.planeShown[i] ? barPressed : barEnabled);
    // Comes after the rules, so the current tool's button ends up pressed even if one of them
    // greyed it.
    pressToolButtonByCommand(tool);
    if (isPreAndPostProcessingVariant())
        setToolButtonState(59, modelFileState.modelModifiedFlag ? barEnabled : barDisabled);
    syncToolButtonImages();
}

// Not a plain query: a refusal also shows a warning and releases the tool's button through
// rejectSelectionTool. With no active panel every tool passes, and so does any code the switch
// does not list.
bool isToolAllowedInOpenWindow(int16_t code) {
    if (!activePanel) return true;
    bool lineModel = analysisSettings.modelClass == modelLineElements;
    bool loadWindow = activePanel == loadConditionPanel;
    int16_t load = currentLoadKind();
    int16_t type = propertySetTypeBeingAssigned();
    auto loadIs = [load](std::initializer_list<int16_t> kinds) {
        for (int16_t k : kinds)
            if (k == load) return true;
        return false;
    };
    bool refused = false;
    switch (code) {
    case toolSelectNode:
        // A property window takes nodes only for spring types, a load window only for load kinds
        // 0, 8 and 11. With no load set the kind is -1, so nodes are refused there too.
        refused = (activePanel == elementPropertyWindow && !isSpringType(type)) ||
                  (loadWindow && !loadIs({0, 8, 11}));
        break;
    case toolSelectCurve:
        refused = loadWindow && (loadIs({0, 8}) || (load == 11 && !modelHasMemberElements()));
        break;
    case toolSelectSurface:
    case toolSelectRegionBoundary:
        refused = ((activePanel == elementPropertyWindow || secondaryPanel == stageWindow) && !lineModel) ||
                  (loadWindow && load == 11 && !lineModel) || (loadWindow && loadIs({0, 3, 4, 5, 6, 7, 8, 16}));
        break;
    case toolSelectSurfaceMesh:
        refused = loadWindow && (loadIs({0, 1, 3, 4, 6, 7, 8, 9, 10, 15}) || (load == 16 && lineModel));
        break;
    case toolSelectVolumeMesh:
        refused = activePanel == boundaryConditionPanel || (loadWindow && !(load == 11 || (load == 16 && !lineModel)));
        break;
    case toolSelectLineElement:
    case toolSelectSurfaceElement:
    case toolSelectVolumeElement:
        // Load windows refuse surface and volume elements outright. Line elements depend on load,
        // model and analysis kind: load kind 11 outside a line model passes when the kind is
        // elementSolid and is refused for any other. Outside a load window all three tools pass.
        if (loadWindow) {
            int16_t kind = analysisSettings.activeAnalysisKind;
            if (code != toolSelectLineElement) refused = true;
            else if (loadIs({0, 8})) refused = true;
            else if (loadIs({3, 4}) && !lineModel) refused = true;
            else if (kind == elementSolid && !loadIs({2, 5, 11, 12, 13, 14, 17})) refused = true;
            else if (kind != elementSolid && load == 11 && !lineModel) refused = true;
        }
        break;
    default: break;
    }
    if (refused) rejectSelectionTool(code);
    return !refused;
}

// Returns true when the edit may go ahead. The question appears only for drawing or reshaping
// tools while a line-element model is in mode 3; other codes pass unasked. The range test relies
// on the drawing tools being numbered without foreign codes between straight line and rectangle.
bool confirmGeometryEditOverDiagrams(int16_t code) {
    bool diagramsShown = isLineElementModel() && frameWorkMode == 3;
    if (code >= toolStraightLine && code <= toolRectangle) {
        if (!diagramsShown) return true;
    } else if (code == toolReshapeCurve) {
        // Under instant update the diagrams stay and follow each reshape.
        if (!diagramsShown || (diagramDisplayOptions.instantUpdate && solveState.autoSolveSwitch)) return true;
    } else {
        return true;
    }
    // A refusal leaves solution and diagrams as they are and stops the edit. After consent the
    // mode becomes 1, so the next edit finds no diagrams shown and does not ask again.
    if (!askYesNo("Diagrams will be erased for geometry editing!")) return false;
    resetAllSolutionStates();
    clearShownDiagrams();
    frameWorkMode = 1;
    return true;
}

// Leaves the current tool in toolState alone. The caller learns of the refusal from the false that
// isToolAllowedInOpenWindow returns. A code without a button gets the warning only.
void rejectSelectionTool(int16_t code) {
    showWarningBox("Wrong object selection command!");
    int16_t button = findButtonByCommand(code);
    if (button > 0) releaseToolButton(button);
}
