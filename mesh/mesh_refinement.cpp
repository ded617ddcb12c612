// Subdivision of every mesh: the node makers, the per-element tables of each kind, the
// mesh and curve levels and the "Subdivide" command.
#include "mesh/mesh_refinement.h"

#include "mesh/element_uv_indices.h"

#include "attributes/records/curve_interfaces.h"
#include "attributes/records/loads.h"
#include "geometry/node_merge_grid.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/mesh_edges.h"
#include "mesh/mesh_menus.h"
#include "mesh/refined_sub_triangles.h"
#include "model/analysis_kind.h"
#include "model/model_change_record.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/model_purge.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The pair is ordered by address, so a side met as (a, b) from one element and as (b, a) from its
// neighbour gives one key. The side list and the curve's line lookup both rest on this.
std::pair<const Node*, const Node*> keyOf(const Node* a, const Node* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Same ordering as keyOf, in the array form that run.madeFrom is keyed by. Writing to or reading
// from that map with an unordered pair would miss half the shared sides and double their nodes.
std::array<const Node*, 2> madeFromKey(const Node* a, const Node* b) {
    return a < b ? std::array<const Node*, 2>{a, b} : std::array<const Node*, 2>{b, a};
}

// Null means that no node has been made from this pair so far in the run; callers take it as leave
// to make one.
Node* findMadeFrom(RefinementRun& run, const Node* a, const Node* b) {
    Node* const* at = run.madeFrom.find(madeFromKey(a, b));
    return at ? *at : nullptr;
}

// Every node made on a side or from opposite pairs passes through here, so it is also entered
// under its pair. The key names only a and b: the place may lie off the straight line between
// them, as it does for a lattice point.
Node* makeNodeAt(RefinementRun& run, Node* a, Node* b, const double* place) {
    for (int k = 0; k < 3; ++k) scratchNode->coordinates[k] = place[k];
    Node* made = commitScratchNodeMerged();
    run.madeFrom.at(madeFromKey(a, b), made);
    return made;
}

// The plain case, with no finer shape to follow: the new node stands at the mean of the two
// places, and the pair is recorded by makeNodeAt.
Node* makeNodeBetween(RefinementRun& run, Node* a, Node* b) {
    double place[3];
    for (int k = 0; k < 3; ++k) place[k] = 0.5 * (a->coordinates[k] + b->coordinates[k]);
    return makeNodeAt(run, a, b, place);
}

// Null when the node has no pair in the current lattice. run.lattice is read without a test, so
// the caller must know that a lattice is set.
const std::array<int32_t, 2>* latticePairOf(const RefinementRun& run, const Node* n) {
    auto at = run.lattice->ofNode.find(n);
    return at == run.lattice->ofNode.end() ? nullptr : &at->second;
}

// The new node takes the point at the pair: the point is tagged with it.
void settleOnPoint(RefinementRun& run, Node* node, SeedPoint* point, const std::array<int32_t, 2>& uv) {
    // Recording the pair lets a later step halve again from this node. With quad8Steps, node 16
    // settles first and node 17 is then found half way between the pairs of nodes 1 and 16.
    run.lattice->ofNode[node] = uv;
    point->node = node;
}

// Serves to choose the shorter of two opposite pairs when a centre has no lattice point.
double distanceBetween(const Node* a, const Node* b) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (a->coordinates[k] - b->coordinates[k]) * (a->coordinates[k] - b->coordinates[k]);
    return std::sqrt(s);
}

// One new node of a table: a midpoint of two local nodes, or a centre of two opposite pairs.
struct NodeStep {
    // The letters index the element's local nodes, which the steps extend as they go. A step may
    // read the target of an earlier one, so the order within a table matters: a source must be
    // filled before it is used.
    int8_t target, a, b, c, d;   // c < 0: mid(a, b); else centre(a,b | c,d)
};
// Stands in the c place of a midpoint step; the d beside it is then a filler that is not read.
constexpr int8_t M = -1;

// The tables of one element kind: the new nodes in the order made, then the children.
struct SubdivisionTable {
    // Both the key by which tableFor finds the table and the stride of the children list: node k
    // of child c stands at children[c * nodeCount + k].
    int8_t nodeCount;
    const NodeStep* steps;
    int8_t stepCount;
    const int8_t* children;   // 4 or 8 lists of nodeCount local indices
    int8_t childCount;
    // Null with a count of 0 for the solid kinds, whose subdivision makes no side records.
    const int8_t (*edges)[2];  // surface kinds: the sides of the children, in order
    int8_t edgeCount;
};

// Surface kinds: the mid node of side i (node i to node i + 1) is new node count + i first.
constexpr NodeStep quad4Steps[] = {{8, 4, 6, 5, 7}};
// The side middles take 6 to 11 (six nodes, six sides), so the inner nodes start at 12. Each
// halves a line between two of the parent's own middle nodes 1, 3 and 5.
constexpr NodeStep tria6Steps[] = {{12, 1, 3, M, 0}, {13, 3, 5, M, 0}, {14, 5, 1, M, 0}};
// The centre 16 has to come first, since the four steps after it halve the lines from the side
// nodes 1, 3, 5 and 7 to it.
constexpr NodeStep quad8Steps[] = {{16, 1, 5, 3, 7}, {17, 1, 16, M, 0}, {18, 3, 16, M, 0}, {19, 5, 16, M, 0},
                                   {20, 7, 16, M, 0}};
// Nodes 3, 4 and 5 are the middles of sides 0-1, 1-2 and 2-0. Three children start at a parent
// corner, (0,3,5), (1,4,3) and (2,5,4), and (3,4,5) fills the middle. All four turn the way the
// parent does, which a changed order must keep.
constexpr int8_t tria3Children[] = {0, 3, 5, 1, 4, 3, 2, 5, 4, 3, 4, 5};
// Each child starts at its parent corner and has the centre 8 as its third node, opposite that
// corner.
constexpr int8_t quad4Children[] = {0, 4, 8, 7, 1, 5, 8, 4, 2, 6, 8, 5, 3, 7, 8, 6};
// Corner and middle nodes alternate round each child. The first has corners 0, 1, 5 with 6 between
// 0 and 1, 14 between 1 and 5, and 11 between 5 and 0; the last is the inner triangle of the
// parent's nodes 1, 3, 5.
constexpr int8_t tria6Children[] = {0, 6, 1, 14, 5, 11, 1, 7, 2, 8, 3, 12, 3, 9, 4, 10, 5, 13, 1, 12, 3, 13, 5, 14};
// The first child has corners 0, 1, 16, 7 with middles 8, 17, 20, 15 between them. The centre 16
// is a corner of all four children.
constexpr int8_t quad8Children[] = {0, 8, 1, 17, 16, 20, 7, 15, 1, 9,  2, 10, 3, 18, 16, 17,
                                    3, 11, 4, 12, 5, 19, 16, 18, 5, 13, 6, 14, 7, 20, 16, 19};
// The halves of the outer sides come first, then the inner sides: 6 + 3 for three nodes, 8 + 4 for
// four, 12 + 6 for six and 16 + 8 for eight. An inner side stands here once although two children
// share it.
constexpr int8_t tria3Edges[][2] = {{0, 3}, {3, 1}, {1, 4}, {4, 2}, {2, 5}, {5, 0}, {3, 4}, {4, 5}, {5, 3}};
constexpr int8_t quad4Edges[][2] = {{0, 4}, {4, 1}, {1, 5}, {5, 2}, {2, 6}, {6, 3},
                                    {3, 7}, {7, 0}, {4, 8}, {5, 8}, {6, 8}, {7, 8}};
constexpr int8_t tria6Edges[][2] = {{0, 6},  {6, 1},  {1, 7}, {7, 2},  {2, 8},  {8, 3},  {3, 9},  {9, 4},  {4, 10},
                                    {10, 5}, {5, 11}, {11, 0}, {1, 12}, {12, 3}, {3, 13}, {13, 5}, {5, 14}, {14, 1}};
constexpr int8_t quad8Edges[][2] = {{0, 8},  {8, 1},  {1, 9},   {9, 2},   {2, 10},  {10, 3},  {3, 11},  {11, 4},
                                    {4, 12}, {12, 5}, {5, 13},  {13, 6},  {6, 14},  {14, 7},  {7, 15},  {15, 0},
                                    {1, 17}, {17, 16}, {3, 18}, {18, 16}, {5, 19}, {19, 16}, {7, 20}, {20, 16}};

// The numbers in a row must match its arrays: the step count, four children, and the edge count.
// They are not derived from the arrays, so a change to a table needs the same change here.
constexpr SubdivisionTable surfaceTables[] = {
    {3, nullptr, 0, tria3Children, 4, tria3Edges, 9},
    {4, quad4Steps, 1, quad4Children, 4, quad4Edges, 12},
    {6, tria6Steps, 3, tria6Children, 4, tria6Edges, 18},
    {8, quad8Steps, 5, quad8Children, 4, quad8Edges, 24},
};

// One node per edge of the tetrahedron, at 4 to 9; no centre is needed, as the children meet only
// at these and the corners.
constexpr NodeStep tetra4Steps[] = {{4, 0, 1, M, 0}, {5, 1, 2, M, 0}, {6, 0, 2, M, 0},
                                    {7, 0, 3, M, 0}, {8, 1, 3, M, 0}, {9, 2, 3, M, 0}};
// Four children cut off the corners, the one at corner 3 keeping it as its last node. The
// octahedron left between them is cut into four round the diagonal from 6 to 8, so both nodes
// appear in each of the last four lists.
constexpr int8_t tetra4Children[] = {0, 4, 6, 7, 1, 5, 4, 8, 2, 6, 5, 9, 7, 8, 9, 3,
                                     4, 6, 7, 8, 4, 5, 6, 8, 5, 9, 6, 8, 6, 9, 7, 8};
// The targets are not in rising order: localNodesOf sizes its list by the highest one, 34,
// beforehand. The 25 steps fill 10 to 34 without a gap. Node 34, between 5 and 7, lies inside the
// element, on the diagonal that the inner children share.
constexpr NodeStep tetra10Steps[] = {
    {10, 0, 1, M, 0}, {11, 1, 2, M, 0}, {12, 2, 3, M, 0}, {13, 3, 4, M, 0}, {14, 4, 5, M, 0}, {15, 5, 0, M, 0},
    {25, 4, 8, M, 0}, {33, 8, 9, M, 0}, {31, 9, 6, M, 0}, {19, 6, 0, M, 0}, {22, 2, 7, M, 0}, {32, 7, 9, M, 0},
    {17, 1, 3, M, 0}, {18, 3, 5, M, 0}, {16, 1, 5, M, 0}, {26, 5, 8, M, 0}, {30, 6, 8, M, 0}, {27, 5, 6, M, 0},
    {21, 1, 7, M, 0}, {28, 6, 7, M, 0}, {20, 1, 6, M, 0}, {23, 3, 7, M, 0}, {24, 3, 8, M, 0}, {29, 7, 8, M, 0},
    {34, 5, 7, M, 0}};
// A child lists its base as corner, middle, corner and so on, then the three middles toward the
// apex, then the apex. The first has corners 0, 1, 5 and apex 6. Four corner children come first,
// then four round the diagonal 5-7 with its middle 34.
constexpr int8_t tetra10Children[] = {
    0, 10, 1, 16, 5, 15, 19, 20, 27, 6, 1, 11, 2, 12, 3, 17, 21, 22, 23, 7, 5, 18, 3, 13, 4, 14, 26, 24, 25, 8,
    6, 28, 7, 29, 8, 30, 31, 32, 33, 9, 1, 16, 5, 27, 6, 20, 21, 34, 28, 7, 1, 17, 3, 18, 5, 16, 21, 23, 34, 7,
    3, 24, 8, 26, 5, 18, 23, 29, 34, 7, 5, 26, 8, 30, 6, 27, 34, 29, 28, 7};
