// Fuzz target of the unsaturated-flow solver's result file reader: the first bytes
// choose the model (nodes, elements with their written marks, steps, dimension), the rest
// is the file. Any bytes are read or refused, and a read file gives every step whole.
#include "exchange/unsaturated_results.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t nodes = data[0] % 40;
    std::vector<uint8_t> written;
    for (int e = 0; e < data[1] % 30; ++e) written.push_back((data[1] >> (e % 8)) & 1);
    const int32_t stepCount = 1 + data[2] % 4;
    const int16_t dimension = (int16_t)(2 + data[3] % 2);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    std::vector<UnsaturatedResultStep> steps;
    if (parseUnsaturatedResults(text, nodes, written, dimension, stepCount, steps)) {
        if (steps.size() != (size_t)stepCount) abort();
        for (const UnsaturatedResultStep& step : steps)
            if (step.nodeValues.size() != nodes || step.velocities.size() != written.size()) abort();
    }
    return 0;
}
