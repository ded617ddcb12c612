// A diagram of one value per node along a curve's chain of nodes, laid along the chord
// from the chain's first node to its last.
#pragma once

#include <cstdint>

struct Curve;
struct Node;

// The offset direction: the global axis of the number, or axis 0 when that is the
// dominant component (the first of equals) of the member's local x axis.
void chooseChordOutlineDirection(const double localX[3], int16_t axis, double direction[3]);
// Fills the curve point buffer: a zero offset at position 0, the first node's value
// times the direction at 0, each further node's at its share of the chain's length, a
// zero offset at 1; parameters hold the positions and values the values. False, the
// buffer untouched, for a chain without nodes.
bool buildChordOutline(const Curve* chain, double (*valueOf)(const Node*, void*), void* context,
                       const double direction[3]);
// Each point becomes offset x scale + (1 - t) start + t end, t its position.
void placeChordOutline(double scale, const double start[3], const double end[3]);
