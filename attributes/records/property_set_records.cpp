// Property set records and tables: creation, naming and colour, parking behind the
// live count, condensing and restoring, the element links, the stage-aware property
// queries of elements, and the embedded member records. A parked set is never freed
// while an element still links it: freeing clears such links first.
#include "attributes/records/property_set_records.h"

#include "attributes/records/freeform_sections.h"

#include "attributes/records/property_layer_table.h"

#include "attributes/records/embedded_bars.h"

#include "attributes/records/property_initial_values.h"
#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/parked_records.h"
#include "attributes/records/property_set_references.h"
#include "attributes/records/property_values.h"
#include "attributes/records/set_names.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

// Zeroed except for element type -1 and material model 1. It is static and sits in neither table,
// so freeing the sets does not touch it, and releasePropertySets leaves it in place as the current
// set.
static PropertySet placeholderRecord = [] {
    PropertySet set{};
    set.elementType = -1;
    set.materialModel = 1;
    return set;
}();
static PropertySet stageRemovedRecord{};
PropertySet* const placeholderPropertySet = &placeholderRecord;
PropertySet* const stageRemovedMarkerSet = &stageRemovedRecord;
// These four sets live outside both tables. initialisePropertySetTemplates fills them once, and
// the table clean-ups here pass them by.
PropertySet* seepageInterfaceSets[4] = {};
PropertySet* currentPropertySet = nullptr;
// A remembered choice that restorePropertySetTableOrder makes current again, provided the set is
// live once more by then.
PropertySet* savedCurrentPropertySet = nullptr;

// Levels v of 0 to 4 give the component 64 v - 1, with -1 raised to 0.
uint16_t propertySetPalette[16][3] = {
    {63, 191, 255}, {127, 191, 63}, {255, 0, 255},  {255, 191, 63}, {0, 63, 255},    {63, 127, 127},
    {255, 63, 63},  {191, 127, 0},  {0, 255, 255},  {127, 191, 191}, {255, 127, 127}, {191, 191, 127},
    {0, 127, 191},  {63, 255, 191}, {191, 0, 191},  {255, 255, 0}};

// The table owns its records and their two pointer arrays, but not the elements or the property
// set they name.
EmbeddedMemberRecord** embeddedMemberTable = nullptr;
int32_t embeddedMemberCount = 0;
uint8_t embeddedMembersPresent = 0;

namespace {

// Palette entries closer than this in each component count as the same colour.
constexpr int colourNearness = 32;
// Parameter values and section values closer than this are the same.
constexpr double sameValue = 1e-15;

// Every element of every volume mesh, surface mesh and curve segment.
template <typename Visit>
void forEachMeshElement(Visit visit) {
    // Visitors dereference the element without a test, so the element arrays must be filled up to
    // their counts.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t i = 0; i < volume->elementCount; ++i) visit(volume->elements[i]);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        for (int32_t i = 0; i < surface->elementCount; ++i) visit(surface->elements[i]);
    }
    // The curve table holds only the first segment of each curve; the others hang on its next
    // chain.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->lineElementCount; ++i) visit(segment->lineElements[i]);
}

// Both conditions count: with the switch on but no stages yet, an element's own link still rules.
bool stagesExist() { return analysisSettings.staged && stageTables.stageCount > 0; }

// Calls visit on every property link an element holds: own, second field, undo slot
// and the entries of both per-stage arrays.
template <typename Visit>
void forEachPropertyLink(Element* element, Visit visit) {
    // The visitor gets the link itself by reference, so it can clear it or recognise it by its
    // address. Empty links are passed too, and the visitor must test for null.
    visit(element->propertySet);
    visit(element->secondFieldPropertySet);
    visit(element->propertyUndoSlot);
    // The staged switch is not asked here, so links kept in the stage arrays are reached even
    // while staging is off. Each array needs at least stageCount entries.
    for (int32_t i = 0; i < stageTables.stageCount; ++i) {
        if (element->stagePropertySets) visit(element->stagePropertySets[i]);
        if (element->stageSecondFieldPropertySets) visit(element->stageSecondFieldPropertySets[i]);
    }
}

// Outside the seepage family a set carries null here, so readers of the two function records must
// allow for that.
SoilFunctionRecord* newSoilFunctionOrNone() {
    return analysisSettings.analysisFamily == analysisSeepage ? allocateArray<SoilFunctionRecord>(1) : nullptr;
}

