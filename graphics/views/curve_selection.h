// Operations of the selection on picked curves.
#pragma once

struct Curve;

// Reverses a chain in place: its segments in reverse order, each running the other way.
// The head record stays the head, so every reference to the chain stays valid; returns it.
Curve* reverseCurveChain(Curve* head);
