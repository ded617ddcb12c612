// Joints made on marked member curves at their picked nodes, and taken out again.
#include "attributes/records/joint_generation.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "session/tool_state.h"

#include <algorithm>
#include <vector>

namespace {

// Nodes are compared by pointer, which keeps a picked node apart from the coincident one a joint
// has put beside it. A null curve holds nothing.
bool chainHoldsNode(const Curve* curve, const Node* node) {
    for (const Curve* segment = curve; segment; segment = segment->next)
        for (int16_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i] == node) return true;
    return false;
}

// A link is recognised by its form, one segment with one line element, and by the element's
// present set. Once that element is given a set of another type, the curve no longer counts as a
// link of the old type.
bool isLinkCurveOfType(const Curve* curve, int16_t type) {
    if (!curve || curve->next || curve->lineElementCount != 1 || !curve->lineElements[0]) return false;
    const PropertySet* set = getPropertySetOfObject(curve->lineElements[0]);
    return set && set->elementType == type;
}

bool isJointCurve(const Curve* curve) { return isLinkCurveOfType(curve, elementJoint); }

bool isBeamInterfaceCurve(const Curve* curve) { return isLinkCurveOfType(curve, elementBeamInterface); }

// Marks every selected divided curve; the first undivided one gives the notice.
int32_t markSelectedDividedCurves(const char* undivided) {
    int32_t marked = 0;
    bool told = false;
    // Old marks go first, even when nothing is selected now, so the marks describe the latest
    // first step alone.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->marked = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // Curves of kind 0 are passed over without a notice.
        if (!curve->selected || curve->kind == 0) continue;
        if (curve->nodeCount <= 0) {
            if (!told) showNotice(undivided);
            told = true;
            continue;
        }
        curve->marked = 1;
        ++marked;
    }
    return marked;
}

// The curve leaves the table before it is destroyed, so the table never points to a destroyed
// curve. Neither the curve nor its element may be used afterwards, and table positions may have
// changed, so callers return at once or walk the table from its end.
void destroyLinkCurve(Curve* curve) {
    Curve* gone[1] = {curve};
    removeCurvesFromTable(gone, 1);
    destroyCurve(curve);
    if (isStagedModel()) purgeDeletedCurvesFromStages();
}

}  // namespace

int32_t markJointCurves() { return markSelectedDividedCurves("Undivided curves cannot be assigned with joint interface."); }

// Node 0 of a joint is the node on the member's side. The node on the other side is not reported,
// so a second member that still holds the picked node gets a joint of its own.
Curve* findJointAtNode(const Node* node) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isJointCurve(curve) && curve->lineElements[0]->nodes[0] == node) return curve;
    }
    return nullptr;
}

// Only references change here; the two nodes themselves are not touched.
void replaceNodeInCurveChain(Curve* curve, const Node* from, Node* to) {
    for (Curve* segment = curve; segment; segment = segment->next) {
        for (int16_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i] == from) segment->nodes[i] = to;
        // The elements keep their own node pointers. Without this step the curve would name the
        // new node while its elements stayed attached to the old one.
        for (int16_t e = 0; e < segment->lineElementCount; ++e) {
            Element* element = segment->lineElements[e];
            for (int16_t k = 0; element && k < element->nodeCount; ++k)
                if (element->nodes[k] == from) element->nodes[k] = to;
        }
        for (int16_t i = 0; i < segment->seedPointCount; ++i)
            if (segment->seedPoints[i] && segment->seedPoints[i]->node == from) segment->seedPoints[i]->node = to;
    }
}

