// "Clip Object": the selected volume meshes cut in two by the clipping plane, with their
// boundary surfaces split to match and a new surface on the plane that both parts share.
#include "results/volume_slicing.h"

#include "attributes/records/property_set_records.h"
#include "geometry/key_sorts.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/views/object_hiding.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "results/clipping_plane.h"
#include "results/section_mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Mark of each hexahedron corner, +1 or -1, with 0 or no entry while none is set. It lives for one
// command: assignHexahedronNodeParity fills it before any cut, splitElementForSlicing and
// triangulateSurfaceElementForSlicing read it to choose the same diagonals for a solid and its
// boundary face, and sliceVolumesByClipPlane clears it at the end.
std::unordered_map<const Node*, int8_t> nodeParity;

// While the command runs every node's current coordinates are those of the plane's frame.
double heightOf(const Node* n) { return n->screenCoordinates[2]; }

// The open band between minus and plus the tolerance counts as on the plane; a height of exactly
// the tolerance is already off it. Classification, splitting and the cut surface all take a node's
// side from here, so they agree on which nodes lie on the plane.
int8_t sideOf(const Node* n) {
    double h = heightOf(n);
    if (h >= CoincidenceTolerance) return 1;
    if (h <= -CoincidenceTolerance) return -1;
    return 0;
}

// Compares axis by axis, so the match region is a box rather than a sphere: two points may be
// further apart than the tolerance along a diagonal and still coincide.
bool coincide(const double a[3], const double b[3]) {
    for (int j = 0; j < 3; ++j)
        if (std::fabs(a[j] - b[j]) > CoincidenceTolerance) return false;
    return true;
}

// 1 no node below, -1 some below and none above, 0 both; more than two nodes on the
// plane double a one-sided class.
int8_t classifyElementSide(const Element* e) {
    int above = 0, below = 0, on = 0;
    for (int i = 0; i < e->nodeCount; ++i) {
        int8_t s = sideOf(e->nodes[i]);
        above += s > 0, below += s < 0, on += s == 0;
    }
    // An element with no node off the plane falls in the first case and counts as above. A
    // tetrahedron with three nodes on the plane and one above gives 1 here and 2 after doubling;
    // doubling leaves a crossed element at 0.
    int8_t c = below == 0 ? 1 : above == 0 ? -1 : 0;
    if (on > 2) c = (int8_t)(2 * c);
    return c;
}

// Same rule as for elements but without the doubling, so a face lying wholly on the plane gives 1.
// splitVolumeBoundarySurfaces overrides the result with 0 where a cut element holds the face.
int8_t classifyFaceSide(const Element* e) {
    int above = 0, below = 0;
    for (int i = 0; i < e->nodeCount; ++i) {
        int8_t s = sideOf(e->nodes[i]);
        above += s > 0, below += s < 0;
    }
    return below == 0 ? 1 : above == 0 ? -1 : 0;
}

// The work of one command. The nodes it makes, on the plane and at lattice midpoints,
// gather in the section mesh's new-node list with their parents beside them
// (sectionNodeData) and join the node table once every volume is cut.
struct SliceWork {
    // Collected once, before the first volume is cut; findOrCreateSliceNode searches these first,
    // so the cut reuses a model node instead of laying a second one over it.
    std::vector<Node*> onPlaneNodes;    // model nodes on the plane before the cut
    // A piece of a cut element and the part it belongs to: 1 above, -1 below.
    struct Generated {
        Element* element;
        int8_t side;
    };
    std::vector<Generated> generated;   // of the volume being cut
    // Faces of the cut surface for the volume in hand; splitVolumeBoundarySurfaces turns them,
    // hands them to the new surface and empties the list.
    std::vector<Element*> cutFaces;
};
// Shared by the functions below and replaced by an empty value at the start and end of the
// command, so no node or element pointer outlasts it.
SliceWork work;

// The node at plane-frame point q, t of the way from a to b: a model node on the plane or
// a node this command made there, else a new one in the new-node list.
Node* findOrCreateSliceNode(const double q[3], Node* a, Node* b, double t) {
    for (Node* n : work.onPlaneNodes)
        if (coincide(n->screenCoordinates, q)) return n;
    const SectionMeshTables& list = sectionMeshTables;
    for (int32_t i = 0; i < list.newNodeCount; ++i)
        if (coincide(list.newNodes[i]->screenCoordinates, q)) return list.newNodes[i];
    Node* n = createNewListNode();
    for (int j = 0; j < 3; ++j) n->screenCoordinates[j] = q[j];
    // The parents and the fraction t record where the node came from; newNodeOfParents finds nodes
    // by that pair, and placeInModelFrame takes a first parent as the sign of a made node.
    sectionNodeData(n) = SectionNodeData{{a, b}, t, 0.0, 0.0, 0};
    transformPointFromClipPlaneFrame(q, n->coordinates);
    return n;
}

// A node of the new-node list takes its model position at once: the pieces are oriented
// by their volumes while the cut goes on.
Node* placeInModelFrame(Node* n) {
    // A node without a first parent keeps the model coordinates it has.
    if (sectionNodeData(n).parents[0]) transformPointFromClipPlaneFrame(n->screenCoordinates, n->coordinates);
    return n;
}

// Linear interpolation on the heights: with ha = 3 and hb = -1, t = 3 / 4, so the point is a
// quarter of a plus three quarters of b. The result may be an end node instead of a new one, and
// callers have to expect the same node for several edges.
Node* intersectEdgeWithSlicePlane(Node* a, Node* b) {
    double ha = heightOf(a), hb = heightOf(b);
    // Equal heights would divide by zero below.
    if (ha == hb) return a;
    double t = ha / (ha - hb);
    // A cut within a thousandth of the edge length from an end takes that end, which avoids sliver
    // pieces. An end exactly on the plane comes out here too: ha = 3, hb = 0 gives t = 1 and
    // returns b. The splitting code relies on this for corners on the plane.
    if (t < 0.001) return a;
    if (t > 0.999) return b;
    double q[3];
    for (int j = 0; j < 2; ++j) q[j] = (1 - t) * a->screenCoordinates[j] + t * b->screenCoordinates[j];
    // Set to zero rather than interpolated, so that rounding cannot lift the node off the plane.
    q[2] = 0;
    return findOrCreateSliceNode(q, a, b, t);
}

