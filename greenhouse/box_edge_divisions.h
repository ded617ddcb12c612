// Where the nodes of a straight edge of the solid ground box go: fine next to the frame
// bases and growing away from them, a node on every rafter frame, and down the vertical
// edges the spacing of the underground rafter parts.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;

enum BoxEdgeDivisionKind : int16_t {
    boxGradedInterval = 1, boxRefinedAtStart = 2, boxUnchanged = 3, boxRefinedAtEnd = 4, boxGroundDepth = 5
};
constexpr int16_t boxGradingRowCount = 13, boxGradingRowLength = 15;
constexpr int16_t noBoxGradingRow = -1;

// Kept by the box builder over the edges of one box.
struct BoxEdgeDivision {
    double refinementLength = 0.05;   // h: half the pedestal width
    // The row of the grading table the last graded division took; edges that must be divided
    // alike reuse it. noBoxGradingRow lets the next graded division choose.
    int16_t gradingRow = noBoxGradingRow;
};

// The division points of an edge of length `length` first divided into `count` equal
// intervals, rewritten by the kind (positions from the edge start, the last at the
// length). The graded kind reads and sets the division's gradingRow.
std::vector<double> computeBoxEdgeDivisions(BoxEdgeDivision& division, double length, int16_t count, int16_t kind);
// The same over intervals of their own lengths, `ends` from the edge start (the frames of
// a house whose gaps were edited); the graded kind fits its middle steps to each interval.
std::vector<double> computeBoxEdgeDivisionsAt(BoxEdgeDivision& division, const std::vector<double>& ends, int16_t kind);
// The edge's seeds and nodes (no line elements) at those positions; false when refused.
bool divideBoxEdgeCurve(Curve* edge, BoxEdgeDivision& division, int16_t count, int16_t kind);
// The same with line elements: an underground purlin that must meet the box's nodes.
bool divideBoxEdgeMember(Curve* member, BoxEdgeDivision& division, int16_t count, int16_t kind);
// Both over the intervals `ends` (the last taken as the edge's length).
bool divideBoxEdgeCurveAt(Curve* edge, BoxEdgeDivision& division, std::vector<double> ends, int16_t kind);
bool divideBoxEdgeMemberAt(Curve* member, BoxEdgeDivision& division, std::vector<double> ends, int16_t kind);
