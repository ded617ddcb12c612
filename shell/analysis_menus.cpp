// Analysis menus. The Solve menu's analysis items run from the analysis (checks, options
// and the solve command); the other analyses and the result
// menus of seepage and slope stability are not built yet and say so plainly. The
// Solve menu's items follow the model and the auto-solve switch; the post-processing
// and diagram menus keep the items of the start-up bar.
#include "shell/project_window.h"
#include "shell/analysis_menus.h"
#include "shell/file_menu.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/view_menu.h"
#include "graphics/rendering/render_menu.h"
#include "results/contours_animation.h"
#include "results/mohr_circle.h"
#include "results/result_menus.h"
#include "results/yield_surface.h"

#include "analysis/options/connectivity_checks.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/results_discard.h"
#include "attributes/records/property_set_records.h"
#include "mesh/boundary_node_order.h"
#include "mesh/renumbering.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/buckling_panel.h"
#include "results/traveling_load_panel.h"
#include "results/traveling_diagram_panel.h"
#include "results/member_diagrams.h"
#include "results/phreatic_surface.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "analysis/elements/shape_functions.h"
#include "model/project_setup.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "analysis/options/solve_menu_commands.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/modeless_dialogs.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/object_numbers.h"
#include "shell/solver_switch.h"
#include "shell/pointer_polling.h"
#include "teaching/system_equations.h"
#include "teaching/teaching_menus.h"
#include "shell/slip_circle_window.h"
#include "attributes/windows/attribute_windows.h"
#include "shell/rainfall_window.h"

#include <initializer_list>

// Keeps the Solve, element-orientation, bubble, post-processing and diagram menus in step with the
// model and its solution, and carries out the items chosen from them. The update functions read
// the analysis settings and the solve state and grey, check or rename items, while the handlers
// pass a position on to the analysis or result code and report the item as not available when
// nothing takes it. The diagram and post-processing menus are swapped in the menu bar, with
// currentDiagramMenuId and currentPostMenuId telling which one is installed, 0 for none. A diagram
// menu's id has to be set before the menu is reset, since the suppression text is written through
// that id. The exit routines of the result windows are registered at the end, so that leaving a
// running command closes its window.
int16_t slipSurfaceCurveKind = 31;

// Items of the Solve menu (800) by position.
enum SolveItem : int16_t {
    // Positions count from 1 and must match the order of the menu itself. Positions 3, 6, 8 and 10
    // have no name here.
    solveItemOptimizeNodes = 1, solveItemOptimizeElements = 2, solveItemIntegrationScheme = 4,
    solveItemOutputItems = 5, solveItemAnalysisInfo = 7, solveItemFemSimulation = 9, solveItemRegisterProcess = 11,
    solveItemExternalProcess = 12, solveItemAutoSolve = 13, solveItemSolve = 14
};
// "Solve" of the geotechnical Solve menu (899).
constexpr int16_t geotechnicalSolveItem = 5;

static void enableItem(MenuRef menu, int16_t position, bool enable) {
    if (enable) enableMenuItemAt(menu, position);
    else disableMenuItemAt(menu, position);
}

// The model holds what its analysis needs, or no graphic view is open to tell.
static bool isReadyOrViewless() { return hasModelForAnalysisKind() || !currentViewWindow; }

