// The command dispatcher: menu id to handler, the report of items not built yet,
// the menu refresh on every popup, the sub-mode selectors of the tool palettes and
// the nodal-value commands.
#include "shell/command_dispatch.h"

#include "graphics/rendering/crack_tip_marks.h"
#include "graphics/rendering/element_marks.h"
#include "graphics/views/views.h"
#include "graphics/views/camera_view.h"
#include "mesh/marked_edge_chains.h"
#include "graphics/views/data_info_window.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_navigation.h"

#include "geometry/geometry_kinds.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/stock_pens.h"

#include "analysis/drivers/seepage_slope.h"
#include "shell/object_numbers.h"
#include "shell/rainfall_window.h"
#include "shell/project_window.h"
#include "shell/slip_circle_window.h"
#include "attributes/windows/water_table_window.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/property_window.h"
#include "attributes/windows/weighted_cases_window.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/corner_rounding.h"
#include "geometry/geometry_menus.h"
#include "geometry/whole_model_transforms.h"
#include "attributes/records/loads.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "geometry/primitive_tools.h"
#include "graphics/views/graphics_menus.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "greenhouse/clamp_status_window.h"
#include "greenhouse/frame_diagram_windows.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/greenhouse_solve.h"
#include "mesh/duplication_panels.h"
#include "mesh/element_remeshing.h"
#include "mesh/element_removal.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/node_coalescing.h"
#include "mesh/object_joining.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "model/solid_node_senses.h"
#include "model/stage_list_window.h"
#include "model/stage_object_lists.h"
#include "model/stage_window.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/interface_language.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/flow_discharge.h"
#include "results/flow_path.h"
#include "results/mohr_circle.h"
#include "results/traveling_load_panel.h"
#include "results/yield_surface.h"
#include "results/result_windows.h"
#include "results/contour_probe.h"
#include "results/clip_section_diagram.h"
#include "results/cross_planes.h"
#include "results/parallel_planes.h"
#include "results/diagram_menus.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/deformed_shape.h"
#include "results/mode_shape_control.h"
#include "results/nodal_value_window.h"
#include "results/result_menus.h"
#include "graphics/views/selection.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/custom_views.h"
#include "shell/file_menu.h"
#include "shell/help_menu.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/tool_button_states.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_aids.h"
#include "platform/dialog_items.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/tool_bar_controls.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/frame_window.h"
#include "shell/layer_palette.h"
#include "shell/object_list_window.h"
#include "shell/preferences_sheet.h"
#include "shell/tool_bars.h"
#include "shell/view_menu.h"
#include "teaching/teaching_menus.h"
#include "shell/view_images.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <initializer_list>
#include <cstring>
#include <vector>

int16_t dispatchedMenuId = 0;
MenuDispatchObserver menuDispatchObserver = nullptr;

// ---------------------------------------------------------------------------
// Reporting what is not built yet

// The item's text as the user reads it: without & marks and trailing dots.
static void readableItemText(const char* text, char* out, size_t capacity) {
    size_t n = 0;
    for (const char* c = text; *c && n + 1 < capacity; ++c) {
        if (*c == '&' && c[1] != '&') continue;
        if (*c == '&') ++c;
        out[n++] = *c;
    }
    while (n > 0 && (out[n - 1] == '.' || out[n - 1] == ' ')) --n;
    out[n] = 0;
}

static void reportChosenMenuItem(int16_t position) {
    MenuRef menu = menuHandleById(dispatchedMenuId);
    int32_t command = getMenuEntryCommand(menu, position - 1);
    // An item that opens a submenu is reached by its table number (accelerators).
    if (command <= 0)
        if (const MenuRecord* record = findMenuRecord(dispatchedMenuId)) {
            int16_t at = 0;
            for (const MenuItemEntry* item = record->items; item->flags != menuItemListEnd; ++item)
                if (++at == position) command = item->command;
        }
    if (command > 0) leaveCurrentCommand((int16_t)-(command > 32767 ? 32767 : command));

    char text[256] = "", readable[256];
    getMenuEntryText(menu, position - 1, text, sizeof text);
    readableItemText(text, readable, sizeof readable);
    char what[300];
    if (readable[0])
        snprintf(what, sizeof what, "The command \"%s\"", readable);
    else
        snprintf(what, sizeof what, "This command");
    reportCommandNotAvailable(what);
}

void registerChosenItemReportOfMenus() { registerChosenItemReport(reportChosenMenuItem); }