// A reused set must not inherit the old curves, and the analysis family may have changed since it
// was parked. Records may therefore appear or vanish here.
void renewSoilFunctions(PropertySet* set) {
    freeBlock(set->conductivityFunction);
    freeBlock(set->waterContentFunction);
    set->conductivityFunction = newSoilFunctionOrNone();
    set->waterContentFunction = newSoilFunctionOrNone();
}

// Name source for chooseUniqueSetName. The set being named is left out, so its own old name does
// not count as taken.
const char* otherFirstTableSetName(int32_t index, const void* self) {
    const PropertySet* other = attributeSetTables.propertySetTable[index];
    return other && other != self ? other->name : nullptr;
}

// All three components must be near: 63 against 95 differs by 32 and still counts, while 96 does
// not. The fourth byte is ignored.
bool colourIsNear(const uint8_t colour[4], const uint16_t entry[3]) {
    for (int k = 0; k < 3; ++k)
        if (std::abs((int)colour[k] - (int)(entry[k] & 0xFF)) > colourNearness) return false;
    return true;
}

// The first palette entry no other set of the first table is near; else count mod 16.
void chooseSetColour(PropertySet* set, int32_t count) {
    // Only live sets block an entry, so the colour of a parked set is free again. As they start
    // out, any two palette entries differ by at least 63 in some component, so a set coloured from
    // the palette blocks just its own entry.
    int chosen = -1;
    for (int e = 0; e < 16 && chosen < 0; ++e) {
        bool free = true;
        for (int32_t i = 0; i < attributeSetTables.propertySetCount && free; ++i) {
            const PropertySet* other = attributeSetTables.propertySetTable[i];
            if (other && other != set && colourIsNear(other->colour, propertySetPalette[e])) free = false;
        }
        if (free) chosen = e;
    }
    // With every entry taken, colours repeat by position: a set appended at count 18 gets entry 2.
    if (chosen < 0) chosen = (int)(count % 16);
    for (int k = 0; k < 3; ++k) set->colour[k] = (uint8_t)(propertySetPalette[chosen][k] & 0xFF);
    set->colour[3] = 0;
}

// Points at the fields of attributeSetTables rather than copying them, so the helpers below update
// the real table, count and capacity, and one body of code serves both fields.
struct PropertyTable {
    PropertySet*** slots;
    int16_t* count;
    int32_t* capacity;
};

PropertyTable firstTable() {
    return {&attributeSetTables.propertySetTable, &attributeSetTables.propertySetCount,
            &attributeSetTables.propertySetCapacity};
}
PropertyTable secondTable() {
    return {&attributeSetTables.secondFieldPropertySetTable, &attributeSetTables.secondFieldPropertySetCount,
            &attributeSetTables.secondFieldPropertySetCapacity};
}

void growTable(const PropertyTable& table) {
    // Returns only while the slot at the count and one more behind it exist. With capacity 100, a
    // count of 98 stays and a count of 99 grows.
    if (*table.slots && *table.count < *table.capacity - 1) return;
    // A table not yet allocated counts as capacity 0, whatever the field says, so the loop at the
    // end clears all of its slots.
    int32_t oldCapacity = *table.slots ? *table.capacity : 0;
    int32_t capacity = *table.count + propertySetTableStart;
    // The table is not shrunk, because parked sets may occupy slots up to the old capacity.
    if (capacity < oldCapacity) capacity = oldCapacity;
    *table.slots = reallocateArray(*table.slots, capacity);
    // A null slot means "no parked set here" to appendSet and ends the parked run for the loops
    // that walk it, so new slots have to be cleared.
    for (int32_t i = oldCapacity; i < capacity; ++i) (*table.slots)[i] = nullptr;
    *table.capacity = capacity;
}