// Refreshes texts first, then the enabled state, from the settings as they are now. Without a view
// it returns at once and the menu keeps the state of the last refresh.
void updateSolveMenuState() {
    if (!currentViewWindow) return;
    MenuRef solve = menuHandles.solve;
    // The text follows the Alt key at the moment of the refresh. handleSolveMenu reads the key
    // again when the item is chosen, so the key held then decides which renumbering runs.
    setMenuItemText(solve, solveItemOptimizeNodes, isKeyDown(keyEitherAlt) ? "Renumber Boundary Nodes" : "Optimize Node No.");
    // A coupled analysis gives the same two positions another meaning: 13 solves coupled and 14
    // uncoupled. The auto-solve check mark is therefore written only in the other branch, where
    // position 13 is a switch.
    bool coupled = analysisSettings.coupled != 0;
    if (coupled) {
        setMenuItemText(solve, solveItemAutoSolve, "Coupled Solve");
        setMenuItemText(solve, solveItemSolve, "Unoupled Solve");
    } else {
        setMenuItemText(solve, solveItemAutoSolve, "Auto Solve");
        setMenuItemText(solve, solveItemSolve, "Solve");
        checkMenuItemAt(solve, solveItemAutoSolve, solveState.autoSolveSwitch != 0);
    }
    bool ready = hasModelForAnalysisKind();
    // With an incomplete model only Solve is greyed here; the auto-solve item keeps its last
    // state, so it can still be switched before the model is ready.
    if (!ready) {
        disableMenuItemAt(solve, solveItemSolve);
    } else if (coupled) {
        enableItem(solve, solveItemAutoSolve, ready);
        enableItem(solve, solveItemSolve, ready && !isStagedAnalysis());
    } else if (isStructuralAnalysis()) {
        if (isLineElementModel()) {
            // Runs that go through steps or stages do not offer auto-solve. One of the four
            // conditions is enough to grey the item.
            bool steppedRun = isDynamicStructural() || isMaterialNonlinearStatic() || isGeometricNonlinear() ||
                              isStagedAnalysis();
            enableItem(solve, solveItemAutoSolve, !steppedRun);
            // Solve and auto-solve exclude each other: while the switch is on, Solve stays grey,
            // as setAutoSolve also leaves it.
            enableItem(solve, solveItemSolve, !solveState.autoSolveSwitch && isReadyOrViewless());
        } else {
            enableItem(solve, solveItemSolve, isReadyOrViewless());
            disableMenuItemAt(solve, solveItemAutoSolve);
        }
    } else {
        // Analyses outside the structural family have no auto-solve, so only Solve follows the
        // model.
        enableItem(solve, solveItemSolve, ready);
        disableMenuItemAt(solve, solveItemAutoSolve);
    }
    // These two items are greyed on every refresh that gets this far, whatever the model holds.
    disableMenuItemAt(solve, solveItemRegisterProcess);
    disableMenuItemAt(solve, solveItemExternalProcess);
    if (!isStandardOrFlowVariant())
        for (int16_t p : {solveItemIntegrationScheme, solveItemOutputItems, solveItemAnalysisInfo, solveItemFemSimulation})
            disableMenuItemAt(solve, p);
}

// Unlike updateSolveMenuState this does not return without a view: isReadyOrViewless is then true
// and Solve is enabled.
void updateGeotechnicalSolveMenuState() {
    enableItem(menuHandles.solve, geotechnicalSolveItem, isReadyOrViewless());
}

// Empties the orientation menu and fills it for the current tool, so it has to run again after a
// tool change to show the right group. Without a view or without the menu nothing is touched.
void rebuildElementOrientationMenu() {
    if (!currentViewWindow) return;
    MenuRef menu = menuHandleById(menuElementOrientation);
    if (!menu) return;
    while (getMenuEntryCount(menu) > 0) removeMenuEntry(menu, 0);
    // Entry indexes count from 0, unlike item positions, so 15 is the sixteenth entry of the Edit
    // menu, separators included. It must be changed together with that menu's layout.
    constexpr int32_t editOrientationIndex = 15;
    setMenuEntryText(menuHandleById(menuEdit), editOrientationIndex, "Ele&ment Orientation");
    // The curve tools orient curves and their line or volume elements, the others surfaces.
    const int16_t tool = toolState[wordCurrentTool];
    const bool curveTool = tool == toolSelectCurve || tool == toolSelectVolumeMesh || tool == toolSelectLineElement ||
                           tool == toolSelectVolumeElement;
    const char* const curveItems[] = {"Local x", "Local y", "Local z", nullptr, "Reverse Direction", "Conform"};
    const char* const surfaceItems[] = {"Surface Normal", "Tangent: Local x", "Tangent: Local y", nullptr,
                                        "Reverse Normal", "Conform Normal"};
    // The leading null puts a separator between the first group and this one.
    const char* const commonItems[] = {nullptr, "Local x to y", "Local y to x", nullptr, "Right Hand Volume",
                                       "Left Hand Volume"};
    // Only named entries take a command number; separators do not. Both first groups hold five
    // names, giving 1451 to 1455, so the common entries get 1456 to 1459 with either group. A name
    // added to just one group would shift the common commands for that group alone.
    int32_t command = 1451;
    auto append = [&](const char* const* items) {
        // The count is fixed, so each array passed in must hold exactly six entries, nulls
        // included.
        for (int i = 0; i < 6; ++i) {
            if (items[i]) appendMenuEntry(menu, 0, command++, items[i]);
            else appendMenuEntry(menu, menuEntrySeparator, 0, "");
        }
    };
    append(curveTool ? curveItems : surfaceItems);
    append(commonItems);
}

