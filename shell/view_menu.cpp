// View menu commands, item states and view toggles.
// LEAST: the ground model's switch is built, but no generated solid ground exists to draw
// by it. The cursor aids are switches here; the hover of the view draws what they ask for
// (shell/pointer_polling).
#include "shell/view_menu.h"

#include "attributes/windows/water_table_overlay.h"
#include "geometry/usage_marks.h"
#include "graphics/views/camera_view.h"
#include "graphics/views/aerial_view.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/interface_language.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/views/object_hiding.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/working_planes.h"
#include "platform/drawing_targets.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/view_file_commands.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/modeless_dialogs.h"
#include "shell/dialog_catalogue.h"
#include "shell/object_list_window.h"
#include "shell/object_numbers.h"
#include "model/project_setup.h"
#include "model/stage_list_window.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "shell/custom_views.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/frame_window.h"
#include "greenhouse/member_colours.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/load_indicators.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/load_window.h"
#include "attributes/windows/property_window.h"
#include "platform/window_system.h"
#include "shell/tool_bars.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

uint8_t showControlPoints = 0, showMeshedCurves = 0, showNodesOnCurves = 0;
uint8_t trackballWindowSwitch = 0;
uint8_t fieldBoundaryShown = 0;

uint8_t markObjectUnderCursor = 0, showObjectTip = 0;
uint8_t markAidSuspended = 0, tipAidSuspended = 0;
uint8_t viewSwitches[26] = {};

namespace {

enum ViewMenuPosition : int16_t {
    viewGridSetting = 1, viewDefinePlanes = 2, viewSaveUpdatedView = 8, viewImportView = 9, viewExportView = 10, viewShowNumbers = 12, viewCheckVolumeSurfaces = 16, viewShutInvisibleNodes = 17, viewMarkObject = 19,
    viewObjectTip = 20, viewAerialView = 22, viewCameraView = 23, viewObjectList = 24, viewStageList = 25
};


void redrawView() { redrawGraphicView(-1, true, false); }

int64_t meshElementCount() {
    int64_t n = 0;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) n += modelTables.surfaceMeshTable[s]->elementCount;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) n += modelTables.volumeMeshTable[v]->elementCount;
    return n;
}

}  // namespace

void toggleShutInvisibleNodes() {
    uint8_t& on = DisplayFlags[flagShutInvisibleNodes];
    if (!on && !askOkCancel("\"Shut Invisible Node\" option will retard\nview rotation significantly!")) return;
    on = on ? 0 : 1;
    if (on) markVisibleNodes();
    checkMenuItemAt(menuHandles.view, viewShutInvisibleNodes, on != 0);
    redrawView();
}

void toggleMarkObjectUnderCursor() {
    markObjectUnderCursor = markObjectUnderCursor ? 0 : 1;
    checkMenuItemAt(isGreenhouseVariant() ? menuHandles.view : menuHandles.view,
                    isGreenhouseVariant() ? 8 : viewMarkObject, markObjectUnderCursor != 0);
}

void toggleObjectTip() {
    showObjectTip = showObjectTip ? 0 : 1;
    checkMenuItemAt(menuHandles.view, isGreenhouseVariant() ? 9 : viewObjectTip, showObjectTip != 0);
}

void toggleTrackballWindow() {
    trackballWindowSwitch = trackballWindowSwitch ? 0 : 1;
    checkMenuItemAt(menuHandles.view, 10, trackballWindowSwitch != 0);
    // The palette carries the trackball and zoom pads; it follows the frame when shown.
    if (trackballWindowSwitch) placeToolPalette();
    else showFloatingToolPalette(false);
}

namespace {
uint8_t trackballSwitchBeforeFullScreen = 0;
}  // namespace

void toggleFullScreen() {
    greenhouseFullScreen = greenhouseFullScreen ? 0 : 1;
    checkMenuItemAt(menuHandles.view, 11, greenhouseFullScreen != 0);
    const int32_t screenWidth = toolState[wordScreenWidth], screenHeight = toolState[wordScreenHeight];
    if (greenhouseFullScreen) {
        if (multiSpanBar) showWindow(multiSpanBar, showHide);
        trackballSwitchBeforeFullScreen = trackballWindowSwitch;
        trackballWindowSwitch = 0;
        showFloatingToolPalette(false);
        getWindowRect(mainFrameWindow, &savedFrameRect);
        frameEnlarged = 1;
        setWindowSize(mainFrameWindow, screenWidth, screenHeight);
        if (currentViewWindow) moveWindow(currentViewWindow, 0, 0, screenWidth, screenHeight, true);
    } else {
        trackballWindowSwitch = trackballSwitchBeforeFullScreen;
        if (frameEnlarged) {
            moveWindow(mainFrameWindow, savedFrameRect.left, savedFrameRect.top,
                       savedFrameRect.right - savedFrameRect.left, savedFrameRect.bottom - savedFrameRect.top, true);
            frameEnlarged = 0;
        }
        if (multiSpanBar) showWindow(multiSpanBar, showNoActivate);
        PixelRect client;
        getClientRect(mainFrameWindow, &client);
        const int32_t x = greenhouseSideBarWidth();
        if (currentViewWindow)
            moveWindow(currentViewWindow, x, 0, client.right - x,
                       client.bottom - (multiSpanBar ? multiSpanBarHeight() : 0), true);
        replaceGreenhouseDefinitionBars();
        if (trackballWindowSwitch) placeToolPalette();
    }
    checkMenuItemAt(menuHandles.view, 10, trackballWindowSwitch != 0);
    redrawGraphicView(-1, true, false);
}

