// Load combination cases and their per-load-set columns.
#include "attributes/records/load_combinations.h"

#include "attributes/records/boundary_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/windows/multi_load_view.h"
#include "model/analysis_kind.h"
#include "attributes/records/set_names.h"
#include "platform/memory_blocks.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest source name that still gets a derived name.
constexpr size_t longestDerivableName = 252;

// Frees the two column arrays before the struct, because their pointers are read from it. A null
// case is ignored.
void freeCombination(LoadCombination* combination) {
    if (!combination) return;
    freeBlock(combination->loadSetUsed);
    freeBlock(combination->loadSetFactors);
    freeBlock(combination);
}

// Brings both arrays and columnCount to the same length, which the column loops rely on. Growing
// keeps the old columns and gives the new ones the unused default: from 2 to 4, columns 2 and 3
// get flag 0 and factor 1.0. With a smaller count the fill loop does not run and the tail columns
// are dropped.
void resizeColumns(LoadCombination* combination, int16_t count) {
    int16_t old = combination->columnCount;
    if (count == old) return;
    combination->loadSetUsed = reallocateArray(combination->loadSetUsed, count);
    combination->loadSetFactors = reallocateArray(combination->loadSetFactors, count);
    for (int16_t k = old; k < count; ++k) {
        combination->loadSetUsed[k] = 0;
        combination->loadSetFactors[k] = 1.0;
    }
    combination->columnCount = count;
}

}  // namespace

LoadCombination* addLoadCombination() {
    // The insertion below shifts live pointers up by one, into the slot where the first parked
    // case would sit. Parked cases are freed first so that this pointer is not overwritten and
    // lost. They go even when the table then proves full.
    freeParkedLoadCombinations();
    if (attributeSetTables.loadCombinationCount >= maxLoadCombinations) return nullptr;
    LoadCombination* combination = allocateArray<LoadCombination>(1);
    combination->viewFactor = 1.0;
    // The columns must exist before initLoadCombination runs, since it fills no further than the
    // new case's columnCount.
    resizeColumns(combination, attributeSetTables.loadSetCount);
    const LoadCombination* current =
        attributeSetTables.currentLoadCombinationIndex >= 0 &&
                attributeSetTables.currentLoadCombinationIndex < attributeSetTables.loadCombinationCount
            ? attributeSetTables.loadCombinations[attributeSetTables.currentLoadCombinationIndex]
            : nullptr;
    initLoadCombination(current, combination);
    // With three cases and the first one current, the new case goes to index 1 and the old cases 1
    // and 2 move to 2 and 3. Without a valid current case it is appended.
    int16_t at = current ? (int16_t)(attributeSetTables.currentLoadCombinationIndex + 1)
                         : attributeSetTables.loadCombinationCount;
    // Runs from the top down so that each pointer is copied before its slot is overwritten.
    for (int16_t i = attributeSetTables.loadCombinationCount; i > at; --i)
        attributeSetTables.loadCombinations[i] = attributeSetTables.loadCombinations[i - 1];
    attributeSetTables.loadCombinations[at] = combination;
    ++attributeSetTables.loadCombinationCount;
    attributeSetTables.currentLoadCombinationIndex = at;
    return combination;
}

void initLoadCombination(const LoadCombination* from, LoadCombination* to) {
    if (!to) return;
    if (!from) {
        copySetName(to->name, sizeof to->name, "General");
        for (int16_t k = 0; k < to->columnCount; ++k) {
            to->loadSetUsed[k] = 1;
            to->loadSetFactors[k] = 1.0;
        }
        return;
    }
    size_t length = strlen(from->name);
    char derived[300];
    // A copy of "General" is called "No name", and a copy of that becomes "No name-A" through the
    // last branch.
    if (strcmp(from->name, "General") == 0 || length > longestDerivableName) {
        snprintf(derived, sizeof derived, "No name");
    } else if (length >= 2 && from->name[length - 2] == '-' && from->name[length - 1] >= 'A' &&
               from->name[length - 1] <= 'Y') {
        // Steps the letter of an existing suffix: "Wind-C" gives "Wind-D". The range stops at Y
        // because Z has no next letter, so "Wind-Z" gives "Wind-Z-A".
        snprintf(derived, sizeof derived, "%s", from->name);
        derived[length - 1] = (char)(from->name[length - 1] + 1);
    } else {
        snprintf(derived, sizeof derived, "%s-A", from->name);
    }
    // A derived name can outgrow the field: it is cut to fit.
    copySetName(to->name, sizeof to->name, derived);
    // Copies only the columns both cases have. Further columns of the new case keep the values
    // resizeColumns gave them, not used at factor 1.0.
    int16_t count = from->columnCount < to->columnCount ? from->columnCount : to->columnCount;
    for (int16_t k = 0; k < count; ++k) {
        to->loadSetUsed[k] = from->loadSetUsed[k];
        to->loadSetFactors[k] = from->loadSetFactors[k];
    }
}