// Clears every link of the model to one of the sets (and the globals that name one).
void forgetLinksTo(PropertySet* const* sets, int32_t setCount) {
    // Only links are written, not table slots, so the list may point into the table itself, as
    // both callers do. Taking the whole list at once keeps it to one walk of the model.
    if (setCount == 0) return;
    auto doomed = [&](const PropertySet* set) {
        for (int32_t k = 0; k < setCount; ++k)
            if (set == sets[k]) return true;
        return false;
    };
    // The undo slots are covered as well; otherwise restoreElementPropertyLinks could bring back a
    // pointer to a freed set.
    forEachMeshElement([&](Element* element) {
        forEachPropertyLink(element, [&](PropertySet*& link) {
            if (link && doomed(link)) link = nullptr;
        });
    });
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (PropertySet*& layer : segment->propertySets)
                if (layer && doomed(layer)) layer = nullptr;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (PropertySet*& layer : modelTables.surfaceMeshTable[s]->propertySets)
            if (layer && doomed(layer)) layer = nullptr;
    // Sets also name each other through annexedSet, possibly across the two tables, so the live
    // sets of both are checked.
    for (PropertySet** table : {attributeSetTables.propertySetTable, attributeSetTables.secondFieldPropertySetTable}) {
        int32_t count = table == attributeSetTables.propertySetTable ? attributeSetTables.propertySetCount
                                                                     : attributeSetTables.secondFieldPropertySetCount;
        for (int32_t i = 0; table && i < count; ++i)
            if (table[i]->annexedSet && doomed(table[i]->annexedSet)) table[i]->annexedSet = nullptr;
    }
    // The current set may itself be a parked one. Callers have to expect it to be null afterwards.
    if (doomed(currentPropertySet)) currentPropertySet = nullptr;
    if (doomed(savedCurrentPropertySet)) savedCurrentPropertySet = nullptr;
}

// Parked sets stand without gaps from the count up to the first null slot or the capacity. With
// count 3, slots 3 and 4 filled and slot 5 null, the run is those two sets.
void freeParkedRun(const PropertyTable& table) {
    PropertySet** slots = *table.slots;
    if (!slots) return;
    int32_t end = *table.count;
    while (end < *table.capacity && slots[end]) ++end;
    // The links go first, since elements must not be left naming records that the loop below
    // frees.
    forgetLinksTo(slots + *table.count, end - *table.count);
    for (int32_t i = *table.count; i < end; ++i) {
        freePropertySet(slots[i]);
        slots[i] = nullptr;
    }
}

PropertySet* appendSet(const PropertyTable& table, int16_t elementType, int16_t materialModel, bool secondField) {
    // Growing may move the table, so it has to come before the reference to the slot is taken.
    growTable(table);
    PropertySet*& slot = (*table.slots)[*table.count];
    // Slot "count" is either empty or holds the first parked set, whose record is then reused
    // instead of being allocated anew.
    if (!slot) {
        slot = allocatePropertySet();
    } else {
        // The parked set can no longer come back: links to it would name the new set.
        forgetLinksTo(&slot, 1);
        // The old partner set has nothing to do with the new one. A reused record is not zeroed,
        // so leftovers have to be reset one by one.
        slot->annexedSet = nullptr;
        renewSoilFunctions(slot);
        // Nothing else sets them: a new set starts without material axes.
        std::memset(slot->materialLocalAxes, 0, sizeof slot->materialLocalAxes);
    }
    PropertySet* set = slot;
    // Type and material model are stored before the value and item calls further down, which work
    // from the set as it stands.
    set->dryValuesPresent = 0;
    set->elementType = elementType;
    // Model 0 asks for the default, which is chosen from the set after its element type is in
    // place.
    if (materialModel != 0) set->materialModel = materialModel;
    else chooseDefaultMaterialModel(set);
    set->unassignedFlag = 1;
    // Sets of the second field skip the link switch and the item function links.
    if (!secondField) {
        set->linksInUse = 0;
        resetItemFunctionLinks(set);
    }
    // If the reused parked set was the current one, forgetLinksTo has already made
    // currentPropertySet null, so the set is not passed as its own pattern.
    initialiseSetValuesForType(set, currentPropertySet);
    countPropertyItems(set);
    // The number offered is the position counted from 1, so the first set of a table gets 1. Sets
    // of the second field are also checked against the names of the first table.
    chooseUniqueSetName(set->name, sizeof set->name, "P", *table.count + 1, attributeSetTables.propertySetCount,
                        otherFirstTableSetName, set);
    chooseSetColour(set, *table.count);
    // The count goes up before the parked run is freed, or the new set would be freed with it.
    // With count 4 and parked sets in slots 4 and 5, slot 4 is reused, the count becomes 5 and
    // slot 5 is freed. No earlier parked set can be restored after an append.
    ++*table.count;
    freeParkedRun(table);
    return set;
}

