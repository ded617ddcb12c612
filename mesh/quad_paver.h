// The quadrilateral paver: rows of quadrilaterals laid from every loop of a plane
// region's boundary inwards, one row per loop and cycle. A row is kept only when each of
// its quadrilaterals is convex and of fair shape and the new loop stays clear of itself
// and of the other loops; a loop no row can advance any more is settled, and what the
// settled loops still enclose is closed by the subdivision mesher. Region coordinates
// (x, y) throughout; the elements go to regionMeshLists, counter-clockwise.
#pragma once

#include "mesh/spacing_grid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct RegionElement;
struct RegionNode;
struct RegionPolygon;

// One directed edge of the front, the unmeshed region on its left.
struct FrontEdge {
    RegionNode* nodeA;
    RegionNode* nodeB;
    double tangent[2];          // unit, from nodeA to nodeB
    double inwardNormal[2];     // unit, to the left of the tangent
    double length;
    double density;             // wanted element size along the edge
    int32_t row;                // 0 on the boundary, else the row that laid it
    uint8_t visited;            // scratch of one walk round the loop
    uint8_t transitionDone;     // a length transition was made about it: no other there
};

// A closed loop of front edges, each edge's nodeB the next one's nodeA.
struct FrontLoop {
    std::vector<FrontEdge> edges;
    uint8_t settled = 0;        // no row may be laid on it any more
};

// The state of one paving run, reset at its start.
struct PavingRun {
    std::vector<FrontLoop> loops;
    int32_t rowCount = 0;       // rows laid, over all loops
    int32_t rowQuadCount = 0;   // quadrilaterals the rows made
    int32_t closedQuadCount = 0;  // those the closing subdivision made
    int32_t rowLimit = 10000;
    uint8_t densityRefused = 0;   // the last run refused a size, and said so
    int32_t sharpCornersClosed = 0;  // by closeSharpFrontCorners, over the run
    int32_t cornerPatchesRemeshed = 0;  // bad boundary corners whose patch was filled again
    int32_t valencePairsRepaired = 0;   // pairs of three-element nodes the clean-up mended
    int32_t localQuadCount = 0;   // quadrilaterals the local front operations made
    int32_t cornerPairsClosed = 0;  // by the local operations: two sharp corners in a row
    int32_t wedgesClosed = 0;       // two corners about a flat one
    int32_t fixedCornersCut = 0;    // sharp corners of fixed nodes
    double minimumRowQuality = 0.2;  // of computeQuadShapeQuality, for a row's quadrilaterals
    std::vector<std::vector<RegionNode*>> boundary;  // the region's own loops, for the overlap repair
    int32_t overlapsRepaired = 0;   // quadrilaterals the overlap repair took back
    int32_t loopsClosed = 0;        // small loops closed by their templates during the rows
    int32_t wedgesMade = 0;         // row nodes the row fitting added
    int32_t tucksMade = 0;          // pairs of row nodes it merged
    int32_t lengthTransitions = 0;  // by balanceFrontEdgeLengths
    int32_t necksSplit = 0;         // loops cut in two where they narrowed
    int32_t foldsSplit = 0;         // loops cut in two where they folded onto themselves
    int32_t strictCornersClosed = 0;  // corners under 45 degrees closed before a cycle's rows
    uint8_t loopsJoined = 0;        // the front has been one loop: no more joining this run
    int32_t loopsJoinedCount = 0;   // holes joined to their loop during the rows
    uint8_t joinLoopsDuringRows = 1;  // holes in reach joined before each cycle's rows, else at the closing
    uint8_t rowFitting = 1;         // rows fitted to the size before they are laid, lengths evened after
    uint8_t transitionRows = 1;     // a straight side of half the spacing of its neighbours graded in two rows
    int32_t transitionUnitsMade = 0;  // four fine edges graded to two coarse ones, over the run
    uint8_t frontSmoothing = 1;     // the front's free nodes squared after every cycle
    size_t rowStartElement = 0;     // the element count when the front was last smoothed
    int32_t frontNodesSmoothed = 0;  // node moves the front smoothing kept, over the run
    MeshSizeGrid sizeGrid;        // spread from the boundary at the start, freed at the end
};
PavingRun& pavingRun();

// Where a straight run of 4k front edges between two near-square corners meets sides of
// twice its spacing, two rows grade it to half the edges: per four fine edges seven
// quadrilaterals through three new nodes on the middle row (the middle one 5/8 of a row
// up) and one on the next, the outer sides taken by the sides' own nodes. The number of
// such four-edge units made on the loop; none when a quadrilateral would fold.
int32_t layTransitionRows(FrontLoop* loop);

