// initRecordSizes, registerSessionRoutines, initAllModules, resetToEmptyModel and
// prepareShellForModel: plain ordered lists of calls into every subsystem.
#include "shell/module_init.h"

#include "analysis/drivers/adaptive_solution.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/element_library.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/traveling_loads.h"
#include "analysis/drivers/traveling_load_run.h"
#include "analysis/drivers/seepage_slope.h"
#include "results/slope_stability.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_model.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_sets.h"
#include "attributes/windows/attribute_menus.h"
#include "exchange/append_solved_data.h"
#include "exchange/import_export.h"
#include "exchange/outside_solvers.h"
#include "exchange/sibling_options_dialog.h"
#include "exchange/sibling_solvers.h"
#include "geometry/divide_menu.h"
#include "geometry/drawing_tool_modes.h"
#include "geometry/geometry_editing.h"
#include "geometry/geometry_kernel.h"
#include "geometry/geometry_menus.h"
#include "graphics/views/object_info_windows.h"
#include "graphics/views/aerial_view.h"
#include "graphics/views/graphics_menus.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "greenhouse/greenhouse_frames.h"
#include "greenhouse/greenhouse_menus.h"
#include "greenhouse/greenhouse_model.h"
#include "greenhouse/greenhouse_model_view.h"
#include "greenhouse/sunshine_panel.h"
#include "greenhouse/member_colours.h"
#include "mesh/auto_meshing.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "mesh/burnt_front_remesh.h"
#include "mesh/cycle_remeshing.h"
#include "mesh/defining_line.h"
#include "mesh/duplication_panels.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/dialog_validators.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "geometry/curve_reshape.h"
#include "results/diagram_menus.h"
#include "results/flow_discharge.h"
#include "results/curve_plot.h"
#include "results/contours_animation.h"
#include "results/surface_plot.h"
#include "results/member_diagrams.h"
#include "results/member_rendering_dialog.h"
#include "results/phreatic_surface.h"
#include "results/result_menus.h"
#include "results/result_reports.h"
#include "results/unit_system.h"
#include "results/result_views.h"
#include "results/sections_isosurfaces.h"
#include "graphics/views/parallel_plane_set.h"
#include "results/yield_plots.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/custom_views.h"
#include "shell/frame_window.h"
#include "shell/layer_palette.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/main_view_image.h"
#include "shell/menu_states.h"
#include "shell/pointer_polling.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/tool_state.h"
#include "shell/view_menu.h"
#include "shell/view_windows.h"
#include "shell/window_utilities.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"
#include "teaching/teaching_menus.h"

RecordSizeTable recordSizes;
// While this is null the steps run without being reported.
ModuleStepObserver moduleStepObserver = nullptr;

