// The "Nodal Reacion" window of "Draw Nodal Reaction": the reactions of picked nodes, or
// of every node of picked curves, surfaces or volumes, drawn over the view as arrows and
// moment symbols with their values, or for curves and one component as a band along the
// curve with its extremes labelled. The forces are the stored reactions, else recomputed
// from the elements; either way without the node's applied nodal loads.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct LoadCombination;
struct Node;

enum NodalReactionItem : int16_t {
    reactionTrackbar = 1, reactionScaleCombo = 3, reactionComponentCombo = 4, reactionNodeRadio = 8,
    reactionCurveRadio = 9, reactionSurfaceRadio = 10, reactionArrowsRadio = 11, reactionGraphRadio = 12,
    reactionHintText = 13
};

// An extreme of the last graph: its value and where its band end stands on the screen.
struct ReactionGraphExtreme {
    double value;
    PixelPoint nodePoint, graphPoint;
};

// The window's one record; the defaults are those of a fresh start.
struct NodalReactionDisplay {
    WindowRef window = nullptr;          // null while closed
    int16_t component = 0;               // position in the node's DOF order, -1 all
    int16_t entryCodes[7] = {-1, 0, 1, 2, 3, 4, 5};   // the global component of each combo entry
    int16_t entryCount = 1;
    uint8_t graphMode = 0;               // a graph is drawn instead of arrows
    uint8_t graphPreferred = 1;          // the representation last chosen
    double scaleFactor = 1.0;            // the trackbar's fine factor
    double graphMaximum = 0.0;           // the magnitude that scales the graphs
    int16_t toolBefore = 0;
    // The last drawing: the nodes drawn and the graph's extremes (both 0 when flat).
    int32_t drawnNodeCount = 0;
    ReactionGraphExtreme minimum{}, maximum{};
    int32_t labelCount = 0;
    int32_t drawingCount = 0;            // drawings since start
};
NodalReactionDisplay& nodalReactionDisplay();

void resetNodalReactionDisplay();
// The command "Draw Nodal Reaction".
void openNodalReactionWindow();
// The exit routine of its command: its own command and the pick tools keep it.
void closeNodalReactionWindow(int16_t newCode);
void handleNodalReactionCommand(int16_t control, int16_t notification);
// Draws the arrows or the graph of the current selection again (after a pick or a step change).
void redrawNodalForceDisplay();

// The force at the node the window draws, one value per DOF (forces, then moments): the
// stored reactions or the members' result rows, else recomputed; the node's applied nodal
// forces and moments, and the equivalent loads of the members' loads, are taken off. In a
// linear load-combination run: each shown case less its own factored loads, at the case's
// view weight. False when there is no solution to take them from.
bool getNodalReactionForDisplay(const Node* node, double forces[6]);
// The applied nodal forces and moments of the node, by DOF, of the stage shown: each set at
// its factor in `combination`, or at 1 without one.
void collectAppliedNodalLoads(const Node* node, double loads[6], const LoadCombination* combination = nullptr);
// The node's share of the loads along its trusses and frames (the negatives of the members'
// fixed-end forces, global axes), by DOF, of the stage shown; the loads the model holds and
// the members' results are left as they were.
void collectMemberLoadsAtNode(const Node* node, double loads[6], const LoadCombination* combination = nullptr);
// The unit direction of the graph at a node, perpendicular to the curve in the plane the
// normal leaves: from the previous and next nodes (either may be null).
void computeReactionGraphDirection(const Node* previous, const Node* node, const Node* next, const double normal[3],
                                   double direction[3]);
