// The work records of the automatic plane-region mesher: its nodes, elements, edges,
// boundary chains and region polygons, and the state of one run. A run owns every record
// it makes; the model's own nodes are reached through RegionNode::modelNode.
#pragma once

#include <cstdint>
#include <vector>

struct Node;

struct RegionNode {
    double coordinates[3];          // model coordinates, region coordinates while meshing
    double frameCoordinates[3];     // position in a frame under test
    double modelCoordinates[3];     // kept while the node is mapped
    double targetSpacing;           // wanted element size at the node
    double workAngle;
    Node* modelNode;                // the model node it stands for; null for nodes the mesher made
    RegionNode* sourceNode;         // the node a copy was made from
    RegionNode* chainPrev;
    RegionNode* chainNext;
    int32_t workIndex;
    int32_t tableIndex;             // position in the run's node table
    int16_t workCount;
    uint8_t cornerMark, junctionMark, fixedMark, deletedMark;
    uint8_t placedMark;             // set where a template's shape is kept: smoothing leaves it
    // Kinds the paver gives the nodes it makes, read by the smoothing of the front:
    uint8_t squareCorner;           // a wedge's row end: squared between its two quadrilaterals
    uint8_t rowNew;                 // made by the row just laid: left where it is until the next cycle
    uint8_t cornerInserted;         // put in by a length transition or a corner split: never moved there
    RegionNode* wedgeNode;          // of a wedge's first row end: the wedge node after it in the row
};

struct RegionElement {
    RegionNode* nodes[8];
    int8_t nodeCount;               // 3, 4, 6 or 8
    uint8_t replacedMark, lockedMark, takenMark;
};

struct MeshEdge {
    RegionNode* first;
    RegionNode* second;
    int32_t mark;                   // shared-side flag, removal flag or mid-side node index
};

constexpr int16_t polygonClosed = 0, polygonOpen = 1;   // kinds of a region polygon

struct RegionPolygon {
    int32_t nodeCount;
    int16_t kind;                   // 0 closed, 1 open sequence
    std::vector<RegionNode*> nodes;
    std::vector<double> sideLengths;
};

struct BoundaryChain {
    uint8_t visited, inLoop, taken;
    int32_t nodeCount;
    RegionNode* firstRunNode;
    RegionNode* lastRunNode;
    RegionNode* startNode;
    RegionNode* endNode;
    BoundaryChain* previousChain;
    BoundaryChain* nextChain;
    // On a loop's or open path's head chain, on a periodic primitive: 0 no wrap, 1 around
    // u, 2 around v, 3 both; the other parameter where it first crosses the seam; the
    // node nearest the middle of its range in that parameter; set once the loop is taken.
    int16_t wrapCount;
    double seamValue;
    RegionNode* middleNode;
    int32_t usedMark;
};

// One boundary curve as the mesher sees it: its nodes in order, joints once, both ends included.
struct RegionCurve {
    std::vector<RegionNode*> nodes;
    uint8_t usedMark, inChainMark, divisionFixed, danglingMark;
};

// Element shapes and orders of the automatic meshers.
constexpr int16_t autoShapeTriangles = 1, autoShapeQuadrilaterals = 2, autoShapeMixed = 3;
extern int16_t autoMeshElementShape;     // 1 triangles, 2 quadrilaterals, 3 both
extern int16_t autoMeshElementOrder;     // 1 linear, 2 quadratic
extern int16_t meshSmoothingLevel;       // 1 to 4
extern int16_t autoMeshErrorCode;        // why the last automatic meshing failed
// The quadrilateral algorithm of the automatic surface mesher: rows laid from the boundary
// inwards (paving) or the recursive subdivision. paveThisRun is set by the panel for the
// run it starts, when quadrilaterals are asked for with paving.
constexpr int16_t autoMeshBySubdivision = 0, autoMeshByPaving = 1;
struct AutoMeshChoice {
    int16_t algorithm = autoMeshByPaving;
    uint8_t paveThisRun = 0;
};
AutoMeshChoice& autoMeshChoice();
// Its values: none; a curve with an odd division count; the total division count does not
// fit the elements; adjacent corners of quadratic elements; mismatching nodes; the
// triangulation failed; no region selected.
constexpr int16_t autoMeshNoError = 0, autoMeshOddCurveDivisions = 1, autoMeshTotalDivisions = 2,
    autoMeshQuadraticCorners = 3, autoMeshMismatchedNodes = 4, autoMeshTriangulationFailed = 5,
    autoMeshNoRegionSelected = 6;

// The lists of one run: every node the run knows (the boundary first), the generated
// elements and edges, the nodes the run made and the boundary corner nodes.
struct RegionMeshLists {
    std::vector<RegionNode*> nodeTable;
    std::vector<RegionElement*> elements;
    std::vector<MeshEdge*> edges;
    std::vector<RegionNode*> usedNodes;
    std::vector<RegionNode*> boundaryNodes;
};
extern RegionMeshLists regionMeshLists;

extern uint8_t multipleRegionsFlag;
extern uint8_t regionMeshAbortFlag;
extern double RegionFrame[3][3];
extern double regionOrigin[3];

// Records of the run; released together by releaseRegionMeshRecords.
RegionNode* createRegionNode(const double* coordinates);
// A new node appended to the run's node table.
RegionNode* addRegionNode(const double* coordinates);
RegionElement* createRegionElement(int32_t nodeCount);
MeshEdge* createMeshEdge(RegionNode* first, RegionNode* second);
BoundaryChain* createBoundaryChain();
void releaseRegionMeshRecords();
// Removes an element from the element list and every index table; the record stays owned by the run.
void appendRegionElement(RegionElement* element);
