// The stored steps of a staged run that keeps its stages' steps, in run order: stage by
// stage, each stage's committed sub-steps, as the stage catalogue holds them.
#pragma once

#include <cstdint>
#include <vector>

struct FlatStagedSteps {
    int32_t count = 0;
    std::vector<int32_t> stepNumbers;   // the stage of each step
    std::vector<int32_t> subSteps;      // its place in the stage's list
    std::vector<int32_t> timeSteps;     // the stage's time step it is
    std::vector<int32_t> offsets;
    std::vector<double> stepValues;
    std::vector<int16_t> stepFlags;
};
FlatStagedSteps flatStagedSteps();
// Reads step k of flatStagedSteps(); false when there is none or it cannot be read.
bool loadStoredStagedStep(int32_t k);