// The new node made from a and b, in either order; null when there is none.
Node* newNodeOfParents(const Node* a, const Node* b) {
    const SectionMeshTables& list = sectionMeshTables;
    for (int32_t i = 0; i < list.newNodeCount; ++i) {
        const SectionNodeData& d = sectionNodeData(list.newNodes[i]);
        if ((d.parents[0] == a && d.parents[1] == b) || (d.parents[0] == b && d.parents[1] == a)) return list.newNodes[i];
    }
    return nullptr;
}

// The nodes the command made become model nodes, numbered after the model's own; the
// list no longer owns them.
void appendNewNodesToNodeTable() {
    SectionMeshTables& list = sectionMeshTables;
    // Room for all the new nodes is asked for once, ahead of the loop. With 100 model nodes and 7
    // new ones, the new nodes get the indices 100 to 106.
    ensureNodeTableCapacity(modelTables.nodeCount + list.newNodeCount);
    for (int32_t i = 0; i < list.newNodeCount; ++i) {
        Node* n = list.newNodes[i];
        n->index = modelTables.nodeCount;
        modelTables.nodeTable[modelTables.nodeCount++] = n;
    }
    list.newNodeCount = 0;
}

// Signed volume, a sixth of the triple product of the edges from a; positive when d lies on the
// side that the right-hand normal of a, b, c points to. The origin and the unit points on x, y and
// z give 1/6. It reads the model coordinates, which is why new nodes need theirs as soon as they
// are made.
double tetrahedronVolume(const Node* a, const Node* b, const Node* c, const Node* d) {
    double u[3], v[3], w[3];
    for (int j = 0; j < 3; ++j) {
        u[j] = b->coordinates[j] - a->coordinates[j];
        v[j] = c->coordinates[j] - a->coordinates[j];
        w[j] = d->coordinates[j] - a->coordinates[j];
    }
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0;
}

// New solids run the element library's way round: a tetrahedron's fourth node and a
// wedge's top triangle on the positive side of the first triangle.
void orientSolid(Element* e) {
    Node** n = e->nodes;
    if (e->nodeCount == 4) {
        // Exchanging two corners reverses the sign of the volume and leaves the shape as it was.
        if (tetrahedronVolume(n[0], n[1], n[2], n[3]) < 0) std::swap(n[1], n[2]);
        return;
    }
    // The wedge's volume as the sum of three tetrahedra that fill it. Collapsed corners add zero
    // terms, so a wedge with a repeated node is still oriented by what remains of its volume.
    double v = tetrahedronVolume(n[0], n[1], n[2], n[4]) + tetrahedronVolume(n[0], n[2], n[3], n[4]) +
               tetrahedronVolume(n[2], n[3], n[4], n[5]);
    if (v < 0) {
        // Both triangles are turned together; swapping in one alone would break the pairing of
        // node i with node i + 3 and twist the wedge.
        std::swap(n[1], n[2]);
        std::swap(n[4], n[5]);
    }
}

// Makes a piece with the property sets of the element it was cut from and a link back to that
// element. The link is the reason sliceVolume keeps the cut elements instead of freeing them.
// Pieces wait in the generated list until the surfaces have been split.
void addSolid(std::initializer_list<Node*> nodes, const Element* parent, int8_t side) {
    Element* e = createElementRecord((int32_t)nodes.size(), 3);
    int i = 0;
    for (Node* n : nodes) e->nodes[i++] = n;
    e->propertySet = parent->propertySet;
    e->secondFieldPropertySet = parent->secondFieldPropertySet;
    e->parentElement = const_cast<Element*>(parent);
    orientSolid(e);
    work.generated.push_back({e, side});
}

// A face on the plane enters the cut surface once, however many elements touch it.
void addCutFace(const std::vector<Node*>& nodes) {
    for (Element* f : work.cutFaces) {
        if (f->nodeCount != (int)nodes.size()) continue;
        bool same = true;
        // Nodes are compared as a set, since two elements list a shared face from different
        // corners and in opposite directions: B, C, D and D, C, B are one face.
        for (Node* n : nodes) same = same && std::find(f->nodes, f->nodes + f->nodeCount, n) != f->nodes + f->nodeCount;
        if (same) return;
    }
    Element* f = createElementRecord((int32_t)nodes.size(), 2);
    for (size_t i = 0; i < nodes.size(); ++i) f->nodes[i] = nodes[i];
    work.cutFaces.push_back(f);
}

// Sorts the corners from highest to lowest and picks the case by how many lie above (k), below (j)
// and on the plane (z). The pieces are tetrahedra or wedges, and the node order within each is
// settled later by orientSolid. A corner on the plane needs no case of its own where one node is
// on it, because the edge intersection returns the corner itself.
void splitTetrahedronBySlicePlane(Node* const tetrahedron[4], const Element* parent) {
    Node* s[4] = {tetrahedron[0], tetrahedron[1], tetrahedron[2], tetrahedron[3]};
    sortNodesByPlaneHeight(s, 4);
    int k = 0, j = 0, z = 0;
    for (Node* n : s) {
        int8_t side = sideOf(n);
        k += side > 0, j += side < 0, z += side == 0;
    }
    Node *A = s[0], *B = s[1], *C = s[2], *D = s[3];
    // Nothing to cut: the tetrahedron becomes a piece as it stands. It still has to be made,
    // because the element it came from leaves the mesh. With three corners on the plane only the
    // tetrahedron above reports the face; the one below adds none.
    if (j == 0 || k == 0) {
        addSolid({tetrahedron[0], tetrahedron[1], tetrahedron[2], tetrahedron[3]}, parent, j == 0 ? 1 : -1);
        if (z == 3 && k == 1) addCutFace({B, C, D});
        return;
    }
    // One corner above, two on the plane, one below: only the edge A-D is crossed, and both pieces
    // are tetrahedra sharing the triangle B, C, xAD.
    if (z == 2) {
        Node* xAD = intersectEdgeWithSlicePlane(A, D);
        addSolid({A, B, C, xAD}, parent, 1);
        addSolid({B, C, D, xAD}, parent, -1);
        addCutFace({B, C, xAD});
    } else if (k == 1) {
        // The tip above comes off as a tetrahedron and the rest is a wedge whose triangles are B,
        // C, D and the cut. If B is on the plane, xAB is B and the wedge has a repeated node.
        Node *xAB = intersectEdgeWithSlicePlane(A, B), *xAC = intersectEdgeWithSlicePlane(A, C),
             *xAD = intersectEdgeWithSlicePlane(A, D);
        addSolid({A, xAB, xAC, xAD}, parent, 1);
        addSolid({B, C, D, xAB, xAC, xAD}, parent, -1);
        addCutFace({xAB, xAC, xAD});
    } else if (k == 2) {
        // Two corners above, so four edges are crossed and both pieces are wedges. Heights 2, 1,
        // -1, -3 give the fractions 2/3 for A-C, 2/5 for A-D, 1/2 for B-C and 1/4 for B-D. Each
        // wedge pairs the nodes along its long edges, A with B and C with D.
        Node *xAC = intersectEdgeWithSlicePlane(A, C), *xAD = intersectEdgeWithSlicePlane(A, D),
             *xBC = intersectEdgeWithSlicePlane(B, C), *xBD = intersectEdgeWithSlicePlane(B, D);
        addSolid({A, xAC, xAD, B, xBC, xBD}, parent, 1);
        addSolid({C, xAC, xBC, D, xAD, xBD}, parent, -1);
        // When C is on the plane, A-C and B-C both end in C and the cut is a triangle. Otherwise
        // the four nodes are listed round the quadrilateral, each next to one on the same face of
        // the tetrahedron; the order xAC, xBC, xAD, xBD would cross itself.
        if (xAC == xBC) addCutFace({xAC, xAD, xBD});
        else addCutFace({xAC, xBC, xBD, xAD});
    } else {
        // Mirror image of the case with one corner above: the tip D comes off below.
        Node *xAD = intersectEdgeWithSlicePlane(A, D), *xBD = intersectEdgeWithSlicePlane(B, D),
             *xCD = intersectEdgeWithSlicePlane(C, D);
        addSolid({A, B, C, xAD, xBD, xCD}, parent, 1);
        addSolid({D, xAD, xBD, xCD}, parent, -1);
        addCutFace({xAD, xBD, xCD});
    }
}

