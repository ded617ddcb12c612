// Joints made on marked member curves at their picked nodes, and taken out again.
#include "attributes/joint_generation.h"

#include "attributes/attribute_windows.h"
#include "attributes/property_set_records.h"
#include "attributes/property_window.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/notices.h"

#include <vector>

namespace {

// Follows the next links from the given segment to the chain's end, so callers pass the first
// segment to test a whole member. A null curve yields false.
bool chainHoldsNode(const Curve* curve, const Node* node) {
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i] == node) return true;
    return false;
}

// A joint is recognised by its shape and its property set together: one unchained segment with
// exactly one line element of type elementJoint. A curve of the same shape with another set, or
// with none, is not a joint.
bool isJointCurve(const Curve* curve) {
    if (!curve || curve->next || curve->lineElementCount != 1 || !curve->lineElements[0]) return false;
    const PropertySet* set = getPropertySetOfObject(curve->lineElements[0]);
    return set && set->elementType == elementJoint;
}

}  // namespace

// Turns the selection into marks that createJointsAtSelectedNodes later reads as its list of
// members. The return value counts the curves marked.
int32_t markJointCurves() {
    int32_t marked = 0;
    bool told = false;
    // Marks are cleared on the whole table first, so none left from an earlier use can pass for a
    // member.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->marked = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // Curves of kind 0 are skipped without a notice; only undivided ones are reported, once
        // per call.
        if (!curve->selected || curve->kind == 0) continue;
        if (curve->nodeCount <= 0) {
            if (!told) showNotice("Undivided curves cannot be assigned with joint interface.");
            told = true;
            continue;
        }
        curve->marked = 1;
        ++marked;
    }
    return marked;
}

// Tests only the first node of the joint's element, which is the split side that
// reconnectJointCurve also relies on. A node at the second end is not found here.
Curve* findJointAtNode(const Node* node) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isJointCurve(curve) && curve->lineElements[0]->nodes[0] == node) return curve;
    }
    return nullptr;
}

// Replaces the node in three places that must agree: the segment's node list, its elements and its
// seed points. Leaving one out would keep part of the chain tied to the old node.
void replaceNodeInCurveChain(Curve* curve, const Node* from, Node* to) {
    for (Curve* segment = curve; segment; segment = segment->next) {
        for (int16_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i] == from) segment->nodes[i] = to;
        for (int16_t e = 0; e < segment->lineElementCount; ++e) {
            Element* element = segment->lineElements[e];
            for (int16_t k = 0; element && k < element->nodeCount; ++k)
                if (element->nodes[k] == from) element->nodes[k] = to;
        }
        for (int16_t i = 0; i < segment->seedPointCount; ++i)
            if (segment->seedPoints[i] && segment->seedPoints[i]->node == from) segment->seedPoints[i]->node = to;
    }
}

// Works in two passes: picked nodes off the marked members are first deselected, then the members'
// elements are walked and each selected node gets a joint. Returns the number of property set
// assignments, which includes joints that already existed.
int32_t createJointsAtSelectedNodes() {
    std::vector<Curve*> members;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->marked) members.push_back(modelTables.curveTable[c]);
    bool told = false;
    int32_t selected = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (!node->selected) continue;
        bool onMember = false;
        for (const Curve* member : members) onMember = onMember || chainHoldsNode(member, node);
        if (onMember) {
            ++selected;
            continue;
        }
        node->selected = 0;
        if (!told) showNotice("Joint cannot be created on nodes not on the selected curves");
        told = true;
    }
    // Only a joint set makes joints: another set would give the new two-node element a
    // kind it cannot be.
    if (selected == 0 || !currentPropertySet || currentPropertySet->elementType != elementJoint) return 0;
    // Remembers the table size before any joint is appended, so entries from this index on are the
    // new ones to hand to the stages.
    int32_t firstNew = modelTables.curveCount, done = 0;
    for (Curve* member : members)
        for (Curve* segment = member; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                for (int16_t k = 0; element && k < element->nodeCount; ++k) {
                    Node* node = element->nodes[k];
                    if (!node->selected) continue;
                    // A joint that already starts at this node is reused and only receives the
                    // current set, so no second split is made.
                    Curve* joint = findJointAtNode(node);
                    if (!joint) {
                        // The new node takes the member's side; the picked one stays with the rest.
                        Node* split = addNodeAt(node->coordinates);
                        joint = createLineCurveBetween(split, node);
                        appendCurve(joint);
                        // Only this member's chain moves to the split node, including the element
                        // being walked. Other members still hold the picked node, so where two
                        // members meet at it, each can get its own joint.
                        replaceNodeInCurveChain(member, node, split);
                    }
                    assignCurrentPropertySet(joint->lineElements[0]);
                    ++done;
                }
            }
    if (isStagedModel() && modelTables.curveCount > firstNew) addNewCurvesToStages(firstNew);
    return done;
}

// Undoes the split: curves holding the joint's first node are put back on its second. The joint
// itself is skipped, otherwise both its ends would become the same node.
void reconnectJointCurve(Curve* joint) {
    if (!isJointCurve(joint)) return;
    Element* element = joint->lineElements[0];
    Node* split = element->nodes[0];
    Node* kept = element->nodes[1];
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] != joint) replaceNodeInCurveChain(modelTables.curveTable[c], split, kept);
}

// Returns false if the element belongs to no joint curve.
bool deleteJointsOfElement(Element* element) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isJointCurve(curve) || curve->lineElements[0] != element) continue;
        // Must come before the curve is destroyed, since both end nodes are read from its element.
        reconnectJointCurve(curve);
        Curve* gone[1] = {curve};
        removeCurvesFromTable(gone, 1);
        destroyCurve(curve);
        if (isStagedModel()) purgeDeletedCurvesFromStages();
        return true;
    }
    return false;
}

int32_t deleteJointsOfSet(const PropertySet* set) {
    int32_t gone = 0;
    // Runs backwards because a deletion shortens the table; entries that close the gap have
    // already been visited.
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        if (isJointCurve(curve) && getPropertySetOfObject(curve->lineElements[0]) == set &&
            deleteJointsOfElement(curve->lineElements[0]))
            ++gone;
    }
    return gone;
}
