// The menu bar of each product variant, the slots that name its menus, whole
// menus following the model, the Edit and Mesh item states, and the end of
// every menu at exit.
#include "session/selection_state.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_catalogue.h"
#include "shell/menu_states.h"
#include "results/contour_probe.h"

#include "model/model_change_record.h"
#include "model/model_tables.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/loads.h"
#include "exchange/flac3d_export.h"
#include "geometry/curve_reshape.h"
#include "geometry/corner_rounding.h"
#include "geometry/geometry_menus.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/graphics_menus.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/views.h"
#include "graphics/rendering/render_switches.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/greenhouse_model.h"
#include "mesh/object_joining.h"
#include "mesh/duplication_panels.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "model/project_setup.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "results/result_menus.h"
#include "shell/analysis_menus.h"
#include "shell/frame_window.h"
#include "shell/help_menu.h"
#include "shell/menu_bar.h"
#include "shell/menu_catalogue.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/project_window.h"
#include "shell/recent_files.h"
#include "shell/tool_bars.h"
#include "shell/view_menu.h"
#include "results/member_diagrams.h"

#include <initializer_list>
#include <string>

// Builds the bar of the running variant from the menu table, keeps the handles of its menus in
// shared slots, and greys, checks or swaps menus as the model, tool and selection change. A build
// first destroys an older bar, then creates the popups, binds the slots, appends the top menus and
// hands the bar to the frame window. The later state updates work through those slots, so they
// rely on a finished build. The greenhouse variant has a second path, because its menus exist in
// two languages that take turns in the same slots. destroyAllMenus empties table handles and slots
// together.
MenuHandles menuHandles = {};
int16_t currentPostMenuId = menuPostprocessing;
// Zero while no diagram menu is chosen; getMenuById answers null for it, and the code that uses
// the result tests it with standsInBar before touching the bar.
int16_t currentDiagramMenuId = 0;
// Records the last lockDiagramMenu or unlockDiagramMenu call, also when no diagram menu stood in
// the bar to be greyed.
uint8_t diagramMenuLocked = 0;

namespace {

// Submenus and tool popups that handlers address through a slot of their own.
const int16_t standardSubmenuIds[] = {
    menuMeshRefinement, menuCaptureImage, menuFemSimulation, menuHideObjects, menuDuplicate, menuContourKind,
    menuSpecialTreatment, menuSolidShellCaptureImage, menuSeepageCaptureImage, menuNodalValues,
    menuSolidShellNodalValues, menuCheckConnectivity, menuSeepageResult, menuDeformedShape,
    menuSolidShellDeformedShape, menuVectorKind, menuRecoveryMethod1, menuRecoveryMethod2,
    menuDisplayedRecoveryMethod, menuSwitchSession, menuTrussDiagramTextFormat, menuFrameDiagramTextFormat,
    menuSpaceFrameDiagramTextFormat, menuBubble, menuSlopeStability, menuSolidShellSlopeStability,
    menuShellDiagramTextFormat, menuBondedTrussDiagramTextFormat, menuBondedFrameDiagramTextFormat,
    menuBondedSpaceFrameDiagramTextFormat, menuResponseSpectrum, menuSolidShellResponseSpectrum, menuShowAssignment,
    menuCurveDisplay, menuImport, menuSaveAsText, menuAutoMeshOver, menuExtrudeTo, menuTrussDiagramReverse,
    menuFrameDiagramReverse, menuSpaceFrameDiagramReverse, menuBondedTrussDiagramReverse,
    menuBondedFrameDiagramReverse, menuBondedSpaceFrameDiagramReverse, menuShellDiagramReverse,
    menuConvertCoordinate, menuLineConstraint, menuCircleMode, menuEllipseMode, menuCurveKind, menuSurfaceKind,
    menuSphereMode, menuCurveReshape, menuPrimitiveReshape, menuSurfacePick, menuElementSelect, menuClipping, menuCrossPlane,
    menuCurvePlot, menuParallelPlane, menuInterpolation, menuRecovery, menuSpareCheckConnectivity,
    menuGeotechnicalCheckConnectivity};
// An id takes effect here only if it also stands in standardSubmenuIds, because bindSubmenus fills
// the slots by matching against that list.
const int16_t greenhouseSubmenuIds[] = {
    menuContourKind, menuNodalValues, menuSolidShellNodalValues, menuDeformedShape, menuSolidShellDeformedShape,
    menuSpaceFrameDiagramTextFormat, menuSpareCheckConnectivity};
constexpr int submenuSlotCount = (int)(sizeof standardSubmenuIds / sizeof standardSubmenuIds[0]);
// Slot i belongs to standardSubmenuIds[i]. The size follows the list, so an id added there gets
// its slot by itself.
MenuRef submenuSlots[submenuSlotCount];

// Clears the slots first, so a submenu that the variant does not bind reads as null and not as a
// handle of an earlier bar.
void bindSubmenus(const int16_t* ids, int count) {
    for (int i = 0; i < submenuSlotCount; ++i) submenuSlots[i] = nullptr;
    for (int i = 0; i < submenuSlotCount; ++i)
        for (int k = 0; k < count; ++k)
            if (standardSubmenuIds[i] == ids[k]) submenuSlots[i] = menuHandleById(ids[k]);
}

bool standsInBar(MenuRef menu) { return menu && findSubmenuPosition(menuHandles.bar, menu) >= 0; }

// The bar shows a menu under its title with the mnemonic its table record marks
// ("&File" for "File"), so that Alt and the letter open it.
void appendToBar(MenuRef popup, const char* title, const char* chinese) {
    // The title is replaced by the table's marked one only when both agree without the ampersands:
    // "&File" becomes "File" and matches. A table title with other wording, or none, leaves the
    // caller's title in place.
    const char* marked = menuTitleByHandle(popup);
    std::string plain;
    for (const char* c = marked; c && *c; ++c)
        if (*c != '&') plain += *c;
    if (marked && plain == title) title = marked;
    appendPopupLocalized(menuHandles.bar, popup, title, nullptr, chinese);
}

int16_t highlightedObjectKind() { return pickState.highlightKind; }
// The main grid switch is not enough by itself; at least one of the three planes must be shown
// too.
bool anyGridSwitchOn() {
    return gridPlanes.gridShown && (gridPlanes.planeShown[0] || gridPlanes.planeShown[1] || gridPlanes.planeShown[2]);
}
bool markContourToolHasUndo() { return contourProbeHasUndo(); }

}  // namespace

