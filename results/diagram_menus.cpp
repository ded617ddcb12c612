// The member diagram menus: the diagram items of the truss, plane and space frame result
// menus solve the model when needed and show, add or replace a diagram kind; the
// scale panel, the Reverse and Diagram Text Format submenus and the greenhouse frame
// model display; "Contour..." turns on the member-section results.
// LEAST: the result windows these menus open (nodal values, multi-step views other
// than the load cases' one, dynamic response, mode shapes, influence lines, the frame
// diagram window, data range, extra options) and the
// greenhouse menu say plainly that they are not there yet; "Plastic
// Hinge" keeps its switch for the hinge marks of nonlinear member runs, which are not
// built.
#include "results/diagram_menus.h"
#include "results/traveling_diagram_panel.h"
#include "results/traveling_envelope_view.h"
#include "results/dynamic_response.h"
#include "results/influence_lines.h"
#include "results/member_value_range.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/options/results_discard.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solution_storage.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/multi_load_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "model/project_setup.h"
#include "platform/keys_and_time.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/menus.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "results/buckling_panel.h"
#include "results/contours_animation.h"
#include "results/diagram_options.h"
#include "results/diagram_scale.h"
#include "results/diagram_value_search.h"
#include "platform/modeless_dialogs.h"
#include "results/frame_section_panel.h"
#include "results/member_diagrams.h"
#include "results/member_section_results.h"
#include "results/mode_shape_control.h"
#include "results/nodal_value_window.h"
#include "results/multi_step_view.h"
#include "results/result_steps.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "shell/tool_button_states.h"

int16_t frameModelDisplayChoice = 1;
uint8_t showPlasticHinges = 1;

