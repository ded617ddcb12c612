// Joints on member curves: a zero-length two-node element between a member node and a
// new coincident node that takes the node's place in the member, so that the member
// reaches the rest of the model there only through the joint. Assigned in two steps:
// the member curves are marked, then the joint nodes on them are picked.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct Node;
struct PropertySet;

// First step: marks every selected divided curve (clearing older marks) and returns how
// many were marked; an undivided one gives its notice once.
int32_t markJointCurves();
// Second step: a joint at every selected node of the marked curves, or the existing one
// there taken again, each given the current set. Selected nodes on no marked curve are
// deselected with a notice. Only a joint set makes joints. Returns how many joints were
// made or taken again.
int32_t createJointsAtSelectedNodes();
// The joint curve (one type-35 element) whose first node is the node; null if none.
Curve* findJointAtNode(const Node* node);
// In every segment of the chain: the node lists, the line elements' nodes and the seed points.
void replaceNodeInCurveChain(Curve* curve, const Node* from, Node* to);
// Every other curve gets the joint's node 0 replaced by its node 1: the member is whole again.
void reconnectJointCurve(Curve* joint);
// The joint whose only element this is leaves the model, its member joined back; false
// when the element is no joint's.
bool deleteJointsOfElement(Element* element);
// Every joint of the set leaves the model, last curve first; returns how many went.
int32_t deleteJointsOfSet(const PropertySet* set);

// Beam interfaces between members that share a node, assigned in two steps with curves
// picked both times: the first curves are marked, then at every node they share with the
// second curves a new coincident node takes the second curves, joined to the first by a
// two-node element whose curve lists the member elements beside it (first curves' first).
extern uint8_t beamInterfacePending;   // the first step is done, the second awaited
int32_t markBeamInterfaceCurves();
// Returns how many beam interfaces were made or taken again; clears the marks and the
// pending flag.
int32_t createBeamInterfacesAtSharedNodes();
Curve* findBeamInterfaceAtNode(const Node* node);
// The second curves take the shared node back: the members are joined again.
void reconnectBeamInterfaceCurve(Curve* beamInterface);
// The beam interface whose only element this is leaves the model, its members joined
// back; false when the element is no beam interface's.
bool deleteBeamInterfacesOfElement(Element* element);
// Every beam interface of the set leaves the model, last curve first; returns how many went.
int32_t deleteBeamInterfacesOfSet(const PropertySet* set);

// While the property window waits for the second step (a joint set with the node tool,
// a beam-interface set with the curve tool), the marked curves are drawn green.
void redrawJointCandidateCurves();