// The objects of the tool's kind that are selected, and that it may select.
int32_t countSelectedObjectsOfTool(int16_t tool) {
    // Tools without a counter give 0, which the Edit menu takes as nothing selected. Some counters
    // return their number and others write it through the pointer.
    int32_t count = 0;
    switch (tool) {
    case toolSelectNode: return countSelectedNodes();
    case toolSelectCurve: case toolBaseCurvePick: countSelectedCurves(&count); return count;
    case toolSelectSurface: countSelectedPrimitives(&count); return count;
    case toolSelectSurfaceMesh: countSelectedSurfaces(&count); return count;
    case toolSelectVolumeMesh: countSelectedVolumes(&count); return count;
    case toolSelectRegionBoundary:
        for (const MeshRegion* region : meshRegionList) count += region->selected;
        return count;
    default: return isElementSelectionTool(tool) ? countSelectedElements() : 0;
    }
}

// Counts what the model holds, selected or not. The region boundary tool has no case here and
// gives 0, although countSelectedObjectsOfTool does count its regions.
int32_t countObjectsOfTool(int16_t tool) {
    switch (tool) {
    case toolSelectNode: return modelTables.nodeCount;
    case toolSelectCurve: case toolBaseCurvePick: return modelTables.curveCount;
    case toolSelectSurface: return modelTables.surfacePrimitiveCount;
    case toolSelectSurfaceMesh: return modelTables.surfaceMeshCount;
    case toolSelectVolumeMesh: return modelTables.volumeMeshCount;
    default: return isElementSelectionTool(tool) ? modelTables.elementCount : 0;
    }
}


// Null has two meanings: the id is not in the list, or the present variant has not bound it.
MenuRef getBoundSubmenu(int16_t menuId) {
    for (int i = 0; i < submenuSlotCount; ++i)
        if (standardSubmenuIds[i] == menuId) return submenuSlots[i];
    return nullptr;
}