void freeParkedLoadCombinations() {
    // Parked cases sit directly behind the live ones, so the run begins at the live count and ends
    // at the first empty slot.
    for (int16_t i = attributeSetTables.loadCombinationCount;
         i < maxLoadCombinations && attributeSetTables.loadCombinations[i]; ++i) {
        freeCombination(attributeSetTables.loadCombinations[i]);
        attributeSetTables.loadCombinations[i] = nullptr;
    }
}

void clearLoadCombinations() {
    // The view of the cases does not outlive them.
    if (multiLoadViewWindow) closeMultiLoadView(0);
    // Walks the whole table rather than the live count, which takes in parked cases. The reference
    // makes the null land in the table slot itself.
    for (LoadCombination*& combination : attributeSetTables.loadCombinations) {
        freeCombination(combination);
        combination = nullptr;
    }
    attributeSetTables.loadCombinationCount = 0;
    // With no current case, the next addLoadCombination starts again from "General".
    attributeSetTables.currentLoadCombinationIndex = -1;
}

void growLoadCombinationColumns() {
    // Ends at the first empty slot, not at the live count, so parked cases are widened too. A case
    // that already has more columns keeps them.
    for (int16_t i = 0; i < maxLoadCombinations && attributeSetTables.loadCombinations[i]; ++i)
        if (attributeSetTables.loadCombinations[i]->columnCount < attributeSetTables.loadSetCount)
            resizeColumns(attributeSetTables.loadCombinations[i], attributeSetTables.loadSetCount);
}

void resetLoadCombinationColumn(int16_t at) {
    for (int16_t i = 0; i < maxLoadCombinations && attributeSetTables.loadCombinations[i]; ++i) {
        LoadCombination* combination = attributeSetTables.loadCombinations[i];
        // A case with 2 columns and `at` 4 is widened to 5 first; columns 2 and 3 then get the
        // defaults as well.
        if (combination->columnCount <= at) resizeColumns(combination, (int16_t)(at + 1));
        combination->loadSetUsed[at] = 0;
        combination->loadSetFactors[at] = 1.0;
    }
}

void moveLoadCombinationColumn(int16_t from, int16_t to, int16_t total) {
    if (from == to || from < 0 || to < 0 || from >= total || to >= total) return;
    for (int16_t i = 0; i < maxLoadCombinations && attributeSetTables.loadCombinations[i]; ++i) {
        LoadCombination* combination = attributeSetTables.loadCombinations[i];
        if (combination->columnCount < total) resizeColumns(combination, total);
        // The moved column is saved first, because the shift overwrites its place in the first
        // step.
        uint8_t used = combination->loadSetUsed[from];
        double factor = combination->loadSetFactors[from];
        // The shift runs from the vacated place towards the target. Moving 1 to 3 turns columns a
        // b c d into a c d b; moving 3 to 1 turns them into a d b c.
        int16_t step = from < to ? 1 : -1;
        for (int16_t k = from; k != to; k = (int16_t)(k + step)) {
            combination->loadSetUsed[k] = combination->loadSetUsed[k + step];
            combination->loadSetFactors[k] = combination->loadSetFactors[k + step];
        }
        combination->loadSetUsed[to] = used;
        combination->loadSetFactors[to] = factor;
    }
}

bool hasLoadCombinations() {
    return attributeSetTables.loadCombinationsOn && attributeSetTables.loadCombinationCount > 0;
}

bool isLinearLoadCombinationMode() {
    const AnalysisSettings& s = analysisSettings;
    return hasLoadCombinations() && isStructuralAnalysis() && !s.materialNonlinear && !s.geometricNonlinear &&
           !s.dynamic && !s.staged;
}

void fillShownLoadCaseWeights(double* weights, int16_t caseCount) {
    bool marked = false;
    for (int16_t c = 0; c < caseCount; ++c) {
        const LoadCombination* lc = c < attributeSetTables.loadCombinationCount ? attributeSetTables.loadCombinations[c] : nullptr;
        // Positions beyond the live cases get weight 0. A case marked with view factor 0 still
        // counts as marked, so it also prevents the fallback below.
        weights[c] = lc && lc->shownInView ? lc->viewFactor : 0.0;
        marked = marked || (lc && lc->shownInView);
    }
    // The count test also keeps the fallback from writing into an array with no entries.
    if (marked || caseCount <= 0) return;
    int16_t c = attributeSetTables.currentLoadCombinationIndex;
    // If the current index lies outside the weights, the first case is shown instead.
    weights[c >= 0 && c < caseCount ? c : 0] = 1.0;
}

double combinationLoadSetFactor(const LoadCombination* combination, int16_t s) {
    // The flag decides before the factor: an unused column usually still holds 1.0, which must not
    // reach the sum. A set beyond the case's columns counts as unused.
    if (!combination || s < 0 || s >= combination->columnCount || !combination->loadSetUsed[s]) return 0.0;
    return combination->loadSetFactors[s];
}

bool isMultiLoadMode() { return isLinearLoadCombinationMode(); }
