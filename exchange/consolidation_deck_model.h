// The model as the consolidation solvers' decks take it: materials from the sets'
// value lists, the nodes, and for every stage its changed elements, boundary changes,
// drained faces of the surfaces and its loads.
#pragma once

#include "exchange/consolidation_deck.h"

#include <string>

// The 3-D deck, or with `plane` the 2-D one (its edges drained by curves, its removed
// elements negated). False with the notice text for a model the 3-D solver cannot take: a
// volume-mesh element in no stage, or a tetrahedron or higher-order solid. The model's
// current stage and its sets' values are as they were afterwards.
bool consolidationDeckOfModel(ConsolidationDeckInput& input, bool plane, std::string& refusal);