// Switches the two renumberings and Solve together. The analysis info item is enabled in either
// case, even when the others are being greyed.
void enableSolveCommands(bool enable) {
    if (isGreenhouseVariant()) return;
    MenuRef solve = menuHandleById(menuSolve);
    for (int16_t p : {solveItemOptimizeNodes, solveItemOptimizeElements, solveItemSolve}) enableItem(solve, p, enable);
    enableMenuItemAt(solve, solveItemAnalysisInfo);
}
// Bubble functions exist for plates and shells only.
static bool kindTakesBubbles() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    return kind == elementPlate || kind == elementShell;
}
// Whether the last refresh left the bubble items enabled.
static bool bubbleItemsEnabled = false;

// Records the new state before looking at the menu, so updateBubbleItems compares with the current
// kind even when no popup could be built. The check marks are set only while the entries are
// enabled.
void resetBubbleItems() {
    // No menu cascades the bubble choice: it is a popup of its own.
    MenuRef menu = buildStandalonePopup(menuBubble);
    bubbleItemsEnabled = kindTakesBubbles();
    if (!menu) return;
    for (int32_t index : {0, 1}) enableMenuEntry(menu, index, bubbleItemsEnabled);
    if (!bubbleItemsEnabled) return;
    // Any option other than 1 counts as the first entry, so exactly one of the two is marked.
    checkMenuEntry(menu, 0, bubbleOption != 1);
    checkMenuEntry(menu, 1, bubbleOption == 1);
}

// Cheap enough for frequent refreshes: the popup is rebuilt only when the analysis kind passes
// from one that takes bubbles to one that does not, or back. A change from plate to shell does
// nothing.
void updateBubbleItems() {
    if (kindTakesBubbles() != bubbleItemsEnabled) resetBubbleItems();
}

// ---------------------------------------------------------------------------
// Post-processing and diagram menus

DiagramSuppression diagramSuppression = suppressEmbeddedBars;
// Position of the suppression item in the diagram menu, set by cycleDiagramSuppression. While it
// is below 1 no item text is written.
int16_t diagramSuppressionPosition = -1;
// Set to 1 by chooseDiagramMenu when the model has embedded bars but another member type decided
// the menu. resetDiagramMenu enables the suppression item only then.
uint8_t lineElementInSolid = 0;

namespace {

// Indexed by the value of diagramSuppression, so the order must follow the enumeration and the
// count must match the remainder of 3 taken in cycleDiagramSuppression.
const char* const suppressionTexts[] = {"Suppress Embedded Bar Dia", "Suppress Frame Member Dia", "Suppress None"};

// Items of the diagram kinds and the suppression item, by diagram menu.
struct DiagramMenuLayout {
    // Items 1 to lastKind are the diagram kinds; suppressionItem lies beyond them. In menu 613,
    // for example, items 1 to 9 are kinds and item 17 is the suppression.
    int16_t menuId, lastKind, suppressionItem;
};
const DiagramMenuLayout diagramLayouts[] = {
    {613, 9, 17}, {614, 12, 20}, {615, 14, 22}, {616, 10, 18}, {617, 12, 20}, {618, 15, 23}, {619, 10, 18},
    {909, 13, 19}, {919, 13, 19},
};

bool standsInBar(MenuRef menu) { return menu && findSubmenuPosition(menuHandles.bar, menu) >= 0; }

// Returns null for a menu without a row, which includes id 0, the value when no diagram menu is
// installed. Callers take null as nothing to do.
const DiagramMenuLayout* layoutOf(int16_t menuId) {
    for (const DiagramMenuLayout& l : diagramLayouts)
        if (l.menuId == menuId) return &l;
    return nullptr;
}

// Searches the surface and volume meshes only; line elements of curves are not looked at. Elements
// without a property set are passed over, as they have no type yet.
bool anyElementOfType(int16_t type) {
    auto has = [type](Element* const* elements, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (elements[i]->propertySet && elements[i]->propertySet->elementType == type) return true;
        return false;
    };
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (has(modelTables.surfaceMeshTable[s]->elements, modelTables.surfaceMeshTable[s]->elementCount)) return true;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (has(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount)) return true;
    return false;
}

void showMenuBeforeHelp(int16_t menuId) {
    MenuRef menu = getMenuById(menuId);
    if (!menu) return;
    insertMenuBarPopup(menu);
    enableMenuItemAt(menu, 0);
}

}  // namespace