// Marks, by table position, the live sets of the first table that any element links.
void markLinkedSets(bool* linked) {
    // Needs number to equal the table position, which condensePropertySetTable sees to just
    // before. The pointer comparison rejects records outside the table: the placeholder has number
    // 0 but must not mark set 0.
    auto mark = [&](const PropertySet* set) {
        if (!set || set->number < 0 || set->number >= attributeSetTables.propertySetCount) return;
        if (attributeSetTables.propertySetTable[set->number] == set) linked[set->number] = true;
    };
    forEachMeshElement([&](Element* element) {
        // A set remembered only for undo is not in use, so the undo slot, recognised by its
        // address, does not keep it from being parked.
        forEachPropertyLink(element, [&](PropertySet*& link) {
            if (&link != &element->propertyUndoSlot) mark(link);
        });
    });
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (PropertySet* layer : segment->propertySets) mark(layer);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (PropertySet* layer : modelTables.surfaceMeshTable[s]->propertySets) mark(layer);
}

// Staged: the staged switch is on, there are stages and the element has the array.
bool isStaged(PropertySet* const* stageArray) { return stagesExist() && stageArray; }

// The current property set when a stage holds it, else the latest stage's set, else null.
PropertySet* setOfAnyStage(PropertySet* const* stageArray) {
    // With stages holding A, nothing and B, the result is A while A is the current set and B
    // otherwise.
    PropertySet* last = nullptr;
    for (int32_t i = 0; i < stageTables.stageCount; ++i) {
        PropertySet* set = stageArray[i];
        if (!set) continue;
        if (currentPropertySet && set == currentPropertySet) return set;
        last = set;
    }
    return last;
}

PropertySet* setInCurrentStage(PropertySet* own, PropertySet* const* stageArray) {
    // Without staging, the element's own link is the answer.
    if (!isStaged(stageArray)) return own;
    // With a current stage its entry is returned as it is, even when null; the own link does not
    // step in. Only without a current stage are all stages searched.
    if (stageTables.currentStage) {
        for (int32_t i = 0; i < stageTables.stageCount; ++i)
            if (stageTables.stageTable[i] == stageTables.currentStage) return stageArray[i];
        return own;   // a current stage outside the table
    }
    return setOfAnyStage(stageArray);
}

bool sameValues(PropertySet* a, PropertySet* b, int16_t setIndex) {
    double first[storedValueListLength] = {}, second[storedValueListLength] = {};
    extractPropertyValues(a, first, setIndex);
    extractPropertyValues(b, second, setIndex);
    // Only the first set's item count is used, so the caller must have found the counts equal, as
    // equivalentSets does. The cap keeps the loop inside the two arrays.
    int16_t count = a->itemCount < storedValueListLength ? a->itemCount : storedValueListLength;
    // The negated comparison makes a NaN on either side count as a difference.
    for (int16_t k = 0; k < count; ++k)
        if (!(std::fabs(first[k] - second[k]) <= sameValue)) return false;
    return true;
}

// With followAnnexed clear the annexed links are not compared: a slip set and its
// line-element set link each other, so following them again would never end.
bool equivalentSets(PropertySet* a, PropertySet* b, bool followAnnexed) {
    // Also true when both are null; a single null is a difference.
    if (a == b) return true;
    if (!a || !b) return false;
    // One level only: if A and B carry the partners C and D, C is compared with D without looking
    // at the partners of those two.
    if (followAnnexed && a->annexedSet != b->annexedSet) {
        if (!a->annexedSet || !b->annexedSet) return false;
        if (!equivalentSets(a->annexedSet, b->annexedSet, false)) return false;
    }
    if (a->conductivityFunction != b->conductivityFunction) return false;
    if (a->waterContentFunction != b->waterContentFunction) return false;
    // Comparing item counts, types and models first means that the value lists below hold the same
    // items in the same places.
    if (a->itemCount != b->itemCount || a->elementType != b->elementType || a->materialModel != b->materialModel ||
        a->sectionShape != b->sectionShape || a->directionCode != b->directionCode)
        return false;
    if (!sameValues(a, b, 0)) return false;
    for (int k = 0; k < 6; ++k)
        if (!(std::fabs(a->sectionValues[k] - b->sectionValues[k]) <= sameValue)) return false;
    // The second value list is compared only when both sets have one; its presence in just one of
    // them makes them different.
    if (a->dryValuesPresent != b->dryValuesPresent) return false;
    return !a->dryValuesPresent || sameValues(a, b, 1);
}

}  // namespace