void buildStandardMenuBar() {
    // A bar built over another lets the other's menus go first.
    if (menuHandles.bar) destroyAllMenus();
    // destroyAllMenus leaves the structure empty as well; this line also covers the first build,
    // when there was no bar to destroy.
    menuHandles = MenuHandles{};
    menuHandles.bar = createMenuBar();
    // Fills the handles in the menu table, which the lookups below read, so it comes before them.
    buildMenusFromTable();

    menuHandles.file = menuHandleById(menuFile);
    menuHandles.edit = menuHandleById(menuEdit);
    menuHandles.view = menuHandleById(menuView);
    menuHandles.render = menuHandleById(menuGraphic);
    menuHandles.divide = menuHandleById(menuDivide);
    menuHandles.mesh = menuHandleById(menuMesh);
    menuHandles.assign = menuHandleById(isFlowVariant() ? menuFlowAssign : menuAssign);
    menuHandles.solve = menuHandleById(isGeotechnicalVariant() ? menuGeotechnicalSolve : menuSolve);
    menuHandles.help = menuHandleById(isDistributorVariant() ? menuDistributorHelp : menuHelp);
    menuHandles.postA = menuHandleById(menuPostprocessing);
    menuHandles.postB = menuHandleById(menuSolidShellPostprocessing);
    menuHandles.postC = menuHandleById(menuSeepagePostprocessing);
    // The bar starts with the standard result menu. The diagram menus are bound next but not
    // appended; installFrameResultMenu puts one in when a truss or frame model is open.
    menuHandles.currentPost = menuHandles.postA;
    for (int16_t i = 0; i < 7; ++i) menuHandles.diagram[i] = menuHandleById((int16_t)(menuTrussDiagram + i));
    menuHandles.customViewSet = menuHandleById(menuSetCustomView);
    menuHandles.customViewGet = menuHandleById(menuGetCustomView);
    menuHandles.presetViews = menuHandleById(menuPresetView);
    bindSubmenus(standardSubmenuIds, submenuSlotCount);
    currentPostMenuId = menuPostprocessing;
    // Must be reset with the bar. If the old id stayed, installFrameResultMenu would find its
    // wanted id already current, return at once and leave the new bar without the menu.
    currentDiagramMenuId = 0;

    resetCurveDisplayMenu();
    setAboutItemText();

    // Menu 405 is the "Graphic" menu, as its own title has it.
    appendToBar(menuHandles.file, "File", "文件");
    appendToBar(menuHandles.edit, "Edit", "编辑");
    appendToBar(menuHandles.view, "View", "视图");
    appendToBar(menuHandles.render, "Graphic", "图形");
    appendToBar(menuHandles.divide, "Divide", "划分");
    appendToBar(menuHandles.mesh, "Mesh", "网格");
    appendToBar(menuHandles.assign, "Assign", "指定");
    appendToBar(menuHandles.solve, "Solve", "求解");
    appendToBar(menuHandles.currentPost, "Postpro", "后处理");
    appendToBar(menuHandles.help, "Help", "帮助");
    // Handed to the window after the last menu is appended, so the frame gets a complete bar.
    setWindowMenu(mainFrameWindow, menuHandles.bar);
    hideContourScale();
}

