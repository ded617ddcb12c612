// Curves that follow a node moved at one of their ends: each is rebuilt by its kind
// through the moved end, and its inner nodes keep their relative places along it.
#pragma once

#include <cstdint>

struct Curve;
struct Node;

// Rebuilds every listed curve (the curves that start or end at the node) so that its end
// at the node takes the node's coordinates: control-point curves move that control point,
// arcs keep their sweep, circles their centre and axis, ellipses rebuild the semi-axis
// the end lies on, rectangles square their corners again with the opposite one; other
// kinds only move the end point. The inner nodes and division points of each curve move
// to the same fraction of its length on the new shape (the records stay, so what refers
// to them follows). "Unmatching node!" for a curve the node does not end; the other
// curves are still rebuilt.
void updateCurvesAtMovedNode(const Node* node, Curve** curves, int32_t count);

// Which end of the curve the node is: 0 the start, 1 the end, -1 neither. A closed curve
// whose node list does not come back to its first node (a divided rectangle's) ends only
// at that first node: its last node lies inside it.
int16_t curveEndOfNode(const Curve* curve, const Node* node);
// Where the curve's nodes and division points lie along it, as fractions of its length
// (by angle on arcs): nodeCount + seedPointCount values, nodes first.
void measureCurveNodeFractions(const Curve* curve, double* fractions);
// The nodes and division points put back at those fractions of the curve's present shape;
// the records stay, so whatever names them follows.
void placeCurveNodesAtFractions(Curve* curve, const double* fractions);

// The arc with its end point `endIndex` (0 start, 1 end) moved, its sweep kept: the
// centre on the chord's perpendicular bisector, where turning the start by the sweep
// about the axis reaches the end; the arc's plane from its middle point when start,
// end and centre lie nearly in line.
void rebuildArcKeepingSweep(Curve* arc, int16_t endIndex);

// Sets the end (0 start, 1 end) of the curve at a place: in place for a node move, on the
// model point there for the Reshape tool.
using CurveEndPlacer = void (*)(Curve* curve, int16_t end, const double* at);
// The circle through its start about its centre and axis: the radius the distance between.
void rebuildCircle(Curve* circle);
// An ellipse (control points: the centre, then the ends of its two semi-axes) made whole
// again after one of its points moved. code 0: the start moved, 1: the end, -2: the end of
// the first semi-axis, -3: that of the second. A moved semi-axis end is turned square to the
// other semi-axis at its new length, and the ends on it follow through place; a half
// ellipse's moved end moves its centre to the middle of the two ends instead.
constexpr int16_t movedEllipseStart = 0, movedEllipseEnd = 1, movedFirstSemiAxis = -2, movedSecondSemiAxis = -3;
void rebuildEllipse(Curve* ellipse, int16_t code, CurveEndPlacer place);