void initialisePropertySetTemplates() {
    growTable(firstTable());
    growTable(secondTable());
    for (int i = 0; i < 4; ++i) {
        // An existing set is kept, so a repeated call neither leaks nor replaces records that
        // others may point to.
        if (seepageInterfaceSets[i]) continue;
        seepageInterfaceSets[i] = allocateArray<PropertySet>(1);
        // The four sets get element types 30 to 33 and numbers 10001 to 10004, while live sets of
        // a table are numbered by position from 0.
        seepageInterfaceSets[i]->elementType = (int16_t)(30 + i);
        seepageInterfaceSets[i]->number = (int16_t)(10001 + i);
    }
}

// Drops the pointers behind the live counts without freeing the records or clearing links to them.
// To free parked sets, use the freeParked functions instead.
void resetPropertySetTableSlots() {
    for (PropertyTable table : {firstTable(), secondTable()})
        for (int32_t i = *table.count; *table.slots && i < *table.capacity; ++i) (*table.slots)[i] = nullptr;
}

// The set is not entered in a table; the caller takes ownership and gives it back through
// freePropertySet.
PropertySet* allocatePropertySet() {
    PropertySet* set = allocateArray<PropertySet>(1);
    set->conductivityFunction = newSoilFunctionOrNone();
    set->waterContentFunction = newSoilFunctionOrNone();
    return set;
}

// Frees the record and the blocks it owns. The annexed set is not owned and stays. Element links
// are not cleared here, so the callers deal with those themselves.
void freePropertySet(PropertySet* set) {
    if (!set) return;
    // Comes first, while the pointer still names a whole record.
    forgetPropertySetInLayers(set);
    freeBlock(set->conductivityFunction);
    freeBlock(set->waterContentFunction);
    for (char*& name : set->namedValueNames) name = static_cast<char*>(releaseBlock(name));
    freeBlock(set->sectionParts);
    releaseFreeformSectionLoops(set);
    freeBlock(set);
}

PropertySet* createPropertySet(int16_t elementType, int16_t materialModel) {
    return appendSet(firstTable(), elementType, materialModel, false);
}

PropertySet* createSecondFieldPropertySet(int16_t elementType, int16_t materialModel) {
    return appendSet(secondTable(), elementType, materialModel, true);
}

void growPropertySetTable() { growTable(firstTable()); }
void growSecondFieldPropertySetTable() { growTable(secondTable()); }
void freeParkedPropertySets() { freeParkedRun(firstTable()); }
void freeParkedSecondFieldPropertySets() { freeParkedRun(secondTable()); }

// Gives -1 for null, for parked sets and for sets of the second field. Only the pointer is
// compared, so the set itself is not read.
int16_t indexOfPropertySet(const PropertySet* set) {
    if (!set) return -1;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (attributeSetTables.propertySetTable[i] == set) return i;
    return -1;
}

void condensePropertySetTable() {
    // These numbers serve twice: markLinkedSets looks sets up by them, and
    // restorePropertySetTableOrder later puts the parked sets back in this order.
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        attributeSetTables.propertySetTable[i]->number = i;
    // markLinkedSets only writes true, so the array has to start out all false.
    bool* linked = allocateArray<bool>(attributeSetTables.propertySetCount);
    markLinkedSets(linked);
    // A set that an element still links in some stage stays, whatever its flag.
    auto keep = [linked](PropertySet* set, int32_t i) { return set->keepFlag || linked[i]; };
    // With four sets of which 0 and 3 are flagged and an element links 2, the count becomes 3 and
    // only set 1 is parked.
    attributeSetTables.propertySetCount =
        (int16_t)parkUnkeptRecords(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, keep);
    freeBlock(linked);
}

