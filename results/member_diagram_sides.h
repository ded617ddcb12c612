// The side each member's diagram is drawn on, settled so that curved members, arches and
// frames of many short elements draw all their pieces on one side; and the collinear
// continuation of a member curve across its end nodes.
// LEAST: the reference points and sides live in a table by line-element number rather
// than in the elements.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct Element;
struct Node;

struct MemberDrawingSides {
    std::vector<uint8_t> flipped;      // per line element: 1 draws on the other side
    std::vector<double> reference;     // per line element: 3 coordinates of its chain's centroid
    double modelSize = 0.0;            // largest extent of the model box
};

// Grows the chain of the curves marked (one mark per curve-table place) through straight
// continuations: at each end the unmarked member curve meeting it whose direction runs on
// best (u . v above -1), to the depth of 20 curves from where the chain began.
void extendStraightCurveChain(const Curve* curve, int16_t depth, std::vector<uint8_t>* marks);
// Every line element's reference point: the length-weighted centroid of its chain.
void assignDiagramReferencePoints(MemberDrawingSides* sides);
// The perpendicular p (unit) from the reference point to the member's line and the
// member's direction d; false when the point lies on the line (within 1e-4 of the model size).
bool computeMemberPerpendicular(const Element* element, const double reference[3], double modelSize, double d[3],
                                double p[3]);
// The side pass: each member by its perpendicular to its reference point (or by its
// dominant direction), then each curve by the majority of its members; into the record.
void settleMemberDrawingSides(MemberDrawingSides* sides);
// The box of every node of the non-continuum elements (members, interfaces, slip bars,
// embedded members, anchors, axisymmetric shells) and of the embedded bars, over the
// model's axes; an empty axis keeps 1e29 and -1e29.
void computeMemberBoundingBox(double low[3], double high[3]);
// Its largest edge; 0 without such elements.
double largestMemberBoxEdge();
// A support across the direction d at the node, or a nodal force across it.
bool hasTransverseCondition(const Node* node, const double d[3]);
// The members continuing the curve straight through its start (0) and end (1) node, each
// node joining exactly two members and holding no support or nodal force across; none
// where there is none. signs: +1 when the neighbour runs on in the curve's direction. A
// closed curve smooth through its first node has its own last and first elements.
void findContinuingNeighbours(const Curve* curve, const Element* neighbours[2], int16_t signs[2], int16_t flags[2]);