// The nine edge middles 6 to 14 must precede the face centres 15, 16 and 17, which are made from
// them: 15 takes the pairs 6,12 and 9,10 round the face of corners 0, 1, 4, 3.
constexpr NodeStep wedge6Steps[] = {{6, 0, 1, M, 0},  {7, 1, 2, M, 0},   {8, 0, 2, M, 0},   {9, 0, 3, M, 0},
                                    {10, 1, 4, M, 0}, {11, 2, 5, M, 0},  {12, 3, 4, M, 0},  {13, 4, 5, M, 0},
                                    {14, 3, 5, M, 0}, {15, 6, 12, 9, 10}, {16, 7, 13, 10, 11}, {17, 9, 11, 8, 14}};
// The four children at corners 0 to 2 and between them come first, then the four toward 3 to 5.
// The two layers share the middle triangle of nodes 9, 10, 11, 15, 16 and 17.
constexpr int8_t wedge6Children[] = {0,  6,  8,  9,  15, 17, 6,  7,  8,  15, 16, 17, 1,  7,  6,  10,
                                     16, 15, 2,  8,  7,  11, 17, 16, 9,  15, 17, 3,  12, 14, 15, 16,
                                     17, 12, 13, 14, 10, 16, 15, 4,  13, 12, 11, 17, 16, 5,  14, 13};
// The three quadrilateral face centres come first, as many of the midpoints after them halve a
// line that ends in one: 33 lies between 6 and 15. The 42 steps fill the places 15 to 56.
constexpr NodeStep wedge15Steps[] = {
    {15, 1, 10, 6, 7}, {16, 3, 12, 7, 8}, {17, 6, 8, 5, 14}, {18, 0, 1, M, 0},   {19, 1, 2, M, 0},
    {20, 2, 3, M, 0},  {21, 3, 4, M, 0},  {22, 4, 5, M, 0},  {23, 5, 0, M, 0},   {25, 1, 3, M, 0},
    {26, 3, 5, M, 0},  {24, 5, 1, M, 0},  {33, 6, 15, M, 0}, {34, 15, 7, M, 0},  {35, 7, 16, M, 0},
    {36, 16, 8, M, 0}, {37, 8, 17, M, 0}, {38, 17, 6, M, 0}, {40, 15, 16, M, 0}, {41, 16, 17, M, 0},
    {39, 17, 15, M, 0}, {48, 9, 10, M, 0}, {49, 10, 11, M, 0}, {50, 11, 12, M, 0}, {51, 12, 13, M, 0},
    {52, 13, 14, M, 0}, {53, 14, 9, M, 0}, {55, 10, 12, M, 0}, {56, 12, 14, M, 0}, {54, 14, 10, M, 0},
    {27, 0, 6, M, 0},  {28, 1, 15, M, 0}, {29, 2, 7, M, 0},  {30, 3, 16, M, 0},  {31, 4, 8, M, 0},
    {32, 5, 17, M, 0}, {42, 6, 9, M, 0},  {43, 15, 10, M, 0}, {44, 7, 11, M, 0}, {45, 16, 12, M, 0},
    {46, 8, 13, M, 0}, {47, 17, 14, M, 0}};
// The first four children reach from the middle layer (6, 7, 8, 15, 16, 17) to nodes 9 to 14, the
// last four from nodes 0 to 5 up to the middle layer. Each list gives six base nodes, three
// upright middles and six top nodes.
constexpr int8_t wedge15Children[] = {
    6,  33, 15, 39, 17, 38, 42, 43, 47, 9,  48, 10, 54, 14, 53, 15, 40, 16, 41, 17, 39, 43, 45, 47, 10, 55, 12, 56, 14, 54,
    15, 34, 7,  35, 16, 40, 43, 44, 45, 10, 49, 11, 50, 12, 55, 17, 41, 16, 36, 8,  37, 47, 45, 46, 14, 56, 12, 51, 13, 52,
    0,  18, 1,  24, 5,  23, 27, 28, 32, 6,  33, 15, 39, 17, 38, 1,  25, 3,  26, 5,  24, 28, 30, 32, 15, 40, 16, 41, 17, 39,
    1,  19, 2,  20, 3,  25, 28, 29, 30, 15, 34, 7,  35, 16, 40, 3,  21, 4,  22, 5,  26, 30, 31, 32, 16, 36, 8,  37, 17, 41};
// Twelve edge middles, then the side face centres 14, 16, 18 and 20, which use them. The body
// centre 21 is made from those four centres and so can only follow them; 12 and 26 are the centres
// of the two remaining faces.
constexpr NodeStep hexa8Steps[] = {
    {8, 0, 1, M, 0},   {9, 1, 2, M, 0},   {10, 2, 3, M, 0},   {11, 3, 0, M, 0},     {13, 0, 4, M, 0},
    {15, 1, 5, M, 0},  {17, 2, 6, M, 0},  {19, 3, 7, M, 0},   {22, 4, 5, M, 0},     {23, 5, 6, M, 0},
    {24, 6, 7, M, 0},  {25, 4, 7, M, 0},  {14, 8, 22, 13, 15}, {16, 9, 23, 15, 17}, {18, 10, 24, 17, 19},
    {20, 11, 25, 13, 19}, {12, 8, 10, 9, 11}, {21, 14, 18, 16, 20}, {26, 22, 24, 23, 25}};
// One child per parent corner, four in each layer, and the body centre 21 belongs to all eight.
constexpr int8_t hexa8Children[] = {0,  8,  12, 11, 13, 14, 21, 20, 8,  1,  9,  12, 14, 15, 16, 21,
                                    12, 9,  2,  10, 21, 16, 17, 18, 11, 12, 10, 3,  20, 21, 18, 19,
                                    13, 14, 21, 20, 4,  22, 26, 25, 14, 15, 16, 21, 22, 5,  23, 26,
                                    21, 16, 17, 18, 26, 23, 6,  24, 20, 21, 18, 19, 25, 26, 24, 7};
// The seven centres lead: four side faces, one end face, the body centre 54 made from the side
// centres, then the other end face at 76. The midpoints follow, several of them halving lines to
// these centres. The 61 steps fill the places 20 to 80.
constexpr NodeStep hexa20Steps[] = {
    {43, 1, 13, 8, 9},  {46, 3, 15, 9, 10}, {49, 10, 11, 5, 17}, {52, 7, 19, 8, 11}, {28, 1, 5, 3, 7},
    {54, 43, 49, 52, 46}, {76, 13, 17, 15, 19}, {20, 0, 1, M, 0},  {21, 1, 2, M, 0},   {22, 2, 3, M, 0},
    {23, 3, 4, M, 0},   {24, 4, 5, M, 0},   {25, 5, 6, M, 0},   {26, 6, 7, M, 0},   {27, 7, 0, M, 0},
    {29, 1, 28, M, 0},  {30, 3, 28, M, 0},  {31, 5, 28, M, 0},  {32, 7, 28, M, 0},  {33, 0, 8, M, 0},
    {34, 1, 43, M, 0},  {35, 2, 9, M, 0},   {36, 3, 46, M, 0},  {37, 4, 10, M, 0},  {38, 5, 49, M, 0},
    {39, 6, 11, M, 0},  {40, 7, 52, M, 0},  {42, 8, 43, M, 0},  {44, 43, 9, M, 0},  {45, 9, 46, M, 0},
    {47, 46, 10, M, 0}, {48, 10, 49, M, 0}, {50, 49, 11, M, 0}, {51, 11, 52, M, 0}, {53, 52, 8, M, 0},
    {55, 43, 54, M, 0}, {56, 46, 54, M, 0}, {57, 49, 54, M, 0}, {58, 52, 54, M, 0}, {41, 28, 54, M, 0},
    {67, 54, 76, M, 0}, {59, 8, 12, M, 0},  {60, 43, 13, M, 0}, {61, 9, 14, M, 0},  {62, 46, 15, M, 0},
    {63, 10, 16, M, 0}, {64, 49, 17, M, 0}, {65, 11, 18, M, 0}, {66, 52, 19, M, 0}, {68, 12, 13, M, 0},
    {69, 13, 14, M, 0}, {70, 14, 15, M, 0}, {71, 15, 16, M, 0}, {72, 16, 17, M, 0}, {73, 17, 18, M, 0},
    {74, 18, 19, M, 0}, {75, 19, 12, M, 0}, {77, 13, 76, M, 0}, {78, 15, 76, M, 0}, {79, 17, 76, M, 0},
    {80, 19, 76, M, 0}};
// A list holds eight nodes round one end, four upright middles, then eight round the other end.
// The first four children lie between the middle layer and nodes 12 to 19, the last four between
// nodes 0 to 7 and the middle layer.
constexpr int8_t hexa20Children[] = {
    8,  42, 43, 55, 54, 58, 52, 53, 59, 60, 67, 66, 12, 68, 13, 77, 76, 80, 19, 75,
    43, 44, 9,  45, 46, 56, 54, 55, 60, 61, 62, 67, 13, 69, 14, 70, 15, 78, 76, 77,
    52, 58, 54, 57, 49, 50, 11, 51, 66, 67, 64, 65, 19, 80, 76, 79, 17, 73, 18, 74,
    54, 56, 46, 47, 10, 48, 49, 57, 67, 62, 63, 64, 76, 78, 15, 71, 16, 72, 17, 79,
    0,  20, 1,  29, 28, 32, 7,  27, 33, 34, 41, 40, 8,  42, 43, 55, 54, 58, 52, 53,
    1,  21, 2,  22, 3,  30, 28, 29, 34, 35, 36, 41, 43, 44, 9,  45, 46, 56, 54, 55,
    7,  32, 28, 31, 5,  25, 6,  26, 40, 41, 38, 39, 52, 58, 54, 57, 49, 50, 11, 51,
    28, 30, 3,  23, 4,  24, 5,  31, 41, 36, 37, 38, 54, 56, 46, 47, 10, 48, 49, 57};

// Eight children in each kind. A row's step count has to equal the length of its step array, for
// example 19 for the eight-node solid, whose targets run from 8 to 26.
constexpr SubdivisionTable volumeTables[] = {
    {4, tetra4Steps, 6, tetra4Children, 8, nullptr, 0},
    {6, wedge6Steps, 12, wedge6Children, 8, nullptr, 0},
    {8, hexa8Steps, 19, hexa8Children, 8, nullptr, 0},
    {10, tetra10Steps, 25, tetra10Children, 8, nullptr, 0},
    {15, wedge15Steps, 42, wedge15Children, 8, nullptr, 0},
    {20, hexa20Steps, 61, hexa20Children, 8, nullptr, 0},
};

// The node count alone does not name the kind: 4, 6 and 8 nodes occur among the surface tables and
// the solid ones, so the caller says which set to search.
const SubdivisionTable* tableFor(int32_t nodeCount, bool solid) {
    if (solid) {
        for (const SubdivisionTable& t : volumeTables)
            if (t.nodeCount == nodeCount) return &t;
    } else {
        for (const SubdivisionTable& t : surfaceTables)
            if (t.nodeCount == nodeCount) return &t;
    }
    // No table for this count: the subdividing functions then add no children, and the rebuild
    // keeps the element as it is.
    return nullptr;
}

// The element's nodes, then the new ones of the table at their local indices.
std::vector<Node*> localNodesOf(RefinementRun& run, const Element* element, const SubdivisionTable& table,
                                bool solid) {
    const int n = element->nodeCount;
    std::vector<Node*> local(element->nodes, element->nodes + n);
    // The list is sized once for the highest index to come. A four-node surface has side middles
    // up to 7 and a step target 8, so 9 places; a three-node one has no steps and ends at 2 * 3 -
    // 1 = 5, so 6 places.
    int highest = n - 1;
    for (int i = 0; i < table.stepCount; ++i) highest = std::max<int>(highest, table.steps[i].target);
    if (!solid) highest = std::max(highest, 2 * n - 1);
    local.resize((size_t)highest + 1, nullptr);
    // The side middles must exist before the steps run, since quad4Steps makes its centre from 4
    // to 7. The last side wraps round: for four nodes, side 3 joins node 3 to node 0 and its
    // middle is node 7.
    if (!solid)
        for (int i = 0; i < n; ++i) local[(size_t)(n + i)] = getEdgeMidNode(run, local[(size_t)i], local[(size_t)((i + 1) % n)]);
    // Run in table order, because later steps read places that earlier ones have filled; a place
    // not yet reached holds null.
    for (int i = 0; i < table.stepCount; ++i) {
        const NodeStep& s = table.steps[i];
        local[(size_t)s.target] = s.c < 0 ? getEdgeMidNode(run, local[(size_t)s.a], local[(size_t)s.b])
                                          : getQuadCentreNode(run, local[(size_t)s.a], local[(size_t)s.b],
                                                              local[(size_t)s.c], local[(size_t)s.d]);
    }
    return local;
}

