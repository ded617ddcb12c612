// Load sets: the table with its parked records, the definition of a new set, names,
// step tables and corner points, and the objects a set carries.
#include "attributes/records/loads.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/set_names.h"
#include "model/analysis_kind.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cstring>

// Keeps the table of load sets, whose live records fill the slots below the count while removed
// ones may stay parked right behind them. The functions that free or clear sets walk from slot to
// slot and stop at the first empty one, so live and parked records must stay contiguous. A new set
// takes its definition from the current set, or from defaults when there is none, and then gets a
// name and a column in the load combinations. A transient set holds its numbers twice, in its
// values for the current step and in the rows of its step table, and a pair of functions copies
// between the two.
uint8_t itemTipSwitch = 0;

namespace {

// The program's marker of an unset coordinate.
constexpr double unsetCoordinate = 1e29;
constexpr double defaultHarmonicEnd = 100000.0;
// Object arrays grow by this many entries.
constexpr int32_t objectArrayStep = 16;

// Name callback for chooseUniqueSetName. An empty slot and the set being named both give null, so
// a set that is renamed does not clash with its own present name.
const char* otherLoadSetName(int32_t index, const void* self) {
    const LoadSet* other = attributeSetTables.loadSetTable[index];
    return other && other != self ? other->name : nullptr;
}

// Frees the four parallel arrays but not the objects they point to, which the set merely refers
// to. The capacity has to drop to 0 with them, because appendLoadSetObject allocates again only
// when the count outgrows the capacity.
void freeObjectArrays(LoadSet* set) {
    set->objects = static_cast<void**>(releaseBlock(set->objects));
    set->objectNumbers = static_cast<int16_t*>(releaseBlock(set->objectNumbers));
    set->objectStageStates = static_cast<int16_t*>(releaseBlock(set->objectStageStates));
    set->objectAppliedFlags = static_cast<uint8_t*>(releaseBlock(set->objectAppliedFlags));
    set->objectCount = set->savedObjectCount = set->objectCapacity = 0;
}

// Releases what the record owns before the record itself. The table slot is not cleared here, so a
// caller that keeps the table must empty the slot afterwards.
void freeLoadSet(LoadSet* set) {
    if (!set) return;
    freeObjectArrays(set);
    freeStepTable(set);
    freeBlock(set->cornerPoints);
    freeBlock(set);
}

// Null counts as not transient, which lets initLoadCondition ask this about a missing source.
bool isTransient(const LoadSet* set) { return set && set->dynamicState == loadTransient; }

}  // namespace

void ensureLoadSetCapacity() {
    // Growth starts while one slot is still free: with a capacity of 1000, a count of 998 returns
    // here and a count of 999 grows the table to 2000. The slot at the count is therefore valid
    // for the append that follows.
    if (attributeSetTables.loadSetTable && attributeSetTables.loadSetCount < attributeSetTables.loadSetCapacity - 1)
        return;
    int32_t oldCapacity = attributeSetTables.loadSetTable ? attributeSetTables.loadSetCapacity : 0;
    int32_t capacity = oldCapacity + loadSetTableStep;
    attributeSetTables.loadSetTable = reallocateArray(attributeSetTables.loadSetTable, capacity);
    // The walks over parked records end at a null slot, so the added slots must be emptied. The
    // old slots are left alone because they may hold parked sets.
    for (int32_t i = oldCapacity; i < capacity; ++i) attributeSetTables.loadSetTable[i] = nullptr;
    attributeSetTables.loadSetCapacity = capacity;
}

LoadSet* appendLoadSet() {
    ensureLoadSetCapacity();
    LoadSet*& slot = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount];
    // A record parked at this position is reused, so its removed set can no longer be brought
    // back. A fresh record passes through the same frees below and must therefore arrive with null
    // pointers.
    if (!slot) slot = allocateArray<LoadSet>(1);
    LoadSet* set = slot;
    // A parked record is reset whole: nothing of the removed set survives in the new one.
    freeObjectArrays(set);
    freeStepTable(set);
    freeBlock(set->cornerPoints);
    // Clearing comes after the frees, since it wipes the pointers to the owned blocks.
    std::memset(set, 0, sizeof *set);
    set->editWithoutAsking = 1;
    set->timeSeriesScale = 1.0;
    set->arrowTowardObject = 1;
    bool transient =
        attributeSetTables.currentLoadSet ? isTransient(attributeSetTables.currentLoadSet) : isDynamicStructural();
    if (transient) allocateStepTable(set);
    // The new bilinear set gets corners of its own, all unset. The corners of the current set are
    // not copied, here or in initLoadCondition.
    if (attributeSetTables.currentLoadSet && attributeSetTables.currentLoadSet->loadKind == loadBilinear)
        allocateCornerPoints(set);
    initLoadCondition(attributeSetTables.currentLoadSet, set);
    // Named while the count still excludes the new set, so the third set is offered number 3 when
    // two exist.
    nameLoadSet(set, attributeSetTables.loadSetCount + 1);
    // The count rises before the combinations are adjusted, and the new set's column is then the
    // one at count - 1.
    ++attributeSetTables.loadSetCount;
    growLoadCombinationColumns();
    // A parked set's column may still sit at this position.
    resetLoadCombinationColumn((int16_t)(attributeSetTables.loadSetCount - 1));
    return set;
}

