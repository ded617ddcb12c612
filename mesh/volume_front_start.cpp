// The first front of the tetrahedral mesher: faces on the picked triangles, their edges,
// one direction for all of them, turned into the enclosed volume, and the edges where two
// sheets of the surface touch split in two.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "mesh/volume_front.h"
#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/reporting.h"

bool buildInitialFront(SurfaceMesh* const* surfaces, int32_t count) {
    freeVolumeFront();
    std::unordered_set<Node*> used;
    for (int32_t s = 0; s < count; ++s) {
        const SurfaceMesh* surface = surfaces[s];
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            // Six-node triangles put their corners at 0, 2 and 4.
            const int step = element->nodeCount >= 6 ? 2 : 1;
            Node* corners[3] = {element->nodes[0], element->nodes[step], element->nodes[2 * step]};
            createFrontFace(corners);
            for (Node* n : corners) used.insert(n);
        }
    }
    if (volumeFront.frontFaces.empty()) return true;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        Node* node = modelTables.nodeTable[n];
        if (!used.count(node)) continue;
        node->onEnclosingSurface = 1;
        volumeFront.frontNodes.push_back(node);
    }
    return linkInitialFrontEdges();
}

bool linkInitialFrontEdges() {
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) delete edge;
    volumeFront.frontEdges.clear();
    invalidateFrontEdgeGrid();
    volumeFront.frontEdges.reserve(volumeFront.frontFaces.size() * 3);
    // Every edge is made here, one per pair of ends: found by its ends, not by a scan.
    FrontEdgesByEnds byEnds;
    for (VolumeFrontFace* face : volumeFront.frontFaces) linkFaceEdges(face, &byEnds);
    if (!orientInitialFront()) return false;
    if (!pointFrontNormalsInward()) {
        reportNotice("Invalid face edge formation. (1)");
        return false;
    }
    const size_t original = volumeFront.frontEdges.size();
    for (size_t i = original; i-- > 0;) {
        VolumeFrontEdge* edge = volumeFront.frontEdges[i];
        switch (edge->state) {
        case 1: reportNotice("Invalid face edge formation.(2)"); return false;
        case 2:
            updateFrontEdgeAngles(edge);
            if (!findEdgeCrossNodes(edge)) return false;
            edge->faces[2] = edge->faces[3] = nullptr;
            break;
        case 3: reportNotice("Invalid face edge formation.(3)"); return false;
        case 4:
            if (!splitFourFaceEdge(edge)) {
                reportNotice("Invalid face edge formation.(4)");
                return false;
            }
            break;
        default: reportNotice("Invalid face edge formation.(5)"); return false;
        }
    }
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) edge->state = 1;
    return true;
}

void flipFrontFace(VolumeFrontFace* face) {
    std::swap(face->nodes[0], face->nodes[2]);
    std::swap(face->edges[0], face->edges[1]);
    for (int i = 0; i < 3; ++i) face->axisU[i] = -face->axisU[i], face->normal[i] = -face->normal[i];
    for (auto& l : face->local) l[0] = -l[0];
    // Nodes 0 and 2 traded places, so do their projections.
    std::swap(face->local[0][0], face->local[2][0]);
    std::swap(face->local[0][1], face->local[2][1]);
    face->planeConstant = -face->planeConstant;
    double high = face->localMax[0];
    face->localMax[0] = -face->localMin[0];
    face->localMin[0] = -high;
}

namespace {

// The faces holding the side a-b in either direction, through the edge the face names.
void floodFrom(VolumeFrontFace* start) {
    std::vector<VolumeFrontFace*> stack{start};
    while (!stack.empty()) {
        VolumeFrontFace* face = stack.back();
        stack.pop_back();
        for (int j = 0; j < 3; ++j) {
            VolumeFrontEdge* edge = face->edges[j];
            if (edge->visited || edge->state != 2) continue;
            edge->visited = 1;
            Node* a = face->nodes[j];
            Node* b = face->nodes[(j + 1) % 3];
            VolumeFrontFace* other = edge->faces[0] == face ? edge->faces[1] : edge->faces[0];
            if (!other || other->serial >= 1) continue;
            // The neighbour must turn the side the other way.
            for (int k = 0; k < 3; ++k)
                if (other->nodes[k] == a && other->nodes[(k + 1) % 3] == b) {
                    flipFrontFace(other);
                    break;
                }
            other->serial = 1;
            stack.push_back(other);
        }
    }
}

}  // namespace

bool orientInitialFront() {
    for (VolumeFrontFace* face : volumeFront.frontFaces) {
        face->serial = 0;
        Node* const* n = face->nodes;
        if (n[0] == n[1] || n[1] == n[2] || n[0] == n[2]) {
            face->serial = -1;
            reportNotice("Overlapped edge node.");
            return false;
        }
    }
    for (VolumeFrontEdge* edge : volumeFront.frontEdges) edge->visited = 0;
    // A face whose edges all hold other than two faces starts no flood; it is still
    // settled, so a surface with such a face reports it as an edge count below.
    for (VolumeFrontFace* face : volumeFront.frontFaces) {
        if (face->serial != 0) continue;
        face->serial = 1;
        floodFrom(face);
    }
    return true;
}