// Local node numbers of each face. A -1 fills up the triangles: it matches no node and marks where
// the face ends. The direction of the listing does not matter here, because the cut faces are
// turned along the plane's normal afterwards.
const int8_t tetrahedronFaces[4][4] = {{0, 1, 2, -1}, {1, 3, 2, -1}, {0, 3, 1, -1}, {0, 2, 3, -1}};
const int8_t wedgeFaces[5][4] = {{0, 2, 1, -1}, {3, 4, 5, -1}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}};
const int8_t hexahedronFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}};
// The faces of the quadratic shapes, corners and mid-side nodes in turn.
const int8_t quadraticTetrahedronFaces[4][8] = {{0, 1, 2, 3, 4, 5, -1, -1}, {0, 6, 9, 7, 2, 1, -1, -1},
                                                {2, 7, 9, 8, 4, 3, -1, -1}, {4, 8, 9, 6, 0, 5, -1, -1}};
const int8_t quadraticWedgeFaces[5][8] = {{0, 5, 4, 3, 2, 1, -1, -1}, {9, 10, 11, 12, 13, 14, -1, -1},
                                          {0, 1, 2, 7, 11, 10, 9, 6}, {2, 3, 4, 8, 13, 12, 11, 7},
                                          {4, 5, 0, 6, 9, 14, 13, 8}};
const int8_t quadraticHexahedronFaces[6][8] = {{0, 7, 6, 5, 4, 3, 2, 1},        {12, 13, 14, 15, 16, 17, 18, 19},
                                               {0, 1, 2, 9, 14, 13, 12, 8},     {2, 3, 4, 10, 16, 15, 14, 9},
                                               {4, 5, 6, 11, 18, 17, 16, 10},   {6, 7, 0, 8, 12, 19, 18, 11}};

// An uncut element lying on the plane with a face gives that face to the cut surface; a
// quadratic one only when the whole face, mid-side nodes too, lies on the plane.
void addElementFaceOnSlicePlane(const Element* e) {
    std::vector<int> on;
    for (int i = 0; i < e->nodeCount; ++i)
        if (sideOf(e->nodes[i]) == 0) on.push_back(i);
    int n = (int)on.size();
    std::vector<const int8_t*> faces;
    int width = 4;
    auto take = [&](const auto& table) {
        for (const auto& face : table) faces.push_back(face);
        // The row length comes from the table itself, 4 for the linear shapes and 8 for the
        // quadratic ones; the search below must not read past a row.
        width = (int)(sizeof(table[0]) / sizeof(table[0][0]));
    };
    if (e->nodeCount == 4 && n == 3) take(tetrahedronFaces);
    else if (e->nodeCount == 6 && (n == 3 || n == 4)) take(wedgeFaces);
    else if (e->nodeCount == 8 && n == 4) take(hexahedronFaces);
    else if (e->nodeCount == 10 && n == 6) take(quadraticTetrahedronFaces);
    else if (e->nodeCount == 15 && (n == 6 || n == 8)) take(quadraticWedgeFaces);
    else if (e->nodeCount == 20 && n == 8) take(quadraticHexahedronFaces);
    for (const int8_t* f : faces) {
        int held = 0;
        for (int i : on) held += std::find(f, f + width, i) != f + width;
        if (held != n) continue;
        int size = 0;
        while (size < width && f[size] >= 0) ++size;
        // Six nodes on the plane could also be part of an eight-node side of a quadratic wedge;
        // such a side is passed over.
        if (e->nodeCount > 8 && size != n) continue;
        std::vector<Node*> face;
        // Only the nodes on the plane are taken. For a linear wedge with three of a side's four
        // nodes on it, the cut surface gets that triangle and not the whole side.
        for (int c = 0; c < size; ++c)
            if (sideOf(e->nodes[f[c]]) == 0) face.push_back(e->nodes[f[c]]);
        addCutFace(face);
        return;
    }
}

// Corners 0, 2, 5 and 7 of a hexahedron: no two of them share an edge, so the two classes
// alternate along each edge.
bool inFirstParityClass(int i) { return i == 0 || i == 2 || i == 5 || i == 7; }

// Spreads the marks from one corner already marked to the whole element; true when the element was
// dealt with in this call. A hexahedron with no marked corner returns false and waits for a later
// sweep. Other shapes carry no marks and are ticked off at once.
bool propagateHexahedronParity(const Element* e, std::vector<uint8_t>& visited, size_t at) {
    if (visited[at]) return false;
    if (e->nodeCount != 8) {
        visited[at] = 1;
        return true;
    }
    int i = 0;
    while (i < 8 && nodeParity[e->nodes[i]] == 0) ++i;
    if (i == 8) return false;
    int8_t p = nodeParity[e->nodes[i]];
    // Turns the found mark into that of the first class. If corner 1 is found with 1, it is in the
    // second class, so 0, 2, 5 and 7 get -1 and 1, 3, 4 and 6 get 1. The first marked corner alone
    // decides; the others are set from it.
    int8_t first = inFirstParityClass(i) ? p : (int8_t)-p;
    for (int c = 0; c < 8; ++c) nodeParity[e->nodes[c]] = inFirstParityClass(c) ? first : (int8_t)-first;
    visited[at] = 1;
    return true;
}