namespace {

// The name goes out before the call it belongs to, so the last name an observer has received is
// the step that is running or has failed.
void step(const char* name) {
    if (moduleStepObserver) moduleStepObserver(name);
}

// Reports the call's own source text, arguments included, and then makes the call:
// RUN(resetView()) reports "resetView()". The do-while makes it a single statement, so it can
// stand without braces between an if and its else, as the menu steps below do. A value returned by
// the call is dropped.
#define RUN(call)      \
    do {               \
        step(#call);   \
        call;          \
    } while (0)

// The cases report their own steps, so initAllModules calls this function without RUN. A variant
// without a case keeps what the other start-up steps have set.
void setVariantProjectDefaults() {
    switch (productVariant) {
    case variantStandard:
        RUN(setStructuralProjectDefaults());
        break;
    case variantFlow:
        RUN(setFluidProjectDefaults());
        break;
    case variantDistributor:
        RUN(setUnsaturatedFlowProjectDefaults());
        break;
    case variantGeotechnical:
        // With the structural brand two sets of defaults run, and the geotechnical ones come
        // second so that they win wherever both set the same value. With another brand the
        // geotechnical set runs alone.
        if (editionBrand == structuralBrand) RUN(setStructuralProjectDefaults());
        RUN(setGeotechnicalProjectDefaults());
        break;
    case variantPreAndPostProcessing:
        RUN(setOutsideSolverProjectDefaults());
        secondGridLayout = 1;
        break;
    case variantGreenhouse:
        // prepareShellForModel sets the same mode again for each model, so the two places must
        // agree.
        frameWorkMode = 10;
        RUN(initGreenhouseInputDefaults());
        RUN(initGreenhouseMemberDefaults());
        RUN(initMemberColorDefaults());
        RUN(initGreenhouseSpecificationDefaults());
        RUN(initGreenhouseModelState());
        RUN(initShadeCurtainDefaults());
        // The house is lit by the sun of the start settings before the light panel is opened.
        RUN(resetSunshineSettings());
        // The direction is worked out from the sunshine settings, so it has to follow their reset.
        RUN(computeSunDirection());
        break;
    default:
        break;
    }
}

// Phase 1: the plain switches of the shell.
void initPlainSwitches() {
    // Plain assignments that are not reported as steps. They run ahead of the module steps, so
    // those find no window, no panel and no current tool.
    analysisSetup.CoordinateCount = 3;
    // The null also serves as an answer: prepareShellForModel tests this pointer to decide how the
    // menus are enabled.
    currentViewWindow = nullptr;
    activePanel = nullptr;
    toolState[wordCurrentTool] = toolNone;
    secondaryPanel = nullptr;
    toolState[wordContourDisplayObject] = 1;
    toolState[8] = 0;
    toolState[9] = 0;
    toolState[wordValueSearchMode] = 0;
}

}  // namespace

void initRecordSizes() {
    // These sizes are those of the types in the running program, so a changed record or another
    // target platform changes the numbers without any edit here.
    recordSizes.floatSize = (int32_t)sizeof(float);
    recordSizes.doubleSize = (int32_t)sizeof(double);
    recordSizes.shortSize = (int32_t)sizeof(int16_t);
    recordSizes.longSize = (int32_t)sizeof(int32_t);
    recordSizes.charSize = 1;
    recordSizes.boolSize = 1;
    recordSizes.pointerSize = 4;       // stored pointers are 32-bit indices in the files
    recordSizes.resultRealSize = 8;
    // The record sizes include whatever padding and pointers the structures have in memory; they
    // are not sums of the field sizes.
    recordSizes.nodeSize = (int32_t)sizeof(Node);
    recordSizes.elementSize = (int32_t)sizeof(Element);
    recordSizes.curveSize = (int32_t)sizeof(Curve);
    recordSizes.modelPointSize = (int32_t)sizeof(ModelPoint);
    recordSizes.surfaceMeshSize = (int32_t)sizeof(SurfaceMesh);
    recordSizes.volumeMeshSize = (int32_t)sizeof(VolumeMesh);
    recordSizes.boundarySetSize = (int32_t)sizeof(BoundarySet);
    recordSizes.propertySetSize = (int32_t)sizeof(PropertySet);
    recordSizes.loadSetSize = (int32_t)sizeof(LoadSet);
    // Three real pointers, 24 bytes in a 64-bit program and 12 in a 32-bit one, unlike
    // pointerSize, which stays 4 on both.
    recordSizes.triangleGroupSize = (int32_t)(3 * sizeof(void*));
}

// Connects the shell with the routines of the other subsystems. The calls are made directly, so
// the step observer hears nothing of them.
void registerSessionRoutines() {
    registerShellToolRoutines();
    installMainViewHandlers();
    registerChosenItemReportOfMenus();
    registerGeometryCommandExits();
    registerStageCommandExits();
    registerAttributeCommandExits();
    registerMeshCommandExits();
    registerGraphicsCommandExits();
    registerResultCommandExits();
    registerTeachingCommandExits();
    registerTeachingScrolledWindows();
    registerGreenhouseCommandExits();
    registerAnalysisCommandExits();
    // The plain display commands are registered as one range with a null routine instead of a
    // registering function of their own.
    registerCommandExit(firstPlainDisplayCommand, lastPlainDisplayCommand, nullptr);
    // The results side is reached through a callback set here, so the curve reshaping needs no
    // direct call to it.
    curveReshape.afterLandedMove = resolveShownDiagramsAfterReshape;
}

// Runs the start-up steps in a fixed order: defaults first, then the preference file, then the
// modules, the menus and the variant's project defaults, with the title window at the end. A new
// step belongs after those whose values it reads.
void initAllModules() {
    initPlainSwitches();
    RUN(initAnalysisCommandState());
    RUN(recordDoubleClickTime());
    RUN(initPreferenceDefaults());
    // The step is reported by hand because RUN would drop the result, which is tested here. The
    // defaults are set beforehand, so a file that cannot be read costs a notice and the start goes
    // on with them.
    step("readPreferenceFile");
    if (!readPreferenceFile()) showNotice("Fail to open preference file!");
    RUN(initGridSettings());
    RUN(initResultUnits(true));
    // Has to follow the reading of the file, or the window would take its size from the defaults.
    RUN(applyWindowSizePreference());
    RUN(resetAllSolutionStates());
    RUN(initImageSettings());
    RUN(initFramePlayer());
    RUN(initSystemEquationsView());
    RUN(initElementEigenView());
    RUN(initShapeFunctionView());
    RUN(initRecoveryView());
    RUN(initAdaptiveProcessWindow());
    // The adaptive runs of the analysis remesh through the meshers (no start-up step of its own).
    setAdaptiveRemesher(remeshRegionsForNextCycle);
    // A destructive heat run that regenerates its mesh does it through the meshers too.
    static const MeshRegenerationHooks regeneration = {beginRegenerationRun, regenerateBurntMesh, endRegenerationRun,
                                                       writeRegeneratedMeshBlock, readRegeneratedMeshBlock,
                                                       restoreRegenerationStart, forgetRegenerationStart,
                                                       keepsNodeInReshaping};
    // The table's address is handed over, not its contents, so the table is static and still
    // exists after this function has returned.
    installMeshRegenerationHooks(&regeneration);
    // The greenhouse draws its own model picture without OpenGL.
    installGreenhouseModelView();
    RUN(initElementStiffnessDispatch());
    RUN(resetCustomViewsAndNumbers());
    RUN(initCurveDivisionDefaults());
    // The menus need their contents before the next step can enable or grey their items.
    RUN(initialiseMenuContents());
    // No model exists yet, so both branches pass false; prepareShellForModel repeats the choice
    // with the real state once there is a model.
    if (isGreenhouseVariant())
        RUN(enableGreenhouseMenusForModel(false));
    else
        RUN(enableMenusForModel(false));
    RUN(buildDivideMenu());
    RUN(initFrameAnalysisArrays());
    RUN(initMemberDiagramDefaults());
    RUN(initSolutionStorage());
    RUN(initMemberRendering());
    RUN(initMeshReshaping());
    RUN(initDxfReader());
    RUN(initRenderFaceList());
    // Comes after the general set-up steps above, so the variant's values replace theirs where
    // both write the same setting.
    setVariantProjectDefaults();
    RUN(initInterfaceElementDefaults());
    RUN(initBrokenMeshSettings());
    RUN(resetModelTableGrowth());
    RUN(initModelWriter());
    RUN(initPlotLabels());
    RUN(initAppendSolvedData());
    RUN(initAxisLineTools());
    RUN(switchModelEditingOptionsOn());
    RUN(initElementStiffnessView());
    RUN(initRecoveryPanel());
    RUN(initDynamicResponseWindow());
    RUN(initModeShapeWindow());
    RUN(initMultiStepView());
    RUN(initSectionLibrary());
    RUN(initEmbeddedBarSettings());
    RUN(initIsoSurfaceSettings());
    RUN(initFilletSettings());
    RUN(initMeshCarving());
    RUN(initProjectionSettings());
    RUN(initElementPropertyDialogTables());
    RUN(initSolveSettings());
    RUN(initClippingPlane());
    RUN(initMohrCircleSettings());
    RUN(initYieldSurfaceSettings());
    RUN(initSolverArrays());
    RUN(initSparseSolver());
    RUN(resetMeshTraceSwitches());
    RUN(initStepSelection());
    RUN(initCoordinateConversion());
    RUN(initCoordinateReadout());
    RUN(initLayers());
    RUN(resetRenderVertexList());
    RUN(initBucklingSettings());
    RUN(initSectionEditor());
    RUN(manageGeneratedElementList(-1));
    // This step and the next take up options and preferences, so they stand after the reading of
    // the preference file.
    RUN(setMarkObjectUnderCursorFromOptions());
    RUN(applyLabelPreferences());
    RUN(initStageWindow());
    RUN(createFontCache());
    RUN(recordWindowsVersion());
    // Both conditions must hold: a geotechnical variant under another brand keeps the units from
    // initResultUnits. That step ran much earlier, so the units chosen here are the ones that
    // last.
    if (editionBrand == structuralBrand && isGeotechnicalVariant()) RUN(applyGeotechnicalUnits());
    // Stands last, so the title window appears when the modules above have been set up.
    RUN(showTitleWindow());
}

// Clears the state of the model that was open, from tools and solutions to tables, windows and
// stages. It leaves the program's preferences and menu contents alone, which initAllModules sets
// up once.
void resetToEmptyModel() {
    // The tool and the commands are put out first, so none of them counts as current while the
    // data they work on is being reset.
    toolState[wordCurrentTool] = toolNone;
    setRunningCommand(commandNone);
    setLastCommand(commandNone);
    toolState[wordModelResetMark] = 1;
    RUN(resetAllSolutionStates());
    // Writing the first character makes the name empty; the rest of the buffer keeps its old
    // content, so it must be read as a terminated string.
    currentModelName[0] = 0;

    RUN(resetGridDisplay());
    // The layout follows the reset of the grid display, so it is made for the fresh grid and not
    // for the last model's.
    RUN(layoutGridForWindow());
    RUN(resetView());
    RUN(forgetCustomViews());
    RUN(resetModelFileCounters());
    RUN(resetModelFileMarks());
    RUN(resetAnalysisElementList());
    RUN(resetOutsideSolverSettings());
    RUN(resetUnsaturatedFlowData());
    RUN(resetGeotechnicalRunState());
    RUN(resetSiblingRunOptions());
    RUN(resetStages());
    RUN(setDefaultIntegrationScheme());
    RUN(resetSeepageResultModule());
    RUN(resetSlopeStability());
    RUN(resetSoilFunctions());
    RUN(resetWaterTable());
    RUN(resetRainfallData());
    RUN(resetInSituStressField());
    // The present angle is passed back in, so this step keeps the user's value instead of
    // returning it to a default.
    RUN(setRotationAngle(rotationAngleDegrees));
    RUN(freeLineElementResultArrays());
    RUN(resetResponseSpectrum());
    RUN(initTravelingLoads());
    RUN(initTravelingPositions());
    RUN(resetDestructiveModelling());
    RUN(resetAdaptiveRun());
    RUN(resetReactionDisplay());
    RUN(resetContourDisplayState());

    // Walks over the model tables are bounded by these counts, so a routine that still has to
    // reach the old model's objects must run before this call.
    RUN(resetModelTableCounts());

    // One assignment sets both fields, so the column capacity and the values per row cannot
    // differ: 11 in a geotechnical variant, 9 in the others.
    inSituStress.inSituStressField.tableColumnCapacity = inSituStress.inSituStressField.valuesPerRow =
        isGeotechnicalVariant() ? 11 : 9;

    // The information windows describe objects of the model being dropped, so they are closed
    // along with it.
    RUN(closeNodeInfoWindow());
    RUN(closeCurveInfoWindow());
    RUN(closePrimitiveInfoWindow());
    RUN(closeElementInfoWindow());
    RUN(closeSurfaceInfoWindow());
    RUN(closeVolumeInfoWindow());
    RUN(resetLayers());
    // The palette shows the layers, so it is refreshed after their reset; the other way round it
    // would keep the old ones on display.
    RUN(refreshLayerPaletteAfterLoad());
    RUN(resetLoadSets());
    RUN(resetInfluenceLines());
    RUN(clearShownDiagrams());
    RUN(resetWorkingPlane());
    RUN(resetStageTable());
}

// Fits menus, views, tools and switches to a model that is already in place, new or read from a
// file. The analysis kind is resolved early because many later choices rest on it, and the redraw
// and the choice of tool come near the end, when the states they use are settled.
void prepareShellForModel() {
    frameWorkMode = isGreenhouseVariant() ? 10 : 1;
    // Anti-aliased rendering is chosen per model: a new or opened one starts without it.
    renderOversampling = 1;
    supersamplingFactor = 1;

    RUN(refreshLayerPaletteAfterLoad());
    RUN(resetResultItemSelection());
    RUN(resetContourSettings());
    RUN(resetFlowDischargeModule());
    RUN(resetMeshedCurveDisplay());
    RUN(freeSectionMeshTables());
    RUN(freeAuxiliaryMeshTables());
    // The family and the model class are derived from the active kind and written through the two
    // pointers. This must precede the questions about the model below, or they could be answered
    // from the last model's values.
    RUN(setAnalysisKindParameters(analysisSettings.activeAnalysisKind, &analysisSettings.analysisFamily,
                                  &analysisSettings.modelClass));
    // Asked once, after the kind has been resolved, and used for the colour map, the item tip and
    // the automatic solution, so that these agree.
    bool lineElementModel = isLineElementModel();
    RUN(setShadedRendering(true));
    // The reset is left out in just one case, a line element model outside the greenhouse variant;
    // a greenhouse model gets it even when it consists of line elements.
    if (isGreenhouseVariant() || !lineElementModel) RUN(resetColourMap());

    RUN(resetViewDisplayFlags());
    RUN(switchPerspectiveOff());
    RUN(resetCameraView());
    // The custom views are the model's: an opened one keeps those of its file.
    RUN(switchStereoOff());
    RUN(resetCurveTools());
    RUN(forgetMeshSteps());
    RUN(resetSurfaceTools());
    // The surface tool's filter is chosen for the model at hand: the next one picks any surface.
    outerSurfacesOnly = intraSurfacesOnly = 0;
    // No tool is current in a new or opened model: Ctrl shows no section box until a
    // section tool is started again.
    sectionPlaneKind = 0;
    RUN(forgetStoredDefiningLine());
    RUN(forgetLastMirrorLine());
    // Also a start-up step; it runs again here so that projection settings changed for the last
    // model do not carry over.
    RUN(initProjectionSettings());
    RUN(clearSurfaceMeshSlots());
    RUN(clearVolumeMeshSlots());
    RUN(resetClippingPlaneState());
    RUN(resetViewBox());
    RUN(closeAerialView());
    RUN(resetCrossPlanes());
    RUN(resetParallelPlanes());
    RUN(resetPixelShading());
    RUN(resetCurvePlotState());
    RUN(resetVectorDisplay());
    RUN(resetSurfacePlotting());
    RUN(clearShutInvisibleNodes());
    RUN(resetIsoSurfaceDisplay());
    RUN(resetDeformedShape());
    RUN(resetContourDisplayState());
    RUN(resetHideObjectsMenu());
    RUN(resetStageSelection());

    RUN(numberLineElementsAndNodes());
    RUN(detectShellsInSolidModel());
    // The reset is limited to models without embedded bars, so the bars of an opened model are
    // kept.
    if (!embeddedBarsExist()) RUN(resetEmbeddedBars());
    RUN(relabelFieldBoundaryItem());
    RUN(installAnalysisMenus());
    RUN(chooseDiagramMenu());
    // The switch is preset because the outcome of a toggle depends on what it finds: a line
    // element model goes in with 1, another model with 0. Changing the order of the two lines
    // would change the result.
    itemTipSwitch = lineElementModel ? 1 : 0;
    RUN(toggleItemTip());

    if (!isFlowVariant()) RUN(relabelAttributeMenuItems());
    RUN(clearBoundarySetSlots());
    RUN(clearPropertySetSlots());
    RUN(resetConnectivityWindow());
    RUN(resetLoadConditions());
    RUN(resetLoadCombinations());
    RUN(resetFieldConditions());
    // The time steps and seepage settings are the model's: a new model started from its
    // defaults, a model read took them from its file.
    RUN(resetLocalAxes());
    RUN(closeSafetyFactorWindow());
    RUN(resetMeshPanels());
    RUN(resetMappedRegions());
    RUN(resetDisplayScaleFactors());
    RUN(resetDiagramOptions());
    RUN(resetGridDisplay());
    RUN(resetLoadCombinationView());
    RUN(resetMeshOperation());
    RUN(resetInfluenceLinePanel());
    RUN(resetFrameSectionDisplay());
    // The orientation is made from the view angles first, and the scaled view matrix is then
    // updated from it; in the other order the picture would lag behind the angles.
    RUN(makeRotationFromAngles(ViewState.viewAngles, ViewState.orientation));
    RUN(updateScaledViewMatrix());
    RUN(setPixelOrthoProjection());
    RUN(updateAttributeMenuForEdition());

    // The menus depend on whether a view window exists at this moment, while the start-up passes a
    // plain false.
    if (isGreenhouseVariant())
        RUN(enableGreenhouseMenusForModel(currentViewWindow != nullptr));
    else
        RUN(enableMenusForModel(currentViewWindow != nullptr));
    // After the menus are enabled: the Render menu greys what the new model cannot use.
    RUN(resetRenderMenuState());

    // One of these properties is enough to rule out the automatic solution for a line element
    // model below.
    bool nonlinearOrStaged = isDynamicStructural() || isMaterialNonlinearStatic() || isGeometricNonlinear() ||
                             isStagedAnalysis();
    // A linear frame without stages gets the silent flags 1 and automatic solving; the same frame
    // with stages gets 0 and has it switched off. A model of surfaces or volumes just has its
    // flags cleared.
    if (lineElementModel && !nonlinearOrStaged) {
        // The working flag and its saved twin are set together here and in the other branches, so
        // putting the saved one back later cannot revive the last model's value.
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag = 1;
        RUN(switchAutoSolveOn());
    } else if (lineElementModel) {
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag = 0;
        RUN(switchAutoSolveOff());
        RUN(setAutoSolve(false));
    } else {
        solveState.silentSolveFlag = solveState.savedSilentSolveFlag = 0;
    }

    RUN(resetBoundaryWindow());
    RUN(enableSolveCommands(true));
    RUN(updateEditMenuState());
    RUN(resetBubbleItems());
    RUN(resetNodeSymbols());
    // The redraw waits until the view, the menus and the display states are reset, so the first
    // picture of the model does not show settings of the last one.
    RUN(redrawGraphicView(0, true, true));
    RUN(resetMemberDiagramDisplay());

    // Either kind of result counts, so a model with nothing but a coupled field solution also
    // opens with the selection tool.
    bool solved = isSolutionAvailable() || isCoupledFieldSolved();
    // Results open with the curve selection tool, a model without them with the line tool.
    int16_t tool = solved ? toolSelectCurve : toolStraightLine;
    // The current tool is cleared when it equals the wanted one, so selectTool meets a change and
    // not a tool that is already current. A different tool is left for selectTool to deal with.
    if (toolState[wordCurrentTool] == tool) toolState[wordCurrentTool] = toolNone;
    RUN(selectTool(tool));

    // The position is set to the origin last, so no place pointed at in the former model is left
    // over.
    pointerState.position = PixelPoint{0, 0};
}