bool restorePropertySetTableOrder() {
    int16_t oldCount = attributeSetTables.propertySetCount;
    // The capacity is passed rather than the count, because the parked sets to be brought back
    // stand behind the count.
    attributeSetTables.propertySetCount = (int16_t)restoreNumberedOrder(
        attributeSetTables.propertySetTable, attributeSetTables.propertySetCapacity, &PropertySet::number);
    // The remembered set returns only if it is live again; otherwise the current set stays as it
    // is. Its flag is worked out anew, since elements may have changed in the meantime.
    if (indexOfPropertySet(savedCurrentPropertySet) >= 0) {
        currentPropertySet = savedCurrentPropertySet;
        updateCurrentSetUnassignedFlag();
    }
    // True when the number of live sets changed.
    return attributeSetTables.propertySetCount != oldCount;
}

void clearAllPropertySets() {
    // The interface, slip-bar, cutoff and spring elements generated for the sets belong
    // to the property data model's generators, which remove them with their sets.
    AttributeSetTables& a = attributeSetTables;
    // Runs past the live count to the first null slot, so parked sets are freed too. The table of
    // the second field is left alone.
    for (int32_t i = 0; a.propertySetTable && i < a.propertySetCapacity && a.propertySetTable[i]; ++i) {
        freePropertySet(a.propertySetTable[i]);
        a.propertySetTable[i] = nullptr;
    }
    a.propertySetCount = 0;
    // With no first-field set left, the links are emptied outright instead of being searched for
    // each set. Second-field links stay, as their sets do.
    forEachMeshElement([](Element* element) {
        element->propertySet = nullptr;
        element->propertyUndoSlot = nullptr;
        element->stagePropertySets = static_cast<PropertySet**>(releaseBlock(element->stagePropertySets));
    });
    currentPropertySet = savedCurrentPropertySet = nullptr;
    setElementTable(nullptr, 0);
}

// Frees live and parked sets of both tables but keeps the slot arrays for reuse. Element links are
// not cleared, so they must not be followed afterwards.
void releasePropertySets() {
    for (PropertyTable table : {firstTable(), secondTable()}) {
        PropertySet** slots = *table.slots;
        for (int32_t i = 0; slots && i < *table.capacity && slots[i]; ++i) {
            freePropertySet(slots[i]);
            slots[i] = nullptr;
        }
        *table.count = 0;
    }
    // The placeholder is not a table record and was not freed, so it may remain current.
    if (currentPropertySet != placeholderPropertySet) currentPropertySet = nullptr;
    savedCurrentPropertySet = nullptr;
}

// Reaches the live sets of the first table only, not parked sets or those of the second field.
void resetAllMaterialModelsToLinear() {
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        attributeSetTables.propertySetTable[i]->materialModel = 1;
}

bool elementCarriesPropertySet(const PropertySet* set, const Element* element) {
    if (!element) return false;
    // The own link counts even in a staged model. A null set would match an element without one,
    // so callers rule that out first.
    if (element->propertySet == set) return true;
    if (!analysisSettings.staged || !element->stagePropertySets) return false;
    for (int32_t i = 0; i < stageTables.stageCount; ++i)
        if (element->stagePropertySets[i] == set) return true;
    return false;
}

bool isCurrentPropertySetAssigned() {
    const PropertySet* set = currentPropertySet;
    if (!set) return false;
    // In a staged model a set held in any one stage counts as assigned, not just one held in the
    // current stage.
    bool staged = stagesExist();
    auto carries = [&](const Element* element) {
        return staged ? elementCarriesPropertySet(set, element) : element->propertySet == set;
    };
    auto inElements = [&](Element* const* elements, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            if (carries(elements[i])) return true;
        return false;
    };
    auto inVolumes = [&]() {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            if (inElements(modelTables.volumeMeshTable[v]->elements, modelTables.volumeMeshTable[v]->elementCount))
                return true;
        return false;
    };
    auto inSurfaces = [&]() {
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (inElements(modelTables.surfaceMeshTable[s]->elements, modelTables.surfaceMeshTable[s]->elementCount))
                return true;
        return false;
    };
    auto inCurves = [&]() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                if (inElements(segment->lineElements, segment->lineElementCount)) return true;
        return false;
    };
    // The element type tells which kind of mesh can hold the set, so only that kind is searched.
    switch (set->elementType) {
    case elementSolid: case elementVolumeHeat: case elementVolumeSeepage: case elementVolumeInterface:
    case elementSurfaceInterface3d: case elementCutoff3d:
        return inVolumes();
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: case elementSurfaceInterface:
    case elementSlipBar: case elementEmbeddedBar: case elementEmbeddedFrame: case elementAnchor:
    case elementAxisymmetricShell: case elementCutoff: case elementLineInterface:
    case elementSpring: case elementSlipFrame: case elementJoint: case elementBeamInterface: case elementHertzSpring:
        return inCurves();
    // These elements lie on surfaces in a two-dimensional analysis and in volumes otherwise.
    case elementImpermeable:
        return analysisSettings.analysisDimension == 2 ? inSurfaces() : inVolumes();
    case elementAnalysisType:
        // A staged model's layer set counts as held whatever holds it now.
        if (staged) return true;
        // Such sets hang on the two layer links of curve segments and surface meshes, not on
        // elements.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
                if (segment->propertySets[0] == set || segment->propertySets[1] == set) return true;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            if (modelTables.surfaceMeshTable[s]->propertySets[0] == set ||
                modelTables.surfaceMeshTable[s]->propertySets[1] == set)
                return true;
        return false;
    // Types without a case of their own are looked for in the surface meshes alone.
    default:
        return inSurfaces();
    }
}