// Appends the children of one parent to a list that may already hold those of earlier elements,
// which is why the start is remembered. The loads go over last, while the parent record still
// exists to be found in the load sets.
void makeChildren(RefinementRun& run, const Element* parent, const SubdivisionTable& table,
                  const std::vector<Node*>& local, int32_t dimension, std::vector<Element*>& children) {
    const size_t first = children.size();
    run.takeRecords(table.nodeCount, dimension, table.childCount, children);
    for (int c = 0; c < table.childCount; ++c) {
        Element* child = children[first + (size_t)c];
        copyElementAttributes(parent, child);
        // The flat table read by child and place: for three nodes, child 1, place 2 is entry 5 of
        // tria3Children, which is 3, the middle of side 0-1.
        for (int k = 0; k < table.nodeCount; ++k) child->nodes[k] = local[(size_t)table.children[c * table.nodeCount + k]];
    }
    transferElementLoadsToChildren(parent, children.data() + first, table.childCount);
}

// While one surface element is reworked: its lattice, when ElementOrder is above 1 and its
// sub-triangles are a whole lattice, so that its new nodes sit on their points.
struct LatticeScope {
    RefinementRun& run;
    // Held in the scope itself, with run.lattice pointing to it. The scope must therefore outlive
    // the making of the nodes and the sharing of the sub-triangles.
    ElementUvIndices lattice;
    bool on;
    LatticeScope(RefinementRun& r, const Element* element) : run(r) {
        // When no lattice can be built, run.lattice is null and the node makers fall back to
        // straight midpoints; the element is still reworked.
        on = buildElementLattice(element, lattice);
        run.lattice = on ? &lattice : nullptr;
    }
    // Clears the pointer before the lattice goes away. The volume steps open no scope and rely on
    // finding null here.
    ~LatticeScope() { run.lattice = nullptr; }
};

// Each piece takes its share of the parent's sub-triangles. A triangle of four cut into four
// first has its sub-triangles rewritten as the pieces, so each piece takes itself, its
// vertices in its node order; the points stay the same, and so do their lattice pairs.
void shareSubTriangles(Element* parent, Element* const* pieces, size_t count, const ElementUvIndices& lattice) {
    // Has to run before the sharing loop, which reads the parent's triangles in the state this
    // call leaves them.
    replaceFourSubTrianglePoints(parent, pieces, (int32_t)count);
    for (size_t i = 0; i < count; ++i)
        distributeSubTrianglesToChild(pieces[i], parent->triangles, parent->triangleCount, lattice);
}

}  // namespace

// The order of preference is a node already made from the pair, then the lattice point half way,
// then the straight midpoint. An existing node is not moved, but it is still tied to this
// element's point, so that neighbours share the node while each keeps its own lattice entry.
Node* getEdgeMidNode(RefinementRun& run, Node* a, Node* b) {
    SeedPoint* point = nullptr;
    std::array<int32_t, 2> uv{};
    // latticePairOf reads run.lattice unchecked, hence the test. Either pair may still be null,
    // for a node that has no place on the lattice.
    const std::array<int32_t, 2>*ua = run.lattice ? latticePairOf(run, a) : nullptr, *ub = run.lattice ? latticePairOf(run, b) : nullptr;
    // An odd sum has no lattice point half way: the straight midpoint serves.
    if (ua && ub && ((*ua)[0] + (*ub)[0]) % 2 == 0 && ((*ua)[1] + (*ub)[1]) % 2 == 0) {
        // Both sums are even here, so the halves are exact: (0, 0) and (4, 2) give (2, 1). From
        // (0, 0) and (3, 0) this step is not reached.
        uv = {((*ua)[0] + (*ub)[0]) / 2, ((*ua)[1] + (*ub)[1]) / 2};
        point = findElementPointAtUv(*run.lattice, uv);
    }
    // The lookup is what keeps the mesh connected: the second element at a side gets the node the
    // first one made, whichever way round it names the ends.
    Node* made = findMadeFrom(run, a, b);
    if (!made) made = point ? makeNodeAt(run, a, b, point->coordinates) : makeNodeBetween(run, a, b);
    // Done for a found node too: the lattice belongs to one element, so a node made by a neighbour
    // has no pair in it yet.
    if (point) settleOnPoint(run, made, point, uv);
    return made;
}

// p, q and r, s are two opposite pairs round one centre. The result is recorded under only one of
// them, so the lookup has to try both before a node is made; otherwise two elements at a shared
// face could each make their own.
Node* getQuadCentreNode(RefinementRun& run, Node* p, Node* q, Node* r, Node* s) {
    Node* found = findMadeFrom(run, p, q);
    // Tables may name the pairs in either order: wedge15Steps gives 6, 8 and then 5, 14 for node
    // 17, wedge15Centres the other way round.
    if (!found) found = findMadeFrom(run, r, s);
    // Three pairs are enough, since the centre takes one index from p and the other from r; s is
    // not looked up.
    const std::array<int32_t, 2>*up = run.lattice ? latticePairOf(run, p) : nullptr,
                                 *uq = run.lattice ? latticePairOf(run, q) : nullptr,
                                 *ur = run.lattice ? latticePairOf(run, r) : nullptr;
    if (up && uq && ur) {
        // Across the sides: the centre takes p's column and r's row, or r's column and p's row.
        const bool alongV = std::abs((*up)[0] - (*uq)[0]) < std::abs((*up)[1] - (*uq)[1]);
        // With p = (2, 0), q = (2, 4) and r = (4, 2) the line from p to q runs along the second
        // index, so the centre is p's 2 and r's 2: (2, 2). With p = (0, 2), q = (4, 2) and r = (2,
        // 0) the other branch gives the same.
        const std::array<int32_t, 2> uv = alongV ? std::array<int32_t, 2>{(*up)[0], (*ur)[1]}
                                                 : std::array<int32_t, 2>{(*ur)[0], (*up)[1]};
        if (SeedPoint* point = findElementPointAtUv(*run.lattice, uv)) {
            Node* made = found ? found : makeNodeAt(run, p, q, point->coordinates);
            settleOnPoint(run, made, point, uv);
            return made;
        }
    }
    // Reached without a lattice, or when it has no point at the pair: a centre made earlier still
    // goes before a new one.
    if (found) return found;
    // The centre halves the shorter of the two lines, and r, s on a tie. The node is entered under
    // the pair that was used, which the double lookup above allows for.
    if (distanceBetween(p, q) < distanceBetween(r, s)) return makeNodeBetween(run, p, q);
    return makeNodeBetween(run, r, s);
}

// Records come from stocks kept by node count and dimension, created in blocks instead of one by
// one. The records are appended to the list; those not handed out stay in the run until it ends.
void RefinementRun::takeRecords(int32_t nodeCount, int32_t dimension, int32_t count, std::vector<Element*>& to) {
    SpareRecords* spare = nullptr;
    // The pointer into the list of stocks is used only within this call, as adding another stock
    // could move them.
    for (SpareRecords& s : spares)
        if (s.nodeCount == nodeCount && s.dimension == dimension) spare = &s;
    if (!spare) spare = &spares.emplace_back(SpareRecords{nodeCount, dimension, {}, 64});
    if ((int32_t)spare->records.size() < count) {
        // Blocks grow to a few thousand records, so that a small mesh takes few spare ones.
        const int32_t made = std::max(count, spare->nextBlock);
        // The block size doubles from 64 up to 4096. A larger request is still met, because the
        // block made is at least as big as the count asked for.
        spare->nextBlock = std::min(2 * spare->nextBlock, 4096);
        std::vector<Element*> block((size_t)made);
        createElementRecords(block.data(), made, nodeCount, dimension);
        // Handed out from the back: the block's first record goes first.
        spare->records.insert(spare->records.begin(), block.rbegin(), block.rend());
    }
    // A record leaves the stock as it is handed out, so the run no longer owns it and its
    // destructor will not free it.
    for (int32_t i = 0; i < count; ++i) {
        to.push_back(spare->records.back());
        spare->records.pop_back();
    }
}

// Frees only the records nobody took; those in use by the meshes were removed from the stocks when
// handed out.
RefinementRun::~RefinementRun() {
    for (SpareRecords& s : spares)
        for (Element* e : s.records) freeElementRecord(e);
}

// Gives a new element the sets of the one it comes from: property, field, connectivity and local
// axis sets. Nodes, sub-triangles and loads are not touched; other functions see to those.
void copyElementAttributes(const Element* from, Element* to) {
    to->propertySet = from->propertySet;
    to->secondFieldPropertySet = from->secondFieldPropertySet;
    to->connectivitySet = from->connectivitySet;
    to->fieldSetA = from->fieldSetA;
    to->fieldSetB = from->fieldSetB;
    to->fieldSetC = from->fieldSetC;
    to->localAxisSet = from->localAxisSet;
    // Outside a staged analysis the per-stage lists are not looked at.
    if (!analysisSettings.staged) return;
    for (int32_t i = 0; i < stageTables.stageCount; ++i) {
        // Copied entry by entry into the new element's own list, and only if both elements have
        // one; sharing the list itself would tie the child to its parent's memory.
        if (from->stagePropertySets && to->stagePropertySets) to->stagePropertySets[i] = from->stagePropertySets[i];
        if (from->stageSecondFieldPropertySets && to->stageSecondFieldPropertySets)
            to->stageSecondFieldPropertySets[i] = from->stageSecondFieldPropertySets[i];
    }
}

// Load sets name elements by pointer, so each mention of the parent must be passed on before its
// record is deleted. The first child takes over the parent's place and the others are appended: a
// parent at place 2 of 5 with four children leaves child 0 at place 2 and the others at 5 to 7.
void transferElementLoadsToChildren(const Element* parent, Element* const* children, int32_t n) {
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        const int16_t kind = set->objectKind;
        // Sets of other kinds do not list elements, so their entries are not compared.
        if (kind != loadObjectLineElements && kind != loadObjectSurfaceElements && kind != loadObjectVolumeElements)
            continue;
        // Walks down from the old end, so the children appended on the way lie above k and are not
        // visited.
        for (int32_t k = set->objectCount - 1; k >= 0; --k) {
            if (set->objects[k] != parent) continue;
            set->objects[k] = children[0];
            const int16_t stageState = set->objectStageStates ? set->objectStageStates[k] : 0;
            for (int32_t c = 1; c < n; ++c) {
                appendLoadSetObject(set, children[c]);
                set->objectStageStates[set->objectCount - 1] = stageState;
            }
        }
    }
}

// The same lookup that the subdivision makes, so a yes here means that a table will be found
// there.
bool isSubdividableElement(const Element* element, bool solid) { return tableFor(element->nodeCount, solid); }

// The insertion tells whether the side is new. A side shared by two elements is offered twice,
// perhaps in opposite directions, and gets one record; a side entered in the list beforehand gets
// none.
void RefinedEdges::offer(Node* a, Node* b) {
    if (!listed.insert(keyOf(a, b)).second) return;
    records.push_back(createSurfaceEdgeRecord(a, b));
}