namespace {
// The menu shows what the switches now are.
void checkCursorAidItems() {
    checkMenuItemAt(menuHandles.view, isGreenhouseVariant() ? 8 : viewMarkObject, markObjectUnderCursor != 0);
    checkMenuItemAt(menuHandles.view, isGreenhouseVariant() ? 9 : viewObjectTip, showObjectTip != 0);
}
}  // namespace

void suspendCursorAidsForLargeModels(bool suspend) {
    if (suspend) {
        if (!markObjectUnderCursor && !showObjectTip) return;
        if (meshElementCount() <= 100000) return;
        if (markObjectUnderCursor) {
            markObjectUnderCursor = 0;
            markAidSuspended = 1;
        }
        if (showObjectTip) {
            showObjectTip = 0;
            tipAidSuspended = 1;
        }
        checkCursorAidItems();
        return;
    }
    bool pending = (markAidSuspended && !markObjectUnderCursor) || (tipAidSuspended && !showObjectTip);
    if (!pending || meshElementCount() > 99999) return;
    if (markAidSuspended) markObjectUnderCursor = 1;
    if (tipAidSuspended) showObjectTip = 1;
    markAidSuspended = tipAidSuspended = 0;
    checkCursorAidItems();
}

bool anyObjectHidden() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (!modelTables.surfaceMeshTable[s]->visible) return true;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (!modelTables.volumeMeshTable[v]->visible) return true;
    return false;
}

void warnIfObjectsHidden() {
    if (anyObjectHidden()) showInformationNotice("There are hidden objects!");
}

namespace {

// A volume's surface matches when the volume's node list holds every node of it.
bool isSurfaceInVolumeNodes(const SurfaceMesh* surface, const std::unordered_set<const Node*>& volumeNodes) {
    for (int32_t n = 0; n < surface->nodeCount; ++n)
        if (!volumeNodes.count(surface->nodes[n])) return false;
    return true;
}

}  // namespace

void checkMismatchingVolumeSurfaces() {
    std::vector<SurfaceMesh*> flagged;
    bool withoutNodes = false, withoutElements = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        std::unordered_set<const Node*> volumeNodes(volume->nodes, volume->nodes + volume->nodeCount);
        for (int16_t k = 0; k < volume->surfaceCount; ++k) {
            SurfaceMesh* surface = volume->surfaces[k];
            if (!surface) {
                showNotice("Null volume surface exist");
                return;
            }
            if (surface->nodeCount > 0 && surface->nodes) {
                if (!isSurfaceInVolumeNodes(surface, volumeNodes)) flagged.push_back(surface);
                continue;
            }
            flagged.push_back(surface);
            withoutNodes = true;
            if (surface->elementCount == 0) withoutElements = true;
        }
    }
    if (flagged.empty()) {
        showNotice("Mismatching volume surfaces not found.");
        return;
    }
    projectVisibleNodesToScreen();
    if (withoutElements) showNotice("Null surface detected. Mismatching volume surfaces are hilited.");
    else if (withoutNodes) showNotice("Null volume detected. Mismatching volume surfaces are hilited.");
    else showNotice("Mismatching volume surfaces are hilited.");
    if (!currentViewWindow || !isImageAllocated(&ViewCanvas)) return;
    // Drawn into the view's image, the outlines stay through repaints until the next redraw.
    CurrentDrawingTarget saved = currentDrawingDc;
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectHighlightPen();
    for (SurfaceMesh* surface : flagged) drawSurfaceHighlight(surface);
    selectForegroundPenAndBrush();
    currentDrawingDc = saved;
    presentMainViewImage();
}

void handleViewMenu(int16_t position) {
    switch (position) {
    case viewGridSetting: openGridSettingDialog(); return;
    case viewDefinePlanes: openConstructPlanePanel(); return;
    case viewSaveUpdatedView: saveUpdatedView(); return;
    case viewImportView: importViewFile(); return;
    case viewExportView: exportViewFile(); return;
    case viewCheckVolumeSurfaces: checkMismatchingVolumeSurfaces(); return;
    case viewShowNumbers: toggleNumberDisplay(); return;
    case viewShutInvisibleNodes: toggleShutInvisibleNodes(); return;
    case viewMarkObject: toggleMarkObjectUnderCursor(); return;
    case viewObjectTip: toggleObjectTip(); return;
    case viewAerialView: openAerialView(); return;
    case viewCameraView: openCameraViewWindow(); return;
    case viewObjectList: openObjectListView(); return;
    case viewStageList: openStageListWindow(); return;
    default: reportChosenItemNotAvailable(position); return;
    }
}

namespace {
// "Color Setting..." of the greenhouse's view menu: the frame member colours.
constexpr int16_t greenhouseColourSettingItem = 15;
}  // namespace

void handleGreenhouseViewMenu(int16_t position) {
    if (position == 4) saveUpdatedView();
    else if (position == 5) importViewFile();
    else if (position == 6) exportViewFile();
    else if (position == 8) toggleMarkObjectUnderCursor();
    else if (position == 9) toggleObjectTip();
    else if (position == 10) toggleTrackballWindow();
    else if (position == 11) toggleFullScreen();
    else if (position == greenhouseColourSettingItem) showFrameMemberColorDialog();
    else reportChosenItemNotAvailable(position);
}

