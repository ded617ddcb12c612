// Normals of triangles and of surface elements at their nodes and centre, from the
// model coordinates or the current ones, and the normal of a surface at a node
// averaged over the elements around it with their orientation made consistent. Every
// normal has three components. Also the natural points of surface elements: a place's
// natural coordinates, a natural point's place, a node's natural position.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;

// Row: a node index of the 3-, 4-, 6- or 8-node element, or the node count for its
// centre. False, with n left unnormalised, for a degenerate element or another count.
bool computeSurfaceElementNormalAtNode(const Element* element, int32_t row, double n[3]);
// The same on the current coordinates, node rows only.
bool computeSurfaceElementNormalAtNodeCurrent(const Element* element, int32_t row, double n[3]);
// unit(P1 -> P2) x unit(P2 -> P3), normalised; no guard for degenerate triangles.
void computeTriangleNormalFromPoints(const double points[3][3], double n[3]);
void computeTriangleNormalCurrent(Node* const nodes[3], double n[3]);
// The first three nodes: the longest of the edge cross products when the first is short;
// the zero vector for a degenerate triangle.
void computeTriangleNormal(const Element* element, double n[3], bool useModelCoordinates);
void computeTriangleNormalOfPoints(const double points[3][3], double n[3]);
// From the corners: the plane of 3- and 6-node elements, the averaged corner normal of
// 4- and 8-node ones; other counts leave n untouched.
void computeSurfaceElementNormal(const Element* element, double n[3]);
// From the shape-function tangents at the element's centre.
void computeElementCentreNormal(const Element* element, double n[3]);
void computeElementCentreNormalCurrent(const Element* element, double n[3]);
// With an element: its centre normal. Otherwise the normal averaged over the surface
// elements holding the node, of the mesh or (without one) of every surface mesh;
// (1, 0, 0) when none holds it. At most 100 elements are used.
void computeNodeNormal(const SurfaceMesh* surface, const Element* element, const Node* node, double n[3]);
// The same, for callers that only read the normal.
void computeNodeNormalInMesh(const SurfaceMesh* surface, const Element* element, const Node* node, double n[3]);

// 3-, 4-, 6- or 8-node surface elements on their node coordinates: the natural point whose
// place lies nearest to `point` (the inverse map of the element's shape functions); the
// place of the natural point (s, t); the natural position of node `node`. False for
// another node count, a degenerate element or, for the inverse map, no convergence.
bool findSurfaceElementNaturalPoint(const Element* element, const double point[3], double st[2]);
bool placeSurfaceElementPoint(const Element* element, double s, double t, double out[3]);
bool findSurfaceElementNodeNaturalPoint(const Element* element, int32_t node, double st[2]);
