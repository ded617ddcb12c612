// The force the structure exerts at a node, recomputed from the solved displacements
// when the run stored no reactions: the sum of its elements' stiffness rows times their
// displacements, plus its support springs.
#pragma once

struct Node;

// One value per DOF of the node (forces, then moments); false, with a notice, for a
// material-nonlinear run (the springs' part is still given) or without a solution.
bool computeNodeReactionFromElements(const Node* node, double result[6]);
// The support springs' part alone; false (all zero) when the node has no boundary set.
bool computeNodeSupportSpringForces(const Node* node, double result[6]);