namespace {

// Item positions of one result menu; 0 where the menu has no such item.
struct FrameResultMenu {
    int16_t id, diagramItems;
    int16_t plasticHinge, multiStepView, clearDiagram, redrawDiagram, adjustScale, separateDiagram, valueSearch,
        displayOptions;
    bool bondStress;   // the menu has a bond-stress diagram
    int16_t modeShape;
    int16_t contour;   // "Contour...", 0 where it is not the members'
};
constexpr FrameResultMenu resultMenus[] = {
    {613, 4, 0, 6, 11, 12, 16, 17, 19, 22, false, 8, 9},    {616, 5, 0, 7, 12, 13, 17, 18, 20, 23, true, 9, 10},
    {614, 5, 7, 8, 14, 15, 19, 20, 22, 25, false, 10, 12},  {617, 6, 8, 9, 14, 15, 19, 20, 22, 25, true, 11, 12},
    {615, 8, 10, 11, 16, 17, 21, 22, 24, 27, false, 13, 14}, {618, 9, 11, 12, 17, 18, 22, 23, 25, 28, true, 14, 15},
    {619, 5, 0, 7, 12, 13, 17, 18, 20, 23, false, 0, 0},
};
const FrameResultMenu& resultMenu(int16_t id) {
    for (const FrameResultMenu& m : resultMenus)
        if (m.id == id) return m;
    return resultMenus[0];
}

int16_t selectionToolBeforeDiagrams = toolNone;

// While a support, property or load window is open, the selection tool in use before
// the diagrams comes back when they are cleared.
void keepSelectionToolAcrossDiagrams(bool remember) {
    WindowRef w = activeAttributeWindow;
    if (!w || (w != boundaryConditionPanel && w != elementPropertyWindow && w != loadConditionPanel)) return;
    if (remember) {
        selectionToolBeforeDiagrams = toolState[wordCurrentTool];
        return;
    }
    updateToolButtonStates();
    if (selectionToolBeforeDiagrams >= toolSelectNode && selectionToolBeforeDiagrams <= toolSelectVolumeMesh)
        selectTool(selectionToolBeforeDiagrams);
}

void syncDiagramMenuChecks(int16_t menu, int16_t count) {
    MenuRef handle = getMenuById(menu);
    if (!handle) return;
    for (int16_t k = 0; k < count; ++k) checkMenuEntry(handle, k, diagramDisplayOrder.order[k] >= 0);
}

void applyDisplayOrderClick(int16_t kind, int16_t count, bool add);

// A plain click shows only the kind; Shift, or separated diagrams, add it, or hide it
// when shown. Diagrams separated but drawn on their members are collected; a kind added
// to separated ones continues their stack.
void updateDisplayOrder(int16_t kind, int16_t count, bool shift) {
    DiagramDisplayOrder& d = diagramDisplayOrder;
    bool add = shift || d.separateDiagramsMode == 1;
    applyDisplayOrderClick(kind, count, add);
    if (!anyDiagramShown()) return;
    if (d.separateDiagramsMode == 2) {
        d.separateDiagramsMode = 0;
        collectDiagrams();
    } else if (d.separateDiagramsMode == 1 && d.order[kind] >= 0) {
        for (int i = 0; i < 3; ++i) {
            double last = d.placedKinds[1] >= 0 ? d.offsets[d.placedKinds[1]][i] : 0.0;
            double before = d.placedKinds[0] >= 0 ? d.offsets[d.placedKinds[0]][i] : 0.0;
            d.offsets[kind][i] = 2 * last - before;
        }
        d.placedKinds[0] = d.placedKinds[1], d.placedKinds[1] = kind;
    }
}

void applyDisplayOrderClick(int16_t kind, int16_t count, bool add) {
    int16_t* order = diagramDisplayOrder.order;
    bool before[diagramKindCount];
    for (int16_t k = 0; k < diagramKindCount; ++k) before[k] = order[k] >= 0;
    if (!add) {
        for (int16_t k = 0; k < diagramKindCount; ++k) order[k] = -1;
        order[kind] = 0;
    } else {
        bool shown = order[kind] >= 0;
        int16_t next = 0;
        for (int16_t k = 0; k < count; ++k)
            if (k != kind && order[k] >= 0) order[k] = next++;
        order[kind] = shown ? (int16_t)-1 : next;
    }
    for (int16_t k = 0; k < diagramKindCount; ++k) diagramDisplayOrder.previousOrder[k] = order[k];
    // The hand edits of the labels belong to the diagrams they were made on: other
    // diagrams offer their labels fresh, not the edits of the same place in the list.
    for (int16_t k = 0; k < diagramKindCount; ++k)
        if (before[k] != (order[k] >= 0)) diagramLabelsFresh = 1;
}

void setLatestCategory(int16_t menu) {
    int16_t latest = findLatestDiagramKind();
    diagramDisplayOrder.latestCategory = latest < 0 ? (int16_t)diagramNone : describeDiagramKind(menu, latest).category;
}

// Under instant update no notice box interrupts: the view's top left says in red that
// there is no solution. Written into the view's image too, so that a repaint keeps it
// until the view is drawn anew.
void drawUnstableStructureNote() {
    WindowRef view = programMainView();
    if (!view || !ViewCanvas.dc) return;
    DcRef saved = nullptr;
    getCurrentDrawingDc(&saved);
    setCurrentDrawingDc(ViewCanvas.dc);
    selectRedPenBrushAndText();
    FontRef font = selectFontBySizeClass(12, false, false);
    setTransparentBackground(true);
    drawTextAt(10, 15, "Unstable structure!");
    drawTextAt(10, 30, "Check connectivity and property assignment.");
    if (font) selectFont(font);
    selectForegroundPenAndBrush();
    setCurrentDrawingDc(saved);
    copyDcToWindow(ViewCanvas.dc, view);
}

}  // namespace

bool solveForDiagrams() {
    solveState.reuseDecomposedMatrix = 0;
    // Shell models and continua with members are solved by the Solve command; their
    // diagrams read its results.
    if (currentFrameResultMenuId() == 619 || !isLineElementModel()) {
        if (isSolutionAvailable() && axisymmetricShellResultCount != countAxisymmetricShellElements())
            readAxisymmetricShellResults();
        if (isSolutionAvailable() && !lineElementResults.allocated) readLineElementResults();
        if (needsAutoSolve()) {
            uint8_t silent = solveState.silentSolveFlag;
            solveState.silentSolveFlag = 1;
            runSolveCommand();
            solveState.silentSolveFlag = silent;
        }
        return isSolutionAvailable();
    }
    if (isSolutionAvailable() && !lineElementResults.allocated) readLineElementResults();
    if (needsLineElementSolve()) solveLineElementModel();
    return isSolutionAvailable();
}

namespace {

// "Redraw Diagram" after the model changed solves it again first; under instant update
// a redraw without a solution stays silent.
void refreshFrameResultView() {
    if (!solveForDiagrams()) {
        if (!diagramDisplayOptions.instantUpdate) reportNotice("Unstable structure! Check connectivities and attributes.");
        return;
    }
    frameWorkMode = 3;
    refreshDiagramView();
}

}  // namespace