// The triangles of a boundary face, its quadrilaterals split along the diagonal its owner
// element was split along.
std::vector<std::vector<Node*>> triangulateSurfaceElementForSlicing(const Element* face, const Element* owner) {
    Node* const* n = face->nodes;
    if (face->nodeCount == 3) return {{n[0], n[1], n[2]}};
    if (face->nodeCount == 6) return {{n[0], n[1], n[5]}, {n[1], n[3], n[5]}, {n[1], n[2], n[3]}, {n[3], n[4], n[5]}};
    if (face->nodeCount == 8) {
        // The centre its owner's split made; a face whose owner was not split takes the
        // midpoint of its first pair of opposite mid-side nodes.
        Node* c = newNodeOfParents(n[1], n[5]);
        if (!c) c = newNodeOfParents(n[3], n[7]);
        if (!c) c = placeInModelFrame(findOrCreateMidpointNode(n[1], n[5]));
        return {{n[0], n[1], n[7]}, {n[1], c, n[7]}, {n[1], n[2], n[3]}, {n[1], n[3], c},
                {n[5], n[6], n[7]}, {n[5], n[7], c}, {n[3], n[5], c}, {n[3], n[4], n[5]}};
    }
    if (face->nodeCount != 4) return {};
    auto flagged = [&](const Node* node) {
        if (!owner) return false;
        // The nodes at which the diagonals of the owner's sides end. For the hexahedron they are
        // swapped when the mark of its first node is below 1, the same test that chooses its
        // split, so the two must change together. On the side 0, 1, 5, 4 the diagonal is 0-5 when
        // corner 0 has the mark 1, and 1-4 when it has -1.
        static const int8_t wedge[6] = {1, 0, 1, 1, 1, 0}, hexahedron[8] = {1, 0, 1, 0, 0, 1, 0, 1};
        for (int i = 0; i < owner->nodeCount; ++i) {
            if (owner->nodes[i] != node) continue;
            if (owner->nodeCount == 6) return wedge[i] == 1;
            if (owner->nodeCount == 8) return (nodeParity[owner->nodes[0]] < 1 ? 1 - hexahedron[i] : hexahedron[i]) == 1;
        }
        return false;
    };
    if (flagged(n[0]) && flagged(n[2])) return {{n[0], n[1], n[2]}, {n[0], n[2], n[3]}};
    return {{n[0], n[1], n[3]}, {n[1], n[2], n[3]}};
}

