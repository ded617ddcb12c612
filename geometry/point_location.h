// The element that holds a point and its natural coordinates there, found without
// iteration: plane elements are cut into fixed sub-triangles and solids into fixed
// tetrahedra; and the depth of a point below the top surface of the model.
#pragma once

#include <cstdint>

struct Element;

// A corner of a solid's tetrahedron: current and natural coordinates.
struct TetrahedronCorner {
    double coordinates[3];
    double natural[3];
};
constexpr int32_t solidTetrahedronLimit = 40;

// On the nodes' current coordinates; the element class comes from its property set
// (type 80: the active analysis kind), else from its shape.
bool locatePointInElement(const Element* element, const double* point, double* natural, bool nearest);
bool locatePointInElementByModelCoordinates(Element* element, const double* point, double* natural);
// 3, 4, 6 or 8 nodes, x and y. When no sub-triangle holds the point the result is
// false and natural holds the nearest sub-triangle's estimate.
bool locatePointInPlaneElement(const Element* element, const double* point, double* natural);
bool locatePointInPlaneNodes(const double (*nodes)[3], int32_t count, const double* point, double* natural);
// The pointer position in the hover window against an element whose current
// coordinates are screen positions.
bool locateCursorInPlaneElement(const Element* element, double* natural);
bool locatePointInSolidElement(const Element* element, const double* point, double* natural, bool nearest);
// The element's tetrahedra by its node count (none for other counts).
void splitSolidElementIntoTetrahedra(const Element* element, TetrahedronCorner (*tetrahedra)[4], int32_t* count);
// Triangles of a surface element from the model coordinates, the two horizontal axes
// first and VerticalAxis last; returns their count.
int32_t splitElementIntoTriangles(const Element* element, double (*triangles)[3][3]);
// The height of the highest exterior boundary above the point's horizontal position,
// minus the point's height; about -1e29 where there is none.
double computeDepthBelowTopSurface(const double* point);