void updateCurrentSetUnassignedFlag() {
    if (currentPropertySet) currentPropertySet->unassignedFlag = isCurrentPropertySetAssigned() ? 0 : 1;
}

void markPropertySetsInUse() {
    // Flags are cleared first, then raised from the elements' own links; sets held only in a stage
    // array stay at 0.
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        attributeSetTables.propertySetTable[i]->inUseFlag = 0;
    forEachMeshElement([](Element* element) {
        if (element->propertySet) element->propertySet->inUseFlag = 1;
    });
}

// One level of undo: a second save overwrites the first. Per-stage links are not saved.
void saveElementPropertyLinks() {
    forEachMeshElement([](Element* element) { element->propertyUndoSlot = element->propertySet; });
}

// Puts back empty links too, and leaves the slots filled, so restoring twice gives the same
// result.
void restoreElementPropertyLinks() {
    forEachMeshElement([](Element* element) { element->propertySet = element->propertyUndoSlot; });
}

// Takes a table slot, which may be null or empty. Cutoff and seepage interface sets are protected
// only in a coupled model while the analysis is not structural.
bool isProtectedSeepageSet(PropertySet* const* slot) {
    if (!slot || !*slot || !analysisSettings.coupled || isStructuralAnalysis()) return false;
    int16_t type = (*slot)->elementType;
    return isCutoffType(type) || isSeepageInterfaceType(type);
}

PropertySet* getPropertySetInCurrentStage(const Element* element) {
    if (!element) return nullptr;
    return setInCurrentStage(element->propertySet, element->stagePropertySets);
}

PropertySet* getSecondFieldPropertySetInCurrentStage(const Element* element) {
    if (!element) return nullptr;
    return setInCurrentStage(element->secondFieldPropertySet, element->stageSecondFieldPropertySets);
}

// Unlike getPropertySetInCurrentStage this ignores the current stage: the current property set
// wins if any stage holds it, else the latest stage's set.
PropertySet* getPropertySetOfObject(const Element* element) {
    if (!element) return nullptr;
    if (!isStaged(element->stagePropertySets)) return element->propertySet;
    return setOfAnyStage(element->stagePropertySets);
}

PropertySet* getFirstStagePropertySet(const Element* element) {
    if (!element) return nullptr;
    if (!isStaged(element->stagePropertySets)) return element->propertySet;
    // With nothing in stage 0, B in stage 1 and C in stage 2 this gives B. The own link is the
    // fallback when all stages are empty.
    for (int32_t i = 0; i < stageTables.stageCount; ++i)
        if (element->stagePropertySets[i]) return element->stagePropertySets[i];
    return element->propertySet;
}

PropertySet* getPropertySetInPreviousStage(const Element* element) {
    // The first stage has no predecessor, so index 0 gives null. At index 2 the entry of stage 1
    // is returned, which may itself be null.
    if (!element || !analysisSettings.staged || stageTables.stageCount <= 1 || stageTables.currentStageIndex <= 0 ||
        stageTables.currentStageIndex >= stageTables.stageCount || !element->stagePropertySets)
        return nullptr;
    return element->stagePropertySets[stageTables.currentStageIndex - 1];
}

bool arePropertySetsEquivalent(PropertySet* a, PropertySet* b) { return equivalentSets(a, b, true); }

