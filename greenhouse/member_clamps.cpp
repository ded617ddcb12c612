/*
 * Keeps a clamp choice for each member curve and turns the choices into joint curves in the model.
 * An entry is found by the curve's position in the curve table, so it fits its member only while
 * the members keep their order there. generateMemberClamps records the end of the members in
 * greenhouseFrames.firstClampCurve, then goes through them and appends the clamp curves behind
 * that mark. The searches depend on the mark: carrier elements are looked for before it, clamp
 * curves from it onwards.
 */
#include "greenhouse/member_clamps.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_members.h"

#include "attributes/records/joint_generation.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"


namespace {

// The entries live with the definition, which the house file stores: per member curve,
// in curve table order, the clamp set's table number (-1 "Fixed") and the direction.
constexpr int16_t noClampSet = -1;

// A mark of zero means that no clamp range is set, and the whole table is searched. Otherwise
// curves from the mark on give -1, so a clamp curve has no entry. The second bound covers a table
// that is now shorter than the mark.
int32_t memberIndexOf(const Curve* curve) {
    const int32_t end = greenhouseFrames.firstClampCurve > 0 ? greenhouseFrames.firstClampCurve : modelTables.curveCount;
    for (int32_t i = 0; i < end && i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i] == curve) return i;
    return -1;
}

bool isClampSet(const PropertySet* set) { return set && set->elementType == elementBeamInterface; }

bool isFrameCurve(const Curve* curve) {
    const int16_t type = greenhouseMemberType(curve);
    return type >= 0 && isFrameMemberKind(type);
}

}  // namespace

void ensureMemberClampCapacity(int32_t count) {
    GreenhouseDefinition& d = greenhouseDefinition;
    // The two arrays are checked separately because their lengths may differ. They only grow, so
    // existing entries keep their values.
    if ((int32_t)d.clampSetNumbers.size() < count) d.clampSetNumbers.resize((size_t)count, noClampSet);
    if ((int32_t)d.clampDirections.size() < count) d.clampDirections.resize((size_t)count, 0);
}

MemberClampEntry findMemberClampEntry(const Curve* curve) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    const int32_t i = memberIndexOf(curve);
    if (i < 0 || i >= (int32_t)d.clampSetNumbers.size()) return {nullptr, 0};
    const int16_t n = d.clampSetNumbers[(size_t)i];
    // A stored number can stop matching the set table, so its range is checked here and the set's
    // type below; a misfit reads as "Fixed".
    if (n < 0 || n >= attributeSetTables.propertySetCount) return {nullptr, 0};
    PropertySet* set = attributeSetTables.propertySetTable[n];
    if (!isClampSet(set)) return {nullptr, 0};
    const uint8_t direction = i < (int32_t)d.clampDirections.size() && d.clampDirections[(size_t)i] ? 1 : 0;
    return {set, direction};
}

void setMemberClampEntry(const Curve* curve, PropertySet* clampSet, uint8_t direction) {
    const int32_t i = memberIndexOf(curve);
    if (i < 0) return;
    ensureMemberClampCapacity(i + 1);
    GreenhouseDefinition& d = greenhouseDefinition;
    const bool clamp = isClampSet(clampSet);
    d.clampSetNumbers[(size_t)i] = clamp ? indexOfPropertySet(clampSet) : noClampSet;
    d.clampDirections[(size_t)i] = clamp ? direction : 0;
}

int16_t findCarrierElementsAtNode(const Node* node, Element* carriers[2]) {
    carriers[0] = carriers[1] = nullptr;
    int16_t found = 0;
    const int32_t end = greenhouseFrames.firstClampCurve;
    for (int32_t i = 0; i < end && found < 2; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!isFrameCurve(c) || c->lineElementCount < 1) continue;
        int16_t k = -1;
        for (int16_t j = 0; j < c->nodeCount && k < 0; ++j)
            if (c->nodes[j] == node) k = j;
        // Curves that do not pass through this very node are skipped; nodes are compared by
        // pointer, not by coordinates.
        if (k < 0) continue;
        // A third element at a node met twice is left out: the list holds two.
        auto take = [&](Element* e) {
            if (found < 2) carriers[found++] = e;
        };
        // An end node touches one element, an inner node the one on either side: on a curve with 5
        // nodes and 4 elements, node 2 gives elements 1 and 2.
        if (k == 0) take(c->lineElements[0]);
        else if (k == c->nodeCount - 1) take(c->lineElements[c->lineElementCount - 1]);
        else take(c->lineElements[k - 1]), take(c->lineElements[k]);
    }
    return found;
}

Curve* findClampCurveAtNode(const Node* node) {
    for (int32_t i = greenhouseFrames.firstClampCurve; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (c->lineElementCount == 1 && c->nodeCount > 0 && c->nodes[0] == node &&
            c->lineElements[0]->propertySet && c->lineElements[0]->propertySet->elementType == elementBeamInterface)
            return c;
    }
    return nullptr;
}

// Where a node already starts a clamp curve, just its set is exchanged, so calling this for
// another set does not build that clamp twice.
void createClampCurvesOnMember(Curve* member, PropertySet* clampSet) {
    for (int16_t i = 0; i < member->nodeCount; ++i) {
        Node* p = member->nodes[i];
        Curve* clamp = findClampCurveAtNode(p);
        if (!clamp) {
            Element* carriers[2];
            const int16_t k = findCarrierElementsAtNode(p, carriers);
            // No frame curve meets the member here, so there is nothing to clamp to and the node
            // stays as it is.
            if (k == 0) continue;
            // The purlin's own node at the rafter's: the clamp element joins the two.
            Node* n = addNodeAt(p->coordinates);
            ensureCurveTableCapacity(modelTables.curveCount);
            clamp = createLineCurveBetween(n, p);
            // The member moves to the new node while the frame curves keep the old one, which
            // leaves the clamp element as the link between them.
            replaceNodeInCurveChain(member, p, n);
            Element* before = i > 0 ? member->lineElements[i - 1] : nullptr;
            Element* after = i < member->lineElementCount ? member->lineElements[i] : nullptr;
            clamp->index = modelTables.curveCount;
            appendCurve(clamp);
            // Four places are enough: findCarrierElementsAtNode gives at most two elements, and
            // the member adds one on each side, or none beyond its ends.
            Element* list[4];
            int8_t count = 0;
            for (int16_t j = 0; j < k; ++j) list[count++] = carriers[j];
            if (before) list[count++] = before;
            if (after) list[count++] = after;
            clamp->attachedElements = allocateArray<Element*>(count);
            for (int8_t j = 0; j < count; ++j) clamp->attachedElements[j] = list[j];
            clamp->attachedElementCount = count;
        }
        clamp->lineElements[0]->propertySet = clampSet;
    }
}

void generateMemberClamps() {
    greenhouseFrames.firstClampCurve = modelTables.curveCount;
    // Fixed before the loop, so that clamp curves appended on the way are not visited as members.
    const int32_t members = greenhouseFrames.firstClampCurve;
    ensureMemberClampCapacity(members);
    for (int32_t i = 0; i < members; ++i) {
        Curve* c = modelTables.curveTable[i];
        const MemberClampEntry entry = findMemberClampEntry(c);
        if (entry.clampSet) createClampCurvesOnMember(c, entry.clampSet);
    }
}
