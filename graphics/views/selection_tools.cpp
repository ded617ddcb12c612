// The selection tools and the highlight of what they selected. A click without Shift
// replaces the selection of its kind, Shift toggles; a drag of 6 pixels or more selects
// by window. The highlight is drawn in copy mode over the view's picture on the window
// and taken off by presenting the picture again; in OpenGL rendered modes the view is
// redrawn whole and the highlight drawn over the new picture.
// LEAST: the panels and result windows that follow picks, the object list, the
// information windows, the coordinate bar and the attribute windows' hooks are not
// built, so nobody is told of a pick; the surface-primitive tool (12) selects by
// Select All, Undo and Redo only; element numbers by key-in are not built.
#include "graphics/rendering/mesh_check_drawing.h"
#include "graphics/views/selection_tools.h"

#include "graphics/rendering/tool_overlays.h"
#include "graphics/rendering/primitive_region_preview.h"

#include "graphics/views/hover_feedback.h"

#include "graphics/views/object_info_windows.h"

#include "attributes/windows/boundary_window.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/boundary_window.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/load_corner_points.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "attributes/windows/load_window.h"
#include "attributes/windows/triad_panel.h"

#include "geometry/corner_rounding.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_intersection.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/relative_lines.h"
#include "geometry/surface_primitives.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/curve_selection.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/gl_hidden_lines.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/picking.h"
#include "graphics/rendering/primitive_drawing.h"
#include "graphics/views/primitive_picking.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_carving.h"
#include "mesh/mesh_operation.h"
#include "mesh/primitive_region_mesher.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "platform/reporting.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_list_window.h"
#include "model/stage_window.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "results/member_diagrams.h"
#include "platform/keys_and_time.h"
#include "platform/print_job_state.h"
#include "platform/product_variants.h"
#include "platform/rubber_bands.h"
#include "model/model_purge.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/main_loop.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/object_numbers.h"

void (*elementPickObserver)() = nullptr;
void (*curvePickObserver)() = nullptr;
void (*surfacePickObserver)() = nullptr;
int16_t highlightKindInViewImage = 0;

namespace {

// What the selection of the picture's highlight was when the frame drew it.
uint64_t highlightSignatureInViewImage = 0;

bool isTool(int16_t tool) { return toolState[wordCurrentTool] == tool; }

bool isDrawnIntoGlFrame(int16_t kind) {
    switch (kind) {
    case highlightCurves: case highlightSurfaceMeshes: case highlightVolumeMeshes:
    case highlightLineElements: case highlightPlanarElements: case highlightSolidElements:
        return true;
    default: return false;
    }
}

// The selected marks of one highlight kind folded into one number, to tell whether the
// picture still shows the selection.
uint64_t selectionSignature(int16_t kind) {
    uint64_t h = 1469598103934665603ull;
    auto fold = [&h](int32_t i, uint8_t selected) {
        if (selected) h = (h ^ (uint64_t)(i + 1)) * 1099511628211ull;
    };
    int32_t i = 0;
    switch (kind) {
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) fold(c, modelTables.curveTable[c]->selected);
        break;
    case highlightSurfaceMeshes:
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) fold(s, modelTables.surfaceMeshTable[s]->selected);
        break;
    case highlightVolumeMeshes:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) fold(v, modelTables.volumeMeshTable[v]->selected);
        break;
    default:
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
                fold(i++, modelTables.volumeMeshTable[v]->elements[e]->selected);
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
                fold(i++, modelTables.surfaceMeshTable[s]->elements[e]->selected);
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e) fold(i++, segment->lineElements[e]->selected);
        break;
    }
    return h;
}

// Takes the highlight off: the view's picture goes back on the window. A picture that
// holds a highlight is drawn again whole.
void restoreViewImage() {
    if (highlightKindInViewImage && isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, false);
        return;
    }
    if (OutputTarget == outputToCanvas) presentMainViewImage();
}

// True when the picture on the window already shows the highlight of the current kind; a
// picture of another selection is first drawn again (its frame draws the new one).
bool pictureHoldsHighlight() {
    if (openGlViewFlag || !highlightKindInViewImage || highlightKindInViewImage != pickState.highlightKind ||
        !isOpenGlRenderedMode())
        return false;
    if (selectionSignature(highlightKindInViewImage) != highlightSignatureInViewImage)
        redrawGraphicView(-1, false, false);
    if (numbersShown) drawSelectionToolNumbers(false);
    return true;
}

bool beginHighlight(uint8_t restore) {
    if (!currentViewWindow || pictureHoldsHighlight()) return false;
    if (restore) restoreViewImage();
    // The highlight is drawn opaque: the XOR pick marker comes off first and over it after.
    hidePrimitivePickMarker();
    beginWindowDrawing(currentViewWindow, 0);
    selectHighlightPen();
    setCopyPenMode();
    return true;
}

void endHighlight() {
    selectForegroundPenAndBrush();
    endWindowDrawing();
    showPrimitivePickMarkerAgain();
}

// Shown numbers stand over the highlight: every paint of the view draws it again. Numbers
// drawn inside an OpenGL frame would be lost under its picture: they follow it.
void endSelectionHighlight() {
    endHighlight();
    if (numbersShown && !openGlViewFlag) drawSelectionToolNumbers(false);
}

// OpenGL pictures of the rendered modes hold the model only: the view is drawn again
// and the highlight goes over it.
void redrawAfterPick(void (*highlight)(uint8_t)) {
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        highlight(0);
    } else {
        highlight(1);
    }
    updateIntersectButton();
    updateFilletPrompt();
    updateProjectOkButton();
    routePickToMeshCommand();
    updateMeshReshapingSelection(pickState.highlightKind);
    refreshMeshOperationPanel();
    refreshMeshCarvingPanel(pickState.highlightKind);
    routePickToBoundaryWindow();
}

