// The node table with the nodes of the model's outer boundary first: the Solve menu's
// node renumbering with Alt held.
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
