// The front of the advancing-front tetrahedral mesher: the triangles that bound the part
// of the volume not yet meshed, their edges and nodes, the first front built from closed
// surface meshes, the clearance tests a candidate tetrahedron must pass, and the
// consistency checks of the lists. Front door of the front for every mesher that fills
// a cavity.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "mesh/box_grid.h"

struct Node;
struct SurfaceMesh;
struct VolumeFrontEdge;

struct VolumeFrontFace {
    VolumeFrontEdge* edges[3];   // edge i joins node i and node (i + 1) mod 3
    Node* nodes[3];              // their order points the normal into the unmeshed part
    int32_t serial;              // position when made; the orientation flood's visited word
    uint8_t mark;
    uint8_t componentMark;
    uint8_t skip;                // culled: the tests that honour it pass over the face
    double sizeKey;              // wanted element size here; the face list is sorted by it
    double shortestEdge, longestEdge;
    double boxMax[3], boxMin[3];
    double centroid[3];
    double axisU[3], axisV[3], normal[3];
    double local[3][3];          // each node's (axisU, axisV) projections, not relative to node 0
    double planeConstant;        // normal . centroid: the height of p is normal . p - planeConstant
    double localMax[2], localMin[2];
    uint32_t cullStamp;          // skip holds the culling of this stamp
    int32_t gridItem;            // its item in the face grid plus one; 0 while not listed
    int64_t made;                // order of making, for the faces a pass began with
    int64_t listOrder;           // orders faces of equal size key as the face list holds them
};

struct VolumeFrontEdge {
    Node* ends[2];
    Node* crossNodes[2];         // the third node of faces[0] and of faces[1]
    VolumeFrontFace* faces[4];   // a regular front uses the first two
    int32_t state;               // 1 regular, 2 awaits repair, 0 not yet counted
    int32_t visited;
    double frontAngle;           // of the unmeshed part between the two faces, 0 to 2 pi
    double length;
    double direction[3];
    double boxMin[3], boxMax[3];
    uint8_t mark;
    uint8_t closeCandidate;
    uint8_t skip;
    int64_t serial;              // order of making: the edge list keeps it
    int32_t gridItem;            // its item in the edge grid plus one; 0 while not listed
    uint32_t cullStamp;          // skip holds the culling of this stamp
    uint8_t sharpListed;         // in the front's sharp edges, under sharpKey
    uint8_t unevenListed;        // in the front's edges awaiting repair
    double sharpKey;
};

// The front angle below which an edge is closed before any face is built on.
constexpr double sharpFrontEdgeAngle = 1.6179202165987434;

// The culling about an edge being closed, worked out for an edge or face when a test
// first asks: the box of its two faces grown by their extent, its ends and cross nodes.
struct EdgeClosingCulling {
    bool pending = false;
    uint32_t stamp = 0;
    double lo[3] = {}, hi[3] = {};
    const Node* key[4] = {};
    const VolumeFrontFace* own[2] = {};
};

// The culling about the face being built on, worked out for an edge or face when a test
// first asks: the box of the nodes that may join the face in the face's own frame (as it
// stood when the step began), its nodes, and the nodes near it on the far side of the front.
struct FaceStepCulling {
    bool pending = false;
    uint32_t stamp = 0;
    const VolumeFrontFace* face = nullptr;
    const Node* own[3] = {};
    double axisU[3] = {}, axisV[3] = {}, normal[3] = {};
    double planeConstant = 0;
    double lo[3] = {}, hi[3] = {};
    std::vector<const Node*> behind;
};

// One face as it stood when a cycle began: its corners, box and size.
struct FrontFaceSnapshot {
    double values[16];
};