// Sets up the lattice, makes the new nodes, makes the children, shares out the sub-triangles and
// offers the sides, in that order: the nodes need the lattice, and the sharing needs children that
// already have their nodes.
void subdivideSurfaceElement(RefinementRun& run, Element* element, std::vector<Element*>& children,
                             RefinedEdges& edges) {
    const SubdivisionTable* table = tableFor(element->nodeCount, false);
    // Returning with the list unchanged is the signal on which keepOrReplace keeps the element.
    if (!table) return;
    LatticeScope scope(run, element);
    const std::vector<Node*> local = localNodesOf(run, element, *table, false);
    const size_t first = children.size();
    makeChildren(run, element, *table, local, 2, children);
    // Without a lattice the children get no sub-triangles here; refreshSubTriangulations provides
    // them after the whole mesh has been done.
    if (scope.on) shareSubTriangles(element, children.data() + first, children.size() - first, scope.lattice);
    for (int i = 0; i < table->edgeCount; ++i)
        edges.offer(local[(size_t)table->edges[i][0]], local[(size_t)table->edges[i][1]]);
}

// Solids have no sub-triangles to follow, but their nodes still come from the shared lookups, so
// sides and faces already cut by the surfaces keep those nodes.
void subdivideVolumeElement(RefinementRun& run, Element* element, std::vector<Element*>& children) {
    const SubdivisionTable* table = tableFor(element->nodeCount, true);
    if (!table) return;
    makeChildren(run, element, *table, localNodesOf(run, element, *table, true), 3, children);
}

