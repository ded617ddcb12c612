// Property set records and tables, the stage-aware property queries of elements and
// the embedded member records.
#include "attributes/property_set_records.h"

#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <cstring>

// Holds property sets in two growable pointer tables, one for each field of a coupled run, beside
// a static placeholder and four built-in sets that sit outside both. Creation appends to a table,
// and a lookup number resolves to a table position or a built-in set. The element queries choose
// between an element's own link and its per-stage array, guided by the shared stage table, current
// stage and selected set. Embedded member records live in a separate table that is discarded as a
// whole.
PropertySet** propertySetTable = nullptr;
int16_t propertySetCount = 0;
int32_t propertySetCapacity = 0;
PropertySet** secondFieldPropertySetTable = nullptr;
int16_t secondFieldPropertySetCount = 0;
int32_t secondFieldPropertySetCapacity = 0;
// Static storage, not a heap block: it is in neither table, so releasing the tables leaves it
// intact. Fields not named here start at zero.
static PropertySet placeholderRecord = [] {
    PropertySet set{};
    set.elementType = -1;
    set.materialModel = 1;
    return set;
}();
PropertySet* const placeholderPropertySet = &placeholderRecord;
PropertySet* builtInPropertySets[4] = {};
PropertySet* currentPropertySet = nullptr;

EmbeddedMemberRecord** embeddedMemberTable = nullptr;
int32_t embeddedMemberCount = 0;
uint8_t embeddedMembersPresent = 0;

// Each allocation is guarded by a null test, so a repeated call keeps the existing tables and
// sets.
void initialisePropertySetTemplates() {
    if (!propertySetTable) {
        propertySetTable = allocateArray<PropertySet*>(propertySetTableStart);
        propertySetCapacity = propertySetTableStart;
    }
    if (!secondFieldPropertySetTable) {
        secondFieldPropertySetTable = allocateArray<PropertySet*>(propertySetTableStart);
        secondFieldPropertySetCapacity = propertySetTableStart;
    }
    for (int i = 0; i < 4; i++) {
        if (builtInPropertySets[i]) continue;
        builtInPropertySets[i] = allocateArray<PropertySet>(1);
        // Type and number run in step with the slot: i = 2 gives type 32 and number 10003.
        // lookupPropertySet finds the slot as number - 10001, so this order must hold.
        builtInPropertySets[i]->elementType = (int16_t)(30 + i);   // the seepage interfaces
        builtInPropertySets[i]->number = (int16_t)(10001 + i);
    }
}

PropertySet* createPropertySet(bool secondField) {
    PropertySet*** table = secondField ? &secondFieldPropertySetTable : &propertySetTable;
    int16_t* count = secondField ? &secondFieldPropertySetCount : &propertySetCount;
    int32_t* capacity = secondField ? &secondFieldPropertySetCapacity : &propertySetCapacity;
    // With 100 sets in 100 slots, 101 exceeds the capacity and the table grows to 200, slots 100
    // to 199 being nulled. Only the pointer array can move; the sets stay where they are.
    if (*count + 1 > *capacity) {
        int32_t grown = *capacity + propertySetTableStart;
        *table = reallocateArray(*table, grown);
        for (int32_t i = *capacity; i < grown; i++) (*table)[i] = nullptr;
        *capacity = grown;
    }
    PropertySet* set = allocateArray<PropertySet>(1);
    // The index is taken before the count rises, so the first set gets 0.
    set->index = *count;
    (*table)[(*count)++] = set;
    return set;
}

static void releaseTable(PropertySet** table, int16_t* count) {
    for (int32_t i = 0; i < *count; i++) {
        freeBlock(table[i]);
        table[i] = nullptr;
    }
    *count = 0;
}

void releasePropertySets() {
    // A selected table set is about to be freed, so the selection is dropped first. The
    // placeholder is not freed and may stay selected.
    if (currentPropertySet != placeholderPropertySet) currentPropertySet = nullptr;
    releaseTable(propertySetTable, &propertySetCount);
    releaseTable(secondFieldPropertySetTable, &secondFieldPropertySetCount);
}

// Reserved numbers are tested before the range, so 10002 gives built-in slot 1 whatever the count.
// Other numbers must lie below both the caller's count and the table's own; otherwise the result
// is null.
PropertySet* lookupPropertySet(int32_t number, int32_t count, bool firstTable) {
    if (number == -1 || number == 10000) return nullptr;
    if (number >= 10001 && number <= 10004) return builtInPropertySets[number - 10001];
    if (number < 0 || number >= count) return nullptr;
    if (firstTable) return number < propertySetCount ? propertySetTable[number] : nullptr;
    return number < secondFieldPropertySetCount ? secondFieldPropertySetTable[number] : nullptr;
}