namespace {

void toggleHideSwitch(MenuRef menu, int16_t item, uint8_t& hidden) {
    hidden = hidden ? 0 : 1;
    checkMenuItemAt(menu, item, hidden != 0);
    redrawGraphicView(-1, false, true);
}

}  // namespace

void handleHideObjectsMenu(int16_t position) {
    MenuRef menu = getBoundSubmenu(menuHideObjects);
    switch (position) {
    case 1:
        showAllObjects();
        resetHideObjectsMenu();
        return;
    case 2: hideSelectedObjects(); return;
    case 3: hideUnselectedObjects(); return;
    case 4: reverseHiddenObjects(); return;
    case 6: toggleHideSwitch(menu, 6, primitiveSurfacesHidden); return;
    case 7: toggleHideSwitch(menu, 7, unmeshedCurvesHidden); return;
    case 8: toggleHideSwitch(menu, 8, lineElementsHidden); return;
    case 9:
        viewSwitches[12] = viewSwitches[12] ? 0 : 1;
        for (int16_t item : {7, 8}) checkMenuItemAt(menu, item, false);
        checkMenuItemAt(menu, 9, viewSwitches[12] != 0);
        showOnlyLineElements(viewSwitches[12] != 0);
        return;
    case 10:
        surfaceElementsHidden = surfaceElementsHidden ? 0 : 1;
        checkMenuItemAt(menu, 10, surfaceElementsHidden != 0);
        hideFreeSurfaceMeshes();
        redrawGraphicView(-1, false, true);
        return;
    case 11:
        viewSwitches[11] = viewSwitches[11] ? 0 : 1;
        checkMenuItemAt(menu, 10, false);
        checkMenuItemAt(menu, 11, viewSwitches[11] != 0);
        showOnlySurfaceElements(viewSwitches[11] != 0);
        return;
    case 13: setHideableOfSelection(true); return;
    case 14: setHideableOfSelection(false); return;
    default: reportChosenItemNotAvailable(position); return;
    }
}

void handleShowAssignmentMenu(int16_t position) {
    // Items 1 to 5: property assignment, boundary conditions, loads, connectivity, field boundary.
    static const int16_t switchOfItem[] = {0, viewSwitchPropertyAssignment, viewSwitchBoundaryConditions,
                                           viewSwitchLoads, viewSwitchConnectivity, viewSwitchFieldBoundary};
    if (position < 1 || position > 5) return;
    uint8_t& on = viewSwitches[switchOfItem[position]];
    on = on ? 0 : 1;
    if (position == 5) fieldBoundaryShown = on;
    checkMenuItemAt(getBoundSubmenu(menuShowAssignment), position, on != 0);
    // A water table turned on is drawn over the view as it stands.
    if (position == 5 && on && isWaterTableOverlayShown()) {
        redrawWaterTableWindow(0);
        return;
    }
    redrawView();
}

void toggleBoundaryConditionDisplay() { handleShowAssignmentMenu(2); }
void toggleLoadDisplay() { handleShowAssignmentMenu(3); }

