// The mesh of the next cycle of an adaptive run: every surface mesh of the model made again
// by the region mesher from its own boundary curves, divided for the element sizes its
// nodes' sizeRatio asks for, with the property sets, the boundary sets of the curve nodes
// and the node loads carried over.
#pragma once

// Loads on elements are refused with a notice and their set left without targets. False,
// with the model left as the mesher left it, when a region could not be meshed.
bool remeshRegionsForNextCycle();