void rememberPreviousTool() { setLastCommand(toolState[wordCurrentTool]); }

void projectNodesOf(Element** elements, int32_t count) {
    for (int32_t e = 0; e < count; ++e)
        for (int n = 0; n < elements[e]->nodeCount; ++n)
            projectPointToScreen(elements[e]->nodes[n]->coordinates, elements[e]->nodes[n]->screenCoordinates, 3);
}

void projectAllNodes() {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        projectPointToScreen(modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->screenCoordinates, 3);
}

// The software pictures of faces hide what lies behind them: there the highlight is the
// surface's outline where their faces (kept in slot 2) leave it visible.
bool showsSoftwareFacePicture() {
    if (openGlOn || faceListSlot(2).faceCount == 0) return false;
    switch (DisplayMode) {
    case displayShaded: case displayTranslucent: case displayContours: case displayHiddenLines:
    case displayShadedWithLines: case displayHiddenWithBack:
        return true;
    default: return false;
    }
}

// A side inside the solid has no faces in the picture's list.
bool hasFacesInRenderList(const SurfaceMesh* surface) {
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f)
        if (renderFaceList.faces[f]->surface == surface) return true;
    return false;
}

}  // namespace

void drawSurfaceHighlight(SurfaceMesh* surface) {
    if (!surface) return;
    // Inside the frame of a hidden-line picture: its faces outlined by the stencil, so that
    // the faces in front hide what they cover.
    if (openGlOn && openGlViewFlag && renderFaceList.faceCount > 0) {
        if (hasFacesInRenderList(surface)) outlineFacesOfSurfaceGl(surface);
        else outlineSurfaceMeshGl(surface);
        return;
    }
    projectNodesOf(surface->elements, surface->elementCount);
    if (showsSoftwareFacePicture()) drawSurfaceOutlineHiddenLine(surface);
    else drawSurfaceMeshEdges(surface);
}

void drawVolumeHighlight(const VolumeMesh* volume) {
    if (!volume) return;
    for (int16_t s = 0; s < volume->surfaceCount; ++s) drawSurfaceHighlight(volume->surfaces[s]);
}

void drawLineElementHighlight(const Element* element) {
    for (int n = 1; n < element->nodeCount; ++n) drawNodeToNodeLine(element->nodes[n - 1], element->nodes[n]);
}

namespace {

bool anySurfaceSelected() {
    int32_t count;
    return countSelectedSurfaces(&count);
}

bool anyVolumeSelected() {
    int32_t count;
    return countSelectedVolumes(&count);
}

bool anyCurveSelected() { return isAnyCurveSelected(); }

// The rubber band, when the user dragged one: every object passing its mode is toggled.
template <typename F>
bool toggleByWindow(F toggleWhere) {
    if (!trackRubberBandRectangle()) return false;
    toggleWhere(rubberBandWindow.rect, rubberBandWindow.mode);
    return true;
}

void afterNodeChange() {
    selectionState.undoAvailable = isAnyNodeSelected() ? 1 : 0;
    updateSelectedNodeNumber();
}

void afterCurveChange() {
    uint8_t any = anyCurveSelected() ? 1 : 0;
    selectionState.curvesSelected = selectionState.undoAvailable = selectionState.selectionNotEmpty = any;
    updateSelectedCurveNumber();
    updateNoMemberSelectedFlag();
}

void afterSurfaceChange() {
    selectionState.undoAvailable = selectionState.selectionNotEmpty = anySurfaceSelected() ? 1 : 0;
    updateSelectedSurfaceNumber();
}

void afterVolumeChange() {
    selectionState.undoAvailable = selectionState.selectionNotEmpty = anyVolumeSelected() ? 1 : 0;
    updateSelectedVolumeNumber();
}

void afterElementChange() {
    selectionState.undoAvailable = selectionState.selectionNotEmpty = countSelectedElements() > 0 ? 1 : 0;
}

// Shown member diagrams follow the picked members (on the selected members only, or on
// every member while none is picked): the view is drawn again.
void redrawShownMemberDiagrams() {
    if (frameWorkMode == 3 && isMemberDiagramActive()) redrawGraphicView(-1, false, false);
}

// The element family of the pick kind, each list of elements in running order.
template <typename Visit>
void forEachElementListOfFamily(int16_t kind, Visit visit) {
    if (kind == modelLineElements) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                if (!visit(segment->lineElements, (int32_t)segment->lineElementCount)) return;
    } else if (kind == modelVolume) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (!visit(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount)) return;
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (!visit(modelTables.surfaceMeshTable[s]->elements, modelTables.surfaceMeshTable[s]->elementCount)) return;
    }
}

// Elements the meshes hold but the element table does not have no own number (-1).
void numberElements() {
    for (int16_t kind : {(int16_t)modelLineElements, (int16_t)modelSurface, (int16_t)modelVolume})
        forEachElementListOfFamily(kind, [](Element** elements, int32_t count) {
            for (int32_t e = 0; e < count; ++e) elements[e]->index = -1;
            return true;
        });
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;
}

int16_t highlightKindOfPickKind(int16_t kind) {
    return kind == modelLineElements ? highlightLineElements
         : kind == modelVolume       ? highlightSolidElements
                                     : highlightPlanarElements;
}

// --- start and leave ---

void startNodeSelectionTool() {
    restoreViewImage();
    clearAllSelectionFlags();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    pickState.highlightKind = highlightNodes;
    projectAllNodes();
}

void startCurveSelectionTool() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->selectionOrder = -1;
    selectionState.selectionOrderCounter = 0;
    clearAllSelectionFlags();
    pickState.highlightKind = highlightCurves;
}

