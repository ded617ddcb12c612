// The split keeps both models at hand: the element table with each loaded member
// replaced by its first sub-member in place and the other nine at the end (so elements
// keep their places), the new nodes behind the model's nodes (so nodes keep their DOF
// places), the loaded curves' element lists, and the member results of the model not
// current. Switching renumbers the line elements of the model made current.
#include "analysis/drivers/member_subdivision.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/recovery/member_hinge_forces.h"
#include "attributes/records/loads.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int16_t pieceCount = 10;

struct SplitMember {
    Element* member;
    std::vector<Element*> parts;   // from the member's first node to its second
};
// The base list belongs to the segment and is only put back; the split list is allocated here and
// released when the split is removed.
struct SplitCurve {
    Curve* curve;
    Element** baseList;
    int16_t baseCount;
    Element** splitList;
    int16_t splitCount;
};
// State of the one split that can exist. splitCurrent tells which model the global tables, the
// curve lists and lineElementResults describe, and other holds the results of the opposite one. A
// change of model therefore needs both a swap with other and a call of useTable, or forces would
// be read under the wrong numbers.
struct MemberSubdivision {
    bool active = false, splitCurrent = false;
    std::vector<SplitMember> members;
    std::vector<SplitCurve> curves;
    std::vector<Element*> baseTable, splitTable;
    std::vector<Node*> newNodes;
    int32_t baseNodeCount = 0, splitNodeCount = 0;
    // The member results of the model that is not current.
    LineElementResults other{};
};
MemberSubdivision subdivision;

// The pieces are chained between nodes[0] and nodes[1] alone, hence the demand for exactly two
// nodes.
bool isSplittable(const Element* element) {
    const PropertySet* set = element ? getPropertySetInCurrentStage(element) : nullptr;
    if (!set || !isFrameType((ElementTypeCode)set->elementType) || element->nodeCount != 2 || element->destroyed) return false;
    uint8_t releaseStart, releaseEnd;
    getMemberEndReleases(element, &releaseStart, &releaseEnd);
    return !releaseStart && !releaseEnd;
}

// The set holds a member once, so one loaded by two load sets is still split once. Curve entries
// that the element table does not hold are passed over, because the split works from the table.
std::set<Element*> findLoadedMembers() {
    std::set<Element*> inTable(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    std::set<Element*> loaded;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        if (!set || set->objectKind != loadObjectCurves) continue;
        for (int32_t k = 0; k < set->objectCount; ++k)
            for (Curve* segment = static_cast<Curve*>(set->objects[k]); segment; segment = segment->next)
                for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                    Element* element = segment->lineElements[e];
                    if (inTable.count(element) && isSplittable(element)) loaded.insert(element);
                }
    }
    return loaded;
}

// Makes one of the two models current. Indexes, node count and curve lists are set before the
// renumbering, which has to see the chosen model. The results are not exchanged here; that is left
// to the callers.
void useTable(const std::vector<Element*>& table, int32_t nodeCount, bool split) {
    setElementTable(table.data(), (int32_t)table.size());
    for (size_t i = 0; i < table.size(); ++i) table[i]->index = (int32_t)i;
    modelTables.nodeCount = nodeCount;
    for (SplitCurve& c : subdivision.curves) {
        c.curve->lineElements = split ? c.splitList : c.baseList;
        c.curve->lineElementCount = split ? c.splitCount : c.baseCount;
    }
    numberLineElementsAndNodes();
    subdivision.splitCurrent = split;
}