void handleCurveDisplayMenu(int16_t position) {
    MenuRef menu = getBoundSubmenu(menuCurveDisplay);
    switch (position) {
    case 1:
        showControlPoints = showControlPoints ? 0 : 1;
        setMenuItemText(menu, 1, showControlPoints ? "Hide Control Points" : "Show Control Points");
        break;
    case 2:
        showMeshedCurves = showMeshedCurves ? 0 : 1;
        setMenuItemText(menu, 2, showMeshedCurves ? "Hide Meshed Curves" : "Show Meshed Curves");
        break;
    case 3:
        showNodesOnCurves = showNodesOnCurves ? 0 : 1;
        checkMenuItemAt(menu, 3, showNodesOnCurves != 0);
        break;
    case 4:
        showCurvesInHiddenLine = showCurvesInHiddenLine ? 0 : 1;
        checkMenuItemAt(menu, 4, showCurvesInHiddenLine != 0);
        if (DisplayMode != 6 && DisplayMode != 11 && DisplayMode != 17) return;
        break;
    default: return;
    }
    redrawView();
}
// ---------------------------------------------------------------------------
// Greenhouse Attribute Assignment (1139, 2139): the attribute windows, each with its
// symbols shown, the wind and snow arrows and the load value texts.
void handleAttributeDisplayMenu(int16_t position) {
    constexpr int16_t elementProperty = 1, boundaryCondition = 2, loadCondition = 3, loadDirection = 4, loadValueText = 5;
    switch (position) {
    case elementProperty:
        viewSwitches[viewSwitchPropertyAssignment] = 1;
        openPropertyWindow();
        break;
    case boundaryCondition:
        viewSwitches[viewSwitchBoundaryConditions] = 1;
        openBoundaryConditionWindow();
        break;
    case loadCondition:
        viewSwitches[viewSwitchLoads] = 1;
        openLoadConditionWindow();
        break;
    case loadDirection: {
        uint8_t& shown = loadIndicatorSwitches().shown;
        shown = !shown;
        if (menuHandles.attributeDisplay) checkMenuItemAt(menuHandles.attributeDisplay, loadDirection, shown != 0);
        requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, false, false);
        break;
    }
    case loadValueText:
        showValueText = !showValueText;
        if (menuHandles.attributeDisplay) checkMenuItemAt(menuHandles.attributeDisplay, loadValueText, showValueText != 0);
        requestRedraw(viewRedrawModel);
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

// ---------------------------------------------------------------------------
// Greenhouse Hide (941, 942): the solids of the selected part, the soil and the pedestal,
// the soil's transparency, and the member kinds, each kind a byte of viewSwitches.

static void enableItem(MenuRef menu, int16_t position, bool enable);

int16_t toolBeforeSelectedPart = 0;

namespace {

constexpr int16_t hideShowAll = 1, hideSelectedPart = 2, hideSoilGround = 3, hideConcretePedestal = 4,
                  hideSoilTransparency = 5, hideFirstMemberKind = 6, hideLastMemberKind = 13;
// The byte each of items 6 to 13 turns: rafters, subsidiary rafters, purlins, truss
// members, pillars, buttresses, stringers, gates.
const int16_t memberKindItemBytes[] = {15, 16, 17, 18, 21, 24, 20, 25};
// The member-kind byte of each member-kind property set, in the sets' order; -1 for the
// clamps and the ground, which are no member kind. Braces (19) have no item.
const int8_t memberKindByteOfSet[memberKindSetCount] = {
    15, 16, 17, 17, 25, 25, 19, 21, 25, 18, 18, 18, 18, 18, 18, 18, 18, 24, 18, 21, -1, -1, -1, -1, -1, -1, 21};

MenuRef hideMenuOf(int16_t menuId) {
    MenuRef menu = menuId ? getMenuById(menuId) : nullptr;
    return menu ? menu : menuHandles.hide;
}

// The member-kind byte of a curve's property set; -1 when it is of no member kind.
int16_t memberKindByteOf(const Curve* curve) {
    const PropertySet* set = curve->lineElementCount > 0 ? curve->lineElements[0]->propertySet : nullptr;
    if (!set) return -1;
    for (int16_t i = 0; i < memberKindSetCount; ++i)
        if (memberKindSets[i] == set) return memberKindByteOfSet[i];
    return -1;
}

bool greenhouseModelHasMembers() {
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (memberKindByteOf(modelTables.curveTable[i]) >= 0) return true;
    return false;
}

void checkMemberKindItems(MenuRef menu) {
    for (int16_t item = hideFirstMemberKind; item <= hideLastMemberKind; ++item)
        checkMenuItemAt(menu, item, viewSwitches[memberKindItemBytes[item - hideFirstMemberKind]] != 0);
}

void endSelectedPartMode() {
    if (!glSolids.solidOfSelectedPart) return;
    glSolids.solidOfSelectedPart = 0;
    selectTool(toolBeforeSelectedPart);
}

// A volume's kind by the set of its elements: soil ground takes the "Ground" set, a
// concrete pedestal the "Column of Multi House" set.
bool isVolumeOfSet(const VolumeMesh* volume, int16_t entry) {
    return volume->elementCount > 0 && volume->elements[0] && memberKindSets[entry] &&
           volume->elements[0]->propertySet == memberKindSets[entry];
}
bool isSoilGroundVolume(const VolumeMesh* volume) { return isVolumeOfSet(volume, groundSetEntry); }
bool isConcretePedestalVolume(const VolumeMesh* volume) { return isVolumeOfSet(volume, pedestalSetEntry); }

// The volumes of the kind left out; of the surface meshes only those bounding a volume shown.
void showSolidsWithout(bool (*ofKind)(const VolumeMesh*)) {
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        VolumeMesh* volume = modelTables.volumeMeshTable[i];
        volume->visible = ofKind(volume) ? 0 : 1;
    }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->visible = 0;
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[i];
        if (!volume->visible) continue;
        for (int16_t k = 0; k < volume->surfaceCount; ++k)
            if (volume->surfaces[k]) volume->surfaces[k]->visible = 1;
    }
}

void checkSolidItems(MenuRef menu) {
    checkMenuItemAt(menu, hideSelectedPart, glSolids.solidOfSelectedPart != 0);
    checkMenuItemAt(menu, hideSoilGround, glSolids.solidOfSoilGround != 0);
    checkMenuItemAt(menu, hideConcretePedestal, glSolids.solidOfConcretePedestal != 0);
    checkMenuItemAt(menu, hideSoilTransparency, glSolids.soilGroundTransparent != 0);
}

}  // namespace

void enableGreenhouseSolidItems() {
    const bool solids = modelTables.volumeMeshCount > 0;
    for (int16_t item = hideSelectedPart; item <= hideSoilTransparency; ++item) enableItem(menuHandles.hide, item, solids);
}

void applyGreenhouseMemberHiding() {
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* curve = modelTables.curveTable[i];
        if (curve->lineElementCount < 1) continue;
        const int16_t byte = memberKindByteOf(curve);
        if (byte >= 0) curve->displayFlags[5] = viewSwitches[byte] ? 0 : 1;
    }
}

void resetGreenhouseHideMenu() {
    for (int16_t byte = 15; byte <= 25; ++byte) viewSwitches[byte] = 0;
    enableGreenhouseSolidItems();
    const bool members = greenhouseModelHasMembers();
    enableItem(menuHandles.view, greenhouseColourSettingItem, members);
    for (int16_t item = hideFirstMemberKind; item <= hideLastMemberKind; ++item) enableItem(menuHandles.hide, item, members);
    if (members) checkMemberKindItems(menuHandles.hide);
    applyGreenhouseMemberHiding();
}

void resetGreenhouseViewMenu() {
    // A house was just made: the View menu serves it.
    enableMenuItemAt(menuHandles.view, 0);
    resetGreenhouseHideMenu();
    resetGreenhouseClipping();
}