// Lets code written for the first field work on the second; a second call undoes it. Element links
// and tables must change places together, or links would name sets of the other table. Undo slots
// and the current set are not exchanged.
void swapFieldPropertyTables() {
    bool staged = stagesExist();
    forEachMeshElement([staged](Element* element) {
        std::swap(element->propertySet, element->secondFieldPropertySet);
        if (staged) std::swap(element->stagePropertySets, element->stageSecondFieldPropertySets);
    });
    // Count, slots and capacity move as one, so the parked sets behind each count go along with
    // their table.
    std::swap(attributeSetTables.propertySetCount, attributeSetTables.secondFieldPropertySetCount);
    std::swap(attributeSetTables.propertySetTable, attributeSetTables.secondFieldPropertySetTable);
    std::swap(attributeSetTables.propertySetCapacity, attributeSetTables.secondFieldPropertySetCapacity);
}

bool isThickPlateShellMaterial(int16_t material) {
    switch (material) {
    // 24 is "Nonlinear:Thick": a thick model, as its name says.
    case 2: case 4: case 6: case 8: case 10: case 18: case 20: case 22: case 24: return true;
    default: return false;
    }
}

// Despite the name it is not a test for odd numbers: any model outside the thick list qualifies,
// so 3 and 12 give true and 4 gives false. Null gives false.
bool isPlateShellOddMaterialVariant(const PropertySet* set) {
    return set && isPlateOrShellType(set->elementType) && !isThickPlateShellMaterial(set->materialModel);
}

// The set must not be null. A set of the analysis type stands for whatever analysis kind is
// active, so the result can change with that setting.
int16_t getEffectiveElementType(const PropertySet* set) {
    return set->elementType == elementAnalysisType ? analysisSettings.activeAnalysisKind : set->elementType;
}

bool isThinPlateOrShellProperty(const PropertySet* set) { return isPlateShellOddMaterialVariant(set); }

// Both element lists are copied, so the caller keeps its own arrays. The elements and the set are
// only referred to and have to outlive the record.
EmbeddedMemberRecord* addEmbeddedMember(PropertySet* set, Element* const* hosts, int32_t hostCount,
                                        Element* const* barElements, int32_t barElementCount) {
    embeddedMemberTable = reallocateArray(embeddedMemberTable, embeddedMemberCount + 1);
    EmbeddedMemberRecord* record = allocateArray<EmbeddedMemberRecord>(1);
    record->propertySet = set;
    record->hostCount = hostCount;
    record->hosts = allocateArray<Element*>(hostCount);
    // The test spares memcpy a null source when the list is empty.
    if (hostCount > 0) std::memcpy(record->hosts, hosts, hostCount * sizeof(Element*));
    record->barElementCount = barElementCount;
    record->barElements = allocateArray<Element*>(barElementCount);
    if (barElementCount > 0) std::memcpy(record->barElements, barElements, barElementCount * sizeof(Element*));
    embeddedMemberTable[embeddedMemberCount++] = record;
    embeddedMembersPresent = 1;
    return record;
}

void discardAllEmbeddedMembers() {
    // The bars of the other module go together with the member records, so neither is left behind
    // alone.
    discardAllEmbeddedBars();
    for (int32_t i = 0; i < embeddedMemberCount; i++) {
        freeBlock(embeddedMemberTable[i]->hosts);
        freeBlock(embeddedMemberTable[i]->barElements);
        freeBlock(embeddedMemberTable[i]);
    }
    embeddedMemberTable = static_cast<EmbeddedMemberRecord**>(releaseBlock(embeddedMemberTable));
    embeddedMemberCount = 0;
    embeddedMembersPresent = 0;
}

// If the element is a host or bar element of any one member, all members are discarded, not just
// that one.
void discardEmbeddedBarsOfElement(const Element* element) {
    discardEmbeddedBarsTouchingElement(element);
    // The table and its records are gone after a hit, so the function has to return at once
    // instead of carrying on with the loop.
    for (int32_t i = 0; i < embeddedMemberCount; i++) {
        const EmbeddedMemberRecord* record = embeddedMemberTable[i];
        for (int32_t k = 0; k < record->hostCount; k++)
            if (record->hosts[k] == element) return discardAllEmbeddedMembers();
        for (int32_t k = 0; k < record->barElementCount; k++)
            if (record->barElements[k] == element) return discardAllEmbeddedMembers();
    }
}