// Takes over the load's definition but not its name, objects, corner points or point load
// direction. The step table is copied as a separate block, so later edits of one set do not reach
// the other.
void initLoadCondition(const LoadSet* source, LoadSet* target) {
    if (!target) return;
    if (source) {
        target->loadKind = source->loadKind;
        target->direction = source->direction;
        std::memcpy(target->values, source->values, sizeof target->values);
        target->fifthValue = source->fifthValue;
        target->timeSeriesScale = source->timeSeriesScale;
        target->dynamicState = source->dynamicState;
        target->harmonicStart = source->harmonicStart;
        target->harmonicEnd = source->harmonicEnd;
        target->harmonicDelay = source->harmonicDelay;
        target->harmonicFrequency = source->harmonicFrequency;
    } else {
        const double defaults[4] = {1.0, 1.0, 0.0, 0.0};
        std::memcpy(target->values, defaults, sizeof target->values);
        target->timeSeriesScale = 1.0;
        if (isFlowVariant()) {
            // "Normal to boundary" is the only direction of the flow variant.
            target->loadKind = loadUniform;
            target->direction = analysisSettings.analysisDimension == 3 ? loadNormalToSurface : loadNormalToCurve;
        } else {
            target->loadKind = loadNodalForce;
            target->direction = loadDirectionX;
            target->dynamicState = isDynamicStructural() ? loadTransient : loadStatic;
            target->harmonicStart = 0.0;
            target->harmonicEnd = defaultHarmonicEnd;
            target->harmonicFrequency = 1.0;
            target->harmonicDelay = 0.0;
        }
    }
    if (isTransient(target)) {
        if (!target->stepTable) allocateStepTable(target);
        // The target always starts at its first step, whatever step the source is showing.
        // copyStepTable carries this 0 over into the new table.
        target->stepTable->currentStep = 0;
        target->stepTable->times[0] = 0.0;
        if (isTransient(source) && source->stepTable) {
            copyStepTable(source, target);
            // The values copied above belong to the source's current step. If the source shows
            // step 2, the target would otherwise pair the values of row 2 with current step 0.
            loadCurrentStepValues(target);   // the values follow the current step
        } else {
            // Without a source table the values just set become the first row, so that table and
            // values agree.
            storeCurrentStepValues(target);
        }
    } else {
        // A static or harmonic set starts with amplitudes equal to its values; the source's own
        // amplitudes are not taken over.
        std::memcpy(target->harmonicAmplitudes, target->values, sizeof target->values);
    }
}

void nameLoadSet(LoadSet* set, int32_t number) {
    if (!set) return;
    chooseUniqueSetName(set->name, sizeof set->name, "L", number, attributeSetTables.loadSetCount, otherLoadSetName,
                        set);
}

// Searches the live sets, so a parked set gives -1 just as null does. Pointers are compared
// without being followed.
int16_t findLoadSetIndex(const LoadSet* set) {
    if (!set) return -1;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        if (attributeSetTables.loadSetTable[i] == set) return i;
    return -1;
}

// Replaces any earlier table by one with a single zero row, which keeps step 0 valid for the
// callers that use it at once.
void allocateStepTable(LoadSet* set) {
    if (!set) return;
    freeStepTable(set);
    LoadStepTable* table = allocateArray<LoadStepTable>(1);
    table->stepCount = 1;
    table->currentStep = 0;
    table->times = allocateArray<double>(1);
    table->rows = static_cast<double(*)[4]>(allocateZeroedBlock(1, (int32_t)sizeof(double[4])));
    set->stepTable = table;
}

void freeStepTable(LoadSet* set) {
    if (!set || !set->stepTable) return;
    freeBlock(set->stepTable->times);
    freeBlock(set->stepTable->rows);
    set->stepTable = static_cast<LoadStepTable*>(releaseBlock(set->stepTable));
}