void startPrimitiveSelectionTool() {
    clearAllSelectionFlags();
    pickState.highlightKind = highlightSurfacePrimitives;
}

void startSurfaceSelectionTool() {
    projectAllNodes();
    computeSurfaceScreenBounds();
    clearAllSelectionFlags();
    pickState.highlightKind = highlightSurfaceMeshes;
    // The surface filter's menu stands in the bar while the tool is current.
    if (MenuRef filterMenu = getBoundSubmenu(menuSurfacePick)) {
        insertMenuBarPopup(filterMenu);
        checkSurfacePickMenu(filterMenu);
        redrawMenuBar();
    }
}

void startVolumeSelectionTool() {
    selectionState.selectedNumber = 0;
    projectAllNodes();
    computeVolumeScreenBounds();
    clearAllSelectionFlags();
    pickState.highlightKind = highlightVolumeMeshes;
}

void startElementSelectionTool(int16_t tool) {
    pickState.pickKind = tool == toolSelectLineElement ? modelLineElements
                       : tool == toolSelectVolumeElement ? modelVolume
                                                         : modelSurface;
    pickState.highlightKind = highlightKindOfPickKind(pickState.pickKind);
    clearAllSelectionFlags();
    numberElements();
    projectAllNodes();
    // The pick-kind menu stands in the bar while an element tool is current; a change of
    // kind between the element tools leaves the one and starts the other, so it is never twice.
    if (MenuRef kindMenu = getBoundSubmenu(menuElementSelect)) {
        insertMenuBarPopup(kindMenu);
        redrawMenuBar();
    }
}

// --- Select All, Undo, Redo of the node, curve and primitive tools ---

void selectAllNodes() {
    rememberPreviousTool();
    markPickableNodes();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) toggleNodeSelection(modelTables.nodeTable[i]);
    redrawSelectedNodesHighlight(1);
    if (modelTables.nodeCount > 0) selectionState.undoAvailable = 1;
    updateSelectedNodeNumber();
}

void selectAllCurves() {
    rememberPreviousTool();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) toggleCurveSelection(modelTables.curveTable[c]);
    redrawAfterPick(redrawSelectedCurvesHighlight);
    if (modelTables.curveCount > 0)
        selectionState.undoAvailable = selectionState.selectionNotEmpty = selectionState.curvesSelected = 1;
    updateSelectedCurveNumber();
    updateNoMemberSelectedFlag();
    redrawShownMemberDiagrams();
}

void selectAllPrimitives() {
    rememberPreviousTool();
    for (int16_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
        togglePrimitiveSelection(modelTables.surfacePrimitiveTable[p]);
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        redrawSelectedPrimitivesHighlight(0);
    } else {
        redrawSelectedPrimitivesHighlight(1);
    }
    if (modelTables.surfacePrimitiveCount > 0) selectionState.undoAvailable = selectionState.selectionNotEmpty = 1;
    updateSelectedPrimitiveNumber();
    updateIntersectButton();
    updateFilletPrompt();
    // A mesh panel waiting for its bounding primitives takes them as it takes picked ones.
    routePickToMeshCommand();
    updateMeshReshapingSelection(pickState.highlightKind);
    refreshMeshOperationPanel();
    refreshMeshCarvingPanel(pickState.highlightKind);
}

void selectAllSurfaces() {
    rememberPreviousTool();
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) toggleSurfaceSelection(modelTables.surfaceMeshTable[s]);
    redrawAfterPick(redrawSelectedSurfacesHighlight);
    if (modelTables.surfaceMeshCount > 0) selectionState.undoAvailable = selectionState.selectionNotEmpty = 1;
    updateSelectedSurfaceNumber();
}

void selectAllVolumes() {
    rememberPreviousTool();
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) toggleVolumeSelection(modelTables.volumeMeshTable[v]);
    redrawAfterPick(redrawSelectedVolumesHighlight);
    if (modelTables.volumeMeshCount > 0) selectionState.undoAvailable = selectionState.selectionNotEmpty = 1;
    updateSelectedVolumeNumber();
}

void selectAllElements() {
    rememberPreviousTool();
    auto toggleAll = [](Element** elements, int32_t count) {
        for (int32_t e = 0; e < count; ++e) toggleElementSelection(elements[e]);
    };
    int16_t kind = pickState.pickKind;
    if (kind == modelLineElements) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                toggleAll(segment->lineElements, segment->lineElementCount);
    } else if (kind == modelVolume) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            toggleAll(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount);
    } else {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            toggleAll(modelTables.surfaceMeshTable[s]->elements, modelTables.surfaceMeshTable[s]->elementCount);
    }
    redrawAfterPick(redrawSelectedElementsHighlight);
    afterElementChange();
    updateSelectedElementNumber();
    refreshCoordinateValues();
    redrawShownMemberDiagrams();
    if (elementPickObserver) elementPickObserver();
}

template <typename T, typename Count>
void undoMarks(T** table, Count count) {
    for (Count i = 0; i < count; ++i) {
        T* item = table[i];
        item->keptAtUndo = item->selected ? 0 : 1;
        item->selected = 0;
    }
}

template <typename T, typename Count>
void redoMarks(T** table, Count count) {
    for (Count i = 0; i < count; ++i)
        if (table[i]->keptAtUndo == 0) table[i]->selected = 1;
}

void undoNodeSelection() {
    restoreViewImage();
    undoMarks(modelTables.nodeTable, modelTables.nodeCount);
}

void redoNodeSelection() {
    restoreViewImage();
    redoMarks(modelTables.nodeTable, modelTables.nodeCount);
    redrawSelectedNodesHighlight(0);
}