void handleGreenhouseHideMenu(int16_t menuId, int16_t position) {
    MenuRef menu = hideMenuOf(menuId);
    if (position == hideShowAll) {
        endSelectedPartMode();
        glSolids.solidOfSoilGround = glSolids.solidOfConcretePedestal = 0;
        for (int16_t byte : memberKindItemBytes) viewSwitches[byte] = 0;
        for (int16_t item : {hideSelectedPart, hideSoilGround, hideConcretePedestal}) checkMenuItemAt(menu, item, false);
        checkMemberKindItems(menu);
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            modelTables.volumeMeshTable[i]->selected = 0;
            modelTables.volumeMeshTable[i]->visible = 1;
        }
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->visible = 1;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->displayFlags[5] = 1;
    } else if (position == hideSelectedPart) {
        glSolids.soilGroundTransparent = 0;
        checkMenuItemAt(menu, hideSoilTransparency, false);
        if (glSolids.solidOfSelectedPart) {
            endSelectedPartMode();
        } else {
            glSolids.solidOfSelectedPart = 1;
            toolBeforeSelectedPart = toolState[wordCurrentTool];
            selectTool(toolSelectVolumeMesh);
        }
        checkMenuItemAt(menu, hideSelectedPart, glSolids.solidOfSelectedPart != 0);
    } else if (position == hideSoilGround || position == hideConcretePedestal) {
        glSolids.solidOfSoilGround = position == hideSoilGround ? 1 : 0;
        glSolids.solidOfConcretePedestal = position == hideConcretePedestal ? 1 : 0;
        glSolids.soilGroundTransparent = 0;
        checkSolidItems(menu);
        showSolidsWithout(position == hideSoilGround ? isSoilGroundVolume : isConcretePedestalVolume);
    } else if (position == hideSoilTransparency) {
        glSolids.soilGroundTransparent = glSolids.soilGroundTransparent ? 0 : 1;
        glSolids.solidOfSoilGround = glSolids.solidOfConcretePedestal = 0;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) modelTables.volumeMeshTable[i]->visible = 1;
        endSelectedPartMode();
        checkSolidItems(menu);
    } else if (position >= hideFirstMemberKind && position <= hideLastMemberKind) {
        uint8_t& byte = viewSwitches[memberKindItemBytes[position - hideFirstMemberKind]];
        byte = byte ? 0 : 1;
        checkMenuItemAt(menu, position, byte != 0);
    } else {
        return;
    }
    applyGreenhouseMemberHiding();
    redrawView();
}

// ---------------------------------------------------------------------------
// Greenhouse Clipping Plane (1141, 2141): the whole scene cut by a plane normal to an
// axis, moved by the arrow keys within the model's box; the covers shown up to a frame.

uint8_t clipPlaneApplied = 0, memberClipOn = 0;
int16_t clipPlaneAxis = 2;
double greenhouseClipPosition[3] = {}, clipPlaneMinimum[3] = {}, clipPlaneMaximum[3] = {}, clipPlaneStep[3] = {};
int16_t clipAnimationPosition = -1, clipAnimationStart = 0, coverClipFrameLimit = 0;

namespace {

constexpr int16_t clipUnapply = 1, clipTotalScene = 2, clipNormalToX = 3, clipNormalToZ = 5, clipRafterPurlin = 7,
                  clipVinylCover = 8, clipGroundAnimation = 9;
// The greenhouse stands along the model's second axis.
constexpr int16_t greenhouseVerticalAxis = 1;
constexpr int32_t clipLegendWidth = 380, clipLegendHeight = 56, clipLegendLeftOfRight = 400,
                  clipLegendAboveBottom = 80;

MenuRef clippingMenuOf(int16_t menuId) {
    MenuRef menu = menuId ? getMenuById(menuId) : nullptr;
    return menu ? menu : menuHandles.clipping;
}

void checkClipAxisItems(MenuRef menu) {
    for (int16_t item = clipNormalToX; item <= clipNormalToZ; ++item)
        checkMenuItemAt(menu, item, item - clipNormalToX == clipPlaneAxis);
}

// The box of the nodes about the view's origin; the vertical range reaches a tenth of
// the height past the top and the bottom, so that the plane can leave the house.
void takeClipExtents() {
    computeNodeExtents();
    for (int16_t k = 0; k < 3; ++k) {
        clipPlaneMinimum[k] = modelExtents[0][k] - ViewState.viewOrigin[k];
        clipPlaneMaximum[k] = modelExtents[1][k] - ViewState.viewOrigin[k];
    }
    const double height = clipPlaneMaximum[greenhouseVerticalAxis] - clipPlaneMinimum[greenhouseVerticalAxis];
    clipPlaneMinimum[greenhouseVerticalAxis] -= 0.1 * height;
    clipPlaneMaximum[greenhouseVerticalAxis] += 0.1 * height;
    for (int16_t k = 0; k < 3; ++k) clipPlaneStep[k] = 0.02 * (clipPlaneMaximum[k] - clipPlaneMinimum[k]);
}

void placeGreenhouseClipPlane() {
    const int16_t k = clipPlaneAxis;
    setClipPlaneNormalToAxis(k, ViewState.viewOrigin[k] + greenhouseClipPosition[k]);
}

// The lit scene's own plane: the whole scene, or its rafters and purlins alone.
void passClipPlaneToScene() {
    glSolids.clipWholeScene = clipPlaneApplied;
    glSolids.clipRaftersAndPurlins = memberClipOn;
    glSolids.clipAxis = clipPlaneAxis;
    glSolids.clipPosition = greenhouseClipPosition[clipPlaneAxis];
}

void drawClipLegendPicture(int32_t width, int32_t height) {
    setTransparentBackground(true);
    drawRectangleOutline(0, 0, width - 1, height - 1);
    const bool korean = greenhouseKoreanTexts != 0;
    drawTextAt(10, 22, korean ? "절단면: 방향키로 이동" : "Clipping Plane: moved by the arrow keys");
    drawTextAt(10, 44, korean ? "← →: 한 단계    ↑ ↓: 1/10 단계" : "Left, Right: a step    Up, Down: a tenth of a step");
}

BitmapRef clipLegends[2] = {};

// Bitmap 3676, in Korean mode 3677; drawn here since the resources are not in this build.
BitmapRef clipLegendBitmap() {
    const int korean = greenhouseKoreanTexts ? 1 : 0;
    BitmapRef& legend = clipLegends[korean];
    if (!legend) legend = loadBitmapResource(korean ? 3677 : 3676);
    if (!legend) {
        // Filled white first: a fresh bitmap's pixels are not defined.
        legend = drawSketchBitmap(clipLegendWidth, clipLegendHeight, [](int32_t w, int32_t h) {
            patBlt(currentDrawingDc.dc, 0, 0, w, h, ropWhiteness);
            drawClipLegendPicture(w, h);
        });
    }
    return legend;
}

void clipSetUp() {
    if (clipPlaneApplied) {
        enterClipState();
        takeClipExtents();
        placeGreenhouseClipPlane();
    } else if (isInClipState()) {
        leaveClipState();
    }
    // The members' cut stays in the lit scene, the plane within the same box.
    if (memberClipOn && !clipPlaneApplied) takeClipExtents();
    passClipPlaneToScene();
}

}  // namespace

