// The member diagram menus: the diagram items of the truss, plane and space frame result
// menus solve the model when needed and show, add or replace a diagram kind; the
// scale panel, the Reverse and Diagram Text Format submenus and the greenhouse frame
// model display.
// LEAST: the result windows these menus open (nodal values, multi-step, dynamic
// response, mode shapes, influence lines, contours, the frame diagram window, value
// search, data range, extra options) and the bond, shell and greenhouse
// menus say plainly that they are not there yet; "Element Direction" and "Sign of
// Diagram Value" wait for their marks on the elements; "Plastic Hinge" keeps its switch
// for the hinge marks of nonlinear member runs, which are not built.
#include "results/diagram_menus.h"

#include "analysis/analysis_control.h"
#include "analysis/line_elements.h"
#include "analysis/solution_storage.h"
#include "graphics/model_drawing.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/reporting.h"
#include "results/contours_animation.h"
#include "results/diagram_options.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"

int16_t frameModelDisplayChoice = 1;
uint8_t showPlasticHinges = 1;

namespace {

constexpr int16_t diagramScaleCommand = -327;

// Positions of the items that are built, per result menu.
struct FrameResultMenu {
    int16_t id, diagramItems, clearDiagram, redrawDiagram, adjustScale, displayOptions;
    int16_t plasticHinge;   // 0: the menu has none
};
constexpr FrameResultMenu trussMenu = {613, 4, 11, 12, 16, 22, 0};
constexpr FrameResultMenu planeFrameMenu = {614, 5, 14, 15, 19, 25, 7};
constexpr FrameResultMenu spaceFrameMenu = {615, 8, 16, 17, 21, 27, 10};

void syncDiagramMenuChecks(int16_t menu, int16_t count) {
    MenuRef handle = getMenuById(menu);
    if (!handle) return;
    for (int16_t k = 0; k < count; ++k) checkMenuEntry(handle, k, diagramDisplayOrder.order[k] >= 0);
}

// A plain click shows only the kind; Shift adds it, or hides it when shown.
void updateDisplayOrder(int16_t kind, int16_t count, bool add) {
    int16_t* order = diagramDisplayOrder.order;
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
}

void setLatestCategory(int16_t menu) {
    int16_t latest = findLatestDiagramKind();
    diagramDisplayOrder.latestCategory = latest < 0 ? (int16_t)diagramNone : describeDiagramKind(menu, latest).category;
}

void showFrameDiagramItem(int16_t menu, int16_t count, int16_t position) {
    reuseDecomposedMatrix = 0;
    if (needsLineElementSolve()) solveLineElementModel();
    if (!isSolutionAvailable()) {
        // The order and the check marks keep what they had.
        if (!diagramDisplayOptions.instantUpdate) reportNotice("Unstable structure! Check connectivities and attributes.");
        return;
    }
    DisplayScaleFactors.recomputeDeformationScale = DisplayScaleFactors.recomputeForceScale =
        DisplayScaleFactors.recomputeMomentScale = 1;
    frameWorkMode = 3;
    updateDisplayOrder((int16_t)(position - 1), count, isKeyDown(keyShift));
    setLatestCategory(menu);
    syncDiagramMenuChecks(menu, count);
    refreshDiagramView();
    syncScalePanelControls(diagramScalePanel);
}

void handleDiagramMenu(const FrameResultMenu& m, int16_t position) {
    if (position >= 1 && position <= m.diagramItems) {
        showFrameDiagramItem(m.id, m.diagramItems, position);
    } else if (position == m.clearDiagram) {
        clearShownDiagrams();
        syncDiagramMenuChecks(m.id, m.diagramItems);
        refreshDiagramView();
    } else if (position == m.redrawDiagram) {
        if (!anyDiagramShown())
            for (int16_t k = 0; k < diagramKindCount; ++k)
                diagramDisplayOrder.order[k] = diagramDisplayOrder.previousOrder[k];
        setLatestCategory(m.id);
        syncDiagramMenuChecks(m.id, m.diagramItems);
        refreshDiagramView();
    } else if (position == m.adjustScale) {
        openDiagramScalePanel(diagramScaleCommand);
    } else if (position == m.displayOptions) {
        showDiagramDisplayOptions();
    } else if (m.plasticHinge && position == m.plasticHinge) {
        showPlasticHinges = showPlasticHinges ? 0 : 1;
        if (MenuRef handle = getMenuById(m.id)) checkMenuEntry(handle, (int16_t)(position - 1), showPlasticHinges);
        redrawGraphicView(0, false, true);
    } else {
        reportChosenItemNotAvailable(position);
    }
}

}  // namespace

void handleTrussDiagramMenu(int16_t position) { handleDiagramMenu(trussMenu, position); }
void handleFrameDiagramMenu(int16_t position) { handleDiagramMenu(planeFrameMenu, position); }
void handleSpaceFrameDiagramMenu(int16_t position) { handleDiagramMenu(spaceFrameMenu, position); }
void handleBondedTrussDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedSpaceFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleShellDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void handleDiagramReverseMenu(int16_t position) {
    if (position == 1) reverseDiagramSide();
    else reportChosenItemNotAvailable(position);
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
void closeFrameSectionPanel(int16_t) { finishCommandExit(); }
void closeInfluenceLinePanel(int16_t) { finishCommandExit(); }