// The marks change before the picture goes back: a picture that holds the highlight is drawn anew.
void undoCurveSelection() {
    undoMarks(modelTables.curveTable, modelTables.curveCount);
    restoreViewImage();
}

void redoCurveSelection() {
    redoMarks(modelTables.curveTable, modelTables.curveCount);
    redrawAfterPick(redrawSelectedCurvesHighlight);
}

void undoPrimitiveSelection() {
    undoMarks(modelTables.surfacePrimitiveTable, modelTables.surfacePrimitiveCount);
    redrawSelectedPrimitivesHighlight(1);
}

void redoPrimitiveSelection() {
    redoMarks(modelTables.surfacePrimitiveTable, modelTables.surfacePrimitiveCount);
    redrawSelectedPrimitivesHighlight(1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Routing

bool startSelectionTool(int16_t tool) {
    switch (tool) {
    case toolSelectNode: startNodeSelectionTool(); return true;
    case toolSelectCurve: case toolBaseCurvePick: startCurveSelectionTool(); return true;
    case toolSelectSurface: startPrimitiveSelectionTool(); return true;
    case toolSelectSurfaceMesh: startSurfaceSelectionTool(); return true;
    case toolSelectVolumeMesh: startVolumeSelectionTool(); return true;
    case toolSelectLineElement: case toolSelectSurfaceElement: case toolSelectVolumeElement:
        startElementSelectionTool(tool);
        return true;
    default: return false;
    }
}

namespace {

// What every selection tool does first when it is left: the typed point and the bar's
// values belong to it.
void leaveToolFields() {
    toolState[wordCurrentTool] = toolNone;
    closeCoordinateInputBox();
    resetCoordinateBar();
}

}  // namespace

void clearNodeSelectionAndRestoreView() {
    restoreViewImage();
    clearNodeSelection();
}

void clearCurveSelectionAndRestoreView() {
    clearCurveMarks();
    restoreViewImage();
}

void clearPrimitiveSelectionAndRestoreView() {
    restoreViewImage();
    clearPrimitiveSelection();
}

bool leaveSelectionTool(int16_t tool) {
    switch (tool) {
    case toolSelectNode:
        leaveToolFields();
        clearNodeSelectionAndRestoreView();
        hideNumberDisplay();
        return true;
    case toolSelectCurve: case toolBaseCurvePick:
        leaveToolFields();
        clearCurveSelectionAndRestoreView();
        // Curves deleted while the tool was current can no longer come back.
        purgeDiscardedCurves();
        hideNumberDisplay();
        return true;
    case toolSelectSurface:
        leaveToolFields();
        clearPrimitiveSelectionAndRestoreView();
        purgeDiscardedSurfacePrimitives();
        hideNumberDisplay();
        return true;
    case toolSelectSurfaceMesh:
        leaveToolFields();
        removeMenuFromMenuBar(menuSurfacePick);
        redrawMenuBar();
        saveAndClearSurfaceSelection();
        restoreViewImage();
        purgeDiscardedSurfaceMeshes();
        hideNumberDisplay();
        return true;
    case toolSelectVolumeMesh:
        leaveToolFields();
        saveAndClearVolumeSelection();
        restoreViewImage();
        purgeDiscardedVolumeMeshes();
        hideNumberDisplay();
        return true;
    case toolSelectLineElement: case toolSelectSurfaceElement: case toolSelectVolumeElement:
        leaveToolFields();
        saveAndClearElementSelection();
        restoreViewImage();
        removeMenuFromMenuBar(menuElementSelect);
        redrawMenuBar();
        hideNumberDisplay();
        return true;
    case toolMarkContour: leaveCommandTool(); return true;
    default: return false;
    }
}

void leaveCommandTool() {
    closeCoordinateInputBox();
    toolState[wordCurrentTool] = toolNone;
    restoreViewImage();
}

namespace {
bool pressSelectionToolOnce(int16_t tool);
bool runSelectionToolPress(int16_t tool);

// The tools whose double click the active attribute window answers.
bool doubleClickGoesToActiveWindow(int16_t tool) {
    if (boundaryConditionPanel && activeAttributeWindow == boundaryConditionPanel)
        return tool == toolSelectNode || tool == toolSelectCurve || tool == toolSelectSurfaceMesh;
    if (dynamicMotionPanel && activeAttributeWindow == dynamicMotionPanel)
        return tool == toolSelectNode || tool == toolSelectCurve || tool == toolSelectSurfaceMesh ||
               tool == toolSelectVolumeMesh;
    const bool meshOrElementTool = tool == toolSelectCurve || (tool >= toolSelectSurfaceMesh && tool <= toolSelectVolumeElement);
    if (elementPropertyWindow && activeAttributeWindow == elementPropertyWindow) return meshOrElementTool;
    if (fieldWindow && activeAttributeWindow == fieldWindow) return tool == toolSelectNode || meshOrElementTool;
    return isLocalAxisWindowActive() && tool >= toolSelectNode && tool <= toolSelectVolumeElement;
}
}

bool pressSelectionTool(int16_t tool) {
    // A double click while the load window is active assigns its set to what is under it.
    bool doubleClick = takeDoubleClickFlag();
    // The influence-line panel takes its section or node from the press.
    if (!doubleClick && pickInfluenceSectionAtPress(tool)) return true;
    // A press on a point force's arrow moves the force along its carrier.
    if (!doubleClick && dragPointForceAtPress()) return true;
    // A click on a load symbol picks its set before the tool's own click.
    if (!doubleClick && (tool == toolSelectNode || tool == toolSelectCurve || tool == toolBaseCurvePick ||
                         tool == toolSelectSurface || (tool >= toolSelectSurfaceMesh && tool <= toolSelectVolumeElement)) &&
        pickLoadSetAtClick(isKeyDown(keyShift), cursorPointInView())) {
        // A picked point force goes on along its carrier while the button stays down.
        LoadSet* picked = attributeSetTables.currentLoadSet;
        if (picked && picked->loadKind == loadPointForce) dragPointLoadAlongCarrier(picked, cursorPointInView());
        return true;
    }
    if (doubleClick && loadConditionPanel && activeAttributeWindow == loadConditionPanel &&
        tool >= toolSelectNode && tool <= toolSelectVolumeElement) {
        beepWarning();
        checkAttributeMenuForActiveWindow(false);
        bool taken = pressSelectionToolOnce(tool);
        assignLoadSetAtCursor();
        return taken;
    }
    if (doubleClick && doubleClickGoesToActiveWindow(tool)) {
        bool taken = pressSelectionToolOnce(tool);
        dispatchDoubleClickToAttributeWindow(true);
        return taken;
    }
    bool taken = pressSelectionToolOnce(tool);
    // Over member diagrams an element pick goes to "Diagram Info".
    if (!followPickInDiagramInfo(tool, doubleClick, activeAttributeWindow != nullptr))
        followPickInInfoWindow(tool, doubleClick);
    return taken;
}

namespace {

bool pressSelectionToolOnce(int16_t tool) {
    bool taken = runSelectionToolPress(tool);
    if (taken) {
        showSelectedNumberInBar();
        keepSelectedNumbers();
    }
    return taken;
}

bool runSelectionToolPress(int16_t tool) {
    switch (tool) {
    case toolSelectNode: handleNodeSelectionClick(); return true;
    case toolSelectCurve: case toolBaseCurvePick:
        handleCurveSelectionClick();
        if (tool == toolBaseCurvePick) checkBaseCurveSelection();
        else if (curvePickObserver) curvePickObserver();
        updateIncludeExcludeButtons();
        refreshStageList();
        return true;
    case toolSelectSurface: handlePrimitiveSelectionClick(); return true;
    case toolSelectSurfaceMesh:
        handleSurfaceSelectionClick();
        if (surfacePickObserver) surfacePickObserver();
        updateIncludeExcludeButtons();
        refreshStageList();
        return true;
    case toolSelectVolumeMesh:
        handleVolumeSelectionClick();
        updateIncludeExcludeButtons();
        refreshStageList();
        return true;
    case toolSelectLineElement: case toolSelectSurfaceElement: case toolSelectVolumeElement:
        handleElementSelectionClick();
        return true;
    default: return false;
    }
}

}  // namespace

void selectAllForCurrentTool() {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: selectAllNodes(); break;
    case toolSelectCurve: selectAllCurves(); break;
    case toolSelectSurface: selectAllPrimitives(); break;
    case toolSelectSurfaceMesh: selectAllSurfaces(); break;
    case toolSelectVolumeMesh: selectAllVolumes(); break;
    case toolSelectLineElement: case toolSelectSurfaceElement: case toolSelectVolumeElement:
        selectAllElements();
        break;
    default:
        refreshStageList();
        return;
    }
    showSelectedNumberInBar();
    refreshStageList();
}

bool hasSelectionUndo(int16_t tool) {
    return tool == toolSelectNode || isCurveSelectionTool(tool) || tool == toolSelectSurface;
}

bool undoSelectionOfCurrentTool() {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: undoNodeSelection(); return true;
    case toolSelectCurve: case toolBaseCurvePick: undoCurveSelection(); return true;
    case toolSelectSurface: undoPrimitiveSelection(); return true;
    default: return false;
    }
}

