// The nonlinear runs of load combinations. Each combination starts from zero
// displacement and unstressed points (the in-situ stresses again when asked): the
// nonlinear static driver runs once per combination with that combination's loads and
// leaves its last increment as the caller's step. An entry records where its results
// lie, its result code (0 elastic, 1 yielded, 2 an increment failed) and the load
// factor of the last increment that converged.
#include "analysis/drivers/combination_increments.h"

#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/recovery/stress_recovery.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/attribute_set_tables.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"

#include <algorithm>

int16_t solveLoadCombinationNonlinear(int16_t c) {
    currentCombinationIndex = c;
    solveState.reuseDecomposedMatrix = 0;
    nonlinearResultsAsCallersStep = 1;
    if (analysisSettings.materialNonlinear) runMaterialNonlinearStaticAnalysis();
    else runGeometricNonlinearAnalysis();
    nonlinearResultsAsCallersStep = 0;
    int16_t status = analysisSetup.solutionState;
    ResultStepList* list = &resultArea.resultStepCatalogue[combinationStepList];
    if (nextOutputIndex >= list->count) resizeResultStepList(list, nextOutputIndex + 1);
    double factor = incrementFailed ? reachedLoadFactor : loadFactor;
    int16_t code = incrementFailed ? 2 : plasticYieldingPresent ? 1 : 0;
    recordResultStep(list, nextOutputIndex, resultWritePosition, c, factor, 0.0, factor, code);
    resultWritePosition = resultStepEndPosition;
    return status;
}

void runNonlinearLoadCombinations() {
    int32_t count = attributeSetTables.loadCombinationCount;
    if (count <= 0) return;
    int16_t savedCombination = currentCombinationIndex;
    uint8_t savedReuse = solveState.reuseDecomposedMatrix, savedKeep = keepMatrixForReanalysis;
    // The strength-reduction search asks for one load; the user's choice comes back after.
    uint8_t savedSafety = analysisSettings.safetyFactorAnalysis;
    analysisSettings.safetyFactorAnalysis = 0;
    ResultStepList* list = &resultArea.resultStepCatalogue[combinationStepList];
    if (list->count < count) resizeResultStepList(list, count);
    int16_t first = std::max<int16_t>(0, runRangeFirst), last = std::min<int16_t>(runRangeLast, (int16_t)(count - 1));
    int16_t status = statusSolved;
    nextOutputIndex = first;
    for (int16_t c = first; c <= last; ++c) {
        status = solveLoadCombinationNonlinear(c);
        if (status != statusSolved) break;
        ++nextOutputIndex;
    }
    if (nextOutputIndex > 0) {
        list->position = nextOutputIndex;
        resizeResultStepList(list, std::max<int32_t>(nextOutputIndex, 1));
    }
    analysisSetup.solutionState = status;
    analysisSettings.safetyFactorAnalysis = savedSafety;
    solveState.reuseDecomposedMatrix = savedReuse;
    keepMatrixForReanalysis = savedKeep;
    currentCombinationIndex = savedCombination;
}