namespace {

// The slots of the greenhouse menus hold those of one language.
void bindGreenhouseMenus(bool korean) {
    // Looks up the menu of the chosen language in the table. Popups of both languages stay alive
    // there; binding changes only which of them the slots name.
    auto pick = [korean](int16_t english, int16_t koreanId) { return menuHandleById(korean ? koreanId : english); };
    menuHandles.file = pick(menuGreenhouseFile, menuGreenhouseFileKorean);
    menuHandles.view = pick(menuGreenhouseView, menuGreenhouseViewKorean);
    menuHandles.render = pick(menuGreenhouseGraphic, menuGreenhouseGraphicKorean);
    menuHandles.solve = pick(menuGreenhouseSolve, menuGreenhouseSolveKorean);
    menuHandles.help = pick(menuGreenhouseHelp, menuGreenhouseHelpKorean);
    // The greenhouse menus reuse slots of the standard bar: 3D Data takes the current result slot,
    // and Diagram below takes diagram[2]. getMenuById maps their ids to the same slots.
    menuHandles.currentPost = pick(menuGreenhouse3dData, menuGreenhouse3dDataKorean);
    menuHandles.diagram[2] = pick(menuGreenhouseDiagram, menuGreenhouseDiagramKorean);
    menuHandles.hide = pick(menuGreenhouseHide, menuGreenhouseHideKorean);
    menuHandles.excel = pick(menuGreenhouseExcel, menuGreenhouseExcelKorean);
    menuHandles.clipping = pick(menuGreenhouseClipping, menuGreenhouseClippingKorean);
    menuHandles.frameModel = pick(menuGreenhouseFrameModel, menuGreenhouseFrameModelKorean);
    menuHandles.groundModel = pick(menuGreenhouseGroundModel, menuGreenhouseGroundModelKorean);
    menuHandles.attributeDisplay = pick(menuGreenhouseAttributeDisplay, menuGreenhouseAttributeDisplayKorean);
    menuHandles.numberDisplay = pick(menuGreenhouseNumberDisplay, menuGreenhouseNumberDisplayKorean);
    menuHandles.customViewSet = pick(menuGreenhouseSetCustomView, menuGreenhouseSetCustomViewKorean);
    menuHandles.customViewGet = pick(menuGreenhouseGetCustomView, menuGreenhouseGetCustomViewKorean);
    menuHandles.presetViews = pick(menuGreenhousePresetView, menuGreenhousePresetViewKorean);
    bindSubmenus(greenhouseSubmenuIds, (int)(sizeof greenhouseSubmenuIds / sizeof greenhouseSubmenuIds[0]));
    // Both current ids change with the language, so that code working by id meets the menu that
    // now stands in the bar.
    currentPostMenuId = korean ? menuGreenhouse3dDataKorean : menuGreenhouse3dData;
    currentDiagramMenuId = korean ? menuGreenhouseDiagramKorean : menuGreenhouseDiagram;
}

// The greenhouse bar's menus in their order under the titles of the language.
void appendGreenhouseMenus(bool korean) {
    // The order of these calls is the order in the bar and matches the first seven rows of
    // greenhouseMenuTwins. No Chinese title is passed, since this variant has English and Korean
    // ones.
    appendToBar(menuHandles.file, korean ? "파일" : "File", nullptr);
    appendToBar(menuHandles.view, korean ? "보기" : "View", nullptr);
    appendToBar(menuHandles.render, korean ? "그래픽" : "Graphic", nullptr);
    appendToBar(menuHandles.solve, korean ? "해석" : "Solve", nullptr);
    appendToBar(menuHandles.diagram[2], korean ? "다이아그램" : "Diagram", nullptr);
    appendToBar(menuHandles.currentPost, korean ? "3D 데이터" : "3D Data", nullptr);
    appendToBar(menuHandles.help, korean ? "도움" : "Help", nullptr);
}

// Each greenhouse menu and its twin of the other language, English first.
const int16_t greenhouseMenuTwins[][2] = {
    {menuGreenhouseFile, menuGreenhouseFileKorean},
    {menuGreenhouseView, menuGreenhouseViewKorean},
    {menuGreenhouseGraphic, menuGreenhouseGraphicKorean},
    {menuGreenhouseSolve, menuGreenhouseSolveKorean},
    {menuGreenhouseDiagram, menuGreenhouseDiagramKorean},
    {menuGreenhouse3dData, menuGreenhouse3dDataKorean},
    {menuGreenhouseHelp, menuGreenhouseHelpKorean},
    {menuGreenhouseHide, menuGreenhouseHideKorean},
    {menuGreenhouseExcel, menuGreenhouseExcelKorean},
    {menuGreenhouseClipping, menuGreenhouseClippingKorean},
    {menuGreenhouseFrameModel, menuGreenhouseFrameModelKorean},
    {menuGreenhouseGroundModel, menuGreenhouseGroundModelKorean},
    {menuGreenhouseAttributeDisplay, menuGreenhouseAttributeDisplayKorean},
    {menuGreenhouseNumberDisplay, menuGreenhouseNumberDisplayKorean},
    {menuGreenhouseSetCustomView, menuGreenhouseSetCustomViewKorean},
    {menuGreenhouseGetCustomView, menuGreenhouseGetCustomViewKorean},
    {menuGreenhousePresetView, menuGreenhousePresetViewKorean},
};
// Must agree with the menus appended by appendGreenhouseMenus: installGreenhouseMenus takes this
// many rows out of the bar before it appends the other language. The rows after them are submenus,
// whose states are copied but which are not bar entries.
constexpr size_t greenhouseBarMenuCount = 7;   // the first rows stand in the bar

// The twin takes over the marks and greying the user saw.
void copyEntryStates(MenuRef from, MenuRef to) {
    if (!from || !to) return;
    // Entries are matched by position, so twins must keep their items in the same order. With 12
    // and 10 entries, the first 10 are copied.
    const int32_t count = getMenuEntryCount(from) < getMenuEntryCount(to) ? getMenuEntryCount(from) : getMenuEntryCount(to);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t state = getMenuEntryState(from, i);
        if (state & menuEntrySeparator) continue;
        // Sets the mark and the greying in both directions, so an old check or grey state on the
        // target is also cleared.
        checkMenuEntry(to, i, (state & menuEntryChecked) != 0);
        enableMenuEntry(to, i, (state & menuEntryGrayed) == 0);
    }
}

}  // namespace

void buildGreenhouseMenuBar() {
    bool korean = greenhouseKoreanTexts != 0;
    if (menuHandles.bar) destroyAllMenus();
    menuHandles = MenuHandles{};
    menuHandles.bar = createMenuBar();
    buildMenusFromTable();

    bindGreenhouseMenus(korean);
    // The 3D Data menu is usable after a finished greenhouse run with solution state 2 or 3. In
    // other cases it is greyed whole, which is what item 0 means to disableMenuItemAt.
    bool framesAnalysed = greenhouseRunKind == greenhouseRunDone &&
                          (analysisSetup.solutionState == 2 || analysisSetup.solutionState == 3);
    if (!framesAnalysed) disableMenuItemAt(menuHandles.currentPost, 0);

    checkFrameModelDisplayMenu();
    updateSolidGroundModelItem();
    // Freshly built popups carry the table's states, so the marks of items 10 and 11 are set from
    // the switches they show.
    checkMenuItemAt(menuHandles.view, 10, trackballWindowSwitch != 0);
    checkMenuItemAt(menuHandles.view, 11, greenhouseFullScreen != 0);

    appendGreenhouseMenus(korean);
    setWindowMenu(mainFrameWindow, menuHandles.bar);
    hideContourScale();
    enableMenuItemAt(menuHandles.render, greenhouseDiagramOpenGlItem);
    checkMenuItemAt(menuHandles.render, greenhouseDiagramOpenGlItem, glSolids.diagramOpenGlOn != 0);
}

