// The Solve menu's analysis commands. Every check of "Solve" ends the command with its
// notice and changes nothing, except an incomplete staged assignment, which makes the
// stage current and highlights the elements.
#include "analysis/solve_menu_commands.h"

#include "analysis/analysis_control.h"
#include "analysis/analysis_options.h"
#include "analysis/output_items_dialog.h"
#include "analysis/solution_status_window.h"
#include "analysis/solution_storage.h"
#include "analysis/solve_command.h"
#include "attributes/loads.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "shell/analysis_menus.h"

#include <cstdio>

// Runs the Solve menu's commands, with a checked solve as the main one. runSolveMenuPosition maps
// a menu position to its action; a solve passes checkModelBeforeSolve, then the options dialog,
// then runSolveCommand, and ends at the first step that refuses. The check rests on
// checkPropertyAssignmentCoverage, which walks the mesh elements and fills this list with those
// lacking a property set. The list is rebuilt by each check and holds plain pointers, so it
// describes the model only as it was at the last check.
std::vector<Element*> highlightedUnassignedElements;

namespace {

// Curves come first, then surfaces, then volumes. The null test sits in the inner loop's
// condition, so an empty table entry gives zero visits instead of a dereference.
template <typename Visit>
void forEachMeshElement(Curve* const* curves, int32_t curveCount, SurfaceMesh* const* surfaces, int32_t surfaceCount,
                        VolumeMesh* const* volumes, int32_t volumeCount, Visit visit) {
    for (int32_t c = 0; c < curveCount; ++c)
        for (int32_t e = 0; curves[c] && e < curves[c]->lineElementCount; ++e) visit(curves[c]->lineElements[e]);
    for (int32_t s = 0; s < surfaceCount; ++s)
        for (int32_t e = 0; surfaces[s] && e < surfaces[s]->elementCount; ++e) visit(surfaces[s]->elements[e]);
    for (int32_t v = 0; v < volumeCount; ++v)
        for (int32_t e = 0; volumes[v] && e < volumes[v]->elementCount; ++e) visit(volumes[v]->elements[e]);
}

void toggleAutoSolve() {
    // Only line models solve themselves after each change.
    if (analysisSettings.modelClass != modelLineElements) return;
    setAutoSolve(!autoSolveSwitch);
}

}  // namespace

PropertyCoverage checkPropertyAssignmentCoverage() {
    // Starts as nothing assigned, all assigned, no incomplete stage (-1). A model without elements
    // therefore ends with allAssigned true and anyAssigned false, which is why
    // checkModelBeforeSolve tests anyAssigned first.
    PropertyCoverage coverage = {false, true, -1};
    highlightedUnassignedElements.clear();
    if (analysisSettings.staged && stageCount > 0) {
        for (int16_t k = 0; k < stageCount; ++k) {
            const Stage* stage = stageTable[k];
            std::vector<Element*> missing;
            forEachMeshElement(stage->curves, stage->curveCount, stage->surfaceMeshes, stage->surfaceMeshCount,
                               stage->volumeMeshes, stage->volumeMeshCount, [&](Element* e) {
                                   // An element with a per-stage array is judged by its entry for
                                   // stage k alone: a null entry counts as missing even when
                                   // propertySet is set.
                                   PropertySet* set = e->stagePropertySets ? e->stagePropertySets[k] : e->propertySet;
                                   if (set) coverage.anyAssigned = true;
                                   else missing.push_back(e);
                               });
            // Only the first incomplete stage is recorded, yet the scan goes on because a later
            // stage can still set anyAssigned. With stages 1 and 2 (0-based) incomplete,
            // incompleteStage is 1 and the list holds stage 1's elements.
            if (!missing.empty() && coverage.incompleteStage < 0) {
                coverage.incompleteStage = k;
                coverage.allAssigned = false;
                highlightedUnassignedElements = missing;
            }
        }
        return coverage;
    }
    const ModelTables& t = modelTables;
    forEachMeshElement(t.curveTable, t.curveCount, t.surfaceMeshTable, t.surfaceMeshCount, t.volumeMeshTable,
                       t.volumeMeshCount, [&](Element* e) {
                           if (e->propertySet) coverage.anyAssigned = true;
                           else highlightedUnassignedElements.push_back(e);
                       });
    coverage.allAssigned = highlightedUnassignedElements.empty();
    return coverage;
}

bool hasLoadingForAnalysis() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Kinds above 9 other than 22 pass without load sets; kind 22 and kinds up to 9 need at least
    // one.
    return (kind > 9 && kind != 22) || loadSetCount > 0;
}

bool checkModelBeforeSolve() {
    highlightedUnassignedElements.clear();
    if (analysisSettings.staged && stageCount == 0) {
        showNotice("No model step defined!");
        return false;
    }
    PropertyCoverage coverage = checkPropertyAssignmentCoverage();
    if (!coverage.anyAssigned) {
        highlightedUnassignedElements.clear();
        showNotice("Element properties are not assigned!");
        return false;
    }
    if (!coverage.allAssigned) {
        if (coverage.incompleteStage >= 0) {
            showNoticeFormat("The highlighted elements are not completely assigned in step %d!",
                             coverage.incompleteStage + 1);
            currentStageIndex = coverage.incompleteStage;
            currentStage = stageTable[coverage.incompleteStage];
        } else {
            showNotice("The highlighted elements are not assigned!");
        }
        return false;
    }
    // The question is the last operand, so it appears only when no exemption applies and loads are
    // missing; answering yes lets the solve go on without them.
    if (!isGeotechnicalVariant() && !hasLoadingForAnalysis() && !analysisSettings.coupled &&
        !askYesNo("Load conditions are not assigned!"))
        return false;
    return true;
}

void solveFromSolveMenu() {
    if (!checkModelBeforeSolve()) return;
    coupledRun = 0;
    if (!showAnalysisOptionsDialog()) return;
    // The options of the dialog steer the run: a reanalysis takes the kept matrix.
    reuseDecomposedMatrix = analysisSettings.reanalysis;
    runSolveCommand();
}

// True means the position belongs to this menu, even when the solve was refused or cancelled;
// false is left for unknown positions.
bool runSolveMenuPosition(int16_t position) {
    switch (position) {
    case solveOutputItems: showAnalysisOutputItemsDialog(); return true;
    case solveAnalysisInfo: showSolutionStateMessage(solutionState); return true;
    case solveRegisterProcess: showNotice("This function is not available yet!"); return true;
    case solveAutoSolve: toggleAutoSolve(); return true;
    case solveSolve: solveFromSolveMenu(); return true;
    default: return false;
    }
}