bool redoSelectionOfCurrentTool() {
    switch (toolState[wordCurrentTool]) {
    case toolSelectNode: redoNodeSelection(); return true;
    case toolSelectCurve: case toolBaseCurvePick: redoCurveSelection(); return true;
    case toolSelectSurface: redoPrimitiveSelection(); return true;
    default: return false;
    }
}

void setElementPickKind(int16_t position) {
    if (position >= 1 && position <= 3) {
        if (pickState.pickKind == position) return;
        pickState.pickKind = position;
        selectTool((int16_t)(toolSelectLineElement + position - 1));
    }
    pickState.highlightKind = highlightKindOfPickKind(pickState.pickKind);
    saveAndClearElementSelection();
}

// ---------------------------------------------------------------------------
// Mouse down

void handleNodeSelectionClick() {
    rememberPreviousTool();
    if (!isKeyDown(keyShift)) clearNodeSelection();
    markPickableNodes();
    Node* picked = pickNodeAtCursor();
    // While a load corner is edited, the clicked node gives its point.
    if (picked && cornerDialog && isObjectDisplayed(picked)) {
        takeCornerFromNode(picked);
        return;
    }
    if (bucketMode) {
        if (picked && isObjectDisplayed(picked) && assignActiveSetToNode(picked)) return;
        if (!picked) checkAttributeMenuForActiveWindow(false);
    }
    // With the Node Info window on it, a press on its node drags the node.
    if (picked && !isKeyDown(keyShift) && nodeInfoWindow && picked == infoWindowState.currentNode) {
        if (!picked->selected) toggleNodeSelection(picked);
        if (dragNodeInInfoWindow(picked)) {
            redrawSelectedNodesHighlight(1);
            afterNodeChange();
            return;
        }
    }
    // With the element stiffness view open, the one picked node is dragged the same way.
    if (picked && !isKeyDown(keyShift) && isObjectDisplayed(picked) && elementStiffnessViewTakesNodes()) {
        if (!picked->selected) toggleNodeSelection(picked);
        if (dragNodeForElementStiffnessView(picked)) {
            redrawSelectedNodesHighlight(1);
            afterNodeChange();
            return;
        }
        toggleNodeSelection(picked);
    }
    if (picked && isObjectDisplayed(picked)) toggleNodeSelection(picked);
    toggleByWindow([](const PixelRect& rect, uint8_t) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            if (isObjectDisplayed(node) && isNodeInWindow(node, rect)) toggleNodeSelection(node);
        }
    });
    redrawSelectedNodesHighlight(1);
    afterNodeChange();
}

