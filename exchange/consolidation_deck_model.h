// The model as the 3-D consolidation solver's deck takes it: materials from the sets'
// value lists, the nodes, and for every stage its changed elements, boundary changes,
// drained faces of the surfaces and its loads.
#pragma once

#include "exchange/consolidation_deck.h"

#include <string>

// False with the notice text for a model the solver cannot take: a volume-mesh element in
// no stage, or a tetrahedron or higher-order solid. The model's current stage and its
// sets' values are as they were afterwards.
bool consolidation3dDeckOfModel(ConsolidationDeckInput& input, std::string& refusal);