// Replaces one segment's list by the pieces, each member's in the order the segment
// runs through it.
void splitCurveList(Curve* segment, const std::vector<SplitMember>& members) {
    std::vector<Element*> list;
    bool changed = false;
    // The node reached so far along the segment, which tells whether an element's own direction
    // agrees with it. For a segment A-B-C holding elements A-B and C-B, the first starts at A and
    // runs along; the second starts at C, not B, so its pieces go in reversed, from B to C.
    const Node* running = segment->nodeCount > 0 ? segment->nodes[0] : nullptr;
    for (int16_t e = 0; e < segment->lineElementCount; ++e) {
        Element* element = segment->lineElements[e];
        bool along = element && element->nodeCount >= 2 && element->nodes[0] == running;
        if (element && element->nodeCount >= 2) running = along ? element->nodes[element->nodeCount - 1] : element->nodes[0];
        auto found = std::find_if(members.begin(), members.end(), [&](const SplitMember& m) { return m.member == element; });
        if (found == members.end()) {
            list.push_back(element);
            continue;
        }
        changed = true;
        if (along) list.insert(list.end(), found->parts.begin(), found->parts.end());
        else list.insert(list.end(), found->parts.rbegin(), found->parts.rend());
    }
    // The count is kept in 16 bits: 3276 split members give 32760 entries and fit, 3277 would give
    // 32770. A segment without a split member needs no record, as its list serves both models.
    if (!changed || list.size() > 32767) return;
    Element** split = allocateArray<Element*>(list.size());
    std::copy(list.begin(), list.end(), split);
    subdivision.curves.push_back(
        SplitCurve{segment, segment->lineElements, segment->lineElementCount, split, (int16_t)list.size()});
}

}  // namespace

bool isMemberSubdivisionActive() { return subdivision.active; }