// The element test matters for the structural family only; every other family gets the seepage
// menu.
int16_t postprocessingMenuFor(int16_t family, bool hasType4Elements) {
    if (family != analysisStructural) return menuSeepagePostprocessing;
    return hasType4Elements ? menuSolidShellPostprocessing : menuPostprocessing;
}

// Relies on the frame menus following the truss menu by id, plane at +1 and space at +2. The
// result 0 tells installAnalysisMenus that the kind has no diagram menu of its own and takes a
// post-processing menu.
int16_t diagramMenuForKind(int16_t kind) {
    if (isTrussType(kind)) return menuTrussDiagram;
    if (kind == elementFrame2d) return (int16_t)(menuTrussDiagram + 1);
    if (kind == elementFrame3d) return (int16_t)(menuTrussDiagram + 2);
    return 0;
}

// Turns the member type found by chooseDiagramMenu into a menu id, 0 when no menu suits it. The
// shift of 3 for slip bars takes 613 to 616, 614 to 617 and 615 to 618; menu 619 has no such
// counterpart and stays. State 19 in a two-dimensional model gives 614, and with slip bars 617.
int16_t diagramMenuForState(int16_t state, bool geotechnical, int16_t dimension, bool slipBars) {
    int16_t menu = 0;
    if (geotechnical) {
        if (state == 7) menu = 613;
        else if (state == 9) menu = dimension == 2 ? 614 : 615;
    } else if (state == 6 || state == 7 || state == 17 || state == 18 || state == 20) {
        menu = 613;
    } else if (state == 8) {
        menu = 614;
    } else if (state == 9) {
        menu = 615;
    } else if (state == 19 || state == 34) {
        menu = dimension == 2 ? 614 : 615;
    } else if (state == 22) {
        menu = 619;
    }
    // Bond-stress menus replace the member menus for slip bars in a material-nonlinear run.
    if (slipBars && menu >= 613 && menu <= 615) menu = (int16_t)(menu + 3);
    return menu;
}

// Clears the id even when the menu no longer stands in the bar, so a stale id cannot block a later
// choice. The bar is redrawn only if something was taken out.
void removeDiagramMenu() {
    if (!currentDiagramMenuId) return;
    if (standsInBar(getMenuById(currentDiagramMenuId))) {
        removeMenuFromMenuBar(currentDiagramMenuId);
        redrawMenuBar();
    }
    currentDiagramMenuId = 0;
}

// Replaces whatever diagram or post-processing menu is installed by the one for the active
// analysis kind. Both old menus go first and both ids are cleared, so only one of the two ids is
// set afterwards.
void installAnalysisMenus() {
    if (isGreenhouseVariant()) return;
    removeDiagramMenu();
    if (currentPostMenuId && standsInBar(getMenuById(currentPostMenuId))) removeMenuFromMenuBar(currentPostMenuId);
    currentPostMenuId = 0;
    int16_t kind = analysisSettings.activeAnalysisKind;
    int16_t diagram = diagramMenuForKind(kind);
    if (diagram) {
        // The id goes in before the reset, because cycleDiagramSuppression finds the menu whose
        // text it writes through currentDiagramMenuId.
        currentDiagramMenuId = diagram;
        showMenuBeforeHelp(diagram);
        resetDiagramMenu(diagram);
    } else {
        currentPostMenuId = postprocessingMenuFor(analysisSettings.analysisFamily, anyElementOfType(4));
        menuHandles.currentPost = getMenuById(currentPostMenuId);
        showMenuBeforeHelp(currentPostMenuId);
    }
    redrawMenuBar();
}

