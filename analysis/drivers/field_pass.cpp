// The solve of one field pass and the output record of a time step.
#include "analysis/drivers/field_pass.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/field_elements.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/linear_static_driver.h"
#include "analysis/drivers/open_head_boundary.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solve_model_view.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/drivers/stage_result_files.h"
#include "analysis/drivers/staged_construction.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/reporting.h"

#include <cstdio>
#include <cstring>

int16_t solveFieldPass(void (*buildLoads)()) {
    // A stage keeps the whole model's layout, so that its stored values read by node.
    if (!isStageExclusionOn()) assignNodeDofCounts();
    buildSolveModelView();
    allocateLoadAndSolutionVectors();
    buildLoads();
    applyPrescribedDisplacements(1.0);
    // The matrix changes with the marks, the time step and the convection sides.
    solveState.reuseDecomposedMatrix = 0;
    recomputeElementData = 1;
    freeSparseSolverIndexArrays();
    std::memset(resultArea.resultDirectory, 0, sizeof resultArea.resultDirectory);
    int16_t status = runPositiveDefiniteSolve(1);
    // Nodes outside the stage hold what their conditions or loads put there, not a value.
    if (status == statusSolved && isStageExclusionOn()) clearValuesOfNodesOutsideStage();
    return status;
}

void endFieldPass() {
    freeLoadAndSolutionVectors();
    freeNodeDofTables();
}

void recordFieldOutputStep(int32_t step, double time) { recordOutputStepAt(transientStepList, nextOutputIndex, step, time); }

void recordOutputStepAt(int16_t listIndex, int32_t at, int32_t step, double time) {
    ResultStepList* list = &resultArea.resultStepCatalogue[listIndex];
    if (at >= list->count) resizeResultStepList(list, at + 1);
    list->offsets[at] = resultWritePosition;
    list->stepNumbers[at] = step;
    list->stepValues[at] = time;
    list->increments[at] = 0.0;
    list->factors[at] = 1.0;
    list->stepFlags[at] = 0;
    list->position = at + 1;
    resultWritePosition = resultStepEndPosition;
}

void markOutputStepNotConverged(int32_t at) {
    ResultStepList* list = &resultArea.resultStepCatalogue[transientStepList];
    if (at >= 0 && at < list->count) list->stepFlags[at] |= stepNotConvergedMark;
}

bool continueFieldRunFrom(int16_t first) {
    ResultStepList* list = &resultArea.resultStepCatalogue[transientStepList];
    // A record naming more outputs than the catalogue holds is not this catalogue's.
    if (!readRestartRecord(first) || restartCatalogueIndex > list->count) {
        reportNotice("Improper output in the last processing.");
        analysisSetup.solutionState = statusRunRefused;
        return false;
    }
    nextOutputIndex = (int16_t)restartCatalogueIndex;
    resizeResultStepList(list, nextOutputIndex);
    list->position = nextOutputIndex;
    return true;
}

void beginFieldRun() {
    // Seepage interfaces tie their faces by a conductance drawn from the run's sets.
    computeSeepageInterfaceConductance();
    saveOrRestoreNodeBoundaryLinks(true);
    allocatePrescribedValues();
    beginOpenHeadRun();
}

void endFieldRun() {
    saveOrRestoreNodeBoundaryLinks(false);
    freePrescribedValues();
}

void showStepProgress(int32_t shownStep) {
    char text[80];
    std::snprintf(text, sizeof text, "Processing time step %d of %d.", (int)shownStep, (int)timeStepCount);
    reportProgressText(text);
}
