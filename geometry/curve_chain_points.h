// Points at definite places on curves: the point of an arc at an angle and the angle
// of a point, the point halfway along a chain; the division of
// curves at their control points, and the cut of a meshed chain at one of its nodes.
#pragma once

#include <cstdint>

struct Curve;
struct ModelPoint;
struct Node;

// The point at the angle from the start of an arc or circle (about its axis); the
// centre when the radius is below 1e-5.
void computeArcPointAtAngle(const Curve* arc, double angle, double* out);
// The angle of a point of the arc's circle from its start, in [0, 2 pi).
double computeAngleOfArcPoint(const Curve* arc, const double* point);
// The point halfway along the chain's length; false when no segment holds it.
bool computeCurveChainMidpoint(const Curve* chain, double* out);

// Every selected curve gets a node at each control point and a line element per span.
void divideCurvesAtControlPoints();

// Two new chains that meet at the node, each with its part of the nodes, line elements
// and seed points; the curve table is not touched. False when the node is an end of
// the chain or not on it.
bool splitMeshedCurveChainAtNode(Curve* chain, Node* node, Curve* pair[2]);

// Cuts an undivided chain at a point of it into two chains that take its place at the
// end of the curve table: 1 when cut; 0 when the point is not on the chain or is one of
// its ends (then no point is added); -1 when the chain is divided (more than 2 nodes).
// A chain with only its two end nodes gives two chains of one division each.
// With keepLink both chains are linked back to the cut one (splitFrom).
int32_t splitCurveChainAtPoint(Curve* chain, const double* point, bool keepLink = false);
// The serial of the first chain that the curve descends from by cuts that kept their
// links, following at most 20 links; the curve's own serial (0 for none) when it was cut
// from nothing. Sound after the ancestors were destroyed.
int32_t findFirstSplitAncestor(const Curve* curve);
// The live chain of the serial; null when it is gone or the serial is 0.
Curve* findCurveBySplitSerial(int32_t serial);
// The chain's serial, handed out now when it has none, so that later cuts can be traced to it.
int32_t ensureSplitSerial(Curve* chain);
// True when the curve was cut from the chain of the serial, through at most 20 cuts that
// kept their links.
bool descendsFromSplitSerial(const Curve* curve, int32_t serial);