int32_t createJointsAtSelectedNodes() {
    // The members are gathered before any joint is made, because appended joint curves change the
    // table.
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
    // New curves are appended at the end, so everything from this position on is a curve made
    // here.
    int32_t firstNew = modelTables.curveCount, done = 0;
    for (Curve* member : members)
        for (Curve* segment = member; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) {
                Element* element = segment->lineElements[e];
                for (int16_t k = 0; element && k < element->nodeCount; ++k) {
                    // The node is read from the element each time, because a split rewrites the
                    // whole chain: later elements of this member already hold the new node.
                    Node* node = element->nodes[k];
                    if (!node->selected) continue;
                    // A hit means that the member was split here before; its joint just takes the
                    // current set and no further node is made.
                    Curve* joint = findJointAtNode(node);
                    if (!joint) {
                        // The new node takes the member's side; the picked one stays with the rest.
                        Node* split = addNodeAt(node->coordinates);
                        // The new node goes first, an order on which findJointAtNode and
                        // reconnectJointCurve rely. If elements (1,2) and (2,3) are split at node
                        // 2 with new node 4, the joint is (4,2) and the elements become (1,4) and
                        // (4,3).
                        joint = createLineCurveBetween(split, node);
                        appendCurve(joint);
                        replaceNodeInCurveChain(member, node, split);
                    }
                    // Assigning the set is what makes the new curve recognisable as a joint, since
                    // joints are told by their element's set.
                    assignCurrentPropertySet(joint->lineElements[0]);
                    ++done;
                }
            }
    if (isStagedModel() && modelTables.curveCount > firstNew) addNewCurvesToStages(firstNew);
    return done;
}

// A joint does not record its member, so every other curve is searched for the node to give back.
// The joint is left out and keeps both its nodes: for joint (4,2), an element (1,4) becomes (1,2)
// again.
void reconnectJointCurve(Curve* joint) {
    if (!isJointCurve(joint)) return;
    Element* element = joint->lineElements[0];
    Node* split = element->nodes[0];
    Node* kept = element->nodes[1];
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] != joint) replaceNodeInCurveChain(modelTables.curveTable[c], split, kept);
}

bool deleteJointsOfElement(Element* element) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isJointCurve(curve) || curve->lineElements[0] != element) continue;
        // The member is joined back first, because this step reads the two nodes from the element
        // that goes with the joint.
        reconnectJointCurve(curve);
        destroyLinkCurve(curve);
        return true;
    }
    return false;
}

int32_t deleteJointsOfSet(const PropertySet* set) {
    int32_t gone = 0;
    // Each deletion takes a curve out of the table. Going from the end, the curves that move up
    // have already been looked at, so none is skipped.
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        if (isJointCurve(curve) && getPropertySetOfObject(curve->lineElements[0]) == set &&
            deleteJointsOfElement(curve->lineElements[0]))
            ++gone;
    }
    return gone;
}

// ---------------------------------------------------------------------------
// Beam interfaces

uint8_t beamInterfacePending = 0;

int32_t markBeamInterfaceCurves() {
    int32_t marked = markSelectedDividedCurves("Undivided curves cannot be assigned with beam interface.");
    // The flag is raised only when there are marked curves for a second step to work on.
    if (marked > 0) beamInterfacePending = 1;
    return marked;
}

// Here node 0 is the shared node that the first curves keep, the reverse of a joint, whose node 0
// is the new one.
Curve* findBeamInterfaceAtNode(const Node* node) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (isBeamInterfaceCurve(curve) && curve->lineElements[0]->nodes[0] == node) return curve;
    }
    return nullptr;
}

namespace {

// Up to two unmarked line elements of the curves that have the node at an end, marked.
void takeElementsAt(const std::vector<Curve*>& curves, const Node* node, std::vector<Element*>& taken,
                    std::vector<Element*>& marked) {
    // The limit of two counts for one call, so each side can give its two elements beside the
    // node.
    int found = 0;
    for (Curve* curve : curves)
        for (Curve* segment = curve; segment && found < 2; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount && found < 2; ++e) {
                Element* element = segment->lineElements[e];
                // Only the first two nodes count as ends; an element that has the node at a later
                // position is not taken.
                if (element->nodeCount < 2 || (element->nodes[0] != node && element->nodes[1] != node)) continue;
                if (std::find(marked.begin(), marked.end(), element) != marked.end()) continue;
                marked.push_back(element);
                taken.push_back(element);
                ++found;
            }
}

}  // namespace

