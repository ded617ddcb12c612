// The "Mesh Refinement" commands over every mesh of the model: "Subdivide" (curve node
// intervals halved, surface elements into 4, volume elements into 8, each kind in its
// linear and quadratic form), "Make Quadratic", "Split into Linear" and "Tetra to Hexa";
// the node makers that let neighbouring elements share the new nodes, the copy of element
// attributes and loads to the pieces, the plain sub-triangulation of the new surface
// elements and the smoothing of volume interiors.
// With ElementOrder above 1 the new nodes of a surface element sit on the points of its
// sub-triangles and its pieces share them out; "Tetra to Hexa" gives its quadrilaterals grids
// whose outer sides are the parent's points and whose inner points lie on its sub-triangles.
#pragma once

#include "mesh/open_hash_map.h"

#include <cstddef>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Node;
struct Element;
struct ElementUvIndices;
struct Curve;
struct SurfaceMesh;
struct SurfaceEdge;
struct VolumeMesh;

// The new nodes of one refinement command, found again by the nodes they were made from.
struct RefinementRun {
    // Node addresses differ in few bits: each is mixed before they are combined.
    static std::size_t mix(const void* p) noexcept {
        uint64_t x = (uint64_t)(uintptr_t)p;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return (std::size_t)x;
    }
    struct PairHash {
        std::size_t operator()(const std::pair<const Node*, const Node*>& p) const noexcept {
            return mix(p.first) * 31u ^ mix(p.second);
        }
    };
    int32_t firstNewNodeIndex = 0;
    // Keyed by the two parents, lower address first.
    OpenHashMap<std::array<const Node*, 2>, Node*> madeFrom;
    // Triangle centres, keyed by their three parents in address order.
    OpenHashMap<std::array<const Node*, 3>, Node*> centreOf;
    // The lattice of the surface element being worked on, while its new nodes are to sit
    // on its sub-triangle points; null otherwise.
    ElementUvIndices* lattice = nullptr;
    // Records for the pieces, handed out of shared blocks of one node count and dimension
    // (a block a piece would cost more than the piece); those left are freed with the run.
    struct SpareRecords {
        int32_t nodeCount, dimension;
        std::vector<Element*> records;
        int32_t nextBlock;
    };
    std::vector<SpareRecords> spares;
    // count new records of that node count and dimension, appended to to.
    void takeRecords(int32_t nodeCount, int32_t dimension, int32_t count, std::vector<Element*>& to);
    RefinementRun() = default;
    RefinementRun(const RefinementRun&) = delete;
    RefinementRun& operator=(const RefinementRun&) = delete;
    ~RefinementRun();
};

// A node halfway between a and b, or the one this run made from them before.
Node* getEdgeMidNode(RefinementRun& run, Node* a, Node* b);
// The centre of a four-sided patch given by its two pairs of opposite nodes (p, q) and
// (r, s): one made from either pair before, else the midpoint of the shorter pair (the
// second when they are equal).
Node* getQuadCentreNode(RefinementRun& run, Node* p, Node* q, Node* r, Node* s);

// The centre of three nodes, or the one this run made from them before.
Node* getTriangleCentreNode(RefinementRun& run, Node* a, Node* b, Node* c);

void copyElementAttributes(const Element* from, Element* to);
// Every element-list entry of the parent in the load sets becomes the first child, the
// other children are appended after the list's last entry.
void transferElementLoadsToChildren(const Element* parent, Element* const* children, int32_t n);

// Node counts the subdivision knows: 3, 4, 6, 8 on surfaces; 4, 6, 8, 10, 15, 20 in solids.
bool isSubdividableElement(const Element* element, bool solid);
// The edge records of a mesh being rebuilt, each pair of nodes once.
struct RefinedEdges {
    std::vector<SurfaceEdge*> records;
    std::unordered_set<std::pair<const Node*, const Node*>, RefinementRun::PairHash> listed;
    void offer(Node* a, Node* b);
};
// The 4 children of a surface element (appended) and the edge records of their sides.
void subdivideSurfaceElement(RefinementRun& run, Element* element, std::vector<Element*>& children,
                             RefinedEdges& edges);
void subdivideVolumeElement(RefinementRun& run, Element* element, std::vector<Element*>& children);

// The mesh level: children replace the elements, the edge records and the node list follow.
void subdivideSurfaceMeshElements(RefinementRun& run, SurfaceMesh* surface);
void subdivideVolumeMeshElements(RefinementRun& run, VolumeMesh* volume);
// A curve chain's n nodes become 2n - 1 per segment (each new node between two old ones),
// its line elements rebuilt with the first one's attributes.
void refineCurveNodes(RefinementRun& run, Curve* chain);
// Ten passes: every node of the volume on none of its bounding surfaces moves to the mean
// of the centroids of the elements around it.
void smoothVolumeInteriorNodes(VolumeMesh* volume);
// One sub-triangle point per node of the mesh (the ones standing on nodes kept) and each
// element's sub-triangles from them; an 8-node quadrilateral adds one at its centre.
void buildDefaultSubTriangulations(SurfaceMesh* surface);

// "Make Quadratic": a mid node on every side (surface) or edge (solid), neighbours sharing it;
// the element takes the quadratic form of its kind (3, 4 -> 6, 8 on surfaces; 4, 6, 8 -> 10,
// 15, 20 in solids).
void makeSurfaceElementQuadratic(RefinementRun& run, Element* element, std::vector<Element*>& pieces,
                                 RefinedEdges& edges);
void makeVolumeElementQuadratic(RefinementRun& run, Element* element, std::vector<Element*>& pieces);
// "Split into Linear": a quadratic element into 4 (surface) or 8 (solid) linear pieces that
// take its mid nodes as corners; the new inner sides are offered to edges.
void splitSurfaceElementIntoLinear(RefinementRun& run, Element* element, std::vector<Element*>& pieces,
                                   RefinedEdges& edges);
void splitVolumeElementIntoLinear(RefinementRun& run, Element* element, std::vector<Element*>& pieces);
// "Tetra to Hexa": a triangle (3 or 6 nodes) into 3 four-node quadrilaterals, a tetrahedron
// (4 or 10 nodes) into 4 eight-node hexahedra about its face and body centres.
void convertTriangleToQuads(RefinementRun& run, Element* element, std::vector<Element*>& pieces, RefinedEdges& edges);
void convertTetrahedronToHexahedra(RefinementRun& run, Element* element, std::vector<Element*>& pieces);
// The index of the central facet among n x n of a triangle's lattice facets.
int16_t centralSubTriangleIndex(int16_t n);

// The element kinds "Tetra to Hexa" works on, as its check gives them.
constexpr int16_t linearTetraKind = 4, quadraticTetraKind = 10;

// The commands once confirmed, over every mesh.
void makeAllElementsQuadratic();
void splitAllElementsIntoLinear();
void convertAllTetraToHexa(int16_t kind);

// "Subdivide" once confirmed: every curve, surface mesh and volume mesh; false, after its
// notice and with the model as it was, when an element cannot be subdivided.
bool subdivideAllElements();