// Staged: the staged switch is on, there are stages and the element has its per-stage array.
static bool isStaged(const Element* element) {
    return analysisSettings.staged && stageCount > 0 && element->stagePropertySets;
}

// The selected set when a stage holds it, else the latest stage's set, else null.
static PropertySet* setOfAnyStage(const Element* element) {
    PropertySet* last = nullptr;
    for (int32_t i = 0; i < stageCount; i++) {
        PropertySet* set = element->stagePropertySets[i];
        if (!set) continue;
        // With stages holding A, B and nothing, the result is A when A is selected and B
        // otherwise.
        if (currentPropertySet && set == currentPropertySet) return set;
        last = set;
    }
    return last;
}

PropertySet* getPropertySetInCurrentStage(const Element* element) {
    if (!element) return nullptr;
    if (!isStaged(element)) return element->propertySet;
    // The stage's slot is returned even when it is null; the element's own link does not stand in
    // for an empty stage. Without a current stage the search covers all stages.
    if (currentStage) {
        for (int32_t i = 0; i < stageCount; i++)
            if (stageTable[i] == currentStage) return element->stagePropertySets[i];
        return element->propertySet;   // a current stage outside the table
    }
    return setOfAnyStage(element);
}

// Ignores the current stage, so for a staged element the answer can change with the selected set.
PropertySet* getPropertySetOfObject(const Element* element) {
    if (!element) return nullptr;
    if (!isStaged(element)) return element->propertySet;
    return setOfAnyStage(element);
}

bool isPlateShellOddMaterialVariant(const PropertySet* set) {
    if (!set || (set->elementType != 3 && set->elementType != 4)) return false;
    switch (set->materialModel) {
    case 2: case 4: case 6: case 8: case 10: case 18: case 20: case 22:
        return false;
    default:
        return true;
    }
}

bool isThinPlateOrShellProperty(const PropertySet* set) { return isPlateShellOddMaterialVariant(set); }

// The two lists are copied, so the caller keeps its own arrays; the set and the elements are only
// pointed to.
EmbeddedMemberRecord* addEmbeddedMember(PropertySet* set, Element* const* hosts, int32_t hostCount,
                                        Element* const* barElements, int32_t barElementCount) {
    embeddedMemberTable = reallocateArray(embeddedMemberTable, embeddedMemberCount + 1);
    EmbeddedMemberRecord* record = allocateArray<EmbeddedMemberRecord>(1);
    record->propertySet = set;
    record->hostCount = hostCount;
    record->hosts = allocateArray<Element*>(hostCount);
    // An empty list may come as a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (hostCount > 0) std::memcpy(record->hosts, hosts, hostCount * sizeof(Element*));
    record->barElementCount = barElementCount;
    record->barElements = allocateArray<Element*>(barElementCount);
    if (barElementCount > 0) std::memcpy(record->barElements, barElements, barElementCount * sizeof(Element*));
    embeddedMemberTable[embeddedMemberCount++] = record;
    embeddedMembersPresent = 1;
    return record;
}

void discardAllEmbeddedMembers() {
    for (int32_t i = 0; i < embeddedMemberCount; i++) {
        freeBlock(embeddedMemberTable[i]->hosts);
        freeBlock(embeddedMemberTable[i]->barElements);
        freeBlock(embeddedMemberTable[i]);
    }
    embeddedMemberTable = static_cast<EmbeddedMemberRecord**>(releaseBlock(embeddedMemberTable));
    embeddedMemberCount = 0;
    embeddedMembersPresent = 0;
}

// One match discards the records of all members, not just the matching one. The return must follow
// at once, because the record and the table being walked are freed by then.
void discardEmbeddedBarsOfElement(const Element* element) {
    for (int32_t i = 0; i < embeddedMemberCount; i++) {
        const EmbeddedMemberRecord* record = embeddedMemberTable[i];
        for (int32_t k = 0; k < record->hostCount; k++)
            if (record->hosts[k] == element) return discardAllEmbeddedMembers();
        for (int32_t k = 0; k < record->barElementCount; k++)
            if (record->barElements[k] == element) return discardAllEmbeddedMembers();
    }
}