// In the greenhouse edition a member is the run of one property set, except over the
// load window, whose sets lie along straight runs; an empty selection grows nothing.
void selectContinuingCurves() {
    updateNoMemberSelectedFlag();
    if (isGreenhouseVariant() && diagramDisplayOrder.noMemberSelected) return;
    extendCurveSelectionToContinuations(isGreenhouseVariant() && !loadConditionPanel, true);
}

void handleCurveSelectionClick() {
    pickState.clickPoint = PixelPoint{noPointCoordinate, noPointCoordinate};
    rememberPreviousTool();
    if (!isKeyDown(keyShift)) clearCurveMarks();
    bool window = toggleByWindow([](const PixelRect& rect, uint8_t mode) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (doesCurvePassWindow(modelTables.curveTable[c], rect, mode)) toggleCurveSelection(modelTables.curveTable[c]);
    });
    if (!window) {
        Curve* picked = pickCurveAtCursor();
        if (bucketMode) {
            if (picked && assignActiveSetToCurve(picked)) return;
            if (!picked) checkAttributeMenuForActiveWindow(false);
        }
        if (picked) {
            pickState.clickPoint = pickState.lastCursorPoint;
            toggleCurveSelection(picked);
        }
    }
    if (selectionState.continuationSwitch) selectContinuingCurves();
    redrawAfterPick(redrawSelectedCurvesHighlight);
    afterCurveChange();
    redrawShownMemberDiagrams();
}

// The inside test takes the screen box of the primitive's lines, the crossing test the lines.
bool doesPrimitivePassWindow(const SurfacePrimitive* primitive, const PixelRect& rect, uint8_t mode) {
    if (!passesPrimitiveDisplayFilter(primitive) || !primitive->shownFlags[1] || !primitive->pickable) return false;
    if (mode == windowModeInside) {
        measureSurfacePrimitiveExtents(primitive);
        const PixelRect& box = passWindowBox;
        return box.left <= box.right && box.left >= rect.left && box.right <= rect.right && box.top >= rect.top &&
               box.bottom <= rect.bottom;
    }
    passWindowBox = rect;
    return testSurfacePrimitiveInBox(primitive);
}

void handlePrimitiveSelectionClick() {
    rememberPreviousTool();
    if (!isKeyDown(keyShift)) clearPrimitiveSelection();
    setCurrentSurfacePrimitive(nullptr);
    bool window = toggleByWindow([](const PixelRect& rect, uint8_t mode) {
        for (int16_t p = 0; p < modelTables.surfacePrimitiveCount; ++p)
            if (doesPrimitivePassWindow(modelTables.surfacePrimitiveTable[p], rect, mode))
                togglePrimitiveSelection(modelTables.surfacePrimitiveTable[p]);
    });
    if (!window) {
        if (SurfacePrimitive* picked = pickPrimitiveAtCursor()) {
            setCurrentSurfacePrimitive(picked);
            togglePrimitiveSelection(picked);
            // Kept for the primitive commands, with the hit's parameters in primitivePick;
            // the primitive mesh panel finds the clicked region by them.
            pickState.clickPoint = pickState.lastCursorPoint;
            pickedPrimitiveParameter[0] = primitivePick.parameters[0];
            pickedPrimitiveParameter[1] = primitivePick.parameters[1];
        }
    }
    redrawSelectedPrimitivesHighlight(1);
    uint8_t any = 0;
    for (int16_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) any |= modelTables.surfacePrimitiveTable[p]->selected;
    selectionState.undoAvailable = selectionState.selectionNotEmpty = any ? 1 : 0;
    updateSelectedPrimitiveNumber();
    updateIntersectButton();
    updateFilletPrompt();
    routePickToMeshCommand();
    updateMeshReshapingSelection(pickState.highlightKind);
    refreshMeshOperationPanel();
    refreshMeshCarvingPanel(pickState.highlightKind);
}

SurfaceMesh* selectSurfacesAtClick() {
    // A surface used by two volumes lies between them; the others are outer surfaces.
    bool filtered = intraSurfacesOnly || outerSurfacesOnly;
    if (filtered) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->volumeUseCount = 0;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            for (int16_t s = 0; s < modelTables.volumeMeshTable[v]->surfaceCount; ++s)
                ++modelTables.volumeMeshTable[v]->surfaces[s]->volumeUseCount;
    }
    SurfaceMesh* picked = nullptr;
    // One pass: a window, else the surface under the cursor; true when it took a surface.
    auto pass = [&picked](bool (*meets)(const SurfaceMesh*)) {
        int32_t toggled = 0;
        bool window = !bucketMode && toggleByWindow([&](const PixelRect& rect, uint8_t mode) {
            computeSurfaceScreenBounds();
            for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
                SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
                if (!isSurfaceMeshDisplayed(surface) || !meets(surface)) continue;
                bool passes = mode == windowModeInside ? isSurfaceInsideRubberBand(surface, rect)
                                                       : doesSurfaceCrossRubberBand(surface, rect);
                if (!passes) continue;
                toggleSurfaceSelection(surface);
                ++toggled;
            }
        });
        if (window) return toggled > 0;
        int32_t s, e;
        if (!findSurfaceElementAtCursor(&s, &e) || !meets(modelTables.surfaceMeshTable[s])) return false;
        picked = modelTables.surfaceMeshTable[s];
        return true;
    };
    bool taken = false;
    if (intraSurfacesOnly) taken = pass([](const SurfaceMesh* s) { return s->volumeUseCount >= 2; });
    else if (outerSurfacesOnly) taken = pass([](const SurfaceMesh* s) { return s->volumeUseCount < 2; });
    if (!taken) {
        uint8_t intra = intraSurfacesOnly;
        intraSurfacesOnly = 0;
        pass([](const SurfaceMesh*) { return true; });
        intraSurfacesOnly = intra;
    }
    return picked;
}

