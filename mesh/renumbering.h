// Node and element renumbering: numbers are table positions, so reordering the node
// table cuts the half bandwidth of the skyline solver and reordering the element table
// the front of the frontal solver. A coordinate pre-sort, then cheap passes keyed on the
// neighbours, keeping the best order seen.
#pragma once

#include <cstdint>

// Last-action codes after a renumbering.
constexpr int16_t nodesRenumberedAction = -280, elementsRenumberedAction = -281;

// Half bandwidth of the last node renumbering or measure, times the DOFs per node.
extern int32_t equationHalfBandwidth;
// Set while results are valid: renumbering would break them, so it does nothing.
extern uint8_t renumberingResultsValid;

// The result of an interactive run, as its dialog shows it.
struct RenumberingOutcome {
    bool finished;          // false when stopped
    int32_t initial, final;  // figures as shown: node positions x DOFs per node, or the front
};

void optimizeNodeNumbering(bool interactive);
void optimizeElementNumbering(bool interactive);
// Half bandwidth of the present node order, in node positions.
void measureNodeBandwidth(int32_t* bandwidth);
// Largest number of active DOFs while the elements are taken in table order, skipping
// those the frontal solver skips (computeMaximumFrontWidth).
int32_t measureElementFront();
// DOFs per node the figures are multiplied by.
int16_t renumberingDofPerNode();
