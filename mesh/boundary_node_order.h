// The node table with the nodes of the model's outer boundary first: the Solve menu's
// node renumbering with Alt held; and the node table in coordinate order, once per
// generated model.
#pragma once

#include <cstdint>
#include <vector>

enum : uint16_t { boundaryNodeRenumberingDialog = 449 };
enum : int16_t { totalNodeCountItem = 4, boundaryNodeCountItem = 5 };

// One mark per node of the table (by position): 1 on the outer boundary. Surface meshes
// that bound one volume mesh or none (3-D), or curves that bound one surface mesh or
// none (2-D), are the boundary, unless another object of their kind has the same nodes.
std::vector<uint8_t> markOuterBoundaryNodes();
// Shows the counts in dialog 449; on O.K. moves the marked nodes to the front, each group
// in its old order. True when the table was reordered.
bool renumberBoundaryNodesFirst();

struct Node;

// What the coordinate order remembers between calls.
struct NodeOrderState {
    uint8_t coordinateSortDone = 0;     // set by sortNodesByCoordinates, cleared for a new model
};
NodeOrderState& nodeOrderState();

// Nodes closer than this on an axis count as level on it.
constexpr double nodeOrderTolerance = 0.001;
// True when a may stay before b: by z, then y, then x, each with the tolerance; nodes that
// coincide stay only when a is marked (the first node of a beam-interface element).
bool isNodePairInCoordinateOrder(const Node* a, bool aMarked, const Node* b);
// The node table sorted by z, then y, then x (a Shell sort, as the numbering of
// coincident nodes depends on it); nothing while coordinateSortDone is set. A changed
// order marks the model modified and drops the results stored by node. True when the
// order changed.
bool sortNodesByCoordinates();