namespace {

// The listed nodes stay in their order; the other nodes of the elements follow in node-table order.
void extendNodeList(Node**& nodes, int32_t& count, Element* const* elements, int32_t elementCount) {
    // Marks in place of a set: the elements' nodes 1, the listed ones 0; each node still
    // marked is taken at its first sight and unmarked, then sorted into table order.
    for (int32_t e = 0; e < elementCount; ++e)
        for (int k = 0; k < elements[e]->nodeCount; ++k) elements[e]->nodes[k]->meshMark = 1;
    // Must follow the marking loop: it takes the mark off the nodes already listed, so what is
    // still marked afterwards is exactly what has to be added.
    for (int32_t i = 0; i < count; ++i) nodes[i]->meshMark = 0;
    std::vector<Node*> added;
    for (int32_t e = 0; e < elementCount; ++e)
        for (int k = 0; k < elements[e]->nodeCount; ++k)
            if (Node* n = elements[e]->nodes[k]; n->meshMark) {
                // Unmarking at first sight keeps a node shared by several elements from being
                // added twice, and leaves the marks at 0 for the next call.
                n->meshMark = 0;
                added.push_back(n);
            }
    // Many nodes of distinct table indices go straight to their slots; otherwise the sort.
    bool placed = added.size() > (size_t)modelTables.nodeCount / 16;
    // The slot method walks the whole node table, so it is used only when the added nodes exceed a
    // sixteenth of it: with 16000 nodes, from 1001 added ones. It yields the order of a sort
    // without comparing.
    if (placed) {
        std::vector<Node*> slots((size_t)modelTables.nodeCount, nullptr);
        for (size_t i = 0; placed && i < added.size(); ++i) {
            const int32_t at = added[i]->index;
            // An index out of range or a slot already taken ends the attempt. The list of added
            // nodes has not been changed by then, so the sort below can still work on it.
            placed = at >= 0 && at < modelTables.nodeCount && !slots[(size_t)at];
            if (placed) slots[(size_t)at] = added[i];
        }
        // Each added node has its own slot, so writing them back fills the list exactly.
        if (placed) {
            size_t to = 0;
            for (Node* n : slots)
                if (n) added[to++] = n;
        }
    }
    if (!placed) std::sort(added.begin(), added.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    // Nothing to add: the list and its block stay as they are.
    if (added.empty()) return;
    Node** grown = allocateArray<Node*>(count + (int32_t)added.size());
    for (int32_t i = 0; i < count; ++i) grown[i] = nodes[i];
    for (size_t i = 0; i < added.size(); ++i) grown[count + (int32_t)i] = added[i];
    freeBlock(nodes);
    // The list and its count are references, so this replaces the mesh's own fields; a pointer to
    // the old list kept elsewhere would now be stale.
    nodes = grown;
    count += (int32_t)added.size();
}

// Meshes hold their elements in blocks released with freeBlock, so a vector's contents must be
// copied into such a block before a mesh can own them.
Element** listOf(const std::vector<Element*>& elements) {
    Element** list = allocateArray<Element*>((int32_t)elements.size());
    std::copy(elements.begin(), elements.end(), list);
    return list;
}

}  // namespace

namespace {

// An element the command has no pieces for stays as it is rather than being lost.
template <typename Make>
void keepOrReplace(Element* element, std::vector<Element*>& pieces, std::vector<Element*>& replaced, Make make) {
    // The step reports by what it adds. If the list has not grown, the element itself goes in and
    // is not marked for deletion, so it keeps its place among its neighbours' pieces.
    const size_t before = pieces.size();
    make();
    if (pieces.size() == before) pieces.push_back(element);
    else replaced.push_back(element);
}

// Frees the old pointer list, then deletes only the elements that were given pieces. Kept elements
// are already in the new list and must not be among those deleted.
void deleteReplaced(Element** oldList, const std::vector<Element*>& replaced) {
    freeBlock(oldList);
    if (!replaced.empty()) deleteElementList(listOf(replaced), (int32_t)replaced.size(), false);
}

// The pieces of every element replace the mesh's elements; the edge records are replaced
// by the pieces' sides or, keeping the old ones, extended by the new inner sides.
template <typename PerElement>
void rebuildSurfaceMesh(SurfaceMesh* surface, PerElement each, bool keepEdges) {
    std::vector<Element*> pieces;
    // Room for four pieces an element, the number the splitting tables give; steps that give fewer
    // only leave some of it unused.
    pieces.reserve((size_t)surface->elementCount * 4);
    // With the old records kept, their sides are entered here first, so the steps add records only
    // for sides that did not exist before.
    RefinedEdges edges;
    if (keepEdges)
        for (int32_t i = 0; i < surface->edgeCount; ++i)
            if (const SurfaceEdge* edge = surface->edges[i]) edges.listed.insert(keyOf(edge->nodes[0], edge->nodes[1]));
    std::vector<Element*> replaced;
    for (int32_t e = 0; e < surface->elementCount; ++e) keepOrReplace(surface->elements[e], pieces, replaced, [&] {
        each(surface->elements[e], pieces, edges);
    });
    // Only after the loop has finished, because each step reads its element from the list that is
    // freed here.
    deleteReplaced(surface->elements, replaced);
    surface->elements = listOf(pieces);
    surface->elementCount = (int32_t)pieces.size();
    std::vector<SurfaceEdge*> records;
    if (keepEdges) {
        // The kept records retain their order and the new ones follow them.
        records.assign(surface->edges, surface->edges + surface->edgeCount);
    } else {
        // An edge record may have more than one holder. This mesh gives up its hold, and the
        // record is freed only when none is left.
        for (int32_t i = 0; i < surface->edgeCount; ++i)
            if (SurfaceEdge* edge = surface->edges[i]; edge && --edge->holders <= 0) freeBlock(edge);
    }
    records.insert(records.end(), edges.records.begin(), edges.records.end());
    freeBlock(surface->edges);
    surface->edgeCount = (int32_t)records.size();
    surface->edges = allocateArray<SurfaceEdge*>(surface->edgeCount);
    std::copy(records.begin(), records.end(), surface->edges);
    // Comes last, as it collects the nodes from the new elements. Nodes already listed keep their
    // places in the list.
    extendNodeList(surface->nodes, surface->nodeCount, surface->elements, surface->elementCount);
}

template <typename PerElement>
void rebuildVolumeMesh(VolumeMesh* volume, PerElement each, bool nodesFromScratch) {
    std::vector<Element*> pieces;
    // Eight pieces an element, the highest number in the solid tables.
    pieces.reserve((size_t)volume->elementCount * 8);
    std::vector<Element*> replaced;
    for (int32_t e = 0; e < volume->elementCount; ++e)
        keepOrReplace(volume->elements[e], pieces, replaced, [&] { each(volume->elements[e], pieces); });
    deleteReplaced(volume->elements, replaced);
    volume->elements = listOf(pieces);
    volume->elementCount = (int32_t)pieces.size();
    // An emptied list is refilled purely from the new elements, in node-table order. Otherwise the
    // old nodes stay in front and only the new ones are added.
    if (nodesFromScratch) {
        freeBlock(volume->nodes);
        volume->nodes = nullptr;
        volume->nodeCount = 0;
    }
    extendNodeList(volume->nodes, volume->nodeCount, volume->elements, volume->elementCount);
}

}  // namespace

// The edge records are made anew, because the old ones describe whole sides that have now been
// halved.
void subdivideSurfaceMeshElements(RefinementRun& run, SurfaceMesh* surface) {
    rebuildSurfaceMesh(
        surface, [&](Element* e, std::vector<Element*>& pieces, RefinedEdges& edges) { subdivideSurfaceElement(run, e, pieces, edges); },
        false);
}

// The node list is kept and extended, since the subdivided elements still use all the nodes of
// their parents.
void subdivideVolumeMeshElements(RefinementRun& run, VolumeMesh* volume) {
    rebuildVolumeMesh(volume, [&](Element* e, std::vector<Element*>& pieces) { subdivideVolumeElement(run, e, pieces); },
                      false);
}

namespace {

// The pieces of another node count: local nodes (the element's, then the steps' new ones).
struct PieceTable {
    // The first count finds the table by the element's nodes; the second is the stride of the
    // pieces list, as the pieces have a different number of nodes.
    int8_t nodeCount, pieceNodeCount;
    const NodeStep* steps;
    int8_t stepCount;
    const int8_t* pieces;
    int8_t pieceCount;
    const int8_t (*edges)[2];   // the new inner sides of surface pieces
    int8_t edgeCount;
    const int8_t* order;        // "Make Quadratic": the new node list, from the local nodes
};

// The element's own nodes followed by those of the steps. Unlike localNodesOf it adds no side
// middles of its own: what a table needs beyond the element's nodes must be among its steps.
std::vector<Node*> applySteps(RefinementRun& run, const Element* element, const NodeStep* steps, int count) {
    std::vector<Node*> local(element->nodes, element->nodes + element->nodeCount);
    for (int i = 0; i < count; ++i) {
        const NodeStep& s = steps[i];
        // Grown as targets come up; these tables number them without gaps, so in practice by one
        // place a step.
        if ((int)local.size() <= s.target) local.resize((size_t)s.target + 1, nullptr);
        local[(size_t)s.target] = s.c < 0 ? getEdgeMidNode(run, local[(size_t)s.a], local[(size_t)s.b])
                                          : getQuadCentreNode(run, local[(size_t)s.a], local[(size_t)s.b],
                                                              local[(size_t)s.c], local[(size_t)s.d]);
    }
    return local;
}

// The counterpart of makeChildren for pieces whose node count differs from the parent's. In
// tria6Linear with three nodes a piece, piece 1 is entries 3 to 5, the local nodes 1, 2, 3.
void makePieces(RefinementRun& run, const Element* parent, const int8_t* lists, int count, int pieceNodeCount,
                Node* const* local, int32_t dimension, std::vector<Element*>& pieces) {
    const size_t first = pieces.size();
    run.takeRecords(pieceNodeCount, dimension, count, pieces);
    for (int c = 0; c < count; ++c) {
        Element* piece = pieces[first + (size_t)c];
        copyElementAttributes(parent, piece);
        for (int k = 0; k < pieceNodeCount; ++k) piece->nodes[k] = local[lists[c * pieceNodeCount + k]];
    }
    transferElementLoadsToChildren(parent, pieces.data() + first, count);
}

// Side middles only, numbered after the corners. The order in which the quadratic element wants
// them is given separately by the list below.
constexpr NodeStep tetra4Edges[] = {{4, 0, 1, M, 0}, {5, 1, 2, M, 0}, {6, 0, 2, M, 0},
                                    {7, 0, 3, M, 0}, {8, 1, 3, M, 0}, {9, 2, 3, M, 0}};
// Round the base corner and middle alternate (0, 4, 1, 5, 2, 6), then come the middles toward the
// apex and last the apex, so the old corner 3 becomes place 9.
constexpr int8_t tetra4Quadratic[] = {0, 4, 1, 5, 2, 6, 7, 8, 9, 3};
constexpr NodeStep wedge6Edges[] = {{6, 0, 1, M, 0},  {7, 1, 2, M, 0},  {8, 0, 2, M, 0},
                                    {9, 0, 3, M, 0},  {10, 1, 4, M, 0}, {11, 2, 5, M, 0},
                                    {12, 3, 4, M, 0}, {13, 4, 5, M, 0}, {14, 3, 5, M, 0}};
// Base ring, the three upright middles 9 to 11, then the top ring. The middles between old corners
// 3, 4 and 5 are local nodes 12 to 14.
constexpr int8_t wedge6Quadratic[] = {0, 6, 1, 7, 2, 8, 9, 10, 11, 3, 12, 4, 13, 5, 14};
constexpr NodeStep hexa8Edges[] = {{8, 0, 1, M, 0},  {9, 1, 2, M, 0},  {10, 2, 3, M, 0}, {11, 3, 0, M, 0},
                                   {12, 0, 4, M, 0}, {13, 1, 5, M, 0}, {14, 2, 6, M, 0}, {15, 3, 7, M, 0},
                                   {16, 4, 5, M, 0}, {17, 5, 6, M, 0}, {18, 6, 7, M, 0}, {19, 4, 7, M, 0}};
// Eight nodes round one face, the four upright middles 12 to 15, then eight round the opposite
// face.
constexpr int8_t hexa8Quadratic[] = {0, 8, 1, 9, 2, 10, 3, 11, 12, 13, 14, 15, 4, 16, 5, 17, 6, 18, 7, 19};
// One piece per element and no pieces list: the node order takes that role when the piece is made.
constexpr PieceTable quadraticTables[] = {
    {4, 10, tetra4Edges, 6, nullptr, 1, nullptr, 0, tetra4Quadratic},
    {6, 15, wedge6Edges, 9, nullptr, 1, nullptr, 0, wedge6Quadratic},
    {8, 20, hexa8Edges, 12, nullptr, 1, nullptr, 0, hexa8Quadratic},
};

// Needs no new nodes, as every vertex is a node of the ten-node element. The split is the one of
// tetra10Children: four corners, then four round the line from 5 to 7.
constexpr int8_t tetra10Linear[] = {0, 1, 5, 6, 2, 3, 1, 7, 4, 5, 3, 8, 6, 7, 8, 9,
                                    1, 5, 6, 7, 1, 3, 5, 7, 3, 8, 5, 7, 5, 8, 6, 7};
// The quadrilateral faces have no centre node in the fifteen-node wedge, so these three are made;
// the triangular faces are cut using the existing middles.
constexpr NodeStep wedge15Centres[] = {{15, 1, 10, 6, 7}, {16, 3, 12, 7, 8}, {17, 5, 14, 6, 8}};
constexpr int8_t wedge15Linear[] = {0, 1,  5,  6,  15, 17, 1,  3,  5,  15, 16, 17, 2,  3,  1,  7,
                                    16, 15, 4,  5,  3,  8,  17, 16, 6,  15, 17, 9,  10, 14, 15, 16,
                                    17, 10, 12, 14, 7,  16, 15, 11, 12, 10, 8,  17, 16, 13, 14, 12};
// Six face centres and the body centre 25, which is made from the side centres 21 to 24 and
// therefore has to follow them.
constexpr NodeStep hexa20Centres[] = {{20, 1, 5, 3, 7},     {21, 1, 13, 8, 9},    {22, 3, 15, 9, 10},
                                      {23, 5, 17, 10, 11},  {24, 7, 19, 8, 11},   {25, 21, 23, 22, 24},
                                      {26, 13, 17, 15, 19}};
constexpr int8_t hexa20Linear[] = {0,  1,  20, 7,  8,  21, 25, 24, 1,  2,  3,  20, 21, 9,  22, 25,
                                   20, 3,  4,  5,  25, 22, 10, 23, 7,  20, 5,  6,  24, 25, 23, 11,
                                   8,  21, 25, 24, 12, 13, 26, 19, 21, 9,  22, 25, 13, 14, 15, 26,
                                   25, 22, 10, 23, 26, 15, 16, 17, 24, 25, 23, 11, 19, 26, 17, 18};
constexpr int8_t tria6Linear[] = {0, 1, 5, 1, 2, 3, 1, 3, 5, 3, 4, 5};
// Only the inner sides. The halves of the outer sides already have records, since a quadratic
// element lists its sides from node to node, and the command keeps those.
constexpr int8_t tria6Inner[][2] = {{1, 3}, {3, 5}, {1, 5}};
constexpr NodeStep quad8Centre[] = {{8, 1, 5, 3, 7}};
// The centre 8 is a corner of all four pieces, and each keeps one parent corner: 0, 2, 6 and 4.
constexpr int8_t quad8Linear[] = {0, 1, 8, 7, 1, 2, 3, 8, 7, 8, 5, 6, 8, 3, 4, 5};
constexpr int8_t quad8Inner[][2] = {{1, 8}, {3, 8}, {5, 8}, {7, 8}};
constexpr PieceTable linearVolumeTables[] = {
    {10, 4, nullptr, 0, tetra10Linear, 8, nullptr, 0, nullptr},
    {15, 6, wedge15Centres, 3, wedge15Linear, 8, nullptr, 0, nullptr},
    {20, 8, hexa20Centres, 7, hexa20Linear, 8, nullptr, 0, nullptr},
};
constexpr PieceTable linearSurfaceTables[] = {
    {6, 3, nullptr, 0, tria6Linear, 4, tria6Inner, 3, nullptr},
    {8, 4, quad8Centre, 1, quad8Linear, 4, quad8Inner, 4, nullptr},
};

// Null for a node count without a table; the callers then add no pieces and the element stays.
template <size_t N>
const PieceTable* pieceTableFor(const PieceTable (&tables)[N], int32_t nodeCount) {
    for (const PieceTable& t : tables)
        if (t.nodeCount == nodeCount) return &t;
    return nullptr;
}

// Each hexahedron's faces listed against the turn of the tetrahedron's base, so the
// hexahedra turn as the tetrahedron does (the apex stays fifth in the fourth).
constexpr int8_t tetraHexa[] = {0, 5, 10, 1, 6, 13, 14, 11, 1, 10, 3, 2, 11, 14, 12, 7,
                                3, 10, 5, 4, 12, 14, 13, 8, 8, 12, 14, 13, 9, 7, 11, 6};
// Each quadrilateral holds one corner (0, 2 or 4), the two side middles next to it and the centre
// 6.
constexpr int8_t triangleQuads[] = {5, 0, 1, 6, 1, 2, 3, 6, 3, 4, 5, 6};
// The directions matter, not only the ends: the first six run from a corner to a side middle, the
// last three from a side middle to the centre. The point chains of the quadrilaterals are laid out
// along them.
constexpr int8_t triangleQuadEdges[][2] = {{0, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 5}, {0, 5}, {1, 6}, {3, 6}, {5, 6}};

// Sorted, so the three nodes of a face give one key in whatever order an element names them.
std::array<const Node*, 3> tripleKey(const Node* a, const Node* b, const Node* c) {
    std::array<const Node*, 3> key = {a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}

}  // namespace

// The key is what joins neighbours: two tetrahedra at one face, and a surface triangle lying on
// it, all ask with the same three side middles and get the same centre. A node already entered is
// returned where it stands, even if it is not at the mean.
Node* getTriangleCentreNode(RefinementRun& run, Node* a, Node* b, Node* c) {
    const auto key = tripleKey(a, b, c);
    if (Node* const* at = run.centreOf.find(key)) return *at;
    for (int k = 0; k < 3; ++k)
        scratchNode->coordinates[k] = (a->coordinates[k] + b->coordinates[k] + c->coordinates[k]) / 3;
    Node* made = commitScratchNode();
    run.centreOf.at(key, made);
    return made;
}

// With rows of 1, 3, 5 and more triangles, row m starts at m * m and its middle one is m * m + m,
// which is what the halved sum comes to after truncation. For n = 4, m = 2 and 13 / 2 gives 6, the
// middle of 4 to 8; for n = 2, m = 1 and the result is 2.
int16_t centralSubTriangleIndex(int16_t n) {
    const int16_t m = (int16_t)(n - n / 3 - 1);
    return (int16_t)(((m + 1) * (m + 1) + m * m) / 2);
}

void makeSurfaceElementQuadratic(RefinementRun& run, Element* element, std::vector<Element*>& pieces,
                                 RefinedEdges& edges) {
    const int n = element->nodeCount;
    // Elements that are already quadratic, or of another kind, get no piece and are kept.
    if (n != 3 && n != 4) return;
    Element* piece = createElementRecord(2 * n, 2);
    copyElementAttributes(element, piece);
    LatticeScope scope(run, element);
    // Corner i goes to place 2i and the middle of the side after it to 2i + 1. For three nodes the
    // last middle, place 5, lies between corners 2 and 0.
    for (int i = 0; i < n; ++i) {
        piece->nodes[2 * i] = element->nodes[i];
        piece->nodes[2 * i + 1] = getEdgeMidNode(run, element->nodes[i], element->nodes[(i + 1) % n]);
    }
    // The same lattice, now with a node at every other point along a side.
    if (scope.on) {
        // The sub-triangle table changes owner instead of being copied. The old element must let
        // go of it, because that element is deleted after the mesh's loop while the piece goes on
        // using the table.
        piece->triangles = element->triangles;
        piece->triangleCount = element->triangleCount;
        element->triangles = nullptr;
        element->triangleCount = 0;
    }
    // The sides are offered from node to node, so a quadratic element has two records for each
    // side.
    for (int i = 0; i < 2 * n; ++i) edges.offer(piece->nodes[i], piece->nodes[(i + 1) % (2 * n)]);
    pieces.push_back(piece);
    transferElementLoadsToChildren(element, &pieces.back(), 1);
}

// The whole new element is one list of local nodes, so the general piece maker serves with a count
// of 1.
void makeVolumeElementQuadratic(RefinementRun& run, Element* element, std::vector<Element*>& pieces) {
    const PieceTable* table = pieceTableFor(quadraticTables, element->nodeCount);
    if (!table) return;
    const std::vector<Node*> local = applySteps(run, element, table->steps, table->stepCount);
    makePieces(run, element, table->order, 1, table->pieceNodeCount, local.data(), 3, pieces);
}

// Cuts along the nodes a quadratic element already has; only the eight-node kind needs a new one,
// its centre. With a lattice, that centre stands on a lattice point and the pieces share the
// parent's sub-triangles.
void splitSurfaceElementIntoLinear(RefinementRun& run, Element* element, std::vector<Element*>& pieces,
                                   RefinedEdges& edges) {
    const PieceTable* table = pieceTableFor(linearSurfaceTables, element->nodeCount);
    if (!table) return;
    LatticeScope scope(run, element);
    const std::vector<Node*> local = applySteps(run, element, table->steps, table->stepCount);
    const size_t first = pieces.size();
    makePieces(run, element, table->pieces, table->pieceCount, table->pieceNodeCount, local.data(), 2, pieces);
    if (scope.on) shareSubTriangles(element, pieces.data() + first, pieces.size() - first, scope.lattice);
    for (int i = 0; i < table->edgeCount; ++i)
        edges.offer(local[(size_t)table->edges[i][0]], local[(size_t)table->edges[i][1]]);
}

// Only the face and body centres are new here. The face centres come from the shared lookup, so
// two solids at a face agree on the node.
void splitVolumeElementIntoLinear(RefinementRun& run, Element* element, std::vector<Element*>& pieces) {
    const PieceTable* table = pieceTableFor(linearVolumeTables, element->nodeCount);
    if (!table) return;
    const std::vector<Node*> local = applySteps(run, element, table->steps, table->stepCount);
    makePieces(run, element, table->pieces, table->pieceCount, table->pieceNodeCount, local.data(), 3, pieces);
}

namespace {

// The quadrilaterals of a triangle over its sub-triangles (levels and natural coordinates
// swept): k intervals a half side, the outer chains the parent's own points, the inner ones
// (side middle to centre) new points on the parent's sub-triangles. False, nothing given,
// when a side's chain cannot be traced.
bool shareTriangleFacetsToQuads(const Element* parent, const std::array<Node*, 7>& work, Element* const* quads,
                                int32_t k, SeedPoint* centrePoint) {
    // The points standing at the six rim nodes, looked up on the parent or created, with the
    // centre last. Their order follows the triangle's node numbers, corners even and side middles
    // odd.
    std::array<SeedPoint*, 7> own{};
    for (int i = 0; i < 6; ++i) {
        own[(size_t)i] = findOrCreateElementSnd(parent, work[(size_t)i]);
        own[(size_t)i]->node = work[(size_t)i];
    }
    own[6] = centrePoint;
    // A side middle off the lattice (an odd lattice) takes the mean of its corners' coordinates.
    for (int i = 1; i < 6; i += 2) {
        SeedPoint* p = own[(size_t)i];
        bool onParent = false;
        // A point found among the sub-triangle vertices already has its natural coordinates; only
        // one that is not there gets the mean below. For side 5 that mean is taken from corners 4
        // and 0.
        for (int32_t t = 0; t < 3 * parent->triangleCount && !onParent; ++t) onParent = parent->triangles[t] == p;
        if (onParent) continue;
        for (int c = 0; c < 2; ++c)
            p->naturalCoordinates[c] = 0.5 * (own[(size_t)i - 1]->naturalCoordinates[c] + own[(size_t)(i + 1) % 6]->naturalCoordinates[c]);
    }
    // One chain for each entry of triangleQuadEdges, in the same order and direction.
    std::array<std::vector<SeedPoint*>, 9> chains;
    for (size_t c = 0; c < chains.size(); ++c) {
        SeedPoint* from = own[(size_t)triangleQuadEdges[c][0]];
        SeedPoint* to = own[(size_t)triangleQuadEdges[c][1]];
        std::vector<SeedPoint*>& chain = chains[c];
        chain.assign((size_t)k + 1, nullptr);
        chain.front() = from, chain.back() = to;
        // With a single interval the chain is just its two ends.
        if (k < 2) continue;
        if (c < 6) {
            // Made large enough for a full side of ElementOrder intervals as well as for the half
            // side wanted, since the length is known only after the trace.
            std::vector<SeedPoint*> traced((size_t)std::max<int32_t>(ElementOrder, k) + 1);
            // The outer chains are traced before the inner ones are built, so a failure leaves
            // before an inner point has been created or a quadrilateral changed.
            if (traceElementSideSnds(parent, from, to, traced.data()) != k + 1) return false;
            std::copy(traced.begin(), traced.begin() + k + 1, chain.begin());
            continue;
        }
        // Evenly spaced in natural coordinates, with the place then taken from the parent's
        // sub-triangles so that the inner sides follow its shape. For k = 4 the points lie at one,
        // two and three quarters of the way.
        for (int32_t j = 1; j < k; ++j) {
            SeedPoint* p = createPointRecord();
            for (int d = 0; d < 2; ++d)
                p->naturalCoordinates[d] = from->naturalCoordinates[d] + j * (to->naturalCoordinates[d] - from->naturalCoordinates[d]) / k;
            interpolateSndPosition(parent->triangles, parent->triangleCount, p->naturalCoordinates, p->coordinates);
            // The point has no lattice pair.
            p->uvIndex[0] = p->uvIndex[1] = -1;
            chain[(size_t)j] = p;
        }
    }
    // First row, last column, last row, first column of each quadrilateral.
    constexpr int quadChains[3][4] = {{0, 6, 8, 5}, {2, 7, 6, 1}, {4, 8, 7, 3}};
    // The grids start at the triangle's corner. For the first quadrilateral the rows run from 0 to
    // 1 and from 5 to 6, the columns from 0 to 5 and from 1 to 6. Each inner chain serves two
    // quadrilaterals, which therefore have identical points along their common side.
    for (int q = 0; q < 3; ++q) {
        SeedPoint* const* const sides[4] = {chains[(size_t)quadChains[q][0]].data(), chains[(size_t)quadChains[q][1]].data(),
                                           chains[(size_t)quadChains[q][2]].data(), chains[(size_t)quadChains[q][3]].data()};
        buildQuadSubTriangulation(quads[q], parent->triangles, parent->triangleCount, sides, k + 1);
    }
    return true;
}

}  // namespace

// Brings both triangle kinds to the same seven nodes, six round the rim and one centre, then cuts
// three quadrilaterals. The centre comes from an earlier element, from the middle facet, or from
// the mean of the side middles, in that order.
void convertTriangleToQuads(RefinementRun& run, Element* element, std::vector<Element*>& pieces, RefinedEdges& edges) {
    const int n = element->nodeCount;
    if (n != 3 && n != 6) return;
    // Over a lattice the side middles stand on its points and the quadrilaterals take its shape.
    LatticeScope scope(run, element);
    // Sharing the facets needs both the lattice and the index pairs on the element; without them
    // the quadrilaterals are still made but take no shape from here.
    const bool faceted = scope.on && assignElementUvIndices(element, true);
    std::array<Node*, 7> work{};
    if (n == 6) {
        std::copy(element->nodes, element->nodes + 6, work.begin());
    } else {
        // The three corners go to the even places and the new side middles between them, which is
        // the order a six-node triangle already has.
        for (int i = 0; i < 3; ++i) work[(size_t)(2 * i)] = element->nodes[i];
        for (int i = 0; i < 3; ++i) work[(size_t)(2 * i + 1)] = getEdgeMidNode(run, element->nodes[i], element->nodes[(i + 1) % 3]);
    }
    // The centre: the middle facet of a lattice of facets gives the true surface there,
    // else the centroid of the side middles.
    const int16_t order = (int16_t)(n == 3 ? std::max<int16_t>(ElementOrder, 1) : 2 * std::max<int16_t>(ElementOrder, 1));
    // Keyed by the side middles, as getTriangleCentreNode does, so that a tetrahedron on this
    // triangle finds the centre chosen here.
    const auto key = tripleKey(work[1], work[3], work[5]);
    SeedPoint* centrePoint = nullptr;
    if (Node* const* at = run.centreOf.find(key)) {
        // A centre made earlier is taken over. No centre point is created then, so the facets are
        // not shared out below.
        work[6] = *at;
    } else if (order > 1 && element->triangleCount == order * order) {
        // The place is the mean of the middle facet's three vertices. This branch requires order *
        // order sub-triangles; another count would make the index meaningless.
        const int16_t k = centralSubTriangleIndex(order);
        for (int d = 0; d < 3; ++d) {
            scratchNode->coordinates[d] = 0;
            for (int v = 0; v < 3; ++v) scratchNode->coordinates[d] += element->triangles[3 * k + v]->coordinates[d] / 3;
        }
        work[6] = commitScratchNode();
        // Entered by hand because this node does not pass through getTriangleCentreNode. The
        // surfaces are converted before the volumes, so the tetrahedra find it there.
        run.centreOf.at(key, work[6]);
        if (faceted) {
            // The centre as a facet point, with natural coordinates averaged from the same three
            // vertices as its place, so the inner chains can end in it.
            centrePoint = createPointRecord();
            for (int d = 0; d < 3; ++d) centrePoint->coordinates[d] = work[6]->coordinates[d];
            for (int c = 0; c < 2; ++c)
                for (int v = 0; v < 3; ++v) centrePoint->naturalCoordinates[c] += element->triangles[3 * k + v]->naturalCoordinates[c] / 3;
            centrePoint->uvIndex[0] = centrePoint->uvIndex[1] = -1;
            centrePoint->node = work[6];
        }
    } else {
        work[6] = getTriangleCentreNode(run, work[1], work[3], work[5]);
    }
    const size_t first = pieces.size();
    makePieces(run, element, triangleQuads, 3, 4, work.data(), 2, pieces);
    for (const auto& e : triangleQuadEdges) edges.offer(work[(size_t)e[0]], work[(size_t)e[1]]);
    if (centrePoint) {
        // The number of intervals on a half side. A three-node triangle has ElementOrder intervals
        // on a whole side, so order 4 gives 2; a six-node one has that many between neighbouring
        // nodes already.
        const int32_t k = n == 3 ? std::max<int32_t>(ElementOrder / 2, 1) : ElementOrder;
        // On failure no quadrilateral has taken the centre point, so it is freed here.
        if (!shareTriangleFacetsToQuads(element, work, pieces.data() + first, k, centrePoint)) freeBlock(centrePoint);
    }
}

// Works on the ten-node layout with four face centres (10 to 13) and the body centre (14) added,
// and cuts one hexahedron for each corner. A four-node tetrahedron is first brought to that
// layout.
void convertTetrahedronToHexahedra(RefinementRun& run, Element* element, std::vector<Element*>& pieces) {
    const int n = element->nodeCount;
    if (n != 4 && n != 10) return;
    std::array<Node*, 15> work{};
    Node* const* e = element->nodes;
    if (n == 10) {
        std::copy(e, e + 10, work.begin());
    } else {
        // The base corners go to 0, 2 and 4 and the apex to 9; the places between them are for the
        // side middles.
        work[0] = e[0], work[2] = e[1], work[4] = e[2], work[9] = e[3];
        work[1] = getEdgeMidNode(run, e[0], e[1]);
        work[3] = getEdgeMidNode(run, e[1], e[2]);
        work[5] = getEdgeMidNode(run, e[2], e[0]);
        work[6] = getEdgeMidNode(run, e[0], e[3]);
        work[7] = getEdgeMidNode(run, e[1], e[3]);
        work[8] = getEdgeMidNode(run, e[2], e[3]);
    }
    // Each face centre is asked for by that face's three side middles: 1, 7, 6 belong to the face
    // of corners 0, 2 and 9. The neighbour behind the face asks with the same three nodes.
    work[10] = getTriangleCentreNode(run, work[1], work[3], work[5]);
    work[11] = getTriangleCentreNode(run, work[1], work[7], work[6]);
    work[12] = getTriangleCentreNode(run, work[3], work[8], work[7]);
    work[13] = getTriangleCentreNode(run, work[5], work[8], work[6]);
    // The mean of the four face centres. This node is entered in no lookup, since no other element
    // can share it.
    for (int d = 0; d < 3; ++d) {
        scratchNode->coordinates[d] = 0;
        for (int f = 10; f <= 13; ++f) scratchNode->coordinates[d] += 0.25 * work[(size_t)f]->coordinates[d];
    }
    work[14] = commitScratchNode();
    makePieces(run, element, tetraHexa, 4, 8, work.data(), 3, pieces);
}

namespace {

// The attributes of a curve's first line element, kept while its line elements are rebuilt.
struct LineElementAttributes {
    // A copy by value whose stage lists are redirected to the vectors beside it. A copy of the
    // whole struct would still point into the first one's vectors, so it is passed by reference.
    Element record{};
    std::vector<PropertySet*> stageSets, stageSecondSets;
};

void saveLineAttributes(const Element* from, LineElementAttributes& saved) {
    saved.record = *from;
    if (analysisSettings.staged && stageTables.stageCount > 0) {
        // Null entries stand where the source element has no stage list of that sort.
        saved.stageSets.assign((size_t)stageTables.stageCount, nullptr);
        saved.stageSecondSets.assign((size_t)stageTables.stageCount, nullptr);
        for (int32_t i = 0; i < stageTables.stageCount; ++i) {
            if (from->stagePropertySets) saved.stageSets[(size_t)i] = from->stagePropertySets[i];
            if (from->stageSecondFieldPropertySets) saved.stageSecondSets[(size_t)i] = from->stageSecondFieldPropertySets[i];
        }
    }
    // The copied record still names the source element's own lists, which go when the line
    // elements are rebuilt, so both pointers must be replaced. Null for an empty vector makes
    // copyElementAttributes pass over them.
    saved.record.stagePropertySets = saved.stageSets.empty() ? nullptr : saved.stageSets.data();
    saved.record.stageSecondFieldPropertySets = saved.stageSecondSets.empty() ? nullptr : saved.stageSecondSets.data();
}

// The segment's point list: one point per node, the old point standing on it where there
// is one; the others freed.
void rebuildSegmentPoints(Curve* s) {
    // If several points stand on one node, the first in the list is the one remembered.
    std::unordered_map<const Node*, SeedPoint*> onNode;
    for (int32_t i = 0; i < s->seedPointCount; ++i)
        if (SeedPoint* p = s->seedPoints[i]; p && p->node) onNode.emplace(p->node, p);
    std::unordered_set<SeedPoint*> kept;
    SeedPoint** points = allocateArray<SeedPoint*>(s->nodeCount);
    for (int32_t i = 0; i < s->nodeCount; ++i) {
        auto at = onNode.find(s->nodes[i]);
        // A node listed twice, as on a segment that closes on itself, gets its old point only the
        // first time and a new one after that; otherwise one record would stand twice in the list.
        SeedPoint* p = at != onNode.end() && !kept.count(at->second) ? at->second : nullptr;
        if (!p) {
            p = createPointRecord();
            for (int k = 0; k < 3; ++k) p->coordinates[k] = s->nodes[i]->coordinates[k];
            p->node = s->nodes[i];
            p->chainPosition = s->nodes[i]->chainPosition;
        }
        kept.insert(p);
        points[i] = p;
    }
    // The old points are freed only after the new list is complete, since those in it are still
    // needed.
    for (int32_t i = 0; i < s->seedPointCount; ++i)
        if (s->seedPoints[i] && !kept.count(s->seedPoints[i])) freeBlock(s->seedPoints[i]);
    freeBlock(s->seedPoints);
    s->seedPoints = points;
    s->seedPointCount = (int16_t)s->nodeCount;
}

}  // namespace

// Puts a node between each two neighbours along the chain, then rebuilds the line elements and
// gives them back attributes and loads. Both are gathered before the rebuild, which replaces the
// elements they hang on.
void refineCurveNodes(RefinementRun& run, Curve* chain) {
    if (!chain || chain->nodeCount == 0) return;
    // The first line element found along the chain stands for all of them: its attributes go to
    // every rebuilt one.
    const Element* firstLine = nullptr;
    for (Curve* s = chain; s && !firstLine; s = s->next)
        if (s->lineElementCount > 0) firstLine = s->lineElements[0];
    LineElementAttributes saved;
    if (firstLine) saveLineAttributes(firstLine, saved);
    const uint8_t merging = identifyExistingNodes;
    // Switched off while the nodes are made and restored after the loop. There is no return in
    // between; one added there would leave the setting at 0 for the rest of the program.
    identifyExistingNodes = 0;
    const int16_t order = ElementOrder;
    for (Curve* s = chain; s; s = s->next) {
        if (s->nodeCount < 1) continue;
        const int32_t c = s->nodeCount;
        // A joint the next segment does not start at gets a node halfway to that start.
        Node* nextStart = s->next && s->next->nodeCount > 0 ? s->next->nodes[0] : nullptr;
        const bool bridged = nextStart && nextStart != s->nodes[c - 1];
        std::vector<Node*> refined;
        // At most c old nodes, c - 1 middles and one bridging node: 2c.
        refined.reserve((size_t)(2 * c));
        for (int32_t j = 0; j < c; ++j) {
            refined.push_back(s->nodes[j]);
            if (j + 1 == c) break;
            Node* a = s->nodes[j];
            Node* b = s->nodes[j + 1];
            // Another curve may already have cut the same pair; its node is then used, so the two
            // stay joined.
            Node* mid = findMadeFrom(run, a, b);
            if (!mid && order >= 2 && s->seedPointCount == (c - 1) * order + 1) {
                // Finer points carry the curve's own shape: the new node stands on the middle one.
                SeedPoint* p = s->seedPoints[j * order + order / 2];
                for (int k = 0; k < 3; ++k) scratchNode->coordinates[k] = p->coordinates[k];
                mid = commitScratchNode();
                mid->chainPosition = 0.5 * (a->chainPosition + b->chainPosition);
                p->node = mid;
                // Entered under its pair so that the surfaces, which are treated after the curves,
                // find this node for the same side instead of making one on the straight line.
                run.madeFrom.at(madeFromKey(a, b), mid);
            }
            if (!mid) {
                mid = makeNodeBetween(run, a, b);
                mid->chainPosition = 0.5 * (a->chainPosition + b->chainPosition);
            }
            refined.push_back(mid);
        }
        // The bridging node closes this segment's list; the next segment still begins with its own
        // first node.
        if (bridged) refined.push_back(getEdgeMidNode(run, s->nodes[c - 1], nextStart));
        freeBlock(s->nodes);
        s->nodes = allocateArray<Node*>((int32_t)refined.size());
        std::copy(refined.begin(), refined.end(), s->nodes);
        s->nodeCount = (int16_t)refined.size();
        // With an order of 2 or more the point list stays: three nodes at order 4 need 9 points,
        // and so do the refined five at order 2, since (5 - 1) * 2 + 1 = 9.
        if (order < 2) rebuildSegmentPoints(s);
        for (Node* node : refined)
            if (!node->boundarySet) node->boundarySet = s->boundarySet;
    }
    identifyExistingNodes = merging;
    // A curve without line elements is done once its nodes are cut; there is nothing to rebuild or
    // to carry over.
    if (!firstLine) return;
    // Loads on the old line elements pass to the two halves of each (the rebuild drops them).
    struct LineLoad {
        LoadSet* set;
        Node* ends[2];
    };
    // Remembered by end nodes and not by element, because the elements do not outlast the rebuild
    // while the nodes do.
    std::vector<LineLoad> lineLoads;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        if (set->objectKind != loadObjectLineElements) continue;
        for (Curve* s = chain; s; s = s->next)
            for (int32_t k = 0; k < s->lineElementCount; ++k)
                for (int32_t j = 0; j < set->objectCount; ++j)
                    if (set->objects[j] == s->lineElements[k])
                        lineLoads.push_back({set, {s->lineElements[k]->nodes[0], s->lineElements[k]->nodes[1]}});
    }
    createCurveLineElements(chain);
    // Finds a rebuilt line element by its two ends, in either direction.
    std::unordered_map<std::pair<const Node*, const Node*>, Element*, RefinementRun::PairHash> lineOf;
    for (Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->lineElementCount; ++i) {
            copyElementAttributes(&saved.record, s->lineElements[i]);
            lineOf.emplace(keyOf(s->lineElements[i]->nodes[0], s->lineElements[i]->nodes[1]), s->lineElements[i]);
        }
    // A load on the line from A to B, with M made between them, is appended to the lines A-M and
    // M-B. A half that has no line element is passed over.
    for (const LineLoad& load : lineLoads) {
        Node* mid = findMadeFrom(run, load.ends[0], load.ends[1]);
        if (!mid) continue;
        for (Node* end : load.ends)
            if (auto at = lineOf.find(keyOf(end, mid)); at != lineOf.end()) appendLoadSetObject(load.set, at->second);
    }
}

// Moves each inner node to the mean of the centroids of the elements round it, ten times over.
// Nodes on the volume's surfaces stay, so the boundary and the neighbouring meshes are not
// disturbed. Places are written back only at the end; lookups by place need refreshing afterwards,
// which the caller does.
void smoothVolumeInteriorNodes(VolumeMesh* volume) {
    // The passes run over compact copies: each element's nodes as places in one coordinate
    // array, looked up once, so that the ten passes chase no node records.
    OpenHashMap<const Node*, int32_t> place((size_t)volume->nodeCount);
    std::vector<Node*> nodes;
    std::vector<std::array<double, 3>> x;
    auto placeOf = [&](Node* n) {
        // The map returns the place already stored, or stores and returns the one offered. Getting
        // back the current size means the node is new and its coordinates must be appended at just
        // that place.
        const int32_t at = place.at(n, (int32_t)nodes.size());
        if (at == (int32_t)nodes.size()) {
            nodes.push_back(n);
            x.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
        }
        return at;
    };
    // The corners of all elements in one row, with the start of each. An eight-node element
    // followed by a six-node one gives the starts 0, 8, 14; the extra last entry lets every
    // element read its end from the next.
    std::vector<int32_t> corners, starts;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        const Element* element = volume->elements[e];
        starts.push_back((int32_t)corners.size());
        for (int k = 0; k < element->nodeCount; ++k) corners.push_back(placeOf(element->nodes[k]));
    }
    starts.push_back((int32_t)corners.size());
    // Starts with all fixed, frees the nodes in the volume's list, then fixes those on its
    // surfaces again. The surfaces must come second, as their nodes may also be in the volume's
    // list.
    std::vector<uint8_t> movable(nodes.size(), 0);
    for (int32_t i = 0; i < volume->nodeCount; ++i)
        if (const int32_t* at = place.find(volume->nodes[i])) movable[(size_t)*at] = 1;
    for (int16_t s = 0; s < volume->surfaceCount; ++s) {
        const SurfaceMesh* surface = volume->surfaces[s];
        for (int32_t i = 0; surface && i < surface->nodeCount; ++i)
            if (const int32_t* at = place.find(surface->nodes[i])) movable[(size_t)*at] = 0;
    }
    // No inner nodes, for instance when every node lies on a surface: nothing can move, so the
    // passes are skipped.
    if (std::find(movable.begin(), movable.end(), 1) == movable.end()) return;
    // A corner that stays is kept as its place's complement, so the passes read no flags.
    for (int32_t& c : corners)
        if (!movable[(size_t)c]) c = ~c;
    // A node's sums and counter side by side (a node may lie in any number of elements).
    struct Sum {
        double s[3];
        int32_t count;
    };
    std::vector<Sum> sum(nodes.size());
    // Elements whose corners all stay add to no sum: the passes leave them out.
    std::vector<int32_t> moving;
    for (int32_t e = 0; e < volume->elementCount; ++e)
        for (int32_t k = starts[(size_t)e]; k < starts[(size_t)e + 1]; ++k)
            if (corners[(size_t)k] >= 0) {
                moving.push_back(e);
                break;
            }
    // A pass reads only the places left by the previous one and writes the new ones after all sums
    // are complete, so no node is moved using a neighbour already moved in the same pass.
    for (int pass = 0; pass < 10; ++pass) {
        std::fill(sum.begin(), sum.end(), Sum{{0, 0, 0}, 0});
        for (const int32_t e : moving) {
            const int32_t first = starts[(size_t)e], last = starts[(size_t)e + 1];
            const int32_t count = last - first;
            const double n = (double)count;
            double centroid[3] = {0, 0, 0};
            // Over a power of two the product by the inverse is the quotient, bit for bit.
            if ((count & (count - 1)) == 0) {
                // Taken for four and eight nodes, where 0.25 and 0.125 are exact in binary.
                const double inverse = 1.0 / n;
                for (int32_t k = first; k < last; ++k) {
                    const int32_t c = corners[(size_t)k];
                    const std::array<double, 3>& at = x[(size_t)(c < 0 ? ~c : c)];
                    for (int d = 0; d < 3; ++d) centroid[d] += at[(size_t)d] * inverse;
                }
            } else {
                // For 6, 10, 15 or 20 nodes the inverse is not exact, so each term is divided;
                // using the product here would change the last digits of the result.
                for (int32_t k = first; k < last; ++k) {
                    const int32_t c = corners[(size_t)k];
                    const std::array<double, 3>& at = x[(size_t)(c < 0 ? ~c : c)];
                    for (int d = 0; d < 3; ++d) centroid[d] += at[(size_t)d] / n;
                }
            }
            for (int32_t k = first; k < last; ++k) {
                const int32_t c = corners[(size_t)k];
                // A fixed corner has added to the centroid but collects no sum. The complement is
                // negative even for place 0, which becomes -1; a plain minus sign could not mark
                // it.
                if (c < 0) continue;
                Sum& to = sum[(size_t)c];
                for (int d = 0; d < 3; ++d) to.s[d] += centroid[d];
                ++to.count;
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i)
            if (movable[i] && sum[i].count > 0)
                for (int d = 0; d < 3; ++d) x[i][(size_t)d] = sum[i].s[d] / sum[i].count;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (movable[i])
            for (int d = 0; d < 3; ++d) nodes[i]->coordinates[d] = x[i][(size_t)d];
}

// Gives each element plain facets between its nodes, and the mesh a new point list: one point per
// node plus a centre for each eight-node element. Points already standing on a node are used
// again, the rest are freed.
void buildDefaultSubTriangulations(SurfaceMesh* surface) {
    std::unordered_map<const Node*, SeedPoint*> onNode;
    for (int32_t i = 0; i < surface->facetPointCount; ++i)
        if (SeedPoint* p = surface->facetPoints[i]; p && p->node) onNode.emplace(p->node, p);
    std::vector<SeedPoint*> points;
    points.reserve((size_t)surface->nodeCount);
    std::unordered_map<const Node*, SeedPoint*> ofNode;
    for (int32_t i = 0; i < surface->nodeCount; ++i) {
        Node* node = surface->nodes[i];
        // A node that is listed twice still has one point.
        if (ofNode.count(node)) continue;
        SeedPoint* p = onNode.count(node) ? onNode[node] : nullptr;
        if (!p) {
            p = createPointRecord();
            for (int k = 0; k < 3; ++k) p->coordinates[k] = node->coordinates[k];
            p->node = node;
        }
        ofNode.emplace(node, p);
        points.push_back(p);
    }
    static const int8_t tria6[4][3] = {{0, 1, 5}, {1, 2, 3}, {3, 4, 5}, {1, 3, 5}};
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        Element* element = surface->elements[e];
        auto at = [&](int k) { return ofNode.at(element->nodes[k]); };
        // The old table goes before the count is cleared, as the count tells whether there is one.
        if (element->triangleCount) freeBlock(element->triangles);
        element->triangleCount = 0;
        const int n = element->nodeCount;
        std::vector<std::array<SeedPoint*, 3>> triangles;
        if (n == 3) {
            triangles.push_back({at(0), at(1), at(2)});
        } else if (n == 4) {
            // A four-node element is cut along the diagonal from node 0 to node 2.
            triangles.push_back({at(0), at(1), at(2)});
            triangles.push_back({at(0), at(2), at(3)});
        } else if (n == 6) {
            for (const auto& t : tria6) triangles.push_back({at(t[0]), at(t[1]), at(t[2])});
        } else if (n == 8) {
            // The centre is a facet point at the mean of the four side middles, without a node of
            // its own. Eight triangles fan out from it, the last one joining nodes 7 and 0.
            SeedPoint* centre = createPointRecord();
            for (int k : {1, 3, 5, 7})
                for (int d = 0; d < 3; ++d) centre->coordinates[d] += 0.25 * element->nodes[k]->coordinates[d];
            points.push_back(centre);
            for (int k = 0; k < 8; ++k) triangles.push_back({at(k), at((k + 1) % 8), centre});
        }
        // The count has to be set first: the allocation is given nothing but the element to size
        // the table by.
        element->triangleCount = (int16_t)triangles.size();
        allocateFacetTriangleTable(element);
        for (size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) element->triangles[3 * t + (size_t)k] = triangles[t][(size_t)k];
    }
    // The old points can go only now, when every element's triangles have been rewritten to the
    // points being kept.
    std::unordered_set<SeedPoint*> kept(points.begin(), points.end());
    for (int32_t i = 0; i < surface->facetPointCount; ++i)
        if (surface->facetPoints[i] && !kept.count(surface->facetPoints[i])) freeBlock(surface->facetPoints[i]);
    freeBlock(surface->facetPoints);
    surface->facetPointCount = (int32_t)points.size();
    surface->facetPoints = allocateArray<SeedPoint*>(surface->facetPointCount);
    std::copy(points.begin(), points.end(), surface->facetPoints);
}

namespace {

// Before a command replaces records: what Undo kept names them.
void forgetUndoSteps() {
    forgetModelChange();
    forgetMeshSteps();
}

void refineEveryCurve(RefinementRun& run) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        modelTables.curveTable[c]->marked = 0;
        refineCurveNodes(run, modelTables.curveTable[c]);
    }
}