// Twice the area vector of a planar polygon (Newell).
void polygonNormal(Node* const* nodes, int count, double normal[3]) {
    normal[0] = normal[1] = normal[2] = 0;
    for (int i = 0; i < count; ++i) {
        const double* p = nodes[i]->coordinates;
        const double* q = nodes[(i + 1) % count]->coordinates;
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
        normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
        normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
}

// Makes a face and reverses its node order if its normal points against the given direction.
// Reversal keeps neighbours next to each other, so a quadrilateral stays a proper one. A null
// direction leaves the order as given.
Element* makeFace(const std::vector<Node*>& nodes, const double facing[3]) {
    Element* f = createElementRecord((int32_t)nodes.size(), 2);
    for (size_t i = 0; i < nodes.size(); ++i) f->nodes[i] = nodes[i];
    double normal[3];
    polygonNormal(f->nodes, f->nodeCount, normal);
    if (facing && normal[0] * facing[0] + normal[1] * facing[1] + normal[2] * facing[2] < 0)
        std::reverse(f->nodes, f->nodes + f->nodeCount);
    return f;
}

// A triangle's parts above and below the plane, each turned as the triangle was.
void splitTriangleBySlicePlane(std::vector<Node*> t, std::vector<Element*>& above, std::vector<Element*>& below) {
    double facing[3];
    // Taken before the sort, which loses the order of the corners and with it the way the triangle
    // faced.
    polygonNormal(t.data(), 3, facing);
    sortNodesByPlaneHeight(t.data(), (int32_t)t.size());
    int k = 0, j = 0;
    for (Node* n : t) k += sideOf(n) > 0, j += sideOf(n) < 0;
    Node *A = t[0], *B = t[1], *C = t[2];
    // A triangle lying wholly on the plane goes above as well, in line with classifyFaceSide.
    if (j == 0) {
        above.push_back(makeFace({A, B, C}, facing));
    } else if (k == 0) {
        below.push_back(makeFace({A, B, C}, facing));
    } else if (k == 1) {
        Node *xAB = intersectEdgeWithSlicePlane(A, B), *xAC = intersectEdgeWithSlicePlane(A, C);
        above.push_back(makeFace({A, xAB, xAC}, facing));
        // With B on the plane, or so near that the cut snaps to it, the lower part is a triangle;
        // the quadrilateral would list B twice.
        if (xAB == B) below.push_back(makeFace({xAB, xAC, C}, facing));
        else below.push_back(makeFace({xAB, xAC, C, B}, facing));
    } else {
        Node *xAC = intersectEdgeWithSlicePlane(A, C), *xBC = intersectEdgeWithSlicePlane(B, C);
        above.push_back(makeFace({A, B, xBC, xAC}, facing));
        below.push_back(makeFace({xAC, xBC, C}, facing));
    }
}

// Derives both lists from the faces: nodes in the order first met, and one edge for each pair of
// consecutive nodes, whichever way the faces run along it. Mid-side nodes count as ordinary ones,
// so a quadratic side gives two edges. The edge pointer is simply replaced; newSurfaceLike passes
// a record it has just made.
void rebuildSurfaceNodeAndEdgeLists(SurfaceMesh* s) {
    std::vector<Node*> nodes;
    std::vector<std::pair<Node*, Node*>> edges;
    std::unordered_set<const Node*> seen;
    for (int32_t i = 0; i < s->elementCount; ++i) {
        Element* e = s->elements[i];
        for (int c = 0; c < e->nodeCount; ++c) {
            Node *a = e->nodes[c], *b = e->nodes[(c + 1) % e->nodeCount];
            if (seen.insert(a).second) nodes.push_back(a);
            // Repeated consecutive nodes would give an edge of no length.
            if (a == b) continue;
            bool known = false;
            for (auto& edge : edges) known = known || (edge.first == a && edge.second == b) || (edge.first == b && edge.second == a);
            if (!known) edges.emplace_back(a, b);
        }
    }
    freeBlock(s->nodes);
    s->nodeCount = (int32_t)nodes.size();
    s->nodes = allocateArray<Node*>(s->nodeCount);
    std::copy(nodes.begin(), nodes.end(), s->nodes);
    s->edgeCount = (int32_t)edges.size();
    s->edges = s->edgeCount ? allocateArray<SurfaceEdge*>(s->edgeCount) : nullptr;
    for (int32_t i = 0; i < s->edgeCount; ++i) s->edges[i] = createSurfaceEdgeRecord(edges[i].first, edges[i].second);
}

// Makes a surface that takes its layer, visibility and style from the given one and its nodes and
// edges from the faces. The face records are taken over, not copied, so they may be shared with
// the old surface until removeReplacedSurfaces sorts that out. Without a model the new record's
// own values stay.
SurfaceMesh* newSurfaceLike(const SurfaceMesh* model, const std::vector<Element*>& faces) {
    SurfaceMesh* s = createSurfaceMeshRecord();
    if (model) {
        s->layer = model->layer;
        s->visible = model->visible, s->shown = model->shown, s->followsParent = model->followsParent;
        s->isStandalone = model->isStandalone, s->inVolume = model->inVolume;
        s->styleWord = model->styleWord, s->hideable = model->hideable;
    }
    s->elementCount = (int32_t)faces.size();
    s->elements = allocateArray<Element*>(s->elementCount);
    std::copy(faces.begin(), faces.end(), s->elements);
    rebuildSurfaceNodeAndEdgeLists(s);
    return s;
}

// A part of a split surface lists the boundary curves of the whole that touch it, so those
// curves stay meshed: otherwise they could be deleted or redivided under the mesh.
void keepBoundaryCurvesOnPart(const SurfaceMesh* whole, SurfaceMesh* part) {
    std::unordered_set<const Node*> nodes(part->nodes, part->nodes + part->nodeCount);
    std::vector<Curve*> kept;
    for (int16_t c = 0; c < whole->curveCount; ++c) {
        Curve* curve = whole->curves[c];
        bool touches = false;
        for (const Curve* s = curve; s && !touches; s = s->next)
            for (int32_t n = 0; n < s->nodeCount && !touches; ++n) touches = nodes.count(s->nodes[n]) != 0;
        if (curve && touches) kept.push_back(curve);
    }
    if (kept.empty()) return;
    part->curveCount = (int16_t)kept.size();
    part->curves = allocateArray<Curve*>(kept.size());
    std::copy(kept.begin(), kept.end(), part->curves);
}

// What the split of one volume's surfaces gives: the surfaces of each part, and the
// surfaces it replaced.
struct SurfaceSplit {
    std::vector<SurfaceMesh*> above, below;
    SurfaceMesh* cut = nullptr;
    std::vector<SurfaceMesh*> replaced;
};

// Turns the cut faces into one surface, then sorts the volume's surfaces: those wholly on one side
// keep their record, the others are rebuilt as one surface for each side that has faces. It has to
// run after the elements are cut, since it looks up the centre nodes made there, and while the
// volume still lists all its elements. An element side of 0 here means the element was split.
SurfaceSplit splitVolumeBoundarySurfaces(VolumeMesh* volume, const std::vector<int8_t>& elementSide) {
    SurfaceSplit split;
    const SurfaceMesh* first = volume->surfaceCount ? volume->surfaces[0] : nullptr;
    if (!work.cutFaces.empty()) {
        for (Element* f : work.cutFaces) {
            double normal[3];
            polygonNormal(f->nodes, f->nodeCount, normal);
            // Both parts share the surface, so it is turned to one fixed direction, along the
            // plane's normal, rather than outwards from either part.
            if (normal[0] * ClippingPlane.normal[0] + normal[1] * ClippingPlane.normal[1] +
                    normal[2] * ClippingPlane.normal[2] < 0)
                std::reverse(f->nodes, f->nodes + f->nodeCount);
        }
        split.cut = newSurfaceLike(first, work.cutFaces);
        work.cutFaces.clear();
    }
    for (int16_t si = 0; si < volume->surfaceCount; ++si) {
        SurfaceMesh* s = volume->surfaces[si];
        std::vector<int8_t> faceSide(s->elementCount);
        std::vector<const Element*> owners(s->elementCount, nullptr);
        bool allAbove = true, allBelow = true;
        for (int32_t f = 0; f < s->elementCount; ++f) {
            const Element* face = s->elements[f];
            faceSide[f] = classifyFaceSide(face);
            for (int32_t e = 0; e < volume->elementCount && !owners[f]; ++e) {
                // Only split elements count as owners; faces of whole elements stay as they are
                // unless they cross the plane themselves.
                if (elementSide[e] != 0) continue;
                const Element* el = volume->elements[e];
                bool holds = true;
                for (int c = 0; c < face->nodeCount && holds; ++c)
                    holds = std::find(el->nodes, el->nodes + el->nodeCount, face->nodes[c]) != el->nodes + el->nodeCount;
                if (holds) owners[f] = el;
            }
            // Even a face clear of the plane is divided when its element was split: the top of a
            // cut hexahedron becomes two triangles, to match the tetrahedra now lying under it.
            if (owners[f]) faceSide[f] = 0;
            allAbove = allAbove && faceSide[f] == 1;
            allBelow = allBelow && faceSide[f] == -1;
        }
        // The surface goes to the part unchanged, with its record, curves and owner. One without
        // faces passes this test first and goes above.
        if (allAbove) {
            split.above.push_back(s);
            continue;
        }
        if (allBelow) {
            split.below.push_back(s);
            continue;
        }
        std::vector<Element*> up, down;
        for (int32_t f = 0; f < s->elementCount; ++f) {
            Element* face = s->elements[f];
            if (faceSide[f] == 1 || faceSide[f] == -1) {
                // The record is shared for now: freeing the replaced surface keeps it, and
                // a surface another volume still lists gets copies.
                (faceSide[f] == 1 ? up : down).push_back(face);
                continue;
            }
            for (auto& t : triangulateSurfaceElementForSlicing(face, owners[f])) splitTriangleBySlicePlane(t, up, down);
        }
        if (!up.empty()) split.above.push_back(newSurfaceLike(s, up)), keepBoundaryCurvesOnPart(s, split.above.back());
        if (!down.empty()) split.below.push_back(newSurfaceLike(s, down)), keepBoundaryCurvesOnPart(s, split.below.back());
        split.replaced.push_back(s);
    }
    return split;
}

// Builds a volume record with the original's display, field and axis settings, the given elements
// and surfaces, and a node list gathered from the elements in the order first met. Whole elements
// move over by pointer, so the original must stop listing them, which sliceVolume sees to.
VolumeMesh* newPart(const VolumeMesh* volume, const std::vector<Element*>& elements,
                    const std::vector<SurfaceMesh*>& surfaces) {
    VolumeMesh* part = createVolumeMeshRecord();
    part->layer = volume->layer;
    part->visible = volume->visible, part->shown = volume->shown, part->hideable = volume->hideable;
    part->colourWord = volume->colourWord, part->kindCode = volume->kindCode, part->commandCode = volume->commandCode;
    part->fieldSetA = volume->fieldSetA, part->fieldSetB = volume->fieldSetB, part->fieldSetC = volume->fieldSetC;
    part->localAxisSet = volume->localAxisSet;
    std::copy(&volume->orientation[0][0], &volume->orientation[0][0] + 9, &part->orientation[0][0]);
    part->elementCount = (int32_t)elements.size();
    part->elements = allocateArray<Element*>(part->elementCount);
    std::copy(elements.begin(), elements.end(), part->elements);
    std::vector<Node*> nodes;
    std::unordered_set<const Node*> seen;
    for (Element* e : elements)
        for (int c = 0; c < e->nodeCount; ++c)
            if (seen.insert(e->nodes[c]).second) nodes.push_back(e->nodes[c]);
    part->nodeCount = (int32_t)nodes.size();
    part->nodes = allocateArray<Node*>(part->nodeCount);
    std::copy(nodes.begin(), nodes.end(), part->nodes);
    part->surfaceCount = (int16_t)surfaces.size();
    part->surfaces = allocateArray<SurfaceMesh*>(part->surfaceCount);
    std::copy(surfaces.begin(), surfaces.end(), part->surfaces);
    return part;
}

// Every stage that held the volume holds both its parts instead.
void replaceVolumeInStages(const VolumeMesh* volume, VolumeMesh* above, VolumeMesh* below) {
    if (!analysisSettings.staged) return;
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        Stage* stage = stageTables.stageTable[k];
        if (!stage || !stage->volumeMeshes) continue;
        bool held = false;
        // The loop runs over the capacity, not the count, so entries past the count are redirected
        // too. Only a hit within the count means that the stage holds the volume; a parked one
        // does not bring in the lower part.
        for (int32_t i = 0; i < stage->volumeMeshCapacity; ++i) {
            if (stage->volumeMeshes[i] != volume) continue;
            held = held || i < stage->volumeMeshCount;
            stage->volumeMeshes[i] = above;   // parked entries name a live record too
        }
        if (!held) continue;
        ensureStageVolumeMeshCapacity(stage, stage->volumeMeshCount + 1);
        stage->volumeMeshes[stage->volumeMeshCount++] = below;
    }
}

