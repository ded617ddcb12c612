// Discarding the results of a solved model when an edit makes them stale.
#pragma once

#include <cstdint>

// Set by the asks before an edit that will erase existing results; consumed by discardPendingResults.
extern uint8_t resultsDiscardPending;

// When a discard is pending: clears the mark and sets the solution state (in a
// coupled run the state of the field chosen: 1 the second field) back to none,
// then updates the menus and the view. Otherwise nothing.
void discardPendingResults(int16_t fieldSelector);
