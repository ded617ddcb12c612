// The table of dynamic motion sets.
#include "attributes/records/dynamic_motion_sets.h"

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

AttributeSetTables& tables() { return attributeSetTables; }

// The step arrays must go first, as the record holds the pointers to them.
void freeMotionRecord(DynamicMotionSet* set) {
    allocateMotionHistory(set, 0);
    freeBlock(set);
}

// Room for one more set and an empty slot behind the parked ones.
void growDynamicMotionSetTable() {
    AttributeSetTables& t = tables();
    // With a capacity of 100 the table grows once 99 sets are in it, so the slot after a newly
    // added set still exists.
    if (t.dynamicMotionSetTable && t.dynamicMotionSetCount < t.dynamicMotionSetCapacity - 1) return;
    int32_t old = t.dynamicMotionSetTable ? t.dynamicMotionSetCapacity : 0;
    int32_t capacity = old + 100;
    t.dynamicMotionSetTable = t.dynamicMotionSetTable
                                  ? reallocateArray<DynamicMotionSet*>(t.dynamicMotionSetTable, capacity)
                                  : allocateArray<DynamicMotionSet*>(capacity);
    // New slots must be null: the scans for parked records run until the first null slot.
    for (int32_t i = old; i < capacity; ++i) t.dynamicMotionSetTable[i] = nullptr;
    t.dynamicMotionSetCapacity = capacity;
}

}  // namespace

DynamicMotionSet* appendDynamicMotionSet() {
    growDynamicMotionSetTable();
    AttributeSetTables& t = tables();
    // Taken after the growth, which may move the table; a reference obtained earlier would point
    // into the old block.
    DynamicMotionSet*& slot = t.dynamicMotionSetTable[t.dynamicMotionSetCount];
    if (slot) {
        // A parked record keeps its old steps and marks; the new set starts clear.
        allocateMotionHistory(slot, 0);
        // Clearing the record overwrites its array pointers, so the history has to be freed before
        // this.
        std::memset(slot, 0, sizeof *slot);
    } else {
        slot = allocateArray<DynamicMotionSet>(1);
    }
    DynamicMotionSet* set = slot;
    set->unassignedFlag = 1;
    nameDynamicMotionSet(set, t.dynamicMotionSetCount + 1);
    ++t.dynamicMotionSetCount;
    // Runs after the count is raised, otherwise the new set would itself be freed as a parked one.
    // From here on, restoreDynamicMotionSetTableOrder has no parked records to bring back.
    freeParkedDynamicMotionSets();
    return set;
}

void nameDynamicMotionSet(DynamicMotionSet* set, int32_t n) {
    const AttributeSetTables& t = tables();
    char candidate[16];
    for (int letter = 0; letter <= 26; ++letter) {
        if (letter == 0) snprintf(candidate, sizeof candidate, "M%d", n);
        else snprintf(candidate, sizeof candidate, "M%d%c", n, 'A' + letter - 1);
        // Only the candidate's length is compared, so with "M10" in the table "M1" counts as taken
        // and the set becomes "M1A".
        size_t length = std::strlen(candidate);
        bool taken = false;
        for (int16_t i = 0; i < t.dynamicMotionSetCount && !taken; ++i) {
            const DynamicMotionSet* other = t.dynamicMotionSetTable[i];
            taken = other != set && std::strncmp(other->name, candidate, length) == 0;
        }
        if (!taken) {
            setDynamicMotionSetName(set, candidate);
            return;
        }
    }
    setDynamicMotionSetName(set, "NoName");
}

void setDynamicMotionSetName(DynamicMotionSet* set, const char* name) {
    // The size includes the terminator: 63 characters and a zero fill the 64 of the field. A null
    // name gives an empty one.
    std::snprintf(set->name, motionNameLength + 1, "%s", name ? name : "");
}

// Gives -1 for null and for a set that is not among the counted ones, parked records included.
int16_t indexOfDynamicMotionSet(const DynamicMotionSet* set) {
    if (!set) return -1;
    for (int16_t i = 0; i < tables().dynamicMotionSetCount; ++i)
        if (tables().dynamicMotionSetTable[i] == set) return i;
    return -1;
}

void createMotionSteps(DynamicMotionSet* set) {
    allocateMotionHistory(set, 1);
    set->currentStep = 0;
}

void freeParkedDynamicMotionSets() {
    AttributeSetTables& t = tables();
    if (!t.dynamicMotionSetTable) return;
    // Parked records lie without gaps from the count on, so the first null slot or the capacity
    // ends them.
    for (int32_t i = t.dynamicMotionSetCount; i < t.dynamicMotionSetCapacity && t.dynamicMotionSetTable[i]; ++i) {
        freeMotionRecord(t.dynamicMotionSetTable[i]);
        t.dynamicMotionSetTable[i] = nullptr;
    }
}