void drawGreenhouseClipLegend() {
    if (!isGreenhouseVariant() || !clipPlaneApplied || !currentViewWindow) return;
    BitmapRef legend = clipLegendBitmap();
    if (!legend || !acquireWindowDc(currentViewWindow)) return;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    drawBitmapCopy(legend, client.right - clipLegendLeftOfRight, client.bottom - clipLegendAboveBottom);
    releaseWindowDc();
}

void handleGreenhouseClippingMenu(int16_t menuId, int16_t position) {
    MenuRef menu = clippingMenuOf(menuId);
    if (position == clipUnapply) {
        clipPlaneApplied = memberClipOn = coverClipOn = 0;
        for (int16_t item : {clipTotalScene, clipRafterPurlin, clipVinylCover}) checkMenuItemAt(menu, item, false);
    } else if (position == clipTotalScene) {
        clipPlaneApplied = 1;
        checkMenuItemAt(menu, clipTotalScene, true);
    } else if (position >= clipNormalToX && position <= clipNormalToZ) {
        clipPlaneAxis = (int16_t)(position - clipNormalToX);
        checkClipAxisItems(menu);
    } else if (position == clipRafterPurlin || position == clipVinylCover) {
        // Either one takes the plane away from the scene.
        (position == clipRafterPurlin ? memberClipOn : coverClipOn) = 1;
        clipPlaneApplied = 0;
        checkMenuItemAt(menu, clipTotalScene, false);
        checkMenuItemAt(menu, position, true);
    } else if (position == clipGroundAnimation) {
        animateGroundSection();
        redrawView();
        return;
    } else {
        return;
    }
    clipSetUp();
    clipAnimationPosition = -1;
    if (position == clipVinylCover) {
        // Every frame's covers at first: the gables are drawn up to one past the last frame.
        clipAnimationStart = (int16_t)(greenhouseFramesInModel() ? greenhouseFrames.frameCount + 1 : 0);
        coverClipFrameLimit = coverClipFrameCount = clipAnimationStart;
    }
    redrawView();
}

void applyGreenhouseClipping(bool on) {
    if (on) {
        clipPlaneApplied = 1;
        enterClipState();
        takeClipExtents();
        // The solid ground's results: from the bottom of the ground box under the house to
        // the highest node.
        const int16_t v = greenhouseVerticalAxis;
        clipPlaneMinimum[v] = modelExtents[0][v] - ViewState.viewOrigin[v] - greenhouseDefinition.groundBoxMargin;
        clipPlaneMaximum[v] = modelExtents[1][v] - ViewState.viewOrigin[v];
        clipPlaneStep[v] = 0.02 * (clipPlaneMaximum[v] - clipPlaneMinimum[v]);
        for (int16_t k = 0; k < 3; ++k)
            greenhouseClipPosition[k] = std::fmin(std::fmax(greenhouseClipPosition[k], clipPlaneMinimum[k]), clipPlaneMaximum[k]);
        placeGreenhouseClipPlane();
        passClipPlaneToScene();
        selectTool(toolClippingPlane);
        redrawView();
        drawGreenhouseClipLegend();
        return;
    }
    clipPlaneApplied = 0;
    if (isInClipState()) leaveClipState();
    passClipPlaneToScene();
    redrawView();
}

