/*
 * Reads the browse range step by step into one shared record of stresses, Cam-clay state and
 * extremes, and derives the plots' data ranges from it. A load begins by freeing, which puts back
 * a captured model and resets the extremes, then for each step makes the record current, copies
 * its stresses and widens the ranges while that step is still loaded. The helpers work on
 * whichever step is loaded, so the order inside the loop matters. Optional data that a step turns
 * out to lack is dropped for the whole run, and its empty vector tells readers so. Principal
 * directions are read separately, for one record at a time.
 */
#include "results/yield_histories.h"

#include "analysis/drivers/model_snapshot.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "results/result_steps.h"
#include "results/stress_point_pick.h"

#include <algorithm>
#include <unordered_map>

namespace {

YieldSurfaceHistories histories;

// Must run after the step's nodal stresses are stored and while its record is still loaded,
// because the stage test asks the model's current stage. Elements without a property set there are
// passed over, so they cannot stretch the plots. A step with no counted element keeps its inverted
// start values (-1e29 and 1e29), which leave the overall extremes unchanged.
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

// Asked quietly: results of other runs hold no Cam-clay state, integration-point stresses
// or directions.
bool holdsGroup(int16_t group) { return group < resultArea.resultDirectorySize && resultArea.resultDirectory[group] != 0; }

// A one-component element-node item of the loaded step into column `column` of nodes;
// false when the step holds no such item.
bool loadNodeItem(int16_t group, StepNodeStresses& nodes, int column) {
    if (!holdsGroup(group)) return false;
    int32_t count = 0;
    if (!loadResultComponent(group, 0, 1, evaluateStoredComponent, &count)) return false;
    // The values lie element after element, node after node, so this running index moves on for
    // every node of each element present, also past the end of the data. An empty table entry has
    // no values and must not advance it.
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount && (size_t)e < nodes.size(); ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        // Resizing instead of assigning keeps a column that an earlier call filled: the void ratio
        // goes into column 1 without wiping the pressure in column 0. New rows start at zero,
        // which also stands where the values run out.
        nodes[(size_t)e].resize((size_t)element->nodeCount, {0, 0, 0, 0, 0, 0});
        for (int16_t k = 0; k < element->nodeCount; ++k, ++at)
            if (at < count) nodes[(size_t)e][(size_t)k][(size_t)column] = getResultValue(at);
    }
    return true;
}

bool loadCamClayStep(size_t s) {
    StepNodeStresses& nodes = histories.camClayHistory[s];
    nodes.assign((size_t)modelTables.elementCount, {});
    // Both items are required: with either one missing the step fails, and the caller then drops
    // the Cam-clay history of all steps.
    if (!loadNodeItem(resultPreconsolidationPressure, nodes, 0) || !loadNodeItem(resultVoidRatio, nodes, 1)) return false;
    double& stepMax = histories.preconsolidationStepMax[s];
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element || !getPropertySetInCurrentStage(element)) continue;
        for (const auto& row : nodes[(size_t)e]) {
            // The stored pressure is negative in compression, so its sign is turned: -250 counts
            // as 250.
            stepMax = std::max(stepMax, -row[0]);
            histories.voidRatioMax = std::max(histories.voidRatioMax, row[1]);
            histories.voidRatioMin = std::min(histories.voidRatioMin, row[1]);
        }
    }
    histories.preconsolidationMax = std::max(histories.preconsolidationMax, stepMax);
    return true;
}

bool loadPointStep(size_t s) {
    return loadIntegrationPointStresses(histories.stressComponentCount, histories.pointStressHistory[s]);
}

