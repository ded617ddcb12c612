// Operations of the selection on picked curves.
#pragma once

struct Curve;

// Reverses a chain in place: its segments in reverse order, each running the other way.
// The head record stays the head, so every reference to the chain stays valid; returns it.
Curve* reverseCurveChain(Curve* head);

// Selects, until nothing changes, every unselected curve that continues a selected one:
// both carry elements and share an end node, and then either their first elements share
// a property set (sameProperty, a whole member of a greenhouse frame) or their tangents at
// that end lie within a cosine of 0.9 of one line. byPick selects them as a pick does
// (toggleCurveSelection: curves not shown are left, each gets its selection order).
void extendCurveSelectionToContinuations(bool sameProperty, bool byPick = false);
