// The solution state around edits: asking or telling before an edit erases the
// results of a solved model, and forgetting them once the edit is accepted.
#pragma once

#include <cstdint>

// Set by the asks before an edit that will erase existing results; consumed by discardPendingResults.
extern uint8_t resultsDiscardPending;
// Preferences: ask (dialog 397) rather than tell (notice 396) before an attribute or a
// geometry change erases results.
extern uint8_t confirmResultDiscardOnAttributes;
extern uint8_t confirmResultDiscardOnGeometry;
// The reshaping tools re-solve silently and keep the state meanwhile.
extern uint8_t keepResultsWhileReshaping;

// Before a change: true to go on (results then discarded); false only when the user
// answers No. fieldSide 1 names the field side of a coupled project.
bool confirmDiscardResults(uint8_t geometryChange, const char* action, int16_t fieldSide);
// Tells the user that the change will erase the results; the caller discards after it.
void warnResultsDiscarded(const char* action, int16_t fieldSide);
// When a discard is pending: clears the mark, marks the model modified and sets the
// solution state (of the side chosen in a coupled project) back to none.
void discardPendingResults(int16_t fieldSelector);
// "Auto Solve" is on and there is no solution: the caller solves silently first.
bool needsAutoSolve();
// Before a set is edited while results may exist: 1 Modify, 2 New, 3 Cancel.
int16_t askModifyOrNewSet(const char* text, const char* secondLine, int16_t fieldSelector);
// Before a set is generated while results may exist: true to go on.
bool askGenerateNewSet(const char* text, const char* secondLine, int16_t fieldSelector);
