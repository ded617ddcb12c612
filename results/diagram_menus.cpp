// The member diagram menus: the diagram items of the truss and plane-frame result
// menus solve the model when needed and show, add or replace a diagram kind.
// LEAST: the other items of these menus and the space-frame, bond, shell and
// greenhouse menus say plainly that they are not there yet; their panels never open.
#include "results/diagram_menus.h"

#include "analysis/analysis_control.h"
#include "analysis/line_elements.h"
#include "analysis/solution_storage.h"
#include "graphics/model_drawing.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/reporting.h"
#include "results/member_diagrams.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"

namespace {

// Item positions of the plane-frame menu.
constexpr int16_t frameClearDiagramItem = 14;
constexpr int16_t frameRedrawDiagramItem = 15;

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

void showFrameDiagramItem(int16_t menu, int16_t count, int16_t position) {
    reuseDecomposedMatrix = 0;
    if (needsLineElementSolve()) solveLineElementModel();
    if (!isSolutionAvailable()) {
        reportNotice("Unstable structure! Check connectivities and attributes.");
        return;
    }
    frameWorkMode = 3;
    updateDisplayOrder((int16_t)(position - 1), count, isKeyDown(keyShift));
    syncDiagramMenuChecks(menu, count);
    redrawGraphicView(-1, false, true);
}

void handleDiagramMenu(int16_t menu, int16_t count, int16_t position, int16_t clearItem, int16_t redrawItem) {
    if (position >= 1 && position <= count) {
        showFrameDiagramItem(menu, count, position);
    } else if (position == clearItem) {
        clearShownDiagrams();
        syncDiagramMenuChecks(menu, count);
        redrawGraphicView(-1, false, true);
    } else if (position == redrawItem) {
        if (!anyDiagramShown())
            for (int16_t k = 0; k < diagramKindCount; ++k)
                diagramDisplayOrder.order[k] = diagramDisplayOrder.previousOrder[k];
        syncDiagramMenuChecks(menu, count);
        redrawGraphicView(-1, false, true);
    } else {
        reportChosenItemNotAvailable(position);
    }
}

}  // namespace

void handleTrussDiagramMenu(int16_t position) { handleDiagramMenu(613, 4, position, 11, 12); }
void handleFrameDiagramMenu(int16_t position) {
    handleDiagramMenu(614, 5, position, frameClearDiagramItem, frameRedrawDiagramItem);
}
void handleSpaceFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedTrussDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleBondedSpaceFrameDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleShellDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDiagramMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleDiagramReverseMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void setDiagramTextFormatByMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleFrameModelDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void closeDiagramScalePanel(int16_t) { finishCommandExit(); }
void closeFrameSectionPanel(int16_t) { finishCommandExit(); }
void closeInfluenceLinePanel(int16_t) { finishCommandExit(); }