// Picks the diagram menu from the line elements actually present in a solved structural model,
// where installAnalysisMenus goes by the analysis kind alone. It adds to the bar and leaves a
// post-processing menu standing.
void chooseDiagramMenu() {
    if (isGreenhouseVariant() || analysisSettings.analysisFamily != analysisStructural) return;
    int16_t kind = analysisSettings.activeAnalysisKind;
    // These returns come before the removal below, so a diagram menu already installed for kinds 6
    // to 9, or before a solution exists, is kept.
    if ((kind >= 6 && kind <= 9) || !isSolutionAvailable()) return;
    removeDiagramMenu();
    // Holds the type that decides the menu, -1 while no member has been found. Elements are
    // visited curve by curve along each chain of segments, and a later element may replace the
    // type by the precedence below.
    int16_t state = -1;
    bool slipBars = false, embeddedBars = false;
    bool sawFrame = false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* seg = modelTables.curveTable[c]; seg; seg = seg->next)
            for (int16_t k = 0; k < seg->lineElementCount; ++k) {
                PropertySet* set = seg->lineElements[k]->propertySet;
                if (!set) continue;
                int16_t type = set->elementType;
                // An embedded frame always takes over; an embedded bar does so unless an embedded
                // frame is held; an anchor counts only while nothing has been found.
                if (type == elementEmbeddedFrame) state = elementEmbeddedFrame;
                else if (type == elementEmbeddedBar && state != elementEmbeddedFrame) {
                    state = elementEmbeddedBar;
                    embeddedBars = true;
                } else if (type == elementAnchor && state < 0) state = elementAnchor;
                if (isGeotechnicalVariant()) {
                    // A plane model's members are read back as plane ones.
                    const int16_t member = spaceMemberTypeOf(type);
                    // A space frame outranks a space truss: the truss is accepted only as long as
                    // no frame is held, so the order of the two in the model does not matter.
                    if (member == elementFrame3d || (member == elementTruss3d && state != elementFrame3d)) state = member;
                } else if (isFrameType(type) || type == elementAxisymmetricShell) {
                    state = type;
                    sawFrame = true;
                } else if (isTrussType(type) && !isFrameType(state)) {
                    state = type;
                    sawFrame = true;
                } else if (isSlipType(type) && isMaterialNonlinearStatic()) {
                    // Slip elements are remembered apart from the state, since they shift the menu
                    // of the members rather than replace it. They supply the state themselves only
                    // when no frame or truss has been seen so far.
                    slipBars = true;
                    if (!sawFrame) state = type;
                }
            }
    // Must be settled before resetDiagramMenu below reads it. An embedded bar followed by an
    // ordinary frame element leaves the frame type as state with embeddedBars set, which gives 1;
    // bars alone give 0.
    lineElementInSolid = embeddedBars && state != elementEmbeddedBar ? 1 : 0;
    int16_t menu = diagramMenuForState(state, isGeotechnicalVariant(), analysisSettings.analysisDimension,
                                       slipBars && isMaterialNonlinearStatic());
    // The previous diagram menu is already gone here, so a model without suitable members ends
    // with none installed.
    if (!menu) return;
    currentDiagramMenuId = menu;
    showMenuBeforeHelp(menu);
    resetDiagramMenu(menu);
    redrawMenuBar();
}

// Without advance it returns to the first choice and remembers the item position of the menu being
// reset; with advance it steps 0, 1, 2 and back to 0, and the position argument is not used.
void cycleDiagramSuppression(bool advance, int16_t position) {
    if (!advance) {
        diagramSuppression = suppressEmbeddedBars;
        if (position >= 1) diagramSuppressionPosition = position;
    } else {
        diagramSuppression = (DiagramSuppression)((diagramSuppression + 1) % 3);
    }
    if (diagramSuppressionPosition >= 1)
        setMenuItemText(getMenuById(currentDiagramMenuId), diagramSuppressionPosition,
                        suppressionTexts[diagramSuppression]);
}

