// Seepage and slope stability. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "analysis/drivers/seepage_slope.h"

#include "analysis/recovery/pore_pressures.h"
#include "model/analysis_kind.h"
#include "platform/memory_blocks.h"

// Holds the water level, water table and rainfall definitions in memory and copies, resizes,
// clears and frees them. The live definitions are the working pair, while waterTable holds the
// arrays of stored records. A definition owns its number arrays (reals, points, pairs) but only
// refers to curves and surface meshes, so freeing and copying treat the two differently. Code that
// deletes a curve or mesh has to call forgetWaterTableObject, or the stored lists keep pointing at
// it.
WindowRef safetyFactorWindow = nullptr;
WaterTableObjectLists waterTableObjects;

// Another model's pore pressures belong to the model that imported them.
void resetSeepageResults() {
    setImportedPorePressures(nullptr, 0);
    initialPorePressuresImported = 0;
}
WaterLevel waterLevel = {};

// The level's curve and surface lists belong to whoever set them.
void resetWaterTable() {
    waterLevel = WaterLevel{};
    clearWaterTableDefinition(liveWaterTable);
}
void resetRainfallData() { clearRainfallDefinition(liveRainfall); }
void closeSafetyFactorWindow() {
    if (safetyFactorWindow) destroyWindow(safetyFactorWindow);
    safetyFactorWindow = nullptr;
}

WaterTable waterTable;

// Frees the arrays inside the records before the blocks that hold them, since the pointers would
// be lost the other way round. The freed pointers stay in waterTable, so the caller has to
// overwrite them at once.
static void freeDefinitionArrays() {
    WaterTableData& d = waterTable.waterTableData;
    for (int32_t i = 0; i < d.waterTableCount; i++) {
        WaterTableDefinition& w = d.waterTables[i];
        freeBlock(w.reals);
        for (double* axis : w.points) freeBlock(axis);
    }
    for (int32_t i = 0; i < d.rainfallCount; i++) freeBlock(d.rainfalls[i].pairs);
    freeBlock(d.waterTables);
    freeBlock(d.rainfalls);
}

void freeWaterTableData() {
    freeDefinitionArrays();
    waterTable = WaterTable{};
}

// At least one record is allocated even for a count of 0, so a null pointer can only mean that
// memory ran out. With 0 water tables and 3 rainfalls the counts become 0 and 3 and the result is
// true. If one allocation fails, its count is 0 and the other array is still kept.
bool sizeWaterTableData(int32_t waterTables, int32_t rainfalls) {
    freeDefinitionArrays();
    WaterTableData& d = waterTable.waterTableData;
    d.waterTables = static_cast<WaterTableDefinition*>(tryAllocateZeroedBlock(waterTables > 0 ? waterTables : 1,
                                                                             sizeof(WaterTableDefinition)));
    d.rainfalls = static_cast<RainfallDefinition*>(tryAllocateZeroedBlock(rainfalls > 0 ? rainfalls : 1,
                                                                         sizeof(RainfallDefinition)));
    d.waterTableCount = d.waterTables ? waterTables : 0;
    for (int32_t i = 0; i < d.waterTableCount; i++) d.waterTables[i].flagA = 1;
    d.rainfallCount = d.rainfalls ? rainfalls : 0;
    return d.waterTables && d.rainfalls;
}

// Closes the gaps in place and keeps the order: dropping B from A, B, C leaves A, C and a count of
// 2. Repeated entries go together, and slots past the new count keep their old contents.
template <typename T>
static void dropFromList(T** list, int16_t& count, const void* object) {
    int16_t kept = 0;
    for (int16_t i = 0; i < count; i++)
        if (list[i] != object) list[kept++] = list[i];
    count = kept;
}

