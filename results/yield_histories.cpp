#include "results/yield_histories.h"

#include "attributes/records/property_set_records.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "results/result_steps.h"
#include "results/stress_point_pick.h"

#include <algorithm>

namespace {

YieldSurfaceHistories histories;

void widenRanges(int32_t step) {
    double& hi = histories.hydrostaticStepMax[(size_t)step];
    double& lo = histories.hydrostaticStepMin[(size_t)step];
    const StepNodeStresses& nodes = histories.nodalStressHistory[(size_t)step];
    for (int32_t e = 0; e < modelTables.elementCount && (size_t)e < nodes.size(); ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element || !getPropertySetInCurrentStage(element)) continue;
        for (const auto& row : nodes[(size_t)e]) {
            const double h = computeHydrostaticCoordinate(row.data(), histories.stressComponentCount);
            hi = std::max(hi, h), lo = std::min(lo, h);
        }
    }
    histories.hydrostaticMax = std::max(histories.hydrostaticMax, hi);
    histories.hydrostaticMin = std::min(histories.hydrostaticMin, lo);
}

// A one-component element-node item of the loaded step into column `column` of nodes;
// false when the step holds no such item.
bool loadNodeItem(int16_t group, StepNodeStresses& nodes, int column) {
    // Asked quietly: results of other runs hold no Cam-clay state.
    if (group >= resultArea.resultDirectorySize || resultArea.resultDirectory[group] == 0) return false;
    int32_t count = 0;
    if (!loadResultComponent(group, 0, 1, evaluateStoredComponent, &count)) return false;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount && (size_t)e < nodes.size(); ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        nodes[(size_t)e].resize((size_t)element->nodeCount, {0, 0, 0, 0, 0, 0});
        for (int16_t k = 0; k < element->nodeCount; ++k, ++at)
            if (at < count) nodes[(size_t)e][(size_t)k][(size_t)column] = getResultValue(at);
    }
    return true;
}

bool loadCamClayStep(size_t s) {
    StepNodeStresses& nodes = histories.camClayHistory[s];
    nodes.assign((size_t)modelTables.elementCount, {});
    if (!loadNodeItem(resultPreconsolidationPressure, nodes, 0) || !loadNodeItem(resultVoidRatio, nodes, 1)) return false;
    double& stepMax = histories.preconsolidationStepMax[s];
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element || !getPropertySetInCurrentStage(element)) continue;
        for (const auto& row : nodes[(size_t)e]) {
            stepMax = std::max(stepMax, -row[0]);
            histories.voidRatioMax = std::max(histories.voidRatioMax, row[1]);
            histories.voidRatioMin = std::min(histories.voidRatioMin, row[1]);
        }
    }
    histories.preconsolidationMax = std::max(histories.preconsolidationMax, stepMax);
    return true;
}

}  // namespace

YieldSurfaceHistories& yieldSurfaceHistories() { return histories; }

double computeHydrostaticCoordinate(const double* s, int32_t n) {
    const double z = n == 6 ? s[2] : n == 4 ? s[3] : 0.0;
    return (s[0] + s[1] + z) * 0.57735;
}

void loadYieldSurfaceHistories(int32_t firstStep, int32_t stepCount, int32_t componentCount, bool camClay) {
    freeYieldSurfaceHistories();
    histories.stressComponentCount = componentCount;
    const size_t steps = (size_t)std::max(stepCount, 1);
    histories.nodalStressHistory.resize(steps);
    histories.hydrostaticStepMax.assign(steps, -1e29);
    histories.hydrostaticStepMin.assign(steps, 1e29);
    if (camClay) {
        histories.camClayHistory.resize(steps);
        histories.preconsolidationStepMax.assign(steps, -1e29);
    }
    const int16_t kind = currentStepBrowseKind();
    for (size_t s = 0; s < steps; ++s) {
        // A record that does not load leaves the one before in the buffer, and so in the step.
        if (steps > 1) loadBrowseRecord(kind, firstStep + (int32_t)s);
        loadPickStepStresses(componentCount);
        histories.nodalStressHistory[s] = pickStepNodeStresses();
        widenRanges((int32_t)s);
        // Results without the Cam-clay state leave the window to derive it from the stress.
        if (camClay && !loadCamClayStep(s)) camClay = false, histories.camClayHistory.clear();
    }
    if (camClay) {
        if (histories.voidRatioMax < 0.0) histories.voidRatioMax = 0.0;
        if (histories.voidRatioMin > histories.voidRatioMax) histories.voidRatioMin = histories.voidRatioMax;
    }
    if (steps > 1) {
        reloadCurrentBrowseRecord();
        loadPickStepStresses(componentCount);
    }
}

void freeYieldSurfaceHistories() {
    histories.nodalStressHistory.clear();
    histories.hydrostaticStepMax.clear();
    histories.hydrostaticStepMin.clear();
    histories.hydrostaticMax = -1e29, histories.hydrostaticMin = 1e29;
    histories.camClayHistory.clear();
    histories.preconsolidationStepMax.clear();
    histories.preconsolidationMax = histories.voidRatioMax = -1e29;
    histories.voidRatioMin = 1e29;
}

bool hasYieldSurfaceCamClayStep(int32_t step) {
    return step >= 0 && (size_t)step < histories.camClayHistory.size();
}

bool hasYieldSurfaceStep(int32_t step) {
    return step >= 0 && (size_t)step < histories.nodalStressHistory.size();
}