void resolveShownDiagramsAfterReshape(Curve*) {
    if (!isLineElementModel() || frameWorkMode != 3 || !diagramDisplayOptions.instantUpdate) return;
    // The results are of the old shape.
    resetSolutionState(1);
    refreshFrameResultView();
}

namespace {

void showFrameDiagramItem(int16_t menu, int16_t count, int16_t position) {
    // Without a solution the order and the check marks keep what they had.
    if (!solveForDiagrams()) {
        if (diagramDisplayOptions.instantUpdate) drawUnstableStructureNote();
        else reportNotice("Unstable structure! Check connectivities and attributes.");
        return;
    }
    frameWorkMode = 3;
    // Over the greenhouse diagrams a click picks a whole member.
    if (isGreenhouseVariant()) selectionState.continuationSwitch = 1;
    // A run of several steps shows its step browser beside the diagrams; with load
    // combinations the user picks the case, or the weighted cases, shown. Only now: a
    // solve or a tool chosen leaves every open command, these views' too.
    openStepBrowserForAnalysis();
    if (isTravelingEnvelopeDrawn()) openTravelingDiagramPanel();
    else openLoadCaseViewer();
    updateDisplayOrder((int16_t)(position - 1), count, isKeyDown(keyShift));
    setLatestCategory(menu);
    syncDiagramMenuChecks(menu, count);
    refreshDiagramView();
    // The view was fitted to the members alone; a diagram at its automatic scale stands
    // out from them by a share of the model's size, so the view widens to show it whole.
    if (fitViewToTakeInBox(diagramDisplayOrder.drawnBox)) refreshDiagramView();
    syncScalePanelControls(diagramScalePanel);
}

void showDiagramItem(const FrameResultMenu& m, int16_t position) {
    DisplayScaleFactors.recomputeDeformationScale = DisplayScaleFactors.recomputeForceScale =
        DisplayScaleFactors.recomputeMomentScale = 1;
    if (m.bondStress) DisplayScaleFactors.recomputeBondStressScale = 1;
    if (m.id == 614 && isLineElementModel() && !isKeyDown(keyShift)) DisplayMode = displayWireframe;
    // Members are picked with the curve tool while diagrams are shown (Reverse acts on them).
    if (diagramDisplayOptions.selectedMembersOnly || DisplayMode != displayContours) {
        keepSelectionToolAcrossDiagrams(true);
        selectTool(toolSelectCurve);
    }
    clearElementDirectionMarks();
    clearValueSignMarks();
    showFrameDiagramItem(m.id, m.diagramItems, position);
}

void handleDiagramMenu(const FrameResultMenu& m, int16_t position) {
    // The diagrams need the static solution, which the solve command does not give while
    // the buckling panel is open.
    if (bucklingPanel && position != m.modeShape) closeBucklingPanelOnCommand(0);
    // Every command ends the highlight of a search of displayed values.
    toolState[wordValueSearchMode] = 0;
    if (position >= 1 && position <= m.diagramItems) {
        showDiagramItem(m, position);
    } else if (position == m.clearDiagram) {
        resetMemberDiagrams();
        if (!isLineElementModel() && m.id != 619) cycleDiagramSuppression(false, 0);
        keepSelectionToolAcrossDiagrams(false);
        syncDiagramMenuChecks(m.id, m.diagramItems);
    } else if (position == m.separateDiagram && isLineElementModel()) {
        toggleSeparateDiagrams();
        refreshDiagramView();
    } else if (position == m.separateDiagram && m.id != 619) {
        // In a continuum model the item steps through the members whose force diagrams
        // are hidden: the embedded ones, the others, none.
        cycleDiagramSuppression(true, 0);
        refreshDiagramView();
    } else if (position == m.redrawDiagram) {
        if (!anyDiagramShown())
            for (int16_t k = 0; k < diagramKindCount; ++k)
                diagramDisplayOrder.order[k] = diagramDisplayOrder.previousOrder[k];
        setLatestCategory(m.id);
        syncDiagramMenuChecks(m.id, m.diagramItems);
        refreshFrameResultView();
    } else if (position == m.multiStepView && isLinearLoadCombinationMode()) {
        // The view opens on the first case alone: the diagrams or the member contour shown
        // follow it at once.
        openMultiLoadView();
        if (!refreshContourView() && anyDiagramShown()) refreshDiagramView();
    } else if (position == m.multiStepView && currentStepBrowseKind() != browseNothing) {
        isDynamicStructural() ? openDynamicMultiStepView(true) : openMultiStepView(true);
    } else if (position == m.multiStepView + 1 && isDynamicStructural()) {
        // "Dynamic Response History" follows the step view in every result menu of line models.
        openDynamicResponseWindow();
    } else if (position == m.adjustScale) {
        openDiagramScalePanel(diagramScaleCommand);
    } else if (m.contour && position == m.contour) {
        openSectionContourCommand();
    } else if (position == m.valueSearch) {
        showValueSearchDialog();
    } else if (position == m.valueSearch + 1) {
        showMemberValueRange();
    } else if (m.modeShape && position == m.modeShape && isLineElementModel() && !analysisSettings.dynamic) {
        // The modes of a static truss or frame model are its buckling modes.
        openBucklingPanel();
    } else if (m.id == 614 && position == m.modeShape + 1) {
        openInfluenceLinePanel();
    } else if (position == m.diagramItems + 1) {
        // "Nodal Values" follows the diagram items in every result menu of line models.
        openNodalValueWindow();
    } else if (m.modeShape && position == m.modeShape && analysisSettings.dynamic) {
        openModeShapeControl();
    } else if (position == m.displayOptions) {
        showDiagramDisplayOptions();
    } else if (m.id != 619 && position == m.displayOptions + 1) {
        showExtraDiagramOptions();
    } else if (m.plasticHinge && position == m.plasticHinge) {
        togglePlasticHingeMarks(m.id, position);
    } else {
        reportChosenItemNotAvailable(position);
    }
}

}  // namespace

