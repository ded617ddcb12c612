// The section tool's working sets: found or made for a selection, compared, merged into
// their equals and dropped when unused, always behind the fixed member-kind sets.
#include "greenhouse/working_section_sets.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/greenhouse_setup_dialog.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

// An absolute difference in whatever unit the compared values have: 0.0483 and 0.0484 differ by
// 0.0001 and do not match.
constexpr double matchTolerance = 1e-6;

// The first line element speaks for the whole curve. Null when there is no curve, no element or no
// set on the first one.
PropertySet* firstSetOf(const Curve* c) {
    return c && c->lineElementCount > 0 && c->lineElements[0] ? c->lineElements[0]->propertySet : nullptr;
}

// A working set is a frame set placed in the table after the fixed ones. A set not in the table
// has a negative index and fails the first test, before its fields are read.
bool isWorkingSectionSet(const PropertySet* set) {
    const int16_t i = indexOfPropertySet(set);
    return i >= memberKindSetCount && set->elementType == elementFrame3d;
}

// Whether any curve outside the list carries the set on one of its line elements.
bool carriedOutside(const PropertySet* set, const std::vector<Curve*>& curves) {
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (std::find(curves.begin(), curves.end(), c) != curves.end()) continue;
        for (int32_t k = 0; k < c->lineElementCount; ++k)
            if (c->lineElements[k] && c->lineElements[k]->propertySet == set) return true;
    }
    return false;
}

// The copy is made field by field, so a field added to PropertySet has to be added here too if
// copies are to carry it. Null in gives null out.
PropertySet* copyOfSet(const PropertySet* from) {
    if (!from) return nullptr;
    PropertySet* set = createPropertySet(from->elementType, from->materialModel);
    // The member kind's name and colour: the members stay that kind's to the numbering,
    // the colours and the merge.
    std::memcpy(set->name, from->name, sizeof set->name);
    std::memcpy(set->colour, from->colour, sizeof set->colour);
    set->itemCount = from->itemCount;
    set->sectionMode = from->sectionMode;
    set->sectionShape = from->sectionShape;
    set->sectionForceUnit = from->sectionForceUnit, set->sectionLengthUnit = from->sectionLengthUnit;
    set->parameters = from->parameters;
    std::copy(from->sectionValues, from->sectionValues + 6, set->sectionValues);
    return set;
}

bool near(double a, double b) { return std::fabs(a - b) <= matchTolerance; }

// Parks every working set no element carries, and frees it; the other sets stay whatever
// links them, as the table's own condensation would otherwise drop unlinked fixed sets.
void dropUnusedWorkingSets() {
    AttributeSetTables& a = attributeSetTables;
    // The keep flags are borrowed to steer the condensation, and their former values are held here
    // to be put back.
    std::vector<uint8_t> kept((size_t)a.propertySetCount);
    for (int16_t i = 0; i < a.propertySetCount; ++i) {
        PropertySet* set = a.propertySetTable[i];
        kept[(size_t)i] = set->keepFlag;
        // Zero leaves a working set to be judged by its use, while 1 holds every other set in the
        // table.
        set->keepFlag = isWorkingSectionSet(set) ? 0 : 1;
    }
    // The condensation can shift table positions, so the pointers are copied first; sets[i] then
    // still pairs with kept[i].
    std::vector<PropertySet*> sets(a.propertySetTable, a.propertySetTable + a.propertySetCount);
    condensePropertySetTable();
    // Must run before the parked sets are freed, while all these pointers are still valid. Only
    // sets still in the table get their flag back.
    for (size_t i = 0; i < sets.size(); ++i)
        if (indexOfPropertySet(sets[i]) >= 0) sets[i]->keepFlag = kept[i];
    freeParkedPropertySets();
    // If no set is current after the condensation, the first one in the table takes over.
    if (!currentPropertySet && a.propertySetCount > 0) currentPropertySet = a.propertySetTable[0];
}

using MemberPlaceKey = std::tuple<int16_t, int16_t, uint8_t, uint8_t, int16_t>;

// The field order is relied on elsewhere: keepMembersWorkingSets unpacks the key in this order and
// restoreMembersWorkingSets rebuilds it the same way.
MemberPlaceKey memberPlaceKey(const Curve* c) {
    const GreenhouseMemberPlace place = greenhouseMemberPlace(c);
    return {greenhouseMemberType(c), greenhouseRowIndex(c), place.spanNumber, place.sideNumber, place.indexInList};
}

// Every generated member curve in table order with its place and its count among the
// earlier curves of that place.
template <typename Visit> void forEachMemberPlace(Visit visit) {
    std::map<MemberPlaceKey, int32_t> seen;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        // A negative type marks a curve that is not a generated member.
        if (greenhouseMemberType(c) < 0) continue;
        const MemberPlaceKey key = memberPlaceKey(c);
        // A new key starts at 0, so three curves sharing one place are visited as occurrences 0, 1
        // and 2. Keeping and restoring pair up only if such curves come in the same table order
        // both times.
        visit(c, key, seen[key]++);
    }
}

}  // namespace

// Remembers sets by table index, so the property set table must not be condensed or reordered
// before restoreMembersWorkingSets has run. Members carrying a fixed set leave no entry but still
// count as occurrences, which keeps the numbering of the others right.
KeptMemberSets keepMembersWorkingSets() {
    KeptMemberSets kept;
    forEachMemberPlace([&](Curve* c, const MemberPlaceKey& key, int32_t occurrence) {
        PropertySet* set = firstSetOf(c);
        if (!set || !isWorkingSectionSet(set)) return;
        const auto& [type, row, span, side, level] = key;
        kept.entries.push_back({type, row, span, side, level, occurrence, indexOfPropertySet(set)});
    });
    return kept;
}

