// The menu bar of each product variant, the slots that name its menus, whole
// menus following the model, the Edit and Mesh item states, and the end of
// every menu at exit.
#include "shell/menu_catalogue.h"
#include "shell/menu_states.h"

#include "model/model_tables.h"

#include "analysis/analysis_control.h"
#include "attributes/boundary_conditions.h"
#include "attributes/loads.h"
#include "exchange/flac3d_export.h"
#include "geometry/geometry_menus.h"
#include "graphics/graphics_menus.h"
#include "graphics/views.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/greenhouse_model.h"
#include "mesh/mesh_menus.h"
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
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "shell/tool_bars.h"
#include "shell/tool_state.h"
#include "shell/view_menu.h"
#include "shell/view_windows.h"

#include <initializer_list>

MenuHandles menuHandles = {};
int16_t currentPostMenuId = 610;
int16_t currentDiagramMenuId = 0;
uint8_t diagramMenuLocked = 0;

namespace {

// Submenus and tool popups that handlers address through a slot of their own.
const int16_t standardSubmenuIds[] = {
    129, 131, 132, 134, 137, 139, 140, 141, 1411, 142, 143, 149, 150, 153, 154, 160, 163, 164, 165, 166,
    167, 168, 169, 170, 172, 173, 175, 176, 177, 178, 181, 182, 192, 193, 194, 196, 198, 199, 201, 202,
    203, 204, 205, 206, 207, 208, 511, 512, 515, 516, 517, 518, 519, 521, 522, 631, 632, 633, 634, 750,
    752, 896, 898};
const int16_t greenhouseSubmenuIds[] = {139, 142, 143, 153, 154, 169, 896};
constexpr int submenuSlotCount = (int)(sizeof standardSubmenuIds / sizeof standardSubmenuIds[0]);
MenuRef submenuSlots[submenuSlotCount];

void bindSubmenus(const int16_t* ids, int count) {
    for (int i = 0; i < submenuSlotCount; ++i) submenuSlots[i] = nullptr;
    for (int i = 0; i < submenuSlotCount; ++i)
        for (int k = 0; k < count; ++k)
            if (standardSubmenuIds[i] == ids[k]) submenuSlots[i] = menuHandleById(ids[k]);
}

bool standsInBar(MenuRef menu) { return menu && findSubmenuPosition(menuHandles.bar, menu) >= 0; }

void appendToBar(MenuRef popup, const char* title, const char* chinese) {
    appendPopupLocalized(menuHandles.bar, popup, title, nullptr, chinese);
}

// The model tables keep no selection yet: no tool has objects selected or
// objects to select, no object kind is highlighted, the grid catches nothing.
int32_t countSelectedObjectsOfTool(int16_t) { return 0; }
int32_t countObjectsOfTool(int16_t) { return 0; }
int16_t highlightedObjectKind() { return 0; }
bool anyGridSwitchOn() { return false; }
bool markContourToolHasUndo() { return false; }

}  // namespace

MenuRef getBoundSubmenu(int16_t menuId) {
    for (int i = 0; i < submenuSlotCount; ++i)
        if (standardSubmenuIds[i] == menuId) return submenuSlots[i];
    return nullptr;
}

void buildStandardMenuBar() {
    menuHandles = MenuHandles{};
    menuHandles.bar = createMenuBar();
    buildMenusFromTable();

    menuHandles.file = menuHandleById(401);
    menuHandles.edit = menuHandleById(402);
    menuHandles.view = menuHandleById(404);
    menuHandles.render = menuHandleById(405);
    menuHandles.divide = menuHandleById(502);
    menuHandles.mesh = menuHandleById(503);
    menuHandles.assign = menuHandleById(isFlowVariant() ? 505 : 504);
    menuHandles.solve = menuHandleById(isGeotechnicalVariant() ? 899 : 800);
    menuHandles.help = menuHandleById(isDistributorVariant() ? 926 : 920);
    menuHandles.postA = menuHandleById(610);
    menuHandles.postB = menuHandleById(611);
    menuHandles.postC = menuHandleById(612);
    menuHandles.currentPost = menuHandles.postA;
    for (int16_t i = 0; i < 7; ++i) menuHandles.diagram[i] = menuHandleById((int16_t)(613 + i));
    menuHandles.customViewSet = menuHandleById(135);
    menuHandles.customViewGet = menuHandleById(136);
    menuHandles.presetViews = menuHandleById(138);
    bindSubmenus(standardSubmenuIds, submenuSlotCount);
    currentPostMenuId = 610;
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
    setWindowMenu(mainFrameWindow, menuHandles.bar);
    hideContourScale();
}