struct VolumeFront {
    std::vector<VolumeFrontFace*> frontFaces;
    std::vector<VolumeFrontEdge*> frontEdges;
    std::vector<Node*> frontNodes;
    std::vector<FrontFaceSnapshot> frontSnapshot;
    int64_t snapshotSerial = 0;                    // counts the snapshots taken
    VolumeFrontFace* currentFace = nullptr;        // the face being built on
    VolumeFrontEdge* failedEdges[3] = {};          // remembered by a failed repair
    // Scratch records the tests reuse: the side faces of a candidate and a trial edge.
    VolumeFrontFace sideFaces[3] = {};
    VolumeFrontEdge trialEdge = {};
    // Set while the mesher runs inside another command: failures go to the log, not a notice.
    uint8_t logFailures = 0;
    // The edges by place, so that the searches near a face, an edge or a node visit only
    // the edges close to it. Built on the first search after the list was replaced.
    BoxGrid edgeGrid;
    bool edgeGridReady = false;
    std::vector<VolumeFrontEdge*> gridEdges;   // by grid item
    std::vector<int32_t> freeGridItems;
    int64_t edgeSerials = 0;
    EdgeClosingCulling closingCulling;
    FaceStepCulling faceCulling;
    uint32_t cullStamps = 0;
    // The faces by place, as the edges; faceReach bounds every listed face's longest side
    // and size key. The reach grid lists each face under its box grown by its own longest
    // side or size key, whichever is more, so that a search for the faces within their own
    // reach of a place looks at that place alone: grown by faceReach, one long face widened
    // every search.
    BoxGrid faceGrid;
    BoxGrid faceReachGrid;
    bool faceGridReady = false;
    std::vector<VolumeFrontFace*> gridFaces;   // by grid item
    std::vector<int32_t> freeFaceItems;
    double faceReach = 0;
    int64_t faceSerials = 0;
    // The next listOrder: above every face's since the list was last sorted, so that a face
    // put after those of its size key keeps the list ordered by key and then listOrder.
    int64_t listOrders = 0;
    // What removals of faces may have left unused since the lists were last compacted: the
    // nodes of the faces removed and the edges left without a face (with their serials).
    // The lists replaced as a whole are compacted whole.
    std::vector<Node*> leavingNodes;
    std::vector<std::pair<VolumeFrontEdge*, int64_t>> emptiedEdges;
    bool compactWhole = true;
    // The edges the sharp-edge closing may take, by front angle and then serial (the edge
    // list's order), and those holding one face or more than two, by serial: kept as faces
    // come and go, so that neither the closing nor the repair after it reads the whole list.
    std::map<std::pair<double, int64_t>, VolumeFrontEdge*> sharpEdges;
    std::map<int64_t, VolumeFrontEdge*> unevenEdges;
};
extern VolumeFront volumeFront;

// Set while the mesher shows its front live in the view: the model redraw draws the
// front in its place.
extern uint8_t tetraMesherDisplayActive;

// Records and lists.
VolumeFrontFace* createFrontFace(Node* const nodes[3]);
VolumeFrontEdge* createFrontEdge(Node* a, Node* b);
// A new model node at the point, appended to the node table and to the front's nodes.
Node* addFrontNode(const double point[3]);
bool frontEdgeJoins(Node* a, Node* b, const VolumeFrontEdge* edge);
// Takes the edge out of the edge grid and frees it; the caller takes it out of its list.
void releaseFrontEdge(VolumeFrontEdge* edge);
// Takes the face out of the face grid and frees it; the caller takes it out of its list.
void releaseFrontFace(VolumeFrontFace* face);
// The edge or face list was replaced or refilled as a whole: the grids of edges and faces
// are built again when next asked.
void invalidateFrontEdgeGrid();
// Every front face whose box may meet the given box (all that do are among them), in no
// particular order. A search for faces within some reach of a place grows its box by
// faceReach.
void collectFrontFacesNear(const double lo[3], const double hi[3], std::vector<VolumeFrontFace*>& out);
// Every front face whose box grown by its own reach (the larger of its longest side and its
// size key) may meet the given box (all that do are among them), in no particular order.
void collectFrontFacesReaching(const double lo[3], const double hi[3], std::vector<VolumeFrontFace*>& out);
// The face's size key was set: its listing by reach follows.
void noteFrontFaceSizeKey(VolumeFrontFace* face);
// A stamp no edge or face holds yet, for a new culling.
uint32_t nextFrontCullStamp();
// Works out the pending face culling now for the edges and faces on the nodes, before they
// move (the culling of the others does not change with them).
void settleFrontFaceCullingAt(const std::vector<Node*>& nodes);
// Every front edge whose box may meet the given box (all that do are among them), in
// the order of the edge list when asked: where the first found decides.
void collectFrontEdgesNear(const double lo[3], const double hi[3], std::vector<VolumeFrontEdge*>& out, bool inListOrder);
// The edges joining two nodes of the face, in the order of the edge list.
void collectFrontEdgesBetweenFaceNodes(const VolumeFrontFace* face, std::vector<VolumeFrontEdge*>& out);
// The edges that may end at the node; in list order, only those that do.
void collectFrontEdgesAt(const Node* node, std::vector<VolumeFrontEdge*>& out, bool inListOrder);
// Finds or makes the edge of each side and records the face in its next slot: among the
// edges listed by their ends (the lower node address first) when given, which then holds
// the edges made too, or else in the edge list.
using FrontEdgesByEnds = std::map<std::pair<const Node*, const Node*>, VolumeFrontEdge*>;
void linkFaceEdges(VolumeFrontFace* face, FrontEdgesByEnds* byEnds = nullptr);
int32_t countEdgeFaces(const VolumeFrontEdge* edge);
// Lists or unlists the edge among the sharp edges by its closeCandidate and front angle.
void noteSharpFrontEdge(VolumeFrontEdge* edge);
// Lists the edge among those awaiting repair when it holds one face or more than two.
void noteUnevenFrontEdge(VolumeFrontEdge* edge);
// Both lists made again from the edge list, after it was replaced or split.
void relistFrontEdges();
// The listed edge of smallest front angle made at or before the serial; null for none.
VolumeFrontEdge* sharpestFrontEdge(int64_t madeThrough);
// Takes the face out of the list and out of its edges' slots (later slots move down);
// an edge that had it among its first two gets its angle and cross nodes again. False
// when those cannot be found (the run is then aborted).
bool removeFrontFace(int32_t index);
// Keeps the nodes some face uses and the edges whose first slot holds a face, in order.
void compactFrontLists();
// Smallest size key first; the order of equal keys is not kept. The faces' listOrder
// follows the new order.
void sortFrontFacesBySize();
void snapshotFrontFaces();
// Frees every face and edge and empties the lists; the nodes stay in the model.
void freeVolumeFront();

