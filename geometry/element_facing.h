// Which way surface elements face: an element's node order reversed, a list of elements
// turned to face the way of its first, and the Edit menu's "Reverse Normal" and "Conform
// Normal" on the selected surface meshes.
#pragma once

#include <cstdint>

struct Element;
struct SurfaceMesh;

// A 3-node element exchanges its second and third nodes; any other keeps its first node
// and reads the rest backwards (1, 4, 3, 2; 1, 6, 5, 4, 3, 2). Applied twice: the element.
void reverseElementNodeOrder(Element* element);
// Every element of the mesh reversed, its facet triangles turned with it.
void reverseSurfaceElements(SurfaceMesh* surface);
// Elements reached from the first over shared edges are turned so that each shared edge
// runs one way in one element and the other way in the other; the first keeps its facing,
// elements with no path of shared edges to it stay. True when any element was reversed.
bool propagateNormalConsistency(Element* const* elements, int32_t count);
// "Reverse Normal" on the selected surface meshes; false, with the notice, when none is.
bool reverseSelectedSurfaceNormals();
// "Conform Normal": the selected surface meshes but those shared by two volume meshes, their
// elements made to face the way of the first; false, with a notice, when there is nothing
// to select or nothing to turn.
bool conformSelectedSurfaceNormals();
// "Local x to y" (step 1) and "Local y to x" (step -1): the in-plane axis code of every
// element of the selected surface meshes turned a quarter, kept between -2 and 2 (2 and -2
// both a half turn); false, with the notice, when no surface mesh is selected.
int8_t turnedInPlaneAxisCode(int8_t code, int step);
bool turnSelectedSurfaceAxes(int step);
