// In-place Shell sorts of items by a double key, and the consistent orientation of the
// triangle faces of sections and iso-surfaces.
#pragma once

#include <cstdint>

struct Node;
struct SectionFace;

// Ascending keys; every exchange is applied to items as well. A key that is not a
// number is moved on like a larger one. Equal keys are never exchanged.
void shellSortByKey(void** items, double* keys, int32_t count);
// indices[i] = i first, then sorted with the keys: indices[k] is where the k-th
// smallest key stood.
void shellSortIndicesByKey(double* keys, int16_t* indices, int32_t count);
// Node pointers ascending by one component of their model coordinates.
void sortNodesByCoordinate(Node** nodes, int32_t count, int16_t component);
// Node pointers by the height above a plane held in their third current coordinate
// (screenCoordinates[2] while the nodes are in the plane's frame), highest first. Nodes
// of equal height are exchanged too, so their order is the sort's own, not the given one.
void sortNodesByPlaneHeight(Node** nodes, int32_t count);

// Orients the faces first to end - 1 of the section face table: faces that share an
// edge run it in opposite directions. Degenerate faces (two equal vertices) are
// marked and left alone.
void orientTriangleFacesConsistently(int32_t first, int32_t end);
// The walk from a face over the faces of [first, end).
void propagateFaceOrientation(int32_t first, int32_t end, SectionFace* face);
// Exchanges the first and third vertex, reversing the face.
void flipTriangleFace(SectionFace* face);