// The surfaces' sub-triangles after their elements changed, by the order before the command.
void refreshSubTriangulations(int16_t orderBefore) {
    // Goes by the order before the command, because halving may already have brought ElementOrder
    // from 2 to 1 while the pieces still carry facets shared out from a finer parent. Judging by
    // the new value would replace those with plain ones.
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        if (orderBefore <= 1) {
            buildDefaultSubTriangulations(s);
            continue;
        }
        // The pieces that took no share of their parent's points get facets of their own shape.
        std::vector<Element*> bare;
        // An element without triangles is one whose parent had no lattice, or whose facets could
        // not be shared out.
        for (int32_t e = 0; e < s->elementCount; ++e)
            if (s->elements[e]->triangleCount == 0) bare.push_back(s->elements[e]);
        if (!bare.empty()) {
            const FacetSurface flat = {nullptr, nullptr, s->curves, s->curveCount};
            buildGeneratedElementFacets(bare.data(), (int32_t)bare.size(), flat);
        }
        // Run last, when each element has its final triangles, including those just built for the
        // bare ones.
        collectSurfaceMeshElementTriples(s);
    }
}

void halveElementOrder() {
    // Cutting each side in two halves the intervals between nodes: 4 becomes 2, 3 becomes 1, and 1
    // stays.
    if (ElementOrder > 1) ElementOrder = (int16_t)(ElementOrder / 2);
}