// Finds members by place and occurrence instead of by pointer, so the curves may have been
// generated anew since the sets were kept. Members without an entry keep the set they have.
void restoreMembersWorkingSets(const KeptMemberSets& kept) {
    if (kept.entries.empty()) return;
    std::map<std::pair<MemberPlaceKey, int32_t>, int16_t> sets;
    for (const KeptMemberSets::Entry& e : kept.entries)
        sets[{{e.memberType, e.rowIndex, e.spanNumber, e.sideNumber, e.indexInList}, e.occurrence}] = e.setIndex;
    const AttributeSetTables& a = attributeSetTables;
    forEachMemberPlace([&](Curve* c, const MemberPlaceKey& key, int32_t occurrence) {
        const auto at = sets.find({key, occurrence});
        if (at == sets.end() || at->second >= a.propertySetCount) return;
        PropertySet* set = a.propertySetTable[at->second];
        // An index that now leads to a fixed set or to another element type is passed over.
        if (!isWorkingSectionSet(set)) return;
        for (int32_t k = 0; k < c->lineElementCount; ++k)
            if (c->lineElements[k]) c->lineElements[k]->propertySet = set;
    });
}

// Returns the first working set that only these curves carry, ready to be changed in place.
// Otherwise it copies the set of the last curve that has one: if the first curve has a fixed set
// and the second a working set also used outside the list, the second is copied. Null when no
// curve carries a set.
PropertySet* findOrCreateWorkingSectionSet(const std::vector<Curve*>& curves) {
    const PropertySet* source = nullptr;
    for (const Curve* c : curves) {
        PropertySet* set = firstSetOf(c);
        if (!set) continue;
        // A set also carried outside the list is not handed out, since changing it would change
        // those other members too.
        if (isWorkingSectionSet(set) && !carriedOutside(set, curves)) return set;
        source = set;
    }
    return copyOfSet(source);
}

// Equal sections under different names do not match, which keeps member kinds apart. Numbers are
// compared within matchTolerance, names, types and units exactly. A missing set matches nothing,
// not even another missing one.
bool propertySetsMatch(const PropertySet* a, const PropertySet* b) {
    if (!a || !b) return false;
    if (std::strncmp(a->name, b->name, sizeof a->name) != 0) return false;
    if (a->elementType != b->elementType || a->materialModel != b->materialModel || a->sectionShape != b->sectionShape ||
        a->sectionLengthUnit != b->sectionLengthUnit)
        return false;
    for (int k = 0; k < 4; ++k)
        if (!near(a->sectionValues[k], b->sectionValues[k])) return false;
    const PropertyParameters &p = a->parameters, &q = b->parameters;
    return near(p.modulusX[0], q.modulusX[0]) && near(p.poissonXY[0], q.poissonXY[0]) &&
           near(p.unitWeight[0], q.unitWeight[0]) && near(p.compressiveStrength[0], q.compressiveStrength[0]) &&
           near(p.tensileStrength[0], q.tensileStrength[0]) && near(p.yieldStress[0], q.yieldStress[0]);
}

// Only the line elements are redirected. The replaced set stays in the table until
// dropUnusedWorkingSets finds it without a carrier.
void replacePropertySetReferences(const PropertySet* from, PropertySet* to) {
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        for (int32_t k = 0; k < c->lineElementCount; ++k)
            if (c->lineElements[k] && c->lineElements[k]->propertySet == from) c->lineElements[k]->propertySet = to;
    }
}

// The first drop spares the comparison sets that nobody carries; the second removes those the
// merge has emptied. Pointers to working sets held from before the call may therefore be dangling
// afterwards.
void mergeDuplicateSectionSets() {
    dropUnusedWorkingSets();
    // Downward, so that of equal working sets the first survives.
    AttributeSetTables& a = attributeSetTables;
    // The table itself does not change during the loop, so the indices stay valid. With equal
    // working sets A, B and C in that order, C's members go to A, then B's do.
    for (int16_t j = (int16_t)(a.propertySetCount - 1); j >= memberKindSetCount; --j) {
        PropertySet* set = a.propertySetTable[j];
        if (!isWorkingSectionSet(set)) continue;
        // The search starts at 0 and so includes the fixed sets: a working set equal to its member
        // kind's own set is folded back into that one.
        for (int16_t k = 0; k < j; ++k)
            if (propertySetsMatch(a.propertySetTable[k], set)) {
                replacePropertySetReferences(set, a.propertySetTable[k]);
                break;
            }
    }
    dropUnusedWorkingSets();
    // The surviving frame sets, fixed ones included, get their section properties computed afresh
    // from their dimensions.
    for (int16_t i = 0; i < a.propertySetCount; ++i)
        if (a.propertySetTable[i]->elementType == elementFrame3d) computePipeSectionProperties(a.propertySetTable[i]);
}

void getPipeSectionDimensions(const PropertySet* set, double* diameter, double* thickness) {
    // Converts from the set's own length unit to the one chosen in the setup: a set in millimetres
    // shown in centimetres has the ratio 0.001 / 0.01 = 0.1, so a diameter of 48.3 becomes 4.83.
    const double ratio = metresPerLengthUnit(set->sectionLengthUnit) / metresPerLengthUnit(houseSetup.sectionUnit);
    *diameter = set->sectionValues[0] * ratio;
    *thickness = set->sectionValues[2] * ratio;
}
