// Fuzz target of the seepage solver's result file reader: the first bytes choose a model
// (nodes, elements with their cutoff marks, steps, dimension), the rest follow the skipped
// head of the file. Any bytes are read or refused without reading past them, and a read
// file gives every step's values.
#include "exchange/seepage_results.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    SeepageResultLayout layout;
    layout.nodeCount = data[0] % 40;
    const int32_t elements = data[1] % 30;
    layout.stepCount = 1 + data[2] % 4;
    layout.dimension = 2 + data[3] % 2;
    for (int32_t e = 0; e < elements; ++e) layout.cutoff.push_back(((data[1] >> (e % 8)) & 1) != 0);
    std::string bytes((size_t)seepageResultSkipBytes(layout.nodeCount, elements), '\0');
    bytes.append(reinterpret_cast<const char*>(data) + 4, size - 4);
    SeepageResultSteps steps;
    std::string refusal;
    if (parseSeepageResults(bytes, layout, steps, refusal)) {
        if (steps.heads.size() != (size_t)layout.nodeCount * layout.stepCount ||
            steps.velocities.size() != (size_t)elements * 3 * layout.stepCount) {
            fprintf(stderr, "seepage results fuzzer: steps of the wrong size\n");
            abort();
        }
    } else if (refusal.find(seepageResultFileName) == std::string::npos) {
        fprintf(stderr, "seepage results fuzzer: a refusal that does not name the file\n");
        abort();
    }
    return 0;
}
