// Volume elements split into tetrahedra by fixed tables, tetrahedra cut where a nodal
// scalar crosses a level, and the section mesh (sectionMeshTables) that collects the cut
// triangles. The splits and cuts read the nodes' current coordinates (screenCoordinates)
// and the section values kept beside each node record (sectionNodeData); a caller sets
// both, and the first-vertex mark, before it splits and cuts.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct RenderFace;
struct SurfaceMesh;

// What a split or cut needs of a node besides its record: the two nodes it was made
// between (null for a model node) at parameter t, its result and level values, and its
// side of the plane (0 on it).
struct SectionNodeData {
    Node* parents[2];
    double t;
    double resultValue;
    double isoValue;
    int8_t side;
};
// Created empty on first use.
SectionNodeData& sectionNodeData(const Node* node);
// A model node's values, its parents and side cleared.
void setSectionNodeValues(const Node* node, double isoValue, double resultValue);

// One tetrahedron of the last split and the element it came from.
struct SectionTetrahedron {
    Node* nodes[4];
    int16_t nodeCount;
    const Element* parentElement;
};
struct TetraWorkListTable {
    SectionTetrahedron tetrahedra[40];
    int16_t count;
};
extern TetraWorkListTable TetraWorkList;

// The split tables over the node or lattice points of each shape (rows of four).
extern const int8_t linearWedgeSplit[3][4];
extern const int8_t hexahedronFormA[5][4];
extern const int8_t hexahedronFormB[5][4];
extern const int8_t quadraticTetrahedronSplit[8][4];
extern const int8_t wedgeLatticeSplit[24][4];
extern const int8_t hexahedronLatticeSplit[40][4];
// The lattice points past the nodes of the 15- and 20-node shapes: midpoints of two nodes.
extern const int8_t quadraticWedgeCentres[3][2];
extern const int8_t quadraticHexahedronCentres[7][2];

// Empties the section tables and the section values of every node; the start of a build.
void beginSectionMesh();

// The section split: 1 tetrahedron of a 4-node tetrahedron, 24 of a wedge, 40 of a
// hexahedron over their lattices (the midpoints and face centres made or found by the
// two functions below), 8 of a 10-node tetrahedron, 24 and 40 of the 15- and 20-node
// shapes; 0 for other node counts. Returns TetraWorkList.count.
int16_t splitElementIntoSectionTetrahedra(const Element* element);
// The render split: the section split's tables over the lattice of RenderVertexLattice,
// whose points are copies and averages of the element's nodes, nothing searched or shared.
int16_t splitElementIntoRenderTetrahedra(const Element* element);
extern Node RenderVertexLattice[27];
// Each tetrahedron as four (x, y, z, value) rows from the coordinates and the element's
// nodeValues (or the values given, one per node): 1, 3, 10 (both hexahedron forms), 8, 24
// and 40 tetrahedra. Returns count.
int16_t splitElementIntoValueTetrahedra(const Element* element, double (*out)[4][4], int16_t* count,
                                        const double* values = nullptr);

// The boundary triangles of a solid element: three nodes, a cleared word, and one flag per
// edge (vertex j to j + 1), 1 for an element edge, 0 for a quadrilateral's diagonal.
struct EdgeFlaggedTriangle {
    Node* nodes[3];
    int32_t cleared;
    uint8_t edgeFlags[3];
};
// At most 12 triangles; 0 for shapes without faces here.
int16_t triangulateElementFacesWithEdgeFlags(const Element* element, EdgeFlaggedTriangle* triangles, int16_t* count);

// The node at the middle of a and b (current coordinates): a model node of side 0 or a
// node of the new-node list there, else a new one made between them.
Node* findOrCreateMidpointNode(Node* a, Node* b);
// The centre of face a-b-c-d: the midpoint of its shorter diagonal (a-c or b-d), equal
// ones taking the diagonal through the lowest-numbered of the four nodes.
Node* findOrCreateFaceCentreNode(Node* a, Node* c, Node* b, Node* d);
Node* createNewListNode();

// The corner pairs whose cut points make the triangles of a tetrahedron cut at a level
// (a value above when strictly greater): corners above are taken from the front in order,
// the rest from the back. Each triangle vertex is a pair (above corner, below corner).
// Returns the number of triangles, 0 to 2.
int16_t tetrahedronCutEdges(const double values[4], double level, int8_t edges[2][3][2]);
// Cuts the tetrahedron at a level of the nodes' isoValue; each triangle of three distinct
// vertices becomes a section face linked to surface. Returns the faces added.
int16_t cutTetrahedronAtLevel(SurfaceMesh* surface, const SectionTetrahedron& tetrahedron, double level);
Node* findOrCreateLevelVertex(Node* a, Node* b, double level);
Node* findSectionVertexByParents(const Node* a, const Node* b);
Node* findOrCreateSectionVertexAt(const double coordinates[3], const double currentCoordinates[3]);
Node* findSectionVertexAt(const double currentCoordinates[3]);
bool areThreeVerticesDistinct(const Node* a, const Node* b, const Node* c);
RenderFace* appendSectionFace();
// A node made from two parent nodes (a split point; the nodes of fetched models), not
// one of its own parents.
bool isSplitVertex(const Node* node);
// A split point's values again from its parents, theirs first.
void interpolateSplitVertex(Node* node);

// Section vertices first to end - 1: the model point of their plane-frame coordinates.
void transformPointsFromPlaneFrame(int32_t first, int32_t end);

// Asked of each element before the cut, after its volume was taken: false leaves it out.
// It may set the values of the element's nodes and the first-vertex mark.
typedef bool (*SectionElementFilter)(const Element* element, void* context);
// Numbers the model nodes by table position, then cuts at level 0 every element the plane
// crosses (some but not all of its nodes' isoValue above 0) into section faces linked to
// surface: the elements of the selected volume meshes, of every one when none is selected,
// of the current stage's only in a staged model, interface volumes never. The caller sets
// the nodes' current coordinates and isoValue (their height above the plane). Returns the
// faces added.
int32_t cutVolumeElementsByClipPlane(SurfaceMesh* surface, SectionElementFilter filter = nullptr,
                                     void* context = nullptr);
// The vertex-data list of the face list made again with one zeroed record per section
// vertex; the vertices numbered by table position and each section face linked to the
// records of its three vertices.
void attachSectionVertexData();