// 1 for a square, 0.5 for a 1 x 2 rectangle, 0 with a side of 1e-6 or less.
double computeQuadShapeQuality(const double* const corners[4]);
// The node that closes the corner O between A and B: the parallelogram point A + B - O
// pulled onto the bisector of the corner.
void computeCornerNodePosition(const double* o, const double* a, const double* b, double* p);
// The angle of the region at B between A and C (the region on the left of A-B-C):
// pi straight, pi/2 a left turn, 3pi/2 a right turn.
double computeFrontAngle(const double* a, const double* b, const double* c);

// computeQuadShapeQuality, but 0 when three fixed (boundary) corners in a row would make a
// corner flatter than about 159 degrees or sharper than about 21.
double computeGuardedQuadQuality(RegionNode* const nodes[4]);
// How well a chord from nodes[i1] to nodes[i4], cut into segments, matches the sides at
// its two ends (i0-i1, i1-i2, i3-i4, i4-i5): the smaller of the segment and their mean
// over the larger, 1 when equal, 0 when there are no sides.
double rateChordSubdivision(RegionNode* const* nodes, const int32_t positions[6], int32_t segments);
// Five quadrilaterals fanning from the loop's node start + 1 towards nodes start + 3, + 4
// and + 5 through three new nodes, each the mean of its side neighbours in the fan. False,
// with nothing made, when one would fold.
bool fillHexagonWithFiveQuads(RegionNode* const nodes[6], int32_t start);
// Fills the counter-clockwise loop of six nodes with quadrilaterals by the first template
// that fits (the nodes with fixedMark set are the region's boundary): two along the
// shortest main diagonal when no node is fixed, a rectangle's two halves, the five-quad
// fan where two sides in a row make over half the perimeter, a triangle's
// three round its centroid, four round two flat corners side by side, else the best split
// by quality. False, with nothing made, when the filling would fold.
bool fillHexagon(RegionNode* const nodes[6]);

// Fills the counter-clockwise loop of eight nodes: a square with mid-side nodes round a
// new centre, a one-by-three strip in three, or a bay split at the midpoint of N2 and N6
// into two hexagons (a regular octagon: its centre), else the best cut of one corner
// quadrilateral (its shape times rateChordSubdivision of the cut) and the hexagon left.
// False, with nothing made, when none fits or the filling would fold.
bool fillOctagon(RegionNode* const nodes[8]);

// A counter-clockwise loop of four, six or eight nodes closed by its template (fillHexagon,
// fillOctagon); false, with nothing made, for other counts or when the filling would fold.
bool fillSmallFrontLoop(RegionNode* const* nodes, int32_t count);
// An even counter-clockwise loop of up to 22 nodes cut along the chord shortest against
// the arc it spans (one, two or three segments, keeping both pieces even) again and again
// until the templates close every piece. False, with nothing made, when a piece cannot be
// cut inside the loop or an element made would not be a convex quadrilateral.
bool cutLoopIntoClosablePieces(RegionNode* const* nodes, int32_t count);
// Any even counter-clockwise loop: the templates up to eight nodes, then the cuts into
// closable pieces up to 22, else the subdivision.
// False, with nothing made, unless every element made is a convex quadrilateral.
bool fillFrontLoop(RegionNode* const* nodes, int32_t count);