void handleSurfaceSelectionClick() {
    // Up and Down list the surfaces under the last click only when it picked one.
    pickState.clickPoint = PixelPoint{noPointCoordinate, noPointCoordinate};
    rememberPreviousTool();
    // The volume panel's aid takes the click first; empty space goes on to the ordinary pick.
    if (pickSurfaceForSelectionAid()) {
        pickState.clickPoint = pickState.lastCursorPoint;
        redrawAfterPick(redrawSelectedSurfacesHighlight);
        afterSurfaceChange();
        return;
    }
    if (!isKeyDown(keyShift)) saveAndClearSurfaceSelection();
    SurfaceMesh* picked = selectSurfacesAtClick();
    if (bucketMode) {
        if (picked && assignActiveSetToSurface(picked)) return;
        if (!picked) checkAttributeMenuForActiveWindow(false);
    }
    if (picked) {
        toggleSurfaceSelection(picked);
        pickState.clickPoint = pickState.lastCursorPoint;
    }
    if (isKeyDown(keyControl)) deselectSharedSurfaces();
    redrawAfterPick(redrawSelectedSurfacesHighlight);
    afterSurfaceChange();
}

void handleVolumeSelectionClick() {
    pickState.clickPoint = PixelPoint{noPointCoordinate, noPointCoordinate};
    rememberPreviousTool();
    if (!isKeyDown(keyShift)) saveAndClearVolumeSelection();
    bool window = toggleByWindow([](const PixelRect& rect, uint8_t mode) {
        computeVolumeScreenBounds();
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!isVolumeMeshDisplayed(volume)) continue;
            bool passes = mode == windowModeInside ? isVolumeInsideRubberBand(volume, rect)
                                                   : doesVolumeCrossRubberBand(volume, rect);
            if (passes) toggleVolumeSelection(volume);
        }
    });
    if (!window) {
        VolumeMesh* picked = pickVolumeAtCursor();
        if (bucketMode) {
            if (picked && assignActiveSetToVolume(picked)) return;
            if (!picked) checkAttributeMenuForActiveWindow(false);
        }
        if (picked) {
            toggleVolumeSelection(picked);
            pickState.clickPoint = pickState.lastCursorPoint;
        }
    }
    redrawAfterPick(redrawSelectedVolumesHighlight);
    afterVolumeChange();
}

void updateSelectedElementNumber() {
    selectionState.selectedNumber = 0;
    double own = -1;
    int32_t position = 0;
    bool seen = false;
    forEachElementListOfFamily(pickState.pickKind, [&](Element** elements, int32_t count) {
        for (int32_t e = 0; e < count; ++e) {
            ++position;
            if (!elements[e]->selected) continue;
            if (seen) {
                selectionState.selectedNumber = 0;
                own = -1;
                return false;
            }
            seen = true;
            selectionState.selectedNumber = position;
            own = elements[e]->index + 1;
        }
        return true;
    });
    coordinateBar.coordinateSingleValue[0] = selectionState.selectedNumber;
    coordinateBar.coordinateSingleValue[1] = own;
}

void handleElementSelectionClick() {
    rememberPreviousTool();
    if (!isKeyDown(keyShift)) saveAndClearElementSelection();
    Element* picked = pickEntityUnderCursor();
    if (bucketMode) {
        if (picked && assignActiveSetToElement(picked)) return;
        if (!picked) checkAttributeMenuForActiveWindow(false);
    }
    if (picked) {
        toggleElementSelection(picked);
        // Both halves of a split quadratic edge go together.
        if (pickState.pickKind == modelLineElements)
            if (Element* partner = findNextLineElement(picked)) partner->selected = 1;
    } else if (analysisSettings.modelClass == modelLineElements && pickCurveAtCursor()) {
        reportNotice("No element on this curve.  Divide the curve to create elements.");
    }
    redrawAfterPick(redrawSelectedElementsHighlight);
    afterElementChange();
    updateSelectedElementNumber();
    refreshCoordinateValues();
    redrawShownMemberDiagrams();
    if (elementPickObserver) elementPickObserver();
}

// ---------------------------------------------------------------------------
// Highlights

void drawPointHighlightMarker(const double point[3]) {
    if (!point) return;
    int32_t w[2];
    projectPointToWindow(point, w);
    int32_t a = 2, b = 3;
    if (OutputTarget == outputToPrinter) {
        a = (int32_t)(2.0 * printScale);
        b = (int32_t)(3.0 * printScale);
    }
    drawRectangleOutline(w[0] - a, w[1] - a, w[0] + b, w[1] + b);
}

void redrawSelectedNodesHighlight(uint8_t restore) {
    if (!isTool(toolSelectNode) || curvesLeftOutOfPicture() || !beginHighlight(restore)) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->selected) drawPointHighlightMarker(modelTables.nodeTable[i]->coordinates);
    endSelectionHighlight();
}

void highlightSingleNode(const Node* node, uint8_t) {
    if (!node || !currentViewWindow) return;
    presentMainViewImage();
    beginWindowDrawing(currentViewWindow, 0);
    selectHighlightPen();
    drawPointHighlightMarker(node->coordinates);
    endHighlight();
}

