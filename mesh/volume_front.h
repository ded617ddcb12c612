// The front of the advancing-front tetrahedral mesher: the triangles that bound the part
// of the volume not yet meshed, their edges and nodes, and what its drawing marks.
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct VolumeFrontEdge;

struct VolumeFrontFace {
    VolumeFrontEdge* edges[3];   // edge i joins node i and node (i + 1) mod 3
    Node* nodes[3];              // their order points the normal into the unmeshed part
    int32_t serial;
};

struct VolumeFrontEdge {
    Node* ends[2];
    VolumeFrontFace* faces[4];   // a regular front uses the first two
    int32_t state;               // 1 regular, 2 awaits repair, 0 not yet counted
    uint8_t mark;
};

struct VolumeFront {
    std::vector<VolumeFrontFace*> frontFaces;
    std::vector<VolumeFrontEdge*> frontEdges;
    std::vector<Node*> frontNodes;
    VolumeFrontFace* currentFace = nullptr;        // the face being built on
    VolumeFrontEdge* failedEdges[3] = {};          // remembered by a failed repair
};
extern VolumeFront volumeFront;

// Set while the mesher shows its front live in the view: the model redraw draws the
// front in its place.
extern uint8_t tetraMesherDisplayActive;

VolumeFrontFace* createFrontFace(Node* const nodes[3]);
VolumeFrontEdge* createFrontEdge(Node* a, Node* b);
bool frontEdgeJoins(Node* a, Node* b, const VolumeFrontEdge* edge);
// Finds or makes the edge of each side and records the face in its next slot.
void linkFaceEdges(VolumeFrontFace* face);
// Frees every face and edge and empties the lists; the nodes stay in the model.
void freeVolumeFront();