namespace {

// The axis conversion with the loads when asked; its own inverse, so Undo and Redo run it again.
void applyAxisConversionToModel() {
    convertModelAxes(coordinateConversion.axis.rule);
    if (coordinateConversion.axis.changeLoadDirection) convertLoadDirectionsForAxisRule(coordinateConversion.axis.rule);
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

// Edit > "Convert Coordinate": 1 "Axis", 2 "Scale".
void runCoordinateConversion(int16_t position) {
    if (position == 1) {
        if (!runAxisConversionDialog()) return;
        applyAxisConversionToModel();
        coordinateConversion.axis.undoable = 1;
        coordinateConversion.axis.redoable = 0;
        setLastCommand(commandAxisConversion);
        return;
    }
    if (position != 2) {
        handleConvertCoordinateMenu(position);
        return;
    }
    if (!runScaleConversionDialog() || !scaleModelGeometry(coordinateConversion.scale)) return;
    const ScaleConversionSettingsRecord& s = coordinateConversion.scale;
    if (s.applyToGrid) GridSettings.gridScale *= std::fabs(s.factor);
    // The model stays the same size on the screen about the same place.
    ViewState.baseScale /= std::fabs(s.factor);
    scalePoint(s, ViewState.viewOrigin);
    applyZoomFactor();
    updateScaledViewMatrix();
    // What was parked or kept for Undo has the old coordinates: no step before this one
    // can be taken back.
    coordinateConversion.axis.undoable = coordinateConversion.axis.redoable = 0;
    forgetMeshSteps();
    forgetEditSteps();
    selectionState.undoAvailable = 0;
    selectionState.redoStepCount = 0;
    modelFileState.modelModifiedFlag = 1;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
}

constexpr int16_t editUndoPosition = 1, editRedoPosition = 2, editClearPosition = 7, editLinkMergePosition = 10,
                  editAbsorbNodesPosition = 11, editSeparatePosition = 12,
                  editEdgeToCurvePosition = 15, editProjectPosition = 17,
                  editSelectAllPosition = 22,
                  editPreferencesPosition = 29, editFollowParentsPosition = 31, editUnhookFromParentsPosition = 32;

// "Separate" of the Edit and mesh-editing menus acts on the kind of the current selection.
void separateBySelectionKind() {
    const int16_t kind = pickState.highlightKind;
    if (kind == highlightCurves) {
        collectSelectedCurves();
        separateSelectedCurves();
        return;
    }
    separateSelectedObjects(kind == highlightCurves           ? SeparationKind::curves
                            : kind == highlightLineElements   ? SeparationKind::lineElements
                            : kind == highlightPlanarElements ? SeparationKind::surfaceElements
                            : kind == highlightSolidElements  ? SeparationKind::volumeElements
                                                              : SeparationKind::other);
}

// "Link / Merge" links curves, merges surface meshes, joins nodes; Undo and Redo take
// the merge's duplicate replacement while it is the last step.
void linkOrMergeByHighlightKind(int16_t kind) {
    if (kind == highlightCurves) {
        collectSelectedCurves();
        linkSelectedCurves();
    } else if (kind == highlightSurfaceMeshes) {
        collectSelectedSurfaces();
        mergeSelectedSurfaceMeshes();
    } else if (kind == highlightVolumeMeshes) {
        collectSelectedVolumes();
        mergeSelectedVolumeMeshes();
    } else if (kind == highlightNodes) {
        absorbSelectedNodes();
    } else {
        return;
    }
    setLastCommand(commandLinkMerge);
}

// Undo, Redo and Select All belong to the current selection tool; the rest of the Edit
// menu to the geometry commands. Redo takes back only what an Undo took.
void handleEditMenuOfTools(int16_t position) {
    if (position == editPreferencesPosition) {
        openPreferences();
        return;
    }
    // Whether the selected curves and surface meshes leave a stage with what they bound.
    if (position == editFollowParentsPosition || position == editUnhookFromParentsPosition) {
        setFollowsParentOfSelection(position == editFollowParentsPosition);
        updateEditMenuState();
        return;
    }
    // A case deleted in the Load Combination window, while that is the last step.
    if (position == editUndoPosition && undoLoadCombinationDeletion()) {
        updateEditMenuState();
        return;
    }
    // The crack-tip quarter points, while they are the last step: Undo puts the mid-side
    // nodes back, Redo moves them again.
    if (isCrackTipLastStep() && ((position == editUndoPosition && meshEditingState().crackTipMarksShown) ||
                                 (position == editRedoPosition && !meshEditingState().crackTipMarksShown))) {
        toggleCrackTipQuarterPoints();
        redrawCrackTipView();
        updateEditMenuState();
        return;
    }
    int16_t tool = toolState[wordCurrentTool];
    // The axis conversion, while it is the last step, is taken back and made again by
    // running it once more.
    if (toolState[wordLastCommand] == commandAxisConversion &&
        ((position == editUndoPosition && coordinateConversion.axis.undoable) ||
         (position == editRedoPosition && coordinateConversion.axis.redoable))) {
        applyAxisConversionToModel();
        std::swap(coordinateConversion.axis.undoable, coordinateConversion.axis.redoable);
        updateEditMenuState();
        return;
    }
    // The last projection, while it is the last step.
    if ((position == editUndoPosition && undoProjection()) || (position == editRedoPosition && redoProjection())) {
        updateEditMenuState();
        return;
    }
    if (position == editProjectPosition) {
        openProjectWindow();
        updateEditMenuState();
        return;
    }
    // The last fillet, while it is the last step, panel open or not.
    if (toolState[wordLastCommand] == commandFillet &&
        ((position == editUndoPosition && filletState().undoable) ||
         (position == editRedoPosition && filletState().redoable))) {
        if (position == editUndoPosition) undoFillet();
        else redoFillet();
        updateEditMenuState();
        return;
    }
    if (position == editSeparatePosition) {
        separateBySelectionKind();
        updateEditMenuState();
        return;
    }
    if (position == editLinkMergePosition) {
        linkOrMergeByHighlightKind(pickState.highlightKind);
        updateEditMenuState();
        return;
    }
    if (position == editAbsorbNodesPosition) {
        const int16_t kind = pickState.highlightKind;
        absorbNodesCommand(kind == highlightCurves          ? AbsorptionScope::curves
                           : kind == highlightSurfaceMeshes ? AbsorptionScope::surfaces
                           : kind == highlightVolumeMeshes  ? AbsorptionScope::volumes
                           : kind == highlightNodes         ? AbsorptionScope::nodes
                                                            : AbsorptionScope::none);
        updateEditMenuState();
        return;
    }
    if (position == editEdgeToCurvePosition) {
        openEdgeToCurvePanel();
        updateEditMenuState();
        return;
    }
    // The last conversion of element edges, while it is the last step, panel open or not.
    if (toolState[wordLastCommand] == commandEdgeToCurve &&
        ((position == editUndoPosition && undoEdgeToCurve()) || (position == editRedoPosition && redoEdgeToCurve()))) {
        updateEditMenuState();
        return;
    }
    // The duplicate replacement of the last surface merge, while it is the last step.
    if (toolState[wordLastCommand] == commandLinkMerge &&
        ((position == editUndoPosition && undoLinkOrMerge()) || (position == editRedoPosition && redoLinkOrMerge()))) {
        updateEditMenuState();
        return;
    }
    if (position == editUndoPosition && isPlaneDeletionUndoable()) {
        restoreDeletedPlane();
        updateEditMenuState();
        return;
    }
    // The contour labels of the Mark contour tool are its steps.
    if (tool == toolMarkContour &&
        (position == editUndoPosition || position == editRedoPosition || position == editClearPosition)) {
        if (position == editUndoPosition) undoContourLineLabel();
        else if (position == editRedoPosition) redoContourLineLabel();
        else hideAllContourLineLabels();
        updateEditMenuState();
        return;
    }
    // With the Node Info window open, Undo and Redo take back the node's edit.
    if (tool == toolSelectNode && position == editUndoPosition && undoNodeInfoEdit()) {
        ++selectionState.redoStepCount;
        updateEditMenuState();
        return;
    }
    if (tool == toolSelectNode && position == editRedoPosition && redoNodeInfoEdit()) {
        if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        updateEditMenuState();
        return;
    }
    // An Include or Exclude of the stage window is taken back first.
    if ((position == editUndoPosition || position == editRedoPosition) &&
        stepStageListChange(position == editRedoPosition)) {
        updateEditMenuState();
        return;
    }
    // The open attribute window's last action comes first.
    bool attributeStep = false;
    if (position == editUndoPosition && (undoTravelingLoadClear() || undoAttributeAction())) {
        // Redo takes the attribute window's step back again.
        ++selectionState.redoStepCount;
        attributeStep = true;
    } else if (position == editRedoPosition && (redoTravelingLoadClear() || redoAttributeAction())) {
        if (selectionState.redoStepCount > 0) --selectionState.redoStepCount;
        attributeStep = true;
    }
    if (!attributeStep && position == editClearPosition && activeAttributeWindow) {
        if (!clearTravelingLoadPath()) clearAttributeFromSelection();
        attributeStep = true;
    }
    // A mesh generation or deletion and the recorded clean-up of the curves come before
    // the selection, the newer of the two first.
    // The copies of primitives of the last Duplicate run.
    if (!attributeStep && ((position == editUndoPosition && undoPrimitiveCopies()) ||
                           (position == editRedoPosition && redoPrimitiveCopies())))
        attributeStep = true;
    if (!attributeStep && (position == editUndoPosition || position == editRedoPosition) &&
        stepMeshOrModelChange(position == editRedoPosition))
        attributeStep = true;
    if (!attributeStep && position == editClearPosition &&
        (tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh)) {
        leaveCurrentCommand(commandDeleteObjects);
        deleteSelectedMeshObjects();
        attributeStep = true;
    }
    if (!attributeStep && position == editClearPosition && isElementSelectionTool(tool)) {
        leaveCurrentCommand(commandDeleteObjects);
        removeSelectedElements(pickState.highlightKind);
        attributeStep = true;
    }
    // The region tool stays with its mesh command: Delete takes the meshes of its regions.
    if (!attributeStep && position == editClearPosition && tool == toolSelectRegionBoundary) {
        deleteSelectedMeshObjects();
        attributeStep = true;
    }
    if (attributeStep) {
        updateEditMenuState();
        return;
    }
    // A deletion waiting to be undone comes first; then the selection tool's own steps.
    if (position == editSelectAllPosition) {
        selectAllForCurrentTool();
    } else if (position == editUndoPosition && !isUndoAvailable() && undoSelectionOfCurrentTool()) {
        ++selectionState.redoStepCount;
        selectionState.undoAvailable = 0;
    } else if (position == editRedoPosition && hasSelectionUndo(tool) && selectionState.redoStepCount > 0) {
        if (redoSelectionOfCurrentTool()) {
            --selectionState.redoStepCount;
            selectionState.undoAvailable = 1;
        }
    } else {
        handleEditMenu(position);
    }
    updateEditMenuState();
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch

// "Right Hand Volume" and "Left Hand Volume" of Edit > "Element Orientation", with any tool.
constexpr int16_t orientationRightHandPosition = 11, orientationLeftHandPosition = 12;
// "Separate" of the mesh-editing menu.
constexpr int16_t meshEditSeparatePosition = 1, meshEditRemeshPosition = 2, meshEditSmoothPosition = 3, meshEditStickPosition = 4,
                  meshEditCrackTipPosition = 5;

static void callMenuHandler(int16_t menuId, int16_t position) {
    switch (menuId) {
    case menuMeshRefinement:
        if (isGeotechnicalVariant())
            handleGeotechnicalMeshRefinementMenu(position);
        else
            handleMeshRefinementMenu(position);
        break;
    case menuCaptureImage: case menuSolidShellCaptureImage: case menuSeepageCaptureImage:
        handleCopyCommand(position); break;
    case menuFemSimulation: handleFemSimulationMenu(position); break;
    case menuGetPlane: handleGetPlaneMenu(position); break;
    case menuHideObjects: handleHideObjectsMenu(position); break;
    case menuSetCustomView: case menuGreenhouseSetCustomView: case menuGreenhouseSetCustomViewKorean:
        handleSetCustomViewMenu(position); break;
    case menuGetCustomView: case menuGreenhouseGetCustomView: case menuGreenhouseGetCustomViewKorean:
        handleGetCustomViewMenu(position); break;
    case menuDuplicate: handleDuplicateMenu(position); break;
    case menuPresetView: case menuGreenhousePresetView: case menuGreenhousePresetViewKorean:
        handlePresetViewMenu(position); break;
    case menuContourKind: handleContourKindMenu(position); break;
    case menuSpecialTreatment:
        if (position == meshEditSeparatePosition) separateBySelectionKind();
        else if (position == meshEditRemeshPosition) remeshSelectedElements(pickState.highlightKind);
        else if (position == meshEditSmoothPosition) smoothSelectedMeshes(pickState.highlightKind);
        else if (position == meshEditStickPosition) openMeshReshapingWindow();
        else if (position == meshEditCrackTipPosition) {
            if (placeCrackTipQuarterPoints()) {
                redrawCrackTipView();
                updateEditMenuState();
            }
        } else handleSpecialTreatmentMenu(position);
        break;
    case menuNodalValues: case menuSolidShellNodalValues: handleNodalValuesMenu(position); break;
    case menuStageSelection: handleStageSelectionMenu(position); break;
    case menuIncrementSelection: handleIncrementSelectionMenu(position); break;
    case menuAdaptiveCycleSelection: handleAdaptiveCycleSelectionMenu(position); break;
    case menuModeSelection: handleModeSelectionMenu(position); break;
    case menuCheckConnectivity: case menuSpareCheckConnectivity: case menuGeotechnicalCheckConnectivity:
        handleCheckConnectivityMenu(position); break;
    case menuSeepageResult: handleSeepageResultMenu(position); break;
    case menuElementOrientation:
        if (position == orientationRightHandPosition || position == orientationLeftHandPosition) {
            orientAllVolumeMeshes(position == orientationRightHandPosition ? senseAlongNormal : senseAgainstNormal);
            modelFileState.modelModifiedFlag = 1;
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
        } else if (!showSurfaceOrientationByMenu(position) && !showElementAxesByMenu(position)) {
            handleElementOrientationMenu(position);
            showSurfaceDirectionAfterReverse(position);
        }
        break;
    case menuDeformedShape: case menuSolidShellDeformedShape: case menuGreenhouseDeformedShape:
    case menuGreenhouseDeformedShapeKorean:
        runDeformedShapeCommand(position); break;
    case menuVectorKind: handleVectorKindMenu(position); break;
    case menuDiscSize: handleDiscSizeMenu(position); break;
    case menuDiscColour: handleDiscColourMenu(position); break;
    case menuRecoveryMethod1: setRecoveryMethod1ByMenu(position); break;
    case menuRecoveryMethod2: setRecoveryMethod2ByMenu(position); break;
    case menuDisplayedRecoveryMethod: setDisplayedRecoveryMethodByMenu(position); break;
    case menuSwitchSession: handleSwitchSessionMenu(position); break;
    case menuTrussDiagramTextFormat: case menuFrameDiagramTextFormat: case menuSpaceFrameDiagramTextFormat:
    case menuShellDiagramTextFormat: case menuBondedTrussDiagramTextFormat: case menuBondedFrameDiagramTextFormat:
    case menuBondedSpaceFrameDiagramTextFormat:
        setDiagramTextFormatByMenu(position); break;
    case menuBubble: handleBubbleMenu(position); break;
    case menuRecoveryComponent: setRecoveryComponentByMenu(position); break;
    case menuSlopeStability: case menuSolidShellSlopeStability: handleSlopeStabilityMenu(position); break;
    case menuLightSource: handleLightSourceMenu(position); break;
    case menuResponseSpectrum: case menuSolidShellResponseSpectrum: handleResponseSpectrumMenu(position); break;
    case menuShowAssignment: handleShowAssignmentMenu(position); break;
    case menuCurveDisplay: handleCurveDisplayMenu(position); break;
    case menuImport: handleImportMenu(position); break;
    case menuSaveAsText:
        relabelFlac3dDataItem();
        handleSaveAsTextMenu(position);
        break;
    case menuAutoMeshOver: handleAutoMeshOverMenu(position); break;
    case menuExtrudeTo: handleExtrudeToMenu(position); break;
    case menuTrussDiagramReverse: case menuFrameDiagramReverse: case menuSpaceFrameDiagramReverse:
    case menuBondedTrussDiagramReverse: case menuBondedFrameDiagramReverse: case menuBondedSpaceFrameDiagramReverse:
    case menuShellDiagramReverse:
        handleDiagramReverseMenu(position); break;
    case menuConvertCoordinate: runCoordinateConversion(position); break;
    case menuRecentFiles: case menuGreenhouseRecentFiles: openRecentFileByMenu(position); break;
    case menuGreenhouseExcel: case menuGreenhouseExcelKorean: handleGreenhouseExcelMenu(position); break;
    case menuNoHandler: break;
    case menuFile: handleFileMenu(position); break;
    case menuEdit: handleEditMenuOfTools(position); break;
    case menuView: handleViewMenu(position); break;
    case menuGraphic: handleRenderMenu(position); break;
    case menuDivide: handleDivideMenu(position); break;
    case menuMesh: handleMeshMenu(position); break;
    case menuAssign:
        // The distributor edition's seepage models take rainfall on item 4 and the initial
        // suction on item 7.
        if (position == 4 && isDistributorVariant() && analysisSettings.analysisFamily == analysisSeepage) startRainfallTool();
        else if (position == 7 && isDistributorVariant() && analysisSettings.analysisFamily == analysisSeepage) editSuctionData();
        else handleAssignMenu(position);
        break;
    case menuFlowAssign: handleFlowAssignMenu(position); break;
    case menuLineConstraint:
        selectLineConstraint(position);
        checkLineConstraintMenu(getBoundSubmenu(menuLineConstraint));
        break;
    case menuCircleMode:
        selectCircleMode(position);
        checkCircleModeMenu(getBoundSubmenu(menuCircleMode));
        break;
    case menuEllipseMode:
        selectEllipseMode(position);
        checkEllipseModeMenu(getBoundSubmenu(menuEllipseMode));
        break;
    case menuCurveKind:
        selectCurveKind(position);
        checkCurveKindMenu(getBoundSubmenu(menuCurveKind));
        break;
    case menuSurfaceKind:
        if (selectSurfaceKind(position)) checkSurfaceKindMenu(getBoundSubmenu(menuSurfaceKind));
        break;
    case menuSphereMode:
        selectSphereMode(position);
        checkSphereModeMenu(getBoundSubmenu(menuSphereMode));
        break;
    case menuCurveReshape:
        selectCurveReshapeMode(position);
        checkCurveReshapeMenu(getBoundSubmenu(menuCurveReshape));
        break;
    case menuElementSelect: handleElementSelectMenu(position); break;
    case menuPrimitiveReshape:
        selectPrimitiveReshapeMode(position);
        checkPrimitiveReshapeMenu(getBoundSubmenu(menuPrimitiveReshape));
        break;
    case menuSurfacePick:
        selectSurfacePickMode(position);
        checkSurfacePickMenu(getBoundSubmenu(menuSurfacePick));
        break;
    case menuPostprocessing: case menuSolidShellPostprocessing: case menuSeepagePostprocessing:
        postprocessingSelection = 100;
        if (position == openImageMenuPosition) openImageIntoView();
        else if (position == saveImageMenuPosition) saveViewImage();
        else handlePostprocessingMenu(position);
        break;
    case menuTrussDiagram: handleTrussDiagramMenu(position); break;
    case menuFrameDiagram:
        if (isDiagramWindowItem(menuFrameDiagram, position)) createFrameDiagramWindow();
        else handleFrameDiagramMenu(position);
        break;
    case menuSpaceFrameDiagram:
        if (isDiagramWindowItem(menuSpaceFrameDiagram, position)) createFrameDiagramWindow();
        else handleSpaceFrameDiagramMenu(position);
        break;
    case menuBondedTrussDiagram: handleBondedTrussDiagramMenu(position); break;
    case menuBondedFrameDiagram: handleBondedFrameDiagramMenu(position); break;
    case menuBondedSpaceFrameDiagram: handleBondedSpaceFrameDiagramMenu(position); break;
    case menuShellDiagram: handleShellDiagramMenu(position); break;
    case menuGreenhouse3dData: case menuGreenhouse3dDataKorean:
        runGreenhousePostCommand(position);
        break;
    case menuClipping: handleClippingMenu(position); break;
    case menuCrossPlane: handleCrossPlaneMenu(position); break;
    case menuCurvePlot: handleCurvePlotMenu(position); break;
    case menuParallelPlane: handleParallelPlaneMenu(position); break;
    case menuRecovery: handleRecoveryMenu(position); break;
    case menuSolve: handleSolveMenu(position); break;
    case menuGeotechnicalSolve: handleGeotechnicalSolveMenu(position); break;
    case menuGreenhouseFile: case menuGreenhouseFileKorean: handleGreenhouseFileMenu(position); break;
    case menuGreenhouseView: case menuGreenhouseViewKorean: handleGreenhouseViewMenu(position); break;
    case menuGreenhouseSolve: case menuGreenhouseSolveKorean: solveGreenhouseModel(position); break;
    case menuGreenhouseDiagram: case menuGreenhouseDiagramKorean:
        // After a plain run the item turns the plastic-hinge marks instead.
        if (position == greenhouseOverloadingStatusItem && greenhouseRunKind == greenhouseRunPlain)
            togglePlasticHingeMarks(menuId, position);
        else if (position == greenhouseOverloadingStatusItem) showClampStatusWindow();
        else handleGreenhouseDiagramMenu(position);
        break;
    case menuHelp: handleHelpMenu(position); break;
    case menuDistributorHelp: handleDistributorHelpMenu(position); break;
    case menuGreenhouseHelp: case menuGreenhouseHelpKorean: runGreenhouseOptionCommand(position); break;
    case menuGreenhouseGraphic: case menuGreenhouseGraphicKorean: handleGreenhouseGraphicMenu(position); break;
    case menuGreenhouseHide: case menuGreenhouseHideKorean: handleGreenhouseHideMenu(menuId, position); break;
    case menuGreenhouseAttributeDisplay: case menuGreenhouseAttributeDisplayKorean:
        handleAttributeDisplayMenu(position); break;
    case menuGreenhouseClipping: case menuGreenhouseClippingKorean:
        handleGreenhouseClippingMenu(menuId, position); break;
    case menuGreenhouseFrameModel: case menuGreenhouseFrameModelKorean: handleFrameModelDisplayMenu(position); break;
    case menuGreenhouseGroundModel: case menuGreenhouseGroundModelKorean:
        handleGroundModelMenu(menuId, position); break;
    case menuGreenhouseNumberDisplay: case menuGreenhouseNumberDisplayKorean: handleNumberingMenu(position); break;
    case menuGreenhouseDynamicResponse: case menuGreenhouseDynamicResponseKorean:
        handleGreenhouseDynamicResponseMenu(position); break;
    case menuDiscFile: handleDiscFileMenu(position); break;
    case menuDiscView: handleDiscViewMenu(position); break;
    case menuDiscColourScale: handleDiscColourScaleMenu(position); break;
    case menuDiscOption: handleDiscOptionMenu(position); break;
    default: break;
    }
}

void dispatchMenuCommand(int16_t menuId, int16_t position, int32_t) {
    if (menuDispatchObserver) menuDispatchObserver(menuId, position);
    if (menuId != menuNone) {
        elementOrientationDisplay = 0;     // arrows of an earlier command go
        int16_t outer = dispatchedMenuId;
        dispatchedMenuId = menuId;
        callMenuHandler(menuId, position);
        dispatchedMenuId = outer;
    }
    updateToolButtonStates();
    updateEditMenuState();
    closeTransientResultPanels();
}

void updateMenuStates() {
    if (isGreenhouseVariant()) {
        updateGreenhouseFileMenuState();
        updateGreenhouseSolveMenuState();
        updateGreenhouseHelpMenuState();
        updateDiagramMenuState();
        updateGreenhouseViewMenuState(greenhouseKoreanTexts != 0);
        return;
    }
    updateFileMenuState();
    updateEditItemStates();
    // Undo follows actions taken in tool windows too, not only menu commands.
    updateEditMenuState();
    updateViewMenuState();
    updateRenderMenuState();
    updateDivideMenuState();
    if (isGeotechnicalVariant())
        updateGeotechnicalSolveMenuState();
    else
        updateSolveMenuState();
    updateResultMenus();
    updateDiagramMenuState();
    updateMeshMenuState();
    relabelFlac3dDataItem();
    updateAssignMenuClearItem();
    updatePropertyWindowMenuItems();
}

uint8_t contourMenuDismissed = 0;
int16_t typedFieldIndex = 0;

namespace {

// The button's press, held down until the mouse button is up.
void holdThen(int16_t command, void (*action)()) {
    holdButtonPressed(command);
    action();
}

void dispatchCoordinateBarCommand(int16_t n, uint16_t notification) {
    if (n >= layerCommandSwitch && n <= layerCommandLast) {
        handleLayerPaletteClick(n);
        return;
    }
    if (notification == notifyEditReturn) {
        typedFieldIndex = (int16_t)(n - firstValueField);
        applyTypedCoordinate();
        return;
    }
    if (n >= firstValueField && n < firstValueField + 3) {
        int16_t index = (int16_t)(n - firstValueField);
        char text[64];
        double value;
        if (coordinateBar.coordinateValues && index < coordinateBar.coordinateFieldCount &&
            getBarItemText(coordinateBarWindow(), n, text, sizeof text) >= 0 && parseRealField(text, &value))
            coordinateBar.coordinateValues[index] = value;
        return;
    }
    if (n == captionControl) showToolInCoordinateBar(toolState[wordCurrentTool]);
    else if (n == labelControl) toggleCoordinateMode();
}

void startToolOfButton(int16_t c) {
    if (c >= toolSelectLineElement && c <= toolSelectVolumeElement)
        elementSelectKind = (int16_t)(c - toolSelectLineElement + 1);
    syncDischargeModeWithTool(c);
    bool started = selectTool(c);
    if (started && c >= toolParallelPlanes && c <= toolClippingPlane) {
        sectionPlaneKind = (int16_t)(toolParallelPlanes + 4 - c);
        redrawGraphicView((DisplayMode == 2 || DisplayMode == 4) ? 10 : 0, false, true);
        drawSectionPlaneHint();
    } else if (started) {
        sectionPlaneKind = 0;
    }
    if (!started && toolState[wordCurrentTool] != toolSectionEditor) updateToolButtonStates();
    updateSelectAllItem();
}

}  // namespace

void drawSectionPlaneHint() {
    if (!currentViewWindow) return;
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    beginWindowDrawing(currentViewWindow, 0);
    FontRef previous = selectFontArial18();
    setTextColor(rgbColor(0, 0, 255));
    drawTextAt(view.right - 320, view.bottom - 30,
               greenhouseKoreanTexts ? "Clipping box 표시가 보이거나 보이지 않게 하려면" : "Press CTRL key");
    drawTextAt(view.right - 320, view.bottom - 15,
               greenhouseKoreanTexts ? "CTRL 키를 누리시오." : "to display or hide the clipping box.");
    if (previous) selectFont(previous);
    endWindowDrawing();
}

void dispatchToolbarCommand(int32_t command, uint16_t notification) {
    contourMenuDismissed = 0;
    int16_t n = (int16_t)command;
    // New and Open stand enabled before any model is open: they are what opens one.
    bool opensModel = n == 57 || n == 58;
    if ((!currentViewWindow && !opensModel) || n < 0) {
        beepWarning();
        return;
    }
    if (n == toolMarkContour) {
        int16_t remembered = toolState[wordCurrentTool];
        toolState[wordCurrentTool] = toolMarkContour;
        // The button exists to open this menu: the hold-back that keeps a newly chosen
        // tool's options shut (set by any earlier bar command, typed fields included)
        // must not swallow it.
        toolMenuSuppressed = 0;
        showToolOptionsMenuBesideButton(toolBarWindowOfButton(toolMarkContour), toolMarkContour);
        toolState[wordCurrentTool] = remembered;
        if (remembered == toolMarkContour) return;
        contourMenuDismissed = 1;
        releaseToolButton(toolMarkContour);
        return;
    }
    if (n > toolButtonCount) {
        dispatchCoordinateBarCommand(n, notification);
        return;
    }
    if (n == 0 || toolButtonImage(n) <= imageGreyed) {
        beepWarning();
        return;
    }
    if (!isToolAllowedInOpenWindow(n) || !confirmGeometryEditOverDiagrams(n)) {
        releaseToolButton(n);
        return;
    }
    int16_t c = (int16_t)toolButtonCommand(n);
    WindowRef bar = toolBarWindowOfButton(n);
    switch (c) {
    case 30:
        if (trackButtonRelease(c)) {
            toggle3dCursor();
            updateToolButtonStates();
            redrawGraphicView(-1, false, false);
        }
        break;
    case 31:
    case 32:
    case 33:
        // A working plane shows its own plane only.
        if (isUserPlaneCurrent()) {
            beepWarning();
            break;
        }
        if (trackButtonRelease(c)) {
            toggleGridPlane((int16_t)(c - 31));
            updateToolButtonStates();
            redrawGraphicView(-1, false, false);
        }
        break;
    case 34:
        holdButtonPressed(c);
        if (isPreAndPostProcessingVariant() || (bar && getToolBarReleasePoint(bar).x < 15))
            zoomOutOneStep();
        else
            zoomInOneStep();
        break;
    case toolZoomIn: holdThen(c, zoomInOneStep); break;
    case toolZoomToFit: holdThen(c, zoomToFitCommand); break;
    case toolCentreModel: holdThen(c, centreModelInView); break;
    case toolTrackball: selectTool(c); break;
    case toolZoomDial: pressZoomToolButton(); break;
    case 57:
        leaveCurrentCommand(commandNewModel);
        dispatchMenuCommand(menuFile, 1, 1);
        break;
    case 58:
        leaveCurrentCommand(commandOpenModel);
        dispatchMenuCommand(menuFile, 2, 1);
        break;
    case 59:
        leaveCurrentCommand(commandSaveModel);
        dispatchMenuCommand(menuFile, 7, 1);
        break;
    default:
        if (c >= 40 && c <= 56) {
            handlePresetViewMenu((int16_t)(c <= 48 ? c - 39 : c - 38));
        } else if (c != toolState[wordCurrentTool]) {
            startToolOfButton(c);
        } else if (trackButtonRelease(n)) {
            checkToolButton(n);
            toolMenuSuppressed = 0;
            showToolOptionsMenuBesideButton(bar, c);
        }
        break;
    }
}

void dispatchToolWindowCommand(WindowRef window, int16_t control, int16_t notification) {
    if (!window) return;
    if (window == toolBarWindow || window == gridButtonBar || window == viewButtonBar)
        dispatchToolbarCommand(control, (uint16_t)notification);
    else if (window == coordinateInputBox)
        handleCoordinateInputCommand(control);
    else if (window == objectListWindow)
        handleObjectListWindowCommand(control, notification);
    else if (window == dataInfoWindow)
        handleDataInfoCommand(control);
    else if (window == nodeInfoWindow)
        handleNodeInfoCommand(control);
    else if (window == curveInfoWindow)
        handleCurveInfoCommand(control);
    else if (window == primitiveInfoWindow)
        handlePrimitiveInfoCommand(control);
    else if (window == elementInfoWindow)
        handleElementInfoCommand(control);
    else if (window == surfaceInfoWindow)
        handleSurfaceInfoCommand(control);
    else if (window == volumeInfoWindow)
        handleVolumeInfoCommand(control);
    else if (window == constructPlanePanel)
        handleConstructPlaneCommand(control);
    else if (window == cameraViewWindow)
        handleCameraViewCommand(control);
    else if (window == frameSectionPanel)
        handleFrameSectionCommand(control);
    else if (window && window == sectionDiagramWindow)
        handleSectionDiagramItem(control, notification);
    else if (window && window == dischargePanel)
        handleDischargePanelCommand(control);
    else if (window && window == flowPathPanel)
        handleFlowPathPanelCommand(control);
    else if (window && window == mohrCircleWindow)
        handleMohrCommand(control, notification);
    else if (window && window == yieldSurfaceWindow)
        handleYieldSurfaceCommand(control, notification);
    else if (window && window == safetyFactorWindow)
        handleSafetyFactorWindowCommand(control, notification);
    else
        return;
    updateEditMenuState();
}

// ---------------------------------------------------------------------------
// Sub-mode selectors of the tool-palette popups

// Clears the marks of items first to last and checks the one at position.
static void checkOneOf(MenuRef menu, int16_t first, int16_t last, int16_t position) {
    for (int16_t p = first; p <= last; ++p) checkMenuItemAt(menu, p, p == position);
}

void selectLineConstraint(int16_t position) {
    int16_t kind = (int16_t)(position - 1);
    if (kind < lineConstraintNone || kind > lineConstraintLast || kind == lineConstraintKind) return;
    if (lineConstraintKind != lineConstraintNone) closeLineConstraintPanel(lineConstraintKind);
    selectTool(toolStraightLine);
    lineConstraintKind = kind;
    if (kind == lineConstraintNone)
        drawingToolPointCount = 2;
    else
        openLineConstraintPanel(kind);
}

void checkLineConstraintMenu(MenuRef menu) { checkOneOf(menu, 1, 6, (int16_t)(lineConstraintKind + 1)); }

void selectCircleMode(int16_t position) {
    int16_t mode = (int16_t)(position + curveAcuteArc - 1);
    if (mode < curveAcuteArc || mode > curveCentreRadiusCircle || mode == circleMode) return;
    int16_t old = circleMode;
    circleMode = mode;
    if (old == curveCentreAngleArc || old == curveCentreRadiusCircle) leaveCircleMode(old);
    if (mode == curveCentreAngleArc || mode == curveCentreRadiusCircle) enterCircleMode(mode);
    drawingCurveType = mode;
}

void checkCircleModeMenu(MenuRef menu) {
    for (int16_t p : {1, 2, 3, 4, 5, 7, 8, 9, 10}) checkMenuItemAt(menu, p, p == circleMode - curveAcuteArc + 1);
}

void selectEllipseMode(int16_t position) {
    int16_t mode = (int16_t)(position + curveQuarterEllipse - 1);
    if (mode < curveQuarterEllipse || mode > curveFullEllipse || mode == ellipseMode) return;
    ellipseMode = mode;
    drawingCurveType = mode;
}

void checkEllipseModeMenu(MenuRef menu) { checkOneOf(menu, 1, 3, (int16_t)(ellipseMode - curveQuarterEllipse + 1)); }

void selectCurveKind(int16_t position) {
    int16_t kind = (int16_t)(position + curveCubicSpline - 1);
    if (kind < curveCubicSpline || kind > curvePolyline || kind == curveKind) return;
    int16_t old = curveKind;
    curveKind = kind;
    if (old == curveBSpline || old == curveNurbs) leaveCurveKind(old);
    if (kind == curveBSpline || kind == curveNurbs) enterCurveKind(kind);
    drawingCurveType = kind;
    if (safetyFactorWindow) slipSurfaceCurveKind = kind;
}

void checkCurveKindMenu(MenuRef menu) { checkOneOf(menu, 1, 6, (int16_t)(curveKind - curveCubicSpline + 1)); }

namespace {

const int16_t surfaceKindByPosition[] = {primitiveFlatPlane, primitiveBSplinePatch, primitiveBezierPatch,
                                         primitiveNurbsPatch, primitiveLagrangianPatch};

}  // namespace

bool selectSurfaceKind(int16_t position) {
    if (position >= 7 && position <= 9) {
        uint8_t* display[] = {&displayControlCurve, &displayControlNet, &displayHiddenRemoved};
        uint8_t* toggled = display[position - 7];
        *toggled = !*toggled;
        // The patches' lines are made again with the switch.
        redrawGraphicView(0, true, true);
        return true;
    }
    if (position < 1 || position > 5) return false;
    return changePatchKind(surfaceKindByPosition[position - 1]);
}

void checkSurfaceKindMenu(MenuRef menu) {
    for (int16_t p = 1; p <= 5; ++p) checkMenuItemAt(menu, p, surfaceKindByPosition[p - 1] == surfaceKind);
    checkMenuItemAt(menu, 7, displayControlCurve != 0);
    checkMenuItemAt(menu, 8, displayControlNet != 0);
    checkMenuItemAt(menu, 9, displayHiddenRemoved != 0);
}

void selectSphereMode(int16_t position) {
    int16_t mode = (int16_t)(position + sphereByRadius - 1);
    if (mode < sphereByRadius || mode > sphereByTwoPoints || mode == sphereMode) return;
    sphereMode = mode;
    drawingCurveType = primitiveSphere;
    if (mode == sphereByRadius) {
        drawingToolPointCount = 1;
        openSphereRadiusPanel();
    } else {
        drawingToolPointCount = 2;
        closeSphereRadiusPanel();
    }
    rebuildSphereForMode();
    redrawGraphicView(-1, true, false);
}

void checkSphereModeMenu(MenuRef menu) { checkOneOf(menu, 1, 2, (int16_t)(sphereMode - sphereByRadius + 1)); }

void selectCurveReshapeMode(int16_t position) {
    if (position >= 1 && position <= 3) curveReshapeMode = position;
}

void checkCurveReshapeMenu(MenuRef menu) { checkOneOf(menu, 1, 3, curveReshapeMode); }

void selectPrimitiveReshapeMode(int16_t position) {
    if (position >= 1 && position <= 3) primitiveReshapeMode = position;
}

void checkPrimitiveReshapeMenu(MenuRef menu) { checkOneOf(menu, 1, 3, primitiveReshapeMode); }

void selectSurfacePickMode(int16_t position) {
    outerSurfacesOnly = position == 2;
    intraSurfacesOnly = position == 3;
}

void checkSurfacePickMenu(MenuRef menu) {
    checkOneOf(menu, 1, 3, (int16_t)(outerSurfacesOnly ? 2 : intraSurfacesOnly ? 3 : 1));
}

void refreshSurfacePickMenu() {
    if (MenuRef menu = getBoundSubmenu(menuSurfacePick)) checkSurfacePickMenu(menu);
}

// ---------------------------------------------------------------------------
// Nodal values

void handleNodalValuesMenu(int16_t position) {
    switch (position) {
    case 1: openNodalValueWindow(); break;
    case 2: drawNodalReactions(); break;
    case 3: markExtremeValuesOnSurfaces(true, true); break;
    case 4: markExtremeValuesOnVolumes(true, true); break;
    default: break;
    }
}

void findExtremeValues(const double* values, const PixelPoint* points, int32_t count, ExtremeValue* largest,
                       ExtremeValue* smallest) {
    *largest = ExtremeValue{false, -1e29, {0, 0}};
    *smallest = ExtremeValue{false, 1e29, {0, 0}};
    for (int32_t i = 0; i < count; ++i) {
        if (values[i] > largest->value) *largest = ExtremeValue{true, values[i], points[i]};
        if (values[i] < smallest->value) *smallest = ExtremeValue{true, values[i], points[i]};
    }
}

static void drawExtremeMarks(const ExtremeValue& largest, const ExtremeValue& smallest, bool maximum, bool minimum) {
    if (!currentViewWindow || !acquireWindowDc(currentViewWindow)) return;
    selectLabelFont();
    char label[64];
    if (maximum && largest.found) {
        selectBluePenBrushAndText();
        drawPointMarker(largest.at, 2);
        snprintf(label, sizeof label, "%g", largest.value);
        drawTextAt(largest.at.x + 5, largest.at.y, label);
    }
    if (minimum && smallest.found) {
        selectRedPen();
        setTextColorRed();
        drawPointMarker(smallest.at, 2);
        snprintf(label, sizeof label, "%g", smallest.value);
        drawTextAt(smallest.at.x + 5, smallest.at.y, label);
    }
    releaseWindowDc();
}

void markExtremeValuesOnSurfaces(bool maximum, bool minimum) {
    int32_t count = contourFaceList.count * 3;
    if (count <= 0) return;
    std::vector<double> values((size_t)count);
    std::vector<PixelPoint> points((size_t)count);
    for (int32_t f = 0; f < contourFaceList.count; ++f)
        for (int k = 0; k < 3; ++k) {
            values[(size_t)(f * 3 + k)] = contourFaceList.faces[f].value[k];
            points[(size_t)(f * 3 + k)] = contourFaceList.faces[f].corner[k];
        }
    ExtremeValue largest, smallest;
    findExtremeValues(values.data(), points.data(), count, &largest, &smallest);
    drawExtremeMarks(largest, smallest, maximum, minimum);
}

void markExtremeValuesOnVolumes(bool maximum, bool minimum) {
    ExtremeValue largest{false, -1e29, {0, 0}}, smallest{false, 1e29, {0, 0}};
    if (!(analysisSettings.activeAnalysisKind == elementSolid && resultSelection == 4)) {
        double* values = nullptr;
        PixelPoint* points = nullptr;
        int32_t count = gatherVolumeNodeValues(&values, &points);
        findExtremeValues(values, points, count, &largest, &smallest);
    }
    if (!largest.found && !smallest.found) {
        showNotice("No stress data for volume nodes");
        return;
    }
    drawExtremeMarks(largest, smallest, maximum, minimum);
}
