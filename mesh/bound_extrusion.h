// Extrusion up to a bound: picked surface meshes carried along the extrusion direction
// (an axis, their normals or the defining line) until they meet bounding surface meshes
// surface primitives or a coordinate plane, then filled with layers (meshGeneratorCode 33).
#pragma once

#include <cstdint>

struct SurfaceMesh;

// The bounds of the next run: the surface meshes met, or, with none, the plane normal to
// coordinate boundingPlaneAxis (0 x, 1 y, 2 z) at boundingPlaneElevation.
void setBoundingSurfaces(SurfaceMesh* const* surfaces, int32_t count);
int32_t boundingSurfaceCount();
extern bool extrudingToPlane;
extern int16_t boundingPlaneAxis;
extern double boundingPlaneElevation;
extern uint8_t deleteBoundingMesh;
// Bounding surface primitives (with no bounding meshes): each seed point goes to the hit
// nearest it along its direction, or with boundingSideFar to the farthest.
struct SurfacePrimitive;
void setBoundingPrimitives(SurfacePrimitive* const* primitives, int32_t count);
extern uint8_t boundingSideFar;

// "Extr To Curve": the picked curves carried to the bounding curves of setBoundingCurves,
// every point to the point of the bounds with the same coordinate along its sweep axis,
// and lofted into one surface mesh; false, with the notice, when a point finds none.
struct Curve;
void setBoundingCurves(Curve* const* curves, int32_t count);
bool extrudeCurvesToBoundingCurve();

// Area coordinates of q in the triangle (A, B, C) of the plane (x, y); false when the
// triangle is degenerate (|det| <= 1e-6). Inside when all three are at least -1e-5.
bool computeTriangleAreaCoordinates(const double* A, const double* B, const double* C, const double* q, double l[3]);

// Where the line from x along d meets the bound, nearest x; false when it misses.
bool projectOntoBound(const double* x, const double* d, double* out);

// Every picked surface mesh carried to the bound; false, with the notice and nothing
// made, when a seed point misses the bound or nothing is picked. With deleteBoundingMesh
// the bounding meshes that are no volume's faces are deleted after a run (so the run
// cannot be undone: the table positions Undo relies on have moved).
bool extrudeSurfacesToBound();
bool boundingMeshesWereDeleted();
