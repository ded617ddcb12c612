// Division of curve chains: graded division positions, the seed points with their
// nodes along a chain, the two-node line elements between the nodes, and the commands
// that divide, divide as a whole, reverse the weights of and undivide the selected
// chains, with the number of divisions and weights of geometry/division_settings.h.
#pragma once

#include <cstdint>

struct Curve;
struct Node;

// Seed (facet) intervals per division, kept in the model file; 0 in older files counts as 1.
extern int16_t ElementOrder;
// The largest order a model file may give: an element side of a quadratic shape holds
// 2 x order + 1 points of a 256-point row, and a quadrilateral's 2 (2 x order)^2 facet
// triangles must fit a 16-bit count.
constexpr int16_t largestElementOrder = 63;
// Entries of the division position table: N may be at most one less.
constexpr int32_t divisionTableSize = 4001;
// The division positions of the last division, scaled by the chain length.
extern double DivisionPositionTable[divisionTableSize];

// False, after the notice "Max division limit exceeded.", when n divisions would not fit the table.
bool checkDivisionLimit(int32_t n);
// positions[0..n]: 0, the running sums of intervals growing by ratio^(1/(n-1)) over
// their total, 1. The last interval is ratio times the first.
void computeGradedPositions(int32_t n, double ratio, double* positions);
void computeScaledGradedPositions(int32_t n, double ratio, double length, double* positions);
// Length of one segment: a line its chord, the other kinds their display polyline.
double computeCurveSegmentLength(const Curve* segment);
double computeCurveChainLength(const Curve* chain);

// Seeds, nodes and line elements of the chain for n divisions at the ratio; false when
// n is refused. The chain's old division is cleared first.
bool divideCurveChain(Curve* chain, int32_t n, double ratio);
void clearCurveChainDivision(Curve* chain);
// The same at given positions: positions[0..n] arc lengths from 0 to the chain length;
// what was assigned to the old division stays. False when n is refused.
bool divideCurveChainAtPositions(Curve* chain, const double* positions, int32_t n);
// Seeds and nodes at the positions without line elements: the edges a volume mesher
// takes, which are no members.
bool seedCurveChainAtPositions(Curve* chain, const double* positions, int32_t n);
void createCurveLineElements(Curve* chain);
void setCurveChainDivision(Curve* chain, double first, double second);
// Distinct nodes of a chain.
int32_t countCurveChainNodes(const Curve* chain);

// The commands, on the selected chains.
void divideSelectedCurves();
void divideSelectedCurvesAsWhole();
void reverseSelectedCurveWeights();
void undivideSelectedCurves();

// Division by the element sizes around a chain's ends ("Divide Smart"). The divided
// chains are the references (divisionTag -1), or every unselected chain while the right
// button is held; the selected undivided ones (tag 0) are divided.
void divideCurvesSmart();
// The size at a point: the node spacings of the reference chains at their nearest
// visible node, weighted by 1 / distance; -1 when no reference chain contributes.
// False after its notice when too many chains would contribute.
bool estimateLocalElementSize(const double* point, double* size);
// True when a segment between two nodes of a reference chain hides the node from the point.
bool isSightLineBlocked(const double* point, const Node* node, double distance);
// Divides the chain for the sizes at its two ends; false when a size cannot be found.
bool divideCurveByEndSizes(Curve* chain);

// The undivided boundary curves of an automatic mesh: by the preset element size while it
// is applied, else by the local sizes at their ends (a curve whose ends see no divided
// curve falls back on the mean interval of the divided ones, or on 1/40 of the boundary
// and 1/4 of its shortest curve); a closed curve takes at least 8 divisions. Then a
// quadrilateral boundary gets its even count. False when a curve cannot be divided.
bool divideUndividedBoundaryCurves(Curve* const* curves, int32_t count);
// N = floor(L / size + 0.5) for linear elements (1 below 1.2 sizes), an even
// 2 floor(L / 2 size + 0.5) for quadratic ones (2 below 2.4 sizes); weights 1 : 1.
bool divideCurveByPresetSize(Curve* chain, int32_t least = 1);
// With quadrilaterals, a boundary whose line elements are not a multiple of 2 (4 for
// quadratic elements) changes one automatically divided chain by 1 (2) divisions: the one
// whose new interval comes nearest its target size.
void adjustBoundaryDivisionForQuads(Curve* const* curves, int32_t count);
// False, after "Undivided curve cannot be included as mesh boundary.", when a curve has no node.
bool checkBoundaryCurvesDivided(Curve* const* curves, int32_t count);
