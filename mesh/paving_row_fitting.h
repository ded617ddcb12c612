// Fitting a paving row to the wanted size before it is laid, and evening the front after:
// where a run of row segments has grown too long a wedge adds a row node, where it has
// shrunk a tuck merges two; where two front edges side by side differ in length by more
// than twice, a length transition refines the longer one. Each change adds or takes away
// front edges in pairs, so the loops stay even.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct FrontLoop;

// The row points of one run of front edges between row ends and corners, each point
// shared by the two edges of its front node. Edge e runs from front node e to node e + 1
// (of a closed run, the last edge ends at node 0).
struct RowFitting {
    std::vector<std::array<double, 2>> front;   // the run's front nodes in order
    std::vector<std::array<double, 2>> points;  // the row points
    std::vector<int32_t> rowA, rowB;            // each edge's row points; -1 where a tuck took them
    std::vector<double> density;                // each edge's wanted size
    std::vector<double> angle;                  // each edge's front angle at its end node
    std::vector<double> segment;                // scratch: each edge's row segment length
    std::vector<double> allotted;               // scratch: the length given it by a tuck
    std::vector<int32_t> wedge;                 // per node: the wedge's middle point, else -1
    std::vector<uint8_t> tucked;                // per node: its two edges close in one quadrilateral
    uint8_t closed = 0;                         // the run is the whole loop
    uint8_t tucksAllowed = 0;                   // a row was laid on the loop before
    int32_t wedgeCount = 0, tuckCount = 0;
};

// A run over the front nodes with the row point of each node (the two end points stay
// where they are unless closed); edge densities as given, angles from the places.
RowFitting makeRowFitting(const std::vector<std::array<double, 2>>& front, const std::vector<std::array<double, 2>>& row,
                          const std::vector<double>& density, bool closed);
// Fits the whole run: wedges where pairs of row segments have grown past their size by
// more than 0.4 of it (over a nearly straight or convex stretch), else tucks where a
// stretch has shrunk by 0.6 of a pair's length (once a row was laid). False when a run
// cannot be spaced again; nothing of it may be used then.
bool fitRowSegments(RowFitting* fitting);
// Fits the run's edges listed in order (positions into the run's edges).
bool fitRowRun(RowFitting* fitting, std::vector<int32_t> edges);
// Of a closed run: rotates the list so its index-th entry comes to the middle; returns
// the middle's position, or -1 for an open run (left as it is).
int32_t rotateEdgeRun(std::vector<int32_t>* edges, bool closed, int32_t index);
// The middle of first..last; on an even span the side of the smaller excess.
int32_t chooseRunSplitIndex(const RowFitting& fitting, const std::vector<int32_t>& edges, int32_t first, int32_t last);
// Hands the segment lengths of the tucked pair at index, index + 1 to the edges short of
// their size, outwards to first and last, as allotted lengths.
void distributeRowLength(RowFitting* fitting, const std::vector<int32_t>& edges, int32_t index, int32_t first, int32_t last);
// The point in the direction from p to t whose offset along the normal is the size.
std::array<double, 2> placeRowNodeAtDensity(const std::array<double, 2>& p, const std::array<double, 2>& t, const double* inwardNormal,
                                            double density);

// After a row: where two front edges side by side differ by more than twice in length at
// a sharp corner or across a narrow gap, the quadrilaterals behind them (made from
// firstElement on) are split so the front gains a node each side of the joint. Returns
// the transitions made; nothing is made where a quadrilateral would not stay convex.
int32_t balanceFrontEdgeLengths(FrontLoop* loop, size_t firstElement);
// One transition at the loop's edge: forward about its end node, backward about its start.
bool makeLengthTransition(FrontLoop* loop, size_t edge, bool forward, size_t firstElement);