// Changes the bar from one language to the other without building it again. greenhouseKoreanTexts
// must hold the new language before the call, because the old one is taken to be its opposite.
void installGreenhouseMenus() {
    const bool korean = greenhouseKoreanTexts != 0;
    // Column numbers of greenhouseMenuTwins: on a change to Korean, from is 0 (English) and to is
    // 1.
    const int from = korean ? 0 : 1, to = korean ? 1 : 0;
    for (size_t i = 0; i < greenhouseBarMenuCount; ++i) removeMenuFromMenuBar(greenhouseMenuTwins[i][from]);
    // Runs over the submenu rows too, so marks and greying in both bar menus and submenus survive
    // the change of language.
    for (const auto& twin : greenhouseMenuTwins) copyEntryStates(menuHandleById(twin[from]), menuHandleById(twin[to]));
    bindGreenhouseMenus(korean);
    // The result menu keeps its place before Help, as the bar was first built: the
    // solid ground's results are reached through it.
    appendGreenhouseMenus(korean);
    redrawMenuBar();

    // These updates follow the copying of states, so where they disagree the program's current
    // switches win over the marks taken from the other language.
    updateSolidGroundModelItem();
    checkMenuItemAt(menuHandles.view, 10, trackballWindowSwitch != 0);
    checkMenuItemAt(menuHandles.view, 11, greenhouseFullScreen != 0);
    checkMenuItemAt(menuHandles.render, 8, groundPlaneShown != 0);
    checkMenuItemAt(menuHandles.render, greenhouseDiagramOpenGlItem, glSolids.diagramOpenGlOn != 0);

    constexpr int16_t clippingDisplayItem = 8;
    // Clears the clipping mark whatever was copied over from the twin.
    checkMenuItemAt(menuHandles.currentPost, clippingDisplayItem, false);
    // Unlike the first build, this tests for a solid ground model and does not look at the run
    // kind; solution state 2 or 3 is needed in both places.
    if (groundSupportKind == groundSolidModel && (analysisSetup.solutionState == 2 || analysisSetup.solutionState == 3))
        enableMenuItemAt(menuHandles.currentPost, 0);
    else
        disableMenuItemAt(menuHandles.currentPost, 0);
    checkFrameModelDisplayMenu();
}

void buildMenuBar() {
    if (isGreenhouseVariant())
        buildGreenhouseMenuBar();
    else
        buildStandardMenuBar();
}

MenuRef getMenuById(int16_t menuId) {
    // Answers with the menu bound to the slot, which may carry another id than the one asked for:
    // 906 gives the Korean File menu while Korean is bound. menuHandleById, in contrast, looks up
    // the table record of exactly that id.
    switch (menuId) {
    case menuFile: case menuGreenhouseFile: case menuGreenhouseFileKorean: return menuHandles.file;
    case menuEdit: return menuHandles.edit;
    case menuView: case menuGreenhouseView: case menuGreenhouseViewKorean: return menuHandles.view;
    case menuGraphic: case menuGreenhouseGraphic: case menuGreenhouseGraphicKorean: return menuHandles.render;
    case menuDivide: return menuHandles.divide;
    case menuMesh: return menuHandles.mesh;
    case menuAssign: case menuFlowAssign: return menuHandles.assign;
    case menuPostprocessing: return menuHandles.postA;
    case menuSolidShellPostprocessing: return menuHandles.postB;
    case menuSeepagePostprocessing: return menuHandles.postC;
    case menuTrussDiagram: case menuFrameDiagram: case menuSpaceFrameDiagram: case menuBondedTrussDiagram:
    case menuBondedFrameDiagram: case menuBondedSpaceFrameDiagram: case menuShellDiagram:
        // The difference is the slot number: 613 gives 0 and 619 gives 6.
        return menuHandles.diagram[menuId - menuTrussDiagram];
    case menuGreenhouseDiagram: case menuGreenhouseDiagramKorean: return menuHandles.diagram[2];
    case menuGreenhouse3dData: case menuGreenhouse3dDataKorean: return menuHandles.currentPost;
    case menuSolve: case menuGeotechnicalSolve: case menuGreenhouseSolve: case menuGreenhouseSolveKorean:
        return menuHandles.solve;
    case menuHelp: case menuDistributorHelp: case menuGreenhouseHelp: case menuGreenhouseHelpKorean:
        return menuHandles.help;
    case menuGreenhouseHide: case menuGreenhouseHideKorean: return menuHandles.hide;
    case menuGreenhouseClipping: case menuGreenhouseClippingKorean: return menuHandles.clipping;
    case menuGreenhouseFrameModel: case menuGreenhouseFrameModelKorean: return menuHandles.frameModel;
    case menuGreenhouseGroundModel: case menuGreenhouseGroundModelKorean: return menuHandles.groundModel;
    default: return nullptr;
    }
}

