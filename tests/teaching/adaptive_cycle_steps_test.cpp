// The Adaptive Process window's step buttons: next and previous go to the nearest stored
// cycle, skipping those an adaptive run overwrote, and stay at the ends.
#include <gtest/gtest.h>

#include "model/work_lists.h"
#include "teaching/adaptive_process.h"

#include <vector>

namespace {

TEST(AdaptiveProcessSteps, NextAndPreviousSkipCyclesWithoutData) {
    struct Case {
        std::vector<int32_t> offsets;
        int32_t from, direction, to;
    };
    // "Keep the original and the final models." of four cycles: 0 and 3 stored.
    const std::vector<int32_t> kept = {0, -1, -1, 5200};
    const Case cases[] = {
        {kept, 0, 1, 3},  {kept, 3, -1, 0}, {kept, 3, 1, 3},   {kept, 0, -1, 0},
        {{0, 800, 1700}, 1, 1, 2}, {{0, 800, 1700}, 1, -1, 0}, {{0, -1}, 0, 1, 0}, {{0}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> offsets(c.offsets.begin(), c.offsets.end());
        ResultStepList steps = {};
        steps.offsets = offsets.data();
        steps.count = (int32_t)offsets.size();
        EXPECT_EQ(findAdaptiveStepWithData(steps, c.from, c.direction), c.to)
            << "from " << c.from << " by " << c.direction << " over " << offsets.size() << " cycles";
    }
}

}  // namespace