void redrawSelectedCurvesHighlight(uint8_t restore) {
    if (pickState.selectionFollower) pickState.selectionFollower();
    const int16_t tool = toolState[wordCurrentTool];
    if (!(isCurveSelectionTool(tool) || isGreenhouseEditTool(tool)) || curvesLeftOutOfPicture() ||
        !beginHighlight(restore))
        return;
    uint8_t shaded = DisplayFlags[flagFrameMembersShaded];
    DisplayFlags[flagFrameMembersShaded] = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) drawCurveObject(modelTables.curveTable[c], false);
    DisplayFlags[flagFrameMembersShaded] = shaded;
    endSelectionHighlight();
}

// Light-blue areas with black outlines: the area first, so the outline stays on top.
void redrawSelectedPrimitivesHighlight(uint8_t restore) {
    if (primitiveRegionPreviewShown && previewPrimitive == currentSurfacePrimitive && isTool(toolSelectSurface)) {
        drawPrimitiveRegionPreview();
        return;
    }
    if (!isTool(toolSelectSurface) || !beginHighlight(restore)) return;
    selectLightBluePen();
    setLightBlueFillBrush();
    currentEdgePen = PenTable.pens[penLightBlue1];
    auto shown = [](const SurfacePrimitive* p) { return p->selected && p->pickable; };
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        if (shown(modelTables.surfacePrimitiveTable[i])) fillSurfacePrimitive(modelTables.surfacePrimitiveTable[i]);
    selectBlackPen();
    for (int16_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
        if (shown(modelTables.surfacePrimitiveTable[i])) drawSurfacePrimitive(modelTables.surfacePrimitiveTable[i]);
    endSelectionHighlight();
}

void redrawSelectedSurfacesHighlight(uint8_t restore) {
    if (!isTool(toolSelectSurfaceMesh) || !beginHighlight(restore)) return;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface->selected && isSurfaceMeshDisplayed(surface)) drawSurfaceHighlight(surface);
    }
    drawUnclosedSurfaceGapLines();
    endSelectionHighlight();
}

void redrawSelectedVolumesHighlight(uint8_t restore) {
    if (!isTool(toolSelectVolumeMesh) || !beginHighlight(restore)) return;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->selected && isVolumeMeshDisplayed(volume)) drawVolumeHighlight(volume);
    }
    endSelectionHighlight();
}

namespace {

void drawSelectedElements(int16_t kind) {
    auto solids = [] {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
                if (modelTables.volumeMeshTable[v]->elements[e]->selected)
                    drawSolidElementEdges(modelTables.volumeMeshTable[v]->elements[e], true);
    };
    auto planars = [](bool withPropertyOnly) {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
            projectNodesOf(surface->elements, surface->elementCount);
            for (int32_t e = 0; e < surface->elementCount; ++e) {
                Element* element = surface->elements[e];
                if (element->selected && (!withPropertyOnly || getPropertySetInCurrentStage(element)))
                    drawPlanarElementOutline(element);
            }
        }
    };
    auto lines = [](bool withPropertyOnly) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                projectNodesOf(segment->lineElements, segment->lineElementCount);
                for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                    Element* element = segment->lineElements[e];
                    if (element->selected && (!withPropertyOnly || getPropertySetInCurrentStage(element)))
                        drawLineElementHighlight(element);
                }
            }
    };
    switch (kind) {
    case highlightLineElements: lines(false); break;
    case highlightPlanarElements: planars(false); lines(true); break;
    case highlightSolidElements: solids(); planars(true); lines(true); break;
    default: solids(); planars(false); lines(false); break;
    }
}

}  // namespace

void redrawSelectedElementsHighlight(uint8_t restore) {
    if (pickState.selectionFollower) pickState.selectionFollower();
    if (!isElementSelectionTool(toolState[wordCurrentTool]) || !beginHighlight(restore)) return;
    drawSelectedElements(pickState.highlightKind);
    endSelectionHighlight();
}

// The other tools' pictures hold no element highlight, so it goes straight on the window.
void redrawElementHighlight(uint8_t restore) {
    if (!currentViewWindow) return;
    if (restore) restoreViewImage();
    // The highlight is drawn opaque: the XOR pick marker comes off first and over it after.
    hidePrimitivePickMarker();
    beginWindowDrawing(currentViewWindow, 0);
    selectHighlightPen();
    setCopyPenMode();
    drawSelectedElements(0);
    endHighlight();
}

// ---------------------------------------------------------------------------
// The dispatcher of the highlight, called after whole-view redraws too.

void redrawSelectionHighlight() {
    if (openGlViewFlag) glEdgeMode = glEdgeHighlight;
    switch (pickState.highlightKind) {
    case highlightCurves: redrawSelectedCurvesHighlight(0); break;
    case highlightSurfaceMeshes: redrawSelectedSurfacesHighlight(0); break;
    case highlightVolumeMeshes: redrawSelectedVolumesHighlight(0); break;
    case highlightNodes: redrawSelectedNodesHighlight(0); break;
    case highlightSurfacePrimitives: redrawSelectedPrimitivesHighlight(0); break;
    case highlightLineElements: case highlightPlanarElements: case highlightSolidElements:
        redrawSelectedElementsHighlight(0);
        break;
    default: break;
    }
    if (openGlViewFlag) glEdgeMode = glEdgeNormal;
    // The member "Diagram Info" samples keeps its end nodes ringed over the highlight.
    drawDiagramInfoMarks();
}

void drawSelectionHighlightIntoGlFrame() {
    int16_t kind = pickState.highlightKind;
    if (!openGlViewFlag || !isDrawnIntoGlFrame(kind)) return;
    redrawSelectionHighlight();
    highlightKindInViewImage = kind;
    highlightSignatureInViewImage = selectionSignature(kind);
}
