// The result blocks of a structural recovery, in their fixed order. Items are the
// element-node slots of the element table; values run component by component, then
// element by element, then node by node. Only elements that took part in the
// recovery widen a block's ranges.
#include "analysis/recovery/stress_result_blocks.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/destroyed_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/recovery/principal_values.h"
#include "analysis/solvers/worker_tasks.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_groups.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Writes the recovered and smoothed tables of a structural step as result blocks, and derives
// principal directions and plate surface values on the way. writeStructuralResultBlocks first maps
// each slot to its element and marks the elements that took part. For each block it then passes a
// value function and a context to the group writer, which asks for values by component and index.
// Table blocks read straight from the element-node tables, while direction and surface blocks are
// computed in full beforehand. The first block that fails ends the sequence with false.
struct BlockSource {
    const ElementNodeTable* table;
    const std::vector<int32_t>* slotElement;
    const std::vector<uint8_t>* tookPart;
    int32_t valuesPerItem;
    const double* values;          // direction and surface blocks: precomputed values
};

// These blocks have one value per item, so the index is the slot itself and leads directly to the
// element whose mark decides on the range.
double tableValue(int32_t component, int32_t index, bool* widens, void* context) {
    const BlockSource& s = *static_cast<const BlockSource*>(context);
    int32_t element = (*s.slotElement)[index];
    *widens = (*s.tookPart)[element] != 0;
    return s.table->components[component][index];
}

// In a direction block the index counts the numbers of all slots in a row. With 3 numbers per
// direction, index 14 belongs to slot 4 and is its number 2; for component 1 of a model with 10
// slots the value lies at 1 * 10 * 3 + 14 = 44, where principalDirections put it.
double precomputedValue(int32_t component, int32_t index, bool* widens, void* context) {
    const BlockSource& s = *static_cast<const BlockSource*>(context);
    int32_t slot = index / s.valuesPerItem;
    *widens = (*s.tookPart)[(*s.slotElement)[slot]] != 0;
    return s.values[(int64_t)component * elementNodeSlotCount * s.valuesPerItem + index];
}

// The context here is the recovery tables themselves and not a BlockSource, and the index counts
// integration points, not slots.
double pointValue(int32_t component, int32_t index, bool* widens, void* context) {
    const StressRecoveryTables& t = *static_cast<const StressRecoveryTables*>(context);
    *widens = true;
    return t.pointStresses[(int64_t)component * t.pointTotal + index];
}

// Principal directions at the element nodes from the smoothed vectors: per direction,
// per slot, D numbers; skipped elements keep 0. Each element fills its own slots, so
// blocks of elements are worked on threads side by side when the run allows it.
std::vector<double> principalDirections(const StressRecoveryTables& t, const ElementNodeTable& source, int16_t flag,
                                        const std::vector<uint8_t>& tookPart) {
    std::vector<double> out((size_t)t.N * elementNodeSlotCount * t.D, 0.0);
    auto fill = [&](int32_t first, int32_t end) {
        for (int32_t e = first; e < end; ++e) {
            const Element* element = modelTables.elementTable[e];
            const PropertySet* set = getPropertySetInCurrentStage(element);
            // Elements passed over keep the zeros the array was filled with. The set is checked
            // before its component count is read below.
            if (!tookPart[e] || !set || isLineElementProperty(element, 1) || testAnchorProperty(element, 1)) continue;
            int16_t count = getStressComponentCount(set);
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                double vector[8] = {};
                // Three limits apply: the components the set has, those the table holds and the 8
                // the vector has room for. Components not copied stay 0.
                for (int16_t c = 0; c < count && c < source.componentCount && c < 8; ++c)
                    vector[c] = elementNodeValues(source, c, e)[k];
                // Room for 6 directions of 4 numbers; t.N and t.D must stay within that, as the
                // copy below runs up to them.
                double rows[6][4] = {};
                computePrincipalDirections(set, vector, rows, nullptr, flag);
                int32_t slot = elementNodeSlotStart[e] + k;
                for (int16_t i = 0; i < t.N; ++i)
                    for (int16_t n = 0; n < t.D; ++n)
                        out[((size_t)i * elementNodeSlotCount + slot) * t.D + n] = rows[i][n];
            }
        }
    };
    int32_t elements = modelTables.elementCount;
    int32_t threads = elementWorkThreadLimit();
    // At least one block is made, so an empty model gives a single empty range and no division by
    // zero.
    int32_t blocks = std::max(1, std::min(threads, elements));
    auto block = [&](int32_t b) {
        // The ranges join without gap or overlap: 10 elements in 4 blocks give 0 to 2, 2 to 5, 5
        // to 7 and 7 to 10. The product is formed in 64 bits because elements times blocks may
        // pass the 32-bit range.
        fill((int32_t)((int64_t)elements * b / blocks), (int32_t)((int64_t)elements * (b + 1) / blocks));
    };
    runTasksOnWorkers(blocks, threads, block);
    return out;
}