namespace {

// Faces joined through edges of two faces (the flood's parts), numbered from 0 in list order.
std::vector<int32_t> numberFrontComponents(int32_t* count) {
    const auto& faces = volumeFront.frontFaces;
    std::unordered_map<const VolumeFrontFace*, size_t> position;
    for (size_t f = 0; f < faces.size(); ++f) position[faces[f]] = f;
    std::vector<int32_t> component(faces.size(), -1);
    *count = 0;
    for (size_t seed = 0; seed < faces.size(); ++seed) {
        if (component[seed] >= 0) continue;
        std::vector<size_t> stack{seed};
        component[seed] = *count;
        while (!stack.empty()) {
            const VolumeFrontFace* face = faces[stack.back()];
            stack.pop_back();
            for (const VolumeFrontEdge* edge : face->edges)
                for (int s = 0; s < 2 && edge->state == 2; ++s) {
                    size_t other = position[edge->faces[s]];
                    if (component[other] < 0) component[other] = *count, stack.push_back(other);
                }
        }
        ++*count;
    }
    return component;
}

// The crossings of the ray from the sample point of the origin face along its normal:
// -1 when it passes too near an edge or corner of another face.
int32_t countCrossingsAbove(const VolumeFrontFace* origin, const double w[3], int32_t* below) {
    double p[2] = {0, 0};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i) p[i] += w[k] * origin->local[k][i];
    int32_t above = 0;
    *below = 0;
    for (const VolumeFrontFace* g : volumeFront.frontFaces) {
        if (g == origin) continue;
        double q[3][3];
        for (int k = 0; k < 3; ++k) {
            const double* c = g->nodes[k]->coordinates;
            q[k][0] = computeDotProduct3(c, origin->axisU);
            q[k][1] = computeDotProduct3(c, origin->axisV);
            q[k][2] = computeDotProduct3(c, origin->normal) - origin->planeConstant;
        }
        bool apart = false;
        for (int i = 0; i < 2; ++i)
            apart = apart || p[i] < std::min({q[0][i], q[1][i], q[2][i]}) || p[i] > std::max({q[0][i], q[1][i], q[2][i]});
        if (apart) continue;
        double wg[3];
        if (!computeBarycentricCoordinates(q[0], q[1], q[2], p, wg)) continue;
        if (std::min({wg[0], wg[1], wg[2]}) < 0.01 || std::max({wg[0], wg[1], wg[2]}) > 0.99) return -1;
        double h = wg[0] * q[0][2] + wg[1] * q[1][2] + wg[2] * q[2][2];
        if (h > 0) ++above;
        else if (h < 0) ++*below;
    }
    return above;
}

}  // namespace

// Each part of the surface is decided on its own: the directions its flood gave are
// independent of the other parts'.
bool pointFrontNormalsInward() {
    static const double samples[4][3] = {
        {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.25, 0.25, 0.5}, {0.25, 0.5, 0.25}, {0.5, 0.25, 0.25}};
    const auto& faces = volumeFront.frontFaces;
    int32_t components = 0;
    std::vector<int32_t> component = numberFrontComponents(&components);
    std::vector<int8_t> flip((size_t)components, -1);
    for (size_t f = 0; f < faces.size(); ++f) {
        int32_t c = component[f];
        if (flip[(size_t)c] >= 0 || faces[f]->longestEdge < 1e-6) continue;
        for (const auto& w : samples) {
            int32_t below = 0, above = countCrossingsAbove(faces[f], w, &below);
            if (above < 0 || (above + below) % 2 == 0) continue;
            // An odd count along the normal means the normal already points inside.
            flip[(size_t)c] = above % 2 == 0;
            break;
        }
    }
    for (int8_t decided : flip)
        if (decided < 0) {
            reportFrontFailure("Undetermined inside out");
            meshRunAborted = 1;
            return false;
        }
    for (size_t f = 0; f < faces.size(); ++f)
        if (flip[(size_t)component[f]]) flipFrontFace(faces[f]);
    return true;
}

bool splitFourFaceEdge(VolumeFrontEdge* edge) {
    checkEdgeFaceSlots();
    VolumeFrontFace* first = edge->faces[0];
    std::vector<VolumeFrontFace*> opposite, others;
    for (int s = 1; s < 4; ++s) (facesShareReversedEdge(first, edge->faces[s]) ? opposite : others).push_back(edge->faces[s]);
    if (opposite.size() != 2) {
        reportNotice("Unmatched edge with 4 faces");
        return false;
    }
    double a0 = measureFacePairAngle(edge, first, opposite[0]);
    double a1 = measureFacePairAngle(edge, first, opposite[1]);
    VolumeFrontFace* partner = a0 < a1 ? opposite[0] : opposite[1];
    VolumeFrontFace* rest = a0 < a1 ? opposite[1] : opposite[0];
    edge->faces[1] = partner, edge->faces[2] = edge->faces[3] = nullptr;
    edge->state = 1;
    updateFrontEdgeAngles(edge);
    if (!findEdgeCrossNodes(edge)) return false;
    VolumeFrontEdge* twin = createFrontEdge(edge->ends[0], edge->ends[1]);
    twin->faces[0] = rest, twin->faces[1] = others[0];
    twin->state = 1;
    updateFrontEdgeAngles(twin);
    if (!findEdgeCrossNodes(twin)) return false;
    // The faces name the edge they now sit on.
    for (VolumeFrontFace* face : {rest, others[0]})
        for (VolumeFrontEdge*& e : face->edges)
            if (e == edge) e = twin;
    checkEdgeFaceSlots();
    return true;
}