// Brings a diagram menu to its starting state: unlocked, no kind checked and no kind in the
// display order. The lock is released even if the menu has no layout row.
void resetDiagramMenu(int16_t menuId) {
    diagramMenuLocked = 0;
    const DiagramMenuLayout* layout = layoutOf(menuId);
    MenuRef menu = getMenuById(menuId);
    if (!layout || !menu) return;
    for (int16_t p = 1; p <= layout->lastKind; ++p) checkMenuItemAt(menu, p, false);
    for (int16_t k = 0; k < diagramKindCount; ++k) diagramDisplayOrder.order[k] = -1;
    // Menu 619 and models made of line elements alone keep their suppression item as it is, and
    // the remembered choice is not reset for them.
    if (menuId == 619 || isLineElementModel()) return;
    cycleDiagramSuppression(false, layout->suppressionItem);
    if (lineElementInSolid) enableMenuItemAt(menu, layout->suppressionItem);
    else disableMenuItemAt(menu, layout->suppressionItem);
}

void updateDiagramMenuState() {
    if (!currentViewWindow || diagramMenuLocked) return;
    const DiagramMenuLayout* layout = layoutOf(currentDiagramMenuId);
    MenuRef menu = getMenuById(currentDiagramMenuId);
    if (!layout || !menu) return;
    // Diagrams can be asked for when a solution exists, or when auto-solve is on and the model is
    // complete enough to be solved.
    bool usable = (solveState.autoSolveSwitch && hasModelForAnalysisKind()) || isSolutionAvailable();
    for (int16_t p = 1; p <= layout->lastKind; ++p) enableItem(menu, p, usable);
    // The edition's reactions come only with a step that holds them.
    const int16_t reaction = findDiagramKindOfCategory(currentDiagramMenuId, diagramReaction);
    // The kind found is counted from 0 and the items from 1, hence the added 1; a negative result
    // means the menu has no reaction item. This has to follow the loop, which would otherwise
    // enable the item without regard to the step's data.
    if (isGeotechnicalVariant() && reaction >= 0) enableItem(menu, (int16_t)(reaction + 1), usable && hasGeotechnicalReactionEntry());
}

// Renumbering breaks a kept solution and a kept factor: both are set aside while it
// runs and the user is asked before results are discarded.
// Number labels on the view show the old numbers: the view's image without them, then
// the new node or element numbers, whatever tool is current; the hover follows.
static void redrawRenumberedLabels(bool nodes) {
    if (!numbersShown) return;
    presentMainViewImage();
    // The tool word is written directly and not through selectTool, so no tool is left or started
    // for the sake of the drawing. It is put back before the hover is tracked, which then works
    // with the user's own tool.
    int16_t kept = toolState[wordCurrentTool];
    int16_t modelClass = analysisSettings.modelClass;
    toolState[wordCurrentTool] = nodes                              ? toolSelectNode
                                 : modelClass == modelLineElements ? toolSelectLineElement
                                 : modelClass == modelVolume        ? toolSelectVolumeElement
                                                                    : toolSelectSurfaceElement;
    drawSelectionToolNumbers(false);
    toolState[wordCurrentTool] = kept;
    trackPointerHover(getCursorScreenPosition());
}

// Shared course of the renumbering commands: ask, collect the elements, renumber, then refresh
// what shows old numbers. If the user declines, the numbering stays as it was, and the
// silent-solve flag is restored on both paths.
static void runRenumberingCommand(const char* action, void (*renumber)(bool)) {
    uint8_t keep = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 0;
    if (confirmDiscardResults(0, action, 0)) {
        collectAnalysisElements();
        // Reanalysis is off only for the renumbering itself and gets its former value back right
        // after.
        uint8_t reanalysis = analysisSettings.reanalysis;
        analysisSettings.reanalysis = 0;
        renumber(true);
        analysisSettings.reanalysis = reanalysis;
        // An open System Equations view numbered its equations in the old order.
        if (systemEquationsView) rebuildMatrixView();
        // Labels are taken as node numbers for every routine except optimizeElementNumbering,
        // which covers the boundary-node command too. Another routine that renumbers elements
        // would have to be added to this test.
        redrawRenumberedLabels(renumber != optimizeElementNumbering);
    }
    solveState.silentSolveFlag = keep;
}

