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
// A and B, either way round, are the two corner nodes of one element side along a boundary
// curve of the run: two neighbours of a curve, or with quadratic elements the ends of one
// pair of its segments (a corner and its mid-side neighbour are not).
bool isBoundarySegment(const RegionNode* a, const RegionNode* b);
// The edge joins the places of A and B, either way round, within CoincidenceTolerance.
bool isEdgeAtNodePositions(const RegionNode* a, const RegionNode* b, const MeshEdge* edge);
// Lists the surface points of the mesh's facet triangles once each, in the order they
// are first referenced; points the triangles no longer reference are freed.
SurfaceMesh* collectSurfaceMeshElementTriples(SurfaceMesh* surface);
// A node of a finished mesh joins at most this many others.
constexpr int32_t nodeConnectionLimit = 20;
// False, with "Node connection exceeds the limit.", when a corner node of the elements
// joins more others along element sides than the limit allows.
bool keepsNodeConnectionLimit(RegionElement* const* elements, int32_t count);
// Gives every attempt fresh, empty element and edge lists.
void prepareMeshWorkLists();