int32_t createBeamInterfacesAtSharedNodes() {
    std::vector<Curve*> first, second;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        // A marked curve belongs to the first group even if it is still selected, so no curve
        // stands on both sides.
        if (curve->marked) first.push_back(curve);
        else if (curve->selected) second.push_back(curve);
    }
    // All shared nodes are found before the first split, because splitting rewrites the second
    // curves' node lists on which this test depends.
    std::vector<Node*> shared;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        bool inFirst = false, inSecond = false;
        for (const Curve* curve : first) inFirst = inFirst || chainHoldsNode(curve, node);
        for (const Curve* curve : second) inSecond = inSecond || chainHoldsNode(curve, node);
        if (inFirst && inSecond) shared.push_back(node);
    }
    int32_t firstNew = modelTables.curveCount, done = 0;
    for (Node* node : shared) {
        ++done;
        if (Curve* existing = findBeamInterfaceAtNode(node)) {
            assignCurrentPropertySet(existing->lineElements[0]);
            continue;
        }
        Node* split = addNodeAt(node->coordinates);
        // The shared node goes first and the new one second, as findBeamInterfaceAtNode and
        // reconnectBeamInterfaceCurve expect.
        Curve* link = createLineCurveBetween(node, split);
        appendCurve(link);
        assignCurrentPropertySet(link->lineElements[0]);
        std::vector<Element*> taken, marked;
        // The elements must be collected before the nodes are replaced, since the second curves'
        // elements are found by the shared node that they are about to lose.
        takeElementsAt(first, node, taken, marked);
        takeElementsAt(second, node, taken, marked);
        // If first elements (1,2), (2,3) and second elements (5,2), (2,6) meet at node 2 and the
        // new node is 7, the link is (2,7) and the second elements become (5,7) and (7,6). The
        // first ones stay unchanged.
        for (Curve* curve : second) replaceNodeInCurveChain(curve, node, split);
        freeBlock(link->attachedElements);
        link->attachedElements = taken.empty() ? nullptr : allocateArray<Element*>(taken.size());
        for (size_t k = 0; k < taken.size(); ++k) link->attachedElements[k] = taken[k];
        // At most two elements come from each side, so the count is 4 at the highest and fits the
        // narrow type.
        link->attachedElementCount = (int8_t)taken.size();
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->marked = 0;
    beamInterfacePending = 0;
    if (isStagedModel() && modelTables.curveCount > firstNew) addNewCurvesToStages(firstNew);
    return done;
}

// The new node is node 1 here, so the replacement runs from node 1 to node 0, opposite to a joint.
// With link (2,7), a second element (5,7) becomes (5,2) again.
void reconnectBeamInterfaceCurve(Curve* beamInterface) {
    if (!isBeamInterfaceCurve(beamInterface)) return;
    Element* element = beamInterface->lineElements[0];
    Node* kept = element->nodes[0];
    Node* split = element->nodes[1];
    // The curves that took the new node go back to the shared one, which a mesh may use too.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] != beamInterface) replaceNodeInCurveChain(modelTables.curveTable[c], split, kept);
}

// The search ends with the first match, since the table has changed and the element went with its
// curve.
bool deleteBeamInterfacesOfElement(Element* element) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isBeamInterfaceCurve(curve) || curve->lineElements[0] != element) continue;
        reconnectBeamInterfaceCurve(curve);
        destroyLinkCurve(curve);
        return true;
    }
    return false;
}

int32_t deleteBeamInterfacesOfSet(const PropertySet* set) {
    int32_t gone = 0;
    // The walk runs from the end for the same reason as with joints: each removal shortens the
    // table behind the position.
    for (int32_t c = modelTables.curveCount - 1; c >= 0; --c) {
        Curve* curve = modelTables.curveTable[c];
        if (!isBeamInterfaceCurve(curve) || getPropertySetOfObject(curve->lineElements[0]) != set) continue;
        reconnectBeamInterfaceCurve(curve);
        destroyLinkCurve(curve);
        ++gone;
    }
    return gone;
}

void redrawJointCandidateCurves() {
    const PropertySet* set = currentPropertySet;
    if (!elementPropertyWindow || !set) return;
    int16_t tool = toolState[wordCurrentTool];
    // The tool tells whether the second step is under way: joints wait for nodes, beam interfaces
    // for further curves. With any other pairing of set and tool nothing is drawn, even if marks
    // remain.
    bool waiting = (set->elementType == elementJoint && tool == toolSelectNode) ||
                   (set->elementType == elementBeamInterface && tool == toolSelectCurve);
    if (!waiting) return;
    selectGreenPen();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->marked) drawCurveObject(modelTables.curveTable[c], false);
}