// With Alt held, "Optimize Node No." puts the boundary nodes first. It goes through the
// same confirmation as the other renumberings: results stored by node would no longer
// match the reordered table.
static void renumberBoundaryNodesFirstCommand(bool) { renumberBoundaryNodesFirst(); }

void handleSolveMenu(int16_t position) {
    if (position == solveItemOptimizeNodes) {
        runRenumberingCommand("Renumbering nodes",
                              isKeyDown(keyEitherAlt) ? renumberBoundaryNodesFirstCommand : optimizeNodeNumbering);
        return;
    }
    if (position == solveItemOptimizeElements) {
        runRenumberingCommand("Renumbering elements", optimizeElementNumbering);
        return;
    }
    // The solver is noted before the command runs, so it is already set while the solve is under
    // way.
    if (position == solveSolve) lastSolveMenuSolver = variantStandard;
    if (runSolveMenuPosition(position)) {
        // A solved model with members among its continua, or of shells, gets its
        // diagram menu at once, as when it is opened with its results.
        if (isSolutionAvailable() && !currentDiagramMenuId) chooseDiagramMenu();
        return;
    }
    reportChosenItemNotAvailable(position);
}
// The geotechnical menu has its own positions, so the constants of the other Solve menu must not
// be used here. It notes its own solver, and a solve from here does not choose a diagram menu.
void handleGeotechnicalSolveMenu(int16_t position) {
    if (position == geotechnicalOptimizeElements) {
        runRenumberingCommand("Renumbering elements", optimizeElementNumbering);
        return;
    }
    if (position == geotechnicalSolve) lastSolveMenuSolver = variantGeotechnical;
    if (runGeotechnicalSolveMenuPosition(position)) return;
    reportChosenItemNotAvailable(position);
}
// Position 10, which no item of the menu carries, writes the stiffness report.
void handleFemSimulationMenu(int16_t position) {
    if (position == 10) exportStiffnessReport();
    else handleTeachingMenu(position);
}
void handleCheckConnectivityMenu(int16_t position) {
    if (position == 1) {
        checkIncompatibleNodes();
        return;
    }
    if (position == 2) {
        checkElementConnectivity();
        return;
    }
    if (position == 3) {
        checkElementQuality();
        return;
    }
    reportChosenItemNotAvailable(position);
}
// Positions count from 1 and popup entries from 0, so position 2 marks entry 1. Other positions
// are ignored without a message.
void handleBubbleMenu(int16_t position) {
    if (position != 1 && position != 2) return;
    chooseBubbleFunctions(position);
    MenuRef menu = buildStandalonePopup(menuBubble);
    checkMenuEntry(menu, 0, position == 1);
    checkMenuEntry(menu, 1, position == 2);
}
void runGreenhousePostCommand(int16_t position) {
    switch (position) {
    case greenhouseContourAllItem: case greenhouseContourSoilItem: case greenhouseContourPedestalItem:
        // The three contour items and the three domain codes must run in the same order: the first
        // item gives greenhouseContourAll, the next one code more. The domain is set first so that
        // the contour command works with the new one.
        ContourSettings.greenhouseContourDomain = (int16_t)(greenhouseContourAll + position - greenhouseContourAllItem);
        // The contours are lit by the sun's light as the shaded house is.
        if (runContourCommand(100))
            for (int16_t id : {menuGreenhouseGraphic, menuGreenhouseGraphicKorean})
                if (MenuRef graphic = getMenuById(id))
                    for (int16_t item : {greenhouseLightDirectionItem, greenhouseLightSourceItem}) enableMenuItemAt(graphic, item);
        // Set after the contour command and whether or not it succeeded.
        ContourSettings.boundaryRendering = 4;
        break;
    case greenhouseVectorItem: runVectorCommand(); break;
    case greenhouseMohrCircleItem: openMohrCircleWindow(); break;
    case greenhouseYieldSurfaceItem: openYieldSurfaceWindow(); break;
    case greenhouseClippingDisplayItem: toggleGreenhouseClippingDisplay(currentPostMenuId); break;
    // An unknown position leaves before the panel check below, which runs after every command
    // handled here.
    default: return;
    }
    closeFrameSectionPanelOutsideSections();
}