// The loop through the nodes in order, closed back to the first; each edge's density its
// length, or with the run's size grid built the mean target spacing of its two nodes.
FrontLoop makeFrontLoop(const std::vector<RegionNode*>& nodes);
std::vector<RegionNode*> frontLoopNodes(const FrontLoop& loop);
// Lays one row on the loop: false, with nothing made or changed, when the row would
// fold, be of poor shape or come near the other loops or itself.
bool layFrontRow(FrontLoop* loop, const std::vector<FrontLoop>& others);
// Takes the corners sharper than 45 degrees (strict) or 50 out of the loop a row left, so
// the next row need not lay a distorted quadrilateral there. Where one side is over 1.8
// times the other, the longer is halved and one quadrilateral closes the corner on the
// element behind it; where neither is over twice the other, the corner's two neighbours
// merge (at their midpoint when both are free; never when both are fixed) and the elements
// left with a node twice are dropped. Nothing is changed where a quadrilateral would fold;
// loops of five edges or fewer are left to the closing. Returns the corners closed.
int32_t closeSharpFrontCorners(FrontLoop* loop, bool strict);
// Whether a quadrilateral on a's start, a's end, f's start and f's end (a and f two edges
// apart on one loop) keeps clear of the other front edges: none may reach into it or up to
// half a size beyond its chord, nor cross the chord. False at once when one edge is over
// three times the other and so is the chord.
bool isQuadRegionClear(const FrontEdge& a, const FrontEdge& f, const std::vector<FrontLoop>& loops);
// The two corners of a quadrilateral opposite its free corners i and i + 2 of 15 degrees
// or less (at most, then below): the pair to merge, as the sliver it is collapses.
bool findCollapsedQuadDiagonal(const RegionElement* quad, RegionNode** a, RegionNode** b);
// On every loop of more than six edges: where two nodes four edges apart have come within
// 0.3 of the smaller size they merge (a seam) and the four edges between close in one
// quadrilateral; where two corners in a row leave a narrow notch (each between 30 and 150
// degrees, together under 200, or the notch narrower than its middle edge) one
// quadrilateral closes it. Then two sharp corners in a row close in one quadrilateral, or
// with one new node, or over a wide gap with a row of two new nodes and the hexagon
// between the old and the new path; a wedge of two corners about a flat one closes in
// two quadrilaterals round one new node; a corner under 60 degrees of three fixed nodes
// is cut off. Nothing is made where a quadrilateral would fold or a new side would cross
// the front; the slivers the call made are collapsed at the end. Returns the
// quadrilaterals made.
int32_t applyFrontLocalOperations();
// The generated quadrilateral the front edge runs along (its side from the edge's end to
// its start), else null.
RegionElement* findElementBehindEdge(const FrontEdge& edge);
// Takes the quadrilateral behind the edge back into the unmeshed region, the front passing
// round its other sides (a side the front ran along goes, the others join it; loops split,
// join or vanish with it), when forced or when the edge ends at a free node inside another
// quadrilateral. False, with nothing changed, otherwise, when a side of it lies on an
// interior line or when the front would not close again.
bool removeElementBehindEdge(const FrontEdge& edge, bool forced);
// Where the front has run into quadrilaterals made earlier (a free front node inside one)
// or across the region's boundary, the quadrilaterals behind the offending edges are taken
// back, round after round, until no front node lies inside a quadrilateral; back-and-forth
// pairs of edges at a free node are cut out of the loops. Returns those taken back.
int32_t repairFrontOverlaps();
// Every loop of 2, 4, 6 or 8 edges that encloses unmeshed area (its front angles sum to no
// more than (n - 1) pi, and no other loop lies inside it) is closed at once: one of two
// edges just goes, the others are filled by their templates; a loop whose filling would
// fold stays. Returns the front edges left.
int32_t closeFrontLoops();
// Cuts every loop of eight edges or more where two of its stretches, running opposite ways,
// face each other across a neck much narrower than the shorter arc between them (an arc
// beside a convex corner of the meshed part counts half): the two nodes merge when an even
// number of edges lies between them and they are under half their edges' mean length
// apart, else a new node at the size-weighted point between them joins both pieces; an odd
// number takes a bridge of two edges unless they are over 0.8 of their two sizes apart.
// Both pieces stay even. No cut crosses the front or folds a quadrilateral. Returns the cuts.
int32_t splitLoopsAtNarrowPassages();
// Cuts every loop of ten edges or more where a free node of a distant part of it (five
// edges on or more) has come to lie over an edge facing it, at most 0.2 of the edge's size
// in front (1e-6 behind): the node merges with the end of the edge that leaves both pieces
// even, else a bridge of two edges joins it to the other end. The nearest such node goes
// first, again until none is left. Returns the cuts.
int32_t splitFoldedLoops();
// While the front is more than one loop: the node of another loop that has come nearest
// in front of an edge, within its size, joins that loop to the edge's: merged with the
// edge's nearer end when under half the edge's size in front (never two fixed nodes), else
// by a bridge of two edges run both ways. Once the front is a single loop, it does nothing
// for the rest of the run. Returns the joins.
int32_t joinFrontLoops();
// Moves the free nodes of the run's front towards the places that square the quadrilaterals
// behind them: a node of one quadrilateral (of those from firstElement on) to the corner
// that makes it square on its diagonal, a node of two about the node they share, keeping
// its distance to it (squared to the line of their far corners where it is a wedge's row
// end). Two simultaneous sweeps each way, twice. Nodes on three front edges or more,
// fixed, kept by a template, put in by a transition or a corner split, or made by the row
// just laid stay; a move that would fold a quadrilateral is taken back. The front's edges
// are measured again and the row marks cleared. Returns the node moves kept.
int32_t smoothFrontNodes(size_t firstElement);
// Below it an edge's size is refused ("Improperly assigned mesh density").
constexpr double smallestFrontDensity = 1e-6;
// Paves the region of the loops (the outer one first, each with the region on its left);
// false when a size is refused or the closing failed. The nodes made are appended to the run's node table.
bool paveRegionLoops(const std::vector<std::vector<RegionNode*>>& loops);
