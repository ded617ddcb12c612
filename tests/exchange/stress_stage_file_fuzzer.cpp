// Fuzz target of the 3-D stress and consolidation solvers' stage file reader and of the
// 2-D stress and consolidation solvers' result file readers: the first bytes choose a model (nodes, element
// classes), the rest is the file. Any bytes are read
// or refused without reading past them; a read file gives every array at the model's size,
// and a refusal names the file.
#include "exchange/stress_stage_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    StageFile3dLayout layout;
    layout.nodeCount = data[0] % 8;
    const size_t elements = data[1] % 8;
    if (size < 2 + elements) return 0;
    for (size_t e = 0; e < elements; ++e) layout.elementClasses.push_back((int16_t)(data[2 + e] % 11) - 1);
    const size_t head = 2 + elements;
    std::string bytes(reinterpret_cast<const char*>(data) + head, size - head);
    StageFile3dValues values;
    std::string refusal;
    const std::string name = "zeph3d_stage001.fil";
    if (parseStageResultFile3d(bytes, layout, name, values, refusal)) {
        if ((int64_t)bytes.size() != stageResultFileSize3d(layout) ||
            values.displacements.size() != (size_t)layout.nodeCount * stageNodeRecordValues ||
            values.first.size() != elements * stressFirstValueLimit ||
            values.second.size() != elements * stressSecondValueLimit) {
            fprintf(stderr, "stage file fuzzer: arrays of the wrong size\n");
            abort();
        }
    } else if (refusal.rfind(name, 0) != 0) {
        fprintf(stderr, "stage file fuzzer: a refusal that does not name the file\n");
        abort();
    }
    // The same bytes as the 2-D file of one or two stages.
    std::vector<Stress2dStageValues> stages;
    const int32_t stageCount = 1 + data[0] / 128;
    refusal.clear();
    if (parseStress2dResultFile(bytes, layout.nodeCount, (int32_t)elements, stageCount, stages, refusal)) {
        for (const Stress2dStageValues& stage : stages)
            if (stage.displacements.size() != 2u * layout.nodeCount || stage.stresses.size() != 10 * elements ||
                stage.strains.size() != 4 * elements) {
                fprintf(stderr, "stage file fuzzer: 2-D arrays of the wrong size\n");
                abort();
            }
    } else if (refusal.rfind(stress2dResultFileName, 0) != 0) {
        fprintf(stderr, "stage file fuzzer: a 2-D refusal that does not name the file\n");
        abort();
    }
    // And as the 2-D consolidation file: the same bytes choose each element's kind, the
    // first stage holding the even elements, the second all.
    static const int16_t kinds[] = {1, 0, 2, 16, 6, 8, 22, -1};
    std::vector<int16_t> types;
    std::vector<Consolidation2dStage> plane(stageCount);
    for (size_t e = 0; e < elements; ++e) {
        types.push_back(kinds[data[2 + e] % 8]);
        if (e % 2 == 0 || stageCount == 1) plane[0].elements.push_back((int32_t)e);
        if (stageCount == 2) plane[1].elements.push_back((int32_t)e);
    }
    std::vector<Consolidation2dStageValues> planeValues;
    refusal.clear();
    if (parseConsolidation2dResultFile(bytes, layout.nodeCount, types, plane, planeValues, refusal)) {
        for (const Consolidation2dStageValues& stage : planeValues)
            if (stage.displacements.size() != 2u * layout.nodeCount || stage.elementValues.size() != 6 * elements ||
                stage.strains.size() != 3 * elements || planeValues.size() != plane.size()) {
                fprintf(stderr, "stage file fuzzer: 2-D consolidation arrays of the wrong size\n");
                abort();
            }
    } else if (refusal.rfind(consolidation2dResultFileName, 0) != 0) {
        fprintf(stderr, "stage file fuzzer: a 2-D consolidation refusal that does not name the file\n");
        abort();
    }
    return 0;
}