void toggleGreenhouseClippingDisplay(int16_t menuId) {
    MenuRef menu = getMenuById(menuId);
    const bool on = !menu || (getMenuEntryState(menu, greenhouseClippingDisplayItem - 1) & menuEntryChecked) == 0;
    for (MenuRef m : {getMenuById(menuGreenhouse3dData), getMenuById(menuGreenhouse3dDataKorean)})
        if (m) checkMenuItemAt(m, greenhouseClippingDisplayItem, on);
    // The contours then lie on the plane.
    ContourSettings.contourObject = on ? 2 : 0;
    applyGreenhouseClipping(on);
}

void resetGreenhouseClipping() {
    clipPlaneApplied = memberClipOn = coverClipOn = 0;
    if (isInClipState()) leaveClipState();
    clipPlaneAxis = 2;
    for (int16_t k = 0; k < 3; ++k)
        greenhouseClipPosition[k] = clipPlaneMinimum[k] = clipPlaneMaximum[k] = clipPlaneStep[k] = 0;
    clipAnimationPosition = -1;
    clipAnimationStart = coverClipFrameCount = coverClipFrameLimit = 0;
    passClipPlaneToScene();
    for (MenuRef menu : {getMenuById(menuGreenhouseClipping), getMenuById(menuGreenhouseClippingKorean)}) {
        if (!menu) continue;
        for (int16_t item : {clipTotalScene, clipRafterPurlin, clipVinylCover}) checkMenuItemAt(menu, item, false);
        checkClipAxisItems(menu);
    }
}

bool moveGreenhouseClipPlane(uint16_t key) {
    if (!clipPlaneApplied && !memberClipOn) return false;
    const int16_t k = clipPlaneAxis;
    double& at = greenhouseClipPosition[k];
    if (key == vkLeft) at -= clipPlaneStep[k];
    else if (key == vkRight) at += clipPlaneStep[k];
    else if (key == vkUp) at += 0.1 * clipPlaneStep[k];
    else if (key == vkDown) at -= 0.1 * clipPlaneStep[k];
    else return false;
    if (at > clipPlaneMaximum[k]) at = clipPlaneMaximum[k];
    if (at < clipPlaneMinimum[k]) at = clipPlaneMinimum[k];
    if (clipPlaneApplied) placeGreenhouseClipPlane();
    passClipPlaneToScene();
    redrawGraphicView(-1, false, true);
    return true;
}

bool stepCoverClipFrames(uint16_t key) {
    if (!coverClipOn) return false;
    if (key == vkLeft || key == vkDown) --coverClipFrameCount;
    else if (key == vkRight || key == vkUp) ++coverClipFrameCount;
    else return false;
    if (coverClipFrameCount < -1) coverClipFrameCount = -1;
    if (coverClipFrameCount > coverClipFrameLimit) coverClipFrameCount = coverClipFrameLimit;
    redrawGraphicView(-1, false, true);
    return true;
}

namespace {

// Greenhouse Graphic menu positions: the five renderings from "Wireframe", and the
// "Solid Ground Model" submenu.
constexpr int16_t greenhouseWireframeItem = 1, greenhouseLastRenderingItem = 5, solidGroundModelItem = 10;
constexpr int16_t groundModelEntryCount = 3, groundModelMeshEntry = 3;

void checkGroundModelEntries(MenuRef menu, int16_t n) {
    for (int16_t k = 1; k <= groundModelEntryCount; ++k) checkMenuItemAt(menu, k, k == n);
}

}  // namespace

void checkGroundModelDisplayItem(MenuRef menu, int16_t n) {
    if (n < 1 || n > groundModelEntryCount) return;
    checkGroundModelEntries(menu, n);
    greenhouseDefinition.groundModelDisplay = (int16_t)(n - 1);
    if (n != groundModelMeshEntry) return;
    DisplayMode = displayHiddenLines;
    for (int16_t p = greenhouseWireframeItem; p <= greenhouseLastRenderingItem; ++p)
        checkMenuItemAt(menuHandles.render, p, p == greenhouseWireframeItem);
}

void initGroundModelMenu() { checkGroundModelEntries(menuHandles.groundModel, (int16_t)(greenhouseDefinition.groundModelDisplay + 1)); }

void updateSolidGroundModelItem() {
    if (groundSupportKind == groundSolidModel) enableMenuItemAt(menuHandles.render, solidGroundModelItem);
    else disableMenuItemAt(menuHandles.render, solidGroundModelItem);
    initGroundModelMenu();
}

void handleGroundModelMenu(int16_t menuId, int16_t position) {
    if (position < 1 || position > groundModelEntryCount) return;
    MenuRef menu = getMenuById(menuId);
    checkGroundModelDisplayItem(menu ? menu : menuHandles.groundModel, position);
    redrawView();
}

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