void forgetWaterTableObject(const void* object) {
    WaterTableData& d = waterTable.waterTableData;
    for (int32_t i = 0; i < d.waterTableCount; i++) {
        dropFromList(d.waterTables[i].curves, d.waterTables[i].curveCount, object);
        dropFromList(d.waterTables[i].surfaces, d.waterTables[i].surfaceCount, object);
    }
    for (int32_t i = 0; i < d.rainfallCount; i++) {
        dropFromList(d.rainfalls[i].curves, d.rainfalls[i].curveCount, object);
        dropFromList(d.rainfalls[i].surfaces, d.rainfalls[i].surfaceCount, object);
    }
}

WaterTableDefinition liveWaterTable = {};
RainfallDefinition liveRainfall = {};

// Frees the destination before reading the source, so the two must not be the same array; the
// callers rule that out by comparing the definitions first. An empty source gives null.
template <typename T>
static T* copyOwnedArray(T* to, const T* from, int32_t count) {
    freeBlock(to);
    if (!from || count <= 0) return nullptr;
    T* copy = allocateArray<T>(count);
    for (int32_t i = 0; i < count; i++) copy[i] = from[i];
    return copy;
}

void copyWaterTableDefinition(WaterTableDefinition& to, const WaterTableDefinition& from) {
    if (&to == &from) return;
    double* reals = copyOwnedArray(to.reals, from.reals, from.realCount);
    double* points[3];
    for (int axis = 0; axis < 3; axis++) points[axis] = copyOwnedArray(to.points[axis], from.points[axis], from.pointCount);
    // The plain assignment also copies the source's array pointers. The new copies are therefore
    // made beforehand and put back afterwards, otherwise both definitions would own, and later
    // free, the same blocks.
    to = from;
    to.reals = reals;
    for (int axis = 0; axis < 3; axis++) to.points[axis] = points[axis];
}

void copyRainfallDefinition(RainfallDefinition& to, const RainfallDefinition& from) {
    if (&to == &from) return;
    double(*pairs)[2] = nullptr;
    // The old pairs are freed before the assignment below overwrites the only pointer to them.
    freeBlock(to.pairs);
    if (from.pairs && from.pairCount > 0) {
        pairs = static_cast<double(*)[2]>(allocateZeroedBlock(from.pairCount, (int32_t)sizeof(double[2])));
        for (int32_t i = 0; i < from.pairCount; i++) pairs[i][0] = from.pairs[i][0], pairs[i][1] = from.pairs[i][1];
    }
    to = from;
    to.pairs = pairs;
}

void releaseImportedWaterTableValues(WaterTableDefinition& definition) {
    freeBlock(definition.reals);
    definition.reals = nullptr;
    for (double*& axis : definition.points) {
        freeBlock(axis);
        axis = nullptr;
    }
    // The counts go to zero with the arrays, so no loop runs over freed values.
    definition.realCount = definition.pointCount = 0;
}

void clearWaterTableDefinition(WaterTableDefinition& definition) {
    // The owned arrays have to be freed first, as the reset would drop their pointers. This also
    // empties the curve and surface lists without touching the objects themselves.
    releaseImportedWaterTableValues(definition);
    definition = WaterTableDefinition{};
}

void clearRainfallDefinition(RainfallDefinition& definition) {
    freeBlock(definition.pairs);
    definition = RainfallDefinition{};
}

void initStageWaterTableRecords() {
    WaterTableData& d = waterTable.waterTableData;
    // Only the flags of the live definitions go off here; their lists and values are kept.
    liveWaterTable.flagA = 0;
    waterTable.waterTableDefined = 0;
    d.rainfallOn = 0;
    liveRainfall.defined = 0;
    // A staged model's copies keep their count; each becomes the empty record a new stage
    // gets. Without stages the one copy is the model's own record and stays.
    if (!analysisSettings.staged) return;
    // The record arrays themselves stay allocated. The apply flag of each water table ends up 0
    // here, whereas sizeWaterTableData hands out records with it set to 1.
    for (int32_t i = 0; d.waterTables && i < d.waterTableCount; i++) clearWaterTableDefinition(d.waterTables[i]);
    for (int32_t i = 0; d.rainfalls && i < d.rainfallCount; i++) clearRainfallDefinition(d.rainfalls[i]);
}