// Replaces the volume at table position `at` by its parts above and below; false when the
// plane does not cross it.
bool sliceVolume(int32_t at, std::vector<SurfaceMesh*>& replaced) {
    VolumeMesh* volume = modelTables.volumeMeshTable[at];
    std::vector<int8_t> side(volume->elementCount);
    bool anyAbove = false, anyBelow = false;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        side[e] = classifyElementSide(volume->elements[e]);
        // A crossed element counts for both sides. A volume can also be divided with no element
        // crossed, when the plane runs between elements: sides 2 and -2 alone are enough.
        anyAbove = anyAbove || side[e] > 0 || side[e] == 0;
        anyBelow = anyBelow || side[e] < 0 || side[e] == 0;
    }
    // Cleared even if the volume turns out not to be cut, so the pick is used up either way.
    volume->selected = 0;
    if (!anyAbove || !anyBelow) return false;
    work.generated.clear();
    work.cutFaces.clear();
    std::vector<Element*> up, down, crossed;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* element = volume->elements[e];
        if (side[e] != 0) {
            (side[e] > 0 ? up : down).push_back(element);
            if (side[e] == 2 || side[e] == -2) addElementFaceOnSlicePlane(element);
            continue;
        }
        // Forty is the largest number of tetrahedra splitElementForSlicing gives, for the
        // twenty-node hexahedron.
        Node* tetrahedra[40][4];
        int16_t count = splitElementForSlicing(element, tetrahedra);
        if (count == 0) {
            // No split for its shape: the element stays whole with its first node's side.
            (sideOf(element->nodes[0]) >= 0 ? up : down).push_back(element);
            // Any value but 0 will do: it keeps the element out of the owner search in
            // splitVolumeBoundarySurfaces, since it was not divided. The part it joins has been
            // chosen just above.
            side[e] = 1;
            continue;
        }
        for (int16_t t = 0; t < count; ++t) splitTetrahedronBySlicePlane(tetrahedra[t], element);
        crossed.push_back(element);
    }
    // Must follow the element loop, which leaves the final sides, the cut faces and the new nodes
    // it needs.
    SurfaceSplit split = splitVolumeBoundarySurfaces(volume, side);
    for (auto& g : work.generated) (g.side > 0 ? up : down).push_back(g.element);
    work.generated.clear();
    if (split.cut) {
        split.above.push_back(split.cut);
        split.below.push_back(split.cut);
    }
    VolumeMesh* above = newPart(volume, up, split.above);
    VolumeMesh* below = newPart(volume, down, split.below);
    // New surfaces join the table: the cut one first, then the split parts.
    std::unordered_set<const SurfaceMesh*> listed;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) listed.insert(modelTables.surfaceMeshTable[i]);
    if (split.cut) appendSurfaceMesh(split.cut), listed.insert(split.cut);
    for (auto* list : {&split.above, &split.below})
        for (SurfaceMesh* s : *list)
            if (listed.insert(s).second) appendSurfaceMesh(s);
    // Ownership follows the surface to its part. The cut surface bounds both parts, so it ends up
    // with no owner.
    for (SurfaceMesh* s : split.above)
        if (s->owningVolume == volume) s->owningVolume = above;
    for (SurfaceMesh* s : split.below)
        if (s->owningVolume == volume) s->owningVolume = below;
    if (split.cut) split.cut->owningVolume = nullptr;
    replaced.insert(replaced.end(), split.replaced.begin(), split.replaced.end());

    ensureVolumeMeshTableCapacity(modelTables.volumeMeshCount);
    VolumeMesh** table = modelTables.volumeMeshTable;
    // Moves the later volumes up one place, from the end so that none is overwritten. Cutting
    // position 1 of three volumes moves 2 to 3, then puts the upper part at 1 and the lower at 2.
    // The index fields are renewed once, after all volumes are cut.
    for (int32_t i = modelTables.volumeMeshCount; i > at + 1; --i) table[i] = table[i - 1];
    table[at] = above;
    table[at + 1] = below;
    ++modelTables.volumeMeshCount;
    replaceVolumeInStages(volume, above, below);
    // The sliced volume is kept with the elements it cut, which the pieces name as their
    // parents; loads and embedded bars on those elements go with them.
    forgetModelChangeBeforeFreeing(volume);
    for (Element* e : crossed) {
        removeElementFromLoadSets(e);
        discardEmbeddedBarsOfElement(e);
    }
    // The cut elements never outnumber the old list, so its block is reused. The whole elements
    // now belong to the parts and the surfaces are let go, so the kept volume holds nothing that
    // the parts hold.
    std::copy(crossed.begin(), crossed.end(), volume->elements);
    volume->elementCount = (int32_t)crossed.size();
    volume->surfaceCount = 0;
    volume->selected = 0;
    appendReplacedVolume(volume);
    return true;
}