// Needs a built bar, since it works on bound menus. The greenhouse variant takes part in the
// recent file list alone.
void initialiseMenuContents() {
    if (!isGreenhouseVariant()) {
        // The switch and the check mark on item 19 are set together so that the menu shows the
        // real state.
        itemTipSwitch = 1;
        checkMenuItemAt(menuHandles.assign, 19, true);
        relabelAttributeMenuItems();
        redrawMenuBar();
        updateDeformedShapeItem();
        rebuildPlaneMenu();
        rebuildElementOrientationMenu();
    }
    // The list is read first, because the menu is rebuilt from it.
    readRecentFileList();
    rebuildRecentFileMenu();
}

// Enables or greys every item of the menu.
static void setWholeMenu(MenuRef menu, bool enable) {
    // The calls ending in ItemAt count items from 1 and take 0 for the whole menu. The entry
    // calls, such as those in copyEntryStates, count from 0.
    if (enable)
        enableMenuItemAt(menu, 0);
    else
        disableMenuItemAt(menu, 0);
}

// The result menu of a truss or frame model stands in the bar before Help while
// such a model is open.
static void installFrameResultMenu(bool modelPresent) {
    int16_t wanted = modelPresent ? currentFrameResultMenuId() : 0;
    // With the right menu already in place the bar is left alone, which avoids taking the popup
    // out and putting it back on each update.
    if (wanted == currentDiagramMenuId) return;
    MenuRef shown = getMenuById(currentDiagramMenuId);
    // The old menu is removed while its id is still current. A wanted id of 0 ends here with no
    // diagram menu in the bar.
    if (currentDiagramMenuId && standsInBar(shown)) removeMenuFromMenuBar(currentDiagramMenuId);
    currentDiagramMenuId = wanted;
    if (wanted) insertMenuBarPopup(getMenuById(wanted));
}

// Holds the last argument of enableMenusForModel as 0 or 1; enableGreenhouseMenusForModel does not
// write it.
uint8_t menusEnabledForModel = 0;

void enableMenusForModel(bool modelPresent) {
    menusEnabledForModel = modelPresent ? 1 : 0;
    // Comes before the diagram lookup below, which would otherwise find the menu of the previous
    // model. The greenhouse bar keeps its own Diagram menu and is left out.
    if (!isGreenhouseVariant()) installFrameResultMenu(modelPresent);
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    // Edit stays usable while a graphic view is open; Help is always usable.
    if (modelPresent || !currentViewWindow) setWholeMenu(menuHandles.edit, modelPresent);
    for (MenuRef menu : {menuHandles.assign, menuHandles.view, menuHandles.render}) setWholeMenu(menu, modelPresent);
    if (modelPresent) switchStereoOff();
    // Both menus can be absent from the bar, so they are tested first; the menus set without a
    // test belong to the bar's fixed part.
    for (MenuRef menu : {menuHandles.currentPost, diagram})
        if (standsInBar(menu)) setWholeMenu(menu, modelPresent);
    for (MenuRef menu : {menuHandles.solve, menuHandles.divide, menuHandles.mesh}) setWholeMenu(menu, modelPresent);
    if (modelPresent) {
        enableMenuItemAt(menuHandles.help, 0);
        relabelAttributeMenuItems();
        // Has to follow the enabling of the whole Mesh menu, which would otherwise undo the
        // greying of single items made here.
        updateMeshMenuState();
    } else {
        resetToolButtonsAndCoordinateBar();
    }
    redrawMenuBar();
}

// Sets View, Diagram and Solve. File, Graphic and 3D Data keep their states; 3D Data depends on
// the solution, not on an open model.
void enableGreenhouseMenusForModel(bool modelPresent) {
    for (MenuRef menu : {menuHandles.view, getMenuById(currentDiagramMenuId), menuHandles.solve})
        setWholeMenu(menu, modelPresent);
    if (modelPresent)
        enableMenuItemAt(menuHandles.help, 0);
    else
        resetToolButtonsAndCoordinateBar();
    redrawMenuBar();
}