// The culling flag the tests honour: the stored one, or the pending edge-closing culling's.
bool frontEdgeSkipped(VolumeFrontEdge* edge);
bool frontFaceSkipped(VolumeFrontFace* face);

// Geometry of the records.
// False for a degenerate face: its longest in-plane side is below 1e-6 or above 1e29.
bool computeFrontFaceFrame(VolumeFrontFace* face);
void computeFrontEdgeExtent(VolumeFrontEdge* edge);
void computeFrontEdgeAngle(VolumeFrontEdge* edge);
// Nothing unless the edge holds two faces.
void updateFrontEdgeAngles(VolumeFrontEdge* edge);
bool findEdgeCrossNodes(VolumeFrontEdge* edge);
double heightAboveFace(const VolumeFrontFace* face, const double p[3]);
// The text as a notice, or a line of the failure log while one is set.
void reportFrontFailure(const char* text);

// The first front: one face per triangle of the surface meshes (corner nodes only), the
// edges between them, every face turned to the enclosed volume and every node of it
// marked onEnclosingSurface. False, with the reason shown, when the triangles do not
// close a volume.
bool buildInitialFront(SurfaceMesh* const* surfaces, int32_t count);
bool linkInitialFrontEdges();
bool orientInitialFront();
void flipFrontFace(VolumeFrontFace* face);
bool pointFrontNormalsInward();
// Two faces turn their common side in opposite directions.
bool facesShareReversedEdge(const VolumeFrontFace* a, const VolumeFrontFace* b);
// The front angle the two faces would make across the edge's ends.
double measureFacePairAngle(VolumeFrontEdge* edge, VolumeFrontFace* first, VolumeFrontFace* second);
bool splitFourFaceEdge(VolumeFrontEdge* edge);

// Clearance tests of a candidate tetrahedron: an admissible candidate gets a factor in
// (0, 1], distances over 0.866 times a local length.
double normalizeClearance(double length, double distance);
// In the face's own (axisU, axisV) coordinates; the edges of the triangle count as inside.
bool isPointInFaceTriangle(const VolumeFrontFace* face, const double plane[2]);
bool testFaceAgainstFrontEdges(VolumeFrontFace* face, double* clearance, bool honourSkip);
bool measureSideFaceClearance(const VolumeFrontFace* face, Node* apex, double* clearance);
bool checkNoNodeInsideTetra(Node* const nodes[4]);
// Whether two triangles meet anywhere but in the corners (by node) and the side they share;
// lying in one plane on one side of a common side counts as meeting.
bool frontTrianglesOverlap(Node* const s[3], Node* const t[3]);
bool measureNewEdgeClearance(Node* a, Node* b, double* clearance, bool honourSkip);
bool isNewEdgeAdmissible(Node* a, Node* b, const VolumeFrontFace* face, bool checkFaces, bool honourSkip);
void measurePointAboveFace(const VolumeFrontFace* face, const double p[3], double* clearance);
void measurePointClearance(const VolumeFrontFace* face, const double p[3], double* clearance, bool honourSkip);
// True: the segments do not interact; false with a signed distance (callers use |d|).
// Mode 1 ignores a segment behind the first one's start.
bool measureSegmentDistance(const VolumeFrontEdge* s, const VolumeFrontEdge* t, double* distance, int mode);

// Consistency checks of the lists, for the diagnostic mode: false, with the notice shown
// and the run aborted, when the lists disagree. The mode number is shown with the text.
bool checkFrontConsistency(int mode);
void checkEdgeFaceSlots();
void checkForDuplicateTetra();
