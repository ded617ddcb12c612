// A node's solved values in global axes: a node whose support acts in local
// directions is solved in those axes, and its values are turned back here.
#pragma once

#include <cstdint>

struct Node;

// The first count values of the node from the solution vector (the load vector
// after the solve), at its first DOF position.
void getNodeVectorInGlobalAxes(const Node* node, int16_t count, double* out);
// The same from the stored solution of one load case.
void getNodeLoadCaseVectorInGlobalAxes(const Node* node, int32_t loadCase, int16_t count, double* out);
// The turning itself: the values of a node in its local axes into global ones.
void turnNodeValuesToGlobalAxes(const Node* node, const double* source, int16_t count, double* out);
