// "Merge Nodes" of the greenhouse: member ends that lie on another node (within the node
// absorption tolerance) are merged with it, and the house's supports, load sets and
// analysis elements follow.
#pragma once

struct Node;

// Asks the tolerance ("Node Absorption"), marks the pairs in red, asks to confirm and merges.
void mergeCoincidentNodes();
// The node p is merged with (its work link), chosen among the nodes that coincide with it.
void findMergePartner(Node* p);
