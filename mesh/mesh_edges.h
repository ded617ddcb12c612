// The edge list beside the generated elements: one MeshEdge per distinct element side,
// its two builders and the small matching predicates of the meshers.
#pragma once

#include <cstdint>

struct RegionNode;
struct RegionElement;
struct MeshEdge;
struct SurfaceMesh;

// Appends an edge for every side of elements[first, end) not yet in the edge list.
void buildMeshEdges(RegionElement* const* elements, int32_t first, int32_t end);
// Builds the list from scratch (the caller empties it); mark 1 on sides two elements share.
void buildEdgesMarkingSharedSides(RegionElement* const* elements, int32_t first, int32_t end);
bool isEdgeOfNodes(const RegionNode* a, const RegionNode* b, const MeshEdge* edge);
bool isSameEdge(const MeshEdge* a, const MeshEdge* b);
// The edge joins the places of A and B, either way round, within CoincidenceTolerance.
bool isEdgeAtNodePositions(const RegionNode* a, const RegionNode* b, const MeshEdge* edge);
// Lists the surface points of the mesh's facet triangles once each, in the order they
// are first referenced; points the triangles no longer reference are freed.
SurfaceMesh* collectSurfaceMeshElementTriples(SurfaceMesh* surface);
// Gives every attempt fresh, empty element and edge lists.
void prepareMeshWorkLists();
