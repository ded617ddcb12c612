// Walks the stage catalogue's stages and their sub-steps in run order.
#include "tests/support/staged_steps.h"

#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "results/result_windows.h"

// Flattens the two-level stage catalogue into parallel lists, one entry per stored sub-step, so
// that a single run-wide index k reaches a step. Two stages with 3 and 2 sub-steps give indexes 0
// to 4, with index 3 at sub-step 0 of the second stage. Without nested lists the result is empty,
// with count 0.
FlatStagedSteps flatStagedSteps() {
    FlatStagedSteps steps;
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    if (!stages.nested) return steps;
    for (int32_t s = 0; s < stages.position && s < stages.count; ++s) {
        const ResultStepList& sub = stages.nested[s];
        for (int32_t k = 0; k < sub.position && k < sub.count; ++k) {
            steps.stepNumbers.push_back(stages.stepNumbers[s]);
            steps.subSteps.push_back(k);
            steps.timeSteps.push_back(sub.stepNumbers[k]);
            steps.offsets.push_back(sub.offsets[k]);
            steps.stepValues.push_back(sub.stepValues[k]);
            steps.stepFlags.push_back(sub.stepFlags[k]);
        }
    }
    steps.count = (int32_t)steps.offsets.size();
    return steps;
}

bool loadStoredStagedStep(int32_t k) {
    // The lists are built anew on each call, so k follows the catalogue as it stands now.
    const FlatStagedSteps steps = flatStagedSteps();
    if (k < 0 || k >= steps.count) return false;
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    return loadResultStepOf(stages.nested[steps.stepNumbers[(size_t)k]], steps.subSteps[(size_t)k]);
}
