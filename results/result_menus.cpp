// The result view menus: the post-processing menu's items and their states, and the
// contour scale item kept in step with the legend.
// LEAST: of the post-processing menu only the contour, surface plot, deformed shape, step
// window, mode shape and scale items and Save As Text run; the other result views say plainly that they are not there.
#include "results/result_menus.h"
#include "model/element_type_codes.h"
#include "results/sections_isosurfaces.h"
#include "results/traveling_load_panel.h"
#include "results/contour_option_file.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/dynamic_settings.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/multi_load_view.h"
#include "geometry/element_normals.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "mesh/surface_planarity.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_targets.h"
#include "results/clipping_plane.h"
#include "results/contour_dialogs.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/weighted_cases_window.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solution_storage.h"
#include "results/contours_animation.h"
#include "results/animation_player.h"
#include "results/animation_recorder.h"
#include "results/oscillator_peaks.h"
#include "results/step_ranges.h"
#include "results/deformed_shape.h"
#include "results/dynamic_response.h"
#include "results/diagram_menus.h"
#include "results/member_diagrams.h"
#include "results/clip_section_diagram.h"
#include "results/curve_plot.h"
#include "results/member_section_results.h"
#include "results/mode_shape_control.h"
#include "results/mohr_circle.h"
#include "results/yield_surface.h"
#include "results/multi_step_view.h"
#include "results/nodal_value_window.h"
#include "results/result_items.h"
#include "results/result_reports.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/surface_plot.h"
#include "session/running_command.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cmath>
#include <initializer_list>
#include <vector>
#include "shell/menu_states.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/support_forces.h"

int16_t postprocessingSelection = 0;
int16_t resultSelection = 0;
uint8_t contourScaleShown = 0;
uint8_t contourScaleEnabled = 1;
ContourFaceList contourFaceList = {nullptr, 0, 0};

void handleVectorKindMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleResponseSpectrumMenu(int16_t position) { runResponseSpectrumCommand(position); }
void handleCurvePlotMenu(int16_t position) { handleCurvePlotMenuItem(position); }
void handleStageSelectionMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleIncrementSelectionMenu(int16_t position) { chooseIncrementFromMenu(position); }
void handleAdaptiveCycleSelectionMenu(int16_t position) { chooseAdaptiveCycleFromMenu(position); }
void handleModeSelectionMenu(int16_t position) { chooseDynamicModeFromMenu(position); }
void handleClippingMenu(int16_t position) { handleClipPlaneMenu(position); }
void handleDiscSizeMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscColourMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscFileMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscViewMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscColourScaleMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiscOptionMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void drawNodalReactions() { openNodalReactionWindow(); }

namespace {

void setItems(MenuRef menu, std::initializer_list<int16_t> items, bool on) {
    for (int16_t i : items) on ? enableMenuItemAt(menu, i) : disableMenuItemAt(menu, i);
}

bool isHeatKindCode(int16_t k) { return k >= 10 && k <= 12; }
bool isSeepageKindCode(int16_t k) { return k >= 13 && k <= 15; }

}  // namespace

void handlePostprocessingMenu(int16_t position) { runPostprocessingCommand(position); }

bool runContourCommand(int16_t domain) {
    if (!isSolutionAvailable()) return false;
    postResultDomain = domain;
    valuesPrepared = 0;
    // The model's own contour, not the member sections.
    const uint8_t section = memberSectionMode;
    memberSectionMode = 0;
    const bool confirmed = openContourDisplayDialog();
    if (!confirmed) {
        memberSectionMode = section;
    } else {
        postResultDomain = domain;
        ContourSettings.elementTypeFilter = 100;
        showContourScale();
        showContourDisplay();
        saveContourOptions();
    }
    valuesPrepared = 0;
    return confirmed;
}

void closeFrameSectionPanelOutsideSections() {
    if (!memberSectionMode && frameSectionPanel) closeFrameSectionPanel(0);
}

