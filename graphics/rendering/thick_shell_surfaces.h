// Shells drawn with their thickness: each displayed shell surface becomes two faces
// offset by half the thickness along the averaged node normals, closed by walls along
// its free edges, in place of its mid-surface in the shaded pictures.
// Where shells meet along an edge, the two across the widest opening are mitred (and
// share their joined nodes when they meet square); the edge gets no wall.
#pragma once

#include <cstdint>

struct Element;
struct Node;
struct SurfaceMesh;

// The display surfaces of the last build (front, back, wall), their offset nodes each
// knowing its source node and its partner on the other face.
struct ThickShellNode {
    Node* node;
    const Node* source;
    Node* partner;
    double normal[3];   // the averaged unit normal of the source node in its shell
};
constexpr int16_t thickShellFront = 10000, thickShellBack = 20000, thickShellWall = 30000;
struct ThickShellSurface {
    SurfaceMesh* surface;
    const SurfaceMesh* source;
    int16_t splitCode;
};

// Where the offset faces of two shells meet along the edge P-Q: the midpoint of the two
// offset nodes a and b (with their normals) projected twice onto a's plane and then b's;
// the midpoint alone for nearly parallel planes.
void computeShellJoinPoint(const double a[3], const double aNormal[3], const double b[3], const double bNormal[3],
                           double out[3]);
// Frees the last build and builds the display surfaces anew for the shown shells.
void buildThickShellSurfaces();
// The same for the shells with contoured elements, for the contour pictures.
void buildContourThickShellSurfaces();
// The shell element an offset element was made from and its display surface's split
// code; null for any other element.
const Element* thickShellSourceElement(const Element* offset, int16_t* splitCode = nullptr);
void freeThickShellSurfaces();
int32_t thickShellSurfaceCount();
const ThickShellSurface* thickShellSurfaceAt(int32_t k);
int32_t thickShellNodeCount();
const ThickShellNode* thickShellNodeAt(int32_t k);
// The offset nodes projected again, for a kept face list drawn at a new view.
void projectThickShellNodes();
// While "Represent thickness as volume" is on: builds them and puts their faces in the
// render face list instead of those of their shells. Called after the list is built.
void appendThickShellFaces();
