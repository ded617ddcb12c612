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
// buffer untouched, for a chain without nodes. With unitOffsets the node points stand one
// unit along the direction, to be multiplied by their values afterwards.
bool buildChordOutline(const Curve* chain, double (*valueOf)(const Node*, void*), void* context,
                       const double direction[3], bool unitOffsets = false);
// Multiplies every offset by its point's value (the consolidation mode's outline, built
// of unit offsets).
void scaleChordOutlineByValues();
// Each point becomes offset x scale + (1 - t) start + t end, t its position.
void placeChordOutline(double scale, const double start[3], const double end[3]);

// The value of a node for the curve diagram: its per-stage link at the index names a row
// of the member end forces, and the value is that row's first. 0 when the link, the row
// or the results are missing.
double readCurveDiagramNodeValue(const Node* node, int16_t index);
// The diagram of one curve into the curve point buffer, placed along its chord and drawn
// when draw is set (unplaced offsets otherwise, for the automatic scale), with a value
// label at the first node's point, at every further node's and at the chord's end. False, building
// nothing, for a curve hidden, left out by the selected-members option, without nodes, or
// whose end nodes carry no per-stage links.
bool computeCurveDiagram(int16_t index, Curve* curve, bool draw);