namespace {

// "Multi-step View", or "Multi-loading View" over the cases of a linear load-combination
// run; dynamic runs play their time steps in the dynamic form. The load view opens on the
// first case alone: a picture of other cases is drawn again.
void openStepWindow() {
    if (isLinearLoadCombinationMode()) {
        if (openLoadCaseViewer()) refreshLoadCaseDisplay();
    } else if (isDynamicStructural()) openDynamicMultiStepView(true);
    else openMultiStepView(true);
}

}  // namespace

// A section plot makes no sense when every displayed surface (the selected ones, if any)
// is flat and parallel to the first: the section would cut them all along one line.
bool isPlanarSectionModel() {
    if (analysisSettings.analysisDimension != 3) return true;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (isVolumeMeshDisplayed(modelTables.volumeMeshTable[v])) return false;
    std::vector<const SurfaceMesh*> tested, displayed;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        if (!isSurfaceMeshDisplayed(surface)) continue;
        displayed.push_back(surface);
        if (surface->selected) tested.push_back(surface);
    }
    if (tested.empty()) tested = displayed;
    if (tested.empty()) return true;
    double frame[3][3];
    for (const SurfaceMesh* surface : tested)
        if (!testSurfaceMeshPlanarity(surface, frame)) return false;
    auto normalOf = [](const SurfaceMesh* surface, double n[3]) {
        n[0] = n[1] = n[2] = 0.0;
        const Element* e = surface->elementCount > 0 ? surface->elements[0] : nullptr;
        if (!e || !computeSurfaceElementNormalAtNode(e, e->nodeCount, n)) return;
        double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) n[k] = length > 0.0 ? n[k] / length : 0.0;
    };
    double first[3];
    normalOf(tested[0], first);
    for (size_t k = 1; k < tested.size(); ++k) {
        double n[3];
        normalOf(tested[k], n);
        if (std::fabs(first[0] * n[0] + first[1] * n[1] + first[2] * n[2]) < 0.99) return false;
    }
    return true;
}

// The "Solid" and "Shell" items of the contour submenu of solid models with shells.
void handleContourKindMenu(int16_t position) {
    if (position != 1 && position != 2) return;
    runContourCommand(position == 1 ? 5 : 4);
}

void runPostprocessingCommand(int16_t position) {
    switch (position) {
    case 1: runContourCommand(100); break;
    case 3: case 4:
        if (DisplayMode != displayContours) {
            showNotice("Do \"Contour...\" command before curve plotting!");
        } else if (position == 4 && isPlanarSectionModel()) {
            showNotice("This function is not applicable to this planar model!");
        } else if (position == 4) {
            openClipSectionDiagram();
        } else {
            startCurvePlot();
        }
        break;
    // Heat and seepage menus open the Nodal Value window from the item itself.
    case 2: runIsoSurfaceCommand(); break;
    case 5: runSurfacePlotCommand(); break;
    case 6: runVectorCommand(); break;
    case 9: openNodalValueWindow(); break;
    case 10: openMohrCircleWindow(); break;
    case 11: openYieldSurfaceWindow(); break;
    case 12: openStepWindow(); break;
    case 13: openDynamicResponseWindow(); break;
    case 15: openModeShapeControl(); break;
    case 21: playAnimationFromMenu(); break;
    case 22: makeAnimationFromMenu(); break;
    case 24: toggleContourScale(); break;
    case 25: if (showMultiStepRangeDialog() == 1) refreshStepBrowseRange(); break;
    default: reportChosenItemNotAvailable(position); break;
    }
    closeFrameSectionPanelOutsideSections();
}

