// The smooth surface a cut surface mesh stands for, where the model knows it: a sphere,
// cylinder or cone primitive that every node of the mesh lies on, or the plane of a flat
// mesh. The cut puts the nodes it makes onto that surface, and those of its cut lines
// where two such surfaces meet, so that a band meshed anew keeps the true surface and
// not the old facets.
#pragma once

struct SurfaceMesh;
struct SurfacePrimitive;

struct SurfaceUnderMesh {
    const SurfacePrimitive* primitive = nullptr;
    bool isPlane = false;
    double origin[3] = {};
    double normal[3] = {};      // unit, for a plane
    double size = 0;            // the mesh's box diagonal
    bool known() const { return primitive != nullptr || isPlane; }
};

// A primitive of the model (spheres first, in table order) or the mesh's plane that every
// node lies within 1e-7 of the mesh's size of; none known when no such surface is.
SurfaceUnderMesh findSurfaceUnderMesh(const SurfaceMesh* mesh);

// The point onto the surface, in place; nothing when it is not known.
void placeOnSurfaceUnderMesh(double* point, const SurfaceUnderMesh& surface);

// The point onto the line where the two surfaces meet, by putting it onto each in turn,
// a plane last; false, the point as it was, for two planes, or when that does not settle
// to 1e-13 of the larger size or would move it farther than limit.
bool placeWhereSurfacesMeet(double* point, const SurfaceUnderMesh& a, const SurfaceUnderMesh& b, double limit);