void handleSeepageResultMenu(int16_t position) {
    // "Phreatic Surface", "Flow Path" and "Discharge".
    if (position >= 1 && position <= 3) runSeepageResultCommand(position);
    else reportChosenItemNotAvailable(position);
}
// "By Limit Equilibrium" opens the Safety Factor window; "By FEM" traces slip paths along the displacements and reads their factor of safety.
void handleSlopeStabilityMenu(int16_t position) {
    if (position == 1) openSafetyFactorWindow();
    else if (position == 2) openFlowPathWindow();
    else reportChosenItemNotAvailable(position);
}

// This and the four routines after it have the form registerCommandExit expects and pass on the
// code of the command that takes over, so each window's owner can judge by it.
void closeBucklingView(int16_t newCode) { closeBucklingPanelOnCommand(newCode); }
void leaveSafetyFactorMode(int16_t newCode) { leaveSafetyFactorWindow(newCode); }
void closeSeepageFlowPathWindow(int16_t newCode) { exitFlowPathTool(newCode); }
void closeFlowDischargeWindow(int16_t newCode) { exitFlowDischargeTool(newCode); }
void leaveRainfallMode(int16_t newCode) { leaveRainfallWindow(newCode); }

// Besides the check mark this parks the silent-solve flag: switching off stores it and sets 0,
// switching on brings it back. With the flag at 1, off leaves 0 with 1 saved, and the next on
// gives 1 again.
void setAutoSolve(bool on) {
    if (isGreenhouseVariant()) return;
    solveState.autoSolveSwitch = on ? 1 : 0;
    MenuRef solve = menuHandleById(menuSolve);
    checkMenuItemAt(solve, solveItemAutoSolve, on);
    // A silent solve runs on every change while auto-solve is on; Solve itself then waits.
    if (on) {
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag;
        disableMenuItemAt(solve, solveItemSolve);
    } else {
        solveState.savedSilentSolveFlag = solveState.silentSolveFlag;
        solveState.silentSolveFlag = 0;
        // Enabled here without asking whether the model is ready; the next updateSolveMenuState
        // settles that.
        enableMenuItemAt(solve, solveItemSolve);
    }
}

// The greenhouse variant gets the switch alone, without the silent-solve flag or the menu, because
// setAutoSolve does nothing there. switchAutoSolveOff does nothing for it either, so the switch
// then stays on.
void switchAutoSolveOn() {
    if (isGreenhouseVariant()) {
        solveState.autoSolveSwitch = 1;
        return;
    }
    setAutoSolve(true);
    enableMenuItemAt(menuHandleById(menuSolve), solveItemAutoSolve);
}

void switchAutoSolveOff() {
    if (isGreenhouseVariant()) return;
    setAutoSolve(false);
    disableMenuItemAt(menuHandleById(menuSolve), solveItemAutoSolve);
}

// Has to run at start-up, before one of these commands can be left. Each code is registered as a
// range of one, and without a keptFor code, so the exit routine runs whichever other command
// follows.
void registerAnalysisCommandExits() {
    registerCommandExit(commandTravelingLoadDiagram, commandTravelingLoadDiagram, closeTravelingDiagramPanel);
    registerCommandExit(commandTravelingLoadPanel, commandTravelingLoadPanel, closeTravelingLoadPanel);
    registerCommandExit(bucklingPanelCommand, bucklingPanelCommand, closeBucklingView);
    registerCommandExit(commandSafetyFactorMode, commandSafetyFactorMode, leaveSafetyFactorMode);
    registerCommandExit(flowPathCommand, flowPathCommand, closeSeepageFlowPathWindow);
    registerCommandExit(dischargeCommand, dischargeCommand, closeFlowDischargeWindow);
    registerCommandExit(commandRainfallMode, commandRainfallMode, leaveRainfallMode);
    registerStageWindowReload(reloadRainfallWindowForStage);
    registerProjectCommandExit();
}
