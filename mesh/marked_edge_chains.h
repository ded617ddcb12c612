// Edit > "Element Edge to Curve": element edges of the surface meshes marked by clicks or a
// dragged rectangle in the view while its panel is open, chained where exactly two marked edges meet at a node,
// and each chain made a curve through its nodes (a straight line for one edge, a polyline
// otherwise, closed round a loop). Undo parks the curves of the last conversion, Redo
// brings them back.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Curve;
struct Node;

// The panel, null while closed.
WindowRef edgeToCurvePanel();
void openEdgeToCurvePanel();
// The exit routine of the command: the panel goes, and the tool it found comes back when
// it closed for itself.
void closeEdgeToCurvePanel(int16_t newCode);
// A click in the view while the panel is open: the nearest edge within 5 pixels of the
// pointer is marked, alone, or with Shift added to the marks or taken out of them.
void pickElementEdgeAt(PixelPoint pointer, bool shift);
// A drag: with mode inside (windowModeInside) the edges whose two nodes lie in the
// rectangle, crossing the edges that meet it, marked alone or, with Shift, turned over.
void markElementEdgesInRect(const PixelRect& rect, uint8_t mode, bool shift);
// A press in the view while the panel is open: a dragged rectangle or a click.
void pickElementEdges(PixelPoint pointer, bool shift);
// The order + 1 points from node a to node b along the side of the first surface element
// (in table order) that has them as neighbours: a quadratic element's side is its parabola
// through corner, mid-side and corner, a linear one straight. False when none has them.
bool collectElementEdgePoints(Node* a, Node* b, int32_t order, double (*points)[3]);

void clearElementEdgeMarks();
int32_t countMarkedElementEdges();
// The marked edges into chains and curves, appended to the curve table; the number made.
int32_t convertMarkedEdgesToCurves();
// A curve through the n nodes, which it takes over; appended to the curve table. From
// surface edges its division points follow the element sides ("Edge element could not be
// found." and evenly spaced points for a pair no element has as a side), else evenly spaced.
Curve* createCurveFromNodeChain(Node* const* nodes, int32_t n, bool fromSurfaceEdges = false);

bool canUndoEdgeToCurve();
bool canRedoEdgeToCurve();
bool undoEdgeToCurve();
bool redoEdgeToCurve();