namespace {

// What both View menus share: the custom-view item turned to deleting by the Alt key, the
// items of the saved view, the cursor aids' marks and the stored views to get.
void updateCustomViewAndAidItems(MenuRef view, int16_t customViewItem, int16_t saveItem, int16_t markItem,
                                 int16_t tipItem, const char* setText, const char* deleteText) {
    MenuRef setViews = menuHandles.customViewSet, getViews = menuHandles.customViewGet;
    bool anySlotUsed = false;
    for (int16_t slot = 1; slot <= customViewSlotCount; ++slot) anySlotUsed = anySlotUsed || isCustomViewSlotUsed(slot);
    // With Alt held the item deletes a stored view instead of storing one.
    bool deleting = isKeyDown(keyEitherAlt);
    customViewDeleteMode = deleting ? 1 : 0;
    setMenuItemText(view, customViewItem, deleting ? deleteText : setText);
    enableItem(view, customViewItem, !deleting || anySlotUsed);
    for (int16_t slot = 1; slot <= customViewSlotCount; ++slot) {
        enableItem(setViews, slot, !deleting || isCustomViewSlotUsed(slot));
        // A model read with its views shows them stored.
        checkMenuItemAt(setViews, slot, isCustomViewSlotUsed(slot));
        enableItem(getViews, (int16_t)(firstCustomViewItem + slot - 1), isCustomViewSlotUsed(slot));
    }
    enableItem(view, saveItem, modelHasSavedView());
    enableItem(getViews, lastSavedViewItem, modelHasSavedView());
    checkMenuItemAt(view, markItem, markObjectUnderCursor != 0);
    checkMenuItemAt(view, tipItem, showObjectTip != 0);
}

// The greenhouse View menu: its custom-view item, "Save Updated View" and the cursor aids.
constexpr int16_t greenhouseCustomViewItem = 2, greenhouseSaveUpdatedViewItem = 4, greenhouseMarkObjectItem = 8,
                  greenhouseObjectTipItem = 9;

}  // namespace

void updateViewMenuState() {
    updateCustomViewAndAidItems(menuHandles.view, viewItemCustomView, viewItemSaveUpdatedView, viewItemMarkObject,
                                viewItemObjectTip, "Set Custom View", "Delete Custom View");
    MenuRef assignment = getBoundSubmenu(menuShowAssignment);
    for (int16_t p = 2; p <= 4; ++p) enableItem(assignment, p, isStructuralAnalysis());
    relabelFieldBoundaryItem();
    enableItem(menuHandles.view, viewItemStageList, isStagedAnalysis());
}

void updateGreenhouseViewMenuState(bool korean) {
    updateCustomViewAndAidItems(menuHandles.view, greenhouseCustomViewItem, greenhouseSaveUpdatedViewItem,
                                greenhouseMarkObjectItem, greenhouseObjectTipItem,
                                korean ? "사용자 시점 저장" : "Set Custom View",
                                korean ? "사용자 시점 삭제" : "Delete Custom View");
}

void resetCurveDisplayMenu() {
    showControlPoints = 0;
    showMeshedCurves = 0;
    showNodesOnCurves = 0;
    showCurvesInHiddenLine = 1;
    refreshCurveDisplayMenu();
}

void refreshCurveDisplayMenu() {
    MenuRef menu = getBoundSubmenu(menuCurveDisplay);
    setMenuItemText(menu, 1, showControlPoints ? "Hide Control Points" : "Show Control Points");
    setMenuItemText(menu, 2, showMeshedCurves ? "Hide Meshed Curves" : "Show Meshed Curves");
    checkMenuItemAt(menu, 3, showNodesOnCurves != 0);
    checkMenuItemAt(menu, 4, showCurvesInHiddenLine != 0);
}

bool isTrackballWindowShown() { return !isGreenhouseVariant() || trackballWindowSwitch != 0; }

void resetCustomViewsAndNumbers() {
    if (isGreenhouseVariant()) return;
    // The item keeps the bar's own text until numbers have been shown.
    char text[32] = "";
    getMenuEntryText(menuHandles.view, viewShowNumbers - 1, text, sizeof text);
    if (numbersShown) setMenuItemText(menuHandles.view, viewShowNumbers, "Hide Number");
    else if (strcmp(text, "Hide Number") == 0) setMenuItemText(menuHandles.view, viewShowNumbers, "Show Number");
}
// The aid starts as the display options left it.
void setMarkObjectUnderCursorFromOptions() {
    markObjectUnderCursor = DisplayOptions.highlightUnderCursor != 0 ? 1 : 0;
    checkMenuItemAt(menuHandles.view, isGreenhouseVariant() ? 8 : viewMarkObject, markObjectUnderCursor != 0);
}
void clearShutInvisibleNodes() {
    if (isGreenhouseVariant()) return;
    DisplayFlags[flagShutInvisibleNodes] = 0;
    checkMenuItemAt(menuHandles.view, viewShutInvisibleNodes, false);
}
void checkHideObjectsMenuItems() {
    MenuRef menu = getBoundSubmenu(menuHideObjects);
    if (!menu) return;
    checkMenuItemAt(menu, 6, primitiveSurfacesHidden != 0);
    checkMenuItemAt(menu, 7, unmeshedCurvesHidden != 0);
    checkMenuItemAt(menu, 8, lineElementsHidden != 0);
    checkMenuItemAt(menu, 10, surfaceElementsHidden != 0);
}

void resetHideObjectsMenu() {
    viewSwitches[11] = viewSwitches[12] = 0;
    curvesHiddenGlobally = surfacesHiddenGlobally = unmeshedCurvesHidden = lineElementsHidden = 0;
    primitiveSurfacesHidden = surfaceElementsHidden = 0;
    if (MenuRef menu = getBoundSubmenu(menuHideObjects))
        for (int16_t item = 6; item <= 11; ++item) checkMenuItemAt(menu, item, false);
}
void relabelFieldBoundaryItem() {
    MenuRef assignment = getBoundSubmenu(menuShowAssignment);
    const char* text = isHeatKind() ? "Show Heat Boundary" : isSeepageKind() ? "Show Seepage Boundary" : "Show Water Table";
    setMenuItemText(assignment, 5, text);
    checkMenuItemAt(assignment, 5, fieldBoundaryShown != 0);
}