using SurfaceStep = void (*)(RefinementRun&, Element*, std::vector<Element*>&, RefinedEdges&);
using VolumeStep = void (*)(RefinementRun&, Element*, std::vector<Element*>&);

// What a whole-model refinement command does to each mesh; the walk is the same for all.
struct RefinementCommand {
    // A step appends the pieces of one element, or nothing if the element is to stay as it is.
    SurfaceStep surfaceStep;
    // For steps that leave the outer sides as they are, so that only inner sides need new records.
    bool keepSurfaceEdges;
    VolumeStep volumeStep;
    bool volumeNodesFromScratch;
    bool smoothVolumes;
    bool refinesCurves;
    bool rebuildsCurveInterfaces;
    bool halvesOrder;
    // Only reserves room for the centres; the steps make them whether this is set or not.
    bool makesFaceCentres;
};

// Models above this many nodes show the command's progress, a step per mesh.
constexpr int32_t progressShownAboveNodes = 1000;

// The order carries the shape through the model. Curves are cut first, so their nodes stand on the
// curve; the surfaces find those nodes by pair, and the volumes then find the surfaces' nodes. All
// of it hangs on the one run shared by the whole command.
void runRefinementCommand(const RefinementCommand& command) {
    forgetUndoSteps();
    RefinementRun run;
    NodeMergeGridScope lookup;
    run.firstNewNodeIndex = modelTables.nodeCount;
    // About one new node per element side and one centre per face: room for them up front.
    size_t elements = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) elements += (size_t)modelTables.surfaceMeshTable[m]->elementCount;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) elements += (size_t)modelTables.volumeMeshTable[v]->elementCount;
    run.madeFrom.reserve(2 * elements);
    if (command.makesFaceCentres) run.centreOf.reserve(2 * elements);
    // A few new nodes an element: the table grows once rather than step by step.
    ensureNodeTableCapacity((int32_t)std::min<size_t>((size_t)modelTables.nodeCount + 5 * elements, INT32_MAX / 2));
    const int32_t surfaceCount = modelTables.surfaceMeshCount;
    // A panel that is already open belongs to a caller: it is neither moved on nor closed here.
    const bool ownPanel = modelTables.nodeCount > progressShownAboveNodes && !isProgressPanelOpen();
    if (ownPanel) {
        openProgressPanelWithTotal(surfaceCount + modelTables.volumeMeshCount + 1, "Processing mesh transformation...");
        setProgressPosition(0);
    }
    if (command.refinesCurves) refineEveryCurve(run);
    // After the curves have been cut, since the interface elements are rebuilt from the curves as
    // they now stand.
    if (command.rebuildsCurveInterfaces)
        for (int32_t c = 0; c < modelTables.curveCount; ++c) rebuildCurveInterfaceElements(modelTables.curveTable[c]);
    for (int32_t m = 0; m < surfaceCount; ++m) {
        rebuildSurfaceMesh(
            modelTables.surfaceMeshTable[m],
            [&](Element* e, std::vector<Element*>& pieces, RefinedEdges& edges) { command.surfaceStep(run, e, pieces, edges); },
            command.keepSurfaceEdges);
        if (ownPanel) setProgressPosition(m + 1);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        rebuildVolumeMesh(
            modelTables.volumeMeshTable[v],
            [&](Element* e, std::vector<Element*>& pieces) { command.volumeStep(run, e, pieces); },
            command.volumeNodesFromScratch);
        // Smoothing changes the coordinates of nodes, so the grid that finds nodes by place is
        // renewed before the next volume makes its own.
        if (command.smoothVolumes) {
            smoothVolumeInteriorNodes(modelTables.volumeMeshTable[v]);
            refreshNodeMergeGrid();
        }
        if (ownPanel) setProgressPosition(surfaceCount + v + 1);
    }
    // Read before the halving, as the refresh needs the order under which the parents' facets were
    // made.
    const int16_t orderBefore = ElementOrder;
    if (command.halvesOrder) halveElementOrder();
    refreshSubTriangulations(orderBefore);
    if (ownPanel) closeProgressPanel();
}

}  // namespace