// The loaded step's principal stresses at the element nodes; a step without them keeps 0.
void loadPrincipalStep(size_t s) {
    StepNodePrincipals& rows = histories.principalStressHistory[s];
    rows.assign((size_t)modelTables.elementCount, {});
    const int32_t n = histories.principalComponentCount;
    int32_t count = 0;
    const bool loaded = holdsGroup(resultPrincipalStresses) &&
                        loadResultComponent(resultPrincipalStresses, 0, n, evaluateStoredComponent, &count);
    // Here the values lie component after component, each block holding all element nodes. With 24
    // values and 3 components a block is 8 long, and the second component of node 5 (counted from
    // 0) is value 1 * 8 + 5 = 13. The component count is clamped to 1..3 by the loader, so the
    // division is defined and a row is never overrun.
    const int32_t perComponent = loaded ? count / n : 0;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        rows[(size_t)e].assign((size_t)element->nodeCount, {0.0f, 0.0f, 0.0f});
        for (auto& row : rows[(size_t)e]) {
            for (int32_t c = 0; c < n && at < perComponent; ++c) row[(size_t)c] = (float)getResultValue(c * perComponent + at);
            ++at;
        }
    }
}

}  // namespace

YieldSurfaceHistories& yieldSurfaceHistories() { return histories; }

// The out-of-plane or third normal stress sits at index 2 in the six-component layout and at index
// 3 in the four-component one; any other count takes it as zero. Three normal stresses of -100
// give -300 * 0.57735 = -173.2.
double computeHydrostaticCoordinate(const double* s, int32_t n) {
    const double z = n == 6 ? s[2] : n == 4 ? s[3] : 0.0;
    return (s[0] + s[1] + z) * 0.57735;
}

void loadYieldSurfaceHistories(int32_t firstStep, int32_t stepCount, int32_t componentCount, bool camClay) {
    // Comes before the snapshot, so that a model still switched by an earlier load is put back
    // first and the new snapshot captures the restored state. It also sets the extremes to the
    // inverted values the widening starts from.
    freeYieldSurfaceHistories();
    if (analysisSettings.staged) histories.stagedModel = createModelSnapshot();
    histories.stressComponentCount = componentCount;
    int16_t stressCount = 0, principalCount = 0;
    getDefaultComponentCounts(&stressCount, &principalCount);
    histories.principalComponentCount = std::clamp<int32_t>(principalCount, 1, 3);
    const size_t steps = (size_t)std::max(stepCount, 1);
    histories.nodalStressHistory.resize(steps);
    histories.principalStressHistory.resize(steps);
    // The rule each element's points were recovered by, as the block lays them out.
    bool points = prepareIntegrationPointStresses();
    if (points) histories.pointStressHistory.resize(steps);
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
        // The pick's stresses follow the loaded record, so they are refreshed for each step and
        // stored here before the next step replaces them.
        loadPickStepStresses(componentCount);
        histories.nodalStressHistory[s] = pickStepNodeStresses();
        if (points && !loadPointStep(s)) points = false, histories.pointStressHistory.clear();
        loadPrincipalStep(s);
        widenRanges((int32_t)s);
        // Results without the Cam-clay state leave the window to derive it from the stress.
        if (camClay && !loadCamClayStep(s)) camClay = false, histories.camClayHistory.clear();
    }
    if (camClay) {
        // When no node was counted the extremes are still -1e29 and 1e29; these two lines turn
        // them into the empty range 0 to 0.
        if (histories.voidRatioMax < 0.0) histories.voidRatioMax = 0.0;
        if (histories.voidRatioMin > histories.voidRatioMax) histories.voidRatioMin = histories.voidRatioMax;
    }
    if (steps > 1) {
        // The loop left the last step in the result buffer and in the pick, so both are brought
        // back to the record shown before. A single step never switched records.
        reloadCurrentBrowseRecord();
        loadPickStepStresses(componentCount);
    }
}