void copyStepTable(const LoadSet* source, LoadSet* target) {
    if (!source || !target || source == target || !source->stepTable) return;
    const LoadStepTable* from = source->stepTable;
    // A table without steps counts as one step of zero.
    int16_t count = from->stepCount > 0 ? from->stepCount : 1;
    // Read before the target's table is freed below.
    int16_t currentStep = target->stepTable ? target->stepTable->currentStep : 0;
    freeStepTable(target);
    LoadStepTable* table = allocateArray<LoadStepTable>(1);
    table->stepCount = count;
    // The target keeps its own step if the new table has it: step 2 stays with three copied steps,
    // while step 5 falls back to 0.
    table->currentStep = currentStep >= 0 && currentStep < count ? currentStep : 0;
    table->times = allocateArray<double>(count);
    table->rows = static_cast<double(*)[4]>(allocateZeroedBlock(count, (int32_t)sizeof(double[4])));
    if (from->stepCount > 0) {
        std::memcpy(table->times, from->times, count * sizeof(double));
        // The rows form one contiguous block of four doubles per step, so a single copy moves them
        // all.
        std::memcpy(table->rows, from->rows, count * sizeof(double[4]));
    }
    target->stepTable = table;
}

// Counterpart of storeCurrentStepValues. To change the step without losing edits, store first,
// then change currentStep, then load. Without a table, or with a step outside it, both functions
// do nothing.
void loadCurrentStepValues(LoadSet* set) {
    if (!set || !set->stepTable) return;
    const LoadStepTable* table = set->stepTable;
    if (table->currentStep < 0 || table->currentStep >= table->stepCount) return;
    std::memcpy(set->values, table->rows[table->currentStep], sizeof set->values);
}

void storeCurrentStepValues(LoadSet* set) {
    if (!set || !set->stepTable) return;
    LoadStepTable* table = set->stepTable;
    if (table->currentStep < 0 || table->currentStep >= table->stepCount) return;
    std::memcpy(table->rows[table->currentStep], set->values, sizeof set->values);
}

// Discards any corners the set had and marks all twelve coordinates as unset.
void allocateCornerPoints(LoadSet* set) {
    if (!set) return;
    freeBlock(set->cornerPoints);
    set->cornerPoints = allocateArray<LoadCornerPoints>(1);
    for (auto& point : set->cornerPoints->points)
        for (double& coordinate : point) coordinate = unsetCoordinate;
}

void appendLoadSetObject(LoadSet* set, void* object) {
    if (!set) return;
    // The four arrays share one index and one capacity, so they grow together. The first object
    // makes room for 16, the seventeenth for 32.
    if (set->objectCount + 1 > set->objectCapacity) {
        int32_t capacity = set->objectCapacity + objectArrayStep;
        set->objects = reallocateArray(set->objects, capacity);
        set->objectNumbers = reallocateArray(set->objectNumbers, capacity);
        set->objectStageStates = reallocateArray(set->objectStageStates, capacity);
        set->objectAppliedFlags = reallocateArray(set->objectAppliedFlags, capacity);
        set->objectCapacity = capacity;
    }
    int32_t at = set->objectCount;
    // No check for duplicates is made: an object passed twice is held twice.
    set->objects[at] = object;
    set->objectNumbers[at] = 0;
    set->objectStageStates[at] = 0;
    set->objectAppliedFlags[at] = 0;
    set->objectCount = at + 1;
}

// Starts at the count, so live sets stay. Clearing each slot after its record is freed keeps
// appendLoadSet from reusing a dangling pointer.
void freeParkedLoadSets() {
    for (int32_t i = attributeSetTables.loadSetCount;
         attributeSetTables.loadSetTable && i < attributeSetTables.loadSetCapacity &&
         attributeSetTables.loadSetTable[i];
         ++i) {
        freeLoadSet(attributeSetTables.loadSetTable[i]);
        attributeSetTables.loadSetTable[i] = nullptr;
    }
}

void releaseUnusedObjectArrays(LoadSet* set) {
    // Freeing the arrays also sets savedObjectCount to 0, so the objects held before the last
    // assignment or removal are gone after this.
    if (set && set->objectCount <= 0) freeObjectArrays(set);
}

void clearLoadSets() {
    // Starting at slot 0 and running to the first empty slot covers live and parked sets in one
    // walk. The table and its capacity remain for the next append.
    for (int32_t i = 0; attributeSetTables.loadSetTable && i < attributeSetTables.loadSetCapacity &&
                        attributeSetTables.loadSetTable[i];
         ++i) {
        freeLoadSet(attributeSetTables.loadSetTable[i]);
        attributeSetTables.loadSetTable[i] = nullptr;
    }
    attributeSetTables.loadSetCount = 0;
    attributeSetTables.currentLoadSet = nullptr;
    // The combinations' columns follow the (now empty) table.
    for (LoadCombination* combination : attributeSetTables.loadCombinations) {
        if (!combination) continue;
        combination->loadSetUsed = static_cast<uint8_t*>(releaseBlock(combination->loadSetUsed));
        combination->loadSetFactors = static_cast<double*>(releaseBlock(combination->loadSetFactors));
        // The column count goes to 0 together with the two arrays it describes.
        combination->columnCount = 0;
    }
}