// Replaced surfaces that no volume lists any more are freed with the faces no kept surface
// holds; then no two surfaces share a face record.
void removeReplacedSurfaces(const std::vector<SurfaceMesh*>& replaced) {
    std::unordered_set<const SurfaceMesh*> used;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t s = 0; s < volume->surfaceCount; ++s) used.insert(volume->surfaces[s]);
    }
    std::unordered_set<const SurfaceMesh*> dropped;
    for (SurfaceMesh* s : replaced)
        if (!used.count(s)) dropped.insert(s);
    // Faces of all remaining surfaces are gathered before the first surface is destroyed, because
    // a part made earlier in the command may hold a face of any of them.
    std::unordered_set<const Element*> kept, freed;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        if (dropped.count(s)) continue;
        for (int32_t f = 0; f < s->elementCount; ++f) kept.insert(s->elements[f]);
    }
    int32_t count = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        if (!dropped.count(s)) {
            s->index = (int16_t)count;
            modelTables.surfaceMeshTable[count++] = s;
            continue;
        }
        for (int32_t f = 0; f < s->elementCount; ++f) {
            Element* e = s->elements[f];
            // Takes the face out of the record to be destroyed when a remaining surface holds it,
            // or when another dropped surface had it first, so no face is released twice.
            if (e && (kept.count(e) || !freed.insert(e).second)) s->elements[f] = nullptr;
        }
        destroySurfaceMeshRecord(s);
    }
    for (int32_t i = count; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i] = nullptr;
    modelTables.surfaceMeshCount = count;

    std::unordered_set<const Element*> seen;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* s = modelTables.surfaceMeshTable[i];
        for (int32_t f = 0; f < s->elementCount; ++f) {
            Element* e = s->elements[f];
            // The first surface in table order keeps the record; each later one gets its own copy
            // with the same nodes and property set.
            if (!e || seen.insert(e).second) continue;
            Element* copy = createElementRecord(e->nodeCount, 2);
            std::copy(e->nodes, e->nodes + e->nodeCount, copy->nodes);
            copy->propertySet = e->propertySet;
            s->elements[f] = copy;
        }
    }
}

}  // namespace

// Looks up without adding an entry. A node never marked gives 0, which splitElementForSlicing
// treats like -1.
int8_t hexahedronNodeParity(const Node* node) {
    auto found = nodeParity.find(node);
    return found == nodeParity.end() ? 0 : found->second;
}

// Marks the corners of all hexahedra so that the two ends of each edge differ, starting from one
// corner and sweeping until nothing more is reached. It covers the volumes that are not picked as
// well, so the marks do not depend on the selection. Each separate group of hexahedra starts from
// a seed of its own.
void assignHexahedronNodeParity() {
    nodeParity.clear();
    std::vector<const Element*> all;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < volume->elementCount; ++e) all.push_back(volume->elements[e]);
    }
    std::vector<uint8_t> visited(all.size(), 0);
    size_t left = all.size();
    auto seed = [&]() {
        for (size_t i = 0; i < all.size(); ++i)
            if (!visited[i] && all[i]->nodeCount == 8) {
                nodeParity[all[i]->nodes[0]] = 1;
                return true;
            }
        return false;
    };
    seed();
    while (left > 0) {
        size_t handled = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (propagateHexahedronParity(all[i], visited, i)) ++handled;
        left -= handled;
        // A sweep without progress means that the rest is not connected to anything marked. The
        // new seed guarantees progress in the next sweep; with no hexahedron left to seed, the
        // loop ends.
        if (handled == 0 && !seed()) break;
    }
}

// Returns the number of tetrahedra written, 0 for a shape it has no split for. The tables give
// local node numbers; for the larger quadratic shapes these run on into extra midpoint nodes, made
// through the shared new-node list so that neighbouring elements can find the same ones.
int16_t splitElementForSlicing(const Element* element, Node* tetrahedra[40][4]) {
    Node* const* nodes = element->nodes;
    Node* lattice[27];
    const int8_t(*table)[4] = nullptr;
    int16_t count = 0;
    switch (element->nodeCount) {
    case 4:
        for (int c = 0; c < 4; ++c) tetrahedra[0][c] = nodes[c];
        return 1;
    case 6: table = linearWedgeSplit, count = 3; break;
    case 8:
        // Two forms of the five-tetrahedron split, with opposite diagonals on the sides. Corner
        // marks alternate across the mesh, so choosing by the mark of corner 0 makes neighbours
        // divide their common side along the same diagonal.
        table = hexahedronNodeParity(nodes[0]) < 1 ? hexahedronFormB : hexahedronFormA;
        count = 5;
        break;
    case 10: table = quadraticTetrahedronSplit, count = 8; break;
    case 15:
        std::copy(nodes, nodes + 15, lattice);
        // The wedge's extra nodes take places 15 to 17; the hexahedron's seven take 20 to 26,
        // which fills the 27 places of the lattice.
        for (int k = 0; k < 3; ++k) lattice[15 + k] = placeInModelFrame(
                findOrCreateMidpointNode(nodes[quadraticWedgeCentres[k][0]], nodes[quadraticWedgeCentres[k][1]]));
        nodes = lattice, table = wedgeLatticeSplit, count = 24;
        break;
    case 20:
        std::copy(nodes, nodes + 20, lattice);
        for (int k = 0; k < 7; ++k)
            lattice[20 + k] = placeInModelFrame(
                findOrCreateMidpointNode(nodes[quadraticHexahedronCentres[k][0]], nodes[quadraticHexahedronCentres[k][1]]));
        nodes = lattice, table = hexahedronLatticeSplit, count = 40;
        break;
    default: return 0;
    }
    for (int16_t t = 0; t < count; ++t)
        for (int c = 0; c < 4; ++c) tetrahedra[t][c] = nodes[table[t][c]];
    return count;
}