namespace {

// Items 2 to 4 of both response spectrum submenus (the ground motions); item 4 only
// when the nodes move in three directions.
void setGroundMotionItems(bool on) {
    for (int16_t id : {menuResponseSpectrum, menuSolidShellResponseSpectrum}) {
        MenuRef spectrum = menuHandleById(id);
        if (!spectrum) continue;
        setItems(spectrum, {2, 3}, on);
        setItems(spectrum, {4}, on && analysisSettings.analysisDimension == 3);
    }
}

// The items of a solved structural model: a dynamic run by its method, the others by
// whether they keep steps.
void setSolvedStructuralItems(MenuRef post) {
    setItems(post, {1, 2, 3, 4, 5, 6, 7}, true);
    if (isDynamicStructural()) {
        setItems(post, {14}, true);
        if (dynamicSettings.solutionMethod == solveModalAnalysis) {
            // Only modes were computed: nothing of a step to show.
            setItems(post, {1, 2, 3, 4, 5, 6, 7, 12, 13}, false);
            setItems(post, {15}, true);
            setGroundMotionItems(false);
        } else {
            setItems(post, {12, 13}, true);
            setItems(post, {15}, dynamicSettings.solutionMethod == solveByModeSuperposition);
            setGroundMotionItems(true);
        }
    } else {
        // A consolidation run keeps its time steps as a transient run does.
        bool stepped = analysisSettings.staged || isTransientFieldAnalysis() || isGeotechnicalConsolidation() ||
                       isMaterialNonlinear() || isGeometricNonlinear() || analysisSettings.adaptiveAnalysis ||
                       hasLoadCombinations();
        setItems(post, {12}, stepped);
        setItems(post, {13, 14, 15}, false);
    }
    // The node marks of the "Nodal Values" submenus need the displaced shape.
    for (int16_t id : {menuNodalValues, menuSolidShellNodalValues})
        if (MenuRef nodal = menuHandleById(id)) setItems(nodal, {3, 4}, modelDeformed != 0);
    if (isPreAndPostProcessingVariant()) setItems(post, {5, 8}, false);
}

}  // namespace

void updateResultMenus() {
    MenuRef post = menuHandles.currentPost;
    if (!post || isGreenhouseVariant()) return;
    setMenuItemText(post, 12, isLinearLoadCombinationMode() ? "Multi-loading View" : "Multi-step View");
    if (currentPostMenuId <= 0) return;
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (!isSolutionAvailable()) {
        setItems(post, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 15}, false);
        if (isPreAndPostProcessingVariant()) setItems(post, {8}, false);
        setItems(post, {14}, isDynamicStructural());
        if (isDynamicStructural()) setGroundMotionItems(false);
    } else {
        bool continuum = isContinuumType(kind);
        setItems(post, {10}, continuum);
        setItems(post, {11}, continuum && isMaterialNonlinearStatic());
        if (isStructuralKindCode(kind)) {
            setSolvedStructuralItems(post);
        } else if (isHeatKindCode(kind)) {
            setItems(post, {1, 2, 3, 4, 5, 6}, true);
            setItems(post, {7, 8, 12, 13, 14, 15}, false);
        } else if (isSeepageKindCode(kind)) {
            setItems(post, {1, 2, 3, 4, 5, 6, 8}, true);
            setItems(post, {7, 13, 14, 15}, false);
            setItems(post, {12}, isTransientFieldAnalysis());
        }
    }
    // A volume model plots its section by the clipping plane; other spatial models have no
    // plane to lift the values from.
    if (analysisSettings.analysisDimension == 3 && analysisSettings.modelClass != modelVolume) disableMenuItemAt(post, 5);
}

void updateDeformedShapeItem() {
    MenuRef post = menuHandles.currentPost;
    if (!post) return;
    int16_t kind = analysisSettings.activeAnalysisKind;
    setItems(post, {7}, !isHeatKindCode(kind) && !isSeepageKindCode(kind));
}

void showContourScaleIfEnabled() {
    if (contourScaleEnabled) showContourScale();
}

void showContourScale() {
    contourScaleShown = 1;
    if (!menuHandles.currentPost || currentPostMenuId <= 0) return;
    setMenuItemText(menuHandles.currentPost, 24, "Hide Scale");
    enableMenuItemAt(menuHandles.currentPost, 24);
}

void setContourScaleShown(bool shown) {
    if (shown) {
        showContourScale();
        return;
    }
    contourScaleShown = 0;
    if (menuHandles.currentPost) setMenuItemText(menuHandles.currentPost, 24, "Show Scale");
}