void freeYieldSurfaceHistories() {
    // The model is restored before its snapshot is released, and the cleared pointer makes a
    // second call skip this part.
    if (histories.stagedModel) {
        restoreModelSnapshot(histories.stagedModel);
        freeModelSnapshot(histories.stagedModel);
        histories.stagedModel = nullptr;
    }
    histories.nodalStressHistory.clear();
    histories.pointStressHistory.clear();
    histories.principalStressHistory.clear();
    histories.principalDirections.clear();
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

bool loadPrincipalDirections(int32_t record, bool singleStep) {
    histories.principalDirections.clear();
    // Tested before any record is switched, so this exit has nothing to bring back; the directions
    // are already empty.
    if (!holdsGroup(resultPrincipalStressDirections)) return false;
    if (!singleStep) loadBrowseRecord(currentStepBrowseKind(), record);
    int16_t stressCount = 0, principalCount = 0;
    getDefaultComponentCounts(&stressCount, &principalCount);
    const int32_t directions = std::clamp<int32_t>(principalCount, 1, 3);
    const int32_t dimension = analysisSettings.analysisDimension == 3 ? 3 : 2;
    int32_t count = 0;
    const bool loaded = loadResultComponent(resultPrincipalStressDirections, 0, directions, evaluateStoredComponent, &count);
    if (loaded) {
        // Per direction, per element node: the vector's components, then its magnitude. A node
        // takes the vector of the last element that holds it.
        histories.principalDirections.assign((size_t)modelTables.nodeCount, {0, 0, 0, 0, 0, 0, 0, 0, 0});
        std::unordered_map<const Node*, int32_t> nodeIndex;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) nodeIndex[modelTables.nodeTable[i]] = i;
        // Each direction has its own block of element nodes, and a node takes dimension + 1
        // values. In a solid with 8 element nodes and 3 directions that is 96 values, 32 per
        // direction, and the second node of direction 1 starts at 32 + 4 = 36.
        const int32_t perDirection = count / directions;
        for (int32_t d = 0; d < directions; ++d) {
            int32_t at = d * perDirection;
            for (int32_t e = 0; e < modelTables.elementCount; ++e) {
                const Element* element = modelTables.elementTable[e];
                if (!element) continue;
                for (int16_t k = 0; k < element->nodeCount; ++k, at += dimension + 1) {
                    const auto found = nodeIndex.find(element->nodes[k]);
                    // The loop header advances the index, so a skipped node still uses up its
                    // values. The bound keeps a short block from reading into the next direction.
                    if (found == nodeIndex.end() || at + dimension > (d + 1) * perDirection) continue;
                    for (int32_t c = 0; c < dimension; ++c)
                        histories.principalDirections[(size_t)found->second][(size_t)(3 * d + c)] = getResultValue(at + c);
                }
            }
        }
    }
    if (!singleStep) reloadCurrentBrowseRecord();
    return loaded;
}

void computeYieldPlotRange(const YieldSurfaceHistories& h, bool camClay, bool overModel, bool overSteps, int32_t step,
                           int32_t element, double range[2]) {
    double lo = 1e29, hi = -1e29;
    const size_t steps = camClay ? h.camClayHistory.size() : h.nodalStressHistory.size();
    const bool stepKnown = step >= 0 && (size_t)step < steps;
    if (overModel && overSteps) {
        if (camClay) hi = h.preconsolidationMax;
        else lo = h.hydrostaticMin, hi = h.hydrostaticMax;
    } else if (overModel) {
        if (camClay && stepKnown && (size_t)step < h.preconsolidationStepMax.size()) hi = h.preconsolidationStepMax[(size_t)step];
        if (!camClay && stepKnown && (size_t)step < h.hydrostaticStepMax.size())
            lo = h.hydrostaticStepMin[(size_t)step], hi = h.hydrostaticStepMax[(size_t)step];
    } else {
        // Without all steps the loop covers one step, or none when the step is unknown: step -1
        // gives from = 0 and to = 0.
        const size_t from = overSteps ? 0 : (size_t)std::max(step, 0), to = overSteps ? steps : (stepKnown ? from + 1 : 0);
        for (size_t s = from; s < to; ++s) {
            const StepNodeStresses& nodes = camClay ? h.camClayHistory[s] : h.nodalStressHistory[s];
            if (element < 0 || (size_t)element >= nodes.size()) continue;
            for (const auto& row : nodes[(size_t)element]) {
                if (camClay) {
                    hi = std::max(hi, -row[0]);
                } else {
                    const double c = computeHydrostaticCoordinate(row.data(), h.stressComponentCount);
                    lo = std::min(lo, c), hi = std::max(hi, c);
                }
            }
        }
    }
    if (camClay) lo = 0;
    // Taking in 0 also settles the case where nothing was found: 1e29 and -1e29 become 0 and 0.
    // Extremes of -300 and -50 give the range -300 to 0.
    range[0] = std::min(lo, 0.0), range[1] = std::max(hi, 0.0);
}