void buildGreenhouseMenuBar() {
    bool korean = greenhouseKoreanTexts != 0;
    auto pick = [korean](int16_t english, int16_t koreanId) { return menuHandleById(korean ? koreanId : english); };
    menuHandles = MenuHandles{};
    menuHandles.bar = createMenuBar();
    buildMenusFromTable();

    menuHandles.file = pick(906, 916);
    menuHandles.view = pick(907, 917);
    menuHandles.render = pick(929, 930);
    menuHandles.solve = pick(908, 918);
    menuHandles.help = pick(927, 928);
    menuHandles.currentPost = pick(620, 621);
    menuHandles.diagram[2] = pick(909, 919);
    menuHandles.hide = pick(941, 942);
    menuHandles.excel = pick(214, 215);
    menuHandles.clipping = pick(1141, 2141);
    menuHandles.frameModel = pick(1142, 2142);
    menuHandles.groundModel = pick(1143, 2143);
    menuHandles.attributeDisplay = pick(1139, 2139);
    menuHandles.numberDisplay = pick(1144, 2144);
    menuHandles.customViewSet = pick(1135, 2135);
    menuHandles.customViewGet = pick(1136, 2136);
    menuHandles.presetViews = pick(1138, 2138);
    bindSubmenus(greenhouseSubmenuIds, (int)(sizeof greenhouseSubmenuIds / sizeof greenhouseSubmenuIds[0]));
    currentPostMenuId = korean ? 621 : 620;
    currentDiagramMenuId = korean ? 919 : 909;
    bool framesAnalysed = greenhouseAnalysisKind == 3 && (solutionState == 2 || solutionState == 3);
    if (!framesAnalysed) disableMenuItemAt(menuHandles.currentPost, 0);

    checkFrameModelDisplayMenu();
    checkMenuItemAt(menuHandles.view, 10, trackballWindowSwitch != 0);
    checkMenuItemAt(menuHandles.view, 11, greenhouseFullScreen != 0);

    appendToBar(menuHandles.file, korean ? "파일" : "File", nullptr);
    appendToBar(menuHandles.view, korean ? "보기" : "View", nullptr);
    appendToBar(menuHandles.render, korean ? "그래픽" : "Graphic", nullptr);
    appendToBar(menuHandles.solve, korean ? "해석" : "Solve", nullptr);
    appendToBar(menuHandles.diagram[2], korean ? "다이어그램" : "Diagram", nullptr);
    appendToBar(menuHandles.currentPost, korean ? "3D 데이터" : "3D Data", nullptr);
    appendToBar(menuHandles.help, korean ? "도움말" : "Help", nullptr);
    setWindowMenu(mainFrameWindow, menuHandles.bar);
    hideContourScale();
    enableMenuItemAt(menuHandles.render, 22);
}

void buildMenuBar() {
    if (isGreenhouseVariant())
        buildGreenhouseMenuBar();
    else
        buildStandardMenuBar();
}

MenuRef getMenuById(int16_t menuId) {
    switch (menuId) {
    case 401: case 906: case 916: return menuHandles.file;
    case 402: return menuHandles.edit;
    case 404: case 907: case 917: return menuHandles.view;
    case 405: case 929: case 930: return menuHandles.render;
    case 502: return menuHandles.divide;
    case 503: return menuHandles.mesh;
    case 504: case 505: return menuHandles.assign;
    case 610: return menuHandles.postA;
    case 611: return menuHandles.postB;
    case 612: return menuHandles.postC;
    case 613: case 614: case 615: case 616: case 617: case 618: case 619: return menuHandles.diagram[menuId - 613];
    case 909: case 919: return menuHandles.diagram[2];
    case 620: case 621: return menuHandles.currentPost;
    case 800: case 899: case 908: case 918: return menuHandles.solve;
    case 920: case 926: case 927: case 928: return menuHandles.help;
    case 941: case 942: return menuHandles.hide;
    case 1141: case 2141: return menuHandles.clipping;
    case 1142: case 2142: return menuHandles.frameModel;
    case 1143: case 2143: return menuHandles.groundModel;
    default: return nullptr;
    }
}

void initialiseMenuContents() {
    if (!isGreenhouseVariant()) {
        itemTipSwitch = 1;
        checkMenuItemAt(menuHandles.assign, 19, true);
        relabelAttributeMenuItems();
        redrawMenuBar();
        updateDeformedShapeItem();
        rebuildPlaneMenu();
        rebuildElementOrientationMenu();
    }
    readRecentFileList();
    rebuildRecentFileMenu();
}

// Enables or greys every item of the menu.
static void setWholeMenu(MenuRef menu, bool enable) {
    if (enable)
        enableMenuItemAt(menu, 0);
    else
        disableMenuItemAt(menu, 0);
}

void enableMenusForModel(bool modelPresent) {
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    // Edit stays usable while a graphic view is open; Help is always usable.
    if (modelPresent || !currentViewWindow) setWholeMenu(menuHandles.edit, modelPresent);
    for (MenuRef menu : {menuHandles.assign, menuHandles.view, menuHandles.render}) setWholeMenu(menu, modelPresent);
    if (modelPresent) switchStereoOff();
    for (MenuRef menu : {menuHandles.currentPost, diagram})
        if (standsInBar(menu)) setWholeMenu(menu, modelPresent);
    for (MenuRef menu : {menuHandles.solve, menuHandles.divide, menuHandles.mesh}) setWholeMenu(menu, modelPresent);
    if (modelPresent) {
        enableMenuItemAt(menuHandles.help, 0);
        relabelAttributeMenuItems();
        updateMeshMenuState();
    } else {
        resetToolButtonsAndCoordinateBar();
    }
    redrawMenuBar();
}