void toggleContourScale() {
    if (contourScaleShown && ViewCanvas.bitmap) {
        setContourScaleShown(false);
        if (DisplayMode == displayContours) drawContourView(true);
        return;
    }
    showContourScale();
    drawContourScaleOverlay(1);
}

void hideContourScale() {
    contourScaleShown = 0;
    if (isGreenhouseVariant()) {
        // The greenhouse keeps its scale item in the diagram menu.
        MenuRef diagram = menuHandles.diagram[2];
        setMenuItemTextLocalized(diagram, 24, "Show Contour Scale", "등고선 축척 표시", nullptr, nullptr);
        disableMenuItemAt(diagram, 24);
        return;
    }
    setMenuItemText(menuHandles.currentPost, 24, "Show Scale");
    disableMenuItemAt(menuHandles.currentPost, 24);
}

void closeTransientResultPanels() {}

int32_t gatherVolumeNodeValues(double** values, PixelPoint** points) {
    *values = nullptr;
    *points = nullptr;
    return 0;
}

void closeFrameAnimationPanel(int16_t) { finishCommandExit(); }
void closeFlowPathWindow(int16_t) { finishCommandExit(); }

// The Load Combination window closed after a change: under Auto Solve, shown member
// diagrams get the quick run again, and with more than one case the viewer of the cases
// opens so the user picks which one the diagrams show.
static void solveAgainForShownDiagrams() {
    if (!solveState.autoSolveSwitch) return;
    bool shown = false;
    for (int16_t k = 0; k < diagramKindCount; ++k) shown = shown || diagramDisplayOrder.order[k] >= 0;
    if (!shown) return;
    solveLineElementModel();
    int16_t cases = 0;
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount; ++c)
        if (attributeSetTables.loadCombinations[c]) ++cases;
    if (cases > 1) openLoadCaseViewer();
}

void registerResultCommandExits() {
    registerTravelingLoadPickHandOff();
    setSeriesSpectrumRoutine(showTimeSeriesResponseSpectrum);
    setCombinationCloseRoutine(solveAgainForShownDiagrams);
    registerCommandExit(commandInfluenceLinePanel, commandInfluenceLinePanel, closeInfluenceLinePanel);
    registerCommandExit(commandFrameAnimationPanel, commandFrameAnimationPanel, closeFrameAnimationPanel);
    registerCommandExit(deformedScaleCommand, deformedScaleCommand, closeDiagramScalePanel);
    registerCommandExit(diagramScaleCommand, diagramScaleCommand, closeDiagramScalePanel);
    registerCommandExit(frameSectionCommand, frameSectionCommand, closeFrameSectionPanel);
    registerCommandExit(commandYieldSurfaceWindow, commandYieldSurfaceWindow, closeYieldSurfaceWindow);
    registerCommandExit(commandMohrCircleWindow, commandMohrCircleWindow, closeMohrCircleWindow);
    registerCommandExit(commandFlowPathWindow, commandFlowPathWindow, closeFlowPathWindow);
    registerCommandExit(sectionDiagramCommand, sectionDiagramCommand, closeClipSectionDiagram, contourDisplayCommand);
    registerCommandExit(pierceLineCommand, pierceLineCommand, leaveCurvePlot);
    registerCommandExit(commandNodalReactionWindow, commandNodalReactionWindow, closeNodalReactionWindow);
    registerCommandExit(commandNodalValueWindow, commandNodalValueWindow, closeNodalValueWindow);
    registerCommandExit(commandOtherInfoWindow, commandOtherInfoWindow, [](int16_t) { closeDiagramInfoWindow(); });
    registerCommandExit(commandDynamicResponseWindow, commandDynamicResponseWindow, closeDynamicResponseWindow);
    registerCommandExit(modeShapeCommand, modeShapeCommand, closeModeShapeControl);
    registerCommandExit(dynamicStepViewCommand, dynamicStepViewCommand, closeDynamicMultiStepView);
    registerCommandExit(multiStepViewCommand, multiStepViewCommand, closeStepBrowser);
}