// Top then bottom surface values of plates and shells, component by component.
std::vector<double> surfaceValues(const ElementNodeTable& source, bool strains) {
    std::vector<double> out((size_t)3 * 2 * elementNodeSlotCount, 0.0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        if (!set || !isPlateOrShellType(set->elementType)) continue;
        double t = set->parameters.thickness[0];
        bool shell = set->elementType == elementShell;
        for (int16_t k = 0; k < 3; ++k)
            for (int32_t n = 0; n < element->nodeCount; ++n) {
                int32_t slot = elementNodeSlotStart[e] + n;
                // A shell has its bending components five places after the membrane ones, a plate
                // has bending alone from component 0. The check that follows covers the membrane
                // component too, as its number is the lower one.
                int16_t bending = shell ? (int16_t)(k + 5) : k;
                if (bending >= source.componentCount) continue;
                double membrane = shell ? elementNodeValues(source, k, e)[n] : 0.0;
                double b = elementNodeValues(source, bending, e)[n];
                // Strain is curvature times half the thickness, stress is 6 M / t^2 of a solid
                // section. With thickness 2, a moment of 12 gives 6 * 12 / 4 = 18, so a membrane
                // stress of 5 becomes 23 at the top and -13 at the bottom. A zero thickness gives
                // no bending stress, which avoids the division.
                double offset = strains ? 0.5 * t * b : (t != 0.0 ? 6.0 * b / (t * t) : 0.0);
                out[((size_t)k * 2 + 0) * elementNodeSlotCount + slot] = membrane + offset;
                out[((size_t)k * 2 + 1) * elementNodeSlotCount + slot] = membrane - offset;
            }
    }
    return out;
}

}  // namespace

bool writeStructuralResultBlocks(const StressRecoveryTables& t) {
    // Having no result file open counts as success, so the caller does not take it for a lack of
    // disk space.
    if (!isResultFileOpen()) return true;
    std::vector<int32_t> slotElement(elementNodeSlotCount + 1, 0);
    std::vector<uint8_t> tookPart(modelTables.elementCount + 1, 0);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        for (int32_t s = elementNodeSlotStart[e]; s < elementNodeSlotStart[e + 1]; ++s) slotElement[s] = e;
        const Element* element = modelTables.elementTable[e];
        const PropertySet* set = getPropertySetInCurrentStage(element);
        // This mark decides which elements widen the ranges, and principalDirections also uses it
        // to pass elements over. The null test on the set comes first because the component count
        // is read from it.
        tookPart[e] = set && !isElementDestroyed(element) && !isUnassignedProperty(element, 1) &&
                      !isLineElementProperty(element, 1) && getStressComponentCount(set) > 0;
    }
    bool doubles = resultPrecisionOption != 0;
    int32_t slots = elementNodeSlotCount;
    auto tableBlock = [&](int16_t group, const ElementNodeTable& table, int16_t components) {
        // The source lives on this stack frame and holds pointers to the two maps, so it serves
        // for the duration of the writer's call and no longer.
        BlockSource source = {&table, &slotElement, &tookPart, 1, nullptr};
        return writeResultGroupBlockOnThreads(group, components, slots, 1, resultAtElementNodes, doubles, false,
                                              tableValue, &source);
    };
    auto valuesBlock = [&](int16_t group, const std::vector<double>& values, int16_t components, int32_t perItem,
                           bool unitRange) {
        // Callers pass a temporary array, which lasts until the full expression with the call
        // ends, so the pointer taken here stays valid while the block is written.
        BlockSource source = {nullptr, &slotElement, &tookPart, perItem, values.data()};
        return writeResultGroupBlockOnThreads(group, components, slots, perItem, resultAtElementNodes, doubles,
                                              unitRange, precomputedValue, &source);
    };
    int16_t kind = analysisSettings.activeAnalysisKind;
    bool surfaces = isPlateOrShellType(kind) || shellsInSolidModel;
    if (isOutputItemOn(outputNormalStress)) {
        if (!tableBlock(resultStresses, t.stress, t.Ss)) return false;
        if (surfaces && !valuesBlock(resultSkinStresses, surfaceValues(t.stress, false), 3, 2, false)) return false;
    }
    if (isOutputItemOn(outputNormalStrain)) {
        if (!tableBlock(resultStrains, t.strain, t.S)) return false;
        if (surfaces && !valuesBlock(resultSkinStrains, surfaceValues(t.strain, true), 3, 2, false)) return false;
    }
    if (isOutputItemOn(outputPrincipalStress) && !tableBlock(resultPrincipalStresses, t.principalStress, t.P))
        return false;
    if (isOutputItemOn(outputPrincipalStrain) && t.principalStrain.components &&
        !tableBlock(resultPrincipalStrains, t.principalStrain, t.P))
        return false;
    // From here on several tables are tested by whether they were allocated. The recovery already
    // decided that from the output items and the run kind, so the conditions are not repeated.
    if (t.equivalentStress.components && !tableBlock(resultEquivalentStress, t.equivalentStress, 1)) return false;
    if (t.yieldFactor.components && !tableBlock(resultYieldFactor, t.yieldFactor, 2)) return false;
    if (isOutputItemOn(outputPrincipalStressDirection) &&
        !valuesBlock(resultPrincipalStressDirections, principalDirections(t, t.stress, principalOfStress, tookPart),
                     t.N, t.D, true))
        return false;
    if (isOutputItemOn(outputPrincipalStrainDirection) &&
        !valuesBlock(resultPrincipalStrainDirections, principalDirections(t, t.strain, principalOfStrain, tookPart),
                     t.N, t.D, true))
        return false;
    if (t.plasticStrain.components && !tableBlock(resultEffectivePlasticStrain, t.plasticStrain, 1)) return false;
    if (t.preconsolidation.components && !tableBlock(resultPreconsolidationPressure, t.preconsolidation, 1)) return false;
    if (t.voidRatio.components && !tableBlock(resultVoidRatio, t.voidRatio, 1)) return false;
    // The writer takes its context as a plain void pointer, hence the cast. pointValue turns it
    // back into a const reference and only reads.
    if (t.pointStresses &&
        !writeResultGroupBlockOnThreads(resultPointStresses, t.Ss, t.pointTotal, 1, resultAtElementNodes, doubles,
                                        false, pointValue, const_cast<StressRecoveryTables*>(&t)))
        return false;
    return true;
}