void clearAllLoadSets() { clearLoadSets(); }

void freeLoadSetTable() {
    for (int32_t i = 0; attributeSetTables.loadSetTable && i < attributeSetTables.loadSetCapacity &&
                        attributeSetTables.loadSetTable[i];
         ++i)
        freeLoadSet(attributeSetTables.loadSetTable[i]);
    attributeSetTables.loadSetTable = static_cast<LoadSet**>(releaseBlock(attributeSetTables.loadSetTable));
    attributeSetTables.loadSetCount = 0;
    // A capacity of 0 matches the released table, so the next append allocates from the start.
    attributeSetTables.loadSetCapacity = 0;
    attributeSetTables.currentLoadSet = nullptr;
}

void clearLoadAssignments() {
    // Parked sets are included, because one that is brought back later would otherwise carry
    // pointers to objects that no longer exist. Names and definitions stay.
    for (int32_t i = 0; attributeSetTables.loadSetTable && i < attributeSetTables.loadSetCapacity &&
                        attributeSetTables.loadSetTable[i];
         ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        freeObjectArrays(set);
        set->inLastAssignment = 0;
    }
}

int16_t getLoadValueCount(int16_t loadKind, bool lineObjects) {
    switch (loadKind) {
    case loadPointForce: case loadLinear: case loadPointMoment: return 2;
    case loadParabolic: case loadUniformPart: return 3;
    case loadBilinear: case loadLinearPart: case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        return 4;
    case loadThermal:
        // A thermal load has one value except on line objects, where it has 2 in a plane model and
        // 3 in a spatial one.
        if (!lineObjects) return 1;
        return analysisSettings.analysisDimension == 3 ? 3 : 2;
    default: return 1;
    }
}

void resetLoadSets() {}

namespace {

// How many of a set's first values are magnitudes, by load kind: the others are places.
int magnitudeCountOf(int16_t kind) {
    switch (kind) {
    case loadLinear: return 2;
    case loadParabolic: return 3;
    case loadBilinear: return 4;
    case loadHydrostaticX:
    case loadHydrostaticY:
    case loadHydrostaticZ: return 2;
    default: return 1;
    }
}

}  // namespace

void convertLoadDirectionsForAxisRule(int16_t rule) {
    // Each row holds the two directions that trade places under rules 0, 1 and 2. Directions
    // outside the row, such as the normal to a curve, stay unchanged.
    static const int16_t exchanged[3][2] = {{loadDirectionX, loadDirectionY}, {loadDirectionY, loadDirectionZ},
                                            {loadDirectionZ, loadDirectionX}};
    static const int16_t hydrostatic[3] = {loadHydrostaticX, loadHydrostaticY, loadHydrostaticZ};
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (!set) continue;
        if (rule >= 0 && rule <= 2) {
            // The second test must be an else: under rule 0 a set along X becomes Y, and a
            // separate test would turn it straight back to X.
            if (set->direction == exchanged[rule][0]) set->direction = exchanged[rule][1];
            else if (set->direction == exchanged[rule][1]) set->direction = exchanged[rule][0];
        } else if (rule >= 3 && rule <= 5) {
            // Rules 3, 4 and 5 map to 0, 1 and 2, which are also the direction codes of X, Y and
            // Z. With rule 5, a linear load along Z with values 10 and 20 becomes -10 and -20.
            const int16_t axis = (int16_t)(rule - 3);
            if (set->direction == axis || set->loadKind == hydrostatic[axis])
                for (int k = 0; k < magnitudeCountOf(set->loadKind); ++k) set->values[k] = -set->values[k];
        }
    }
}
void resetLoadConditions() {
    initLoadWindowState();
    resetArrowScales();
}
// The sets belong to the model, which may just have been read: only the parked ones go.
void resetLocalAxes() {
    // The parked sets must be freed first, because resetLocalAxisTable empties the slots behind
    // the count without freeing what they hold.
    freeParkedLocalAxisSets();
    resetLocalAxisTable();
    // The former current set may have been among the parked records just freed, so the first live
    // set takes over, or none.
    attributeSetTables.currentLocalAxisSet =
        attributeSetTables.localAxisSetCount > 0 ? attributeSetTables.localAxisSetTable[0] : nullptr;
}
void toggleItemTip() {
    itemTipSwitch = !itemTipSwitch;
}