// All elements are checked before the first change, so a model with an element that has no table
// is left as it was and the answer is false. The other commands make no such check and leave such
// elements in place.
bool subdivideAllElements() {
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        for (int32_t e = 0; e < s->elementCount; ++e)
            if (!isSubdividableElement(s->elements[e], false)) {
                reportNotice("Some elements cannot be subdivided.");
                return false;
            }
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (!isSubdividableElement(volume->elements[e], true)) {
                reportNotice("Some elements cannot be subdivided.");
                return false;
            }
    }
    // In field order: side records made anew, volume nodes kept, then smoothing, curves, curve
    // interfaces and the halved order switched on, and no face centres.
    runRefinementCommand({subdivideSurfaceElement, false, subdivideVolumeElement, false, true, true, true, true, false});
    return true;
}

// The curves are cut as well, so that their nodes match the new side middles. The order is halved
// because a side keeps its facet points but now has a node in its middle.
void makeAllElementsQuadratic() {
    runRefinementCommand({makeSurfaceElementQuadratic, false, makeVolumeElementQuadratic, false, true, true, false, true, false});
}

// The outer sides already have their middle nodes, so curves, side records and the order stay as
// they are; only inner sides and centres are added.
void splitAllElementsIntoLinear() {
    runRefinementCommand({splitSurfaceElementIntoLinear, true, splitVolumeElementIntoLinear, false, false, false, false, false, false});
}

// Linear elements gain new side middles, so the curves are cut and the order halved; for the other
// kind those nodes exist already. The volumes' node lists are collected anew from the hexahedra.
void convertAllTetraToHexa(int16_t kind) {
    const bool linear = kind == linearTetraKind;
    runRefinementCommand({convertTriangleToQuads, false, convertTetrahedronToHexahedra, true, false, linear, false, linear, true});
}