// The Edit menu's follows-parent pair, by position.
constexpr int16_t editFollowParentsItem = 31, editUnhookFromParentsItem = 32;

void updateEditMenuState() {
    // Without a graphic view the states stay as enableMenusForModel left them.
    if (!currentViewWindow) return;
    MenuRef edit = menuHandles.edit;
    const bool crackTipLast = isCrackTipLastStep();
    // Undo is one item for many separate undo records, so it is enabled when at least one has
    // something to take back. Fillet, edge-to-curve and merge count only while theirs is the last
    // command. The crack tip step and the merge each keep one step that flips: marks shown or
    // merge not undone belongs to Undo, the opposite state to Redo.
    if ((crackTipLast && meshEditingState().crackTipMarksShown) || isUndoAvailable() ||
        selectionState.undoAvailable || meshUndoStep != MeshUndoStep::none ||
        isPlaneDeletionUndoable() || canUndoModelChange() || canUndoProjection() ||
        (toolState[wordLastCommand] == commandFillet && filletState().undoable) ||
        (toolState[wordLastCommand] == commandEdgeToCurve && canUndoEdgeToCurve()) || canUndoPrimitiveCopies() ||
        (toolState[wordLastCommand] == commandLinkMerge && !mergeUndoState().undone && !mergeUndoState().replacements.empty()))
        enableMenuItemAt(edit, 1);
    else
        disableMenuItemAt(edit, 1);
    const bool filletLast = toolState[wordLastCommand] == commandFillet;
    // Mirrors the Undo test above. A merge with an empty replacement list enables neither item.
    if ((crackTipLast && !meshEditingState().crackTipMarksShown) || selectionState.redoStepCount > 0 ||
        canRedoModelChange() || canRedoMeshStep() || isEditRedoAvailable() ||
        canRedoProjection() ||
        (toolState[wordLastCommand] == commandEdgeToCurve && canRedoEdgeToCurve()) || canRedoPrimitiveCopies() ||
        (filletLast && filletState().redoable) ||
        (toolState[wordLastCommand] == commandLinkMerge && mergeUndoState().undone && !mergeUndoState().replacements.empty()))
        enableMenuItemAt(edit, 2);
    else
        disableMenuItemAt(edit, 2);
    // Items 10 and 12 start greyed and are enabled further down when tool, highlight and selection
    // fit; without this a state from an earlier selection would remain.
    disableMenuItemAt(edit, 10);
    disableMenuItemAt(edit, 12);
    enableMenuItemAt(edit, 8);

    int16_t tool = toolState[wordCurrentTool];
    int16_t highlight = highlightedObjectKind();
    int32_t selected = countSelectedObjectsOfTool(tool);
    // Compares by range, so the element kinds must keep consecutive values from line to solid
    // elements.
    bool elementHighlighted = highlight >= highlightLineElements && highlight <= highlightSolidElements;
    // For elements the highlight is enough for item 12. Curves, below, also need a selected object
    // and a curve tool.
    if (isElementSelectionTool(tool) && elementHighlighted) enableMenuItemAt(edit, 12);
    if (selected > 0) {
        enableMenuItemAt(edit, 4);
        enableMenuItemAt(edit, 5);
        enableMenuItemAt(edit, 7);
        if (highlight == highlightCurves && isCurveSelectionTool(tool)) enableMenuItemAt(edit, 12);
        // Item 10 needs at least two selected objects: with one node selected it stays greyed,
        // with two it is enabled.
        if (selected > 1 && ((highlight >= highlightCurves && highlight <= highlightVolumeMeshes) || highlight == highlightNodes))
            enableMenuItemAt(edit, 10);
    } else {
        disableMenuItemAt(edit, 4);
        disableMenuItemAt(edit, 5);
        disableMenuItemAt(edit, 7);
    }
    // The Reshape curve tool's Clear deletes its picked control point.
    if (tool == toolReshapeCurve && curveReshape.target && (curveReshape.controlIndex >= 0 || curveReshape.endIndex >= 0))
        enableMenuItemAt(edit, 7);
    if (isObjectClipboardFilled())
        enableMenuItemAt(edit, 6);
    else
        disableMenuItemAt(edit, 6);
    if (anyGridSwitchOn())
        enableMenuItemAt(edit, 24);
    else
        disableMenuItemAt(edit, 24);
    const uint8_t sticks[] = {stickToGrid, stickToCurveEnd, stickToNode, stickToControlPoint};
    // Array index i belongs to item 24 + i, so the order of the four switches is the order of the
    // menu: grid 24, curve end 25, node 26, control point 27.
    for (int16_t i = 0; i < 4; ++i) checkMenuItemAt(edit, (int16_t)(24 + i), sticks[i] != 0);
    if (tool == toolMarkContour && markContourToolHasUndo()) {
        // These two come after the general tests, so an open contour label can be undone or
        // cleared even when the selection rules above greyed the items.
        enableMenuItemAt(edit, 1);
        enableMenuItemAt(edit, 7);
    }
    // Redo puts back a contour label that Undo took.
    if (tool == toolMarkContour && ContourLineLabels.count < contourLineLabelRoom &&
        ContourLineLabels.levels[ContourLineLabels.count] < 0 &&
        ContourLineLabels.levels[ContourLineLabels.count] >= -998)
        enableMenuItemAt(edit, 2);
    // The follows-parent pair acts on selected curves, surface meshes and volume meshes.
    const bool hookable = selected > 0 && highlight >= highlightCurves && highlight <= highlightVolumeMeshes;
    for (int16_t item : {editFollowParentsItem, editUnhookFromParentsItem})
        hookable ? enableMenuItemAt(edit, item) : disableMenuItemAt(edit, item);
    updateSelectAllItem();
}

