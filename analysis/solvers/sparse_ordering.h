// A fill-reducing ordering of the sparse system from its node graph: nested dissection
// by METIS on the nodes that carry equations, each node's equations kept together in
// component order. The graph is a DOF count smaller than the equation graph.
#pragma once

#include <cstdint>

// Per equation its 1-based pivot position, for the kit's given ordering; null when the
// map is not built or the ordering cannot be had (the kit then orders by itself).
int32_t* computeNodeGraphOrdering();
