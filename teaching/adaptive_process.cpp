// The "Adaptive Process" window: its handle, teaching item 6 and the step navigation,
// which skips the cycles an adaptive run overwrote (catalogue offset -1).
#include "teaching/adaptive_process.h"

#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "platform/notices.h"

WindowRef adaptiveProcessWindow = nullptr;

namespace {

bool hasData(const ResultStepList& steps, int32_t k) { return steps.offsets && steps.offsets[k] >= 0; }

}  // namespace

int32_t findAdaptiveStepWithData(const ResultStepList& steps, int32_t current, int32_t direction) {
    for (int32_t k = current + direction; k >= 0 && k < steps.count; k += direction)
        if (hasData(steps, k)) return k;
    return current;
}

void startAdaptiveProcessWindow() {
    if (adaptiveProcessWindow) return;
    const ResultStepList& steps = resultArea.resultStepCatalogue[adaptiveStepList];
    bool stored = false;
    for (int32_t k = 0; k < steps.count && !stored; ++k) stored = hasData(steps, k);
    if (!stored) {
        showNotice("Adaptive analysis option should be applied to solution in order to use this function. ");
        return;
    }
    showNotice("The Adaptive Process window is not available in this version of the program yet.");
}