void subdivideLoadedMembers(bool on) {
    MemberSubdivision& d = subdivision;
    if (!on) {
        if (!d.active) return;
        // If the split is current, this carries its end forces and hinges over and makes the model
        // as built current, which the steps below rely on.
        copySubdividedResultsBack();
        // The freeing call works on the global results, so the split model's arrays are swapped
        // in, freed, and the model's own swapped back.
        std::swap(lineElementResults, d.other);
        freeLineElementResultArrays();
        std::swap(lineElementResults, d.other);
        lineElementResults.runForcesStand = 0;
        for (SplitMember& m : d.members)
            for (Element* part : m.parts) destroyElementRecord(part);
        // The node count already excludes these places; they are cleared so that the table keeps
        // no pointers to the nodes freed next.
        for (int32_t i = d.baseNodeCount; i < d.splitNodeCount; ++i) modelTables.nodeTable[i] = nullptr;
        for (Node* node : d.newNodes) freeNodeRecord(node);
        for (SplitCurve& c : d.curves) releaseBlock(c.splitList);
        d = MemberSubdivision{};
        numberLineElementsAndNodes();
        return;
    }
    if (d.active || !isMaterialNonlinearStatic() || analysisSettings.modelClass != modelLineElements) return;
    std::set<Element*> loaded = findLoadedMembers();
    if (loaded.empty()) return;
    d.baseTable.assign(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    d.baseNodeCount = modelTables.nodeCount;
    // The model's own member results, written with each step.
    numberLineElementsAndNodes();
    allocateLineElementResultArrays();
    clearLineElementResultArrays();
    // The arrays made under the unsplit numbering are parked and the global record is emptied, so
    // that the split model gets arrays of its own instead of sharing these pointers.
    d.other = lineElementResults;
    lineElementResults = LineElementResults{};
    std::vector<Element*> tail;
    d.splitTable = d.baseTable;
    // Going through the table, not the set, makes the order of new nodes and elements follow the
    // model rather than memory addresses. With 5 elements, those at 1 and 3 loaded, the first
    // pieces stay at 1 and 3, the others take 5 to 13 and 14 to 22, and the table ends with 23
    // entries.
    for (size_t i = 0; i < d.baseTable.size(); ++i) {
        Element* member = d.baseTable[i];
        if (!loaded.count(member)) continue;
        SplitMember split{member, {}};
        Node* chain[pieceCount + 1];
        chain[0] = member->nodes[0];
        chain[pieceCount] = member->nodes[1];
        for (int16_t k = 1; k < pieceCount; ++k) {
            double t = (double)k / pieceCount, at[3];
            for (int c = 0; c < 3; ++c)
                at[c] = (1 - t) * member->nodes[0]->coordinates[c] + t * member->nodes[1]->coordinates[c];
            chain[k] = addNodeAt(at);
            d.newNodes.push_back(chain[k]);
        }
        for (int16_t k = 0; k < pieceCount; ++k) {
            Element* part = createElementRecord(2, 1);
            part->nodes[0] = chain[k], part->nodes[1] = chain[k + 1];
            part->propertySet = member->propertySet;
            split.parts.push_back(part);
        }
        d.splitTable[i] = split.parts.front();
        tail.insert(tail.end(), split.parts.begin() + 1, split.parts.end());
        d.members.push_back(split);
    }
    d.splitTable.insert(d.splitTable.end(), tail.begin(), tail.end());
    d.splitNodeCount = modelTables.nodeCount;
    // Has to follow the splitting, which fills the member list, and precede useTable, which
    // installs the lists recorded here.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) splitCurveList(segment, d.members);
    d.active = true;
    useTable(d.splitTable, d.splitNodeCount, true);
}

void copySubdividedResultsBack() {
    MemberSubdivision& d = subdivision;
    if (!d.active || !d.splitCurrent) return;
    // Gathered under the split numbering: each member's two ends and the hinge marks of
    // the model's own nodes (an inner node's hinge has no node to go to).
    std::vector<double> ends(d.baseTable.size() * 12, 0.0);
    // Marks the members whose forces were gathered; the others are not overwritten with zeros
    // below.
    std::vector<uint8_t> have(d.baseTable.size(), 0);
    const LineElementResults& r = lineElementResults;
    for (size_t i = 0; i < d.baseTable.size() && r.memberEndForces; ++i) {
        Element* member = d.baseTable[i];
        const Element *first = member, *last = member;
        for (const SplitMember& m : d.members)
            if (m.member == member) first = m.parts.front(), last = m.parts.back();
        if (!isNumberedLineElement(first) || !isNumberedLineElement(last)) continue;
        // Six values for each end: a split member takes its first six from the first piece and its
        // last six from the tenth. An unsplit one is its own first and last, so all twelve are its
        // own.
        std::memcpy(&ends[i * 12], memberEndForcesOf(first->lineElementNumber), 6 * sizeof(double));
        std::memcpy(&ends[i * 12 + 6], memberEndForcesOf(last->lineElementNumber) + 6, 6 * sizeof(double));
        have[i] = 1;
    }
    // Stored by place in the node table, which is the same in both models for these nodes, because
    // numberedNodeIndex changes with the renumbering below.
    std::vector<int16_t> hinges((size_t)d.baseNodeCount * 2, 0);
    for (int32_t n = 0; n < d.baseNodeCount; ++n) {
        hinges[(size_t)n * 2] = getNodeHingeStep(modelTables.nodeTable[n]);
        hinges[(size_t)n * 2 + 1] = getFailedAttemptHingeStep(modelTables.nodeTable[n]);
    }
    uint8_t stand = r.runForcesStand;
    // From here lineElementResults means the model as built, so whatever is needed from the split
    // model must have been read above. The split results stay in other for the next increments.
    std::swap(lineElementResults, d.other);
    useTable(d.baseTable, d.baseNodeCount, false);
    allocateLineElementResultArrays();
    LineElementResults& base = lineElementResults;
    base.runForcesStand = stand;
    for (size_t i = 0; i < d.baseTable.size() && base.memberEndForces; ++i)
        if (have[i] && isNumberedLineElement(d.baseTable[i]))
            std::memcpy(memberEndForcesOf(d.baseTable[i]->lineElementNumber), &ends[i * 12], 12 * sizeof(double));
    for (int32_t n = 0; n < d.baseNodeCount && base.nodeHingeStep && base.failedAttemptHingeStep; ++n) {
        int32_t at = modelTables.nodeTable[n]->numberedNodeIndex;
        if (at < 0 || at >= base.nodeCount) continue;
        base.nodeHingeStep[at] = hinges[(size_t)n * 2];
        base.failedAttemptHingeStep[at] = hinges[(size_t)n * 2 + 1];
    }
}

// The split results come back from other as copySubdividedResultsBack left them, so the run goes
// on with the forces of all ten pieces.
void switchToSubdividedModel() {
    MemberSubdivision& d = subdivision;
    if (!d.active || d.splitCurrent) return;
    std::swap(lineElementResults, d.other);
    useTable(d.splitTable, d.splitNodeCount, true);
}