void condenseDynamicMotionSetTable() {
    // Records parked by an earlier condensing go for good, so that an undo covers the latest one
    // only.
    freeParkedDynamicMotionSets();
    AttributeSetTables& t = tables();
    for (int16_t i = 0; i < t.dynamicMotionSetCount; ++i) t.dynamicMotionSetTable[i]->number = i;
    // Walks from the back so that a removal shifts only slots already visited. With A B C D and B
    // and C unkept, C is parked first, then B in front of it, giving A D with B C behind the
    // count.
    for (int32_t i = t.dynamicMotionSetCount - 1; i >= 0; --i) {
        DynamicMotionSet* set = t.dynamicMotionSetTable[i];
        if (set->keepFlag) continue;
        for (int32_t j = i; j + 1 < t.dynamicMotionSetCount; ++j) t.dynamicMotionSetTable[j] = t.dynamicMotionSetTable[j + 1];
        --t.dynamicMotionSetCount;
        // The slot freed by the move lies just before the sets parked earlier: their former order.
        t.dynamicMotionSetTable[t.dynamicMotionSetCount] = set;
    }
}

bool restoreDynamicMotionSetTableOrder() {
    AttributeSetTables& t = tables();
    if (!t.dynamicMotionSetTable) return false;
    int16_t before = t.dynamicMotionSetCount;
    // Counts up to the first null slot, which takes in the parked records as well.
    int32_t count = 0;
    while (count < t.dynamicMotionSetCapacity && t.dynamicMotionSetTable[count]) ++count;
    t.dynamicMotionSetCount = (int16_t)count;
    // Moves the set numbered j forward to slot j and shifts those between back by one: A D B C
    // with numbers 0 3 1 2 becomes A B D C, then A B C D. A number nobody holds leaves its slot as
    // it is.
    for (int32_t j = 0; j < count; ++j) {
        int32_t found = j;
        while (found < count && t.dynamicMotionSetTable[found]->number != j) ++found;
        if (found == count || found == j) continue;
        DynamicMotionSet* set = t.dynamicMotionSetTable[found];
        for (int32_t k = found; k > j; --k) t.dynamicMotionSetTable[k] = t.dynamicMotionSetTable[k - 1];
        t.dynamicMotionSetTable[j] = set;
    }
    return count != before;
}

bool areDynamicMotionSetsEqual(const DynamicMotionSet* a, const DynamicMotionSet* b) {
    auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-15; };
    for (int16_t i = 0; i < motionDirectionCount; ++i)
        if (!same(a->values[i], b->values[i])) return false;
    // Equal step counts are needed before the loop, which indexes both histories with the first
    // set's count.
    if (a->stepCount != b->stepCount) return false;
    for (int32_t r = 0; r < a->stepCount; ++r) {
        if (!same(a->times[r], b->times[r])) return false;
        for (int16_t i = 0; i < motionDirectionCount; ++i)
            if (!same(a->rows[r * motionDirectionCount + i], b->rows[r * motionDirectionCount + i])) return false;
    }
    return true;
}

DynamicMotionSet* dynamicMotionSetAt(int32_t position) {
    return position >= 0 && position < attributeSetTables.dynamicMotionSetCount
               ? attributeSetTables.dynamicMotionSetTable[position]
               : nullptr;
}

// The old history is dropped, not carried over. With n = 0 both pointers become null, which is how
// the callers here free it. Row r starts at r * motionDirectionCount, so value 3 of row 2 is at
// 17.
void allocateMotionHistory(DynamicMotionSet* set, int32_t n) {
    freeBlock(set->times);
    freeBlock(set->rows);
    set->stepCount = n;
    set->times = n > 0 ? allocateArray<double>(n) : nullptr;
    set->rows = n > 0 ? allocateArray<double>(n * motionDirectionCount) : nullptr;
}

// Looks for the pointer in the table without reading through it.
static bool isTableSet(const DynamicMotionSet* set) {
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
        if (attributeSetTables.dynamicMotionSetTable[i] == set) return true;
    return false;
}

void clearAllDynamicMotionAssignments() {
    // The links are cleared while the table still stands, because isTableSet searches it; a link
    // to a set outside the table is left alone.
    if (attributeSetTables.dynamicMotionSetCount > 0) {
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (isTableSet(modelTables.nodeTable[i]->dynamicMotionSet)) modelTables.nodeTable[i]->dynamicMotionSet = nullptr;
        // Each table entry heads a chain, and every segment carries its own link.
        for (int32_t c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                if (isTableSet(s->dynamicMotionSet)) s->dynamicMotionSet = nullptr;
    }
    freeDynamicMotionSetTable();
}

void freeDynamicMotionSetTable() {
    for (int16_t i = 0; i < attributeSetTables.dynamicMotionSetCount; i++)
        freeMotionRecord(attributeSetTables.dynamicMotionSetTable[i]);
    // Needs the count and capacity still in place to find the parked records, so both are reset
    // only after this and after the table's release.
    freeParkedDynamicMotionSets();
    attributeSetTables.dynamicMotionSetTable =
        static_cast<DynamicMotionSet**>(releaseBlock(attributeSetTables.dynamicMotionSetTable));
    attributeSetTables.dynamicMotionSetCount = 0;
    attributeSetTables.dynamicMotionSetCapacity = 0;
    // These two would otherwise keep pointing at freed records.
    attributeSetTables.currentDynamicMotionSet = nullptr;
    attributeSetTables.rememberedDynamicMotionSet = nullptr;
    attributeSetTables.motionSetCountAtAssignment = 0;
}
