// The finer sub-triangles a surface element carries under it (the true surface, ElementOrder
// above 1) through a refinement: each point's lattice pair (u, v) in its element, the point
// at a pair, and a child's share of its parent's sub-triangles.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

struct Node;
struct Element;
struct SeedPoint;

// The lattice of one element: `intervals` sub-intervals along a side, the (u, v) pair of
// each sub-triangle point, and of each node of the element and of the nodes made on it.
// Triangles count u along the side from node 0 to the next corner and v toward the third
// corner (u + v <= intervals); quadrilaterals u along the first side and v along the last.
struct ElementUvIndices {
    int32_t intervals = 0;
    std::unordered_map<const SeedPoint*, std::array<int32_t, 2>> ofPoint;
    std::unordered_map<const Node*, std::array<int32_t, 2>> ofNode;
    std::map<std::array<int32_t, 2>, SeedPoint*> pointAt;
};

// The pairs of the element's points and nodes, from the levels swept across its
// sub-triangles; false (the lattice left empty) when ElementOrder is below 2, the
// sub-triangles are not a whole lattice of the element's intervals, or a point falls off
// the lattice, on another's pair, or away from its node's.
bool buildElementLattice(const Element* element, ElementUvIndices& lattice);
SeedPoint* findElementPointAtUv(const ElementUvIndices& lattice, const std::array<int32_t, 2>& uv);

// A parent above this many sub-triangles is not shared out.
constexpr int32_t subTriangleShareLimit = 1028;
// The child takes, in the parent's order, the parent's sub-triangles that lie under it (by
// the child's nodes' pairs, which the lattice must hold): a quarter of them. A share that
// comes out otherwise ("Mismatching subdivided elements with snds.") or a parent above the
// limit ("Element SND space exceeded.") leaves the child without sub-triangles; false then.
bool distributeSubTrianglesToChild(Element* child, SeedPoint* const* parentTriangles, int32_t parentCount,
                                   const ElementUvIndices& lattice);
