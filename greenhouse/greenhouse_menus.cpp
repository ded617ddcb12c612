// The greenhouse design menus.
// LEAST: the greenhouse design commands are not built yet, but for the allowable stress
// analysis of the Solve menu: their menus say so plainly and their windows never open.
#include "greenhouse/greenhouse_menus.h"

#include "analysis/model_snapshot.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "analysis/solve_menu_commands.h"
#include "attributes/property_window.h"
#include "model/analysis_kind.h"
#include "platform/notices.h"
#include "shell/command_dispatch.h"

namespace {

// Greenhouse Solve menu positions (1-based).
constexpr int16_t allowableStressAnalysisItem = 1;

// The property check of the greenhouse runs: every element must carry its set.
bool greenhouseElementsAssigned() {
    highlightedUnassignedElements.clear();
    PropertyCoverage coverage = checkPropertyAssignmentCoverage();
    if (!coverage.anyAssigned) {
        highlightedUnassignedElements.clear();
        showNotice("Element properties are not assigned!");
        return false;
    }
    if (coverage.allAssigned) return true;
    highlightUnassignedElements(highlightedUnassignedElements.data(), (int32_t)highlightedUnassignedElements.size());
    showNotice("The highlighted elements are not assigned!");
    return false;
}

// A linear analysis of the model as it stands, on the sparse solver.
// LEAST: the greenhouse solver options dialog and the greenhouse model file are not
// built; the run takes the general options dialog and model file.
void runAllowableStressAnalysis() {
    if (!greenhouseElementsAssigned()) return;
    analysisSettings.coupled = 0;
    silentSolveFlag = 0;
    analysisSettings.materialNonlinear = 0;
    solverKind = solverSparse;
    solveCheckedModel();
    setAsideModel = nullptr;
}

}  // namespace

int16_t greenhouseAnalysisKind = 0;

void handleGreenhouseExcelMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseHelpMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void solveGreenhouseModel(int16_t position) {
    if (position == allowableStressAnalysisItem) runAllowableStressAnalysis();
    else reportChosenItemNotAvailable(position);
}
void handleAttributeDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleNumberDisplayMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleGreenhouseDynamicResponseMenu(int16_t position) { reportChosenItemNotAvailable(position); }

void updateGreenhouseSolveMenuState() {}
void updateGreenhouseHelpMenuState() {}
void checkFrameModelDisplayMenu() {}

void closePerformanceCurveWindow(int16_t) { finishCommandExit(); }
void closeFrameDiagramWindow(int16_t) { finishCommandExit(); }
void closeClampStatusWindow(int16_t) { finishCommandExit(); }
void closeSunshineAnalysis(int16_t) { finishCommandExit(); }
