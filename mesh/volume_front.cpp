// The front records of the tetrahedral mesher: faces and edges made, linked and freed.
#include "mesh/volume_front.h"

VolumeFront volumeFront;
uint8_t tetraMesherDisplayActive = 0;

VolumeFrontFace* createFrontFace(Node* const nodes[3]) {
    auto* face = new VolumeFrontFace{};
    for (int k = 0; k < 3; ++k) face->nodes[k] = nodes[k];
    face->serial = (int32_t)volumeFront.frontFaces.size();
    volumeFront.frontFaces.push_back(face);
    return face;
}

VolumeFrontEdge* createFrontEdge(Node* a, Node* b) {
    auto* edge = new VolumeFrontEdge{};
    edge->ends[0] = a, edge->ends[1] = b;
    volumeFront.frontEdges.push_back(edge);
    return edge;
}

bool frontEdgeJoins(Node* a, Node* b, const VolumeFrontEdge* edge) {
    return (edge->ends[0] == a && edge->ends[1] == b) || (edge->ends[0] == b && edge->ends[1] == a);
}

void linkFaceEdges(VolumeFrontFace* face) {
    for (int i = 0; i < 3; ++i) {
        Node* a = face->nodes[i];
        Node* b = face->nodes[(i + 1) % 3];
        VolumeFrontEdge* found = nullptr;
        for (VolumeFrontEdge* edge : volumeFront.frontEdges)
            if (frontEdgeJoins(a, b, edge)) {
                found = edge;
                break;
            }
        if (!found) found = createFrontEdge(a, b);
        // A fifth face is still counted, so the build can report it.
        if (found->state < 4) found->faces[found->state] = face;
        ++found->state;
        face->edges[i] = found;
    }
}

void freeVolumeFront() {
    for (VolumeFrontFace* face : volumeFront.frontFaces) delete face;
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) delete edge;
    volumeFront.frontFaces.clear();
    volumeFront.frontEdges.clear();
    volumeFront.frontNodes.clear();
    volumeFront.currentFace = nullptr;
    for (VolumeFrontEdge*& edge : volumeFront.failedEdges) edge = nullptr;
}