// Gives the picked volumes their own copy of each surface that an unpicked volume lists too. Faces
// and edges are new records while the nodes stay shared, so the meshes remain joined. Surfaces
// listed by picked volumes alone stay shared between them.
void separateSharedSurfacesOfPickedVolumes() {
    bool anyPicked = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) anyPicked = anyPicked || modelTables.volumeMeshTable[v]->selected;
    if (!anyPicked) return;
    // Bit 1: a picked volume lists the surface; bit 2: an unpicked one does.
    std::unordered_map<const SurfaceMesh*, uint8_t> listers;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        for (int16_t i = 0; i < volume->surfaceCount; ++i) listers[volume->surfaces[i]] |= volume->selected ? 1 : 2;
    }
    std::unordered_map<const SurfaceMesh*, SurfaceMesh*> copies;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->selected) continue;
        for (int16_t i = 0; i < volume->surfaceCount; ++i) {
            SurfaceMesh* s = volume->surfaces[i];
            if (listers[s] != 3) continue;
            // One copy for each surface, however many picked volumes list it, so that two of them
            // still share it afterwards.
            SurfaceMesh*& copy = copies[s];
            if (!copy) {
                copy = createSurfaceMeshRecord();
                copy->layer = s->layer;
                copy->visible = s->visible, copy->shown = s->shown, copy->followsParent = s->followsParent;
                copy->isStandalone = s->isStandalone, copy->inVolume = s->inVolume;
                copy->styleWord = s->styleWord, copy->hideable = s->hideable;
                copy->elementCount = s->elementCount;
                copy->elements = allocateArray<Element*>(s->elementCount);
                for (int32_t f = 0; f < s->elementCount; ++f) {
                    const Element* e = s->elements[f];
                    Element* c = createElementRecord(e->nodeCount, 2);
                    std::copy(e->nodes, e->nodes + e->nodeCount, c->nodes);
                    c->propertySet = e->propertySet;
                    copy->elements[f] = c;
                }
                copy->nodeCount = s->nodeCount;
                copy->nodes = allocateArray<Node*>(s->nodeCount);
                std::copy(s->nodes, s->nodes + s->nodeCount, copy->nodes);
                copy->edgeCount = s->edgeCount;
                copy->edges = s->edgeCount ? allocateArray<SurfaceEdge*>(s->edgeCount) : nullptr;
                for (int32_t k = 0; k < s->edgeCount; ++k)
                    copy->edges[k] = createSurfaceEdgeRecord(s->edges[k]->nodes[0], s->edges[k]->nodes[1]);
                appendSurfaceMesh(copy);
            }
            // Ownership goes to the copy along with the picked owner; the original, now listed by
            // unpicked volumes only, is left without one.
            if (s->owningVolume == volume) copy->owningVolume = volume, s->owningVolume = nullptr;
            volume->surfaces[i] = copy;
        }
    }
}

bool hasSelectedVolumeToSlice() {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->selected) return true;
    showInformationNotice("There are no volume objects to slice.");
    return false;
}

// Runs the whole command. Marks, plane frame and node heights must be in place before any volume
// is cut; surfaces are cleaned up only after the last cut, because the replaced ones may still be
// listed by a volume waiting its turn; the new nodes join the table at the end.
void sliceVolumesByClipPlane() {
    assignHexahedronNodeParity();
    setClipPlaneFrame();
    transformNodesToPlaneFrame();
    // Remembered so that the new nodes, which are appended from this index on, can be transformed
    // back as a range.
    const int32_t modelNodeCount = modelTables.nodeCount;
    work = SliceWork();
    beginSectionMesh();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        sectionNodeData(n).side = sideOf(n);
        if (sideOf(n) == 0) work.onPlaneNodes.push_back(n);
    }
    // The cut splits the sides of the picked volumes only: a neighbour left uncut keeps its
    // side whole and closed.
    separateSharedSurfacesOfPickedVolumes();
    // The volumes are listed before cutting because each cut inserts an entry and shifts the
    // table. They are then found again by pointer, and parts made on the way are not cut a second
    // time.
    std::vector<const VolumeMesh*> chosen;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        if (modelTables.volumeMeshTable[v]->selected) chosen.push_back(modelTables.volumeMeshTable[v]);
    std::vector<SurfaceMesh*> replaced;
    bool sliced = false;
    for (const VolumeMesh* volume : chosen) {
        int32_t at = 0;
        while (at < modelTables.volumeMeshCount && modelTables.volumeMeshTable[at] != volume) ++at;
        if (at < modelTables.volumeMeshCount && sliceVolume(at, replaced)) sliced = true;
    }
    if (sliced) {
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) modelTables.volumeMeshTable[v]->index = (int16_t)v;
        // Comes before the stage lists are purged, so that the purge works on the final surface
        // table.
        removeReplacedSurfaces(replaced);
        if (analysisSettings.staged) {
            purgeDeletedSurfaceMeshesFromStages();
            for (int16_t k = 0; k < stageTables.stageCount; ++k)
                if (stageTables.stageTable[k]) includeSurfaceMeshesOfStageVolumes(stageTables.stageTable[k]);
            // Undo of the stage lists would bring back records the cut freed.
            saveStageListCounts();
        }
        // The analysis element list named the elements that were cut; the next run lists them afresh.
        setElementTable(nullptr, 0);
    }
    // Before the section mesh is reset, so that the reset finds an empty new-node list and the
    // nodes stay with the model.
    appendNewNodesToNodeTable();
    beginSectionMesh();
    transformNodeRangeFromPlaneFrame(modelNodeCount, modelTables.nodeCount);
    work = SliceWork();
    // The keys are node pointers, which mean nothing once the model changes again.
    nodeParity.clear();
    // During the command these coordinates held the plane's frame; projecting comes after the new
    // nodes are in the table so that it reaches them as well.
    projectAllNodesToScreen();
    syncSurfaceVisibilityWithVolumes();
    redrawGraphicView(10, false, true);
}