void updateSelectAllItem() {
    int16_t tool = toolState[wordCurrentTool];
    bool toolWithObjects = tool == toolSelectNode || isCurveSelectionTool(tool) || tool == toolSelectSurface ||
                           tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh ||
                           isElementSelectionTool(tool);
    // Asks whether the model holds objects of the tool's kind, not whether some are selected. An
    // empty model keeps item 22 greyed.
    if (toolWithObjects && countObjectsOfTool(tool) > 0)
        enableMenuItemAt(menuHandles.edit, 22);
    else
        disableMenuItemAt(menuHandles.edit, 22);
}

void updateMeshMenuState() {
    MenuRef mesh = menuHandles.mesh;
    // For line element models only the listed positions are greyed; others, such as 14 to 17, keep
    // the state they had. The other branch enables by ranges and does not touch item 23 either.
    if (analysisSettings.modelClass == modelLineElements) {
        for (int16_t p : {1, 2, 3, 18, 21, 24, 25, 26, 27}) disableMenuItemAt(mesh, p);
    } else {
        enableMenuItemRange(mesh, 1, 3);
        enableMenuItemRange(mesh, 14, 22);
        enableMenuItemRange(mesh, 24, 27);
        // Must follow the range 14 to 22, which has just enabled item 15.
        if (isGeotechnicalVariant()) disableMenuItemAt(mesh, 15);
    }
    // "Identify Existing Nodes" stands at 31, after the separator at 30.
    checkMenuItemAt(mesh, 31, identifyExistingNodes != 0);
}

void lockDiagramMenu() {
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    if (standsInBar(diagram)) disableMenuItemAt(diagram, 0);
    // Set even when the bar shows no diagram menu, so the flag tells that a lock was asked for,
    // not that something was greyed.
    diagramMenuLocked = 1;
    redrawMenuBar();
}

void unlockDiagramMenu() {
    // Enables the whole menu without looking at single items, so items greyed before the lock are
    // not restored to that state.
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    if (standsInBar(diagram)) enableMenuItemAt(diagram, 0);
    diagramMenuLocked = 0;
    redrawMenuBar();
}

void relabelFlac3dDataItem() {
    MenuRef saveAsText = getBoundSubmenu(menuSaveAsText);
    if (isFlac3dExportAvailable()) {
        // The label is written when the export is available. Otherwise the item is greyed and
        // keeps the text it has.
        setMenuItemText(saveAsText, 3, "Flac3D Data");
        enableMenuItemAt(saveAsText, 3);
    } else {
        disableMenuItemAt(saveAsText, 3);
    }
}

void destroyAllMenus() {
    // Every popup the table built goes, also those no slot names, so that no
    // menu outlives the bar; then the run-time menus and the bar itself.
    for (MenuRecord* r = menuTable; r->menuId != menuNone; ++r) {
        destroyMenu(r->handle);
        // The table lives on after its menus, so a handle left in the record would name a
        // destroyed menu until the next build.
        r->handle = nullptr;
    }
    // These menus and the result selections are made at run time and have no table record here to
    // reach them by, so they are destroyed one by one through their own slots.
    destroyMenu(menuHandles.elementOrientation);
    destroyMenu(menuHandles.plane);
    destroyMenu(menuHandles.recoveryComponent);
    for (MenuRef m : menuHandles.resultSelection) destroyMenu(m);
    destroyMenu(menuHandles.bar);
    // Emptied after the last destroyMenu, because the calls above still read their handles from
    // it. A null bar then also tells the next build that there is nothing to destroy.
    menuHandles = MenuHandles{};
    for (MenuRef& m : submenuSlots) m = nullptr;
    // Dropped with the rest, since it may name one of the popups just destroyed.
    lastPopupMenu = nullptr;
}

void switchModelEditingOptionsOn() {}
