// The initial seepage condition record: 30 words (initialised, assumption, zeros); when
// initialised the two table counts, the base point, the datum water content (from
// version 107) and the pore-pressure and water-content tables, two reals a point.
#include "attributes/records/initial_seepage_section.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/windows/soil_function_editor.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_layout.h"
#include "model/model_file_writer.h"
#include "platform/product_variants.h"

namespace {

constexpr int32_t conditionTableCapacity = 20;
InitialSeepageCondition pendingCondition;
bool conditionRead = false;
// The model's file has no record (its last read or write left it out).
bool recordMissingFromFile = false;
bool pendingMissing = false;

// The datum water content counts from version 107.
bool holdsDatum() { return modelFileState.modelFileVersion >= 107; }

}  // namespace

bool initialSeepageRecordWritten = true;

bool writeInitialSeepageSection() {
    if (!isDistributorVariant() || !initialSeepageRecordWritten) return true;
    const InitialSeepageCondition& c = initialSeepageCondition;
    if (recordMissingFromFile && !c.initialised && hasStoredSolution()) return true;
    recordMissingFromFile = false;
    int16_t words[30] = {(int16_t)(c.initialised ? 1 : 0), c.assumption};
    if (!writeShorts(words, 30)) return false;
    if (!c.initialised) return true;
    int16_t counts[2] = {c.porePressureCount, c.waterContentCount};
    double base[3] = {c.baseX, c.baseY, c.datumWaterContent};
    return writeShorts(counts, 2) && writeDoubles(base, holdsDatum() ? 3 : 2) &&
           writeDoubles(&c.porePressureTable[0][0], 2 * c.porePressureCount) &&
           writeDoubles(&c.waterContentTable[0][0], 2 * c.waterContentCount);
}

bool readInitialSeepageSection(bool present) {
    conditionRead = false;
    pendingMissing = !present;
    if (!isDistributorVariant()) return true;
    InitialSeepageCondition& c = pendingCondition;
    c = InitialSeepageCondition{};
    conditionRead = true;
    if (!present) return true;
    int16_t words[30];
    if (!readShorts(words, 30)) return false;
    c.initialised = words[0] != 0;
    bool known = words[1] >= porePressureLinear && words[1] <= waterContentByTable;
    c.assumption = known ? words[1] : (int16_t)porePressureLinear;
    if (!c.initialised) return true;
    int16_t counts[2];
    double base[3] = {};
    if (!readShorts(counts, 2)) return false;
    for (int16_t n : counts)
        if (n < 0 || n > conditionTableCapacity) return false;
    c.porePressureCount = counts[0];
    c.waterContentCount = counts[1];
    if (!readReals(base, holdsDatum() ? 3 : 2)) return false;
    c.baseX = base[0], c.baseY = base[1], c.datumWaterContent = base[2];
    return readReals(&c.porePressureTable[0][0], 2 * c.porePressureCount) &&
           readReals(&c.waterContentTable[0][0], 2 * c.waterContentCount);
}

void applyReadInitialSeepageCondition() {
    recordMissingFromFile = pendingMissing;
    if (conditionRead) initialSeepageCondition = pendingCondition;
    conditionRead = false;
}