void showFrameDeformedShape() {
    const FrameResultMenu& m = resultMenu(currentFrameResultMenuId());
    showDiagramItem(m, m.diagramItems);
}

void handleTrussDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(613), position); }
bool isDiagramWindowItem(int16_t menu, int16_t position) {
    for (const FrameResultMenu& m : resultMenus)
        if (m.id == menu) return position == m.redrawDiagram + 1;
    return false;
}

void handleFrameDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(614), position); }
void handleSpaceFrameDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(615), position); }
void handleBondedTrussDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(616), position); }
void handleBondedFrameDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(617), position); }
void handleBondedSpaceFrameDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(618), position); }
void handleShellDiagramMenu(int16_t position) { handleDiagramMenu(resultMenu(619), position); }
void togglePlasticHingeMarks(int16_t menuId, int16_t position) {
    showPlasticHinges = showPlasticHinges ? 0 : 1;
    if (MenuRef handle = getMenuById(menuId)) checkMenuEntry(handle, (int16_t)(position - 1), showPlasticHinges);
    redrawGraphicView(0, false, true);
}

void handleGreenhouseDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void handleDiagramReverseMenu(int16_t position) {
    if (position == 1) reverseDiagramSide();
    else if (position == 2) toggleElementDirectionMarks();
    else if (position == 3) toggleValueSignMarks();
}

void setDiagramTextFormatByMenu(int16_t position) {
    if (position < 1 || position > 9) return;
    diagramDisplayOptions.showDiagramValues = 1;
    contourNumberFormat = position;
    refreshDiagramView();
}

void handleFrameModelDisplayMenu(int16_t position) {
    if (position < 1 || position > 4) return;
    frameModelDisplayChoice = position;
    MenuRef menu = getMenuById(dispatchedMenuId);
    for (int16_t k = 0; k < 4 && menu; ++k) checkMenuEntry(menu, k, k == position - 1);
    redrawGraphicView(-1, false, true);
}

void closeDiagramScalePanel(int16_t) { closeDiagramScalePanelWindow(); }
void closeFrameSectionPanel(int16_t newCode) {
    // The load-combination window and the dynamic step view open beside the panel.
    if (frameSectionPanel && (newCode == commandLoadCombinationWindow || newCode == dynamicStepViewCommand)) return;
    if (frameSectionPanel) {
        WindowRef panel = frameSectionPanel;
        frameSectionPanel = nullptr;
        frameSectionElement = nullptr;
        closeWindowQuietly(panel);
        discardFrameSectionImage();
    }
    finishCommandExit();
}
void closeInfluenceLinePanel(int16_t newCode) { leaveInfluenceLineCommand(newCode); }
