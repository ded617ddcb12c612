// The outer faces of the elements of an eigen-mode picture, for its hidden-line drawing:
// a solid gives its boundary faces (a face two of the solids share is dropped from
// both), a plane, plate or shell element is one face. The faces are cut into screen
// triangles, and an edge is drawn only where no triangle lies in front of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct Element;
struct Node;

struct ModeFace {
    const Element* owner;
    int16_t nodeCount;      // 3, 4, 6 or 8, in order round the face, corners first of each side
    const Node* nodes[8];
};
std::vector<ModeFace> buildModeFaces(const std::vector<const Element*>& elements);
// Two triangles a quadrilateral, four a 6-node face, eight an 8-node one (about the
// centre point 0.5 x the mid-side nodes less 0.25 x the corners).
int32_t modeFaceTriangleCount(const std::vector<ModeFace>& faces);

struct ScreenTriangle {
    double corner[3][3];    // screen x, y and depth (larger is nearer)
    int32_t face;
};
// Where a node lies on the screen: x, y, depth.
using ScreenPointOf = std::function<void(const Node*, double out[3])>;
std::vector<ScreenTriangle> screenTrianglesOfFaces(const std::vector<ModeFace>& faces, const ScreenPointOf& at);
// The pieces of the screen segment between two nodes that no triangle covers from in
// front, as parameter intervals from a (0) to b (1). The faces the edge lies on never
// hide it, nor does a face within half a pixel of depth.
std::vector<std::array<double, 2>> visibleEdgePieces(const std::vector<ModeFace>& faces,
                                                     const std::vector<ScreenTriangle>& triangles, const Node* first,
                                                     const Node* second, const double a[3], const double b[3]);