void enableGreenhouseMenusForModel(bool modelPresent) {
    for (MenuRef menu : {menuHandles.view, getMenuById(currentDiagramMenuId), menuHandles.solve})
        setWholeMenu(menu, modelPresent);
    if (modelPresent)
        enableMenuItemAt(menuHandles.help, 0);
    else
        resetToolButtonsAndCoordinateBar();
    redrawMenuBar();
}

void updateEditMenuState() {
    if (!currentViewWindow) return;
    MenuRef edit = menuHandles.edit;
    if (isUndoAvailable())
        enableMenuItemAt(edit, 1);
    else
        disableMenuItemAt(edit, 1);
    disableMenuItemAt(edit, 10);
    disableMenuItemAt(edit, 12);
    enableMenuItemAt(edit, 8);

    int16_t tool = toolState[wordCurrentTool];
    int16_t highlight = highlightedObjectKind();
    int32_t selected = countSelectedObjectsOfTool(tool);
    if (tool >= 16 && tool <= 18 && highlight >= 11 && highlight <= 13) enableMenuItemAt(edit, 12);
    if (selected > 0) {
        enableMenuItemAt(edit, 4);
        enableMenuItemAt(edit, 5);
        enableMenuItemAt(edit, 7);
        bool curvesSelected = tool == 11 || tool == 91;
        if (highlight == 1 && curvesSelected) enableMenuItemAt(edit, 12);
        if (selected > 1 && highlight >= 1 && highlight <= 3) enableMenuItemAt(edit, 10);
    } else {
        disableMenuItemAt(edit, 4);
        disableMenuItemAt(edit, 5);
        disableMenuItemAt(edit, 7);
    }
    if (isObjectClipboardFilled())
        enableMenuItemAt(edit, 6);
    else
        disableMenuItemAt(edit, 6);
    if (anyGridSwitchOn())
        enableMenuItemAt(edit, 24);
    else
        disableMenuItemAt(edit, 24);
    if (tool == 21 && markContourToolHasUndo()) enableMenuItemAt(edit, 7);
    updateSelectAllItem();
}

void updateSelectAllItem() {
    int16_t tool = toolState[wordCurrentTool];
    bool toolWithObjects = tool == 10 || tool == 11 || tool == 91 || tool == 12 || tool == 14 || tool == 15 ||
                           (tool >= 16 && tool <= 18);
    if (toolWithObjects && countObjectsOfTool(tool) > 0)
        enableMenuItemAt(menuHandles.edit, 22);
    else
        disableMenuItemAt(menuHandles.edit, 22);
}

void updateMeshMenuState() {
    MenuRef mesh = menuHandles.mesh;
    if (analysisSettings.modelClass == modelLineElements) {
        for (int16_t p : {1, 2, 3, 18, 21, 24, 25, 26, 27}) disableMenuItemAt(mesh, p);
    } else {
        enableMenuItemRange(mesh, 1, 3);
        enableMenuItemRange(mesh, 14, 22);
        enableMenuItemRange(mesh, 24, 27);
        if (isGeotechnicalVariant()) disableMenuItemAt(mesh, 15);
    }
    // "Identify Existing Nodes" stands at 31, after the separator at 30.
    checkMenuItemAt(mesh, 31, identifyExistingNodes != 0);
}

void lockDiagramMenu() {
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    if (standsInBar(diagram)) disableMenuItemAt(diagram, 0);
    diagramMenuLocked = 1;
    redrawMenuBar();
}

void unlockDiagramMenu() {
    MenuRef diagram = getMenuById(currentDiagramMenuId);
    if (standsInBar(diagram)) enableMenuItemAt(diagram, 0);
    diagramMenuLocked = 0;
    redrawMenuBar();
}

void relabelFlac3dDataItem() {
    MenuRef saveAsText = getBoundSubmenu(196);
    if (isFlac3dExportAvailable()) {
        setMenuItemText(saveAsText, 3, "Flac3D Data");
        enableMenuItemAt(saveAsText, 3);
    } else {
        disableMenuItemAt(saveAsText, 3);
    }
}

void destroyAllMenus() {
    // Every popup the table built goes, also those no slot names, so that no
    // menu outlives the bar; then the run-time menus and the bar itself.
    for (MenuRecord* r = menuTable; r->menuId != 0; ++r) {
        destroyMenu(r->handle);
        r->handle = nullptr;
    }
    destroyMenu(menuHandles.elementOrientation);
    destroyMenu(menuHandles.plane);
    destroyMenu(menuHandles.recoveryComponent);
    for (MenuRef m : menuHandles.resultSelection) destroyMenu(m);
    destroyMenu(menuHandles.bar);
    menuHandles = MenuHandles{};
    for (MenuRef& m : submenuSlots) m = nullptr;
    lastPopupMenu = nullptr;
}

void switchModelEditingOptionsOn() {}
