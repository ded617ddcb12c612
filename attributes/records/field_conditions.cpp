// Field-condition tables and the exchange of the boundary and initial-condition sets.
// LEAST: no staged sets yet; the window of attributes/windows/field_condition_window makes and
// assigns sets of the first table, the rest come through appendFieldConditionSet or
// the model file.
#include "attributes/records/field_conditions.h"

#include "attributes/records/boundary_conditions.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Frees from the inside out: the two series arrays are reached through the series, and the series
// through the set. Links to the set in the model are left alone, so a caller clears them first or
// discards their holders too.
void freeSet(FieldConditionSet* set) {
    if (set->series) {
        freeBlock(set->series->times);
        freeBlock(set->series->values);
        freeBlock(set->series);
    }
    freeBlock(set);
}

// One template serves nodes, curves, meshes and elements, as it needs only the two link members;
// null table entries are passed over.
template <typename Record>
void swapLinks(Record* record) {
    if (record) std::swap(record->fieldSetA, record->fieldSetB);
}

template <typename Record>
void swapPorePressureLinks(Record* record) {
    if (!record) return;
    std::swap(record->fieldSetA, record->fieldSetC);
    std::swap(record->stageFieldSetsA, record->stageFieldSetsC);
}

// Clears the link without looking at which set it names, since the caller is about to free every
// set of that table.
template <typename Record>
void dropLinks(Record* record, int16_t table) {
    if (!record) return;
    if (table == 0) record->fieldSetA = nullptr;
    if (table == 1) record->fieldSetB = nullptr;
    if (table == 2) record->fieldSetC = nullptr;
}

// Every element of the element table, the curves' line elements and the meshes, each
// once: an element may stand in more than one list, and an exchange must not undo itself.
std::vector<Element*> everyElementOnce() {
    std::vector<Element*> elements(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t e = 0; segment->lineElements && e < segment->lineElementCount; ++e)
                elements.push_back(segment->lineElements[e]);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) elements.push_back(mesh->elements[e]);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; mesh && e < mesh->elementCount; ++e) elements.push_back(mesh->elements[e]);
    }
    // Sorting brings equal pointers together, which unique needs; the address order has no other
    // meaning. For example B, A, B becomes A, B, B and then A, B. Left in twice, B would have its
    // links swapped and swapped back.
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

}  // namespace

// A table number outside 0 to 2 falls back to the first table here, whereas fieldConditionSetAt
// answers null for it.
FieldConditionSet* appendFieldConditionSet(int16_t table, int16_t kind, double value, double second) {
    FieldConditionTable& t = attributeSetTables.fieldConditionTables[table >= 0 && table <= 2 ? table : 0];
    // The array grows by 100 places at a time, so a new table goes from 0 to 100 on its first set.
    // Only the array of pointers may move; the sets stay where they are and links to them hold.
    if (t.count == t.capacity) {
        t.capacity += 100;
        t.sets = t.sets ? reallocateArray<FieldConditionSet*>(t.sets, t.capacity)
                        : allocateArray<FieldConditionSet*>(t.capacity);
    }
    FieldConditionSet* set = allocateArray<FieldConditionSet>(1);
    set->kind = kind;
    set->values[0] = value;
    set->values[1] = second;
    t.sets[t.count++] = set;
    return set;
}

// Copies the points, so the caller keeps its own arrays. They must not be those of the set's
// present series, which are freed before the copying. With no points the old series stays as it
// was.
void setFieldConditionSeries(FieldConditionSet* set, int16_t n, const double* times, const double (*values)[2]) {
    if (!set || n <= 0) return;
    FieldConditionSeries* s = set->series ? set->series : allocateArray<FieldConditionSeries>(1);
    freeBlock(s->times);
    freeBlock(s->values);
    s->pointCount = n;
    s->position = 0;
    s->times = allocateArray<double>(n);
    // Rows are four values wide but the caller gives two; the zeroed block leaves the other two at
    // 0.
    s->values = static_cast<double(*)[4]>(allocateZeroedBlock(n, (int32_t)sizeof(double[4])));
    for (int16_t k = 0; k < n; ++k) {
        s->times[k] = times[k];
        s->values[k][0] = values[k][0];
        s->values[k][1] = values[k][1];
    }
    set->series = s;
}

bool isEmptyFieldConditionSet(const FieldConditionSet* set) { return set == nullptr || set->kind <= 0; }

// The tables trade their arrays while each set stays at its address, so the links must be
// exchanged along with them: fieldSetA then still names a set of the first table. A second call
// restores everything.
void swapFieldConditionTables() {
    std::swap(attributeSetTables.fieldConditionTables[0], attributeSetTables.fieldConditionTables[1]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) swapLinks(modelTables.nodeTable[i]);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
            swapLinks(segment);
        }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        swapLinks(mesh);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        swapLinks(mesh);
    }
    for (Element* element : everyElementOnce()) swapLinks(element);
}

// Also undone by a second call. Whoever borrows the first table this way must swap back before
// other code reads it as the boundary sets.
void swapPorePressureSets() {
    std::swap(attributeSetTables.fieldConditionTables[0], attributeSetTables.fieldConditionTables[2]);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) swapPorePressureLinks(modelTables.nodeTable[i]);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) swapPorePressureLinks(segment);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) swapPorePressureLinks(modelTables.surfaceMeshTable[s]);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) swapPorePressureLinks(modelTables.volumeMeshTable[v]);
}

void freeFieldConditionSet(FieldConditionSet* set) {
    if (set) freeSet(set);
}

// Leaves the model's links untouched, unlike emptyFieldConditionTable, so it suits only a model
// whose records go as well. Resetting count and capacity to zero makes the next append allocate
// afresh.
void clearFieldConditionTables() {
    for (FieldConditionTable& t : attributeSetTables.fieldConditionTables) {
        for (int32_t k = 0; k < t.count; ++k) freeSet(t.sets[k]);
        freeBlock(t.sets);
        t = FieldConditionTable{};
    }
}

FieldConditionSet* fieldConditionSetAt(int16_t table, int32_t position) {
    if (table < 0 || table > 2) return nullptr;
    const FieldConditionTable& t = attributeSetTables.fieldConditionTables[table];
    return position >= 0 && position < t.count ? t.sets[position] : nullptr;
}

// Links are dropped over the whole model before any set is freed, so that no record is left
// pointing at a freed set.
void emptyFieldConditionTable(int16_t table) {
    if (table < 0 || table > 2) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) dropLinks(modelTables.nodeTable[i], table);
    for (Element* element : everyElementOnce()) dropLinks(element, table);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            dropLinks(segment, table);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) dropLinks(modelTables.surfaceMeshTable[s], table);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) dropLinks(modelTables.volumeMeshTable[v], table);
    FieldConditionTable& t = attributeSetTables.fieldConditionTables[table];
    for (int32_t k = 0; k < t.count; ++k) freeSet(t.sets[k]);
    // The array and its capacity stay for the next appendFieldConditionSet to fill.
    t.count = 0;
}

void clearAllFieldConditionSets() {
    for (int16_t table = 0; table < 3; table++) emptyFieldConditionTable(table);
}

// The sets belong to the model, which may just have been read; the tables are emptied
// by clearFieldConditionTables for a new model.
void resetFieldConditions() {}
